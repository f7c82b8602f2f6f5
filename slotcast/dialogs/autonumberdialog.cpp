/*
 * Builds the auto-number dialog's widgets in code. An exclusive button group holds three radio
 * buttons with ids 0 to 2 and a group combo that is enabled only while "Select Group" is checked.
 * Two spin boxes hold the base slot and the group offset, followed by OK and Cancel.
 * languageChange sets every visible text and runs once at the end of the constructor.
 * autoNumberDialog adds nothing to the base class.
 */
#include "autonumberdialog.h"

#include "slotcast/constants.h"
#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace slotcast {

using namespace zelk::formparts;

autoNumberDialogBase::autoNumberDialogBase(QWidget *parent, const char *name, bool modal,
                                           Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    setObjectName(QLatin1String(name ? name : "autoNumberDialogBase"));
    setModal(modal);
    setSizeGripEnabled(false);

    auto *top = pageLayout<QVBoxLayout>(this, "autoNumberDialogBaseLayout");
    // With a fixed size constraint the user cannot resize the dialog, and its size is always the
    // layout's size hint.
    top->setSizeConstraint(QLayout::SetFixedSize);

    selectGroup = new zelk::ButtonGroupBox(this, "selectGroup");
    selectGroup->setExclusive(true);
    auto *groupGrid = groupLayout<QGridLayout>(selectGroup, "selectGroupLayout");
    radioAll = make<QRadioButton>(selectGroup, "radioAll");
    radioSelected = make<QRadioButton>(selectGroup, "radioSelected");
    radioGroup = make<QRadioButton>(selectGroup, "radioGroup");
    comboGroup = make<QComboBox>(selectGroup, "comboGroup");
    comboGroup->setEditable(false);
    comboGroup->setDuplicatesEnabled(false);
    // The combo starts disabled because radioAll is the button checked first; the connection below
    // enables it while radioGroup is checked.
    comboGroup->setEnabled(false);
    // These ids are the ones the header's comments name, so a reader of the checked id gets 0 for
    // all, 1 for selected and 2 for a group.
    selectGroup->insert(radioAll, 0);
    selectGroup->insert(radioSelected, 1);
    selectGroup->insert(radioGroup, 2);
    // radioAll is checked before the toggled connection exists, so radioGroup never emits and
    // comboGroup stays disabled.
    radioAll->setChecked(true);
    groupGrid->addWidget(radioAll, 0, 0);
    groupGrid->addWidget(radioSelected, 1, 0);
    groupGrid->addWidget(radioGroup, 2, 0);
    groupGrid->addWidget(comboGroup, 2, 1);
    connect(radioGroup, &QRadioButton::toggled, comboGroup, &QComboBox::setEnabled);
    top->addWidget(selectGroup);

    groupBox2 = make<QGroupBox>(this, "groupBox2");
    auto *numbering = groupLayout<QGridLayout>(groupBox2, "groupBox2Layout");
    textLabel1 = make<QLabel>(groupBox2, "textLabel1");
    spinBase = make<QSpinBox>(groupBox2, "spinBase");
    // The base starts at 1 because slot 0 means no slot; the offset may be 0, giving groups no gap
    // between them.
    spinBase->setRange(1, kMaxSlot);
    textLabel1_2 = make<QLabel>(groupBox2, "textLabel1_2");
    spinOffset = make<QSpinBox>(groupBox2, "spinOffset");
    spinOffset->setRange(0, kMaxSlot);
    numbering->addWidget(textLabel1, 0, 0);
    numbering->addWidget(spinBase, 0, 1);
    numbering->addWidget(textLabel1_2, 1, 0);
    numbering->addWidget(spinOffset, 1, 1);
    top->addWidget(groupBox2);

    addOkCancel(this, top, buttonOk, buttonCancel);

    // Texts are set only here, after every widget it touches has been created.
    languageChange();
    // The size follows the contents (the layout fixes it); this is the
    // size the form asks for when its contents need less.
    resize(QSize(248, 240).expandedTo(minimumSizeHint()));
}

autoNumberDialogBase::~autoNumberDialogBase() = default;

void autoNumberDialogBase::languageChange()
{
    setWindowTitle(tr("Auto-Number Selection"));
    selectGroup->setTitle(tr("Select Process"));
    radioAll->setText(tr("All"));
    radioSelected->setText(tr("Selected"));
    radioGroup->setText(tr("Select Group"));
    groupBox2->setTitle(tr("Numbering"));
    textLabel1->setText(tr("Base"));
    textLabel1_2->setText(tr("Group Offset - sort by group only"));
    okCancelTexts(this, buttonOk, buttonCancel);
}

autoNumberDialog::autoNumberDialog(QWidget *parent, const char *name, bool modal,
                                   Qt::WindowFlags flags)
    : autoNumberDialogBase(parent, name, modal, flags)
{
}

autoNumberDialog::~autoNumberDialog() = default;

} // namespace slotcast
