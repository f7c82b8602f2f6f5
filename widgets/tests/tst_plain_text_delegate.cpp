// The plain-text delegate draws every cell as the standard delegate does:
// the same list grabbed with either delegate gives the same pixels, for
// plain cells (kept layouts, drawn twice), lines elided in each elide mode
// and for those it hands on.

#include "widgets/plain_text_delegate.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

// Two data-driven checks, each grabbing a view's viewport drawn once by QStyledItemDelegate and
// then by zelk::PlainTextDelegate, and failing on any pixel that differs.
class TestPlainTextDelegate : public QObject
{
    Q_OBJECT

private slots:
    void drawsAsTheStandardDelegate_data();
    void drawsAsTheStandardDelegate();
    void drawsAsTheStyleOverAModel_data();
    void drawsAsTheStyleOverAModel();
};

namespace {

// Fills five columns over 24 rows from twelve texts: cell (i, c) takes text (i*3 + c) % 12, so
// each row starts three texts on and the cells cycle through empty text, a newline, markup,
// right-to-left script, trailing spaces and long lines. For example row 2, column 4 takes text 10,
// the long German line, in the 18-pixel column.
void fill(QTreeWidget &view)
{
    view.setColumnCount(5);
    view.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Type"), QStringLiteral("No"),
                          QStringLiteral("Notes"), QStringLiteral("Narrow")});
    view.setRootIsDecorated(false);
    view.setUniformRowHeights(true);
    const QStringList texts {QStringLiteral("Pump_1"), QString(), QStringLiteral("VALID"),
                             QStringLiteral("gyjpq ÄÖÜ ß"), QStringLiteral("W i W i"),
                             QStringLiteral("a text far too long for its column, so it is elided"),
                             QStringLiteral("two\nlines"), QStringLiteral("<b>not bold</b>"),
                             QStringLiteral("مرحبا"), QStringLiteral("  spaced  "),
                             QStringLiteral("Überlauf der Pumpe im Nordflügel, Größe ÄÖÜ"),
                             QStringLiteral("ab   ")};
    for (int i = 0; i < 24; ++i) {
        auto *row = new QTreeWidgetItem(&view);
        for (int c = 0; c < 5; ++c)
            row->setText(c, texts.at((i * 3 + c) % texts.size()));
        // Rows 3, 10 and 17 get a red foreground in column 1, and rows 2, 7, 12, 17 and 22 a pale
        // yellow background in column 2, so set colour roles are drawn beside the defaults.
        if (i % 7 == 3)
            row->setForeground(1, QColor(200, 0, 0));
        if (i % 5 == 2)
            row->setBackground(2, QColor(255, 255, 160));
        // Single rows add right alignment (row 9), a check box (row 11) and a disabled row (row
        // 13).
        if (i == 9)
            row->setTextAlignment(3, Qt::AlignRight | Qt::AlignVCenter);
        if (i == 11)
            row->setCheckState(0, Qt::Checked);
        if (i == 13)
            row->setFlags(row->flags() & ~Qt::ItemIsEnabled);
    }
    // Fixed section widths give both grabs the same column layout; the long texts overflow columns
    // 0 and 3.
    view.header()->resizeSection(0, 90);
    view.header()->resizeSection(3, 120);
    // Narrower than most texts, some narrower than the ellipsis.
    view.header()->resizeSection(4, 18);
}

} // namespace

// Each row sets alternating row colours, whether the view takes the keyboard focus, and the elide
// mode; ElideNone leaves overflowing text unelided.
void TestPlainTextDelegate::drawsAsTheStandardDelegate_data()
{
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<Qt::TextElideMode>("elide");
    QTest::newRow("plain") << false << false << Qt::ElideRight;
    QTest::newRow("alternating rows, focused") << true << true << Qt::ElideRight;
    QTest::newRow("elided at the left") << false << false << Qt::ElideLeft;
    QTest::newRow("elided in the middle") << false << true << Qt::ElideMiddle;
    QTest::newRow("not elided") << true << false << Qt::ElideNone;
}

void TestPlainTextDelegate::drawsAsTheStandardDelegate()
{
    QFETCH(bool, alternate);
    QFETCH(bool, focused);
    QFETCH(Qt::TextElideMode, elide);
    QTreeWidget view;
    fill(view);
    view.setAlternatingRowColors(alternate);
    view.setTextElideMode(elide);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.resize(420, 360);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // A current item (row 4) and a selected row (row 6) make the current and selected states
    // appear in the grab; with focused, the view also holds the focus, which styles may paint
    // differently.
    view.setCurrentItem(view.topLevelItem(4));
    view.topLevelItem(6)->setSelected(true);
    if (focused) {
        view.activateWindow();
        view.setFocus();
    }

    // Both delegates are parented to the view, which deletes them; setItemDelegate does not take
    // ownership.
    auto *standard = new QStyledItemDelegate(&view);
    auto *plain = new zelk::PlainTextDelegate(&view);
    view.setItemDelegate(standard);
    // The standard delegate's grab is taken once and serves as the reference for both rounds.
    const QImage expected = view.viewport()->grab().toImage();
    view.setItemDelegate(plain);
    // Both rounds must match the reference exactly, so state the delegate keeps after its first
    // draw that changes its output fails in round 1.
    for (int round = 0; round < 2; ++round) {   // the second from kept layouts
        const QImage drawn = view.viewport()->grab().toImage();
        // Comparing sizes first gives a plainer failure when the grabs differ in size.
        QCOMPARE(drawn.size(), expected.size());
        QVERIFY2(drawn == expected, qPrintable(QStringLiteral("round %1 differs").arg(round)));
    }
}

// Rows vary the application style, where the focus is, and tree view against table view.
void TestPlainTextDelegate::drawsAsTheStyleOverAModel_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("focus");
    QTest::addColumn<bool>("table");
    QTest::newRow("fusion") << "Fusion" << false << false;
    QTest::newRow("fusion, focus in the list") << "Fusion" << true << false;
    QTest::newRow("windows (drawn by the style)") << "Windows" << false << false;
    // A table view: grid lines, word wrap on, cells selected one by one.
    QTest::newRow("fusion, table") << "Fusion" << false << true;
    QTest::newRow("fusion, table, focus in it") << "Fusion" << true << true;
}

// Builds two identical views over one QStandardItemModel, the first with its default delegate and
// the second with PlainTextDelegate, and compares their grabs.
void TestPlainTextDelegate::drawsAsTheStyleOverAModel()
{
    // A view over a model, rows selected and coloured as an invalid process
    // row is, the focus in the list or elsewhere, under another style too.
    QFETCH(QString, style);
    QFETCH(bool, focus);
    QFETCH(bool, table);
    // QApplication::setStyle affects every later test function, so the current style's name is
    // kept for restoring at the end.
    const QString before = QApplication::style()->name();
    QApplication::setStyle(style);
    const QStringList names { "Pump_1", "", "Hall_Door", "HVAC and ventilation for the whole building west wing",
                              "Größe_Überlauf", "\u65e5\u672c\u8a9e", "Wj_gq|y", "a\nb", "Night_Time", "Door_Open",
                              "iiiiiiii", "WWWWWWWW", "<b>bold</b>", "x" };
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({ "Name", "Group", "Rule", "Valid" });
    for (qsizetype i = 0; i < names.size(); ++i) {
        // Row i has group "Pumps" unless i is a multiple of 3, rule "AND" for odd i and "OR" for
        // even i, and "Not Valid" for multiples of 4.
        QList<QStandardItem *> row { new QStandardItem(names.at(i)), new QStandardItem(i % 3 ? "Pumps" : ""),
                                     new QStandardItem(i % 2 ? "AND" : "OR"),
                                     new QStandardItem(i % 4 ? "Valid" : "Not Valid") };
        // Rows 0, 4, 8 and 12 get a yellow background and red text in every cell.
        if (i % 4 == 0) {
            for (QStandardItem *cell : row) {
                cell->setBackground(QColor(255, 255, 0));
                cell->setForeground(QColor(255, 0, 0));
            }
        }
        model.appendRow(row);
    }
    QWidget window;
    // The views are children of window, so they are shown together and deleted with it; the tree
    // shows the focus across all columns.
    const auto make = [&]() -> QAbstractItemView * {
        if (!table) {
            auto *tree = new QTreeView(&window);
            tree->setRootIsDecorated(false);
            tree->setUniformRowHeights(true);
            tree->setAllColumnsShowFocus(true);
            return tree;
        }
        auto *cells = new QTableView(&window);
        cells->verticalHeader()->hide();
        return cells;
    };
    QAbstractItemView &standard = *make();
    QAbstractItemView &plain = *make();
    // Both views get the same model, size, column widths, selection and current index, so only the
    // delegate differs between them.
    for (QAbstractItemView *view : { &standard, &plain }) {
        view->setModel(&model);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->resize(420, 330);
        // setColumnWidth is declared on QTreeView and QTableView, not on QAbstractItemView, hence
        // the casts.
        const auto setWidth = [view, table](int column, int width) {
            if (table)
                static_cast<QTableView *>(view)->setColumnWidth(column, width);
            else
                static_cast<QTreeView *>(view)->setColumnWidth(column, width);
        };
        setWidth(0, 150);
        setWidth(1, 60);
        setWidth(2, 50);
        // Rows 2 to 4 are selected whole; in the table, cell (7, 2), holding "AND", is also
        // selected on its own.
        for (const int r : { 2, 3, 4 })
            view->selectionModel()->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        if (table)
            view->selectionModel()->select(model.index(7, 2), QItemSelectionModel::Select);
        // NoUpdate moves the current cell to row 3 (column 1 in the table) without changing the
        // selection.
        view->selectionModel()->setCurrentIndex(model.index(3, table ? 1 : 0), QItemSelectionModel::NoUpdate);
    }
    // The second view is placed below the first, both views being 330 pixels tall, and the line
    // edit sits at the bottom of the 720-pixel window to take the focus away from both lists.
    plain.setItemDelegate(new zelk::PlainTextDelegate(&plain));
    plain.move(0, 340);
    QLineEdit elsewhere(&window);
    elsewhere.move(0, 680);
    window.resize(420, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // Each list drawn with the focus in it, or each with the focus elsewhere.
    const auto drawn = [&](QAbstractItemView &view) {
        if (focus)
            view.setFocus();
        else
            elsewhere.setFocus();
        return view.viewport()->grab().toImage();
    };
    const QImage expected = drawn(standard);
    for (int round = 0; round < 2; ++round) {   // the second from kept layouts
        const QImage ours = drawn(plain);
        QCOMPARE(ours.size(), expected.size());
        QVERIFY2(ours == expected, qPrintable(QStringLiteral("round %1 differs").arg(round)));
    }
    // Restores the style saved at the start.
    QApplication::setStyle(before);
}

QTEST_MAIN(TestPlainTextDelegate)
#include "tst_plain_text_delegate.moc"
