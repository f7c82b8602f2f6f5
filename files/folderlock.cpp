/*
 * Takes an exclusive flock on a folder without waiting, through a descriptor kept in m_fd; tryLock
 * first gives back any lock held, and closing that descriptor ends the lock.
 */
#include "folderlock.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace zelk {

FolderLock::Result FolderLock::tryLock(const QString &folder, QString *why)
{
    unlock();
    // Not inherited by programs this process starts: the lock ends with it.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(errno));
        return Result::Failed;
    }
    int rc;
    // Retried only while a signal interrupts the call; LOCK_NB keeps it from waiting for the
    // holder.
    do {
        rc = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // errno is saved before close, which may overwrite it.
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return Result::Busy;
        if (why)
            *why = QString::fromLocal8Bit(std::strerror(error));
        return Result::Failed;
    }
    m_fd = fd;
    return Result::Locked;
}

void FolderLock::unlock()
{
    if (m_fd >= 0) {
        ::close(m_fd);   // gives the lock back
        m_fd = -1;
    }
}

} // namespace zelk
