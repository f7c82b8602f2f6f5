/*
 * Keeps a flat list of process rows for a Qt item view: each row is an item that holds its own
 * texts, flags, validity and hidden state, and tells its model when one of them changes. The model
 * owns its rows in m_rows (every row, in list order) and m_shown (the rows not hidden, in the same
 * order), and each item keeps its place in both (m_row, m_shown, -1 when it has none); renumber
 * and relayout keep the two in step. A row inserted goes to its sorted place, and a row whose text
 * or validity changes moves there through placeChanged. Bulk removal, filtering and sorting go
 * through relayout, one layout change that moves the persistent indexes with their rows. nameOrder
 * and inNameOrder give names the same locale order outside the model.
 */
#include "processlistmodel.h"

#include "logicbench/editing/rowroles.h"
#include "logicbench/records/process.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace logicbench {

namespace {

// The texts array holds these three columns only: setText and setData refuse column 3 and above,
// and data() makes column 3 from m_valid.
constexpr int kTextColumns = 3;   // Name, Group, Rule; Valid is the row's state

// As the list's items compare texts: by the locale, equal ones as QString
// compares them.
bool textLess(const QString &x, const QString &y)
{
    // When the locale calls two texts equal, QString's own operator< breaks the tie, so two texts
    // compare equal only when they are identical.
    const int byLocale = x.localeAwareCompare(y);
    return byLocale != 0 ? byLocale < 0 : x < y;
}

// A stable sort of `order` by `less` that takes the runs already in order
// and merges them two by two: a list in order costs one pass, one with a
// few entries added at its end little more.
template <class T, class Less>
void sortByRuns(std::vector<T> &order, Less less)
{
    // Each index where an element sorts before the one ahead of it starts a new run. Example:
    // [1,3,2,4,0] gives bounds {0,2,4,5}, that is the runs [1,3], [2,4] and [0]. An empty vector
    // gives {0,0}, and the loop below does not run.
    std::vector<std::size_t> bounds { 0 };
    for (std::size_t i = 1; i < order.size(); ++i)
        if (less(order[i], order[i - 1]))
            bounds.push_back(i);
    bounds.push_back(order.size());
    // Each pass merges neighbouring runs two by two, and an odd last run is carried over as it is.
    // Tracing {0,2,4,5}: the first pass merges [0,2) with [2,4) and carries [4,5), giving {0,4,5};
    // the second pass gives {0,5}, a single run, and the loop stops. std::inplace_merge is stable,
    // so equal elements keep their order.
    while (bounds.size() > 2) {
        const std::size_t runs = bounds.size() - 1;
        std::vector<std::size_t> merged { 0 };
        for (std::size_t j = 0; j < runs; j += 2) {
            if (j + 1 < runs) {
                std::inplace_merge(order.begin() + std::ptrdiff_t(bounds[j]),
                                   order.begin() + std::ptrdiff_t(bounds[j + 1]),
                                   order.begin() + std::ptrdiff_t(bounds[j + 2]), less);
                merged.push_back(bounds[j + 2]);
            } else {
                merged.push_back(bounds[j + 1]);
            }
        }
        bounds = std::move(merged);
    }
}

// Whether text `x` goes before `y` in a list sorted in `order`.
bool goesBefore(const QString &x, const QString &y, Qt::SortOrder order)
{
    // Descending order swaps the arguments instead of negating the result, so equal texts still
    // never go before each other and a stable sort keeps them as given.
    return order == Qt::AscendingOrder ? textLess(x, y) : textLess(y, x);
}

// Where `item` goes among `rows` (in the order of `column`): after the rows
// it does not sort before, as a stable sort of the rows with it last puts it.
std::size_t placeAmong(const std::vector<ProcessListViewItem *> &rows, const ProcessListViewItem *item,
                       int column, Qt::SortOrder order)
{
    // Precondition: rows are already in the order of column and order. upper_bound finds the first
    // row the key goes before, so the item lands after every row with an equal text. Example:
    // names "a","b","b","c" with key "b" give 3.
    const QString key = item->text(column);
    const auto pos = std::upper_bound(rows.begin(), rows.end(), key,
                                      [column, order](const QString &k, const ProcessListViewItem *row) {
                                          return goesBefore(k, row->text(column), order);
                                      });
    return std::size_t(pos - rows.begin());
}

} // namespace

// --- rows ---------------------------------------------------------------------

ProcessListViewItem::ProcessListViewItem(ProcessListModel *list, const cProcess *process)
    : m_flags(Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled
              | Qt::ItemIsDropEnabled | Qt::ItemIsEditable)
{
    // A null process leaves the text columns unset; setText fills them later.
    if (process) {
        m_texts = { process->name(), process->group, process->ruleText };
        m_columns = kTextColumns;
    }
    // insertRow puts the row at its sorted place; from then on the model deletes it when it is
    // cleared or destroyed.
    if (list)
        list->insertRow(this);
}

ProcessListViewItem::~ProcessListViewItem()
{
    // The row leaves its model before it goes, so neither list keeps a dangling pointer. The
    // model's destructor and clear() set m_model to null first, so this does not call back into
    // them.
    if (m_model)
        m_model->takeRow(this);
}

QString ProcessListViewItem::text(int column) const
{
    return data(column, Qt::DisplayRole).toString();
}

void ProcessListViewItem::setText(int column, const QString &text)
{
    if (column < 0 || column >= kTextColumns)
        return;
    QString &mine = m_texts[std::size_t(column)];
    // A text that is the same is ignored only for a column already counted. Setting a column
    // beyond m_columns counts it even with the same text: m_columns 1 and setText(2, "x") make
    // m_columns 3.
    if (column < m_columns && mine == text)
        return;   // as an item does with an unchanged text
    mine = text;
    m_columns = std::max(m_columns, column + 1);
    // textChanged announces the cell and moves the row when the list is sorted by this column.
    if (m_model)
        m_model->textChanged(this, column);
}

QVariant ProcessListViewItem::data(int column, int role) const
{
    // Checked before the bounds on m_columns, because column 3 is never stored in m_texts.
    if (column == kTextColumns && role == Qt::DisplayRole)
        return m_valid ? QStringLiteral("Valid") : QStringLiteral("Not Valid");
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < m_columns)
        return m_texts[std::size_t(column)];
    // Only an invalid row has colours; a valid row returns nothing for these roles, so the view
    // uses its defaults.
    if (!m_valid) {
        switch (role) {
        case Qt::BackgroundRole: return unknownNameBackground();   // yellow
        case Qt::ForegroundRole: return unknownNameText();         // red
        case SelectedBackgroundRole: return unknownNameSelected(); // dark red
        default: break;
        }
    }
    return QVariant();
}

void ProcessListViewItem::setFlags(Qt::ItemFlags flags)
{
    if (m_flags == flags)
        return;
    m_flags = flags;
    // rowChanged cuts the range to the model's column count and skips hidden rows.
    if (m_model)
        m_model->rowChanged(this, 0, kTextColumns);
}

void ProcessListViewItem::setValid(bool valid)
{
    if (m_valid == valid)
        return;
    m_valid = valid;
    if (m_model) {
        // The text of the Valid column changes with the state, so a list sorted by that column
        // moves the row.
        m_model->rowChanged(this, 0, kTextColumns);
        m_model->placeChanged(this, kTextColumns);
    }
}

void ProcessListViewItem::setHidden(bool hidden)
{
    if (m_hidden == hidden)
        return;
    m_hidden = hidden;
    // hiddenChanged lays out the whole list again for this one row.
    if (m_model)
        m_model->hiddenChanged(this);
}

bool ProcessListViewItem::isSelectable() const
{
    constexpr Qt::ItemFlags wanted = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // A hidden row is never selectable, whatever its flags say.
    return !m_hidden && (m_flags & wanted) == wanted;
}

bool ProcessListViewItem::isSelected() const
{
    // A hidden row (m_shown -1) has no index, so it is never selected.
    return m_model && m_shown >= 0 && m_model->m_selection->isSelected(m_model->indexOf(this, 0));
}

void ProcessListViewItem::setSelected(bool selected)
{
    // A row that is hidden or in no model cannot be selected; the call does nothing.
    if (!m_model || m_shown < 0)
        return;
    m_model->m_selection->select(m_model->indexOf(this, 0),
                                 (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                     | QItemSelectionModel::Rows);
}

// --- the model ------------------------------------------------------------------

ProcessListModel::ProcessListModel(QObject *parent)
    : QAbstractItemModel(parent)
    , m_selection(new QItemSelectionModel(this, this))
    , m_labels { QStringLiteral("1") }
{
}

// m_model is set to null before each delete, so the item's destructor does not call takeRow on
// this model while it is being destroyed.
ProcessListModel::~ProcessListModel()
{
    for (ProcessListViewItem *item : m_rows) {
        item->m_model = nullptr;
        delete item;
    }
}

QModelIndex ProcessListModel::index(int row, int column, const QModelIndex &parent) const
{
    // A flat list: only top-level indexes, and only for shown rows. Hidden rows have no index at
    // all.
    if (parent.isValid() || row < 0 || row >= int(m_shown.size()) || column < 0 || column >= m_columns)
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex ProcessListModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int ProcessListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_shown.size());
}

int ProcessListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_columns;
}

bool ProcessListModel::hasChildren(const QModelIndex &parent) const
{
    return !parent.isValid() && !m_shown.empty();
}

QVariant ProcessListModel::data(const QModelIndex &index, int role) const
{
    // Indexes of other models, and rows beyond m_shown, give an empty value.
    if (!index.isValid() || index.model() != this || std::size_t(index.row()) >= m_shown.size())
        return QVariant();
    return m_shown[std::size_t(index.row())]->data(index.column(), role);
}

bool ProcessListModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    // Only the three text columns can be edited through the model. The call returns true even when
    // the text was the same and nothing changed.
    if ((role != Qt::EditRole && role != Qt::DisplayRole) || !index.isValid() || index.model() != this
        || index.column() >= kTextColumns || std::size_t(index.row()) >= m_shown.size())
        return false;
    m_shown[std::size_t(index.row())]->setText(index.column(), value.toString());
    return true;
}

Qt::ItemFlags ProcessListModel::flags(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this || std::size_t(index.row()) >= m_shown.size())
        return Qt::ItemIsDropEnabled;
    return m_shown[std::size_t(index.row())]->flags();
}

QVariant ProcessListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns)
        return QVariant();
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return section < m_labels.size() ? m_labels.at(section) : QString();
    return QVariant();
}

bool ProcessListModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns
        || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    // Missing labels take their 1-based column number, as the constructor's "1" does for column 0.
    // Example: labels {"1"} and section 2 add "2" and "3" before "3" is replaced.
    while (m_labels.size() <= section)
        m_labels << QString::number(m_labels.size() + 1);
    m_labels[section] = value.toString();
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

void ProcessListModel::setColumnCount(int columns)
{
    columns = std::max(columns, 0);
    if (columns == m_columns)
        return;
    if (columns > m_columns) {
        // New columns get numbered labels; columns removed take their labels with them.
        beginInsertColumns(QModelIndex(), m_columns, columns - 1);
        while (m_labels.size() < columns)
            m_labels << QString::number(m_labels.size() + 1);
        m_columns = columns;
        endInsertColumns();
    } else {
        beginRemoveColumns(QModelIndex(), columns, m_columns - 1);
        m_columns = columns;
        m_labels = m_labels.mid(0, columns);
        endRemoveColumns();
    }
}

void ProcessListModel::setHeaderLabels(const QStringList &labels)
{
    // The column count only grows here; columns beyond the labels keep the labels they had.
    if (m_columns < labels.size())
        setColumnCount(int(labels.size()));
    for (int i = 0; i < labels.size(); ++i)
        setHeaderData(i, Qt::Horizontal, labels.at(i));
}

// Only records the key: the list is not sorted until sort() is called.
void ProcessListModel::setSortKey(int column, Qt::SortOrder order)
{
    m_sortColumn = column;
    m_sortOrder = order;
}

int ProcessListModel::sortColumn(Qt::SortOrder *order) const
{
    // While sorting is paused there is no sort key: insertRow appends, placeChanged leaves rows
    // where they are and sortsBy is false.
    if (m_paused > 0)
        return -1;
    Qt::SortOrder mine = m_sortOrder;
    // m_sortKeySource, when set, decides the column and may change the order; otherwise the key
    // set by setSortKey applies.
    const int column = m_sortKeySource ? m_sortKeySource(&mine) : m_sortColumn;
    if (order)
        *order = mine;
    return column;
}

void ProcessListModel::resumeSorting()
{
    // Pauses nest: only the resume that brings the count to zero sorts, and only when there is a
    // sort key.
    if (m_paused > 0 && --m_paused == 0) {
        Qt::SortOrder order = Qt::AscendingOrder;
        const int column = sortColumn(&order);
        if (column >= 0)
            sort(column, order);
    }
}

ProcessListViewItem *ProcessListModel::row(int i) const
{
    // Counts every row, hidden ones too; shownRow counts only the rows the view has.
    return i >= 0 && std::size_t(i) < m_rows.size() ? m_rows[std::size_t(i)] : nullptr;
}

ProcessListViewItem *ProcessListModel::shownRow(int i) const
{
    return i >= 0 && std::size_t(i) < m_shown.size() ? m_shown[std::size_t(i)] : nullptr;
}

QModelIndex ProcessListModel::indexOf(const ProcessListViewItem *item, int column) const
{
    if (!item || item->m_model != this || item->m_shown < 0)
        return QModelIndex();
    return index(item->m_shown, column);
}

ProcessListViewItem *ProcessListModel::rowAt(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return shownRow(index.row());
}

// A linear scan by column 0: with duplicate names the first in list order is returned.
ProcessListViewItem *ProcessListModel::rowNamed(const QString &name) const
{
    for (ProcessListViewItem *item : m_rows)
        if (item->text(0) == name)
            return item;
    return nullptr;
}

ProcessListViewItem *ProcessListModel::current() const
{
    return rowAt(m_selection->currentIndex());
}

void ProcessListModel::setCurrent(ProcessListViewItem *item)
{
    m_selection->setCurrentIndex(indexOf(item, 0), QItemSelectionModel::NoUpdate);
}

QList<ProcessListViewItem *> ProcessListModel::selectedRows() const
{
    std::vector<int> numbers;
    const QModelIndex top;
    for (const QItemSelectionRange &range : m_selection->selection()) {
        // A range counts only when it is top level and covers column 0, the column selectRows
        // selections start from.
        if (range.parent() != top || range.left() > 0 || range.right() < 0)
            continue;
        for (int r = range.top(); r <= range.bottom(); ++r)
            numbers.push_back(r);
    }
    // Selection ranges can overlap; sorting and removing duplicates gives each row once, in view
    // order.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QList<ProcessListViewItem *> rows;
    rows.reserve(qsizetype(numbers.size()));
    constexpr Qt::ItemFlags selectable = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    for (const int r : numbers) {
        ProcessListViewItem *item = shownRow(r);
        // A selected row that is not both selectable and enabled is left out.
        if (item && (item->flags() & selectable) == selectable)
            rows << item;
    }
    return rows;
}

// Rows before rowsFrom and shownFrom keep their numbers; callers pass the first place that
// changed.
void ProcessListModel::renumber(std::size_t rowsFrom, std::size_t shownFrom)
{
    for (std::size_t i = rowsFrom; i < m_rows.size(); ++i)
        m_rows[i]->m_row = int(i);
    for (std::size_t i = shownFrom; i < m_shown.size(); ++i)
        m_shown[i]->m_shown = int(i);
}

void ProcessListModel::appendRows(const QList<ProcessListViewItem *> &rows)
{
    if (rows.isEmpty())
        return;
    // Appended rows go at the end whatever the sort key. Only rows not hidden are announced: 3
    // rows, one hidden, with 10 shown announce rows 10 and 11.
    const int firstShown = int(m_shown.size());
    int shown = 0;
    for (const ProcessListViewItem *item : rows)
        shown += item->m_hidden ? 0 : 1;
    if (shown > 0)
        beginInsertRows(QModelIndex(), firstShown, firstShown + shown - 1);
    m_rows.reserve(m_rows.size() + std::size_t(rows.size()));
    m_shown.reserve(m_shown.size() + std::size_t(shown));
    for (ProcessListViewItem *item : rows) {
        item->m_model = this;
        item->m_row = int(m_rows.size());
        m_rows.push_back(item);
        if (item->m_hidden) {
            item->m_shown = -1;
        } else {
            item->m_shown = int(m_shown.size());
            m_shown.push_back(item);
        }
    }
    if (shown > 0)
        endInsertRows();
}

bool ProcessListModel::sortsBy(int column, Qt::SortOrder *order) const
{
    Qt::SortOrder keyOrder = Qt::AscendingOrder;
    const int key = sortColumn(&keyOrder);
    if (column >= 0 && key != column)
        return false;
    if (order)
        *order = keyOrder;
    return key >= 0 && key < m_columns;
}

void ProcessListModel::insertRow(ProcessListViewItem *item)
{
    if (!item || item->m_model)
        return;
    // Without a sort key the row goes last; with one, placeAmong relies on m_rows being in that
    // order.
    std::size_t at = m_rows.size();
    Qt::SortOrder order = Qt::AscendingOrder;
    if (sortsBy(-1, &order))
        at = placeAmong(m_rows, item, sortColumn(), order);
    std::size_t shownAt = m_shown.size();
    // The row is shown in front of the first shown row at or after its place, or at the end of
    // m_shown when there is none, so m_shown stays in m_rows order.
    for (std::size_t i = at; i < m_rows.size(); ++i) {
        if (m_rows[i]->m_shown >= 0) {
            shownAt = std::size_t(m_rows[i]->m_shown);
            break;
        }
    }
    item->m_model = this;
    // A hidden row is not announced to the view; only the numbers of the rows after it in m_rows
    // change.
    if (item->m_hidden) {
        m_rows.insert(m_rows.begin() + std::ptrdiff_t(at), item);
        item->m_shown = -1;
        renumber(at, m_shown.size());
        return;
    }
    beginInsertRows(QModelIndex(), int(shownAt), int(shownAt));
    m_rows.insert(m_rows.begin() + std::ptrdiff_t(at), item);
    m_shown.insert(m_shown.begin() + std::ptrdiff_t(shownAt), item);
    renumber(at, shownAt);
    endInsertRows();
}

void ProcessListModel::takeRow(ProcessListViewItem *item)
{
    if (!item || item->m_model != this)
        return;
    // Relies on m_row being current, as renumber and relayout keep it.
    const std::size_t at = std::size_t(item->m_row);
    const int shownAt = item->m_shown;
    if (shownAt >= 0)
        beginRemoveRows(QModelIndex(), shownAt, shownAt);
    m_rows.erase(m_rows.begin() + std::ptrdiff_t(at));
    if (shownAt >= 0)
        m_shown.erase(m_shown.begin() + shownAt);
    item->m_model = nullptr;
    item->m_row = -1;
    item->m_shown = -1;
    // A hidden row leaves m_shown as it was, so renumbering starts at its end and changes nothing
    // there.
    renumber(at, shownAt >= 0 ? std::size_t(shownAt) : m_shown.size());
    if (shownAt >= 0)
        endRemoveRows();
}

void ProcessListModel::takeRows(const std::vector<ProcessListViewItem *> &items)
{
    bool any = false;
    for (ProcessListViewItem *item : items) {
        if (!item || item->m_model != this)
            continue;
        any = true;
        // m_row -1 marks a row to go; null rows and rows of other models are skipped, and a row
        // listed twice is simply marked twice.
        item->m_row = -1;   // marks it for the pass over every row below
    }
    if (!any)
        return;
    // The current row, when it goes, moves as a removal moves it: to the
    // nearest row kept above it, else below it, else to none.
    QItemSelectionModel *selection = m_selection;
    const QModelIndex current = selection->currentIndex();
    const ProcessListViewItem *currentRow = current.model() == this ? shownRow(current.row()) : nullptr;
    const ProcessListViewItem *nextCurrent = nullptr;
    // The current row is leaving: look upward for the nearest shown row that stays, then downward.
    // Example: shown A, B, C with B current and going: A becomes current.
    if (currentRow && currentRow->m_row < 0) {
        const std::size_t at = std::size_t(currentRow->m_shown);
        for (std::size_t i = at; i > 0 && !nextCurrent; --i)
            if (m_shown[i - 1]->m_row >= 0)
                nextCurrent = m_shown[i - 1];
        for (std::size_t i = at + 1; i < m_shown.size() && !nextCurrent; ++i)
            if (m_shown[i]->m_row >= 0)
                nextCurrent = m_shown[i];
    }
    // Every row leaves in one layout change, the persistent indexes of the
    // rows gone becoming invalid. A removal per run of rows renumbered the
    // rows after it and moved every persistent index (a row selected holds
    // two) each time: deleting every other of 10,000 selected rows took
    // 5,000 removals and grew with the square of the runs.
    std::vector<ProcessListViewItem *> kept;
    kept.reserve(m_rows.size());
    for (ProcessListViewItem *item : m_rows) {
        if (item->m_row >= 0) {
            kept.push_back(item);
        } else {
            item->m_model = nullptr;
            item->m_shown = -1;
        }
    }
    // The layout change invalidates the current index of a row gone, so the new current row is set
    // afterward; NoUpdate leaves the selection as it is.
    relayout(std::move(kept));
    if (nextCurrent)
        selection->setCurrentIndex(indexOf(nextCurrent, current.column()), QItemSelectionModel::NoUpdate);
}

void ProcessListModel::deleteRows(const std::vector<ProcessListViewItem *> &items)
{
    // Every listed row now in no model is deleted, including one that was in no model before the
    // call; rows of another model are left alone.
    takeRows(items);
    for (ProcessListViewItem *item : items)
        if (item && !item->m_model)
            delete item;
}

void ProcessListModel::clear()
{
    // A reset rather than removals: the view drops every index at once, then the rows are deleted
    // with m_model set to null first.
    beginResetModel();
    std::vector<ProcessListViewItem *> rows;
    rows.swap(m_rows);
    m_shown.clear();
    for (ProcessListViewItem *item : rows) {
        item->m_model = nullptr;
        delete item;
    }
    endResetModel();
}

void ProcessListModel::relayout(std::vector<ProcessListViewItem *> rows)
{
    // The order before the change is copied first: persistent indexes name view rows by their old
    // numbers.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const std::vector<ProcessListViewItem *> before = m_shown;
    m_rows = std::move(rows);
    m_shown.clear();
    m_shown.reserve(m_rows.size());
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        ProcessListViewItem *item = m_rows[i];
        item->m_row = int(i);
        if (item->m_hidden) {
            item->m_shown = -1;
        } else {
            item->m_shown = int(m_shown.size());
            m_shown.push_back(item);
        }
    }
    // The persistent indexes (current row, selection, an open editor)
    // follow their rows; a row now hidden has none.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex &index : from) {
        const ProcessListViewItem *item =
            std::size_t(index.row()) < before.size() ? before[std::size_t(index.row())] : nullptr;
        // An index on old row 4 whose item is now shown at 2 moves to 2; an index on a row now
        // hidden or gone becomes invalid.
        to << (item && item->m_shown >= 0 ? createIndex(item->m_shown, index.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

std::vector<ProcessListViewItem *> ProcessListModel::sorted(int column, Qt::SortOrder order) const
{
    std::vector<ProcessListViewItem *> rows = m_rows;
    // The Valid column has two values, so a stable sort on validity alone is enough and keeps the
    // list's order within each group. Comparing the two labels once decides whether valid rows
    // come first for this order.
    if (column == kTextColumns) {
        // "Valid" / "Not Valid": compared once, not per pair.
        const bool validFirst = textLess(QStringLiteral("Valid"), QStringLiteral("Not Valid"))
            == (order == Qt::AscendingOrder);
        std::stable_sort(rows.begin(), rows.end(), [validFirst](const auto *a, const auto *b) {
            return a->isValid() != b->isValid() && a->isValid() == validFirst;
        });
        return rows;
    }
    const auto ascending = [column](const ProcessListViewItem *a, const ProcessListViewItem *b) {
        return textLess(a->text(column), b->text(column));
    };
    // Descending reverses the comparison rather than the result, so in both directions equal texts
    // keep their present order and a list already in order costs one pass.
    if (order == Qt::AscendingOrder)
        sortByRuns(rows, ascending);
    else
        sortByRuns(rows, [&ascending](const auto *a, const auto *b) { return ascending(b, a); });
    return rows;
}

void ProcessListModel::sort(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns)
        return;
    std::vector<ProcessListViewItem *> rows = sorted(column, order);
    // When the order did not change, nothing is announced and persistent indexes stay as they are.
    if (rows != m_rows)
        relayout(std::move(rows));
}

void ProcessListModel::showRows(const std::function<bool(const ProcessListViewItem *)> &shown)
{
    bool changed = false;
    for (ProcessListViewItem *item : m_rows) {
        const bool show = shown(item);
        // A change is a row whose hidden state flips: m_hidden equal to show means it was hidden
        // and is shown now, or the reverse.
        changed = changed || item->m_hidden == show;
        item->m_hidden = !show;
        // The selectable flag follows visibility directly, without setFlags, so no dataChanged
        // goes out per row; showing a row sets the flag even if it was cleared before.
        item->m_flags = show ? item->m_flags | Qt::ItemIsSelectable : item->m_flags & ~Qt::ItemIsSelectable;
    }
    // The layout change drops hidden rows from m_shown and invalidates any persistent index they
    // had.
    if (changed)
        relayout(m_rows);
}

void ProcessListModel::rowChanged(ProcessListViewItem *item, int first, int last)
{
    if (item->m_shown < 0)
        return;
    // Columns the model does not have are not announced: with m_columns 1, a change to columns 0
    // to 3 announces only column 0.
    last = std::min(last, m_columns - 1);
    if (first > last)
        return;
    emit dataChanged(createIndex(item->m_shown, first), createIndex(item->m_shown, last));
}

void ProcessListModel::textChanged(ProcessListViewItem *item, int column)
{
    rowChanged(item, column, column);
    placeChanged(item, column);
}

void ProcessListModel::placeChanged(ProcessListViewItem *item, int column)
{
    Qt::SortOrder order = Qt::AscendingOrder;
    // Only when the list is sorted by this column, and sorting is not paused.
    if (!sortsBy(column, &order))
        return;
    // The row moves to its place as a sorted tree widget moves a changed
    // item: before the other rows with the same text, unless that would
    // move it up while the row just above it has the same text (then it
    // stays).
    std::vector<ProcessListViewItem *> rows = m_rows;
    // The row is taken out of the copy; lower_bound then finds the first row its text does not go
    // after, which puts it before rows with an equal text.
    const std::size_t from = std::size_t(item->m_row);
    rows.erase(rows.begin() + std::ptrdiff_t(from));
    const QString key = item->text(column);
    const auto first = std::lower_bound(rows.begin(), rows.end(), key,
                                        [column, order](const ProcessListViewItem *row, const QString &k) {
                                            return goesBefore(row->text(column), k, order);
                                        });
    std::size_t at = std::size_t(first - rows.begin());
    // at < from implies from is at least 1. Erasing at from leaves the rows above in place, so
    // rows[from - 1] is still the row just above it. Example: "a","b","c" with "c" renamed "b":
    // first lands at 1, the row above is "b", so it stays at 2.
    if (at < from) {
        const QString above = rows[from - 1]->text(column);
        if (!goesBefore(key, above, order) && !goesBefore(above, key, order))
            at = from;
    }
    if (at == from)
        return;
    // at counts places in the list without the row, so inserting there gives its final place.
    rows.insert(rows.begin() + std::ptrdiff_t(at), item);
    relayout(std::move(rows));
}

void ProcessListModel::hiddenChanged(ProcessListViewItem *)
{
    // The whole list is laid out again for the one row; showRows changes many rows in one pass.
    relayout(m_rows);
}

// --- order ----------------------------------------------------------------------

std::vector<qsizetype> nameOrder(const QStringList &names)
{
    // Starts from the given order, so names that compare equal keep their place in the stable
    // sort.
    std::vector<qsizetype> order(std::size_t(names.size()));
    for (qsizetype i = 0; i < names.size(); ++i)
        order[std::size_t(i)] = i;
    // The list's sort compares texts by the locale and keeps the order given
    // where they compare equal. A file written by the page is in name order
    // already; one another page added processes to has them at its end.
    sortByRuns(order, [&names](qsizetype a, qsizetype b) { return textLess(names.at(a), names.at(b)); });
    return order;
}

QList<ProcessListViewItem *> inNameOrder(QList<ProcessListViewItem *> rows)
{
    QStringList names;
    names.reserve(rows.size());
    for (const ProcessListViewItem *row : std::as_const(rows))
        names << row->text(0);
    // order holds the original positions in name order, and the rows are rebuilt from them.
    const std::vector<qsizetype> order = nameOrder(names);
    QList<ProcessListViewItem *> sorted;
    sorted.reserve(rows.size());
    for (const qsizetype i : order)
        sorted << rows.at(i);
    return sorted;
}

} // namespace logicbench
