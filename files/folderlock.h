#pragma once
// A lock on a folder held by this process: an exclusive flock(2) on the
// folder itself, open as long as the lock lives. The system lets it go
// when the descriptor closes, so a process that dies (killed, crashed)
// never leaves it behind; another process, or another FolderLock of this
// one, cannot take it meanwhile. The lock follows the folder, not its
// name: two paths to one folder (a link, "..") meet at the same lock.

#include "files/files_export.h"

#include <QString>

namespace zelk {

class ZELK_FILES_EXPORT FolderLock
{
public:
    FolderLock() = default;
    ~FolderLock() { unlock(); }
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    enum class Result { Locked, Busy, Failed };
    // Takes the lock on folder without waiting: Busy when someone else
    // holds it, Failed (with `why`) when the folder cannot be opened or
    // locked at all. A lock held already is given back first.
    Result tryLock(const QString &folder, QString *why = nullptr);
    bool isLocked() const { return m_fd >= 0; }
    void unlock();

private:
    int m_fd = -1;
};

} // namespace zelk
