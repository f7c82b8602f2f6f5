// The database-output page's module list: the records of the database
// output module files of the current system (zelk::OutputModuleList) and
// their rows in the file list, the choice of the open file, and New, Copy,
// Rename and Delete.

#include "logvault.h"

#include "logvault/constants.h"
#include "logvault/editing/displayname.h"
#include "logvault/editing/processrows.h"
#include "logvault/logging.h"
#include "logvault/panel/dialog.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "sdk/prompt/prompt.h"
#include "widgets/modulelistview.h"
#include "widgets/outputs/outputmodulepage.h"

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

void logvault::selectItem(QTreeWidgetItem *item)
{
    {
        const QSignalBlocker blocker(fileList);
        fileList->clearSelection();
        if (item) {
            item->setSelected(true);
            fileList->setCurrentItem(item);
        }
    }
    selectFile(item);
}

void logvault::removeRecord(cOutputFile *file)
{
    const bool wasCurrent = file == currentFile;
    if (wasCurrent)
        clearFile();
    {
        const QSignalBlocker blocker(fileList);
        delete itemOf(file);
        // No other file takes the place of the open one.
        if (wasCurrent)
            fileList->clearSelection();
    }
    if (!modules.remove(file))
        qCDebug(lcLogvault, "Failed to remove the file from list");
}

void logvault::clearModules()
{
    clearFile();
    clearModuleList();
}

void logvault::clearFile()
{
    ++loadDepth;
    loading = true;
    // The database of a file no longer open is no longer used: its
    // connection is closed and the tools stop polling it.
    page->closeConnection();
    currentFile = nullptr;
    currentRead = false;
    readWithProcesses = false;
    currentProcess = nullptr;
    content.clear();
    page->clearProcessDetails();
    page->showProcessDetails(nullptr);
    page->clearConnectionFields();
    page->topLabel->setText(QStringLiteral("<h1>Alarms Database Output</h1>"));
    // The log columns of the rows belonged to the file.
    page->processRows()->reloadLogCells();
    --loadDepth;
    loading = loadDepth > 0;
    updateLockState();
}

void logvault::clearPage()
{
    clearModules();
    catalog.clear();
    processesOf.clear();
    page->setProcessRows({});
}

// ---------------------------------------------------------------------------
// Listing

void logvault::refreshFileList()
{
    const QString od = zelk::outputsDirPath(currentSystem);
    if (od.isEmpty())
        return;
    const QString openName = currentFile ? currentFile->name() : QString();
    const bool openEdited = currentFile && currentFile->isModified();
    const zelk::OutputModuleList::Rescan scan = rescanOutputs(od);
    // Gone, or passed to another plug-in: the open one becomes none. A new
    // output of the page has no file there yet.
    for (cOutputFile *record : scan.vanished + scan.disowned) {
        if (!isOwnNewModule(record->path()))
            removeRecord(record);
    }
    bool readOpenAgain = false;
    {
        const QSignalBlocker blocker(fileList);
        for (cOutputFile *record : scan.reread) {
            if (record == currentFile) {
                if (openEdited) {
                    // Changed on disk by someone else while edited here: the
                    // page keeps what it shows, a rename not yet written
                    // included, and still has it to write.
                    record->setName(openName);
                    record->setModified(1);
                } else {
                    // Nothing of it is edited here: it is read again, so
                    // that a later edit is made on what the file now holds.
                    readOpenAgain = currentRead;
                }
            }
            if (QTreeWidgetItem *item = itemOf(record))
                item->setText(0, record->name());
        }
        for (const cOutputFile *record : scan.added)
            fileList->addModuleRow(record->name(), record->path());
    }
    // The page's own copies of outputs it changed and did not apply.
    overlayOwnModules(od);
    if (!readOpenAgain)
        return;
    ++loadDepth;
    loading = true;
    if (loadFile(modulePath(currentFile->path()))) {
        page->showingWidget(page->tabWidget->currentWidget());
    } else {
        currentFile = nullptr;
        clearFile();
    }
    --loadDepth;
    loading = loadDepth > 0;
    updateLockState();
}

// ---------------------------------------------------------------------------
// Selection

bool logvault::saveCurrent()
{
    return !currentFile || saveFile(currentFile);
}

void logvault::selectFile(QTreeWidgetItem *item)
{
    qCDebug(lcLogvault, "logvault::selectFile(QListViewItem *lvi)");
    cOutputFile *chosen = item ? modules.ofPath(zelk::ModuleListView::modulePathOf(item)) : nullptr;
    if (item && chosen && chosen == currentFile)
        return;
    if (currentFile && !saveCurrent()) {
        // The open file could not be written: it stays open with its edits.
        const QSignalBlocker blocker(fileList);
        fileList->clearSelection();
        if (QTreeWidgetItem *own = itemOf(currentFile)) {
            own->setSelected(true);
            fileList->setCurrentItem(own);
        }
        return;
    }
    clearFile();
    if (!chosen) {
        if (item)
            qCDebug(lcLogvault, "No file found");
        return;
    }
    ++loadDepth;
    loading = true;
    currentFile = chosen;
    currentRead = loadFile(modulePath(chosen->path()));
    if (!currentRead) {
        // Never current, never written over: choosing it again tries again.
        currentFile = nullptr;
    } else {
        page->showingWidget(page->tabWidget->currentWidget());
    }
    --loadDepth;
    loading = loadDepth > 0;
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
    selectItem(itemOf(record));
    if (currentFile == record)
        markDirty();
}

void logvault::copyModule(const QString &copyName)
{
    // The copy holds what the page holds: the connections, the log driver
    // and the process sections, under its own name.
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    page->storeConnections(&content);
    cOutputFile *record = createFile(copyName, content);
    if (!record)
        return;
    content.hasName = true;
    content.name = copyName;
    // Already shown: the copy becomes the open file without a reload.
    currentFile = record;
    {
        const QSignalBlocker blocker(fileList);
        fileList->clearSelection();
        QTreeWidgetItem *item = itemOf(record);
        item->setSelected(true);
        fileList->setCurrentItem(item);
    }
    page->topLabel->setText(QStringLiteral("<h1>Alarms Database Output - ") + copyName.toHtmlEscaped()
                            + QStringLiteral("</h1>"));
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
    content.hasName = true;
    content.name = name;
    page->topLabel->setText(QStringLiteral("<h1>Alarms Database Output - ") + name.toHtmlEscaped()
                            + QStringLiteral("</h1>"));
    markDirty();
}

} // namespace logvault
