/*
 * Lays out the input editor form on top of InputForm: a Calm_ListView serves as the input list, an
 * extra "New Input from Instances" button joins the button column, and a four-page tab widget
 * (Required, Holdoff, Chatter, Pulse Stretch) goes into the form's layout. The constructor only
 * creates and places widgets, leaving every visible text to languageChange, which it calls once
 * all widgets exist. Signal connections made at the end tie each option check box to the enabled
 * state of the controls beneath it, and tie the alarm-system radio button to disabling the three
 * option groups. Button groups give their radio buttons fixed ids through insert.
 */
#include "dialogbase.h"

#include "calm_listview.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formlabel.h"
#include "widgets/formparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace inwatch {

namespace {

using zelk::formparts::boxLayout;
using zelk::formparts::groupLayout;
using zelk::formparts::hSpacer;
using zelk::formparts::make;
using zelk::formparts::makeSunken;
using zelk::formparts::pageLayout;
using zelk::formparts::vSpacer;

// Thin wrapper so every group box on the pages is created the same way.
zelk::ButtonGroupBox *makeGroup(QWidget *parent, const char *name)
{
    return new zelk::ButtonGroupBox(parent, name);
}

// The three boxes beneath an option box, flat; setFramelessStyle() gives
// them their look once their widgets are in them.
zelk::ButtonGroupBox *makeControlsGroup(QWidget *parent, const char *name)
{
    auto *g = makeGroup(parent, name);
    g->setFlat(true);
    // Starts disabled because its check box starts unchecked; the toggled connection made at the
    // end of the constructor is what enables it later.
    g->setEnabled(false);
    return g;
}

// Shorthand for building the size policies used below.
QSizePolicy policy(QSizePolicy::Policy h, QSizePolicy::Policy v)
{
    return QSizePolicy(h, v);
}

} // namespace

dialogBase::dialogBase(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : InputForm(parent, name, fl, [](QWidget *form) { return new Calm_ListView(form, "lv_paste"); })
{
    // The static_cast holds only because the factory above makes a Calm_ListView.
    lv_paste = static_cast<Calm_ListView *>(inputList());

    // "New Input from Instances" below "Edit Selected".
    m_qPushNewInputFromInstances = make<QPushButton>(this, "m_qPushNewInputFromInstances");
    // Index 2 of layout12 puts the button right after "Edit Selected".
    layout12->insertWidget(2, m_qPushNewInputFromInstances);
    setTabOrder(pushEditSelected, m_qPushNewInputFromInstances);
    // Rebuilds the keyboard tab chain around the inserted button: Edit Selected, then New Input
    // from Instances, then the numeric new-input button.
    setTabOrder(m_qPushNewInputFromInstances, m_qPushNewNumericInput);

    // Detail tab pages.
    m_qTabDialogMain = make<QTabWidget>(m_qGroupMain, "m_qTabDialogMain");
    // Expanding in both directions so the tab widget takes spare space; its stretch factor of 3 is
    // set when it goes into layout11.
    m_qTabDialogMain->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));

    // Page "Required".
    tab = make<QWidget>(m_qTabDialogMain, "tab");
    tabLayout = pageLayout<QGridLayout>(tab, "tabLayout");

    m_qGroupNumericInstance = makeGroup(tab, "m_qGroupNumericInstance");
    m_qGroupNumericInstance->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    // Exclusive, so only one of Numeric (id 0) and Instance (id 1) can be checked.
    m_qGroupNumericInstance->setExclusive(true);
    m_qGroupNumericInstanceLayout =
        groupLayout<QHBoxLayout>(m_qGroupNumericInstance, "m_qGroupNumericInstanceLayout");
    radioNumerical = make<QRadioButton>(m_qGroupNumericInstance, "radioNumerical");
    m_qGroupNumericInstance->insert(radioNumerical, 0);
    m_qGroupNumericInstanceLayout->addWidget(radioNumerical);
    radioInstance = make<QRadioButton>(m_qGroupNumericInstance, "radioInstance");
    m_qGroupNumericInstance->insert(radioInstance, 1);
    m_qGroupNumericInstanceLayout->addWidget(radioInstance);
    // The trailing spacer keeps both radio buttons packed to the left.
    m_qGroupNumericInstanceLayout->addItem(hSpacer(81, 20));
    // Row 0, spanning both columns above the numeric and instance groups.
    tabLayout->addWidget(m_qGroupNumericInstance, 0, 0, 1, 2);

    m_qGroupInstance = makeGroup(tab, "m_qGroupInstance");
    m_qGroupInstanceLayout = groupLayout<QGridLayout>(m_qGroupInstance, "m_qGroupInstanceLayout");
    lineDeviceType = make<QLineEdit>(m_qGroupInstance, "lineDeviceType");
    // The device type is shown but disabled, so the user cannot type into it.
    lineDeviceType->setEnabled(false);
    lineDeviceType->setFrame(true);
    m_qGroupInstanceLayout->addWidget(lineDeviceType, 1, 1);
    textLabel2_3 = make<zelk::FormLabel>(m_qGroupInstance, "textLabel2_3");
    m_qGroupInstanceLayout->addWidget(textLabel2_3, 1, 0);
    lineInstance = make<QLineEdit>(m_qGroupInstance, "lineInstance");
    m_qGroupInstanceLayout->addWidget(lineInstance, 0, 1);
    textLabel1 = make<zelk::FormLabel>(m_qGroupInstance, "textLabel1");
    m_qGroupInstanceLayout->addWidget(textLabel1, 0, 0);
    textLabel2 = make<zelk::FormLabel>(m_qGroupInstance, "textLabel2");
    m_qGroupInstanceLayout->addWidget(textLabel2, 2, 0);
    comboParam = make<QComboBox>(m_qGroupInstance, "comboParam");
    comboParam->setEditable(false);
    comboParam->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // The combo's width is based on about 12 characters instead of its longest entry, so long
    // parameter names don't widen the page.
    comboParam->setMinimumContentsLength(12);
    m_qGroupInstanceLayout->addWidget(comboParam, 2, 1);
    // Column 1 holds the editors and takes all extra width; the labels in column 0 stay at their
    // natural size.
    m_qGroupInstanceLayout->setColumnStretch(1, 1);

    m_buttonGroupInputType = makeGroup(tab, "m_buttonGroupInputType");
    m_buttonGroupInputType->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    m_buttonGroupInputType->setExclusive(true);
    m_buttonGroupInputTypeLayout =
        groupLayout<QGridLayout>(m_buttonGroupInputType, "m_buttonGroupInputTypeLayout");
    // The three radio buttons sit in an inner row layout, which then goes into the group's grid at
    // cell 0,0.
    layout12_2 = boxLayout<QHBoxLayout>("layout12_2");
    radioDiscrete = make<QRadioButton>(m_buttonGroupInputType, "radioDiscrete");
    m_buttonGroupInputType->insert(radioDiscrete, 0);
    layout12_2->addWidget(radioDiscrete);
    radioAnalogue = make<QRadioButton>(m_buttonGroupInputType, "radioAnalogue");
    m_buttonGroupInputType->insert(radioAnalogue, 1);
    layout12_2->addWidget(radioAnalogue);
    radioAlarmInput = make<QRadioButton>(m_buttonGroupInputType, "radioAlarmInput");
    // Ids: Discrete 0, Analogue 1, Alarm System Input 2.
    m_buttonGroupInputType->insert(radioAlarmInput, 2);
    layout12_2->addWidget(radioAlarmInput);
    layout12_2->addItem(hSpacer(20, 20));
    m_buttonGroupInputTypeLayout->addLayout(layout12_2, 0, 0);

    buttonGroupSignal = makeGroup(tab, "buttonGroupSignal");
    buttonGroupSignal->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    buttonGroupSignal->setExclusive(true);
    buttonGroupSignalLayout = groupLayout<QHBoxLayout>(buttonGroupSignal, "buttonGroupSignalLayout");
    radioAlarm = make<QRadioButton>(buttonGroupSignal, "radioAlarm");
    buttonGroupSignal->insert(radioAlarm, 0);
    buttonGroupSignalLayout->addWidget(radioAlarm);
    radioOK = make<QRadioButton>(buttonGroupSignal, "radioOK");
    buttonGroupSignal->insert(radioOK, 1);
    buttonGroupSignalLayout->addWidget(radioOK);
    textLabel1_3 = make<zelk::FormLabel>(buttonGroupSignal, "textLabel1_3");
    buttonGroupSignalLayout->addWidget(textLabel1_3);
    AlarmState = make<QLineEdit>(buttonGroupSignal, "AlarmState");
    // Stretch 1 lets the state text take all the width left after the radios and the label.
    buttonGroupSignalLayout->addWidget(AlarmState, 1);

    m_qGroupNumeric = makeGroup(tab, "m_qGroupNumeric");
    m_qGroupNumeric->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    m_qGroupNumericLayout = groupLayout<QGridLayout>(m_qGroupNumeric, "m_qGroupNumericLayout");
    textLabel3_6_2_2 = make<zelk::FormLabel>(m_qGroupNumeric, "textLabel3_6_2_2");
    m_qGroupNumericLayout->addWidget(textLabel3_6_2_2, 0, 0);
    TypeCombo = make<QComboBox>(m_qGroupNumeric, "TypeCombo");
    TypeCombo->setEditable(false);
    m_qGroupNumericLayout->addWidget(TypeCombo, 0, 1, 1, 3);
    textLabel3_2_2_2 = make<zelk::FormLabel>(m_qGroupNumeric, "textLabel3_2_2_2");
    m_qGroupNumericLayout->addWidget(textLabel3_2_2_2, 1, 0, 1, 3);
    DeviceSpin = make<QSpinBox>(m_qGroupNumeric, "DeviceSpin");
    // Device numbers range from 0 to 999.
    DeviceSpin->setRange(0, 999);
    m_qGroupNumericLayout->addWidget(DeviceSpin, 1, 3);
    textLabel3_3_2_2 = make<zelk::FormLabel>(m_qGroupNumeric, "textLabel3_3_2_2");
    m_qGroupNumericLayout->addWidget(textLabel3_3_2_2, 2, 0, 1, 2);
    SlotSpin = make<QSpinBox>(m_qGroupNumeric, "SlotSpin");
    // Slots range from 0 to 4095.
    SlotSpin->setRange(0, 4095);
    // The slot label spans columns 0-1 and the slot spin box spans 2-3, while the device label
    // spans 0-2 with its spin box in column 3 only.
    m_qGroupNumericLayout->addWidget(SlotSpin, 2, 2, 1, 2);

    // Numeric group on the left and instance group on the right of row 1; input type and signal
    // groups span both columns of rows 2 and 3.
    tabLayout->addWidget(m_qGroupNumeric, 1, 0);
    tabLayout->addWidget(m_qGroupInstance, 1, 1);
    tabLayout->addWidget(m_buttonGroupInputType, 2, 0, 1, 2);
    tabLayout->addWidget(buttonGroupSignal, 3, 0, 1, 2);
    // Row 4 is empty and takes all extra height, so the groups stay at the top of the page.
    tabLayout->setRowStretch(4, 1);
    tabLayout->setColumnStretch(0, 1);
    // Equal stretch on both columns keeps the numeric and instance groups the same width.
    tabLayout->setColumnStretch(1, 1);
    // Titles stay empty here and are set in languageChange.
    m_qTabDialogMain->addTab(tab, QString());

    // Page "Holdoff".
    tab_2 = make<QWidget>(m_qTabDialogMain, "tab_2");
    tabLayout_2 = pageLayout<QVBoxLayout>(tab_2, "tabLayout_2");
    buttonGroupHoldoff = makeGroup(tab_2, "buttonGroupHoldoff");
    buttonGroupHoldoffLayout = groupLayout<QVBoxLayout>(buttonGroupHoldoff, "buttonGroupHoldoffLayout");
    HoldoffCheck = make<QCheckBox>(buttonGroupHoldoff, "HoldoffCheck");
    HoldoffCheck->setChecked(false);
    buttonGroupHoldoffLayout->addWidget(HoldoffCheck);
    m_qGroupHoldoffControls = makeControlsGroup(buttonGroupHoldoff, "m_qGroupHoldoffControls");
    m_qGroupHoldoffControlsLayout =
        groupLayout<QHBoxLayout>(m_qGroupHoldoffControls, "m_qGroupHoldoffControlsLayout", 0);
    textLabel2_6 = make<zelk::FormLabel>(m_qGroupHoldoffControls, "textLabel2_6");
    m_qGroupHoldoffControlsLayout->addWidget(textLabel2_6);
    m_qSpinHoldoff = make<QSpinBox>(m_qGroupHoldoffControls, "m_qSpinHoldoff");
    // By the tooltip this is in tenths of a second, so 40950 is 4095 seconds.
    m_qSpinHoldoff->setRange(0, 40950);
    m_qGroupHoldoffControlsLayout->addWidget(m_qSpinHoldoff);
    m_qLabelHoldoff = make<zelk::FormLabel>(m_qGroupHoldoffControls, "m_qLabelHoldoff");
    m_qGroupHoldoffControlsLayout->addWidget(m_qLabelHoldoff);
    m_qGroupHoldoffControlsLayout->addItem(hSpacer(30, 20));
    buttonGroupHoldoffLayout->addWidget(m_qGroupHoldoffControls);
    tabLayout_2->addWidget(buttonGroupHoldoff);
    // The spacer pushes the holdoff group to the top of its page; the Chatter and Pulse Stretch
    // pages repeat this pattern.
    tabLayout_2->addItem(vSpacer(20, 64));
    m_qTabDialogMain->addTab(tab_2, QString());

    // Page "Chatter".
    TabPage = make<QWidget>(m_qTabDialogMain, "TabPage");
    TabPageLayout = pageLayout<QVBoxLayout>(TabPage, "TabPageLayout");
    buttonGroupChatter = makeGroup(TabPage, "buttonGroupChatter");
    buttonGroupChatterLayout = groupLayout<QVBoxLayout>(buttonGroupChatter, "buttonGroupChatterLayout");
    ChatterCheck = make<QCheckBox>(buttonGroupChatter, "ChatterCheck");
    ChatterCheck->setChecked(false);
    buttonGroupChatterLayout->addWidget(ChatterCheck);
    m_qGroupChatterControls = makeControlsGroup(buttonGroupChatter, "m_qGroupChatterControls");
    m_qGroupChatterControlsLayout =
        groupLayout<QGridLayout>(m_qGroupChatterControls, "m_qGroupChatterControlsLayout", 0);
    m_qLabelChatPeriod = make<zelk::FormLabel>(m_qGroupChatterControls, "m_qLabelChatPeriod");
    m_qGroupChatterControlsLayout->addWidget(m_qLabelChatPeriod, 0, 2);
    m_qSpinChatPeriod = make<QSpinBox>(m_qGroupChatterControls, "m_qSpinChatPeriod");
    // In tenths of a second, 864000 is 86400 seconds, i.e. 24 hours.
    m_qSpinChatPeriod->setRange(0, 864000);
    m_qGroupChatterControlsLayout->addWidget(m_qSpinChatPeriod, 0, 1);
    m_qSpinChatThreshold = make<QSpinBox>(m_qGroupChatterControls, "m_qSpinChatThreshold");
    // The threshold is a count from 0 to 99.
    m_qSpinChatThreshold->setRange(0, 99);
    m_qGroupChatterControlsLayout->addWidget(m_qSpinChatThreshold, 1, 1);
    textLabel2_2 = make<zelk::FormLabel>(m_qGroupChatterControls, "textLabel2_2");
    m_qGroupChatterControlsLayout->addWidget(textLabel2_2, 1, 0);
    textLabel1_2_2 = make<zelk::FormLabel>(m_qGroupChatterControls, "textLabel1_2_2");
    m_qGroupChatterControlsLayout->addWidget(textLabel1_2_2, 0, 0);
    m_qGroupChatterControlsLayout->addItem(hSpacer(60, 20), 0, 3);
    // The two spacers sit to the right of the period unit label and of the threshold box, keeping
    // the controls packed left.
    m_qGroupChatterControlsLayout->addItem(hSpacer(150, 20), 1, 2, 1, 2);
    buttonGroupChatterLayout->addWidget(m_qGroupChatterControls);
    TabPageLayout->addWidget(buttonGroupChatter);
    TabPageLayout->addItem(vSpacer(20, 64));
    m_qTabDialogMain->addTab(TabPage, QString());

    // Page "Pulse Stretch".
    TabPage_2 = make<QWidget>(m_qTabDialogMain, "TabPage_2");
    TabPageLayout_2 = pageLayout<QVBoxLayout>(TabPage_2, "TabPageLayout_2");
    buttonGroupPulse = makeGroup(TabPage_2, "buttonGroupPulse");
    buttonGroupPulseLayout = groupLayout<QVBoxLayout>(buttonGroupPulse, "buttonGroupPulseLayout");
    PulseCheck = make<QCheckBox>(buttonGroupPulse, "PulseCheck");
    PulseCheck->setChecked(false);
    buttonGroupPulseLayout->addWidget(PulseCheck);
    m_qGroupPulseControls = makeControlsGroup(buttonGroupPulse, "m_qGroupPulseControls");
    m_qGroupPulseControlsLayout =
        groupLayout<QGridLayout>(m_qGroupPulseControls, "m_qGroupPulseControlsLayout", 0);
    m_qLabelPulsePeriod = make<zelk::FormLabel>(m_qGroupPulseControls, "m_qLabelPulsePeriod");
    m_qGroupPulseControlsLayout->addWidget(m_qLabelPulsePeriod, 0, 2);
    textLabel1_2_2_2 = make<zelk::FormLabel>(m_qGroupPulseControls, "textLabel1_2_2_2");
    m_qGroupPulseControlsLayout->addWidget(textLabel1_2_2_2, 0, 0);
    textLabel2_2_2 = make<zelk::FormLabel>(m_qGroupPulseControls, "textLabel2_2_2");
    m_qGroupPulseControlsLayout->addWidget(textLabel2_2_2, 1, 0);
    m_qSpinPulsePeriod = make<QSpinBox>(m_qGroupPulseControls, "m_qSpinPulsePeriod");
    // The same 0-864000 tenths (24 hours) limit as the chatter period.
    m_qSpinPulsePeriod->setRange(0, 864000);
    m_qGroupPulseControlsLayout->addWidget(m_qSpinPulsePeriod, 0, 1);
    // Its entries are added in languageChange: index 0 Positive, index 1 Negative.
    pulseCombo = make<QComboBox>(m_qGroupPulseControls, "pulseCombo");
    pulseCombo->setEditable(false);
    m_qGroupPulseControlsLayout->addWidget(pulseCombo, 1, 1);
    m_qGroupPulseControlsLayout->addItem(hSpacer(100, 20), 0, 3);
    m_qGroupPulseControlsLayout->addItem(hSpacer(90, 20), 1, 2, 1, 2);
    buttonGroupPulseLayout->addWidget(m_qGroupPulseControls);
    TabPageLayout_2->addWidget(buttonGroupPulse);
    TabPageLayout_2->addItem(vSpacer(20, 64));
    m_qTabDialogMain->addTab(TabPage_2, QString());

    // Goes in first in layout11, ahead of what the form already placed there, with stretch factor
    // 3.
    layout11->insertWidget(0, m_qTabDialogMain, 3);
    // Keyboard focus moves from the tab widget on to the process list.
    setTabOrder(m_qTabDialogMain, procsListBox);

    for (auto *box : {m_qGroupHoldoffControls, m_qGroupChatterControls, m_qGroupPulseControls})
        box->setFramelessStyle();

    // Must run after every widget above exists, since it sets text on each of them.
    languageChange();
    // expandedTo takes the larger value in each dimension; e.g. a minimum hint of 950x800 gives
    // 950x902.
    resize(QSize(919, 902).expandedTo(minimumSizeHint()));

    // An option box enables the controls beneath it; an alarm-system input
    // has no holdoff, chatter or pulse stretch.
    connect(HoldoffCheck, &QCheckBox::toggled, m_qGroupHoldoffControls, &QWidget::setEnabled);
    connect(ChatterCheck, &QCheckBox::toggled, m_qGroupChatterControls, &QWidget::setEnabled);
    connect(PulseCheck, &QCheckBox::toggled, m_qGroupPulseControls, &QWidget::setEnabled);
    // Checking the alarm-system radio disables the holdoff, chatter and pulse groups; choosing
    // Discrete or Analogue toggles it off and enables them again.
    connect(radioAlarmInput, &QRadioButton::toggled, buttonGroupHoldoff, &QWidget::setDisabled);
    connect(radioAlarmInput, &QRadioButton::toggled, buttonGroupChatter, &QWidget::setDisabled);
    connect(radioAlarmInput, &QRadioButton::toggled, buttonGroupPulse, &QWidget::setDisabled);
}

dialogBase::~dialogBase() = default;

void dialogBase::languageChange()
{
    // Every text is translated under the context "dialogBase".
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("dialogBase", text);
    };
    // The base form sets its own texts first; this form then adds texts for its own widgets.
    InputForm::languageChange();
    // The embedded newline splits the button label over two lines.
    m_qPushNewInputFromInstances->setText(tr("New Input\nfrom Instances"));

    m_qGroupNumericInstance->setTitle(tr("Numerical or Instance"));
    radioNumerical->setText(tr("Numeric"));
    radioNumerical->setToolTip(tr("Numerical, classic ZELK type."));
    radioInstance->setText(tr("Instance"));
    radioInstance->setToolTip(tr("Instance type"));
    m_qGroupInstance->setTitle(tr("Instance Input"));
    lineDeviceType->setToolTip(tr("The device type of this instance"));
    textLabel2_3->setText(tr("Device Type"));
    lineInstance->setToolTip(tr("The instance name"));
    textLabel1->setText(tr("Instance"));
    textLabel2->setText(tr("Parameter"));
    comboParam->setToolTip(tr("The parameter to be monitored."));
    m_buttonGroupInputType->setTitle(tr("Input Type"));
    radioDiscrete->setText(tr("Discrete"));
    radioDiscrete->setToolTip(tr("Descrete values for the state(s)"));
    radioAnalogue->setText(tr("Analogue"));
    radioAnalogue->setToolTip(
        tr("Range of values for the state(s) e.g.a range parameter e.g. >40"));
    radioAnalogue->setWhatsThis(QString());
    radioAlarmInput->setText(tr("Alarm System Input"));
    radioAlarmInput->setToolTip(tr("This input is the output from another alarm system - "
                                   "states are predetermined."));
    buttonGroupSignal->setTitle(tr("Signal on"));
    radioAlarm->setText(tr("Alarm"));
    radioAlarm->setToolTip(tr("To List the Alarm States - comma separated"));
    radioOK->setText(tr("OK"));
    radioOK->setToolTip(tr("to list OK states - comma separated"));
    textLabel1_3->setText(tr("States"));
    // Each call also empties AlarmState, so calling languageChange again discards any state text
    // shown there.
    AlarmState->setText(QString());
    AlarmState->setToolTip(tr("Enter the state(s)  - for Discrete comma separated e.g. 1,3,5 ;  "
                              "for analog enter a range e.g. >3; for Alarm System states are "
                              "pre-determined - so none required."));
    m_qGroupNumeric->setTitle(tr("Numeric Input"));
    textLabel3_6_2_2->setText(tr("Type"));
    TypeCombo->setToolTip(tr("the ZELK Device Type"));
    textLabel3_2_2_2->setText(tr("Device Number"));
    DeviceSpin->setToolTip(tr("the ZELK device Id"));
    textLabel3_3_2_2->setText(tr("Slot"));
    SlotSpin->setToolTip(tr("The Slot, index or destination to be monitored"));
    // Tab titles are set through indexOf, so each title follows its page rather than a fixed
    // position.
    m_qTabDialogMain->setTabText(m_qTabDialogMain->indexOf(tab), tr("Required"));

    buttonGroupHoldoff->setTitle(tr("Holdoff"));
    HoldoffCheck->setText(tr("Holdoff"));
    HoldoffCheck->setToolTip(tr("Tick if a holdoff is required"));
    m_qGroupHoldoffControls->setTitle(QString());
    textLabel2_6->setText(tr("Holdoff Period"));
    m_qSpinHoldoff->setToolTip(tr("Holdoff period in tenths of a second"));
    m_qLabelHoldoff->setText(tr("in 1/10 second units"));
    m_qTabDialogMain->setTabText(m_qTabDialogMain->indexOf(tab_2), tr("Holdoff"));

    buttonGroupChatter->setTitle(tr("Chatter"));
    ChatterCheck->setText(tr("Chatter"));
    ChatterCheck->setToolTip(tr("Tick if chatter option is required"));
    m_qGroupChatterControls->setTitle(QString());
    m_qLabelChatPeriod->setText(tr("in 1/10 second units"));
    m_qSpinChatPeriod->setToolTip(
        tr("Chatter Period in tehths of a second - must be greater than 1"));
    m_qSpinChatThreshold->setToolTip(
        tr("Chatter Threshold -the number required to trigger an alarm in the above period"));
    textLabel2_2->setText(tr("Chatter Threshold"));
    textLabel1_2_2->setText(tr("Chatter Period"));
    m_qTabDialogMain->setTabText(m_qTabDialogMain->indexOf(TabPage), tr("Chatter"));

    buttonGroupPulse->setTitle(tr("Pulse Stretch (Hold On)"));
    PulseCheck->setText(tr("Pulse Stretch"));
    PulseCheck->setToolTip(tr("Tick if Pulse stretch option is required"));
    m_qGroupPulseControls->setTitle(QString());
    m_qLabelPulsePeriod->setText(tr("in 1/10 second units"));
    textLabel1_2_2_2->setText(tr("Pulse Stretch Period"));
    textLabel2_2_2->setText(tr("Edge"));
    m_qSpinPulsePeriod->setToolTip(tr("Pulse Stretch Period in tenths of a second"));
    // Clearing first means repeated calls don't duplicate the entries, so index 0 stays Positive
    // and index 1 stays Negative.
    pulseCombo->clear();
    pulseCombo->addItem(tr("Positive"));
    pulseCombo->addItem(tr("Negative"));
    pulseCombo->setToolTip(tr("Trigger on positive or negative edge."));
    m_qTabDialogMain->setTabText(m_qTabDialogMain->indexOf(TabPage_2), tr("Pulse Stretch"));
}

} // namespace inwatch
