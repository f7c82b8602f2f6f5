#pragma once
// The reload check of every page: a file counts as changed since it was
// read when its path, its size or its last-modified time differs, never by
// the time alone (a save within the clock's resolution keeps the time).

#include <QDateTime>
#include <QString>

class QFileInfo;

namespace zelk {

struct FileStamp
{
    QString path;        // absolute
    qint64 size = -1;
    QDateTime modified;

    // No file was there.
    bool isNull() const { return path.isEmpty(); }
    bool operator==(const FileStamp &o) const
    {
        return path == o.path && size == o.size && modified == o.modified;
    }
    bool operator!=(const FileStamp &o) const { return !(*this == o); }

    // The stamp of the file now; a null stamp when nothing is there.
    static FileStamp of(const QString &fullPath);
    // The stamp of a file a folder listing gave (its status is read once
    // for the listing and the stamp).
    static FileStamp of(const QFileInfo &listed);
};

} // namespace zelk
