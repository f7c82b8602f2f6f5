// The Processes tab of the database-output page at work: the shown
// process, the selection, the filter, the rows' log columns, the clipboard
// and the two bulk dialogs.

#include "processestab.h"

#include "dialog.h"
#include "processlistview.h"

#include "logvault/dialogs/managetemp.h"
#include "logvault/dialogs/setdefaults.h"
#include "logvault/editing/bulkedit.h"
#include "logvault/editing/clipboardrows.h"
#include "logvault/editing/openmodule.h"
#include "logvault/editing/processfilter.h"
#include "logvault/editing/processrows.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>

namespace logvault {

ProcessesTab::ProcessesTab(dialog *editor, OpenModule &module, Page page, QObject *parent)
    : QObject(parent), m_editor(editor), m_module(module), m_page(std::move(page))
{
}

ProcessesTab::~ProcessesTab() = default;

void ProcessesTab::setLoading(bool set)
{
    *m_page.loading = set || m_page.selecting();
}

// ---------------------------------------------------------------------------
// Showing processes

void ProcessesTab::storeShown()
{
    if (m_module.current())
        m_editor->storeProcessDetails(m_module.current());
}

void ProcessesTab::selectProcess(const QString &name)
{
    storeShown();
    setLoading(true);
    m_module.select(QString());
    m_editor->clearProcessDetails();
    m_editor->showProcessDetails(m_module.select(name));
    setLoading(false);
}

void ProcessesTab::showCurrentProcess()
{
    if (!m_module.current())
        return;
    const QScopedValueRollback<bool> showing(*m_page.loading, true);
    m_editor->showProcessDetails(m_module.current());
}

void ProcessesTab::refreshProcessRows()
{
    m_editor->procListBox->deselect();
    // The rows read their records when shown: nothing is copied per row.
    m_editor->processRows()->reloadLogCells();
}

void ProcessesTab::setRows(const QList<zelk::ProcessEntry> &rows)
{
    const QScopedValueRollback<bool> showing(*m_page.loading, true);
    m_editor->setProcessRows(rows);
}

void ProcessesTab::showModule(const QString &remembered)
{
    refreshProcessRows();
    const int row = remembered.isEmpty() ? -1 : m_editor->processRows()->rowOf(remembered);
    if (row >= 0)
        m_editor->procListBox->selectRow(row);
    else
        selectProcess(remembered);
}

void ProcessesTab::clearModule()
{
    m_editor->clearProcessDetails();
    m_editor->showProcessDetails(nullptr);
}

bool ProcessesTab::showProcess(const QString &name)
{
    ProcessRowModel *rows = m_editor->processRows();
    if (!rows->holds(name))
        return false;
    if (rows->rowOf(name) < 0) {
        // The filter takes it out: show every process again.
        m_editor->editFilter->clear();
        m_editor->cbLevelFilter->setCurrentIndex(0);
        filterChange();
    }
    m_editor->procListBox->clearSelection();
    m_editor->procListBox->selectRow(rows->rowOf(name));
    m_editor->procListBox->scrollTo(rows->index(rows->rowOf(name), 0));
    return true;
}

// ---------------------------------------------------------------------------
// Selection and filter

void ProcessesTab::procSelection()
{
    ProcessListView *list = m_editor->procListBox;
    const QList<int> rows = list->selectedRowNumbers();
    const ProcessActions allowed =
        processActions(m_page.open(), int(rows.size()), !QApplication::clipboard()->text().isEmpty());
    m_editor->setManyButton->setEnabled(allowed.setMany);
    m_editor->copyButton->setEnabled(allowed.copy);
    m_editor->pasteSelectionButton->setEnabled(allowed.pasteSelection);
    m_editor->pasteAllButton->setEnabled(allowed.pasteAll);
    if (rows.size() == 1) {
        list->scrollTo(m_editor->processRows()->index(rows.first(), 0));
        // The clipboard changing does not show the process anew.
        const QString name = m_editor->processRows()->text(rows.first(), 0);
        if (!m_module.current() || m_module.currentName() != name)
            selectProcess(name);
    } else if (m_module.current() || m_editor->shownProcess()) {
        selectProcess(QString());
    }
}

void ProcessesTab::filterChange()
{
    m_editor->procListBox->deselect();
    // The rows the filter takes out leave the model: nothing is hidden.
    m_editor->processRows()->filter(
        ProcessFilter(m_editor->editFilter->text(), m_editor->cbLevelFilter->currentIndex()));
}

// ---------------------------------------------------------------------------
// The clipboard

void ProcessesTab::copyToClipBoard()
{
    storeShown();
    QApplication::clipboard()->setText(clipboardText(m_module.records(), m_editor->procListBox->selectedNames()));
}

void ProcessesTab::pasteSelectedProcs(bool selectedOnly)
{
    const QStringList selected = selectedOnly ? m_editor->procListBox->selectedNames() : QStringList();
    pasteInto(selectedOnly ? &selected : nullptr);
}

void ProcessesTab::pasteInto(const QStringList *selected)
{
    if (!m_page.open())
        return;
    // What was typed into the shown process goes into its record first.
    storeShown();
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const QSet<QString> names = selected ? QSet<QString>(selected->begin(), selected->end()) : QSet<QString>();
    pasteProcessRows(text, m_module.records(), selected ? &names : nullptr);
    // The fields show the pasted record before the rows are refreshed, so
    // nothing stores the old fields over it.
    showCurrentProcess();
    m_page.markDirty();
    refreshProcessRows();
    showCurrentProcess();
}

void ProcessesTab::pasteOptions()
{
    // The processes selected now: a reply the question's event loop
    // delivers may read the file again, which clears the selection.
    const QStringList selected = m_editor->procListBox->selectedNames();
    const int answer = zelk::prompt::choice(
        m_page.boxParent, QStringLiteral("Alarms Database Output"),
        QStringLiteral("Do you want to Paste All procs or Selected?\n"),
        {QStringLiteral("&All"), QStringLiteral("&Selected"), QStringLiteral("&Cancel")}, 0, 2);
    if (answer == 0)
        pasteInto(nullptr);
    else if (answer == 1)
        pasteInto(&selected);
}

// ---------------------------------------------------------------------------
// The bulk dialogs

void ProcessesTab::setSelectedProcs()
{
    if (!m_page.open())
        return;
    // What was typed into the shown process goes into its record first, so
    // the dialog starts from it and showing the record again keeps it.
    storeShown();
    // The processes selected now: a reply the dialog's event loop delivers
    // may read the file again, which clears the selection.
    const QStringList names = m_editor->procListBox->selectedNames();
    auto dialog = std::make_unique<setDefaults>();
    dialog->startFrom(m_module.current());
    if (zelk::prompt::exec(dialog.get()) != QDialog::Accepted)
        return;
    applyBulkSettings(recordsNamed(m_module.records(), names), dialog->settings());
    showCurrentProcess();
    m_page.markDirty();
    refreshProcessRows();
}

void ProcessesTab::templateProcess()
{
    if (!m_page.open())
        return;
    storeShown();
    if (!m_templates) {
        dialog *editor = m_editor;
        m_templates = std::make_unique<manage_temp>(&m_module.records(), [editor] { return editor->textDefaults(); });
    }
    manage_temp *manager = m_templates.get();
    const QList<int> rows = m_editor->procListBox->selectedRowNumbers();
    const QStringList names = m_editor->procListBox->selectedNames();
    const QString group = rows.isEmpty() ? QString() : m_editor->processRows()->text(rows.first(), 1);
    manager->start(proposedPrefix(m_module.records(), names), group);
    const int answer = zelk::prompt::exec(manager);
    manager->saveLayout();
    if (answer != QDialog::Accepted)
        return;
    const QStringList changed =
        applyTemplate(m_module.records(), manager->prefixText(), manager->tickedInstances(), manager->rows());
    if (m_module.current() && changed.contains(m_module.currentName()))
        showCurrentProcess();
    refreshProcessRows();
    m_page.markDirty();
}

} // namespace logvault
