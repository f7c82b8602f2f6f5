// The built device-output plug-in, driven through the host core against a
// fixture tree: activation, system selection, the locks and what they
// enable, reply routing, navigation, the dirty state, apply and its clean
// rule, close, the module list and the module file in the page. What the
// output frame does alike for both output pages is the shared suite's
// (widgets/outputs/tests/tst_output_page.cpp).

#include "slotcast_session.h"
#include "platform/host/testsupport/other_user.h"

#include "sdk/config_plugin_reply.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

using namespace slotcasttest;
using zelk::testsupport::cmd;
using zelk::testsupport::deliverReply;
using zelk::testsupport::orderOf;
using zelk::testsupport::iniSection;

namespace {

// What the page holds once everything of system B arrived and was granted,
// whatever the order of the replies.
QString endState(const Session &s)
{
    QStringList loaded = s.list("completedDirs");
    loaded.sort();
    return s.prop("currentSystem") + QLatin1Char('|') + s.modules().join(QLatin1Char(','))
        + QLatin1Char('|') + s.list("lockedDirs").join(QLatin1Char(',')) + QLatin1Char('|')
        + loaded.join(QLatin1Char(',')) + QLatin1Char('|')
        + s.list("listLocks").join(QLatin1Char(',')) + QLatin1Char('|')
        + s.list("processNames").join(QLatin1Char(','));
}

} // namespace

class TestSlotcastPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    void activation_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QStringList>("first");
        QTest::newRow("no system")
            << QString()
            << QStringList{cmd("dir", "config/alarms"), cmd("checkoutFile", "config/devicetypes.xml"),
                           cmd("checkoutFile", "config/instances.xml"),
                           cmd("syncDirDownload", "config/devicetypes")};
        QTest::newRow("a system")
            << QStringLiteral("B")
            << QStringList{cmd("dir", "config/alarms"), cmd("downloadFile", kProcDefB),
                           cmd("checkoutDir", kOutputsB), cmd("checkoutFile", "config/devicetypes.xml"),
                           cmd("checkoutFile", "config/instances.xml"),
                           cmd("syncDirDownload", "config/devicetypes")};
    }
    void activation()
    {
        QFETCH(QString, system);
        QFETCH(QStringList, first);
        Session s;
        QVERIFY(s.start(system));
        QCOMPARE(s.commands(), first);
        // Everything granted and arrived: the next activation asks only for
        // the systems.
        const int m = s.mark();
        s.page->activate(false);
        s.page->activate(true);
        s.host->pump();
        QCOMPARE(s.commands(m), QStringList{cmd("dir", "config/alarms")});
    }

    // The same end state whatever order the host's replies come in.
    void replyOrders_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void replyOrders()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        QCOMPARE(endState(s),
                 QStringLiteral("B|Copy 1 of Main|al_out_0004.cfg,Main|al_out_0001.cfg|config/alarms/B/outputs"
                                "|config/alarms/B/outputs,config/devicetypes|config/devicetypes.xml,config/instances.xml|P1,P2,P3"));
        s.openOutput(QStringLiteral("Main;P2"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QCOMPARE(s.procList()->currentItem()->text(0), QStringLiteral("P2"));
        QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));
        QCOMPARE(s.infodriver()->value(), 7);
        QCOMPARE(s.gates(), QStringLiteral("11111"));
        QCOMPARE(s.list("lockedFiles"), QStringList{kDescMain});
    }

    void selectSystem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("other system")
            << QStringLiteral("North")
            << QStringList{cmd("downloadFile", "config/alarms/North/proc_def.cfg"),
                           cmd("checkoutDir", kOutputsNorth)};
        QTest::newRow("same system, all arrived") << QStringLiteral("B") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("parent") << QStringLiteral("..") << QStringList{};
        QTest::newRow("slash") << QStringLiteral("B/outputs") << QStringList{};
    }
    void selectSystem()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, sent);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        s.infodriver()->setValue(9);  // unsaved: the switch saves it first
        const int m = s.mark();
        QVERIFY(s.invoke("selectSystem", {name}));
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QRegularExpression("^(downloadFile|checkoutDir|lock) ")), sent);
        QVERIFY(iniSection(s.held(kOutputsB + "/al_out_0001.cfg"), "ZELK_CONFIG").contains("Driver=9"));
        if (name == QLatin1String("B")) {
            QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
            QCOMPARE(s.modules().size(), 2);
            return;
        }
        const bool valid = name == QLatin1String("North");
        QCOMPARE(s.prop("currentSystem"), valid ? name : QString());
        QCOMPARE(s.prop("currentFile"), QString());
        if (valid) {
            QCOMPARE(s.modules(), (QStringList{"Hall Panel|al_out_0001.cfg", "Pump Alarms|al_out_0004.cfg", "Pump Panel|al_out_0003.cfg"}));
        } else {
            QVERIFY(s.modules().isEmpty());
            QCOMPARE(s.procList()->topLevelItemCount(), 0);
            QCOMPARE(s.gates(), QStringLiteral("00000"));
        }
    }

    // What the locks enable: New needs the outputs folder and both list
    // files; Copy a current file as well; Delete, Rename and the editor
    // page the current output's own description lock too.
    void lockGating_data()
    {
        QTest::addColumn<QString>("foreign");
        QTest::addColumn<QString>("gates");
        QTest::newRow("all held") << QString() << QStringLiteral("11111");
        QTest::newRow("outputs refused") << kOutputsB << QStringLiteral("00000");
        QTest::newRow("type list refused") << QStringLiteral("config/devicetypes.xml") << QStringLiteral("00000");
        QTest::newRow("instances refused") << QStringLiteral("config/instances.xml") << QStringLiteral("00000");
        QTest::newRow("description refused") << kDescMain << QStringLiteral("11000");
        QTest::newRow("another description refused")
            << QStringLiteral("config/devicetypes/B_Copy 1 of Main.xml") << QStringLiteral("11111");
    }
    void lockGating()
    {
        QFETCH(QString, foreign);
        QFETCH(QString, gates);
        Session s;
        if (!foreign.isEmpty())
            s.host->seedLock(foreign);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        QCOMPARE(s.gates(), gates);
        // Another output's refused lock does not disable this one's page.
        s.openOutput(QStringLiteral("Copy 1 of Main"));
        s.openOutput(QStringLiteral("Main"));
        QCOMPARE(s.gates(), gates);
    }

    void replyRouting_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("value");
        QTest::newRow("file of another system") << "download" << 0 << "config/alarms/North/outputs/al_out_0001.cfg";
        QTest::newRow("file below the folder") << "download" << 0 << kOutputsB + "/sub/al_out_0002.cfg";
        QTest::newRow("outputsOld") << "download" << 0 << "config/alarms/B/outputsOld/al_out_0009.cfg";
        QTest::newRow("dot dot") << "download" << 0 << kOutputsB + "/../outputsOld/al_out_0009.cfg";
        QTest::newRow("unknown status") << "download" << 7 << kOutputsB + "/al_out_0002.cfg";
        QTest::newRow("lock never asked") << "lock" << 0 << "config/devicetypes/B_Other.xml";
        QTest::newRow("other process file") << "download" << 0 << "config/alarms/North/proc_def.cfg";
        QTest::newRow("upload never asked") << "upload" << 3 << kOutputsB;
        QTest::newRow("unknown word") << "fetch" << 0 << kOutputsB + "/al_out_0002.cfg";
    }
    void replyRouting()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QString, value);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        // A file the host never delivered lies where the reply says.
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0002.cfg", outputText("Stray", kPage, ""));
        s.fx.writeWorkingCopy("config/alarms/B/outputsOld/al_out_0009.cfg", outputText("Old", kPage, ""));
        s.infodriver()->setValue(3);
        const QString before = endState(s) + s.list("lockedFiles").join(QLatin1Char(','));
        const int m = s.mark();
        deliverReply(s.page, op, status, value);
        s.host->pump();
        QCOMPARE(endState(s) + s.list("lockedFiles").join(QLatin1Char(',')), before);
        QVERIFY(s.commands(m).isEmpty());
        QVERIFY(s.prompted(m).isEmpty());
    }

    void downloadStatusTwo()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0002.cfg", outputText("Fresh", kPage, ""));
        deliverReply(s.page, "download", 2, kOutputsB + "/al_out_0002.cfg");
        QVERIFY(s.modules().contains("Fresh|al_out_0002.cfg"));
        // Delivered again: the record follows the file, listed once.
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0002.cfg", outputText("Fresher", kPage, ""));
        deliverReply(s.page, "download", 0, kOutputsB + "/al_out_0002.cfg");
        QCOMPARE(s.modules().filter("al_out_0002.cfg"), QStringList{"Fresher|al_out_0002.cfg"});
        QCOMPARE(s.fileList()->topLevelItemCount(), 3);
        // A failed download tells the user.
        const int m = s.mark();
        deliverReply(s.page, "download", 1, kProcDefB, "gone");
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).at(0).contains("Error:\\ngone\\nNew file may be generated automatically."));
    }

    // Under a shuffled order the outputs folder's "done" may come before
    // the replies of its files: the waiting navigation finds them all the
    // same (seeds that give that order on the sample tree).
    void navigation_data() { zelk::testsupport::addReplyOrders({7, 8}); }
    void navigation()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        setCurrentSystem(QStringLiteral("B"));
        QVERIFY(s.open());
        // Before the folder arrived: kept, a later request replaces it.
        s.page->navigateTo(kPage, QStringLiteral("Main;P1"));
        QVERIFY(s.property("navigationPending").toBool());
        s.page->navigateTo(kPage, QStringLiteral("Copy 1 of Main;P3"));
        QVERIFY(s.prop("currentFile").isEmpty());
        s.host->pump();
        QVERIFY(!s.property("navigationPending").toBool());
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 of Main"));
        QCOMPARE(s.procList()->currentItem()->text(0), QStringLiteral("P3"));

        int m = s.mark();
        s.openOutput(QStringLiteral("Main;  "));
        s.openOutput(QStringLiteral("Main;P1;P2"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QVERIFY(s.prompted(m).isEmpty());
        s.openOutput(QStringLiteral("Nowhere;P1"));
        s.openOutput(QStringLiteral("Main;Nothing"));
        QCOMPARE(s.prompted(m),
                 (QStringList{R"(PROMPT ")" + kPage + R"(" information "File" "File: Nowhere - File not found")",
                              R"(PROMPT ")" + kPage
                                  + R"(" information "Process" "Process: Nothing - Process not found")"}));

        // The editor's process opens the process page on it.
        m = s.mark();
        s.procList()->setCurrentItem(s.procList()->topLevelItem(1));
        s.child<QAbstractButton>("navToProc")->click();
        QCOMPARE(s.commands(m), QStringList{cmd("navigate", "Home/Alarms/Processes,P2")});
    }

    // Opening another output shows its slots with one change over the rows
    // (each row's slot, template cells and flags told the list apart: with
    // 10,000 processes that was most of the open).
    void openTellsTheListOnce()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main;P1"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));
        QSignalSpy changes(s.procList()->model(), &QAbstractItemModel::dataChanged);
        s.openOutput(QStringLiteral("Copy 1 of Main;P3"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 of Main"));
        QCOMPARE(s.slotTexts(), (QStringList{"P1=", "P2=", "P3=1"}));
        QCOMPARE(changes.count(), 1);
        const QModelIndex from = changes.at(0).at(0).value<QModelIndex>();
        const QModelIndex to = changes.at(0).at(1).value<QModelIndex>();
        QCOMPARE(from.row(), 0);
        QCOMPARE(to.row(), 2);
    }

    void dirtyApplyClean_data() { zelk::testsupport::addReplyOrders(); }
    void dirtyApplyClean()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        QVERIFY(!s.host->isDirty(kPage));
        int m = s.mark();
        s.infodriver()->setValue(21);
        s.infodriver()->setValue(22);
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        QVERIFY(s.host->isDirty(kPage));

        m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.commands(m),
                 (QStringList{cmd("syncDirUpload", kOutputsB), cmd("uploadFile", kDescMain),
                              cmd("uploadFile", "config/devicetypes.xml"),
                              cmd("uploadFile", "config/instances.xml")}));
        s.host->pump();
        QVERIFY(s.commands(m).endsWith(cmd("clean")));
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(iniSection(s.fx.readRepository(kOutputsB + "/al_out_0001.cfg"), "ZELK_CONFIG").contains("Driver=22"));
        // The process missing from proc_def.cfg is dropped at the save.
        QCOMPARE(iniSection(s.fx.readRepository(kOutputsB + "/al_out_0001.cfg"), "Process"),
                 QByteArray("[Process]\nP1=10\nP2=11\n"));

        // A failed upload keeps the page dirty, and says so.
        m = s.mark();
        s.infodriver()->setValue(23);
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        s.host->injectFault(Fault::failUpload(QStringLiteral("config/instances.xml")));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.commands(m).contains(cmd("clean")));
        QVERIFY(s.host->isDirty(kPage));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).at(0).contains("\"Error\""));
        // A change after apply, before the answers: still dirty.
        s.host->apply(kPage);
        s.infodriver()->setValue(24);
        s.host->pump();
        QVERIFY(s.host->isDirty(kPage));
    }

    void closeUnlocks_data() { zelk::testsupport::addReplyOrders(); }
    void closeUnlocks()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        const int m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QCOMPARE(s.commands(m),
                 (QStringList{cmd("unlock", kOutputsB), cmd("unlock", "config/devicetypes.xml"),
                              cmd("unlock", "config/instances.xml"), cmd("unlock", kDescMain)}));
    }

    // A lock the host grants after the user moved to another system is
    // still the page's: uploaded by apply and given back at close.
    void lockAfterSystemChange_data() { zelk::testsupport::addReplyOrders(); }
    void lockAfterSystemChange()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        setCurrentSystem(QStringLiteral("B"));
        QVERIFY(s.open());
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("North")}));
        s.host->pump();
        QCOMPARE(s.prop("currentSystem"), QStringLiteral("North"));
        QStringList held = s.list("lockedDirs");
        held.sort();
        QCOMPARE(held, (QStringList{kOutputsB, kOutputsNorth}));
        int m = s.mark();
        s.host->apply(kPage);
        QStringList uploads = s.commands(m).filter("syncDirUpload");
        uploads.sort();
        QCOMPARE(uploads, (QStringList{cmd("syncDirUpload", kOutputsB), cmd("syncDirUpload", kOutputsNorth)}));
        s.host->pump();
        m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QStringList unlocks = s.commands(m).filter("unlock config/alarms");
        unlocks.sort();
        QCOMPARE(unlocks, (QStringList{cmd("unlock", kOutputsB), cmd("unlock", kOutputsNorth)}));
        QVERIFY(s.host->locksOf(kPage).isEmpty());
    }

    void rescans_data() { zelk::testsupport::addReplyOrders(); }
    void rescans()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB;
        QVERIFY(QFile::remove(wc + "/al_out_0004.cfg"));
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0005.cfg", outputText("Five", kPage, ""));
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0001.cfg",
                              outputText("Main", QStringLiteral("Home/Alarms/Outputs/Database"), ""));
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.modules(), QStringList{"Five|al_out_0005.cfg"});
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.gates(), QStringLiteral("10000"));
        // A changed file is read again.
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0005.cfg", outputText("Five and more", kPage, ""));
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.modules(), QStringList{"Five and more|al_out_0005.cfg"});
    }

    void newAndCopy_data() { zelk::testsupport::addReplyOrders(); }
    void newAndCopy()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0002.cfg");
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("al_out_0002.cfg"));
        QVERIFY(s.host->isDirty(kPage));
        QCOMPARE(s.infodriver()->value(), 0);
        QCOMPARE(s.slotTexts(), (QStringList{"P1=", "P2=", "P3="}));
        const QByteArray fresh = s.held(kOutputsB + "/al_out_0002.cfg");
        QCOMPARE(iniSection(fresh, "ZELK_CONFIG"), QByteArray("[ZELK_CONFIG]\nDriver=0\n"));
        QCOMPARE(iniSection(fresh, "Process"), QByteArray("[Process]\n"));
        QVERIFY(fresh.contains("Module=alm_zelk_op\n"));

        // Copy: "Copy 2 of Main" (Copy 1 exists), Main's number and slots.
        s.openOutput(QStringLiteral("Main"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 2 of Main"));
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0005.cfg");
        QCOMPARE(s.infodriver()->value(), 7);
        QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));

        // The "db" ending of the file read last goes to New and Copy.
        s.openOutput(QStringLiteral("Copy 1 of Main"));
        QVERIFY(s.property("dbFlag").toBool());
        s.action("new")->trigger();
        // (al_out_0006 is taken by AL_OUT_0006.CFG, whatever its case.)
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0007.cfg");
        QVERIFY(s.held(kOutputsB + "/al_out_0007.cfg").contains("Module=alm_zelk_opdb\n"));
        s.openOutput(QStringLiteral("Copy 1 of Main"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 of Copy 1 of Main"));
        QVERIFY(s.held(kOutputsB + "/al_out_0008.cfg").contains("Module=alm_zelk_opdb\n"));
    }

    // "Copy 1 of " and the name must fit the 255 characters the module list
    // reads: a longer copy is refused and nothing is written.
    void rename_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::newRow("taken") << "Copy 1 of Main" << "New name already exist.";
        QTest::newRow("empty") << "" << "The name is empty.";
        QTest::newRow("blank") << " Main2" << "The name may not begin or end with a blank.";
        QTest::newRow("slash") << "a/b" << "The name may not be";
        QTest::newRow("dot dot") << ".." << "The name may not be";
        QTest::newRow("semicolon") << "a;b" << "The name may not hold \\\";\\\".";
        // The module file holds Latin-1 and the module list reads at most
        // 255 bytes of its Name: the name written is the name listed.
        QTest::newRow("beyond Latin-1") << QStringLiteral("Kessel \u03a9")
                                        << "The name may not hold characters beyond Latin-1";
        QTest::newRow("Latin-1") << QStringLiteral("Kessel \u00e9") << "";
        QTest::newRow("256 characters") << QString(256, QLatin1Char('n'))
                                        << "The name may not be longer than 255 characters";
        QTest::newRow("unchanged") << "Main" << "";
        QTest::newRow("good") << "Main <b>2" << "";
    }
    void rename()
    {
        QFETCH(QString, text);
        QFETCH(QString, box);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        const int m = s.mark();
        s.action("rename")->trigger();
        QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), text));
        const QStringList prompts = s.prompted(m);
        if (box.isEmpty()) {
            QVERIFY2(prompts.isEmpty(), qPrintable(prompts.join(QLatin1Char('\n'))));
        } else {
            QCOMPARE(prompts.size(), 1);
            QVERIFY2(prompts.at(0).contains("critical \"cZELK Output Editor\" \"" + box), qPrintable(prompts.at(0)));
            QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
            QCOMPARE(s.fileList()->currentItem()->text(0), QStringLiteral("Main"));
            QTRY_VERIFY(zelk::testsupport::PageSession::renameEditor(s.fileList()));
            return;
        }
        const bool changed = text != QLatin1String("Main");
        QCOMPARE(s.prop("currentFileName"), text);
        QCOMPARE(s.host->isDirty(kPage), changed);
        if (changed) {
            QCOMPARE(s.topLabel()->text(),
                     QStringLiteral("<h1>Alarms ZELK Output - ") + text.toHtmlEscaped() + QStringLiteral("</h1>"));
            QVERIFY(s.commands(m).contains(cmd("lock", "config/devicetypes/B_" + text + ".xml")));
            // Written as it is listed.
            s.page->activate(false);
            QVERIFY(s.held(kOutputsB + "/al_out_0001.cfg").contains("\nName=" + text.toLatin1() + "\n"));
        }
    }

    // A listing of "config/alarms" without the open system arrives while a
    // dialog or box of the page is open: the page lets the system go (its
    // rows, templates and module rows with it), and what the dialog or box
    // answers then touches nothing of what went.
    void listingDuringPrompt_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("step");
        QTest::newRow("auto number") << "B" << "Main" << "autoNum";
        QTest::newRow("manage templates") << "North" << "Pump Alarms" << "manTemp";
        QTest::newRow("refused rename") << "B" << "Main" << "rename";
    }
    void listingDuringPrompt()
    {
        QFETCH(QString, system);
        QFETCH(QString, output);
        QFETCH(QString, step);
        Session s;
        QVERIFY(s.start(system));
        s.openOutput(output);
        QVERIFY(s.procList()->topLevelItemCount() > 0);
        config_plugin_reply listing;
        listing.op = QStringLiteral("dir");
        listing.value = QStringLiteral("config/alarms");
        listing.error = QStringLiteral("<dir><dir name=\"Other\"/></dir>");
        const int m = s.mark();
        s.prompts->answerDialog([](QDialog *d) {
            // Every slot of the numbering, every template of the manager.
            if (auto *base = d->findChild<QSpinBox *>(QStringLiteral("spinBase")))
                base->setValue(base->value() + 1);
            return int(QDialog::Accepted);
        });
        if (step == QLatin1String("rename"))
            s.action("rename")->trigger();
        {
            zelk::testsupport::ReplyDuringPrompt during(s.page, listing);
            if (step == QLatin1String("rename"))
                QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), QStringLiteral("Copy 1 of Main")));
            else
                s.child<QPushButton>(qPrintable(step))->click();
        }
        QCoreApplication::processEvents();
        QCOMPARE(s.prompted(m).size(), 1);
        QCOMPARE(s.prop("currentFile"), QString());
        QVERIFY(s.modules().isEmpty());
        QCOMPARE(s.procList()->topLevelItemCount(), 0);
        QVERIFY(s.list("templateNames").isEmpty());
        QVERIFY(!zelk::testsupport::PageSession::renameEditor(s.fileList()));
    }

    void deleteFile_data() { zelk::testsupport::addReplyOrders(); }
    void deleteFile()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        const int m = s.mark();
        s.action("delete")->trigger();
        QVERIFY(s.prompted(m).isEmpty());
        // The working copy's file goes at Apply (the other output page
        // mirrors the folder up too).
        QVERIFY(s.heldDeleted(kOutputsB + "/al_out_0001.cfg"));
        QCOMPARE(s.modules(), QStringList{"Copy 1 of Main|al_out_0004.cfg"});
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        // Chosen again before Apply, the system does not list it.
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.modules(), QStringList{"Copy 1 of Main|al_out_0004.cfg"});
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + kOutputsB + "/al_out_0001.cfg"));
        QVERIFY(s.fx.readRepository(kOutputsB + "/al_out_0001.cfg").isEmpty());
    }

    // Without an open output the page shows its form's heading, as the
    // database-output page does, never an empty one or the name of an
    // output that is no longer open.
    void headingWithoutOutput_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("delete") << QStringLiteral("delete");
        QTest::newRow("another system") << QStringLiteral("North");
        QTest::newRow("no system") << QString();
        QTest::newRow("refused system") << QStringLiteral("..");
    }
    void headingWithoutOutput()
    {
        QFETCH(QString, step);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarm ZELK Output</h1>"));
        s.openOutput(QStringLiteral("Main"));
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarms ZELK Output - Main</h1>"));
        if (step == QLatin1String("delete")) {
            s.action("delete")->trigger();
        } else {
            QVERIFY(s.invoke("selectSystem", {step}));
        }
        s.host->pump();
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarm ZELK Output</h1>"));
    }

    // A module file that cannot be written: the old file stays, the edit
    // stays, the user is told and the folder is not uploaded.
    void failedSave()
    {
        const zelk::testsupport::OtherUserTempDir tmp;
        QVERIFY(tmp.isValid());
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        const QByteArray before = s.fx.readWorkingCopy(kOutputsB + "/al_out_0001.cfg");
        s.infodriver()->setValue(99);
        const QString dir = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB;
        const bool root = geteuid() == 0;
        if (root) {
            // The super-user writes anywhere: the save runs as another user,
            // who may enter the fixture's folders.
            const QString top = QFileInfo(s.fx.workingCopy()).absolutePath();
            for (QString d = dir; d.startsWith(top); d = QFileInfo(d).absolutePath())
                QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0555) == 0);
        if (root)
            QVERIFY(seteuid(zelk::testsupport::kOtherUser) == 0);
        const int m = s.mark();
        s.page->navigateTo(kPage, QStringLiteral("Copy 1 of Main"));
        s.page->apply();
        if (root)
            QVERIFY(seteuid(0) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
        s.host->pump();
        QCOMPARE(s.fx.readWorkingCopy(kOutputsB + "/al_out_0001.cfg"), before);
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QCOMPARE(s.infodriver()->value(), 99);
        QVERIFY(s.host->isDirty(kPage));
        QVERIFY(!s.commands(m).contains(cmd("syncDirUpload", kOutputsB)));
        QVERIFY(!s.prompted(m).filter("warning \"Alarm output\" \"Failed to open file - ").isEmpty());
        // Writable again: apply writes it and goes clean.
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(iniSection(s.fx.readRepository(kOutputsB + "/al_out_0001.cfg"), "ZELK_CONFIG").contains("Driver=99"));
        QVERIFY(!s.host->isDirty(kPage));
    }

    // A module file that cannot be read is not shown and never written
    // over: it can be deleted, not copied or renamed.
    void unreadableFile()
    {
        // Root reads every file: as root the page reads as another user.
        const bool root = geteuid() == 0;
        const zelk::testsupport::OtherUserTempDir tmp;
        QVERIFY(tmp.isValid());
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        const QString file = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB + "/al_out_0001.cfg";
        const QString top = QFileInfo(s.fx.workingCopy()).absolutePath();
        for (QString d = QFileInfo(file).absolutePath(); d.startsWith(top); d = QFileInfo(d).absolutePath())
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        if (root)
            QVERIFY(seteuid(zelk::testsupport::kOtherUser) == 0);
        s.page->navigateTo(kPage, QStringLiteral("Main"));
        if (root)
            QVERIFY(seteuid(0) == 0);
        s.host->pump();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QCOMPARE(s.slotTexts(), (QStringList{"P1=", "P2=", "P3="}));
        QCOMPARE(s.gates(), QStringLiteral("10100"));
        const int m = s.mark();
        s.action("delete")->trigger();
        QVERIFY(s.heldDeleted(kOutputsB + "/al_out_0001.cfg"));
        QCOMPARE(s.modules(), QStringList{"Copy 1 of Main|al_out_0004.cfg"});
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
    }

    // The process file arriving after the module file, and changing under
    // unsaved edits, keeps the slots.
    void lateProcessFile_data() { zelk::testsupport::addReplyOrders(); }
    void lateProcessFile()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(orderOf(order), seed);
        s.host->injectFault(Fault::failDownload(kProcDefB));
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main"));
        QCOMPARE(s.procList()->topLevelItemCount(), 0);
        // Saved before the process file was read: every line kept.
        s.infodriver()->setValue(5);
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(iniSection(s.fx.readWorkingCopy(kOutputsB + "/al_out_0001.cfg"), "Process"),
                 QByteArray("[Process]\nP1=10\nP2=11\nGone=12\n"));
        // It arrives: the open file's slots fill the rows.
        s.page->activate(true);
        s.host->pump();
        QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));
        // An unsaved slot, then the file changes under it.
        s.procList()->topLevelItem(2)->setText(4, QStringLiteral("30"));
        s.fx.writeWorkingCopy(kProcDefB, "[P0]\nGroup=G0\n[P1]\nGroup=G1\n[P2]\nGroup=G1\n[P3]\nGroup=G2\n");
        deliverReply(s.page, "download", 0, kProcDefB);
        QCOMPARE(s.slotTexts(), (QStringList{"P0=", "P1=10", "P2=11", "P3=30"}));
        QCOMPARE(s.list("processNames"), (QStringList{"P0", "P1", "P2", "P3"}));
    }

    void sampleCounts()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("North")));
        QCOMPARE(s.modules(), (QStringList{"Hall Panel|al_out_0001.cfg", "Pump Alarms|al_out_0004.cfg", "Pump Panel|al_out_0003.cfg"}));
        // North: three device outputs and the database output "Hall log".
        QCOMPARE(QDir(s.fx.repository() + "/" + kOutputsNorth).entryList(QDir::Files).size(), 4);
        // Harbour: the device output and the database output "Harbour log".
        QCOMPARE(QDir(s.fx.repository() + "/config/alarms/Harbour/outputs").entryList(QDir::Files).size(), 2);
    }

    // The sample's output with a template: the pumps' rows carry the
    // template and their instance, with base + place * offset + the
    // parameter's slot, and cannot be selected; the output's own row keeps
    // its slot.
    void sampleTemplateOutput()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("North")));
        s.openOutput(QStringLiteral("Pump Alarms;Door_Open"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Pump Alarms"));
        QCOMPARE(s.infodriver()->value(), 20);
        QCOMPARE(s.procList()->currentItem()->text(0), QStringLiteral("Door_Open"));
        QTreeWidget *l = s.procList();
        const auto slotRows = [l] {
            QStringList rows;
            for (int i = 0; i < l->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *row = l->topLevelItem(i);
                if (row->text(4).isEmpty())
                    continue;
                rows << QStringList{row->text(0), row->text(2), row->text(3), row->text(4),
                                    (row->flags() & Qt::ItemIsSelectable) ? "selectable" : "fixed"}
                            .join(QLatin1Char('|'));
            }
            return rows;
        };
        const QStringList expected{"Door_Open|||7|selectable", "PMP1_fail|pmp|PMP1|101|fixed",
                                   "PMP1_warn|pmp|PMP1|102|fixed", "PMP2_fail|pmp|PMP2|111|fixed",
                                   "PMP2_warn|pmp|PMP2|112|fixed"};
        QCOMPARE(slotRows(), expected);
        QCOMPARE(l->topLevelItemCount(), 16);   // every process of North
        QVERIFY(s.prompted().isEmpty());

        // The manager lists the template's parameters with their slots (its
        // prefix is an instance's stem); OK leaves every row as it was.
        QStringList listed;
        s.prompts->answerDialog([&listed](QDialog *d) {
            auto *rows = d->findChild<QTreeWidget *>("listSlots");
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                listed << rows->topLevelItem(i)->text(0) + QLatin1Char('=') + rows->topLevelItem(i)->text(1);
            return int(QDialog::Accepted);
        });
        s.child<QPushButton>("manTemp")->click();
        QCOMPARE(listed, (QStringList{"_fail=1", "_warn=2"}));
        QCOMPARE(slotRows(), expected);
    }
};

QTEST_MAIN(TestSlotcastPage)
#include "tst_page.moc"
