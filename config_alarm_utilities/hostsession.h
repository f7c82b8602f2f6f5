#pragma once
// A page's session with the host, without widgets: the one place that
// speaks the host protocol for a page. It sends the commands, remembers
// what it asked for, takes every reply (whatever order the host gives
// them), keeps the books in its TransferLedger, says dirty and clean, and
// runs Apply in its one order over the page's document (pagedocument.h).
// The page connects its views to the session's signals (a file arrived, a
// lock was refused, an upload failed, ...) and shows the boxes; it never
// answers the host itself.
//
// The rules it keeps, for every page alike:
// - Only what was asked for is taken: a file by the page's spelling or one
//   differing only in letter case, a folder by the page's spelling, a file
//   a folder transfer brings only directly in that folder
//   (sdk/reply_paths.h); a path that is not a plain path of the tree is
//   refused.
// - A file is held only when it arrived and its lock was granted, in
//   either order; a lock granted for a file whose download failed goes
//   back ("unlock"). A folder is held when its lock was granted to a
//   checkout.
// - Apply writes the document, then uploads only what the page holds: a
//   folder locked and wholly arrived ("syncDirUpload"), a file held and in
//   the working copy ("uploadFile"); nothing unsaved goes up.
// - A folder checked out is mirrored up only when every file of it
//   arrived (mirrored up without one, the repository would lose it): a
//   file of it whose download failed is asked for again before the
//   folder goes up, and when it fails again the folder is not uploaded
//   and the apply fails (FolderRefetch keeps those books).
// - The page says "dirty" once at its first change, and "clean" only when
//   every upload of an apply was answered with success (a folder's DONE, a
//   file's OK by default) and nothing changed since.
// - A refused lock or a failed download is asked for again when the page
//   next requests it.
// - At close every held folder and file is unlocked, and so is a lock
//   granted for a file that has not arrived.

#include "folderrefetch.h"
#include "pagedocument.h"
#include "transferledger.h"

#include "sdk/config_plugin_reply.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zelk {

class HostSession : public QObject
{
    Q_OBJECT

public:
    // `rootDir` is the working copy the page's paths are relative to.
    HostSession(const QString &rootDir, TransferPolicy policy, QObject *parent = nullptr);
    ~HostSession() override;

    Q_DISABLE_COPY_MOVE(HostSession)

    // The document Apply writes and uploads; its changes make the page
    // dirty. Not owned.
    void setDocument(PageDocument *document);
    PageDocument *document() const { return m_document; }

    QString rootDir() const { return m_rootDir; }
    const TransferLedger &ledger() const { return m_ledger; }

    // --- Commands ------------------------------------------------------------
    void send(const QString &word, const QString &arg);
    // Sends a command for a file or a folder and notes that the page asked
    // for it: only replies for what was asked are taken.
    void askFile(const QString &word, const QString &path);
    void askDir(const QString &word, const QString &path);
    // Asks for what is not there yet: a file unless it arrived (a download)
    // or is held (a checkout or lock), a folder unless its transfer was
    // done. A refused lock or failed download is forgotten first (asked
    // again); a folder whose lock was refused is checked out again. A
    // folder asked again learns anew which of its files do not arrive; of
    // a folder that is there, the files that did not arrive are asked for
    // again. True when the command was sent.
    bool request(const PageDocument::Request &request);
    // Every need of the document for `system` (request for each).
    void requestNeeds(const QString &system);
    // Asks for a file's lock unless it is held or granted already.
    bool requestLock(const QString &path);

    QStringList askedFiles() const { return m_askedFiles; }
    // A file asked for whose download has not come and whose lock has not
    // been answered yet: a page does not ask for it again meanwhile.
    bool isAwaited(const QString &path) const { return m_awaited.contains(path); }
    // The files of the checked-out folders that did not arrive: a page
    // does not list them, nor give their numbers to new modules.
    const FolderRefetch &missing() const { return m_refetch; }
    QStringList askedDirs() const { return m_askedDirs; }
    // The asked file a reply's path names; null when none.
    QString askedFile(const QString &value) const;

    // --- What the page learns without the host ---------------------------------
    // A file whose state is known without its download (made here, or its
    // folder synchronised): it counts as arrived.
    void fileKnown(const QString &path);
    // A file or folder to be fetched again: it no longer counts as there.
    void forgetFile(const QString &path);
    void forgetDir(const QString &dir);
    // True the first time the page tells the user that changes to path
    // are not saved (it may not write it): once per path.
    bool firstReadOnlyNotice(const QString &path) { return m_ledger.firstReadOnlyNotice(path); }

    // --- Replies ---------------------------------------------------------------
    // Every reply of the host for the page.
    void commandReply(const config_plugin_reply &reply);

    // --- Dirty, Apply, clean -------------------------------------------------------
    // A change of the user: "dirty" goes to the host once until the page is
    // clean again.
    void markDirty();
    // "dirty" to the host once until the page is clean again, without
    // counting a change (what changed was counted already, or went up).
    void tellDirty();
    bool isDirty() const { return m_dirty; }
    // Writes the document and uploads what it names that the page holds.
    // False when the document could not be saved (nothing unsaved went up;
    // the page stays dirty).
    bool apply();
    // When every upload sent was answered with success and nothing changed
    // since the apply (nothing pending, nothing failed): the document hears
    // applied(), "clean" goes to the host if the page was dirty, and
    // cleaned() is emitted; true then. The session calls it at each upload
    // answered; a page whose apply may send nothing calls it after apply()
    // to go clean at once.
    bool cleanIfDone();
    // A change the page made in the working copy and sends up at once (the
    // overview's new system folder): it counts as a change, an apply starts
    // with it, `uploads` go up as Apply sends them (only what is held), and
    // "dirty" goes to the host after them.
    void applyChange(const QList<PageDocument::Upload> &uploads);

    // --- Close -----------------------------------------------------------------
    // Gives every lock back: the folders, then the files named in `first`
    // (in that order), then the other held files and the locks granted for
    // files that have not arrived.
    void releaseLocks(const QStringList &first = {});
    // Gives one lock back now ("unlock"); it is not given back again at
    // close unless it is granted again. A folder stays locked in the books
    // until the host answers the "unlock".
    void giveBack(const QString &path);

signals:
    void command(QString word, QString arg);
    // The alarm systems the host lists (its answer to "dir").
    void systemNames(const QString &names);
    // An asked file arrived in the working copy (the page's spelling).
    void fileArrived(const QString &path, bool readOnly);
    // A file a folder transfer brought directly into the asked folder dir.
    void folderFileArrived(const QString &dir, const QString &path);
    // An asked folder's transfer completed.
    void dirLoaded(const QString &dir);
    // A download the page asked for failed: a file (a lock granted for it
    // went back already), a folder, or a file of a folder it checked out.
    // The page shows its box.
    void downloadFailed(const QString &path, const config_plugin_reply &reply);
    void lockGranted(const QString &path, bool isDir);
    // The page shows its box; the path is asked again at the next request.
    void lockRefused(const QString &path, const config_plugin_reply &reply);
    // An upload of the page's was refused (the page's spelling); the page
    // stays dirty and shows its box.
    void uploadFailed(const QString &path, const QString &error);
    // An upload of the page's succeeded (the page's spelling); told before
    // the session decides whether the page is clean.
    void uploadSucceeded(const QString &path);
    // The host answered an "unlock" (a folder's lock is no longer held).
    void unlocked(const QString &path);
    // Apply did not upload the folder dir: `names` (bare file names) of it
    // did not arrive, asked for again or not. The page shows its box.
    void folderNotUploaded(const QString &dir, const QStringList &names);
    // Every upload of the apply succeeded and nothing changed since: the
    // document heard applied() and "clean" went to the host.
    void cleaned();
    // A reply of an operation the session does not know.
    void otherReply(const config_plugin_reply &reply);

private:
    // Whether request() must send it (forgetting a refusal or failure).
    bool isWanted(const PageDocument::Request &request);
    void downloadReply(const config_plugin_reply &reply);
    void lockReply(const config_plugin_reply &reply);
    void uploadReply(const config_plugin_reply &reply);
    void unlockReply(const config_plugin_reply &reply);
    void sendUploads(const QList<PageDocument::Upload> &uploads);
    void debugLine(const char *what, const QString &path) const;
    bool isKnownWithoutDownload(const QString &path) const;

    QString m_rootDir;
    TransferLedger m_ledger;
    FolderRefetch m_refetch;
    QPointer<PageDocument> m_document;
    QStringList m_askedFiles;
    QStringList m_askedDirs;
    // Folders asked for a checkout (their lock is held), not only read.
    QStringList m_checkoutDirs;
    // Files asked for, neither arrived nor their lock answered.
    QSet<QString> m_awaited;
    // Locks given back (giveBack) whose "unlock" the host has not answered.
    QStringList m_givenBack;
    bool m_dirty = false;
};

} // namespace zelk
