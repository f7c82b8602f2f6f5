#include "formlabel.h"

#include <QEvent>
#include <QPaintEvent>
#include <QRegion>
#include <QSignalBlocker>
#include <QFontMetrics>
#include <QStyle>
#include <QTextDocument>

namespace zelk {

QSize FormLabel::sizeHint() const
{
    const QSize size = measure();
    return size.isValid() ? size : QLabel::sizeHint();
}

QSize FormLabel::minimumSizeHint() const
{
    const QSize size = measure();
    return size.isValid() ? size : QLabel::minimumSizeHint();
}

void FormLabel::changeEvent(QEvent *event)
{
    // A new font, style or palette may give the text other metrics.
    m_valid = false;
    QLabel::changeEvent(event);
}

void FormLabel::paintEvent(QPaintEvent *event)
{
    // QLabel lays a rich text out at the label's width when it first paints
    // it after a change, and the text's layout then asks for the whole label
    // to be painted again, which the window does in one more pass: the same
    // pixels, since this paint draws the text as laid out. The text's
    // control (QLabel's child) is kept quiet while a paint covers the whole
    // label; a paint of less than the label lets the request through.
    QObject *control = nullptr;
    if ((QRegion(rect()) - event->region()).isEmpty()) {
        for (QObject *child : children()) {
            if (child->inherits("QWidgetTextControl")) {
                control = child;
                break;
            }
        }
    }
    const QSignalBlocker quiet(control);
    QLabel::paintEvent(event);
}

QSize FormLabel::measure() const
{
    ensurePolished();
    const QString &shown = text();
    // Left aligned when no side is given, as QLabel lays it out.
    const Qt::Alignment align = QStyle::visualAlignment(Qt::LeftToRight, alignment());
    // What QLabel lays out otherwise: word wrap, rich text, a picture, a
    // shortcut shown for a buddy, a right-to-left text (aligned by its
    // direction), no text (QLabel sizes a label never given one apart), a
    // selectable text (laid out by QLabel's text control, tabs included).
    if (shown.isEmpty() || wordWrap() || buddy() || !pixmap().isNull() || shown.isRightToLeft()
        || (textInteractionFlags() & (Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard))
        || textFormat() == Qt::RichText || textFormat() == Qt::MarkdownText
        || (textFormat() == Qt::AutoText && Qt::mightBeRichText(shown)))
        return QSize();
#if QT_CONFIG(movie)
    if (movie())
        return QSize();
#endif
#if QT_CONFIG(picture)
    if (!picture().isNull())
        return QSize();
#endif
    // Looked at before the kept measure: word wrap, a text format or a
    // buddy set later leave the text and margins as they were.
    if (m_valid && m_measured.text == shown && m_measured.alignment == align && m_measured.indent == indent()
        && m_measured.margin == margin() && m_measured.frameWidth == frameWidth()
        && m_measured.contents == contentsMargins() && m_measured.font == font())
        return m_measured.size;
    m_valid = false;

    // As QLabel does for one width: its margin on each side, the indent
    // (a framed label with none set is indented by an "x" less the
    // margins) on the sides it is aligned to, the contents margins (the
    // frame), and at least the minimum size. Without word wrap the width
    // offered does not change the text's lines, so one layout answers for
    // every width.
    const QFontMetrics fm = fontMetrics();
    int hextra = 2 * margin();
    int vextra = hextra;
    int m = indent();
    if (m < 0 && frameWidth())
        m = fm.horizontalAdvance(QLatin1Char('x')) - margin() * 2;
    if (m > 0) {
        if (align & (Qt::AlignLeft | Qt::AlignRight))
            hextra += m;
        if (align & (Qt::AlignTop | Qt::AlignBottom))
            vextra += m;
    }
    const QMargins contents = contentsMargins();
    // QLabel expands tabs whatever its alignment.
    const int flags = int(align & ~(Qt::AlignVCenter | Qt::AlignHCenter)) | Qt::TextExpandTabs;
    const QRect br = fm.boundingRect(0, 0, 2000 - hextra - contents.left() - contents.right(), 2000, flags, shown);
    const QSize size = QSize(br.width() + hextra + contents.left() + contents.right(),
                             br.height() + vextra + contents.top() + contents.bottom())
                           .expandedTo(minimumSize());

    m_measured = {shown, font(), align, indent(), margin(), frameWidth(), contents, size};
    m_valid = true;
    return size;
}

} // namespace zelk
