/*
 * Declares the form class as a QDialog whose widgets are held as raw pointers. They are listed
 * group by group in the order the constructor builds them: each main group is followed by its
 * Change box, its inner controls group and then the controls.
 */
#pragma once
// The form of "Edit Selected Inputs" (editselected.h): its pages, groups and
// buttons as public widgets, its texts set in languageChange(). The field
// managers (editfieldmanagers.h) bind these widgets to the inputs; they
// need the form only, not the dialog that runs them.

#include "widgets/formclass.h"
#include <QDialog>

// Forward declarations are enough, since the header holds only pointers to these types.
class QCheckBox;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QVBoxLayout;

namespace zelk {
class ButtonGroupBox;
}

namespace linkguard {

class editSelectedBase : public QDialog
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(editSelectedBase)

    QCheckBox *m_qCheckChangeDrvStatSettings;
    // "Resilience"
    zelk::ButtonGroupBox *m_qGroupDrvStatResilience;
    // Enables m_qGroupDrvStatResilienceControls while ticked.
    QCheckBox *m_qCheckChangeDrvStatResilienceMode;
    // Exclusive; ids No 0, Yes 1, More 2; Yes starts checked.
    zelk::ButtonGroupBox *m_qGroupDrvStatResilienceControls;
    QRadioButton *m_qRadioDrvStatResilienceNo;
    QRadioButton *m_qRadioDrvStatResilienceYes;
    QRadioButton *m_qRadioDrvStatResilienceMore;
    // Range 1 to 10; starts disabled.
    QSpinBox *m_qSpinDrvStatResilienceNum;
    // "Driver - Numeric or Instance"
    zelk::ButtonGroupBox *m_qGroupDrvStatDriver;
    QCheckBox *m_qCheckChangeDrvStatDriver;
    zelk::ButtonGroupBox *m_qGroupDrvStatDriverControls;
    // Exclusive; ids Numeric 0, Instance 1.
    zelk::ButtonGroupBox *buttonGroupNumInstance;
    QRadioButton *radioEditNumeric;
    QRadioButton *radioEditInstance;
    zelk::ButtonGroupBox *m_qGroupNumeric;
    QLabel *textLabel1_2_2;
    // Range 1 to 999.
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
    // Exclusive; ids By Name 0, Numbers 1.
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
    // Range 1 to 10; the three other workstation spin boxes take 0 to 999.
    QSpinBox *m_qSpinDrvStatWorkstationHigherIndex;
    QLabel *textLabel7_2;
    QSpinBox *m_qSpinDrvStatWorkstationHigherNum;
    // "Alarm Type"
    zelk::ButtonGroupBox *m_qGroupDrvStatAlarmType;
    QCheckBox *m_qCheckChangeDrvStatAlarmType;
    zelk::ButtonGroupBox *m_qGroupDrvStatAlarmTypeControls;
    // Auto-default off, so it never becomes the button Enter presses.
    QPushButton *m_qPushDrvStatAlarmTypeAll;
    QCheckBox *m_qCheckDrvStatAlarmTypePresence;
    QCheckBox *m_qCheckDrvStatAlarmTypeResilience;
    QCheckBox *m_qCheckDrvStatAlarmTypeConfig;
    QCheckBox *m_qCheckAlarmTypeBreakage;

    // Both are set from the shared OK/Cancel row in the constructor; buttonOk starts disabled.
    QPushButton *buttonOk;
    QPushButton *buttonCancel;

protected:
    QVBoxLayout *editSelectedBaseLayout;
    QHBoxLayout *Layout1;

protected slots:
    // Called once by the constructor. It is virtual so a subclass may override it, but the
    // constructor's call runs this class's version.
    virtual void languageChange();
};

} // namespace linkguard
