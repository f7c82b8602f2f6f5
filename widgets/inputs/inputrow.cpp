/*
 * A list row that keeps its string texts in its own array and bit sets, and passes through
 * QTreeWidgetItem only for values that are not strings or when a view must hear of a change.
 * Validity and rename bits for each cell sit beside the texts. compare orders the ordering's
 * device and slot columns by number and every other column by locale collation. rankRows sorts a
 * batch once and stamps each row with a rank, column and pass, so later compare calls between rows
 * of the same pass read ranks instead of texts. Any change of a shown text resets the pass to 0.
 * holdText and releaseText wrap repeated writes so the view hears of them once.
 */
#include "inputrow.h"

#include "config_alarm_utilities/sortruns.h"

#include <QCollator>
#include <QTreeWidget>

#include <algorithm>
#include <limits>
#include <vector>

namespace zelk {

namespace {
// Runs in order beyond which rows are sorted afresh (see sortFewRuns).
constexpr size_t kFewRuns = 8;
} // namespace

InputRow::InputRow(QTreeWidget *view, int type, const InputRowOrdering &ordering)
    : QTreeWidgetItem(view, type), m_ordering(&ordering)
{
    Q_ASSERT(isInputRowType(type));
    // Every cell starts valid until a check calls setCellValid with false.
    m_cellValid.fill(true);
}

InputRow::~InputRow()
{
    // Leave the list while still whole: what the list does as a row goes
    // (a new current row, a layout) may ask this row for its texts and
    // flags, which would be gone once QTreeWidgetItem's destructor runs.
    leaveList();
}

void InputRow::leaveList()
{
    if (QTreeWidgetItem *above = parent())
        above->removeChild(this);
    else if (QTreeWidget *view = treeWidget())
        view->takeTopLevelItem(view->indexOfTopLevelItem(this));
}

bool InputRow::isCellValid(int column) const
{
    // Columns outside the array read as valid, as the header promises.
    if (column < 0 || column >= kColumns)
        return true;
    return m_cellValid[size_t(column)];
}

void InputRow::setCellValid(int column, bool valid)
{
    if (column < 0 || column >= kColumns)
        return;
    m_cellValid[size_t(column)] = valid;
}

void InputRow::setRenameEnabled(int column, bool enabled)
{
    // The rename bits live in a 32-bit unsigned, so columns up to 31 are accepted, more than
    // kColumns.
    if (column < 0 || column >= 32)
        return;
    if (enabled)
        m_renameColumns |= 1u << column;
    else
        m_renameColumns &= ~(1u << column);
    const Qt::ItemFlags f = flags();
    // The item is editable while any column allows renaming, and the rename editor asks
    // renameEnabled per column. Enabling column 3 sets bit 8 and adds ItemIsEditable; disabling it
    // again with no other bit set clears the flag.
    const Qt::ItemFlags want = m_renameColumns ? (f | Qt::ItemIsEditable) : (f & ~Qt::ItemIsEditable);
    if (want != f)
        setFlags(want);
}

bool InputRow::renameEnabled(int column) const
{
    if (column < 0 || column >= 32)
        return false;
    return (m_renameColumns >> column) & 1u;
}

QVariant InputRow::data(int column, int role) const
{
    // Both roles of a column held here return the same own string, and everything else falls back
    // to the base item.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < kColumns
        && ((m_textColumns >> column) & 1u))
        return m_texts[size_t(column)];
    return QTreeWidgetItem::data(column, role);
}

void InputRow::setData(int column, int role, const QVariant &value)
{
    if (!(role == Qt::DisplayRole || role == Qt::EditRole) || column < 0 || column >= kColumns
        || value.metaType().id() != QMetaType::QString) {
        // A value that is not a string, given for the display or edit role, moves an in-range
        // column to m_otherColumns and empties its own copy, so data() and cellTextPointer defer
        // to the base. The rank pass is dropped because the compared value changed.
        if (role == Qt::DisplayRole || role == Qt::EditRole) {
            m_rankPass = 0;
            if (column >= 0 && column < kColumns) {
                m_textColumns &= ~(1u << column);
                m_otherColumns |= 1u << column;
                m_texts[size_t(column)] = QString();
            }
        }
        QTreeWidgetItem::setData(column, role, value);
        return;
    }
    // storeText reports no change for an identical text. Outside a view only the array changes,
    // and a held column is told later by releaseText.
    if (!storeText(column, *static_cast<const QString *>(value.constData())) || !treeWidget()
        || ((m_heldColumns >> column) & 1u))
        return;  // unchanged, no view to tell, or told on release
    tellText(column, role, value);
}

// QTreeWidgetItem::setData skips a value equal to what it holds, so emitDataChanged is needed.
// Example: the base copy holds "A", the text became "B" outside a view, and is set back to "A"
// inside one; only the emitted change makes the view re-read.
void InputRow::tellText(int column, int role, const QVariant &value)
{
    // In a view, QTreeWidgetItem's own copy (set from here only) carries the
    // change to the view, and to a re-sort when the list sorts by column.
    if (QTreeWidgetItem::data(column, Qt::DisplayRole) != value)
        QTreeWidgetItem::setData(column, role, value);
    else
        emitDataChanged();  // its copy is stale from a time outside a view
}

void InputRow::holdText(int column)
{
    // Out-of-range columns are not held, so releaseText returns early for them.
    if (column >= 0 && column < kColumns)
        m_heldColumns |= 1u << column;
}

void InputRow::releaseText(int column, const QString &before)
{
    if (column < 0 || column >= kColumns || !((m_heldColumns >> column) & 1u))
        return;
    // The hold is cleared before any early return, so later writes are told at once.
    m_heldColumns &= ~(1u << column);
    const QString &now = m_texts[size_t(column)];
    // Nothing is told for a column without its own string, for a row outside a view, or when the
    // text equals before in both content and nullness. Writing "x" and then the old text again
    // while held tells nothing.
    if (!((m_textColumns >> column) & 1u) || !treeWidget()
        || (now == before && now.isNull() == before.isNull()))
        return;
    tellText(column, Qt::DisplayRole, QVariant(now));
}

void InputRow::setCellText(int column, const QString &text)
{
    // In a view, setText goes through setData so the view is told. Outside one, only the array is
    // written.
    if (treeWidget() || column < 0 || column >= kColumns) {
        setText(column, text);
        return;
    }
    storeText(column, text);
}

bool InputRow::storeText(int column, const QString &text)
{
    // The caller keeps column within 0..kColumns-1.
    const unsigned bit = 1u << column;
    QString &mine = m_texts[size_t(column)];
    // Nullness counts, so an empty string set over a null one is a change.
    if ((m_textColumns & bit) && mine == text && mine.isNull() == text.isNull())
        return false;
    mine = text;
    m_textColumns |= bit;
    // A string replaces any non-string value the column had.
    m_otherColumns &= ~bit;
    m_rankPass = 0;
    return true;
}

QString InputRow::cellText(int column) const
{
    // A null pointer means the column holds a non-string value, which only the base text() can
    // render.
    if (const QString *text = cellTextPointer(column))
        return *text;
    return text(column);
}

QString InputRow::textOf(const QTreeWidgetItem *row, int column)
{
    // from() is null for rows of other types, and their text then comes from QTreeWidgetItem.
    const InputRow *item = from(row);
    return item ? item->cellText(column) : row->text(column);
}

void CellText::copyText(const QTreeWidgetItem *row, int column)
{
    // m_text then points into this object, which is why CellText's copy operations are deleted.
    m_copy = row->text(column);
    m_text = &m_copy;
}

long long InputRow::numberIn(const QTreeWidgetItem *row, int column) const
{
    const CellText text(row, column);
    // Without a number function every cell reads as 0, so numeric columns compare equal.
    return m_ordering->number ? m_ordering->number(*text) : 0;
}

int InputRow::compare(const QTreeWidgetItem *other, int column, bool) const
{
    // A null other compares equal.
    if (!other)
        return 0;
    const auto byNumber = [&](int col) {
        const long long a = numberIn(this, col);
        const long long b = numberIn(other, col);
        return a < b ? -1 : (a > b ? 1 : 0);
    };
    const InputRow *peer = from(other);
    // Ranks are read only when both rows were ranked in the same pass for this very column. A text
    // change since then resets a row's pass to 0 and sends it back to its values.
    if (m_rankPass != 0 && peer && peer->m_rankPass == m_rankPass && m_rankColumn == column
        && peer->m_rankColumn == column)
        return m_rank < peer->m_rank ? -1 : (m_rank > peer->m_rank ? 1 : 0);
    if (column >= 0 && column == m_ordering->deviceColumn) {
        const int r = byNumber(column);
        // Example: devices 3 and 3 tie and slots 1 and 2 give -1. With no slot column (-1), the
        // tie stays 0.
        return r != 0 || m_ordering->slotColumn < 0 ? r : byNumber(m_ordering->slotColumn);
    }
    if (column >= 0 && column == m_ordering->slotColumn)
        return byNumber(column);
    // When both rows hold their own strings they compare without copies. Otherwise cellText and
    // textOf copy.
    const QString *mine = cellTextPointer(column);
    const QString *theirs = peer ? peer->cellTextPointer(column) : nullptr;
    if (mine && theirs)
        return mine->localeAwareCompare(*theirs);
    return cellText(column).localeAwareCompare(textOf(other, column));
}

bool InputRow::rankRows(QList<QTreeWidgetItem *> &rows, int column)
{
    // A negative column, or more rows than int ranks can number, leaves the rows untouched.
    if (column < 0 || rows.size() > std::numeric_limits<int>::max())
        return false;
    std::vector<InputRow *> items;
    items.reserve(size_t(rows.size()));
    for (QTreeWidgetItem *row : rows) {
        InputRow *item = from(row);
        // A foreign row stops the pass with nothing reordered, though rows already seen have lost
        // their ranks.
        if (!item)
            return false;
        item->m_rankPass = 0;
        items.push_back(item);
    }
    // Modules list their inputs in name order, save for a few: their runs
    // in order are merged, one comparison an item and a few more.
    std::vector<int> order;
    const auto byCompare = [&](size_t a, size_t b) { return items[a]->compare(items[b], column); };
    // sortFewRuns gets the same order vector that the rank loop below reads as the comparison of
    // each pair of neighbours.
    if (const auto merged = sortFewRuns(items.size(), byCompare, order, kFewRuns)) {
        std::vector<InputRow *> placed;
        placed.reserve(items.size());
        for (const size_t i : *merged)
            placed.push_back(items[i]);
        items.swap(placed);
    } else {
        bool sorted = false;
        // Records compare() for each neighbouring pair and sets sorted only when none is positive.
        const auto checkOrder = [&] {
            sorted = true;
            for (size_t i = 1; i < items.size(); ++i) {
                order[i - 1] = items[i - 1]->compare(items[i], column);
                sorted = sorted && order[i - 1] <= 0;
            }
        };
        // Numeric columns skip the sort keys: sorted stays false and the full stable_sort runs.
        if (!items.front()->isNumericColumn(column)) {
            // Texts compare by the locale's collation; its sort keys cost one
            // pass over each text where comparisons cost one per pair. The
            // order they give is then checked against compare() itself.
            std::vector<std::pair<QCollatorSortKey, InputRow *>> keyed;
            keyed.reserve(items.size());
            for (InputRow *item : items)
                keyed.emplace_back(QCollator::defaultSortKey(item->cellText(column)), item);
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
                return a.first.compare(b.first) < 0;
            });
            for (size_t i = 0; i < items.size(); ++i)
                items[i] = keyed[i].second;
            checkOrder();
        }
        // The fallback sorts by compare() itself, and stable_sort keeps the input order of equal
        // rows.
        if (!sorted) {
            std::stable_sort(items.begin(), items.end(), [column](const InputRow *a, const InputRow *b) {
                return a->compare(b, column) < 0;
            });
            checkOrder();
        }
    }
    // Each call takes a fresh nonzero pass, so ranks from earlier calls never match.
    static quint64 passes = 0;  // the list is a widget: GUI thread only
    const quint64 pass = ++passes;
    int rank = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // A rank is the index of the first row of its equal group. For four rows whose neighbour
        // comparisons are 0, -1, 0, the ranks are 0, 0, 2, 2.
        if (i > 0 && order[i - 1] != 0)
            rank = int(i);
        items[i]->m_rank = rank;
        items[i]->m_rankColumn = column;
        items[i]->m_rankPass = pass;
        // rows is rewritten in the sorted order.
        rows[qsizetype(i)] = items[i];
    }
    return true;
}

bool InputRow::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *view = treeWidget();
    // Without a view, column 0 is compared, always in ascending sense.
    const int column = view ? view->sortColumn() : 0;
    return compare(&other, column) < 0;
}

} // namespace zelk
