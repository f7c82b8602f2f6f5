/*
 * Holds the diagnostics choices of the process page and the dialog that edits them. CheckChoices
 * keeps two modes (input diagnostics or a filter on contribution targets), their options and a
 * min/max range; it is stored as one comma-separated text under a fixed control-settings key and
 * checked by problem(). Three free functions apply the choices: two filter functions for a single
 * process and checkNote() for the note that describes the filter. CheckContDialogBase builds the
 * form. CheckContDialog fills it from choices with setChoices(), reads it back with choices(), and
 * refuses to close on OK while problem() reports something.
 */
#include "checkcont.h"
#include "logicbench/logging.h"

#include "logicbench/constants.h"

#include "widgets/buttongroupbox.h"
#include "widgets/control_settings.h"
#include "widgets/formparts.h"
#include "sdk/prompt/prompt.h"

#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

namespace logicbench {

// ------------------------------------------------------------ the choices

QString CheckChoices::settingsKey()
{
    return settings::kCheckChoices;
}

// Six booleans fill %1 to %6, then min and max fill %7 and %8: input diagnostics with min 1 and
// max 2 gives "true,false,false,false,false,false,1,2".
QString CheckChoices::toStored() const
{
    auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("%1,%2,%3,%4,%5,%6,%7,%8")
        .arg(b(inputDiag), b(emptyInputs), b(unknownInputs), b(contribDiag), b(inputRule),
             b(otherRules))
        .arg(min)
        .arg(max);
}

// Pieces are taken by position; only the exact text true sets a flag, a number that does not parse
// gives 0, and missing pieces keep the defaults.
CheckChoices CheckChoices::fromStored(const QString &text)
{
    CheckChoices c;
    const QStringList pieces = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // Empty text, or text of commas only, gives the defaults.
    if (pieces.isEmpty())
        return c;
    bool *bools[] = {&c.inputDiag, &c.emptyInputs, &c.unknownInputs,
                     &c.contribDiag, &c.inputRule, &c.otherRules};
    for (int i = 0; i < 6 && i < pieces.size(); ++i)
        *bools[i] = pieces.at(i) == QLatin1String("true");
    if (pieces.size() > 6)
        c.min = pieces.at(6).toInt();
    if (pieces.size() > 7)
        c.max = pieces.at(7).toInt();
    return c;
}

CheckChoices CheckChoices::read()
{
    return fromStored(zelk::readControlSetting(settingsKey()));
}

void CheckChoices::store() const
{
    zelk::writeControlSetting(toStored(), settingsKey());
}

// Checks run in this order and the first failing one is returned; an empty string means the
// choices can be accepted. Min against Max is checked only in contribution mode.
QString CheckChoices::problem() const
{
    if (contribDiag && !inputRule && !otherRules)
        return QStringLiteral("At least one of INPUT and OR has to be checked!");
    if (contribDiag && max < min)
        return QStringLiteral("Min has to be smaller or equal than Max!");
    if (inputDiag && !emptyInputs && !unknownInputs)
        return QStringLiteral("At least one of the input filtering options has to be selected!");
    return QString();
}

bool CheckChoices::operator==(const CheckChoices &o) const
{
    return inputDiag == o.inputDiag && emptyInputs == o.emptyInputs
        && unknownInputs == o.unknownInputs && contribDiag == o.contribDiag
        && inputRule == o.inputRule && otherRules == o.otherRules && min == o.min
        && max == o.max;
}

// Leaves the test to the process, passing which of the two input problems to look for.
bool passesInputDiagnostics(const cProcess &process, const CheckChoices &choices,
                            const ProcessRegistry &registry)
{
    return process.hasInputProblem(choices.emptyInputs, choices.unknownInputs, registry);
}

// The number of contribution targets must lie within min and max inclusive: with 1 and 2, a
// process with 0 or 3 targets is left out. Its rule must then be chosen (INPUT for RuleInput, OR
// for any other rule), and its name must match the filter.
bool passesContributionFilter(const cProcess &process, const CheckChoices &choices,
                              const QRegularExpression &nameFilter)
{
    const int n = int(process.contributesTo.size());
    if (n < choices.min || n > choices.max)
        return false;
    const bool typeOk = process.rule == cProcess::RuleInput ? choices.inputRule : choices.otherRules;
    return typeOk && nameFilter.match(process.name()).hasMatch();
}

QString checkNote(const CheckChoices &choices)
{
    // Input diagnostics take precedence over the contribution note; with neither mode the note is
    // empty.
    if (choices.inputDiag)
        return QStringLiteral("<<filtered to contain processes with invalid input list>>");
    // With INPUT only, min 1 and max 2 this gives "<<filtered to contain INPUT processes
    // contributing to 1 to 2 overalls>>".
    if (choices.contribDiag)
        return QStringLiteral("<<filtered to contain %1%2processes contributing to %3 to %4 overalls>>")
            .arg(choices.inputRule ? QStringLiteral("INPUT ") : QString(),
                 choices.otherRules ? QStringLiteral("OR (and others) ") : QString())
            .arg(choices.min)
            .arg(choices.max);
    return QString();
}

// ---------------------------------------------------------- the form

CheckContDialogBase::CheckContDialogBase(QWidget *parent, const char *name, bool modal,
                                         Qt::WindowFlags flags)
    : QDialog(parent, flags)
{
    // A null name gives the class name as the object name.
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("CheckContDialogBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *top = new QVBoxLayout(this);

    buttonGroup1 = new zelk::ButtonGroupBox(this, "buttonGroup1");
    auto *group = new QVBoxLayout(buttonGroup1);

    rbInputDiag = new QRadioButton(buttonGroup1);
    rbInputDiag->setObjectName(QStringLiteral("rbInputDiag"));
    // Input diagnostics is the mode checked at start.
    rbInputDiag->setChecked(true);
    group->addWidget(rbInputDiag);

    // Puts a fixed 20-pixel spacer before a block of options, so it sits indented under its radio
    // button.
    auto indented = [](QLayout *inner) {
        auto *row = new QHBoxLayout;
        row->addSpacerItem(new QSpacerItem(20, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
        row->addLayout(inner);
        return row;
    };

    auto *inputOptions = new QVBoxLayout;
    cbEmpty = new QCheckBox(buttonGroup1);
    cbEmpty->setObjectName(QStringLiteral("cbEmpty"));
    cbInvalid = new QCheckBox(buttonGroup1);
    cbInvalid->setObjectName(QStringLiteral("cbInvalid"));
    inputOptions->addWidget(cbEmpty);
    inputOptions->addWidget(cbInvalid);
    group->addLayout(indented(inputOptions));

    rbContribDiag = new QRadioButton(buttonGroup1);
    rbContribDiag->setObjectName(QStringLiteral("rbContribDiag"));
    group->addWidget(rbContribDiag);

    auto *contribOptions = new QVBoxLayout;
    lbDescription = new QLabel(buttonGroup1);
    lbDescription->setObjectName(QStringLiteral("lbDescription"));
    lbDescription->setWordWrap(true);
    lbDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    contribOptions->addWidget(lbDescription);

    auto *grid = new QGridLayout;
    cbInput = new QCheckBox(buttonGroup1);
    cbInput->setObjectName(QStringLiteral("cbInput"));
    cbInput->setChecked(true);
    lbMin = new QLabel(buttonGroup1);
    lbMin->setObjectName(QStringLiteral("lbMin"));
    spMin = new QSpinBox(buttonGroup1);
    spMin->setObjectName(QStringLiteral("spMin"));
    // Both counts run from 0 to 99 and start at 1 and 2.
    spMin->setRange(0, 99);
    spMin->setValue(1);
    cbOr = new QCheckBox(buttonGroup1);
    cbOr->setObjectName(QStringLiteral("cbOr"));
    lbMax = new QLabel(buttonGroup1);
    lbMax->setObjectName(QStringLiteral("lbMax"));
    spMax = new QSpinBox(buttonGroup1);
    spMax->setObjectName(QStringLiteral("spMax"));
    spMax->setRange(0, 99);
    spMax->setValue(2);
    grid->addWidget(cbInput, 0, 0);
    grid->addWidget(lbMin, 0, 1);
    grid->addWidget(spMin, 0, 2);
    grid->addWidget(cbOr, 1, 0);
    grid->addWidget(lbMax, 1, 1);
    grid->addWidget(spMax, 1, 2);
    contribOptions->addLayout(grid);
    group->addLayout(indented(contribOptions));

    // Both radio buttons go in one exclusive group, so that checking one unchecks the other.
    buttonGroup1->insert(rbInputDiag);
    buttonGroup1->insert(rbContribDiag);
    buttonGroup1->setExclusive(true);
    top->addWidget(buttonGroup1);

    // Creates buttonOk and buttonCancel, whose texts languageChange sets below, so this call must
    // come first.
    zelk::formparts::addOkCancel(this, top, buttonOk, buttonCancel, zelk::formparts::ButtonRow::Apart);

    languageChange();
    // At least 306 by 305 pixels, taken after the texts are set, so the hint includes them.
    setMinimumSize(QSize(306, 305).expandedTo(minimumSizeHint()));

    setTabOrder(cbInput, cbOr);
    setTabOrder(cbOr, spMin);
    setTabOrder(spMin, spMax);
    setTabOrder(spMax, buttonOk);
    setTabOrder(buttonOk, buttonCancel);

    // clicked is sent for user clicks and not for setChecked, which is why setChoices calls the
    // handlers itself.
    connect(rbInputDiag, &QRadioButton::clicked, this, [this] { rbInputDiag_clicked(); });
    connect(rbContribDiag, &QRadioButton::clicked, this, [this] { rbContribDiag_clicked(); });
}

CheckContDialogBase::~CheckContDialogBase() = default;

void CheckContDialogBase::rbInputDiag_clicked()
{
    qCWarning(lcLogicbench, "CheckContDialogBase::rbInputDiag_clicked(): Not implemented yet");
}

void CheckContDialogBase::rbContribDiag_clicked()
{
    qCWarning(lcLogicbench, "CheckContDialogBase::rbContribDiag_clicked(): Not implemented yet");
}

void CheckContDialogBase::languageChange()
{
    setWindowTitle(tr("Contribution Diagnostics"));
    buttonGroup1->setTitle(tr("Diagnostics options"));
    rbInputDiag->setText(tr("Input diagnostics"));
    cbEmpty->setText(tr("Processes with empty input list"));
    cbInvalid->setText(tr("Invalid process on input list"));
    rbContribDiag->setText(tr("Filter on number of contribution targets"));
    lbDescription->setText(tr("Check the process type you are interested in, and the minimum and "
                              "maximum number of the output processes."));
    cbInput->setText(tr("INPUT"));
    lbMin->setText(tr("Min:"));
    cbOr->setText(tr("OR and others"));
    lbMax->setText(tr("Max:"));
    buttonOk->setText(tr("&OK"));
    buttonOk->setShortcut(QKeySequence(tr("Alt+O")));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

// ---------------------------------------------------------- the dialog

CheckContDialog::CheckContDialog(QWidget *parent, const char *name, bool modal,
                                 Qt::WindowFlags flags)
    : CheckContDialogBase(parent, name, modal, flags)
{
}

void CheckContDialog::setChoices(const CheckChoices &c)
{
    // Neither mode may be stored: an exclusive group would not let both
    // radio buttons go unchecked.
    buttonGroup1->setExclusive(false);
    rbInputDiag->setChecked(false);
    rbContribDiag->setChecked(false);
    buttonGroup1->setExclusive(true);
    // Checked while the group is exclusive, so that it knows which one is.
    if (c.inputDiag)
        rbInputDiag->setChecked(true);
    else if (c.contribDiag)
        rbContribDiag->setChecked(true);
    // Options of both modes are set whichever mode is chosen.
    cbEmpty->setChecked(c.emptyInputs);
    cbInvalid->setChecked(c.unknownInputs);
    cbInput->setChecked(c.inputRule);
    cbOr->setChecked(c.otherRules);
    spMin->setValue(c.min);
    spMax->setValue(c.max);
    // Enables the widgets of the chosen mode; when neither mode was stored the contribution
    // widgets end up enabled.
    if (rbInputDiag->isChecked())
        rbInputDiag_clicked();
    else
        rbContribDiag_clicked();
}

// Reads every widget back into a new set of choices, including those of the mode that is not
// chosen.
CheckChoices CheckContDialog::choices() const
{
    CheckChoices c;
    c.inputDiag = rbInputDiag->isChecked();
    c.emptyInputs = cbEmpty->isChecked();
    c.unknownInputs = cbInvalid->isChecked();
    c.contribDiag = rbContribDiag->isChecked();
    c.inputRule = cbInput->isChecked();
    c.otherRules = cbOr->isChecked();
    c.min = spMin->value();
    c.max = spMax->value();
    return c;
}

// On a problem the warning is shown and the dialog stays open with its values.
void CheckContDialog::accept()
{
    const QString problem = choices().problem();
    if (!problem.isEmpty()) {
        zelk::prompt::warning(this, QStringLiteral("Alarms/Processes"), problem);
        return;
    }
    QDialog::accept();
}

// Enables the input-list options and disables every contribution option.
void CheckContDialog::rbInputDiag_clicked()
{
    cbEmpty->setEnabled(true);
    cbInvalid->setEnabled(true);
    for (QWidget *w : {static_cast<QWidget *>(cbInput), static_cast<QWidget *>(cbOr),
                       static_cast<QWidget *>(lbMin), static_cast<QWidget *>(lbMax),
                       static_cast<QWidget *>(spMin), static_cast<QWidget *>(spMax),
                       static_cast<QWidget *>(lbDescription)})
        w->setEnabled(false);
}

// The reverse of the input diagnostics handler: the contribution options are enabled and the
// input-list options disabled.
void CheckContDialog::rbContribDiag_clicked()
{
    cbEmpty->setEnabled(false);
    cbInvalid->setEnabled(false);
    for (QWidget *w : {static_cast<QWidget *>(cbInput), static_cast<QWidget *>(cbOr),
                       static_cast<QWidget *>(lbMin), static_cast<QWidget *>(lbMax),
                       static_cast<QWidget *>(spMin), static_cast<QWidget *>(spMax),
                       static_cast<QWidget *>(lbDescription)})
        w->setEnabled(true);
}

} // namespace logicbench
