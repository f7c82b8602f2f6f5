// The process page's document without a page: which files a system needs,
// what Apply writes (the page's changes merged onto the file as it is now,
// the changes kept for systems left, nothing for a file not held or not
// changed), what it uploads and when a file leaves the upload list.

#include "logicbench/editing/processdocument.h"

#include "config_alarm_utilities/transferledger.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace logicbench;

namespace {

const QString kNorth = QStringLiteral("config/alarms/North/proc_def.cfg");
const QString kSouth = QStringLiteral("config/alarms/South/proc_def.cfg");
const QByteArray kNorthText = "[Door_Open]\nRule=INPUT\nInputs=1,2\n[Hall_Overall]\nRule=OR\nGroup=Hall\n"
                              "Inputs=Door_Open\n";
const QByteArray kSouthText = "[Level_High]\nRule=INPUT\nInputs=2,1\n";

// A working copy with North's and South's files, the books of a page that
// holds them, and a document over both with North shown.
struct Rig
{
    QTemporaryDir root;
    zelk::TransferLedger books;
    ProcessDocument document {root.path()};

    explicit Rig(bool held = true)
    {
        write(kNorth, kNorthText);
        write(kSouth, kSouthText);
        for (const QString &file : {kNorth, kSouth}) {
            books.fileArrived(file);
            if (held)
                books.fileLockGranted(file);
        }
        document.setBooks(&books);
        show(QStringLiteral("North"));
    }

    void write(const QString &path, const QByteArray &bytes)
    {
        QDir().mkpath(QFileInfo(root.filePath(path)).path());
        QFile f(root.filePath(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString &path) const
    {
        QFile f(root.filePath(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The system chosen and its file read, as the page does it.
    void show(const QString &system)
    {
        document.setSystem(system);
        const QString file = document.processFile();
        QVERIFY(document.read(file, document.stampOf(file)).read);
    }
    // The user latches a process of the system shown.
    void latch(const QString &name)
    {
        cProcess *process = processRegistry().find(name);
        QVERIFY(process);
        process->latch = true;
        document.touched(name);
        document.noteChange();
    }
    QStringList uploads(bool saved) const
    {
        QStringList paths;
        for (const auto &u : document.uploads(books, saved))
            paths << u.path;
        return paths;
    }
};

} // namespace

class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void init() { processRegistry().clear(); }
    void needs();
    void repliesOfTheSystemChosen_data();
    void repliesOfTheSystemChosen();
    void applyWrites_data();
    void applyWrites();
    void changesKeptForASystemLeft();
    void recordsHandedToTheNextPage();
    void readAheadTakenForTheSameBytesOnly_data();
    void readAheadTakenForTheSameBytesOnly();
    void fileLeavesTheUploadList_data();
    void fileLeavesTheUploadList();
    void renamesStandForTheFirstName_data();
    void renamesStandForTheFirstName();
    void mergeReport_data();
    void mergeReport();
};

void TestDocument::needs()
{
    ProcessDocument document(QDir::tempPath());
    const QList<zelk::PageDocument::Request> north = document.needs(QStringLiteral("North"));
    QCOMPARE(north.size(), 3);
    QCOMPARE(north.at(0).word, QStringLiteral("checkoutFile"));
    QCOMPARE(north.at(0).path, kNorth);
    QVERIFY(!north.at(0).isDir);
    QCOMPARE(north.at(1).path, QStringLiteral("config/alarms/North/inputs"));
    QCOMPARE(north.at(2).path, QStringLiteral("config/alarms/North/outputs"));
    QVERIFY(north.at(1).isDir && north.at(2).isDir);
    for (const char *bad : {"", "..", "a/b", "a\\b"})
        QVERIFY(document.needs(QString::fromLatin1(bad)).isEmpty());
}

// What a completed transfer is to the page: a process file (of which
// system), or a module folder of the system chosen; a folder of a system
// left, another system's file spelt alike or a file below a folder is
// neither.
void TestDocument::repliesOfTheSystemChosen_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileOf");   // the system whose process file it is
    QTest::addColumn<int>("folder");       // ProcessDocument::ModuleFolder

    using F = ProcessDocument::ModuleFolder;
    const auto row = [](const char *name, const char *chosen, const char *path, const char *fileOf, F folder) {
        QTest::newRow(name) << QString::fromLatin1(chosen) << QString::fromLatin1(path)
                            << QString::fromLatin1(fileOf) << int(folder);
    };
    row("file of the chosen", "North", "config/alarms/North/proc_def.cfg", "North", F::None);
    row("file of a system left", "North", "config/alarms/South/proc_def.cfg", "South", F::None);
    row("file, none chosen", "", "config/alarms/South/proc_def.cfg", "South", F::None);
    row("file in a module folder", "North", "config/alarms/North/inputs/proc_def.cfg", "", F::None);
    row("file of another name", "North", "config/alarms/North/proc_def.cfg.bak", "", F::None);
    row("file in another case", "North", "config/alarms/North/PROC_DEF.cfg", "", F::None);
    row("file without a system", "North", "config/alarms//proc_def.cfg", "", F::None);
    row("inputs of the chosen", "North", "config/alarms/North/inputs", "", F::Inputs);
    row("outputs of the chosen", "North", "config/alarms/North/outputs", "", F::Outputs);
    row("inputs of a system left", "North", "config/alarms/South/inputs", "", F::None);
    row("outputs, none chosen", "", "config/alarms/North/outputs", "", F::None);
    row("a folder below inputs", "North", "config/alarms/North/inputs/old", "", F::None);
    row("inputs in another case", "North", "config/alarms/North/Inputs", "", F::None);
}

void TestDocument::repliesOfTheSystemChosen()
{
    QFETCH(QString, chosen);
    QFETCH(QString, path);
    QFETCH(QString, fileOf);
    QFETCH(int, folder);
    ProcessDocument document(QDir::tempPath());
    document.setSystem(chosen);
    QCOMPARE(ProcessDocument::systemOfProcessFile(path), fileOf);
    QCOMPARE(int(document.moduleFolderOf(path)), folder);
}

// What one Apply writes into North's file and uploads.
void TestDocument::applyWrites_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("change");
    QTest::addColumn<QByteArray>("theirs");    // written by another page after the read; empty: none
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("contains"); // North's file afterwards
    QTest::addColumn<bool>("readAgain");
    QTest::addColumn<QStringList>("uploads");

    const QStringList both {kNorth, kSouth};
    QTest::newRow("nothing changed: nothing written, every held file up")
        << true << false << QByteArray() << true << QStringList {} << false << both;
    QTest::newRow("a change: written")
        << true << true << QByteArray() << true << QStringList {"Latch=1"} << false << both;
    QTest::newRow("a change onto another page's change: both kept, shown again")
        << true << true << QByteArray(kNorthText + "[Pump]\nRule=INPUT\nInputs=3,1\n") << true
        << QStringList {"Latch=1", "[Pump]"} << true << both;
    QTest::newRow("not held: nothing written or uploaded")
        << false << true << QByteArray() << true << QStringList {} << false << QStringList {};
}

void TestDocument::applyWrites()
{
    QFETCH(bool, held);
    QFETCH(bool, change);
    QFETCH(QByteArray, theirs);
    QFETCH(bool, saved);
    QFETCH(QStringList, contains);
    QFETCH(bool, readAgain);
    QFETCH(QStringList, uploads);

    Rig rig(held);
    QCOMPARE(rig.document.isEditable(), held);
    if (change)
        rig.latch(QStringLiteral("Hall_Overall"));
    if (!theirs.isEmpty())
        rig.write(kNorth, theirs);
    QSignalSpy again(&rig.document, &ProcessDocument::readAgainNeeded);
    QCOMPARE(rig.document.save(), saved);
    const QByteArray north = rig.read(kNorth);
    if (contains.isEmpty())
        QCOMPARE(north, theirs.isEmpty() ? kNorthText : theirs);   // byte-identical
    for (const QString &text : contains)
        QVERIFY2(north.contains(text.toLatin1()), north.constData());
    QCOMPARE(again.size(), readAgain ? 1 : 0);
    QCOMPARE(rig.read(kSouth), kSouthText);
    QCOMPARE(rig.uploads(saved), uploads);
    QCOMPARE(rig.document.isUnsaved(), change && !held);
    QVERIFY(rig.document.takeMergeReports().size() == std::size_t(change && held ? 1 : 0));
}

// A system left with changes keeps them, not written; Apply writes them
// into that system's file (onto what another page applied meanwhile),
// also while another system is shown; the other file gets nothing.
void TestDocument::changesKeptForASystemLeft()
{
    Rig rig;
    rig.latch(QStringLiteral("Door_Open"));
    rig.document.keepShownChanges();
    rig.document.clearRecords();
    rig.document.dropUnsaved();
    QVERIFY(rig.document.isModified());
    rig.show(QStringLiteral("South"));
    QCOMPARE(rig.read(kNorth), kNorthText);   // leaving writes nothing
    rig.write(kNorth, kNorthText + "[Pump]\nRule=INPUT\nInputs=3,1\n");

    QVERIFY(rig.document.save());
    const QByteArray north = rig.read(kNorth);
    QVERIFY(north.contains("Latch=1"));
    QVERIFY(north.contains("[Pump]"));
    QCOMPARE(rig.read(kSouth), kSouthText);
    QVERIFY(!rig.document.isModified());
    QCOMPARE(rig.document.uploadList(), QStringList {kNorth});
}

// A file read ahead while the host delivers and then rewritten (even with
// its size and time as they were) shows what it holds when the page reads
// it; the records read ahead of bytes no longer there leave no name taken.
void TestDocument::readAheadTakenForTheSameBytesOnly_data()
{
    QTest::addColumn<QByteArray>("after");   // the file when the page reads it; empty: as read ahead
    QTest::addColumn<bool>("sameTime");      // its modification time put back
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("groups");

    const QStringList north {QStringLiteral("Door_Open"), QStringLiteral("Hall_Overall")};
    QTest::newRow("same bytes") << QByteArray() << false << north << QStringList {QString(), QStringLiteral("Hall")};
    QByteArray same = kNorthText;
    same.replace("Door_Open", "Door_Shut").replace("Group=Hall", "Group=Yard");
    QTest::newRow("same size and time")
        << same << true << QStringList {QStringLiteral("Door_Shut"), QStringLiteral("Hall_Overall")}
        << QStringList {QString(), QStringLiteral("Yard")};
    QTest::newRow("a process more")
        << kNorthText + "[Gate]\nRule=NOT\nGroup=Gates\nInputs=Door_Open\n" << false
        << north + QStringList {QStringLiteral("Gate")} << QStringList {QString(), QStringLiteral("Hall"), QStringLiteral("Gates")};
}

void TestDocument::readAheadTakenForTheSameBytesOnly()
{
    QFETCH(QByteArray, after);
    QFETCH(bool, sameTime);
    QFETCH(QStringList, names);
    QFETCH(QStringList, groups);

    Rig rig;
    processRegistry().clear();
    zelk::TransferLedger books;
    ProcessDocument document(rig.root.path());
    document.setBooks(&books);
    document.setSystem(QStringLiteral("North"));
    const QDateTime time = QFileInfo(rig.root.filePath(kNorth)).lastModified();
    document.readAhead(kNorth);
    document.waitForReadAhead();
    if (!after.isEmpty()) {
        rig.write(kNorth, after);
        if (sameTime) {
            QFile f(rig.root.filePath(kNorth));
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        }
    }

    const ProcessDocument::Read read = document.read(kNorth, document.stampOf(kNorth));
    QVERIFY(read.read);
    QStringList entered;
    for (const cProcess *process : read.processes)
        entered << process->name();
    QCOMPARE(entered, names);
    QCOMPARE(read.groups, groups);
    QStringList sorted = names;
    sorted.sort();
    QCOMPARE(processRegistry().names(), sorted);
    QCOMPARE(isProcessNameUsed(QStringLiteral("Door_Open")), names.contains(QStringLiteral("Door_Open")));
}

// A page that goes hands its records, as the file has them, to the
// library's next page over the same working copy: its first read keeps the
// records of the sections unchanged since and reads the others anew (those
// changed, and those shown in the panel since the read). A page with
// changes not applied hands nothing over, and a page over another working
// copy takes nothing (nor does one made after it).
void TestDocument::recordsHandedToTheNextPage()
{
    const auto readNorth = [](ProcessDocument &document, const zelk::TransferLedger &books) {
        document.setBooks(&books);
        document.setSystem(QStringLiteral("North"));
        QVERIFY(document.read(kNorth, document.stampOf(kNorth)).read);
    };
    Rig rig;
    // Marks only a record kept: no read makes these values.
    processRegistry().find(QStringLiteral("Door_Open"))->notes = QStringLiteral("kept");
    processRegistry().find(QStringLiteral("Hall_Overall"))->notes = QStringLiteral("kept");
    rig.document.touched(QStringLiteral("Hall_Overall"));
    const cProcess *door = processRegistry().find(QStringLiteral("Door_Open"));
    rig.document.handOverRecords();
    QCOMPARE(processRegistry().size(), 0);
    rig.write(kNorth, kNorthText + "[Pump]\nRule=INPUT\nInputs=3,1\n");
    {
        ProcessDocument next(rig.root.path());
        readNorth(next, rig.books);
        QCOMPARE(processRegistry().find(QStringLiteral("Door_Open")), door);
        QCOMPARE(door->notes, QStringLiteral("kept"));
        QCOMPARE(processRegistry().find(QStringLiteral("Hall_Overall"))->notes, QString());
        QVERIFY(processRegistry().find(QStringLiteral("Pump")));
        QCOMPARE(processRegistry().size(), 3);

        // Changes not applied: nothing is handed over.
        processRegistry().find(QStringLiteral("Pump"))->notes = QStringLiteral("kept");
        next.noteChange();
        next.handOverRecords();
    }
    {
        ProcessDocument next(rig.root.path());
        readNorth(next, rig.books);
        QCOMPARE(processRegistry().find(QStringLiteral("Pump"))->notes, QString());
        processRegistry().find(QStringLiteral("Pump"))->notes = QStringLiteral("kept");
        next.handOverRecords();
    }
    QTemporaryDir elsewhere;
    { ProcessDocument other(elsewhere.path()); }
    ProcessDocument last(rig.root.path());
    readNorth(last, rig.books);
    QCOMPARE(processRegistry().find(QStringLiteral("Pump"))->notes, QString());
}

// An upload answered with success takes the file off the upload list,
// unless it changed since it was written or another upload of it waits.
void TestDocument::fileLeavesTheUploadList_data()
{
    QTest::addColumn<bool>("changedSince");
    QTest::addColumn<int>("pending");
    QTest::addColumn<bool>("leaves");

    QTest::newRow("answered") << false << 0 << true;
    QTest::newRow("changed since") << true << 0 << false;
    QTest::newRow("another upload waits") << false << 1 << false;
}

void TestDocument::fileLeavesTheUploadList()
{
    QFETCH(bool, changedSince);
    QFETCH(int, pending);
    QFETCH(bool, leaves);

    Rig rig;
    rig.latch(QStringLiteral("Door_Open"));
    QVERIFY(rig.document.save());
    QCOMPARE(rig.document.uploadList(), QStringList {kNorth});
    for (int i = 0; i < pending; ++i)
        rig.books.uploadSent(kNorth);
    if (changedSince)
        rig.latch(QStringLiteral("Hall_Overall"));
    rig.document.uploadSucceeded(kNorth);
    QCOMPARE(rig.document.uploadList().isEmpty(), leaves);
}

void TestDocument::renamesStandForTheFirstName_data()
{
    QTest::addColumn<QStringList>("renames");   // "old>new" in turn
    QTest::addColumn<QStringList>("expected");  // "new>name in the file read", sorted
    QTest::newRow("one") << QStringList { "A>B" } << QStringList { "B>A" };
    QTest::newRow("a renamed one again") << QStringList { "A>B", "B>C" } << QStringList { "C>A" };
    QTest::newRow("two apart") << QStringList { "A>B", "X>Y" } << QStringList { "B>A", "Y>X" };
    QTest::newRow("swapped through a third")
        << QStringList { "A>T", "B>A", "T>B" } << QStringList { "A>B", "B>A" };
}

void TestDocument::renamesStandForTheFirstName()
{
    QFETCH(QStringList, renames);
    QFETCH(QStringList, expected);
    ProcessDocument document(QDir::tempPath());
    QCOMPARE(document.groups(), QStringList { QString() });   // the empty group first
    for (const QString &rename : renames)
        document.noteRename(rename.section(QLatin1Char('>'), 0, 0), rename.section(QLatin1Char('>'), 1));
    QStringList got;
    for (auto it = document.renamedFrom().cbegin(); it != document.renamedFrom().cend(); ++it)
        got << it.key() + QLatin1Char('>') + it.value();
    got.sort();
    QCOMPARE(got, expected);
}

void TestDocument::mergeReport_data()
{
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QStringList>("made");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing") << QStringList {} << QStringList {} << QString();
    QTest::newRow("deleted elsewhere")
        << QStringList { "A", "B" } << QStringList {}
        << "The changes to these processes were not saved, they were deleted on another page:\nA\nB";
    QTest::newRow("both")
        << QStringList { "A" } << QStringList { "C" }
        << "The changes to these processes were not saved, they were deleted on another page:\nA\n\n"
           "These processes were not saved, another page made processes of the same names (kept):\nC";
}

void TestDocument::mergeReport()
{
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, made);
    QFETCH(QString, text);
    MergeOutcome outcome;
    outcome.deletedElsewhere = deleted;
    outcome.madeElsewhere = made;
    QCOMPARE(ProcessDocument::mergeReport(kNorth, outcome), text);
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_processdocument.moc"
