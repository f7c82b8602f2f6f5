// Column widths from texts: the width Qt's own resizeColumnToContents gives,
// over the same rows (the header's resize precision), in sight or not.

#include "widgets/column_widths.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

class TestColumnWidths : public QObject
{
    Q_OBJECT

private slots:
    void asQtSizesIt_data();
    void asQtSizesIt();
    void withoutRows();
};

void TestColumnWidths::asQtSizesIt_data()
{
    QTest::addColumn<int>("precision");
    QTest::addColumn<bool>("scrolled");
    QTest::addColumn<bool>("decorated");
    QTest::newRow("rows in sight") << 0 << false << false;
    QTest::newRow("rows in sight, scrolled") << 0 << true << false;
    QTest::newRow("first 40 rows") << 40 << false << false;
    QTest::newRow("every row, branches") << -1 << true << true;
}

void TestColumnWidths::asQtSizesIt()
{
    QFETCH(int, precision);
    QFETCH(bool, scrolled);
    QFETCH(bool, decorated);
    QTreeWidget view;
    view.setColumnCount(3);
    view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Group"), QStringLiteral("A")});
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(decorated);
    view.resize(400, 300);
    // The widest texts sit far down, where only some measures reach; a
    // hidden row's text never counts.
    const QStringList groups {QString(), QStringLiteral("Pumps"), QStringLiteral("HVAC and ventilation"),
                              QStringLiteral("W"), QStringLiteral("iiiiiiiiiiii"), QStringLiteral("WWWWWWWWW")};
    for (int i = 0; i < 300; ++i) {
        auto *row = new QTreeWidgetItem(&view);
        row->setText(0, QStringLiteral("Row_%1").arg(QString(i % 17, QLatin1Char(i % 2 ? 'm' : 'l'))));
        row->setText(1, i > 150 && i % 29 == 0 ? QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWW") : groups.at(i % 6));
        row->setText(2, i % 5 ? QStringLiteral("AND") : QString());
    }
    view.topLevelItem(3)->setText(1, QStringLiteral("a hidden row's much longer text than any other"));
    view.topLevelItem(3)->setHidden(true);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (scrolled)
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->maximum() / 2);
    view.header()->setResizeContentsPrecision(precision);
    for (int c = 0; c < 3; ++c) {
        view.resizeColumnToContents(c);
        const int qts = view.columnWidth(c);
        view.setColumnWidth(c, 3);
        zelk::resizeColumnToTexts(&view, c);
        QVERIFY2(view.columnWidth(c) == qts,
                 qPrintable(QStringLiteral("column %1: %2, Qt %3").arg(c).arg(view.columnWidth(c)).arg(qts)));
    }
}

void TestColumnWidths::withoutRows()
{
    QTreeWidget view;
    view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Group")});
    for (const bool hidden : {false, true}) {
        view.header()->setHidden(hidden);
        view.resizeColumnToContents(1);
        const int qts = view.columnWidth(1);
        view.setColumnWidth(1, 3);
        zelk::resizeColumnToTexts(&view, 1);
        QCOMPARE(view.columnWidth(1), qts);
    }
}

QTEST_MAIN(TestColumnWidths)
#include "tst_column_widths.moc"
