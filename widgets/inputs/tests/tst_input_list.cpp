// The input editors' shared list pieces without a plug-in: the row's
// ordering by a list's own number rule, the checks in a list's own order
// with the last failing column's message left, and the paste button's rule.

#include "widgets/inputs/inputcolumns.h"
#include "widgets/inputs/inputlistview.h"
#include "widgets/inputs/inputpanelcore.h"
#include "widgets/inputs/inputrow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

long long digits(const QString &text)
{
    long long n = 0;
    for (const QChar c : text) {
        if (!c.isDigit())
            break;
        n = n * 10 + c.digitValue();
    }
    return n;
}

// Rows ordering column 1 by its leading digits, ties by column 2.
const zelk::InputRowOrdering kOrdering{1, 2, &digits};

class TestRow : public zelk::InputRow
{
public:
    explicit TestRow(QTreeWidget *view) : InputRow(view, kFirstType + 7, kOrdering) {}
    ~TestRow() override { leaveList(); }
};

// Three columns: name, a number, validity (checked 2, 1, 0).
class List : public zelk::InputListView
{
public:
    List() : InputListView(nullptr, "list", 3, 2)
    {
        setColumnCount(3);
        addManager(std::make_unique<zelk::ColumnManager_Valid>(this, 2));
        addManager(std::make_unique<zelk::EmptyCellColumnManager>(1, this, 2,
                                                                  QStringLiteral("Number NOT VALID")));
        addManager(std::make_unique<zelk::ColumnManager_Name>(this, 0, 2));
    }

protected:
    QTreeWidgetItem *newItem(QTreeWidget *, QTreeWidgetItem *) override { return new TestRow(nullptr); }
};

} // namespace

class TestInputList : public QObject
{
    Q_OBJECT

private slots:
    void ordersByTheListsNumberRule();
    void checksInTheListsOrder();
    void heldMessagesKeepTheLast_data();
    void heldMessagesKeepTheLast();
    void validityToldOnceWhenItChanges_data();
    void validityToldOnceWhenItChanges();
    void pasteRule_data();
    void pasteRule();
    void columnsResizedAtOnce();
    void sharedNumberTexts();
    void pastedRowsTakeTheListsOrder_data();
    void pastedRowsTakeTheListsOrder();
};

void TestInputList::ordersByTheListsNumberRule()
{
    List list;
    const QStringList numbers = {"10", "9", "", "2x", "9"};
    for (int i = 0; i < numbers.size(); ++i) {
        auto *row = new TestRow(&list);
        row->setText(0, QString::number(i));
        row->setText(1, numbers.at(i));
        row->setText(2, QString::number(numbers.size() - i));  // ties: by column 2
    }
    list.sortByColumn(1, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        order << list.topLevelItem(i)->text(0);
    QCOMPARE(order, QStringList({"2", "3", "4", "1", "0"}));

    // Ranked rows sort the same.
    QList<QTreeWidgetItem *> rows;
    while (list.topLevelItemCount() > 0)
        rows << list.takeTopLevelItem(0);
    std::reverse(rows.begin(), rows.end());
    zelk::InputRow::rankRows(rows, 1);
    QStringList ranked;
    for (QTreeWidgetItem *row : rows)
        ranked << row->text(0);
    QCOMPARE(ranked, order);
    qDeleteAll(rows);
}

void TestInputList::checksInTheListsOrder()
{
    List list;
    QSignalSpy messages(&list, &List::displayMessage);
    auto *row = new TestRow(&list);
    QCOMPARE(list.checkRow(row), 0);
    QVERIFY(messages.isEmpty());
    QVERIFY(!row->isRowValid());
    QVERIFY(!row->isCellValid(0));
    QVERIFY(!row->isCellValid(1));
    QVERIFY(row->renameEnabled(0));
    QCOMPARE(row->text(2), QStringLiteral("NOT VALID"));

    list.revalidateRow(row);
    QStringList said;
    for (const auto &args : messages)
        said << args.at(0).toString();
    QCOMPARE(said, QStringList({"", "Number NOT VALID", "Name NOT VALID"}));

    row->setText(0, QStringLiteral("n"));
    row->setText(1, QStringLiteral("4"));
    list.revalidateRow(row);
    QVERIFY(row->isRowValid());
    QCOMPARE(row->text(2), QStringLiteral("VALID"));
}

// Rows checked while the list holds its messages announce nothing; what
// is released is the last message the same checks announce when not held.
void TestInputList::heldMessagesKeepTheLast_data()
{
    QTest::addColumn<QStringList>("rows");  // "name,number" a row
    QTest::addColumn<QString>("last");
    QTest::newRow("the last row fails") << QStringList{"a,1", ",2"} << "Name NOT VALID";
    QTest::newRow("the last row passes") << QStringList{",", "b,3"} << "";
    QTest::newRow("both cells of the last row fail") << QStringList{"c,4", ","} << "Name NOT VALID";
    QTest::newRow("only its number fails") << QStringList{",", "d,"} << "Number NOT VALID";
}

void TestInputList::heldMessagesKeepTheLast()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, last);
    List list;
    QSignalSpy messages(&list, &List::displayMessage);
    const auto checkAll = [&] {
        for (const QString &cells : rows) {
            TestRow row(nullptr);
            row.setText(0, cells.section(QLatin1Char(','), 0, 0));
            row.setText(1, cells.section(QLatin1Char(','), 1, 1));
            list.revalidateRow(&row);
        }
    };
    checkAll();
    QCOMPARE(messages.constLast().at(0).toString(), last);
    messages.clear();
    list.holdMessages();
    checkAll();
    QVERIFY(messages.isEmpty());
    QCOMPARE(list.releaseMessages(), std::optional<QString>(last));
    // Released, the list announces again; nothing is kept for a next hold.
    checkAll();
    QCOMPARE(messages.constLast().at(0).toString(), last);
    list.holdMessages();
    QCOMPARE(list.releaseMessages(), std::nullopt);
}

// A row of the list checked again tells the list of its validity text
// only when the text ends up other than it was, once.
void TestInputList::validityToldOnceWhenItChanges_data()
{
    QTest::addColumn<QString>("number");   // the number cell before
    QTest::addColumn<QString>("edited");   // and when checked again
    QTest::addColumn<int>("told");
    QTest::addColumn<QString>("validity");
    QTest::newRow("stays not valid") << "" << "" << 0 << "NOT VALID";
    QTest::newRow("stays valid") << "1" << "2" << 0 << "VALID";
    QTest::newRow("turns valid") << "" << "3" << 1 << "VALID";
    QTest::newRow("turns not valid") << "4" << "" << 1 << "NOT VALID";
}

void TestInputList::validityToldOnceWhenItChanges()
{
    QFETCH(QString, number);
    QFETCH(QString, edited);
    QFETCH(int, told);
    QFETCH(QString, validity);
    List list;
    for (const char *name : {"b", "a", "c"}) {
        auto *row = new TestRow(&list);
        row->setText(0, QLatin1String(name));
        row->setText(1, number);
        list.revalidateRow(row);
    }
    QTreeWidgetItem *row = list.topLevelItem(1);
    row->setText(1, edited);
    QSignalSpy changes(list.model(), &QAbstractItemModel::dataChanged);
    list.revalidateRow(row);
    int validityChanges = 0;
    for (const auto &args : changes) {
        const auto from = args.at(0).value<QModelIndex>();
        const auto to = args.at(1).value<QModelIndex>();
        validityChanges += from.column() <= 2 && to.column() >= 2 && from.row() <= 1 && to.row() >= 1;
    }
    QCOMPARE(validityChanges, told);
    QCOMPARE(row->text(2), validity);
    QCOMPARE(list.model()->index(1, 2).data().toString(), validity);
    QCOMPARE(row->text(0), QStringLiteral("b"));
}

void TestInputList::pasteRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("pastable");
    QTest::newRow("three fields") << "a\tb\tc\nx" << true;
    QTest::newRow("empty fields count") << "\t\t" << true;
    QTest::newRow("two fields") << "a\tb" << false;
    QTest::newRow("first non-empty line counts") << "\r\n\r\na\tb\nc\td\te" << false;
    QTest::newRow("nothing") << "" << false;
}

void TestInputList::pasteRule()
{
    QFETCH(QString, text);
    QFETCH(bool, pastable);
    QCOMPARE(zelk::inputpanel::isPastable(text), pastable);
}

QTEST_MAIN(TestInputList)
// Columns widened together are taken by the list at once: its scroll
// range follows before any event is delivered, and nothing of theirs is
// left for later (a column's resize otherwise starts a timer of the view
// that lays it out and repaints its rows after the next paint).
void TestInputList::columnsResizedAtOnce()
{
    List list;
    for (int i = 0; i < 2; ++i)
        (new TestRow(&list))->setText(0, QString::number(i));
    list.resize(200, 240);
    list.show();
    QCoreApplication::processEvents();
    const int before = list.horizontalScrollBar()->maximum();
    const int viewport = list.viewport()->width();

    list.resizeColumnsAtOnce([&list] {
        for (int c = 0; c < list.columnCount(); ++c)
            list.setColumnWidth(c, 150);
    });
    QCOMPARE(list.header()->length(), 450);
    QCOMPARE(list.horizontalScrollBar()->maximum(), 450 - viewport);
    QVERIFY(list.horizontalScrollBar()->maximum() != before);
    QCoreApplication::processEvents();
    QCOMPARE(list.horizontalScrollBar()->maximum(), 450 - viewport);
    QCOMPARE(list.columnWidth(1), 150);
}

// The shared texts of numbers read as QString::number writes them, and
// stay shared.
void TestInputList::sharedNumberTexts()
{
    for (int n : {-4097, -1, 4097, 123456, INT_MAX, INT_MIN})
        QCOMPARE(zelk::sharedNumberText(n), QString::number(n));
    for (int n = 0; n <= 4096; ++n)
        QCOMPARE(zelk::sharedNumberText(n), QString::number(n));
    QVERIFY(zelk::sharedNumberText(17).isSharedWith(zelk::sharedNumberText(17)));
}

namespace {

QStringList namesInOrder(const QTreeWidget &list)
{
    QStringList names;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        names << list.topLevelItem(i)->text(0);
    return names;
}

} // namespace

// Rows pasted into a sorted list out of its order end where a sort of the
// whole list by the rows' texts puts them (equal rows in the order they
// came), in either direction and by a text or a number column; the list
// keeps its order as rows change afterwards.
void TestInputList::pastedRowsTakeTheListsOrder_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QStringList>("pasted");
    // Each line: name, number, the validity column (a tie of numbers is
    // broken by its leading digits; a pasted row is checked, which writes it).
    const QStringList listed = {"a\t5\t1", "c\t3\t1", "e\t1\t2", "g\t1\t1", "i\t20\t1"};
    const QStringList after = {"p10\t7\t1", "p9\t6\t1", "p2\t30\t1", "p1\t9\t1", "p10\t8\t1"};
    const QStringList among = {"h\t2\t1", "b\t3\t1", "zz\t1\t2", "c\t4\t1", "a0\t20\t1", "d\t0\t1"};
    QTest::newRow("names after the list") << 0 << int(Qt::AscendingOrder) << listed << after;
    QTest::newRow("names among the list") << 0 << int(Qt::AscendingOrder) << listed << among;
    QTest::newRow("names descending") << 0 << int(Qt::DescendingOrder) << listed << among;
    QTest::newRow("numbers, ties by column 2") << 1 << int(Qt::AscendingOrder) << listed << among;
    QTest::newRow("numbers descending") << 1 << int(Qt::DescendingOrder) << listed << after;
}

void TestInputList::pastedRowsTakeTheListsOrder()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QStringList, listed);
    QFETCH(QStringList, pasted);
    const auto sortOrder = Qt::SortOrder(order);
    // The reference: every row added to a list that sorts as rows come, by
    // their texts alone.
    List reference;
    reference.sortByColumn(column, sortOrder);
    reference.setSortingEnabled(true);
    List list;
    for (const QString &line : listed) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        for (List *l : {&reference, &list}) {
            auto *row = new TestRow(nullptr);
            for (int c = 0; c < cells.size(); ++c)
                row->setText(c, cells.at(c));
            l->addTopLevelItem(row);
        }
    }
    list.sortByColumn(column, sortOrder);
    list.setSortingEnabled(true);
    for (const QString &line : pasted) {
        const QStringList cells = line.split(QLatin1Char('\t'));
        auto *row = new TestRow(nullptr);
        for (int c = 0; c < cells.size(); ++c)
            row->setText(c, cells.at(c));
        reference.addTopLevelItem(row);
        reference.checkRow(row);   // as the paste checks its rows
    }
    QGuiApplication::clipboard()->setText(pasted.join(QLatin1String("\r\n")));
    QSignalSpy done(&list, &cfg_ListView::dataPasted);
    list.insertData();
    QCOMPARE(done.count(), 1);
    QVERIFY(list.isSortingEnabled());
    QCOMPARE(list.sortColumn(), column);
    QCOMPARE(list.header()->sortIndicatorOrder(), sortOrder);
    QCOMPARE(namesInOrder(list), namesInOrder(reference));
    // The other cells stayed with their rows (the number's ties).
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        QCOMPARE(list.topLevelItem(i)->text(1), reference.topLevelItem(i)->text(1));
        QCOMPARE(list.topLevelItem(i)->text(2), reference.topLevelItem(i)->text(2));
    }

    // Rows changed after the paste find their places as in the reference.
    for (List *l : {&reference, &list}) {
        l->topLevelItem(0)->setText(column, column == 0 ? QStringLiteral("f") : QStringLiteral("4"));
        l->topLevelItem(l->topLevelItemCount() - 1)->setText(column, column == 0 ? QStringLiteral("b0") : QStringLiteral("3"));
        QCoreApplication::processEvents();
    }
    QCOMPARE(namesInOrder(list), namesInOrder(reference));
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        QCOMPARE(list.topLevelItem(i)->text(1), reference.topLevelItem(i)->text(1));
}

#include "tst_input_list.moc"
