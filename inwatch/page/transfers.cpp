// The device-input page's transfers: its loaders, the routing of the host's
// replies, the lists of paths it holds, and the local saves before uploads.

#include "inwatch.h"
#include "inwatch/logging.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "inwatch/panel/dialog.h"
#include "inwatch/inwatch_loaders.h"
#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"

#include <QAction>
#include <QDebug>
#include <QFileInfo>

namespace inwatch {

namespace {

// A relative path of the configuration tree as the page accepts it in a
// reply: plain segments joined by "/".
bool isTreePath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QStringList segments = path.split(QLatin1Char('/'));
    for (const QString &segment : segments) {
        if (!zelk::isPlainPathSegment(segment))
            return false;
    }
    return true;
}

void appendOnce(QStringList &list, const QString &path)
{
    if (!list.contains(path))
        list.append(path);
}

} // namespace

// ---------------------------------------------------------------------------
// Loaders

inwatch::FileLoad_ProcDef::FileLoad_ProcDef(const QString &path, inwatch *page)
    : zelk::FileLoad(path), m_page(page)
{
}

void inwatch::FileLoad_ProcDef::fileArrived(const QString &path)
{
    qCDebug(lcInwatch, "ZELk Acq:- Got Proc File %s", qUtf8Printable(path));
    // The loader's own path: the reply's may differ in letter case.
    m_page->procFileArrived(fileName());
}

void inwatch::FileLoad_ProcDef::lockGranted(const QString &)
{
    m_page->procFileLocked(fileName());
}

inwatch::DirLoad_Inputs::DirLoad_Inputs(const QString &path, inwatch *page)
    : zelk::DirLoad(path), m_page(page)
{
}

void inwatch::DirLoad_Inputs::fileArrived(const QString &path)
{
    m_page->fileArrived(path);
    m_page->moduleArrivedAgain(path);
}

void inwatch::DirLoad_Inputs::dirDone(const QString &path)
{
    qCDebug(lcInwatch, "ZELK Acq :We have all the files");
    m_page->inputsDirComplete(path);
    setLoaded();
}

void inwatch::DirLoad_Inputs::lockGranted(const QString &)
{
    m_page->inputsLocked(dirPath());
}

// ---------------------------------------------------------------------------
// What the loaders hand back to the page

void inwatch::procFileArrived(const QString &path)
{
    appendOnce(heldFiles, path);
    failedFiles.remove(path);
    // Held once it arrived and its lock was granted, in either order.
    if (grantedFiles.removeAll(path))
        appendOnce(lockedFiles, path);
    dialog->loadProcesses(rootDir() + QLatin1Char('/') + path);
    updateWriteAccess();
}

void inwatch::procFileLocked(const QString &path)
{
    refusedLocks.remove(path);
    if (failedFiles.contains(path)) {
        // The file did not arrive (the system may have none): a lock on it
        // holds nothing the page could save or upload, so it goes back.
        sendCommand(QStringLiteral("unlock"), path);
    } else if (heldFiles.contains(path)) {
        appendOnce(lockedFiles, path);
    } else {
        appendOnce(grantedFiles, path);
    }
    updateWriteAccess();
}

void inwatch::procFileFailed(const QString &path)
{
    failedFiles.insert(path);
    heldFiles.removeAll(path);
    if (grantedFiles.removeAll(path))
        sendCommand(QStringLiteral("unlock"), path);
    updateWriteAccess();
}

void inwatch::inputsLocked(const QString &path)
{
    refusedLocks.remove(path);
    appendOnce(lockedDirs, path);
    updateNewAction();
    // A module opened before the lock came may now be changed.
    enableModuleActions(currentModule != nullptr);
    updateWriteAccess();
}

void inwatch::updateWriteAccess()
{
    const bool module = currentModule && isModuleWritable(currentModule->fileName())
        && !isModuleUnread(currentModule);
    dialog->setWriteAccess(module, isProcFileWritable());
}

QStringList inwatch::missingFileList() const
{
    QStringList list(missingFiles.cbegin(), missingFiles.cend());
    list.sort();
    return list;
}

void inwatch::moduleDownloadFailed(const QString &path)
{
    missingFiles.insert(path);
    refetchSent.remove(path);
    // What did not arrive is not listed as if it had (a copy left in the
    // working copy from before is not the repository's file).
    cAcqFile *listed = moduleRecords.ofPath(path);
    if (listed && listed != currentModule)
        removeModule(listed);
    finishFolderRefetch(path.section(QLatin1Char('/'), 0, -2));
}

void inwatch::moduleArrivedAgain(const QString &path)
{
    refetchSent.remove(path);
    if (!missingFiles.remove(path))
        return;
    finishFolderRefetch(path.section(QLatin1Char('/'), 0, -2));
}

void inwatch::requestMissingFiles()
{
    const QString dir = inputsDirPath();
    for (const QString &path : missingFileList()) {
        if (path.section(QLatin1Char('/'), 0, -2) != dir || refetchSent.contains(path))
            continue;
        refetchSent.insert(path);
        sendCommand(QStringLiteral("downloadFile"), path);
    }
}

void inwatch::finishFolderRefetch(const QString &dir)
{
    if (!refetchingDirs.contains(dir))
        return;
    QStringList missing;
    for (const QString &path : missingFileList()) {
        if (path.section(QLatin1Char('/'), 0, -2) != dir)
            continue;
        if (refetchSent.contains(path))
            return;   // still on its way
        missing << path.section(QLatin1Char('/'), -1);
    }
    refetchingDirs.remove(dir);
    if (missing.isEmpty()) {
        sendCommand(QStringLiteral("syncDirUpload"), dir);
        return;
    }
    // Mirrored up without them, the folder would lose them in the
    // repository: it is not uploaded, and the page stays dirty.
    pendingUploads.remove(dir);
    uploadFailed = true;
    zelk::prompt::warning(this, QStringLiteral("Error"),
                          QStringLiteral("Error:\nThe folder ") + dir
                              + QStringLiteral(" is not uploaded: ") + missing.join(QStringLiteral(", "))
                              + QStringLiteral(" did not arrive, and the repository would lose ")
                              + (missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"))
                              + QStringLiteral(".\nChoose the system again to fetch ")
                              + (missing.size() == 1 ? QStringLiteral("it") : QStringLiteral("them"))
                              + QStringLiteral(", then apply."));
}

void inwatch::inputsDirComplete(const QString &path)
{
    appendOnce(loadedDirs, path);
    inputsDirDone(inputsLoader ? inputsLoader->dirPath() : path);
}

void inwatch::inputsDirDone(const QString &dir)
{
    if (createModuleDirectory(dir))
        return;
    // Whatever order the host's replies came in, the list now holds every
    // module file of the folder.
    loadFileList();
    if (navigationPending)
        navigateTo(QString(), pendingNavigation);
}

// ---------------------------------------------------------------------------
// Replies

void inwatch::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    zelk::logReply(*reply);
    if (reply->op == QLatin1String("download"))
        downloadReply(*reply);
    else if (reply->op == QLatin1String("lock"))
        lockReply(*reply);
    else if (reply->op == QLatin1String("upload"))
        uploadReply(*reply);
    else if (reply->op == QLatin1String("dir")) {
        if (reply->status == config_plugin_reply::OK && sitepick)
            sitepick->setSystemNames(reply->error);
    }
}

void inwatch::downloadReply(const config_plugin_reply &reply)
{
    if (reply.status > config_plugin_reply::DONE || reply.status < 0) {
        qCDebug(lcInwatch, "ZELK Acq :Unknown response");
        return;
    }
    const QString &value = reply.value;
    if (reply.status == config_plugin_reply::FAIL) {
        if (isTreePath(value)) {
            const QString prefix = inputsLoader ? inputsLoader->dirPath() + QLatin1Char('/') : QString();
            if (inputsLoader && value.startsWith(prefix) && !value.mid(prefix.size()).contains(QLatin1Char('/')))
                moduleDownloadFailed(value);
            else if (procDefLoader && procDefLoader->matches(value))
                procFileFailed(procDefLoader->fileName());
        }
        zelk::reportDownloadError(this, reply);
        return;
    }
    if (!isTreePath(value)) {
        qCDebug(lcInwatch, "File is %s", qUtf8Printable(value));
        return;
    }
    if (reply.status == config_plugin_reply::DONE) {
        if (inputsLoader && inputsLoader->matchesExactly(value))
            inputsLoader->dirDone(value);
        else if (devDescLoader && devDescLoader->matchesExactly(value))
            devDescLoader->dirDone(value);
        else if (complexLoader && complexLoader->matchesExactly(value))
            complexLoader->dirDone(value);
        else
            qCDebug(lcInwatch, "doDone:no handler for file '%s'", qUtf8Printable(value));
        return;
    }
    // A file arrived (read only with status 2).
    if (inputsLoader && inputsLoader->contains(value)) {
        // Only a module file directly in the folder belongs to it.
        const QString prefix = inputsLoader->dirPath() + QLatin1Char('/');
        if (value.startsWith(prefix) && !value.mid(prefix.size()).contains(QLatin1Char('/')))
            inputsLoader->fileArrived(value);
        else
            qCDebug(lcInwatch, "File is %s", qUtf8Printable(value));
        return;
    }
    zelk::FileLoad *const files[] = {procDefLoader, devTypesLoader, instancesLoader, launchLoader};
    QStringList asked;
    for (zelk::FileLoad *load : files) {
        if (load)
            asked << load->fileName();
    }
    const QString path = zelk::replyFilePath(asked, value);
    for (zelk::FileLoad *load : files) {
        if (load && !path.isNull() && load->fileName() == path) {
            load->fileArrived(value);
            return;
        }
    }
    qCDebug(lcInwatch, "File is %s", qUtf8Printable(value));
}

void inwatch::lockReply(const config_plugin_reply &reply)
{
    if (!zelk::lockGranted(reply)) {
        // Choosing the system again asks again.
        if (inputsLoader && inputsLoader->matchesExactly(reply.value))
            refusedLocks.insert(inputsLoader->dirPath());
        else if (procDefLoader && procDefLoader->matches(reply.value))
            refusedLocks.insert(procDefLoader->fileName());
        zelk::reportLockRefused(this, reply);
        return;
    }
    if (inputsLoader && inputsLoader->matchesExactly(reply.value))
        inputsLoader->lockGranted(reply.value);
    else if (procDefLoader && procDefLoader->matches(reply.value))
        procDefLoader->lockGranted(reply.value);
    updateNewAction();
}

void inwatch::uploadReply(const config_plugin_reply &reply)
{
    // A folder's upload is answered under the folder's own spelling; a
    // file's may spell it in another letter case.
    QString path;
    if (pendingUploads.contains(reply.value)) {
        path = reply.value;
    } else {
        QStringList files;
        for (const QString &pending : std::as_const(pendingUploads)) {
            if (!lockedDirs.contains(pending))
                files << pending;
        }
        files.sort();
        path = zelk::replyFilePath(files, reply.value);
    }
    if (path.isNull() || !pendingUploads.remove(path)) {
        qCDebug(lcInwatch, "ZELK Acq :Upload reply for '%s' that was not asked for", qUtf8Printable(reply.value));
        return;
    }
    const bool ok = reply.status == config_plugin_reply::DONE || reply.status == config_plugin_reply::OK;
    if (!ok) {
        uploadFailed = true;
        qCWarning(lcInwatch).noquote() << "ZELK Acq :Upload failed - " + path + " - " + reply.error;
        zelk::prompt::warning(this, QStringLiteral("Error"),
                              QStringLiteral("Error:\nUpload of ") + path
                                  + QStringLiteral(" failed - ") + reply.error
                                  + QStringLiteral("\nThe changes stay; apply again to upload them."));
    }
    if (!pendingUploads.isEmpty() || uploadFailed || changeCount != appliedChangeCount)
        return;
    moduleRecords.clearModified();
    dirty = false;
    processesChanged = false;
    sendCommand(QStringLiteral("clean"), QString());
}

// ---------------------------------------------------------------------------
// Local saves

bool inwatch::isModuleWritable(const QString &fileName) const
{
    const int slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash > 0 && lockedDirs.contains(fileName.left(slash));
}

bool inwatch::isInputsWritable() const
{
    return inputsLoader && lockedDirs.contains(inputsLoader->dirPath());
}

bool inwatch::isProcFileWritable() const
{
    return procDefLoader && lockedFiles.contains(procDefLoader->fileName());
}

void inwatch::reportReadOnly(const QString &path)
{
    if (readOnlyReported.contains(path))
        return;
    readOnlyReported.insert(path);
    zelk::prompt::information(this, QStringLiteral("Lock"),
                              QStringLiteral("Lock: ") + path
                                  + QStringLiteral(" - not locked\nChanges to it are not saved"));
}

bool inwatch::saveCurrentFile(cAcqFile *module)
{
    if (!module)
        return false;
    if (!isModuleWritable(module->fileName())) {
        // Without the folder's lock nothing is written over or beside it.
        dialog->applyCurrentInput();
        if (dirty && (dialog->isModuleChanged() || module->isModified())) {
            const int slash = module->fileName().lastIndexOf(QLatin1Char('/'));
            reportReadOnly(module->fileName().left(slash));
        }
        return false;
    }
    const bool writes = dirty
        && (dialog->isModuleChanged() || module->isModified()
            || !QFileInfo::exists(rootDir() + QLatin1Char('/') + module->fileName()));
    if (!dialog->saveFile(module, rootDir(), name(), dirty)) {
        if (dialog->unreadablePath() == rootDir() + QLatin1Char('/') + module->fileName())
            return false;   // never read, so never saved over
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nThe module file ") + module->fileName()
                                   + QStringLiteral(" could not be written."));
        return false;
    }
    if (writes)
        module->setModified();
    return true;
}

bool inwatch::saveOpenModule()
{
    if (!currentModule)
        return true;
    // Decided before the save: its box lets the host's replies in, which
    // may let the module go.
    const bool mayWrite =
        isModuleWritable(currentModule->fileName()) && !isModuleUnread(currentModule);
    // A module the page may not write has nothing to save, unless it was
    // changed (before its lock was refused): that edit is not saved, so it
    // must not be let go.
    const bool edited = dirty && (dialog->isModuleChanged() || currentModule->isModified());
    return saveCurrentFile(currentModule) || (!mayWrite && !edited);
}

bool inwatch::saveProcesses()
{
    if (!procDefLoader)
        return true;
    if (!dialog->hasProcessChanges())
        return true;
    if (!isProcFileWritable()) {
        reportReadOnly(procDefLoader->fileName());
        return false;
    }
    if (!dialog->saveProcesses(rootDir() + QLatin1Char('/') + procDefLoader->fileName())) {
        zelk::prompt::critical(this, QStringLiteral("Error"),
                               QStringLiteral("Error:\nThe process file ") + procDefLoader->fileName()
                                   + QStringLiteral(" could not be written."));
        return false;
    }
    return true;
}

} // namespace inwatch
