#pragma once
// The driver-status input editor form: on the input editors' shared form
// (the heading, the input list with its filter line and column of buttons,
// the current input's name, the status line and the processes that depend
// on the selected inputs) the group "QVT Driver Status" with the
// resilience, driver, workstation and alarm type groups. The hand-written
// panel derives from it; every widget is a public member under its object
// name.

#include "widgets/buttongroupbox.h"
#include "widgets/inputs/inputform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

class QGridLayout;
class QHBoxLayout;
class QVBoxLayout;

namespace linkguard {

class Calm_ListView;

class dialogBase : public zelk::InputForm
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(dialogBase)

public:
    explicit dialogBase(QWidget *parent = nullptr, const char *name = nullptr, Qt::WindowFlags fl = {});
    ~dialogBase() override;

    // The input list, as this form made it.
    Calm_ListView *lv_paste;

    QGroupBox *groupBox15;
    // Resilience.
    zelk::ButtonGroupBox *m_qGroupDrvStatResilience;
    QRadioButton *m_qRadioDrvStatResilienceNo;
    QRadioButton *m_qRadioDrvStatResilienceYes;
    QRadioButton *m_qRadioDrvStatResilienceMore;
    QSpinBox *m_qSpinDrvStatResilienceNum;
    QCheckBox *m_qCheckTreatRxBrokenAsRxOnly;
    // Driver: numeric or instance.
    zelk::ButtonGroupBox *m_qGroupNumericInstance;
    QRadioButton *m_qRadioNumeric;
    QRadioButton *m_qRadioInstance;
    zelk::ButtonGroupBox *m_qGroupNumeric;
    QLabel *textLabel1_2_2;
    QSpinBox *m_qSpinDrvStatDriverNum;
    QLabel *m_qLabelStatusDeviceNum;
    zelk::ButtonGroupBox *m_qGroupInstance;
    QLabel *textLabel2_5_2;
    QLineEdit *m_qEditDrvStatInstance;
    QComboBox *m_qComboDrvStatInstance;
    QLabel *textLabel2_3_2;
    QLineEdit *m_qEditDeviceType;
    // Workstations.
    QGroupBox *m_qGroupDrvStatWorkstations;
    zelk::ButtonGroupBox *m_qGroupWsEntryMode;
    QRadioButton *m_qRadioWsDriverName;
    QRadioButton *m_qRadioWsNumbers;
    zelk::ButtonGroupBox *m_qGroupWsByName;
    QLabel *textLabel3_2;
    QLineEdit *m_qEditDrvStatWorkstationDriverName;
    QLabel *m_qLabelArgs;
    zelk::ButtonGroupBox *m_qGroupWsByNumber;
    QLabel *textLabel4_2;
    QSpinBox *m_qSpinDrvStatWorkstationNum1;
    QLabel *textLabel5_2;
    QSpinBox *m_qSpinDrvStatWorkstationNum2;
    QLabel *textLabel6_2;
    QSpinBox *m_qSpinDrvStatWorkstationHigherIndex;
    QLabel *textLabel7_2;
    QSpinBox *m_qSpinDrvStatWorkstationHigherNum;
    // Alarm type.
    zelk::ButtonGroupBox *m_qGroupDrvStatAlarmType;
    QPushButton *m_qPushDrvStatAlarmTypeAll;
    QCheckBox *m_qCheckDrvStatAlarmTypePresence;
    QCheckBox *m_qCheckDrvStatAlarmTypeResilience;
    QCheckBox *m_qCheckDrvStatAlarmTypeConfig;
    QCheckBox *m_qCheckAlarmTypeBreakage;

protected:
    QVBoxLayout *groupBox15Layout;
    QHBoxLayout *m_qGroupDrvStatResilienceLayout;
    QGridLayout *m_qGroupNumericInstanceLayout;
    QHBoxLayout *m_qGroupNumericLayout;
    QGridLayout *m_qGroupInstanceLayout;
    QGridLayout *m_qGroupDrvStatWorkstationsLayout;
    QVBoxLayout *m_qGroupWsEntryModeLayout;
    QHBoxLayout *m_qGroupWsByNameLayout;
    QGridLayout *m_qGroupWsByNumberLayout;
    QHBoxLayout *m_qGroupDrvStatAlarmTypeLayout;

protected slots:
    void languageChange() override;
};

} // namespace linkguard
