/*
 * Builds the process configuration form: a header with the process name and a process count, then
 * a horizontal splitter with settings on the left and output navigation on the right. The left
 * pane has group, action, mask and latch controls, a stacked widget with one page per action kind,
 * and a notes editor. The pages are added in the same order as comboRule's items, so index n of
 * each names the same action. Besides building the widgets and setting their texts, the form makes
 * one connection, letting latch enable ackOnce. Filling and reading values goes through the public
 * widget members.
 */
#include "proc_config.h"

#include "widgets/cfg_listview.h"
#include "widgets/cfg_table.h"
#include "widgets/formparts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace logicbench {

namespace {

using zelk::formparts::named;
using zelk::formparts::sunkenLabel;

// The combo is not editable, so the user can only pick one of the listed items.
QComboBox *readOnlyCombo(QWidget *parent, const char *name)
{
    auto *combo = named(new QComboBox(parent), name);
    combo->setEditable(false);
    return combo;
}

// The page is appended, so its index equals the number of pages added before it. BLANK is 0, INPUT
// 1 and so on up to holdoff at 7.
QWidget *stackPage(QStackedWidget *stack, const char *name)
{
    auto *page = named(new QWidget(stack), name);
    stack->addWidget(page);
    return page;
}

} // namespace

proc_config::proc_config(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    // A null `name` gives the object name "proc_config".
    setObjectName(QString::fromLatin1(name ? name : "proc_config"));

    auto *formLayout = new QVBoxLayout(this);
    formLayout->setContentsMargins(11, 11, 11, 11);
    formLayout->setSpacing(6);

    // Header row
    auto *header = new QHBoxLayout;
    header->setSpacing(6);
    labelProc = sunkenLabel(this, "labelProc");
    labelProc->setWordWrap(true);
    labelProc->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // Rich text lets the <h1> markup set in languageChange render as a heading.
    labelProc->setTextFormat(Qt::RichText);
    // Stretch 1 lets the name label take the spare width, while the count label keeps at least 100
    // by 20.
    header->addWidget(labelProc, 1);
    textLabel3_6 = named(new QLabel(this), "textLabel3_6");
    header->addWidget(textLabel3_6);
    labelNumberProcesses = sunkenLabel(this, "labelNumberProcesses");
    labelNumberProcesses->setMinimumSize(100, 20);
    header->addWidget(labelNumberProcesses);
    formLayout->addLayout(header);

    splitter1 = named(new QSplitter(Qt::Horizontal, this), "splitter1");
    // Stretch 1 gives the splitter all the vertical space below the header.
    formLayout->addWidget(splitter1, 1);

    // Left pane
    auto *left = named(new QWidget(splitter1), "leftPane");
    auto *leftLayout = new QVBoxLayout(left);
    // The panes have no margins of their own; the outer layout's 11-pixel margins frame them.
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->setSpacing(6);
    auto *grid = new QGridLayout;
    grid->setSpacing(6);

    ackOnce = named(new QCheckBox(left), "ackOnce");
    // ackOnce starts disabled and is enabled only while latch is checked, through the connection
    // made at the end of the constructor.
    ackOnce->setEnabled(false);
    ackOnce->setMinimumWidth(130);

    actionFrame = named(new QGroupBox(left), "actionFrame");
    actionFrame->setMinimumWidth(280);
    auto *actionLayout = new QHBoxLayout(actionFrame);
    comboRule = readOnlyCombo(actionFrame, "comboRule");
    comboRule->setMinimumWidth(50);
    comboRule->setDuplicatesEnabled(false);
    actionLayout->addWidget(comboRule);

    maskFrame = named(new QGroupBox(left), "maskFrame");
    maskFrame->setMinimumWidth(280);
    auto *maskLayout = new QGridLayout(maskFrame);
    m_pqLabelMask = sunkenLabel(maskFrame, "m_pqLabelMask", QFrame::StyledPanel);
    // Plain text shows a process name containing < or & literally instead of reading it as markup.
    // notInput and holdoffInput are set the same way.
    m_pqLabelMask->setTextFormat(Qt::PlainText);
    // The mask label spans both columns, above the Clear and Change buttons.
    maskLayout->addWidget(m_pqLabelMask, 0, 0, 1, 2);
    maskClear = named(new QPushButton(maskFrame), "maskClear");
    maskLayout->addWidget(maskClear, 1, 0);
    maskChangeInput = named(new QPushButton(maskFrame), "maskChangeInput");
    maskLayout->addWidget(maskChangeInput, 1, 1);

    groupFrame = named(new QGroupBox(left), "groupFrame");
    groupFrame->setMinimumWidth(280);
    auto *groupLayout = new QHBoxLayout(groupFrame);
    comboGroup = readOnlyCombo(groupFrame, "comboGroup");
    comboGroup->setMinimumWidth(100);
    comboGroup->setDuplicatesEnabled(false);
    groupLayout->addWidget(comboGroup);

    latch = named(new QCheckBox(left), "latch");
    latch->setMinimumWidth(140);

    // From top to bottom: group, action and mask, each across both columns, then latch and ackOnce
    // side by side.
    grid->addWidget(groupFrame, 0, 0, 1, 2);
    grid->addWidget(actionFrame, 1, 0, 1, 2);
    grid->addWidget(maskFrame, 2, 0, 1, 2);
    grid->addWidget(latch, 3, 0);
    grid->addWidget(ackOnce, 3, 1);
    leftLayout->addLayout(grid);

    // The page stack
    stack = named(new QStackedWidget(left), "stack");
    // BLANK has no content; it sits at index 0, matching the "- - -" item of comboRule.
    BLANK = stackPage(stack, "BLANK");

    INPUT = stackPage(stack, "INPUT");
    {
        auto *pageLayout = new QVBoxLayout(INPUT);
        groupBox4 = named(new QGroupBox(INPUT), "groupBox4");
        groupBox4->setMinimumWidth(280);
        auto *box = new QGridLayout(groupBox4);
        textLabel1 = named(new QLabel(groupBox4), "textLabel1");
        inBlock = readOnlyCombo(groupBox4, "inBlock");
        textLabel1_2 = named(new QLabel(groupBox4), "textLabel1_2");
        inSlot = readOnlyCombo(groupBox4, "inSlot");
        editInput = named(new QPushButton(groupBox4), "editInput");
        // Block goes above slot, and Edit Input sits under the slot combo. Column 1 stretches so
        // the combos take the width.
        box->addWidget(textLabel1, 0, 0);
        box->addWidget(inBlock, 0, 1);
        box->addWidget(textLabel1_2, 1, 0);
        box->addWidget(inSlot, 1, 1);
        box->addWidget(editInput, 2, 1);
        box->setColumnStretch(1, 1);
        pageLayout->addWidget(groupBox4);
        pageLayout->addStretch(1);
    }

    AND = stackPage(stack, "AND");
    {
        auto *pageLayout = new QVBoxLayout(AND);
        groupBox8 = named(new QGroupBox(AND), "groupBox8");
        auto *box = new QVBoxLayout(groupBox8);
        andInputs = named(new QListWidget(groupBox8), "andInputs");
        // The AND and OR lists are at least 250 by 150, and each takes the spare height of its
        // group box.
        andInputs->setMinimumSize(250, 150);
        andAddInput = named(new QPushButton(groupBox8), "andAddInput");
        box->addWidget(andInputs, 1);
        box->addWidget(andAddInput);
        pageLayout->addWidget(groupBox8);
    }

    OR = stackPage(stack, "OR");
    {
        auto *pageLayout = new QVBoxLayout(OR);
        groupBox7 = named(new QGroupBox(OR), "groupBox7");
        auto *box = new QVBoxLayout(groupBox7);
        orInputs = named(new QListWidget(groupBox7), "orInputs");
        orInputs->setMinimumSize(250, 150);
        RetriggerOr = named(new QCheckBox(groupBox7), "RetriggerOr");
        IgnoreIntermediate = named(new QCheckBox(groupBox7), "IgnoreIntermediate");
        orAddInput = named(new QPushButton(groupBox7), "orAddInput");
        box->addWidget(orInputs, 1);
        // The OR page differs from AND only by these two check boxes between the list and the
        // button.
        box->addWidget(RetriggerOr);
        box->addWidget(IgnoreIntermediate);
        box->addWidget(orAddInput);
        pageLayout->addWidget(groupBox7);
    }

    NOT = stackPage(stack, "NOT");
    {
        auto *pageLayout = new QVBoxLayout(NOT);
        groupBox6 = named(new QGroupBox(NOT), "groupBox6");
        groupBox6->setMinimumWidth(280);
        auto *box = new QHBoxLayout(groupBox6);
        // NOT takes a single input, shown as a label and changed through its button, unlike the
        // lists of AND and OR.
        notInput = sunkenLabel(groupBox6, "notInput", QFrame::StyledPanel);
        notInput->setTextFormat(Qt::PlainText);
        notChangeInput = named(new QPushButton(groupBox6), "notChangeInput");
        box->addWidget(notInput, 1);
        box->addWidget(notChangeInput);
        pageLayout->addWidget(groupBox6);
        pageLayout->addStretch(1);
    }

    TRUTH = stackPage(stack, "TRUTH");
    {
        auto *pageLayout = new QVBoxLayout(TRUTH);
        groupBox10 = named(new QGroupBox(TRUTH), "groupBox10");
        auto *box = new QVBoxLayout(groupBox10);
        truth = new cfg_Table(groupBox10, "truth");
        truth->setMinimumSize(40, 40);
        // With no selection mode, clicks on the table select no cells.
        truth->setSelectionMode(QAbstractItemView::NoSelection);
        auto *buttons = new QHBoxLayout;
        truthAddInput = named(new QPushButton(groupBox10), "truthAddInput");
        truthAddCol = named(new QPushButton(groupBox10), "truthAddCol");
        truthDeleteCol = named(new QPushButton(groupBox10), "truthDeleteCol");
        // Delete Column starts disabled, and nothing in this file enables it.
        truthDeleteCol->setEnabled(false);
        buttons->addWidget(truthAddInput);
        buttons->addWidget(truthAddCol);
        buttons->addWidget(truthDeleteCol);
        box->addWidget(truth, 1);
        box->addLayout(buttons);
        pageLayout->addWidget(groupBox10);
    }

    TIME = stackPage(stack, "TIME");
    {
        auto *pageLayout = new QVBoxLayout(TIME);
        groupBox9 = named(new QGroupBox(TIME), "groupBox9");
        groupBox9->setMinimumWidth(280);
        auto *box = new QHBoxLayout(groupBox9);
        dayGroup = named(new QGroupBox(groupBox9), "dayGroup");
        auto *days = new QVBoxLayout(dayGroup);
        dayButtons = new QButtonGroup(dayGroup);
        dayButtons->setObjectName(QStringLiteral("dayButtons"));
        // The group is non-exclusive, so any number of days can be ticked at once.
        dayButtons->setExclusive(false);
        // The boxes are shown Monday to Sunday, but their ids run Monday 1 through Saturday 6 and
        // Sunday 0. The seventh entry, day0, gets id 0 and the object name "day0".
        QCheckBox **boxes[] = { &day1, &day2, &day3, &day4, &day5, &day6, &day0 };
        const int ids[] = { 1, 2, 3, 4, 5, 6, 0 };
        for (int i = 0; i < 7; ++i) {
            auto *day = new QCheckBox(dayGroup);
            day->setObjectName(QStringLiteral("day%1").arg(ids[i]));
            *boxes[i] = day;
            days->addWidget(day);
            dayButtons->addButton(day, ids[i]);
        }
        groupBox2_3 = named(new QGroupBox(groupBox9), "groupBox2_3");
        auto *times = new QGridLayout(groupBox2_3);
        timeStart = named(new QTimeEdit(groupBox2_3), "timeStart");
        // The time edits use a 24-hour format with no seconds, for both start and end.
        timeStart->setDisplayFormat(QStringLiteral("HH:mm"));
        timeEnd = named(new QTimeEdit(groupBox2_3), "timeEnd");
        timeEnd->setDisplayFormat(QStringLiteral("HH:mm"));
        textLabel2 = named(new QLabel(groupBox2_3), "textLabel2");
        textLabel3 = named(new QLabel(groupBox2_3), "textLabel3");
        times->addWidget(timeStart, 0, 0);
        times->addWidget(textLabel2, 0, 1);
        times->addWidget(timeEnd, 1, 0);
        times->addWidget(textLabel3, 1, 1);
        // Stretch on the empty row 2 keeps the time edits at the top of their box.
        times->setRowStretch(2, 1);
        box->addWidget(dayGroup);
        box->addWidget(groupBox2_3);
        pageLayout->addWidget(groupBox9);
        pageLayout->addStretch(1);
    }

    holdoff = stackPage(stack, "holdoff");
    {
        auto *pageLayout = new QVBoxLayout(holdoff);
        groupBox6_2 = named(new QGroupBox(holdoff), "groupBox6_2");
        auto *box = new QHBoxLayout(groupBox6_2);
        holdoffInput = sunkenLabel(groupBox6_2, "holdoffInput", QFrame::StyledPanel);
        holdoffInput->setTextFormat(Qt::PlainText);
        holdoffChangeInput = named(new QPushButton(groupBox6_2), "holdoffChangeInput");
        box->addWidget(holdoffInput, 1);
        box->addWidget(holdoffChangeInput);
        buttonGroup1_2_2 = named(new QGroupBox(holdoff), "buttonGroup1_2_2");
        auto *delay = new QVBoxLayout(buttonGroup1_2_2);
        // The delay is free text; no validator is set on it here.
        holdoffDelay = named(new QLineEdit(buttonGroup1_2_2), "holdoffDelay");
        delay->addWidget(holdoffDelay);
        pageLayout->addWidget(groupBox6_2);
        pageLayout->addWidget(buttonGroup1_2_2);
        pageLayout->addStretch(1);
    }
    // The stack sits below the settings grid and above the notes.
    leftLayout->addWidget(stack);

    textLabel1_3 = named(new QLabel(left), "textLabel1_3");
    leftLayout->addWidget(textLabel1_3);
    textNotes = named(new QPlainTextEdit(left), "textNotes");
    // Stretch 1 lets the notes take the remaining height of the left pane.
    leftLayout->addWidget(textNotes, 1);

    // Right pane
    auto *right = named(new QWidget(splitter1), "rightPane");
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(6);
    groupBox2 = named(new QGroupBox(right), "groupBox2");
    {
        auto *box = new QVBoxLayout(groupBox2);
        listOutputs = new cfg_ListView(groupBox2, "listOutputs");
        editContributesTo = named(new QPushButton(groupBox2), "editContributesTo");
        box->addWidget(listOutputs, 1);
        box->addWidget(editContributesTo);
    }
    groupBox2_2 = named(new QGroupBox(right), "groupBox2_2");
    {
        auto *box = new QVBoxLayout(groupBox2_2);
        listOutputModules = new cfg_ListView(groupBox2_2, "listOutputModules");
        editOutputs = named(new QPushButton(groupBox2_2), "editOutputs");
        box->addWidget(listOutputModules, 1);
        box->addWidget(editOutputs);
    }
    rightLayout->addWidget(groupBox2, 1);
    // Equal stretch splits the right pane's height evenly between the two lists.
    rightLayout->addWidget(groupBox2_2, 1);

    // Both panes were built with the splitter as parent. addWidget on a widget already in a
    // splitter moves it to the end, so these calls fix the left-then-right order.
    splitter1->addWidget(left);
    splitter1->addWidget(right);

    // This runs after every widget exists, because languageChange sets texts on all of them.
    languageChange();
    // The form is 772 by 821 unless the layout's minimum hint is larger in either dimension.
    resize(QSize(772, 821).expandedTo(minimumSizeHint()));

    // toggled fires for setChecked calls as well as clicks, so setting latch from code also
    // enables or disables ackOnce. ackOnce's own checked state is left as it is.
    connect(latch, &QCheckBox::toggled, ackOnce, &QWidget::setEnabled);
}

proc_config::~proc_config() = default;

// This may run again to re-translate; each call replaces every text it sets.
void proc_config::languageChange()
{
    setWindowTitle(tr("Form1"));
    labelProc->setText(tr("<h1>Process Name</h1>"));
    labelProc->setToolTip(tr("Selected Process"));
    labelProc->setWhatsThis(tr("<h3>Process Name</h3>\nThis is the currently selected process name"));
    textLabel3_6->setText(tr("Number of Processes"));
    ackOnce->setText(tr("Ack Once Only"));
    actionFrame->setTitle(tr("Action"));

    // Clearing and refilling leaves the first item, "- - -", current, whatever was chosen before.
    comboRule->clear();
    // Item order 0 to 7: none, Input, AND, OR, NOT, truth table, time of day, holdoff. This is the
    // order of the stack pages.
    comboRule->addItems({ tr("- - -"), tr("Input"), tr("AND process"), tr("OR process"),
                          tr("NOT process"), tr("Truth Table process"), tr("Time of Day"),
                          tr("Holdoff") });
    comboRule->setToolTip(tr("Current action"));
    comboRule->setWhatsThis(tr(
        "<h3></h3>Each process is an action, these are: -\n"
        "<h3>Input</h3>\nTakes the output of an input module and makes it available to other processes.\n"
        "<h3>AND</h3>\nPerforms a logical AND operation on the inputs.\n"
        "<h3>OR</h3>\nPerforms a logical OR operation on the inputs.\n"
        "<h3>NOT</h3>\nPerforms a logical NOT operation on the input.\n"
        "<h3>TRUTH TABLE</h3>\nPerforms a custom logical operation on the inputs as set by the user in a truth table.\n"
        "<h3>Time of Day</h3>\nThe process is set as true between certain times. This is useful for masking processes at a certain time of day\n"
        "<h3>Hold-Off</h3>\nThe process is only in the fail state when the input has been faulty for a set period of time.  "
        "This is useful to hide faults that are only present for a short time period."));

    maskFrame->setTitle(tr("Mask"));
    maskFrame->setToolTip(tr("Mask this process"));
    maskFrame->setWhatsThis(tr(
        "When the mask is active the current process is set as OK, at all other times the process "
        "behaves as normal. This can be used to hide a fault when part of a system is not in use, "
        "i.e. ignore satelite reciver alarms when not in use."));
    maskClear->setText(tr("Clear"));
    maskChangeInput->setText(tr("Change"));
    groupFrame->setTitle(tr("Group"));
    comboGroup->setToolTip(tr("Group"));
    comboGroup->setWhatsThis(tr(
        "Each process can be in a group, enabling processes that are related to each other to be "
        "found quickly. Select a group for the current process to be a member of."));
    latch->setText(tr("Latch Output"));
    latch->setToolTip(tr("Latch the output"));
    latch->setWhatsThis(tr(
        "Setthe output to 'Latched' when it goes from 'Fail' to 'OK', forcing the user to "
        "acknowledge before the process will return to 'OK'"));

    groupBox4->setTitle(tr("Input"));
    groupBox4->setToolTip(tr("Input selection"));
    groupBox4->setWhatsThis(tr(
        "Select which input block, and which slot on that block, feed this process. The Block can "
        "be editied by pressing 'Edit Input'."));
    textLabel1->setText(tr("Block:"));
    textLabel1_2->setText(tr("Slot:"));
    editInput->setText(tr("Edit Input"));

    // One translated help text serves both the AND and OR group boxes.
    const QString inputsHelp = tr("Select which processes are inputs to the current process");
    groupBox8->setTitle(tr("AND Input"));
    groupBox8->setToolTip(tr("Input Selection"));
    groupBox8->setWhatsThis(inputsHelp);
    andAddInput->setText(tr("Change Inputs"));
    groupBox7->setTitle(tr("OR Input"));
    groupBox7->setToolTip(tr("Input selection"));
    groupBox7->setWhatsThis(inputsHelp);
    RetriggerOr->setText(tr("Re-trigger on new error"));
    IgnoreIntermediate->setText(tr("Ignore latched, ack etc."));
    IgnoreIntermediate->setWhatsThis(tr(
        "Ignore inputs that are latched or acknowledged, only trigger on inputs that are on or forced on."));
    orAddInput->setText(tr("Change Inputs"));

    groupBox6->setTitle(tr("NOT Input"));
    groupBox6->setToolTip(tr("Input Selection"));
    groupBox6->setWhatsThis(tr("Select which process is an input to the current process"));
    notChangeInput->setText(tr("Change"));

    groupBox10->setTitle(tr("Truth Table"));
    truth->setToolTip(tr("Truth table settings"));
    // The what's-this text is built from two translated pieces joined by a run of spaces.
    truth->setWhatsThis(tr("The current Truth Table. If any column matches the current state of the "
                           "inputs then the output is 'Fail'. ? is a wildcard state.\n")
                        + QString(48, QLatin1Char(' '))
                        + tr("\nAdditional columns can be added by pressing 'Add Column'\n"
                             "Inputs can be altered by pressing 'Change Inputs'"));
    truthAddInput->setText(tr("Change Inputs"));
    truthAddCol->setText(tr("Add Column"));
    truthDeleteCol->setText(tr("Delete Column"));

    groupBox9->setTitle(tr("Time Of Day Settings"));
    groupBox9->setToolTip(tr("Time of Day settings"));
    groupBox9->setWhatsThis(tr(
        "The outputs of this process is 'Fail' between the specified time on the specified days, if "
        "the Start time is after the End time the process will be in 'Fail' over the midnight "
        "period, starting on the days specified, finishing on the following day, even if that day "
        "is not ticked."));
    dayGroup->setTitle(tr("Days"));
    // The day texts follow the members, not the layout position; day0 is Sunday and is shown last.
    day1->setText(tr("Monday"));
    day2->setText(tr("Tuesday"));
    day3->setText(tr("Wednesday"));
    day4->setText(tr("Thursday"));
    day5->setText(tr("Friday"));
    day6->setText(tr("Saturday"));
    day0->setText(tr("Sunday"));
    groupBox2_3->setTitle(tr("Time"));
    textLabel2->setText(tr("Start"));
    textLabel3->setText(tr("End"));

    // The holdoff page keeps its input and its delay in separate group boxes, each titled and
    // explained here.
    groupBox6_2->setTitle(tr("Holdoff Input"));
    groupBox6_2->setToolTip(tr("Hold off input"));
    groupBox6_2->setWhatsThis(tr("Select the input for this process."));
    holdoffChangeInput->setText(tr("Change"));
    buttonGroup1_2_2->setTitle(tr("Delay"));
    buttonGroup1_2_2->setToolTip(tr("Delay before output changes"));
    buttonGroup1_2_2->setWhatsThis(tr(
        "Set the time period that the input has to be in 'Fail' before the process is in 'Fail'."));

    textLabel1_3->setText(tr("Notes:"));
    // The Contributes To list and its edit button come first on the right, above the output
    // modules.
    groupBox2->setTitle(tr("Contributes To"));
    groupBox2->setToolTip(tr("Current process is used by these other processes"));
    editContributesTo->setText(tr("Edit Process"));
    groupBox2_2->setTitle(tr("Output Modules"));
    groupBox2_2->setToolTip(tr("Output module navigation"));
    groupBox2_2->setWhatsThis(tr(
        "List of output modules that the current process can be configured to action.\n"
        "Edit the output configuration by pressing 'Edit Outputs'."));
    editOutputs->setText(tr("Edit Outputs"));
}

} // namespace logicbench
