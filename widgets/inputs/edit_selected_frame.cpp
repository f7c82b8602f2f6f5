/*
 * Reads the texts of a tree row's first cells in column order; a null row gives an empty list.
 */
#include "edit_selected_frame.h"

#include <QTreeWidgetItem>

namespace zelk {

QStringList rowCells(const QTreeWidgetItem *row, int columns)
{
    QStringList cells;
    if (!row)
        return cells;
    cells.reserve(columns);
    for (int c = 0; c < columns; ++c)
        cells.append(row->text(c));
    return cells;
}

} // namespace zelk
