/*
 * Qt Test cases for the instances editor dialog: each test builds a fresh rosterbookDlg on a
 * temporary directory, loads instance and device type lists written there, and checks the form,
 * its three tables and the dialog's current-selection fields. init() runs before every test and
 * rewrites both list files. Other files a test writes stay for the later tests. The cases cover
 * loading chosen by file-name ending, failed loads, header-click sorting that leaves the saved
 * file's order alone, type icons, rows read on demand, and a large list.
 */
#include "rosterbook/panel/instancescustomtable.h"
#include "rosterbook/panel/rosterbookdlg.h"
#include "rosterbook/panel/type_icons.h"

#include "config_alarm_utilities/tests/file_bytes.h"
#include "table_text.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace rosterbook;

namespace {

// The instance list the tests start from: three devices and two views, given out of id order so
// that sorting visibly moves rows. a_dev has no composite attribute and yard's is upper case. A
// save in sortClicksKeepFileOrder is compared byte for byte with this text.
const QByteArray kList =
    "<?xml version = '1.0' encoding='windows-1252' ?>\n"
    "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n"
    "<instances>\n"
    "    <instance id=\"b_dev\" type=\"Zeta\" ref=\"device=2,offset=4\" composite=\"no\" />\n"
    "    <instance id=\"hall\" alt_id=\"H\" type=\"View\" location=\"&lt;b&gt;x&lt;/b&gt;\" composite=\"yes\" >\n"
    "        <group id=\"g1\" instance=\"b_dev\" />\n"
    "        <group id=\"g2\" instance=\"a_dev\" />\n"
    "    </instance>\n"
    "    <instance id=\"a_dev\" type=\"Alpha\" ref=\"device=1,offset=0,complex=Q,x\" />\n"
    "    <instance id=\"c_dev\" type=\"Mid\" ref=\"device=3,offset=8\" composite=\"no\" />\n"
    "    <instance id=\"yard\" type=\"View\" composite=\"YES\" >\n"
    "        <group id=\"y1\" instance=\"c_dev\" />\n"
    "    </instance>\n"
    "</instances>\n";

} // namespace

class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void formAndColumns();
    void loadFillsTables();
    void groupsOfFirstView();
    void failedLoadEmptiesAndRefusesSave();
    void sortClicksKeepFileOrder();
    void tablesSortApart();
    void iconsFollowTypeList();
    void rowsReadWhenNeeded();
    void largeList();

private:
    // m_dir lives as long as the test object, so a file one test writes (bad_instances.xml,
    // Site_Instances.XML) is still there in later tests.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestPanel::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeAll(path("instances.xml"), kList));
    // The type list knows Alpha and Zeta only, so the Mid device in kList stays unknown.
    QVERIFY(writeAll(path("devicetypes.xml"),
                     "<devicetypes><type id=\"Alpha\"/><type id=\"Zeta\"/></devicetypes>"));
}

void TestPanel::formAndColumns()
{
    rosterbookDlg panel(m_dir.path());
    QCOMPARE(panel.windowTitle(), QString("rosterbookDlg"));
    QCOMPARE(panel.textLabel1_4->text(), QString("<h1>Instances Editor</h1>"));
    QCOMPARE(panel.tabWidget2->tabText(0), QString("Devices"));
    QCOMPARE(panel.tabWidget2->tabText(1), QString("Views"));
    QVERIFY(!panel.pushButtonPaste->isEnabled());
    // Minimum size of the form.
    QVERIFY(panel.width() >= 900 && panel.height() >= 574);
    // Nine columns in the order of DeviceEntry::cells(): id, alt id, type, the four ref parts
    // (device, offset, complex, misc), location, composite; so section 6 is the misc part.
    QCOMPARE(panel.tableDevices->columnCount(), 9);
    QCOMPARE(panel.tableDevices->model()->headerData(6, Qt::Horizontal).toString(), QString("Ref-misc"));
    // Five columns as ViewEntry::cells() gives them, and two for the group table: group id and
    // member instance.
    QCOMPARE(panel.tableViewTop->columnCount(), 5);
    QCOMPARE(panel.tableViewBottom->columnCount(), 2);
    QVERIFY(!panel.tableDevices->verticalHeader()->isVisible());
    QCOMPARE(panel.tableDevices->selectionBehavior(), QAbstractItemView::SelectRows);
    // Before any load, no name counts as unique and a save is refused.
    QVERIFY(!panel.instanceNameIsUnique("anything"));   // no list yet
    QVERIFY(!panel.saveFile(path("instances.xml")));
}

void TestPanel::loadFillsTables()
{
    rosterbookDlg panel(m_dir.path());
    // Spy made before the load so any cellChanged emitted while filling would be counted.
    QSignalSpy changed(panel.tableDevices, &instancesCustomTable::cellChanged);
    // The path's ending decides, in any letter case.
    QVERIFY(writeAll(path("Site_Instances.XML"), kList));
    QVERIFY(panel.loadFile(path("Site_Instances.XML")));
    QCOMPARE(changed.count(), 0);   // filled with signals off
    // Devices appear in file order; the two views go to the other table.
    QCOMPARE(column(panel.tableDevices, 0), (QStringList{"b_dev", "a_dev", "c_dev"}));
    QCOMPARE(panel.tableDevices->item(1, 5)->text(), QString("Q"));
    QCOMPARE(panel.tableDevices->item(1, 6)->text(), QString("x"));
    // a_dev has no composite attribute, yet its last cell reads "no": every device row gets that
    // constant.
    QCOMPARE(panel.tableDevices->item(1, 8)->text(), QString("no"));
    QCOMPARE(panel.tableDevices->item(2, 0)->data(rosterbookDlg::kElementIdRole).toString(),
             QString("c_dev"));
    QCOMPARE(column(panel.tableViewTop, 0), (QStringList{"hall", "yard"}));
    // "YES" still makes yard a view, and the cell shows "yes" because view rows carry a constant.
    QCOMPARE(column(panel.tableViewTop, 4), (QStringList{"yes", "yes"}));
    // The first device row becomes current once the table is filled.
    QCOMPARE(panel.currentDevice, QString("b_dev"));
    QCOMPARE(panel.tableDevices->currentRow(), 0);
    // Uniqueness is checked against views as well as devices.
    QVERIFY(!panel.instanceNameIsUnique("hall"));
    QVERIFY(panel.instanceNameIsUnique("free"));
    QVERIFY(!panel.dirty);

    // Any other file name reads nothing.
    QVERIFY(panel.loadFile(path("other.xml")));
    QCOMPARE(panel.tableDevices->rowCount(), 3);
}

void TestPanel::groupsOfFirstView()
{
    rosterbookDlg panel(m_dir.path());
    QVERIFY(panel.loadFile(path("instances.xml")));
    QCOMPARE(panel.currentView, QString("hall"));
    QCOMPARE(panel.labelViewName->text(), QString("hall"));
    // The view name is shown as plain text, not rich text.
    QCOMPARE(panel.labelViewName->textFormat(), Qt::PlainText);
    QCOMPARE(column(panel.tableViewBottom, 0), (QStringList{"g1", "g2"}));
    QCOMPARE(column(panel.tableViewBottom, 1), (QStringList{"b_dev", "a_dev"}));
    QCOMPARE(panel.currentGroup, QString("g1"));
    // Group names are checked within the current view: y1 belongs to yard, so it counts as free
    // while hall is current.
    QVERIFY(!panel.groupNameIsUnique("g2"));
    QVERIFY(panel.groupNameIsUnique("y1"));

    // Moving to the other view refills the group table.
    panel.tableViewTop->setCurrentCell(1, 2);
    QCOMPARE(panel.currentView, QString("yard"));
    QCOMPARE(column(panel.tableViewBottom, 0), (QStringList{"y1"}));
    QCOMPARE(panel.currentGroup, QString("y1"));
    panel.tableDevices->setCurrentCell(2, 3);
    QCOMPARE(panel.currentDevice, QString("c_dev"));

    // A reload shows the groups of the list now held.
    QVERIFY(panel.loadFile(path("instances.xml")));
    QCOMPARE(panel.currentView, QString("hall"));
    QCOMPARE(column(panel.tableViewBottom, 0), (QStringList{"g1", "g2"}));
}

void TestPanel::failedLoadEmptiesAndRefusesSave()
{
    rosterbookDlg panel(m_dir.path());
    QVERIFY(panel.loadFile(path("instances.xml")));
    const QByteArray types = readAll(path("devicetypes.xml"));
    // Type-list bytes under an instance-list name: the XML is well-formed but its root is
    // <devicetypes>, so the load must fail.
    QVERIFY(writeAll(path("bad_instances.xml"), types));
    QString error;
    QVERIFY(!panel.loadFile(path("bad_instances.xml"), &error));
    // The error names the file it came from.
    QVERIFY2(error.contains("bad_instances.xml"), qPrintable(error));
    QCOMPARE(panel.tableDevices->rowCount(), 0);
    QCOMPARE(panel.tableViewTop->rowCount(), 0);
    QCOMPARE(panel.tableViewBottom->rowCount(), 0);
    // After a failed load a save is refused and the file keeps its bytes.
    QVERIFY(!panel.saveFile(path("bad_instances.xml"), &error));
    QCOMPARE(readAll(path("bad_instances.xml")), types);

    // A failed type list leaves the ids as they were.
    QVERIFY(panel.loadFile(path("devicetypes.xml")));
    // bad_devicetypes.xml was never written, so this load fails.
    QVERIFY(!panel.loadFile(path("bad_devicetypes.xml"), &error));
    QCOMPARE(panel.validTypes, (QStringList{"Alpha", "Zeta"}));
    // A second load replaces the ids (none twice).
    QVERIFY(panel.loadFile(path("devicetypes.xml")));
    QCOMPARE(panel.validTypes, (QStringList{"Alpha", "Zeta"}));
}

void TestPanel::sortClicksKeepFileOrder()
{
    rosterbookDlg panel(m_dir.path());
    QVERIFY(panel.loadFile(path("instances.xml")));
    QHeaderView *header = panel.tableDevices->horizontalHeader();
    const QStringList asc{"Alpha", "Mid", "Zeta"};
    const QStringList desc{"Zeta", "Mid", "Alpha"};
    // Each click logs the table, column and direction; ignoreMessage both expects the line and
    // keeps it out of the output.
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableDevices on column 2 asc is 1");
    // The first click on a column sorts ascending; each further click on it flips the order.
    emit header->sectionClicked(2);
    QCOMPARE(column(panel.tableDevices, 2), asc);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableDevices on column 2 asc is 0");
    emit header->sectionClicked(2);
    QCOMPARE(column(panel.tableDevices, 2), desc);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableDevices on column 2 asc is 1");
    emit header->sectionClicked(2);
    QCOMPARE(column(panel.tableDevices, 2), asc);
    // Whole rows moved, each still knowing its element.
    QCOMPARE(column(panel.tableDevices, 0), (QStringList{"a_dev", "c_dev", "b_dev"}));
    QCOMPARE(panel.tableDevices->item(0, 0)->data(rosterbookDlg::kElementIdRole).toString(),
             QString("a_dev"));

    // The file keeps its element order.
    QVERIFY(panel.saveFile(path("instances.xml")));
    // Sorting changed only the view: the saved file equals kList exactly.
    QCOMPARE(readAll(path("instances.xml")), kList);
}

void TestPanel::tablesSortApart()
{
    rosterbookDlg panel(m_dir.path());
    QVERIFY(panel.loadFile(path("instances.xml")));
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableDevices on column 0 asc is 1");
    emit panel.tableDevices->horizontalHeader()->sectionClicked(0);
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableViewTop on column 0 asc is 1");
    emit panel.tableViewTop->horizontalHeader()->sectionClicked(0);
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableViewBottom on column 1 asc is 1");
    emit panel.tableViewBottom->horizontalHeader()->sectionClicked(1);
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableViewTop on column 0 asc is 0");
    // The clicks on the other tables did not reset tableViewTop's state, so this second click on
    // its column 0 sorts descending.
    emit panel.tableViewTop->horizontalHeader()->sectionClicked(0);
    QCOMPARE(column(panel.tableViewTop, 0), (QStringList{"yard", "hall"}));
    QCOMPARE(column(panel.tableDevices, 0), (QStringList{"a_dev", "b_dev", "c_dev"}));
    // The group table holds hall's groups (b_dev, a_dev), here sorted by member.
    QCOMPARE(column(panel.tableViewBottom, 1), (QStringList{"a_dev", "b_dev"}));
    QCOMPARE(panel.tableDevices->sortedColumn, 0);
    QCOMPARE(panel.tableViewTop->sortAscending, 0);
    QCOMPARE(panel.tableViewBottom->sortedColumn, 1);

    // The overloads: an explicit order on a new column.
    QTest::ignoreMessage(QtDebugMsg, "Sorting tableDevices on column 2 asc is 0");
    // Two-argument form: order 0 (descending) on a column not sorted before.
    panel.tableDevices->sortColumn(2, 0);
    QCOMPARE(column(panel.tableDevices, 2), (QStringList{"Zeta", "Mid", "Alpha"}));
}

void TestPanel::iconsFollowTypeList()
{
    // Icons are compared as 16 by 16 images.
    const auto iconKey = [](const instancesCustomTable *t, int row) {
        return t->item(row, 2)->icon().pixmap(16, 16).toImage();
    };
    const QImage tick = validTypeIcon().pixmap(16, 16).toImage();
    const QImage cross = invalidTypeIcon().pixmap(16, 16).toImage();
    QVERIFY(tick != cross);

    rosterbookDlg panel(m_dir.path());
    // Editable, so the flag checks below mean something.
    panel.setEditable(true);
    QVERIFY(panel.loadFile(path("instances.xml")));
    // Before the type list: every type a cross, and no edits of the cell.
    for (int r = 0; r < 3; ++r) {
        QCOMPARE(iconKey(panel.tableDevices, r), cross);
        // Until a type list loads, no type cell is editable.
        QVERIFY(!(panel.tableDevices->item(r, 2)->flags() & Qt::ItemIsEditable));
    }
    QSignalSpy changed(panel.tableDevices, &instancesCustomTable::cellChanged);
    QVERIFY(panel.loadFile(path("devicetypes.xml")));
    // Marking the rows with icons emits no cellChanged.
    QCOMPARE(changed.count(), 0);
    QVERIFY(panel.typesKnown());
    QCOMPARE(iconKey(panel.tableDevices, 0), tick);    // Zeta
    QCOMPARE(iconKey(panel.tableDevices, 1), tick);    // Alpha
    QCOMPARE(iconKey(panel.tableDevices, 2), cross);   // Mid
    // Once a type list is known, type cells are editable, even for a type it lacks.
    QVERIFY(panel.tableDevices->item(2, 2)->flags() & Qt::ItemIsEditable);

    // The other order gives the same icons.
    rosterbookDlg other(m_dir.path());
    QVERIFY(other.loadFile(path("devicetypes.xml")));
    QVERIFY(other.loadFile(path("instances.xml")));
    for (int r = 0; r < 3; ++r)
        QCOMPARE(iconKey(other.tableDevices, r), iconKey(panel.tableDevices, r));
    // Native icon sizes, as type_icons.h describes them.
    QCOMPARE(validTypeIcon().availableSizes().value(0), QSize(15, 15));
    QCOMPARE(invalidTypeIcon().availableSizes().value(0), QSize(14, 14));
}

void TestPanel::rowsReadWhenNeeded()
{
    // A freshly loaded table reads its rows only when something needs them:
    // a sort on any column before any row was read orders whole rows as
    // sorting the list's own rows does, each row still knowing its element.
    InstanceList list;
    // The list read directly gives the expected cells, independent of the tables.
    QVERIFY(list.load(path("instances.xml")));
    QList<DeviceEntry> devices;
    QList<ViewEntry> views;
    list.rows(devices, views);
    QList<QStringList> deviceCells;
    for (const DeviceEntry &d : std::as_const(devices))
        deviceCells << d.cells();
    QList<QStringList> viewCells;
    for (const ViewEntry &v : std::as_const(views))
        viewCells << v.cells();
    const auto check = [](instancesCustomTable *table, QList<QStringList> expected, int c) {
        // Stable sort: rows with equal keys keep file order. For example, device column 8 is "no"
        // in every row, so the order stays b_dev, a_dev, c_dev.
        std::stable_sort(expected.begin(), expected.end(),
                         [c](const QStringList &a, const QStringList &b) { return a.at(c) < b.at(c); });
        QTest::ignoreMessage(QtDebugMsg, qPrintable(QStringLiteral("Sorting %1 on column %2 asc is 1")
                                                        .arg(table->tableName).arg(c)));
        // One-argument form; as the first sort of this column, it is ascending.
        table->sortColumn(c);
        QCOMPARE(table->rowCount(), int(expected.size()));
        for (int r = 0; r < table->rowCount(); ++r) {
            // Column 0's item carries the element id, matching the expected row's first cell.
            QCOMPARE(table->item(r, 0)->data(rosterbookDlg::kElementIdRole).toString(), expected.at(r).at(0));
            QStringList cells;
            for (int k = 0; k < table->columnCount(); ++k)
                cells << table->cellText(r, k);
            QCOMPARE(cells, expected.at(r));
        }
    };
    for (int c = 0; c < 9; ++c) {
        // A fresh panel per column, so this sort is the first thing to read the rows.
        rosterbookDlg panel(m_dir.path());
        QVERIFY(panel.loadFile(path("instances.xml")));
        check(panel.tableDevices, deviceCells, c);
    }
    for (int c = 0; c < 5; ++c) {
        rosterbookDlg panel(m_dir.path());
        QVERIFY(panel.loadFile(path("instances.xml")));
        check(panel.tableViewTop, viewCells, c);
    }

    // A row read after the type list changed is marked by the list it was
    // marked by (the tables mark every row when a type list loads).
    rosterbookDlg panel(m_dir.path());
    QVERIFY(panel.loadFile(path("instances.xml")));
    QVERIFY(panel.loadFile(path("devicetypes.xml")));
    // Setting validTypes directly does not re-mark rows: Zeta keeps its tick and Mid its cross, as
    // the loaded type list decided.
    panel.validTypes = QStringList{"Mid"};
    const QImage tick = validTypeIcon().pixmap(16, 16).toImage();
    const QImage cross = invalidTypeIcon().pixmap(16, 16).toImage();
    QCOMPARE(panel.tableDevices->item(0, 2)->icon().pixmap(16, 16).toImage(), tick);    // Zeta
    QCOMPARE(panel.tableDevices->item(2, 2)->icon().pixmap(16, 16).toImage(), cross);   // Mid
}

void TestPanel::largeList()
{
    // 2500 devices, then 1150 views, each with one group pointing at a device of the same number.
    QByteArray bytes = "<instances>\n";
    for (int i = 0; i < 2500; ++i)
        bytes += QStringLiteral("<instance id=\"d%1\" type=\"T\" ref=\"device=%1,offset=0\"/>\n")
                     .arg(i).toUtf8();
    for (int i = 0; i < 1150; ++i)
        bytes += QStringLiteral("<instance id=\"v%1\" composite=\"yes\"><group id=\"g\" "
                                "instance=\"d%1\"/></instance>\n").arg(i).toUtf8();
    bytes += "</instances>\n";
    QVERIFY(writeAll(path("big_instances.xml"), bytes));
    rosterbookDlg panel(m_dir.path());
    QVERIFY(panel.loadFile(path("big_instances.xml")));
    QCOMPARE(panel.tableDevices->rowCount(), 2500);
    QCOMPARE(panel.tableViewTop->rowCount(), 1150);
    // Only the first view's single group is shown.
    QCOMPARE(panel.tableViewBottom->rowCount(), 1);
}

// Creates the application object and runs every private slot in turn, with init() before each.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
