#pragma once
// The output modules a page lists for the current system, without its
// widgets: the records read from the working copy (OutputModuleList) with
// the page's own module files on top, those it wrote or deleted and did
// not apply yet (ModuleStaging). The two output pages share a system's
// outputs folder and each mirrors it up at its Apply, so neither writes
// nor removes a module file there before its own Apply. This decides what
// a rescan of the folder or the page's own files change in the list, which
// number a new module gets, where a module is read and written, what a
// delete leaves for Apply and what Apply puts into the working copy; the
// page only turns the answers into rows and boxes.

#include "config_alarm_utilities/modules/coutputfile.h"
#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/modules/modulelist.h"
#include "config_alarm_utilities/modules/modulestaging.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace zelk {

class OutputModules
{
public:
    // `owner` names the page (its menu path): the ConfigTool of its modules
    // and the owner of its unapplied files among the pages of the process.
    explicit OutputModules(const QString &owner);

    OutputModuleList &records() { return m_records; }
    const OutputModuleList &records() const { return m_records; }
    ModuleStaging &staging() { return m_staging; }
    const ModuleStaging &staging() const { return m_staging; }

    // The file the page reads for the module at path (relative to
    // rootDir): its own unapplied copy, else the working copy's.
    QString localPath(const QString &rootDir, const QString &path) const;
    // The same, or "deleted" for a module the page deleted and did not
    // apply yet.
    QString heldFile(const QString &rootDir, const QString &path) const;
    // Where the page writes the module at path: a file below its own
    // folder. Empty, with *error set, when that folder cannot be made or
    // the working copy's file could not take the module at Apply (a
    // regular writable file, or none, in a writable folder).
    QString ownFile(const QString &rootDir, const QString &path, QString *error);
    // The page wrote its copy of the module at path; `base` is the working
    // copy's stamp it was read at (null: a new module).
    void noteWritten(const QString &path, const FileStamp &base) { m_staging.noteWritten(path, base); }
    // The page deleted the module at path: its own copy goes, and the
    // working copy's file (when there is one) goes at Apply.
    void noteDeleted(const QString &rootDir, const QString &path);
    // Whether the page keeps a new module at path (none in the working
    // copy yet).
    bool isOwnNew(const QString &path) const;

    // Rescans the working copy's folder dir. A file that did not arrive
    // (`missing`) is not listed, whatever copy of it the working copy has;
    // nor is one the page deleted, or the working copy's file where the
    // page keeps a new module of its own. A delete whose working-copy file
    // another page changed since is given up first, so that file is listed
    // again.
    OutputModuleList::Rescan rescan(const QString &rootDir, const QString &dir, const QSet<QString> &missing);

    // The page's unapplied module files of dir on top of the records: a
    // copy whose working-copy file another page changed since gives way to
    // that file (forgotten); the others are read into their records, which
    // keep the working copy's stamp and count as modified, and new ones
    // are listed. The open module `current` keeps the name it shows.
    struct Overlay
    {
        QList<cOutputFile *> added;     // listed now
        QList<cOutputFile *> renamed;   // listed already: their names may have changed
        QList<cOutputFile *> dropped;   // listed, and no longer the page's module
    };
    Overlay overlayOwnFiles(const QString &rootDir, const QString &dir, cOutputFile *current);

    // The number a new module of dir gets (0 or less: none is free): not
    // one of a file that did not arrive (`missingInDir`: it is in the
    // repository), nor one of a new output not applied yet (either output
    // page's).
    int allocateNumber(const QString &rootDir, const QString &dir, const QStringList &missingInDir) const;

    // Apply: the page's module files of dir and its deletes go into the
    // working copy, all of them or none; the records of the files written
    // take the working copy's stamps.
    ModuleStaging::Applied commit(const QString &rootDir, const QString &dir);

private:
    const QString m_owner;
    OutputModuleList m_records;
    ModuleStaging m_staging;
};

} // namespace zelk
