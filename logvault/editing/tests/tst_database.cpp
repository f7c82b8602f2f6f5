// The database work that needs no server: the exact statements, the CREATE
// form per driver, the ODBC value check and quoting, the error texts and
// how failures are told apart.

#include "logvault/editing/dbconnection.h"
#include "logvault/editing/dbfailure.h"
#include "logvault/editing/dbstatements.h"
#include "logvault/editing/dbtimeouts.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QtTest>

using namespace logvault;

// QTest::qExec runs these slots in declaration order, so timeoutOptions restores the default
// timeouts before failures runs, and the expected reasons there quote the 10 s and 60 s defaults.
class TestDatabase : public QObject
{
    Q_OBJECT

private slots:
    void statements();
    void createFormPerDriver_data();
    void createFormPerDriver();
    void dataSourceNames_data();
    void dataSourceNames();
    void odbcQuoting();
    void timeoutOptions();
    void errorTexts();
    void failures_data();
    void failures();
    void lostOrTimedOut();
    void refusedOdbcValueRegistersNothing();
    void connectionNamesCount();
    void abandonedAttemptAtTheEnd();
};

void TestDatabase::statements()
{
    // The MySQL form quotes names in backticks and numbers rows with an unsigned auto_increment
    // key. The whole text is compared, so even the double space before "(`index_number`)" is
    // pinned.
    QCOMPARE(createLogTableMySql(),
             QStringLiteral("CREATE TABLE `historical_log` ( `index_number` int(8) unsigned NOT NULL "
                            "auto_increment, `date_time` datetime NOT NULL default '0000-00-00 "
                            "00:00:00', `mSec` int(3) NOT NULL default '0', `device_name` "
                            "varchar(100) default '0', `text` varchar(100) default '', `level` "
                            "int(1) default '0', `state` int(1) default '0', `usergroup` "
                            "varchar(100) default '', `process_id` varchar(100) default '', "
                            "PRIMARY KEY  (`index_number`));"));
    // The ODBC form drops the backticks and display widths and numbers rows with IDENTITY(1,1).
    // Its columns and defaults otherwise match the MySQL form.
    QCOMPARE(createLogTableOdbc(),
             QStringLiteral("CREATE TABLE historical_log  ( index_number INT NOT NULL  "
                            "IDENTITY(1,1), date_time datetime NOT NULL default '0000-00-00 "
                            "00:00:00', mSec int NOT NULL default '0', device_name varchar(100) "
                            "default '0', text varchar(100) default '', level int default '0', "
                            "state int default '0', usergroup varchar(100) default '', process_id "
                            "varchar(100) default '', PRIMARY KEY  (index_number));"));
    // The process table is keyed by process_id, so it holds one row per process rather than a
    // running history.
    QCOMPARE(createProcTable(),
             QStringLiteral("CREATE TABLE process_data ( process_id varchar(100) NOT NULL default "
                            "'',  date_time datetime NOT NULL default '0000-00-00 00:00:00', mSec "
                            "int NOT NULL default '0', current_state int default '0', current_text "
                            "varchar(100) default '', device_name varchar(100) default '', "
                            "current_level int default '0', usergroup varchar(100) default '', "
                            "PRIMARY KEY  (process_id));"));
    QCOMPARE(countLogs(), QStringLiteral("SELECT COUNT(*) FROM historical_log"));
    QCOMPARE(countProcesses(), QStringLiteral("SELECT COUNT(*) FROM process_data"));
    QCOMPARE(deleteAllLogs(), QStringLiteral("DELETE FROM historical_log"));
    QCOMPARE(deleteAllProcesses(), QStringLiteral("DELETE FROM process_data"));
    // Both date-bounded deletes take their bound as a single positional placeholder and compare
    // with a strict "<".
    QCOMPARE(deleteLogsBefore(), QStringLiteral("DELETE FROM historical_log WHERE date_time < ?"));
    QCOMPARE(deleteProcessesBefore(),
             QStringLiteral("DELETE FROM process_data WHERE date_time < ?"));
    // clearBeforeValue turns a date into midnight at its start, so 2017-10-03 gives 2017-10-03
    // 00:00:00. Under the strict "<" above, that bound leaves the rows stamped on that day itself.
    QCOMPARE(clearBeforeValue(QDate(2017, 10, 3)),
             QDateTime(QDate(2017, 10, 3), QTime(0, 0, 0)));
}

void TestDatabase::createFormPerDriver_data()
{
    QTest::addColumn<QString>("driver");
    QTest::addColumn<bool>("mysqlServer");
    QTest::addColumn<QString>("expected");
    // QMYSQL3 and QODBC3 are the only names given a CREATE form. ODBC follows the server it
    // reaches and takes the MySQL text when mysqlServer is true.
    QTest::newRow("mysql") << "QMYSQL3" << true << createLogTableMySql();
    QTest::newRow("odbc on mariadb") << "QODBC3" << true << createLogTableMySql();
    QTest::newRow("odbc elsewhere") << "QODBC3" << false << createLogTableOdbc();
    // Every other name, including QMYSQL and the empty string, yields an empty QString.
    QTest::newRow("qt6 name") << "QMYSQL" << true << QString();
    QTest::newRow("other") << "QPSQL7" << false << QString();
    QTest::newRow("empty") << "" << true << QString();
}

void TestDatabase::createFormPerDriver()
{
    QFETCH(QString, driver);
    QFETCH(bool, mysqlServer);
    QFETCH(QString, expected);
    QCOMPARE(createLogTableFor(driver, mysqlServer), expected);
}

void TestDatabase::dataSourceNames_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("accepted");
    // The rows pin the accepted form: one to 32 characters, with blanks allowed. A value is
    // refused when it is a DRIVER=, FILEDSN= or SAVEFILE= setting, has one appended after ";",
    // holds ".dsn" in any case anywhere, or has braces or control characters.
    QTest::newRow("plain") << "lvtest" << true;
    QTest::newRow("blanks") << "Alarm Log Server" << true;
    // 32 characters pass and 33 fail, so the limit of 32 is inclusive.
    QTest::newRow("32") << QString(32, QLatin1Char('a')) << true;
    QTest::newRow("33") << QString(33, QLatin1Char('a')) << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("driver") << "DRIVER=/tmp/evil.so" << false;
    QTest::newRow("filedsn") << "FILEDSN=/tmp/x" << false;
    QTest::newRow("savefile") << "SAVEFILE=/tmp/x" << false;
    QTest::newRow("appended") << "lvtest;DRIVER=/tmp/evil.so" << false;
    QTest::newRow("dsn file") << "x.dsn" << false;
    QTest::newRow("dsn file upper") << "X.DSN" << false;
    // The driver takes any value holding ".dsn" for a file data source.
    QTest::newRow("dsn inside") << "lvtest.dsn2" << false;
    QTest::newRow("dsn inside, mixed case") << "x.DsN.bak" << false;
    // Only the dotted ".dsn" is refused, so a name that merely starts with "dsn" passes.
    QTest::newRow("dsn without the dot") << "dsnlog" << true;
    QTest::newRow("braces") << "{lvtest}" << false;
    QTest::newRow("control") << QStringLiteral("lv\ttest") << false;
    QTest::newRow("newline") << QStringLiteral("lvtest\n") << false;
}

void TestDatabase::dataSourceNames()
{
    QFETCH(QString, value);
    QFETCH(bool, accepted);
    QCOMPARE(dbConnection::isPlainDataSourceName(value), accepted);
}

void TestDatabase::odbcQuoting()
{
    // odbcQuoted wraps the value in braces and doubles each "}" inside, leaving ";" and "=" as
    // they are: "a;b}c=d" becomes "{a;b}}c=d}". An empty value gives "{}".
    QCOMPARE(dbConnection::odbcQuoted(QStringLiteral("lv")), QStringLiteral("{lv}"));
    QCOMPARE(dbConnection::odbcQuoted(QStringLiteral("a;b}c=d")), QStringLiteral("{a;b}}c=d}"));
    QCOMPARE(dbConnection::odbcQuoted(QString()), QStringLiteral("{}"));
}

void TestDatabase::timeoutOptions()
{
    // The MySQL client options set a 10 s connect timeout and 60 s read and write timeouts, joined
    // by ";" with none trailing.
    QCOMPARE(mysqlConnectOptions(),
             QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=10;MYSQL_OPT_READ_TIMEOUT=60;"
                            "MYSQL_OPT_WRITE_TIMEOUT=60"));
    QCOMPARE(odbcConnectOptions(), QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=10"));
    // Unlike the other two strings, the ODBC attributes start with ";", ready to be appended to a
    // connection string.
    QCOMPARE(odbcTimeoutAttributes(),
             QStringLiteral(";CONN_TIMEOUT=10;READ_TIMEOUT=60;WRITE_TIMEOUT=60"));
    QCOMPARE(waitingNoticeMs(), 2000);
    // setTimeoutsForTests takes the connect seconds, the read/write seconds and the waiting-notice
    // delay in ms. The attribute string is rebuilt from the new values, with READ and WRITE both
    // taking the second one.
    setTimeoutsForTests(2, 3, 400);
    QCOMPARE(odbcTimeoutAttributes(), QStringLiteral(";CONN_TIMEOUT=2;READ_TIMEOUT=3;WRITE_TIMEOUT=3"));
    QCOMPARE(waitingNoticeMs(), 400);
    // Zero stands for the built-in default, so this call returns both getters to their k
    // constants. Without it, the failures rows that quote 10 s and 60 s would no longer match.
    setTimeoutsForTests(0, 0);
    QCOMPARE(connectTimeoutSeconds(), kConnectTimeoutSeconds);
    QCOMPARE(readWriteTimeoutSeconds(), kReadWriteTimeoutSeconds);
}

void TestDatabase::errorTexts()
{
    // QSqlError takes the driver text, then the database text, the type and the native code.
    const QSqlError statement(QStringLiteral("QMYSQL: Unable to execute query"),
                              QStringLiteral("Table 'lvtest.x' doesn't exist"),
                              QSqlError::StatementError, QStringLiteral("1146"));
    // A statement error gets its database text after " - ", followed directly by the full text()
    // with no separator.
    QCOMPARE(describeSqlError(statement),
             QStringLiteral("SQL Satement error - Table 'lvtest.x' doesn't exist")
                 + statement.text());
    const QSqlError connection(QStringLiteral("drv"), QStringLiteral("db"),
                               QSqlError::ConnectionError);
    // A connection error gets only its fixed prefix, followed directly by text().
    QCOMPARE(describeSqlError(connection), QStringLiteral("SQL Connection error") + connection.text());
    // An error of type NoError gives the bare phrase with nothing appended.
    QCOMPARE(describeSqlError(QSqlError()), QStringLiteral("No SQL error"));
    // The driver text is empty here, so text() is just the database text and lands right after the
    // prefix. Transaction errors and unknown errors each have their own prefix.
    QCOMPARE(describeSqlError(QSqlError(QString(), QStringLiteral("t"), QSqlError::TransactionError)),
             QStringLiteral("SQL Transaction errort"));
    QCOMPARE(describeSqlError(QSqlError(QString(), QStringLiteral("u"), QSqlError::UnknownError)),
             QStringLiteral("SQL other erroru"));
}

void TestDatabase::failures_data()
{
    QTest::addColumn<bool>("opening");
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("reasonStart");
    // row adds one data row. The failure goes in as an int and is compared as one, and reasonStart
    // holds only the start of the expected reason.
    const auto row = [](const char *name, bool opening, const char *code, const char *text,
                        DbFailure f, const char *start) {
        QTest::newRow(name) << opening << QString::fromLatin1(code) << QString::fromLatin1(text)
                            << int(f) << QString::fromLatin1(start);
    };
    // These rows are raised while opening (ConnectionError): code 2002 means unreachable and 1045
    // means a refused login.
    row("down", true, "2002", "Can't connect to server on '127.0.0.2' (115)",
        DbFailure::Unreachable, "Cannot reach the database server: Can't connect");
    row("refused", true, "1045", "Access denied for user 'lv'@'localhost' (using password: YES)",
        DbFailure::LoginRefused, "The server refused the login: Access denied");
    // Code 2013 while opening is classed as a connect timeout, and its reason quotes the 10 s
    // connect timeout.
    row("stall", true, "2013",
        "Lost connection to server at 'handshake: reading initial communication packet', "
        "system error: 110",
        DbFailure::ConnectTimeout, "The server did not answer within 10 s: Lost connection");
    // With no native code, the "Driver not loaded" text alone gives NoDriver.
    row("no driver", true, "", "Driver not loaded", DbFailure::NoDriver,
        "The database driver is not available: Driver not loaded");
    // These rows come from statements. A missing table is known both by the MySQL code 1146 and by
    // the SQLSTATE 42S02, and its reason starts with a fixed phrase ending in ": ".
    row("missing table", false, "1146", "Table 'lvtest.process_data' doesn't exist",
        DbFailure::MissingTable, "The table does not exist: ");
    row("odbc missing table", false, "42S02", "Table 'lvtest.gone' doesn't exist",
        DbFailure::MissingTable, "The table does not exist: ");
    // Codes 2006 and 08S01 both count as a lost connection. HYT00 is a statement timeout quoting
    // 60 s, and any other code, such as 1064, is a refused statement.
    row("gone", false, "2006", "Server has gone away", DbFailure::ConnectionLost,
        "The connection to the server was lost: Server has gone away");
    row("odbc link", false, "08S01", "Communication link failure", DbFailure::ConnectionLost,
        "The connection to the server was lost: ");
    row("read timeout", false, "HYT00", "Timeout expired", DbFailure::StatementTimeout,
        "The server did not answer within 60 s; the statement may");
    row("other", false, "1064", "You have an error in your SQL syntax", DbFailure::StatementFailed,
        "The server refused the statement: You have an error");
}

void TestDatabase::failures()
{
    QFETCH(bool, opening);
    QFETCH(QString, code);
    QFETCH(QString, text);
    QFETCH(int, failure);
    QFETCH(QString, reasonStart);
    // The driver text is the same in every row. Only the database text, the code and the type
    // change, and the type follows opening.
    const QSqlError error(QStringLiteral("QMYSQL: Unable to connect"), text,
                          opening ? QSqlError::ConnectionError : QSqlError::StatementError, code);
    // No duration is passed here, so classification rests on the code, the text and the opening
    // flag alone.
    const DbFailure f = classifyDbError(error, opening);
    QCOMPARE(int(f), failure);
    // Only the start of the reason is pinned, and the full reason is printed when it does not
    // match.
    QVERIFY2(dbFailureReason(f, error).startsWith(reasonStart), qPrintable(dbFailureReason(f, error)));
}

// The client reports a read timeout as a lost connection: told apart by
// the time the statement took.
void TestDatabase::lostOrTimedOut()
{
    const QSqlError error(QStringLiteral("QMYSQL: Unable to execute query"),
                          QStringLiteral("Lost connection to server during query"),
                          QSqlError::StatementError, QStringLiteral("2013"));
    // The third argument decides between the two outcomes: the same 2013 statement error is a lost
    // connection at 100 and a statement timeout at 60000.
    QCOMPARE(classifyDbError(error, false, 100), DbFailure::ConnectionLost);
    QCOMPARE(classifyDbError(error, false, 60000), DbFailure::StatementTimeout);
}

// A connection string in place of a data source name never reaches the
// driver manager: nothing is registered, so no library is loaded and no
// file is read or written.
void TestDatabase::refusedOdbcValueRegistersNothing()
{
    // dbConnection runs its attempt as a thread: it is started, then waited for, with ten seconds
    // as the bound.
    dbConnection worker;
    // The data source value is a DRIVER= and SAVEFILE= setting, the kind isPlainDataSourceName
    // refuses.
    worker.setFields(QStringLiteral("QODBC3"), QStringLiteral("DRIVER=/nonexistent/lib.so;SAVEFILE=x"),
                     QStringLiteral("u"), QStringLiteral("secret-pw"), QString());
    worker.start();
    QVERIFY(worker.wait(10000));
    QCOMPARE(worker.failure(), DbFailure::OdbcValueRefused);
    QCOMPARE(worker.reason(), odbcValueRefusedReason());
    // The reason is the fixed refusal text, so it repeats nothing of the refused value.
    QVERIFY(!worker.reason().contains(QLatin1String("DRIVER")));
    QVERIFY(!QSqlDatabase::contains(worker.connectionName()));
    QVERIFY(!worker.openedDatabase().isValid());
    // SAVEFILE=x would name a file "x" in the working folder, and its absence shows the attempt
    // never got that far.
    QVERIFY(!QFile::exists(QStringLiteral("x")));
}

void TestDatabase::connectionNamesCount()
{
    // nextNumber shows the number the next dbConnection will take without using it up: a gets
    // first and b gets first + 1.
    const int first = dbConnection::nextNumber();
    auto *a = new dbConnection;
    auto *b = new dbConnection;
    QCOMPARE(a->connectionName(), QStringLiteral("Database%1").arg(first));
    QCOMPARE(b->connectionName(), QStringLiteral("Database%1").arg(first + 1));
    // a and b live on the heap and are handed to release rather than deleted. Their numbers are
    // not reused, so c still gets first + 2.
    ConnectionThread::release(a);
    ConnectionThread::release(b);
    dbConnection c;
    QCOMPARE(c.connectionName(), QStringLiteral("Database%1").arg(first + 2));
}

namespace {

// An attempt that registers its connection after a while, as a connect to
// a slow server does.
class SlowAttempt : public ConnectionThread
{
public:
    // The name given is the connection name the attempt registers under.
    SlowAttempt(const QString &name, int delay) : ConnectionThread(name), m_delay(delay) {}

protected:
    void run() override
    {
        // The delay comes before the registration, so Qt's table of connections is reached only
        // after it.
        QThread::msleep(m_delay);
        // addDatabase enters the name in Qt's table of connections even when the driver cannot be
        // loaded, so the attempt touches the table either way.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMARIADB"), connectionName());
        handBack(db);
    }

private:
    int m_delay;
};

// The program the test below runs: attempts abandoned by their pages,
// one still running when the application ends.
int abandonAndEnd(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The first attempt has no delay, and the contains call makes Qt's table of connections exist
    // before the slow attempt starts.
    auto *first = new SlowAttempt(QStringLiteral("first"), 0);
    first->start();
    ConnectionThread::release(first);
    QSqlDatabase::contains(QStringLiteral("none"));   // Qt's table of connections made
    // The slow attempt is released and the function returns at once, so the application goes while
    // the attempt still sleeps its 300 ms. The process must still end normally with code 0.
    auto *slow = new SlowAttempt(QStringLiteral("slow"), 300);
    slow->start();
    ConnectionThread::release(slow);
    return 0;
}

} // namespace

// A connection attempt the page abandoned that is still running when the
// application ends finishes before the application and Qt's table of
// connections go (it used to reach that table after it was gone).
void TestDatabase::abandonedAttemptAtTheEnd()
{
    QProcess program;
    // The child gets this process's environment plus the variable that makes main run
    // abandonAndEnd instead of the tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ZELK_ABANDON_AND_END"), QStringLiteral("1"));
    program.setProcessEnvironment(env);
    // The child is this same test executable, started with no arguments.
    program.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(program.waitForFinished(30000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // When the exit code is not 0, the child's standard error is printed.
    QVERIFY2(program.exitCode() == 0, program.readAllStandardError().constData());
}

int main(int argc, char **argv)
{
    // Checked before any QCoreApplication exists, because abandonAndEnd builds its own.
    if (qEnvironmentVariableIsSet("ZELK_ABANDON_AND_END"))
        return abandonAndEnd(argc, argv);
    QCoreApplication app(argc, argv);
    TestDatabase test;
    // Records the source folder so QFINDTESTDATA lookups can find files next to it.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_database.moc"
