#pragma once
// The input modules a page lists for the current system, without its
// widgets: the records read from the working copy (ModuleList) with the
// page's own module files on top, those it wrote or deleted and did not
// apply yet (ModuleStaging). It decides what a delivery, a rescan of the
// folder or the page's own files change in the list, which number a new
// module gets, where a module is read and written, what a delete leaves
// for Apply and what Apply puts into the working copy; the page only turns
// the answers into rows.

#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/modules/modulelist.h"
#include "config_alarm_utilities/modules/modulestaging.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>

namespace zelk {

class cAcqFile;

class InputModules
{
public:
    // `owner` names the page (its menu path): the ConfigTool of its modules
    // and the owner of its unapplied files among the pages of the process.
    explicit InputModules(const QString &owner);

    const QString &owner() const { return m_owner; }

    ModuleList &records() { return m_records; }
    const ModuleList &records() const { return m_records; }
    ModuleStaging &staging() { return m_staging; }
    const ModuleStaging &staging() const { return m_staging; }

    // The module open in the editor (null: none). A record that goes
    // (remove, clear) is open no more.
    cAcqFile *open() const { return m_open; }
    void setOpen(cAcqFile *module) { m_open = module; }
    bool isOpen(const cAcqFile *module) const { return module && module == m_open; }
    void remove(cAcqFile *module);
    void clear();

    // What a rename of the open module to `text` comes to. The name goes
    // into the module file's [System] section: it passes the item-name rule
    // of the alarm files, and the module lists read it back whole only up
    // to their length. Empty: nothing typed (the old name stays, no box);
    // Clashes: another module carries it; Invalid: `why` says why;
    // Allowed: the open module may take it.
    enum class Rename { Empty, Clashes, Invalid, Allowed };
    Rename checkRename(const QString &text, QString *why) const;
    // The name of a copy of the open module, and why a copy of that name
    // may not be made (empty: it may; from a long name the copy's may be
    // more than the module lists read).
    struct CopyName
    {
        QString name;
        QString problem;
    };
    CopyName copyOfOpen() const;

    // The file the page reads for the module file at path (relative to
    // rootDir): its own unapplied copy, else the working copy's.
    QString localPath(const QString &rootDir, const QString &path) const;

    // A module file the host delivered into the working copy. One the page
    // deleted stays unlisted until its Apply (NotModule).
    ModuleList::Delivered deliver(const QString &rootDir, const QString &path);
    // The page asked the host for the folder dir: its keys are read ahead
    // for the deliveries (ModuleList::readKeysAhead).
    void readKeysAhead(const QString &rootDir, const QString &dir) { m_records.readKeysAhead(rootDir, dir); }

    // Rescans the working copy's folder dir. A file that did not arrive
    // (`missing`) is not listed, whatever copy of it the working copy has;
    // nor is one the page deleted, or the working copy's file where the page
    // keeps a new module of its own (whose record, without a working-copy
    // file, does not vanish).
    ModuleList::Rescan rescan(const QString &rootDir, const QString &dir, const QSet<QString> &missing);

    // The page's unapplied module files of dir on top of the records: a
    // copy whose working-copy file changed since the page first wrote it
    // (another page applied it) is dropped, the others give their names
    // (and are marked modified), and new ones are listed. A delete whose
    // working-copy file changed since is given up.
    struct Overlay
    {
        QList<std::pair<cAcqFile *, QString>> added;   // listed now, with their entry names
        QList<cAcqFile *> renamed;   // listed already: their names may have changed
        QList<cAcqFile *> dropped;   // listed, and no longer the page's module
        bool undeleted = false;      // a delete was given up: rescan again
    };
    Overlay overlayOwnFiles(const QString &rootDir, const QString &dir);

    // The number of a new module in dir (0: none left): not that of a file
    // that did not arrive (`missingInDir`: it is in the repository), of a
    // module an INPUT process still names (`namedByProcesses`: a new module
    // must not inherit the processes of a deleted one), nor of a new module
    // this or the other input page keeps back.
    int allocateNumber(const QString &rootDir, const QString &dir, const QStringList &missingInDir,
                       const QSet<int> &namedByProcesses) const;

    // Whether a save of `module` writes its file: only on a dirty page, and
    // when it changed (`panelChanged`: the editor holds changes of it) or
    // has no file yet.
    bool needsWrite(const QString &rootDir, const cAcqFile &module, bool dirty, bool panelChanged) const;
    // The root below which the module file at path is written: the page's
    // own folder when it writes (made ready; empty when it cannot be made,
    // or the working copy's file could not take it at Apply), else where
    // it reads it.
    QString writeRoot(const QString &rootDir, const QString &path, bool writes);
    // After a save of `module` (`wrote`: needsWrite said so) the record
    // keeps the working copy's stamp `before`; a written file is the page's
    // own until Apply, and the module is modified.
    void noteSaved(cAcqFile &module, const FileStamp &before, bool wrote);

    // The page deleted `module` (inWorkingCopy: its working copy has the
    // file): Apply removes that file only while it is as the page last saw
    // it; the page's own copy goes.
    void noteDeleted(const cAcqFile &module, bool inWorkingCopy);

    // Apply: the page's files and deletes of dir go into the working copy;
    // the records written take the working copy's stamps.
    ModuleStaging::Applied applyFolder(const QString &rootDir, const QString &dir);

private:
    const QString m_owner;
    ModuleList m_records;
    ModuleStaging m_staging;
    cAcqFile *m_open = nullptr;
};

} // namespace zelk
