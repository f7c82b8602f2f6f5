#pragma once
// The form of "Edit Selected Inputs" (editselected.h): its pages, groups and
// buttons as public widgets, its texts set in languageChange(). The field
// managers (editfieldmanagers.h) bind these widgets to the inputs; they
// need the form only, not the dialog that runs them.

#include "widgets/formclass.h"
#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;

namespace zelk {
class ButtonGroupBox;
}

namespace inwatch {

class editSelectedBase : public QDialog
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(editSelectedBase)

    QTabWidget *m_qTabDialogMain;
    // "Input Source"
    QCheckBox *checkInputSource;
    zelk::ButtonGroupBox *buttonGroupNumInstance;
    QRadioButton *radioEditNumerical;
    QRadioButton *radioEditInstance;
    zelk::ButtonGroupBox *buttonGroupNumerical;
    QCheckBox *checkDriverNoType;
    QFrame *m_qGroupDrvNumType;
    QComboBox *comboEditType;
    QSpinBox *spinEdit;
    QCheckBox *checkChangeSlot;
    QFrame *m_qGroupDrvSlot;
    QSpinBox *spinEditSlot;
    zelk::ButtonGroupBox *buttonGroupInstance;
    QCheckBox *checkChangeInstance;
    QFrame *m_qGroupInstance;
    QLineEdit *lineEditInstance;
    QLineEdit *lineEditDevice;
    QCheckBox *checkChangeParam;
    QFrame *m_qGroupParam;
    QComboBox *comboEditParam;
    // "Input States"
    QCheckBox *checkStatesChange;
    zelk::ButtonGroupBox *buttonGroupSignalOn;
    QRadioButton *radioAlarm;
    QRadioButton *radioOk;
    zelk::ButtonGroupBox *m_buttonGroupInputType;
    QRadioButton *radioDiscrete;
    QRadioButton *radioAnalogue;
    QRadioButton *radioAlarmInput;
    zelk::ButtonGroupBox *m_qButtonGroupStates;
    QLineEdit *lineStates;
    // "Holdoff"
    QCheckBox *checkHoldoffChange;
    zelk::ButtonGroupBox *buttonGroupHoldoff;
    QCheckBox *checkHoldoff;
    QFrame *m_qGroupHoldoff;
    QSpinBox *m_qSpinHoldoff;
    QLabel *m_qLabelHoldoff;
    // "Chatter"
    QCheckBox *checkChatterChange;
    zelk::ButtonGroupBox *buttonGroupChatter;
    QCheckBox *checkChatter;
    QFrame *m_qGroupChatter;
    QSpinBox *m_qSpinChatPeriod;
    QLabel *m_qLabelChatPeriod;
    QSpinBox *m_qSpinChatThreshold;
    // "Pulse Stretch"
    QCheckBox *checkPulseChange;
    zelk::ButtonGroupBox *buttonGroupPulse;
    QCheckBox *checkPulse;
    QFrame *m_qGroupPulse;
    QSpinBox *m_qSpinPulsePeriod;
    QLabel *m_qLabelPulsePeriod;
    QLabel *m_qLabelPulseEdge;
    QComboBox *comboPulseEdge;

    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected slots:
    virtual void languageChange();

private:
    // The fixed labels beside the values.
    QLabel *textDriverType;
    QLabel *textDeviceNumber;
    QLabel *textSlot;
    QLabel *textInstance;
    QLabel *textDeviceType;
    QLabel *textParameter;
    QLabel *textHoldoffPeriod;
    QLabel *textChatterPeriod;
    QLabel *textChatterThreshold;
    QLabel *textPulsePeriod;
};

} // namespace inwatch
