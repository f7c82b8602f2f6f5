/*
 * Field managers of the input editor's edit-selected dialog, one per group of controls. Each loads
 * its value from a selected row in readRow, puts it on the controls in showValue, follows the
 * user's edits through the signals its constructor connects, and in applyToRow writes the held
 * value into the cInput record and the row's cells, but only while that group's change box is
 * ticked. The entry-mode manager tells the numeric and instance managers which source is chosen,
 * so at most one of them writes the source. Only the instance manager's applyToRow can return
 * false, refusing an incomplete instance source.
 */
#include "editfieldmanagers.h"

#include "config_alarm_utilities/document.h"
#include "inwatch/logging.h"
#include "inwatch/records/cinput.h"
#include "sdk/interfaces.h"
#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidgetItem>

namespace inwatch {

namespace {

using Col = cInput::Column;

// A null row is passed over, so the apply methods can update a record that has no row to mirror.
void setCell(QTreeWidgetItem *row, int column, const QString &text)
{
    if (row)
        row->setText(column, text);
}

// A null row reads as an empty cell.
QString cellOf(QTreeWidgetItem *row, int column)
{
    return row ? row->text(column) : QString();
}

// Makes `text` the current entry of a list that holds it; a list without it
// is left as it is.
void setCurrentText(QComboBox *combo, const QString &text)
{
    // By default findText matches exactly and with letter case, so "gpi" would not select "GPI".
    const int i = combo->findText(text);
    if (i >= 0)
        combo->setCurrentIndex(i);
}

} // namespace

// ---------------------------------------------------------------------------

EditFieldManager_MainTabDialog::EditFieldManager_MainTabDialog(editSelectedBase *dialog,
                                                               IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    // Ticking or unticking any of the five change boxes runs enableApply with that box's new
    // state.
    for (QCheckBox *box : {d->checkStatesChange, d->checkInputSource, d->checkHoldoffChange,
                           d->checkChatterChange, d->checkPulseChange})
        connect(box, &QCheckBox::toggled, this, &EditFieldManager_MainTabDialog::enableApply);
}

void EditFieldManager_MainTabDialog::enableApply(bool on)
{
    // The toggled state alone is not enough: when one box is unticked, OK must stay enabled while
    // any other of the five is still ticked.
    d->buttonOk->setEnabled(
        on
        || zelk::anyTicked({d->checkInputSource, d->checkStatesChange, d->checkHoldoffChange,
                            d->checkChatterChange, d->checkPulseChange}));
}

// ---------------------------------------------------------------------------

EditFieldManager_EntryMode::EditFieldManager_EntryMode(editSelectedBase *dialog,
                                                       IGetDocuments *documents)
    : EntryModeSwitch({dialog->radioEditNumerical, dialog->radioEditInstance,
                       dialog->buttonGroupNumInstance, dialog->buttonGroupNumerical,
                       dialog->buttonGroupInstance, dialog->checkInputSource}),
      EditFieldManager(documents)
{
}

// A row that does not parse leaves the held mode from before.
void EditFieldManager_EntryMode::readRow(QTreeWidgetItem *row)
{
    if (const auto input = parse(row))
        m_instance = input->instanceSource;
}

// ---------------------------------------------------------------------------

EditFieldManager_NumericInput::EditFieldManager_NumericInput(
    editSelectedBase *dialog, IGetDocuments *documents, const EditFieldManager_EntryMode *entryMode)
    : EditFieldManager(documents), d(dialog), m_entryMode(entryMode)
{
    // The list is emptied first so that it holds these four entries once, whatever the form put in
    // it.
    d->comboEditType->clear();
    d->comboEditType->addItems({QStringLiteral("Infodriver"), QStringLiteral("GPI"),
                                QStringLiteral("Router"), QStringLiteral("NULL")});
    // What the list shows at the start is what is held.
    m_driverType = d->comboEditType->currentText();
    // The held device and slot follow the spin boxes as they change, not only on apply.
    connect(d->spinEdit, &QSpinBox::valueChanged, this,
            &EditFieldManager_NumericInput::deviceNumberUpdate);
    connect(d->spinEditSlot, &QSpinBox::valueChanged, this,
            &EditFieldManager_NumericInput::SlotNumberUpdate);
    connect(d->comboEditType, &QComboBox::textActivated, this,
            &EditFieldManager_NumericInput::drivertypeUpdate);
}

// Accepts the full name or its letter in any case; for example "router" or "r" gives 'R', while
// "NULL" and anything else give a null QChar.
QChar EditFieldManager_NumericInput::letterOf(const QString &text)
{
    const QString t = text.toUpper();
    if (t == QLatin1String("INFODRIVER") || t == QLatin1String("I"))
        return u'I';
    if (t == QLatin1String("ROUTER") || t == QLatin1String("R"))
        return u'R';
    if (t == QLatin1String("GPI") || t == QLatin1String("G"))
        return u'G';
    return QChar();
}

// The inverse of letterOf: a null or unknown letter gives "NULL", so letterOf(textOf(c)) is a null
// letter for such a letter again.
QString EditFieldManager_NumericInput::textOf(QChar letter)
{
    switch (letter.unicode()) {
    case u'I': return QStringLiteral("Infodriver");
    case u'G': return QStringLiteral("GPI");
    case u'R': return QStringLiteral("Router");
    default: return QStringLiteral("NULL");
    }
}

void EditFieldManager_NumericInput::readRow(QTreeWidgetItem *row)
{
    const auto input = parse(row);
    if (!input)
        return;
    // The driver type is held as the list's text, so showValue can select it with findText.
    m_driverType = textOf(input->driverType);
    m_device = input->device;
    m_slot = input->slot;
    // Only rows with a numeric source are logged.
    if (!input->instanceSource)
        qCDebug(lcInwatch, "Edit numeric types - driver type is %s", qPrintable(m_driverType));
}

void EditFieldManager_NumericInput::showValue()
{
    setCurrentText(d->comboEditType, m_driverType);
    // Each held number is replaced by what clampToBox gives for its box before the box is set, so
    // held and shown values agree.
    m_device = zelk::clampToBox(m_device, d->spinEdit);
    m_slot = zelk::clampToBox(m_slot, d->spinEditSlot);
    d->spinEdit->setValue(m_device);
    d->spinEditSlot->setValue(m_slot);
}

void EditFieldManager_NumericInput::deviceNumberUpdate(int v)
{
    m_device = v;
}

void EditFieldManager_NumericInput::SlotNumberUpdate(int v)
{
    m_slot = v;
}

void EditFieldManager_NumericInput::drivertypeUpdate(const QString &t)
{
    m_driverType = t;
}

bool EditFieldManager_NumericInput::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    // Numeric fields apply only with the source change ticked and numeric entry chosen; otherwise
    // the row is left as it is and still accepted.
    if (!d->checkInputSource->isChecked() || m_entryMode->isInstanceSource())
        return true;
    const bool type = d->checkDriverNoType->isChecked();
    const bool slot = d->checkChangeSlot->isChecked();
    // With neither driver nor slot ticked there is nothing to change.
    if (!type && !slot)
        return true;
    if (input.instanceSource) {
        // An instance input becoming numeric keeps the driver, device and
        // slot its row shows for what is not changed here, so that record,
        // row and file agree.
        const QString driver = cellOf(row, Col::ColDriverType);
        // The first character of the row's driver cell is the driver letter, and an empty cell
        // gives a null letter.
        input.driverType = driver.isEmpty() ? QChar() : driver.front();
        input.device = zelk::parseInteger(cellOf(row, Col::ColDevice));
        input.slot = zelk::parseInteger(cellOf(row, Col::ColSlot));
    }
    // The instance cells are emptied, since the row now shows a numeric source.
    for (int c : {Col::ColInstance, Col::ColDeviceType, Col::ColParameter})
        setCell(row, c, QString(QLatin1String("")));
    input.instanceSource = false;
    if (type) {
        // "NULL" in the list gives a null letter and an empty driver cell.
        input.driverType = letterOf(m_driverType);
        setCell(row, Col::ColDriverType,
                input.driverType.isNull() ? QString(QLatin1String("")) : QString(input.driverType));
        // The device goes with the driver type box, while the slot has its own box.
        input.device = m_device;
        setCell(row, Col::ColDevice, QString::number(m_device));
    }
    if (slot) {
        input.slot = m_slot;
        setCell(row, Col::ColSlot, QString::number(m_slot));
    }
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_InstanceInput::EditFieldManager_InstanceInput(
    editSelectedBase *dialog, IGetDocuments *documents, const EditFieldManager_EntryMode *entryMode)
    : EditFieldManager(documents), d(dialog), m_entryMode(entryMode)
{
    connect(d->comboEditParam, &QComboBox::textActivated, this,
            &EditFieldManager_InstanceInput::paramUpdate);
    connect(d->lineEditInstance, &QLineEdit::textChanged, this,
            &EditFieldManager_InstanceInput::instanceUpdate);
}

QString EditFieldManager_InstanceInput::typeOfInstance(const QString &instance) const
{
    // With no documents or no instance list the type is empty.
    Document_Instances *list = documents ? documents->instances() : nullptr;
    return list ? list->typeOfInstance(instance) : QString();
}

void EditFieldManager_InstanceInput::readRow(QTreeWidgetItem *row)
{
    const auto input = parse(row);
    if (input && input->instanceSource) {
        m_instance = input->instance;
        m_deviceType = cellOf(row, Col::ColDeviceType);
        m_parameter = input->parameter;
    } else {
        m_instance.clear();
        m_deviceType.clear();
        m_parameter.clear();
    }
}

// Rebuilds the parameter list for a device type from its description. checkParam's result is read
// as 0 for no names, 2 when the held parameter is among the names, and anything else for names
// without it.
void EditFieldManager_InstanceInput::fillParameters(const QString &deviceType)
{
    QComboBox *list = d->comboEditParam;
    list->clear();
    DocumentSet_DeviceDescription *set = documents ? documents->deviceDescriptions() : nullptr;
    Document_DeviceDescription *description = set ? set->get(deviceType) : nullptr;
    QStringList *names = nullptr;
    const int found = description ? description->checkParam(m_parameter, names) : 0;
    // With no description, no names or a zero result, the list stays empty and disabled.
    if (found == 0 || !names) {
        list->setEnabled(false);
        return;
    }
    list->setEnabled(true);
    list->addItems(*names);
    if (found == 2) {
        setCurrentText(list, m_parameter);
        return;
    }
    // The held parameter is not among the type's: the list shows an empty
    // entry, and so that what is shown is what applies, nothing is held.
    list->addItem(QString());
    // For example, with "Gain" held on a type whose names lack it, the list ends with an empty
    // entry, that entry is selected and "Gain" is dropped.
    list->setCurrentIndex(list->count() - 1);
    m_parameter.clear();
}

void EditFieldManager_InstanceInput::showValue()
{
    // The instance fields show values only in instance mode; in numeric mode they are blanked.
    if (m_entryMode->isInstanceSource()) {
        d->lineEditInstance->setText(m_instance);
        d->lineEditDevice->setText(m_deviceType);
        fillParameters(m_deviceType);
    } else {
        d->lineEditInstance->setText(QString());
        d->lineEditDevice->setText(QString());
        d->comboEditParam->clear();
    }
}

void EditFieldManager_InstanceInput::instanceUpdate(const QString &t)
{
    m_instance = t;
    // Each change of the typed instance looks its type up again, and an unknown instance empties
    // and disables the parameter list.
    const QString type = typeOfInstance(t);
    d->lineEditDevice->setText(type);
    if (type.isEmpty()) {
        d->comboEditParam->clear();
        d->comboEditParam->setEnabled(false);
        return;
    }
    // The held parameter survives only if the new type has it, because fillParameters clears it
    // otherwise.
    fillParameters(type);
}

void EditFieldManager_InstanceInput::paramUpdate(const QString &t)
{
    m_parameter = t;
}

bool EditFieldManager_InstanceInput::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    // Instance fields apply only with the source change ticked and instance entry chosen.
    if (!d->checkInputSource->isChecked() || !m_entryMode->isInstanceSource())
        return true;
    const bool instance = d->checkChangeInstance->isChecked();
    const bool parameter = d->checkChangeParam->isChecked();
    if (!instance && !parameter)
        return true;
    // An instance source needs both: without one the input could not be
    // read back from its module file.
    if ((instance ? m_instance : input.instance).isEmpty()
        || (parameter ? m_parameter : input.parameter).isEmpty())
        return false;
    // The numeric cells are emptied, since the row now shows an instance source.
    for (int c : {Col::ColDriverType, Col::ColDevice, Col::ColSlot})
        setCell(row, c, QString(QLatin1String("")));
    input.instanceSource = true;
    if (instance) {
        input.instance = m_instance;
        setCell(row, Col::ColInstance, m_instance);
        // The device type is looked up again at apply time rather than taken from the shown text
        // field.
        input.deviceType = typeOfInstance(m_instance);
        setCell(row, Col::ColDeviceType, input.deviceType);
    }
    if (parameter) {
        input.parameter = m_parameter;
        setCell(row, Col::ColParameter, m_parameter);
    }
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_InputType::EditFieldManager_InputType(editSelectedBase *dialog,
                                                       IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    connect(d->m_buttonGroupInputType, &zelk::ButtonGroupBox::clicked, this,
            &EditFieldManager_InputType::inputTypeUpdate);
    // A radio button checked by other means than a click is followed too,
    // so the type applied is the type shown.
    for (QRadioButton *r : {d->radioDiscrete, d->radioAnalogue, d->radioAlarmInput}) {
        // Only the button turning on runs the update, since the one turning off sends
        // toggled(false) as well; inputTypeUpdate ignores the -1.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                inputTypeUpdate(-1);
        });
    }
    connect(d->checkStatesChange, &QCheckBox::toggled, this,
            &EditFieldManager_InputType::checkEnable);
}

// Any value other than Alarm Input and Analogue shows as Discrete, the same default that readRow
// uses.
QString EditFieldManager_InputType::textOf(int type)
{
    switch (type) {
    case cInput::AlarmInput: return QStringLiteral("Alarm Input");
    case cInput::Analogue: return QStringLiteral("Analogue");
    default: return QStringLiteral("Discrete");
    }
}

void EditFieldManager_InputType::readRow(QTreeWidgetItem *row)
{
    // Discrete is the default when the row does not parse.
    m_type = cInput::Discrete;
    if (const auto input = parse(row))
        m_type = input->type;
}

void EditFieldManager_InputType::showValue()
{
    switch (m_type) {
    case cInput::AlarmInput: d->radioAlarmInput->setChecked(true); break;
    case cInput::Analogue: d->radioAnalogue->setChecked(true); break;
    default: d->radioDiscrete->setChecked(true); break;
    }
    // The signal-on and states groups follow the states change box.
    const bool on = d->checkStatesChange->isChecked();
    d->buttonGroupSignalOn->setEnabled(on);
    d->m_qButtonGroupStates->setEnabled(on);
}

void EditFieldManager_InputType::inputTypeUpdate(int)
{
    // The held type is read from whichever button is checked; with none checked it stays as it
    // was.
    if (d->radioDiscrete->isChecked())
        m_type = cInput::Discrete;
    else if (d->radioAnalogue->isChecked())
        m_type = cInput::Analogue;
    else if (d->radioAlarmInput->isChecked())
        m_type = cInput::AlarmInput;
    // SignalOn and States apply only while their group is enabled, so a type choice lets both of
    // them apply.
    d->buttonGroupSignalOn->setEnabled(true);
    d->m_qButtonGroupStates->setEnabled(true);
}

// Unlike showValue, this also switches the type group.
void EditFieldManager_InputType::checkEnable(bool b)
{
    d->buttonGroupSignalOn->setEnabled(b);
    d->m_buttonGroupInputType->setEnabled(b);
    d->m_qButtonGroupStates->setEnabled(b);
}

bool EditFieldManager_InputType::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    // The type applies with the states change box, the same box that SignalOn and States need.
    if (!d->checkStatesChange->isChecked())
        return true;
    input.type = m_type;
    setCell(row, Col::ColInputType, textOf(m_type));
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_SignalOn::EditFieldManager_SignalOn(editSelectedBase *dialog,
                                                     IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    // Alarm's own toggle carries the held value: checked holds alarm, and unchecked holds OK.
    connect(d->radioAlarm, &QRadioButton::toggled, this,
            &EditFieldManager_SignalOn::signalOnUpdate);
    // "Ok" chosen first, with none chosen before, holds "OK" as well.
    connect(d->radioOk, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            signalOnUpdate(false);
    });
    connect(d->checkStatesChange, &QCheckBox::toggled, this,
            &EditFieldManager_SignalOn::checkEnable);
}

void EditFieldManager_SignalOn::readRow(QTreeWidgetItem *row)
{
    // Alarm is the default for a row that does not parse.
    m_alarm = true;
    if (const auto input = parse(row))
        m_alarm = input->signalOn == cInput::OnAlarm;
}

void EditFieldManager_SignalOn::showValue()
{
    (m_alarm ? d->radioAlarm : d->radioOk)->setChecked(true);
}

void EditFieldManager_SignalOn::signalOnUpdate(bool b)
{
    m_alarm = b;
}

void EditFieldManager_SignalOn::checkEnable(bool b)
{
    d->buttonGroupSignalOn->setEnabled(b);
}

bool EditFieldManager_SignalOn::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    // Signal-on applies only with the states change ticked and the signal-on group enabled.
    if (!d->checkStatesChange->isChecked() || !d->buttonGroupSignalOn->isEnabled())
        return true;
    input.signalOn = m_alarm ? cInput::OnAlarm : cInput::OnOk;
    setCell(row, Col::ColSignalOn, m_alarm ? QStringLiteral("Alarm") : QStringLiteral("OK"));
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_States::EditFieldManager_States(editSelectedBase *dialog, IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    connect(d->lineStates, &QLineEdit::textChanged, this,
            &EditFieldManager_States::lineStateUpdate);
    connect(d->checkStatesChange, &QCheckBox::toggled, this,
            &EditFieldManager_States::checkEnable);
}

void EditFieldManager_States::readRow(QTreeWidgetItem *row)
{
    // The states are read straight from the row's states cell, not from the parsed record, and a
    // null row keeps the previous text.
    if (row)
        m_states = row->text(Col::ColStates);
}

void EditFieldManager_States::showValue()
{
    d->lineStates->setText(m_states);
}

void EditFieldManager_States::lineStateUpdate(const QString &t)
{
    m_states = t;
}

void EditFieldManager_States::checkEnable(bool b)
{
    d->m_qButtonGroupStates->setEnabled(b);
}

bool EditFieldManager_States::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    if (!d->checkStatesChange->isChecked() || !d->m_qButtonGroupStates->isEnabled())
        return true;
    // The record gets the text split on commas with empty parts dropped, so "a,,b," gives a and b,
    // while the cell keeps the text as typed.
    input.states = m_states.split(u',', Qt::SkipEmptyParts);
    setCell(row, Col::ColStates, m_states);
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_Holdoff::EditFieldManager_Holdoff(editSelectedBase *dialog,
                                                   IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    connect(d->checkHoldoff, &QCheckBox::toggled, this,
            &EditFieldManager_Holdoff::holdoffStateUpdate);
    connect(d->m_qSpinHoldoff, &QSpinBox::valueChanged, this,
            &EditFieldManager_Holdoff::holdoffValueUpdate);
}

void EditFieldManager_Holdoff::readRow(QTreeWidgetItem *row)
{
    m_on = false;
    // Values are reset first, so a row without holdoff clears the values of the row before.
    m_seconds = 0.0f;
    const auto input = parse(row);
    if (input && input->holdoffOn) {
        m_on = true;
        m_seconds = input->holdoff;
    }
}

void EditFieldManager_Holdoff::showValue()
{
    // A time out of the box's range shows, and is held, as the nearest the
    // box takes; none at all switches the holdoff off.
    const int shown = zelk::tenths::show(m_seconds, d->m_qSpinHoldoff);
    m_on = m_on && shown != 0;
    if (!m_on)
        m_seconds = 0.0f;
    d->checkHoldoff->setChecked(m_on);
    d->m_qSpinHoldoff->setValue(m_on ? shown : 0);
    d->m_qLabelHoldoff->setText(zelk::tenths::label(m_seconds, m_on));
}

// Unticking also drops the held seconds, and the label and box are then refreshed from what is
// held.
void EditFieldManager_Holdoff::holdoffStateUpdate(bool on)
{
    m_on = on;
    if (!on)
        m_seconds = 0.0f;
    // The label is drawn as on here, whatever the new state.
    d->m_qLabelHoldoff->setText(zelk::tenths::label(m_seconds, true));
    d->m_qSpinHoldoff->setValue(zelk::tenths::show(m_seconds, d->m_qSpinHoldoff));
}

void EditFieldManager_Holdoff::holdoffValueUpdate(int v)
{
    // The box's whole number is turned into held seconds by tenths::seconds, and the label
    // follows.
    m_seconds = zelk::tenths::seconds(v);
    d->m_qLabelHoldoff->setText(zelk::tenths::label(m_seconds, true));
}

bool EditFieldManager_Holdoff::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    if (!d->checkHoldoffChange->isChecked())
        return true;
    input.holdoffOn = m_on;
    input.holdoff = m_seconds;
    // The cell is emptied when the holdoff is off, whatever seconds are held.
    setCell(row, Col::ColHoldoff, m_on ? zelk::tenths::cell(m_seconds) : QString(QLatin1String("")));
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_Chatter::EditFieldManager_Chatter(editSelectedBase *dialog,
                                                   IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    connect(d->checkChatter, &QCheckBox::toggled, this,
            &EditFieldManager_Chatter::chatterStateUpdate);
    connect(d->m_qSpinChatPeriod, &QSpinBox::valueChanged, this,
            &EditFieldManager_Chatter::chatPeriodValueUpdate);
    connect(d->m_qSpinChatThreshold, &QSpinBox::valueChanged, this,
            &EditFieldManager_Chatter::chatThresholdValueUpdate);
}

void EditFieldManager_Chatter::readRow(QTreeWidgetItem *row)
{
    // Values are reset first, as for the holdoff.
    m_on = false;
    m_period = 0.0f;
    m_threshold = 0;
    const auto input = parse(row);
    if (input && input->chatterOn) {
        m_on = true;
        m_period = input->chatterPeriod;
        m_threshold = input->chatterThreshold;
    }
}

void EditFieldManager_Chatter::showValue()
{
    const int shown = zelk::tenths::show(m_period, d->m_qSpinChatPeriod);
    // The threshold is replaced by what clampToBox gives for its box, as the numeric fields are.
    m_threshold = zelk::clampToBox(m_threshold, d->m_qSpinChatThreshold);
    // Chatter stays on only with a period that shows as non-zero and a non-zero threshold;
    // otherwise both are zeroed.
    m_on = m_on && shown != 0 && m_threshold != 0;
    if (!m_on) {
        m_period = 0.0f;
        m_threshold = 0;
    }
    d->checkChatter->setChecked(m_on);
    d->m_qSpinChatPeriod->setValue(m_on ? shown : 0);
    d->m_qSpinChatThreshold->setValue(m_threshold);
    d->m_qLabelChatPeriod->setText(zelk::tenths::label(m_period, m_on));
}

// Unlike the holdoff, unticking keeps the held period and threshold, and applyToRow then writes
// them with chatter off.
void EditFieldManager_Chatter::chatterStateUpdate(bool on)
{
    m_on = on;
}

void EditFieldManager_Chatter::chatPeriodValueUpdate(int v)
{
    m_period = zelk::tenths::seconds(v);
    d->m_qLabelChatPeriod->setText(zelk::tenths::label(m_period, true));
}

void EditFieldManager_Chatter::chatThresholdValueUpdate(int v)
{
    m_threshold = v;
}

bool EditFieldManager_Chatter::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    if (!d->checkChatterChange->isChecked())
        return true;
    input.chatterOn = m_on;
    input.chatterPeriod = m_period;
    input.chatterThreshold = m_threshold;
    // Both cells are emptied when chatter is off.
    setCell(row, Col::ColChatterPeriod,
            m_on ? zelk::tenths::cell(m_period) : QString(QLatin1String("")));
    setCell(row, Col::ColChatterThreshold,
            m_on ? QString::number(m_threshold) : QString(QLatin1String("")));
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_PulseStretch::EditFieldManager_PulseStretch(editSelectedBase *dialog,
                                                             IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    connect(d->checkPulse, &QCheckBox::toggled, this,
            &EditFieldManager_PulseStretch::pulseStateUpdate);
    connect(d->m_qSpinPulsePeriod, &QSpinBox::valueChanged, this,
            &EditFieldManager_PulseStretch::pulsePeriodValueUpdate);
    connect(d->comboPulseEdge, &QComboBox::activated, this,
            &EditFieldManager_PulseStretch::pulseEdgeUpdate);
}

void EditFieldManager_PulseStretch::readRow(QTreeWidgetItem *row)
{
    m_on = false;
    m_period = 0.0f;
    const auto input = parse(row);
    if (input && input->pulseOn) {
        m_on = true;
        m_period = input->pulsePeriod;
        // The edge is taken only for a row with pulse on; otherwise the edge held from before
        // stays.
        m_positive = input->pulseEdge;
    }
}

void EditFieldManager_PulseStretch::showValue()
{
    // The pulse follows the holdoff's rule: a period that shows as 0 turns it off.
    const int shown = zelk::tenths::show(m_period, d->m_qSpinPulsePeriod);
    m_on = m_on && shown != 0;
    if (!m_on)
        m_period = 0.0f;
    d->checkPulse->setChecked(m_on);
    d->m_qSpinPulsePeriod->setValue(m_on ? shown : 0);
    d->m_qLabelPulsePeriod->setText(zelk::tenths::label(m_period, m_on));
    // Index 0 is the positive edge and 1 the negative, and the combo is left as it is while the
    // pulse is off.
    if (m_on)
        d->comboPulseEdge->setCurrentIndex(m_positive ? 0 : 1);
}

void EditFieldManager_PulseStretch::pulseStateUpdate(bool on)
{
    // Unticking keeps the held period and edge, as for chatter.
    m_on = on;
}

void EditFieldManager_PulseStretch::pulsePeriodValueUpdate(int v)
{
    m_period = zelk::tenths::seconds(v);
    d->m_qLabelPulsePeriod->setText(zelk::tenths::label(m_period, true));
}

void EditFieldManager_PulseStretch::pulseEdgeUpdate(int index)
{
    // Any index but 0 holds the negative edge.
    m_positive = index == 0;
}

bool EditFieldManager_PulseStretch::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    if (!d->checkPulseChange->isChecked())
        return true;
    input.pulseOn = m_on;
    input.pulsePeriod = m_period;
    input.pulseEdge = m_positive;
    setCell(row, Col::ColPulsePeriod,
            m_on ? zelk::tenths::cell(m_period) : QString(QLatin1String("")));
    setCell(row, Col::ColPulseEdge,
            m_on ? (m_positive ? QStringLiteral("positive") : QStringLiteral("negative"))
                 : QString(QLatin1String("")));
    return true;
}

} // namespace inwatch
