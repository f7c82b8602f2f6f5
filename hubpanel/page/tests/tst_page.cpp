// The overview page through the host core: its descriptor and form, what it
// asks for on activation and on a change of system, which delivered files it
// lists, the navigation it sends, its lock bookkeeping, and the new system
// flow with its failures, under every reply order.

#include "hubpanel_session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace hubpaneltest;
using Kind = zelk::prompt::Kind;

namespace {

// The captions of the boxes shown since entry `from`.
QStringList boxes(const zelk::prompt::Recorder *r, int from = 0)
{
    QStringList out;
    // Starts at entry `from`, so callers that pass 1 skip the name prompt that "New" always shows
    // first and see only the boxes the flow raised after it.
    for (qsizetype i = from; i < r->entries().size(); ++i)
        out << r->entries().at(i).caption;
    return out;
}

// Uses up the process's file descriptors while it lives, so the next file
// opened fails as on a full system.
class NoFreeFiles
{
public:
    NoFreeFiles()
    {
        getrlimit(RLIMIT_NOFILE, &m_saved);
        rlimit low = m_saved;
        // Caps the soft limit at 1024 so the loop below ends after at most about a thousand opens,
        // even where the inherited soft limit is very large; the original limits are kept in
        // m_saved.
        low.rlim_cur = std::min<rlim_t>(m_saved.rlim_cur, 1024);
        setrlimit(RLIMIT_NOFILE, &low);
        // Opens /dev/null until open() fails, which happens once every descriptor up to the soft
        // limit is in use. O_CLOEXEC keeps these descriptors out of any child process started
        // meanwhile.
        for (;;) {
            const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                break;
            m_fds.push_back(fd);
        }
    }
    ~NoFreeFiles()
    {
        // Closes every descriptor taken and only then restores the saved limit, so the process
        // leaves the scope with its original limits and free descriptors.
        for (int fd : m_fds)
            ::close(fd);
        setrlimit(RLIMIT_NOFILE, &m_saved);
    }

private:
    rlimit m_saved {};
    std::vector<int> m_fds;
};

} // namespace

class TestPage : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test function. The current system set through setCurrentSystem is not tied
    // to a Session, so it is cleared here to keep a system chosen in one test out of the next.
    void init() { setCurrentSystem(QString()); }

    void descriptorAndForm();
    // Each row of the support library's table gives one reply order and seed, and activation runs
    // once per row.
    void activation_data() { zelk::testsupport::addReplyOrders(); }
    void activation();
    void outputsAskedAgain();
    void listing_data();
    void listing();
    void replyAfterChangeOfSystem();
    void workingCopyChanges_data();
    void workingCopyChanges();
    void navigation();
    void navigationOpensPages();
    void lockBookkeeping();
    // Only seeds 7 and 11 are used here, so the new system flow runs under each reply order with
    // two different shuffles.
    void newSystem_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void newSystem();
    void refusedNames_data();
    void refusedNames();
    void refusedLock();
    void existingFolder();
    void noConfigFolder();
    void processFileNotMade();
    void failedUpload();
    void makesOnlySystemFolders();
};

void TestPage::descriptorAndForm()
{
    Session s;
    QVERIFY(s.loaded);
    QCOMPARE(s.host->menuPaths(), QStringList{kPage});
    // 15 by 16 matches the first line of the descriptor's XPM icon ("15 16 3 1").
    QCOMPARE(s.host->icon(kPage).size(), QSize(15, 16));
    QVERIFY(s.start(QString()));
    auto *form = s.child<QWidget>("dialogBase");
    QVERIFY(form);
    QCOMPARE(form->windowTitle(), QStringLiteral("dialog"));
    s.page()->show();
    s.page()->resize(900, 800);
    QCoreApplication::processEvents();
    // After the resize the form fills the whole page from its origin, so resizeEvent must pass the
    // page's size on to the form.
    QCOMPARE(form->geometry(), QRect(0, 0, 900, 800));
    QVERIFY(s.child<QWidget>("buttonGroup18"));
    QCOMPARE(s.button("newSystemPush")->geometry(), QRect(11, 20, 80, 24));
    QCOMPARE(s.button("newSystemPush")->text(), QStringLiteral("New"));
    QCOMPARE(s.button("inputPush")->text(), QStringLiteral("Edit Selected File"));
    QCOMPARE(s.button("processPush")->text(), QStringLiteral("Edit Processes"));
    QCOMPARE(s.inputs()->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(s.outputs()->headerItem()->text(1), QStringLiteral("Type"));
    QVERIFY(s.inputs()->isSortingEnabled());
    QVERIFY(s.inputs()->header()->isSortIndicatorShown());

    const QList<QWidget *> docks = s.host->dockWindows(kPage);
    QCOMPARE(docks.size(), 1);
    QCOMPARE(docks.first()->objectName(), kPage + QStringLiteral("/textedit"));
    const QList<QMenu *> menus = s.host->popupMenus(kPage);
    QCOMPARE(menus.size(), 1);
    QCOMPARE(menus.first()->title(), QStringLiteral("&Edit"));
    QCOMPARE(menus.first()->objectName(), QStringLiteral("&Edit"));
    QAction *add = s.action("new");
    QAction *del = s.action("delete");
    QVERIFY(add && del);
    QCOMPARE(add->text(), QStringLiteral("&New Alarm System"));
    QCOMPARE(del->text(), QStringLiteral("&Delete Alarm System"));
    QCOMPARE(add->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
    QCOMPARE(del->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_X));
    QCOMPARE(menus.first()->actions(), (QList<QAction *>{add, del}));
    // The only dock window is the toolbar, and it holds the same two actions as the Edit menu, in
    // the same order.
    QCOMPARE(static_cast<QToolBar *>(docks.first())->actions(), (QList<QAction *>{add, del}));
    // Disabled for good: triggering them sends nothing.
    QVERIFY(!add->isEnabled() && !del->isEnabled());
    // mark() notes the current length of the command log, and commands(m) returns only the
    // commands sent after that mark.
    const int m = s.mark();
    add->trigger();
    del->trigger();
    QVERIFY(s.commands(m).isEmpty());
    QVERIFY(!s.host->isDirty(kPage));
}

void TestPage::activation()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    Session s(ReplyOrder(order), seed);
    // No system: the listing only.
    QVERIFY(s.start(QString()));
    // With no system chosen, only the listing of config/alarms is asked for, and both lists stay
    // empty.
    QCOMPARE(s.commands(), QStringList{QStringLiteral("dir config/alarms")});
    QVERIFY(s.inputs()->topLevelItemCount() == 0);

    // North: its two folders, listed.
    setCurrentSystem(QStringLiteral("North"));
    int m = s.mark();
    s.page()->activate(true);
    s.host->pump();
    // The two download requests for North follow the listing, so neither folder is asked for
    // before the system is known.
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("dir config/alarms"),
                                         QStringLiteral("syncDirDownload ") + kNorthInputs,
                                         QStringLiteral("syncDirDownload ") + kNorthOutputs}));
    QCOMPARE(rows(s.inputs()), northInputRows());
    QCOMPARE(rows(s.outputs()), northOutputRows());
    QCOMPARE(s.prop("currentSystem"), QStringLiteral("North"));
    QStringList done = s.list("doneDirs");
    done.sort();
    // doneDirs is sorted first because the folders may finish in any order under the shuffled
    // reply orders.
    QCOMPARE(done, (QStringList{kNorthInputs, kNorthOutputs}));

    // Again: both folders were done, so the listing only, rows kept.
    m = s.mark();
    s.page()->activate(true);
    s.host->pump();
    // Both folders are in doneDirs, so a second activation sends only the listing, and the rows
    // are kept rather than cleared.
    QCOMPARE(s.commands(m), QStringList{QStringLiteral("dir config/alarms")});
    QCOMPARE(rows(s.inputs()), northInputRows());
    QCOMPARE(rows(s.outputs()), northOutputRows());
    QVERIFY(s.list("lockedPaths").isEmpty());
    QVERIFY(!s.host->isDirty(kPage));

    // Closing gives back no lock: the folders were only transferred.
    m = s.mark();
    // A download holds no lock, so close() has nothing to give back and sends no unlock.
    QVERIFY(s.host->close(kPage));
    QVERIFY(s.commands(m).isEmpty());
}

void TestPage::outputsAskedAgain()
{
    Session s;
    // The outputs' completion never comes.
    s.host->injectFault(Fault::forceStatus(QStringLiteral("download"), kNorthOutputs, 7));
    QVERIFY(s.start(QStringLiteral("North")));
    QCOMPARE(rows(s.outputs()), northOutputRows());
    QCOMPARE(s.list("doneDirs"), QStringList{kNorthInputs});
    const int m = s.mark();
    s.page()->activate(true);
    s.host->pump();
    // Only the folder missing from doneDirs is downloaded again; the inputs, which finished, are
    // not asked for.
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("dir config/alarms"),
                                         QStringLiteral("syncDirDownload ") + kNorthOutputs}));
    // Listed again, not twice.
    QCOMPARE(rows(s.outputs()), northOutputRows());
    // The records are replaced when the outputs arrive a second time: the count of outputFiles
    // equals the row count, not twice it.
    QCOMPARE(s.list("outputFiles").size(), northOutputRows().size());
    QCOMPARE(rows(s.inputs()), northInputRows());
}

void TestPage::listing_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("row");  // "" when nothing is listed
    const QByteArray named = "[System]\r\nName=\"Boiler\"\r\nConfigTool=Home/X\r\n";
    // Name and ConfigTool come from the [System] section, with CRLF line ends and a quoted name,
    // giving the row "Boiler|Home/X".
    QTest::newRow("input") << kNorthInputs + "/al_acq_0009.cfg" << 0 << named << "Boiler|Home/X";
    // Status 2 still lists the file, while status 5 (the "status 5" row) lists nothing.
    QTest::newRow("read only") << kNorthInputs + "/al_acq_0009.cfg" << 2 << named << "Boiler|Home/X";
    // With no Name key, the row shows the file name, and the type still comes from ConfigTool.
    QTest::newRow("no name") << kNorthInputs + "/al_acq_0009.cfg" << 0 << QByteArray("[System]\nConfigTool=Home/X\n")
                             << "al_acq_0009.cfg|Home/X";
    // The explicit length of 9 keeps the embedded zero byte and the byte after it. Unreadable
    // content gives the file name and an empty type, and no box.
    QTest::newRow("no keys") << kNorthInputs + "/al_acq_0009.cfg" << 0 << QByteArray("garbage\0\xff", 9)
                             << "al_acq_0009.cfg|";
    // An empty QByteArray means listing() writes no file, so the reply names a file that is absent
    // from the working copy.
    QTest::newRow("missing file") << kNorthInputs + "/al_acq_0009.cfg" << 0 << QByteArray() << "al_acq_0009.cfg|";
    QTest::newRow("output") << kNorthOutputs + "/al_out_0009.cfg" << 0 << named << "Boiler|Home/X";
    // "al_acq_0009.cfg" has 15 characters and is listed; "al_acq_00009.cfg" has 16 and is passed
    // over.
    QTest::newRow("16 characters") << kNorthInputs + "/al_acq_00009.cfg" << 0 << named << "";
    QTest::newRow("output in inputs") << kNorthInputs + "/al_out_0009.cfg" << 0 << named << "";
    // Only direct children of the exact folder asked for are listed. A subfolder, a ".." segment,
    // or a folder name in other case is not.
    QTest::newRow("deeper") << kNorthInputs + "/x/al_acq_0009.cfg" << 0 << named << "";
    QTest::newRow("dot dot") << kNorthInputs + "/../inputs/al_acq_0009.cfg" << 0 << named << "";
    QTest::newRow("other case") << "config/alarms/NORTH/inputs/al_acq_0009.cfg" << 0 << named << "";
    QTest::newRow("status 5") << kNorthInputs + "/al_acq_0009.cfg" << 5 << named << "";
    // East was never asked for, so a file delivered from it adds no row.
    QTest::newRow("not asked") << "config/alarms/East/inputs/al_acq_0009.cfg" << 0 << named << "";
}

void TestPage::listing()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, row);
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    // Skips the write for the "missing file" row and for the ".." row, so for those the reply
    // names a file this test never wrote.
    if (!bytes.isEmpty() && !path.contains(QLatin1String("..")))
        QVERIFY(s.fx.writeWorkingCopy(path, bytes));
    const QStringList before = rows(s.inputs()) + rows(s.outputs());
    const int m = s.mark();
    s.reply(QStringLiteral("download"), status, path);
    QStringList after = rows(s.inputs()) + rows(s.outputs());
    // Removing each earlier row once leaves only the rows this reply added, even where two rows
    // read the same.
    for (const QString &r : before)
        after.removeOne(r);
    QCOMPARE(after, row.isEmpty() ? QStringList() : QStringList{row});
    // Listing a delivered file neither sends a command nor raises a box.
    QVERIFY(s.commands(m).isEmpty());
    QCOMPARE(s.prompts->entries().size(), 0);
    // Delivered again: the row is replaced, not added.
    s.reply(QStringLiteral("download"), status, path);
    // A second delivery of the same path must leave the total count unchanged, so the row is
    // replaced rather than added again.
    QCOMPARE(rows(s.inputs()).size() + rows(s.outputs()).size(), before.size() + (row.isEmpty() ? 0 : 1));
}

void TestPage::replyAfterChangeOfSystem()
{
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    s.choose(QStringLiteral("Harbour"));
    QCOMPARE(s.prop("currentSystem"), QStringLiteral("Harbour"));
    QCOMPARE(rows(s.inputs()), QStringList{QStringLiteral("Tank Farm|") + kAcq});
    QCOMPARE(rows(s.outputs()), (QStringList{QStringLiteral("Harbour log|") + QString(zelk::menu::kDatabaseOutputs),
                                              QStringLiteral("Tank Panel|") + QString(zelk::menu::kDeviceOutputs)}));
    // A late file of North adds no row here ...
    s.fx.writeWorkingCopy(kNorthInputs + QStringLiteral("/al_acq_0009.cfg"), "[System]\nName=Late\n");
    s.reply(QStringLiteral("download"), 0, kNorthInputs + QStringLiteral("/al_acq_0009.cfg"));
    QCOMPARE(rows(s.inputs()), QStringList{QStringLiteral("Tank Farm|") + kAcq});
    // ... and shows when North is chosen again, from the records: nothing
    // is asked for.
    const int m = s.mark();
    s.choose(QStringLiteral("North"));
    // Both North folders are already in doneDirs, so choosing North again rebuilds the lists from
    // the working copy with no request.
    QCOMPARE(s.commands(m), QStringList());
    QStringList north = northInputRows();
    // Sorted by name, "Late" falls between "Hall Sensors" (index 2) and "Valve Room". Its type is
    // empty because the file has no ConfigTool.
    north.insert(3, QStringLiteral("Late|"));
    QCOMPARE(rows(s.inputs()), north);
    QCOMPARE(rows(s.outputs()), northOutputRows());
    // The selector clearing the system clears both lists and asks for nothing.
    const int m2 = s.mark();
    // selectSystem is a public slot, so the meta-object call reaches it just as the selector's
    // signal would.
    QVERIFY(QMetaObject::invokeMethod(s.page(), "selectSystem", Q_ARG(QString, QString())));
    QVERIFY(rows(s.inputs()).isEmpty() && rows(s.outputs()).isEmpty());
    QVERIFY(s.commands(m2).isEmpty());
    QCOMPARE(s.prop("currentSystem"), QString());
}

// Other pages add, rename and delete module files in the working copy of a
// system whose folders arrived: the overview shows them when the system is
// chosen again, by way of another, or the page is shown again.
void TestPage::workingCopyChanges_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("activated") << "activated";
    QTest::newRow("chosen again") << "chosen again";
    QTest::newRow("by way of Harbour") << "by way of Harbour";
}

void TestPage::workingCopyChanges()
{
    QFETCH(QString, how);
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    QCOMPARE(rows(s.outputs()), northOutputRows());
    QVERIFY(Session::selectRow(s.outputs(), QStringLiteral("Hall Panel")));
    const QString device = zelk::menu::kDeviceOutputs;
    // "al_out_0009.cfg" has 15 characters and is listed. "al_out_00010.cfg", written next, has 16
    // and must not show.
    QVERIFY(s.fx.writeWorkingCopy(kNorthOutputs + QStringLiteral("/al_out_0009.cfg"),
                                  "[System]\nName=Made Here\nConfigTool=" + device.toLatin1() + "\n"));
    QVERIFY(s.fx.writeWorkingCopy(kNorthOutputs + QStringLiteral("/al_out_00010.cfg"), "[System]\nName=Not listed\n"));
    const QString pumps = kNorthOutputs + QStringLiteral("/al_out_0004.cfg");
    // Renames a module in place by rewriting its Name line, so the row "Pump Alarms" must become
    // "Pumps".
    QVERIFY(s.fx.writeWorkingCopy(pumps, s.fx.readWorkingCopy(pumps).replace("Name=Pump Alarms", "Name=Pumps")));
    // The file is deleted from the working copy directly, as another page would do. The expected
    // rows below no longer include "Pump Panel".
    QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + kNorthOutputs + QStringLiteral("/al_out_0003.cfg")));
    const int m = s.mark();
    if (how == QLatin1String("activated")) {
        s.page()->activate(true);
        s.host->pump();
    } else {
        if (how == QLatin1String("by way of Harbour"))
            s.choose(QStringLiteral("Harbour"));
        s.choose(QStringLiteral("North"));
    }
    // All three routes give the same rows: the file that was added, the module that was renamed,
    // and no row for the deleted file.
    QCOMPARE(rows(s.outputs()), (QStringList{QStringLiteral("Hall Panel|") + device,
                                             QStringLiteral("Hall log|") + QString(zelk::menu::kDatabaseOutputs),
                                             QStringLiteral("Made Here|") + device, QStringLiteral("Pumps|") + device}));
    QCOMPARE(rows(s.inputs()), northInputRows());
    // The outputs folder is already done, so the changes are read from the working copy without
    // downloading it again.
    QVERIFY(!s.commands(m).contains(QStringLiteral("syncDirDownload ") + kNorthOutputs));
    // Passing through Harbour refills the list for another system, so the earlier selection is
    // checked only on the other two routes.
    if (how != QLatin1String("by way of Harbour"))
        QCOMPARE(s.outputs()->currentItem()->text(0), QStringLiteral("Hall Panel"));
    const QString records = s.list("outputFiles").join(QLatin1Char('\n'));
    // The records are "path|name|configTool", so a file that was added shows its file name and its
    // Name.
    QVERIFY(records.contains(QStringLiteral("al_out_0009.cfg|Made Here|")));
    QVERIFY(!records.contains(QStringLiteral("al_out_0003.cfg")));
}

void TestPage::navigation()
{
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    int m = s.mark();
    // No selected row: nothing.
    s.button("inputPush")->click();
    s.button("outputPush")->click();
    QVERIFY(s.commands(m).isEmpty());

    QVERIFY(Session::selectRow(s.inputs(), QStringLiteral("Drivers North")));
    QVERIFY(Session::selectRow(s.outputs(), QStringLiteral("Hall log")));
    m = s.mark();
    s.button("inputPush")->click();
    s.button("outputPush")->click();
    s.button("processPush")->click();
    for (const char *slot : {"NavigateDatabaseOut", "NavigateZELKOut", "NavigateZELKAcq", "NavigateProcs"})
        QVERIFY(s.invoke(slot));
    // An edit button sends "navigate <row's type>,<row's name>; ": Drivers North goes to its
    // driver page and Hall log to the database output page. The page buttons and slots send
    // "navigate <page>, " with an empty context.
    QCOMPARE(s.commands(m),
             (QStringList{QStringLiteral("navigate ") + kDrivers + QStringLiteral(",Drivers North; "),
                          QStringLiteral("navigate Home/Alarms/Outputs/Database,Hall log; "),
                          QStringLiteral("navigate Home/Alarms/Processes, "),
                          QStringLiteral("navigate Home/Alarms/Outputs/Database, "),
                          QStringLiteral("navigate Home/Alarms/Outputs/Zelk Output, "),
                          QStringLiteral("navigate Home/Alarms/Inputs/cZELK acquisition, "),
                          QStringLiteral("navigate Home/Alarms/Processes, ")}));
    QVERIFY(s.invoke("dummy"));
    QVERIFY(s.invoke("menuNewSystem"));
    QVERIFY(s.invoke("markDirty"));
    QVERIFY(s.invoke("markDirty"));
    // mid(7) skips the seven navigate commands. dummy and menuNewSystem send nothing, and marking
    // dirty twice sends "dirty" only once.
    QCOMPARE(s.commands(m).mid(7), QStringList{QStringLiteral("dirty")});
    // Sending "dirty" as a command does not make the host report the page as dirty.
    QVERIFY(!s.host->isDirty(kPage));
}

void TestPage::navigationOpensPages()
{
    Session s;
    // The two other plug-ins are loaded so that the navigate commands reach real pages.
    QVERIFY(s.host->loadPlugin(Host::pluginFile(QStringLiteral("inwatch"))));
    QVERIFY(s.host->loadPlugin(Host::pluginFile(QStringLiteral("logicbench"))));
    QVERIFY(s.start(QStringLiteral("North")));
    QVERIFY(Session::selectRow(s.inputs(), QStringLiteral("Hall Sensors")));
    s.button("inputPush")->click();
    s.host->pump();
    QCOMPARE(s.host->currentPage(), kAcq);
    config_plugin_base *input = s.host->page(kAcq);
    QVERIFY(input);
    // The target page receives the selected row's name as its current module, through its
    // currentModuleName property.
    QCOMPARE(input->property("currentModuleName").toString(), QStringLiteral("Hall Sensors"));

    // The overview is shown again before the process button is pressed, so that button acts from
    // the overview page.
    s.host->activate(kPage);
    s.host->pump();
    s.button("processPush")->click();
    s.host->pump();
    QCOMPARE(s.host->currentPage(), QString(zelk::menu::kProcesses));
    QVERIFY(s.host->page(zelk::menu::kProcesses));
}

void TestPage::lockBookkeeping()
{
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    int m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    // Only the check-out is sent at first. The path of the new system is kept in newSystemPath
    // until the flow ends.
    QCOMPARE(s.commands(m), QStringList{QStringLiteral("checkoutDir ") + kQuarry});
    QCOMPARE(s.prop("newSystemPath"), kQuarry);
    // The page's own replies in place of the host's (kept queued).
    s.reply(QStringLiteral("lock"), 0, kQuarry);
    s.reply(QStringLiteral("lock"), 0, kQuarry);
    QCOMPARE(s.list("lockedPaths"), QStringList{kQuarry});
    // A grant for a path the page did not ask to hold is ignored.
    s.reply(QStringLiteral("lock"), 0, kNorthInputs);
    QCOMPARE(s.list("lockedPaths"), QStringList{kQuarry});
    // An "unlock" reply for a path never locked changes nothing.
    s.reply(QStringLiteral("unlock"), 0, kNorthInputs);
    QCOMPARE(s.list("lockedPaths"), QStringList{kQuarry});
    // Nothing made yet: apply uploads nothing.
    m = s.mark();
    // Before the folder is made there is nothing to upload, so apply sends nothing, although the
    // lock is held.
    s.host->apply(kPage);
    QVERIFY(s.commands(m).isEmpty());

    // Status 3 on the new system's download is its done reply. It makes the folder and its
    // proc_def.cfg, then sends the upload and marks the page dirty.
    s.reply(QStringLiteral("download"), 3, kQuarry);
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("syncDirUpload ") + kQuarry, QStringLiteral("dirty")}));
    // Held: apply uploads it again; close gives back only that lock.
    m = s.mark();
    s.host->apply(kPage);
    // The lock is still held, so apply uploads the folder again.
    QCOMPARE(s.commands(m), QStringList{QStringLiteral("syncDirUpload ") + kQuarry});
    s.host->clearFaults();
    m = s.mark();
    QVERIFY(s.host->close(kPage));
    // On close, the page unlocks only the path it locked and leaves alone the North folders it
    // only downloaded.
    QCOMPARE(s.commands(m), QStringList{QStringLiteral("unlock ") + kQuarry});
}

void TestPage::newSystem()
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    Session s(ReplyOrder(order), seed);
    QVERIFY(s.start(QStringLiteral("North")));
    const int m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.host->pump();
    // A full run goes: check-out, upload, dirty, then unlock after the upload, a fresh listing so
    // the new system shows in the selector, and finally clean.
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("checkoutDir ") + kQuarry,
                                         QStringLiteral("syncDirUpload ") + kQuarry, QStringLiteral("dirty"),
                                         QStringLiteral("unlock ") + kQuarry,
                                         QStringLiteral("dir config/alarms"), QStringLiteral("clean")}));
    QVERIFY(s.prompts->entries().size() == 1);  // the name prompt only
    QCOMPARE(s.prompts->entries().first().caption, QStringLiteral("Alarms Config"));
    QCOMPARE(s.prompts->entries().first().text, QStringLiteral("Enter the name for the New Alarm System"));
    QVERIFY(s.fx.repositoryFiles(kQuarry).contains(kQuarry + QStringLiteral("/proc_def.cfg")));
    // proc_def.cfg reaches the repository and is empty.
    QCOMPARE(s.fx.readRepository(kQuarry + QStringLiteral("/proc_def.cfg")), QByteArray());
    QVERIFY(QFileInfo::exists(s.fx.repository() + QLatin1Char('/') + kQuarry + QStringLiteral("/proc_def.cfg")));
    QVERIFY(s.selector()->systemNames().contains(QStringLiteral("Quarry")));
    QVERIFY(s.list("lockedPaths").isEmpty());
    QVERIFY(s.host->locksOf(kPage).isEmpty());
    // The closing "clean" leaves the host with neither a dirty mark nor a dirty state.
    QVERIFY(!s.host->markedDirty(kPage));
    QVERIFY(!s.host->isDirty(kPage));
    // A second done reply creates nothing.
    const int m2 = s.mark();
    // The flow has ended and newSystemPath was cleared, so a repeated done reply for Quarry is
    // ignored and nothing is made again.
    s.reply(QStringLiteral("download"), 3, kQuarry);
    s.host->pump();
    QVERIFY(s.commands(m2).isEmpty());
    // The name is now taken.
    s.newSystem(QStringLiteral("Quarry"));
    QVERIFY(s.commands(m2).isEmpty());
    QCOMPARE(s.prompts->entries().last().kind, Kind::Warning);
}

void TestPage::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("warned");
    // Cancelling the prompt, or answering with an empty name, stops the flow silently with no
    // warning box.
    QTest::newRow("cancel") << "Quarry" << false << false;
    QTest::newRow("empty") << "" << true << false;
    // Path separators, "." and "..", a tab, a colon, a backslash, and leading or trailing spaces
    // are refused with a warning. So is "north", which differs from the existing North only in
    // case.
    for (const char *bad : {"../x", "a/b", ".", "..", "a\tb", "a:b", "a\\b", " Quarry", "Quarry ", "north"})
        QTest::newRow(bad) << QString::fromLatin1(bad) << true << true;
}

void TestPage::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QFETCH(bool, warned);
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    const int m = s.mark();
    s.newSystem(name, ok);
    s.host->pump();
    QVERIFY(s.commands(m).isEmpty());
    QCOMPARE(s.prompts->count(Kind::Warning), warned ? 1 : 0);
    if (warned)
        QCOMPARE(s.prompts->entries().last().caption, QStringLiteral("Alarms Config"));
    // A refused name never sets newSystemPath, so no later reply can start the flow.
    QVERIFY(s.prop("newSystemPath").isEmpty());
}

void TestPage::refusedLock()
{
    // LockFirst delivers the lock reply before the rest, so the refusal comes in before any done
    // reply could arrive.
    Session s(ReplyOrder::LockFirst);
    QVERIFY(s.start(QStringLiteral("North")));
    // The host already holds a lock on Quarry for another user, so this page's check-out is
    // refused.
    s.host->seedLock(kQuarry);
    int m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.host->pump();
    QCOMPARE(s.commands(m), QStringList{QStringLiteral("checkoutDir ") + kQuarry});
    // The refusal raises one "Lock" box, makes no folder, and records no lock. The flow ends
    // there.
    QCOMPARE(boxes(s.prompts, 1), QStringList{QStringLiteral("Lock")});
    QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + kQuarry));
    QVERIFY(s.list("lockedPaths").isEmpty());
    // Asked again once the other user let go: it works.
    s.host->removeSeededLock(kQuarry);
    m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.host->pump();
    // Once the other lock is gone the same name works: the upload follows the check-out, and the
    // run ends with clean.
    QCOMPARE(s.commands(m).value(1), QStringLiteral("syncDirUpload ") + kQuarry);
    QCOMPARE(s.commands(m).last(), QStringLiteral("clean"));
    QCOMPARE(s.fx.readRepository(kQuarry + QStringLiteral("/proc_def.cfg")), QByteArray());
}

void TestPage::existingFolder()
{
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    // The folder already exists in the working copy before the check-out, so the page will not
    // make it.
    QVERIFY(QDir().mkpath(s.fx.workingCopy() + QLatin1Char('/') + kQuarry));
    const int m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.host->pump();
    // When the folder cannot be made, the lock taken by the check-out is given back at once with
    // an unlock.
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("checkoutDir ") + kQuarry, QStringLiteral("unlock ") + kQuarry}));
    QCOMPARE(boxes(s.prompts, 1), QStringList{QStringLiteral("Alarms/Overall")});
    // The box is critical and captioned "Alarms/Overall", and nothing reaches the repository.
    QCOMPARE(s.prompts->entries().last().kind, Kind::Critical);
    QVERIFY(s.fx.repositoryFiles(kQuarry).isEmpty());
    QVERIFY(s.list("lockedPaths").isEmpty());
    QVERIFY(s.host->locksOf(kPage).isEmpty());
}

void TestPage::noConfigFolder()
{
    Session s;
    // No system chosen: nothing has come into the working copy yet.
    QVERIFY(s.start(QString()));
    // Nothing has been downloaded, so config/ is missing from the working copy.
    QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config")));
    const int m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.host->pump();
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("checkoutDir ") + kQuarry, QStringLiteral("unlock ") + kQuarry}));
    QCOMPARE(boxes(s.prompts, 1), QStringList{QStringLiteral("Alarms/Overall")});
    // The page makes only the system folder, not its missing parents, so config/ is still absent
    // after the failure.
    QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config")));
    QVERIFY(!s.property("dirtySent").toBool());
}

void TestPage::processFileNotMade()
{
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    const int m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.reply(QStringLiteral("lock"), 0, kQuarry);
    {
        NoFreeFiles full;
        // No descriptor is free, so proc_def.cfg cannot be created after the folder is made.
        s.reply(QStringLiteral("download"), 3, kQuarry);
    }
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("checkoutDir ") + kQuarry, QStringLiteral("unlock ") + kQuarry}));
    QCOMPARE(boxes(s.prompts, 1), QStringList{QStringLiteral("Alarms/Overall")});
    // The empty folder just made is gone again.
    QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + kQuarry));
    QVERIFY(!s.property("dirtySent").toBool());
}

void TestPage::failedUpload()
{
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    // The injected fault makes the upload of Quarry fail once it is sent.
    s.host->injectFault(Fault::failUpload(kQuarry));
    int m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.host->pump();
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("checkoutDir ") + kQuarry,
                                         QStringLiteral("syncDirUpload ") + kQuarry, QStringLiteral("dirty")}));
    QCOMPARE(boxes(s.prompts, 1), QStringList{QStringLiteral("Error")});
    QVERIFY(s.prompts->entries().last().text.contains(QLatin1String("upload failed")));
    // After a failed upload the lock is kept and the host is marked dirty, so a later apply can
    // upload again.
    QCOMPARE(s.list("lockedPaths"), QStringList{kQuarry});
    QVERIFY(s.host->markedDirty(kPage));
    QVERIFY(s.fx.repositoryFiles(kQuarry).isEmpty());
    // Asking for the same name again is refused: its folder is this page's,
    // waiting for the upload, and its lock stays.
    m = s.mark();
    s.newSystem(QStringLiteral("Quarry"));
    s.host->pump();
    // Quarry's folder is still this page's and waiting for its upload, so a new request for the
    // same name is refused with a warning, and the lock stays.
    QVERIFY(s.commands(m).isEmpty());
    QCOMPARE(s.prompts->entries().last().kind, Kind::Warning);
    QCOMPARE(s.prompts->entries().last().caption, QStringLiteral("Alarms Config"));
    QCOMPARE(s.list("lockedPaths"), QStringList{kQuarry});
    // Apply uploads it again; now it goes through.
    m = s.mark();
    s.host->apply(kPage);
    s.host->pump();
    // The retried upload succeeds and completes the flow as in newSystem: unlock, listing, clean.
    QCOMPARE(s.commands(m), (QStringList{QStringLiteral("syncDirUpload ") + kQuarry, QStringLiteral("unlock ") + kQuarry,
                                         QStringLiteral("dir config/alarms"), QStringLiteral("clean")}));
    QCOMPARE(s.fx.readRepository(kQuarry + QStringLiteral("/proc_def.cfg")), QByteArray());
    QVERIFY(!s.host->markedDirty(kPage));
    QVERIFY(!s.host->isDirty(kPage));
}

void TestPage::makesOnlySystemFolders()
{
    Session s;
    QVERIFY(s.start(QStringLiteral("North")));
    const int m = s.mark();
    // Each path here is not exactly one level under config/alarms, whether through "..", a deeper
    // folder, another folder, or an empty name.
    for (const char *path : {"config/alarms/../evil", "config/alarms/a/b", "config/other", "config/alarms/"})
        QVERIFY(s.invoke("createNewDirectory", {QString::fromLatin1(path)}));
    QVERIFY(s.commands(m).isEmpty());
    QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config/evil")));
    QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config/alarms/a")));
    QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config/other")));
    // Such paths are dropped without a command, a folder, or a box.
    QCOMPARE(s.prompts->entries().size(), 0);
}

// QTEST_MAIN creates the application and runs the private slots in order. The .moc include is
// needed because TestPage declares Q_OBJECT in this .cpp file.
QTEST_MAIN(TestPage)
#include "tst_page.moc"
