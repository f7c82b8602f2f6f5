// The editing operations of the input editor panel: the names they give,
// renaming, deleting with or without the dependent processes, duplicating,
// pasting, creating processes for inputs (checked against the proc_def.cfg
// they produce), the dependent-process buttons, inputs from instances,
// editing many inputs, and the context menu. Dialogs and questions are
// answered through the prompt recorder.

#include "panel_fixture.h"

#include "config_alarm_utilities/modules/cprocess.h"
#include "inwatch/dialogs/duplicatebase.h"
#include "inwatch/dialogs/editselected.h"
#include "inwatch/dialogs/instance.h"
#include "inwatch/dialogs/newproc.h"
#include "widgets/inputs/tests/createprocess_answers.h"
#include "sdk/prompt/prompt.h"

#include <QApplication>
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
#include <QTableWidget>

using namespace inwatch;
using namespace panelfixture;

namespace {

using Recorder = zelk::prompt::Recorder;

// This is the exact line the recorder logs for the delete question: its kind, its caption and its
// text. The text's line break is written as a backslash followed by n, so the whole question fits
// on one log line.
const QString kDeleteQuestion =
    "choice Alarms ZELK Acquisition: Do you want to delete associated input processes too?\\n";


// The list is taken by value, so the caller's list is left unchanged. Sorting both sides lets a
// test compare sets of names without depending on the order in which the panel returns its keys.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

// An input from a spec "Name" (numeric, device 12, slot 5) or
// "Name@Instance" (an instance input of TempRack's Temperature).
cInput *makeInput(int number, const QString &spec)
{
    // A spec without '@' gives a numeric input. Otherwise the text before the first '@' is the
    // name and the rest is the instance; for example, "RackA_Temp@RackA" gives the name RackA_Temp
    // on instance RackA.
    const int at = spec.indexOf('@');
    if (at < 0) {
        auto *input = new cInput(number, spec);
        input->driverType = 'I';
        input->device = 12;
        // Slot 5 is the base the duplicate checks count from. An offset of 3 gives slot 8, and two
        // passes with an offset of 5 both give slot 10.
        input->slot = 5;
        input->states = QStringList{"1"};
        input->signalOn = cInput::OnAlarm;
        return input;
    }
    const QString name = spec.left(at);
    const QString instance = spec.mid(at + 1);
    // An instance input of TempRack's Temperature with the single state "hi". The spec's name then
    // replaces whatever name the constructor set, so the input can be found under that name.
    auto *input = new cInput(number, instance, "TempRack", "Temperature", "x", true, {"hi"});
    input->name = name;
    return input;
}

// Selects exactly the rows of the names given, in the list.
void selectRows(Panel &panel, const QStringList &names)
{
    // The selection is cleared first, so only the named rows end up selected. QVERIFY2 inside this
    // void helper returns from the helper only: a missing name fails the test, but the caller goes
    // on running.
    panel->lv_paste->clearSelection();
    for (const QString &name : names) {
        QTreeWidgetItem *row = panel->rowOfName(name);
        QVERIFY2(row, qPrintable(name));
        row->setSelected(true);
    }
}

// A recorder script that sets the duplicate options and accepts.
std::function<int(QDialog *)> duplicateOptions(int count, int offset, const QString &instance,
                                               QStringList *offered = nullptr)
{
    // The lambda captures by value so that it can run after this function returns. The offered
    // pointer must still be valid when the recorder opens the dialog.
    return [=](QDialog *d) {
        // Any other dialog is rejected, so an unexpected dialog cancels its operation instead of
        // being accepted with values this script never set.
        auto *dialog = dynamic_cast<duplicateBase *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        if (offered) {
            // The script records each entry of the instance combo, then "enabled" or "disabled"
            // for whether the combo can be used. duplicateOptions compares this record against
            // lists such as {"", "RackA", "RackB", "enabled"}.
            for (int i = 0; i < dialog->cbInstance->count(); ++i)
                *offered << dialog->cbInstance->itemText(i);
            *offered << (dialog->cbInstance->isEnabled() ? "enabled" : "disabled");
        }
        dialog->m_qSpinNumberOfDuplications->setValue(count);
        dialog->sbOffset->setValue(offset);
        // Passing "" selects the blank entry, which is listed first. A text the combo does not
        // hold gives index -1, and setCurrentIndex(-1) leaves no entry chosen.
        dialog->cbInstance->setCurrentIndex(dialog->cbInstance->findText(instance));
        return int(QDialog::Accepted);
    };
}

// The defaults leave every overall box unticked and keep the operation to the selected inputs. In
// the templates, %1 is the instance, %2 the device type and %3 the group; with RackA, "%1/%2/%3
// Overall" expands to "RackA/TempRack/G Overall".
struct ProcOptions
{
    QString prefix;
    QString group;
    bool selected = true;
    bool instance = false, perGroup = false, global = false;
    QString instanceName = "%1 Overall", instanceGroup = "%2 Overall";
    QString groupName = "%3 Overall", groupGroup = "Group";
    QString globalName = "Overall", globalGroup = "Global";
};

// The boxes top to bottom: per instance, per group, global.
std::function<int(QDialog *)> processOptions(const ProcOptions &o)
{
    // selected is passed negated. Leaving it true keeps the operation to the selected inputs,
    // while createProcessesForAllInputs sets it false and processes are then made for every input.
    return zelk::testing::answerCreateProcess<newProc>({!o.selected, o.prefix, o.group,
                                                        {{{o.instance, o.instanceName, o.instanceGroup},
                                                          {o.perGroup, o.groupName, o.groupGroup},
                                                          {o.global, o.globalName, o.globalGroup}}}});
}

// Chooses a device type as a user does with the keyboard: the first entry,
// then down to the wanted one (each step activates the entry reached).
void chooseType(QComboBox *combo, const QString &type)
{
    // If the type is missing, QVERIFY2 fails the test and returns from this helper before any key
    // is pressed.
    const int index = combo->findText(type);
    QVERIFY2(index >= 0, qPrintable(type));
    // Home moves to the first entry and each Down moves one entry on, so the combo is driven as a
    // user drives it. The final comparison checks that the keys landed on the wanted type.
    QTest::keyClick(combo, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(combo, Qt::Key_Down);
    QCOMPARE(combo->currentText(), type);
}

// Stands for a user cancelling whatever dialog opens.
int reject(QDialog *)
{
    return QDialog::Rejected;
}

// Ticks Holdoff at `tenths` in "Edit Selected Inputs"; null for another
// dialog.
EditSelected *withBulkHoldoff(QDialog *d, int tenths)
{
    // qobject_cast returns null for a dialog of another class. Callers check the result before
    // ticking anything further or accepting.
    auto *dialog = qobject_cast<EditSelected *>(d);
    if (dialog) {
        // Both boxes are needed: the change box makes the Holdoff page apply, and the option box
        // switches holdoff on. The spin value is in tenths, so 25 stands for 2.5 s.
        dialog->checkHoldoffChange->setChecked(true);
        dialog->checkHoldoff->setChecked(true);
        dialog->m_qSpinHoldoff->setValue(tenths);
    }
    return dialog;
}

} // namespace

// Each test builds its own Recorder and Panel. initTestCase writes the device model once, and init
// restores proc_def.cfg, the clipboard and newProc's kept state before every test.
class TestInwatchEditing : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void naming_data();
    void naming();
    void templates_data();
    void templates();
    void newInput();
    void rename_data();
    void rename();
    void renameActsOnEditedRow();
    void deleteAnswers_data();
    void deleteAnswers();
    void deleteWithoutSelectionAsksNothing();
    void moduleLetGoDuringAQuestion();
    void duplicateOptions();
    void duplicateNumbersOrderAndSelection();
    void operationsTakeShownEdits();
    void pasteAppend();
    void pastedRowsStandInTheListsOrder_data();
    void pastedRowsStandInTheListsOrder();
    void pasteReplaceSameName();
    void pasteReplaceOverTheShownInput();
    void pastedNamesAreChecked();
    void createProcessesFile();
    void overallOnlyExtendsOrProcesses();
    void processNamesIgnoreLetterCase();
    void createProcessesRefusesBadNames();
    void createProcessesCancelled();
    void createProcessesForAllInputs();
    void dependentProcessButtons();
    void deleteSelProc();
    void editProcNavigates();
    void inputsFromInstances();
    void editSelected();
    void editSelectedSource();
    void editSelectedShowsTheEditedInputAgain_data();
    void editSelectedShowsTheEditedInputAgain();
    void contextMenu();
    void newNumberSkipsNumbersOfInputProcesses();
    void pasteAppendSkipsNumbersOfInputProcesses();

private:
    // Names resolve inside the temporary directory, which writeDeviceModel also makes the
    // documents' root.
    QString path(const QString &name) const { return m_root.filePath(name); }
    // Puts the inputs of the specs in, numbered 1, 2, ...
    void fill(Panel &panel, const QStringList &specs);

    // The directory lives as long as the test object, so the files written in initTestCase stay in
    // place for every test.
    QTemporaryDir m_root;
};

void TestInwatchEditing::initTestCase()
{
    // A directory that could not be made would send every later file somewhere else, so the test
    // run stops here.
    QVERIFY(m_root.isValid());
    QVERIFY(writeDeviceModel(m_root.path()));
    // The type list offers TempRack and Beacon. inputsFromInstances loads it and picks TempRack in
    // the instance dialog's combo.
    QVERIFY(writeFile(path("config/devicetypes.xml"),
                      "<devicetypes>\n  <type id=\"TempRack\"/>\n  <type id=\"Beacon\"/>\n"
                      "</devicetypes>\n"));
    // States of the Temperature parameter for the lines made from instances.
    QVERIFY(writeFile(path("config/devicetypes/TempRack.xml"),
                      "<device_description drivertype=\"INFODRIVER\">\n"
                      "  <param name=\"Temperature\" slot=\"1\" class=\"analogue\">\n"
                      "    <state value=\"hi\" caption=\"High\"/>\n"
                      "    <state value=\"very hi\" caption=\"Very high\"/>\n"
                      "    <state value=\"lo\" caption=\"Low\"/>\n"
                      "  </param>\n"
                      "  <param name=\"Fan\" slot=\"2\"/>\n"
                      "</device_description>\n"));
}

void TestInwatchEditing::init()
{
    // Tests save processes into this file; createProcessesFile, for example, appends sections.
    // Writing it again before each test means the next test loads only kProcDef.
    QVERIFY(writeFile(path("proc_def.cfg"), kProcDef));
    // The clipboard is cleared so that a paste never picks up lines left by an earlier test.
    QGuiApplication::clipboard()->clear();
    // Resets what newProc keeps between its dialogs, so every test starts from the same dialog
    // state.
    newProc::forgetRemembered();
}

void TestInwatchEditing::fill(Panel &panel, const QStringList &specs)
{
    // Inputs are numbered 1, 2, ... in spec order. With makeInput(number++, spec), fill(panel,
    // {"B", "A", "C"}) gives B 1, A 2 and C 3.
    int number = 1;
    for (const QString &spec : specs)
        panel.add(makeInput(number++, spec), false);
    // Adding with select false leaves the selection alone. Counting once at the end makes
    // labelNumberInputs match the number of inputs, which naming checks.
    panel->updateInputCount();
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::naming_data()
{
    // The operation is one of new, duplicate, append, process or instance. existing holds the
    // specs filled in, selected names the rows to select, and made lists the names the operation
    // must add.
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("selected");
    // The argument depends on the operation: the target instance for duplicate, the pasted name
    // for append, comma-separated names of processes that already exist for process, and the line
    // name for instance.
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QStringList>("made");

    // New_Input_1 and New_Input_3 exist, so the new input takes the lowest free suffix, 2.
    QTest::newRow("new input fills a gap")
        << "new" << QStringList{"New_Input_1", "New_Input_3"} << QStringList{} << ""
        << QStringList{"New_Input_2"};
    QTest::newRow("two plain copies")
        << "duplicate" << QStringList{"Pump"} << QStringList{"Pump"} << ""
        << QStringList{"copy_1_of_Pump", "copy_2_of_Pump"};
    // The copy_N_of_ prefix is stripped before numbering. Copies of copy_3_of_Pump are therefore
    // numbered as copies of Pump, starting again at 1.
    QTest::newRow("copy of a copy is named after the original")
        << "duplicate" << QStringList{"copy_3_of_Pump"} << QStringList{"copy_3_of_Pump"} << ""
        << QStringList{"copy_1_of_Pump", "copy_2_of_Pump"};
    // copy_1_of_Pump already exists, so its two copies take the next numbers, 2 and 3.
    QTest::newRow("copy of copy_1 takes the next number")
        << "duplicate" << QStringList{"copy_1_of_Pump"} << QStringList{"copy_1_of_Pump"} << ""
        << QStringList{"copy_2_of_Pump", "copy_3_of_Pump"};
    // The percent sign stays literal: "%1" in the name is not treated as a placeholder when the
    // copy names are built.
    QTest::newRow("percent sign in the name")
        << "duplicate" << QStringList{"A%1"} << QStringList{"A%1"} << ""
        << QStringList{"copy_1_of_A%1", "copy_2_of_A%1"};
    QTest::newRow("copy_ without _of_ keeps the whole name")
        << "duplicate" << QStringList{"copy_Pump"} << QStringList{"copy_Pump"} << ""
        << QStringList{"copy_1_of_copy_Pump", "copy_2_of_copy_Pump"};
    // The instance in the name is swapped: RackA_Temp becomes RackB_Temp. The second copy would
    // repeat that name, so it gets the suffix _1.
    QTest::newRow("another instance")
        << "duplicate" << QStringList{"RackA_Temp@RackA"} << QStringList{"RackA_Temp"}
        << "RackB" << QStringList{"RackB_Temp", "RackB_Temp_1"};
    QTest::newRow("another instance, name taken")
        << "duplicate" << QStringList{"RackA_Temp@RackA", "RackB_Temp@RackB"}
        << QStringList{"RackA_Temp"} << "RackB" << QStringList{"RackB_Temp_1", "RackB_Temp_2"};
    // "Heat" does not contain "RackA", so there is no instance to swap and the copies fall back to
    // plain copy_N_of_ names.
    QTest::newRow("instance not in the name")
        << "duplicate" << QStringList{"Heat@RackA"} << QStringList{"Heat"} << "RackB"
        << QStringList{"copy_1_of_Heat", "copy_2_of_Heat"};
    // New_of_ is prefixed until the name is free: Pump is taken, New_of_Pump is taken, so the
    // pasted row becomes New_of_New_of_Pump.
    QTest::newRow("append of a taken name")
        << "append" << QStringList{"Pump", "New_of_Pump"} << QStringList{} << "Pump"
        << QStringList{"New_of_New_of_Pump"};
    QTest::newRow("append of a free name")
        << "append" << QStringList{"Pump"} << QStringList{} << "Valve" << QStringList{"Valve"};
    // With the prefix P_, input A would get P_A, which is taken, so it gets Copy1_of_P_A. P_B is
    // free and is used as it is.
    QTest::newRow("input process name taken")
        << "process" << QStringList{"A", "B"} << QStringList{"A", "B"} << "P_A"
        << QStringList{"Copy1_of_P_A", "P_B"};
    QTest::newRow("input process name taken twice")
        << "process" << QStringList{"A"} << QStringList{"A"} << "P_A,Copy1_of_P_A"
        << QStringList{"Copy2_of_P_A"};
    // An instance input is named instance_line, here RackA_Temp. That name is taken, so it is
    // prefixed the same way a pasted name is.
    QTest::newRow("input from an instance, name taken")
        << "instance" << QStringList{"RackA_Temp"} << QStringList{} << "Temp"
        << QStringList{"New_of_RackA_Temp"};
}

void TestInwatchEditing::naming()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, existing);
    QFETCH(QStringList, selected);
    QFETCH(QString, argument);
    QFETCH(QStringList, made);

    Recorder recorder;
    Panel panel;
    fill(panel, existing);
    selectRows(panel, selected);
    const QStringList before = panel->inputs().keys();

    if (operation == "new") {
        panel->NewInput();
    } else if (operation == "duplicate") {
        recorder.answerDialog(::duplicateOptions(2, 0, argument));
        panel->DuplicateSelectedInputs();
    } else if (operation == "append") {
        // The line has 16 tab-separated cells: the name in 0, Discrete in 4, Alarm in 5, state 1
        // in 6, VALID in 12, and driver I, device 12 and slot 5 in 13 to 15.
        QGuiApplication::clipboard()->setText(argument + "\t\t\t\tDiscrete\tAlarm\t1\t\t\t\t\t\tVALID\tI\t12\t5");
        // Choice 0 of the paste question is Append to List. Elsewhere, choice 1 replaces rows of
        // the same name and choice 2 cancels.
        recorder.answerChoice(0);
        panel->pasteOptions();
    } else if (operation == "process") {
        // Each name is put into the panel's input processes beforehand, so the names made for the
        // selected inputs have to avoid it.
        for (const QString &name : argument.split(','))
            panel->inputProcesses().insert(name, new cProcess(3, 99, "G", name));
        ProcOptions options;
        options.prefix = "P_";
        recorder.answerDialog(processOptions(options));
        panel->CreateProcsForSelectedInputs();
        QCOMPARE(panel->inputProcesses().added(), made);
        // This operation adds processes and no inputs, so it returns before the checks on new
        // inputs and rows below.
        return;
    } else if (operation == "instance") {
        QVERIFY(panel->addInstanceInput("RackA", "TempRack", "Temperature", argument, true, {"hi"}));
    }

    // What was added is the current names minus the earlier ones. Names are keys, so removeOne
    // drops the only copy of each.
    QStringList added = panel->inputs().keys();
    for (const QString &name : before)
        added.removeOne(name);
    QCOMPARE(sorted(added), sorted(made));
    // Every new input has its row and a number of its own.
    for (const QString &name : made)
        QVERIFY2(panel->rowOfName(name), qPrintable(name));
    QCOMPARE(panel->lv_paste->topLevelItemCount(), panel->inputs().size());
    // A set of the numbers exactly as large as the set of inputs shows that no two inputs share a
    // number.
    const QSet<int> numbers(panel->inputNumbers().cbegin(), panel->inputNumbers().cend());
    QCOMPARE(numbers.size(), panel->inputs().size());
    QCOMPARE(panel->labelNumberInputs->text(), QString::number(panel->inputs().size()));
    // None of the operations may raise a critical message while making these names.
    QCOMPARE(recorder.count(zelk::prompt::Kind::Critical), 0);
}

void TestInwatchEditing::templates_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("instance");
    QTest::addColumn<QString>("expanded");

    QTest::newRow("all three") << "%1/%2/%3 Overall" << "RackA" << "RackA/TempRack/G Overall";
    QTest::newRow("repeated") << "%1_%1" << "RackA" << "RackA_RackA";
    QTest::newRow("no placeholder") << "Overall" << "RackA" << "Overall";
    // %4 and a bare % are not placeholders, so they are left exactly as they stand.
    QTest::newRow("other percent signs") << "100%_%4_%" << "RackA" << "100%_%4_%";
    // A placeholder inside a value is not expanded again.
    QTest::newRow("value holding a placeholder") << "%1_%2" << "R%2" << "R%2_TempRack";
    // An empty instance leaves " Overall" with a leading blank. createProcessesRefusesBadNames
    // relies on this as a name that is not valid.
    QTest::newRow("numeric input") << "%1 Overall" << "" << " Overall";
}

void TestInwatchEditing::templates()
{
    QFETCH(QString, pattern);
    QFETCH(QString, instance);
    QFETCH(QString, expanded);
    QCOMPARE(Dialog::expandProcessTemplate(pattern, instance, "TempRack", "G"), expanded);
}

void TestInwatchEditing::newInput()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"A"});
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    panel->NewInput();
    cInput *input = panel->inputs().value("New_Input_1");
    QVERIFY(input);
    // A already has number 1, so the new input takes 2, and the number search now starts from 2.
    QCOMPARE(input->number, 2);
    QCOMPARE(panel->numberSearchStart(), 2);
    QCOMPARE(panel->currentInput(), input);
    QTreeWidgetItem *row = panel->rowOfName("New_Input_1");
    QCOMPARE(panel->lv_paste->currentItem(), row);
    QCOMPARE(panel->lv_paste->selectedItems(), QList<QTreeWidgetItem *>{row});
    // The name cell is open to renaming at once, so the user can type a name straight over
    // New_Input_1.
    QVERIFY(myListViewItem::from(row)->renameEnabled(0));
    QVERIFY(!input->instanceSource);
    // A new input has no source yet: it is neither an instance input nor one with a driver type.
    QVERIFY(input->driverType.isNull());
    // A new input is a change of the module even if its rename is dropped.
    QCOMPARE(dirty.size(), 1);
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::rename_data()
{
    QTest::addColumn<QString>("newName");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("message");

    QTest::newRow("free") << "Fresh" << true << "";
    // Renaming to the name the input already has is accepted, but it leaves the module unmarked,
    // as the dirty check below shows.
    QTest::newRow("own name") << "Pump" << true << "";
    QTest::newRow("another input") << "Other" << false
                                   << "critical ZELK Acquisition: New name already exists.";
    // "System" is refused with the same message as a name another input uses.
    QTest::newRow("System") << "System" << false
                            << "critical ZELK Acquisition: New name already exists.";
    QTest::newRow("comma") << "Pu,mp" << false
                           << "critical ZELK Acquisition: New name is not valid.\\nThe name "
                              "must not hold \"[\", \"]\", \",\" or \"=\".";
    QTest::newRow("empty") << "" << false
                           << "critical ZELK Acquisition: New name is not valid.\\nThe name is "
                              "empty.";
    QTest::newRow("leading blank") << " Pump2" << false
                                   << "critical ZELK Acquisition: New name is not valid.\\nThe "
                                      "name must not begin or end with a blank.";
}

void TestInwatchEditing::rename()
{
    QFETCH(QString, newName);
    QFETCH(bool, accepted);
    QFETCH(QString, message);

    Recorder recorder;
    Panel panel;
    fill(panel, {"Pump", "Other"});
    QTreeWidgetItem *row = panel->rowOfName("Pump");
    panel->lv_paste->setCurrentItem(row);
    cInput *input = panel->inputs().value("Pump");
    QCOMPARE(panel->currentInput(), input);
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);

    // The cell is set first to mirror the editor, which has already written its text. For refused
    // names the checks then show the cell set back to "Pump".
    row->setText(0, newName);   // as the editor leaves it
    panel->applyInputRename(row, 0, newName);

    const QString expectedName = accepted ? newName : QString("Pump");
    QCOMPARE(input->name, expectedName);
    QCOMPARE(panel->inputs().value(expectedName), input);
    QCOMPARE(row->text(0), expectedName);
    // A rename keeps both the input's number and its section name.
    QCOMPARE(input->number, 1);
    QCOMPARE(input->sectionName, QString("Input_0001"));
    QCOMPARE(panel->inputs().size(), 2);
    QCOMPARE(recorder.log(), message.isEmpty() ? QStringList() : QStringList{message});
    QCOMPARE(dirty.size(), accepted && newName != "Pump" ? 1 : 0);
}

void TestInwatchEditing::renameActsOnEditedRow()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"A", "B"});
    // The window must be active so the rename editor takes focus; otherwise focusWidget would not
    // return the line edit.
    panel->show();
    panel->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(panel.dialog.get()));
    QTreeWidgetItem *rowA = panel->rowOfName("A");
    QTreeWidgetItem *rowB = panel->rowOfName("B");
    panel->lv_paste->setCurrentItem(rowA);
    cInput *a = panel->inputs().value("A");
    cInput *b = panel->inputs().value("B");
    QCOMPARE(panel->currentInput(), a);

    // The rename runs on B while A is shown: B's input takes the name.
    QVERIFY(panel->lv_paste->startRename(rowB, 0));
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "C");
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE polls because the edit is committed through the event loop after Return.
    QTRY_COMPARE(b->name, QString("C"));
    QCOMPARE(a->name, QString("A"));
    QCOMPARE(sorted(panel->inputs().keys()), QStringList({"A", "C"}));
    QCOMPARE(panel->inputs().value("C"), b);
    QCOMPARE(rowA->text(0), QString("A"));

    // A clash on the edited row puts its old name back and starts again.
    QTreeWidgetItem *rowC = panel->rowOfName("C");
    QVERIFY(panel->lv_paste->startRename(rowC, 0));
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "A");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(recorder.log(),
                 QStringList{"critical ZELK Acquisition: New name already exists."});
    QCOMPARE(rowC->text(0), QString("C"));
    QCOMPARE(b->name, QString("C"));
    QCOMPARE(panel->inputs().value("A"), a);
    // After the clash the editor is opened again on the row. Escape closes it, so no editor is
    // left open when the panel is destroyed.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::deleteAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("inputsLeft");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<bool>("dirty");

    // Yes also removes the processes naming the deleted inputs. kProcDef's P_Pump1 names 3,1 and
    // P_Old names 3,4, which are Pump1 and Old in module 3.
    QTest::newRow("yes") << 0 << QStringList{"Keep"} << QStringList{"P_Old", "P_Pump1"} << true;
    QTest::newRow("no") << 1 << QStringList{"Keep"} << QStringList{} << true;
    // Cancel and Escape keep every input and process and leave the module unmarked.
    QTest::newRow("cancel") << 2 << QStringList{"Keep", "Old", "Pump1"} << QStringList{}
                            << false;
    QTest::newRow("escape") << -1 << QStringList{"Keep", "Old", "Pump1"} << QStringList{}
                            << false;
}

void TestInwatchEditing::deleteAnswers()
{
    QFETCH(int, answer);
    QFETCH(QStringList, inputsLeft);
    QFETCH(QStringList, removed);
    QFETCH(bool, dirty);

    Recorder recorder;
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    panel.add(makeInput(1, "Pump1"), false);
    panel.add(makeInput(2, "Keep"), false);
    panel.add(makeInput(4, "Old"), false);
    panel->updateInputCount();
    selectRows(panel, {"Pump1", "Old"});
    QSignalSpy dirtySpy(panel.dialog.get(), &Dialog::markDirty);
    QSignalSpy procs(panel.dialog.get(), &Dialog::setProcsChanged);

    // Escape is answered as choice 2, so it is expected to act as Cancel.
    recorder.answerChoice(answer < 0 ? 2 : answer);
    panel->DeleteSelectedInputs();

    QCOMPARE(recorder.log(), QStringList{kDeleteQuestion});
    QCOMPARE(sorted(panel->inputs().keys()), inputsLeft);
    QCOMPARE(panel->lv_paste->topLevelItemCount(), inputsLeft.size());
    QCOMPARE(panel->labelNumberInputs->text(), QString::number(inputsLeft.size()));
    QCOMPARE(panel->inputProcesses().removed(), removed);
    for (const QString &name : removed)
        QVERIFY(!panel->inputProcesses().processes().contains(name));
    if (removed.isEmpty())
        QVERIFY(panel->inputProcesses().processes().contains("P_Pump1") && panel->inputProcesses().processes().contains("P_Old"));
    QCOMPARE(dirtySpy.isEmpty(), !dirty);
    // setProcsChanged is emitted only when a process was actually removed.
    QCOMPARE(procs.isEmpty(), removed.isEmpty());
    // Deleting Pump1 (1) and Old (4) leaves Keep with 2. The search start falls back to 1, the
    // lowest freed number, and no input is shown any more.
    if (inputsLeft.size() == 1) {
        QCOMPARE(panel->inputNumbers(), QList<int>{2});
        QCOMPARE(panel->numberSearchStart(), 1);
        QCOMPARE(panel->currentInput(), nullptr);
    }
}

void TestInwatchEditing::deleteWithoutSelectionAsksNothing()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"A"});
    panel->lv_paste->clearSelection();
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    panel->DeleteSelectedInputs();
    // Without a selected row the question is never asked, and the log stays empty.
    QCOMPARE(recorder.entries().size(), 0);
    QCOMPARE(panel->inputs().size(), 1);
    QCOMPARE(dirty.size(), 0);
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::moduleLetGoDuringAQuestion()
{
    // While a question or dialog is open the host's replies are handled, and
    // one may let the module go (its file left the folder, its system left
    // the listing): the rows chosen before are gone, and nothing is deleted
    // or copied; a refused rename tells so without its row.
    for (const char *step : {"delete", "duplicate", "rename"}) {
        Recorder recorder;
        Panel panel;
        fill(panel, {"A", "B"});
        selectRows(panel, {"A", "B"});
        Dialog *dialog = panel.dialog.get();
        // onRecord runs while the question or message is being logged, before its answer is acted
        // on. Clearing the module there mimics the host letting the module go during the dialog.
        recorder.onRecord = [dialog](const QString &) { dialog->clearModule(); };
        if (step == QLatin1String("duplicate")) {
            recorder.answerDialog(::duplicateOptions(1, 0, ""));
            panel->DuplicateSelectedInputs();
        } else if (step == QLatin1String("delete")) {
            recorder.answerChoice(1);
            panel->DeleteSelectedInputs();
        } else {
            // Renaming A to B clashes, so the message is logged and its onRecord clears the
            // module.
            panel->applyInputRename(panel->rowOfName("A"), 0, "B");
            QCOMPARE(recorder.log().size(), 1);
        }
        // onRecord is reset before the checks, so nothing further clears the panel.
        recorder.onRecord = nullptr;
        QCOMPARE(panel->inputs().size(), 0);
        QCOMPARE(panel->lv_paste->topLevelItemCount(), 0);
    }
}

void TestInwatchEditing::duplicateOptions()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"Pump", "RackA_Temp@RackA", "RackB_Temp@RackB", "Plain"});

    // One common instance: its type's instances are offered.
    QStringList offered;
    selectRows(panel, {"Pump", "RackA_Temp"});
    // Pump and RackA_Temp share one instance type, TempRack, so its instances are offered after a
    // blank entry. An offset of 3 moves Pump's copy from slot 5 to slot 8.
    recorder.answerDialog(::duplicateOptions(1, 3, "", &offered));
    panel->DuplicateSelectedInputs();
    QCOMPARE(offered, QStringList({"", "RackA", "RackB", "enabled"}));
    QCOMPARE(recorder.log(), QStringList{"dialog Duplicate Options [duplicateBase]"});
    cInput *copy = panel->inputs().value("copy_1_of_RackA_Temp");
    QVERIFY(copy);
    QCOMPARE(copy->instance, QString("RackA"));
    const cInput *pumpCopy = panel->inputs().value("copy_1_of_Pump");
    QVERIFY(pumpCopy);
    QCOMPARE(pumpCopy->slot, 8);
    QCOMPARE(pumpCopy->device, 12);
    QCOMPARE(pumpCopy->states, QStringList{"1"});
    // Copies are not selected.
    QCOMPARE(panel->lv_paste->selectedItems().size(), 2);

    // Two instances: nothing offered.
    offered.clear();
    selectRows(panel, {"RackA_Temp", "RackB_Temp"});
    recorder.answerDialog(::duplicateOptions(1, 0, "", &offered));
    panel->DuplicateSelectedInputs();
    // Two different instances leave only the blank entry, and the combo is disabled.
    QCOMPARE(offered, QStringList({"", "disabled"}));

    // Two passes with an offset: both copies move by the same offset, and
    // the copies of an instance input take the chosen instance.
    selectRows(panel, {"Plain"});
    recorder.answerDialog(::duplicateOptions(2, 5, ""));
    panel->DuplicateSelectedInputs();
    // The offset is applied once per copy from the original's slot, so both copies get 5 + 5 = 10.
    QCOMPARE(panel->inputs().value("copy_1_of_Plain")->slot, 10);
    QCOMPARE(panel->inputs().value("copy_2_of_Plain")->slot, 10);

    selectRows(panel, {"RackA_Temp"});
    recorder.answerDialog(::duplicateOptions(1, 0, "RackB"));
    panel->DuplicateSelectedInputs();
    // RackB_Temp exists, so the copy moved to RackB becomes RackB_Temp_1.
    QCOMPARE(panel->inputs().value("RackB_Temp_1")->instance, QString("RackB"));

    // An input without instance among them keeps its own source and is
    // named as a plain copy; the instance input moves to the chosen one.
    selectRows(panel, {"Pump", "RackA_Temp"});
    recorder.answerDialog(::duplicateOptions(1, 0, "RackB"));
    panel->DuplicateSelectedInputs();
    const cInput *plainCopy = panel->inputs().value("copy_2_of_Pump");
    QVERIFY(plainCopy);
    QVERIFY(plainCopy->instance.isEmpty());
    QVERIFY(!plainCopy->instanceSource);
    // Column 1 holds the instance and stays empty for the plain copy.
    QCOMPARE(panel->rowOfName("copy_2_of_Pump")->text(1), QString());
    QCOMPARE(panel->inputs().value("RackB_Temp_2")->instance, QString("RackB"));

    // An instance the instance list does not know offers no choice.
    panel.add(makeInput(90, "Ghost_Temp@Ghost"), false);
    offered.clear();
    selectRows(panel, {"Ghost_Temp"});
    recorder.answerDialog(::duplicateOptions(1, 0, "", &offered));
    panel->DuplicateSelectedInputs();
    QCOMPARE(offered, QStringList({"", "disabled"}));
    QCOMPARE(panel->inputs().value("copy_1_of_Ghost_Temp")->instance, QString("Ghost"));

    // Cancel copies nothing and marks nothing.
    const int count = panel->inputs().size();
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    recorder.answerDialog(reject);
    panel->DuplicateSelectedInputs();
    QCOMPARE(panel->inputs().size(), count);
    QCOMPARE(dirty.size(), 0);
}

// Several inputs copied twice into a list sorted by a column where all
// rows tie: each copy takes the next free number (one an INPUT process
// names is skipped), copies follow the rows they tie with in the order they
// were made, and the selection stays as it was.
void TestInwatchEditing::duplicateNumbersOrderAndSelection()
{
    Recorder recorder;
    Panel panel;
    // The processes are loaded so that P_Old, which names 3,4, makes number 4 unavailable.
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    fill(panel, {"B", "A", "C"});
    // Every input made by makeInput has device 12, so all rows tie in the sorted column.
    panel->lv_paste->sortByColumn(cInput::ColDevice, Qt::AscendingOrder);
    QStringList before;
    for (int i = 0; i < panel->lv_paste->topLevelItemCount(); ++i)
        before << panel->lv_paste->topLevelItem(i)->text(0);
    // The names are given as C then A. The copies still come A before C in each pass, and the
    // selection is later read back in list order.
    selectRows(panel, {"C", "A"});
    recorder.answerDialog(::duplicateOptions(2, 0, ""));
    panel->DuplicateSelectedInputs();

    QStringList order;
    QStringList numbers;
    for (int i = 0; i < panel->lv_paste->topLevelItemCount(); ++i) {
        const QString name = panel->lv_paste->topLevelItem(i)->text(0);
        order << name;
        numbers << name + "=" + QString::number(panel->inputs().value(name)->number);
    }
    QCOMPARE(order.mid(0, 3), before);
    QCOMPARE(order.mid(3), QStringList({"copy_1_of_A", "copy_1_of_C", "copy_2_of_A",
                                        "copy_2_of_C"}));
    // A, B and C use 1 to 3, and 4 is named by P_Old, so the four copies take 5 to 8.
    QCOMPARE(numbers.mid(3), QStringList({"copy_1_of_A=5", "copy_1_of_C=6", "copy_2_of_A=7",
                                          "copy_2_of_C=8"}));
    QStringList selected;
    for (QTreeWidgetItem *row : panel->selectedRows())
        selected << row->text(0);
    QCOMPARE(selected, QStringList({"A", "C"}));
    // Three inputs plus four copies give 7.
    QCOMPARE(panel->labelNumberInputs->text(), QString("7"));
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::pasteAppend()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"Pump"});
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    // The first line carries OK in column 5, two in column 6, holdoff 1.5 in column 7, and driver
    // G, device 7, slot 40. Both lines end in CR LF.
    QGuiApplication::clipboard()->setText(
        "Pump\t\t\t\tDiscrete\tOK\t2\t1.5\t\t\t\t\tVALID\tG\t7\t40\r\n"
        "Valve\t\t\t\tDiscrete\tAlarm\t1\t\t\t\t\t\tVALID\tI\t12\t6\r\n");
    recorder.answerChoice(0);
    panel->pasteOptions();

    QCOMPARE(recorder.log(),
             QStringList{"choice Alarms ZELK Acquisition: Do you want to Append to List or "
                         "Paste Over?\\n"});
    // Pump is taken, so the pasted Pump becomes New_of_Pump, while Valve keeps its own name.
    QCOMPARE(sorted(panel->inputs().keys()), QStringList({"New_of_Pump", "Pump", "Valve"}));
    const cInput *pasted = panel->inputs().value("New_of_Pump");
    QCOMPARE(pasted->driverType, QChar('G'));
    QCOMPARE(pasted->device, 7);
    QCOMPARE(pasted->slot, 40);
    // Pump holds 1, so the pasted rows take 2 and 3 in line order.
    QCOMPARE(pasted->number, 2);
    QCOMPARE(panel->inputs().value("Valve")->number, 3);
    QVERIFY(panel->rowOfName("New_of_Pump"));
    QCOMPARE(panel->labelNumberInputs->text(), QString("3"));
    QVERIFY(!dirty.isEmpty());

    // Cancel pastes nothing.
    recorder.answerChoice(2);
    panel->pasteOptions();
    QCOMPARE(panel->inputs().size(), 3);
}

// Rows pasted out of order among themselves stand in the list's order
// afterwards: after the list's rows, among them, in a list sorted
// descending.
void TestInwatchEditing::pastedRowsStandInTheListsOrder_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("pasted");
    QTest::addColumn<bool>("descending");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("after the list") << QStringList{"Alpha", "Beta"} << QStringList{"Zeta", "Yak", "Zebra"}
                                    << false << QStringList{"Alpha", "Beta", "Yak", "Zebra", "Zeta"};
    // In name order "Mango" < "Mango2" < "Mangos", because '2' sorts before 's'. Both pasted rows
    // therefore come after Mango.
    QTest::newRow("after the list, from its last name on")
        << QStringList{"Alpha", "Mango"} << QStringList{"Mangos", "Mango2"} << false
        << QStringList{"Alpha", "Mango", "Mango2", "Mangos"};
    QTest::newRow("among the list's rows") << QStringList{"Alpha", "Mango", "Tango"}
                                           << QStringList{"Zulu", "Beta", "Sierra", "Kilo"} << false
                                           << QStringList{"Alpha", "Beta", "Kilo", "Mango", "Sierra", "Tango", "Zulu"};
    QTest::newRow("before the list") << QStringList{"Xray", "Yankee"} << QStringList{"Bravo", "Alpha"} << false
                                     << QStringList{"Alpha", "Bravo", "Xray", "Yankee"};
    QTest::newRow("sorted descending") << QStringList{"Alpha", "Mango"} << QStringList{"Zulu", "Beta"} << true
                                       << QStringList{"Zulu", "Mango", "Beta", "Alpha"};
}

void TestInwatchEditing::pastedRowsStandInTheListsOrder()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, pasted);
    QFETCH(bool, descending);
    QFETCH(QStringList, order);

    Recorder recorder;
    Panel panel;
    fill(panel, existing);
    // This sorts the name column descending, so the pasted rows must fall into the same reversed
    // order.
    if (descending)
        panel->lv_paste->sortByColumn(0, Qt::DescendingOrder);
    QString lines;
    for (const QString &name : pasted)
        lines += name + "\t\t\t\tDiscrete\tAlarm\t1\t\t\t\t\t\tVALID\tI\t12\t6\n";
    QGuiApplication::clipboard()->setText(lines);
    recorder.answerChoice(0);
    panel->pasteOptions();

    QStringList shown;
    for (int i = 0; i < panel->lv_paste->topLevelItemCount(); ++i)
        shown << panel->lv_paste->topLevelItem(i)->text(0);
    QCOMPARE(shown, order);
}

void TestInwatchEditing::pasteReplaceSameName()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"Pump", "Other"});
    panel->lv_paste->setCurrentItem(panel->rowOfName("Other"));
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    // The blank middle line gives no input. Fresh's short line carries only the first seven cells.
    QGuiApplication::clipboard()->setText(
        "Pump\t\t\t\tDiscrete\tOK\t2\t1.5\t\t\t\t\tVALID\tG\t7\t40\n"
        "\n"
        "Fresh\t\t\t\tDiscrete\tAlarm\t1\n");
    // Choice 1 replaces the input of the same name instead of adding New_of_Pump.
    recorder.answerChoice(1);
    panel->pasteOptions();

    QCOMPARE(sorted(panel->inputs().keys()), QStringList({"Fresh", "Other", "Pump"}));
    const cInput *pump = panel->inputs().value("Pump");
    // The row's values, and the lowest free number.
    QCOMPARE(pump->number, 1);
    QCOMPARE(pump->driverType, QChar('G'));
    QCOMPARE(pump->device, 7);
    QCOMPARE(pump->slot, 40);
    QCOMPARE(pump->signalOn, int(cInput::OnOk));
    QCOMPARE(pump->holdoffOn, true);
    // Pump takes 1 and Other holds 2, so Fresh gets 3.
    QCOMPARE(panel->inputs().value("Fresh")->number, 3);
    // A short line fills the other columns with empty texts.
    QTreeWidgetItem *fresh = panel->rowOfName("Fresh");
    QVERIFY(fresh);
    QVERIFY(!fresh->text(15).isNull());
    QCOMPARE(panel->lv_paste->topLevelItemCount(), 3);
    // Pasting over another input leaves Other as the shown input.
    QCOMPARE(panel->currentInput(), panel->inputs().value("Other"));
    QVERIFY(!dirty.isEmpty());
    // The message line shows what the check of the last row said.
    QCOMPARE(panel->labelErrors->text(), QString("Source Slot No. NOT VALID"));

    // The last row valid: the line is cleared.
    QGuiApplication::clipboard()->setText(
        "Fresh\t\t\t\tDiscrete\tAlarm\t1\n"
        "Pump\t\t\t\tDiscrete\tOK\t2\t1.5\t\t\t\t\tVALID\tG\t7\t40\n");
    recorder.answerChoice(1);
    panel->pasteOptions();
    QCOMPARE(panel->labelErrors->text(), QString());
}

// "Replace Same Name" over the input the form shows: the form shows the
// replacement, and what is typed into it afterwards reaches that input.
void TestInwatchEditing::pasteReplaceOverTheShownInput()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"Other", "Pump"});
    selectRows(panel, {"Pump"});
    // The form is edited to 20 tenths, that is 2.0 s, before the paste. The pasted holdoff of 1.5
    // s must replace this pending edit, so the spin then reads 15.
    panel->HoldoffCheck->setChecked(true);
    panel->m_qSpinHoldoff->setValue(20);
    QGuiApplication::clipboard()->setText(
        "Pump\t\t\t\tDiscrete\tOK\t2\t1.5\t\t\t\t\tVALID\tG\t7\t40\n");
    recorder.answerChoice(1);
    panel->pasteOptions();

    const cInput *pump = panel->inputs().value("Pump");
    QCOMPARE(pump->holdoff, 1.5f);
    QCOMPARE(panel->currentInput(), pump);
    QCOMPARE(panel->m_qSpinHoldoff->value(), 15);
    QCOMPARE(panel->SlotSpin->value(), 40);
    QVERIFY(panel->m_qSpinHoldoff->isEnabled());

    panel->m_qSpinHoldoff->setValue(33);
    // 33 tenths show at once as "3.3" in the holdoff cell. The input itself receives the value
    // when the selection moves on.
    QCOMPARE(panel->rowOfName("Pump")->text(7), QString("3.3"));
    selectRows(panel, {"Other"});
    // QCOMPARE compares floats fuzzily, so 3.3f matches the value converted back from 33 tenths.
    QCOMPARE(pump->holdoff, 3.3f);
    QCOMPARE(pump->slot, 40);
}

void TestInwatchEditing::pastedNamesAreChecked()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"Pump"});
    // '=' is one of the characters a name may not hold, so that row is dropped while Good is
    // pasted.
    QGuiApplication::clipboard()->setText("Bad=Name\t\t\t\tDiscrete\tAlarm\t1\n"
                                          "Good\t\t\t\tDiscrete\tAlarm\t1\n");
    recorder.answerChoice(0);
    panel->pasteOptions();
    QCOMPARE(sorted(panel->inputs().keys()), QStringList({"Good", "Pump"}));
    QCOMPARE(panel->lv_paste->topLevelItemCount(), 2);
    // The first entry of the log is the Append or Paste Over question, so the refusal is the
    // second.
    QCOMPARE(recorder.log().value(1),
             QString("critical ZELK Acquisition: Rows not pasted, their names are not "
                     "valid:\\n\"Bad=Name\""));

    recorder.clear();
    // A name beginning with ';' is expected to be refused as well: no input is added and exactly
    // one critical message follows.
    QGuiApplication::clipboard()->setText(";Pump\t\t\t\tDiscrete\tAlarm\t1\n");
    recorder.answerChoice(1);
    panel->pasteOptions();
    QCOMPARE(sorted(panel->inputs().keys()), QStringList({"Good", "Pump"}));
    QCOMPARE(recorder.count(zelk::prompt::Kind::Critical), 1);
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::createProcessesFile()
{
    Recorder recorder;
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    // The numbers 2, 5 and 6 show up in the saved INPUT processes as Inputs=3,2 and 3,5, module 3
    // followed by the input's number.
    panel.add(makeInput(2, "RackA_Temp@RackA"), false);
    panel.add(makeInput(5, "RackB_Temp@RackB"), false);
    panel.add(makeInput(6, "Unselected"), false);
    selectRows(panel, {"RackA_Temp", "RackB_Temp"});
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    QSignalSpy procs(panel.dialog.get(), &Dialog::setProcsChanged);

    ProcOptions options;
    options.prefix = "P_";
    options.group = "G";
    options.instance = options.perGroup = options.global = true;
    options.instanceName = "%1_Overall";
    options.groupName = "%3_Overall";
    options.groupGroup = "Pumps of %3";
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    QCOMPARE(recorder.log(), QStringList{"dialog Create Process for Selected Inputs [newProc]"});
    QCOMPARE(dirty.size(), 1);
    QCOMPARE(procs.size(), 1);
    QCOMPARE(listed(panel->procsListBox), QStringList({"P_RackA_Temp", "P_RackB_Temp"}));

    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    // The new sections follow kProcDef in the order they were made: each input's INPUT process and
    // its instance overall, with the group and global overalls after the first input. Default
    // groups expand from "%2 Overall", and "Pumps of %3" expands with group G.
    QCOMPARE(readFile(path("proc_def.cfg")),
             kProcDef
                 + QByteArray("[P_RackA_Temp]\n"
                               "Rule=INPUT\n"
                               "Group=G\n"
                               "Inputs=3,2\n"
                               "[RackA_Overall]\n"
                               "Rule=OR\n"
                               "Group=TempRack Overall\n"
                               "Inputs=P_RackA_Temp\n"
                               "[G_Overall]\n"
                               "Rule=OR\n"
                               "Group=Pumps of G\n"
                               "Inputs=P_RackA_Temp,P_RackB_Temp\n"
                               "[Overall]\n"
                               "Rule=OR\n"
                               "Group=Global\n"
                               "Inputs=P_RackA_Temp,P_RackB_Temp\n"
                               "[P_RackB_Temp]\n"
                               "Rule=INPUT\n"
                               "Group=G\n"
                               "Inputs=3,5\n"
                               "[RackB_Overall]\n"
                               "Rule=OR\n"
                               "Group=TempRack Overall\n"
                               "Inputs=P_RackB_Temp\n"));

    // An existing OR process is extended in place; its other keys stay.
    selectRows(panel, {"Unselected"});
    // Pump_Overall already exists as an OR process. It gains P_Unselected in place, and the given
    // group "Ignored" is not written.
    ProcOptions more;
    more.prefix = "P_";
    more.global = true;
    more.globalName = "Pump_Overall";
    more.globalGroup = "Ignored";
    recorder.answerDialog(processOptions(more));
    panel->CreateProcsForSelectedInputs();
    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    const QByteArray text = readFile(path("proc_def.cfg"));
    QVERIFY(text.startsWith("[Pump_Overall]\n"
                            "Rule=OR\n"
                            "Group=Pumps\n"
                            "Latch=1\n"
                            "Inputs=P_Pump1,P_Unselected\n"
                            "Notes=check weekly\n"));
    // No group was given this time, so the process is written with an empty Group. Unselected has
    // number 6.
    QVERIFY(text.endsWith("[P_Unselected]\nRule=INPUT\nGroup=\nInputs=3,6\n"));
}

void TestInwatchEditing::overallOnlyExtendsOrProcesses()
{
    Recorder recorder;
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    fill(panel, {"A", "B"});
    selectRows(panel, {"A", "B"});
    ProcOptions options;
    options.prefix = "Q_";
    options.global = true;
    // P_Pump1's rule is Input, not OR, so it gets a warning and is left unchanged. The input
    // processes Q_A and Q_B are still made.
    options.globalName = "P_Pump1";   // an INPUT process
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();

    QCOMPARE(panel->inputProcesses().added(), QStringList({"Q_A", "Q_B"}));
    QCOMPARE(recorder.log().value(1),
             QString("warning Process: Process \"P_Pump1\" exists and is not an OR process: "
                     "input processes were not added to it."));
    QCOMPARE(recorder.log().size(), 2);
    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    const QByteArray text = readFile(path("proc_def.cfg"));
    QVERIFY(text.contains("[P_Pump1]\nRule=Input\nGroup=G\nInputs=3,1\n[P_Old]"));
}

void TestInwatchEditing::processNamesIgnoreLetterCase()
{
    // proc_def.cfg does not tell section names apart by letter case: a
    // process made for an input, or an overall process named in another
    // case, must not write into a process of the file.
    Recorder recorder;
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    // old and new get the numbers 6 and 7, which the saved processes name as 3,6 and 3,7.
    panel.add(makeInput(6, "old"), false);
    panel.add(makeInput(7, "new"), false);
    selectRows(panel, {"old", "new"});
    ProcOptions options;
    options.prefix = "P_";
    options.global = true;
    options.globalName = "PUMP_OVERALL";
    // "PUMP_OVERALL" matches Pump_Overall when letter case is ignored, so the inputs are appended
    // to the existing process and no new one is made.
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();

    // "P_old" clashes with "P_Old" when case is ignored, so that process gets the copy name.
    QCOMPARE(panel->inputProcesses().added(), QStringList({"P_new", "Copy1_of_P_old"}));
    // The file's overall process gains the inputs when the change is saved.
    QCOMPARE(panel->inputProcesses().appended().value("Pump_Overall"), QStringList({"P_new", "Copy1_of_P_old"}));
    QVERIFY(!panel->inputProcesses().processes().contains("PUMP_OVERALL"));
    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    QCOMPARE(readFile(path("proc_def.cfg")),
             QByteArray("[Pump_Overall]\n"
                        "Rule=OR\n"
                        "Group=Pumps\n"
                        "Latch=1\n"
                        "Inputs=P_Pump1,P_new,Copy1_of_P_old\n"
                        "Notes=check weekly\n"
                        "[P_Pump1]\n"
                        "Rule=Input\n"
                        "Group=G\n"
                        "Inputs=3,1\n"
                        "[P_Old]\n"
                        "Rule=Input\n"
                        "Group=G\n"
                        "Inputs=3,4\n"
                        "[P_new]\n"
                        "Rule=INPUT\n"
                        "Group=\n"
                        "Inputs=3,7\n"
                        "[Copy1_of_P_old]\n"
                        "Rule=INPUT\n"
                        "Group=\n"
                        "Inputs=3,6\n"));

    // Of another rule, the process of that name in any case is left alone.
    selectRows(panel, {"new"});
    // "p_pump1" matches P_Pump1, whose rule is Input, so the warning is given and no process of
    // that name is made.
    options.globalName = "p_pump1";
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    QVERIFY(!panel->inputProcesses().processes().contains("p_pump1"));
    QVERIFY(recorder.log().last().contains("\"p_pump1\" exists and is not an OR process"));
}

void TestInwatchEditing::createProcessesRefusesBadNames()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"A"});
    selectRows(panel, {"A"});
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);

    ProcOptions options;
    // '[' and ']' are not allowed in a process name, just as in an input name.
    options.prefix = "[P]";
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    options.prefix = "P_";
    // '=' is refused in a group name as well.
    options.group = "G=1";
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    QCOMPARE(recorder.count(zelk::prompt::Kind::Critical), 2);
    // Each attempt logs its dialog first, so the two refusals are the second and fourth log
    // entries.
    QVERIFY(recorder.log().value(1).startsWith(
        "critical ZELK Acquisition: Process name prefix is not valid."));
    QVERIFY(recorder.log().value(3).startsWith(
        "critical ZELK Acquisition: Group name is not valid."));
    QVERIFY(panel->inputProcesses().added().isEmpty());
    QCOMPARE(dirty.size(), 0);

    // A template that gives no valid name for an input without instance:
    // the input process is made, that overall process is not.
    recorder.clear();
    options.group = "G";
    options.instance = true;   // "%1 Overall" -> " Overall"
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    QCOMPARE(panel->inputProcesses().added(), QStringList{"P_A"});
    QCOMPARE(recorder.count(zelk::prompt::Kind::Warning), 1);
    QVERIFY(recorder.log().value(1).contains("\" Overall\""));
}

void TestInwatchEditing::createProcessesCancelled()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"A"});
    selectRows(panel, {"A"});
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    recorder.answerDialog(reject);
    panel->CreateProcsForSelectedInputs();
    QVERIFY(panel->inputProcesses().processes().isEmpty());
    QCOMPARE(dirty.size(), 0);

    // Without an open module no process is made.
    panel.host.module = -1;
    ProcOptions options;
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    QVERIFY(panel->inputProcesses().processes().isEmpty());
    QCOMPARE(dirty.size(), 0);
}

void TestInwatchEditing::createProcessesForAllInputs()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"B", "A", "C"});
    selectRows(panel, {"C"});
    ProcOptions options;
    options.selected = false;
    options.global = true;
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    // With an empty prefix each process takes its input's name. A with number 2 comes first, the
    // global overall follows the first input, and then B and C.
    QCOMPARE(panel->inputProcesses().added(), QStringList({"A", "Overall", "B", "C"}));
    QCOMPARE(panel->inputProcesses().processes().value("Overall")->inputs(), QStringList({"A", "B", "C"}));
    QCOMPARE(panel->inputProcesses().processes().value("A")->input(), 2);
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::dependentProcessButtons()
{
    Panel panel;
    panel->procsListBox->addItems({"P1", "P2"});
    // An invalid index disables both buttons while nothing in the list is selected.
    panel->enableProcEditControls(QModelIndex());
    QVERIFY(!panel->m_qPushDeleteProc->isEnabled());
    QVERIFY(!panel->m_qPushEditProc->isEnabled());
    panel->enableProcEditControls(panel->procsListBox->indexOfRow(0));
    QVERIFY(panel->m_qPushDeleteProc->isEnabled());
    QVERIFY(panel->m_qPushEditProc->isEnabled());
    panel->enableProcEditControls(QModelIndex());
    QVERIFY(!panel->m_qPushEditProc->isEnabled());
    // With row 1 selected, the edit button is enabled even though the index passed is invalid.
    panel->procsListBox->setSelected(1, true);
    panel->enableProcEditControls(QModelIndex());
    QVERIFY(panel->m_qPushEditProc->isEnabled());
}

void TestInwatchEditing::deleteSelProc()
{
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    // The row is selected, so the dependent list shows P_Pump1, which names input 1 of module 3.
    panel.add(makeInput(1, "Pump1"));
    QCOMPARE(listed(panel->procsListBox), QStringList{"P_Pump1"});
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    QSignalSpy procs(panel.dialog.get(), &Dialog::setProcsChanged);

    // Nothing selected: nothing changes, nothing is reported.
    panel->DeleteSelProc();
    QCOMPARE(dirty.size(), 0);
    QCOMPARE(procs.size(), 0);
    QVERIFY(panel->inputProcesses().removed().isEmpty());

    panel->procsListBox->setSelected(0, true);
    panel->DeleteSelProc();
    QCOMPARE(panel->inputProcesses().removed(), QStringList{"P_Pump1"});
    QVERIFY(!panel->inputProcesses().processes().contains("P_Pump1"));
    QCOMPARE(panel->procsListBox->count(), 0);
    QCOMPARE(dirty.size(), 1);
    QCOMPARE(procs.size(), 1);
    // The list is empty again, so the delete button is disabled.
    QVERIFY(!panel->m_qPushDeleteProc->isEnabled());

    QVERIFY(panel->saveProcesses(path("proc_def.cfg")));
    QVERIFY(!readFile(path("proc_def.cfg")).contains("[P_Pump1]"));
}

void TestInwatchEditing::editProcNavigates()
{
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    panel.add(makeInput(1, "Pump1"));
    QSignalSpy navigate(panel.dialog.get(), &Dialog::navigateProc);
    // Nothing is selected in the list, so no navigation is asked for.
    panel->EditProc();
    QCOMPARE(navigate.size(), 0);
    panel->procsListBox->setSelected(0, true);
    // The button is enabled by hand because click() does nothing on a disabled button.
    panel->m_qPushEditProc->setEnabled(true);
    panel->m_qPushEditProc->click();
    QCOMPARE(navigate.size(), 1);
    // The signal's first argument carries the selected process's name.
    QCOMPARE(navigate.at(0).at(0).toString(), QString("P_Pump1"));
}

// ---------------------------------------------------------------------------

void TestInwatchEditing::inputsFromInstances()
{
    Recorder recorder;
    Panel panel;
    // Loads the two types of devicetypes.xml for the dialog's type combo.
    panel.host.typeList.load();
    fill(panel, {"Pump"});
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    QStringList offeredInstances;
    QString newRow;
    recorder.answerDialog([&offeredInstances, &newRow](QDialog *d) {
        auto *dialog = qobject_cast<instance *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        // The type as a user picks it, with the keyboard on the combo box.
        chooseType(dialog->comboDevTypes, "TempRack");
        QTableWidget *table = dialog->tableSelectInstance;
        for (int r = 0; r < table->rowCount(); ++r) {
            // Column 0 holds the instance's name and column 1 its tick box. Every instance offered
            // is ticked.
            offeredInstances << table->item(r, 0)->text();
            table->item(r, 1)->setCheckState(Qt::Checked);
        }
        // Two lines for one parameter: one through the dialog's button from
        // the ticked states, renamed and set to "Alarm" in its table; one
        // straight into the template.
        dialog->tableParameters->setCurrentCell(0, 0);
        // States 0 and 1 are "hi" and "very hi" of the Temperature parameter written in
        // initTestCase.
        dialog->tableStates->item(0, 2)->setCheckState(Qt::Checked);
        dialog->tableStates->item(1, 2)->setCheckState(Qt::Checked);
        dialog->pushNewStates->click();
        for (int c = 0; c < 3; ++c)
            newRow += dialog->tableInputs->item(0, c)->text() + "|";
        dialog->tableInputs->item(0, 0)->setText("High");
        // The states are typed with a blank after the comma. The inputs made from this line then
        // show that only commas split the list.
        dialog->tableInputs->item(0, 1)->setText("hi, very hi");
        dialog->tableInputs->item(0, 2)->setText("Alarm");
        // The second line is put straight into the template, bypassing the dialog's tables.
        // signalOnAlarm false makes its inputs signal on OK.
        auto *low = new ParamTemplateLine;
        low->signalOnAlarm = false;
        low->name = "Low";
        low->states = QStringList{"lo"};
        dialog->deviceTemplate.paramTemplate("Temperature")->lines.insert("Temperature1", low);
        // The dialog is accepted only if its OK button allows it, so an incomplete choice shows as
        // nothing being made.
        return dialog->buttonOk->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    panel->SelectInstance();

    QCOMPARE(offeredInstances, QStringList({"RackA", "RackB"}));
    // A new line holds the ticked states only and signals on "OK".
    QCOMPARE(newRow, QString("Temperature|hi,very hi|OK|"));
    QCOMPARE(sorted(panel->inputs().keys()),
             QStringList({"Pump", "RackA_High", "RackA_Low", "RackB_High", "RackB_Low"}));
    const cInput *high = panel->inputs().value("RackB_High");
    QVERIFY(high->instanceSource);
    QCOMPARE(high->instance, QString("RackB"));
    QCOMPARE(high->parameter, QString("Temperature"));
    QCOMPARE(high->deviceType, QString("TempRack"));
    QCOMPARE(high->signalOn, int(cInput::OnAlarm));
    // A state list is cut at commas, nothing trimmed.
    QCOMPARE(high->states, QStringList({"hi", " very hi"}));
    QCOMPARE(panel->inputs().value("RackA_Low")->signalOn, int(cInput::OnOk));
    // Numbers in creation order: instance by instance, line by line.
    QCOMPARE(panel->inputs().value("RackA_High")->number, 2);
    QCOMPARE(panel->inputs().value("RackA_Low")->number, 3);
    QCOMPARE(panel->inputs().value("RackB_High")->number, 4);
    QCOMPARE(panel->inputs().value("RackB_Low")->number, 5);
    QCOMPARE(panel->lv_paste->topLevelItemCount(), 5);
    QCOMPARE(panel->labelNumberInputs->text(), QString("5"));
    // Each input made marks the module once, which gives four marks for four inputs.
    QCOMPARE(dirty.size(), 4);
    // 12 and 301 line up with RackA's ref device=12 and offset=300, plus Temperature's slot 1.
    QCOMPARE(panel->rowOfName("RackA_High")->text(14), QString("12"));
    QCOMPARE(panel->rowOfName("RackA_High")->text(15), QString("301"));

    // Cancel makes nothing.
    recorder.answerDialog(reject);
    panel->SelectInstance();
    QCOMPARE(panel->inputs().size(), 5);
}

void TestInwatchEditing::operationsTakeShownEdits()
{
    // Edits the user made to the shown input, not yet stored by a change of
    // selection, are what a copy of it and its processes' names are made of.
    Recorder recorder;
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    fill(panel, {"Pump", "Temp@RackA"});
    selectRows(panel, {"Pump"});
    panel->lv_paste->setCurrentItem(panel->rowOfName("Pump"));
    QCOMPARE(panel->currentInput(), panel->inputs().value("Pump"));
    panel->HoldoffCheck->setChecked(true);
    // 25 tenths show at once as "2.5" in the holdoff cell, though no change of selection has
    // stored them yet.
    panel->m_qSpinHoldoff->setValue(25);
    QCOMPARE(panel->rowOfName("Pump")->text(7), QString("2.5"));

    recorder.answerDialog(::duplicateOptions(1, 0, ""));
    panel->DuplicateSelectedInputs();
    const cInput *copy = panel->inputs().value("copy_1_of_Pump");
    QVERIFY(copy);
    QVERIFY(copy->holdoffOn);
    QCOMPARE(copy->holdoff, 2.5f);
    QCOMPARE(panel->rowOfName("copy_1_of_Pump")->text(7), QString("2.5"));

    selectRows(panel, {"Temp"});
    panel->lv_paste->setCurrentItem(panel->rowOfName("Temp"));
    // Typing RackB writes column 1 at once. The instance overall is then named after RackB rather
    // than after the stored RackA.
    panel->lineInstance->setText("RackB");
    QCOMPARE(panel->rowOfName("Temp")->text(1), QString("RackB"));
    ProcOptions options;
    options.prefix = "P_";
    options.instance = true;
    options.instanceName = "%1_Overall";
    recorder.answerDialog(processOptions(options));
    panel->CreateProcsForSelectedInputs();
    QVERIFY(panel->inputProcesses().processes().contains("RackB_Overall"));
    QVERIFY(!panel->inputProcesses().processes().contains("RackA_Overall"));
}

void TestInwatchEditing::editSelected()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"A", "B", "C", "D"});
    // B, the current row, is not selected: the values come from it, and
    // only the three selected rows change.
    cInput *b = panel->inputs().value("B");
    // B's slot is raised and its row filled again, so the current row shows 4500 for the source
    // page to take.
    b->slot = 4500;
    panel->fillInputRow(b, panel->rowOfName("B"));
    selectRows(panel, {"A", "C", "D"});
    // NoUpdate makes B current without selecting it, so the bulk edit reads its values from B but
    // changes only A, C and D.
    panel->lv_paste->setCurrentItem(panel->rowOfName("B"), 0, QItemSelectionModel::NoUpdate);
    QSignalSpy dirty(panel.dialog.get(), &Dialog::markDirty);
    recorder.answerDialog([](QDialog *d) {
        EditSelected *dialog = withBulkHoldoff(d, 25);
        if (!dialog)
            return int(QDialog::Rejected);
        dialog->checkStatesChange->setChecked(true);
        dialog->radioOk->setChecked(true);
        // The states are typed as "4,5" and end up as two states, "4" and "5".
        dialog->lineStates->setText("4,5");
        // B's slot, shown and applied as it is.
        dialog->checkInputSource->setChecked(true);
        dialog->checkChangeSlot->setChecked(true);
        return dialog->buttonOk->isEnabled() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    panel->editSelectedInputs();
    // The whole bulk edit marks the module once.
    QCOMPARE(dirty.count(), 1);
    for (const char *name : {"A", "C", "D"}) {
        const cInput *input = panel->inputs().value(name);
        QVERIFY(input->holdoffOn);
        QCOMPARE(input->holdoff, 2.5f);
        QCOMPARE(input->signalOn, int(cInput::OnOk));
        QCOMPARE(input->states, QStringList({"4", "5"}));
        QCOMPARE(input->slot, 4500);
        QTreeWidgetItem *row = panel->rowOfName(name);
        QCOMPARE(row->text(7), QString("2.5"));
        QCOMPARE(row->text(6), QString("4,5"));
        QCOMPARE(row->text(15), QString("4500"));
        // Checked again at once: the slot is out of the valid range.
        QCOMPARE(row->text(12), QString("NOT VALID"));
    }
    // B supplied the values but was not selected, so it keeps its own holdoff and states.
    QVERIFY(!b->holdoffOn);
    QCOMPARE(b->states, QStringList{"1"});
    QCOMPARE(panel->rowOfName("B")->text(7), QString());
    QCOMPARE(recorder.count(zelk::prompt::Kind::Warning), 0);

    // Cancel changes nothing and marks nothing.
    recorder.answerDialog([](QDialog *d) {
        auto *dialog = qobject_cast<EditSelected *>(d);
        dialog->checkHoldoffChange->setChecked(true);
        dialog->checkHoldoff->setChecked(false);
        return int(QDialog::Rejected);
    });
    panel->editSelectedInputs();
    QCOMPARE(dirty.count(), 1);
    QVERIFY(panel->inputs().value("A")->holdoffOn);
    QCOMPARE(panel->rowOfName("A")->text(7), QString("2.5"));

    // Filters switched off leave nothing in the cells of a row that is not
    // the shown one.
    cInput *a = panel->inputs().value("A");
    a->chatterOn = true;
    a->chatterPeriod = 1.0f;
    a->chatterThreshold = 3;
    a->pulseOn = true;
    a->pulsePeriod = 1.5f;
    a->pulseEdge = false;
    QTreeWidgetItem *rowA = panel->rowOfName("A");
    panel->fillInputRow(a, rowA);
    // The chatter period of 1.0 s shows in column 8 before the filters are switched off.
    QCOMPARE(rowA->text(8), QString("1.0"));
    selectRows(panel, {"A"});
    // C is made current and only A is selected, so A is edited without being the shown input.
    panel->lv_paste->setCurrentItem(panel->rowOfName("C"), 0, QItemSelectionModel::NoUpdate);
    recorder.answerDialog([](QDialog *d) {
        auto *dialog = qobject_cast<EditSelected *>(d);
        if (!dialog)
            return int(QDialog::Rejected);
        for (QCheckBox *change : {dialog->checkHoldoffChange, dialog->checkChatterChange,
                                  dialog->checkPulseChange})
            change->setChecked(true);
        for (QCheckBox *option : {dialog->checkHoldoff, dialog->checkChatter, dialog->checkPulse})
            option->setChecked(false);
        return int(QDialog::Accepted);
    });
    panel->editSelectedInputs();
    QVERIFY(!a->holdoffOn && !a->chatterOn && !a->pulseOn);
    QCOMPARE(a->holdoff, 0.0f);
    // Columns 7 to 11 hold the filter values and all become empty once the filters are off.
    for (int column = 7; column <= 11; ++column)
        QVERIFY2(rowA->text(column).isEmpty(), qPrintable(rowA->text(column)));
    QCOMPARE(rowA->text(12), QString("VALID"));
}

void TestInwatchEditing::editSelectedSource()
{
    Recorder recorder;
    Panel panel;
    fill(panel, {"N1", "N2", "N3", "R@RackA"});
    // pick ticks the source page, runs the given steps and accepts the dialog.
    auto pick = [&recorder](std::function<void(EditSelected *)> steps) {
        recorder.answerDialog([steps](QDialog *d) {
            auto *dialog = qobject_cast<EditSelected *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            dialog->checkInputSource->setChecked(true);
            steps(dialog);
            return int(QDialog::Accepted);
        });
    };

    // Numeric inputs take the current row's instance and parameter; their
    // rows then show what the input resolves to, as a row read from a file.
    selectRows(panel, {"N1", "N2"});
    panel->lv_paste->setCurrentItem(panel->rowOfName("R"), 0, QItemSelectionModel::NoUpdate);
    pick([](EditSelected *d) {
        // The current row R is an instance input, so the dialog starts with the instance choice
        // set.
        QVERIFY(d->radioEditInstance->isChecked());
        d->checkChangeInstance->setChecked(true);
        d->checkChangeParam->setChecked(true);
    });
    panel->editSelectedInputs();
    for (const char *name : {"N1", "N2"}) {
        const cInput *input = panel->inputs().value(name);
        QVERIFY(input->instanceSource);
        QCOMPARE(input->instance, QString("RackA"));
        QCOMPARE(input->parameter, QString("Temperature"));
        QTreeWidgetItem *row = panel->rowOfName(name);
        QCOMPARE(row->text(2), QString("TempRack"));
        QCOMPARE(row->text(13) + "," + row->text(14) + "," + row->text(15), QString("I,12,301"));
        QCOMPARE(row->text(12), QString("VALID"));
    }

    // An instance input made numeric with only its slot changed keeps the
    // driver and device its row showed.
    cInput *r = panel->inputs().value("R");
    // R was built as an instance input, so it has no driver type of its own.
    QVERIFY(r->driverType.isNull());
    selectRows(panel, {"R"});
    panel->lv_paste->setCurrentItem(panel->rowOfName("N1"), 0, QItemSelectionModel::NoUpdate);
    pick([](EditSelected *d) {
        d->radioEditNumerical->setChecked(true);
        d->checkChangeSlot->setChecked(true);
        d->spinEditSlot->setValue(7);
    });
    panel->editSelectedInputs();
    QVERIFY(!r->instanceSource);
    QCOMPARE(QString(r->driverType) + "," + QString::number(r->device) + ","
                 + QString::number(r->slot),
             QString("I,12,7"));
    QTreeWidgetItem *rowR = panel->rowOfName("R");
    QCOMPARE(rowR->text(1), QString());
    QCOMPARE(rowR->text(13) + "," + rowR->text(14) + "," + rowR->text(15), QString("I,12,7"));
    QCOMPARE(rowR->text(12), QString("VALID"));

    // A switch that would leave an input without a parameter is refused for
    // each such input, named in one box; the other pages still apply.
    selectRows(panel, {"N1", "N2", "R"});
    panel->lv_paste->setCurrentItem(panel->rowOfName("N3"), 0, QItemSelectionModel::NoUpdate);
    pick([](EditSelected *d) {
        d->radioEditInstance->setChecked(true);
        d->checkChangeInstance->setChecked(true);
        d->checkChangeParam->setChecked(true);
        d->lineEditInstance->setText("RackB");
        // The parameter box is expected to be empty after the instance text changes, so the chosen
        // instance comes with no parameter.
        QCOMPARE(d->comboEditParam->currentText(), QString());
        d->checkHoldoffChange->setChecked(true);
        d->checkHoldoff->setChecked(true);
        d->m_qSpinHoldoff->setValue(5);
    });
    recorder.clear();
    panel->editSelectedInputs();
    QCOMPARE(recorder.count(zelk::prompt::Kind::Warning), 1);
    const auto box = recorder.entries().last();
    QCOMPARE(box.caption, QString("Input"));
    // The refused inputs are listed after a blank line, one per line, in list order.
    QVERIFY2(box.text.endsWith("\n\nN1\nN2\nR"), qPrintable(box.text));
    QCOMPARE(panel->inputs().value("N1")->instance, QString("RackA"));
    QVERIFY(!r->instanceSource);
    // The Holdoff page still applies to R: 5 tenths give 0.5 s.
    QCOMPARE(r->holdoff, 0.5f);
}

// The current row moved off the shown input without changing the
// selection (Ctrl+Up/Down), onto another input or onto the second input of
// a name: the shown input, changed by the bulk editor, is shown again, and
// the next selection keeps the change.
void TestInwatchEditing::editSelectedShowsTheEditedInputAgain_data()
{
    QTest::addColumn<bool>("ontoSecondOfAName");
    QTest::newRow("another input") << false;
    QTest::newRow("second input of a name") << true;
}

void TestInwatchEditing::editSelectedShowsTheEditedInputAgain()
{
    QFETCH(bool, ontoSecondOfAName);
    Recorder recorder;
    // Two inputs of the file share the name X, with sections 0002 and 0003.
    const QString file = path("al_acq_0008.cfg");
    QVERIFY(writeFile(file, "[System]\nModule=inwatch\nName=S\n"
                            "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
                            "[Input_0001]\nName=A\nSource=I,12,1\nSourceType=Discrete\nAlarm=1\n"
                            "[Input_0002]\nName=X\nSource=I,12,2\nSourceType=Discrete\nAlarm=1\n"
                            "[Input_0003]\nName=X\nSource=I,12,3\nSourceType=Discrete\nAlarm=1\n"));
    Panel panel;
    QVERIFY(panel->loadFile(file));
    auto *list = panel->lv_paste;
    QTreeWidgetItem *other = panel->rowOfName("X");
    if (ontoSecondOfAName) {
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            // The shadowed row is the second row named X, which rowOfName does not return.
            if (zelk::inputpanel::isShadowedRow(list->topLevelItem(i)))
                other = list->topLevelItem(i);
        }
    }
    selectRows(panel, {"A"});
    QCOMPARE(panel->currentInput(), panel->inputs().value("A"));
    // The current row moves without changing the selection, so A stays selected while another row
    // becomes current.
    list->setCurrentItem(other, 0, QItemSelectionModel::NoUpdate);

    recorder.answerDialog([](QDialog *d) {
        EditSelected *dialog = withBulkHoldoff(d, 25);
        return dialog && dialog->buttonOk->isEnabled() ? int(QDialog::Accepted)
                                                       : int(QDialog::Rejected);
    });
    panel->editSelectedInputs();
    const cInput *a = panel->inputs().value("A");
    // After the bulk edit A is shown again, with the new holdoff in the form.
    QCOMPARE(panel->currentInput(), a);
    QVERIFY(panel->HoldoffCheck->isChecked());
    QCOMPARE(panel->m_qSpinHoldoff->value(), 25);

    // Moving the selection stores the form into A, so the shown change must survive this step.
    selectRows(panel, {"X"});
    QVERIFY(a->holdoffOn);
    QCOMPARE(a->holdoff, 2.5f);
    QCOMPARE(panel->rowOfName("A")->text(7), QString("2.5"));
}

void TestInwatchEditing::contextMenu()
{
    Recorder recorder;
    Panel panel;
    QMenu menu;
    // false builds the menu for a click outside any row: only New is enabled.
    QList<QAction *> items = panel->addInputListMenuItems(&menu, false);
    QCOMPARE(items.size(), 4);
    QStringList texts;
    for (QAction *a : items)
        texts << a->text() + (a->isEnabled() ? "+" : "-");
    QCOMPARE(texts, QStringList({"&New+", "&Duplicate-", "&Delete-", "&Rename-"}));
    QMenu onRow;
    // On a row, all four items are enabled.
    for (QAction *a : panel->addInputListMenuItems(&onRow, true))
        QVERIFY(a->isEnabled());

    panel->inputListMenuItem(0);
    QVERIFY(panel->inputs().contains("New_Input_1"));
    // Item 2 is Delete, so its question appears and is cancelled with choice 2.
    recorder.answerChoice(2);
    panel->inputListMenuItem(2);
    QCOMPARE(recorder.log(), QStringList{kDeleteQuestion});
    recorder.answerDialog(reject);
    panel->inputListMenuItem(1);
    QCOMPARE(recorder.log().value(1), QString("dialog Duplicate Options [duplicateBase]"));
    // There is no item at index 7, so nothing happens and New_Input_1 remains the only input.
    panel->inputListMenuItem(7);
    QCOMPARE(panel->inputs().size(), 1);
}

void TestInwatchEditing::newNumberSkipsNumbersOfInputProcesses()
{
    // Input 4 was deleted earlier with "No": P_Old still names 3,4.
    Recorder recorder;
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    // P_Old names 4, so the next free number after 1 to 3 is 5.
    fill(panel, {"A", "B", "C"});   // 1, 2, 3; P_Pump1 names 1
    panel->NewInput();
    QCOMPARE(panel->inputs().value("New_Input_1")->number, 5);

    // Replace Same Name: the replacement keeps the replaced input's
    // number, so its processes follow the new input.
    QVERIFY(panel->inputProcesses().processes().value("P_Pump1")->isInput(3, 1));
    // Choice 1 replaces A, which keeps number 1, so P_Pump1 (3,1) now belongs to the new A.
    QGuiApplication::clipboard()->setText("A\t\t\t\tDiscrete\tAlarm\t1\t\t\t\t\t\tVALID\tI\t1\t1\n");
    recorder.answerChoice(1);
    panel->pasteOptions();
    QCOMPARE(panel->inputs().value("A")->number, 1);
    QVERIFY(panel->inputProcesses().processes().value("P_Pump1")->isInput(3, 1));

    // Another module's processes do not hold numbers of this one.
    QVERIFY(panel->deleteInputOfRow(panel->rowOfName("A")));
    panel->setNumberSearchStart(1);
    // Searching from 1: 1 is named by P_Pump1, B and C hold 2 and 3, P_Old names 4 and New_Input_1
    // holds 5, so the next number is 6.
    QCOMPARE(panel->nextInputNumber(), 6);
    panel.host.module = 8;
    // The loaded processes belong to module 3, so in module 8 number 1 is free.
    QCOMPARE(panel->nextInputNumber(), 1);
}

void TestInwatchEditing::pasteAppendSkipsNumbersOfInputProcesses()
{
    // Appended rows take the free numbers in turn, past those the module's
    // INPUT processes name (P_Pump1 names 1, P_Old 3 and 4).
    Recorder recorder;
    Panel panel;
    QVERIFY(panel->loadProcesses(path("proc_def.cfg")));
    fill(panel, {"A", "B", "C"});   // 1, 2, 3
    QVERIFY(panel->deleteInputOfRow(panel->rowOfName("A")));
    panel->setNumberSearchStart(1);
    QGuiApplication::clipboard()->setText("D\t\t\t\tDiscrete\tAlarm\t1\r\n"
                                          "E\t\t\t\tDiscrete\tAlarm\t1\r\n");
    recorder.answerChoice(0);
    panel->pasteOptions();
    // Searching from 1: 1 is named by P_Pump1, B and C hold 2 and 3, and P_Old names 4, so D takes
    // 5 and E takes 6.
    QCOMPARE(panel->inputs().value("D")->number, 5);
    QCOMPARE(panel->inputs().value("E")->number, 6);
}

// QTEST_MAIN creates the application object the widgets and the clipboard need, then runs the
// private slots in order, with init before each test.
QTEST_MAIN(TestInwatchEditing)
#include "tst_editing.moc"
