#pragma once
// "Edit Selected Inputs" of the driver-status input editor: settings the
// user changes on every selected input at once. The dialog opens showing
// the list's current row; a group (resilience, driver, workstations, alarm
// type) is written into the inputs only while both "Change Qvt Driver
// Status Settings" and the group's own "Change" box are ticked. The groups
// are bound to the inputs by the field managers (editfieldmanagers.h) on
// the input editors' shared frame (widgets/inputs/edit_selected_frame.h).
// The editor runs the dialog through zelk::prompt::exec and, once it was
// accepted, calls applyToRow for each selected input and its row.

#include "widgets/inputs/edit_selected_frame.h"

#include <QDialog>

class IGetDocuments;
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTreeWidgetItem;
class QVBoxLayout;

namespace zelk {
class ButtonGroupBox;
}

namespace linkguard {

class cInput;

class editSelectedBase : public QDialog
{
    Q_OBJECT

public:
    explicit editSelectedBase(QWidget *parent = nullptr, const char *name = nullptr,
                              bool modal = false, Qt::WindowFlags fl = {});
    ~editSelectedBase() override;

    Q_DISABLE_COPY_MOVE(editSelectedBase)

    QCheckBox *m_qCheckChangeDrvStatSettings;
    // "Resilience"
    zelk::ButtonGroupBox *m_qGroupDrvStatResilience;
    QCheckBox *m_qCheckChangeDrvStatResilienceMode;
    zelk::ButtonGroupBox *m_qGroupDrvStatResilienceControls;
    QRadioButton *m_qRadioDrvStatResilienceNo;
    QRadioButton *m_qRadioDrvStatResilienceYes;
    QRadioButton *m_qRadioDrvStatResilienceMore;
    QSpinBox *m_qSpinDrvStatResilienceNum;
    // "Driver - Numeric or Instance"
    zelk::ButtonGroupBox *m_qGroupDrvStatDriver;
    QCheckBox *m_qCheckChangeDrvStatDriver;
    zelk::ButtonGroupBox *m_qGroupDrvStatDriverControls;
    zelk::ButtonGroupBox *buttonGroupNumInstance;
    QRadioButton *radioEditNumeric;
    QRadioButton *radioEditInstance;
    zelk::ButtonGroupBox *m_qGroupNumeric;
    QLabel *textLabel1_2_2;
    QSpinBox *m_qSpinDrvStatDriverNum;
    QLabel *m_qLabelStatusDeviceNum;
    zelk::ButtonGroupBox *m_qGroupInstance;
    QLabel *textLabel2_5;
    QLineEdit *m_qEditDrvStatInstance;
    QComboBox *m_qComboDrvStatInstance;
    QLabel *textLabel4_2;
    QLineEdit *lineEditDevice;
    // "Workstations"
    zelk::ButtonGroupBox *m_qGroupDrvStatWorkstations;
    QCheckBox *m_qCheckChangeDrvStatWorkstations;
    zelk::ButtonGroupBox *m_qGroupDrvStatWorkstationsControls;
    zelk::ButtonGroupBox *m_qGroupWsEntryMode;
    QRadioButton *m_qRadioWsDriverName;
    QRadioButton *m_qRadioWsNumbers;
    zelk::ButtonGroupBox *m_qGroupWsByName;
    QLabel *textLabel3_4;
    QLineEdit *m_qEditDrvStatWorkstationDriverName;
    zelk::ButtonGroupBox *m_qGroupWsByNumber;
    QLabel *textLabel4_4;
    QSpinBox *m_qSpinDrvStatWorkstationNum1;
    QLabel *textLabel5_3;
    QSpinBox *m_qSpinDrvStatWorkstationNum2;
    QLabel *textLabel6_2;
    QSpinBox *m_qSpinDrvStatWorkstationHigherIndex;
    QLabel *textLabel7_2;
    QSpinBox *m_qSpinDrvStatWorkstationHigherNum;
    // "Alarm Type"
    zelk::ButtonGroupBox *m_qGroupDrvStatAlarmType;
    QCheckBox *m_qCheckChangeDrvStatAlarmType;
    zelk::ButtonGroupBox *m_qGroupDrvStatAlarmTypeControls;
    QPushButton *m_qPushDrvStatAlarmTypeAll;
    QCheckBox *m_qCheckDrvStatAlarmTypePresence;
    QCheckBox *m_qCheckDrvStatAlarmTypeResilience;
    QCheckBox *m_qCheckDrvStatAlarmTypeConfig;
    QCheckBox *m_qCheckAlarmTypeBreakage;

    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected:
    QVBoxLayout *editSelectedBaseLayout;
    QHBoxLayout *Layout1;

protected slots:
    virtual void languageChange();
};

class EditSelected : public editSelectedBase
{
    Q_OBJECT

public:
    // Shows the values of current (null: the form's defaults).
    EditSelected(IGetDocuments *documents, QTreeWidgetItem *current, QWidget *parent = nullptr,
                 const char *name = nullptr, bool modal = false, Qt::WindowFlags fl = {});
    ~EditSelected() override;

    Q_DISABLE_COPY_MOVE(EditSelected)

    // Writes the ticked groups into input (and the resilience cell into
    // row); true.
    bool applyToRow(cInput &input, QTreeWidgetItem *row);

    IGetDocuments *documents() const { return m_frame.documents(); }
    // The managers, in the order of every call (for tests).
    const zelk::BulkFieldManagers<cInput> &managers() const { return m_frame.managers(); }

public slots:
    void enableApply(bool on);
    void dummy() {}

private:
    zelk::EditSelectedFrame<cInput> m_frame;
};

} // namespace linkguard
