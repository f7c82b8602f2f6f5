#pragma once
// The table editor's paste, planned without a widget or a server: the
// clipboard text and the view's selection give the writes to make, one per
// clipboard line at most, each inside the table's columns and, when the
// paste is limited to the selection, inside it. Shared by the page and the
// fuzz target.

#include <QList>
#include <QString>
#include <QStringList>

namespace logvault {

// The selection as the view has it: all -1 without one.
struct PasteSelection
{
    int top = -1;
    int left = -1;
    int bottom = -1;
    int right = -1;
};

// One clipboard line's write: cells[i] goes to column firstColumn + i of
// row `row`; an insert (a new row) when row is at or beyond the table's
// last.
struct PasteWrite
{
    int row = 0;
    int firstColumn = 0;
    QStringList cells;
    bool insert = false;
};

struct PastePlan
{
    QList<PasteWrite> writes;
    int lastRow = -1;       // the last row and column reached (-1: none)
    int lastColumn = -1;
};

// The clipboard's lines: carriage returns dropped, split at LF with empty
// lines dropped, each line split at tabs with empty cells kept.
QList<QStringList> pasteLines(const QString &clipboard);

// Whether to ask "Selected Area does not match": a selection larger than
// one cell both ways (more than one row and more than one column) that the
// clipboard exceeds, with more lines than it has rows or a first line with
// more cells than it has columns.
bool pasteAsks(const QList<QStringList> &lines, const PasteSelection &selection);

// The writes: from the selection's top left (or the current cell without a
// selection; a column below 0 counts as 0), one line per row; limited, the
// rows end after the selection's bottom and the cells after its right; the
// cells always end at the table's last column. Lines that leave no cell
// make no write.
PastePlan planPaste(const QList<QStringList> &lines, const PasteSelection &selection,
                    int currentRow, int currentColumn, int rowCount, int columnCount, bool limited);

} // namespace logvault
