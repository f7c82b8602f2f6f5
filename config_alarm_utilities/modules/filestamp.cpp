#include "filestamp.h"

#include <QFile>
#include <QFileInfo>

#include "files/chunks.h"

#include <algorithm>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace zelk {

namespace {

// A file's last-modified time to the millisecond, the moment QFileInfo
// gives (stamps compare moments), in UTC: no look-up of the local time
// zone for each of thousands of files.
QDateTime modifiedOf(const struct stat &st)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000,
                                          Qt::UTC);
}

// An entry's name as QFile::decodeName gives it; a name of ASCII alone
// (every module file's) is the same in Latin-1, which is cheaper to read.
QString nameOf(const QByteArray &raw)
{
    for (const char c : raw) {
        if (uchar(c) >= 0x80)
            return QFile::decodeName(raw);
    }
    return QString::fromLatin1(raw);
}

// An absolute path without empty, "." or ".." segments and without a
// slash at its end.
bool isCleanAbsolute(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')) || (path.size() > 1 && path.endsWith(QLatin1Char('/'))))
        return false;
    const qsizetype n = path.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (path.at(i) != QLatin1Char('/'))
            continue;
        // The segment after this slash.
        qsizetype end = i + 1;
        while (end < n && path.at(end) != QLatin1Char('/'))
            ++end;
        const qsizetype length = end - i - 1;
        if ((length == 0 && n > 1) || (length == 1 && path.at(i + 1) == QLatin1Char('.'))
            || (length == 2 && path.at(i + 1) == QLatin1Char('.') && path.at(i + 2) == QLatin1Char('.')))
            return false;
        i = end - 1;
    }
    return true;
}

} // namespace

QString absoluteFilePath(const QString &path)
{
    return isCleanAbsolute(path) ? path : QFileInfo(path).absoluteFilePath();
}

FileStamp FileStamp::of(const QString &fullPath)
{
    // One status read (links followed, as QFileInfo follows them) for
    // size and time; QFileInfo read the status again for each.
    FileStamp stamp;
    struct stat st;
    if (fullPath.isEmpty() || ::stat(QFile::encodeName(fullPath).constData(), &st) != 0)
        return stamp;
    stamp.path = absoluteFilePath(fullPath);
    stamp.size = qint64(st.st_size);
    stamp.modified = modifiedOf(st);
    return stamp;
}

FileStamp FileStamp::of(const QFileInfo &info)
{
    FileStamp stamp;
    if (!info.exists())
        return stamp;
    stamp.path = info.absoluteFilePath();
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    return stamp;
}

const QList<FolderStamps::Entry> &FolderStamps::list(const QString &dir)
{
    // The absolute, clean folder path, as QFileInfo gives a file's.
    const QString folder = QFileInfo(dir).absoluteFilePath();
    Listing listing;
    for (qsizetype i = 0; i < m_listings.size(); ++i) {
        if (m_listings.at(i).first == folder) {
            listing = std::move(m_listings[i].second);
            m_listings.removeAt(i);
            break;
        }
    }
    QList<Seen> &seen = listing.seen;
    QList<qsizetype> &byName = listing.byName;
    m_entries.clear();
    DIR *d = ::opendir(QFile::encodeName(folder).constData());
    if (!d)
        return m_entries;
    const int fd = ::dirfd(d);
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    // The names first, then every entry's status (a large folder's read on
    // a few threads at once: one status read per entry, by its name in the
    // open folder), then the entries.
    std::vector<QByteArray> raws;
    raws.reserve(size_t(seen.size()));
    while (const dirent *e = ::readdir(d)) {
        const char *raw = e->d_name;
        if (raw[0] == '.' && (raw[1] == 0 || (raw[1] == '.' && raw[2] == 0)))
            continue;
        raws.emplace_back(raw);
    }
    struct Status
    {
        bool read = false;
        struct stat st;
    };
    std::vector<Status> statuses(raws.size());
    const qsizetype count = qsizetype(raws.size());
    constexpr qsizetype kEntriesPerChunk = 256;
    const int chunks = chunkCount(count, kEntriesPerChunk);
    runChunks(chunks, [&](int c) {
        for (qsizetype i = count * c / chunks; i < count * (c + 1) / chunks; ++i)
            statuses[size_t(i)].read = ::fstatat(fd, raws[size_t(i)].constData(), &statuses[size_t(i)].st, 0) == 0;
    });
    ::closedir(d);
    QList<Seen> now;
    now.reserve(count);
    QList<bool> isFile, isDir;
    isFile.reserve(count);
    isDir.reserve(count);
    bool sameNames = true;
    for (qsizetype at = 0; at < count; ++at) {
        const QByteArray &raw = raws[size_t(at)];
        Seen entry;
        if (sameNames && (at >= seen.size() || seen.at(at).raw != raw))
            sameNames = false;
        if (sameNames) {
            entry.raw = seen.at(at).raw;
            entry.name = seen.at(at).name;
        } else {
            entry.raw = raw;
            entry.name = nameOf(entry.raw);
        }
        const struct stat &st = statuses[size_t(at)].st;
        entry.read = statuses[size_t(at)].read;
        isFile.append(entry.read && S_ISREG(st.st_mode));
        isDir.append(entry.read && S_ISDIR(st.st_mode));
        if (entry.read) {
            entry.size = qint64(st.st_size);
            entry.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
            const Seen *was = sameNames ? &seen.at(at) : nullptr;
            if (was && was->read && was->size == entry.size && was->modifiedNs == entry.modifiedNs) {
                entry.stamp = was->stamp;
            } else {
                entry.stamp.path = prefix + entry.name;
                entry.stamp.size = entry.size;
                entry.stamp.modified = modifiedOf(st);
            }
        }
        now.append(std::move(entry));
    }
    if (sameNames && now.size() != seen.size())
        sameNames = false;
    seen = std::move(now);
    if (!sameNames) {
        // Letter case ignored, as QDir sorts by name with IgnoreCase; names
        // that differ only in case keep a fixed order.
        QList<std::pair<QString, qsizetype>> keys;
        keys.reserve(seen.size());
        for (qsizetype i = 0; i < seen.size(); ++i)
            keys.append({seen.at(i).name.toLower(), i});
        std::sort(keys.begin(), keys.end(), [&seen](const auto &a, const auto &b) {
            const int r = a.first.compare(b.first);
            return r != 0 ? r < 0 : seen.at(a.second).name < seen.at(b.second).name;
        });
        byName.clear();
        byName.reserve(keys.size());
        for (const auto &k : keys)
            byName.append(k.second);
    }
    m_entries.reserve(byName.size());
    for (const qsizetype i : std::as_const(byName)) {
        const Seen &listed = seen.at(i);
        m_entries.append(Entry {listed.name, isFile.at(i), isDir.at(i), listed.stamp});
    }
    constexpr qsizetype kFoldersKept = 4;
    if (m_listings.size() >= kFoldersKept)
        m_listings.removeFirst();
    m_listings.append({folder, std::move(listing)});
    return m_entries;
}

} // namespace zelk
