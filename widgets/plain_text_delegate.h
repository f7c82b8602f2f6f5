#pragma once
// An item delegate that draws cells of one line of plain text as the
// standard delegate does, without laying their text out anew each time.
//
// The standard delegate lays out and shapes a cell's text three times per
// paint (its size, its elision, its drawing); a list of thousands of rows
// repaints its cells in sight at every selection, edit and page change.
// Here a cell that shows only a line of text that fits draws the
// background through the style and the text from a layout kept per text
// (the same layout the style would make and draw, at the same place). A
// line too long for a cell that does not wrap is drawn elided as the style
// elides it, from a layout of the elided text kept per text and width. Any
// other cell (an icon, a check box, the focus frame, an editor, text that
// must be wrapped, another style) is drawn by the standard delegate.
// Sizes, editors and style options are the standard delegate's.

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <memory>
#include <utility>

class QTextLayout;

namespace zelk {

class PlainTextDelegate : public QStyledItemDelegate
{
public:
    explicit PlainTextDelegate(QObject *parent = nullptr);
    ~PlainTextDelegate() override;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    // The laid-out text, or null when the cell is not one the kept layouts
    // draw exactly as the style would.
    const QTextLayout *layoutFor(const QStyleOptionViewItem &option) const;
    // The line of a cell whose text does not fit `width`, elided as the
    // style elides it; null when the style would not draw it as one
    // elided line.
    const QTextLayout *elidedLayoutFor(const QStyleOptionViewItem &option, int width) const;

    struct Elided
    {
        Qt::TextElideMode mode = Qt::ElideRight;
        std::shared_ptr<QTextLayout> layout;
    };

    mutable QFont m_font;
    mutable QHash<QString, std::shared_ptr<QTextLayout>> m_layouts;
    mutable QHash<std::pair<QString, int>, Elided> m_elided;   // by text and width
};

} // namespace zelk
