#pragma once
// The order the slot editor page shows the open output's rows in: a sort
// proxy over SlotModel, sorted by a column (SlotModel::compare; a descending
// sort reverses it) or in the user's own order after a move by hand. Its
// order is the display order that saving, numbering, copying and finding a
// process by name go by, so they need no view.
//
// A sort is stable from the order shown before; a row whose cells change
// is placed again while the rows are sorted (a run of rows changed at once
// is placed once; when a batch wrote runs apart, a run placed first may
// have been placed among rows not yet placed again, so the rows are sorted
// again when one of them stands out of order). In the manual order a row changes places only when it
// is moved; a sort by a column leaves the manual order.

#include "slotmodel.h"

#include <QHash>
#include <QSortFilterProxyModel>

#include <vector>

namespace slotcast {

class SlotOrder final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit SlotOrder(SlotModel &model, QObject *parent = nullptr);

    SlotModel &rows() const { return m_model; }

    // The model's rows in display order.
    std::vector<int> displayRows() const;
    // The model row shown at `shown`; -1 when none.
    int modelRow(int shown) const;
    // Where a model row is shown; -1 when it is not.
    int shownRow(int row) const;
    // The model row of a process name (exact, case-sensitive); the first in
    // display order when a name repeats; -1 when there is none. Kept per
    // order and rows, rebuilt when they change.
    int findProcess(const QString &name) const;
    // Process name -> first model row in display order, as shown now.
    QHash<QString, int> rowsByName() const;

    // Sorts by a column; leaves the manual order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;
    bool isManual() const { return m_manual; }
    // Keeps the order shown as the user's own (rows then move only when
    // moved).
    void setManual();
    // Moves the row shown at `shown` by `step` places in the manual order;
    // false when it cannot move there.
    bool moveShown(int shown, int step);

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    // After a batch's runs: sorts again when a written row stands out of
    // order with a neighbour.
    void checkPlaced(const QList<int> &rows);
    // The rows shown at `first` and `first + 1` stand in the sorted order.
    bool inOrder(int first) const;

    SlotModel &m_model;
    bool m_manual = false;
    // Per model row: its place in the manual order (negated under a
    // descending sort, so the proxy's reversal gives it back); empty: the
    // model's order.
    std::vector<int> m_place;
    mutable QHash<QString, int> m_byName;
    mutable bool m_byNameValid = false;
};

} // namespace slotcast
