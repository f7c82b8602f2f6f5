#pragma once
// A row of the input list: the input editors' shared row
// (widgets/inputs/inputrow.h), ordering the device column by number with
// ties broken by the slot column, and the slot column by number, where a
// number is a cell's leading decimal digits.

#include "widgets/inputs/inputrow.h"

namespace inwatch {

using zelk::CellText;

class myListViewItem : public zelk::InputRow
{
public:
    // Item type, so a row of this kind is recognised without a cast.
    static constexpr int Type = zelk::InputRow::kFirstType;

    // Columns that order numerically.
    static constexpr int kDeviceColumn = 14;
    static constexpr int kSlotColumn = 15;

    explicit myListViewItem(QTreeWidget *view = nullptr);
    // The texts of columns 0 to 7; null texts stay null.
    myListViewItem(QTreeWidget *view, const QString &t0, const QString &t1 = QString(),
                   const QString &t2 = QString(), const QString &t3 = QString(),
                   const QString &t4 = QString(), const QString &t5 = QString(),
                   const QString &t6 = QString(), const QString &t7 = QString());
    ~myListViewItem() override;

    // The leading decimal digits of text as a number, 0 when there are none.
    static long long leadingNumber(const QString &text);

    // The row as a myListViewItem, or null for another kind of row.
    static myListViewItem *from(QTreeWidgetItem *item)
    {
        return item && item->type() == Type ? static_cast<myListViewItem *>(item) : nullptr;
    }
    static const myListViewItem *from(const QTreeWidgetItem *item)
    {
        return item && item->type() == Type ? static_cast<const myListViewItem *>(item) : nullptr;
    }
};

} // namespace inwatch
