#include "buttongroupbox.h"

#include <QAbstractButton>
#include <QButtonGroup>

namespace zelk {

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
