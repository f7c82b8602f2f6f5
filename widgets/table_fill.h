#pragma once
// The cells of a table's rows set in one go.
//
// QTableWidget::setItem tells the view of its one cell: a table of
// thousands of rows filled a cell at a time heard thousands of changes (in
// the template dialogs, more than building the cells). fillTableQuietly has
// the cells set with the table's model quiet and then tells the view of
// every cell once.

#include <functional>

class QTableWidget;

namespace zelk {

// Runs `fill`, which sets cells of rows the table already has (setItem,
// or an item's texts and checks); rows and columns are neither added nor
// removed in it. The view then hears of the whole table as changed once;
// the table's itemChanged is not emitted for the cells set.
void fillTableQuietly(QTableWidget *table, const std::function<void()> &fill);

} // namespace zelk
