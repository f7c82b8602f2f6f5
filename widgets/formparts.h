#pragma once
// The small pieces every form is built of, so that forms look and behave
// alike: widgets with object names (tests and settings find children by
// them), the OK / Cancel row, sunken labels, and layouts with the forms'
// spacing and margins.

#include "buttongroupbox.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLatin1String>
#include <QLineEdit>
#include <QList>
#include <QPushButton>
#include <QSizePolicy>
#include <QSpacerItem>
#include <QVBoxLayout>
#include <QVariant>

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

// The first step of a form's constructor: the object name given, else
// the name of the form's class ("dialogBase").
inline void nameForm(QWidget *form, const char *name, const char *className)
{
    form->setObjectName(QLatin1String(name ? name : className));
}

// nameForm for a dialog form, modal as asked, with its size grip shown or
// not.
inline void startDialog(QDialog *dialog, const char *name, const char *className, bool modal, bool sizeGrip)
{
    nameForm(dialog, name, className);
    dialog->setModal(modal);
    dialog->setSizeGripEnabled(sizeGrip);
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

// The texts of the OK / Cancel row, set in the form's languageChange():
// `okText` ("&OK", or the form's own) with the shortcut `okShortcut`
// (Alt+O; null: none), "&Cancel" with Alt+C, translated in the context of
// the form's class.
inline void okCancelTexts(const QWidget *form, QPushButton *ok, QPushButton *cancel, const char *okText = "&OK",
                          const char *okShortcut = "Alt+O")
{
    const char *context = form->metaObject()->className();
    ok->setText(QCoreApplication::translate(context, okText));
    ok->setShortcut(okShortcut ? QKeySequence(QCoreApplication::translate(context, okShortcut)) : QKeySequence());
    cancel->setText(QCoreApplication::translate(context, "&Cancel"));
    cancel->setShortcut(QKeySequence(QCoreApplication::translate(context, "Alt+C")));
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

// The object names of an overall box's widgets (see overallBox).
struct OverallBoxNames
{
    const char *frame;
    const char *check;
    const char *inner;
    const char *nameLabel;
    const char *nameEdit;
    const char *groupLabel;
    const char *groupEdit;
};

// The widgets of an overall box.
struct OverallBox
{
    ButtonGroupBox *frame = nullptr;
    QCheckBox *check = nullptr;
    ButtonGroupBox *inner = nullptr;
    QLabel *nameLabel = nullptr;
    QLineEdit *nameEdit = nullptr;
    QLabel *groupLabel = nullptr;
    QLineEdit *groupEdit = nullptr;
};

// Hands the widgets of an overall box to a form's members.
inline void bindOverallBox(const OverallBox &box, ButtonGroupBox *&frame, QCheckBox *&check,
                           ButtonGroupBox *&inner, QLabel *&nameLabel, QLineEdit *&nameEdit,
                           QLabel *&groupLabel, QLineEdit *&groupEdit)
{
    frame = box.frame;
    check = box.check;
    inner = box.inner;
    nameLabel = box.nameLabel;
    nameEdit = box.nameEdit;
    groupLabel = box.groupLabel;
    groupEdit = box.groupEdit;
}

// An overall box of the create-process forms: a titled frame holding a
// check box and, under it, an untitled, frameless 2 x 2 grid (margin 0) of
// the process name row over the group name row; the grid is disabled until
// the check box is ticked (the form's toggled -> setEnabled connection).
// The caller sets the texts and adds the frame to its layout.
inline OverallBox overallBox(QWidget *parent, const OverallBoxNames &names)
{
    OverallBox box;
    box.frame = new ButtonGroupBox(parent, names.frame);
    auto *layout = groupLayout<QVBoxLayout>(box.frame, "frameLayout");
    box.check = make<QCheckBox>(box.frame, names.check);
    box.frame->insert(box.check);
    layout->addWidget(box.check);
    box.inner = new ButtonGroupBox(box.frame, names.inner);
    box.inner->setFrameless();
    box.inner->setEnabled(false);
    auto *grid = groupLayout<QGridLayout>(box.inner, "innerLayout", 0);
    box.nameLabel = make<QLabel>(box.inner, names.nameLabel);
    box.nameEdit = make<QLineEdit>(box.inner, names.nameEdit);
    box.groupLabel = make<QLabel>(box.inner, names.groupLabel);
    box.groupEdit = make<QLineEdit>(box.inner, names.groupEdit);
    grid->addWidget(box.nameLabel, 0, 0);
    grid->addWidget(box.nameEdit, 0, 1);
    grid->addWidget(box.groupLabel, 1, 0);
    grid->addWidget(box.groupEdit, 1, 1);
    layout->addWidget(box.inner);
    QObject::connect(box.check, &QCheckBox::toggled, box.inner, &QWidget::setEnabled);
    return box;
}

// What a dialog remembers from one use to the next, in memory only: the
// texts of line edits and the checked states of buttons, in the order the
// dialog lists its widgets. A dialog class keeps one store for the life of
// its library, puts the values back when it is built and stores them when
// it goes, whatever its result.
class RememberedValues
{
public:
    // True once a dialog has stored its values.
    bool isValid() const { return m_valid; }

    // Puts the stored values back into `widgets`, in order; nothing before
    // the first store.
    void restore(const QList<QWidget *> &widgets) const
    {
        if (!m_valid)
            return;
        for (qsizetype i = 0; i < widgets.size() && i < m_values.size(); ++i) {
            QWidget *w = widgets.at(i);
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                edit->setText(m_values.at(i).toString());
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                button->setChecked(m_values.at(i).toBool());
        }
    }

    // Reads the values of `widgets` as they stand.
    void store(const QList<QWidget *> &widgets)
    {
        m_values.clear();
        for (QWidget *w : widgets) {
            if (auto *edit = qobject_cast<QLineEdit *>(w))
                m_values.append(edit->text());
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                m_values.append(button->isChecked());
            else
                m_values.append(QVariant());
        }
        m_valid = true;
    }

    // Back to nothing stored: the next dialog shows its defaults.
    void forget()
    {
        m_valid = false;
        m_values.clear();
    }

private:
    bool m_valid = false;
    QList<QVariant> m_values;
};

} // namespace formparts
} // namespace zelk
