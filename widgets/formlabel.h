#pragma once
// A form's label that measures its text once. QLabel takes its size hints
// by laying its text out three times (at no width limit, at the widest and
// at the narrowest width), which for a text on lines of its own (no word
// wrap, no rich text) gives one size three times; this label lays such a
// text out once and answers both hints from that measure, kept until the
// text, font, alignment, indent, margin or frame change (as QLabel, it
// keeps its hints when only its minimum size is set).
// Any other label (rich text, word wrap, a picture, a buddy's shortcut, a
// right-to-left text, a selectable text) is measured by QLabel as before. It draws and
// behaves as a QLabel, but for one repaint: a rich text laid out anew by
// a paint that covers the whole label (its first paint after a new text,
// font or size) does not ask for a second paint of the same pixels.

#include <QFont>
#include <QLabel>
#include <QMargins>
#include <QString>

namespace zelk {

class FormLabel : public QLabel
{
    Q_OBJECT

public:
    explicit FormLabel(QWidget *parent = nullptr) : QLabel(parent) {}

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The measure of the plain text, or an invalid size where QLabel measures.
    QSize measure() const;

    struct Measured
    {
        QString text;
        QFont font;
        Qt::Alignment alignment;
        int indent = 0;
        int margin = 0;
        int frameWidth = 0;
        QMargins contents;
        QSize size;
    };
    mutable Measured m_measured;
    mutable bool m_valid = false;
};

} // namespace zelk
