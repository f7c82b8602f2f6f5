#include "dialog.h"

#include "processitem.h"

#include "platform/glyphbank/glyph_icon.h"
#include "sdk/prompt/prompt.h"
#include "slotcast/constants.h"
#include "widgets/control_settings.h"
#include "widgets/modulelistview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QMimeData>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <vector>

namespace slotcast {

namespace {

constexpr int kColumns = 5;
// A bulk change over more rows than this tells the list of every row.
constexpr qsizetype kFewRows = 64;

// The first three tab-separated fields of a clipboard line (further fields
// are not read); false when the line has fewer than three.
bool rowFields(QStringView line, QStringView fields[3])
{
    const qsizetype tab1 = line.indexOf(QLatin1Char('\t'));
    if (tab1 < 0)
        return false;
    const qsizetype tab2 = line.indexOf(QLatin1Char('\t'), tab1 + 1);
    if (tab2 < 0)
        return false;
    const qsizetype tab3 = line.indexOf(QLatin1Char('\t'), tab2 + 1);
    fields[0] = line.left(tab1);
    fields[1] = line.mid(tab1 + 1, tab2 - tab1 - 1);
    fields[2] = tab3 < 0 ? line.mid(tab2 + 1) : line.mid(tab2 + 1, tab3 - tab2 - 1);
    return true;
}

// The clipboard's lines: carriage returns dropped (text copied on Windows
// ends its lines with them), split at line feeds, empty lines left out.
QList<QStringView> clipboardLines(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        if (end > start)
            lines.append(QStringView(text).mid(start, end - start));
        start = end + 1;
    }
    return lines;
}

} // namespace

dialog::dialog(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : dialogBase(parent, name, flags)
{
    // 1.
    navToProc->setEnabled(false);
    m_sorted = true;

    // 2. Leaving the slot editor without Enter drops what was typed (the
    // shared list's rename rules); a click on a selected row's slot renames
    // it, as a double click does.
    procList->header()->setStretchLastSection(true);
    // Every row is one line of text in the list's font: the view measures
    // one row instead of each row a change touches.
    procList->setUniformRowHeights(true);
    procList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    procList->setAllColumnsShowFocus(true);
    procList->setEditTriggers(QAbstractItemView::SelectedClicked);
    for (int c = 0; c < kColumns; ++c)
        procList->headerItem()->setData(c, Qt::InitialSortOrderRole, int(Qt::AscendingOrder));
    procList->setSortingEnabled(true);
    procList->sortByColumn(processItem::ColProcess, Qt::AscendingOrder);

    // 3.
    zelk::restoreListViewState(procList, settings::kProcList);

    // 4.
    QPalette red = statusLabel->palette();
    red.setColor(QPalette::WindowText, QColor(0xFF, 0x00, 0x00));
    statusLabel->setPalette(red);
    statusLabel->clear();
    upButton->setIcon(zelk::glyphIcon("up"));
    downButton->setIcon(zelk::glyphIcon("down"));
    upButton->setEnabled(false);
    downButton->setEnabled(false);

    // 5.
    connect(upButton, &QPushButton::clicked, this, &dialog::moveProcUp);
    connect(downButton, &QPushButton::clicked, this, &dialog::moveProcDown);
    connect(procList->header(), &QHeaderView::sectionClicked, this, &dialog::reSort);
    connect(procList, &zelk::ModuleListView::itemRenamed, this, &dialog::slotChange);
    connect(procList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item, int) { itemDoubleClicked(item); });
    connect(procList, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *) { selectProc(current); });
    connect(procList, &QTreeWidget::itemSelectionChanged, this, &dialog::changeSelection);
    connect(autoNum, &QPushButton::clicked, this, &dialog::autoNumber);
    connect(copy, &QPushButton::clicked, this, &dialog::copyData);
    connect(paste, &QPushButton::clicked, this, &dialog::pasteData);
    connect(clearSlotsButton, &QPushButton::clicked, this, &dialog::clearSlots);
    connect(infodriverNumber, &QSpinBox::textChanged, this,
            qOverload<const QString &>(&dialog::itemChanged));
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this, &dialog::clipboardDataChange);

    // The keyboard's copy and paste act on the page only; elsewhere in the
    // host they stay with the widget that has the focus.
    m_pasteAction = new QAction(zelk::glyphIcon("paste"), tr("&Paste"), this);
    m_pasteAction->setObjectName(QStringLiteral("paste"));
    m_pasteAction->setIconText(tr("Paste"));
    m_pasteAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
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

    // The name index follows the rows.
    QAbstractItemModel *model = procList->model();
    const auto stale = [this] { m_byNameValid = false; };
    const auto rowsChanged = [this] {
        m_byNameValid = false;
        ++m_rowsGeneration;
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, rowsChanged);
    connect(model, &QAbstractItemModel::modelReset, this, rowsChanged);
    connect(model, &QAbstractItemModel::rowsMoved, this, stale);
    connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to) {
                if (!m_announcing && from.column() <= processItem::ColProcess
                    && to.column() >= processItem::ColProcess) {
                    m_byNameValid = false;
                    ++m_rowsGeneration;
                }
            });

    clipboardDataChange();
}

dialog::~dialog()
{
    zelk::saveListViewState(procList, settings::kProcList);
    // The list goes after this page: what it reports while it goes is
    // not for the page.
    procList->model()->disconnect(this);
    procList->header()->disconnect(this);
    procList->disconnect(this);
}

// ---------------------------------------------------------------------------
// What the plug-in does with the page

void dialog::setProcesses(const QList<QPair<QString, QString>> &processes)
{
    procList->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(processes.size());
    for (const auto &process : processes)
        items.append(new processItem(process.first, process.second));
    // One sort after all rows are in, not one placement per row.
    const bool sorting = procList->isSortingEnabled();
    if (sorting)
        procList->setSortingEnabled(false);
    procList->addTopLevelItems(items);
    if (sorting)
        procList->setSortingEnabled(true);
    m_byNameValid = false;
}

QHash<QString, processItem *> dialog::rowsByName() const
{
    QHash<QString, processItem *> byName;
    const int n = procList->topLevelItemCount();
    byName.reserve(n);
    // From the last row up, so that the first of a repeated name wins.
    for (int i = n - 1; i >= 0; --i) {
        if (processItem *row = processItem::from(procList->topLevelItem(i)))
            byName.insert(row->text(processItem::ColProcess), row);
    }
    return byName;
}

processItem *dialog::findProcess(const QString &name) const
{
    if (!m_byNameValid) {
        m_byName = rowsByName();
        m_byNameValid = true;
    }
    return m_byName.value(name);
}

QList<processItem *> dialog::rows() const
{
    QList<processItem *> all;
    const int n = procList->topLevelItemCount();
    all.reserve(n);
    for (int i = 0; i < n; ++i) {
        if (processItem *row = processItem::from(procList->topLevelItem(i)))
            all.append(row);
    }
    return all;
}

void dialog::setSlot(processItem *row, const QString &slot)
{
    if (row)
        row->setText(processItem::ColSlot, slot);
}

void dialog::setTemplateCells(processItem *row, const QString &devType, const QString &instance)
{
    if (!row)
        return;
    row->setText(processItem::ColDevType, devType);
    row->setText(processItem::ColInstance, instance);
}

void dialog::setTemplateAssigned(processItem *row, bool assigned)
{
    if (!row)
        return;
    // Only what changes: a selection or flag change costs a signal each.
    if (assigned) {
        if (row->isSelected())
            row->setSelected(false);
        if (row->flags() & Qt::ItemIsSelectable)
            row->setFlags(row->flags() & ~Qt::ItemIsSelectable);
    } else {
        const Qt::ItemFlags flags = row->flags() | Qt::ItemIsSelectable | Qt::ItemIsEnabled;
        if (flags != row->flags())
            row->setFlags(flags);
    }
}

int dialog::infodriver() const
{
    return infodriverNumber->value();
}

void dialog::setInfodriver(int number)
{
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

dialog::BulkChange::BulkChange(dialog *page)
    : m_page(page)
{
    hold();
}

dialog::BulkChange::~BulkChange()
{
    release();
}

void dialog::BulkChange::hold()
{
    if (m_quiet)
        return;
    // A quiet model moves no row: a sorted list sorts when it hears of the
    // change (release).
    m_quiet.emplace(m_page->procList->model());
}

void dialog::BulkChange::wrote(QTreeWidgetItem *row)
{
    if (m_all || !row)
        return;
    // Past a few rows the list hears of all of them: finding the place of
    // each row written would cost more than the change over every row.
    if (m_rows.size() >= kFewRows)
        m_all = true;
    else
        m_rows.append(row);
}

void dialog::BulkChange::release()
{
    if (!m_quiet)
        return;
    m_quiet.reset();
    zelk::ModuleListView *list = m_page->procList;
    QAbstractItemModel *model = list->model();
    const int rows = model->rowCount();
    const int lastColumn = model->columnCount() - 1;
    std::vector<int> places;
    if (!m_all) {
        places.reserve(size_t(m_rows.size()));
        for (QTreeWidgetItem *row : std::as_const(m_rows)) {
            const int at = list->cell(row, 0).row();
            if (at >= 0)
                places.push_back(at);
        }
        std::sort(places.begin(), places.end());
        places.erase(std::unique(places.begin(), places.end()), places.end());
    }
    const bool all = m_all;
    m_rows.clear();
    m_all = false;
    if (rows == 0 || (!all && places.empty()))
        return;

    // Rows written that still stand in order beside their neighbours leave
    // the list sorted: it hears of each run of them and places nothing (a
    // sort of every row would leave it as it is). Otherwise sorting is off
    // while it hears of the rows, and the list sorts once after.
    const bool sorting = list->isSortingEnabled();
    bool inOrder = false;
    if (sorting && !all) {
        const bool descending = list->header()->sortIndicatorOrder() == Qt::DescendingOrder;
        const auto before = [descending](const QTreeWidgetItem *a, const QTreeWidgetItem *b) {
            return descending ? *b < *a : *a < *b;
        };
        inOrder = true;
        for (const int at : places) {
            const QTreeWidgetItem *row = list->topLevelItem(at);
            if ((at > 0 && before(row, list->topLevelItem(at - 1)))
                || (at + 1 < rows && before(list->topLevelItem(at + 1), row))) {
                inOrder = false;
                break;
            }
        }
    }
    if (sorting && !inOrder)
        list->setSortingEnabled(false);
    m_page->m_announcing = true;
    if (all) {
        emit model->dataChanged(model->index(0, 0), model->index(rows - 1, lastColumn));
    } else if (inOrder) {
        for (size_t i = 0; i < places.size();) {
            size_t j = i + 1;
            while (j < places.size() && places[j] == places[j - 1] + 1)
                ++j;
            emit model->dataChanged(model->index(places[i], 0), model->index(places[j - 1], lastColumn));
            i = j;
        }
    } else {
        emit model->dataChanged(model->index(places.front(), 0), model->index(places.back(), lastColumn));
    }
    m_page->m_announcing = false;
    if (sorting && !inOrder)
        list->setSortingEnabled(true);  // sorts by the indicator
}

void dialog::clearRows(const QList<processItem *> &rows)
{
    {
        BulkChange bulk(this);
        for (processItem *row : rows) {
            bulk.wrote(row);
            row->setText(processItem::ColSlot, QString());
            row->setText(processItem::ColDevType, QString());
            row->setText(processItem::ColInstance, QString());
            setTemplateAssigned(row, false);
        }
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
    QList<processItem *> selectable;
    for (processItem *row : rows()) {
        if (row->isSelectable())
            selectable.append(row);
    }
    clearRows(selectable);
}

void dialog::clearSelectedSlots()
{
    QList<processItem *> selected;
    for (processItem *row : rows()) {
        if (row->isSelected())
            selected.append(row);
    }
    clearRows(selected);
}

void dialog::clearSlots()
{
    if (!procList->selectedItems().isEmpty()) {
        clearSelectedSlots();
        return;
    }
    int all = 0;
    int templated = 0;
    for (processItem *row : rows()) {
        ++all;
        if (!row->isSelectable())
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
    if (m_sorted)
        return;
    procList->header()->setSortIndicator(column, m_savedOrder);
    procList->setSortingEnabled(true);  // sorts by the indicator
    m_sorted = true;
}

void dialog::changeSelection()
{
    const int selected = int(procList->selectedItems().size());
    clearSlotsButton->setText(selected == 0 ? tr("Clear All Slots") : tr("Clear Selected Slots"));
    QTreeWidgetItem *current = procList->currentItem();
    if (selected != 1 || !current) {
        upButton->setEnabled(false);
        downButton->setEnabled(false);
        return;
    }
    const int at = procList->indexOfTopLevelItem(current);
    const int last = procList->topLevelItemCount() - 1;
    if (at == 0) {
        upButton->setEnabled(false);
        downButton->setEnabled(true);
    } else if (at == last) {
        upButton->setEnabled(true);
        downButton->setEnabled(false);
    } else {
        upButton->setEnabled(true);
        downButton->setEnabled(true);
    }
}

void dialog::moveCurrent(int step)
{
    QTreeWidgetItem *current = procList->currentItem();
    if (!current)
        return;
    const int from = procList->indexOfTopLevelItem(current);
    const int to = from + step;
    if (from < 0 || to < 0 || to >= procList->topLevelItemCount())
        return;
    if (m_sorted) {
        m_savedOrder = procList->header()->sortIndicatorOrder();
        m_sorted = false;
    }
    setManualOrder();
    const bool selected = current->isSelected();
    {
        // The row is out of the list for a moment: that is no change of
        // current row or selection.
        const QSignalBlocker blocker(procList);
        procList->takeTopLevelItem(from);
        procList->insertTopLevelItem(to, current);
        procList->setCurrentItem(current, 0, QItemSelectionModel::NoUpdate);
        current->setSelected(selected);
    }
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
    bool usable = false;
    const QClipboard *clipboard = QApplication::clipboard();
    const QMimeData *mime = clipboard->mimeData();
    if (mime && mime->hasText()) {
        const QString text = clipboard->text();
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = text.size();
            QString line = text.mid(start, end - start);
            line.remove(QLatin1Char('\r'));
            if (!line.isEmpty()) {
                QStringView fields[3];
                usable = rowFields(line, fields);
                break;
            }
            start = end + 1;
        }
    }
    paste->setEnabled(usable);
}

void dialog::copyData()
{
    QStringList lines;
    for (processItem *row : rows()) {
        if (row->isSelected())
            lines << row->text(processItem::ColProcess) + QLatin1Char('\t')
                         + row->text(processItem::ColGroup) + QLatin1Char('\t')
                         + row->text(processItem::ColSlot);
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void dialog::pasteData()
{
    QString text = QApplication::clipboard()->text();
    text.remove(QLatin1Char('\r'));
    const QList<QStringView> lines = clipboardLines(text);
    QStringView fields[3];
    if (lines.isEmpty() || !rowFields(lines.first(), fields))
        return;
    bool ignoreGroups = false;
    // Each line names the row that was first of its name when the paste
    // began: slots set by earlier lines (and the sort they cause) do not
    // change which row a later line means. Rows loaded again while a box
    // was open are looked up anew.
    QHash<QString, processItem *> byName = rowsByName();
    quint64 generation = m_rowsGeneration;
    const auto find = [&](const QString &name) {
        if (generation != m_rowsGeneration) {
            byName = rowsByName();
            generation = m_rowsGeneration;
        }
        return byName.value(name);
    };
    {
        BulkChange bulk(this);
        for (QStringView line : lines) {
            if (!rowFields(line, fields))
                continue;
            const QString name = fields[0].toString();
            processItem *row = find(name);
            if (!row || !row->isSelectable())
                continue;
            if (!ignoreGroups && row->text(processItem::ColGroup) != fields[1]) {
                bulk.release();
                const int answer = zelk::prompt::choice(
                    this, tr("ZELK Output"),
                    tr("Process ") + name + tr(" is not a member\ngroup ") + fields[1].toString(),
                    {tr("&Ignore Groups"), tr("&Skip"), tr("&Cancel")}, 0, 2);
                bulk.hold();
                if (answer == 1)
                    continue;
                if (answer != 0)
                    break;
                ignoreGroups = true;
                // The rows may have been loaded again while the box was open.
                row = find(name);
                if (!row || !row->isSelectable())
                    continue;
            }
            bulk.wrote(row);
            row->setText(processItem::ColSlot, fields[2].toString());
        }
    }
    checkForDuplicates();
    emit itemsChanged();
}

void dialog::selectProc(QTreeWidgetItem *item)
{
    if (!item) {
        navToProc->setEnabled(false);
        return;
    }
    procList->scrollToItem(item);
    navToProc->setEnabled(true);
}

void dialog::itemDoubleClicked(QTreeWidgetItem *item)
{
    processItem *row = processItem::from(item);
    if (row && row->isSelectable())
        procList->startRename(row, processItem::ColSlot);
}

void dialog::slotChange(QTreeWidgetItem *item, int column, const QString &text)
{
    processItem *row = processItem::from(item);
    if (column != processItem::ColSlot || !row)
        return;
    const int value = slotValue(text);
    if (value >= 1 && value <= kMaxSlot) {
        // Shown as the plain number ("012" and " 12" as "12"), as it is
        // written to the files.
        const QString plain = QString::number(value);
        if (text != plain)
            row->setText(processItem::ColSlot, plain);
    } else if (text.isEmpty() || text == QLatin1String("0")) {
        row->setText(processItem::ColSlot, QString());
    } else {
        const QPersistentModelIndex cell(procList->cell(row, processItem::ColSlot));
        zelk::prompt::warning(this, tr("ZELK Output Configuration"),
                              tr("Valid entries are numbers between 0 and %1").arg(kMaxSlot));
        procList->startRenameLater(cell);
        return;
    }
    checkForDuplicates();
    emit itemsChanged();
}

bool dialog::checkForDuplicates()
{
    const QList<processItem *> all = rows();
    std::vector<int> values(size_t(all.size()), 0);
    std::vector<int> counts(size_t(kMaxSlot) + 1, 0);
    int outOfRange = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString slot = all[i]->text(processItem::ColSlot);
        if (slot.isEmpty())
            continue;
        const int value = slotValue(slot);
        values[size_t(i)] = value;
        if (value >= 1 && value <= kMaxSlot)
            ++counts[size_t(value)];
        else
            ++outOfRange;
    }
    int duplicates = 0;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const QString slot = all[i]->text(processItem::ColSlot);
        const int value = values[size_t(i)];
        bool valid = true;
        if (!slot.isEmpty()) {
            if (value < 1 || value > kMaxSlot) {
                valid = false;
            } else if (counts[size_t(value)] > 1) {
                valid = false;
                ++duplicates;
            }
        }
        all[i]->setValid(valid);
    }
    procList->viewport()->update();
    QString status;
    if (duplicates > 0)
        status += tr("\nThere are duplicates.");
    if (outOfRange > 0)
        status += tr("<p>There are entries out of range (1-%1).").arg(kMaxSlot);
    if (!status.isEmpty())
        status.prepend(tr("<h1>Warning</h1>"));
    statusLabel->setText(status);
    return true;
}

} // namespace slotcast
