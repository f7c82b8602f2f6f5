/*
 * Keeps the SlotModel rows in the order the slot page shows them. They are either sorted by a
 * column through SlotModel::compare, or held in a manual order in m_place, which is indexed by
 * model row; lessThan picks between the two. setManual takes the order shown as the manual one,
 * moveShown swaps places within it, and sort() leaves it. A name lookup is cached until the rows
 * or their layout change. After a batch's runs, checkPlaced sorts again when a written row stands
 * out of order beside a neighbour.
 */
#include "slotorder.h"

namespace slotcast {

SlotOrder::SlotOrder(SlotModel &model, QObject *parent) : QSortFilterProxyModel(parent), m_model(model)
{
    // With a dynamic sort, the proxy places a row again when the model tells of its change.
    setDynamicSortFilter(true);
    setSourceModel(&model);
    // Any change to the rows shown or their order makes m_byName stale; findProcess rebuilds it
    // only when next asked.
    const auto stale = [this] { m_byNameValid = false; };
    connect(this, &QAbstractItemModel::layoutChanged, this, stale);
    connect(this, &QAbstractItemModel::modelReset, this, stale);
    connect(this, &QAbstractItemModel::rowsInserted, this, stale);
    connect(this, &QAbstractItemModel::rowsRemoved, this, stale);
    // New rows stand in the model's order until sorted.
    connect(&model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { m_place.clear(); });
    connect(&model, &SlotModel::runsTold, this, &SlotOrder::checkPlaced);
    // Sorting from the start gives sortColumn() 0 rather than -1, so checkPlaced works before any
    // user sort.
    QSortFilterProxyModel::sort(SlotModel::ColProcess, Qt::AscendingOrder);
}

std::vector<int> SlotOrder::displayRows() const
{
    const int n = rowCount();
    std::vector<int> rows;
    rows.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        rows.push_back(mapToSource(index(i, 0)).row());
    return rows;
}

int SlotOrder::modelRow(int shown) const
{
    const QModelIndex at = index(shown, 0);
    // A shown position out of range yields an invalid index, reported as -1.
    return at.isValid() ? mapToSource(at).row() : -1;
}

int SlotOrder::shownRow(int row) const
{
    const QModelIndex at = mapFromSource(m_model.index(row, 0));
    return at.isValid() ? at.row() : -1;
}

QHash<QString, int> SlotOrder::rowsByName() const
{
    QHash<QString, int> byName;
    const int n = rowCount();
    byName.reserve(n);
    // From the last row up, so that the first of a repeated name wins.
    for (int i = n - 1; i >= 0; --i) {
        const int row = mapToSource(index(i, 0)).row();
        byName.insert(m_model.process(row), row);
    }
    return byName;
}

int SlotOrder::findProcess(const QString &name) const
{
    if (!m_byNameValid) {
        m_byName = rowsByName();
        m_byNameValid = true;
    }
    return m_byName.value(name, -1);
}

void SlotOrder::sort(int column, Qt::SortOrder order)
{
    if (!m_manual) {
        QSortFilterProxyModel::sort(column, order);
        return;
    }
    // Leaving manual first makes lessThan compare by column for the sorts below.
    m_manual = false;
    m_place.clear();
    if (column == sortColumn() && order == sortOrder()) {
        // The proxy keeps an order it believes sorted: sorted the other way
        // first, stable both times, ties keep the manual order.
        QSortFilterProxyModel::sort(column, order == Qt::AscendingOrder ? Qt::DescendingOrder
                                                                         : Qt::AscendingOrder);
    }
    QSortFilterProxyModel::sort(column, order);
}

void SlotOrder::setManual()
{
    const int n = rowCount();
    // For an ascending order showing model rows [2,0,1], this gives place[2]=0, place[0]=1,
    // place[1]=2. Descending gives 0,-1,-2, which the proxy's reversal puts back in the order
    // shown.
    std::vector<int> place(size_t(m_model.count()), 0);
    const bool descending = sortOrder() == Qt::DescendingOrder;
    for (int i = 0; i < n; ++i)
        place[size_t(mapToSource(index(i, 0)).row())] = descending ? -i : i;
    m_place.swap(place);
    m_manual = true;
}

bool SlotOrder::moveShown(int shown, int step)
{
    const int to = shown + step;
    if (shown < 0 || to < 0 || shown >= rowCount() || to >= rowCount())
        return false;
    if (!m_manual)
        setManual();
    const int moving = modelRow(shown);
    // Only rows that m_place covers can take part in a move.
    if (moving < 0 || size_t(moving) >= m_place.size())
        return false;
    // The row takes each next row's place in turn; those rows move back
    // one place each.
    const int dir = step > 0 ? 1 : -1;
    // For shown=1, step=2, the row swaps with the rows at 2 and then 3, which are read before
    // invalidate. It ends with the third place, and those two rows move up one each.
    for (int at = shown + dir; at != to + dir; at += dir) {
        const int other = modelRow(at);
        if (other < 0 || size_t(other) >= m_place.size())
            return false;
        std::swap(m_place[size_t(moving)], m_place[size_t(other)]);
    }
    // The proxy sorts again by the changed places.
    invalidate();
    return true;
}

bool SlotOrder::inOrder(int first) const
{
    const int column = sortColumn();
    const QModelIndex before = mapToSource(index(first, column));
    const QModelIndex after = mapToSource(index(first + 1, column));
    // Compares in model terms: ascending needs the later row not to be less than the earlier one.
    return sortOrder() == Qt::AscendingOrder ? !lessThan(after, before) : !lessThan(before, after);
}

void SlotOrder::checkPlaced(const QList<int> &rows)
{
    // The user's own order does not follow the cells.
    if (m_manual || sortColumn() < 0)
        return;
    const int last = rowCount() - 1;
    for (const int row : rows) {
        const int at = shownRow(row);
        if (at < 0)
            continue;
        // One bad neighbour is enough: invalidate places every row, so the rest need no check.
        if ((at > 0 && !inOrder(at - 1)) || (at < last && !inOrder(at))) {
            invalidate();
            return;
        }
    }
}

bool SlotOrder::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    if (m_manual) {
        const size_t l = size_t(left.row());
        const size_t r = size_t(right.row());
        if (l < m_place.size() && r < m_place.size())
            return m_place[l] < m_place[r];
        // Rows made since the order became manual: the model's order,
        // which a descending sort reverses twice.
        return sortOrder() == Qt::DescendingOrder ? right.row() < left.row() : left.row() < right.row();
    }
    return m_model.compare(left.row(), right.row(), left.column()) < 0;
}

} // namespace slotcast
