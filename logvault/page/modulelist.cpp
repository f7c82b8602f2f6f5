// The database-output page's module list: the records of the database
// output module files of the current system (zelk::OutputModuleList) and
// their rows in the file list, the choice of the open file, and New, Copy,
// Rename and Delete.

#include "logvault.h"

#include "logvault/editing/displayname.h"
#include "logvault/editing/processrows.h"
#include "logvault/logging.h"
#include "logvault/panel/dialog.h"
#include "logvault/panel/processestab.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "sdk/prompt/prompt.h"
#include "widgets/modulelistview.h"

#include <QLabel>
#include <QTabWidget>

namespace logvault {

namespace {

const QString kEditorCaption = QStringLiteral("Database editor");

} // namespace

zelk::OutputModulePage::Naming logvault::naming()
{
    return {kEditorCaption, QStringLiteral("Copy %1 off %2"), displayNameProblem};
}

// ---------------------------------------------------------------------------
// Records and rows: each row carries its record's path
// (ModuleListView::PathRole), so rows and records never meet by display name.

void logvault::removeRecord(cOutputFile *file)
{
    const bool wasCurrent = file == currentFile;
    if (wasCurrent)
        clearFile();
    // No other file takes the place of the open one.
    if (!dropModule(file, wasCurrent))
        qCDebug(lcLogvault, "Failed to remove the file from list");
}

void logvault::clearModules()
{
    clearFile();
    clearModuleList();
}

void logvault::clearFile()
{
    {
        const Loading scope(*this);
        // The database of a file no longer open is no longer used: its
        // connection is closed and the tools stop polling it.
        page->closeConnection();
        currentFile = nullptr;
        currentRead = false;
        module.clear();
        processes->clearModule();
        page->clearConnectionFields();
        page->topLabel->setText(module.title());
        // The log columns of the rows belonged to the file.
        page->processRows()->reloadLogCells();
    }
    updateLockState();
}

void logvault::clearPage()
{
    clearModules();
    module.forgetProcesses();
    page->setProcessRows({});
}

// ---------------------------------------------------------------------------
// Listing

void logvault::refreshFileList()
{
    const QString od = zelk::outputsDirPath(currentSystem);
    if (od.isEmpty())
        return;
    const bool openEdited = currentFile && currentFile->isModified();
    bool readAgain = false;
    relistOutputs(od, [&](cOutputFile *open, const QString &shownName) {
        if (openEdited) {
            // Changed on disk by someone else while edited here: the page
            // keeps what it shows, a rename not yet written included, and
            // still has it to write.
            open->setName(shownName);
            open->setModified(1);
        } else {
            // Nothing of it is edited here: it is read again, so that a
            // later edit is made on what the file now holds.
            readAgain = currentRead;
        }
    });
    if (readAgain)
        readOpenAgain(true);
}

// ---------------------------------------------------------------------------
// Selection

void logvault::selectFile(QTreeWidgetItem *item)
{
    qCDebug(lcLogvault, "logvault::selectFile(QListViewItem *lvi)");
    cOutputFile *chosen = item ? modules.ofPath(zelk::ModuleListView::modulePathOf(item)) : nullptr;
    if (item && chosen && chosen == currentFile)
        return;
    if (currentFile && !saveCurrent()) {
        // The open file could not be written: it stays open with its edits.
        selectRowQuietly(itemOf(currentFile));
        return;
    }
    clearFile();
    if (!chosen) {
        if (item)
            qCDebug(lcLogvault, "No file found");
        return;
    }
    {
        const Loading scope(*this);
        currentFile = chosen;
        currentRead = loadFile(modulePath(chosen->path()));
        if (!currentRead) {
            // Never current, never written over: choosing it again tries again.
            currentFile = nullptr;
        } else {
            page->showingWidget(page->tabWidget->currentWidget());
        }
    }
    updateLockState();
}

// ---------------------------------------------------------------------------
// New, Copy, Rename, Delete

cOutputFile *logvault::createFile(const QString &displayName, ModuleContent &written)
{
    return createModule(
        zelk::prompt::critical, kEditorCaption,
        [&](const QString &full, const QString &entry, QString *display, QString *error) {
            *display = displayName.isEmpty() ? entry : displayName;
            return saveModuleFile(full, written, {currentSystem, *display, dbFlag}, error);
        },
        [this](const QString &path, const QString &error) {
            zelk::prompt::critical(this, QStringLiteral("Error"),
                                   QStringLiteral("Error:\nThe file ") + path
                                       + QStringLiteral(" could not be written - ") + error);
        },
        true);
}

void logvault::newModule()
{
    // A new file starts empty: no connection, log driver 0, no process
    // sections, whatever the page shows; the open file is left as it is.
    ModuleContent empty;
    cOutputFile *record = createFile(QString(), empty);
    if (!record)
        return;
    openModuleRow(itemOf(record));
    if (currentFile == record)
        markDirty();
}

void logvault::copyModule(const QString &copyName)
{
    // The copy holds what the page holds: the connections, the log driver
    // and the process sections, under its own name.
    processes->storeShown();
    page->storeConnections(&module.content());
    cOutputFile *record = createFile(copyName, module.content());
    if (!record)
        return;
    module.rename(copyName);
    // Already shown: the copy becomes the open file without a reload.
    currentFile = record;
    selectRowQuietly(itemOf(record));
    page->topLabel->setText(module.title());
    updateLockState();
    markDirty();
}

void logvault::menuRename()
{
    if (!renameAction->isEnabled())
        return;
    if (QTreeWidgetItem *item = itemOf(currentFile))
        fileList->startRename(item, 0);
}

void logvault::moduleRenamed(const QString &, const QString &name)
{
    module.rename(name);
    page->topLabel->setText(module.title());
    markDirty();
}

} // namespace logvault
