// The driver-status editor panel on the shared panel core: construction,
// opening and writing a module (the reading notes' files), the status
// device number, selection and the processes of the selection, navigation,
// enable levels, the filter and the paste button's rule.

#include "linkguard/panel/dialog.h"
#include "linkguard/records/tests/test_documents.h"
#include "linkguard/panel/tests/panel_helpers.h"
#include "platform/host/testsupport/other_user.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "sdk/interfaces.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

using namespace linkguard;
using namespace panelhelpers;

namespace {

// The configuration tool path, the same as the modules' ConfigTool line. It is passed to every
// cAcqFile and saveFile call below.
const QString kTool = QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status");

// The writer's own text of a module of three inputs (al_acq_0002.cfg).
const QByteArray kModule = "[System]\n"
                           "Module=linkguard\n"
                           "Name=Router <drivers>\n"
                           "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"
                           "[Input_0001]\n"
                           "Name=Drv7_Presence\n"
                           "SourceType=QvtDriverStatus\n"
                           "DriverInstance=Drv7\n"
                           "Resilience=Yes\n"
                           "Workstation1=3\n"
                           "Workstation2=5\n"
                           "PresenceAlarm=Yes\n"
                           "ResilienceAlarm=No\n"
                           "ConfigAlarm=No\n"
                           "BreakageAlarm=No\n"
                           "; watched since the 2004 refit\n"
                           "[Input_0002]\n"
                           "Name=Info12\n"
                           "SourceType=QvtDriverStatus\n"
                           "DriverNumber=12\n"
                           "Resilience=2\n"
                           "DriverName=infodriver\n"
                           "Workstation1=3\n"
                           "Workstation2=5\n"
                           "PresenceAlarm=Yes\n"
                           "ResilienceAlarm=Yes\n"
                           "ConfigAlarm=Yes\n"
                           "BreakageAlarm=Yes\n"
                           "[Input_0003]\n"
                           "Name=spare\n"
                           "SourceType=QvtDriverStatus\n"
                           "DriverNumber=-1\n";

// Inputs whose values the form's boxes cannot hold: driver numbers -1 and
// 1000, a resilience count of 0.
const QByteArray kOutOfRange = "[System]\n"
                               "Module=linkguard\n"
                               "Name=Odd\n"
                               "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"
                               "[Input_0001]\n"
                               "Name=A\n"
                               "SourceType=QvtDriverStatus\n"
                               "DriverNumber=-1\n"
                               "Resilience=0\n"
                               "Workstation1=3\n"
                               "[Input_0002]\n"
                               "Name=B\n"
                               "SourceType=QvtDriverStatus\n"
                               "DriverNumber=1000\n"
                               "Resilience=No\n"
                               "Workstation1=3\n";

// proc_def.cfg: Drv7_Presence (input 1 of module 2) has P_Drv7, Info12 has
// P_Info12; an OR process names both.
const QByteArray kProcDef = "[P_Drv7]\n"
                            "Rule=INPUT\n"
                            "Inputs=2,1\n"
                            "[P_Info12]\n"
                            "Rule=input\n"
                            "Inputs=2,2\n"
                            "[Overall]\n"
                            "Rule=OR\n"
                            "Inputs=P_Drv7,P_Info12\n";



// An empty environment, without VX_ROOT and VX_SYSTEM, so the status device number cannot be found
// and is -1.
QProcessEnvironment noEnvironment()
{
    return QProcessEnvironment();
}

} // namespace

class TestLinkguardPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void construction();
    void statusDeviceNumberWithoutEnvironment();
    void loadFile();
    void pathThatIsNoFile();
    void unreadableModuleIsNotSavedOver();
    void savesOnlyAChangedModule();
    void viewingLeavesTheFileAsItWas();
    void theTickAloneIsSaved();
    void secondInputOfAName();
    void selection();
    void navigateToInput();
    void enableLevels();
    void filter();

private:
    std::unique_ptr<Dialog> makePanel();
    QString modulePath(const QByteArray &text);

    TestDocuments m_docs;
    Host m_host;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Dialog> m_panel;
};

void TestLinkguardPanel::init()
{
    // Each test gets a new folder and a new panel, made before any module is written.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_panel = makePanel();
}

void TestLinkguardPanel::cleanup()
{
    m_panel.reset();
    m_dir.reset();
}

std::unique_ptr<Dialog> TestLinkguardPanel::makePanel()
{
    auto panel = std::make_unique<Dialog>(&m_host, &m_docs, nullptr, nullptr, Qt::WindowFlags(),
                                          noEnvironment());
    // Level 2, the same level the operation tests use, so the dependent-processes group is usable.
    panel->setEnableLevel(2);
    return panel;
}

QString TestLinkguardPanel::modulePath(const QByteArray &text)
{
    const QString path = m_dir->filePath("al_acq_0002.cfg");
    // Writes over any earlier module in the folder. The result of the write is not checked here.
    writeFile(path, text);
    return path;
}

void TestLinkguardPanel::construction()
{
    Dialog &d = *m_panel;
    QStringList titles;
    // The header titles read in column order. The Col constants index into this list; for example,
    // ColDevNo is 7.
    for (int c = 0; c < d.lv_paste->columnCount(); ++c)
        titles << d.lv_paste->headerItem()->text(c);
    QCOMPARE(titles, QStringList({"Input Name", "Instance", "Device Type", "Resilience",
                                  "Workstations", "Driver Name", "Alarm Type", "Dev No.",
                                  "Slot No.", "Valid"}));
    QCOMPARE(d.lv_paste->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(d.lv_paste->allColumnsShowFocus());
    QVERIFY(d.lv_paste->header()->isSortIndicatorShown());
    QCOMPARE(d.lv_paste->defaultRenameAction(), Calm_ListView::Accept);
    // Five field managers in a fixed order, with the workstation manager at index 3.
    QCOMPARE(d.fieldManagers().size(), size_t(5));
    QVERIFY(dynamic_cast<DialogFieldManager_EntryMode *>(d.fieldManagers()[0].get()));
    QVERIFY(dynamic_cast<DialogFieldManager_ResilienceMode *>(d.fieldManagers()[1].get()));
    QVERIFY(dynamic_cast<DialogFieldManager_DriverID *>(d.fieldManagers()[2].get()));
    QCOMPARE(d.fieldManagers()[3].get(), d.workstationManager());
    QVERIFY(dynamic_cast<DialogFieldManager_AlarmType *>(d.fieldManagers()[4].get()));
    QVERIFY(!d.pushEditSelected->isEnabled());
    QVERIFY(!d.m_qPushNewNumericInput->icon().isNull());
    QCOMPARE(d.pasteAction()->objectName(), QStringLiteral("paste"));
    QCOMPARE(d.pasteAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(d.copyAction()->objectName(), QStringLiteral("copy"));
    QCOMPARE(d.copyAction()->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    // cInput reaches the documents through a static pointer set by the panel. Destroying the panel
    // resets it to null.
    QCOMPARE(cInput::documents(), static_cast<IGetDocuments *>(&m_docs));
    m_panel.reset();  // the panel's documents go with it
    QCOMPARE(cInput::documents(), static_cast<IGetDocuments *>(nullptr));
}

void TestLinkguardPanel::statusDeviceNumberWithoutEnvironment()
{
    Dialog &d = *m_panel;
    // With no environment the number is -1, and the label's tooltip names both variables that are
    // missing.
    QCOMPARE(d.statusDeviceNumber(), -1);
    QVERIFY(d.m_qLabelStatusDeviceNum->toolTip().contains("VX_ROOT"));
    QVERIFY(d.m_qLabelStatusDeviceNum->toolTip().contains("VX_SYSTEM"));
    QVERIFY(d.loadFile(modulePath(kModule)));
    QCOMPARE(d.m_qLabelStatusDeviceNum->text(), QStringLiteral("Status Device Number -1"));
    // The row's device-number column shows the same -1.
    QCOMPARE(d.lv_paste->topLevelItem(0)->text(ColDevNo), QStringLiteral("-1"));

    // With the system's file the number shows in column 7 and the label.
    QTemporaryDir root;
    // Builds VX_ROOT/VX_SYSTEM/config/system/zelk_system.ini with the status device entry 412,
    // then points a second panel at it through its environment.
    QDir().mkpath(root.filePath("sys/config/system"));
    writeFile(root.filePath("sys/config/system/zelk_system.ini"),
              "[Status]\nDeviceInfodriverId=412\n");
    QProcessEnvironment env;
    env.insert("VX_ROOT", root.path());
    env.insert("VX_SYSTEM", "sys");
    Dialog other(&m_host, &m_docs, nullptr, nullptr, Qt::WindowFlags(), env);
    QCOMPARE(other.statusDeviceNumber(), 412);
    // Once the number is found, the tooltip is empty.
    QVERIFY(other.m_qLabelStatusDeviceNum->toolTip().isEmpty());
    other.setEnableLevel(2);
    QVERIFY(other.loadFile(modulePath(kModule)));
    QCOMPARE(other.lv_paste->topLevelItem(0)->text(ColDevNo), QStringLiteral("412"));
    QCOMPARE(other.m_qLabelStatusDeviceNum->text(), QStringLiteral("Status Device Number 412"));
}

void TestLinkguardPanel::loadFile()
{
    Dialog &d = *m_panel;
    QVERIFY(d.loadFile(modulePath(kModule)));
    // Angle brackets in the module name are escaped in the HTML heading.
    QCOMPARE(d.labelFile->text(),
             QStringLiteral("<h1>ZELK Driver Status Acquisition Module - Router &lt;drivers&gt;</h1>"));
    QCOMPARE(d.labelNumberInputs->text(), QStringLiteral("3"));
    QCOMPARE(d.lv_paste->topLevelItemCount(), 3);
    QTreeWidgetItem *first = d.lv_paste->topLevelItem(0);
    QCOMPARE(first->text(ColName), QStringLiteral("Drv7_Presence"));
    // The load selects the first row, makes it current and shows its input.
    QCOMPARE(d.lv_paste->selectedItems(), QList<QTreeWidgetItem *>({first}));
    QCOMPARE(d.lv_paste->currentItem(), first);
    QCOMPARE(d.currentInput(), d.inputs().value("Drv7_Presence"));
    QCOMPARE(d.m_qLabelInput->text(), QStringLiteral("<h3> ZELK Driver Status Input - Drv7_Presence</h3>"));
    QCOMPARE(d.m_qEditDrvStatInstance->text(), QStringLiteral("Drv7"));
    QTreeWidgetItem *info = d.rowOfName("Info12");
    QCOMPARE(info->text(ColWorkstations), QStringLiteral("3,5"));
    // The driver-name column joins the name and the driver number with a colon.
    QCOMPARE(info->text(ColDriverName), QStringLiteral("infodriver:12"));
    // All four alarm kinds are Yes, which shows as "All".
    QCOMPARE(info->text(ColAlarmType), QStringLiteral("All"));
    QCOMPARE(d.rowOfName("spare")->text(ColValid), QStringLiteral("NOT VALID"));
    // Loading alone leaves the module unchanged.
    QVERIFY(!d.isModuleChanged());
}

void TestLinkguardPanel::pathThatIsNoFile()
{
    Dialog &d = *m_panel;
    QVERIFY(d.loadFile(modulePath(kModule)));
    // A missing file and a folder both fail. The rows loaded before stay, and the panel stays
    // enabled.
    QVERIFY(!d.loadFile(m_dir->filePath("nothing.cfg")));
    QVERIFY(!d.loadFile(m_dir->path()));
    QCOMPARE(d.lv_paste->topLevelItemCount(), 3);  // unchanged
    QVERIFY(d.isEnabled());
}

void TestLinkguardPanel::unreadableModuleIsNotSavedOver()
{
    zelk::testsupport::UnreadableFile file("al_acq_0002.cfg", kModule);
    QVERIFY2(file.isValid(), "no unreadable file in a folder that every user can enter");
    Dialog &d = *m_panel;
    // The read fails, and afterwards the panel is disabled, holds no inputs and keeps the path it
    // could not read.
    QVERIFY(!file.read([&] { return d.loadFile(file.path()); }));
    QVERIFY(!d.isEnabled());
    QCOMPARE(d.inputs().size(), 0);
    QCOMPARE(d.unreadablePath(), file.path());
    zelk::cAcqFile module("al_acq_0002.cfg", "Router drivers", 2, kTool, false);
    module.setModified();
    // Save is refused for that path even with the module marked modified, and the file's bytes are
    // left as they were.
    QVERIFY(!d.saveFile(&module, file.dir(), kTool, true));
    QCOMPARE(file.contents(), kModule);
}

void TestLinkguardPanel::savesOnlyAChangedModule()
{
    Dialog &d = *m_panel;
    const QString path = modulePath(kModule);
    QVERIFY(d.loadFile(path));
    zelk::cAcqFile module("al_acq_0002.cfg", "Router drivers", 2, kTool, false);
    // Unchanged: not written, even while the page is dirty.
    QVERIFY(writeFile(path, "sentinel"));
    // Nothing was edited, so even with the dirty flag set the file is not written.
    QVERIFY(d.saveFile(&module, m_dir->path(), kTool, true));
    QCOMPARE(readFile(path), QByteArray("sentinel"));
    // An edit: written while dirty only.
    QSignalSpy changed(&d, &Dialog::itemsChanged);
    // One click emits itemsChanged once and marks the module changed.
    d.m_qCheckDrvStatAlarmTypeConfig->click();
    QCOMPARE(changed.count(), 1);
    QVERIFY(d.isModuleChanged());
    // While the flag is false the file is still not written. It is written on the next call, with
    // the flag true.
    QVERIFY(d.saveFile(&module, m_dir->path(), kTool, false));
    QCOMPARE(readFile(path), QByteArray("sentinel"));
    QVERIFY(d.saveFile(&module, m_dir->path(), kTool, true));
    const QByteArray saved = readFile(path);
    // The System name comes from the cAcqFile ("Router drivers"), not from the loaded text.
    QVERIFY(saved.startsWith("[System]\nModule=linkguard\nName=Router drivers\n"));
    // Only ConfigAlarm changed, to Yes. The key order and the comment line are kept.
    QVERIFY(saved.contains("Name=Drv7_Presence\nSourceType=QvtDriverStatus\nDriverInstance=Drv7\n"
                           "Resilience=Yes\nWorkstation1=3\nWorkstation2=5\nPresenceAlarm=Yes\n"
                           "ResilienceAlarm=No\nConfigAlarm=Yes\nBreakageAlarm=No\n"
                           "; watched since the 2004 refit\n"));
    // A successful save clears the changed state.
    QVERIFY(!d.isModuleChanged());
}

void TestLinkguardPanel::viewingLeavesTheFileAsItWas()
{
    Dialog &d = *m_panel;
    const QString path = modulePath(kOutOfRange);
    QVERIFY(d.loadFile(path));
    // Selecting A, then B, then A again puts the out-of-range values into the boxes that cannot
    // hold them.
    for (const char *name : {"A", "B", "A"}) {
        d.lv_paste->clearSelection();
        d.rowOfName(name)->setSelected(true);
    }
    QVERIFY(!d.isModuleChanged());
    zelk::cAcqFile module("al_acq_0002.cfg", "Odd", 2, kTool, false);
    // Even when the module is marked modified and written, the bytes come out identical to
    // kOutOfRange.
    module.setModified();  // written all the same
    QVERIFY(d.saveFile(&module, m_dir->path(), kTool, true));
    QCOMPARE(readFile(path), kOutOfRange);
}

void TestLinkguardPanel::theTickAloneIsSaved()
{
    Dialog &d = *m_panel;
    const QString path = modulePath(kOutOfRange);
    QVERIFY(d.loadFile(path));
    QSignalSpy changed(&d, &Dialog::itemsChanged);
    // A is the row shown after the load, so only A gets the tick.
    d.m_qCheckTreatRxBrokenAsRxOnly->click();
    QCOMPARE(changed.count(), 1);
    zelk::cAcqFile module("al_acq_0002.cfg", "Odd", 2, kTool, false);
    QVERIFY(d.saveFile(&module, m_dir->path(), kTool, true));
    // Only the tick line is added, after the workstation. A's -1 and 0 stay as they were.
    QVERIFY(readFile(path).contains("Name=A\nSourceType=QvtDriverStatus\nDriverNumber=-1\n"
                                    "Resilience=0\nWorkstation1=3\nTreatRxBrokenAsRxOnly=Yes\n"));
}

void TestLinkguardPanel::secondInputOfAName()
{
    QByteArray text = kModule;
    // A fourth section reuses the name Info12.
    text += "[Input_0004]\nName=Info12\nSourceType=QvtDriverStatus\nDriverNumber=77\n";
    Dialog &d = *m_panel;
    const QString path = modulePath(text);
    QVERIFY(d.loadFile(path));
    QCOMPARE(d.lv_paste->topLevelItemCount(), 4);
    QCOMPARE(d.inputs().size(), 3);
    // It still gets a row, but it is no input of its own and is kept aside as a shadowed input.
    QCOMPARE(d.shadowedInputs().size(), 1);
    QTreeWidgetItem *first = d.rowOfName("Info12");
    // rowOfName finds the first Info12, the one with driver 12.
    QCOMPARE(first->text(ColSlotNo), QStringLiteral("12"));
    d.m_qCheckDrvStatAlarmTypeConfig->click();
    zelk::cAcqFile module("al_acq_0002.cfg", "Router <drivers>", 2, kTool, false);
    QVERIFY(d.saveFile(&module, m_dir->path(), kTool, true));
    // After an edit and a save, the shadowed section is written back as it was read.
    QVERIFY(readFile(path).contains("[Input_0004]\nName=Info12\nSourceType=QvtDriverStatus\n"
                                    "DriverNumber=77\n"));
}

void TestLinkguardPanel::selection()
{
    Dialog &d = *m_panel;
    QVERIFY(writeFile(m_dir->filePath("proc_def.cfg"), kProcDef));
    QVERIFY(d.loadProcesses(m_dir->filePath("proc_def.cfg")));
    QVERIFY(d.loadFile(modulePath(kModule)));
    // The first row, selected by the load.
    QCOMPARE(listed(d.procsListBox), QStringList({"P_Drv7"}));

    QTreeWidgetItem *info = d.rowOfName("Info12");
    d.lv_paste->clearSelection();
    info->setSelected(true);
    QCOMPARE(d.currentInput(), d.inputs().value("Info12"));
    QCOMPARE(listed(d.procsListBox), QStringList({"P_Info12"}));
    QCOMPARE(d.m_qEditDrvStatWorkstationDriverName->text(), QStringLiteral("infodriver"));
    // Info12 has a driver name, so the driver-name field holds it and its radio button is checked.
    QVERIFY(d.m_qRadioWsDriverName->isChecked());

    d.rowOfName("Drv7_Presence")->setSelected(true);
    // With two rows selected, the heading counts them, the list shows both rows' processes, and
    // the heading and fields are disabled.
    QCOMPARE(d.m_qLabelInput->text(), QStringLiteral("<h3> ZELK Input - 2 selected</h3>"));
    QCOMPARE(listed(d.procsListBox), QStringList({"P_Drv7", "P_Info12"}));
    QVERIFY(!d.groupBox15->isEnabled());
    QVERIFY(!d.m_qLabelInput->isEnabled());

    d.lv_paste->clearSelection();
    // With nothing selected, the heading counts 0 and the list is empty.
    QCOMPARE(d.m_qLabelInput->text(), QStringLiteral("<h3> ZELK Input - 0 selected</h3>"));
    QVERIFY(listed(d.procsListBox).isEmpty());

    info->setSelected(true);  // one row again: the heading and fields come back
    QVERIFY(d.m_qLabelInput->isEnabled());
    QVERIFY(d.groupBox15->isEnabled());
    // Input number 1 is Drv7_Presence, and P_Drv7 names it.
    QCOMPARE(d.findProcessesForInput(1), QStringList({"P_Drv7"}));
}

void TestLinkguardPanel::navigateToInput()
{
    zelk::prompt::Recorder recorder;
    Dialog &d = *m_panel;
    QVERIFY(d.loadFile(modulePath(kModule)));
    // An exact name selects that row alone, makes it current and shows no message.
    d.navigateToInput("spare");
    QCOMPARE(d.currentInput(), d.inputs().value("spare"));
    QCOMPARE(d.lv_paste->selectedItems(), QList<QTreeWidgetItem *>({d.rowOfName("spare")}));
    QVERIFY(recorder.entries().isEmpty());
    // The search matches case: "SPARE" gives an information message, and the current input stays
    // spare.
    d.navigateToInput("SPARE");
    QCOMPARE(recorder.log(), QStringList({"information Input: Input: SPARE - Input not found"}));
    QCOMPARE(d.currentInput(), d.inputs().value("spare"));
}

void TestLinkguardPanel::enableLevels()
{
    Dialog &d = *m_panel;
    // Level 0 disables the whole panel.
    d.setEnableLevel(0);
    QVERIFY(!d.isEnabled());
    // Level 1 enables the panel and the list but not the dependent-processes group.
    d.setEnableLevel(1);
    QVERIFY(d.isEnabled());
    QVERIFY(!d.m_qGroupDependantInputProcesses->isEnabled());
    QVERIFY(d.lv_paste->isEnabled());
    QVERIFY(d.groupBox15->isEnabled());  // the fields stay usable
    // 7 is not a level the panel acts on, so the group stays as level 1 left it.
    d.setEnableLevel(7);  // nothing
    QVERIFY(!d.m_qGroupDependantInputProcesses->isEnabled());
    d.setEnableLevel(2);
    QVERIFY(d.m_qGroupDependantInputProcesses->isEnabled());
}

void TestLinkguardPanel::filter()
{
    QByteArray text = kModule;
    // Pres_x and pres_y differ only in the case of their first letter.
    text += "[Input_0005]\nName=Pres_x\nSourceType=QvtDriverStatus\nDriverNumber=5\n"
            "[Input_0006]\nName=pres_y\nSourceType=QvtDriverStatus\nDriverNumber=6\n";
    Dialog &d = *m_panel;
    QVERIFY(d.loadFile(modulePath(text)));
    const auto shown = [&d] {
        QStringList names;
        for (int i = 0; i < d.lv_paste->topLevelItemCount(); ++i) {
            if (!d.lv_paste->topLevelItem(i)->isHidden())
                names << d.lv_paste->topLevelItem(i)->text(ColName);
        }
        return names;
    };
    // The filter matches case, and its pattern may match inside a name: "Pres*" shows
    // Drv7_Presence and Pres_x, while "pres*" shows only pres_y.
    d.edFilter->setText("Pres*");
    QCOMPARE(shown(), QStringList({"Drv7_Presence", "Pres_x"}));
    d.edFilter->setText("pres*");
    QCOMPARE(shown(), QStringList({"pres_y"}));
    d.edFilter->clear();
    // Clearing the filter shows all five rows again.
    QCOMPARE(shown().size(), 5);
}

QTEST_MAIN(TestLinkguardPanel)
#include "tst_panel.moc"
