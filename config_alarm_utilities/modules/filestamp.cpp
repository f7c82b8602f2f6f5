#include "filestamp.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>

#include "files/chunks.h"
#include "files/localpath.h"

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

// An absolute path without empty, "." or ".." segments and without a
// slash at its end.
bool isCleanAbsolute(const QString &path)
{
    // Walked along its code units (every delivered file's path is asked).
    const char16_t *const p = reinterpret_cast<const char16_t *>(path.constData());
    const qsizetype n = path.size();
    if (n == 0 || p[0] != u'/' || (n > 1 && p[n - 1] == u'/'))
        return false;
    for (qsizetype i = 0; i < n; ++i) {
        if (p[i] != u'/')
            continue;
        // The segment after this slash.
        qsizetype end = i + 1;
        while (end < n && p[end] != u'/')
            ++end;
        const qsizetype length = end - i - 1;
        if ((length == 0 && n > 1) || (length == 1 && p[i + 1] == u'.')
            || (length == 2 && p[i + 1] == u'.' && p[i + 2] == u'.'))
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
    if (fullPath.isEmpty() || ::stat(LocalPath(fullPath).data(), &st) != 0)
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

// The last few folders listed, the latest last.
struct FolderStamps::KeptListings
{
    static constexpr qsizetype kFoldersKept = 8;
    QMutex mutex;
    QList<std::pair<QString, Listing>> listings;

    static KeptListings &of()
    {
        static KeptListings kept;
        return kept;
    }
};

FolderStamps::Listing FolderStamps::takeListing(const QString &folder)
{
    KeptListings &kept = KeptListings::of();
    const QMutexLocker lock(&kept.mutex);
    for (qsizetype i = 0; i < kept.listings.size(); ++i) {
        if (kept.listings.at(i).first == folder) {
            Listing listing = std::move(kept.listings[i].second);
            kept.listings.removeAt(i);
            return listing;
        }
    }
    return {};
}

void FolderStamps::keepListing(const QString &folder, Listing listing)
{
    KeptListings &kept = KeptListings::of();
    const QMutexLocker lock(&kept.mutex);
    for (qsizetype i = 0; i < kept.listings.size(); ++i) {
        if (kept.listings.at(i).first == folder) {
            kept.listings.removeAt(i);
            break;
        }
    }
    if (kept.listings.size() >= KeptListings::kFoldersKept)
        kept.listings.removeFirst();
    kept.listings.append({folder, std::move(listing)});
}

const QList<FolderStamps::Entry> &FolderStamps::list(const QString &dir)
{
    // The absolute, clean folder path, as QFileInfo gives a file's.
    const QString folder = QFileInfo(dir).absoluteFilePath();
    Listing listing = takeListing(folder);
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
            entry.name = decodedLocalName(entry.raw.constData(), entry.raw.size());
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
    keepListing(folder, std::move(listing));
    return m_entries;
}

} // namespace zelk
