/*
 * Paints a plain, one-line item view cell straight from a cached QStaticText, and returns false
 * for any cell it cannot paint as the common style would, so the caller paints that cell the usual
 * way. paint() rules cells out by style class, features, state, direction, alignment, text and
 * painter transform, then asks laid() for the text's layout. laid() keeps layouts keyed by text
 * for a single font, so it empties the cache whenever the font changes or the cache reaches kKept
 * entries.
 */
#include "item_text_paint.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTextLayout>
#include <QTextOption>
#include <QWidget>

namespace zelk {

namespace {

// The styles known to paint an item view cell with the common style's own
// steps (the Fusion style leaves the cell to it).
bool paintsAsCommonStyle(const QStyle *style)
{
    // The class name must match exactly, so a style derived from either one under its own class
    // name is declined.
    const char *name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0;
}

QTextOption plainOption(Qt::LayoutDirection direction)
{
    QTextOption option;
    option.setWrapMode(QTextOption::ManualWrap);
    option.setTextDirection(direction);
    // visualAlignment turns the logical left alignment into a visual one for the given direction.
    option.setAlignment(QStyle::visualAlignment(direction, Qt::AlignLeft | Qt::AlignVCenter));
    return option;
}

} // namespace

const ItemTextPaint::Laid &ItemTextPaint::laid(const QString &text, const QFont &font)
{
    // The cache holds one font's layouts, so any font change drops them all; the resolve masks are
    // compared too, so a font that is equal in value but has different properties explicitly set
    // also starts afresh.
    if (font != m_font || m_font.resolveMask() != font.resolveMask()) {
        m_laid.clear();
        m_font = font;
    }
    auto it = m_laid.find(text);
    if (it != m_laid.end())
        return *it;
    // The cache is emptied whole rather than trimmed, so the 4097th distinct text empties it
    // before being added.
    if (m_laid.size() >= kKept)
        m_laid.clear();
    Laid entry;
    // Measured as the style measures a line (its height counted whole).
    QTextLayout layout(text, font);
    layout.setTextOption(plainOption(Qt::LeftToRight));
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) {
        // The width is large enough never to limit the line, so naturalTextWidth gives the text's
        // full width.
        line.setLineWidth(1e6);
        entry.height = int(line.height());
        entry.naturalWidth = line.naturalTextWidth();
        if (layout.createLine().isValid())
            entry.height = -1;   // more than one line: not painted here
    }
    layout.endLayout();
    entry.text.setText(text);
    entry.text.setTextFormat(Qt::PlainText);
    entry.text.setTextOption(plainOption(Qt::LeftToRight));
    entry.text.setPerformanceHint(QStaticText::AggressiveCaching);
    // Preparing with this font and no transform means the first drawStaticText does not lay the
    // text out again.
    entry.text.prepare(QTransform(), font);
    return *m_laid.insert(text, entry);
}

bool ItemTextPaint::paint(QPainter *painter, const QStyleOptionViewItem &option)
{
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : nullptr;
    constexpr auto others = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDecoration
        | QStyleOptionViewItem::WrapText;
    // Any one of these conditions declines the cell before anything is drawn.
    if (!painter || !style || !paintsAsCommonStyle(style) || (option.features & others)
        || (option.state & (QStyle::State_HasFocus | QStyle::State_Editing)) || !option.showDecorationSelected
        || option.direction != Qt::LeftToRight
        || option.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter)
        || option.decorationPosition != QStyleOptionViewItem::Left
        || option.text.contains(QChar::LineSeparator) || option.text.contains(QLatin1Char('\n'))
        || painter->deviceTransform().type() > QTransform::TxTranslate)
        return false;

    // The text's room: the cell less the focus frame's margin on each side.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    // For example, a focus margin of 2 gives 3 on each side, so a 100-pixel cell leaves 94 pixels
    // of room.
    const QRect room = option.rect.adjusted(margin, 0, -margin, 0);
    const Laid *text = nullptr;
    if (!option.text.isEmpty()) {
        text = &laid(option.text, option.font);
        // A text 94.5 pixels wide in 94 pixels of room is declined, because the style would elide
        // it.
        if (text->height < 0 || text->naturalWidth > room.width())
            return false;   // elided or wrapped: the style's way
    }

    painter->save();
    // The clip is narrowed to the cell so the panel and text cannot spill over; restore() undoes
    // it.
    if (painter->hasClipping())
        painter->setClipRegion(painter->clipRegion() & option.rect);
    else
        painter->setClipRect(option.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &option, painter, widget);
    if (text) {
        // A disabled item uses the Disabled group, and an enabled one in an inactive window uses
        // Inactive.
        QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(option.palette.color(group, option.state & QStyle::State_Selected
                                                        ? QPalette::HighlightedText
                                                        : QPalette::Text));
        painter->setFont(option.font);
        // Centred in the room as the style centres a laid out text (half
        // pixels kept).
        const QPointF at(room.left(), (room.top() + room.bottom() - text->height) / 2.0);
        // With a room from top 10 to bottom 29 and a height of 15, the text is drawn at y = (10 +
        // 29 − 15) / 2 = 12.0.
        painter->drawStaticText(at, text->text);
    }
    painter->restore();
    // Returns true only after the panel, and the text if there is any, have been painted.
    return true;
}

} // namespace zelk
