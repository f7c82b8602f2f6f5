// The rows of the process list without a view: the order a sort and a
// change of text give, rows added at their place, rows a filter hides
// keeping theirs, the selection and the current row across removals, and
// the sorting paused for many changes.

#include "logicbench/editing/processlistmodel.h"
#include "logicbench/editing/rowroles.h"
#include "logicbench/records/process.h"

#include <QLocale>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using logicbench::ProcessListModel;
using logicbench::ProcessListViewItem;

namespace {

// A list of rows named p0, p1, ... with `texts` in `column` (Valid for
// column 3: "V" valid, anything else not), in that order, sorted by
// `column` in `order` when `sorted`.
struct Rows
{
    // Each row is made with this model passed in, and then appears in row(i) and rowTotal(), so
    // the constructor below needs no separate insert.
    ProcessListModel model;
    // Rows in the order they were made, so a test reaches row pN as made.at(N) wherever a sort has
    // moved it.
    QList<ProcessListViewItem *> made;

    // No sort is set here: each test calls sort or setSortKey itself, so the rows start in made
    // order p0, p1, and so on.
    Rows(int column, const QStringList &texts)
    {
        // Four columns cover the name, the two text columns and column 3, which takes validity
        // rather than text.
        model.setColumnCount(4);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            // The row has no process behind it, so its cells hold only what the loop sets.
            auto *row = new ProcessListViewItem(&model, nullptr);
            // The pN name goes in first, so a test on column 0 overwrites it with the given text
            // and that text becomes the row's name.
            row->setText(0, QStringLiteral("p%1").arg(i));
            if (column == 3)
                row->setValid(texts.at(i) == QLatin1String("V"));
            else if (column > 0)
                row->setText(column, texts.at(i));
            else
                row->setText(0, texts.at(i));
            made << row;
        }
    }

    // Names (column 0) of every row, hidden ones too, in the list's order.
    QStringList names() const
    {
        QStringList out;
        // rowTotal counts hidden rows as well, while rowCount counts only shown ones; sortedStably
        // relies on the two differing by the one hidden row.
        for (int i = 0; i < model.rowTotal(); ++i)
            out << model.row(i)->text(0);
        return out;
    }
    // Names of the rows the model shows.
    QStringList shown() const
    {
        QStringList out;
        // Read through index and data, as a view would, so hidden rows never appear here.
        for (int i = 0; i < model.rowCount(); ++i)
            out << model.index(i, 0).data().toString();
        return out;
    }
};

} // namespace

// Each test builds its own Rows, so the default locale is the only state carried from one test to
// the next.
class TestProcessListModel : public QObject
{
    Q_OBJECT

private slots:
    // The name sort follows the locale: b, B, a, C sorts to a, b, B, C, and fixing the locale
    // keeps that order the same on every machine.
    void initTestCase() { QLocale::setDefault(QLocale(QStringLiteral("en_US"))); }

    void sortedStably_data();
    void sortedStably();
    void addedRowGoesToItsPlace_data();
    void addedRowGoesToItsPlace();
    void changedRowMoves_data();
    void changedRowMoves();
    void pausedSortingSortsOnceAfter();
    void hiddenRowsKeepTheirPlace();
    void takenRowsMoveTheCurrentRow_data();
    void takenRowsMoveTheCurrentRow();
    void selectedRowsTopToBottom();
    void cellsOfARow();
    void nameOrderAsTheSort_data();
    void nameOrderAsTheSort();
};

void TestProcessListModel::sortedStably_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("expected");   // names after the sort
    QTest::newRow("names by the locale, letter case after")
        << 0 << int(Qt::AscendingOrder) << QStringList { "b", "B", "a", "C" } << QStringList { "a", "b", "B", "C" };
    QTest::newRow("names descending")
        << 0 << int(Qt::DescendingOrder) << QStringList { "b", "B", "a", "C" } << QStringList { "C", "B", "b", "a" };
    // Ties keep their made order: Pumps, Fire, Pumps, Fire ascending gives the Fire rows p1, p3
    // and then the Pumps rows p0, p2.
    QTest::newRow("equal groups keep their order")
        << 1 << int(Qt::AscendingOrder) << QStringList { "Pumps", "Fire", "Pumps", "Fire" }
        << QStringList { "p1", "p3", "p0", "p2" };
    // Descending reverses the groups but not the ties: Pumps comes first, still p0 before p2.
    QTest::newRow("equal groups keep their order, descending")
        << 1 << int(Qt::DescendingOrder) << QStringList { "Pumps", "Fire", "Pumps", "Fire" }
        << QStringList { "p0", "p2", "p1", "p3" };
    QTest::newRow("Not Valid before Valid")
        << 3 << int(Qt::AscendingOrder) << QStringList { "V", "x", "V", "x" } << QStringList { "p1", "p3", "p0", "p2" };
    // Texts x, V, x, V make p1 and p3 Valid; descending puts them first, still in made order.
    QTest::newRow("Valid before Not Valid, descending")
        << 3 << int(Qt::DescendingOrder) << QStringList { "x", "V", "x", "V" } << QStringList { "p1", "p3", "p0", "p2" };
    // Two runs, each already in order, must come out as one merged order.
    QTest::newRow("runs in order merged")
        << 0 << int(Qt::AscendingOrder) << QStringList { "d", "e", "f", "a", "b", "c" }
        << QStringList { "a", "b", "c", "d", "e", "f" };
}

void TestProcessListModel::sortedStably()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, expected);
    Rows rows(column, texts);
    // The expected names include p1 though it is hidden, because names() reads every row; only
    // rowCount drops by one.
    rows.made.at(1)->setHidden(true);   // hidden rows are sorted too
    rows.model.sort(column, Qt::SortOrder(order));
    QCOMPARE(rows.names(), expected);
    QCOMPARE(rows.model.rowCount(), int(texts.size()) - 1);
}

void TestProcessListModel::addedRowGoesToItsPlace_data()
{
    QTest::addColumn<int>("sortColumn");   // -1: not sorting
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<QString>("added");
    QTest::addColumn<int>("place");
    QTest::newRow("not sorting: at the end") << -1 << QStringList { "A", "C" } << "B" << 2;
    QTest::newRow("between") << 1 << QStringList { "A", "C" } << "B" << 1;
    // A new row equal to existing ones goes after them: with A, B, B, C, an added B lands at place
    // 3.
    QTest::newRow("after the equal ones") << 1 << QStringList { "A", "B", "B", "C" } << "B" << 3;
    QTest::newRow("first") << 1 << QStringList { "B", "C" } << "A" << 0;
}

void TestProcessListModel::addedRowGoesToItsPlace()
{
    QFETCH(int, sortColumn);
    QFETCH(QStringList, groups);
    QFETCH(QString, added);
    QFETCH(int, place);
    Rows rows(1, groups);
    // The key is set before the row is made, so the row's place is decided as it is constructed;
    // with -1 it simply follows the two rows.
    rows.model.setSortKey(sortColumn);
    // The row takes this process's group into column 1, as the last check shows, and that text
    // decides where it goes.
    logicbench::cProcess process(QStringLiteral("new"));
    process.group = added;
    auto *row = new ProcessListViewItem(&rows.model, &process);
    QCOMPARE(row->place(), place);
    QCOMPARE(rows.model.row(place), row);
    QCOMPARE(row->text(1), added);
}

void TestProcessListModel::changedRowMoves_data()
{
    // A row whose text in the sort column changes goes before the other
    // rows with its new text, but stays when that would move it up and the
    // row just above has that text.
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("groups");
    QTest::addColumn<int>("changed");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    // A, B, C, C with p0 set to C: p0 moves past p1 and lands before p2 and p3, giving p1, p0, p2,
    // p3.
    QTest::newRow("down before an equal run")
        << int(Qt::AscendingOrder) << QStringList { "A", "B", "C", "C" } << 0 << "C"
        << QStringList { "p1", "p0", "p2", "p3" };
    // A, B, C, D with p3 set to B: p3 moves up and lands before p1, the existing B.
    QTest::newRow("up before an equal run")
        << int(Qt::AscendingOrder) << QStringList { "A", "B", "C", "D" } << 3 << "B"
        << QStringList { "p0", "p3", "p1", "p2" };
    // p2 set to B would move up before p1, but p1 just above already reads B, so p2 stays.
    QTest::newRow("stays below an equal text above")
        << int(Qt::AscendingOrder) << QStringList { "A", "B", "C" } << 2 << "B"
        << QStringList { "p0", "p1", "p2" };
    QTest::newRow("to the end")
        << int(Qt::AscendingOrder) << QStringList { "A", "B", "C" } << 0 << "Z"
        << QStringList { "p1", "p2", "p0" };
    QTest::newRow("descending, down")
        << int(Qt::DescendingOrder) << QStringList { "C", "B", "A" } << 0 << "A"
        << QStringList { "p1", "p0", "p2" };
}

void TestProcessListModel::changedRowMoves()
{
    QFETCH(int, order);
    QFETCH(QStringList, groups);
    QFETCH(int, changed);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    Rows rows(1, groups);
    rows.model.setSortKey(1, Qt::SortOrder(order));
    QSignalSpy moved(&rows.model, &QAbstractItemModel::layoutChanged);
    rows.made.at(changed)->setText(1, text);
    QCOMPARE(rows.names(), expected);
    // A fresh Rows over the same, already sorted groups gives the order before the change, so
    // layoutChanged must fire once exactly when the order differs.
    QCOMPARE(moved.count(), expected == Rows(1, groups).names() ? 0 : 1);
    // A change in another column moves nothing.
    const QStringList before = rows.names();
    rows.made.at(changed)->setText(2, QStringLiteral("AAA"));
    QCOMPARE(rows.names(), before);
}

void TestProcessListModel::pausedSortingSortsOnceAfter()
{
    Rows rows(1, { "A", "B", "C", "D" });
    rows.model.setSortKey(1);
    QSignalSpy moved(&rows.model, &QAbstractItemModel::layoutChanged);
    {
        // While the pause lives, sortColumn reads -1 and text changes move no row, so the loop
        // meets each row once at its place.
        logicbench::SortingPause pause(&rows.model);
        QCOMPARE(rows.model.sortColumn(), -1);
        // Walking the rows by their places meets each once.
        for (int i = 0; i < rows.model.rowTotal(); ++i)
            rows.model.row(i)->setText(1, QStringLiteral("Z%1").arg(3 - i));
        QCOMPARE(rows.names(), (QStringList { "p0", "p1", "p2", "p3" }));
        QCOMPARE(moved.count(), 0);
    }
    // Ending the pause restores column 1 and sorts once: the texts Z3, Z2, Z1, Z0 on p0 to p3
    // reverse the rows with a single layoutChanged.
    QCOMPARE(rows.model.sortColumn(), 1);
    QCOMPARE(rows.names(), (QStringList { "p3", "p2", "p1", "p0" }));
    QCOMPARE(moved.count(), 1);
}

void TestProcessListModel::hiddenRowsKeepTheirPlace()
{
    Rows rows(0, { "a", "b", "c", "d", "e" });
    rows.model.setSortKey(0);
    // Rows the predicate rejects stay in the full list at their sorted place, but are left out of
    // rowCount and get no index.
    rows.model.showRows([](const ProcessListViewItem *row) { return row->text(0) != "b" && row->text(0) != "d"; });
    QCOMPARE(rows.shown(), (QStringList { "a", "c", "e" }));
    QCOMPARE(rows.names(), (QStringList { "a", "b", "c", "d", "e" }));
    // A hidden row is not selectable and has no valid index in the model.
    QVERIFY(!rows.made.at(1)->isSelectable());
    QVERIFY(!rows.model.indexOf(rows.made.at(1), 0).isValid());
    // A hidden row renamed still goes to its place among all rows.
    rows.made.at(1)->setText(0, QStringLiteral("f"));
    // b renamed to f moves to the end of all five rows, though it is still hidden.
    QCOMPARE(rows.names(), (QStringList { "a", "c", "d", "e", "f" }));
    // A predicate true for every row shows all again, and the renamed row becomes selectable.
    rows.model.showRows([](const ProcessListViewItem *) { return true; });
    QCOMPARE(rows.shown(), (QStringList { "a", "c", "d", "e", "f" }));
    QVERIFY(rows.made.at(1)->isSelectable());
}

void TestProcessListModel::takenRowsMoveTheCurrentRow_data()
{
    QTest::addColumn<QList<int>>("taken");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("currentAfter");   // empty: none
    QTest::addColumn<QStringList>("selectedAfter");
    // Rows a..f, b and e selected.
    QTest::newRow("current kept") << QList<int> { 0, 5 } << 2 << "c" << QStringList { "b", "e" };
    // Current d with c and d taken: b is the nearest kept row above it.
    QTest::newRow("to the nearest kept above") << QList<int> { 2, 3 } << 3 << "b" << QStringList { "b", "e" };
    // a and b taken with a current: nothing is kept above, so c below becomes current, and the
    // selection keeps only e.
    QTest::newRow("below when none above") << QList<int> { 0, 1 } << 0 << "c" << QStringList { "e" };
    // With every row taken, current() returns null and nothing stays selected.
    QTest::newRow("none when all go") << QList<int> { 0, 1, 2, 3, 4, 5 } << 4 << "" << QStringList {};
}

void TestProcessListModel::takenRowsMoveTheCurrentRow()
{
    QFETCH(QList<int>, taken);
    QFETCH(int, current);
    QFETCH(QString, currentAfter);
    QFETCH(QStringList, selectedAfter);
    Rows rows(0, { "a", "b", "c", "d", "e", "f" });
    rows.made.at(1)->setSelected(true);
    rows.made.at(4)->setSelected(true);
    rows.model.setCurrent(rows.made.at(current));
    std::vector<ProcessListViewItem *> gone;
    for (int i : taken)
        gone.push_back(rows.made.at(i));
    // All rows go in one call, so the new current row is chosen only among the rows kept.
    rows.model.deleteRows(gone);
    // rowTotal drops by the number of rows taken.
    QCOMPARE(rows.model.rowTotal(), 6 - int(taken.size()));
    const ProcessListViewItem *now = rows.model.current();
    QCOMPARE(now ? now->text(0) : QString(), currentAfter);
    QStringList selected;
    for (const ProcessListViewItem *row : rows.model.selectedRows())
        selected << row->text(0);
    QCOMPARE(selected, selectedAfter);
}

void TestProcessListModel::selectedRowsTopToBottom()
{
    Rows rows(0, { "a", "b", "c", "d" });
    rows.made.at(3)->setSelected(true);
    rows.made.at(0)->setSelected(true);
    rows.made.at(2)->setSelected(true);
    // c keeps the selected mark set just before, yet selectedRows leaves it out; a and d come back
    // by place, not in the order they were selected (d, a, c).
    rows.made.at(2)->setFlags(rows.made.at(2)->flags() & ~Qt::ItemIsEnabled);   // not selectable
    QCOMPARE(rows.model.selectedRows(), (QList<ProcessListViewItem *> { rows.made.at(0), rows.made.at(3) }));
    QVERIFY(rows.made.at(0)->isSelected());
    QVERIFY(!rows.made.at(1)->isSelected());
    // rowNamed matches the column 0 text and returns null when no row has that name.
    QCOMPARE(rows.model.rowNamed(QStringLiteral("c")), rows.made.at(2));
    QCOMPARE(rows.model.rowNamed(QStringLiteral("x")), nullptr);
    // A row made current changes no selection.
    rows.model.setCurrent(rows.made.at(1));
    QCOMPARE(rows.model.current(), rows.made.at(1));
    QVERIFY(!rows.made.at(1)->isSelected());
}

void TestProcessListModel::cellsOfARow()
{
    ProcessListModel model;
    model.setHeaderLabels({ "Name", "Group", "Rule", "Valid" });
    QCOMPARE(model.columnCount(), 4);
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Valid"));
    logicbench::cProcess process(QStringLiteral("P1"));
    process.group = QStringLiteral("Fire");
    process.ruleText = QStringLiteral("OR");
    auto *row = new ProcessListViewItem(&model, &process);
    const auto cell = [&model](int column, int role = Qt::DisplayRole) { return model.index(0, column).data(role); };
    QCOMPARE(cell(0).toString(), QStringLiteral("P1"));
    QCOMPARE(cell(1).toString(), QStringLiteral("Fire"));
    QCOMPARE(cell(2).toString(), QStringLiteral("OR"));
    // Before any setValid call, the Valid cell reads Valid and column 0 has no background.
    QCOMPARE(cell(3).toString(), QStringLiteral("Valid"));
    QVERIFY(!cell(0, Qt::BackgroundRole).isValid());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // One setValid(false) raises a single dataChanged; afterwards column 3 reads Not Valid and the
    // group cell takes the unknown-name colours for every role checked.
    row->setValid(false);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(cell(3).toString(), QStringLiteral("Not Valid"));
    QCOMPARE(cell(1, Qt::BackgroundRole).value<QColor>(), logicbench::unknownNameBackground());
    QCOMPARE(cell(1, Qt::ForegroundRole).value<QColor>(), logicbench::unknownNameText());
    QCOMPARE(cell(1, logicbench::SelectedBackgroundRole).value<QColor>(), logicbench::unknownNameSelected());
    // Typed into a cell: the row's text (the Valid column takes none).
    QVERIFY(model.setData(model.index(0, 0), QStringLiteral("P2")));
    QCOMPARE(row->text(0), QStringLiteral("P2"));
    QVERIFY(!model.setData(model.index(0, 3), QStringLiteral("Valid")));
    // An unchanged text tells nothing.
    changed.clear();
    row->setText(1, QStringLiteral("Fire"));
    QCOMPARE(changed.count(), 0);
}

void TestProcessListModel::nameOrderAsTheSort_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("in order") << QStringList { "a", "b", "c" };
    QTest::newRow("added at the end") << QStringList { "b", "d", "a", "c" };
    // The two b entries test ties, which both paths must keep in their given order; the empty name
    // and the digits test where such names fall.
    QTest::newRow("letter case, digits, equal names")
        << QStringList { "b", "B", "a", "A", "_x", "10", "9", "b", "" };
}

void TestProcessListModel::nameOrderAsTheSort()
{
    // The order rows made apart get (inNameOrder) is the order the list's
    // sort by name gives them, equal names in the order given.
    QFETCH(QStringList, names);
    // The list's own sort by name is the reference order that inNameOrder and nameOrder must
    // match.
    Rows sorted(0, names);
    sorted.model.sort(0);
    QList<ProcessListViewItem *> apart;
    for (const QString &name : names) {
        // These rows have no model and no process, so inNameOrder orders them without any model's
        // sort.
        auto *row = new ProcessListViewItem(nullptr, nullptr);
        row->setText(0, name);
        apart << row;
    }
    const QList<ProcessListViewItem *> ordered = logicbench::inNameOrder(apart);
    QStringList got;
    for (const ProcessListViewItem *row : ordered)
        got << row->text(0);
    QCOMPARE(got, sorted.names());
    // nameOrder works on bare names: entry i is the index in names of the name at sorted place i,
    // checked against the rows' order below.
    const std::vector<qsizetype> positions = logicbench::nameOrder(names);
    QCOMPARE(qsizetype(positions.size()), names.size());
    for (std::size_t i = 0; i < positions.size(); ++i)
        QCOMPARE(names.at(positions[i]), got.at(qsizetype(i)));
    // No model was given these rows, so the test deletes them itself.
    qDeleteAll(apart);
}

QTEST_MAIN(TestProcessListModel)
#include "tst_processlistmodel.moc"
