// The driver-status panel's input operations and processes for inputs, on
// the editing operations shared with the device-input panel: names and
// numbers of new inputs, duplicating (with the duplicate dialog), deleting,
// renaming, pasting, the context menu, creating processes through the
// create-process dialog (checked against the proc_def.cfg they produce),
// the process buttons and the bulk-edit launch. Dialogs and questions are
// answered through the prompt recorder.

#include "linkguard/dialogs/duplicatebase.h"
#include "linkguard/dialogs/editselected.h"
#include "linkguard/dialogs/newproc.h"
#include "widgets/inputs/tests/createprocess_answers.h"
#include "linkguard/panel/dialog.h"
#include "linkguard/records/tests/test_documents.h"
#include "linkguard/panel/tests/panel_helpers.h"

#include "config_alarm_utilities/modules/cacqfile.h"

#include "sdk/interfaces.h"
#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QtTest>

using namespace linkguard;
using namespace panelhelpers;
using Recorder = zelk::prompt::Recorder;

namespace {

// The exact log line the recorder keeps for the delete question: the kind ("choice"), then the
// title and text. The doubled backslash is a literal backslash and n, because the log writes
// newlines that way. deleteAnswers compares the whole log to this one entry, so any change to the
// question's wording must be made here too.
const QString kDeleteQuestion = QStringLiteral(
    "choice Alarms ZELK Acquisition: Do you want to delete associated input processes too?\\n");


// One input of a module text: "Name" (numeric driver 12 on workstation 3),
// "Name#n" (numeric driver n), "Name@Instance" (an instance input), each
// with ":w1,w2" for its workstations and "/drv" for a driver name.
QByteArray section(int number, QString spec)
{
    QString driverName;
    QString workstations = QStringLiteral("3");
    // The "/drv" part is cut off first, so it has to come last in a spec. For example,
    // "Info12#12:3/infodriver" leaves driverName "infodriver" and spec "Info12#12:3" for the steps
    // below.
    if (spec.contains('/')) {
        driverName = spec.section('/', 1);
        spec = spec.section('/', 0, 0);
    }
    // The workstation list is cut off next. "Lonely:" gives an empty list, and SkipEmptyParts then
    // writes no Workstation line at all. A spec with no colon keeps the default workstation 3.
    if (spec.contains(':')) {
        workstations = spec.section(':', 1);
        spec = spec.section(':', 0, 0);
    }
    // The section header comes from cInput::sectionNameOf, so the numbering of sections is the
    // same as the panel's own.
    QByteArray out = "[" + cInput::sectionNameOf(number).toLatin1() + "]\n";
    QString name = spec;
    QByteArray driver = "DriverNumber=12\n";
    // '@' is tested before '#', so a spec that holds both is read as an instance input, and the
    // text after '@' becomes the instance name.
    if (spec.contains('@')) {
        name = spec.section('@', 0, 0);
        driver = "DriverInstance=" + spec.section('@', 1).toLatin1() + "\n";
    } else if (spec.contains('#')) {
        name = spec.section('#', 0, 0);
        driver = "DriverNumber=" + spec.section('#', 1).toLatin1() + "\n";
    }
    // Every input written here is of the driver-status source type, with Resilience=Yes and, at
    // the end, PresenceAlarm=Yes. Tests that expect other values have to change them in the panel.
    out += "Name=" + name.toLatin1() + "\nSourceType=QvtDriverStatus\n" + driver
           + "Resilience=Yes\n";
    if (!driverName.isEmpty())
        out += "DriverName=" + driverName.toLatin1() + "\n";
    // Workstation keys are numbered from 1 in the order given. For example, ":3,5" writes
    // Workstation1=3 and Workstation2=5.
    int i = 1;
    for (const QString &w : workstations.split(',', Qt::SkipEmptyParts))
        out += "Workstation" + QByteArray::number(i++) + "=" + w.toLatin1() + "\n";
    return out + "PresenceAlarm=Yes\n";
}


// The create-process dialog's choices.
struct Choices
{
    // The dialog's "All" choice. When it is false, only the selected inputs are used.
    bool all = false;
    QString prefix;
    QString group;
    bool workstation = false;
    bool driver = false;
    bool global = false;
    // The per-workstation box's process name. In the saved processes the %1 shows as the
    // workstation's number, as in "Ws 5 Overall".
    QString workstationName = QStringLiteral("Ws %1 Overall");
};

// The boxes top to bottom: per workstation (its process name given),
// per driver, global.
std::function<int(QDialog *)> answerCreate(const Choices &c, int result = QDialog::Accepted)
{
    // The dialog answer is filled in field order: all, prefix, group, then the three boxes, each
    // as {ticked, name, {}}. Only the workstation box carries a name. Passing QDialog::Rejected as
    // result cancels the dialog instead.
    return zelk::testing::answerCreateProcess<newProc>(
        {c.all, c.prefix, c.group, {{{c.workstation, c.workstationName, {}}, {c.driver, {}, {}}, {c.global, {}, {}}}}},
        result);
}

} // namespace

class TestLinkguardOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newInputNamesAndNumbers();
    void duplicateNames_data();
    void duplicateNames();
    void duplicateDialogOffers();
    void duplicateDriver();
    void deleteAnswers_data();
    void deleteAnswers();
    void rename_data();
    void rename();
    void renameAction();
    void pasteAppend();
    void pasteReplaceSameName();
    void contextMenu();
    void createProcesses();
    void createProcessesAllAndSelected();
    void processButtons();
    void editSelectedInputs();
    void editsGoIntoTheShownInputsRow();

private:
    // Opens a module of the inputs given (numbered from 1 unless "n=" is
    // put in front) in a new panel, with proc_def.cfg of procDef.
    void open(const QStringList &specs, const QByteArray &procDef = "[X]\nRule=AND\n");
    void select(const QStringList &names);
    QString procPath() const { return m_dir->filePath("proc_def.cfg"); }

    // The documents that every panel made by open is given, so each new panel uses the same
    // object.
    TestDocuments m_docs;
    Host m_host;
    std::unique_ptr<QTemporaryDir> m_dir;
    // Replaced by each call to open. A test that opens twice checks the second panel only.
    std::unique_ptr<Dialog> m_panel;
};

void TestLinkguardOperations::init()
{
    // Each test gets a new folder, so module and process files never carry over from one test to
    // the next.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // newProc keeps the choices of its last use. This clears them, so one test's create-process
    // answers don't show in the next; createProcessesAllAndSelected checks what stays remembered.
    newProc::forgetRemembered();
}

void TestLinkguardOperations::cleanup()
{
    // The panel is destroyed before the folder holding the files it loaded is removed.
    m_panel.reset();
    m_dir.reset();
}

void TestLinkguardOperations::open(const QStringList &specs, const QByteArray &procDef)
{
    QByteArray text = "[System]\nModule=linkguard\nName=Drivers\n"
                      "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n";
    // Numbers run on from the last "n=" prefix. {"1=New_Input_1", "2=A", "4=New_Input_3"} gives
    // sections 1, 2 and 4, while {"A", "B"} gives 1 and 2.
    int number = 1;
    for (QString spec : specs) {
        if (spec.contains('=')) {
            number = spec.section('=', 0, 0).toInt();
            spec = spec.section('=', 1);
        }
        text += section(number++, spec);
    }
    // The module is always al_acq_0002.cfg, module 2. That is why the process texts name inputs as
    // "2,1", "2,2" and so on.
    const QString path = m_dir->filePath("al_acq_0002.cfg");
    QVERIFY(writeFile(path, text));
    QVERIFY(writeFile(procPath(), procDef));
    // A second call to open replaces the panel, and the earlier one is destroyed.
    m_panel = std::make_unique<Dialog>(&m_host, &m_docs, nullptr, nullptr, Qt::WindowFlags(),
                                       QProcessEnvironment());
    // Level 2 is the level at which the dependent-processes group is usable (see enableLevels in
    // the panel tests). The process buttons and the create-process tests depend on it.
    m_panel->setEnableLevel(2);
    // The processes are loaded before the module, so the module's first row already shows its
    // processes once the load has selected it.
    QVERIFY(m_panel->loadProcesses(procPath()));
    QVERIFY(m_panel->loadFile(path));
}

void TestLinkguardOperations::select(const QStringList &names)
{
    // The old selection is cleared first, so only the names given end up selected. A name with no
    // row fails the test and is reported by name.
    m_panel->lv_paste->clearSelection();
    for (const QString &name : names) {
        QTreeWidgetItem *row = m_panel->rowOfName(name);
        QVERIFY2(row, qPrintable(name));
        row->setSelected(true);
    }
}

void TestLinkguardOperations::newInputNamesAndNumbers()
{
    // The names New_Input_1 and New_Input_3 leave a gap at New_Input_2, and the numbers 1, 2, 4
    // leave a gap at 3. The new input has to fill both gaps.
    open({"1=New_Input_1", "2=A", "4=New_Input_3"});
    Dialog &d = *m_panel;
    QSignalSpy dirty(&d, &Dialog::markDirty);
    d.NewInput();
    // The gap in the names and in the numbers; selected, current, renamed.
    cInput *made = d.inputs().value("New_Input_2");
    QVERIFY(made);
    QCOMPARE(made->number, 3);
    QCOMPARE(d.currentInput(), made);
    QTreeWidgetItem *row = d.rowOfName("New_Input_2");
    QCOMPARE(d.lv_paste->currentItem(), row);
    QCOMPARE(d.lv_paste->selectedItems(), QList<QTreeWidgetItem *>{row});
    // The count label follows the addition: three inputs read from the file plus the new one.
    QCOMPARE(d.labelNumberInputs->text(), QString("4"));
    QVERIFY(!dirty.isEmpty());

    // A freed number is given again, unless a process names it.
    QVERIFY(d.deleteInputItem(d.rowOfName("New_Input_1")));
    QCOMPARE(d.nextFreeInputNumber(), 1);
    // P_A names input 1 of module 2, which is A. After A is deleted its number 1 stays taken, and
    // the next free number is 3, past B's 2.
    open({"A", "B"}, "[P_A]\nRule=INPUT\nInputs=2,1\n");
    QVERIFY(m_panel->deleteInputItem(m_panel->rowOfName("A")));
    QCOMPARE(m_panel->nextFreeInputNumber(), 3);
}

void TestLinkguardOperations::duplicateNames_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QStringList>("made");
    // The copy's name takes the chosen instance in place of the source's instance. Later copies of
    // the same source then get _1, _2 added.
    QTest::newRow("instance chosen")
        << QStringList{"Drv7_Presence@Drv7"} << "Drv7_Presence" << "Drv9"
        << QStringList{"Drv9_Presence", "Drv9_Presence_1", "Drv9_Presence_2"};
    // A name already of the form copy_n_of_ has its count raised instead of a second prefix being
    // added.
    QTest::newRow("copy of a copy") << QStringList{"copy_1_of_Alarm"} << "copy_1_of_Alarm" << ""
                                    << QStringList{"copy_2_of_Alarm"};
    // "copy_" without "_of_" counts as an ordinary name and gets the full prefix.
    QTest::newRow("copy_ without _of_") << QStringList{"copy_alarm"} << "copy_alarm" << ""
                                        << QStringList{"copy_1_of_copy_alarm"};
    QTest::newRow("no instance chosen")
        << QStringList{"Drv7_Presence@Drv7"} << "Drv7_Presence" << ""
        << QStringList{"copy_1_of_Drv7_Presence", "copy_2_of_Drv7_Presence"};
    // A "%1" inside a name is kept as written and is not filled like a format argument.
    QTest::newRow("a %1 in the name stays") << QStringList{"A%1"} << "A%1" << ""
                                            << QStringList{"copy_1_of_A%1"};
}

void TestLinkguardOperations::duplicateNames()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, source);
    QFETCH(QString, instance);
    QFETCH(QStringList, made);
    open(existing);
    Recorder recorder;
    // The same source is duplicated once for each expected name. The answer sets the instance box
    // to the given text; an empty text picks the empty entry, so no instance is chosen.
    for (int i = 0; i < made.size(); ++i) {
        select({source});
        recorder.answerDialog([instance](QDialog *d) {
            auto *dialog = dynamic_cast<duplicateBase *>(d);
            // Any dialog that is not the duplicate dialog is rejected (0).
            if (!dialog)
                return 0;
            dialog->cbInstance->setCurrentIndex(dialog->cbInstance->findText(instance));
            return 1;
        });
        m_panel->DuplicateSelectedInputs();
        QVERIFY2(m_panel->inputs().contains(made.at(i)), qPrintable(made.at(i)));
        // The copy is not selected and the current input stays.
        QVERIFY(!m_panel->rowOfName(made.at(i))->isSelected());
    }
    // Every round adds exactly one input, and no round replaces one.
    QCOMPARE(m_panel->inputs().size(), existing.size() + made.size());
    QCOMPARE(recorder.log().value(0), QString("dialog Duplicate Options [duplicateBase]"));
}

void TestLinkguardOperations::duplicateDialogOffers()
{
    // A and B share instance Drv7, C has instance Info12, and D is numeric with driver 5. The
    // answer returns 0, so every dialog here is cancelled once it has been looked at.
    open({"A@Drv7", "B@Drv7", "C@Info12", "D#5"});
    Recorder recorder;
    QStringList offered;
    bool enabled = true;
    auto look = [&](QDialog *d) {
        auto *dialog = dynamic_cast<duplicateBase *>(d);
        offered.clear();
        for (int i = 0; i < dialog->cbInstance->count(); ++i)
            offered << dialog->cbInstance->itemText(i);
        enabled = dialog->cbInstance->isEnabled() && dialog->txtInstance->isEnabled();
        return 0;
    };
    // One shared instance: the instances of its type after the empty entry.
    select({"A", "B"});
    recorder.answerDialog(look);
    m_panel->DuplicateSelectedInputs();
    // With one shared instance, the entries after the empty one are Drv7 and Drv9, and both boxes
    // stay enabled.
    QCOMPARE(offered, QStringList({"", "Drv7", "Drv9"}));
    QVERIFY(enabled);
    // Differing instances: only the empty entry, disabled; cancelled:
    // nothing made.
    select({"A", "C"});
    recorder.answerDialog(look);
    m_panel->DuplicateSelectedInputs();
    QCOMPARE(offered, QStringList({""}));
    QVERIFY(!enabled);
    // The second dialog was cancelled as well, so the module still has its four inputs.
    QCOMPARE(m_panel->inputs().size(), 4);
}

void TestLinkguardOperations::duplicateDriver()
{
    open({"Drv7_Presence@Drv7", "Num#4090"});
    Recorder recorder;
    // The answer sets the offset box and the instance box, then accepts the dialog.
    auto answer = [](int offset, const QString &instance) {
        return [offset, instance](QDialog *d) {
            auto *dialog = dynamic_cast<duplicateBase *>(d);
            dialog->sbOffset->setValue(offset);
            dialog->cbInstance->setCurrentIndex(dialog->cbInstance->findText(instance));
            return 1;
        };
    };
    // The instance chosen, with its device number and type.
    select({"Drv7_Presence"});
    recorder.answerDialog(answer(0, "Drv9"));
    m_panel->DuplicateSelectedInputs();
    const cInput *copy = m_panel->inputs().value("Drv9_Presence");
    QVERIFY(copy);
    QCOMPARE(copy->instance, QString("Drv9"));
    // The copy takes the chosen instance's device number (9) and device type along with its name.
    QCOMPARE(copy->driverNumber, 9);
    QCOMPARE(copy->deviceType, QString("RouterDrv"));
    QCOMPARE(m_panel->rowOfName("Drv9_Presence")->text(ColInstance), QString("Drv9"));
    // A numeric copy moves by the offset (outside 1..4096 kept, and the
    // list marks the row).
    select({"Num"});
    recorder.answerDialog(answer(10, ""));
    m_panel->DuplicateSelectedInputs();
    const cInput *moved = m_panel->inputs().value("copy_1_of_Num");
    QVERIFY(moved);
    // 4090 plus the offset 10 gives 4100. This is past 4096, yet it is stored as computed, and
    // only the Valid column reports it.
    QCOMPARE(moved->driverNumber, 4100);
    QCOMPARE(m_panel->rowOfName("copy_1_of_Num")->text(ColValid), QString("NOT VALID"));
    // The inputs hold numbers 1 and 2, and Drv9_Presence took 3, so this copy gets 4.
    QCOMPARE(moved->number, 4);
}

void TestLinkguardOperations::deleteAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<bool>("processKept");
    QTest::addColumn<bool>("dirty");
    // The answers are the indexes of the question's buttons. 0 (Yes) deletes A and its process
    // P_A, 1 (No) deletes A but keeps P_A, and 2 (Cancel) deletes nothing and leaves the page
    // clean.
    QTest::newRow("Yes") << 0 << QStringList{"B"} << false << true;
    QTest::newRow("No") << 1 << QStringList{"B"} << true << true;
    QTest::newRow("Cancel") << 2 << QStringList{"A", "B"} << true << false;
}

void TestLinkguardOperations::deleteAnswers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, inputs);
    QFETCH(bool, processKept);
    QFETCH(bool, dirty);
    // P_A names input 1 of module 2 (A), and the OR process All holds P_A by name.
    open({"A", "B"}, "[P_A]\nRule=INPUT\nInputs=2,1\n[All]\nRule=OR\nInputs=P_A\n");
    Recorder recorder;
    QSignalSpy marked(m_panel.get(), &Dialog::markDirty);
    QSignalSpy procs(m_panel.get(), &Dialog::setProcsChanged);
    select({"A"});
    recorder.answerChoice(answer);
    // DeleteSelectedInputs returns true for all three answers, Cancel included. Only the effects
    // below differ.
    QVERIFY(m_panel->DeleteSelectedInputs());
    QCOMPARE(recorder.log(), QStringList{kDeleteQuestion});
    QCOMPARE(m_panel->inputs().keys(), inputs);
    QCOMPARE(bool(m_panel->inputProcesses().process("P_A")), processKept);
    QCOMPARE(!marked.isEmpty(), dirty);
    // setProcsChanged is emitted only when P_A itself is removed, that is, on Yes.
    QCOMPARE(procs.isEmpty(), processKept);
    // A deleted process keeps its name in the OR processes that hold it.
    QCOMPARE(m_panel->inputProcesses().process("All")->inputs(), QStringList{"P_A"});
}

void TestLinkguardOperations::rename_data()
{
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("inputs");
    // Each row gives the new name, the first line of the message box expected (empty for none),
    // and the input names left after the rename.
    QTest::newRow("free name") << "C" << "" << QStringList{"B", "C"};
    // "System" is refused as an existing name even though no input has it.
    QTest::newRow("System") << "System"
                            << "critical ZELK Acquisition: New name already exists."
                            << QStringList{"A", "B"};
    QTest::newRow("held name") << "B" << "critical ZELK Acquisition: New name already exists."
                               << QStringList{"A", "B"};
    // Renaming to its own name gives no message and counts as applied, yet it changes nothing.
    QTest::newRow("own name") << "A" << "" << QStringList{"A", "B"};
    // The comma makes the name not valid.
    QTest::newRow("invalid name") << "A,B"
                                  << "critical ZELK Acquisition: New name is not valid."
                                  << QStringList{"A", "B"};
}

void TestLinkguardOperations::rename()
{
    QFETCH(QString, to);
    QFETCH(QString, box);
    QFETCH(QStringList, inputs);
    open({"A", "B"});
    Recorder recorder;
    QSignalSpy marked(m_panel.get(), &Dialog::markDirty);
    select({"A"});
    QTreeWidgetItem *row = m_panel->rowOfName("A");
    // The row's text is set first, as the name editor would do, before the change is applied.
    row->setText(ColName, to);
    const bool applied = m_panel->applyInputRename(row, ColName, to);
    QCOMPARE(m_panel->inputs().keys(), inputs);
    // section("\\n", 0, 0) keeps the first line of the logged message. The log writes newlines as
    // a backslash and n, so the split is on that text.
    QCOMPARE(recorder.log().value(0).section("\\n", 0, 0), box);
    // The rename counts as applied exactly when no message was shown.
    QCOMPARE(applied, box.isEmpty());
    // Only a real change marks the page; a refusal puts the name back.
    QCOMPARE(marked.size(), to == "C" ? 1 : 0);
    // After a refusal the row shows "A" again. After "own name" it still shows "A", because
    // nothing changed.
    QCOMPARE(row->text(ColName), to == "C" ? QString("C") : QString("A"));
    if (to == "C")
        QCOMPARE(m_panel->m_qLabelInput->text(), QString("<h3> ZELK Driver Status Input - C</h3>"));
}

void TestLinkguardOperations::renameAction()
{
    open({"A", "B"});
    QAction *action = m_panel->renameAction();
    QVERIFY(action);
    QCOMPARE(action->objectName(), QString("rename"));
    QCOMPARE(action->shortcut(), QKeySequence(Qt::Key_F2));
    QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QVERIFY(m_panel->actions().contains(action));
    // Off until the module may be written, then it follows the write access
    // like the Rename button.
    QVERIFY(!action->isEnabled());
    m_panel->setWriteAccess(false, true);
    QVERIFY(!action->isEnabled());
    m_panel->setWriteAccess(true, true);
    QVERIFY(action->isEnabled());

    // It opens the name editor of the current row, not of the shown input.
    select({"A"});
    QTreeWidgetItem *row = m_panel->rowOfName("B");
    // NoUpdate moves the current row to B without touching the selection, so A stays selected and
    // shown.
    m_panel->lv_paste->setCurrentItem(row, ColName, QItemSelectionModel::NoUpdate);
    action->trigger();
    QTreeWidget *list = m_panel->lv_paste;
    // An editor widget now sits in B's name cell, and its original text is B's name, not the name
    // of the shown input A.
    QVERIFY(list->indexWidget(list->model()->index(list->indexOfTopLevelItem(row), ColName)));
    QCOMPARE(m_panel->lv_paste->renameOriginalText(row), QString("B"));
    QCOMPARE(m_panel->lv_paste->currentItem(), row);
}

void TestLinkguardOperations::pasteAppend()
{
    open({"A", "New_of_A"});
    Recorder recorder;
    // The cells of the pasted row are its settings: a numeric driver 44 on
    // workstations 7 and 8, Breakage only.
    QGuiApplication::clipboard()->setText(
        "A\t\tnone\tNo\t7,8\t\tBreakage\t-1\t44\tVALID\r\n\nBad,Name\t\t\tNo\n");
    // Answer 0 appends. "A" and "New_of_A" are both taken, so the pasted row becomes
    // New_of_New_of_A.
    recorder.answerChoice(0);
    m_panel->pasteOptions();
    const cInput *pasted = m_panel->inputs().value("New_of_New_of_A");
    QVERIFY(pasted);
    QCOMPARE(pasted->driverNumber, 44);
    QCOMPARE(pasted->workstations.count(), 2);
    QVERIFY(pasted->breakageAlarm && !pasted->presenceAlarm);
    // The inputs hold numbers 1 and 2, so the pasted input gets 3.
    QCOMPARE(pasted->number, 3);
    QVERIFY(m_panel->rowOfName("New_of_New_of_A"));
    // Entry 0 is the paste choice, and entry 1 is the message listing the rows left out.
    QCOMPARE(recorder.log().value(1),
             QString("critical ZELK Acquisition: Rows not pasted, their names are not "
                     "valid:\\n\"Bad,Name\""));

    // What is saved is what the row shows.
    const QString path = m_dir->filePath("al_acq_0002.cfg");
    cAcqFile module("al_acq_0002.cfg", "Drivers", 2, "tool", false);
    QVERIFY(m_panel->saveFile(&module, m_dir->path(), "tool", true));
    // The saved section has the driver number 44 from the pasted row, in the same order the writer
    // uses for other inputs.
    QVERIFY(readFile(path).contains("Name=New_of_New_of_A\nSourceType=QvtDriverStatus\nDriverNumber=44\n"));
}

void TestLinkguardOperations::pasteReplaceSameName()
{
    // A has workstation 3, and P_A names it as input 1 of module 2.
    open({"A:3", "B"}, "[P_A]\nRule=INPUT\nInputs=2,1\n");
    Recorder recorder;
    QSignalSpy marked(m_panel.get(), &Dialog::markDirty);
    QGuiApplication::clipboard()->setText("A\t\t\tNo\t9\t\tPresence\t-1\t20\tVALID\n"
                                          "C\t\t\tNo\t9\t\tPresence\t-1\t21\tVALID\n"
                                          "C\t\t\tNo\t9\t\tPresence\t-1\t22\tVALID\n");
    // Answer 1 replaces inputs of the same name instead of adding copies.
    recorder.answerChoice(1);
    m_panel->pasteOptions();
    QCOMPARE(m_panel->inputs().keys(), QStringList({"A", "B", "C"}));
    // The replacement keeps the number its processes name.
    const cInput *a = m_panel->inputs().value("A");
    // The replaced A keeps number 1, so P_A still points at it even though its driver number is
    // now 20.
    QCOMPARE(a->number, 1);
    QCOMPARE(a->driverNumber, 20);
    QCOMPARE(m_panel->inputProcesses().ofInput(2, 1), QStringList{"P_A"});
    // Two lines of one name leave one input: the last.
    QCOMPARE(m_panel->inputs().value("C")->driverNumber, 22);
    // Three rows remain: A replaced in place, B, and one C.
    QCOMPARE(m_panel->lv_paste->topLevelItemCount(), 3);
    QVERIFY(!marked.isEmpty());
}

void TestLinkguardOperations::contextMenu()
{
    open({"A"});
    QMenu menu;
    QStringList texts;
    // Each entry reads text, "(off)" when disabled, then "=" and the action's data. The data is
    // the index that inputListMenuItem takes.
    for (QAction *a : m_panel->addInputListMenuItems(&menu, false))
        texts << a->text() + (a->isEnabled() ? "" : "(off)") + "=" + a->data().toString();
    QCOMPARE(texts, QStringList({"&New=0", "&Duplicate(off)=1", "&Delete(off)=2",
                                 "&Rename(off)=3"}));
    // Index 0 runs the first entry, New.
    m_panel->inputListMenuItem(0);
    QVERIFY(m_panel->inputs().contains("New_Input_1"));
    // A request on the third column opens no menu.
    QTest::ignoreMessage(QtDebugMsg, "ZELK Acq :need to select an item first");
    m_panel->InputListContextMenu(m_panel->rowOfName("A"), QPoint(), 2);
}

void TestLinkguardOperations::createProcesses()
{
    // The reading notes' file, with an earlier "Ws 3 Overall" of other keys.
    const QByteArray plant = "; Alarm processes of Plant1\n"
                             "[Boiler_Overall]\n"
                             "Rule=AND\n"
                             "Group=Plant\n"
                             "Inputs=P_Drv7_Presence,Other\n"
                             "Latch=Yes\n"
                             "[Other]\n"
                             "Rule=Input\n"
                             "Group=Plant\n"
                             "Inputs=3,1\n"
                             "[Ws 3 Overall]\n"
                             "Rule=OR\n"
                             "Group=Old\n";
    // Info12's workstations come from the launch list by its driver name:
    // 3 and 5.
    open({"Drv7_Presence@Drv7:3,5", "Info12#12:3/infodriver", "Lonely:"},
         plant + "Inputs=Other\nMask=2\n");
    Recorder recorder;
    QSignalSpy procs(m_panel.get(), &Dialog::setProcsChanged);
    select({"Drv7_Presence", "Info12", "Lonely"});
    Choices c;
    c.prefix = "P_";
    c.group = "Drivers";
    c.workstation = true;
    c.driver = true;
    recorder.answerDialog(answerCreate(c));
    m_panel->CreateProcsForSelectedInputs();
    QCOMPARE(recorder.log(), QStringList{"dialog Create Process for Selected Inputs [newProcBase]"});
    // The whole batch emits setProcsChanged once, not once per input.
    QCOMPARE(procs.size(), 1);
    // The INPUT processes join the process list, the overall ones do not.
    QCOMPARE(listed(m_panel->procsListBox).mid(listed(m_panel->procsListBox).size() - 3),
             QStringList({"P_Drv7_Presence", "P_Info12", "P_Lonely"}));
    QVERIFY(m_panel->saveProcesses(procPath()));
    // In the expected file, the existing Ws 3 Overall keeps its group and mask and gets the new
    // processes appended after Other. Ws 5 Overall is made new in group "Ws Overalls". The
    // instance input has no driver name, so its driver overall is "Driver  Overall" with two
    // spaces, and it lists the process once per workstation. Lonely gets only its INPUT process
    // (2,3), with no overall processes at all.
    QCOMPARE(readFile(procPath()), plant
                                       + "Inputs=Other,P_Drv7_Presence,P_Info12\n"
                                         "Mask=2\n"
                                         "[P_Drv7_Presence]\n"
                                         "Rule=INPUT\n"
                                         "Group=Drivers\n"
                                         "Inputs=2,1\n"
                                         "[Ws 5 Overall]\n"
                                         "Rule=OR\n"
                                         "Group=Ws Overalls\n"
                                         "Inputs=P_Drv7_Presence,P_Info12\n"
                                         "[Driver  Overall]\n"
                                         "Rule=OR\n"
                                         "Group=Driver Overalls\n"
                                         "Inputs=P_Drv7_Presence,P_Drv7_Presence\n"
                                         "[P_Info12]\n"
                                         "Rule=INPUT\n"
                                         "Group=Drivers\n"
                                         "Inputs=2,2\n"
                                         "[Driver infodriver Overall]\n"
                                         "Rule=OR\n"
                                         "Group=Driver Overalls\n"
                                         "Inputs=P_Info12,P_Info12\n"
                                         "[P_Lonely]\n"
                                         "Rule=INPUT\n"
                                         "Group=Drivers\n"
                                         "Inputs=2,3\n");

    // Made again: Copy1_of_, the global overall once per workstation.
    select({"Drv7_Presence"});
    // Second run: the global overall only, for Drv7_Presence again. P_Drv7_Presence is taken, so
    // the new INPUT process is named Copy1_of_P_Drv7_Presence, and Overall lists it once for each
    // of its two workstations.
    c.workstation = c.driver = false;
    c.global = true;
    recorder.answerDialog(answerCreate(c));
    m_panel->CreateProcsForSelectedInputs();
    QVERIFY(m_panel->inputProcesses().process("Copy1_of_P_Drv7_Presence"));
    QCOMPARE(m_panel->inputProcesses().process("Overall")->inputs(),
             QStringList({"Copy1_of_P_Drv7_Presence", "Copy1_of_P_Drv7_Presence"}));

    // A bad prefix makes nothing; cancelled makes nothing and says nothing.
    c.prefix = "P,";
    recorder.answerDialog(answerCreate(c));
    m_panel->CreateProcsForSelectedInputs();
    QVERIFY(recorder.log().last().startsWith("critical ZELK Acquisition: Process name prefix is not valid."));
    recorder.answerDialog(answerCreate(Choices(), QDialog::Rejected));
    m_panel->CreateProcsForSelectedInputs();
    // Only the first two runs emitted setProcsChanged. The bad prefix and the cancelled dialog add
    // nothing.
    QCOMPARE(procs.size(), 2);
}

void TestLinkguardOperations::createProcessesAllAndSelected()
{
    // The inputs are written in the order B, A, C, so the next result shows whether they are taken
    // in name order.
    open({"B", "A", "C"});
    Recorder recorder;
    QSignalSpy procs(m_panel.get(), &Dialog::setProcsChanged);
    // "Selected" with nothing selected makes nothing and marks nothing.
    m_panel->lv_paste->clearSelection();
    // The dialog is accepted with "Selected" while no row is selected.
    recorder.answerDialog(answerCreate(Choices()));
    m_panel->CreateProcsForSelectedInputs();
    QVERIFY(!m_panel->inputProcesses().hasChanges());
    QVERIFY(procs.isEmpty());
    // "All": every input by name, whatever is selected.
    Choices all;
    all.all = true;
    recorder.answerDialog(answerCreate(all));
    m_panel->CreateProcsForSelectedInputs();
    // With "All" and an empty prefix, every input gets a process of its own name, taken in name
    // order and not in file order.
    QCOMPARE(m_panel->inputProcesses().added(), QStringList({"A", "B", "C"}));
    // "All" is not remembered.
    newProc again;
    QVERIFY(again.radioSelected->isChecked());
}

void TestLinkguardOperations::processButtons()
{
    open({"A"}, "[P_A]\nRule=INPUT\nInputs=2,1\n[Q_A]\nRule=INPUT\nInputs=2,1\n");
    Dialog &d = *m_panel;
    select({"A"});
    // These are the processes of the selected input A, and neither is selected.
    QCOMPARE(listed(d.procsListBox), QStringList({"P_A", "Q_A"}));
    QSignalSpy navigate(&d, &Dialog::navigateProc);
    QSignalSpy procs(&d, &Dialog::setProcsChanged);
    // Nothing selected: nothing happens.
    d.EditProc();
    d.DeleteSelProc();
    QVERIFY(navigate.isEmpty() && procs.isEmpty());
    // Index 1 is Q_A.
    d.procsListBox->setSelected(1, true);
    d.EditProc();
    // Edit emits navigateProc with the selected process's name as its first argument.
    QCOMPARE(navigate.value(0).value(0).toString(), QString("Q_A"));
    d.DeleteSelProc();
    QCOMPARE(listed(d.procsListBox), QStringList{"P_A"});
    QVERIFY(!d.inputProcesses().process("Q_A"));
    // The one deletion emitted setProcsChanged once.
    QCOMPARE(procs.size(), 1);
}

void TestLinkguardOperations::editSelectedInputs()
{
    open({"A", "B", "C"});
    Dialog &d = *m_panel;
    Recorder recorder;
    select({"A", "B"});
    // A is made current without changing the two-row selection, and selectInput then shows A in
    // the form.
    d.lv_paste->setCurrentItem(d.rowOfName("A"), 0, QItemSelectionModel::NoUpdate);
    d.selectInput(d.rowOfName("A"));
    recorder.answerDialog([](QDialog *dialog) {
        auto *e = qobject_cast<EditSelected *>(dialog);
        // The answer ticks the settings and alarm-type change boxes, turns Breakage on and
        // Presence off, then accepts.
        e->m_qCheckChangeDrvStatSettings->setChecked(true);
        e->m_qCheckChangeDrvStatAlarmType->setChecked(true);
        e->m_qCheckAlarmTypeBreakage->setChecked(true);
        e->m_qCheckDrvStatAlarmTypePresence->setChecked(false);
        return 1;
    });
    d.editSelectedInputs();
    // The edit reaches A and B, the selected rows, and leaves C, which is not selected.
    QVERIFY(d.inputs().value("A")->breakageAlarm);
    QVERIFY(d.inputs().value("B")->breakageAlarm);
    QVERIFY(!d.inputs().value("C")->breakageAlarm);
    // The rows show the same alarm type once the edit is made.
    QCOMPARE(d.rowOfName("B")->text(ColAlarmType), d.rowOfName("A")->text(ColAlarmType));
    QCOMPARE(d.currentInput(), d.inputs().value("A"));
}

// Ctrl+Up/Down moves the current row without changing the selection: the
// form's edits still go into the shown input's row.
void TestLinkguardOperations::editsGoIntoTheShownInputsRow()
{
    open({"A", "B"});
    Dialog &d = *m_panel;
    select({"A"});
    QCOMPARE(d.currentInput(), d.inputs().value("A"));
    // The current row moves to B, while A stays selected and shown.
    d.lv_paste->setCurrentItem(d.rowOfName("B"), 0, QItemSelectionModel::NoUpdate);
    d.m_qSpinDrvStatDriverNum->setValue(44);
    // The edit shows at once in A's slot column. B keeps the 12 that section() wrote.
    QCOMPARE(d.rowOfName("A")->text(ColSlotNo), QString("44"));
    QCOMPARE(d.rowOfName("B")->text(ColSlotNo), QString("12"));
    // Applying writes the form into A's record, not into the record of the current row B.
    QVERIFY(d.applyCurrentInput());
    QCOMPARE(d.inputs().value("A")->driverNumber, 44);
    QCOMPARE(d.inputs().value("B")->driverNumber, 12);
}

QTEST_MAIN(TestLinkguardOperations)
#include "tst_operations.moc"
