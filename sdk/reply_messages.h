#pragma once
#include "config_plugin_reply.h"
#include "reply_log.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace zelk {

// The boxes every plug-in shows for failed transfers and refused locks.
// Host texts go into plain-text boxes.

// Every reply a page receives is written to the debug output first
// (replyDebugLine, logReply: reply_log.h).

// "download" with status 1: box "Error", text "Error:\n" + error.
void reportDownloadError(QWidget *parent, const config_plugin_reply &reply);

// "lock" with status 1: box "Lock", text
// "Lock: " + value + " - " + error + "\nFile will be available read only".
void reportLockRefused(QWidget *parent, const config_plugin_reply &reply);

// An upload the host refused: box "Error", text "Error:\nUpload of " +
// path + " failed - " + error + "\nThe changes stay; apply again to upload
// them.".
void reportUploadFailed(QWidget *parent, const QString &path, const QString &error);
// The same as a callable for TransferLedger::takeUploadReply.
std::function<void(const QString &path, const QString &error)> uploadFailureBox(QWidget *parent);

// Changes to a path the page holds no lock for: box "Lock", text "Lock: " +
// path + " - not locked\nChanges to it are not saved".
void reportNotLocked(QWidget *parent, const QString &path);

// A folder that is not mirrored up because files of it did not arrive
// (zelk::FolderRefetch): box "Error", text "Error:\nThe folder " + dir +
// " is not uploaded: " + the names + " did not arrive, and the repository
// would lose it (them).\nChoose the system again to fetch it (them), then
// apply.".
void reportFolderNotUploaded(QWidget *parent, const QString &dir, const QStringList &names);

// A "lock" reply grants the lock for every status but FAIL.
inline bool lockGranted(const config_plugin_reply &reply)
{
    return reply.status != config_plugin_reply::FAIL;
}

} // namespace zelk
