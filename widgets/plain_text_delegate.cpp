#include "plain_text_delegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>
#include <QTextLayout>
#include <QWidget>

namespace zelk {

namespace {

// Layouts kept at most; all are dropped when the number is reached (a
// list's cells in sight are a few hundred).
constexpr qsizetype kKeptLayouts = 4096;

// The styles whose item drawing is the common style's, which the kept
// layouts reproduce.
bool commonItemDrawing(const QStyle *style)
{
    const char *name = style->metaObject()->className();
    return qstrcmp(name, "QFusionStyle") == 0 || qstrcmp(name, "QCommonStyle") == 0;
}

// A text laid out as the style lays a cell's text out: one line of the
// given width, no wrapping, left to right; null when it takes more lines.
std::shared_ptr<QTextLayout> oneLineLayout(const QString &text, const QFont &font, qreal width)
{
    auto layout = std::make_shared<QTextLayout>(text, font);
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(Qt::LeftToRight);
    textOption.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->setTextOption(textOption);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine line = layout->createLine();
    if (line.isValid()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, 0));
    }
    const bool oneLine = line.isValid() && !layout->createLine().isValid();
    layout->endLayout();
    return oneLine ? layout : nullptr;
}

} // namespace

PlainTextDelegate::PlainTextDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

PlainTextDelegate::~PlainTextDelegate() = default;

const QTextLayout *PlainTextDelegate::layoutFor(const QStyleOptionViewItem &option) const
{
    // Word wrap (a table view's default) changes nothing for a line that
    // fits, the only kind drawn here: it is laid out at the same place.
    const QStyleOptionViewItem::ViewItemFeatures plain = QStyleOptionViewItem::HasDisplay;
    if ((option.features & ~(QStyleOptionViewItem::Alternate | QStyleOptionViewItem::WrapText))
            != plain
        || (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        || option.displayAlignment != (Qt::AlignLeft | Qt::AlignVCenter)
        || option.direction != Qt::LeftToRight || option.text.isEmpty()
        || option.text.contains(QChar::LineSeparator))
        return nullptr;
    if (!(option.font == m_font)) {
        m_layouts.clear();
        m_elided.clear();
        m_font = option.font;
    }
    auto kept = m_layouts.constFind(option.text);
    if (kept != m_layouts.cend())
        return kept->get();
    if (m_layouts.size() >= kKeptLayouts)
        m_layouts.clear();
    auto layout = oneLineLayout(option.text, option.font, 1e6);
    if (!layout)
        return nullptr;
    return m_layouts.insert(option.text, std::move(layout))->get();
}

const QTextLayout *PlainTextDelegate::elidedLayoutFor(const QStyleOptionViewItem &option, int width) const
{
    // A cell that wraps shows the text's first lines instead; a text of
    // length variants is elided by the style as one text, which the font
    // metrics do not.
    if ((option.features & QStyleOptionViewItem::WrapText) || width <= 0
        || option.text.contains(QChar(0x9c)))
        return nullptr;
    const std::pair<QString, int> key(option.text, width);
    auto kept = m_elided.constFind(key);
    if (kept != m_elided.cend() && kept->mode == option.textElideMode)
        return kept->layout.get();
    if (m_elided.size() >= kKeptLayouts)
        m_elided.clear();
    // The style's elision of one line: the text's engine elides it to the
    // text rectangle's width; the result is laid out in a line of that
    // width.
    const QString elided = QFontMetricsF(option.font).elidedText(option.text, option.textElideMode, width);
    auto layout = oneLineLayout(elided, option.font, width);
    if (!layout)
        return nullptr;
    return m_elided.insert(key, Elided{option.textElideMode, std::move(layout)})->layout.get();
}

void PlainTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    const bool common = commonItemDrawing(style);
    // A cell that shows nothing but its background.
    if (common && !(opt.features & ~(QStyleOptionViewItem::Alternate | QStyleOptionViewItem::WrapText))
        && !(opt.state & (QStyle::State_HasFocus | QStyle::State_Editing))) {
        painter->save();
        painter->setClipRect(opt.rect);
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
        painter->restore();
        return;
    }
    const QTextLayout *layout = common ? layoutFor(opt) : nullptr;
    const int margin = layout ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1 : 0;
    const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
    const QTextLayout *drawn = layout;
    if (layout && layout->lineAt(0).naturalTextWidth() > textRect.width())
        drawn = elidedLayoutFor(opt, textRect.width());
    if (!drawn) {
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        return;
    }

    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    // One line centred in the cell's height, as the style places it (by
    // the whole text's line, elided or not).
    const int height = int(layout->lineAt(0).height());
    const QRect placed = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignLeft | Qt::AlignVCenter,
                                             QSize(textRect.width(), height), textRect);
    drawn->draw(painter, QPointF(textRect.x(), placed.top()));
    painter->restore();
}

} // namespace zelk
