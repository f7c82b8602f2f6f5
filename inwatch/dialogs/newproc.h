#pragma once
// "Create Process for Selected Inputs": which inputs, the prefix and group of
// their INPUT processes, and up to three overall OR processes (per instance,
// per group, global) with name and group patterns, in which "%1" stands for
// the input's instance, "%2" for its device type and "%3" for the group of
// its process. The input editor reads the widgets after an accepted run.

#include "widgets/inputs/createprocessform.h"

namespace inwatch {

class newProcBase : public zelk::CreateProcessForm
{
    Q_OBJECT

public:
    explicit newProcBase(QWidget *parent = nullptr, const char *name = nullptr,
                         bool modal = false, Qt::WindowFlags fl = {});
    ~newProcBase() override;

    Q_DISABLE_COPY_MOVE(newProcBase)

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
    zelk::ButtonGroupBox *buttonGroup4;
    QCheckBox *m_pqCheckAddGlobalOverall;
    zelk::ButtonGroupBox *m_pqGroupGlobalOverall;
    QLabel *textLabel6;
    QLabel *textLabel2_2;
    QLineEdit *m_pqEditGlobalProcessName;
    QLineEdit *m_pqEditGlobalGroupName;

protected slots:
    void languageChange() override;
};

class newProc : public newProcBase
{
    Q_OBJECT

public:
    // Puts back what the last dialog of this plug-in held (prefix, group,
    // the per-instance and global boxes with their patterns).
    explicit newProc(QWidget *parent = nullptr, const char *name = nullptr, bool modal = false,
                     Qt::WindowFlags fl = {});
    // Remembers those values for the next dialog (in memory only).
    ~newProc() override;

    Q_DISABLE_COPY_MOVE(newProc)

    // Forgets the remembered values (the next dialog opens with defaults).
    static void forgetRemembered();

private:
    static zelk::formparts::RememberedValues s_remembered;
};

} // namespace inwatch
