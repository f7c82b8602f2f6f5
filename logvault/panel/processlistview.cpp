/*
 * A tree view over a ProcessRowModel that reports its selection as sorted row numbers or column-0
 * names, and narrows wide dataChanged repaints to the rows in sight. m_layoutPending is set by
 * setModel, reset, rowsInserted and rowsAboutToBeRemoved, and cleared by doItemsLayout. While it
 * is set, dataChanged hands the whole range to QTreeView unchanged.
 */
#include "processlistview.h"

#include "logvault/editing/processrows.h"

#include <QAccessible>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace logvault {

ProcessListView::ProcessListView(QWidget *parent) : QTreeView(parent) {}

ProcessRowModel *ProcessListView::rows() const
{
    // Null when the model is not a ProcessRowModel; selectedNames() dereferences it, so it needs
    // such a model.
    return qobject_cast<ProcessRowModel *>(model());
}

QList<int> ProcessListView::selectedRowNumbers() const
{
    QList<int> rows;
    // One index per selected row, in selection order: selecting row 7 and then row 2 gives 7, 2,
    // which the sort turns into 2, 7.
    const QModelIndexList selected = selectionModel()->selectedRows(0);
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList ProcessListView::selectedNames() const
{
    QStringList names;
    for (const int row : selectedRowNumbers())
        names << rows()->text(row, 0);
    return names;
}

void ProcessListView::selectRow(int row)
{
    // Replaces any selection with the whole row and makes it the current index.
    selectionModel()->setCurrentIndex(model()->index(row, 0),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void ProcessListView::deselect()
{
    // Clears only when there is something to clear.
    if (selectionModel()->hasSelection())
        clearSelection();
}

void ProcessListView::setModel(QAbstractItemModel *model)
{
    QTreeView::setModel(model);
    m_layoutPending = true;
}

void ProcessListView::reset()
{
    QTreeView::reset();
    m_layoutPending = true;
}

void ProcessListView::doItemsLayout()
{
    m_layoutPending = false;
    QTreeView::doItemsLayout();
}

void ProcessListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QTreeView::rowsInserted(parent, start, end);
    m_layoutPending = true;
}

void ProcessListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QTreeView::rowsAboutToBeRemoved(parent, start, end);
    m_layoutPending = true;
}

void ProcessListView::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                  const QList<int> &roles)
{
    // The narrowing only applies to a range of several top-level rows of this view's own model.
    const bool wide = topLeft.isValid() && bottomRight.isValid() && topLeft.row() < bottomRight.row()
                      && !topLeft.parent().isValid() && topLeft.model() == model();
    if (!wide || m_layoutPending || !isVisible() || !uniformRowHeights() || QAccessible::isActive()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // The rows in sight, found at the viewport's top and bottom in a
    // column shown at its left edge.
    const int x = 0;
    const int bottom = viewport()->height() - 1;
    if (header()->logicalIndexAt(x) < 0 || bottom < 0) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex firstShown = indexAt(QPoint(x, 0));
    if (!firstShown.isValid()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    const QModelIndex lastShown = indexAt(QPoint(x, bottom));
    // For example, a change to rows 0..500 with rows 40..60 in sight gives first 40 and last 60,
    // and row 0 is also passed on below.
    const int first = std::max(topLeft.row(), firstShown.row());
    // lastShown is invalid when the rows end above the viewport's bottom; then the model's last
    // row bounds the range.
    const int last = std::min(bottomRight.row(),
                              lastShown.isValid() ? lastShown.row() : model()->rowCount() - 1);
    // The first row sets the height of every row: the tree view measures
    // it again when it changes.
    if (topLeft.row() == 0 && first > 0) {
        const QModelIndex row0 = model()->index(0, topLeft.column());
        QTreeView::dataChanged(row0, row0, roles);
    }
    // first > last when the changed rows lie wholly out of sight; then at most row 0 is passed on.
    if (first <= last) {
        QTreeView::dataChanged(model()->index(first, topLeft.column()),
                               model()->index(last, bottomRight.column()), roles);
    }
}

} // namespace logvault
