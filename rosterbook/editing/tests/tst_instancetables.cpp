// The instances editor's edit state without a widget: the three tables'
// rows over a loaded list, cell edits (stored, refused, not stored), New,
// Delete, Duplicate, the three pastes and the views' copy, each checked in
// the tables and in the list's elements.
#include "rosterbook/editing/instancetables.h"

#include "config_alarm_utilities/tests/file_bytes.h"
#include "rosterbook/editing/tests/instances_fixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace rosterbook;

namespace {

using fixture::kList;
using fixture::kTypes;

// Each row's cells joined by "|", top to bottom.
QStringList lines(const InstanceTableModel *model)
{
    // Every cell is read through text() over rowCount() and columnCount() as they stand at the
    // call, so rows added by setRowTotal show their empty cells too; a table without rows yields
    // an empty list.
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->text(r, c);
        out << cells.join('|');
    }
    return out;
}

// Every `instance` element as "id:attribute=value,..." for the keys asked.
QStringList elements(const InstanceTables &t, const QStringList &keys)
{
    // Only direct children of the root named "instance" are walked, in file order, so groups
    // nested in views never appear and a repeated id such as "Twice" appears once per element. A
    // missing attribute reads as empty: keys alt_id and type give "Mix:,Mixer". A ref holds its
    // own commas, so its parts spread over several values.
    QStringList out;
    for (QDomElement e = t.document->root().firstChildElement("instance"); !e.isNull();
         e = e.nextSiblingElement("instance")) {
        QStringList values;
        for (const QString &k : keys)
            values << e.attribute(k);
        out << e.attribute("id") + ":" + values.join(',');
    }
    return out;
}

// Returns the first matching row and -1 when there is none; for "Twice" that is the Camera row, so
// the table tests pick rows by unrepeated ids.
int rowOf(const InstanceTableModel *model, const QString &id)
{
    for (int r = 0; r < model->rowCount(); ++r)
        if (model->rowId(r) == id)
            return r;
    return -1;
}

} // namespace

// QtTest runs init() before each slot, so every test starts from the fixture's two files freshly
// written into the one temporary directory the object owns.
class TestInstanceTables : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loaded();
    void rowsReadLater();
    void cellEdits_data();
    void cellEdits();
    void newRows();
    void deleteRepeatedId();
    void deleteViewShown();
    void duplicates();
    void pastes_data();
    void pastes();
    void viewsCopyPastesBack();
    void notEditableChangesNothing();

private:
    void load(InstanceTables &t);
    QTemporaryDir m_dir;
};

void TestInstanceTables::init()
{
    QVERIFY(m_dir.isValid());
    // Rewritten each time because pastes() saves over this file.
    QVERIFY(writeAll(m_dir.filePath("instances.xml"), kList));
    QVERIFY(writeAll(m_dir.filePath("devicetypes.xml"), kTypes));
}

void TestInstanceTables::load(InstanceTables &t)
{
    // Types are read before instances so that device rows are marked against the fixture's three
    // types.
    QVERIFY(t.loadTypes(m_dir.filePath("devicetypes.xml")));
    QVERIFY(t.loadInstances(m_dir.filePath("instances.xml")));
    t.setEditable(true);
}

void TestInstanceTables::loaded()
{
    InstanceTables t;
    load(t);
    // Device rows have nine cells. The ref's device, offset and complex parts fill columns 3 to 5,
    // location is column 7 and composite column 8. Each Twice element gets its own row, in file
    // order.
    QCOMPARE(lines(t.devices()),
             (QStringList{"Cam1|Front|Camera|12|100|||A|no", "Mix||Mixer|4|16|quad|||no",
                          "Twice||Camera|1|1||||no", "Twice||Mixer|2|2||||no"}));
    // View rows have five cells: id, alt id, type, location and composite.
    QCOMPARE(lines(t.views()), (QStringList{"hall|H|View|L|yes", "yard||View||yes"}));
    // The first view is shown.
    QCOMPARE(t.currentView, QString("hall"));
    // The groups table holds only the groups of the view shown, here hall's g1 and g2.
    QCOMPARE(lines(t.groups()), (QStringList{"g1|Cam1", "g2|Mix"}));
    QCOMPARE(t.currentDevice, QString("Cam1"));
    QCOMPARE(t.devices()->mark(0), InstanceTableModel::Mark::Valid);
    // A failed load leaves the tables empty and refuses to save.
    QVERIFY(writeAll(m_dir.filePath("bad.xml"), "<instances><"));
    QVERIFY(!t.loadInstances(m_dir.filePath("bad.xml")));
    // All three tables are emptied, the groups of the view shown included.
    QCOMPARE(t.devices()->rowCount() + t.views()->rowCount() + t.groups()->rowCount(), 0);
    QVERIFY(!t.save(m_dir.filePath("bad.xml")));
}

// Rows are read from the list only when asked for: a type list that
// changed before decides their marks, a sort orders them unread, and rows
// made without cells read as empty.
void TestInstanceTables::rowsReadLater()
{
    InstanceTables t;
    load(t);
    InstanceTableModel *devices = t.devices();
    QVERIFY(writeAll(m_dir.filePath("fewer.xml"), "<devicetypes><type id=\"Mixer\"/></devicetypes>"));
    // After this only Mixer is known; the rows were loaded while Camera was still known.
    QVERIFY(t.loadTypes(m_dir.filePath("fewer.xml")));
    devices->sort(2, Qt::DescendingOrder);   // by type, rows of one type in file order
    QCOMPARE(devices->rowId(0), QString("Mix"));
    // Descending by type puts Mixer before Camera: Mix and the Mixer Twice at rows 0 and 1, then
    // Cam1 and the Camera Twice at rows 2 and 3.
    QCOMPARE(devices->rowId(2), QString("Cam1"));
    QCOMPARE(devices->data(devices->index(2, 1)).toString(), QString("Front"));
    // The marks follow the new type list, so the two Camera rows are Invalid even though they were
    // listed under the old one.
    const QList<InstanceTableModel::Mark> marks{
        InstanceTableModel::Mark::Valid, InstanceTableModel::Mark::Valid,
        InstanceTableModel::Mark::Invalid, InstanceTableModel::Mark::Invalid};
    for (int r = 0; r < devices->rowCount(); ++r)
        QCOMPARE(devices->mark(r), marks.at(r));
    QCOMPARE(lines(devices),
             (QStringList{"Mix||Mixer|4|16|quad|||no", "Twice||Mixer|2|2||||no",
                          "Cam1|Front|Camera|12|100|||A|no", "Twice||Camera|1|1||||no"}));

    // Two rows past the four loaded ones, with empty ids and cells until something is written into
    // them.
    devices->setRowTotal(6);
    QCOMPARE(devices->text(5, 0), QString());
    QCOMPARE(devices->rowId(5), QString());
    QVERIFY(devices->setText(5, 3, "9"));
    QCOMPARE(devices->text(5, 3), QString("9"));
    QCOMPARE(devices->rowId(4), QString());
    devices->setRowId(4, "made");
    QCOMPARE(devices->rowId(4), QString("made"));
}

void TestInstanceTables::cellEdits_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("edit");
    QTest::addColumn<QStringList>("after");   // id:alt_id,type,ref,location of each element
    QTest::addColumn<QString>("rowId");       // the row's id afterwards

    // Each entry is one element as elements() prints it with the keys alt_id, type, ref and
    // location; hall and yard sit at indices 1 and 4 with empty refs.
    const QStringList before{"Cam1:Front,Camera,device=12,offset=100,A", "hall:H,View,,L",
                             "Mix:,Mixer,device=4,offset=16,complex=quad,",
                             "Twice:,Camera,device=1,offset=1,", "yard:,View,,",
                             "Twice:,Mixer,device=2,offset=2,"};
    // Copies the unchanged list with one element's line replaced: index 0 is Cam1, 2 is Mix and 4
    // is yard.
    const auto with = [&before](int i, const QString &line) {
        QStringList out = before;
        out[i] = line;
        return out;
    };
    const int stored = int(InstanceTables::Edit::Stored);
    QTest::newRow("device id") << 0 << "Cam1" << 0 << "Cam9" << stored
                               << with(0, "Cam9:Front,Camera,device=12,offset=100,A") << "Cam9";
    QTest::newRow("device id taken by a view")
        << 0 << "Cam1" << 0 << "yard" << int(InstanceTables::Edit::Refused) << before << "Cam1";
    QTest::newRow("alt id") << 0 << "Mix" << 1 << "M" << stored
                            << with(2, "Mix:M,Mixer,device=4,offset=16,complex=quad,") << "Mix";
    QTest::newRow("known type") << 0 << "Cam1" << 2 << "CamPro" << stored
                                << with(0, "Cam1:Front,CamPro,device=12,offset=100,A") << "Cam1";
    QTest::newRow("unknown type not stored")
        << 0 << "Cam1" << 2 << "Toaster" << int(InstanceTables::Edit::NotStored) << before
        << "Cam1";
    // Column 4 is the offset: writing 7 turns ref "device=12,offset=100" into
    // "device=12,offset=7".
    QTest::newRow("address rebuilds ref")
        << 0 << "Cam1" << 4 << "7" << stored << with(0, "Cam1:Front,Camera,device=12,offset=7,A")
        << "Cam1";
    // Composite is not among the compared keys, so this row checks that the edit is Stored, that
    // changed fires once and that the other four attributes stay.
    QTest::newRow("composite stores nothing") << 0 << "Cam1" << 8 << "yes" << stored << before
                                              << "Cam1";
    QTest::newRow("view location") << 1 << "yard" << 3 << "Y" << stored << with(4, "yard:,View,,Y")
                                   << "yard";
    QTest::newRow("view id taken by a device")
        << 1 << "yard" << 0 << "Mix" << int(InstanceTables::Edit::Refused) << before << "yard";
    QTest::newRow("group id taken in the view")
        << 2 << "g1" << 0 << "g2" << int(InstanceTables::Edit::Refused) << before << "g1";
}

void TestInstanceTables::cellEdits()
{
    QFETCH(int, table);
    QFETCH(QString, id);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(int, edit);
    QFETCH(QStringList, after);
    QFETCH(QString, rowId);

    InstanceTables t;
    load(t);
    // The spy is made after load, so only the edit below can be counted.
    QSignalSpy changed(&t, &InstanceTables::changed);
    InstanceTableModel *m = t.model(InstanceTables::Table(table));
    const int row = rowOf(m, id);
    QVERIFY(row >= 0);
    // The cell text is set first; the matching *CellEdited call then reads the cell and decides
    // whether the element takes it.
    m->setText(row, column, text);
    const InstanceTables::Edit result = table == 0   ? t.deviceCellEdited(row, column)
                                        : table == 1 ? t.viewCellEdited(row, column)
                                                     : t.groupCellEdited(row, column);
    QCOMPARE(int(result), edit);
    QCOMPARE(elements(t, {"alt_id", "type", "ref", "location"}), after);
    QCOMPARE(m->rowId(row), rowId);
    // changed fires exactly once for Stored and never for Refused or NotStored.
    QCOMPARE(changed.size(), edit == int(InstanceTables::Edit::Stored) ? 1 : 0);
    if (edit == int(InstanceTables::Edit::NotStored))
        QCOMPARE(t.devices()->mark(row), InstanceTableModel::Mark::Invalid);
}

void TestInstanceTables::newRows()
{
    InstanceTables t;
    load(t);
    // newRow returns the index of the appended row: 4 after four devices, and 2 after two views
    // and after hall's two groups.
    QCOMPARE(t.newRow(InstanceTables::Devices), 4);
    QCOMPARE(t.newRow(InstanceTables::Views), 2);
    QCOMPARE(t.newRow(InstanceTables::Groups), 2);
    QCOMPARE(t.devices()->rowId(4), QString("New_Instance"));
    // The view cannot take "New_Instance" because the new device already holds it.
    QCOMPARE(t.views()->rowId(2), QString("1_New_Instance"));
    QCOMPARE(t.groups()->text(2, 0), QString("New_Group"));
    QCOMPARE(t.document->groupsOf("hall").last().id, QString("New_Group"));
    QVERIFY(!t.document->isViewNamed("New_Instance"));
    QVERIFY(t.document->isViewNamed("1_New_Instance"));
    // Adding a view and a group afterwards leaves currentDevice on the new device.
    QCOMPARE(t.currentDevice, QString("New_Instance"));
}

void TestInstanceTables::deleteRepeatedId()
{
    InstanceTables t;
    load(t);
    // The second row of "Twice" picked: the first element of the id goes,
    // and the row left shows the element the list still holds.
    t.deleteRows(InstanceTables::Devices, {3});
    QCOMPARE(lines(t.devices()), (QStringList{"Cam1|Front|Camera|12|100|||A|no",
                                              "Mix||Mixer|4|16|quad|||no",
                                              "Twice||Mixer|2|2||||no"}));
    // Hall and yard stay where they were, and the Twice element left is the Mixer that came last
    // in the file.
    QCOMPARE(elements(t, {"type"}),
             (QStringList{"Cam1:Camera", "hall:View", "Mix:Mixer", "yard:View", "Twice:Mixer"}));
}

void TestInstanceTables::deleteViewShown()
{
    InstanceTables t;
    load(t);
    QSignalSpy shown(&t, &InstanceTables::groupsShown);
    // Row 0 is hall, the view being shown.
    t.deleteRows(InstanceTables::Views, {0});
    QCOMPARE(lines(t.views()), QStringList{"yard||View||yes"});
    QVERIFY(t.currentView.isEmpty());
    QCOMPARE(t.groups()->rowCount(), 0);
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.first().first().toBool(), false);
    // A group of the view shown.
    t.showView("yard");
    t.deleteRows(InstanceTables::Groups, {0});
    QVERIFY(t.document->groupsOf("yard").isEmpty());
    QCOMPARE(t.groups()->rowCount(), 0);
}

void TestInstanceTables::duplicates()
{
    InstanceTables t;
    load(t);
    t.duplicateRows(InstanceTables::Devices, {0, 1});
    // The copies are appended after the four rows with every cell copied, and currentDevice moves
    // to the last copy.
    QCOMPARE(lines(t.devices()).mid(4), (QStringList{"copy_1_of_Cam1|Front|Camera|12|100|||A|no",
                                                     "copy_1_of_Mix||Mixer|4|16|quad|||no"}));
    QCOMPARE(t.currentDevice, QString("copy_1_of_Mix"));
    t.duplicateRows(InstanceTables::Groups, {0, 0});
    // The same row picked twice numbers its copies upward until the name is free: copy_1_of_g1,
    // then copy_2_of_g1.
    QCOMPARE(lines(t.groups()).mid(2), (QStringList{"copy_1_of_g1|Cam1", "copy_2_of_g1|Cam1"}));
    t.duplicateRows(InstanceTables::Views, {1});
    QCOMPARE(lines(t.views()).last(), QString("copy_1_of_yard||View||yes"));
    // A copied view brings its groups: yard's one group goes to the copy, and the view shown stays
    // hall.
    QCOMPARE(t.document->groupsOf("copy_1_of_yard").size(), 1);
    QCOMPARE(t.currentView, QString("hall"));
}

void TestInstanceTables::pastes_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("rows");      // the table's rows afterwards, from the first changed
    QTest::addColumn<int>("from");
    QTest::addColumn<QStringList>("skipped");

    // CRLF and LF both end a line, and the empty line is passed over. Mix is updated in place from
    // its eight cells, so its complex cell becomes empty and composite keeps "no". New1 is
    // appended with only five cells, and hall is skipped as a view.
    QTest::newRow("new and updated devices")
        << 0 << "New1\ta\tMixer\t3\t4\r\nMix\tM2\tCamera\t9\t8\t\t\tLoc\n\nhall\tx\n"
        << QStringList{"Mix|M2|Camera|9|8|||Loc|no", "Twice||Camera|1|1||||no",
                       "Twice||Mixer|2|2||||no", "New1|a|Mixer|3|4||||"}
        << 1 << QStringList{"hall: a view has this name"};
    // Lines without a tab are not taken as rows, so the last row is unchanged and nothing is
    // listed as skipped.
    QTest::newRow("one cell per line is no paste") << 0 << "A\nB\n"
                                                   << QStringList{"Twice||Mixer|2|2||||no"} << 3
                                                   << QStringList{};
    // g2 is updated to point at Cam1 and g3 is appended to hall.
    QTest::newRow("groups new and updated") << 2 << "g2\tCam1\ng3\tMix\n"
                                            << QStringList{"g2|Cam1", "g3|Mix"} << 1
                                            << QStringList{};
    // yard is updated from the fragment, so its type and location become empty. Mix is refused as
    // a device, Cam2 lacks composite="yes", and v2's "YES" still counts as a view.
    QTest::newRow("views fragment")
        << 1
        << "<instances><instance id=\"yard\" alt_id=\"Y\" composite=\"yes\"/>"
           "<instance id=\"Mix\" composite=\"yes\"/><instance id=\"Cam2\"/>"
           "<instance id=\"v2\" type=\"V\" composite=\"YES\"/></instances>"
        << QStringList{"yard|Y|||yes", "v2||V||yes"} << 1
        << QStringList{"Mix: a device has this name", "Cam2: not a view"};
}

void TestInstanceTables::pastes()
{
    QFETCH(int, table);
    QFETCH(QString, text);
    QFETCH(QStringList, rows);
    QFETCH(int, from);
    QFETCH(QStringList, skipped);

    InstanceTables t;
    load(t);
    QStringList notPasted;
    // pasteGroups reports nothing, so the expected skipped list for groups is empty.
    if (table == 0)
        notPasted = t.pasteDevices(text);
    else if (table == 1)
        notPasted = t.pasteViews(text);
    else
        t.pasteGroups(text);
    const InstanceTableModel *m = t.model(InstanceTables::Table(table));
    QCOMPARE(lines(m).mid(from), rows);
    QCOMPARE(notPasted, skipped);
    // Every row stands for an element of its id, which the list saves.
    for (int r = 0; r < m->rowCount(); ++r) {
        if (table == 2)
            QVERIFY(!t.groupNameIsUnique(m->rowId(r)));
        else
            QVERIFY(!t.instanceNameIsUnique(m->rowId(r)));
    }
    // Saved and read back into fresh tables with no type list, which must give the same ids in the
    // same order.
    QVERIFY(t.save(m_dir.filePath("instances.xml")));
    InstanceTables again;
    QVERIFY(again.loadInstances(m_dir.filePath("instances.xml")));
    const InstanceTableModel *read = again.model(InstanceTables::Table(table));
    QCOMPARE(read->rowCount(), m->rowCount());
    for (int r = 0; r < m->rowCount(); ++r)
        QCOMPARE(read->rowId(r), m->rowId(r));
}

void TestInstanceTables::viewsCopyPastesBack()
{
    InstanceTables t;
    load(t);
    // The clipboard text of yard alone, checked to be something a paste accepts.
    const QString text = t.viewsClipboardText({1});
    QVERIFY(InstanceTables::clipboardTextPastable(text));
    t.deleteRows(InstanceTables::Views, {1});
    // Deleting yard frees its name, so the paste below creates it again instead of skipping it.
    QVERIFY(t.instanceNameIsUnique("yard"));
    QCOMPARE(t.pasteViews(text), QStringList{});
    // Pasting the copied text restores yard's one group, and the view comes back as the last row.
    QCOMPARE(t.document->groupsOf("yard").size(), 1);
    QCOMPARE(lines(t.views()).last(), QString("yard||View||yes"));
}

void TestInstanceTables::notEditableChangesNothing()
{
    InstanceTables t;
    load(t);
    t.setEditable(false);
    QSignalSpy changed(&t, &InstanceTables::changed);
    const QStringList before = elements(t, {"alt_id", "type", "ref"});
    // With editing off, newRow returns -1, each paste returns an empty list, and deleting or
    // duplicating does nothing.
    QCOMPARE(t.newRow(InstanceTables::Devices), -1);
    t.deleteRows(InstanceTables::Devices, {0});
    t.duplicateRows(InstanceTables::Views, {0});
    QVERIFY(t.pasteDevices("X\ty\n").isEmpty());
    t.pasteGroups("X\ty\n");
    QVERIFY(t.pasteViews("<instances><instance id=\"v\" composite=\"yes\"/></instances>").isEmpty());
    QCOMPARE(elements(t, {"alt_id", "type", "ref"}), before);
    QCOMPARE(t.devices()->rowCount(), 4);
    // Nothing was stored, so changed never fired and no edits wait to be applied.
    QCOMPARE(changed.size(), 0);
    QVERIFY(!t.hasUnappliedEdits());
}

// Builds a QCoreApplication only, since these tests use models without widgets.
QTEST_GUILESS_MAIN(TestInstanceTables)
#include "tst_instancetables.moc"
