// The Database Tools tab in the built plug-in, against the private test
// server: driven through the host core on the fixture tree under every
// reply order (module files through the MySQL driver and through ODBC),
// and by a headless host script on the sample tree. The module files are
// never touched by anything the database does, and no password shows.

#include "logvault_session.h"

#include "logvault/editing/dbstatements.h"
#include "logvault/editing/tests/dbtestserver.h"

#include "platform/host/apprun.h"

#include <QApplication>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QTableView>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

using namespace logvaulttest;
using namespace logvault::testing;

namespace {

// Two more module files of system B beside the fixture's own, written by the tests that need them
// so that each points at the configured test server.
const QString kMysqlLog = kOutputsB + QStringLiteral("/al_out_0004.cfg");
const QString kOdbcLog = kOutputsB + QStringLiteral("/al_out_0005.cfg");

// Builds a module file the way the page writes it (CRLF line ends, the System keys in the page's
// order), so a copy read back after Apply compares byte for byte. For ODBC the host is left empty
// and dbDatabase carries the DSN name from ZELK_DB_DSN; for MySQL it is the loopback host and
// ZELK_DB_NAME.
QByteArray serverModule(const char *name, bool odbc)
{
    QByteArray text = "[System]\n";
    text += "dbHost=" + QByteArray(odbc ? "" : "127.0.0.1") + "\n";
    text += "dbDatabase=" + (odbc ? env("ZELK_DB_DSN") : env("ZELK_DB_NAME")).toLatin1() + "\n";
    text += "dbUser=" + env("ZELK_DB_USER").toLatin1() + "\n";
    // The password comes only from the environment; the tests below check that it never shows up
    // in the host's transcript.
    text += "dbPassword=" + env("ZELK_DB_PASSWORD").toLatin1() + "\n";
    text += "dbDriver=" + QByteArray(odbc ? "QODBC3" : "QMYSQL3") + "\n";
    // The same ConfigTool, AlmSystem and Module lines as ownedText, so the file is listed as one
    // of this page's outputs of B; its one PUMP1_FLOW section is a process B lists, so nothing in
    // it is dropped at a save.
    text += "zelk_log_driver=3\nConfigTool=Home/Alarms/Outputs/Database\nAlmSystem=B\nModule=logvault\n";
    text += "Name=" + QByteArray(name) + "\n";
    text += "[PUMP1_FLOW]\nOK=flow ok\nDevice=PUMP1\nUserGroup=\nLevel=2\n";
    return crlf(text);
}

// A file that cannot be opened reads as a marker text rather than an empty array, so a missing
// file never compares equal to an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestLogvaultDbPage : public QObject
{
    Q_OBJECT

private slots:
    // Every test begins with no current system and neither table on the server, which is why the
    // tools first show the log count as Invalid.
    void init()
    {
        LV_REQUIRE_SERVER();
        setCurrentSystem(QString());
        SideConnection().dropTables();
    }
    // Tables are dropped only when a server is configured, so the server is left without the
    // tables the tests made.
    void cleanup()
    {
        if (serverConfigured())
            SideConnection().dropTables();
    }

    // Six rows: each of the two server modules under each reply order. The module column is also
    // the display name the test opens, and the row tag joins it with the order's name.
    void toolsInTheHost_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<QString>("module");
        for (const char *module : {"Db mysql", "Db odbc"}) {
            for (const auto &[name, order, seed] :
                 {std::tuple{"natural", ReplyOrder::Natural, 7u}, std::tuple{"lock-first", ReplyOrder::LockFirst, 7u},
                  std::tuple{"shuffled", ReplyOrder::Shuffle, 11u}})
                QTest::addRow("%s %s", module, name) << int(order) << quint32(seed) << QString::fromLatin1(module);
        }
    }
    // Select the file, show Database Tools, create both tables, clear,
    // apply: the tables follow, the module files stay as they were.
    void toolsInTheHost()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        QFETCH(QString, module);
        // The session is built with the row's reply order and seed, so the host's replies (lock,
        // upload) come in that order.
        Session s(static_cast<ReplyOrder>(order), seed);
        // Both files are written before start, so the list made for B already holds them.
        s.fx.writeRepository(kMysqlLog, serverModule("Db mysql", false));
        s.fx.writeRepository(kOdbcLog, serverModule("Db odbc", true));
        QVERIFY(s.start(QStringLiteral("B")));
        s.page->show();
        s.openOutput(module);
        QCOMPARE(s.prop("currentFileName"), module);
        auto *tabs = s.child<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(s.child<QWidget>("dbTools"));
        // The status is awaited before the counts, and the create buttons before clicking, because
        // the tools fill them in as polling answers arrive.
        QTRY_COMPARE(s.child<QLabel>("dbStatus")->text(), QStringLiteral("Connected"));
        QTRY_COMPARE(s.child<QLabel>("logCount")->text(), QStringLiteral("Invalid"));
        QTRY_VERIFY(s.button("createLogTable")->isEnabled());
        s.button("createLogTable")->click();
        QTRY_COMPARE(s.child<QLabel>("logCount")->text(), QStringLiteral("0"));
        QTRY_VERIFY(s.button("createProcTable")->isEnabled());
        s.button("createProcTable")->click();
        QTRY_COMPARE(s.child<QLabel>("procCount")->text(), QStringLiteral("0"));

        // A second connection outside the page adds two rows; the page only sees them through its
        // polling, hence the QTRY.
        SideConnection side;
        QVERIFY(side.exec(QStringLiteral("INSERT INTO historical_log (date_time, text) VALUES "
                                         "('2017-10-02 10:00:00','old'),('2017-10-03 10:00:00','new')")));
        QTRY_COMPARE(s.child<QLabel>("logCount")->text(), QStringLiteral("2"));
        // Clearing before the later row's day removes only the older row, so the count drops from
        // 2 to 1 and "new" is what stays.
        s.child<QDateEdit>("logDate")->setDate(QDate(2017, 10, 3));
        QTRY_VERIFY(s.button("clearLogBefore")->isEnabled());
        s.button("clearLogBefore")->click();
        QTRY_COMPARE(s.child<QLabel>("logCount")->text(), QStringLiteral("1"));
        QCOMPARE(side.scalar(QStringLiteral("SELECT text FROM historical_log")), QStringLiteral("new"));

        // Prompts are counted from this mark, so a prompt raised by Apply fails the test.
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.prompted(m).isEmpty());
        // Database work leaves the module files as they were: both server modules and the
        // fixture's Main log are byte for byte unchanged after Apply.
        QCOMPARE(s.fx.readRepository(kMysqlLog), serverModule("Db mysql", false));
        QCOMPARE(s.fx.readRepository(kOdbcLog), serverModule("Db odbc", true));
        QCOMPARE(s.fx.readRepository(kMainLog), mainLogText());
        tabs->setCurrentIndex(0);
        // The transcript of everything the host did is searched for the password text.
        QVERIFY(s.host->transcript().join(QLatin1Char('\n')).indexOf(env("ZELK_DB_PASSWORD")) < 0);
    }

    void tableEditorInTheHost_data() { toolsInTheHost_data(); }
    // Show "Database Edit", choose process_data, paste three rows, apply:
    // the rows are in the table, the module files as they were.
    void tableEditorInTheHost()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        QFETCH(QString, module);
        {
            // The process table is made up front through a side connection; the inner scope ends
            // that connection before the session starts.
            SideConnection side;
            QVERIFY(side.exec(logvault::createProcTable()));
        }
        Session s(static_cast<ReplyOrder>(order), seed);
        s.fx.writeRepository(kMysqlLog, serverModule("Db mysql", false));
        s.fx.writeRepository(kOdbcLog, serverModule("Db odbc", true));
        QVERIFY(s.start(QStringLiteral("B")));
        s.page->show();
        s.openOutput(module);
        auto *tabs = s.child<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(s.child<QWidget>("dbEdit"));
        auto *combo = s.child<QComboBox>("tableCombo");
        // Waits until the table list has loaded and process_data appears past the combo's first
        // entry.
        QTRY_VERIFY(combo->findText(QStringLiteral("process_data")) > 0);
        combo->setCurrentIndex(combo->findText(QStringLiteral("process_data")));
        // setCurrentIndex does not emit textActivated, which only user interaction raises, so the
        // signal the page acts on is emitted by hand.
        emit combo->textActivated(QStringLiteral("process_data"));
        auto *table = s.child<QTableView>("dataTable");
        QTRY_COMPARE(table->model()->columnCount(), 8);
        QTRY_COMPARE(s.child<QLabel>("dbStatus2")->text(), QStringLiteral("Connected"));
        s.page->activateWindow();
        table->setFocus();
        QTRY_VERIFY(table->hasFocus());
        // Three tab-separated lines; the third gives only a process id, so its date_time is left
        // to the server and reads back as the zero date.
        QApplication::clipboard()->setText(QStringLiteral("r1\t2017-10-02 10:00:00\nr2\t2017-10-03 00:00:00\nr3\n"));
        QVERIFY(QMetaObject::invokeMethod(s.child<QWidget>("dialog"), "pasteData"));
        QTRY_COMPARE(table->model()->rowCount(), 3);
        SideConnection side;
        // GROUP_CONCAT with ORDER BY makes the check one string in id order, whichever order the
        // rows were inserted.
        QCOMPARE(side.scalar(QStringLiteral("SELECT GROUP_CONCAT(process_id, ' ', date_time ORDER BY process_id) FROM process_data")),
                 QStringLiteral("r1 2017-10-02 10:00:00,r2 2017-10-03 00:00:00,r3 0000-00-00 00:00:00"));
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.prompted(m).isEmpty());
        QCOMPARE(s.fx.readRepository(kMysqlLog), serverModule("Db mysql", false));
        QCOMPARE(s.fx.readRepository(kOdbcLog), serverModule("Db odbc", true));
        tabs->setCurrentIndex(0);
    }

    // Three ways of ending up with no file open: deleting it, choosing another system, and
    // choosing a file that cannot be read.
    void connectionEndsWithTheFile_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("deleted") << "delete";
        QTest::newRow("another system") << "system";
        QTest::newRow("a file that cannot be read chosen") << "unreadable";
    }
    // Database Tools shows the open file's database: once no file is open,
    // its connection is gone, the polling has ended and the tab shows no
    // status or counts.
    void connectionEndsWithTheFile()
    {
        QFETCH(QString, how);
        Session s;
        s.fx.writeRepository(kMysqlLog, serverModule("Db mysql", false));
        QVERIFY(s.start(QStringLiteral("B")));
        s.page->show();
        s.openOutput(QStringLiteral("Db mysql"));
        auto *tabs = s.child<QTabWidget>("tabWidget");
        tabs->setCurrentWidget(s.child<QWidget>("dbTools"));
        QTRY_COMPARE(s.child<QLabel>("dbStatus")->text(), QStringLiteral("Connected"));
        QTRY_COMPARE(s.child<QLabel>("logCount")->text(), QStringLiteral("Invalid"));
        // The tools poll while their tab is shown and the database connected; this timer is what
        // must stop.
        QVERIFY(s.child<QTimer>("toolsTimer")->isActive());
        if (how == QLatin1String("delete")) {
            s.action("delete")->trigger();
        } else if (how == QLatin1String("system")) {
            // The pump lets the host's replies to the system change through before the checks.
            QVERIFY(s.invoke("selectSystem", {QStringLiteral("North")}));
            s.host->pump();
        } else {
            // The working copy of Main log is replaced by a directory of the same path, so reading
            // it fails: selecting it first clears the open file, and the failed read leaves no
            // file current.
            const QString wc = s.fx.workingCopy() + QLatin1Char('/') + kMainLog;
            QVERIFY(QFile::remove(wc) && QDir().mkpath(wc));
            s.openOutput(QStringLiteral("Main log"));
        }
        // With no file open, none of the three timers runs, every status and count label shows the
        // empty marker and no reason is given.
        QCOMPARE(s.prop("currentFile"), QString());
        for (const char *timer : {"toolsTimer", "editRetryTimer", "waitTimer"})
            QVERIFY2(!s.child<QTimer>(timer)->isActive(), timer);
        for (const char *label : {"dbStatus", "dbStatus2", "logCount", "procCount"})
            QCOMPARE(s.child<QLabel>(label)->text(), QStringLiteral("- - -"));
        QCOMPARE(s.child<QLabel>("dbReason")->text(), QString());
        tabs->setCurrentIndex(0);
    }

    // The headless host on the sample tree: "Hall log" pointed at the test
    // server, then the tools worked through set, click, show and wait.
    void scriptOnTheSampleTree()
    {
        // The host runs as its own process on the sample tree, with its state under a temporary
        // directory that is removed afterwards.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString page = QStringLiteral("\"Home/Alarms/Outputs/Database\" ");
        // "answer item North" answers the system choice raised by buttonChange; after the tables
        // are made, the host is changed on the System tab so the tools lose their connection and
        // report why; "close … discard" leaves the page without applying anything.
        QStringList lines{
            QStringLiteral("load logvault"),
            QStringLiteral("activate \"Home/Alarms/Outputs/Database\""),
            QStringLiteral("pump"),
            QStringLiteral("answer item North"),
            QStringLiteral("click ") + page + QStringLiteral("buttonChange"),
            QStringLiteral("pump"),
            QStringLiteral("navigate ") + page + QStringLiteral("\"Hall log\""),
            QStringLiteral("pump"),
            QStringLiteral("set ") + page + QStringLiteral("driver QMYSQL3"),
            QStringLiteral("set ") + page + QStringLiteral("hostName 127.0.0.1"),
            QStringLiteral("set ") + page + QStringLiteral("database ") + env("ZELK_DB_NAME"),
            QStringLiteral("set ") + page + QStringLiteral("username ") + env("ZELK_DB_USER"),
            QStringLiteral("set ") + page + QStringLiteral("password \"") + env("ZELK_DB_PASSWORD") + QLatin1Char('"'),
            QStringLiteral("set ") + page + QStringLiteral("tabWidget \"Database Tools\""),
            QStringLiteral("wait ") + page + QStringLiteral("dbStatus Connected 20"),
            QStringLiteral("wait ") + page + QStringLiteral("logCount Invalid 20"),
            QStringLiteral("show ") + page + QStringLiteral("procCount"),
            QStringLiteral("click ") + page + QStringLiteral("createLogTable"),
            QStringLiteral("wait ") + page + QStringLiteral("logCount 0 20"),
            QStringLiteral("wait ") + page + QStringLiteral("createProcTable true 0"),
            QStringLiteral("click ") + page + QStringLiteral("createProcTable"),
            QStringLiteral("wait ") + page + QStringLiteral("procCount 0 20"),
            QStringLiteral("show ") + page + QStringLiteral("tabWidget"),
            QStringLiteral("show ") + page + QStringLiteral("password"),
            QStringLiteral("set ") + page + QStringLiteral("tabWidget \"Database Edit\""),
            QStringLiteral("wait ") + page + QStringLiteral("dbStatus2 Connected 20"),
            QStringLiteral("set ") + page + QStringLiteral("tableCombo process_data"),
            QStringLiteral("wait ") + page + QStringLiteral("dbStatus2 Loading 0"),
            QStringLiteral("wait ") + page + QStringLiteral("dbStatus2 Connected 20"),
            QStringLiteral("show ") + page + QStringLiteral("tableCombo"),
            QStringLiteral("set ") + page + QStringLiteral("tabWidget System"),
            QStringLiteral("set ") + page + QStringLiteral("hostName 127.0.0.2"),
            QStringLiteral("set ") + page + QStringLiteral("tabWidget \"Database Tools\""),
            QStringLiteral("wait ") + page + QStringLiteral("dbStatus \"No Connection\" 20"),
            QStringLiteral("show ") + page + QStringLiteral("dbReason"),
            QStringLiteral("close ") + page + QStringLiteral("discard"),
            QStringLiteral("pump"),
        };
        const QString script = temp.filePath(QStringLiteral("session.txt"));
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Lines are joined with LF and the script ends in one, so its last command is a full line.
        f.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
        f.close();
        const zelk::host::AppRun run = zelk::host::runHostApplication(
            {QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(), QStringLiteral("--state"),
             temp.filePath(QStringLiteral("state")), QStringLiteral("--script"), script});
        const QStringList &t = run.transcript;
        // On failure the message holds stderr and the whole transcript.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + t.join(QLatin1Char('\n'))));
        const QString p = QStringLiteral("\"Home/Alarms/Outputs/Database\" ");
        // Each expected line must appear in the transcript; the password field is shown only as
        // "***", never as its text.
        for (const QString &expected :
             {QStringLiteral("WAIT ") + p + QStringLiteral("\"dbStatus\" \"Connected\" ok"),
              QStringLiteral("WAIT ") + p + QStringLiteral("\"logCount\" \"Invalid\" ok"),
              QStringLiteral("SHOW ") + p + QStringLiteral("\"procCount\" \"Invalid\""),
              QStringLiteral("WAIT ") + p + QStringLiteral("\"logCount\" \"0\" ok"),
              QStringLiteral("WAIT ") + p + QStringLiteral("\"procCount\" \"0\" ok"),
              QStringLiteral("SHOW ") + p + QStringLiteral("\"tabWidget\" \"Database Tools\""),
              QStringLiteral("SHOW ") + p + QStringLiteral("\"password\" \"***\""),
              QStringLiteral("WAIT ") + p + QStringLiteral("\"dbStatus2\" \"Connected\" ok"),
              QStringLiteral("SHOW ") + p + QStringLiteral("\"tableCombo\" \"process_data\""),
              QStringLiteral("WAIT ") + p + QStringLiteral("\"dbStatus\" \"No Connection\" ok")})
            QVERIFY2(t.contains(expected), qPrintable(expected + QStringLiteral("\n\n") + t.join(QLatin1Char('\n'))));
        // The reason is shown once and begins with the unreachable-server text.
        const QStringList reason = t.filter(QStringLiteral("SHOW ") + p + QStringLiteral("\"dbReason\""));
        QCOMPARE(reason.size(), 1);
        QVERIFY2(reason.first().contains(QLatin1String("Cannot reach the database server: ")), qPrintable(reason.first()));
        // No prompt came from the page during the whole script.
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join('\n')));
        // The password is searched for in the transcript and stderr together.
        const QString all = t.join(QLatin1Char('\n')) + run.err;
        QVERIFY(all.indexOf(env("ZELK_DB_PASSWORD")) < 0);
        // Nothing was applied: the sample's file in the repository is as it was.
        const QString hall = QStringLiteral("config/alarms/North/outputs/al_out_0002.cfg");
        // Without Apply, the repository in the run's state still holds the sample's Hall log
        // unchanged.
        QCOMPARE(readFile(temp.filePath(QStringLiteral("state/repository/")) + hall),
                 readFile(Fixture::sampleTree() + QLatin1Char('/') + hall));
    }
};

QTEST_MAIN(TestLogvaultDbPage)
#include "tst_dbpage.moc"
