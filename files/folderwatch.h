#pragma once
// Whether a folder's entries may have changed since a moment, from the
// kernel's notes of changes (inotify): a caller that read a folder (its
// names and each entry's status) asks before trusting what it read, and
// reads again only a folder something happened in.
//
// A folder is watched from start() on: every change of an entry directly
// in it (created, removed, renamed in or out, written, truncated, its
// mode, owner or times set) and the folder's own removal or rename is
// noted by the kernel as it completes, so a change made before
// unchanged() asks is already queued when it reads the notes (read
// without waiting). unchanged() is false, the caller reads the folder
// again, whenever the notes cannot tell or the folder cannot be opened
// now (as its listing could not be read): no watch could be set, the
// kernel's queue overflowed (notes were lost, for every folder), the path
// now names another folder (it or a folder above it replaced), or the
// folder lies on a file system other than a local disk's or memory's (a
// network file system's changes made by another machine raise no notes).
// Safe to call from several threads.

#include "files/files_export.h"

#include <QByteArray>

#include <memory>

namespace zelk {

class ZELK_FILES_EXPORT FolderWatch
{
public:
    FolderWatch();
    ~FolderWatch();
    FolderWatch(const FolderWatch &) = delete;
    FolderWatch &operator=(const FolderWatch &) = delete;

    // Which folder: its device and inode.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity &o) const { return device == o.device && inode == o.inode; }
        bool operator!=(const Identity &o) const { return !(*this == o); }
    };

    // Watches the folder at `path` (links followed) from now on, as if
    // nothing had happened in it yet; `id` gets which folder that is. The
    // caller reads the folder after this, and trusts what it read only of
    // the folder `id` names (the one it opened may be another, replaced
    // meanwhile). False when the folder cannot be watched: unchanged() then
    // stays false for the path.
    bool start(const QByteArray &path, Identity *id);

    // True when the folder at `path` is still the one start() watched last
    // for the path and the kernel noted no change in it since.
    bool unchanged(const QByteArray &path);

    // Forgets every folder (no watch is kept).
    void clear();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace zelk
