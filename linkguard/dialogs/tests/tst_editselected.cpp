// "Edit Selected Inputs" of the driver-status editor on the instance and
// launch lists of the records' tests: the form, the gating of the groups,
// what the dialog opens on (a table of current rows), and what applying
// writes (a table of current row, input, user edits and the input after),
// run through the prompt seam as the editor runs it. Widgets are driven and
// read by object name (widget_steps.h; the tables use short names).

#include "linkguard/dialogs/editfieldmanagers.h"
#include "linkguard/dialogs/editselected.h"
#include "linkguard/records/alarmtypes.h"
#include "linkguard/records/cinput.h"
#include "linkguard/records/tests/test_documents.h"
#include "platform/host/testsupport/owned_documents.h"
#include "platform/host/testsupport/widget_steps.h"
#include "sdk/prompt/prompt.h"
#include "widgets/buttongroupbox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

using namespace linkguard;

namespace {

// A row from its ten cells written "a|b|..." (Name, Instance, Device Type,
// Resilience, Workstations, Driver Name, Alarm Type, Dev No., Slot No.,
// Valid).
QStringList cellsOf(const QString &row)
{
    // Splitting on '|' keeps empty cells, so "In|||Yes|3,7||Presence|40|12|VALID" gives one cell
    // per column. Shorter rows are padded with empty strings up to cInput::ColumnCount, so every
    // column index the dialog reads exists.
    QStringList cells = row.split(u'|');
    while (cells.size() < cInput::ColumnCount)
        cells << QString();
    return cells;
}

// The item is a top-level row parented to the tree, so the tree owns and deletes it. The dialog
// under test gets the item as its current row and reads its cells from there.
QTreeWidgetItem *makeRow(QTreeWidget &tree, const QString &row)
{
    return new QTreeWidgetItem(&tree, cellsOf(row));
}

// The input as a list row would give it, with the instance's device number
// and type as the list's documents know them.
cInput inputOf(const QString &row, IGetDocuments *docs)
{
    // Only instance-mode inputs are resolved against the documents. A numeric row keeps the driver
    // number parsed from its cells, while an instance row gets its number and device type from the
    // documents' instance list.
    cInput in(7, cellsOf(row));
    if (in.instanceMode)
        in.setDriverInstance(in.instance, docs);
    return in;
}

// The keys always come in the same order and number, which lets apply() compare a before and after
// snapshot position by position. The alarm flags are shown as one integer: the tables use 8 for
// Breakage alone, 7 for the other three and 15 for all four.
QString fieldsOf(const cInput &in)
{
    return QStringList{
        "mode=" + QString::number(in.resilienceMode),
        "count=" + QString::number(in.resilienceCount),
        "instanceMode=" + QString::number(in.instanceMode),
        "instance=" + in.instance,
        "type=" + in.deviceType,
        "driver=" + QString::number(in.driverNumber),
        "ws=" + in.workstations.toString(),
        "byName=" + QString::number(in.byName),
        "name=" + in.driverName,
        "alarms=" + QString::number(in.alarmFlags()),
    }.join(u';');
}

// A step is "name=value" or a bare "name"; with no '=' the whole step is the name and the value is
// empty. QVERIFY2 returns only from this helper, so callers that go on afterwards must check
// QTest::currentTestFailed(), as apply() does.
void edit(EditSelected &d, const QString &script)
{
    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = step.indexOf(u'=');
        const QString problem = zelk::testsupport::editWidget(
            &d, step.left(eq), eq < 0 ? QString() : step.mid(eq + 1));
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
}

// Keys may carry a suffix such as '~' or '?' that widget_steps interprets. form() shows that '~'
// gives a spin box's range as "min..max".
QString shownBy(EditSelected &d, const QString &key)
{
    return zelk::testsupport::shownBy(&d, key);
}

void compareShown(EditSelected &d, const QString &shown)
{
    // Each pair is compared as a whole "key=shown" string, so a failing comparison names the
    // widget key as well as the wrong value.
    for (const QString &pair : shown.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(u'=');
        const QString key = pair.left(eq);
        QCOMPARE(key + "=" + shownBy(d, key), pair);
    }
}

// Short names of the widgets the tables use.
const QMap<QString, QString> kShort = {
    {"top", "m_qCheckChangeDrvStatSettings"},
    {"res", "m_qCheckChangeDrvStatResilienceMode"},
    {"drv", "m_qCheckChangeDrvStatDriver"},
    {"wsc", "m_qCheckChangeDrvStatWorkstations"},
    {"alm", "m_qCheckChangeDrvStatAlarmType"},
    {"No", "m_qRadioDrvStatResilienceNo"},
    {"Yes", "m_qRadioDrvStatResilienceYes"},
    {"More", "m_qRadioDrvStatResilienceMore"},
    {"count", "m_qSpinDrvStatResilienceNum"},
    {"Numeric", "radioEditNumeric"},
    {"Instance", "radioEditInstance"},
    {"number", "m_qSpinDrvStatDriverNum"},
    {"status", "m_qLabelStatusDeviceNum"},
    {"inst", "m_qEditDrvStatInstance"},
    {"combo", "m_qComboDrvStatInstance"},
    {"type", "lineEditDevice"},
    {"ByName", "m_qRadioWsDriverName"},
    {"Numbers", "m_qRadioWsNumbers"},
    {"name", "m_qEditDrvStatWorkstationDriverName"},
    {"byNameGroup", "m_qGroupWsByName"},
    {"byNumberGroup", "m_qGroupWsByNumber"},
    {"ws1", "m_qSpinDrvStatWorkstationNum1"},
    {"ws2", "m_qSpinDrvStatWorkstationNum2"},
    {"index", "m_qSpinDrvStatWorkstationHigherIndex"},
    {"wsNum", "m_qSpinDrvStatWorkstationHigherNum"},
    {"All", "m_qPushDrvStatAlarmTypeAll"},
    {"P", "m_qCheckDrvStatAlarmTypePresence"},
    {"R", "m_qCheckDrvStatAlarmTypeResilience"},
    {"C", "m_qCheckDrvStatAlarmTypeConfig"},
    {"B", "m_qCheckAlarmTypeBreakage"},
};

// "top=1;More=click" with the short names spelled out.
QString expand(const QString &script)
{
    // The head is the run of letters and digits at the start of a step. "count?=1" splits into
    // "count" and "?=1", and "ws1=0" keeps the digit in its head. Heads not in kShort, such as
    // full object names, pass through unchanged.
    QStringList out;
    for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
        qsizetype cut = 0;
        while (cut < step.size() && (step.at(cut).isLetterOrNumber()))
            ++cut;
        const QString head = step.left(cut);
        out << kShort.value(head, head) + step.mid(cut);
    }
    return out.join(u';');
}

// By the column order above, Dev No. is 40 and Slot No. is 12 with no instance. The opensOn table
// expects the number spin box to show 12 and the status label to show 40. The instance row differs
// in naming Drv9 of type RouterDrv and having slot 9.
const char *const kNumericRow = "In|||Yes|3,7||Presence|40|12|VALID";
const char *const kInstanceRow = "In|Drv9|RouterDrv|Yes|3,7||Presence|40|9|VALID";

} // namespace

// Each slot builds its own TestDocuments and dialog, so no state carries from one test to the
// next.
class TestLinkguardEditSelected : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void gating();
    void managersInOrder();
    void opensOn_data();
    void opensOn();
    void apply_data();
    void apply();
    void resilienceWritesEachRow();
    void instanceLookUp();
    void runThroughThePromptSeam();
};

void TestLinkguardEditSelected::form()
{
    // The dialog is built with no current row, so the form shows its own defaults.
    TestDocuments docs;
    EditSelected d(&docs, nullptr);
    QCOMPARE(d.objectName(), QString("editSelectedBase"));
    QCOMPARE(d.windowTitle(), QString("Edit Selected Inputs"));
    QVERIFY(d.isSizeGripEnabled());
    QVERIFY(d.width() >= 518 && d.height() >= 551);
    auto *top = d.findChild<QVBoxLayout *>("editSelectedBaseLayout");
    QVERIFY(top);
    QCOMPARE(top->spacing(), 6);
    QCOMPARE(top->contentsMargins(), QMargins(11, 11, 11, 11));
    QVERIFY(d.findChild<QHBoxLayout *>("Layout1"));

    // Every widget in creation order: name, kind, text or title.
    const QStringList table = {
        "m_qCheckChangeDrvStatSettings QCheckBox Change Qvt Driver Status Settings",
        "m_qGroupDrvStatResilience zelk::ButtonGroupBox Resilience",
        "m_qCheckChangeDrvStatResilienceMode QCheckBox Change Mode",
        "m_qGroupDrvStatResilienceControls zelk::ButtonGroupBox ",
        "m_qRadioDrvStatResilienceNo QRadioButton No",
        "m_qRadioDrvStatResilienceYes QRadioButton Yes",
        "m_qRadioDrvStatResilienceMore QRadioButton More",
        "m_qSpinDrvStatResilienceNum QSpinBox ",
        "m_qGroupDrvStatDriver zelk::ButtonGroupBox Driver - Numeric or Instance",
        "m_qCheckChangeDrvStatDriver QCheckBox Change Driver",
        "m_qGroupDrvStatDriverControls zelk::ButtonGroupBox ",
        "buttonGroupNumInstance zelk::ButtonGroupBox ",
        "radioEditNumeric QRadioButton Numeric",
        "radioEditInstance QRadioButton Instance",
        "m_qGroupNumeric zelk::ButtonGroupBox ",
        "textLabel1_2_2 QLabel Device Number",
        "m_qSpinDrvStatDriverNum QSpinBox ",
        "m_qLabelStatusDeviceNum QLabel Status Device Number",
        "m_qGroupInstance zelk::ButtonGroupBox ",
        "textLabel2_5 QLabel Instance",
        "m_qEditDrvStatInstance QLineEdit ",
        "m_qComboDrvStatInstance QComboBox ",
        "textLabel4_2 QLabel Device Type",
        "lineEditDevice QLineEdit ",
        "m_qGroupDrvStatWorkstations zelk::ButtonGroupBox Workstations",
        "m_qCheckChangeDrvStatWorkstations QCheckBox Change Workstations",
        "m_qGroupDrvStatWorkstationsControls zelk::ButtonGroupBox ",
        "m_qGroupWsEntryMode zelk::ButtonGroupBox ",
        "m_qRadioWsDriverName QRadioButton By Name",
        "m_qRadioWsNumbers QRadioButton Numbers",
        "m_qGroupWsByName zelk::ButtonGroupBox ",
        "textLabel3_4 QLabel Driver Name",
        "m_qEditDrvStatWorkstationDriverName QLineEdit ",
        "m_qGroupWsByNumber zelk::ButtonGroupBox ",
        "textLabel4_4 QLabel W/s 1",
        "m_qSpinDrvStatWorkstationNum1 QSpinBox ",
        "textLabel5_3 QLabel W/s 2",
        "m_qSpinDrvStatWorkstationNum2 QSpinBox ",
        "textLabel6_2 QLabel W/s",
        "m_qSpinDrvStatWorkstationHigherIndex QSpinBox ",
        "textLabel7_2 QLabel Number",
        "m_qSpinDrvStatWorkstationHigherNum QSpinBox ",
        "m_qGroupDrvStatAlarmType zelk::ButtonGroupBox Alarm Type",
        "m_qCheckChangeDrvStatAlarmType QCheckBox Change Alarm Type",
        "m_qGroupDrvStatAlarmTypeControls zelk::ButtonGroupBox ",
        "m_qPushDrvStatAlarmTypeAll QPushButton All",
        "m_qCheckDrvStatAlarmTypePresence QCheckBox Presence",
        "m_qCheckDrvStatAlarmTypeResilience QCheckBox Resilience",
        "m_qCheckDrvStatAlarmTypeConfig QCheckBox Config",
        "m_qCheckAlarmTypeBreakage QCheckBox Breakage",
        "buttonOk QPushButton Apply",
        "buttonCancel QPushButton &Cancel",
    };
    // The object name is the first space-separated word of each table line. The kind and caption
    // that follow are rebuilt from the live widget and compared as one line.
    QStringList names;
    for (const QString &line : table)
        names << line.section(u' ', 0, 0);
    QStringList seen;
    // Widgets whose names are not in the table, such as unnamed containers, are skipped. The
    // comparison therefore checks only the listed widgets, in the order findChildren returns them.
    for (QWidget *w : d.findChildren<QWidget *>()) {
        if (!names.contains(w->objectName()))
            continue;
        // The caption is a widget's text or title. It is empty for spin boxes, line edits, combo
        // boxes and untitled groups, which is why those table lines end in a space.
        seen << w->objectName() + " " + w->metaObject()->className() + " "
                    + zelk::testsupport::captionOf(w);
    }
    QCOMPARE(seen, table);

    // Ranges, ids and start states.
    QCOMPARE(d.m_qSpinDrvStatResilienceNum->minimum(), 1);
    // The "~" key reads the other spin boxes' ranges as text. Here the resilience count is read
    // directly through its accessors.
    QCOMPARE(d.m_qSpinDrvStatResilienceNum->maximum(), 10);
    QCOMPARE(shownBy(d, "m_qSpinDrvStatDriverNum~"), QString("1..999"));
    QCOMPARE(shownBy(d, "m_qSpinDrvStatWorkstationNum1~"), QString("0..999"));
    QCOMPARE(shownBy(d, "m_qSpinDrvStatWorkstationNum2~"), QString("0..999"));
    QCOMPARE(shownBy(d, "m_qSpinDrvStatWorkstationHigherIndex~"), QString("1..10"));
    QCOMPARE(shownBy(d, "m_qSpinDrvStatWorkstationHigherNum~"), QString("0..999"));
    // The resilience radio ids run 0, 1, 2 for No, Yes, More. The apply table expects mode 1 after
    // No and mode 3 after More, one more than these ids.
    QCOMPARE(d.m_qGroupDrvStatResilienceControls->id(d.m_qRadioDrvStatResilienceNo), 0);
    QCOMPARE(d.m_qGroupDrvStatResilienceControls->id(d.m_qRadioDrvStatResilienceYes), 1);
    QCOMPARE(d.m_qGroupDrvStatResilienceControls->id(d.m_qRadioDrvStatResilienceMore), 2);
    QCOMPARE(d.m_qGroupWsEntryMode->id(d.m_qRadioWsDriverName), 0);
    QCOMPARE(d.m_qGroupWsEntryMode->id(d.m_qRadioWsNumbers), 1);
    QVERIFY(d.m_qRadioDrvStatResilienceYes->isChecked());
    QVERIFY(!d.m_qComboDrvStatInstance->isEditable());
    QVERIFY(!d.lineEditDevice->isEnabled());
    QVERIFY(!d.m_qLabelStatusDeviceNum->isEnabled());
    QVERIFY(d.buttonOk->isDefault());
    QVERIFY(d.buttonOk->shortcut().isEmpty());
    QCOMPARE(d.buttonCancel->shortcut(), QKeySequence("Alt+C"));
    // Both groups must be untitled and have zero layout margins. The alarm group, checked next,
    // keeps 11-pixel margins like the top layout.
    for (QGroupBox *g : {static_cast<QGroupBox *>(d.m_qGroupDrvStatResilienceControls),
                         static_cast<QGroupBox *>(d.m_qGroupNumeric)}) {
        QVERIFY(g->title().isEmpty());
        QCOMPARE(g->layout()->contentsMargins(), QMargins());
    }
    QCOMPARE(d.m_qGroupDrvStatAlarmType->layout()->contentsMargins(), QMargins(11, 11, 11, 11));
}

void TestLinkguardEditSelected::gating()
{
    // The current row is the instance row, so the driver group should open on its instance
    // controls.
    TestDocuments docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    QTreeWidgetItem *row = makeRow(tree, kInstanceRow);
    EditSelected d(&docs, row);

    const QList<QWidget *> groups = {d.m_qGroupDrvStatResilience, d.m_qGroupDrvStatDriver,
                                     d.m_qGroupDrvStatWorkstations, d.m_qGroupDrvStatAlarmType};
    const QList<QWidget *> controls = {
        d.m_qGroupDrvStatResilienceControls, d.m_qGroupDrvStatDriverControls,
        d.m_qGroupDrvStatWorkstationsControls, d.m_qGroupDrvStatAlarmTypeControls};
    // The dialog starts fully gated: the four outer groups, their inner controls and Apply are all
    // disabled. Only Cancel can be pressed.
    for (QWidget *w : groups + controls)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    QVERIFY(!d.buttonOk->isEnabled());
    QVERIFY(d.buttonCancel->isEnabled());

    // The top box turns on Apply and the four outer groups. Each group's inner controls still wait
    // for that group's own change box.
    d.m_qCheckChangeDrvStatSettings->setChecked(true);
    QVERIFY(d.buttonOk->isEnabled());
    for (QWidget *w : groups)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    for (QWidget *w : controls)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    d.m_qCheckChangeDrvStatDriver->setChecked(true);
    QVERIFY(d.m_qGroupDrvStatDriverControls->isEnabled());
    // The instance row: the instance controls, not the numeric ones.
    QVERIFY(d.m_qGroupInstance->isEnabled());
    QVERIFY(!d.m_qGroupNumeric->isEnabled());
    d.m_qCheckChangeDrvStatDriver->setChecked(false);

    // The top box ticked and no group ticked: Apply changes nothing.
    const cInput before = inputOf(kNumericRow, &docs);
    cInput input = before;
    QTreeWidgetItem *target = makeRow(tree, kNumericRow);
    d.m_qRadioDrvStatResilienceNo->setChecked(true);
    d.m_qCheckDrvStatAlarmTypeResilience->setChecked(true);
    QVERIFY(d.applyToRow(input, target));
    QCOMPARE(fieldsOf(input), fieldsOf(before));
    // This checks operator== as well as the fieldsOf string, so fields that fieldsOf does not list
    // are covered too.
    QVERIFY(input == before);
    QCOMPARE(target->text(cInput::ColResilience), QString("Yes"));

    // A group ticked without the top box writes nothing either.
    d.m_qCheckChangeDrvStatResilienceMode->setChecked(true);
    d.m_qCheckChangeDrvStatSettings->setChecked(false);
    QVERIFY(!d.buttonOk->isEnabled());
    QVERIFY(d.applyToRow(input, target));
    QVERIFY(input == before);

    // enableApply sets the Apply button's enabled state directly, apart from the check boxes.
    d.enableApply(true);
    QVERIFY(d.buttonOk->isEnabled());
    d.enableApply(false);
    QVERIFY(!d.buttonOk->isEnabled());
}

void TestLinkguardEditSelected::managersInOrder()
{
    TestDocuments docs;
    EditSelected d(&docs, nullptr);
    // There are exactly five managers, in this order: entry mode, resilience, driver,
    // workstations, alarm type.
    const auto &m = d.managers();
    QCOMPARE(m.size(), std::size_t(5));
    QVERIFY(dynamic_cast<EditFieldManager_EntryMode *>(m.at(0)));
    QVERIFY(dynamic_cast<EditFieldManager_DrvStatResilienceMode *>(m.at(1)));
    QVERIFY(dynamic_cast<EditFieldManager_DrvStatDriverID *>(m.at(2)));
    QVERIFY(dynamic_cast<EditFieldManager_DrvStatWorkstationIDs *>(m.at(3)));
    QVERIFY(dynamic_cast<EditFieldManager_DrvStatAlarmType *>(m.at(4)));
    // documents() must return the same pointer the dialog was built with.
    QCOMPARE(d.documents(), static_cast<IGetDocuments *>(&docs));
}

// row: the current row ("-" for none); shown: widgets (short names) and
// what they show.
void TestLinkguardEditSelected::opensOn_data()
{
    // "-" stands for no current row. Each "shown" entry is a ';'-separated list of key=value
    // checks in short names.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("shown");

    // A resilience cell "N:k" opens on More with the count set to k and the count box enabled.
    // Trailing text such as "(b)" is ignored, so "N:3(b)" opens with count 3.
    QTest::newRow("N:4: More with the count") << "In|||N:4|3||||5|"
        << "More=1;count=4;count?=1";
    QTest::newRow("N:3(b): the count 3") << "In|||N:3(b)|3||||5|" << "More=1;count=3;count?=1";
    QTest::newRow("No") << "In|||No|3||||5|" << "No=1;count=1;count?=0";
    // Resilience text is matched regardless of case, so "yes" opens on Yes. An unknown word like
    // "Maybe" falls back to the form's Yes with count 1.
    QTest::newRow("yes in any case") << "In|||yes|3||||5|" << "Yes=1;count=2;count?=0";
    QTest::newRow("no mode: the form's Yes") << "In|||Maybe|3||||5|" << "Yes=1;More=0;count=1;count?=0";
    // Three workstations open by numbers with W/s 1 = 3 and W/s 2 = 7. The index spin box ranges
    // 1..4, one past the last entry, and at index 1 its number shows the first entry, 3.
    QTest::newRow("3,7,12 by numbers") << "In|||Yes|3,7,12||||5|"
        << "Numbers=1;ByName=0;byNumberGroup?=1;byNameGroup?=0;ws1=3;ws2=7;"
           "index~=1..4;index=1;wsNum=3;ws1?=1;ws2?=1;index?=1;wsNum?=1";
    // The driver-name cell "drv:a:12" shows the name "drv:a", without its last ":12" part. The
    // by-number spin boxes still show 3 and 5 but are disabled.
    QTest::newRow("drv:a:12 by name") << "In|||Yes|3,5|drv:a:12|||12|"
        << "ByName=1;Numbers=0;name=drv:a;byNameGroup?=1;byNumberGroup?=0;ws1=3;ws2=5;ws1?=0;wsNum?=0";
    // With one workstation the index spin box is disabled and ranges 0..2, while W/s 2 stays
    // enabled at 0.
    QTest::newRow("one workstation") << "In|||Yes|4||||5|"
        << "ws1=4;ws2=0;index?=0;index~=0..2;wsNum?=0;ws2?=1";
    // The alarm column accepts both short and long words ("Pres", "Config", "Brk", "Breakage").
    // "All" ticks all four boxes.
    QTest::newRow("alarms All") << "In|||Yes|3||All||5|" << "P=1;R=1;C=1;B=1";
    QTest::newRow("alarms Pres+Res+Conf") << "In|||Yes|3||Pres+Res+Conf||5|" << "P=1;R=1;C=1;B=0";
    QTest::newRow("alarms Pres+Config") << "In|||Yes|3||Pres+Config||5|" << "P=1;R=0;C=1;B=0";
    QTest::newRow("alarms Breakage") << "In|||Yes|3||Breakage||5|" << "P=0;R=0;C=0;B=1";
    QTest::newRow("alarms Pres+Res+Brk") << "In|||Yes|3||Pres+Res+Brk||5|" << "P=1;R=1;C=0;B=1";
    // A numeric row shows no instance and an empty type. The combo lists the three instances plus
    // one empty entry, and that empty entry is selected.
    QTest::newRow("numeric driver") << kNumericRow
        << "Numeric=1;Instance=0;number=12;status=Status Device Number 40;inst=;combo=;"
           "combo#=Drv7,Drv9,Info12,;type=";
    // An instance row selects its instance in the combo and has no empty entry in the list. The
    // number spin box shows the row's slot 9.
    QTest::newRow("instance driver") << kInstanceRow
        << "Instance=1;Numeric=0;number=9;inst=Drv9;combo=Drv9;combo#=Drv7,Drv9,Info12;"
           "type=RouterDrv";
    // Unparsable cells fall back: the unknown instance "Ghost" still selects Instance mode but
    // leaves the combo and type empty. The number drops to the spin box minimum 1, the status
    // label shows 0, and every workstation and alarm value is zero.
    QTest::newRow("texts that do not parse") << "x|Ghost|y|Maybe|a,b|:|Bogus|z|q|"
        << "Yes=1;count=1;Instance=1;inst=Ghost;combo=;type=;number=1;"
           "status=Status Device Number 0;Numbers=1;ws1=0;ws2=0;wsNum=0;P=0;R=0;C=0;B=0";
    // With no current row neither radio pair is checked. The combo is empty and the status label
    // has no number.
    QTest::newRow("no current row: the form's defaults") << "-"
        << "Yes=1;count=1;count?=0;Numeric=0;Instance=0;number=1;status=Status Device Number;"
           "combo#=;ByName=0;Numbers=0;ws1=0;index=1;P=0;B=0";
}

void TestLinkguardEditSelected::opensOn()
{
    QFETCH(QString, row);
    QFETCH(QString, shown);
    TestDocuments docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    // Only the widget states right after construction are checked; no edits are made.
    EditSelected d(&docs, row == "-" ? nullptr : makeRow(tree, row));
    compareShown(d, expand(shown));
}

// current: the current row; target: the row applied to (its input is what
// the list would hold for it); edits: user steps (short names); fields: the
// input after applyToRow (only the keys given); cell: the target's column 3
// after it.
void TestLinkguardEditSelected::apply_data()
{
    // The workstation rows show that the list written comes from the current row plus the user's
    // edits, not from the target row. For example, a current list 4 with W/s 1 set to 0 empties a
    // target's 8,9.
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("edits");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("cell");

    const QString n4 = "In|||N:4|3||||5|";
    // No sets mode 1 but keeps the target's count 4. More with count 6 writes mode 3, count 6 and
    // the cell "N:6". Unticking res after clicking More leaves the target's Yes (mode 2)
    // untouched.
    QTest::newRow("resilience No keeps the count") << n4 << n4 << "top=1;res=1;No=click"
        << "mode=1;count=4" << "No";
    QTest::newRow("resilience More writes the count") << n4 << "In|||Yes|3||||5|"
        << "top=1;res=1;More=click;count=6" << "mode=3;count=6" << "N:6";
    QTest::newRow("resilience unticked leaves the cell") << n4 << "In|||Yes|3||||5|"
        << "top=1;res=1;More=click;res=0" << "mode=2" << "Yes";

    QTest::newRow("one entry, W/s 1 = 0 empties the list") << "In|||Yes|4||||5|"
        << "In|||Yes|8,9||||5|" << "top=1;wsc=1;ws1=0" << "ws=;byName=0" << "Yes";
    QTest::newRow("no entry, W/s 1 = 5 makes the only one") << "In|||Yes|||||5|"
        << "In|||Yes|8,9||||5|" << "top=1;wsc=1;ws1=5" << "ws=5" << "Yes";
    // Index 4 on the three-entry list 11,12,13 is past the end. A non-zero Number appends an entry
    // (giving 11,12,13,14), while 0 or a bare index move writes nothing.
    QTest::newRow("past the last entry a Number appends") << "In|||Yes|11,12,13||||5|"
        << "In|||Yes|8||||5|" << "top=1;wsc=1;index=4;wsNum=14" << "ws=11,12,13,14" << "Yes";
    QTest::newRow("past the last entry 0 changes nothing") << "In|||Yes|11,12,13||||5|"
        << "In|||Yes|8||||5|" << "top=1;wsc=1;index=4;wsNum=0" << "ws=11,12,13" << "Yes";
    QTest::newRow("moving the index writes no entry") << "In|||Yes|11,12,13||||5|"
        << "In|||Yes|8||||5|" << "top=1;wsc=1;index=4;index=2" << "ws=11,12,13" << "Yes";
    // The current list 3 becomes 3,7 once W/s 2 = 7. Number 0 at index 1 then drops the first
    // entry, leaving 7.
    QTest::newRow("Number 0 at entry 1 of two drops entry 1 only") << "In|||Yes|3||||5|"
        << "In|||Yes|8||||5|" << "top=1;wsc=1;ws2=7;index=1;wsNum=0" << "ws=7" << "Yes";
    QTest::newRow("the driver number leaves numbers as entered") << kNumericRow
        << kNumericRow << "top=1;wsc=1;drv=1;number=20" << "ws=3,7;driver=20" << "Yes";
    // By name takes the numbers from the launch list for the driver, which the table expects to be
    // 3,5 for infodriver at 12. Changing the driver to 13 empties the list while keeping the name.
    QTest::newRow("by name writes the name and the launch list's numbers")
        << "In|||Yes|3,5|infodriver:12|||12|" << "In|||Yes|8||||12|" << "top=1;wsc=1"
        << "ws=3,5;byName=1;name=infodriver" << "Yes";
    QTest::newRow("a name typed by name takes the launch list") << kNumericRow
        << kNumericRow << "top=1;wsc=1;ByName=click;name=infodriver"
        << "ws=3,5;byName=1;name=infodriver" << "Yes";
    QTest::newRow("the driver number refreshes a list by name")
        << "In|||Yes|3,5|infodriver:12|||12|" << kNumericRow << "top=1;wsc=1;drv=1;number=13"
        << "ws=;byName=1;name=infodriver;driver=13" << "Yes";
    // Switching to Numbers clears the by-name flag but leaves the target's stored name "old". By
    // Name with an empty name writes by numbers and an empty name.
    QTest::newRow("Numbers after by name clears the flag, keeps the name")
        << "In|||Yes|3,5|infodriver:12|||12|" << "In|||Yes|3,5|old:12|||12|"
        << "top=1;wsc=1;Numbers=click;ws2=6" << "ws=3,6;byName=0;name=old" << "Yes";
    QTest::newRow("By Name with an empty name is by numbers") << kNumericRow
        << "In|||Yes|3,5|old:12|||12|" << "top=1;wsc=1;ByName=click"
        << "ws=3,7;byName=0;name=" << "Yes";

    // All ticks Presence, Resilience and Config and leaves Breakage as it was. From Breakage alone
    // this gives 15; from Presence alone it gives 7.
    QTest::newRow("only Breakage clears the other three") << "In|||Yes|3||All||5|"
        << "In|||Yes|3||All||5|" << "top=1;alm=1;P=0;R=0;C=0;B=1" << "alarms=8" << "Yes";
    QTest::newRow("All leaves Breakage ticked") << "In|||Yes|3||Breakage||5|"
        << "In|||Yes|3||||5|" << "top=1;alm=1;All=click" << "alarms=15" << "Yes";
    QTest::newRow("All leaves Breakage unticked") << "In|||Yes|3||Presence||5|"
        << "In|||Yes|3||Breakage||5|" << "top=1;alm=1;All=click" << "alarms=7" << "Yes";

    // Switching to Numeric clears the instance and type and writes the spin box number. Switching
    // to Instance copies the current row's instance, type and number 9.
    QTest::newRow("Numeric makes an instance input numeric") << kNumericRow << kInstanceRow
        << "top=1;drv=1;number=42"
        << "instanceMode=0;instance=;type=;driver=42" << "Yes";
    QTest::newRow("Instance makes a numeric input an instance input") << kInstanceRow
        << kNumericRow << "top=1;drv=1"
        << "instanceMode=1;instance=Drv9;type=RouterDrv;driver=9" << "Yes";
    QTest::newRow("an instance chosen in the list") << kNumericRow << kNumericRow
        << "top=1;drv=1;Instance=click;combo=Info12"
        << "instanceMode=1;instance=Info12;type=InfoDrv;driver=12" << "Yes";
    // An instance typed but not found writes driver -1 and no type. Clicking Instance with no
    // instance named leaves the input numeric with its driver 12.
    QTest::newRow("an unknown instance: number -1, no type") << kNumericRow << kNumericRow
        << "top=1;drv=1;Instance=click;inst=Ghost"
        << "instanceMode=1;instance=Ghost;type=;driver=-1" << "Yes";
    QTest::newRow("Instance without an instance keeps the driver") << kNumericRow
        << kNumericRow << "top=1;drv=1;Instance=click"
        << "instanceMode=0;instance=;driver=12" << "Yes";
    // Numeric chosen on a dialog with no current row still writes instance mode 0 and the number
    // typed in.
    QTest::newRow("Numeric chosen with no current row") << "-" << kInstanceRow
        << "top=1;drv=1;Numeric=click;number=77"
        << "instanceMode=0;instance=;type=;driver=77" << "Yes";
}

void TestLinkguardEditSelected::apply()
{
    QFETCH(QString, current);
    QFETCH(QString, target);
    QFETCH(QString, edits);
    QFETCH(QString, fields);
    QFETCH(QString, cell);

    TestDocuments docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    EditSelected d(&docs, current == "-" ? nullptr : makeRow(tree, current));
    edit(d, expand(edits));
    // edit() reports a failed step but returns only from itself, so the test stops here rather
    // than applying a half-made edit.
    if (QTest::currentTestFailed())
        return;
    // The target input is built as the list would hold it, with instance inputs resolved against
    // the same documents.
    QTreeWidgetItem *row = makeRow(tree, target);
    cInput input = inputOf(target, &docs);
    const QString before = fieldsOf(input);
    QVERIFY(d.applyToRow(input, row));
    const QStringList after = fieldsOf(input).split(u';');
    for (const QString &field : fields.split(u';', Qt::SkipEmptyParts))
        QVERIFY2(after.contains(field), qPrintable(field + " in " + after.join(u';')));
    // The Resilience cell (column 3) is checked on every row, including those where it should stay
    // unchanged.
    QCOMPARE(row->text(cInput::ColResilience), cell);
    // Only the groups ticked change anything.
    QStringList changed;
    // Comparing positionally relies on fieldsOf always giving the same keys in the same order. Any
    // field that changed must have been named in the expected fields, so no unticked group can
    // leak a change.
    const QStringList was = before.split(u';');
    for (int i = 0; i < after.size(); ++i) {
        if (after.at(i) != was.at(i))
            changed << after.at(i).section(u'=', 0, 0);
    }
    for (const QString &key : changed)
        QVERIFY2(fields.contains(key + "="), qPrintable(key + " changed unasked: " + after.join(u';')));
}

void TestLinkguardEditSelected::resilienceWritesEachRow()
{
    TestDocuments docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    // The current row is N:4, but applying No must keep each target's own count rather than
    // copying 4.
    EditSelected d(&docs, makeRow(tree, "In|||N:4|3||||5|"));
    edit(d, expand("top=1;res=1;No=click"));
    // The rows cover N:2, Yes and an empty resilience cell. Every one should become mode 1, keep
    // its count and read "No".
    const QStringList rows = {"A|||N:2|3||||5|", "B|||Yes|3||||5|", "C||||3||||5|"};
    for (const QString &text : rows) {
        QTreeWidgetItem *row = makeRow(tree, text);
        cInput input = inputOf(text, &docs);
        const int count = input.resilienceCount;
        QVERIFY(d.applyToRow(input, row));
        QCOMPARE(input.resilienceMode, 1);
        QCOMPARE(input.resilienceCount, count);
        QCOMPARE(row->text(cInput::ColResilience), QString("No"));
    }
}

void TestLinkguardEditSelected::instanceLookUp()
{
    TestDocuments docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    EditSelected d(&docs, makeRow(tree, kNumericRow));
    // Typing a known instance fills in the number, the device type and the combo selection.
    edit(d, expand("top=1;drv=1;Instance=click;inst=Drv9"));
    compareShown(d, expand("number=9;type=RouterDrv;combo=Drv9"));
    // An unknown instance keeps the number and empties the type; the list
    // keeps one empty entry.
    edit(d, expand("inst=Ghost"));
    // An unknown instance leaves the number spin box at 9 and empties the type. The combo selects
    // its single empty entry.
    compareShown(d, expand("number=9;type=;combo=;combo#=Drv7,Drv9,Info12,"));
    edit(d, expand("inst=Gho"));
    // A second unknown text must not add a second empty entry; the list stays the same.
    compareShown(d, expand("combo#=Drv7,Drv9,Info12,"));
    // Choosing in the list sets the instance field.
    edit(d, expand("combo=Info12"));
    // Choosing in the combo writes back into the instance line edit and updates the number and
    // type.
    compareShown(d, expand("inst=Info12;number=12;type=InfoDrv;combo=Info12"));

    // Without an instance list there is nothing to choose or look up.
    NoDocuments none;
    // NoDocuments offers no instance list, so the combo stays empty and no type is found. The
    // number still comes from the row's slot 9.
    EditSelected bare(&none, makeRow(tree, kInstanceRow));
    compareShown(bare, expand("inst=Drv9;combo#=;combo=;type=;number=9"));
}

void TestLinkguardEditSelected::runThroughThePromptSeam()
{
    TestDocuments docs;
    QTreeWidget tree;
    tree.setColumnCount(cInput::ColumnCount);
    // The current row's alarm cell "All" opens the dialog with all four alarm boxes ticked.
    QTreeWidgetItem *current = makeRow(tree, "In|||N:4|3,7||All|40|12|VALID");
    zelk::prompt::Recorder recorder;
    // The test expects the answers to be used in the order they are registered: this one for the
    // first exec and the next for the second.
    recorder.answerDialog([](QDialog *dialog) {
        auto *d = qobject_cast<EditSelected *>(dialog);
        // Any other dialog reaching this answer is rejected rather than driven.
        if (!d)
            return int(QDialog::Rejected);
        d->m_qCheckChangeDrvStatSettings->setChecked(true);
        d->m_qCheckChangeDrvStatAlarmType->setChecked(true);
        d->m_qCheckDrvStatAlarmTypeConfig->setChecked(false);
        // Clicking Apply closes the dialog as accepted, so result() gives the value that exec
        // returns.
        d->buttonOk->click();
        return d->result();
    });
    recorder.answerDialog([](QDialog *dialog) {
        qobject_cast<EditSelected *>(dialog)->buttonCancel->click();
        return dialog->result();
    });

    {
        EditSelected d(&docs, current);
        QCOMPARE(zelk::prompt::exec(&d), int(QDialog::Accepted));
        // Only the alarm group was ticked, so applying to the numeric row changes only its alarm
        // flags. The flags come out as Presence, Resilience and Breakage.
        cInput input = inputOf(kNumericRow, &docs);
        d.applyToRow(input, current);
        // "All" ticks all four; Config was unticked.
        QCOMPARE(input.alarmFlags(), int(PresenceFlag | ResilienceFlag | BreakageFlag));
    }
    {
        EditSelected d(&docs, current);
        QCOMPARE(zelk::prompt::exec(&d), int(QDialog::Rejected));
    }
    // Both dialogs went through the prompt seam. The first recorded entry carries the dialog's
    // object name, "editSelectedBase".
    QCOMPARE(recorder.count(zelk::prompt::Kind::Dialog), 2);
    QCOMPARE(recorder.entries().first().dialogName, QString("editSelectedBase"));
}

// The moc include is needed because the test class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestLinkguardEditSelected)
#include "tst_editselected.moc"
