/*
 * Builds the list's row on the shared input row, ordering "Dev No." by number then "Slot No.",
 * each number being a cell's leading integer.
 */
#include "mylistviewitem.h"

#include "columnmanagers.h"

#include "config_alarm_utilities/modules/latin1text.h"

namespace linkguard {

namespace {
long long orderNumber(const QString &text)
{
    return zelk::leadingInteger(text);
}

const zelk::InputRowOrdering kOrdering{ColDevNo, ColSlotNo, &orderNumber};
} // namespace

myListViewItem::myListViewItem(QTreeWidget *view)
    : InputRow(view, Type, kOrdering)
{
}

myListViewItem::~myListViewItem()
{
    leaveList();
}

} // namespace linkguard
