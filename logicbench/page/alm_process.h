#pragma once
// The main widget of the process page "Home/Alarms/Processes": the process
// list in its dock window, the process editor panel that fills the page, the
// "&Process" and "&Groups" menus with the tool bar, and the host protocol for
// the selected alarm system's process file and its inputs and outputs
// folders.

#include "sdk/config_plugin_base.h"
#include "config_alarm_utilities/transferledger.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "logicbench/records/procfile.h"

class QAction;
class QDockWidget;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolBar;

class CSitepick;

namespace logicbench {

class cProc_dialog;
class cProcess;
class ProcessListView;
class ProcessListViewItem;

class alm_process : public config_plugin_base
{
    Q_OBJECT
    // Read-only views of the page's state, for the host's scripts and tests
    // (the class itself is hidden inside the plug-in library).
    Q_PROPERTY(QString currentSystem READ currentSystem)
    Q_PROPERTY(QStringList heldFiles READ heldFiles)
    Q_PROPERTY(QStringList loadedSystems READ loadedSystems)
    Q_PROPERTY(QStringList uploadList READ uploadList)
    Q_PROPERTY(QString pendingProcess READ pendingProcess)
    Q_PROPERTY(QString currentProcessName READ currentProcessName)
    Q_PROPERTY(QStringList groupList READ groupList)
    Q_PROPERTY(bool changed READ isChangedFlag)
    Q_PROPERTY(bool unsaved READ isUnsaved)
    Q_PROPERTY(bool fileHeld READ isFileHeld)
    Q_PROPERTY(bool editable READ isEditable)

public:
    // Indexes of the eleven process actions.
    enum ProcessAction {
        ActNew,
        ActDuplicate,
        ActTemplate,
        ActDelete,
        ActRename,
        ActSetGroup,
        ActClearMask,
        ActSetMask,
        ActLatchAck,
        ActNewGate,
        ActCheckContributors,
        ProcessActionCount
    };

    alm_process(const QString &rootDir, const QString &name, const QString &reservedText);
    ~alm_process() override;

    // Host-called operations.
    QDockWindowList dockWindows() override;
    QPopupMenuList popupMenus() override;
    bool isDirty() override;
    void activate(bool shown) override;
    void navigateTo(const QString &target, const QString &context) override;
    void commandReply(config_plugin_reply *reply) override;
    void apply() override;
    QString about() override;

    // --- page side of the process file -------------------------------------
    // Writes the registry into a process file (relative path). Refused (false)
    // unless the page holds the current system's file and that is the path.
    // What the merge refused is told in a box, or handed to `refused` for
    // the caller to tell (Apply tells it once its uploads are sent).
    bool saveProcesses(const QString &relPath, MergeOutcome *refused = nullptr);
    // Reads a process file (relative path) into the list, the registry and
    // the panel; see docs/logicbench-page.md for what a failed read leaves.
    void loadProcesses(const QString &relPath);

    // --- the process list ---------------------------------------------------
    void updateValidity();
    // Colours one row by whether its process's inputs are usable.
    void setRowValidity(ProcessListViewItem *row) const;
    // The number of selected rows; the last of them in `last` (null when none).
    int countSelected(ProcessListViewItem **last) const;
    // The selected rows, top to bottom.
    QList<ProcessListViewItem *> selectedRows() const;
    // The row whose name column is `name` (exact), or null.
    ProcessListViewItem *rowOf(const QString &name) const;
    // The names of the selected rows, top to bottom.
    QStringList selectedNames() const;
    // The rows of those names that are still listed, in the names' order
    // (a host reply handled while a box was open may have read the list
    // again, or emptied it).
    QList<ProcessListViewItem *> rowsNamed(const QStringList &names) const;
    // Every row by its name (the first row of a name).
    QHash<QString, ProcessListViewItem *> rowIndex() const;
    // Changes the records of the rows (each one's record and row given to
    // `change`), stores the panel once before and shows the last row's
    // process after.
    void changeRecords(const QList<ProcessListViewItem *> &rows,
                       const std::function<void(cProcess &, ProcessListViewItem *)> &change);
    // A new row for a record.
    ProcessListViewItem *addRow(cProcess *process);
    // The rows of these processes show their group, rule and validity as
    // the records have them now.
    void updateProcRows(const QStringList &names);
    void updateRow(ProcessListViewItem *row, const cProcess &process);
    // Shows the process of a row in the panel (it becomes current).
    void selectProcess(ProcessListViewItem *row);

    // --- state ----------------------------------------------------------------
    QString currentSystem() const { return m_system; }
    QStringList heldFiles() const { return m_transfers.heldFiles(); }
    QStringList loadedSystems() const { return m_loadedSystems; }
    QStringList uploadList() const { return m_uploadList; }
    QString pendingProcess() const { return m_pendingProcess; }
    QString currentProcessName() const;
    QStringList groupList() const { return m_groups; }
    bool isChangedFlag() const { return m_changed; }
    bool isUnsaved() const { return m_unsaved; }
    // `config/alarms/<system>/proc_def.cfg` of the current system; empty
    // without a valid system.
    QString processFile() const;
    QString processFileOf(const QString &system) const;
    // The page holds the lock of the current system's process file.
    bool isFileHeld() const;
    // The current system's file is held and its processes are the ones shown.
    bool isEditable() const;

    cProc_dialog *panel() const { return m_panel; }
    ProcessListView *processList() const { return m_list; }
    QAction *processAction(int index) const { return m_actions.at(std::size_t(index)); }
    cProcess *currentProcess() const { return m_current; }

public slots:
    void dummy();
    void filterChange(const QString &text);
    void clearFilter();
    void copyProcessUsingTemplate();
    void changeMask();
    void deleteProcess();
    void duplicateProcess();
    void newGate();
    void deleteGroup();
    void renameGroup();
    void newGroup();
    void newProcess();
    void updateProcList(cProcess *process);
    void addSingleInputs();
    void addMultiInputs();
    void selectProcess();
    void markDirty();
    void sysCommand(const QString &word, const QString &arg);
    void selectSystem(const QString &system);
    void setProcessGroup();
    void clearMask();
    void setMask();
    void setLatchAck();
    void startRenameProc();
    void procListContextMenu(ProcessListViewItem *row, const QPoint &pos, int column);
    void startRename(ProcessListViewItem *row);
    void renameProcess(ProcessListViewItem *row, int column, const QString &text);
    void navToOutput(QString moduleName, QString configTool);
    void navToAck(QString slotName, QString moduleName, QString configTool);
    void selectProcess(QString name);
    void checkProcessContributors();

signals:
    void command(QString word, QString arg);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void listContextMenuAt(const QPoint &pos);

private:
    // Lists a process just made by a list operation, selects it and starts
    // its rename; the page goes dirty.
    ProcessListViewItem *showNewProcess(cProcess *process);
    void buildActions();
    void buildDock();
    void send(const QString &word, const QString &arg = QString());
    // Empties the list, the registry and the panel (the shown record is
    // stored first when `storeFirst`).
    void clearProcesses(bool storeFirst);
    // Enables the process actions, the group actions, the panel's notes and
    // group box from the held state of the current system's file.
    void updateEditing();
    void fillContributesTo(const QString &name);
    // The list shows the processes (their rows in name order): the rows
    // shown take the texts in place when they are those processes in that
    // order, else the list is filled anew.
    // `readAgain`: what a read again of the file shown changed, when the
    // records were read so.
    void showProcessRows(const std::vector<const cProcess *> &processes,
                         const RereadChanges *readAgain = nullptr);
    void showAllRows();

    // Fields, in the order of the design.
    bool m_unsaved = false;
    QString m_system;
    QString m_pendingProcess;
    QStringList m_groups;
    cProcess *m_current = nullptr;
    CSitepick *m_selector = nullptr;
    QPointer<QMenu> m_processMenu;
    QPointer<QMenu> m_groupMenu;
    QPointer<QToolBar> m_toolbar;
    QPointer<QDockWidget> m_dock;
    std::array<QAction *, ProcessActionCount> m_actions {};
    ProcessListView *m_list = nullptr;
    QLineEdit *m_filterEdit = nullptr;
    QPushButton *m_clearFilterButton = nullptr;
    QPushButton *m_checkFilterButton = nullptr;
    cProc_dialog *m_panel = nullptr;
    QStringList m_syncedInputs;
    QStringList m_syncedOutputs;
    QStringList m_loadedSystems;
    bool m_changed = false;
    QStringList m_uploadList;
    QDateTime m_lastRead;

    // Beyond the design.
    std::array<QAction *, 3> m_groupActions {};
    FileStamp m_stamp;        // the process file read last (path, size, time)
    QString m_shownSystem;    // the system whose processes the list shows
    QStringList m_checkoutsSent; // "checkoutFile" paths not answered yet
    // Each record is what a read of its section in the registry's read
    // text makes (see rereadProcessText; a save notes the sections written
    // as read), but for those shown in the panel since the last read (the
    // panel stores its fields into the record it shows, any it holds). A
    // change not saved yet is read again by the merge, every section anew.
    bool m_recordsAsRead = false;
    QSet<QString> m_shownSinceRead;
    // The records of the last two systems left, set aside while they are
    // what their file's text makes (no change of the page's own in them):
    // choosing such a system again reads again only the sections changed
    // since. Their names are out of the process name list meanwhile.
    struct SetAside
    {
        QString file;
        ProcessRegistry records;
        QSet<QString> shownSinceRead;
    };
    std::vector<std::unique_ptr<SetAside>> m_setAside;   // the last left last
    // The books of the page's transfers: files arrived and held (arrived and
    // lock-granted, the design's heldFiles), locks granted before the file
    // arrived, files that did not arrive, refused locks, uploads sent and
    // not answered yet.
    zelk::TransferLedger m_transfers{zelk::TransferPolicy{config_plugin_reply::OK, config_plugin_reply::DONE,
                                                          QStringLiteral("alm_process::")}};
    // The process file as the page read or wrote it last: what its changes
    // are made against (see docs/decisions.md, files several pages edit).
    QByteArray m_base;
    // Changes not applied of systems left: the file read, the file the page
    // would write.
    struct KeptChanges
    {
        QByteArray base;
        QByteArray mine;
        QHash<QString, QString> renamedFrom;
    };
    std::map<QString, KeptChanges> m_kept;
    // The file or folder (relative path) lies under the working copy's
    // alarms folder, links followed; otherwise false, a warning line and,
    // with `tell`, an "Error" box saying it is not `doing` ("read" ...).
    bool inAlarmsTree(const QString &relPath, const QString &doing, bool tell = true);
    // The file's bytes now (empty when it cannot be read).
    QByteArray readFileBytes(const QString &relPath, bool *ok = nullptr) const;
    // The processes renamed since the file was read (m_base): new name ->
    // the name in m_base (see mergeProcessFiles).
    QHash<QString, QString> m_renamedFrom;
    // The page's changes put onto the file as it is now, and written.
    // What of them the merge refused goes to `refused` (see reportMerge).
    bool writeMerged(const QString &relPath, const KeptChanges &changes, QByteArray *written,
                     MergeOutcome *refused);
    // Tells of the page's changes a merge could not put onto the file (a
    // debug line per process and one "Process" warning).
    void reportMerge(const QString &relPath, const MergeOutcome &outcome);
};

} // namespace logicbench
