/*
 * Keeps the driver-status widgets of a dialogBase and the inputs of its list in step, one manager
 * per section: entry mode, resilience, driver, workstations and alarm type, each derived from
 * DialogFieldManager, which holds the form and its list. Every ShowInput starts with resetEdits
 * and copies one cInput's fields into its widgets, blocking signals where a set value would
 * otherwise run an update slot; every ApplyInput copies widget state back into a cInput. Most
 * update slots return at once without a current row, and otherwise rewrite its cells, call
 * noteEdit and then finishUpdate. The driver manager reaches the workstation manager through
 * m_workstations, and both listen to the same driver number box.
 */
#include "fieldmanagers.h"

#include "calm_listview.h"
#include "dialogbase.h"

#include "linkguard/records/alarmtypes.h"
#include "linkguard/records/cinput.h"

#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"

#include <QPushButton>
#include <QSignalBlocker>

namespace linkguard {

namespace {

// Blocks the signals of several widgets for a scope.
class Blockers
{
public:
    // Each QSignalBlocker blocks its object on construction and restores that object's earlier
    // blocked state when the vector is destroyed at the end of the scope.
    Blockers(std::initializer_list<QObject *> objects)
    {
        for (QObject *o : objects)
            m_blockers.emplace_back(o);
    }

private:
    std::vector<QSignalBlocker> m_blockers;
};

// A null document source gives a null list; every caller checks for that before use.
Document_Instances *instanceList(IGetDocuments *documents)
{
    return documents ? documents->instances() : nullptr;
}

} // namespace

// The base class and this class both get the form's list; m_form is kept for the section widgets.
DialogFieldManager::DialogFieldManager(dialogBase *form, IGetDocuments *docs)
    : InputFieldManager(form->lv_paste, docs), lv_paste(form->lv_paste), m_form(form)
{
}

DialogFieldManager::~DialogFieldManager() = default;

// Entry mode ------------------------------------------------------------------

DialogFieldManager_EntryMode::DialogFieldManager_EntryMode(dialogBase *form, IGetDocuments *docs)
    : DialogFieldManager(form, docs)
{
    // Both sub-groups stay disabled until an input is shown or the user picks Numeric or Instance.
    form->m_qGroupNumeric->setEnabled(false);
    form->m_qGroupInstance->setEnabled(false);
    connect(form->m_qGroupNumericInstance, &zelk::ButtonGroupBox::clicked, this,
            &DialogFieldManager_EntryMode::numericInstanceUpdate);
}

void DialogFieldManager_EntryMode::ShowInput(const cInput &input)
{
    resetEdits();
    // Exactly one radio ends up checked, and only the group matching it is enabled.
    m_form->m_qRadioInstance->setChecked(input.instanceMode);
    m_form->m_qRadioNumeric->setChecked(!input.instanceMode);
    m_form->m_qGroupInstance->setEnabled(input.instanceMode);
    m_form->m_qGroupNumeric->setEnabled(!input.instanceMode);
}

void DialogFieldManager_EntryMode::ApplyInput(cInput &input)
{
    // Anything but Numeric checked counts as instance mode, including neither being checked.
    input.instanceMode = !m_form->m_qRadioNumeric->isChecked();
}

void DialogFieldManager_EntryMode::numericInstanceUpdate(int)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    // Each sub-group follows its own radio, so with neither checked both are disabled.
    m_form->m_qGroupInstance->setEnabled(m_form->m_qRadioInstance->isChecked());
    m_form->m_qGroupNumeric->setEnabled(m_form->m_qRadioNumeric->isChecked());
    noteEdit();
    finishUpdate(row);
}

// Resilience ------------------------------------------------------------------

DialogFieldManager_ResilienceMode::DialogFieldManager_ResilienceMode(dialogBase *form,
                                                                     IGetDocuments *docs)
    : DialogFieldManager(form, docs)
{
    connect(form->m_qGroupDrvStatResilience, &zelk::ButtonGroupBox::clicked, this,
            &DialogFieldManager_ResilienceMode::resilienceGroupUpdate);
    connect(form->m_qSpinDrvStatResilienceNum, &QSpinBox::valueChanged, this,
            &DialogFieldManager_ResilienceMode::resilienceNumUpdate);
    connect(form->m_qCheckTreatRxBrokenAsRxOnly, &QCheckBox::toggled, this,
            &DialogFieldManager_ResilienceMode::treatRxBrokenUpdate);
}

void DialogFieldManager_ResilienceMode::ShowInput(const cInput &input)
{
    resetEdits();
    dialogBase &f = *m_form;
    // Modes 1 to 3 check No, Yes or More and each sets the count box; mode 0 leaves the count as
    // the previous input left it, and a mode outside 0 to 3 leaves the buttons as well.
    switch (input.resilienceMode) {
    case 0: {
        // None of the three checked: an exclusive group refuses to uncheck
        // its checked button, so its exclusivity is off meanwhile.
        f.m_qGroupDrvStatResilience->setExclusive(false);
        for (QRadioButton *r : {f.m_qRadioDrvStatResilienceNo, f.m_qRadioDrvStatResilienceYes,
                                f.m_qRadioDrvStatResilienceMore}) {
            r->setAutoExclusive(false);
            r->setChecked(false);
            r->setAutoExclusive(true);
        }
        f.m_qGroupDrvStatResilience->setExclusive(true);
        break;
    }
    case 1:
        f.m_qRadioDrvStatResilienceNo->setChecked(true);
        f.m_qSpinDrvStatResilienceNum->setEnabled(false);
        // These setValue calls are not blocked: their valueChanged reaches resilienceNumUpdate,
        // which returns early while isShowing() holds.
        f.m_qSpinDrvStatResilienceNum->setValue(1);
        break;
    case 2:
        f.m_qRadioDrvStatResilienceYes->setChecked(true);
        f.m_qSpinDrvStatResilienceNum->setEnabled(false);
        f.m_qSpinDrvStatResilienceNum->setValue(2);
        break;
    case 3:
        f.m_qRadioDrvStatResilienceMore->setChecked(true);
        f.m_qSpinDrvStatResilienceNum->setEnabled(true);
        // The box clamps to 1..10, so a stored count of 0 shows as 1 and 12 as 10; ApplyInput
        // keeps the stored count unless the user edits.
        f.m_qSpinDrvStatResilienceNum->setValue(input.resilienceCount);
        break;
    default:
        break;
    }
    // Blocked so treatRxBrokenUpdate does not rewrite the row while an input is being shown.
    const QSignalBlocker quiet(f.m_qCheckTreatRxBrokenAsRxOnly);
    f.m_qCheckTreatRxBrokenAsRxOnly->setChecked(input.treatRxBrokenAsRxOnly);
}

void DialogFieldManager_ResilienceMode::ApplyInput(cInput &input)
{
    dialogBase &f = *m_form;
    input.treatRxBrokenAsRxOnly = f.m_qCheckTreatRxBrokenAsRxOnly->isChecked();
    // treatRxBrokenUpdate never calls noteEdit, so the flag is copied before this check and the
    // mode and count only after it.
    if (!isEdited())
        return;  // what was shown stays as it is (a count of 0 or above 10)
    // The buttons are tested in the order No, Yes, More; the count is stored only for More (mode
    // 3), and no button checked gives mode 0.
    if (f.m_qRadioDrvStatResilienceNo->isChecked()) {
        input.resilienceMode = 1;
    } else if (f.m_qRadioDrvStatResilienceYes->isChecked()) {
        input.resilienceMode = 2;
    } else if (f.m_qRadioDrvStatResilienceMore->isChecked()) {
        input.resilienceMode = 3;
        input.resilienceCount = f.m_qSpinDrvStatResilienceNum->value();
    } else {
        input.resilienceMode = 0;
    }
}

QString DialogFieldManager_ResilienceMode::resilienceCellText(int count) const
{
    // No and Yes give their word and ignore the count and the flag; More or nothing checked gives
    // "N:" with the count, plus "(b)" when the flag is set, so a count of 4 with the flag gives
    // "N:4(b)".
    if (m_form->m_qRadioDrvStatResilienceNo->isChecked())
        return QStringLiteral("No");
    if (m_form->m_qRadioDrvStatResilienceYes->isChecked())
        return QStringLiteral("Yes");
    QString text = QStringLiteral("N:") + QString::number(count);
    if (m_form->m_qCheckTreatRxBrokenAsRxOnly->isChecked())
        text += QStringLiteral("(b)");
    return text;
}

void DialogFieldManager_ResilienceMode::resilienceGroupUpdate(int)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    QSpinBox *count = m_form->m_qSpinDrvStatResilienceNum;
    // The count is enabled for More and also when no button is checked, the two cases in which
    // resilienceCellText shows a count.
    count->setEnabled(m_form->m_qRadioDrvStatResilienceMore->isChecked()
                      || (!m_form->m_qRadioDrvStatResilienceNo->isChecked()
                          && !m_form->m_qRadioDrvStatResilienceYes->isChecked()));
    setCell(row, ColResilience, resilienceCellText(count->value()));
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_ResilienceMode::resilienceNumUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    if (!row || isShowing())
        return;  // the row shows the input's own text while it is shown
    // A disabled count (No or Yes) leaves the cell as it is, but the edit is still noted.
    if (m_form->m_qSpinDrvStatResilienceNum->isEnabled())
        setCell(row, ColResilience, resilienceCellText(value));
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_ResilienceMode::treatRxBrokenUpdate(bool)
{
    QTreeWidgetItem *row = currentRow();
    if (!row || isShowing())
        return;
    setCell(row, ColResilience, resilienceCellText(m_form->m_qSpinDrvStatResilienceNum->value()));
    // The flag is applied whatever: the mode and count stay as they were.
    finishUpdate(row);
}

// Driver ----------------------------------------------------------------------

DialogFieldManager_DriverID::DialogFieldManager_DriverID(dialogBase *form, IGetDocuments *docs,
                                                         int statusDeviceNumber)
    : DialogFieldManager(form, docs), m_statusDeviceNumber(statusDeviceNumber)
{
    // m_statusDeviceNumber is fixed when the manager is made and only feeds the label text.
    connect(form->m_qSpinDrvStatDriverNum, &QSpinBox::valueChanged, this,
            &DialogFieldManager_DriverID::driverNumUpdate);
    connect(form->m_qEditDrvStatInstance, &QLineEdit::textChanged, this,
            &DialogFieldManager_DriverID::driverEditInstanceUpdate);
    connect(form->m_qComboDrvStatInstance, &QComboBox::textActivated, this,
            &DialogFieldManager_DriverID::driverComboInstanceUpdate);
}

QString DialogFieldManager_DriverID::statusDeviceLabel() const
{
    // A number of 5 gives "Status Device Number 5", which replaces the caption that languageChange
    // set.
    return QStringLiteral("Status Device Number %1").arg(m_statusDeviceNumber);
}

void DialogFieldManager_DriverID::refillInstances(const QString &wanted)
{
    QComboBox *combo = m_form->m_qComboDrvStatInstance;
    // Blocked so selecting an entry below does not emit the combo's signals.
    const QSignalBlocker quiet(combo);
    Document_Instances *list = instanceList(documents);
    const QStringList instances = list ? list->allInstances() : QStringList();
    const int listed = int(instances.size());
    // Every input shown refills it: tens of thousands of entries put in and
    // searched again made showing an input grow with the site.
    if (!m_instancesFilled || instances != m_instancesShown
        || combo->count() != listed + (m_emptyEntryAdded ? 1 : 0)) {
        // The combo is rebuilt only when it was never filled, the instance list changed, or its
        // item count differs from the instances plus the one empty entry if added; otherwise the
        // cached map is reused.
        combo->clear();
        combo->addItems(instances);
        m_instancesShown = instances;
        m_instanceEntry.clear();
        m_instanceEntry.reserve(listed);
        // Filled from the last index down to 0, so for a name listed twice its first position is
        // the one written last; each name maps to its combo index.
        for (int i = listed - 1; i >= 0; --i)
            m_instanceEntry.insert(instances.at(i), i);
        m_instancesFilled = true;
        m_emptyEntryAdded = false;
    }
    // The wanted instance, else an empty entry (added after the instances
    // only while none is wanted that the list holds).
    int index = m_instanceEntry.value(wanted, -1);
    if (index >= 0) {
        if (m_emptyEntryAdded) {
            // The added empty entry always sits at index listed, just after the instances, so
            // removing it leaves the instances' indexes unchanged.
            combo->removeItem(listed);
            m_emptyEntryAdded = false;
        }
    } else {
        // An empty name that the instance list itself holds is selected rather than adding
        // another.
        index = m_instanceEntry.value(QString(), -1);
        if (index < 0) {
            if (!m_emptyEntryAdded) {
                combo->addItem(QString());
                m_emptyEntryAdded = true;
            }
            // With 3 instances and an unknown wanted name, an empty item is appended at index 3;
            // the next call expects 4 items and so does not rebuild.
            index = listed;
        }
    }
    combo->setCurrentIndex(index);
}

void DialogFieldManager_DriverID::ShowInput(const cInput &input)
{
    resetEdits();
    // In numeric mode the empty name is wanted, so the combo shows an empty entry.
    refillInstances(input.instanceMode ? input.instance : QString());
    m_form->m_qLabelStatusDeviceNum->setText(statusDeviceLabel());
    m_form->m_qEditDrvStatInstance->setText(input.instanceMode ? input.instance : QString());
    // Blocked so neither this manager's driverNumUpdate nor the workstation manager's runs; the
    // box clamps the number into 1..999.
    const QSignalBlocker quiet(m_form->m_qSpinDrvStatDriverNum);
    m_form->m_qSpinDrvStatDriverNum->setValue(input.driverNumber);
}

void DialogFieldManager_DriverID::ApplyInput(cInput &input)
{
    if (!isEdited()) {
        // What was shown stays: a driver number of -1 or above 999 too.
        return;
    }
    const QString instance = m_form->m_qEditDrvStatInstance->text();
    // An empty instance text means numeric mode, with the driver number taken from the box.
    if (instance.isEmpty()) {
        input.instanceMode = false;
        input.driverNumber = m_form->m_qSpinDrvStatDriverNum->value();
        return;
    }
    input.instance = instance;
    input.instanceMode = true;
    // The driver number comes from the instance's address: with no list or an unknown instance it
    // is -1, and the offset and type found are not stored.
    int device = -1, offset = 0;
    QString type;
    Document_Instances *list = instanceList(documents);
    if (!list || !list->instanceAddress(instance, device, offset, type))
        device = -1;
    input.driverNumber = device;
}

void DialogFieldManager_DriverID::driverNumUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    // The slot column holds the bare number; the workstation texts are rewritten too, since the
    // driver name cell carries it as "name:number".
    setCell(row, ColSlotNo, QString::number(value));
    if (m_workstations)
        m_workstations->writeRowTexts(row);
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_DriverID::driverEditInstanceUpdate(const QString &text)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    // Reselects the combo to the typed instance, or to its empty entry while the text names none.
    refillInstances(text);
    setCell(row, ColInstance, text);
    Document_Instances *list = instanceList(documents);
    const QString type = list ? list->typeOfInstance(text) : QString();
    setCell(row, ColDeviceType, type);
    int device = 0, offset = 0;
    QString found;
    // The box's setValue is not blocked, so a found address also runs both managers'
    // driverNumUpdate and updates the slot column.
    if (list && list->instanceAddress(text, device, offset, found))
        m_form->m_qSpinDrvStatDriverNum->setValue(device);
    m_form->m_qEditDeviceType->setText(type);
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_DriverID::driverComboInstanceUpdate(const QString &text)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    setCell(row, ColInstance, text);
    Document_Instances *list = instanceList(documents);
    setCell(row, ColDeviceType, list ? list->typeOfInstance(text) : QString());
    // Setting the edit's text runs driverEditInstanceUpdate, which writes the same cells again,
    // reselects the combo, looks up the address and fills the device type box.
    m_form->m_qEditDrvStatInstance->setText(text);
    noteEdit();
    finishUpdate(row);
}

// Workstations ----------------------------------------------------------------

DialogFieldManager_WorkstationIDs::DialogFieldManager_WorkstationIDs(dialogBase *form,
                                                                     IGetDocuments *docs)
    : DialogFieldManager(form, docs)
{
    // Both sub-groups stay disabled until an input is shown or an entry mode is clicked.
    form->m_qGroupWsByName->setEnabled(false);
    form->m_qGroupWsByNumber->setEnabled(false);
    connect(form->m_qGroupWsEntryMode, &zelk::ButtonGroupBox::clicked, this,
            &DialogFieldManager_WorkstationIDs::wsEntryModeUpdate);
    connect(form->m_qEditDrvStatWorkstationDriverName, &QLineEdit::textChanged, this,
            &DialogFieldManager_WorkstationIDs::workstationDriverNameUpdate);
    connect(form->m_qSpinDrvStatDriverNum, &QSpinBox::valueChanged, this,
            &DialogFieldManager_WorkstationIDs::driverNumUpdate);
    connect(form->m_qSpinDrvStatWorkstationNum1, &QSpinBox::valueChanged, this,
            &DialogFieldManager_WorkstationIDs::workstationNum1Update);
    connect(form->m_qSpinDrvStatWorkstationNum2, &QSpinBox::valueChanged, this,
            &DialogFieldManager_WorkstationIDs::workstationNum2Update);
    connect(form->m_qSpinDrvStatWorkstationHigherIndex, &QSpinBox::valueChanged, this,
            &DialogFieldManager_WorkstationIDs::workstationHigherIndexUpdate);
    connect(form->m_qSpinDrvStatWorkstationHigherNum, &QSpinBox::valueChanged, this,
            &DialogFieldManager_WorkstationIDs::workstationHigherNumUpdate);
}

void DialogFieldManager_WorkstationIDs::applyRule(WorkstationWorkingList::Rule rule)
{
    dialogBase &f = *m_form;
    // The limits depend on the rule and on the position currently in the position box.
    const WorkstationBoxLimits limits =
        m_list.limits(rule, f.m_qSpinDrvStatWorkstationHigherIndex->value());
    if (rule == WorkstationWorkingList::ByNameRule) {
        // Under ByNameRule the four boxes are blocked, so a value moved by the new limits does not
        // run their slots and edit the list; under NumbersRule, called from those slots, they do
        // run.
        const Blockers quiet{f.m_qSpinDrvStatWorkstationNum1, f.m_qSpinDrvStatWorkstationNum2,
                             f.m_qSpinDrvStatWorkstationHigherIndex,
                             f.m_qSpinDrvStatWorkstationHigherNum};
        applyBoxLimits(limits, f.m_qSpinDrvStatWorkstationNum1, f.m_qSpinDrvStatWorkstationNum2,
                       f.m_qSpinDrvStatWorkstationHigherIndex, f.m_qSpinDrvStatWorkstationHigherNum);
        return;
    }
    applyBoxLimits(limits, f.m_qSpinDrvStatWorkstationNum1, f.m_qSpinDrvStatWorkstationNum2,
                   f.m_qSpinDrvStatWorkstationHigherIndex, f.m_qSpinDrvStatWorkstationHigherNum);
}

void DialogFieldManager_WorkstationIDs::writeRowTexts(QTreeWidgetItem *row)
{
    if (!row)
        return;
    const QString name = m_form->m_qEditDrvStatWorkstationDriverName->text();
    const int number = m_form->m_qSpinDrvStatDriverNum->value();
    // Without a driver name the cell shows the list's own text and the driver name cell is
    // blanked; with one, name "drv" and number 12 give "drv:12", and the workstations come from
    // launchWorkstations.
    if (name.isEmpty()) {
        setCell(row, ColWorkstations, m_list.text());
        setCell(row, ColDriverName, QStringLiteral(""));
        return;
    }
    setCell(row, ColDriverName, name + QStringLiteral(":") + QString::number(number));
    setCell(row, ColWorkstations, launchWorkstations(documents, name, number));
}

void DialogFieldManager_WorkstationIDs::showEntries()
{
    dialogBase &f = *m_form;
    const int index = f.m_qSpinDrvStatWorkstationHigherIndex->value();
    // Positions 1 and 2 fill their own boxes, and the number box shows the entry at the chosen
    // position.
    f.m_qSpinDrvStatWorkstationNum1->setValue(m_list.entry(1));
    f.m_qSpinDrvStatWorkstationNum2->setValue(m_list.entry(2));
    f.m_qSpinDrvStatWorkstationHigherNum->setValue(m_list.entry(index));
}

void DialogFieldManager_WorkstationIDs::launchRefresh()
{
    dialogBase &f = *m_form;
    const int number = f.m_qSpinDrvStatDriverNum->value();
    // The list is rebuilt from the launch data for this name and number, with a null launch source
    // when there are no documents.
    m_list.takeFromLaunch(documents ? documents->launch() : nullptr,
                          f.m_qEditDrvStatWorkstationDriverName->text(), number);
    f.m_qLabelArgs->setText(QStringLiteral(":") + QString::number(number));
    applyRule(WorkstationWorkingList::ByNameRule);
    // These changes run the boxes' own slots.
    f.m_qSpinDrvStatWorkstationNum1->setValue(m_list.entry(1));
    f.m_qSpinDrvStatWorkstationNum2->setValue(m_list.entry(2));
    // With fewer than 2 entries the number box shows 0.
    f.m_qSpinDrvStatWorkstationHigherNum->setValue(
        m_list.count() >= 2 ? m_list.entry(f.m_qSpinDrvStatWorkstationHigherIndex->value()) : 0);
}

void DialogFieldManager_WorkstationIDs::ShowInput(const cInput &input)
{
    resetEdits();
    dialogBase &f = *m_form;
    // input.byName picks the radio and the enabled sub-group.
    f.m_qRadioWsDriverName->setChecked(input.byName);
    f.m_qRadioWsNumbers->setChecked(!input.byName);
    f.m_qGroupWsByNumber->setEnabled(!input.byName);
    f.m_qGroupWsByName->setEnabled(input.byName);
    m_list.setList(input.workstations);
    {
        // The name edit is blocked along with the boxes so setting it does not run launchRefresh;
        // the list comes from the input instead.
        const Blockers quiet{f.m_qSpinDrvStatWorkstationNum1, f.m_qSpinDrvStatWorkstationNum2,
                             f.m_qSpinDrvStatWorkstationHigherIndex,
                             f.m_qSpinDrvStatWorkstationHigherNum,
                             f.m_qEditDrvStatWorkstationDriverName};
        f.m_qEditDrvStatWorkstationDriverName->clear();
        if (input.byName) {
            f.m_qEditDrvStatWorkstationDriverName->setText(input.driverName);
            // The arguments text uses whatever the driver number box holds at this point.
            f.m_qLabelArgs->setText(QStringLiteral(": ")
                                    + QString::number(f.m_qSpinDrvStatDriverNum->value()));
            applyRule(WorkstationWorkingList::ByNameRule);
        } else {
            f.m_qLabelArgs->clear();
            applyRule(WorkstationWorkingList::NumbersRule);
        }
        showEntries();
    }
    // Runs after the blockers end, for the current row, which may be null.
    writeRowTexts(currentRow());
}

void DialogFieldManager_WorkstationIDs::ApplyInput(cInput &input)
{
    input.workstations = m_list.list();
    input.driverName = m_form->m_qEditDrvStatWorkstationDriverName->text();
    // byName follows from a non-empty driver name, not from the radio, and all three fields are
    // written whether or not anything was edited.
    input.byName = !input.driverName.isEmpty();
}

void DialogFieldManager_WorkstationIDs::wsEntryModeUpdate(int)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    m_form->m_qGroupWsByName->setEnabled(m_form->m_qRadioWsDriverName->isChecked());
    m_form->m_qGroupWsByNumber->setEnabled(m_form->m_qRadioWsNumbers->isChecked());
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_WorkstationIDs::workstationDriverNameUpdate(const QString &)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    // A new driver name rebuilds the list from the launch data before the row texts are written.
    launchRefresh();
    writeRowTexts(row);
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_WorkstationIDs::driverNumUpdate(int)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    // Only in by-name mode does a new driver number rebuild the list; the row texts are rewritten
    // either way.
    if (m_form->m_qRadioWsDriverName->isChecked())
        launchRefresh();
    writeRowTexts(row);
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_WorkstationIDs::workstationNum1Update(int value)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    m_list.editFirst(value);
    applyRule(WorkstationWorkingList::NumbersRule);
    // With the position box on 1 the number box mirrors the edit; its slot then calls editAt(1)
    // and sets this box to the value it already holds, which emits nothing, so the exchange stops.
    if (m_form->m_qSpinDrvStatWorkstationHigherIndex->value() == 1)
        m_form->m_qSpinDrvStatWorkstationHigherNum->setValue(value);
    writeRowTexts(row);
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_WorkstationIDs::workstationNum2Update(int value)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    m_list.editSecond(value);
    applyRule(WorkstationWorkingList::NumbersRule);
    // The same mirroring as in workstationNum1Update, for position 2.
    if (m_form->m_qSpinDrvStatWorkstationHigherIndex->value() == 2)
        m_form->m_qSpinDrvStatWorkstationHigherNum->setValue(value);
    writeRowTexts(row);
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_WorkstationIDs::workstationHigherIndexUpdate(int index)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    applyRule(WorkstationWorkingList::NumbersRule);
    {
        const QSignalBlocker quiet(m_form->m_qSpinDrvStatWorkstationHigherNum);
        // Position count+1, one past the last entry, shows 0 for a new entry: with 3 entries,
        // position 4 shows 0; the number box is blocked so showing the value does not edit the
        // list.
        m_form->m_qSpinDrvStatWorkstationHigherNum->setValue(
            index == m_list.count() + 1 ? 0 : m_list.entry(index));
    }
    writeRowTexts(row);
    // Picking a position changes nothing: the row is checked, the module
    // is not marked changed.
    lv_paste->revalidateRow(row);
}

void DialogFieldManager_WorkstationIDs::workstationHigherNumUpdate(int value)
{
    QTreeWidgetItem *row = currentRow();
    const int index = m_form->m_qSpinDrvStatWorkstationHigherIndex->value();
    // Position 0 names no entry, so nothing is edited.
    if (!row || index == 0)
        return;
    m_list.editAt(index, value);
    applyRule(WorkstationWorkingList::NumbersRule);
    // Positions 1 and 2 copy the value into their own boxes; their slots edit the list again with
    // the same value and mirror back a value this box already holds, so no more signals follow.
    if (index == 2)
        m_form->m_qSpinDrvStatWorkstationNum2->setValue(value);
    else if (index == 1)
        m_form->m_qSpinDrvStatWorkstationNum1->setValue(value);
    writeRowTexts(row);
    noteEdit();
    finishUpdate(row);
}

// Alarm type ------------------------------------------------------------------

DialogFieldManager_AlarmType::DialogFieldManager_AlarmType(dialogBase *form, IGetDocuments *docs)
    : DialogFieldManager(form, docs)
{
    // Every box's toggled runs alarmTypeGroupUpdate.
    connect(form->m_qPushDrvStatAlarmTypeAll, &QPushButton::clicked, this,
            &DialogFieldManager_AlarmType::alarmTypeAllClicked);
    for (QCheckBox *box : {form->m_qCheckDrvStatAlarmTypePresence,
                           form->m_qCheckDrvStatAlarmTypeResilience,
                           form->m_qCheckDrvStatAlarmTypeConfig, form->m_qCheckAlarmTypeBreakage})
        connect(box, &QCheckBox::toggled, this, &DialogFieldManager_AlarmType::alarmTypeGroupUpdate);
}

void DialogFieldManager_AlarmType::ShowInput(const cInput &input)
{
    resetEdits();
    const QSignalBlocker quiet(m_form->m_qGroupDrvStatAlarmType);
    m_form->m_qCheckDrvStatAlarmTypePresence->setChecked(input.presenceAlarm);
    m_form->m_qCheckDrvStatAlarmTypeResilience->setChecked(input.resilienceAlarm);
    m_form->m_qCheckDrvStatAlarmTypeConfig->setChecked(input.configAlarm);
    m_form->m_qCheckAlarmTypeBreakage->setChecked(input.breakageAlarm);
}

void DialogFieldManager_AlarmType::ApplyInput(cInput &input)
{
    // All four flags are copied whether or not anything was edited.
    input.presenceAlarm = m_form->m_qCheckDrvStatAlarmTypePresence->isChecked();
    input.resilienceAlarm = m_form->m_qCheckDrvStatAlarmTypeResilience->isChecked();
    input.configAlarm = m_form->m_qCheckDrvStatAlarmTypeConfig->isChecked();
    input.breakageAlarm = m_form->m_qCheckAlarmTypeBreakage->isChecked();
}

void DialogFieldManager_AlarmType::alarmTypeGroupUpdate(bool)
{
    QTreeWidgetItem *row = currentRow();
    if (!row)
        return;
    // alarmTypeOfBoxes turns the four box states into the alarm type cell text.
    setCell(row, ColAlarmType,
            alarmTypeOfBoxes(m_form->m_qCheckDrvStatAlarmTypePresence->isChecked(),
                             m_form->m_qCheckDrvStatAlarmTypeResilience->isChecked(),
                             m_form->m_qCheckDrvStatAlarmTypeConfig->isChecked(),
                             m_form->m_qCheckAlarmTypeBreakage->isChecked()));
    noteEdit();
    finishUpdate(row);
}

void DialogFieldManager_AlarmType::alarmTypeAllClicked()
{
    // Each box that was unchecked emits toggled and so runs alarmTypeGroupUpdate once; with all
    // four already checked nothing changes and no slot runs.
    for (QCheckBox *box : {m_form->m_qCheckDrvStatAlarmTypePresence,
                           m_form->m_qCheckDrvStatAlarmTypeResilience,
                           m_form->m_qCheckDrvStatAlarmTypeConfig, m_form->m_qCheckAlarmTypeBreakage})
        box->setChecked(true);
}

} // namespace linkguard
