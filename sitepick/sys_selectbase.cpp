/*
 * Builds the selector's form in code. The top row has a caption and a sunken rich-text label for
 * the system; the second row has the change button, held to the left by an expanding spacer.
 * languageChange fills in the texts and must run after the widgets exist.
 */
#include "sys_selectbase.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace sitepick {

sys_selectBase::sys_selectBase(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Without a name, the object name is the class name, which is what the tests search for.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("sys_selectBase"));
    // The Maximum vertical policy keeps the form no taller than its size hint.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);

    auto *row1 = new QHBoxLayout;
    row1->setSpacing(6);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    row1->addWidget(textLabel1);
    labelSystem = new QLabel(this);
    labelSystem->setObjectName(QStringLiteral("labelSystem"));
    labelSystem->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    labelSystem->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Preferred);
    // Rich text, so the h2 heading that the selector writes is rendered.
    labelSystem->setTextFormat(Qt::RichText);
    row1->addWidget(labelSystem);
    layout->addLayout(row1);

    auto *row2 = new QHBoxLayout;
    row2->setSpacing(6);
    buttonChange = new QPushButton(this);
    buttonChange->setObjectName(QStringLiteral("buttonChange"));
    row2->addWidget(buttonChange);
    row2->addItem(new QSpacerItem(411, 21, QSizePolicy::Expanding, QSizePolicy::Minimum));
    layout->addLayout(row2);

    // Runs after every widget is created, since it uses all three. It sets the system label to an
    // empty heading, which the owner then overwrites.
    languageChange();
    // The initial size is never smaller than the layout's minimum hint.
    resize(QSize(722, 55).expandedTo(minimumSizeHint()));
}

sys_selectBase::~sys_selectBase() = default;

void sys_selectBase::languageChange()
{
    textLabel1->setText(tr("Current System"));
    labelSystem->setText(QStringLiteral("<h2></h2>"));
    buttonChange->setText(tr("Change System"));
}

} // namespace sitepick
