/*
 * Gives a ProcessListModel a tree-widget style view: most calls hand straight on to the model, and
 * setUp makes the view use the model's selection model and gives the model a callback that reads
 * the header's sort indicator. Home and End go through selectFirstRow and selectLastRow, which
 * pick the first or last selectable row. An in-place rename starts in edit(), which records the
 * index and the original text. It ends in commitData, which applies the edit and emits itemRenamed
 * only when RenameDelegate saw Enter; otherwise the edit is dropped.
 */
#include "processlistview.h"

#include "widgets/column_widths.h"
#include "widgets/placed_rows.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

namespace logicbench {

namespace {

// A null item changes nothing. The row is scrolled into view before it is selected, and NoUpdate
// moves the current row without touching the selection, so when clearFirst is false the rows
// already selected stay selected.
void takeRow(ProcessListView *view, ProcessListViewItem *item, bool clearFirst)
{
    if (!item)
        return;
    view->scrollToItem(item);
    if (clearFirst)
        view->clearSelection();
    item->setSelected(true);
    view->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
}

} // namespace

// --- the view -------------------------------------------------------------------

ProcessListView::ProcessListView(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QTreeView(parent)
    , m_model(new ProcessListModel(this))
{
    // Window flags are set only when some are given; the default of none leaves the view's own
    // flags.
    if (flags)
        setWindowFlags(flags);
    setUp(name);
}

ProcessListView::ProcessListView(ProcessListModel *model, QWidget *parent, const char *name)
    : QTreeView(parent)
    , m_model(model)
{
    setUp(name);
}

void ProcessListView::setUp(const char *name)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setModel(m_model);
    // The selection and the current row are the model's, so the page's
    // edit operations read them without the view.
    QItemSelectionModel *own = selectionModel();
    // setModel has just made a selection model of the view's own; it is replaced by the model's
    // and deleted, unless it is the same object.
    setSelectionModel(m_model->selectionModel());
    if (own != m_model->selectionModel())
        delete own;
    // The model keeps the sort the view shows.
    m_model->setSortKeySource([this](Qt::SortOrder *order) {
        // -1 tells the model there is no sort column, and `order` is then left unwritten;
        // otherwise the header's section and order are passed on.
        if (!isSortingEnabled())
            return -1;
        *order = header()->sortIndicatorOrder();
        return header()->sortIndicatorSection();
    });
    setFocusPolicy(Qt::StrongFocus);
    setItemDelegate(new RenameDelegate(this));
    // Every row is one line of text: the view need not measure the rows
    // above one to place it (which made showing a row grow with the list).
    setUniformRowHeights(true);
    // The double-clicked index is mapped to its row; an index that maps to no row emits nothing.
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (ProcessListViewItem *item = itemFromIndex(index))
            emit itemDoubleClicked(item, index.column());
    });
}

ProcessListView::~ProcessListView()
{
    // The callback captures `this`, and a model passed to the second constructor outlives the
    // view, so the callback is removed before the view goes.
    m_model->setSortKeySource({});
}

void ProcessListView::setColumnCount(int columns)
{
    m_model->setColumnCount(columns);
}

int ProcessListView::columnCount() const
{
    return m_model->columnCount();
}

void ProcessListView::setHeaderLabels(const QStringList &labels)
{
    m_model->setHeaderLabels(labels);
}

int ProcessListView::topLevelItemCount() const
{
    return m_model->rowTotal();
}

ProcessListViewItem *ProcessListView::topLevelItem(int row) const
{
    return m_model->row(row);
}

int ProcessListView::indexOfTopLevelItem(const ProcessListViewItem *item) const
{
    // -1 for null or for a row of another model; otherwise the row's place in this model.
    return item && item->model() == m_model ? item->place() : -1;
}

void ProcessListView::addTopLevelItem(ProcessListViewItem *item)
{
    m_model->insertRow(item);
}

void ProcessListView::addTopLevelItems(const QList<ProcessListViewItem *> &items)
{
    for (ProcessListViewItem *item : items)
        m_model->insertRow(item);
}

void ProcessListView::appendRows(const QList<ProcessListViewItem *> &rows)
{
    m_model->appendRows(rows);
}

void ProcessListView::deleteRows(const std::vector<ProcessListViewItem *> &rows)
{
    m_model->deleteRows(rows);
}

void ProcessListView::clear()
{
    m_model->clear();
}

ProcessListViewItem *ProcessListView::currentItem() const
{
    return itemFromIndex(currentIndex());
}

void ProcessListView::setCurrentItem(ProcessListViewItem *item, int column)
{
    setCurrentIndex(indexFromItem(item, column));
}

void ProcessListView::setCurrentItem(ProcessListViewItem *item, int column,
                                     QItemSelectionModel::SelectionFlags command)
{
    // Without a selection model nothing happens; the command lets takeRow move the current row
    // with NoUpdate.
    if (selectionModel())
        selectionModel()->setCurrentIndex(indexFromItem(item, column), command);
}

ProcessListViewItem *ProcessListView::itemAt(const QPoint &pos) const
{
    return itemFromIndex(indexAt(pos));
}

void ProcessListView::scrollToItem(const ProcessListViewItem *item, ScrollHint hint)
{
    const QModelIndex index = indexFromItem(item);
    // A row that is not in the model gives an invalid index, and nothing scrolls.
    if (index.isValid())
        scrollTo(index, hint);
}

void ProcessListView::editItem(ProcessListViewItem *item, int column)
{
    const QModelIndex index = indexFromItem(item, column);
    if (index.isValid())
        QAbstractItemView::edit(index);
}

QList<ProcessListViewItem *> ProcessListView::selectedItems() const
{
    QList<ProcessListViewItem *> items;
    if (!selectionModel())
        return items;
    // Each selected row's first cell once.
    for (const QModelIndex &index : selectionModel()->selectedIndexes()) {
        if (index.column() != 0)
            continue;
        if (ProcessListViewItem *item = itemFromIndex(index))
            items << item;
    }
    return items;
}

ProcessListViewItem *ProcessListView::itemFromIndex(const QModelIndex &index) const
{
    return m_model->rowAt(index);
}

QModelIndex ProcessListView::indexFromItem(const ProcessListViewItem *item, int column) const
{
    return m_model->indexOf(item, column);
}

QString ProcessListView::itemText(int row, int column) const
{
    const ProcessListViewItem *item = m_model->row(row);
    return item ? item->text(column) : QString();
}

bool ProcessListView::isItemHidden(int row) const
{
    const ProcessListViewItem *item = m_model->row(row);
    return item && item->isHidden();
}

void ProcessListView::showRows(const std::function<bool(const ProcessListViewItem *)> &shown)
{
    // The selection is cleared before rows are hidden, so no row that becomes hidden stays
    // selected.
    clearSelection();
    m_model->showRows(shown);
}

void ProcessListView::setSortedAscending(int column)
{
    zelk::setSortedAscending(this, column);
}

void ProcessListView::resizeColumnToTexts(int column)
{
    zelk::resizeColumnToTexts(this, column);
}

void ProcessListView::keyPressEvent(QKeyEvent *event)
{
    // Home or End with no modifier replaces the selection; with a modifier the row is added to it.
    // The event is accepted so the tree view does not move the current index as well.
    const bool plain = event->modifiers() == Qt::NoModifier;
    if (event->key() == Qt::Key_Home) {
        selectFirstRow(this, plain);
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_End) {
        selectLastRow(this, plain);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

bool ProcessListView::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only an edit that really started is recorded; the persistent index follows the row if the
    // list moves it, and editOriginalText returns the recorded text.
    const bool started = QTreeView::edit(index, trigger, event);
    if (started && index.isValid()) {
        m_editIndex = index;
        m_editOriginal = index.data(Qt::DisplayRole).toString();
    }
    return started;
}

void ProcessListView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    emit itemSelectionChanged();
}

void ProcessListView::commitData(QWidget *editor)
{
    // The view also commits when the current row changes under the editor;
    // only Enter renames.
    auto *delegate = qobject_cast<RenameDelegate *>(itemDelegate());
    // takeConfirmed also resets the flag, so each Enter confirms one commit only; an unconfirmed
    // commit drops the recorded index and leaves the model's text unchanged.
    if (delegate && !delegate->takeConfirmed()) {
        m_editIndex = QPersistentModelIndex();
        return;
    }
    // The row, held across the change: a sorted list moves it.
    ProcessListViewItem *item = itemFromIndex(m_editIndex);
    const int column = m_editIndex.column();
    QTreeView::commitData(editor);
    m_editIndex = QPersistentModelIndex();
    // The signal is emitted only while the row still belongs to this model, and it carries the
    // text the model now holds.
    if (item && item->model() == m_model)
        emit itemRenamed(item, column, item->text(column));
}

// --- in-place rename ----------------------------------------------------------

bool RenameDelegate::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Every key press overwrites the flag, so a rename is confirmed only when the last key
        // before the commit is Return or the keypad Enter.
        m_confirmed = key == Qt::Key_Return || key == Qt::Key_Enter;
    } else if (event->type() == QEvent::FocusOut) {
        if (auto *editor = qobject_cast<QLineEdit *>(object)) {
            // Only Enter confirms a rename; losing the focus abandons it.
            emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            // The base filter is skipped for this event; the editor closes with the model cache
            // reverted, so the typed text is not kept.
            return false;
        }
    }
    return SelectionColourDelegate::eventFilter(object, event);
}

// --- Home and End -------------------------------------------------------------

void selectFirstRow(ProcessListView *view, bool clearFirst)
{
    if (!view)
        return;
    // Rows are scanned in list order; when none is selectable, the selection and the current row
    // stay as they are.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        ProcessListViewItem *item = view->topLevelItem(i);
        if (item->isSelectable()) {
            takeRow(view, item, clearFirst);
            return;
        }
    }
}

void selectLastRow(ProcessListView *view, bool clearFirst)
{
    if (!view)
        return;
    // The same scan as selectFirstRow, run from the last row upward.
    for (int i = view->topLevelItemCount() - 1; i >= 0; --i) {
        ProcessListViewItem *item = view->topLevelItem(i);
        if (item->isSelectable()) {
            takeRow(view, item, clearFirst);
            return;
        }
    }
}

} // namespace logicbench
