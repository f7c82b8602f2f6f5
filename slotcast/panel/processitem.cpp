/*
 * Defines a tree item for one process row with process, group and slot columns. Columns before the
 * slot sort by cached collator keys; ties, and the slot column itself, sort by the leading integer
 * of the slot text, so "9" comes before "10". Both caches are filled lazily and reset in setData
 * when the text they come from changes. A row whose m_valid is false is drawn in warning colours
 * in every column, and from() casts only items of this item's Type.
 */
#include "processitem.h"

#include "widgets/modulelistview.h"

#include <QBrush>
#include <QCollator>
#include <QColor>

#include <limits>

namespace slotcast {

namespace {
// The colours of a row whose slot is a duplicate or out of range.
const QColor kInvalidBase(0xFF, 0xFF, 0x00);       // yellow
const QColor kInvalidText(0xFF, 0x00, 0x00);       // red
const QColor kInvalidHighlight(0x80, 0x00, 0x00);  // dark red
}

processItem::processItem(QTreeWidget *view, const QString &process, const QString &group)
    : QTreeWidgetItem(view, Type)
{
    setText(ColProcess, process);
    setText(ColGroup, group);
    init();
}

processItem::processItem(const QString &process, const QString &group)
    : QTreeWidgetItem(Type)
{
    setText(ColProcess, process);
    setText(ColGroup, group);
    init();
}

processItem::~processItem() = default;

void processItem::init()
{
    // Only the slot column can be renamed.
    zelk::ModuleListView::setRenameEnabled(this, ColSlot, true);
}

bool processItem::isSelectable() const
{
    const Qt::ItemFlags f = flags();
    // Both flags are needed; a disabled item counts as unselectable even when flagged selectable.
    return (f & Qt::ItemIsSelectable) && (f & Qt::ItemIsEnabled);
}

long long processItem::leadingSlotNumber(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    // Skips spaces and the control characters tab through carriage return; an optional sign
    // follows, then digits up to the first non-digit: " -12ab" gives -12, and "" or "abc" give 0.
    while (i < n && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= '\t' && text[i].unicode() <= '\r')))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    // Below this limit, value*10+9 still fits in long long; once it is reached, further digits are
    // read but ignored, so no overflow occurs.
    constexpr long long kLimit = std::numeric_limits<long long>::max() / 10 - 1;
    long long value = 0;
    for (; i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        if (value < kLimit)
            value = value * 10 + (text[i].unicode() - '0');
    }
    return negative ? -value : value;
}

const QCollatorSortKey &processItem::sortKey(int column) const
{
    // One lazily built key per column; callers pass only columns before ColSlot.
    std::optional<QCollatorSortKey> &key = m_keys[size_t(column)];
    if (!key)
        key.emplace(QCollator::defaultSortKey(text(column)));
    return *key;
}

long long processItem::slotNumber() const
{
    if (!m_slotNumber)
        m_slotNumber = leadingSlotNumber(text(ColSlot));
    return *m_slotNumber;
}

int processItem::compare(const QTreeWidgetItem *other, int column, bool) const
{
    if (!other)
        return 0;
    const processItem *peer = from(other);
    // Text columns compare first, by collator key between two processItems, or by locale-aware
    // text against a plain item.
    if (column >= 0 && column < ColSlot) {
        const int byText = peer ? sortKey(column).compare(peer->sortKey(column))
                                : text(column).localeAwareCompare(other->text(column));
        if (byText != 0)
            return byText;
    }
    // Ties and all other columns order by slot number, so "9" sorts before "10" although "10" is
    // smaller as text.
    const long long mine = slotNumber();
    const long long theirs = peer ? peer->slotNumber() : leadingSlotNumber(other->text(ColSlot));
    return mine > theirs ? 1 : (mine < theirs ? -1 : 0);
}

bool processItem::operator<(const QTreeWidgetItem &other) const
{
    const QTreeWidget *view = treeWidget();
    // Without a tree widget, items sort by process name.
    return compare(&other, view ? view->sortColumn() : ColProcess) < 0;
}

QVariant processItem::data(int column, int role) const
{
    // Invalid rows override background, text and highlight for every column and leave all other
    // roles to the base item.
    if (!m_valid) {
        switch (role) {
        case Qt::BackgroundRole: return QBrush(kInvalidBase);
        case Qt::ForegroundRole: return QBrush(kInvalidText);
        case zelk::ModuleListView::HighlightRole: return QBrush(kInvalidHighlight);
        default: break;
        }
    }
    return QTreeWidgetItem::data(column, role);
}

void processItem::setData(int column, int role, const QVariant &value)
{
    // Caches are reset before the base call, so a re-sort started by the change already reads the
    // new text.
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < ColSlot)
        m_keys[size_t(column)].reset();
    if ((role == Qt::DisplayRole || role == Qt::EditRole) && column == ColSlot)
        m_slotNumber.reset();
    QTreeWidgetItem::setData(column, role, value);
}

processItem *processItem::from(QTreeWidgetItem *item)
{
    return item && item->type() == Type ? static_cast<processItem *>(item) : nullptr;
}

const processItem *processItem::from(const QTreeWidgetItem *item)
{
    return item && item->type() == Type ? static_cast<const processItem *>(item) : nullptr;
}

} // namespace slotcast
