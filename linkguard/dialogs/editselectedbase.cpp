/*
 * Builds the form of "Edit Selected Inputs": a top check box, four framed groups (resilience,
 * driver, workstations, alarm type), a spacer and an OK/Cancel row, stacked top to bottom. Each
 * group holds its own Change box above an inner group of controls. The groups and the inner groups
 * all start disabled. The connections made last in the constructor let the top box enable the
 * groups and each Change box its controls, so a control is usable only while both boxes are
 * ticked. The texts are set in languageChange, which the constructor calls once before sizing the
 * dialog.
 */
#include "editselectedbase.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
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
using zelk::formparts::boxLayout;
using zelk::formparts::groupLayout;
using zelk::formparts::make;

// One of the four main groups: framed and titled, disabled until the top
// box enables it.
ButtonGroupBox *mainGroup(QWidget *parent, const char *name, QVBoxLayout *&layout)
{
    // The group starts disabled; the constructor's last connections enable it when the top box is
    // ticked.
    auto *group = new ButtonGroupBox(parent, name);
    group->setEnabled(false);
    // The new layout is handed back through the reference, so the caller's one layout variable
    // always points at the group made last.
    layout = groupLayout<QVBoxLayout>(group, "groupLayout");
    layout->setAlignment(Qt::Alignment());
    return group;
}

// A group inside a main group: no title, no frame line, no margin.
ButtonGroupBox *innerGroup(QWidget *parent, const char *name)
{
    auto *group = new ButtonGroupBox(parent, name);
    group->setFrameless();
    return group;
}

template<class L>
L *innerLayout(QWidget *group)
{
    auto *l = groupLayout<L>(group, "innerLayout", 0);
    l->setAlignment(Qt::Alignment());
    return l;
}

QRadioButton *radio(ButtonGroupBox *group, QBoxLayout *row, const char *name, int id)
{
    auto *button = make<QRadioButton>(group, name);
    // The id is what the group reports for this button; ids run from 0 in the order the
    // constructor adds the buttons, e.g. No 0, Yes 1, More 2.
    group->insert(button, id);
    row->addWidget(button);
    return button;
}

QSpinBox *spin(QWidget *parent, const char *name, int minimum, int maximum)
{
    auto *box = make<QSpinBox>(parent, name);
    // Both bounds are inclusive: the resilience count takes 1 to 10, the device number 1 to 999.
    box->setRange(minimum, maximum);
    return box;
}

} // namespace

editSelectedBase::editSelectedBase(QWidget *parent, const char *name, bool modal,
                                   Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    using namespace zelk::formparts;
    // A null name falls back to the class name.
    setObjectName(QLatin1String(name ? name : "editSelectedBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    editSelectedBaseLayout = pageLayout<QVBoxLayout>(this, "editSelectedBaseLayout");
    // Reused for all four main groups: each mainGroup call repoints it, so every group->addWidget
    // below goes into the group made just before it. Moving a call across a mainGroup line would
    // put the widget in the wrong group.
    QVBoxLayout *group = nullptr;

    // The top box comes first in the page and gates all four groups.
    m_qCheckChangeDrvStatSettings = make<QCheckBox>(this, "m_qCheckChangeDrvStatSettings");
    editSelectedBaseLayout->addWidget(m_qCheckChangeDrvStatSettings);

    // Resilience: No, Yes or More with a count.
    m_qGroupDrvStatResilience = mainGroup(this, "m_qGroupDrvStatResilience", group);
    m_qCheckChangeDrvStatResilienceMode =
        make<QCheckBox>(m_qGroupDrvStatResilience, "m_qCheckChangeDrvStatResilienceMode");
    group->addWidget(m_qCheckChangeDrvStatResilienceMode);
    m_qGroupDrvStatResilienceControls =
        innerGroup(m_qGroupDrvStatResilience, "m_qGroupDrvStatResilienceControls");
    // The controls wait for the group's own Change box as well as for the top box.
    m_qGroupDrvStatResilienceControls->setEnabled(false);
    // Exclusive: only one of No, Yes and More is checked at a time.
    m_qGroupDrvStatResilienceControls->setExclusive(true);
    {
        auto *row = innerLayout<QHBoxLayout>(m_qGroupDrvStatResilienceControls);
        m_qRadioDrvStatResilienceNo = radio(m_qGroupDrvStatResilienceControls, row,
                                            "m_qRadioDrvStatResilienceNo", 0);
        m_qRadioDrvStatResilienceYes = radio(m_qGroupDrvStatResilienceControls, row,
                                             "m_qRadioDrvStatResilienceYes", 1);
        m_qRadioDrvStatResilienceMore = radio(m_qGroupDrvStatResilienceControls, row,
                                              "m_qRadioDrvStatResilienceMore", 2);
        m_qSpinDrvStatResilienceNum =
            spin(m_qGroupDrvStatResilienceControls, "m_qSpinDrvStatResilienceNum", 1, 10);
        row->addWidget(m_qSpinDrvStatResilienceNum);
        row->addStretch(1);
        // The form opens with Yes chosen.
        m_qRadioDrvStatResilienceYes->setChecked(true);
        // "Yes" takes no count.
        m_qSpinDrvStatResilienceNum->setEnabled(false);
    }
    group->addWidget(m_qGroupDrvStatResilienceControls);
    // The main groups go into the page in the order built: resilience, driver, workstations, alarm
    // type.
    editSelectedBaseLayout->addWidget(m_qGroupDrvStatResilience);

    // Driver: a device number, or a driver instance of the instance list.
    m_qGroupDrvStatDriver = mainGroup(this, "m_qGroupDrvStatDriver", group);
    m_qCheckChangeDrvStatDriver =
        make<QCheckBox>(m_qGroupDrvStatDriver, "m_qCheckChangeDrvStatDriver");
    group->addWidget(m_qCheckChangeDrvStatDriver);
    m_qGroupDrvStatDriverControls = innerGroup(m_qGroupDrvStatDriver, "m_qGroupDrvStatDriverControls");
    // Same gating as the resilience controls: the Change Driver box enables them.
    m_qGroupDrvStatDriverControls->setEnabled(false);
    {
        // Two columns: the Numeric/Instance radios on the left, the numeric and instance fields
        // stacked on the right.
        auto *columns = innerLayout<QHBoxLayout>(m_qGroupDrvStatDriverControls);
        auto *layout7 = boxLayout<QVBoxLayout>("layout7");
        buttonGroupNumInstance = innerGroup(m_qGroupDrvStatDriverControls, "buttonGroupNumInstance");
        // Ids: Numeric 0, Instance 1.
        buttonGroupNumInstance->setExclusive(true);
        auto *kinds = innerLayout<QVBoxLayout>(buttonGroupNumInstance);
        radioEditNumeric = radio(buttonGroupNumInstance, kinds, "radioEditNumeric", 0);
        radioEditInstance = radio(buttonGroupNumInstance, kinds, "radioEditInstance", 1);
        layout7->addWidget(buttonGroupNumInstance);
        // The stretch keeps the two radios at the top of the left column.
        layout7->addStretch(1);
        columns->addLayout(layout7);

        auto *layout6 = boxLayout<QVBoxLayout>("layout6");
        m_qGroupNumeric = innerGroup(m_qGroupDrvStatDriverControls, "m_qGroupNumeric");
        auto *numeric = innerLayout<QHBoxLayout>(m_qGroupNumeric);
        textLabel1_2_2 = make<QLabel>(m_qGroupNumeric, "textLabel1_2_2");
        m_qSpinDrvStatDriverNum = spin(m_qGroupNumeric, "m_qSpinDrvStatDriverNum", 1, 999);
        m_qLabelStatusDeviceNum = make<QLabel>(m_qGroupNumeric, "m_qLabelStatusDeviceNum");
        // It starts disabled; with stretch factor 1 below it takes the row's spare width.
        m_qLabelStatusDeviceNum->setEnabled(false);
        numeric->addWidget(textLabel1_2_2);
        numeric->addWidget(m_qSpinDrvStatDriverNum);
        numeric->addWidget(m_qLabelStatusDeviceNum, 1);
        layout6->addWidget(m_qGroupNumeric);

        m_qGroupInstance = innerGroup(m_qGroupDrvStatDriverControls, "m_qGroupInstance");
        auto *grid = innerLayout<QGridLayout>(m_qGroupInstance);
        textLabel2_5 = make<QLabel>(m_qGroupInstance, "textLabel2_5");
        m_qEditDrvStatInstance = make<QLineEdit>(m_qGroupInstance, "m_qEditDrvStatInstance");
        m_qComboDrvStatInstance = make<QComboBox>(m_qGroupInstance, "m_qComboDrvStatInstance");
        // Not editable, so only the combo's own items can be picked; Expanding lets it take the
        // spare width of its column.
        m_qComboDrvStatInstance->setEditable(false);
        m_qComboDrvStatInstance->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        textLabel4_2 = make<QLabel>(m_qGroupInstance, "textLabel4_2");
        lineEditDevice = make<QLineEdit>(m_qGroupInstance, "lineEditDevice");
        // Starts disabled, like the status label of the numeric row.
        lineEditDevice->setEnabled(false);
        // Row 0 has the label at column 0, the instance edit over columns 1 and 2, and the combo
        // at column 3. Row 1 has the Device Type label over columns 0 and 1 and the device field
        // over columns 2 and 3.
        grid->addWidget(textLabel2_5, 0, 0);
        grid->addWidget(m_qEditDrvStatInstance, 0, 1, 1, 2);
        grid->addWidget(m_qComboDrvStatInstance, 0, 3);
        grid->addWidget(textLabel4_2, 1, 0, 1, 2);
        grid->addWidget(lineEditDevice, 1, 2, 1, 2);
        layout6->addWidget(m_qGroupInstance);
        // Stretch factor 1 gives the right column all spare width; the radio column keeps its
        // hint.
        columns->addLayout(layout6, 1);
    }
    group->addWidget(m_qGroupDrvStatDriverControls);
    editSelectedBaseLayout->addWidget(m_qGroupDrvStatDriver);

    // Workstations: by driver name (from the launch list) or by numbers.
    m_qGroupDrvStatWorkstations = mainGroup(this, "m_qGroupDrvStatWorkstations", group);
    m_qCheckChangeDrvStatWorkstations =
        make<QCheckBox>(m_qGroupDrvStatWorkstations, "m_qCheckChangeDrvStatWorkstations");
    group->addWidget(m_qCheckChangeDrvStatWorkstations);
    m_qGroupDrvStatWorkstationsControls =
        innerGroup(m_qGroupDrvStatWorkstations, "m_qGroupDrvStatWorkstationsControls");
    // Gated by Change Workstations like the other groups' controls.
    m_qGroupDrvStatWorkstationsControls->setEnabled(false);
    {
        auto *grid = innerLayout<QGridLayout>(m_qGroupDrvStatWorkstationsControls);
        m_qGroupWsEntryMode = innerGroup(m_qGroupDrvStatWorkstationsControls, "m_qGroupWsEntryMode");
        // Ids: By Name 0, Numbers 1.
        m_qGroupWsEntryMode->setExclusive(true);
        auto *modes = innerLayout<QVBoxLayout>(m_qGroupWsEntryMode);
        m_qRadioWsDriverName = radio(m_qGroupWsEntryMode, modes, "m_qRadioWsDriverName", 0);
        m_qRadioWsNumbers = radio(m_qGroupWsEntryMode, modes, "m_qRadioWsNumbers", 1);
        // The mode radios span both grid rows in column 0, so By Name sits beside the name row at
        // (0, 1) and Numbers beside the number row at (1, 1).
        grid->addWidget(m_qGroupWsEntryMode, 0, 0, 2, 1);

        m_qGroupWsByName = innerGroup(m_qGroupDrvStatWorkstationsControls, "m_qGroupWsByName");
        auto *byName = innerLayout<QHBoxLayout>(m_qGroupWsByName);
        textLabel3_4 = make<QLabel>(m_qGroupWsByName, "textLabel3_4");
        m_qEditDrvStatWorkstationDriverName =
            make<QLineEdit>(m_qGroupWsByName, "m_qEditDrvStatWorkstationDriverName");
        byName->addWidget(textLabel3_4);
        byName->addWidget(m_qEditDrvStatWorkstationDriverName, 1);
        grid->addWidget(m_qGroupWsByName, 0, 1);

        m_qGroupWsByNumber = innerGroup(m_qGroupDrvStatWorkstationsControls, "m_qGroupWsByNumber");
        auto *byNumber = innerLayout<QHBoxLayout>(m_qGroupWsByNumber);
        textLabel4_4 = make<QLabel>(m_qGroupWsByNumber, "textLabel4_4");
        // Workstation numbers take 0 to 999; the higher index below takes 1 to 10.
        m_qSpinDrvStatWorkstationNum1 = spin(m_qGroupWsByNumber, "m_qSpinDrvStatWorkstationNum1", 0, 999);
        textLabel5_3 = make<QLabel>(m_qGroupWsByNumber, "textLabel5_3");
        m_qSpinDrvStatWorkstationNum2 = spin(m_qGroupWsByNumber, "m_qSpinDrvStatWorkstationNum2", 0, 999);
        textLabel6_2 = make<QLabel>(m_qGroupWsByNumber, "textLabel6_2");
        m_qSpinDrvStatWorkstationHigherIndex =
            spin(m_qGroupWsByNumber, "m_qSpinDrvStatWorkstationHigherIndex", 1, 10);
        textLabel7_2 = make<QLabel>(m_qGroupWsByNumber, "textLabel7_2");
        m_qSpinDrvStatWorkstationHigherNum =
            spin(m_qGroupWsByNumber, "m_qSpinDrvStatWorkstationHigherNum", 0, 999);
        // Each label precedes its spin box: W/s 1, W/s 2, W/s with the index, then Number.
        byNumber->addWidget(textLabel4_4);
        byNumber->addWidget(m_qSpinDrvStatWorkstationNum1);
        byNumber->addWidget(textLabel5_3);
        byNumber->addWidget(m_qSpinDrvStatWorkstationNum2);
        byNumber->addWidget(textLabel6_2);
        byNumber->addWidget(m_qSpinDrvStatWorkstationHigherIndex);
        byNumber->addWidget(textLabel7_2);
        byNumber->addWidget(m_qSpinDrvStatWorkstationHigherNum);
        grid->addWidget(m_qGroupWsByNumber, 1, 1);
    }
    group->addWidget(m_qGroupDrvStatWorkstationsControls);
    editSelectedBaseLayout->addWidget(m_qGroupDrvStatWorkstations);

    // Alarm type: the four alarms, "All" ticking the first three.
    m_qGroupDrvStatAlarmType = mainGroup(this, "m_qGroupDrvStatAlarmType", group);
    m_qCheckChangeDrvStatAlarmType =
        make<QCheckBox>(m_qGroupDrvStatAlarmType, "m_qCheckChangeDrvStatAlarmType");
    group->addWidget(m_qCheckChangeDrvStatAlarmType);
    m_qGroupDrvStatAlarmTypeControls =
        innerGroup(m_qGroupDrvStatAlarmType, "m_qGroupDrvStatAlarmTypeControls");
    m_qGroupDrvStatAlarmTypeControls->setEnabled(false);
    {
        auto *row = innerLayout<QHBoxLayout>(m_qGroupDrvStatAlarmTypeControls);
        m_qPushDrvStatAlarmTypeAll =
            make<QPushButton>(m_qGroupDrvStatAlarmTypeControls, "m_qPushDrvStatAlarmTypeAll");
        // With autoDefault off, focusing All does not make it the default button, so Enter does
        // not press it.
        m_qPushDrvStatAlarmTypeAll->setAutoDefault(false);
        m_qCheckDrvStatAlarmTypePresence =
            make<QCheckBox>(m_qGroupDrvStatAlarmTypeControls, "m_qCheckDrvStatAlarmTypePresence");
        m_qCheckDrvStatAlarmTypeResilience =
            make<QCheckBox>(m_qGroupDrvStatAlarmTypeControls, "m_qCheckDrvStatAlarmTypeResilience");
        m_qCheckDrvStatAlarmTypeConfig =
            make<QCheckBox>(m_qGroupDrvStatAlarmTypeControls, "m_qCheckDrvStatAlarmTypeConfig");
        m_qCheckAlarmTypeBreakage =
            make<QCheckBox>(m_qGroupDrvStatAlarmTypeControls, "m_qCheckAlarmTypeBreakage");
        row->addWidget(m_qPushDrvStatAlarmTypeAll);
        // Added after All in this order: Presence, Resilience, Config, Breakage.
        for (QCheckBox *box : {m_qCheckDrvStatAlarmTypePresence, m_qCheckDrvStatAlarmTypeResilience,
                               m_qCheckDrvStatAlarmTypeConfig, m_qCheckAlarmTypeBreakage})
            row->addWidget(box);
        row->addStretch(1);
    }
    group->addWidget(m_qGroupDrvStatAlarmTypeControls);
    editSelectedBaseLayout->addWidget(m_qGroupDrvStatAlarmType);

    // A 20 by 16 vertical spacer separates the groups from the button row.
    editSelectedBaseLayout->addItem(vSpacer(20, 16));
    // buttonOk and buttonCancel are set by this call and used from here on.
    Layout1 = named(okCancelRow(this, buttonOk, buttonCancel), "Layout1");
    Layout1->setSpacing(kSpacing);
    editSelectedBaseLayout->addLayout(Layout1);
    // OK starts disabled; EditSelected::enableApply enables it once the top box is ticked.
    buttonOk->setEnabled(false);

    // Texts are set before sizing, so the minimum size hint already counts them.
    languageChange();
    // At least 518 by 551, wider or taller where the hint needs it: a hint of 600 by 500 gives 600
    // by 551.
    resize(minimumSizeHint().expandedTo(QSize(518, 551)));

    // The top box enables the four groups; each group's box its controls.
    for (QWidget *g : {static_cast<QWidget *>(m_qGroupDrvStatResilience),
                       static_cast<QWidget *>(m_qGroupDrvStatDriver),
                       static_cast<QWidget *>(m_qGroupDrvStatWorkstations),
                       static_cast<QWidget *>(m_qGroupDrvStatAlarmType)})
        connect(m_qCheckChangeDrvStatSettings, &QCheckBox::toggled, g, &QWidget::setEnabled);
    // These connections come after every setEnabled(false) above, and toggled fires only on a
    // change, so the starting states stand until a box is clicked. A disabled main group also
    // disables its controls, so unticking the top box turns everything off, while each Change box
    // keeps its tick for when the top box is ticked again.
    const std::pair<QCheckBox *, QWidget *> enables[] = {
        {m_qCheckChangeDrvStatResilienceMode, m_qGroupDrvStatResilienceControls},
        {m_qCheckChangeDrvStatDriver, m_qGroupDrvStatDriverControls},
        {m_qCheckChangeDrvStatWorkstations, m_qGroupDrvStatWorkstationsControls},
        {m_qCheckChangeDrvStatAlarmType, m_qGroupDrvStatAlarmTypeControls},
    };
    for (const auto &[box, controls] : enables)
        connect(box, &QCheckBox::toggled, controls, &QWidget::setEnabled);
}

editSelectedBase::~editSelectedBase() = default;

void editSelectedBase::languageChange()
{
    // Calling this again resets every text below.
    setWindowTitle(tr("Edit Selected Inputs"));
    m_qCheckChangeDrvStatSettings->setText(tr("Change Qvt Driver Status Settings"));

    m_qGroupDrvStatResilience->setTitle(tr("Resilience"));
    m_qCheckChangeDrvStatResilienceMode->setText(tr("Change Mode"));
    m_qRadioDrvStatResilienceNo->setText(tr("No"));
    m_qRadioDrvStatResilienceYes->setText(tr("Yes"));
    m_qRadioDrvStatResilienceMore->setText(tr("More"));

    m_qGroupDrvStatDriver->setTitle(tr("Driver - Numeric or Instance"));
    m_qCheckChangeDrvStatDriver->setText(tr("Change Driver"));
    radioEditNumeric->setText(tr("Numeric"));
    radioEditInstance->setText(tr("Instance"));
    textLabel1_2_2->setText(tr("Device Number"));
    m_qLabelStatusDeviceNum->setText(tr("Status Device Number"));
    textLabel2_5->setText(tr("Instance"));
    textLabel4_2->setText(tr("Device Type"));

    m_qGroupDrvStatWorkstations->setTitle(tr("Workstations"));
    m_qCheckChangeDrvStatWorkstations->setText(tr("Change Workstations"));
    m_qRadioWsDriverName->setText(tr("By Name"));
    m_qRadioWsNumbers->setText(tr("Numbers"));
    textLabel3_4->setText(tr("Driver Name"));
    textLabel4_4->setText(tr("W/s 1"));
    textLabel5_3->setText(tr("W/s 2"));
    textLabel6_2->setText(tr("W/s"));
    textLabel7_2->setText(tr("Number"));

    m_qGroupDrvStatAlarmType->setTitle(tr("Alarm Type"));
    m_qCheckChangeDrvStatAlarmType->setText(tr("Change Alarm Type"));
    m_qPushDrvStatAlarmTypeAll->setText(tr("All"));
    m_qCheckDrvStatAlarmTypePresence->setText(tr("Presence"));
    m_qCheckDrvStatAlarmTypeResilience->setText(tr("Resilience"));
    m_qCheckDrvStatAlarmTypeConfig->setText(tr("Config"));
    m_qCheckAlarmTypeBreakage->setText(tr("Breakage"));

    // The OK button of this form is labelled Apply.
    zelk::formparts::okCancelTexts(this, buttonOk, buttonCancel, "Apply", nullptr);
}

} // namespace linkguard
