#include "dialogbase.h"

#include "calm_listview.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

zelk::ButtonGroupBox *makeGroup(QWidget *parent, const char *name)
{
    return new zelk::ButtonGroupBox(parent, name);
}

// The three boxes beneath an option box: no frame, no margin.
zelk::ButtonGroupBox *makeControlsGroup(QWidget *parent, const char *name)
{
    auto *g = makeGroup(parent, name);
    g->setFlat(true);
    g->setStyleSheet(QStringLiteral("QGroupBox#%1 { border: 0px; margin-top: 0px; padding: 0px; }")
                         .arg(QLatin1String(name)));
    g->setEnabled(false);
    return g;
}

QSizePolicy policy(QSizePolicy::Policy h, QSizePolicy::Policy v)
{
    return QSizePolicy(h, v);
}

} // namespace

dialogBase::dialogBase(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : QWidget(parent, fl)
{
    setObjectName(name ? QLatin1String(name) : QLatin1String("dialogBase"));
    setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Preferred));

    dialogBaseLayout = new QVBoxLayout(this);
    dialogBaseLayout->setObjectName(QStringLiteral("dialogBaseLayout"));
    dialogBaseLayout->setSpacing(zelk::formparts::kSpacing);
    dialogBaseLayout->setContentsMargins(zelk::formparts::kMargin, zelk::formparts::kMargin,
                                         zelk::formparts::kMargin, zelk::formparts::kMargin);

    // Heading.
    layout24 = boxLayout<QHBoxLayout>("layout24");

    labelFile = make<QLabel>(this, "labelFile");
    labelFile->setMinimumSize(154, 0);
    makeSunken(labelFile);
    layout24->addWidget(labelFile, 1);

    textLabel3_6_3_2_2_2 = make<QLabel>(this, "textLabel3_6_3_2_2_2");
    textLabel3_6_3_2_2_2->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    // At least 100 wide, and never narrower than its text: an 80-pixel
    // limit would clip "Number of Inputs".
    textLabel3_6_3_2_2_2->setMinimumSize(
        qMax(100, textLabel3_6_3_2_2_2->fontMetrics().horizontalAdvance(
                      QStringLiteral("Number of Inputs")) + 4), 0);
    textLabel3_6_3_2_2_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout24->addWidget(textLabel3_6_3_2_2_2);

    labelNumberInputs = make<QLabel>(this, "labelNumberInputs");
    labelNumberInputs->setSizePolicy(policy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    labelNumberInputs->setMinimumSize(100, 20);
    makeSunken(labelNumberInputs);
    layout24->addWidget(labelNumberInputs);
    dialogBaseLayout->addLayout(layout24);

    // Input list with the filter and the column of buttons.
    layout7 = boxLayout<QHBoxLayout>("layout7");
    layout5 = boxLayout<QVBoxLayout>("layout5");

    lbFilter = make<QLabel>(this, "lbFilter");
    layout5->addWidget(lbFilter);
    edFilter = make<QLineEdit>(this, "edFilter");
    edFilter->setFrame(true);
    layout5->addWidget(edFilter);
    lv_paste = new Calm_ListView(this, "lv_paste");
    lv_paste->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    layout5->addWidget(lv_paste, 1);
    layout7->addLayout(layout5, 1);

    layout12 = boxLayout<QVBoxLayout>("layout12");
    layout12->addItem(vSpacer(20, 35));

    pushEditSelected = make<QPushButton>(this, "pushEditSelected");
    layout12->addWidget(pushEditSelected);
    m_qPushNewInputFromInstances = make<QPushButton>(this, "m_qPushNewInputFromInstances");
    layout12->addWidget(m_qPushNewInputFromInstances);

    const auto minimumButton = [this](const char *name, int minWidth) {
        auto *b = make<QPushButton>(this, name);
        b->setSizePolicy(policy(QSizePolicy::Minimum, QSizePolicy::Minimum));
        if (minWidth > 0)
            b->setMinimumSize(minWidth, 0);
        layout12->addWidget(b);
        return b;
    };
    m_qPushNewNumericInput = minimumButton("m_qPushNewNumericInput", 80);
    m_qPushDuplicate = minimumButton("m_qPushDuplicate", 80);
    m_qPushRename = minimumButton("m_qPushRename", 80);
    m_qPushDelete = minimumButton("m_qPushDelete", 80);
    m_qPushCopyToClipboard = minimumButton("m_qPushCopyToClipboard", 0);
    m_qPushPasteFromClipboard = minimumButton("m_qPushPasteFromClipboard", 0);
    m_qPushPasteFromClipboard->setEnabled(false);
    layout7->addLayout(layout12);
    dialogBaseLayout->addLayout(layout7, 1);

    // Detail group.
    m_qGroupMain = makeGroup(this, "m_qGroupMain");
    m_qGroupMain->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_qGroupMainLayout = groupLayout<QGridLayout>(m_qGroupMain, "m_qGroupMainLayout");

    m_qTabDialogMain = make<QTabWidget>(m_qGroupMain, "m_qTabDialogMain");
    m_qTabDialogMain->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));

    // Page "Required".
    tab = make<QWidget>(m_qTabDialogMain, "tab");
    tabLayout = pageLayout<QGridLayout>(tab, "tabLayout");

    m_qGroupNumericInstance = makeGroup(tab, "m_qGroupNumericInstance");
    m_qGroupNumericInstance->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    m_qGroupNumericInstance->setExclusive(true);
    m_qGroupNumericInstanceLayout =
        groupLayout<QHBoxLayout>(m_qGroupNumericInstance, "m_qGroupNumericInstanceLayout");
    radioNumerical = make<QRadioButton>(m_qGroupNumericInstance, "radioNumerical");
    m_qGroupNumericInstance->insert(radioNumerical, 0);
    m_qGroupNumericInstanceLayout->addWidget(radioNumerical);
    radioInstance = make<QRadioButton>(m_qGroupNumericInstance, "radioInstance");
    m_qGroupNumericInstance->insert(radioInstance, 1);
    m_qGroupNumericInstanceLayout->addWidget(radioInstance);
    m_qGroupNumericInstanceLayout->addItem(hSpacer(81, 20));
    tabLayout->addWidget(m_qGroupNumericInstance, 0, 0, 1, 2);

    m_qGroupInstance = makeGroup(tab, "m_qGroupInstance");
    m_qGroupInstanceLayout = groupLayout<QGridLayout>(m_qGroupInstance, "m_qGroupInstanceLayout");
    lineDeviceType = make<QLineEdit>(m_qGroupInstance, "lineDeviceType");
    lineDeviceType->setEnabled(false);
    lineDeviceType->setFrame(true);
    m_qGroupInstanceLayout->addWidget(lineDeviceType, 1, 1);
    textLabel2_3 = make<QLabel>(m_qGroupInstance, "textLabel2_3");
    m_qGroupInstanceLayout->addWidget(textLabel2_3, 1, 0);
    lineInstance = make<QLineEdit>(m_qGroupInstance, "lineInstance");
    m_qGroupInstanceLayout->addWidget(lineInstance, 0, 1);
    textLabel1 = make<QLabel>(m_qGroupInstance, "textLabel1");
    m_qGroupInstanceLayout->addWidget(textLabel1, 0, 0);
    textLabel2 = make<QLabel>(m_qGroupInstance, "textLabel2");
    m_qGroupInstanceLayout->addWidget(textLabel2, 2, 0);
    comboParam = make<QComboBox>(m_qGroupInstance, "comboParam");
    comboParam->setEditable(false);
    comboParam->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    comboParam->setMinimumContentsLength(12);
    m_qGroupInstanceLayout->addWidget(comboParam, 2, 1);
    m_qGroupInstanceLayout->setColumnStretch(1, 1);

    m_buttonGroupInputType = makeGroup(tab, "m_buttonGroupInputType");
    m_buttonGroupInputType->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    m_buttonGroupInputType->setExclusive(true);
    m_buttonGroupInputTypeLayout =
        groupLayout<QGridLayout>(m_buttonGroupInputType, "m_buttonGroupInputTypeLayout");
    layout12_2 = boxLayout<QHBoxLayout>("layout12_2");
    radioDiscrete = make<QRadioButton>(m_buttonGroupInputType, "radioDiscrete");
    m_buttonGroupInputType->insert(radioDiscrete, 0);
    layout12_2->addWidget(radioDiscrete);
    radioAnalogue = make<QRadioButton>(m_buttonGroupInputType, "radioAnalogue");
    m_buttonGroupInputType->insert(radioAnalogue, 1);
    layout12_2->addWidget(radioAnalogue);
    radioAlarmInput = make<QRadioButton>(m_buttonGroupInputType, "radioAlarmInput");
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
    textLabel1_3 = make<QLabel>(buttonGroupSignal, "textLabel1_3");
    buttonGroupSignalLayout->addWidget(textLabel1_3);
    AlarmState = make<QLineEdit>(buttonGroupSignal, "AlarmState");
    buttonGroupSignalLayout->addWidget(AlarmState, 1);

    m_qGroupNumeric = makeGroup(tab, "m_qGroupNumeric");
    m_qGroupNumeric->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Maximum));
    m_qGroupNumericLayout = groupLayout<QGridLayout>(m_qGroupNumeric, "m_qGroupNumericLayout");
    textLabel3_6_2_2 = make<QLabel>(m_qGroupNumeric, "textLabel3_6_2_2");
    m_qGroupNumericLayout->addWidget(textLabel3_6_2_2, 0, 0);
    TypeCombo = make<QComboBox>(m_qGroupNumeric, "TypeCombo");
    TypeCombo->setEditable(false);
    m_qGroupNumericLayout->addWidget(TypeCombo, 0, 1, 1, 3);
    textLabel3_2_2_2 = make<QLabel>(m_qGroupNumeric, "textLabel3_2_2_2");
    m_qGroupNumericLayout->addWidget(textLabel3_2_2_2, 1, 0, 1, 3);
    DeviceSpin = make<QSpinBox>(m_qGroupNumeric, "DeviceSpin");
    DeviceSpin->setRange(0, 999);
    m_qGroupNumericLayout->addWidget(DeviceSpin, 1, 3);
    textLabel3_3_2_2 = make<QLabel>(m_qGroupNumeric, "textLabel3_3_2_2");
    m_qGroupNumericLayout->addWidget(textLabel3_3_2_2, 2, 0, 1, 2);
    SlotSpin = make<QSpinBox>(m_qGroupNumeric, "SlotSpin");
    SlotSpin->setRange(0, 4095);
    m_qGroupNumericLayout->addWidget(SlotSpin, 2, 2, 1, 2);

    tabLayout->addWidget(m_qGroupNumeric, 1, 0);
    tabLayout->addWidget(m_qGroupInstance, 1, 1);
    tabLayout->addWidget(m_buttonGroupInputType, 2, 0, 1, 2);
    tabLayout->addWidget(buttonGroupSignal, 3, 0, 1, 2);
    tabLayout->setRowStretch(4, 1);
    tabLayout->setColumnStretch(0, 1);
    tabLayout->setColumnStretch(1, 1);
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
    textLabel2_6 = make<QLabel>(m_qGroupHoldoffControls, "textLabel2_6");
    m_qGroupHoldoffControlsLayout->addWidget(textLabel2_6);
    m_qSpinHoldoff = make<QSpinBox>(m_qGroupHoldoffControls, "m_qSpinHoldoff");
    m_qSpinHoldoff->setRange(0, 40950);
    m_qGroupHoldoffControlsLayout->addWidget(m_qSpinHoldoff);
    m_qLabelHoldoff = make<QLabel>(m_qGroupHoldoffControls, "m_qLabelHoldoff");
    m_qGroupHoldoffControlsLayout->addWidget(m_qLabelHoldoff);
    m_qGroupHoldoffControlsLayout->addItem(hSpacer(30, 20));
    buttonGroupHoldoffLayout->addWidget(m_qGroupHoldoffControls);
    tabLayout_2->addWidget(buttonGroupHoldoff);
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
    m_qLabelChatPeriod = make<QLabel>(m_qGroupChatterControls, "m_qLabelChatPeriod");
    m_qGroupChatterControlsLayout->addWidget(m_qLabelChatPeriod, 0, 2);
    m_qSpinChatPeriod = make<QSpinBox>(m_qGroupChatterControls, "m_qSpinChatPeriod");
    m_qSpinChatPeriod->setRange(0, 864000);
    m_qGroupChatterControlsLayout->addWidget(m_qSpinChatPeriod, 0, 1);
    m_qSpinChatThreshold = make<QSpinBox>(m_qGroupChatterControls, "m_qSpinChatThreshold");
    m_qSpinChatThreshold->setRange(0, 99);
    m_qGroupChatterControlsLayout->addWidget(m_qSpinChatThreshold, 1, 1);
    textLabel2_2 = make<QLabel>(m_qGroupChatterControls, "textLabel2_2");
    m_qGroupChatterControlsLayout->addWidget(textLabel2_2, 1, 0);
    textLabel1_2_2 = make<QLabel>(m_qGroupChatterControls, "textLabel1_2_2");
    m_qGroupChatterControlsLayout->addWidget(textLabel1_2_2, 0, 0);
    m_qGroupChatterControlsLayout->addItem(hSpacer(60, 20), 0, 3);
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
    m_qLabelPulsePeriod = make<QLabel>(m_qGroupPulseControls, "m_qLabelPulsePeriod");
    m_qGroupPulseControlsLayout->addWidget(m_qLabelPulsePeriod, 0, 2);
    textLabel1_2_2_2 = make<QLabel>(m_qGroupPulseControls, "textLabel1_2_2_2");
    m_qGroupPulseControlsLayout->addWidget(textLabel1_2_2_2, 0, 0);
    textLabel2_2_2 = make<QLabel>(m_qGroupPulseControls, "textLabel2_2_2");
    m_qGroupPulseControlsLayout->addWidget(textLabel2_2_2, 1, 0);
    m_qSpinPulsePeriod = make<QSpinBox>(m_qGroupPulseControls, "m_qSpinPulsePeriod");
    m_qSpinPulsePeriod->setRange(0, 864000);
    m_qGroupPulseControlsLayout->addWidget(m_qSpinPulsePeriod, 0, 1);
    pulseCombo = make<QComboBox>(m_qGroupPulseControls, "pulseCombo");
    pulseCombo->setEditable(false);
    m_qGroupPulseControlsLayout->addWidget(pulseCombo, 1, 1);
    m_qGroupPulseControlsLayout->addItem(hSpacer(100, 20), 0, 3);
    m_qGroupPulseControlsLayout->addItem(hSpacer(90, 20), 1, 2, 1, 2);
    buttonGroupPulseLayout->addWidget(m_qGroupPulseControls);
    TabPageLayout_2->addWidget(buttonGroupPulse);
    TabPageLayout_2->addItem(vSpacer(20, 64));
    m_qTabDialogMain->addTab(TabPage_2, QString());

    // Processes that depend on the selected inputs.
    m_qGroupDependantInputProcesses = makeGroup(m_qGroupMain, "m_qGroupDependantInputProcesses");
    m_qGroupDependantInputProcesses->setSizePolicy(
        policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_qGroupDependantInputProcessesLayout = groupLayout<QVBoxLayout>(
        m_qGroupDependantInputProcesses, "m_qGroupDependantInputProcessesLayout");
    procsListBox = make<QListWidget>(m_qGroupDependantInputProcesses, "procsListBox");
    procsListBox->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_qGroupDependantInputProcessesLayout->addWidget(procsListBox, 1);
    m_qPushCreateSelectedInputProcs =
        make<QPushButton>(m_qGroupDependantInputProcesses, "m_qPushCreateSelectedInputProcs");
    m_qGroupDependantInputProcessesLayout->addWidget(m_qPushCreateSelectedInputProcs);
    m_qPushDeleteProc = make<QPushButton>(m_qGroupDependantInputProcesses, "m_qPushDeleteProc");
    m_qPushDeleteProc->setEnabled(false);
    m_qGroupDependantInputProcessesLayout->addWidget(m_qPushDeleteProc);
    m_qPushEditProc = make<QPushButton>(m_qGroupDependantInputProcesses, "m_qPushEditProc");
    m_qPushEditProc->setEnabled(false);
    m_qGroupDependantInputProcessesLayout->addWidget(m_qPushEditProc);

    // Current input and status line.
    m_qLabelInput = make<QLabel>(m_qGroupMain, "m_qLabelInput");
    m_qLabelInput->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    m_qLabelInput->setMinimumSize(100, 10);
    QFont inputFont = m_qLabelInput->font();
    inputFont.setPointSize(10);
    m_qLabelInput->setFont(inputFont);
    makeSunken(m_qLabelInput);
    textLabel2_4 = make<QLabel>(m_qGroupMain, "textLabel2_4");
    textLabel2_4->setSizePolicy(policy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    labelErrors = make<QLabel>(m_qGroupMain, "labelErrors");
    QPalette errorPalette = labelErrors->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    errorPalette.setColor(QPalette::Text, QColor(255, 0, 0));
    labelErrors->setPalette(errorPalette);
    labelErrors->setTextFormat(Qt::PlainText);
    labelErrors->setWordWrap(true);
    makeSunken(labelErrors);

    layout16 = boxLayout<QHBoxLayout>("layout16");
    layout16->addWidget(m_qLabelInput, 1);
    layout16->addWidget(textLabel2_4);
    layout16->addWidget(labelErrors, 2);
    m_qGroupMainLayout->addLayout(layout16, 0, 0);

    layout11 = boxLayout<QHBoxLayout>("layout11");
    layout11->addWidget(m_qTabDialogMain, 3);
    layout11->addWidget(m_qGroupDependantInputProcesses, 1);
    m_qGroupMainLayout->addLayout(layout11, 1, 0);
    m_qGroupMainLayout->setRowStretch(1, 1);
    dialogBaseLayout->addWidget(m_qGroupMain, 1);

    languageChange();
    resize(QSize(919, 902).expandedTo(minimumSizeHint()));

    // An option box enables the controls beneath it; an alarm-system input
    // has no holdoff, chatter or pulse stretch.
    connect(HoldoffCheck, &QCheckBox::toggled, m_qGroupHoldoffControls, &QWidget::setEnabled);
    connect(ChatterCheck, &QCheckBox::toggled, m_qGroupChatterControls, &QWidget::setEnabled);
    connect(PulseCheck, &QCheckBox::toggled, m_qGroupPulseControls, &QWidget::setEnabled);
    connect(radioAlarmInput, &QRadioButton::toggled, buttonGroupHoldoff, &QWidget::setDisabled);
    connect(radioAlarmInput, &QRadioButton::toggled, buttonGroupChatter, &QWidget::setDisabled);
    connect(radioAlarmInput, &QRadioButton::toggled, buttonGroupPulse, &QWidget::setDisabled);
}

dialogBase::~dialogBase() = default;

void dialogBase::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QWidget::changeEvent(event);
}

void dialogBase::languageChange()
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("dialogBase", text);
    };
    setWindowTitle(tr("dialog"));
    labelFile->setText(tr("<h1>Module</h1>"));
    textLabel3_6_3_2_2_2->setText(tr("Number of Inputs"));
    labelNumberInputs->setText(QString());
    lbFilter->setText(tr("Filter"));
    pushEditSelected->setText(tr("Edit Selected"));
    m_qPushNewInputFromInstances->setText(tr("New Input\nfrom Instances"));
    m_qPushNewNumericInput->setText(tr("New Numeric\nInput"));
    m_qPushDuplicate->setText(tr("Duplicate"));
    m_qPushRename->setText(tr("Rename"));
    m_qPushDelete->setText(tr("Delete"));
    m_qPushCopyToClipboard->setText(tr("Copy to Clipboard"));
    m_qPushPasteFromClipboard->setText(tr("Paste from clipboard"));
    m_qGroupMain->setTitle(QString());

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
    pulseCombo->clear();
    pulseCombo->addItem(tr("Positive"));
    pulseCombo->addItem(tr("Negative"));
    pulseCombo->setToolTip(tr("Trigger on positive or negative edge."));
    m_qTabDialogMain->setTabText(m_qTabDialogMain->indexOf(TabPage_2), tr("Pulse Stretch"));

    m_qGroupDependantInputProcesses->setTitle(tr("Dependant Input Processes"));
    m_qPushCreateSelectedInputProcs->setText(tr("Create Input Process"));
    m_qPushCreateSelectedInputProcs->setToolTip(
        tr("To create an input process from the selected inputs in the above list ."));
    m_qPushDeleteProc->setText(tr("Delete Process"));
    m_qPushEditProc->setText(tr("Edit Process"));
    m_qLabelInput->setText(tr("NAME"));
    textLabel2_4->setText(tr("<h3>Status Messages</h3>"));
    labelErrors->setText(QString());
}

} // namespace inwatch
