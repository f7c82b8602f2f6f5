#pragma once
// The editing operations both input editors' panels share, on top of their
// shared core (inputpanelcore.h): a new input, renaming, deleting (with or
// without the processes of the inputs), duplicating, pasting (appending or
// replacing inputs of the same name), the input list's context menu, the
// processes of the selection (delete one, open one, create them for the
// chosen inputs) and the launch of the bulk editor. Each reports its
// changes through the panel's markDirty() and setProcsChanged(); nothing
// here writes a file.
//
// A plug-in's panel derives from it in place of the core:
//   class Dialog : public zelk::InputPanelEditing<Dialog, dialogBase, cInput,
//                                                 ModuleFile, DialogFieldManager>
// and gives, besides the core's hooks:
//   using DuplicateDialog = ...;   its "Duplicate Options" (a DuplicateOptionsForm)
//   using CreateDialog = ...;      its "Create Process ..." (a CreateProcessForm)
//   using BulkEditor = ...;        its "Edit Selected Inputs": (documents, row, parent),
//                                  bool applyToRow(Input &, QTreeWidgetItem *)
//   Input *makeCopy(int number, const Input &source, const QString &instance,
//                   const QString &name, int offset);
//   bool createProcessesForInputs(const QList<Input *> &inputs, CreateDialog *dialog);
//                                  (true when any process was made)
// and may hide beforeNewInput(). Records have `name`, `number`,
// `instance` and the constructors (number, name) and (number, row cells).
// Its Qt slots forward here.

#include "createprocessform.h"
#include "duplicateoptions.h"
#include "inputpanelcore.h"

#include "config_alarm_utilities/document.h"

#include <QComboBox>
#include <QMenu>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

namespace zelk {

namespace inputediting {

// before + n + after for n = 1, 2, ... : the first that `taken` refuses.
// Names are joined, never formatted, so a "%1" in them stays.
QString firstFreeName(const std::function<bool(const QString &)> &taken, const QString &before,
                      const QString &after);
// A copy of a copy is named after the original: copy_1_of_Pump gives Pump.
// A name that begins with "copy_" without "_of_" is kept whole.
QString duplicateBaseName(const QString &name);
// The name of a copy of the input `name` whose driver instance is
// `sourceInstance`: with another instance chosen and the source's in the
// base name, the base name with that instance put in (then "_1", "_2" ...
// while taken); otherwise "copy_<n>_of_" + the base name.
QString copyName(const std::function<bool(const QString &)> &taken, const QString &name,
                 const QString &sourceInstance, const QString &chosenInstance);
// The rows of a clipboard text: carriage returns dropped, empty lines
// skipped, each cut at every tab (empty fields kept).
QList<QStringList> clipboardRows(const QString &text);

inline const QString kCaption = QStringLiteral("ZELK Acquisition");
inline const QString kQuestionCaption = QStringLiteral("Alarms ZELK Acquisition");
} // namespace inputediting

template<class Panel, class Form, class Input, class File, class FieldManager>
class InputPanelEditing : public InputPanelCore<Panel, Form, Input, File, FieldManager>
{
    using Core = InputPanelCore<Panel, Form, Input, File, FieldManager>;

public:
    using Core::Core;

    // --- Inputs -----------------------------------------------------------

    // "New_Input_<n>" under the next free number: selected, current, shown
    // and renamed at once.
    void NewInput()
    {
        if (!this->checkModuleWritable("new input"))
            return;
        qCDebug(this->logCategory(), "ZELK Acq :NEW INPUT");
        if (this->m_currentInput)
            this->applyToInput(this->m_currentInput);
        this->panel().beforeNewInput();
        this->m_qGroupDependantInputProcesses->setEnabled(true);

        Input *input = nullptr;
        {
            auto *list = this->lv_paste;
            const QSignalBlocker blocker(list);
            list->clearSelection();
            const QString name = inputediting::firstFreeName(
                [this](const QString &n) { return this->m_inputs.contains(n); },
                QStringLiteral("New_Input_"), QString());
            const int number = this->panel().nextInputNumber();
            this->m_inputs.setSearchStart(number);
            input = new Input(number, name);
            this->m_inputs.add(input);
            this->m_currentInput = input;

            QTreeWidgetItem *row = newRow();
            row->setText(kName, name);
            list->addTopLevelItem(row);
            list->setCurrentItem(row);
            row->setSelected(true);

            this->showInput(input);
            list->fillRow(*input, row);
            list->revalidateRow(row);
            this->panel().selectInput(row);
            list->startRename(row, kName);
            this->updateInputCount();
        }
        this->applyToInput(input);
        // The new input is a change of the module even when its rename is
        // dropped: it must reach the file.
        emit this->panel().markDirty();
    }
    void beforeNewInput() {}

    // In-place renaming of the current row's name; false without one.
    bool startRenameInput()
    {
        if (!this->checkModuleWritable("rename"))
            return false;
        return this->lv_paste->startRename(this->lv_paste->currentItem(), kName);
    }
    void inputDoubleClicked(QTreeWidgetItem *row)
    {
        if (row && this->m_moduleWritable)
            this->lv_paste->startRename(row, kName);
    }

    // A finished rename of row: the input of the edited row (the name the
    // row had when its rename began; without one, the shown input) takes
    // the new name. A clash with an input or "System", or a name the
    // item-name rule refuses, puts the old name back with a box and opens
    // the editor again. Renaming to its own name changes nothing.
    bool applyInputRename(QTreeWidgetItem *row, int column, const QString &text)
    {
        if (!row || column != kName)
            return false;
        const QLoggingCategory &lc = this->logCategory();
        auto *list = this->lv_paste;
        const QString origin = list->renameOriginalText(row);
        if (!this->m_moduleWritable) {
            if (!origin.isNull()) {
                const QSignalBlocker blocker(list);
                row->setText(kName, origin);
            }
            this->checkModuleWritable("rename");
            return false;
        }
        QString oldName;
        Input *input = nullptr;
        if (!origin.isNull()) {
            oldName = origin;
            input = this->m_inputs.value(oldName);
            if (!input) {
                qCDebug(lc, "ZELK Acq :entry not found");
                return false;
            }
        } else if (this->m_currentInput) {
            oldName = this->m_currentInput->name;
            input = this->m_currentInput;
        } else {
            qCDebug(lc, "ZELK Acq :no current input");
            qCDebug(lc, "ZELK Acq :no input to change name of");
            return false;
        }
        if (text == oldName) {
            row->setText(kName, oldName);
            return true;
        }

        QString message;
        QString why;
        if (this->m_inputs.contains(text) || text == QLatin1String("System")) {
            qCDebug(lc, "ZELK Acq :Name %s already used - old %s !!!", qPrintable(text),
                    qPrintable(oldName));
            message = QStringLiteral("New name already exists.");
        } else if (!isValidItemName(text, &why)) {
            message = QStringLiteral("New name is not valid.\n") + why;
        }
        if (!message.isEmpty()) {
            // The old name first: while the box is open the host's replies
            // may change the list.
            row->setText(kName, oldName);
            prompt::critical(this, inputediting::kCaption, message);
            // Started again once the finished editor has closed.
            QTimer::singleShot(0, this, [this, oldName] {
                if (QTreeWidgetItem *again = this->rowOfName(oldName))
                    this->lv_paste->startRename(again, kName);
            });
            return false;
        }

        // A second input of the old name (its row said "delete or rename
        // it") is the input of that name now.
        this->releaseShadowedRow(this->m_inputs.rename(oldName, text));
        if (input == this->m_currentInput)
            this->m_qLabelInput->setText(this->texts().inputHeading.arg(input->name.toHtmlEscaped()));
        list->revalidateRow(row);
        emit this->panel().markDirty();
        return true;
    }

    // Asks whether the processes of the selected inputs go too ("&Yes",
    // "&No", "&Cancel"); without the process file's lock the inputs go and
    // their processes stay. True.
    bool DeleteSelectedInputs()
    {
        if (!this->checkModuleWritable("delete inputs"))
            return true;
        const QList<QTreeWidgetItem *> rows = selectedRows();
        if (rows.isEmpty()) {
            qCDebug(this->logCategory(), "ZELK Acq :No item selected");
            return true;
        }
        // While the question is open the host's replies are handled and
        // may change the list: the rows are found again by name after it.
        const QStringList names = namesOf(rows);
        const int answer = !this->m_processesWritable ? 1 : prompt::choice(
            this, inputediting::kQuestionCaption,
            QStringLiteral("Do you want to delete associated input processes too?\n"),
            {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")}, 0, 2);
        if (answer != 0 && answer != 1)
            return true;

        const int module = this->currentModuleNumber();
        // The rows by name, found once: a name is deleted once (a row of a
        // second input of a name is not selected).
        const QHash<QString, QTreeWidgetItem *> rowOf = this->rowsByName();
        // The processes of the inputs that go, found in one walk over the
        // processes (not one walk per input), each input's in name order.
        QHash<int, QStringList> processesOf;
        if (answer == 0) {
            QSet<int> numbers;
            for (const QString &name : names) {
                const Input *input = rowOf.contains(name) ? this->m_inputs.value(name) : nullptr;
                if (input)
                    numbers.insert(input->number);
            }
            for (const QString &process : this->m_processes.ofInputs(module, numbers)) {
                if (const cProcess *record = this->m_processes.process(process))
                    processesOf[record->input()].append(process);
            }
        }
        bool changed = false;
        {
            // The rows go with the list quiet; the selection left is shown
            // once at the end.
            const QSignalBlocker quiet(this->lv_paste);
            QStringList going;
            for (const QString &name : names) {
                QTreeWidgetItem *row = rowOf.value(name);
                if (!row)
                    continue;
                if (answer == 0) {
                    if (const Input *input = this->m_inputs.value(name))
                        going += processesOf.take(input->number);
                }
                changed = deleteInputItem(row) || changed;
            }
            if (!going.isEmpty()) {
                this->m_processes.remove(going);
                this->procsListBox->clear();
                emit this->panel().setProcsChanged();
                changed = true;
            }
        }
        if (changed) {
            this->panel().selectInput();
            emit this->panel().markDirty();
        }
        return true;
    }
    bool deleteInputItem(QTreeWidgetItem *row) { return this->deleteInputOfRow(row); }

    // Copies the selected inputs after "Duplicate Options": another
    // instance is offered among those of the type of the instance the
    // selected inputs share.
    void DuplicateSelectedInputs()
    {
        if (!this->checkModuleWritable("duplicate inputs"))
            return;
        const QList<QTreeWidgetItem *> rows = selectedRows();
        // The instance all selected inputs share; inputs without one before
        // the first that has one do not count.
        QString common;
        bool differ = false;
        for (QTreeWidgetItem *row : rows) {
            const Input *input = this->m_inputs.value(row->text(kName));
            const QString instance = input ? input->instance : QString();
            if (common.isEmpty())
                common = instance;
            else if (instance != common)
                differ = true;
        }
        const QStringList names = namesOf(rows);

        typename Panel::DuplicateDialog dialog(this);
        DuplicateOptionsForm &form = dialog;
        form.cbInstance->insertItem(0, QString());
        // An instance the list does not know offers nothing.
        const Document_Instances *list =
            this->m_documents ? this->m_documents->instances() : nullptr;
        const QString commonType =
            list && !common.isEmpty() ? list->typeOfInstance(common) : QString();
        if (!differ && !commonType.isEmpty()) {
            form.cbInstance->setEnabled(true);
            form.txtInstance->setEnabled(true);
            form.cbInstance->addItems(list->instancesOfType(commonType));
        }
        if (prompt::exec(&form) == QDialog::Rejected)
            return;
        // A copy of the shown input has what its row shows.
        this->applyToInput(this->m_currentInput);

        const int offset = form.sbOffset->value();
        const QString instance = form.cbInstance->currentText();
        const int copies = form.copiesWanted();
        // Found by name once: the host's replies handled while the dialog
        // was open may have changed the list.
        const QHash<QString, QTreeWidgetItem *> rowOf = this->rowsByName();
        QList<const Input *> sources;
        for (const QString &name : names) {
            if (!rowOf.contains(name))
                continue;
            if (const Input *source = this->m_inputs.value(name))
                sources.append(source);
            else
                qCDebug(this->logCategory()).noquote()
                    << "ZELK Acq :Duplicate - Name not found " + name;
        }
        // The copies' rows are made apart from the list and put in
        // together; the numbers taken are gathered once.
        NumberBatch numbers(this->m_inputs.numbers(), this->m_processes,
                            this->currentModuleNumber());
        QList<QTreeWidgetItem *> made;
        made.reserve(qsizetype(copies) * sources.size());
        {
            const QSignalBlocker quiet(this->lv_paste);
            for (int pass = 0; pass < copies; ++pass) {
                for (const Input *source : std::as_const(sources))
                    made.append(copyRow(*source, offset, instance, numbers));
            }
        }
        if (made.isEmpty())
            return;
        this->addRowsTogether(made);
        this->updateInputCount();
        emit this->panel().markDirty();
    }

    // A copy of the input of row under the next free number and a free
    // name, its row added unselected.
    bool duplicateInput(QTreeWidgetItem *row, int offset, const QString &instance)
    {
        if (!row)
            return false;
        const QString name = row->text(kName);
        const Input *source = this->m_inputs.value(name);
        if (!source) {
            qCDebug(this->logCategory()).noquote() << "ZELK Acq :Duplicate - Name not found " + name;
            return false;
        }
        NumberBatch numbers(this->m_inputs.numbers(), this->m_processes,
                            this->currentModuleNumber());
        QTreeWidgetItem *made = nullptr;
        {
            const QSignalBlocker quiet(this->lv_paste);
            made = copyRow(*source, offset, instance, numbers);
        }
        this->addRowsTogether({made});
        this->updateInputCount();
        emit this->panel().markDirty();
        return true;
    }

    // --- Pasting ------------------------------------------------------------

    // "&Append" (rows through the list's paste, each made an input by
    // pasteNewInputFromRow), "&Replace Same Name" or "&Cancel". Rows whose
    // names the item-name rule refuses are dropped and named in one box.
    void pasteOptions()
    {
        if (!this->checkModuleWritable("paste"))
            return;
        const int answer = prompt::choice(
            this, inputediting::kQuestionCaption,
            QStringLiteral("Do you want to Append to List or Paste Over?\n"),
            {QStringLiteral("&Append"), QStringLiteral("&Replace Same Name"),
             QStringLiteral("&Cancel")},
            0, 2);
        auto *list = this->lv_paste;
        if (answer == 0) {
            const int before = this->m_inputs.size();
            this->setShowing(false);
            m_refusedNames.clear();
            // Names of pasted rows become section headers and list items.
            list->acceptPastedRow = [this](QTreeWidgetItem *row) {
                const QString name = row->text(kName);
                if (isValidItemName(name))
                    return true;
                m_refusedNames.append(name);
                return false;
            };
            // The numbers taken are gathered once for the whole paste.
            m_pasteNumbers.emplace(this->m_inputs.numbers(), this->m_processes,
                                   this->currentModuleNumber());
            {
                typename Core::MessageBatch messages(*this);
                list->insertData();
            }
            m_pasteNumbers.reset();
            list->acceptPastedRow = nullptr;
            this->updateInputCount();
            if (this->m_inputs.size() != before)
                emit this->panel().markDirty();
            reportRefusedNames(QStringLiteral("Rows not pasted, their names are not valid:"));
        } else if (answer == 1) {
            this->setShowing(false);
            if (pasteReplaceSameName())
                emit this->panel().markDirty();
        }
    }

    // The input of a row that stands in the list: the settings its cells
    // show, the next free number (or `number` when given), "New_of_" put in
    // front of its name while the name is taken.
    void pasteNewInputFromRow(QTreeWidgetItem *row, int number = -1)
    {
        if (!row)
            return;
        if (number < 0) {
            number = m_pasteNumbers ? m_pasteNumbers->next(this->m_inputs.searchStart())
                                    : this->panel().nextInputNumber();
            this->m_inputs.setSearchStart(number);
        }
        QStringList cells;
        cells.reserve(Input::ColumnCount);
        for (int c = 0; c < Input::ColumnCount; ++c)
            cells.append(row->text(c));
        auto *input = new Input(number, cells);
        if (this->m_inputs.contains(input->name)) {
            while (this->m_inputs.contains(input->name))
                input->name.prepend(QLatin1String("New_of_"));
            row->setText(kName, input->name);
        }
        if (InputRow *item = InputRow::from(row))
            item->setRenameEnabled(kName, true);
        this->m_inputs.add(input);
        // A paste of many rows counts them once at its end.
        if (!m_pasteNumbers)
            this->updateInputCount();
    }

    // Each clipboard row replaces the input of its name (which keeps its
    // number, so the processes naming it follow the new one) or is added.
    // False when nothing was pasted.
    bool pasteReplaceSameName()
    {
        const QList<QStringList> lines =
            inputediting::clipboardRows(QGuiApplication::clipboard()->text());
        if (lines.isEmpty())
            return false;
        m_refusedNames.clear();
        auto *list = this->lv_paste;
        const int columns = list->columnCount();
        // The numbers taken are gathered once for the whole paste.
        m_pasteNumbers.emplace(this->m_inputs.numbers(), this->m_processes,
                               this->currentModuleNumber());
        // The rows by name, kept as rows go and come: each line finds its
        // row at once.
        QHash<QString, QTreeWidgetItem *> rows = this->rowsByName();
        bool pasted = false;
        // The shown input replaced: the form then shows its replacement.
        bool shownReplaced = false;
        QList<QTreeWidgetItem *> made;
        typename Core::MessageBatch messages(*this);
        for (const QStringList &pieces : lines) {
            const QString name = pieces.value(0);
            if (!isValidItemName(name)) {
                m_refusedNames.append(name);
                continue;
            }
            int number = -1;
            QTreeWidgetItem *row = nullptr;
            if (QTreeWidgetItem *old = rows.take(name)) {
                Input *replaced = this->m_inputs.value(name);
                if (replaced) {
                    number = replaced->number;
                    m_pasteNumbers->take(number);
                    if (this->m_currentInput == replaced) {
                        this->m_currentInput = nullptr;
                        shownReplaced = true;
                    }
                }
                if (replaced && old->treeWidget() == list && this->m_inputs.shadowed().isEmpty()) {
                    // The row stands where it is and takes the new cells.
                    this->m_inputs.remove(name);
                    row = old;
                } else {
                    if (!old->treeWidget())
                        made.removeOne(old);
                    deleteInputItem(old);
                }
            }
            const bool fresh = !row;
            if (fresh)
                row = newRow();
            {
                const QSignalBlocker quiet(list);
                for (int c = 0; c < columns; ++c)
                    row->setText(c, c < pieces.size() ? pieces.at(c) : QString(QLatin1String("")));
            }
            pasteNewInputFromRow(row, number);
            list->revalidateRow(row);
            rows.insert(row->text(kName), row);
            if (fresh)
                made.append(row);
            pasted = true;
        }
        m_pasteNumbers.reset();
        if (const std::optional<QString> last = messages.take())
            this->labelErrors->setText(*last);
        this->addRowsTogether(made);
        this->updateInputCount();
        // As a change of selection shows it (the replaced input is gone,
        // nothing is stored from the form).
        if (shownReplaced)
            this->panel().selectInput();
        reportRefusedNames(QStringLiteral("Rows not pasted, their names are not valid:"));
        return pasted;
    }

    // --- Context menu ---------------------------------------------------------

    // "&New" (0), "&Duplicate" (1), "&Delete" (2), "&Rename" (3), the last
    // three disabled without a row; the id travels in the action's data.
    static QList<QAction *> addInputListMenuItems(QMenu *menu, bool onRow)
    {
        const QStringList texts = {QStringLiteral("&New"), QStringLiteral("&Duplicate"),
                                   QStringLiteral("&Delete"), QStringLiteral("&Rename")};
        QList<QAction *> actions;
        for (int id = 0; id < texts.size(); ++id) {
            QAction *action = menu->addAction(texts.at(id));
            action->setData(id);
            action->setEnabled(id == 0 || onRow);
            actions.append(action);
        }
        return actions;
    }
    void inputListMenuItem(int id)
    {
        switch (id) {
        case 0: this->panel().NewInput(); break;
        case 1: this->panel().DuplicateSelectedInputs(); break;
        case 2: this->panel().DeleteSelectedInputs(); break;
        case 3: this->panel().startRenameInput(); break;
        default: break;
        }
    }
    void inputListContextMenu(QTreeWidgetItem *row, const QPoint &pos)
    {
        QMenu menu(this);
        addInputListMenuItems(&menu, row != nullptr);
        if (QAction *chosen = menu.exec(pos))
            inputListMenuItem(chosen->data().toInt());
    }

    // --- Processes of the selection ---------------------------------------------

    // Deletes the process selected in the process list (nothing, no
    // signal, without one).
    void DeleteSelProc()
    {
        if (!this->m_processesWritable || !this->m_moduleWritable) {
            qCDebug(this->logCategory(), "ZELK Acq :delete process - the process file is read only");
            return;
        }
        const QList<int> selected = this->procsListBox->selectedRows();
        if (selected.isEmpty())
            return;
        const int row = selected.first();
        this->m_processes.remove(this->procsListBox->text(row));
        this->procsListBox->removeRow(row);
        this->procEditControls(QModelIndex());
        emit this->panel().setProcsChanged();
        emit this->panel().markDirty();
    }
    // Deletes a process by name (its name stays in the OR processes that
    // hold it) and clears the process list. True.
    bool deleteProcess(const QString &name)
    {
        this->m_processes.remove(name);
        this->procsListBox->clear();
        emit this->panel().setProcsChanged();
        emit this->panel().markDirty();
        return true;
    }
    // Asks for the selected process to be opened in the process page.
    void EditProc()
    {
        const QList<int> selected = this->procsListBox->selectedRows();
        if (!selected.isEmpty())
            emit this->panel().navigateProc(this->procsListBox->text(selected.first()));
    }

    // Runs "Create Process for Selected Inputs" and makes the processes of
    // the chosen inputs ("Selected": the selected rows in list order;
    // "All": every input by name). The prefix and group are checked first;
    // what was not made is named in one "Process" box at the end.
    void CreateProcsForSelectedInputs()
    {
        if (!this->m_processesWritable || !this->m_moduleWritable) {
            qCDebug(this->logCategory(),
                    "ZELK Acq :create processes - the process file is read only");
            return;
        }
        auto dialog = std::make_unique<typename Panel::CreateDialog>(this);
        CreateProcessForm &form = *dialog;  // the dialog's form
        if (prompt::exec(&form) != QDialog::Accepted)
            return;

        // What is typed becomes section names and values of proc_def.cfg.
        QString why;
        const QString prefix = form.m_pqEditProcessPrefix->text();
        const QString group = form.m_pqEditProcessGroup->text();
        QString refused;
        if (!prefix.isEmpty() && !isValidItemName(prefix + QLatin1Char('x'), &why))
            refused = QStringLiteral("Process name prefix is not valid.\n") + why;
        else if (!group.isEmpty() && !isValidItemName(group, &why))
            refused = QStringLiteral("Group name is not valid.\n") + why;
        if (!refused.isEmpty()) {
            prompt::critical(this, inputediting::kCaption, refused);
            return;
        }
        // The names and groups made from the shown input use what its row
        // shows.
        this->applyToInput(this->m_currentInput);

        QList<Input *> chosen;
        if (form.radioSelected->isChecked()) {
            for (QTreeWidgetItem *row : selectedRows()) {
                qCDebug(this->logCategory(), "ZELK Acq :to create %s",
                        qPrintable(row->text(kName)));
                if (Input *input = this->m_inputs.value(row->text(kName)))
                    chosen.append(input);
            }
        } else {
            chosen.reserve(this->m_inputs.byName().size());
            for (Input *input : this->m_inputs.byName())
                chosen.append(input);
        }

        this->m_processes.takeProblems();
        const bool created = this->panel().createProcessesForInputs(chosen, dialog.get());
        dialog.reset();
        if (created) {
            emit this->panel().setProcsChanged();
            emit this->panel().markDirty();
        }
        reportProcessProblems();
    }

    // --- Many inputs at once ------------------------------------------------------

    // "Edit Selected Inputs" on the current row; accepted, applied to every
    // selected input, each row refilled from its input and checked again,
    // and the shown input shown again when it was among them. The shown
    // input's fields are stored first, so showing it again loses nothing.
    void editSelectedInputs()
    {
        if (!this->checkModuleWritable("edit selected inputs"))
            return;
        this->applyToInput(this->m_currentInput);
        auto *list = this->lv_paste;
        auto dialog = std::make_unique<typename Panel::BulkEditor>(this->m_documents,
                                                                   list->currentItem(), this);
        if (prompt::exec(dialog.get()) != QDialog::Accepted)
            return;

        bool changed = false;
        bool shownChanged = false;
        QStringList kept;  // inputs the editor could not change whole
        for (QTreeWidgetItem *row : selectedRows()) {
            Input *input = this->m_inputs.value(row->text(kName));
            if (!input)
                continue;
            if (!InputRow::from(row)) {
                qCDebug(this->logCategory(),
                        "ZELK Acq :edit selected - row of another kind skipped: %s",
                        qPrintable(row->text(kName)));
                continue;
            }
            if (!dialog->applyToRow(*input, row))
                kept.append(input->name);
            list->fillRow(*input, row);
            list->revalidateRow(row);
            changed = true;
            shownChanged = shownChanged || input == this->m_currentInput;
        }
        // The form shows what the editor made of the shown input, so that
        // storing it later keeps the change.
        if (shownChanged) {
            this->setShowing(true);
            this->showInput(this->m_currentInput);
            this->setShowing(false);
        }
        if (changed)
            emit this->panel().markDirty();
        if (!kept.isEmpty()) {
            prompt::warning(this, QStringLiteral("Input"),
                            QStringLiteral("The input source of these inputs was left as it "
                                           "was: an instance source needs both an instance and "
                                           "a parameter.\n\n")
                                + kept.join(QLatin1Char('\n')));
        }
    }

    // --- Helpers --------------------------------------------------------------------

    // The selected rows in list order (a row that cannot be selected is
    // not, whatever mark it was given).
    QList<QTreeWidgetItem *> selectedRows() const
    {
        QList<QTreeWidgetItem *> rows;
        const int count = this->lv_paste->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem *row = this->lv_paste->topLevelItem(i);
            if (row->isSelected() && (row->flags() & Qt::ItemIsSelectable))
                rows.append(row);
        }
        return rows;
    }

protected:
    static constexpr int kName = 0;

    // The panel's three actions, each connected right after it is made:
    // rename ("Rename Input", F2; disabled until the module may be written,
    // then following its write access like the Rename button), paste
    // ("Paste", Ctrl+V) and copy ("Copy", Ctrl+C). Their shortcuts work
    // while the focus is inside the panel. Then the connections of the
    // list and the buttons (the panel's constructor, after setUpPanel).
    void connectEditing()
    {
        Panel *p = &this->panel();
        this->m_renameAction = this->makeAction(QStringLiteral("Rename Input"), "filenew",
                                                QStringLiteral("&Rename ZELK Input"),
                                                QKeySequence(Qt::Key_F2), "rename");
        QObject::connect(this->m_renameAction, &QAction::triggered, p,
                         [p] { p->startRenameInput(); });
        this->m_renameAction->setEnabled(false);
        this->m_pasteAction = this->makeAction(QStringLiteral("Paste"), "paste",
                                               QStringLiteral("&Paste"),
                                               QKeySequence(Qt::CTRL | Qt::Key_V), "paste");
        QObject::connect(this->m_pasteAction, &QAction::triggered, p, &Panel::pasteOptions);
        this->m_copyAction = this->makeAction(QStringLiteral("Copy"), "copy",
                                              QStringLiteral("&Copy"),
                                              QKeySequence(Qt::CTRL | Qt::Key_C), "copy");
        QObject::connect(this->m_copyAction, &QAction::triggered, this->lv_paste,
                         &cfg_ListView::copyToClipboard);
        connectListAndButtons();
    }

    void connectListAndButtons()
    {
        Panel *p = &this->panel();
        auto *list = this->lv_paste;
        QObject::connect(list, &QTreeWidget::itemDoubleClicked, p,
                         [p](QTreeWidgetItem *row, int) { p->inputDoubleClicked(row); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QWidget::customContextMenuRequested, p, [p, list](const QPoint &pos) {
            QTreeWidgetItem *row = list->itemAt(pos);
            p->InputListContextMenu(row, list->viewport()->mapToGlobal(pos), list->columnAt(pos.x()));
        });
        QObject::connect(list, &InputListView::itemRenamed, p, &Panel::applyInputRename);
        QObject::connect(list, &InputListView::newLinePasted, p, &Panel::pasteNewInputFromRow);
        QObject::connect(this->m_qPushRename, &QPushButton::clicked, p, &Panel::startRenameInput);
        QObject::connect(this->m_qPushNewNumericInput, &QPushButton::clicked, p, &Panel::NewInput);
        QObject::connect(this->m_qPushDelete, &QPushButton::clicked, p,
                         &Panel::DeleteSelectedInputs);
        QObject::connect(this->m_qPushDuplicate, &QPushButton::clicked, p,
                         &Panel::DuplicateSelectedInputs);
        QObject::connect(this->m_qPushDeleteProc, &QPushButton::clicked, p, &Panel::DeleteSelProc);
        QObject::connect(this->m_qPushEditProc, &QPushButton::clicked, p, &Panel::EditProc);
        QObject::connect(this->m_qPushCreateSelectedInputProcs, &QPushButton::clicked, p,
                         &Panel::CreateProcsForSelectedInputs);
        QObject::connect(this->m_qPushPasteFromClipboard, &QPushButton::clicked, p,
                         &Panel::pasteOptions);
        QObject::connect(this->pushEditSelected, &QPushButton::clicked, p,
                         &Panel::editSelectedInputs);
    }

    // A row of the list's kind, its name renamable, not yet in the list.
    QTreeWidgetItem *newRow()
    {
        QTreeWidgetItem *row = this->lv_paste->makeRow();
        if (InputRow *item = InputRow::from(row))
            item->setRenameEnabled(kName, true);
        return row;
    }
    static QStringList namesOf(const QList<QTreeWidgetItem *> &rows)
    {
        QStringList names;
        names.reserve(rows.size());
        for (QTreeWidgetItem *row : rows)
            names << row->text(kName);
        return names;
    }
    // Names an operation refused, told once at its end.
    void reportRefusedNames(const QString &what)
    {
        if (m_refusedNames.isEmpty())
            return;
        QString text = what;
        for (const QString &name : std::as_const(m_refusedNames))
            text += QLatin1String("\n\"") + name + QLatin1Char('"');
        m_refusedNames.clear();
        prompt::critical(this, inputediting::kCaption, text);
    }
    // What the process model could not make, in one "Process" box.
    void reportProcessProblems()
    {
        const QStringList problems = this->m_processes.takeProblems();
        if (!problems.isEmpty())
            prompt::warning(this, QStringLiteral("Process"), problems.join(QLatin1Char('\n')));
    }

    // Names refused or not made by the running operation.
    QStringList m_refusedNames;

    // The numbers a paste may not hand out: those of the inputs and those
    // the INPUT processes of the open module name, gathered once; each
    // number handed out or kept joins them.
    class NumberBatch
    {
    public:
        NumberBatch(const QList<int> &inputs, const InputProcesses &processes, int module)
            : m_taken(inputs.cbegin(), inputs.cend())
        {
            if (module >= 0)
                m_taken.unite(processes.inputNumbersNamed(module));
        }
        // The first number from `from` that is free; every number below
        // the last one handed out is taken (a freed one is kept for its
        // replacement), so the search goes on from there.
        int next(int from)
        {
            int number = std::max({from, m_cursor, 1});
            while (m_taken.contains(number))
                ++number;
            m_taken.insert(number);
            m_cursor = number + 1;
            return number;
        }
        void take(int number) { m_taken.insert(number); }

    private:
        QSet<int> m_taken;
        int m_cursor = 1;
    };
    std::optional<NumberBatch> m_pasteNumbers;

    // A copy of source (added to the inputs) under the next number of
    // `numbers` and a free name, and its row, filled and checked, not yet
    // in the list (the list's reports are the caller's to silence).
    QTreeWidgetItem *copyRow(const Input &source, int offset, const QString &instance,
                             NumberBatch &numbers)
    {
        auto *list = this->lv_paste;
        const int number = numbers.next(this->m_inputs.searchStart());
        this->m_inputs.setSearchStart(number);
        // Only a copy of an input with an instance moves to another one.
        const QString copyInstance = source.instance.isEmpty() ? QString() : instance;
        const QString copyName = inputediting::copyName(
            [this](const QString &n) { return this->m_inputs.contains(n); }, source.name,
            source.instance, copyInstance);
        Input *copy = this->panel().makeCopy(number, source, copyInstance, copyName, offset);
        this->m_inputs.add(copy);

        QTreeWidgetItem *row = newRow();
        row->setText(kName, copyName);
        list->fillRow(*copy, row);
        list->revalidateRow(row);
        // A copy moved out of its range (a slot or driver number past the
        // offset) is kept, and marked as a pasted row would be.
        list->checkRow(row);
        return row;
    }
};

} // namespace zelk
