// The process list's rows kept in step with the records, without a view:
// filling the list from a read (rows kept or made anew), validity, the
// Contributes To records, the name filter and the checks hiding rows, and
// duplicates added at their place.

#include "logicbench/editing/listediting.h"
#include "logicbench/editing/processrows.h"
#include "logicbench/records/procfile.h"

#include "editfixture.h"

#include <QTest>

using namespace logicbench;
using editfixture::Registry;

namespace {

// A small site: an OR over two inputs, a NOT and a HOLDOFF over Door, a
// TRUTH, an AND naming a process that does not exist, and a mask.
const QByteArray kSite =
    "[Door]\nRule=INPUT\nInputs=3\n"
    "[Hall]\nRule=OR\nGroup=Hall\nInputs=Door,Window\nMask=Night\n"
    "[Inverse]\nRule=NOT\nInputs=Door\n"
    "[Late]\nRule=HOLDOFF\nInputs=Window,Door\n"
    "[Night]\nRule=INPUT\nInputs=4\n"
    "[Pump]\nRule=Truth\nInputs=Window,Door\nTable_0001=10\n"
    "[Broken]\nRule=AND\nInputs=Missing\nMask=Door\n"
    "[Window]\nRule=INPUT\nInputs=5\n";

// Collects a pointer to each record in the registry's iteration order; the registry keeps
// ownership, so the pointers last only while it holds the records.
std::vector<const cProcess *> recordsOf(const ProcessRegistry &registry)
{
    std::vector<const cProcess *> all;
    for (const auto &entry : registry.records())
        all.push_back(entry.second.get());
    return all;
}

// "name group rule valid|NOT" for every row, in the list's order; hidden
// rows marked "(hidden)".
QStringList rowTexts(const ProcessListModel &rows)
{
    // Walks rowTotal(), hidden rows included, so a hidden row still appears in place with its
    // mark; an empty group leaves two spaces, as in "Door  INPUT valid".
    QStringList out;
    for (int i = 0; i < rows.rowTotal(); ++i) {
        const ProcessListViewItem *row = rows.row(i);
        out << QStringLiteral("%1 %2 %3 %4%5")
                   .arg(row->text(0), row->text(1), row->text(2), row->isValid() ? "valid" : "NOT",
                        row->isHidden() ? " (hidden)" : "");
    }
    return out;
}

QStringList shownNames(const ProcessListModel &rows)
{
    // Unlike rowTexts, counts with rowCount() and reads shownRow(i), so only the rows not hidden
    // are listed; the tests compare the two counts to see that nothing stays hidden.
    QStringList out;
    for (int i = 0; i < rows.rowCount(); ++i)
        out << rows.shownRow(i)->text(0);
    return out;
}

} // namespace

class TestProcessRows : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale so that locale-ordered sorting, which duplicatesAtTheirPlace
    // depends on, gives the same result on any machine.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }
    void filledInNameOrder();
    void rowsKeptWhenTheNamesAre_data();
    void rowsKeptWhenTheNamesAre();
    void validityOfEveryRowWhileSortedByIt();
    void contributesTo_data();
    void contributesTo();
    void filterRows_data();
    void filterRows();
    void checkHidesRows();
    void duplicatesAtTheirPlace();
    void rowsByName();
    void deleteLoopWithRows_data();
    void deleteLoopWithRows();
};

void TestProcessRows::filledInNameOrder()
{
    Registry site(kSite);
    ProcessListModel rows;
    rows.setColumnCount(4);
    // The first fill makes every row anew, so showProcesses reports false; the expected rows are
    // in name order although kSite lists Broken near the end.
    QVERIFY(!showProcesses(rows, recordsOf(site.registry), nullptr, site.registry));
    // Broken is the only NOT row because its input Missing names no process; Hall is the only row
    // with a group.
    QCOMPARE(rowTexts(rows), (QStringList { "Broken  AND NOT", "Door  INPUT valid", "Hall Hall OR valid",
                                            "Inverse  NOT valid", "Late  HOLDOFF valid", "Night  INPUT valid",
                                            "Pump  Truth valid", "Window  INPUT valid" }));
}

void TestProcessRows::rowsKeptWhenTheNamesAre_data()
{
    QTest::addColumn<QByteArray>("again");
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QStringList>("expected");
    const QStringList before { "Door  INPUT valid", "Hall Hall OR valid", "Pump  Truth valid" };
    // Same names in the same order: the rows are kept and updated in place, so the new group Fire
    // shows on the old Hall row.
    QTest::newRow("same names, a group changed")
        << QByteArray("[Door]\nRule=INPUT\nInputs=3\n[Hall]\nRule=OR\nGroup=Fire\nInputs=Door\n"
                      "[Pump]\nRule=Truth\nInputs=Door\nTable_0001=1\n")
        << true << QStringList { "Door  INPUT valid", "Hall Fire OR valid", "Pump  Truth valid" };
    // Kept rows still get their validity recomputed: Hall now names Gone, which is no process, and
    // turns NOT.
    QTest::newRow("same names, an input gone")
        << QByteArray("[Door]\nRule=INPUT\nInputs=3\n[Hall]\nRule=OR\nGroup=Hall\nInputs=Gone\n"
                      "[Pump]\nRule=Truth\nInputs=Door\nTable_0001=1\n")
        << true << QStringList { "Door  INPUT valid", "Hall Hall OR NOT", "Pump  Truth valid" };
    // One name more is enough for the rows to be made anew; Alpha lands first because the rows
    // come in name order.
    QTest::newRow("a process more")
        << QByteArray("[Door]\nRule=INPUT\nInputs=3\n[Hall]\nRule=OR\nGroup=Hall\nInputs=Door\n"
                      "[Pump]\nRule=Truth\nInputs=Door\nTable_0001=1\n[Alpha]\nRule=INPUT\nInputs=1\n")
        << false << QStringList { "Alpha  INPUT valid" } + before;
    // A rename changes the name set, so the rows are made anew even though the count stays at
    // three.
    QTest::newRow("a process renamed")
        << QByteArray("[Door]\nRule=INPUT\nInputs=3\n[Hall2]\nRule=OR\nGroup=Hall\nInputs=Door\n"
                      "[Pump]\nRule=Truth\nInputs=Door\nTable_0001=1\n")
        << false << QStringList { "Door  INPUT valid", "Hall2 Hall OR valid", "Pump  Truth valid" };
}

void TestProcessRows::rowsKeptWhenTheNamesAre()
{
    // A read again keeps the rows (the same row objects, every row shown
    // again) when the file lists the same processes in the same name order.
    QFETCH(QByteArray, again);
    QFETCH(bool, kept);
    QFETCH(QStringList, expected);
    Registry site("[Door]\nRule=INPUT\nInputs=3\n[Hall]\nRule=OR\nGroup=Hall\nInputs=Door\n"
                  "[Pump]\nRule=Truth\nInputs=Door\nTable_0001=1\n");
    ProcessListModel rows;
    rows.setColumnCount(4);
    showProcesses(rows, recordsOf(site.registry), nullptr, site.registry);
    // The first row's address is saved so the test can tell whether the same row object survived
    // the second read.
    const ProcessListViewItem *first = rows.row(0);
    // Hides one row before reading again; when rows are kept, the final rowCount() == rowTotal()
    // check shows that it was shown again.
    rows.row(1)->setHidden(true);
    // Clearing the registry before the second read makes the records come only from the new text.
    site.registry.clear();
    readProcessText(site.registry, again);
    QCOMPARE(showProcesses(rows, recordsOf(site.registry), nullptr, site.registry), kept);
    QCOMPARE(rowTexts(rows), expected);
    QCOMPARE(rows.row(0) == first, kept);
    QCOMPARE(rows.rowCount(), rows.rowTotal());
}

void TestProcessRows::validityOfEveryRowWhileSortedByIt()
{
    // Sorted by Valid, rows that change move; a walk by places that moved
    // rows as it went missed the row after one moved down.
    Registry site("[A]\nRule=OR\nInputs=X\n[B]\nRule=OR\nInputs=X\n[C]\nRule=OR\nInputs=X\n[X]\nRule=INPUT\nInputs=1\n");
    ProcessListModel rows;
    rows.setColumnCount(4);
    showProcesses(rows, recordsOf(site.registry), nullptr, site.registry);
    // Sets both the sort key and the current sort to Valid descending, so a row whose validity
    // changes must move during updateValidity.
    rows.setSortKey(3, Qt::DescendingOrder);   // Valid first
    rows.sort(3, Qt::DescendingOrder);
    site.registry.remove(QStringLiteral("X"));
    // Removing X makes A, B and C lose their only input at once; a row skipped by the walk would
    // still read valid below X.
    updateValidity(rows, site.registry);
    QCOMPARE(rowTexts(rows), (QStringList { "X  INPUT valid", "A  OR NOT", "B  OR NOT", "C  OR NOT" }));
}

void TestProcessRows::contributesTo_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("records");
    // Inputs of OR and TRUTH anywhere, of NOT and HOLDOFF the first only;
    // a mask counts again.
    QTest::newRow("inputs and a mask") << "Door" << QStringList { "Broken", "Hall", "Inverse", "Pump" };
    // Window counts for Late because it is HOLDOFF's first input, while Door, its second, does
    // not; Door reaches Broken only through Broken's mask.
    QTest::newRow("first input of HOLDOFF") << "Window" << QStringList { "Hall", "Late", "Pump" };
    // Night is no process's input, only Hall's mask, and that alone makes Hall a record it
    // contributes to.
    QTest::newRow("a mask only") << "Night" << QStringList { "Hall" };
    // Pump feeds nothing, so the list is empty rather than an error.
    QTest::newRow("unused") << "Pump" << QStringList {};
}

void TestProcessRows::contributesTo()
{
    QFETCH(QString, name);
    QFETCH(QStringList, records);
    Registry site(kSite);
    QStringList got;
    // The expected lists are in name order, so this comparison also checks the order contributesTo
    // returns.
    for (const cProcess *p : logicbench::contributesTo(site.registry, name))
        got << p->name();
    QCOMPARE(got, records);
}

void TestProcessRows::filterRows_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("empty: every row") << "" << QStringList { "Broken", "Door", "Hall", "Inverse", "Late", "Night", "Pump", "Window" };
    // A plain text matches anywhere in the name: "o" catches Broken, Door and Window.
    QTest::newRow("plain text anywhere") << "o" << QStringList { "Broken", "Door", "Window" };
    // Matching is case-sensitive: "D" matches Door but not the lowercase d in Window.
    QTest::newRow("letter case counts") << "D" << QStringList { "Door" };
    // With ? and *, the second letter must be a, which leaves Hall and Late.
    QTest::newRow("wildcard") << "?a*" << QStringList { "Hall", "Late" };
    QTest::newRow("nothing") << "zz" << QStringList {};
}

void TestProcessRows::filterRows()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, shown);
    Registry site(kSite);
    ProcessListModel rows;
    rows.setColumnCount(4);
    showProcesses(rows, recordsOf(site.registry), nullptr, site.registry);
    // A row is selected before filtering so the last check can show that filtering clears the
    // selection, even in the empty-filter case, where that row stays shown.
    rows.row(0)->setSelected(true);
    logicbench::filterRows(rows, filter);
    QCOMPARE(shownNames(rows), shown);
    // Filtering only hides rows; all eight stay in the list.
    QCOMPARE(rows.rowTotal(), 8);
    QVERIFY(rows.selectedRows().isEmpty());
}

void TestProcessRows::checkHidesRows()
{
    Registry site(kSite);
    ProcessListModel rows;
    rows.setColumnCount(4);
    showProcesses(rows, recordsOf(site.registry), nullptr, site.registry);
    // A row with no record behind it must be hidden by the check too, since the expected list
    // holds only the three INPUT processes.
    auto *stray = new ProcessListViewItem(&rows, nullptr);   // a row without a record
    stray->setText(0, QStringLiteral("Stray"));
    showRowsWhere(rows, site.registry, [](const cProcess &p) { return p.rule == cProcess::RuleInput; });
    QCOMPARE(shownNames(rows), (QStringList { "Door", "Night", "Window" }));
}

void TestProcessRows::duplicatesAtTheirPlace()
{
    Registry site(kSite);
    ProcessListModel rows;
    rows.setColumnCount(4);
    showProcesses(rows, recordsOf(site.registry), nullptr, site.registry);
    // Sorting by name makes each duplicate go to its place in name order instead of the end.
    rows.setSortKey(0);
    QStringList refused;
    // "Gone" has no record: it is skipped without being put in refused, and the returned row is
    // checked to carry the name Door.
    ProcessListViewItem *last = duplicateRows(rows, site.registry, { "Hall", "Gone", "Door" }, &refused);
    QVERIFY(last);
    QCOMPARE(last->text(0), QStringLiteral("Door"));
    QVERIFY(refused.isEmpty());
    // Eight rows plus one copy each of Hall and Door make ten.
    QCOMPARE(rows.rowTotal(), 10);
    // By the locale, "copy..." goes between "Broken" and "Door".
    QCOMPARE(rows.row(1)->text(0), QStringLiteral("copy_1_of_Door"));
    QCOMPARE(rows.row(2)->text(0), QStringLiteral("copy_1_of_Hall"));
    // A copy keeps the original's group.
    QCOMPARE(rows.row(2)->text(1), QStringLiteral("Hall"));
    QVERIFY(site.registry.contains(QStringLiteral("copy_1_of_Hall")));
    // With only a missing name nothing is duplicated, and the return is null.
    QCOMPARE(duplicateRows(rows, site.registry, { "Gone" }, &refused), nullptr);
}

void TestProcessRows::rowsByName()
{
    ProcessListModel rows;
    for (const char *name : { "b", "a", "b", "c" })
        (new ProcessListViewItem(&rows, nullptr))->setText(0, QString::fromLatin1(name));
    QCOMPARE(rowIndex(rows).value(QStringLiteral("b")), rows.row(0));   // the first of a name
    // rowsNamed gives rows in the order the names were asked and leaves out x, for which no row
    // exists.
    QCOMPARE(namesOf(rowsNamed(rows, { "c", "x", "a" })), (QStringList { "c", "a" }));
}

void TestProcessRows::deleteLoopWithRows_data()
{
    // A is used by B and B by C; A, B and D are deleted. Each question sees
    // the list as the rows deleted so far left it.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("asked");   // "name: rows listed"
    QTest::addColumn<QStringList>("left");
    // D is used by no process, so it is deleted without a question; after A goes, the question
    // about B no longer lists A.
    QTest::newRow("yes, yes") << QList<int> { DeleteYes, DeleteYes }
                              << QStringList { "A: A B C D", "B: B C D" } << QStringList { "C" };
    // One "yes to all" answers every later question, so only A is asked about.
    QTest::newRow("yes to all") << QList<int> { DeleteYesToAll } << QStringList { "A: A B C D" }
                                << QStringList { "C" };
    // A is kept, so the question about B still lists all four rows; B goes although C uses it, and
    // D goes unasked.
    QTest::newRow("no, yes") << QList<int> { DeleteNo, DeleteYes }
                             << QStringList { "A: A B C D", "B: A B C D" } << QStringList { "A", "C" };
    // Cancel stops the whole deletion: even D, which needed no question, stays.
    QTest::newRow("cancel") << QList<int> { DeleteCancel } << QStringList { "A: A B C D" }
                            << QStringList { "A", "B", "C", "D" };
}

void TestProcessRows::deleteLoopWithRows()
{
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, asked);
    QFETCH(QStringList, left);
    Registry site("[A]\nRule=INPUT\nInputs=1\n[B]\nRule=OR\nInputs=A\n[C]\nRule=OR\nInputs=B\n"
                  "[D]\nRule=INPUT\nInputs=2\n");
    ProcessListModel rows;
    rows.setColumnCount(4);
    showProcesses(rows, recordsOf(site.registry), nullptr, site.registry);
    QStringList seen;
    QStringList removed;
    int drops = 0;
    const auto taken = deleteWithRows(
        rows, site.registry, { "A", "B", "D" },
        [&](const QString &name, ProcessListViewItem *row) {
            QStringList listed;
            for (int i = 0; i < rows.rowTotal(); ++i)
                listed << rows.row(i)->text(0);
            seen << name + QStringLiteral(": ") + listed.join(QLatin1Char(' '));
            if (!row || row->text(0) != name)
                seen << QStringLiteral("no row for ") + name;
            // When the scripted answers run out, the callback cancels, so an extra question cannot
            // delete anything.
            return answers.isEmpty() ? int(DeleteCancel) : answers.takeFirst();
        },
        [&](cProcess *record) { removed << record->name(); },
        [&](const std::vector<ProcessListViewItem *> &gone) {
            ++drops;
            rows.deleteRows(gone);
        });
    QCOMPARE(seen, asked);
    QCOMPARE(site.registry.names(), left);
    // The rows left must match the records left, by name and in order.
    QCOMPARE(namesOf(rowsNamed(rows, { "A", "B", "C", "D" })), left);
    // Each record the deletion returns must also have gone through the removal callback.
    QCOMPARE(qsizetype(taken.size()), removed.size());
    // Rows are dropped in batches: at most one drop per question plus one more.
    QVERIFY(drops <= int(asked.size()) + 1);   // together, not one by one
}

QTEST_MAIN(TestProcessRows)
#include "tst_processrows.moc"
