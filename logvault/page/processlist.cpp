// The process list of the database-output page: which process the editor
// page shows, the filter, the rows' log columns, and copy and paste of log
// settings through the clipboard.

#include "logvault.h"

#include "logvault/dialogs/managetemp.h"
#include "logvault/dialogs/setdefaults.h"
#include "logvault/editing/bulkedit.h"
#include "logvault/editing/clipboardrows.h"
#include "logvault/editing/processfilter.h"
#include "logvault/editing/processrows.h"
#include "logvault/editing/recordwalk.h"
#include "logvault/logging.h"
#include "logvault/panel/dialog.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QItemSelectionModel>
#include <QTreeView>

#include <algorithm>
#include <vector>

namespace logvault {

QString logvault::currentProcessName() const
{
    return currentProcess ? currentProcess->name : QString();
}

QStringList logvault::processNameList() const
{
    QStringList names;
    names.reserve(catalog.rows().size());
    for (const zelk::ProcessEntry &p : catalog.rows())
        names << p.name;
    return names;
}

QStringList logvault::recordList() const
{
    QStringList out;
    for (const auto &entry : content.processes) {
        const cProcess &p = *entry.second;
        out << QStringList{p.name, p.Device, p.UserGroup, QString::number(p.Level), p.OK, p.Fail,
                           p.Ack, p.Ignore, p.Latched, p.Unknown}
                   .join(QLatin1Char('|'));
    }
    return out;
}

QList<int> logvault::selectedRows() const
{
    QList<int> rows;
    const QModelIndexList selected = page->procListBox->selectionModel()->selectedRows(0);
    rows.reserve(selected.size());
    for (const QModelIndex &index : selected)
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

QStringList logvault::selectedNames() const
{
    const ProcessRowModel *model = page->processRows();
    QStringList names;
    for (const int row : selectedRows())
        names << model->text(row, 0);
    return names;
}

void logvault::selectProcess(const QString &name)
{
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    loading = true;
    currentProcess = nullptr;
    page->clearProcessDetails();
    if (!name.isEmpty()) {
        currentProcess = findProcess(content.processes, name);
        if (!currentProcess)
            qCDebug(lcLogvault).noquote()
                << QStringLiteral("logvault::selectProcess - can't find process '") + name + QLatin1Char('\'');
    }
    page->showProcessDetails(currentProcess);
    loading = loadDepth > 0;
}

void logvault::showCurrentProcess()
{
    if (!currentProcess)
        return;
    const bool wasLoading = loading;
    loading = true;
    page->showProcessDetails(currentProcess);
    loading = wasLoading;
}

void logvault::procSelection()
{
    const QList<int> rows = selectedRows();
    const bool clip = !QApplication::clipboard()->text().isEmpty();
    const bool open = currentFile && currentRead;
    page->setManyButton->setEnabled(open && rows.size() >= 2);
    page->copyButton->setEnabled(open && !rows.isEmpty());
    page->pasteSelectionButton->setEnabled(open && !rows.isEmpty() && clip);
    page->pasteAllButton->setEnabled(open && clip);
    if (rows.size() == 1) {
        page->procListBox->scrollTo(page->processRows()->index(rows.first(), 0));
        // The clipboard changing does not show the process anew.
        const QString name = page->processRows()->text(rows.first(), 0);
        if (!currentProcess || currentProcess->name != name)
            selectProcess(name);
    } else if (currentProcess || page->shownProcess()) {
        selectProcess(QString());
    }
}

void logvault::filterChange()
{
    QTreeView *list = page->procListBox;
    if (list->selectionModel()->hasSelection())
        list->clearSelection();
    const ProcessFilter filter(page->editFilter->text(), page->cbLevelFilter->currentIndex());
    // The rows the filter takes out leave the model: nothing is hidden.
    RecordWalk recordOf(content.processes);
    page->processRows()->filter([&](const QString &name) {
        return filter.passes(name, filter.needsRecord() ? recordOf(name) : nullptr);
    });
}

void logvault::refreshProcessRows()
{
    QTreeView *list = page->procListBox;
    if (list->selectionModel()->hasSelection())
        list->clearSelection();
    // The rows read their records when shown: nothing is copied per row.
    page->processRows()->reloadLogCells();
}

void logvault::copyToClipBoard()
{
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    QApplication::clipboard()->setText(clipboardText(content.processes, selectedNames()));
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
    const QStringList selected = selectedOnly ? selectedNames() : QStringList();
    pasteInto(selectedOnly ? &selected : nullptr);
}

void logvault::pasteInto(const QStringList *selected)
{
    if (!currentFile || !currentRead)
        return;
    // What was typed into the shown process goes into its record first.
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    QSet<QString> names;
    if (selected) {
        for (const QString &name : *selected)
            names.insert(name);
    }
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    pasteProcessRows(text, content.processes, selected ? &names : nullptr);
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
    const QStringList selected = selectedNames();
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
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    // The processes selected now: a reply the dialog's event loop delivers
    // may read the file again, which clears the selection.
    const QStringList names = selectedNames();
    auto dialog = std::make_unique<setDefaults>();
    if (currentProcess) {
        dialog->deviceEdit->setText(currentProcess->Device);
        dialog->groupEdit->setText(currentProcess->UserGroup);
        dialog->levelCombo->setCurrentIndex(isLevel(currentProcess->Level) ? currentProcess->Level : 0);
    }
    if (zelk::prompt::exec(dialog.get()) != QDialog::Accepted)
        return;
    applyBulkSettings(recordsNamed(content.processes, names), dialog->settings());
    showCurrentProcess();
    markDirty();
    refreshProcessRows();
}

void logvault::templateProcess()
{
    if (!currentFile || !currentRead)
        return;
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    if (!templateManager) {
        dialog *editor = page;
        templateManager =
            std::make_unique<manage_temp>(&content.processes, [editor] { return editor->textDefaults(); });
    }
    manage_temp *manager = templateManager.get();
    const QList<int> rows = selectedRows();
    const QStringList names = selectedNames();
    const QString group = rows.isEmpty() ? QString() : page->processRows()->text(rows.first(), 1);
    manager->start(proposedPrefix(content.processes, names), group);
    const int answer = zelk::prompt::exec(manager);
    manager->saveLayout();
    if (answer != QDialog::Accepted)
        return;
    const QStringList changed =
        applyTemplate(content.processes, manager->prefixText(), manager->tickedInstances(), manager->rows());
    if (currentProcess && changed.contains(currentProcess->name))
        showCurrentProcess();
    refreshProcessRows();
    markDirty();
}

} // namespace logvault
