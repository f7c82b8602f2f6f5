// The database-output page's transfers: the commands it sends, how it
// routes the host's replies, apply and the clean rule.

#include "logvault.h"

#include "logvault/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/localdirs.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"
#include "widgets/outputs/outputmodulepage.h"

namespace logvault {

void logvault::commandReply(config_plugin_reply *reply)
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
        qCDebug(lcLogvault, "logvault::commandReply - path refused: %s", qUtf8Printable(reply->value));
}

void logvault::downloadReply(const config_plugin_reply &reply)
{
    qCDebug(lcLogvault).noquote() << QStringLiteral("File downloaded - ") + reply.value;
    const QString od = zelk::outputsDirPath(currentSystem);
    const QString pd = zelk::processFilePath(currentSystem);
    switch (reply.status) {
    case config_plugin_reply::OK:
    case config_plugin_reply::READONLY: {
        const QString folder = zelk::replyFolderOfFile(askedDirs, reply.value);
        if (!folder.isEmpty()) {
            // Another system's files are read from the working copy when
            // that system is chosen again.
            if (folder == od)
                fileArrived(reply.value);
            // A file that was missing: its folder may go up now.
            refetch.arrived(reply.value);
            return;
        }
        if (pd.isEmpty() || reply.value != pd || !askedFiles.contains(pd)) {
            qCDebug(lcLogvault, "logvault::commandReply - download not asked for: %s",
                    qUtf8Printable(reply.value));
            return;
        }
        qCDebug(lcLogvault).noquote() << QStringLiteral("Got file - ") + reply.value;
        transfers.takeFailed(pd);
        transfers.fileArrived(pd);
        loadProcesses(rootDir() + QLatin1Char('/') + pd);
        replayNavigation();
        return;
    }
    case config_plugin_reply::FAIL: {
        const QString folder = zelk::replyFolderOfFile(askedDirs, reply.value);
        const bool asked = askedFiles.contains(reply.value) || askedDirs.contains(reply.value) || !folder.isEmpty();
        if (!asked) {
            qCDebug(lcLogvault, "logvault::commandReply - failure not asked for: %s",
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
        zelk::reportDownloadError(this, reply);
        if (!pd.isEmpty() && reply.value == pd) {
            // Without the process file every section of a module file is
            // kept; a waiting navigation goes on without process rows.
            transfers.fileFailed(pd);
            replayNavigation();
        }
        return;
    }
    case config_plugin_reply::DONE:
        if (!askedDirs.contains(reply.value)) {
            qCDebug(lcLogvault, "logvault::commandReply - folder not asked for: %s",
                    qUtf8Printable(reply.value));
            return;
        }
        transfers.dirLoaded(reply.value);
        if (reply.value != od)
            return;
        updateLockState();
        if (!makeOutputsDir(od))
            return;
        // The folder's files are in the working copy by now, whether or not
        // their own replies came first: a navigation waiting for the folder
        // finds every output (files already read and unchanged are kept).
        scanOutputDirs();
        replayNavigation();
        return;
    default:
        qCDebug(lcLogvault, "Unknown response");
        return;
    }
}

void logvault::lockReply(const config_plugin_reply &reply)
{
    // Only the outputs folders are locked by this page.
    if (!askedDirs.contains(reply.value)) {
        qCDebug(lcLogvault, "logvault::commandReply - lock not asked for: %s", qUtf8Printable(reply.value));
        return;
    }
    if (!zelk::lockGranted(reply)) {
        zelk::reportLockRefused(this, reply);
        transfers.lockRefused(reply.value);
        updateLockState();
        return;
    }
    // Kept until the page closes, whatever system is current then.
    transfers.dirLockGranted(reply.value);
    updateLockState();
}

void logvault::uploadReply(const config_plugin_reply &reply)
{
    const zelk::TransferLedger::UploadAnswer answer =
        transfers.uploadAnswered(reply.value, reply.status, reply.error);
    if (answer.what == zelk::TransferLedger::Upload::NotAsked)
        return;
    if (answer.what == zelk::TransferLedger::Upload::Failed)
        zelk::reportUploadFailed(this, answer.path, reply.error);
    if (!transfers.isClean())
        return;
    modules.clearModified();
    if (dirty) {
        dirty = false;
        send(QStringLiteral("clean"), QString());
    }
}

void logvault::apply()
{
    qCDebug(lcLogvault, "logvault::apply");
    const QString od = zelk::outputsDirPath(currentSystem);
    const bool saved = !currentFile || saveFile(currentFile);
    transfers.applyStarted();
    if (!saved)
        transfers.applyFailed();
    for (const QString &dir : transfers.lockedDirs()) {
        // A folder goes up only whole, and not while its open file could
        // not be written (the repository would get the old one).
        if (!transfers.isDirLoaded(dir) || (!saved && dir == od))
            continue;
        // The page's own output files and deletes go into the working copy
        // now, just before the folder is mirrored up, all or none; a folder
        // that did not take them is not uploaded.
        if (!commitOwnModules(dir, modules)) {
            transfers.applyFailed();
            continue;
        }
        // Files of it that did not arrive are asked for again first.
        refetch.upload(dir, dir == od);
    }
}

} // namespace logvault
