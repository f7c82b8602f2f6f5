#pragma once
// "Edit Selected Inputs": settings the user changes on every selected input
// at once. Each page has a "Change" box; only the ticked pages are applied.
// The dialog opens showing the list's current row; the input editor calls
// applyToRow for each selected row after an accepted run.

#include <QDialog>

class IGetDocuments;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class QTreeWidgetItem;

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
    // "Input States"
    QCheckBox *checkStatesChange;
    QGroupBox *buttonGroupSignalOn;
    QRadioButton *radioAlarm;
    QRadioButton *radioOk;
    QGroupBox *m_buttonGroupInputType;
    QRadioButton *radioDiscrete;
    QRadioButton *radioAnalogue;
    QRadioButton *radioAlarmInput;
    QGroupBox *m_qButtonGroupStates;
    QLineEdit *lineStates;
    // "Holdoff"
    QCheckBox *checkHoldoffChange;
    QGroupBox *buttonGroupHoldoff;
    QCheckBox *checkHoldoff;
    QGroupBox *m_qGroupHoldoff;
    QSpinBox *m_qSpinHoldoff;
    QLabel *m_qLabelHoldoff;
    // "Chatter"
    QCheckBox *checkChatterChange;
    QGroupBox *buttonGroupChatter;
    QCheckBox *checkChatter;
    QGroupBox *m_qGroupChatter;
    QSpinBox *m_qSpinChatPeriod;
    QLabel *m_qLabelChatPeriod;
    QSpinBox *m_qSpinChatThreshold;
    // "Pulse Stretch"
    QCheckBox *checkPulseChange;
    QGroupBox *buttonGroupPulse;
    QCheckBox *checkPulse;
    QGroupBox *m_qGroupPulse;
    QSpinBox *m_qSpinPulsePeriod;
    QLabel *m_qLabelPulsePeriod;
    QLabel *m_qLabelPulseEdge;
    QComboBox *comboPulseEdge;

    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected slots:
    virtual void languageChange();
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

    // Writes the ticked pages into input and refills row from it; true.
    bool applyToRow(cInput &input, QTreeWidgetItem *row);

public slots:
    void dummy() {}

private:
    void updateApply();

    IGetDocuments *documents;
};

} // namespace inwatch
