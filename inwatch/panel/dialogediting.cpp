// The editing operations of the input editor panel: new, rename, delete,
// duplicate, paste, inputs from instances, editing many inputs, and the
// processes of inputs. Each reports its changes through markDirty() and
// setProcsChanged(); nothing here writes a file.

#include "dialog.h"
#include "inwatch/logging.h"

#include "calm_listview.h"
#include "inwatch/records/cinput.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "config_alarm_utilities/document.h"
#include "inwatch/dialogs/duplicatebase.h"
#include "inwatch/dialogs/editselected.h"
#include "inwatch/dialogs/instance.h"
#include "mylistviewitem.h"
#include "inwatch/dialogs/newproc.h"

#include "widgets/buttongroupbox.h"
#include "sdk/interfaces.h"
#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDebug>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPoint>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidgetItem>

#include <memory>

namespace inwatch {

namespace {

const QString kCaption = QStringLiteral("ZELK Acquisition");
const QString kQuestionCaption = QStringLiteral("Alarms ZELK Acquisition");
const QLatin1String kSystemSection("System");

template<class Taken>
QString firstFree(const Taken &taken, const QString &before, const QString &after)
{
    for (int n = 1;; ++n) {
        const QString name = before + QString::number(n) + after;
        if (!taken(name))
            return name;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Names and helpers

QString Dialog::duplicateBaseName(const QString &name)
{
    // A copy of a copy is named after the original: copy_1_of_Pump gives
    // Pump. A name that begins with "copy_" without "_of_" is kept whole.
    if (name.startsWith(QLatin1String("copy_"))) {
        const int of = name.indexOf(QLatin1String("_of_"));
        if (of >= 0)
            return name.mid(of + 4);
    }
    return name;
}

QString Dialog::expandProcessTemplate(const QString &pattern, const QString &instance,
                                      const QString &deviceType, const QString &group)
{
    return zelk::expandProcessTemplate(
        pattern, {{QLatin1Char('1'), instance}, {QLatin1Char('2'), deviceType}, {QLatin1Char('3'), group}});
}

QList<QTreeWidgetItem *> Dialog::selectedRows() const
{
    QList<QTreeWidgetItem *> rows;
    const int count = lv_paste->topLevelItemCount();
    for (int i = 0; i < count; ++i) {
        // A row that cannot be selected is not (an item keeps the selected
        // mark it was given even where the list refused it).
        QTreeWidgetItem *row = lv_paste->topLevelItem(i);
        if (row->isSelected() && (row->flags() & Qt::ItemIsSelectable))
            rows.append(row);
    }
    return rows;
}

void Dialog::fillInputRow(cInput *input, QTreeWidgetItem *row)
{
    if (input && row)
        lv_paste->fillRow(*input, row);
}

void Dialog::reportRefusedNames(const QString &what)
{
    if (m_refusedNames.isEmpty())
        return;
    QString text = what;
    for (const QString &name : std::as_const(m_refusedNames))
        text += QLatin1String("\n\"") + name + QLatin1Char('"');
    m_refusedNames.clear();
    zelk::prompt::critical(this, kCaption, text);
}

void Dialog::reportProcessProblems()
{
    const QStringList problems = m_processes.takeProblems();
    if (problems.isEmpty())
        return;
    const QString text = problems.join(QLatin1Char('\n'));
    zelk::prompt::warning(this, QStringLiteral("Process"), text);
}

// ---------------------------------------------------------------------------
// New input

void Dialog::NewInput()
{
    if (!checkModuleWritable("new input"))
        return;
    qCDebug(lcInwatch, "ZELK Acq :NEW INPUT");
    if (m_currentInput)
        applyToInput(m_currentInput);

    m_qTabDialogMain->setEnabled(true);
    TypeCombo->setCurrentText(QStringLiteral("NULL"));
    m_qGroupDependantInputProcesses->setEnabled(true);

    cInput *input = nullptr;
    {
        const QSignalBlocker blocker(lv_paste);
        lv_paste->clearSelection();

        const QString name = firstFree([this](const QString &n) { return m_inputs.contains(n); },
                                       QStringLiteral("New_Input_"), QString());
        const int number = nextInputNumber();
        m_inputs.setSearchStart(number);
        input = new cInput(number, name);
        m_inputs.add(input);
        m_currentInput = input;

        auto *row = new myListViewItem(lv_paste, name);
        row->setRenameEnabled(ColName, true);
        lv_paste->setCurrentItem(row);
        row->setSelected(true);

        showInput(input);
        fillInputRow(input, row);
        lv_paste->revalidateRow(row);
        selectInput(row);
        lv_paste->startRename(row, ColName);
        updateInputCount();
    }
    applyToInput(input);
    // The new input is a change of the module even when its rename is
    // dropped: it must reach the file.
    emit markDirty();
}

// ---------------------------------------------------------------------------
// Renaming

void Dialog::startRenameInput()
{
    if (!checkModuleWritable("rename"))
        return;
    lv_paste->startRename(lv_paste->currentItem(), ColName);
}

void Dialog::inputDoubleClicked(QTreeWidgetItem *row)
{
    if (row && m_moduleWritable)
        lv_paste->startRename(row, ColName);
}

void Dialog::applyInputRename(QTreeWidgetItem *row, int column, const QString &text)
{
    if (!row || column != ColName)
        return;

    // The edited row's input: the one named as the row was when its rename
    // began; without a rename of that row, the shown input.
    QString oldName;
    cInput *input = nullptr;
    const QString origin = lv_paste->renameOriginalText(row);
    if (!m_moduleWritable) {
        if (!origin.isNull()) {
            const QSignalBlocker blocker(lv_paste);
            row->setText(ColName, origin);
        }
        checkModuleWritable("rename");
        return;
    }
    if (!origin.isNull()) {
        oldName = origin;
        input = m_inputs.value(oldName);
        if (!input) {
            qCDebug(lcInwatch, "ZELK Acq :entry not found");
            return;
        }
    } else if (m_currentInput) {
        oldName = m_currentInput->name;
        input = m_currentInput;
    } else {
        qCDebug(lcInwatch, "ZELK Acq :no current input");
        qCDebug(lcInwatch, "ZELK Acq :no input to change name of");
        return;
    }

    if (text == oldName) {
        row->setText(ColName, oldName);
        return;
    }

    QString message;
    QString why;
    if (m_inputs.contains(text) || text == kSystemSection) {
        qCDebug(lcInwatch, "ZELK Acq :Name %s already used - old %s !!!", qPrintable(text),
               qPrintable(oldName));
        message = QStringLiteral("New name already exists.");
    } else if (!zelk::isValidItemName(text, &why)) {
        message = QStringLiteral("New name is not valid.\n") + why;
    }
    if (!message.isEmpty()) {
        // The old name first: while the box is open the host's replies may
        // change the list.
        row->setText(ColName, oldName);
        zelk::prompt::critical(this, kCaption, message);
        // Started again once the finished editor has closed.
        QTimer::singleShot(0, this, [this, oldName] {
            if (QTreeWidgetItem *again = rowOfName(oldName))
                lv_paste->startRename(again, ColName);
        });
        return;
    }

    m_inputs.rename(oldName, text);
    if (input == m_currentInput)
        m_qLabelInput->setText(
            QStringLiteral("<h3> ZELK Input - %1</h3>").arg(input->name.toHtmlEscaped()));
    lv_paste->revalidateRow(row);
    emit markDirty();
}

// ---------------------------------------------------------------------------
// Deleting

void Dialog::DeleteSelectedInputs()
{
    if (!checkModuleWritable("delete inputs"))
        return;
    const QList<QTreeWidgetItem *> rows = selectedRows();
    if (rows.isEmpty()) {
        qCDebug(lcInwatch, "ZELK Acq :No item selected");
        return;
    }
    // While the question is open the host's replies are handled and may
    // change the list: the rows are found again by name after it.
    QStringList names;
    for (QTreeWidgetItem *row : rows)
        names << row->text(ColName);
    // The processes are asked about only when they may be changed: without
    // the process file's lock the inputs go and their processes stay.
    const int answer = !m_processesWritable ? 1 : zelk::prompt::choice(
        this, kQuestionCaption, QStringLiteral("Do you want to delete associated input processes too?\n"),
        {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")}, 0, 2);
    if (answer != 0 && answer != 1)
        return;

    const int module = currentModuleNumber();
    bool changed = false;
    for (const QString &name : std::as_const(names)) {
        QTreeWidgetItem *row = rowOfName(name);
        if (!row)
            continue;
        if (answer == 0) {
            if (const cInput *input = m_inputs.value(row->text(ColName))) {
                const QStringList names = processesOfInput(module, input->number);
                for (const QString &name : names)
                    changed = removeProcess(name) || changed;
            }
        }
        changed = deleteInputOfRow(row) || changed;
    }
    if (changed)
        emit markDirty();
}

bool Dialog::removeProcess(const QString &name)
{
    m_processes.remove(name);
    procsListBox->clear();
    emit setProcsChanged();
    emit markDirty();
    return true;
}

// ---------------------------------------------------------------------------
// Duplicating

void Dialog::DuplicateSelectedInputs()
{
    if (!checkModuleWritable("duplicate inputs"))
        return;
    const QList<QTreeWidgetItem *> rows = selectedRows();

    // The instance all selected inputs share; inputs without one before the
    // first that has one do not count.
    QString common;
    bool differ = false;
    for (QTreeWidgetItem *row : rows) {
        const cInput *input = m_inputs.value(row->text(ColName));
        const QString instance = input ? input->instance : QString();
        if (common.isEmpty())
            common = instance;
        else if (instance != common)
            differ = true;
    }

    QStringList names;
    for (QTreeWidgetItem *row : rows)
        names << row->text(ColName);

    duplicateBase dialog(this);
    dialog.cbInstance->insertItem(0, QString());
    // Another instance is offered only among the instances of the common
    // instance's type; an instance the list does not know offers nothing.
    const Document_Instances *list = m_documents ? m_documents->instances() : nullptr;
    const QString commonType = list && !common.isEmpty() ? list->typeOfInstance(common) : QString();
    if (!differ && !commonType.isEmpty()) {
        dialog.cbInstance->setEnabled(true);
        dialog.txtInstance->setEnabled(true);
        dialog.cbInstance->addItems(list->instancesOfType(commonType));
    }
    if (zelk::prompt::exec(&dialog) == QDialog::Rejected)
        return;
    // A copy of the shown input has what its row shows.
    applyToInput(m_currentInput);

    const int offset = dialog.sbOffset->value();
    const QString newInstance = dialog.cbInstance->currentText();
    const int count = dialog.m_qSpinNumberOfDuplications->value();
    for (int pass = 0; pass < count; ++pass) {
        // Found by name: the host's replies handled while the dialog was
        // open may have changed the list.
        for (const QString &name : std::as_const(names)) {
            if (QTreeWidgetItem *row = rowOfName(name))
                duplicateInput(row, offset, newInstance);
        }
    }
}

bool Dialog::duplicateInput(QTreeWidgetItem *row, int slotOffset, const QString &newInstance)
{
    if (!row)
        return false;
    const QString name = row->text(ColName);
    cInput *source = nullptr;
    QString copyName;
    {
        const QSignalBlocker blocker(lv_paste);
        source = m_inputs.value(name);
        if (!source) {
            qCDebug(lcInwatch).noquote() << "ZELK Acq :Duplicate - Name not found " + name;
            return false;
        }
        const int number = nextInputNumber();
        m_inputs.setSearchStart(number);

        auto taken = [this](const QString &n) { return m_inputs.contains(n); };
        const QString base = duplicateBaseName(source->name);
        // Only a copy of an input with an instance moves to another one; a
        // copy of any other input keeps its source as it is.
        const QString copyInstance = source->instance.isEmpty() ? QString() : newInstance;
        if (!copyInstance.isEmpty() && base.contains(source->instance)) {
            QString replaced = base;
            replaced.replace(source->instance, copyInstance);
            copyName = taken(replaced) ? firstFree(taken, replaced + QLatin1Char('_'), QString())
                                       : replaced;
        } else {
            copyName = firstFree(taken, QStringLiteral("copy_"), QLatin1String("_of_") + base);
        }

        auto *copy = new cInput(number, *source, copyInstance, copyName, slotOffset);
        m_inputs.add(copy);
        updateInputCount();

        auto *copyRow = new myListViewItem(lv_paste, copyName);
        copyRow->setRenameEnabled(ColName, true);
        fillInputRow(copy, copyRow);
        lv_paste->revalidateRow(copyRow);
    }
    emit markDirty();
    return true;
}

// ---------------------------------------------------------------------------
// Pasting

void Dialog::pasteOptions()
{
    if (!checkModuleWritable("paste"))
        return;
    const int answer = zelk::prompt::choice(
        this, kQuestionCaption, QStringLiteral("Do you want to Append to List or Paste Over?\n"),
        {QStringLiteral("&Append"), QStringLiteral("&Replace Same Name"),
         QStringLiteral("&Cancel")},
        0, 2);
    const qsizetype before = m_inputs.size();
    const QList<int> numbersBefore = m_inputs.numbers();
    if (answer == 0) {
        m_showingInput = false;
        m_refusedNames.clear();
        // Names of pasted rows become section contents and list items.
        lv_paste->acceptPastedRow = [this](QTreeWidgetItem *row) {
            const QString name = row->text(ColName);
            if (zelk::isValidItemName(name))
                return true;
            m_refusedNames.append(name);
            return false;
        };
        lv_paste->insertData();
        lv_paste->acceptPastedRow = nullptr;
        if (m_inputs.size() != before)
            emit markDirty();
        reportRefusedNames(QStringLiteral("Rows not pasted, their names are not valid:"));
    } else if (answer == 1) {
        m_showingInput = false;
        if (pasteReplacingSameNames() || m_inputs.numbers() != numbersBefore)
            emit markDirty();
    }
}

void Dialog::pasteNewInputFromRow(QTreeWidgetItem *row)
{
    if (!row)
        return;
    const int number = nextInputNumber();
    m_inputs.setSearchStart(number);
    QStringList cells;
    cells.reserve(cInput::ColumnCount);
    for (int c = 0; c < cInput::ColumnCount; ++c)
        cells.append(row->text(c));
    auto *input = new cInput(number, cells);
    if (m_inputs.contains(input->name)) {
        while (m_inputs.contains(input->name))
            input->name.prepend(QLatin1String("New_of_"));
        row->setText(ColName, input->name);
    }
    if (myListViewItem *item = myListViewItem::from(row))
        item->setRenameEnabled(ColName, true);
    m_inputs.add(input);
    updateInputCount();
}

bool Dialog::pasteReplacingSameNames()
{
    QString text = QGuiApplication::clipboard()->text();
    if (text.isEmpty())
        return false;
    text.remove(QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (lines.isEmpty())
        return false;

    m_refusedNames.clear();
    bool pasted = false;
    const int columns = lv_paste->columnCount();
    for (const QString &line : lines) {
        const QStringList pieces = line.split(QLatin1Char('\t'));
        const QString name = pieces.value(0);
        if (!zelk::isValidItemName(name)) {
            m_refusedNames.append(name);
            continue;
        }
        if (QTreeWidgetItem *old = rowOfName(name))
            deleteInputOfRow(old);
        auto *row = new myListViewItem(lv_paste);
        for (int c = 0; c < columns; ++c)
            row->setText(c, c < pieces.size() ? pieces.at(c) : QString(QLatin1String("")));
        row->setRenameEnabled(ColName, true);
        lv_paste->revalidateRow(row);
        pasteNewInputFromRow(row);
        pasted = true;
    }
    reportRefusedNames(QStringLiteral("Rows not pasted, their names are not valid:"));
    return pasted;
}

// ---------------------------------------------------------------------------
// Context menu

QList<QAction *> Dialog::addInputListMenuItems(QMenu *menu, bool onRow)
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

void Dialog::inputListMenuItem(int id)
{
    switch (id) {
    case 0: NewInput(); break;
    case 1: DuplicateSelectedInputs(); break;
    case 2: DeleteSelectedInputs(); break;
    case 3: startRenameInput(); break;
    default: break;
    }
}

void Dialog::InputListContextMenu(QTreeWidgetItem *row, const QPoint &pos, int)
{
    QMenu menu(this);
    addInputListMenuItems(&menu, row != nullptr);
    if (QAction *chosen = menu.exec(pos))
        inputListMenuItem(chosen->data().toInt());
}

// ---------------------------------------------------------------------------
// Dependent processes

void Dialog::DeleteSelProc()
{
    if (!m_processesWritable || !m_moduleWritable) {
        qCDebug(lcInwatch, "ZELK Acq :delete process - the process file is read only");
        return;
    }
    const QList<QListWidgetItem *> selected = procsListBox->selectedItems();
    if (selected.isEmpty())
        return;
    QListWidgetItem *item = selected.first();
    m_processes.remove(item->text());
    delete item;
    enableProcEditControls(nullptr);
    emit setProcsChanged();
    emit markDirty();
}

void Dialog::EditProc()
{
    const QList<QListWidgetItem *> selected = procsListBox->selectedItems();
    if (!selected.isEmpty())
        emit navigateProc(selected.first()->text());
}

// ---------------------------------------------------------------------------
// Creating processes for inputs

void Dialog::CreateProcsForSelectedInputs()
{
    if (!m_processesWritable || !m_moduleWritable) {
        qCDebug(lcInwatch, "ZELK Acq :create processes - the process file is read only");
        return;
    }
    auto dialog = std::make_unique<newProc>(this);
    if (zelk::prompt::exec(dialog.get()) != QDialog::Accepted)
        return;

    // What is typed becomes section names and values of proc_def.cfg.
    QString why;
    const QString prefix = dialog->m_pqEditProcessPrefix->text();
    const QString group = dialog->m_pqEditProcessGroup->text();
    QString refused;
    if (!prefix.isEmpty() && !zelk::isValidItemName(prefix + QLatin1Char('x'), &why))
        refused = QStringLiteral("Process name prefix is not valid.\n") + why;
    else if (!group.isEmpty() && !zelk::isValidItemName(group, &why))
        refused = QStringLiteral("Group name is not valid.\n") + why;
    if (!refused.isEmpty()) {
        zelk::prompt::critical(this, kCaption, refused);
        return;
    }

    // The names and groups made from the shown input use what its row
    // shows.
    applyToInput(m_currentInput);

    QList<cInput *> chosen;
    if (dialog->radioSelected->isChecked()) {
        for (QTreeWidgetItem *row : selectedRows()) {
            qCDebug(lcInwatch, "ZELK Acq :to create %s", qPrintable(row->text(ColName)));
            if (cInput *input = m_inputs.value(row->text(ColName)))
                chosen.append(input);
        }
    } else {
        for (cInput *input : m_inputs.byName())
            chosen.append(input);
    }

    m_processes.takeProblems();
    bool created = false;
    for (cInput *input : std::as_const(chosen))
        created = createProcessesForInput(input, dialog.get()) || created;
    dialog.reset();
    if (created) {
        emit setProcsChanged();
        emit markDirty();
    }
    reportProcessProblems();
}

bool Dialog::createProcessesForInput(cInput *input, newProc *dialog)
{
    if (!input || !dialog)
        return false;
    cProcess *process = nullptr;
    if (!createInputProcess(input, dialog->m_pqEditProcessPrefix->text(),
                            dialog->m_pqEditProcessGroup->text(), process))
        return false;
    if (dialog->m_pqCheckAddInstanceOverall->isChecked())
        addToOverallProcess(process, input, dialog->m_pqEditInstanceProcessName->text(),
                            dialog->m_pqEditInstanceGroupName->text());
    if (dialog->m_pqCheckAddGroupOverall->isChecked())
        addToOverallProcess(process, input, dialog->m_pqEditGroupProcessName->text(),
                            dialog->m_pqEditGroupGroupName->text());
    if (dialog->m_pqCheckAddGlobalOverall->isChecked())
        addToOverallProcess(process, input, dialog->m_pqEditGlobalProcessName->text(),
                            dialog->m_pqEditGlobalGroupName->text());
    return true;
}

bool Dialog::createInputProcess(cInput *input, const QString &prefix, const QString &group,
                                cProcess *&process)
{
    process = nullptr;
    if (!input)
        return false;
    const int module = currentModuleNumber();
    if (module < 0) {
        qCDebug(lcInwatch, "ZELK Acq :no module open - no process made");
        return false;
    }
    process = m_processes.makeInputProcess(module, input->number, group, prefix + input->name);
    if (!process)
        return false;
    const QString name = process->name();
    procsListBox->addItem(name);
    return true;
}

bool Dialog::addToOverallProcess(cProcess *inputProcess, cInput *input,
                                 const QString &nameTemplate, const QString &groupTemplate)
{
    if (!inputProcess || !input)
        return false;
    const QString name = expandProcessTemplate(nameTemplate, input->instance, input->deviceType,
                                         inputProcess->group());
    const QString group = expandProcessTemplate(groupTemplate, input->instance,
                                                input->deviceType, inputProcess->group());
    return m_processes.gatherInto(name, group, inputProcess->name());
}

// ---------------------------------------------------------------------------
// Inputs from device instances

void Dialog::SelectInstance()
{
    if (!checkModuleWritable("new inputs from instances"))
        return;
    auto dialog = std::make_unique<instance>(m_documents, this);
    m_refusedNames.clear();
    if (zelk::prompt::exec(dialog.get()) == QDialog::Accepted) {
        const QString deviceType = dialog->deviceType();
        QStringList instances;
        dialog->selectedInstances(instances);
        const DeviceTemplate &templ = dialog->deviceTemplate;
        // The numbers taken are gathered once for all the inputs made, and
        // their rows join the list together.
        m_batch = InputBatch{takenInputNumbers(), {}};
        for (const QString &id : std::as_const(instances)) {
            if (templ.paramCount() == 0)
                continue;
            const QMap<QString, ParamTemplate *> &params = templ.paramTemplates();
            for (auto p = params.cbegin(); p != params.cend(); ++p) {
                for (const ParamTemplateLine *line : std::as_const(p.value()->lines))
                    addInstanceInput(id, deviceType, p.key(), line->name,
                                     line->signalOnAlarm, line->states);
            }
        }
    }
    if (m_batch) {
        addRowsTogether(m_batch->rows);
        m_batch.reset();
    }
    dialog.reset();
    updateInputCount();
    reportRefusedNames(QStringLiteral("Inputs not made, their names are not valid:"));
}

bool Dialog::addInstanceInput(const QString &instance, const QString &deviceType,
                              const QString &parameter, const QString &namePart, bool alarm,
                              const QStringList &states)
{
    const QString wanted = instance + QLatin1Char('_') + namePart;
    if (!zelk::isValidItemName(wanted)) {
        m_refusedNames.append(wanted);
        return false;
    }
    const int number = nextInputNumber();
    m_inputs.setSearchStart(number);
    auto *input = new cInput(number, instance, deviceType, parameter, namePart, alarm, states);
    while (m_inputs.contains(input->name))
        input->name.prepend(QLatin1String("New_of_"));
    m_inputs.add(input);
    addRowForInput(input);
    updateInputCount();
    emit markDirty();
    return true;
}

// ---------------------------------------------------------------------------
// Editing many inputs at once

void Dialog::editSelectedInputs()
{
    if (!checkModuleWritable("edit selected inputs"))
        return;
    // What the user typed for the shown input reaches its record first, so
    // showing it again below loses nothing.
    applyToInput(m_currentInput);

    auto dialog = std::make_unique<EditSelected>(m_documents, lv_paste->currentItem(), this);
    if (zelk::prompt::exec(dialog.get()) != QDialog::Accepted)
        return;

    bool changed = false;
    QStringList kept;  // inputs whose source could not be switched
    for (QTreeWidgetItem *row : selectedRows()) {
        cInput *input = m_inputs.value(row->text(ColName));
        if (!input)
            continue;
        if (!myListViewItem::from(row)) {
            qCDebug(lcInwatch, "ZELK Acq :edit selected - row of another kind skipped: %s",
                    qPrintable(row->text(ColName)));
            continue;
        }
        if (!dialog->applyToRow(*input, row))
            kept.append(input->name);
        // The row shows what its input now holds, checked again.
        lv_paste->fillRow(*input, row);
        lv_paste->revalidateRow(row);
        changed = true;
    }
    // The shown input's widgets write into the current row: only the row
    // of that input's name (not the row of a second input of the name).
    QTreeWidgetItem *current = lv_paste->currentItem();
    if (current && rowOfName(current->text(ColName)) == current) {
        if (cInput *input = m_inputs.value(current->text(ColName))) {
            m_showingInput = true;
            showInput(input);
            m_showingInput = false;
        }
    }
    if (changed)
        emit markDirty();
    if (!kept.isEmpty()) {
        zelk::prompt::warning(
            this, QStringLiteral("Input"),
            tr("The input source of these inputs was left as it was: an instance source "
               "needs both an instance and a parameter.\n\n%1")
                .arg(kept.join(QLatin1Char('\n'))));
    }
}

} // namespace inwatch
