/*
 * Carries out the process page's field edits: each operation checks that the page is editable,
 * asks the user through a prompt or picker, and changes the processes through the editing
 * functions or `m_display.changeRecords`. It then refreshes the panel or the rows and marks the
 * page dirty. Editability is checked again after each dialog, because it can change while the
 * dialog is open. Selected rows are remembered by name and looked up again after the dialog, and a
 * picker's result is applied only if the same process is still shown.
 */
#include "processfieldedits.h"

#include "logicbench/logging.h"

#include "logicbench/editing/listediting.h"
#include "logicbench/editing/processdocument.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/panel/multiinput.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/panel/processlistview.h"
#include "logicbench/panel/singleinput.h"
#include "logicbench/records/process.h"
#include "processeditsteps.h"

#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"

#include <QDebug>

#include <optional>
#include <utility>

namespace logicbench {

// `parts` is moved in. `display` is held by reference, so it must outlive this object.
ProcessFieldEdits::ProcessFieldEdits(ProcessPageParts parts, ProcessDisplay &display)
    : m_parts(std::move(parts)), m_display(display)
{
}

// --- groups ----------------------------------------------------------------------------

void ProcessFieldEdits::newGroup()
{
    if (!m_parts.isEditable())
        return;
    bool ok = false;
    const QString text = zelk::prompt::getText(m_parts.page, QStringLiteral("New Group"),
                                               QStringLiteral("Enter new Group:"), QString(), &ok);
    // `ok` is false when the prompt is cancelled; a cancelled prompt or an empty name adds
    // nothing.
    if (ok && !text.isEmpty()) {
        QString why;
        // `why` receives the reason a name is refused. The groups are refilled only when
        // `addGroup` reports that it added the group.
        if (!zelk::isValidItemName(text, &why))
            zelk::prompt::warning(m_parts.page, QStringLiteral("Process"), why);
        else if (addGroup(m_parts.doc->groups(), text))
            m_parts.panel->refillGroups();
    }
    m_parts.markDirty();
}

void ProcessFieldEdits::renameGroup()
{
    if (!m_parts.isEditable())
        return;
    ProcessDocument &doc = *m_parts.doc;
    cProc_dialog *panel = m_parts.panel;
    panel->storeProcess();
    const QString oldName = askGroup(m_parts.page, QStringLiteral("Rename Group"),
                                     QStringLiteral("Select Group to rename"), doc.groups(),
                                     m_display.current());
    // `askGroup` returns an empty string when cancelled, so an empty result ends the rename before
    // anything changes.
    if (oldName.isEmpty())
        return;
    bool ok = false;
    const QString newName = zelk::prompt::getText(m_parts.page, QStringLiteral("New Group"),
                                                  QStringLiteral("Enter new Group:"), oldName, &ok);
    if (!ok || newName.isEmpty())
        return;
    // An empty refusal means the rename may go ahead. Otherwise its caption and text are shown and
    // the groups stay as they were.
    const GroupRefusal refusal = groupRenameRefusal(doc.groups(), oldName, newName);
    if (!refusal.isEmpty()) {
        zelk::prompt::warning(m_parts.page, refusal.caption, refusal.text);
        return;
    }
    QStringList changed;
    // `changed` collects the names of the processes whose group was renamed, so only their rows
    // are updated below.
    logicbench::renameGroup(doc.groups(), processRegistry(), oldName, newName, &changed);
    panel->refillGroups();
    {
        // While the pause lasts, rows are not moved one by one. The list is sorted once when the
        // block closes, before the panel is touched.
        SortingPause pause(&doc.rows());
        updateRows(doc.rows(), changed, processRegistry());
    }
    // The panel shows the new group only if the process it shows is now in it.
    if (const cProcess *shown = panel->shownProcess())
        if (shown->group == newName)
            panel->showGroup(newName);
    m_parts.markDirty();
}

void ProcessFieldEdits::deleteGroup()
{
    if (!m_parts.isEditable())
        return;
    ProcessDocument &doc = *m_parts.doc;
    cProc_dialog *panel = m_parts.panel;
    panel->storeProcess();
    const QString name = askGroup(
        m_parts.page, QStringLiteral("Delete Group"),
        QStringLiteral("Select Group to delete \nNote that all references will be removed"),
        doc.groups(), m_display.current());
    if (name.isEmpty())
        return;
    // Worked out before `deleteGroup` changes the records, since the shown process's group may not
    // read the same afterwards.
    const cProcess *shown = panel->shownProcess();
    const bool shownHadIt = shown && shown->group == name;
    QStringList changed;
    logicbench::deleteGroup(doc.groups(), processRegistry(), name, &changed);
    panel->refillGroups();
    {
        SortingPause pause(&doc.rows());
        updateRows(doc.rows(), changed, processRegistry());
    }
    if (shownHadIt)
        panel->showGroup(QString());
    m_parts.markDirty();
}

void ProcessFieldEdits::setProcessGroup()
{
    ProcessListModel &rows = m_parts.doc->rows();
    // Names rather than row pointers are kept across the dialog. `rowsNamed` finds the rows again
    // afterwards.
    const QStringList names = namesOf(rows.selectedRows());
    if (names.isEmpty() || !m_parts.isEditable())
        return;
    const QString group = askGroup(m_parts.page, QStringLiteral("Re-group Processes"),
                                   QStringLiteral("Select Group to add processes to"),
                                   m_parts.doc->groups(), m_display.current());
    // The page may have stopped being editable while the group chooser was open.
    if (group.isEmpty() || !m_parts.isEditable())
        return;
    {
        SortingPause pause(&rows);
        // Column 1 is the Group text, kept in step with the record. When the list sorts by group,
        // the rows take their places as the pause ends.
        m_display.changeRecords(rowsNamed(rows, names), [&group](cProcess &process, ProcessListViewItem *row) {
            process.group = group;
            row->setText(1, group);
        });
    }
    // The process shown last stays in view where the sort put it.
    if (ProcessListViewItem *current = rows.current())
        m_parts.list->scrollToItem(current);
    m_parts.markDirty();
}

// --- masks -------------------------------------------------------------------------------

void ProcessFieldEdits::setMask()
{
    ProcessListModel &rows = m_parts.doc->rows();
    const QStringList names = namesOf(rows.selectedRows());
    if (names.isEmpty() || !m_parts.isEditable())
        return;
    // With several rows the panel shows none: the current process is the
    // one not offered (and no row below takes itself as mask).
    const std::optional<QString> mask = askMask(m_parts.page, processRegistry(), m_display.current());
    // An empty optional means the picker was cancelled: nothing is changed or marked dirty.
    if (mask && m_parts.isEditable()) {
        if (mask->isEmpty()) {
            qCDebug(lcLogicbench).noquote() << QStringLiteral("addSingleInputs - no item selected");
        } else {
            m_display.changeRecords(rowsNamed(rows, names), [&mask](cProcess &process, ProcessListViewItem *) {
                // A process is never given its own name as mask; it is skipped and the other
                // selected processes still take the mask.
                if (process.name() == *mask) {
                    qCDebug(lcLogicbench).noquote()
                        << QStringLiteral("alm_process::setMask - %1 is not masked by itself").arg(*mask);
                    return;
                }
                process.mask = *mask;
            });
        }
        m_parts.markDirty();
    }
    // Validity is refreshed on every path that gets past the first check, cancelled or not.
    m_display.updateValidity();
}

void ProcessFieldEdits::changeMask()
{
    cProc_dialog *panel = m_parts.panel;
    if (!panel->shownProcess() || !m_parts.isEditable())
        return;
    {
        // The picker is scoped so it is destroyed before validity is refreshed. `applyMask` works
        // on the panel and returns false when nothing was picked.
        singleInput picker(processRegistry(), panel->shownProcess(), singleInput::MaskMode, m_parts.page);
        if (zelk::prompt::exec(&picker) == QDialog::Accepted) {
            if (!picker.applyMask(panel))
                qCDebug(lcLogicbench).noquote() << QStringLiteral("addSingleInputs - no item selected");
            m_parts.markDirty();
        }
    }
    m_display.updateValidity();
}

void ProcessFieldEdits::clearMask()
{
    const QList<ProcessListViewItem *> rows = m_parts.doc->rows().selectedRows();
    if (rows.isEmpty() || !m_parts.isEditable())
        return;
    // No dialog is shown here, so the selected rows are used directly without a lookup by name.
    m_display.changeRecords(rows, [](cProcess &process, ProcessListViewItem *) { process.mask.clear(); });
    m_parts.markDirty();
    m_display.updateValidity();
}

// --- Latch / Ack and the input pickers -------------------------------------------------

void ProcessFieldEdits::setLatchAck()
{
    ProcessListModel &rows = m_parts.doc->rows();
    const QStringList names = namesOf(rows.selectedRows());
    if (names.isEmpty() || !m_parts.isEditable())
        return;
    // The answer is preset from the current process; empty when the dialog is cancelled.
    const std::optional<LatchAck> chosen = askLatchAck(m_display.current());
    if (!chosen || !m_parts.isEditable())
        return;
    // Copied out so the lambda can capture plain values.
    const bool latch = chosen->latch;
    const bool ackOnce = chosen->ackOnce;
    m_display.changeRecords(rowsNamed(rows, names), [latch, ackOnce](cProcess &process, ProcessListViewItem *) {
        process.latch = latch;
        process.ackOnce = ackOnce;
    });
    m_parts.markDirty();
}

void ProcessFieldEdits::addMultiInputs()
{
    cProc_dialog *panel = m_parts.panel;
    cProcess *shown = panel->shownProcess();
    if (!shown || !m_parts.isEditable())
        return;
    // The name is kept to recognise the same process after the picker closes.
    const QString name = shown->name();
    {
        multiInput picker(processRegistry(), shown, m_parts.page);
        const bool accepted = zelk::prompt::exec(&picker) == QDialog::Accepted;
        // A host reply handled while the picker was open may have read the
        // processes again: the inputs go to the process shown now, if it is
        // still the one they were picked for.
        shown = panel->shownProcess();
        if (accepted && shown && shown->name() == name && m_parts.isEditable()) {
            picker.applyInputs(shown);
            panel->showInputs();
            m_parts.markDirty();
        }
    }
    m_display.updateValidity();
}

void ProcessFieldEdits::addSingleInputs()
{
    cProc_dialog *panel = m_parts.panel;
    cProcess *shown = panel->shownProcess();
    if (!shown || !m_parts.isEditable())
        return;
    const QString name = shown->name();
    {
        singleInput picker(processRegistry(), shown, singleInput::InputMode, m_parts.page);
        const bool accepted = zelk::prompt::exec(&picker) == QDialog::Accepted;
        shown = panel->shownProcess();   // as for the multi picker
        if (accepted && shown && shown->name() == name && m_parts.isEditable()) {
            // `applyInput` returns false when nothing was picked. The inputs are then not shown
            // again, but the page is still marked dirty.
            if (picker.applyInput(shown))
                panel->showInputs();
            else
                qCDebug(lcLogicbench).noquote() << QStringLiteral("addSingleInputs - no item selected");
            m_parts.markDirty();
        }
    }
    m_display.updateValidity();
}

} // namespace logicbench
