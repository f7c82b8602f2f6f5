// The driver-status input list: what each column fills, marks after a
// paste and reports after an edit, the order of the checks and of the
// rows, and the colours of the cells.

#include "linkguard/panel/calm_listview.h"
#include "linkguard/records/cinput.h"
#include "linkguard/records/modulefile.h"
#include "linkguard/records/tests/test_documents.h"
#include "widgets/inputs/cellcolours.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace linkguard;

namespace {

// The ten cells of a row.
using Cells = QStringList;

// Valid rows of the three kinds with the documents of the tests.
Cells numericRow()
{
    // Judging by how these tests use them, the columns are: name, instance, device type,
    // resilience, workstations, driver name, alarm type, Dev No., Slot No. and valid. "40" matches
    // the status device number set in init, and a numeric row leaves instance, device type and
    // driver name empty.
    return {"Drv_A", "", "", "No", "3,5", "", "Presence", "40", "7", ""};
}
Cells instanceRow()
{
    // An instance row names its instance and that instance's device type; both must agree with the
    // test documents for the row to check valid.
    return {"Inst_A", "Drv7", "RouterDrv", "Yes", "3", "", "All", "40", "7", ""};
}
Cells byNameRow()
{
    // A by-name row shows its resilience as "N:3" and its driver as name and number,
    // "infodriver:12". The driver number 12 also appears as the Slot No.
    return {"Name_A", "", "", "N:3", "3,5", "infodriver:12", "Config", "40", "12", ""};
}
// Takes the cells by value and returns the changed copy, so calls can be nested to change two
// columns of one base row.
Cells with(Cells cells, int column, const QString &text)
{
    cells[column] = text;
    return cells;
}

QList<int> columns(std::initializer_list<int> list)
{
    return QList<int>(list);
}

} // namespace

// init and cleanup rebuild the list and its message spy around every slot, while m_docs lives as
// long as the test object.
class TestLinkguardList : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void managersInCheckOrder();
    void fillRowOfEachKind_data();
    void fillRowOfEachKind();
    void driverNameCellsHoldTheirOwnSize();
    void checksOfEachColumn_data();
    void checksOfEachColumn();
    void lastMessageInCheckOrder();
    void withoutDocumentsNothingIsLookedUp();
    void pastedRowsAreKeptWhatever();
    void ordersByDevNoThenSlotNo();
    void coloursOfCells();
    void greyedCellsOfValidRows();
    void renameAcceptedOnFocusLossIsTheListsChoice();

private:
    // Adds a top-level row holding the given texts without checking them; cell states come only
    // from a later checkRow or revalidateRow.
    myListViewItem *addRow(const Cells &cells);

    // These documents are the lookups the list uses for instances, device types and driver launch
    // lists. They must outlive each list that points at them.
    TestDocuments m_docs;
    std::unique_ptr<Calm_ListView> m_list;
    // The spy on displayMessage is rebuilt in each init, so every slot starts with an empty
    // record.
    std::unique_ptr<QSignalSpy> m_messages;
};

void TestLinkguardList::init()
{
    m_list = std::make_unique<Calm_ListView>(nullptr, "lv_paste");
    // The column count is set before any row is added.
    m_list->setColumnCount(InputColumnCount);
    m_list->setDocuments(&m_docs);
    // fillRow writes this 40 into the Dev No. column, which is why column 7 of every expected row
    // reads "40".
    m_list->setStatusDeviceNumber(40);
    // Counting of displayMessage starts only here, after the list is configured.
    m_messages = std::make_unique<QSignalSpy>(m_list.get(), &Calm_ListView::displayMessage);
}

void TestLinkguardList::cleanup()
{
    // The spy is released before the list it watches.
    m_messages.reset();
    m_list.reset();
}

myListViewItem *TestLinkguardList::addRow(const Cells &cells)
{
    auto *row = new myListViewItem(m_list.get());
    // Only as many columns are written as there are cells, so a shorter list leaves the later
    // columns empty.
    for (int c = 0; c < cells.size(); ++c)
        row->setText(c, cells.at(c));
    return row;
}

void TestLinkguardList::managersInCheckOrder()
{
    // There is one manager for each column, 0 through 9.
    QCOMPARE(m_list->managerCount(), 10);
    QList<int> order;
    // checkOrder gives the managers in the order their checks run. Each one must call back into
    // this list and be the same object that manager(column) returns.
    for (const auto &m : m_list->checkOrder()) {
        order << m->column;
        QCOMPARE(m->callback, static_cast<zelk::ColumnManagerCallback *>(m_list.get()));
        QCOMPARE(m_list->manager(m->column), m.get());
    }
    // The valid column comes first and the instance column last, with the device type just before
    // it. A later failing check's message therefore replaces an earlier one on the status line.
    QCOMPARE(order, columns({9, 0, 3, 4, 5, 6, 7, 8, 2, 1}));
    QVERIFY(dynamic_cast<Calm_ListView::ColumnManager_SourceDevNo *>(m_list->manager(7)));
    QVERIFY(dynamic_cast<Calm_ListView::ColumnManager_Name *>(m_list->manager(0)));
    // A column past the last yields no manager.
    QVERIFY(!m_list->manager(10));
}

// file holds the key=value lines of one input. The expected cells cover columns 0..8, of which
// only 1..8 are compared.
void TestLinkguardList::fillRowOfEachKind_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Cells>("cells");

    QTest::newRow("numeric")
        << "Name=N\nDriverNumber=7\nResilience=No\nWorkstation1=3\nWorkstation2=5\n"
           "PresenceAlarm=Yes\n"
        << Cells{"", "", "", "No", "3,5", "", "Presence", "40", "7"};
    // With all four alarm flags set to Yes the alarm type shows "All". The file has no
    // DriverNumber key, so the Slot No. of 9 does not come from the file.
    QTest::newRow("instance")
        << "Name=I\nDriverInstance=Drv9\nResilience=Yes\nWorkstation1=3\n"
           "PresenceAlarm=Yes\nResilienceAlarm=Yes\nConfigAlarm=Yes\nBreakageAlarm=Yes\n"
        << Cells{"", "Drv9", "RouterDrv", "Yes", "3", "", "All", "40", "9"};
    // A numeric resilience of 3 is shown as "N:3". The file has no Workstation keys, so "3,5"
    // comes from the launch list for infodriver number 12.
    QTest::newRow("by name, from the launch list")
        << "Name=B\nDriverNumber=12\nResilience=3\nDriverName=infodriver\nConfigAlarm=Yes\n"
        << Cells{"", "", "", "N:3", "3,5", "infodriver:12", "Config", "40", "12"};
    // With driver number 13 the workstations stay empty, yet the driver cell is still written as
    // "infodriver:13".
    QTest::newRow("by name the launch list does not know")
        << "Name=B\nDriverNumber=13\nResilience=No\nDriverName=infodriver\n"
        << Cells{"", "", "", "No", "", "infodriver:13", "", "40", "13"};
    // A missing Resilience key leaves column 3 empty, and missing alarm keys leave column 6 empty.
    QTest::newRow("no alarm flags, no resilience")
        << "Name=Q\nDriverNumber=2\nWorkstation1=4\n"
        << Cells{"", "", "", "", "4", "", "", "40", "2"};
}

void TestLinkguardList::fillRowOfEachKind()
{
    QFETCH(QString, file);
    QFETCH(Cells, cells);
    QMap<QString, QString> keys;
    // Each line is split at its first '=' into key and value, and SkipEmptyParts drops the empty
    // piece after the final newline.
    for (const QString &line : file.split('\n', Qt::SkipEmptyParts))
        keys.insert(line.section('=', 0, 0), line.section('=', 1));
    cInput input(1, QStringLiteral("x"));
    QVERIFY(input.read(keys, &m_docs));

    auto *row = new myListViewItem(m_list.get());
    // These presets show that fillRow leaves the name and valid columns untouched.
    row->setText(ColName, QStringLiteral("kept"));
    row->setText(ColValid, QStringLiteral("kept too"));
    m_list->fillRow(input, row);
    // Only columns 1..8 are compared, because the column 0 entry of each expected row is an unused
    // "".
    for (int c = 1; c < 9; ++c)
        QCOMPARE(row->text(c), cells.at(c));
    QCOMPARE(row->text(ColName), QStringLiteral("kept"));
    QCOMPARE(row->text(ColValid), QStringLiteral("kept too"));
}

// Driver names read from a file share large blocks of memory; the cells
// made from them hold texts of their own size, not a block's.
void TestLinkguardList::driverNameCellsHoldTheirOwnSize()
{
    // The file has one header section followed by 2000 input sections, each with a distinct driver
    // name.
    QByteArray file = "[System]\nModule=linkguard\nName=M\nConfigTool=T\n";
    for (int i = 0; i < 2000; ++i)
        file += "[Input_" + QByteArray::number(i) + "]\nName=In" + QByteArray::number(i)
            + "\nDriverNumber=12\nDriverName=infodriver_" + QByteArray::number(i) + "\n";
    ModuleFile module;
    module.parse(file, {&m_docs});
    QCOMPARE(module.inputs.size(), size_t(2000));
    // The first, middle and last inputs are checked.
    for (size_t i : {size_t(0), size_t(999), size_t(1999)}) {
        // This row belongs to no list: fillRow only writes the texts of the item it is given.
        myListViewItem row(nullptr);
        m_list->fillRow(*module.inputs[i], &row);
        const QString cell = row.text(ColDriverName);
        QCOMPARE(cell, QStringLiteral("infodriver_%1:12").arg(i));
        // A capacity under 64 means the cell owns a buffer near the length of its text, about 17
        // characters, rather than a share of a larger block. On failure the message shows the
        // capacity.
        QVERIFY2(cell.capacity() < 64, qPrintable(QString::number(cell.capacity())));
    }
}

// Each row: the cells, the columns a paste marks, the columns an edit
// reports, the message an edit leaves on the status line.
void TestLinkguardList::checksOfEachColumn_data()
{
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QList<int>>("pasteMarks");
    QTest::addColumn<QList<int>>("editReports");
    QTest::addColumn<QString>("lastMessage");

    // An empty list means every cell passes.
    const QList<int> none;
    QTest::newRow("valid numeric") << numericRow() << none << none << "";
    QTest::newRow("valid instance") << instanceRow() << none << none << "";
    QTest::newRow("valid by name") << byNameRow() << none << none << "";
    QTest::newRow("empty name") << with(numericRow(), 0, "") << columns({0}) << columns({0})
                                << "Name NOT VALID";
    // An unknown instance also flags the device type that is paired with it.
    QTest::newRow("unknown instance") << with(with(instanceRow(), 1, "Drv8"), 2, "RouterDrv")
                                      << columns({1, 2}) << columns({1, 2})
                                      << "Instance Name NOT VALID";
    QTest::newRow("device type not the instance's")
        << with(instanceRow(), 2, "InfoDrv") << columns({2}) << columns({2})
        << "Device Type NOT VALID";
    QTest::newRow("numeric row with a device type")
        << with(numericRow(), 2, "RouterDrv") << columns({2}) << columns({2})
        << "Device Type NOT VALID";
    QTest::newRow("no resilience") << with(numericRow(), 3, "") << columns({3}) << columns({3})
                                   << "Resilience Mode NOT VALID";
    QTest::newRow("no workstations") << with(numericRow(), 4, "") << columns({4})
                                     << columns({4}) << "Resilience Workstations NOT VALID";
    QTest::newRow("by name the launch list does not know")
        << with(with(byNameRow(), 5, "infodriver:13"), 4, "") << columns({4}) << columns({4})
        << "Resilience Workstations NOT VALID";
    // Alarm type words are matched regardless of letter case.
    QTest::newRow("alarm type in any case") << with(numericRow(), 6, "pres+CONFIG") << none
                                            << none << "";
    // The paste check accepts this text but the edit check rejects it, so the two checks differ
    // here.
    QTest::newRow("alarm type of a paste only")
        << with(numericRow(), 6, "Pres+Res+Conf+Brk") << none << columns({6})
        << "Alarm Type NOT VALID";
    QTest::newRow("unknown alarm type") << with(numericRow(), 6, "Sometimes") << columns({6})
                                        << columns({6}) << "Alarm Type NOT VALID";
    QTest::newRow("no alarm type") << with(numericRow(), 6, "") << none << none << "";
    // For Dev No. 0, 1000 and -1 the range is checked only on paste: these cells are marked, but
    // the edit check reports nothing and leaves no message.
    QTest::newRow("Dev No. 0") << with(numericRow(), 7, "0") << columns({7}) << none << "";
    QTest::newRow("Dev No. 1000") << with(numericRow(), 7, "1000") << columns({7}) << none << "";
    QTest::newRow("Dev No. -1 (status device unknown)")
        << with(numericRow(), 7, "-1") << columns({7}) << none << "";
    // Only an empty Dev No. fails both checks and leaves a message.
    QTest::newRow("Dev No. empty") << with(numericRow(), 7, "") << columns({7}) << columns({7})
                                   << "Source Device Number NOT VALID";
    // 4096 is accepted and 4097, one more, is not. Like letters, out-of-range values are caught by
    // the paste check only.
    QTest::newRow("Slot No. 4096") << with(numericRow(), 8, "4096") << none << none << "";
    QTest::newRow("Slot No. 4097") << with(numericRow(), 8, "4097") << columns({8}) << none << "";
    QTest::newRow("Slot No. letters") << with(numericRow(), 8, "abc") << columns({8}) << none
                                      << "";
    QTest::newRow("Slot No. empty") << with(numericRow(), 8, "") << columns({8}) << columns({8})
                                    << "Source Slot No. NOT VALID";
    // Instance rows skip the range checks on Dev No. and Slot No.
    QTest::newRow("instance row: Dev No. and Slot No. not ranged")
        << with(with(instanceRow(), 7, "0"), 8, "5000") << none << none << "";
}

void TestLinkguardList::checksOfEachColumn()
{
    QFETCH(Cells, cells);
    QFETCH(QList<int>, pasteMarks);
    QFETCH(QList<int>, editReports);
    QFETCH(QString, lastMessage);

    myListViewItem *row = addRow(cells);
    // checkRow is the paste-time check. It returns 0 here and emits no message, even when cells
    // fail.
    QCOMPARE(m_list->checkRow(row), 0);
    QVERIFY(m_messages->isEmpty());
    // Collects the invalid cells among columns 0..8, leaving out the summary column 9.
    const auto flagged = [row] {
        QList<int> failed;
        for (int c = 0; c < 9; ++c) {
            if (!row->isCellValid(c))
                failed << c;
        }
        return failed;
    };
    QCOMPARE(flagged(), pasteMarks);
    // A row is valid exactly when no cell is flagged, and its valid column then reads "VALID".
    QCOMPARE(row->isRowValid(), pasteMarks.isEmpty());
    QCOMPARE(row->text(ColValid), pasteMarks.isEmpty() ? QString("VALID") : QString("NOT VALID"));
    // After a check the name cell can be renamed, even on an invalid row.
    QVERIFY(row->renameEnabled(ColName));

    // revalidateRow is the edit-time check, and its results replace the paste marks.
    QCOMPARE(m_list->revalidateRow(row), 0);
    QCOMPARE(flagged(), editReports);
    QCOMPARE(row->isRowValid(), editReports.isEmpty());
    QCOMPARE(row->text(ColValid), editReports.isEmpty() ? QString("VALID") : QString("NOT VALID"));
    QVERIFY(!m_messages->isEmpty());
    QCOMPARE(m_messages->first().at(0).toString(), QString());  // the status line cleared first
    // For a row with no reported column, the message left last must be empty.
    QCOMPARE(m_messages->last().at(0).toString(), lastMessage);
}

void TestLinkguardList::lastMessageInCheckOrder()
{
    // An empty name and a wrong device type: the device type's message
    // comes later in the order 9, 0, 3, ..., 2, 1 and stays.
    myListViewItem *row = addRow(with(with(numericRow(), 0, ""), 2, "X"));
    m_list->revalidateRow(row);
    QStringList said;
    for (const auto &args : *m_messages)
        said << args.at(0).toString();
    // The record holds one clearing message, then one message per failed column in check order:
    // name (column 0) before device type (column 2).
    QCOMPARE(said, QStringList({"", "Name NOT VALID", "Device Type NOT VALID"}));
}

void TestLinkguardList::withoutDocumentsNothingIsLookedUp()
{
    // This list never received setDocuments, so it has nothing to look instances or drivers up in.
    Calm_ListView list;
    list.setColumnCount(InputColumnCount);
    auto *row = new myListViewItem(&list);
    const Cells cells = instanceRow();
    for (int c = 0; c < cells.size(); ++c)
        row->setText(c, cells.at(c));
    // Without documents, neither the instance nor its device type can be confirmed, so both are
    // flagged.
    list.checkRow(row);
    QVERIFY(!row->isCellValid(ColInstance));
    QVERIFY(!row->isCellValid(ColDeviceType));

    cInput input(1, QStringLiteral("B"));
    input.byName = true;
    input.driverName = QStringLiteral("infodriver");
    input.driverNumber = 12;
    // Without documents there is no launch list for the workstations, and without a status device
    // number the Dev No. shows "-1".
    list.fillRow(input, row);
    QCOMPARE(row->text(ColWorkstations), QString());
    QCOMPARE(row->text(ColDevNo), QStringLiteral("-1"));
}

void TestLinkguardList::pastedRowsAreKeptWhatever()
{
    QSignalSpy pasted(m_list.get(), &Calm_ListView::newLinePasted);
    // Three lines: the first has eleven fields and a lowercase alarm type, the second has only two
    // fields, and the third has nine tabs, making ten empty fields.
    QApplication::clipboard()->setText(
        "P1\t\t\tNo\t3\t\tpresence\t40\t7\textra\tmore\n"
        "P2\tDrv8\n"
        "\t\t\t\t\t\t\t\t\t\n");
    // insertData turns every clipboard line into a row, whether valid or not, and emits
    // newLinePasted once per row.
    m_list->insertData();
    QCOMPARE(pasted.count(), 3);
    QCOMPARE(m_list->topLevelItemCount(), 3);
    auto *first = myListViewItem::from(pasted.at(0).at(0).value<QTreeWidgetItem *>());
    QVERIFY(first);
    // The fields past the tenth are ignored, and "presence" in lowercase is accepted.
    QVERIFY(first->isRowValid());
    QCOMPARE(first->text(ColValid), QStringLiteral("VALID"));
    auto *second = myListViewItem::from(pasted.at(1).at(0).value<QTreeWidgetItem *>());
    QVERIFY(!second->isRowValid());
    QVERIFY(!second->isCellValid(ColInstance));
    QVERIFY(!second->isCellValid(ColResilience));
    QVERIFY(second->isCellValid(ColSlotNo));  // an instance row is not ranged
    QVERIFY(m_messages->isEmpty());  // a paste reports nothing
}

void TestLinkguardList::ordersByDevNoThenSlotNo()
{
    // The slot texts include an empty one, a negative one, one with a leading space, and letters.
    const QStringList slotTexts = {"10", "9", "", "1", "-1", " 2", "x"};
    for (const QString &slot : slotTexts)
        addRow(with(with(numericRow(), 0, "r" + slot), 8, slot));
    // Every row has Dev No. 40, so the order falls to Slot No.: -1 first, then the empty and
    // letter slots, then the numbers compared by value, with " 2" read as 2 and 10 after 9.
    m_list->sortByColumn(ColDevNo, Qt::AscendingOrder);
    QStringList order;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        order << m_list->topLevelItem(i)->text(ColSlotNo);
    QCOMPARE(order, QStringList({"-1", "", "x", "1", " 2", "9", "10"}));

    // A descending sort on Slot No. puts 10 first and -1 last.
    m_list->sortByColumn(ColSlotNo, Qt::DescendingOrder);
    order.clear();
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        order << m_list->topLevelItem(i)->text(ColSlotNo);
    QCOMPARE(order.first(), QStringLiteral("10"));
    QCOMPARE(order.last(), QStringLiteral("-1"));

    // A lower device number goes first whatever the slot.
    auto *low = addRow(with(with(numericRow(), 7, "39"), 8, "4000"));
    // Dev No. 39 is lower than 40, so this row comes first despite its Slot No. of 4000.
    m_list->sortByColumn(ColDevNo, Qt::AscendingOrder);
    QCOMPARE(m_list->topLevelItem(0), low);
}

// The six states on cells of real rows: highlight, base and text colours
// ("" where the view's own colour stays).
void TestLinkguardList::coloursOfCells()
{
    myListViewItem *valid = addRow(instanceRow());
    myListViewItem *noResilience = addRow(with(numericRow(), ColResilience, ""));
    myListViewItem *typed = addRow(with(numericRow(), ColDeviceType, "RouterDrv"));
    // Revalidating the rows sets the cell states that the colours depend on.
    for (myListViewItem *row : {valid, noResilience, typed})
        m_list->revalidateRow(row);
    // Joins the highlight, base and text colours with spaces, writing an unset role as empty; "  "
    // therefore means all three are left to the view.
    const auto colours = [this](myListViewItem *row, int column) {
        const zelk::CellColours c = zelk::cellColours(
            zelk::cellState(row->isRowValid(), row->isCellValid(column)),
            !m_list->isColumnInapplicable(row, column));
        QStringList names;
        for (const std::optional<QColor> &role : {c.highlight, c.base, c.text})
            names << (role ? role->name() : QString());
        return names.join(' ');
    };
    // An applicable cell on a valid row gets no overrides.
    QCOMPARE(colours(valid, ColName), QStringLiteral("  "));
    // Slot No. does not apply to an instance row, so on a valid row it gets all three roles set.
    QCOMPARE(colours(valid, ColSlotNo), QStringLiteral("#6495ed #d3d3d3 #696969"));
    QCOMPARE(colours(noResilience, ColName), QStringLiteral("#8b0000 #ffff00 #ff0000"));
    // A valid cell on an invalid row differs in colour depending on whether its column applies.
    QCOMPARE(colours(noResilience, ColInstance), QStringLiteral("#00008b #daa520 #696969"));
    QCOMPARE(colours(noResilience, ColResilience), QStringLiteral("#cd0000 #cdcd00 #ee0000"));
    // An invalid cell in a column that does not apply to the row, such as a device type on a
    // numeric row, keeps the view's highlight.
    QCOMPARE(colours(typed, ColDeviceType), QStringLiteral(" #ffa500 #ff0000"));
}

void TestLinkguardList::greyedCellsOfValidRows()
{
    myListViewItem *instance = addRow(instanceRow());
    myListViewItem *numeric = addRow(numericRow());
    myListViewItem *byName = addRow(byNameRow());
    for (myListViewItem *row : {instance, numeric, byName})
        m_list->revalidateRow(row);
    const auto greyed = [this](QTreeWidgetItem *row) {
        QList<int> grey;
        for (int c = 0; c < InputColumnCount; ++c) {
            if (m_list->isColumnInapplicable(row, c))
                grey << c;
        }
        return grey;
    };
    // Dev No. and device type are greyed for all three kinds. Beyond those, an instance row greys
    // Slot No., a numeric row greys the instance, and a by-name row greys the instance and the
    // workstations.
    QCOMPARE(greyed(instance), columns({2, 7, 8}));
    QCOMPARE(greyed(numeric), columns({1, 2, 7}));
    QCOMPARE(greyed(byName), columns({1, 2, 4, 7}));
}

void TestLinkguardList::renameAcceptedOnFocusLossIsTheListsChoice()
{
    // The default rename action is Reject until the setter changes it.
    QCOMPARE(m_list->defaultRenameAction(), Calm_ListView::Reject);
    m_list->setDefaultRenameAction(Calm_ListView::Accept);
    QCOMPARE(m_list->defaultRenameAction(), Calm_ListView::Accept);
    myListViewItem *row = addRow(numericRow());
    // A row is not renamable until a check has run on it.
    QVERIFY(!m_list->startRename(row, ColName));  // not yet checked: not renamable
    m_list->checkRow(row);
    QVERIFY(m_list->startRename(row, ColName));
    // The name held before editing is kept as the rename's original text.
    QCOMPARE(m_list->renameOriginalText(row), QStringLiteral("Drv_A"));
}

QTEST_MAIN(TestLinkguardList)
#include "tst_list.moc"
