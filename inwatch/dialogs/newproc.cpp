/*
 * Builds the base form of the create-process dialog and its texts. The constructor hands the
 * object names of two overall boxes, per instance and per group, to CreateProcessForm, binds this
 * class's pointer members to the boxes it built, and finishes the form. languageChange first sets
 * the texts shared with the base form, then this form's titles and its default name patterns.
 * rememberedWidgets lists the widgets whose values the dialog carries over; the per-group box and
 * its patterns are not among them.
 */
#include "newproc.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace inwatch {

newProcBase::newProcBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : CreateProcessForm({{{"buttonGroup3", "m_pqCheckAddInstanceOverall",
                           "m_pqGroupInstanceOverall", "textLabel5", "m_pqEditInstanceProcessName",
                           "textLabel1_3", "m_pqEditInstanceGroupName"},
                          {"buttonGroup19", "m_pqCheckAddGroupOverall", "m_pqGroupGroupOverall",
                           "textLabel1_4", "m_pqEditGroupProcessName", "textLabel2_3",
                           "m_pqEditGroupGroupName"}}},
                        parent, name, modal, fl)
{
    using zelk::formparts::bindOverallBox;
    // Index 0 and 1 follow the order of the two name lists passed to the base constructor above,
    // so the per-instance names must stay first; swapping them would bind the per-instance members
    // to the per-group widgets.
    const auto &boxes = overallBoxes();
    bindOverallBox(boxes[0], buttonGroup3, m_pqCheckAddInstanceOverall, m_pqGroupInstanceOverall,
                   textLabel5, m_pqEditInstanceProcessName, textLabel1_3,
                   m_pqEditInstanceGroupName);
    bindOverallBox(boxes[1], buttonGroup19, m_pqCheckAddGroupOverall, m_pqGroupGroupOverall,
                   textLabel1_4, m_pqEditGroupProcessName, textLabel2_3, m_pqEditGroupGroupName);
    // Called only after both boxes are bound.
    finishForm(QSize(453, 641));
}

newProcBase::~newProcBase() = default;

void newProcBase::languageChange()
{
    // Shared texts come first so that the texts set below for this form's own widgets are the ones
    // that stay.
    setSharedTexts();
    textLabel4->setText(tr("In group and process names, use '%1' for Instance name, '%2' for "
                           "Device type. \n'%3' for Group name."));
    buttonGroup3->setTitle(tr("Per-Instance Overall"));
    m_pqCheckAddInstanceOverall->setText(tr("Add (or add to) per-instance overall"));
    // The patterns are not translated, and each call resets them: the per-instance process is
    // named "<instance> Overall" in group "<device type> Overall", the per-group one "<group>
    // Overall" in group "Group".
    m_pqEditInstanceProcessName->setText(QStringLiteral("%1 Overall"));
    m_pqEditInstanceGroupName->setText(QStringLiteral("%2 Overall"));
    buttonGroup19->setTitle(tr("Per-Group Overall"));
    m_pqCheckAddGroupOverall->setText(tr("Add (or add to) per-group overall"));
    m_pqEditGroupProcessName->setText(QStringLiteral("%3 Overall"));
    m_pqEditGroupGroupName->setText(QStringLiteral("Group"));
}

const char *const newProcBase::kDialogName = "newProc";

QList<QWidget *> newProcBase::rememberedWidgets() const
{
    // The prefix, group, the per-instance and global boxes with their
    // templates; not the per-group box.
    return {m_pqEditProcessPrefix, m_pqEditProcessGroup, m_pqCheckAddInstanceOverall,
            m_pqEditInstanceProcessName, m_pqEditInstanceGroupName, m_pqCheckAddGlobalOverall,
            m_pqEditGlobalProcessName, m_pqEditGlobalGroupName};
}

} // namespace inwatch
