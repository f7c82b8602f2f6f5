/*
 * Keeps the books of a page's host transfers in lists and sets, and answers what each host reply
 * means for them. A file moves into the held list once it has both arrived and had its lock
 * granted, whichever came first. A failed download clears its arrival. Uploads are counted per
 * path until each is answered, and the change counter snapshot taken at each apply decides when
 * the page is clean. isTreePath is a stand-alone check that the page applies to a reply's path
 * before trusting it.
 */
#include "transferledger.h"

#include "logging.h"
#include "names.h"
#include "sdk/reply_paths.h"

#include <QDebug>

namespace zelk {

namespace {

// Keeps the lists free of duplicates while preserving first-seen order; the search is linear in
// the list.
void appendOnce(QStringList &list, const QString &path)
{
    if (!list.contains(path))
        list.append(path);
}

} // namespace

TransferLedger::TransferLedger(TransferPolicy policy) : m_policy(std::move(policy)) {}

bool TransferLedger::isTreePath(const QString &path)
{
    // Every reply's path is checked (one for each of a folder's thousands
    // of files): its characters in one walk without a branch, refused as
    // isPlainPathSegment refuses them, then each segment where its "/" is
    // found: not empty, not "." or "..".
    const char16_t *const p = reinterpret_cast<const char16_t *>(path.constData());
    const qsizetype n = path.size();
    if (n == 0)
        return false;
    bool refused = false;
    for (qsizetype i = 0; i < n; ++i)
        refused |= refusedInPath(p[i]);
    if (refused)
        return false;
    const QStringView all(path);
    for (qsizetype start = 0;;) {
        const qsizetype slash = all.indexOf(u'/', start);
        const qsizetype length = (slash < 0 ? n : slash) - start;
        // A segment is refused when it is empty, "." or "..". For "a//b" the second segment has
        // length 0; for "a/" the trailing segment is empty; for "a/./b" the segment at 2 has
        // length 1 and starts with "."; ".x" passes.
        if (length == 0 || (p[start] == u'.' && (length == 1 || (length == 2 && p[start + 1] == u'.'))))
            return false;
        if (slash < 0)
            return true;
        start = slash + 1;
    }
}

void TransferLedger::fileArrived(const QString &path)
{
    // Arrival clears an earlier failure, so a lock granted afterwards is held rather than given
    // back.
    appendOnce(m_arrived, path);
    m_failed.remove(path);
    // Held once it arrived and its lock was granted, in either order.
    if (m_granted.removeAll(path))
        appendOnce(m_held, path);
}

TransferLedger::LockGrant TransferLedger::fileLockGranted(const QString &path)
{
    // A grant answers an earlier refusal of the same path, so that refusal is dropped.
    m_refused.remove(path);
    if (m_failed.contains(path))
        return LockGrant::GiveBack;
    if (m_arrived.contains(path)) {
        appendOnce(m_held, path);
        return LockGrant::Held;
    }
    // Waiting: the next fileArrived for this path moves it from m_granted to m_held.
    appendOnce(m_granted, path);
    return LockGrant::Waiting;
}

bool TransferLedger::fileFailed(const QString &path)
{
    // m_held is left alone, so a file already held stays held.
    m_failed.insert(path);
    m_arrived.removeAll(path);
    return m_granted.removeAll(path) > 0;
}

void TransferLedger::forgetFile(const QString &path)
{
    m_arrived.removeAll(path);
}

void TransferLedger::dirLockGranted(const QString &dir)
{
    m_refused.remove(dir);
    appendOnce(m_lockedDirs, dir);
}

void TransferLedger::dirLoaded(const QString &dir)
{
    appendOnce(m_loadedDirs, dir);
}

void TransferLedger::dirUnlocked(const QString &dir)
{
    m_lockedDirs.removeAll(dir);
}

void TransferLedger::forgetDir(const QString &dir)
{
    m_loadedDirs.removeAll(dir);
}

void TransferLedger::lockRefused(const QString &path)
{
    m_refused.insert(path);
}

bool TransferLedger::takeRefused(const QString &path)
{
    return m_refused.remove(path);
}

void TransferLedger::applyStarted()
{
    // isClean compares m_changes with this snapshot, so any noteChange after this call keeps the
    // page dirty.
    m_appliedChanges = m_changes;
    m_uploadFailed = false;
}

void TransferLedger::uploadSent(const QString &path)
{
    // For example, two sends of "a" give m_pending["a"] == 2 and a count of 2; the first
    // takePending leaves 1, and the second erases the key.
    ++m_pending[path];
    ++m_pendingCount;
}

bool TransferLedger::takePending(const QString &path)
{
    const auto it = m_pending.find(path);
    if (it == m_pending.end())
        return false;
    if (--it.value() == 0)
        m_pending.erase(it);
    --m_pendingCount;
    return true;
}

void TransferLedger::uploadDropped(const QString &path)
{
    // The apply fails even when nothing was pending for the path.
    takePending(path);
    m_uploadFailed = true;
}

bool TransferLedger::takeUploadReply(
    const QString &value, int status, const QString &error,
    const std::function<void(const QString &path, const QString &error)> &failed)
{
    const UploadAnswer answer = uploadAnswered(value, status, error);
    // An unasked reply returns false without calling `failed`, which may be empty.
    if (answer.what == Upload::NotAsked)
        return false;
    if (answer.what == Upload::Failed && failed)
        failed(answer.path, error);
    return isClean();
}

TransferLedger::UploadAnswer TransferLedger::uploadAnswered(const QString &value, int status,
                                                           const QString &error)
{
    UploadAnswer answer;
    // A folder's upload is answered under the folder's own spelling; a
    // file's may spell it in another letter case.
    QString path;
    // An exact match is taken first. Otherwise only pending files, not locked folders, are
    // candidates, sorted so they reach replyFilePath in a fixed order whatever the hash order.
    if (m_pending.contains(value)) {
        path = value;
    } else {
        QStringList files;
        for (auto it = m_pending.cbegin(); it != m_pending.cend(); ++it) {
            if (!m_lockedDirs.contains(it.key()))
                files << it.key();
        }
        files.sort();
        path = replyFilePath(files, value);
    }
    // A null path or a path with nothing pending gives the default answer: NotAsked with an empty
    // path.
    if (path.isNull() || !takePending(path)) {
        qCDebug(lcUtilities).noquote()
            << m_policy.debugPrefix + QStringLiteral("Upload reply for '") + value
                   + QStringLiteral("' that was not asked for");
        return answer;
    }
    answer.path = path;
    // The success status depends on whether the path is a locked folder. With the default policy a
    // folder needs 3 and a file 0.
    const int success =
        m_lockedDirs.contains(path) ? m_policy.dirUploadSuccess : m_policy.fileUploadSuccess;
    if (status == success) {
        answer.what = Upload::Succeeded;
    } else {
        answer.what = Upload::Failed;
        // One failure keeps the page dirty until the next applyStarted resets it.
        m_uploadFailed = true;
        qCWarning(lcUtilities).noquote()
            << m_policy.debugPrefix + QStringLiteral("Upload failed - ") + path + QStringLiteral(" - ") + error;
    }
    return answer;
}

bool TransferLedger::firstReadOnlyNotice(const QString &path)
{
    if (m_readOnlyReported.contains(path))
        return false;
    // Reported paths are never removed here, so each path gets its notice once for the ledger's
    // lifetime.
    m_readOnlyReported.insert(path);
    return true;
}

} // namespace zelk
