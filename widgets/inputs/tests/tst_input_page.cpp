// The input-module page both input plug-ins show (widgets/inputs/
// inputmodulepage.h), driven through the host core against each plug-in's
// fixture tree: one suite, built once per plug-in with its words and
// fixture (ZELK_INPUT_PAGE_SESSION names the plug-in's session header,
// ZELK_INPUT_PAGE_NAMESPACE its namespace). What only one page does stays
// in that page's own tests.
//
// Covered here: the page's frame, activation, system selection,
// navigation, apply with its uploads and close, refused locks, reply
// routing, device-model lists that come late, fail or cannot be read, the
// input heading at the host window's default size, and the module list
// (listing, duplicate naming, rename clash, delete).

#include ZELK_INPUT_PAGE_SESSION

#include "sdk/config_plugin_reply.h"
#include "sdk/interfaces.h"
#include "sitepick/sitepick.h"

#include "platform/host/hostwindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QtMath>
#include <QAbstractItemView>
#include <QTreeWidget>

using namespace ZELK_INPUT_PAGE_NAMESPACE;
using zelk::testsupport::deliverReply;

namespace {

const zelk::testsupport::InputPageWords &w = kWords;

IGetDocuments *documentsOf(config_plugin_base *page)
{
    return static_cast<IGetDocuments *>(page->qt_metacast("IGetDocuments"));
}

QString currentInput(const Session &s)
{
    auto *inputs = s.panel<QTreeWidget>("lv_paste");
    return inputs && inputs->currentItem() ? inputs->currentItem()->text(0) : QString();
}

// "natural " and "lock-first " rows of a table with an "order" column.
template<class F>
void forNaturalAndLockFirst(F rows)
{
    for (int order : {int(ReplyOrder::Natural), int(ReplyOrder::LockFirst)})
        rows(order, order == int(ReplyOrder::Natural) ? QStringLiteral("natural ") : QStringLiteral("lock-first "));
}

} // namespace

class TestInputPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    void pageFrame()
    {
        Session s;
        QVERIFY(s.loaded);
        QCOMPARE(s.host->menuPaths(), QStringList{w.page});
        QVERIFY(s.host->isDebugPlugin(w.page));
        QCOMPARE(s.host->icon(w.page).size(), QSize(14, 14));
        QVERIFY(s.open());
        QCOMPARE(s.page->objectName(), w.page);
        QVERIFY(s.page->qt_metacast("DialogCallbacks") && s.page->qt_metacast("ISendCommand"));
        const QList<QWidget *> docks = s.page->dockWindows();
        QCOMPARE(docks.size(), 2);
        QCOMPARE(docks.at(0)->objectName(), w.page + QLatin1Char('/') + w.title);
        QCOMPARE(docks.at(1)->objectName(), w.page + QStringLiteral("/browser"));
        // The dock's widget is the tab widget; the list and selector sit on its tab.
        auto *tabs = qobject_cast<QTabWidget *>(s.dock()->widget());
        QVERIFY(tabs);
        QCOMPARE(tabs->count(), 1);
        QCOMPARE(tabs->tabText(0), QStringLiteral("Alarm ") + w.title + QStringLiteral(" modules"));
        QVERIFY(tabs->widget(0)->isAncestorOf(s.fileList()));
        QVERIFY(tabs->widget(0)->findChild<CSitepick *>());
        QCOMPARE(s.fileList()->headerItem()->text(0), QStringLiteral("Name"));
        QCOMPARE(s.fileList()->headerItem()->text(1), QStringLiteral("Config File"));
        QCOMPARE(s.page->popupMenus().size(), 1);
        QMenu *menu = s.page->popupMenus().at(0);
        QCOMPARE(menu->objectName(), QLatin1Char('&') + w.title);
        const char *names[] = {"new", "delete", "duplicate", "rename"};
        const QKeySequence keys[] = {QKeySequence(QStringLiteral("Ctrl+N")), QKeySequence(QStringLiteral("Ctrl+X")),
                                     QKeySequence(QStringLiteral("Ctrl+D")), QKeySequence(QStringLiteral("Ctrl+R"))};
        for (int i = 0; i < 4; ++i) {
            QAction *a = s.action(names[i]);
            QVERIFY2(a, names[i]);
            QCOMPARE(a->shortcut(), keys[i]);
            QVERIFY(!a->isEnabled());
            QVERIFY(!a->icon().isNull());
            QVERIFY(menu->actions().contains(a));
        }
        QCOMPARE(menu->actions().size(), 4);
        // Ctrl+X deletes a module only while the module list has the focus.
        QCOMPARE(s.action("delete")->shortcutContext(), Qt::WidgetShortcut);
        QVERIFY(s.fileList()->actions().contains(s.action("delete")));
        QVERIFY(s.host->about(w.page).startsWith(QStringLiteral("<nobr><h3>Alarm System ") + w.title
                                                 + QStringLiteral("</h3></nobr>")));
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
                     + w.fixedRequests);
        IGetDocuments *docs = documentsOf(s.page);
        // The description sets are there once asked for; the three lists
        // only once they arrived and were read.
        QVERIFY(docs->deviceDescriptions());
        QCOMPARE(docs->complexSpecs() != nullptr, w.complexSpecs);
        QVERIFY(!docs->deviceTypes() && !docs->instances() && !docs->launch());
        s.host->pump();
        QVERIFY(docs->deviceTypes() && docs->instances() && docs->launch());
        QCOMPARE(s.modules(), w.modulesA);
        Document_Instances *instances = docs->instances();
        // Left and shown again: only the listing is asked for, and the
        // loaders are those of the first activation.
        m = s.mark();
        s.page->activate(false);
        QCOMPARE(s.commands(m), QStringList());
        s.page->activate(true);
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dir config/alarms")});
        QCOMPARE(docs->instances(), instances);
        QCOMPARE(s.modules(), w.modulesA);
    }

    void activationWithoutSystem()
    {
        Session s;
        const int m = s.mark();
        QVERIFY(s.open());
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dir config/alarms")} + w.fixedRequests);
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
                     + w.fixedRequests);
    }

    // --- selectSystem ----------------------------------------------------------------

    void selectSystem_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("system");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("modules");
        forNaturalAndLockFirst([](int order, const QString &o) {
            QTest::newRow(qPrintable(o + "other system"))
                << order << "pick" << "B"
                << QStringList{QStringLiteral("checkoutFile ") + kProcDefB, QStringLiteral("checkoutDir ") + kInputsB}
                << QStringList{QStringLiteral("Beta|al_acq_0001.cfg")};
            QTest::newRow(qPrintable(o + "same system, all held"))
                << order << "pick" << "A" << QStringList() << w.modulesA;
            QTest::newRow(qPrintable(o + "same system, nothing arrived yet"))
                << order << "invoke-unpumped" << "A"
                << QStringList{QStringLiteral("checkoutFile ") + kProcDefA, QStringLiteral("checkoutDir ") + kInputsA}
                << w.modulesA;
            QTest::newRow(qPrintable(o + "listing without the system"))
                << order << "listing" << "" << QStringList() << QStringList();
            QTest::newRow(qPrintable(o + "not a system name"))
                << order << "invoke" << "../A" << QStringList() << w.modulesA;
        });
    }
    void selectSystem()
    {
        QFETCH(int, order);
        QFETCH(QString, how);
        QFETCH(QString, system);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, modules);
        Session s(orderOf(order));
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        if (how != QLatin1String("invoke-unpumped"))
            s.host->pump();
        if (how == QLatin1String("pick") || how == QLatin1String("listing"))
            s.openModule(w.module);
        const int m = s.mark();
        if (how.startsWith(QLatin1String("invoke")))
            s.host->invoke(w.page, QStringLiteral("selectSystem"), {system});
        else if (how == QLatin1String("listing"))
            deliverReply(s.page, QStringLiteral("dir"), 0, QStringLiteral("config/alarms"),
                         QStringLiteral("<directory name=\"config/alarms\"><dir name=\"B\"/></directory>"));
        else
            s.pick(system);
        QCOMPARE(s.commands(m), expected);
        s.host->pump();
        QCOMPARE(s.modules(), modules);
        QCOMPARE(s.fileList()->topLevelItemCount(), modules.size());
        const QString current = how == QLatin1String("invoke") ? QStringLiteral("A") : system;
        if (current != QLatin1String("A")) {
            // Another system, or none: the panel no longer shows the module.
            QCOMPARE(s.prop("currentModuleFile"), QString());
            QCOMPARE(s.panel<QTreeWidget>("lv_paste")->topLevelItemCount(), 0);
        }
        QCOMPARE(s.prop("currentSystem"), current);
        // New is enabled exactly when the current system's inputs are locked.
        QCOMPARE(s.action("new")->isEnabled(), !current.isEmpty());
    }

    void closeWithNothingHeldSendsNothing()
    {
        Session s;
        QVERIFY(s.open());
        const int m = s.mark();
        QVERIFY(s.host->close(w.page, Host::Close::Discard));
        QCOMPARE(s.commands(m), QStringList());
    }

    // --- navigateTo ---------------------------------------------------------------

    void navigateAtOnce_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("prompt");
        const QString first = w.inputs.first(), second = w.inputs.at(1);
        forNaturalAndLockFirst([&](int order, const QString &o) {
            QTest::newRow(qPrintable(o + "module and input"))
                << order << w.module + QLatin1Char(';') + second << w.module << second << "";
            QTest::newRow(qPrintable(o + "module and empty input"))
                << order << w.module + QLatin1Char(';') << w.module << first << "";
            QTest::newRow(qPrintable(o + "module and blank input"))
                << order << w.module + QStringLiteral("; ") << w.module << first << "";
            QTest::newRow(qPrintable(o + "letter case counts"))
                << order << w.module.toLower() + QLatin1Char(';') + second << "" << ""
                << QStringLiteral("information File: File: ") + w.module.toLower() + QStringLiteral(" - File not found");
            QTest::newRow(qPrintable(o + "the other page's module"))
                << order << w.otherModule << "" << ""
                << QStringLiteral("information File: File: ") + w.otherModule + QStringLiteral(" - File not found");
            QTest::newRow(qPrintable(o + "unknown input"))
                << order << w.module + QStringLiteral(";Nope") << w.module << first
                << "information Input: Input: Nope - Input not found";
        });
    }
    void navigateAtOnce()
    {
        QFETCH(int, order);
        QFETCH(QString, context);
        QFETCH(QString, module);
        QFETCH(QString, input);
        QFETCH(QString, prompt);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.prompts->clear();
        QVERIFY(s.host->navigate(w.page, context));
        s.host->pump();
        QVERIFY(!s.page->property("navigationPending").toBool());
        QCOMPARE(s.prop("currentModuleName"), module);
        QCOMPARE(currentInput(s), input);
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
        QVERIFY(s.host->navigate(w.page, QStringLiteral("Upper")));
        QVERIFY(s.host->navigate(w.page, w.module + QLatin1Char(';') + w.inputs.at(1)));   // replaces the first
        QVERIFY(s.page->property("navigationPending").toBool());
        QCOMPARE(s.prop("currentModuleName"), QString());
        s.host->pump();
        QVERIFY(!s.page->property("navigationPending").toBool());
        QCOMPARE(s.prop("currentModuleName"), w.module);
        QCOMPARE(currentInput(s), w.inputs.at(1));
        QCOMPARE(s.prompts->count(zelk::prompt::Kind::Information), 0);
        // A system without an inputs folder: made locally before the
        // waiting navigation runs.
        s.pick(QStringLiteral("B"));
        QVERIFY(s.host->navigate(w.page, QStringLiteral("Nothing")));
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
        QVERIFY(s.host->invoke(w.page, QStringLiteral("navigateProc"), {w.process}));
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("navigate Home/Alarms/Processes,") + w.process});
        QVERIFY(!s.host->isDirty(w.page));
    }

    // --- apply, upload, close --------------------------------------------------------

    void applyInOrder_data() { addOrders(); }
    void applyInOrder()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.openModule(w.module, w.inputs.first());
        const QByteArray before = s.fx.readWorkingCopy(kInputsA + QLatin1Char('/') + w.moduleFile);
        QMap<QString, QByteArray> others;   // the other listed modules
        for (const QString &listed : w.modulesA) {
            const QString file = kInputsA + QLatin1Char('/') + listed.section(QLatin1Char('|'), 1);
            if (!file.endsWith(QLatin1Char('/') + w.moduleFile))
                others.insert(file, s.fx.readRepository(file));
        }
        QVERIFY(!others.isEmpty());
        int m = s.mark();
        s.changeAField();
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
        s.host->invoke(w.page, QStringLiteral("setProcsChanged"));
        QVERIFY(s.page->property("processesChanged").toBool());
        m = s.mark();
        s.host->apply(w.page);
        // The shown input reached its record, and the module was saved
        // locally before the uploads went out.
        const QByteArray module = s.fx.readWorkingCopy(kInputsA + QLatin1Char('/') + w.moduleFile);
        QVERIFY(module != before);
        QCOMPARE(module, Session::editedModule());
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("syncDirUpload ") + kInputsA,
                                             QStringLiteral("uploadFile ") + kProcDefA}));
        s.host->pump();
        QCOMPARE(s.commands(m).last(), QStringLiteral("clean"));
        QVERIFY(!s.host->isDirty(w.page));
        QVERIFY(!s.page->property("processesChanged").toBool());
        QCOMPARE(s.fx.readRepository(kInputsA + QLatin1Char('/') + w.moduleFile), module);
        QCOMPARE(s.fx.readRepository(kProcDefA), kProcA);
        // Unchanged modules are not written again.
        for (auto it = others.cbegin(); it != others.cend(); ++it)
            QCOMPARE(s.fx.readRepository(it.key()), it.value());
        // Closing: the folder's lock goes back before the file's.
        m = s.mark();
        QVERIFY(s.host->close(w.page, Host::Close::Discard));
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("unlock ") + kInputsA,
                                             QStringLiteral("unlock ") + kProcDefA}));
    }

    void openModuleChangedElsewhereIsReadAgain()
    {
        // The open module's file changed in the working copy (another
        // program, or the other page's Apply) while the page holds no edits
        // of it: the folder read again reads it into the panel too, so an
        // edit made afterwards is made on what the file holds, and the
        // Apply keeps the other change.
        Session s;
        QVERIFY(s.openA());
        s.openModule(w.module, w.inputs.first());
        const QString file = kInputsA + QLatin1Char('/') + w.moduleFile;
        const QByteArray oldName = "Name=" + w.inputs.at(1).toLatin1() + "\n";
        const QByteArray newName = "Name=" + w.inputs.at(1).toLatin1() + "_Elsewhere\n";
        QByteArray other = s.fx.readWorkingCopy(file);
        QVERIFY(other.contains(oldName));
        other.replace(oldName, newName);
        s.fx.writeWorkingCopy(file, other);
        s.pick(QStringLiteral("A"));
        s.host->pump();
        QCOMPARE(s.prop("currentModuleFile"), file);
        auto *inputs = s.panel<QTreeWidget>("lv_paste");
        QCOMPARE(inputs->findItems(w.inputs.at(1) + QStringLiteral("_Elsewhere"), Qt::MatchExactly).size(), 1);
        QVERIFY(inputs->findItems(w.inputs.at(1), Qt::MatchExactly).isEmpty());
        s.openModule(w.module, w.inputs.first());
        s.changeAField();
        s.host->apply(w.page);
        s.host->pump();
        QByteArray expected = Session::editedModule();
        expected.replace(oldName, newName);
        QCOMPARE(s.fx.readWorkingCopy(file), expected);
        QCOMPARE(s.fx.readRepository(file), expected);
    }

    void processListFollowsTheProcessFileReadAgain()
    {
        // proc_def.cfg changed in the working copy (the process page's
        // Apply): read again when the page is shown again, it fills the
        // shown input's process list again, with the process made there
        // for that input.
        Session s;
        QVERIFY(s.openA());
        s.openModule(w.module, w.inputs.first());
        // The plug-in's own list class: read through the view's model.
        auto *procs = s.panel<QAbstractItemView>("procsListBox");
        const auto listed = [procs] {
            QStringList names;
            for (int i = 0; i < procs->model()->rowCount(); ++i)
                names << procs->model()->index(i, 0).data().toString();
            return names;
        };
        const QStringList before = listed();
        QVERIFY(!before.isEmpty());
        // The first input of the fixture's module is its input 1.
        const QByteArray module = QByteArray::number(w.moduleFile.mid(7, 4).toInt());
        s.fx.writeWorkingCopy(kProcDefA, kProcA + "[Elsewhere]\nRule=INPUT\nGroup=G\nInputs=" + module + ",1\n");
        s.pick(QStringLiteral("A"));
        s.host->pump();
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QLatin1Char('/') + w.moduleFile);
        QStringList expected = before;
        expected << QStringLiteral("Elsewhere");
        expected.sort();
        QCOMPARE(listed(), expected);
    }

    void refusedLocksAreNotSavedUploadedOrUnlocked_data() { addOrders(false); }
    void refusedLocksAreNotSavedUploadedOrUnlocked()
    {
        // Another holds the folder and the process file: the page shows them
        // read only and neither saves, uploads nor unlocks them.
        QFETCH(int, order);
        Session s(orderOf(order));
        s.host->seedLock(kInputsA);
        s.host->seedLock(kProcDefA);
        QVERIFY(s.openA());
        QCOMPARE(s.prompts->count(zelk::prompt::Kind::Information), 2);   // the two "Lock" boxes
        QCOMPARE(s.prompted().filter(QStringLiteral("\"Lock\"")).size(), 2);
        QVERIFY(s.list("lockedDirs").isEmpty() && s.list("lockedFiles").isEmpty());
        QVERIFY(!s.action("new")->isEnabled());
        s.openModule(w.module, w.inputs.first());
        QCOMPARE(s.prop("currentModuleName"), w.module);
        QVERIFY(!s.action("delete")->isEnabled());
        QVERIFY(!s.action("duplicate")->isEnabled());
        const QByteArray before = s.fx.readWorkingCopy(kInputsA + QLatin1Char('/') + w.moduleFile);
        // The fields are shown read only; a change made all the same (by
        // code) is not saved, and the apply says so.
        QVERIFY(!s.aFieldEnabled());
        s.changeAField(Session::Anyway);
        s.prompts->clear();
        int m = s.mark();
        s.host->apply(w.page);
        s.host->pump();
        QCOMPARE(s.commands(m), QStringList());
        QCOMPARE(s.fx.readWorkingCopy(kInputsA + QLatin1Char('/') + w.moduleFile), before);
        QCOMPARE(s.prompts->log(), QStringList{QStringLiteral("information Lock: Lock: ") + kInputsA
                                               + QStringLiteral(" - not locked\\nChanges to it are not saved")});
        m = s.mark();
        QVERIFY(s.host->close(w.page, Host::Close::Discard));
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
        // What the page holds after the reply, by "what".
        QTest::newRow("instances, other case") << "download" << 0 << "CONFIG/INSTANCES.XML" << "requests"
                                               << "downloadFile config/devicetypes.xml,downloadFile config/launch.xml";
        QTest::newRow("device type file only logged") << "download" << 0 << "config/devicetypes/PumpCtl.xml"
                                                      << "requests" << "downloadFile config/devicetypes.xml,downloadFile config/instances.xml,downloadFile config/launch.xml";
        QTest::newRow("process file, other case") << "download" << 0 << "config/alarms/A/PROC_DEF.CFG" << "heldFiles"
                                                  << "config/alarms/A/proc_def.cfg";
        QTest::newRow("process file read only") << "download" << 2 << "config/alarms/A/proc_def.cfg" << "heldFiles"
                                                << "config/alarms/A/proc_def.cfg";
        QTest::newRow("process file read only, not locked") << "download" << 2 << "config/alarms/A/proc_def.cfg"
                                                            << "lockedFiles, not arrived" << "";
        QTest::newRow("process file read only after it arrived") << "download" << 2 << "config/alarms/A/proc_def.cfg"
                                                                 << "lockedFiles" << "";
        QTest::newRow("folder done, exact") << "download" << 3 << "config/alarms/A/inputs" << "loadedDirs"
                                            << "config/alarms/A/inputs";
        QTest::newRow("folder done, other case") << "download" << 3 << "config/alarms/A/INPUTS" << "loadedDirs" << "";
        QTest::newRow("folder done, inputsOld") << "download" << 3 << "config/alarms/A/inputsOld" << "loadedDirs" << "";
        QTest::newRow("module file") << "download" << 0 << "config/alarms/A/inputs/al_acq_0009.cfg" << "modules"
                                     << "Nine|al_acq_0009.cfg";
        QTest::newRow("module file read only") << "download" << 2 << "config/alarms/A/inputs/al_acq_0009.cfg"
                                               << "modules" << "Nine|al_acq_0009.cfg";
        QTest::newRow("module file of inputsOld") << "download" << 0 << "config/alarms/A/inputsOld/al_acq_0009.cfg"
                                                  << "modules" << "";
        QTest::newRow("module file below the folder") << "download" << 0 << "config/alarms/A/inputs/sub/al_acq_0009.cfg"
                                                      << "modules" << "";
        QTest::newRow("module file, path leaves the tree") << "download" << 0 << "config/alarms/A/inputs/../al_acq_0009.cfg"
                                                           << "modules" << "";
        QTest::newRow("the other page's module") << "download" << 0 << "config/alarms/A/inputs/al_acq_0008.cfg"
                                                 << "modules" << "";
        QTest::newRow("lock folder, exact") << "lock" << 0 << "config/alarms/A/inputs" << "lockedDirs"
                                            << "config/alarms/A/inputs";
        QTest::newRow("lock folder, other case") << "lock" << 0 << "config/alarms/A/Inputs" << "lockedDirs" << "";
        QTest::newRow("lock folder refused") << "lock" << 1 << "config/alarms/A/inputs" << "lockedDirs" << "";
        QTest::newRow("lock process file, other case") << "lock" << 0 << "config/alarms/A/Proc_Def.cfg" << "lockedFiles"
                                                       << "config/alarms/A/proc_def.cfg";
        QTest::newRow("lock of a path nobody holds") << "lock" << 0 << "config/other" << "new" << "false";
        QTest::newRow("lock refused on a path nobody holds") << "lock" << 2 << "config/other" << "new" << "false";
        QTest::newRow("lock folder enables New") << "lock" << 0 << "config/alarms/A/inputs" << "new" << "true";
        QTest::newRow("lock process file leaves New") << "lock" << 0 << "config/alarms/A/proc_def.cfg" << "new" << "false";
        QTest::newRow("download failed") << "download" << 1 << "config/instances.xml" << "prompts"
                                         << "information Error: Error:\\nno route";
        QTest::newRow("lock refused") << "lock" << 1 << "config/alarms/A/inputs" << "prompts"
                                      << "information Lock: Lock: config/alarms/A/inputs - no route\\nFile will be available read only";
        QTest::newRow("unknown status") << "download" << 7 << "config/instances.xml" << "prompts" << "";
        QTest::newRow("negative status") << "download" << -1 << "config/instances.xml" << "prompts" << "";
        QTest::newRow("upload not asked for") << "upload" << 3 << "config/alarms/A/inputs" << "dirty" << "false";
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
        // The checked-out folder's modules are in the repository too: its
        // checkout drops working-copy files the repository does not have.
        for (const auto &[entry, text] : {std::pair(QStringLiteral("/al_acq_0009.cfg"), moduleText(QStringLiteral("Nine"), kTool)),
                                          std::pair(QStringLiteral("/al_acq_0008.cfg"), w.otherModuleText)}) {
            s.fx.writeRepository(kInputsA + entry, text);
            s.fx.writeWorkingCopy(kInputsA + entry, text);
        }
        s.fx.writeWorkingCopy(QStringLiteral("config/alarms/A/inputsOld/al_acq_0009.cfg"), moduleText(QStringLiteral("Old"), kTool));
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/sub/al_acq_0009.cfg"), moduleText(QStringLiteral("Sub"), kTool));
        s.fx.writeWorkingCopy(QStringLiteral("config/alarms/A/al_acq_0009.cfg"), moduleText(QStringLiteral("Up"), kTool));
        s.fx.writeWorkingCopy(kProcDefA, kProcA);
        s.fx.writeWorkingCopy(QStringLiteral("config/instances.xml"), s.fx.readRepository(QStringLiteral("config/instances.xml")));
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        // The page asked; no reply has come. Now the reply under test.
        s.prompts->clear();
        // A file is held once it arrived and its lock was granted.
        if (what == QLatin1String("lockedFiles"))
            deliverReply(s.page, QStringLiteral("download"), 0, kProcDefA);
        else if (what == QLatin1String("lockedFiles, not arrived"))
            what = QStringLiteral("lockedFiles");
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
        } else if (what == QLatin1String("dirty")) {
            QCOMPARE(s.page->isDirty(), expected == QLatin1String("true"));
        } else {
            QCOMPARE(s.list(qPrintable(what)).join(QLatin1Char(',')), expected);
        }
    }

    // --- the device-model lists: late, missing, unreadable --------------------------

    // The usual way in (the system chosen on another page first) brings the
    // inputs folder before the device-model lists. A module shown before
    // them is shown again when they arrive, with the edit made meanwhile and
    // the input shown; a save keeps what the file says of the inputs the
    // user did not touch (a by-name input's workstations).
    void moduleShownBeforeTheListsIsShownAgain()
    {
        Session s;
        const QString file = kInputsA + QStringLiteral("/al_acq_0042.cfg");
        s.fx.writeRepository(file, inputModuleText(w.moduleWord, QStringLiteral("Listed"), w.page, w.listedInputs));
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        // Up to the folder's lock: the lists are next.
        while (!s.list("lockedDirs").contains(kInputsA) && s.host->pump(1) == 1) {
        }
        IGetDocuments *docs = documentsOf(s.page);
        QVERIFY(s.list("lockedDirs").contains(kInputsA));
        QVERIFY(!docs->instances() && !docs->launch() && !docs->deviceTypes());
        s.host->navigate(w.page, QStringLiteral("Listed"));
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Listed"));
        auto *inputs = s.panel<QTreeWidget>("lv_paste");
        QVERIFY(inputs);
        auto cells = [&] {
            QStringList shown;
            for (const QString &cell : w.listedCells) {
                const QStringList parts = cell.split(QLatin1Char('|'));
                const QList<QTreeWidgetItem *> rows = inputs->findItems(parts.at(0), Qt::MatchExactly, 0);
                const int column = parts.at(1).toInt();
                shown << parts.at(0) + QLatin1Char('|') + parts.at(1) + QLatin1Char('|')
                        + (rows.size() == 1 ? rows.first()->text(column) : QStringLiteral("(rows: %1)").arg(rows.size()));
            }
            return shown;
        };
        const QStringList before = cells();
        for (int i = 0; i < before.size(); ++i)
            QVERIFY2(before.at(i) != w.listedCells.at(i), qPrintable(before.at(i)));
        // An edit before the lists arrive, on the first input; then the
        // second one shown.
        s.changeAField();
        const QString second = inputs->topLevelItem(1)->text(0);
        s.host->navigate(w.page, QStringLiteral("Listed;") + second);
        QCOMPARE(currentInput(s), second);
        s.host->pump();
        QVERIFY(docs->instances() && docs->launch() && docs->deviceTypes());
        QCOMPARE(cells(), w.listedCells);
        QCOMPARE(currentInput(s), second);
        QVERIFY(s.host->isDirty(w.page));
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(!s.host->isDirty(w.page));
        const QByteArray written = inputModuleText(w.moduleWord, QStringLiteral("Listed"), w.page, w.listedInputsEdited);
        QCOMPARE(s.fx.readRepository(file), written);
    }

    // A list the host could not deliver, or one that cannot be read, is no
    // list: the module is read without it, and a save keeps what its file
    // says of the inputs the user did not touch.
    void listMissingOrUnreadable_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("how");
        for (const char *list : {"config/launch.xml", "config/instances.xml", "config/devicetypes.xml"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1 download fails").arg(QLatin1String(list)))) << list << "fails";
            QTest::newRow(qPrintable(QStringLiteral("%1 broken").arg(QLatin1String(list)))) << list << "broken";
            QTest::newRow(qPrintable(QStringLiteral("%1 missing").arg(QLatin1String(list)))) << list << "missing";
        }
    }
    void listMissingOrUnreadable()
    {
        QFETCH(QString, list);
        QFETCH(QString, how);
        Session s;
        const QString file = kInputsA + QStringLiteral("/al_acq_0042.cfg");
        s.fx.writeRepository(file, inputModuleText(w.moduleWord, QStringLiteral("Listed"), w.page, w.listedInputs));
        if (how == QLatin1String("fails"))
            s.host->injectFault(Fault::failDownload(list, QStringLiteral("no route")));
        else if (how == QLatin1String("broken"))
            s.fx.writeRepository(list, "<?xml version=\"1.0\"?>\n<launch><workstation id=\"3\">\n");
        else
            QVERIFY(QFile::remove(s.fx.repository() + QLatin1Char('/') + list));
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Listed"));
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Listed"));
        s.changeAField();
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(!s.host->isDirty(w.page));
        QCOMPARE(s.fx.readRepository(file),
                 inputModuleText(w.moduleWord, QStringLiteral("Listed"), w.page, w.listedInputsEdited));
        // The page hands the list to nobody.
        IGetDocuments *docs = documentsOf(s.page);
        QVERIFY(!(list.endsWith(QLatin1String("launch.xml"))      ? bool(docs->launch())
                  : list.endsWith(QLatin1String("instances.xml")) ? bool(docs->instances())
                                                                  : bool(docs->deviceTypes())));
    }

    // --- the input form --------------------------------------------------------------

    // The heading of the input shown is whole, beside "Status Messages", in
    // the host's window at its default size.
    void inputHeadingWholeAtDefaultSize()
    {
        Session s;
        zelk::host::HostWindow window(s.host.get());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(s.openA());
        s.openModule(w.module, w.inputs.first());
        auto *heading = s.panel<QLabel>("m_qLabelInput");
        QVERIFY(heading && heading->isVisible());
        QVERIFY(heading->text().contains(w.inputs.first()));
        QCoreApplication::processEvents();
        // The width of its words as its rich text lays them out (the
        // heading's font, bold and larger), without margins.
        QTextDocument drawn;
        drawn.setDefaultFont(heading->font());
        drawn.setDocumentMargin(0);
        drawn.setHtml(heading->text());
        const QString words = drawn.toPlainText();
        const int needed = qCeil(drawn.idealWidth());
        QVERIFY(needed > QFontMetrics(heading->font()).horizontalAdvance(words));
        QVERIFY2(heading->contentsRect().width() >= needed,
                 qPrintable(QStringLiteral("\"%1\": %2 of %3 pixels (window %4x%5)")
                                .arg(words).arg(heading->contentsRect().width()).arg(needed)
                                .arg(window.width()).arg(window.height())));
    }

    // --- the panel ------------------------------------------------------------------

    // "Paste from Clipboard" follows the clipboard: enabled while its text
    // has a row of three or more fields (two tabs), blank lines first
    // skipped; a panel made later starts from the clipboard as it is.
    void pasteButtonFollowsTheClipboard_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("three fields") << "a\tb\tc" << true;
        QTest::newRow("two fields") << "a\tb" << false;
        QTest::newRow("two fields and a tab") << "a\tb\t" << true;
        QTest::newRow("three fields, CR LF rows") << "a\tb\tc\r\nd" << true;
        QTest::newRow("empty lines first") << "\n\r\na\tb\tc" << true;
        QTest::newRow("blank lines first, empty fields") << "\r\n\na\t\t\r\n" << true;
        QTest::newRow("only line ends") << "\n\n" << false;
        QTest::newRow("nothing") << "" << false;
    }
    void pasteButtonFollowsTheClipboard()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        Session s;
        QVERIFY(s.openA());
        s.openModule(w.module);
        QCOMPARE(s.prop("currentModuleName"), w.module);
        auto *button = s.panel<QPushButton>("m_qPushPasteFromClipboard");
        QVERIFY(button);
        QVERIFY(!button->isEnabled());
        QGuiApplication::clipboard()->setText(text);
        QCOMPARE(button->isEnabled(), enabled);

        Session later;
        QVERIFY(later.openA());
        later.openModule(w.module);
        QCOMPARE(later.panel<QPushButton>("m_qPushPasteFromClipboard")->isEnabled(), enabled);
    }

    // Process changes of a system left are kept for its proc_def.cfg: when
    // the system is chosen again they are shown on top of the file's
    // processes, not lost to a new read of the file.
    void processChangesComeBackWithTheirSystem()
    {
        Session s;
        QVERIFY(s.openA());
        auto showProcesses = [&s]() -> QAbstractItemView * {
            s.openModule(w.module, w.inputs.first());
            return s.panel<QAbstractItemView>("procsListBox");
        };
        QAbstractItemView *procs = showProcesses();
        QVERIFY(procs);
        const int listed = procs->model()->rowCount();
        QVERIFY(listed > 0);
        const QModelIndex first = procs->model()->index(0, 0);
        procs->selectionModel()->select(first, QItemSelectionModel::Select);
        emit procs->pressed(first);
        s.panel<QPushButton>("m_qPushDeleteProc")->click();
        QCOMPARE(procs->model()->rowCount(), listed - 1);
        QCOMPARE(s.prop("processesChanged"), QStringLiteral("true"));

        s.pick(QStringLiteral("B"));
        s.host->pump();
        s.pick(QStringLiteral("A"));
        s.host->pump();
        QCOMPARE(s.prop("currentSystem"), QStringLiteral("A"));
        QCOMPARE(showProcesses()->model()->rowCount(), listed - 1);
    }

    // --- the module list ----------------------------------------------------------

    void listingFilter_data() { addOrders(); }
    void listingFilter()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        // Upper-case names count; one digit, five digits, the other page's
        // modules and inputsOld do not.
        QCOMPARE(s.modules(), w.modulesA);
        QCOMPARE(s.fileList()->topLevelItemCount(), w.modulesA.size());
        QVERIFY(QFileInfo(s.fx.workingCopy() + QLatin1Char('/') + kInputsA).isDir());
        // A file delivered twice is listed once.
        deliverReply(s.page, QStringLiteral("download"), 0, kInputsA + QLatin1Char('/') + w.moduleFile);
        QCOMPARE(s.fileList()->topLevelItemCount(), w.modulesA.size());
        QCOMPARE(s.list("modules").size(), w.modulesA.size());
    }

    void newModulesTakeTheFirstFreeNumber_data() { addOrders(); }
    void newModulesTakeTheFirstFreeNumber()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        const QByteArray other = s.fx.readRepository(kInputsA + QLatin1Char('/') + w.otherModuleFile);
        QVERIFY(s.action("new")->isEnabled());
        const int m = s.mark();
        s.action("new")->trigger();
        // 0001 and 0003 are taken, one by each page.
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0002.cfg"));
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("al_acq_0002.cfg"));
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
        QVERIFY(s.action("delete")->isEnabled());
        QCOMPARE(s.panel<QLabel>("labelFile")->text(),
                 QStringLiteral("<h1>") + w.title + QStringLiteral(" Module - al_acq_0002.cfg</h1>"));
        // The user types the module's name at once.
        QLineEdit *editor = s.renameEditor();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Fresh"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();   // Return commits through a queued call
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Fresh"));
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0004.cfg"));
        QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        s.host->apply(w.page);
        s.host->pump();
        QCOMPARE(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0002.cfg")),
                 moduleText(QStringLiteral("Fresh"), kTool));
        QVERIFY(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0004.cfg")).contains("Name=al_acq_0004.cfg\n"));
        // The other page's module was left alone.
        QCOMPARE(s.fx.readRepository(kInputsA + QLatin1Char('/') + w.otherModuleFile), other);
    }

    // The folder's lock may come before its files (the host answers in any
    // order): a module made or copied then is written at once into the
    // page's own copy, so it is still listed and open when the folder
    // completes and is read again, and Apply uploads it.
    void moduleMadeBeforeTheFolderCompletes_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("new") << QStringLiteral("new");
        QTest::newRow("duplicate") << QStringLiteral("duplicate");
    }
    void moduleMadeBeforeTheFolderCompletes()
    {
        QFETCH(QString, step);
        Session s(ReplyOrder::LockFirst);
        setCurrentSystem(QStringLiteral("A"));
        s.page = s.open();
        QVERIFY(s.page);
        const QString moduleFile = kInputsA + QLatin1Char('/') + w.moduleFile;
        const auto ready = [&] {
            return s.action("new")->isEnabled()
                && (step == QLatin1String("new") || s.list("modules").contains(w.module + QLatin1Char('|') + w.moduleFile));
        };
        for (int i = 0; i < 1000 && !ready(); ++i)
            QVERIFY(s.host->pump(1) == 1);
        QVERIFY(ready());
        QVERIFY(!s.list("loadedDirs").contains(kInputsA));
        if (step == QLatin1String("new")) {
            s.action("new")->trigger();
            QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        } else {
            // Opened in the list (a navigation would wait for the folder).
            const QList<QTreeWidgetItem *> rows = s.fileList()->findItems(w.module, Qt::MatchExactly);
            QCOMPARE(rows.size(), 1);
            s.fileList()->setCurrentItem(rows.first());
            QCOMPARE(s.prop("currentModuleFile"), moduleFile);
            s.action("duplicate")->trigger();
        }
        const QString made = kInputsA + QStringLiteral("/al_acq_0002.cfg");
        QCOMPARE(s.prop("currentModuleFile"), made);
        s.host->pump();
        QVERIFY(s.list("loadedDirs").contains(kInputsA));
        QCOMPARE(s.prop("currentModuleFile"), made);
        const QString name = step == QLatin1String("new") ? QStringLiteral("al_acq_0002.cfg")
                                                          : QStringLiteral("Copy 1 of ") + w.module;
        QVERIFY2(s.list("modules").contains(name + QStringLiteral("|al_acq_0002.cfg")),
                 qPrintable(s.list("modules").join(QLatin1Char(','))));
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(s.fx.readRepository(made).contains("Name=" + name.toLatin1() + "\n"));
        QVERIFY(!s.host->isDirty(w.page));
    }

    // Duplicate names the copy "Copy <n> of" the module copied with the
    // first n free among the list's names, a copy of a copy too, and gives
    // it the first free file number; each copy holds the inputs copied.
    void duplicateNaming_data() { addOrders(); }
    void duplicateNaming()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.openModule(w.module);
        QVERIFY(s.action("duplicate")->isEnabled());
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Copy 1 of ") + w.module);
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0002.cfg"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Copy 1 of Copy 1 of ") + w.module);
        s.openModule(w.module);
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Copy 2 of ") + w.module);
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0005.cfg"));
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(!s.host->isDirty(w.page));
        const QByteArray copy = s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0004.cfg"));
        QVERIFY(copy.contains("Name=Copy 1 of Copy 1 of " + w.module.toUtf8() + '\n'));
        for (const QString &input : w.inputs)
            QVERIFY2(copy.contains("Name=" + input.toUtf8() + '\n'), qPrintable(input));
        QVERIFY(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0005.cfg"))
                    .contains("Name=Copy 2 of " + w.module.toUtf8() + '\n'));
        QCOMPARE(s.fileList()->topLevelItemCount(), w.modulesA.size() + 3);
    }

    void renameClash_data() { addOrders(); }
    void renameClash()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.openModule(w.module);
        s.prompts->clear();
        QVERIFY(s.rename(QStringLiteral("Upper")));
        QCOMPARE(s.prompts->log(),
                 QStringList{QStringLiteral("critical ") + w.title + QStringLiteral(": New name clashes with another module.")});
        QCOMPARE(s.prop("currentModuleName"), w.module);
        QCOMPARE(s.fileList()->findItems(w.module, Qt::MatchExactly).size(), 1);
        // Renaming starts again.
        QTRY_VERIFY(s.renameEditor());
        QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        QVERIFY(!s.host->isDirty(w.page));
        // Its own name is accepted and changes nothing; so is a name that
        // differs only in letter case from another module's.
        s.prompts->clear();
        QVERIFY(s.rename(w.module));
        QVERIFY(!s.host->isDirty(w.page));
        QVERIFY(s.rename(QStringLiteral("UPPER")));
        QCOMPARE(s.prompts->log(), QStringList());
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("UPPER"));
        QVERIFY(s.host->isDirty(w.page));
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(s.fx.readRepository(kInputsA + QLatin1Char('/') + w.moduleFile)
                    .startsWith("[System]\nModule=" + w.moduleWord + "\nName=UPPER\n"));
    }

    void renameRefusesNamesTheFileCannotHold_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("brackets") << QStringLiteral("Hall [A]");
        QTest::newRow("trailing blank") << QStringLiteral("Hall ");
        QTest::newRow("comma") << QStringLiteral("Hall,A");
        QTest::newRow("equals sign") << QStringLiteral("Hall=A");
        QTest::newRow("line break") << QStringLiteral("Hall\nA");
        QTest::newRow("beyond Latin-1") << QStringLiteral("Hall \u20ac");
        // The module lists read at most 255 characters of it.
        QTest::newRow("longer than the module list reads") << QString(256, QLatin1Char('x'));
    }
    void renameRefusesNamesTheFileCannotHold()
    {
        // The module's name is written into its file's [System] section:
        // a name the file would not give back as typed is refused with a
        // box, and the module keeps its name.
        QFETCH(QString, name);
        Session s;
        QVERIFY(s.openA());
        s.openModule(w.module);
        s.prompts->clear();
        QVERIFY(s.rename(name));
        const QStringList boxes = s.prompts->log();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("critical ") + w.title + QStringLiteral(": New name is not valid.")),
                 qPrintable(boxes.first()));
        QCOMPARE(s.prop("currentModuleName"), w.module);
        QCOMPARE(s.fileList()->findItems(w.module, Qt::MatchExactly).size(), 1);
        QVERIFY(!s.host->isDirty(w.page));
        QCoreApplication::processEvents();   // renaming starts again
        QLineEdit *editor = s.renameEditor();
        QVERIFY(editor);
        QTest::keyClick(editor, Qt::Key_Escape);
    }

    void duplicateWhoseNameTheListWouldCut()
    {
        // A copy is named "Copy 1 of " and the module's name: from a long
        // name that is more than the module lists read, so no copy is made
        // and a box says why.
        Session s;
        QVERIFY(s.openA());
        s.openModule(w.module);
        const QString longName(250, QLatin1Char('x'));
        QVERIFY(s.rename(longName));
        QCOMPARE(s.prop("currentModuleName"), longName);
        const QStringList before = s.modules();
        s.prompts->clear();
        s.action("duplicate")->trigger();
        const QStringList boxes = s.prompts->log();
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("critical ") + w.title + QStringLiteral(": No copy was made.")),
                 qPrintable(boxes.first()));
        QCOMPARE(s.modules(), before);
        QCOMPARE(s.prop("currentModuleName"), longName);
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QLatin1Char('/') + w.moduleFile);
    }

    void deleteModule_data() { addOrders(); }
    void deleteModule()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.openModule(w.module);
        const int m = s.mark();
        s.prompts->clear();
        s.action("delete")->trigger();
        QCOMPARE(s.prompts->log(), QStringList());   // no question
        const QString file = kInputsA + QLatin1Char('/') + w.moduleFile;
        // The file leaves the working copy with the Apply only.
        QVERIFY(QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + file));
        QStringList left = w.modulesA;
        left.removeAll(w.module + QLatin1Char('|') + w.moduleFile);
        QCOMPARE(s.modules(), left);
        QCOMPARE(s.fileList()->topLevelItemCount(), left.size());
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QCOMPARE(s.panel<QTreeWidget>("lv_paste")->topLevelItemCount(), 0);
        QCOMPARE(s.panel<QLabel>("labelFile")->text(), QStringLiteral("<h1>Module</h1>"));
        QVERIFY(!s.action("delete")->isEnabled());
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
        s.host->apply(w.page);
        s.host->pump();
        // The module's file goes; the other page's module stays.
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + file));
        QVERIFY(!QFileInfo::exists(s.fx.repository() + QLatin1Char('/') + file));
        QVERIFY(QFileInfo::exists(s.fx.repository() + QLatin1Char('/') + kInputsA + QLatin1Char('/') + w.otherModuleFile));
    }

    // --- symbolic links out of the tree ------------------------------------------------

    // A repository module file that is a link to a file outside: the
    // listing does not show it, so a new module takes its number, and the
    // Apply's folder upload is refused by name instead of writing the new
    // module through the link.
    void newModuleOverARepositoryLinkDoesNotWriteOutside()
    {
        Session s;
        QTemporaryDir outsideDir;
        QVERIFY(outsideDir.isValid());
        const QString outside = outsideDir.filePath(QStringLiteral("outside.cfg"));
        const QByteArray outsideBytes = "[System]\nName=outside\n";
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(outsideBytes) == outsideBytes.size());
        f.close();
        const QString made = kInputsA + QStringLiteral("/al_acq_0002.cfg");
        QVERIFY(QFile::link(outside, s.fx.repository() + QLatin1Char('/') + made));
        QVERIFY(s.openA());
        s.action("new")->trigger();
        QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        QCOMPARE(s.prop("currentModuleFile"), made);
        const int m = s.mark();
        s.host->apply(w.page);
        s.host->pump();
        const QStringList prompted = s.prompted(m);
        QCOMPARE(prompted.size(), 1);
        QVERIFY2(prompted.first().contains(QStringLiteral("Upload of ") + kInputsA + QStringLiteral(" failed - ") + made
                                           + QStringLiteral(": symbolic link")),
                 qPrintable(prompted.first()));
        QVERIFY(s.host->isDirty(w.page));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), outsideBytes);
        QVERIFY(QFileInfo(s.fx.repository() + QLatin1Char('/') + made).isSymLink());
    }

    // A working-copy module file that is a link to a file outside (holding
    // the module's bytes), there before the page checks the folder out or
    // made after: the download does not write through it, an edit of the
    // module is not saved through it, and the repository's module is not
    // removed by the Apply.
    void moduleLinkedOutsideInTheWorkingCopyIsNotWrittenThrough_data()
    {
        QTest::addColumn<bool>("afterCheckout");
        QTest::newRow("before the checkout") << false;
        QTest::newRow("after the checkout") << true;
    }
    void moduleLinkedOutsideInTheWorkingCopyIsNotWrittenThrough()
    {
        QFETCH(bool, afterCheckout);
        Session s;
        QTemporaryDir outsideDir;
        QVERIFY(outsideDir.isValid());
        const QString file = kInputsA + QLatin1Char('/') + w.moduleFile;
        const QByteArray repoBytes = s.fx.readRepository(file);
        const QString outside = outsideDir.filePath(QStringLiteral("outside.cfg"));
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly) && f.write(repoBytes) == repoBytes.size());
        f.close();
        const QFileDevice::Permissions mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        QVERIFY(QFile::setPermissions(outside, mode));
        const QString link = s.fx.workingCopy() + QLatin1Char('/') + file;
        const auto makeLink = [&] {
            return QDir().mkpath(QFileInfo(link).absolutePath()) && (!QFileInfo::exists(link) || QFile::remove(link))
                && QFile::link(outside, link);
        };
        if (!afterCheckout)
            QVERIFY(makeLink());
        QVERIFY(s.openA());
        if (afterCheckout)
            QVERIFY(makeLink());
        s.openModule(w.module, w.inputs.first());
        s.changeAField(Session::Anyway);
        s.host->apply(w.page);
        s.host->pump();
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), repoBytes);
        const QFileDevice::Permissions modeBits(0x7077);   // owner, group, others
        QCOMPARE(QFile::permissions(outside) & modeBits, mode);
        QCOMPARE(s.fx.readRepository(file), repoBytes);
    }
};

QTEST_MAIN(TestInputPage)
#include "tst_input_page.moc"
