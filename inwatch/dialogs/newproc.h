#pragma once
// "Create Process for Selected Inputs": which inputs, the prefix and group of
// their INPUT processes, and up to three overall OR processes (per instance,
// per group, global) with name and group patterns, in which "%1" stands for
// the input's instance, "%2" for its device type and "%3" for the group of
// its process. The input editor reads the widgets after an accepted run.

#include "widgets/formclass.h"
#include "widgets/inputs/createprocessform.h"

namespace inwatch {

class newProcBase : public zelk::CreateProcessForm
{
    Q_OBJECT
    ZELK_MODAL_FORM_CLASS(newProcBase)

    zelk::ButtonGroupBox *buttonGroup3;
    QCheckBox *m_pqCheckAddInstanceOverall;
    zelk::ButtonGroupBox *m_pqGroupInstanceOverall;
    QLabel *textLabel5;
    QLabel *textLabel1_3;
    QLineEdit *m_pqEditInstanceProcessName;
    QLineEdit *m_pqEditInstanceGroupName;
    zelk::ButtonGroupBox *buttonGroup19;
    QCheckBox *m_pqCheckAddGroupOverall;
    zelk::ButtonGroupBox *m_pqGroupGroupOverall;
    QLabel *textLabel1_4;
    QLabel *textLabel2_3;
    QLineEdit *m_pqEditGroupProcessName;
    QLineEdit *m_pqEditGroupGroupName;

    // The object name of a newProc the caller does not name (null: the
    // form's "newProcBase"), and the widgets it remembers.
    static const char *const kDialogName;
    QList<QWidget *> rememberedWidgets() const;

protected slots:
    void languageChange() override;
};

// The dialog: "Selected" checked, and the prefix, group, the per-instance
// and global boxes with their patterns as the last dialog of this plug-in
// left them (in memory only).
using newProc = zelk::CreateProcessDialogOf<newProcBase>;

} // namespace inwatch
