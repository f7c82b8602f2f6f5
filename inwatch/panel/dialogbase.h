#pragma once
// The input editor form: a heading with the module name and the number of
// inputs, the input list with its filter line and column of buttons, and the
// detail group with the current input's name, the status line, the four tab
// pages of input settings and the processes that depend on the selected
// inputs. The hand-written panel derives from it and adds the behaviour;
// every widget is a public member under its object name.

#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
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

class dialogBase : public QWidget
{
    Q_OBJECT

public:
    explicit dialogBase(QWidget *parent = nullptr, const char *name = nullptr,
                        Qt::WindowFlags fl = {});
    ~dialogBase() override;

    Q_DISABLE_COPY_MOVE(dialogBase)

    // Heading.
    QLabel *labelFile;
    QLabel *textLabel3_6_3_2_2_2;
    QLabel *labelNumberInputs;
    // Input list, filter and buttons.
    QLabel *lbFilter;
    QLineEdit *edFilter;
    Calm_ListView *lv_paste;
    QPushButton *pushEditSelected;
    QPushButton *m_qPushNewInputFromInstances;
    QPushButton *m_qPushNewNumericInput;
    QPushButton *m_qPushDuplicate;
    QPushButton *m_qPushRename;
    QPushButton *m_qPushDelete;
    QPushButton *m_qPushCopyToClipboard;
    QPushButton *m_qPushPasteFromClipboard;
    // Detail group.
    zelk::ButtonGroupBox *m_qGroupMain;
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
    // Dependent processes.
    zelk::ButtonGroupBox *m_qGroupDependantInputProcesses;
    QListWidget *procsListBox;
    QPushButton *m_qPushCreateSelectedInputProcs;
    QPushButton *m_qPushDeleteProc;
    QPushButton *m_qPushEditProc;
    // Current input and status line.
    QLabel *m_qLabelInput;
    QLabel *textLabel2_4;
    QLabel *labelErrors;

protected:
    QVBoxLayout *dialogBaseLayout;
    QHBoxLayout *layout24;
    QHBoxLayout *layout7;
    QVBoxLayout *layout5;
    QVBoxLayout *layout12;
    QGridLayout *m_qGroupMainLayout;
    QHBoxLayout *layout16;
    QHBoxLayout *layout11;
    QVBoxLayout *m_qGroupDependantInputProcessesLayout;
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

    void changeEvent(QEvent *event) override;

protected slots:
    virtual void languageChange();
};

} // namespace inwatch
