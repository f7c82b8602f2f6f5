#include "processdisplay.h"

#include "logicbench/logging.h"

#include "logicbench/constants.h"

#include "logicbench/dialogs/checkcont.h"
#include "logicbench/editing/listediting.h"
#include "logicbench/editing/processdocument.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/panel/processlistview.h"
#include "logicbench/records/process.h"

#include "sdk/prompt/prompt.h"
#include "widgets/cfg_listview.h"
#include "widgets/control_settings.h"

#include <QDebug>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QScopedValueRollback>

#include <algorithm>
#include <utility>

namespace logicbench {

bool ProcessPageParts::isEditable() const
{
    return doc->isEditable();
}

ProcessDisplay::ProcessDisplay(ProcessPageParts parts) : m_parts(std::move(parts)) {}

void ProcessDisplay::showSelected()
{
    qCDebug(lcLogicbench).noquote() << QStringLiteral("selectProcess()");
    const QList<ProcessListViewItem *> rows = m_parts.doc->rows().selectedRows();
    if (rows.size() == 1)
        show(rows.last());
    else
        m_parts.panel->clearPanel(rows.isEmpty());
}

void ProcessDisplay::show(ProcessListViewItem *row)
{
    qCDebug(lcLogicbench).noquote() << QStringLiteral("selectProcess(lvi)");
    if (!row)
        return;
    m_parts.list->scrollToItem(row);
    const QString text = row->text(0);
    cProcess *process = processRegistry().find(text);
    if (!process) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("Process unknown - ") + text;
        return;
    }
    m_current = process;
    if (process->name() != text) {
        qCDebug(lcLogicbench).noquote() << QStringLiteral("Process does not match listbox name - ") + text;
        m_current = nullptr;
        return;
    }
    cProc_dialog *panel = m_parts.panel;
    if (panel->isChanged())
        m_parts.markDirty();
    m_parts.doc->touched(text);   // the panel stores into it from now on
    panel->showProcess(process, true);
    fillContributesTo(text);
    // The panel and every process action follow the editable state.
    m_parts.updateEditing();
}

void ProcessDisplay::fillContributesTo(const QString &name)
{
    cfg_ListView *list = m_parts.panel->listOutputs;
    list->clear();
    for (const cProcess *p : contributesTo(processRegistry(), name))
        new QTreeWidgetItem(list, { p->name(), p->group });
    list->sortItems(0, Qt::AscendingOrder);
}

void ProcessDisplay::showNamed(QString name)
{
    ProcessDocument &doc = *m_parts.doc;
    if (doc.system().isEmpty() || doc.shownSystem() != doc.system()) {
        m_pending = name;
        qCDebug(lcLogicbench).noquote() << QStringLiteral(
            "alm_process::selectProcess We need to wait before navigating");
        return;
    }
    m_pending.clear();
    ProcessListViewItem *row = doc.rows().rowNamed(name);
    if (!row) {
        zelk::prompt::warning(m_parts.page, QStringLiteral("Process Configuration"),
                              name + QStringLiteral(" does not exist.\n"));
        return;
    }
    // A row the filter (or a contributor check) hides can be neither
    // selected nor current: navigation lands on the process, so the filter
    // goes and every row is shown again.
    if (row->isHidden())
        clearFilter();
    m_parts.list->clearSelection();
    row->setSelected(true);
    doc.rows().setCurrent(row);
    // Selecting a row that was already the only selected one changes no
    // selection; show it all the same.
    if (m_current != processRegistry().find(name) || !m_parts.panel->shownProcess())
        show(row);
}

void ProcessDisplay::letGo(cProcess *record)
{
    if (m_parts.panel->shownProcess() == record)
        m_parts.panel->clearPanel(true, false);
    if (m_current == record)
        m_current = nullptr;
}

void ProcessDisplay::changeRecords(const QList<ProcessListViewItem *> &rows,
                                     const std::function<void(cProcess &, ProcessListViewItem *)> &change)
{
    // The panel's edits go into the record it shows first; then the records
    // change, and the panel shows them as they are now (a store of fields
    // shown before would put old values back). The last row's process ends
    // up shown and current, as showing each row in turn left it.
    cProc_dialog *panel = m_parts.panel;
    panel->storeProcess();
    ProcessListViewItem *last = nullptr;
    for (ProcessListViewItem *row : rows) {
        cProcess *process = processRegistry().find(row->text(0));
        if (!process)
            continue;
        m_parts.doc->touched(process->name());   // changed since the last read
        change(*process, row);
        last = row;
    }
    if (cProcess *shown = panel->shownProcess())
        panel->showProcess(shown, false);
    if (last)
        show(last);
}

void ProcessDisplay::updateValidity()
{
    logicbench::updateValidity(m_parts.doc->rows(), processRegistry());
    m_parts.list->viewport()->update();
}

// --- what a read of the file shows ----------------------------------------------

MergeOutcome ProcessDisplay::showRead(const QString &relPath, const FileStamp &now)
{
    cProc_dialog *panel = m_parts.panel;
    ProcessDocument &doc = *m_parts.doc;
    ProcessListView *list = m_parts.list;

    // The file is read again: the list and the panel let go of the records.
    const QString remembered = m_current ? m_current->name() : QString();
    m_current = nullptr;
    panel->clearPanel(doc.rows().selectedRows().isEmpty(), true);
    list->blockSignals(true);
    list->setSortingEnabled(false);
    // The rows stay until the file is read (a row holds only its texts):
    // when it lists the processes they show, they take the new texts in
    // place. Nothing is selected or current, as in a list filled anew.
    list->selectionModel()->clear();
    panel->clearPanel(true, false);

    // The panel's edits of the system shown go on top of the file read.
    if (doc.hasShownChanges())
        panel->storeProcess();
    const ProcessDocument::Read read = doc.read(relPath, now);
    if (read.read)
        doc.groups() = read.groups;
    if (showProcesses(doc.rows(), read.processes, read.readAgain ? &*read.readAgain : nullptr,
                      processRegistry())) {
        list->viewport()->update();
        list->scrollToTop();
    }
    std::sort(doc.groups().begin(), doc.groups().end());
    panel->refillGroups();
    list->blockSignals(false);
    // Sorted by name: the rows are in that order already.
    list->setSortedAscending(0);
    // Columns sized by their contents, unless the user's widths are stored.
    if (zelk::readControlSetting(settings::kProcessList).isNull()) {
        for (int c = 0; c < 3; ++c)
            list->resizeColumnToTexts(c);
    }
    panel->setProcessCount(processRegistry().size());
    m_parts.updateEditing();

    if (!m_pending.isEmpty()) {
        showNamed(m_pending);
    } else if (!remembered.isEmpty() && doc.rows().rowNamed(remembered)) {
        // A process that is gone after the reload is not reported: nobody
        // asked for it.
        showNamed(remembered);
    }
    list->layOutWaitingRows();

    return read.merged;
}


void ProcessDisplay::clear(bool storeFirst)
{
    cProc_dialog *panel = m_parts.panel;
    ProcessDocument &doc = *m_parts.doc;
    ProcessListView *list = m_parts.list;
    panel->clearPanel(true, storeFirst);
    {
        const QSignalBlocker block(list);
        list->clear();
    }
    panel->clearPanel(true, false);
    doc.clearRecords();
    doc.groups() = QStringList { QString() };
    panel->refillGroups();
    panel->setProcessCount(0);
    // The modules of the old system's folders are not the new system's; a
    // new system may have no inputs or outputs folder at all.
    panel->forgetModules();
}

// --- the rows shown ------------------------------------------------------------

void ProcessDisplay::filterChange(const QString &text)
{
    if (!m_filtering)
        return;
    filterRows(m_parts.doc->rows(), text);
}

void ProcessDisplay::clearFilter()
{
    if (m_parts.filterEdit->text().isEmpty())
        filterChange(QString());   // rows a check hid come back too
    else
        m_parts.filterEdit->clear();
}

void ProcessDisplay::checkContributors()
{
    CheckChoices choices = CheckChoices::read();
    {
        CheckContDialog dialog;
        dialog.setChoices(choices);
        if (zelk::prompt::exec(&dialog) != QDialog::Accepted)
            return;
        choices = dialog.choices();
    }
    ProcessListModel &rows = m_parts.doc->rows();
    const ProcessRegistry &registry = processRegistry();
    if (choices.inputDiag) {
        showRowsWhere(rows, registry, [&](const cProcess &process) {
            return passesInputDiagnostics(process, choices, registry);
        });
    } else if (choices.contribDiag) {
        rebuildContributors(registry);
        const QRegularExpression filter = nameFilter(m_parts.filterEdit->text());
        showRowsWhere(rows, registry, [&](const cProcess &process) {
            return passesContributionFilter(process, choices, filter);
        });
    }
    const QString note = checkNote(choices);
    if (!note.isEmpty()) {
        // The note goes into the field without filtering the list again.
        const QScopedValueRollback<bool> quiet(m_filtering, false);
        m_parts.filterEdit->end(false);
        m_parts.filterEdit->insert(note);
    }
    choices.store();
}

} // namespace logicbench
