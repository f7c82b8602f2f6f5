// "Edit Selected Inputs" on a small device model (fixtures/edit): the form
// and its start state, then one table of cases from (current row, row
// applied to, widget edits) to (widgets shown, the row's columns and the
// input's fields after applyToRow), the mends included.

#include "inwatch/dialogs/editfieldmanagers.h"
#include "inwatch/dialogs/editselected.h"
#include "inwatch/records/cinput.h"
#include "platform/host/testsupport/owned_documents.h"
#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace inwatch;

namespace {

// The device model with its instance list loaded at construction, so every dialog built in a test
// can look up instances and their device types.
struct Docs : OwnedDocuments
{
    Docs() { instanceList.load(); }
};


// A row from its sixteen cells written "a|b|...".
QStringList cellsOf(const QString &row)
{
    // Missing cells are padded with empty strings up to ColumnCount, so "In|x" gives "In", "x" and
    // empty cells after; a row with more cells keeps them all.
    QStringList cells = row.split(u'|');
    while (cells.size() < cInput::ColumnCount)
        cells << QString();
    return cells;
}

QTreeWidgetItem *makeRow(QTreeWidget &tree, const QString &row)
{
    // The item is parented to the tree, which owns and deletes it.
    auto *item = new QTreeWidgetItem(&tree, cellsOf(row));
    return item;
}

// The input's fields as "key=value" texts.
QMap<QString, QString> fieldsOf(const cInput &in)
{
    // Floats go through double with the default format, so 0.7f prints "0.7" and 2.0 prints "2";
    // the expected field texts in the cases are written that way.
    auto f = [](float v) { return QString::number(double(v)); };
    return {
        {"instanceSource", QString::number(in.instanceSource)},
        {"driverType", in.driverType.isNull() ? QString("null") : QString(in.driverType)},
        {"device", QString::number(in.device)},
        {"slot", QString::number(in.slot)},
        {"instance", in.instance},
        {"parameter", in.parameter},
        {"deviceType", in.deviceType},
        {"type", QString::number(in.type)},
        {"signalOn", QString::number(in.signalOn)},
        {"states", in.states.join(u'|')},
        {"holdoffOn", QString::number(in.holdoffOn)},
        {"holdoff", f(in.holdoff)},
        {"chatterOn", QString::number(in.chatterOn)},
        {"chatterPeriod", f(in.chatterPeriod)},
        {"chatterThreshold", QString::number(in.chatterThreshold)},
        {"pulseOn", QString::number(in.pulseOn)},
        {"pulsePeriod", f(in.pulsePeriod)},
        {"pulseEdge", QString::number(in.pulseEdge)},
    };
}

void setField(cInput &in, const QString &key, const QString &value)
{
    // Only these five fields can be prepared; an empty driverType value sets a null QChar, and any
    // other key records a test failure.
    if (key == "driverType")
        in.driverType = value.isEmpty() ? QChar() : value.front();
    else if (key == "device")
        in.device = value.toInt();
    else if (key == "slot")
        in.slot = value.toInt();
    else if (key == "parameter")
        in.parameter = value;
    else if (key == "instance")
        in.instance = value;
    else
        QFAIL(qPrintable("no such field " + key));
}

// "a=1;b=2" as pairs, in order.
QList<QPair<QString, QString>> pairsOf(const QString &script)
{
    QList<QPair<QString, QString>> out;
    // Empty steps are skipped, so a trailing ";" is harmless. Only the first "=" splits:
    // "m_qLabelHoldoff=in 1/10 second units = 0.7s" gives the key "m_qLabelHoldoff" and the value
    // "in 1/10 second units = 0.7s". A step without "=" is all key, with a null value.
    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = step.indexOf(u'=');
        out.append({step.left(eq), eq < 0 ? QString() : step.mid(eq + 1)});
    }
    return out;
}

// Does what a user does with the widget of that name: ticks a box or a
// radio button (1) or clears it (0), sets a spin box, types a text, picks an
// entry of a list.
void edit(EditSelected &d, const QString &script)
{
    for (const auto &[name, value] : pairsOf(script)) {
        // Looked up by object name anywhere under the dialog; a name that matches no widget fails
        // the test.
        QWidget *w = d.findChild<QWidget *>(name);
        QVERIFY2(w, qPrintable(name));
        if (auto *b = qobject_cast<QAbstractButton *>(w)) {
            // "click" on a radio button goes through click(), which emits clicked as a user's
            // press does; every other value goes through setChecked, with "1" ticking and anything
            // else clearing.
            if (qobject_cast<QRadioButton *>(w) && value == "click")
                b->click();
            else
                b->setChecked(value == "1");
        } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
            s->setValue(value.toInt());
        } else if (auto *l = qobject_cast<QLineEdit *>(w)) {
            l->setText(value);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // findText needs an exact match, so a value that is not an entry fails the test.
            const int i = c->findText(value);
            QVERIFY2(i >= 0, qPrintable(name + "=" + value));
            c->setCurrentIndex(i);
            // setCurrentIndex does not emit activated or textActivated, which a user's pick does,
            // so both are emitted by hand to run slots connected to either signal.
            emit c->activated(i);
            emit c->textActivated(c->itemText(i));
        } else {
            QFAIL(qPrintable("cannot edit " + name));
        }
    }
}

// What a widget shows: "name" its value, "name?" whether it was enabled,
// "name#" the entries of a list.
QString shownBy(EditSelected &d, const QString &key)
{
    // The suffix picks the mode: "comboEditParam#" asks for the entries of comboEditParam,
    // "m_qGroupChatter?" for its enabled flag.
    const bool enabled = key.endsWith(u'?');
    const bool entries = key.endsWith(u'#');
    const QString name = enabled || entries ? key.chopped(1) : key;
    QWidget *w = d.findChild<QWidget *>(name);
    if (!w)
        return "<no " + name + ">";
    if (enabled)  // its own setting, whatever its groups are
        return w->testAttribute(Qt::WA_ForceDisabled) ? "0" : "1";
    // A combo box is tested before the other types; without "#" it answers its current text.
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (!entries)
            return c->currentText();
        QStringList items;
        for (int i = 0; i < c->count(); ++i)
            items << c->itemText(i);
        // An empty entry shows as an empty item in the join, so the entries Gain, Power, Label and
        // "" read "Gain,Power,Label,".
        return items.join(u',');
    }
    // Checked for every button, radio or check box alike; a widget of no handled type answers
    // "<?>".
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->isChecked() ? "1" : "0";
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return QString::number(s->value());
    if (auto *l = qobject_cast<QLineEdit *>(w))
        return l->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    return "<?>";
}

// The same row as the cases' numeric row: no instance, device type or parameter cells, driver type
// "I", device 3, slot 5.
const char *const kRow = "In||||Discrete|Alarm|1||||||VALID|I|3|5";

} // namespace

class TestInwatchEditSelected : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void form();
    void startState();
    void applyEnabling();
    void managersInOrder();
    void cases_data();
    void cases();
    void cancelChangesNothing();
    void missingDocuments();
};

void TestInwatchEditSelected::initTestCase()
{
    // QFINDTESTDATA answers an empty string when the directory is not found, so the run stops here
    // rather than in each test.
    const QString root = QFINDTESTDATA("fixtures/edit");
    QVERIFY(!root.isEmpty());
    // Set once for the whole run, before any Docs is built, since each Docs loads its instance
    // list from this root.
    Document::setRootDirectory(root);
}

void TestInwatchEditSelected::form()
{
    Docs docs;
    // Built with no current row, so only the form is checked here.
    EditSelected d(&docs, nullptr);
    QCOMPARE(d.windowTitle(), QString("Edit Selected Inputs"));
    QVERIFY(d.isSizeGripEnabled());
    // Only a lower bound: the layout may make the dialog larger.
    QVERIFY(d.width() >= 518 && d.height() >= 539);
    QStringList tabs;
    for (int i = 0; i < d.m_qTabDialogMain->count(); ++i)
        tabs << d.m_qTabDialogMain->tabText(i);
    QCOMPARE(tabs, QStringList({"Input Source", "Input States", "Holdoff", "Chatter",
                                "Pulse Stretch"}));
    // Each box runs from 0 to its maximum and starts at 0; m_qSpinHoldoff's 40950 tenths is the
    // 4095.0 seconds that the "holdoff beyond the box" case writes.
    const QList<QPair<QSpinBox *, int>> ranges = {
        {d.spinEdit, 999}, {d.spinEditSlot, 5000}, {d.m_qSpinHoldoff, 40950},
        {d.m_qSpinChatPeriod, 864000}, {d.m_qSpinPulsePeriod, 864000},
        {d.m_qSpinChatThreshold, 99}};
    for (const auto &[box, max] : ranges) {
        QCOMPARE(box->minimum(), 0);
        QCOMPARE(box->maximum(), max);
        QCOMPARE(box->value(), 0);
    }
    for (QComboBox *c : {d.comboEditType, d.comboEditParam, d.comboPulseEdge})
        QVERIFY(!c->isEditable());
    for (QFrame *f : {d.m_qGroupDrvNumType, d.m_qGroupDrvSlot, d.m_qGroupInstance, d.m_qGroupParam,
                      d.m_qGroupHoldoff, d.m_qGroupChatter, d.m_qGroupPulse})
        QCOMPARE(f->lineWidth(), 0);
    QCOMPARE(d.buttonGroupPulse->title(), QString("Pulse Stretch (Hold On)"));
    QCOMPARE(d.buttonOk->text(), QString("Apply"));
    // Apply is the default button with no shortcut, while Cancel takes Alt+C from the "&" in its
    // text.
    QVERIFY(d.buttonOk->isDefault() && d.buttonOk->autoDefault());
    QVERIFY(d.buttonOk->shortcut().isEmpty());
    QCOMPARE(d.buttonCancel->text(), QString("&Cancel"));
    QCOMPARE(d.buttonCancel->shortcut(), QKeySequence("Alt+C"));

    // The box of each group enables it; "Change Input States" enables
    // "Input Type" itself, "Signal On" and "States" through the managers,
    // all three together.
    const QList<QPair<QCheckBox *, QWidget *>> enables = {
        {d.checkChatter, d.m_qGroupChatter}, {d.checkPulse, d.m_qGroupPulse},
        {d.checkChatterChange, d.buttonGroupChatter}, {d.checkPulseChange, d.buttonGroupPulse},
        {d.checkHoldoff, d.m_qGroupHoldoff}, {d.checkHoldoffChange, d.buttonGroupHoldoff},
        {d.checkChangeInstance, d.m_qGroupInstance}, {d.checkChangeSlot, d.m_qGroupDrvSlot},
        {d.checkChangeParam, d.m_qGroupParam}, {d.checkDriverNoType, d.m_qGroupDrvNumType},
        {d.checkStatesChange, d.m_buttonGroupInputType},
        {d.checkStatesChange, d.buttonGroupSignalOn},
        {d.checkStatesChange, d.m_qButtonGroupStates}};
    // Each pair is checked both ways, so a box that only ever enables its group, or only disables
    // it, fails.
    for (const auto &[box, group] : enables) {
        box->setChecked(true);
        QVERIFY2(!group->testAttribute(Qt::WA_ForceDisabled), qPrintable(group->objectName()));
        box->setChecked(false);
        QVERIFY2(group->testAttribute(Qt::WA_ForceDisabled), qPrintable(group->objectName()));
    }

    // languageChange refills the edge list.
    d.comboPulseEdge->setCurrentIndex(1);
    // Called by name through the meta-object because languageChange is a protected slot.
    QMetaObject::invokeMethod(&d, "languageChange");
    QCOMPARE(d.comboPulseEdge->count(), 2);
    QCOMPARE(d.comboPulseEdge->currentText(), QString("Positive"));
}

void TestInwatchEditSelected::startState()
{
    Docs docs;
    EditSelected d(&docs, nullptr);
    // The tab widget stays enabled while the groups under the top-level boxes start disabled.
    QVERIFY(d.m_qTabDialogMain->isEnabled());
    for (QWidget *w : std::initializer_list<QWidget *>{
             d.checkInputSource, d.checkStatesChange, d.checkHoldoffChange,
             d.checkChatterChange, d.checkPulseChange, d.buttonCancel})
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    for (QWidget *w : std::initializer_list<QWidget *>{
             d.buttonOk, d.lineEditDevice, d.buttonGroupNumInstance, d.buttonGroupNumerical,
             d.m_qGroupDrvNumType, d.m_qGroupDrvSlot, d.buttonGroupInstance, d.m_qGroupInstance,
             d.m_qGroupParam, d.buttonGroupSignalOn, d.m_buttonGroupInputType,
             d.m_qButtonGroupStates, d.buttonGroupHoldoff, d.m_qGroupHoldoff,
             d.buttonGroupChatter, d.m_qGroupChatter, d.buttonGroupPulse, d.m_qGroupPulse})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // No radio button is checked at the start, which the "no row" cases rely on.
    for (QRadioButton *r : d.findChildren<QRadioButton *>())
        QVERIFY2(!r->isChecked(), qPrintable(r->objectName()));
    for (QSpinBox *s : d.findChildren<QSpinBox *>())
        QCOMPARE(s->value(), 0);
    // The first driver type shows by default; the list order is checked too.
    QCOMPARE(d.comboEditType->currentText(), QString("Infodriver"));
    QStringList types;
    for (int i = 0; i < d.comboEditType->count(); ++i)
        types << d.comboEditType->itemText(i);
    QCOMPARE(types, QStringList({"Infodriver", "GPI", "Router", "NULL"}));
    QCOMPARE(d.comboPulseEdge->currentText(), QString("Positive"));
    // At 0 the label has no seconds suffix; the chatter case with a 0 period shows the same.
    QCOMPARE(d.m_qLabelHoldoff->text(), QString("in 1/10 second units"));
}

void TestInwatchEditSelected::applyEnabling()
{
    Docs docs;
    EditSelected d(&docs, nullptr);
    const QList<QCheckBox *> top = {d.checkInputSource, d.checkStatesChange,
                                    d.checkHoldoffChange, d.checkChatterChange,
                                    d.checkPulseChange};
    // Each top-level box alone enables Apply, and unticking it alone disables Apply again.
    for (QCheckBox *box : top) {
        box->setChecked(true);
        QVERIFY2(d.buttonOk->isEnabled(), qPrintable(box->objectName()));
        box->setChecked(false);
        QVERIFY(!d.buttonOk->isEnabled());
    }
    // Two ticked: unticking one keeps Apply; the last one disables it even
    // while inner boxes stay ticked, and inner boxes alone never enable it.
    d.checkHoldoffChange->setChecked(true);
    d.checkInputSource->setChecked(true);
    d.radioEditNumerical->setChecked(true);
    d.checkChangeSlot->setChecked(true);
    d.checkHoldoff->setChecked(true);
    d.checkInputSource->setChecked(false);
    QVERIFY(d.buttonOk->isEnabled());
    d.checkHoldoffChange->setChecked(false);
    QVERIFY(!d.buttonOk->isEnabled());
    for (QCheckBox *inner : {d.checkDriverNoType, d.checkChangeInstance, d.checkChangeParam,
                             d.checkChatter, d.checkPulse}) {
        inner->setChecked(true);
        QVERIFY2(!d.buttonOk->isEnabled(), qPrintable(inner->objectName()));
    }
}

void TestInwatchEditSelected::managersInOrder()
{
    Docs docs;
    EditSelected d(&docs, nullptr);
    // The managers are checked at fixed positions, so reordering, adding or removing one fails
    // this test.
    const auto &m = d.managers();
    QCOMPARE(m.size(), std::size_t(10));
    QVERIFY(dynamic_cast<EditFieldManager_MainTabDialog *>(m.at(0)));
    QVERIFY(dynamic_cast<EditFieldManager_EntryMode *>(m.at(1)));
    QVERIFY(dynamic_cast<EditFieldManager_NumericInput *>(m.at(2)));
    QVERIFY(dynamic_cast<EditFieldManager_InstanceInput *>(m.at(3)));
    QVERIFY(dynamic_cast<EditFieldManager_InputType *>(m.at(4)));
    QVERIFY(dynamic_cast<EditFieldManager_SignalOn *>(m.at(5)));
    QVERIFY(dynamic_cast<EditFieldManager_States *>(m.at(6)));
    QVERIFY(dynamic_cast<EditFieldManager_Holdoff *>(m.at(7)));
    QVERIFY(dynamic_cast<EditFieldManager_Chatter *>(m.at(8)));
    QVERIFY(dynamic_cast<EditFieldManager_PulseStretch *>(m.at(9)));
}

// current: the current row ("" for none); target: the row applied to (""
// for the current row; the input is what the row parser reads of it, then
// changed by prep); edits: widget steps; shown: widgets after the edits;
// columns: "<column>=<text>" of the target row after applyToRow; fields:
// the input's; applied: what applyToRow answered.
void TestInwatchEditSelected::cases_data()
{
    // The rows of cases() are read in this column order.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("prep");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("columns");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<bool>("applied");

    // numeric has no instance, device type or parameter and reads driver "I", device 3, slot 5;
    // mix names instance MixA of type Mixer with parameter Power, plus driver "I", device 3, slot
    // 102.
    const QString numeric = "In||||Discrete|Alarm|1||||||VALID|I|3|5";
    const QString mix = "Mx|MixA|Mixer|Power|Discrete|Alarm|1||||||VALID|I|3|102";
    // Fills columns 7 to 11 of a numeric row: holdoff, chatter period, chatter threshold, pulse
    // period and pulse edge.
    auto row = [](const QString &holdoff, const QString &chatP, const QString &chatT,
                  const QString &pulseP, const QString &edge) {
        return QString("In||||Discrete|Alarm|1|%1|%2|%3|%4|%5|VALID|I|3|5")
            .arg(holdoff, chatP, chatT, pulseP, edge);
    };

    // Times: tenths shown, seconds held and written with one decimal.
    QTest::newRow("holdoff 0.7 round trip")
        << row("0.7", "", "", "", "") << "" << "" << "checkHoldoffChange=1"
        << "checkHoldoff=1;m_qSpinHoldoff=7;m_qLabelHoldoff=in 1/10 second units = 0.7s"
        << "7=0.7" << "holdoffOn=1;holdoff=0.7" << true;
    QTest::newRow("spin 25 holds 2.5")
        << row("", "", "", "", "") << "" << ""
        << "checkHoldoffChange=1;checkHoldoff=1;m_qSpinHoldoff=25"
        << "m_qLabelHoldoff=in 1/10 second units = 2.5s" << "7=2.5"
        << "holdoffOn=1;holdoff=2.5" << true;
    // A threshold of 0 reads as chatter off although the row has a 2.5 period: both spin boxes
    // show 0, both cells are written empty and the input's period becomes 0.
    QTest::newRow("chatter 2.5 threshold 0 is off")
        << row("", "2.5", "0", "", "") << "" << "" << "checkChatterChange=1"
        << "checkChatter=0;m_qSpinChatPeriod=0;m_qSpinChatThreshold=0;"
           "m_qLabelChatPeriod=in 1/10 second units"
        << "8=;9=" << "chatterOn=0;chatterPeriod=0;chatterThreshold=0" << true;
    QTest::newRow("chatter on")
        << row("", "1.5", "3", "", "") << "" << "" << "checkChatterChange=1"
        << "checkChatter=1;m_qSpinChatPeriod=15;m_qSpinChatThreshold=3;m_qGroupChatter?=1"
        << "8=1.5;9=3" << "chatterOn=1;chatterPeriod=1.5;chatterThreshold=3" << true;
    // Holdoff, unlike chatter and pulse stretch, drops its value when unticked, so ticking it
    // again writes "0.0".
    QTest::newRow("unticking holdoff resets its seconds")
        << row("0.7", "", "", "", "") << "" << ""
        << "checkHoldoffChange=1;checkHoldoff=0;checkHoldoff=1"
        << "m_qSpinHoldoff=0" << "7=0.0" << "holdoffOn=1;holdoff=0" << true;
    QTest::newRow("unticking chatter keeps its values")
        << row("", "1.5", "3", "", "") << "" << ""
        << "checkChatterChange=1;checkChatter=0;checkChatter=1"
        << "m_qSpinChatPeriod=15;m_qSpinChatThreshold=3" << "8=1.5;9=3"
        << "chatterOn=1;chatterPeriod=1.5;chatterThreshold=3" << true;
    // pulseEdge holds 0 for negative and 1 for positive.
    QTest::newRow("unticking pulse stretch keeps its period")
        << row("", "", "", "2.0", "negative") << "" << ""
        << "checkPulseChange=1;checkPulse=0;checkPulse=1"
        << "m_qSpinPulsePeriod=20;comboPulseEdge=Negative" << "10=2.0;11=negative"
        << "pulseOn=1;pulsePeriod=2;pulseEdge=0" << true;
    // Unticked chatter writes empty cells and sets chatterOn to 0, while the input keeps its
    // period and threshold.
    QTest::newRow("unticked chatter writes empty cells")
        << row("", "1.5", "3", "", "") << "" << "" << "checkChatterChange=1;checkChatter=0"
        << "" << "8=;9=" << "chatterOn=0;chatterPeriod=1.5;chatterThreshold=3" << true;
    QTest::newRow("pulse edge Negative picked")
        << row("", "", "", "", "") << "" << ""
        << "checkPulseChange=1;checkPulse=1;m_qSpinPulsePeriod=5;comboPulseEdge=Negative"
        << "m_qLabelPulsePeriod=in 1/10 second units = 0.5s" << "10=0.5;11=negative"
        << "pulseOn=1;pulsePeriod=0.5;pulseEdge=0" << true;
    QTest::newRow("pulse edge Positive picked")
        << row("", "", "", "2.0", "negative") << "" << ""
        << "checkPulseChange=1;comboPulseEdge=Positive" << "" << "10=2.0;11=positive"
        << "pulseOn=1;pulseEdge=1" << true;

    // Input states.
    QTest::newRow("states split, column as typed")
        << numeric << "" << "" << "checkStatesChange=1;lineStates=a,,b,"
        << "buttonGroupSignalOn?=1;m_qButtonGroupStates?=1;m_buttonGroupInputType?=1"
        << "6=a,,b," << "states=a|b" << true;
    // Spaces around the states are kept in the column and in the input.
    QTest::newRow("states not trimmed")
        << numeric << "" << "" << "checkStatesChange=1;lineStates= a , b" << ""
        << "6= a , b" << "states= a | b" << true;
    // Clicking Analogue and OK unchecks Alarm; type 2 is Analogue and signalOn 1 is OK.
    QTest::newRow("input type and signal picked")
        << numeric << "" << "" << "checkStatesChange=1;radioAnalogue=click;radioOk=click"
        << "radioAlarm=0" << "4=Analogue;5=OK" << "type=2;signalOn=1" << true;
    // An "Alarm Input" row with an empty signal cell shows OK, writes "OK" and gives type 0.
    QTest::newRow("alarm system input")
        << "In||||Alarm Input|||||||VALID|I|3|5" << "" << "" << "checkStatesChange=1"
        << "radioAlarmInput=1;radioOk=1;buttonGroupSignalOn?=1" << "4=Alarm Input;5=OK"
        << "type=0;signalOn=1" << true;

    // The row parser's reading (words in any case; an edge other than
    // "negative" is positive).
    QTest::newRow("lower-case alarm reads Alarm")
        << "In||||discrete|alarm|1||||||VALID|I|3|5" << "" << "" << "checkStatesChange=1"
        << "radioAlarm=1;radioDiscrete=1;lineStates=1" << "4=Discrete;5=Alarm;6=1"
        << "signalOn=0;type=1;states=1" << true;
    // "ANALOGUE" and "Ok" are read regardless of case and written back as "Analogue" and "OK".
    QTest::newRow("lower-case analogue")
        << "In||||ANALOGUE|Ok|1||||||VALID|I|3|5" << "" << "" << "checkStatesChange=1"
        << "radioAnalogue=1;radioOk=1" << "4=Analogue;5=OK" << "type=2;signalOn=1" << true;
    // An empty edge cell reads as positive and is written back as "positive".
    QTest::newRow("empty edge reads positive")
        << row("", "", "", "1.0", "") << "" << "" << "checkPulseChange=1"
        << "comboPulseEdge=Positive;checkPulse=1" << "10=1.0;11=positive"
        << "pulseEdge=1" << true;

    // Clamped into the spin boxes: what is shown is what applies.
    QTest::newRow("device 1500 applies 999")
        << "In||||Discrete|Alarm|1||||||VALID|G|1500|5" << "" << ""
        << "checkInputSource=1;checkDriverNoType=1" << "spinEdit=999;comboEditType=GPI"
        << "13=G;14=999;15=5" << "device=999;driverType=G" << true;
    // 150 is clamped to the threshold box's maximum of 99, and 99 is what is written.
    QTest::newRow("threshold 150 applies 99")
        << row("", "1.0", "150", "", "") << "" << "" << "checkChatterChange=1"
        << "m_qSpinChatThreshold=99" << "8=1.0;9=99" << "chatterThreshold=99" << true;
    // A negative holdoff reads as off: the spin box shows 0 and the cell is written empty.
    QTest::newRow("holdoff -1.0 applies nothing")
        << row("-1.0", "", "", "", "") << "" << "" << "checkHoldoffChange=1"
        << "m_qSpinHoldoff=0;checkHoldoff=0" << "7=" << "holdoffOn=0;holdoff=0" << true;
    // 99999 seconds would be 999990 tenths; the box clamps it to 40950, written as "4095.0".
    QTest::newRow("holdoff beyond the box")
        << row("99999", "", "", "", "") << "" << "" << "checkHoldoffChange=1"
        << "m_qSpinHoldoff=40950" << "7=4095.0" << "holdoff=4095" << true;
    // The slot box's maximum of 5000 is what is written.
    QTest::newRow("slot 9999 applies 5000")
        << "In||||Discrete|Alarm|1||||||VALID|I|3|9999" << "" << ""
        << "checkInputSource=1;checkChangeSlot=1" << "spinEditSlot=5000" << "15=5000"
        << "slot=5000" << true;
    // Cells that do not parse, "nan" and "inf" among them, read as off, so all five cells are
    // written empty.
    QTest::newRow("cells that are no numbers")
        << row("nan", "inf", "x", "abc", "x") << "" << ""
        << "checkHoldoffChange=1;checkChatterChange=1;checkPulseChange=1"
        << "checkHoldoff=0;checkChatter=0;checkPulse=0" << "7=;8=;9=;10=;11="
        << "holdoffOn=0;chatterOn=0;pulseOn=0" << true;

    // Numeric source.
    QTest::newRow("only Change Slot")
        << numeric << mix << "" << "checkInputSource=1;checkChangeSlot=1;spinEditSlot=9"
        << "radioEditNumerical=1;buttonGroupNumerical?=1;buttonGroupInstance?=0"
        << "1=;2=;3=;13=I;14=3;15=9"
        << "instanceSource=0;slot=9;instance=MixA;parameter=Power" << true;
    // prep clears the input's driver type, device and slot, so the "I" and 3 in the result do not
    // come from the input's own values; columns 1 to 3 are emptied.
    QTest::newRow("instance input to numeric keeps what its row shows")
        << numeric << mix << "driverType=;device=0;slot=0"
        << "checkInputSource=1;checkChangeSlot=1;spinEditSlot=9" << ""
        << "1=;2=;3=;13=I;14=3;15=9" << "instanceSource=0;driverType=I;device=3;slot=9"
        << true;
    // NULL writes an empty driver cell and a null driver type.
    QTest::newRow("driver type NULL writes an empty cell")
        << numeric << "" << "" << "checkInputSource=1;checkDriverNoType=1;comboEditType=NULL"
        << "" << "13=;14=3" << "driverType=null" << true;
    // An empty driver cell reads as NULL, the last entry of the list.
    QTest::newRow("an empty driver cell reads NULL")
        << "In||||Discrete|Alarm|1||||||VALID||0|5" << "" << ""
        << "checkInputSource=1;checkDriverNoType=1" << "comboEditType=NULL" << "13=;14=0"
        << "driverType=null" << true;
    // Router is written as the one letter "R".
    QTest::newRow("driver type picked")
        << numeric << "" << "" << "checkInputSource=1;checkDriverNoType=1;comboEditType=Router;"
           "spinEdit=12"
        << "" << "13=R;14=12;15=5" << "driverType=R;device=12" << true;

    // Instance source.
    QTest::newRow("shows the instance and its parameters")
        << mix << "" << "" << "checkInputSource=1"
        << "radioEditInstance=1;lineEditInstance=MixA;lineEditDevice=Mixer;"
           "comboEditParam#=Gain,Power,Label;comboEditParam=Power;comboEditParam?=1;"
           "buttonGroupInstance?=1;buttonGroupNumerical?=0;lineEditDevice?=0"
        << "1=MixA;3=Power;13=I" << "instanceSource=1" << true;
    // A parameter that is not among the type's adds an empty entry and selects it; applyToRow
    // answers false, and column 3 and the input keep "Nope".
    QTest::newRow("parameter not among the type's")
        << "Mx|MixA|Mixer|Nope|Discrete|Alarm|1||||||VALID|||" << "" << ""
        << "checkInputSource=1;checkChangeParam=1"
        << "comboEditParam#=Gain,Power,Label,;comboEditParam=;comboEditParam?=1" << "3=Nope"
        << "parameter=Nope" << false;
    // A type without a description gives no entries and a disabled list; the row still applies and
    // keeps its parameter.
    QTest::newRow("type without a description")
        << "Lp|Lamp1|Lamp|Glow|Discrete|Alarm|1||||||VALID|||" << "" << ""
        << "checkInputSource=1;checkChangeParam=1"
        << "comboEditParam#=;comboEditParam?=0;lineEditDevice=Lamp" << "3=Glow"
        << "parameter=Glow" << true;
    // A description with no parameters also leaves the list empty and disabled; no column is
    // expected to change.
    QTest::newRow("description without parameters")
        << "B|Bare1|Bare|P|Discrete|Alarm|1||||||VALID|||" << "" << "" << "checkInputSource=1"
        << "comboEditParam#=;comboEditParam?=0" << "" << "" << true;
    // An unknown instance has no device type and no parameters: columns 2 and 13 to 15 are
    // emptied, while the parameter stays "Power".
    QTest::newRow("unknown instance")
        << mix << "" << "" << "checkInputSource=1;checkChangeInstance=1;lineEditInstance=Nobody"
        << "lineEditDevice=;comboEditParam#=;comboEditParam?=0"
        << "1=Nobody;2=;3=Power;13=;14=;15=" << "instance=Nobody;deviceType=;instanceSource=1"
        << true;
    // Applying an instance and parameter to a numeric row turns it to an instance source: the
    // driver columns are emptied, while the input keeps "I", 3 and 5 in its driver fields.
    QTest::newRow("numeric to instance")
        << mix << numeric << ""
        << "checkInputSource=1;checkChangeInstance=1;checkChangeParam=1;"
           "lineEditInstance=PumpYard;comboEditParam=Flow"
        << "lineEditDevice=Pump" << "1=PumpYard;2=Pump;3=Flow;13=;14=;15="
        << "instanceSource=1;instance=PumpYard;deviceType=Pump;parameter=Flow;"
           "driverType=I;device=3;slot=5"
        << true;
    // PumpYard's type offers only Flow, so the held Power is dropped; with no parameter applyToRow
    // answers false and the row stays numeric.
    QTest::newRow("no parameter: source left as it was")
        << mix << numeric << ""
        << "checkInputSource=1;checkChangeInstance=1;lineEditInstance=PumpYard"
        << "comboEditParam=;comboEditParam#=Flow," << "1=;3=;13=I;14=3;15=5"
        << "instanceSource=0;instance=;parameter=" << false;
    // Changing only the parameter of a row that names no instance is refused, and the row keeps
    // its numeric source.
    QTest::newRow("no instance: source left as it was")
        << mix << numeric << "" << "checkInputSource=1;checkChangeParam=1" << ""
        << "1=;3=;13=I" << "instanceSource=0;parameter=" << false;
    // With the parameter ticked, PumpYard's type empties the held Power; applyToRow answers false
    // and the row keeps MixA and Power.
    QTest::newRow("another type empties the held parameter")
        << mix << mix << ""
        << "checkInputSource=1;checkChangeInstance=1;checkChangeParam=1;"
           "lineEditInstance=PumpYard"
        << "comboEditParam=" << "1=MixA;3=Power;13=I" << "instance=MixA;parameter=Power"
        << false;
    // With the parameter unticked, the input's Power is kept although it is not among Pump's
    // parameters, and the row applies.
    QTest::newRow("another type, parameter kept by the input")
        << mix << mix << "" << "checkInputSource=1;checkChangeInstance=1;lineEditInstance=PumpYard"
        << "" << "1=PumpYard;2=Pump;3=Power" << "instance=PumpYard;parameter=Power" << true;

    // Without a current row: what the start state shows is what applies.
    QTest::newRow("no row: holdoff off")
        << "" << numeric << "" << "checkHoldoffChange=1" << "" << "7=" << "holdoffOn=0"
        << true;
    // With no current row and no radio chosen, Discrete and Alarm are written and the states
    // emptied, whatever the target row held.
    QTest::newRow("no row: states with no radio chosen")
        << "" << "In||||Analogue|OK|x||||||VALID|I|3|5" << "" << "checkStatesChange=1" << ""
        << "4=Discrete;5=Alarm;6=" << "type=1;signalOn=0;states=" << true;
    // Picking OK first, with no row, writes "OK".
    QTest::newRow("no row: Ok chosen first")
        << "" << numeric << "" << "checkStatesChange=1;radioOk=1" << "" << "5=OK"
        << "signalOn=1" << true;
    // Picking Alarm over a row that holds OK writes "Alarm".
    QTest::newRow("no row: Alarm chosen")
        << "" << "In||||Discrete|OK|1||||||VALID|I|3|5" << ""
        << "checkStatesChange=1;radioAlarm=1" << "" << "5=Alarm" << "signalOn=0" << true;
    // Numerical with no row applies the combo box's default Infodriver as "I" and the spin box's
    // device 0.
    QTest::newRow("no row: Numerical chosen first")
        << "" << numeric << "" << "checkInputSource=1;radioEditNumerical=1;checkDriverNoType=1"
        << "buttonGroupNumerical?=1;m_qGroupDrvNumType?=1;comboEditType=Infodriver"
        << "13=I;14=0" << "driverType=I;device=0" << true;
    // Instance chosen with no row: the instance and parameter typed apply, along with the device
    // type looked up for MixA.
    QTest::newRow("no row: Instance chosen first")
        << "" << numeric << ""
        << "checkInputSource=1;radioEditInstance=1;checkChangeInstance=1;checkChangeParam=1;"
           "lineEditInstance=MixA;comboEditParam=Gain"
        << "buttonGroupInstance?=1" << "1=MixA;2=Mixer;3=Gain" << "instanceSource=1" << true;
    // Switching back to Numerical disables the instance group; the instance column is emptied and
    // the slot box's 0 applies.
    QTest::newRow("no row: Numerical after Instance")
        << "" << mix << ""
        << "checkInputSource=1;radioEditInstance=1;radioEditNumerical=1;checkChangeSlot=1"
        << "buttonGroupInstance?=0;buttonGroupNumerical?=1" << "1=;15=0"
        << "instanceSource=0;slot=0" << true;

    // Nothing ticked, or only inner boxes: nothing changes.
    QTest::newRow("source box unticked")
        << mix << numeric << ""
        << "checkInputSource=1;checkChangeInstance=1;lineEditInstance=PumpYard;checkInputSource=0"
        << "buttonGroupInstance?=0" << "1=;13=I" << "instanceSource=0" << true;
}

void TestInwatchEditSelected::cases()
{
    QFETCH(QString, current);
    QFETCH(QString, target);
    QFETCH(QString, prep);
    QFETCH(QString, edits);
    QFETCH(QString, shown);
    QFETCH(QString, columns);
    QFETCH(QString, fields);
    QFETCH(bool, applied);

    Docs docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    // An empty target means the current row; the QVERIFY below catches a case where both are
    // empty.
    QTreeWidgetItem *currentRow = current.isEmpty() ? nullptr : makeRow(tree, current);
    QTreeWidgetItem *row = target.isEmpty() ? currentRow : makeRow(tree, target);
    QVERIFY(row);
    QStringList before;
    // The target's cells before the dialog, used to build the input and to check the columns that
    // are never written.
    for (int c = 0; c < cInput::ColumnCount; ++c)
        before << row->text(c);
    // The input is parsed from the target's cells, then changed by the prep steps.
    cInput input(1, before);
    for (const auto &[key, value] : pairsOf(prep))
        setField(input, key, value);

    // The dialog is built after the rows so that it reads the current row's cells at construction.
    EditSelected d(&docs, currentRow);
    edit(d, edits);
    // Both sides carry the key, so a failure shows which widget differed.
    for (const auto &[key, value] : pairsOf(shown))
        QCOMPARE(key + "=" + shownBy(d, key), key + "=" + value);

    // applyToRow changes both the row and the input in place.
    QCOMPARE(d.applyToRow(input, row), applied);
    QSet<int> named;
    for (const auto &[key, value] : pairsOf(columns)) {
        named.insert(key.toInt());
        QCOMPARE(key + "=" + row->text(key.toInt()), key + "=" + value);
    }
    // Columns 0 and 12 are never written.
    QCOMPARE(row->text(0), before.at(0));
    QCOMPARE(row->text(12), before.at(12));
    // Only the fields a case lists are compared; the others may hold anything.
    const QMap<QString, QString> after = fieldsOf(input);
    for (const auto &[key, value] : pairsOf(fields)) {
        QVERIFY2(after.contains(key), qPrintable(key));
        QCOMPARE(key + "=" + after.value(key), key + "=" + value);
    }
}

void TestInwatchEditSelected::cancelChangesNothing()
{
    // The dialog writes nothing itself: Cancel rejects, Apply accepts, and
    // only the editor's applyToRow after an accepted run changes a row.
    Docs docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    QTreeWidgetItem *row = makeRow(tree, kRow);
    const QStringList before = cellsOf(kRow);
    EditSelected d(&docs, row);
    d.checkHoldoffChange->setChecked(true);
    d.checkHoldoff->setChecked(true);
    d.m_qSpinHoldoff->setValue(30);
    d.checkInputSource->setChecked(true);
    d.checkChangeSlot->setChecked(true);
    d.spinEditSlot->setValue(40);
    // Cancel rejects, and the row is unchanged even though holdoff and slot values were set.
    d.buttonCancel->click();
    QCOMPARE(d.result(), int(QDialog::Rejected));
    for (int c = 0; c < cInput::ColumnCount; ++c)
        QCOMPARE(row->text(c), before.at(c));
    // The same dialog then accepts through Apply.
    d.buttonOk->click();
    QCOMPARE(d.result(), int(QDialog::Accepted));
}

void TestInwatchEditSelected::missingDocuments()
{
    // Without documents (or without the dialog being given any) an instance
    // has no device type and there are no parameters to choose; the held
    // values still apply as shown.
    const QString mix = "Mx|MixA|Mixer|Power|Discrete|Alarm|1||||||VALID|I|3|102";
    NoDocuments none;
    // Runs once with a document source that has no documents and once with a null pointer.
    for (IGetDocuments *docs : {static_cast<IGetDocuments *>(&none),
                                static_cast<IGetDocuments *>(nullptr)}) {
        QTreeWidget tree;
        tree.setColumnCount(cInput::ColumnCount);
        QTreeWidgetItem *row = makeRow(tree, mix);
        EditSelected d(docs, row);
        // The row's device type is shown as the row has it.
        QCOMPARE(d.lineEditInstance->text(), QString("MixA"));
        QCOMPARE(d.lineEditDevice->text(), QString("Mixer"));
        QCOMPARE(d.comboEditParam->count(), 0);
        QVERIFY(d.comboEditParam->testAttribute(Qt::WA_ForceDisabled));
        // After the instance changes there is no device type to look up, so the device type shown
        // is emptied.
        edit(d, "checkInputSource=1;checkChangeInstance=1;checkChangeParam=1;"
                "lineEditInstance=PumpYard");
        QCOMPARE(d.lineEditDevice->text(), QString());
        QCOMPARE(d.comboEditParam->count(), 0);
        cInput input(1, cellsOf(mix));
        // Applies all the same: PumpYard is written, the device type column is empty and Power is
        // kept.
        QVERIFY(d.applyToRow(input, row));
        QCOMPARE(row->text(1) + "|" + row->text(2) + "|" + row->text(3),
                 QString("PumpYard||Power"));
    }
}

// QTEST_MAIN creates the application object that the widgets need, then runs each private slot.
QTEST_MAIN(TestInwatchEditSelected)
#include "tst_editselected.moc"
