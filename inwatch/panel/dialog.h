#pragma once
// The input editor panel of the device-input plug-in: the page's central
// widget. It owns the inputs of the open input module and the processes of
// the current alarm system as this plug-in sees them; it reads a module file
// into its list and writes it back, reads the system's proc_def.cfg, and
// writes the processes it created or deleted back into that file key by
// key. It keeps the input list, the detail widgets and the list of
// dependent processes in step as the user selects inputs.

#include "dialogbase.h"
#include "calm_listview.h"
#include "fieldmanagers.h"
#include "inwatch/records/modulefile.h"
#include "inwatch/dialogs/duplicatebase.h"
#include "inwatch/dialogs/editselected.h"
#include "inwatch/dialogs/newproc.h"
#include "widgets/inputs/inputpanelediting.h"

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
class QModelIndex;
class QMenu;
class QPoint;
class QTreeWidgetItem;

namespace inwatch {

class DialogFieldManager;
class cInput;
using zelk::Section;

using zelk::ProcessChanges;
using zelk::processSectionOf;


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
    // The main widget passes itself as both interfaces and as parent.
    Dialog(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent = nullptr,
           const char *name = nullptr, Qt::WindowFlags flags = {});
    ~Dialog() override;

    Q_DISABLE_COPY_MOVE(Dialog)

    // The page's operations (loadFile, saveFile, loadProcesses,
    // saveProcesses, takeProcessChanges, restoreProcessChanges,
    // clearModule, setEnableLevel, setWriteAccess, applyCurrentInput,
    // navigateToInput, isModuleChanged, hasProcessChanges, inputProcesses,
    // unreadablePath) and the state accessors are the shared panel core's
    // (widgets/inputs/inputpanelcore.h).

    // Clears the input list and refills the driver-type choice.
    void resetInputList();

    // --- Hooks of the shared panel core --------------------------------------

    bool readModuleFile(ModuleFile &file, const QString &path) { return file.load(path); }
    // The tab pages of input settings.
    void setDetailEnabled(bool on);
    // This panel's own editing widgets (tab pages, "New Input from
    // Instances") follow the module's write access.
    void setModuleEditing(bool on);
    void afterModuleLoaded() { resetNumericFields(); }
    // The instance inputs' devices, slots and driver types of a module
    // being opened are looked up at once (on several threads).
    void prepareRows(const std::vector<std::unique_ptr<cInput>> &records);
    void endPreparedRows();

    // --- Internal operations, shared with the editing operations --------

    void resetNumericFields();
    int nextInputNumber();
    bool addRowForInput(cInput *input);

    // --- Hooks of the shared editing operations ------------------------------

    using DuplicateDialog = duplicateBase;
    using CreateDialog = newProc;
    using BulkEditor = EditSelected;
    // A new input starts on the first page with the driver type "NULL".
    void beforeNewInput();
    cInput *makeCopy(int number, const cInput &source, const QString &instance,
                     const QString &name, int offset);
    // The INPUT process of each input and its overall processes as the
    // dialog asks. False when no process was made.
    bool createProcessesForInputs(const QList<cInput *> &inputs, newProc *dialog);

    // --- This panel's own operations (dialogediting.cpp) ---------------------

    // Makes the input instance + "_" + namePart of a device parameter.
    bool addInstanceInput(const QString &instance, const QString &deviceType,
                          const QString &parameter, const QString &namePart, bool alarm,
                          const QStringList &states);
    void fillInputRow(cInput *input, QTreeWidgetItem *row);
    // The INPUT process of input; its name is appended to `made`.
    bool createInputProcess(cInput *input, const QString &prefix, const QString &group,
                            cProcess *&process, QStringList &made);
    // Adds inputProcess to the OR process named by nameTemplate, made when
    // missing. A process of that name with another rule is left alone.
    bool addToOverallProcess(cProcess *inputProcess, cInput *input, const QString &nameTemplate,
                             const QString &groupTemplate);
    static QString expandProcessTemplate(const QString &pattern, const QString &instance,
                                         const QString &deviceType, const QString &group);


public slots:
    void clipboardDataChange() { Core::clipboardDataChange(); }
    void dummy() {}
    void showMessage(const QString &text) { Core::showMessage(text); }
    void enableProcEditControls(const QModelIndex &item) { procEditControls(item); }
    void disablecontrols() { Core::disablecontrols(); }
    void itemChanged() { Core::itemChanged(); }
    void itemChanged(const QString &) { Core::itemChanged(); }
    void filterChange(const QString &text) { Core::filterChange(text); }
    void startRenameInput() { Editing::startRenameInput(); }
    void pasteOptions() { Editing::pasteOptions(); }
    void selectInput() { Core::selectInput(); }
    void selectInput(QTreeWidgetItem *row) { Core::selectInput(row); }
    void inputDoubleClicked(QTreeWidgetItem *row) { Editing::inputDoubleClicked(row); }
    void InputListContextMenu(QTreeWidgetItem *row, const QPoint &pos, int)
    {
        inputListContextMenu(row, pos);
    }
    void applyInputRename(QTreeWidgetItem *row, int column, const QString &text)
    {
        Editing::applyInputRename(row, column, text);
    }
    void NewInput() { Editing::NewInput(); }
    void DeleteSelectedInputs() { Editing::DeleteSelectedInputs(); }
    void DuplicateSelectedInputs() { Editing::DuplicateSelectedInputs(); }
    void DeleteSelProc() { Editing::DeleteSelProc(); }
    void EditProc() { Editing::EditProc(); }
    void CreateProcsForSelectedInputs() { Editing::CreateProcsForSelectedInputs(); }
    void pasteNewInputFromRow(QTreeWidgetItem *row) { Editing::pasteNewInputFromRow(row); }
    void SelectInstance();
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
    // While SelectInstance makes its inputs: the numbers taken (each new
    // number is found without gathering them all again) and the rows made,
    // put into the list together at the end.
    struct InputBatch
    {
        QSet<int> numbersTaken;
        QList<QTreeWidgetItem *> rows;
    };
    std::optional<InputBatch> m_batch;
    // The numbers a new input may not take: those of the inputs and those
    // the INPUT processes of the open module name.
    QSet<int> takenInputNumbers() const;
};

} // namespace inwatch
