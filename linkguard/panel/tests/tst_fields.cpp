// The field managers of the driver-status editor on the form and list, with
// the documents of the tests: what each edit writes into the current row,
// the workstation boxes' rules, and that showing an input never changes it.

#include "linkguard/panel/calm_listview.h"
#include "linkguard/panel/dialogbase.h"
#include "linkguard/panel/fieldmanagers.h"
#include "linkguard/records/cinput.h"
#include "linkguard/records/tests/test_documents.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <vector>

using namespace linkguard;

// Each test gets a new form, list, five managers and one current row, wired together the way the
// panel wires them, so every edit slot has a row to write into.
class TestLinkguardFields : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before every test function, so no widget state or change count carries
    // over from one test to the next.
    void init();
    // Runs after every test. The managers are destroyed before the form because each one holds a
    // raw pointer to the form and its list.
    void cleanup();

    void statusDeviceNumberInLabel();
    void workstationBoxes();
    void appendAndRemoveThroughTheIndex();
    void indexAloneDoesNotChangeTheModule();
    void typedAndChosenInstances();
    void numericAfterInstanceEmptiesTheInstance();
    void byNameFromTheLaunchList();
    void alarmTypeTexts();
    void resilienceWithTheTick();
    void showingNeverChangesAnInput();
    void instanceChoiceEntries();
    void unknownInstanceStoresNoDriver();

private:
    // Shows input in every manager, as the panel does.
    void show(const cInput &input);
    // Each manager writes into input only the values the user edited since the last show, so
    // applying to inputOf("") shows exactly what the edits set.
    void apply(cInput &input);
    // An input read from key lines.
    cInput inputOf(const QString &lines);
    // Returns the first manager whose dynamic type is M, or null if there is none.
    template<class M>
    M *manager() const
    {
        for (const auto &m : m_managers) {
            if (auto *found = dynamic_cast<M *>(m.get()))
                return found;
        }
        return nullptr;
    }

    // Declared first, so it is destroyed last and outlives the list and managers that hold its
    // address.
    TestDocuments m_docs;
    std::unique_ptr<dialogBase> m_form;
    std::vector<std::unique_ptr<DialogFieldManager>> m_managers;
    // The list's current row; the managers' slots write their cells here.
    QTreeWidgetItem *m_row = nullptr;
    // itemChanged() of every manager, counted.
    struct Changes
    {
        int n = 0;
        int count() const { return n; }
        bool isEmpty() const { return n == 0; }
        void clear() { n = 0; }
    };
    // Recreated in init, so each test's count starts at zero.
    std::unique_ptr<Changes> m_changed;
};

void TestLinkguardFields::init()
{
    m_form = std::make_unique<dialogBase>();
    Calm_ListView *list = m_form->lv_paste;
    // Sets the column count so that every column index the tests read exists on the row.
    list->setColumnCount(InputColumnCount);
    list->setDocuments(&m_docs);
    // This is the same 40 that is passed to the driver manager below. The label test expects it in
    // both the label and the "Dev No." cell.
    list->setStatusDeviceNumber(40);
    m_managers.push_back(std::make_unique<DialogFieldManager_EntryMode>(m_form.get(), &m_docs));
    m_managers.push_back(std::make_unique<DialogFieldManager_ResilienceMode>(m_form.get(), &m_docs));
    // A raw pointer is kept before ownership moves into m_managers, because the driver manager
    // still has to be linked to the workstation manager.
    auto driver = std::make_unique<DialogFieldManager_DriverID>(m_form.get(), &m_docs, 40);
    auto *driverManager = driver.get();
    m_managers.push_back(std::move(driver));
    auto workstations = std::make_unique<DialogFieldManager_WorkstationIDs>(m_form.get(), &m_docs);
    // The driver manager holds only this pointer and does not own it. Driver edits can then update
    // the workstation columns, as at the Drv7 step where the launch list is looked up again.
    driverManager->setWorkstationManager(workstations.get());
    m_managers.push_back(std::move(workstations));
    m_managers.push_back(std::make_unique<DialogFieldManager_AlarmType>(m_form.get(), &m_docs));
    m_changed = std::make_unique<Changes>();
    // One counter is shared by all five managers, so tests can check whether any manager reported
    // a change.
    for (const auto &m : m_managers)
        connect(m.get(), &DialogFieldManager::itemChanged, this, [this] { ++m_changed->n; });
    m_row = new myListViewItem(list);
    // The name matches the "Name" key that inputOf always inserts.
    m_row->setText(ColName, QStringLiteral("In1"));
    list->setCurrentItem(m_row);
}

void TestLinkguardFields::cleanup()
{
    m_changed.reset();
    m_managers.clear();
    m_form.reset();
}

// Each line is split at its first '='. The key is the text before it and the value is everything
// after it. A repeated key keeps its last value, and an empty text yields an input with only
// Name=In1.
cInput TestLinkguardFields::inputOf(const QString &lines)
{
    QMap<QString, QString> keys;
    keys.insert(QStringLiteral("Name"), QStringLiteral("In1"));
    for (const QString &line : lines.split('\n', Qt::SkipEmptyParts))
        keys.insert(line.section('=', 0, 0), line.section('=', 1));
    cInput input(1, QStringLiteral("In1"));
    input.read(keys, &m_docs);
    return input;
}

// Every manager is marked as showing before any ShowInput runs. A widget that one manager sets can
// fire another manager's slot, and that slot must not record it as an edit.
void TestLinkguardFields::show(const cInput &input)
{
    m_form->lv_paste->fillRow(input, m_row);
    for (const auto &m : m_managers)
        m->setShowing(true);
    for (const auto &m : m_managers)
        m->ClearFields();
    for (const auto &m : m_managers)
        m->ShowInput(input);
    for (const auto &m : m_managers)
        m->setShowing(false);
    // The row is revalidated only after every manager has shown its values, so the check sees the
    // whole input.
    m_form->lv_paste->revalidateRow(m_row);
}

void TestLinkguardFields::apply(cInput &input)
{
    for (const auto &m : m_managers)
        m->ApplyInput(input);
}

void TestLinkguardFields::statusDeviceNumberInLabel()
{
    // The input's driver number is 7, yet both texts show 40, the status device number from init.
    show(inputOf("DriverNumber=7\nResilience=No\nWorkstation1=3"));
    QCOMPARE(m_form->m_qLabelStatusDeviceNum->text(), QStringLiteral("Status Device Number 40"));
    QCOMPARE(m_row->text(ColDevNo), QStringLiteral("40"));
}

void TestLinkguardFields::workstationBoxes()
{
    dialogBase &f = *m_form;
    show(inputOf("DriverNumber=7\nResilience=No\nWorkstation1=3\nWorkstation2=5"));
    // The first box's minimum is 1 and the second's is 0. Setting the second box to 0 removes
    // entry 2, so "3,5" becomes "3", and that counts as a change.
    QCOMPARE(f.m_qSpinDrvStatWorkstationNum1->value(), 3);
    QCOMPARE(f.m_qSpinDrvStatWorkstationNum2->value(), 5);
    QCOMPARE(f.m_qSpinDrvStatWorkstationNum1->minimum(), 1);
    QCOMPARE(f.m_qSpinDrvStatWorkstationNum2->minimum(), 0);
    f.m_qSpinDrvStatWorkstationNum2->setValue(0);
    QCOMPARE(m_row->text(ColWorkstations), QStringLiteral("3"));
    QVERIFY(!m_changed->isEmpty());
    cInput applied = inputOf("");
    // The edit was noted, so the empty input receives the workstation list "3".
    apply(applied);
    QCOMPARE(applied.workstations.toString(), QStringLiteral("3"));

    // Index 1 with number 5 sets entry 1 and shows it in the first box.
    f.m_qSpinDrvStatWorkstationHigherIndex->setValue(1);
    f.m_qSpinDrvStatWorkstationHigherNum->setValue(5);
    QCOMPARE(f.m_qSpinDrvStatWorkstationNum1->value(), 5);
    QCOMPARE(m_row->text(ColWorkstations), QStringLiteral("5"));
}

void TestLinkguardFields::appendAndRemoveThroughTheIndex()
{
    dialogBase &f = *m_form;
    show(inputOf("DriverNumber=7\nResilience=No\nWorkstation1=11\nWorkstation2=12\n"
                 "Workstation3=13"));
    // Index 4 lies one past the three entries, so the number box shows 0. Setting 14 there appends
    // a fourth entry.
    f.m_qSpinDrvStatWorkstationHigherIndex->setValue(4);
    QCOMPARE(f.m_qSpinDrvStatWorkstationHigherNum->value(), 0);
    f.m_qSpinDrvStatWorkstationHigherNum->setValue(14);
    QCOMPARE(m_row->text(ColWorkstations), QStringLiteral("11,12,13,14"));
    // At index 3, now a middle entry, the number box stays at 1 or above.
    f.m_qSpinDrvStatWorkstationHigherIndex->setValue(3);
    QCOMPARE(f.m_qSpinDrvStatWorkstationHigherNum->minimum(), 1);
    f.m_qSpinDrvStatWorkstationHigherNum->setValue(0);
    // The middle entry keeps its place, and its value is clamped to 1.
    QCOMPARE(f.m_qSpinDrvStatWorkstationHigherNum->value(), 1);  // no entry removed there
    QCOMPARE(m_row->text(ColWorkstations), QStringLiteral("11,12,1,14"));
    // Entry 3 is restored to 13 first. Moving to index 4 then shows its 14, and 0 at the last
    // index removes it.
    f.m_qSpinDrvStatWorkstationHigherNum->setValue(13);
    f.m_qSpinDrvStatWorkstationHigherIndex->setValue(4);
    QCOMPARE(f.m_qSpinDrvStatWorkstationHigherNum->value(), 14);
    f.m_qSpinDrvStatWorkstationHigherNum->setValue(0);
    QCOMPARE(m_row->text(ColWorkstations), QStringLiteral("11,12,13"));
    f.m_qSpinDrvStatWorkstationHigherIndex->setValue(2);
    QCOMPARE(f.m_qSpinDrvStatWorkstationHigherNum->minimum(), 1);  // a middle entry stays
}

void TestLinkguardFields::indexAloneDoesNotChangeTheModule()
{
    show(inputOf("DriverNumber=7\nResilience=No\nWorkstation1=11\nWorkstation2=12\n"
                 "Workstation3=13"));
    // Cleared so that only the index move below is counted.
    m_changed->clear();
    QSignalSpy messages(m_form->lv_paste, &Calm_ListView::displayMessage);
    m_form->m_qSpinDrvStatWorkstationHigherIndex->setValue(3);
    // Moving the index only reads entry 3 into the number box. The row is revalidated, but no
    // manager emits itemChanged.
    QCOMPARE(m_form->m_qSpinDrvStatWorkstationHigherNum->value(), 13);
    QVERIFY(!messages.isEmpty());  // revalidated
    QCOMPARE(m_changed->count(), 0);
}

void TestLinkguardFields::typedAndChosenInstances()
{
    dialogBase &f = *m_form;
    show(inputOf("DriverNumber=12\nResilience=No\nDriverName=infodriver"));
    // The click switches to instance entry. Typing "Drv9" then fills the instance cell, the device
    // type from the documents, driver number 9, slot 9, and "infodriver:9" built from the input's
    // DriverName.
    f.m_qRadioInstance->click();
    f.m_qEditDrvStatInstance->setText(QStringLiteral("Drv9"));
    QCOMPARE(m_row->text(ColInstance), QStringLiteral("Drv9"));
    QCOMPARE(m_row->text(ColDeviceType), QStringLiteral("RouterDrv"));
    QCOMPARE(f.m_qEditDeviceType->text(), QStringLiteral("RouterDrv"));
    QCOMPARE(f.m_qSpinDrvStatDriverNum->value(), 9);
    QCOMPARE(m_row->text(ColSlotNo), QStringLiteral("9"));
    QCOMPARE(m_row->text(ColDriverName), QStringLiteral("infodriver:9"));
    QCOMPARE(f.m_qComboDrvStatInstance->currentText(), QStringLiteral("Drv9"));

    // The signal is emitted directly to act as a user's choice from the list. That choice fills
    // the edit field and sets driver number 7, just as typing does.
    emit f.m_qComboDrvStatInstance->textActivated(QStringLiteral("Drv7"));
    QCOMPARE(f.m_qEditDrvStatInstance->text(), QStringLiteral("Drv7"));
    QCOMPARE(m_row->text(ColInstance), QStringLiteral("Drv7"));
    QCOMPARE(f.m_qSpinDrvStatDriverNum->value(), 7);
    QCOMPARE(m_row->text(ColDriverName), QStringLiteral("infodriver:7"));
    QCOMPARE(m_row->text(ColWorkstations), QString());  // the launch list has no infodriver 7

    cInput applied = inputOf("DriverNumber=12");
    // The input starts with DriverNumber=12, but the edited instance and its number 7 replace it.
    apply(applied);
    QVERIFY(applied.instanceMode);
    QCOMPARE(applied.instance, QStringLiteral("Drv7"));
    QCOMPARE(applied.driverNumber, 7);
}

void TestLinkguardFields::numericAfterInstanceEmptiesTheInstance()
{
    show(inputOf("DriverInstance=Drv9\nResilience=No\nWorkstation1=3"));
    QCOMPARE(m_form->m_qEditDrvStatInstance->text(), QStringLiteral("Drv9"));
    // A numeric input shown after an instance input clears both instance widgets and switches the
    // enabled group back.
    show(inputOf("DriverNumber=4\nResilience=No\nWorkstation1=3"));
    QCOMPARE(m_form->m_qEditDrvStatInstance->text(), QString());
    QCOMPARE(m_form->m_qComboDrvStatInstance->currentText(), QString());
    QVERIFY(m_form->m_qGroupNumeric->isEnabled());
    QVERIFY(!m_form->m_qGroupInstance->isEnabled());
}

void TestLinkguardFields::instanceChoiceEntries()
{
    // Every instance, and an empty entry after them only while the shown
    // input names none of them.
    QComboBox *combo = m_form->m_qComboDrvStatInstance;
    const QStringList instances = m_docs.instances()->allInstances();
    QVERIFY(instances.contains(QStringLiteral("Drv9")));
    const auto entries = [combo] {
        QStringList texts;
        for (int i = 0; i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    };
    show(inputOf("DriverInstance=Drv9\nResilience=No\nWorkstation1=3"));
    // With an instance named, the choice holds exactly the site's instances, with no empty entry.
    QCOMPARE(entries(), instances);
    QCOMPARE(combo->currentText(), QStringLiteral("Drv9"));
    show(inputOf("DriverNumber=4\nResilience=No\nWorkstation1=3"));
    // A numeric input adds one empty entry at the end and makes it current, at index
    // instances.size().
    QCOMPARE(entries(), instances + QStringList {QString()});
    QCOMPARE(combo->currentIndex(), int(instances.size()));
    // A second numeric input in a row leaves the single empty entry as it is.
    show(inputOf("DriverNumber=5\nResilience=No\nWorkstation1=3"));
    QCOMPARE(entries(), instances + QStringList {QString()});
    // Showing a named instance again removes the empty entry.
    show(inputOf("DriverInstance=Drv9\nResilience=No\nWorkstation1=3"));
    QCOMPARE(entries(), instances);
    QCOMPARE(combo->currentText(), QStringLiteral("Drv9"));
}

void TestLinkguardFields::byNameFromTheLaunchList()
{
    dialogBase &f = *m_form;
    show(inputOf("DriverNumber=12\nResilience=No\nWorkstation1=4"));
    // In by-name mode the driver name plus ":" and the driver number 12 give "infodriver:12". The
    // workstations come from the test documents' launch list, and the args label shows ":12".
    f.m_qRadioWsDriverName->click();
    QVERIFY(f.m_qGroupWsByName->isEnabled());
    f.m_qEditDrvStatWorkstationDriverName->setText(QStringLiteral("infodriver"));
    QCOMPARE(m_row->text(ColDriverName), QStringLiteral("infodriver:12"));
    QCOMPARE(m_row->text(ColWorkstations), QStringLiteral("3,5"));
    QCOMPARE(f.m_qLabelArgs->text(), QStringLiteral(":12"));

    f.m_qRadioWsNumbers->click();  // the text stays, and so does the result
    QVERIFY(!f.m_qGroupWsByName->isEnabled());
    QCOMPARE(m_row->text(ColDriverName), QStringLiteral("infodriver:12"));
    cInput applied = inputOf("");
    apply(applied);
    QVERIFY(applied.byName);

    f.m_qRadioWsDriverName->click();
    // An empty name empties both columns, and the error label stays blank.
    f.m_qEditDrvStatWorkstationDriverName->clear();
    QCOMPARE(m_row->text(ColDriverName), QString());
    QCOMPARE(m_row->text(ColWorkstations), QString());  // the launch list's, now empty
    QCOMPARE(m_form->labelErrors->text(), QString());

    // A driver the launch list does not hold.
    f.m_qEditDrvStatWorkstationDriverName->setText(QStringLiteral("nosuch"));
    QCOMPARE(m_row->text(ColWorkstations), QString());
    // An unknown driver leaves the workstations empty and marks the row invalid.
    QCOMPARE(m_row->text(ColValid), QStringLiteral("NOT VALID"));
}

void TestLinkguardFields::alarmTypeTexts()
{
    dialogBase &f = *m_form;
    show(inputOf("DriverNumber=7\nResilience=No\nWorkstation1=3"));
    QCOMPARE(m_row->text(ColAlarmType), QString());
    // Each click toggles one flag: one flag gives "Presence", two give "Pres+Config", and the All
    // button gives "All".
    f.m_qCheckDrvStatAlarmTypePresence->click();
    QCOMPARE(m_row->text(ColAlarmType), QStringLiteral("Presence"));
    f.m_qCheckDrvStatAlarmTypeConfig->click();
    QCOMPARE(m_row->text(ColAlarmType), QStringLiteral("Pres+Config"));
    f.m_qPushDrvStatAlarmTypeAll->click();
    QCOMPARE(m_row->text(ColAlarmType), QStringLiteral("All"));
    // Clicking all four boxes after All clears every flag, so the cell becomes empty again.
    for (QCheckBox *box : {f.m_qCheckDrvStatAlarmTypePresence, f.m_qCheckDrvStatAlarmTypeResilience,
                           f.m_qCheckDrvStatAlarmTypeConfig, f.m_qCheckAlarmTypeBreakage})
        box->click();
    QCOMPARE(m_row->text(ColAlarmType), QString());
}

void TestLinkguardFields::resilienceWithTheTick()
{
    dialogBase &f = *m_form;
    show(inputOf("DriverNumber=7\nResilience=No\nWorkstation1=3"));
    // The count spin box is enabled only while the "N:" radio button is checked.
    f.m_qRadioDrvStatResilienceMore->click();
    QVERIFY(f.m_qSpinDrvStatResilienceNum->isEnabled());
    f.m_qSpinDrvStatResilienceNum->setValue(3);
    QCOMPARE(m_row->text(ColResilience), QStringLiteral("N:3"));
    m_changed->clear();
    f.m_qCheckTreatRxBrokenAsRxOnly->click();
    QCOMPARE(m_row->text(ColResilience), QStringLiteral("N:3(b)"));
    QCOMPARE(m_changed->count(), 1);  // the tick alone is a change
    cInput applied = inputOf("");
    apply(applied);
    // The apply checks the values the tick and the count set: mode 3, count 3 and the flag.
    QCOMPARE(applied.resilienceMode, 3);
    QCOMPARE(applied.resilienceCount, 3);
    QVERIFY(applied.treatRxBrokenAsRxOnly);
    show(applied);  // refilled from the input
    QCOMPARE(m_row->text(ColResilience), QStringLiteral("N:3"));
}

void TestLinkguardFields::showingNeverChangesAnInput()
{
    // Each input holds a value outside what the widgets accept: driver numbers -1, 1000 and 4096,
    // resilience counts 0 and 12, or an instance with a name.
    const QString lines[] = {
        "DriverNumber=-1\nResilience=0\nWorkstation1=3",
        "DriverNumber=1000\nResilience=No\nWorkstation1=3",
        "DriverNumber=4096\nResilience=12\nWorkstation1=3\nTreatRxBrokenAsRxOnly=Yes",
        "DriverInstance=Drv8\nResilience=Yes\nDriverName=infodriver\nWorkstation1=4",
    };
    for (const QString &text : lines) {
        const cInput original = inputOf(text);
        show(original);
        // Showing sets widgets without noting any edits, so applying to a copy must leave it equal
        // to the original.
        cInput after = original;
        apply(after);
        QVERIFY2(after == original, qPrintable(text));
    }
}

void TestLinkguardFields::unknownInstanceStoresNoDriver()
{
    dialogBase &f = *m_form;
    // An instance that the documents do not know leaves the driver spin box at 12 and the device
    // type empty, and marks both cells invalid.
    show(inputOf("DriverNumber=12\nResilience=No\nWorkstation1=3"));
    f.m_qRadioInstance->click();
    f.m_qEditDrvStatInstance->setText(QStringLiteral("Nowhere"));
    QCOMPARE(f.m_qSpinDrvStatDriverNum->value(), 12);  // keeps its value
    QCOMPARE(f.m_qEditDeviceType->text(), QString());
    // The static_cast holds because init created m_row as a myListViewItem.
    QVERIFY(!static_cast<myListViewItem *>(m_row)->isCellValid(ColInstance));
    QVERIFY(!static_cast<myListViewItem *>(m_row)->isCellValid(ColDeviceType));
    cInput applied = inputOf("DriverNumber=12");
    apply(applied);
    // Even though the input had DriverNumber=12, applying the unknown instance stores -1.
    QCOMPARE(applied.driverNumber, -1);
}

// Creates the application and runs each private slot, calling init before it and cleanup after it.
// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestLinkguardFields)
#include "tst_fields.moc"
