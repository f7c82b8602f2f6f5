// The list-editing slots of the process page: new process, gate, duplicate,
// delete, rename, groups, masks, the filter, the context menu, copy by
// template and the contributor check. What they do to the processes lives
// in logicbench/editing/, the boxes and copy by template they share in
// processeditsteps.h; here rows are turned into names, the user is asked
// and the list and the panel are redrawn.

#include "alm_process.h"
#include "logicbench/logging.h"

#include "logicbench/dialogs/checkcont.h"
#include "logicbench/editing/listediting.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/records/process.h"
#include "logicbench/panel/processlistview.h"
#include "logicbench/panel/singleinput.h"
#include "processeditsteps.h"

#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"

#include <QDebug>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace logicbench {

namespace {

const QString kProcessCaption = QStringLiteral("Process");

} // namespace

// --- new, gate, duplicate ---------------------------------------------------------

void alm_process::newProcess()
{
    if (!isEditable())
        return;
    ProcessRegistry &registry = processRegistry();
    QString why;
    cProcess *process = addNewProcess(registry, newProcessName(registry), &why);
    if (!process) {
        zelk::prompt::warning(this, kProcessCaption, why);
        return;
    }
    showNewProcess(process);
}

ProcessListViewItem *alm_process::showNewProcess(cProcess *process)
{
    auto *row = new ProcessListViewItem(&m_doc.rows(), process);
    takeNewRow(m_list, row);
    m_panel->setProcessCount(processRegistry().size());
    startRename(row);
    markDirty();
    return row;
}

void alm_process::newGate()
{
    if (!isEditable())
        return;
    ProcessRegistry &registry = processRegistry();
    QString why;
    cProcess *gate = addGate(registry, namesOf(m_doc.rows().selectedRows()), &why);
    if (!gate) {
        zelk::prompt::warning(this, kProcessCaption, why);
        return;
    }
    showNewProcess(gate);
    updateValidity();
}

void alm_process::duplicateProcess()
{
    const QStringList names = namesOf(m_doc.rows().selectedRows());
    if (names.isEmpty() || !isEditable())
        return;
    ProcessRegistry &registry = processRegistry();
    // The panel's edits go into the record it shows first; each process is
    // then copied as it is, and the last one ends up shown, as showing each
    // in turn left it (each showing walked every process for its
    // Contributes To list: duplicating 10,000 rows took most of a minute).
    if (m_panel->isChanged())
        markDirty();
    m_panel->storeProcess();
    QStringList refused;
    if (ProcessListViewItem *last = duplicateRows(m_doc.rows(), registry, names, &refused))
        selectProcess(last);
    m_panel->setProcessCount(registry.size());
    markDirty();
    updateValidity();
    if (!refused.isEmpty())
        zelk::prompt::warning(this, kProcessCaption, refused.join(QLatin1Char('\n')));
}

// --- delete ----------------------------------------------------------------------------

void alm_process::deleteProcess()
{
    const QStringList names = namesOf(m_doc.rows().selectedRows());
    if (names.isEmpty() || !isEditable())
        return;
    ProcessRegistry &registry = processRegistry();

    // The rows of deleted processes leave together, before each box and at
    // the end, without a selection change showing a process meanwhile.
    std::vector<std::unique_ptr<cProcess>> taken = deleteWithRows(
        m_doc.rows(), registry, names,
        [this](const QString &name, ProcessListViewItem *row) {
            if (row)
                selectProcess(row);   // the process asked about is shown
            return askDeleteUsed(name);
        },
        [this](cProcess *record) { letGo(record, m_panel, m_current, m_list, nullptr); },
        [this](const std::vector<ProcessListViewItem *> &gone) {
            const QSignalBlocker block(m_list);
            m_doc.rows().deleteRows(gone);
        });

    ProcessListViewItem *next = m_doc.rows().current();
    if (!next)
        next = m_doc.rows().row(0);
    if (next) {
        selectProcess(next);
    } else {
        m_current = nullptr;
        m_panel->clearPanel(true, false);
    }
    for (const auto &record : taken) {
        m_doc.renamedFrom().remove(record->name());
        letGo(record.get(), m_panel, m_current, m_list, nullptr);
    }
    taken.clear();

    m_panel->setProcessCount(registry.size());
    markDirty();
    updateValidity();
}

// --- rename ----------------------------------------------------------------------------

void alm_process::startRename(ProcessListViewItem *row)
{
    if (!row || !isEditable())
        return;
    m_list->editItem(row, 0);
}

void alm_process::startRenameProc()
{
    startRename(m_doc.rows().current());
}

void alm_process::renameProcess(ProcessListViewItem *row, int column, const QString &text)
{
    if (!row || column != 0)
        return;
    ProcessRegistry &registry = processRegistry();
    const QString oldName = m_list->editOriginalText();
    auto setBack = [this, row, &oldName] {
        const QSignalBlocker block(m_list);
        row->setText(0, oldName);
    };
    if (!isEditable() || !registry.contains(oldName)) {
        setBack();
        return;
    }
    if (text == oldName)
        return;
    // The panel's edits go into the record it shows before any record
    // changes (the renamed one, under its old name, or one that uses it).
    cProcess *shown = m_panel->shownProcess();
    if (shown)
        m_panel->storeProcess();
    QString why;
    if (!logicbench::renameProcess(registry, oldName, text, &why)) {
        setBack();
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::renameProcess - ") + why;
        if (!zelk::isValidItemName(text))
            zelk::prompt::warning(this, kProcessCaption, why);
        return;
    }
    // The process stands for the one the file read holds (the merge at
    // Apply needs it: a deletion applied elsewhere meanwhile wins).
    m_doc.noteRename(oldName, text);
    markDirty();
    if (!usersOf(registry, oldName).isEmpty()) {
        const auto answer = zelk::prompt::question(
            this, QStringLiteral("Update dependencies"),
            QStringLiteral("Do you want the processes that ") + text
                + QStringLiteral(" is an input to updated?"),
            QMessageBox::Yes | QMessageBox::No);
        // The box runs an event loop: when the processes were read again
        // meanwhile, the renamed one is gone and nothing is pointed at it.
        if (answer == QMessageBox::Yes && registry.contains(text)) {
            updateDependencies(registry, oldName, text);
            // The panel shows the updated record, so that showing the
            // renamed row does not store the old names back into it.
            if (shown && m_panel->shownProcess() == shown)
                m_panel->showProcess(shown, false);
        }
    }
    if (ProcessListViewItem *renamed = m_doc.rows().rowNamed(text)) {
        m_current = nullptr;   // shown again under its new name
        selectProcess(renamed);
    }
    updateValidity();
}

// --- groups ----------------------------------------------------------------------------

void alm_process::newGroup()
{
    if (!isEditable())
        return;
    bool ok = false;
    const QString text = zelk::prompt::getText(this, QStringLiteral("New Group"),
                                               QStringLiteral("Enter new Group:"), QString(), &ok);
    if (ok && !text.isEmpty()) {
        QString why;
        if (!zelk::isValidItemName(text, &why))
            zelk::prompt::warning(this, kProcessCaption, why);
        else if (addGroup(m_doc.groups(), text))
            m_panel->refillGroups();
    }
    markDirty();
}

void alm_process::renameGroup()
{
    if (!isEditable())
        return;
    m_panel->storeProcess();
    const QString oldName = askGroup(this, QStringLiteral("Rename Group"),
                                     QStringLiteral("Select Group to rename"), m_doc.groups(), m_current);
    if (oldName.isEmpty())
        return;
    bool ok = false;
    const QString newName = zelk::prompt::getText(this, QStringLiteral("New Group"),
                                                  QStringLiteral("Enter new Group:"), oldName, &ok);
    if (!ok || newName.isEmpty())
        return;
    const GroupRefusal refusal = groupRenameRefusal(m_doc.groups(), oldName, newName);
    if (!refusal.isEmpty()) {
        zelk::prompt::warning(this, refusal.caption, refusal.text);
        return;
    }
    QStringList changed;
    logicbench::renameGroup(m_doc.groups(), processRegistry(), oldName, newName, &changed);
    m_panel->refillGroups();
    {
        SortingPause pause(&m_doc.rows());
        updateRows(m_doc.rows(), changed, processRegistry());
    }
    if (const cProcess *shown = m_panel->shownProcess())
        if (shown->group == newName)
            m_panel->showGroup(newName);
    markDirty();
}

void alm_process::deleteGroup()
{
    if (!isEditable())
        return;
    m_panel->storeProcess();
    const QString name = askGroup(
        this, QStringLiteral("Delete Group"),
        QStringLiteral("Select Group to delete \nNote that all references will be removed"),
        m_doc.groups(), m_current);
    if (name.isEmpty())
        return;
    const cProcess *shown = m_panel->shownProcess();
    const bool shownHadIt = shown && shown->group == name;
    QStringList changed;
    logicbench::deleteGroup(m_doc.groups(), processRegistry(), name, &changed);
    m_panel->refillGroups();
    {
        SortingPause pause(&m_doc.rows());
        updateRows(m_doc.rows(), changed, processRegistry());
    }
    if (shownHadIt)
        m_panel->showGroup(QString());
    markDirty();
}

void alm_process::setProcessGroup()
{
    const QStringList names = namesOf(m_doc.rows().selectedRows());
    if (names.isEmpty() || !isEditable())
        return;
    const QString group = askGroup(this, QStringLiteral("Re-group Processes"),
                                   QStringLiteral("Select Group to add processes to"), m_doc.groups(),
                                   m_current);
    if (group.isEmpty() || !isEditable())
        return;
    {
        SortingPause pause(&m_doc.rows());
        changeRecords(rowsNamed(m_doc.rows(), names), [&group](cProcess &process, ProcessListViewItem *row) {
            process.group = group;
            row->setText(1, group);
        });
    }
    // The process shown last stays in view where the sort put it.
    if (ProcessListViewItem *current = m_doc.rows().current())
        m_list->scrollToItem(current);
    markDirty();
}

// --- masks -------------------------------------------------------------------------------

void alm_process::setMask()
{
    const QStringList names = namesOf(m_doc.rows().selectedRows());
    if (names.isEmpty() || !isEditable())
        return;
    // With several rows the panel shows none: the current process is the
    // one not offered (and no row below takes itself as mask).
    const std::optional<QString> mask = askMask(this, processRegistry(), m_current);
    if (mask && isEditable()) {
        if (mask->isEmpty()) {
            qCDebug(lcLogicbench).noquote() << QStringLiteral("addSingleInputs - no item selected");
        } else {
            changeRecords(rowsNamed(m_doc.rows(), names), [&mask](cProcess &process, ProcessListViewItem *) {
                if (process.name() == *mask) {
                    qCDebug(lcLogicbench).noquote()
                        << QStringLiteral("alm_process::setMask - %1 is not masked by itself").arg(*mask);
                    return;
                }
                process.mask = *mask;
            });
        }
        markDirty();
    }
    updateValidity();
}

void alm_process::changeMask()
{
    if (!m_panel->shownProcess() || !isEditable())
        return;
    {
        singleInput picker(processRegistry(), m_panel->shownProcess(), singleInput::MaskMode, this);
        if (zelk::prompt::exec(&picker) == QDialog::Accepted) {
            if (!picker.applyMask(m_panel))
                qCDebug(lcLogicbench).noquote() << QStringLiteral("addSingleInputs - no item selected");
            markDirty();
        }
    }
    updateValidity();
}

void alm_process::clearMask()
{
    const QList<ProcessListViewItem *> rows = m_doc.rows().selectedRows();
    if (rows.isEmpty() || !isEditable())
        return;
    changeRecords(rows, [](cProcess &process, ProcessListViewItem *) { process.mask.clear(); });
    markDirty();
    updateValidity();
}

// --- the filter and the context menu -------------------------------------------------------

void alm_process::filterChange(const QString &text)
{
    filterRows(m_doc.rows(), text);
}

void alm_process::clearFilter()
{
    if (m_filterEdit->text().isEmpty())
        filterChange(QString());   // rows a check hid come back too
    else
        m_filterEdit->clear();
}

void alm_process::procListContextMenu(ProcessListViewItem *row, const QPoint &pos, int column)
{
    Q_UNUSED(row);
    Q_UNUSED(column);
    if (m_processMenu)
        m_processMenu->popup(pos);
}

// --- copy by template ------------------------------------------------------------------------

void alm_process::copyProcessUsingTemplate()
{
    if (!isEditable())
        return;
    m_panel->storeProcess();
    ProcessRegistry &registry = processRegistry();
    QList<cProcess *> sources;
    QStringList names;
    for (ProcessListViewItem *row : m_doc.rows().selectedRows())
        if (cProcess *process = registry.find(row->text(0))) {
            sources << process;
            names << process->name();
        }
    if (sources.isEmpty())
        return;

    if (!copyByTemplate(this, sources, names, registry, m_doc.rows(), m_list,
                        [this](cProcess *record) { letGo(record, m_panel, m_current, m_list, nullptr); }))
        return;
    m_panel->setProcessCount(registry.size());
    markDirty();
    updateValidity();
}

// --- the contributor check --------------------------------------------------------------------

void alm_process::checkProcessContributors()
{
    CheckChoices choices = CheckChoices::read();
    {
        CheckContDialog dialog;
        dialog.setChoices(choices);
        if (zelk::prompt::exec(&dialog) != QDialog::Accepted)
            return;
        choices = dialog.choices();
    }
    const ProcessRegistry &registry = processRegistry();
    if (choices.inputDiag) {
        showRowsWhere(m_doc.rows(), registry, [&](const cProcess &process) {
            return passesInputDiagnostics(process, choices, registry);
        });
    } else if (choices.contribDiag) {
        rebuildContributors(registry);
        const QRegularExpression filter = nameFilter(m_filterEdit->text());
        showRowsWhere(m_doc.rows(), registry, [&](const cProcess &process) {
            return passesContributionFilter(process, choices, filter);
        });
    }
    const QString note = checkNote(choices);
    if (!note.isEmpty()) {
        // The note goes into the field without filtering the list again.
        disconnect(m_filterEdit, &QLineEdit::textChanged, this, &alm_process::filterChange);
        m_filterEdit->end(false);
        m_filterEdit->insert(note);
        connect(m_filterEdit, &QLineEdit::textChanged, this, &alm_process::filterChange);
    }
    choices.store();
}

} // namespace logicbench
