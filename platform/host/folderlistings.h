#pragma once
// The host's listings of a folder's regular files with their statuses, and
// the listings it keeps while the kernel notes no change in their folders
// (a page opened again lists the same unchanged folders of thousands of
// files on both sides; each listing read a status a file). Internal to the
// host library.

#include "files/folderwatch.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

#include <sys/stat.h>

namespace zelk {
namespace host {

// What a folder listing tells of a file: enough to see that it was not
// touched since (any write, rename over it or change of mode moves its
// change time, which no one can set).
struct FileStatus
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;

    bool operator==(const FileStatus &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs
            && changedNs == o.changedNs;
    }
    bool operator!=(const FileStatus &o) const { return !(*this == o); }
};

// The status of a stat() result.
FileStatus statusOf(const struct stat &st);

struct ListedFile
{
    QString name;
    FileStatus status;
    mode_t mode = 0;
    // The file has names in other folders too: a change made through one
    // of them is noted to that folder only.
    bool linkedElsewhere = false;
};

bool byName(const ListedFile &a, const ListedFile &b);

// The regular files directly in `dir` (no links, hidden ones included) with
// their status, in code-unit order of their names: one pass over the
// folder, one status read per entry (a large folder's read by a few threads
// at once). A folder that is not there has no files; `read`, when given, is
// false when the folder is there but cannot be read (its files are unknown,
// not none). `links`, when given, gets the names of the symbolic links
// there, in code-unit order. `folder`, when given, gets which folder was
// read (untouched when none was).
QList<ListedFile> regularFilesIn(const QString &dir, bool *read = nullptr, QStringList *links = nullptr,
                                 FolderWatch::Identity *folder = nullptr);

// regularFilesIn, answered from the listing of the folder taken last when
// the kernel noted no change in the folder since the listing began
// (zelk::FolderWatch, files/folderwatch.h), and the folder is still the
// one listed. The statuses of files that have names in other folders are
// read again each time (their changes through another name raise no note
// here); when one moved, the folder is listed again. Safe to call from
// several threads.
class FolderListings
{
public:
    QList<ListedFile> list(const QString &dir, bool *read = nullptr, QStringList *links = nullptr);
    // How many listings were answered from a kept one.
    int keptAnswers() const { return m_keptAnswers.load(); }

private:
    struct Kept
    {
        QList<ListedFile> files;
        QStringList links;
    };
    bool stillLinkedSame(const QString &dir, const Kept &kept) const;

    FolderWatch m_watch;
    QMutex m_mutex;
    QHash<QByteArray, Kept> m_kept;
    std::atomic<int> m_keptAnswers{0};
};

} // namespace host
} // namespace zelk
