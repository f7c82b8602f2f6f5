#pragma once
// A row of the driver-status input list: the input editors' shared row
// (widgets/inputs/inputrow.h) with room for the ten columns; "Dev No."
// orders by number with ties broken by "Slot No.", and "Slot No." by
// number, where a number is a cell's leading integer (blanks and a sign
// allowed, so "-1" orders before "1"; a text without digits counts 0).

#include "widgets/inputs/inputrow.h"

namespace linkguard {

class myListViewItem : public zelk::InputRow
{
public:
    static constexpr int Type = zelk::InputRow::kFirstType + 1;

    // A row of view; every creator of a row checks it (checkRow or
    // revalidateRow) before it is shown.
    explicit myListViewItem(QTreeWidget *view = nullptr);
    ~myListViewItem() override;

    static myListViewItem *from(QTreeWidgetItem *item)
    {
        return item && item->type() == Type ? static_cast<myListViewItem *>(item) : nullptr;
    }
    static const myListViewItem *from(const QTreeWidgetItem *item)
    {
        return item && item->type() == Type ? static_cast<const myListViewItem *>(item) : nullptr;
    }
};

} // namespace linkguard
