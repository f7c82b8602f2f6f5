// The driver-status input module file and its records: what is read, what
// is written back, and what a save leaves when it fails.

#include "linkguard/records/cinput.h"
#include "linkguard/records/modulefile.h"

#include "test_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace linkguard;

namespace {

// The [System] section put in front of every text in the section tests; its Name=M is the first
// Name line that the name-order test sees.
const QByteArray kHead = "[System]\nModule=linkguard\nName=M\n"
                         "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n";

// As the writer writes it (reading notes' example module).
const QByteArray kWritten =
    "[System]\n"
    "Module=linkguard\n"
    "Name=Router drivers\n"
    "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"
    "[Input_0001]\n"
    "Name=Drv7_Presence\n"
    "SourceType=QvtDriverStatus\n"
    "DriverInstance=Drv7\n"
    "Resilience=Yes\n"
    "Workstation1=3\n"
    "Workstation2=5\n"
    "PresenceAlarm=Yes\n"
    "ResilienceAlarm=No\n"
    "ConfigAlarm=No\n"
    "BreakageAlarm=No\n"
    "; watched since the 2004 refit\n"
    "[Input_0002]\n"
    "Name=Info12\n"
    "SourceType=QvtDriverStatus\n"
    "DriverNumber=12\n"
    "Resilience=2\n"
    "DriverName=infodriver\n"
    "Workstation1=3\n"
    "Workstation2=5\n"
    "PresenceAlarm=Yes\n"
    "ResilienceAlarm=Yes\n"
    "ConfigAlarm=Yes\n"
    "BreakageAlarm=Yes\n"
    "[Input_0003]\n"
    "Name=spare\n"
    "SourceType=QvtDriverStatus\n"
    "DriverNumber=-1\n";

// Read-only variants: an old file with comments above and in [System].
const QByteArray kLegacy =
    "; dropped: comment before the first section\n"
    "[System]\n"
    "; dropped: comment in [System]\n"
    "Module=linkguarddb\n"
    "Name=Legacy\n"
    "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"
    "[Input_0004]\n"
    "Name=Old style\n"
    "DriverNumber=40\n"
    "AlarmType=PRESENCE+CONFIG\n"
    "ResilienceAlarm=No\n"
    "Resilience=yes\n"
    "TreatRxBrokenAsRxOnly=yes\n"
    "Workstation1=7\n"
    "Workstation2=8\n"
    "Workstation4=9\n"
    "[Input_12]\n"
    "Name=a=b[c]\n"
    "DriverInstance=Unknown9\n";

// Turns every LF into CR LF, so the same content can be read with Windows line ends; the tests
// still expect plain LF when it is written back.
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// Gives the workstation numbers as a plain list, so that QCOMPARE can compare and print both
// sides.
QList<int> numbers(const WorkstationList &list)
{
    return list.numbers();
}

} // namespace

// Qt Test class: each slot ending in _data adds rows, and the slot of the same name without it
// runs once per row with QFETCH.
class TestModuleFile : public QObject
{
    Q_OBJECT

private slots:
    void writtenFileReadsAndWritesBackIdentical_data();
    void writtenFileReadsAndWritesBackIdentical();
    void legacyFile_data();
    void legacyFile();
    void sections_data();
    void sections();
    void inputsInNameOrderAndSameNamesKept();
    void newModuleAndDbWord();
    void sectionConstructorAndDocuments();
    void listsThatDidNotLoadAreNoLists();
    void failedSaveLeavesFileAndTime();
    void readInChunks();
};

void TestModuleFile::writtenFileReadsAndWritesBackIdentical_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("LF") << kWritten;
    QTest::newRow("CR LF") << crlf(kWritten);
    // The three UTF-8 bytes of a byte-order mark in front of the text; the mark must not become
    // part of the first line.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf") + kWritten;
}

void TestModuleFile::writtenFileReadsAndWritesBackIdentical()
{
    QFETCH(QByteArray, bytes);
    TestDocuments docs;
    ModuleFile file;
    // The documents give what the file does not hold: Drv7 becomes device type RouterDrv with
    // driver number 7, and infodriver gets its workstations.
    file.parse(bytes, {&docs});
    QCOMPARE(file.name, QStringLiteral("Router drivers"));
    QCOMPARE(int(file.inputs.size()), 3);

    const cInput &drv7 = *file.inputs.at(0);
    QCOMPARE(drv7.number, 1);
    QVERIFY(drv7.instanceMode);
    QCOMPARE(drv7.instance, QStringLiteral("Drv7"));
    QCOMPARE(drv7.deviceType, QStringLiteral("RouterDrv"));
    QCOMPARE(drv7.driverNumber, 7);
    // Resilience=Yes reads here as mode 2 and Resilience=2 below as mode 3; both give a count of
    // 2, and the spare input with no key has mode 0.
    QCOMPARE(drv7.resilienceMode, 2);
    QCOMPARE(drv7.resilienceCount, 2);
    QCOMPARE(numbers(drv7.workstations), QList<int>({3, 5}));
    // Alarm flags as bits: only PresenceAlarm=Yes gives 1, all four set give 15, none give 0.
    QCOMPARE(drv7.alarmFlags(), 1);
    // A comment line inside a section belongs to that section's input.
    QCOMPARE(drv7.commentLines, QStringList{"; watched since the 2004 refit"});

    const cInput &info = *file.inputs.at(1);
    QVERIFY(!info.instanceMode);
    QVERIFY(info.byName);
    QCOMPARE(info.driverName, QStringLiteral("infodriver"));
    QCOMPARE(info.driverNumber, 12);
    QCOMPARE(info.resilienceMode, 3);
    QCOMPARE(info.resilienceCount, 2);
    QCOMPARE(numbers(info.workstations), QList<int>({3, 5}));
    QCOMPARE(info.alarmFlags(), 15);

    const cInput &spare = *file.inputs.at(2);
    QCOMPARE(spare.resilienceMode, 0);
    QCOMPARE(spare.driverNumber, -1);
    QCOMPARE(spare.alarmFlags(), 0);

    // Written back byte for byte as kWritten whatever line ends or mark were read, so writing
    // always uses LF and no mark.
    QCOMPARE(file.toBytes(), kWritten);
}

void TestModuleFile::legacyFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("LF") << kLegacy;
    QTest::newRow("CR LF") << crlf(kLegacy);
}

void TestModuleFile::legacyFile()
{
    QFETCH(QByteArray, bytes);
    TestDocuments docs;
    ModuleFile file;
    file.parse(bytes, {&docs});
    // Module=linkguarddb sets the db flag.
    QVERIFY(file.db);
    QCOMPARE(int(file.inputs.size()), 2);

    const cInput &old = *file.inputs.at(0);
    QCOMPARE(old.name, QStringLiteral("Old style"));
    // The number comes from the section header, Input_0004 here.
    QCOMPARE(old.number, 4);
    // AlarmType=PRESENCE+CONFIG sets those two flags; ResilienceAlarm=No leaves its flag off.
    QVERIFY(old.presenceAlarm && !old.resilienceAlarm && old.configAlarm && !old.breakageAlarm);
    QCOMPARE(old.resilienceMode, 0);
    QVERIFY(old.treatRxBrokenAsRxOnly);
    // Workstation4 follows a gap (there is no Workstation3), so only 7 and 8 are read.
    QCOMPARE(numbers(old.workstations), QList<int>({7, 8}));

    const cInput &odd = *file.inputs.at(1);
    QCOMPARE(odd.name, QStringLiteral("a=b[c]"));
    QCOMPARE(odd.number, 12);   // the digits after "Input_"
    // DriverInstance=Unknown9 is not found in the documents: the input stays in instance mode but
    // gets no device type and driver number -1.
    QVERIFY(odd.instanceMode);
    QCOMPARE(odd.deviceType, QString());
    QCOMPARE(odd.driverNumber, -1);

    // Nothing but the rewritten keys is lost: the comments above and in
    // [System] stay; AlarmType becomes the four flags, "Resilience=yes"
    // (no mode) and the workstation key after the gap are not written.
    const QByteArray expected =
        "; dropped: comment before the first section\n"
        "[System]\n"
        "Module=linkguarddb\n"
        "Name=Legacy\n"
        "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"
        "; dropped: comment in [System]\n"
        "[Input_0004]\n"
        "Name=Old style\n"
        "SourceType=QvtDriverStatus\n"
        "DriverNumber=40\n"
        "Workstation1=7\n"
        "Workstation2=8\n"
        "PresenceAlarm=Yes\n"
        "ResilienceAlarm=No\n"
        "ConfigAlarm=Yes\n"
        "BreakageAlarm=No\n"
        "TreatRxBrokenAsRxOnly=Yes\n"
        "[Input_0012]\n"
        "Name=a=b[c]\n"
        "SourceType=QvtDriverStatus\n"
        "DriverInstance=Unknown9\n";
    // The comment above [System] stays first; the one inside [System] moves to that section's end;
    // the header is written as Input_0012 with four digits.
    QCOMPARE(file.toBytes(), expected);
    ModuleFile again;
    again.parse(expected, {&docs});
    // A second read of the written text writes it unchanged, so the output is stable.
    QCOMPARE(again.toBytes(), expected);
}

// Each row is one or more sections after kHead and the exact text expected after kHead on write
// back.
void TestModuleFile::sections_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");

    // Every input is written with Name first, then SourceType=QvtDriverStatus.
    const QByteArray head = "[Input_0001]\nName=A\nSourceType=QvtDriverStatus\n";
    // With no alarm flag set no alarm line is written; with any flag set all four are written, as
    // the next row shows.
    QTest::newRow("no flag: no alarm line")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4\nPresenceAlarm=No\n")
        << head + "DriverNumber=4\n";
    QTest::newRow("breakage only: four lines")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4\nBreakageAlarm=yes\n")
        << head + "DriverNumber=4\nPresenceAlarm=No\nResilienceAlarm=No\nConfigAlarm=No\n"
                  "BreakageAlarm=Yes\n";
    QTest::newRow("AlarmType PRESENCE+CONFIG")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4\nAlarmType=Presence+Config\n")
        << head + "DriverNumber=4\nPresenceAlarm=Yes\nResilienceAlarm=No\nConfigAlarm=Yes\n"
                  "BreakageAlarm=No\n";
    // AlarmType=ALL sets all four flags, and a later ResilienceAlarm=No does not clear resilience.
    QTest::newRow("AlarmType ALL with ResilienceAlarm=No")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4\nAlarmType=ALL\nResilienceAlarm=No\n"
                      "BreakageAlarm=Yes\n")
        << head + "DriverNumber=4\nPresenceAlarm=Yes\nResilienceAlarm=Yes\nConfigAlarm=Yes\n"
                  "BreakageAlarm=Yes\n";
    QTest::newRow("Resilience yes: no mode")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4\nResilience=yes\n")
        << head + "DriverNumber=4\n";
    // A count of 0 is kept and written back, unlike the bare word yes.
    QTest::newRow("Resilience 0: a count of 0")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4\nResilience=0\n")
        << head + "DriverNumber=4\nResilience=0\n";
    // Without DriverNumber or DriverInstance the number -1 is written.
    QTest::newRow("Resilience No")
        << QByteArray("[Input_0001]\nName=A\nResilience=No\n")
        << head + "DriverNumber=-1\nResilience=No\n";
    // With both keys the instance wins and DriverNumber is not written.
    QTest::newRow("DriverNumber and DriverInstance: the instance")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4\nDriverInstance=Drv9\n")
        << head + "DriverInstance=Drv9\n";
    // A by-name input takes its workstations from the launch list in the documents (3 and 5); the
    // file's Workstation1=8 is dropped.
    QTest::newRow("DriverName: workstations from the launch list")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=12\nDriverName=infodriver\n"
                      "Workstation1=8\n")
        << head + "DriverNumber=12\nDriverName=infodriver\nWorkstation1=3\nWorkstation2=5\n";
    // The later Workstation2=6 replaces 8, and Workstation4 after the gap is not written.
    QTest::newRow("workstation keys 1, 2 and 4")
        << QByteArray("[Input_0001]\nName=A\nWorkstation1=7\nWorkstation2=8\nWorkstation4=9\n"
                      "Workstation2=6\n")
        << head + "DriverNumber=-1\nWorkstation1=7\nWorkstation2=6\n";
    // Comments are gathered in order and written at the end of their section.
    QTest::newRow("comments stay with their input, at its end")
        << QByteArray("[Input_0001]\n; first\nName=A\n;second\nDriverNumber=4\n")
        << head + "DriverNumber=4\n; first\n;second\n";
    // Keys not read as the input's own, including lower-case name and Workstation01, are kept in
    // their order after the own keys; YES is written as Yes.
    QTest::newRow("unknown keys kept behind the own keys")
        << QByteArray("[Input_0001]\n; note\nColour=red\nName=A\nname=lower\nTreatRxBrokenAsRxOnly=YES\n"
                      "Workstation01=3\n")
        << head + "DriverNumber=-1\nTreatRxBrokenAsRxOnly=Yes\nColour=red\nname=lower\n"
                  "Workstation01=3\n; note\n";
    // The later Name=A wins, and any SourceType is written as QvtDriverStatus.
    QTest::newRow("later key wins, SourceType rewritten")
        << QByteArray("[Input_0001]\nName=B\nSourceType=Other\nName=A\n")
        << head + "DriverNumber=-1\n";
    // Brackets and further = signs stay in a value; only the first = ends the key.
    QTest::newRow("brackets and = in values")
        << QByteArray("[Input_0001]\nName=x[1]=y]\nDriverName=[drv]\n")
        << QByteArray("[Input_0001]\nName=x[1]=y]\nSourceType=QvtDriverStatus\nDriverNumber=-1\n"
           "DriverName=[drv]\n");
    // Input_12 is written as Input_0012; Input_10000 keeps its five digits.
    QTest::newRow("Input_12 and Input_10000")
        << QByteArray("[Input_12]\nName=A\n[Input_10000]\nName=B\n")
        << QByteArray("[Input_0012]\nName=A\nSourceType=QvtDriverStatus\nDriverNumber=-1\n"
                      "[Input_10000]\nName=B\nSourceType=QvtDriverStatus\nDriverNumber=-1\n");
    // A header directly followed by another header gives no input.
    QTest::newRow("header after header: no input")
        << QByteArray("[Input_0001]\n[Input_0002]\nName=A\n")
        << QByteArray("[Input_0002]\nName=A\nSourceType=QvtDriverStatus\nDriverNumber=-1\n");
    // Empty and space-only lines are not key lines, so the first section counts as empty and is
    // dropped.
    QTest::newRow("blank lines are no key lines")
        << QByteArray("[Input_0001]\n\n  \n[Input_0002]\nName=A\n\n")
        << QByteArray("[Input_0002]\nName=A\nSourceType=QvtDriverStatus\nDriverNumber=-1\n");
    // A section without a Name still becomes an input and is written with an empty Name.
    QTest::newRow("section without a Name keeps its keys")
        << QByteArray("[Input_0003]\nDriverNumber=5\nResilience=No\n")
        << QByteArray("[Input_0003]\nName=\nSourceType=QvtDriverStatus\nDriverNumber=5\nResilience=No\n");
    // A section that is not an input is kept and written after the inputs; x=[1] stays a key line,
    // while the header after a leading space still opens a section.
    QTest::newRow("other sections kept; a header's bracket leads its line")
        << QByteArray("[Notes]\nx=[1]\n [Input_0001]\nName=A\n")
        << head + "DriverNumber=-1\n[Notes]\nx=[1]\n";
    // A last line without an LF is read, and written with one.
    QTest::newRow("truncated last line")
        << QByteArray("[Input_0001]\nName=A\nDriverNumber=4")
        << head + "DriverNumber=4\n";
    // Only exact key text counts: Name with a trailing space, NameX, a Name after spaces and odd
    // workstation keys are kept as other lines; the bare DriverNumber line leaves no line, and the
    // number stays -1.
    QTest::newRow("keys by their exact text")
        << QByteArray("[Input_0001]\nName=A\nName \nNameX=1\n  Name=B\nWorkstation1=3\n"
                      "Workstation0=4\nWorkstation9999999999=5\nWorkstation=6\nDriverNumber\n")
        << head + "DriverNumber=-1\nWorkstation1=3\nName \nNameX=1\n  Name=B\nWorkstation0=4\n"
                  "Workstation9999999999=5\nWorkstation=6\n";
    // Carriage returns at a line's end are dropped, even two in a row, and the line holding only
    // CR LF counts as blank.
    QTest::newRow("carriage returns")
        << QByteArray("[Input_0001]\r\nName=A\r\r\nWorkstation1=3\r\nColour=red\r\n\r\n")
        << head + "DriverNumber=-1\nWorkstation1=3\nColour=red\n";
}

// Three checks per row: read and write, a second read of that output, and a read through
// parseFrame with each section's lines handed over split.
void TestModuleFile::sections()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    TestDocuments docs;
    ModuleFile file;
    file.parse(kHead + in, {&docs});
    QCOMPARE(file.toBytes(), kHead + out);
    ModuleFile again;
    again.parse(kHead + out, {&docs});
    QCOMPARE(again.toBytes(), kHead + out);
    // Sections handed to the reader with their lines split read alike.
    ModuleFile split;
    // A reader bound to the documents adds each section it reads to split.inputs.
    InputCodec::Reader reader(&docs);
    split.parseFrame(
        kHead + in, InputCodec::kHeaderRule,
        [&](const zelk::Latin1Section &s) { return reader.read(s, split.inputs); },
        ModuleFile::SectionLines::Split);
    QCOMPARE(split.toBytes(), kHead + out);
}

// Read without documents, so no lookup changes a number.
void TestModuleFile::inputsInNameOrderAndSameNamesKept()
{
    ModuleFile file;
    file.parse(kHead
               + "[Input_0001]\nName=beta\n[Input_0002]\nName=Zulu\n[Input_0003]\nName=alpha\n"
                 "[Input_0004]\nName=beta\nDriverNumber=9\n");
    QByteArray names;
    // Keeps only the Name and DriverNumber lines to show the order in which inputs are written.
    for (const QByteArray &line : file.toBytes().split('\n')) {
        if (line.startsWith("Name=") || line.startsWith("DriverNumber="))
            names += line + ' ';
    }
    // Inputs come out sorted by name with upper case before lower case (Zulu before alpha); the
    // two inputs named beta are both kept, in file order.
    QCOMPARE(names, QByteArray("Name=M Name=Zulu DriverNumber=-1 Name=alpha DriverNumber=-1 "
                               "Name=beta DriverNumber=-1 Name=beta DriverNumber=9 "));
}

void TestModuleFile::newModuleAndDbWord()
{
    // A module that was never read writes a [System] section holding the module word linkguard and
    // the default config tool.
    ModuleFile fresh;
    fresh.name = QStringLiteral("New");
    QCOMPARE(fresh.toBytes(), QByteArray("[System]\nModule=linkguard\nName=New\n"
                                         "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"));

    ModuleFile db;
    // The db word, a name with brackets and another config tool are all written back as read.
    db.parse("[System]\nModule=linkguarddb\nName=D[1]\nConfigTool=X\n");
    QVERIFY(db.db);
    QCOMPARE(db.toBytes(), QByteArray("[System]\nModule=linkguarddb\nName=D[1]\nConfigTool=X\n"));
}

void TestModuleFile::sectionConstructorAndDocuments()
{
    TestDocuments docs;
    // The section constructor looks up in the documents set here; they are cleared straight after
    // the construction.
    cInput::setDocuments(&docs);
    const cInput input({{"Name", "I"}, {"DriverInstance", "Info12"}}, "Input_0042",
                       {"; c"});
    cInput::setDocuments(nullptr);
    QCOMPARE(input.number, 42);
    // DriverInstance=Info12 is found in the documents as device type InfoDrv with driver number
    // 12.
    QCOMPARE(input.deviceType, QStringLiteral("InfoDrv"));
    QCOMPARE(input.driverNumber, 12);
    QCOMPARE(input.commentLines, QStringList{"; c"});

    // Without documents nothing is looked up and the file's workstations
    // of a by-name input stay.
    cInput noDocs(1, QString());
    QVERIFY(noDocs.read({{"Name", "N"}, {"DriverName", "infodriver"}, {"Workstation1", "8"}},
                        nullptr));
    QCOMPARE(numbers(noDocs.workstations), QList<int>{8});
    // read() returns false for a map without Name, yet it still takes the other keys:
    // Resilience=No gives mode 1.
    QVERIFY(!noDocs.read(QMap<QString, QString>(), nullptr));
    QVERIFY(!noDocs.read({{"Resilience", "No"}}, nullptr));
    QCOMPARE(noDocs.resilienceMode, 1);

    // The section of a number is the one the device-input plug-in writes
    // for it; a negative number kept its sign in front ("00-5" before).
    for (int number : {0, 7, 42, 12345, -5})
        QCOMPARE(cInput(number, QString()).sectionName, QString::asprintf("Input_%04d", number));
}

// Lists handed over that never loaded (a missing or broken file) are no
// lists: a by-name input keeps the workstations of its file, so the module
// is written back as it was.
void TestModuleFile::listsThatDidNotLoadAreNoLists()
{
    // Documents whose instance and launch lists are given cut-off XML, so that neither reports
    // being loaded.
    struct Unloaded : TestDocuments
    {
        Document_Instances brokenInstances;
        Document_Launch brokenLaunch;
        Unloaded()
        {
            brokenInstances.loadContent("<instances><instance");
            brokenLaunch.loadContent("<launch><workstation id=\"3\">");
        }
        Document_Instances *instances() override { return &brokenInstances; }
        Document_Launch *launch() override { return &brokenLaunch; }
    } docs;
    QVERIFY(!docs.brokenLaunch.isLoaded() && !docs.brokenInstances.isLoaded());
    const QByteArray text = kHead
        + "[Input_0001]\nName=A\nSourceType=QvtDriverStatus\nDriverNumber=12\nDriverName=infodriver\n"
          "Workstation1=8\nWorkstation2=3\n"
          "[Input_0002]\nName=B\nSourceType=QvtDriverStatus\nDriverInstance=Info12\nWorkstation1=3\n";
    ModuleFile file;
    file.parse(text, {&docs});
    // Both inputs are written back unchanged: the by-name one keeps 8 and 3, the instance one
    // keeps its Workstation1=3.
    QCOMPARE(file.toBytes(), text);
    cInput input(1, QString());
    QVERIFY(input.read({{"Name", "N"}, {"DriverName", "infodriver"}, {"DriverNumber", "12"},
                        {"Workstation1", "8"}},
                       &docs));
    QCOMPARE(numbers(input.workstations), QList<int>{8});
}

void TestModuleFile::failedSaveLeavesFileAndTime()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString relative = QStringLiteral("config/alarms/S/inputs/al_acq_0001.cfg");
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("config/alarms/S/inputs")));
    const QString path = root.filePath(relative);

    ModuleFile file;
    file.parse(kWritten);
    // The module record holds the path relative to the root given to the save.
    cAcqFile module(relative, QStringLiteral("Router drivers"), 1, file.configTool, false);
    // A good save writes the file and sets the record's time of last change.
    QVERIFY(saveModuleFile(&module, root.path(), file, file.inputList()));
    QVERIFY(module.lastModified().isValid());
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), kWritten);
    written.close();

    // The module's path is a folder now: the save fails, the folder and
    // what it holds stay, and the record keeps no time of it.
    cAcqFile blocked(QStringLiteral("config/alarms/S/inputs/blocked"), QStringLiteral("B"), 2,
                     file.configTool, false);
    // A folder with a child stands where the file would go, so the save cannot write there.
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("config/alarms/S/inputs/blocked/keep")));
    QVERIFY(!saveModuleFile(&blocked, root.path(), file, file.inputList()));
    QVERIFY(!blocked.lastModified().isValid());
    QVERIFY(QFileInfo(root.filePath(QStringLiteral("config/alarms/S/inputs/blocked/keep"))).isDir());

    // An empty relative path and a null record both make the save return false.
    cAcqFile unnamed(QString(), QStringLiteral("U"), 3, file.configTool, false);
    QVERIFY(!saveModuleFile(&unnamed, root.path(), file, file.inputList()));
    QVERIFY(!saveModuleFile(nullptr, root.path(), file, file.inputList()));

    // A file that cannot be read returns false and leaves the content.
    QVERIFY(!file.load(root.filePath(QStringLiteral("missing.cfg"))));
    // The content read earlier is unchanged after the failed load.
    QCOMPARE(file.toBytes(), kWritten);
}

// A file read in chunks on several threads gives the same inputs, looked
// up in the same documents, and the same kept sections as one read in turn.
void TestModuleFile::readInChunks()
{
    TestDocuments docs;
    QByteArray text = kHead;
    // Builds 40 inputs with short headers. Every ninth adds an [Other_n] section first (9, 18, 27,
    // 36). Every fourth is an instance: Drv7 for 4, 12, 20, 28, 36 and Unknown for multiples of 8.
    // Numbers 1, 5, 9 and so on are by name, and the rest have a number, a workstation and a
    // comment.
    for (int i = 1; i <= 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 9 == 0)
            text += "[Other_" + n + "]\nKept=" + n + "\n";
        text += "[Input_" + n + "]\nName=I" + n + "\n";
        if (i % 4 == 0)
            text += "DriverInstance=" + QByteArray(i % 8 ? "Drv7" : "Unknown") + "\n";
        else if (i % 4 == 1)
            text += "DriverNumber=12\nDriverName=infodriver\nWorkstation1=4\n";
        else
            text += "DriverNumber=" + n + "\nWorkstation1=" + n + "\n;c\n";
    }
    ModuleFile inTurn;
    // One chunk reads the sections in turn and serves as the reference.
    inTurn.parseInChunks(text, {&docs}, 1);
    QCOMPARE(inTurn.inputs.size(), size_t(40));
    // Up to 40 chunks, which is one per input.
    for (int chunks : {2, 3, 8, 40}) {
        ModuleFile chunked;
        chunked.parseInChunks(text, {&docs}, chunks);
        QCOMPARE(chunked.inputs.size(), inTurn.inputs.size());
        for (size_t i = 0; i < chunked.inputs.size(); ++i) {
            QVERIFY(*chunked.inputs[i] == *inTurn.inputs[i]);
            // The device type, which comes from the documents, is compared as well.
            QCOMPARE(chunked.inputs[i]->deviceType, inTurn.inputs[i]->deviceType);
        }
        // The kept sections must keep their order across chunks.
        QCOMPARE(chunked.otherSections, inTurn.otherSections);
        QCOMPARE(chunked.toBytes(), inTurn.toBytes());
    }
}

// Runs the test slots without a GUI application object.
QTEST_GUILESS_MAIN(TestModuleFile)
#include "tst_module_file.moc"
