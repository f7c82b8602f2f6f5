#pragma once
// What the editor panels of both input plug-ins do alike on screen, on top
// of the shared input set and input-processes model: opening a module into
// rows and writing it back, reading and updating proc_def.cfg, selecting
// inputs and listing their processes, the input heading, the name filter,
// the paste button's rule, the status line, navigation, the input count, the
// next free input number, the enable levels and what the page may write.
//
// A plug-in's panel derives from it (between its form and itself):
//   class Dialog : public zelk::InputPanelCore<Dialog, dialogBase, cInput,
//                                              ModuleFile, DialogFieldManager>
// and gives, as public members of its own:
//   bool readModuleFile(File &file, const QString &path);
//   void setDetailEnabled(bool on);                    its detail widgets
//   void setModuleEditing(bool on);                    its own editing widgets
// and may hide resetInputList(), afterModuleLoaded(), prepareRows(),
// endPreparedRows(), showingChanged() and detailAtLevelOne(). Its Qt slots
// (selectInput, showMessage, itemChanged, filterChange, ...) forward here.

#include "inputform.h"
#include "inputlistview.h"
#include "inputrow.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "config_alarm_utilities/modules/inputprocesses.h"
#include "config_alarm_utilities/modules/inputset.h"
#include "config_alarm_utilities/names.h"
#include "platform/glyphbank/glyph_icon.h"
#include "sdk/interfaces.h"
#include "sdk/prompt/prompt.h"
#include "widgets/buttongroupbox.h"
#include "widgets/column_widths.h"
#include "widgets/control_settings.h"
#include "widgets/placed_rows.h"

#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QSignalBlocker>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace zelk {

// What a panel words its own way ("%1": the name or the count) and where
// its debug lines go.
struct InputPanelTexts
{
    QString moduleHeading;    // "<h1>... Module - %1</h1>"
    QString inputHeading;     // "<h3> ... Input - %1</h3>"
    QString selectedHeading;  // "<h3> ZELK Input - %1 selected</h3>"
    const QLoggingCategory &(*category)() = nullptr;
};

namespace inputpanel {
// The role that marks the row of a second input of a name (an input of the
// shadowed list): not selected, renamed or deleted, not the name's row.
constexpr int kShadowedRole = Qt::UserRole + 1;
inline bool isShadowedRow(const QTreeWidgetItem *row, int nameColumn = 0)
{
    return row->data(nameColumn, kShadowedRole).isValid();
}
// The first line of a clipboard text that holds anything.
QString firstLine(const QString &text);
// The paste button's rule: the first non-empty line holds at least three
// tab-separated fields.
bool isPastable(const QString &clipboardText);
} // namespace inputpanel

template<class Panel, class Form, class Input, class File, class FieldManager>
class InputPanelCore : public Form
{
public:
    using Form::edFilter;
    using Form::labelErrors;
    using Form::labelFile;
    using Form::labelNumberInputs;
    using Form::lv_paste;
    using Form::m_qGroupDependantInputProcesses;
    using Form::m_qGroupMain;
    using Form::m_qLabelInput;
    using Form::m_qPushCopyToClipboard;
    using Form::m_qPushCreateSelectedInputProcs;
    using Form::m_qPushDelete;
    using Form::m_qPushDeleteProc;
    using Form::m_qPushDuplicate;
    using Form::m_qPushEditProc;
    using Form::m_qPushNewNumericInput;
    using Form::m_qPushPasteFromClipboard;
    using Form::m_qPushRename;
    using Form::procsListBox;
    using Form::pushEditSelected;

    InputPanelCore(DialogCallbacks *callbacks, IGetDocuments *documents, QWidget *parent,
                   const char *name, Qt::WindowFlags flags, InputPanelTexts texts)
        : Form(parent, name, flags), m_documents(documents), m_callbacks(callbacks),
          m_texts(std::move(texts))
    {
    }

    ~InputPanelCore() override
    {
        saveListViewState(lv_paste, m_layoutKey);
        {
            const QSignalBlocker quiet(lv_paste);
            lv_paste->clear();
        }
        m_currentInput = nullptr;
        m_inputs.clear();
        m_processes.clear();
        if (m_documents && Input::documents() == m_documents)
            Input::setDocuments(nullptr);
    }

    // The panel's rename (F2), paste (Ctrl+V) and copy (Ctrl+C) actions.
    QAction *renameAction() const { return m_renameAction; }
    QAction *pasteAction() const { return m_pasteAction; }
    QAction *copyAction() const { return m_copyAction; }

    // --- What the page drives ---------------------------------------------

    // Opens the module file at path. False, panel unchanged, when no file
    // is there; false, panel emptied and disabled, when it cannot be read
    // (such a module is never saved over). Rows are made outside the list,
    // filled and revalidated, handed over in one go and sorted once; the
    // last check message is shown once; the first selectable row becomes
    // current and selected.
    bool loadFile(const QString &path)
    {
        QElapsedTimer timer;
        timer.start();
        const QLoggingCategory &lc = logCategory();
        if (!QFileInfo(path).isFile()) {
            qCDebug(lc).noquote() << "ZELK Acq :File not valid - " + path;
            return false;
        }
        File file;
        if (!panel().readModuleFile(file, path)) {
            qCWarning(lc).noquote() << "ZELK Acq :File could not be read - " + path;
            clearModule();
            labelFile->setText(m_texts.moduleHeading.arg(QFileInfo(path).fileName().toHtmlEscaped()));
            m_unreadablePath = path;
            panel().setEnableLevel(0);
            return false;
        }
        m_unreadablePath.clear();
        labelFile->setText(m_texts.moduleHeading.arg(file.name.toHtmlEscaped()));
        panel().resetInputList();
        m_currentInput = nullptr;
        m_inputs.clear();

        std::vector<std::unique_ptr<Input>> records = file.takeInputs();
        m_moduleFile = std::move(file);
        QList<QTreeWidgetItem *> rows;
        rows.reserve(qsizetype(records.size()));
        MessageBatch messages(*this);
        panel().prepareRows(records);
        std::vector<Input *> taken;
        taken.reserve(records.size());
        for (auto &record : records)
            taken.push_back(record.release());
        const std::vector<bool> shadowedAt = m_inputs.takeAll(taken);
        // The rows' checks report to the list only, which keeps the last.
        lv_paste->holdMessages();
        for (size_t i = 0; i < taken.size(); ++i) {
            Input *input = taken[i];
            const bool shadowed = shadowedAt[i];
            QTreeWidgetItem *row = lv_paste->makeRow();
            lv_paste->fillRow(*input, row);
            setCell(row, kName, input->name);
            if (shadowed) {
                row->setData(kName, inputpanel::kShadowedRole, QVariant::fromValue(quintptr(input)));
                row->setData(kName, Qt::ToolTipRole,
                             QStringLiteral("Another input has this name: delete or rename it to "
                                            "edit this one."));
                row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
            } else if (InputRow *item = InputRow::from(row)) {
                item->setRenameEnabled(kName, true);
            }
            lv_paste->revalidateRow(row);
            rows.append(row);
        }
        if (const std::optional<QString> reported = lv_paste->releaseMessages())
            showMessage(*reported);
        panel().endPreparedRows();
        const std::optional<QString> lastMessage = messages.take();
        addRowsTogether(rows);
        // The label shows what the last row check said, or nothing.
        labelErrors->setText(lastMessage.value_or(QString()));

        // Columns are at least as wide as what the rows in sight show.
        QHeaderView *header = lv_paste->header();
        const int precision = header->resizeContentsPrecision();
        header->setResizeContentsPrecision(0);
        lv_paste->resizeColumnsAtOnce([this] {
            for (int c = 0; c < lv_paste->columnCount(); ++c) {
                const int width = lv_paste->columnWidth(c);
                resizeColumnToTexts(lv_paste, c);
                if (lv_paste->columnWidth(c) < width)
                    lv_paste->setColumnWidth(c, width);
            }
        });
        header->setResizeContentsPrecision(precision);

        panel().afterModuleLoaded();
        for (int i = 0; i < lv_paste->topLevelItemCount(); ++i) {
            QTreeWidgetItem *first = lv_paste->topLevelItem(i);
            if (!(first->flags() & Qt::ItemIsSelectable))
                continue;
            lv_paste->setCurrentItem(first);
            first->setSelected(true);
            break;
        }
        updateInputCount();
        m_moduleChanged = false;
        const qint64 ms = timer.elapsed();
        qCDebug(lc, "Load File took %d (%d)", int(ms / 1000), int(ms));
        return true;
    }

    // Writes the open module to dir + "/" + the module's file name, with
    // ConfigTool configTool; the shown input's widgets are stored first.
    // Written only when dirty is set and the module changed since it was
    // loaded or saved (or is marked modified, or has no file yet);
    // otherwise the module's time is refreshed. Atomic; false when it
    // could not be written (the old file then stays) or was never read.
    bool saveFile(cAcqFile *module, const QString &dir, const QString &configTool, bool dirty)
    {
        if (!module || module->fileName().isEmpty())
            return false;
        const QString path = dir + QLatin1Char('/') + module->fileName();
        applyToInput(m_currentInput);
        const bool write =
            dirty && (m_moduleChanged || module->isModified() || !QFileInfo::exists(path));
        if (write) {
            if (path == m_unreadablePath) {
                qCWarning(logCategory()).noquote()
                    << "ZELK Acq :File was not read, not saved over - " + path;
                return false;
            }
            m_moduleFile.name = module->name();
            m_moduleFile.configTool = configTool;
            m_moduleFile.db = module->isDb();
            if (!m_moduleFile.save(path, m_inputs.all())) {
                qCWarning(logCategory()).noquote()
                    << "ZELK Acq :File could not be written - " + path;
                return false;
            }
            m_moduleChanged = false;
        }
        module->setLastModified(path);
        return true;
    }

    // Reads proc_def.cfg at path (not again while path, size and time are
    // unchanged). False when the file is missing or unreadable.
    bool loadProcesses(const QString &path)
    {
        QElapsedTimer timer;
        timer.start();
        const QLoggingCategory &lc = logCategory();
        switch (m_processes.load(path)) {
        case InputProcesses::Load::Missing:
            qCDebug(lc).noquote() << "ZELK ACQ::File is not valid/DOES NOT EXIST- " + path;
            return false;
        case InputProcesses::Load::Unreadable:
            qCWarning(lc).noquote() << "ZELK ACQ::File could not be read - " + path;
            return false;
        case InputProcesses::Load::Unchanged:
            return true;
        case InputProcesses::Load::Loaded:
            break;
        }
        // The processes of the inputs shown, as the file has them now.
        listProcessesOfSelection();
        if (m_processes.isEmpty())
            qCDebug(lc, "ZELK ACQ :NO procs in list");
        const qint64 ms = timer.elapsed();
        qCDebug(lc, "Load Processes took %d (%d)", int(ms / 1000), int(ms));
        return true;
    }
    // Writes the process changes into proc_def.cfg at path as the file is
    // now, in one write; forgotten when that succeeds.
    bool saveProcesses(const QString &path) { return m_processes.save(path); }
    ProcessChanges takeProcessChanges() { return m_processes.takeChanges(); }
    void restoreProcessChanges(ProcessChanges changes)
    {
        m_processes.restoreChanges(std::move(changes));
    }
    // Forgets the processes of the system (the changes stay).
    void deleteAllProcesses() { m_processes.clear(); }

    // Empties the panel of its module (the process changes stay: they
    // belong to the system's proc_def.cfg).
    void clearModule()
    {
        panel().resetInputList();
        lv_paste->clear();
        procsListBox->clear();
        m_currentInput = nullptr;
        m_inputs.clear();
        m_moduleFile = File();
        m_moduleChanged = false;
        updateInputCount();
    }
    // The input list emptied (nothing else).
    void resetInputList() { lv_paste->clear(); }
    void afterModuleLoaded() {}
    // What a panel looks up for a module's inputs at once (file order)
    // before their rows are filled one by one, and forgets after.
    void prepareRows(const std::vector<std::unique_ptr<Input>> &) {}
    void endPreparedRows() {}
    // Whether the detail widgets are usable at enable level 1 (a new,
    // empty module).
    bool detailAtLevelOne() const { return false; }

    // 0 the panel off; 1 on with the process group off (and the detail
    // widgets as the panel says); 2 all on; any other value nothing.
    void setEnableLevel(int level)
    {
        switch (level) {
        case 0:
            this->setEnabled(false);
            break;
        case 1:
            this->setEnabled(true);
            panel().setDetailEnabled(panel().detailAtLevelOne());
            m_qGroupDependantInputProcesses->setEnabled(false);
            break;
        case 2:
            this->setEnabled(true);
            panel().setDetailEnabled(true);
            m_qGroupDependantInputProcesses->setEnabled(true);
            break;
        default:
            break;
        }
        applyWriteAccess();
    }

    // What the page may write: the open module's file and the process file.
    // Editing what may not be written is disabled (the inputs can still be
    // looked at), so no edit is made that could not be saved.
    void setWriteAccess(bool module, bool processes)
    {
        m_moduleWritable = module;
        m_processesWritable = processes;
        applyWriteAccess();
        if (module) {
            panel().setModuleEditing(true);
            for (QWidget *button : moduleButtons())
                button->setEnabled(true);
            if (m_renameAction)
                m_renameAction->setEnabled(true);
            pushEditSelected->setEnabled(lv_paste->selectedItems().size() == 1);
            clipboardDataChange();
            m_qPushCreateSelectedInputProcs->setEnabled(processes);
        }
        if (processes)
            procEditControls(QModelIndex());
    }
    bool mayEditModule() const { return m_moduleWritable; }
    bool mayEditProcesses() const { return m_processesWritable; }

    // The detail widgets into the shown input.
    bool applyCurrentInput() { return applyToInput(m_currentInput); }

    // Selects the input named exactly; an "Input" box when there is none.
    void navigateToInput(const QString &name)
    {
        QTreeWidgetItem *row = rowOfName(name);
        if (!row) {
            prompt::information(this, QStringLiteral("Input"),
                                QStringLiteral("Input: ") + name + QStringLiteral(" - ")
                                    + QStringLiteral("Input not found"));
            return;
        }
        if (row->isHidden())
            edFilter->clear();
        {
            const QSignalBlocker quiet(lv_paste);
            lv_paste->clearSelection();
            lv_paste->setCurrentItem(row);
            row->setSelected(true);
        }
        panel().selectInput(row);
    }

    bool isModuleChanged() const { return m_moduleChanged; }
    bool hasProcessChanges() const { return m_processes.hasChanges(); }
    InputProcesses &inputProcesses() { return m_processes; }
    const InputProcesses &inputProcesses() const { return m_processes; }
    QString unreadablePath() const { return m_unreadablePath; }

    // --- Showing, applying, selecting ------------------------------------

    void showInput(Input *input)
    {
        if (!input)
            return;
        m_currentInput = input;
        for (const auto &manager : m_fieldManagers)
            manager->ClearFields();
        m_qLabelInput->setText(m_texts.inputHeading.arg(input->name.toHtmlEscaped()));
        for (const auto &manager : m_fieldManagers)
            manager->ShowInput(*input);
    }
    bool applyToInput(Input *input)
    {
        if (!input)
            return false;
        for (const auto &manager : m_fieldManagers)
            manager->ApplyInput(*input);
        return true;
    }

    // Shows the input of row (one selected row): the last input shown is
    // applied first; the row is made current without touching the
    // selection; the processes of the input are listed.
    void selectInput(QTreeWidgetItem *row)
    {
        const QLoggingCategory &lc = logCategory();
        if (!row) {
            pushEditSelected->setEnabled(false);
            qCDebug(lc, "ZELK ACQ: SELECT INPUT - No ITEM Selected");
            return;
        }
        const QString name = row->text(kName);
        setShowing(true);
        lv_paste->scrollToItem(row);
        pushEditSelected->setEnabled(true);
        panel().setDetailEnabled(true);
        m_qLabelInput->setEnabled(true);
        m_qGroupDependantInputProcesses->setEnabled(true);
        m_qGroupMain->setEnabled(true);
        m_qPushDeleteProc->setEnabled(false);
        m_qPushEditProc->setEnabled(false);
        procsListBox->clear();
        if (m_currentInput) {
            lv_paste->revalidateRow(rowOfName(m_currentInput->name));
            applyToInput(m_currentInput);
        }
        Input *input = m_inputs.value(name);
        m_shownRow = nullptr;
        if (!input) {
            qCDebug(lc).noquote() << "ZELK Acq :name not found " + name;
        } else {
            // The keyboard goes on from the shown row; the form's edits go
            // into it whichever row is current later.
            if (lv_paste->currentItem() != row)
                lv_paste->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            m_currentInput = input;
            m_shownRow = row;
            lv_paste->revalidateRow(row);
            showInput(input);
            processesOfInput(currentModuleNumber(), input->number);
        }
        setShowing(false);
        applyWriteAccess();
    }
    // The list's selection changed: one row shows its input; none or
    // several show their count and the processes of them all.
    void selectInput()
    {
        const QList<QTreeWidgetItem *> selected = lv_paste->selectedItems();
        if (selected.size() == 1) {
            panel().selectInput(selected.first());
            return;
        }
        const QSet<int> numbers = numbersOf(selected);
        // No input is shown for none or several rows: the fields take no
        // edit that would reach a row other than the shown input's.
        m_shownRow = nullptr;
        panel().setDetailEnabled(false);
        m_qGroupDependantInputProcesses->setEnabled(true);
        m_qGroupMain->setEnabled(true);
        m_qPushDeleteProc->setEnabled(false);
        m_qPushEditProc->setEnabled(false);
        m_qLabelInput->setEnabled(false);
        m_qLabelInput->setText(m_texts.selectedHeading.arg(selected.size()));
        procsListBox->clear();
        processesOfInputs(currentModuleNumber(), numbers);
        applyWriteAccess();
    }
    // The process list as the selection fills it: the processes of the
    // shown input, or of the inputs of several selected rows.
    void listProcessesOfSelection()
    {
        procsListBox->clear();
        const QList<QTreeWidgetItem *> selected = lv_paste->selectedItems();
        if (selected.size() != 1)
            processesOfInputs(currentModuleNumber(), numbersOf(selected));
        else if (m_currentInput && shownRow())
            processesOfInput(currentModuleNumber(), m_currentInput->number);
        procEditControls(QModelIndex());
    }
    QSet<int> numbersOf(const QList<QTreeWidgetItem *> &rows) const
    {
        QSet<int> numbers;
        for (QTreeWidgetItem *row : rows) {
            if (const Input *input = m_inputs.value(row->text(kName)))
                numbers.insert(input->number);
        }
        return numbers;
    }
    QStringList processesOfInput(int module, int input)
    {
        return listProcesses([&](const cProcess &p) { return p.isInput(module, input); });
    }
    QStringList processesOfInputs(int module, const QSet<int> &numbers)
    {
        return listProcesses([&](const cProcess &p) { return p.usesInputs(module, numbers); });
    }

    // --- Rows and numbers ----------------------------------------------------

    // The row whose name column is name exactly; null when none.
    QTreeWidgetItem *rowOfName(const QString &name) const
    {
        const int count = lv_paste->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *row = lv_paste->topLevelItem(i);
            if (row->text(kName) == name && !inputpanel::isShadowedRow(row, kName))
                return row;
        }
        return nullptr;
    }
    // The rows by their name column (not the rows of second inputs of a
    // name), for operations that find many rows.
    QHash<QString, QTreeWidgetItem *> rowsByName() const
    {
        QHash<QString, QTreeWidgetItem *> rows;
        const int count = lv_paste->topLevelItemCount();
        rows.reserve(count);
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *row = lv_paste->topLevelItem(i);
            if (!inputpanel::isShadowedRow(row, kName))
                rows.insert(row->text(kName), row);
        }
        return rows;
    }
    // The module number of the open module (DialogCallbacks::currentFileAcq);
    // -1 when none is open.
    int currentModuleNumber() const { return m_callbacks ? m_callbacks->currentFileAcq() : -1; }
    void updateInputCount() { labelNumberInputs->setText(QString::number(m_inputs.size())); }
    // The next free input number; numbers an INPUT process of the open
    // module names stay taken.
    int nextInputNumber()
    {
        if (m_inputs.numbers().isEmpty())
            qCDebug(logCategory(), "ZELK Acq :NO numbers in list!!!");
        const int module = currentModuleNumber();
        return m_inputs.nextNumber(module >= 0 ? m_processes.inputNumbersNamed(module) : QSet<int>());
    }
    // Deletes the input of row and the row; the shown input's widgets are
    // stored first when another input is deleted. A second input of that
    // name read from the file takes its place.
    bool deleteInputOfRow(QTreeWidgetItem *row)
    {
        const QLoggingCategory &lc = logCategory();
        if (!row) {
            qCDebug(lc, "ZELK Acq :No item selected");
            return false;
        }
        const QString name = row->text(kName);
        Input *input = m_inputs.value(name);
        if (!input || inputpanel::isShadowedRow(row, kName)) {
            qCDebug(lc, "ZELK Acq :Item to be deleted not found in map");
            return false;
        }
        if (m_currentInput && m_currentInput != input)
            applyToInput(m_currentInput);
        else
            m_currentInput = nullptr;
        releaseShadowedRow(m_inputs.remove(name));
        updateInputCount();
        delete row;
        return true;
    }
    // The row of a second input of a name, which has just become the input
    // of that name (the first one went or was renamed), is one as any.
    void releaseShadowedRow(const Input *input)
    {
        if (!input)
            return;
        const QVariant mark = QVariant::fromValue(quintptr(input));
        for (int r = 0; r < lv_paste->topLevelItemCount(); ++r) {
            QTreeWidgetItem *other = lv_paste->topLevelItem(r);
            if (other->data(kName, inputpanel::kShadowedRole) != mark)
                continue;
            other->setData(kName, inputpanel::kShadowedRole, QVariant());
            other->setData(kName, Qt::ToolTipRole, QVariant());
            if (!other->isHidden())
                other->setFlags(other->flags() | Qt::ItemIsSelectable);
            if (InputRow *item = InputRow::from(other))
                item->setRenameEnabled(kName, true);
            break;
        }
    }

    // --- What the slots do -----------------------------------------------------

    // The status line; held back while a module loads (the last one shows).
    void showMessage(const QString &text)
    {
        if (m_deferMessages) {
            m_pendingMessage = text;
            return;
        }
        labelErrors->setText(text);
    }
    // A field manager's edit: the module changed (not while an input is
    // being shown).
    void itemChanged()
    {
        if (m_showingInput)
            return;
        m_moduleChanged = true;
        emit panel().itemsChanged();
    }
    // Shows the rows whose name matches "*" + text + "*" (wildcards,
    // case-sensitive); the others are hidden and cannot be selected.
    void filterChange(const QString &text)
    {
        lv_paste->clearSelection();
        const auto passes = containsFilter(text, Qt::CaseSensitive);
        // Rows are hidden by their number (a row hiding itself looks for
        // its own number first), and their flags change only where they
        // differ, unannounced: a flag changes neither a text nor the order.
        // The view keeps its hidden rows in hash tables (each question
        // about a row costs a few look-ups there, each a miss of the cache
        // in a list of many thousands): a row the filter did not hide is
        // shown and is not asked about, a row to be shown is not asked
        // either (the view looks itself), and only a row that stays hidden
        // is, so that a filter changing nothing lays nothing out again.
        const QModelIndex top;
        const int count = lv_paste->topLevelItemCount();
        {
            const QSignalBlocker quiet(lv_paste->model());
            for (int i = 0; i < count; ++i) {
                QTreeWidgetItem *row = lv_paste->topLevelItem(i);
                const bool shown = passes(*CellText(row, kName));
                InputRow *item = InputRow::from(row);
                if (!item) {
                    if (lv_paste->isRowHidden(i, top) == shown)
                        lv_paste->setRowHidden(i, top, !shown);
                } else if (shown) {
                    if (item->filteredOut()) {
                        lv_paste->setRowHidden(i, top, false);
                        item->setFilteredOut(false);
                    }
                } else if (!item->filteredOut() || !lv_paste->isRowHidden(i, top)) {
                    lv_paste->setRowHidden(i, top, true);
                    item->setFilteredOut(true);
                }
                const Qt::ItemFlags flags = shown && !inputpanel::isShadowedRow(row, kName)
                    ? row->flags() | Qt::ItemIsSelectable
                    : row->flags() & ~Qt::ItemIsSelectable;
                if (flags != row->flags())
                    row->setFlags(flags);
            }
        }
        // Hiding rows lays the list out again, which repaints it once.
    }
    void clipboardDataChange()
    {
        m_qPushPasteFromClipboard->setEnabled(
            inputpanel::isPastable(QGuiApplication::clipboard()->text()));
        applyWriteAccess();
    }
    // The process buttons follow a pressed process entry or a selection
    // (not a press on the list's empty area).
    void procEditControls(const QModelIndex &pressed)
    {
        const bool on = pressed.isValid() || !procsListBox->selectedRows().isEmpty();
        m_qPushDeleteProc->setEnabled(on);
        m_qPushEditProc->setEnabled(on);
        applyWriteAccess();
    }
    void disablecontrols()
    {
        m_qPushNewNumericInput->setEnabled(false);
        m_qPushRename->setEnabled(false);
        m_qPushDuplicate->setEnabled(false);
        m_qPushDelete->setEnabled(false);
        m_qGroupDependantInputProcesses->setEnabled(false);
        panel().setDetailEnabled(false);
    }

    // --- State ---------------------------------------------------------------

    bool isShowingInput() const { return m_showingInput; }
    const std::vector<std::unique_ptr<FieldManager>> &fieldManagers() const
    {
        return m_fieldManagers;
    }
    IGetDocuments *documents() const { return m_documents; }
    const QMap<QString, Input *> &inputs() const { return m_inputs.byName(); }
    const QList<Input *> &shadowedInputs() const { return m_inputs.shadowed(); }
    const QList<int> &inputNumbers() const { return m_inputs.numbers(); }
    int numberSearchStart() const { return m_inputs.searchStart(); }
    void setNumberSearchStart(int number) { m_inputs.setSearchStart(number); }
    // Puts an input (owned from now on) into the open module, without a row.
    void addInput(Input *input) { m_inputs.add(input); }
    Input *currentInput() const { return m_currentInput; }
    // The row the form's edits go into: the shown input's, while one row
    // is selected and shows it (null otherwise). Not the list's current
    // row, which the keyboard moves without changing the selection.
    QTreeWidgetItem *shownRow() const
    {
        if (!m_currentInput || !m_shownRow)
            return nullptr;
        // The row kept is looked for by address only: it may be gone.
        if (lv_paste->indexOfTopLevelItem(m_shownRow) < 0
            || m_shownRow->text(kName) != m_currentInput->name
            || inputpanel::isShadowedRow(m_shownRow, kName)) {
            QTreeWidgetItem *row = rowOfName(m_currentInput->name);
            if (!row)
                return nullptr;
            m_shownRow = row;
        }
        return m_shownRow;
    }
    const File &moduleFile() const { return m_moduleFile; }

protected:
    static constexpr int kName = 0;

    const QLoggingCategory &logCategory() const { return m_texts.category(); }
    const InputPanelTexts &texts() const { return m_texts; }

    Panel &panel() { return *static_cast<Panel *>(this); }

    // The list's columns, layout, selection and connections, the documents,
    // the field managers' reports and the shared buttons. Called by the
    // panel's constructor once its field managers exist.
    void setUpPanel(const QStringList &titles, const QString &layoutKey,
                    InputListView::RenameAction renameOnFocusLoss)
    {
        m_layoutKey = layoutKey;
        lv_paste->setColumnCount(int(titles.size()));
        lv_paste->setHeaderLabels(titles);
        QSizePolicy policy = lv_paste->sizePolicy();
        policy.setHeightForWidth(false);
        lv_paste->setSizePolicy(policy);
        lv_paste->setAllColumnsShowFocus(true);
        lv_paste->setSelectionMode(QAbstractItemView::ExtendedSelection);
        lv_paste->setDefaultRenameAction(renameOnFocusLoss);
        lv_paste->header()->setSortIndicatorShown(true);
        restoreListViewState(lv_paste, layoutKey);
        lv_paste->setDocuments(m_documents);
        // Inputs read from files look their documents up there.
        if (m_documents)
            Input::setDocuments(m_documents);

        Panel *p = &panel();
        for (const auto &manager : m_fieldManagers) {
            QObject::connect(manager.get(), &FieldManager::itemChanged, p,
                             qOverload<>(&Panel::itemChanged));
            manager->setEditedRow([this] { return shownRow(); });
        }
        pushEditSelected->setEnabled(false);
        m_qPushNewNumericInput->setIcon(glyphIcon("filenew"));
        m_qPushDuplicate->setIcon(glyphIcon("duplicate"));
        m_qPushDelete->setIcon(glyphIcon("filedelete"));

        QObject::connect(m_qPushCopyToClipboard, &QPushButton::clicked, lv_paste,
                         &cfg_ListView::copyToClipboard);
        QObject::connect(lv_paste, &cfg_ListView::clipboardDataValid, m_qPushPasteFromClipboard,
                         &QWidget::setEnabled);
        QObject::connect(lv_paste, &cfg_ListView::clipboardDataValid, p,
                         [this] { applyWriteAccess(); });
        QObject::connect(lv_paste, &InputListView::displayMessage, p, &Panel::showMessage);
        QObject::connect(edFilter, &QLineEdit::textChanged, p, &Panel::filterChange);
        QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, p,
                         &Panel::clipboardDataChange);
        // One selection signal: an input is applied and shown once per change.
        QObject::connect(lv_paste, &QTreeWidget::itemSelectionChanged, p,
                         qOverload<>(&Panel::selectInput));
        // Every change an editing operation reports is a change of the module.
        QObject::connect(p, &Panel::markDirty, p, [this] { m_moduleChanged = true; });
        updateInputCount();
    }

    // An action of the panel whose shortcut works while the focus is inside
    // it.
    QAction *makeAction(const QString &text, const char *icon, const QString &menuText,
                        const QKeySequence &key, const char *objectName)
    {
        auto *action = new QAction(glyphIcon(icon), menuText, this);
        action->setToolTip(text);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        action->setObjectName(QLatin1String(objectName));
        this->addAction(action);
        return action;
    }

    // Disables again what the access does not allow (other code enables
    // widgets as inputs are shown).
    void applyWriteAccess()
    {
        if (!m_moduleWritable) {
            panel().setModuleEditing(false);
            for (QWidget *button : moduleButtons())
                button->setEnabled(false);
            if (m_renameAction)
                m_renameAction->setEnabled(false);
            m_qPushPasteFromClipboard->setEnabled(false);
            pushEditSelected->setEnabled(false);
        }
        if (!m_moduleWritable || !m_processesWritable) {
            m_qPushCreateSelectedInputProcs->setEnabled(false);
            m_qPushDeleteProc->setEnabled(false);
        }
    }
    // False, with a debug line, when the module may not be changed.
    bool checkModuleWritable(const char *what) const
    {
        if (m_moduleWritable)
            return true;
        qCDebug(logCategory(), "ZELK Acq :%s - the module is read only", what);
        return false;
    }
    // Puts rows made apart from the list into it, in the list's order.
    void addRowsTogether(const QList<QTreeWidgetItem *> &rows)
    {
        QList<QTreeWidgetItem *> ranked = rows;
        const bool sorting = lv_paste->isSortingEnabled();
        const int column = lv_paste->sortColumn();
        // Rows ranked in ascending order are in the list's order once
        // appended (as its stable sort of the whole list would leave them)
        // when they go into an empty list, or after the last row of a list
        // in that order (pasted names that sort after the module's): the
        // list is not sorted again.
        const bool inOrder = sorting && InputRow::rankRows(ranked, column)
            && lv_paste->header()->sortIndicatorOrder() == Qt::AscendingOrder
            && (lv_paste->topLevelItemCount() == 0 || (!ranked.isEmpty() && goAfterTheList(ranked.first(), column)));
        lv_paste->setSortingEnabled(false);
        appendPlacedRows(lv_paste, ranked);
        if (inOrder)
            setSortedAscending(lv_paste, column);
        else
            lv_paste->setSortingEnabled(sorting);
    }
    // Whether `first` (not in the list) comes after none of the list's rows
    // by `column`, the list's rows in ascending order.
    bool goAfterTheList(const QTreeWidgetItem *first, int column) const
    {
        const InputRow *row = InputRow::from(first);
        const QTreeWidgetItem *last = lv_paste->topLevelItem(lv_paste->topLevelItemCount() - 1);
        return row && row->compare(last, column) >= 0 && rowsInSortOrder(lv_paste, Qt::AscendingOrder);
    }
    QStringList listProcesses(const std::function<bool(const cProcess &)> &uses)
    {
        const QStringList found = m_processes.matching(uses);
        procsListBox->addItems(found);
        return found;
    }
    // The managers are told too, so edits made while an input is shown are
    // not taken for the user's.
    void setShowing(bool showing)
    {
        m_showingInput = showing;
        panel().showingChanged(showing);
    }
    void showingChanged(bool) {}

    bool m_showingInput = false;
    std::vector<std::unique_ptr<FieldManager>> m_fieldManagers;
    IGetDocuments *m_documents;
    // The inputs of the open module.
    InputSet<Input> m_inputs;
    // The processes of the current system and the changes not saved yet.
    InputProcesses m_processes;
    Input *m_currentInput = nullptr;
    // The row selected to show m_currentInput (see shownRow()); null while
    // none or several rows are selected.
    mutable QTreeWidgetItem *m_shownRow = nullptr;
    DialogCallbacks *m_callbacks;
    // The open module changed since it was loaded or last saved.
    bool m_moduleChanged = false;
    QString m_unreadablePath;
    File m_moduleFile;
    bool m_moduleWritable = true;
    bool m_processesWritable = true;
    // The panel's actions (made by the editing layer): rename follows the
    // module's write access like the Rename button.
    QAction *m_renameAction = nullptr;
    QAction *m_pasteAction = nullptr;
    QAction *m_copyAction = nullptr;
    // While a module loads or rows are pasted, the row checks' messages are
    // kept and only the last one is shown at the end (MessageBatch).
    bool m_deferMessages = false;
    std::optional<QString> m_pendingMessage;
    class MessageBatch
    {
    public:
        explicit MessageBatch(InputPanelCore &core) : m_core(core), m_outer(!core.m_deferMessages)
        {
            if (m_outer) {
                m_core.m_deferMessages = true;
                m_core.m_pendingMessage.reset();
            }
        }
        // Shows the last message kept (none: the label stays as it is).
        ~MessageBatch()
        {
            if (const std::optional<QString> last = take())
                m_core.labelErrors->setText(*last);
        }
        // Ends the batch without showing anything: the last message kept.
        std::optional<QString> take()
        {
            if (!m_outer)
                return std::nullopt;
            m_outer = false;
            m_core.m_deferMessages = false;
            return std::exchange(m_core.m_pendingMessage, std::nullopt);
        }
        MessageBatch(const MessageBatch &) = delete;
        MessageBatch &operator=(const MessageBatch &) = delete;

    private:
        InputPanelCore &m_core;
        bool m_outer;
    };

private:
    std::vector<QWidget *> moduleButtons() const
    {
        return {m_qPushNewNumericInput, m_qPushDuplicate, m_qPushRename, m_qPushDelete};
    }

    InputPanelTexts m_texts;
    QString m_layoutKey;
};

} // namespace zelk
