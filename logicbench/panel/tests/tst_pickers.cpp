// The input pickers: the multiple picker's lists, invalid rows, filter and
// the inputs it writes; the single picker's two modes.

#include "logicbench/panel/multiinput.h"
#include "logicbench/panel/proc_dialog.h"
#include "logicbench/panel/singleinput.h"

#include "widgets/cfg_listview.h"
#include "widgets/control_settings.h"
#include "logicbench/records/process.h"
#include "sdk/prompt/prompt.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace logicbench;

namespace {

// Builds a process record, loads its settings only when lines are given, sets its group and moves
// it into the registry. The registry then owns it, and the pointer returned is the one the
// registry hands back.
cProcess *addProcess(const QString &name, const QStringList &lines, const QString &group = {})
{
    auto record = std::make_unique<cProcess>(name);
    if (!lines.isEmpty())
        record->LoadSettings(lines);
    record->group = group;
    return processRegistry().add(std::move(record));
}

// Collects column 0 of every top-level row in list order. With visibleOnly set, rows a filter has
// hidden are left out.
QStringList names(const QTreeWidget *list, bool visibleOnly = false)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = list->topLevelItem(i);
        if (!visibleOnly || !item->isHidden())
            texts << item->text(0);
    }
    return texts;
}

// Returns the first top-level row whose column 0 equals name, or nullptr. Callers dereference the
// result at once, so the name must be present.
QTreeWidgetItem *row(const QTreeWidget *list, const QString &name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    }
    return nullptr;
}

} // namespace

class TestProcPickers : public QObject
{
    Q_OBJECT

private slots:
    void init();
    // Emptying the registry after each test keeps one test's processes out of the next.
    void cleanup() { processRegistry().clear(); }

    void multiDropsInvalidAndDuplicateInputs();
    void multiMovesRowsInListOrder();
    void multiMovesManyRowsTellingOnce();
    void multiFilter_data();
    void multiFilter();
    void multiCancelKeepsRecordButSavesLayout();
    void singleModes_data();
    void singleModes();
    void singleApply();
};

void TestProcPickers::init()
{
    // Five plain input processes are registered before every test. AxB and axb differ only in
    // case, which lets the filter and order checks see case. Alpha and Bravo carry groups and
    // Charlie has none.
    processRegistry().clear();
    addProcess(QStringLiteral("Alpha"), { "Rule=INPUT" }, QStringLiteral("G1"));
    addProcess(QStringLiteral("Bravo"), { "Rule=INPUT" }, QStringLiteral("G2"));
    addProcess(QStringLiteral("Charlie"), { "Rule=INPUT" });
    addProcess(QStringLiteral("AxB"), { "Rule=INPUT" });
    addProcess(QStringLiteral("axb"), { "Rule=INPUT" });
}

void TestProcPickers::multiDropsInvalidAndDuplicateInputs()
{
    // The inputs mix two known names, the unknown Ghost, the process itself and a second Charlie.
    cProcess *shown = addProcess(QStringLiteral("Self"),
                                 { "Rule=AND", "Inputs=Charlie,Ghost,Self,Alpha,Charlie" });
    multiInput picker(processRegistry(), shown);

    QCOMPARE(picker.windowTitle(), QStringLiteral("Input Selection"));
    // Only known processes that are neither inputs nor the shown process are offered, and the
    // expected order puts lowercase axb after Bravo.
    QCOMPARE(names(picker.unusedProcs), (QStringList { "AxB", "Bravo", "axb" }));
    // The second column shows the process's group.
    QCOMPARE(row(picker.unusedProcs, "Bravo")->text(1), QStringLiteral("G2"));
    // Alpha and Charlie move over; the unknown name, the process itself and
    // the second Charlie are invalid rows, which enable OK at once.
    QCOMPARE(names(picker.inputList), (QStringList { "Alpha", "Charlie", "Charlie", "Ghost", "Self" }));
    // OK is on from the start because invalid rows were found. Add and remove stay off while
    // nothing is selected.
    QVERIFY(picker.buttonOk->isEnabled());
    QVERIFY(!picker.addButton->isEnabled());
    QVERIFY(!picker.removeButton->isEnabled());
    // Both move buttons carry icons, and the add button has no text.
    QVERIFY(!picker.addButton->icon().isNull());
    QVERIFY(picker.addButton->text().isEmpty());
    QVERIFY(!picker.removeButton->icon().isNull());

    // An invalid row cannot be removed.
    row(picker.inputList, "Ghost")->setSelected(true);
    QVERIFY(!picker.removeButton->isEnabled());
    // Calling the remove slot directly with only the invalid row selected still leaves that row in
    // place.
    picker.removeProcesses();
    QVERIFY(row(picker.inputList, "Ghost"));

    // Only the valid rows are written, in list order. Ghost, Self and the second Charlie are
    // dropped.
    picker.applyInputs(shown);
    QCOMPARE(shown->inputs, (QStringList { "Alpha", "Charlie" }));
}

void TestProcPickers::multiMovesRowsInListOrder()
{
    // With one valid input and nothing changed yet, OK starts off.
    cProcess *shown = addProcess(QStringLiteral("Gate"), { "Rule=OR", "Inputs=Charlie" });
    multiInput picker(processRegistry(), shown);
    QVERIFY(!picker.buttonOk->isEnabled());

    // Bravo is selected before Alpha, so the written order cannot come from the order of
    // selection.
    row(picker.unusedProcs, "Bravo")->setSelected(true);
    row(picker.unusedProcs, "Alpha")->setSelected(true);
    QVERIFY(picker.addButton->isEnabled());
    picker.addProcesses();
    QVERIFY(!picker.addButton->isEnabled());
    QVERIFY(picker.buttonOk->isEnabled());
    QCOMPARE(names(picker.inputList), (QStringList { "Alpha", "Bravo", "Charlie" }));

    row(picker.inputList, "Charlie")->setSelected(true);
    QVERIFY(picker.removeButton->isEnabled());
    // The slot is called here with nullptr and still removes the selected row.
    picker.removeProcesses(nullptr);
    QVERIFY(!picker.removeButton->isEnabled());
    // The removed input goes back to the unused list.
    QVERIFY(row(picker.unusedProcs, "Charlie"));

    // Added in the order Bravo, Alpha: written in the order shown.
    picker.applyInputs(shown);
    QCOMPARE(shown->inputs, (QStringList { "Alpha", "Bravo" }));
}

// Many selected rows moved at once (an overall process given most of a
// large site's processes): the list they leave tells of its selection once,
// not once per row taken out (its handler walks every row still selected:
// 10,000 rows took half a minute), and the picker ends as it does for one
// row. The invalid rows selected stay where they are, selected.
void TestProcPickers::multiMovesManyRowsTellingOnce()
{
    QStringList many;
    for (int i = 0; i < 300; ++i) {
        // Zero-padded to three digits, so i = 7 gives "In_007". This keeps the 300 names in the
        // same order as text and as numbers.
        many << QStringLiteral("In_%1").arg(i, 3, 10, QLatin1Char('0'));
        addProcess(many.last(), { "Rule=INPUT" });
    }
    // Ghost is invalid and Alpha is valid, so the used list starts with one row of each kind.
    cProcess *shown = addProcess(QStringLiteral("Overall"), { "Rule=OR", "Inputs=Ghost,Alpha" });
    multiInput picker(processRegistry(), shown);
    QSignalSpy unusedTold(picker.unusedProcs, &QTreeWidget::itemSelectionChanged);
    QSignalSpy usedTold(picker.inputList, &QTreeWidget::itemSelectionChanged);

    // The filter leaves only the 300 In_ rows visible. The spies are cleared afterwards so signals
    // from the filter change are not counted.
    picker.editFilter->setText(QStringLiteral("In_"));
    unusedTold.clear();
    usedTold.clear();
    picker.unusedProcs->selectAll();
    // Selecting all visible rows reports the selection once.
    QCOMPARE(unusedTold.size(), 1);
    picker.addProcesses();
    // Moving all 300 rows adds a single signal on the list they leave, and the list they join
    // reports nothing.
    QCOMPARE(unusedTold.size(), 2);
    QCOMPARE(usedTold.size(), 0);
    QVERIFY(!picker.addButton->isEnabled());
    QVERIFY(picker.buttonOk->isEnabled());
    // Hidden rows are counted here too, so the unused list really holds only the four processes
    // that don't start with In_.
    QCOMPARE(names(picker.unusedProcs), (QStringList { "AxB", "Bravo", "Charlie", "axb" }));
    // 302 is the 300 moved rows plus Alpha and Ghost.
    QCOMPARE(names(picker.inputList).size(), 302);
    QVERIFY(picker.inputList->selectedItems().isEmpty());

    // The filter is cleared so that selectAll reaches every used row.
    picker.editFilter->clear();
    picker.inputList->selectAll();
    usedTold.clear();
    picker.removeProcesses();
    // Taking out 301 valid rows again reports the selection once.
    QCOMPARE(usedTold.size(), 1);
    QVERIFY(!picker.removeButton->isEnabled());
    QCOMPARE(names(picker.inputList), QStringList { "Ghost" });
    QVERIFY(row(picker.inputList, "Ghost")->isSelected());
    // 305 is the 300 returned rows, Alpha, and AxB, Bravo, Charlie and axb.
    QCOMPARE(names(picker.unusedProcs).size(), 305);

    picker.applyInputs(shown);
    // Only the invalid Ghost is left, so the written inputs are empty.
    QCOMPARE(shown->inputs, QStringList());
}

void TestProcPickers::multiFilter_data()
{
    // Each row gives a filter pattern and the rows expected to stay visible in the unused and used
    // lists.
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("unused");
    QTest::addColumn<QStringList>("used");

    // Gate is the shown process, so it appears in neither list.
    QTest::newRow("empty") << "" << QStringList { "AxB", "Charlie", "axb" } << QStringList { "Alpha", "Bravo" };
    // The star matches AxB but not axb, so matching is case-sensitive.
    QTest::newRow("A*B, case counts") << "A*B" << QStringList { "AxB" } << QStringList {};
    // The pattern matches in the middle of a name: "ha" in Charlie and Alpha.
    QTest::newRow("anywhere in the name") << "ha" << QStringList { "Charlie" } << QStringList { "Alpha" };
    // The question mark stands for one character, so "rav" in Bravo matches.
    QTest::newRow("one character") << "r?v" << QStringList {} << QStringList { "Bravo" };
    // A bracket set matches x or l: AxB, axb, Charlie and Alpha. Bravo has neither.
    QTest::newRow("a set") << "[xl]" << QStringList { "AxB", "Charlie", "axb" } << QStringList { "Alpha" };
}

void TestProcPickers::multiFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, unused);
    QFETCH(QStringList, used);
    cProcess *shown = addProcess(QStringLiteral("Gate"), { "Rule=OR", "Inputs=Alpha,Bravo" });
    multiInput picker(processRegistry(), shown);
    // A selection made before the filter changes must not survive the change.
    row(picker.unusedProcs, "Charlie")->setSelected(true);

    // The text first goes to "zzz" so that every row, the empty one included, is a real change of
    // the filter text.
    picker.editFilter->setText(QStringLiteral("zzz"));
    picker.editFilter->setText(filter);
    QVERIFY(picker.unusedProcs->selectedItems().isEmpty());
    QCOMPARE(names(picker.unusedProcs, true), unused);
    QCOMPARE(names(picker.inputList, true), used);

    // Hidden rows are not selectable, and a filtered view keeps every input.
    picker.unusedProcs->selectAll();
    for (QTreeWidgetItem *item : picker.unusedProcs->selectedItems())
        QVERIFY(unused.contains(item->text(0)));
    // A filtered view still writes both inputs, hidden ones included.
    picker.applyInputs(shown);
    QCOMPARE(shown->inputs, (QStringList { "Alpha", "Bravo" }));
}

void TestProcPickers::multiCancelKeepsRecordButSavesLayout()
{
    cProcess *shown = addProcess(QStringLiteral("Gate"), { "Rule=AND", "Inputs=Alpha" });
    // The recorder answers the dialog through the lambda. The lambda adds Bravo and returns
    // Rejected, and exec returns that value.
    zelk::prompt::Recorder recorder;
    recorder.answerDialog([](QDialog *dialog) {
        auto *picker = static_cast<multiInput *>(dialog);
        row(picker->unusedProcs, "Bravo")->setSelected(true);
        picker->addProcesses();
        return int(QDialog::Rejected);
    });
    {
        // The checks that follow this block run after the picker has been destroyed.
        multiInput picker(processRegistry(), shown);
        picker.resize(640, 480);
        QCOMPARE(zelk::prompt::exec(&picker), int(QDialog::Rejected));
    }
    // The rejected picker left Bravo out of the record.
    QCOMPARE(shown->inputs, QStringList { "Alpha" });
    QCOMPARE(multiInput::sharedSize(), QSize(640, 480));
    const QString stored = zelk::readControlSetting(QStringLiteral("Home/Alarms/Processes/MultiInput/PosSize"));
    // The stored position and size string must hold the size followed by false. The string is
    // printed if the check fails.
    QVERIFY2(stored.contains(QStringLiteral(",640,480,false")), qPrintable(stored));
    // The layout of the used list is stored as well.
    QVERIFY(!zelk::readControlSetting(QStringLiteral("Home/Alarms/Processes/MultiInput/UsedProcs")).isNull());

    // The next picker opens at the stored size.
    multiInput again(processRegistry(), shown);
    // A new picker opens at the shared size.
    QCOMPARE(again.size(), QSize(640, 480));
}

void TestProcPickers::singleModes_data()
{
    // Going by the row names, mode 0 picks an input, 1 picks a mask and 2 is some other mode.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("preselected");

    // Input mode also lists the shown process, Self. Mask mode leaves it out.
    const QStringList all { "Alpha", "AxB", "Bravo", "Charlie", "Self", "axb" };
    const QStringList others { "Alpha", "AxB", "Bravo", "Charlie", "axb" };
    // The current input, Bravo, is preselected, not the mask.
    QTest::newRow("input, offers itself") << 0 << QStringList { "Rule=NOT", "Inputs=Bravo", "Mask=Alpha" }
                                          << all << "Bravo";
    QTest::newRow("input, none yet") << 0 << QStringList { "Rule=Holdoff" } << all << "";
    // An input that isn't registered preselects nothing.
    QTest::newRow("input, unknown input") << 0 << QStringList { "Rule=NOT", "Inputs=Ghost" } << all << "";
    QTest::newRow("mask") << 1 << QStringList { "Rule=NOT", "Inputs=Bravo", "Mask=Charlie" }
                          << others << "Charlie";
    QTest::newRow("mask, none yet") << 1 << QStringList { "Rule=NOT", "Inputs=Bravo" } << others << "";
    // The other mode lists no rows at all.
    QTest::newRow("other mode") << 2 << QStringList { "Rule=NOT", "Mask=Charlie" } << QStringList {} << "";
}

void TestProcPickers::singleModes()
{
    QFETCH(int, mode);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, listed);
    QFETCH(QString, preselected);
    cProcess *shown = addProcess(QStringLiteral("Self"), lines);
    singleInput picker(processRegistry(), shown, mode);

    QCOMPARE(names(picker.unusedProcs), listed);
    const QList<QTreeWidgetItem *> selected = picker.unusedProcs->selectedItems();
    QCOMPARE(selected.isEmpty() ? QString() : selected.first()->text(0), preselected);
    // OK starts off even when a row is preselected. Selecting a row afterwards turns it on.
    QVERIFY(!picker.buttonOk->isEnabled());
    if (!listed.isEmpty()) {
        picker.unusedProcs->clearSelection();
        row(picker.unusedProcs, listed.first())->setSelected(true);
        QVERIFY(picker.buttonOk->isEnabled());
    }
}

void TestProcPickers::singleApply()
{
    // The panel is given a group list that holds one empty group.
    QStringList groups { QString() };
    cProc_dialog panel(&groups);
    cProcess *shown = addProcess(QStringLiteral("Self"), { "Rule=NOT", "Inputs=Bravo" });
    panel.showProcess(shown, false);

    {
        singleInput picker(processRegistry(), shown, singleInput::InputMode);
        picker.unusedProcs->clearSelection();
        // With no row selected, applyInput returns false and the inputs stay as they were.
        QVERIFY(!picker.applyInput(shown));
        QCOMPARE(shown->inputs, QStringList { "Bravo" });
        // A double-click accepts with that row.
        QTreeWidgetItem *self = row(picker.unusedProcs, "Self");
        self->setSelected(true);
        // Emitting the signal directly stands for a double-click. The picker accepts.
        emit picker.unusedProcs->itemDoubleClicked(self, 0);
        QCOMPARE(picker.result(), int(QDialog::Accepted));
        // The selected row, here the process itself, becomes the only input.
        QVERIFY(picker.applyInput(shown));
        QCOMPARE(shown->inputs, QStringList { "Self" });
    }
    {
        singleInput picker(processRegistry(), shown, singleInput::MaskMode);
        // The record has no mask, so nothing is preselected and applyMask refuses.
        QVERIFY(!picker.applyMask(&panel));
        row(picker.unusedProcs, "Charlie")->setSelected(true);
        // The spy is made after the selection so that it counts only what applyMask sends.
        QSignalSpy changes(&panel, &cProc_dialog::itemsChanged);
        QVERIFY(picker.applyMask(&panel));
        QCOMPARE(shown->mask, QStringLiteral("Charlie"));
        // Applying the mask also updates the panel's mask label.
        QCOMPARE(panel.m_pqLabelMask->text(), QStringLiteral("Charlie"));
        QVERIFY(changes.count() >= 1);
    }
}

QTEST_MAIN(TestProcPickers)
#include "tst_pickers.moc"
