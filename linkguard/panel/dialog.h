#pragma once
// The driver-status input editor panel: the page's central widget. On the
// input editors' shared panel core (widgets/inputs/inputpanelcore.h) it
// opens a module into the list and writes it back, reads the system's
// proc_def.cfg and writes its process changes into it, shows the selected
// input in the five field managers and lists the processes of the
// selection. The status device number is read once, at construction.

#include "dialogbase.h"
#include "calm_listview.h"
#include "fieldmanagers.h"
#include "linkguard/records/modulefile.h"
#include "linkguard/dialogs/duplicatebase.h"
#include "linkguard/dialogs/editselected.h"
#include "linkguard/dialogs/newproc.h"
#include "widgets/inputs/inputpanelediting.h"

#include <QProcessEnvironment>

class DialogCallbacks;
class IGetDocuments;
class QAction;
class QModelIndex;

namespace linkguard {

using zelk::ProcessChanges;

class Dialog : public zelk::InputPanelEditing<Dialog, dialogBase, cInput, ModuleFile,
                                              DialogFieldManager>
{
    Q_OBJECT

    using Editing =
        zelk::InputPanelEditing<Dialog, dialogBase, cInput, ModuleFile, DialogFieldManager>;
    using Core = Editing::InputPanelCore;
    friend Core;
    friend Editing;

public:
    // The main widget passes itself as both interfaces and as parent. The
    // environment gives VX_ROOT and VX_SYSTEM for the status device number.
    Dialog(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent = nullptr,
           const char *name = nullptr, Qt::WindowFlags flags = {},
           const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());
    ~Dialog() override;

    Q_DISABLE_COPY_MOVE(Dialog)

    // The page's operations (loadFile, saveFile, loadProcesses,
    // saveProcesses, takeProcessChanges, restoreProcessChanges,
    // clearModule, setEnableLevel, setWriteAccess, applyCurrentInput,
    // navigateToInput, isModuleChanged, hasProcessChanges, inputProcesses,
    // unreadablePath) are the shared core's.

    // The status device number read at construction (-1 unknown).
    int statusDeviceNumber() const { return m_statusDeviceNumber; }
    // Empties the panel of its module (process changes stay until saved).
    void clear() { clearModule(); }
    // Removes the rows of the input list (nothing else).
    void clearInputList() { lv_paste->clear(); }
    void applyInput(cInput *input) { applyToInput(input); }

    // A row for input, filled and revalidated, in the list.
    QTreeWidgetItem *addInputRow(cInput *input);
    void fillInputRow(cInput *input, QTreeWidgetItem *row);
    // The next free input number (numbers an INPUT process of the open
    // module names stay taken).
    int nextFreeInputNumber() { return nextInputNumber(); }
    // The processes of an input or inputs of the open module, listed.
    QStringList findProcessesForInput(int input);
    QStringList findProcessesForInputs(const QSet<int> &inputs);

    DialogFieldManager_WorkstationIDs *workstationManager() const { return m_workstationManager; }

    // The input operations (deleteInputItem, duplicateInput,
    // pasteReplaceSameName, deleteProcess, selectedRows, ...) are the
    // shared editing operations' (widgets/inputs/inputpanelediting.h).

    // --- Hooks of the shared editing operations ------------------------------

    using DuplicateDialog = duplicateBase;
    using CreateDialog = newProc;
    using BulkEditor = EditSelected;
    // A copy of source: a chosen instance with its device number and type,
    // a numeric copy's driver number moved by offset.
    cInput *makeCopy(int number, const cInput &source, const QString &instance,
                     const QString &name, int offset);
    // The INPUT process of each input (its name appended to the process
    // list) and the overall processes the dialog asks for, per workstation
    // of the input. False when no INPUT process was made.
    bool createProcessesForInputs(const QList<cInput *> &inputs, newProc *dialog);

    // --- Hooks of the shared panel core --------------------------------------

    bool readModuleFile(ModuleFile &file, const QString &path);
    void setDetailEnabled(bool on);
    void setModuleEditing(bool on);
    void showingChanged(bool showing);
    // Level 1 leaves the fields usable; only the process group is off.
    bool detailAtLevelOne() const { return true; }

public slots:
    void clipboardDataChange() { Core::clipboardDataChange(); }
    void dummy() {}
    void showMessage(const QString &text) { Core::showMessage(text); }
    void disableProcs(const QModelIndex &item) { procEditControls(item); }
    void disablecontrols() { Core::disablecontrols(); }
    void itemChanged() { Core::itemChanged(); }
    void itemChanged(const QString &) { Core::itemChanged(); }
    void filterChange(const QString &text) { Core::filterChange(text); }
    bool startRenameInput() { return Editing::startRenameInput(); }
    void pasteOptions() { Editing::pasteOptions(); }
    void selectInput() { Core::selectInput(); }
    void selectInput(QTreeWidgetItem *row) { Core::selectInput(row); }
    void inputDoubleClicked(QTreeWidgetItem *row) { Editing::inputDoubleClicked(row); }
    // No menu outside the name column.
    void InputListContextMenu(QTreeWidgetItem *row, const QPoint &position, int column);
    bool applyInputRename(QTreeWidgetItem *row, int column, const QString &text)
    {
        return Editing::applyInputRename(row, column, text);
    }
    void NewInput() { Editing::NewInput(); }
    bool DeleteSelectedInputs() { return Editing::DeleteSelectedInputs(); }
    void DuplicateSelectedInputs() { Editing::DuplicateSelectedInputs(); }
    void DeleteSelProc() { Editing::DeleteSelProc(); }
    void EditProc() { Editing::EditProc(); }
    void CreateProcsForSelectedInputs() { Editing::CreateProcsForSelectedInputs(); }
    void pasteNewInputFromRow(QTreeWidgetItem *row) { Editing::pasteNewInputFromRow(row); }
    void editSelectedInputs() { Editing::editSelectedInputs(); }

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
    int m_statusDeviceNumber = -1;
    DialogFieldManager_WorkstationIDs *m_workstationManager = nullptr;
};

} // namespace linkguard
