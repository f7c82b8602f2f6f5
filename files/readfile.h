#pragma once
// Reading a file whole, for every reader of the tree's files.

#include "files/files_export.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace zelk {

// Reads a regular file whole into bytes. False, with the reason ("... is
// not a file", "... cannot be read: ..."), for anything else (a FIFO or
// device would block or never end) or a file that cannot be opened.
ZELK_FILES_EXPORT bool readFileBytes(const QString &path, QByteArray *bytes, QString *error = nullptr);

// A file's bytes as a view, for reading them once to compare or copy: a
// large file mapped from the page cache when it maps (no copy, no fresh
// buffer to fault in), a small one (or one that does not map) read whole,
// unbuffered. Unmapping a file stops every thread of the process to flush
// its address map: for the thousands of small files of a folder's transfer
// that costs more than reading them. The file is opened, its status read
// and its bytes read with the system's own calls, once each (a folder's
// transfer opens thousands of them on several threads).
class ZELK_FILES_EXPORT FileView
{
public:
    static constexpr qint64 kMapFrom = qint64(1) << 20;

    FileView() = default;
    ~FileView();
    FileView(const FileView &) = delete;
    FileView &operator=(const FileView &) = delete;

    // False when the file cannot be opened or read, is not a regular file,
    // or (size given) is of another size: then it is not read.
    bool open(const QString &path, qint64 size = -1);
    QByteArrayView view() const { return m_view; }
    // The file's status when it was opened, before its bytes were read.
    const struct stat &status() const { return m_status; }

private:
    void close();

    int m_fd = -1;
    void *m_map = nullptr;
    qint64 m_mapped = 0;
    struct stat m_status {};
    QByteArray m_read;
    QByteArrayView m_view;
};

} // namespace zelk
