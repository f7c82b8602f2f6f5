// The instances editor's editing operations on the panel: new names, cell
// edits, duplicate, delete, copy and paste, the type picker, and reading the
// file again under unapplied edits.
#include "rosterbook/panel/devicetypes.h"
#include "rosterbook/panel/instancescustomtable.h"
#include "rosterbook/panel/rosterbookdlg.h"
#include "rosterbook/panel/type_icons.h"
#include "rosterbook/records/naming.h"

#include "config_alarm_utilities/tests/file_bytes.h"
#include "rosterbook/editing/tests/instances_fixture.h"
#include "table_text.h"
#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QPushButton>
#include <QListWidget>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace rosterbook;

namespace {

using fixture::kList;
using fixture::kTypes;

// The ids of the list's `instance` elements, in document order.
QStringList ids(const rosterbookDlg &panel)
{
    QStringList out;
    for (QDomElement e = panel.document->root().firstChildElement("instance"); !e.isNull();
         e = e.nextSiblingElement("instance"))
        out << e.attribute("id");
    return out;
}

QDomElement first(const rosterbookDlg &panel, const QString &id)
{
    return panel.document->firstInstance(id);
}

QStringList groupIds(const QDomElement &view)
{
    QStringList out;
    for (QDomElement g = view.firstChildElement("group"); !g.isNull();
         g = g.nextSiblingElement("group"))
        out << g.attribute("id") + "=" + g.attribute("instance");
    return out;
}

int rowOf(const instancesCustomTable *table, const QString &text)
{
    return int(column(table, 0).indexOf(text));
}

// Selects whole rows of a table (and nothing else), neighbours as one
// range as a drag selects them.
void selectRows(instancesCustomTable *table, const QList<int> &rows)
{
    table->clearSelection();
    for (int i = 0; i < rows.size();) {
        int j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        table->setRangeSelected(
            QTableWidgetSelectionRange(rows.at(i), 0, rows.at(j), table->columnCount() - 1), true);
        i = j + 1;
    }
}

// Makes a views table the one the "Views" page acts on, as a right click
// on it does.
void target(rosterbookDlg &panel, instancesCustomTable *table)
{
    panel.tabWidget2->setCurrentIndex(1);
    emit table->contextMenuRequested(0, 0, QPoint());
}

// Each row's cells joined by "|", top to bottom.
QStringList rowLines(const instancesCustomTable *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c)
            cells << table->cellText(r, c);
        out << cells.join('|');
    }
    return out;
}

QImage iconOf(const instancesCustomTable *t, int row)
{
    return t->item(row, 2)->icon().pixmap(16, 16).toImage();
}

QLineEdit *openEditor(const instancesCustomTable *table)
{
    for (QLineEdit *e : table->viewport()->findChildren<QLineEdit *>()) {
        if (e->isVisible())
            return e;
    }
    return nullptr;
}

} // namespace

class TestOperations : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void names_data();
    void names();
    void newRows();
    void newGroupCounting_data();
    void newGroupCounting();

    void idEditRefusedAndEscape();
    void cellEdits();
    void secondEditAfterRename();
    void viewAndGroupRenames();
    void groupEditsAfterViewDuplicate();

    void duplicateDevices();
    void duplicateViewsAndGroups();
    void deleteRows();
    void deleteRunsOfRows();
    void deleteGroupOfARepeatedId();
    void deleteRowOfARepeatedId_data();
    void deleteRowOfARepeatedId();

    void pasteDeviceLines();
    void viewsCopiedPastedOnDevices();
    void viewsFragmentReplacesAndSkips();
    void pasteButtonRule_data();
    void pasteButtonRule();
    void viewsPageFromButtons();

    void picker();
    void noSignalLoops();
    void readOnlyChangesNothing();

    void reloadKeepsEdits();
    void reloadKeepsTheViewShown();

private:
    void load(rosterbookDlg &panel);
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

void TestOperations::init()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(writeAll(path("instances.xml"), kList));
    QVERIFY(writeAll(path("devicetypes.xml"), kTypes));
    QGuiApplication::clipboard()->clear();
}

void TestOperations::load(rosterbookDlg &panel)
{
    QVERIFY(panel.loadFile(path("devicetypes.xml")));
    QVERIFY(panel.loadFile(path("instances.xml")));
    panel.setEditable(true);
}

void TestOperations::names_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("taken");
    QTest::addColumn<QString>("copy");
    QTest::newRow("first copy") << "Cam1" << QStringList{"Cam1"} << "copy_1_of_Cam1";
    QTest::newRow("second copy") << "Cam1" << QStringList{"Cam1", "copy_1_of_Cam1"}
                                 << "copy_2_of_Cam1";
    QTest::newRow("copy of a copy") << "copy_1_of_Cam1" << QStringList{"Cam1", "copy_1_of_Cam1"}
                                    << "copy_2_of_Cam1";
    QTest::newRow("copy_ without _of_") << "copy_machine" << QStringList{"copy_machine"}
                                        << "copy_1_of_copy_machine";
}

void TestOperations::names()
{
    QFETCH(QString, name);
    QFETCH(QStringList, taken);
    QFETCH(QString, copy);
    QCOMPARE(copyName(name, [&](const QString &n) { return !taken.contains(n); }), copy);
}

void TestOperations::newRows()
{
    QVERIFY(writeAll(path("instances.xml"), "<instances>\n</instances>\n"));
    rosterbookDlg panel(m_dir.path());
    load(panel);
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    for (int i = 0; i < 3; ++i)
        panel.doCreateNewInstance();
    QCOMPARE(column(panel.tableDevices, 0),
             (QStringList{"New_Instance", "1_New_Instance", "2_New_Instance"}));
    QCOMPARE(ids(panel), column(panel.tableDevices, 0));
    QCOMPARE(first(panel, "1_New_Instance").attribute("ref"), QString("device=,offset="));
    QCOMPARE(first(panel, "1_New_Instance").attribute("type"), QString());
    QCOMPARE(first(panel, "1_New_Instance").attribute("composite"), QString("no"));
    QCOMPARE(panel.currentDevice, QString("2_New_Instance"));
    QCOMPARE(commands.count(), 3);
    QCOMPARE(commands.at(0), (QList<QVariant>{"dirty", QString()}));

    // Views: a new view in the views table; with neither table chosen
    // nothing but "dirty".
    panel.tabWidget2->setCurrentIndex(1);
    panel.doCreateNewInstance();
    QCOMPARE(panel.tableViewTop->rowCount(), 0);
    QCOMPARE(commands.count(), 4);
    target(panel, panel.tableViewTop);
    panel.doCreateNewInstance();
    QCOMPARE(column(panel.tableViewTop, 0), QStringList{"3_New_Instance"});
    QCOMPARE(first(panel, "3_New_Instance").attribute("composite"), QString("yes"));
}

void TestOperations::newGroupCounting_data()
{
    QTest::addColumn<QStringList>("instances");
    QTest::addColumn<QString>("group");
    QTest::newRow("New_Instance free") << QStringList{} << "1_New_Group";
    QTest::newRow("New_Instance taken") << QStringList{"New_Instance"} << "2_New_Group";
    QTest::newRow("two taken") << QStringList{"New_Instance", "1_New_Instance"} << "3_New_Group";
}

void TestOperations::newGroupCounting()
{
    QFETCH(QStringList, instances);
    QFETCH(QString, group);
    QByteArray list = "<instances><instance id=\"v\" composite=\"yes\"><group id=\"New_Group\" "
                      "instance=\"\"/></instance>";
    for (const QString &i : instances)
        list += "<instance id=\"" + i.toUtf8() + "\" composite=\"no\"/>";
    QVERIFY(writeAll(path("instances.xml"), list + "</instances>"));
    rosterbookDlg panel(m_dir.path());
    load(panel);
    target(panel, panel.tableViewBottom);
    panel.doCreateNewInstance();
    QCOMPARE(column(panel.tableViewBottom, 0), (QStringList{"New_Group", group}));
    QCOMPARE(groupIds(first(panel, "v")), (QStringList{"New_Group=", group + "="}));
}

void TestOperations::idEditRefusedAndEscape()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    panel.show();
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    // A taken name (also a view's) is put back, the editor opens again.
    panel.tableDevices->setCurrentCell(0, 0);
    panel.tableDevices->item(0, 0)->setText("hall");
    QCOMPARE(panel.tableDevices->item(0, 0)->text(), QString("Cam1"));
    QCOMPARE(commands.count(), 0);
    QCOMPARE(first(panel, "Cam1").attribute("type"), QString("Camera"));
    QCoreApplication::processEvents();
    QLineEdit *editor = openEditor(panel.tableDevices);
    QVERIFY(editor);
    QCOMPARE(editor->text(), QString("Cam1"));
    // Escape leaves the cell as it is.
    editor->setText("typed");
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QVERIFY(!openEditor(panel.tableDevices));
    QCOMPARE(panel.tableDevices->item(0, 0)->text(), QString("Cam1"));
    QCOMPARE(commands.count(), 0);
    QCOMPARE(ids(panel).count("Cam1"), 1);
}

void TestOperations::cellEdits()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    const QImage tick = validTypeIcon().pixmap(16, 16).toImage();
    const QImage cross = invalidTypeIcon().pixmap(16, 16).toImage();
    const int cam = rowOf(panel.tableDevices, "Cam1");

    // A type that is not valid: the cross, nothing stored, no "dirty".
    panel.tableDevices->item(cam, 2)->setText("Nope");
    QCOMPARE(iconOf(panel.tableDevices, cam), cross);
    QCOMPARE(first(panel, "Cam1").attribute("type"), QString("Camera"));
    QCOMPARE(commands.count(), 0);
    panel.tableDevices->item(cam, 2)->setText("Mixer");
    QCOMPARE(iconOf(panel.tableDevices, cam), tick);
    QCOMPARE(first(panel, "Cam1").attribute("type"), QString("Mixer"));

    // A ref cell rebuilds ref from the four columns.
    panel.tableDevices->item(cam, 5)->setText("cx");
    QCOMPARE(first(panel, "Cam1").attribute("ref"), QString("device=12,offset=100,complex=cx"));
    panel.tableDevices->item(cam, 3)->setText("13");
    QCOMPARE(first(panel, "Cam1").attribute("ref"), QString("device=13,offset=100,complex=cx"));
    panel.tableDevices->item(cam, 7)->setText("Studio");
    QCOMPARE(first(panel, "Cam1").attribute("location"), QString("Studio"));
    panel.tableDevices->item(cam, 1)->setText("Back");
    QCOMPARE(first(panel, "Cam1").attribute("alt_id"), QString("Back"));

    // The composite column: "dirty" and nothing else.
    const int before = int(commands.count());
    panel.tableDevices->item(cam, 8)->setText("yes");
    QCOMPARE(commands.count(), before + 1);
    QCOMPARE(first(panel, "Cam1").attribute("composite"), QString("no"));

    // A name standing twice: the first element is edited.
    const int twice = rowOf(panel.tableDevices, "Twice");
    panel.tableDevices->item(twice, 7)->setText("first");
    const QList<QDomElement> both = panel.document->instancesNamed("Twice");
    QCOMPARE(both.at(0).attribute("location"), QString("first"));
    QCOMPARE(both.at(1).hasAttribute("location"), false);
}

void TestOperations::secondEditAfterRename()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    // Sorted, so the row of Mix is not where the file has it.
    panel.tableDevices->sortColumn(0, 0);
    const int mix = rowOf(panel.tableDevices, "Mix");
    panel.tableDevices->setCurrentCell(mix, 0);
    panel.tableDevices->item(mix, 0)->setText("Mixer1");
    QCOMPARE(panel.currentDevice, QString("Mixer1"));
    panel.tableDevices->item(mix, 7)->setText("Booth");
    QCOMPARE(first(panel, "Mixer1").attribute("location"), QString("Booth"));
    QVERIFY(panel.instanceNameIsUnique("Mix"));
    QVERIFY(!ids(panel).contains("Mix"));
}

void TestOperations::viewAndGroupRenames()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    panel.show();
    // A view renamed; the label follows; a taken name is put back.
    panel.tableViewTop->item(0, 0)->setText("hall2");
    QCOMPARE(ids(panel).mid(1, 1), QStringList{"hall2"});
    QCOMPARE(panel.labelViewName->text(), QString("hall2"));
    QCOMPARE(panel.currentView, QString("hall2"));
    panel.tableViewTop->item(0, 3)->setText("L2");
    QCOMPARE(first(panel, "hall2").attribute("location"), QString("L2"));
    panel.tableViewTop->item(0, 0)->setText("Cam1");
    QCOMPARE(panel.tableViewTop->item(0, 0)->text(), QString("hall2"));
    QCOMPARE(first(panel, "Cam1").attribute("composite"), QString("no"));

    // A group renamed, its member changed; a name of another group refused.
    panel.tableViewBottom->item(0, 0)->setText("g9");
    panel.tableViewBottom->item(0, 1)->setText("Twice");
    QCOMPARE(groupIds(first(panel, "hall2")), (QStringList{"g9=Twice", "g2=Mix"}));
    panel.tableViewBottom->item(1, 0)->setText("g9");
    QCOMPARE(panel.tableViewBottom->item(1, 0)->text(), QString("g2"));
    QCOMPARE(groupIds(first(panel, "hall2")), (QStringList{"g9=Twice", "g2=Mix"}));
}

void TestOperations::groupEditsAfterViewDuplicate()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    target(panel, panel.tableViewTop);
    selectRows(panel.tableViewTop, {0});
    panel.doDuplicateInstance();
    // The group table and currentView stay on the view shown.
    QCOMPARE(panel.currentView, QString("hall"));
    QCOMPARE(panel.labelViewName->text(), QString("hall"));
    panel.tableViewBottom->item(1, 1)->setText("Cam1");
    // "hall" is now the last element; the copy in the old place keeps g2=Mix.
    QCOMPARE(groupIds(first(panel, "hall")), (QStringList{"g1=Cam1", "g2=Cam1"}));
    QCOMPARE(groupIds(first(panel, "copy_1_of_hall")), (QStringList{"g1=Cam1", "g2=Mix"}));
}

void TestOperations::duplicateDevices()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    selectRows(panel.tableDevices, {rowOf(panel.tableDevices, "Cam1")});
    panel.doDuplicateInstance();
    panel.doDuplicateInstance();
    QCOMPARE(column(panel.tableDevices, 0).mid(4),
             (QStringList{"copy_1_of_Cam1", "copy_2_of_Cam1"}));
    QCOMPARE(panel.currentDevice, QString("copy_2_of_Cam1"));
    QCOMPARE(column(panel.tableDevices, 8).mid(4), (QStringList{"no", "no"}));
    QCOMPARE(panel.tableDevices->item(5, 4)->text(), QString("100"));
    QCOMPARE(commands.count(), 2);
    // A copy of a copy counts on from the original's name.
    selectRows(panel.tableDevices, {rowOf(panel.tableDevices, "copy_1_of_Cam1")});
    panel.doDuplicateInstance();
    QCOMPARE(column(panel.tableDevices, 0).last(), QString("copy_3_of_Cam1"));

    // The saved file: the copy's name where Cam1 stood, Cam1 last.
    QVERIFY(panel.saveFile(path("instances.xml")));
    InstanceList saved;
    QVERIFY(saved.load(path("instances.xml")));
    QStringList order;
    for (const DeviceEntry &d : saved.devices())
        order << d.id;
    QCOMPARE(order, (QStringList{"copy_3_of_Cam1", "Mix", "Twice", "Twice", "copy_2_of_Cam1",
                                 "Cam1", "copy_1_of_Cam1"}));
    QCOMPARE(saved.devices().last().ref.offset, QString("100"));
    // Every row still names an element.
    for (const QString &id : column(panel.tableDevices, 0))
        QVERIFY2(!saved.instanceNameIsUnique(id), qPrintable(id));
}

void TestOperations::duplicateViewsAndGroups()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    target(panel, panel.tableViewTop);
    selectRows(panel.tableViewTop, {0, 1});
    panel.doDuplicateInstance();
    QCOMPARE(column(panel.tableViewTop, 0),
             (QStringList{"hall", "yard", "copy_1_of_hall", "copy_1_of_yard"}));
    QCOMPARE(column(panel.tableViewTop, 4), (QStringList{"yes", "yes", "yes", "yes"}));
    QCOMPARE(ids(panel).last(), QString("yard"));
    QCOMPARE(groupIds(first(panel, "copy_1_of_yard")), QStringList{"y1=Mix"});
    QCOMPARE(groupIds(first(panel, "yard")), QStringList{"y1=Mix"});

    // Groups: the names made in one go are all different (two rows "a" and
    // "copy_1_of_a" give copy_2_of_a and copy_3_of_a).
    QVERIFY(writeAll(path("instances.xml"),
                     "<instances><instance id=\"v\" composite=\"yes\"><group id=\"a\" "
                     "instance=\"x\"/><group id=\"copy_1_of_a\" instance=\"y\"/></instance>"
                     "</instances>"));
    QVERIFY(panel.loadFile(path("instances.xml")));
    target(panel, panel.tableViewBottom);
    selectRows(panel.tableViewBottom, {0, 1});
    panel.doDuplicateInstance();
    QCOMPARE(column(panel.tableViewBottom, 0),
             (QStringList{"a", "copy_1_of_a", "copy_2_of_a", "copy_3_of_a"}));
    QCOMPARE(groupIds(first(panel, "v")),
             (QStringList{"copy_2_of_a=x", "copy_3_of_a=y", "a=x", "copy_1_of_a=y"}));
}

void TestOperations::deleteRows()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    // A name standing twice: the first element goes.
    selectRows(panel.tableDevices, {rowOf(panel.tableDevices, "Twice")});
    panel.doDeleteInstance();
    QCOMPARE(panel.document->instancesNamed("Twice").size(), 1);
    QCOMPARE(first(panel, "Twice").attribute("type"), QString("Mixer"));
    QCOMPARE(column(panel.tableDevices, 0), (QStringList{"Cam1", "Mix", "Twice"}));

    // A group of the view shown, then the view shown: the group table and
    // label empty.
    target(panel, panel.tableViewBottom);
    selectRows(panel.tableViewBottom, {0});
    panel.doDeleteInstance();
    QCOMPARE(groupIds(first(panel, "hall")), QStringList{"g2=Mix"});
    target(panel, panel.tableViewTop);
    selectRows(panel.tableViewTop, {0});
    panel.doDeleteInstance();
    QCOMPARE(column(panel.tableViewTop, 0), QStringList{"yard"});
    QCOMPARE(panel.tableViewBottom->rowCount(), 0);
    QCOMPARE(panel.labelViewName->text(), QString());
    QVERIFY(panel.currentView.isEmpty());
    QVERIFY(!ids(panel).contains("hall"));
}

// Rows picked in runs and one by one, on a sorted table: the rows picked go
// with their elements, every other row stays with its own cells and
// element, nothing stays selected, and the current row is one left.
void TestOperations::deleteRunsOfRows()
{
    QByteArray list = "<instances>\n";
    for (int i = 0; i < 30; ++i)
        list += "    <instance id=\"D" + QByteArray::number(100 + i) + "\" type=\"Camera\" ref=\"device="
                + QByteArray::number(i) + ",offset=0\" composite=\"no\" />\n";
    QVERIFY(writeAll(path("instances.xml"), list + "</instances>\n"));
    rosterbookDlg panel(m_dir.path());
    load(panel);
    panel.show();   // the view follows the rows as on the screen
    instancesCustomTable *devices = panel.tableDevices;
    devices->sortColumn(0);
    devices->sortColumn(0);   // descending: D129 first
    QCOMPARE(devices->cellText(0, 0), QString("D129"));
    const QList<int> picked{0, 1, 2, 5, 7, 8, 20, 29};
    QStringList gone;
    for (int r : picked)
        gone << devices->cellText(r, 0);
    devices->setCurrentCell(8, 0);
    selectRows(devices, picked);
    panel.doDeleteInstance();
    QCoreApplication::processEvents();

    QCOMPARE(devices->rowCount(), 30 - int(picked.size()));
    QVERIFY(devices->selectionModel()->selection().isEmpty());
    QStringList expected;
    for (int i = 129; i >= 100; --i) {
        const QString id = "D" + QString::number(i);
        if (!gone.contains(id))
            expected << id + "||Camera|" + QString::number(i - 100) + "|0||||no";
    }
    QCOMPARE(rowLines(devices), expected);
    for (const QString &id : std::as_const(gone))
        QVERIFY2(panel.document->instancesNamed(id).isEmpty(), qPrintable(id));
    QCOMPARE(ids(panel).size(), 30 - int(picked.size()));
    for (int r = 0; r < devices->rowCount(); ++r)
        QCOMPARE(devices->rows()->rowId(r), devices->cellText(r, 0));
    QCOMPARE(devices->verticalHeader()->count(), devices->rowCount());
    QVERIFY(devices->visualRect(devices->rows()->index(devices->rowCount() - 1, 0)).isValid());
    // The current row (D121, gone with D122) moved to the nearest row kept
    // above it, as a removal moves it.
    QVERIFY(devices->currentIndex().isValid());
    QCOMPARE(devices->cellText(devices->currentIndex().row(), 0), QString("D123"));

    // The rows left take edits as before.
    const int row = rowOf(devices, "D110");
    devices->item(row, 7).setText("Shed");
    QCOMPARE(first(panel, "D110").attribute("location"), QString("Shed"));
}

// A view whose file repeats a group id: a group goes by its id (the first
// of it), and the table then shows the groups the view holds.
void TestOperations::deleteGroupOfARepeatedId()
{
    QVERIFY(writeAll(path("instances.xml"),
                     "<instances><instance id=\"hall\" composite=\"yes\">"
                     "<group id=\"g\" instance=\"A\"/><group id=\"g\" instance=\"B\"/>"
                     "<group id=\"h\" instance=\"C\"/></instance></instances>"));
    rosterbookDlg panel(m_dir.path());
    load(panel);
    target(panel, panel.tableViewBottom);
    QCOMPARE(column(panel.tableViewBottom, 1), (QStringList{"A", "B", "C"}));
    selectRows(panel.tableViewBottom, {1});
    panel.doDeleteInstance();
    QCOMPARE(groupIds(first(panel, "hall")), (QStringList{"g=B", "h=C"}));
    QCOMPARE(column(panel.tableViewBottom, 0), (QStringList{"g", "h"}));
    QCOMPARE(column(panel.tableViewBottom, 1), (QStringList{"B", "C"}));
    QCOMPARE(panel.labelViewName->text(), QString("hall"));
}

// A file that repeats an instance id: deleting a row of it removes the
// first element of the id, which need not be the row picked; the tables
// then show the elements the list still holds.
void TestOperations::deleteRowOfARepeatedId_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("views");   // the views table, else the devices
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("left");   // the ids in the list
    QTest::addColumn<QStringList>("devices");
    QTest::addColumn<QStringList>("viewRows");
    QTest::addColumn<QStringList>("groups");

    QTest::newRow("second device of the id")
        << kList << false << 3 << QStringList{"Cam1", "hall", "Mix", "yard", "Twice"}
        << QStringList{"Cam1|Front|Camera|12|100|||A|no", "Mix||Mixer|4|16|quad|||no",
                       "Twice||Mixer|2|2||||no"}
        << QStringList{"hall|H|View|L|yes", "yard||View||yes"}
        << QStringList{"g1|Cam1", "g2|Mix"};
    QTest::newRow("device after a view of the id")
        << QByteArray("<instances><instance id=\"X\" composite=\"yes\">"
                      "<group id=\"g\" instance=\"D\"/></instance>"
                      "<instance id=\"D\" type=\"Camera\" composite=\"no\"/>"
                      "<instance id=\"X\" type=\"Mixer\" ref=\"device=5,offset=6\" composite=\"no\"/>"
                      "</instances>")
        << false << 1 << QStringList{"D", "X"}
        << QStringList{"D||Camera||||||no", "X||Mixer|5|6||||no"} << QStringList{}
        << QStringList{};
    QTest::newRow("second view of the id")
        << QByteArray("<instances><instance id=\"V\" alt_id=\"one\" composite=\"yes\">"
                      "<group id=\"g1\" instance=\"A\"/></instance>"
                      "<instance id=\"W\" composite=\"yes\"/>"
                      "<instance id=\"V\" alt_id=\"two\" composite=\"yes\">"
                      "<group id=\"g2\" instance=\"B\"/></instance></instances>")
        << true << 2 << QStringList{"W", "V"} << QStringList{}
        << QStringList{"V|two|||yes", "W||||yes"} << QStringList{"g2|B"};
}

void TestOperations::deleteRowOfARepeatedId()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, views);
    QFETCH(int, row);
    QFETCH(QStringList, left);
    QFETCH(QStringList, devices);
    QFETCH(QStringList, viewRows);
    QFETCH(QStringList, groups);
    QVERIFY(writeAll(path("instances.xml"), file));
    rosterbookDlg panel(m_dir.path());
    load(panel);
    instancesCustomTable *table = panel.tableDevices;
    if (views) {
        table = panel.tableViewTop;
        target(panel, table);
    }
    selectRows(table, {row});
    panel.doDeleteInstance();
    QCOMPARE(ids(panel), left);
    QCOMPARE(rowLines(panel.tableDevices), devices);
    QCOMPARE(rowLines(panel.tableViewTop), viewRows);
    QCOMPARE(rowLines(panel.tableViewBottom), groups);
    QCOMPARE(panel.labelViewName->text(), groups.isEmpty() ? QString() : panel.currentView);
    QCOMPARE(panel.currentView.isEmpty(), groups.isEmpty());
    // Every device row marks its type by the type list.
    for (int r = 0; r < panel.tableDevices->rowCount(); ++r)
        QCOMPARE(iconOf(panel.tableDevices, r), validTypeIcon().pixmap(16, 16).toImage());
}

void TestOperations::pasteDeviceLines()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    // Fewer than two cells in the first line: nothing.
    QGuiApplication::clipboard()->setText("Solo\nA\tB\n");
    panel.pasteDeviceData();
    QCOMPARE(panel.tableDevices->rowCount(), 4);
    QCOMPARE(commands.count(), 0);
    QVERIFY(!QApplication::overrideCursor());

    // A new name of two cells, an existing name updated (CR LF, an empty
    // line, cells past the ninth ignored).
    QGuiApplication::clipboard()->setText(
        "Cam2\tCamera\r\n\r\nMix\tM-alt\tCamera\t5\t6\t\t\tBooth\tno\textra\r\n");
    panel.pasteDeviceData();
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(commands.count(), 1);
    const int cam2 = rowOf(panel.tableDevices, "Cam2");
    QCOMPARE(cam2, 4);
    QCOMPARE(panel.tableDevices->item(cam2, 1)->text(), QString("Camera"));
    QCOMPARE(first(panel, "Cam2").attribute("alt_id"), QString("Camera"));
    QCOMPARE(first(panel, "Cam2").attribute("ref"), QString("device=,offset="));
    const QDomElement mix = first(panel, "Mix");
    QCOMPARE(mix.attribute("alt_id"), QString("M-alt"));
    QCOMPARE(mix.attribute("type"), QString("Camera"));
    QCOMPARE(mix.attribute("ref"), QString("device=5,offset=6"));
    QCOMPARE(mix.attribute("location"), QString("Booth"));
    QCOMPARE(panel.tableDevices->item(rowOf(panel.tableDevices, "Mix"), 3)->text(), QString("5"));

    // Text over the clipboard cap pastes nothing.
    QGuiApplication::clipboard()->setText("Big\tCamera\n" + QString(5 * 1024 * 1024, QLatin1Char('x')));
    panel.pasteDeviceData();
    QCOMPARE(panel.tableDevices->rowCount(), 5);
    QVERIFY(!QApplication::overrideCursor());

    // A name of a view is skipped, and the user told once.
    zelk::prompt::Recorder recorder;
    QGuiApplication::clipboard()->setText("hall\tCamera\nyard\tCamera\nNew1\tCamera");
    panel.pasteDeviceData();
    QCOMPARE(recorder.count(zelk::prompt::Kind::Warning), 1);
    QVERIFY(recorder.log().first().contains("hall: a view has this name"));
    QVERIFY(recorder.log().first().contains("yard: a view has this name"));
    QCOMPARE(first(panel, "hall").attribute("composite"), QString("yes"));
    QCOMPARE(first(panel, "hall").attribute("type"), QString("View"));
    QCOMPARE(column(panel.tableDevices, 0).last(), QString("New1"));
}

void TestOperations::viewsCopiedPastedOnDevices()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    target(panel, panel.tableViewTop);
    selectRows(panel.tableViewTop, {0});
    panel.pushButtonCopy->click();
    const QString text = QGuiApplication::clipboard()->text();
    QVERIFY2(text.startsWith("<!DOCTYPE view_fragment>\n<instances>\n <instance id=\"hall\""),
             qPrintable(text));
    QVERIFY(text.contains("\n  <group id=\"g1\" instance=\"Cam1\" />\n"));
    QVERIFY(panel.pushButtonPaste->isEnabled());

    panel.tabWidget2->setCurrentIndex(0);
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    panel.pushButtonPaste->click();
    QCOMPARE(panel.tableDevices->rowCount(), 4);
    QCOMPARE(commands.count(), 0);
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(panel.tableDevices->isEnabled());
}

void TestOperations::viewsFragmentReplacesAndSkips()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    zelk::prompt::Recorder recorder;
    target(panel, panel.tableViewTop);
    QGuiApplication::clipboard()->setText(
        "<!DOCTYPE view_fragment>\n<instances>\n"
        " <instance id=\"hall\" alt_id=\"H2\" type=\"Wall\" location=\"L2\" composite=\"yes\" "
        "extra=\"kept\">\n  <group id=\"n1\" instance=\"Mix\" />\n  <note>kept</note>\n"
        " </instance>\n"
        " <instance id=\"Cam1\" composite=\"yes\" />\n"
        " <instance id=\"plain\" composite=\"no\" />\n"
        " <instance id=\"NewView\" type=\"Wall\" composite=\"YES\" />\n"
        " <instance composite=\"yes\" />\n"
        "</instances>\n");
    panel.pushButtonPaste->click();
    // The view replaced in place, with its groups; its row updated.
    QCOMPARE(ids(panel).mid(0, 3), (QStringList{"Cam1", "hall", "Mix"}));
    const QDomElement hall = first(panel, "hall");
    QCOMPARE(groupIds(hall), QStringList{"n1=Mix"});
    QCOMPARE(hall.attribute("extra"), QString("kept"));
    QCOMPARE(hall.firstChildElement("note").text(), QString("kept"));
    QCOMPARE(panel.tableViewTop->item(0, 1)->text(), QString("H2"));
    QCOMPARE(panel.tableViewTop->item(0, 2)->text(), QString("Wall"));
    QCOMPARE(panel.tableViewTop->item(0, 3)->text(), QString("L2"));
    QCOMPARE(column(panel.tableViewBottom, 0), QStringList{"n1"});   // the view shown
    // A new view appended; a device's name, a non-view and one without id
    // skipped, told once.
    QCOMPARE(column(panel.tableViewTop, 0), (QStringList{"hall", "yard", "NewView"}));
    QCOMPARE(first(panel, "Cam1").attribute("composite"), QString("no"));
    QVERIFY(panel.instanceNameIsUnique("plain"));
    QCOMPARE(recorder.count(zelk::prompt::Kind::Warning), 1);
    const QString told = recorder.log().first();
    QVERIFY2(told.contains("Cam1: a device has this name") && told.contains("plain: not a view")
                 && told.contains("without an id"),
             qPrintable(told));

    // Another root: the debug line and nothing else.
    QGuiApplication::clipboard()->setText("<device_description/>");
    QTest::ignoreMessage(QtDebugMsg, "ITS the wrong XML type");
    panel.pasteCompositesXMLFragment();
    QCOMPARE(panel.tableViewTop->rowCount(), 3);
}

void TestOperations::pasteButtonRule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("instances document") << "<instances/>" << true;
    QTest::newRow("another root") << "<devicetypes/>" << false;
    QTest::newRow("tab in first line") << "\r\n\na\tb\nc" << true;
    QTest::newRow("no tab in first line") << "a b\nc\td" << false;
    QTest::newRow("broken XML with tab") << "<x\t" << true;
    QTest::newRow("tabs only") << "\t\t" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("over the cap") << QString(5 * 1024 * 1024, QLatin1Char('\t')) << false;
}

void TestOperations::pasteButtonRule()
{
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QCOMPARE(rosterbookDlg::clipboardTextPastable(text), enabled);
    rosterbookDlg panel(m_dir.path());
    load(panel);
    QGuiApplication::clipboard()->setText(text);
    QCOMPARE(panel.pushButtonPaste->isEnabled(), enabled);
    panel.setEditable(false);
    QVERIFY(!panel.pushButtonPaste->isEnabled());
}

void TestOperations::viewsPageFromButtons()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    QCOMPARE(panel.pushButtonCopy->focusPolicy(), Qt::NoFocus);
    QCOMPARE(panel.pushButtonPaste->focusPolicy(), Qt::NoFocus);
    panel.tabWidget2->setCurrentIndex(1);
    panel.tableViewBottom->setFocus();
    QVERIFY(panel.tableViewBottom->hasFocus());
    selectRows(panel.tableViewBottom, {0, 1});
    panel.pushButtonCopy->click();
    QVERIFY(panel.tableViewBottom->hasFocus());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString("g1\tCam1\ng2\tMix"));
    // Into the other view's groups: new names added, a taken one updated.
    panel.tableViewTop->setFocus();
    panel.tableViewTop->setCurrentCell(1, 0);
    QCOMPARE(panel.currentView, QString("yard"));
    panel.tableViewBottom->setFocus();
    QGuiApplication::clipboard()->setText("g1\tCam1\ny1\tTwice\tignored");
    panel.pushButtonPaste->click();
    QCOMPARE(column(panel.tableViewBottom, 0), (QStringList{"y1", "g1"}));
    QCOMPARE(groupIds(first(panel, "yard")), (QStringList{"y1=Twice", "g1=Cam1"}));
    // The focus moves to a button and back: the views table stays the target.
    panel.tableViewTop->setFocus();
    panel.pushButtonCopy->setFocus();
    QVERIFY(panel.viewsTarget() == panel.tableViewTop);
}

void TestOperations::picker()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    zelk::prompt::Recorder recorder;
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    const int cam = rowOf(panel.tableDevices, "Cam1");
    QStringList offered;
    QString preselected;
    recorder.answerDialog([&](QDialog *d) {
        auto *dlg = qobject_cast<devicetypes *>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        for (int i = 0; i < dlg->lbDevtypes->count(); ++i)
            offered << dlg->lbDevtypes->item(i)->text();
        // The form.
        if (dlg->windowTitle() != "devicetypes" || !dlg->isSizeGripEnabled()
            || dlg->width() < 363 || dlg->height() < 437
            || dlg->textLabel1->text() != "Select Device Type from list"
            || dlg->buttonOk->text() != "&OK" || !dlg->buttonOk->isDefault()
            || dlg->buttonCancel->text() != "&Cancel" || dlg->parent())
            offered << "bad form";
        preselected = dlg->lbDevtypes->currentItem() ? dlg->lbDevtypes->currentItem()->text()
                                                     : QString("-");
        dlg->lbDevtypes->setCurrentRow(3);   // Mixer
        return int(QDialog::Accepted);
    });
    // Only the type column opens it.
    emit panel.tableDevices->cellDoubleClicked(cam, 1);
    QCOMPARE(recorder.count(zelk::prompt::Kind::Dialog), 0);
    emit panel.tableDevices->cellDoubleClicked(cam, 2);
    QCOMPARE(recorder.count(zelk::prompt::Kind::Dialog), 1);
    QCOMPARE(recorder.entries().first().dialogName, QString("devicetypes"));
    QCOMPARE(offered, (QStringList{"", "Camera", "CamPro", "Mixer"}));
    QCOMPARE(preselected, QString("Camera"));
    QCOMPARE(panel.tableDevices->item(cam, 2)->text(), QString("Mixer"));
    QCOMPARE(first(panel, "Cam1").attribute("type"), QString("Mixer"));
    QCOMPARE(iconOf(panel.tableDevices, cam), validTypeIcon().pixmap(16, 16).toImage());
    QVERIFY(commands.count() >= 1);
    QVERIFY(!openEditor(panel.tableDevices));   // no inline editor under it

    // The prefix search ignores letter case: "campro" is not valid, so
    // nothing is preselected; "CamPro" preselects itself.
    panel.tableDevices->item(cam, 2)->setText("CamPro");
    recorder.answerDialog([&](QDialog *d) {
        auto *dlg = static_cast<devicetypes *>(d);
        preselected = dlg->lbDevtypes->currentItem()->text();
        dlg->lbDevtypes->setCurrentRow(0);   // the empty entry
        return int(QDialog::Accepted);
    });
    panel.selectDevicetypes(cam, 2, 1, QPoint());
    QCOMPARE(preselected, QString("CamPro"));
    QCOMPARE(panel.tableDevices->item(cam, 2)->text(), QString());
    QCOMPARE(iconOf(panel.tableDevices, cam), invalidTypeIcon().pixmap(16, 16).toImage());
    QCOMPARE(first(panel, "Cam1").attribute("type"), QString("CamPro"));

    // The preselection ignores letter case: "Cam" (known) finds "camPro"
    // first in the list.
    QVERIFY(writeAll(path("devicetypes.xml"),
                     "<devicetypes><type id=\"camPro\"/><type id=\"Cam\"/></devicetypes>"));
    QVERIFY(panel.loadFile(path("devicetypes.xml")));
    panel.tableDevices->item(cam, 2)->setText("Cam");
    recorder.answerDialog([&](QDialog *d) {
        preselected = static_cast<devicetypes *>(d)->lbDevtypes->currentItem()->text();
        return int(QDialog::Rejected);
    });
    panel.selectDevicetypes(cam, 2, 1, QPoint());
    QCOMPARE(preselected, QString("camPro"));

    // A cancelled picker changes nothing.
    const int sent = int(commands.count());
    recorder.answerDialog([](QDialog *) { return int(QDialog::Rejected); });
    panel.selectDevicetypes(cam, 2, 1, QPoint());
    QCOMPARE(commands.count(), sent);
}

void TestOperations::noSignalLoops()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    QSignalSpy changed(panel.tableDevices, &instancesCustomTable::cellChanged);
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    // One user edit of a type: one cellChanged, the icon set without another.
    panel.tableDevices->item(0, 2)->setText("Mixer");
    QCOMPARE(changed.count(), 1);
    QCOMPARE(commands.count(), 1);
    // Programmatic writes (pastes, duplicates, type list) reach no slot.
    changed.clear();
    selectRows(panel.tableDevices, {0, 1});
    panel.doDuplicateInstance();
    QGuiApplication::clipboard()->setText("Mix\tx\tCamera\nN\tCamera");
    panel.pasteDeviceData();
    QVERIFY(panel.loadFile(path("devicetypes.xml")));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(first(panel, "Mix").attribute("alt_id"), QString("x"));
}

void TestOperations::readOnlyChangesNothing()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    panel.setEditable(false);
    QSignalSpy commands(&panel, &rosterbookDlg::command);
    selectRows(panel.tableDevices, {0});
    panel.doCreateNewInstance();
    panel.doDuplicateInstance();
    panel.doDeleteInstance();
    QGuiApplication::clipboard()->setText("X\tCamera");
    panel.pasteDeviceData();
    panel.selectDevicetypes(0, 2, 1, QPoint());
    QCOMPARE(commands.count(), 0);
    QCOMPARE(panel.document->pendingEdits(), 0);
    QCOMPARE(panel.tableDevices->rowCount(), 4);
}

void TestOperations::reloadKeepsEdits()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    // Edits here: a type, a new device, a duplicate, a group, a delete.
    panel.tableDevices->item(rowOf(panel.tableDevices, "Mix"), 2)->setText("Camera");
    panel.doCreateNewInstance();
    selectRows(panel.tableDevices, {rowOf(panel.tableDevices, "Cam1")});
    panel.doDuplicateInstance();
    target(panel, panel.tableViewBottom);
    panel.doCreateNewInstance();
    target(panel, panel.tableViewTop);
    selectRows(panel.tableViewTop, {1});
    panel.doDeleteInstance();

    // Meanwhile another page applied: Mix's location, a new instance Out1,
    // and Twice (both) gone.
    QByteArray other = kList;
    other.replace("type=\"Mixer\" ref=\"device=4,offset=16,complex=quad\"",
                  "type=\"Mixer\" ref=\"device=4,offset=16,complex=quad\" location=\"Rack\"");
    other.replace("    <instance id=\"Twice\" type=\"Camera\" ref=\"device=1,offset=1\" composite=\"no\" />\n", "");
    other.replace("    <instance id=\"Twice\" type=\"Mixer\" ref=\"device=2,offset=2\" composite=\"no\" />\n",
                  "    <instance id=\"Out1\" type=\"Out\" ref=\"device=9,offset=0\" composite=\"no\" />\n");
    QVERIFY(writeAll(path("instances.xml"), other));
    QVERIFY(panel.reloadKeepingEdits(path("instances.xml")));

    QCOMPARE(ids(panel), (QStringList{"copy_1_of_Cam1", "hall", "Mix", "Out1", "New_Instance",
                                      "Cam1"}));
    const QDomElement mix = first(panel, "Mix");
    QCOMPARE(mix.attribute("type"), QString("Camera"));     // this page's edit
    QCOMPARE(mix.attribute("location"), QString("Rack"));   // the other page's
    QCOMPARE(groupIds(first(panel, "hall")), (QStringList{"g1=Cam1", "g2=Mix", "New_Group="}));
    QCOMPARE(column(panel.tableDevices, 0),
             (QStringList{"copy_1_of_Cam1", "Mix", "Out1", "New_Instance", "Cam1"}));
    QCOMPARE(panel.labelViewName->text(), QString("hall"));
    QVERIFY(panel.document->pendingEdits() > 0);

    // Applied: the next reload starts from the file.
    QVERIFY(panel.saveFile(path("instances.xml")));
    panel.editsApplied();
    QCOMPARE(panel.document->pendingEdits(), 0);
    // A file that does not read leaves the page's list as it was.
    QVERIFY(writeAll(path("instances.xml"), "<instances>"));
    QString error;
    QVERIFY(!panel.reloadKeepingEdits(path("instances.xml"), &error));
    QVERIFY(error.contains("instances.xml"));
    QCOMPARE(panel.tableDevices->rowCount(), 5);
}

// The view shown before a reload is shown after it, and its row is the
// views table's current row: a click on another view's row shows that
// view's groups (the label, the group table and the group edits follow the
// current row, as before the reload).
void TestOperations::reloadKeepsTheViewShown()
{
    rosterbookDlg panel(m_dir.path());
    load(panel);
    panel.tabWidget2->setCurrentIndex(1);
    panel.show();
    panel.tableViewTop->setCurrentCell(rowOf(panel.tableViewTop, "yard"), 0);
    QCOMPARE(panel.labelViewName->text(), QString("yard"));
    panel.tableViewBottom->item(0, 1)->setText("Cam1");

    QByteArray other = kList;
    other.replace("location=\"L\"", "location=\"Lobby\"");
    QVERIFY(writeAll(path("instances.xml"), other));
    QVERIFY(panel.reloadKeepingEdits(path("instances.xml")));
    QCOMPARE(panel.labelViewName->text(), QString("yard"));
    QCOMPARE(panel.tableViewTop->currentRow(), rowOf(panel.tableViewTop, "yard"));

    panel.tableViewTop->setCurrentCell(rowOf(panel.tableViewTop, "hall"), 0);
    QCOMPARE(panel.labelViewName->text(), QString("hall"));
    QCOMPARE(column(panel.tableViewBottom, 0), (QStringList{"g1", "g2"}));
    // A group edit now lands in the view the user picked.
    panel.tableViewBottom->item(1, 1)->setText("Twice");
    QCOMPARE(groupIds(first(panel, "hall")), (QStringList{"g1=Cam1", "g2=Twice"}));
    QCOMPARE(groupIds(first(panel, "yard")), QStringList{"y1=Cam1"});
}

QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
