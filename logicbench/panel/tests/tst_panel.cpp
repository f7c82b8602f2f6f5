// The process editor panel: showing and storing records of every rule,
// rule changes, the INPUT page against fixture modules, the truth table,
// read-only mode, change reports and the store before clearing.

#include "logicbench/panel/proc_dialog.h"

#include "widgets/cfg_listview.h"
#include "widgets/cfg_table.h"
#include "logicbench/records/process.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QFile>
#include <QTemporaryDir>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTimeEdit>
#include <QValidator>

#include <memory>

using namespace logicbench;

namespace {

// QFINDTESTDATA looks for the fixtures folder near the test binary and the source; the tests
// append /inputs, /outputs or /missing to the path it returns.
QString fixtures()
{
    return QFINDTESTDATA("fixtures");
}

// Settings are loaded only when lines are given, so a call with an empty list leaves the record as
// its constructor made it. Ownership passes to the registry, and the returned pointer is what the
// registry's add gives back; the tests check it with QVERIFY or against nullptr.
cProcess *addProcess(const QString &name, const QStringList &lines)
{
    auto record = std::make_unique<cProcess>(name);
    if (!lines.isEmpty())
        record->LoadSettings(lines);
    return processRegistry().add(std::move(record));
}

// Every entry is collected in combo order, empty ones included, so a comparison also sees the
// leading blank entry of the block combo.
QStringList comboTexts(const QComboBox *combo)
{
    QStringList texts;
    for (int i = 0; i < combo->count(); ++i)
        texts << combo->itemText(i);
    return texts;
}

// Each truth-table row is labelled by its vertical header item with an input name; every row here
// is expected to have one.
QStringList rowLabels(const cfg_Table *table)
{
    QStringList labels;
    for (int r = 0; r < table->rowCount(); ++r)
        labels << table->verticalHeaderItem(r)->text();
    return labels;
}

// The cells of column c are read top to bottom, one per row, through cellText, so shown
// placeholders such as "?" appear as they are.
QStringList column(const cfg_Table *table, int c)
{
    QStringList cells;
    for (int r = 0; r < table->rowCount(); ++r)
        cells << table->cellText(r, c);
    return cells;
}

} // namespace

// init and cleanup give every test a freshly cleared registry and a new panel, so records and
// signal counts never carry over between tests or data rows.
class TestProcPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void showThenStoreKeepsRecord_data();
    void showThenStoreKeepsRecord();
    void conversions();
    void truthCellsAndEntries();
    void ruleChanges_data();
    void ruleChanges();
    void inputPage();
    void outputModules();
    void outputListRowsAsTallAsMeasured_data();
    void outputListRowsAsTallAsMeasured();
    void truthTableFollowsInputs();
    void readOnly();
    void changeReports();
    void holdoffValidator();
    void storeBeforeClearOrSwitch();
    void listOperationsOnSeveralRows();
    void outputModulesScrollBarAtOnce_data();
    void outputModulesScrollBarAtOnce();

private:
    // The group list is handed to the panel by pointer, so it must outlive m_panel.
    // listOperationsOnSeveralRows appends to it and then calls refillGroups.
    QStringList m_groups;
    // cleanup resets this before it clears the registry, so the panel goes first while any record
    // it points to still exists.
    std::unique_ptr<cProc_dialog> m_panel;
};

void TestProcPanel::init()
{
    // Four INPUT processes are registered as the known names the other tests refer to. "Ghost" is
    // never added, so it stands for an unknown name.
    processRegistry().clear();
    m_groups = QStringList { QString(), QStringLiteral("Hall"), QStringLiteral("Pumps") };
    for (const char *name : { "Door_Open", "Hall_Door", "Night_Time", "Pump_Trip" })
        addProcess(QString::fromLatin1(name), { QStringLiteral("Rule=INPUT") });
    // The panel is built after the records exist and after the group list is filled.
    m_panel = std::make_unique<cProc_dialog>(&m_groups);
}

void TestProcPanel::cleanup()
{
    m_panel.reset();
    processRegistry().clear();
}

void TestProcPanel::showThenStoreKeepsRecord_data()
{
    // Each row pairs settings lines with the stack page their rule selects: 0 none, 1 INPUT, 2
    // AND, 3 OR, 4 NOT, 5 TRUTH, 6 TIME, 7 HOLDOFF. The rows include a lower-case rule, unknown
    // names, a missing time and a negative holdoff.
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("page");

    QTest::newRow("none") << QStringList { QStringLiteral("Group=Hall"), QStringLiteral("Notes=x") } << 0;
    QTest::newRow("input") << QStringList { "Rule=INPUT", "Group=Hall", "Inputs=3,12",
                                            "Notes=Front door|checked weekly" } << 1;
    QTest::newRow("and") << QStringList { "Rule=AND", "Group=Pumps", "Latch=1", "AckOnce=1",
                                          "Mask=Night_Time", "Inputs=Hall_Door,Ghost,Pump_Trip" } << 2;
    QTest::newRow("or") << QStringList { "Rule=OR", "Retrigger=1", "IgnoreIntermediateStates=1",
                                         "Inputs=Hall_Door,Door_Open" } << 3;
    QTest::newRow("or, flags off") << QStringList { "Rule=or", "Mask=Ghost", "Inputs=Ghost" } << 3;
    QTest::newRow("not") << QStringList { "Rule=NOT", "Inputs=Door_Open" } << 4;
    QTest::newRow("truth") << QStringList { "Rule=Truth", "Inputs=Hall_Door,Pump_Trip",
                                            "Table_0001=10", "Table_0002=*1" } << 5;
    QTest::newRow("time") << QStringList { "Rule=Time", "Start=22:00", "End=06:00",
                                           "Days=0,1,2,3,4,5," } << 6;
    QTest::newRow("time without times") << QStringList { "Rule=Time", "Days=6," } << 6;
    QTest::newRow("holdoff") << QStringList { "Rule=Holdoff", "Inputs=Door_Open", "Holdoff=2.50" } << 7;
    QTest::newRow("holdoff, unknown input") << QStringList { "Rule=Holdoff", "Inputs=Ghost",
                                                             "Holdoff=-12" } << 7;
}

// This is a round trip: showing a record and storing it again without edits must leave its
// settings and inputs exactly as they were loaded, and showing it must report no change.
void TestProcPanel::showThenStoreKeepsRecord()
{
    QFETCH(QStringList, lines);
    QFETCH(int, page);
    cProcess *record = addProcess(QStringLiteral("Subject"), lines);
    QVERIFY(record);
    const QStringList before = record->settings();
    // The inputs are copied before the store, so the comparison afterwards checks against the
    // loaded list rather than whatever the store produced.
    const QStringList inputs = record->inputs;

    // The spy exists before showProcess, so any itemsChanged emitted while the widgets are filled
    // would be counted and fail the check below.
    QSignalSpy changes(m_panel.get(), &cProc_dialog::itemsChanged);
    m_panel->showProcess(record, true);
    QCOMPARE(m_panel->stack->currentIndex(), page);
    QVERIFY(m_panel->isEnabled());
    QVERIFY(!m_panel->isChanged());
    QCOMPARE(changes.count(), 0);

    QVERIFY(m_panel->storeProcess());
    QCOMPARE(record->settings(), before);
    QCOMPARE(record->inputs, inputs);

    // A second process shown and this one shown again: still the same.
    m_panel->showProcess(processRegistry().find(QStringLiteral("Door_Open")), true);
    m_panel->showProcess(record, true);
    m_panel->clearPanel(true);
    QCOMPARE(record->settings(), before);
}

void TestProcPanel::conversions()
{
    cProcess *record = addProcess(QStringLiteral("Subject"),
                                  { "Rule=AND", "Inputs=Hall_Door,Ghost", "Notes=one|two||three",
                                    "Mask=Ghost" });
    // In the record's notes '|' separates lines, so the text box shows "one|two||three" as four
    // lines, the third one empty.
    m_panel->showProcess(record, false);
    QCOMPARE(m_panel->textNotes->toPlainText(), QStringLiteral("one\ntwo\n\nthree"));
    QCOMPARE(m_panel->labelProc->text(), QStringLiteral("<h1>Alarms Process - Subject</h1>"));
    // Unknown names are marked: the AND row and the mask.
    QCOMPARE(m_panel->andInputs->count(), 2);
    // valid() is 1 for Hall_Door, which is registered, and 0 for Ghost, which is not. An unknown
    // mask paints the mask label's window colour yellow.
    QCOMPARE(static_cast<ContributorListBoxItem *>(m_panel->andInputs->item(0))->valid(), 1);
    QCOMPARE(static_cast<ContributorListBoxItem *>(m_panel->andInputs->item(1))->valid(), 0);
    QCOMPARE(m_panel->m_pqLabelMask->palette().color(QPalette::Window), QColor(Qt::yellow));

    QSignalSpy changes(m_panel.get(), &cProc_dialog::itemsChanged);
    // The text edit emits itemsChanged at least once. On store the lines are joined back with '|',
    // which turns "first\nsecond" into "first|second" and clears the changed flag.
    m_panel->textNotes->setPlainText(QStringLiteral("first\nsecond"));
    QVERIFY(changes.count() >= 1);
    QVERIFY(m_panel->isChanged());
    QVERIFY(m_panel->storeProcess());
    QCOMPARE(record->notes, QStringLiteral("first|second"));
    QVERIFY(!m_panel->isChanged());

    // Names reach the rich-text header escaped.
    cProcess *odd = addProcess(QStringLiteral("A<b>"), { "Rule=NOT" });
    QVERIFY(odd == nullptr || m_panel->labelProc->text().size() > 0);
    if (odd) {
        m_panel->showProcess(odd, true);
        QVERIFY(m_panel->labelProc->text().contains(QStringLiteral("A&lt;b&gt;")));
    }
}

void TestProcPanel::truthCellsAndEntries()
{
    // Each Table_NNNN entry becomes a column, and each character of an entry fills the row of the
    // input at that position.
    cProcess *record = addProcess(QStringLiteral("Subject"),
                                  { "Rule=Truth", "Inputs=Hall_Door,Pump_Trip,Door_Open",
                                    "Table_0001=1", "Table_0002=0*1", "Table_0003=10101" });
    m_panel->showProcess(record, false);
    cfg_Table *truth = m_panel->truth;
    // The rows follow the inputs in record order, and there is one column per entry. A short entry
    // such as "1" is padded with "?", a '*' shows as "?", and "10101" is cut to the three rows as
    // 1, 0, 1.
    QCOMPARE(rowLabels(truth), record->inputs);
    QCOMPARE(truth->columnCount(), 3);
    QCOMPARE(column(truth, 0), (QStringList { "1", "?", "?" }));   // short entry
    QCOMPARE(column(truth, 1), (QStringList { "0", "?", "1" }));
    QCOMPARE(column(truth, 2), (QStringList { "1", "0", "1" }));   // long entry

    QSignalSpy changes(m_panel.get(), &cProc_dialog::itemsChanged);
    // Any cell text other than 0 or 1 is stored as '*'. Column 0 stays "1**", column 1 becomes
    // "**1" once the "x" and the "?" are stored, and column 2 becomes "1*1" after its middle cell
    // is set to "?".
    truth->setCellText(0, 1, QStringLiteral("x"));
    truth->setCellText(1, 2, QStringLiteral("?"));
    // Each setCellText call emits exactly one itemsChanged.
    QCOMPARE(changes.count(), 2);
    QVERIFY(m_panel->storeProcess());
    QCOMPARE(record->truthTable, (QStringList { "1**", "**1", "1*1" }));
    QCOMPARE(record->inputs, (QStringList { "Hall_Door", "Pump_Trip", "Door_Open" }));
}

void TestProcPanel::ruleChanges_data()
{
    // Each row gives the combo entry text, the rule number and rule text the record must get, and
    // the page that is shown. The "- - -" entry gives rule -1, text " " and page 0.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("rule");
    QTest::addColumn<QString>("ruleText");
    QTest::addColumn<int>("page");

    QTest::newRow("to none") << "- - -" << -1 << " " << 0;
    QTest::newRow("AND to OR") << "OR process" << 3 << "OR" << 3;
    QTest::newRow("AND to TIME") << "Time of Day" << 6 << "Time" << 6;
    QTest::newRow("AND to TRUTH") << "Truth Table process" << 5 << "Truth" << 5;
    QTest::newRow("AND to INPUT") << "Input" << 1 << "Input" << 1;
}

void TestProcPanel::ruleChanges()
{
    QFETCH(QString, entry);
    QFETCH(int, rule);
    QFETCH(QString, ruleText);
    QFETCH(int, page);

    // The record starts as AND with two inputs. A user row and typed notes are added before the
    // change so the test can see what survives it.
    cProcess *record = addProcess(QStringLiteral("Subject"),
                                  { "Rule=AND", "Group=Hall", "Inputs=Hall_Door,Pump_Trip" });
    m_panel->showProcess(record, true);
    m_panel->listOutputs->addTopLevelItem(new QTreeWidgetItem({ "User", "Hall" }));
    m_panel->textNotes->setPlainText(QStringLiteral("typed before the change"));

    QSignalSpy changes(m_panel.get(), &cProc_dialog::itemsChanged);
    QSignalSpy updates(m_panel.get(), &cProc_dialog::updateProc);
    // changeFunction stores the shown fields under the old rule, then sets the new rule, moves the
    // stack and the combo to its page, and emits updateProc once with the record. The panel stays
    // on the same record, now marked changed.
    m_panel->changeFunction(entry);

    QCOMPARE(record->rule, rule);
    QCOMPARE(record->ruleText, ruleText);
    QCOMPARE(m_panel->stack->currentIndex(), page);
    QCOMPARE(m_panel->comboRule->currentIndex(), page);
    QCOMPARE(updates.count(), 1);
    QCOMPARE(updates.at(0).at(0).value<cProcess *>(), record);
    QVERIFY(changes.count() >= 1);
    QVERIFY(m_panel->isChanged());
    QCOMPARE(m_panel->shownProcess(), record);
    // Stored under the old rule before the change; the list of users stays.
    QCOMPARE(record->notes, QStringLiteral("typed before the change"));
    QCOMPARE(m_panel->listOutputs->topLevelItemCount(), 1);

    // The inputs stay in the record whatever the new rule.
    QVERIFY(m_panel->storeProcess());
    // Under every rule but TRUTH the record keeps both inputs. For TRUTH they are checked through
    // the table's row labels instead.
    if (rule != cProcess::RuleTruth)
        QCOMPARE(record->inputs, (QStringList { "Hall_Door", "Pump_Trip" }));
    if (rule == cProcess::RuleOr)
        QCOMPARE(m_panel->orInputs->count(), 2);
    if (rule == cProcess::RuleTruth)
        QCOMPARE(rowLabels(m_panel->truth), (QStringList { "Hall_Door", "Pump_Trip" }));
    // A new TIME process is saved with the times it shows, 00:00 to 00:00.
    if (rule == cProcess::RuleTime) {
        // The start is set to the 00:00 it already shows; the stored settings must still carry
        // explicit Start and End entries.
        m_panel->timeStart->setTime(QTime(0, 0));
        QVERIFY(m_panel->storeProcess());
        QVERIFY(record->settings().contains(QStringLiteral("Start=00:00")));
        QVERIFY(record->settings().contains(QStringLiteral("End=00:00")));
    }
}

void TestProcPanel::inputPage()
{
    // The fixture folder yields a blank first entry followed by the module names. Two modules
    // share the name "Hall sensors".
    QVERIFY(m_panel->loadInputModules(fixtures() + QStringLiteral("/inputs")));
    QCOMPARE(comboTexts(m_panel->inBlock),
             (QStringList { "", "Drivers", "Hall sensors", "Hall sensors" }));
    // A folder that cannot be read returns false and leaves the block combo as it was: still four
    // entries.
    QVERIFY(!m_panel->loadInputModules(fixtures() + QStringLiteral("/missing")));
    QCOMPARE(m_panel->inBlock->count(), 4);

    // inputs is the block,slot setting; block, slotList and slot are the expected block text, slot
    // entries and selected slot. Block 3 is a known module, and 99 is not.
    struct Case { const char *inputs; const char *block; QStringList slotList; const char *slot; };
    const Case cases[] = {
        { "Inputs=3,12", "Hall sensors", { "Door_Contact", "Window_Contact" }, "Window_Contact" },
        { "Inputs=99,5", "Unknown block", { "Slot 5" }, "Slot 5" },
        { "Inputs=3,4", "Hall sensors", { "Door_Contact", "Window_Contact", "Unknown Slot" }, "Unknown Slot" },
    };
    for (const Case &c : cases) {
        // The process name comes from the setting: "Inputs=3,12".mid(7) is "3,12", which becomes
        // "In_3_12". The later lookups use "In_99_5" and "In_3_4".
        cProcess *record = addProcess(QString::fromLatin1(c.inputs).mid(7).replace(',', '_').prepend("In_"),
                                      { "Rule=INPUT", QString::fromLatin1(c.inputs) });
        QVERIFY(record);
        m_panel->showProcess(record, true);
        QCOMPARE(m_panel->stack->currentIndex(), 1);
        QCOMPARE(m_panel->inBlock->currentText(), QString::fromLatin1(c.block));
        QCOMPARE(comboTexts(m_panel->inSlot), c.slotList);
        QCOMPARE(m_panel->inSlot->currentText(), QString::fromLatin1(c.slot));
    }

    // An unknown block: choosing its one slot entry changes nothing.
    cProcess *unknown = processRegistry().find(QStringLiteral("In_99_5"));
    // Under an unknown block the only slot entry is "Slot 5". Choosing it emits nothing and keeps
    // slot 5.
    m_panel->showProcess(unknown, true);
    QSignalSpy changes(m_panel.get(), &cProc_dialog::itemsChanged);
    m_panel->inputSlotChange(QStringLiteral("Slot 5"));
    QCOMPARE(changes.count(), 0);
    QCOMPARE(unknown->slot, 5);

    // A known block with an unknown slot: choosing that entry stores slot 0.
    cProcess *spare = processRegistry().find(QStringLiteral("In_3_4"));
    // Slot 4 has no name in block 3, so "Unknown Slot" is listed; choosing it stores 0, and
    // choosing Door_Contact stores its number, 1.
    m_panel->showProcess(spare, true);
    m_panel->inputSlotChange(QStringLiteral("Unknown Slot"));
    QCOMPARE(spare->slot, 0);
    QCOMPARE(changes.count(), 1);
    m_panel->inputSlotChange(QStringLiteral("Door_Contact"));
    QCOMPARE(spare->slot, 1);
    QCOMPARE(m_panel->inSlot->currentText(), QStringLiteral("Door_Contact"));

    // Two modules of one name: the lower number wins.
    m_panel->inputBlockChange(QStringLiteral("Drivers"));
    QCOMPARE(spare->block, 9);
    m_panel->inputBlockChange(QStringLiteral("Hall sensors"));
    QCOMPARE(spare->block, 3);
    QCOMPARE(changes.count(), 4);

    // Edit Input opens the module's editor on the slot.
    QSignalSpy nav(m_panel.get(), &cProc_dialog::navToAck);
    // navToAck carries the slot text, the block name and the module's tool path. Under an unknown
    // block, editAcqSlot emits nothing and the count stays 1.
    m_panel->editAcqSlot();
    QCOMPARE(nav.count(), 1);
    QCOMPARE(nav.at(0).at(0).toString(), m_panel->inSlot->currentText());
    QCOMPARE(nav.at(0).at(1).toString(), QStringLiteral("Hall sensors"));
    QCOMPARE(nav.at(0).at(2).toString(), QStringLiteral("Home/Alarms/Inputs/cZELK acquisition"));
    m_panel->showProcess(unknown, true);
    m_panel->editAcqSlot();
    QCOMPARE(nav.count(), 1);
}

void TestProcPanel::outputModules()
{
    const QString dir = fixtures() + QStringLiteral("/outputs");
    // The fixture folder holds two modules. Column 0 shows the module name or, for one row, its
    // file name, and column 1 shows the tool path.
    QVERIFY(m_panel->loadOutputModules(dir));
    auto *list = m_panel->listOutputModules;
    QCOMPARE(list->topLevelItemCount(), 2);
    // isEnabledTo judges the button apart from the panel's own enabled state. The button stays off
    // until a row is selected.
    QVERIFY(!m_panel->editOutputs->isEnabledTo(m_panel.get()));
    QTreeWidgetItem *log = list->findItems(QStringLiteral("Main log"), Qt::MatchExactly).value(0);
    QVERIFY(log);
    QCOMPARE(log->text(1), QStringLiteral("Home/Alarms/Outputs/Database"));
    QCOMPARE(list->findItems(QStringLiteral("al_out_0002.cfg"), Qt::MatchExactly).size(), 1);

    log->setSelected(true);
    QVERIFY(m_panel->editOutputs->isEnabledTo(m_panel.get()));
    QSignalSpy nav(m_panel.get(), &cProc_dialog::navToOutput);
    m_panel->navOutputModule();
    QCOMPARE(nav.count(), 1);
    QCOMPARE(nav.at(0).at(0).toString(), QStringLiteral("Main log"));
    QCOMPARE(nav.at(0).at(1).toString(), QStringLiteral("Home/Alarms/Outputs/Database"));

    // A rescan keeps the selection by name; a missing folder keeps the rows.
    QVERIFY(m_panel->loadOutputModules(dir));
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->selectedItems().first()->text(0), QStringLiteral("Main log"));
    QVERIFY(m_panel->editOutputs->isEnabledTo(m_panel.get()));
    QVERIFY(!m_panel->loadOutputModules(dir + QStringLiteral("/missing")));
    QCOMPARE(list->topLevelItemCount(), 2);
}

void TestProcPanel::outputListRowsAsTallAsMeasured_data()
{
    // The values are object names that findChild uses to reach the two tree widgets.
    QTest::addColumn<QString>("list");
    QTest::newRow("output modules") << QStringLiteral("listOutputModules");
    QTest::newRow("contributes to") << QStringLiteral("listOutputs");
}

// The output lists' rows are as tall as each row measured by itself would
// be, rows with an empty cell among them.
void TestProcPanel::outputListRowsAsTallAsMeasured()
{
    QFETCH(QString, list);
    // The output modules and three contributor rows give both lists rows to measure, one of them
    // with an empty group cell.
    QVERIFY(m_panel->loadOutputModules(fixtures() + QStringLiteral("/outputs")));
    // The contributors as the page lists them: name and group.
    for (const QStringList &texts : { QStringList { "Alpha", "Hall" }, QStringList { "Beta", "" },
                                      QStringList { "Gamma", "Yard" } })
        new QTreeWidgetItem(m_panel->listOutputs, texts);
    auto *view = m_panel->findChild<QTreeWidget *>(list);
    QVERIFY(view);
    QVERIFY(view->topLevelItemCount() >= 2);
    // The panel is shown and exposed so the rows have their real laid-out geometry.
    m_panel->resize(900, 700);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    // A row's expected height is the largest delegate sizeHint height over all its columns. An
    // empty cell must not make its row shorter or taller than that.
    for (int row = 0; row < view->topLevelItemCount(); ++row) {
        int measured = 0;
        for (int column = 0; column < view->columnCount(); ++column) {
            QStyleOptionViewItem option;
            option.initFrom(view);
            const QModelIndex index = view->model()->index(row, column);
            measured = std::max(measured, view->itemDelegateForIndex(index)->sizeHint(option, index).height());
        }
        QCOMPARE(view->visualItemRect(view->topLevelItem(row)).height(), measured);
    }
}

void TestProcPanel::truthTableFollowsInputs()
{
    // The columns start as "101" and "010" over Hall_Door, Pump_Trip and Door_Open.
    cProcess *record = addProcess(QStringLiteral("Subject"),
                                  { "Rule=Truth", "Inputs=Hall_Door,Pump_Trip,Door_Open",
                                    "Table_0001=101", "Table_0002=010" });
    m_panel->showProcess(record, true);
    // This is an unstored edit: Door_Open becomes 1 in the second column. showInputs must keep it
    // and must leave the changed flag as it found it.
    m_panel->truth->setCellText(2, 1, QStringLiteral("1"));   // edited, not yet stored
    const bool changedBefore = m_panel->isChanged();

    // A picker replaced the inputs: Pump_Trip out, Night_Time in.
    record->inputs = QStringList { "Night_Time", "Door_Open", "Hall_Door" };
    // Rows of inputs that remain keep their old order and cells, Pump_Trip's row is dropped, and
    // Night_Time is appended with empty cells. The order is therefore Hall_Door, Door_Open,
    // Night_Time, not the record's order.
    m_panel->showInputs();
    QCOMPARE(m_panel->isChanged(), changedBefore);
    QCOMPARE(rowLabels(m_panel->truth), (QStringList { "Hall_Door", "Door_Open", "Night_Time" }));
    QCOMPARE(column(m_panel->truth, 0), (QStringList { "1", "1", "" }));
    QCOMPARE(column(m_panel->truth, 1), (QStringList { "0", "1", "" }));

    // Storing writes the inputs in row order and turns the empty cells into '*': "11*" and "01*".
    QVERIFY(m_panel->storeProcess());
    QCOMPARE(record->inputs, (QStringList { "Hall_Door", "Door_Open", "Night_Time" }));
    QCOMPARE(record->truthTable, (QStringList { "11*", "01*" }));

    // The AND and NOT pages are redrawn as well.
    cProcess *gate = addProcess(QStringLiteral("Gate"), { "Rule=AND", "Inputs=Hall_Door" });
    m_panel->showProcess(gate, true);
    gate->inputs = QStringList { "Ghost", "Door_Open" };
    m_panel->showInputs();
    QCOMPARE(m_panel->andInputs->count(), 2);
    QCOMPARE(static_cast<ContributorListBoxItem *>(m_panel->andInputs->item(0))->valid(), 0);
}

void TestProcPanel::readOnly()
{
    // Latch is set, so "Ack Once Only" starts enabled.
    cProcess *record = addProcess(QStringLiteral("Subject"), { "Rule=OR", "Latch=1", "Inputs=Hall_Door" });
    m_panel->showProcess(record, true);
    QVERIFY(m_panel->ackOnce->isEnabled());
    // Read-only mode disables the group, action and mask frames, latch, the rule pages and
    // ackOnce. The notes and both output lists stay usable.
    m_panel->setReadOnly(true);
    const QList<QWidget *> locked { m_panel->groupFrame, m_panel->actionFrame, m_panel->maskFrame,
                                    m_panel->latch, m_panel->stack, m_panel->ackOnce };
    for (QWidget *w : locked)
        QVERIFY2(!w->isEnabled(), qPrintable(w->objectName()));
    for (QWidget *w : { static_cast<QWidget *>(m_panel->textNotes),
                        static_cast<QWidget *>(m_panel->listOutputs),
                        static_cast<QWidget *>(m_panel->listOutputModules) })
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
    // A latched process shown while read only: "Ack Once Only" takes no click.
    m_panel->showProcess(record, false);
    QVERIFY(!m_panel->ackOnce->isEnabled());
    m_panel->setReadOnly(false);
    for (QWidget *w : locked)
        QVERIFY2(w->isEnabled(), qPrintable(w->objectName()));
}

void TestProcPanel::changeReports()
{
    cProcess *record = addProcess(QStringLiteral("Subject"),
                                  { "Rule=Truth", "Inputs=Hall_Door,Pump_Trip", "Table_0001=10" });
    m_panel->showProcess(record, true);
    QSignalSpy changes(m_panel.get(), &cProc_dialog::itemsChanged);

    // A new column takes the width of the first one and reports one change.
    m_panel->addTruthColumn();
    QCOMPARE(m_panel->truth->columnCount(), 2);
    QCOMPARE(m_panel->truth->columnWidth(1), m_panel->truth->columnWidth(0));
    QCOMPARE(changes.count(), 1);
    QVERIFY(m_panel->isChanged());

    // The delete button is enabled only once a cell is current. With cell (0,0) current, the
    // original "10" column is removed, and the added empty column is stored as "**" for the two
    // inputs.
    QVERIFY(!m_panel->truthDeleteCol->isEnabled());
    m_panel->truth->setCurrentCell(0, 0);
    QVERIFY(m_panel->truthDeleteCol->isEnabled());
    m_panel->deleteTruthColumn();
    QCOMPARE(m_panel->truth->columnCount(), 1);
    QCOMPARE(changes.count(), 2);
    QVERIFY(m_panel->storeProcess());
    QCOMPARE(record->truthTable, QStringList { "**" });

    // Clearing a mask that was never set still reports a change.
    QVERIFY(record->mask.isEmpty());
    QVERIFY(!m_panel->isChanged());
    // The click reports a change even though the mask was already empty. setMask writes the record
    // and the label at once, without a store.
    m_panel->maskClear->click();
    QCOMPARE(changes.count(), 3);
    QVERIFY(m_panel->isChanged());
    m_panel->setMask(QStringLiteral("Night_Time"));
    QCOMPARE(record->mask, QStringLiteral("Night_Time"));
    QCOMPARE(m_panel->m_pqLabelMask->text(), QStringLiteral("Night_Time"));

    // The group and the plain boxes.
    QSignalSpy updates(m_panel.get(), &cProc_dialog::updateProc);
    // changeGroup writes the record and emits updateProc once. Clicking latch enables ackOnce, and
    // the two clicks add exactly two changes.
    m_panel->changeGroup(QStringLiteral("Pumps"));
    QCOMPARE(record->group, QStringLiteral("Pumps"));
    QCOMPARE(updates.count(), 1);
    const int before = changes.count();
    m_panel->latch->click();
    QVERIFY(m_panel->ackOnce->isEnabled());
    m_panel->ackOnce->click();
    QCOMPARE(changes.count(), before + 2);
}

void TestProcPanel::holdoffValidator()
{
    // Accepted: a dot decimal with at most two places, within -3600 to 3600. Rejected: an
    // exponent, a comma, three places, or a value beyond 3600.
    const QValidator *validator = m_panel->holdoffDelay->validator();
    QVERIFY(validator);
    struct Case { const char *text; bool acceptable; };
    const Case cases[] = {
        { "2.5", true },  { "-3600", true }, { "3600.00", true }, { "0", true },
        { "1e3", false }, { "2,5", false },  { "2.555", false },  { "4000", false },
    };
    for (const Case &c : cases) {
        QString text = QString::fromLatin1(c.text);
        int pos = 0;
        QCOMPARE(validator->validate(text, pos) == QValidator::Acceptable, c.acceptable);
    }
    QString scientific = QStringLiteral("1e3");
    int pos = 0;
    // An exponent is Invalid outright, not merely incomplete.
    QCOMPARE(validator->validate(scientific, pos), QValidator::Invalid);

    cProcess *record = addProcess(QStringLiteral("Subject"), { "Rule=Holdoff", "Inputs=Door_Open", "Holdoff=2.50" });
    m_panel->showProcess(record, true);
    QSignalSpy changes(m_panel.get(), &cProc_dialog::itemsChanged);
    // Setting the text already shown emits nothing. A different text emits once, but the record
    // keeps "2.50" until storeProcess writes "7".
    m_panel->holdoffDelay->setText(QStringLiteral("2.50"));
    QCOMPARE(changes.count(), 0);
    m_panel->holdoffDelay->setText(QStringLiteral("7"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(record->holdoff, QStringLiteral("2.50"));
    QVERIFY(m_panel->storeProcess());
    QCOMPARE(record->holdoff, QStringLiteral("7"));
    // Text the validator only lets stand while typing is not a delay: the
    // record keeps the last one that was.
    for (const char *partial : { "-", "", "9999" }) {
        m_panel->holdoffDelay->setText(QString::fromLatin1(partial));
        QVERIFY(m_panel->storeProcess());
        QCOMPARE(record->holdoff, QStringLiteral("7"));
    }
}

// The fields of the shown process reach its record whatever comes next: a
// selection of several rows or none, or another process shown without an
// explicit store.
void TestProcPanel::storeBeforeClearOrSwitch()
{
    cProcess *a = addProcess(QStringLiteral("A"), { "Rule=OR", "Inputs=Hall_Door" });
    cProcess *b = addProcess(QStringLiteral("B"), { "Rule=Time", "Start=01:00", "End=02:00" });

    // Both selection cases are run. Each pass edits the notes and toggles retrigger, then clears,
    // and the clear must have stored both edits.
    for (bool noneSelected : { true, false }) {
        m_panel->showProcess(a, true);
        m_panel->textNotes->setPlainText(QStringLiteral("edited %1").arg(noneSelected));
        m_panel->RetriggerOr->click();
        // The state is read after the click, so the check does not depend on the record's initial
        // retrigger value.
        const bool retrigger = m_panel->RetriggerOr->isChecked();
        m_panel->clearPanel(noneSelected);
        QCOMPARE(a->notes, QStringLiteral("edited %1").arg(noneSelected));
        QCOMPARE(a->retrigger, retrigger);
        // After a clear the panel is disabled, shows no process and returns to page 0.
        QVERIFY(!m_panel->isEnabled());
        QCOMPARE(m_panel->shownProcess(), nullptr);
        QCOMPARE(m_panel->stack->currentIndex(), 0);
    }
    // The false pass ran last, so the header shows the several-rows text.
    QVERIFY(m_panel->labelProc->text().contains(QStringLiteral("Multiple Processes Selected")));

    m_panel->showProcess(b, true);
    // Showing another process without a store writes B's new start time and the day3 box into B.
    m_panel->timeStart->setTime(QTime(5, 30));
    m_panel->findChild<QCheckBox *>(QStringLiteral("day3"))->click();
    m_panel->showProcess(a, false);
    QCOMPARE(b->start, QStringLiteral("05:30"));
    QVERIFY(b->days[3]);

    // A record on its way out is not written.
    m_panel->showProcess(b, true);
    m_panel->textNotes->setPlainText(QStringLiteral("dropped"));
    // With the second argument false, the clear does not write the record, so the typed notes are
    // dropped.
    m_panel->clearPanel(true, false);
    QVERIFY(b->notes.isEmpty());
}

// A list operation over several rows shows each row in turn and changes its
// record; writing the new values into the panel for each keeps the next
// show from storing the old ones back.
void TestProcPanel::listOperationsOnSeveralRows()
{
    // "Night" must be in the group combo before any row can show it.
    m_groups << QStringLiteral("Night");
    m_panel->refillGroups();
    QList<cProcess *> rows;
    for (const char *name : { "R1", "R2", "R3" })
        rows << addProcess(QString::fromLatin1(name), { "Rule=OR", "Group=Hall", "Inputs=Hall_Door" });
    // Each record is changed directly, then the panel is given the same values. Without that, the
    // panel would still hold the old values and would store them back when the next row is shown.
    for (cProcess *record : rows) {
        m_panel->showProcess(record, true);
        record->latch = true;
        record->ackOnce = true;
        record->group = QStringLiteral("Night");
        record->mask = QStringLiteral("Night_Time");
        m_panel->showLatchAck(true, true);
        m_panel->showGroup(record->group);
        m_panel->m_pqLabelMask->setText(record->mask);
    }
    // Because the panel shows the values the records hold, nothing counts as changed, and
    // switching away keeps the new values.
    QVERIFY(!m_panel->isChanged());
    m_panel->showProcess(processRegistry().find(QStringLiteral("Door_Open")), true);
    for (cProcess *record : rows) {
        QVERIFY(record->latch && record->ackOnce);
        QCOMPARE(record->group, QStringLiteral("Night"));
        QCOMPARE(record->mask, QStringLiteral("Night_Time"));
    }

    // A group missing from the list is shown as it is, not replaced by the
    // group shown before.
    cProcess *stray = addProcess(QStringLiteral("Stray"), { "Rule=NOT", "Group=Elsewhere" });
    // The combo shows "Elsewhere" though it is not in the list. Switching away stores it
    // unchanged, and the next row shows its own group.
    m_panel->showProcess(stray, true);
    QCOMPARE(m_panel->comboGroup->currentText(), QStringLiteral("Elsewhere"));
    m_panel->showProcess(rows.first(), true);
    QCOMPARE(stray->group, QStringLiteral("Elsewhere"));
    QCOMPARE(m_panel->comboGroup->currentText(), QStringLiteral("Night"));
}

void TestProcPanel::outputModulesScrollBarAtOnce_data()
{
    // Three rows fit in the list at 900 by 700 and sixty do not. The two-load rows check that the
    // scroll bar both appears and goes away.
    QTest::addColumn<QList<int>>("counts");   // the folder's modules at each load
    QTest::newRow("rows that fit") << QList<int> {3};
    QTest::newRow("more rows than fit") << QList<int> {60};
    QTest::newRow("more, then fewer") << QList<int> {60, 3};
    QTest::newRow("fewer, then more") << QList<int> {3, 60};
}

// Once the output modules are loaded into the shown panel, the list stands
// as it will when the events are handled: its scroll bar shown or hidden,
// its rows where they stay. A paint between the two would draw the rows
// twice.
void TestProcPanel::outputModulesScrollBarAtOnce()
{
    QFETCH(QList<int>, counts);
    m_panel->resize(900, 700);
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel.get()));
    auto *list = m_panel->listOutputModules;
    for (const int count : counts) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Files are numbered with four zero-padded digits, so i = 7 gives al_out_0007.cfg. Each
        // file has a System section with a name and a tool path.
        for (int i = 1; i <= count; ++i) {
            QFile file(dir.filePath(QStringLiteral("al_out_%1.cfg").arg(i, 4, 10, QLatin1Char('0'))));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QStringLiteral("[System]\nName=Log %1\nConfigTool=Home/Alarms/Outputs/Database\n")
                           .arg(i)
                           .toLatin1());
        }
        QVERIFY(m_panel->loadOutputModules(dir.path()));
        QCOMPARE(list->topLevelItemCount(), count);
        // Scroll bar visibility, viewport geometry and the last row's rectangle are taken right
        // after the load, before any posted event runs.
        const bool scrolls = list->verticalScrollBar()->isVisible();
        const QRect viewport = list->viewport()->geometry();
        const QRect lastRow = list->visualItemRect(list->topLevelItem(count - 1));
        // Posted and pending events are flushed. If the layout changed in them, one of the three
        // comparisons below fails.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        // The scroll bar must be shown for sixty rows and hidden for three, whatever the load
        // before.
        QCOMPARE(scrolls, count > 3);
        QCOMPARE(list->verticalScrollBar()->isVisible(), scrolls);
        QCOMPARE(list->viewport()->geometry(), viewport);
        QCOMPARE(list->visualItemRect(list->topLevelItem(count - 1)), lastRow);
    }
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot in turn,
// with init and cleanup around each.
QTEST_MAIN(TestProcPanel)
#include "tst_panel.moc"
