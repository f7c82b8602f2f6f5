// The input editor panel: construction, opening and saving a module,
// reading and updating proc_def.cfg, selecting inputs and their dependent
// processes, the filter, the paste button, navigation and input numbers.

#include "panel_fixture.h"
#include "platform/host/testsupport/other_user.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "sdk/prompt/prompt.h"

#include "widgets/buttongroupbox.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

#include <typeinfo>
#include <unistd.h>

using namespace inwatch;
using namespace panelfixture;

namespace {

const QString kTool = "Home/Alarms/Inputs/cZELK acquisition";

QStringList rowNames(QTreeWidget *list)
{
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}


void touch(const QString &path, const QDateTime &time)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// A module whose two inputs are named "Seven" (slots 1 and 2).
QByteArray twoInputsOfOneName()
{
    return "[System]\nModule=inwatch\nName=Odd\nConfigTool=" + kTool.toLatin1() + "\n"
           "[Input_7]\nName=Seven\nSource=I,1,1\nSourceType=Discrete\nAlarm=1\n"
           "[Input_0008]\nName=Seven\nSource=I,1,2\nSourceType=Discrete\nAlarm=2\n";
}

} // namespace

class TestInwatchPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void construction();
    void enableLevels();
    void loadThreeInputs();
    void missingFileChangesNothing();
    void inputSectionsOddities();
    void secondInputOfANameIsNotEdited();
    void secondInputOfANameComesAliveOnRename();
    void saveByteForByte();
    void saveWithoutChangesWritesNothing();
    void saveStoresShownEditsFirst();
    void failedSaveReportsFalse();
    void unreadableModuleIsNotSavedOver();
    void deletingAnotherInputKeepsShownEdits();
    void processCache();
    void saveProcessesUpdatesInPlace();
    void saveProcessesOnFileWithoutSections();
    void deletingAProcessDeletesEverySectionOfItsName();
    void saveProcessesWithoutPathDoesNothing();
    void savedProcessChangesAreNotWrittenAgain();
    void dependentProcesses();
    void editsAreChangesOnlyOutsideShowing();
    void filter();
    void filterAfterRowsCameBack_data();
    void filterAfterRowsCameBack();
    void navigateToInput();
    void inputNumbers();

private:
    QString path(const QString &name) const { return m_root.filePath(name); }
    // A panel holding the three-input module.
    void open(Panel &panel, const QString &file = "al_acq_0003.cfg");

    QTemporaryDir m_root;
};

void TestInwatchPanel::initTestCase()
{
    QVERIFY(m_root.isValid());
    QVERIFY(writeDeviceModel(m_root.path()));
}

void TestInwatchPanel::init()
{
    QVERIFY(writeFile(path("al_acq_0003.cfg"), threeInputs()));
    QVERIFY(writeFile(path("proc_def.cfg"), kProcDef));
    QGuiApplication::clipboard()->clear();
}

void TestInwatchPanel::open(Panel &panel, const QString &file)
{
    panel->clearModule();
    panel->setEnableLevel(2);
    QVERIFY(panel->loadFile(path(file)));
}

void TestInwatchPanel::construction()
{
    Panel panel;
    Dialog &d = *panel.dialog;
    QCOMPARE(d.lv_paste->columnCount(), 16);
    QCOMPARE(d.lv_paste->headerItem()->text(0), QString("Input Name"));
    QCOMPARE(d.lv_paste->headerItem()->text(5), QString("Signal On Alarm/OK"));
    QCOMPARE(d.lv_paste->headerItem()->text(15), QString("Slot No."));
    QCOMPARE(d.lv_paste->selectionMode(), QAbstractItemView::ExtendedSelection);

    const std::vector<const std::type_info *> order = {
        &typeid(DialogFieldManager_EntryMode), &typeid(DialogFieldManager_NumericInputGroup),
        &typeid(DialogFieldManager_InstanceInputGroup), &typeid(DialogFieldManager_InputType),
        &typeid(DialogFieldManager_MainTabDialog), &typeid(DialogFieldManager_SignalParameters),
        &typeid(DialogFieldManager_Holdoff), &typeid(DialogFieldManager_Chatter),
        &typeid(DialogFieldManager_PulseStretch)};
    QCOMPARE(d.fieldManagers().size(), order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const DialogFieldManager &manager = *d.fieldManagers()[i];
        QVERIFY(typeid(manager) == *order[i]);
    }

    QCOMPARE(d.renameAction()->objectName(), QString("rename"));
    QCOMPARE(d.renameAction()->shortcut(), QKeySequence(Qt::Key_F2));
    QVERIFY(!d.renameAction()->isEnabled());
    QCOMPARE(d.pasteAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(d.copyAction()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_C));
    QVERIFY(d.actions().contains(d.copyAction()));
    QVERIFY(!d.m_qPushNewNumericInput->icon().isNull());

    QStringList drivers;
    for (int i = 0; i < d.TypeCombo->count(); ++i)
        drivers << d.TypeCombo->itemText(i);
    QCOMPARE(drivers, QStringList({"Infodriver", "GPI", "Router", "NULL"}));
    QVERIFY(!d.m_qGroupNumeric->isEnabledTo(&d));
    QVERIFY(!d.pushEditSelected->isEnabledTo(&d));
}

void TestInwatchPanel::enableLevels()
{
    Panel panel;
    Dialog &d = *panel.dialog;
    d.setEnableLevel(0);
    QVERIFY(!d.isEnabled());
    d.setEnableLevel(1);
    QVERIFY(d.isEnabled());
    QVERIFY(!d.m_qTabDialogMain->isEnabled());
    QVERIFY(!d.m_qGroupDependantInputProcesses->isEnabled());
    d.setEnableLevel(7);
    QVERIFY(!d.m_qTabDialogMain->isEnabled());
    d.setEnableLevel(2);
    QVERIFY(d.m_qTabDialogMain->isEnabled());
    QVERIFY(d.m_qGroupDependantInputProcesses->isEnabled());
}

void TestInwatchPanel::loadThreeInputs()
{
    Panel panel;
    open(panel);
    Dialog &d = *panel.dialog;
    QCOMPARE(rowNames(d.lv_paste), QStringList({"Boiler1_Pressure", "RackA_Temp", "Upstream_Fault"}));
    QCOMPARE(d.inputs().size(), 3);
    QCOMPARE(d.inputNumbers(), QList<int>({2, 1, 3}));
    QCOMPARE(d.labelNumberInputs->text(), QString("3"));
    QVERIFY(d.labelFile->text().contains("Boiler House"));

    // The first row is selected and shown.
    QTreeWidgetItem *first = d.lv_paste->topLevelItem(0);
    QCOMPARE(d.lv_paste->currentItem(), first);
    QVERIFY(first->isSelected());
    QCOMPARE(d.currentInput(), d.inputs().value("Boiler1_Pressure"));
    QCOMPARE(d.DeviceSpin->value(), 12);
    QCOMPARE(d.SlotSpin->value(), 301);
    QCOMPARE(d.m_qSpinHoldoff->value(), 25);
    QVERIFY(d.m_qLabelInput->text().contains("Boiler1_Pressure"));
    for (QTreeWidgetItem *row : d.lv_paste->findItems("*", Qt::MatchWildcard))
        QCOMPARE(row->text(0) + ' ' + row->text(ColValid), row->text(0) + " VALID");
    QCOMPARE(first->text(ColHoldoff), QString("2.5"));
    QVERIFY(!d.isModuleChanged());
}

void TestInwatchPanel::missingFileChangesNothing()
{
    Panel panel;
    open(panel);
    QVERIFY(!panel->loadFile(path("al_acq_0099.cfg")));
    QCOMPARE(panel->inputs().size(), 3);
    QCOMPARE(panel->lv_paste->topLevelItemCount(), 3);
    QVERIFY(panel->currentInput());
}

void TestInwatchPanel::inputSectionsOddities()
{
    // A section without keys makes no input; "Input_7" keeps its name; a
    // second input of a name already held gets a row, stays out of the map
    // and is still written back.
    QVERIFY(writeFile(path("al_acq_0004.cfg"),
                      "[System]\nModule=inwatch\nName=Odd\nConfigTool=" + kTool.toLatin1() + "\n"
                      "[Input_0012]\n;nothing here\n"
                      "[Input_7]\nName=Seven\nSource=I,1,1\nSourceType=Discrete\nAlarm=1\n"
                      "[Input_0008]\nName=Seven\nSource=I,1,2\nSourceType=Discrete\nAlarm=2\n"));
    Panel panel;
    open(panel, "al_acq_0004.cfg");
    QCOMPARE(rowNames(panel->lv_paste), QStringList({"Seven", "Seven"}));
    QCOMPARE(panel->inputs().size(), 1);
    QCOMPARE(panel->inputs().value("Seven")->number, 7);
    QCOMPARE(panel->inputNumbers(), QList<int>({7, 8}));

    cAcqFile module("al_acq_0005.cfg", "Odd", 5, kTool, false);
    module.setModified();
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, true));
    const QByteArray saved = readFile(path("al_acq_0005.cfg"));
    QVERIFY(saved.contains("[Input_7]\nName=Seven\nSource=I,1,1\n"));
    QVERIFY(saved.contains("[Input_0008]\nName=Seven\nSource=I,1,2\n"));
    QVERIFY(!saved.contains("Input_0012"));
}

void TestInwatchPanel::secondInputOfANameIsNotEdited()
{
    // The panel edits the first input of a name; the second one's row is
    // shown but neither selected nor deleted in its place, until the first
    // one goes.
    QVERIFY(writeFile(path("al_acq_0004.cfg"), twoInputsOfOneName()));
    Panel panel;
    open(panel, "al_acq_0004.cfg");
    QTreeWidgetItem *first = panel->rowOfName("Seven");
    QVERIFY(first);
    QCOMPARE(first->text(15), QString("1"));
    QTreeWidget *list = panel->lv_paste;
    QTreeWidgetItem *second = list->topLevelItem(list->indexOfTopLevelItem(first) == 0 ? 1 : 0);
    QCOMPARE(second->text(15), QString("2"));

    list->clearSelection();
    second->setSelected(true);
    list->selectAll();
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>{first});
    panel->filterChange("Sev");
    list->selectAll();
    QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>{first});
    QVERIFY(!panel->lv_paste->startRename(second, 0));
    QVERIFY(!panel->deleteInputOfRow(second));
    // Current (a click on it makes it so), it does not take the first
    // input's values when the panel shows that input again.
    list->setCurrentItem(second, 0, QItemSelectionModel::NoUpdate);
    zelk::prompt::Recorder recorder;
    recorder.answerDialog([](QDialog *) { return int(QDialog::Accepted); });
    panel->editSelectedInputs();
    QCOMPARE(second->text(15), QString("2"));
    QCOMPARE(panel->inputs().value("Seven")->slot, 1);

    // The first one deleted, the second is the input of its row.
    QVERIFY(panel->deleteInputOfRow(first));
    QCOMPARE(panel->rowOfName("Seven"), second);
    QCOMPARE(panel->inputs().value("Seven")->slot, 2);
    list->clearSelection();
    second->setSelected(true);
    QCOMPARE(panel->currentInput(), panel->inputs().value("Seven"));
    QCOMPARE(panel->SlotSpin->value(), 2);
    QCOMPARE(second->text(15), QString("2"));

    // Sorted by slot, descending, the second input's row comes first: a
    // load selects and shows the first input.
    list->sortByColumn(15, Qt::DescendingOrder);
    open(panel, "al_acq_0004.cfg");
    QCOMPARE(list->topLevelItem(0)->text(15), QString("2"));
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(15), QString("1"));
    QCOMPARE(panel->currentInput(), panel->inputs().value("Seven"));
    QCOMPARE(list->topLevelItem(0)->text(15), QString("2"));
    list->sortByColumn(0, Qt::AscendingOrder);
}

void TestInwatchPanel::secondInputOfANameComesAliveOnRename()
{
    // Its row says "delete or rename it": the first input renamed, the
    // second one is the input of its name and its row is edited as any.
    QVERIFY(writeFile(path("al_acq_0004.cfg"), twoInputsOfOneName()));
    Panel panel;
    open(panel, "al_acq_0004.cfg");
    QTreeWidget *list = panel->lv_paste;
    QTreeWidgetItem *first = panel->rowOfName("Seven");
    QVERIFY(first);
    QTreeWidgetItem *second = list->topLevelItem(list->indexOfTopLevelItem(first) == 0 ? 1 : 0);
    QCOMPARE(panel->currentInput(), panel->inputs().value("Seven"));

    first->setText(0, "Eight");
    panel->applyInputRename(first, 0, "Eight");
    QVERIFY(panel->inputs().value("Eight"));
    QCOMPARE(panel->inputs().value("Eight")->slot, 1);
    QVERIFY(panel->shadowedInputs().isEmpty());
    QCOMPARE(panel->rowOfName("Seven"), second);
    QCOMPARE(panel->inputs().value("Seven")->slot, 2);
    QVERIFY(second->flags() & Qt::ItemIsSelectable);
    QVERIFY(!second->data(0, Qt::ToolTipRole).isValid());
    list->clearSelection();
    second->setSelected(true);
    QCOMPARE(panel->currentInput(), panel->inputs().value("Seven"));
    QCOMPARE(panel->SlotSpin->value(), 2);
    // Its name taken again is a clash.
    list->clearSelection();
    first->setSelected(true);
    QCOMPARE(panel->currentInput(), panel->inputs().value("Eight"));
    zelk::prompt::Recorder recorder;
    panel->applyInputRename(first, 0, "Seven");
    QCOMPARE(recorder.count(zelk::prompt::Kind::Critical), 1);
    QCOMPARE(panel->inputs().keys(), (QStringList {"Eight", "Seven"}));

    cAcqFile module("al_acq_0005.cfg", "Odd", 5, kTool, false);
    module.setModified();
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, true));
    const QByteArray saved = readFile(path("al_acq_0005.cfg"));
    QVERIFY(saved.contains("[Input_7]\nName=Eight\nSource=I,1,1\n"));
    QVERIFY(saved.contains("[Input_0008]\nName=Seven\nSource=I,1,2\n"));
}

void TestInwatchPanel::saveByteForByte()
{
    Panel panel;
    open(panel);
    // An edit, and its undo: the module counts as changed.
    panel->m_qSpinHoldoff->setValue(26);
    panel->m_qSpinHoldoff->setValue(25);
    QVERIFY(panel->isModuleChanged());

    cAcqFile module("al_acq_0007.cfg", "Boiler House", 7, kTool, false);
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, true));
    QCOMPARE(readFile(path("al_acq_0007.cfg")), threeInputs());
    QCOMPARE(module.lastModified(), QFileInfo(path("al_acq_0007.cfg")).lastModified());
    QVERIFY(!panel->isModuleChanged());

    // A module read with "inwatchdb" is written back with it.
    cAcqFile db("al_acq_0008.cfg", "Boiler House", 8, kTool, true);
    panel->m_qSpinHoldoff->setValue(26);
    QVERIFY(panel->saveFile(&db, m_root.path(), kTool, true));
    QVERIFY(readFile(path("al_acq_0008.cfg")).startsWith("[System]\nModule=inwatchdb\n"));

    cAcqFile nameless("", "X", 9, kTool, false);
    QVERIFY(!panel->saveFile(&nameless, m_root.path(), kTool, true));
    QVERIFY(!panel->saveFile(nullptr, m_root.path(), kTool, true));
}

void TestInwatchPanel::saveWithoutChangesWritesNothing()
{
    // A file not in the writer's own form: any rewrite would show.
    const QByteArray crlf = QByteArray(threeInputs()).replace("\n", "\r\n");
    QVERIFY(writeFile(path("al_acq_0003.cfg"), crlf));
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    touch(path("al_acq_0003.cfg"), old);

    Panel panel;
    open(panel);
    cAcqFile module("al_acq_0003.cfg", "Boiler House", 3, kTool, false);
    // Not dirty: nothing written, the time refreshed.
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, false));
    QCOMPARE(module.lastModified(), old);
    // Dirty page, but this module was only looked at: not rewritten.
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, true));
    QCOMPARE(readFile(path("al_acq_0003.cfg")), crlf);
    // Selecting another input is no change either.
    panel->lv_paste->setCurrentItem(panel->lv_paste->topLevelItem(1));
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, true));
    QCOMPARE(readFile(path("al_acq_0003.cfg")), crlf);

    // An edit makes it a change.
    panel->AlarmState->setText("<45");
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, true));
    QVERIFY(readFile(path("al_acq_0003.cfg")).contains("\nOK=<45\n"));
}

void TestInwatchPanel::saveStoresShownEditsFirst()
{
    Panel panel;
    open(panel);
    // Edited in the widgets, never applied.
    panel->m_qSpinHoldoff->setValue(30);
    panel->ChatterCheck->setChecked(false);
    QCOMPARE(panel->currentInput()->holdoff, 2.5f);

    cAcqFile module("al_acq_0003.cfg", "Boiler House", 3, kTool, false);
    QVERIFY(panel->saveFile(&module, m_root.path(), kTool, true));
    const QByteArray saved = readFile(path("al_acq_0003.cfg"));
    QVERIFY(saved.contains("Name=Boiler1_Pressure\nSource=I,12,301\nSourceType=Discrete\n"
                           "Alarm=1,3\nHoldoff=3.0\n;re-rated"));
}

void TestInwatchPanel::failedSaveReportsFalse()
{
    Panel panel;
    open(panel);
    panel->m_qSpinHoldoff->setValue(30);
    cAcqFile module("no/such/folder/al_acq_0003.cfg", "Boiler House", 3, kTool, false);
    QVERIFY(!panel->saveFile(&module, m_root.path(), kTool, true));
    QVERIFY(module.lastModified().isNull());
    // The change is still there for the next try.
    QVERIFY(panel->isModuleChanged());
}

void TestInwatchPanel::unreadableModuleIsNotSavedOver()
{
    zelk::testsupport::UnreadableFile file("al_acq_0003.cfg", threeInputs());
    QVERIFY2(file.isValid(), "no unreadable file in a folder that every user can enter");

    Panel panel;
    panel->clearModule();
    panel->setEnableLevel(2);
    QVERIFY(!file.read([&] { return panel->loadFile(file.path()); }));
    QVERIFY(!panel->isEnabled());
    QCOMPARE(panel->inputs().size(), 0);

    cAcqFile module("al_acq_0003.cfg", "Boiler House", 3, kTool, false);
    module.setModified();
    QVERIFY(!panel->saveFile(&module, file.dir(), kTool, true));
    QCOMPARE(file.contents(), threeInputs());
}

void TestInwatchPanel::deletingAnotherInputKeepsShownEdits()
{
    Panel panel;
    open(panel);
    cInput *shown = panel->currentInput();
    panel->m_qSpinHoldoff->setValue(40);
    QVERIFY(panel->deleteInputOfRow(panel->rowOfName("Upstream_Fault")));
    QCOMPARE(panel->currentInput(), shown);
    QCOMPARE(shown->holdoff, 4.0f);
    QCOMPARE(panel->labelNumberInputs->text(), QString("2"));
    QVERIFY(!panel->deleteInputOfRow(nullptr));

    // Deleting the shown input forgets it.
    QVERIFY(panel->deleteInputOfRow(panel->rowOfName("Boiler1_Pressure")));
    QVERIFY(!panel->currentInput());
}

void TestInwatchPanel::processCache()
{
    Panel panel;
    const QDateTime time = QDateTime::currentDateTime().addDays(-2);
    touch(path("proc_def.cfg"), time);
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    QCOMPARE(panel->inputProcesses().processes().keys(), QStringList({"P_Old", "P_Pump1", "Pump_Overall"}));

    // Unchanged: not read again (pending changes stay).
    panel->inputProcesses().noteAdded("Pending");
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    QCOMPARE(panel->inputProcesses().added(), QStringList({"Pending"}));

    // Another system's file with the same size and time is read.
    QByteArray other = kProcDef;
    other.replace("P_Old", "Q_Old");
    QVERIFY(writeFile(path("other/proc_def.cfg"), other));
    touch(path("other/proc_def.cfg"), time);
    QVERIFY(panel->loadProcesses(path("other/proc_def.cfg")));
    QVERIFY(panel->inputProcesses().processes().contains("Q_Old"));
    QVERIFY(panel->inputProcesses().added().isEmpty());

    // A rewrite of the same size in the same second is seen by its size
    // when the size changes, and by its time when the time does.
    other += "[Extra]\nRule=OR\n";
    QVERIFY(writeFile(path("other/proc_def.cfg"), other));
    touch(path("other/proc_def.cfg"), time);
    panel->inputProcesses().noteRemoved("Pending");
    QVERIFY(panel->loadProcesses(path("other/proc_def.cfg")));
    QVERIFY(panel->inputProcesses().processes().contains("Extra"));
    // The file changed (another page saved it): the panel's changes not
    // saved yet stay on top of what it reads.
    QCOMPARE(panel->inputProcesses().removed(), QStringList({"Pending"}));
    panel->inputProcesses().forgetChanges();
    touch(path("other/proc_def.cfg"), time.addSecs(1));
    panel->inputProcesses().erase("Extra");
    QVERIFY(panel->loadProcesses(path("other/proc_def.cfg")));
    QVERIFY(panel->inputProcesses().processes().contains("Extra"));

    // A missing file keeps what is held.
    QVERIFY(!panel->loadProcesses(path("none/proc_def.cfg")));
    QVERIFY(panel->inputProcesses().processes().contains("Extra"));

    // Key lines above the first header make a process with the empty name.
    QVERIFY(writeFile(path("top/proc_def.cfg"), "Rule=OR\nInputs=A\n[B]\nRule=OR\n"));
    QVERIFY(panel->loadProcesses(path("top/proc_def.cfg")));
    QCOMPARE(panel->inputProcesses().processes().keys(), QStringList({"", "B"}));
}

void TestInwatchPanel::saveProcessesUpdatesInPlace()
{
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    // Input 4 deleted with its process; a process made for input 2 and
    // added to the existing overall OR process.
    panel->inputProcesses().noteRemoved("P_Old");
    panel->inputProcesses().insert("P_RackA_Temp", new cProcess(3, 2, "G", "P_RackA_Temp"));
    panel->inputProcesses().writable("Pump_Overall")->addInput("P_RackA_Temp");
    panel->inputProcesses().noteAdded("P_RackA_Temp");
    panel->inputProcesses().noteAdded("Pump_Overall");
    panel->inputProcesses().noteAdded("Gone");
    panel->inputProcesses().noteAdded("Pump_Overall");
    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    QCOMPARE(readFile(path("proc_def.cfg")),
             QByteArray("[Pump_Overall]\n"
                        "Rule=OR\n"
                        "Group=Pumps\n"
                        "Latch=1\n"
                        "Inputs=P_Pump1,P_RackA_Temp\n"
                        "Notes=check weekly\n"
                        "[P_Pump1]\n"
                        "Rule=Input\n"
                        "Group=G\n"
                        "Inputs=3,1\n"
                        "[P_RackA_Temp]\n"
                        "Rule=INPUT\n"
                        "Group=G\n"
                        "Inputs=3,2\n"));
    QVERIFY(!panel->hasProcessChanges());
}

void TestInwatchPanel::saveProcessesOnFileWithoutSections()
{
    QVERIFY(writeFile(path("empty/proc_def.cfg"), ""));
    Panel panel;
    QVERIFY(panel->loadProcesses(path("empty/proc_def.cfg")));
    panel->inputProcesses().noteRemoved("P_Old");
    panel->inputProcesses().insert("P_New", new cProcess(3, 9, QString(), "P_New"));
    panel->inputProcesses().noteAdded("P_New");
    QVERIFY(panel->saveProcesses(path("empty/proc_def.cfg")));
    const QByteArray text = readFile(path("empty/proc_def.cfg"));
    QVERIFY(text.contains("[P_New]"));
    QVERIFY(text.contains("Rule=INPUT"));
    QVERIFY(text.contains("Group="));
    QVERIFY(text.contains("Inputs=3,9"));
    QVERIFY(text.indexOf("Rule=") < text.indexOf("Group=")
            && text.indexOf("Group=") < text.indexOf("Inputs="));
}

void TestInwatchPanel::deletingAProcessDeletesEverySectionOfItsName()
{
    // Two sections of one name: the first is the process every reader sees,
    // the second is unread. Deleting the process deletes both, so the
    // shadowed one does not come alive.
    QVERIFY(writeFile(path("twice/proc_def.cfg"),
                      "[P_Pump1]\nRule=INPUT\nInputs=3,1\n[Keep]\nRule=OR\nInputs=P_Pump1\n"
                      "[p_pump1]\nRule=INPUT\nInputs=9,9\n[P_Pump1]\nRule=OR\nInputs=Keep\n"));
    Panel panel;
    QVERIFY(panel->loadProcesses(path("twice/proc_def.cfg")));
    panel->inputProcesses().noteRemoved("P_Pump1");
    QTest::ignoreMessage(QtDebugMsg, "ZELK Acq :3 sections are named P_Pump1; all are deleted");
    QVERIFY(panel->saveProcesses(path("twice/proc_def.cfg")));
    QCOMPARE(readFile(path("twice/proc_def.cfg")), QByteArray("[Keep]\nRule=OR\nInputs=P_Pump1\n"));
    QVERIFY(panel->loadProcesses(path("twice/proc_def.cfg")));
    QCOMPARE(panel->inputProcesses().processes().keys(), QStringList({"Keep"}));
}

void TestInwatchPanel::saveProcessesWithoutPathDoesNothing()
{
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    panel->inputProcesses().noteRemoved("P_Old");
    QVERIFY(!panel->saveProcesses(QString()));
    QCOMPARE(panel->inputProcesses().removed(), QStringList({"P_Old"}));
    QCOMPARE(readFile(path("proc_def.cfg")), kProcDef);
    // Nothing to write: the file is not touched.
    panel->inputProcesses().forgetChanges();
    touch(path("proc_def.cfg"), QDateTime::currentDateTime().addDays(-3));
    const QDateTime before = QFileInfo(path("proc_def.cfg")).lastModified();
    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    QCOMPARE(QFileInfo(path("proc_def.cfg")).lastModified(), before);
}

void TestInwatchPanel::savedProcessChangesAreNotWrittenAgain()
{
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    panel->inputProcesses().writable("Pump_Overall")->addInput("P_X");
    panel->inputProcesses().noteAdded("Pump_Overall");
    panel->inputProcesses().noteRemoved("P_Old");
    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));

    // The process page edits the same sections meanwhile; a later save of
    // this page must not put the old content back.
    QByteArray edited = readFile(path("proc_def.cfg"));
    edited.replace("Inputs=P_Pump1,P_X", "Inputs=P_Pump1,P_X,P_Y");
    edited += "[P_Old]\nRule=OR\n";
    QVERIFY(writeFile(path("proc_def.cfg"), edited));
    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    QCOMPARE(readFile(path("proc_def.cfg")), edited);
}

void TestInwatchPanel::dependentProcesses()
{
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    // P_Pump1 watches input 1 of module 3: RackA_Temp.
    open(panel);
    panel->navigateToInput("RackA_Temp");
    QCOMPARE(listed(panel->procsListBox), QStringList({"P_Pump1"}));

    // Several rows: the processes of all of them.
    panel->inputProcesses().insert("P_Boiler", new cProcess(3, 2, "G", "P_Boiler"));
    panel->lv_paste->selectAll();
    QCOMPARE(listed(panel->procsListBox), QStringList({"P_Boiler", "P_Pump1"}));
    QVERIFY(panel->m_qLabelInput->text().contains("3 selected"));
    QVERIFY(!panel->m_qTabDialogMain->isEnabled());

    // No module open: nothing found.
    panel.host.module = -1;
    panel->navigateToInput("RackA_Temp");
    QVERIFY(listed(panel->procsListBox).isEmpty());
    QVERIFY(panel->m_qTabDialogMain->isEnabled());
}

void TestInwatchPanel::editsAreChangesOnlyOutsideShowing()
{
    Panel panel;
    open(panel);
    QSignalSpy changed(panel.dialog.get(), &Dialog::itemsChanged);
    panel->navigateToInput("RackA_Temp");
    panel->navigateToInput("Upstream_Fault");
    panel->navigateToInput("Boiler1_Pressure");
    QCOMPARE(changed.count(), 0);
    QVERIFY(!panel->isModuleChanged());
    panel->DeviceSpin->setValue(13);
    QCOMPARE(changed.count(), 1);
    // Leaving the input stores what was shown into it.
    panel->navigateToInput("RackA_Temp");
    QCOMPARE(panel->inputs().value("Boiler1_Pressure")->device, 13);
}

void TestInwatchPanel::filter()
{
    Panel panel;
    for (const char *name : {"AB1", "CA1x", "B2"})
        panel.add(new cInput(panel->nextInputNumber(), name), false);
    panel->lv_paste->selectAll();
    panel->edFilter->setText("A*1");
    QVERIFY(panel->lv_paste->selectedItems().isEmpty());
    QTreeWidgetItem *b2 = panel->rowOfName("B2");
    QVERIFY(b2->isHidden());
    QVERIFY(!(b2->flags() & Qt::ItemIsSelectable));
    QVERIFY(!panel->rowOfName("AB1")->isHidden());
    QVERIFY(!panel->rowOfName("CA1x")->isHidden());
    panel->lv_paste->selectAll();
    QCOMPARE(panel->lv_paste->selectedItems().size(), 2);

    panel->edFilter->setText("a*1");   // letter case counts
    QVERIFY(panel->rowOfName("AB1")->isHidden());
    panel->edFilter->clear();
    QVERIFY(!b2->isHidden());
    QVERIFY(b2->flags() & Qt::ItemIsSelectable);
    QCOMPARE(panel->inputs().size(), 3);
}

// A filter hides exactly the rows that fail it and only those can be
// selected, whatever happened to a row since the last one: a row taken out
// of the list and put back while hidden (it comes back shown), a row added
// while a filter is set (shown), a row the last filter hid.
void TestInwatchPanel::filterAfterRowsCameBack_data()
{
    QTest::addColumn<QString>("next");
    QTest::addColumn<QStringList>("hidden");
    QTest::newRow("both fail again") << "A*1" << QStringList{"B2", "B9"};
    QTest::newRow("another text both fail") << "A" << QStringList{"B2", "B9"};
    QTest::newRow("both pass") << "B" << QStringList{"CA1x"};
    QTest::newRow("cleared") << "" << QStringList{};
    QTest::newRow("every row fails") << "Z" << QStringList{"AB1", "B2", "B9", "CA1x"};
}

void TestInwatchPanel::filterAfterRowsCameBack()
{
    QFETCH(QString, next);
    QFETCH(QStringList, hidden);
    Panel panel;
    for (const char *name : {"AB1", "CA1x", "B2"})
        panel.add(new cInput(panel->nextInputNumber(), name), false);
    panel->filterChange("A*1");
    QTreeWidgetItem *b2 = panel->rowOfName("B2");
    QVERIFY(b2->isHidden());
    // B2 leaves the list and comes back (shown), B9 comes in (shown).
    auto *list = panel->lv_paste;
    QCOMPARE(list->takeTopLevelItem(list->indexOfTopLevelItem(b2)), b2);
    list->addTopLevelItem(b2);
    QVERIFY(!b2->isHidden());
    panel.add(new cInput(panel->nextInputNumber(), "B9"), false);
    QVERIFY(!panel->rowOfName("B9")->isHidden());

    panel->filterChange(next);
    QStringList hiddenNow;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (row->isHidden())
            hiddenNow << row->text(0);
        QCOMPARE(bool(row->flags() & Qt::ItemIsSelectable), !row->isHidden());
    }
    hiddenNow.sort();
    QCOMPARE(hiddenNow, hidden);
    list->selectAll();
    QCOMPARE(list->selectedItems().size(), 4 - hidden.size());

    // And back to no filter: every row shown and selectable.
    panel->filterChange(QString());
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QVERIFY(!list->topLevelItem(i)->isHidden());
        QVERIFY(list->topLevelItem(i)->flags() & Qt::ItemIsSelectable);
    }
}

void TestInwatchPanel::navigateToInput()
{
    zelk::prompt::Recorder recorder;
    Panel panel;
    open(panel);
    panel->edFilter->setText("Boiler");
    panel->navigateToInput("RackA_Temp");
    QTreeWidgetItem *row = panel->rowOfName("RackA_Temp");
    QCOMPARE(panel->lv_paste->currentItem(), row);
    QCOMPARE(panel->lv_paste->selectedItems(), QList<QTreeWidgetItem *>({row}));
    QCOMPARE(panel->currentInput(), panel->inputs().value("RackA_Temp"));
    QCOMPARE(recorder.entries().size(), 0);

    panel->navigateToInput("racka_temp");
    QCOMPARE(recorder.log(),
             QStringList({"information Input: Input: racka_temp - Input not found"}));
    QCOMPARE(panel->currentInput(), panel->inputs().value("RackA_Temp"));
}

// A new input as the editing operations make one: the next free number,
// which becomes where the next search starts.
static int makeInput(Panel &panel)
{
    const int n = panel->nextInputNumber();
    panel->setNumberSearchStart(n);
    panel.add(new cInput(n, QString("In_%1").arg(n)), false);
    return n;
}

void TestInwatchPanel::inputNumbers()
{
    Panel panel;
    for (int n : {1, 2, 4})
        panel.add(new cInput(n, QString("In_%1").arg(n)), false);
    QCOMPARE(makeInput(panel), 3);
    QCOMPARE(makeInput(panel), 5);

    Panel second;
    for (int i = 0; i < 5; ++i)
        makeInput(second);
    QVERIFY(second->deleteInputOfRow(second->rowOfName("In_2")));
    QCOMPARE(second->numberSearchStart(), 2);
    QCOMPARE(makeInput(second), 2);
    QCOMPARE(makeInput(second), 6);
}


QTEST_MAIN(TestInwatchPanel)
#include "tst_panel.moc"
