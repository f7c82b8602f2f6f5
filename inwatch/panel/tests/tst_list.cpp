// The column-managed input list: the checks of every column (quiet for
// pasted rows, reporting for edited rows), which message the panel is left
// with, the numeric order of device and slot, the cell colours, filling rows
// from inputs, pasting and in-place renaming.

#include "inwatch/panel/calm_listview.h"
#include "inwatch/panel/cellcolours.h"
#include "inwatch/records/cinput.h"
#include "config_alarm_utilities/document.h"
#include "platform/host/testsupport/owned_documents.h"
#include "widgets/placed_rows.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <optional>
#include <vector>

using namespace inwatch;

// Exercises Calm_ListView, a sixteen-column input list whose per-column managers check each row,
// together with its colour table, filling rows from cInput records, clipboard paste with undo,
// in-place renaming and rank-assisted sorting. initTestCase writes an instance list and one device
// description into a temporary root and points Document there once. For each test, init builds a
// fresh Docs, loads its instance list, creates the list with the kTitles headings and hands it the
// documents; cleanup deletes the list before dropping the documents. Tests build rows from Row
// texts through addRow or from cInput records through fillRow, run the quiet checkRow or the
// reporting revalidateRow, and read back texts, cell flags and displayMessage emissions. The
// metatype declaration lets QTest data columns and QFETCH carry QList<int> lists of marked
// columns.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// One heading per column, in the index order the Col constants use: the checks below mark 12 for
// "Valid", 14 for "Dev No." and 15 for "Slot No.". init and the extra lists in
// rankedRowsSortAsTheirTexts install these headings.
const QStringList kTitles{
    "Input Name", "Instance", "Device Type", "Parameter", "Input Type", "Signal On Alarm/OK",
    "State List", "Holdoff Period", "Chatter Period", "Chatter Threshold", "Pulse Period",
    "Pulse Edge", "Valid", "Drv Type", "Dev No.", "Slot No."};

// A row from named cells; every other cell stays empty.
struct Row
{
    // Indexed by column 0 to 15; unset cells stay null QStrings, so they reach the list as empty
    // texts.
    QString cells[16];
    // Returns the row itself so several cells can be set in one chained expression; a later set of
    // the same column replaces the earlier text, which is how the data table derives each failing
    // case from validNumeric or validInstance.
    Row &set(int column, const QString &text)
    {
        cells[column] = text;
        return *this;
    }
    // Joins all sixteen cells with tabs, keeping empty ones, so the result always has fifteen
    // separators; a row holding only a name gives that name followed by fifteen tabs. checks
    // splits this back on the same separator, and the paste tests put it on the clipboard as one
    // pasted line.
    QString line() const
    {
        QStringList l;
        for (const QString &c : cells)
            l << c;
        return l.join(QLatin1Char('\t'));
    }
};

// A numeric discrete row that passes every column: driver I, device 12,
// slot 301, one state, signal on OK, no filters.
Row validNumeric()
{
    Row r;
    r.set(ColName, "Pump1_Run").set(ColType, "Discrete").set(ColSignalOn, "OK")
        .set(ColStateList, "1").set(ColDrvType, "I").set(ColDevNo, "12").set(ColSlotNo, "301");
    return r;
}

// An analogue row on RackA's Temperature, which the fixtures resolve.
Row validInstance()
{
    // Leaves the driver, device and slot cells empty: for a row with an instance those columns are
    // not checked, so the row passes as it is.
    Row r;
    r.set(ColName, "RackA_Temp").set(ColInstance, "RackA").set(ColDeviceType, "TempRack")
        .set(ColParameter, "Temperature").set(ColType, "Analogue").set(ColSignalOn, "Alarm")
        .set(ColStateList, ">40");
    return r;
}

// Wraps a brace list so a data row can give its marked columns as one QList<int>, e.g. columns({8,
// 9}) for the chatter pair.
QList<int> columns(std::initializer_list<int> l)
{
    return QList<int>(l);
}

// The documents of one test, released by value.
class Docs final : public OwnedDocuments
{
};

// Creates any missing parent directories first, since the temporary root starts empty and the
// device description sits two levels down. A failing QVERIFY here records the failure and returns
// from this helper only.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestInwatchList : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls initTestCase once before all tests, and init and cleanup around each test
    // function and each of its data rows, so every test starts with a new list and new documents.
    void initTestCase();
    void init();
    void cleanup();

    void managersInTheirPlaces();
    void checks_data();
    void checks();
    void reportedMessageIsTheLastFailingColumns();
    void revalidationStartsAfresh();
    void instanceRowsFailWithoutDocuments();
    void inapplicableColumns();
    void order_data();
    void order();
    void colourTable_data();
    void colourTable();
    void cellsAreDrawnInTheirColours();
    void fillRowFromInputs();
    void fillLeavesUntouchedCells();
    void preparedFillIsTheSame();
    void stateTextsFollowTheirLists();
    void pastedRowsAreCheckedAndHandedOn();
    void replacePasteAndUndoInASortedList();
    void renameReactsToUserEditsOnly();
    void textsSetOutsideTheListReachTheView();
    void rankedRowsSortAsTheirTexts_data();
    void rankedRowsSortAsTheirTexts();
    void periodSignAgreesWithTheNumberParser_data();
    void periodSignAgreesWithTheNumberParser();
    void cellNumberAgreesWithTheNumberParser_data();
    void cellNumberAgreesWithTheNumberParser();
    void deletedRowLeavesTheListWhole();

private:
    // Appends a row with the list as its parent, so the list owns it and cleanup frees it.
    myListViewItem *addRow(const Row &row);

    // Holds the written configuration for the whole run; Document resolves its files under this
    // path.
    QTemporaryDir m_root;
    // Optional so init can build a new document set per test and cleanup can destroy it; the list
    // keeps a pointer into it.
    std::optional<Docs> m_docs;
    Calm_ListView *m_list = nullptr;
};

void TestInwatchList::initTestCase()
{
    QVERIFY(m_root.isValid());
    // RackA and RackB name the TempRack type, which has a description below; Orphan names a type
    // with no description file, which the case "type without description" relies on.
    writeFile(m_root.filePath("config/instances.xml"),
              "<instances>\n"
              "  <instance id=\"RackA\" type=\"TempRack\" composite=\"no\" ref=\"device=12,offset=300\"/>\n"
              "  <instance id=\"RackB\" type=\"TempRack\" composite=\"no\" ref=\"device=13,offset=0\"/>\n"
              "  <instance id=\"Orphan\" type=\"NoSuchType\" composite=\"no\" ref=\"device=14,offset=0\"/>\n"
              "</instances>\n");
    // TempRack's Temperature parameter sits at slot 1 and Fan at slot 2. The tests expect an
    // instance parameter's source to combine these with the instance's ref: RackA's Temperature
    // shows device 12, slot 301 (offset 300 plus 1), RackB's Fan device 13, slot 2, both with
    // driver type I.
    writeFile(m_root.filePath("config/devicetypes/TempRack.xml"),
              "<device_description drivertype=\"INFODRIVER\">\n"
              "  <param name=\"Temperature\" slot=\"1\" class=\"analogue\"/>\n"
              "  <param name=\"Fan\" slot=\"2\"/>\n"
              "</device_description>\n");
    // Set once, after both files exist; every document created later in init resolves its files
    // under this root.
    Document::setRootDirectory(m_root.path());
}

void TestInwatchList::init()
{
    // Only the instance list is loaded here; a device description such as TempRack is loaded when
    // a lookup first needs it.
    m_docs.emplace();
    QVERIFY(m_docs->instanceList.load());
    m_list = new Calm_ListView(nullptr, "lv_paste");
    m_list->setHeaderLabels(kTitles);
    // The list keeps this pointer; cleanup deletes the list before resetting m_docs, so the list
    // never holds a pointer to destroyed documents.
    m_list->setDocuments(&*m_docs);
}

void TestInwatchList::cleanup()
{
    // Deleting the list also deletes every row added with it as parent.
    delete m_list;
    m_list = nullptr;
    m_docs.reset();
}

myListViewItem *TestInwatchList::addRow(const Row &row)
{
    auto *item = new myListViewItem(m_list);
    // All sixteen cells are written, empty ones included.
    for (int c = 0; c < 16; ++c)
        item->setText(c, row.cells[c]);
    return item;
}

void TestInwatchList::managersInTheirPlaces()
{
    // Expects one manager per column, each holding its own column and the list itself as callback.
    QCOMPARE(m_list->managerCount(), 16);
    for (int c = 0; c < 16; ++c) {
        QVERIFY(m_list->manager(c));
        QCOMPARE(m_list->manager(c)->column, c);
        QCOMPARE(m_list->manager(c)->callback, static_cast<ColumnManagerCallback *>(m_list));
        auto *withDocs = dynamic_cast<DocumentColumnManager *>(m_list->manager(c));
        // Only the instance columns 1 to 3 and the source columns 13 to 15 need document lookups,
        // so only they hold a DocumentColumnManager, and each points at this test's documents.
        const bool wantsDocs = c == 1 || c == 2 || c == 3 || c == 13 || c == 14 || c == 15;
        QCOMPARE(withDocs != nullptr, wantsDocs);
        if (withDocs)
            QCOMPARE(withDocs->documents, static_cast<IGetDocuments *>(&*m_docs));
    }
    // Indices past the last column give no manager rather than failing.
    QVERIFY(!m_list->manager(16));
    QVERIFY(!m_list->manager(17));
}

// Each case: the row, the columns the quiet check marks, the columns the
// reporting check marks, and the message the panel is left with.
void TestInwatchList::checks_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QList<int>>("marked");
    QTest::addColumn<QList<int>>("reported");
    QTest::addColumn<QString>("message");

    const auto add = [](const char *tag, const Row &r, QList<int> marked, QList<int> reported,
                        const char *message) {
        QTest::newRow(tag) << r.line() << marked << reported << QString::fromLatin1(message);
    };
    // An empty list means the row passes that check.
    const QList<int> none;

    add("valid numeric row", validNumeric(), none, none, "");
    // Device numbers pass from 1 to 999: 0 and 1000 fail, 999 passes. Slots pass up to 4096, and
    // 4097 fails.
    add("device 0", validNumeric().set(ColDevNo, "0"), columns({14}), columns({14}),
        "Source Device Number NOT VALID");
    add("device 999", validNumeric().set(ColDevNo, "999"), none, none, "");
    add("device 1000", validNumeric().set(ColDevNo, "1000"), columns({14}), columns({14}),
        "Source Device Number NOT VALID");
    add("slot 4096", validNumeric().set(ColSlotNo, "4096"), none, none, "");
    add("slot 4097", validNumeric().set(ColSlotNo, "4097"), columns({15}), columns({15}),
        "Source Slot No. NOT VALID");
    // The driver type is case-sensitive: "I" and "G" pass, while "i" and an empty cell fail.
    add("lower-case i", validNumeric().set(ColDrvType, "i"), columns({13}), columns({13}),
        "Source Type NOT VALID");
    add("driver G and R", validNumeric().set(ColDrvType, "G"), none, none, "");
    add("no driver type", validNumeric().set(ColDrvType, ""), columns({13}), columns({13}),
        "Source Type NOT VALID");
    {
        // An alarm input with slot 0 shows the two checks differing: the quiet check marks the
        // slot column, while the reporting check marks nothing and leaves the message empty.
        Row alarm;
        alarm.set(ColName, "Upstream").set(ColType, "Alarm Input").set(ColDrvType, "I")
            .set(ColDevNo, "12").set(ColSlotNo, "0");
        add("alarm input with slot 0", alarm, columns({15}), none, "");
        // Source columns of other input types are neither checked nor
        // reported: a device type on an alarm input passes.
        add("alarm input with device type", alarm.set(ColDeviceType, "X").set(ColSlotNo, "3"),
            none, none, "");
    }
    add("instance row", validInstance(), none, none, "");
    add("instance row, source columns not tested",
        validInstance().set(ColDrvType, "x").set(ColDevNo, "0").set(ColSlotNo, "-4"), none, none,
        "");
    add("unknown parameter", validInstance().set(ColParameter, "Pressure"), columns({3}),
        columns({3}), "Parameter NOT VALID");
    // An instance not in the list fails the instance, device type and parameter columns; the panel
    // keeps the parameter message because column 3 reports after columns 1 and 2.
    add("unknown instance", validInstance().set(ColInstance, "Nowhere"), columns({1, 2, 3}),
        columns({1, 2, 3}), "Parameter NOT VALID");
    add("device type differs", validInstance().set(ColDeviceType, "FanRack"), columns({2}),
        columns({2}), "Device Type NOT VALID");
    // Orphan is listed and its type matches, so columns 1 and 2 pass; without a description for
    // NoSuchType the parameter cannot be found.
    add("type without description", validInstance().set(ColInstance, "Orphan")
            .set(ColDeviceType, "NoSuchType"), columns({3}), columns({3}),
        "Parameter NOT VALID");
    // A parameter on a row without an instance fails both the device type and the parameter
    // column.
    add("numeric row with parameter", validNumeric().set(ColParameter, "Fan"), columns({2, 3}),
        columns({2, 3}), "Parameter NOT VALID");
    add("empty state list", validNumeric().set(ColStateList, ""), columns({6}), columns({6}),
        "State List NOT VALID");
    add("empty name", validNumeric().set(ColName, ""), columns({0}), columns({0}),
        "Name NOT VALID");
    add("empty type", validNumeric().set(ColType, ""), columns({4}), columns({4}),
        "Type NOT VALID");
    add("signal neither alarm nor ok", validNumeric().set(ColSignalOn, "maybe"), columns({5}),
        columns({5}), "Trigger on NOT VALID");
    // Signal and type are matched without regard to case: "alarm" and "DISCRETE" pass.
    add("signal in other case", validNumeric().set(ColSignalOn, "alarm").set(ColType, "DISCRETE"),
        none, none, "");
    // Chatter period and threshold pass together only when both are zero or both positive, and a
    // failure marks both cells: 0.0 with 3 and 1.0 with 0 fail, while 0.0 with 0 and 2.5 with 3
    // pass.
    add("chatter 0.0 and 3", validNumeric().set(ColChatterPeriod, "0.0")
            .set(ColChatterThreshold, "3"), columns({8, 9}), columns({8, 9}),
        "Chatter Period/Threshold NOT VALID");
    add("chatter 1.0 and 0", validNumeric().set(ColChatterPeriod, "1.0")
            .set(ColChatterThreshold, "0"), columns({8, 9}), columns({8, 9}),
        "Chatter Period/Threshold NOT VALID");
    add("chatter 0.0 and 0", validNumeric().set(ColChatterPeriod, "0.0")
            .set(ColChatterThreshold, "0"), none, none, "");
    add("chatter 2.5 and 3", validNumeric().set(ColChatterPeriod, "2.5")
            .set(ColChatterThreshold, "3"), none, none, "");
    add("chatter negative", validNumeric().set(ColChatterPeriod, "-1.0")
            .set(ColChatterThreshold, "-2"), columns({8, 9}), columns({8, 9}),
        "Chatter Period/Threshold NOT VALID");
    // A pulse period above zero needs an edge of positive or negative, matched without case.
    // Period 0 with an edge, a period without an edge, and a negative period all mark both cells;
    // validNumeric leaves both cells empty and passes.
    add("pulse 0 and positive", validNumeric().set(ColPulsePeriod, "0")
            .set(ColPulseEdge, "positive"), columns({10, 11}), columns({10, 11}),
        "Pulse Period/Edge NOT VALID");
    add("pulse 2.0 and Negative", validNumeric().set(ColPulsePeriod, "2.0")
            .set(ColPulseEdge, "Negative"), none, none, "");
    add("pulse 2.0 and no edge", validNumeric().set(ColPulsePeriod, "2.0"), columns({10, 11}),
        columns({10, 11}), "Pulse Period/Edge NOT VALID");
    add("pulse negative period", validNumeric().set(ColPulsePeriod, "-0.5")
            .set(ColPulseEdge, "positive"), columns({10, 11}), columns({10, 11}),
        "Pulse Period/Edge NOT VALID");
    // Holdoff is read as an integer the way QString::toInt reads it: "-1" gives -1 and fails,
    // while "-0.5" and "2.5" do not parse, give 0 and pass.
    add("holdoff -1", validNumeric().set(ColHoldoff, "-1"), columns({7}), columns({7}),
        "Holdoff Period NOT VALID");
    add("holdoff -0.5 reads as 0", validNumeric().set(ColHoldoff, "-0.5"), none, none, "");
    add("holdoff 2.5", validNumeric().set(ColHoldoff, "2.5"), none, none, "");
}

void TestInwatchList::checks()
{
    QFETCH(QString, line);
    QFETCH(QList<int>, marked);
    QFETCH(QList<int>, reported);
    QFETCH(QString, message);

    // Rebuilds the row from the tab-joined line; QStringList::value gives an empty text for a
    // missing field.
    Row r;
    const QStringList cells = line.split(QLatin1Char('\t'));
    for (int c = 0; c < 16; ++c)
        r.cells[c] = cells.value(c);

    // The quiet check of a pasted row.
    myListViewItem *pasted = addRow(r);
    // checkRow must emit no displayMessage at all, return 0 and enable renaming of column 0 on the
    // row.
    QSignalSpy quiet(m_list, &Calm_ListView::displayMessage);
    QCOMPARE(m_list->checkRow(pasted), 0);
    QCOMPARE(quiet.size(), 0);
    QVERIFY(pasted->renameEnabled(0));
    // Column 12 reads NOT VALID as soon as any column is marked.
    QCOMPARE(pasted->text(ColValid), marked.isEmpty() ? QStringLiteral("VALID")
                                                       : QStringLiteral("NOT VALID"));
    QCOMPARE(pasted->isRowValid(), marked.isEmpty());
    for (int c = 0; c < 16; ++c) {
        // The quiet check also flags the Valid cell itself when the row fails: with marked {14},
        // cells 12 and 14 read invalid and every other cell valid.
        const bool expectValid = !marked.contains(c) && !(c == ColValid && !marked.isEmpty());
        QVERIFY2(pasted->isCellValid(c) == expectValid, qPrintable(QString::number(c)));
    }

    // The reporting check of an edited row.
    myListViewItem *edited = addRow(r);
    // A second row with the same texts, so the reporting check starts from a row the quiet check
    // never touched.
    QSignalSpy messages(m_list, &Calm_ListView::displayMessage);
    QCOMPARE(m_list->revalidateRow(edited), 0);
    QVERIFY(!messages.isEmpty());
    // revalidateRow first emits an empty message, clearing the panel, then one message per failing
    // test; the last one is what the panel shows.
    QCOMPARE(messages.first().at(0).toString(), QString());
    QCOMPARE(messages.last().at(0).toString(), message);
    QCOMPARE(edited->text(ColValid), reported.isEmpty() ? QStringLiteral("VALID")
                                                        : QStringLiteral("NOT VALID"));
    QCOMPARE(edited->isRowValid(), reported.isEmpty());
    // Unlike the quiet check, only the reported columns read invalid here: with reported {14},
    // column 12 shows NOT VALID but its cell flag stays valid.
    for (int c = 0; c < 16; ++c)
        QVERIFY2(edited->isCellValid(c) == !reported.contains(c), qPrintable(QString::number(c)));
}

void TestInwatchList::reportedMessageIsTheLastFailingColumns()
{
    // Columns 3 and 14 fail (and 2 with 3): the panel keeps column 14's.
    myListViewItem *row = addRow(validNumeric().set(ColParameter, "Fan").set(ColDevNo, "0"));
    // Messages arrive in column order after the clearing one: a parameter on a numeric row fails
    // the device type column before the parameter column, and the device number, column 14, comes
    // last.
    QSignalSpy messages(m_list, &Calm_ListView::displayMessage);
    m_list->revalidateRow(row);
    QStringList texts;
    for (const auto &args : messages)
        texts << args.at(0).toString();
    QCOMPARE(texts, (QStringList{"", "Device Type NOT VALID", "Parameter NOT VALID",
                                 "Source Device Number NOT VALID"}));

    // An unknown instance fails both tests of the device type column, and
    // each reports.
    myListViewItem *unknown = addRow(validInstance().set(ColInstance, "Nowhere"));
    // The same spy is reused; clearing it drops the first row's messages.
    messages.clear();
    m_list->revalidateRow(unknown);
    texts.clear();
    for (const auto &args : messages)
        texts << args.at(0).toString();
    QCOMPARE(texts, (QStringList{"", "Instance Name NOT VALID", "Device Type NOT VALID",
                                 "Device Type NOT VALID", "Parameter NOT VALID"}));
}

void TestInwatchList::revalidationStartsAfresh()
{
    // A holdoff of -1 fails, so the row's failure can be seen both before and after the first
    // check.
    myListViewItem *row = addRow(validNumeric().set(ColHoldoff, "-1"));
    QVERIFY(!row->isRowValid());   // never checked: drawn as a failed row
    m_list->revalidateRow(row);
    QVERIFY(!row->isRowValid());
    QVERIFY(!row->isCellValid(ColHoldoff));
    // Correcting the text and checking again must clear the earlier cell and row flags rather than
    // keep them.
    row->setText(ColHoldoff, "1.0");
    QSignalSpy messages(m_list, &Calm_ListView::displayMessage);
    m_list->revalidateRow(row);
    QVERIFY(row->isRowValid());
    QVERIFY(row->isCellValid(ColHoldoff));
    QCOMPARE(row->text(ColValid), QStringLiteral("VALID"));
    QCOMPARE(messages.size(), 1);   // the message line is only emptied
    // Both checks accept a null row and return 0.
    QCOMPARE(m_list->checkRow(nullptr), 0);
    QCOMPARE(m_list->revalidateRow(nullptr), 0);
}

void TestInwatchList::instanceRowsFailWithoutDocuments()
{
    // Without documents no instance column can resolve, even for a row that passes with them.
    m_list->setDocuments(nullptr);
    myListViewItem *row = addRow(validInstance());
    m_list->checkRow(row);
    for (int c : {1, 2, 3})
        QVERIFY(!row->isCellValid(c));
    // A document set that is not loaded finds nothing either.
    Docs empty;
    m_list->setDocuments(&empty);
    m_list->revalidateRow(row);
    for (int c : {1, 2, 3})
        QVERIFY(!row->isCellValid(c));
    // Alarm inputs pass the source columns whatever they hold.
    row->setText(ColType, "Alarm Input");
    // Switching the type to an alarm input takes the same unresolved instance columns out of the
    // check, so the whole row passes.
    m_list->revalidateRow(row);
    QVERIFY(row->isRowValid());
}

void TestInwatchList::inapplicableColumns()
{
    myListViewItem *instance = addRow(validInstance());
    myListViewItem *numeric = addRow(validNumeric());
    // Columns 1 to 3 belong to instance rows and 13 to 15 to numeric rows; each row kind reports
    // the other kind's columns as inapplicable and no others.
    for (int c = 0; c < 16; ++c) {
        const bool instanceOnly = c >= 1 && c <= 3;
        const bool numericOnly = c >= 13;
        QCOMPARE(m_list->isColumnInapplicable(instance, c), numericOnly);
        QCOMPARE(m_list->isColumnInapplicable(numeric, c), instanceOnly);
    }
    // A column past the end and a null row both count as applicable.
    QVERIFY(!m_list->isColumnInapplicable(numeric, 16));
    QVERIFY(!m_list->isColumnInapplicable(nullptr, 1));
}

void TestInwatchList::order_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    QTest::addColumn<QStringList>("names");
    // Device and slot sort as numbers, so 9 comes before 10 where text order would put "10" first.
    // Rows with the same device follow slot order, d9s2 before d9s10, and descending reverses the
    // whole list. A row whose device is empty or whose slot is "x" sorts before every number.
    QTest::newRow("device, ascending") << 14 << Qt::AscendingOrder
                                       << QStringList{"none", "d9s2", "d9s10", "d10s1"};
    QTest::newRow("device, descending") << 14 << Qt::DescendingOrder
                                        << QStringList{"d10s1", "d9s10", "d9s2", "none"};
    QTest::newRow("slot") << 15 << Qt::AscendingOrder
                          << QStringList{"none", "d10s1", "d9s2", "d9s10"};
    // The name column sorts as plain text, putting "d10s1" before "d9s10".
    QTest::newRow("name") << 0 << Qt::AscendingOrder
                          << QStringList{"d10s1", "d9s10", "d9s2", "none"};
}

void TestInwatchList::order()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(QStringList, names);
    // Inserted in an order none of the sorts gives.
    addRow(validNumeric().set(ColName, "d9s10").set(ColDevNo, "9").set(ColSlotNo, "10"));
    addRow(validNumeric().set(ColName, "none").set(ColDevNo, "").set(ColSlotNo, "x"));
    addRow(validNumeric().set(ColName, "d10s1").set(ColDevNo, "10").set(ColSlotNo, "1"));
    addRow(validNumeric().set(ColName, "d9s2").set(ColDevNo, "9").set(ColSlotNo, "2"));
    // sortByColumn sorts once by the given column; the result is then read back by name.
    m_list->sortByColumn(column, order);
    QStringList got;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        got << m_list->topLevelItem(i)->text(0);
    QCOMPARE(got, names);
}

void TestInwatchList::colourTable_data()
{
    // Each row gives the row's and the cell's check results, whether the column applies to the
    // row, and the expected highlight, base and text colour names.
    QTest::addColumn<bool>("rowValid");
    QTest::addColumn<bool>("cellValid");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<QString>("highlight");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("text");
    // Empty: the view's own colour.
    QTest::newRow("valid") << true << true << true << "" << "" << "";
    // A cell in an inapplicable column is greyed: its base and text change even when the row
    // passes.
    QTest::newRow("valid, greyed") << true << true << false << "#6495ed" << "#d3d3d3" << "#696969";
    QTest::newRow("row invalid") << false << true << true << "#8b0000" << "#ffff00" << "#ff0000";
    QTest::newRow("row invalid, greyed") << false << true << false << "#00008b" << "#daa520"
                                         << "#696969";
    // A failed cell gets the same three colours whether its row passed or failed, so the cell
    // result overrides the row result.
    QTest::newRow("cell invalid") << true << false << true << "#cd0000" << "#cdcd00" << "#ee0000";
    QTest::newRow("cell invalid in invalid row") << false << false << true << "#cd0000"
                                                 << "#cdcd00" << "#ee0000";
    // A failed cell in an inapplicable column keeps the view's highlight but gets its own base and
    // text.
    QTest::newRow("cell invalid, greyed") << true << false << false << "" << "#ffa500"
                                          << "#ff0000";
}

void TestInwatchList::colourTable()
{
    QFETCH(bool, rowValid);
    QFETCH(bool, cellValid);
    QFETCH(bool, applies);
    QFETCH(QString, highlight);
    QFETCH(QString, base);
    QFETCH(QString, text);
    // cellState folds the two check results into one state, and cellColours maps it with the
    // applies flag to optional colours; an absent colour compares as the empty name.
    const CellColours c = cellColours(cellState(rowValid, cellValid), applies);
    const auto name = [](const std::optional<QColor> &col) {
        return col ? col->name() : QString();
    };
    QCOMPARE(name(c.highlight), highlight);
    QCOMPARE(name(c.base), base);
    QCOMPARE(name(c.text), text);
}

void TestInwatchList::cellsAreDrawnInTheirColours()
{
    // Empty cells, so only the background shows: a failed cell, a greyed
    // cell of a valid row, and a cell of a row never checked.
    m_list->resize(900, 200);
    m_list->setColumnCount(16);
    // Fifty pixels for each of the sixteen sections, 800 in all, fits the 900-pixel width, so
    // every sampled column is on screen; no stretched last section keeps the widths fixed.
    m_list->header()->setDefaultSectionSize(50);
    m_list->header()->setStretchLastSection(false);
    // Holdoff -1 fails the row; the pulse edge is emptied so that cell passes and shows the
    // failed-row base.
    myListViewItem *checked = addRow(validNumeric().set(ColPulseEdge, "").set(ColHoldoff, "-1"));
    m_list->revalidateRow(checked);
    checked->setText(ColHoldoff, QString());   // flags stay as the check left them
    // A row never checked is drawn as a failed row.
    myListViewItem *fresh = addRow(validNumeric().set(ColName, "zz"));
    m_list->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_list));
    // Nothing is selected or current, so no highlight colour covers the sampled pixels.
    m_list->clearSelection();
    m_list->setCurrentItem(nullptr);
    const QImage shot = m_list->viewport()->grab().toImage();
    // Samples the middle of a cell; the grabbed image is in device pixels, so the logical point is
    // scaled by its pixel ratio.
    const auto colourAt = [&](QTreeWidgetItem *item, int column) {
        const QRect r = m_list->visualItemRect(item);
        const int x = m_list->header()->sectionViewportPosition(column)
            + m_list->header()->sectionSize(column) / 2;
        return QColor(shot.pixel(QPoint(x, r.center().y()) * shot.devicePixelRatio()));
    };
    // The expected names come from the colour table: the failed-cell base for holdoff, the
    // failed-row base for a passing cell, and the failed-row greyed base for the instance column,
    // which does not apply to a numeric row.
    QCOMPARE(colourAt(checked, ColHoldoff).name(), QStringLiteral("#cdcd00"));
    QCOMPARE(colourAt(checked, ColPulseEdge).name(), QStringLiteral("#ffff00"));
    QCOMPARE(colourAt(checked, ColInstance).name(), QStringLiteral("#daa520"));
    // The fresh row shows the failed-row colours for both an inapplicable and an applicable
    // column.
    QCOMPARE(colourAt(fresh, ColParameter).name(), QStringLiteral("#daa520"));
    QCOMPARE(colourAt(fresh, ColPulseEdge).name(), QStringLiteral("#ffff00"));
    // After a check that passes, the instance cell shows the valid greyed base instead, so the
    // view is grabbed again after the check.
    m_list->revalidateRow(fresh);
    const QImage after = m_list->viewport()->grab().toImage();
    const QRect r = m_list->visualItemRect(fresh);
    const int x = m_list->header()->sectionViewportPosition(ColInstance)
        + m_list->header()->sectionSize(ColInstance) / 2;
    QCOMPARE(QColor(after.pixel(QPoint(x, r.center().y()) * after.devicePixelRatio())).name(),
             QStringLiteral("#d3d3d3"));
}

void TestInwatchList::fillRowFromInputs()
{
    // fillRow writes only as many columns as the list has, so all sixteen are set up first.
    m_list->setColumnCount(16);
    cInput numeric(1, QStringLiteral("Pump1_Run"));
    numeric.driverType = QLatin1Char('I');
    numeric.device = 12;
    numeric.slot = 301;
    // Type 1 shows as Discrete and signalOn 0 as Alarm in the expected texts below.
    numeric.type = 1;
    numeric.signalOn = 0;
    numeric.states = QStringList{"1", "3"};
    // Each filter's value shows only when its On flag is set; pulseEdge false shows as negative.
    numeric.holdoffOn = true;
    numeric.holdoff = 0.7f;
    numeric.chatterOn = true;
    numeric.chatterPeriod = 2.5f;
    numeric.chatterThreshold = 3;
    numeric.pulseOn = true;
    numeric.pulsePeriod = 86400.0f;
    numeric.pulseEdge = false;
    auto *row = new myListViewItem(m_list, numeric.name);
    m_list->fillRow(numeric, row);
    QStringList got;
    for (int c = 0; c < 16; ++c)
        got << row->text(c);
    // Worked: states {1, 3} join to "1,3"; holdoff 0.7f shows as "0.7"; the pulse period 86400
    // keeps one decimal as "86400.0"; the Valid cell stays empty for the checks to fill.
    QCOMPARE(got, (QStringList{"Pump1_Run", "", "", "", "Discrete", "Alarm", "1,3", "0.7", "2.5",
                               "3", "86400.0", "negative", "", "I", "12", "301"}));
    m_list->revalidateRow(row);
    QVERIFY(row->isRowValid());

    cInput fromInstance(2, QStringLiteral("RackA_Temp"));
    // With instanceSource set, the source columns come from the documents rather than from
    // driverType, device and slot, which this input never sets.
    fromInstance.instanceSource = true;
    fromInstance.instance = QStringLiteral("RackA");
    fromInstance.deviceType = QStringLiteral("TempRack");
    fromInstance.parameter = QStringLiteral("Temperature");
    // Type 2 shows as Analogue and signalOn 1 as OK; holdoff and chatter stay off, so their cells
    // stay empty.
    fromInstance.type = 2;
    fromInstance.signalOn = 1;
    fromInstance.states = QStringList{">40"};
    fromInstance.pulseOn = true;
    fromInstance.pulsePeriod = 1.5f;
    fromInstance.pulseEdge = true;
    auto *row2 = new myListViewItem(m_list, fromInstance.name);
    m_list->fillRow(fromInstance, row2);
    got.clear();
    for (int c = 0; c < 16; ++c)
        got << row2->text(c);
    QCOMPARE(got, (QStringList{"RackA_Temp", "RackA", "TempRack", "Temperature", "Analogue", "OK",
                               ">40", "", "", "", "1.5", "positive", "", "I", "12", "301"}));
    m_list->revalidateRow(row2);
    QVERIFY(row2->isRowValid());

    // An instance whose parameter does not resolve leaves the source empty.
    fromInstance.parameter = QStringLiteral("Pressure");
    // Refilling the same row with an unresolvable parameter clears the source cells it filled
    // before, instead of keeping I, 12 and 301.
    m_list->fillRow(fromInstance, row2);
    QCOMPARE(row2->text(ColDrvType), QString());
    QCOMPARE(row2->text(ColDevNo), QString());
    QCOMPARE(row2->text(ColSlotNo), QString());

    // A numeric input without driver type.
    cInput bare(3, QStringLiteral("Bare"));
    auto *row3 = new myListViewItem(m_list, bare.name);
    // A default cInput shows no driver type, "0" as its device and no instance.
    m_list->fillRow(bare, row3);
    QCOMPARE(row3->text(ColDrvType), QString());
    QCOMPARE(row3->text(ColDevNo), QStringLiteral("0"));
    QCOMPARE(row3->text(ColInstance), QString());
}

// Rows filled after their inputs were looked up at once (on several
// threads, from the documents loaded already) read as rows filled one by one.
void TestInwatchList::preparedFillIsTheSame()
{
    m_list->setColumnCount(16);
    // Owns the inputs; the list is handed plain pointers to them, in this order.
    std::vector<std::unique_ptr<cInput>> owned;
    const auto instanceInput = [&](const QString &instance, const QString &parameter) {
        // Ids and names come from the running count, so every input is distinct.
        auto in = std::make_unique<cInput>(int(owned.size()), QStringLiteral("In%1").arg(owned.size()));
        in->instanceSource = true;
        in->instance = instance;
        in->parameter = parameter;
        owned.push_back(std::move(in));
    };
    // Each pass adds four inputs. For i = 0: index 0 RackA Temperature, 1 RackB Pressure, 2 Ghost
    // Fan as a discrete input, 3 a numeric input on device 0, slot 7. For i = 1, index 5 is RackB
    // Fan and index 6 Orphan Fan as an alarm input.
    for (int i = 0; i < 300; ++i) {
        instanceInput("RackA", "Temperature");
        // Odd passes ask for RackB's Fan, even ones for Pressure, which TempRack does not
        // describe.
        instanceInput("RackB", i % 2 ? "Fan" : "Pressure");
        // Ghost is not in the instance list; Orphan is, but its type has no description.
        instanceInput(i % 3 ? "Orphan" : "Ghost", "Fan");
        // Every other one an alarm input, whose instance is not checked.
        owned.back()->type = i % 2 ? cInput::AlarmInput : cInput::Discrete;
        owned.push_back(std::make_unique<cInput>(int(owned.size()), QStringLiteral("Numeric")));
        owned.back()->device = i;
        owned.back()->slot = 7;
    }
    std::vector<const cInput *> inputs;
    for (const auto &in : owned)
        inputs.push_back(in.get());
    const auto texts = [](QTreeWidgetItem *row) {
        QStringList got;
        for (int c = 0; c < 16; ++c)
            got << row->text(c);
        return got;
    };
    // Each row's checks as they flag it: the row, then its cells.
    QList<QString> checked;
    // Encodes the row flag, then one sign per cell, so position 1 + c holds cell c.
    const auto flags = [](const myListViewItem &row) {
        QString got = row.isRowValid() ? QStringLiteral("+") : QStringLiteral("-");
        for (int c = 0; c < 16; ++c)
            got += row.isCellValid(c) ? QLatin1Char('+') : QLatin1Char('-');
        return got;
    };
    // Fills and checks every input into a throwaway parentless row, between prepareFill and
    // endPreparedFill when asked, and returns each row's sixteen texts while recording its flags
    // in checked.
    const auto fillAll = [&](bool prepared) {
        QList<QStringList> rows;
        checked.clear();
        if (prepared)
            m_list->prepareFill(inputs);
        for (const cInput *in : inputs) {
            myListViewItem row(nullptr);
            m_list->fillRow(*in, &row);
            rows << texts(&row);
            m_list->revalidateRow(&row);
            checked << flags(row);
        }
        // endPreparedFill is called after unprepared runs too.
        m_list->endPreparedFill();
        return rows;
    };
    // Before any description is loaded the rows are looked up one by one
    // (loading TempRack); then from what prepareFill found.
    const QList<QStringList> first = fillAll(true);
    const QList<QString> firstChecked = checked;
    // Worked: index 0 resolves to I, 12, 301; index 1's Pressure leaves the source empty; index
    // 5's Fan gives I, 13, 2; index 3, a numeric input without driver type, shows "", 0, 7.
    QCOMPARE(first.at(0).mid(13), (QStringList{"I", "12", "301"}));
    QCOMPARE(first.at(1).mid(13), (QStringList{"", "", ""}));
    QCOMPARE(first.at(5).mid(13), (QStringList{"I", "13", "2"}));
    QCOMPARE(first.at(3).mid(13), (QStringList{"", "0", "7"}));
    // The unprepared run and a second prepared run, with TempRack now loaded, must give the same
    // texts and flags as the first.
    QCOMPARE(fillAll(false), first);
    QCOMPARE(checked, firstChecked);
    QCOMPARE(fillAll(true), first);
    QCOMPARE(checked, firstChecked);
    // The instance cell of a listed instance passes; of one not listed it
    // fails, but for an alarm input, whose instance is not checked.
    const auto instanceCell = [&](int at) { return firstChecked.at(at).at(1 + ColInstance); };
    // Index 2 is Ghost on a discrete input, so its instance cell fails; index 6 is an alarm input,
    // so its instance cell passes.
    QCOMPARE(instanceCell(0), QLatin1Char('+'));
    QCOMPARE(instanceCell(2), QLatin1Char('-'));
    QCOMPARE(instanceCell(4 + 2), QLatin1Char('+'));
    // Prepared inputs are taken in their order only; another input is
    // looked up as before.
    m_list->prepareFill(inputs);
    myListViewItem other(nullptr);
    // Input 5 is filled before input 0 although prepareFill was given them the other way round;
    // both rows must still match the earlier runs.
    m_list->fillRow(*inputs[5], &other);
    QCOMPARE(texts(&other), first.at(5));
    myListViewItem firstRow(nullptr);
    m_list->fillRow(*inputs[0], &firstRow);
    QCOMPARE(texts(&firstRow), first.at(0));
    m_list->endPreparedFill();
}

// A row's state text is its input's list joined, whether the list is
// shared by many inputs, one of many lists, or changed after a row showed it.
void TestInwatchList::stateTextsFollowTheirLists()
{
    m_list->setColumnCount(16);
    // One hundred lists, each starting with its own number, taken by every input whose index has
    // the same remainder mod 100.
    QList<QStringList> lists;
    for (int i = 0; i < 100; ++i)
        lists << QStringList{QString::number(i), QStringLiteral("On"), QStringLiteral("Off")};
    std::vector<cInput> inputs;
    for (int i = 0; i < 400; ++i) {
        cInput in(i, QStringLiteral("In%1").arg(i));
        in.type = 1 + i % 2;
        in.signalOn = i % 2;
        in.states = lists.at(i % 100);
        // Every seventh input appends to its own copy; the list in lists is left as it was.
        if (i % 7 == 0)
            in.states.append(QStringLiteral("x"));
        // List 50 changes after input 150 took it: inputs 50 and 150 keep "50,On,Off", input 250
        // gets "50,On", and input 350, also a multiple of seven, gets "50,On,x".
        if (i == 150)
            lists[50].removeLast();
        inputs.push_back(in);
    }
    for (const cInput &in : inputs) {
        myListViewItem row(nullptr);
        m_list->fillRow(in, &row);
        // Each row must show its own input's list joined with commas, whatever happened to the
        // lists it was taken from.
        QCOMPARE(row.text(ColStateList), in.states.join(QLatin1Char(',')));
    }
}

void TestInwatchList::fillLeavesUntouchedCells()
{
    m_list->setColumnCount(16);
    // An alarm input without filters: signal, states and filter cells are
    // not touched, so texts already there stay.
    cInput alarm(1, QStringLiteral("Upstream"));
    // Type 0 shows as Alarm Input; signalOn 2 is neither Alarm nor OK.
    alarm.type = 0;
    alarm.signalOn = 2;
    alarm.driverType = QLatin1Char('R');
    alarm.device = 5;
    alarm.slot = 7;
    auto *row = new myListViewItem(m_list, alarm.name);
    // Columns 5 to 11 are pre-filled so cells left untouched can be told apart from cells set to
    // empty.
    for (int c : {5, 6, 7, 8, 9, 10, 11})
        row->setText(c, QStringLiteral("old"));
    m_list->fillRow(alarm, row);
    QCOMPARE(row->text(ColType), QStringLiteral("Alarm Input"));
    for (int c : {5, 6, 7, 8, 9, 10, 11})
        QCOMPARE(row->text(c), QStringLiteral("old"));
    QCOMPARE(row->text(ColDrvType), QStringLiteral("R"));
    // Only as many columns as the list has are filled.
    m_list->setColumnCount(5);
    auto *narrow = new myListViewItem(m_list, alarm.name);
    m_list->fillRow(alarm, narrow);
    QCOMPARE(narrow->text(ColType), QStringLiteral("Alarm Input"));
    QVERIFY(narrow->text(ColDrvType).isNull());
}

void TestInwatchList::pastedRowsAreCheckedAndHandedOn()
{
    m_list->setColumnCount(16);
    QSignalSpy pasted(m_list, &Calm_ListView::newLinePasted);
    QSignalSpy messages(m_list, &Calm_ListView::displayMessage);
    // Two tab-joined lines separated by CR LF; the second has device 0 and fails.
    QApplication::clipboard()->setText(validNumeric().line() + QStringLiteral("\r\n")
                                       + validNumeric().set(ColName, "Bad").set(ColDevNo, "0")
                                             .line());
    // insertData appends one row per clipboard line and emits newLinePasted for each, in line
    // order.
    m_list->insertData();
    QCOMPARE(pasted.size(), 2);
    QCOMPARE(messages.size(), 0);   // pasted rows are checked quietly
    QCOMPARE(m_list->topLevelItemCount(), 2);
    // The signal carries a QTreeWidgetItem; myListViewItem::from turns it back into the list's row
    // type.
    auto *good = myListViewItem::from(pasted.at(0).at(0).value<QTreeWidgetItem *>());
    auto *bad = myListViewItem::from(pasted.at(1).at(0).value<QTreeWidgetItem *>());
    QVERIFY(good && bad);
    QVERIFY(good->isRowValid());
    QVERIFY(good->renameEnabled(0));
    // A row that fails is kept, marked, and handed on all the same.
    QVERIFY(!bad->isRowValid());
    QVERIFY(!bad->isCellValid(ColDevNo));
    QVERIFY(!bad->isCellValid(ColValid));
    QCOMPARE(bad->text(ColValid), QStringLiteral("NOT VALID"));
    QCOMPARE(bad->treeWidget(), m_list);
}

void TestInwatchList::replacePasteAndUndoInASortedList()
{
    m_list->setColumnCount(16);
    // Extended selection lets one row be selected as the one to replace.
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    myListViewItem *a = addRow(validNumeric().set(ColName, "A"));
    myListViewItem *b = addRow(validNumeric().set(ColName, "B"));
    myListViewItem *c = addRow(validNumeric().set(ColName, "C"));
    b->setSelected(true);
    QSignalSpy pasted(m_list, &Calm_ListView::newLinePasted);
    QApplication::clipboard()->setText(validNumeric().set(ColName, "Z").set(ColDevNo, "0").line());
    // replaceData puts the pasted row in place of the selected B and emits newLinePasted once.
    m_list->replaceData();
    QCOMPARE(pasted.size(), 1);
    const auto names = [this] {
        QStringList l;
        for (int i = 0; i < m_list->topLevelItemCount(); ++i)
            l << m_list->topLevelItem(i)->text(0);
        return l;
    };
    // The list stays sorted by name; the replaced row is gone.
    QTRY_COMPARE(names(), (QStringList{"A", "C", "Z"}));
    auto *z = myListViewItem::from(pasted.at(0).at(0).value<QTreeWidgetItem *>());
    // The pasted row is checked too: device 0 marks its device cell.
    QVERIFY(z && !z->isCellValid(ColDevNo));
    QVERIFY(m_list->canUndo());
    // Undo brings back B itself, the same item, at index 1 between A and C, and removes Z; A and C
    // stay in the list throughout.
    m_list->undoPaste();
    QTRY_COMPARE(names(), (QStringList{"A", "B", "C"}));
    QCOMPARE(m_list->topLevelItem(1), static_cast<QTreeWidgetItem *>(b));
    QVERIFY(a->treeWidget() == m_list && c->treeWidget() == m_list);
}

void TestInwatchList::renameReactsToUserEditsOnly()
{
    m_list->setColumnCount(16);
    myListViewItem *row = addRow(validNumeric());
    myListViewItem *other = addRow(validNumeric().set(ColName, "Other"));
    QSignalSpy renamed(m_list, &Calm_ListView::itemRenamed);
    // The rename editor needs a shown, active window to take focus.
    m_list->show();
    m_list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_list));

    // Not renamable until the row allows it.
    QVERIFY(!m_list->startRename(row, 0));
    row->setRenameEnabled(0, true);
    QVERIFY(!m_list->startRename(row, 1));   // only column 0
    // The list's own changes never count as renames.
    row->setText(0, QStringLiteral("Typed_by_program"));
    // Neither setText nor a check emits itemRenamed.
    m_list->revalidateRow(row);
    QCOMPARE(renamed.size(), 0);

    QVERIFY(m_list->startRename(row, 0));
    // The editor is found as the widget holding focus after startRename.
    auto *editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Pump2_Run"));
    QTest::keyClick(editor, Qt::Key_Return);
    // QTRY_COMPARE keeps processing events until the one itemRenamed arrives; its arguments are
    // the row, column 0 and the new text.
    QTRY_COMPARE(renamed.size(), 1);
    QCOMPARE(renamed.at(0).at(0).value<QTreeWidgetItem *>(), static_cast<QTreeWidgetItem *>(row));
    QCOMPARE(renamed.at(0).at(1).toInt(), 0);
    QCOMPARE(renamed.at(0).at(2).toString(), QStringLiteral("Pump2_Run"));
    QCOMPARE(row->text(0), QStringLiteral("Pump2_Run"));

    // Escape drops the edit.
    QVERIFY(m_list->startRename(row, 0));
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("xyz"));
    QTest::keyClick(editor, Qt::Key_Escape);
    // Escape closes the editor with neither a signal nor a text change.
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(row->text(0), QStringLiteral("Pump2_Run"));

    // Leaving the editor drops the edit too.
    QVERIFY(m_list->startRename(row, 0));
    editor = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("Lost"));
    // Moving focus to the list closes the editor; the check waits until no visible line edit is
    // left, and the other row's name stays untouched.
    m_list->setFocus();
    QTRY_VERIFY(!m_list->findChild<QLineEdit *>() || !m_list->findChild<QLineEdit *>()->isVisible());
    QCOMPARE(renamed.size(), 1);
    QCOMPARE(row->text(0), QStringLiteral("Pump2_Run"));
    QCOMPARE(other->text(0), QStringLiteral("Other"));
}

void TestInwatchList::textsSetOutsideTheListReachTheView()
{
    QAbstractItemModel *model = m_list->model();
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    // Filled outside the list, then handed over.
    auto *row = new myListViewItem(nullptr);
    // setCellText and setText both work before the row is in a list; the texts show in the model
    // once it is added.
    row->setCellText(ColName, QStringLiteral("Pump1_Run"));
    row->setText(ColType, QStringLiteral("Discrete"));
    row->setData(ColHoldoff, Qt::DisplayRole, 5);  // not a text: kept as given
    m_list->addTopLevelItem(row);
    const QModelIndex name = model->index(0, ColName);
    QCOMPARE(model->data(name).toString(), QStringLiteral("Pump1_Run"));
    QCOMPARE(model->data(model->index(0, ColType), Qt::EditRole).toString(),
             QStringLiteral("Discrete"));
    QCOMPARE(model->data(model->index(0, ColHoldoff)), QVariant(5));
    QVERIFY(!model->data(model->index(0, ColParameter)).isValid());  // never set
    // cellText reads the same text setText stored.
    QCOMPARE(row->cellText(ColType), QStringLiteral("Discrete"));

    // In the list, a change tells the view which cell changed; setting the
    // same text again tells nothing.
    changed.clear();
    // Changing a text in a listed row emits one dataChanged whose top-left index is that cell;
    // setting the same text again emits nothing.
    row->setCellText(ColType, QStringLiteral("Analogue"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex(), model->index(0, ColType));
    row->setText(ColType, QStringLiteral("Analogue"));
    QCOMPARE(changed.size(), 1);

    // Taken out, changed, put back and changed back: the view hears of the
    // last change although the text is one it saw before.
    QTreeWidgetItem *taken = m_list->takeTopLevelItem(0);
    QCOMPARE(taken, static_cast<QTreeWidgetItem *>(row));
    row->setCellText(ColType, QStringLiteral("Alarm Input"));
    m_list->addTopLevelItem(row);
    QCOMPARE(model->data(model->index(0, ColType)).toString(), QStringLiteral("Alarm Input"));
    changed.clear();
    row->setText(ColType, QStringLiteral("Analogue"));
    QVERIFY(!changed.isEmpty());
    QCOMPARE(model->data(model->index(0, ColType)).toString(), QStringLiteral("Analogue"));

    // An edit through the view lands in the row.
    QVERIFY(model->setData(name, QStringLiteral("Pump2_Run")));
    QCOMPARE(row->text(ColName), QStringLiteral("Pump2_Run"));
    QCOMPARE(row->cellText(ColName), QStringLiteral("Pump2_Run"));
}

void TestInwatchList::rankedRowsSortAsTheirTexts_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<Qt::SortOrder>("order");
    // Rows in order but for two (a module's inputs as its writer wrote
    // them, one added by hand): their runs are merged, not sorted afresh.
    QTest::addColumn<bool>("nearlyInOrder");
    QTest::newRow("name, ascending") << int(ColName) << Qt::AscendingOrder << false;
    QTest::newRow("type, with ties") << int(ColType) << Qt::AscendingOrder << false;
    QTest::newRow("device, descending") << int(ColDevNo) << Qt::DescendingOrder << false;
    QTest::newRow("slot") << int(ColSlotNo) << Qt::AscendingOrder << false;
    QTest::newRow("name, nearly in order") << int(ColName) << Qt::AscendingOrder << true;
    QTest::newRow("type, nearly in order, with ties") << int(ColType) << Qt::AscendingOrder << true;
    QTest::newRow("device, nearly in order, descending") << int(ColDevNo) << Qt::DescendingOrder << true;
}

void TestInwatchList::rankedRowsSortAsTheirTexts()
{
    QFETCH(int, column);
    QFETCH(Qt::SortOrder, order);
    QFETCH(bool, nearlyInOrder);
    // Type texts repeat every three numbers, giving ties in the type column.
    const QStringList types{"Discrete", "Analogue", "Alarm Input"};
    // The row made of number n, told apart by its tag.
    const auto makeRow = [&](int n, int tag) {
        auto *row = new myListViewItem(nullptr);
        // Some names twice; case and "_" order the names one way by code
        // and another by most collations.
        row->setCellText(ColName, QStringLiteral("%1n_%2")
                                      .arg(n % 2 ? QStringLiteral("I") : QStringLiteral("i"))
                                      .arg(n % 45));
        row->setCellText(ColType, types.at(n % 3));
        // Devices repeat every 7 and slots every 11, so both numeric columns have ties.
        row->setCellText(ColDevNo, QString::number(n % 7));
        row->setCellText(ColSlotNo, QString::number(n % 11));
        // The Valid column is used only to carry the tag that tells rows apart.
        row->setCellText(ColValid, QString::number(tag));
        return row;
    };
    std::vector<int> at(60);  // the rows made, by the number each is made of
    for (int i = 0; i < 60; ++i)
        at[size_t(i)] = (i * 37) % 60;  // neither sorted nor reversed
    if (nearlyInOrder) {
        // The numbers in the list's ascending order, then one moved to the
        // end and another to the front.
        QTreeWidget sorter;
        sorter.setColumnCount(16);
        for (int n = 0; n < 60; ++n)
            sorter.addTopLevelItem(makeRow(n, n));
        // A plain QTreeWidget sorted by the column gives the ascending order of the numbers, read
        // back from the tags.
        sorter.sortByColumn(column, Qt::AscendingOrder);
        for (int i = 0; i < 60; ++i)
            at[size_t(i)] = sorter.topLevelItem(i)->text(ColValid).toInt();
        // Moves the number at position 7 to the end, then the one at position 30 to the front; the
        // other 58 stay in ascending order.
        std::rotate(at.begin() + 7, at.begin() + 8, at.end());
        std::rotate(at.begin(), at.begin() + 30, at.begin() + 31);
    }
    // Makes a fresh set of 60 rows in the at order, tagging each with its position, so the order
    // of tied rows stays visible.
    const auto makeRows = [&] {
        QList<QTreeWidgetItem *> rows;
        for (int i = 0; i < 60; ++i) {
            QTreeWidgetItem *row = makeRow(at[size_t(i)], i);  // the tag tells the rows apart
            rows << row;
        }
        return rows;
    };
    const auto order_of = [](QTreeWidget *list) {
        QStringList got;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            got << list->topLevelItem(i)->text(ColValid);
        return got;
    };

    // The same rows, sorted by their texts in one list and by ranks in the
    // other, come out in the same order (ties in the order given).
    Calm_ListView plain;
    // The reference list: rows added with sorting off, then sorted by their texts when sorting is
    // turned on.
    plain.setHeaderLabels(kTitles);
    plain.sortByColumn(column, order);
    plain.setSortingEnabled(false);
    plain.addTopLevelItems(makeRows());
    plain.setSortingEnabled(true);

    m_list->sortByColumn(column, order);
    QList<QTreeWidgetItem *> rows = makeRows();
    // rankRows gives the rows ranks for the list's sort column before they are added; the ranked
    // list must come out in the same order as the reference, ties included.
    myListViewItem::rankRows(rows, m_list->sortColumn());
    m_list->setSortingEnabled(false);
    m_list->addTopLevelItems(rows);
    m_list->setSortingEnabled(true);
    QCOMPARE(order_of(m_list), order_of(&plain));

    // Ranked rows put into an empty list and sorting turned on over them
    // without a sort (as a module opens): the same order, and later
    // changes still sort.
    Calm_ListView opened;
    opened.setHeaderLabels(kTitles);
    opened.setSortingEnabled(false);
    QList<QTreeWidgetItem *> ranked = makeRows();
    // rankRows must report success for these rows; zelk::appendPlacedRows then adds them, and for
    // ascending order zelk::setSortedAscending sets the sort column, while descending uses
    // sortByColumn.
    QVERIFY(myListViewItem::rankRows(ranked, column));
    zelk::appendPlacedRows(&opened, ranked);
    if (order == Qt::AscendingOrder)
        zelk::setSortedAscending(&opened, column);
    else
        opened.sortByColumn(column, order);
    opened.setSortingEnabled(true);
    // The header's sort state must match what was asked for.
    QCOMPARE(opened.sortColumn(), column);
    QCOMPARE(opened.header()->sortIndicatorOrder(), order);
    QCOMPARE(order_of(&opened), order_of(&plain));
    // Giving the first row the largest text, 99 for numbers or zzz for text, must move it to the
    // end, so sorting still follows later changes.
    if (order == Qt::AscendingOrder) {
        QTreeWidgetItem *first = opened.topLevelItem(0);
        const bool numeric = column == ColDevNo || column == ColSlotNo;
        first->setText(column, numeric ? QStringLiteral("99") : QStringLiteral("zzz"));
        QCOMPARE(opened.topLevelItem(opened.topLevelItemCount() - 1), first);
    }

    // A changed row drops its rank and moves by its new text.
    auto *moved = static_cast<myListViewItem *>(m_list->topLevelItem(0));
    auto *twin = static_cast<myListViewItem *>(plain.topLevelItem(0));
    QCOMPARE(moved->text(ColValid), twin->text(ColValid));
    const bool up = order == Qt::AscendingOrder;  // the first row goes last
    for (myListViewItem *row : {moved, twin}) {
        // Ascending gets the largest texts and descending the smallest, so in both orders the row
        // belongs last.
        row->setText(ColName, up ? QStringLiteral("In_99") : QStringLiteral("A"));
        row->setText(ColType, up ? QStringLiteral("Zzz") : QStringLiteral("A"));
        row->setText(ColDevNo, up ? QStringLiteral("99") : QStringLiteral("0"));
        row->setText(ColSlotNo, up ? QStringLiteral("99") : QStringLiteral("0"));
    }
    m_list->sortByColumn(column, order);
    plain.sortByColumn(column, order);
    QCOMPARE(order_of(m_list), order_of(&plain));
    // The changed row must have left the first place, which shows its rank no longer held it
    // there.
    QVERIFY(m_list->indexOfTopLevelItem(moved) > 0);
}

void TestInwatchList::periodSignAgreesWithTheNumberParser_data()
{
    QTest::addColumn<QString>("text");
    for (const char *t : {"", "0", "0.0", "-0", "-0.0", "0.5", "-0.5", "12", "007", ".5", "5.",
                          ".", "-", "--1", "1e1", "-1e1", "1e-400", " 0.5", "0.5 ", "1.2.3",
                          "abc", "0x10", "+1", "1,5", "00000000000000000001",
                          "0.000000000000000000001", "99999999999999999999999"})
        QTest::newRow(t[0] ? t : "empty") << QString::fromLatin1(t);
}

void TestInwatchList::periodSignAgreesWithTheNumberParser()
{
    QFETCH(QString, text);
    // Parented to the list, so cleanup frees it.
    auto *row = new myListViewItem(m_list);
    row->setText(ColChatterPeriod, text);
    const double value = text.toDouble();
    // cellSign must agree with the sign of the parsed value, which is 0 when parsing fails; "-0"
    // parses to negative zero, neither below nor above 0, so it gives 0.
    QCOMPARE(rowterms::cellSign(row, ColChatterPeriod), value < 0 ? -1 : (value > 0 ? 1 : 0));
}

void TestInwatchList::cellNumberAgreesWithTheNumberParser_data()
{
    QTest::addColumn<QString>("text");
    // Includes the device and slot boundaries 999, 1000, 4096 and 4097 and both ends of the int
    // range.
    for (const char *t : {"", "0", "7", "-7", "-0", "007", "999", "1000", "4096", "4097",
                          "123456789", "-123456789", "999999999", "1234567890", "2147483647",
                          "2147483648", "-2147483648", "-2147483649", "99999999999", "-", "--1",
                          "+1", " 1", "1 ", "0.5", "-0.5", "1.0", "1e1", "0x10", "abc", "1a",
                          "12-3"})
        QTest::newRow(t[0] ? t : "empty") << QString::fromUtf8(t);
    // Non-Latin digits check that cellInt follows toInt for them as well, whatever that gives.
    QTest::newRow("arabic-indic digit") << QString(QChar(0x0661));
    QTest::newRow("full-width digit") << QString(QChar(0xff11));
}

// Holdoff, chatter threshold, device and slot cells read as integers the
// way QString::toInt reads them (0 where it fails).
void TestInwatchList::cellNumberAgreesWithTheNumberParser()
{
    QFETCH(QString, text);
    auto *row = new myListViewItem(m_list);
    // Each of the four integer columns gets the same text and must read as toInt reads it;
    // "2147483648" lies past the int range, so toInt fails and both sides give 0.
    for (const int column : {int(ColHoldoff), int(ColChatterThreshold), int(ColDevNo), int(ColSlotNo)}) {
        row->setText(column, text);
        QCOMPARE(rowterms::cellInt(row, column), text.toInt());
    }
}

void TestInwatchList::deletedRowLeavesTheListWhole()
{
    // What the list does as a row goes (a new current row, a layout) may
    // read the row; it must still be whole then.
    addRow(validNumeric().set(ColName, "Other"));
    myListViewItem *row = addRow(validNumeric());
    // The row is made current so that its removal also changes the current item.
    m_list->setCurrentItem(row);
    QString seen;
    // The handler runs while removal is under way and reads the row at the first removed index.
    connect(m_list->model(), &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [&](const QModelIndex &, int first, int) {
                // The row is still in the list at this point, so from must return it with its name
                // intact.
                const myListViewItem *going = myListViewItem::from(m_list->topLevelItem(first));
                seen = going ? going->cellText(ColName) : QStringLiteral("(not a row)");
            });
    delete row;
    QCOMPARE(seen, QStringLiteral("Pump1_Run"));
    // Afterwards only the other row is left.
    QCOMPARE(m_list->topLevelItemCount(), 1);
    QCOMPARE(m_list->topLevelItem(0)->text(ColName), QStringLiteral("Other"));
}

// QTEST_MAIN builds a QApplication, which the clipboard, shown windows and focus handling in these
// tests need.
QTEST_MAIN(TestInwatchList)
#include "tst_list.moc"
