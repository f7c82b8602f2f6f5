/*
 * Builds the widget tree of an input-module page's form, in three parts: a heading row (the module
 * heading, the "Number of Inputs" caption and the count), the filtered input list beside a column
 * of buttons, and a lower group. The lower group holds the shown input's name, the status line,
 * and the dependent-process list with its buttons. The caller's ListMaker supplies the list
 * widget, so each user of the form can put its own list view in the same place. No visible text is
 * set where the widgets are made: languageChange sets it, at the end of the constructor and again
 * on every LanguageChange event. Every widget it touches must therefore exist before it first
 * runs.
 */
#include "inputform.h"

#include "inputlistview.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formlabel.h"
#include "widgets/formparts.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zelk {

namespace {

using formparts::boxLayout;
using formparts::groupLayout;
using formparts::make;
using formparts::makeSunken;
using formparts::vSpacer;

QSizePolicy policy(QSizePolicy::Policy h, QSizePolicy::Policy v)
{
    return QSizePolicy(h, v);
}

} // namespace

InputForm::InputForm(QWidget *parent, const char *name, Qt::WindowFlags fl,
                     const ListMaker &makeList)
    : QWidget(parent, fl)
{
    // Without a name the form is called "dialogBase", the same context languageChange looks its
    // texts up under.
    setObjectName(name ? QLatin1String(name) : QLatin1String("dialogBase"));
    setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Preferred));

    dialogBaseLayout = new QVBoxLayout(this);
    dialogBaseLayout->setObjectName(QStringLiteral("dialogBaseLayout"));
    dialogBaseLayout->setSpacing(formparts::kSpacing);
    dialogBaseLayout->setContentsMargins(formparts::kMargin, formparts::kMargin,
                                         formparts::kMargin, formparts::kMargin);

    // Heading.
    layout24 = boxLayout<QHBoxLayout>("layout24");

    labelFile = make<FormLabel>(this, "labelFile");
    // The module heading gets at least 154 pixels, and stretch 1 gives it all the spare width of
    // the heading row.
    labelFile->setMinimumSize(154, 0);
    makeSunken(labelFile);
    layout24->addWidget(labelFile, 1);

    textLabel3_6_3_2_2_2 = make<FormLabel>(this, "textLabel3_6_3_2_2_2");
    textLabel3_6_3_2_2_2->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    // At least 100 wide, and never narrower than its text: an 80-pixel
    // limit would clip "Number of Inputs".
    textLabel3_6_3_2_2_2->setMinimumSize(
        qMax(100, textLabel3_6_3_2_2_2->fontMetrics().horizontalAdvance(
                      QStringLiteral("Number of Inputs")) + 4), 0);
    textLabel3_6_3_2_2_2->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout24->addWidget(textLabel3_6_3_2_2_2);

    labelNumberInputs = make<FormLabel>(this, "labelNumberInputs");
    // Fixed horizontally, so the count never takes spare width; it keeps 100 by 20 even while
    // empty, and languageChange does empty it.
    labelNumberInputs->setSizePolicy(policy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    labelNumberInputs->setMinimumSize(100, 20);
    makeSunken(labelNumberInputs);
    layout24->addWidget(labelNumberInputs);
    dialogBaseLayout->addLayout(layout24);

    // Input list with the filter and the column of buttons.
    layout7 = boxLayout<QHBoxLayout>("layout7");
    layout5 = boxLayout<QVBoxLayout>("layout5");

    lbFilter = make<FormLabel>(this, "lbFilter");
    layout5->addWidget(lbFilter);
    edFilter = make<QLineEdit>(this, "edFilter");
    edFilter->setFrame(true);
    layout5->addWidget(edFilter);
    // makeList gets this form as the parent and must return the list widget; stretch 1 gives it
    // the column's spare height, and layout5's stretch below gives that column the row's spare
    // width.
    m_list = makeList(this);
    m_list->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    layout5->addWidget(m_list, 1);
    layout7->addLayout(layout5, 1);

    layout12 = boxLayout<QVBoxLayout>("layout12");
    // A 20 by 35 spacer sits above the first button of the column.
    layout12->addItem(vSpacer(20, 35));

    pushEditSelected = make<QPushButton>(this, "pushEditSelected");
    layout12->addWidget(pushEditSelected);

    // Each button added here takes the Minimum policy both ways; a minWidth of 0 leaves its width
    // to its text, as for the clipboard buttons. The order of the calls below is the order of the
    // column from the top.
    const auto minimumButton = [this](const char *buttonName, int minWidth) {
        auto *b = make<QPushButton>(this, buttonName);
        b->setSizePolicy(policy(QSizePolicy::Minimum, QSizePolicy::Minimum));
        if (minWidth > 0)
            b->setMinimumSize(minWidth, 0);
        layout12->addWidget(b);
        return b;
    };
    m_qPushNewNumericInput = minimumButton("m_qPushNewNumericInput", 80);
    m_qPushDuplicate = minimumButton("m_qPushDuplicate", 80);
    m_qPushRename = minimumButton("m_qPushRename", 80);
    m_qPushDelete = minimumButton("m_qPushDelete", 80);
    m_qPushCopyToClipboard = minimumButton("m_qPushCopyToClipboard", 0);
    m_qPushPasteFromClipboard = minimumButton("m_qPushPasteFromClipboard", 0);
    // Paste starts disabled, as do Delete Process and Edit Process further down.
    m_qPushPasteFromClipboard->setEnabled(false);
    layout7->addLayout(layout12);
    dialogBaseLayout->addLayout(layout7, 1);

    // Lower group.
    m_qGroupMain = new ButtonGroupBox(this, "m_qGroupMain");
    m_qGroupMain->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_qGroupMainLayout = groupLayout<QGridLayout>(m_qGroupMain, "m_qGroupMainLayout");

    // Current input and status line.
    m_qLabelInput = make<FormLabel>(m_qGroupMain, "m_qLabelInput");
    m_qLabelInput->setSizePolicy(policy(QSizePolicy::Preferred, QSizePolicy::Preferred));
    m_qLabelInput->setMinimumSize(100, 10);
    // The shown input's name takes a 10-point font, and it is at least 100 pixels wide.
    QFont inputFont = m_qLabelInput->font();
    inputFont.setPointSize(10);
    m_qLabelInput->setFont(inputFont);
    makeSunken(m_qLabelInput);
    textLabel2_4 = make<FormLabel>(m_qGroupMain, "textLabel2_4");
    textLabel2_4->setSizePolicy(policy(QSizePolicy::Fixed, QSizePolicy::Preferred));
    labelErrors = make<QLabel>(m_qGroupMain, "labelErrors");
    // The red is set for both the WindowText and the Text role, so the status line is red in
    // either role. Plain text keeps a message from being read as markup.
    QPalette errorPalette = labelErrors->palette();
    errorPalette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    errorPalette.setColor(QPalette::Text, QColor(255, 0, 0));
    labelErrors->setPalette(errorPalette);
    labelErrors->setTextFormat(Qt::PlainText);
    labelErrors->setWordWrap(true);
    makeSunken(labelErrors);

    // The heading of the input shown keeps the width of its text ("ZELK
    // Driver Status Input - Pump_Driver" was cut to "...Input - Pum" at the
    // default size); the status line takes the rest and wraps in it.
    QSizePolicy errorsPolicy = labelErrors->sizePolicy();
    // With Ignored, the status line's own text width is not asked for by the row, so a long
    // message wraps instead of widening the row; the 150-pixel minimum keeps room to read it.
    errorsPolicy.setHorizontalPolicy(QSizePolicy::Ignored);
    labelErrors->setSizePolicy(errorsPolicy);
    labelErrors->setMinimumWidth(150);

    layout16 = boxLayout<QHBoxLayout>("layout16");
    layout16->addWidget(m_qLabelInput);
    layout16->addWidget(textLabel2_4);
    // Stretch 1 on the status line alone gives it the row's leftover width, while the name and the
    // "Status Messages" caption keep theirs.
    layout16->addWidget(labelErrors, 1);
    m_qGroupMainLayout->addLayout(layout16, 0, 0);

    // Processes that depend on the selected inputs.
    m_qGroupDependantInputProcesses = new ButtonGroupBox(m_qGroupMain,
                                                         "m_qGroupDependantInputProcesses");
    m_qGroupDependantInputProcesses->setSizePolicy(
        policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_qGroupDependantInputProcessesLayout = groupLayout<QVBoxLayout>(
        m_qGroupDependantInputProcesses, "m_qGroupDependantInputProcessesLayout");
    procsListBox = make<ProcessListBox>(m_qGroupDependantInputProcesses, "procsListBox");
    procsListBox->setSizePolicy(policy(QSizePolicy::Expanding, QSizePolicy::Expanding));
    m_qGroupDependantInputProcessesLayout->addWidget(procsListBox, 1);
    m_qPushCreateSelectedInputProcs =
        make<QPushButton>(m_qGroupDependantInputProcesses, "m_qPushCreateSelectedInputProcs");
    m_qGroupDependantInputProcessesLayout->addWidget(m_qPushCreateSelectedInputProcs);
    m_qPushDeleteProc = make<QPushButton>(m_qGroupDependantInputProcesses, "m_qPushDeleteProc");
    m_qPushDeleteProc->setEnabled(false);
    m_qGroupDependantInputProcessesLayout->addWidget(m_qPushDeleteProc);
    m_qPushEditProc = make<QPushButton>(m_qGroupDependantInputProcesses, "m_qPushEditProc");
    m_qPushEditProc->setEnabled(false);
    m_qGroupDependantInputProcessesLayout->addWidget(m_qPushEditProc);

    layout11 = boxLayout<QHBoxLayout>("layout11");
    layout11->addWidget(m_qGroupDependantInputProcesses, 1);
    m_qGroupMainLayout->addLayout(layout11, 1, 0);
    // Only grid row 1 stretches, so the process group takes the group's spare height and the name
    // and status row keeps its own.
    m_qGroupMainLayout->setRowStretch(1, 1);
    dialogBaseLayout->addWidget(m_qGroupMain, 1);

    // Qualified, so InputForm's own texts are set here, whatever a derived class may do later.
    InputForm::languageChange();
}

InputForm::~InputForm() = default;

void InputForm::changeEvent(QEvent *event)
{
    // The texts are set again before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        languageChange();
    QWidget::changeEvent(event);
}

void InputForm::languageChange()
{
    // The texts are looked up under the fixed context "dialogBase", the same for every instance,
    // rather than under the class's own name.
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("dialogBase", text);
    };
    setWindowTitle(tr("dialog"));
    // This is the heading shown while no module is open.
    labelFile->setText(tr("<h1>Module</h1>"));
    textLabel3_6_3_2_2_2->setText(tr("Number of Inputs"));
    // Both the input count here and the status line below are emptied whenever the language
    // changes. They stay empty until their owners fill them again.
    labelNumberInputs->setText(QString());
    lbFilter->setText(tr("Filter"));
    pushEditSelected->setText(tr("Edit Selected"));
    m_qPushNewNumericInput->setText(tr("New Numeric\nInput"));
    m_qPushDuplicate->setText(tr("Duplicate"));
    m_qPushRename->setText(tr("Rename"));
    m_qPushDelete->setText(tr("Delete"));
    m_qPushCopyToClipboard->setText(tr("Copy to Clipboard"));
    m_qPushPasteFromClipboard->setText(tr("Paste from clipboard"));
    m_qGroupMain->setTitle(QString());
    m_qGroupDependantInputProcesses->setTitle(tr("Dependant Input Processes"));
    m_qPushCreateSelectedInputProcs->setText(tr("Create Input Process"));
    m_qPushCreateSelectedInputProcs->setToolTip(
        tr("To create an input process from the selected inputs in the above list ."));
    m_qPushDeleteProc->setText(tr("Delete Process"));
    m_qPushEditProc->setText(tr("Edit Process"));
    m_qLabelInput->setText(tr("NAME"));
    textLabel2_4->setText(tr("<h3>Status Messages</h3>"));
    labelErrors->setText(QString());
}

} // namespace zelk
