// The process list of the database-output page: which process the editor
// page shows, the filter, the rows' log columns, and copy and paste of log
// settings through the clipboard. The records and the rules are the open
// module's and logvault/editing's; this is their wiring to the views.

#include "logvault.h"

#include "logvault/dialogs/managetemp.h"
#include "logvault/dialogs/setdefaults.h"
#include "logvault/editing/bulkedit.h"
#include "logvault/editing/clipboardrows.h"
#include "logvault/editing/processfilter.h"
#include "logvault/editing/processrows.h"
#include "logvault/panel/dialog.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>

namespace logvault {

void logvault::storeShown()
{
    if (module.current())
        page->storeProcessDetails(module.current());
}

void logvault::selectProcess(const QString &name)
{
    storeShown();
    loading = true;
    module.select(QString());
    page->clearProcessDetails();
    page->showProcessDetails(module.select(name));
    loading = loadDepth > 0;
}

void logvault::showCurrentProcess()
{
    if (!module.current())
        return;
    const QScopedValueRollback<bool> showing(loading, true);
    page->showProcessDetails(module.current());
}

void logvault::procSelection()
{
    const QList<int> rows = page->procListBox->selectedRowNumbers();
    const ProcessActions allowed = processActions(currentFile && currentRead, int(rows.size()),
                                                  !QApplication::clipboard()->text().isEmpty());
    page->setManyButton->setEnabled(allowed.setMany);
    page->copyButton->setEnabled(allowed.copy);
    page->pasteSelectionButton->setEnabled(allowed.pasteSelection);
    page->pasteAllButton->setEnabled(allowed.pasteAll);
    if (rows.size() == 1) {
        page->procListBox->scrollTo(page->processRows()->index(rows.first(), 0));
        // The clipboard changing does not show the process anew.
        const QString name = page->processRows()->text(rows.first(), 0);
        if (!module.current() || module.currentName() != name)
            selectProcess(name);
    } else if (module.current() || page->shownProcess()) {
        selectProcess(QString());
    }
}

void logvault::filterChange()
{
    page->procListBox->deselect();
    // The rows the filter takes out leave the model: nothing is hidden.
    page->processRows()->filter(ProcessFilter(page->editFilter->text(), page->cbLevelFilter->currentIndex()));
}

void logvault::refreshProcessRows()
{
    page->procListBox->deselect();
    // The rows read their records when shown: nothing is copied per row.
    page->processRows()->reloadLogCells();
}

void logvault::copyToClipBoard()
{
    storeShown();
    QApplication::clipboard()->setText(clipboardText(module.records(), page->procListBox->selectedNames()));
}

void logvault::pasteSelectedProcs()
{
    pasteSelectedProcs(true);
}

void logvault::pasteAllProcs()
{
    pasteSelectedProcs(false);
}

void logvault::pasteSelectedProcs(bool selectedOnly)
{
    const QStringList selected = selectedOnly ? page->procListBox->selectedNames() : QStringList();
    pasteInto(selectedOnly ? &selected : nullptr);
}

void logvault::pasteInto(const QStringList *selected)
{
    if (!currentFile || !currentRead)
        return;
    // What was typed into the shown process goes into its record first.
    storeShown();
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    const QSet<QString> names = selected ? QSet<QString>(selected->begin(), selected->end()) : QSet<QString>();
    pasteProcessRows(text, module.records(), selected ? &names : nullptr);
    // The fields show the pasted record before the rows are refreshed, so
    // nothing stores the old fields over it.
    showCurrentProcess();
    markDirty();
    refreshProcessRows();
    showCurrentProcess();
}

void logvault::pasteOptions()
{
    // The processes selected now: a reply the question's event loop
    // delivers may read the file again, which clears the selection.
    const QStringList selected = page->procListBox->selectedNames();
    const int answer = zelk::prompt::choice(
        this, QStringLiteral("Alarms Database Output"), QStringLiteral("Do you want to Paste All procs or Selected?\n"),
        {QStringLiteral("&All"), QStringLiteral("&Selected"), QStringLiteral("&Cancel")}, 0, 2);
    if (answer == 0)
        pasteAllProcs();
    else if (answer == 1)
        pasteInto(&selected);
}

void logvault::setSelectedProcs()
{
    if (!currentFile || !currentRead)
        return;
    // What was typed into the shown process goes into its record first, so
    // the dialog starts from it and showing the record again keeps it.
    storeShown();
    // The processes selected now: a reply the dialog's event loop delivers
    // may read the file again, which clears the selection.
    const QStringList names = page->procListBox->selectedNames();
    auto dialog = std::make_unique<setDefaults>();
    dialog->startFrom(module.current());
    if (zelk::prompt::exec(dialog.get()) != QDialog::Accepted)
        return;
    applyBulkSettings(recordsNamed(module.records(), names), dialog->settings());
    showCurrentProcess();
    markDirty();
    refreshProcessRows();
}

void logvault::templateProcess()
{
    if (!currentFile || !currentRead)
        return;
    storeShown();
    if (!templateManager) {
        dialog *editor = page;
        templateManager =
            std::make_unique<manage_temp>(&module.records(), [editor] { return editor->textDefaults(); });
    }
    manage_temp *manager = templateManager.get();
    const QList<int> rows = page->procListBox->selectedRowNumbers();
    const QStringList names = page->procListBox->selectedNames();
    const QString group = rows.isEmpty() ? QString() : page->processRows()->text(rows.first(), 1);
    manager->start(proposedPrefix(module.records(), names), group);
    const int answer = zelk::prompt::exec(manager);
    manager->saveLayout();
    if (answer != QDialog::Accepted)
        return;
    const QStringList changed =
        applyTemplate(module.records(), manager->prefixText(), manager->tickedInstances(), manager->rows());
    if (module.current() && changed.contains(module.currentName()))
        showCurrentProcess();
    refreshProcessRows();
    markDirty();
}

} // namespace logvault
