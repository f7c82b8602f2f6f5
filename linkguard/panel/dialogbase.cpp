/*
 * Builds the widgets of the "QVT Driver Status" group inside the form inherited from InputForm,
 * then gives them translated captions. The constructor has the base class create its input list
 * through a factory that makes a Calm_ListView, so lv_paste can be cast back from inputList().
 * Four sections (resilience, driver, workstations, alarm type) are each built as a group with its
 * own layout and stacked in groupBox15, which goes first into the inherited layout11.
 * languageChange dereferences every widget pointer, so it runs only at the end of the constructor,
 * once all of them exist, and before the resize so the size hint counts the caption text.
 */
#include "dialogbase.h"

#include "calm_listview.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace linkguard {

namespace {

using zelk::ButtonGroupBox;
using zelk::formparts::groupLayout;
using zelk::formparts::hSpacer;
using zelk::formparts::make;
using zelk::formparts::vSpacer;

// Creates a button group box under parent with the given object name; exclusivity is set by each
// caller, and the groups that hold no radio buttons are left as they come.
ButtonGroupBox *makeGroup(QWidget *parent, const char *name)
{
    return new ButtonGroupBox(parent, name);
}

// Both bounds are inclusive, and QSpinBox clamps any later setValue into them, so a value stored
// outside the range is shown as the nearest bound.
QSpinBox *makeSpin(QWidget *parent, const char *name, int low, int high)
{
    auto *spin = make<QSpinBox>(parent, name);
    spin->setRange(low, high);
    return spin;
}

// A radio button numbered in its group's order.
QRadioButton *makeRadio(ButtonGroupBox *group, const char *name)
{
    auto *radio = make<QRadioButton>(group, name);
    group->insert(radio);
    return radio;
}

} // namespace

// The factory runs inside the InputForm constructor, so the list is a Calm_ListView named
// "lv_paste" from the start.
dialogBase::dialogBase(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : InputForm(parent, name, fl, [](QWidget *form) { return new Calm_ListView(form, "lv_paste"); })
{
    // inputList() returns the widget the factory made, so this downcast holds; lv_paste is the
    // handle the field managers hand to their base class.
    lv_paste = static_cast<Calm_ListView *>(inputList());

    // The outer frame for all four sections; it expands both ways so it takes the space layout11
    // gives it with stretch 3.
    groupBox15 = make<QGroupBox>(m_qGroupMain, "groupBox15");
    groupBox15->setSizePolicy(QSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    groupBox15Layout = groupLayout<QVBoxLayout>(groupBox15, "groupBox15Layout");

    // Resilience.
    m_qGroupDrvStatResilience = makeGroup(groupBox15, "m_qGroupDrvStatResilience");
    // Exclusive so at most one of No, Yes and More is checked;
    // DialogFieldManager_ResilienceMode::ShowInput turns this off briefly to clear all three for
    // mode 0.
    m_qGroupDrvStatResilience->setExclusive(true);
    m_qGroupDrvStatResilienceLayout =
        groupLayout<QHBoxLayout>(m_qGroupDrvStatResilience, "m_qGroupDrvStatResilienceLayout");
    m_qRadioDrvStatResilienceNo = makeRadio(m_qGroupDrvStatResilience, "m_qRadioDrvStatResilienceNo");
    m_qGroupDrvStatResilienceLayout->addWidget(m_qRadioDrvStatResilienceNo);
    m_qRadioDrvStatResilienceYes =
        makeRadio(m_qGroupDrvStatResilience, "m_qRadioDrvStatResilienceYes");
    m_qGroupDrvStatResilienceLayout->addWidget(m_qRadioDrvStatResilienceYes);
    m_qRadioDrvStatResilienceMore =
        makeRadio(m_qGroupDrvStatResilience, "m_qRadioDrvStatResilienceMore");
    m_qGroupDrvStatResilienceLayout->addWidget(m_qRadioDrvStatResilienceMore);
    m_qSpinDrvStatResilienceNum =
        makeSpin(m_qGroupDrvStatResilience, "m_qSpinDrvStatResilienceNum", 1, 10);
    // The count starts disabled; the resilience manager enables it for More, or when no button is
    // checked.
    m_qSpinDrvStatResilienceNum->setEnabled(false);
    m_qGroupDrvStatResilienceLayout->addWidget(m_qSpinDrvStatResilienceNum);
    // A fixed 20 by 20 spacer between the count and the check box.
    m_qGroupDrvStatResilienceLayout->addItem(hSpacer(20, 20));
    m_qCheckTreatRxBrokenAsRxOnly =
        make<QCheckBox>(m_qGroupDrvStatResilience, "m_qCheckTreatRxBrokenAsRxOnly");
    m_qGroupDrvStatResilienceLayout->addWidget(m_qCheckTreatRxBrokenAsRxOnly);
    groupBox15Layout->addWidget(m_qGroupDrvStatResilience);

    // Driver: numeric or instance.
    m_qGroupNumericInstance = makeGroup(groupBox15, "m_qGroupNumericInstance");
    // Numeric and Instance are exclusive; in the grid each radio sits in column 0 of the row whose
    // column 1 holds the group it enables, row 0 numeric and row 1 instance.
    m_qGroupNumericInstance->setExclusive(true);
    m_qGroupNumericInstanceLayout =
        groupLayout<QGridLayout>(m_qGroupNumericInstance, "m_qGroupNumericInstanceLayout");
    m_qRadioNumeric = makeRadio(m_qGroupNumericInstance, "m_qRadioNumeric");
    m_qGroupNumericInstanceLayout->addWidget(m_qRadioNumeric, 0, 0);
    m_qRadioInstance = makeRadio(m_qGroupNumericInstance, "m_qRadioInstance");
    m_qGroupNumericInstanceLayout->addWidget(m_qRadioInstance, 1, 0);

    m_qGroupNumeric = makeGroup(m_qGroupNumericInstance, "m_qGroupNumeric");
    m_qGroupNumericLayout = groupLayout<QHBoxLayout>(m_qGroupNumeric, "m_qGroupNumericLayout");
    textLabel1_2_2 = make<QLabel>(m_qGroupNumeric, "textLabel1_2_2");
    m_qGroupNumericLayout->addWidget(textLabel1_2_2);
    // Driver number from 1 to 999; the driver manager shows an input's number here with this box's
    // signals blocked.
    m_qSpinDrvStatDriverNum = makeSpin(m_qGroupNumeric, "m_qSpinDrvStatDriverNum", 1, 999);
    m_qGroupNumericLayout->addWidget(m_qSpinDrvStatDriverNum);
    m_qGroupNumericLayout->addItem(hSpacer(20, 20));
    m_qLabelStatusDeviceNum = make<QLabel>(m_qGroupNumeric, "m_qLabelStatusDeviceNum");
    // Disabled, so it only displays; DialogFieldManager_DriverID::ShowInput replaces the caption
    // with the status device number on each input shown.
    m_qLabelStatusDeviceNum->setEnabled(false);
    m_qGroupNumericLayout->addWidget(m_qLabelStatusDeviceNum);
    m_qGroupNumericInstanceLayout->addWidget(m_qGroupNumeric, 0, 1);

    m_qGroupInstance = makeGroup(m_qGroupNumericInstance, "m_qGroupInstance");
    m_qGroupInstanceLayout = groupLayout<QGridLayout>(m_qGroupInstance, "m_qGroupInstanceLayout");
    textLabel2_5_2 = make<QLabel>(m_qGroupInstance, "textLabel2_5_2");
    m_qGroupInstanceLayout->addWidget(textLabel2_5_2, 0, 0);
    m_qEditDrvStatInstance = make<QLineEdit>(m_qGroupInstance, "m_qEditDrvStatInstance");
    m_qGroupInstanceLayout->addWidget(m_qEditDrvStatInstance, 0, 1);
    m_qComboDrvStatInstance = make<QComboBox>(m_qGroupInstance, "m_qComboDrvStatInstance");
    // Not editable: the combo only offers the known instances, and choosing one copies its text
    // into the instance edit at its left.
    m_qComboDrvStatInstance->setEditable(false);
    m_qGroupInstanceLayout->addWidget(m_qComboDrvStatInstance, 0, 2);
    textLabel2_3_2 = make<QLabel>(m_qGroupInstance, "textLabel2_3_2");
    m_qGroupInstanceLayout->addWidget(textLabel2_3_2, 1, 0);
    m_qEditDeviceType = make<QLineEdit>(m_qGroupInstance, "m_qEditDeviceType");
    // Disabled: it shows the type looked up for the instance, and spans columns 1 and 2 beneath
    // the edit and the combo.
    m_qEditDeviceType->setEnabled(false);
    m_qGroupInstanceLayout->addWidget(m_qEditDeviceType, 1, 1, 1, 2);
    // Column 1 takes the spare width, so the instance edit widens while the label and the combo
    // keep their size.
    m_qGroupInstanceLayout->setColumnStretch(1, 1);
    m_qGroupNumericInstanceLayout->addWidget(m_qGroupInstance, 1, 1);
    m_qGroupNumericInstanceLayout->setColumnStretch(1, 1);
    groupBox15Layout->addWidget(m_qGroupNumericInstance);

    // Workstations.
    m_qGroupDrvStatWorkstations = make<QGroupBox>(groupBox15, "m_qGroupDrvStatWorkstations");
    m_qGroupDrvStatWorkstationsLayout = groupLayout<QGridLayout>(
        m_qGroupDrvStatWorkstations, "m_qGroupDrvStatWorkstationsLayout");
    m_qGroupWsEntryMode = makeGroup(m_qGroupDrvStatWorkstations, "m_qGroupWsEntryMode");
    m_qGroupWsEntryMode->setExclusive(true);
    m_qGroupWsEntryModeLayout =
        groupLayout<QVBoxLayout>(m_qGroupWsEntryMode, "m_qGroupWsEntryModeLayout");
    m_qRadioWsDriverName = makeRadio(m_qGroupWsEntryMode, "m_qRadioWsDriverName");
    m_qGroupWsEntryModeLayout->addWidget(m_qRadioWsDriverName);
    m_qRadioWsNumbers = makeRadio(m_qGroupWsEntryMode, "m_qRadioWsNumbers");
    m_qGroupWsEntryModeLayout->addWidget(m_qRadioWsNumbers);
    m_qGroupDrvStatWorkstationsLayout->addWidget(m_qGroupWsEntryMode, 0, 0, 2, 1);

    m_qGroupWsByName = makeGroup(m_qGroupDrvStatWorkstations, "m_qGroupWsByName");
    m_qGroupWsByNameLayout = groupLayout<QHBoxLayout>(m_qGroupWsByName, "m_qGroupWsByNameLayout");
    textLabel3_2 = make<QLabel>(m_qGroupWsByName, "textLabel3_2");
    m_qGroupWsByNameLayout->addWidget(textLabel3_2);
    m_qEditDrvStatWorkstationDriverName =
        make<QLineEdit>(m_qGroupWsByName, "m_qEditDrvStatWorkstationDriverName");
    // Stretch 1 lets the driver name edit take the row's spare width, leaving the label and the
    // arguments text at their own size.
    m_qGroupWsByNameLayout->addWidget(m_qEditDrvStatWorkstationDriverName, 1);
    m_qLabelArgs = make<QLabel>(m_qGroupWsByName, "m_qLabelArgs");
    m_qGroupWsByNameLayout->addWidget(m_qLabelArgs);
    m_qGroupDrvStatWorkstationsLayout->addWidget(m_qGroupWsByName, 0, 1);

    m_qGroupWsByNumber = makeGroup(m_qGroupDrvStatWorkstations, "m_qGroupWsByNumber");
    m_qGroupWsByNumberLayout =
        groupLayout<QGridLayout>(m_qGroupWsByNumber, "m_qGroupWsByNumberLayout");
    // Adds one label and spin pair on row 0 of the by-number grid, the label in grid column 2
    // times column and the spin just right of it, and stores both through the reference
    // parameters; column 2, for instance, puts the label in grid column 4 and the spin in 5.
    const auto numberBox = [this](const char *labelName, QLabel *&label, const char *spinName,
                                  QSpinBox *&spin, int low, int high, int column) {
        label = make<QLabel>(m_qGroupWsByNumber, labelName);
        m_qGroupWsByNumberLayout->addWidget(label, 0, column * 2);
        spin = makeSpin(m_qGroupWsByNumber, spinName, low, high);
        m_qGroupWsByNumberLayout->addWidget(spin, 0, column * 2 + 1);
    };
    numberBox("textLabel4_2", textLabel4_2, "m_qSpinDrvStatWorkstationNum1",
              m_qSpinDrvStatWorkstationNum1, 0, 999, 0);
    numberBox("textLabel5_2", textLabel5_2, "m_qSpinDrvStatWorkstationNum2",
              m_qSpinDrvStatWorkstationNum2, 0, 999, 1);
    // The position box counts from 1 to 10; the number box beside it edits the workstation at that
    // position.
    numberBox("textLabel6_2", textLabel6_2, "m_qSpinDrvStatWorkstationHigherIndex",
              m_qSpinDrvStatWorkstationHigherIndex, 1, 10, 2);
    numberBox("textLabel7_2", textLabel7_2, "m_qSpinDrvStatWorkstationHigherNum",
              m_qSpinDrvStatWorkstationHigherNum, 0, 999, 3);
    m_qGroupDrvStatWorkstationsLayout->addWidget(m_qGroupWsByNumber, 1, 1);
    m_qGroupDrvStatWorkstationsLayout->setColumnStretch(1, 1);
    groupBox15Layout->addWidget(m_qGroupDrvStatWorkstations);

    // Alarm type.
    m_qGroupDrvStatAlarmType = makeGroup(groupBox15, "m_qGroupDrvStatAlarmType");
    m_qGroupDrvStatAlarmTypeLayout =
        groupLayout<QHBoxLayout>(m_qGroupDrvStatAlarmType, "m_qGroupDrvStatAlarmTypeLayout");
    m_qPushDrvStatAlarmTypeAll = make<QPushButton>(m_qGroupDrvStatAlarmType, "m_qPushDrvStatAlarmTypeAll");
    m_qGroupDrvStatAlarmTypeLayout->addWidget(m_qPushDrvStatAlarmTypeAll);
    // Each box is created, registered with the group and laid out in one step, in the order of the
    // calls below.
    const auto alarmBox = [this](const char *boxName) {
        auto *box = make<QCheckBox>(m_qGroupDrvStatAlarmType, boxName);
        m_qGroupDrvStatAlarmType->insert(box);
        m_qGroupDrvStatAlarmTypeLayout->addWidget(box);
        return box;
    };
    m_qCheckDrvStatAlarmTypePresence = alarmBox("m_qCheckDrvStatAlarmTypePresence");
    m_qCheckDrvStatAlarmTypeResilience = alarmBox("m_qCheckDrvStatAlarmTypeResilience");
    m_qCheckDrvStatAlarmTypeConfig = alarmBox("m_qCheckDrvStatAlarmTypeConfig");
    m_qCheckAlarmTypeBreakage = alarmBox("m_qCheckAlarmTypeBreakage");
    m_qGroupDrvStatAlarmTypeLayout->addItem(hSpacer(20, 20));
    groupBox15Layout->addWidget(m_qGroupDrvStatAlarmType);
    // A vertical spacer below the last section.
    groupBox15Layout->addItem(vSpacer(20, 10));

    // Index 0 puts the group ahead of whatever layout11 already holds, with stretch 3.
    layout11->insertWidget(0, groupBox15, 3);
    // Tabbing moves from the last alarm type box on to procsListBox.
    setTabOrder(m_qCheckAlarmTypeBreakage, procsListBox);

    languageChange();
    // The form opens at 919 by 929, or larger in either direction if its minimum size hint asks
    // for more.
    resize(QSize(919, 929).expandedTo(minimumSizeHint()));
}

dialogBase::~dialogBase() = default;

// The base form's texts come first, then this group's; every string is translated in the
// "dialogBase" context.
void dialogBase::languageChange()
{
    InputForm::languageChange();
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("dialogBase", text);
    };
    // Captions, then tool tips, in the form's order.
    const std::pair<QWidget *, const char *> captions[] = {
        {groupBox15, "QVT Driver Status"}, {m_qGroupDrvStatResilience, "Resilience"},
        {m_qRadioDrvStatResilienceNo, "No"}, {m_qRadioDrvStatResilienceYes, "Yes"},
        {m_qRadioDrvStatResilienceMore, "More"},
        {m_qCheckTreatRxBrokenAsRxOnly, "Treat RxBroken As RxOnly"},
        {m_qGroupNumericInstance, "Driver - Numeric or Instance"},
        {m_qRadioNumeric, "Numeric"}, {m_qRadioInstance, "Instance"},
        {textLabel1_2_2, "Slot/Device Number"}, {m_qLabelStatusDeviceNum, "Status Device Number"},
        {textLabel2_5_2, "Instance"}, {textLabel2_3_2, "Device Type"},
        {m_qGroupDrvStatWorkstations, "Workstations"}, {m_qRadioWsDriverName, "By Name"},
        {m_qRadioWsNumbers, "Numbers"}, {textLabel3_2, "Driver Name"}, {m_qLabelArgs, "Arguments"},
        {textLabel4_2, "WS 1"}, {textLabel5_2, "ws 2"}, {textLabel6_2, "WS"},
        {textLabel7_2, "Number"}, {m_qGroupDrvStatAlarmType, "Alarm Type"},
        {m_qPushDrvStatAlarmTypeAll, "All"}, {m_qCheckDrvStatAlarmTypePresence, "Presence"},
        {m_qCheckDrvStatAlarmTypeResilience, "Resilience"},
        {m_qCheckDrvStatAlarmTypeConfig, "Config"}, {m_qCheckAlarmTypeBreakage, "Breakage"},
    };
    // Each widget gets its text by kind: a group box its title, a label its text, any button
    // (radio, check or push) its text; a widget of none of these kinds gets nothing.
    for (const auto &[widget, text] : captions) {
        if (auto *box = qobject_cast<QGroupBox *>(widget))
            box->setTitle(tr(text));
        else if (auto *label = qobject_cast<QLabel *>(widget))
            label->setText(tr(text));
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            button->setText(tr(text));
    }
    // Tool tips are set directly, since any widget takes one.
    const std::pair<QWidget *, const char *> tips[] = {
        {m_qRadioNumeric, "Numerical, classic ZELK type."},
        {m_qRadioInstance, "Instance type"},
        {m_qSpinDrvStatDriverNum, "the ZELK device Id"},
        {m_qEditDeviceType, "The device type of this instance"},
    };
    for (const auto &[widget, text] : tips)
        widget->setToolTip(tr(text));
}

} // namespace linkguard
