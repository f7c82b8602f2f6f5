#include "listitems.h"

#include "typeforge/records/description.h"

namespace typeforge {

bool paramLVI::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *view = treeWidget();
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
    return item->data(0, kElementRole).value<QDomElement>();
}

void StateItem::setElement(QTreeWidgetItem *item, const QDomElement &element)
{
    item->setData(0, kElementRole, QVariant::fromValue(element));
}

StateListView::StateListView(QWidget *parent, const char *name)
    : cfg_ListView(parent, name)
{
}

QTreeWidgetItem *StateListView::newItem(QTreeWidget *, QTreeWidgetItem *)
{
    // Placed by the list view itself.
    return new StateItem;
}

} // namespace typeforge
