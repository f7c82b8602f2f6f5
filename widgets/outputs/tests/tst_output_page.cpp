// The frame both output plug-ins' pages share (widgets/outputs/
// outputmodulepage.h), driven through the host core against each
// plug-in's fixture tree: one suite, built once per plug-in with its words
// and fixture (ZELK_OUTPUT_PAGE_SESSION names the plug-in's session
// header, ZELK_OUTPUT_PAGE_NAMESPACE its namespace). What only one page
// does stays in that page's own tests (page/tests/tst_page.cpp).
//
// Covered here: the plug-in and the windows the frame builds (docks in the
// page's order, the browser tab, the menu and tool bar with the four
// module actions, the About text, the editor page covering the widget),
// activation, system selection, reply routing, downloads and a refused
// lock, navigation, the dirty state, Apply and its clean rule, locks of
// two systems and close, rescans of the outputs folder, rename, delete,
// and Copy's name check.
//
// The session header gives, besides `Session` (with `currentProcess()`,
// `processRows()`, `selectProcess(name)`) and `kWords`: `editOpen(s, n)`
// (an edit of the open output), `holdsEdit(file, n)`, `checkSaved(file,
// n)` (the main output as Apply wrote it), `checkOpenB(s)` (the page's
// views of the main output open on its first process), `checkNoFile(s)`,
// `checkRenamed(s, mark, name)` (what else a rename of the open output
// sends) and `givenAway()` (the main output's file owned by the other page).

#include ZELK_OUTPUT_PAGE_SESSION

#include "sdk/config_plugin_reply.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

using namespace ZELK_OUTPUT_PAGE_NAMESPACE;

namespace {

const zelk::testsupport::OutputPageWords &w = kWords;

using zelk::testsupport::boxesOf;
using zelk::testsupport::cmd;
using zelk::testsupport::deliverReply;

// The main module open on a process of B ("name;process").
QString mainOn(int process)
{
    return w.mainName + QLatin1Char(';') + w.processes.at(process);
}

} // namespace

class TestOutputPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    void pluginAndWidgets()
    {
        Session s;
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QCOMPARE(s.host->menuPaths(), QStringList{w.page});
        QVERIFY(!s.host->isDebugPlugin(w.page));
        QCOMPARE(s.host->icon(w.page).size(), QSize(14, 14));
        QVERIFY(s.open());
        QCOMPARE(s.page->objectName(), w.page);
        QCOMPARE(QLatin1String(s.page->metaObject()->className()), w.className);
        const QList<QWidget *> docks = s.page->dockWindows();
        QCOMPARE(docks.size(), 2);
        auto *bar = qobject_cast<QToolBar *>(docks.at(w.toolBarFirst ? 0 : 1));
        QVERIFY(bar);
        QCOMPARE(bar->objectName(), w.page + QLatin1Char('/') + w.toolBarTitle);
        QCOMPARE(docks.at(w.toolBarFirst ? 1 : 0)->objectName(), w.page + QStringLiteral("/browser"));
        auto *tabs = qobject_cast<QTabWidget *>(s.dock()->widget());
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alarm Outputs modules"));
        QVERIFY(tabs->widget(0)->isAncestorOf(s.fileList()));
        QCOMPARE(s.fileList()->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(s.fileList()->headerItem()->text(1), QStringLiteral("Config File"));
        QCOMPARE(s.fileList()->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(s.page->popupMenus().size(), 1);
        QMenu *menu = s.page->popupMenus().at(0);
        QCOMPARE(menu->objectName(), w.menuTitle);
        const QString noun = QLatin1Char(' ') + w.noun;
        const char *names[] = {"new", "delete", "duplicate", "rename"};
        const QString texts[] = {"&New" + noun, "&Delete" + noun, "&Copy" + noun, "&Rename" + noun};
        const QString tips[] = {"New" + noun, "Delete" + noun, QStringLiteral("Duplicate Output"), "Rename" + noun};
        const QKeySequence keys[] = {QKeySequence(QStringLiteral("Ctrl+N")), w.deleteKey,
                                     QKeySequence(QStringLiteral("Ctrl+D")), QKeySequence()};
        for (int i = 0; i < 4; ++i) {
            QAction *a = s.action(names[i]);
            QVERIFY(a);
            QCOMPARE(menu->actions().at(i), a);
            QCOMPARE(bar->actions().at(i), a);
            QCOMPARE(a->text(), texts[i]);
            QCOMPARE(a->toolTip(), tips[i]);
            QCOMPARE(a->shortcut(), keys[i]);
            QVERIFY(!a->icon().isNull());
            QVERIFY(!a->isEnabled());
        }
        // Delete acts only while the file list has the focus.
        QCOMPARE(s.action("delete")->shortcutContext(), Qt::WidgetShortcut);
        QVERIFY(!s.editor()->isEnabled());
        QCOMPARE(s.host->about(w.page), w.about);
        // The editor page covers the widget.
        s.page->show();
        s.page->resize(1024, 800);   // above either editor page's least size
        QApplication::processEvents();
        QCOMPARE(s.editor()->geometry(), s.page->rect());
    }

    // Activation asks for the systems, the chosen system's process file
    // and outputs folder, and what the page needs whatever the system; once
    // all arrived, only for the systems, and the folder is read again from
    // the working copy.
    void activation_data()
    {
        QTest::addColumn<QString>("system");
        QTest::newRow("no system") << QString();
        QTest::newRow("a system") << QStringLiteral("B");
    }
    void activation()
    {
        QFETCH(QString, system);
        Session s;
        QVERIFY(s.start(system));
        QStringList first{cmd("dir", "config/alarms")};
        if (!system.isEmpty())
            first << cmd("downloadFile", kProcDefB) << cmd("checkoutDir", kOutputsB);
        QCOMPARE(s.commands(), first + w.alwaysAsked);
        if (!system.isEmpty())
            QCOMPARE(s.endState(), w.endStateB);
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0005.cfg", w.moduleText(QStringLiteral("Five")));
        const int m = s.mark();
        s.page->activate(false);
        s.page->activate(true);
        s.host->pump();
        QCOMPARE(s.commands(m), QStringList{cmd("dir", "config/alarms")});
        if (system.isEmpty())
            return;
        QVERIFY(s.modules().contains(QStringLiteral("Five|al_out_0005.cfg")));
        // The rows are sorted on the name.
        QCOMPARE(s.rows(), w.rowsWithFive);
    }

    // The same end state whatever order the host's replies come in.
    void replyOrders_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void replyOrders()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        QVERIFY(s.start(QStringLiteral("B")));
        QCOMPARE(s.endState(), w.endStateB);
        s.openOutput(mainOn(0));
        QCOMPARE(s.prop("currentFileName"), w.mainName);
        QCOMPARE(s.currentProcess(), w.processes.at(0));
        QCOMPARE(s.gates(), QStringLiteral("11111"));
        checkOpenB(s);
    }

    // Another system, the same one or a name that is none: the open
    // module is saved first; what the system needs is asked for.
    void selectSystem_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("sent");
        QTest::newRow("other system")
            << QStringLiteral("North")
            << QStringList{cmd("downloadFile", "config/alarms/North/proc_def.cfg"), cmd("checkoutDir", kOutputsNorth)};
        QTest::newRow("same system, all arrived") << QStringLiteral("B") << QStringList{};
        QTest::newRow("empty") << QString() << QStringList{};
        QTest::newRow("parent") << QStringLiteral("..") << QStringList{};
        QTest::newRow("slash") << QStringLiteral("B/outputs") << QStringList{};
        QTest::newRow("backslash") << QStringLiteral("B\\outputs") << QStringList{};
    }
    void selectSystem()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, sent);
        Session s;
        QVERIFY(s.startOn(QStringLiteral("B"), mainOn(0)));
        editOpen(s, 9);   // unsaved: the switch saves it first
        const QStringList before = s.modules();
        const int m = s.mark();
        QVERIFY(s.invoke("selectSystem", {name}));
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QRegularExpression("^(downloadFile|checkoutDir|lock) ")), sent);
        QVERIFY(holdsEdit(s.held(w.mainFile), 9));
        if (name == QLatin1String("B")) {
            QCOMPARE(s.prop("currentFileName"), w.mainName);
            QCOMPARE(s.modules(), before);
            return;
        }
        const bool valid = name == QLatin1String("North");
        QCOMPARE(s.prop("currentSystem"), valid ? name : QString());
        QCOMPARE(s.prop("currentFile"), QString());
        checkNoFile(s);
        if (valid) {
            QCOMPARE(s.modules(), w.northModules);
            QCOMPARE(s.processRows(), 16);   // the sample North's processes
        } else {
            QVERIFY(s.modules().isEmpty());
            QCOMPARE(s.processRows(), 0);
            QCOMPARE(s.gates(), QStringLiteral("00000"));
        }
    }

    // Replies the page did not ask for, or for paths it does not take,
    // change nothing and send nothing.
    void replyRouting_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("value");
        QTest::newRow("file of another system") << "download" << 0 << kOutputsNorth + "/al_out_0001.cfg";
        QTest::newRow("file of another system, listed there") << "download" << 0 << kOutputsNorth + "/al_out_0002.cfg";
        QTest::newRow("file below the folder") << "download" << 0 << kOutputsB + "/sub/al_out_0005.cfg";
        QTest::newRow("outputsOld") << "download" << 0 << "config/alarms/B/outputsOld/al_out_0009.cfg";
        QTest::newRow("outputsOld, a free number") << "download" << 0 << "config/alarms/B/outputsOld/al_out_0005.cfg";
        QTest::newRow("dot dot") << "download" << 0 << kOutputsB + "/../outputsOld/al_out_0009.cfg";
        QTest::newRow("dot dot in the name") << "download" << 0 << kOutputsB + "/al_out_/../.cfg";
        QTest::newRow("backslash") << "download" << 0 << kOutputsB + "\\al_out_0005.cfg";
        QTest::newRow("13 characters") << "download" << 0 << kOutputsB + "/al_out_05.cfg";
        QTest::newRow("16 characters") << "download" << 0 << kOutputsB + "/al_out_00005.cfg";
        QTest::newRow("letters") << "download" << 0 << kOutputsB + "/al_out_00A5.cfg";
        QTest::newRow("unknown status") << "download" << 7 << kOutputsB + "/al_out_0005.cfg";
        QTest::newRow("lock never asked") << "lock" << 0 << "config/devicetypes/B_Other.xml";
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
            s.fx.writeWorkingCopy(kOutputsB + "/" + name, w.moduleText(QStringLiteral("Stray")));
        for (const char *name : {"al_out_0005.cfg", "al_out_0009.cfg"})
            s.fx.writeWorkingCopy(QStringLiteral("config/alarms/B/outputsOld/") + name, w.moduleText(QStringLiteral("Old")));
        s.openOutput(w.mainName);
        editOpen(s, 3);
        const QString before = s.endState() + s.prop("currentFile") + s.list("lockedFiles").join(QLatin1Char(','));
        const int m = s.mark();
        deliverReply(s.page, op, status, value);
        s.host->pump();
        QCOMPARE(s.endState() + s.prop("currentFile") + s.list("lockedFiles").join(QLatin1Char(',')), before);
        QVERIFY(s.commands(m).isEmpty());
        QVERIFY(s.prompted(m).isEmpty());
        QVERIFY(s.host->isDirty(w.page));
    }

    // Downloads: status 2 lists as 0 does, a file delivered again keeps one
    // record and row that follow the file, a failed download tells the
    // user; a refused lock says so and keeps the module actions disabled
    // until any other status grants it.
    void downloads()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        const QString five = kOutputsB + "/al_out_0005.cfg";
        const int rows = s.fileList()->topLevelItemCount();
        s.fx.writeWorkingCopy(five, w.moduleText(QStringLiteral("Fresh")));
        deliverReply(s.page, "download", 2, five);
        QVERIFY(s.modules().contains("Fresh|al_out_0005.cfg"));
        deliverReply(s.page, "download", 0, five);
        QCOMPARE(s.modules().filter("al_out_0005.cfg"), QStringList{"Fresh|al_out_0005.cfg"});
        s.fx.writeWorkingCopy(five, w.moduleText(QStringLiteral("Fresher")));
        deliverReply(s.page, "download", 0, five);
        QCOMPARE(s.modules().filter("al_out_0005.cfg"), QStringList{"Fresher|al_out_0005.cfg"});
        QCOMPARE(s.fileList()->topLevelItemCount(), rows + 1);
        const int m = s.mark();
        deliverReply(s.page, "download", 1, kProcDefB, "gone");
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY2(s.prompted(m).at(0).endsWith(w.failedDownloadBox), qPrintable(s.prompted(m).at(0)));

        Session r;
        r.host->seedLock(kOutputsB);
        QVERIFY(r.start(QStringLiteral("B")));
        QCOMPARE(r.prompted().filter("\"Lock\"").size(), 1);
        QVERIFY(r.prompted().filter("\"Lock\"").at(0).contains("Lock: " + kOutputsB + " - "));
        QCOMPARE(r.gates(), QStringLiteral("00000"));
        r.openOutput(w.mainName);
        QCOMPARE(r.prop("currentFileName"), w.mainName);
        QCOMPARE(r.gates(), QStringLiteral("00000"));
        deliverReply(r.page, "lock", 2, kOutputsB);
        QCOMPARE(r.gates(), QStringLiteral("11111"));
    }

    // Under a shuffled order the outputs folder's "done" may come before
    // the replies of its files: the waiting navigation finds them all the
    // same (seeds 1 and 8 give that order on the fixtures).
    void navigation_data() { zelk::testsupport::addReplyOrders({7, 1, 8}); }
    void navigation()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        setCurrentSystem(QStringLiteral("B"));
        QVERIFY(s.open());
        // Before the folder arrived: kept, a later request replaces it.
        s.page->navigateTo(w.page, w.otherName + QLatin1Char(';') + w.processes.at(2));
        QVERIFY(s.property("navigationPending").toBool());
        s.page->navigateTo(w.page, mainOn(1));
        QCOMPARE(s.prop("pendingNavigation"), mainOn(1));
        QVERIFY(s.prop("currentFile").isEmpty());
        s.host->pump();
        QVERIFY(!s.property("navigationPending").toBool());
        QCOMPARE(s.prop("currentFileName"), w.mainName);
        QCOMPARE(s.currentProcess(), w.processes.at(1));

        int m = s.mark();
        s.openOutput(w.otherName + QStringLiteral(";   "));
        QCOMPARE(s.prop("currentFileName"), w.otherName);
        s.openOutput(mainOn(0) + QLatin1Char(';') + w.processes.at(2));
        QCOMPARE(s.prop("currentFileName"), w.mainName);
        for (const QString &context : {QString(), QStringLiteral(";"), QStringLiteral(";;;;"), ";;" + w.mainName})
            s.page->navigateTo(w.page, context);
        QCOMPARE(s.prop("currentFileName"), w.mainName);
        QVERIFY(s.prompted(m).isEmpty());
        s.openOutput(QStringLiteral("Nowhere;") + w.processes.at(0));
        s.openOutput(w.mainName + QStringLiteral(";Nothing"));
        s.openOutput(QString(5000, QLatin1Char('x')));
        const QString box = QStringLiteral("PROMPT \"") + w.page + QStringLiteral("\" information ");
        QCOMPARE(s.prompted(m),
                 (QStringList{box + QStringLiteral("\"File\" \"File: Nowhere - File not found\""),
                              box + QStringLiteral("\"Process\" \"Process: Nothing - Process not found\""),
                              box + QStringLiteral("\"File\" \"File: ") + QString(5000, QLatin1Char('x'))
                                  + QStringLiteral(" - File not found\"")}));

        // The editor's process opens the process page on it.
        m = s.mark();
        s.selectProcess(w.processes.at(1));
        s.child<QAbstractButton>("navToProc")->click();
        QCOMPARE(s.commands(m), QStringList{cmd("navigate", "Home/Alarms/Processes," + w.processes.at(1))});
    }

    // An edit makes the page dirty once; Apply saves and uploads, and the
    // page goes clean when every upload succeeded.
    void dirtyApplyClean_data() { zelk::testsupport::addReplyOrders(); }
    void dirtyApplyClean()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        QVERIFY(s.startOn(QStringLiteral("B"), mainOn(0)));
        QVERIFY(!s.host->isDirty(w.page));
        int m = s.mark();
        editOpen(s, 21);
        editOpen(s, 22);
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        QVERIFY(s.host->isDirty(w.page));

        m = s.mark();
        s.host->apply(w.page);
        QCOMPARE(s.commands(m), w.applied);
        s.host->pump();
        QVERIFY(s.commands(m).endsWith(cmd("clean")));
        QVERIFY(!s.host->isDirty(w.page));
        checkSaved(s.fx.readRepository(w.mainFile), 22);
        if (QTest::currentTestFailed())
            return;

        // A failed upload keeps the page dirty, and says so.
        m = s.mark();
        editOpen(s, 23);
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        s.host->injectFault(Fault::failUpload(w.failingUpload));
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(!s.commands(m).contains(cmd("clean")));
        QVERIFY(s.host->isDirty(w.page));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).at(0).contains("\"Error\""));
        // A change after apply, before the answers: still dirty.
        s.host->apply(w.page);
        editOpen(s, 24);
        s.host->pump();
        QVERIFY(s.host->isDirty(w.page));
    }

    void closeUnlocks_data() { zelk::testsupport::addReplyOrders(); }
    void closeUnlocks()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        QVERIFY(s.startOn(QStringLiteral("B"), w.mainName));
        const int m = s.mark();
        QVERIFY(s.host->close(w.page, Host::Close::Discard));
        QCOMPARE(s.commands(m), w.unlocksB);
    }

    // Locks of two systems, granted before the user moved to the other or
    // after: each folder is the page's, uploaded once by apply (in the
    // order granted) and given back at close.
    void twoSystems_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<bool>("grantedFirst");
        for (const bool first : {true, false}) {
            const char *when = first ? "granted first" : "granted after the move";
            QTest::addRow("%s, natural", when) << int(ReplyOrder::Natural) << 0u << first;
            QTest::addRow("%s, lock-first", when) << int(ReplyOrder::LockFirst) << 0u << first;
            QTest::addRow("%s, shuffled 7", when) << int(ReplyOrder::Shuffle) << 7u << first;
        }
    }
    void twoSystems()
    {
        QFETCH(bool, grantedFirst);
        Session s(Session::rowOrder(), Session::rowSeed());
        if (grantedFirst) {
            QVERIFY(s.startOn(QStringLiteral("B"), mainOn(0)));
            editOpen(s, 31);
        } else {
            setCurrentSystem(QStringLiteral("B"));
            QVERIFY(s.open());
        }
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("North")}));
        s.host->pump();
        QCOMPARE(s.prop("currentSystem"), QStringLiteral("North"));
        QStringList held = s.list("lockedDirs");
        held.sort();
        QCOMPARE(held, (QStringList{kOutputsB, kOutputsNorth}));
        if (grantedFirst) {
            s.openOutput(w.northOpen);
            editOpen(s, 32);
        }
        int m = s.mark();
        s.host->apply(w.page);
        QStringList uploads = s.commands(m).filter("syncDirUpload");
        if (!grantedFirst)
            uploads.sort();
        QCOMPARE(uploads, (QStringList{cmd("syncDirUpload", kOutputsB), cmd("syncDirUpload", kOutputsNorth)}));
        s.host->pump();
        QVERIFY(!s.host->isDirty(w.page));
        if (grantedFirst) {
            QVERIFY(holdsEdit(s.fx.readRepository(w.mainFile), 31));
            QVERIFY(holdsEdit(s.fx.readRepository(kOutputsNorth + "/" + w.northModules.at(0).section(QLatin1Char('|'), 1)), 32));
        }
        m = s.mark();
        QVERIFY(s.host->close(w.page, Host::Close::Discard));
        QStringList unlocks = s.commands(m).filter("unlock config/alarms");
        if (!grantedFirst)
            unlocks.sort();
        QCOMPARE(unlocks, (QStringList{cmd("unlock", kOutputsB), cmd("unlock", kOutputsNorth)}));
        QVERIFY(s.host->locksOf(w.page).isEmpty());
    }

    // The outputs folder read again when the system is chosen again: a file
    // gone, one added (one without a Name under its file name), a folder of
    // a module's name passed over, the open module kept open; a changed file
    // read again; the open module given to the other output page: gone,
    // and the page shows no output.
    void rescans_data() { zelk::testsupport::addReplyOrders(); }
    void rescans()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        QVERIFY(s.startOn(QStringLiteral("B"), w.mainName));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB;
        QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + w.otherFile));
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0005.cfg", w.namelessText);
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0007.cfg", w.moduleText(QStringLiteral("Seven")));
        QVERIFY(QDir().mkpath(wc + "/al_out_0008.cfg"));
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        const QString main = w.mainName + QLatin1Char('|') + QFileInfo(w.mainFile).fileName();
        QStringList listed{main, "Seven|al_out_0007.cfg", "al_out_0005.cfg|al_out_0005.cfg"};
        listed.sort();
        QCOMPARE(s.modules(), listed);
        QCOMPARE(s.prop("currentFileName"), w.mainName);
        // Changed on disk: read again; given to the other plug-in: gone, and
        // the open module with it.
        QTest::qWait(1100);
        s.fx.writeWorkingCopy(kOutputsB + "/al_out_0007.cfg", w.moduleText(QStringLiteral("Seven and more")));
        s.fx.writeWorkingCopy(w.mainFile, givenAway());
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.modules(), (QStringList{"Seven and more|al_out_0007.cfg", "al_out_0005.cfg|al_out_0005.cfg"}));
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.gates(), QStringLiteral("10000"));
        checkNoFile(s);
    }

    // The open module renamed through its row: names the name rules, the
    // other module or the module list refuse put the old name back after a
    // box and open the row again; its own name changes nothing; a good
    // name is shown, makes the page dirty and is written as it is listed.
    void rename_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        QTest::newRow("taken") << w.otherName << "New name already exist.";
        QTest::newRow("empty") << "" << "The name is empty.";
        QTest::newRow("blank") << " Main2" << "The name may not begin or end with a blank.";
        // Where the name makes a file's path, one that cannot is refused.
        QTest::newRow("slash") << "a/b" << (w.nameMakesPath ? "The name may not be" : "");
        QTest::newRow("dot dot") << ".." << (w.nameMakesPath ? "The name may not be" : "");
        QTest::newRow("semicolon") << "a;b" << "The name may not hold \\\";\\\"";
        // The module file holds Latin-1 and the module list reads at most
        // 255 bytes of its Name: the name written is the name listed.
        QTest::newRow("beyond Latin-1") << QStringLiteral("Kessel \u03a9")
                                        << "The name may not hold characters beyond Latin-1: the file cannot keep them.";
        QTest::newRow("Latin-1") << QStringLiteral("Kessel \u00e9") << "";
        QTest::newRow("256 characters") << QString(256, QLatin1Char('n'))
                                        << "The name may not be longer than 255 characters";
        QTest::newRow("unchanged") << w.mainName << "";
        QTest::newRow("good") << "Main <b>2" << "";
    }
    void rename()
    {
        QFETCH(QString, text);
        QFETCH(QString, box);
        Session s;
        QVERIFY(s.startOn(QStringLiteral("B"), w.mainName));
        const int m = s.mark();
        s.action("rename")->trigger();
        QVERIFY(Session::finishRename(s.fileList(), text));
        const QStringList prompts = s.prompted(m);
        if (!box.isEmpty()) {
            QCOMPARE(prompts.size(), 1);
            QVERIFY2(prompts.at(0).contains("critical \"" + w.editorCaption + "\" \"" + box), qPrintable(prompts.at(0)));
            QCOMPARE(s.prop("currentFileName"), w.mainName);
            QCOMPARE(s.fileList()->currentItem()->text(0), w.mainName);
            QVERIFY(!s.host->isDirty(w.page));
            QTRY_VERIFY(Session::renameEditor(s.fileList()));
            return;
        }
        QVERIFY2(prompts.isEmpty(), qPrintable(prompts.join(QLatin1Char('\n'))));
        const bool changed = text != w.mainName;
        QCOMPARE(s.prop("currentFileName"), text);
        QCOMPARE(s.fileList()->currentItem()->text(0), text);
        QCOMPARE(s.host->isDirty(w.page), changed);
        if (!changed)
            return;
        QCOMPARE(s.topLabel()->text(), w.heading + text.toHtmlEscaped() + QStringLiteral("</h1>"));
        checkRenamed(s, m, text);
        // Written as it is listed.
        s.page->activate(false);
        const QByteArray line = w.lineEnd + "Name=" + text.toLatin1() + w.lineEnd;
        QVERIFY(s.held(w.mainFile).contains(line));
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(s.fx.readRepository(w.mainFile).contains(line));
    }

    // Delete: no box; the module leaves the list at once and its working
    // copy's file goes at Apply (the other output page mirrors the folder
    // up too); chosen again before Apply, the system does not list it.
    void deleteFile_data() { zelk::testsupport::addReplyOrders(); }
    void deleteFile()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        QVERIFY(s.startOn(QStringLiteral("B"), mainOn(0)));
        const QStringList left = s.modules().filter(QRegularExpression("^(?!" + QRegularExpression::escape(w.mainName) + "\\|)"));
        const int m = s.mark();
        s.action("delete")->trigger();
        QVERIFY(s.prompted(m).isEmpty());
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        QVERIFY(s.heldDeleted(w.mainFile));
        QCOMPARE(s.modules(), left);
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.gates(), QStringLiteral("10000"));
        checkNoFile(s);
        // The repository keeps it until the folder goes up.
        QVERIFY(!s.fx.readRepository(w.mainFile).isEmpty());
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.modules(), left);
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + w.mainFile));
        QVERIFY(!QFileInfo::exists(s.fx.repository() + QLatin1Char('/') + w.mainFile));
    }

    // A copy's name passes the checks a rename passes: the copy's prefix
    // and a long name may exceed what the module list reads.
    void copyOfLongName_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("copied");
        QTest::newRow("fits") << w.longestCopied << true;
        QTest::newRow("one over") << w.longestCopied + 1 << false;
    }
    void copyOfLongName()
    {
        QFETCH(int, length);
        QFETCH(bool, copied);
        const QString path = kOutputsB + QStringLiteral("/al_out_0007.cfg");
        const QString name(length, QLatin1Char('n'));
        Session s;
        s.fx.writeRepository(path, w.moduleText(name));
        QVERIFY(s.startOn(QStringLiteral("B"), w.openContext(name)));
        QCOMPARE(s.prop("currentFile"), path);
        const int rows = s.fileList()->topLevelItemCount();
        const int m = s.mark();
        s.action("duplicate")->trigger();
        const QString copyName = w.copyPrefix + name;
        if (copied) {
            QVERIFY(s.prompted(m).isEmpty());
            QCOMPARE(s.prop("currentFileName"), copyName);
            QVERIFY(s.held(s.prop("currentFile")).contains(w.lineEnd + "Name=" + copyName.toLatin1() + w.lineEnd));
        } else {
            QCOMPARE(boxesOf(s.prompted(m)),
                     QStringList{QStringLiteral("critical \"") + w.editorCaption
                                 + QStringLiteral("\" \"No copy was made. The name may not be longer than 255 "
                                                  "characters: the module list reads no more.\"")});
            QCOMPARE(s.prop("currentFile"), path);
            QVERIFY(s.held(kOutputsB + "/al_out_0008.cfg").isEmpty());
        }
        QCOMPARE(s.fileList()->topLevelItemCount(), rows + (copied ? 1 : 0));
    }
};

QTEST_MAIN(TestOutputPage)
#include "tst_output_page.moc"
