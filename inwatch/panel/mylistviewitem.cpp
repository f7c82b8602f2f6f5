/*
 * Builds the input list's row type on the shared row: one ordering object, used by every row,
 * sorts the device and slot columns by their leading digits. The text constructor fills the first
 * eight columns, and the destructor takes the row out of its list before the base part is
 * destroyed.
 */
#include "mylistviewitem.h"

#include <limits>

namespace inwatch {

namespace {
const zelk::InputRowOrdering kOrdering{myListViewItem::kDeviceColumn, myListViewItem::kSlotColumn,
                                       &myListViewItem::leadingNumber};
}

myListViewItem::myListViewItem(QTreeWidget *view)
    : InputRow(view, Type, kOrdering)
{
}

myListViewItem::myListViewItem(QTreeWidget *view, const QString &t0, const QString &t1,
                               const QString &t2, const QString &t3, const QString &t4,
                               const QString &t5, const QString &t6, const QString &t7)
    : InputRow(view, Type, kOrdering)
{
    const QString texts[] = {t0, t1, t2, t3, t4, t5, t6, t7};
    for (int c = 0; c < 8; ++c)
        setText(c, texts[c]);
}

myListViewItem::~myListViewItem()
{
    leaveList();
}

long long myListViewItem::leadingNumber(const QString &text)
{
    long long n = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        // The check comes before the multiply, so n * 10 + 9 always stays within long long; a
        // longer run of digits stops there and returns the value reached so far instead of
        // overflowing.
        if (n > (std::numeric_limits<long long>::max() - 9) / 10)
            break;  // far beyond any device or slot number
        n = n * 10 + (ch.unicode() - '0');
    }
    return n;
}

} // namespace inwatch
