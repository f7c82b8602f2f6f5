#include "platform/host/folderlistings.h"

#include "files/chunks.h"
#include "files/localpath.h"

#include <QFile>

#include <algorithm>
#include <cstring>
#include <vector>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>

namespace zelk {
namespace host {

FileStatus statusOf(const struct stat &st)
{
    FileStatus f;
    f.device = quint64(st.st_dev);
    f.inode = quint64(st.st_ino);
    f.size = qint64(st.st_size);
    f.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.changedNs = qint64(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    return f;
}

bool byName(const ListedFile &a, const ListedFile &b)
{
    return a.name < b.name;
}

namespace {

// An entry's name (zero-ended) as the file system's encoding reads it.
QString nameOf(const char *raw, bool *ascii)
{
    return zelk::decodedLocalName(raw, qsizetype(std::strlen(raw)), ascii);
}

} // namespace

QList<ListedFile> regularFilesIn(const QString &dir, bool *read, QStringList *links, FolderWatch::Identity *folder)
{
    QList<ListedFile> files;
    if (read)
        *read = true;
    DIR *entries = ::opendir(QFile::encodeName(dir).constData());
    if (!entries) {
        if (read)
            *read = errno == ENOENT || errno == ENOTDIR;
        return files;
    }
    const int fd = ::dirfd(entries);
    struct stat self;
    if (folder && ::fstat(fd, &self) == 0)
        *folder = {quint64(self.st_dev), quint64(self.st_ino)};
    struct Seen
    {
        qsizetype at = 0;   // where its name starts in `names`
        bool read = false;
        struct stat st;
    };
    // Every name in one buffer, each ended by a zero (a folder of thousands
    // of files made as many small allocations).
    QByteArray names;
    std::vector<Seen> seen;
    while (const dirent *entry = ::readdir(entries)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        if (entry->d_type != DT_REG && entry->d_type != DT_UNKNOWN && !(links && entry->d_type == DT_LNK))
            continue;
        seen.push_back({names.size(), false, {}});
        names.append(name, qsizetype(std::strlen(name)) + 1);
    }
    const char *const base = names.constData();
    constexpr qsizetype kEntriesPerChunk = 256;
    zelk::forEachInChunks(qsizetype(seen.size()), kEntriesPerChunk, [fd, base, &seen](qsizetype i) {
        Seen &s = seen[std::size_t(i)];
        s.read = ::fstatat(fd, base + s.at, &s.st, AT_SYMLINK_NOFOLLOW) == 0;
    });
    ::closedir(entries);
    QList<ListedFile> found;
    std::vector<const char *> rawOf;   // each found file's name as the folder holds it
    found.reserve(qsizetype(seen.size()));
    rawOf.reserve(seen.size());
    bool ascii = true;
    for (const Seen &s : seen) {
        if (!s.read)
            continue;
        if (S_ISLNK(s.st.st_mode) && links)
            *links << nameOf(base + s.at, &ascii);
        if (!S_ISREG(s.st.st_mode))
            continue;
        ListedFile f;
        f.name = nameOf(base + s.at, &ascii);
        f.status = statusOf(s.st);
        f.mode = s.st.st_mode;
        f.linkedElsewhere = s.st.st_nlink > 1;
        found.append(std::move(f));
        rawOf.push_back(base + s.at);
    }
    // Put in name order by their places (the files themselves are moved
    // once, not at every step of the sort); names of ASCII alone are in
    // the same order as their bytes.
    std::vector<qsizetype> order(std::size_t(found.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = qsizetype(i);
    if (ascii) {
        std::sort(order.begin(), order.end(), [&rawOf](qsizetype a, qsizetype b) {
            return std::strcmp(rawOf[std::size_t(a)], rawOf[std::size_t(b)]) < 0;
        });
    } else {
        std::sort(order.begin(), order.end(),
                  [&found](qsizetype a, qsizetype b) { return byName(found.at(a), found.at(b)); });
    }
    files.reserve(found.size());
    for (const qsizetype i : order)
        files.append(std::move(found[i]));
    if (links)
        std::sort(links->begin(), links->end());
    return files;
}

// The files of a kept listing with names in other folders still have the
// statuses listed.
bool FolderListings::stillLinkedSame(const QString &dir, const Kept &kept) const
{
    for (const ListedFile &f : kept.files) {
        if (!f.linkedElsewhere)
            continue;
        struct stat st;
        if (::lstat(QFile::encodeName(dir + QLatin1Char('/') + f.name).constData(), &st) != 0
            || !S_ISREG(st.st_mode) || statusOf(st) != f.status || st.st_mode != f.mode)
            return false;
    }
    return true;
}

QList<ListedFile> FolderListings::list(const QString &dir, bool *read, QStringList *links)
{
    const QByteArray key = QFile::encodeName(dir);
    if (m_watch.unchanged(key)) {
        Kept kept;
        bool found = false;
        {
            QMutexLocker lock(&m_mutex);
            const auto it = m_kept.constFind(key);
            if ((found = it != m_kept.cend()))
                kept = *it;
        }
        // A folder kept has been read (its listing is kept only then).
        if (found && stillLinkedSame(dir, kept)) {
            ++m_keptAnswers;
            if (read)
                *read = true;
            if (links)
                *links = kept.links;
            return kept.files;
        }
    }
    // The listing kept goes first: once the watch starts again it would
    // pass for the folder as it is now to a caller on another thread.
    {
        QMutexLocker lock(&m_mutex);
        m_kept.remove(key);
    }
    // Watched before it is listed: a change while it is listed is noted.
    FolderWatch::Identity watched, listed;
    const bool watching = m_watch.start(key, &watched);
    bool wasRead = true;
    Kept fresh;
    fresh.files = regularFilesIn(dir, &wasRead, &fresh.links, &listed);
    if (read)
        *read = wasRead;
    if (links)
        *links = fresh.links;
    QMutexLocker lock(&m_mutex);
    if (watching && wasRead && listed == watched)
        m_kept.insert(key, fresh);
    else
        m_kept.remove(key);
    return fresh.files;
}

} // namespace host
} // namespace zelk
