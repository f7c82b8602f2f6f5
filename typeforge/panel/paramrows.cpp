/*
 * Keeps lvParams' rows in the header's sort order without the view's own sorting, and maps
 * parameter names to rows. fill, insertNew, setCells, place and removeOrShowNext read the column
 * and direction from the header through sortColumn. They position rows with a binary search
 * (placeOf) or a single stable sort, using naturalCompare just as paramLVI does. m_rowOfName is
 * updated wherever a row's name cell changes or a row is deleted. The selection helpers build
 * their answer from the selection's ranges and fall back to querying each row when a range is not
 * a whole top-level row.
 */
#include "paramrows.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>
#include <utility>

namespace typeforge {

namespace {

// Whether a goes before b in the order the list's header shows (column,
// direction); column is a valid column.
bool rowBefore(const QTreeWidgetItem *a, const QTreeWidgetItem *b, int column, bool descending)
{
    const int c = naturalCompare(a->text(column), b->text(column));
    // Descending flips the comparison. Equal texts are never before each other, so ties keep their
    // relative positions.
    return descending ? c > 0 : c < 0;
}

} // namespace

int ParamRows::sortColumn(bool *descending) const
{
    const QHeaderView *header = m_list->header();
    const int column = header->sortIndicatorSection();
    *descending = header->sortIndicatorOrder() == Qt::DescendingOrder;
    // The indicator section can be -1 or out of range; both map to -1, meaning unsorted, and
    // callers then append at the end.
    return column >= 0 && column < m_list->columnCount() ? column : -1;
}

void ParamRows::clear()
{
    const QSignalBlocker blocker(m_list);
    // The hash is emptied together with the rows so it holds no pointers to deleted items.
    m_rowOfName.clear();
    m_list->clear();
}

void ParamRows::fill(const QList<RowCells> &cells)
{
    QList<QTreeWidgetItem *> rows;
    rows.reserve(cells.size());
    for (const RowCells &c : cells) {
        auto *row = new paramLVI;
        for (size_t i = 0; i < c.size(); ++i)
            row->setText(int(i), c[i]);
        // c[0] is the name cell. For a repeated name, QHash::insert replaces the entry, so the
        // last row with that name is the one found.
        m_rowOfName.insert(c[0], row);
        rows.append(row);
    }
    // Sorted here on the cells' texts, as the list's own stable sort by
    // paramLVI::operator< would sort them, so the list takes them in order
    // (its sort reads every cell through a QVariant per compare).
    bool descending = false;
    const int column = sortColumn(&descending);
    if (column >= 0) {
        QList<std::pair<QString, QTreeWidgetItem *>> keyed;
        keyed.reserve(rows.size());
        for (QTreeWidgetItem *row : std::as_const(rows))
            keyed.append({row->text(column), row});
        // For descending order the operands are swapped rather than the result negated, so equal
        // keys stay in load order.
        std::stable_sort(keyed.begin(), keyed.end(), [descending](const auto &a, const auto &b) {
            return descending ? naturalCompare(b.first, a.first) < 0
                              : naturalCompare(a.first, b.first) < 0;
        });
        for (qsizetype i = 0; i < keyed.size(); ++i)
            rows[i] = keyed.at(i).second;
    }
    // Blocked so that adding the batch emits no per-row signals.
    const QSignalBlocker blocker(m_list);
    m_list->addTopLevelItems(rows);
}

paramLVI *ParamRows::rowOfName(const QString &name) const
{
    paramLVI *row = m_rowOfName.value(name);
    // An entry whose row now has a different name cell, for example a key "a" pointing at a row
    // that now reads "b", yields null.
    return row && row->text(0) == name ? row : nullptr;
}

void ParamRows::writeCells(QTreeWidgetItem *row, const QDomElement &element)
{
    // Cell c takes attribute kRowAttributes[c]; a missing attribute gives an empty cell.
    for (size_t c = 0; c < kRowAttributes.size(); ++c)
        row->setText(int(c), element.attribute(QLatin1String(kRowAttributes[c])));
}

paramLVI *ParamRows::insertNew(const QDomElement &element)
{
    auto *row = new paramLVI;
    // Put where its cells will sort, so it need not move once it has them
    // (moving a row costs a removal and an insertion). Only the sorted
    // column counts.
    bool descending = false;
    const int column = sortColumn(&descending);
    const int count = m_list->topLevelItemCount();
    int at = count;
    // One comparison with the last row decides between appending and a binary search. For example,
    // with rows "a" and "c" ascending, a probe "b" goes before "c", so placeOf returns 1.
    if (column >= 0 && count > 0) {
        // A stack-only row used just for comparison. Only the sorted column's cell is set, and
        // that cell stays empty when the column lies beyond kRowAttributes.
        paramLVI probe;
        if (column < int(kRowAttributes.size()))
            probe.setText(column, element.attribute(QLatin1String(kRowAttributes[column])));
        // The last row is where pastes in order mostly go.
        if (rowBefore(&probe, m_list->topLevelItem(count - 1), column, descending))
            at = placeOf(&probe);
    }
    m_list->insertTopLevelItem(at, row);
    return row;
}

void ParamRows::setCells(QTreeWidgetItem *row, const QString &name, const QDomElement &element)
{
    // The old key is removed only if it still points at this row, so another row sharing the name
    // keeps its entry.
    if (m_rowOfName.value(name) == row)
        m_rowOfName.remove(name);
    writeCells(row, element);
    m_rowOfName.insert(row->text(0), static_cast<paramLVI *>(row));
    // Placed after the cells are written, since its position depends on them.
    place(row);
}

void ParamRows::removeOrShowNext(const QList<QTreeWidgetItem *> &rows,
                                 const QList<QDomElement> &next)
{
    const QSignalBlocker blocker(m_list);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem *row = rows.at(i);
        // next.value(i) is null for indexes past the end of next, so those rows are removed.
        if (!next.value(i).isNull()) {
            writeCells(row, next.at(i));
            place(row);
        } else {
            remove(row);
        }
    }
}

void ParamRows::remove(QTreeWidgetItem *row)
{
    // As in setCells, the entry is dropped only when it refers to this very row.
    if (m_rowOfName.value(row->text(0)) == row)
        m_rowOfName.remove(row->text(0));
    delete row;
}

int ParamRows::placeOf(const QTreeWidgetItem *row) const
{
    bool descending = false;
    const int column = sortColumn(&descending);
    int hi = m_list->topLevelItemCount();
    if (column < 0)
        return hi;
    int lo = 0;
    while (lo < hi) {   // the first row it goes before
        // The search settles after equal rows. For example, with texts a, b, b, c and a row "b":
        // mid 2 ("b") is not after it, so lo becomes 3; mid 3 ("c") is, so hi becomes 3; the
        // result is 3.
        const int mid = (lo + hi) / 2;
        if (rowBefore(row, m_list->topLevelItem(mid), column, descending))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

void ParamRows::place(QTreeWidgetItem *row)
{
    bool descending = false;
    const int column = sortColumn(&descending);
    if (column < 0)
        return;
    const int count = m_list->topLevelItemCount();
    const int at = m_list->indexOfTopLevelItem(row);
    if (at < 0)
        return;
    // The row is in place when it does not go before its predecessor and its successor does not go
    // before it; at the ends only one side is checked.
    const bool inPlace
        = (at == 0 || !rowBefore(row, m_list->topLevelItem(at - 1), column, descending))
        && (at == count - 1 || !rowBefore(m_list->topLevelItem(at + 1), row, column, descending));
    if (inPlace)
        return;
    // Moved without telling anyone: the row keeps its selection and focus.
    const QSignalBlocker blocker(m_list);
    const bool selected = row->isSelected();
    const bool current = m_list->currentItem() == row;
    // Taken out first so that placeOf searches the list without the row itself.
    m_list->takeTopLevelItem(at);
    m_list->insertTopLevelItem(placeOf(row), row);
    if (current)
        m_list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    row->setSelected(selected);
}

QList<QTreeWidgetItem *> ParamRows::selected() const
{
    const QItemSelection selection = m_list->selectionModel()->selection();
    const int lastColumn = m_list->columnCount() - 1;
    QList<int> numbers;
    for (const QItemSelectionRange &r : selection) {
        // Each range is expected to cover one or more whole top-level rows, from column 0 to the
        // last column; any other shape falls back to a scan of every row's isSelected.
        if (r.parent().isValid() || r.left() != 0 || r.right() != lastColumn) {
            // Any other range: the list's own answer.
            QList<QTreeWidgetItem *> rows;
            for (int i = 0; i < m_list->topLevelItemCount(); ++i)
                if (m_list->topLevelItem(i)->isSelected())
                    rows.append(m_list->topLevelItem(i));
            return rows;
        }
        for (int row = r.top(); row <= r.bottom(); ++row)
            numbers.append(row);
    }
    // Ranges can overlap or arrive out of order. For example, ranges 3..4 and 1..1 become row
    // numbers 1, 3, 4.
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    QList<QTreeWidgetItem *> rows;
    rows.reserve(numbers.size());
    for (const int row : std::as_const(numbers))
        rows.append(m_list->topLevelItem(row));
    return rows;
}

QStringList ParamRows::selectedNames() const
{
    QStringList names;
    for (const QTreeWidgetItem *row : selected())
        names << row->text(0);
    return names;
}

qsizetype ParamRows::selectedCount(QList<QTreeWidgetItem *> *single) const
{
    const QItemSelection selection = m_list->selectionModel()->selection();
    const int lastColumn = m_list->columnCount() - 1;
    qsizetype count = 0;
    for (const QItemSelectionRange &r : selection) {
        if (r.parent().isValid() || r.left() != 0 || r.right() != lastColumn) {
            *single = m_list->selectedItems();
            const qsizetype all = single->size();
            if (all != 1)
                single->clear();
            return all;
        }
        // Row count taken from the range's height, without visiting its cells.
        count += r.height();
    }
    // A count of 1 means one range one row high, so the first range's top is that row.
    if (count == 1)
        single->append(m_list->topLevelItem(selection.first().top()));
    return count;
}

} // namespace typeforge
