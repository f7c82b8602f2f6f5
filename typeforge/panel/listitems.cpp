/*
 * Gives the editor's two kinds of list rows their sort order, links each state row to a DOM
 * element, and lets the state list track its open cell editor. paramLVI compares with
 * naturalCompare and StateItem with the locale's collation, both on the view's sort column.
 * StateListView installs a Delegate that records each editor it creates in m_editor. closeEditor
 * forgets that editor, and commitEditor commits and closes it on request, with m_committing
 * stopping re-entry while a commit writes back. stateRows and setStateRows convert between rows
 * and StateRow records, and moveElements remaps the element each row holds.
 */
#include "listitems.h"

#include "typeforge/records/description.h"

#include "widgets/plain_text_delegate.h"

#include <QSignalBlocker>

namespace typeforge {

bool paramLVI::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *view = treeWidget();
    // An item that is not in a view has no sort column, so column 0 is compared.
    const int column = view ? view->sortColumn() : 0;
    return naturalCompare(text(column), other.text(column)) < 0;
}

bool StateItem::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *view = treeWidget();
    const int column = view ? view->sortColumn() : 0;
    return QString::localeAwareCompare(text(column), other.text(column)) < 0;
}

QDomElement StateItem::element(const QTreeWidgetItem *item)
{
    // The element is stored in column 0's data under kElementRole; a row that was never given one
    // yields an empty QVariant and so a null QDomElement.
    return item->data(0, kElementRole).value<QDomElement>();
}

void StateItem::setElement(QTreeWidgetItem *item, const QDomElement &element)
{
    item->setData(0, kElementRole, QVariant::fromValue(element));
}

// Remembers the cell editor it opens, so the list can commit it; plain
// text cells are drawn from kept layouts.
class StateListView::Delegate : public zelk::PlainTextDelegate
{
public:
    explicit Delegate(StateListView *view) : zelk::PlainTextDelegate(view), m_view(view) {}
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = zelk::PlainTextDelegate::createEditor(parent, option, index);
        // Recorded on the view so that commitEditor can reach it later; m_editor is a QPointer, so
        // it becomes null if the editor is destroyed.
        m_view->m_editor = editor;
        return editor;
    }

private:
    StateListView *m_view;
};

StateListView::StateListView(QWidget *parent, const char *name)
    : cfg_ListView(parent, name)
{
    setItemDelegate(new Delegate(this));
}

void StateListView::commitData(QWidget *editor)
{
    // What the commit writes may ask for a commit again (the write-back).
    const bool was = m_committing;
    // Restoring the earlier value rather than false keeps the flag set when commits nest.
    m_committing = true;
    cfg_ListView::commitData(editor);
    m_committing = was;
}

void StateListView::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    // Only the recorded editor is forgotten; closing any other editor leaves m_editor unchanged.
    if (editor == m_editor)
        m_editor = nullptr;
    cfg_ListView::closeEditor(editor, hint);
}

void StateListView::commitEditor()
{
    QWidget *editor = m_editor;
    // Clearing m_editor before commitData also means a nested call finds no editor and returns at
    // once.
    if (!editor || m_committing)
        return;
    m_editor = nullptr;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QList<StateRow> StateListView::stateRows() const
{
    QList<StateRow> rows;
    const int count = topLevelItemCount();
    rows.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QTreeWidgetItem *item = topLevelItem(i);
        rows.append({item->text(0), item->text(1), item->text(2), item->text(3),
                     StateItem::element(item)});
    }
    return rows;
}

void StateListView::setStateRows(const QList<StateRow> &states)
{
    // Blocked so that clearing and refilling emit no itemChanged, which connectEditors turns into
    // an edit.
    const QSignalBlocker blocker(this);
    clear();
    QList<QTreeWidgetItem *> rows;
    rows.reserve(states.size());
    for (const StateRow &s : states) {
        auto *item = new StateItem;
        item->setText(0, s.value);
        item->setText(1, s.caption);
        item->setText(2, s.style);
        item->setText(3, s.msg);
        // The list has NoEditTriggers, but editing started from code still needs ItemIsEditable on
        // the row.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        StateItem::setElement(item, s.element);
        rows.append(item);
    }
    // An empty result with sorting already on leaves the cleared list as it should be. Otherwise
    // sorting is turned off for the batch insert and back on, so the batch is sorted once rather
    // than once per row.
    if (rows.isEmpty() && isSortingEnabled())
        return;   // nothing to add or sort
    setSortingEnabled(false);
    addTopLevelItems(rows);
    setSortingEnabled(true);
}

QTreeWidgetItem *StateListView::rowOfValue(const QString &value) const
{
    // Linear scan that compares column 0 exactly and returns the first match.
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->text(0) == value)
            return topLevelItem(i);
    return nullptr;
}

void StateListView::moveElements(const QList<QDomElement> &from, const QList<QDomElement> &to)
{
    const QSignalBlocker blocker(this);
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *item = topLevelItem(i);
        // indexOf compares QDomElements as node references. For example, a row holding from[2]
        // gets to[2]; to.value(2) is null when to has fewer than three entries, and a row not
        // found in from also gets null.
        const qsizetype at = from.indexOf(StateItem::element(item));
        StateItem::setElement(item, at >= 0 ? to.value(at) : QDomElement());
    }
}

// Both arguments are ignored.
QTreeWidgetItem *StateListView::newItem(QTreeWidget *, QTreeWidgetItem *)
{
    // Placed by the list view itself.
    return new StateItem;
}

} // namespace typeforge
