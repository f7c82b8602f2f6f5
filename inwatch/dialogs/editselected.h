#pragma once
// "Edit Selected Inputs": settings the user changes on every selected input
// at once. Each page has a "Change" box; only the ticked pages are applied.
// The dialog opens showing the list's current row; the input editor calls
// applyToRow for each selected row after an accepted run. The pages are
// bound to the inputs by the field managers (editfieldmanagers.h).

#include "widgets/inputs/edit_selected_frame.h"

#include <QDialog>

class IGetDocuments;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidgetItem;

namespace zelk {
class ButtonGroupBox;
}

namespace inwatch {

class cInput;

class editSelectedBase : public QDialog
{
    Q_OBJECT

public:
    explicit editSelectedBase(QWidget *parent = nullptr, const char *name = nullptr,
                              bool modal = false, Qt::WindowFlags fl = {});
    ~editSelectedBase() override;

    Q_DISABLE_COPY_MOVE(editSelectedBase)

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

class EditSelected : public editSelectedBase
{
    Q_OBJECT

public:
    // Shows the values of currentRow (null: the start state).
    EditSelected(IGetDocuments *documents, QTreeWidgetItem *currentRow,
                 QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                 Qt::WindowFlags fl = {});
    ~EditSelected() override;

    Q_DISABLE_COPY_MOVE(EditSelected)

    // Writes the ticked pages into input and its row. False when the input
    // source could not be switched as asked (an instance source needs an
    // instance and a parameter): the source was left as it was, the other
    // pages were written.
    bool applyToRow(cInput &input, QTreeWidgetItem *row);

    // The managers, in the order of every call (for tests).
    const zelk::BulkFieldManagers<cInput> &managers() const { return m_frame.managers(); }

public slots:
    void dummy() {}

private:
    zelk::EditSelectedFrame<cInput> m_frame;
};

} // namespace inwatch
