// The process page as the host sees it: the built plug-in library is loaded
// through the host's core and driven over the fixture tree, under several
// orders of the host's replies.

#include "logicbench/constants.h"
#include "platform/host/testsupport/file_size_limit.h"
#include "platform/host/testsupport/pagesession.h"
#include "platform/host/testsupport/paint_count.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "processrows.h"

using namespace zelk::host;

namespace {

const QString kPage = logicbench::kMenuPath;
const QString kNorthFile = QStringLiteral("config/alarms/North/proc_def.cfg");
const QString kSouthFile = QStringLiteral("config/alarms/South/proc_def.cfg");

using zelk::testsupport::setCurrentSystem;

// One host with the process page on a fresh copy of the fixture tree.
struct Session : zelk::testsupport::PageSession
{
    explicit Session(ReplyOrder order, quint32 seed = 0)
        : PageSession({QStringLiteral("logicbench"), kPage, QFINDTESTDATA("fixtures/site"), order, seed})
    {
    }

    QTreeView *list() const { return dockChild<QTreeView>("procList"); }
    template <typename T> T *panelWidget(const char *name) const { return child<T>(name); }

    // Row texts "name|group|rule|valid", in list order.
    QStringList rows() const
    {
        QStringList out;
        QTreeView *l = list();
        if (!l)
            return out;
        for (int i = 0; i < processrows::count(l); ++i) {
            const processrows::ProcessRow it = processrows::at(l, i);
            out << QStringList { it->text(0), it->text(1), it->text(2), it->text(3) }.join(QLatin1Char('|'));
        }
        return out;
    }
    processrows::ProcessRow row(const QString &name) const
    {
        return processrows::named(list(), name);
    }
    // A click on one row.
    void selectOnly(const QString &name)
    {
        const processrows::ProcessRow it = row(name);
        QVERIFY(it);
        list()->clearSelection();
        it->setSelected(true);
    }
};

QString cmd(const QString &word, const QString &arg = QString())
{
    return arg.isEmpty() ? word : word + QLatin1Char(' ') + arg;
}

const QStringList kNorthStart {
    cmd("dir", "config/alarms"),
    cmd("checkoutFile", kNorthFile),
    cmd("syncDirDownload", "config/alarms/North/inputs"),
    cmd("syncDirDownload", "config/alarms/North/outputs"),
};

const QStringList kNorthRows {
    "Broken_And|Plant|AND|Not Valid",
    "Door_Open|Hall|INPUT|Valid",
    "Hall_Door|Hall|NOT|Valid",
    "Hall_Overall|Hall|OR|Valid",
    "Night_Time||TIME|Valid",
    "Pump_Trip||HOLDOFF|Valid",
};

using zelk::testsupport::iniSection;

void addOrders()
{
    zelk::testsupport::addReplyOrders({3, 11});
}

} // namespace

class TestProcPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    void descriptor();
    void chooseSystemAndLoad_data() { addOrders(); }
    void chooseSystemAndLoad();
    void editApplyClean_data() { addOrders(); }
    void editApplyClean();
    void replyPathsInOtherCase_data() { addOrders(); }
    void replyPathsInOtherCase();
    void folderNamedInOtherCase();
    void failedUploadReported();
    void fullDiskKeepsTheProcessFileWhole();
    void lockRefused_data() { addOrders(); }
    void lockRefused();
    void refusedLockAskedAgain();
    void processFileThatDidNotArriveIsNotHeld_data() { addOrders(); }
    void processFileThatDidNotArriveIsNotHeld();
    void navigateBeforeArrival_data() { addOrders(); }
    void navigateBeforeArrival();
    void navigateBeforeAnySystem_data();
    void navigateBeforeAnySystem();
    void unknownName_data() { addOrders(); }
    void unknownName();
    void selectSystemTable_data();
    void selectSystemTable();
    void systemChangeKeepsFilesApart_data() { addOrders(); }
    void systemChangeKeepsFilesApart();
    void newSystemShowsNoOtherModules();
    void latchAckOnThreeRows_data() { addOrders(); }
    void latchAckOnThreeRows();
    void homeAndEnd();
    void navigationToHiddenRow_data();
    void navigationToHiddenRow();
    void fileReadAgainShowsEveryRow();
    void systemLeftAndChosenAgain();
    void pickersChangeInputs();
    void navigationToModules();
    void listDockRepaintsWhatChanged_data();
    void listDockRepaintsWhatChanged();
};

void TestProcPage::descriptor()
{
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    QCOMPARE(s.host->menuPaths(), QStringList { kPage });
    const QPixmap icon = s.host->icon(kPage);
    QVERIFY(!icon.isNull());
    QCOMPARE(icon.size(), QSize(14, 14));
    QVERIFY(!s.host->isDebugPlugin(kPage));

    QVERIFY(s.host->open(kPage));
    const QList<QWidget *> docks = s.host->dockWindows(kPage);
    QCOMPARE(docks.size(), 2);
    QVERIFY(qobject_cast<QToolBar *>(docks.at(0)));
    QCOMPARE(docks.at(0)->objectName(), kPage + "/Processtoolbar");
    QCOMPARE(docks.at(1)->objectName(), kPage + "/procBrowser");
    const QList<QMenu *> menus = s.host->popupMenus(kPage);
    QCOMPARE(menus.size(), 2);
    QCOMPARE(menus.at(0)->objectName(), QStringLiteral("&Process"));
    QCOMPARE(menus.at(1)->objectName(), QStringLiteral("&Groups"));
    QStringList texts;
    for (QAction *a : menus.at(0)->actions()) {
        texts << a->text();
        QVERIFY2(!a->isEnabled(), qPrintable(a->text()));
    }
    QCOMPARE(texts, (QStringList { "&New Process", "&Duplicate Process", "Copy Process Using &Template",
                                   "Delete Process", "Rename Process", "Set Group", "Clear Mask",
                                   "Set Mask", "&Latch / Ack",
                                   "New &Gate (logic process) from selected processes",
                                   "&Check Process contributions" }));
    QCOMPARE(menus.at(1)->actions().size(), 3);
    QTreeView *list = s.list();
    QVERIFY(list);
    QCOMPARE(list->model()->headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valid"));
    QVERIFY(s.dock()->findChild<QWidget *>(QStringLiteral("SystemSelect")));
    QCOMPARE(s.host->about(kPage),
             QStringLiteral("<nobr><h3>Alarm Process configuration</h3></nobr><p>Process count = 0</p>"));
}

void TestProcPage::chooseSystemAndLoad()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    Session s(ReplyOrder(order), seed);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    QVERIFY(s.host->activate(kPage));
    s.host->pump();
    QCOMPARE(s.commands(), QStringList { cmd("dir", "config/alarms") });

    // The user picks "North" in the selector.
    s.prompts->answerItem(QStringLiteral("North"));
    auto *change = s.dock()->findChild<QPushButton *>(QStringLiteral("buttonChange"));
    QVERIFY(change);
    change->click();
    QCOMPARE(s.commands(), kNorthStart);
    // Nothing of the new system is editable before its file arrives.
    QVERIFY(!s.action("new")->isEnabled());
    QCOMPARE(s.rows(), QStringList());

    s.host->pump();
    QCOMPARE(s.commands(), kNorthStart);
    QCOMPARE(s.rows(), kNorthRows);
    QVERIFY(s.action("new")->isEnabled());
    QCOMPARE(s.property("heldFiles").toStringList(), QStringList { kNorthFile });
    QVERIFY(s.host->about(kPage).contains(QLatin1String("Process count = 6")));
    // The Not Valid row is drawn red on yellow.
    const processrows::ProcessRow broken = s.row(QStringLiteral("Broken_And"));
    QCOMPARE(broken->data(0, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
    QCOMPARE(broken->data(0, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QVERIFY(!s.row(QStringLiteral("Door_Open"))->data(0, Qt::BackgroundRole).isValid());
    QVERIFY(!s.host->isDirty(kPage));
    QVERIFY(s.prompts->entries().size() == 1);   // only the selector's chooser
}

void TestProcPage::editApplyClean()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    setCurrentSystem(QStringLiteral("North"));
    Session s(ReplyOrder(order), seed);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    QVERIFY(s.host->activate(kPage));
    QCOMPARE(s.commands(), kNorthStart);
    s.host->pump();
    QCOMPARE(s.rows(), kNorthRows);

    // A run of edits on one process, then on another: one "dirty".
    s.selectOnly(QStringLiteral("Hall_Overall"));
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Hall_Overall"));
    auto *notes = s.panelWidget<QPlainTextEdit>("textNotes");
    QVERIFY(notes);
    QVERIFY(!notes->isReadOnly());
    const int before = s.host->transcriptSize();
    notes->setPlainText(QStringLiteral("checked = daily"));
    auto *latch = s.panelWidget<QCheckBox>("latch");
    QVERIFY(latch && latch->isEnabled());
    latch->click();
    s.selectOnly(QStringLiteral("Door_Open"));
    notes->setPlainText(QStringLiteral("Front door, side A"));
    s.host->pump();
    QCOMPARE(s.commands(before), QStringList { cmd("dirty") });
    QVERIFY(s.host->isDirty(kPage));
    QVERIFY(s.host->markedDirty(kPage));

    // Apply writes the whole file and uploads it; the answer makes it clean.
    const int applied = s.host->transcriptSize();
    s.host->apply(kPage);
    QCOMPARE(s.commands(applied), QStringList { cmd("uploadFile", kNorthFile) });
    const QByteArray file = s.fx.readWorkingCopy(kNorthFile);
    QVERIFY(file.contains("[Hall_Overall]\nRule=OR\nGroup=Hall\nLatch=1\n"));
    QVERIFY(file.contains("Notes=checked = daily\n"));
    QVERIFY(file.contains("Notes=Front door, side A\n"));
    QVERIFY(file.contains("[Broken_And]"));
    s.host->pump();
    QCOMPARE(s.commands(applied), (QStringList { cmd("uploadFile", kNorthFile), cmd("clean") }));
    QCOMPARE(s.fx.readRepository(kNorthFile), file);
    QVERIFY(!s.host->isDirty(kPage));
    QVERIFY(!s.host->markedDirty(kPage));

    // A further change sends "dirty" again.
    const int again = s.host->transcriptSize();
    notes->setPlainText(QStringLiteral("third"));
    QCOMPARE(s.commands(again), QStringList { cmd("dirty") });

    // Closing unlocks what the page holds (after the host's apply).
    const int closing = s.host->transcriptSize();
    QVERIFY(s.host->close(kPage, Host::Close::Apply));
    const QStringList tail = s.commands(closing);
    QVERIFY2(tail.endsWith(cmd("unlock", kNorthFile)), qPrintable(tail.join(" / ")));
    QVERIFY(s.fx.readRepository(kNorthFile).contains("Notes=third\n"));
    QCOMPARE(s.host->locksOf(kPage), QStringList());
}

// The host may name a file in another letter case than the page asked
// for: its replies still reach the file, and the page keeps using its own
// paths.
void TestProcPage::replyPathsInOtherCase()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    Session s(ReplyOrder(order), seed);
    // Every reply for the process file (download, lock, upload) names it in
    // capitals: each still reaches the file, which the page goes on naming
    // as it asked for it.
    Fault upper = Fault::alterCase(kNorthFile);
    upper.times = -1;
    s.host->injectFault(upper);
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable("Reply: op=lock - textStatus=OK - value=" + kNorthFile.toUpper() + " - error="));
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    QCOMPARE(s.rows(), kNorthRows);
    QVERIFY(s.property("editable").toBool());
    QCOMPARE(s.property("heldFiles").toStringList(), QStringList { kNorthFile });
    s.selectOnly(QStringLiteral("Door_Open"));
    QCOMPARE(s.panelWidget<QComboBox>("inBlock")->currentText(), QStringLiteral("Hall sensors"));

    s.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("upper"));
    s.host->apply(kPage);
    s.host->pump();
    QVERIFY(s.fx.readRepository(kNorthFile).contains("Notes=upper\n"));
    QVERIFY(!s.host->isDirty(kPage));
    const int closing = s.host->transcriptSize();
    QVERIFY(s.host->close(kPage));
    QCOMPARE(s.commands(closing), QStringList { cmd("unlock", kNorthFile) });
}

// A folder is named only as the page spells it: a completion in capitals
// is not the inputs folder's (and is written to the debug output).
void TestProcPage::folderNamedInOtherCase()
{
    Session s(ReplyOrder::Natural);
    const QString inputs = QStringLiteral("config/alarms/North/inputs");
    s.host->injectFault(Fault::alterCase(inputs));
    QTest::ignoreMessage(QtDebugMsg,
                         qPrintable("Reply: op=download - textStatus=DONE - value=" + inputs.toUpper() + " - error="));
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    QCOMPARE(s.rows(), kNorthRows);
    auto *block = s.panelWidget<QComboBox>("inBlock");
    QCOMPARE(block->count(), 1);

    // The completion as the page spells it scans the folder.
    config_plugin_reply done;
    done.op = QStringLiteral("download");
    done.status = config_plugin_reply::DONE;
    done.value = inputs;
    s.page()->commandReply(&done);
    QVERIFY(block->count() > 1);
    s.selectOnly(QStringLiteral("Door_Open"));
    QCOMPARE(block->currentText(), QStringLiteral("Hall sensors"));
}

// An upload the host could not carry out is told to the user (the page
// stays dirty and keeps the file queued); applying again uploads it.
void TestProcPage::failedUploadReported()
{
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    s.selectOnly(QStringLiteral("Door_Open"));
    s.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("not yet up"));
    s.host->injectFault(Fault::failUpload(kNorthFile, QStringLiteral("server gone")));
    s.prompts->clear();
    s.host->apply(kPage);
    s.host->pump();
    QCOMPARE(s.prompts->log(),
             QStringList { "warning Error: Error:\\nUpload of " + kNorthFile
                           + " failed - server gone\\nThe changes stay; apply again to upload them." });
    QVERIFY(s.host->isDirty(kPage));
    QVERIFY(!s.fx.readRepository(kNorthFile).contains("Notes=not yet up\n"));

    s.host->apply(kPage);
    s.host->pump();
    QVERIFY(s.fx.readRepository(kNorthFile).contains("Notes=not yet up\n"));
    QVERIFY(!s.host->isDirty(kPage));
}

// A full disk (a file-size limit, for root too): the process file is not
// replaced by a cut or empty one; the page says so, uploads nothing and
// stays dirty. (The short file used to take the name, go up to the
// repository and leave the page clean.)
void TestProcPage::fullDiskKeepsTheProcessFileWhole()
{
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    s.selectOnly(QStringLiteral("Door_Open"));
    s.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("not on a full disk"));
    const QByteArray work = s.fx.readWorkingCopy(kNorthFile);
    const QByteArray repository = s.fx.readRepository(kNorthFile);
    QVERIFY(work.size() > 64);
    s.prompts->clear();
    const int m = s.host->transcriptSize();
    {
        zelk::testsupport::FileSizeLimit disk(64);
        QVERIFY(disk.isValid());
        s.host->apply(kPage);
        s.host->pump();
    }
    QCOMPARE(s.prompts->log().filter(QStringLiteral("Error")).size(), 1);
    QVERIFY(!s.commands(m).contains(cmd("uploadFile", kNorthFile)));
    QVERIFY(!s.commands(m).contains(cmd("clean")));
    QVERIFY(s.host->isDirty(kPage));
    QCOMPARE(s.fx.readWorkingCopy(kNorthFile), work);
    QCOMPARE(s.fx.readRepository(kNorthFile), repository);
}

void TestProcPage::lockRefused()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    setCurrentSystem(QStringLiteral("North"));
    Session s(ReplyOrder(order), seed);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    s.host->seedLock(kNorthFile, QStringLiteral("other"));
    QVERIFY(s.host->activate(kPage));
    s.host->pump();
    QCOMPARE(s.rows(), kNorthRows);
    QVERIFY(s.prompts->log().contains(
        "information Lock: Lock: " + kNorthFile + " - locked by other\\nFile will be available read only"));
    QVERIFY(!s.action("new")->isEnabled());
    QVERIFY(!s.action("newGroup")->isEnabled());

    s.selectOnly(QStringLiteral("Hall_Overall"));
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Hall_Overall"));
    QVERIFY(!s.panelWidget<QCheckBox>("latch")->isEnabled());
    QVERIFY(s.panelWidget<QPlainTextEdit>("textNotes")->isReadOnly());
    for (const char *name : { "new", "duplicate", "delete", "Latch / Ack", "newGate" })
        QVERIFY2(!s.action(name)->isEnabled(), name);

    // Nothing marks the page dirty, nothing is written or uploaded.
    const QByteArray original = s.fx.readWorkingCopy(kNorthFile);
    const int before = s.host->transcriptSize();
    QVERIFY(s.host->invoke(kPage, QStringLiteral("markDirty")));
    QVERIFY(s.host->invoke(kPage, QStringLiteral("setLatchAck")));
    s.host->apply(kPage);
    s.host->pump();
    QCOMPARE(s.commands(before), QStringList());
    QVERIFY(!s.host->isDirty(kPage));
    QCOMPARE(s.fx.readWorkingCopy(kNorthFile), original);
    QCOMPARE(s.prompts->count(zelk::prompt::Kind::Dialog), 0);

    const int closing = s.host->transcriptSize();
    QVERIFY(s.host->close(kPage));
    QCOMPARE(s.commands(closing), QStringList());
}

void TestProcPage::refusedLockAskedAgain()
{
    // Once the holder lets go, choosing the system again asks again for the
    // file and its lock, and the page may edit.
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    s.host->seedLock(kNorthFile, QStringLiteral("other"));
    QVERIFY(s.start(QStringLiteral("North")));
    QVERIFY(!s.property("fileHeld").toBool());
    s.host->removeSeededLock(kNorthFile);
    const int before = s.host->transcriptSize();
    QVERIFY(s.host->invoke(kPage, QStringLiteral("selectSystem"), { QStringLiteral("North") }));
    QVERIFY(s.commands(before).contains(QStringLiteral("checkoutFile ") + kNorthFile));
    s.host->pump();
    QVERIFY(s.property("fileHeld").toBool());
    QVERIFY(s.property("editable").toBool());
    QVERIFY(s.action("new")->isEnabled());
}

void TestProcPage::processFileThatDidNotArriveIsNotHeld()
{
    // The lock of proc_def.cfg is granted, but the file did not arrive (a
    // failed download, or a system without one): the page does not hold it
    // and gives the lock back; Apply uploads nothing and shows no box, the
    // page is not dirty and edits nothing.
    QFETCH(int, order);
    QFETCH(quint32, seed);
    for (const bool noFile : { false, true }) {
        Session s(ReplyOrder(order), seed);
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        if (noFile)
            QVERIFY(QFile::remove(s.fx.repository() + QLatin1Char('/') + kNorthFile));
        else
            s.host->injectFault(Fault::failDownload(kNorthFile));
        QVERIFY(s.start(QStringLiteral("North")));
        QCOMPARE(s.property("heldFiles").toStringList(), QStringList());
        QVERIFY(s.commands().contains(QStringLiteral("unlock ") + kNorthFile));
        QVERIFY(!s.host->locksOf(kPage).contains(kNorthFile));
        QCOMPARE(s.prompts->log().size(), 1);   // the one "Error" box of the download
        QVERIFY(!s.action("new")->isEnabled());
        for (int round = 0; round < 2; ++round) {
            const int before = s.host->transcriptSize();
            s.host->apply(kPage);
            s.host->pump();
            QCOMPARE(s.commands(before), QStringList());
            QCOMPARE(s.prompts->log().size(), 1);
            QVERIFY(!s.host->isDirty(kPage));
        }
        const int closing = s.host->transcriptSize();
        QVERIFY(s.host->close(kPage));
        QCOMPARE(s.commands(closing), QStringList());
    }
}

void TestProcPage::navigateBeforeArrival()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    setCurrentSystem(QStringLiteral("North"));
    Session s(ReplyOrder(order), seed);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    QVERIFY(s.host->navigate(kPage, QStringLiteral("Hall_Door")));
    QCOMPARE(s.property("pendingProcess").toString(), QStringLiteral("Hall_Door"));
    QCOMPARE(s.commands(), kNorthStart);
    s.host->pump();
    QCOMPARE(s.property("pendingProcess").toString(), QString());
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Hall_Door"));
    const QList<processrows::ProcessRow> selected = processrows::selected(s.list());
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first()->text(0), QStringLiteral("Hall_Door"));
    QCOMPARE(s.prompts->count(zelk::prompt::Kind::Warning), 0);
    // Shown while the lock may not have been granted yet: editable once it is.
    QVERIFY(s.property("editable").toBool());
    QVERIFY(s.panelWidget<QCheckBox>("latch")->isEnabled());
    QVERIFY(!s.panelWidget<QPlainTextEdit>("textNotes")->isReadOnly());
    QVERIFY(s.action("delete")->isEnabled());

    // A context of blanks selects nothing; another name moves the selection.
    QVERIFY(s.host->navigate(kPage, QStringLiteral("   ")));
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Hall_Door"));
    QVERIFY(s.host->navigate(kPage, QStringLiteral("Pump_Trip")));
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Pump_Trip"));
    QCOMPARE(processrows::selected(s.list()).size(), 1);
}

void TestProcPage::navigateBeforeAnySystem_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("prompts");
    const QStringList none;
    const QStringList missing { "warning Process Configuration: Ghost does not exist.\\n" };
    QTest::newRow("listed, natural") << int(ReplyOrder::Natural) << "Hall_Door" << none;
    QTest::newRow("listed, lock first") << int(ReplyOrder::LockFirst) << "Hall_Door" << none;
    QTest::newRow("missing, natural") << int(ReplyOrder::Natural) << "Ghost" << missing;
    QTest::newRow("missing, shuffled") << int(ReplyOrder::Shuffle) << "Ghost" << missing;
}

// A navigation that comes before the user has chosen any system is kept
// through the choice and carried out when the chosen system's file arrives.
void TestProcPage::navigateBeforeAnySystem()
{
    QFETCH(int, order);
    QFETCH(QString, name);
    QFETCH(QStringList, prompts);
    Session s(ReplyOrder(order), 5);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    QVERIFY(s.host->activate(kPage));
    s.host->pump();
    QVERIFY(s.host->navigate(kPage, name));
    QCOMPARE(s.property("pendingProcess").toString(), name);

    s.pick(QStringLiteral("North"));
    QCOMPARE(s.property("pendingProcess").toString(), name);
    QCOMPARE(s.prompts->count(zelk::prompt::Kind::Warning), 0);
    s.host->pump();

    QCOMPARE(s.property("pendingProcess").toString(), QString());
    QStringList warnings;
    for (const QString &line : s.prompts->log())
        if (line.startsWith(QLatin1String("warning ")))
            warnings << line;
    QCOMPARE(warnings, prompts);
    const bool listed = prompts.isEmpty();
    QCOMPARE(s.property("currentProcessName").toString(), listed ? name : QString());
    QCOMPARE(processrows::selected(s.list()).size(), listed ? 1 : 0);
}

void TestProcPage::unknownName()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    setCurrentSystem(QStringLiteral("North"));
    Session s(ReplyOrder(order), seed);
    QVERIFY2(s.loaded, qPrintable(s.loadError));
    // Asked for before the file: the warning comes after the load.
    QVERIFY(s.host->navigate(kPage, QStringLiteral("Ghost")));
    QCOMPARE(s.prompts->count(zelk::prompt::Kind::Warning), 0);
    s.host->pump();
    QCOMPARE(s.prompts->log(),
             QStringList { "warning Process Configuration: Ghost does not exist.\\n" });
    QCOMPARE(s.property("pendingProcess").toString(), QString());
    // Names are exact: letter case counts.
    QVERIFY(s.host->navigate(kPage, QStringLiteral("hall_door")));
    QCOMPARE(s.prompts->count(zelk::prompt::Kind::Warning), 2);
    QVERIFY(processrows::selected(s.list()).isEmpty());
}

void TestProcPage::selectSystemTable_data()
{
    QTest::addColumn<QString>("system");
    QTest::addColumn<QStringList>("commands");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("editable");

    const QStringList none;
    QTest::newRow("same system: nothing asked again") << "North" << none << kNorthRows << true;
    QTest::newRow("empty system: page cleared, nothing sent") << "" << none << none << false;
    QTest::newRow("dot-dot refused") << ".." << none << none << false;
    QTest::newRow("slash refused") << "North/../x" << none << none << false;
    QTest::newRow("backslash refused") << "a\\b" << none << none << false;
    QTest::newRow("control character refused") << "No\nrth" << none << none << false;
    QTest::newRow("another system")
        << "South"
        << QStringList { cmd("checkoutFile", kSouthFile), cmd("syncDirDownload", "config/alarms/South/inputs"),
                         cmd("syncDirDownload", "config/alarms/South/outputs") }
        << QStringList { "Gate_South||OR|Valid", "Level_High||INPUT|Valid" } << true;
    QTest::newRow("a system the listing lacks")
        << "West"
        << QStringList { cmd("checkoutFile", "config/alarms/West/proc_def.cfg"),
                         cmd("syncDirDownload", "config/alarms/West/inputs"),
                         cmd("syncDirDownload", "config/alarms/West/outputs") }
        << none << false;
}

void TestProcPage::selectSystemTable()
{
    QFETCH(QString, system);
    QFETCH(QStringList, commands);
    QFETCH(QStringList, rows);
    QFETCH(bool, editable);

    for (ReplyOrder order : { ReplyOrder::Natural, ReplyOrder::LockFirst }) {
        Session s(order);
        QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
        s.selectOnly(QStringLiteral("Hall_Door"));
        const int before = s.host->transcriptSize();
        QVERIFY(s.host->invoke(kPage, QStringLiteral("selectSystem"), { system }));
        QCOMPARE(s.commands(before), commands);
        if (system != QLatin1String("North")) {
            // Emptied at once, nothing editable until the new file arrives.
            QCOMPARE(s.rows(), QStringList());
            QVERIFY(!s.action("new")->isEnabled());
            QCOMPARE(s.property("currentProcessName").toString(), QString());
        }
        s.host->pump();
        QCOMPARE(s.rows(), rows);
        QCOMPARE(s.action("new")->isEnabled(), editable);
        QCOMPARE(s.action("newGroup")->isEnabled(), editable);
        QCOMPARE(s.property("editable").toBool(), editable);
        if (system == QLatin1String("North"))
            QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Hall_Door"));
        // The file of the system shown last is never touched by the change.
        QCOMPARE(s.fx.readWorkingCopy(kNorthFile), s.fx.readRepository(kNorthFile));
        QVERIFY(!s.host->isDirty(kPage));
    }
}

void TestProcPage::systemChangeKeepsFilesApart()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    Session s(ReplyOrder(order), seed);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));

    // An edit not applied, then another system: the edit is kept, not
    // written (the file is another page's too); Apply writes it into North's
    // file, and South's file gets nothing of North.
    s.selectOnly(QStringLiteral("Door_Open"));
    s.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("edited in North"));
    const QByteArray southBefore = s.fx.repositoryFiles().contains(kSouthFile) ? s.fx.readRepository(kSouthFile)
                                                                               : QByteArray();
    QVERIFY(s.host->invoke(kPage, QStringLiteral("selectSystem"), { QStringLiteral("South") }));
    QVERIFY(!s.fx.readWorkingCopy(kNorthFile).contains("Notes=edited in North\n"));
    // Before South's file arrives, leaving the page and applying write nothing for South.
    s.host->apply(kPage);
    QVERIFY(s.fx.readWorkingCopy(kNorthFile).contains("Notes=edited in North\n"));
    QVERIFY(!QFile::exists(s.fx.workingCopy() + "/" + kSouthFile)
            || s.fx.readWorkingCopy(kSouthFile) == southBefore);
    s.host->pump();
    QCOMPARE(s.fx.readWorkingCopy(kSouthFile), southBefore);
    QCOMPARE(s.rows(), (QStringList { "Gate_South||OR|Valid", "Level_High||INPUT|Valid" }));
    // North's upload was answered: clean, with both files unchanged in the
    // repository apart from the edit.
    QVERIFY(s.fx.readRepository(kNorthFile).contains("Notes=edited in North\n"));
    QVERIFY(!s.host->isDirty(kPage));

    // Back to North: its file is read again locally, nothing is checked out.
    const int back = s.host->transcriptSize();
    QVERIFY(s.host->invoke(kPage, QStringLiteral("selectSystem"), { QStringLiteral("North") }));
    QCOMPARE(s.commands(back), QStringList());
    QCOMPARE(s.rows(), kNorthRows);
    QVERIFY(s.property("editable").toBool());

    const int closing = s.host->transcriptSize();
    QVERIFY(s.host->close(kPage));
    QStringList unlocks = s.commands(closing);
    unlocks.sort();
    QCOMPARE(unlocks, (QStringList { cmd("unlock", kNorthFile), cmd("unlock", kSouthFile) }));
}

// A new system has no inputs or outputs folder: its page offers none of
// the previous system's modules, and its INPUT process names no block.
void TestProcPage::newSystemShowsNoOtherModules()
{
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    s.selectOnly(QStringLiteral("Door_Open"));
    auto *block = s.panelWidget<QComboBox>("inBlock");
    auto *outputs = s.panelWidget<QTreeWidget>("listOutputModules");
    QVERIFY(block && outputs);
    QCOMPARE(block->currentText(), QStringLiteral("Hall sensors"));
    QCOMPARE(outputs->topLevelItemCount(), 1);

    QVERIFY(s.fx.writeRepository(QStringLiteral("config/alarms/East/proc_def.cfg"),
                                 "[Tank_Low]\nRule=INPUT\nInputs=1,2\n"));
    QVERIFY(s.host->invoke(kPage, QStringLiteral("selectSystem"), { QStringLiteral("East") }));
    s.host->pump();
    s.selectOnly(QStringLiteral("Tank_Low"));
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Tank_Low"));
    QCOMPARE(block->currentText(), QStringLiteral("Unknown block"));
    QVERIFY(block->findText(QStringLiteral("Hall sensors")) < 0);
    QCOMPARE(outputs->topLevelItemCount(), 0);
}

void TestProcPage::latchAckOnThreeRows()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    Session s(ReplyOrder(order), seed);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));

    const QStringList three { "Door_Open", "Hall_Door", "Pump_Trip" };
    s.selectOnly(QStringLiteral("Door_Open"));
    for (const QString &name : three)
        s.row(name)->setSelected(true);
    QCOMPARE(processrows::selected(s.list()).size(), 3);

    bool sawState = false;
    s.prompts->answerDialog([&sawState](QDialog *d) {
        auto *latch = d->findChild<QCheckBox *>(QStringLiteral("cbLatch"));
        auto *ack = d->findChild<QCheckBox *>(QStringLiteral("cbAckOnce"));
        if (!latch || !ack)
            return int(QDialog::Rejected);
        // Door_Open (the current process) has neither option.
        sawState = !latch->isChecked() && !ack->isChecked() && !ack->isEnabled();
        latch->setChecked(true);
        if (!ack->isEnabled())
            return int(QDialog::Rejected);
        ack->setChecked(true);
        return int(QDialog::Accepted);
    });
    QVERIFY(s.host->invoke(kPage, QStringLiteral("setLatchAck")));
    QVERIFY(sawState);
    QCOMPARE(s.prompts->count(zelk::prompt::Kind::Dialog), 1);

    // The next row change stores the panel into the last one shown: the
    // values must survive it.
    s.selectOnly(QStringLiteral("Hall_Overall"));
    s.selectOnly(QStringLiteral("Broken_And"));
    s.host->apply(kPage);
    const QByteArray file = s.fx.readWorkingCopy(kNorthFile);
    for (const QString &name : three) {
        const QByteArray lines = iniSection(file, name);
        QVERIFY2(lines.contains("Latch=1\n") && lines.contains("AckOnce=1\n"), lines.constData());
    }
    QVERIFY(!iniSection(file, "Broken_And").contains("Latch"));
    QVERIFY(!iniSection(file, "Hall_Overall").contains("Latch"));

    // Unchecking Latch turns Ack Once off too, on every selected row.
    s.selectOnly(QStringLiteral("Door_Open"));
    s.row(QStringLiteral("Hall_Door"))->setSelected(true);
    s.prompts->answerDialog([](QDialog *d) {
        d->findChild<QCheckBox *>(QStringLiteral("cbAckOnce"))->setChecked(true);
        d->findChild<QCheckBox *>(QStringLiteral("cbLatch"))->setChecked(false);
        return int(QDialog::Accepted);
    });
    QVERIFY(s.host->invoke(kPage, QStringLiteral("setLatchAck")));
    s.selectOnly(QStringLiteral("Broken_And"));
    s.host->apply(kPage);
    const QByteArray after = s.fx.readWorkingCopy(kNorthFile);
    for (const char *name : { "Door_Open", "Hall_Door" }) {
        const QByteArray lines = iniSection(after, QString::fromLatin1(name));
        QVERIFY2(!lines.isEmpty() && !lines.contains("Latch") && !lines.contains("AckOnce"), lines.constData());
    }
    QVERIFY(iniSection(after, "Pump_Trip").contains("AckOnce=1\n"));

    // With no row selected nothing opens.
    s.list()->clearSelection();
    QVERIFY(s.host->invoke(kPage, QStringLiteral("setLatchAck")));
    QCOMPARE(s.prompts->count(zelk::prompt::Kind::Dialog), 2);
}

void TestProcPage::homeAndEnd()
{
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    QTreeView *list = s.list();
    // Rows the filter hides are not selectable: the keys skip them (the
    // filter leaves the names with a D, H or N).
    s.dockChild<QLineEdit>("filterEdit")->setText(QStringLiteral("[DHN]"));
    QVERIFY(s.row(QStringLiteral("Broken_And"))->isHidden());
    QVERIFY(s.row(QStringLiteral("Pump_Trip"))->isHidden());
    QTest::keyClick(list, Qt::Key_End);
    QCOMPARE(processrows::selected(list).size(), 1);
    QCOMPARE(processrows::current(list)->text(0), QStringLiteral("Night_Time"));
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Night_Time"));
    QTest::keyClick(list, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(processrows::selected(list).size(), 2);
    QCOMPARE(processrows::current(list)->text(0), QStringLiteral("Door_Open"));
    QTest::keyClick(list, Qt::Key_Home);
    QCOMPARE(processrows::selected(list).size(), 1);
    QCOMPARE(s.property("currentProcessName").toString(), QStringLiteral("Door_Open"));
}

void TestProcPage::navigationToHiddenRow_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("filterAfter");
    QTest::newRow("shown: the filter stays") << "Hall*" << "Hall_Door" << "Hall*";
    QTest::newRow("hidden: the filter goes") << "Hall*" << "Door_Open" << "";
    QTest::newRow("hidden by a plain text") << "Pump" << "Night_Time" << "";
}

void TestProcPage::navigationToHiddenRow()
{
    // Another page asks for a process: the person lands on its row, selected
    // and current, whatever the filter showed.
    QFETCH(QString, filter);
    QFETCH(QString, target);
    QFETCH(QString, filterAfter);
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    auto *filterEdit = s.dockChild<QLineEdit>("filterEdit");
    filterEdit->setText(filter);
    QVERIFY(s.host->navigate(kPage, target));
    s.host->pump();
    QCOMPARE(filterEdit->text(), filterAfter);
    QTreeView *list = s.list();
    QVERIFY(!s.row(target)->isHidden());
    QVERIFY(processrows::current(list));
    QCOMPARE(processrows::current(list)->text(0), target);
    QCOMPARE(processrows::selected(list).size(), 1);
    QCOMPARE(processrows::selected(list).first()->text(0), target);
    QCOMPARE(s.prop("currentProcessName"), target);
    for (int i = 0; i < processrows::count(list); ++i) {
        const QString name = processrows::at(list, i)->text(0);
        QCOMPARE(processrows::at(list, i)->isHidden(), !filterAfter.isEmpty() && !name.startsWith(QLatin1String("Hall")));
    }
}

void TestProcPage::systemLeftAndChosenAgain()
{
    // A system left and chosen again shows its file as it is then: a section
    // another page changed meanwhile and a process it added included. While
    // another system is shown, the names of the one left are not taken.
    Session s(ReplyOrder::Natural);
    QVERIFY(s.fx.writeRepository(kSouthFile, "[Gate_South]\nRule=OR\nInputs=Level_High,Door_Open\n"
                                             "[Level_High]\nRule=INPUT\nInputs=1,2\n"));
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    s.selectOnly(QStringLiteral("Door_Open"));
    auto *orInputs = s.panelWidget<QListWidget>("orInputs");
    QVERIFY(orInputs);
    const auto known = [orInputs](int i) { return orInputs->item(i)->background().style() == Qt::NoBrush; };

    QByteArray north = s.fx.readWorkingCopy(kNorthFile);
    QStringList rows = kNorthRows;
    for (int round = 0; round < 2; ++round) {
        QVERIFY(s.host->invoke(kPage, QStringLiteral("selectSystem"), { QStringLiteral("South") }));
        s.host->pump();
        s.selectOnly(QStringLiteral("Gate_South"));
        QCOMPARE(orInputs->count(), 2);
        QVERIFY(known(0));    // Level_High
        QVERIFY(!known(1));   // Door_Open: North's only

        if (round == 0) {
            north.replace("[Night_Time]\nRule=TIME\n", "[Night_Time]\nRule=TIME\nGroup=Clock\n");
            north += "[Zone_Alarm]\nRule=OR\nInputs=Door_Open\n";
            QVERIFY(s.fx.writeWorkingCopy(kNorthFile, north));
            rows.replace(4, QStringLiteral("Night_Time|Clock|TIME|Valid"));
            rows << QStringLiteral("Zone_Alarm||OR|Valid");
        }
        const int back = s.host->transcriptSize();
        QVERIFY(s.host->invoke(kPage, QStringLiteral("selectSystem"), { QStringLiteral("North") }));
        s.host->pump();
        QCOMPARE(s.commands(back), QStringList());
        QCOMPARE(s.rows(), rows);
        QVERIFY(s.property("editable").toBool());
        s.selectOnly(QStringLiteral("Zone_Alarm"));
        QCOMPARE(orInputs->count(), 1);
        QVERIFY(known(0));
    }
    QVERIFY(!s.host->isDirty(kPage));
}

void TestProcPage::fileReadAgainShowsEveryRow()
{
    // A file read again shows its processes as a list filled anew would:
    // every row shown and selectable, only the process shown before
    // selected, the texts the file has now, whether the rows could stay
    // (the same processes) or not.
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    QTreeView *list = s.list();
    s.dockChild<QLineEdit>("filterEdit")->setText(QStringLiteral("Hall*"));
    QVERIFY(s.row(QStringLiteral("Door_Open"))->isHidden());
    s.row(QStringLiteral("Hall_Door"))->setSelected(true);
    s.row(QStringLiteral("Hall_Overall"))->setSelected(true);

    QByteArray file = s.fx.readWorkingCopy(kNorthFile);
    file.replace("[Night_Time]\nRule=TIME\n", "[Night_Time]\nRule=TIME\nGroup=Clock\n");
    QVERIFY(s.fx.writeWorkingCopy(kNorthFile, file));
    zelk::testsupport::deliverReply(s.page(), QStringLiteral("download"), config_plugin_reply::OK, kNorthFile);
    QStringList expected = kNorthRows;
    expected.replace(4, QStringLiteral("Night_Time|Clock|TIME|Valid"));
    QCOMPARE(s.rows(), expected);
    for (int i = 0; i < processrows::count(list); ++i) {
        QVERIFY(!processrows::at(list, i)->isHidden());
        QVERIFY(processrows::at(list, i)->flags() & Qt::ItemIsSelectable);
    }
    // The process shown last is shown again, its row the one selected.
    QCOMPARE(processrows::selected(list).size(), 1);
    QCOMPARE(processrows::selected(list).first()->text(0), QStringLiteral("Hall_Door"));
    QCOMPARE(s.prop("currentProcessName"), QStringLiteral("Hall_Door"));

    // A process more (written at the end, as another page adds one): the
    // list is filled anew, in name order.
    s.dockChild<QLineEdit>("filterEdit")->setText(QStringLiteral("Pump*"));
    QVERIFY(s.fx.writeWorkingCopy(kNorthFile, file + "[Alarm_Bell]\nRule=OR\nInputs=Pump_Trip\n"));
    zelk::testsupport::deliverReply(s.page(), QStringLiteral("download"), config_plugin_reply::OK, kNorthFile);
    expected.prepend(QStringLiteral("Alarm_Bell||OR|Valid"));
    QCOMPARE(s.rows(), expected);
    for (int i = 0; i < processrows::count(list); ++i)
        QVERIFY(!processrows::at(list, i)->isHidden());
}

void TestProcPage::pickersChangeInputs()
{
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));

    // The AND process drops its unknown input through the multiple picker
    // and becomes valid.
    s.selectOnly(QStringLiteral("Broken_And"));
    s.prompts->answerDialog([](QDialog *) { return int(QDialog::Accepted); });
    QVERIFY(s.host->invoke(kPage, QStringLiteral("addMultiInputs")));
    QCOMPARE(s.row(QStringLiteral("Broken_And"))->text(3), QStringLiteral("Valid"));
    QVERIFY(s.host->isDirty(kPage));

    // The single picker gives the NOT process a new input.
    s.selectOnly(QStringLiteral("Hall_Door"));
    s.prompts->answerDialog([](QDialog *d) {
        auto *list = d->findChild<QTreeWidget *>(QStringLiteral("unusedProcs"));
        if (!list)
            return int(QDialog::Rejected);
        const QList<QTreeWidgetItem *> hits = list->findItems(QStringLiteral("Night_Time"), Qt::MatchExactly);
        if (hits.isEmpty())
            return int(QDialog::Rejected);
        list->clearSelection();
        hits.first()->setSelected(true);
        return int(QDialog::Accepted);
    });
    QVERIFY(s.host->invoke(kPage, QStringLiteral("addSingleInputs")));
    s.selectOnly(QStringLiteral("Door_Open"));
    s.host->apply(kPage);
    const QByteArray file = s.fx.readWorkingCopy(kNorthFile);
    QVERIFY2(file.contains("[Broken_And]\nRule=AND\nGroup=Plant\nInputs=Door_Open\n"), file.constData());
    QVERIFY2(file.contains("[Hall_Door]\nRule=NOT\nGroup=Hall\nInputs=Night_Time\n"), file.constData());
}

void TestProcPage::navigationToModules()
{
    Session s(ReplyOrder::Natural);
    QVERIFY2(s.start(QStringLiteral("North")), qPrintable(s.loadError));
    s.selectOnly(QStringLiteral("Door_Open"));
    const int before = s.host->transcriptSize();
    QVERIFY(s.host->invoke(kPage, QStringLiteral("navToAck"),
                          { "Front_Door", "Hall sensors", "Home/Alarms/Inputs/cZELK acquisition" }));
    QVERIFY(s.host->invoke(kPage, QStringLiteral("navToOutput"), { "Hall log", "Home/Alarms/Outputs/Database" }));
    // A module file naming another page, or a name that would split the
    // context, sends nothing.
    QVERIFY(s.host->invoke(kPage, QStringLiteral("navToOutput"), { "Hall log", "Home/System/Instances Editor" }));
    QVERIFY(s.host->invoke(kPage, QStringLiteral("navToAck"),
                          { "Front_Door", "Hall;sensors", "Home/Alarms/Inputs/cZELK acquisition" }));
    QCOMPARE(s.commands(before),
             (QStringList { cmd("navigate", "Home/Alarms/Inputs/cZELK acquisition,Hall sensors;Front_Door"),
                            cmd("navigate", "Home/Alarms/Outputs/Database,Hall log;Door_Open") }));
}

void TestProcPage::listDockRepaintsWhatChanged_data()
{
    QTest::addColumn<bool>("resized");
    QTest::addColumn<bool>("tabBarPainted");
    // The list filled (a system chosen: its rows, the selector's label, the
    // list's scroll bar): nothing of the tab widget itself moved.
    QTest::newRow("list filled") << false << false;
    QTest::newRow("list filled, dock resized") << true << true;
}

// The list's dock in a window of its own: what changed inside the list's
// tab page is painted again, the tab widget around it only when it moved,
// and the window shows what a whole repaint of it shows.
void TestProcPage::listDockRepaintsWhatChanged()
{
    QFETCH(bool, resized);
    QFETCH(bool, tabBarPainted);
    Session s(ReplyOrder::Natural);
    QVERIFY(s.open());
    s.host->pump();
    QDockWidget *dock = s.dock();
    QVERIFY(dock);
    dock->setFloating(true);
    dock->resize(420, 260);
    dock->show();
    zelk::testsupport::paintNow(dock);
    auto *tabs = s.dockChild<QTabWidget>("procTabs");
    QVERIFY(tabs);

    zelk::testsupport::PaintCount count;
    s.pick(QStringLiteral("North"));
    s.host->pump();
    if (resized)
        dock->resize(460, 300);
    zelk::testsupport::paintNow(dock);
    QCOMPARE(s.rows().size(), 6);
    QVERIFY(count.of(s.list()->viewport()) >= 1);
    QCOMPARE(count.of(tabs->tabBar()) >= 1, tabBarPainted);
    const QImage painted = zelk::testsupport::shownImage(dock);
    dock->repaint();
    QCOMPARE(zelk::testsupport::shownImage(dock), painted);
}

QTEST_MAIN(TestProcPage)
#include "tst_page.moc"
