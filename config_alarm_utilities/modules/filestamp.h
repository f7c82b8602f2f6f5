#pragma once
// The reload check of every page: a file counts as changed since it was
// read when its path, its size or its last-modified time differs, never by
// the time alone (a save within the clock's resolution keeps the time).

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

class QFileInfo;

namespace zelk {

// The path as QFileInfo::absoluteFilePath gives it (absolute and clean):
// an absolute path that is clean already is taken as it is, without the
// file engine (thousands of files a folder).
QString absoluteFilePath(const QString &path);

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

// The entries of one folder with their stamps, listed again on every call
// (one pass over the folder, one status read per entry, links followed as
// QFileInfo follows them). A stamp whose file kept its size and time since
// the last listing is the one made then, so a rescan of a large folder
// builds no new date for an unchanged file. The last listings are the
// process's, whichever list made them: a page built again lists the same
// folder as its predecessor did, and an unchanged folder keeps its names,
// stamps and order.
class FolderStamps
{
public:
    struct Entry
    {
        QString name;
        bool isFile = false;   // a regular file (through a link too)
        bool isDir = false;    // a folder (through a link too)
        FileStamp stamp;       // null when the entry cannot be read (a broken link)
    };
    // Every entry of dir but "." and "..", hidden ones included, sorted by
    // name with letter case ignored. Empty when dir cannot be read.
    const QList<Entry> &list(const QString &dir);

private:
    struct Seen
    {
        QByteArray raw;   // the name as the folder holds it
        QString name;
        bool read = false;   // the status could be read
        qint64 size = -1;
        qint64 modifiedNs = 0;
        FileStamp stamp;
    };
    // A folder's last listing in its own order, and its order by name: an
    // unchanged folder lists its names in the same order again.
    struct Listing
    {
        QList<Seen> seen;
        QList<qsizetype> byName;
    };
    // The last listing of folder, taken from the process's last few (a
    // page goes back and forth between systems; empty when there is none),
    // and given back once listed again. Safe to call from several threads.
    struct KeptListings;
    static Listing takeListing(const QString &folder);
    static void keepListing(const QString &folder, Listing listing);

    QList<Entry> m_entries;
};

} // namespace zelk
