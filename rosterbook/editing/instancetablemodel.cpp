/*
 * Holds the rows of one editor table as a Qt table model, and reads the rows of a loaded listing
 * into text only when something first needs them. setListedRows fills m_rows with small
 * placeholders that carry only their index in the shared ListedRows. readRow turns a placeholder
 * into its own cells and id on the first read, write or mark query, and settles any mark left
 * pending by markAll using the test markAll kept. setRows, appendRow and setRowTotal give rows
 * whole instead. Multi-run removal and sort rebuild m_rows in a single pass and remap the
 * persistent indexes themselves, so attached views keep their selection.
 */
#include "instancetablemodel.h"

#include <algorithm>
#include <numeric>

namespace rosterbook {

InstanceTableModel::InstanceTableModel(QObject *parent) : QAbstractTableModel(parent) {}

InstanceTableModel::~InstanceTableModel() = default;

// Only stores the column and icons and emits nothing, so decorations already shown are not
// refreshed by this call alone.
void InstanceTableModel::setMarkColumn(int column, const QIcon &valid, const QIcon &invalid)
{
    m_markColumn = column;
    m_valid = valid;
    m_invalid = invalid;
}

// When there are more labels than columns, the column count grows to match the labels. Otherwise
// the count stays as it is and only the headers of the existing columns are signalled, so labels
// past the count are kept but not shown.
void InstanceTableModel::setColumnLabels(const QStringList &labels)
{
    m_labels = labels;
    if (m_columns < labels.size())
        setColumns(int(labels.size()));
    else if (m_columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, m_columns - 1);
}

// A negative count becomes 0. Growing from 3 to 5 inserts columns 3..4, and shrinking from 5 to 2
// removes columns 2..4. m_columns changes between the begin and end calls, as Qt's insert and
// remove protocol requires.
void InstanceTableModel::setColumns(int count)
{
    count = qMax(0, count);
    if (count == m_columns)
        return;
    if (count > m_columns) {
        beginInsertColumns(QModelIndex(), m_columns, count - 1);
        m_columns = count;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), count, m_columns - 1);
        m_columns = count;
        endRemoveColumns();
    }
}

// New rows are default Held values: no text and listed -1, so they read as empty cells. Shrinking
// cuts rows off the end.
void InstanceTableModel::setRowTotal(int count)
{
    count = qMax(0, count);
    const int now = int(m_rows.size());
    if (count > now) {
        beginInsertRows(QModelIndex(), now, count - 1);
        m_rows.resize(size_t(count));
        endInsertRows();
    } else if (count < now) {
        beginRemoveRows(QModelIndex(), count, now - 1);
        m_rows.resize(size_t(count));
        endRemoveRows();
    }
}

// The cells and id move into a fresh Text, so a row given whole is already read (listed stays -1)
// and never touches the listing.
InstanceTableModel::Held InstanceTableModel::held(Row row)
{
    Held h;
    h.text = std::make_unique<Text>(Text{std::move(row.cells), std::move(row.id)});
    h.mark = row.mark;
    h.markCellLocked = row.markCellLocked;
    return h;
}

// Rows are converted before beginResetModel, so the reset spans only the swap. The listing is
// dropped because no row points into it any more.
void InstanceTableModel::setRows(std::vector<Row> rows)
{
    std::vector<Held> held;
    held.reserve(rows.size());
    for (Row &r : rows)
        held.push_back(InstanceTableModel::held(std::move(r)));
    beginResetModel();
    m_rows = std::move(held);
    m_listed.reset();
    endResetModel();
}

void InstanceTableModel::setListedRows(std::shared_ptr<const ListedRows> listed)
{
    const size_t count = size_t(listed ? listed->size() : 0);
    std::vector<Held> rows;
    // Room for the rows a paste or New appends: a vector that grows moves
    // every row it holds, so the first row appended after a load cost a
    // pass over the whole table.
    rows.reserve(count + count / 8 + 64);
    // Each placeholder's listed index is its own position, and a null listing gives an empty
    // table. For 50,000 rows the reservation is 50,000 + 6,250 + 64 = 56,314 slots, so 6,314
    // appends fit before the vector moves its rows.
    rows.resize(count);
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].listed = int(i);
    beginResetModel();
    m_rows = std::move(rows);
    m_listed = std::move(listed);
    endResetModel();
}

// Const but changes m_rows (declared mutable), because reading a row caches it. A given row
// returns its Text, made empty when null so callers can write cells into it. A listed row copies
// its cells from the listing and pads them to m_columns with empty strings. It then stops being
// listed and settles a pending mark with m_markValid applied to the mark column's text.
InstanceTableModel::Text &InstanceTableModel::readRow(int row) const
{
    Held &r = m_rows[size_t(row)];
    if (r.listed < 0) {
        if (!r.text)
            r.text = std::make_unique<Text>();
        return *r.text;
    }
    auto text = std::make_unique<Text>();
    text->cells = m_listed->cells(r.listed);
    while (text->cells.size() < m_columns)
        text->cells.append(QString());
    // The id is taken from the first cell as read, not asked of the listing.
    text->id = text->cells.value(0);
    r.listed = -1;
    if (r.markPending) {
        r.markPending = false;
        r.mark = m_markValid(text->cells.value(m_markColumn)) ? Mark::Valid : Mark::Invalid;
    }
    r.text = std::move(text);
    return *r.text;
}

// Reading the row settles a mark that markAll left pending, so the mark returned is final.
const InstanceTableModel::Held &InstanceTableModel::markedRow(int row) const
{
    const Held &r = m_rows[size_t(row)];
    if (r.listed >= 0)
        readRow(row);
    return r;
}

// With no mark column, nothing happens. Rows already read are decided now, and one with no text is
// tested with an empty string. Listed rows are only flagged as pending, and the test is kept for
// when they are read. Only the decoration role of the mark column is signalled.
void InstanceTableModel::markAll(std::function<bool(const QString &)> valid, bool cellLocked)
{
    if (m_markColumn < 0)
        return;
    for (Held &r : m_rows) {
        r.markCellLocked = cellLocked;
        r.markPending = r.listed >= 0;
        if (!r.markPending)
            r.mark = valid(r.text ? r.text->cells.value(m_markColumn) : QString())
                         ? Mark::Valid
                         : Mark::Invalid;
    }
    m_markValid = std::move(valid);
    if (!m_rows.empty())
        emit dataChanged(index(0, m_markColumn), index(int(m_rows.size()) - 1, m_markColumn),
                         {Qt::DecorationRole});
}

int InstanceTableModel::appendRow(Row row)
{
    // Returns the new row's index, which is the old row count.
    const int at = int(m_rows.size());
    beginInsertRows(QModelIndex(), at, at);
    m_rows.push_back(held(std::move(row)));
    endInsertRows();
    return at;
}

void InstanceTableModel::removeRowAt(int row)
{
    // An out-of-range row is ignored.
    if (row < 0 || row >= int(m_rows.size()))
        return;
    beginRemoveRows(QModelIndex(), row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void InstanceTableModel::removeRowsAt(const QList<int> &rows)
{
    // The run test and the single merge walk both depend on ascending rows with no repeats.
    // Out-of-range entries are dropped first. For example, {3,4,5} gives 5-3+1 == 3, so one
    // removal, while {2,5} gives 4 != 2 and takes the layout path.
    QList<int> gone;
    gone.reserve(rows.size());
    for (int r : rows)
        if (r >= 0 && r < int(m_rows.size()))
            gone.append(r);
    if (gone.isEmpty())
        return;
    if (gone.last() - gone.first() + 1 == gone.size()) {
        // One run of neighbouring rows: one removal.
        beginRemoveRows(QModelIndex(), gone.first(), gone.last());
        m_rows.erase(m_rows.begin() + gone.first(), m_rows.begin() + gone.last() + 1);
        endRemoveRows();
        return;
    }
    // Several runs leave in one layout change, the rows kept moving up in
    // one pass. A removal per run moved every later row, and every
    // persistent index after it, once per run: deleting every other of
    // 10,000 selected rows of 50,000 took seconds.
    emit layoutAboutToBeChanged();
    // to maps each old row to its new position, or to -1 when the row is removed. For 5 rows with
    // {1,3} removed, to is {0,-1,1,-1,2} and kept ends at 3.
    std::vector<int> to(m_rows.size());
    size_t kept = 0;
    qsizetype next = 0;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (next < gone.size() && gone.at(next) == int(r)) {
            ++next;
            to[r] = -1;
            continue;
        }
        to[r] = int(kept);
        if (kept != r)
            m_rows[kept] = std::move(m_rows[r]);
        ++kept;
    }
    m_rows.resize(kept);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before) {
        // Persistent indexes on removed rows, or outside the old row range, become invalid
        // indexes.
        const int row = i.row() >= 0 && i.row() < int(to.size()) ? to[size_t(i.row())] : -1;
        after.append(row < 0 ? QModelIndex() : index(row, i.column()));
    }
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

QString InstanceTableModel::text(int row, int column) const
{
    // An out-of-range row gives an empty string without reading anything, and an out-of-range
    // column gives an empty string through value().
    if (row < 0 || row >= int(m_rows.size()))
        return QString();
    return readRow(row).cells.value(column);
}

bool InstanceTableModel::setText(int row, int column, const QString &text)
{
    // The column must be below the column count. A row whose cells fall short, for example one
    // given with fewer cells, is padded before the write.
    if (row < 0 || row >= int(m_rows.size()) || column < 0 || column >= m_columns)
        return false;
    QStringList &cells = readRow(row).cells;
    if (column < cells.size() && cells.at(column) == text)
        return false;
    while (cells.size() <= column)
        cells.append(QString());
    cells[column] = text;
    const QModelIndex at = index(row, column);
    emit dataChanged(at, at, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

// Never reads the row: a listed row asks the listing, so a scan of ids over a large list leaves
// rows unread. A row with no text gives an empty id.
QString InstanceTableModel::rowId(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return QString();
    const Held &r = m_rows[size_t(row)];
    if (r.listed >= 0)
        return m_listed->id(r.listed);
    return r.text ? r.text->id : QString();
}

// The row is read first, so a later read from the listing cannot overwrite the id set here.
void InstanceTableModel::setRowId(int row, const QString &id)
{
    if (row >= 0 && row < int(m_rows.size()))
        readRow(row).id = id;
}

InstanceTableModel::Mark InstanceTableModel::mark(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return Mark::None;
    return markedRow(row).mark;
}

// Overrides any decision markAll left pending for this row, and signals only the decoration of the
// mark cell.
void InstanceTableModel::setMark(int row, Mark mark, bool cellLocked)
{
    if (row < 0 || row >= int(m_rows.size()) || m_markColumn < 0)
        return;
    Held &r = m_rows[size_t(row)];
    r.mark = mark;
    r.markPending = false;
    r.markCellLocked = cellLocked;
    const QModelIndex at = index(row, m_markColumn);
    emit dataChanged(at, at, {Qt::DecorationRole});
}

int InstanceTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int InstanceTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

QVariant InstanceTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return QVariant();
    // The id comes through column 0 without reading the row.
    if (role == Qt::UserRole)
        return index.column() == 0 ? QVariant(rowId(index.row())) : QVariant();
    // Roles other than display, edit and decoration return before readRow, so they never force a
    // read.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::DecorationRole)
        return QVariant();
    // readRow must run before r.mark is looked at, because it settles a pending mark.
    const Text &t = readRow(index.row());
    const Held &r = m_rows[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return t.cells.value(index.column());
    case Qt::DecorationRole:
        if (index.column() == m_markColumn && r.mark != Mark::None)
            return r.mark == Mark::Valid ? m_valid : m_invalid;
        return QVariant();
    default:
        return QVariant();
    }
}

// Any display or edit value is written as its string through setText. true is returned whatever
// setText reports.
bool InstanceTableModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || (role != Qt::EditRole && role != Qt::DisplayRole))
        return false;
    setText(index.row(), index.column(), value.toString());
    return true;
}

// Every valid cell is editable except the mark cell of a row whose mark cell is locked.
Qt::ItemFlags InstanceTableModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
    if (index.column() == m_markColumn && index.row() < int(m_rows.size())
        && m_rows[size_t(index.row())].markCellLocked)
        f &= ~Qt::ItemIsEditable;
    return f;
}

// Vertical headers number rows from 1. Horizontal sections past the labels fall back to their
// 1-based number.
QVariant InstanceTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    return section < m_labels.size() ? QVariant(m_labels.at(section)) : QVariant(section + 1);
}

// Sort keys are taken without reading rows: a listed row gives only the sorted column from the
// listing. std::stable_sort keeps equal keys in their order, and descending order swaps the
// operands so it stays stable. For keys {"b","a","b"} ascending, from = {1,0,2} and to = {1,0,2},
// and each persistent index moves through to.
void InstanceTableModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns || m_rows.size() < 2)
        return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<int> from(m_rows.size());
    std::iota(from.begin(), from.end(), 0);
    // The column's text of every row; a row not read yet gives only it.
    std::vector<QString> keys(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const Held &row = m_rows[r];
        if (row.listed >= 0)
            keys[r] = m_listed->cell(row.listed, column);
        else if (row.text)
            keys[r] = row.text->cells.value(column);
    }
    const auto textOf = [&](int r) { return QStringView(keys[size_t(r)]); };
    if (order == Qt::AscendingOrder)
        std::stable_sort(from.begin(), from.end(),
                         [&](int a, int b) { return textOf(a).compare(textOf(b)) < 0; });
    else
        std::stable_sort(from.begin(), from.end(),
                         [&](int a, int b) { return textOf(b).compare(textOf(a)) < 0; });
    std::vector<Held> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> to(m_rows.size());
    for (size_t i = 0; i < from.size(); ++i) {
        sorted.push_back(std::move(m_rows[size_t(from[i])]));
        to[size_t(from[i])] = int(i);
    }
    m_rows = std::move(sorted);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &i : before)
        after.append(index(to[size_t(i.row())], i.column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace rosterbook
