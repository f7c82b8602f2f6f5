/*
 * Keeps the rows in storage sorted by name and shows them through index vectors. m_order holds
 * every storage row in the sort order, and m_shown keeps those that m_passes lets through, with
 * m_position mapping each row back. Sorting and filtering change only these vectors inside
 * relayout, which remaps persistent indexes by storage row. Log cells come from the records map by
 * name unless setText copied the row into m_cellsSet, which wins until reloadLogCells clears it.
 * The name order of m_rows is what storageOf's binary search and the record walks rely on.
 */
#include "processrows.h"

#include "processfilter.h"
#include "recordwalk.h"

#include <algorithm>

namespace logvault {

namespace {

// A log column's text of a record: 0 Device, 1 UserGroup, 2 Level, 3 Ok,
// 4 Fail, 5 Ack, 6 Ignore, 7 Unknown, 8 Latched.
QString logText(const cProcess &p, int at)
{
    // Indices outside 0 to 8 give an empty text.
    switch (at) {
    case 0: return p.Device;
    case 1: return p.UserGroup;
    case 2: return QString::number(p.Level);
    case 3: return p.OK;
    case 4: return p.Fail;
    case 5: return p.Ack;
    case 6: return p.Ignore;
    case 7: return p.Unknown;
    case 8: return p.Latched;
    default: return QString();
    }
}

} // namespace

ProcessRowModel::ProcessRowModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

QModelIndex ProcessRowModel::index(int row, int column, const QModelIndex &parent) const
{
    // Only top-level indexes exist, and row is a shown position, not a storage index.
    if (parent.isValid() || row < 0 || row >= int(m_shown.size()) || column < 0 || column >= kColumns)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ProcessRowModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int ProcessRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int ProcessRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : kColumns;
}

QVariant ProcessRowModel::data(const QModelIndex &index, int role) const
{
    // Display and edit give the same text; indexes of another model are refused.
    if (!index.isValid() || index.model() != this || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return text(index.row(), index.column());
}

QVariant ProcessRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole) && section >= 0
        && section < m_labels.size())
        return m_labels.at(section);
    return QAbstractItemModel::headerData(section, orientation, role);
}

Qt::ItemFlags ProcessRowModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void ProcessRowModel::setHeaderLabels(const QStringList &labels)
{
    // Labels beyond the model's columns are dropped; for sections without a label, headerData
    // falls back to the base class.
    m_labels = labels.mid(0, kColumns);
    emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
}

void ProcessRowModel::sort(int column, Qt::SortOrder order)
{
    // Columns outside the model are ignored, and the order stays as it was.
    if (column < 0 || column >= kColumns)
        return;
    m_sortColumn = column;
    m_sortOrder = order;
    relayout([this] { sortOrder(); }, VerticalSortHint);
}

void ProcessRowModel::sortOrder()
{
    const int column = m_sortColumn;
    // The texts sorted on, gathered once (a log column's along the records).
    std::vector<QString> keys;
    // Keys are indexed by storage row: a set cell wins, then the record's text, then an empty
    // text.
    if (column >= kFirstLogColumn) {
        keys.reserve(m_rows.size());
        const size_t at = size_t(column - kFirstLogColumn);
        for (size_t row = 0; row < m_rows.size(); ++row) {
            const auto set = m_cellsSet.find(int(row));
            keys.push_back(set != m_cellsSet.end() ? set->second[at] : QString());
        }
        if (m_records) {
            // Rows and records both in name order: one walk.
            auto it = m_records->begin();
            for (size_t row = 0; row < m_rows.size(); ++row) {
                // Both sequences ascend by name, so the iterator only moves forward; for rows a,
                // b, b against records a, b, both b rows get b's record.
                while (it != m_records->end() && it->first < m_rows[row].name)
                    ++it;
                if (it != m_records->end() && it->first == m_rows[row].name && !m_cellsSet.count(int(row)))
                    keys[row] = logText(*it->second, int(at));
            }
        }
    }
    const auto textOf = [this, column, &keys](int row) -> const QString & {
        return column == 0 ? m_rows[size_t(row)].name : column == 1 ? m_rows[size_t(row)].group : keys[size_t(row)];
    };
    const auto less = [&textOf](int a, int b) { return textOf(a) < textOf(b); };
    // The arguments are swapped rather than negating less, so descending is still a strict weak
    // order.
    const auto greater = [&textOf](int a, int b) { return textOf(b) < textOf(a); };
    if (m_sortOrder == Qt::AscendingOrder) {
        // The is_sorted check skips work when the order already holds. Because stable_sort keeps
        // ties in their present order, sorting on a second column keeps the first column's order
        // among equal texts.
        if (!std::is_sorted(m_order.begin(), m_order.end(), less))
            std::stable_sort(m_order.begin(), m_order.end(), less);
    } else if (!std::is_sorted(m_order.begin(), m_order.end(), greater)) {
        std::stable_sort(m_order.begin(), m_order.end(), greater);
    }
}

void ProcessRowModel::rebuildShown()
{
    m_shown.clear();
    m_shown.reserve(m_order.size());
    // Every row starts at -1, so rows the filter drops have no shown position.
    m_position.assign(m_rows.size(), -1);
    for (const int row : m_order) {
        if (m_passes[size_t(row)]) {
            m_position[size_t(row)] = int(m_shown.size());
            m_shown.push_back(row);
        }
    }
}

void ProcessRowModel::relayout(const std::function<void()> &change, LayoutChangeHint hint)
{
    emit layoutAboutToBeChanged({}, hint);
    // Persistent indexes are turned into storage rows before the change, since their shown rows
    // mean nothing afterwards.
    const QModelIndexList before = persistentIndexList();
    std::vector<int> rows;
    rows.reserve(size_t(before.size()));
    for (const QModelIndex &index : before)
        rows.push_back(index.isValid() && index.row() < int(m_shown.size()) ? m_shown[size_t(index.row())] : -1);
    change();
    rebuildShown();
    QModelIndexList after;
    after.reserve(before.size());
    for (qsizetype i = 0; i < before.size(); ++i) {
        const int row = rows[size_t(i)];
        // A row the filter now takes out maps to an invalid index, so it loses its selection and
        // current status.
        const int shown = row >= 0 ? m_position[size_t(row)] : -1;
        after << (shown >= 0 ? createIndex(shown, before.at(i).column()) : QModelIndex());
    }
    changePersistentIndexList(before, after);
    emit layoutChanged({}, hint);
}

void ProcessRowModel::setRows(const QList<zelk::ProcessEntry> &rows)
{
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(size_t(rows.size()));
    for (const zelk::ProcessEntry &entry : rows)
        m_rows.push_back(Row{entry.name, entry.group});
    const auto byName = [](const Row &a, const Row &b) { return a.name < b.name; };
    // Stable, so processes of one name keep their file order; storageOf and rowOf rely on this
    // order.
    if (!std::is_sorted(m_rows.begin(), m_rows.end(), byName))
        std::stable_sort(m_rows.begin(), m_rows.end(), byName);
    m_order.resize(m_rows.size());
    for (size_t i = 0; i < m_order.size(); ++i)
        m_order[i] = int(i);
    // Every row passes until a filter is applied.
    m_passes.assign(m_rows.size(), 1);
    m_cellsSet.clear();
    // Sorts on the remembered column, so a new list keeps the last sort.
    sortOrder();
    rebuildShown();
    endResetModel();
}

QString ProcessRowModel::text(int row, int column) const
{
    if (row < 0 || row >= int(m_shown.size()) || column < 0 || column >= kColumns)
        return QString();
    return cell(m_shown[size_t(row)], column);
}

QString ProcessRowModel::cell(int row, int column) const
{
    const Row &r = m_rows[size_t(row)];
    if (column == 0)
        return r.name;
    if (column == 1)
        return r.group;
    const int at = column - kFirstLogColumn;
    const auto set = m_cellsSet.find(row);
    if (set != m_cellsSet.end())
        return set->second[size_t(at)];
    // Looked up by name each time a cell is shown, so the cell follows the map as it is at that
    // moment.
    const cProcess *record = m_records ? findProcess(*m_records, r.name) : nullptr;
    return record ? logText(*record, at) : QString();
}

ProcessRowModel::LogCells ProcessRowModel::recordCells(int row) const
{
    LogCells cells;
    const cProcess *record = m_records ? findProcess(*m_records, m_rows[size_t(row)].name) : nullptr;
    if (record) {
        for (int at = 0; at < kLogColumns; ++at)
            cells[size_t(at)] = logText(*record, at);
    }
    return cells;
}

void ProcessRowModel::setText(int row, int column, const QString &text)
{
    if (row < 0 || row >= int(m_shown.size()) || column < 1 || column >= kColumns)
        return;
    const int id = m_shown[size_t(row)];
    if (column == 1) {
        if (m_rows[size_t(id)].group == text)
            return;
        m_rows[size_t(id)].group = text;
    } else {
        auto set = m_cellsSet.find(id);
        // A row's first edit copies all of its record's log cells, so the other columns keep
        // showing the record's values.
        if (set == m_cellsSet.end())
            set = m_cellsSet.emplace(id, recordCells(id)).first;
        QString &cell = set->second[size_t(column - kFirstLogColumn)];
        // An unchanged text emits nothing and does not sort again.
        if (cell == text)
            return;
        cell = text;
    }
    const QModelIndex changed = createIndex(row, column);
    emit dataChanged(changed, changed, {Qt::DisplayRole, Qt::EditRole});
    // Editing the sorted column sorts again, which may move the edited row.
    if (column == m_sortColumn)
        relayout([this] { sortOrder(); }, VerticalSortHint);
}

int ProcessRowModel::storageOf(const QString &name) const
{
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), name,
                                     [](const Row &row, const QString &key) { return row.name < key; });
    // lower_bound lands on the first of several rows that share a name.
    return it != m_rows.end() && it->name == name ? int(it - m_rows.begin()) : -1;
}

int ProcessRowModel::rowOf(const QString &name) const
{
    const int first = storageOf(name);
    if (first < 0)
        return -1;
    // Of several rows of one name, the first shown.
    int best = -1;
    // Rows of one name sit next to each other from the first onward, because m_rows is sorted by
    // name.
    for (size_t i = size_t(first); i < m_rows.size() && m_rows[i].name == name; ++i) {
        const int shown = m_position[i];
        if (shown >= 0 && (best < 0 || shown < best))
            best = shown;
    }
    return best;
}

bool ProcessRowModel::holds(const QString &name) const
{
    return storageOf(name) >= 0;
}

void ProcessRowModel::setRecords(const ProcessMap *records)
{
    m_records = records;
    reloadLogCells();
}

void ProcessRowModel::reloadLogCells()
{
    m_cellsSet.clear();
    // One change covers every shown log cell, since any record may have changed.
    if (!m_shown.empty())
        emit dataChanged(createIndex(0, kFirstLogColumn), createIndex(int(m_shown.size()) - 1, kColumns - 1),
                         {Qt::DisplayRole, Qt::EditRole});
    // Only a sort on a log column depends on the records; name and group sorts stay as they are.
    if (m_sortColumn >= kFirstLogColumn)
        relayout([this] { sortOrder(); }, VerticalSortHint);
}

void ProcessRowModel::filter(const std::function<bool(const QString &name)> &passes)
{
    std::vector<char> keep(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i)
        keep[i] = passes(m_rows[i].name) ? 1 : 0;
    // An unchanged set of passing rows leaves the layout untouched.
    if (keep == m_passes)
        return;
    // keep is moved inside the change, so it must not be read after relayout.
    relayout([this, &keep] { m_passes = std::move(keep); }, NoLayoutChangeHint);
}

void ProcessRowModel::filter(const ProcessFilter &filter)
{
    static const ProcessMap kNone;
    // The rows come in name order: one walk along the records finds them.
    RecordWalk recordOf(m_records ? *m_records : kNone);
    // The walk needs names in ascending order, which filter(passes) gives by asking in storage
    // order; it is consulted only when a level filter is set.
    this->filter([&](const QString &name) {
        return filter.passes(name, filter.needsRecord() ? recordOf(name) : nullptr);
    });
}

} // namespace logvault
