// The Database Tools tab against the private test server, through the
// MySQL driver and through ODBC: connecting, counting, creating and
// clearing the two tables; every failure ending in a plain message; the
// GUI thread never waiting; connections released; no password anywhere.

#include "logvault/panel/dialog.h"

#include "logvault/editing/dbconnection.h"
#include "logvault/editing/dbstatements.h"
#include "logvault/editing/dbtimeouts.h"
#include "logvault/editing/statementjob.h"
#include "logvault/editing/tests/dbtestserver.h"

#include "sdk/prompt/prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <memory>

using namespace logvault;
using namespace logvault::testing;

namespace {

QStringList g_messages;
void collect(QtMsgType, const QMessageLogContext &, const QString &text) { g_messages << text; }

struct Target
{
    QString driver;
    QString host;
    QString database;
};

Target mysqlAt(const char *host) { return {QStringLiteral("QMYSQL3"), QString::fromLatin1(host), env("ZELK_DB_NAME")}; }
Target odbc(const char *dsn) { return {QStringLiteral("QODBC3"), QString(), QString::fromLatin1(dsn)}; }

} // namespace

Q_DECLARE_METATYPE(Target)

class TestTools : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void freshDatabase_data();
    void freshDatabase();
    void datedClears_data();
    void datedClears();
    void visitsTakeTheFieldsOfTheirMoment();
    void hiddenPageChangesNothing();
    void failures_data();
    void failures();
    void stallLeftAtOnce();
    void frozenStatement_data();
    void frozenStatement();
    void connectionsReleased();
    void passwordsNeverShown();

private:
    std::unique_ptr<dialog> page(const Target &t, const QString &user = QString(),
                                 const QString &password = QString());
    static void showTools(dialog *p) { p->tabWidget->setCurrentWidget(p->dbTools); }
    static void showSystem(dialog *p) { p->tabWidget->setCurrentWidget(p->system); }
    void createTables() const;

    std::unique_ptr<SideConnection> m_side;
    std::unique_ptr<zelk::prompt::Recorder> m_prompts;
};

void TestTools::initTestCase()
{
    QLoggingCategory::setFilterRules(QStringLiteral("zelk.logvault.debug=true"));
}

void TestTools::init()
{
    LV_REQUIRE_SERVER();
    setTimeoutsForTests(2, 2, 300);
    m_side = std::make_unique<SideConnection>();
    QVERIFY(m_side->db().isOpen());
    m_side->dropTables();
    m_prompts = std::make_unique<zelk::prompt::Recorder>();
}

void TestTools::cleanup()
{
    m_prompts.reset();
    if (m_side)
        m_side->dropTables();
    m_side.reset();
}

std::unique_ptr<dialog> TestTools::page(const Target &t, const QString &user,
                                        const QString &password)
{
    auto p = std::make_unique<dialog>();
    p->driver->setCurrentText(t.driver);
    p->hostName->setText(t.host);
    p->database->setText(t.database);
    p->username->setText(user.isEmpty() ? env("ZELK_DB_USER") : user);
    p->password->setText(password.isEmpty() ? env("ZELK_DB_PASSWORD") : password);
    p->show();
    return p;
}

void TestTools::createTables() const
{
    QVERIFY(m_side->exec(createLogTableMySql()));
    QVERIFY(m_side->exec(createProcTable()));
}

// One row per driver: the MySQL driver at host, ODBC through data source dsn.
void addDriverRows(const char *host, const char *dsn)
{
    QTest::addColumn<Target>("target");
    QTest::newRow("mysql") << mysqlAt(host);
    QTest::newRow("odbc") << odbc(dsn);
}

void TestTools::freshDatabase_data() { addDriverRows("127.0.0.1", "lvtest"); }

// A fresh database: both tables "Invalid" with "Create New"; creating them
// gives counts of 0 and the clears, and the tables have the design's
// columns, through either driver.
void TestTools::freshDatabase()
{
    QFETCH(Target, target);
    auto p = page(target);
    showTools(p.get());
    QCOMPARE(p->dbStatus->text(), QStringLiteral("Connecting"));
    QCOMPARE(p->logCount->text(), QStringLiteral("- - -"));
    QVERIFY(!p->createLogTable->isEnabled());
    QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("Connected"));
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("Invalid"));
    QCOMPARE(p->procCount->text(), QStringLiteral("Invalid"));
    QVERIFY(p->createLogTable->isEnabled());
    QVERIFY(p->createProcTable->isEnabled());
    for (QPushButton *b : {p->clearLogAll, p->clearLogBefore, p->clearProcAll, p->clearProcBefore})
        QVERIFY(!b->isEnabled());
    QCOMPARE(p->dbReason->text(), QString());

    p->createLogTable->click();
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("0"));
    QVERIFY(!p->createLogTable->isEnabled());
    QVERIFY(p->clearLogAll->isEnabled());
    QVERIFY(p->clearLogBefore->isEnabled());
    QCOMPARE(p->procCount->text(), QStringLiteral("Invalid"));
    QTRY_VERIFY(p->createProcTable->isEnabled());
    p->createProcTable->click();
    QTRY_COMPARE(p->procCount->text(), QStringLiteral("0"));
    QVERIFY(!p->createProcTable->isEnabled());
    QVERIFY(p->clearProcAll->isEnabled());
    QCOMPARE(m_prompts->log(), QStringList());

    const QString columns = QStringLiteral(
        "SELECT GROUP_CONCAT(CONCAT_WS(' ', COLUMN_NAME, COLUMN_TYPE, IS_NULLABLE, "
        "IFNULL(COLUMN_DEFAULT, 'none'), NULLIF(COLUMN_KEY, ''), NULLIF(EXTRA, '')) ORDER BY ORDINAL_POSITION SEPARATOR '|') "
        "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = '%1'");
    QCOMPARE(m_side->scalar(columns.arg(QStringLiteral("historical_log"))),
             QStringLiteral("index_number int(8) unsigned NO none PRI auto_increment|"
                            "date_time datetime NO '0000-00-00 00:00:00'|"
                            "mSec int(3) NO 0|device_name varchar(100) YES '0'|"
                            "text varchar(100) YES ''|level int(1) YES 0|state int(1) YES 0|"
                            "usergroup varchar(100) YES ''|process_id varchar(100) YES ''"));
    QCOMPARE(m_side->scalar(columns.arg(QStringLiteral("process_data"))),
             QStringLiteral("process_id varchar(100) NO '' PRI|"
                            "date_time datetime NO '0000-00-00 00:00:00'|mSec int(11) NO 0|"
                            "current_state int(11) YES 0|current_text varchar(100) YES ''|"
                            "device_name varchar(100) YES ''|current_level int(11) YES 0|"
                            "usergroup varchar(100) YES ''"));
}

void TestTools::datedClears_data() { freshDatabase_data(); }

// "Clear ... Before" 3 October 2017 deletes the rows before that day and
// keeps the day's own; "Clear All" empties the table; the counts follow.
void TestTools::datedClears()
{
    QFETCH(Target, target);
    createTables();
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO process_data (process_id, date_time) VALUES "
        "('p1','2017-10-02 10:00:00'),('p2','2017-10-03 00:00:00')")));
    QVERIFY(m_side->exec(QStringLiteral(
        "INSERT INTO historical_log (date_time, text) VALUES ('2017-10-01 00:00:00','a'),"
        "('2017-10-02 23:59:59','b'),('2017-10-03 00:00:00','c'),('2017-10-03 12:00:00','d')")));
    auto p = page(target);
    showTools(p.get());
    QTRY_COMPARE(p->procCount->text(), QStringLiteral("2"));
    QCOMPARE(p->logCount->text(), QStringLiteral("4"));
    QVERIFY(p->clearProcBefore->isEnabled());

    p->procDate->setDate(QDate(2017, 10, 3));
    p->clearProcBefore->click();
    QTRY_COMPARE(p->procCount->text(), QStringLiteral("1"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(process_id) FROM process_data")),
             QStringLiteral("p2"));
    QTRY_VERIFY(p->clearLogBefore->isEnabled());
    p->logDate->setDate(QDate(2017, 10, 3));
    p->clearLogBefore->click();
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("2"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT GROUP_CONCAT(text ORDER BY text) FROM historical_log")),
             QStringLiteral("c,d"));

    QTRY_VERIFY(p->clearLogAll->isEnabled());
    p->clearLogAll->click();
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("0"));
    QTRY_VERIFY(p->clearProcAll->isEnabled());
    p->clearProcAll->click();
    QTRY_COMPARE(p->procCount->text(), QStringLiteral("0"));
    QCOMPARE(m_prompts->log(), QStringList());
}

// Each visit makes a new worker, numbered on, with the fields of that
// moment; the reserve never takes part; a driver the SQL module does not
// offer fails with its text.
void TestTools::visitsTakeTheFieldsOfTheirMoment()
{
    auto p = page(mysqlAt("127.0.0.1"));
    showTools(p.get());
    QVERIFY(p->connectionWorker());
    const QString first = p->connectionWorker()->connectionName();
    QVERIFY(first.startsWith(QLatin1String("Database")));
    const int number = first.mid(8).toInt();
    QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("Connected"));

    showSystem(p.get());
    QVERIFY(!p->connectionWorker());
    QVERIFY(!QSqlDatabase::contains(first));
    QVERIFY(!p->toolsTimer()->isActive());
    // The main connection points nowhere; the reserve at the server.
    p->hostName->setText(QStringLiteral("127.0.0.2"));
    p->driver_reserve->setCurrentText(QStringLiteral("QMYSQL3"));
    p->hostName_reserve->setText(QStringLiteral("127.0.0.1"));
    p->database_reserve->setText(env("ZELK_DB_NAME"));
    p->username_reserve->setText(env("ZELK_DB_USER"));
    p->password_reserve->setText(env("ZELK_DB_PASSWORD"));
    showTools(p.get());
    QCOMPARE(p->connectionWorker()->connectionName(), QStringLiteral("Database%1").arg(number + 1));
    QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("No Connection"));
    QVERIFY2(p->dbReason->text().startsWith(QLatin1String("Cannot reach the database server: ")),
             qPrintable(p->dbReason->text()));
    QVERIFY(p->dbReason->text().contains(QLatin1String("127.0.0.2")));
    QCOMPARE(p->logCount->text(), QStringLiteral("- - -"));
    QVERIFY(!p->toolsTimer()->isActive());   // the attempt has ended: no endless polling

    showSystem(p.get());
    p->driver->setCurrentText(QStringLiteral("QNOSUCH"));
    showTools(p.get());
    QCOMPARE(p->connectionWorker()->connectionName(), QStringLiteral("Database%1").arg(number + 2));
    QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("No Connection"));
    QCOMPARE(p->dbReason->text(),
             QStringLiteral("The database driver is not available: Driver not loaded"));

    // An edited host takes effect on the next visit, without a file load.
    showSystem(p.get());
    p->driver->setCurrentText(QStringLiteral("QMYSQL3"));
    p->hostName->setText(QStringLiteral("127.0.0.1"));
    showTools(p.get());
    QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("Connected"));
    QCOMPARE(p->dbReason->text(), QString());
}

void TestTools::hiddenPageChangesNothing()
{
    auto p = page(mysqlAt("127.0.0.1"));
    showTools(p.get());
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("Invalid"));
    p->hide();
    createTables();
    p->logCount->setText(QStringLiteral("mark"));
    p->dbStatus->setText(QStringLiteral("mark"));
    p->dbToolUpdate();
    p->createLogTable->click();
    p->clearLogAll->click();
    QVERIFY(!p->runningJob());
    QCOMPARE(p->logCount->text(), QStringLiteral("mark"));
    QCOMPARE(p->dbStatus->text(), QStringLiteral("mark"));
    p->show();
    p->dbToolUpdate();
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("0"));
}

void TestTools::failures_data()
{
    QTest::addColumn<Target>("target");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("stalls");
    const QString refused = QStringLiteral("The server refused the login: ");
    const QString down = QStringLiteral("Cannot reach the database server: ");
    const QString stall = QStringLiteral("The server did not answer within 2 s: ");
    QTest::newRow("down mysql") << mysqlAt("127.0.0.2") << QString() << down << false;
    QTest::newRow("down odbc") << odbc("lvdown") << QString() << down << false;
    QTest::newRow("refused mysql") << mysqlAt("127.0.0.1") << "wrong-pw-Zq9" << refused << false;
    QTest::newRow("refused odbc") << odbc("lvtest") << "wrong-pw-Zq9" << refused << false;
    QTest::newRow("stall mysql") << mysqlAt("127.0.0.3") << QString() << stall << true;
    QTest::newRow("stall odbc") << odbc("lvstall") << QString() << stall << true;
    QTest::newRow("odbc connection string")
        << odbc("DRIVER=/nonexistent/libx.so;SERVER=127.0.0.1") << QString()
        << QStringLiteral("ODBC data source refused: only a data source name is accepted, not a connection string.")
        << false;
}

// Every failed attempt ends in "No Connection" and a reason, the six
// buttons disabled; a stalled server keeps "Connecting" until the connect
// timeout.
void TestTools::failures()
{
    QFETCH(Target, target);
    QFETCH(QString, password);
    QFETCH(QString, reason);
    QFETCH(bool, stalls);
    SilentListener listener;
    QVERIFY(listener.ok());
    auto p = page(target, QString(), password);
    QElapsedTimer clock;
    clock.start();
    showTools(p.get());
    // The tests' connect timeout is 2 s: a page that waited for the connect
    // would take that long; the bound leaves room for a loaded machine.
    QVERIFY(clock.elapsed() < 1500);
    if (stalls) {
        QTest::qWait(qMax<qint64>(0, 1000 - clock.elapsed()));   // a second into a stalled connect: still connecting
        QCOMPARE(p->dbStatus->text(), QStringLiteral("Connecting"));
    }
    QTRY_COMPARE_WITH_TIMEOUT(p->dbStatus->text(), QStringLiteral("No Connection"), 8000);
    if (stalls)
        QVERIFY(clock.elapsed() >= 1800);
    QVERIFY2(p->dbReason->text().startsWith(reason), qPrintable(p->dbReason->text()));
    QCOMPARE(p->dbStatus2->text(), QStringLiteral("No Connection"));
    for (QPushButton *b : {p->createLogTable, p->clearLogAll, p->clearLogBefore,
                           p->createProcTable, p->clearProcAll, p->clearProcBefore})
        QVERIFY(!b->isEnabled());
    QVERIFY(!p->toolsTimer()->isActive());
}

// Leaving the tab while a connect stalls returns at once; the abandoned
// attempt removes its connection when it ends.
void TestTools::stallLeftAtOnce()
{
    SilentListener listener;
    QVERIFY(listener.ok());
    auto p = page(odbc("lvstall"));
    showTools(p.get());
    const QString name = p->connectionWorker()->connectionName();
    QVERIFY(p->connectionWorker()->isRunning());
    QElapsedTimer clock;
    clock.start();
    showSystem(p.get());
    QVERIFY(clock.elapsed() < 1000);   // well under the 2 s stall it must not wait for
    QVERIFY(!p->connectionWorker());
    p.reset();   // the page goes too: nothing waits
    QVERIFY(clock.elapsed() < 1500);
    QTRY_VERIFY_WITH_TIMEOUT(!QSqlDatabase::contains(name), 8000);
}

void TestTools::frozenStatement_data() { addDriverRows("127.0.0.4", "lvfreeze"); }

// A network that stops answering during "Clear All Logs": the GUI keeps
// handling events, "Waiting for the server" shows, and after the timeout a
// warning gives the reason; nothing is lost; showing the tab again
// connects. A tab change while a statement hangs returns at once.
void TestTools::frozenStatement()
{
    QFETCH(Target, target);
    FreezeProxy proxy;
    QVERIFY(proxy.ok());
    createTables();
    QVERIFY(m_side->exec(QStringLiteral("INSERT INTO historical_log (text) VALUES ('a'),('b'),('c')")));
    auto p = page(target);
    showTools(p.get());
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("3"));
    QTRY_VERIFY(p->clearLogAll->isEnabled());

    proxy.freeze();
    p->clearLogAll->click();
    QVERIFY(p->runningJob());
    bool fired = false;
    QTimer::singleShot(0, this, [&fired] { fired = true; });
    QTRY_VERIFY(fired);
    QVERIFY(p->runningJob());
    QTRY_VERIFY(p->dbStatus->text().startsWith(QLatin1String("Waiting for the server (")));
    QVERIFY(!p->clearLogAll->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(m_prompts->count(zelk::prompt::Kind::Warning), 1, 10000);
    QCOMPARE(m_prompts->entries().at(0).caption, QStringLiteral("Database editor"));
    QCOMPARE(m_prompts->entries().at(0).text,
             QStringLiteral("Could not delete rows of historical_log:\nThe server did not answer "
                            "within 2 s; the statement may still complete on the server."));
    QCOMPARE(p->dbStatus->text(), QStringLiteral("No Connection"));
    QCOMPARE(m_side->scalar(QStringLiteral("SELECT COUNT(*) FROM historical_log")), QStringLiteral("3"));

    proxy.thaw();
    showSystem(p.get());
    showTools(p.get());
    QTRY_COMPARE(p->logCount->text(), QStringLiteral("3"));
    QTRY_VERIFY(p->clearLogAll->isEnabled());

    proxy.freeze();
    p->clearLogAll->click();
    QVERIFY(p->runningJob());
    const QString name = p->connectionWorker()->connectionName();
    QElapsedTimer clock;
    clock.start();
    showSystem(p.get());
    QVERIFY(clock.elapsed() < 1000);   // well under the 2 s statement timeout
    QVERIFY(!p->runningJob());
    QTRY_VERIFY_WITH_TIMEOUT(!QSqlDatabase::contains(name), 10000);
    QCOMPARE(m_prompts->count(zelk::prompt::Kind::Warning), 1);
    proxy.thaw();
}

// Every visit's connection is closed when the tab is left (the server
// would otherwise run out of connections).
void TestTools::connectionsReleased()
{
    auto p = page(mysqlAt("127.0.0.1"));
    for (int i = 0; i < 20; ++i) {
        showTools(p.get());
        QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("Connected"));
        if (i % 2) {
            // A file loaded while the tab is shown starts over.
            p->showingWidget(p->dbTools);
            QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("Connected"));
        }
        showSystem(p.get());
    }
    showTools(p.get());
    QTRY_VERIFY(m_side->otherSessions() <= 1);
}

// A successful login, a refused one and a refused ODBC value: the
// passwords are in no debug or warning line, no box and no label.
void TestTools::passwordsNeverShown()
{
    const QString good = env("ZELK_DB_PASSWORD");
    const QString bad = QStringLiteral("not-the-pw-K7x");
    g_messages.clear();
    QtMessageHandler previous = qInstallMessageHandler(collect);
    QStringList labels;
    {
        auto p = page(mysqlAt("127.0.0.1"));
        showTools(p.get());
        QTRY_COMPARE(p->logCount->text(), QStringLiteral("Invalid"));
        p->createLogTable->click();
        QTRY_COMPARE(p->logCount->text(), QStringLiteral("0"));
        showSystem(p.get());
        p->password->setText(bad);
        showTools(p.get());
        QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("No Connection"));
        labels << p->dbReason->text();
        showSystem(p.get());
        p->driver->setCurrentText(QStringLiteral("QODBC3"));
        p->database->setText(QStringLiteral("DSN=lvtest;PWD=") + good);
        showTools(p.get());
        QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("No Connection"));
        labels << p->dbReason->text();
        showSystem(p.get());
        // The user whose password holds ";", "}" and "=" logs in through ODBC.
        p->database->setText(env("ZELK_DB_DSN"));
        p->username->setText(env("ZELK_DB_USER2"));
        p->password->setText(env("ZELK_DB_PASSWORD2"));
        showTools(p.get());
        QTRY_COMPARE(p->dbStatus->text(), QStringLiteral("Connected"));
        QTRY_COMPARE(p->logCount->text(), QStringLiteral("0"));
    }
    qInstallMessageHandler(previous);
    QVERIFY(g_messages.join(QLatin1Char('\n')).contains(QLatin1String("Opened database ")));
    QVERIFY(labels.at(0).contains(QLatin1String("Access denied")));
    const QString all = g_messages.join(QLatin1Char('\n')) + m_prompts->log().join(QLatin1Char('\n'))
                        + labels.join(QLatin1Char('\n'));
    for (const QString &secret : {good, bad, env("ZELK_DB_PASSWORD2")})
        QVERIFY2(!all.contains(secret), qPrintable(secret));
}

QTEST_MAIN(TestTools)
#include "tst_tools.moc"
