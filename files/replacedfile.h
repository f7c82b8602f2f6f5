#pragma once
// The file an atomic save is about to replace, kept open across the rename
// and let go on a worker thread.
//
// A save writes a new file beside the old one, syncs it and renames it over
// the old name. The rename drops the old file's last name; when no
// descriptor holds it either, the file system frees its blocks there and
// then, inside the rename, which for a file of megabytes takes as long as
// writing it (some milliseconds). Held open, the old file outlives the
// rename and is freed when the descriptor closes, on a worker thread, off
// the path of the step that saved. Nothing of the save changes: the new
// file is whole and synced before its name moves, and the old one is out of
// sight from the rename on.

#include "files/files_export.h"

#include <QString>

namespace zelk {

class ZELK_FILES_EXPORT ReplacedFile
{
public:
    // Files smaller than this are freed at once (their freeing costs less
    // than handing them over).
    static constexpr qint64 kHoldFrom = 256 * 1024;

    // Opens path when it is a regular file of at least kHoldFrom bytes
    // (size as the caller has just seen it); otherwise holds nothing.
    ReplacedFile(const QString &path, qint64 size);
    // Hands the old file to a worker thread, which closes it.
    ~ReplacedFile();
    ReplacedFile(const ReplacedFile &) = delete;
    ReplacedFile &operator=(const ReplacedFile &) = delete;

    bool isHeld() const { return m_fd >= 0; }

    // Waits until every file handed over so far is closed (tests, and
    // whoever wants the space back now).
    static void waitForReleases();

private:
    int m_fd = -1;
};

} // namespace zelk
