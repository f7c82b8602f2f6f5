// The field managers of the input editor: showing an input and taking it
// back, the update slots writing the shown input's row and revalidating
// it, the driver-type and instance look-ups, and the effects of the order in
// which the managers store an input.

#include "panel_fixture.h"

#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace inwatch;
using namespace panelfixture;

namespace {

// The fields the managers show and store, as one comparable text.
QString managed(const cInput &in)
{
    // Builds one "key=value" fragment per group of fields. Two inputs then compare as a single
    // string, and a failed QCOMPARE shows every field side by side.
    QStringList f;
    f << QString("src=%1").arg(in.instanceSource ? "instance" : "numeric");
    // Only the fields of the chosen source are compared. Instance inputs give instance, parameter
    // and device type; numeric inputs give driver type, device and slot. A null driver type prints
    // as "-", so it can never match a real driver letter.
    if (in.instanceSource)
        f << "inst=" + in.instance << "param=" + in.parameter << "devtype=" + in.deviceType;
    else
        f << QString("drv=%1,%2,%3").arg(in.driverType.isNull() ? QString("-") : QString(in.driverType))
                 .arg(in.device).arg(in.slot);
    f << QString("type=%1 signal=%2 states=%3").arg(in.type).arg(in.signalOn).arg(in.states.join('|'));
    // Periods are printed with two decimals. A value stored in seconds, shown in tenths and read
    // back (0.7f becomes 7, then 0.7f) therefore compares as "0.70" on both sides, however the
    // float rounds.
    f << QString("holdoff=%1/%2").arg(in.holdoffOn).arg(double(in.holdoff), 0, 'f', 2);
    f << QString("chatter=%1/%2/%3").arg(in.chatterOn).arg(double(in.chatterPeriod), 0, 'f', 2)
             .arg(in.chatterThreshold);
    // The pulse edge is printed only when pulse is on, and -1 otherwise. An off pulse's edge,
    // which the form resets to Positive as pulseEdgeShown expects, is not compared.
    f << QString("pulse=%1/%2/%3").arg(in.pulseOn).arg(double(in.pulsePeriod), 0, 'f', 2)
             .arg(in.pulseOn ? int(in.pulseEdge) : -1);
    return f.join(' ');
}

// Makes a numeric-source input with driver 'I', device 12 and slot 301. Later tests rely on these
// values: withoutCurrentRowNothingIsWritten and editsGoIntoTheShownInputsRow expect an untouched
// row to still read "12" and "I".
cInput *numeric(int number, const QString &name)
{
    auto *in = new cInput(number, name);
    in->driverType = 'I';
    in->device = 12;
    in->slot = 301;
    in->type = cInput::Discrete;
    in->signalOn = cInput::OnAlarm;
    in->states = QStringList{"1", "3"};
    return in;
}

// Makes an instance-source input of device type "TempRack". typedInstances and
// unlistedParameterIsShownEmpty expect the device model written in initTestCase to describe that
// type, with the parameters Temperature and Fan, and the instances RackA and RackB.
cInput *onRack(int number, const QString &name, const QString &rack, const QString &param)
{
    auto *in = new cInput(number, name);
    in->instanceSource = true;
    in->instance = rack;
    in->parameter = param;
    in->deviceType = "TempRack";
    in->type = cInput::Analogue;
    in->signalOn = cInput::OnOk;
    in->states = QStringList{"<40"};
    return in;
}

} // namespace

// Each private slot is one test. Slots with a matching _data slot run once per row that the _data
// slot adds.
class TestInwatchFields : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void periods_data();
    void periods();
    void showAndApplyRoundTrip_data();
    void showAndApplyRoundTrip();
    void periodsShowInTenths();
    void pulseEdgeShown();
    void updateSlotsWriteTheirCell_data();
    void updateSlotsWriteTheirCell();
    void updatesRevalidateTheRow();
    void withoutCurrentRowNothingIsWritten();
    void editsGoIntoTheShownInputsRow();
    void driverTypeChoice();
    void typedInstances_data();
    void typedInstances();
    void unlistedParameterIsShownEmpty();
    void applyOrder();

private:
    // Holds the device model for the whole run. QTemporaryDir deletes the directory when the test
    // object is destroyed.
    QTemporaryDir m_root;
};

void TestInwatchFields::initTestCase()
{
    // If the directory or the model cannot be made, every look-up test would fail for an unrelated
    // reason, so the run stops here.
    QVERIFY(m_root.isValid());
    QVERIFY(writeDeviceModel(m_root.path()));
}

void TestInwatchFields::periods_data()
{
    QTest::addColumn<float>("seconds");
    QTest::addColumn<int>("tenths");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("label");
    // Seconds are rounded to the nearest tenth. For example, 0.06 s is 0.6 tenths and rounds to 1,
    // shown as "0.1", while 0.04 s is 0.4 tenths and rounds to 0.
    QTest::newRow("0.7 s") << 0.7f << 7 << "0.7" << "in 1/10 second units = 0.7s";
    QTest::newRow("2.5 s") << 2.5f << 25 << "2.5" << "in 1/10 second units = 2.5s";
    QTest::newRow("0.06 s rounds up") << 0.06f << 1 << "0.1" << "in 1/10 second units = 0.1s";
    // At zero tenths the label drops its " = ...s" suffix. A negative time is held at 0 tenths and
    // gets the same short label.
    QTest::newRow("0.04 s rounds down") << 0.04f << 0 << "0.0" << "in 1/10 second units";
    QTest::newRow("a day") << 86400.0f << 864000 << "86400.0" << "in 1/10 second units = 86400.0s";
    QTest::newRow("negative") << -1.0f << 0 << "0.0" << "in 1/10 second units";
}

// Checks the whole chain on one row. Seconds go to tenths, tenths to the cell and label texts, and
// tenths back to seconds by dividing by ten, so 25 gives 2.5f.
void TestInwatchFields::periods()
{
    QFETCH(float, seconds);
    QFETCH(int, tenths);
    QFETCH(QString, cell);
    QFETCH(QString, label);
    QCOMPARE(periods::tenthsOf(seconds), tenths);
    QCOMPARE(periods::cellText(tenths), cell);
    QCOMPARE(periods::labelText(tenths), label);
    QCOMPARE(periods::secondsOf(tenths), float(tenths) / 10.0f);
}

void TestInwatchFields::showAndApplyRoundTrip_data()
{
    // kind selects a case of the switch in showAndApplyRoundTrip; the row names describe each
    // case.
    QTest::addColumn<int>("kind");
    QTest::newRow("numeric discrete, holdoff 0.7 s") << 0;
    QTest::newRow("numeric without driver type, chatter") << 1;
    QTest::newRow("instance analogue, negative pulse") << 2;
    QTest::newRow("router, positive pulse 0.7 s, every filter") << 3;
}

void TestInwatchFields::showAndApplyRoundTrip()
{
    QFETCH(int, kind);
    Panel panel;
    cInput *in = nullptr;
    switch (kind) {
    case 0:
        in = numeric(2, "Boiler1_Pressure");
        in->holdoffOn = true;
        in->holdoff = 0.7f;
        break;
    case 1:
        in = numeric(3, "Upstream");
        // A null QChar stands for an input with no driver type. The round trip must keep it null
        // rather than turn it into a letter.
        in->driverType = QChar();
        in->device = 7;
        in->slot = 9;
        in->signalOn = cInput::OnOk;
        in->chatterOn = true;
        in->chatterPeriod = 10.0f;
        in->chatterThreshold = 3;
        break;
    case 2:
        in = onRack(1, "RackA_Temp", "RackA", "Temperature");
        in->pulseOn = true;
        in->pulsePeriod = 1.5f;
        in->pulseEdge = false;
        break;
    default:
        in = numeric(4, "Router_In");
        in->driverType = 'R';
        in->holdoffOn = true;
        // 4095 s of holdoff and a day of chatter become 40950 and 864000 tenths. The spin boxes
        // must accept these for the round trip to pass.
        in->holdoff = 4095.0f;
        in->chatterOn = true;
        in->chatterPeriod = 86400.0f;
        in->chatterThreshold = 99;
        in->pulseOn = true;
        in->pulsePeriod = 0.7f;
        in->pulseEdge = true;
        break;
    }
    // Adding the input makes the form show it, which the next line confirms before anything is
    // read back.
    panel.add(in);
    QCOMPARE(panel->currentInput(), in);

    // back starts with only the number and name. Every compared field must therefore come from the
    // form, not from the original input.
    cInput back(in->number, in->name);
    QVERIFY(panel->applyToInput(&back));
    QCOMPARE(managed(back), managed(*in));
}

void TestInwatchFields::periodsShowInTenths()
{
    Panel panel;
    cInput *in = numeric(1, "A");
    in->holdoffOn = true;
    in->holdoff = 0.7f;
    in->chatterOn = true;
    in->chatterPeriod = 0.7f;
    in->chatterThreshold = 2;
    in->pulseOn = true;
    in->pulsePeriod = 0.7f;
    QTreeWidgetItem *row = panel.add(in);

    // The form shows periods in tenths, so 0.7 s appears as 7 in each spin box.
    QCOMPARE(panel->m_qSpinHoldoff->value(), 7);
    QCOMPARE(panel->m_qSpinChatPeriod->value(), 7);
    QCOMPARE(panel->m_qSpinPulsePeriod->value(), 7);
    QCOMPARE(panel->m_qLabelHoldoff->text(), QString("in 1/10 second units = 0.7s"));
    QCOMPARE(panel->m_qLabelChatPeriod->text(), QString("in 1/10 second units = 0.7s"));
    QCOMPARE(panel->m_qLabelPulsePeriod->text(), QString("in 1/10 second units = 0.7s"));
    QCOMPARE(row->text(ColHoldoff), QString("0.7"));
    QCOMPARE(row->text(ColChatterPeriod), QString("0.7"));
    QCOMPARE(row->text(ColPulsePeriod), QString("0.7"));

    cInput back(1, "A");
    panel->applyToInput(&back);
    QCOMPARE(back.holdoff, 0.7f);
    QCOMPARE(back.chatterPeriod, 0.7f);
    QCOMPARE(back.pulsePeriod, 0.7f);
}

void TestInwatchFields::pulseEdgeShown()
{
    Panel panel;
    cInput *negative = numeric(1, "A");
    negative->pulseOn = true;
    negative->pulsePeriod = 1.0f;
    negative->pulseEdge = false;
    cInput *off = numeric(2, "B");
    off->pulseEdge = false;
    panel.add(negative);
    QCOMPARE(panel->pulseCombo->currentText(), QString("Negative"));
    QVERIFY(panel->PulseCheck->isChecked());
    // The second input has pulse off but a false edge, yet the combo reads Positive. The combo is
    // reset rather than copied from the input.
    panel.add(off);
    QCOMPARE(panel->pulseCombo->currentText(), QString("Positive"));
    QVERIFY(!panel->PulseCheck->isChecked());
}

// Each case: an edit of one widget, the column it writes and the text.
void TestInwatchFields::updateSlotsWriteTheirCell_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::newRow("holdoff 2.5 s") << "holdoff 25" << int(ColHoldoff) << "2.5";
    QTest::newRow("holdoff 0 empties") << "holdoff 0" << int(ColHoldoff) << "";
    QTest::newRow("holdoff unticked") << "holdoffOff" << int(ColHoldoff) << "";
    QTest::newRow("holdoff ticked at 0") << "holdoffOnAtZero" << int(ColHoldoff) << "0.0";
    QTest::newRow("chatter period") << "chatPeriod 100" << int(ColChatterPeriod) << "10.0";
    QTest::newRow("chatter threshold") << "chatThresh 3" << int(ColChatterThreshold) << "3";
    QTest::newRow("chatter threshold 0") << "chatThresh 0" << int(ColChatterThreshold) << "";
    QTest::newRow("chatter ticked") << "chatOn" << int(ColChatterThreshold) << "0";
    QTest::newRow("pulse period") << "pulsePeriod 15" << int(ColPulsePeriod) << "1.5";
    QTest::newRow("pulse edge negative") << "pulseEdge 1" << int(ColPulseEdge) << "negative";
    QTest::newRow("pulse ticked") << "pulseOn" << int(ColPulseEdge) << "positive";
    QTest::newRow("states typed") << "states" << int(ColStateList) << "2,4";
    QTest::newRow("signal on OK") << "ok" << int(ColSignalOn) << "OK";
    QTest::newRow("signal on alarm") << "alarm" << int(ColSignalOn) << "Alarm";
    QTest::newRow("device") << "device 44" << int(ColDevNo) << "44";
    QTest::newRow("slot") << "slot 7" << int(ColSlotNo) << "7";
    QTest::newRow("alarm-system input") << "alarmInput" << int(ColType) << "Alarm Input";
    QTest::newRow("analogue") << "analogue" << int(ColType) << "Analogue";
}

void TestInwatchFields::updateSlotsWriteTheirCell()
{
    QFETCH(QString, edit);
    QFETCH(int, column);
    QFETCH(QString, text);
    Panel panel;
    QTreeWidgetItem *row = panel.add(numeric(1, "A"));
    QSignalSpy changed(panel.dialog.get(), &Dialog::itemsChanged);

    // An edit is a keyword plus an optional number; with no number, value is 0.
    const QStringList parts = edit.split(' ');
    const int value = parts.size() > 1 ? parts.at(1).toInt() : 0;
    Dialog &d = *panel.dialog;
    if (parts[0] == "holdoff") {
        d.HoldoffCheck->setChecked(true);
        // The spin box is first moved to 5 when the target is 0. Setting a QSpinBox to the value
        // it already holds emits no valueChanged, so the update slot would never run.
        d.m_qSpinHoldoff->setValue(value == 0 ? 5 : value);
        d.m_qSpinHoldoff->setValue(value);
    } else if (parts[0] == "holdoffOff") {
        // Ticking, setting 25 and then unticking checks that unticking alone empties the cell the
        // tick had filled.
        d.HoldoffCheck->setChecked(true);
        d.m_qSpinHoldoff->setValue(25);
        d.HoldoffCheck->setChecked(false);
    } else if (parts[0] == "holdoffOnAtZero") {
        d.HoldoffCheck->setChecked(true);
    } else if (parts[0] == "chatPeriod") {
        d.m_qSpinChatPeriod->setValue(value);
    } else if (parts[0] == "chatThresh") {
        // Same step through 5 as for holdoff, so a threshold of 0 is a real change. The "chatter
        // threshold 0" row expects that to empty the cell.
        d.m_qSpinChatThreshold->setValue(value == 0 ? 5 : value);
        d.m_qSpinChatThreshold->setValue(value);
    } else if (parts[0] == "chatOn") {
        d.ChatterCheck->setChecked(true);
    } else if (parts[0] == "pulsePeriod") {
        d.m_qSpinPulsePeriod->setValue(value);
    } else if (parts[0] == "pulseEdge") {
        // setCurrentIndex does not emit activated, which only user interaction raises. The test
        // emits activated itself to reach the slot.
        d.pulseCombo->setCurrentIndex(value);
        emit d.pulseCombo->activated(value);
    } else if (parts[0] == "pulseOn") {
        d.PulseCheck->setChecked(true);
    } else if (parts[0] == "states") {
        d.AlarmState->setText("2,4");
    } else if (parts[0] == "ok") {
        d.radioOK->click();
    } else if (parts[0] == "alarm") {
        // Clicking OK first makes the Alarm click an actual change of the checked button.
        d.radioOK->click();
        d.radioAlarm->click();
    } else if (parts[0] == "device") {
        d.DeviceSpin->setValue(value);
    } else if (parts[0] == "slot") {
        d.SlotSpin->setValue(value);
    } else if (parts[0] == "alarmInput") {
        d.radioAlarmInput->click();
        // Choosing an alarm-system input is expected to disable the signal-on buttons, and
        // choosing analogue to enable them.
        QVERIFY(!d.buttonGroupSignal->isEnabled());
    } else if (parts[0] == "analogue") {
        d.radioAnalogue->click();
        QVERIFY(d.buttonGroupSignal->isEnabled());
    }
    // Every edit must write its cell, emit itemsChanged at least once and mark the module changed.
    QCOMPARE(row->text(column), text);
    QVERIFY(!changed.isEmpty());
    QVERIFY(d.isModuleChanged());
}

void TestInwatchFields::updatesRevalidateTheRow()
{
    Panel panel;
    cInput *in = numeric(1, "A");
    QTreeWidgetItem *row = panel.add(in);
    QCOMPARE(row->text(ColValid), QString("VALID"));

    // A bad cell the row already holds is reported at the next edit.
    row->setText(ColHoldoff, "-1");
    // Editing the states is expected to revalidate the whole row. The "-1" holdoff set by hand
    // above is therefore caught even though the holdoff was not edited.
    panel->AlarmState->setText("1,2");
    QCOMPARE(row->text(ColValid), QString("NOT VALID"));
    QCOMPARE(panel->labelErrors->text(), QString("Holdoff Period NOT VALID"));

    // The edit that mends it clears the report.
    panel->HoldoffCheck->setChecked(true);
    // 5 tenths is written as "0.5", replacing the bad "-1" cell.
    panel->m_qSpinHoldoff->setValue(5);
    QCOMPARE(row->text(ColHoldoff), QString("0.5"));
    QCOMPARE(row->text(ColValid), QString("VALID"));
    QCOMPARE(panel->labelErrors->text(), QString());
}

void TestInwatchFields::withoutCurrentRowNothingIsWritten()
{
    Panel panel;
    QTreeWidgetItem *row = panel.add(numeric(1, "A"));
    // With no current item, the update slots have no row to write into.
    panel->lv_paste->setCurrentItem(nullptr);
    QVERIFY(!panel->lv_paste->currentItem());
    QSignalSpy changed(panel.dialog.get(), &Dialog::itemsChanged);

    panel->DeviceSpin->setValue(77);
    panel->TypeCombo->setCurrentIndex(1);
    // Index 1 is GPI, which driverTypeChoice shows disables Analogue when a row is current.
    emit panel->TypeCombo->activated(1);
    QCOMPARE(row->text(ColDevNo), QString("12"));
    QCOMPARE(row->text(ColDrvType), QString("I"));
    // Analogue stays enabled, so without a row the driver choice is not applied to the form
    // either.
    QVERIFY(panel->radioAnalogue->isEnabledTo(panel->m_qTabDialogMain));
    // itemsChanged is still emitted once for each of the two edits, even though no cell changed.
    QCOMPARE(changed.count(), 2);
}

// Ctrl+Up/Down moves the current row without changing the selection: the
// form still shows the selected input, and its edits go into that input's
// row, never into the row the keyboard reached.
void TestInwatchFields::editsGoIntoTheShownInputsRow()
{
    Panel panel;
    cInput *a = numeric(1, "A");
    QTreeWidgetItem *rowA = panel.add(a);
    // The second add passes false, and A stays current, as the next line confirms.
    QTreeWidgetItem *rowB = panel.add(numeric(2, "B"), false);
    QCOMPARE(panel->currentInput(), a);
    // NoUpdate moves the current item to B while the selection stays on A, as a Ctrl+Up/Down key
    // press would.
    panel->lv_paste->setCurrentItem(rowB, 0, QItemSelectionModel::NoUpdate);
    QCOMPARE(panel->lv_paste->selectedItems(), QList<QTreeWidgetItem *>{rowA});

    panel->HoldoffCheck->setChecked(true);
    panel->m_qSpinHoldoff->setValue(40);
    panel->DeviceSpin->setValue(44);
    QCOMPARE(rowA->text(ColHoldoff), QString("4.0"));
    QCOMPARE(rowA->text(ColDevNo), QString("44"));
    QCOMPARE(rowB->text(ColHoldoff), QString());
    QCOMPARE(rowB->text(ColDevNo), QString("12"));
    // Applying writes the form into A's input. B's input, fetched by name, keeps holdoff off.
    QVERIFY(panel->applyCurrentInput());
    QVERIFY(a->holdoffOn);
    QCOMPARE(a->device, 44);
    QVERIFY(!panel->inputs().value("B")->holdoffOn);
}

void TestInwatchFields::driverTypeChoice()
{
    Panel panel;
    QTreeWidgetItem *row = panel.add(numeric(1, "A"));
    Dialog &d = *panel.dialog;
    // The combo holds four driver choices. The indices used below are named in their comments.
    QCOMPARE(d.TypeCombo->count(), 4);

    auto choose = [&](int index) {
        d.TypeCombo->setCurrentIndex(index);
        emit d.TypeCombo->activated(index);
    };
    choose(1);   // GPI
    QCOMPARE(row->text(ColDrvType), QString("G"));
    QVERIFY(!d.radioAnalogue->isEnabled());
    // Choosing NULL empties the driver cell but does not re-enable Analogue after GPI disabled it.
    choose(3);   // NULL: empty, Analogue left as it was
    QCOMPARE(row->text(ColDrvType), QString(""));
    QVERIFY(!d.radioAnalogue->isEnabled());
    choose(2);   // Router
    QCOMPARE(row->text(ColDrvType), QString("R"));
    QVERIFY(d.radioAnalogue->isEnabled());

    // The same input is applied twice. The second apply must replace the null driver type with
    // 'G', not keep it.
    choose(3);
    cInput back(1, "A");
    d.applyToInput(&back);
    QVERIFY(back.driverType.isNull());
    choose(1);
    d.applyToInput(&back);
    QCOMPARE(back.driverType, QChar('G'));
}

// Typing an instance name into an instance input shown with a parameter:
// what the row, the device-type line, the parameter choice and the numeric
// fields end with.
void TestInwatchFields::typedInstances_data()
{
    QTest::addColumn<QString>("parameter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<bool>("paramsEnabled");
    QTest::addColumn<QString>("driverChoice");
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("drvCell");

    // Unknown: device type emptied, numeric fields keep RackA's.
    QTest::newRow("unknown instance") << "Temperature" << "Nobody" << "" << false
                                      << "Infodriver" << 12 << 301 << "I";
    // A known instance with a resolvable parameter fills the driver, device and slot from the
    // model. Here the expected values are Infodriver, 13 and 1.
    QTest::newRow("known instance, parameter resolves")
        << "Temperature" << "RackB" << "TempRack" << true << "Infodriver" << 13 << 1 << "I";
    // If the parameter does not resolve, the numeric fields are reset: driver NULL, device and
    // slot 0, and the driver cell emptied.
    QTest::newRow("known instance, parameter does not resolve")
        << "Nope" << "RackB" << "TempRack" << true << "NULL" << 0 << 0 << "";
}

void TestInwatchFields::typedInstances()
{
    QFETCH(QString, parameter);
    QFETCH(QString, typed);
    QFETCH(QString, deviceType);
    QFETCH(bool, paramsEnabled);
    QFETCH(QString, driverChoice);
    QFETCH(int, device);
    QFETCH(int, slot);
    QFETCH(QString, drvCell);
    Panel panel;
    QTreeWidgetItem *row = panel.add(onRack(1, "In", "RackA", parameter));
    Dialog &d = *panel.dialog;
    // Shown from RackA first, whatever the parameter.
    d.TypeCombo->setCurrentText("Infodriver");
    d.DeviceSpin->setValue(12);
    d.SlotSpin->setValue(301);
    // The row's driver and parameter cells are set to match the form. The assertions then see only
    // what typing the instance changes.
    row->setText(ColDrvType, "I");
    row->setText(ColParameter, parameter);

    // Setting the line edit's text emits textChanged, which runs the instance look-up.
    d.lineInstance->setText(typed);
    QCOMPARE(row->text(ColInstance), typed);
    QCOMPARE(row->text(ColDeviceType), deviceType);
    QCOMPARE(d.lineDeviceType->text(), deviceType);
    QCOMPARE(d.comboParam->isEnabled(), paramsEnabled);
    QCOMPARE(d.TypeCombo->currentText(), driverChoice);
    QCOMPARE(d.DeviceSpin->value(), device);
    QCOMPARE(d.SlotSpin->value(), slot);
    QCOMPARE(row->text(ColDrvType), drvCell);
}

void TestInwatchFields::unlistedParameterIsShownEmpty()
{
    Panel panel;
    cInput *in = onRack(1, "In", "RackA", "Humidity");
    panel.add(in);
    // The third field manager is called directly to show the input again. This way its own error
    // report is the last one written to labelErrors.
    DialogFieldManager *instanceGroup = panel->fieldManagers().at(2).get();
    instanceGroup->ShowInput(*in);
    QStringList items;
    for (int i = 0; i < panel->comboParam->count(); ++i)
        items << panel->comboParam->itemText(i);
    // "Humidity" is not a TempRack parameter, so an empty entry is appended after the listed ones
    // and selected, and the combo stays enabled.
    QCOMPARE(items, QStringList({"Temperature", "Fan", ""}));
    QCOMPARE(panel->comboParam->currentText(), QString());
    QVERIFY(panel->comboParam->isEnabled());
    QCOMPARE(panel->labelErrors->text(), QString("Parameter not found"));

    // A type nobody describes, and an input without a type.
    in->deviceType = "NoSuchType";
    instanceGroup->ShowInput(*in);
    // A device type the model does not describe gives a different report and disables the
    // parameter choice.
    QCOMPARE(panel->labelErrors->text(), QString("Device Type file not found"));
    QVERIFY(!panel->comboParam->isEnabled());
    in->deviceType.clear();
    // With the device type cleared, the report names the instance instead.
    instanceGroup->ShowInput(*in);
    QCOMPARE(panel->labelErrors->text(), QString("Instance name not found"));
}

void TestInwatchFields::applyOrder()
{
    Panel panel;
    cInput *in = numeric(1, "A");
    panel.add(in);
    Dialog &d = *panel.dialog;

    // An alarm-system input with OK checked and Holdoff ticked keeps both:
    // the later managers overwrite what the input-type manager cleared.
    d.radioOK->click();
    // The empty entry between the commas is dropped, so the states are read back as 5 and 6.
    d.AlarmState->setText("5,,6");
    d.HoldoffCheck->setChecked(true);
    // 12 tenths is stored as 1.2 s.
    d.m_qSpinHoldoff->setValue(12);
    d.radioAlarmInput->click();
    cInput back(1, "A");
    d.applyToInput(&back);
    QCOMPARE(back.type, int(cInput::AlarmInput));
    QCOMPARE(back.signalOn, int(cInput::OnOk));
    QCOMPARE(back.states, QStringList({"5", "6"}));
    QVERIFY(back.holdoffOn);
    QCOMPARE(back.holdoff, 1.2f);

    // A ticked chatter option with threshold 0, and a ticked pulse option
    // with period 0, leave the input's settings as they were.
    d.radioDiscrete->click();
    d.ChatterCheck->setChecked(true);
    // 30 tenths would be 3.0 s. The expected period of 0 shows that a zero threshold keeps the
    // chatter settings from being applied at all.
    d.m_qSpinChatPeriod->setValue(30);
    d.m_qSpinChatThreshold->setValue(0);
    d.PulseCheck->setChecked(true);
    d.m_qSpinPulsePeriod->setValue(0);
    cInput fresh(2, "B");
    // The edge is set to false in advance. That way the check below shows that apply left it alone
    // and did not write Positive.
    fresh.pulseEdge = false;
    d.applyToInput(&fresh);
    QVERIFY(!fresh.chatterOn);
    QCOMPARE(fresh.chatterPeriod, 0.0f);
    QVERIFY(!fresh.pulseOn);
    QVERIFY(!fresh.pulseEdge);

    // "Numeric" empties instance and parameter; "Instance" drops the
    // numeric source.
    cInput mixed(3, "C");
    mixed.instance = "RackA";
    mixed.parameter = "Temperature";
    d.radioNumerical->click();
    // mixed has an instance and parameter but is applied with Numeric chosen, so both must come
    // back empty.
    d.applyToInput(&mixed);
    QVERIFY(!mixed.instanceSource);
    QVERIFY(mixed.instance.isEmpty());
    QVERIFY(mixed.parameter.isEmpty());
    d.radioInstance->click();
    // Numeric fields are set by hand before applying as Instance, to show that apply clears them:
    // null driver type, device 0 and slot 0.
    mixed.driverType = 'I';
    mixed.device = 4;
    mixed.slot = 5;
    d.applyToInput(&mixed);
    QVERIFY(mixed.instanceSource);
    QVERIFY(mixed.driverType.isNull());
    QCOMPARE(mixed.device, 0);
    QCOMPARE(mixed.slot, 0);
}

// QTEST_MAIN creates the application object the widgets need and runs the private slots in the
// order they are declared.
QTEST_MAIN(TestInwatchFields)
#include "tst_fields.moc"
