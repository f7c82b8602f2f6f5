/*
 * Lays out the Latch / Ack Once form in a single-column grid: a caption, two check boxes, and an
 * OK/Cancel row from zelk::formparts. Every visible text is set in languageChange, so calling it
 * again reapplies them, for example after a language change.
 */
#include "latchack.h"

#include "widgets/formparts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace logicbench {

LatchAckDialogBase::LatchAckDialogBase(QWidget *parent, const char *name, bool modal,
                                       Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("LatchAckDialogBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *grid = new QGridLayout(this);
    grid->setSizeConstraint(QLayout::SetMinAndMaxSize);
    textLabel1 = new QLabel(this);
    textLabel1->setObjectName(QStringLiteral("textLabel1"));
    grid->addWidget(textLabel1, 0, 0);

    cbLatch = new QCheckBox(this);
    cbLatch->setObjectName(QStringLiteral("cbLatch"));
    grid->addWidget(cbLatch, 1, 0);
    cbAckOnce = new QCheckBox(this);
    cbAckOnce->setObjectName(QStringLiteral("cbAckOnce"));
    grid->addWidget(cbAckOnce, 2, 0);

    // languageChange below uses buttonOk and buttonCancel, which this call fills in, so this row
    // must be built before that call.
    grid->addLayout(zelk::formparts::okCancelRow(this, buttonOk, buttonCancel,
                                                 zelk::formparts::ButtonRow::Apart),
                    3, 0);

    // Texts are set before the minimum size is taken, so the grid's size reflects the real labels.
    languageChange();
    // The dialog is at least 262 by 125, and larger when the grid's contents need more.
    setMinimumSize(QSize(262, 125).expandedTo(grid->minimumSize()));

    // Ack Once is enabled or disabled each time Latch is toggled.
    connect(cbLatch, &QCheckBox::toggled, cbAckOnce, &QWidget::setEnabled);
}

LatchAckDialogBase::~LatchAckDialogBase() = default;

void LatchAckDialogBase::languageChange()
{
    setWindowTitle(tr("LatchAckDialog"));
    textLabel1->setText(tr("Set Latch / Ack Once for the selected processes"));
    cbLatch->setText(tr("Latch"));
    cbAckOnce->setText(tr("Ack Once Only"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

} // namespace logicbench
