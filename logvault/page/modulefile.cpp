// The database output module file in the page: reading it into the editor
// page and the process records, writing it back, and the rows from the
// system's proc_def.cfg. The file format itself is logvault/records.

#include "logvault.h"

#include "logvault/editing/processrows.h"
#include "logvault/logging.h"
#include "logvault/panel/dialog.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "sdk/prompt/prompt.h"

#include <QFileInfo>
#include <QLabel>
#include <QItemSelectionModel>
#include <QTreeView>

namespace logvault {

bool logvault::loadFile(const QString &path)
{
    ModuleContent read;
    QString error;
    if (!loadModuleFile(path, catalog.knownForReading(), &read, &error)) {
        // The file is not opened, so nothing is ever saved over it.
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nThe file ") + path + QStringLiteral(" could not be read.\n")
                                   + error);
        return false;
    }
    const QString remembered = currentProcess ? currentProcess->name : QString();
    const bool wasLoading = loading;
    loading = true;
    currentProcess = nullptr;
    page->clearProcessDetails();
    dbFlag.noteRead(read.hasModule, read.module);
    content = std::move(read);
    readWithProcesses = catalog.isRead();
    page->showConnections(content);
    page->topLabel->setText(titleOf(content));
    refreshProcessRows();
    // The process that was shown is shown again, its row selected.
    const int row = remembered.isEmpty() ? -1 : page->processRows()->rowOf(remembered);
    if (row >= 0) {
        page->procListBox->selectionModel()->setCurrentIndex(
            page->processRows()->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        selectProcess(remembered);
    }
    loading = wasLoading;
    return true;
}

bool logvault::saveFile(cOutputFile *file)
{
    if (!file || file->path().isEmpty())
        return false;
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    if (!file->isModified())
        return true;
    // Only the open file has edits, and a file that could not be read is
    // never written over.
    if (file != currentFile || !currentRead)
        return true;
    page->storeConnections(&content);
    // The page's own copy: the working copy takes it at Apply (the other
    // output page mirrors the folder up too).
    QString error;
    const QString full = ownModuleFile(file->path(), &error);
    // The Name as read goes back unless the file was renamed (Rename and
    // Copy set it): the list may show it cut at 255 bytes or trimmed. A
    // file without a Name gets the name it is listed under.
    const QString name = content.hasName && !content.name.isEmpty() ? content.name : file->name();
    if (full.isEmpty() || !saveModuleFile(full, content, {currentSystem, name, dbFlag}, &error)) {
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nThe file ") + file->path()
                                   + QStringLiteral(" could not be written - ") + error
                                   + QStringLiteral("\nThe changes stay in the page."));
        return false;
    }
    // The flag stays until the host reports the upload done; the record
    // keeps the working copy's stamp, so a change another page applies
    // there is still seen.
    noteOwnModule(file->path(), file->stamp());
    return true;
}

bool logvault::loadProcesses(const QString &path)
{
    if (!QFileInfo(path).isFile()) {
        qCDebug(lcLogvault).noquote() << QStringLiteral("File not valid - ") + path;
        return false;
    }
    const ProcessCatalog::Load result = catalog.load(path);
    if (result == ProcessCatalog::Load::NotAFile || result == ProcessCatalog::Load::Unreadable)
        return false;
    if (result == ProcessCatalog::Load::Unchanged && processesOf == path)
        return true;
    // The shown process's fields go into its record before the rows go.
    if (currentProcess)
        page->storeProcessDetails(currentProcess);
    const bool wasLoading = loading;
    loading = true;
    page->setProcessRows(catalog.rows());
    processesOf = path;
    loading = wasLoading;
    if (!currentFile || !currentRead) {
        refreshProcessRows();
        return true;
    }
    // The open file was read with other process definitions (or none):
    // saved if changed, then read again, so its sections follow the new
    // list. A file that cannot be saved stays as it is, with its edits.
    if (!saveFile(currentFile)) {
        refreshProcessRows();
        return true;
    }
    ++loadDepth;
    loading = true;
    if (!loadFile(modulePath(currentFile->path()))) {
        currentFile = nullptr;
        clearFile();
    }
    --loadDepth;
    loading = loadDepth > 0;
    updateLockState();
    return true;
}

} // namespace logvault
