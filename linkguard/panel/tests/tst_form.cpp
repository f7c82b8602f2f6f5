// The driver-status input editor form: every widget with its kind, the
// widget that holds it, its text, tool tip, range and first state, the
// numbered radio groups and the form's size.

#include "linkguard/panel/calm_listview.h"
#include "linkguard/panel/dialogbase.h"
#include "widgets/buttongroupbox.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <memory>

using linkguard::dialogBase;

// Each test object builds one dialogBase in its constructor. widgets, spinRanges and
// radioGroupsNumberTheirButtons only read that shared form, while firstState and nameAndSize each
// build a fresh form of their own.
class TestLinkguardForm : public QObject
{
    Q_OBJECT

public:
    // The form is built once per test object, so every data row of widgets and spinRanges looks
    // its widget up in this same instance, and any change made to it would be seen by later slots.
    TestLinkguardForm() : m_form(std::make_unique<dialogBase>()) {}

private slots:
    // Each row's data tag is a widget's object name, and widgets() reads it back through
    // QTest::currentDataTag instead of from a column.
    void widgets_data();
    void widgets();
    // This follows the same pattern: the row tag names a spin box, and the two columns give its
    // expected minimum and maximum.
    void spinRanges_data();
    void spinRanges();
    // This slot checks the form as constructed: which named widgets are explicitly disabled, that
    // no button starts checked, the error label's look, and that the combo and process list start
    // empty.
    void firstState();
    void radioGroupsNumberTheirButtons();
    void nameAndSize();

private:
    // The test object owns the form through this pointer, which keeps it alive across all slots
    // and deletes it with the object.
    std::unique_ptr<dialogBase> m_form;
};

namespace {

// The text a widget shows: a button's, a label's, a line edit's or a
// group's title.
QString textOf(QWidget *w)
{
    // QAbstractButton covers the push, radio and check buttons of the table, so all three report
    // their caption through text().
    if (auto *b = qobject_cast<QAbstractButton *>(w))
        return b->text();
    if (auto *l = qobject_cast<QLabel *>(w))
        return l->text();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    // A group box's caption comes from title(). Any widget of none of these four kinds, such as a
    // spin box or combo box, yields an empty string, so its table row expects "".
    if (auto *g = qobject_cast<QGroupBox *>(w))
        return g->title();
    return QString();
}

} // namespace

// Object name, kind, containing widget, text, tool tip.
void TestLinkguardForm::widgets_data()
{
    // There are only four columns, because the object name is carried by the row's data tag given
    // to QTest::newRow below.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    // parent names the nearest ancestor with a non-empty object name, which need not be the direct
    // parent widget. An empty tip expects toolTip() to return an empty string.
    const struct { const char *name, *kind, *parent, *text, *tip; } rows[] = {
        {"labelFile", "QLabel", "dialogBase", "<h1>Module</h1>", ""},
        {"textLabel3_6_3_2_2_2", "QLabel", "dialogBase", "Number of Inputs", ""},
        {"labelNumberInputs", "QLabel", "dialogBase", "", ""},
        {"lbFilter", "QLabel", "dialogBase", "Filter", ""},
        {"edFilter", "QLineEdit", "dialogBase", "", ""},
        {"lv_paste", "linkguard::Calm_ListView", "dialogBase", "", ""},
        {"pushEditSelected", "QPushButton", "dialogBase", "Edit Selected", ""},
        {"m_qPushNewNumericInput", "QPushButton", "dialogBase", "New Numeric\nInput", ""},
        {"m_qPushDuplicate", "QPushButton", "dialogBase", "Duplicate", ""},
        {"m_qPushRename", "QPushButton", "dialogBase", "Rename", ""},
        {"m_qPushDelete", "QPushButton", "dialogBase", "Delete", ""},
        {"m_qPushCopyToClipboard", "QPushButton", "dialogBase", "Copy to Clipboard", ""},
        {"m_qPushPasteFromClipboard", "QPushButton", "dialogBase", "Paste from clipboard", ""},
        {"m_qGroupMain", "zelk::ButtonGroupBox", "dialogBase", "", ""},
        {"m_qLabelInput", "QLabel", "m_qGroupMain", "NAME", ""},
        {"textLabel2_4", "QLabel", "m_qGroupMain", "<h3>Status Messages</h3>", ""},
        {"labelErrors", "QLabel", "m_qGroupMain", "", ""},
        {"groupBox15", "QGroupBox", "m_qGroupMain", "QVT Driver Status", ""},
        {"m_qGroupDrvStatResilience", "zelk::ButtonGroupBox", "groupBox15", "Resilience", ""},
        {"m_qRadioDrvStatResilienceNo", "QRadioButton", "m_qGroupDrvStatResilience", "No", ""},
        {"m_qRadioDrvStatResilienceYes", "QRadioButton", "m_qGroupDrvStatResilience", "Yes", ""},
        {"m_qRadioDrvStatResilienceMore", "QRadioButton", "m_qGroupDrvStatResilience", "More",
         ""},
        {"m_qSpinDrvStatResilienceNum", "QSpinBox", "m_qGroupDrvStatResilience", "", ""},
        {"m_qCheckTreatRxBrokenAsRxOnly", "QCheckBox", "m_qGroupDrvStatResilience",
         "Treat RxBroken As RxOnly", ""},
        {"m_qGroupNumericInstance", "zelk::ButtonGroupBox", "groupBox15",
         "Driver - Numeric or Instance", ""},
        {"m_qRadioNumeric", "QRadioButton", "m_qGroupNumericInstance", "Numeric",
         "Numerical, classic ZELK type."},
        {"m_qRadioInstance", "QRadioButton", "m_qGroupNumericInstance", "Instance",
         "Instance type"},
        {"m_qGroupNumeric", "zelk::ButtonGroupBox", "m_qGroupNumericInstance", "", ""},
        {"textLabel1_2_2", "QLabel", "m_qGroupNumeric", "Slot/Device Number", ""},
        {"m_qSpinDrvStatDriverNum", "QSpinBox", "m_qGroupNumeric", "", "the ZELK device Id"},
        {"m_qLabelStatusDeviceNum", "QLabel", "m_qGroupNumeric", "Status Device Number", ""},
        {"m_qGroupInstance", "zelk::ButtonGroupBox", "m_qGroupNumericInstance", "", ""},
        {"textLabel2_5_2", "QLabel", "m_qGroupInstance", "Instance", ""},
        {"m_qEditDrvStatInstance", "QLineEdit", "m_qGroupInstance", "", ""},
        {"m_qComboDrvStatInstance", "QComboBox", "m_qGroupInstance", "", ""},
        {"textLabel2_3_2", "QLabel", "m_qGroupInstance", "Device Type", ""},
        {"m_qEditDeviceType", "QLineEdit", "m_qGroupInstance", "",
         "The device type of this instance"},
        {"m_qGroupDrvStatWorkstations", "QGroupBox", "groupBox15", "Workstations", ""},
        {"m_qGroupWsEntryMode", "zelk::ButtonGroupBox", "m_qGroupDrvStatWorkstations", "", ""},
        {"m_qRadioWsDriverName", "QRadioButton", "m_qGroupWsEntryMode", "By Name", ""},
        {"m_qRadioWsNumbers", "QRadioButton", "m_qGroupWsEntryMode", "Numbers", ""},
        {"m_qGroupWsByName", "zelk::ButtonGroupBox", "m_qGroupDrvStatWorkstations", "", ""},
        {"textLabel3_2", "QLabel", "m_qGroupWsByName", "Driver Name", ""},
        {"m_qEditDrvStatWorkstationDriverName", "QLineEdit", "m_qGroupWsByName", "", ""},
        {"m_qLabelArgs", "QLabel", "m_qGroupWsByName", "Arguments", ""},
        {"m_qGroupWsByNumber", "zelk::ButtonGroupBox", "m_qGroupDrvStatWorkstations", "", ""},
        {"textLabel4_2", "QLabel", "m_qGroupWsByNumber", "WS 1", ""},
        {"m_qSpinDrvStatWorkstationNum1", "QSpinBox", "m_qGroupWsByNumber", "", ""},
        {"textLabel5_2", "QLabel", "m_qGroupWsByNumber", "ws 2", ""},
        {"m_qSpinDrvStatWorkstationNum2", "QSpinBox", "m_qGroupWsByNumber", "", ""},
        {"textLabel6_2", "QLabel", "m_qGroupWsByNumber", "WS", ""},
        {"m_qSpinDrvStatWorkstationHigherIndex", "QSpinBox", "m_qGroupWsByNumber", "", ""},
        {"textLabel7_2", "QLabel", "m_qGroupWsByNumber", "Number", ""},
        {"m_qSpinDrvStatWorkstationHigherNum", "QSpinBox", "m_qGroupWsByNumber", "", ""},
        {"m_qGroupDrvStatAlarmType", "zelk::ButtonGroupBox", "groupBox15", "Alarm Type", ""},
        {"m_qPushDrvStatAlarmTypeAll", "QPushButton", "m_qGroupDrvStatAlarmType", "All", ""},
        {"m_qCheckDrvStatAlarmTypePresence", "QCheckBox", "m_qGroupDrvStatAlarmType", "Presence",
         ""},
        {"m_qCheckDrvStatAlarmTypeResilience", "QCheckBox", "m_qGroupDrvStatAlarmType",
         "Resilience", ""},
        {"m_qCheckDrvStatAlarmTypeConfig", "QCheckBox", "m_qGroupDrvStatAlarmType", "Config", ""},
        {"m_qCheckAlarmTypeBreakage", "QCheckBox", "m_qGroupDrvStatAlarmType", "Breakage", ""},
        {"m_qGroupDependantInputProcesses", "zelk::ButtonGroupBox", "m_qGroupMain",
         "Dependant Input Processes", ""},
        {"procsListBox", "zelk::ProcessListBox", "m_qGroupDependantInputProcesses", "", ""},
        {"m_qPushCreateSelectedInputProcs", "QPushButton", "m_qGroupDependantInputProcesses",
         "Create Input Process",
         "To create an input process from the selected inputs in the above list ."},
        {"m_qPushDeleteProc", "QPushButton", "m_qGroupDependantInputProcesses", "Delete Process",
         ""},
        {"m_qPushEditProc", "QPushButton", "m_qGroupDependantInputProcesses", "Edit Process", ""},
    };
    // Each row is tagged with its widget name. The "\n" inside "New Numeric\nInput" is a real line
    // break, so the button's text must contain one.
    for (const auto &r : rows)
        QTest::newRow(r.name) << QString::fromLatin1(r.kind) << QString::fromLatin1(r.parent)
                              << QString::fromLatin1(r.text) << QString::fromLatin1(r.tip);
}

void TestLinkguardForm::widgets()
{
    QFETCH(QString, kind);
    QFETCH(QString, parent);
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    // The widget's name is the data tag set in widgets_data, not a fetched column.
    const QString name = QString::fromLatin1(QTest::currentDataTag());
    // findChildren searches recursively and returns every match, so the size check below also
    // fails when a name is used twice, where findChild would quietly pick one.
    const auto found = m_form->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *w = found.first();
    // inherits() walks the meta-object chain, so a subclass of the expected kind also passes. On
    // failure the message names the actual class, e.g. "edFilter is a QLabel".
    QVERIFY2(w->inherits(kind.toLatin1().constData()),
             qPrintable(name + " is a " + QLatin1String(w->metaObject()->className())));
    // Unnamed container widgets may sit between a widget and its named group. Climbing past every
    // ancestor whose object name is empty reaches the one the table lists.
    QWidget *p = w->parentWidget();
    while (p && p->objectName().isEmpty())
        p = p->parentWidget();
    // A null pointer here means no ancestor up to the top level has an object name.
    QVERIFY(p);
    QCOMPARE(p->objectName(), parent);
    QCOMPARE(textOf(w), text);
    QCOMPARE(w->toolTip(), toolTip);
}

void TestLinkguardForm::firstState()
{
    // A fresh form is used so the check sees only the state set at construction.
    dialogBase form;
    QStringList disabled;
    // WA_ForceDisabled is set only on a widget explicitly disabled itself, so children that are
    // merely disabled through a disabled parent do not appear. Unnamed widgets are skipped.
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() && w->testAttribute(Qt::WA_ForceDisabled))
            disabled << w->objectName();
    }
    // The order of findChildren is not relied on: the names are sorted to match the alphabetical
    // expected list.
    disabled.sort();
    QCOMPARE(disabled, (QStringList{"m_qEditDeviceType", "m_qLabelStatusDeviceNum",
                                    "m_qPushDeleteProc", "m_qPushEditProc",
                                    "m_qPushPasteFromClipboard", "m_qSpinDrvStatResilienceNum"}));
    // Copy to Clipboard starts enabled, while Paste from clipboard is among the disabled widgets
    // listed above.
    QVERIFY(form.m_qPushCopyToClipboard->isEnabled());
    // Every checkable button, whether radio or check box, starts unchecked, so no radio group has
    // a preselected choice. A failure names the button.
    for (QAbstractButton *b : form.findChildren<QAbstractButton *>()) {
        if (b->isCheckable())
            QVERIFY2(!b->isChecked(), qPrintable(b->objectName()));
    }
    // The error label's text colour must equal an exact RGB value. Plain text format keeps a
    // message containing markup characters from being rendered as rich text.
    QCOMPARE(form.labelErrors->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    QCOMPARE(form.labelErrors->textFormat(), Qt::PlainText);
    QCOMPARE(form.m_qLabelInput->font().pointSize(), 10);
    QCOMPARE(form.m_qComboDrvStatInstance->count(), 0);
    QCOMPARE(form.procsListBox->count(), 0);
}

void TestLinkguardForm::spinRanges_data()
{
    QTest::addColumn<int>("minimum");
    QTest::addColumn<int>("maximum");
    // Resilience count and WS higher index share the range 1..10. The device number starts at 1,
    // while the workstation numbers also allow 0; all of them stop at 999. Both ends are
    // inclusive.
    QTest::newRow("m_qSpinDrvStatResilienceNum") << 1 << 10;
    QTest::newRow("m_qSpinDrvStatDriverNum") << 1 << 999;
    QTest::newRow("m_qSpinDrvStatWorkstationNum1") << 0 << 999;
    QTest::newRow("m_qSpinDrvStatWorkstationNum2") << 0 << 999;
    QTest::newRow("m_qSpinDrvStatWorkstationHigherIndex") << 1 << 10;
    QTest::newRow("m_qSpinDrvStatWorkstationHigherNum") << 0 << 999;
}

void TestLinkguardForm::spinRanges()
{
    QFETCH(int, minimum);
    QFETCH(int, maximum);
    // findChild returns null when no QSpinBox carries the tag's name, and QVERIFY fails the row
    // before any dereference.
    auto *spin = m_form->findChild<QSpinBox *>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(spin);
    QCOMPARE(spin->minimum(), minimum);
    QCOMPARE(spin->maximum(), maximum);
}

void TestLinkguardForm::radioGroupsNumberTheirButtons()
{
    // Returns the ids in the order the buttons are listed, so one comparison checks both
    // membership and numbering; e.g. No, Yes, More must give 0, 1, 2.
    const auto ids = [](zelk::ButtonGroupBox *group, QList<QAbstractButton *> buttons) {
        QList<int> numbers;
        for (QAbstractButton *b : buttons)
            numbers << group->id(b);
        return numbers;
    };
    dialogBase &f = *m_form;
    // Each exclusive group allows one checked radio at a time, and its ids count from 0 in the
    // order shown.
    QVERIFY(f.m_qGroupDrvStatResilience->isExclusive());
    QCOMPARE(ids(f.m_qGroupDrvStatResilience,
                 {f.m_qRadioDrvStatResilienceNo, f.m_qRadioDrvStatResilienceYes,
                  f.m_qRadioDrvStatResilienceMore}),
             QList<int>({0, 1, 2}));
    QVERIFY(f.m_qGroupNumericInstance->isExclusive());
    QCOMPARE(ids(f.m_qGroupNumericInstance, {f.m_qRadioNumeric, f.m_qRadioInstance}),
             QList<int>({0, 1}));
    QVERIFY(f.m_qGroupWsEntryMode->isExclusive());
    QCOMPARE(ids(f.m_qGroupWsEntryMode, {f.m_qRadioWsDriverName, f.m_qRadioWsNumbers}),
             QList<int>({0, 1}));
    // The alarm type group is not exclusive, so its check boxes can be ticked together.
    QVERIFY(!f.m_qGroupDrvStatAlarmType->isExclusive());
}

void TestLinkguardForm::nameAndSize()
{
    dialogBase form;
    QCOMPARE(form.objectName(), QStringLiteral("dialogBase"));
    QCOMPARE(form.windowTitle(), QStringLiteral("dialog"));
    // The expected size is 919x929, grown in each dimension where the minimum size hint is larger.
    // For example, a hint of 950x900 gives 950x929.
    QCOMPARE(form.size(), QSize(919, 929).expandedTo(form.minimumSizeHint()));
    // The public member pointer must be the same object that the name "lv_paste" finds.
    QCOMPARE(form.lv_paste, form.findChild<linkguard::Calm_ListView *>("lv_paste"));
}

QTEST_MAIN(TestLinkguardForm)
#include "tst_form.moc"
