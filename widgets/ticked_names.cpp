/*
 * Keeps the names in a QStringList and the ticks in a vector of the same length, filled side by
 * side by setRows inside one model reset. Column 0 shows a name; column 1 shows the shared caption
 * text together with a check box for that row's tick. The tick changes made through setTicks and
 * setData emit dataChanged only when a tick actually flips, so a listener on the view never hears
 * about no-op updates.
 */
#include "ticked_names.h"

namespace zelk {

TickedNamesModel::TickedNamesModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

TickedNamesModel::~TickedNamesModel() = default;

void TickedNamesModel::setHeaders(const QStringList &headers)
{
    m_headers = headers;
    // columnCount() is always 2, so this announces header sections 0 to 1; any extra strings in
    // headers are stored but never shown.
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void TickedNamesModel::setTickCaption(const QString &caption)
{
    m_tickCaption = caption;
    // With no rows, index(-1, TickColumn) would be invalid, so the signal is only sent when at
    // least one cell shows the caption.
    if (!m_names.isEmpty())
        emit dataChanged(index(0, TickColumn), index(rowCount() - 1, TickColumn), {Qt::DisplayRole});
}

void TickedNamesModel::setRows(QStringList names, const QSet<QString> &ticked)
{
    beginResetModel();
    m_names = std::move(names);
    // Every row starts unticked; a name repeated in `names` gets its own tick cell, and all copies
    // are ticked if the name is in `ticked`.
    m_ticks.assign(size_t(m_names.size()), 0);
    // An empty set leaves all zeros and skips a lookup per row.
    if (!ticked.isEmpty()) {
        for (qsizetype row = 0; row < m_names.size(); ++row)
            m_ticks[size_t(row)] = ticked.contains(m_names.at(row));
    }
    endResetModel();
}

void TickedNamesModel::clear()
{
    // Returning early here avoids a pointless reset when the model is already empty.
    if (m_names.isEmpty())
        return;
    setRows({});
}

int TickedNamesModel::setTicks(bool ticked, const std::function<bool(int)> &which)
{
    int changed = 0;
    int first = -1;
    int last = -1;
    for (int row = 0; row < rowCount(); ++row) {
        // A row is skipped if it already holds the target state or `which` rejects it; an empty
        // `which` accepts every row.
        if (bool(m_ticks[size_t(row)]) == ticked || (which && !which(row)))
            continue;
        m_ticks[size_t(row)] = ticked;
        ++changed;
        if (first < 0)
            first = row;
        last = row;
    }
    // One signal covers the span from the first changed row to the last changed row: if rows 2 and
    // 5 flip, rows 2 to 5 are reported, including the unchanged rows 3 and 4.
    if (changed)
        emit dataChanged(index(first, TickColumn), index(last, TickColumn), {Qt::CheckStateRole});
    return changed;
}

QStringList TickedNamesModel::tickedNames() const
{
    QStringList out;
    for (qsizetype row = 0; row < m_names.size(); ++row) {
        if (m_ticks[size_t(row)])
            out << m_names.at(row);
    }
    return out;
}

int TickedNamesModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_names.size());
}

int TickedNamesModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TickedNamesModel::data(const QModelIndex &index, int role) const
{
    // Rejects indexes that are invalid, out of range, belong to another model or have a valid
    // parent.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return QVariant();
    const int row = index.row();
    if (index.column() == NameColumn) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_names.at(row);
        return QVariant();
    }
    // Every tick cell displays the same caption beside its check box.
    if (role == Qt::DisplayRole)
        return m_tickCaption;
    if (role == Qt::CheckStateRole)
        return m_ticks[size_t(row)] ? Qt::Checked : Qt::Unchecked;
    return QVariant();
}

bool TickedNamesModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return false;
    const int row = index.row();
    if (index.column() == NameColumn) {
        // Name edits are refused unless setNamesEditable(true) was called.
        if (!m_namesEditable || (role != Qt::EditRole && role != Qt::DisplayRole))
            return false;
        const QString text = value.toString();
        if (text != m_names.at(row)) {
            m_names[row] = text;
            emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        }
        // Reports success even when the text was unchanged and no signal was sent.
        return true;
    }
    if (role != Qt::CheckStateRole)
        return false;
    // Any state other than Unchecked counts as ticked, so PartiallyChecked (1) ticks the row.
    const bool ticked = value.toInt() != Qt::Unchecked;
    if (bool(m_ticks[size_t(row)]) != ticked) {
        m_ticks[size_t(row)] = ticked;
        emit dataChanged(index, index, {Qt::CheckStateRole});
    }
    return true;
}

Qt::ItemFlags TickedNamesModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (index.column() == NameColumn)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled | (m_namesEditable ? Qt::ItemIsEditable : Qt::NoItemFlags);
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsUserCheckable;
}

QVariant TickedNamesModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headers and other roles fall back to the base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace zelk
