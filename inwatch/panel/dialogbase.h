#pragma once
// The input editor form: on the input editors' shared form (the heading,
// the input list with its filter line and column of buttons, the current
// input's name, the status line and the processes that depend on the
// selected inputs) its own button "New Input from Instances" and the four
// tab pages of input settings. The hand-written panel derives from it and adds the behaviour;
// every widget is a public member under its object name.

#include "widgets/inputs/inputform.h"

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QVBoxLayout;

namespace zelk {
class ButtonGroupBox;
}

namespace inwatch {

class Calm_ListView;

class dialogBase : public zelk::InputForm
{
    Q_OBJECT

public:
    explicit dialogBase(QWidget *parent = nullptr, const char *name = nullptr,
                        Qt::WindowFlags fl = {});
    ~dialogBase() override;

    Q_DISABLE_COPY_MOVE(dialogBase)

    Calm_ListView *lv_paste;
    QPushButton *m_qPushNewInputFromInstances;
    // Detail tab pages.
    QTabWidget *m_qTabDialogMain;
    // Page "Required".
    QWidget *tab;
    zelk::ButtonGroupBox *m_qGroupNumericInstance;
    QRadioButton *radioNumerical;
    QRadioButton *radioInstance;
    zelk::ButtonGroupBox *m_qGroupInstance;
    QLineEdit *lineDeviceType;
    QLabel *textLabel2_3;
    QLineEdit *lineInstance;
    QLabel *textLabel1;
    QLabel *textLabel2;
    QComboBox *comboParam;
    zelk::ButtonGroupBox *m_buttonGroupInputType;
    QRadioButton *radioDiscrete;
    QRadioButton *radioAnalogue;
    QRadioButton *radioAlarmInput;
    zelk::ButtonGroupBox *buttonGroupSignal;
    QRadioButton *radioAlarm;
    QRadioButton *radioOK;
    QLabel *textLabel1_3;
    QLineEdit *AlarmState;
    zelk::ButtonGroupBox *m_qGroupNumeric;
    QLabel *textLabel3_6_2_2;
    QComboBox *TypeCombo;
    QLabel *textLabel3_2_2_2;
    QSpinBox *DeviceSpin;
    QLabel *textLabel3_3_2_2;
    QSpinBox *SlotSpin;
    // Page "Holdoff".
    QWidget *tab_2;
    zelk::ButtonGroupBox *buttonGroupHoldoff;
    QCheckBox *HoldoffCheck;
    zelk::ButtonGroupBox *m_qGroupHoldoffControls;
    QLabel *textLabel2_6;
    QSpinBox *m_qSpinHoldoff;
    QLabel *m_qLabelHoldoff;
    // Page "Chatter".
    QWidget *TabPage;
    zelk::ButtonGroupBox *buttonGroupChatter;
    QCheckBox *ChatterCheck;
    zelk::ButtonGroupBox *m_qGroupChatterControls;
    QLabel *m_qLabelChatPeriod;
    QSpinBox *m_qSpinChatPeriod;
    QSpinBox *m_qSpinChatThreshold;
    QLabel *textLabel2_2;
    QLabel *textLabel1_2_2;
    // Page "Pulse Stretch".
    QWidget *TabPage_2;
    zelk::ButtonGroupBox *buttonGroupPulse;
    QCheckBox *PulseCheck;
    zelk::ButtonGroupBox *m_qGroupPulseControls;
    QLabel *m_qLabelPulsePeriod;
    QLabel *textLabel1_2_2_2;
    QLabel *textLabel2_2_2;
    QSpinBox *m_qSpinPulsePeriod;
    QComboBox *pulseCombo;

protected:
    QGridLayout *tabLayout;
    QHBoxLayout *m_qGroupNumericInstanceLayout;
    QGridLayout *m_qGroupNumericLayout;
    QGridLayout *m_qGroupInstanceLayout;
    QGridLayout *m_buttonGroupInputTypeLayout;
    QHBoxLayout *layout12_2;
    QHBoxLayout *buttonGroupSignalLayout;
    QVBoxLayout *tabLayout_2;
    QVBoxLayout *buttonGroupHoldoffLayout;
    QHBoxLayout *m_qGroupHoldoffControlsLayout;
    QVBoxLayout *TabPageLayout;
    QVBoxLayout *buttonGroupChatterLayout;
    QGridLayout *m_qGroupChatterControlsLayout;
    QVBoxLayout *TabPageLayout_2;
    QVBoxLayout *buttonGroupPulseLayout;
    QGridLayout *m_qGroupPulseControlsLayout;

protected slots:
    void languageChange() override;
};

} // namespace inwatch
