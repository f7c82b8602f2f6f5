#pragma once
// Changes behind a reader's back for the tests of what trusts a file's
// status: file times come from the kernel's coarse clock, and a change can
// keep a file's size and times (only its change time, which no one can
// set, moves). Header only.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <time.h>

namespace zelk {
namespace testsupport {

// Waits until the file clock moved past the files' last change, so that a
// change made now moves their status.
inline void waitForTheFileClock()
{
    timespec start, now;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &start);
    do
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    while (now.tv_sec == start.tv_sec && now.tv_nsec == start.tv_nsec);
}

// Puts `bytes` into the file at `path` with the file's size and
// modification time (to the nanosecond) kept: written in place, or as a
// new file renamed over it.
inline bool changeKeepingSizeAndTime(const QString &path, const QByteArray &bytes, bool inPlace)
{
    struct stat before;
    if (::stat(QFile::encodeName(path).constData(), &before) != 0 || qint64(before.st_size) != bytes.size())
        return false;
    const QString target = inPlace ? path : path + QStringLiteral(".new");
    QFile f(target);
    if (!f.open(inPlace ? QIODevice::ReadWrite : QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (::utimensat(AT_FDCWD, QFile::encodeName(target).constData(), times, 0) != 0)
        return false;
    return inPlace || ::rename(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()) == 0;
}

} // namespace testsupport
} // namespace zelk
