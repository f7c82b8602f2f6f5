#include "processlistedits.h"

#include "logicbench/logging.h"

#include "logicbench/editing/listediting.h"
#include "logicbench/editing/processdocument.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/panel/processlistview.h"
#include "logicbench/records/process.h"
#include "processeditsteps.h"

#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"

#include <QDebug>
#include <QSignalBlocker>

#include <utility>

namespace logicbench {

namespace {

const QString kProcessCaption = QStringLiteral("Process");

} // namespace

ProcessListEdits::ProcessListEdits(ProcessPageParts parts, ProcessDisplay &display)
    : m_parts(std::move(parts)), m_display(display)
{
}

// --- new, gate, duplicate ---------------------------------------------------------

void ProcessListEdits::newProcess()
{
    if (!m_parts.isEditable())
        return;
    ProcessRegistry &registry = processRegistry();
    QString why;
    cProcess *process = addNewProcess(registry, newProcessName(registry), &why);
    if (!process) {
        zelk::prompt::warning(m_parts.page, kProcessCaption, why);
        return;
    }
    showNewProcess(process);
}

void ProcessListEdits::showNewProcess(cProcess *process)
{
    auto *row = new ProcessListViewItem(&m_parts.doc->rows(), process);
    takeNewRow(m_parts.list, row);
    m_parts.panel->setProcessCount(processRegistry().size());
    startRename(row);
    m_parts.markDirty();
}

void ProcessListEdits::newGate()
{
    if (!m_parts.isEditable())
        return;
    ProcessRegistry &registry = processRegistry();
    QString why;
    cProcess *gate = addGate(registry, namesOf(m_parts.doc->rows().selectedRows()), &why);
    if (!gate) {
        zelk::prompt::warning(m_parts.page, kProcessCaption, why);
        return;
    }
    showNewProcess(gate);
    m_display.updateValidity();
}

void ProcessListEdits::duplicateProcess()
{
    ProcessListModel &rows = m_parts.doc->rows();
    const QStringList names = namesOf(rows.selectedRows());
    if (names.isEmpty() || !m_parts.isEditable())
        return;
    ProcessRegistry &registry = processRegistry();
    // The panel's edits go into the record it shows first; each process is
    // then copied as it is, and the last one ends up shown, as showing each
    // in turn left it (each showing walked every process for its
    // Contributes To list: duplicating 10,000 rows took most of a minute).
    if (m_parts.panel->isChanged())
        m_parts.markDirty();
    m_parts.panel->storeProcess();
    QStringList refused;
    if (ProcessListViewItem *last = duplicateRows(rows, registry, names, &refused))
        m_display.show(last);
    m_parts.panel->setProcessCount(registry.size());
    m_parts.markDirty();
    m_display.updateValidity();
    if (!refused.isEmpty())
        zelk::prompt::warning(m_parts.page, kProcessCaption, refused.join(QLatin1Char('\n')));
}

void ProcessListEdits::copyProcessUsingTemplate()
{
    if (!m_parts.isEditable())
        return;
    m_parts.panel->storeProcess();
    ProcessRegistry &registry = processRegistry();
    QList<cProcess *> sources;
    QStringList names;
    for (ProcessListViewItem *row : m_parts.doc->rows().selectedRows())
        if (cProcess *process = registry.find(row->text(0))) {
            sources << process;
            names << process->name();
        }
    if (sources.isEmpty())
        return;

    if (!copyByTemplate(m_parts.page, sources, names, registry, m_parts.doc->rows(), m_parts.list,
                        [this](cProcess *record) { m_display.letGo(record); }))
        return;
    m_parts.panel->setProcessCount(registry.size());
    m_parts.markDirty();
    m_display.updateValidity();
}

// --- delete ----------------------------------------------------------------------------

void ProcessListEdits::deleteProcess()
{
    ProcessDocument &doc = *m_parts.doc;
    const QStringList names = namesOf(doc.rows().selectedRows());
    if (names.isEmpty() || !m_parts.isEditable())
        return;
    ProcessRegistry &registry = processRegistry();

    // The rows of deleted processes leave together, before each box and at
    // the end, without a selection change showing a process meanwhile.
    std::vector<std::unique_ptr<cProcess>> taken = deleteWithRows(
        doc.rows(), registry, names,
        [this](const QString &name, ProcessListViewItem *row) {
            if (row)
                m_display.show(row);   // the process asked about is shown
            return askDeleteUsed(name);
        },
        [this](cProcess *record) { m_display.letGo(record); },
        [this, &doc](const std::vector<ProcessListViewItem *> &gone) {
            const QSignalBlocker block(m_parts.list);
            doc.rows().deleteRows(gone);
        });

    ProcessListViewItem *next = doc.rows().current();
    if (!next)
        next = doc.rows().row(0);
    if (next) {
        m_display.show(next);
    } else {
        m_display.forgetCurrent();
        m_parts.panel->clearPanel(true, false);
    }
    for (const auto &record : taken) {
        doc.renamedFrom().remove(record->name());
        m_display.letGo(record.get());
    }
    taken.clear();

    m_parts.panel->setProcessCount(registry.size());
    m_parts.markDirty();
    m_display.updateValidity();
}

// --- rename ----------------------------------------------------------------------------

void ProcessListEdits::startRename(ProcessListViewItem *row)
{
    if (!row || !m_parts.isEditable())
        return;
    m_parts.list->editItem(row, 0);
}

void ProcessListEdits::renameProcess(ProcessListViewItem *row, int column, const QString &text)
{
    if (!row || column != 0)
        return;
    ProcessRegistry &registry = processRegistry();
    ProcessListView *list = m_parts.list;
    cProc_dialog *panel = m_parts.panel;
    const QString oldName = list->editOriginalText();
    auto setBack = [list, row, &oldName] {
        const QSignalBlocker block(list);
        row->setText(0, oldName);
    };
    if (!m_parts.isEditable() || !registry.contains(oldName)) {
        setBack();
        return;
    }
    if (text == oldName)
        return;
    // The panel's edits go into the record it shows before any record
    // changes (the renamed one, under its old name, or one that uses it).
    cProcess *shown = panel->shownProcess();
    if (shown)
        panel->storeProcess();
    QString why;
    if (!logicbench::renameProcess(registry, oldName, text, &why)) {
        setBack();
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process::renameProcess - ") + why;
        if (!zelk::isValidItemName(text))
            zelk::prompt::warning(m_parts.page, kProcessCaption, why);
        return;
    }
    // The process stands for the one the file read holds (the merge at
    // Apply needs it: a deletion applied elsewhere meanwhile wins).
    m_parts.doc->noteRename(oldName, text);
    m_parts.markDirty();
    if (!usersOf(registry, oldName).isEmpty()) {
        const auto answer = zelk::prompt::question(
            m_parts.page, QStringLiteral("Update dependencies"),
            QStringLiteral("Do you want the processes that ") + text
                + QStringLiteral(" is an input to updated?"),
            QMessageBox::Yes | QMessageBox::No);
        // The box runs an event loop: when the processes were read again
        // meanwhile, the renamed one is gone and nothing is pointed at it.
        if (answer == QMessageBox::Yes && registry.contains(text)) {
            updateDependencies(registry, oldName, text);
            // The panel shows the updated record, so that showing the
            // renamed row does not store the old names back into it.
            if (shown && panel->shownProcess() == shown)
                panel->showProcess(shown, false);
        }
    }
    if (ProcessListViewItem *renamed = m_parts.doc->rows().rowNamed(text)) {
        m_display.forgetCurrent();   // shown again under its new name
        m_display.show(renamed);
    }
    m_display.updateValidity();
}

} // namespace logicbench
