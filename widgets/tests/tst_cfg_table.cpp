// The exported table: copy, paste with its size question, delete, undo and
// the per-row check.

#include "widgets/cfg_table.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A table whose rows answer from a script; records the rows it was asked.
class CheckedTable : public cfg_Table
{
public:
    using cfg_Table::cfg_Table;
    // Rows missing from the map answer 0; validationResults puts a single entry at row 1, and its
    // data rows show that 1 accepts like 0, 2 stops further checks and 3 reverts the whole paste.
    QMap<int, int> answers;   // row -> result; others 0
    // Rows in the order validateRow was called; tests compare it to see which pasted rows were
    // checked, for example {2, 3} when three lines go into a four-row table from row 2.
    QList<int> asked;

protected:
    // Records the row, then returns the scripted result instead of the default check, so the
    // paste's reaction to each result can be observed.
    int validateRow(int row) override
    {
        asked << row;
        return answers.value(row, 0);
    }
};

// Sizes the table first, then writes each cell as its row letter followed by its column number, so
// row 1, column 2 reads "b2"; every expected string in these tests builds on this pattern.
void fill(cfg_Table &t, int rows, int columns)
{
    t.setRowCount(rows);
    t.setColumnCount(columns);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            t.setCellText(r, c, QStringLiteral("%1%2").arg(QChar('a' + r)).arg(c));
}

// Rows joined by "|", cells by ",".
QString dump(const cfg_Table &t)
{
    QStringList rows;
    for (int r = 0; r < t.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < t.columnCount(); ++c)
            cells << t.cellText(r, c);
        // An empty cell leaves nothing between its commas, as in "b1,,b3", so cleared and
        // pasted-empty cells stay visible in comparisons.
        rows << cells.join(QLatin1Char(','));
    }
    return rows.join(QLatin1Char('|'));
}

// Routes Qt log messages into a static list while an instance lives; the list is static so the
// plain function handler can reach it. The constructor empties it, so each test sees only its own
// output, and the destructor puts the earlier handler back.
struct Capture
{
    Capture() { lines().clear(); previous = qInstallMessageHandler(handler); }
    ~Capture() { qInstallMessageHandler(previous); }
    static QStringList &lines() { static QStringList l; return l; }
    static void handler(QtMsgType, const QMessageLogContext &, const QString &m) { lines() << m; }
    QtMessageHandler previous;
};

// Exact warning text expected from the size question; paste() compares it whole, including the
// trailing line break.
const char kQuestion[] = "Selected Area does not match.\nDo you want to limit to selected cells\n";

} // namespace

class TestCfgTable : public QObject
{
    Q_OBJECT

private slots:
    void designName();
    void copySelection();
    void paste_data();
    void paste();
    void pasteStopsAtLastRow();
    void emptyClipboardDoesNothing();
    void defaultValidationLine();
    void validationResults_data();
    void validationResults();
    void undoAndDelete();
    void clipboardSignal();
};

// The design's class name at global scope, also the translation context.
void TestCfgTable::designName()
{
    cfg_Table table;
    // The class name is read through the meta-object, so it must be declared with Q_OBJECT under
    // exactly this name, outside any namespace.
    QCOMPARE(QLatin1String(table.metaObject()->className()), QLatin1String("cfg_Table"));
}

void TestCfgTable::copySelection()
{
    cfg_Table t;
    fill(t, 4, 4);
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    t.copyToClipboard();   // nothing selected: the clipboard stays
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // The range is (top, left, bottom, right): rows 1 to 2 and columns 1 to 3, copied as
    // tab-separated cells with one line per row and no trailing line break.
    t.setRangeSelected(QTableWidgetSelectionRange(1, 1, 2, 3), true);
    t.copyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b1\tb2\tb3\nc1\tc2\tc3"));

    // A cleared cell still takes its place between two tabs, so columns stay aligned on paste.
    t.setCellText(1, 2, QString());
    t.copyToClipboard();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("b1\t\tb3\nc1\tc2\tc3"));
}

void TestCfgTable::paste_data()
{
    QTest::addColumn<QString>("clip");
    QTest::addColumn<QRect>("selection");   // x = left, y = top; null: none
    QTest::addColumn<QPoint>("current");    // (column, row), (-1,-1): none
    QTest::addColumn<int>("answer");        // QMessageBox button, 0: not asked
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("pasted");

    // What fill(t, 4, 4) produces; a cancelled paste must leave exactly this.
    const QString base = "a0,a1,a2,a3|b0,b1,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3";
    QTest::newRow("one cell selected: no question")
        << "1\t2\n3\t4" << QRect(1, 1, 1, 1) << QPoint(1, 1) << 0
        << "a0,a1,a2,a3|b0,1,2,b3|c0,3,4,c3|d0,d1,d2,d3" << true;
    QTest::newRow("nothing selected: from the current cell")
        << "1\t2\n3\t4" << QRect() << QPoint(2, 2) << 0
        << "a0,a1,a2,a3|b0,b1,b2,b3|c0,c1,1,2|d0,d1,3,4" << true;
    QTest::newRow("nothing selected, no current cell: from the first")
        << "1\t2" << QRect() << QPoint(-1, -1) << 0
        << "1,2,a2,a3|b0,b1,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
    QTest::newRow("selection of the text's size: no question")
        << "1\t2\n3\t4" << QRect(0, 0, 2, 2) << QPoint(0, 0) << 0
        << "1,2,a2,a3|3,4,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
    // The text is smaller than the selection, so Yes and No give the same result here: the 2x2
    // block is pasted once, not repeated to fill the 3x3 area.
    QTest::newRow("2x2 over 3x3, Yes cuts only")
        << "1\t2\n3\t4" << QRect(0, 0, 3, 3) << QPoint(0, 0) << int(QMessageBox::Yes)
        << "1,2,a2,a3|3,4,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
    QTest::newRow("2x2 over 3x3, No")
        << "1\t2\n3\t4" << QRect(0, 0, 3, 3) << QPoint(0, 0) << int(QMessageBox::No)
        << "1,2,a2,a3|3,4,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
    QTest::newRow("2x2 over 3x3, Cancel changes nothing")
        << "1\t2\n3\t4" << QRect(0, 0, 3, 3) << QPoint(0, 0) << int(QMessageBox::Cancel)
        << base << false;
    // Yes keeps the paste within the selected column, so only the first cell of each of the two
    // lines lands; No writes the whole block past the selection.
    QTest::newRow("2x2 over a 3x1 strip, Yes: first cell of each line")
        << "1\t2\n3\t4" << QRect(1, 0, 1, 3) << QPoint(1, 0) << int(QMessageBox::Yes)
        << "a0,1,a2,a3|b0,3,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
    QTest::newRow("2x2 over a 3x1 strip, No: the full block")
        << "1\t2\n3\t4" << QRect(1, 0, 1, 3) << QPoint(1, 0) << int(QMessageBox::No)
        << "a0,1,2,a3|b0,3,4,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
    // The selection covers rows 1 and 2, so Yes drops the third line instead of writing it into
    // row 3.
    QTest::newRow("3 lines over a 2x2 selection, Yes stops at its bottom")
        << "1\t2\n3\t4\n5\t6" << QRect(0, 1, 2, 2) << QPoint(0, 1) << int(QMessageBox::Yes)
        << "a0,a1,a2,a3|1,2,b2,b3|3,4,c2,c3|d0,d1,d2,d3" << true;
    // From column 2 only two columns remain, so cells 3, 4 and 5 are dropped rather than wrapped
    // to another row.
    QTest::newRow("more cells than columns: up to the last one")
        << "1\t2\t3\t4\t5" << QRect(2, 3, 1, 1) << QPoint(2, 3) << 0
        << "a0,a1,a2,a3|b0,b1,b2,b3|c0,c1,c2,c3|d0,d1,1,2" << true;
    QTest::newRow("CR LF text pastes without carriage returns")
        << "1\t2\r\n3\t4\r\n" << QRect(0, 0, 1, 1) << QPoint(0, 0) << 0
        << "1,2,a2,a3|3,4,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
    // Empty lines count for nothing, but the empty field between two tabs in "1\t\t3" clears
    // column 1.
    QTest::newRow("empty lines dropped, empty cells kept")
        << "\n1\t\t3\n\n\n4\n" << QRect(0, 0, 1, 1) << QPoint(0, 0) << 0
        << "1,,3,a3|4,b1,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3" << true;
}

void TestCfgTable::paste()
{
    QFETCH(QString, clip);
    QFETCH(QRect, selection);
    QFETCH(QPoint, current);
    QFETCH(int, answer);
    QFETCH(QString, expected);
    QFETCH(bool, pasted);

    CheckedTable t;
    fill(t, 4, 4);
    // The point is (column, row), hence y() as the row. NoUpdate moves the current cell without
    // selecting it, so only the range set below counts as the selection.
    if (current.x() >= 0)
        t.setCurrentCell(current.y(), current.x(), QItemSelectionModel::NoUpdate);
    t.clearSelection();
    // A QRect(0, 0, 3, 3) has bottom() and right() at 2, giving rows 0 to 2 and columns 0 to 2.
    if (!selection.isNull())
        t.setRangeSelected(QTableWidgetSelectionRange(selection.top(), selection.left(),
                                                      selection.bottom(), selection.right()),
                           true);
    QGuiApplication::clipboard()->setText(clip);
    // With no scripted button the recorder should see no question at all, which the entry count
    // below checks.
    zelk::prompt::Recorder recorder;
    if (answer)
        recorder.answerButton(QMessageBox::StandardButton(answer));
    QSignalSpy spy(&t, &cfg_Table::dataPasted);
    t.pasteClipboard();

    QCOMPARE(dump(t), expected);
    QCOMPARE(recorder.entries().size(), answer ? 1 : 0);
    if (answer) {
        const auto &asked = recorder.entries().first();
        QCOMPARE(asked.kind, zelk::prompt::Kind::Warning);
        QCOMPARE(asked.caption, QStringLiteral("Database Edtitor"));
        QCOMPARE(asked.text, QString::fromLatin1(kQuestion));
    }
    QCOMPARE(spy.count(), pasted ? 1 : 0);
    // A paste makes exactly one undo step, and undoing it must bring back the fill pattern
    // whatever the case wrote.
    QCOMPARE(t.canUndoPaste(), pasted);
    if (pasted) {
        t.undoPaste();
        QCOMPARE(dump(t), QStringLiteral("a0,a1,a2,a3|b0,b1,b2,b3|c0,c1,c2,c3|d0,d1,d2,d3"));
    }
}

void TestCfgTable::pasteStopsAtLastRow()
{
    CheckedTable t;
    fill(t, 4, 2);
    // Only cell (2, 0) is selected while the text has three lines; the table keeps its four rows,
    // drops the third line, checks rows 2 and 3 only and leaves the current row on the last row
    // written.
    t.setRangeSelected(QTableWidgetSelectionRange(2, 0, 2, 0), true);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\n2\n3"));
    QSignalSpy spy(&t, &cfg_Table::dataPasted);
    t.pasteClipboard();
    QCOMPARE(dump(t), QStringLiteral("a0,a1|b0,b1|1,c1|2,d1"));
    QCOMPARE(t.rowCount(), 4);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(t.asked, QList<int>({2, 3}));
    QCOMPARE(t.currentRow(), 3);
}

void TestCfgTable::emptyClipboardDoesNothing()
{
    // Text made only of line breaks counts as empty: no signal, no undo step, no change.
    for (const QString &clip : {QString(""), QString("\n\r\n\n")}) {
        CheckedTable t;
        fill(t, 2, 2);
        QGuiApplication::clipboard()->setText(clip);
        QSignalSpy spy(&t, &cfg_Table::dataPasted);
        t.pasteClipboard();
        QCOMPARE(spy.count(), 0);
        QVERIFY(!t.canUndoPaste());
        QCOMPARE(dump(t), QStringLiteral("a0,a1|b0,b1"));
    }
}

void TestCfgTable::defaultValidationLine()
{
    cfg_Table t;
    fill(t, 3, 1);
    t.setCurrentCell(0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny\nz"));
    // Captured before the paste so the default validateRow's debug line is caught; it appears once
    // for the three pasted rows.
    Capture capture;
    t.pasteClipboard();
    QCOMPARE(Capture::lines().count(
                 QStringLiteral("int cfg_Table::validateRow(int iRow) can be overriden to check data")),
             1);
    QCOMPARE(dump(t), QStringLiteral("x|y|z"));
}

void TestCfgTable::validationResults_data()
{
    QTest::addColumn<int>("second");   // the result for the second pasted row
    QTest::addColumn<QList<int>>("asked");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("debug");

    QTest::newRow("1 accepts like 0") << 1 << QList<int>{0, 1, 2} << "x|y|z" << true << "";
    // Row 2 is never checked but is still pasted.
    QTest::newRow("2 stops checking") << 2 << QList<int>{0, 1} << "x|y|z" << true << "";
    // Checking stops at row 1 and every pasted cell goes back.
    QTest::newRow("3 undoes the paste") << 3 << QList<int>{0, 1} << "a0|b0|c0" << false << "";
    // An unknown result is logged with its value, and checking and pasting go on.
    QTest::newRow("other values reported")
        << 7 << QList<int>{0, 1, 2} << "x|y|z" << true
        << "int cfg_Table::validateRow(iRow) returned an invalid value 7";
}

void TestCfgTable::validationResults()
{
    QFETCH(int, second);
    QFETCH(QList<int>, asked);
    QFETCH(QString, expected);
    QFETCH(bool, pasted);
    QFETCH(QString, debug);

    CheckedTable t;
    fill(t, 3, 1);
    t.setCurrentCell(0, 0);
    // Only the second pasted row gets the scripted result; rows 0 and 2 answer 0.
    t.answers.insert(1, second);
    QGuiApplication::clipboard()->setText(QStringLiteral("x\ny\nz"));
    QSignalSpy spy(&t, &cfg_Table::dataPasted);
    Capture capture;
    t.pasteClipboard();
    QCOMPARE(t.asked, asked);
    QCOMPARE(dump(t), expected);
    QCOMPARE(spy.count(), pasted ? 1 : 0);
    if (!debug.isEmpty())
        QVERIFY(Capture::lines().contains(debug));
    if (!pasted) {
        QVERIFY(!t.canUndoPaste());
        // After a reverted paste, a later undo must not overwrite this newer edit.
        t.setCellText(0, 0, QStringLiteral("later"));
        t.undoPaste();   // nothing left to undo
        QCOMPARE(dump(t), QStringLiteral("later|b0|c0"));
    }
}

void TestCfgTable::undoAndDelete()
{
    CheckedTable t;
    fill(t, 3, 2);
    t.setCurrentCell(0, 0);
    QGuiApplication::clipboard()->setText(QStringLiteral("1\t2"));
    t.pasteClipboard();
    QCOMPARE(dump(t), QStringLiteral("1,2|b0,b1|c0,c1"));

    // Edits made after the paste, and a delete, go back with it.
    t.setCellText(2, 1, QStringLiteral("edited"));
    t.clearSelection();
    t.setRangeSelected(QTableWidgetSelectionRange(1, 0, 1, 1), true);
    QSignalSpy spy(&t, &cfg_Table::dataPasted);
    // Delete empties the selected cells without emitting dataPasted and keeps the paste's undo
    // step.
    t.deleteItems();
    QCOMPARE(dump(t), QStringLiteral("1,2|,|c0,edited"));
    QCOMPARE(spy.count(), 0);
    QVERIFY(t.canUndoPaste());
    // The undo restores the table as it was before the paste, so the later edit and the delete go
    // too.
    t.undoPaste();
    QCOMPARE(dump(t), QStringLiteral("a0,a1|b0,b1|c0,c1"));
    t.setCellText(0, 0, QStringLiteral("kept"));
    // Only one step is kept: a second undo leaves the new edit alone.
    t.undoPaste();
    QCOMPARE(dump(t), QStringLiteral("kept,a1|b0,b1|c0,c1"));

    // Delete without a selection does nothing, and makes no undo step.
    t.clearSelection();
    t.deleteItems();
    QCOMPARE(dump(t), QStringLiteral("kept,a1|b0,b1|c0,c1"));
    QVERIFY(!t.canUndoPaste());

    // Rows removed since the paste: the undo writes only rows that still exist.
    QGuiApplication::clipboard()->setText(QStringLiteral("p\nq\nr"));
    t.setCurrentCell(0, 0);
    t.pasteClipboard();
    // Shrinks the table to row 0; the undo must skip the saved rows 1 and 2.
    t.setRowCount(1);
    t.undoPaste();
    QCOMPARE(dump(t), QStringLiteral("kept,a1"));
}

void TestCfgTable::clipboardSignal()
{
    cfg_Table t;
    // QTRY_VERIFY keeps processing events until the signal arrives; its argument tells whether the
    // clipboard now holds text.
    QSignalSpy spy(&t, &cfg_Table::clipboardDataValid);
    QGuiApplication::clipboard()->setText(QStringLiteral("some text"));
    QTRY_VERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toBool(), true);
    spy.clear();
    QGuiApplication::clipboard()->clear();
    QTRY_VERIFY(!spy.isEmpty());
    QCOMPARE(spy.last().at(0).toBool(), false);
}

// QTEST_MAIN builds the application object the clipboard calls need.
QTEST_MAIN(TestCfgTable)
#include "tst_cfg_table.moc"
