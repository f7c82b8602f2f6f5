#include "mylistviewitem.h"

#include <limits>

namespace inwatch {

myListViewItem::myListViewItem(QTreeWidget *view)
    : QTreeWidgetItem(view, Type)
{
    m_cellValid.fill(true);
}

myListViewItem::myListViewItem(QTreeWidget *view, const QString &t0, const QString &t1,
                               const QString &t2, const QString &t3, const QString &t4,
                               const QString &t5, const QString &t6, const QString &t7)
    : QTreeWidgetItem(view, Type)
{
    m_cellValid.fill(true);
    const QString texts[] = {t0, t1, t2, t3, t4, t5, t6, t7};
    for (int c = 0; c < 8; ++c)
        setText(c, texts[c]);
}

myListViewItem::~myListViewItem() = default;

bool myListViewItem::isCellValid(int column) const
{
    if (column < 0 || column >= kColumns)
        return true;
    return m_cellValid[size_t(column)];
}

void myListViewItem::setCellValid(int column, bool valid)
{
    if (column < 0 || column >= kColumns)
        return;
    m_cellValid[size_t(column)] = valid;
}

void myListViewItem::setRenameEnabled(int column, bool enabled)
{
    if (column < 0 || column >= 32)
        return;
    if (enabled)
        m_renameColumns |= 1u << column;
    else
        m_renameColumns &= ~(1u << column);
    const Qt::ItemFlags f = flags();
    const Qt::ItemFlags want = m_renameColumns ? (f | Qt::ItemIsEditable) : (f & ~Qt::ItemIsEditable);
    if (want != f)
        setFlags(want);
}

bool myListViewItem::renameEnabled(int column) const
{
    if (column < 0 || column >= 32)
        return false;
    return (m_renameColumns >> column) & 1u;
}

long long myListViewItem::leadingNumber(const QString &text)
{
    long long n = 0;
    for (const QChar ch : text) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            break;
        if (n > (std::numeric_limits<long long>::max() - 9) / 10)
            break;  // far beyond any device or slot number
        n = n * 10 + (ch.unicode() - '0');
    }
    return n;
}

void myListViewItem::setData(int column, int role, const QVariant &value)
{
    QTreeWidgetItem::setData(column, role, value);
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < kColumns)
        m_texts[size_t(column)] = value.toString();  // what text(column) now reads
}

QString myListViewItem::cellText(int column) const
{
    if (column >= 0 && column < kColumns)
        return m_texts[size_t(column)];
    return text(column);
}

QString myListViewItem::textOf(const QTreeWidgetItem *row, int column)
{
    const myListViewItem *item = from(row);
    return item ? item->cellText(column) : row->text(column);
}

int myListViewItem::compare(const QTreeWidgetItem *other, int column, bool) const
{
    if (!other)
        return 0;
    const auto byNumber = [&](int col) {
        const long long a = leadingNumber(cellText(col));
        const long long b = leadingNumber(textOf(other, col));
        return a < b ? -1 : (a > b ? 1 : 0);
    };
    if (column == kDeviceColumn) {
        const int r = byNumber(kDeviceColumn);
        return r != 0 ? r : byNumber(kSlotColumn);
    }
    if (column == kSlotColumn)
        return byNumber(kSlotColumn);
    return cellText(column).localeAwareCompare(textOf(other, column));
}

bool myListViewItem::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *view = treeWidget();
    const int column = view ? view->sortColumn() : 0;
    return compare(&other, column) < 0;
}

myListViewItem *myListViewItem::from(QTreeWidgetItem *item)
{
    return item && item->type() == Type ? static_cast<myListViewItem *>(item) : nullptr;
}

const myListViewItem *myListViewItem::from(const QTreeWidgetItem *item)
{
    return item && item->type() == Type ? static_cast<const myListViewItem *>(item) : nullptr;
}

} // namespace inwatch
