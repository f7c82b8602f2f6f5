#include "buttongroupbox.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComplex>

namespace zelk {

namespace {

// The look of a frameless box: the application's style, but a group box
// draws nothing and its contents fill it (no frame, no room for a title,
// no margin). A widget's own style is not handed to its children: the
// box's labels and combo box keep the application's style; its spin boxes
// and their line edits are given this one (see setFramelessStyle) for
// their measure below.
class FramelessBoxStyle : public QProxyStyle
{
public:
    using QProxyStyle::QProxyStyle;

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        if (control != CC_GroupBox)
            QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex *option,
                         SubControl part, const QWidget *widget) const override
    {
        if (control == CC_GroupBox && (part == SC_GroupBoxFrame || part == SC_GroupBoxContents))
            return option->rect;
        return QProxyStyle::subControlRect(control, option, part, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override
    {
        if (type == CT_GroupBox)
            return size;
        // A spin box takes its height from its line edit's size hint: here
        // the edit's text alone, with the spin box's frame above and below.
        // These boxes' spin boxes are so one pixel lower than the
        // application style's, as in a ButtonGroupBox::setFrameless() box.
        if (type == CT_LineEdit && widget
            && qobject_cast<const QAbstractSpinBox *>(widget->parentWidget()))
            return size;
        if (type == CT_SpinBox) {
            QSize spin = QProxyStyle::sizeFromContents(type, option, size, widget);
            spin.setHeight(size.height() + 2 * pixelMetric(PM_SpinBoxFrameWidth, option, widget));
            return spin;
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }
};

// One frameless look for the application, on a style of the application's
// kind; null when that kind cannot be made again by its name.
QStyle *framelessBoxStyle()
{
    static QPointer<QStyle> look;
    if (!look) {
        const QString kind = QApplication::style()->name();
        QStyle *base = QStyleFactory::create(kind);
        if (!base)
            return nullptr;
        look = new FramelessBoxStyle(base);
        look->setParent(qApp);
    }
    return look;
}

} // namespace

ButtonGroupBox::ButtonGroupBox(QWidget *parent, const char *name)
    : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    // A plain frame until a caller asks for radio behaviour.
    m_group->setExclusive(false);
    connect(m_group, &QButtonGroup::idClicked, this, &ButtonGroupBox::clicked);
    connect(m_group, &QButtonGroup::idPressed, this, &ButtonGroupBox::pressed);
    connect(m_group, &QButtonGroup::idReleased, this, &ButtonGroupBox::released);
    connect(m_group, &QButtonGroup::idToggled, this, &ButtonGroupBox::toggled);
}

ButtonGroupBox::~ButtonGroupBox() = default;

int ButtonGroupBox::insert(QAbstractButton *button, int id)
{
    if (!button)
        return -1;
    if (id < 0) {
        while (m_group->button(m_nextId))
            ++m_nextId;
        id = m_nextId++;
    }
    m_group->addButton(button, id);
    return id;
}

void ButtonGroupBox::setFrameless()
{
    setFlat(true);
    const QString selector = objectName().isEmpty()
        ? QStringLiteral("QGroupBox")
        : QStringLiteral("QGroupBox#") + objectName();
    setStyleSheet(selector + QStringLiteral(" { border: 0px; margin-top: 0px; padding: 0px; }"));
}

void ButtonGroupBox::setFramelessStyle()
{
    QStyle *look = framelessBoxStyle();
    if (!look) {
        setFrameless();
        return;
    }
    setStyle(look);
    for (auto *spin : findChildren<QAbstractSpinBox *>()) {
        spin->setStyle(look);
        for (auto *edit : spin->findChildren<QLineEdit *>(Qt::FindDirectChildrenOnly))
            edit->setStyle(look);
    }
}

void ButtonGroupBox::remove(QAbstractButton *button)
{
    if (button)
        m_group->removeButton(button);
}

QAbstractButton *ButtonGroupBox::find(int id) const
{
    return m_group->button(id);
}

int ButtonGroupBox::id(QAbstractButton *button) const
{
    return m_group->id(button);
}

int ButtonGroupBox::selectedId() const
{
    const auto buttons = m_group->buttons();
    for (QAbstractButton *b : buttons) {
        if (b->isCheckable() && b->isChecked())
            return m_group->id(b);
    }
    return -1;
}

int ButtonGroupBox::count() const
{
    return int(m_group->buttons().size());
}

bool ButtonGroupBox::isExclusive() const
{
    return m_group->exclusive();
}

void ButtonGroupBox::setExclusive(bool exclusive)
{
    m_group->setExclusive(exclusive);
}

} // namespace zelk
