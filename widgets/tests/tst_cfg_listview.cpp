/*
 * Tests a tree-widget list with a clipboard workflow. It copies selected rows as tab-separated
 * lines and pastes such text as new rows (insertData) or over the selected rows (replaceData).
 * Each pasted row is checked through validateRow, and the last paste or delete can be undone.
 * ScriptedView scripts the newItem and validateRow hooks, and MessageLog captures debug lines. The
 * free helpers build, select and read rows written as "a|b|c".
 */
#include "widgets/cfg_listview.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QHeaderView>
#include <QTest>

#include <functional>
#include <memory>


namespace {

// Debug lines written while it lives.
class MessageLog
{
public:
    // The handler is installed on construction and kept until destruction, so a log covers every
    // message written while it is in scope.
    MessageLog()
    {
        s_current = this;
        m_previous = qInstallMessageHandler(&MessageLog::handle);
    }
    ~MessageLog()
    {
        // Puts back the handler that was active before, so later messages reach it again.
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    int count(const QString &line) const { return int(m_lines.count(line)); }
    const QStringList &lines() const { return m_lines; }

private:
    // This is a plain static function, as qInstallMessageHandler needs. It keeps only the text, so
    // count matches a whole message exactly. Messages are dropped when no log is current.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &msg)
    {
        if (s_current)
            s_current->m_lines << msg;
    }
    static MessageLog *s_current;
    QtMessageHandler m_previous = nullptr;
    QStringList m_lines;
};
MessageLog *MessageLog::s_current = nullptr;

// The line the base validateRow writes; the tests expect it once per paste, not once per row.
const QString kDefaultValidate =
    QStringLiteral("int cfg_ListView::validateRow(QListViewItem *lvi) can be overriden to check data");
const QString kCreating = QStringLiteral("Creating new entry");

// A list view whose hooks the test scripts.
class ScriptedView : public cfg_ListView
{
public:
    explicit ScriptedView(QWidget *parent = nullptr) : cfg_ListView(parent) {}

    // Indexed by call number across the whole paste, so results[1] answers the second row
    // validated, whatever its text.
    QList<int> results;            // answers of validateRow, in call order; then 0
    QStringList validated;         // column 0 of each row validateRow saw
    // When unset, newItem falls back to the base one. A test's hook may return null, or an item of
    // another view, to see how the list handles it.
    std::function<QTreeWidgetItem *(QTreeWidget *, QTreeWidgetItem *)> makeItem;
    // Runs before the answer is taken, so a hook can inspect or change the view while the paste is
    // in progress.
    std::function<void(QTreeWidgetItem *)> onValidate;

protected:
    QTreeWidgetItem *newItem(QTreeWidget *view, QTreeWidgetItem *after) override
    {
        return makeItem ? makeItem(view, after) : cfg_ListView::newItem(view, after);
    }
    int validateRow(QTreeWidgetItem *item) override
    {
        const int call = int(validated.size());
        validated << item->text(0);
        if (onValidate)
            onValidate(item);
        return call < results.size() ? results.at(call) : 0;
    }
};

// Sets the column count through the header labels; a pasted line with more cells than this loses
// the extra ones.
void setColumns(QTreeWidget &view, int n)
{
    QStringList labels;
    for (int i = 0; i < n; ++i)
        labels << QStringLiteral("c%1").arg(i);
    view.setHeaderLabels(labels);
}

// Rows given as "a|b|c".
void fill(QTreeWidget &view, const QStringList &rows)
{
    // split keeps empty parts, so "p2|OR|" gives three cells, the last one empty.
    for (const QString &row : rows)
        view.addTopLevelItem(new QTreeWidgetItem(row.split(QLatin1Char('|'))));
}

// Reads every column of each top-level row, so a row with fewer texts than columns shows empty
// cells, as in "n1||".
QStringList rowsOf(const QTreeWidget &view)
{
    QStringList rows;
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < view.columnCount(); ++c)
            cells << view.topLevelItem(i)->text(c);
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Clears first, so the rows given are the whole selection; their order does not matter.
void select(QTreeWidget &view, const QList<int> &rows)
{
    view.clearSelection();
    for (int r : rows)
        view.topLevelItem(r)->setSelected(true);
}

void setClipboard(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Four rows of three columns. They are the view before a delete or replace, and the view that undo
// must give back.
const QStringList kFour = {QStringLiteral("r1|a1|b1"), QStringLiteral("r2|a2|b2"),
                           QStringLiteral("r3|a3|b3"), QStringLiteral("r4|a4|b4")};

} // namespace

class tst_cfg_ListView : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void designName();
    void copyTwoOfThreeRowsRoundTrip();
    void copyWithNothingSelectedGivesEmptyText();
    void pasteNormalisation_data();
    void pasteNormalisation();
    void pasteWithoutRowsDoesNothing_data();
    void pasteWithoutRowsDoesNothing();
    void replaceTwoByThreeThenUndo();
    void replaceThreeByOneThenUndo();
    void cellCounts_data();
    void cellCounts();
    void validateResults_data();
    void validateResults();
    void defaultValidateLogsOncePerPaste();
    void undoAfterDelete();
    void deleteAfterPasteEndsItsUndo();
    void replaceWithoutSelectionDoesNothing();
    void ownerClearsView_data();
    void ownerClearsView();
    void ownerRemovesPastedRows();
    void hookClearsViewDuringPaste();
    void newItemHook();
    void newItemOfAnotherViewIsRefused();
    void sortedView();
    void pasteIntoSortedView_data();
    void pasteIntoSortedView();
    void clipboardSignal();
    void destroyedWithUndoState();
};

// The clipboard is shared between tests, so it is cleared to keep one test's text from becoming
// another's paste.
void tst_cfg_ListView::init()
{
    QGuiApplication::clipboard()->clear();
}

// The design's class name at global scope, also the translation context.
void tst_cfg_ListView::designName()
{
    cfg_ListView view;
    QCOMPARE(QLatin1String(view.metaObject()->className()), QLatin1String("cfg_ListView"));
}

void tst_cfg_ListView::copyTwoOfThreeRowsRoundTrip()
{
    cfg_ListView source;
    setColumns(source, 3);
    source.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(source, {"p1|INPUT|Pumps", "p2|OR|", "p3|AND|Fans"});
    select(source, {2, 1});   // selection order does not matter, view order does
    source.copyToClipboard();
    // Copy joins cells with tabs and rows with CR LF. An empty last cell stays as a trailing tab,
    // and the text ends without a line end.
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("p2\tOR\t\r\np3\tAND\tFans"));
    QVERIFY(!source.canUndo());

    ScriptedView target;
    setColumns(target, 3);
    QSignalSpy pasted(&target, &cfg_ListView::dataPasted);
    // With nothing selected in the empty target, insertData appends both rows, validates them in
    // order and reports once.
    target.insertData();
    QCOMPARE(rowsOf(target), QStringList({"p2|OR|", "p3|AND|Fans"}));
    QCOMPARE(pasted.count(), 1);
    QCOMPARE(target.validated, QStringList({"p2", "p3"}));
}

void tst_cfg_ListView::copyWithNothingSelectedGivesEmptyText()
{
    setClipboard(QStringLiteral("before"));
    cfg_ListView view;
    setColumns(view, 2);
    fill(view, {"a|b"});
    view.copyToClipboard();
    // The clipboard's text is replaced by an empty one rather than left as "before", so a later
    // paste finds no rows.
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    QVERIFY(mime && mime->hasText());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString());
}

void tst_cfg_ListView::pasteNormalisation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    const QStringList two = {"a|b|c", "d|e|f"};
    QTest::newRow("lf") << "a\tb\tc\nd\te\tf" << two;
    QTest::newRow("cr lf") << "a\tb\tc\r\nd\te\tf\r\n" << two;
    // Blank lines, whether LF or CR LF, are dropped wherever they stand.
    QTest::newRow("blank lines") << "\n\r\na\tb\tc\r\n\r\n\nd\te\tf\n\n" << two;
    QTest::newRow("adjacent tabs") << "a\t\tc" << QStringList{"a||c"};
    QTest::newRow("leading tab") << "\tb" << QStringList{"|b|"};
    QTest::newRow("tab only") << "\t" << QStringList{"||"};
    // A CR inside a line is removed, not taken as a line end, so a and b join into the one cell
    // ab.
    QTest::newRow("stray cr removed") << "a\rb\tc" << QStringList{"ab|c|"};
    // Cells of spaces are kept as they are, not trimmed.
    QTest::newRow("blank cells kept") << " \t \t " << QStringList{" | | "};
}

void tst_cfg_ListView::pasteNormalisation()
{
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    ScriptedView view;
    setColumns(view, 3);
    setClipboard(text);
    view.insertData();
    QCOMPARE(rowsOf(view), rows);
}

void tst_cfg_ListView::pasteWithoutRowsDoesNothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("asText");
    QTest::newRow("empty text") << QString() << true;
    QTest::newRow("only line ends") << "\r\n\n\r\r\n" << true;
    QTest::newRow("no text at all") << QString() << false;
}

void tst_cfg_ListView::pasteWithoutRowsDoesNothing()
{
    QFETCH(QString, text);
    QFETCH(bool, asText);
    ScriptedView view;
    setColumns(view, 3);
    fill(view, kFour);
    select(view, {0});
    view.deleteItems();   // an undo state the empty pastes must keep
    QCOMPARE(rowsOf(view).size(), 3);

    if (asText) {
        setClipboard(text);
    } else {
        auto *mime = new QMimeData;
        mime->setData(QStringLiteral("application/x-zelk-test"), QByteArray("x"));
        QGuiApplication::clipboard()->setMimeData(mime);
    }
    QSignalSpy pasted(&view, &cfg_ListView::dataPasted);
    select(view, {0, 1});
    // Both paste kinds are tried with rows selected, so replace has rows it could take over.
    view.insertData();
    view.replaceData();
    QCOMPARE(pasted.count(), 0);
    QCOMPARE(view.validated.size(), 0);
    QCOMPARE(rowsOf(view), QStringList({"r2|a2|b2", "r3|a3|b3", "r4|a4|b4"}));
    // The delete is still the step to undo, so r1 comes back in first place.
    view.undoPaste();
    QCOMPARE(rowsOf(view), kFour);
}

void tst_cfg_ListView::replaceTwoByThreeThenUndo()
{
    MessageLog log;
    cfg_ListView view;
    setColumns(view, 3);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(view, kFour);
    select(view, {1, 2});
    // Three lines over two selected rows: the first two take the places of r2 and r3, and the
    // third becomes a new row.
    setClipboard(QStringLiteral("X1\tx\ty\nX2\tx\ty\nX3\tx\ty"));
    QSignalSpy pasted(&view, &cfg_ListView::dataPasted);
    view.replaceData();
    // The extra row X3 is appended after r4, at the end of the list, not after the rows it
    // replaced.
    QCOMPARE(rowsOf(view), QStringList({"r1|a1|b1", "X1|x|y", "X2|x|y", "r4|a4|b4", "X3|x|y"}));
    QCOMPARE(pasted.count(), 1);
    QCOMPARE(log.count(kCreating), 1);
    QCOMPARE(log.count(kDefaultValidate), 1);

    // Undo removes X1 to X3, restores r2 and r3 in place, and emits no dataPasted.
    view.undoPaste();
    QCOMPARE(rowsOf(view), kFour);
    QCOMPARE(pasted.count(), 1);
    view.undoPaste();   // nothing left to undo
    QCOMPARE(rowsOf(view), kFour);
    QVERIFY(!view.canUndo());
}

void tst_cfg_ListView::replaceThreeByOneThenUndo()
{
    ScriptedView view;
    setColumns(view, 3);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(view, kFour);
    select(view, {0, 1, 2});
    // One line, whose trailing CR LF adds no row, pasted over three selected rows.
    setClipboard(QStringLiteral("X\r\n"));
    view.replaceData();
    // The short row keeps the replaced row's other cells.
    QCOMPARE(rowsOf(view), QStringList({"X|a1|b1", "r4|a4|b4"}));
    // Only the one pasted row is validated; r2 and r3 are removed without a check.
    QCOMPARE(view.validated, QStringList{"X"});
    view.undoPaste();
    QCOMPARE(rowsOf(view), kFour);
}

void tst_cfg_ListView::cellCounts_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");
    // With fewer cells than columns, a replaced row keeps its old texts in the missing columns.
    QTest::newRow("replacing row, fewer cells") << true << "n1" << QStringList{"n1|o2|o3"};
    // A trailing tab is an empty cell that does overwrite: o2 becomes empty while o3 stays.
    QTest::newRow("replacing row, empty cell counts")
        << true << "n1\t" << QStringList{"n1||o3"};
    QTest::newRow("new row, fewer cells") << false << "n1" << QStringList{"o1|o2|o3", "n1||"};
    // Cells beyond the three columns are dropped, whether the row replaces one or is new.
    QTest::newRow("replacing row, more cells")
        << true << "n1\tn2\tn3\tn4" << QStringList{"n1|n2|n3"};
    QTest::newRow("new row, more cells")
        << false << "n1\tn2\tn3\tn4\tn5" << QStringList{"o1|o2|o3", "n1|n2|n3"};
}

void tst_cfg_ListView::cellCounts()
{
    QFETCH(bool, replace);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    ScriptedView view;
    setColumns(view, 3);
    fill(view, {"o1|o2|o3"});
    select(view, {0});
    setClipboard(text);
    if (replace)
        view.replaceData();
    else
        view.insertData();
    QCOMPARE(rowsOf(view), rows);
    // Undo gives back o1|o2|o3 in every case, including the ones where replace overwrote its
    // cells.
    view.undoPaste();
    QCOMPARE(rowsOf(view), QStringList{"o1|o2|o3"});
}

void tst_cfg_ListView::validateResults_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<QList<int>>("results");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("validated");
    QTest::addColumn<bool>("pasted");
    QTest::addColumn<QString>("debugLine");

    // Insert paste of A, B, C into [k1]; replace paste of A, B, C over k1, k2
    // of [k1, k2, k3].
    const QString invalid7 = QStringLiteral("int cfg_ListView::validateRow(iRow) returned an invalid value 7");
    const QStringList abc = {"A", "B", "C"};
    QTest::newRow("insert, 0 keeps every row")
        << false << QList<int>{0, 0, 0} << QStringList{"k1", "A", "B", "C"} << abc << true << QString();
    QTest::newRow("insert, 1 refuses the row")
        << false << QList<int>{0, 1, 0} << QStringList{"k1", "A", "C"} << abc << true << QString();
    // 2 keeps A and stops checking: B and C are added without validateRow, whatever results would
    // answer.
    QTest::newRow("insert, 2 stops checking")
        << false << QList<int>{2, 1, 1} << QStringList{"k1", "A", "B", "C"} << QStringList{"A"}
        << true << QString();
    // 3 on B undoes the whole paste at once. A is removed too, C is never validated, and
    // dataPasted is not emitted.
    QTest::newRow("insert, 3 undoes the paste")
        << false << QList<int>{0, 3} << QStringList{"k1"} << QStringList{"A", "B"} << false
        << QString();
    // 7 is no code, so the row is kept as with 0 and the value is logged; 1 on B still refuses
    // that row.
    QTest::newRow("insert, other counts as 0")
        << false << QList<int>{7, 1, 0} << QStringList{"k1", "A", "C"} << abc << true << invalid7;
    QTest::newRow("replace, 0 keeps every row")
        << true << QList<int>{0, 0, 0} << QStringList{"A", "B", "k3", "C"} << abc << true << QString();
    // In a replace, 1 on a replacing row puts the old row k1 back instead of leaving a gap.
    QTest::newRow("replace, 1 brings the replaced row back")
        << true << QList<int>{1, 0, 0} << QStringList{"k1", "B", "k3", "C"} << abc << true << QString();
    // 1 on C, which replaces nothing, removes that row, and k3 stays.
    QTest::newRow("replace, 1 on a new row")
        << true << QList<int>{0, 0, 1} << QStringList{"A", "B", "k3"} << abc << true << QString();
    QTest::newRow("replace, 2 stops checking")
        << true << QList<int>{2, 1, 1} << QStringList{"A", "B", "k3", "C"} << QStringList{"A"}
        << true << QString();
    // 3 on B also undoes A's replacement, so k1, k2 and k3 are all back.
    QTest::newRow("replace, 3 on a replacing row")
        << true << QList<int>{0, 3} << QStringList{"k1", "k2", "k3"} << QStringList{"A", "B"}
        << false << QString();
    // 3 on the appended C also restores k1 and k2, even though A and B had been accepted.
    QTest::newRow("replace, 3 on a new row")
        << true << QList<int>{0, 0, 3} << QStringList{"k1", "k2", "k3"} << abc << false << QString();
    QTest::newRow("replace, other counts as 0")
        << true << QList<int>{0, 7, 0} << QStringList{"A", "B", "k3", "C"} << abc << true << invalid7;
}

void tst_cfg_ListView::validateResults()
{
    QFETCH(bool, replace);
    QFETCH(QList<int>, results);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, validated);
    QFETCH(bool, pasted);
    QFETCH(QString, debugLine);

    MessageLog log;
    ScriptedView view;
    setColumns(view, 1);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Insert runs on one row with nothing selected, so A, B and C are appended. Replace runs over
    // k1 and k2, leaving k3 unselected.
    const QStringList before = replace ? QStringList{"k1", "k2", "k3"} : QStringList{"k1"};
    fill(view, before);
    select(view, replace ? QList<int>{0, 1} : QList<int>{});
    view.results = results;
    setClipboard(QStringLiteral("A\nB\nC"));
    QSignalSpy spy(&view, &cfg_ListView::dataPasted);
    if (replace)
        view.replaceData();
    else
        view.insertData();
    QCOMPARE(rowsOf(view), rows);
    QCOMPARE(view.validated, validated);
    QCOMPARE(spy.count(), pasted ? 1 : 0);
    if (!debugLine.isEmpty())
        QCOMPARE(log.count(debugLine), 1);
    // Whatever the checks did, undo gives back the view of before.
    view.undoPaste();
    QCOMPARE(rowsOf(view), before);
}

void tst_cfg_ListView::defaultValidateLogsOncePerPaste()
{
    MessageLog log;
    cfg_ListView view;
    setColumns(view, 2);
    setClipboard(QStringLiteral("a\t1\nb\t2\nc\t3"));
    view.insertData();
    view.insertData();
    QCOMPARE(rowsOf(view), QStringList({"a|1", "b|2", "c|3", "a|1", "b|2", "c|3"}));
    QCOMPARE(log.count(kDefaultValidate), 2);
}

void tst_cfg_ListView::undoAfterDelete()
{
    cfg_ListView view;
    setColumns(view, 3);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(view, kFour);
    QSignalSpy pasted(&view, &cfg_ListView::dataPasted);
    // Rows 0, 2 and 3 are not contiguous, so undo must put each one back at its own old index.
    select(view, {0, 2, 3});
    view.deleteItems();
    QCOMPARE(rowsOf(view), QStringList{"r2|a2|b2"});
    view.undoPaste();
    QCOMPARE(rowsOf(view), kFour);   // back in their places
    // Undoing a delete emits no dataPasted.
    QCOMPARE(pasted.count(), 0);
    view.undoPaste();
    QCOMPARE(rowsOf(view), kFour);

    // A second delete replaces the undo state of the first.
    select(view, {0});
    view.deleteItems();
    select(view, {0});
    view.deleteItems();
    view.undoPaste();
    // Only r2, the row of the second delete, comes back; r1 stays gone.
    QCOMPARE(rowsOf(view), QStringList({"r2|a2|b2", "r3|a3|b3", "r4|a4|b4"}));
}

void tst_cfg_ListView::deleteAfterPasteEndsItsUndo()
{
    ScriptedView view;
    setColumns(view, 1);
    fill(view, {"k1"});
    setClipboard(QStringLiteral("A\nB"));
    view.insertData();
    QCOMPARE(rowsOf(view), QStringList({"k1", "A", "B"}));
    select(view, {1});
    view.deleteItems();
    QCOMPARE(rowsOf(view), QStringList({"k1", "B"}));
    view.undoPaste();   // the delete comes undone, the paste stays
    QCOMPARE(rowsOf(view), QStringList({"k1", "A", "B"}));
}

void tst_cfg_ListView::replaceWithoutSelectionDoesNothing()
{
    ScriptedView view;
    setColumns(view, 1);
    fill(view, {"k1", "k2"});
    setClipboard(QStringLiteral("A"));
    view.insertData();
    view.clearSelection();
    QSignalSpy pasted(&view, &cfg_ListView::dataPasted);
    view.replaceData();
    QCOMPARE(pasted.count(), 0);
    QCOMPARE(rowsOf(view), QStringList({"k1", "k2", "A"}));
    view.undoPaste();   // the insert paste is still the one to undo
    QCOMPARE(rowsOf(view), QStringList({"k1", "k2"}));
}

void tst_cfg_ListView::ownerClearsView_data()
{
    QTest::addColumn<QString>("before");
    QTest::newRow("after a replace paste") << "replace";
    QTest::newRow("after an insert paste") << "insert";
    QTest::newRow("after a delete") << "delete";
}

void tst_cfg_ListView::ownerClearsView()
{
    QFETCH(QString, before);
    auto view = std::make_unique<ScriptedView>();
    setColumns(*view, 3);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(*view, kFour);
    select(*view, {1, 2});
    setClipboard(QStringLiteral("X1\nX2\nX3"));
    if (before == QLatin1String("replace"))
        view->replaceData();
    else if (before == QLatin1String("insert"))
        view->insertData();
    else
        view->deleteItems();
    QVERIFY(view->canUndo());

    // The owner reloads the view through the plain tree widget interface.
    QTreeWidget *plain = view.get();
    // clear() is called through the QTreeWidget pointer, and the view must still drop its undo
    // state, so no held row is put back into the new contents.
    plain->clear();
    QVERIFY(!view->canUndo());
    fill(*view, {"n1|x|y", "n2|x|y"});
    view->undoPaste();
    QCOMPARE(rowsOf(*view), QStringList({"n1|x|y", "n2|x|y"}));
}

void tst_cfg_ListView::ownerRemovesPastedRows()
{
    ScriptedView view;
    setColumns(view, 1);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(view, {"k1", "k2", "k3"});
    select(view, {1});
    setClipboard(QStringLiteral("A\nB\nC"));
    // A takes k2's place, and B and C go at the end, after k3.
    view.replaceData();
    QCOMPARE(rowsOf(view), QStringList({"k1", "A", "k3", "B", "C"}));

    delete view.topLevelItem(3);   // the owner deletes B
    std::unique_ptr<QTreeWidgetItem> kept(view.takeTopLevelItem(1));   // and keeps A
    QCOMPARE(rowsOf(view), QStringList({"k1", "k3", "C"}));
    view.undoPaste();   // C goes, k2 returns; A and B are not the undo's
    QCOMPARE(rowsOf(view), QStringList({"k1", "k2", "k3"}));
    // A, taken out by the owner, is left untouched by the undo and is still readable.
    QCOMPARE(kept->text(0), QStringLiteral("A"));
}

void tst_cfg_ListView::hookClearsViewDuringPaste()
{
    ScriptedView view;
    setColumns(view, 1);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(view, {"k1", "k2", "k3"});
    select(view, {0, 1, 2});
    // Clearing the view while B is being validated ends the paste, so C and D are never checked.
    view.onValidate = [&view](QTreeWidgetItem *item) {
        if (item->text(0) == QLatin1String("B"))
            view.clear();
    };
    QSignalSpy pasted(&view, &cfg_ListView::dataPasted);
    setClipboard(QStringLiteral("A\nB\nC\nD"));
    view.replaceData();
    QCOMPARE(view.topLevelItemCount(), 0);
    // A paste cut short by the clear reports nothing.
    QCOMPARE(pasted.count(), 0);
    QCOMPARE(view.validated, QStringList({"A", "B"}));
    // The undo state went with the clear, so undo leaves the view empty.
    view.undoPaste();
    QCOMPARE(view.topLevelItemCount(), 0);
}

void tst_cfg_ListView::newItemHook()
{
    MessageLog log;
    // A type of the test's own, to show that the list keeps the very item newItem returned.
    enum { OwnType = QTreeWidgetItem::UserType + 7 };
    ScriptedView view;
    setColumns(view, 2);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(view, {"k1|1", "k2|2", "k3|3"});
    int calls = 0;
    QList<QTreeWidgetItem *> afters;
    // Records the after argument of each call: the replaced row for a replacing line, and null for
    // a new row at the end.
    view.makeItem = [&](QTreeWidget *, QTreeWidgetItem *after) -> QTreeWidgetItem * {
        afters << after;
        if (++calls == 2)
            return nullptr;   // this row is skipped
        return new QTreeWidgetItem(OwnType);   // made without a view, like a subclass may
    };
    QTreeWidgetItem *k2 = view.topLevelItem(1);
    QTreeWidgetItem *k3 = view.topLevelItem(2);
    select(view, {1, 2});
    setClipboard(QStringLiteral("A\nB\nC"));
    view.replaceData();
    // A null item is logged once and its line is skipped.
    QCOMPARE(log.count(QStringLiteral(
                 "cfg_ListView::updateEntry - newItem(this,lvi) did not return a listview item")),
             1);
    QCOMPARE(afters, QList<QTreeWidgetItem *>({k2, k3, nullptr}));
    // A takes k2's place; B is skipped, so k3, its pair, stays; C is a new
    // row at the end.
    QCOMPARE(rowsOf(view), QStringList({"k1|1", "A|2", "k3|3", "C|"}));
    // The rows in the list are the items the hook made, carrying its type.
    QCOMPARE(view.topLevelItem(1)->type(), int(OwnType));
    QCOMPARE(view.topLevelItem(3)->type(), int(OwnType));
    view.undoPaste();
    QCOMPARE(rowsOf(view), QStringList({"k1|1", "k2|2", "k3|3"}));
}

void tst_cfg_ListView::newItemOfAnotherViewIsRefused()
{
    QTreeWidget other;
    fill(other, {"o1"});
    ScriptedView view;
    setColumns(view, 1);
    fill(view, {"k1"});
    // The hook hands back a row owned by another tree widget.
    view.makeItem = [&](QTreeWidget *, QTreeWidgetItem *) { return other.topLevelItem(0); };
    setClipboard(QStringLiteral("A"));
    view.insertData();
    // The foreign item is refused, so no row is added here and the other widget keeps o1.
    QCOMPARE(rowsOf(view), QStringList{"k1"});
    QCOMPARE(rowsOf(other), QStringList{"o1"});
    view.undoPaste();
    QCOMPARE(rowsOf(other), QStringList{"o1"});
}

void tst_cfg_ListView::sortedView()
{
    ScriptedView view;
    setColumns(view, 1);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    fill(view, {"b", "d", "f"});
    select(view, {1});
    setClipboard(QStringLiteral("a\ne\ng"));
    // d is replaced by a, and e and g are new rows. All three end where the sort puts them, not
    // where d stood or at the end.
    view.replaceData();
    QCOMPARE(rowsOf(view), QStringList({"a", "b", "e", "f", "g"}));
    view.undoPaste();
    QCOMPARE(rowsOf(view), QStringList({"b", "d", "f"}));
}

// Rows pasted into a sorted list end where a sort puts them, in either
// order, whether they come after the others in order or not; the list
// stays sorted by the same column and sorts again when its header asks.
void tst_cfg_ListView::pasteIntoSortedView_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QStringList>("expected");
    const int up = Qt::AscendingOrder, down = Qt::DescendingOrder;
    // Rows are written with | and turned into tabs before the paste; the second column is the
    // number the header sorts by later.
    QTest::newRow("after the others, in order") << up << "g|1\nh|2" << QStringList{"b|5", "d|4", "f|3", "g|1", "h|2"};
    QTest::newRow("after the others, not in order") << up << "h|1\ng|2" << QStringList{"b|5", "d|4", "f|3", "g|2", "h|1"};
    QTest::newRow("among the others") << up << "c|1\na|2" << QStringList{"a|2", "b|5", "c|1", "d|4", "f|3"};
    // A key equal to the last row's goes after it, so f|9 follows f|3.
    QTest::newRow("equal to the last, kept after it") << up << "f|9" << QStringList{"b|5", "d|4", "f|3", "f|9"};
    QTest::newRow("descending, after the others") << down << "a|1" << QStringList{"f|3", "d|4", "b|5", "a|1"};
    QTest::newRow("descending, among the others") << down << "e|1\ng|2" << QStringList{"g|2", "f|3", "e|1", "d|4", "b|5"};
}

void tst_cfg_ListView::pasteIntoSortedView()
{
    QFETCH(int, order);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, expected);
    ScriptedView view;
    setColumns(view, 2);
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::SortOrder(order));
    fill(view, {"d|4", "b|5", "f|3"});
    // The validation hook sees the new row in the list.
    QList<bool> inList;
    view.onValidate = [&](QTreeWidgetItem *row) { inList << (view.indexOfTopLevelItem(row) >= 0); };
    // replace changes clipboard itself. Only | is swapped, so its count of line ends still gives
    // the number of pasted rows below.
    setClipboard(clipboard.replace(QLatin1Char('|'), QLatin1Char('\t')));
    view.insertData();
    QCOMPARE(rowsOf(view), expected);
    // One entry per pasted row, each true: the hook ran for every row and found it already in the
    // list.
    QCOMPARE(inList, QList<bool>(clipboard.count(QLatin1Char('\n')) + 1, true));
    QVERIFY(view.isSortingEnabled());
    QCOMPARE(view.header()->sortIndicatorSection(), 0);
    QCOMPARE(int(view.header()->sortIndicatorOrder()), order);
    // The header still sorts the list.
    view.header()->setSortIndicator(1, Qt::AscendingOrder);
    QStringList byNumber = expected;
    // The expected order is a stable sort on the text after the first |. The numbers are single
    // digits, so string order is numeric order.
    std::stable_sort(byNumber.begin(), byNumber.end(),
                     [](const QString &a, const QString &b) { return a.section('|', 1) < b.section('|', 1); });
    QCOMPARE(rowsOf(view), byNumber);
    view.undoPaste();
    QCOMPARE(view.topLevelItemCount(), 3);
}

void tst_cfg_ListView::clipboardSignal()
{
    cfg_ListView view;
    // The view reports whether the clipboard holds text each time the clipboard changes.
    QSignalSpy valid(&view, &cfg_ListView::clipboardDataValid);
    setClipboard(QStringLiteral("x"));
    // QTRY waits, since the notice of a clipboard change may arrive only through the event loop.
    QTRY_VERIFY(!valid.isEmpty());
    QCOMPARE(valid.last().at(0).toBool(), true);

    auto *mime = new QMimeData;
    mime->setData(QStringLiteral("application/x-zelk-test"), QByteArray("x"));
    // Data of another MIME type only, which is not text, so the report is false.
    QGuiApplication::clipboard()->setMimeData(mime);
    QTRY_COMPARE(valid.last().at(0).toBool(), false);

    setClipboard(QStringLiteral("y"));
    QTRY_COMPARE(valid.last().at(0).toBool(), true);
    QGuiApplication::clipboard()->clear();
    QTRY_COMPARE(valid.last().at(0).toBool(), false);
}

void tst_cfg_ListView::destroyedWithUndoState()
{
    // The leak checker watches the rows the view holds for undo.
    auto *view = new ScriptedView;
    setColumns(*view, 1);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    fill(*view, {"k1", "k2", "k3"});
    select(*view, {0, 1});
    setClipboard(QStringLiteral("A"));
    // One line over k1 and k2: A takes k1's place and k2 is removed, so the view still holds both
    // old rows for undo when it is deleted.
    view->replaceData();
    QCOMPARE(rowsOf(*view), QStringList({"A", "k3"}));
    delete view;
}

QTEST_MAIN(tst_cfg_ListView)
#include "tst_cfg_listview.moc"
