/*
 * Speaks the host protocol for one page: request() and requestLock() turn the page's needs into
 * commands and note each path asked for, and commandReply() routes each transfer reply by its
 * operation to one handler. Each handler checks the reply against those notes, updates the
 * TransferLedger and emits the signal the page reacts to. apply() saves the document, opens an
 * apply in the ledger and sends the uploads the document names, and each answered upload then
 * tries cleanIfDone(). The asked lists, m_awaited, m_givenBack and m_dirty are shared by all these
 * steps; without a document set, requests and Apply send nothing.
 */
#include "hostsession.h"

#include "logging.h"

#include "sdk/reply_log.h"
#include "sdk/reply_paths.h"

#include <QFileInfo>

namespace zelk {

namespace {

// Both the command word sent to give a lock back and the operation name of the host's answer to
// it.
const QLatin1String kUnlock("unlock");

// For a file, decides which ledger test says it is there: arrived for these words, held for any
// other; for a folder, these words mark a read, not a checkout.
bool isDownloadWord(const QString &word)
{
    return word == QLatin1String("downloadFile") || word == QLatin1String("syncDirDownload");
}

// Keeps the asked lists free of duplicates, in the order of first asking.
void appendOnce(QStringList &list, const QString &path)
{
    if (!list.contains(path))
        list.append(path);
}

} // namespace

// m_ledger is declared before m_refetch, so it is built first and the reference FolderRefetch
// keeps is valid; the report callback turns a folder kept back into the folderNotUploaded signal.
HostSession::HostSession(const QString &rootDir, TransferPolicy policy, QObject *parent)
    : QObject(parent),
      m_rootDir(rootDir),
      m_ledger(std::move(policy)),
      m_refetch(
          m_ledger, [this](const QString &word, const QString &path) { send(word, path); },
          [this](const QString &dir, const QStringList &names) { emit folderNotUploaded(dir, names); })
{
}

HostSession::~HostSession() = default;

void HostSession::setDocument(PageDocument *document)
{
    // Drops every connection from the old document to this session, so its changes no longer mark
    // the page dirty.
    if (m_document)
        m_document->disconnect(this);
    m_document = document;
    if (m_document)
        connect(m_document, &PageDocument::changed, this, &HostSession::markDirty);
}

// --- Commands ------------------------------------------------------------------

void HostSession::send(const QString &word, const QString &arg)
{
    emit command(word, arg);
}

void HostSession::askFile(const QString &word, const QString &path)
{
    // The path must be in m_askedFiles for its reply to be taken; it stays in m_awaited until a
    // download success or a lock answer removes it.
    appendOnce(m_askedFiles, path);
    m_awaited.insert(path);
    send(word, path);
}

void HostSession::askDir(const QString &word, const QString &path)
{
    appendOnce(m_askedDirs, path);
    // Only a checkout folder may take a folder lock reply (lockReply), and only its files' failed
    // downloads are kept for refetching.
    if (!isDownloadWord(word))
        appendOnce(m_checkoutDirs, path);
    send(word, path);
}

bool HostSession::isWanted(const PageDocument::Request &request)
{
    if (request.path.isEmpty())
        return false;
    if (request.isDir) {
        // A folder whose lock was refused is checked out again.
        if (m_ledger.takeRefused(request.path))
            m_ledger.forgetDir(request.path);
        return !m_ledger.isDirLoaded(request.path);
    }
    const bool there = isDownloadWord(request.word) ? m_ledger.hasArrived(request.path)
                                                    : m_ledger.isHeld(request.path);
    if (there)
        return false;
    // Return values are ignored: these calls only clear a refusal or failure marker, so the file
    // is asked for afresh.
    m_ledger.takeRefused(request.path);
    m_ledger.takeFailed(request.path);
    return true;
}

bool HostSession::request(const PageDocument::Request &request)
{
    if (!isWanted(request)) {
        // Files of the folder that did not arrive are asked for again.
        if (request.isDir && !request.path.isEmpty())
            m_refetch.requestAgain(request.path);
        return false;
    }
    if (request.isDir) {
        // The transfer reports anew which of its files do not arrive.
        m_refetch.forgetDir(request.path);
        askDir(request.word, request.path);
    } else {
        askFile(request.word, request.path);
    }
    return true;
}

void HostSession::requestNeeds(const QString &system)
{
    if (!m_document)
        return;
    // Each need is requested on its own; whether a command went out is not reported back.
    const QList<PageDocument::Request> needs = m_document->needs(system);
    for (const PageDocument::Request &need : needs)
        request(need);
}

bool HostSession::requestLock(const QString &path)
{
    // Held, or granted and waiting for the file (or its folder) to arrive.
    if (path.isEmpty() || m_ledger.isHeld(path) || m_ledger.grantedFiles().contains(path))
        return false;
    // A refusal left from an earlier ask is cleared so the new answer is read alone; askFile makes
    // the lock reply acceptable and marks the file awaited.
    m_ledger.takeRefused(path);
    askFile(QStringLiteral("lock"), path);
    return true;
}

QString HostSession::askedFile(const QString &value) const
{
    // Maps the host's spelling back to the page's asked spelling, which the ledger and signals
    // then use.
    return replyFilePath(m_askedFiles, value);
}

void HostSession::fileKnown(const QString &path)
{
    m_ledger.fileArrived(path);
}

void HostSession::forgetFile(const QString &path)
{
    m_ledger.forgetFile(path);
}

void HostSession::forgetDir(const QString &dir)
{
    m_ledger.forgetDir(dir);
}

bool HostSession::isKnownWithoutDownload(const QString &path) const
{
    return m_document && m_document->knownWithoutDownload(path);
}

void HostSession::debugLine(const char *what, const QString &path) const
{
    qCDebug(lcUtilities, "%scommandReply - %s: %s", qUtf8Printable(m_ledger.policy().debugPrefix), what,
            qUtf8Printable(path));
}

// --- Replies -------------------------------------------------------------------

void HostSession::commandReply(const config_plugin_reply &reply)
{
    logReply(reply);
    if (reply.op == QLatin1String("dir")) {
        // A "dir" reply carries the system names in its error field; a reply that is not OK is
        // dropped without a signal.
        if (reply.status == config_plugin_reply::OK)
            emit systemNames(reply.error);
        return;
    }
    const bool transfer = reply.op == QLatin1String("download") || reply.op == QLatin1String("lock")
        || reply.op == QLatin1String("upload") || reply.op == kUnlock;
    if (!transfer) {
        emit otherReply(reply);
        return;
    }
    // A path that is not a plain tree path is dropped, unless it is exactly an asked folder.
    if (!TransferLedger::isTreePath(reply.value) && !m_askedDirs.contains(reply.value)) {
        debugLine("path refused", reply.value);
        return;
    }
    if (reply.op == QLatin1String("download"))
        downloadReply(reply);
    else if (reply.op == QLatin1String("lock"))
        lockReply(reply);
    else if (reply.op == kUnlock)
        unlockReply(reply);
    else
        uploadReply(reply);
}

void HostSession::downloadReply(const config_plugin_reply &reply)
{
    switch (reply.status) {
    case config_plugin_reply::OK:
    case config_plugin_reply::READONLY: {
        const QString file = askedFile(reply.value);
        if (!file.isNull()) {
            // Order: no longer awaited, a prior failure cleared, then the arrival recorded, so the
            // ledger can count it held if its lock was granted already.
            m_awaited.remove(file);
            m_ledger.takeFailed(file);
            m_ledger.fileArrived(file);
            emit fileArrived(file, reply.status == config_plugin_reply::READONLY);
            return;
        }
        const QString folder = replyFolderOfFile(m_askedDirs, reply.value);
        if (!folder.isEmpty()) {
            // A file that was missing: its folder may go up now.
            m_refetch.arrived(reply.value);
            emit folderFileArrived(folder, reply.value);
            return;
        }
        // Files deeper in a synchronised folder come with it unasked.
        for (const QString &dir : std::as_const(m_askedDirs)) {
            if (replyInDirectory(dir, reply.value))
                return;
        }
        debugLine("download not asked for", reply.value);
        return;
    }
    case config_plugin_reply::FAIL: {
        const QString file = askedFile(reply.value);
        if (!file.isNull()) {
            // Such a file counts as arrived even on FAIL, and is reported as writable.
            if (isKnownWithoutDownload(file)) {
                // Made here: no repository copy yet, its content is new.
                m_ledger.fileArrived(file);
                emit fileArrived(file, false);
                return;
            }
            // A lock granted for a file that did not come goes back.
            if (m_ledger.fileFailed(file))
                send(kUnlock, file);
            emit downloadFailed(file, reply);
            return;
        }
        // A folder, or a file of a folder checked out; a folder only read
        // ("syncDirDownload") is taken as it comes.
        const bool ofFolder = !replyFolderOfFile(m_checkoutDirs, reply.value).isEmpty();
        if (m_askedDirs.contains(reply.value) || ofFolder || m_ledger.policy().reportUnasked) {
            // The folder is not mirrored up without it.
            if (ofFolder)
                m_refetch.failed(reply.value);
            emit downloadFailed(reply.value, reply);
            return;
        }
        debugLine("failure not asked for", reply.value);
        return;
    }
    case config_plugin_reply::DONE:
        if (!m_askedDirs.contains(reply.value)) {
            debugLine("folder not asked for", reply.value);
            return;
        }
        // Marks the folder loaded, which makes request() skip it and lets sendUploads mirror it
        // up.
        m_ledger.dirLoaded(reply.value);
        emit dirLoaded(reply.value);
        return;
    default:
        debugLine("unknown download status", reply.value);
        return;
    }
}

void HostSession::lockReply(const config_plugin_reply &reply)
{
    // A reply naming an asked folder exactly is a folder lock; otherwise it must match an asked
    // file.
    const bool isDir = m_askedDirs.contains(reply.value);
    const QString path = isDir ? reply.value : askedFile(reply.value);
    // A folder lock for a folder that was only read counts as not asked for.
    if (path.isNull() || (isDir && !m_checkoutDirs.contains(path))) {
        debugLine("lock not asked for", reply.value);
        // Under reportUnasked a refusal is still recorded and shown, in the host's spelling.
        if (reply.status == config_plugin_reply::FAIL && m_ledger.policy().reportUnasked) {
            m_ledger.lockRefused(reply.value);
            emit lockRefused(reply.value, reply);
        }
        return;
    }
    if (!isDir)
        m_awaited.remove(path);
    if (reply.status == config_plugin_reply::FAIL) {
        m_ledger.lockRefused(path);
        emit lockRefused(path, reply);
        return;
    }
    m_givenBack.removeAll(path);   // held again: given back at close
    if (isDir) {
        m_ledger.dirLockGranted(path);
    } else {
        // Counting the file arrived first lets the grant make it held at once.
        if (isKnownWithoutDownload(path))
            m_ledger.fileArrived(path);
        if (m_ledger.fileLockGranted(path) == TransferLedger::LockGrant::GiveBack)
            send(kUnlock, path);
    }
    emit lockGranted(path, isDir);
}

void HostSession::uploadReply(const config_plugin_reply &reply)
{
    // The ledger matches the reply to an upload it sent and gives back the page's spelling.
    const TransferLedger::UploadAnswer answer = m_ledger.uploadAnswered(reply.value, reply.status, reply.error);
    if (answer.what == TransferLedger::Upload::NotAsked) {
        if (reply.status == config_plugin_reply::FAIL && m_ledger.policy().reportUnasked)
            emit uploadFailed(reply.value, reply.error);
        // An unmatched answer never tries cleanIfDone.
        return;
    }
    if (answer.what == TransferLedger::Upload::Failed)
        emit uploadFailed(answer.path, reply.error);
    else
        emit uploadSucceeded(answer.path);
    // Tried after both success and failure; the ledger's isClean decides.
    cleanIfDone();
}

bool HostSession::cleanIfDone()
{
    if (!m_ledger.isClean())
        return false;
    if (m_document)
        m_document->applied();
    // "clean" is sent only when "dirty" was, but cleaned() is emitted either way.
    if (m_dirty) {
        m_dirty = false;
        send(QStringLiteral("clean"), QString());
    }
    emit cleaned();
    return true;
}

void HostSession::unlockReply(const config_plugin_reply &reply)
{
    // The reply's status is not looked at: any answer ends the lock in the books.
    m_ledger.dirUnlocked(reply.value);
    m_givenBack.removeAll(reply.value);
    emit unlocked(reply.value);
}

// --- Dirty, Apply, clean ---------------------------------------------------------

void HostSession::markDirty()
{
    // Connected to the document's changed signal by setDocument.
    m_ledger.noteChange();
    tellDirty();
}

void HostSession::tellDirty()
{
    // m_dirty is reset only by cleanIfDone, so one "dirty" goes out per dirty period.
    if (m_dirty)
        return;
    m_dirty = true;
    send(QStringLiteral("dirty"), QString());
}

bool HostSession::apply()
{
    // With no document this counts as saved, so apply() returns true and sends nothing.
    const bool saved = !m_document || m_document->save();
    // What changed until now (the save included) is what this apply
    // uploads.
    m_ledger.applyStarted();
    // Marks the apply failed in the ledger so it cannot end clean; the document still gets to name
    // uploads, told the save failed.
    if (!saved)
        m_ledger.applyFailed();
    if (!m_document)
        return saved;
    sendUploads(m_document->uploads(m_ledger, saved));
    return saved;
}

void HostSession::applyChange(const QList<PageDocument::Upload> &uploads)
{
    m_ledger.noteChange();
    // The change is counted before the apply starts, so this apply covers it.
    m_ledger.applyStarted();
    sendUploads(uploads);
    tellDirty();
}

void HostSession::sendUploads(const QList<PageDocument::Upload> &uploads)
{
    for (const PageDocument::Upload &upload : uploads) {
        if (upload.isDir) {
            // A folder goes up only whole, and only while its lock is held.
            if (!m_ledger.isDirLocked(upload.path) || !m_ledger.isDirLoaded(upload.path))
                continue;
            // What the document keeps of it goes into the working copy
            // now, just before it is mirrored up; a folder that did not
            // take it does not go up.
            if (m_document && !m_document->saveFolder(upload.path)) {
                // The apply fails in the ledger, but the remaining uploads are still sent.
                m_ledger.applyFailed();
                continue;
            }
            // Files of it that did not arrive are asked for first.
            m_refetch.upload(upload.path, upload.askMissingAgain);
        } else {
            // A file not in the working copy has nothing to send.
            if (!m_ledger.isHeld(upload.path) || !QFileInfo(m_rootDir + QLatin1Char('/') + upload.path).isFile())
                continue;
            // Recorded before sending so the host's answer can be matched to it.
            m_ledger.uploadSent(upload.path);
            send(QStringLiteral("uploadFile"), upload.path);
        }
    }
}

// --- Close -------------------------------------------------------------------------

void HostSession::releaseLocks(const QStringList &first)
{
    // Folders given back already had their "unlock" sent, so they are skipped.
    for (const QString &dir : m_ledger.lockedDirs()) {
        if (!m_givenBack.contains(dir))
            send(kUnlock, dir);
    }
    // Locks granted for files not yet arrived go back too; those given back are left out.
    QStringList files = m_ledger.heldFiles() + m_ledger.grantedFiles();
    for (const QString &given : std::as_const(m_givenBack))
        files.removeAll(given);
    for (const QString &file : first) {
        // Only files still in the list are sent here, so each of them goes once, ahead of the
        // rest.
        if (files.removeAll(file))
            send(kUnlock, file);
    }
    for (const QString &file : std::as_const(files))
        send(kUnlock, file);
}

void HostSession::giveBack(const QString &path)
{
    // Noted so releaseLocks does not send it again until a new grant removes it from m_givenBack.
    appendOnce(m_givenBack, path);
    send(kUnlock, path);
}

} // namespace zelk
