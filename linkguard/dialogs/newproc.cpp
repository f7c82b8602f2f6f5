/*
 * Builds the create-process form on the shared CreateProcessForm. It passes in the object names of
 * the per-workstation and per-driver overall boxes and binds the widgets the base makes for them
 * to this class's members. languageChange sets the texts and default name templates, and
 * rememberedWidgets lists the values a newProc remembers between uses.
 */
#include "newproc.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

namespace linkguard {

// Two name sets, workstation first, driver second; bindOverallBox below reads them back by the
// same index.
newProcBase::newProcBase(QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : CreateProcessForm({{{"buttonGroup3", "m_pqCheckAddWorkstationOverall",
                           "m_pqGroupWorkstationOverall", "textLabel5",
                           "m_pqEditWorkstationProcessName", "textLabel1_3",
                           "m_pqEditWorkstationGroupName"},
                          {"buttonGroup3_2", "m_pqCheckAddDriverOverall", "m_pqGroupDriverOverall",
                           "textLabel5_2", "m_pqEditDriverProcessName", "textLabel1_3_2",
                           "m_pqEditDriverGroupName"}}},
                        parent, name, modal, fl)
{
    using zelk::formparts::bindOverallBox;
    const auto &boxes = overallBoxes();
    // Index 0 is the workstation set, so its widgets go into the workstation members.
    bindOverallBox(boxes[0], buttonGroup3, m_pqCheckAddWorkstationOverall,
                   m_pqGroupWorkstationOverall, textLabel5, m_pqEditWorkstationProcessName,
                   textLabel1_3, m_pqEditWorkstationGroupName);
    bindOverallBox(boxes[1], buttonGroup3_2, m_pqCheckAddDriverOverall, m_pqGroupDriverOverall,
                   textLabel5_2, m_pqEditDriverProcessName, textLabel1_3_2,
                   m_pqEditDriverGroupName);
    // The test expects the form at 473 by 611 before it is shown.
    finishForm(QSize(473, 611));
}

newProcBase::~newProcBase() = default;

void newProcBase::languageChange()
{
    // The texts shared with the other create-process forms come first; those below cover this
    // form's own widgets.
    setSharedTexts();
    // The %1 and %2 here are shown as written, since no arg() fills them.
    textLabel4->setText(tr("In group and process names, use '%1' for Workstation number, '%2' "
                           "for Driver name (if used)."));
    buttonGroup3->setTitle(tr("Per-Workstation Overall"));
    m_pqCheckAddWorkstationOverall->setText(
        tr("Add (or add to) per-workstation overall (for each workstation)"));
    // Untranslated literals; %1 and %2 stay in the text as placeholders.
    m_pqEditWorkstationProcessName->setText(QStringLiteral("Ws %1 Overall"));
    m_pqEditWorkstationGroupName->setText(QStringLiteral("Ws Overalls"));
    buttonGroup3_2->setTitle(tr("Per-Driver Overall"));
    m_pqCheckAddDriverOverall->setText(
        tr("Add (or add to) per-driver overall, if driver name used."));
    m_pqEditDriverProcessName->setText(QStringLiteral("Driver %2 Overall"));
    m_pqEditDriverGroupName->setText(QStringLiteral("Driver Overalls"));
}

const char *const newProcBase::kDialogName = nullptr;

QList<QWidget *> newProcBase::rememberedWidgets() const
{
    // The eleven values, in the order they are put back; not "All" or
    // "Selected".
    return {m_pqEditProcessPrefix, m_pqEditProcessGroup, m_pqCheckAddWorkstationOverall,
            m_pqEditWorkstationProcessName, m_pqEditWorkstationGroupName,
            m_pqCheckAddDriverOverall, m_pqEditDriverProcessName, m_pqEditDriverGroupName,
            m_pqCheckAddGlobalOverall, m_pqEditGlobalProcessName, m_pqEditGlobalGroupName};
}

} // namespace linkguard
