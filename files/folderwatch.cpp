#include "files/folderwatch.h"

#include <QHash>
#include <QList>
#include <QMutex>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace zelk {

namespace {

// Every change of an entry directly in the folder, and of the folder itself.
constexpr uint32_t kChanges = IN_ATTRIB | IN_CLOSE_WRITE | IN_CREATE | IN_DELETE | IN_DELETE_SELF | IN_MODIFY
    | IN_MOVE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

// File systems whose every change, whoever makes it, goes through this
// kernel and so raises its notes: local disks' and memory's.
bool notesEveryChange(const struct statfs &fs)
{
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0xEF53UL:       // ext2, ext3, ext4
    case 0x58465342UL:   // xfs
    case 0x9123683EUL:   // btrfs
    case 0x01021994UL:   // tmpfs
    case 0xF2F52010UL:   // f2fs
        return true;
    default:
        return false;
    }
}

FolderWatch::Identity identityOf(const struct stat &st)
{
    return {quint64(st.st_dev), quint64(st.st_ino)};
}

} // namespace

struct FolderWatch::Private
{
    QMutex mutex;
    int fd = -1;   // opened at the first start() (tried again while it fails)
    struct Folder
    {
        int watch = -1;
        Identity id;
        bool quiet = false;   // nothing noted since start()
    };
    QHash<QByteArray, Folder> folders;
    QHash<int, QList<QByteArray>> pathsOf;   // a watch: the paths started on its folder

    bool open()
    {
        if (fd < 0)
            fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        return fd >= 0;
    }

    void noteAll()
    {
        for (Folder &f : folders)
            f.quiet = false;
    }

    void note(int watch, bool gone)
    {
        const auto it = pathsOf.find(watch);
        if (it == pathsOf.end())
            return;
        for (const QByteArray &path : std::as_const(*it)) {
            Folder &f = folders[path];
            f.quiet = false;
            if (gone)
                f.watch = -1;
        }
        if (gone)
            pathsOf.erase(it);
    }

    // Reads every note queued so far, without waiting.
    void drain()
    {
        alignas(struct inotify_event) char buffer[16384];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && errno == EAGAIN)
                return;
            if (n <= 0) {
                // Notes that cannot be read tell nothing.
                noteAll();
                return;
            }
            for (const char *p = buffer; p < buffer + n;) {
                const auto *event = reinterpret_cast<const struct inotify_event *>(p);
                if (event->mask & IN_Q_OVERFLOW)
                    noteAll();
                else
                    note(event->wd, event->mask & IN_IGNORED);
                p += sizeof(struct inotify_event) + event->len;
            }
        }
    }

    void forget(const QByteArray &path)
    {
        const auto it = folders.find(path);
        if (it == folders.end())
            return;
        const auto paths = pathsOf.find(it->watch);
        if (paths != pathsOf.end()) {
            paths->removeAll(path);
            if (paths->isEmpty())
                pathsOf.erase(paths);
        }
        folders.erase(it);
    }
};

FolderWatch::FolderWatch() : d(std::make_unique<Private>()) {}

FolderWatch::~FolderWatch()
{
    if (d->fd >= 0)
        ::close(d->fd);
}

bool FolderWatch::start(const QByteArray &path, Identity *id)
{
    QMutexLocker lock(&d->mutex);
    d->forget(path);
    if (!d->open())
        return false;
    // Notes of before are read first: they are not about what the caller
    // reads now.
    d->drain();
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat st;
    struct statfs fs;
    int watch = -1;
    if (::fstat(folder, &st) == 0 && ::fstatfs(folder, &fs) == 0 && notesEveryChange(fs)) {
        // Watched through the open folder itself, so the watch is on the
        // folder whose identity was read, whatever the path names now.
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", folder);
        watch = ::inotify_add_watch(d->fd, self, kChanges);
    }
    ::close(folder);
    if (watch < 0)
        return false;
    *id = identityOf(st);
    d->folders.insert(path, {watch, *id, true});
    QList<QByteArray> &paths = d->pathsOf[watch];
    if (!paths.contains(path))
        paths.append(path);
    return true;
}

bool FolderWatch::unchanged(const QByteArray &path)
{
    QMutexLocker lock(&d->mutex);
    if (d->fd < 0)
        return false;
    d->drain();
    const auto it = d->folders.constFind(path);
    if (it == d->folders.cend() || !it->quiet || it->watch < 0)
        return false;
    // Opened as a listing opens it: a folder that cannot be read now (no
    // permission through a folder above, no descriptor free) is not
    // taken for unchanged.
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat st;
    const bool same = ::fstat(folder, &st) == 0 && identityOf(st) == it->id;
    ::close(folder);
    return same;
}

void FolderWatch::clear()
{
    QMutexLocker lock(&d->mutex);
    if (d->fd >= 0)
        ::close(d->fd);
    d->fd = -1;
    d->folders.clear();
    d->pathsOf.clear();
}

} // namespace zelk
