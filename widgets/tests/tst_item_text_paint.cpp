// Cells painted from kept texts look exactly as the style paints them: a
// list painted both ways gives the same pixels, selected and coloured rows,
// empty, elided and non-Latin texts included; most cells take the kept way.
#include "widgets/item_text_paint.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTest>
#include <QTreeView>

namespace {

// Asks ItemTextPaint to paint each cell first and, when it returns false, falls back to the base
// delegate, counting which way each cell was painted.
class KeptTextDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Mutable because paint() is const but has to count.
    mutable int kept = 0;
    mutable int styled = 0;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The copy is filled from the model (text, colours, state) for ItemTextPaint. The fallback
        // gets the untouched option, since the base paint fills it in itself.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        if (m_paint.paint(painter, cell)) {
            ++kept;
            return;
        }
        ++styled;
        QStyledItemDelegate::paint(painter, option, index);
    }

private:
    // Mutable because it is used from the const paint().
    mutable zelk::ItemTextPaint m_paint;
};

} // namespace

class tst_item_text_paint : public QObject
{
    Q_OBJECT

private slots:
    void samePixelsAsTheStyle_data();
    void samePixelsAsTheStyle();
};

void tst_item_text_paint::samePixelsAsTheStyle_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("focus");
    QTest::newRow("fusion") << "Fusion" << false;
    QTest::newRow("fusion, focus in the list") << "Fusion" << true;
    // This row expects every cell to go the style's way, so the kept count must stay 0.
    QTest::newRow("windows (painted the style's way)") << "Windows" << false;
}

void tst_item_text_paint::samePixelsAsTheStyle()
{
    QFETCH(QString, style);
    QFETCH(bool, focus);
    QApplication::setStyle(style);
    // The names include an empty one, one too long for its column, non-Latin text, a newline,
    // narrow and wide letters, and markup.
    const QStringList names { "Pump_1", "", "Hall_Door", "HVAC and ventilation for the whole building west wing",
                              "Größe_Überlauf", "\u65e5\u672c\u8a9e", "Wj_gq|y", "a\nb", "Night_Time", "Door_Open",
                              "iiiiiiii", "WWWWWWWW", "<b>bold</b>", "x" };
    QStandardItemModel model(0, 4);
    model.setHorizontalHeaderLabels({ "Name", "Group", "Rule", "Valid" });
    for (qsizetype i = 0; i < names.size(); ++i) {
        QList<QStandardItem *> row { new QStandardItem(names.at(i)), new QStandardItem(i % 3 ? "Pumps" : ""),
                                     new QStandardItem(i % 2 ? "AND" : "OR"),
                                     new QStandardItem(i % 4 ? "Valid" : "Not Valid") };
        // Rows 0, 4, 8 and 12 get a yellow background and red text.
        if (i % 4 == 0) {
            for (QStandardItem *cell : row) {
                cell->setBackground(QColor(255, 255, 0));
                cell->setForeground(QColor(255, 0, 0));
            }
        }
        model.appendRow(row);
    }
    QWidget window;
    QTreeView styled(&window);
    QTreeView kept(&window);
    auto *delegate = new KeptTextDelegate(&kept);
    for (QTreeView *view : { &styled, &kept }) {
        view->setModel(&model);
        view->setRootIsDecorated(false);
        view->setUniformRowHeights(true);
        view->setAllColumnsShowFocus(true);
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        view->resize(420, 330);
        view->setColumnWidth(0, 150);
        view->setColumnWidth(1, 60);
        view->setColumnWidth(2, 50);
        // Rows 2 to 4 are selected and row 3 is current, so selected, current and coloured (row 4)
        // cells all meet.
        for (const int r : { 2, 3, 4 })
            view->selectionModel()->select(model.index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        view->selectionModel()->setCurrentIndex(model.index(3, 0), QItemSelectionModel::NoUpdate);
    }
    // Only the second view gets the counting delegate; the first keeps the default delegate as the
    // reference.
    kept.setItemDelegate(delegate);
    kept.move(0, 340);
    // Takes the focus in the rows where neither list should have it.
    QLineEdit elsewhere(&window);
    elsewhere.move(0, 680);
    window.resize(420, 720);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    // Each list painted with the focus in it, or each with the focus elsewhere.
    const auto painted = [&](QTreeView &view) {
        if (focus)
            view.setFocus();
        else
            elsewhere.setFocus();
        return view.viewport()->grab().toImage();
    };
    const QImage theirs = painted(styled);
    // The counts from showing the window are cleared, so only the grab of the kept view is
    // counted.
    delegate->kept = delegate->styled = 0;
    const QImage ours = painted(kept);
    if (qEnvironmentVariableIsSet("ZELK_KEEP_IMAGES")) {
        theirs.save(QStringLiteral("/tmp/item-theirs.png"));
        ours.save(QStringLiteral("/tmp/item-ours.png"));
    }
    QCOMPARE(ours.size(), theirs.size());
    QRect differs;
    int count = 0;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            if (ours.pixel(x, y) != theirs.pixel(x, y)) {
                // The rectangle grows to the bounding box of every differing pixel and is reported
                // together with the count.
                differs |= QRect(x, y, 1, 1);
                ++count;
            }
        }
    }
    QVERIFY2(count == 0, qPrintable(QStringLiteral("%1 pixels differ within %2,%3 %4x%5")
                                        .arg(count).arg(differs.x()).arg(differs.y())
                                        .arg(differs.width()).arg(differs.height())));
    // (A scaled screen is painted the style's way.)
    if (style == QLatin1String("Fusion") && kept.devicePixelRatioF() == 1.0)
        QVERIFY2(delegate->kept > 3 * delegate->styled,
                 qPrintable(QStringLiteral("kept %1, styled %2").arg(delegate->kept).arg(delegate->styled)));
    else
        QCOMPARE(delegate->kept, 0);
}

QTEST_MAIN(tst_item_text_paint)
#include "tst_item_text_paint.moc"
