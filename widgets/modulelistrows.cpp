/*
 * Mirrors the top-level rows of an item model into a ModuleListView. The constructor hooks the
 * model's insert, about-to-remove, data-change and reset signals, ignores any signal whose parent
 * is valid, and replays a reset at once so the list starts full. m_rows holds the list row for
 * each model row at the same index, so rowAt and modelRowOf translate between the two, and every
 * handler keeps that vector in step with the model. Removals and changes run with the list's
 * signals blocked.
 */
#include "widgets/modulelistrows.h"

#include "widgets/modulelistview.h"

#include "config_alarm_utilities/names.h"

#include <QAbstractItemModel>

#include <algorithm>

namespace zelk {

ModuleListRows::ModuleListRows(ModuleListView *list, QAbstractItemModel *model, int pathRole)
    : QObject(list), m_list(list), m_model(model), m_pathRole(pathRole)
{
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid())
                    insert(first, last);
            });
    connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &parent, int first, int last) {
                if (!parent.isValid())
                    remove(first, last);
            });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                if (!topLeft.parent().isValid())
                    change(topLeft.row(), bottomRight.row());
            });
    connect(model, &QAbstractItemModel::modelReset, this, &ModuleListRows::reset);
    reset();
}

QTreeWidgetItem *ModuleListRows::rowAt(int modelRow) const
{
    // Any index outside m_rows gives null, e.g. rowAt(-1) or rowAt(5) when five rows are held.
    return modelRow >= 0 && modelRow < int(m_rows.size()) ? m_rows[size_t(modelRow)] : nullptr;
}

int ModuleListRows::modelRowOf(const QTreeWidgetItem *row) const
{
    const auto it = std::find(m_rows.begin(), m_rows.end(), row);
    // A null row gives -1 even if m_rows held a null entry; the search is linear over all rows.
    return row && it != m_rows.end() ? int(it - m_rows.begin()) : -1;
}

void ModuleListRows::insert(int first, int last)
{
    for (int r = first; r <= last; ++r) {
        const QModelIndex index = m_model->index(r, 0);
        QTreeWidgetItem *row =
            m_list->addModuleRow(index.data(Qt::DisplayRole).toString(), index.data(m_pathRole).toString());
        // Each row goes in at its model index, and later entries shift up by one. Going from first
        // to last keeps every position right, e.g. inserting 2..3 into five rows puts row 2 in
        // place before row 3.
        m_rows.insert(m_rows.begin() + r, row);
    }
}

void ModuleListRows::remove(int first, int last)
{
    const QSignalBlocker blocker(m_list);
    // Walks from last down to first so that erasing index r never shifts an index still to be
    // visited, e.g. 2..4 erases 4, then 3, then 2.
    for (int r = last; r >= first; --r) {
        QTreeWidgetItem *row = rowAt(r);
        if (!row)
            continue;
        m_rows.erase(m_rows.begin() + r);
        // A removed row that held the selection or the current item leaves the list with neither,
        // so the selection does not move to a neighbour.
        if (row->isSelected() || m_list->currentItem() == row) {
            m_list->clearSelection();
            m_list->setCurrentItem(nullptr);
        }
        delete row;
    }
}

void ModuleListRows::change(int first, int last)
{
    const QSignalBlocker blocker(m_list);
    for (int r = first; r <= last; ++r) {
        QTreeWidgetItem *row = rowAt(r);
        if (!row)
            continue;
        const QModelIndex index = m_model->index(r, 0);
        const QString path = index.data(m_pathRole).toString();
        row->setText(0, index.data(Qt::DisplayRole).toString());
        // The display name is always rewritten; the path data and the file name in column 1 change
        // only when the model's path differs from the row's.
        if (ModuleListView::modulePathOf(row) != path) {
            row->setData(0, ModuleListView::PathRole, path);
            row->setText(1, lastPathSegment(path));
        }
    }
}

void ModuleListRows::reset()
{
    {
        // Only the clear runs silent; the rows added afterwards go through addModuleRow, which
        // blocks its own signals.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
    }
    m_rows.clear();
    // m_model is a QPointer and is null once the model is gone; an empty model adds nothing.
    if (m_model && m_model->rowCount() > 0)
        insert(0, m_model->rowCount() - 1);
}

} // namespace zelk
