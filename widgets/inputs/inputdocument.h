#pragma once
// What an input-module page edits, as its host session drives it
// (config_alarm_utilities/pagedocument.h), without a widget: the listed
// modules with the page's own module files (InputModules) and their rows
// (InputModuleListModel), the editor's module and processes (InputEditor)
// and the process changes of systems left. It decides what the page's
// module operations do (open, New, Duplicate, rename, Delete, a rescan, a
// change of system) and drives the editor through them. It holds the rules
// of the local saves and of Apply: the open module
// is written into the page's own copy (only while the page is dirty, only
// when its folder is locked for the page, never over a file that could not
// be read); the process changes go into proc_def.cfg by Apply only (the
// current system's and those kept for systems left); the page's own module
// files of a folder go into the working copy just before that folder goes
// up; the held inputs folders and files are uploaded, but not a folder
// whose open module, nor a file whose changes, could not be written. The
// page asks for its files itself (the system chosen, the device-model
// loaders), so the document names no needs. It has no window: its boxes
// are asked for (notice, notLocked) and the page shows them.

#include "config_alarm_utilities/modules/inputprocesses.h"
#include "config_alarm_utilities/pagedocument.h"

#include <QSet>
#include <QString>

#include <map>
#include <memory>

namespace zelk {

class cAcqFile;
class HostSession;
class InputEditor;
class InputModuleListModel;
class InputModules;
class InputTransfers;

class InputDocument : public PageDocument
{
    Q_OBJECT

public:
    // Over the page's modules, session and transfers (the write rights);
    // the editor comes with setEditor, before the first save.
    InputDocument(InputModules &modules, HostSession &session, InputTransfers &transfers,
                  QObject *parent = nullptr);

    void setEditor(InputEditor *editor) { m_editor = editor; }

    // The rows of the module list over the modules (the page's list widget
    // shows them).
    InputModuleListModel &list() { return *m_list; }

    // Delete: the open module deleted for the next Apply (deleteOpen) and
    // let go: its row and record go, the editor empties, the page is dirty.
    // No when it may not go or its file could not (deleteOpen's box said
    // why); Unlisted when the list did not hold it.
    enum class Deleted { No, Listed, Unlisted };
    Deleted deleteAndCloseOpen();
    // A name typed into the row of the module file at path. Only the open
    // module is renamed: another row keeps its name. Renamed: its row and
    // heading follow and the page is dirty (the name reaches the file with
    // the next save). Else the row shows the old name again, `problem` is
    // the text of the box that says why (none when nothing or the same name
    // was typed) and `again` whether renaming starts again after it.
    struct Renamed
    {
        bool renamed = false;
        QString problem;
        bool again = false;
    };
    Renamed renameOpen(const QString &path, const QString &text);
    // Reads the inputs folder again (the list model's rescan); the open
    // module, changed on disk while the editor holds no unsaved edits of
    // it, is read again, so an edit made afterwards is made on what the
    // file holds and the next save does not write the older copy back.
    struct Rescanned
    {
        bool openDisowned = false;   // it went to another plug-in: it went
        bool openReread = false;     // its row is to be selected again
        bool openReloaded = false;   // the editor read it again
    };
    Rescanned rescan();

    // --- The system ---------------------------------------------------------------
    // The system chosen (empty: none). The open module is saved first: when
    // that could not be done and another system is chosen, the page stays
    // on its system (Stayed; the selector shows the other one, choosing it
    // again once the file can be written moves on). A system left empties
    // the page (leaveSystem; `left`), the one chosen is entered
    // (enterSystem: CheckedOut or ReadAgain; None for no system).
    enum class Entered { Stayed, None, CheckedOut, ReadAgain };
    struct Chosen
    {
        Entered entered = Entered::None;
        bool left = false;
    };
    Chosen chooseSystem(const QString &system);

    // The page leaves its system: the module list emptied (the open module
    // leaves the editor), the editor's processes forgotten, their changes
    // not applied yet kept for that system's proc_def.cfg (save() writes
    // them; they come back when the system is chosen again), its transfers
    // ended.
    void leaveSystem();
    // Enters `system`: its process file (the changes kept for it back into
    // the editor, on top of what it reads; the file read at once when it is
    // here already) and its inputs folder. True when the folder is checked
    // out anew (never loaded, or its lock was refused: the list is emptied,
    // its files come again); false when the page's copy is read again.
    // The page asks for the folder after it read it (requestInputsFolder).
    bool enterSystem(const QString &system);

    // --- Local saves -------------------------------------------------------------
    // The file the page reads for a module: its own unapplied copy, else
    // the working copy's.
    QString modulePath(const QString &fileName) const;
    // Whether the editor refused the module's file as unreadable.
    bool isUnread(const cAcqFile *module) const;
    // Writes the module into the page's own copy, not the working copy's
    // folder (only while the page is dirty and only when its folder is
    // locked for this page); Apply puts it into the working copy. False
    // when nothing was written: not writable (a changed module: a "Lock"
    // box once per folder), never read, or it could not be written (an
    // "Error" box).
    bool saveModule(cAcqFile *module);
    // saveModule of the open module, false when the page may write the
    // file and could not (an "Error" box said so), or may not write it and
    // it was edited: the edits are then only in the editor, which must keep
    // them.
    bool saveOpenModule();
    // Writes the process changes into the current system's proc_def.cfg,
    // by Apply only (docs/decisions.md). Changes to a file the page does not
    // hold are not saved: false (a "Lock" box says so), never success.
    bool saveProcesses();
    // Asks once per path for the box that says changes to it cannot be
    // saved.
    void reportReadOnly(const QString &path);

    // --- The open module in the editor ----------------------------------------------
    // The editor's heading over an open module: prefix + its name + "</h1>";
    // "<h1>Module</h1>" without one.
    void setHeadingPrefix(const QString &prefix) { m_headingPrefix = prefix; }
    // The caption of the boxes that say why no module was made.
    void setModuleCaption(const QString &caption) { m_moduleCaption = caption; }
    void showHeading();
    // Tells the editor what it may change: the open module (openRights)
    // and the processes (proc_def.cfg held).
    void updateWriteAccess();
    // The editor reads the processes of the current system's proc_def.cfg
    // (its path in the tree), and is told what it may change.
    void readProcesses(const QString &path);
    // While the editor reads a module its changes do not make the page
    // dirty (from the start until a module was opened or made).
    bool isLoading() const { return m_loading; }
    // Opens the module of the file at path (empty or not listed: none) in
    // the editor, the open module saved first: false when that could not
    // be saved (the "Error" box said why), it stays open with its edits.
    // The heading names the module opened whether or not its file could
    // be read.
    bool openModule(const QString &path);
    // Reads the open module's file into the editor again (it changed on
    // disk, or the documents its inputs are looked up in arrived).
    void reloadOpen();
    // Shows the open module again with the device-model documents that
    // arrived after it was read: its edits not saved yet go into the page's
    // own copy first, which is then read, and the input shown before is
    // shown again. False when nothing was done: edits that may not be
    // saved (no lock for the folder), or could not be, stay shown as they
    // are (the inputs read without the documents kept what their file
    // holds).
    bool reopenWithDocuments();
    // The editor changed something: the page is dirty, unless the editor
    // is reading a module.
    void editorChanged();
    // The row of the module file at `path` named `name` selected: its
    // module is opened (openModule; none when not listed). Same when it is
    // open already; Stayed when the open module could not be saved (the
    // "Error" box said why) and stays open with its edits.
    enum class Selected { Same, Stayed, Opened };
    Selected select(const QString &path, const QString &name);
    // A device-model list or description folder arrived: the open module,
    // read without it, is to be shown again with it (showWithDocuments).
    // Opening another module reads it with what is here and drops this.
    void documentArrived();
    // Shows the open module again after documentArrived
    // (reopenWithDocuments): Later while `modalOpen` (a dialog may hold the
    // editor's rows) or while a module is being read; Reopened when it was
    // shown again; Nothing when there is nothing to show (no module open,
    // its file unread, nothing arrived since it was opened) or its edits
    // stay shown as they are.
    enum class Reshown { Nothing, Later, Reopened };
    Reshown showWithDocuments(bool modalOpen);
    // The levels of the inputs folder `dir` the working copy lacks are
    // made; false, with an error box naming what could not be made, when
    // that failed.
    bool makeInputsFolder(const QString &dir);

    // New (a new module without a file yet) and Duplicate (a copy of the
    // open module, modified): listed and open, the page dirty, and the
    // module written at once into the page's own copy (a module without a
    // file would go from the list when the folder is read again: its
    // checkout completing after its lock came, say). No module, and the
    // text of the box that says why (asked for with the module caption),
    // when none was made: no number left, or the copy's name is not
    // allowed.
    struct Made
    {
        cAcqFile *module = nullptr;
        QString problem;
    };
    Made newModule();
    Made copyOpen();

    // --- The module operations' rules --------------------------------------------
    // What may be done with the open module: changed, copied and renamed
    // (its folder locked for the page and its file read), deleted (its
    // folder locked: a module that could not be read may go, but a copy of
    // it would be empty and a new name of it could never be saved). None
    // without an open module.
    struct OpenRights
    {
        bool change = false;
        bool remove = false;
    };
    OpenRights openRights() const;
    // The file of a new module in the current inputs folder (number 0 and
    // empty names when no number is left): not the number of a file that
    // did not arrive, of a module an INPUT process of the editor names, nor
    // of a new module this or the other input page keeps back.
    struct NewFile
    {
        QString entry;   // the bare file name
        QString path;    // relative to the root
        int number = 0;
    };
    NewFile newModuleFile() const;
    // Deletes the open module for the next Apply (its file leaves the
    // working copy then, while it is as the page last saw it; its own copy
    // goes now). False, with an "Error" box, when its working-copy file
    // could not be removed then; the open module stays.
    bool deleteOpen();

    // --- Apply (the session's order) ---------------------------------------------
    // The open module and the process changes written (false when one
    // could not be: the user was told), each folder's own module files put
    // in just before it goes up, what goes up named; the records unmodified
    // and the processes unchanged once it all went up.
    bool save() override;
    bool saveFolder(const QString &dir) override;
    QList<Upload> uploads(const TransferLedger &books, bool saved) const override;
    void applied() override;
    // Changed since the last clean: the page is dirty.
    bool isModified() const override;

    // The page asks for what a system needs and routes what arrives to its
    // loaders itself: none, nothing.
    QList<Request> needs(const QString &system) const override;
    void load(const QString &path) override;

    // Processes changed since the last Apply went up.
    bool processesChanged() const { return m_processesChanged; }
    void setProcessesChanged() { m_processesChanged = true; }

    // The process changes of a system left (by its proc_def.cfg), not
    // applied yet: save() writes them into that file, and they go back to
    // the editor, on top of the file's processes, when the system is chosen
    // again (take).
    void keepProcessChanges(const QString &file, ProcessChanges changes);
    std::unique_ptr<ProcessChanges> takeKeptProcessChanges(const QString &file);

signals:
    // Changes to path cannot be saved: the page does not hold it (said once
    // per path).
    void notLocked(const QString &path);

private:
    QString rootDir() const;
    void reportUnwritten(const QString &path);
    void reportError(const QString &text);
    Made notMade(const QString &problem);

    InputModules &m_modules;
    HostSession &m_session;
    InputTransfers &m_transfers;
    InputModuleListModel *m_list;
    InputEditor *m_editor = nullptr;
    bool m_processesChanged = false;
    bool m_loading = true;
    bool m_documentsToShow = false;
    QString m_headingPrefix;
    QString m_moduleCaption;
    std::map<QString, std::unique_ptr<ProcessChanges>> m_keptProcessChanges;
    // What the last save could not write: the open module's folder, the
    // process files.
    QString m_unsavedDir;
    QSet<QString> m_unsavedFiles;
};

} // namespace zelk
