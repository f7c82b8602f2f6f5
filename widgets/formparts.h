#pragma once
// The small pieces every form is built of, so that forms look and behave
// alike: widgets with object names (tests and settings find children by
// them), the OK / Cancel row, sunken labels, and layouts with the forms'
// spacing and margins.

#include <QBoxLayout>
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QLatin1String>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>

namespace zelk {
namespace formparts {

// The forms' spacing between widgets and margin inside pages and groups.
inline constexpr int kSpacing = 6;
inline constexpr int kMargin = 11;

// Gives `widget` its object name and hands it back.
template <class W>
W *named(W *widget, const char *name)
{
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A new child of `parent` with its object name.
template <class W, class P>
W *make(P *parent, const char *name)
{
    return named(new W(parent), name);
}

// Where the two buttons of the OK / Cancel row sit.
enum class ButtonRow {
    Right,  // both at the right: stretch, OK, Cancel
    Apart   // OK at the left, Cancel at the right
};

// Makes the OK ("buttonOk", the default button, accepts) and Cancel
// ("buttonCancel", rejects) buttons of `dialog` without placing them.
inline void makeOkCancel(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel)
{
    ok = make<QPushButton>(dialog, "buttonOk");
    ok->setDefault(true);
    ok->setAutoDefault(true);
    cancel = make<QPushButton>(dialog, "buttonCancel");
    cancel->setAutoDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
}

// makeOkCancel, placed in a new row; the caller adds the row to its layout.
inline QHBoxLayout *okCancelRow(QDialog *dialog, QPushButton *&ok, QPushButton *&cancel,
                                ButtonRow placement = ButtonRow::Right)
{
    makeOkCancel(dialog, ok, cancel);
    auto *row = new QHBoxLayout;
    if (placement == ButtonRow::Right)
        row->addStretch(1);
    row->addWidget(ok);
    if (placement == ButtonRow::Apart)
        row->addStretch(1);
    row->addWidget(cancel);
    return row;
}

// okCancelRow added at the bottom of `layout`.
inline void addOkCancel(QDialog *dialog, QBoxLayout *layout, QPushButton *&ok,
                        QPushButton *&cancel, ButtonRow placement = ButtonRow::Right)
{
    layout->addLayout(okCancelRow(dialog, ok, cancel, placement));
}

// A label drawn as a sunken panel (read-only values, titles).
inline void makeSunken(QLabel *label, QFrame::Shape shape = QFrame::Panel)
{
    label->setFrameShape(shape);
    label->setFrameShadow(QFrame::Sunken);
}

inline QLabel *sunkenLabel(QWidget *parent, const char *name, QFrame::Shape shape = QFrame::Panel)
{
    auto *label = make<QLabel>(parent, name);
    makeSunken(label, shape);
    return label;
}

// The layout of a group box or frame: the forms' spacing, `margin` all
// round, its widgets at the top.
template <class L>
L *groupLayout(QWidget *group, const char *name, int margin = kMargin)
{
    auto *l = named(new L(group), name);
    l->setSpacing(kSpacing);
    l->setContentsMargins(margin, margin, margin, margin);
    l->setAlignment(Qt::AlignTop);
    return l;
}

// A layout nested in another: the forms' spacing, no margin.
template <class L>
L *boxLayout(const char *name)
{
    auto *l = named(new L, name);
    l->setSpacing(kSpacing);
    l->setContentsMargins(0, 0, 0, 0);
    return l;
}

// The top layout of a page or form: the forms' spacing and margin.
template <class L>
L *pageLayout(QWidget *page, const char *name)
{
    auto *l = named(new L(page), name);
    l->setSpacing(kSpacing);
    l->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    return l;
}

// Spacers that take the room left in a row (horizontal) or column.
inline QSpacerItem *hSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

inline QSpacerItem *vSpacer(int w, int h)
{
    return new QSpacerItem(w, h, QSizePolicy::Minimum, QSizePolicy::Expanding);
}

} // namespace formparts
} // namespace zelk
