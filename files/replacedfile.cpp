#include "files/replacedfile.h"

#include <QFile>
#include <QThreadPool>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zelk {

namespace {

// One thread of its own: closing is quick to ask and slow to do, and a
// shared pool busy with other work would keep the files (and their space)
// for longer.
QThreadPool &releasePool()
{
    static QThreadPool pool;
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(2000);
        return true;
    }();
    Q_UNUSED(once);
    return pool;
}

} // namespace

ReplacedFile::ReplacedFile(const QString &path, qint64 size)
{
    if (size < kHoldFrom)
        return;
    // Never blocks on a FIFO or a device put there since the caller looked;
    // anything but a regular file is not held.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return;
    }
    m_fd = fd;
}

ReplacedFile::~ReplacedFile()
{
    if (m_fd < 0)
        return;
    const int fd = m_fd;
    releasePool().start([fd] { ::close(fd); });
}

void ReplacedFile::waitForReleases()
{
    releasePool().waitForDone();
}

} // namespace zelk
