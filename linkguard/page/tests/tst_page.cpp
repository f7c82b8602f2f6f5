// The built driver-status plug-in, driven through the host core against a
// fixture tree: the exports and the page's words, activation, navigation,
// apply and close, reply routing and the module list. The page is the
// shared input-module page; what the device-input page's tests cover of it
// in depth is covered here where the driver-status page words or routes it
// differently, or where its files differ.

#include "linkguard_session.h"

#include "sdk/config_plugin_reply.h"
#include "sdk/interfaces.h"
#include "sitepick/sitepick.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

using namespace linkguardtest;
using zelk::testsupport::deliverReply;

namespace {

const QStringList kFixedRequests = {
    QStringLiteral("downloadFile config/devicetypes.xml"),
    QStringLiteral("downloadFile config/instances.xml"),
    QStringLiteral("downloadFile config/launch.xml"),
    QStringLiteral("syncDirDownload config/devicetypes"),
};

const QString kInputsA = QStringLiteral("config/alarms/A/inputs");
const QString kProcDefA = QStringLiteral("config/alarms/A/proc_def.cfg");
const QString kInputsB = QStringLiteral("config/alarms/B/inputs");
const QString kProcDefB = QStringLiteral("config/alarms/B/proc_def.cfg");
const QStringList kModulesA = {QStringLiteral("Drivers|al_acq_0001.cfg"), QStringLiteral("Upper|AL_ACQ_0007.CFG")};

IGetDocuments *documentsOf(config_plugin_base *page)
{
    return static_cast<IGetDocuments *>(page->qt_metacast("IGetDocuments"));
}

} // namespace

class TestLinkguardPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    void pluginAndPage()
    {
        Session s;
        QVERIFY(s.loaded);
        QCOMPARE(s.host->menuPaths(), QStringList{QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status")});
        QVERIFY(s.host->isDebugPlugin(kPage));
        QCOMPARE(s.host->icon(kPage).size(), QSize(14, 14));
        // Created, not yet shown.
        s.page = s.host->open(kPage);
        QVERIFY(s.page);
        QCOMPARE(s.page->objectName(), kPage);
        QVERIFY(s.page->qt_metacast("linkguard::linkguard"));
        QVERIFY(s.page->qt_metacast("DialogCallbacks") && s.page->qt_metacast("ISendCommand"));
        const QList<QWidget *> docks = s.page->dockWindows();
        QCOMPARE(docks.size(), 2);
        QCOMPARE(docks.at(0)->objectName(), kPage + QStringLiteral("/ZELK Driver Status Acquisition"));
        QCOMPARE(docks.at(1)->objectName(), kPage + QStringLiteral("/browser"));
        auto *tabs = qobject_cast<QTabWidget *>(s.dock()->widget());
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alarm ZELK Driver Status Acquisition modules"));
        QVERIFY(tabs->widget(0)->isAncestorOf(s.fileList()));
        QVERIFY(tabs->widget(0)->findChild<CSitepick *>());
        QCOMPARE(s.fileList()->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(s.fileList()->headerItem()->text(1), QStringLiteral("Config File"));
        QCOMPARE(s.page->popupMenus().size(), 1);
        QMenu *menu = s.page->popupMenus().at(0);
        QCOMPARE(menu->objectName(), QStringLiteral("&ZELK Driver Status Acquisition"));
        struct Action
        {
            const char *name, *text, *menuText, *key;
        };
        const Action actions[] = {
            {"new", "New ZELK Driver Status Input Module", "&New ZELK Input Module", "Ctrl+N"},
            {"delete", "Delete ZELK Driver Status Input Module", "&Delete ZELK Input Module", "Ctrl+X"},
            {"duplicate", "Duplicate ZELK Driver Status Input Module", "&Duplicate ZELK Input Module", "Ctrl+D"},
            {"rename", "Rename ZELK Driver Status Input Module", "&Rename ZELK Input Module", "Ctrl+R"},
        };
        for (const Action &a : actions) {
            QAction *action = s.action(a.name);
            QVERIFY2(action, a.name);
            QCOMPARE(action->toolTip(), QLatin1String(a.text));
            QCOMPARE(action->text(), QLatin1String(a.menuText));
            QCOMPARE(action->shortcut(), QKeySequence(QLatin1String(a.key)));
            QVERIFY(!action->icon().isNull());
            QVERIFY(!action->isEnabled());
            QVERIFY(menu->actions().contains(action));
        }
        QCOMPARE(menu->actions().size(), 4);
        QCOMPARE(s.host->about(kPage), QStringLiteral("<nobr><h3>Alarm System ZELK Driver Status Acquisition</h3></nobr>"));
        // Right after creation: clean, and markDirty is silent (nothing is
        // loaded yet); no document before the first activation.
        QVERIFY(!s.host->isDirty(kPage));
        IGetDocuments *docs = documentsOf(s.page);
        QVERIFY(docs);
        QVERIFY(!docs->deviceTypes() && !docs->instances() && !docs->launch() && !docs->deviceDescriptions());
        const int m = s.mark();
        QVERIFY(s.host->invoke(kPage, QStringLiteral("markDirty")));
        QCOMPARE(s.commands(m), QStringList());
        QVERIFY(!s.host->isDirty(kPage));
    }

    // --- activate -------------------------------------------------------------------

    void activation_data() { addOrders(); }
    void activation()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        setCurrentSystem(QStringLiteral("A"));
        int m = s.mark();
        s.page = s.open();
        QVERIFY(s.page);
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("dir config/alarms"),
                                             QStringLiteral("checkoutFile ") + kProcDefA,
                                             QStringLiteral("checkoutDir ") + kInputsA})
                     + kFixedRequests);
        IGetDocuments *docs = documentsOf(s.page);
        QVERIFY(docs->deviceTypes() && docs->instances() && docs->launch() && docs->deviceDescriptions());
        QVERIFY(!docs->complexSpecs());
        s.host->pump();
        QCOMPARE(s.modules(), kModulesA);
        Document_Instances *instances = docs->instances();
        // Left and shown again: only the listing is asked for, and the
        // loaders are those of the first activation.
        m = s.mark();
        s.page->activate(false);
        QCOMPARE(s.commands(m), QStringList());
        s.page->activate(true);
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dir config/alarms")});
        QCOMPARE(docs->instances(), instances);
        QVERIFY(!docs->complexSpecs());
    }

    void activationBeforeAnythingArrived()
    {
        // A second activation before the replies asks again only for what
        // has not loaded.
        Session s;
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        const int m = s.mark();
        s.page->activate(true);
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("dir config/alarms"),
                                             QStringLiteral("checkoutFile ") + kProcDefA,
                                             QStringLiteral("checkoutDir ") + kInputsA})
                     + kFixedRequests);
    }

    void leavingWithoutAModuleWritesNothing()
    {
        Session s;
        QVERIFY(s.openA());
        const QByteArray before = s.fx.readWorkingCopy(kInputsA + QStringLiteral("/al_acq_0001.cfg"));
        const int m = s.mark();
        s.page->activate(false);
        QCOMPARE(s.commands(m), QStringList());
        QCOMPARE(s.fx.readWorkingCopy(kInputsA + QStringLiteral("/al_acq_0001.cfg")), before);
        QCOMPARE(s.fx.readWorkingCopy(kProcDefA), kProcA);
    }

    // --- navigateTo ---------------------------------------------------------------

    void navigateAtOnce_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("module and input") << "Drivers;Tank_Driver" << "Drivers" << "";
        QTest::newRow("module and empty input") << "Drivers;" << "Drivers" << "";
        QTest::newRow("module and blank input") << "Drivers; " << "Drivers" << "";
        QTest::newRow("letter case counts") << "drivers" << "" << "information File: File: drivers - File not found";
        QTest::newRow("device-input module") << "Boiler" << "" << "information File: File: Boiler - File not found";
    }
    void navigateAtOnce()
    {
        QFETCH(QString, context);
        QFETCH(QString, module);
        QFETCH(QString, prompt);
        Session s;
        QVERIFY(s.openA());
        s.prompts->clear();
        QVERIFY(s.host->navigate(kPage, context));
        s.host->pump();
        QVERIFY(!s.page->property("navigationPending").toBool());
        QCOMPARE(s.prop("currentModuleName"), module);
        QCOMPARE(s.prompts->log(), prompt.isEmpty() ? QStringList() : QStringList{prompt});
    }

    void navigateWaitsForTheInputsFolder_data() { addOrders(); }
    void navigateWaitsForTheInputsFolder()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QDir(s.fx.repository() + QLatin1Char('/') + kInputsB).removeRecursively();
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        QVERIFY(s.host->navigate(kPage, QStringLiteral("Upper")));
        QVERIFY(s.host->navigate(kPage, QStringLiteral("Drivers;Tank_Driver")));   // replaces the first
        QVERIFY(s.page->property("navigationPending").toBool());
        QCOMPARE(s.prop("currentModuleName"), QString());
        s.host->pump();
        QVERIFY(!s.page->property("navigationPending").toBool());
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Drivers"));
        QCOMPARE(s.prompts->count(zelk::prompt::Kind::Information), 0);
        // A system without an inputs folder: made locally before the
        // waiting navigation runs.
        s.pick(QStringLiteral("B"));
        QVERIFY(s.host->navigate(kPage, QStringLiteral("Nothing")));
        s.host->pump();
        QVERIFY(QFileInfo(s.fx.workingCopy() + QLatin1Char('/') + kInputsB).isDir());
        QCOMPARE(s.prompts->log().filter(QStringLiteral("File:")),
                 QStringList{QStringLiteral("information File: File: Nothing - File not found")});
    }

    void navigateToAProcess()
    {
        Session s;
        QVERIFY(s.openA());
        const int m = s.mark();
        QVERIFY(s.host->invoke(kPage, QStringLiteral("navigateProc"), {QStringLiteral("Ws 3 Overall")}));
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("navigate Home/Alarms/Processes,Ws 3 Overall")});
    }

    // --- apply, upload, close --------------------------------------------------------

    void applyInOrder_data() { addOrders(); }
    void applyInOrder()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Drivers"));
        int m = s.mark();
        s.changeAField();
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
        s.host->invoke(kPage, QStringLiteral("setProcsChanged"));
        m = s.mark();
        s.host->apply(kPage);
        // Saved locally before the uploads went out.
        const QByteArray module = s.fx.readWorkingCopy(kInputsA + QStringLiteral("/al_acq_0001.cfg"));
        QByteArray edited = kDriverInputs;
        edited.replace("BreakageAlarm=No\n; on both", "BreakageAlarm=No\nTreatRxBrokenAsRxOnly=Yes\n; on both");
        QCOMPARE(module, moduleText(QStringLiteral("Drivers"), kTool, edited));
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("syncDirUpload ") + kInputsA,
                                             QStringLiteral("uploadFile ") + kProcDefA}));
        s.host->pump();
        QCOMPARE(s.commands(m).last(), QStringLiteral("clean"));
        QVERIFY(!s.host->isDirty(kPage));
        QCOMPARE(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0001.cfg")), module);
        // Unchanged modules are not written again.
        QCOMPARE(s.fx.readRepository(kInputsA + QStringLiteral("/AL_ACQ_0007.CFG")),
                 moduleText(QStringLiteral("Upper"), kTool, {}, "linkguarddb"));
        QCOMPARE(s.fx.readRepository(kProcDefA), kProcA);
        // Closing: the folder's lock goes back before the file's.
        m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("unlock ") + kInputsA,
                                             QStringLiteral("unlock ") + kProcDefA}));
    }

    void failedUploadKeepsThePageDirty()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Drivers"));
        s.changeAField();
        s.prompts->clear();
        s.host->apply(kPage);
        deliverReply(s.page, QStringLiteral("upload"), 1, kInputsA, QStringLiteral("disk full"));
        deliverReply(s.page, QStringLiteral("upload"), 0, kProcDefA);
        QCOMPARE(s.prompts->count(zelk::prompt::Kind::Critical) + s.prompts->count(zelk::prompt::Kind::Warning)
                     + s.prompts->count(zelk::prompt::Kind::Information),
                 1);
        QVERIFY(s.prompts->log().first().contains(QStringLiteral("Error")));
        QVERIFY(s.host->isDirty(kPage));
    }

    void refusedLocksSendNothing()
    {
        // Another holds the folder and the process file: the page shows them
        // read only and neither uploads nor unlocks them.
        Session s;
        s.host->seedLock(kInputsA);
        s.host->seedLock(kProcDefA);
        QVERIFY(s.openA());
        QCOMPARE(s.prompted().filter(QStringLiteral("\"Lock\"")).size(), 2);
        QVERIFY(s.list("lockedDirs").isEmpty() && s.list("lockedFiles").isEmpty());
        QVERIFY(!s.action("new")->isEnabled());
        s.openModule(QStringLiteral("Drivers"));
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Drivers"));
        QVERIFY(!s.action("delete")->isEnabled());
        int m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.commands(m), QStringList());
        m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QCOMPARE(s.commands(m), QStringList());
    }

    // --- replies -------------------------------------------------------------------

    void replyRouting_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("expected");
        QTest::newRow("instances, other case") << "download" << 0 << "CONFIG/INSTANCES.XML" << "requests"
                                               << "downloadFile config/devicetypes.xml,downloadFile config/launch.xml";
        QTest::newRow("module file") << "download" << 0 << "config/alarms/A/inputs/al_acq_0009.cfg" << "modules"
                                     << "Nine|al_acq_0009.cfg";
        QTest::newRow("module file of inputsOld") << "download" << 0 << "config/alarms/A/inputsOld/al_acq_0009.cfg"
                                                  << "modules" << "";
        QTest::newRow("device-input module") << "download" << 0 << "config/alarms/A/inputs/al_acq_0003.cfg"
                                             << "modules" << "";
        QTest::newRow("folder done, exact") << "download" << 3 << "config/alarms/A/inputs" << "loadedDirs"
                                            << "config/alarms/A/inputs";
        QTest::newRow("folder done, other case") << "download" << 3 << "config/alarms/A/INPUTS" << "loadedDirs" << "";
        QTest::newRow("process file read only") << "download" << 2 << "config/alarms/A/proc_def.cfg" << "heldFiles"
                                                << "config/alarms/A/proc_def.cfg";
        QTest::newRow("process file read only, not locked") << "download" << 2 << "config/alarms/A/proc_def.cfg"
                                                            << "lockedFiles" << "";
        QTest::newRow("lock folder enables New") << "lock" << 0 << "config/alarms/A/inputs" << "new" << "true";
        QTest::newRow("lock of a path nobody holds") << "lock" << 2 << "config/other" << "new" << "false";
        QTest::newRow("download failed") << "download" << 1 << "config/instances.xml" << "prompts"
                                         << "information Error: Error:\\nno route";
        QTest::newRow("lock refused") << "lock" << 1 << "config/alarms/A/inputs" << "prompts"
                                      << "information Lock: Lock: config/alarms/A/inputs - no route\\nFile will be available read only";
        QTest::newRow("unknown status") << "download" << 7 << "config/instances.xml" << "prompts" << "";
        QTest::newRow("negative status") << "download" << -1 << "config/instances.xml" << "prompts" << "";
        QTest::newRow("unlock ignored") << "unlock" << 0 << "config/alarms/A/inputs" << "prompts" << "";
    }
    void replyRouting()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QString, value);
        QFETCH(QString, what);
        QFETCH(QString, expected);
        Session s;
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0009.cfg"), moduleText(QStringLiteral("Nine"), kTool));
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0003.cfg"),
                              moduleText(QStringLiteral("Boiler"), kInputTool, {}, "inwatch"));
        s.fx.writeWorkingCopy(QStringLiteral("config/alarms/A/inputsOld/al_acq_0009.cfg"), moduleText(QStringLiteral("Old"), kTool));
        s.fx.writeWorkingCopy(kProcDefA, kProcA);
        s.fx.writeWorkingCopy(QStringLiteral("config/instances.xml"), s.fx.readRepository(QStringLiteral("config/instances.xml")));
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        s.prompts->clear();
        deliverReply(s.page, op, status, value, QStringLiteral("no route"));
        if (what == QLatin1String("requests")) {
            const int m = s.mark();
            s.page->activate(true);
            QCOMPARE(s.commands(m).filter(QStringLiteral("downloadFile")).join(QLatin1Char(',')), expected);
        } else if (what == QLatin1String("modules")) {
            QCOMPARE(s.list("modules").join(QLatin1Char(',')), expected);
        } else if (what == QLatin1String("new")) {
            QCOMPARE(s.action("new")->isEnabled(), expected == QLatin1String("true"));
        } else if (what == QLatin1String("prompts")) {
            QCOMPARE(s.prompts->log().join(QLatin1Char(',')), expected);
        } else {
            QCOMPARE(s.list(qPrintable(what)).join(QLatin1Char(',')), expected);
        }
    }

    void readOnlyProcessFileIsReadButNotUploaded()
    {
        Session s;
        s.host->seedLock(kProcDefA);
        QVERIFY(s.openA());
        QCOMPARE(s.list("heldFiles"), QStringList{kProcDefA});
        QCOMPARE(s.list("lockedFiles"), QStringList());
        s.openModule(QStringLiteral("Drivers"));
        s.changeAField();
        const int m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("syncDirUpload ") + kInputsA});
        QVERIFY(s.prompted().filter(QStringLiteral("\"Lock\"")).size() == 1);
    }

    // --- the module list ----------------------------------------------------------

    void listingFilter_data() { addOrders(); }
    void listingFilter()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        // Upper-case names count; one digit, five digits, the device-input
        // module and a foreign ConfigTool do not, nor does inputsOld.
        QCOMPARE(s.modules(), kModulesA);
        QCOMPARE(s.fileList()->topLevelItemCount(), 2);
    }

    void newModule_data() { addOrders(); }
    void newModule()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        QVERIFY(s.action("new")->isEnabled());
        const int m = s.mark();
        s.action("new")->trigger();
        // 0001 is Drivers, 0003 the device-input Boiler's.
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0002.cfg"));
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("al_acq_0002.cfg"));
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
        QCOMPARE(s.panel<QLabel>("labelFile")->text(),
                 QStringLiteral("<h1>ZELK Driver Status Acquisition Module - al_acq_0002.cfg</h1>"));
        // Renamed at once.
        QLineEdit *editor = s.renameEditor();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Fresh"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Fresh"));
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0002.cfg")),
                 moduleText(QStringLiteral("Fresh"), kTool));
        QCOMPARE(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0003.cfg")),
                 moduleText(QStringLiteral("Boiler"), kInputTool, {}, "inwatch"));
    }

    void duplicateNamingAndDb()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Upper"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Copy 1 of Upper"));
        s.openModule(QStringLiteral("Upper"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Copy 2 of Upper"));
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0004.cfg"));
        s.host->apply(kPage);
        s.host->pump();
        // The copies keep "db".
        QCOMPARE(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0004.cfg")),
                 moduleText(QStringLiteral("Copy 2 of Upper"), kTool, {}, "linkguarddb"));
        // A copy holds the inputs of the module copied.
        s.openModule(QStringLiteral("Drivers"));
        s.action("duplicate")->trigger();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(QString::fromLatin1(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0005.cfg"))).split(QLatin1Char('\n')),
                 QString::fromLatin1(moduleText(QStringLiteral("Copy 1 of Drivers"), kTool, kDriverInputs)).split(QLatin1Char('\n')));
    }

    void rename_data() { addOrders(false); }
    void rename()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Drivers"));
        s.prompts->clear();
        QVERIFY(s.rename(QStringLiteral("Upper")));
        QCOMPARE(s.prompts->log(), QStringList{QStringLiteral(
                                       "critical ZELK Driver Status Acquisition: New name clashes with another module.")});
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Drivers"));
        QTRY_VERIFY(s.renameEditor());   // renaming again
        QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!s.host->isDirty(kPage));
        // Its own name, and a name differing only in letter case from
        // another module's, are accepted.
        s.prompts->clear();
        QVERIFY(s.rename(QStringLiteral("Drivers")));
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(s.rename(QStringLiteral("UPPER")));
        QCOMPARE(s.prompts->log(), QStringList());
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("UPPER"));
        QVERIFY(s.host->isDirty(kPage));
    }

    void deleteRemovesTheLocalFileOnly()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Drivers"));
        const int m = s.mark();
        s.prompts->clear();
        s.action("delete")->trigger();
        QCOMPARE(s.prompts->log(), QStringList());
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/al_acq_0001.cfg")));
        QCOMPARE(s.modules(), QStringList{QStringLiteral("Upper|AL_ACQ_0007.CFG")});
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QCOMPARE(s.panel<QLabel>("labelFile")->text(), QStringLiteral("<h1>Module</h1>"));
    }

    void choosingSystems()
    {
        Session s;
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        // Chosen again before its files arrived: asked for again.
        int m = s.mark();
        s.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("A")});
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("checkoutFile ") + kProcDefA,
                                             QStringLiteral("checkoutDir ") + kInputsA}));
        s.host->pump();
        QCOMPARE(s.modules(), kModulesA);
        // Chosen again once they arrived: nothing is sent.
        m = s.mark();
        s.pick(QStringLiteral("A"));
        QCOMPARE(s.commands(m), QStringList());
        QCOMPARE(s.modules(), kModulesA);
        // Another system.
        s.openModule(QStringLiteral("Drivers"));
        s.pick(QStringLiteral("B"));
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("checkoutFile ") + kProcDefB,
                                             QStringLiteral("checkoutDir ") + kInputsB}));
        s.host->pump();
        QCOMPARE(s.modules(), QStringList{QStringLiteral("Beta|al_acq_0001.cfg")});
        // The listing drops the current system: list and panel empty.
        m = s.mark();
        deliverReply(s.page, QStringLiteral("dir"), 0, QStringLiteral("config/alarms"),
                     QStringLiteral("<directory name=\"config/alarms\"><dir name=\"A\"/></directory>"));
        QCOMPARE(s.commands(m), QStringList());
        QCOMPARE(s.prop("currentSystem"), QString());
        QCOMPARE(s.fileList()->topLevelItemCount(), 0);
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QVERIFY(!s.action("new")->isEnabled());
    }

    void rescanFollowsTheFolder()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Drivers"));
        // One file gone, the open one taken over by the device-input page,
        // one new.
        QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/AL_ACQ_0007.CFG")));
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0001.cfg"),
                              moduleText(QStringLiteral("Drivers"), kInputTool, {}, "inwatch"));
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0010.cfg"), moduleText(QStringLiteral("Ten"), kTool));
        s.pick(QStringLiteral("A"));
        QCOMPARE(s.modules().join(QLatin1Char(',')), QStringLiteral("Ten|al_acq_0010.cfg"));
        QCOMPARE(s.fileList()->topLevelItemCount(), 1);
        // The page shows no module it no longer lists.
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QVERIFY(!s.action("delete")->isEnabled());
    }
};

QTEST_MAIN(TestLinkguardPage)
#include "tst_page.moc"
