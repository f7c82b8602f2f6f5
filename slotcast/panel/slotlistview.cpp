/*
 * Wraps a flat tree view around a rename delegate that lets only cells flagged editable be edited,
 * and passes each confirmed rename on as the view's renamed signal. Captions are kept in m_labels
 * and written to every model the view is given, so labels set before any model still reach it.
 * Renames can start at once or after the event loop turns, through a persistent index.
 */
#include "slotlistview.h"

#include "widgets/modulelistview.h"
#include "widgets/rename_delegate.h"

#include <QHeaderView>
#include <QTimer>

namespace slotcast {

SlotListView::SlotListView(QWidget *parent) : QTreeView(parent)
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    // Every row is one line of text in the list's font: the view measures
    // one row instead of each row a change touches.
    setUniformRowHeights(true);
    zelk::RenameDelegate::Hooks hooks;
    hooks.mayRename = [](const QModelIndex &cell) { return bool(cell.flags() & Qt::ItemIsEditable); };
    // The lambda captures this, so the delegate reports renames through the view that owns the
    // hooks.
    hooks.renamed = [this](const QModelIndex &cell, const QString &text) { emit renamed(cell, text); };
    hooks.highlightRole = zelk::ModuleListView::HighlightRole;
    m_delegate = new zelk::RenameDelegate(this, std::move(hooks));
    setItemDelegate(m_delegate);
}

SlotListView::~SlotListView()
{
    // Called on the delegate while the view is still whole, before any member or base is torn
    // down.
    m_delegate->detach();
}

void SlotListView::setModel(QAbstractItemModel *model)
{
    QTreeView::setModel(model);
    setHeaderLabels(m_labels);
}

void SlotListView::setHeaderLabels(const QStringList &labels)
{
    m_labels = labels;
    // Without a model the labels are only stored; setModel applies them later.
    if (!model())
        return;
    for (int c = 0; c < labels.size(); ++c)
        model()->setHeaderData(c, Qt::Horizontal, labels.at(c));
}

int SlotListView::sortColumn() const
{
    return header()->sortIndicatorSection();
}

bool SlotListView::startRename(const QModelIndex &cell)
{
    // A cell of another model or a read-only cell is refused before anything scrolls.
    if (!cell.isValid() || cell.model() != model() || !(cell.flags() & Qt::ItemIsEditable))
        return false;
    scrollTo(cell);
    edit(cell);
    // edit may decline to open an editor, so the result is read back from the delegate instead of
    // assumed.
    return isRenaming();
}

void SlotListView::startRenameLater(const QPersistentModelIndex &cell)
{
    if (!cell.isValid() || cell.model() != model())
        return;
    // The persistent index follows moved rows and turns invalid when its row goes, which is why
    // the deferred call checks it again before renaming.
    QTimer::singleShot(0, this, [this, cell] {
        if (cell.isValid())
            startRename(cell);
    });
}

bool SlotListView::isRenaming() const
{
    return m_delegate->editing();
}

} // namespace slotcast
