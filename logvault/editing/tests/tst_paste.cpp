// The table editor's paste planning, without a widget or a server: the
// clipboard's lines, when the question is asked, and the writes a paste
// makes with and without the limit.

#include "logvault/editing/pasteplan.h"

#include <QtTest>

using namespace logvault;

// Registers PasteSelection with Qt's meta-type system so it can be a column type in question_data
// and be fetched in question.
Q_DECLARE_METATYPE(PasteSelection)

class TestPaste : public QObject
{
    Q_OBJECT

private slots:
    void lines();
    void question_data();
    void question();
    void limitedAndNot();
    void withoutSelection();
    void hugeInput();
};

void TestPaste::lines()
{
    // Both "\r\n" and "\n" end a line, the empty line between them is dropped, and "\tc\t" keeps
    // its empty first and last cells, so three cells come out. The trailing newline adds no line.
    QCOMPARE(pasteLines(QStringLiteral("a\tb\r\n\r\n\tc\t\n")),
             (QList<QStringList>{{"a", "b"}, {"", "c", ""}}));
    // Input made only of line breaks gives no lines at all, the same as a null string.
    QVERIFY(pasteLines(QStringLiteral("\n\r\n")).isEmpty());
    QVERIFY(pasteLines(QString()).isEmpty());
}

void TestPaste::question_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PasteSelection>("selection");
    QTest::addColumn<bool>("asks");
    // The fields are first row, first column, last row, last column, so {0, 0, 2, 1} covers rows 0
    // to 2 and columns 0 to 1.
    const PasteSelection threeByTwo{0, 0, 2, 1};
    QTest::newRow("three lines into three rows") << "a\tb\nc\td\ne\tf" << threeByTwo << false;
    QTest::newRow("two lines") << "a\tb\nc\td" << threeByTwo << false;
    // Four lines into three selected rows is more than the selection holds, so the user is asked.
    // "two lines" and the exact fit are not asked about.
    QTest::newRow("four lines") << "a\nb\nc\nd" << threeByTwo << true;
    QTest::newRow("three cells into two columns") << "a\tb\tc" << threeByTwo << true;
    // A selection of one row or one column never asks, even when the text is larger than it.
    QTest::newRow("single row") << "a\nb\nc\nd\ne" << PasteSelection{1, 0, 1, 3} << false;
    QTest::newRow("single column") << "a\tb\tc\nd\ne\nf" << PasteSelection{0, 1, 2, 1} << false;
    QTest::newRow("no selection") << "a\nb\nc\nd" << PasteSelection{} << false;
}

void TestPaste::question()
{
    QFETCH(QString, text);
    QFETCH(PasteSelection, selection);
    QFETCH(bool, asks);
    QCOMPARE(pasteAsks(pasteLines(text), selection), asks);
}

// Four lines of three cells into rows 1 to 2 and columns 1 to 2 of a
// table of three rows and four columns.
void TestPaste::limitedAndNot()
{
    const QList<QStringList> lines = pasteLines(QStringLiteral("a\tb\tc\nd\te\tf\ng\th\ti\nj\tk\tl"));
    const PasteSelection sel{1, 1, 2, 2};
    // The arguments are lines, selection, current row and column, the table's row and column
    // counts, and the limit. With the limit, writes stay inside the 2 by 2 selection.
    const PastePlan yes = planPaste(lines, sel, 0, 0, 3, 4, true);
    QCOMPARE(yes.writes.size(), 2);
    QCOMPARE(yes.writes.at(0).row, 1);
    QCOMPARE(yes.writes.at(0).firstColumn, 1);
    QCOMPARE(yes.writes.at(0).cells, (QStringList{"a", "b"}));
    QCOMPARE(yes.writes.at(1).cells, (QStringList{"d", "e"}));
    // Row 2 exists in a three-row table, so it is overwritten, not inserted.
    QVERIFY(!yes.writes.at(1).insert);
    QCOMPARE(yes.lastRow, 2);
    QCOMPARE(yes.lastColumn, 2);

    // Without the limit, all four lines land on rows 1 to 4. Rows 3 and 4 lie past the table's
    // rows 0 to 2 and become inserts. Columns 1 to 3 fit in four columns, so lastColumn is 3.
    const PastePlan no = planPaste(lines, sel, 0, 0, 3, 4, false);
    QCOMPARE(no.writes.size(), 4);
    QCOMPARE(no.writes.at(0).cells, (QStringList{"a", "b", "c"}));
    QCOMPARE(no.writes.at(2).row, 3);
    QVERIFY(no.writes.at(2).insert);
    QVERIFY(no.writes.at(3).insert);
    QCOMPARE(no.writes.at(3).row, 4);
    QCOMPARE(no.lastRow, 4);
    QCOMPARE(no.lastColumn, 3);
}

void TestPaste::withoutSelection()
{
    // From the current cell; cells beyond the last column dropped.
    const PastePlan plan = planPaste(pasteLines(QStringLiteral("x\ty\tz")), PasteSelection{}, 1, 2, 2, 3, true);
    QCOMPARE(plan.writes.size(), 1);
    QCOMPARE(plan.writes.at(0).row, 1);
    QCOMPARE(plan.writes.at(0).firstColumn, 2);
    QCOMPARE(plan.writes.at(0).cells, QStringList{"x"});
    // A start beyond the last column writes nothing.
    QVERIFY(planPaste(pasteLines(QStringLiteral("x")), PasteSelection{0, 5, 0, 5}, 0, 0, 2, 3, false).writes.isEmpty());
}

void TestPaste::hugeInput()
{
    QString text;
    // Each line "v\tw\n" is four characters.
    text.reserve(200000 * 4);
    for (int i = 0; i < 200000; ++i)
        text += QStringLiteral("v\tw\n");
    // One column keeps only "v" of each line, and rows 10 onward are inserts, with no cap on their
    // number.
    const PastePlan plan = planPaste(pasteLines(text), PasteSelection{}, 0, 0, 10, 1, false);
    QCOMPARE(plan.writes.size(), 200000);
    QCOMPARE(plan.writes.last().row, 199999);
    QCOMPARE(plan.writes.last().cells, QStringList{"v"});
}

QTEST_GUILESS_MAIN(TestPaste)
#include "tst_paste.moc"
