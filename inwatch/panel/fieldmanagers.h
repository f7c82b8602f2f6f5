#pragma once
// The field managers of the input editor: nine objects that share the
// detail widgets of the panel. Each can reset its widgets (ClearFields), show
// an input in them (ShowInput) and store them back into an input
// (ApplyInput). The update slots follow the widgets as the user edits: they
// write the new value into the matching cell of the list's current row,
// revalidate that row (so a bad value is reported at once) and emit
// itemChanged().

#include "widgets/inputs/inputfieldmanager.h"

#include <QString>

class IGetDocuments;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidgetItem;

namespace zelk {
class ButtonGroupBox;
}

namespace inwatch {

class Calm_ListView;
class dialogBase;
class cInput;

// Periods are edited in tenths of a second.
namespace periods {
// Seconds to spin value, rounded to the nearest tenth (0.7 s gives 7).
int tenthsOf(float seconds);
// Spin value to seconds.
float secondsOf(int tenths);
// The seconds of a spin value as a cell shows them: one decimal ("2.5").
QString cellText(int tenths);
// "in 1/10 second units = 2.5s", or "in 1/10 second units" for 0.
QString labelText(int tenths);
QString plainLabel();
} // namespace periods

// The input editors' shared field manager (current row, cell writes,
// "revalidate, then itemChanged()") with the device input's three walks.
class DialogFieldManager : public zelk::InputFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager(dialogBase *panel, IGetDocuments *documents);
    ~DialogFieldManager() override;

    virtual void ClearFields() = 0;
    virtual void ShowInput(const cInput &input) = 0;
    virtual void ApplyInput(cInput &input) = 0;

protected:
    Calm_ListView *lv_paste;
    QLabel *labelErrors;
};

// Numeric or instance source.
class DialogFieldManager_EntryMode : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_EntryMode(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void numericInstanceUpdate(int id);

private:
    QRadioButton *radioNumerical;
    QRadioButton *radioInstance;
    zelk::ButtonGroupBox *m_qGroupNumericInstance;
    zelk::ButtonGroupBox *m_qGroupInstance;
    zelk::ButtonGroupBox *m_qGroupNumeric;
};

// Driver type, device and slot of a numeric input.
class DialogFieldManager_NumericInputGroup : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_NumericInputGroup(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void dummy();
    void lvSlotUpdate(int value);
    void lvDevNoUpdate(int value);
    void lvDevUpdate(int index);

private:
    QComboBox *TypeCombo;
    QSpinBox *DeviceSpin;
    QSpinBox *SlotSpin;
    zelk::ButtonGroupBox *m_qGroupNumeric;
    QRadioButton *radioNumerical;
    QRadioButton *radioAnalogue;
};

// Instance, device type and parameter of an instance input.
class DialogFieldManager_InstanceInputGroup : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_InstanceInputGroup(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void dummy();
    void lvParamUpdate(const QString &parameter);
    void lvInstanceUpdate(const QString &instance);

private:
    // Device type, parameter list, driver type, device and slot of the
    // instance's parameter, shown in the widgets and the row.
    void lookUpInstance(QTreeWidgetItem *row, const QString &instance, const QString &parameter);
    void fillParams(const QStringList &params);

    QLineEdit *lineInstance;
    QLineEdit *lineDeviceType;
    QComboBox *comboParam;
    zelk::ButtonGroupBox *m_qGroupInstance;
    QRadioButton *radioNumerical;
    QComboBox *TypeCombo;
    QSpinBox *DeviceSpin;
    QSpinBox *SlotSpin;
    QTabWidget *m_qTabDialogMain;
};

// Alarm-system input, discrete or analogue.
class DialogFieldManager_InputType : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_InputType(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void inputTypeUpdate(int id);

private:
    QRadioButton *radioAlarmInput;
    QRadioButton *radioDiscrete;
    QRadioButton *radioAnalogue;
    zelk::ButtonGroupBox *m_buttonGroupInputType;
    zelk::ButtonGroupBox *buttonGroupSignal;
};

// Signal on alarm or OK, and the states.
class DialogFieldManager_SignalParameters : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_SignalParameters(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void lvStateUpdate(const QString &text);
    void lvTriggerUpdate(bool on);

private:
    QRadioButton *radioAlarm;
    QRadioButton *radioOK;
    QLineEdit *AlarmState;
    zelk::ButtonGroupBox *buttonGroupSignal;
};

class DialogFieldManager_Holdoff : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_Holdoff(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void dummy();
    void lvHoldoffUpdate(int value);
    void lvHoldoffStateUpdate(bool on);

private:
    QSpinBox *m_qSpinHoldoff;
    QCheckBox *HoldoffCheck;
    QLabel *m_qLabelHoldoff;
};

class DialogFieldManager_Chatter : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_Chatter(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void dummy();
    void lvChatThreshUpdate(int value);
    void lvChatPeriodUpdate(int value);
    void lvChatStateUpdate(bool on);

private:
    QSpinBox *m_qSpinChatPeriod;
    QSpinBox *m_qSpinChatThreshold;
    QCheckBox *ChatterCheck;
    QLabel *m_qLabelChatPeriod;
};

class DialogFieldManager_PulseStretch : public DialogFieldManager
{
    Q_OBJECT

public:
    explicit DialogFieldManager_PulseStretch(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override;
    void ShowInput(const cInput &input) override;
    void ApplyInput(cInput &input) override;

public slots:
    void dummy();
    void lvPulseEdgeUpdate(int index);
    void lvPulsePeriodUpdate(int value);
    void lvPulseStateUpdate(bool on);

private:
    QComboBox *pulseCombo;
    QCheckBox *PulseCheck;
    QSpinBox *m_qSpinPulsePeriod;
    QLabel *m_qLabelPulsePeriod;
};

// Holds the tab widget of the detail pages; shows and stores nothing.
class DialogFieldManager_MainTabDialog : public DialogFieldManager
{
public:
    explicit DialogFieldManager_MainTabDialog(dialogBase *panel, IGetDocuments *documents);
    void ClearFields() override {}
    void ShowInput(const cInput &) override {}
    void ApplyInput(cInput &) override {}

    QTabWidget *tabWidget() const { return m_qTabDialogMain; }

private:
    QTabWidget *m_qTabDialogMain;
};

} // namespace inwatch
