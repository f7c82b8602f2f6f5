// The process list's rows: the log columns read from the records, cells
// set over them until a reload, the filter taking rows out of the model
// with the current and selected rows kept, and sorting on any column.
// Each model is watched by Qt's model tester.

#include "logvault/editing/processrows.h"
#include "logvault/editing/processfilter.h"

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>

using namespace logvault;

namespace {

void add(ProcessMap &map, const QString &name, const QString &device, int level, const QString &ok = QString())
{
    auto p = std::make_unique<cProcess>(name);
    p->Device = device;
    p->Level = level;
    p->OK = ok;
    map.emplace(name, std::move(p));
}

// Column `column` of every shown row, joined with ",".
QString column(const ProcessRowModel &m, int column)
{
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.index(r, column).data().toString();
    return out.join(QLatin1Char(','));
}

QList<zelk::ProcessEntry> entries(const QStringList &names, const QStringList &groups = {})
{
    QList<zelk::ProcessEntry> out;
    for (int i = 0; i < names.size(); ++i)
        out.append({names.at(i), groups.value(i)});
    return out;
}

} // namespace

class TestProcessRows : public QObject
{
    Q_OBJECT

private slots:
    void cellsFromRecords();
    void filterKeepsCurrentAndSelection();
    void filterOnRecords_data();
    void filterOnRecords();
    void sorting();
};

void TestProcessRows::cellsFromRecords()
{
    ProcessMap records;
    add(records, QStringLiteral("A"), QStringLiteral("DA"), 3, QStringLiteral("a ok"));
    add(records, QStringLiteral("C"), QStringLiteral("DC"), 9);   // a level outside 0 to 5 shows its number
    ProcessRowModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setHeaderLabels({QStringLiteral("Process"), QStringLiteral("Group")});
    m.setRows(entries({"C", "B", "A"}, {"G3", "G2", "G1"}));
    QCOMPARE(m.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Group"));
    QCOMPARE(column(m, 0), QStringLiteral("A,B,C"));
    QCOMPARE(column(m, 1), QStringLiteral("G1,G2,G3"));
    QCOMPARE(column(m, 2), QStringLiteral(",,"));   // no records yet
    m.setRecords(&records);
    QCOMPARE(column(m, 2), QStringLiteral("DA,,DC"));
    QCOMPARE(column(m, 4), QStringLiteral("3,,9"));
    QCOMPARE(column(m, 5), QStringLiteral("a ok,,"));
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));

    // A cell set shows over its record, the record changes nothing, until
    // the records are reloaded.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    m.setText(0, 5, QStringLiteral("typed"));
    QCOMPARE(changed.count(), 1);
    m.setText(0, 5, QStringLiteral("typed"));
    QCOMPARE(changed.count(), 1);   // the same text is no change
    m.setText(0, 0, QStringLiteral("renamed"));   // names are keys
    QCOMPARE(m.text(0, 0), QStringLiteral("A"));
    records.at(QStringLiteral("A"))->Device = QStringLiteral("DA2");
    QCOMPARE(m.text(0, 5), QStringLiteral("typed"));
    QCOMPARE(m.text(0, 2), QStringLiteral("DA"));   // the row's other cells as they were set
    m.reloadLogCells();
    QCOMPARE(m.text(0, 5), QStringLiteral("a ok"));
    QCOMPARE(m.text(0, 2), QStringLiteral("DA2"));
    records.clear();
    m.reloadLogCells();
    QCOMPARE(column(m, 2), QStringLiteral(",,"));
    m.setRecords(nullptr);
    QCOMPARE(m.text(9, 0), QString());   // out of range
}

void TestProcessRows::filterKeepsCurrentAndSelection()
{
    ProcessRowModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&m);
    m.setRows(entries({"P1", "P2", "P3", "P4", "Q1"}));
    selection.setCurrentIndex(m.index(3, 0), QItemSelectionModel::NoUpdate);   // P4
    selection.select(m.index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);   // P3
    selection.select(m.index(4, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);   // Q1

    QStringList asked;
    m.filter([&](const QString &name) {
        asked << name;
        return name != QLatin1String("P1") && name != QLatin1String("Q1");
    });
    QCOMPARE(asked, (QStringList{"P1", "P2", "P3", "P4", "Q1"}));   // in name order
    QCOMPARE(column(m, 0), QStringLiteral("P2,P3,P4"));
    QCOMPARE(m.allRowCount(), 5);
    QCOMPARE(selection.currentIndex(), m.index(2, 0));   // P4 moved up with its row
    QCOMPARE(selection.selectedRows(0), QModelIndexList{m.index(1, 0)});   // P3 kept, Q1 gone
    QCOMPARE(m.rowOf(QStringLiteral("P3")), 1);
    QCOMPARE(m.rowOf(QStringLiteral("P1")), -1);
    QVERIFY(m.holds(QStringLiteral("P1")));
    QVERIFY(!m.holds(QStringLiteral("P9")));

    // The current row taken out leaves no current row; all back.
    m.filter([](const QString &name) { return name == QLatin1String("P2"); });
    QVERIFY(!selection.currentIndex().isValid());
    m.filter([](const QString &) { return true; });
    QCOMPARE(column(m, 0), QStringLiteral("P1,P2,P3,P4,Q1"));
    QCOMPARE(m.rowOf(QStringLiteral("P1")), 0);
    m.setRows({});
    QCOMPARE(m.rowCount(), 0);
}

void TestProcessRows::filterOnRecords_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("levelIndex");
    QTest::addColumn<bool>("withRecords");
    QTest::addColumn<QString>("shown");
    // A1 level 3, A2 level 0, B1 level 3, C1 without a record.
    QTest::newRow("everything") << "" << 0 << true << "A1,A2,B1,C1";
    QTest::newRow("pattern") << "A" << 0 << true << "A1,A2";
    QTest::newRow("level 3") << "" << 4 << true << "A1,B1,C1";
    QTest::newRow("level 0") << "" << 1 << true << "A2,C1";
    QTest::newRow("pattern and level") << "?1" << 4 << true << "A1,B1,C1";
    QTest::newRow("level 5, none has it") << "" << 6 << true << "C1";
    QTest::newRow("no records: every level passes") << "" << 4 << false << "A1,A2,B1,C1";
}

void TestProcessRows::filterOnRecords()
{
    QFETCH(QString, pattern);
    QFETCH(int, levelIndex);
    QFETCH(bool, withRecords);
    QFETCH(QString, shown);
    ProcessMap records;
    add(records, QStringLiteral("A1"), QString(), 3);
    add(records, QStringLiteral("A2"), QString(), 0);
    add(records, QStringLiteral("B1"), QString(), 3);
    ProcessRowModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.setRows(entries({"C1", "B1", "A2", "A1"}));
    m.setRecords(withRecords ? &records : nullptr);
    m.filter(ProcessFilter(pattern, levelIndex));
    QCOMPARE(column(m, 0), shown);
}

void TestProcessRows::sorting()
{
    ProcessMap records;
    add(records, QStringLiteral("a"), QStringLiteral("z"), 1);
    add(records, QStringLiteral("b"), QStringLiteral("y"), 1);
    add(records, QStringLiteral("c"), QStringLiteral("x"), 2);
    ProcessRowModel m;
    QAbstractItemModelTester tester(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QItemSelectionModel selection(&m);
    m.setRows(entries({"b", "a", "c", "B"}, {"G", "G", "", "G"}));
    m.setRecords(&records);
    QCOMPARE(column(m, 0), QStringLiteral("B,a,b,c"));   // letter case counts
    selection.setCurrentIndex(m.index(1, 0), QItemSelectionModel::NoUpdate);   // a

    m.sort(1, Qt::DescendingOrder);   // equal groups keep their order
    QCOMPARE(column(m, 0), QStringLiteral("B,a,b,c"));
    m.sort(2);   // the records' devices
    QCOMPARE(column(m, 0), QStringLiteral("B,c,b,a"));
    QCOMPARE(selection.currentIndex().data().toString(), QStringLiteral("a"));
    m.sort(4, Qt::DescendingOrder);   // levels, stable from the order before
    QCOMPARE(column(m, 0), QStringLiteral("c,b,a,B"));

    // A change to the sorted column sorts again: typed, then reloaded.
    m.setText(m.rowOf(QStringLiteral("a")), 4, QStringLiteral("3"));
    QCOMPARE(column(m, 0), QStringLiteral("a,c,b,B"));
    records.at(QStringLiteral("b"))->Level = 5;
    m.reloadLogCells();
    QCOMPARE(column(m, 0), QStringLiteral("b,c,a,B"));

    // New rows come in the order last sorted on.
    add(records, QStringLiteral("d"), QString(), 4);
    m.setRows(entries({"a", "d"}));
    QCOMPARE(column(m, 0), QStringLiteral("d,a"));   // levels, descending
    m.sort(0);
    QCOMPARE(column(m, 0), QStringLiteral("a,d"));
    m.sort(-1);   // no column: nothing changes
    QCOMPARE(column(m, 0), QStringLiteral("a,d"));
}

QTEST_GUILESS_MAIN(TestProcessRows)
#include "tst_processrows.moc"
