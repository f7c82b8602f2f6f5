/*
 * Drives the process editor panel over the generated form: it shows one process record at a time
 * in the widgets, writes the widgets back into that record, and reports user edits. showProcess
 * stores the record shown before when asked or when another one is chosen, clears the fields, then
 * fills the common fields and the page of the record's rule. storeProcess copies the common fields
 * and the current rule's page back into m_process and resets m_changed. Updates made in code run
 * under QSignalBlocker, so the edit slots, which all end in markChanged and itemsChanged, see only
 * user edits. Combo entries added only to show a value the list lacks carry MarkerRole and are
 * dropped before the next value is shown.
 */
#include "proc_dialog.h"
#include "logicbench/logging.h"

#include "logicbench/constants.h"

#include "rowcolours.h"

#include "widgets/cfg_listview.h"
#include "widgets/cfg_table.h"
#include "widgets/control_settings.h"
#include "sdk/prompt/prompt.h"
#include "logicbench/records/modules.h"
#include "logicbench/records/process.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDebug>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextCursor>
#include <QTime>
#include <QTimeEdit>

#include <algorithm>

namespace logicbench {

namespace {

// The record's form for TIME start and end, used both to read and to write, e.g. "07:05"; "7:5" or
// "25:00" reads as an invalid QTime.
const char kTimeFormat[] = "hh:mm";

// Marks a combo box entry that stands only for a value the list lacks
// ("Unknown block", a group missing from the group list ...).
constexpr int MarkerRole = Qt::UserRole + 1;

// Removes every entry flagged with MarkerRole, walking backwards so that a removal never shifts an
// index still to be visited.
void dropMarkers(QComboBox *combo)
{
    for (int i = combo->count() - 1; i >= 0; --i) {
        if (combo->itemData(i, MarkerRole).toBool())
            combo->removeItem(i);
    }
}

// Makes the combo box show `text`: its first entry of that text, or an entry
// added for it.
void showComboText(QComboBox *combo, const QString &text)
{
    // No change signal reaches the panel while entries change; old markers go first, so after this
    // call the combo holds at most one marker.
    const QSignalBlocker block(combo);
    dropMarkers(combo);
    // Exact and case-sensitive: a stored "pumps" does not select a listed "Pumps" but gets its own
    // marker entry.
    int index = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index < 0) {
        combo->addItem(text);
        index = combo->count() - 1;
        // The flag lets dropMarkers remove the entry on the next call and lets editAcqSlot tell a
        // placeholder from a real slot.
        combo->setItemData(index, true, MarkerRole);
    }
    combo->setCurrentIndex(index);
}

// Sets the box with its signals blocked, so filling the panel is never reported as an edit.
void setCheckedQuietly(QAbstractButton *box, bool on)
{
    const QSignalBlocker block(box);
    box->setChecked(on);
}

// Reads "hh:mm"; null for anything else.
QTime readTime(const QString &text)
{
    return QTime::fromString(text, QLatin1String(kTimeFormat));
}

// Shows the time, or 00:00 when it is invalid, and records in *unset that the shown value stands
// for a missing time; storeProcess writes a time back only while its flag is false.
void setTimeQuietly(QTimeEdit *edit, const QTime &time, bool *unset)
{
    const QSignalBlocker block(edit);
    *unset = !time.isValid();
    edit->setTime(time.isValid() ? time : QTime(0, 0));
}

// Item texts in list order: the inverse of showInputList, used by storeProcess for the AND and OR
// pages.
QStringList listTexts(const QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

} // namespace

// --- ContributorListBoxItem --------------------------------------------------

ContributorListBoxItem::ContributorListBoxItem(QListWidget *list, const QString &text, int valid)
    : QListWidgetItem(text, list), m_valid(valid)
{
    // A valid of 0 marks a name that is not a used process name: the item gets the unknown-name
    // colours, its selected colours kept in item data.
    if (valid == 0) {
        setBackground(unknownNameBackground());
        setForeground(unknownNameText());
        setData(SelectedBackgroundRole, unknownNameSelected());
        setData(SelectedForegroundRole, QColor(Qt::white));
    }
}

// --- construction ------------------------------------------------------------

cProc_dialog::cProc_dialog(QStringList *groups, QWidget *parent, const char *name,
                           Qt::WindowFlags flags)
    : proc_config(parent, name, flags), m_groups(groups)
{
    // Stays disabled until showProcess gives the panel a record; the navigation buttons start in
    // step with the still empty selections.
    setEnabled(false);
    enableNavigate();
    truth->setSelectionMode(QAbstractItemView::NoSelection);
    // Enabled only while the truth table has a current column, as enableTruthDeleteCol keeps it.
    truthDeleteCol->setEnabled(false);

    // The holdoff accepts -3600 to 3600 with at most two decimals; with the C locale and standard
    // notation "1.5" is accepted whatever the system locale, while "1,5" and "1e3" are not.
    auto *validator = new QDoubleValidator(-3600, 3600, 2, holdoffDelay);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setLocale(QLocale::c());
    holdoffDelay->setValidator(validator);

    andInputs->setItemDelegate(new SelectionColourDelegate(andInputs));
    orInputs->setItemDelegate(new SelectionColourDelegate(orInputs));
    // (Its cells look as the style's; it paints the common ones cheaper.)
    listOutputs->setItemDelegate(new SelectionColourDelegate(listOutputs));
    listOutputModules->setItemDelegate(new SelectionColourDelegate(listOutputModules));

    listOutputs->setHeaderLabels({ tr("Process"), tr("Group") });
    listOutputModules->setHeaderLabels({ tr("Name"), tr("Editor") });
    // Both trees get the same setup: last column stretched, focus drawn over the whole row,
    // sorting by column 0 ascending as the default before any saved state is applied.
    for (QTreeWidget *list : { static_cast<QTreeWidget *>(listOutputs),
                               static_cast<QTreeWidget *>(listOutputModules) }) {
        list->header()->setStretchLastSection(true);
        // Rows of one line of text each: all as tall as the first, not
        // measured one by one at every paint.
        list->setUniformRowHeights(true);
        list->setAllColumnsShowFocus(true);
        list->header()->setSortIndicatorShown(true);
        list->setSortingEnabled(true);
        list->sortByColumn(0, Qt::AscendingOrder);
    }
    // Column and splitter layouts are restored under the keys the destructor saves them under.
    zelk::restoreListViewState(listOutputs, settings::kOutputs);
    zelk::restoreListViewState(listOutputModules, settings::kOutputModules);
    zelk::restoreSplitterState(splitter1, settings::kSplitter);

    // Needs m_groups from the initializer; fills comboGroup before any process is shown.
    refillGroups();

    // Connected only after every widget is filled, so the setup above is never taken for an edit;
    // textActivated fires only on a user's choice, not on setCurrentIndex.
    connect(comboGroup, &QComboBox::textActivated, this, &cProc_dialog::changeGroup);
    connect(comboRule, &QComboBox::textActivated, this, &cProc_dialog::changeFunction);
    connect(maskClear, &QPushButton::clicked, this, qOverload<>(&cProc_dialog::setMask));
    connect(inBlock, &QComboBox::textActivated, this, &cProc_dialog::inputBlockChange);
    connect(inSlot, &QComboBox::textActivated, this, &cProc_dialog::inputSlotChange);
    connect(editInput, &QPushButton::clicked, this, &cProc_dialog::editAcqSlot);
    // Adapts the four arguments of currentCellChanged to the two the slot takes.
    connect(truth, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { enableTruthDeleteCol(row, col); });
    connect(truthAddCol, &QPushButton::clicked, this, &cProc_dialog::addTruthColumn);
    connect(truthDeleteCol, &QPushButton::clicked, this, &cProc_dialog::deleteTruthColumn);
    // textChanged fires on setText too, which is why showPage blocks it while loading the holdoff.
    connect(holdoffDelay, &QLineEdit::textChanged, this, &cProc_dialog::changeHoldoff);
    connect(listOutputs, &QTreeWidget::itemSelectionChanged, this, &cProc_dialog::enableNavigate);
    connect(listOutputModules, &QTreeWidget::itemSelectionChanged, this,
            &cProc_dialog::enableNavigate);
    connect(editContributesTo, &QPushButton::clicked, this, &cProc_dialog::navContributesTo);
    connect(editOutputs, &QPushButton::clicked, this, &cProc_dialog::navOutputModule);
    // setChecked never emits clicked, so setCheckedQuietly could not reach these slots even
    // unblocked.
    for (QAbstractButton *box : { static_cast<QAbstractButton *>(latch),
                                  static_cast<QAbstractButton *>(ackOnce),
                                  static_cast<QAbstractButton *>(IgnoreIntermediate),
                                  static_cast<QAbstractButton *>(RetriggerOr) })
        connect(box, &QAbstractButton::clicked, this, qOverload<>(&cProc_dialog::itemChanged));
    connect(textNotes, &QPlainTextEdit::textChanged, this, &cProc_dialog::notesChanged);
    // cellChanged also fires for cells set in code; fillTruthTable, reconcileTruthTable and the
    // column edits block it.
    connect(truth, &QTableWidget::cellChanged, this, qOverload<int, int>(&cProc_dialog::itemChanged));
    connect(dayButtons, &QButtonGroup::idClicked, this, qOverload<int>(&cProc_dialog::itemChanged));
    // timeChanged fires on setTime too; setTimeQuietly blocks it while a record is shown.
    connect(timeStart, &QTimeEdit::timeChanged, this, &cProc_dialog::startTimeChanged);
    connect(timeEnd, &QTimeEdit::timeChanged, this, &cProc_dialog::endTimeChanged);
}

cProc_dialog::~cProc_dialog()
{
    zelk::saveListViewState(listOutputs, settings::kOutputs);
    zelk::saveListViewState(listOutputModules, settings::kOutputModules);
    zelk::saveSplitterState(splitter1, settings::kSplitter);
}

// Rebuilds the group list from *m_groups, keeping the shown text when the new list still has it;
// otherwise the shown process's own group comes back as a marker, so a store never writes another
// group. Example: showing "Pumps", list now ["Fans","Heat"]: "Pumps" is added at index 2.
void cProc_dialog::refillGroups()
{
    const QSignalBlocker block(comboGroup);
    const QString current = comboGroup->currentText();
    comboGroup->clear();
    if (m_groups)
        comboGroup->addItems(*m_groups);
    const int index = comboGroup->findText(current, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        comboGroup->setCurrentIndex(index);
    else if (m_process)
        showComboText(comboGroup, m_process->group);
}

void cProc_dialog::showGroup(const QString &group)
{
    showComboText(comboGroup, group);
}

void cProc_dialog::showLatchAck(bool latchOn, bool ackOnceOn)
{
    setCheckedQuietly(latch, latchOn);
    ackOnce->setEnabled(latchOn && !m_readOnly);
    setCheckedQuietly(ackOnce, ackOnceOn);
}

void cProc_dialog::setProcessCount(int count)
{
    labelNumberProcesses->setText(QString::number(count));
}

// --- showing -----------------------------------------------------------------

void cProc_dialog::showProcess(cProcess *process, bool storeFirst)
{
    // The record shown so far is stored before another replaces it, or even for the same record
    // when storeFirst asks; a null process only stores, leaving the fields and m_process as they
    // were.
    if (m_process && (storeFirst || process != m_process))
        storeProcess();
    if (!process)
        return;

    // clearFields sets m_process to null and disables the panel, so m_process is assigned after
    // it; the Contributes To list is cleared as well.
    clearFields(true, false);
    m_process = process;
    // Escaped so markup in a process name shows as plain text in the rich-text header.
    labelProc->setText(QStringLiteral("<h1>Alarms Process - %1</h1>")
                           .arg(process->name().toHtmlEscaped()));

    // The group: its place in the group list, or an entry of its own when
    // the list lacks it, so that a store never takes another group.
    {
        // When the combo is in step with *m_groups, the group's index there selects it directly;
        // the text check catches a combo that differs from the list, and a group not found (index
        // -1) goes to showGroup as a marker. Without m_groups entry 0 is tried.
        const int index = m_groups ? m_groups->indexOf(process->group) : 0;
        const QSignalBlocker block(comboGroup);
        dropMarkers(comboGroup);
        if (index >= 0 && index < comboGroup->count()
            && comboGroup->itemText(index) == process->group)
            comboGroup->setCurrentIndex(index);
        else
            showGroup(process->group);
    }

    {
        // The first entry whose text begins with the rule text, ignoring case.
        int ruleEntry = 0;
        // Example: ruleText "and" matches an entry beginning "AND"; an empty rule text or no match
        // leaves entry 0.
        if (!process->ruleText.isEmpty()) {
            for (int i = 0; i < comboRule->count(); ++i) {
                if (comboRule->itemText(i).startsWith(process->ruleText, Qt::CaseInsensitive)) {
                    ruleEntry = i;
                    break;
                }
            }
        }
        const QSignalBlocker block(comboRule);
        comboRule->setCurrentIndex(ruleEntry);
    }

    // An empty or unknown mask name shows in the unknown-name colours.
    showName(m_pqLabelMask, process->mask, true);
    showLatchAck(process->latch, process->ackOnce);
    {
        const QSignalBlocker block(textNotes);
        QString notes = process->notes;
        // The record keeps the notes on one line with '|' for each line break; storeProcess turns
        // them back.
        notes.replace(QLatin1Char('|'), QLatin1Char('\n'));
        textNotes->setPlainText(notes);
    }

    // m_changed is reset only after the page is filled, so filling never leaves the record marked
    // as edited.
    showPage();
    setEnabled(true);
    m_changed = false;
}

// Fills only the page of the record's rule, then shows it: the page index is the rule number
// (Input 1 through Holdoff 7, as changeFunction assigns them), page 0 being blank.
void cProc_dialog::showPage()
{
    const int rule = m_process->rule;
    switch (rule) {
    case cProcess::RuleInput:
        showInputPage();
        break;
    case cProcess::RuleAnd:
        showInputList(andInputs);
        break;
    case cProcess::RuleOr:
        showInputList(orInputs);
        setCheckedQuietly(RetriggerOr, m_process->retrigger);
        setCheckedQuietly(IgnoreIntermediate, m_process->ignoreIntermediateStates);
        break;
    case cProcess::RuleNot:
        // NOT and Holdoff use only the first input; value(0) gives an empty name for a process
        // without inputs, shown as unknown.
        showName(notInput, m_process->inputs.value(0), false);
        break;
    case cProcess::RuleTruth:
        fillTruthTable();
        break;
    case cProcess::RuleTime:
        setTimeQuietly(timeStart, readTime(m_process->start), &m_startUnset);
        setTimeQuietly(timeEnd, readTime(m_process->end), &m_endUnset);
        // The boxes are found by object name day0..day6, so a day whose box is not found is
        // neither shown nor stored.
        for (int d = 0; d < 7; ++d) {
            if (auto *day = findChild<QCheckBox *>(QStringLiteral("day%1").arg(d)))
                setCheckedQuietly(day, m_process->days[size_t(d)]);
        }
        break;
    case cProcess::RuleHoldoff: {
        showName(holdoffInput, m_process->inputs.value(0), true);
        const QSignalBlocker block(holdoffDelay);
        holdoffDelay->setText(m_process->holdoff);
        break;
    }
    // An unknown rule number shows the blank page and entry 0 and returns before the stack is set
    // to that number.
    default: {
        const QSignalBlocker block(comboRule);
        comboRule->setCurrentIndex(0);
        stack->setCurrentIndex(0);
        return;
    }
    }
    stack->setCurrentIndex(rule);
}

void cProc_dialog::showInputPage()
{
    // Without a loaded module directory the block counts as unknown; otherwise the cache looks the
    // module up by the record's block number.
    const cAcqFileData *module =
        m_inputsDir.isEmpty() ? nullptr : inputModuleCache().module(m_inputsDir, m_process->block);
    const QSignalBlocker blockSlots(inSlot);
    if (!module) {
        // Without slot names the slot shows as its number, e.g. "Slot 3", as a single plain entry.
        showComboText(inBlock, tr("Unknown block"));
        inSlot->clear();
        inSlot->addItem(tr("Slot %1").arg(m_process->slot));
        inSlot->setCurrentIndex(0);
        return;
    }
    showComboText(inBlock, module->displayName);
    inSlot->clear();
    // The slot list is rebuilt every time; a slot number the module gives no name shows as an
    // "Unknown Slot" marker, which editAcqSlot refuses to open.
    inSlot->addItems(module->slotNames());
    const QString slot = module->slotName(m_process->slot);
    showComboText(inSlot, slot.isEmpty() ? tr("Unknown Slot") : slot);
}

void cProc_dialog::showInputList(QListWidget *list)
{
    // Each input becomes an item with valid 1 when it is a used process name and 0 otherwise.
    list->clear();
    for (const QString &input : m_process->inputs)
        new ContributorListBoxItem(list, input, isProcessNameUsed(input) ? 1 : 0);
}

// Known names get the default palette and no filled background; unknown names, the empty one
// included, get the unknown-name background, and with redText the unknown-name text colour too.
void cProc_dialog::showName(QLabel *label, const QString &name, bool redText)
{
    label->setText(name);
    if (isProcessNameUsed(name)) {
        label->setAutoFillBackground(false);
        label->setPalette(QPalette());
        return;
    }
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, unknownNameBackground());
    if (redText)
        palette.setColor(QPalette::WindowText, unknownNameText());
    label->setAutoFillBackground(true);
    label->setPalette(palette);
}

// Rows are the inputs and columns the table entries: character r of entry c is input r's state in
// column c. Example: inputs [A,B], entries ["10","1"]: column 0 shows 1,0 and column 1 shows 1,?
// because its entry is one character short. Any character but '0' or '1' shows as '?', which
// storeProcess writes as '*'.
void cProc_dialog::fillTruthTable()
{
    const QSignalBlocker block(truth);
    const QStringList &inputs = m_process->inputs;
    const QStringList &entries = m_process->truthTable;
    truth->clear();
    truth->setRowCount(inputs.size());
    truth->setColumnCount(entries.size());
    truth->setVerticalHeaderLabels(inputs);
    for (int c = 0; c < entries.size(); ++c) {
        const QString &entry = entries.at(c);
        for (int r = 0; r < inputs.size(); ++r) {
            const QChar ch = r < entry.size() ? entry.at(r) : QChar();
            const bool bit = ch == QLatin1Char('1') || ch == QLatin1Char('0');
            truth->setCellText(r, c, bit ? QString(ch) : QStringLiteral("?"));
        }
    }
    truth->resizeColumnsToContents();
    // The current cell may not survive the clear and resize; the delete button follows whatever is
    // current now.
    enableTruthDeleteCol(truth->currentRow(), truth->currentColumn());
}

// Brings the rows in line with m_process->inputs while keeping the cells already entered: rows
// whose header is no longer an input go, inputs without a row are appended empty at the bottom.
// Example: rows [A,B,C], inputs [C,A,D]: B goes, D is added, giving rows [A,C,D]; rows are not
// reordered to follow the inputs.
void cProc_dialog::reconcileTruthTable()
{
    const QSignalBlocker block(truth);
    QStringList toPlace = m_process->inputs;
    // r advances only when a row is kept, since removeRow moves the next row into r.
    for (int r = 0; r < truth->rowCount();) {
        const QTableWidgetItem *header = truth->verticalHeaderItem(r);
        const QString label = header ? header->text() : QString();
        if (!m_process->inputs.contains(label)) {
            truth->removeRow(r);
            continue;
        }
        // All copies are removed, so an input name listed twice gets a single row.
        toPlace.removeAll(label);
        ++r;
    }
    for (const QString &name : std::as_const(toPlace)) {
        const int row = truth->rowCount();
        truth->insertRow(row);
        truth->setVerticalHeaderItem(row, new QTableWidgetItem(name));
    }
    enableTruthDeleteCol(truth->currentRow(), truth->currentColumn());
}

// Refreshes only the input views after the record's inputs changed; unlike showPage it leaves the
// other fields and the truth table's cells as they are.
void cProc_dialog::showInputs()
{
    if (!m_process)
        return;
    switch (m_process->rule) {
    case cProcess::RuleAnd:
        showInputList(andInputs);
        break;
    case cProcess::RuleOr:
        showInputList(orInputs);
        break;
    case cProcess::RuleNot:
        showName(notInput, m_process->inputs.value(0), false);
        break;
    case cProcess::RuleHoldoff:
        showName(holdoffInput, m_process->inputs.value(0), true);
        break;
    case cProcess::RuleTruth:
        reconcileTruthTable();
        break;
    default:
        break;
    }
}

// --- clearing and storing ----------------------------------------------------

void cProc_dialog::clearPanel(bool noneSelected, bool storeFirst)
{
    if (m_process && storeFirst)
        storeProcess();
    clearFields(noneSelected, false);
}

// Resets the common fields and shows the blank page without storing; keepContributors keeps the
// Contributes To list and its button. The pages' own widgets are refilled by showPage when a rule
// page is shown next.
void cProc_dialog::clearFields(bool noneSelected, bool keepContributors)
{
    setEnabled(false);
    labelProc->setText(noneSelected
                           ? QStringLiteral("<h1>Alarms Process - No Process Selected</h1>")
                           : QStringLiteral("<h1>Alarms Process - Multiple Processes Selected</h1>"));
    {
        const QSignalBlocker block(comboRule);
        comboRule->setCurrentIndex(0);
    }
    showName(m_pqLabelMask, QString(), true);
    setCheckedQuietly(latch, false);
    ackOnce->setEnabled(false);
    stack->setCurrentIndex(0);
    if (!keepContributors) {
        listOutputs->clear();
        editContributesTo->setEnabled(false);
    }
    {
        const QSignalBlocker block(textNotes);
        textNotes->clear();
    }
    // Cleared last: storeProcess and the record-changing slots then do nothing until showProcess.
    m_process = nullptr;
}

// Writes the common fields, then only the current rule's page, into m_process; fields of other
// rules stay in the record unchanged. Returns false only when no process is shown.
bool cProc_dialog::storeProcess()
{
    if (!m_process)
        return false;
    // A truth-table cell still being typed into holds the user's value.
    truth->commitOpenEditor();
    cProcess *p = m_process;
    p->group = comboGroup->currentText();
    p->mask = m_pqLabelMask->text();
    p->latch = latch->isChecked();
    p->ackOnce = ackOnce->isChecked();
    QString notes = textNotes->toPlainText();
    notes.replace(QLatin1Char('\n'), QLatin1Char('|'));
    p->notes = notes;

    switch (p->rule) {
    case cProcess::RuleAnd:
        p->inputs = listTexts(andInputs);
        break;
    case cProcess::RuleOr:
        p->inputs = listTexts(orInputs);
        p->retrigger = RetriggerOr->isChecked();
        p->ignoreIntermediateStates = IgnoreIntermediate->isChecked();
        break;
    case cProcess::RuleNot:
        p->inputs = QStringList { notInput->text() };
        break;
    case cProcess::RuleTruth: {
        QStringList inputs;
        // The row headers become the inputs in row order, so the order reconcileTruthTable left is
        // the order stored.
        for (int r = 0; r < truth->rowCount(); ++r) {
            const QTableWidgetItem *header = truth->verticalHeaderItem(r);
            inputs << (header ? header->text() : QString());
        }
        QStringList table;
        for (int c = 0; c < truth->columnCount(); ++c) {
            QString entry;
            entry.reserve(truth->rowCount());
            for (int r = 0; r < truth->rowCount(); ++r) {
                const QString cell = truth->cellText(r, c);
                // One character per row: "1" or "0" as typed, anything else (an empty cell, "?")
                // as '*'. Example: cells 1, empty, 0 give "1*0".
                entry += (cell == QLatin1String("1") || cell == QLatin1String("0"))
                             ? cell
                             : QStringLiteral("*");
            }
            table << entry;
        }
        p->inputs = inputs;
        p->truthTable = table;
        break;
    }
    case cProcess::RuleTime:
        for (int d = 0; d < 7; ++d) {
            if (auto *day = findChild<QCheckBox *>(QStringLiteral("day%1").arg(d)))
                p->days[size_t(d)] = day->isChecked();
        }
        // A time not shown as set since the last show is not written, so a record without one
        // stays without it.
        if (!m_startUnset)
            p->start = timeStart->time().toString(QLatin1String(kTimeFormat));
        if (!m_endUnset)
            p->end = timeEnd->time().toString(QLatin1String(kTimeFormat));
        break;
    case cProcess::RuleHoldoff: {
        p->inputs = QStringList { holdoffInput->text() };
        // Text the validator lets stand only while typing ("", "-", a value
        // out of range) is no delay: the record keeps the last one that was.
        QString delay = holdoffDelay->text();
        // validate takes the text and a cursor position by reference, hence the copy and the local
        // position.
        int at = 0;
        const QValidator *validator = holdoffDelay->validator();
        if (!validator || validator->validate(delay, at) == QValidator::Acceptable)
            p->holdoff = holdoffDelay->text();
        else
            qCDebug(lcLogicbench).noquote() << QStringLiteral("cProc_dialog::storeProcess - holdoff '%1' is not a delay, kept '%2'")
                                      .arg(holdoffDelay->text(), p->holdoff);
        break;
    }
    default:
        break;
    }
    m_changed = false;
    return true;
}

// --- edits -------------------------------------------------------------------

void cProc_dialog::markChanged()
{
    // Every recorded edit passes here: the flag is set and listeners hear of it.
    m_changed = true;
    emit itemsChanged();
}

// Switches the record to the rule named by the chosen entry's first word: the fields are stored,
// the rule set, and the record shown again on its new page. Example: an entry "Truth Table" gives
// the word "Truth", index 4, rule 5; a word not in the list sets NoRule with a ruleText of one
// blank.
void cProc_dialog::changeFunction(const QString &text)
{
    if (!m_process)
        return;
    cProcess *p = m_process;
    storeProcess();
    // Only a space after the first character splits the text; text with no space, or one at the
    // front, is taken whole.
    const int blank = text.indexOf(QLatin1Char(' '));
    const QString word = blank > 0 ? text.left(blank) : text;
    static const char *const words[] = { "Input", "AND", "OR", "NOT", "Truth", "Time", "Holdoff" };
    int rule = cProcess::NoRule;
    // The order of the words fixes the rule numbers: word i is rule i+1, which is also its page
    // index in showPage.
    for (int i = 0; i < 7; ++i) {
        if (word == QLatin1String(words[i]))
            rule = i + 1;
    }
    if (rule == cProcess::NoRule) {
        p->rule = cProcess::NoRule;
        p->ruleText = QStringLiteral(" ");
        qCDebug(lcLogicbench, "No valid rule found");
    } else {
        p->rule = rule;
        p->ruleText = word;
    }
    if (p->rule == cProcess::RuleTime) {
        // The times the panel shows for a process without them (00:00) are
        // its times from now on: picking 00:00 again changes nothing the
        // panel could see. (A TIME process read without them and only shown
        // stays without them.)
        for (QString *time : { &p->start, &p->end })
            if (time->isEmpty())
                *time = QTime(0, 0).toString(QLatin1String(kTimeFormat));
    }
    // The Contributes To list does not depend on the rule: keep it.
    QList<QTreeWidgetItem *> contributors;
    // The items are taken out rather than read, because showProcess clears listOutputs through
    // clearFields; they are put back afterwards.
    while (listOutputs->topLevelItemCount() > 0)
        contributors << listOutputs->takeTopLevelItem(0);
    // The record was stored just above and stays the same, so storeFirst is false and it is not
    // stored again.
    showProcess(p, false);
    listOutputs->addTopLevelItems(contributors);
    enableNavigate();
    emit updateProc(p);
    markChanged();
}

// Writes the group straight into the record, without a full store, and announces the record.
void cProc_dialog::changeGroup(const QString &text)
{
    if (!m_process)
        return;
    m_process->group = text;
    emit updateProc(m_process);
    markChanged();
}

void cProc_dialog::setMask()
{
    setMask(QString());
}

// With no process only the label text changes, without colouring; the edit is marked either way.
void cProc_dialog::setMask(const QString &name)
{
    if (m_process) {
        m_process->mask = name;
        showName(m_pqLabelMask, name, true);
    } else {
        m_pqLabelMask->setText(name);
    }
    markChanged();
}

// Looks a module up by its shown name in the loaded directory; no directory, no match, or a module
// the cache numbers 0 or below all give null.
const cAcqFileData *cProc_dialog::moduleNamed(const QString &displayName) const
{
    if (m_inputsDir.isEmpty())
        return nullptr;
    const cAcqFileData *module = inputModuleCache().moduleByName(m_inputsDir, displayName);
    return module && inputModuleCache().numberOf(module) > 0 ? module : nullptr;
}

// A name with no numbered module changes nothing.
void cProc_dialog::inputBlockChange(const QString &name)
{
    const cAcqFileData *module = moduleNamed(name);
    if (!module)
        return;
    if (!m_process) {
        qCDebug(lcLogicbench, "cProc_dialog::inputBlockChange - no process selected");
        return;
    }
    // The record keeps the block's number from the cache, not its name; the page is rebuilt so the
    // slot list fits the new block.
    m_process->block = inputModuleCache().numberOf(module);
    showInputPage();
    markChanged();
}

void cProc_dialog::inputSlotChange(const QString &name)
{
    const cAcqFileData *module = moduleNamed(inBlock->currentText());
    if (!module) {
        qCDebug(lcLogicbench, "cProc_dialog::inputSlotChange - Block not valid");
        return;
    }
    if (!m_process) {
        qCDebug(lcLogicbench, "cProc_dialog::inputSlotChange - no process selected");
        return;
    }
    // The slot name becomes the module's slot number, the form the record keeps.
    m_process->slot = module->slotNumber(name);
    showInputPage();
    markChanged();
}

// Only marks the edit; the text reaches the record in storeProcess, and only when the validator
// accepts it.
void cProc_dialog::changeHoldoff(const QString &text)
{
    if (m_process && text != m_process->holdoff)
        markChanged();
}

void cProc_dialog::startTimeChanged(const QTime &time)
{
    // Any change made while signals are live means the shown time is now a real one and will be
    // stored.
    m_startUnset = false;
    if (m_process && time.toString(QLatin1String(kTimeFormat)) != m_process->start)
        markChanged();
}

void cProc_dialog::endTimeChanged(const QTime &time)
{
    m_endUnset = false;
    if (m_process && time.toString(QLatin1String(kTimeFormat)) != m_process->end)
        markChanged();
}

void cProc_dialog::notesChanged()
{
    // The process file is Latin-1: a character beyond it would be saved as
    // "?". Such characters are not taken (the user is told), so the notes
    // saved are the notes shown.
    const QString text = textNotes->toPlainText();
    // Code points above 0xff fall outside Latin-1.
    const bool beyond = std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() > 0xff; });
    if (beyond) {
        {
            const QSignalBlocker block(textNotes);
            QTextCursor cursor(textNotes->document());
            cursor.beginEditBlock();
            // Removal runs from the end so that each earlier index into text still matches the
            // document; one edit block makes it a single undo step. A character beyond the BMP is
            // a surrogate pair with both halves above 0xff, so both go.
            for (qsizetype i = text.size() - 1; i >= 0; --i) {
                if (text.at(i).unicode() <= 0xff)
                    continue;
                cursor.setPosition(int(i));
                cursor.setPosition(int(i) + 1, QTextCursor::KeepAnchor);
                cursor.removeSelectedText();
            }
            cursor.endEditBlock();
        }
        zelk::prompt::warning(this, QStringLiteral("Process"),
                              QStringLiteral("The notes are saved as Latin-1 text: characters beyond it "
                                             "cannot be saved and were left out."));
    }
    markChanged();
}

// Three overloads only to fit the signals' argument lists (none, a button id, a row and column);
// all just mark the edit.
void cProc_dialog::itemChanged()
{
    markChanged();
}

void cProc_dialog::itemChanged(int)
{
    markChanged();
}

void cProc_dialog::itemChanged(int, int)
{
    markChanged();
}

// Appends an empty column, as wide as the one before it; its cells store as '*' until a 0 or 1 is
// entered.
void cProc_dialog::addTruthColumn()
{
    const QSignalBlocker block(truth);
    const int columns = truth->columnCount();
    truth->insertColumn(columns);
    if (columns > 0)
        truth->setColumnWidth(columns, truth->columnWidth(columns - 1));
    // The new column is part of the record from the next store on: report
    // it, or it would be saved only with some later edit.
    markChanged();
}

// Signals are blocked around the removal, so the edit is marked explicitly below.
void cProc_dialog::deleteTruthColumn()
{
    const int column = truth->currentColumn();
    if (column >= 0) {
        const QSignalBlocker block(truth);
        truth->removeColumn(column);
    }
    enableTruthDeleteCol(truth->currentRow(), truth->currentColumn());
    markChanged();
}

// Ignores its arguments and reads the current column, so it can follow any change to the table.
void cProc_dialog::enableTruthDeleteCol(int, int)
{
    truthDeleteCol->setEnabled(truth->currentColumn() >= 0);
}

// --- read-only ---------------------------------------------------------------

void cProc_dialog::setReadOnly(bool readOnly)
{
    // "Ack Once Only" sits beside the Latch box, outside the frames below.
    m_readOnly = readOnly;
    // m_readOnly is kept so showLatchAck keeps Ack Once disabled for the next process shown while
    // read-only.
    ackOnce->setEnabled(!readOnly && m_process && latch->isChecked());
    // Disabling a frame disables its children; notes and the navigation lists stay usable.
    for (QWidget *w : { static_cast<QWidget *>(groupFrame), static_cast<QWidget *>(actionFrame),
                        static_cast<QWidget *>(maskFrame), static_cast<QWidget *>(latch),
                        static_cast<QWidget *>(stack) })
        w->setEnabled(!readOnly);
}

// --- navigation --------------------------------------------------------------

void cProc_dialog::enableNavigate()
{
    // Each button is enabled only while its list has a selection.
    editContributesTo->setEnabled(!listOutputs->selectedItems().isEmpty());
    editOutputs->setEnabled(!listOutputModules->selectedItems().isEmpty());
}

void cProc_dialog::navContributesTo()
{
    const QList<QTreeWidgetItem *> selected = listOutputs->selectedItems();
    // Only the first selected row counts, by its Process column.
    if (!selected.isEmpty())
        emit navToProc(selected.first()->text(0));
}

void cProc_dialog::navOutputModule()
{
    const QList<QTreeWidgetItem *> selected = listOutputModules->selectedItems();
    if (!selected.isEmpty())
        emit navToOutput(selected.first()->text(0), selected.first()->text(1));
}

// Opens the chosen slot through navToAck with the module's config tool; needs a numbered module
// and a real slot entry.
void cProc_dialog::editAcqSlot()
{
    const cAcqFileData *module = moduleNamed(inBlock->currentText());
    if (!module) {
        qCDebug(lcLogicbench) << "cProc_dialog::editAcqSlot - no module named" << inBlock->currentText();
        return;
    }
    // "Unknown Slot" names no input of the module: there is nothing to open.
    if (inSlot->currentIndex() < 0 || inSlot->itemData(inSlot->currentIndex(), MarkerRole).toBool()) {
        qCDebug(lcLogicbench) << "cProc_dialog::editAcqSlot - no slot chosen in" << inBlock->currentText();
        return;
    }
    emit navToAck(inSlot->currentText(), inBlock->currentText(), module->configTool);
}

// --- module scans ------------------------------------------------------------

bool cProc_dialog::loadInputModules(const QString &dir, InputFolderListing *listed)
{
    // On a failed scan nothing changes, m_inputsDir included.
    QStringList names;
    if (!inputModuleCache().scan(dir, &names, listed))
        return false;
    m_inputsDir = dir;
    // The same modules again (a page shown again, a system chosen again)
    // keep the entries: filled again, the list would be measured again.
    bool same = inBlock->count() == names.size();
    // Same means the same names in the same order with no marker among them.
    for (int i = 0; same && i < inBlock->count(); ++i)
        same = inBlock->itemText(i) == names.at(i) && !inBlock->itemData(i, MarkerRole).toBool();
    if (!same) {
        const QSignalBlocker block(inBlock);
        inBlock->clear();
        inBlock->addItems(names);
    } else if (inBlock->currentIndex() != 0) {
        const QSignalBlocker block(inBlock);
        inBlock->setCurrentIndex(0);
    }
    // The Input page is rebuilt against the new directory.
    if (m_process && m_process->rule == cProcess::RuleInput)
        showInputPage();
    return true;
}

// Leaves inBlock with one empty entry so no old module name can be chosen; with m_inputsDir empty,
// showInputPage shows the "Unknown block" marker.
void cProc_dialog::forgetModules()
{
    m_inputsDir.clear();
    {
        const QSignalBlocker block(inBlock);
        inBlock->clear();
        inBlock->addItem(QString());
    }
    if (m_process && m_process->rule == cProcess::RuleInput)
        showInputPage();
    listOutputModules->clear();
    editOutputs->setEnabled(false);
}

// Rebuilds the output module list from a scan of dir, selecting again the first row whose display
// name matches the row selected before; a failed scan leaves the list untouched.
bool cProc_dialog::loadOutputModules(const QString &dir)
{
    const QList<QTreeWidgetItem *> selected = listOutputModules->selectedItems();
    const QString remembered = selected.isEmpty() ? QString() : selected.first()->text(0);
    QList<OutputModuleRow> rows;
    if (!scanOutputModules(dir, &rows))
        return false;
    listOutputModules->clear();
    QTreeWidgetItem *again = nullptr;
    for (const OutputModuleRow &row : std::as_const(rows)) {
        auto *item = new QTreeWidgetItem(listOutputModules, { row.displayName, row.configTool });
        if (!again && !remembered.isNull() && row.displayName == remembered)
            again = item;
    }
    if (again)
        again->setSelected(true);
    // Laid out now, and its scroll bar shown or hidden now (the list
    // decides that in a call it queues to itself): a paint before would
    // draw its rows once without the scroll bar and again with it.
    listOutputModules->doItemsLayout();
    QCoreApplication::sendPostedEvents(listOutputModules, QEvent::MetaCall);
    // The Editor button is enabled only if the earlier selection was found again.
    editOutputs->setEnabled(again != nullptr);
    return true;
}

} // namespace logicbench
