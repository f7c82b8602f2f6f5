// The names-and-ticks table of the template dialogs: rows put in at once
// with their ticks, batches of ticks told once and only when a tick
// changed, a click's tick, typed names only where allowed, the headers and
// the caption, and a view's check box and selection over it.
#include "widgets/ticked_names.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using zelk::TickedNamesModel;

namespace {

// Each row as "name+" (ticked) or "name-".
QStringList rowsOf(const QAbstractItemModel &model)
{
    QStringList out;
    for (int r = 0; r < model.rowCount(); ++r)
        out << model.index(r, 0).data().toString()
                + (model.index(r, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked ? QLatin1Char('+')
                                                                                     : QLatin1Char('-'));
    return out;
}

} // namespace

class tst_ticked_names : public QObject
{
    Q_OBJECT

private slots:
    void rowsAndTicks()
    {
        TickedNamesModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setHeaders({QStringLiteral("Device"), QStringLiteral("Enabled")});
        model.setTickCaption(QStringLiteral("Selected"));
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        model.setRows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {QStringLiteral("B"), QStringLiteral("Z")});
        QCOMPARE(reset.count(), 1);
        QCOMPARE(rowsOf(model), (QStringList{"A-", "B+", "C-"}));
        QCOMPARE(model.columnCount(), 2);
        QCOMPARE(model.index(2, 1).data().toString(), QStringLiteral("Selected"));
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Device"));
        QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enabled"));
        QCOMPARE(model.headerData(1, Qt::Vertical).toInt(), 2);   // rows numbered from 1, as a table widget's
        QCOMPARE(model.tickedNames(), QStringList{"B"});
        QVERIFY(model.isTicked(1) && !model.isTicked(0) && !model.isTicked(3) && !model.isTicked(-1));
        QCOMPARE(model.name(2), QStringLiteral("C"));
        QVERIFY(model.flags(model.index(1, 1)) & Qt::ItemIsUserCheckable);
        QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsUserCheckable));
        model.clear();
        QCOMPARE(model.rowCount(), 0);
        QVERIFY(model.tickedNames().isEmpty());
    }

    // A batch of ticks: how many changed, and one change told for them
    // (none when nothing changed).
    void tickBatches_data()
    {
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QList<int>>("which");   // empty: every row
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("changed");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("tick all") << true << QList<int>{} << QStringList{"A+", "B+", "C+", "D+"} << 3 << 0 << 3;
        QTest::newRow("untick all") << false << QList<int>{} << QStringList{"A-", "B-", "C-", "D-"} << 1 << 1 << 1;
        QTest::newRow("tick some") << true << QList<int>{2, 3} << QStringList{"A-", "B+", "C+", "D+"} << 2 << 2 << 3;
        QTest::newRow("tick a ticked one") << true << QList<int>{1} << QStringList{"A-", "B+", "C-", "D-"} << 0 << -1
                                           << -1;
        QTest::newRow("untick some") << false << QList<int>{0, 1} << QStringList{"A-", "B-", "C-", "D-"} << 1 << 1 << 1;
    }
    void tickBatches()
    {
        QFETCH(bool, tick);
        QFETCH(QList<int>, which);
        QFETCH(QStringList, rows);
        QFETCH(int, changed);
        QFETCH(int, first);
        QFETCH(int, last);
        TickedNamesModel model;
        model.setRows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                      {QStringLiteral("B")});
        QSignalSpy told(&model, &QAbstractItemModel::dataChanged);
        const int count = which.isEmpty() ? model.setTicks(tick)
                                          : model.setTicks(tick, [&which](int row) { return which.contains(row); });
        QCOMPARE(count, changed);
        QCOMPARE(rowsOf(model), rows);
        QCOMPARE(told.count(), changed ? 1 : 0);
        if (changed) {
            QCOMPARE(told.at(0).at(0).toModelIndex(), model.index(first, 1));
            QCOMPARE(told.at(0).at(1).toModelIndex(), model.index(last, 1));
        }
    }

    // A click's tick and a typed name: told when they change something;
    // names typed only where the table allows it.
    void edits()
    {
        TickedNamesModel model;
        model.setRows({QStringLiteral("A"), QStringLiteral("B")});
        QSignalSpy told(&model, &QAbstractItemModel::dataChanged);
        QVERIFY(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        QVERIFY(model.setData(model.index(0, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(told.count(), 1);
        QCOMPARE(model.tickedNames(), QStringList{"A"});
        QVERIFY(!(model.flags(model.index(1, 0)) & Qt::ItemIsEditable));
        QVERIFY(!model.setData(model.index(1, 0), QStringLiteral("typed")));
        QVERIFY(!model.setData(model.index(1, 1), QStringLiteral("typed")));
        QCOMPARE(model.name(1), QStringLiteral("B"));
        model.setNamesEditable(true);
        QVERIFY(model.flags(model.index(1, 0)) & Qt::ItemIsEditable);
        QVERIFY(model.setData(model.index(1, 0), QStringLiteral("typed")));
        QCOMPARE(told.count(), 2);
        QVERIFY(model.setData(model.index(1, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(model.tickedNames(), (QStringList{"A", "typed"}));
    }

    // A view over it: a click on the box ticks the row, a selection reads
    // by the view's selection model.
    void clickInView()
    {
        TickedNamesModel model;
        model.setTickCaption(QStringLiteral("Selected"));
        model.setRows({QStringLiteral("A"), QStringLiteral("B")});
        QTableView view;
        view.setModel(&model);
        view.resize(300, 200);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QRect cell = view.visualRect(model.index(1, 1));
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 8, cell.center().y()));
        QCOMPARE(rowsOf(model), (QStringList{"A-", "B+"}));
    }
};

QTEST_MAIN(tst_ticked_names)
#include "tst_ticked_names.moc"
