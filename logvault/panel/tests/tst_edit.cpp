// The Database Edit tab against the private test server, through the MySQL
// driver and through ODBC: the table list, reading a table, editing a cell
// in place (only that cell is written), copy, paste with its question and
// inserts, tables without a key, odd names, binary columns, and
// connections released.

#include "logvault/panel/dialog.h"

#include "logvault/editing/dbconnection.h"
#include "logvault/editing/dbstatements.h"
#include "logvault/editing/dbtimeouts.h"
#include "logvault/editing/nativeread.h"
#include "logvault/editing/tablejob.h"
#include "logvault/editing/tablemodel.h"
#include "logvault/editing/tests/dbtestserver.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QItemSelectionModel>
#include <QTimer>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace logvault;
using namespace logvault::testing;

namespace {

struct Target
{
    QString driver;
    QString host;
    QString database;
};

} // namespace

Q_DECLARE_METATYPE(Target)

class TestEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void tableList_data();
    void tableList();
    void editInPlace_data();
    void editInPlace();
    void copyCells_data();
    void copyCells();
    void pasteQuestionAndInserts_data();
    void pasteQuestionAndInserts();
    void editWhileAPasteIsWritten_data();
    void editWhileAPasteIsWritten();
    void editsWaitingWhenTheTableIsLeft_data();
    void editsWaitingWhenTheTableIsLeft();
    void openEditorWhenLeaving_data();
    void openEditorWhenLeaving();
    void anotherTableWhileAJobRuns_data();
    void anotherTableWhileAJobRuns();
    void rowsWithoutKey_data();
    void rowsWithoutKey();
    void oddNamesAndBinary_data();
    void oddNamesAndBinary();
    void wideAndDroppedTables_data();
    void wideAndDroppedTables();
    void valuesBothWays_data();
    void valuesBothWays();
    void manyRowsBothWays_data();
    void manyRowsBothWays();
    void keyRangesBothWays_data();
    void keyRangesBothWays();
    void columnsMovedBeforeRead_data();
    void columnsMovedBeforeRead();
    void rangesOutsideTheirSnapshot_data();
    void rangesOutsideTheirSnapshot();
    void largeClipboard();
    void focusAndTabs();
    void bigTableKeepsTheGuiGoing();
    void frozenPaste_data();
    void frozenPaste();
    void frozenRead_data();
    void frozenRead();
    void leaveWhileConnecting();
    void failedAttemptAndReleasedConnections();

private:
    std::unique_ptr<dialog> page(const Target &t);
    // The tab shown, connected, and `table` read.
    bool open(dialog *p, const QString &table);
    static QString cellText(dialog *p, int row, int column)
    {
        return p->tableModel()->index(row, column).data().toString();
    }
    static int rowOf(dialog *p, const QString &key)
    {
        for (int r = 0; r < p->tableModel()->rowCount(); ++r) {
            if (cellText(p, r, 0) == key)
                return r;
        }
        return -1;
    }
    static void focusTable(dialog *p)
    {
        p->activateWindow();
        p->dataTable->setFocus();
    }
    // process_data shown in key order, the table focused.
    bool openSortedWithFocus(dialog *p)
    {
        if (!open(p, QStringLiteral("process_data")))
            return false;
        p->dataTable->sortByColumn(0, Qt::AscendingOrder);
        if (!QTest::qWaitFor([p] { return !p->runningTableJob(); }, 8000))
            return false;
        focusTable(p);
        return QTest::qWaitFor([p] { return p->dataTable->hasFocus(); }, 5000);
    }
    static void select(dialog *p, int top, int left, int bottom, int right)
    {
        p->dataTable->setCurrentIndex(p->tableModel()->index(top, left));
        p->dataTable->selectionModel()->select(
            QItemSelection(p->tableModel()->index(top, left), p->tableModel()->index(bottom, right)),
            QItemSelectionModel::ClearAndSelect);
    }
    static void addRows();
    // `table` read through the client library (where the build has it)
    // and through the SQL module: each way's cells, row by row. `inRanges`:
    // the first read goes in ranges of the table's key.
    void readBothWays(const Target &target, const QString &table, int rows, int columns, QStringList (&ways)[2],
                      bool inRanges = false);

    std::unique_ptr<SideConnection> m_side;
    std::unique_ptr<zelk::prompt::Recorder> m_prompts;
};

void TestEdit::addRows()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("mysql") << Target{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")};
    QTest::newRow("odbc") << Target{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")};
}

void TestEdit::readBothWays(const Target &target, const QString &table, int rows, int columns,
                            QStringList (&ways)[2], bool inRanges)
{
    for (int native = 1; native >= 0; --native) {
        setNativeReadsForTests(native);
        const int before = nativeReadsDone();
        const int rangedBefore = rangedReadsDone();
        auto p = page(target);
        QVERIFY(open(p.get(), table));
        const bool nativeRead = native && readsNatively(target.driver.chopped(1));
        QCOMPARE(nativeReadsDone() - before, nativeRead ? 1 : 0);
        QCOMPARE(rangedReadsDone() - rangedBefore, nativeRead && inRanges ? 1 : 0);
        QCOMPARE(p->tableModel()->rowCount(), rows);
        QCOMPARE(p->tableModel()->columnCount(), columns);
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c)
                ways[native] << cellText(p.get(), r, c);
        }
        p->tabWidget->setCurrentWidget(p->system);
    }
}

void TestEdit::init()
{
    LV_REQUIRE_SERVER();
    setTimeoutsForTests(2, 2, 300);
    m_side = std::make_unique<SideConnection>();
    QVERIFY(m_side->db().isOpen());
    m_side->dropTables();
    QVERIFY(m_side->exec(createLogTableMySql()));
    QVERIFY(m_side->exec(createProcTable()));
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO process_data (process_id, date_time, mSec, current_state, current_text) VALUES "
        "('p1', '0000-00-00 00:00:00', 1, NULL, NULL), ('p2', '2017-10-03 00:00:00', 2, 5, 'two'), "
        "('p3', '2017-10-04 12:30:00', 3, NULL, 'three')")));
    m_prompts = std::make_unique<zelk::prompt::Recorder>();
    QApplication::clipboard()->clear();
}

void TestEdit::cleanup()
{
    m_prompts.reset();
    if (m_side) {
        m_side->dropTables();
        m_side->exec(QStringLiteral("DROP TABLE IF EXISTS nokey"));
        m_side->exec(QStringLiteral("DROP TABLE IF EXISTS `we``ird; name`"));
        m_side->exec(QStringLiteral("DROP TABLE IF EXISTS wide"));
        m_side->exec(QStringLiteral("DROP TABLE IF EXISTS gone"));
        m_side->exec(QStringLiteral("DROP TABLE IF EXISTS kinds"));
        m_side->exec(QStringLiteral("DROP TABLE IF EXISTS many"));
        m_side->exec(QStringLiteral("DROP TABLE IF EXISTS ranged"));
    }
    setNativeReadsForTests(true);
    setKeyRangesForTests(0);
    setBetweenRangesForTests({});
    TableJob::setAfterColumnsForTests({});
    m_side.reset();
}

std::unique_ptr<dialog> TestEdit::page(const Target &t)
{
    auto p = std::make_unique<dialog>();
    p->driver->setCurrentText(t.driver);
    p->hostName->setText(t.host);
    p->database->setText(t.database);
    p->username->setText(env("ZELK_DB_USER"));
    p->password->setText(env("ZELK_DB_PASSWORD"));
    p->show();
    return p;
}

bool TestEdit::open(dialog *p, const QString &table)
{
    p->tabWidget->setCurrentWidget(p->dbEdit);
    if (!QTest::qWaitFor([p] { return p->tableCombo->count() > 0; }, 8000))
        return false;
    const int i = p->tableCombo->findText(table);
    if (i < 0)
        return false;
    p->tableCombo->setCurrentIndex(i);
    emit p->tableCombo->textActivated(table);
    return QTest::qWaitFor([p] { return !p->runningTableJob() && p->tableModel()->table(); }, 8000);
}

void TestEdit::tableList_data() { addRows(); }

void TestEdit::tableList()
{
    QFETCH(Target, target);
    auto p = page(target);
    p->tabWidget->setCurrentWidget(p->dbEdit);
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("Connecting"));
    QTRY_COMPARE(p->dbStatus2->text(), QStringLiteral("Connected"));
    QTRY_VERIFY(p->tableCombo->count() > 2);
    QCOMPARE(p->tableCombo->itemText(0), QString());
    QVERIFY(p->tableCombo->findText(QStringLiteral("historical_log")) > 0);
    QVERIFY(p->tableCombo->findText(QStringLiteral("process_data")) > 0);
    QVERIFY(open(p.get(), QStringLiteral("process_data")));
    QCOMPARE(p->tableModel()->rowCount(), 3);
    QCOMPARE(p->tableModel()->columnCount(), 8);
    QCOMPARE(p->tableModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("process_id"));
    const int p1 = rowOf(p.get(), QStringLiteral("p1"));
    const int p3 = rowOf(p.get(), QStringLiteral("p3"));
    QCOMPARE(cellText(p.get(), p1, 1), QString());    // a zero date shows empty
    QCOMPARE(cellText(p.get(), p3, 1), QStringLiteral("2017-10-04 12:30:00"));
    QCOMPARE(cellText(p.get(), p1, 4), QString());    // NULL
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("Connected"));
    // The empty item empties the table.
    p->tableCombo->setCurrentIndex(0);
    emit p->tableCombo->textActivated(QString());
    QCOMPARE(p->tableModel()->rowCount(), 0);
    QCOMPARE(p->tableModel()->columnCount(), 0);
}

void TestEdit::editInPlace_data() { addRows(); }

// Only the edited cell is written (the zero date of the row stays); an
// edit the server refuses goes back, with the warning and its reason.
void TestEdit::editInPlace()
{
    QFETCH(Target, target);
    auto p = page(target);
    QVERIFY(open(p.get(), QStringLiteral("process_data")));
    const int p1 = rowOf(p.get(), QStringLiteral("p1"));
    QVERIFY(p->tableModel()->setData(p->tableModel()->index(p1, 4), QStringLiteral("hello")) == false);
    QTRY_COMPARE(m_side->scalar(QStringLiteral("SELECT current_text FROM process_data WHERE process_id = 'p1'")),
                 QStringLiteral("hello"));
    QTRY_COMPARE(cellText(p.get(), p1, 4), QStringLiteral("hello"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT date_time = '0000-00-00 00:00:00' FROM process_data "
                                           "WHERE process_id = 'p1'")),
             QStringLiteral("1"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT IFNULL(current_state, 'null') FROM process_data WHERE process_id = 'p1'")),
             QStringLiteral("null"));

    const int p2 = rowOf(p.get(), QStringLiteral("p2"));
    p->tableModel()->setData(p->tableModel()->index(p2, 0), QStringLiteral("p3"));
    QTRY_COMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 1);
    const auto box = m_prompts->entries().at(0);
    QCOMPARE(box.caption, QStringLiteral("Database editor"));
    QVERIFY2(box.text.startsWith(QLatin1String("Unable to update all records.\nCheck for duplicates, write permission\nand data type.")),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(QLatin1String("Duplicate entry")), qPrintable(box.text));
    QCOMPARE(cellText(p.get(), p2, 0), QStringLiteral("p2"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM process_data")), QStringLiteral("3"));
}

void TestEdit::copyCells_data() { addRows(); }

void TestEdit::copyCells()
{
    QFETCH(Target, target);
    auto p = page(target);
    QVERIFY(open(p.get(), QStringLiteral("process_data")));
    p->dataTable->sortByColumn(0, Qt::AscendingOrder);
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(cellText(p.get(), 0, 0), QStringLiteral("p1"));
    focusTable(p.get());
    QTRY_VERIFY(p->dataTable->hasFocus());
    select(p.get(), 0, 2, 1, 4);
    p->copyData();
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1\t\t\n2\t5\ttwo"));
}

void TestEdit::pasteQuestionAndInserts_data() { addRows(); }

// Four lines into three rows and two columns ask; "&Cancel" changes
// nothing; "&Yes" stops at the selection; "&No" writes everything, lines
// below the last row inserting rows; a duplicate key among them gives one
// warning at the end and the other lines are written.
void TestEdit::pasteQuestionAndInserts()
{
    QFETCH(Target, target);
    auto p = page(target);
    QVERIFY(openSortedWithFocus(p.get()));
    const QString text = QStringLiteral("a1\t11\nb1\t12\nc1\t13\nd1\t14\n");
    QApplication::clipboard()->setText(text);

    select(p.get(), 0, 4, 2, 5);   // current_text, device_name of p1 to p3
    m_prompts->answerChoice(2);
    p->pasteData();
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Choice), 1);
    QCOMPARE(m_prompts->entries().at(0).caption, QStringLiteral("Database Edtitor"));
    QCOMPARE(m_prompts->entries().at(0).text,
             QStringLiteral("Selected Area does not match.\nDo you want to limit to selected cells\n"));
    QVERIFY(!p->runningTableJob());
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM process_data WHERE device_name <> ''")), QStringLiteral("0"));

    m_prompts->answerChoice(0);
    p->pasteData();
    QTRY_VERIFY(!p->runningTableJob() && p->tableModel()->rowCount() == 3);
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(current_text, '=', device_name ORDER BY process_id) FROM process_data")),
             QStringLiteral("a1=11,b1=12,c1=13"));
    QCOMPARE(p->dataTable->currentIndex().row(), 2);
    QCOMPARE(p->dataTable->currentIndex().column(), 5);

    // "&No": all five lines from process_id on, the last two inserting;
    // "p1" among the inserts already exists.
    QApplication::clipboard()->setText(QStringLiteral("p1\nq2\nx3\np1\nn5"));
    select(p.get(), 0, 0, 1, 1);
    m_prompts->answerChoice(1);
    p->pasteData();
    QTRY_COMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 1);
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(process_id ORDER BY process_id) FROM process_data")),
             QStringLiteral("n5,p1,q2,x3"));
    QTRY_COMPARE(p->tableModel()->rowCount(), 4);
}

void TestEdit::editWhileAPasteIsWritten_data() { addRows(); }

// A cell edited while a paste is being written waits for it; the table is
// read again after the paste, with a row inserted above the edited one:
// the edit goes to the row the user edited, not to the row now in its
// place.
void TestEdit::editWhileAPasteIsWritten()
{
    QFETCH(Target, target);
    auto p = page(target);
    QVERIFY(openSortedWithFocus(p.get()));
    const int p2 = rowOf(p.get(), QStringLiteral("p2"));
    QCOMPARE(p2, 1);
    // From p3's process_id on: p3 unchanged, "a0" inserted (sorted first).
    QApplication::clipboard()->setText(QStringLiteral("p3\na0"));
    select(p.get(), 2, 0, 2, 0);
    p->pasteData();
    QVERIFY(p->runningTableJob());
    p->tableModel()->setData(p->tableModel()->index(p2, 4), QStringLiteral("edited p2"));
    QTRY_COMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM process_data WHERE current_text = 'edited p2'")),
                 QStringLiteral("1"));
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(process_id, '=', IFNULL(current_text, '') "
                                           "ORDER BY process_id) FROM process_data")),
             QStringLiteral("a0=,p1=,p2=edited p2,p3=three"));
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 0);
    QTRY_COMPARE(cellText(p.get(), rowOf(p.get(), QStringLiteral("p2")), 4), QStringLiteral("edited p2"));
}

void TestEdit::editsWaitingWhenTheTableIsLeft_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("leave");
    QTest::addColumn<bool>("keyEdited");   // the running job writes p1's new key, not a paste
    const Target mysql{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")};
    const Target odbc{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")};
    for (const char *leave : {"another tab", "another table", "the page closed"}) {
        QTest::addRow("mysql, %s", leave) << mysql << QString::fromLatin1(leave) << false;
        QTest::addRow("odbc, %s", leave) << odbc << QString::fromLatin1(leave) << false;
    }
    QTest::newRow("mysql, another tab, a key being written") << mysql << QStringLiteral("another tab") << true;
    QTest::newRow("odbc, another table, a key being written") << odbc << QStringLiteral("another table") << true;
}

// Cells edited while a paste (or an edit) is being written wait for it; the
// user then leaves the table before they are written (another tab, another
// table, the page closed): they are written all the same, a key typed over
// followed by a later edit of the same row, and the connection is let go
// afterwards.
void TestEdit::editsWaitingWhenTheTableIsLeft()
{
    QFETCH(Target, target);
    QFETCH(QString, leave);
    QFETCH(bool, keyEdited);
    auto p = page(target);
    QVERIFY(openSortedWithFocus(p.get()));
    const int p1 = rowOf(p.get(), QStringLiteral("p1"));
    const int p2 = rowOf(p.get(), QStringLiteral("p2"));
    if (keyEdited) {
        QVERIFY(m_side->exec(QStringLiteral("INSERT INTO process_data (process_id) VALUES ('a0')")));
        p->tableModel()->setData(p->tableModel()->index(p1, 0), QStringLiteral("p0"));
    } else {
        QApplication::clipboard()->setText(QStringLiteral("p3\na0"));
        select(p.get(), 2, 0, 2, 0);
        p->pasteData();
    }
    QVERIFY(p->runningTableJob());
    p->tableModel()->setData(p->tableModel()->index(p2, 4), QStringLiteral("edited p2"));
    if (!keyEdited)
        p->tableModel()->setData(p->tableModel()->index(p1, 0), QStringLiteral("p0"));
    p->tableModel()->setData(p->tableModel()->index(p1, 4), QStringLiteral("edited p1"));
    if (leave == QLatin1String("another tab")) {
        p->tabWidget->setCurrentWidget(p->system);
    } else if (leave == QLatin1String("another table")) {
        p->tableCombo->setCurrentIndex(p->tableCombo->findText(QStringLiteral("historical_log")));
        emit p->tableCombo->textActivated(QStringLiteral("historical_log"));
    } else {
        p.reset();
    }
    QTRY_COMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(process_id, '=', IFNULL(current_text, '') "
                                               "ORDER BY process_id) FROM process_data")),
                 QStringLiteral("a0=,p0=edited p1,p2=edited p2,p3=three"));
    if (leave == QLatin1String("another table")) {
        QTRY_VERIFY(!p->runningTableJob() && p->tableModel()->table());
        QCOMPARE(p->tableModel()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("index_number"));
        QCOMPARE(p->dbStatus2->text(), QStringLiteral("Connected"));
    } else {
        QTRY_COMPARE(m_side->otherSessions(), 0);
    }
    QCOMPARE(m_prompts->log(), QStringList());
}

void TestEdit::openEditorWhenLeaving_data()
{
    QTest::addColumn<QString>("leave");
    QTest::newRow("another tab") << QStringLiteral("another tab");
    QTest::newRow("the page closed") << QStringLiteral("the page closed");
}

// Text typed into a cell whose editor is still open when the user leaves:
// it is written as if the cell had been left first.
void TestEdit::openEditorWhenLeaving()
{
    QFETCH(QString, leave);
    auto p = page(Target{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")});
    QVERIFY(openSortedWithFocus(p.get()));
    const QModelIndex cell = p->tableModel()->index(rowOf(p.get(), QStringLiteral("p2")), 4);
    p->dataTable->setCurrentIndex(cell);
    p->dataTable->edit(cell);
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->setText(QStringLiteral("typed"));
    if (leave == QLatin1String("another tab"))
        p->tabWidget->setCurrentWidget(p->system);
    else
        p.reset();
    QTRY_COMPARE(m_side->scalar(QStringLiteral("SELECT current_text FROM process_data WHERE process_id = 'p2'")),
                 QStringLiteral("typed"));
    QTRY_COMPARE(m_side->otherSessions(), 0);
}

void TestEdit::anotherTableWhileAJobRuns_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<bool>("reading");   // else a refused edit is being written
    const Target mysql{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")};
    const Target odbc{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")};
    QTest::newRow("mysql, reading") << mysql << true;
    QTest::newRow("odbc, reading") << odbc << true;
    QTest::newRow("mysql, writing") << mysql << false;
    QTest::newRow("odbc, writing") << odbc << false;
}

// Another table chosen while a job runs on the connection: that table is
// read once the job has ended (a read stops at its next row), never the
// one chosen before; an edit the server refused meanwhile still gives its
// warning.
void TestEdit::anotherTableWhileAJobRuns()
{
    QFETCH(Target, target);
    QFETCH(bool, reading);
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO historical_log (date_time, text, device_name) SELECT '2017-10-01 00:00:00' + INTERVAL seq SECOND, "
        "'State OK', CONCAT('DEV', seq MOD 100) FROM seq_1_to_100000")));
    auto p = page(target);
    if (reading) {
        p->tabWidget->setCurrentWidget(p->dbEdit);
        QTRY_VERIFY(p->tableCombo->findText(QStringLiteral("historical_log")) > 0);
        emit p->tableCombo->textActivated(QStringLiteral("historical_log"));
    } else {
        QVERIFY(open(p.get(), QStringLiteral("process_data")));
        p->tableModel()->setData(p->tableModel()->index(rowOf(p.get(), QStringLiteral("p2")), 0),
                                 QStringLiteral("p3"));
    }
    QVERIFY(p->runningTableJob());
    p->tableCombo->setCurrentIndex(p->tableCombo->findText(QString::fromLatin1(reading ? "process_data" : "historical_log")));
    emit p->tableCombo->textActivated(p->tableCombo->currentText());
    QTRY_VERIFY_WITH_TIMEOUT(!p->runningTableJob() && p->tableModel()->table(), 20000);
    QCOMPARE(p->tableModel()->headerData(0, Qt::Horizontal).toString(),
             QString::fromLatin1(reading ? "process_id" : "index_number"));
    QCOMPARE(p->tableModel()->rowCount(), reading ? 3 : 100000);
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("Connected"));
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Warning), reading ? 0 : 1);
    if (!reading) {
        QVERIFY2(m_prompts->entries().at(0).text.contains(QLatin1String("Duplicate entry")),
                 qPrintable(m_prompts->entries().at(0).text));
    }
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM process_data WHERE process_id = 'p2'")),
             QStringLiteral("1"));
}

void TestEdit::rowsWithoutKey_data() { addRows(); }

// Two identical rows without a key: an edit would change both, so it is
// rolled back and reported; both rows stay.
void TestEdit::rowsWithoutKey()
{
    QFETCH(Target, target);
    QVERIFY(m_side->exec(QStringLiteral("CREATE TABLE nokey (a INT, b VARCHAR(10)) ENGINE=InnoDB")));
    QVERIFY(m_side->exec(QStringLiteral("INSERT INTO nokey VALUES (1, 'x'), (1, 'x'), (2, NULL)")));
    auto p = page(target);
    QVERIFY(open(p.get(), QStringLiteral("nokey")));
    p->tableModel()->setData(p->tableModel()->index(0, 1), QStringLiteral("y"));
    QTRY_COMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 1);
    QVERIFY(m_prompts->entries().at(0).text.contains(QLatin1String("2 rows")));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(b ORDER BY a) FROM nokey WHERE a = 1")),
             QStringLiteral("x,x"));
    // A row found by its NULL.
    int row = -1;
    for (int r = 0; r < 3; ++r)
        row = cellText(p.get(), r, 0) == QLatin1String("2") ? r : row;
    p->tableModel()->setData(p->tableModel()->index(row, 1), QStringLiteral("z"));
    QTRY_COMPARE(m_side->scalar(QStringLiteral("SELECT b FROM nokey WHERE a = 2")), QStringLiteral("z"));
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 1);
}

void TestEdit::oddNamesAndBinary_data() { addRows(); }

// A name with a backtick, a blank and ";" goes only through quoting; a
// BLOB shows as hexadecimal and cannot be edited.
void TestEdit::oddNamesAndBinary()
{
    QFETCH(Target, target);
    QVERIFY(m_side->exec(QStringLiteral("CREATE TABLE `we``ird; name` (`k``ey` INT PRIMARY KEY, `v; x` VARCHAR(20), "
                                        "bin BLOB)")));
    QVERIFY(m_side->exec(QStringLiteral("INSERT INTO `we``ird; name` VALUES (1, 'one', x'00ff41')")));
    auto p = page(target);
    QVERIFY(open(p.get(), QStringLiteral("we`ird; name")));
    QCOMPARE(p->tableModel()->rowCount(), 1);
    QCOMPARE(cellText(p.get(), 0, 2), QStringLiteral("00ff41"));
    QVERIFY(!(p->tableModel()->flags(p->tableModel()->index(0, 2)) & Qt::ItemIsEditable));
    QVERIFY(p->tableModel()->flags(p->tableModel()->index(0, 1)) & Qt::ItemIsEditable);
    p->tableModel()->setData(p->tableModel()->index(0, 1), QStringLiteral("uno"));
    QTRY_COMPARE(m_side->scalar(QStringLiteral("SELECT `v; x` FROM `we``ird; name` WHERE `k``ey` = 1")),
                 QStringLiteral("uno"));
    QTRY_VERIFY(!p->runningTableJob());
    focusTable(p.get());
    QTRY_VERIFY(p->dataTable->hasFocus());
    select(p.get(), 0, 0, 0, 0);
    QApplication::clipboard()->setText(QStringLiteral("1\tone again\tffff\n2\ttwo\tffff"));
    p->pasteData();
    QTRY_VERIFY(!p->runningTableJob() && p->tableModel()->rowCount() == 2);
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(`v; x`, HEX(IFNULL(bin, '')) ORDER BY `k``ey`) "
                                           "FROM `we``ird; name`")),
             QStringLiteral("one again00FF41,two"));
    QCOMPARE(m_prompts->log(), QStringList());
}

void TestEdit::wideAndDroppedTables_data() { addRows(); }

// A row of 200 columns is read, edited (that cell alone) and copied whole;
// a table dropped by someone else after the list was read gives its reason
// and an empty table, and the page goes on with another table; an edit of
// a table dropped after it was read gives the warning.
void TestEdit::wideAndDroppedTables()
{
    QFETCH(Target, target);
    QStringList columns{QStringLiteral("id INT PRIMARY KEY")};
    QStringList values{QStringLiteral("1")};
    QStringList copied{QStringLiteral("1")};
    for (int c = 1; c < 200; ++c) {
        columns << QStringLiteral("c%1 VARCHAR(8)").arg(c);
        values << (c % 2 ? QStringLiteral("'v%1'").arg(c) : QStringLiteral("NULL"));
        copied << (c % 2 ? QStringLiteral("v%1").arg(c) : QString());
    }
    QVERIFY(m_side->exec(QStringLiteral("CREATE TABLE wide (%1)").arg(columns.join(QLatin1String(", ")))));
    QVERIFY(m_side->exec(QStringLiteral("INSERT INTO wide VALUES (%1), (2%2)")
                             .arg(values.join(QLatin1String(", ")), QStringLiteral(", NULL").repeated(199))));
    QVERIFY(m_side->exec(QStringLiteral("CREATE TABLE gone (a INT)")));
    auto p = page(target);
    QVERIFY(open(p.get(), QStringLiteral("wide")));
    QCOMPARE(p->tableModel()->columnCount(), 200);
    QCOMPARE(p->tableModel()->headerData(199, Qt::Horizontal).toString(), QStringLiteral("c199"));
    const int first = cellText(p.get(), 0, 0) == QLatin1String("1") ? 0 : 1;
    QCOMPARE(cellText(p.get(), first, 199), QStringLiteral("v199"));
    p->tableModel()->setData(p->tableModel()->index(first, 198), QStringLiteral("new"));
    QTRY_COMPARE(cellText(p.get(), first, 198), QStringLiteral("new"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT CONCAT_WS(',', c197, c198, IFNULL(c196, 'null')) FROM wide WHERE id = 1")),
             QStringLiteral("v197,new,null"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(c198) FROM wide")), QStringLiteral("1"));
    copied[198] = QStringLiteral("new");
    QTRY_VERIFY(!p->runningTableJob());
    focusTable(p.get());
    QTRY_VERIFY(p->dataTable->hasFocus());
    select(p.get(), first, 0, first, 199);
    p->copyData();
    QCOMPARE(QApplication::clipboard()->text(), copied.join(QLatin1Char('\t')));

    // Listed, then dropped before it is read.
    QVERIFY(p->tableCombo->findText(QStringLiteral("gone")) > 0);
    QVERIFY(m_side->exec(QStringLiteral("DROP TABLE gone")));
    emit p->tableCombo->textActivated(QStringLiteral("gone"));
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("Connected"));
    QVERIFY2(p->dbReason2->text().startsWith(QLatin1String("The table does not exist: ")), qPrintable(p->dbReason2->text()));
    QCOMPARE(p->tableModel()->rowCount(), 0);
    QCOMPARE(p->tableModel()->columnCount(), 0);
    QCOMPARE(m_prompts->log(), QStringList());

    // Read, then dropped before an edit.
    QVERIFY(open(p.get(), QStringLiteral("process_data")));
    QVERIFY(p->dbReason2->text().isEmpty());
    QVERIFY(m_side->exec(QStringLiteral("DROP TABLE process_data")));
    p->tableModel()->setData(p->tableModel()->index(0, 4), QStringLiteral("lost"));
    QTRY_COMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 1);
    QVERIFY2(m_prompts->entries().at(0).text.contains(QLatin1String("doesn't exist")), qPrintable(m_prompts->entries().at(0).text));
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(p->tableModel()->rowCount(), 3);
}

// A large clipboard through the page: 100,000 CR LF lines into a selection
// of two rows and two columns ask, and "&Yes" writes those four cells only;
// one line of 100,000 cells into a single cell fills that row up to the
// table's last column and nothing beyond.
void TestEdit::valuesBothWays_data()
{
    // Through ODBC a TEXT column makes the read go value by value, else
    // rows come in blocks.
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("textType");
    QTest::addColumn<int>("textLength");
    const Target mysql{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")};
    const Target odbc{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")};
    QTest::newRow("mysql, text") << mysql << "TEXT" << 10000;
    QTest::newRow("mysql, varchar") << mysql << "VARCHAR(300)" << 300;
    QTest::newRow("odbc, text") << odbc << "TEXT" << 10000;
    QTest::newRow("odbc, varchar") << odbc << "VARCHAR(300)" << 300;
}

// Values of every kind read through the client library (where the build
// has it) show exactly as read through the SQL module: extreme numbers,
// fractions, zero dates (also in a NOT NULL column), a negative time, a
// bit, text beyond the BMP, long text, bytes, NULLs.
void TestEdit::valuesBothWays()
{
    QFETCH(Target, target);
    QFETCH(QString, textType);
    QFETCH(int, textLength);
    QVERIFY(m_side->exec(QStringLiteral(
        "CREATE TABLE kinds (id INT UNSIGNED PRIMARY KEY, big BIGINT, num DECIMAL(40,2), y YEAR, "
        "dt DATETIME(3), d DATE, t TIME, b BIT(8), txt VARCHAR(20), tx %1, vb VARBINARY(8), "
        "nd DATETIME NOT NULL) CHARACTER SET utf8mb4").arg(textType)));
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO kinds VALUES (1, -9223372036854775808, -12.50, 2017, '2017-10-01 12:00:00.125', '0000-00-00', "
        "'-838:59:59', b'01000001', 'Gr\u00fc\u00dfe \U0001F600', REPEAT('x', %1), x'00ff', '2017-10-01 23:59:58'), "
        "(4294967295, 9223372036854775807, NULL, NULL, '0000-00-00 00:00:00', NULL, NULL, NULL, '', NULL, '', "
        "'0000-00-00 00:00:00')").arg(textLength)));
    const int columns = 12;
    QStringList ways[2];
    readBothWays(target, QStringLiteral("kinds"), 2, columns, ways);
    if (QTest::currentTestFailed())
        return;
    const QStringList &got = ways[1];
    const int row2 = got.at(0) == QLatin1String("1") ? columns : 0;
    const int row1 = columns - row2;
    QCOMPARE(got.mid(row1, 4), (QStringList{"1", "-9223372036854775808", "-12.50", "2017"}));
    QCOMPARE(got.at(row1 + 4), QStringLiteral("2017-10-01 12:00:00.125"));
    QCOMPARE(got.at(row1 + 5), QString());   // zero date
    QCOMPARE(got.at(row1 + 6), QStringLiteral("-838:59:59"));
    QCOMPARE(got.at(row1 + 8), QStringLiteral("Gr\u00fc\u00dfe \U0001F600"));
    QCOMPARE(got.at(row1 + 9), QString(textLength, QLatin1Char('x')));
    QCOMPARE(got.at(row1 + 10), QStringLiteral("00ff"));
    QCOMPARE(got.at(row1 + 11), QStringLiteral("2017-10-01 23:59:58"));
    QCOMPARE(got.mid(row2, 2), (QStringList{"4294967295", "9223372036854775807"}));
    for (int c = 2; c < columns; ++c)
        QCOMPARE(got.at(row2 + c), QString());
    QCOMPARE(ways[1], ways[0]);

    // Floating point values as the server writes them, all digits.
    QVERIFY(m_side->exec(QStringLiteral("DROP TABLE kinds")));
    QVERIFY(m_side->exec(QStringLiteral("CREATE TABLE kinds (id INT PRIMARY KEY, dbl DOUBLE, f FLOAT)")));
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO kinds VALUES (1, -1.2345678901234567e-300, -1.17549e-38), (2, 1e21, 0.1)")));
    for (int native = 1; native >= 0; --native) {
        setNativeReadsForTests(native);
        auto p = page(target);
        QVERIFY(open(p.get(), QStringLiteral("kinds")));
        const int first = rowOf(p.get(), QStringLiteral("1"));
        const int second = rowOf(p.get(), QStringLiteral("2"));
        QCOMPARE(cellText(p.get(), first, 1), QStringLiteral("-1.2345678901234568e-300"));
        QCOMPARE(cellText(p.get(), first, 2), QStringLiteral("-1.17549e-38"));
        QCOMPARE(cellText(p.get(), second, 1), QStringLiteral("1e21"));
        QCOMPARE(cellText(p.get(), second, 2), QStringLiteral("0.1"));
        p->tabWidget->setCurrentWidget(p->system);
    }
}

void TestEdit::manyRowsBothWays_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("ranges");
    const Target mysql{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")};
    const Target odbc{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")};
    QTest::newRow("mysql") << mysql << 0;
    QTest::newRow("odbc") << odbc << 0;
    QTest::newRow("odbc, key ranges") << odbc << 7;
}

// Thousands of rows, each of its own values (NULLs among them): through
// ODBC they come in many blocks of rows (a wide column makes the blocks
// small), filled in turn and stored by more than one thread, or in ranges
// of the key fetched by several threads at once; every row is in its place
// as read through the SQL module.
void TestEdit::manyRowsBothWays()
{
    QFETCH(Target, target);
    QFETCH(int, ranges);
    setKeyRangesForTests(ranges);
    const int rows = 3000;
    QVERIFY(m_side->exec(QStringLiteral(
        "CREATE TABLE many (id INT PRIMARY KEY, w VARCHAR(2000), at DATETIME NOT NULL, n INT) CHARACTER SET utf8mb4")));
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO many SELECT seq, IF(seq MOD 5 = 0, NULL, REPEAT(CHAR(65 + seq MOD 26), seq MOD 9)), "
        "'2017-10-01 00:00:00' + INTERVAL seq MINUTE, IF(seq MOD 3 = 0, NULL, -seq) FROM seq_1_to_%1").arg(rows)));
    QStringList ways[2];
    readBothWays(target, QStringLiteral("many"), rows, 4, ways, ranges > 0);
    if (QTest::currentTestFailed())
        return;
    // The rows in the server's order (its key's): row r is id r + 1.
    for (const int r : {0, 1, 2, 1499, rows - 1}) {
        const int id = r + 1;
        QCOMPARE(ways[1].mid(r * 4, 4),
                 (QStringList{QString::number(id),
                              id % 5 == 0 ? QString() : QString(id % 9, QLatin1Char(char('A' + id % 26))),
                              QDateTime(QDate(2017, 10, 1), QTime(0, 0)).addSecs(60 * id).toString(
                                  QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                              id % 3 == 0 ? QString() : QString::number(-id)}));
    }
    QCOMPARE(ways[1], ways[0]);
    if (ranges == 0)
        return;

    // The ranges' snapshot ends with the read: a row added after it is in
    // the next read on the same connection (sorted: one statement).
    setNativeReadsForTests(true);
    auto p = page(target);
    QVERIFY(open(p.get(), QStringLiteral("many")));
    QVERIFY(m_side->exec(QStringLiteral("INSERT INTO many VALUES (0, 'new', '2017-10-01 00:00:00', NULL)")));
    p->dataTable->sortByColumn(0, Qt::AscendingOrder);
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(p->tableModel()->rowCount(), rows + 1);
    QCOMPARE(cellText(p.get(), 0, 1), QStringLiteral("new"));
}

void TestEdit::keyRangesBothWays_data()
{
    QTest::addColumn<QString>("create");
    QTest::addColumn<QString>("values");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("inRanges");
    const QString plain = QStringLiteral("CREATE TABLE ranged (id %1 PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB");
    QTest::newRow("sparse, across zero") << plain.arg("BIGINT")
                                         << "SELECT CAST(seq AS SIGNED) * 7919 - 400000, CONCAT('v', seq) FROM seq_1_to_100" << 100
                                         << true;
    QTest::newRow("signed extremes") << plain.arg("BIGINT")
                                     << "VALUES (-9223372036854775808, 'lo'), (-1, 'm'), (0, 'z'), "
                                        "(9223372036854775806, 'h'), (9223372036854775807, 'hi')"
                                     << 5 << true;
    QTest::newRow("unsigned extremes") << plain.arg("BIGINT UNSIGNED")
                                       << "VALUES (0, 'lo'), (1, 'one'), (9223372036854775807, 'mid'), "
                                          "(9223372036854775808, 'mid+1'), (18446744073709551614, 'h'), "
                                          "(18446744073709551615, 'hi')"
                                       << 6 << true;
    QTest::newRow("tiny key") << plain.arg("TINYINT") << "VALUES (-128, 'a'), (0, NULL), (127, 'c')" << 3 << true;
    QTest::newRow("one row") << plain.arg("INT") << "VALUES (5, 'only')" << 1 << false;
    QTest::newRow("no rows") << plain.arg("INT") << QString() << 0 << false;
    QTest::newRow("key of text") << plain.arg("VARCHAR(10)") << "VALUES ('a', 'x'), ('b', 'y'), ('c', 'z')" << 3
                                 << false;
    QTest::newRow("key of two columns")
        << "CREATE TABLE ranged (id INT, v VARCHAR(20), PRIMARY KEY (id, v)) ENGINE=InnoDB"
        << "SELECT seq, 'x' FROM seq_1_to_50" << 50 << false;
    QTest::newRow("no transactions") << "CREATE TABLE ranged (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=MyISAM"
                                     << "SELECT seq, 'x' FROM seq_1_to_50" << 50 << false;
    QTest::newRow("a text column") << "CREATE TABLE ranged (id INT PRIMARY KEY, v TEXT) ENGINE=InnoDB"
                                   << "SELECT seq, REPEAT('t', seq) FROM seq_1_to_50" << 50 << false;
}

// Through ODBC a table keyed by one integer column of a transactional
// table is read in ranges of its key: any spread of key values (both ends
// of the type, across zero, sparse), the same rows in the same order as one
// statement gives; any other table is read with one statement.
void TestEdit::keyRangesBothWays()
{
    QFETCH(QString, create);
    QFETCH(QString, values);
    QFETCH(int, rows);
    QFETCH(bool, inRanges);
    setKeyRangesForTests(4);
    QVERIFY(m_side->exec(create));
    if (!values.isEmpty())
        QVERIFY(m_side->exec(QStringLiteral("INSERT INTO ranged ") + values));
    QStringList ways[2];
    readBothWays(Target{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")}, QStringLiteral("ranged"), rows, 2,
                 ways, inRanges);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(ways[1], ways[0]);
    // In key order.
    const QString order = m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM ranged"));
    QStringList keys;
    for (int r = 0; r < rows; ++r)
        keys << ways[1].at(r * 2);
    if (rows > 0 && !create.contains(QLatin1String("PRIMARY KEY (id, v)")))
        QCOMPARE(keys.join(QLatin1Char(',')), order);
}

void TestEdit::columnsMovedBeforeRead_data()
{
    addRows();
    QTest::newRow("odbc, key ranges") << Target{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")};
}

// A column moved by someone else after the page took the table's columns
// and before its rows are read: the read ends with its reason and no rows,
// never one column's values under another's name.
void TestEdit::columnsMovedBeforeRead()
{
    QFETCH(Target, target);
    if (QByteArray(QTest::currentDataTag()).contains("ranges"))
        setKeyRangesForTests(4);
    QVERIFY(m_side->exec(QStringLiteral("CREATE TABLE ranged (id INT PRIMARY KEY, v VARCHAR(20), n INT) ENGINE=InnoDB")));
    QVERIFY(m_side->exec(QStringLiteral("INSERT INTO ranged SELECT seq, CONCAT('v', seq), seq * 10 FROM seq_1_to_50")));
    TableJob::setAfterColumnsForTests([] {
        // As ALTER TABLE ranged MODIFY n BIGINT FIRST would (the test's
        // user may not alter tables).
        SideConnection other(QStringLiteral("lvalter"));
        other.exec(QStringLiteral("DROP TABLE ranged"));
        other.exec(QStringLiteral("CREATE TABLE ranged (n BIGINT, id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB"));
        other.exec(QStringLiteral("INSERT INTO ranged SELECT seq * 10, seq, CONCAT('v', seq) FROM seq_1_to_50"));
    });
    auto p = page(target);
    p->tabWidget->setCurrentWidget(p->dbEdit);
    QTRY_VERIFY(p->tableCombo->findText(QStringLiteral("ranged")) > 0);
    emit p->tableCombo->textActivated(QStringLiteral("ranged"));
    QTRY_VERIFY(!p->runningTableJob());
    TableJob::setAfterColumnsForTests({});
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COLUMN_NAME FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_SCHEMA = "
                                           "DATABASE() AND TABLE_NAME = 'ranged' AND ORDINAL_POSITION = 1")),
             QStringLiteral("n"));
    QVERIFY2(p->dbReason2->text().contains(QLatin1String("changed while it was read")), qPrintable(p->dbReason2->text()));
    QCOMPARE(p->tableModel()->rowCount(), 0);
}

void TestEdit::rangesOutsideTheirSnapshot_data()
{
    // The table as another client makes it again once the page chose to
    // read it in ranges (the test's user may not alter tables), and the
    // engine it then has.
    QTest::addColumn<QStringList>("remake");
    QTest::addColumn<QString>("engine");
    QTest::addColumn<QString>("dsnOptions");
    QTest::addColumn<QStringList>("betweenRanges");
    QTest::addColumn<int>("afterRange");
    QTest::addColumn<QString>("warning");
    // Row 1 moved to the last range once the first range was read: outside
    // one snapshot it would show twice.
    const QString move = QStringLiteral("UPDATE ranged SET id = 1000 WHERE id = 1");
    const QString fill = QStringLiteral("INSERT INTO ranged SELECT seq, CONCAT('v', seq) FROM seq_1_to_50");
    QTest::newRow("engine changed after it was checked")
        << QStringList{QStringLiteral("DROP TABLE ranged"),
                       QStringLiteral("CREATE TABLE ranged (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=MyISAM"), fill}
        << QStringLiteral("MyISAM") << QString() << QStringList{move} << 0 << QStringLiteral("is no longer on InnoDB");
    // No range reaches a row whose key is null.
    QTest::newRow("key no longer the primary key")
        << QStringList{QStringLiteral("DROP TABLE ranged"),
                       QStringLiteral("CREATE TABLE ranged (id INT NULL, v VARCHAR(20)) ENGINE=InnoDB"),
                       QStringLiteral("INSERT INTO ranged SELECT seq, CONCAT('v', seq) FROM seq_1_to_49"),
                       QStringLiteral("INSERT INTO ranged VALUES (NULL, 'nokey')")}
        << QStringLiteral("InnoDB") << QString() << QStringList() << 0
        << QStringLiteral("holds rows without a key value");
    QTest::newRow("transaction ended between ranges")
        << QStringList() << QStringLiteral("InnoDB") << QString() << QStringList{QStringLiteral("COMMIT"), move} << 0
        << QStringLiteral("left its snapshot");
    // The session killed: the driver reports the next statement's failure,
    // then connects again on its own; the first range's stored result is
    // let go of (its fetching would never end) and the later ranges run in
    // the new session.
    const QStringList reconnect{QStringLiteral("KILL CONNECTION_ID()"), QStringLiteral("SELECT 1"),
                                QStringLiteral("SELECT 1")};
    QTest::newRow("driver connected again between ranges")
        << QStringList() << QStringLiteral("InnoDB") << QStringLiteral("AUTO_RECONNECT=1")
        << (reconnect + QStringList{move}) << 0
        << QStringLiteral("gave more rows than its result holds");
    // After the last range, the new session in a transaction of its own
    // (as one whose server or DSN turns autocommit off): only the session's
    // id and the mark the read set in it tell.
    QTest::newRow("driver connected again, into a transaction")
        << QStringList() << QStringLiteral("InnoDB") << QStringLiteral("AUTO_RECONNECT=1")
        << (reconnect + QStringList{QStringLiteral("START TRANSACTION")})
        << 1000 << QStringLiteral("left its snapshot");
}

// A read in key ranges whose ranges would not share one snapshot (the
// table's engine changed by someone else after the page checked it, the
// transaction gone between two ranges, or the ranges after the first read
// in another session) or would not reach every row (the key made nullable
// meanwhile) drops what it read and reads the table with one statement:
// every row once, as the server holds them.
void TestEdit::rangesOutsideTheirSnapshot()
{
    QFETCH(QStringList, remake);
    QFETCH(QString, engine);
    QFETCH(QString, dsnOptions);
    QFETCH(QStringList, betweenRanges);
    QFETCH(int, afterRange);
    QFETCH(QString, warning);
    if (!readsNatively(QStringLiteral("QODBC")))
        QSKIP("this build reads through ODBC only with the SQL module");
    // The page takes only a data source's name: one with the options, in a
    // copy of the test server's data sources for this test.
    QString dsn = env("ZELK_DB_DSN");
    QTemporaryDir iniDir;
    const QByteArray ini = qgetenv("ODBCINI");
    const auto restoreIni = qScopeGuard([ini] { qputenv("ODBCINI", ini); });
    if (!dsnOptions.isEmpty()) {
        QFile from(QString::fromLocal8Bit(ini));
        QFile to(iniDir.filePath(QStringLiteral("odbc.ini")));
        QVERIFY(from.open(QIODevice::ReadOnly) && to.open(QIODevice::WriteOnly));
        const QByteArray all = from.readAll();
        const QByteArray head = '[' + dsn.toUtf8() + "]\n";
        const qsizetype at = all.indexOf(head);
        QVERIFY(at >= 0);
        const qsizetype end = all.indexOf("\n\n", at);
        QVERIFY(end > at);
        dsn += QStringLiteral("_options");
        to.write(all + '[' + dsn.toUtf8() + "]\n" + all.mid(at + head.size(), end - at - head.size() + 1)
                 + dsnOptions.toUtf8() + '\n');
        to.close();
        qputenv("ODBCINI", QFile::encodeName(to.fileName()));
    }
    setKeyRangesForTests(4);
    setBetweenRangesForTests(betweenRanges, afterRange);
    QVERIFY(m_side->exec(QStringLiteral("CREATE TABLE ranged (id INT PRIMARY KEY, v VARCHAR(20)) ENGINE=InnoDB")));
    QVERIFY(m_side->exec(QStringLiteral("INSERT INTO ranged SELECT seq, CONCAT('v', seq) FROM seq_1_to_50")));
    if (!remake.isEmpty()) {
        TableJob::setAfterColumnsForTests([remake] {
            SideConnection other(QStringLiteral("lvalter"));
            for (const QString &statement : remake)
                other.exec(statement);
        });
    }
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Table editor: .*") + QRegularExpression::escape(warning)));
    const int before = nativeReadsDone();
    const int rangedBefore = rangedReadsDone();
    auto p = page(Target{QStringLiteral("QODBC3"), QString(), dsn});
    QVERIFY(open(p.get(), QStringLiteral("ranged")));
    TableJob::setAfterColumnsForTests({});
    setBetweenRangesForTests({});
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT ENGINE FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_SCHEMA = "
                                           "DATABASE() AND TABLE_NAME = 'ranged'")),
             engine);
    QList<QPair<qint64, QString>> rows;
    for (int r = 0; r < p->tableModel()->rowCount(); ++r)
        rows.append({cellText(p.get(), r, 0).toLongLong(), cellText(p.get(), r, 1)});
    std::sort(rows.begin(), rows.end());
    QStringList shown;
    for (const auto &row : std::as_const(rows))
        shown << QString::number(row.first) + QLatin1Char(':') + row.second;
    QCOMPARE(shown.size(), 50);
    QCOMPARE(shown.join(QLatin1Char(',')),
             m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(IFNULL(id, 0), ':', v ORDER BY id) FROM ranged")));
    // Read again with one statement through the SQL module.
    QCOMPARE(nativeReadsDone() - before, 0);
    QCOMPARE(rangedReadsDone() - rangedBefore, 0);
}

void TestEdit::largeClipboard()
{
    auto p = page(Target{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")});
    QVERIFY(openSortedWithFocus(p.get()));
    QString text;
    text.reserve(100000 * 12);
    for (int i = 0; i < 100000; ++i)
        text += QStringLiteral("t%1\td%1\tx\r\n").arg(i);
    QApplication::clipboard()->setText(text);
    select(p.get(), 0, 4, 1, 5);   // current_text, device_name of p1 and p2
    m_prompts->answerChoice(0);
    p->pasteData();
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Choice), 1);
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(process_id, '=', IFNULL(current_text, 'null'), '=', "
                                           "device_name, '=', usergroup ORDER BY process_id) FROM process_data")),
             QStringLiteral("p1=t0=d0=,p2=t1=d1=,p3=three=="));
    QCOMPARE(p->tableModel()->rowCount(), 3);

    QString line;
    line.reserve(100000 * 7);
    for (int i = 0; i < 100000; ++i)
        line += QStringLiteral("%1\t").arg(i);
    QApplication::clipboard()->setText(line);
    select(p.get(), 2, 3, 2, 3);   // current_state of p3
    p->pasteData();
    QTRY_VERIFY(!p->runningTableJob());
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Choice), 1);
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT CONCAT_WS(',', process_id, current_state, current_text, device_name, "
                                           "current_level, usergroup) FROM process_data WHERE process_id = 'p3'")),
             QStringLiteral("p3,0,1,2,3,4"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM process_data")), QStringLiteral("3"));
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 0);
}

// Ctrl+V with the combo focused, or on the Processes tab, never reaches
// the table.
void TestEdit::focusAndTabs()
{
    auto p = page(Target{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.1"), env("ZELK_DB_NAME")});
    QVERIFY(open(p.get(), QStringLiteral("process_data")));
    QApplication::clipboard()->setText(QStringLiteral("zz\tzz"));
    p->activateWindow();
    p->tableCombo->setFocus();
    QTRY_VERIFY(p->tableCombo->hasFocus());
    select(p.get(), 0, 4, 0, 4);
    p->pasteData();
    QVERIFY(!p->runningTableJob());
    QTest::keyClick(p->tableCombo, Qt::Key_V, Qt::ControlModifier);
    QVERIFY(!p->runningTableJob());
    p->tabWidget->setCurrentWidget(p->procs);
    QVERIFY(!p->runningTableJob());
    QCOMPARE(p->tableModel()->rowCount(), 0);
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM process_data WHERE current_text = 'zz'")),
             QStringLiteral("0"));
}

// While a table of 100,000 rows is read the GUI thread handles events, and
// leaving the tab returns at once; the abandoned read releases its
// connection when it ends.
void TestEdit::bigTableKeepsTheGuiGoing()
{
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO historical_log (date_time, text, device_name) SELECT '2017-10-01 00:00:00' + INTERVAL seq SECOND, "
        "'State OK', CONCAT('DEV', seq MOD 100) FROM seq_1_to_100000")));
    auto p = page(Target{QStringLiteral("QODBC3"), QString(), env("ZELK_DB_DSN")});
    p->tabWidget->setCurrentWidget(p->dbEdit);
    QTRY_VERIFY(p->tableCombo->findText(QStringLiteral("historical_log")) > 0);
    emit p->tableCombo->textActivated(QStringLiteral("historical_log"));
    QVERIFY(p->runningTableJob());
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("Loading"));
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(p->runningTableJob());   // still reading
    const QString name = p->connectionWorker()->connectionName();
    QElapsedTimer clock;
    clock.start();
    p->tabWidget->setCurrentWidget(p->system);
    QVERIFY(clock.elapsed() < 1000);   // a page that waited would take seconds
    QVERIFY(!p->runningTableJob());
    QTRY_VERIFY_WITH_TIMEOUT(!QSqlDatabase::contains(name), 20000);
    // Read whole, through the other driver.
    p->driver->setCurrentText(QStringLiteral("QMYSQL3"));
    p->hostName->setText(QStringLiteral("127.0.0.1"));
    p->database->setText(env("ZELK_DB_NAME"));
    QVERIFY(open(p.get(), QStringLiteral("historical_log")));
    QCOMPARE(p->tableModel()->rowCount(), 100000);
    QCOMPARE(cellText(p.get(), 99999, 1), QStringLiteral("2017-10-02 03:46:40"));
}

void TestEdit::frozenPaste_data()
{
    QTest::addColumn<Target>("target");
    QTest::newRow("mysql") << Target{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.4"), env("ZELK_DB_NAME")};
    QTest::newRow("odbc") << Target{QStringLiteral("QODBC3"), QString(), QStringLiteral("lvfreeze")};
}

// A network that stops answering during a paste: the GUI goes on, and after
// the timeout one warning gives the reason; nothing was written.
void TestEdit::frozenPaste()
{
    QFETCH(Target, target);
    FreezeProxy proxy;
    QVERIFY(proxy.ok());
    auto p = page(target);
    QVERIFY(open(p.get(), QStringLiteral("process_data")));
    focusTable(p.get());
    QTRY_VERIFY(p->dataTable->hasFocus());
    select(p.get(), 0, 4, 0, 4);
    QApplication::clipboard()->setText(QStringLiteral("frozen"));
    proxy.freeze();
    p->pasteData();
    QVERIFY(p->runningTableJob());
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(p->runningTableJob());
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->count(zelk::prompt::Kind::Warning), 1, 10000);
    QVERIFY2(m_prompts->entries().at(0).text.endsWith(
                 QLatin1String("The server did not answer within 2 s; the statement may still complete on the server.")),
             qPrintable(m_prompts->entries().at(0).text));
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("No connection"));
    proxy.thaw();
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM process_data WHERE current_text = 'frozen'")),
             QStringLiteral("0"));
}

void TestEdit::frozenRead_data() { frozenPaste_data(); }

// A network that stops answering in the middle of a table's rows: after
// the timeout the reason, no rows, the connection given up; the GUI went on.
void TestEdit::frozenRead()
{
    QFETCH(Target, target);
    setKeyRangesForTests(4);   // through ODBC: stopping within a range
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO historical_log (date_time, text, device_name) SELECT '2017-10-01 00:00:00' + INTERVAL seq SECOND, "
        "'State OK', CONCAT('DEV', seq MOD 100) FROM seq_1_to_100000")));
    FreezeProxy proxy;
    QVERIFY(proxy.ok());
    auto p = page(target);
    p->tabWidget->setCurrentWidget(p->dbEdit);
    QTRY_VERIFY(p->tableCombo->findText(QStringLiteral("historical_log")) > 0);
    proxy.freezeAfter(256 * 1024);
    emit p->tableCombo->textActivated(QStringLiteral("historical_log"));
    QVERIFY(p->runningTableJob());
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QTRY_COMPARE_WITH_TIMEOUT(p->dbStatus2->text(), QStringLiteral("No connection"), 10000);
    QCOMPARE(p->dbReason2->text(),
             QStringLiteral("The server did not answer within 2 s; the statement may still complete on the server."));
    QCOMPARE(p->tableModel()->rowCount(), 0);
    QCOMPARE(m_prompts->log(), QStringList());
    proxy.thaw();
}

// Leaving the tab while the connection is still being made stops the
// retries at once; nothing reconnects behind the user's back.
void TestEdit::leaveWhileConnecting()
{
    SilentListener listener;
    QVERIFY(listener.ok());
    auto p = page(Target{QStringLiteral("QODBC3"), QString(), QStringLiteral("lvstall")});
    p->tabWidget->setCurrentWidget(p->dbEdit);
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("Connecting"));
    QVERIFY(p->editRetryTimer()->isActive());
    QElapsedTimer clock;
    clock.start();
    p->tabWidget->setCurrentWidget(p->system);
    QVERIFY(clock.elapsed() < 1000);   // a page that waited would take seconds
    QVERIFY(!p->editRetryTimer()->isActive());
    QVERIFY(!p->connectionWorker());
}

void TestEdit::failedAttemptAndReleasedConnections()
{
    auto p = page(Target{QStringLiteral("QMYSQL3"), QStringLiteral("127.0.0.2"), env("ZELK_DB_NAME")});
    p->tabWidget->setCurrentWidget(p->dbEdit);
    QTRY_COMPARE(p->dbStatus2->text(), QStringLiteral("No connection"));
    QVERIFY(p->dbReason2->text().startsWith(QLatin1String("Cannot reach the database server: ")));
    QVERIFY(!p->editRetryTimer()->isActive());   // no endless retries
    p->tabWidget->setCurrentWidget(p->system);
    p->hostName->setText(QStringLiteral("127.0.0.1"));
    for (int i = 0; i < 20; ++i) {
        QVERIFY(open(p.get(), QStringLiteral("process_data")));
        p->tabWidget->setCurrentWidget(p->system);
    }
    QTRY_VERIFY(m_side->otherSessions() <= 1);
}

QTEST_MAIN(TestEdit)
#include "tst_edit.moc"
