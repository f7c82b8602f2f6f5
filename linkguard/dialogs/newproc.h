#pragma once
// "Create Process for Selected Inputs" of the driver-status editor: which
// inputs, the prefix and group of their INPUT processes, and up to three
// overall OR processes (per workstation, per driver, global) with process
// and group name templates in which "%1" stands for a workstation number and
// "%2" for the input's driver name. The editor reads the widgets after an
// accepted run.

#include "widgets/inputs/createprocessform.h"

namespace linkguard {

class newProcBase : public zelk::CreateProcessForm
{
    Q_OBJECT

public:
    explicit newProcBase(QWidget *parent = nullptr, const char *name = nullptr,
                         bool modal = false, Qt::WindowFlags fl = {});
    ~newProcBase() override;

    Q_DISABLE_COPY_MOVE(newProcBase)

    zelk::ButtonGroupBox *buttonGroup3;
    QCheckBox *m_pqCheckAddWorkstationOverall;
    zelk::ButtonGroupBox *m_pqGroupWorkstationOverall;
    QLabel *textLabel5;
    QLineEdit *m_pqEditWorkstationProcessName;
    QLabel *textLabel1_3;
    QLineEdit *m_pqEditWorkstationGroupName;
    zelk::ButtonGroupBox *buttonGroup3_2;
    QCheckBox *m_pqCheckAddDriverOverall;
    zelk::ButtonGroupBox *m_pqGroupDriverOverall;
    QLabel *textLabel5_2;
    QLineEdit *m_pqEditDriverProcessName;
    QLabel *textLabel1_3_2;
    QLineEdit *m_pqEditDriverGroupName;
    zelk::ButtonGroupBox *buttonGroup4;
    QCheckBox *m_pqCheckAddGlobalOverall;
    zelk::ButtonGroupBox *m_pqGroupGlobalOverall;
    QLabel *textLabel6;
    QLineEdit *m_pqEditGlobalProcessName;
    QLabel *textLabel2_2;
    QLineEdit *m_pqEditGlobalGroupName;

protected slots:
    void languageChange() override;
};

class newProc : public newProcBase
{
    Q_OBJECT

public:
    // "Selected" checked; once any dialog of this plug-in has closed, the
    // prefix, group and the three overall boxes with their names as that
    // dialog left them.
    explicit newProc(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                     Qt::WindowFlags fl = {});
    // Remembers those eleven values for the next dialog (in memory only),
    // whatever the result.
    ~newProc() override;

    Q_DISABLE_COPY_MOVE(newProc)

    // Forgets the remembered values (the next dialog opens with defaults).
    static void forgetRemembered();

private:
    static zelk::formparts::RememberedValues s_remembered;
};

} // namespace linkguard
