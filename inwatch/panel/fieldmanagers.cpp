/*
 * Ties each group of the input editor's widgets to the fields of a cInput. Each manager takes its
 * widgets from the dialogBase panel when built. All managers but the main-tab one offer ShowInput
 * to load an input into the widgets, ApplyInput to write the widgets back into an input, and
 * ClearFields. Their slots, connected to widget signals, copy each change straight into the
 * current row of the input list and then call finishUpdate with that row, which may be null.
 * Periods are held in seconds in the input but edited as tenths of a second in the spin boxes, and
 * the periods helpers convert between the two. The instance-based managers look up device types,
 * parameters and driver slots through the documents, which may be null.
 */
#include "fieldmanagers.h"
#include "inwatch/logging.h"

#include "calm_listview.h"
#include "inwatch/records/cinput.h"
#include "dialogbase.h"
#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"

#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidgetItem>

#include <cmath>

namespace inwatch {

namespace {

// These are the texts of the driver-type choice. ShowInput and ApplyInput match the combo's
// current text against them, so they must equal the combo's item texts exactly.
const QString kInfodriver = QStringLiteral("Infodriver");
const QString kGpi = QStringLiteral("GPI");
const QString kRouter = QStringLiteral("Router");
const QString kNull = QStringLiteral("NULL");

// The name of a driver letter in the driver-type choice.
QString driverName(QChar letter)
{
    // Only the letters I, G and R have names; any other letter, including a null QChar, maps to
    // "NULL".
    switch (letter.unicode()) {
    case 'I': return kInfodriver;
    case 'G': return kGpi;
    case 'R': return kRouter;
    default: return kNull;
    }
}

// The driver-type choice shows the name of the first letter of a driver
// type text ("NULL" for none).
QString driverNameOfText(const QString &driverType)
{
    // Only the first character counts, so "Gx" gives "GPI" and an empty text gives "NULL" through
    // the null QChar.
    return driverName(driverType.isEmpty() ? QChar() : driverType.at(0));
}

Document_Instances *instancesOf(IGetDocuments *documents)
{
    // Null documents give a null instances document, so every caller must check the result before
    // use.
    return documents ? documents->instances() : nullptr;
}

QString typeOfInstance(IGetDocuments *documents, const QString &instance)
{
    Document_Instances *instances = instancesOf(documents);
    // With no instances document the type is an empty string, which callers read as "instance not
    // found".
    return instances ? instances->typeOfInstance(instance) : QString();
}

} // namespace

// ---------------------------------------------------------------------------
// Periods

namespace periods {

int tenthsOf(float seconds)
{
    // Seconds are rounded to the nearest tenth. For example, 1.25 s becomes 12.5 and rounds away
    // from zero to 13. NaN, infinite, zero and negative periods all give 0.
    const double tenths = std::round(double(seconds) * 10.0);
    if (!std::isfinite(tenths) || tenths <= 0)
        return 0;
    // Values too large for an int are held at the int maximum rather than overflowing on the cast.
    return tenths >= 2147483647.0 ? 2147483647 : int(tenths);
}

float secondsOf(int tenths)
{
    // This is the inverse of tenthsOf up to rounding: 13 tenths gives 1.3 s.
    return float(tenths) / 10.0f;
}

QString cellText(int tenths)
{
    // The tenths are turned back into seconds as a double and formatted by rowterms::periodText.
    // The same text is used in the list cells and in the labels.
    return rowterms::periodText(double(tenths) / 10.0);
}

QString plainLabel()
{
    return QStringLiteral("in 1/10 second units");
}

QString labelText(int tenths)
{
    // Zero shows the plain unit label with no seconds. For example, 25 tenths shows the unit label
    // followed by "= " and the cell text for 2.5 s.
    if (tenths == 0)
        return plainLabel();
    return QStringLiteral("in 1/10 second units = %1s").arg(cellText(tenths));
}

} // namespace periods

// ---------------------------------------------------------------------------
// Base

DialogFieldManager::DialogFieldManager(dialogBase *panel, IGetDocuments *documents)
    : InputFieldManager(panel->lv_paste, documents),
      lv_paste(panel->lv_paste),
      labelErrors(panel->labelErrors)
{
}

DialogFieldManager::~DialogFieldManager() = default;

// ---------------------------------------------------------------------------
// Entry mode

DialogFieldManager_EntryMode::DialogFieldManager_EntryMode(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      radioNumerical(panel->radioNumerical),
      radioInstance(panel->radioInstance),
      m_qGroupNumericInstance(panel->m_qGroupNumericInstance),
      m_qGroupInstance(panel->m_qGroupInstance),
      m_qGroupNumeric(panel->m_qGroupNumeric)
{
    // Any click in the entry-mode group box re-evaluates which of the numeric and instance groups
    // is enabled.
    connect(m_qGroupNumericInstance, &zelk::ButtonGroupBox::clicked, this,
            &DialogFieldManager_EntryMode::numericInstanceUpdate);
}

// There is nothing to clear; the entry-mode radios keep their state between inputs.
void DialogFieldManager_EntryMode::ClearFields()
{
}

void DialogFieldManager_EntryMode::ShowInput(const cInput &input)
{
    // Both radios are set explicitly, so exactly one is checked after showing an input.
    if (input.instanceSource) {
        radioInstance->setChecked(true);
        radioNumerical->setChecked(false);
    } else {
        radioNumerical->setChecked(true);
        radioInstance->setChecked(false);
    }
}

void DialogFieldManager_EntryMode::ApplyInput(cInput &input)
{
    // Any state other than Numerical being checked counts as instance-sourced, including neither
    // radio being checked.
    input.instanceSource = !radioNumerical->isChecked();
}

void DialogFieldManager_EntryMode::numericInstanceUpdate(int)
{
    // The group enable states change only while there is a current row, but finishUpdate is still
    // called with a null row.
    QTreeWidgetItem *row = currentRow();
    if (row) {
        m_qGroupInstance->setEnabled(radioInstance->isChecked());
        m_qGroupNumeric->setEnabled(radioNumerical->isChecked());
    }
    finishUpdate(row);
}

// ---------------------------------------------------------------------------
// Numeric input group

DialogFieldManager_NumericInputGroup::DialogFieldManager_NumericInputGroup(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      TypeCombo(panel->TypeCombo),
      DeviceSpin(panel->DeviceSpin),
      SlotSpin(panel->SlotSpin),
      m_qGroupNumeric(panel->m_qGroupNumeric),
      radioNumerical(panel->radioNumerical),
      radioAnalogue(panel->radioAnalogue)
{
    // Changes to the spin boxes go straight into the current row's cells, including changes made
    // by setValue in ShowInput.
    connect(SlotSpin, &QSpinBox::valueChanged, this,
            &DialogFieldManager_NumericInputGroup::lvSlotUpdate);
    connect(DeviceSpin, &QSpinBox::valueChanged, this,
            &DialogFieldManager_NumericInputGroup::lvDevNoUpdate);
    // activated fires only on a choice made by the user, so the setCurrentText calls in ShowInput
    // and ClearFields do not reach lvDevUpdate.
    connect(TypeCombo, qOverload<int>(&QComboBox::activated), this,
            &DialogFieldManager_NumericInputGroup::lvDevUpdate);
}

void DialogFieldManager_NumericInputGroup::ClearFields()
{
    {
        // Signals are blocked so that resetting the widgets does not write zeros into the current
        // row. The blockers end at the closing brace.
        const QSignalBlocker b1(TypeCombo);
        const QSignalBlocker b2(DeviceSpin);
        const QSignalBlocker b3(SlotSpin);
        TypeCombo->setCurrentIndex(0);
        DeviceSpin->setValue(0);
        SlotSpin->setValue(0);
    }
    // "NULL" is chosen after the blockers are released. setCurrentText does not emit activated, so
    // the row is not touched.
    TypeCombo->setCurrentText(kNull);
}

void DialogFieldManager_NumericInputGroup::ShowInput(const cInput &input)
{
    // For an instance-sourced input, the numeric group is disabled. The driver, device and slot
    // shown are resolved from the instance and parameter, not taken from the input's own fields.
    if (input.instanceSource) {
        m_qGroupNumeric->setEnabled(false);
        Document_Instances *instances = instancesOf(documents);
        int device = -1;
        int slot = -1;
        QString driverType;
        if (instances
            && instances->resolveDriverSlot(documents, input.instance, input.parameter, device,
                                            slot, driverType)) {
            // These setValue calls are not blocked, so valueChanged also writes the resolved
            // device and slot into the current row's cells.
            DeviceSpin->setValue(device);
            SlotSpin->setValue(slot);
            if (driverType == QLatin1String("G"))
                TypeCombo->setCurrentText(kGpi);
            else if (driverType == QLatin1String("R"))
                TypeCombo->setCurrentText(kRouter);
            else if (driverType == QLatin1String("I"))
                TypeCombo->setCurrentText(kInfodriver);
        } else {
            // When nothing resolves, only the combo is reset; the device and slot spins keep their
            // previous values.
            TypeCombo->setCurrentText(kNull);
        }
        return;
    }
    m_qGroupNumeric->setEnabled(true);
    DeviceSpin->setValue(input.device);
    SlotSpin->setValue(input.slot);
    // For a numeric input, the stored driver letter is turned back into its combo text, with a
    // null letter giving "NULL".
    TypeCombo->setCurrentText(driverName(input.driverType));
}

void DialogFieldManager_NumericInputGroup::ApplyInput(cInput &input)
{
    if (radioNumerical->isChecked()) {
        const QString type = TypeCombo->currentText();
        if (type == kInfodriver) {
            input.driverType = QLatin1Char('I');
        } else if (type == kGpi) {
            input.driverType = QLatin1Char('G');
        } else if (type == kRouter) {
            input.driverType = QLatin1Char('R');
        } else if (type == kNull) {
            input.driverType = QChar();
        } else {
            qCDebug(lcInwatch, "ZELK Acq :ApplyInput() Type not valid");
            input.driverType = QLatin1Char('I');
        }
        input.device = DeviceSpin->value();
        input.slot = SlotSpin->value();
    } else {
        // An instance-sourced input loses any numeric source: the driver becomes null and the
        // device and slot are zeroed.
        input.instanceSource = true;
        input.driverType = QChar();
        input.device = 0;
        input.slot = 0;
    }
}

void DialogFieldManager_NumericInputGroup::dummy()
{
}

void DialogFieldManager_NumericInputGroup::lvSlotUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    setCell(row, ColSlotNo, QString::number(value));
    finishUpdate(row);
}

void DialogFieldManager_NumericInputGroup::lvDevNoUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    setCell(row, ColDevNo, QString::number(value));
    finishUpdate(row);
}

void DialogFieldManager_NumericInputGroup::lvDevUpdate(int index)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        // Combo indexes 0, 1 and 2 stand for the letters I, G and R. Any other index clears the
        // driver cell.
        static const char *const letters[] = {"I", "G", "R"};
        row->setText(ColDrvType, index >= 0 && index < 3 ? QString::fromLatin1(letters[index])
                                                         : QStringLiteral(""));
        // Choosing GPI (index 1) disables the Analogue type. Infodriver and Router enable it
        // again, and any other index leaves it as it was.
        if (index == 1)
            radioAnalogue->setEnabled(false);
        else if (index == 0 || index == 2)
            radioAnalogue->setEnabled(true);
    }
    finishUpdate(row);
}

// ---------------------------------------------------------------------------
// Instance input group

DialogFieldManager_InstanceInputGroup::DialogFieldManager_InstanceInputGroup(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      lineInstance(panel->lineInstance),
      lineDeviceType(panel->lineDeviceType),
      comboParam(panel->comboParam),
      m_qGroupInstance(panel->m_qGroupInstance),
      radioNumerical(panel->radioNumerical),
      TypeCombo(panel->TypeCombo),
      DeviceSpin(panel->DeviceSpin),
      SlotSpin(panel->SlotSpin),
      m_qTabDialogMain(panel->m_qTabDialogMain)
{
    // textActivated fires only on the user's choice, not when ShowInput or fillParams fill or
    // select items.
    connect(comboParam, &QComboBox::textActivated, this,
            &DialogFieldManager_InstanceInputGroup::lvParamUpdate);
    // textChanged also fires on the setText and clear calls in ShowInput, so lvInstanceUpdate runs
    // then too, subject to its enabled check.
    connect(lineInstance, &QLineEdit::textChanged, this,
            &DialogFieldManager_InstanceInputGroup::lvInstanceUpdate);
}

void DialogFieldManager_InstanceInputGroup::ClearFields()
{
}

void DialogFieldManager_InstanceInputGroup::fillParams(const QStringList &params)
{
    // Refilled only when the list differs, so a choice made in the box is
    // not pulled from under it.
    QStringList shown;
    // The current items are gathered so they can be compared with the wanted list.
    shown.reserve(comboParam->count());
    for (int i = 0; i < comboParam->count(); ++i)
        shown << comboParam->itemText(i);
    // The comparison includes order, so the same names in a different order still cause a refill,
    // which drops the current choice.
    if (shown != params) {
        comboParam->clear();
        comboParam->addItems(params);
    }
}

void DialogFieldManager_InstanceInputGroup::ShowInput(const cInput &input)
{
    // A numeric input shows no instance data; the instance group is emptied and disabled.
    if (!input.instanceSource) {
        lineInstance->clear();
        lineDeviceType->clear();
        comboParam->clear();
        m_qGroupInstance->setEnabled(false);
        return;
    }
    m_qGroupInstance->setEnabled(true);
    lineInstance->setText(input.instance);
    lineDeviceType->setText(input.deviceType);
    comboParam->clear();
    // An empty device type is taken to mean the instance is unknown, so the parameter box stays
    // empty and disabled.
    if (input.deviceType.isEmpty()) {
        labelErrors->setText(QStringLiteral("Instance name not found"));
        comboParam->setEnabled(false);
        return;
    }
    DocumentSet_DeviceDescription *descriptions =
        documents ? documents->deviceDescriptions() : nullptr;
    Document_DeviceDescription *description =
        descriptions ? descriptions->get(input.deviceType) : nullptr;
    QStringList *params = nullptr;
    // The result is 0 when there is no description, and otherwise whatever checkParam returns. The
    // switch reads 0 as no device type file, 1 as a parameter missing from the list, and 2 as
    // found.
    const int result = description ? description->checkParam(input.parameter, params) : 0;
    switch (result) {
    case 0:
        labelErrors->setText(QStringLiteral("Device Type file not found"));
        comboParam->setEnabled(false);
        break;
    case 1:
        comboParam->setEnabled(true);
        if (params)
            comboParam->addItems(*params);
        // An empty entry is appended and selected, so an unknown parameter shows as blank instead
        // of silently taking the first real parameter.
        comboParam->addItem(QString());
        comboParam->setCurrentIndex(comboParam->count() - 1);
        labelErrors->setText(QStringLiteral("Parameter not found"));
        break;
    case 2:
        comboParam->setEnabled(true);
        if (params)
            comboParam->addItems(*params);
        comboParam->setCurrentText(input.parameter);
        break;
    // Any other result leaves the box cleared, with its enabled state unchanged and no error text.
    default:
        break;
    }
}

void DialogFieldManager_InstanceInputGroup::ApplyInput(cInput &input)
{
    // A numeric input loses its instance and parameter, but its deviceType is left as it was.
    if (radioNumerical->isChecked()) {
        input.instance = QString();
        input.parameter = QString();
        return;
    }
    const QString instance = lineInstance->text();
    // Only a null text keeps the old instance; an empty text still replaces it. The device type is
    // re-looked-up each time, so it is empty for an unknown instance.
    if (!instance.isNull()) {
        input.instance = instance;
        input.deviceType = typeOfInstance(documents, instance);
    }
    // With an empty parameter box, the input's parameter is left unchanged.
    if (comboParam->count() > 0)
        input.parameter = comboParam->currentText();
}

void DialogFieldManager_InstanceInputGroup::lookUpInstance(QTreeWidgetItem *row,
                                                           const QString &instance,
                                                           const QString &parameter)
{
    // The device type is looked up afresh and written to both the row and the line. An empty type
    // disables the parameter box and leaves the driver, device and slot fields as they were.
    const QString type = typeOfInstance(documents, instance);
    setCell(row, ColDeviceType, type);
    lineDeviceType->setText(type);
    if (type.isEmpty()) {
        comboParam->setEnabled(false);
        return;
    }

    Document_Instances *instances = instancesOf(documents);
    QString foundType;
    QStringList *params = nullptr;
    QString driverType;
    int device = -1;
    int slot = -1;
    // A result of 0 disables the parameter box. Any other result refills it through fillParams,
    // and a result of 2 also selects the given parameter.
    const int result = instances ? instances->checkInstanceParam(documents, instance, parameter,
                                                                 foundType, params, driverType,
                                                                 device, slot)
                                 : 0;
    if (result == 0) {
        comboParam->setEnabled(false);
    } else {
        comboParam->setEnabled(true);
        fillParams(params ? *params : QStringList());
        if (result == 2)
            comboParam->setCurrentText(parameter);
    }
    // A parameter that does not resolve to a slot has no driver, device or
    // slot, whatever part of the chain was found.
    if (slot < 0) {
        driverType.clear();
        device = -1;
    }
    // For example, driver "G" shows "GPI", while a cleared driver shows "NULL".
    TypeCombo->setCurrentText(driverNameOfText(driverType));
    DeviceSpin->setValue(device);   // -1 is held at the minimum, 0
    // These setValue calls are unblocked, so the device and slot spins' own slots also write their
    // cells in the current row.
    SlotSpin->setValue(slot);
    // A null driver text is written as an empty cell.
    setCell(row, ColDrvType, driverType.isNull() ? QStringLiteral("") : driverType);
}

void DialogFieldManager_InstanceInputGroup::lvInstanceUpdate(const QString &instance)
{
    // Only typing in an instance input counts; the panel's own enabled
    // level does not matter here.
    if (!lineInstance->isEnabledTo(m_qTabDialogMain))
        return;
    QTreeWidgetItem *row = currentRow();
    QString parameter;
    if (row) {
        // The new instance goes into the row before the lookup. The row's existing parameter is
        // then checked against the new instance; with no row, the parameter is empty.
        row->setText(ColInstance, instance);
        parameter = row->text(ColParameter);
    }
    lookUpInstance(row, instance, parameter);
    finishUpdate(row);
}

void DialogFieldManager_InstanceInputGroup::lvParamUpdate(const QString &parameter)
{
    QTreeWidgetItem *row = currentRow();
    // The lookup runs against the instance line before the parameter cell is written, so the
    // driver cells reflect the newly chosen parameter.
    lookUpInstance(row, lineInstance->text(), parameter);
    setCell(row, ColParameter, parameter);
    finishUpdate(row);
}

void DialogFieldManager_InstanceInputGroup::dummy()
{
}

// ---------------------------------------------------------------------------
// Input type

DialogFieldManager_InputType::DialogFieldManager_InputType(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      radioAlarmInput(panel->radioAlarmInput),
      radioDiscrete(panel->radioDiscrete),
      radioAnalogue(panel->radioAnalogue),
      m_buttonGroupInputType(panel->m_buttonGroupInputType),
      buttonGroupSignal(panel->buttonGroupSignal)
{
    connect(m_buttonGroupInputType, &zelk::ButtonGroupBox::clicked, this,
            &DialogFieldManager_InputType::inputTypeUpdate);
}

void DialogFieldManager_InputType::ClearFields()
{
}

void DialogFieldManager_InputType::ShowInput(const cInput &input)
{
    // Any other type leaves the radios as they were.
    switch (input.type) {
    case cInput::AlarmInput: radioAlarmInput->setChecked(true); break;
    case cInput::Discrete: radioDiscrete->setChecked(true); break;
    case cInput::Analogue: radioAnalogue->setChecked(true); break;
    default: break;
    }
}

void DialogFieldManager_InputType::ApplyInput(cInput &input)
{
    // An alarm input drops its signal direction, states and all three timing options. Discrete and
    // analogue inputs keep theirs.
    if (radioAlarmInput->isChecked()) {
        input.type = cInput::AlarmInput;
        input.signalOn = cInput::OnNeither;
        input.states.clear();
        input.holdoffOn = false;
        input.holdoff = 0.0f;
        input.chatterOn = false;
        input.chatterPeriod = 0.0f;
        input.chatterThreshold = 0;
        input.pulseOn = false;
        input.pulsePeriod = 0.0f;
    } else if (radioDiscrete->isChecked()) {
        input.type = cInput::Discrete;
    } else if (radioAnalogue->isChecked()) {
        input.type = cInput::Analogue;
    }
}

void DialogFieldManager_InputType::inputTypeUpdate(int)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        // The row's type text follows the checked radio. The signal group is disabled for alarm
        // inputs, which have no signal direction.
        if (radioAlarmInput->isChecked())
            row->setText(ColType, QStringLiteral("Alarm Input"));
        else if (radioDiscrete->isChecked())
            row->setText(ColType, QStringLiteral("Discrete"));
        else if (radioAnalogue->isChecked())
            row->setText(ColType, QStringLiteral("Analogue"));
        // This enabling runs only while there is a current row.
        buttonGroupSignal->setEnabled(!radioAlarmInput->isChecked());
    }
    finishUpdate(row);
}

// ---------------------------------------------------------------------------
// Signal parameters

DialogFieldManager_SignalParameters::DialogFieldManager_SignalParameters(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      radioAlarm(panel->radioAlarm),
      radioOK(panel->radioOK),
      AlarmState(panel->AlarmState),
      buttonGroupSignal(panel->buttonGroupSignal)
{
    // Only radioAlarm's toggle is connected; its off state writes "OK" into the row.
    connect(AlarmState, &QLineEdit::textChanged, this,
            &DialogFieldManager_SignalParameters::lvStateUpdate);
    connect(radioAlarm, &QRadioButton::toggled, this,
            &DialogFieldManager_SignalParameters::lvTriggerUpdate);
}

void DialogFieldManager_SignalParameters::ClearFields()
{
    // Blocked so that clearing the state line does not wipe the current row's state cell.
    const QSignalBlocker blocker(AlarmState);
    AlarmState->clear();
}

void DialogFieldManager_SignalParameters::ShowInput(const cInput &input)
{
    // The signal group is enabled whenever an input is shown, before its signal direction is
    // checked.
    buttonGroupSignal->setEnabled(true);
    // A signal direction other than alarm or OK leaves the radios and the state text as they were.
    if (input.signalOn != cInput::OnAlarm && input.signalOn != cInput::OnOk)
        return;
    {
        // The radios are blocked so that lvTriggerUpdate does not rewrite the row while an input
        // is being shown.
        const QSignalBlocker b1(radioAlarm);
        const QSignalBlocker b2(radioOK);
        if (input.signalOn == cInput::OnAlarm) {
            radioOK->setChecked(false);
            radioAlarm->setChecked(true);
        } else {
            radioAlarm->setChecked(false);
            radioOK->setChecked(true);
        }
    }
    // The state text is not blocked, so textChanged writes the joined list into the row. For
    // example, states Open and Fault give "Open,Fault".
    AlarmState->setText(input.states.join(QLatin1Char(',')));
}

void DialogFieldManager_SignalParameters::ApplyInput(cInput &input)
{
    if (radioOK->isChecked() || radioAlarm->isChecked()) {
        input.signalOn = radioOK->isChecked() ? cInput::OnOk : cInput::OnAlarm;
        // Empty parts are dropped, so "Open,,Fault," gives the two states Open and Fault.
        input.states = AlarmState->text().split(QLatin1Char(','), Qt::SkipEmptyParts);
    } else {
        // With neither radio checked, the input falls back to signalling on alarm with no states.
        input.signalOn = cInput::OnAlarm;
        input.states.clear();
    }
}

void DialogFieldManager_SignalParameters::lvStateUpdate(const QString &text)
{
    QTreeWidgetItem *row = currentRow();
    setCell(row, ColStateList, text);
    finishUpdate(row);
}

void DialogFieldManager_SignalParameters::lvTriggerUpdate(bool on)
{
    QTreeWidgetItem *row = currentRow();
    setCell(row, ColSignalOn, on ? QStringLiteral("Alarm") : QStringLiteral("OK"));
    finishUpdate(row);
}

// ---------------------------------------------------------------------------
// Holdoff

DialogFieldManager_Holdoff::DialogFieldManager_Holdoff(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      m_qSpinHoldoff(panel->m_qSpinHoldoff),
      HoldoffCheck(panel->HoldoffCheck),
      m_qLabelHoldoff(panel->m_qLabelHoldoff)
{
    connect(m_qSpinHoldoff, &QSpinBox::valueChanged, this,
            &DialogFieldManager_Holdoff::lvHoldoffUpdate);
    connect(HoldoffCheck, &QCheckBox::toggled, this,
            &DialogFieldManager_Holdoff::lvHoldoffStateUpdate);
}

void DialogFieldManager_Holdoff::ClearFields()
{
    // This is not blocked, so valueChanged empties the current row's holdoff cell and resets the
    // label.
    m_qSpinHoldoff->setValue(0);
}

void DialogFieldManager_Holdoff::ShowInput(const cInput &input)
{
    if (input.holdoffOn) {
        HoldoffCheck->setChecked(true);
        // For example, 2.5 s becomes 25 tenths. The label reads the spin's value back, so a value
        // clamped to the spin's range is what the label shows.
        const int tenths = periods::tenthsOf(input.holdoff);
        m_qSpinHoldoff->setValue(tenths);
        m_qLabelHoldoff->setText(periods::labelText(m_qSpinHoldoff->value()));
    } else {
        HoldoffCheck->setChecked(false);
        // When holdoff is off, the spin shows 0 and the label drops its seconds part.
        m_qSpinHoldoff->setValue(0);
        m_qLabelHoldoff->setText(periods::plainLabel());
    }
}

void DialogFieldManager_Holdoff::ApplyInput(cInput &input)
{
    if (HoldoffCheck->isChecked()) {
        // The spin's tenths are stored as seconds, so 25 gives 2.5 s.
        input.holdoff = periods::secondsOf(m_qSpinHoldoff->value());
        input.holdoffOn = true;
    } else {
        input.holdoff = 0.0f;
        input.holdoffOn = false;
    }
}

void DialogFieldManager_Holdoff::dummy()
{
}

void DialogFieldManager_Holdoff::lvHoldoffUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        // A zero value leaves the cell empty even while holdoff is ticked.
        row->setText(ColHoldoff, value != 0 ? periods::cellText(value) : QStringLiteral(""));
        m_qLabelHoldoff->setText(periods::labelText(value));
    }
    finishUpdate(row);
}

void DialogFieldManager_Holdoff::lvHoldoffStateUpdate(bool on)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        const int value = m_qSpinHoldoff->value();
        // Unlike lvHoldoffUpdate, ticking writes the period even when it is 0; unticking empties
        // the cell.
        row->setText(ColHoldoff, on ? periods::cellText(value) : QStringLiteral(""));
        m_qLabelHoldoff->setText(on ? periods::labelText(value) : periods::plainLabel());
    }
    finishUpdate(row);
}

// ---------------------------------------------------------------------------
// Chatter

DialogFieldManager_Chatter::DialogFieldManager_Chatter(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      m_qSpinChatPeriod(panel->m_qSpinChatPeriod),
      m_qSpinChatThreshold(panel->m_qSpinChatThreshold),
      ChatterCheck(panel->ChatterCheck),
      m_qLabelChatPeriod(panel->m_qLabelChatPeriod)
{
    connect(m_qSpinChatThreshold, &QSpinBox::valueChanged, this,
            &DialogFieldManager_Chatter::lvChatThreshUpdate);
    connect(m_qSpinChatPeriod, &QSpinBox::valueChanged, this,
            &DialogFieldManager_Chatter::lvChatPeriodUpdate);
    connect(ChatterCheck, &QCheckBox::toggled, this,
            &DialogFieldManager_Chatter::lvChatStateUpdate);
}

void DialogFieldManager_Chatter::ClearFields()
{
}

void DialogFieldManager_Chatter::ShowInput(const cInput &input)
{
    if (input.chatterOn) {
        ChatterCheck->setChecked(true);
        // The label reads back the clamped spin value, as in the holdoff manager.
        m_qSpinChatPeriod->setValue(periods::tenthsOf(input.chatterPeriod));
        m_qLabelChatPeriod->setText(periods::labelText(m_qSpinChatPeriod->value()));
        m_qSpinChatThreshold->setValue(input.chatterThreshold);
    } else {
        ChatterCheck->setChecked(false);
        m_qSpinChatPeriod->setValue(0);
        m_qLabelChatPeriod->setText(periods::plainLabel());
        m_qSpinChatThreshold->setValue(0);
    }
}

void DialogFieldManager_Chatter::ApplyInput(cInput &input)
{
    // Both the period and the threshold must be nonzero before anything is written.
    if (ChatterCheck->isChecked()) {
        // An incomplete option leaves the input's chatter settings as they
        // were.
        if (m_qSpinChatPeriod->value() != 0 && m_qSpinChatThreshold->value() != 0) {
            input.chatterPeriod = periods::secondsOf(m_qSpinChatPeriod->value());
            input.chatterThreshold = m_qSpinChatThreshold->value();
            input.chatterOn = true;
        }
    } else {
        input.chatterOn = false;
        input.chatterPeriod = 0.0f;
        input.chatterThreshold = 0;
    }
}

void DialogFieldManager_Chatter::dummy()
{
}

void DialogFieldManager_Chatter::lvChatThreshUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    // A zero threshold is shown as an empty cell.
    setCell(row, ColChatterThreshold, value != 0 ? QString::number(value) : QStringLiteral(""));
    finishUpdate(row);
}

void DialogFieldManager_Chatter::lvChatPeriodUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        row->setText(ColChatterPeriod, value != 0 ? periods::cellText(value) : QStringLiteral(""));
        m_qLabelChatPeriod->setText(periods::labelText(value));
    }
    finishUpdate(row);
}

void DialogFieldManager_Chatter::lvChatStateUpdate(bool on)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        if (on) {
            // Ticking writes both cells, even when the values are zero.
            row->setText(ColChatterPeriod, periods::cellText(m_qSpinChatPeriod->value()));
            row->setText(ColChatterThreshold, QString::number(m_qSpinChatThreshold->value()));
        } else {
            row->setText(ColChatterPeriod, QStringLiteral(""));
            row->setText(ColChatterThreshold, QStringLiteral(""));
        }
    }
    finishUpdate(row);
}

// ---------------------------------------------------------------------------
// Pulse stretch

DialogFieldManager_PulseStretch::DialogFieldManager_PulseStretch(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents),
      pulseCombo(panel->pulseCombo),
      PulseCheck(panel->PulseCheck),
      m_qSpinPulsePeriod(panel->m_qSpinPulsePeriod),
      m_qLabelPulsePeriod(panel->m_qLabelPulsePeriod)
{
    connect(pulseCombo, qOverload<int>(&QComboBox::activated), this,
            &DialogFieldManager_PulseStretch::lvPulseEdgeUpdate);
    connect(m_qSpinPulsePeriod, &QSpinBox::valueChanged, this,
            &DialogFieldManager_PulseStretch::lvPulsePeriodUpdate);
    connect(PulseCheck, &QCheckBox::toggled, this,
            &DialogFieldManager_PulseStretch::lvPulseStateUpdate);
}

void DialogFieldManager_PulseStretch::ClearFields()
{
}

void DialogFieldManager_PulseStretch::ShowInput(const cInput &input)
{
    if (input.pulseOn) {
        // A positive edge (pulseEdge true) is combo index 0, and a negative edge is index 1.
        m_qSpinPulsePeriod->setValue(periods::tenthsOf(input.pulsePeriod));
        m_qLabelPulsePeriod->setText(periods::labelText(m_qSpinPulsePeriod->value()));
        pulseCombo->setCurrentIndex(input.pulseEdge ? 0 : 1);
    } else {
        m_qSpinPulsePeriod->setValue(0);
        m_qLabelPulsePeriod->setText(periods::plainLabel());
        pulseCombo->setCurrentIndex(0);
    }
    // The check box is set last, so its toggled slot reads the period and edge already shown for
    // this input.
    PulseCheck->setChecked(input.pulseOn);
}

void DialogFieldManager_PulseStretch::ApplyInput(cInput &input)
{
    if (PulseCheck->isChecked()) {
        // Without a period the input's pulse settings stay as they were.
        if (m_qSpinPulsePeriod->value() == 0)
            return;
        // This runs only with a nonzero period: the pulse is switched on and the period stored in
        // seconds.
        input.pulseOn = true;
        input.pulsePeriod = periods::secondsOf(m_qSpinPulsePeriod->value());
        // Combo indexes other than 0 and 1 leave pulseEdge unchanged.
        if (pulseCombo->currentIndex() == 0)
            input.pulseEdge = true;
        else if (pulseCombo->currentIndex() == 1)
            input.pulseEdge = false;
    } else {
        // Switching pulse stretch off keeps the stored edge and zeroes only the period.
        input.pulseOn = false;
        input.pulsePeriod = 0.0f;
    }
}

void DialogFieldManager_PulseStretch::dummy()
{
}

void DialogFieldManager_PulseStretch::lvPulseEdgeUpdate(int index)
{
    QTreeWidgetItem *row = currentRow();
    // Index 0 writes "positive" and index 1 writes "negative"; any other index leaves the cell as
    // it was.
    if (row && (index == 0 || index == 1))
        row->setText(ColPulseEdge, index == 0 ? QStringLiteral("positive")
                                              : QStringLiteral("negative"));
    finishUpdate(row);
}

void DialogFieldManager_PulseStretch::lvPulsePeriodUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        row->setText(ColPulsePeriod, value != 0 ? periods::cellText(value) : QStringLiteral(""));
        m_qLabelPulsePeriod->setText(periods::labelText(value));
    }
    finishUpdate(row);
}

void DialogFieldManager_PulseStretch::lvPulseStateUpdate(bool on)
{
    QTreeWidgetItem *row = currentRow();
    if (row) {
        if (on) {
            const int index = pulseCombo->currentIndex();
            // Ticking writes the edge and the period, even a zero period. Unticking empties both
            // cells and resets the label.
            if (index == 0 || index == 1)
                row->setText(ColPulseEdge, index == 0 ? QStringLiteral("positive")
                                                      : QStringLiteral("negative"));
            const int value = m_qSpinPulsePeriod->value();
            m_qLabelPulsePeriod->setText(periods::labelText(value));
            row->setText(ColPulsePeriod, periods::cellText(value));
        } else {
            row->setText(ColPulseEdge, QStringLiteral(""));
            row->setText(ColPulsePeriod, QStringLiteral(""));
            m_qLabelPulsePeriod->setText(periods::plainLabel());
        }
    }
    finishUpdate(row);
}

// ---------------------------------------------------------------------------
// Main tab dialog

DialogFieldManager_MainTabDialog::DialogFieldManager_MainTabDialog(dialogBase *panel, IGetDocuments *documents)
    : DialogFieldManager(panel, documents), m_qTabDialogMain(panel->m_qTabDialogMain)
{
}

} // namespace inwatch
