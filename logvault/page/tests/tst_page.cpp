// The built database-output plug-in, driven through the host core against
// a fixture tree: activation, system selection, reply routing, the lock and
// what it enables, navigation, the dirty state, apply and its clean rule,
// close, the module list with the bytes on disk, and the process list.
// What the output frame does alike for both output pages is the shared
// suite's (widgets/outputs/tests/tst_output_page.cpp).

#include "logvault_session.h"

#include "sdk/config_plugin_reply.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableWidget>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>

using namespace logvaulttest;
using zelk::testsupport::cmd;
using zelk::testsupport::deliverReply;
using zelk::testsupport::orderOf;

namespace {

// A box as the transcript shows it, without the page that showed it (a box
// of a reply or action the test hands the page directly names none).
QString prompt(const char *kind, const char *caption, const QString &text)
{
    return QLatin1String(kind) + QStringLiteral(" \"") + QLatin1String(caption) + QStringLiteral("\" \"") + text
        + QLatin1Char('"');
}

QStringList boxes(const QStringList &prompted)
{
    return zelk::testsupport::boxesOf(prompted);
}

// What the page holds once everything of system B arrived and was granted.
QString endState(const Session &s)
{
    return s.prop("currentSystem") + QLatin1Char('|') + s.modules().join(QLatin1Char(',')) + QLatin1Char('|')
        + s.list("lockedDirs").join(QLatin1Char(',')) + QLatin1Char('|')
        + s.list("completedDirs").join(QLatin1Char(',')) + QLatin1Char('|')
        + s.list("processNames").join(QLatin1Char(',')) + QLatin1Char('|') + s.gates();
}

const QString kEndB = QStringLiteral(
    "B|Main log|al_out_0002.cfg,al_out_0003.cfg|al_out_0003.cfg|config/alarms/B/outputs|config/alarms/B/outputs"
    "|PUMP1_FLOW,PUMP1_TEMP,PUMP2_FLOW,PUMP2_TEMP,PUMP3_FLOW,ANY_PUMP|10000");

} // namespace

class TestLogvaultPage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setCurrentSystem(QString());
        QApplication::clipboard()->clear();
    }

    void activation()
    {
        {
            Session s;
            QVERIFY(s.start(QString()));
            QCOMPARE(s.commands(), QStringList{cmd("dir", "config/alarms")});
        }
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        QCOMPARE(s.commands(), (QStringList{cmd("dir", "config/alarms"), cmd("downloadFile", kProcDefB),
                                            cmd("checkoutDir", kOutputsB)}));
        QCOMPARE(endState(s), kEndB);
        // The folder is done: a later activation reads the working copy.
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0005.cfg", ownedText(QStringLiteral("Five")));
        const int m = s.mark();
        s.page->activate(false);
        s.page->activate(true);
        s.host->pump();
        QCOMPARE(s.commands(m), QStringList{cmd("dir", "config/alarms")});
        QVERIFY(s.modules().contains(QStringLiteral("Five|al_out_0005.cfg")));
        // The rows are sorted on the name.
        QStringList rows;
        for (int i = 0; i < s.fileList()->topLevelItemCount(); ++i)
            rows << s.fileList()->topLevelItem(i)->text(0);
        QCOMPARE(rows, (QStringList{"Five", "Main log", "al_out_0003.cfg"}));
    }

    // The same end state whatever order the host's replies come in.
    void replyOrders_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void replyOrders()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        QCOMPARE(endState(s), kEndB);
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QCOMPARE(s.prop("currentProcess"), QStringLiteral("PUMP1_FLOW"));
        QCOMPARE(s.gates(), QStringLiteral("11111"));
        QCOMPARE(s.edit("okText")->text(), QStringLiteral("PUMP1_FLOW OK"));
        QCOMPARE(s.edit("hostName")->text(), QStringLiteral("dbsrv1"));
        QCOMPARE(s.child<QSpinBox>("zelkDriver")->value(), 42);
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarms Database Output - Main log</h1>"));
        QCOMPARE(s.child<QTabWidget>("tabWidget")->currentIndex(), 1);
        // "Gone" is not a process of B: no record, and its section goes at
        // the next save.
        QCOMPARE(s.record("Gone"), QString());
        QCOMPARE(s.record("PUMP1_FLOW"),
                 QStringLiteral("PUMP1_FLOW|PUMP1|Operators|4|PUMP1_FLOW OK|%alt_id%-FLOW Fail|PUMP1_FLOW Ack.|||"));
        QCOMPARE(s.record("ANY_PUMP"), QStringLiteral("ANY_PUMP|||0||||||"));
    }

    void selectSystem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("other system")
            << QStringLiteral("North")
            << QStringList{cmd("downloadFile", "config/alarms/North/proc_def.cfg"), cmd("checkoutDir", kOutputsNorth)};
        QTest::newRow("same system") << QStringLiteral("B") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("parent") << QStringLiteral("..") << QStringList{};
        QTest::newRow("backslash") << QStringLiteral("B\\outputs") << QStringList{};
    }
    void selectSystem()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, sent);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_TEMP"));
        s.edit("okText")->setText(QStringLiteral("typed"));  // unsaved: the switch saves it
        const int m = s.mark();
        QVERIFY(s.invoke("selectSystem", {name}));
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QRegularExpression("^(downloadFile|checkoutDir) ")), sent);
        QVERIFY(section(s.held(kMainLog), "PUMP1_TEMP").contains("OK=typed\n"));
        if (name == QLatin1String("B")) {
            QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
            return;
        }
        const bool valid = name == QLatin1String("North");
        QCOMPARE(s.prop("currentSystem"), valid ? name : QString());
        QCOMPARE(s.prop("currentFile"), QString());
        QVERIFY(s.list("records").isEmpty());
        if (valid) {
            QCOMPARE(s.modules(), QStringList{"Hall log|al_out_0002.cfg"});
            QCOMPARE(s.procList()->model()->rowCount(), 16);   // the sample North's processes
        } else {
            QVERIFY(s.modules().isEmpty());
            QCOMPARE(s.procList()->model()->rowCount(), 0);
            QCOMPARE(s.gates(), QStringLiteral("00000"));
        }
    }

    void replyRouting_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("value");
        QTest::newRow("file of another system") << "download" << 0 << kOutputsNorth + "/al_out_0002.cfg";
        QTest::newRow("file below the folder") << "download" << 0 << kOutputsB + "/sub/al_out_0005.cfg";
        QTest::newRow("outputsOld") << "download" << 0 << "config/alarms/B/outputsOld/al_out_0005.cfg";
        QTest::newRow("dot dot") << "download" << 0 << kOutputsB + "/al_out_/../.cfg";
        QTest::newRow("backslash") << "download" << 0 << kOutputsB + "\\al_out_0005.cfg";
        QTest::newRow("13 characters") << "download" << 0 << kOutputsB + "/al_out_05.cfg";
        QTest::newRow("16 characters") << "download" << 0 << kOutputsB + "/al_out_00005.cfg";
        QTest::newRow("letters") << "download" << 0 << kOutputsB + "/al_out_00A5.cfg";
        QTest::newRow("unknown status") << "download" << 7 << kOutputsB + "/al_out_0005.cfg";
        QTest::newRow("other process file") << "download" << 0 << "config/alarms/North/proc_def.cfg";
        QTest::newRow("other folder done") << "download" << 3 << kOutputsNorth;
        QTest::newRow("other folder locked") << "lock" << 0 << kOutputsNorth;
        QTest::newRow("upload never asked") << "upload" << 3 << kOutputsB;
        QTest::newRow("unrelated upload") << "upload" << 3 << "config/alarms/B/proc_def.cfg";
        QTest::newRow("unknown word") << "fetch" << 0 << kOutputsB + "/al_out_0005.cfg";
    }
    void replyRouting()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QString, value);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        // Module-like files lie where the replies say.
        for (const char *name : {"sub/al_out_0005.cfg", "al_out_05.cfg", "al_out_00005.cfg", "al_out_00A5.cfg",
                                 "al_out_0005.cfg"})
            s.fx.writeWorkingCopy(kOutputsB + "/" + name, ownedText(QStringLiteral("Stray")));
        s.fx.writeWorkingCopy("config/alarms/B/outputsOld/al_out_0005.cfg", ownedText(QStringLiteral("Old")));
        s.openOutput(QStringLiteral("Main log"));
        s.child<QSpinBox>("zelkDriver")->setValue(3);
        const QString before = endState(s) + s.prop("dirty");
        const int m = s.mark();
        deliverReply(s.page, op, status, value);
        s.host->pump();
        QCOMPARE(endState(s), before);
        QVERIFY(s.commands(m).isEmpty());
        QVERIFY(s.prompted(m).isEmpty());
        QVERIFY(s.host->isDirty(kPage));
    }

    void downloads()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        // Status 2 lists as 0 does; a file delivered twice is listed once.
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0005.cfg", ownedText(QStringLiteral("Fresh")));
        deliverReply(s.page, "download", 2, kOutputsB + "/al_out_0005.cfg");
        QVERIFY(s.modules().contains("Fresh|al_out_0005.cfg"));
        deliverReply(s.page, "download", 0, kOutputsB + "/al_out_0005.cfg");
        QCOMPARE(s.modules().filter("al_out_0005.cfg"), QStringList{"Fresh|al_out_0005.cfg"});
        QCOMPARE(s.fileList()->topLevelItemCount(), 3);
        // A failed download tells the user.
        int m = s.mark();
        deliverReply(s.page, "download", 1, kProcDefB, "gone");
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).at(0).endsWith(QStringLiteral("information \"Error\" \"Error:\\ngone\"")));
        // A refused lock says so; New stays disabled.
        Session r;
        r.host->seedLock(kOutputsB);
        QVERIFY(r.start(QStringLiteral("B")));
        QCOMPARE(r.prompted().filter("\"Lock\"").size(), 1);
        QVERIFY(r.prompted().filter("\"Lock\"").at(0).contains("Lock: " + kOutputsB + " - "));
        QCOMPARE(r.gates(), QStringLiteral("00000"));
        r.openOutput(QStringLiteral("Main log"));
        QCOMPARE(r.prop("currentFileName"), QStringLiteral("Main log"));
        QCOMPARE(r.gates(), QStringLiteral("00000"));
        // Any other status grants it.
        deliverReply(r.page, "lock", 2, kOutputsB);
        QCOMPARE(r.gates(), QStringLiteral("11111"));
    }

    void missingLevels()
    {
        Session s;
        setCurrentSystem(QStringLiteral("Empty"));
        s.fx.writeRepository("config/alarms/Empty/proc_def.cfg", "[P]\n");
        QVERIFY(s.open());
        s.page->navigateTo(kPage, QStringLiteral("Any"));
        s.host->pump();
        // The host had no folder: the page makes it, then looks for the file.
        QVERIFY(QFileInfo(s.fx.workingCopy() + "/config/alarms/Empty/outputs").isDir());
        QCOMPARE(boxes(s.prompted()), QStringList{prompt("information", "File", "File: Any - File not found")});
    }

    // Under a shuffled order the outputs folder's "done" may come before
    // the replies of its files: the waiting navigation finds them all the
    // same (seeds 1 and 8 give that order here).
    void navigation_data() { zelk::testsupport::addReplyOrders({7, 1, 8}); }
    void navigation()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        setCurrentSystem(QStringLiteral("B"));
        QVERIFY(s.open());
        // Before the folder arrived: kept, a later request replaces it.
        s.page->navigateTo(kPage, QStringLiteral("al_out_0003.cfg;PUMP2_FLOW"));
        QVERIFY(s.property("navigationPending").toBool());
        s.page->navigateTo(kPage, QStringLiteral("Main log;PUMP1_TEMP"));
        QCOMPARE(s.prop("pendingNavigation"), QStringLiteral("Main log;PUMP1_TEMP"));
        QVERIFY(s.prop("currentFile").isEmpty());
        s.host->pump();
        QVERIFY(!s.property("navigationPending").toBool());
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QCOMPARE(s.prop("currentProcess"), QStringLiteral("PUMP1_TEMP"));
        QCOMPARE(s.procList()->currentIndex().data().toString(), QStringLiteral("PUMP1_TEMP"));

        int m = s.mark();
        s.openOutput(QStringLiteral("al_out_0003.cfg;   "));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("al_out_0003.cfg"));
        QCOMPARE(s.prop("currentProcess"), QString());
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW;PUMP2_FLOW"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QCOMPARE(s.prop("currentProcess"), QString());
        for (const char *context : {"", ";", ";;;;", ";;Main log"})
            s.page->navigateTo(kPage, QLatin1String(context));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QVERIFY(s.prompted(m).isEmpty());
        s.openOutput(QStringLiteral("Nowhere;PUMP1_FLOW"));
        s.openOutput(QStringLiteral("Main log;Nothing"));
        s.openOutput(QString(5000, QLatin1Char('x')));
        QCOMPARE(boxes(s.prompted(m)),
                 (QStringList{prompt("information", "File", "File: Nowhere - File not found"),
                              prompt("information", "Process", "Process: Nothing - Process not found"),
                              prompt("information", "File", "File: " + QString(5000, QLatin1Char('x')) + " - File not found")}));
        // A process the filter hides is shown again to be made current.
        s.edit("editFilter")->setText(QStringLiteral("TEMP"));
        s.openOutput(QStringLiteral("Main log;ANY_PUMP"));
        QCOMPARE(s.prop("currentProcess"), QStringLiteral("ANY_PUMP"));
        QCOMPARE(s.edit("editFilter")->text(), QString());

        // The editor's process opens the process page on it.
        m = s.mark();
        s.button("navToProc")->click();
        QCOMPARE(s.commands(m), QStringList{cmd("navigate", "Home/Alarms/Processes,ANY_PUMP")});
    }

    void dirtyApplyClean_data() { zelk::testsupport::addReplyOrders(); }
    void dirtyApplyClean()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        // Nothing current: nothing is dirty.
        s.child<QSpinBox>("zelkDriver")->setValue(5);
        QVERIFY(!s.host->isDirty(kPage));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        QVERIFY(!s.host->isDirty(kPage));
        int m = s.mark();
        s.edit("okText")->setText(QStringLiteral("Flow fine"));
        s.edit("password")->setText(QStringLiteral("n3w"));
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        QVERIFY(s.host->isDirty(kPage));

        m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.commands(m), QStringList{cmd("syncDirUpload", kOutputsB)});
        s.host->pump();
        QVERIFY(s.commands(m).endsWith(cmd("clean")));
        QVERIFY(!s.host->isDirty(kPage));
        const QByteArray saved = s.fx.readRepository(kMainLog);
        QVERIFY(saved.contains("dbPassword=n3w\r\n"));
        QCOMPARE(section(saved, "PUMP1_FLOW"),
                 QByteArray("[PUMP1_FLOW]\nOK=Flow fine\nFail=%alt_id%-FLOW Fail\nAck=PUMP1_FLOW Ack.\n"
                      "Device=PUMP1\nUserGroup=Operators\nLevel=4\n"));
        // The section of a process B does not list went at the save.
        QVERIFY(section(saved, "Gone").isEmpty());

        // A failed upload keeps the page dirty, and says so.
        m = s.mark();
        s.edit("okText")->setText(QStringLiteral("Flow fine again"));
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        s.host->injectFault(Fault::failUpload(kOutputsB));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.commands(m).contains(cmd("clean")));
        QVERIFY(s.host->isDirty(kPage));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).at(0).contains("\"Error\""));
        // A change after apply, before the answers: still dirty.
        s.host->apply(kPage);
        s.edit("okText")->setText(QStringLiteral("later"));
        s.host->pump();
        QVERIFY(s.host->isDirty(kPage));
    }

    void applyWithoutLock()
    {
        Session s;
        s.host->seedLock(kOutputsB);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.commands(m).isEmpty());
        QCOMPARE(s.fx.readWorkingCopy(kMainLog), mainLogText());
    }

    // Locks granted for two systems: one upload and one unlock each, in
    // the order granted.
    void twoSystems_data() { zelk::testsupport::addReplyOrders(); }
    void twoSystems()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("B edit"));
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("North")}));
        s.host->pump();
        QCOMPARE(s.list("lockedDirs"), (QStringList{kOutputsB, kOutputsNorth}));
        s.openOutput(QStringLiteral("Hall log;Door_Open"));
        s.edit("okText")->setText(QStringLiteral("North edit"));
        int m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.commands(m), (QStringList{cmd("syncDirUpload", kOutputsB), cmd("syncDirUpload", kOutputsNorth)}));
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(section(s.fx.readRepository(kMainLog), "PUMP1_FLOW").contains("OK=B edit"));
        QVERIFY(section(s.fx.readRepository(kHallLog), "Door_Open").contains("OK=North edit"));
        m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QCOMPARE(s.commands(m), (QStringList{cmd("unlock", kOutputsB), cmd("unlock", kOutputsNorth)}));
    }

    void rescans()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB;
        QVERIFY(QFile::remove(wc + "/al_out_0003.cfg"));
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0005.cfg", ownedText(QString()));
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0007.cfg", ownedText(QStringLiteral("Seven")));
        QVERIFY(QDir().mkpath(wc + "/al_out_0008.cfg"));
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        // Gone, added (a file without Name under its file name), a folder of
        // a module's name passed over; the open file stays open.
        QCOMPARE(s.modules(), (QStringList{"Main log|al_out_0002.cfg", "Seven|al_out_0007.cfg",
                                           "al_out_0005.cfg|al_out_0005.cfg"}));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        // Changed on disk: read again; given to the other plug-in: gone, and
        // the open file with it.
        QTest::qWait(1100);
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0007.cfg", ownedText(QStringLiteral("Seven and more")));
        QByteArray other = mainLogText();
        other.replace("ConfigTool=Home/Alarms/Outputs/Database", "ConfigTool=Home/Alarms/Outputs/Zelk Output");
        s.fx.writeWorkingCopy(kMainLog, other);
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.modules(), (QStringList{"Seven and more|al_out_0007.cfg", "al_out_0005.cfg|al_out_0005.cfg"}));
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.gates(), QStringLiteral("10000"));
        QVERIFY(s.list("records").isEmpty());
    }

    // The open file changed on disk by another program: while the page has
    // no edits of it, showing the page again reads it again, so an edit
    // and apply afterwards keep the other change.
    void openFileChangedElsewhere()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        QByteArray other = mainLogText();
        other.replace("OK=PUMP1_FLOW OK", "OK=Flow changed elsewhere");
        other.replace("Name=Main log", "Name=Main log 2");
        s.fx.writeWorkingCopy(kMainLog, other);
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log 2"));
        QCOMPARE(s.edit("okText")->text(), QStringLiteral("Flow changed elsewhere"));
        QCOMPARE(s.modules(), (QStringList{"Main log 2|al_out_0002.cfg", "al_out_0003.cfg|al_out_0003.cfg"}));
        s.edit("password")->setText(QStringLiteral("n3w"));
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray saved = s.fx.readWorkingCopy(kMainLog);
        QVERIFY(saved.contains("\r\nOK=Flow changed elsewhere\r\n"));
        QVERIFY(saved.contains("\r\nName=Main log 2\r\n"));
        QVERIFY(saved.contains("\r\ndbPassword=n3w\r\n"));

        // Edited here, then changed elsewhere: the page's edits are written
        // when it is shown again, and stay shown.
        s.edit("okText")->setText(QStringLiteral("Mine"));
        s.fx.writeWorkingCopy(kMainLog, mainLogText());
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.edit("okText")->text(), QStringLiteral("Mine"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log 2"));
    }

    void newFile_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("after an edit") << true;
        QTest::newRow("after no edit") << false;
    }
    void newFile()
    {
        QFETCH(bool, edited);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        const int m = s.mark();
        if (edited)
            s.edit("okText")->setText(QStringLiteral("edited"));
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0004.cfg");
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("al_out_0004.cfg"));
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        const QByteArray old = s.held(kMainLog);
        if (edited)
            QVERIFY(section(old, "PUMP1_FLOW").contains("OK=edited\n"));
        else
            QCOMPARE(old, mainLogText());
        QCOMPARE(s.held(kOutputsB + "/al_out_0004.cfg"),
                 crlf("[System]\ndbHost=\ndbDatabase=\ndbUser=\ndbPassword=\ndbDriver=\nzelk_log_driver=0\n"
                      "ConfigTool=Home/Alarms/Outputs/Database\nAlmSystem=B\nModule=logvault\nName=al_out_0004.cfg\n"));
        QCOMPARE(s.edit("hostName")->text(), QString());
        QCOMPARE(s.record("PUMP1_FLOW"), QStringLiteral("PUMP1_FLOW|||0||||||"));
        QCOMPARE(s.gates(), QStringLiteral("11111"));
    }

    void copyNames()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("copied along"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 off Main log"));
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0004.cfg");
        QByteArray copy = s.held(kOutputsB + "/al_out_0004.cfg");
        QVERIFY(copy.contains("Name=Copy 1 off Main log\r\n"));
        QVERIFY(copy.contains("dbPassword2=pa=ss\r\n"));
        QVERIFY(section(copy, "PUMP1_FLOW").contains("OK=copied along\n"));
        QVERIFY(section(s.held(kMainLog), "PUMP1_FLOW").contains("OK=copied along\n"));
        // From the source again: k = 2; from the copy: k = 1 of its name.
        s.openOutput(QStringLiteral("Main log"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 2 off Main log"));
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0005.cfg");
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 off Copy 2 off Main log"));
        QCOMPARE(s.fileList()->findItems(QStringLiteral("Copy 1 off Copy 2 off Main log"), Qt::MatchExactly).size(), 1);
        // Saved again on leaving it, a copy keeps its own name.
        const QString lastCopy = s.prop("currentFile");
        s.openOutput(QStringLiteral("Main log"));
        QVERIFY(s.held(lastCopy).contains("\r\nName=Copy 1 off Copy 2 off Main log\r\n"));
    }

    // "Copy 1 off " and the name must fit the 255 characters the module
    // list reads: a longer copy is refused and nothing changes.
    // A Name longer than the module list reads (255 bytes) is listed cut;
    // a save that did not rename the file writes it back whole.
    void longNameStays()
    {
        const QString path = kOutputsB + QStringLiteral("/al_out_0007.cfg");
        const QByteArray name(300, 'n');
        Session s;
        s.fx.writeRepository(path, ownedText(QString::fromLatin1(name), "[PUMP1_FLOW]\nOK=flow ok\n"));
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QString(255, QLatin1Char('n')) + QStringLiteral(";PUMP1_FLOW"));
        QCOMPARE(s.prop("currentFile"), path);
        s.edit("okText")->setText(QStringLiteral("flow fine"));
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray after = s.fx.readRepository(path);
        QVERIFY(after.contains("\r\nName=" + name + "\r\n"));
        QVERIFY(section(after, "PUMP1_FLOW").contains("OK=flow fine\n"));
    }

    void rename()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        QTreeWidgetItem *item = s.fileList()->findItems(QStringLiteral("Main log"), Qt::MatchExactly).value(0);
        QVERIFY(item);
        auto renameTo = [&](const QString &text) {
            s.action("rename")->trigger();
            QVERIFY(Session::finishRename(s.fileList(), text));
            QApplication::processEvents();
            if (QLineEdit *editor = Session::renameEditor(s.fileList()))
                QTest::keyClick(editor, Qt::Key_Escape);
            QApplication::processEvents();
        };
        const struct
        {
            const char *name;
            const char *why;
        } refused[] = {{"al_out_0003.cfg", "New name already exist."},
                       {"Main;log", "The name may not hold \";\": a process is named after it."},
                       {" Main", "The name may not begin or end with a blank."},
                       {"Kessel \xce\xa9", "The name may not hold characters beyond Latin-1: the file cannot keep them."}};
        for (const auto &r : refused) {
            const int m = s.mark();
            renameTo(QString::fromUtf8(r.name));
            QCOMPARE(boxes(s.prompted(m)),
                     QStringList{prompt("critical", "Database editor",
                                        QString::fromLatin1(r.why).replace(QLatin1Char('"'), QStringLiteral("\\\"")))});
            QCOMPARE(item->text(0), QStringLiteral("Main log"));
            QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        }
        QVERIFY(!s.host->isDirty(kPage));
        // Its own name: nothing happens.
        int m = s.mark();
        renameTo(QStringLiteral("Main log"));
        QVERIFY(s.prompted(m).isEmpty());
        QVERIFY(!s.host->isDirty(kPage));
        renameTo(QStringLiteral("Pump log"));
        QCOMPARE(item->text(0), QStringLiteral("Pump log"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Pump log"));
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarms Database Output - Pump log</h1>"));
        QVERIFY(s.host->isDirty(kPage));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.fx.readRepository(kMainLog).contains("\r\nName=Pump log\r\n"));
    }

    void deleteFile()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        // Ctrl+X in the process list or a text field deletes nothing.
        s.page->show();
        s.procList()->setFocus();
        QTest::keyClick(s.procList(), Qt::Key_X, Qt::ControlModifier);
        s.edit("okText")->setFocus();
        QTest::keyClick(s.edit("okText"), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QVERIFY(QFileInfo::exists(s.fx.workingCopy() + "/" + kMainLog));
        int m = s.mark();
        s.action("delete")->trigger();
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        // The working copy's file goes at Apply (the other output page
        // mirrors the folder up too).
        QVERIFY(s.heldDeleted(kMainLog));
        QCOMPARE(s.modules(), QStringList{"al_out_0003.cfg|al_out_0003.cfg"});
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.edit("okText")->text(), QString());
        QCOMPARE(s.edit("hostName")->text(), QString());
        QVERIFY(s.list("records").isEmpty());
        QCOMPARE(s.gates(), QStringLiteral("10000"));
        // The repository keeps it until the folder goes up.
        QVERIFY(!s.fx.readRepository(kMainLog).isEmpty());
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!QFileInfo::exists(s.fx.repository() + "/" + kMainLog));
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + "/" + kMainLog));
    }

    // F4: a file opened before proc_def.cfg arrived keeps every section.
    void beforeProcesses()
    {
        Session s;
        setCurrentSystem(QStringLiteral("B"));
        s.host->injectFault(Fault::failDownload(kProcDefB));
        QVERIFY(s.open());
        s.host->pump();
        QVERIFY(!s.property("processesRead").toBool());
        s.openOutput(QStringLiteral("Main log"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QCOMPARE(s.record("Gone"), QStringLiteral("Gone|||0|gone ok|||||"));
        s.child<QSpinBox>("zelkDriver")->setValue(43);
        s.page->activate(false);
        QByteArray saved = s.held(kMainLog);
        QVERIFY(saved.contains("zelk_log_driver=43\r\n"));
        QVERIFY(!section(saved, "Gone").isEmpty());
        QVERIFY(!section(saved, "PUMP1_FLOW").isEmpty());
        // The process file arrives: the file is read again with its rows.
        s.fx.writeWorkingCopy(kProcDefB, s.fx.readRepository(kProcDefB));
        deliverReply(s.page, "download", 0, kProcDefB);
        QVERIFY(s.property("processesRead").toBool());
        QCOMPARE(s.record("Gone"), QString());
        QVERIFY(!s.record("ANY_PUMP").isEmpty());
        QVERIFY(!section(s.held(kMainLog), "Gone").isEmpty());
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("now"));
        s.page->activate(false);
        QVERIFY(section(s.held(kMainLog), "Gone").isEmpty());
    }

    // F6: a file that cannot be read is never current and never written.
    void unreadable()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB;
        QVERIFY(QFile::remove(wc + "/al_out_0003.cfg"));
        QVERIFY(QDir().mkpath(wc + "/al_out_0003.cfg"));
        s.openOutput(QStringLiteral("Main log"));
        const int m = s.mark();
        s.openOutput(QStringLiteral("al_out_0003.cfg"));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).at(0).contains("\"Error\""));
        QVERIFY(s.prompted(m).at(0).contains("al_out_0003.cfg could not be read"));
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.gates(), QStringLiteral("10000"));
        s.child<QSpinBox>("zelkDriver")->setValue(9);
        s.page->activate(false);
        QVERIFY(QFileInfo(wc + "/al_out_0003.cfg").isDir());
        QVERIFY(!s.host->isDirty(kPage));
    }

    void buttons_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<QString>("enabled");  // setMany copy pasteSelection pasteAll
        QTest::newRow("none, empty") << 0 << false << "0000";
        QTest::newRow("none, text") << 0 << true << "0001";
        QTest::newRow("one, empty") << 1 << false << "0100";
        QTest::newRow("one, text") << 1 << true << "0111";
        QTest::newRow("three, empty") << 3 << false << "1100";
        QTest::newRow("three, text") << 3 << true << "1111";
    }
    void buttons()
    {
        QFETCH(int, rows);
        QFETCH(bool, clip);
        QFETCH(QString, enabled);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        if (clip)
            QApplication::clipboard()->setText(QStringLiteral("x"));
        s.selectRows(QStringList{"PUMP1_FLOW", "PUMP1_TEMP", "PUMP2_FLOW"}.mid(0, rows));
        QString got;
        for (const char *b : {"setManyButton", "copyButton", "pasteSelectionButton", "pasteAllButton"})
            got += s.button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, enabled);
        QCOMPARE(s.prop("currentProcess"), rows == 1 ? QStringLiteral("PUMP1_FLOW") : QString());
        // A copy enables "Paste All" through the clipboard's signal.
        if (rows > 0 && !clip) {
            s.button("copyButton")->click();
            QVERIFY(s.button("pasteAllButton")->isEnabled());
        }
    }

    void filter()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        s.edit("editFilter")->setText(QStringLiteral("FLOW"));
        QCOMPARE(s.visibleRows(), (QStringList{"PUMP1_FLOW", "PUMP2_FLOW", "PUMP3_FLOW"}));
        s.edit("editFilter")->setText(QStringLiteral("flow"));
        QCOMPARE(s.visibleRows(), QStringList{});
        s.edit("editFilter")->setText(QStringLiteral("P?MP[12]*W"));
        QCOMPARE(s.visibleRows(), (QStringList{"PUMP1_FLOW", "PUMP2_FLOW"}));
        // Hidden rows cannot be selected.
        s.procList()->selectAll();
        QCOMPARE(s.procList()->selectionModel()->selectedRows().size(), 2);
        s.edit("editFilter")->clear();
        auto *level = s.child<QComboBox>("cbLevelFilter");
        level->setCurrentIndex(5);  // Level 4
        QMetaObject::invokeMethod(level, "activated", Q_ARG(int, 5));
        QCOMPARE(s.visibleRows(), QStringList{"PUMP1_FLOW"});
        level->setCurrentIndex(1);  // Not set
        QMetaObject::invokeMethod(level, "activated", Q_ARG(int, 1));
        QCOMPARE(s.visibleRows(), (QStringList{"ANY_PUMP", "PUMP1_TEMP", "PUMP2_FLOW", "PUMP2_TEMP", "PUMP3_FLOW"}));
    }

    void copyPaste()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        s.selectRows({"PUMP1_FLOW", "PUMP1_TEMP"});
        s.button("copyButton")->click();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("Process\tDevice\tGroup\t")));
        QCOMPARE(copied.count(QLatin1Char('\n')), 2);
        const QString flow = s.record("PUMP1_FLOW");
        // Changed, then pasted back into all: the copied values return.
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("changed"));
        s.edit("deviceEdit")->setText(QStringLiteral("OTHER"));
        s.selectRows({"ANY_PUMP"});
        s.prompts->answerChoice(0);  // All
        int m = s.mark();
        s.page->metaObject()->invokeMethod(s.page, "pasteOptions");
        QCOMPARE(boxes(s.prompted(m)),
                 QStringList{prompt("choice", "Alarms Database Output",
                                    "Do you want to Paste All procs or Selected?\\n")});
        QCOMPARE(s.record("PUMP1_FLOW"), flow);
        // Three cells: Device and UserGroup only.
        QApplication::clipboard()->setText(QStringLiteral("PUMP1_FLOW\tD3\tG3"));
        s.selectRows({"PUMP1_FLOW"});
        s.prompts->answerChoice(1);  // Selected
        s.page->metaObject()->invokeMethod(s.page, "pasteOptions");
        QCOMPARE(s.record("PUMP1_FLOW"),
                 QStringLiteral("PUMP1_FLOW|D3|G3|4|PUMP1_FLOW OK|%alt_id%-FLOW Fail|PUMP1_FLOW Ack.|||"));
        QCOMPARE(s.procCell(QStringLiteral("PUMP1_FLOW"), 2),
                 QStringLiteral("D3"));
        // Cancel pastes nothing; a name not selected is not pasted into.
        QApplication::clipboard()->setText(QStringLiteral("PUMP1_FLOW\tD4\nPUMP1_TEMP\tT4"));
        s.prompts->answerChoice(2);
        s.page->metaObject()->invokeMethod(s.page, "pasteOptions");
        QVERIFY(s.record("PUMP1_FLOW").startsWith(QStringLiteral("PUMP1_FLOW|D3|")));
        s.selectRows({"PUMP1_TEMP"});
        QVERIFY(QMetaObject::invokeMethod(s.page, "pasteSelectedProcs"));
        QVERIFY(s.record("PUMP1_FLOW").startsWith(QStringLiteral("PUMP1_FLOW|D3|")));
        QVERIFY(s.record("PUMP1_TEMP").startsWith(QStringLiteral("PUMP1_TEMP|T4|")));
        QVERIFY(s.host->isDirty(kPage));
    }

    // F7: what was typed into the shown process survives a paste into
    // another one.
    void pasteKeepsTyping()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_TEMP"));
        s.edit("okText")->setText(QStringLiteral("typed, not stored"));
        QApplication::clipboard()->setText(QStringLiteral("PUMP2_FLOW\tDEV2\r\n"));
        QVERIFY(QMetaObject::invokeMethod(s.page, "pasteAllProcs"));
        QVERIFY(s.record("PUMP1_TEMP").contains(QStringLiteral("|typed, not stored|")));
        QVERIFY(s.record("PUMP2_FLOW").startsWith(QStringLiteral("PUMP2_FLOW|DEV2|")));
        s.page->activate(false);
        QVERIFY(section(s.held(kMainLog), "PUMP1_TEMP").contains("OK=typed, not stored\n"));
    }

    // The two bulk dialogs answered through the prompt seam: the texts of
    // three processes set, the template of PUMP1 applied to PUMP2, applied.
    void bulkDialogs_data() { zelk::testsupport::addReplyOrders(); }
    void bulkDialogs()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        s.selectRows({"PUMP3_FLOW", "PUMP1_TEMP", "PUMP1_FLOW"});
        QVERIFY(s.button("setManyButton")->isEnabled());
        s.prompts->answerDialog([](QDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("checkSetFail"))->click();
            d->findChild<QCheckBox *>(QStringLiteral("checkSetGroup"))->click();
            d->findChild<QLineEdit *>(QStringLiteral("groupEdit"))->setText(QStringLiteral("Shift"));
            return int(QDialog::Accepted);
        });
        s.button("setManyButton")->click();
        QCOMPARE(s.record("PUMP3_FLOW"), QStringLiteral("PUMP3_FLOW||Shift|0||PUMP3_FLOW fail||||"));
        QVERIFY(s.host->isDirty(kPage));

        s.selectRows({"PUMP1_FLOW", "PUMP1_TEMP"});
        QString prefix;
        QStringList instances;
        s.prompts->answerDialog([&](QDialog *d) {
            prefix = d->findChild<QLineEdit *>(QStringLiteral("editPrefix"))->text();
            auto *table = d->findChild<QTableWidget *>(QStringLiteral("tableInstance"));
            for (int r = 0; r < table->rowCount(); ++r) {
                instances << table->item(r, 0)->text();
                if (table->item(r, 0)->text() == QLatin1String("PUMP2"))
                    table->item(r, 1)->setCheckState(Qt::Checked);
            }
            return int(QDialog::Accepted);
        });
        s.button("templateButton")->click();
        QCOMPARE(prefix, QStringLiteral("PUMP1_"));
        QCOMPARE(instances, (QStringList{"PUMP1", "PUMP2"}));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        QByteArray expected = mainLogText();
        expected.truncate(expected.indexOf("[Gone]"));
        expected += crlf("[PUMP1_FLOW]\nOK=PUMP1_FLOW OK\nFail=PUMP1_FLOW fail\nAck=PUMP1_FLOW Ack.\n"
                         "Device=PUMP1\nUserGroup=Shift\nLevel=4\n"
                         "[PUMP1_TEMP]\nFail=PUMP1_TEMP fail\nDevice=PUMP1\nUserGroup=Shift\nLevel=0\n"
                         "[PUMP2_FLOW]\nOK=PUMP2_FLOW OK\nFail=PUMP2_FLOW fail\nAck=PUMP2_FLOW Ack.\n"
                         "Device=PUMP2\nUserGroup=Shift\nLevel=4\n"
                         "[PUMP2_TEMP]\nFail=PUMP2_TEMP fail\nDevice=PUMP2\nUserGroup=Shift\nLevel=0\n"
                         "[PUMP3_FLOW]\nFail=PUMP3_FLOW fail\nDevice=\nUserGroup=Shift\nLevel=0\n");
        QCOMPARE(s.fx.readRepository(kMainLog), expected);
    }

    // The process file changes while a bulk dialog is open (its download
    // reply comes meanwhile): the file is read again with the new list, and
    // the dialog's settings still go to the processes selected when it
    // opened.
    void bulkDialogDuringAReload_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("set selected") << "setManyButton";
        QTest::newRow("templates") << "templateButton";
        QTest::newRow("paste into selected") << "paste";
    }
    void bulkDialogDuringAReload()
    {
        QFETCH(QString, button);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log"));
        s.selectRows({"PUMP1_FLOW", "PUMP1_TEMP"});
        QTest::qWait(1100);
        s.fx.writeWorkingCopy(kProcDefB, s.fx.readWorkingCopy(kProcDefB) + "[NEWP]\nRule=INPUT\nGroup=New\n");
        config_plugin_reply download;
        download.status = 0;
        download.op = QStringLiteral("download");
        download.value = kProcDefB;
        s.prompts->answerDialog([](QDialog *d) {
            if (auto *set = d->findChild<QCheckBox *>(QStringLiteral("checkSetGroup"))) {
                set->click();
                d->findChild<QLineEdit *>(QStringLiteral("groupEdit"))->setText(QStringLiteral("Shift"));
            } else {
                // PUMP1's rows for PUMP2.
                auto *table = d->findChild<QTableWidget *>(QStringLiteral("tableInstance"));
                for (int r = 0; r < table->rowCount(); ++r) {
                    if (table->item(r, 0)->text() == QLatin1String("PUMP2"))
                        table->item(r, 1)->setCheckState(Qt::Checked);
                }
            }
            return int(QDialog::Accepted);
        });
        QApplication::clipboard()->setText(QStringLiteral("PUMP1_FLOW\tD1\tShift\nPUMP1_TEMP\tD1\tShift\n"
                                                          "PUMP2_FLOW\tD2\tShift\n"));
        s.prompts->answerChoice(1);   // Selected
        {
            zelk::testsupport::ReplyDuringPrompt during(s.page, download);
            if (button == QLatin1String("paste"))
                QVERIFY(QMetaObject::invokeMethod(s.page, "pasteOptions"));
            else
                s.button(qPrintable(button))->click();
        }
        QVERIFY(!s.record("NEWP").isEmpty());
        if (button != QLatin1String("templateButton")) {
            QCOMPARE(s.record("PUMP1_FLOW").section(QLatin1Char('|'), 2, 2), QStringLiteral("Shift"));
            QCOMPARE(s.record("PUMP1_TEMP").section(QLatin1Char('|'), 2, 2), QStringLiteral("Shift"));
            QCOMPARE(s.record("PUMP2_FLOW").section(QLatin1Char('|'), 2, 2), QString());
        } else {
            QCOMPARE(s.record("PUMP2_FLOW").section(QLatin1Char('|'), 1, 1), QStringLiteral("PUMP2"));
        }
        QVERIFY(s.host->isDirty(kPage));
    }

    // F7: an Ok text typed into the page and not yet stored survives both
    // dialogs; a cancelled dialog changes no record.
    void dialogsKeepTyping()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("typed"));
        // The records as they are with the typed text stored.
        const QStringList before =
            s.list("records").replaceInStrings(QStringLiteral("|PUMP1_FLOW OK|"), QStringLiteral("|typed|"));
        QString shownDevice;
        s.prompts->answerDialog([&](QDialog *d) {
            shownDevice = d->findChild<QLineEdit *>(QStringLiteral("deviceEdit"))->text();
            d->findChild<QCheckBox *>(QStringLiteral("checkSetOk"))->click();
            return int(QDialog::Rejected);
        });
        QVERIFY(QMetaObject::invokeMethod(s.page, "setSelectedProcs"));
        QCOMPARE(shownDevice, QStringLiteral("PUMP1"));
        s.prompts->answerDialog([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("editPrefix"))->setText(QStringLiteral("PUMP1_"));
            auto *table = d->findChild<QTableWidget *>(QStringLiteral("tableInstance"));
            for (int r = 0; r < table->rowCount(); ++r)
                table->item(r, 1)->setCheckState(Qt::Checked);
            return int(QDialog::Rejected);
        });
        QVERIFY(QMetaObject::invokeMethod(s.page, "templateProcess"));
        QCOMPARE(s.list("records"), before);
        QCOMPARE(s.edit("okText")->text(), QStringLiteral("typed"));
        QVERIFY(s.record("PUMP1_FLOW").contains(QStringLiteral("|typed|")));
        // Accepted with nothing ticked: nothing changes, the page is dirty.
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        s.prompts->answerDialog([](QDialog *) { return int(QDialog::Accepted); });
        QVERIFY(QMetaObject::invokeMethod(s.page, "setSelectedProcs"));
        QVERIFY(s.host->isDirty(kPage));
        QVERIFY(s.record("PUMP1_FLOW").contains(QStringLiteral("|typed|")));
    }
};

QTEST_MAIN(TestLogvaultPage)
#include "tst_page.moc"
