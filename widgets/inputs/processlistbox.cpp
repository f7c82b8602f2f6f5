/*
 * Shows process names through a list view over a bare string list. The Names model keeps the names
 * in one QStringList, and ProcessListBox's row methods read and change that list directly,
 * checking rows before they reach the model. Additions go in as one block insert and clearing as
 * one model reset, so the view is told once per call however many names change.
 */
#include "processlistbox.h"

#include <QAbstractListModel>
#include <QItemSelectionModel>

#include <algorithm>

namespace zelk {

class ProcessListBox::Names : public QAbstractListModel
{
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        // A flat list: only the invisible root has children.
        return parent.isValid() ? 0 : int(names.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= names.size())
            return QVariant();
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return names.at(index.row());
        return QVariant();
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // No ItemIsEditable, so names can be selected but never edited in place.
        return index.isValid() ? Qt::ItemIsSelectable | Qt::ItemIsEnabled : Qt::NoItemFlags;
    }

    void append(const QStringList &more)
    {
        if (more.isEmpty())
            return;
        const int first = int(names.size());
        beginInsertRows(QModelIndex(), first, first + int(more.size()) - 1);
        names += more;
        endInsertRows();
    }
    void clear()
    {
        if (names.isEmpty())
            return;
        beginResetModel();
        names.clear();
        endResetModel();
    }
    void remove(int row)
    {
        // The row is not checked here; removeRow() checks it before calling.
        beginRemoveRows(QModelIndex(), row, row);
        names.removeAt(row);
        endRemoveRows();
    }

    QStringList names;
};

ProcessListBox::ProcessListBox(QWidget *parent) : QListView(parent), m_names(new Names(this))
{
    setModel(m_names);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // All rows have one height, so the view need not measure each of thousands of rows.
    setUniformItemSizes(true);
}

int ProcessListBox::count() const
{
    return int(m_names->names.size());
}

QString ProcessListBox::text(int row) const
{
    return row >= 0 && row < m_names->names.size() ? m_names->names.at(row) : QString();
}

QStringList ProcessListBox::texts() const
{
    return m_names->names;
}

void ProcessListBox::addItems(const QStringList &names)
{
    m_names->append(names);
}

void ProcessListBox::clear()
{
    m_names->clear();
}

void ProcessListBox::removeRow(int row)
{
    if (row >= 0 && row < m_names->names.size())
        m_names->remove(row);
}

QList<int> ProcessListBox::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : selectionModel()->selectedIndexes())
        rows << index.row();
    // Sorted so callers get row order whatever order selectedIndexes() returns.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ProcessListBox::setSelected(int row, bool selected)
{
    const QModelIndex index = indexOfRow(row);
    // Rows outside the list give an invalid index and are ignored.
    if (index.isValid())
        selectionModel()->select(index, selected ? QItemSelectionModel::Select
                                                 : QItemSelectionModel::Deselect);
}

QModelIndex ProcessListBox::indexOfRow(int row) const
{
    return row >= 0 && row < m_names->names.size() ? m_names->index(row) : QModelIndex();
}

} // namespace zelk
