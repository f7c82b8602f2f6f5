/*
 * Presents a shared TableData to Qt views and never changes it on an edit or a sort: counts, cells
 * and headers are read straight from the data, while an edit or a sort only emits editRequested or
 * sortRequested. The owner answers with setTable, which resets the whole model, or with
 * replaceRow, which swaps one row in place and signals it as changed.
 */
#include "tablemodel.h"

namespace logvault {

TableModel::TableModel(QObject *parent) : QAbstractTableModel(parent) {}

TableModel::~TableModel() = default;

void TableModel::setTable(std::shared_ptr<TableData> data)
{
    beginResetModel();
    m_data = std::move(data);
    endResetModel();
}

void TableModel::replaceRow(int row, const std::vector<TableCell> &cells)
{
    // A row outside the current table, or no table at all, is ignored rather than reported.
    if (!m_data || row < 0 || row >= m_data->rowCount())
        return;
    m_data->setRow(row, cells);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_data ? 0 : m_data->rowCount();
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_data ? 0 : m_data->columnCount();
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!m_data || !index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return m_data->cell(index.row(), index.column()).shown();
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || !m_data)
        return QVariant();
    if (orientation == Qt::Horizontal)
        return section >= 0 && section < m_data->columnCount() ? m_data->columns.at(section).name : QVariant();
    // Vertical headers number rows from 1, so row 0 shows as 1.
    return section + 1;
}

Qt::ItemFlags TableModel::flags(const QModelIndex &index) const
{
    if (!m_data || !index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // Binary columns stay read-only; every other column may be edited.
    if (!m_data->columns.at(index.column()).binary)
        f |= Qt::ItemIsEditable;
    return f;
}

bool TableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!m_data || !index.isValid() || role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString text = value.toString();
    // Unchanged text asks for nothing.
    if (text == m_data->cell(index.row(), index.column()).shown())
        return false;
    emit editRequested(index.row(), index.column(), text);
    // False even after a request, so the cell keeps showing the stored value until replaceRow
    // brings the written row.
    return false;
}

void TableModel::sort(int column, Qt::SortOrder order)
{
    if (m_data && column >= 0 && column < m_data->columnCount())
        emit sortRequested(column, order);
}

} // namespace logvault
