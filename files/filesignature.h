#pragma once
// A file's signature: what tells it apart from another, or from itself
// changed: its device and node, its size, its modification and
// status-change times. Header only (the platform's profile functions use
// it too). (FileStamp, modules/filestamp.h, is the pages' coarser reload
// check by path, size and time.)
//
// File times come from a coarse clock: a rewrite of the same size within
// one tick of a read could keep every time. A signature is settled once its
// newest time lies more than a tick before the moment the file was read:
// any later change must then show in it. File systems that keep whole
// seconds (no nanoseconds in either time) get a tick of two seconds.

#include <QFile>
#include <QString>

#include <algorithm>
#include <cstdint>
#include <ctime>

#include <sys/stat.h>

namespace zelk {

struct FileSignature
{
    dev_t device = 0;
    ino_t node = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};

    static FileSignature of(const struct stat &st)
    {
        FileSignature f;
        f.device = st.st_dev;
        f.node = st.st_ino;
        f.size = st.st_size;
        f.modified = st.st_mtim;
        f.changed = st.st_ctim;
        return f;
    }

    // The signature of the regular file at `path` (links followed), or of
    // the one open as `fd`; false for anything else (a FIFO or a device
    // would block or never end) and when there is nothing.
    static bool ofRegularFile(const QString &path, FileSignature *out)
    {
        struct stat st {};
        if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        *out = of(st);
        return true;
    }
    static bool ofRegularFile(int fd, FileSignature *out)
    {
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
            return false;
        *out = of(st);
        return true;
    }

    bool operator==(const FileSignature &o) const
    {
        return device == o.device && node == o.node && size == o.size && modified.tv_sec == o.modified.tv_sec
               && modified.tv_nsec == o.modified.tv_nsec && changed.tv_sec == o.changed.tv_sec
               && changed.tv_nsec == o.changed.tv_nsec;
    }
    bool operator!=(const FileSignature &o) const { return !(*this == o); }

    static std::int64_t nanos(const timespec &t) { return std::int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; }
    // The clock file times are taken from, in nanoseconds.
    static std::int64_t now()
    {
        timespec t{};
        clock_gettime(CLOCK_REALTIME, &t);
        return nanos(t);
    }

    // Whether any change of the file after takenAt (now() before it was
    // read) must show in this stamp.
    bool settledBefore(std::int64_t takenAt) const
    {
        const bool coarse = modified.tv_nsec == 0 && changed.tv_nsec == 0;
        const std::int64_t tick = coarse ? std::int64_t(2100) * 1000000 : std::int64_t(30) * 1000000;
        return std::max(nanos(modified), nanos(changed)) + tick < takenAt;
    }
};

} // namespace zelk
