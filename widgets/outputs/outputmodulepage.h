#pragma once
// What the main widgets of the two output plug-ins (device output and
// database output) share: the frame every host call meets alike (the
// windows and menu handed to the host, the dirty state, the About text,
// the commands sent and the paths asked for), the browser dock with the
// alarm system selector above the module file list, the menu and tool bar
// that carry the four module actions, the rename of the open module
// through its row, and the boxes for a module file that cannot be removed
// and an outputs folder that cannot be made. Each page keeps its own
// texts, slots and the steps that follow (titles, locks, exports). The
// host protocol is the page's zelk::HostSession
// (config_alarm_utilities/hostsession.h): this frame hands it every reply,
// forwards its commands and shows the boxes every output page shows for
// its refused locks and failed uploads.

#include "sdk/config_plugin_base.h"
#include "config_alarm_utilities/hostsession.h"
#include "config_alarm_utilities/modules/modulelist.h"
#include "config_alarm_utilities/modules/outputmodules.h"

#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CSitepick;
class QAction;
class QDockWidget;
class QLoggingCategory;
class QPoint;
class QMenu;
class QToolBar;
class QTreeWidgetItem;
class QWidget;

namespace zelk {

class ModuleListView;

// The main widget of an output page as the host meets it. The page builds
// its browser dock, menu and tool bar into the members below; this frame
// hands them to the host and deletes those the host never took.
class OutputModulePage : public config_plugin_base
{
    Q_OBJECT
    // Read-only views of the state both output pages hold, for tests and
    // the host's scripts (each page adds its own).
    Q_PROPERTY(QString currentSystem READ currentSystemName)
    Q_PROPERTY(QString currentFile READ currentFilePath)
    Q_PROPERTY(QString currentFileName READ currentFileName)
    Q_PROPERTY(QStringList modules READ moduleList)
    Q_PROPERTY(QStringList lockedDirs READ lockedDirList)
    Q_PROPERTY(QStringList completedDirs READ completedDirList)
    Q_PROPERTY(bool navigationPending READ isNavigationPending)
    Q_PROPERTY(QString pendingNavigation READ pendingNavigationContext)
    Q_PROPERTY(int pendingUploads READ pendingUploadCount)
    Q_PROPERTY(bool dbFlag READ isDbFlagSet)
    Q_PROPERTY(QStringList processNames READ processNameList)
    Q_PROPERTY(QStringList missingFiles READ missingFileList)

public:
    // Which of the page's two windows dockWindows() lists first.
    enum class DockOrder { ToolBarFirst, BrowserFirst };

    // `aboutText` is the whole text about() gives; `debugPrefix` opens
    // the page's and its session's debug lines ("slotcast::"), written
    // under the page's `category`.
    using Category = const QLoggingCategory &(*)();
    OutputModulePage(const QString &rootDir, const QString &name, const QString &reservedText,
                     const QString &aboutText, DockOrder dockOrder, const QString &debugPrefix, Category category);
    ~OutputModulePage() override;

    Q_DISABLE_COPY_MOVE(OutputModulePage)

    // The tool bar and the browser dock in the page's order, and the menu
    // (each while it exists).
    QDockWindowList dockWindows() override;
    QPopupMenuList popupMenus() override;
    // Shown: asks for the system list, chooses the selector's system
    // again and asks for what the document needs whatever the system.
    // Hidden: the open module is saved.
    void activate(bool shown) override;
    // Every reply goes to the session.
    void commandReply(config_plugin_reply *reply) override;
    // Opens the module of the context "module;process" and makes the
    // process current: kept while the page's files have not all come
    // (navigationParts), the "File not found" and "Process not found"
    // boxes otherwise; a context of more parts, or a blank process, opens
    // the module only.
    void navigateTo(const QString &menuPath, const QString &context) override;

    // Enables the actions and the editor page by the locks held; the
    // session's lock replies call it.
    virtual void updateLockState() = 0;

    // --- Property readers ---------------------------------------------------
    QString currentSystemName() const { return currentSystem; }
    QString currentFilePath() const;
    QString currentFileName() const;
    QStringList moduleList() const { return modules.describe(); }
    QStringList lockedDirList() const { return transfers().lockedDirs(); }
    QStringList completedDirList() const { return transfers().loadedDirs(); }
    bool isNavigationPending() const { return navigationPending; }
    QString pendingNavigationContext() const { return pendingNavigation; }
    int pendingUploadCount() const { return transfers().pendingUploadCount(); }
    bool isDbFlagSet() const { return dbFlag.isSet(); }
    // The processes of the current system's process file, in its order.
    virtual QStringList processNameList() const = 0;
    // The process the editor page shows (empty: none).
    virtual QString currentProcessName() const = 0;
    // Files of the outputs folders that did not arrive.
    QStringList missingFileList() const { return session().missing().files(); }

signals:
    void command(QString op, QString arg);

public slots:
    QString about() override;
    bool isDirty() override;
    // The session writes the document and uploads what it holds.
    void apply() override;
    // Chooses the alarm system (the selector's, and again at activate):
    // the open module saved first (the page stays when it cannot be), the
    // page cleared for another or no system, then what the system needs
    // asked for; what is there already is shown from the working copy.
    void selectSystem(const QString &system);
    // A change of the user to the open module (none while the page loads
    // it): the module is modified and the document changed.
    void markDirty();

    // The module actions and the file list's edit, alike on both pages up
    // to the page's own step (the hooks below): New (while enabled, the
    // open module saved first), Delete (deleteOpenModule, then the record
    // and its row dropped), Copy (beginCopy's name) and a confirmed rename
    // of the open module's row (outputpage::renameOpenModule under the
    // page's naming and renameProblem).
    void menuNewFile();
    void menuDeleteFile();
    void menuDuplicateFile();
    void renameModule(QTreeWidgetItem *item, int column, const QString &text);
    // The file list's context menu: the page's menu at `pos` (run until
    // it closes where the page's windows say so).
    void fileListContextMenu(QTreeWidgetItem *item, const QPoint &pos, int column);
    // The page's slots the frame's windows connect.
    virtual void menuRename() = 0;
    virtual void selectFile(QTreeWidgetItem *item) = 0;
    // The editor's process opens the process page on it.
    void EditProcess();

public:
    // For tests and the host's scripts: the absolute path of the file the
    // page holds for the module at path (relative to rootDir): its own
    // copy of a module it saved and did not apply yet, else the working
    // copy's file. "deleted" when the page deleted it and did not apply.
    Q_INVOKABLE QString heldModuleFile(const QString &path) const;

protected:
    void send(const QString &word, const QString &arg);
    // The page's session with the host, and its books.
    zelk::HostSession &session() { return *m_session; }
    const zelk::HostSession &session() const { return *m_session; }
    const zelk::TransferLedger &transfers() const { return m_session->ledger(); }
    // Asks for what the chosen system needs and is not there yet: its
    // process file and its outputs folder (the host answers later). Says
    // which were there already: the page shows them from the working
    // copy.
    struct SystemFiles
    {
        bool processesThere = false;
        bool folderThere = false;
    };
    SystemFiles requestSystem(const QString &system);

    // The page's document (what Apply writes and uploads).
    void useDocument(PageDocument *document);

    // --- The page's windows ------------------------------------------------------
    // The texts of the page's windows. The browser dock is named after the
    // page (its name + "/browser"), the tool bar too (+ "/" + its title),
    // and the menu "&" + the browser's title. The module actions are named
    // by `noun`: "New", "Delete", "Rename" + noun as icon text and tool
    // tip, "&New", "&Delete", "&Copy", "&Rename" + noun in the menu;
    // Copy's tip is "Duplicate Output". Their keys: Ctrl+N, `deleteKey`,
    // Ctrl+D, none.
    struct Windows
    {
        QString browserTitle;
        QString toolBarTitle;
        QString noun;
        QKeySequence deleteKey;
        QString listSettings;   // where the file list's column widths are kept
        // The page's own settings of the file list, before its widths are
        // restored.
        std::function<void(ModuleListView *)> setUpList = {};
        // The file list's context menu runs until it closes (else it pops
        // up and the page goes on).
        bool menuRunsToClose = false;
    };
    // Builds the browser dock (the selector above the file list), the menu
    // and the tool bar with the four module actions (disabled until the
    // page's updateLockState; Delete acts only while the file list has the
    // focus), and connects them, the list and the selector to the page's
    // slots. The list's widths are kept at the page's end.
    void buildWindows(const Windows &windows);

    // --- The page's own steps, which the frame and the document call -------
    // Writes the module's file when it is modified (only the open module
    // has edits, and one that was not read is never written over); false
    // when it could not be written (the user was told) or the record is
    // null or has no path.
    virtual bool saveFile(cOutputFile *file) = 0;
    // Saves the open module before the page lets it go, when it is hidden
    // and at Apply (through the document); false when it could not be
    // written (the step must not happen).
    bool saveCurrent() { return !currentFile || saveFile(currentFile); }
    // The page without a system's files.
    virtual void clearPage() = 0;
    // After a system was chosen: its outputs folder was there already
    // (listed from the working copy now) or is asked for (the list waits).
    virtual void showOutputs(bool there) = 0;
    // Reads the process definition file at the absolute path into the rows.
    virtual bool loadProcesses(const QString &path) = 0;
    // A module file of the current outputs folder arrived (the host's
    // spelling of its path): taken into the records and the list
    // (outputpage::takeDelivery).
    void fileArrived(const QString &path);
    // Lists the current outputs folder again from the working copy.
    virtual void refreshFileList() = 0;
    // Drops a module's record and row.
    virtual void removeRecord(cOutputFile *file) = 0;
    // removeRecord's last steps: the module's row and record dropped
    // without telling the page, the list's selection cleared when
    // `clearSelection`. False when the record was not listed.
    bool dropModule(cOutputFile *file, bool clearSelection);

    // --- The module actions, where the pages differ ----------------------------
    // New: an empty module made and shown (the open one was saved).
    virtual void newModule() = 0;
    // Copy: the open module (saved) copied under `copyName`.
    virtual void copyModule(const QString &copyName) = 0;
    // Delete: what the page keeps of the open module besides its record
    // and row, dropped before them (its file goes at Apply).
    virtual void moduleDeleted(cOutputFile *) {}
    // Rename: why the open module cannot take `name` after the page's name
    // rules and the other modules' names (empty: it can), and what follows
    // when it took it (it was `oldName`).
    virtual QString renameProblem(const QString &) const { return QString(); }
    virtual void moduleRenamed(const QString &oldName, const QString &name) = 0;

    // --- Navigation, where the pages differ ----------------------------------
    // A navigation with a module to look for begins (the page may show its
    // editor's tab).
    virtual void navigationBegins() {}
    // Makes the module of the file list's row `row` the open one, as the
    // user's choice of the row would.
    virtual void openModuleRow(QTreeWidgetItem *row) = 0;
    // Makes the open module's process `name` current; false when the page
    // has no such process.
    virtual bool showProcess(const QString &name) = 0;

    // --- What the session tells, where the pages differ ---------------------
    // The current system's process file arrived: read (the page may say
    // more first).
    virtual void processFileArrived(const QString &path);
    // An asked folder other than the current outputs folder completed.
    virtual void otherFolderDone(const QString &dir);
    // The box of a download that failed.
    virtual void showDownloadError(const config_plugin_reply &reply);
    // A lock was granted (the locks held decide what is enabled).
    virtual void lockCame(const QString &path, bool isDir);

    // The document the session drives.
    PageDocument *pageDocument() const { return m_session->document(); }

    // A navigation that must wait (`waiting`: the page's files have not
    // all come) is kept for replayNavigation and true is returned: the
    // caller stops. Otherwise what waited is forgotten and false returned.
    bool holdNavigation(bool waiting, const QString &context);
    // Carries out a waiting navigation (navigateTo with its context).
    void replayNavigation();
    // A navigation's context, "module;process", split; empty when it names
    // nothing or must wait: the module and its process are looked for once
    // the current outputs folder completed and the process file was read
    // (or did not come).
    QStringList navigationParts(const QString &context);
    // The file list's row of the module named `name`; null after the
    // "File not found" box.
    QTreeWidgetItem *moduleRowNamed(const QString &name);

    // Makes the outputs folder `dir` (relative to rootDir) exist, level by
    // level; false (after the "Alarms/Processes" box) when a level cannot
    // be made.
    bool makeOutputsDir(const QString &dir);

    // --- The page's own module files ------------------------------------------
    // The two output pages share a system's outputs folder and each mirrors
    // it up at its Apply: a page's module files wait in its own copy
    // (`outputs`, zelk::OutputModules) until its Apply puts them into the
    // working copy, and the files it deleted stay there until then.
    // modulePath: the file the page reads for the module at path (relative
    // to rootDir). ownModuleFile: where the page writes it (empty, with
    // *error set, when it cannot: the page says so when it saves, not first
    // at Apply). noteOwnModule: the page wrote its copy, read at the working
    // copy's stamp `base` (null: a new module). deleteOwnModule: the module
    // is deleted, its working-copy file goes at Apply. isOwnNewModule: the
    // page keeps a new module at path (none in the working copy yet).
    QString modulePath(const QString &path) const;
    QString ownModuleFile(const QString &path, QString *error);
    void noteOwnModule(const QString &path, const FileStamp &base);
    // A save of the module `file` into the page's own copy: `write`(the
    // copy's absolute path, *error) writes it. When the page has no copy
    // for it, or the write fails, `failed`(the reason) tells the user and
    // false is returned; written, the record keeps the working copy's
    // stamp (ownModuleFile, then noteOwnModule).
    bool writeOwnModule(cOutputFile *file, const std::function<bool(const QString &full, QString *error)> &write,
                        const std::function<void(const QString &error)> &failed);
    void deleteOwnModule(const QString &path);
    bool isOwnNewModule(const QString &path) const;
    // After a rescan of dir: the page's own copies laid over the list
    // (OutputModules::overlayOwnFiles): new ones get a row, the others'
    // rows their names, and records no longer the page's go (removeRecord).
    void overlayOwnModules(const QString &dir);
    // The outputs folder dir rescanned into the records: a file that did
    // not arrive is not listed, whatever copy of it the working copy has;
    // nor is one the page deleted, or a working copy's file where the page
    // keeps a new output of its own.
    OutputModuleList::Rescan rescanOutputs(const QString &dir);
    // The outputs folder dir listed again from the working copy
    // (rescanOutputs): the records gone or passed to another plug-in
    // dropped (removeRecord; a new module of the page's own stays), the
    // rows of those read again showing their names, new records listed,
    // then the page's own copies laid over (overlayOwnModules). The open
    // module, when read again, goes to `openReread` first with the name
    // it showed (a rename not yet written), so the page decides what it
    // keeps.
    void relistOutputs(const QString &dir,
                       const std::function<void(cOutputFile *open, const QString &shownName)> &openReread);
    // The number a new module of dir gets (0 or less: none is free): not
    // one of a file that did not arrive (the repository's), nor one of a
    // new output not applied yet (either output page's).
    int freeOutputNumber(const QString &dir);
    // A new module file of the current outputs folder, written at once
    // into the page's own copy (the working copy gets it at Apply) and
    // listed with a record of its own (no file in the working copy yet;
    // marked modified when `modified`): the folder made, a free number
    // taken (else the box of kind `noNumber` with `caption`), then
    // `write`(its path below the page's own folder, its entry name, *its
    // display name, *error) (after the page's box `writeFailed`(path,
    // error) when it could not be written). Null when nothing was made.
    using Box = void (*)(QWidget *, const QString &, const QString &);
    using WriteModule = std::function<bool(const QString &full, const QString &entry, QString *display, QString *error)>;
    cOutputFile *createModule(Box noNumber, const QString &caption, const WriteModule &write,
                              const std::function<void(const QString &path, const QString &error)> &writeFailed,
                              bool modified);
    // How the page names its modules: the caption of its editor's boxes,
    // the name of a copy ("Copy %1 of %2": %1 the number, %2 the source)
    // and why a display name cannot be given (empty when it can).
    struct Naming
    {
        QString caption;
        QString copyPattern;
        std::function<QString(const QString &)> nameProblem;
    };
    void setNaming(Naming naming) { m_naming = std::move(naming); }
    // Copy's first steps on the open module (when it was read and the
    // action allows it): the copy's name passes the checks a rename
    // passes (a long name may exceed what the module list reads; else the
    // critical box "No copy was made. " and why), and the open module is
    // saved. The copy's name; empty when no copy is made.
    QString beginCopy(bool readable);
    // Delete's first steps on the open module, when the action allows it:
    // its working-copy file goes at Apply, the page is dirty. False when
    // nothing was deleted.
    bool deleteOpenModule();
    // Empties the file list and the records.
    void clearModuleList();
    // The file list's row of a module (null: none, or no list).
    QTreeWidgetItem *itemOf(const cOutputFile *file) const;
    // Makes `row` the file list's one selected and current row (null: no
    // row selected) without the list's signals: the page is not told.
    void selectRowQuietly(QTreeWidgetItem *row);
    // Apply: the page's module files of dir and its deletes go into the
    // working copy, all of them or none (an "Error" box for what could not
    // be written or removed); false then, and the folder must not go up.
    bool commitOwnModules(const QString &dir);

    // The editor page, which always covers the whole widget.
    void setEditor(QWidget *editor);
    void resizeEvent(QResizeEvent *event) override;
    // Closing gives every lock back (the session's releaseLocks): the
    // folders, then the files the page names first (unlockFirst: the
    // device page's two list files), then the other files.
    void closeEvent(QCloseEvent *event) override;
    virtual QStringList unlockFirst() const { return {}; }

    QPointer<QDockWidget> dockWindow;
    QPointer<QMenu> popupMenu;
    QPointer<QToolBar> toolBar;
    // A navigation that waits for the page's files, and its context.
    bool navigationPending = false;
    QString pendingNavigation;

    // The alarm system whose files the page holds (empty: none), its open
    // module (null: none) and its module records.
    QString currentSystem;
    cOutputFile *currentFile = nullptr;
    // The page's module records and its unapplied module files.
    OutputModules outputs;
    OutputModuleList &modules = outputs.records();
    // Whether the open module was read (one that could not be read is
    // never written over, nor copied).
    bool currentRead = false;
    // Set while the page fills its views: their signals are no edits.
    bool loading = true;
    // The selector and the module file list of the browser dock, and the
    // four module actions (buildWindows).
    CSitepick *sitepick = nullptr;
    QPointer<ModuleListView> fileList;
    QAction *newAction = nullptr;
    QAction *duplicateAction = nullptr;
    QAction *deleteAction = nullptr;
    QAction *renameAction = nullptr;

    // The "db" ending of the module file read last, which New and Copy
    // give their file.
    OutputDbFlag dbFlag;

private:
    friend class OutputDocument;

    // The session's replies the two pages take alike.
    void fileCame(const QString &path);
    void folderFileCame(const QString &dir, const QString &path);
    void folderDone(const QString &dir);
    void downloadFailed(const QString &path, const config_plugin_reply &reply);

    zelk::HostSession *m_session = nullptr;
    QString m_about;
    DockOrder m_dockOrder;
    QPointer<QWidget> m_editor;
    Category m_category;
    QString m_listSettings;
    bool m_menuRunsToClose = false;
    Naming m_naming;
};

namespace outputpage {

// A confirmed in-place edit of the file list's row `item` (column 0) to
// `text`, `current` being the open module. Only the open module's row is
// renamed (another row shows its own name again), and its own name again
// changes nothing. A name `nameProblem` refuses, one another module bears
// ("New name already exist."), or one `laterProblem` refuses puts the old
// name back, shows the critical box `caption` with the reason and opens
// the row for editing again; while `allowed` is false the old name comes
// back too. True when `current` took the name (its row shows it).
bool renameOpenModule(QWidget *parent, ModuleListView *list, OutputModuleList &modules, cOutputFile *current,
                      QTreeWidgetItem *item, int column, const QString &text, bool allowed, const QString &caption,
                      const std::function<QString(const QString &)> &nameProblem,
                      const std::function<QString(const QString &)> &laterProblem = {});

// A module file delivered into the working copy at `path` (relative),
// taken into `modules` (for the plug-in `owner`) and the file list: a new
// module gets its row; one delivered again keeps one record and one row
// that follow the file, the open module `current` keeping the name it
// shows (a rename not yet written); one that passed to another plug-in is
// handed to `dropRecord` (the page's own removal).
void takeDelivery(ModuleListView *list, OutputModuleList &modules, const QString &rootDir, const QString &path,
                  const QString &owner, cOutputFile *current, const std::function<void(cOutputFile *)> &dropRecord);

// The record listed for `path`, a file of the outputs folder `dir` whose
// download failed, that the page drops: a copy left in the working copy
// from before is not the repository's file. Null when none is listed, or
// it is the open module `current`.
cOutputFile *failedModule(const OutputModuleList &modules, const QString &dir, const QString &path,
                          const cOutputFile *current);

// Removes the module's file from the working copy; false after an "Error"
// box when it cannot be removed.
bool removeModuleFile(QWidget *parent, const QString &rootDir, cOutputFile *file);

// Makes the outputs folder `dir` (relative to rootDir) exist, level by
// level; false after the "Alarms/Processes" box when a level cannot be
// made.
bool makeOutputsDir(QWidget *parent, const QString &rootDir, const QString &dir);

} // namespace outputpage
} // namespace zelk
