#include "table_fill.h"

#include <QAbstractItemModel>
#include <QSignalBlocker>
#include <QTableWidget>

namespace zelk {

void fillTableQuietly(QTableWidget *table, const std::function<void()> &fill)
{
    QAbstractItemModel *model = table->model();
    {
        const QSignalBlocker quiet(model);
        fill();
    }
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    // The view repaints the cells; the table itself would take the change
    // for an edit of its first cell (itemChanged, cellChanged).
    const QSignalBlocker quietTable(table);
    if (rows > 0 && columns > 0)
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, columns - 1));
}

} // namespace zelk
