#pragma once
// The rows of an input-module page's module list, without a widget: one row
// per module record the page lists (its InputModules: the working copy's
// files with the page's own unapplied files on top), in the order they were
// listed (the view sorts them by name). What a delivery, a rescan of the
// folder, a file that did not arrive, a new module, a copy and a rename
// change in the list is decided here and tested without a window; the
// page's list widget only shows the rows (widgets/modulelistrows.h) and the
// page turns the answers into its panel's steps and its boxes.

#include "config_alarm_utilities/modules/inputmodules.h"

#include <QAbstractListModel>
#include <QSet>
#include <QString>

#include <vector>

namespace zelk {

class cAcqFile;

class InputModuleListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // Column 0 of a row shows the module's name (Qt::DisplayRole); these
    // roles give its file's path relative to the root (the list widget's
    // ModuleListView::PathRole: rows and records meet by path, never by
    // name) and the path's bare file name.
    enum Role { PathRole = Qt::UserRole, FileRole = Qt::UserRole + 1 };

    InputModuleListModel(InputModules &modules, const QString &rootDir, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    InputModules &modules() { return m_modules; }
    const InputModules &modules() const { return m_modules; }
    cAcqFile *moduleAt(int row) const;
    int rowOf(const cAcqFile *module) const;
    // The module of a row that carries path; when none does, the last one
    // listed under name.
    cAcqFile *moduleOf(const QString &path, const QString &name) const;

    // --- Listing ----------------------------------------------------------------
    // A row for the module, its record listed first when it is not yet.
    void add(cAcqFile *module);
    // The module's row and record go; the open module is open no more
    // (openLeaving before it goes, openChanged after).
    void remove(cAcqFile *module);
    // Every row and record (the open one with them, as remove says).
    void clear();
    // The module's name or file changed: its row shows it.
    void refresh(cAcqFile *module);

    // A module file of the folder the host delivered (path relative to the
    // root): listed, its row updated, or not listed (no longer the page's,
    // unreadable: a listed record goes, unless it is the open module).
    void deliver(const QString &path);
    // The page asked the host for the folder dir (relative to the root):
    // the keys of its module files are read ahead for the deliveries.
    void readKeysAhead(const QString &dir) { m_modules.readKeysAhead(m_rootDir, dir); }
    // A file of the folder that did not arrive: a record listed from
    // before goes (not the open module).
    void dropUndelivered(const QString &path);

    // Reads the folder dir again (InputModules::rescan, then the page's own
    // files on top, again while a delete was given up). What became of the
    // open module:
    struct Rescan
    {
        bool openDisowned = false;   // its file went to another plug-in: it went
        bool openReread = false;     // its file changed on disk: read again
    };
    Rescan rescan(const QString &dir, const QSet<QString> &missing);

    // --- The open module ------------------------------------------------------------
    cAcqFile *open() const { return m_modules.open(); }
    void setOpen(cAcqFile *module) { m_modules.setOpen(module); }
    // A new module (no file yet) listed and open.
    cAcqFile *addNew(const QString &path, const QString &entry, int number);
    // A copy of the open module under copyName (InputModules::copyOfOpen),
    // modified, listed and open.
    cAcqFile *addCopyOfOpen(const QString &path, const QString &copyName, int number);
    // Renames the open module to text when InputModules::checkRename allows
    // (its row and heading follow, the module is modified: the name reaches
    // its file with the next save); the answer as checkRename gives it.
    InputModules::Rename renameOpen(const QString &text, QString *why);

signals:
    // The open module is about to leave the list (its file vanished or went
    // to another plug-in, it was deleted, the list was emptied): the editor
    // lets it go.
    void openLeaving();
    // The open module left the list, or its name changed: its heading
    // follows.
    void openChanged();

private:
    // A row for a module the records list already (a delivery, a rescan
    // and the page's own files list theirs).
    void addRow(cAcqFile *module);
    // The page's own files of dir on top of the records.
    void overlay(const QString &dir, const QSet<QString> &missing, Rescan &result);

    InputModules &m_modules;
    const QString m_rootDir;
    std::vector<cAcqFile *> m_rows;
};

} // namespace zelk
