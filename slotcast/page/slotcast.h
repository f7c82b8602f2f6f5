#pragma once
// The main widget of the device-output plug-in: the page the host lists
// under "Home/Alarms/Outputs/Zelk Output". It owns the alarm system
// selector and the list of device output module files of the selected
// system (in the floating browser dock), the transfers that bring the
// module files and the device-model list files into the working copy, the
// locks that decide what may be edited, and the slot editor page that
// covers it. Its session (zelk::HostSession, in the output frame) talks to
// the host; its document (document.h) is what Apply writes and uploads.

#include "config_alarm_utilities/modules/coutputfile.h"
#include "config_alarm_utilities/modules/modulelist.h"
#include "config_alarm_utilities/modules/processlist.h"
#include "slotcast/editing/export.h"
#include "slotcast/editing/outputeditor.h"
#include "slotcast/editing/templates.h"
#include "slotcast/records/modulefile.h"
#include "widgets/outputs/outputmodulepage.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

namespace slotcast {

class dialog;
class Document;
using zelk::cOutputFile;

class slotcast : public zelk::OutputModulePage
{
    Q_OBJECT
    // Read-only views of the page's state for tests and the host's scripts.
    Q_PROPERTY(QStringList lockedFiles READ lockedFileList)
    Q_PROPERTY(QStringList listLocks READ listLockList)
    Q_PROPERTY(QStringList templateNames READ templateNameList)
    Q_PROPERTY(QStringList dueExports READ dueExportList)

public:
    slotcast(const QString &rootDir, const QString &name, const QString &reservedText);
    ~slotcast() override;

    Q_DISABLE_COPY_MOVE(slotcast)

    // --- What the templates and the export build on --------------------------
    // Asks for the lock of a device description file (relative path), or
    // takes the one already held.
    void lockFile(const QString &path);
    // Enables New, Copy, Delete, Rename and the editor page by the locks held.
    void updateLockState() override;
    // Writes the record's file when it is modified; false when it could
    // not be written (the user was told) or the record is null or has no
    // path. The export of a written file into the device model is then
    // due (run at apply: the device-model files are shared with other
    // pages, unapplied changes stay out of them).
    bool saveFile(cOutputFile *file) override;
    // Reads the module file at the absolute path into the editor page.
    bool loadFile(const QString &path);
    // Reads the process definition file at the absolute path into the
    // editor page's rows.
    bool loadProcesses(const QString &path) override;

    // --- Slot templates --------------------------------------------------------
    // Replaces the dictionary by the templates given, claims their rows
    // (the rows told once) and asks their description locks.
    void setTemplates(std::vector<devTemplate> list);
    // The dictionary (the template manager edits it).
    TemplateDict &templateDict() { return output().templates().dict(); }
    // The output's device type id: system + "_" + its name.
    QString outputTypeId(const cOutputFile *file) const;
    // Notes the rename of the current output's device types from oldId to
    // newId: the next export renames its lines in both lists and removes
    // its old description files from the working copy; the locks of the new
    // description files are asked now.
    void renameDevTypes(const QString &oldId, const QString &newId);

    // --- Property readers ---------------------------------------------------
    // The device description files held (arrived, or known absent once
    // "config/devicetypes" was synchronised, and lock granted).
    QStringList lockedFileList() const;
    QStringList listLockList() const;
    QStringList processNameList() const override { return output().processNames(); }
    // The process of the editor's current row.
    QString currentProcessName() const override;
    QStringList templateNameList() const;
    // The module files whose export is due ("path" or "path (applied)").
    QStringList dueExportList() const;

public slots:
    void dummy();
    void applyTemplates();
    void manageTemplate();
    void menuRename() override;
    void selectFile(QTreeWidgetItem *item) override;
    void dummy1();

protected:
    // Closing gives the two list files back after the folders.
    QStringList unlockFirst() const override;

private:
    friend class Document;

    // --- What the frame and the session ask of the page (slotcast.cpp) ------
    void showOutputs(bool there) override;
    // "config/devicetypes" synchronised: every description file is known.
    void otherFolderDone(const QString &dir) override;
    // The box adds that a new file may be made.
    void showDownloadError(const config_plugin_reply &reply) override;
    // Also runs the applied exports that waited for a description lock.
    void lockCame(const QString &path, bool isDir) override;
    // Navigation: the row chosen as the user would, the process's row made
    // current and shown.
    void openModuleRow(QTreeWidgetItem *row) override;
    bool showProcess(const QString &name) override;

    // --- Module list (modulelist.cpp) -----------------------------------------
    // How the page names its outputs: its editor's caption, "Copy N of "
    // and its name rules.
    static Naming naming();
    void refreshFileList() override;
    void newModule() override;
    void copyModule(const QString &copyName) override;
    // A deleted output is not exported any more.
    void moduleDeleted(cOutputFile *file) override;
    // The device model ids the new name gives are in use.
    QString renameProblem(const QString &name) const override;
    // Title, dirty, the description's lock, the device types renamed.
    void moduleRenamed(const QString &oldName, const QString &name) override;
    void removeRecord(cOutputFile *file) override;
    // Makes `file` the open output (null: none), not read yet; the editor
    // page hears when that is another than before.
    void setCurrentFile(cOutputFile *file);
    void clearModules();
    // The page without a system's files: empty lists, empty rows, disabled.
    void clearPage() override;
    // "<h1>Alarms ZELK Output - " + name + "</h1>", the name escaped.
    void showTitle(const QString &name);
    // A record numbered `number` in the current outputs folder, written at
    // once from `content` with `rows`; null (after a box) when no number is
    // free or the file cannot be written.
    cOutputFile *createFile(const QString &displayName, ModuleFile content,
                            const QList<ProcessSlot> &rows);
    // The open output (the editor's) and its rows.
    OpenOutput &output() { return editor.output(); }
    const OpenOutput &output() const { return editor.output(); }
    const SlotModel &rows() const { return output().table().model(); }
    // Whether the current file was read (a file that could not be read is
    // never written over).
    bool isCurrentReadable() const { return currentFile && currentRead; }

    // --- Templates and exports (exporting.cpp) ---------------------------------
    // Runs the due exports (all at apply; with onlyApplied those an apply
    // ran already and that waited for a lock). report shows the boxes and
    // asks the locks the exports tell of.
    void runExports(bool report, bool onlyApplied);
    // After a lock came: the applied exports that waited for it run, and
    // the page tells the host it has something to apply.
    void exportsAfterLock();
    // Loads the templates kept while "config/devicetypes" had not arrived.
    void resolveKeptTemplates();
    // What the exports tell: boxes under the page's caption, locks asked.
    ExportNotices exportNotices();

    // --- Members -----------------------------------------------------------------
    // What the page does to its open output, widget-free: the rows, the
    // module content, the templates and the device-model exports.
    OutputEditor editor;
    // The design's, in its order; "config/devicetypes" synchronised is the
    // editor's flag.
    bool &devTypesSynced = editor.synced;
    dialog *page = nullptr;

    // --- Our own bookkeeping -------------------------------------------------
    // What Apply writes and uploads.
    Document *document = nullptr;
    // While apply runs the exports: the instance list read ahead during
    // the module file's save (the editor's).
    zelk::ListFileAhead *&instancesAhead = editor.instancesAhead;
};

} // namespace slotcast
