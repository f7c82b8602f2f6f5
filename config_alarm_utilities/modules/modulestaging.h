#pragma once
// The module files a page changed and did not apply yet. Two pages share a
// folder of module files in the working copy (the device-input and the
// driver-status pages a system's inputs folder, the device-output and the
// database-output pages its outputs folder), and each page's Apply mirrors
// the whole folder up: so a page never writes an unapplied module, nor
// removes a deleted one, there. It writes its module files into a private
// folder of its own (the same relative paths below it) and keeps the files
// it deleted as pending; its Apply puts both into the working copy just
// before it mirrors the folder up, and closing without Apply drops them.

#include "files/folderlock.h"
#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QByteArray>
#include <QFileDevice>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace zelk {

class ModuleStaging
{
public:
    // The number of a module file's path in its folder (-1: none).
    using NumberOfPath = int (*)(const QString &path);

    // `owner` names the page among the pages of this process that keep
    // new module files back (their numbers stay taken for each other);
    // `debugPrefix` begins the page's debug lines.
    explicit ModuleStaging(const QString &owner, const QString &debugPrefix = QStringLiteral("ZELK Acq :"));
    ~ModuleStaging();
    ModuleStaging(const ModuleStaging &) = delete;
    ModuleStaging &operator=(const ModuleStaging &) = delete;

    // The private folder module files are written under (made on first
    // use); empty when it cannot be made. It is a "zelk-staging-XXXXXX"
    // folder of the temporary folder, marked and locked (FolderLock) while
    // this object has it; the first one a process makes first removes the
    // ones that processes which died (killed, crashed) left there.
    QString root();

    // Removes the private folders below `parent` whose owner died: this
    // user's marked "zelk-staging-*" folders that nobody holds the lock
    // on. Folders of live owners, unmarked ones and other users' stay.
    // Returns the folders removed.
    static QStringList removeLeftOver(const QString &parent);

    // Whether the page holds its own copy of the module file at path
    // (relative to the working copy's root), or deleted it.
    bool isStaged(const QString &path) const { return m_staged.contains(path); }
    bool isDeleted(const QString &path) const { return m_deleted.contains(path); }
    // The file the page reads for path: its own copy, else the working copy's.
    QString localPath(const QString &rootDir, const QString &path) const;
    // The working copy's stamp of path when the page first wrote or deleted
    // it (null: the working copy had no such file).
    FileStamp baseOf(const QString &path) const;

    // Whether the working copy's file at path could be replaced (or made):
    // a regular writable file with a write bit (not a symbolic link), or
    // none, in a writable folder.
    static bool canReplace(const QString &rootDir, const QString &path);

    // path was written below root(), over the working copy's file as it
    // was at `base` (kept from the first write).
    void noteWritten(const QString &path, const FileStamp &base);
    // The page deleted path; the working copy's file was at `base`. Its
    // own copy goes.
    void noteDeleted(const QString &path, const FileStamp &base);
    // Forgets the page's copy of path, or its delete.
    void forget(const QString &path);

    // Paths of one folder (relative to the root) the page wrote / deleted.
    QStringList stagedIn(const QString &dir) const;
    QStringList deletedIn(const QString &dir) const;
    // The numbers of the new module files (not in the working copy) that
    // any page of this process keeps back in dir.
    static QSet<int> reservedNumbers(const QString &dir, NumberOfPath numberOf = moduleNumberOfPath);

    // Puts the page's module files of dir into the working copy (each
    // written atomically) and removes the files it deleted there, unless
    // the working copy's file changed since (another page applied it).
    // All or nothing: when one file cannot be written or removed, what was
    // changed is put back and everything stays the page's own; once all
    // is done it is forgotten.
    struct Applied
    {
        QStringList written;     // into the working copy
        QStringList unwritten;   // could not be written
        QStringList unremoved;   // could not be removed
        bool complete() const { return unwritten.isEmpty() && unremoved.isEmpty(); }
    };
    Applied commit(const QString &rootDir, const QString &dir);

    // Drops everything not applied.
    void clear();

private:
    struct Original
    {
        QString path;                       // relative to the root
        FileStamp stamp;                    // null: there was no file
        QFileDevice::Permissions permissions;
        QByteArray bytes;                   // the file's, as it was
    };
    // Puts the working copy's file back as it was before the commit.
    void restore(const QString &rootDir, const Original &original);
    void publish() const;

    const QString m_owner;
    const QString m_prefix;
    // Held as long as m_dir is there (declared first: it goes after it).
    FolderLock m_lock;
    std::unique_ptr<QTemporaryDir> m_dir;
    QHash<QString, FileStamp> m_staged;
    QHash<QString, FileStamp> m_deleted;
};

} // namespace zelk
