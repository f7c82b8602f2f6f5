#pragma once
// Form tests driving widgets by object name as a user would, and reading
// back what they show (header only). A step's value: "1"/"0" ticks or
// clears a box or button, "click" clicks it; a number sets a spin box; a
// text is typed into a line edit or put into a plain text edit; an entry of
// a list is chosen (and reported as activated). What is shown: "name" the value, "name?" whether
// the widget's own setting enables it (whatever its groups say), "name#"
// the entries of a list, "name~" a spin box's range "min..max". The caption
// a label, button or group box shows, and the order of a form's layout.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace zelk {
namespace testsupport {

// Does one step on the widget `name` below root; an empty text when done,
// else what stood in the way.
inline QString editWidget(QWidget *root, const QString &name, const QString &value)
{
    QWidget *w = root->findChild<QWidget *>(name);
    if (!w)
        return QStringLiteral("no widget ") + name;
    if (!w->isEnabled())
        return name + QStringLiteral(" is not usable");
    if (auto *b = qobject_cast<QAbstractButton *>(w)) {
        if (value == QLatin1String("click"))
            b->click();
        else
            b->setChecked(value == QLatin1String("1"));
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->setValue(value.toInt());
    } else if (auto *l = qobject_cast<QLineEdit *>(w)) {
        l->setText(value);
    } else if (auto *t = qobject_cast<QPlainTextEdit *>(w)) {
        t->setPlainText(value);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        const int i = c->findText(value);
        if (i < 0)
            return name + QStringLiteral(" has no entry ") + value;
        c->setCurrentIndex(i);
        emit c->activated(i);
        emit c->textActivated(c->itemText(i));
    } else {
        return QStringLiteral("cannot edit ") + name;
    }
    return QString();
}

inline QString shownBy(QWidget *root, const QString &key)
{
    const QChar tag = key.isEmpty() ? QChar() : key.back();
    const bool tagged = tag == u'?' || tag == u'#' || tag == u'~';
    const QString name = tagged ? key.chopped(1) : key;
    QWidget *w = root->findChild<QWidget *>(name);
    if (!w)
        return QStringLiteral("<no ") + name + QStringLiteral(">");
    if (tag == u'?')
        return w->testAttribute(Qt::WA_ForceDisabled) ? QStringLiteral("0") : QStringLiteral("1");
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (!tagged)
            return c->currentText();
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        return items.join(u',');
    }
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    if (auto *s = qobject_cast<QSpinBox *>(w)) {
        if (tagged)
            return QString::number(s->minimum()) + QStringLiteral("..")
                + QString::number(s->maximum());
        return QString::number(s->value());
    }
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return l->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return QStringLiteral("<?>");
}

// The text a label or button shows, or a group box's title; empty for
// other widgets.
inline QString captionOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *button = qobject_cast<const QAbstractButton *>(w))
        return button->text();
    if (auto *group = qobject_cast<const QGroupBox *>(w))
        return group->title();
    return QString();
}

// The items of `layout` in order: a widget's or nested layout's object name,
// "spacer" for a spacer or stretch.
inline QStringList layoutOrder(const QLayout *layout)
{
    QStringList order;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        order << (item->widget()   ? item->widget()->objectName()
                  : item->layout() ? item->layout()->objectName()
                                   : QStringLiteral("spacer"));
    }
    return order;
}

} // namespace testsupport
} // namespace zelk
