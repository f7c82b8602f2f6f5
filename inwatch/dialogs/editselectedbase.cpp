/*
 * Builds the widgets of "Edit Selected Inputs" in code: five tab pages (input source, input
 * states, holdoff, chatter, pulse stretch), each headed by a "Change" box, with Ok and Cancel
 * below. Every group is created disabled, and a table of toggled connections at the end of the
 * constructor lets a box enable the group it heads. All visible text is set in languageChange,
 * which names tabs by index, so the pages must be created in that order. The widgets are kept in
 * members, so the derived dialog and its field managers can reach them.
 */
#include "editselectedbase.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace inwatch {

namespace {

using zelk::ButtonGroupBox;
using zelk::formparts::make;

// A titled group, disabled until its box enables it.
ButtonGroupBox *titledGroup(QWidget *parent, const char *name)
{
    auto *group = new ButtonGroupBox(parent, name);
    // Disabled from the start, so its contents stay greyed until the box that heads it is ticked.
    group->setEnabled(false);
    return group;
}

// An untitled group of values drawn without a frame line, disabled until its
// box enables it.
QFrame *plainGroup(QWidget *parent, const char *name)
{
    auto *frame = make<QFrame>(parent, name);
    // No frame shape and zero line width, so the inner group reads as part of the titled group
    // around it rather than as a box of its own.
    frame->setFrameShape(QFrame::NoFrame);
    frame->setLineWidth(0);
    frame->setEnabled(false);
    return frame;
}

QRadioButton *radio(ButtonGroupBox *group, QBoxLayout *row, const char *name)
{
    auto *button = make<QRadioButton>(group, name);
    // Two separate steps: insert registers the button with the group, whose exclusivity the caller
    // sets, and addWidget gives it its place in the row.
    group->insert(button);
    row->addWidget(button);
    return button;
}

QSpinBox *spin(QWidget *parent, const char *name, int maximum)
{
    auto *box = make<QSpinBox>(parent, name);
    // The range always starts at 0; each caller sets its own maximum, for example 999 for the
    // device number.
    box->setRange(0, maximum);
    return box;
}

QComboBox *list(QWidget *parent, const char *name)
{
    auto *combo = make<QComboBox>(parent, name);
    // Not editable: the user can only pick entries put into the list, never type free text.
    combo->setEditable(false);
    return combo;
}

QWidget *page(QTabWidget *tabs, const char *name, QVBoxLayout *&layout)
{
    auto *w = make<QWidget>(tabs, name);
    // layout is an out-parameter; the caller keeps adding to this page through it until the next
    // page call replaces it.
    layout = zelk::formparts::pageLayout<QVBoxLayout>(w, "pageLayout");
    // The tab gets no text here; languageChange sets titles by index, so the order of the page
    // calls decides which title each page gets.
    tabs->addTab(w, QString());
    return w;
}

} // namespace

editSelectedBase::editSelectedBase(QWidget *parent, const char *name, bool modal,
                                   Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    using namespace zelk::formparts;
    // A null name falls back to "editSelectedBase"; the derived dialog passes its own name
    // instead.
    setObjectName(QLatin1String(name ? name : "editSelectedBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *top = pageLayout<QVBoxLayout>(this, "editSelectedBaseLayout");
    m_qTabDialogMain = make<QTabWidget>(this, "m_qTabDialogMain");
    // Stretch factor 1 gives the tabs the spare height, leaving the rest of the top layout at its
    // natural size.
    top->addWidget(m_qTabDialogMain, 1);
    QVBoxLayout *layout = nullptr;

    // Input source: numeric (driver type, device, slot) or an instance and
    // its parameter.
    QWidget *source = page(m_qTabDialogMain, "TabSource", layout);
    checkInputSource = make<QCheckBox>(source, "checkInputSource");
    layout->addWidget(checkInputSource);
    buttonGroupNumInstance = titledGroup(source, "buttonGroupNumInstance");
    // Exclusive, so only one of Numerical and Instance can be checked at a time.
    buttonGroupNumInstance->setExclusive(true);
    {
        auto *row = groupLayout<QHBoxLayout>(buttonGroupNumInstance, "numInstanceLayout");
        radioEditNumerical = radio(buttonGroupNumInstance, row, "radioEditNumerical");
        radioEditInstance = radio(buttonGroupNumInstance, row, "radioEditInstance");
    }
    layout->addWidget(buttonGroupNumInstance);
    // The numerical and instance groups sit side by side in this row, below the mode choice.
    auto *sides = boxLayout<QHBoxLayout>("sourceSides");
    layout->addLayout(sides);

    buttonGroupNumerical = titledGroup(source, "buttonGroupNumerical");
    {
        auto *col = groupLayout<QVBoxLayout>(buttonGroupNumerical, "numericalLayout");
        checkDriverNoType = make<QCheckBox>(buttonGroupNumerical, "checkDriverNoType");
        col->addWidget(checkDriverNoType);
        m_qGroupDrvNumType = plainGroup(buttonGroupNumerical, "m_qGroupDrvNumType");
        auto *grid = groupLayout<QGridLayout>(m_qGroupDrvNumType, "drvNumTypeLayout", 0);
        textDriverType = make<QLabel>(m_qGroupDrvNumType, "textDriverType");
        comboEditType = list(m_qGroupDrvNumType, "comboEditType");
        textDeviceNumber = make<QLabel>(m_qGroupDrvNumType, "textDeviceNumber");
        spinEdit = spin(m_qGroupDrvNumType, "spinEdit", 999);
        grid->addWidget(textDriverType, 0, 0);
        grid->addWidget(comboEditType, 0, 1);
        grid->addWidget(textDeviceNumber, 1, 0);
        grid->addWidget(spinEdit, 1, 1);
        col->addWidget(m_qGroupDrvNumType);
        checkChangeSlot = make<QCheckBox>(buttonGroupNumerical, "checkChangeSlot");
        col->addWidget(checkChangeSlot);
        m_qGroupDrvSlot = plainGroup(buttonGroupNumerical, "m_qGroupDrvSlot");
        auto *row = groupLayout<QHBoxLayout>(m_qGroupDrvSlot, "drvSlotLayout", 0);
        textSlot = make<QLabel>(m_qGroupDrvSlot, "textSlot");
        // Slots range from 0 to 5000, while device numbers above stop at 999.
        spinEditSlot = spin(m_qGroupDrvSlot, "spinEditSlot", 5000);
        row->addWidget(textSlot);
        row->addWidget(spinEditSlot, 1);
        col->addWidget(m_qGroupDrvSlot);
    }
    sides->addWidget(buttonGroupNumerical);

    buttonGroupInstance = titledGroup(source, "buttonGroupInstance");
    {
        auto *col = groupLayout<QVBoxLayout>(buttonGroupInstance, "instanceLayout");
        checkChangeInstance = make<QCheckBox>(buttonGroupInstance, "checkChangeInstance");
        col->addWidget(checkChangeInstance);
        m_qGroupInstance = plainGroup(buttonGroupInstance, "m_qGroupInstance");
        auto *grid = groupLayout<QGridLayout>(m_qGroupInstance, "instanceGridLayout", 0);
        textInstance = make<QLabel>(m_qGroupInstance, "textInstance");
        lineEditInstance = make<QLineEdit>(m_qGroupInstance, "lineEditInstance");
        textDeviceType = make<QLabel>(m_qGroupInstance, "textDeviceType");
        lineEditDevice = make<QLineEdit>(m_qGroupInstance, "lineEditDevice");
        // Disabled, and it gets no enabling connection in this file, so the device type is shown
        // but cannot be typed by the user.
        lineEditDevice->setEnabled(false);
        grid->addWidget(textInstance, 0, 0);
        grid->addWidget(lineEditInstance, 0, 1);
        grid->addWidget(textDeviceType, 1, 0);
        grid->addWidget(lineEditDevice, 1, 1);
        col->addWidget(m_qGroupInstance);
        checkChangeParam = make<QCheckBox>(buttonGroupInstance, "checkChangeParam");
        col->addWidget(checkChangeParam);
        m_qGroupParam = plainGroup(buttonGroupInstance, "m_qGroupParam");
        auto *row = groupLayout<QHBoxLayout>(m_qGroupParam, "paramLayout", 0);
        textParameter = make<QLabel>(m_qGroupParam, "textParameter");
        comboEditParam = list(m_qGroupParam, "comboEditParam");
        row->addWidget(textParameter);
        row->addWidget(comboEditParam, 1);
        col->addWidget(m_qGroupParam);
    }
    sides->addWidget(buttonGroupInstance);
    layout->addStretch(1);

    // Input states.
    QWidget *states = page(m_qTabDialogMain, "TabStates", layout);
    checkStatesChange = make<QCheckBox>(states, "checkStatesChange");
    layout->addWidget(checkStatesChange);
    buttonGroupSignalOn = titledGroup(states, "buttonGroupSignalOn");
    // Exclusive, so Alarm and Ok switch each other off.
    buttonGroupSignalOn->setExclusive(true);
    {
        auto *row = groupLayout<QHBoxLayout>(buttonGroupSignalOn, "signalOnLayout");
        radioAlarm = radio(buttonGroupSignalOn, row, "radioAlarm");
        radioOk = radio(buttonGroupSignalOn, row, "radioOk");
    }
    layout->addWidget(buttonGroupSignalOn);
    m_buttonGroupInputType = titledGroup(states, "m_buttonGroupInputType");
    // Exclusive across Discrete, Analogue and Alarm System Input.
    m_buttonGroupInputType->setExclusive(true);
    {
        auto *row = groupLayout<QHBoxLayout>(m_buttonGroupInputType, "inputTypeLayout");
        radioDiscrete = radio(m_buttonGroupInputType, row, "radioDiscrete");
        radioAnalogue = radio(m_buttonGroupInputType, row, "radioAnalogue");
        radioAlarmInput = radio(m_buttonGroupInputType, row, "radioAlarmInput");
    }
    layout->addWidget(m_buttonGroupInputType);
    // Like the signal-on group, this group gets no entry in the enables table below;
    // checkStatesChange enables only the input-type group.
    m_qButtonGroupStates = titledGroup(states, "m_qButtonGroupStates");
    {
        auto *row = groupLayout<QHBoxLayout>(m_qButtonGroupStates, "statesLayout");
        lineStates = make<QLineEdit>(m_qButtonGroupStates, "lineStates");
        row->addWidget(lineStates);
    }
    layout->addWidget(m_qButtonGroupStates);
    layout->addStretch(1);

    // The three time pages: a "Change" box, then a group holding the
    // setting's own box and its values.
    auto timePage = [this, &layout](const char *pageName, const char *changeName,
                                    const char *groupName, const char *checkName,
                                    const char *innerName, QCheckBox *&change,
                                    ButtonGroupBox *&group, QCheckBox *&check,
                                    QFrame *&inner) {
        // page reassigns the captured layout, so after each call layout refers to the new page.
        // The reference parameters store the new widgets straight into the members the caller
        // names.
        QWidget *w = page(m_qTabDialogMain, pageName, layout);
        change = make<QCheckBox>(w, changeName);
        layout->addWidget(change);
        group = titledGroup(w, groupName);
        auto *col = groupLayout<QVBoxLayout>(group, "groupLayout");
        check = make<QCheckBox>(group, checkName);
        col->addWidget(check);
        inner = plainGroup(group, innerName);
        col->addWidget(inner);
        layout->addWidget(group);
        layout->addStretch(1);
        // Returns the inner group's grid so the caller can add the page's own values, which it
        // must parent to the inner group.
        return groupLayout<QGridLayout>(inner, "valuesLayout", 0);
    };

    // After this call the four holdoff members are set, so the lines below can already parent
    // their widgets to m_qGroupHoldoff.
    QGridLayout *grid = timePage("TabHoldoff", "checkHoldoffChange", "buttonGroupHoldoff",
                                 "checkHoldoff", "m_qGroupHoldoff", checkHoldoffChange,
                                 buttonGroupHoldoff, checkHoldoff, m_qGroupHoldoff);
    textHoldoffPeriod = make<QLabel>(m_qGroupHoldoff, "textHoldoffPeriod");
    // The maximum of 40950 tenths of a second is 4095 seconds, in the units its label states.
    m_qSpinHoldoff = spin(m_qGroupHoldoff, "m_qSpinHoldoff", 40950);
    m_qLabelHoldoff = make<QLabel>(m_qGroupHoldoff, "m_qLabelHoldoff");
    grid->addWidget(textHoldoffPeriod, 0, 0);
    grid->addWidget(m_qSpinHoldoff, 0, 1);
    grid->addWidget(m_qLabelHoldoff, 0, 2);

    grid = timePage("TabChatter", "checkChatterChange", "buttonGroupChatter", "checkChatter",
                    "m_qGroupChatter", checkChatterChange, buttonGroupChatter, checkChatter,
                    m_qGroupChatter);
    textChatterPeriod = make<QLabel>(m_qGroupChatter, "textChatterPeriod");
    // The maximum of 864000 tenths is 86400 seconds; the threshold below runs from 0 to 99.
    m_qSpinChatPeriod = spin(m_qGroupChatter, "m_qSpinChatPeriod", 864000);
    m_qLabelChatPeriod = make<QLabel>(m_qGroupChatter, "m_qLabelChatPeriod");
    textChatterThreshold = make<QLabel>(m_qGroupChatter, "textChatterThreshold");
    m_qSpinChatThreshold = spin(m_qGroupChatter, "m_qSpinChatThreshold", 99);
    grid->addWidget(textChatterPeriod, 0, 0);
    grid->addWidget(m_qSpinChatPeriod, 0, 1);
    grid->addWidget(m_qLabelChatPeriod, 0, 2);
    grid->addWidget(textChatterThreshold, 1, 0);
    grid->addWidget(m_qSpinChatThreshold, 1, 1);

    grid = timePage("TabPulse", "checkPulseChange", "buttonGroupPulse", "checkPulse",
                    "m_qGroupPulse", checkPulseChange, buttonGroupPulse, checkPulse,
                    m_qGroupPulse);
    textPulsePeriod = make<QLabel>(m_qGroupPulse, "textPulsePeriod");
    // Same limit as the chatter period: 864000 tenths, that is 86400 seconds.
    m_qSpinPulsePeriod = spin(m_qGroupPulse, "m_qSpinPulsePeriod", 864000);
    m_qLabelPulsePeriod = make<QLabel>(m_qGroupPulse, "m_qLabelPulsePeriod");
    m_qLabelPulseEdge = make<QLabel>(m_qGroupPulse, "m_qLabelPulseEdge");
    // The items are filled in languageChange, not here.
    comboPulseEdge = list(m_qGroupPulse, "comboPulseEdge");
    grid->addWidget(textPulsePeriod, 0, 0);
    grid->addWidget(m_qSpinPulsePeriod, 0, 1);
    grid->addWidget(m_qLabelPulsePeriod, 0, 2);
    grid->addWidget(m_qLabelPulseEdge, 1, 0);
    grid->addWidget(comboPulseEdge, 1, 1);

    addOkCancel(this, top, buttonOk, buttonCancel);
    // Starts disabled; per the field managers' header, the main-tab manager enables it while one
    // of the top "Change" boxes is ticked.
    buttonOk->setEnabled(false);

    // Texts are set before sizing, so minimumSizeHint accounts for the labels. The dialog is then
    // at least 518 by 539, or larger where the hint is larger.
    languageChange();
    resize(minimumSizeHint().expandedTo(QSize(518, 539)));

    // A box enables the group it heads.
    const std::pair<QCheckBox *, QWidget *> enables[] = {
        {checkChatter, m_qGroupChatter},
        {checkPulse, m_qGroupPulse},
        {checkChatterChange, buttonGroupChatter},
        {checkPulseChange, buttonGroupPulse},
        {checkHoldoff, m_qGroupHoldoff},
        {checkHoldoffChange, buttonGroupHoldoff},
        {checkChangeInstance, m_qGroupInstance},
        {checkChangeSlot, m_qGroupDrvSlot},
        {checkChangeParam, m_qGroupParam},
        {checkDriverNoType, m_qGroupDrvNumType},
        {checkStatesChange, m_buttonGroupInputType},
    };
    // Each toggle sets the group's enabled state to the box's checked state; eleven pairs are
    // wired. The groups nest, and a child that was disabled on its own stays disabled when its
    // parent is enabled. So the chatter values, for example, need both checkChatterChange and
    // checkChatter ticked. The mode, numerical, instance, signal-on and states groups get no
    // connection here.
    for (const auto &[box, group] : enables)
        connect(box, &QCheckBox::toggled, group, &QWidget::setEnabled);
}

editSelectedBase::~editSelectedBase() = default;

void editSelectedBase::languageChange()
{
    setWindowTitle(tr("Edit Selected Inputs"));
    // Indexes 0 to 4 follow the order of the page calls in the constructor; a page added out of
    // order would get another page's title.
    m_qTabDialogMain->setTabText(0, tr("Input Source"));
    m_qTabDialogMain->setTabText(1, tr("Input States"));
    m_qTabDialogMain->setTabText(2, tr("Holdoff"));
    m_qTabDialogMain->setTabText(3, tr("Chatter"));
    m_qTabDialogMain->setTabText(4, tr("Pulse Stretch"));

    checkInputSource->setText(tr("Change Input Source"));
    buttonGroupNumInstance->setTitle(tr("Numerical or Instance"));
    radioEditNumerical->setText(tr("Numerical"));
    radioEditInstance->setText(tr("Instance"));
    buttonGroupNumerical->setTitle(tr("Numerical Input"));
    checkDriverNoType->setText(tr("Change Driver Number/Type"));
    textDriverType->setText(tr("Driver Type"));
    textDeviceNumber->setText(tr("Device Number"));
    checkChangeSlot->setText(tr("Change Slot"));
    textSlot->setText(tr("Slot"));
    buttonGroupInstance->setTitle(tr("Instance Input"));
    checkChangeInstance->setText(tr("Change Instance"));
    textInstance->setText(tr("Instance"));
    textDeviceType->setText(tr("Device Type"));
    checkChangeParam->setText(tr("Change Parameter"));
    textParameter->setText(tr("Parameter"));

    checkStatesChange->setText(tr("Change Input States"));
    buttonGroupSignalOn->setTitle(tr("Signal On"));
    radioAlarm->setText(tr("Alarm"));
    radioOk->setText(tr("Ok"));
    m_buttonGroupInputType->setTitle(tr("Input Type"));
    radioDiscrete->setText(tr("Discrete"));
    radioAnalogue->setText(tr("Analogue"));
    radioAlarmInput->setText(tr("Alarm System Input"));
    m_qButtonGroupStates->setTitle(tr("States"));

    checkHoldoffChange->setText(tr("Change Holdoff Settings"));
    buttonGroupHoldoff->setTitle(tr("Holdoff"));
    checkHoldoff->setText(tr("Holdoff"));
    textHoldoffPeriod->setText(tr("Holdoff Period"));
    m_qLabelHoldoff->setText(tr("in 1/10 second units"));

    checkChatterChange->setText(tr("Change Chatter Settings"));
    buttonGroupChatter->setTitle(tr("Chatter"));
    checkChatter->setText(tr("Chatter"));
    textChatterPeriod->setText(tr("Chatter Period"));
    m_qLabelChatPeriod->setText(tr("in 1/10 second units"));
    textChatterThreshold->setText(tr("Chatter Threshold"));

    checkPulseChange->setText(tr("Change Pulse Stretch Settings"));
    buttonGroupPulse->setTitle(tr("Pulse Stretch (Hold On)"));
    checkPulse->setText(tr("Pulse Stretch"));
    textPulsePeriod->setText(tr("Pulse Stretch period"));
    m_qLabelPulsePeriod->setText(tr("in 1/10 second units"));
    m_qLabelPulseEdge->setText(tr("Edge"));
    // Cleared first so that calling languageChange again does not add the edge entries a second
    // time. Index 0 is Positive and 1 is Negative, the index pulseEdgeUpdate receives.
    comboPulseEdge->clear();
    comboPulseEdge->addItems({tr("Positive"), tr("Negative")});

    zelk::formparts::okCancelTexts(this, buttonOk, buttonCancel, "Apply", nullptr);
}

} // namespace inwatch
