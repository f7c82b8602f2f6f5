// The create-process form (widgets, texts, boxes and their inner boxes,
// layout), and the device and parameter templates with their registry. The
// duplicate-options form is the input editors' one
// (widgets/inputs/tests/tst_duplicateoptions.cpp).

#include "inwatch/dialogs/devicetemplate.h"
#include "inwatch/dialogs/newproc.h"
#include "widgets/buttongroupbox.h"
#include "platform/host/testsupport/widget_steps.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <type_traits>

using namespace inwatch;

namespace {

// Returns a fresh copy of the registry names on each call, so a test can compare counts taken
// before and after a template is made or destroyed.
QStringList registered()
{
    QStringList names;
    DeviceTemplate::registeredNames(names);
    return names;
}

} // namespace

// The registry lives as long as the library, so entries made in one slot can be seen by later
// slots; QtTest runs these private slots in the order they are declared.
class TestInwatchForms : public QObject
{
    Q_OBJECT

private slots:
    void createProcessForm();
    void templateNames();
    void reRegistrationReplaces();
    void paramTemplates();
    void lineKeysInStringOrder();
};

void TestInwatchForms::createProcessForm()
{
    newProc d;
    QCOMPARE(d.windowTitle(), QString("Create Process for Selected Inputs"));
    QVERIFY(d.isSizeGripEnabled());
    // Width and height are checked only as lower bounds, not exact sizes.
    QVERIFY(d.width() >= 453 && d.height() >= 641);
    QVERIFY(d.radioSelected->isChecked());
    QVERIFY(!d.radioAll->isChecked());
    // Clicking "all" unchecks "selected", so the two radio buttons behave as one exclusive pair.
    d.radioAll->click();
    QVERIFY(!d.radioSelected->isChecked());

    // The qobject_cast yields null for any layout that is not a box layout, and the QVERIFY then
    // stops the test before the pointer is used.
    auto *top = qobject_cast<QBoxLayout *>(d.layout());
    QVERIFY(top);
    QCOMPARE(top->direction(), QBoxLayout::TopToBottom);
    QCOMPARE(top->spacing(), 6);
    QCOMPARE(top->contentsMargins(), QMargins(11, 11, 11, 11));
    // The boxes, the notes, the overall boxes, a stretch, the buttons.
    QCOMPARE(zelk::testsupport::layoutOrder(top),
             QStringList({"buttonGroup2", "buttonGroup1", "textLabel3_2", "textLabel4",
                          "buttonGroup3", "buttonGroup19", "buttonGroup4", "spacer",
                          "layout3_2"}));

    // The button groups are button groups; the titles and texts as given.
    for (zelk::ButtonGroupBox *box :
         {d.buttonGroup2, d.buttonGroup1, d.buttonGroup3, d.buttonGroup19, d.buttonGroup4})
        QVERIFY(box);
    QCOMPARE(d.buttonGroup2->title(), QString("Select Inputs"));
    QCOMPARE(d.buttonGroup1->title(), QString());
    QCOMPARE(d.buttonGroup3->title(), QString("Per-Instance Overall"));
    QCOMPARE(d.buttonGroup19->title(), QString("Per-Group Overall"));
    QCOMPARE(d.buttonGroup4->title(), QString("Global Overall"));
    QCOMPARE(d.textLabel4->text(),
             QString("In group and process names, use '%1' for Instance name, '%2' for Device "
                     "type. \n'%3' for Group name."));
    QCOMPARE(d.textLabel2->text(), QString("Enter Prefix for Process Name if required."));
    QCOMPARE(d.textLabel3_2->text(), QString("Group name will not be set if group already exists."));
    QCOMPARE(d.m_pqCheckAddGroupOverall->text(), QString("Add (or add to) per-group overall"));
    QCOMPARE(d.buttonOk->text(), QString("&OK"));
    QCOMPARE(d.buttonOk->shortcut(), QKeySequence("Alt+O"));
    QVERIFY(d.buttonOk->isDefault());
    QCOMPARE(d.buttonCancel->text(), QString("&Cancel"));
    QCOMPARE(d.buttonCancel->shortcut(), QKeySequence("Alt+C"));

    // Each check box enables its inner box, process name row above group.
    const QList<QPair<QCheckBox *, zelk::ButtonGroupBox *>> boxes = {
        {d.m_pqCheckAddInstanceOverall, d.m_pqGroupInstanceOverall},
        {d.m_pqCheckAddGroupOverall, d.m_pqGroupGroupOverall},
        {d.m_pqCheckAddGlobalOverall, d.m_pqGroupGlobalOverall}};
    // Each check box is clicked twice, so its inner box ends disabled again and the next pair
    // starts from the same state.
    for (const auto &box : boxes) {
        QVERIFY(!box.second->isEnabled());
        box.first->click();
        QVERIFY(box.second->isEnabled());
        box.first->click();
        QVERIFY(!box.second->isEnabled());
        auto *grid = qobject_cast<QGridLayout *>(box.second->layout());
        QVERIFY(grid);
        // Row 0, column 0 holds the label and row 1, column 1 the edit field; the casts fail if
        // the grid is laid out differently.
        QVERIFY(qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget()));
        QVERIFY(qobject_cast<QLineEdit *>(grid->itemAtPosition(1, 1)->widget()));
        QCOMPARE(static_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget())->text(),
                 QString("Process Name"));
    }
    // The lookup by object name shows that the per-instance process-name edit is a child of the
    // per-instance inner box.
    QCOMPARE(d.m_pqGroupInstanceOverall->findChild<QLineEdit *>("m_pqEditInstanceProcessName"),
             d.m_pqEditInstanceProcessName);
}

void TestInwatchForms::templateNames()
{
    // Both line types start with signalOnAlarm set and with an empty name and state list.
    const ParamTemplateLine line;
    QVERIFY(line.signalOnAlarm);
    QVERIFY(line.name.isEmpty() && line.states.isEmpty());
    const InstanceParamLine other;
    QVERIFY(other.signalOnAlarm && other.name.isEmpty() && other.states.isEmpty());

    DeviceTemplate levels("Mixer", "Levels");
    QCOMPARE(levels.name(), QString("Levels"));
    QCOMPARE(levels.deviceType(), QString("Mixer"));
    // A template built from a base takes the base's device type; its registry name reads "derived
    // from" instead of repeating the type.
    DeviceTemplate quiet(&levels, "Quiet");
    QCOMPARE(quiet.deviceType(), QString("Mixer"));
    QCOMPARE(quiet.base, &levels);
    // The type passes through two levels, from quieter to quiet to levels, and still reads
    // "Mixer".
    DeviceTemplate quieter(&quiet, "Quieter");
    QCOMPARE(quieter.deviceType(), QString("Mixer"));
    for (const char *name : {"Levels - (Mixer)", "Quiet - (derived from Mixer)",
                             "Quieter - (derived from Mixer)"})
        QVERIFY2(DeviceTemplate::isRegistered(name), name);
    // The name and type are put in at once: a "%2" in a name stays.
    {
        // The registered name has the form "<name> - (<type>)"; the "%2" stays in it, so the type
        // is not put in by a second substitution pass.
        DeviceTemplate odd("Mixer", "Rack%2");
        QVERIFY(DeviceTemplate::isRegistered("Rack%2 - (Mixer)"));
    }
    // A template leaves the registry with its last day.
    QVERIFY(!DeviceTemplate::isRegistered("Rack%2 - (Mixer)"));
    // "Levels - (Mixer)" comes before the built-in "no template in use" although the built-ins
    // were registered first, so the list is not returned in registration order.
    QCOMPARE(registered().first(), QString("Levels - (Mixer)"));
    QVERIFY(registered().contains("no template in use"));
}

void TestInwatchForms::reRegistrationReplaces()
{
    // The count is read rather than assumed, because the built-in entries stay in the registry
    // from earlier use.
    const int before = int(registered().size());
    auto first = std::make_unique<DeviceTemplate>("Pump", "Main");
    QCOMPARE(registered().size(), before + 1);
    {
        // Registering the same name and type again adds no entry, so the count stays at before +
        // 1.
        DeviceTemplate second("Pump", "Main");
        QCOMPARE(registered().size(), before + 1);
        // The first going leaves the later one's entry.
        first.reset();
        QVERIFY(DeviceTemplate::isRegistered("Main - (Pump)"));
    }
    // The entry leaves with the second template, the last one to register it.
    QVERIFY(!DeviceTemplate::isRegistered("Main - (Pump)"));
    QCOMPARE(registered().size(), before);
}

// A template owns what it holds: it cannot be copied.
static_assert(!std::is_copy_constructible_v<DeviceTemplate>);
// Copy assignment is ruled out as well as copy construction, so a template cannot be duplicated by
// either route.
static_assert(!std::is_copy_assignable_v<DeviceTemplate>);
static_assert(!std::is_copy_constructible_v<ParamTemplate>);

void TestInwatchForms::paramTemplates()
{
    DeviceTemplate t;
    // The first call creates the parameter's template, and later calls with the same name return
    // the same pointer without adding a second one.
    ParamTemplate *gain = t.paramTemplate("Gain");
    QCOMPARE(gain->param, QString("Gain"));
    QCOMPARE(t.paramTemplate("Gain"), gain);
    QCOMPARE(t.paramCount(), 1);
    auto *line = new ParamTemplateLine;
    line->name = "Loud";
    gain->lines.insert("Gain", line);

    // found is preset to a non-null value, so the check after the failed lookup proves the call
    // writes nullptr instead of leaving the old pointer.
    ParamTemplate *found = reinterpret_cast<ParamTemplate *>(0x1);
    QVERIFY(t.findParamTemplate("Gain", found));
    QCOMPARE(found, gain);
    QVERIFY(!t.findParamTemplate("Power", found));
    QCOMPARE(found, nullptr);

    // Missing parameter or key: nothing changes.
    t.removeLine("Gain", "Gain1");
    // An unknown parameter is ignored, just as an unknown key is.
    t.removeLine("Power", "Gain");
    QCOMPARE(gain->lines.size(), 1);
    QCOMPARE(t.paramCount(), 1);
    // The line goes, the parameter's template stays.
    t.removeLine("Gain", "Gain");
    QVERIFY(gain->lines.isEmpty());
    QCOMPARE(t.paramCount(), 1);
    // paramTemplates() returns a reference to the params member itself, since the two addresses
    // are the same.
    QCOMPARE(&t.paramTemplates(), &t.params);

    t.paramTemplate("Power")->lines.insert("Power", new ParamTemplateLine);
    // clear() removes every parameter template, including one that still holds lines.
    t.clear();
    QCOMPARE(t.paramCount(), 0);
    for (const char *name : {"Gain", "Power"})
        QVERIFY(!t.findParamTemplate(name, found));
    // A template with lines left is emptied by its destructor (the sanitizer
    // build reports a leak otherwise).
    t.paramTemplate("Gain")->lines.insert("Gain", new ParamTemplateLine);
}

void TestInwatchForms::lineKeysInStringOrder()
{
    DeviceTemplate t;
    ParamTemplate *pt = t.paramTemplate("Gain");
    for (const char *key : {"Gain2", "Gain10", "Gain", "Gain1"})
        pt->lines.insert(key, new ParamTemplateLine);
    // Keys sort as strings, compared character by character: "Gain10" comes before "Gain2" because
    // '1' is less than '2'.
    QCOMPARE(pt->lines.keys(), QStringList({"Gain", "Gain1", "Gain10", "Gain2"}));
    // The call is made only for its side effect of creating an empty "Alpha" entry, which then
    // sorts before "Gain".
    t.paramTemplate("Alpha");
    QCOMPARE(t.paramTemplates().keys(), QStringList({"Alpha", "Gain"}));
}

// QTEST_MAIN creates the application object the widgets need and runs the slots.
QTEST_MAIN(TestInwatchForms)
#include "tst_forms.moc"
