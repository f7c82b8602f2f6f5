#pragma once
// One ledger of a page's host transfers, without widgets: the files and
// folders it asked for, which of them arrived, were granted their lock or
// refused it, the folders whose transfer is done, the uploads sent and not
// answered yet, and the change counter that decides when the page goes
// clean. Every page keeps its transfers here, so the rules below hold for
// all of them:
// - A file is held (saved over, uploaded, unlocked at close) only when it
//   arrived and its lock was granted, in either order; a lock granted for a
//   file that did not arrive goes back.
// - A page goes clean only when every upload it sent was answered with
//   success and nothing changed since its apply; which status counts as
//   success is the page's policy (the host answers a folder's upload with
//   DONE and a file's with OK).
// - A reply names a path by the page's own spelling (sdk/reply_paths.h); a
//   reply path that is not a plain relative path of the tree is refused.
// - The user is told once per path that changes to it are not saved.
// The page acts on what the ledger answers (sends "unlock", shows boxes,
// reads the file): the ledger only keeps the books.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zelk {

struct TransferPolicy
{
    int fileUploadSuccess = 0;   // OK
    int dirUploadSuccess = 3;    // DONE
    // The page's prefix of its debug lines ("ZELK Acq :").
    QString debugPrefix;
    // The session tells the page of every failed download and refused lock
    // of the tree, also of what the page did not ask for (the overview shows
    // a box for each).
    bool reportUnasked = false;
};

class TransferLedger
{
public:
    explicit TransferLedger(TransferPolicy policy = {});

    const TransferPolicy &policy() const { return m_policy; }

    // --- Paths ---------------------------------------------------------------
    // A relative path of the tree as a reply may name it: plain segments
    // (isPlainPathSegment) joined by "/".
    static bool isTreePath(const QString &path);

    // --- Files -----------------------------------------------------------------
    // A file arrived (also read only). It is held once its lock is granted
    // too.
    void fileArrived(const QString &path);
    // What a granted lock means for a file.
    enum class LockGrant {
        Held,       // the file arrived: it is held now
        Waiting,    // not arrived yet: held when it does
        GiveBack    // its download failed: nothing to hold, unlock it
    };
    LockGrant fileLockGranted(const QString &path);
    // A file's download failed: it has not arrived; true when a lock
    // granted for it (while it had not arrived) must go back ("unlock"). A
    // file held already stays held (its lock is given back at close).
    bool fileFailed(const QString &path);
    // Forgets that a file arrived (it is asked for again).
    void forgetFile(const QString &path);

    bool hasArrived(const QString &path) const { return m_arrived.contains(path); }
    bool isHeld(const QString &path) const { return m_held.contains(path); }
    bool hasFailed(const QString &path) const { return m_failed.contains(path); }
    // True when path's download failed; forgets it (it is asked again).
    bool takeFailed(const QString &path) { return m_failed.remove(path); }
    // Locks granted for files that have not arrived yet.
    const QStringList &grantedFiles() const { return m_granted; }
    // In the order they arrived / were held.
    const QStringList &arrivedFiles() const { return m_arrived; }
    const QStringList &heldFiles() const { return m_held; }

    // --- Folders -----------------------------------------------------------------
    void dirLockGranted(const QString &dir);
    void dirLoaded(const QString &dir);
    // The host answered "unlock" for a folder: its lock is no longer held.
    void dirUnlocked(const QString &dir);
    // Forgets that a folder's transfer was done (it is checked out again).
    void forgetDir(const QString &dir);
    bool isDirLocked(const QString &dir) const { return m_lockedDirs.contains(dir); }
    bool isDirLoaded(const QString &dir) const { return m_loadedDirs.contains(dir); }
    const QStringList &lockedDirs() const { return m_lockedDirs; }
    const QStringList &loadedDirs() const { return m_loadedDirs; }

    // --- Refused locks -------------------------------------------------------------
    // A refused lock (file or folder) is asked for again when the system is
    // chosen again.
    void lockRefused(const QString &path);
    // True when path's lock was refused; forgets it.
    bool takeRefused(const QString &path);
    // Whether path's lock was refused (and not asked again since).
    bool isRefused(const QString &path) const { return m_refused.contains(path); }

    // --- Uploads and changes -------------------------------------------------------
    // A change the page made: it is dirty until an apply after it is
    // answered.
    void noteChange() { ++m_changes; }
    // An apply starts: the changes so far are what it uploads.
    void applyStarted();
    // Something of the apply could not be saved or sent: the page stays
    // dirty.
    void applyFailed() { m_uploadFailed = true; }
    // Each upload sent waits for an answer of its own: a path applied again
    // before the host answered the first upload is pending twice, and the
    // first answer leaves the second pending.
    void uploadSent(const QString &path);
    // An upload that will not be sent after all (and so fails the apply).
    void uploadDropped(const QString &path);
    enum class Upload { NotAsked, Failed, Succeeded };
    struct UploadAnswer
    {
        Upload what = Upload::NotAsked;
        QString path;   // the page's own spelling
    };
    // The host's "upload" answer: a folder's is named only by the page's
    // spelling, a file's may spell it in another letter case. An answer
    // nobody waits for and a failed upload are written to the debug output
    // with the page's prefix.
    UploadAnswer uploadAnswered(const QString &value, int status, const QString &error = QString());
    // The same, as every page takes it: a failed upload is handed to
    // `failed` (the page shows its box) with the page's spelling of the
    // path and the host's error. True when the answer was asked for and
    // the page is clean now (isClean): the page then marks itself clean.
    bool takeUploadReply(const QString &value, int status, const QString &error,
                         const std::function<void(const QString &path, const QString &error)> &failed);
    // The uploads sent and not answered yet, each counted.
    int pendingUploadCount() const { return m_pendingCount; }
    bool isUploadPending(const QString &path) const { return m_pending.contains(path); }
    // Every upload sent was answered with success and nothing changed since
    // the apply.
    bool isClean() const
    {
        return m_pending.isEmpty() && !m_uploadFailed && m_changes == m_appliedChanges;
    }

    // --- Read-only notice ----------------------------------------------------------
    // True the first time a path is reported as not saved.
    bool firstReadOnlyNotice(const QString &path);

private:
    // One upload of path answered or dropped; false when none was pending.
    bool takePending(const QString &path);

    TransferPolicy m_policy;
    QStringList m_arrived;       // files that arrived
    QStringList m_held;          // ... and whose lock was granted
    QStringList m_granted;       // locks granted for files not arrived yet
    QSet<QString> m_failed;      // files whose download failed
    QSet<QString> m_refused;     // refused locks
    QStringList m_lockedDirs;
    QStringList m_loadedDirs;
    // Uploads sent, not answered: how many of each path (never 0).
    QHash<QString, int> m_pending;
    int m_pendingCount = 0;
    bool m_uploadFailed = false;
    quint64 m_changes = 0;
    quint64 m_appliedChanges = 0;
    QSet<QString> m_readOnlyReported;
};

} // namespace zelk
