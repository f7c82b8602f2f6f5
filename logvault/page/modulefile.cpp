// The database output module file in the page: the open module
// (logvault::OpenModule) read into the editor page, written back from it,
// and read again when the system's proc_def.cfg changes. The file format
// itself is logvault/records.

#include "logvault.h"

#include "logvault/panel/dialog.h"
#include "logvault/panel/processestab.h"

#include "sdk/prompt/prompt.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QTabWidget>

namespace logvault {

bool logvault::loadFile(const QString &path)
{
    const QString remembered = module.currentName();
    QString error;
    if (!module.read(path, &error)) {
        // The file is not opened, so nothing is ever saved over it.
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nThe file ") + path + QStringLiteral(" could not be read.\n")
                                   + error);
        return false;
    }
    // The views' signals while it is shown are no edits.
    const QScopedValueRollback<bool> showing(loading, true);
    page->clearProcessDetails();
    dbFlag.noteRead(module.content().hasModule, module.content().module);
    page->showConnections(module.content());
    page->topLabel->setText(module.title());
    // The process that was shown is shown again, its row selected.
    processes->showModule(remembered);
    return true;
}

bool logvault::saveFile(cOutputFile *file)
{
    if (!file || file->path().isEmpty())
        return false;
    processes->storeShown();
    if (!file->isModified())
        return true;
    // Only the open file has edits, and a file that could not be read is
    // never written over.
    if (file != currentFile || !currentRead)
        return true;
    page->storeConnections(&module.content());
    // The modified flag stays until the host reports the upload done.
    return writeOwnModule(
        file,
        [&](const QString &full, QString *error) {
            return module.write(full, currentSystem, file->name(), dbFlag, error);
        },
        [this, file](const QString &error) {
            zelk::prompt::critical(this, QStringLiteral("Error"),
                                   QStringLiteral("Error:\nThe file ") + file->path()
                                       + QStringLiteral(" could not be written - ") + error
                                       + QStringLiteral("\nThe changes stay in the page."));
        });
}

bool logvault::loadProcesses(const QString &path)
{
    const OpenModule::Processes result = module.readProcesses(path);
    if (result == OpenModule::Processes::NotAFile || result == OpenModule::Processes::Unreadable)
        return false;
    if (result == OpenModule::Processes::Unchanged)
        return true;
    // The shown process's fields go into its record before the rows go.
    processes->storeShown();
    processes->setRows(module.catalog().rows());
    // The open file was read with other process definitions (or none):
    // saved if changed, then read again, so its sections follow the new
    // list. A file that cannot be saved stays as it is, with its edits.
    if (!currentFile || !currentRead || !saveFile(currentFile)) {
        refreshProcessRows();
        return true;
    }
    readOpenAgain(false);
    return true;
}

void logvault::readOpenAgain(bool showTab)
{
    {
        const Loading scope(*this);
        if (!loadFile(modulePath(currentFile->path()))) {
            currentFile = nullptr;
            clearFile();
        } else if (showTab) {
            page->showingWidget(page->tabWidget->currentWidget());
        }
    }
    updateLockState();
}

} // namespace logvault
