// The view of the process page's list over its model, against Qt's own
// tree widget: order, sorting, placing, hiding, deleting, painting, the
// in-place rename and the rows' colours.

#include "logicbench/panel/processlistview.h"
#include "logicbench/records/process.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QHeaderView>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>

class TestProcessListView : public QObject
{
    Q_OBJECT

private slots:
    void renameNeedsEnter_data();
    void rowsInTheListsOrder_data();
    void rowsInTheListsOrder();
    void columnsSizedAsQtSizesThem();
    void rowOfARecord();
    void sortedAsQtSortsThem_data();
    void sortedAsQtSortsThem();
    void changedRowPlacedAsQtPlacesIt_data();
    void changedRowPlacedAsQtPlacesIt();
    void hiddenRowsKeepTheirPlace();
    void deleteRowsAsEachDeleted_data();
    void deleteRowsAsEachDeleted();
    void paintedAsTheStyle();
    void renameNeedsEnter();
    void rowColours();
};

// Each row gives how the editor is left and whether that renames. Only Enter does.
void TestProcessListView::renameNeedsEnter_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("renamed");
    QTest::newRow("enter") << "enter" << true;
    QTest::newRow("escape") << "escape" << false;
    QTest::newRow("tab") << "tab" << false;
    QTest::newRow("another row") << "row" << false;
}

void TestProcessListView::renameNeedsEnter()
{
    QFETCH(QString, how);
    QFETCH(bool, renamed);
    logicbench::ProcessListView view;
    view.setColumnCount(4);
    auto *first = new logicbench::ProcessListViewItem(view.listModel(), nullptr);
    first->setText(0, QStringLiteral("Alpha"));
    auto *second = new logicbench::ProcessListViewItem(view.listModel(), nullptr);
    second->setText(0, QStringLiteral("Beta"));
    view.show();
    // The view must be exposed before the editor can be opened and sent keys.
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QStringList seen;
    connect(&view, &logicbench::ProcessListView::itemRenamed, this,
            [&seen](logicbench::ProcessListViewItem *item, int column, const QString &text) {
                // The name is read when the signal is emitted, so "Gamma" in the first field means
                // the row was already renamed by then.
                seen << QStringLiteral("%1 %2 %3").arg(item->text(0)).arg(column).arg(text);
            });
    view.setCurrentItem(first);
    view.editItem(first, 0);
    // The line edit is the editor that editItem opened.
    auto *editor = view.findChild<QLineEdit *>();
    QVERIFY(editor);
    // Selecting all makes the typed text replace "Alpha".
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Gamma"));
    if (how == QLatin1String("enter"))
        QTest::keyClick(editor, Qt::Key_Return);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(editor, Qt::Key_Escape);
    else if (how == QLatin1String("tab"))
        QTest::keyClick(editor, Qt::Key_Tab);
    else
        view.setCurrentItem(second);
    // Pending events are run so that any commit or close triggered by the last action has taken
    // effect before the checks.
    QCoreApplication::processEvents();
    QCOMPARE(first->text(0), renamed ? QStringLiteral("Gamma") : QStringLiteral("Alpha"));
    QCOMPARE(seen, renamed ? QStringList { "Gamma 0 Gamma" } : QStringList());
    if (renamed)
        QCOMPARE(view.editOriginalText(), QStringLiteral("Alpha"));
}

void TestProcessListView::rowColours()
{
    logicbench::ProcessListView view;
    auto *row = new logicbench::ProcessListViewItem(view.listModel(), nullptr);
    // A new row counts as valid and has no background of its own.
    QCOMPARE(row->text(3), QStringLiteral("Valid"));
    QVERIFY(!row->data(0, Qt::BackgroundRole).isValid());
    row->setValid(false);
    QCOMPARE(row->text(3), QStringLiteral("Not Valid"));
    // Marking the row not valid colours each of the four columns: a yellow background, red text
    // and a dark red background when selected, held in a role of the list's own.
    for (int c = 0; c < 4; ++c) {
        QCOMPARE(row->data(c, Qt::BackgroundRole).value<QColor>(), QColor(255, 255, 0));
        QCOMPARE(row->data(c, Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        QCOMPARE(row->data(c, logicbench::SelectedBackgroundRole).value<QColor>(), QColor(128, 0, 0));
    }
    // Rows stay editable whatever their validity.
    QVERIFY(row->flags() & Qt::ItemIsEditable);
}

namespace {

// A template, so the same helper reads both the list and Qt's tree widget.
template <class View>
QStringList namesShown(const View &view)
{
    QStringList names;
    for (int i = 0; i < view.topLevelItemCount(); ++i)
        names << view.topLevelItem(i)->text(0);
    return names;
}

QList<logicbench::ProcessListViewItem *> rowsNamed(const QStringList &names)
{
    QList<logicbench::ProcessListViewItem *> rows;
    for (const QString &name : names) {
        // These rows belong to no model and no record until they are added.
        auto *row = new logicbench::ProcessListViewItem(nullptr, nullptr);
        row->setText(0, name);
        rows << row;
    }
    return rows;
}

// The same names as a tree widget's own items.
QList<QTreeWidgetItem *> itemsNamed(const QStringList &names)
{
    // Qt's reference items, given the same names in the same order.
    QList<QTreeWidgetItem *> rows;
    for (const QString &name : names)
        rows << new QTreeWidgetItem(QStringList { name });
    return rows;
}

} // namespace

void TestProcessListView::rowsInTheListsOrder_data()
{
    QTest::addColumn<QStringList>("names");
    QStringList sorted;
    // Zero padding keeps plain text order equal to number order: i = 3 gives "Proc_003".
    for (int i = 0; i < 40; ++i)
        sorted << QStringLiteral("Proc_%1").arg(i, 3, 10, QLatin1Char('0'));
    QStringList reversed = sorted;
    std::reverse(reversed.begin(), reversed.end());
    QTest::newRow("in order") << sorted;
    QTest::newRow("processes added at the end")
        << sorted + QStringList { "M0001_In7", "Proc_0175", "A", "M0001_In3" };
    QTest::newRow("reversed") << reversed;
    QTest::newRow("letter case and digits")
        << QStringList { "b", "B", "a", "A", "_x", "10", "9", "b", "a1", "A1", "" };
    QTest::newRow("punctuation and case mixed")
        << QStringList { "Z", "proc2", "_z", "a-b", "Proc10", "ab", "C", "b", "a", "A" };
}

void TestProcessListView::rowsInTheListsOrder()
{
    // Rows put in by name order and sorting turned on over them are in the
    // order the list's own sort gives the same rows put in as they come.
    QFETCH(QStringList, names);
    // Under a language's collation the list's order is not the plain order
    // of the names (the C locale would hide the difference).
    const QLocale before;
    // en_US is set as the default locale, and the guard restores the earlier one on every way out
    // of the test, failed checks included.
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    logicbench::ProcessListView ours;
    ours.setColumnCount(4);
    // The rows are ordered by inNameOrder before they are added, and sorting is then turned on
    // over them.
    ours.addTopLevelItems(logicbench::inNameOrder(rowsNamed(names)));
    ours.setSortedAscending(0);

    QTreeWidget qts;
    qts.setColumnCount(4);
    qts.addTopLevelItems(itemsNamed(names));
    // The reference sorts first and then turns sorting on.
    qts.sortByColumn(0, Qt::AscendingOrder);
    qts.setSortingEnabled(true);

    QCOMPARE(namesShown(ours), namesShown(qts));
    QVERIFY(ours.isSortingEnabled());
    QCOMPARE(ours.header()->sortIndicatorSection(), 0);
    QCOMPARE(ours.header()->sortIndicatorOrder(), Qt::AscendingOrder);
    // Sorting is on: a renamed row moves to its place.
    ours.topLevelItem(0)->setText(0, QStringLiteral("zzz"));
    QCOMPARE(ours.topLevelItem(ours.topLevelItemCount() - 1)->text(0), QStringLiteral("zzz"));
}

void TestProcessListView::columnsSizedAsQtSizesThem()
{
    logicbench::ProcessListView view;
    view.setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Group"), QStringLiteral("Rule"),
                           QStringLiteral("Valid") });
    // The groups cover empty, long, one wide letter and runs of narrow and wide letters, so widths
    // differ by more than letter count.
    const QStringList groups { "", "Pumps", "Fire", "HVAC and ventilation", "W", "iiiiiiiiiiii",
                               "WWWWWWWWW" };
    for (int i = 0; i < 60; ++i) {
        auto *row = new logicbench::ProcessListViewItem(view.listModel(), nullptr);
        // The name ends in i % 13 copies of m for odd i or l for even i. For example i = 5 gives
        // "Proc_mmmmm", i = 4 gives "Proc_llll" and i = 0 gives "Proc_".
        row->setText(0, QStringLiteral("Proc_%1").arg(QString(i % 13, QLatin1Char(i % 2 ? 'm' : 'l'))));
        row->setText(1, groups.at(i % groups.size()));
        // Every fifth row has no rule.
        row->setText(2, i % 5 ? QStringLiteral("AND") : QString());
    }
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // c runs from 0 to 5, so each of columns 0 to 2 is measured twice: first with root decoration,
    // then without.
    for (int c = 0; c < 6; ++c) {
        // With and without the root's branches (the page has none).
        view.setRootIsDecorated(c < 3);
        view.resizeColumnToContents(c % 3);
        const int qts = view.columnWidth(c % 3);
        // Squeezing the column to 3 pixels first means resizeColumnToTexts must work the width out
        // rather than keep it.
        view.setColumnWidth(c % 3, 3);
        view.resizeColumnToTexts(c % 3);
        QVERIFY2(view.columnWidth(c % 3) == qts,
                 qPrintable(QStringLiteral("column %1: %2, Qt %3").arg(c % 3).arg(view.columnWidth(c % 3)).arg(qts)));
    }
    // No rows: the header's own width.
    view.clear();
    // With no rows, Qt's width is the header's own.
    view.resizeColumnToContents(1);
    const int header = view.columnWidth(1);
    view.setColumnWidth(1, 3);
    view.resizeColumnToTexts(1);
    QCOMPARE(view.columnWidth(1), header);
}

void TestProcessListView::rowOfARecord()
{
    // A row made apart from a list shows its record as a row made in one,
    // and a text set later reaches the list as the item's own would.
    logicbench::cProcess process(QStringLiteral("Pump_1"));
    process.group = QStringLiteral("Pumps");
    process.ruleText = QStringLiteral("OR");
    // The row has a record but no model, and is placed in the view only afterwards.
    auto *apart = new logicbench::ProcessListViewItem(nullptr, &process);
    logicbench::ProcessListView view;
    view.setColumnCount(4);
    view.addTopLevelItem(apart);
    // A second row for the same record is made inside the model for comparison.
    auto *made = new logicbench::ProcessListViewItem(view.listModel(), &process);
    QCOMPARE(apart->columnCount(), made->columnCount());
    for (int c = 0; c < 4; ++c)
        for (const int role : { int(Qt::DisplayRole), int(Qt::EditRole) })
            QCOMPARE(apart->data(c, role), made->data(c, role));
    QCOMPARE(apart->text(0), QStringLiteral("Pump_1"));
    QCOMPARE(apart->text(2), QStringLiteral("OR"));

    QSignalSpy changed(view.model(), &QAbstractItemModel::dataChanged);
    apart->setText(1, QStringLiteral("Fans"));
    // Changing a cell sends exactly one dataChanged, for row 0 and column 1.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), view.model()->index(0, 1));
    QCOMPARE(view.model()->index(0, 1).data().toString(), QStringLiteral("Fans"));
    apart->setText(1, QStringLiteral("Fans"));   // unchanged: nothing is told
    QCOMPARE(changed.count(), 1);
    // A write through the model reaches the item's own text and is reported as well.
    QVERIFY(view.model()->setData(view.model()->index(0, 0), QStringLiteral("Pump_2")));
    QCOMPARE(apart->text(0), QStringLiteral("Pump_2"));
    QCOMPARE(changed.count(), 2);
}

void TestProcessListView::sortedAsQtSortsThem_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    // One data row for each of the four columns in each order, eight in all.
    for (int c = 0; c < 4; ++c) {
        QTest::addRow("column %d ascending", c) << c << int(Qt::AscendingOrder);
        QTest::addRow("column %d descending", c) << c << int(Qt::DescendingOrder);
    }
}

void TestProcessListView::sortedAsQtSortsThem()
{
    // A click on a column's header sorts the rows as a tree widget sorts
    // its items (by the locale, equal texts keeping their order), hidden
    // rows too; a row added or renamed later goes to its place.
    QFETCH(int, column);
    QFETCH(int, order);
    const QLocale before;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
    const QStringList names { "b", "B", "a", "_x", "10", "9", "a1", "A1", "Z", "ab", "C", "proc2", "Proc10" };
    const QStringList groups { "Pumps", "", "pumps", "Fire", "Pumps", "", "fire", "Fire" };
    logicbench::ProcessListView ours;
    ours.setColumnCount(4);
    QTreeWidget qts;
    qts.setColumnCount(4);
    for (qsizetype i = 0; i < names.size(); ++i) {
        auto *row = new logicbench::ProcessListViewItem(ours.listModel(), nullptr);
        // Every third row has no rule, and rows with i % 4 == 0 are not valid.
        const QStringList texts { names.at(i), groups.at(i % groups.size()), i % 3 ? QStringLiteral("OR") : QString(),
                                  i % 4 ? QStringLiteral("Valid") : QStringLiteral("Not Valid") };
        row->setText(0, texts.at(0));
        row->setText(1, texts.at(1));
        row->setText(2, texts.at(2));
        // The int converts to false exactly for i = 0, 4, 8 and 12, which matches the "Not Valid"
        // text the Qt item gets.
        row->setValid(i % 4);
        // Rows 2, 7 and 12 are hidden, leaving 10 of the 13 in the model. Qt's items are never
        // hidden.
        row->setHidden(i % 5 == 2);
        new QTreeWidgetItem(&qts, texts);
    }
    // Sorting is turned on and the column then sorted, as a header click does.
    ours.setSortingEnabled(true);
    ours.sortByColumn(column, Qt::SortOrder(order));
    qts.setSortingEnabled(true);
    qts.sortByColumn(column, Qt::SortOrder(order));
    QCOMPARE(namesShown(ours), namesShown(qts));
    // Hidden rows have their place among all rows but are not in the model.
    QCOMPARE(ours.model()->rowCount(), 10);
    // Every row the model holds is a shown one.
    for (int r = 0; r < ours.model()->rowCount(); ++r)
        QVERIFY(!ours.itemFromIndex(ours.model()->index(r, 0))->isHidden());

    // Added with its texts, as the page adds a process's row.
    logicbench::cProcess process(QStringLiteral("b0"));
    process.group = QStringLiteral("Fire");
    process.ruleText = QStringLiteral("OR");
    // A row built from a record. Its Qt twin gets the texts the record's row is expected to show,
    // including "Valid".
    new logicbench::ProcessListViewItem(ours.listModel(), &process);
    new QTreeWidgetItem(&qts, { "b0", "Fire", "OR", "Valid" });
    // column % 3 maps the Valid column to the name column, so this change is made as text. For
    // example column 3 renames the first row to "m".
    ours.topLevelItem(0)->setText(column % 3, QStringLiteral("m"));
    qts.topLevelItem(0)->setText(column % 3, QStringLiteral("m"));
    QCOMPARE(namesShown(ours), namesShown(qts));
}

void TestProcessListView::changedRowPlacedAsQtPlacesIt_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("texts");   // the column's texts, in the list's order
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("text");        // the row's new text
    const int up = int(Qt::AscendingOrder);
    const int down = int(Qt::DescendingOrder);
    const QString valid = QStringLiteral("Valid");
    const QString notValid = QStringLiteral("Not Valid");
    // Each row gives the sort column, order, the column's texts, the row that changes and its new
    // text.
    QTest::newRow("down into an equal run") << 1 << up << QStringList { "a", "b", "c", "c", "d" } << 0 << "c";
    QTest::newRow("down onto an equal text") << 1 << up << QStringList { "b", "b", "c" } << 0 << "c";
    QTest::newRow("up below a different text") << 1 << up << QStringList { "a", "c", "c", "d", "e" } << 4 << "c";
    QTest::newRow("stays below an equal text above") << 1 << up << QStringList { "a", "b", "b", "c", "d" } << 3 << "b";
    QTest::newRow("to the end") << 1 << up << QStringList { "a", "b", "b" } << 0 << "z";
    QTest::newRow("descending: down into an equal run")
        << 1 << down << QStringList { "e", "d", "c", "c", "a" } << 0 << "c";
    QTest::newRow("descending: up below a different text")
        << 1 << down << QStringList { "e", "c", "c", "b", "a" } << 4 << "c";
    QTest::newRow("descending: stays below an equal text above")
        << 1 << down << QStringList { "d", "b", "b", "a" } << 3 << "b";
    // In column 3 the texts stand for validity and are set through setValid.
    QTest::newRow("becomes valid while sorted by Valid")
        << 3 << up << QStringList { notValid, notValid, valid, valid } << 0 << valid;
    QTest::newRow("becomes not valid while sorted by Valid")
        << 3 << up << QStringList { notValid, valid, valid, valid } << 3 << notValid;
    QTest::newRow("descending: becomes not valid while sorted by Valid")
        << 3 << down << QStringList { valid, valid, notValid } << 0 << notValid;
    QTest::newRow("descending: stays below a valid row")
        << 3 << down << QStringList { valid, valid, notValid } << 2 << valid;
}

void TestProcessListView::changedRowPlacedAsQtPlacesIt()
{
    // A row whose text (or validity) changes in the column the list sorts
    // by goes where a sorted tree widget puts its changed item.
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, texts);
    QFETCH(int, row);
    QFETCH(QString, text);
    const QString valid = QStringLiteral("Valid");
    logicbench::ProcessListView ours;
    ours.setColumnCount(4);
    QTreeWidget qts;
    qts.setColumnCount(4);
    QStringList names;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The names p0, p1 and so on record the given order, and they are what is compared.
        names << QStringLiteral("p%1").arg(i);
        auto *mine = new logicbench::ProcessListViewItem(ours.listModel(), nullptr);
        mine->setText(0, names.last());
        // The Qt item starts as "Valid" in column 3 before the column's text is written.
        auto *theirs = new QTreeWidgetItem(&qts, { names.last(), QString(), QString(), valid });
        theirs->setText(column, texts.at(i));
        // The Valid column takes its text from setValid, so that column is never written directly.
        if (column == 3)
            mine->setValid(texts.at(i) == valid);
        else
            mine->setText(column, texts.at(i));
    }
    // Sorted before sorting is turned on, so that equal texts keep the
    // order given.
    for (QTreeView *view : { static_cast<QTreeView *>(&ours), static_cast<QTreeView *>(&qts) }) {
        view->sortByColumn(column, Qt::SortOrder(order));
        view->setSortingEnabled(true);
    }
    // Both views start in the given order, so each data row's texts must already be sorted for its
    // order.
    QCOMPARE(namesShown(qts), names);
    QCOMPARE(namesShown(ours), names);

    // The same change goes to both views before they are compared.
    qts.topLevelItem(row)->setText(column, text);
    if (column == 3)
        ours.topLevelItem(row)->setValid(text == valid);
    else
        ours.topLevelItem(row)->setText(column, text);
    QCOMPARE(namesShown(ours), namesShown(qts));
}

void TestProcessListView::hiddenRowsKeepTheirPlace()
{
    // Rows a filter hides leave the model the view shows, keep their place
    // among all rows and come back there; the current row, a row added and
    // rows taken out keep the rows' numbers right.
    logicbench::ProcessListView view;
    view.setColumnCount(4);
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    QList<logicbench::ProcessListViewItem *> rows;
    // Six rows, a to f, sorted by name.
    for (const char *name : { "a", "b", "c", "d", "e", "f" }) {
        rows << new logicbench::ProcessListViewItem(view.listModel(), nullptr);
        rows.last()->setText(0, QString::fromLatin1(name));
    }
    view.setCurrentItem(rows.at(3));
    // Making d current also selects it.
    QVERIFY(rows.at(3)->isSelected());
    // Reads the rows the model holds, which leaves hidden rows out.
    const auto shownNames = [&view] {
        QStringList names;
        for (int r = 0; r < view.model()->rowCount(); ++r)
            names << view.model()->index(r, 0).data().toString();
        return names;
    };
    // b and e are hidden. All six rows keep their place among the top-level rows.
    view.showRows([](const logicbench::ProcessListViewItem *row) { return row->text(0) != "b" && row->text(0) != "e"; });
    QCOMPARE(shownNames(), (QStringList { "a", "c", "d", "f" }));
    QCOMPARE(view.topLevelItemCount(), 6);
    QVERIFY(rows.at(1)->isHidden());
    // Hidden rows can't be selected.
    QVERIFY(!(rows.at(1)->flags() & Qt::ItemIsSelectable));
    QCOMPARE(view.currentItem(), rows.at(3));
    QVERIFY(!rows.at(3)->isSelected());   // the selection was cleared
    view.selectAll();
    // selectAll reaches only the four shown rows.
    QCOMPARE(view.selectedItems().size(), 4);

    // Added without a model and then placed by the sort at index 2 among all rows: a, b, bb.
    auto *added = new logicbench::ProcessListViewItem(nullptr, nullptr);
    added->setText(0, QStringLiteral("bb"));
    view.addTopLevelItem(added);
    QCOMPARE(shownNames(), (QStringList { "a", "bb", "c", "d", "f" }));
    QCOMPARE(view.indexOfTopLevelItem(added), 2);
    delete rows.takeAt(4);   // hidden "e"
    // After both deletions the list holds b, c, d and f. Index 2 is d, the current row, and it
    // sits at model row 2 after bb and c.
    delete rows.takeAt(0);   // shown "a"
    QCOMPARE(shownNames(), (QStringList { "bb", "c", "d", "f" }));
    QCOMPARE(view.currentItem(), rows.at(2));
    QCOMPARE(view.indexFromItem(rows.at(2)).row(), 2);

    // A predicate that keeps every row shows them all again.
    view.showRows([](const logicbench::ProcessListViewItem *) { return true; });
    QCOMPARE(shownNames(), (QStringList { "b", "bb", "c", "d", "f" }));
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        QCOMPARE(view.indexOfTopLevelItem(view.topLevelItem(i)), i);
        QCOMPARE(view.indexFromItem(view.topLevelItem(i)).row(), i);
        // Shown rows can be selected again.
        QVERIFY(view.topLevelItem(i)->flags() & Qt::ItemIsSelectable);
    }
    QCOMPARE(view.currentItem(), rows.at(2));
    // A row made hidden on its own leaves the model too.
    rows.at(0)->setHidden(true);
    QCOMPARE(shownNames(), (QStringList { "bb", "c", "d", "f" }));
    QCOMPARE(view.currentItem(), rows.at(2));
}

void TestProcessListView::deleteRowsAsEachDeleted_data()
{
    // Rows a..j; the hidden, selected and deleted ones by letter, and the
    // current row (none: "").
    QTest::addColumn<QString>("hidden");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<QString>("current");
    // Every other row selected and deleted, with the current row among the deleted ones.
    QTest::newRow("every other, current in the middle") << "" << "acegi" << "acegi" << "e";
    QTest::newRow("every other, current first") << "" << "acegi" << "acegi" << "a";
    QTest::newRow("runs, current in the first") << "" << "abcfgj" << "abcfgj" << "b";
    QTest::newRow("runs, current in the last") << "" << "abdij" << "abdij" << "j";
    // The current row c is not deleted, though the rows around it are.
    QTest::newRow("current kept, others selected") << "" << "bdfh" << "bdf" << "c";
    // Hidden rows can't be selected, so a, d, e, g, i and j are selected and deleted, and the
    // hidden b and c are deleted as well.
    QTest::newRow("hidden rows among them") << "bch" << "adegij" << "abcdegi" << "d";
    QTest::newRow("hidden current's neighbours") << "cg" << "bdf" << "bcdfg" << "d";
    QTest::newRow("all of them") << "" << "abcdefghij" << "abcdefghij" << "f";
    QTest::newRow("all shown ones, hidden ones kept") << "ae" << "bcdfghij" << "bcdfghij" << "h";
    QTest::newRow("no current") << "" << "bcfh" << "bcfh" << "";
    // Only hidden rows are deleted, while the current and selected rows stay.
    QTest::newRow("only hidden ones") << "ch" << "ab" << "ch" << "b";
}

void TestProcessListView::deleteRowsAsEachDeleted()
{
    // The rows of deleted processes leave the list together: the rows left,
    // the selection and the current row are those deleting each row on its
    // own (from the last) leaves.
    QFETCH(QString, hidden);
    QFETCH(QString, selected);
    QFETCH(QString, deleted);
    QFETCH(QString, current);
    const QString letters = QStringLiteral("abcdefghij");
    struct List
    {
        // A view together with its rows in letter order, so that two identical lists can be built.
        logicbench::ProcessListView view;
        QList<logicbench::ProcessListViewItem *> rows;
    };
    const auto make = [&](List &l) {
        l.view.setColumnCount(4);
        l.view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        l.view.setSelectionBehavior(QAbstractItemView::SelectRows);
        l.view.setSortingEnabled(true);
        l.view.sortByColumn(0, Qt::AscendingOrder);
        for (const QChar c : letters) {
            l.rows << new logicbench::ProcessListViewItem(l.view.listModel(), nullptr);
            l.rows.last()->setText(0, QString(c));
            // Every row has the same group text.
            l.rows.last()->setText(1, QStringLiteral("G"));
        }
        // Rows are hidden before the selection is made, because hidden rows can't be selected.
        l.view.showRows([&hidden](const logicbench::ProcessListViewItem *row) { return !hidden.contains(row->text(0)); });
        for (logicbench::ProcessListViewItem *row : std::as_const(l.rows))
            if (selected.contains(row->text(0)))
                row->setSelected(true);
        if (!current.isEmpty())
            l.view.setCurrentItem(l.rows.at(letters.indexOf(current)), 0, QItemSelectionModel::NoUpdate);
        else
            l.view.selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    };
    const auto state = [](const List &l) {
        // Records every row with hidden marks, the model's rows, the sorted selection, the current
        // row's name and the current column, flagging any row whose number disagrees with its
        // position.
        QStringList all, shown, chosen;
        for (int i = 0; i < l.view.topLevelItemCount(); ++i) {
            const logicbench::ProcessListViewItem *row = l.view.topLevelItem(i);
            all << row->text(0) + (row->isHidden() ? QStringLiteral("(hidden)") : QString());
            if (l.view.indexOfTopLevelItem(row) != i)
                all << QStringLiteral("<numbered %1>").arg(l.view.indexOfTopLevelItem(row));
        }
        for (int r = 0; r < l.view.model()->rowCount(); ++r) {
            shown << l.view.model()->index(r, 0).data().toString();
            if (l.view.indexFromItem(l.view.itemFromIndex(l.view.model()->index(r, 0))).row() != r)
                shown << QStringLiteral("<numbered>");
        }
        for (const logicbench::ProcessListViewItem *row : l.view.selectedItems())
            chosen << row->text(0);
        // Sorting makes the comparison ignore the order in which selected items are returned.
        chosen.sort();
        const logicbench::ProcessListViewItem *now = l.view.currentItem();
        return QStringList { all.join(','), shown.join(','), chosen.join(','),
                             now ? now->text(0) : QStringLiteral("<none>"),
                             QString::number(l.view.selectionModel()->currentIndex().column()) };
    };

    List eachOnItsOwn;
    make(eachOnItsOwn);
    // Reference: each deleted row is removed on its own, from the last row up.
    for (qsizetype i = eachOnItsOwn.rows.size() - 1; i >= 0; --i)
        if (deleted.contains(eachOnItsOwn.rows.at(i)->text(0)))
            delete eachOnItsOwn.rows.at(i);

    List together;
    make(together);
    // The same rows are gathered in letter order and deleted with one call.
    std::vector<logicbench::ProcessListViewItem *> gone;
    for (logicbench::ProcessListViewItem *row : std::as_const(together.rows))
        if (deleted.contains(row->text(0)))
            gone.push_back(row);
    together.view.deleteRows(gone);

    QCOMPARE(state(together), state(eachOnItsOwn));
}

void TestProcessListView::paintedAsTheStyle()
{
    // The list's rows look as the style paints them: valid and not valid
    // rows, selected or not, the same pixels with the list's own delegate
    // as with the style's painting alone.
    QApplication::setStyle(QStringLiteral("Fusion"));
    logicbench::ProcessListView view;
    view.setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Group"), QStringLiteral("Rule"),
                           QStringLiteral("Valid") });
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setAllColumnsShowFocus(true);
    for (int i = 0; i < 12; ++i) {
        auto *row = new logicbench::ProcessListViewItem(view.listModel(), nullptr);
        row->setText(0, QStringLiteral("Process_%1").arg(i));
        row->setText(1, i % 3 ? QStringLiteral("Pumps") : QString());
        row->setText(2, i % 2 ? QStringLiteral("AND") : QStringLiteral("OR"));
        // Rows 1, 5 and 9 are not valid.
        row->setValid(i % 4 != 1);
        // Rows 1, 2, 6 and 11 are selected.
        row->setSelected(i % 5 == 1 || i == 2);
    }
    view.resize(360, 260);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // The first grab uses the list's own delegate.
    const QImage ours = view.viewport()->grab().toImage();
    // The same colours painted by the style alone.
    struct StyleAlone : logicbench::SelectionColourDelegate
    {
        using SelectionColourDelegate::SelectionColourDelegate;
        // Skips the list delegate's painting and leaves it to QStyledItemDelegate.
        void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
        {
            QStyledItemDelegate::paint(painter, option, index);
        }
    };
    // Parented to the view, which owns it, and set as its delegate for the second grab.
    auto *styled = new StyleAlone(&view);
    view.setItemDelegate(styled);
    const QImage theirs = view.viewport()->grab().toImage();
    QVERIFY(!ours.isNull());
    // Both images must match pixel for pixel.
    QVERIFY(ours == theirs);
}

QTEST_MAIN(TestProcessListView)
#include "tst_processlistview.moc"
