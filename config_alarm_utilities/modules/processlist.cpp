/*
 * Loads a process definition file into a list of process names with their groups. load checks that
 * the path is a regular file and that its stamp differs from the last one read. It then tries the
 * shared read cache, keyed by path, the kind string and the stat signature. Only if that misses
 * does it read the bytes and parse them with read. The parsed list goes into the cache only when
 * the signature is the same after the read as before it.
 */
#include "processlist.h"
#include "config_alarm_utilities/logging.h"

#include "latin1text.h"
#include "moduleframe.h"
#include "sections.h"

#include "files/readcache.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <memory>

#include <sys/stat.h>

namespace zelk {

namespace {

// Returns false and leaves *signature untouched when stat fails or the path is not a regular file.
bool signatureOf(const QString &path, FileSignature *signature)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    *signature = FileSignature::of(st);
    return true;
}

} // namespace

ProcessList::Load ProcessList::load(const QString &fullPath)
{
    if (!QFileInfo(fullPath).isFile()) {
        qCDebug(lcUtilities).noquote() << "File not valid - " + fullPath;
        return Load::NotAFile;
    }
    const FileStamp now = FileStamp::of(fullPath);
    // The stamp is null before the first load and after forgetStamp, so such a list always reads.
    if (!m_stamp.isNull() && now == m_stamp)
        return Load::Unchanged;
    // The same version of the file read by another list (the other output
    // page, or this page before it was closed) is taken as it was read.
    const QByteArray kind = QByteArrayLiteral("zelk::ProcessList");
    FileSignature before;
    // With no signature, the cache is neither searched nor filled.
    const bool hasSignature = signatureOf(fullPath, &before);
    if (hasSignature) {
        if (const auto kept = std::static_pointer_cast<const QList<ProcessEntry>>(
                FileReadCache::find(fullPath, kind, before))) {
            m_processes = *kept;
            m_stamp = now;
            return Load::Loaded;
        }
    }
    const std::int64_t takenAt = FileSignature::now();
    QByteArray bytes;
    QString error;
    if (!ModuleFrame::readFile(fullPath, &bytes, &error)) {
        qCDebug(lcUtilities).noquote() << "Cannot read " + fullPath + " - " + error;
        return Load::Unreadable;
    }
    read(bytes);
    m_stamp = now;
    // Kept when nothing changed the file while it was read.
    FileSignature after;
    // A second stat after the read: if the file changed meanwhile, the list still holds what was
    // read but is not cached.
    if (hasSignature && signatureOf(fullPath, &after) && after == before)
        FileReadCache::keep(fullPath, {kind, before, before.settledBefore(takenAt),
                                       std::make_shared<const QList<ProcessEntry>>(m_processes)});
    return Load::Loaded;
}

void ProcessList::read(QByteArrayView bytes)
{
    m_processes.clear();
    const QByteArrayView body = withoutByteOrderMark(bytes);
    forEachSection(QLatin1String(body.data(), body.size()), [this](const Latin1Section &s) {
        // The lines above the first header and a "[]" section give no entry.
        if (!s.hasHeader || s.name.isEmpty())
            return;
        ProcessEntry entry;
        entry.name = s.name.toString();
        // The last Group line of the section counts.
        for (auto l = s.lines.crbegin(); l != s.lines.crend(); ++l) {
            // A key is the text before the first "=", so a raw line longer than its key holds one;
            // a bare "Group" line sets no group.
            const bool hasEquals = l->raw.size() > l->key.size();
            if (!l->comment && hasEquals && trimmedStart(l->key) == QLatin1String("Group")) {
                entry.group = trimmedEnd(l->value).toString();
                break;
            }
        }
        m_processes.append(std::move(entry));
    }, HeaderRule::Enclosed);
}

} // namespace zelk
