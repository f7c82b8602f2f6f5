#pragma once
// The main widget of the process page "Home/Alarms/Processes": the process
// list in its dock window, the process editor panel that fills the page, the
// "&Process" and "&Groups" menus with the tool bar. It wires its document
// (logicbench/editing/processdocument.h: the process file of the chosen
// alarm system, its changes and what Apply writes) to its host session
// (config_alarm_utilities/hostsession.h: the protocol for that file and the
// system's inputs and outputs folders), to the list and the panel, and tells
// the user what they report. What the list and the panel show is
// processdisplay.h; the list-editing slots forward to processlistedits.h
// (processes made, copied, deleted, renamed) and processfieldedits.h
// (groups, masks, Latch / Ack, inputs).

#include "sdk/config_plugin_base.h"
#include "config_alarm_utilities/hostsession.h"
#include "logicbench/editing/processdocument.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

#include <array>
#include <functional>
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
class ProcessDisplay;
class ProcessListEdits;
class ProcessFieldEdits;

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
    // Every row's validity from its record, and the list drawn again.
    void updateValidity();
    // Changes the records of the rows (each one's record and row given to
    // `change`), stores the panel once before and shows the last row's
    // process after.
    void changeRecords(const QList<ProcessListViewItem *> &rows,
                       const std::function<void(cProcess &, ProcessListViewItem *)> &change);
    // Shows the process of a row in the panel (it becomes current).
    void selectProcess(ProcessListViewItem *row);

    // --- state ----------------------------------------------------------------
    QString currentSystem() const { return m_doc.system(); }
    QStringList heldFiles() const { return m_session.ledger().heldFiles(); }
    QStringList loadedSystems() const { return m_doc.loadedSystems(); }
    QStringList uploadList() const { return m_doc.uploadList(); }
    QString pendingProcess() const;
    QString currentProcessName() const;
    QStringList groupList() const { return m_doc.groups(); }
    // "dirty" was said and no "clean" since.
    bool isChangedFlag() const { return m_session.isDirty(); }
    bool isUnsaved() const { return m_doc.isUnsaved(); }
    // `config/alarms/<system>/proc_def.cfg` of the current system; empty
    // without a valid system.
    QString processFile() const { return m_doc.processFile(); }
    QString processFileOf(const QString &system) const { return ProcessDocument::processFileOf(system); }
    // The page holds the lock of the current system's process file.
    bool isFileHeld() const { return m_doc.isFileHeld(); }
    // The current system's file is held and its processes are the ones shown.
    bool isEditable() const { return m_doc.isEditable(); }
    ProcessDocument &document() { return m_doc; }

    cProc_dialog *panel() const { return m_panel; }
    ProcessListView *processList() const { return m_list; }
    QAction *processAction(int index) const { return m_actions.at(std::size_t(index)); }
    cProcess *currentProcess() const;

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
    // What the host session tells.
    void fileArrived(const QString &path);
    void dirLoaded(const QString &dir);
    void uploadFailed(const QString &path, const QString &error);

private:
    void buildActions();
    void buildDock();
    void send(const QString &word, const QString &arg = QString());
    // Empties the list, the registry and the panel (the shown record is
    // stored first when `storeFirst`).
    void clearProcesses(bool storeFirst);
    // Enables the process actions, the group actions, the panel's notes and
    // group box from the held state of the current system's file.
    void updateEditing();

    // A "navigate" to a module page of the alarm system, from the slot
    // named (its debug line when the module is no alarm module).
    void navigateToModule(const QString &slot, const QString &configTool, const QString &moduleName,
                          const QString &target);

    // Fields, in the order of the design (the process file's state is the
    // document's, the transfers the session's, the process shown and the
    // one navigation waits for the display's).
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

    // Beyond the design.
    std::array<QAction *, 3> m_groupActions {};
    ProcessDocument m_doc;
    zelk::HostSession m_session;
    std::unique_ptr<ProcessDisplay> m_display;
    std::unique_ptr<ProcessListEdits> m_listEdits;
    std::unique_ptr<ProcessFieldEdits> m_fieldEdits;
    // Tells of the page's changes a merge could not put onto the file (a
    // debug line per process and one "Process" warning).
    void reportMerge(const QString &relPath, const MergeOutcome &outcome);
};

} // namespace logicbench
