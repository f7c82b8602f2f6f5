// The device-output page's transfers: the commands it sends, how it routes
// the host's replies, the paths it holds, apply and the clean rule.

#include "slotcast.h"

#include "slotcast/constants.h"
#include "slotcast/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/localdirs.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"
#include "widgets/modulelistview.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace slotcast {

namespace {


bool isUnderDeviceTypes(const QString &path)
{
    return path.startsWith(kDeviceTypesDir, Qt::CaseInsensitive);
}

} // namespace

QString slotcast::askedFile(const QString &value) const
{
    return zelk::replyFilePath(askedFiles, value);
}

QString slotcast::outputsFolderOf(const QString &value) const
{
    QStringList outputs = askedDirs;
    outputs.removeAll(kDeviceTypesDir);
    return zelk::replyFolderOfFile(outputs, value);
}

void slotcast::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    zelk::ReplyRoutes routes;
    routes.systems = [this](const QString &names) { sitepick->setSystemNames(names); };
    routes.pathAccepted = &zelk::TransferLedger::isTreePath;
    routes.download = [this](const config_plugin_reply &r) { downloadReply(r); };
    routes.lock = [this](const config_plugin_reply &r) { lockReply(r); };
    routes.upload = [this](const config_plugin_reply &r) { uploadReply(r); };
    if (!zelk::routeReply(*reply, routes))
        qCDebug(lcSlotcast, "slotcast::commandReply - path refused: %s", qUtf8Printable(reply->value));
}

void slotcast::downloadReply(const config_plugin_reply &reply)
{
    const QString od = zelk::outputsDirPath(currentSystem);
    const QString pd = zelk::processFilePath(currentSystem);
    switch (reply.status) {
    case config_plugin_reply::OK:
    case config_plugin_reply::READONLY: {
        const QString folder = outputsFolderOf(reply.value);
        if (!folder.isEmpty()) {
            if (folder == od)
                fileArrived(reply.value);
            // A file that was missing: its folder may go up now.
            refetch.arrived(reply.value);
            return;
        }
        const QString file = askedFile(reply.value);
        if (file.isNull()) {
            if (!zelk::replyInDirectory(kDeviceTypesDir, reply.value) || !askedDirs.contains(kDeviceTypesDir))
                qCDebug(lcSlotcast, "slotcast::commandReply - download not asked for: %s",
                        qUtf8Printable(reply.value));
            return;
        }
        transfers.takeFailed(file);
        transfers.fileArrived(file);
        if (file == pd) {
            loadProcesses(rootDir() + QLatin1Char('/') + file);
            replayNavigation();
        }
        updateLockState();
        return;
    }
    case config_plugin_reply::FAIL: {
        const QString file = askedFile(reply.value);
        const QString folder = outputsFolderOf(reply.value);
        if (file.isNull() && folder.isEmpty() && !askedDirs.contains(reply.value)) {
            qCDebug(lcSlotcast, "slotcast::commandReply - failure not asked for: %s",
                    qUtf8Printable(reply.value));
            return;
        }
        if (!folder.isEmpty()) {
            // A file of an outputs folder that did not arrive: the folder is
            // not mirrored up without it, and it is not listed as if it had
            // (a copy left in the working copy from before is not the
            // repository's file).
            refetch.failed(reply.value);
            cOutputFile *listed = folder == od ? modules.ofPath(reply.value) : nullptr;
            if (listed && listed != currentFile)
                removeRecord(listed);
        }
        zelk::prompt::information(this, QStringLiteral("Error"),
                                  QStringLiteral("Error:\n") + reply.error
                                      + QStringLiteral("\nNew file may be generated automatically."));
        if (!file.isNull()) {
            // A lock granted for a file that did not come goes back.
            if (transfers.fileFailed(file))
                send(QStringLiteral("unlock"), file);
            if (file == pd)
                replayNavigation();
            updateLockState();
        }
        return;
    }
    case config_plugin_reply::DONE:
        if (!askedDirs.contains(reply.value)) {
            qCDebug(lcSlotcast, "slotcast::commandReply - folder not asked for: %s",
                    qUtf8Printable(reply.value));
            return;
        }
        transfers.dirLoaded(reply.value);
        if (reply.value == kDeviceTypesDir) {
            // Every description file is as the repository has it now, there
            // or not: a lock granted for one holds it.
            devTypesSynced = true;
            for (const QString &file : QStringList(transfers.grantedFiles())) {
                if (isUnderDeviceTypes(file))
                    transfers.fileArrived(file);
            }
            resolveKeptTemplates();
            updateLockState();
            exportsAfterLock();
            return;
        }
        if (reply.value != od)
            return;
        if (!makeOutputsDir(od))
            return;
        // The folder's files are in the working copy by now, whether or not
        // their own replies came first: a navigation waiting for the folder
        // finds every output (files already read and unchanged are kept).
        refreshFileList();
        replayNavigation();
        return;
    default:
        qCDebug(lcSlotcast, "Unknown response");
        return;
    }
}

void slotcast::lockReply(const config_plugin_reply &reply)
{
    const bool isDir = askedDirs.contains(reply.value);
    const QString file = isDir ? QString() : askedFile(reply.value);
    if (!isDir && file.isNull()) {
        qCDebug(lcSlotcast, "slotcast::commandReply - lock not asked for: %s", qUtf8Printable(reply.value));
        return;
    }
    if (!zelk::lockGranted(reply)) {
        zelk::reportLockRefused(this, reply);
        transfers.lockRefused(isDir ? reply.value : file);
        updateLockState();
        return;
    }
    if (isDir) {
        if (reply.value != kDeviceTypesDir)
            transfers.dirLockGranted(reply.value);
    } else {
        // A description file need not exist: once "config/devicetypes" was
        // synchronised its state is known, and the export makes it.
        if (devTypesSynced && isUnderDeviceTypes(file) && file != kDeviceTypesList)
            transfers.fileArrived(file);
        if (transfers.fileLockGranted(file) == zelk::TransferLedger::LockGrant::GiveBack)
            send(QStringLiteral("unlock"), file);
    }
    updateLockState();
    if (!isDir)
        exportsAfterLock();
}

void slotcast::uploadReply(const config_plugin_reply &reply)
{
    if (!transfers.takeUploadReply(reply.value, reply.status, reply.error,
                                   zelk::uploadFailureBox(this)))
        return;
    modules.clearModified();
    if (dirty) {
        dirty = false;
        send(QStringLiteral("clean"), QString());
    }
}

void slotcast::apply()
{
    const QString od = zelk::outputsDirPath(currentSystem);
    // An export will edit the instance list (it is due, or the save of an
    // edited file gives one): the list is read ahead meanwhile.
    zelk::ListFileAhead ahead;
    const bool exporting = !exportJobs.empty() || (currentFile && currentFile->isModified() && currentRead);
    if (exporting && transfers.isHeld(kDeviceTypesList) && transfers.isHeld(kInstancesList))
        ahead.start(rootDir() + QLatin1Char('/') + kInstancesList, QStringLiteral("instances"));
    const bool saved = !currentFile || saveFile(currentFile);
    // The device-model files take the applied outputs now, just before
    // they go up.
    {
        instancesAhead = &ahead;
        const auto clear = qScopeGuard([this] { instancesAhead = nullptr; });
        runExports(true, false);
    }
    transfers.applyStarted();
    if (!saved)
        transfers.applyFailed();
    auto upload = [this](const QString &word, const QString &path) {
        transfers.uploadSent(path);
        send(word, path);
    };
    for (const QString &dir : transfers.lockedDirs()) {
        // A folder goes up only whole, and not while its open file could
        // not be written (the repository would get the old one); files of
        // it that did not arrive are asked for again first.
        if (!transfers.isDirLoaded(dir) || (!saved && dir == od))
            continue;
        // The page's own output files and deletes go into the working copy
        // now, just before the folder is mirrored up, all or none; a folder
        // that did not take them is not uploaded.
        if (!commitOwnModules(dir, modules)) {
            transfers.applyFailed();
            continue;
        }
        refetch.upload(dir, dir == od);
    }
    // The description files, then the two list files; a file that is not
    // in the working copy has nothing to send.
    QStringList files = transfers.heldFiles();
    files.sort();
    QStringList lists;
    for (const QLatin1String list : {kDeviceTypesList, kInstancesList}) {
        if (files.removeAll(list))
            lists << list;
    }
    for (const QString &file : std::as_const(files) + lists) {
        if (QFileInfo(rootDir() + QLatin1Char('/') + file).isFile())
            upload(QStringLiteral("uploadFile"), file);
    }
}

} // namespace slotcast
