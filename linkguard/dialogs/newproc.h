#pragma once
// "Create Process for Selected Inputs" of the driver-status editor: which
// inputs, the prefix and group of their INPUT processes, and up to three
// overall OR processes (per workstation, per driver, global) with process
// and group name templates in which "%1" stands for a workstation number and
// "%2" for the input's driver name. The editor reads the widgets after an
// accepted run.

#include "widgets/formclass.h"
#include "widgets/inputs/createprocessform.h"

namespace linkguard {

class newProcBase : public zelk::CreateProcessForm
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(newProcBase)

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

    // The object name of a newProc the caller does not name (null: the
    // form's "newProcBase"), and the widgets it remembers.
    static const char *const kDialogName;
    QList<QWidget *> rememberedWidgets() const;

protected slots:
    void languageChange() override;
};

// The dialog: "Selected" checked; once any dialog of this plug-in has
// closed, the prefix, group and the three overall boxes with their names as
// that dialog left them, whatever its result (in memory only).
using newProc = zelk::CreateProcessDialogOf<newProcBase>;

} // namespace linkguard
