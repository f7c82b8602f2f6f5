#include "newproc.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace inwatch {

// What the last dialog held, for the life of the plug-in library.
zelk::formparts::RememberedValues newProc::s_remembered;

newProcBase::newProcBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : CreateProcessForm({{{"buttonGroup3", "m_pqCheckAddInstanceOverall",
                           "m_pqGroupInstanceOverall", "textLabel5", "m_pqEditInstanceProcessName",
                           "textLabel1_3", "m_pqEditInstanceGroupName"},
                          {"buttonGroup19", "m_pqCheckAddGroupOverall", "m_pqGroupGroupOverall",
                           "textLabel1_4", "m_pqEditGroupProcessName", "textLabel2_3",
                           "m_pqEditGroupGroupName"},
                          {"buttonGroup4", "m_pqCheckAddGlobalOverall", "m_pqGroupGlobalOverall",
                           "textLabel6", "m_pqEditGlobalProcessName", "textLabel2_2",
                           "m_pqEditGlobalGroupName"}}},
                        parent, name, modal, fl)
{
    const auto &boxes = overallBoxes();
    buttonGroup3 = boxes[0].frame;
    m_pqCheckAddInstanceOverall = boxes[0].check;
    m_pqGroupInstanceOverall = boxes[0].inner;
    textLabel5 = boxes[0].nameLabel;
    m_pqEditInstanceProcessName = boxes[0].nameEdit;
    textLabel1_3 = boxes[0].groupLabel;
    m_pqEditInstanceGroupName = boxes[0].groupEdit;
    buttonGroup19 = boxes[1].frame;
    m_pqCheckAddGroupOverall = boxes[1].check;
    m_pqGroupGroupOverall = boxes[1].inner;
    textLabel1_4 = boxes[1].nameLabel;
    m_pqEditGroupProcessName = boxes[1].nameEdit;
    textLabel2_3 = boxes[1].groupLabel;
    m_pqEditGroupGroupName = boxes[1].groupEdit;
    buttonGroup4 = boxes[2].frame;
    m_pqCheckAddGlobalOverall = boxes[2].check;
    m_pqGroupGlobalOverall = boxes[2].inner;
    textLabel6 = boxes[2].nameLabel;
    m_pqEditGlobalProcessName = boxes[2].nameEdit;
    textLabel2_2 = boxes[2].groupLabel;
    m_pqEditGlobalGroupName = boxes[2].groupEdit;
    finishForm(QSize(453, 641));
}

newProcBase::~newProcBase() = default;

void newProcBase::languageChange()
{
    setSharedTexts();
    textLabel4->setText(tr("In group and process names, use '%1' for Instance name, '%2' for "
                           "Device type. \n'%3' for Group name."));
    buttonGroup3->setTitle(tr("Per-Instance Overall"));
    m_pqCheckAddInstanceOverall->setText(tr("Add (or add to) per-instance overall"));
    m_pqEditInstanceProcessName->setText(QStringLiteral("%1 Overall"));
    m_pqEditInstanceGroupName->setText(QStringLiteral("%2 Overall"));
    buttonGroup19->setTitle(tr("Per-Group Overall"));
    m_pqCheckAddGroupOverall->setText(tr("Add (or add to) per-group overall"));
    m_pqEditGroupProcessName->setText(QStringLiteral("%3 Overall"));
    m_pqEditGroupGroupName->setText(QStringLiteral("Group"));
    buttonGroup4->setTitle(tr("Global Overall"));
    m_pqCheckAddGlobalOverall->setText(tr("Add (or add to) global overall"));
    m_pqEditGlobalProcessName->setText(QStringLiteral("Overall"));
    m_pqEditGlobalGroupName->setText(QStringLiteral("Global"));
}

newProc::newProc(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : newProcBase(parent, name ? name : "newProc", modal, fl)
{
    setWindowTitle(tr("Create Process for Selected Inputs"));
    // The prefix, group, the per-instance and global boxes with their
    // templates; not the per-group box.
    remember(&s_remembered,
             {m_pqEditProcessPrefix, m_pqEditProcessGroup, m_pqCheckAddInstanceOverall,
              m_pqEditInstanceProcessName, m_pqEditInstanceGroupName, m_pqCheckAddGlobalOverall,
              m_pqEditGlobalProcessName, m_pqEditGlobalGroupName});
}

newProc::~newProc() = default;

void newProc::forgetRemembered()
{
    s_remembered.forget();
}

} // namespace inwatch
