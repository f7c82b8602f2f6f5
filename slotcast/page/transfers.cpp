// The device-output page's transfers: the commands it sends, how it routes
// the host's replies, the paths it holds, apply and the clean rule.

#include "slotcast.h"

#include "slotcast/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/localdirs.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"
#include "sitepick/sitepick.h"
#include "widgets/modulelistview.h"

#include <QFileInfo>

namespace slotcast {

namespace {

const QString kDevTypesList = QStringLiteral("config/devicetypes.xml");
const QString kInstancesList = QStringLiteral("config/instances.xml");
const QString kDevTypesDir = QStringLiteral("config/devicetypes");

bool isUnderDeviceTypes(const QString &path)
{
    return path.startsWith(kDevTypesDir, Qt::CaseInsensitive);
}

} // namespace

void slotcast::send(const QString &word, const QString &arg)
{
    emit command(word, arg);
}

void slotcast::askFile(const QString &word, const QString &path)
{
    if (!askedFiles.contains(path))
        askedFiles << path;
    send(word, path);
}

void slotcast::askDir(const QString &word, const QString &path)
{
    if (!askedDirs.contains(path))
        askedDirs << path;
    send(word, path);
}

QString slotcast::askedFile(const QString &value) const
{
    return zelk::replyFilePath(askedFiles, value);
}

QString slotcast::outputsFolderOf(const QString &value) const
{
    for (const QString &dir : askedDirs) {
        if (dir == kDevTypesDir || !zelk::replyInDirectory(dir, value) || value == dir)
            continue;
        // A bare name directly in the folder, nothing below it.
        if (!value.mid(dir.size() + 1).contains(QLatin1Char('/')))
            return dir;
    }
    return QString();
}

bool slotcast::holdsList(const QString &path) const
{
    return arrivedLists.contains(path) && QFileInfo(rootDir() + QLatin1Char('/') + path).isFile();
}

void slotcast::commandReply(config_plugin_reply *reply)
{
    if (!reply)
        return;
    zelk::logReply(*reply);
    if (reply->value.contains(QLatin1String(".."))) {
        qCDebug(lcSlotcast, "slotcast::commandReply - path refused: %s", qUtf8Printable(reply->value));
        return;
    }
    if (reply->op == QLatin1String("download"))
        downloadReply(*reply);
    else if (reply->op == QLatin1String("lock"))
        lockReply(*reply);
    else if (reply->op == QLatin1String("upload"))
        uploadReply(*reply);
    else if (reply->op == QLatin1String("dir")) {
        if (reply->status == config_plugin_reply::OK)
            sitepick->setSystemNames(reply->error);
    }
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
            return;
        }
        const QString file = askedFile(reply.value);
        if (file.isNull()) {
            if (!zelk::replyInDirectory(kDevTypesDir, reply.value) || !askedDirs.contains(kDevTypesDir))
                qCDebug(lcSlotcast, "slotcast::commandReply - download not asked for: %s",
                        qUtf8Printable(reply.value));
            return;
        }
        if (file == kDevTypesList || file == kInstancesList) {
            arrivedLists.insert(file);
            return;
        }
        if (file.endsWith(QLatin1String("/proc_def.cfg"))) {
            if (!receivedFiles.contains(file))
                receivedFiles << file;
            failedFiles.remove(file);
            if (file == pd) {
                loadProcesses(rootDir() + QLatin1Char('/') + file);
                replayNavigation();
            }
        }
        return;
    }
    case config_plugin_reply::FAIL:
        if (askedFile(reply.value).isNull() && outputsFolderOf(reply.value).isEmpty()
            && !askedDirs.contains(reply.value)) {
            qCDebug(lcSlotcast, "slotcast::commandReply - failure not asked for: %s",
                    qUtf8Printable(reply.value));
            return;
        }
        zelk::prompt::information(this, QStringLiteral("Error"),
                                  QStringLiteral("Error:\n") + reply.error
                                      + QStringLiteral("\nNew file may be generated automatically."));
        if (askedFile(reply.value).endsWith(QLatin1String("/proc_def.cfg"))
            && !receivedFiles.contains(askedFile(reply.value))) {
            failedFiles.insert(askedFile(reply.value));
            if (askedFile(reply.value) == pd)
                replayNavigation();
        }
        return;
    case config_plugin_reply::DONE:
        if (!askedDirs.contains(reply.value)) {
            qCDebug(lcSlotcast, "slotcast::commandReply - folder not asked for: %s",
                    qUtf8Printable(reply.value));
            return;
        }
        if (reply.value == kDevTypesDir) {
            devTypesSynced = true;
            return;
        }
        if (!completedDirs.contains(reply.value))
            completedDirs << reply.value;
        if (reply.value != od)
            return;
        if (!makeOutputsDir(od))
            return;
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
        if (!isDir && isUnderDeviceTypes(file))
            descriptionLocks.insert(file, false);
        updateLockState();
        return;
    }
    if (isDir) {
        if (reply.value != kDevTypesDir && !lockedDirs.contains(reply.value))
            lockedDirs << reply.value;
    } else if (file == kDevTypesList) {
        devTypesLocked = true;
    } else if (file == kInstancesList) {
        instancesLocked = true;
    } else if (isUnderDeviceTypes(file)) {
        descriptionLocks.insert(file, true);
        if (!lockedFiles.contains(file))
            lockedFiles << file;
    }
    updateLockState();
}

void slotcast::uploadReply(const config_plugin_reply &reply)
{
    // A folder's upload is answered under the folder's own spelling; a
    // file's may spell it in another letter case.
    QString path;
    bool isDir = false;
    if (pendingUploads.contains(reply.value) && lockedDirs.contains(reply.value)) {
        path = reply.value;
        isDir = true;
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
        qCDebug(lcSlotcast, "slotcast::commandReply - upload not asked for: %s", qUtf8Printable(reply.value));
        return;
    }
    const int success = isDir ? config_plugin_reply::DONE : config_plugin_reply::OK;
    if (reply.status != success) {
        uploadFailed = true;
        zelk::prompt::warning(this, QStringLiteral("Error"),
                              QStringLiteral("Error:\nUpload of ") + path + QStringLiteral(" failed - ")
                                  + reply.error
                                  + QStringLiteral("\nThe changes stay; apply again to upload them."));
    }
    if (!pendingUploads.isEmpty() || uploadFailed || changeCount != appliedChangeCount)
        return;
    for (const auto &record : modules)
        record->clearModified();
    if (dirty) {
        dirty = false;
        send(QStringLiteral("clean"), QString());
    }
}

void slotcast::apply()
{
    const QString od = zelk::outputsDirPath(currentSystem);
    const bool saved = !currentFile || saveFile(currentFile);
    pendingUploads.clear();
    uploadFailed = !saved;
    appliedChangeCount = changeCount;
    auto upload = [this](const QString &word, const QString &path) {
        pendingUploads.insert(path);
        send(word, path);
    };
    for (const QString &dir : std::as_const(lockedDirs)) {
        // A folder goes up only whole, and not while its open file could
        // not be written (the repository would get the old one).
        if (!completedDirs.contains(dir) || (!saved && dir == od))
            continue;
        upload(QStringLiteral("syncDirUpload"), dir);
    }
    for (const QString &file : std::as_const(lockedFiles)) {
        if (QFileInfo(rootDir() + QLatin1Char('/') + file).isFile())
            upload(QStringLiteral("uploadFile"), file);
    }
    if (devTypesLocked && holdsList(kDevTypesList))
        upload(QStringLiteral("uploadFile"), kDevTypesList);
    if (instancesLocked && holdsList(kInstancesList))
        upload(QStringLiteral("uploadFile"), kInstancesList);
}

void slotcast::replayNavigation()
{
    if (navigationPending)
        navigateTo(QString(), pendingNavigation);
}

bool slotcast::makeOutputsDir(const QString &dir)
{
    const QString failed = zelk::makeFolderLevels(rootDir(), dir);
    if (failed.isEmpty())
        return true;
    zelk::prompt::critical(this, QStringLiteral("Alarms/Processes"),
                           QStringLiteral("Could not Create directory\n") + failed + QStringLiteral(".\n\n"));
    return false;
}

} // namespace slotcast
