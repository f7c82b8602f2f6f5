/*
 * Turns clipboard text into tab-split lines. It decides whether a multi-cell selection is too
 * small for them, and it plans one write per line from the selection's top left or the current
 * cell. pasteLines feeds both pasteAsks and planPaste. The plan only describes the writes and
 * leaves making them to the caller.
 */
#include "pasteplan.h"

#include <climits>

namespace logvault {

QList<QStringList> pasteLines(const QString &clipboard)
{
    QString text = clipboard;
    // Removing CR first turns CRLF line ends into LF ones, so no cell ends in a stray carriage
    // return.
    text.remove(QLatin1Char('\r'));
    QList<QStringList> lines;
    const QStringList raw = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    lines.reserve(raw.size());
    for (const QString &line : raw)
        lines.append(line.split(QLatin1Char('\t'), Qt::KeepEmptyParts));
    return lines;
}

bool pasteAsks(const QList<QStringList> &lines, const PasteSelection &selection)
{
    if (lines.isEmpty() || selection.top < 0 || selection.left < 0)
        return false;
    // Widened before subtracting so extreme ints cannot overflow; top 2 and bottom 4 give 3 rows.
    const qsizetype rows = qsizetype(selection.bottom) - selection.top + 1;
    const qsizetype columns = qsizetype(selection.right) - selection.left + 1;
    if (rows <= 1 || columns <= 1)
        return false;
    return lines.size() > rows || lines.first().size() > columns;
}

PastePlan planPaste(const QList<QStringList> &lines, const PasteSelection &selection,
                    int currentRow, int currentColumn, int rowCount, int columnCount, bool limited)
{
    PastePlan plan;
    const bool selected = selection.top >= 0 && selection.left >= 0;
    // Without a selection there is nothing to limit to, so the limit is dropped.
    limited = limited && selected;
    qint64 row = selection.top >= 0 ? selection.top : qMax(0, currentRow);
    const int startColumn = selection.left >= 0 ? selection.left : qMax(0, currentColumn);
    for (const QStringList &cells : lines) {
        if (limited && row > selection.bottom)
            break;
        // Row is 64-bit so that stepping past INT_MAX is caught here rather than wrapping.
        if (row > INT_MAX)
            break;
        PasteWrite write;
        write.row = int(row);
        write.firstColumn = startColumn;
        // With rowCount 5, rows 5 and later are inserts.
        write.insert = row >= rowCount;
        for (qsizetype i = 0; i < cells.size(); ++i) {
            const qint64 column = qint64(startColumn) + i;
            if ((limited && column > selection.right) || column >= columnCount)
                break;
            write.cells.append(cells.at(i));
        }
        if (!write.cells.isEmpty()) {
            plan.lastRow = write.row;
            plan.lastColumn = write.firstColumn + int(write.cells.size()) - 1;
            plan.writes.append(write);
        }
        ++row;
    }
    return plan;
}

} // namespace logvault
