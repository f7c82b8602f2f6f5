#pragma once
// The input editor panel of the device-input plug-in: the page's central
// widget. It owns the inputs of the open input module and the processes of
// the current alarm system as this plug-in sees them; it reads a module file
// into its list and writes it back, reads the system's proc_def.cfg, and
// writes the processes it created or deleted back into that file key by
// key. It keeps the input list, the detail widgets and the list of
// dependent processes in step as the user selects inputs.

#include "dialogbase.h"
#include "inwatch/records/modulefile.h"
#include "config_alarm_utilities/modules/inputprocesses.h"
#include "config_alarm_utilities/modules/inputset.h"

#include <QSet>

#include <optional>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

#include <functional>
#include <memory>
#include <vector>

class DialogCallbacks;
class IGetDocuments;
class QAction;
class QListWidgetItem;
class QMenu;
class QPoint;
class QTreeWidgetItem;

namespace inwatch {

class DialogFieldManager;
class cInput;
class newProc;
using zelk::Section;

using zelk::ProcessChanges;
using zelk::processSectionOf;

class Dialog : public dialogBase
{
    Q_OBJECT

public:
    // The settings key of the input list's layout.

    // The main widget passes itself as both interfaces and as parent.
    Dialog(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent = nullptr,
           const char *name = nullptr, Qt::WindowFlags flags = {});
    ~Dialog() override;

    Q_DISABLE_COPY_MOVE(Dialog)

    // --- Operations of the main widget and its loaders -------------------

    // Opens the module file at path. False, panel unchanged, when no file
    // is there; false, panel emptied and disabled, when it cannot be read
    // (such a module is never saved over).
    bool loadFile(const QString &path);
    // Writes the open module to dir + "/" + the module's fileName, with
    // ConfigTool configTool. The shown input's widgets are stored into it
    // first. The file is written only when dirty is set and the module
    // changed since it was loaded (or is marked modified, or has no file
    // yet); otherwise only the module's time is refreshed. Atomic; false
    // when it could not be written (the old file then stays).
    bool saveFile(cAcqFile *module, const QString &dir, const QString &configTool, bool dirty);
    // Reads proc_def.cfg at path (not again while path, size and time are
    // unchanged). False when the file is missing or unreadable; the
    // processes held then stay.
    bool loadProcesses(const QString &path);
    // Writes the process changes into proc_def.cfg at path as the file is
    // now (ProcessChanges::write), in one write; they are forgotten when it
    // succeeds. An empty path writes nothing.
    bool saveProcesses(const QString &path);
    // Hands the process changes over (the panel forgets them), and puts
    // changes back on top of the processes read (made processes replace
    // those of their name, appended inputs join OR processes, removed ones
    // go). A read of a changed file keeps the panel's changes this way.
    ProcessChanges takeProcessChanges();
    void restoreProcessChanges(ProcessChanges changes);
    // Empties the panel (inputs, list, pending process changes); the
    // processes of the system stay.
    void clearModule();
    // Clears the input list and refills the driver-type choice.
    void resetInputList();
    // 0 panel disabled; 1 enabled without the detail and process groups
    // (a new, empty module); 2 all enabled (an opened module).
    void setEnableLevel(int level);
    // Stores the detail widgets into the shown input.
    bool applyCurrentInput();
    // Selects the input named (letter case counts); an "Input" box when
    // there is none.
    void navigateToInput(const QString &name);

    // What the page may write: the open module's file and the process file.
    // Editing what may not be written is disabled (the inputs can still be
    // looked at), so no edit is made that could not be saved.
    void setWriteAccess(bool module, bool processes);
    bool mayEditModule() const { return m_moduleWritable; }
    bool mayEditProcesses() const { return m_processesWritable; }

    // Whether the open module changed since it was loaded or saved.
    bool isModuleChanged() const { return m_moduleChanged; }
    // Whether process changes wait for saveProcesses.
    bool hasProcessChanges() const { return m_processes.hasChanges(); }
    // The processes of the system and the changes not saved yet.
    zelk::InputProcesses &inputProcesses() { return m_processes; }
    const zelk::InputProcesses &inputProcesses() const { return m_processes; }

    // --- Internal operations, shared with the editing operations --------

    void showInput(cInput *input);
    bool applyToInput(cInput *input);
    void resetNumericFields();
    int nextInputNumber();
    void updateInputCount();
    bool addRowForInput(cInput *input);
    QStringList processesOfInput(int module, int input);
    QStringList processesOfInputs(int module, const QSet<int> &inputs);
    // Forgets the processes of the system (the changes stay).
    void deleteAllProcesses();
    // Deletes the input of row and the row; the shown input's widgets are
    // stored first when another input is deleted.
    bool deleteInputOfRow(QTreeWidgetItem *row);
    // The row whose column 0 is name exactly; null when none.
    QTreeWidgetItem *rowOfName(const QString &name) const;
    // The module number of the open module; -1 when none is open.
    int currentModuleNumber() const;

    // --- Editing operations (dialogediting.cpp) ----------------------------

    // Copies the input of row under the next number and a free name; the
    // copy's slot is moved by slotOffset and its instance replaced by
    // newInstance when that is not empty.
    bool duplicateInput(QTreeWidgetItem *row, int slotOffset, const QString &newInstance);
    // Pastes the clipboard rows, each replacing the input of the same name.
    // False when nothing was pasted.
    bool pasteReplacingSameNames();
    // Makes the input instance + "_" + namePart of a device parameter.
    bool addInstanceInput(const QString &instance, const QString &deviceType,
                          const QString &parameter, const QString &namePart, bool alarm,
                          const QStringList &states);
    void fillInputRow(cInput *input, QTreeWidgetItem *row);
    // The INPUT process of input and its overall processes as the dialog
    // asks. False when no process was made.
    bool createProcessesForInput(cInput *input, newProc *dialog);
    bool createInputProcess(cInput *input, const QString &prefix, const QString &group,
                            cProcess *&process);
    // Adds inputProcess to the OR process named by nameTemplate, made when
    // missing. A process of that name with another rule is left alone.
    bool addToOverallProcess(cProcess *inputProcess, cInput *input, const QString &nameTemplate,
                             const QString &groupTemplate);
    bool removeProcess(const QString &name);
    // The items of the input list's context menu (ids 0 New, 1 Duplicate,
    // 2 Delete, 3 Rename; 1 to 3 disabled without a row), and what an id
    // does.
    QList<QAction *> addInputListMenuItems(QMenu *menu, bool onRow);
    void inputListMenuItem(int id);
    // The selected rows in list order.
    QList<QTreeWidgetItem *> selectedRows() const;

    // Names the editing operations make.
    static QString duplicateBaseName(const QString &name);
    static QString expandProcessTemplate(const QString &pattern, const QString &instance,
                                         const QString &deviceType, const QString &group);

    // --- State (read through these; the editing operations change it) -----

    // True while a newly selected input is being shown; edits reported
    // meanwhile are not changes.
    bool isShowingInput() const { return m_showingInput; }
    // The nine field managers, in the order every walk calls them.
    const std::vector<std::unique_ptr<DialogFieldManager>> &fieldManagers() const
    {
        return m_fieldManagers;
    }
    IGetDocuments *documents() const { return m_documents; }
    // The inputs of the open module: by name (owned), the inputs of the
    // file whose name an earlier input has (not edited, written back), the
    // input numbers in use and where the search for a free one starts.
    const QMap<QString, cInput *> &inputs() const { return m_inputs.byName(); }
    const QList<cInput *> &shadowedInputs() const { return m_inputs.shadowed(); }
    const QList<int> &inputNumbers() const { return m_inputs.numbers(); }
    int numberSearchStart() const { return m_inputs.searchStart(); }
    void setNumberSearchStart(int number) { m_inputs.setSearchStart(number); }
    // Puts an input (owned from now on) into the open module under its
    // name and number, without a row (addRowForInput makes one).
    void addInput(cInput *input) { m_inputs.add(input); }
    // The input shown in the detail widgets; null when none.
    cInput *currentInput() const { return m_currentInput; }
    QAction *renameAction() const { return m_renameAction; }
    QAction *pasteAction() const { return m_pasteAction; }
    QAction *copyAction() const { return m_copyAction; }
    // A module file that could not be read; it is not saved over.
    QString unreadablePath() const { return m_unreadablePath; }
    // What the open module's file holds besides its inputs.
    const ModuleFile &moduleFile() const { return m_moduleFile; }

public slots:
    void clipboardDataChange();
    void dummy();
    void showMessage(const QString &text);
    void enableProcEditControls(QListWidgetItem *item);
    void disablecontrols();
    void itemChanged();
    void itemChanged(const QString &text);
    void filterChange(const QString &text);
    void startRenameInput();
    void pasteOptions();
    void selectInput();
    void selectInput(QTreeWidgetItem *row);
    void inputDoubleClicked(QTreeWidgetItem *row);
    void InputListContextMenu(QTreeWidgetItem *row, const QPoint &pos, int column);
    void applyInputRename(QTreeWidgetItem *row, int column, const QString &text);
    void NewInput();
    void DeleteSelectedInputs();
    void DuplicateSelectedInputs();
    void DeleteSelProc();
    void EditProc();
    void CreateProcsForSelectedInputs();
    void pasteNewInputFromRow(QTreeWidgetItem *row);
    void SelectInstance();
    void editSelectedInputs();

signals:
    // A field manager reported an edit (not while an input is being shown).
    void itemsChanged();
    // An editing operation changed inputs or processes.
    void markDirty();
    // Processes were created or deleted.
    void setProcsChanged();
    // The user asks to edit a process.
    void navigateProc(const QString &name);

private:
    bool m_showingInput = false;
    std::vector<std::unique_ptr<DialogFieldManager>> m_fieldManagers;
    IGetDocuments *m_documents;
    // The inputs of the open module.
    zelk::InputSet<cInput> m_inputs;
    // The processes of the current system (proc_def.cfg) and the changes
    // made to them that are not saved yet.
    zelk::InputProcesses m_processes;
    QAction *m_renameAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_copyAction = nullptr;
    cInput *m_currentInput = nullptr;
    DialogCallbacks *m_callbacks;
    // The open module changed since it was loaded or last saved.
    bool m_moduleChanged = false;
    QString m_unreadablePath;
    ModuleFile m_moduleFile;
    // The processes that uses accepts, in map order, also listed in
    // procsListBox.
    QStringList listProcesses(const std::function<bool(const cProcess &)> &uses);
    // Drops every input record and forgets the shown one.
    void deleteAllInputs();

    // Names refused or not written by the running operation, told to the
    // user once at its end.
    QStringList m_refusedNames;
    // While SelectInstance makes its inputs: the numbers taken (each new
    // number is found without gathering them all again) and the rows made,
    // put into the list together at the end.
    struct InputBatch
    {
        QSet<int> numbersTaken;
        QList<QTreeWidgetItem *> rows;
    };
    std::optional<InputBatch> m_batch;
    // Puts rows made apart from the list into it, in the list's order.
    void addRowsTogether(const QList<QTreeWidgetItem *> &rows);
    // The numbers a new input may not take: those of the inputs and those
    // the INPUT processes of the open module name.
    QSet<int> takenInputNumbers() const;
    bool m_moduleWritable = true;
    bool m_processesWritable = true;
    // Disables again what the access does not allow (other code enables
    // widgets as inputs are shown).
    void applyWriteAccess();
    // False, with a debug line, when the module may not be changed.
    bool checkModuleWritable(const char *what) const;
    void reportRefusedNames(const QString &what);
    void reportProcessProblems();

    // While a module loads, messages of the row checks are kept and only
    // the last one is shown at the end.
    bool m_deferMessages = false;
    QString m_pendingMessage;
};

} // namespace inwatch
