// The plain-text delegate draws every cell as the standard delegate does:
// the same list grabbed with either delegate gives the same pixels, for
// plain cells (kept layouts, drawn twice) and for those it hands on.

#include "widgets/plain_text_delegate.h"

#include <QHeaderView>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeWidget>

class TestPlainTextDelegate : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsTheStandardDelegate_data();
    void drawsAsTheStandardDelegate();
};

namespace {

void fill(QTreeWidget &view)
{
    view.setColumnCount(4);
    view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("No"),
                          QStringLiteral("Notes")});
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    const QStringList texts {QStringLiteral("Pump_1"), QString(), QStringLiteral("VALID"),
                             QStringLiteral("gyjpq ÄÖÜ ß"), QStringLiteral("W i W i"),
                             QStringLiteral("a text far too long for its column, so it is elided"),
                             QStringLiteral("two\nlines"), QStringLiteral("<b>not bold</b>"),
                             QStringLiteral("مرحبا"), QStringLiteral("  spaced  ")};
    for (int i = 0; i < 24; ++i) {
        auto *row = new QTreeWidgetItem(&view);
        for (int c = 0; c < 4; ++c)
            row->setText(c, texts.at((i * 3 + c) % texts.size()));
        if (i % 7 == 3)
            row->setForeground(1, QColor(200, 0, 0));
        if (i % 5 == 2)
            row->setBackground(2, QColor(255, 255, 160));
        if (i == 9)
            row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        if (i == 11)
            row->setCheckState(0, Qt::Checked);
        if (i == 13)
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
    }
    view.header()->resizeSection(0, 90);
    view.header()->resizeSection(3, 120);
}

} // namespace

void TestPlainTextDelegate::drawsAsTheStandardDelegate_data()
{
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("focused");
    QTest::newRow("plain") << false << false;
    QTest::newRow("alternating rows, focused") << true << true;
}

void TestPlainTextDelegate::drawsAsTheStandardDelegate()
{
    QFETCH(bool, alternate);
    QFETCH(bool, focused);
    QTreeWidget view;
    fill(view);
    view.setAlternatingRowColors(alternate);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.resize(420, 360);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    view.setCurrentItem(view.topLevelItem(4));
    view.topLevelItem(6)->setSelected(true);
    if (focused) {
        view.activateWindow();
        view.setFocus();
    }

    auto *standard = new QStyledItemDelegate(&view);
    auto *plain = new zelk::PlainTextDelegate(&view);
    view.setItemDelegate(standard);
    const QImage expected = view.viewport()->grab().toImage();
    view.setItemDelegate(plain);
    for (int round = 0; round < 2; ++round) {   // the second from kept layouts
        const QImage drawn = view.viewport()->grab().toImage();
        QCOMPARE(drawn.size(), expected.size());
        QVERIFY2(drawn == expected, qPrintable(QStringLiteral("round %1 differs").arg(round)));
    }
}

QTEST_MAIN(TestPlainTextDelegate)
#include "tst_plain_text_delegate.moc"
