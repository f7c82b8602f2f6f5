#include "processdocument.h"

#include "logicbench/logging.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "files/chunks.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <exception>

namespace logicbench {

ProcessDocument::ProcessDocument(const QString &rootDir, QObject *parent)
    : zelk::PageDocument(parent), m_rootDir(rootDir)
{
    // The records the library's last page set aside, over this working
    // copy; others are let go.
    HandedOver &last = handedOver();
    if (last.rootDir == rootDir)
        m_setAside = std::move(last.setAside);
    last = HandedOver();
}

ProcessDocument::HandedOver &ProcessDocument::handedOver()
{
    static HandedOver records;
    return records;
}

void ProcessDocument::handOverRecords()
{
    clearRecords();
    HandedOver &next = handedOver();
    next.rootDir = m_rootDir;
    next.setAside = std::move(m_setAside);
    m_setAside.clear();
}

struct ProcessDocument::ReadAhead
{
    QString relPath;
    bool read = false;
    QByteArray bytes;
    ProcessRegistry records;
    std::vector<cProcess *> entered;   // in file order
    // Set when the read is dropped: a read not yet begun is not begun.
    std::atomic<bool> dropped{false};
    // On a thread of the process's pool, or on the page's thread when the
    // read is taken and no thread was free to begin it. Last: it goes
    // first, and its end waits for a read in progress.
    std::unique_ptr<zelk::ChunkRun> run;

    ~ReadAhead()
    {
        dropped.store(true);
        run.reset();
    }
    void finish()
    {
        if (run)
            run->wait();
    }
};

ProcessDocument::~ProcessDocument() = default;

void ProcessDocument::noteRename(const QString &oldName, const QString &newName)
{
    const QString origin = m_renamedFrom.take(oldName);
    m_renamedFrom.insert(newName, origin.isEmpty() ? oldName : origin);
}

QString ProcessDocument::mergeReport(const QString &relPath, const MergeOutcome &outcome)
{
    QStringList lines;
    for (const QString &name : outcome.deletedElsewhere)
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process - the changes to process %1 in %2 were not saved: it was deleted on another page")
                                               .arg(name, relPath);
    for (const QString &name : outcome.madeElsewhere)
        qCDebug(lcLogicbench).noquote() << QStringLiteral("alm_process - process %1 in %2 was not saved: another page made a process of that name")
                                               .arg(name, relPath);
    if (!outcome.deletedElsewhere.isEmpty())
        lines << QStringLiteral("The changes to these processes were not saved, they were deleted on another page:\n")
                     + outcome.deletedElsewhere.join(QLatin1Char('\n'));
    if (!outcome.madeElsewhere.isEmpty())
        lines << QStringLiteral("These processes were not saved, another page made processes of the same names (kept):\n")
                     + outcome.madeElsewhere.join(QLatin1Char('\n'));
    return lines.join(QStringLiteral("\n\n"));
}

// --- Systems -------------------------------------------------------------------------

QString ProcessDocument::processFileOf(const QString &system)
{
    return zelk::processFilePath(system);
}

QString ProcessDocument::systemOfProcessFile(const QString &path)
{
    const QString system = path.section(QLatin1Char('/'), 2, 2);
    return !system.isEmpty() && processFileOf(system) == path ? system : QString();
}

ProcessDocument::ModuleFolder ProcessDocument::moduleFolderOf(const QString &dir) const
{
    if (m_system.isEmpty())
        return ModuleFolder::None;
    if (dir == zelk::inputsDirPath(m_system))
        return ModuleFolder::Inputs;
    if (dir == zelk::outputsDirPath(m_system))
        return ModuleFolder::Outputs;
    return ModuleFolder::None;
}

bool ProcessDocument::isFileHeld() const
{
    const QString file = processFile();
    return !file.isEmpty() && m_books && m_books->isHeld(file);
}

void ProcessDocument::fileArrived(const QString &system)
{
    m_loadedSystems << system;
}

// --- The page document -------------------------------------------------------------------

QList<zelk::PageDocument::Request> ProcessDocument::needs(const QString &system) const
{
    const QString file = processFileOf(system);
    if (file.isEmpty())
        return {};
    const QString read = QStringLiteral("syncDirDownload");
    return {{QStringLiteral("checkoutFile"), file, false},
            {read, zelk::inputsDirPath(system), true},
            {read, zelk::outputsDirPath(system), true}};
}

bool ProcessDocument::save()
{
    m_notWritten.clear();
    m_mergeReports.clear();
    if (m_unsaved && isEditable()) {
        const QString shown = processFile();
        MergeOutcome outcome;
        if (saveShown(&outcome))
            m_mergeReports.emplace_back(shown, std::move(outcome));
        else
            m_notWritten.insert(shown);
    }
    // The changes kept for systems left go into their files now. A box (a
    // failed save) runs an event loop that may read a file again: the kept
    // changes are looked up by path each time.
    QStringList keptPaths;
    for (const auto &entry : m_kept)
        keptPaths << entry.first;
    for (const QString &path : std::as_const(keptPaths)) {
        const auto it = m_kept.find(path);
        if (it == m_kept.end())
            continue;
        const KeptChanges changes = it->second;
        MergeOutcome outcome;
        if (m_books && m_books->isHeld(path) && writeMerged(path, changes, nullptr, &outcome)) {
            queueUpload(path);
            m_kept.erase(path);
            m_mergeReports.emplace_back(path, std::move(outcome));
            continue;
        }
        m_notWritten.insert(path);
    }
    return m_notWritten.isEmpty();
}

QList<zelk::PageDocument::Upload> ProcessDocument::uploads(const zelk::TransferLedger &books, bool saved) const
{
    Q_UNUSED(saved)
    // Every file held goes up (as the design has it), but one whose changes
    // could not be written.
    QList<Upload> list;
    QStringList sent;
    for (const QString &path : books.heldFiles()) {
        if (sent.contains(path) || m_notWritten.contains(path))
            continue;
        sent << path;
        list.append({path, false});
    }
    return list;
}

// --- Changes ---------------------------------------------------------------------------------

void ProcessDocument::queueUpload(const QString &path)
{
    if (!m_uploadList.contains(path))
        m_uploadList << path;
}

void ProcessDocument::noteChange()
{
    queueUpload(processFile());
    m_unsaved = true;
}

void ProcessDocument::uploadSucceeded(const QString &path)
{
    // A file changed again since it was saved stays queued: only its next
    // save and upload make it clean. So does a file with another upload
    // still unanswered: that one may fail yet.
    const bool changedSince = m_unsaved && path == processFile();
    if (!changedSince && !(m_books && m_books->isUploadPending(path)))
        m_uploadList.removeAll(path);
}

void ProcessDocument::keepShownChanges()
{
    if (m_unsaved && isEditable())
        m_kept[processFile()] = KeptChanges {m_base, processFileBytes(processRegistry()), m_renamedFrom};
}

void ProcessDocument::clearRecords()
{
    if (m_recordsAsRead && !m_unsaved && !m_shownSystem.isEmpty()) {
        // The system chosen may be the one left before: two are kept.
        if (m_setAside.size() >= 2)
            m_setAside.erase(m_setAside.begin());
        auto aside = std::make_unique<SetAside>();
        aside->file = processFileOf(m_shownSystem);
        aside->records.swap(processRegistry());
        aside->records.setNamesListed(false);
        aside->shownSinceRead = m_shownSinceRead;
        m_setAside.push_back(std::move(aside));
    }
    m_recordsAsRead = false;
    m_shownSinceRead.clear();
    processRegistry().clear();
    m_stamp = FileStamp();
    m_shownSystem.clear();
}

std::vector<std::pair<QString, MergeOutcome>> ProcessDocument::takeMergeReports()
{
    return std::exchange(m_mergeReports, {});
}

// --- The process file ----------------------------------------------------------------------

bool ProcessDocument::inAlarmsTree(const QString &relPath, const QString &doing, bool tell)
{
    // A link in the working copy must not lead the page's reads and writes
    // out of the tree.
    if (resolvesUnder(m_rootDir + QLatin1Char('/') + relPath, m_rootDir + QLatin1Char('/') + zelk::kAlarmsDir))
        return true;
    qCWarning(lcLogicbench).noquote() << QStringLiteral("alm_process - not %1 %2: it leads out of %3")
                                             .arg(doing, relPath, zelk::kAlarmsDir);
    if (tell)
        emit outsideTree(relPath, doing);
    return false;
}

QByteArray ProcessDocument::readFileBytes(const QString &relPath, bool *ok) const
{
    QFile file(m_rootDir + QLatin1Char('/') + relPath);
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (ok)
        *ok = opened && file.error() == QFileDevice::NoError;
    return bytes;
}

bool ProcessDocument::writeMerged(const QString &relPath, const KeptChanges &changes, QByteArray *written,
                                  MergeOutcome *refused)
{
    if (!inAlarmsTree(relPath, QStringLiteral("saved")))
        return false;
    // The file as it is now: another page may have applied its changes since
    // this page read it; they stay, and this page's go on top.
    bool ok = false;
    const QByteArray theirs = readFileBytes(relPath, &ok);
    MergeOutcome outcome;
    const QByteArray bytes = !ok || theirs == changes.base
                                 ? changes.mine
                                 : mergeProcessFiles(changes.base, changes.mine, theirs, changes.renamedFrom, &outcome);
    QString error;
    if (!saveProcessBytes(bytes, m_rootDir + QLatin1Char('/') + relPath, &error)) {
        emit saveFailed(relPath, error);
        return false;
    }
    if (written)
        *written = bytes;
    if (refused)
        *refused = std::move(outcome);
    return true;
}

bool ProcessDocument::saveShown(MergeOutcome *refusedOut)
{
    const QString relPath = processFile();
    const QByteArray mine = processFileBytes(processRegistry());
    QByteArray written;
    MergeOutcome refused;
    if (!writeMerged(relPath, KeptChanges {m_base, mine, m_renamedFrom}, &written, &refused))
        return false;
    m_base = written;
    m_renamedFrom.clear();
    m_stamp = FileStamp::of(m_rootDir + QLatin1Char('/') + relPath);
    m_lastRead = m_stamp.modified;
    queueUpload(relPath);
    m_unsaved = false;
    if (written != mine) {
        // Another page's changes joined the page's: the list shows the file,
        // every section read.
        m_recordsAsRead = false;
        m_stamp = FileStamp();
        emit readAgainNeeded(relPath);
    } else {
        // The records whose sections were written as they were read still
        // count as read (the others, changed, are read again next time).
        takeWrittenAsRead(processRegistry(), written);
    }
    if (refusedOut)
        *refusedOut = std::move(refused);
    return true;
}

void ProcessDocument::readAhead(const QString &relPath)
{
    m_readAhead.reset();
    const bool asRead = m_recordsAsRead && m_shownSystem == m_system;
    const bool aside = std::any_of(m_setAside.cbegin(), m_setAside.cend(),
                                   [&relPath](const auto &a) { return a->file == relPath; });
    if (relPath.isEmpty() || hasShownChanges() || m_kept.count(relPath) || asRead || aside)
        return;
    auto ahead = std::make_unique<ReadAhead>();
    ahead->relPath = relPath;
    ReadAhead *into = ahead.get();
    const QString fullPath = m_rootDir + QLatin1Char('/') + relPath;
    const QString alarms = m_rootDir + QLatin1Char('/') + zelk::kAlarmsDir;
    // No thread of its own: a thread per page opened costs its start (its
    // stack, its memory arena filled anew) more than the read itself.
    try {
        into->run = std::make_unique<zelk::ChunkRun>(1, [into, fullPath, alarms](int) {
            if (into->dropped.load())
                return;
            // Only what read() would read: a file under the alarms folder.
            if (!resolvesUnder(fullPath, alarms))
                return;
            QFile file(fullPath);
            if (!file.open(QIODevice::ReadOnly))
                return;
            into->bytes = file.readAll();
            if (file.error() != QFileDevice::NoError)
                return;
            readProcessText(into->records, into->bytes, [into](cProcess *p) { into->entered.push_back(p); });
            into->read = true;
        });
    } catch (const std::exception &) {
        return;   // not started: read() reads the file itself
    }
    m_readAhead = std::move(ahead);
}

void ProcessDocument::waitForReadAhead()
{
    if (m_readAhead)
        m_readAhead->finish();
}

std::unique_ptr<ProcessDocument::ReadAhead> ProcessDocument::takeReadAhead(const QString &relPath)
{
    std::unique_ptr<ReadAhead> ahead = std::move(m_readAhead);
    if (!ahead || ahead->relPath != relPath)
        return nullptr;
    ahead->finish();
    return ahead;
}

FileStamp ProcessDocument::stampOf(const QString &relPath) const
{
    return FileStamp::of(m_rootDir + QLatin1Char('/') + relPath);
}

ProcessDocument::Read ProcessDocument::read(const QString &relPath, const FileStamp &now)
{
    const std::unique_ptr<ReadAhead> ahead = takeReadAhead(relPath);
    Read result;
    QStringList groups {QString()};
    std::vector<const cProcess *> &processes = result.processes;
    processes.reserve(std::size_t(processRegistry().size()));
    const auto entered = [&processes, &groups](cProcess *process) {
        processes.push_back(process);
        if (!groups.contains(process->group))
            groups << process->group;
    };
    // Changes the page has not applied (of the system shown, or kept when
    // the system was left) stay on top of the file read.
    const KeptChanges *kept = nullptr;
    KeptChanges shown;
    if (hasShownChanges()) {
        shown = KeptChanges {m_base, processFileBytes(processRegistry()), m_renamedFrom};
        kept = &shown;
    } else if (auto it = m_kept.find(relPath); it != m_kept.end()) {
        shown = it->second;
        kept = &shown;
    }
    bool read = false;
    MergeOutcome &merged = result.merged;
    const QByteArray bytes = inAlarmsTree(relPath, QStringLiteral("read")) ? readFileBytes(relPath, &read) : QByteArray();
    if (!read) {
        // Nothing was read: the registry is as it was. Its rows come back
        // when they are this system's processes; otherwise the page stays
        // empty and read only until the file can be read.
        qCWarning(lcLogicbench).noquote() << QStringLiteral("alm_process::loadProcesses - could not read ")
                                                 + m_rootDir + QLatin1Char('/') + relPath;
        if (m_shownSystem == m_system) {
            for (const auto &entry : processRegistry().records())
                processes.push_back(entry.second.get());
        }
        return result;
    }
    result.read = true;
    const bool asRead = m_recordsAsRead && m_shownSystem == m_system;
    const auto aside = std::find_if(m_setAside.begin(), m_setAside.end(),
                                    [&relPath](const auto &a) { return a->file == relPath; });
    if (!kept && !asRead && aside != m_setAside.end()) {
        // The records of this system's file set aside when it was left.
        processRegistry().swap((*aside)->records);
        processRegistry().setNamesListed(true);
        m_shownSinceRead = (*aside)->shownSinceRead;
        rereadProcessText(processRegistry(), bytes, m_shownSinceRead, entered);
    } else if (kept) {
        readProcessText(processRegistry(), mergeProcessFiles(kept->base, kept->mine, bytes, kept->renamedFrom, &merged),
                        entered);
    } else if (asRead) {
        result.readAgain = rereadProcessText(processRegistry(), bytes, m_shownSinceRead, entered);
    } else if (ahead && ahead->read && ahead->bytes == bytes) {
        // Read on a thread while the host delivered the rest: the same
        // bytes make the same records.
        processRegistry().swap(ahead->records);
        for (cProcess *process : ahead->entered)
            entered(process);
    } else {
        readProcessText(processRegistry(), bytes, entered);
    }
    if (aside != m_setAside.end())
        m_setAside.erase(aside);   // read from the file now, whatever it held
    m_recordsAsRead = true;
    m_shownSinceRead.clear();
    m_stamp = now;
    m_base = bytes;
    m_renamedFrom = kept ? kept->renamedFrom : QHash<QString, QString>();
    // The processes the merge dropped or left as the other page's are no
    // renames of the page's any more.
    for (const QStringList *names : {&merged.deletedElsewhere, &merged.madeElsewhere})
        for (const QString &name : *names)
            m_renamedFrom.remove(name);
    m_kept.erase(relPath);
    result.groups = groups;
    m_shownSystem = m_system;
    m_lastRead = m_stamp.modified;
    if (kept) {
        m_unsaved = true;   // still to be applied
        queueUpload(relPath);
    }
    return result;
}

} // namespace logicbench
