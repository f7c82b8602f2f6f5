#pragma once
// The instances editor's table: a cfg_Table (tab-separated copy, clipboard
// check) whose header clicks sort it: the first click on a column ascending,
// each further click on the same column the other way. Sorting moves table
// rows only; the document keeps its order. No row-number column.

#include "widgets/cfg_table.h"

#include <QPoint>
#include <QString>

namespace rosterbook {

class instancesCustomTable : public cfg_Table
{
    Q_OBJECT

public:
    instancesCustomTable(QWidget *parent, const char *name);
    ~instancesCustomTable() override;

    int sortAscending = 1;     // 1 ascending, 0 descending
    int sortedColumn = -1;     // none yet
    QString tableName;

    // Writes an open cell editor's text into its cell and closes it, so a
    // save, apply or close takes what was typed.
    void commitOpenEditor();

public slots:
    void sortColumn(int column);
    void sortColumn(int column, int ascending);
    void sortColumn(int column, int ascending, int wholeRows);

signals:
    // A right click on a cell: row and column (-1 off the cells) and the
    // global position.
    void contextMenuRequested(int row, int column, const QPoint &pos);
};

} // namespace rosterbook
