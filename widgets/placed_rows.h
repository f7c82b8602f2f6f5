#pragma once
// Rows put into a long flat list so that each knows its place.
//
// A QTreeWidgetItem finds its own row (whenever its flags, texts or hidden
// state change) from the row it was last found at; a row that was never
// looked up is searched for from the end of the list. Rows put in at once
// were never looked up, so the first change of every row of a list of
// thousands (a filter hiding most of them) searched the list once per row.
// appendPlacedRows puts rows in a slice at a time and has each row of a
// slice look itself up while the slice is still at the end, so every search
// is short and later changes find their rows at once.

#include <QList>
#include <Qt>

class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace zelk {

// Appends `rows` (not in any list) at the end of `list`'s top level in the
// order given; the list's sorting must be off. Nothing is announced beyond
// the rows' insertion.
void appendPlacedRows(QTreeWidget *list, const QList<QTreeWidgetItem *> &rows);

// Turns sorting on by column in ascending order over rows already in that
// order (ties in the order a stable sort leaves them): the list is not
// sorted again, as turning sorting on would.
void setSortedAscending(QTreeView *list, int column);
// The same in either order.
void setSortedBy(QTreeView *list, int column, Qt::SortOrder order);

// Whether the top-level rows stand in the order a sort of `list` by its
// sort indicator's column in `order` gives (each row compared with the one
// before, as the rows compare themselves for Qt's sort; a stable sort
// leaves such a list as it is).
bool rowsInSortOrder(const QTreeWidget *list, Qt::SortOrder order);

} // namespace zelk
