// A table's cells set in one go: the view hears of them once, as one
// change of the whole table, no cell is reported as the user's edit, and
// the table reports edits again afterwards.
#include "widgets/table_fill.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>

// Checks zelk::fillTableQuietly: cells set inside its callback must reach the model as a single
// dataChanged and never as itemChanged, and edits made after it must be reported as usual.
class tst_table_fill : public QObject
{
    Q_OBJECT

private slots:
    void cellsAnnouncedOnce_data();
    void cellsAnnouncedOnce();
    void editsReportedAfterwards();
};

void tst_table_fill::cellsAnnouncedOnce_data()
{
    // Rows cover several cells, a single cell and an empty table.
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::newRow("three rows, two columns") << 3 << 2;
    QTest::newRow("one cell") << 1 << 1;
    QTest::newRow("no rows") << 0 << 2;
}

void tst_table_fill::cellsAnnouncedOnce()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QTableWidget table(rows, columns);
    table.show();
    QSignalSpy changed(table.model(), &QAbstractItemModel::dataChanged);
    QSignalSpy edited(&table, &QTableWidget::itemChanged);
    // Each cell gets both text and a check state, yet only one dataChanged is expected for the
    // whole fill.
    zelk::fillTableQuietly(&table, [&] {
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                table.setItem(r, c, new QTableWidgetItem(QStringLiteral("%1,%2").arg(r).arg(c)));
                table.item(r, c)->setCheckState(Qt::Checked);
            }
        }
    });
    QCOMPARE(edited.count(), 0);
    // With no rows the callback sets nothing, so not even the combined signal is expected.
    if (rows == 0) {
        QCOMPARE(changed.count(), 0);
        return;
    }
    QCOMPARE(changed.count(), 1);
    // The single change spans the table from (0, 0) to the last cell, for example (2, 1) with
    // three rows and two columns.
    QCOMPARE(changed.at(0).at(0).toModelIndex(), table.model()->index(0, 0));
    QCOMPARE(changed.at(0).at(1).toModelIndex(), table.model()->index(rows - 1, columns - 1));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            QCOMPARE(table.item(r, c)->text(), QStringLiteral("%1,%2").arg(r).arg(c));
            QCOMPARE(table.model()->index(r, c).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
        }
    }
}

void tst_table_fill::editsReportedAfterwards()
{
    QTableWidget table(2, 1);
    zelk::fillTableQuietly(&table, [&] {
        table.setItem(0, 0, new QTableWidgetItem(QStringLiteral("a")));
        table.setItem(1, 0, new QTableWidgetItem(QStringLiteral("b")));
    });
    // The spies are made after the fill, so they count only the later setText.
    QSignalSpy edited(&table, &QTableWidget::itemChanged);
    QSignalSpy changed(table.model(), &QAbstractItemModel::dataChanged);
    table.item(1, 0)->setText(QStringLiteral("c"));
    QCOMPARE(edited.count(), 1);
    QCOMPARE(changed.count(), 1);
    // The model's signals must be unblocked again once the fill returns.
    QVERIFY(!table.model()->signalsBlocked());
}

QTEST_MAIN(tst_table_fill)
#include "tst_table_fill.moc"
