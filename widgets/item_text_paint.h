#pragma once
// Painting a list's cells without laying their texts out on every paint.
//
// A view paints each visible cell through the style, which lays out the
// cell's text twice (to size it and to draw it): on a list of thousands of
// rows that was most of the cost of showing a page. ItemTextPaint paints
// the common cell (one line of plain text that fits, no icon, no check box,
// not being edited, without the focus frame) as the style does (the same
// background primitive, pen and text position) from texts laid out once and
// kept, and declines every other cell, which the delegate then paints the
// usual way.

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QString>

class QPainter;
class QStyleOptionViewItem;

namespace zelk {

class ItemTextPaint
{
public:
    // Paints the cell of `option` (its text, state, palette and rectangle
    // already filled in by the delegate's initStyleOption); false when the
    // cell is not one it paints as the style would (nothing painted then).
    bool paint(QPainter *painter, const QStyleOptionViewItem &option);

    // Texts kept: at most this many, the oldest let go all at once.
    static constexpr int kKept = 4096;

private:
    struct Laid
    {
        QStaticText text;
        int height = 0;            // the line's height as the style counts it
        qreal naturalWidth = 0;    // the text's width as the style measures it
    };
    const Laid &laid(const QString &text, const QFont &font);

    QHash<QString, Laid> m_laid;
    QFont m_font;
};

} // namespace zelk
