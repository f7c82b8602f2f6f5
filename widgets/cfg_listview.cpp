#include "cfg_listview.h"
#include "logging.h"
#include "placed_rows.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>
#include <utility>

cfg_ListView::cfg_ListView(QWidget *parent, const char *name)
    : QTreeWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setRootIsDecorated(false);
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &cfg_ListView::clipBoardDataChanged);
    // The owner may clear the view or delete rows behind the undo state's
    // back: a cleared view drops the undo state, a row that leaves the view
    // is no longer the undo's to delete.
    connect(model(), &QAbstractItemModel::modelAboutToBeReset, this,
            &cfg_ListView::viewAboutToBeCleared);
    connect(model(), &QAbstractItemModel::rowsAboutToBeRemoved, this, &cfg_ListView::forgetRows);
}

cfg_ListView::~cfg_ListView()
{
    // The base class clears its model while this part is already gone.
    disconnect(model(), nullptr, this, nullptr);
    pastedItems.clear();
    m_pending.clear();
    clearUndo();
}

bool cfg_ListView::canUndo() const
{
    return !removedItems.isEmpty() || !pastedItems.isEmpty();
}

// --- hooks ------------------------------------------------------------------

QTreeWidgetItem *cfg_ListView::newItem(QTreeWidget *view, QTreeWidgetItem *after)
{
    return after ? new QTreeWidgetItem(view, after) : new QTreeWidgetItem(view);
}

int cfg_ListView::validateRow(QTreeWidgetItem *)
{
    qCDebug(zelk::lcWidgets, "int cfg_ListView::validateRow(QListViewItem *lvi) can be overriden to check data");
    return 2;
}

// --- undo state -------------------------------------------------------------

void cfg_ListView::clearUndo()
{
    const QList<Row> removed = std::exchange(removedItems, {});
    pastedItems.clear();
    for (const Row &r : removed)
        if (!r.item->treeWidget())
            delete r.item;
}

void cfg_ListView::viewAboutToBeCleared()
{
    ++m_clearCount;
    m_pending.clear();
    clearUndo();
}

void cfg_ListView::forgetRows(const QModelIndex &parent, int first, int last)
{
    if (parent.isValid())
        return;
    for (int row = first; row <= last; ++row) {
        QTreeWidgetItem *item = topLevelItem(row);
        pastedItems.removeAll(item);
        m_pending.removeAll(item);
    }
}

void cfg_ListView::takeOut(QTreeWidgetItem *item)
{
    const int index = indexOfTopLevelItem(item);
    if (index >= 0)
        takeTopLevelItem(index);
}

// --- reading the view and the clipboard -----------------------------------

QList<cfg_ListView::Row> cfg_ListView::selectedInOrder() const
{
    QList<Row> rows;
    const QItemSelectionModel *selection = selectionModel();
    const int count = topLevelItemCount();
    for (int i = 0; i < count; ++i)
        if (selection->isSelected(model()->index(i, 0)))
            rows.append(Row{topLevelItem(i), i});
    return rows;
}

bool cfg_ListView::clipboardRows(QStringList *rows)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *mime = clipboard->mimeData();
    if (!mime || !mime->hasText())
        return false;
    QString text = clipboard->text();
    text.remove(QLatin1Char('\r'));
    *rows = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return !rows->isEmpty();
}

void cfg_ListView::clipBoardDataChanged()
{
    const QMimeData *mime = QGuiApplication::clipboard()->mimeData();
    emit clipboardDataValid(mime && mime->hasText());
}

// --- copy -------------------------------------------------------------------

void cfg_ListView::copyToClipboard()
{
    const int columns = columnCount();
    QStringList lines;
    for (const Row &r : selectedInOrder()) {
        QStringList cells;
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells.append(r.item->text(c));
        lines.append(cells.join(QLatin1Char('\t')));
    }
    QGuiApplication::clipboard()->setText(lines.join(QLatin1String("\r\n")));
}

// --- paste ------------------------------------------------------------------

QTreeWidgetItem *cfg_ListView::updateEntry(const Row *old, const QString &row, bool noCopy)
{
    QTreeWidgetItem *item = newItem(this, old ? old->item : nullptr);
    if (!item) {
        qCDebug(zelk::lcWidgets, "cfg_ListView::updateEntry - newItem(this,lvi) did not return a listview item");
        return nullptr;
    }
    const bool inThisView = item->treeWidget() == this && !item->parent();
    // Pasted rows stand in this view (a row that leaves it leaves the list):
    // a row elsewhere is not looked for among them.
    const bool known = (old && item == old->item) || (inThisView && pastedItems.contains(item))
        || std::any_of(removedItems.cbegin(), removedItems.cend(),
                       [item](const Row &r) { return r.item == item; });
    if ((item->treeWidget() && !inThisView) || known) {
        // Not a fresh row of this view: leave it to whoever owns it.
        qCWarning(zelk::lcWidgets, "cfg_ListView::updateEntry - newItem(this,lvi) did not return a new row");
        return nullptr;
    }

    const QStringList cells = row.split(QLatin1Char('\t'));
    const int columns = columnCount();
    for (int c = 0; c < columns; ++c) {
        if (c < cells.size())
            item->setText(c, cells.at(c));
        else if (old && !noCopy)
            item->setText(c, old->item->text(c));
    }

    // A replacing row takes the replaced row's place; a new row goes last.
    if (old && indexOfTopLevelItem(old->item) >= 0) {
        const int at = indexOfTopLevelItem(old->item);
        if (!inThisView || indexOfTopLevelItem(item) != at + 1) {
            if (inThisView)
                takeOut(item);
            insertTopLevelItem(indexOfTopLevelItem(old->item), item);
        }
        takeOut(old->item);
        removedItems.append(*old);
    } else if (!inThisView || indexOfTopLevelItem(item) != topLevelItemCount() - 1) {
        if (inThisView)
            takeOut(item);
        addTopLevelItem(item);
    }
    pastedItems.append(item);
    return item;
}

cfg_ListView::PasteEnd cfg_ListView::validate(QTreeWidgetItem *item, const Row *replaced,
                                              bool *stopValidating)
{
    if (*stopValidating)
        return PasteEnd::Done;
    const quint64 clears = m_clearCount;
    const int result = validateRow(item);
    if (clears != m_clearCount)
        return PasteEnd::Aborted;   // the hook cleared the view

    switch (result) {
    case 0:
        break;
    case 1: {
        // Refused: the row goes (unless the hook already removed it) and the
        // row it replaced comes back to its place.
        if (pastedItems.removeAll(item) > 0)
            delete item;
        if (replaced) {
            const auto it = std::find_if(removedItems.begin(), removedItems.end(),
                                         [replaced](const Row &r) { return r.item == replaced->item; });
            if (it != removedItems.end()) {
                removedItems.erase(it);
                insertTopLevelItem(std::clamp(replaced->index, 0, topLevelItemCount()),
                                   replaced->item);
            }
        }
        break;
    }
    case 2:
        *stopValidating = true;
        break;
    case 3:
        undoPaste();
        return PasteEnd::Undone;
    default:
        qCDebug(zelk::lcWidgets, "int cfg_ListView::validateRow(iRow) returned an invalid value %d", result);
        break;
    }
    return PasteEnd::Done;
}

namespace {

// Sorting paused while pasted rows are appended, and resumed when the paste
// ends. A sorted tree widget sorts all its rows again after a row is added
// (at the next look at its rows), so a paste into a long sorted list sorted
// it whole; pasted rows are appended either way. When sorting resumes, a
// list whose rows stand in its order (rows pasted after the others, in
// order) is not sorted again; any other is sorted once.
class SortPause
{
public:
    explicit SortPause(QTreeWidget *list) : m_list(list), m_sorting(list->isSortingEnabled())
    {
        if (m_sorting)
            m_list->setSortingEnabled(false);
    }
    ~SortPause()
    {
        if (!m_sorting)
            return;
        const QHeaderView *head = m_list->header();
        const Qt::SortOrder order = head->sortIndicatorOrder();
        if (zelk::rowsInSortOrder(m_list, order))
            zelk::setSortedBy(m_list, head->sortIndicatorSection(), order);
        else
            m_list->setSortingEnabled(true);
    }
    Q_DISABLE_COPY_MOVE(SortPause)

private:
    QTreeWidget *m_list;
    bool m_sorting;
};

} // namespace

void cfg_ListView::insertData()
{
    QStringList rows;
    if (!clipboardRows(&rows))
        return;
    clearUndo();
    const SortPause paused(this);
    bool stop = false;
    for (const QString &row : std::as_const(rows)) {
        QTreeWidgetItem *item = updateEntry(nullptr, row, false);
        if (item && validate(item, nullptr, &stop) != PasteEnd::Done)
            return;
    }
    emit dataPasted();
}

void cfg_ListView::replaceData()
{
    QStringList rows;
    if (!clipboardRows(&rows))
        return;
    const QList<Row> selected = selectedInOrder();
    if (selected.isEmpty())
        return;
    clearUndo();

    // Rows the owner removes while a hook runs drop out of m_pending.
    m_pending.clear();
    for (const Row &r : selected)
        m_pending.append(r.item);
    auto placeOf = [&selected](QTreeWidgetItem *item) {
        return *std::find_if(selected.cbegin(), selected.cend(),
                             [item](const Row &r) { return r.item == item; });
    };

    bool stop = false;
    int next = 0;
    while (next < rows.size() && !m_pending.isEmpty()) {
        const Row old = placeOf(m_pending.takeFirst());
        QTreeWidgetItem *item = updateEntry(&old, rows.at(next++), false);
        if (item && validate(item, &old, &stop) != PasteEnd::Done) {
            m_pending.clear();
            return;
        }
    }
    while (!m_pending.isEmpty()) {
        const Row old = placeOf(m_pending.takeFirst());
        takeOut(old.item);
        removedItems.append(old);
    }
    for (; next < rows.size(); ++next) {
        qCDebug(zelk::lcWidgets, "Creating new entry");
        QTreeWidgetItem *item = updateEntry(nullptr, rows.at(next), false);
        if (item && validate(item, nullptr, &stop) != PasteEnd::Done)
            return;
    }
    emit dataPasted();
}

// --- delete and undo --------------------------------------------------------

void cfg_ListView::deleteItems()
{
    const QList<Row> selected = selectedInOrder();
    clearUndo();
    for (const Row &r : selected) {
        takeOut(r.item);
        removedItems.append(r);
    }
}

void cfg_ListView::undoPaste()
{
    const QList<QTreeWidgetItem *> pasted = std::exchange(pastedItems, {});
    QList<Row> removed = std::exchange(removedItems, {});
    // Pasted rows leave first, so the taken-out rows find their old places.
    for (QTreeWidgetItem *item : pasted)
        if (indexOfTopLevelItem(item) >= 0)
            delete item;
    std::stable_sort(removed.begin(), removed.end(),
                     [](const Row &a, const Row &b) { return a.index < b.index; });
    for (const Row &r : std::as_const(removed)) {
        if (r.item->treeWidget())
            continue;
        insertTopLevelItem(std::clamp(r.index, 0, topLevelItemCount()), r.item);
    }
}
