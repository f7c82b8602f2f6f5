#include "editselected.h"

#include "widgets/formparts.h"

#include "inwatch/records/cinput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <cmath>
#include <initializer_list>

namespace inwatch {

namespace {

using zelk::formparts::named;

QGroupBox *frameless(QWidget *parent, const char *name)
{
    auto *box = named(new QGroupBox(parent), name);
    box->setFlat(true);
    box->setEnabled(false);
    return box;
}

int tenths(float seconds)
{
    return int(std::lround(double(seconds) * 10.0));
}

float seconds(int tenths)
{
    return float(tenths) / 10.0f;
}

} // namespace

editSelectedBase::editSelectedBase(QWidget *parent, const char *name, bool modal,
                                   Qt::WindowFlags fl)
    : QDialog(parent, fl)
{
    setObjectName(QLatin1String(name ? name : "editSelectedBase"));
    setModal(modal);
    setSizeGripEnabled(true);

    auto *top = new QVBoxLayout(this);
    m_qTabDialogMain = named(new QTabWidget(this), "m_qTabDialogMain");
    top->addWidget(m_qTabDialogMain, 1);

    // Input states.
    auto *states = named(new QWidget(m_qTabDialogMain), "TabStates");
    {
        auto *layout = new QVBoxLayout(states);
        checkStatesChange = named(new QCheckBox(states), "checkStatesChange");
        layout->addWidget(checkStatesChange);
        buttonGroupSignalOn = named(new QGroupBox(states), "buttonGroupSignalOn");
        buttonGroupSignalOn->setEnabled(false);
        auto *signalRow = new QHBoxLayout(buttonGroupSignalOn);
        radioAlarm = named(new QRadioButton(buttonGroupSignalOn), "radioAlarm");
        radioOk = named(new QRadioButton(buttonGroupSignalOn), "radioOk");
        signalRow->addWidget(radioAlarm);
        signalRow->addWidget(radioOk);
        layout->addWidget(buttonGroupSignalOn);
        m_buttonGroupInputType = named(new QGroupBox(states), "m_buttonGroupInputType");
        m_buttonGroupInputType->setEnabled(false);
        auto *typeRow = new QHBoxLayout(m_buttonGroupInputType);
        radioDiscrete = named(new QRadioButton(m_buttonGroupInputType), "radioDiscrete");
        radioAnalogue = named(new QRadioButton(m_buttonGroupInputType), "radioAnalogue");
        radioAlarmInput = named(new QRadioButton(m_buttonGroupInputType), "radioAlarmInput");
        typeRow->addWidget(radioDiscrete);
        typeRow->addWidget(radioAnalogue);
        typeRow->addWidget(radioAlarmInput);
        layout->addWidget(m_buttonGroupInputType);
        m_qButtonGroupStates = named(new QGroupBox(states), "m_qButtonGroupStates");
        m_qButtonGroupStates->setEnabled(false);
        auto *statesRow = new QHBoxLayout(m_qButtonGroupStates);
        lineStates = named(new QLineEdit(m_qButtonGroupStates), "lineStates");
        statesRow->addWidget(lineStates);
        layout->addWidget(m_qButtonGroupStates);
        layout->addStretch(1);
    }
    m_qTabDialogMain->addTab(states, QString());

    // A page of one filter: change box, group with its own box and a
    // frameless group of values.
    auto filterPage = [this](const char *pageName, const char *changeName,
                             const char *groupName, const char *checkName,
                             const char *innerName, QCheckBox *&change, QGroupBox *&group,
                             QCheckBox *&check, QGroupBox *&inner) {
        auto *page = named(new QWidget(m_qTabDialogMain), pageName);
        auto *layout = new QVBoxLayout(page);
        change = named(new QCheckBox(page), changeName);
        layout->addWidget(change);
        group = named(new QGroupBox(page), groupName);
        group->setEnabled(false);
        auto *groupLayout = new QVBoxLayout(group);
        check = named(new QCheckBox(group), checkName);
        groupLayout->addWidget(check);
        inner = frameless(group, innerName);
        groupLayout->addWidget(inner);
        layout->addWidget(group);
        layout->addStretch(1);
        connect(change, &QCheckBox::toggled, group, &QWidget::setEnabled);
        connect(check, &QCheckBox::toggled, inner, &QWidget::setEnabled);
        m_qTabDialogMain->addTab(page, QString());
        return new QGridLayout(inner);
    };

    QGridLayout *grid = filterPage("TabHoldoff", "checkHoldoffChange", "buttonGroupHoldoff",
                                   "checkHoldoff", "m_qGroupHoldoff", checkHoldoffChange,
                                   buttonGroupHoldoff, checkHoldoff, m_qGroupHoldoff);
    m_qSpinHoldoff = named(new QSpinBox(m_qGroupHoldoff), "m_qSpinHoldoff");
    m_qSpinHoldoff->setRange(0, 40950);
    m_qLabelHoldoff = named(new QLabel(m_qGroupHoldoff), "m_qLabelHoldoff");
    grid->addWidget(new QLabel(tr("Holdoff Period"), m_qGroupHoldoff), 0, 0);
    grid->addWidget(m_qSpinHoldoff, 0, 1);
    grid->addWidget(m_qLabelHoldoff, 0, 2);

    grid = filterPage("TabChatter", "checkChatterChange", "buttonGroupChatter", "checkChatter",
                      "m_qGroupChatter", checkChatterChange, buttonGroupChatter, checkChatter,
                      m_qGroupChatter);
    m_qSpinChatPeriod = named(new QSpinBox(m_qGroupChatter), "m_qSpinChatPeriod");
    m_qSpinChatPeriod->setRange(0, 864000);
    m_qLabelChatPeriod = named(new QLabel(m_qGroupChatter), "m_qLabelChatPeriod");
    m_qSpinChatThreshold = named(new QSpinBox(m_qGroupChatter), "m_qSpinChatThreshold");
    m_qSpinChatThreshold->setRange(0, 99);
    grid->addWidget(new QLabel(tr("Chatter Period"), m_qGroupChatter), 0, 0);
    grid->addWidget(m_qSpinChatPeriod, 0, 1);
    grid->addWidget(m_qLabelChatPeriod, 0, 2);
    grid->addWidget(new QLabel(tr("Chatter Threshold"), m_qGroupChatter), 1, 0);
    grid->addWidget(m_qSpinChatThreshold, 1, 1);

    grid = filterPage("TabPulse", "checkPulseChange", "buttonGroupPulse", "checkPulse",
                      "m_qGroupPulse", checkPulseChange, buttonGroupPulse, checkPulse,
                      m_qGroupPulse);
    m_qSpinPulsePeriod = named(new QSpinBox(m_qGroupPulse), "m_qSpinPulsePeriod");
    m_qSpinPulsePeriod->setRange(0, 864000);
    m_qLabelPulsePeriod = named(new QLabel(m_qGroupPulse), "m_qLabelPulsePeriod");
    m_qLabelPulseEdge = named(new QLabel(m_qGroupPulse), "m_qLabelPulseEdge");
    comboPulseEdge = named(new QComboBox(m_qGroupPulse), "comboPulseEdge");
    comboPulseEdge->setEditable(false);
    grid->addWidget(new QLabel(tr("Pulse Stretch period"), m_qGroupPulse), 0, 0);
    grid->addWidget(m_qSpinPulsePeriod, 0, 1);
    grid->addWidget(m_qLabelPulsePeriod, 0, 2);
    grid->addWidget(m_qLabelPulseEdge, 1, 0);
    grid->addWidget(comboPulseEdge, 1, 1);

    zelk::formparts::addOkCancel(this, top, buttonOk, buttonCancel);
    buttonOk->setEnabled(false);

    languageChange();
    resize(minimumSizeHint().expandedTo(QSize(518, 539)));

    connect(checkStatesChange, &QCheckBox::toggled, m_buttonGroupInputType, &QWidget::setEnabled);
    connect(checkStatesChange, &QCheckBox::toggled, buttonGroupSignalOn, &QWidget::setEnabled);
    connect(checkStatesChange, &QCheckBox::toggled, m_qButtonGroupStates, &QWidget::setEnabled);
}

editSelectedBase::~editSelectedBase() = default;

void editSelectedBase::languageChange()
{
    setWindowTitle(tr("Edit Selected Inputs"));
    m_qTabDialogMain->setTabText(0, tr("Input States"));
    m_qTabDialogMain->setTabText(1, tr("Holdoff"));
    m_qTabDialogMain->setTabText(2, tr("Chatter"));
    m_qTabDialogMain->setTabText(3, tr("Pulse Stretch"));
    checkStatesChange->setText(tr("Change Input States"));
    buttonGroupSignalOn->setTitle(tr("Signal On"));
    radioAlarm->setText(tr("Alarm"));
    radioOk->setText(tr("Ok"));
    m_buttonGroupInputType->setTitle(tr("Input Type"));
    radioDiscrete->setText(tr("Discrete"));
    radioAnalogue->setText(tr("Analogue"));
    radioAlarmInput->setText(tr("Alarm System Input"));
    m_qButtonGroupStates->setTitle(tr("States"));
    checkHoldoffChange->setText(tr("Change Holdoff Settings"));
    buttonGroupHoldoff->setTitle(tr("Holdoff"));
    checkHoldoff->setText(tr("Holdoff"));
    m_qLabelHoldoff->setText(tr("in 1/10 second units"));
    checkChatterChange->setText(tr("Change Chatter Settings"));
    buttonGroupChatter->setTitle(tr("Chatter"));
    checkChatter->setText(tr("Chatter"));
    m_qLabelChatPeriod->setText(tr("in 1/10 second units"));
    checkPulseChange->setText(tr("Change Pulse Stretch Settings"));
    buttonGroupPulse->setTitle(tr("Pulse Stretch (Hold On)"));
    checkPulse->setText(tr("Pulse Stretch"));
    m_qLabelPulsePeriod->setText(tr("in 1/10 second units"));
    m_qLabelPulseEdge->setText(tr("Edge"));
    comboPulseEdge->clear();
    comboPulseEdge->addItems({tr("Positive"), tr("Negative")});
    buttonOk->setText(tr("Apply"));
    buttonCancel->setText(tr("&Cancel"));
    buttonCancel->setShortcut(QKeySequence(tr("Alt+C")));
}

EditSelected::EditSelected(IGetDocuments *documents, QTreeWidgetItem *currentRow,
                           QWidget *parent, const char *name, bool modal, Qt::WindowFlags fl)
    : editSelectedBase(parent, name ? name : "EditSelected", modal, fl), documents(documents)
{
    for (QCheckBox *change :
         {checkStatesChange, checkHoldoffChange, checkChatterChange, checkPulseChange})
        connect(change, &QCheckBox::toggled, this, &EditSelected::updateApply);

    if (!currentRow)
        return;
    QStringList cells;
    for (int c = 0; c < cInput::ColumnCount; ++c)
        cells.append(currentRow->text(c));
    const cInput shown(0, cells);
    (shown.signalOn == cInput::OnAlarm ? radioAlarm : radioOk)->setChecked(true);
    switch (shown.type) {
    case cInput::AlarmInput: radioAlarmInput->setChecked(true); break;
    case cInput::Analogue: radioAnalogue->setChecked(true); break;
    default: radioDiscrete->setChecked(true); break;
    }
    lineStates->setText(shown.states.join(u','));
    checkHoldoff->setChecked(shown.holdoffOn);
    m_qSpinHoldoff->setValue(tenths(shown.holdoff));
    checkChatter->setChecked(shown.chatterOn);
    m_qSpinChatPeriod->setValue(tenths(shown.chatterPeriod));
    m_qSpinChatThreshold->setValue(shown.chatterThreshold);
    checkPulse->setChecked(shown.pulseOn);
    m_qSpinPulsePeriod->setValue(tenths(shown.pulsePeriod));
    comboPulseEdge->setCurrentIndex(shown.pulseEdge ? 0 : 1);
}

EditSelected::~EditSelected() = default;

void EditSelected::updateApply()
{
    buttonOk->setEnabled(checkStatesChange->isChecked() || checkHoldoffChange->isChecked()
                         || checkChatterChange->isChecked() || checkPulseChange->isChecked());
}

bool EditSelected::applyToRow(cInput &input, QTreeWidgetItem *row)
{
    if (checkStatesChange->isChecked()) {
        if (radioAlarm->isChecked())
            input.signalOn = cInput::OnAlarm;
        else if (radioOk->isChecked())
            input.signalOn = cInput::OnOk;
        if (radioAlarmInput->isChecked())
            input.type = cInput::AlarmInput;
        else if (radioAnalogue->isChecked())
            input.type = cInput::Analogue;
        else if (radioDiscrete->isChecked())
            input.type = cInput::Discrete;
        QStringList states;
        for (const QString &s : lineStates->text().split(u',', Qt::SkipEmptyParts)) {
            const QString t = s.trimmed();
            if (!t.isEmpty())
                states.append(t);
        }
        input.states = states;
    }
    // A page switched off empties its cells: the row shows what the input
    // now holds, as a new row of it would.
    const auto clearCells = [row](std::initializer_list<int> columns) {
        if (row) {
            for (const int c : columns)
                row->setText(c, QString(QLatin1String("")));
        }
    };
    if (checkHoldoffChange->isChecked()) {
        input.holdoffOn = checkHoldoff->isChecked();
        input.holdoff = input.holdoffOn ? seconds(m_qSpinHoldoff->value()) : 0.0f;
        if (!input.holdoffOn)
            clearCells({cInput::ColHoldoff});
    }
    if (checkChatterChange->isChecked()) {
        input.chatterOn = checkChatter->isChecked();
        input.chatterPeriod = seconds(m_qSpinChatPeriod->value());
        input.chatterThreshold = m_qSpinChatThreshold->value();
        if (!input.chatterOn)
            clearCells({cInput::ColChatterPeriod, cInput::ColChatterThreshold});
    }
    if (checkPulseChange->isChecked()) {
        input.pulseOn = checkPulse->isChecked();
        input.pulsePeriod = seconds(m_qSpinPulsePeriod->value());
        input.pulseEdge = comboPulseEdge->currentIndex() == 0;
        if (!input.pulseOn)
            clearCells({cInput::ColPulsePeriod, cInput::ColPulseEdge});
    }
    return true;
}

} // namespace inwatch
