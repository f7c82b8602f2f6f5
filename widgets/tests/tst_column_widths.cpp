// Column widths from the texts: the same widths as Qt's own sizing, on a
// list over a model and on a tree widget, with rows hidden and without rows;
// on a table view with icons, hidden rows, no grid, scrolled and a small
// precision.
#include "widgets/column_widths.h"

#include <QApplication>
#include <QHeaderView>
#include <QPixmap>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

class tst_column_widths : public QObject
{
    Q_OBJECT

private slots:
    void sizedAsQtSizesThem_data();
    void sizedAsQtSizesThem();
    void emptyListTakesTheHeadersWidth();
    void sizedToTheRowsInSight_data();
    void sizedToTheRowsInSight();
    void tableSizedAsQtSizesIt_data();
    void tableSizedAsQtSizesIt();
    void emptyTableTakesTheHeadersWidth();
};

namespace {

const QStringList kGroups { "", "Pumps", "Fire", "HVAC and ventilation", "W", "iiiiiiiiiiii", "WWWWWWWWW" };

QStringList rowTexts(int i)
{
    return { QStringLiteral("Proc_%1").arg(QString(i % 13, QLatin1Char(i % 2 ? 'm' : 'l'))),
             kGroups.at(i % kGroups.size()), i % 5 ? QStringLiteral("AND") : QString() };
}

// Sizes each column by Qt and by the texts, with and without the root's
// branches; the widths must be equal.
void compareWidths(QTreeView &view)
{
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (int c = 0; c < 6; ++c) {
        view.setRootIsDecorated(c < 3);
        view.resizeColumnToContents(c % 3);
        const int qts = view.columnWidth(c % 3);
        view.setColumnWidth(c % 3, 3);
        zelk::resizeColumnToTexts(&view, c % 3);
        QVERIFY2(view.columnWidth(c % 3) == qts,
                 qPrintable(QStringLiteral("column %1: %2, Qt %3").arg(c % 3).arg(view.columnWidth(c % 3)).arg(qts)));
    }
}

} // namespace

void tst_column_widths::sizedAsQtSizesThem_data()
{
    QTest::addColumn<bool>("model");
    QTest::addColumn<bool>("hidden");
    QTest::newRow("model") << true << false;
    QTest::newRow("model, rows hidden") << true << true;
    QTest::newRow("tree widget") << false << false;
    QTest::newRow("tree widget, rows hidden") << false << true;
}

void tst_column_widths::sizedAsQtSizesThem()
{
    QFETCH(bool, model);
    QFETCH(bool, hidden);
    const QStringList labels { "Name", "Group", "Rule", "Valid" };
    QStandardItemModel items(0, 4);
    items.setHorizontalHeaderLabels(labels);
    QTreeView over;
    QTreeWidget tree;
    tree.setHeaderLabels(labels);
    QTreeView &view = model ? over : tree;
    for (int i = 0; i < 60; ++i) {
        const QStringList texts = rowTexts(i);
        if (model) {
            QList<QStandardItem *> row;
            for (const QString &text : texts)
                row << new QStandardItem(text);
            items.appendRow(row);
        } else {
            new QTreeWidgetItem(&tree, texts);
        }
    }
    if (model)
        over.setModel(&items);
    if (hidden) {
        // The widest texts hidden: they are not measured, by Qt or by us.
        for (int i = 0; i < 60; ++i)
            if (i % kGroups.size() >= 3 || i % 13 > 9)
                view.setRowHidden(i, QModelIndex(), true);
    }
    compareWidths(view);
}

namespace {

// Sizes each column of a view without rows by Qt and by the texts: the
// header's width both ways; a view missing or a column out of range sizes
// nothing.
template <class View>
void headerWidthsOf(View &view)
{
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (const int column : { 0, 1 }) {
        view.resizeColumnToContents(column);
        const int header = view.columnWidth(column);
        view.setColumnWidth(column, 3);
        zelk::resizeColumnToTexts(&view, column);
        QCOMPARE(view.columnWidth(column), header);
    }
    zelk::resizeColumnToTexts(static_cast<View *>(nullptr), 0);   // nothing to size
    zelk::resizeColumnToTexts(&view, 7);
}

} // namespace

void tst_column_widths::emptyListTakesTheHeadersWidth()
{
    QTreeWidget view;
    view.setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("A much longer group") });
    headerWidthsOf(view);
}

void tst_column_widths::sizedToTheRowsInSight_data()
{
    QTest::addColumn<bool>("model");
    QTest::addColumn<bool>("scrolled");
    QTest::newRow("tree widget, top") << false << false;
    QTest::newRow("tree widget, scrolled") << false << true;
    QTest::newRow("model, scrolled") << true << true;
}

void tst_column_widths::sizedToTheRowsInSight()
{
    // Precision 0: the rows in sight only (the widest texts sit far down,
    // where only a scrolled view sees some).
    QFETCH(bool, model);
    QFETCH(bool, scrolled);
    const QStringList labels { "Name", "Group", "Rule" };
    QStandardItemModel items(0, 3);
    items.setHorizontalHeaderLabels(labels);
    QTreeView over;
    QTreeWidget tree;
    tree.setHeaderLabels(labels);
    QTreeView &view = model ? over : tree;
    for (int i = 0; i < 300; ++i) {
        QStringList texts = rowTexts(i);
        if (i > 140 && i % 29 == 0)
            texts[1] = QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWW");
        if (model) {
            QList<QStandardItem *> row;
            for (const QString &text : texts)
                row << new QStandardItem(text);
            items.appendRow(row);
        } else {
            new QTreeWidgetItem(&tree, texts);
        }
    }
    if (model)
        over.setModel(&items);
    view.setUniformRowHeights(true);
    view.setRowHidden(2, QModelIndex(), true);
    view.resize(400, 300);
    view.header()->setResizeContentsPrecision(0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (scrolled)
        view.scrollTo(view.model()->index(150, 0));
    for (int c = 0; c < 3; ++c) {
        view.resizeColumnToContents(c);
        const int qts = view.columnWidth(c);
        view.setColumnWidth(c, 3);
        zelk::resizeColumnToTexts(&view, c);
        QVERIFY2(view.columnWidth(c) == qts,
                 qPrintable(QStringLiteral("column %1: %2, Qt %3").arg(c).arg(view.columnWidth(c)).arg(qts)));
    }
}

void tst_column_widths::tableSizedAsQtSizesIt_data()
{
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<bool>("grid");
    QTest::addColumn<int>("scrolledTo");
    QTest::addColumn<int>("precision");   // rows looked at; 0: Qt's default
    QTest::newRow("all rows") << false << true << 0 << 0;
    QTest::newRow("rows hidden") << true << true << 0 << 0;
    QTest::newRow("no grid") << false << false << 0 << 0;
    QTest::newRow("scrolled") << false << true << 150 << 0;
    // Wider texts further down than the rows looked at: left out by both.
    QTest::newRow("precision") << false << true << 0 << 12;
    QTest::newRow("precision, scrolled") << false << true << 100 << 12;
    QTest::newRow("precision, scrolled, rows hidden") << true << true << 100 << 12;
    QTest::newRow("precision, scrolled to the end") << false << true << 195 << 12;
}

void tst_column_widths::tableSizedAsQtSizesIt()
{
    QFETCH(bool, hidden);
    QFETCH(bool, grid);
    QFETCH(int, scrolledTo);
    QFETCH(int, precision);
    QStandardItemModel items(0, 3);
    items.setHorizontalHeaderLabels({"Name", "Type", "Location"});
    QPixmap mark(12, 12);
    mark.fill(Qt::red);
    for (int i = 0; i < 200; ++i) {
        QList<QStandardItem *> row;
        row << new QStandardItem(QStringLiteral("inst_%1").arg(QString(i % 13, i % 2 ? 'm' : 'l')));
        row << new QStandardItem(QIcon(mark), kGroups.at(i % kGroups.size()));
        row << new QStandardItem(i % 5 ? QStringLiteral("Hall %1").arg(i) : QString());
        items.appendRow(row);
    }
    QTableView view;
    view.setModel(&items);
    view.setShowGrid(grid);
    view.resize(300, 200);
    if (precision)
        view.horizontalHeader()->setResizeContentsPrecision(precision);
    if (hidden) {
        // The widest texts hidden: they are not measured, by Qt or by us.
        for (int i = 0; i < items.rowCount(); ++i)
            if (i % kGroups.size() >= 3 || i % 13 > 9)
                view.setRowHidden(i, true);
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    if (scrolledTo)
        view.scrollTo(items.index(scrolledTo, 0), QAbstractItemView::PositionAtTop);
    for (int c = 0; c < 3; ++c) {
        view.resizeColumnToContents(c);
        const int qts = view.columnWidth(c);
        view.setColumnWidth(c, 3);
        zelk::resizeColumnToTexts(&view, c);
        QVERIFY2(view.columnWidth(c) == qts,
                 qPrintable(QStringLiteral("column %1: %2, Qt %3").arg(c).arg(view.columnWidth(c)).arg(qts)));
    }
}

void tst_column_widths::emptyTableTakesTheHeadersWidth()
{
    QStandardItemModel items(0, 2);
    items.setHorizontalHeaderLabels({"Name", "A much longer location"});
    QTableView view;
    view.setModel(&items);
    headerWidthsOf(view);
}

QTEST_MAIN(tst_column_widths)
#include "tst_column_widths.moc"
