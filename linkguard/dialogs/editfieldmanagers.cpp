/*
 * Binds the groups of the driver-status "Edit Selected Inputs" dialog to `cInput` records. Each
 * manager fills its fields from the starting row in `readRow`, shows them in its widgets in
 * `showValue`, tracks edits through its slots, and writes into an input in `applyToRow`. The
 * resilience, driver, workstation and alarm managers write only when both the top box and their
 * group's box are ticked, and otherwise leave the input as it was and still return true. The
 * managers share the dialog's widgets: the driver number box, set by the driver manager, is also
 * watched by the workstation manager, so a new driver number refreshes a workstation list taken
 * from the launch list.
 */
#include "editfieldmanagers.h"

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/modules/latin1text.h"
#include "linkguard/records/alarmtypes.h"
#include "linkguard/records/cells.h"
#include "linkguard/records/cinput.h"
#include "sdk/interfaces.h"
#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTreeWidgetItem>

namespace linkguard {

namespace {

// Whether the top box and the group's own box are both ticked.
bool ticked(const editSelectedBase *d, const QCheckBox *groupBox)
{
    // Both must be ticked; an unticked top box switches off every group at once.
    return d->m_qCheckChangeDrvStatSettings->isChecked() && groupBox->isChecked();
}

} // namespace

// ---------------------------------------------------------------------------

EditFieldManager_EntryMode::EditFieldManager_EntryMode(editSelectedBase *dialog,
                                                       IGetDocuments *documents)
    : EntryModeSwitch({dialog->radioEditNumeric, dialog->radioEditInstance,
                       dialog->buttonGroupNumInstance, dialog->m_qGroupNumeric,
                       dialog->m_qGroupInstance, dialog->m_qCheckChangeDrvStatDriver}),
      EditFieldManager(documents)
{
}

// Instance mode when the row's instance cell is non-empty. A null row keeps the previous mode.
void EditFieldManager_EntryMode::readRow(QTreeWidgetItem *row)
{
    if (row)
        m_instance = !row->text(cInput::ColInstance).isEmpty();
}

// ---------------------------------------------------------------------------

EditFieldManager_DrvStatResilienceMode::EditFieldManager_DrvStatResilienceMode(
    editSelectedBase *dialog, IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    // Any click on the group updates whether the count box can be used.
    connect(d->m_qGroupDrvStatResilienceControls, &zelk::ButtonGroupBox::clicked, this,
            &EditFieldManager_DrvStatResilienceMode::qvtDrvStatResilienceGroupUpdate);
}

void EditFieldManager_DrvStatResilienceMode::readRow(QTreeWidgetItem *row)
{
    if (!row)
        return;
    // Mode and count come from the same cell parser the list uses.
    const ResilienceCell cell = parseResilience(row->text(cInput::ColResilience));
    m_mode = cell.mode;
    m_count = cell.count;
}

void EditFieldManager_DrvStatResilienceMode::showValue()
{
    // Modes 1 and 2 show a fixed, disabled count of 1 or 2. Mode 3 enables the box with the row's
    // count.
    QSpinBox *count = d->m_qSpinDrvStatResilienceNum;
    switch (m_mode) {
    case 1:
        d->m_qRadioDrvStatResilienceNo->setChecked(true);
        count->setEnabled(false);
        count->setValue(1);
        break;
    case 2:
        d->m_qRadioDrvStatResilienceYes->setChecked(true);
        count->setEnabled(false);
        count->setValue(2);
        break;
    case 3:
        d->m_qRadioDrvStatResilienceMore->setChecked(true);
        count->setEnabled(true);
        count->setValue(m_count);
        break;
    default:
        // No mode: the radio buttons keep the form's "Yes".
        count->setEnabled(false);
        count->setValue(1);
        break;
    }
}

void EditFieldManager_DrvStatResilienceMode::qvtDrvStatResilienceGroupUpdate(int id)
{
    // Enables the count box only for button id 2 and disables it for every other id.
    d->m_qSpinDrvStatResilienceNum->setEnabled(id == 2);
}

bool EditFieldManager_DrvStatResilienceMode::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    // With either box unticked, the input is left as it was and the return is still true.
    if (!ticked(d, d->m_qCheckChangeDrvStatResilienceMode))
        return true;
    // With "No" or "Yes", `resilienceCount` is not touched, so the input keeps its earlier count.
    // With no radio checked, the mode becomes 0.
    if (d->m_qRadioDrvStatResilienceNo->isChecked()) {
        input.resilienceMode = 1;
    } else if (d->m_qRadioDrvStatResilienceYes->isChecked()) {
        input.resilienceMode = 2;
    } else if (d->m_qRadioDrvStatResilienceMore->isChecked()) {
        input.resilienceMode = 3;
        input.resilienceCount = d->m_qSpinDrvStatResilienceNum->value();
    } else {
        input.resilienceMode = 0;
    }
    // The row's resilience cell is rewritten from the new values so the list matches the input.
    if (row)
        row->setText(cInput::ColResilience,
                     resilienceText(input.resilienceMode, input.resilienceCount));
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_DrvStatDriverID::EditFieldManager_DrvStatDriverID(editSelectedBase *dialog,
                                                                   IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    connect(d->m_qEditDrvStatInstance, &QLineEdit::textChanged, this,
            &EditFieldManager_DrvStatDriverID::qvtDrvStatDriverEditInstanceUpdate);
    connect(d->m_qComboDrvStatInstance, &QComboBox::textActivated, this,
            &EditFieldManager_DrvStatDriverID::qvtDrvStatDriverComboInstanceUpdate);
}

void EditFieldManager_DrvStatDriverID::fillInstances(const QString &text)
{
    // With no documents or no instance list, the combo is refilled empty. Signals are blocked so
    // clearing and refilling do not reach connected slots.
    QComboBox *combo = d->m_qComboDrvStatInstance;
    const Document_Instances *instances = documents ? documents->instances() : nullptr;
    const QStringList names = instances ? instances->allInstances() : QStringList();
    QSignalBlocker block(combo);
    combo->clear();
    combo->addItems(names);
    // Falls back to an existing empty entry, then to a new one. For example, names "D1","D2" and
    // text "X" give no match and no empty entry, so "" is added and index 2 becomes current.
    int at = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (at < 0) {
        at = combo->findText(QString(), Qt::MatchExactly);
        if (at < 0) {
            combo->addItem(QString());
            at = combo->count() - 1;
        }
    }
    combo->setCurrentIndex(at);
}

void EditFieldManager_DrvStatDriverID::readRow(QTreeWidgetItem *row)
{
    if (!row)
        return;
    // The slot cell is read with a default of 0, and only the device cell's leading integer is
    // kept.
    m_driverNumber = parseDriverNumber(row->text(cInput::ColSlotNo), 0);
    m_statusDeviceNumber = zelk::leadingInteger(row->text(cInput::ColDevNo));
    const QString instance = row->text(cInput::ColInstance);
    fillInstances(instance);
    // Setting the instance looks up its device number and type.
    d->m_qEditDrvStatInstance->setText(instance);
    // Set after the instance so the row's driver number wins over the one the lookup may have set.
    // `setText` emits no change when the text is already current.
    d->m_qSpinDrvStatDriverNum->setValue(m_driverNumber);
}

void EditFieldManager_DrvStatDriverID::showValue()
{
    // The label is rebuilt from the number read from the row.
    d->m_qLabelStatusDeviceNum->setText(
        tr("Status Device Number %1").arg(m_statusDeviceNumber));
    d->m_qSpinDrvStatDriverNum->setValue(m_driverNumber);
}

void EditFieldManager_DrvStatDriverID::qvtDrvStatDriverEditInstanceUpdate(const QString &text)
{
    // Keeps the combo in step with the typed text.
    fillInstances(text);
    const Document_Instances *instances = documents ? documents->instances() : nullptr;
    int device = 0, offset = 0;
    QString type;
    // Only a known instance moves the driver number. Changing the number also reaches the
    // workstation manager's `qvtDrvStatDriverNumUpdate`. The offset and type returned here are not
    // used.
    if (instances && instances->instanceAddress(text, device, offset, type))
        d->m_qSpinDrvStatDriverNum->setValue(device);
    // The device field is empty when there are no documents.
    d->lineEditDevice->setText(instances ? instances->typeOfInstance(text) : QString());
}

void EditFieldManager_DrvStatDriverID::qvtDrvStatDriverComboInstanceUpdate(const QString &text)
{
    // A combo pick goes through the edit's `textChanged`, so typing and picking share one update
    // path.
    d->m_qEditDrvStatInstance->setText(text);
}

bool EditFieldManager_DrvStatDriverID::applyToRow(cInput &input, QTreeWidgetItem *)
{
    if (!ticked(d, d->m_qCheckChangeDrvStatDriver))
        return true;
    // Numeric mode drops any instance and device type and takes the number box. Instance mode
    // hands the instance to `setDriverInstance` with the documents. With neither radio checked,
    // the input is not changed.
    if (d->radioEditNumeric->isChecked()) {
        input.instanceMode = false;
        input.instance.clear();
        input.deviceType.clear();
        input.driverNumber = d->m_qSpinDrvStatDriverNum->value();
    } else if (d->radioEditInstance->isChecked()) {
        const QString instance = d->m_qEditDrvStatInstance->text();
        // "Instance" without an instance names no driver: the input keeps
        // its own.
        if (instance.isEmpty())
            return true;
        input.setDriverInstance(instance, documents);
    }
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_DrvStatWorkstationIDs::EditFieldManager_DrvStatWorkstationIDs(
    editSelectedBase *dialog, IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    // Both groups stay disabled until `showValue` or a click on the entry-mode group enables one.
    d->m_qGroupWsByName->setEnabled(false);
    d->m_qGroupWsByNumber->setEnabled(false);
    connect(d->m_qGroupWsEntryMode, &zelk::ButtonGroupBox::clicked, this,
            &EditFieldManager_DrvStatWorkstationIDs::wsEntryModeUpdate);
    connect(d->m_qEditDrvStatWorkstationDriverName, &QLineEdit::textChanged, this,
            &EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationDriverNameUpdate);
    // Watches the driver group's number box, so editing the driver refreshes a workstation list
    // taken from the launch list.
    connect(d->m_qSpinDrvStatDriverNum, &QSpinBox::valueChanged, this,
            &EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatDriverNumUpdate);
    connect(d->m_qSpinDrvStatWorkstationNum1, &QSpinBox::valueChanged, this,
            &EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationNum1Update);
    connect(d->m_qSpinDrvStatWorkstationNum2, &QSpinBox::valueChanged, this,
            &EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationNum2Update);
    connect(d->m_qSpinDrvStatWorkstationHigherIndex, &QSpinBox::valueChanged, this,
            &EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationHigherIndexUpdate);
    connect(d->m_qSpinDrvStatWorkstationHigherNum, &QSpinBox::valueChanged, this,
            &EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationHigherNumUpdate);
}

bool EditFieldManager_DrvStatWorkstationIDs::byNameChecked() const
{
    return d->m_qRadioWsDriverName->isChecked();
}

void EditFieldManager_DrvStatWorkstationIDs::showEntries()
{
    // Blocked so that setting the boxes does not re-enter the edit slots and rewrite the list. The
    // index box is not blocked and is not set here.
    const QSignalBlocker b1(d->m_qSpinDrvStatWorkstationNum1);
    const QSignalBlocker b2(d->m_qSpinDrvStatWorkstationNum2);
    const QSignalBlocker b3(d->m_qSpinDrvStatWorkstationHigherNum);
    d->m_qSpinDrvStatWorkstationNum1->setValue(m_list.entry(1));
    d->m_qSpinDrvStatWorkstationNum2->setValue(m_list.entry(2));
    // The Number box shows the entry at the index box's current value.
    d->m_qSpinDrvStatWorkstationHigherNum->setValue(
        m_list.entry(d->m_qSpinDrvStatWorkstationHigherIndex->value()));
}

void EditFieldManager_DrvStatWorkstationIDs::applyRule(WorkstationWorkingList::Rule rule)
{
    QSpinBox *index = d->m_qSpinDrvStatWorkstationHigherIndex;
    // Limits for the rule and the current index go to all four boxes before the entries are shown
    // in them.
    applyBoxLimits(m_list.limits(rule, index->value()), d->m_qSpinDrvStatWorkstationNum1,
                   d->m_qSpinDrvStatWorkstationNum2, index, d->m_qSpinDrvStatWorkstationHigherNum);
    showEntries();
}

void EditFieldManager_DrvStatWorkstationIDs::readRow(QTreeWidgetItem *row)
{
    if (!row)
        return;
    // `parse` returns null only for a null row, which was already excluded above.
    const auto input = parse(row);
    m_list.setList(input->workstations);
    m_byName = input->byName;
    // The driver name is kept only for a by-name input.
    m_driverName = m_byName ? input->driverName : QString();
}

void EditFieldManager_DrvStatWorkstationIDs::showValue()
{
    (m_byName ? d->m_qRadioWsDriverName : d->m_qRadioWsNumbers)->setChecked(true);
    d->m_qGroupWsByName->setEnabled(m_byName);
    d->m_qGroupWsByNumber->setEnabled(!m_byName);
    // Blocked so that showing the row's driver name does not call `refreshFromLaunch`, which would
    // replace the row's list with the launch list's.
    const QSignalBlocker block(d->m_qEditDrvStatWorkstationDriverName);
    applyRule(m_byName ? WorkstationWorkingList::ByNameRule : WorkstationWorkingList::NumbersRule);
    if (m_byName)
        d->m_qEditDrvStatWorkstationDriverName->setText(m_driverName);
}

void EditFieldManager_DrvStatWorkstationIDs::refreshFromLaunch()
{
    // With no documents, a null launch list is passed. The lookup uses the current driver name and
    // driver number.
    m_list.takeFromLaunch(documents ? documents->launch() : nullptr,
                          d->m_qEditDrvStatWorkstationDriverName->text(),
                          d->m_qSpinDrvStatDriverNum->value());
    applyRule(WorkstationWorkingList::ByNameRule);
}

void EditFieldManager_DrvStatWorkstationIDs::wsEntryModeUpdate(int)
{
    const bool byName = byNameChecked();
    d->m_qGroupWsByName->setEnabled(byName);
    // With neither radio checked, both groups end disabled.
    d->m_qGroupWsByNumber->setEnabled(d->m_qRadioWsNumbers->isChecked());
    // The boxes follow the mode chosen: numbers to edit, or the launch
    // list's numbers to look at.
    applyRule(byName ? WorkstationWorkingList::ByNameRule : WorkstationWorkingList::NumbersRule);
}

void EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationDriverNameUpdate(const QString &)
{
    refreshFromLaunch();
}

void EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatDriverNumUpdate(int)
{
    // Only a list that comes from the launch list depends on the driver
    // number; numbers the user entered stay.
    if (byNameChecked())
        refreshFromLaunch();
}

void EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationNum1Update(int v)
{
    // Each number edit changes the list and then reapplies the numbers rule's limits to the boxes.
    m_list.editFirst(v);
    applyRule(WorkstationWorkingList::NumbersRule);
}

void EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationNum2Update(int v)
{
    m_list.editSecond(v);
    applyRule(WorkstationWorkingList::NumbersRule);
}

void EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationHigherIndexUpdate(int i)
{
    // Index 0 picks no entry; the boxes are left as they are.
    if (i == 0)
        return;
    // The Number box shows the picked entry, 0 for a new one.
    applyRule(WorkstationWorkingList::NumbersRule);
}

void EditFieldManager_DrvStatWorkstationIDs::qvtDrvStatWorkstationHigherNumUpdate(int v)
{
    const int i = d->m_qSpinDrvStatWorkstationHigherIndex->value();
    // A Number entered while the index is 0 is not stored.
    if (i == 0)
        return;
    m_list.editAt(i, v);
    applyRule(WorkstationWorkingList::NumbersRule);
}

bool EditFieldManager_DrvStatWorkstationIDs::applyToRow(cInput &input, QTreeWidgetItem *)
{
    if (!ticked(d, d->m_qCheckChangeDrvStatWorkstations))
        return true;
    // By name, `byName` is set only for a non-empty name. By numbers, `byName` is cleared and the
    // input keeps its `driverName`. Both paths take the working list's workstations.
    if (byNameChecked()) {
        input.driverName = d->m_qEditDrvStatWorkstationDriverName->text();
        // A driver name is what makes an input's workstations come from
        // the launch list.
        input.byName = !input.driverName.isEmpty();
    } else {
        input.byName = false;
    }
    input.workstations = m_list.list();
    return true;
}

// ---------------------------------------------------------------------------

EditFieldManager_DrvStatAlarmType::EditFieldManager_DrvStatAlarmType(editSelectedBase *dialog,
                                                                     IGetDocuments *documents)
    : EditFieldManager(documents), d(dialog)
{
    // The "All" button ticks presence, resilience and config but leaves breakage as it is.
    connect(d->m_qPushDrvStatAlarmTypeAll, &QPushButton::clicked, this,
            &EditFieldManager_DrvStatAlarmType::qvtDrvStatAlarmTypeAllClicked);
}

void EditFieldManager_DrvStatAlarmType::readRow(QTreeWidgetItem *row)
{
    // The flags come from the alarm-type cell, parsed the way the list reads it.
    if (row)
        m_flags = alarmFlagsOfText(row->text(cInput::ColAlarmType));
}

void EditFieldManager_DrvStatAlarmType::showValue()
{
    d->m_qCheckDrvStatAlarmTypePresence->setChecked(m_flags & PresenceFlag);
    d->m_qCheckDrvStatAlarmTypeResilience->setChecked(m_flags & ResilienceFlag);
    d->m_qCheckDrvStatAlarmTypeConfig->setChecked(m_flags & ConfigFlag);
    d->m_qCheckAlarmTypeBreakage->setChecked(m_flags & BreakageFlag);
}

void EditFieldManager_DrvStatAlarmType::qvtDrvStatAlarmTypeAllClicked()
{
    d->m_qCheckDrvStatAlarmTypePresence->setChecked(true);
    d->m_qCheckDrvStatAlarmTypeResilience->setChecked(true);
    d->m_qCheckDrvStatAlarmTypeConfig->setChecked(true);
}

bool EditFieldManager_DrvStatAlarmType::applyToRow(cInput &input, QTreeWidgetItem *)
{
    if (!ticked(d, d->m_qCheckChangeDrvStatAlarmType))
        return true;
    // All four alarms are written together from the boxes, so any alarm left unticked is switched
    // off.
    input.presenceAlarm = d->m_qCheckDrvStatAlarmTypePresence->isChecked();
    input.resilienceAlarm = d->m_qCheckDrvStatAlarmTypeResilience->isChecked();
    input.configAlarm = d->m_qCheckDrvStatAlarmTypeConfig->isChecked();
    input.breakageAlarm = d->m_qCheckAlarmTypeBreakage->isChecked();
    return true;
}

} // namespace linkguard
