#include "placed_rows.h"

#include <QHeaderView>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace zelk {

void appendPlacedRows(QTreeWidget *list, const QList<QTreeWidgetItem *> &rows)
{
    // A row's search runs from the end of the list: within a slice just
    // put at the end, it is at most a slice long. Each slice's insertion
    // is announced once (some 4,000 instructions); each step of a search
    // costs a few: slices of 32 spend least on both (128 searched four
    // times as far for a quarter of the announcements).
    constexpr qsizetype kSlice = 32;
    for (qsizetype from = 0; from < rows.size(); from += kSlice) {
        const QList<QTreeWidgetItem *> slice = rows.mid(from, kSlice);
        list->addTopLevelItems(slice);
        // Asking for a row's editor looks the row up (and asks nothing
        // else of the row or the view).
        for (auto row = slice.crbegin(); row != slice.crend(); ++row)
            list->isPersistentEditorOpen(*row);
    }
}

void setSortedAscending(QTreeView *list, int column)
{
    setSortedBy(list, column, Qt::AscendingOrder);
}

void setSortedBy(QTreeView *list, int column, Qt::SortOrder order)
{
    QHeaderView *head = list->header();
    {
        // No column to sort by: turning sorting on sorts nothing.
        const QSignalBlocker quiet(head);
        head->setSortIndicator(-1, order);
    }
    list->setSortingEnabled(true);
    // The indicator's change would sort again; the rows are in its order.
    const QSignalBlocker quiet(head);
    head->setSortIndicator(column, order);
}

bool rowsInSortOrder(const QTreeWidget *list, Qt::SortOrder order)
{
    const int count = list->topLevelItemCount();
    for (int i = 1; i < count; ++i) {
        const QTreeWidgetItem &before = *list->topLevelItem(i - 1);
        const QTreeWidgetItem &row = *list->topLevelItem(i);
        if (order == Qt::AscendingOrder ? row < before : before < row)
            return false;
    }
    return true;
}

} // namespace zelk
