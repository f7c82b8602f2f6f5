#pragma once
// The main widget of the database-output plug-in: the page the host lists
// under "Home/Alarms/Outputs/Database". It owns the alarm system selector
// and the list of database output module files of the selected system (in
// the floating browser dock), the transfers that bring them and the
// system's proc_def.cfg into the working copy, the lock that decides what
// may be edited, the process log records of the open file and the editor
// page that covers it. Its session (zelk::HostSession, in the output
// frame) talks to the host; its document (zelk::OutputDocument) is what
// Apply writes and uploads; the work of the editor's Processes tab is
// logvault::ProcessesTab's (the page's slots of it forward there).

#include "config_alarm_utilities/modules/coutputfile.h"
#include "config_alarm_utilities/modules/modulelist.h"
#include "logvault/records/modulefile.h"
#include "logvault/editing/openmodule.h"
#include "widgets/outputs/outputdocument.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace logvault {

class dialog;
class ProcessesTab;
using zelk::cOutputFile;

class logvault : public zelk::OutputModulePage
{
    Q_OBJECT
    // Read-only views of the page's state for tests and the host's scripts.
    Q_PROPERTY(QString currentProcess READ currentProcessName)
    Q_PROPERTY(QStringList receivedFiles READ receivedFileList)
    Q_PROPERTY(QStringList records READ recordList)
    Q_PROPERTY(bool processesRead READ areProcessesRead)

public:
    logvault(const QString &rootDir, const QString &name, const QString &reservedText);
    ~logvault() override;

    Q_DISABLE_COPY_MOVE(logvault)

    // --- Host-called operations ---------------------------------------------
    // Writes the design's debug line, then navigates as the frame does.
    void navigateTo(const QString &menuPath, const QString &context) override;
    // Writes the design's debug line of a download, then hands the reply
    // to the session.
    void commandReply(config_plugin_reply *reply) override;

    // --- The module file in the page (modulefile.cpp) -------------------------
    // Reads the module file at the absolute path into the page and the
    // records. False (after an "Error" box) when it is not a file or cannot
    // be read: then nothing changed.
    bool loadFile(const QString &path);
    // Writes the record's file when it is modified, from the page and the
    // records; false when it could not be written (after an "Error" box;
    // the modified flag stays) or the record is null or has no path. A file
    // that is not the open one, or was not read, is never written.
    bool saveFile(cOutputFile *file) override;
    // Reads the process definition file at the absolute path into the
    // process list's rows and the known-process set.
    bool loadProcesses(const QString &path) override;

    // --- The process list (processlist.cpp: the Processes tab's work) -----------
    // The process the editor page shows becomes `name`'s record (none for
    // an empty or unknown name); the shown one's fields are stored first.
    void selectProcess(const QString &name);
    // Columns 2 to 10 of every row with a record mirror the record.
    void refreshProcessRows();

    // --- Property readers ---------------------------------------------------
    QString currentProcessName() const override { return module.currentName(); }
    QStringList receivedFileList() const { return transfers().arrivedFiles(); }
    QStringList processNameList() const override { return module.processNames(); }
    // "name|Device|UserGroup|Level|OK|Fail|Ack|Ignore|Latched|Unknown" per
    // record of the open file, in name order.
    QStringList recordList() const { return module.describeRecords(); }
    bool areProcessesRead() const { return module.catalog().isRead(); }

public slots:
    void dummy();
    void pasteSelectedProcs();
    void pasteSelectedProcs(bool selectedOnly);
    void pasteAllProcs();
    void pasteOptions();
    void copyToClipBoard();
    void setSelectedProcs();
    void menuRename() override;
    void selectFile(QTreeWidgetItem *item) override;
    void procSelection();
    // Writes a debug line; the frame's apply does the rest.
    void apply() override;
    void filterChange();
    void templateProcess();

private:
    // --- What the frame and the session ask of the page (logvault.cpp) ------
    void showOutputs(bool there) override;
    // Writes a debug line, then reads it.
    void processFileArrived(const QString &path) override;
    // Navigation: the editor's process tab shown, the row chosen, the
    // process's row made current (shown again when the filter hid it).
    void navigationBegins() override;
    void openModuleRow(QTreeWidgetItem *row) override;
    bool showProcess(const QString &name) override;
    // Whether the current system's outputs folder is locked and loaded.
    bool isEditable() const;
    // Enables New, Copy, Delete, Rename and the editor page.
    void updateLockState() override;

    // --- Module list (modulelist.cpp) -----------------------------------------
    // How the page names its outputs: its editor's caption, "Copy N off "
    // and its name rules.
    static Naming naming();
    void refreshFileList() override;
    void newModule() override;
    void copyModule(const QString &copyName) override;
    // The content's name and the title follow; the page is dirty.
    void moduleRenamed(const QString &oldName, const QString &name) override;
    void removeRecord(cOutputFile *file) override;
    void clearModules();
    // The page without a file: no records, empty fields and log columns.
    void clearFile();
    // The page without a system: no modules, no rows, no file.
    void clearPage() override;
    // Writes a new module file numbered from the outputs folder with
    // `content` under `displayName` (the entry name when empty) and lists
    // it; null (after a box) when no number is free or it cannot be
    // written.
    cOutputFile *createFile(const QString &displayName, ModuleContent &content);
    // Reads the open file again (its file or the process definitions
    // changed), showing the editor's tab again when `showTab`; one that
    // cannot be read is closed.
    void readOpenAgain(bool showTab);

    // Selections in progress: while one runs the page is loading.
    struct Loading
    {
        explicit Loading(logvault &page) : page(page)
        {
            ++page.loadDepth;
            page.loading = true;
        }
        ~Loading() { page.loading = --page.loadDepth > 0; }
        Q_DISABLE_COPY_MOVE(Loading)
        logvault &page;
    };

    // --- Members --------------------------------------------------------------
    int loadDepth = 0;               // selections in progress
    dialog *page = nullptr;
    // The open file as read, the process definitions and the process the
    // editor shows.
    OpenModule module;
    // What Apply writes and uploads.
    zelk::OutputDocument *document = nullptr;
    // The Processes tab at work on the open module (the slots of the
    // process list forward to it); gone before the module.
    std::unique_ptr<ProcessesTab> processes;
};

} // namespace logvault
