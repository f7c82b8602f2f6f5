// The input editor form: its widgets by name, kind and parent, their first
// state and ranges, texts, the fixed connections and the layout at the
// form's own size and at smaller ones.

#include "widgets/buttongroupbox.h"
#include "inwatch/panel/calm_listview.h"
#include "inwatch/panel/dialogbase.h"
#include "platform/host/testsupport/widget_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

#include <memory>

using inwatch::dialogBase;

// Qt Test runs each private slot as a test function in declaration order, with initTestCase first
// and cleanupTestCase last; a slot whose name ends in _data fills the table that the slot of the
// same name without the suffix then runs once per row.
class TestInwatchForm : public QObject
{
    Q_OBJECT

private slots:
    // One form is built for the whole run; widgetsExist and texts only read from it, so they must
    // never change it. Every test that clicks, types, ticks, shows or resizes builds its own
    // dialogBase instead.
    void initTestCase() { m_shared = std::make_unique<dialogBase>(); }
    // Resetting here deletes the shared form while the test run is still active, rather than
    // leaving it to the test object's destructor.
    void cleanupTestCase() { m_shared.reset(); }
    void widgetsExist_data();
    void widgetsExist();
    void firstState();
    void spinRanges_data();
    void spinRanges();
    void spinBoxesRefuseValuesBeyondRange();
    void texts_data();
    void texts();
    void tabPages();
    void pulseComboHoldsTwoEdges();
    void radioGroupsNumberTheirButtons();
    void optionBoxesEnableTheirControls_data();
    void optionBoxesEnableTheirControls();
    void alarmSystemInputGreysOutFilters();
    void controlsBoxesAreFrameless_data();
    void controlsBoxesAreFrameless();
    void nameAndSize();
    void layoutAtSmallerSizes_data();
    void layoutAtSmallerSizes();

private:
    // A form the read-only checks share.
    std::unique_ptr<dialogBase> m_shared;
};

// Object name, kind, the widget that contains it.
void TestInwatchForm::widgetsExist_data()
{
    // The row tag is the object name, so the name is no column: widgetsExist reads it back through
    // QTest::currentDataTag(). The parent column holds the nearest named ancestor, not necessarily
    // the direct parent.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    // For tab pages the parent given is m_qTabDialogMain, although the page really sits in the tab
    // widget's own stack; widgetsExist handles that case separately.
    const struct { const char *name, *kind, *parent; } rows[] = {
        {"labelFile", "QLabel", "dialogBase"},
        {"textLabel3_6_3_2_2_2", "QLabel", "dialogBase"},
        {"labelNumberInputs", "QLabel", "dialogBase"},
        {"lbFilter", "QLabel", "dialogBase"},
        {"edFilter", "QLineEdit", "dialogBase"},
        {"lv_paste", "inwatch::Calm_ListView", "dialogBase"},
        {"pushEditSelected", "QPushButton", "dialogBase"},
        {"m_qPushNewInputFromInstances", "QPushButton", "dialogBase"},
        {"m_qPushNewNumericInput", "QPushButton", "dialogBase"},
        {"m_qPushDuplicate", "QPushButton", "dialogBase"},
        {"m_qPushRename", "QPushButton", "dialogBase"},
        {"m_qPushDelete", "QPushButton", "dialogBase"},
        {"m_qPushCopyToClipboard", "QPushButton", "dialogBase"},
        {"m_qPushPasteFromClipboard", "QPushButton", "dialogBase"},
        {"m_qGroupMain", "zelk::ButtonGroupBox", "dialogBase"},
        {"m_qTabDialogMain", "QTabWidget", "m_qGroupMain"},
        {"tab", "QWidget", "m_qTabDialogMain"},
        {"m_qGroupNumericInstance", "zelk::ButtonGroupBox", "tab"},
        {"radioNumerical", "QRadioButton", "m_qGroupNumericInstance"},
        {"radioInstance", "QRadioButton", "m_qGroupNumericInstance"},
        {"m_qGroupInstance", "zelk::ButtonGroupBox", "tab"},
        {"lineDeviceType", "QLineEdit", "m_qGroupInstance"},
        {"textLabel2_3", "QLabel", "m_qGroupInstance"},
        {"lineInstance", "QLineEdit", "m_qGroupInstance"},
        {"textLabel1", "QLabel", "m_qGroupInstance"},
        {"textLabel2", "QLabel", "m_qGroupInstance"},
        {"comboParam", "QComboBox", "m_qGroupInstance"},
        {"m_buttonGroupInputType", "zelk::ButtonGroupBox", "tab"},
        {"radioDiscrete", "QRadioButton", "m_buttonGroupInputType"},
        {"radioAnalogue", "QRadioButton", "m_buttonGroupInputType"},
        {"radioAlarmInput", "QRadioButton", "m_buttonGroupInputType"},
        {"buttonGroupSignal", "zelk::ButtonGroupBox", "tab"},
        {"radioAlarm", "QRadioButton", "buttonGroupSignal"},
        {"radioOK", "QRadioButton", "buttonGroupSignal"},
        {"textLabel1_3", "QLabel", "buttonGroupSignal"},
        {"AlarmState", "QLineEdit", "buttonGroupSignal"},
        {"m_qGroupNumeric", "zelk::ButtonGroupBox", "tab"},
        {"textLabel3_6_2_2", "QLabel", "m_qGroupNumeric"},
        {"TypeCombo", "QComboBox", "m_qGroupNumeric"},
        {"textLabel3_2_2_2", "QLabel", "m_qGroupNumeric"},
        {"DeviceSpin", "QSpinBox", "m_qGroupNumeric"},
        {"textLabel3_3_2_2", "QLabel", "m_qGroupNumeric"},
        {"SlotSpin", "QSpinBox", "m_qGroupNumeric"},
        {"tab_2", "QWidget", "m_qTabDialogMain"},
        {"buttonGroupHoldoff", "zelk::ButtonGroupBox", "tab_2"},
        {"HoldoffCheck", "QCheckBox", "buttonGroupHoldoff"},
        {"m_qGroupHoldoffControls", "zelk::ButtonGroupBox", "buttonGroupHoldoff"},
        {"textLabel2_6", "QLabel", "m_qGroupHoldoffControls"},
        {"m_qSpinHoldoff", "QSpinBox", "m_qGroupHoldoffControls"},
        {"m_qLabelHoldoff", "QLabel", "m_qGroupHoldoffControls"},
        {"TabPage", "QWidget", "m_qTabDialogMain"},
        {"buttonGroupChatter", "zelk::ButtonGroupBox", "TabPage"},
        {"ChatterCheck", "QCheckBox", "buttonGroupChatter"},
        {"m_qGroupChatterControls", "zelk::ButtonGroupBox", "buttonGroupChatter"},
        {"m_qLabelChatPeriod", "QLabel", "m_qGroupChatterControls"},
        {"m_qSpinChatPeriod", "QSpinBox", "m_qGroupChatterControls"},
        {"m_qSpinChatThreshold", "QSpinBox", "m_qGroupChatterControls"},
        {"textLabel2_2", "QLabel", "m_qGroupChatterControls"},
        {"textLabel1_2_2", "QLabel", "m_qGroupChatterControls"},
        {"TabPage_2", "QWidget", "m_qTabDialogMain"},
        {"buttonGroupPulse", "zelk::ButtonGroupBox", "TabPage_2"},
        {"PulseCheck", "QCheckBox", "buttonGroupPulse"},
        {"m_qGroupPulseControls", "zelk::ButtonGroupBox", "buttonGroupPulse"},
        {"m_qLabelPulsePeriod", "QLabel", "m_qGroupPulseControls"},
        {"textLabel1_2_2_2", "QLabel", "m_qGroupPulseControls"},
        {"textLabel2_2_2", "QLabel", "m_qGroupPulseControls"},
        {"m_qSpinPulsePeriod", "QSpinBox", "m_qGroupPulseControls"},
        {"pulseCombo", "QComboBox", "m_qGroupPulseControls"},
        {"m_qGroupDependantInputProcesses", "zelk::ButtonGroupBox", "m_qGroupMain"},
        {"procsListBox", "zelk::ProcessListBox", "m_qGroupDependantInputProcesses"},
        {"m_qPushCreateSelectedInputProcs", "QPushButton", "m_qGroupDependantInputProcesses"},
        {"m_qPushDeleteProc", "QPushButton", "m_qGroupDependantInputProcesses"},
        {"m_qPushEditProc", "QPushButton", "m_qGroupDependantInputProcesses"},
        {"m_qLabelInput", "QLabel", "m_qGroupMain"},
        {"textLabel2_4", "QLabel", "m_qGroupMain"},
        {"labelErrors", "QLabel", "m_qGroupMain"},
    };
    // Latin-1 conversion is enough because every name, kind and parent in the table is plain
    // ASCII.
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.kind) << QString::fromLatin1(r.parent);
}

void TestInwatchForm::widgetsExist()
{
    // The kind is a class name as the meta-object reports it, including any namespace, e.g.
    // inwatch::Calm_ListView.
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    dialogBase &form = *m_shared;
    // The data tag doubles as the object name to search for.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // findChildren searches recursively, and requiring exactly one match also catches a duplicated
    // name, which would make findChild in the other tests pick an arbitrary widget.
    const auto found = form.findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *w = found.first();
    // inherits() accepts the class itself or any subclass, so a widget of a derived class still
    // passes; on failure the message names the class actually found.
    QVERIFY2(w->inherits(kind.toLatin1().constData()),
             qPrintable(name + QLatin1String(" is a ") + QLatin1String(w->metaObject()->className())));
    // The nearest named ancestor is the containing widget.
    QWidget *p = w->parentWidget();
    // Unnamed widgets in between are skipped; if no ancestor has a name, p ends as null and the
    // check below fails.
    while (p && p->objectName().isEmpty())
        p = p->parentWidget();
    // Tab pages are reparented into the tab widget's internal stack, whose object name starts with
    // qt_tabwidget, so the page is confirmed through indexOf instead.
    if (parent == QLatin1String("m_qTabDialogMain")) {
        // A page sits in the tab widget's stack.
        QVERIFY(p && p->objectName().startsWith(QLatin1String("qt_tabwidget")));
        // indexOf returns -1 for a widget that is not one of the tab widget's pages.
        QCOMPARE(form.m_qTabDialogMain->indexOf(w) >= 0, true);
    } else {
        QVERIFY(p);
        // Anything other than a tab page must have the named parent exactly, e.g. radioAlarm under
        // buttonGroupSignal.
        QCOMPARE(p->objectName(), parent);
    }
}

// Checks the form exactly as constructed, on a fresh instance so no other test's clicks can leak
// in.
void TestInwatchForm::firstState()
{
    dialogBase form;
    // isEnabled() is false for these widgets themselves; the loop below then proves no other named
    // widget was switched off explicitly.
    for (QWidget *w : {static_cast<QWidget *>(form.m_qPushPasteFromClipboard),
                       static_cast<QWidget *>(form.lineDeviceType),
                       static_cast<QWidget *>(form.m_qPushDeleteProc),
                       static_cast<QWidget *>(form.m_qPushEditProc),
                       static_cast<QWidget *>(form.m_qGroupHoldoffControls),
                       static_cast<QWidget *>(form.m_qGroupChatterControls),
                       static_cast<QWidget *>(form.m_qGroupPulseControls)})
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    // Nothing else is disabled by the form itself.
    QStringList disabled;
    // WA_ForceDisabled is set only on a widget disabled directly, not on one greyed because an
    // ancestor is disabled; that separates the seven boxes and buttons above from their children
    // such as m_qSpinHoldoff.
    for (QWidget *w : form.findChildren<QWidget *>()) {
        // (The tab bar's own scroll buttons do not count.)
        if (!w->objectName().isEmpty() && !qobject_cast<QTabBar *>(w->parentWidget())
            && w->testAttribute(Qt::WA_ForceDisabled))
            disabled << w->objectName();
    }
    // Sorting makes the comparison independent of child order; the expected list is written in
    // alphabetical order.
    disabled.sort();
    QCOMPARE(disabled, (QStringList{"lineDeviceType", "m_qGroupChatterControls",
                                    "m_qGroupHoldoffControls", "m_qGroupPulseControls",
                                    "m_qPushDeleteProc", "m_qPushEditProc",
                                    "m_qPushPasteFromClipboard"}));

    // All three option boxes start unticked, matching their three control groups starting
    // disabled.
    for (QCheckBox *c : {form.HoldoffCheck, form.ChatterCheck, form.PulseCheck})
        QVERIFY(!c->isChecked());
    // No radio button in any of the three groups starts checked.
    for (QRadioButton *r : form.findChildren<QRadioButton *>())
        QVERIFY2(!r->isChecked(), qPrintable(r->objectName()));
    // Every spin box starts at 0 with a step of 1; spinRanges shows 0 is also each box's minimum.
    for (QSpinBox *s : form.findChildren<QSpinBox *>()) {
        QCOMPARE(s->value(), 0);
        QCOMPARE(s->singleStep(), 1);
    }
    // TypeCombo and comboParam start empty, unlike pulseCombo, which pulseComboHoldsTwoEdges shows
    // holding two items; none of the three accepts typed text.
    QCOMPARE(form.TypeCombo->count(), 0);
    QCOMPARE(form.comboParam->count(), 0);
    QVERIFY(!form.TypeCombo->isEditable());
    QVERIFY(!form.comboParam->isEditable());
    QVERIFY(!form.pulseCombo->isEditable());
    QCOMPARE(form.procsListBox->count(), 0);
    QVERIFY(form.labelNumberInputs->text().isEmpty());
    QVERIFY(form.labelErrors->text().isEmpty());
    QVERIFY(form.AlarmState->text().isEmpty());
    // labelErrors draws its text in pure red through its palette.
    QCOMPARE(form.labelErrors->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(form.m_qLabelInput->font().pointSize(), 10);
    // The first page, labelled Required in tabPages, is the one shown first.
    QCOMPARE(form.m_qTabDialogMain->currentIndex(), 0);
}

void TestInwatchForm::spinRanges_data()
{
    // The row tag names the spin box; only the maximum is listed because every minimum is 0.
    QTest::addColumn<int>("maximum");
    QTest::newRow("DeviceSpin") << 999;
    QTest::newRow("SlotSpin") << 4095;
    QTest::newRow("m_qSpinHoldoff") << 40950;
    QTest::newRow("m_qSpinChatPeriod") << 864000;
    QTest::newRow("m_qSpinChatThreshold") << 99;
    QTest::newRow("m_qSpinPulsePeriod") << 864000;
}

void TestInwatchForm::spinRanges()
{
    QFETCH(int, maximum);
    dialogBase form;
    // findChild searches recursively, so spin boxes deep inside tab pages are found by name alone.
    auto *spin = form.findChild<QSpinBox *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), 0);
    QCOMPARE(spin->maximum(), maximum);
    // setValue clamps rather than rejects: for DeviceSpin, 1000 becomes 999 and -1 becomes 0.
    spin->setValue(maximum + 1);
    QCOMPARE(spin->value(), maximum);
    spin->setValue(-1);
    QCOMPARE(spin->value(), 0);
}

// Typing through the spin box's own line edit tests what the validator lets in, as opposed to the
// setValue clamping checked in spinRanges.
void TestInwatchForm::spinBoxesRefuseValuesBeyondRange()
{
    dialogBase form;
    // Selecting all first makes the typed text replace the old value, and interpretText() commits
    // the text to value() at once without waiting for focus to leave.
    const auto typeInto = [](QSpinBox *spin, const char *text) {
        // The line edit found here is the spin box's internal editor.
        auto *edit = spin->findChild<QLineEdit *>();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(text));
        spin->interpretText();
        return spin->value();
    };
    QCOMPARE(typeInto(form.DeviceSpin, "999"), 999);
    // The box starts from 5 rather than from the 999 just typed, so the outcome depends only on
    // the new keystrokes.
    form.DeviceSpin->setValue(5);
    // A fourth digit that would leave the range is not taken.
    QCOMPARE(typeInto(form.DeviceSpin, "1000"), 100);
    form.SlotSpin->setValue(5);
    // Same rule with maximum 4095: 4, 0, 9 give 409, and the 6 that would make 4096 is refused.
    QCOMPARE(typeInto(form.SlotSpin, "4096"), 409);
    // The threshold box sits inside the chatter control group, which starts disabled, and a
    // disabled widget ignores key events; ticking Chatter first enables it, so 1, 0 give 10 and
    // the second 0 (100 > 99) is refused.
    form.ChatterCheck->setChecked(true);
    QCOMPARE(typeInto(form.m_qSpinChatThreshold, "100"), 10);
}

void TestInwatchForm::texts_data()
{
    // An empty text means the widget is expected to show no caption; an empty tip means no tool
    // tip is set.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    // The strings are compared exactly, so they must match the form character for character,
    // including the line break in the two new-input buttons, doubled spaces and HTML tags.
    const struct { const char *name, *text, *tip; } rows[] = {
        {"labelFile", "<h1>Module</h1>", ""},
        {"textLabel3_6_3_2_2_2", "Number of Inputs", ""},
        {"lbFilter", "Filter", ""},
        {"pushEditSelected", "Edit Selected", ""},
        {"m_qPushNewInputFromInstances", "New Input\nfrom Instances", ""},
        {"m_qPushNewNumericInput", "New Numeric\nInput", ""},
        {"m_qPushDuplicate", "Duplicate", ""},
        {"m_qPushRename", "Rename", ""},
        {"m_qPushDelete", "Delete", ""},
        {"m_qPushCopyToClipboard", "Copy to Clipboard", ""},
        {"m_qPushPasteFromClipboard", "Paste from clipboard", ""},
        {"m_qGroupMain", "", ""},
        {"m_qGroupNumericInstance", "Numerical or Instance", ""},
        {"radioNumerical", "Numeric", "Numerical, classic ZELK type."},
        {"radioInstance", "Instance", "Instance type"},
        {"m_qGroupInstance", "Instance Input", ""},
        {"lineDeviceType", "", "The device type of this instance"},
        {"textLabel2_3", "Device Type", ""},
        {"lineInstance", "", "The instance name"},
        {"textLabel1", "Instance", ""},
        {"textLabel2", "Parameter", ""},
        {"comboParam", "", "The parameter to be monitored."},
        {"m_buttonGroupInputType", "Input Type", ""},
        {"radioDiscrete", "Discrete", "Descrete values for the state(s)"},
        {"radioAnalogue", "Analogue",
         "Range of values for the state(s) e.g.a range parameter e.g. >40"},
        {"radioAlarmInput", "Alarm System Input",
         "This input is the output from another alarm system - states are predetermined."},
        {"buttonGroupSignal", "Signal on", ""},
        {"radioAlarm", "Alarm", "To List the Alarm States - comma separated"},
        {"radioOK", "OK", "to list OK states - comma separated"},
        {"textLabel1_3", "States", ""},
        {"AlarmState", "",
         "Enter the state(s)  - for Discrete comma separated e.g. 1,3,5 ;  for analog enter a "
         "range e.g. >3; for Alarm System states are pre-determined - so none required."},
        {"m_qGroupNumeric", "Numeric Input", ""},
        {"textLabel3_6_2_2", "Type", ""},
        {"TypeCombo", "", "the ZELK Device Type"},
        {"textLabel3_2_2_2", "Device Number", ""},
        {"DeviceSpin", "", "the ZELK device Id"},
        {"textLabel3_3_2_2", "Slot", ""},
        {"SlotSpin", "", "The Slot, index or destination to be monitored"},
        {"buttonGroupHoldoff", "Holdoff", ""},
        {"HoldoffCheck", "Holdoff", "Tick if a holdoff is required"},
        {"m_qGroupHoldoffControls", "", ""},
        {"textLabel2_6", "Holdoff Period", ""},
        {"m_qSpinHoldoff", "", "Holdoff period in tenths of a second"},
        {"m_qLabelHoldoff", "in 1/10 second units", ""},
        {"buttonGroupChatter", "Chatter", ""},
        {"ChatterCheck", "Chatter", "Tick if chatter option is required"},
        {"m_qLabelChatPeriod", "in 1/10 second units", ""},
        {"m_qSpinChatPeriod", "", "Chatter Period in tehths of a second - must be greater than 1"},
        {"m_qSpinChatThreshold", "",
         "Chatter Threshold -the number required to trigger an alarm in the above period"},
        {"textLabel2_2", "Chatter Threshold", ""},
        {"textLabel1_2_2", "Chatter Period", ""},
        {"buttonGroupPulse", "Pulse Stretch (Hold On)", ""},
        {"PulseCheck", "Pulse Stretch", "Tick if Pulse stretch option is required"},
        {"m_qLabelPulsePeriod", "in 1/10 second units", ""},
        {"textLabel1_2_2_2", "Pulse Stretch Period", ""},
        {"textLabel2_2_2", "Edge", ""},
        {"m_qSpinPulsePeriod", "", "Pulse Stretch Period in tenths of a second"},
        {"pulseCombo", "", "Trigger on positive or negative edge."},
        {"m_qGroupDependantInputProcesses", "Dependant Input Processes", ""},
        {"m_qPushCreateSelectedInputProcs", "Create Input Process",
         "To create an input process from the selected inputs in the above list ."},
        {"m_qPushDeleteProc", "Delete Process", ""},
        {"m_qPushEditProc", "Edit Process", ""},
        {"m_qLabelInput", "NAME", ""},
        {"textLabel2_4", "<h3>Status Messages</h3>", ""},
    };
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromUtf8(r.text) << QString::fromUtf8(r.tip);
}

void TestInwatchForm::texts()
{
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    dialogBase &form = *m_shared;
    QWidget *w = form.findChild<QWidget *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(w);
    // The caption is read through zelk::testsupport::captionOf, so one comparison covers labels,
    // buttons, boxes and group boxes alike.
    QCOMPARE(zelk::testsupport::captionOf(w), text);
    QCOMPARE(w->toolTip(), toolTip);
}

void TestInwatchForm::tabPages()
{
    dialogBase form;
    // Exactly four pages, in this order, each with this label; the pages are compared by pointer
    // against the form's own members.
    QCOMPARE(form.m_qTabDialogMain->count(), 4);
    const QStringList labels{"Required", "Holdoff", "Chatter", "Pulse Stretch"};
    const QList<QWidget *> pages{form.tab, form.tab_2, form.TabPage, form.TabPage_2};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(form.m_qTabDialogMain->widget(i), pages.at(i));
        QCOMPARE(form.m_qTabDialogMain->tabText(i), labels.at(i));
    }
    // radioAnalogue has a tool tip (see texts_data) but no What's This text.
    QVERIFY(form.radioAnalogue->whatsThis().isEmpty());
}

void TestInwatchForm::pulseComboHoldsTwoEdges()
{
    dialogBase form;
    // The lambda rereads the combo on every call, so it sees the contents after the language
    // change.
    const auto items = [&form] {
        QStringList l;
        for (int i = 0; i < form.pulseCombo->count(); ++i)
            l << form.pulseCombo->itemText(i);
        return l;
    };
    QCOMPARE(items(), (QStringList{"Positive", "Negative"}));
    // The first item, Positive, is current from the start.
    QCOMPARE(form.pulseCombo->currentIndex(), 0);
    // A language change fills the combo afresh and shows the first edge.
    form.pulseCombo->setCurrentIndex(1);
    form.labelErrors->setText(QStringLiteral("Holdoff Period NOT VALID"));
    QEvent change(QEvent::LanguageChange);
    // sendEvent delivers synchronously, so the form has handled the language change before the
    // next line runs.
    QCoreApplication::sendEvent(&form, &change);
    // Still exactly two items, so the refill does not append to the old entries.
    QCOMPARE(items(), (QStringList{"Positive", "Negative"}));
    QCOMPARE(form.pulseCombo->currentText(), QStringLiteral("Positive"));
    QVERIFY(form.labelErrors->text().isEmpty());
}

void TestInwatchForm::radioGroupsNumberTheirButtons()
{
    dialogBase form;
    // Each group is exclusive and numbers its buttons from 0 in the order checked here, e.g.
    // radioAlarmInput is 2 in the input-type group.
    QVERIFY(form.m_qGroupNumericInstance->isExclusive());
    QCOMPARE(form.m_qGroupNumericInstance->find(0), form.radioNumerical);
    QCOMPARE(form.m_qGroupNumericInstance->find(1), form.radioInstance);
    QVERIFY(form.m_buttonGroupInputType->isExclusive());
    QCOMPARE(form.m_buttonGroupInputType->find(0), form.radioDiscrete);
    QCOMPARE(form.m_buttonGroupInputType->find(1), form.radioAnalogue);
    QCOMPARE(form.m_buttonGroupInputType->find(2), form.radioAlarmInput);
    QVERIFY(form.buttonGroupSignal->isExclusive());
    QCOMPARE(form.buttonGroupSignal->find(0), form.radioAlarm);
    QCOMPARE(form.buttonGroupSignal->find(1), form.radioOK);

    // A click reports the button's number; checking one unchecks the other.
    QSignalSpy clicked(form.m_buttonGroupInputType, &zelk::ButtonGroupBox::clicked);
    // click() checks the radio button and makes its group emit clicked with the button's number: 2
    // for Alarm System Input, then 1 for Analogue.
    form.radioAlarmInput->click();
    form.radioAnalogue->click();
    QCOMPARE(clicked.size(), 2);
    QCOMPARE(clicked.at(0).at(0).toInt(), 2);
    QCOMPARE(clicked.at(1).at(0).toInt(), 1);
    QVERIFY(!form.radioAlarmInput->isChecked());
    // selectedId() reports the checked button's number, here Analogue's 1.
    QCOMPARE(form.m_buttonGroupInputType->selectedId(), 1);
    // Radio buttons of different groups do not exclude each other.
    form.radioOK->click();
    form.radioInstance->click();
    // One button stays checked in each of the three groups at once.
    QVERIFY(form.radioAnalogue->isChecked() && form.radioOK->isChecked()
            && form.radioInstance->isChecked());
}

void TestInwatchForm::optionBoxesEnableTheirControls_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("controls");
    // Each row pairs an option box with the group whose controls it switches.
    QTest::newRow("holdoff") << "HoldoffCheck" << "m_qGroupHoldoffControls";
    QTest::newRow("chatter") << "ChatterCheck" << "m_qGroupChatterControls";
    QTest::newRow("pulse") << "PulseCheck" << "m_qGroupPulseControls";
}

void TestInwatchForm::optionBoxesEnableTheirControls()
{
    QFETCH(QString, box);
    QFETCH(QString, controls);
    dialogBase form;
    auto *check = form.findChild<QCheckBox *>(box);
    auto *group = form.findChild<QWidget *>(controls);
    QVERIFY(check && group);
    const auto spins = group->findChildren<QSpinBox *>();
    // At least one spin box must exist, or spins.first() below would be invalid.
    QVERIFY(!spins.isEmpty());
    // setChecked emits toggled but not clicked, so the group must follow the tick state itself;
    // click() then unticks it as a user would.
    check->setChecked(true);
    QVERIFY(group->isEnabled());
    // A child is enabled only when all its ancestors are, so the spin box following its group
    // confirms the group is the widget actually switched.
    QVERIFY(spins.first()->isEnabled());
    check->click();
    QVERIFY(!group->isEnabled());
    QVERIFY(!spins.first()->isEnabled());
}

void TestInwatchForm::alarmSystemInputGreysOutFilters()
{
    dialogBase form;
    const QList<QWidget *> filters{form.buttonGroupHoldoff, form.buttonGroupChatter,
                                   form.buttonGroupPulse};
    // The lambda rereads the three filter groups on every call.
    const auto enabled = [&filters] {
        QList<bool> l;
        for (QWidget *w : filters)
            l << w->isEnabled();
        return l;
    };
    // Holdoff is ticked first so its controls would be enabled; m_qSpinHoldoff going grey
    // afterwards can then only come from its filter group.
    form.HoldoffCheck->setChecked(true);
    // The input type is changed with setChecked, not click, so the form must react to the check
    // state alone.
    form.radioAlarmInput->setChecked(true);
    QCOMPARE(enabled(), (QList<bool>{false, false, false}));
    // The option boxes go grey with their groups.
    QVERIFY(!form.HoldoffCheck->isEnabled());
    QVERIFY(!form.m_qSpinHoldoff->isEnabled());
    // With Holdoff still ticked, leaving Alarm System Input restores both the filter groups and
    // the holdoff spin box.
    form.radioDiscrete->setChecked(true);
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    QVERIFY(form.m_qSpinHoldoff->isEnabled());
    form.radioAlarmInput->setChecked(true);
    // Going from Alarm System Input straight to Analogue restores them too, so the greying depends
    // on Alarm System Input being unchecked, not on Discrete in particular.
    form.radioAnalogue->setChecked(true);
    QCOMPARE(enabled(), (QList<bool>{true, true, true}));
    // The signal group is not tied to the input type by the form.
    form.radioAlarmInput->setChecked(true);
    // Unlike the three filter groups, the signal group stays enabled whatever the input type.
    QVERIFY(form.buttonGroupSignal->isEnabled());
}

// The boxes beneath the option boxes draw nothing of their own and their
// widgets reach their edges; their spin boxes look as in a frameless box of
// the shared widgets (ButtonGroupBox::setFrameless), enabled or not.
void TestInwatchForm::controlsBoxesAreFrameless_data()
{
    // The tab column is the page to show so the spin box under test is visible; ticked gives each
    // box both its enabled and disabled look.
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("spin");
    QTest::addColumn<bool>("ticked");
    const struct { const char *tag; int tab; const char *box, *spin; } rows[] = {
        {"holdoff", 1, "m_qGroupHoldoffControls", "m_qSpinHoldoff"},
        {"chatter period", 2, "m_qGroupChatterControls", "m_qSpinChatPeriod"},
        {"chatter threshold", 2, "m_qGroupChatterControls", "m_qSpinChatThreshold"},
        {"pulse", 3, "m_qGroupPulseControls", "m_qSpinPulsePeriod"},
    };
    // Four boxes times two tick states give eight rows, tagged e.g. "chatter period, not ticked".
    for (const auto &r : rows) {
        for (bool ticked : {false, true}) {
            QTest::addRow("%s, %s", r.tag, ticked ? "ticked" : "not ticked")
                << r.tab << QString::fromLatin1(r.box) << QString::fromLatin1(r.spin) << ticked;
        }
    }
}

void TestInwatchForm::controlsBoxesAreFrameless()
{
    QFETCH(int, tab);
    QFETCH(QString, box);
    QFETCH(QString, spin);
    QFETCH(bool, ticked);
    dialogBase form;
    // All three boxes share one tick state, so the group under test is enabled exactly when ticked
    // is true.
    for (QCheckBox *check : {form.HoldoffCheck, form.ChatterCheck, form.PulseCheck})
        check->setChecked(ticked);
    form.m_qTabDialogMain->setCurrentIndex(tab);
    form.show();
    // Waiting for exposure ensures layout and sizes are final before geometry and pixels are
    // compared.
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    auto *group = form.findChild<zelk::ButtonGroupBox *>(box);
    auto *spinBox = form.findChild<QSpinBox *>(spin);
    QVERIFY(group && spinBox && spinBox->isVisible());
    QCOMPARE(group->isEnabled(), ticked);

    // Equal rectangles mean the box has no frame or margin between its edge and its contents.
    QCOMPARE(group->contentsRect(), group->rect());
    QImage own(group->size(), QImage::Format_ARGB32_Premultiplied);
    own.fill(Qt::transparent);
    // Empty render flags leave out both the window background and the children, so only the box's
    // own painting reaches the image; it must stay fully transparent.
    group->render(&own, QPoint(), QRegion(), QWidget::RenderFlags());
    QImage nothing(own.size(), own.format());
    nothing.fill(Qt::transparent);
    QVERIFY(own == nothing);

    // The reference is a frameless box from the shared widgets with the same enabled state,
    // holding one spin box in a layout as in the form.
    zelk::ButtonGroupBox reference(nullptr, "reference");
    reference.setFrameless();
    reference.setEnabled(ticked);
    auto *referenceSpin = new QSpinBox(&reference);
    (new QHBoxLayout(&reference))->addWidget(referenceSpin);
    // A spin box's size hint depends on its range and value, so both are copied before comparing
    // hints.
    referenceSpin->setRange(spinBox->minimum(), spinBox->maximum());
    referenceSpin->setValue(spinBox->value());
    QCOMPARE(spinBox->sizeHint(), referenceSpin->sizeHint());
    QCOMPARE(spinBox->minimumSizeHint(), referenceSpin->minimumSizeHint());
    // Giving the reference the same size makes the two grabs comparable pixel for pixel, covering
    // style, palette and the enabled or disabled look.
    referenceSpin->setFixedSize(spinBox->size());
    QVERIFY(spinBox->grab().toImage() == referenceSpin->grab().toImage());
}

void TestInwatchForm::nameAndSize()
{
    dialogBase unnamed;
    // Without a name the form names itself dialogBase and is titled dialog.
    QCOMPARE(unnamed.objectName(), QStringLiteral("dialogBase"));
    QCOMPARE(unnamed.windowTitle(), QStringLiteral("dialog"));
    // expandedTo takes the larger value in each dimension: a minimum of 950x800 would make the
    // expected size 950x902.
    QCOMPARE(unnamed.size(), QSize(919, 902).expandedTo(unnamed.minimumSizeHint()));
    // Its own minimum fits the size it comes up at.
    QVERIFY(unnamed.minimumSizeHint().width() <= 919);
    QVERIFY(unnamed.minimumSizeHint().height() <= 902);
    // The second constructor argument becomes the object name.
    dialogBase named(nullptr, "inputs");
    QCOMPARE(named.objectName(), QStringLiteral("inputs"));
}

void TestInwatchForm::layoutAtSmallerSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("own size") << QSize(919, 902);
    QTest::newRow("wide and low") << QSize(1200, 780);
    QTest::newRow("narrow") << QSize(760, 900);
    // A size of 0x0 is raised to the form's minimum by the test, so this row lays out at exactly
    // minimumSizeHint.
    QTest::newRow("smallest") << QSize(0, 0);
}

// At each size every visible named widget lies inside the form, has room
// for at least its minimum, and no two siblings in one layout overlap.
void TestInwatchForm::layoutAtSmallerSizes()
{
    QFETCH(QSize, size);
    dialogBase form;
    // Each requested size is raised to the minimum where needed: 0x0 becomes the minimum, while
    // 1200x780 and 760x900 stay as given once the bound below holds.
    form.resize(size.expandedTo(form.minimumSizeHint()));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The form needs no more than a 1280 x 800 screen leaves a page.
    QVERIFY2(form.minimumSizeHint().width() <= 760 && form.minimumSizeHint().height() <= 780,
             qPrintable(QStringLiteral("minimum %1x%2").arg(form.minimumSizeHint().width())
                            .arg(form.minimumSizeHint().height())));
    // The form's rect has its origin at 0,0, the same coordinates mapTo(&form, ...) returns.
    const QRect inside = form.rect();
    for (QWidget *w : form.findChildren<QWidget *>()) {
        // Unnamed widgets, hidden ones such as the other tab pages' controls, and Qt's own
        // qt_-named internals are skipped.
        if (w->objectName().isEmpty() || !w->isVisible()
            || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        const QRect r(w->mapTo(&form, QPoint(0, 0)), w->size());
        QVERIFY2(inside.contains(r), qPrintable(w->objectName()));
        // An explicit minimum stands for the widget's own wish.
        QSize need = w->minimumSizeHint();
        if (w->minimumWidth() > 0)
            need.setWidth(w->minimumWidth());
        if (w->minimumHeight() > 0)
            need.setHeight(w->minimumHeight());
        need = need.boundedTo(w->maximumSize());
        // The size is checked only when both dimensions are known; the tab widget is skipped here
        // and has only its height checked at the end.
        if (need.isValid() && !qobject_cast<QTabWidget *>(w)) {
            QVERIFY2(w->width() >= need.width() && w->height() >= need.height(),
                     qPrintable(QStringLiteral("%1 %2x%3 < %4x%5").arg(w->objectName())
                                    .arg(w->width()).arg(w->height())
                                    .arg(need.width()).arg(need.height())));
        }
    }
    // Captions are not clipped.
    for (QLabel *label : {form.textLabel3_6_3_2_2_2, form.lbFilter, form.textLabel2_6}) {
        // horizontalAdvance gives the pixel width of the single-line text in the label's font,
        // which must fit in the label's contents rectangle.
        QVERIFY2(label->contentsRect().width()
                     >= label->fontMetrics().horizontalAdvance(label->text()),
                 qPrintable(label->objectName()));
    }
    // The list keeps a useful share of the height.
    QVERIFY(form.lv_paste->height() >= 100);
    QVERIFY(form.m_qTabDialogMain->height() >= form.m_qTabDialogMain->minimumSizeHint().height());
}

// QTEST_MAIN supplies main(), creating the application object and running every test slot; the moc
// include is needed because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestInwatchForm)
#include "tst_form.moc"
