// The process list of the database-output page: which process the editor
// page shows, the filter, the rows' log columns, and copy and paste of log
// settings through the clipboard.

#include "logvault.h"

#include "logvault/dialogs/managetemp.h"
#include "logvault/dialogs/setdefaults.h"
#include "logvault/editing/bulkedit.h"
#include "logvault/editing/clipboardrows.h"
#include "logvault/editing/processfilter.h"
#include "logvault/logging.h"
#include "logvault/panel/dialog.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace logvault {

namespace {

// The records of rows met in ascending name order (the list's own order),
// found by walking the record map along with them: one pass for all rows.
// A name out of order is looked up afresh.
class RecordWalk
{
public:
    explicit RecordWalk(const ProcessMap &map) : m_map(map), m_it(map.begin()) {}

    cProcess *operator()(const QString &name)
    {
        if (name < m_last)
            m_it = m_map.lower_bound(name);
        else
            while (m_it != m_map.end() && m_it->first < name)
                ++m_it;
        m_last = name;
        return m_it != m_map.end() && m_it->first == name ? m_it->second.get() : nullptr;
    }

private:
    const ProcessMap &m_map;
    ProcessMap::const_iterator m_it;
    QString m_last;
};

} // namespace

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

QList<QTreeWidgetItem *> logvault::selectedRows() const
{
    QList<QTreeWidgetItem *> rows;
    const QTreeWidget *list = page->procListBox;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        if (row->isSelected() && !row->isHidden())
            rows << row;
    }
    return rows;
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
    const QList<QTreeWidgetItem *> rows = selectedRows();
    const bool clip = !QApplication::clipboard()->text().isEmpty();
    const bool open = currentFile && currentRead;
    page->setManyButton->setEnabled(open && rows.size() >= 2);
    page->copyButton->setEnabled(open && !rows.isEmpty());
    page->pasteSelectionButton->setEnabled(open && !rows.isEmpty() && clip);
    page->pasteAllButton->setEnabled(open && clip);
    if (rows.size() == 1) {
        page->procListBox->scrollToItem(rows.first());
        // The clipboard changing does not show the process anew.
        if (!currentProcess || currentProcess->name != rows.first()->text(0))
            selectProcess(rows.first()->text(0));
    } else if (currentProcess || page->shownProcess()) {
        selectProcess(QString());
    }
}

void logvault::filterChange()
{
    QTreeWidget *list = page->procListBox;
    if (list->selectionModel()->hasSelection())
        list->clearSelection();
    const ProcessFilter filter(page->editFilter->text(), page->cbLevelFilter->currentIndex());
    RecordWalk recordOf(content.processes);
    list->setUpdatesEnabled(false);
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = list->topLevelItem(i);
        const QString name = row->text(0);
        const bool passes = filter.passes(name, recordOf(name));
        // A row is hidden exactly when it is not selectable: the flag, held
        // in the row, says whether anything changes.
        const Qt::ItemFlags flags = row->flags();
        if (flags.testFlag(Qt::ItemIsSelectable) != passes) {
            row->setHidden(!passes);
            // The view is not told of each flag: a row's flags change only
            // what may be selected, and the view is repainted once below.
            const QSignalBlocker quiet(list->model());
            row->setFlags(passes ? flags | Qt::ItemIsSelectable : flags & ~Qt::ItemIsSelectable);
        }
    }
    list->setUpdatesEnabled(true);
    list->viewport()->update();
}

void logvault::refreshProcessRows()
{
    QTreeWidget *list = page->procListBox;
    if (list->selectionModel()->hasSelection())
        list->clearSelection();
    RecordWalk recordOf(content.processes);
    list->setUpdatesEnabled(false);
    {
        // One change for the whole list, not one per cell (each makes the
        // view look for the row among all rows); nothing here is sorted on.
        const QSignalBlocker quiet(list->model());
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QTreeWidgetItem *row = list->topLevelItem(i);
            const cProcess *p = recordOf(row->text(0));
            if (!p)
                continue;
            row->setText(2, p->Device);
            row->setText(3, p->UserGroup);
            row->setText(4, QString::number(p->Level));
            row->setText(5, p->OK);
            row->setText(6, p->Fail);
            row->setText(7, p->Ack);
            row->setText(8, p->Ignore);
            row->setText(9, p->Unknown);
            row->setText(10, p->Latched);
        }
    }
    if (const int rows = list->topLevelItemCount())
        emit list->model()->dataChanged(list->model()->index(0, 2), list->model()->index(rows - 1, 10));
    list->setUpdatesEnabled(true);
}

void logvault::copyToClipBoard()
{
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    QStringList names;
    for (const QTreeWidgetItem *row : selectedRows())
        names << row->text(0);
    QApplication::clipboard()->setText(clipboardText(content.processes, names));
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
    if (!currentFile || !currentRead)
        return;
    // What was typed into the shown process goes into its record first.
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    QSet<QString> names;
    if (selectedOnly) {
        for (const QTreeWidgetItem *row : selectedRows())
            names.insert(row->text(0));
    }
    const QString text = QApplication::clipboard()->text();
    if (text.isEmpty())
        return;
    pasteProcessRows(text, content.processes, selectedOnly ? &names : nullptr);
    // The fields show the pasted record before the rows are refreshed, so
    // nothing stores the old fields over it.
    showCurrentProcess();
    markDirty();
    refreshProcessRows();
    showCurrentProcess();
}

void logvault::pasteOptions()
{
    const int answer = zelk::prompt::choice(
        this, QStringLiteral("Alarms Database Output"), QStringLiteral("Do you want to Paste All procs or Selected?\n"),
        {QStringLiteral("&All"), QStringLiteral("&Selected"), QStringLiteral("&Cancel")}, 0, 2);
    if (answer == 0)
        pasteAllProcs();
    else if (answer == 1)
        pasteSelectedProcs();
}

void logvault::setSelectedProcs()
{
    if (!currentFile || !currentRead)
        return;
    // What was typed into the shown process goes into its record first, so
    // the dialog starts from it and showing the record again keeps it.
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    auto dialog = std::make_unique<setDefaults>();
    if (currentProcess) {
        dialog->deviceEdit->setText(currentProcess->Device);
        dialog->groupEdit->setText(currentProcess->UserGroup);
        dialog->levelCombo->setCurrentIndex(isLevel(currentProcess->Level) ? currentProcess->Level : 0);
    }
    if (zelk::prompt::exec(dialog.get()) != QDialog::Accepted)
        return;
    QSet<QString> names;
    for (const QTreeWidgetItem *row : selectedRows())
        names.insert(row->text(0));
    applyBulkSettings(content.processes, names, dialog->settings());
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
    dialog *editor = page;
    auto manager = std::make_unique<manage_temp>(&content.processes, [editor] { return editor->textDefaults(); });
    QStringList names;
    QString group;
    const QList<QTreeWidgetItem *> rows = selectedRows();
    for (const QTreeWidgetItem *row : rows)
        names << row->text(0);
    if (!rows.isEmpty())
        group = rows.first()->text(1);
    manager->editPrefix->setText(proposedPrefix(content.processes, names));
    manager->setGroup(group);
    if (zelk::prompt::exec(manager.get()) != QDialog::Accepted)
        return;
    const QStringList changed =
        applyTemplate(content.processes, manager->prefixText(), manager->tickedInstances(), manager->rows());
    if (currentProcess && changed.contains(currentProcess->name))
        showCurrentProcess();
    refreshProcessRows();
    markDirty();
}

} // namespace logvault
