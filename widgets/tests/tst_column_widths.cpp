// Column widths from the texts: the same widths as Qt's own sizing, on a
// list over a model and on a tree widget, with rows hidden and without rows.
#include "widgets/column_widths.h"

#include <QApplication>
#include <QHeaderView>
#include <QStandardItemModel>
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

void tst_column_widths::emptyListTakesTheHeadersWidth()
{
    QTreeWidget view;
    view.setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("A much longer group") });
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    for (const int column : { 0, 1 }) {
        view.resizeColumnToContents(column);
        const int header = view.columnWidth(column);
        view.setColumnWidth(column, 3);
        zelk::resizeColumnToTexts(&view, column);
        QCOMPARE(view.columnWidth(column), header);
    }
    zelk::resizeColumnToTexts(nullptr, 0);   // nothing to size
    zelk::resizeColumnToTexts(&view, 7);
}

QTEST_MAIN(tst_column_widths)
#include "tst_column_widths.moc"
