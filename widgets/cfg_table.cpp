/*
 * Implements the table's copying, pasting, emptying and one-step undo of cells as tab-separated
 * text. Copying and emptying act on the selected range that holds the current cell. A paste first
 * snapshots every cell's text into m_undo through fillUndoBuffer, then writes the clipboard lines
 * from the selection's top-left cell (or the current cell) onward, never adding rows or columns.
 * After writing each row it calls validateRow, whose answer can stop further checks or roll the
 * whole paste back through undoPaste. The clipboard's dataChanged signal drives
 * clipboardDataValid.
 */
#include "cfg_table.h"
#include "logging.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QDebug>

cfg_Table::cfg_Table(QWidget *parent, const char *name)
    : QTableWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &cfg_Table::clipBoardDataChanged);
}

cfg_Table::~cfg_Table() = default;

QTableWidgetSelectionRange zelk::rangeHolding(const QList<QTableWidgetSelectionRange> &ranges,
                                              int row, int column)
{
    // Example: with ranges rows 0–1 × columns 0–1 and rows 3–4 × column 0, cell (5,2) lies in
    // neither, so the second range is returned.
    if (ranges.isEmpty())
        return QTableWidgetSelectionRange();   // all bounds -1
    for (const QTableWidgetSelectionRange &r : ranges)
        if (row >= r.topRow() && row <= r.bottomRow() && column >= r.leftColumn()
            && column <= r.rightColumn())
            return r;
    return ranges.last();
}

QTableWidgetSelectionRange cfg_Table::currentSelectionRange() const
{
    return zelk::rangeHolding(selectedRanges(), currentRow(), currentColumn());
}

QString cfg_Table::cellText(int row, int column) const
{
    const QTableWidgetItem *it = item(row, column);
    return it ? it->text() : QString();
}

void cfg_Table::commitOpenEditor()
{
    const QModelIndex current = currentIndex();
    // Only an open editor on a valid current cell is committed; commitData writes its value into
    // the model without closing it.
    if (state() != QAbstractItemView::EditingState || !current.isValid())
        return;
    if (QWidget *editor = indexWidget(current))
        commitData(editor);
}

void cfg_Table::setCellText(int row, int column, const QString &text)
{
    // Cells outside the table are ignored, so writing a restored or pasted row never grows the
    // table.
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount())
        return;
    if (QTableWidgetItem *it = item(row, column))
        it->setText(text);
    else
        setItem(row, column, new QTableWidgetItem(text));
}

void cfg_Table::copyToClipboard()
{
    if (selectedRanges().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(zelk::rangeText(
        currentSelectionRange(), [this](int r, int c) { return cellText(r, c); }));
}

void cfg_Table::deleteItems()
{
    if (selectedRanges().isEmpty())
        return;
    const QTableWidgetSelectionRange sel = currentSelectionRange();
    // Items are kept with empty text, and cells without an item stay without one; other selected
    // ranges are left as they are.
    for (int r = sel.topRow(); r <= sel.bottomRow(); ++r)
        for (int c = sel.leftColumn(); c <= sel.rightColumn(); ++c)
            if (item(r, c))
                item(r, c)->setText(QString());
}

void cfg_Table::fillUndoBuffer()
{
    // The whole table is saved, not just the pasted area, because the area is known only while
    // pasting; a row of cells "a", "" and "b" is stored as "a\t\tb".
    QStringList rows;
    rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < columnCount(); ++c)
            cells << cellText(r, c);
        rows << cells.join(QLatin1Char('\t'));
    }
    m_undo = std::move(rows);
}

void cfg_Table::undoPaste()
{
    if (!m_undo)
        return;
    // The buffer is emptied before any cell is written, so canUndoPaste is false afterwards and a
    // second undo does nothing.
    const QStringList rows = std::move(*m_undo);
    m_undo.reset();
    for (int r = 0; r < rows.size() && r < rowCount(); ++r) {
        const QStringList cells = rows.at(r).split(QLatin1Char('\t'));
        for (int c = 0; c < cells.size() && c < columnCount(); ++c)
            setCellText(r, c, cells.at(c));
    }
}

void cfg_Table::pasteClipboard()
{
    QString text = QGuiApplication::clipboard()->text();
    if (text.isNull())
        return;
    // Text copied on Windows ends its lines with CR LF: drop the CR so it
    // does not end up in the last cell of each line.
    text.remove(QLatin1Char('\r'));
    // Skipping empty parts drops the trailing newline, so "a\tb\n" gives one line.
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return;
    // The text's column count comes from its first line only.
    const int textColumns = int(lines.first().split(QLatin1Char('\t')).size());

    const QTableWidgetSelectionRange sel = currentSelectionRange();
    bool limited = false;
    const bool hasSelection = sel.topRow() >= 0 && sel.leftColumn() >= 0;
    // A single selected cell never asks. Example: a 2 × 2 selection and three lines of two cells
    // do not match, so the user is asked.
    if (hasSelection && sel.rowCount() * sel.columnCount() > 1
        && (lines.size() != sel.rowCount() || textColumns != sel.columnCount())) {
        zelk::prompt::Request request;
        request.kind = zelk::prompt::Kind::Warning;
        request.parent = this;
        request.caption = QStringLiteral("Database Edtitor");
        request.text = QStringLiteral(
            "Selected Area does not match.\nDo you want to limit to selected cells\n");
        request.buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        request.defaultButton = QMessageBox::Yes;
        const QMessageBox::StandardButton answer = zelk::prompt::handler()->ask(request).button;
        if (answer == QMessageBox::Yes)
            limited = true;
        else if (answer != QMessageBox::No)
            return;   // Cancel, Escape or the box closed
    }

    // The snapshot comes after the question, so a cancelled paste keeps the previous undo buffer.
    fillUndoBuffer();

    // Start at the selection's top-left cell, else at the current cell; with
    // neither, at the first row and column.
    int startRow = sel.topRow() >= 0 ? sel.topRow() : currentRow();
    int startColumn = sel.leftColumn() >= 0 ? sel.leftColumn() : currentColumn();
    // Without a current cell, currentRow and currentColumn are -1, and the paste starts at 0.
    startRow = qMax(startRow, 0);
    startColumn = qMax(startColumn, 0);

    bool validating = true;
    for (int i = 0; i < lines.size(); ++i) {
        const int r = startRow + i;
        if (limited && r > sel.bottomRow())
            break;
        if (r >= rowCount())
            break;   // a paste never adds rows
        // NoUpdate moves the current cell to the row being pasted without changing the selection.
        setCurrentCell(r, startColumn, QItemSelectionModel::NoUpdate);
        const QStringList cells = lines.at(i).split(QLatin1Char('\t'));
        for (int k = 0; k < cells.size(); ++k) {
            const int c = startColumn + k;
            if ((limited && c > sel.rightColumn()) || c >= columnCount())
                break;
            setCellText(r, c, cells.at(k));
        }
        if (!validating)
            continue;
        // The row is checked only after all of its cells are written; answer 3 restores the whole
        // snapshot and skips dataPasted.
        const int result = validateRow(r);
        switch (result) {
        case 0:
        case 1:
            break;
        case 2:
            validating = false;
            break;
        case 3:
            undoPaste();
            return;
        default:
            qCDebug(zelk::lcWidgets).noquote()
                << QStringLiteral("int cfg_Table::validateRow(iRow) returned an invalid value %1")
                       .arg(result);
            break;
        }
    }
    emit dataPasted();
}

void cfg_Table::clipBoardDataChanged()
{
    // A null text means the clipboard holds no text; an empty text still counts as valid.
    emit clipboardDataValid(!QGuiApplication::clipboard()->text().isNull());
}

int cfg_Table::validateRow(int)
{
    qCDebug(zelk::lcWidgets) << "int cfg_Table::validateRow(int iRow) can be overriden to check data";
    // Answering 2 means that, by default, only the first pasted row is checked.
    return 2;
}

// The meta-object code goes with the class, so a deliverable that does not
// use the table does not carry it.
#include "moc_cfg_table.cpp"
