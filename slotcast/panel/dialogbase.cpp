/*
 * Builds the page's widgets in code. A vertical page holds the title label above a horizontal
 * body; the body holds the process list, which stretches, and a side column with the infodriver
 * row, the status label, the move buttons, the action buttons and a trailing spacer. Every widget
 * gets an object name, since other code reaches the widgets by name. languageChange sets all the
 * visible texts and runs at the end of the constructor, so every widget has its text before the
 * page is shown.
 */
#include "dialogbase.h"

#include "widgets/formparts.h"
#include "slotlistview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace slotcast {

using namespace zelk::formparts;

dialogBase::dialogBase(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // Without a name, the object is called "dialogBase".
    setObjectName(QLatin1String(name ? name : "dialogBase"));
    setMinimumSize(723, 705);

    auto *page = pageLayout<QVBoxLayout>(this, "dialogBaseLayout");

    topLabel = sunkenLabel(this, "topLabel");
    topLabel->setWordWrap(true);
    topLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    page->addWidget(topLabel);

    auto *body = boxLayout<QHBoxLayout>("bodyLayout");
    // Stretch 1 gives the body all spare height below the title.
    page->addLayout(body, 1);

    procList = named(new SlotListView(this), "procList");
    // Stretch 1 gives the list all spare width next to the side column.
    body->addWidget(procList, 1);

    auto *side = boxLayout<QVBoxLayout>("sideLayout");
    body->addLayout(side);

    auto *infodriverRow = boxLayout<QHBoxLayout>("infodriverLayout");
    textLabel1 = make<QLabel>(this, "textLabel1");
    infodriverNumber = make<QSpinBox>(this, "infodriverNumber");
    infodriverNumber->setRange(0, 999);
    infodriverNumber->setValue(0);
    infodriverNumber->setMinimumWidth(100);
    infodriverRow->addWidget(textLabel1);
    infodriverRow->addWidget(infodriverNumber);
    side->addLayout(infodriverRow);

    statusLabel = make<QLabel>(this, "statusLabel");
    statusLabel->setWordWrap(true);
    side->addWidget(statusLabel);

    auto *moveRow = boxLayout<QHBoxLayout>("moveLayout");
    upButton = make<QPushButton>(this, "upButton");
    downButton = make<QPushButton>(this, "downButton");
    // Holding a move button repeats clicked, so the row keeps stepping through moveCurrent.
    upButton->setAutoRepeat(true);
    downButton->setAutoRepeat(true);
    moveRow->addWidget(upButton);
    moveRow->addWidget(downButton);
    side->addLayout(moveRow);

    manTemp = make<QPushButton>(this, "manTemp");
    autoNum = make<QPushButton>(this, "autoNum");
    clearSlotsButton = make<QPushButton>(this, "clearSlotsButton");
    copy = make<QPushButton>(this, "copy");
    paste = make<QPushButton>(this, "paste");
    navToProc = make<QPushButton>(this, "navToProc");
    for (QPushButton *button : {manTemp, autoNum, clearSlotsButton, copy, paste, navToProc})
        side->addWidget(button);
    // The spacer pushes the side column's widgets to the top.
    side->addItem(vSpacer(20, 40));

    // Runs last, after every widget it touches exists.
    languageChange();
}

dialogBase::~dialogBase() = default;

void dialogBase::languageChange()
{
    // The heading the page shows while no output is open.
    topLabel->setText(formTitle());
    topLabel->setToolTip(tr("Selected Output Module"));

    procList->setHeaderLabels({tr("Process"), tr("Group"), tr("Dev Type"), tr("Instance"),
                               tr("Infodriver Slot")});
    procList->setToolTip(tr("Process List"));
    procList->setWhatsThis(
        tr("<h3>Process List</h3>\n\nThis displays a list of processes, the groups these processes "
           "belong to, and the infodriver slot that they will appear as.\n\nThe column used for "
           "sorting is selected by clicking the relevant column header, minor changes can be made "
           "by  using the 'Move up/down' buttons. Once the order is correct 'Auto Number' can then "
           "number the slots for you."));

    textLabel1->setText(tr("Infodriver Number"));
    infodriverNumber->setToolTip(tr("Infodriver number"));
    infodriverNumber->setWhatsThis(
        tr("This is the infodriver device number that the output module will connect to, valid "
           "numbers a 1-998."));

    // Placeholder text; the page's constructor clears it, and checkForDuplicates sets it
    // afterwards.
    statusLabel->setText(tr("Status"));

    upButton->setText(tr("Move Up"));
    upButton->setToolTip(tr("Manually re-order"));
    upButton->setWhatsThis(tr("Move the current process up/down the list ready for Auto numbering."));
    downButton->setText(tr("Move Down"));
    downButton->setToolTip(tr("Manually re-order"));
    // Down shares Up's help text.
    downButton->setWhatsThis(upButton->whatsThis());

    manTemp->setText(tr("Manage Templates"));

    autoNum->setText(tr("Auto Number"));
    autoNum->setToolTip(tr("Auto number the infodriver slots"));
    autoNum->setWhatsThis(
        tr("Allows rapid numbering of the infodriver slots in the order that they are currently "
           "displayed.\n\nIt is possible to number only a group or the current selection, options "
           "for this are displayed when this button is pressed."));

    // The starting text; changeSelection switches it between this and "Clear Selected Slots".
    clearSlotsButton->setText(tr("Clear All Slots"));
    clearSlotsButton->setToolTip(tr("Clear the slots"));
    clearSlotsButton->setWhatsThis(
        tr("Clears either the selected slots, if more than 1 item selected, or all of the slots."));

    copy->setText(tr("Copy to Clipboard"));
    copy->setToolTip(tr("Copy to Clipboard"));
    copy->setWhatsThis(
        tr("Copy the selection to the clipboard for use in external applications such as MS Exel."));

    paste->setText(tr("Paste from Clipboard"));
    paste->setToolTip(tr("Paste from clipboard"));
    paste->setWhatsThis(tr("Paste the clipboard, from external applications such as MS Exel."));

    navToProc->setText(tr("Edit Process"));
    navToProc->setToolTip(tr("Edit the current process"));
    navToProc->setWhatsThis(tr("Go to the process editor and edit the current process."));
}

} // namespace slotcast
