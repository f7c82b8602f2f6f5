/*
 * Gives the slot editor page its behaviour on top of the form built by dialogBase. The constructor
 * sets up the list, restores its saved state, wires the buttons and installs copy and paste
 * shortcuts that act only on the page. setTable swaps the table the list shows, keeping the
 * current sort, and connectTable rewires the selection and model signals. The query methods
 * translate between model rows and the view's display rows through m_table->order(). Edits
 * (clearing, pasting, renaming a slot) go through slotRows(); checkForDuplicates() then refreshes
 * the status line and itemsChanged() is emitted. m_sorted and m_savedOrder are shared by
 * moveCurrent, setManualOrder and reSort.
 */
#include "dialog.h"

#include "slotlistview.h"

#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"
#include "slotcast/constants.h"
#include "slotcast/records/slot.h"
#include "widgets/control_settings.h"
#include "widgets/modulelistview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>

namespace slotcast {

dialog::dialog(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : dialogBase(parent, name, flags)
{
    // The list draws highlights from ModuleListView's role, so the model must answer in that same
    // role.
    static_assert(SlotModel::HighlightRole == zelk::ModuleListView::HighlightRole,
                  "the rows give their highlight in the role the list draws");
    // 1.
    navToProc->setEnabled(false);
    // Set before setTable so that it sorts the page's own table by whatever column the list
    // already has.
    m_sorted = true;
    // Parented to the page, and replaced and deleted by setTable as soon as another table is
    // given.
    m_ownTable = new SlotTable(this);
    setTable(m_ownTable);

    // 2. Leaving the slot editor without Enter drops what was typed (the
    // list's rename rules); a click on a selected row's slot renames it, as
    // a double click does.
    procList->header()->setStretchLastSection(true);
    procList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    procList->setAllColumnsShowFocus(true);
    // Editing starts only by clicking a row that is already selected, or through
    // itemDoubleClicked.
    procList->setEditTriggers(QAbstractItemView::SelectedClicked);
    procList->setSortingEnabled(true);
    procList->sortByColumn(SlotModel::ColProcess, Qt::AscendingOrder);

    // 3.
    zelk::restoreListViewState(procList, settings::kProcList);

    // 4.
    QPalette red = statusLabel->palette();
    // Red text for the warnings that checkForDuplicates writes into the status label.
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    statusLabel->setPalette(red);
    statusLabel->clear();
    upButton->setIcon(zelk::glyphIcon("up"));
    downButton->setIcon(zelk::glyphIcon("down"));
    // Both stay off until changeSelection finds exactly one selected row with a current index.
    upButton->setEnabled(false);
    downButton->setEnabled(false);

    // 5.
    connect(upButton, &QPushButton::clicked, this, &dialog::moveProcUp);
    connect(downButton, &QPushButton::clicked, this, &dialog::moveProcDown);
    connect(procList->header(), &QHeaderView::sectionClicked, this, &dialog::reSort);
    connect(procList, &SlotListView::renamed, this, &dialog::slotChange);
    connect(procList, &QAbstractItemView::doubleClicked, this, &dialog::itemDoubleClicked);
    connect(autoNum, &QPushButton::clicked, this, &dialog::autoNumber);
    connect(copy, &QPushButton::clicked, this, &dialog::copyData);
    connect(paste, &QPushButton::clicked, this, &dialog::pasteData);
    connect(clearSlotsButton, &QPushButton::clicked, this, &dialog::clearSlots);
    // qOverload picks the QString overload; typing in the spin box emits itemsChanged, while
    // setInfodriver blocks this signal so writes by the plug-in stay silent.
    connect(infodriverNumber, &QSpinBox::textChanged, this,
            qOverload<const QString &>(&dialog::itemChanged));
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &dialog::clipboardDataChange);

    // The keyboard's copy and paste act on the page only; elsewhere in the
    // host they stay with the widget that has the focus.
    m_pasteAction = new QAction(zelk::glyphIcon("paste"), tr("&Paste"), this);
    m_pasteAction->setObjectName(QStringLiteral("paste"));
    m_pasteAction->setIconText(tr("Paste"));
    m_pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
    // With this context the shortcut fires only while focus is inside the page.
    m_pasteAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_pasteAction, &QAction::triggered, this, &dialog::pasteData);
    addAction(m_pasteAction);
    m_copyAction = new QAction(zelk::glyphIcon("copy"), tr("&Copy"), this);
    m_copyAction->setObjectName(QStringLiteral("copy"));
    m_copyAction->setIconText(tr("Copy"));
    m_copyAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    m_copyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(m_copyAction, &QAction::triggered, this, &dialog::copyData);
    addAction(m_copyAction);

    // Sets the paste button from whatever the clipboard already holds, since dataChanged reports
    // only later changes.
    clipboardDataChange();
}

dialog::~dialog()
{
    // Saved first, while the list still has its model and header state.
    zelk::saveListViewState(procList, settings::kProcList);
    // The list goes after this page: what it reports while it goes is
    // not for the page.
    if (QItemSelectionModel *selection = procList->selectionModel())
        selection->disconnect(this);
    procList->header()->disconnect(this);
    procList->disconnect(this);
    m_table->model().disconnect(this);
    // Detaches the view from the table's order, because the table may belong to the plug-in's
    // document rather than to the page.
    procList->setModel(nullptr);
}

void dialog::setTable(SlotTable *table)
{
    // A null table or the one already shown changes nothing.
    if (!table || table == m_table)
        return;
    // The old model's and selection's signals are cut so they no longer reach the page.
    if (m_table) {
        m_table->model().disconnect(this);
        if (QItemSelectionModel *selection = procList->selectionModel())
            selection->disconnect(this);
    }
    // The order shown goes on: the new table is sorted as the list is.
    const int column = procList->sortColumn();
    const Qt::SortOrder order = procList->header()->sortIndicatorOrder();
    m_table = table;
    // QAbstractItemView::setModel creates a new selection model and leaves the old one to the
    // caller, so it is deleted here.
    QItemSelectionModel *old = procList->selectionModel();
    procList->setModel(&table->order());
    delete old;
    // column is negative when the list has no sort column; after a manual move (m_sorted false)
    // the new table keeps its own order.
    if (m_sorted && column >= 0)
        table->order().sort(column, order);
    // Must follow setModel, because it connects to the new selection model.
    connectTable();
    // The page's own table is dropped once another table replaces it; deleteLater defers the
    // deletion until control returns to the event loop, and nulling the pointer keeps it from
    // being deleted twice.
    if (m_ownTable && m_ownTable != table) {
        m_ownTable->deleteLater();
        m_ownTable = nullptr;
    }
}

void dialog::connectTable()
{
    connect(procList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { selectProc(current); });
    connect(procList->selectionModel(), &QItemSelectionModel::selectionChanged, this, &dialog::changeSelection);
    connect(&m_table->model(), &SlotModel::selectabilityChanged, this, &dialog::dropUnselectable);
    connect(&m_table->model(), &SlotModel::marksChanged, procList->viewport(),
            qOverload<>(&QWidget::update));
}

// ---------------------------------------------------------------------------
// What the plug-in does with the page

void dialog::setProcesses(const QList<QPair<QString, QString>> &processes)
{
    slotRows().setProcesses(processes);
}

int dialog::findProcess(const QString &name) const
{
    return m_table->order().findProcess(name);
}

std::vector<int> dialog::rows() const
{
    return m_table->order().displayRows();
}

QModelIndex dialog::cell(int row, int column) const
{
    // Maps the model index through the display order; the result is invalid when the order does
    // not show that row.
    return m_table->order().mapFromSource(slotRows().index(row, column));
}

int dialog::currentRow() const
{
    const QModelIndex current = procList->currentIndex();
    // Translates the view's current index back to a model row.
    return current.isValid() ? m_table->order().mapToSource(current).row() : -1;
}

void dialog::showRow(int row)
{
    const QModelIndex at = cell(row, 0);
    // Cleared even when the row is not shown, so an unknown row leaves nothing selected.
    procList->clearSelection();
    if (!at.isValid())
        return;
    // ClearAndSelect with Rows makes this row current and selects it alone, across all columns.
    procList->selectionModel()->setCurrentIndex(
        at, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    selectProc(at);
}

bool dialog::isSelected(int row) const
{
    const QModelIndex at = cell(row, 0);
    // Rows that cannot be selected count as unselected even if the view's selection covers them.
    return at.isValid() && slotRows().isSelectable(row) && procList->selectionModel()->isSelected(at);
}

void dialog::setSelected(int row, bool selected)
{
    const QModelIndex at = cell(row, 0);
    if (!at.isValid())
        return;
    procList->selectionModel()->select(at, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect)
                                               | QItemSelectionModel::Rows);
}

std::vector<int> dialog::selectedRows() const
{
    std::vector<int> shown;
    const SlotOrder &order = m_table->order();
    // Ranges are in display rows and may overlap, so rows are gathered, sorted and de-duplicated:
    // ranges 2–4 and 3–5 give 2,3,4,3,4,5, then 2,3,4,5.
    for (const QItemSelectionRange &range : procList->selectionModel()->selection()) {
        for (int at = range.top(); at <= range.bottom(); ++at)
            shown.push_back(at);
    }
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    std::vector<int> rows;
    rows.reserve(shown.size());
    for (const int at : shown) {
        // Sorting by display row before mapping keeps the result in display order; a negative
        // model row, or one that is not selectable, is left out.
        const int row = order.modelRow(at);
        if (row >= 0 && slotRows().isSelectable(row))
            rows.push_back(row);
    }
    return rows;
}

void dialog::dropUnselectable()
{
    QItemSelectionModel *selection = procList->selectionModel();
    QItemSelection drop;
    for (const QItemSelectionRange &range : selection->selection()) {
        for (int at = range.top(); at <= range.bottom(); ++at) {
            const int row = m_table->order().modelRow(at);
            if (row >= 0 && !slotRows().isSelectable(row))
                drop.select(range.model()->index(at, 0), range.model()->index(at, SlotModel::kColumns - 1));
        }
    }
    if (!drop.isEmpty())
        selection->select(drop, QItemSelectionModel::Deselect);
}

int dialog::infodriver() const
{
    return infodriverNumber->value();
}

void dialog::setInfodriver(int number)
{
    // Blocks textChanged so that itemChanged, and with it itemsChanged, does not fire for writes
    // made by the plug-in.
    const QSignalBlocker blocker(infodriverNumber);
    infodriverNumber->setValue(number);
}

// ---------------------------------------------------------------------------
// Slots

void dialog::dummy() {}

void dialog::itemChanged()
{
    emit itemsChanged();
}

void dialog::itemChanged(const QString &)
{
    emit itemsChanged();
}

void dialog::clearRows(const std::vector<int> &rows)
{
    {
        // The inner scope ends the batch before the check and the signal run.
        SlotModel::Batch batch(slotRows());
        for (const int row : rows)
            slotRows().clearRow(row);
    }
    checkForDuplicates();
    emit itemsChanged();
}

void dialog::clearAllSlots()
{
    clearRows(rows());
}

void dialog::clearSelectableSlots()
{
    std::vector<int> selectable;
    for (const int row : rows()) {
        if (slotRows().isSelectable(row))
            selectable.push_back(row);
    }
    clearRows(selectable);
}

void dialog::clearSelectedSlots()
{
    clearRows(selectedRows());
}

void dialog::clearSlots()
{
    // Any selection clears just those rows, without asking.
    if (!selectedRows().empty()) {
        clearSelectedSlots();
        return;
    }
    // Counts the template-assigned (unselectable) rows for the message: with 10 rows and 3
    // templated it reports 10, 3 and 7.
    const int all = slotRows().count();
    int templated = 0;
    for (int row = 0; row < all; ++row) {
        if (!slotRows().isSelectable(row))
            ++templated;
    }
    const QString text =
        tr("Do you want to delete the slot allocation for all processes ?\nOr only those not "
           "assigned using templates ?\n\nThere are %1 processes \n  %2 have slots assigned by "
           "templates \n  %3 have slots not assigned by templates")
            .arg(all)
            .arg(templated)
            .arg(all - templated);
    const int answer = zelk::prompt::choice(
        this, tr("Alarms ZELK Outputs"), text,
        {tr("&All"), tr("&Non template assigned"), tr("&Cancel")}, 0, 2);
    // Answers are button indexes: 0 All, 1 Non template assigned; Cancel or any other answer
    // clears nothing.
    if (answer == 0)
        clearAllSlots();
    else if (answer == 1)
        clearSelectableSlots();
}

void dialog::setManualOrder()
{
    // Sorting off and no indicator; the header stays clickable so that a
    // click sorts again (reSort).
    procList->setSortingEnabled(false);
    QHeaderView *header = procList->header();
    header->setSortIndicator(-1, Qt::AscendingOrder);
    header->setSortIndicatorShown(false);
    header->setSectionsClickable(true);
}

void dialog::reSort(int column)
{
    // While the list is sorted, header clicks are handled by the list's own sorting; only after a
    // manual move does a click sort again here.
    if (m_sorted)
        return;
    // Uses the clicked column with the direction saved at the first manual move.
    procList->header()->setSortIndicator(column, m_savedOrder);
    procList->setSortingEnabled(true);  // sorts by the indicator
    m_sorted = true;
}

void dialog::changeSelection()
{
    const int selected = int(selectedRows().size());
    clearSlotsButton->setText(selected == 0 ? tr("Clear All Slots") : tr("Clear Selected Slots"));
    const QModelIndex current = procList->currentIndex();
    // Moving needs exactly one selected row and a current index.
    if (selected != 1 || !current.isValid()) {
        upButton->setEnabled(false);
        downButton->setEnabled(false);
        return;
    }
    const int at = current.row();
    const int last = m_table->order().rowCount() - 1;
    upButton->setEnabled(at != 0);
    // Up is off on the first shown row; Down is off on the last, unless that row is also the
    // first.
    downButton->setEnabled(at != last || at == 0);
}

void dialog::moveCurrent(int step)
{
    const QModelIndex current = procList->currentIndex();
    if (!current.isValid())
        return;
    // from and to are display rows; moving up from row 0 gives -1 and returns.
    const int from = current.row();
    const int to = from + step;
    if (to < 0 || to >= m_table->order().rowCount())
        return;
    // The sort direction is saved only on the first manual move, so that reSort can bring it back.
    if (m_sorted) {
        m_savedOrder = procList->header()->sortIndicatorOrder();
        m_sorted = false;
    }
    setManualOrder();
    // The current row and the selection move with the row.
    m_table->order().moveShown(from, step);
    procList->viewport()->update();
    changeSelection();
}

void dialog::moveProcUp()
{
    moveCurrent(-1);
}

void dialog::moveProcDown()
{
    moveCurrent(1);
}

void dialog::clipboardDataChange()
{
    const QClipboard *clipboard = QApplication::clipboard();
    const QMimeData *mime = clipboard->mimeData();
    // Paste is enabled only for text that SlotTable accepts as pasteable.
    paste->setEnabled(mime && mime->hasText() && SlotTable::pasteable(clipboard->text()));
}

void dialog::copyData()
{
    // Only the selected rows, in display order.
    QApplication::clipboard()->setText(m_table->copyText(selectedRows()));
}

void dialog::pasteData()
{
    // Called for each pasted process that is not a member of the named group; its answer is the
    // button index: 0 Ignore Groups, 1 Skip, 2 Cancel.
    const bool pasted = m_table->paste(QApplication::clipboard()->text(), [this](const QString &name, const QString &group) {
        return zelk::prompt::choice(this, tr("ZELK Output"),
                                    tr("Process ") + name + tr(" is not a member\ngroup ") + group,
                                    {tr("&Ignore Groups"), tr("&Skip"), tr("&Cancel")}, 0, 2);
    });
    // When nothing was pasted, no check runs and no change is announced.
    if (!pasted)
        return;
    checkForDuplicates();
    emit itemsChanged();
}

void dialog::selectProc(const QModelIndex &current)
{
    if (!current.isValid()) {
        navToProc->setEnabled(false);
        return;
    }
    procList->scrollTo(current);
    navToProc->setEnabled(true);
}

void dialog::itemDoubleClicked(const QModelIndex &at)
{
    if (!at.isValid())
        return;
    const int row = m_table->order().mapToSource(at).row();
    // Template-assigned rows cannot be renamed; the editor always opens on the slot column,
    // whichever column was double-clicked.
    if (slotRows().isSelectable(row))
        procList->startRename(at.siblingAtColumn(SlotModel::ColSlot));
}

void dialog::slotChange(const QModelIndex &at, const QString &text)
{
    // Takes only slot-column edits made in the current table's display order.
    if (!at.isValid() || at.column() != SlotModel::ColSlot || at.model() != &m_table->order())
        return;
    const int row = m_table->order().mapToSource(at).row();
    const int value = slotValue(text);
    if (value >= 1 && value <= kMaxSlot) {
        // Shown as the plain number ("012" and " 12" as "12"), as it is
        // written to the files.
        const QString plain = QString::number(value);
        if (text != plain)
            slotRows().setSlot(row, plain);
    } else if (text.isEmpty() || text == QLatin1String("0")) {
        slotRows().setSlot(row, QString());
    } else {
        // The persistent index follows the row through changes made while the modal warning is
        // open; the editor is then reopened and nothing is announced.
        const QPersistentModelIndex again(at);
        zelk::prompt::warning(this, tr("ZELK Output Configuration"),
                              tr("Valid entries are numbers between 0 and %1").arg(kMaxSlot));
        procList->startRenameLater(again);
        return;
    }
    checkForDuplicates();
    emit itemsChanged();
}

bool dialog::checkForDuplicates()
{
    const SlotModel::Check check = slotRows().check();
    QString status;
    // The label stays empty when there are no duplicates and no out-of-range entries.
    if (check.duplicates > 0)
        status += tr("\nThere are duplicates.");
    if (check.outOfRange > 0)
        status += tr("<p>There are entries out of range (1-%1).").arg(kMaxSlot);
    if (!status.isEmpty())
        status.prepend(tr("<h1>Warning</h1>"));
    statusLabel->setText(status);
    // Returns true in every case.
    return true;
}

} // namespace slotcast
