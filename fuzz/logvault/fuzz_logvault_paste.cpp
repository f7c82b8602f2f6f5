// The table editor's paste planning over any clipboard text and selection.
// Bytes 0-3: the selection's top, left, bottom and right (a byte of 255 is
// -1, no selection); 4-5: the table's rows and columns; 6-7: the current
// row and column; 8: the answer to the question (bit 0: limit to the
// selection); the rest the clipboard text (UTF-8). Every write lies inside
// the table's columns and, when limited, inside the selection; one write
// per line at most, rows counting up; a write beyond the last row inserts.

#include "logvault/editing/pasteplan.h"

#include "fuzz/fuzz_check.h"

using namespace logvault;
using zelk::fuzz::check;

namespace {
int signedByte(uint8_t b) { return b == 255 ? -1 : int(b); }
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 9)
        return 0;
    PasteSelection sel{signedByte(data[0]), signedByte(data[1]), signedByte(data[2]), signedByte(data[3])};
    if (sel.top < 0 || sel.left < 0 || sel.bottom < sel.top || sel.right < sel.left)
        sel = PasteSelection();   // the view gives a whole range or none
    const int rows = data[4];
    const int columns = data[5];
    const bool limited = (data[8] & 1) != 0;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data) + 9, qsizetype(size - 9));

    const QList<QStringList> lines = pasteLines(text);
    for (const QStringList &line : lines) {
        check(!line.isEmpty(), "a line has at least one cell");
        for (const QString &cell : line)
            check(!cell.contains(QLatin1Char('\n')) && !cell.contains(QLatin1Char('\r'))
                      && !cell.contains(QLatin1Char('\t')),
                  "cells hold no separators");
    }
    const bool asks = pasteAsks(lines, sel);
    check(!asks || (sel.bottom > sel.top && sel.right > sel.left), "only a selection of several rows and columns asks");

    const PastePlan plan = planPaste(lines, sel, data[6], data[7], rows, columns, limited);
    check(plan.writes.size() <= lines.size(), "one write per line at most");
    int previous = -1;
    for (const PasteWrite &w : plan.writes) {
        check(w.row > previous, "rows count up");
        previous = w.row;
        check(!w.cells.isEmpty(), "a write has cells");
        check(w.firstColumn >= 0 && w.firstColumn + w.cells.size() <= columns, "inside the table's columns");
        check(w.insert == (w.row >= rows), "beyond the last row inserts");
        if (limited && sel.top >= 0) {
            check(w.row >= sel.top && w.row <= sel.bottom, "limited: inside the selection's rows");
            check(w.firstColumn >= sel.left && w.firstColumn + w.cells.size() - 1 <= sel.right,
                  "limited: inside the selection's columns");
        }
    }
    if (!plan.writes.isEmpty()) {
        check(plan.lastRow == plan.writes.last().row, "the last row reached");
        check(plan.lastColumn == plan.writes.last().firstColumn + plan.writes.last().cells.size() - 1,
              "the last column reached");
    }
    return 0;
}
