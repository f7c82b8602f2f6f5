// The database output module file, the process log records, the processes
// of proc_def.cfg, the stored text defaults and the driver names.

#include "logvault/records/cprocess.h"
#include "logvault/records/drivernames.h"
#include "logvault/records/modulefile.h"
#include "logvault/records/processcatalog.h"
#include "logvault/records/textdefaults.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "platform/host/testsupport/unwritable_file.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

using namespace logvault;

namespace {

// The whole file, or an empty array when it cannot be opened for reading.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opened and every byte was written.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// QFINDTESTDATA gives an empty path when the fixture is not found; roundTrip checks for that
// before using its paths.
QString data(const char *name)
{
    return QFINDTESTDATA(QStringLiteral("data/") + QLatin1String(name));
}

// Read with the processes of the fixture proc_def.cfg, as the page does.
ModuleContent readWithProcDef(const QByteArray &bytes)
{
    // read, not load: the catalog takes the bytes directly and sets its read flag, so
    // knownForReading below is never null.
    ProcessCatalog catalog;
    catalog.read(bytesOf(data("proc_def.cfg")));
    ModuleContent c;
    readModule(bytes, catalog.knownForReading(), &c);
    return c;
}

// noteRead lets the Module line just read set or clear the db flag, as dbFlag shows; with no Name
// line read, the file name becomes the written Name.
WriteContext contextFor(const ModuleContent &c, zelk::OutputDbFlag db = {})
{
    db.noteRead(c.hasModule, c.module);
    return {QStringLiteral("Plant1"), c.hasName ? c.name : QStringLiteral("al_out_0007.cfg"), db};
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows for the slot of the same
// name.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void processRecord();
    void roundTrip_data();
    void roundTrip();
    void contentOfAFullFile();
    void levelOutOfRangeIsWrittenAsZero();
    void dbFlag();
    void notReadModeKeepsEverySection();
    void sectionsInAnyOrderMeetTheKnownProcesses();
    void badInputIsReadByTheRules_data();
    void badInputIsReadByTheRules();
    void valuesStayOneLine();
    void latin1RoundTrip();
    void title_data();
    void title();
    void repeatedKeysReadAsTheModuleListReadsThem();
    void loadRefusesWhatIsNotAFile();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void processCatalog();
    void processCatalogStamp();
    void applyAltId_data();
    void applyAltId();
    void defaultsValue_data();
    void defaultsValue();
    void defaultsRoundTrip();
    void driverNames();
};

void TestRecords::processRecord()
{
    const cProcess p(QStringLiteral("P1"));
    QCOMPARE(p.name, QStringLiteral("P1"));
    QVERIFY(p.Device.isEmpty() && p.UserGroup.isEmpty() && !p.hasText());
    QCOMPARE(p.Level, 0);

    ProcessMap map;
    map.emplace(QStringLiteral("b"), std::make_unique<cProcess>(QStringLiteral("b")));
    map.emplace(QStringLiteral("B"), std::make_unique<cProcess>(QStringLiteral("B")));
    // findProcess returns null for a name without a record and, unlike the map's operator[],
    // inserts nothing, as the size check confirms.
    QVERIFY(!findProcess(map, QStringLiteral("a")));
    QCOMPARE(map.size(), size_t(2));   // looking up added nothing
    QCOMPARE(findProcess(map, QStringLiteral("b"))->name, QStringLiteral("b"));
    // "B" (0x42) comes before "b" (0x62) in UTF-16 code-unit order, so the upper-case name is the
    // first entry.
    QCOMPARE(map.begin()->first, QStringLiteral("B"));   // code-unit order
}

// Each row names an input fixture and the bytes that loading and saving it must give; a file
// already in written form expects itself.
void TestRecords::roundTrip_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    const auto row = [](const char *name, const char *in, const char *out) {
        QTest::newRow(name) << data(in) << data(out);
    };
    row("a full file", "full.cfg", "full.cfg");
    row("reserve empty", "reserve_empty.cfg", "reserve_empty.expected");
    // Lines ending in LF alone, and a last line with no end, still write as full.cfg, since the
    // writer ends every line with CR LF.
    row("LF only, no line end at the end", "lf_only.cfg", "full.cfg");
    // The reader holds any Level value outside 1 to 5 as 0, and the writer writes that 0.
    row("Level 7, x, an overflow, negative", "levels.cfg", "levels.expected");
    // The reader clamps zelk_log_driver to 0 to kMaxLogDriver, so 1500 is written as that limit.
    row("zelk_log_driver 1500", "log_driver.cfg", "log_driver.expected");
    // An unlisted process's section is dropped on reading, so nothing of it is written.
    row("a process proc_def.cfg does not list", "unknown_section.cfg", "full.cfg");
    // Only the first section of a process is read; the second is dropped and not written back.
    row("a second section of a process", "duplicate_section.cfg", "full.cfg");
    row("lines above [System]", "preamble.cfg", "preamble.cfg");
    row("Module=logvaultdb", "module_db.cfg", "module_db.cfg");
    // With no Name line read, contextFor gives "al_out_0007.cfg" as the Name to write.
    row("no Name", "no_name.cfg", "no_name.expected");
    row("kept keys and Latin-1 bytes", "kept_lines.cfg", "kept_lines.expected");
    // Device, UserGroup and Level are taken keys but no log text, so such a record has neither
    // text nor kept lines and hasSection gives it no section.
    row("only Device, UserGroup and Level", "device_only.cfg", "device_only.expected");
}

void TestRecords::roundTrip()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // An empty path means QFINDTESTDATA did not find the fixture.
    QVERIFY(!input.isEmpty() && !expected.isEmpty());
    ProcessCatalog catalog;
    QCOMPARE(catalog.load(data("proc_def.cfg")), ProcessCatalog::Load::Loaded);
    ModuleContent c;
    QString error;
    QVERIFY(loadModuleFile(input, catalog.knownForReading(), &c, &error));
    // Every process of proc_def.cfg has a record, and only those.
    QCOMPARE(c.processes.size(), size_t(catalog.known().size()));
    for (const QString &name : catalog.known())
        QVERIFY(findProcess(c.processes, name));

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("al_out_0007.cfg"));
    QVERIFY(saveModuleFile(out, c, contextFor(c), &error));
    QCOMPARE(bytesOf(out), bytesOf(expected));

    // What was written reads back to the same bytes.
    ModuleContent again;
    QVERIFY(loadModuleFile(out, catalog.knownForReading(), &again, &error));
    // The written bytes, read and written again, give themselves: writing is a fixed point of
    // reading then writing.
    QCOMPARE(moduleBytes(again, contextFor(again)), bytesOf(expected));
}

void TestRecords::contentOfAFullFile()
{
    const ModuleContent c = readWithProcDef(bytesOf(data("full.cfg")));
    QCOMPARE(c.main.host, QStringLiteral("dbsrv1"));
    // The key ends at the first "=", and the value is the whole rest, so "pa=ss" keeps its second
    // "=".
    QCOMPARE(c.main.password, QStringLiteral("pa=ss"));   // "=" in a value read whole
    QCOMPARE(c.main.driver, QStringLiteral("QMYSQL3"));
    QCOMPARE(c.reserve.host, QStringLiteral("dbsrv2"));
    QCOMPARE(c.logDriver, 42);
    QVERIFY(c.hasName && c.hasModule);
    QCOMPARE(c.module, QStringLiteral("logvault"));
    const cProcess *p = findProcess(c.processes, QStringLiteral("PUMP1_FLOW"));
    QVERIFY(p);
    QCOMPARE(p->OK, QStringLiteral("PUMP1_FLOW OK"));
    QCOMPARE(p->Fail, QStringLiteral("%alt_id%-FLOW Fail"));
    QCOMPARE(p->Device, QStringLiteral("PUMP1"));
    QCOMPARE(p->UserGroup, QStringLiteral("Operators"));
    QCOMPARE(p->Level, 4);
    const cProcess *empty = findProcess(c.processes, QStringLiteral("ANY_PUMP"));
    // ANY_PUMP is listed in proc_def.cfg; here its record has no text and Level 0.
    QVERIFY(empty && !empty->hasText() && empty->Level == 0);

    const ModuleContent reserveEmpty = readWithProcDef(bytesOf(data("reserve_empty.cfg")));
    QVERIFY(reserveEmpty.reserve.isEmpty());
}

void TestRecords::levelOutOfRangeIsWrittenAsZero()
{
    ModuleContent c = readWithProcDef(bytesOf(data("full.cfg")));
    cProcess *p = findProcess(c.processes, QStringLiteral("PUMP1_FLOW"));
    // 9 is outside 1 to 5: moduleBytes writes Level=0 and sets the record's Level to 0 as well,
    // which is why it takes the content non-const.
    p->Level = 9;   // as a paste may leave it
    const QByteArray bytes = moduleBytes(c, contextFor(c));
    // The writer puts Level directly after UserGroup.
    QVERIFY(bytes.contains("UserGroup=Operators\r\nLevel=0\r\n"));
    QCOMPARE(p->Level, 0);
}

void TestRecords::dbFlag()
{
    // One flag across several reads: each read with a Module line sets or clears it, a read
    // without one leaves it.
    zelk::OutputDbFlag flag;
    const auto readInto = [&flag](const char *file) {
        const ModuleContent c = readWithProcDef(bytesOf(data(file)));
        flag.noteRead(c.hasModule, c.module);
    };
    readInto("module_db.cfg");
    QVERIFY(flag.isSet());
    ModuleContent c = readWithProcDef(
        "[System]\r\nName=No module\r\n[PUMP1_FLOW]\r\nOK=x\r\nDevice=\r\nUserGroup=\r\nLevel=1\r\n");
    QVERIFY(!c.hasModule);
    flag.noteRead(c.hasModule, c.module);
    QVERIFY(flag.isSet());   // left alone by a file without Module
    // The writer takes Module from the flag (moduleValue), not from content.module, so the set
    // flag still writes the "db" ending.
    QVERIFY(moduleBytes(c, {QStringLiteral("S"), QStringLiteral("N"), flag})
                .contains("\r\nModule=logvaultdb\r\n"));
    readInto("full.cfg");
    QVERIFY(!flag.isSet());   // cleared by Module without the ending
}

void TestRecords::notReadModeKeepsEverySection()
{
    // Appends a nameless section and a second PUMP1_FLOW section to a file that has an unlisted
    // GONE section.
    const QByteArray bytes = bytesOf(data("unknown_section.cfg"))
        + "[]\r\nOK=nameless\r\n[PUMP1_FLOW]\r\nOK=second\r\n";
    ModuleContent notRead;
    // Null known set: any non-empty name counts, so GONE is read; the empty name and the repeat of
    // PUMP1_FLOW are still dropped.
    readModule(bytes, nullptr, &notRead);
    QCOMPARE(notRead.processes.size(), size_t(3));   // PUMP1_FLOW, GONE, PUMP1_TEMP
    QVERIFY(findProcess(notRead.processes, QStringLiteral("GONE")));
    QCOMPARE(findProcess(notRead.processes, QStringLiteral("PUMP1_FLOW"))->OK,
             QStringLiteral("PUMP1_FLOW OK"));   // the first section counts
    const QByteArray written = moduleBytes(notRead, contextFor(notRead));
    // GONE has a log text, so it gets a section: its text, the empty Device and UserGroup, then
    // its Level.
    QVERIFY(written.contains("[GONE]\r\nOK=gone\r\nDevice=\r\nUserGroup=\r\nLevel=1\r\n"));
    QVERIFY(!written.contains("nameless") && !written.contains("second"));

    // With proc_def.cfg read, GONE is unlisted and gets no record.
    const ModuleContent read = readWithProcDef(bytes);
    QVERIFY(!findProcess(read.processes, QStringLiteral("GONE")));
}

void TestRecords::sectionsInAnyOrderMeetTheKnownProcesses()
{
    // The reader walks the known names beside sections in name order; a
    // file in another order, with repeats and unknown names, reads alike.
    const KnownProcesses known{QStringLiteral("b"), QStringLiteral("D"), QStringLiteral("A"),
                               QStringLiteral("C"), QStringLiteral("A")};
    // The repeated "A" counts once: five names, four entries.
    QCOMPARE(known.size(), 4);
    // Upper-case letters (0x41 to 0x5A) come before "b" (0x62) in code-unit order.
    QCOMPARE(known.inOrder(), (QStringList {"A", "C", "D", "b"}));
    const QByteArray bytes = "[C]\nOK=c\n[A]\nOK=a\n[X]\nOK=x\n[D]\nOK=d\n[]\nOK=none\n"
                             "[b]\nOK=b\n[C]\nOK=again\n[B]\nOK=upper\n[Z]\nOK=z\n";
    ModuleContent c;
    // Trace: [C] becomes highest and the walk steps past A to C; [A] is below C, so binary search
    // finds it; [X] steps the walk to b and misses; [D] and [] are searched (found, not found);
    // [b] matches the walk; the second [C] is found but addRecord refuses the name it already
    // holds; [B] and [Z] are below "b" and not found.
    readModule(bytes, &known, &c);
    QCOMPARE(c.processes.size(), size_t(4));
    // Every OK equals the lower-cased name, so neither the second [C] (OK=again) nor [B], [X] or
    // [Z] was taken.
    for (const QString &name : known)
        QCOMPARE(findProcess(c.processes, name)->OK, name.toLower());
}

void TestRecords::badInputIsReadByTheRules_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("logDriver");
    QTest::addColumn<QString>("ok");   // of PUMP1_FLOW
    QTest::newRow("nothing") << QByteArray() << QString() << 0 << QString();
    // Sixteen bytes with NULs and 0xFF: nothing reads as a host, a log driver or a PUMP1_FLOW
    // text.
    QTest::newRow("binary, NUL bytes") << QByteArray("\0\1\2[System\0]\n\xff=\0", 16) << QString()
                                       << 0 << QString();
    // Lone "[", "]" and "=" are no headers; before [System] they are kept as preamble and "[]"
    // opens a dropped section, after it they are kept [System] lines and only dbHost=h is taken.
    QTest::newRow("lone brackets and =")
        << QByteArray("[\n]\n=\n[]\n[System]\n=\n[\n]\ndbHost=h\n") << "h" << 0 << QString();
    // A key met again counts as the profile functions count it: the first.
    QTest::newRow("[System] twice, the first key winning")
        << QByteArray("[System]\ndbHost=a\nzelk_log_driver=5\n[PUMP1_FLOW]\nOK=x\n[System]\ndbHost=b\n")
        << "a" << 5 << "x";
    QTest::newRow("keys repeated in a section")
        << QByteArray("[System]\ndbHost=a\nzelk_log_driver=5\ndbHost=b\nzelk_log_driver=7\n"
                      "[PUMP1_FLOW]\nOK=x\nOK=y\n")
        << "a" << 5 << "x";
    // An empty first value still marks the key as met, so the later b and y are passed over.
    QTest::newRow("a repeated key empty the first time")
        << QByteArray("[System]\ndbHost=\ndbHost=b\n[PUMP1_FLOW]\nOK=\nOK=y\n") << QString() << 0
        << QString();
    // Only the one CR directly before the LF is dropped, so "a\rb\r\r" keeps "a\rb\r"; the writer
    // writes each CR as "?", which reads back unchanged.
    QTest::newRow("a CR alone inside a line") << QByteArray("[System]\r\ndbHost=a\rb\r\r\n") << "a\rb\r"
                                              << 0 << QString();
    // Headers are read as the profile functions read them, so that the
    // page and the alarm run time see the same sections.
    QTest::newRow("headers with blanks around them")
        << QByteArray("[System]\n [PUMP1_FLOW]\nOK=sys\n[PUMP1_FLOW] \nOK=x\n") << QString() << 0
        << "sys";
    QTest::newRow("a header ending in a blank and a tab")
        << QByteArray("[System] \t\r\ndbHost=h\r\n[PUMP1_FLOW] \r\nOK=x\r\n") << "h" << 0 << "x";
    // "[system]" and "[ SYSTEM ]" both name [System] and are read as one section, so the later
    // dbHost=i is a repeat and passed over.
    QTest::newRow("[System] in another letter case, blanks inside the brackets")
        << QByteArray("[system]\ndbHost=h\nzelk_log_driver=4\n[PUMP1_FLOW]\nOK=x\n[ SYSTEM ]\ndbHost=i\n")
        << "h" << 4 << "x";
    // The byte-order mark is set aside before the first header, so [System] is found there.
    QTest::newRow("a UTF-8 byte-order mark")
        << QByteArray("\xef\xbb\xbf[System]\r\ndbHost=h\r\nzelk_log_driver=4\r\n[PUMP1_FLOW]\r\nOK=x\r\n")
        << "h" << 4 << "x";
    QTest::newRow("= inside a text") << QByteArray("[PUMP1_FLOW]\nOK=a=b==\n") << QString() << 0
                                     << "a=b==";
    // "dbhost" differs in case, "dbHost " ends in a blank and " dbHost" starts with one: none is a
    // key, all three are kept lines.
    QTest::newRow("keys are exact") << QByteArray("[System]\ndbhost=a\ndbHost =b\n dbHost=c\n")
                                    << QString() << 0 << QString();
    QTest::newRow("zelk_log_driver overflows") << QByteArray("[System]\nzelk_log_driver=99999999999\n")
                                               << QString() << 0 << QString();
    // std::clamp takes -4 up to 0.
    QTest::newRow("zelk_log_driver negative") << QByteArray("[System]\nzelk_log_driver=-4\n")
                                              << QString() << 0 << QString();
    QTest::newRow("zelk_log_driver not a number") << QByteArray("[System]\nzelk_log_driver=12x\n")
                                                  << QString() << 0 << QString();
}

void TestRecords::badInputIsReadByTheRules()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, host);
    QFETCH(int, logDriver);
    QFETCH(QString, ok);
    ModuleContent c = readWithProcDef(bytes);
    QCOMPARE(c.main.host, host);
    QCOMPARE(c.logDriver, logDriver);
    // Even for empty input PUMP1_FLOW has a record: the reader adds one for every listed process
    // without a section.
    QCOMPARE(findProcess(c.processes, QStringLiteral("PUMP1_FLOW"))->OK, ok);
    // Whatever was read is written and read back the same way.
    const QByteArray once = moduleBytes(c, contextFor(c));
    // However many [System] headers were read, the writer writes one.
    QCOMPARE(once.count("[System]"), 1);
    // The writer never writes a byte-order mark, even after reading one.
    QVERIFY(!once.startsWith("\xef\xbb\xbf"));
    ModuleContent again = readWithProcDef(once);
    QCOMPARE(moduleBytes(again, contextFor(again)), once);
}

void TestRecords::valuesStayOneLine()
{
    ModuleContent c = readWithProcDef(bytesOf(data("full.cfg")));
    cProcess *p = findProcess(c.processes, QStringLiteral("PUMP1_FLOW"));
    p->OK = QStringLiteral("a\rb\nc\r") + QChar(0x20AC) + QStringLiteral("\xe9");
    c.main.password = QStringLiteral("x\ny");
    const QByteArray bytes = moduleBytes(c, contextFor(c));
    QVERIFY(bytes.contains("\r\nOK=a?b?c??\xe9\r\n"));
    // The LF in the password is written as "?" too, so the password stays one line.
    QVERIFY(bytes.contains("\r\ndbPassword=x?y\r\n"));
}

void TestRecords::latin1RoundTrip()
{
    // All 128 bytes from 0x80 to 0xFF, each a Latin-1 character read and written back as the same
    // byte.
    QByteArray high;
    for (int b = 0x80; b <= 0xff; ++b)
        high.append(char(b));
    const QByteArray file = "[System]\r\nName=" + high + "\r\n[PUMP1_FLOW]\r\nOK=" + high
        + "\r\nDevice=\r\nUserGroup=\r\nLevel=0\r\n" + high + "=" + high + "\r\n";
    ModuleContent c = readWithProcDef(file);
    QCOMPARE(c.name, QString::fromLatin1(high));
    QCOMPARE(findProcess(c.processes, QStringLiteral("PUMP1_FLOW"))->OK, QString::fromLatin1(high));
    const QByteArray bytes = moduleBytes(c, contextFor(c));
    QVERIFY(bytes.contains("\r\nName=" + high + "\r\n"));
    QVERIFY(bytes.contains("\r\nOK=" + high + "\r\n"));
    QVERIFY(bytes.endsWith("Level=0\r\n" + high + "=" + high + "\r\n"));   // a kept key
}

void TestRecords::title_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::newRow("no Name") << QByteArray("[System]\n") << "<h1>Alarms Database Output</h1>";
    QTest::newRow("Name") << QByteArray("[System]\nName=Main log\n")
                          << "<h1>Alarms Database Output - Main log</h1>";
    // An empty Name still counts as read, so the " - " is shown with nothing after it.
    QTest::newRow("empty Name") << QByteArray("[System]\nName=\n") << "<h1>Alarms Database Output - </h1>";
    QTest::newRow("[SYSTEM]") << QByteArray("[SYSTEM]\nName=Main log\n")
                              << "<h1>Alarms Database Output - Main log</h1>";
    // toHtmlEscaped turns "<", ">" and "&" into entities.
    QTest::newRow("escaped") << QByteArray("[System]\nName=<b>A&B</b>\n")
                             << "<h1>Alarms Database Output - &lt;b&gt;A&amp;B&lt;/b&gt;</h1>";
    // Exact and untrimmed here (the module list reads it trimmed).
    QTest::newRow("Name with blanks") << QByteArray("[System]\nName = X\n")
                                      << "<h1>Alarms Database Output</h1>";
}

void TestRecords::title()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QCOMPARE(titleOf(readWithProcDef(bytes)), title);
}

// A file with a key given twice: the page shows what the module list and
// the alarm run time read (the first), and a save writes that one back,
// once, rather than turning the second into the file's value.
void TestRecords::repeatedKeysReadAsTheModuleListReadsThem()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_out_0007.cfg"));
    // Name, Module, dbHost and the section's OK, Device and Level each come twice; ConfigTool is
    // taken but not kept, since the writer writes it anew.
    QVERIFY(put(path, "[System]\r\nModule=logvault\r\nName=Hall log\r\nConfigTool=Home/Alarms/Outputs/Database\r\n"
                      "dbHost=h1\r\nName=Old log\r\nModule=logvaultdb\r\ndbHost=h2\r\n"
                      "[PUMP1_FLOW]\r\nOK=on\r\nDevice=P1\r\nLevel=2\r\nOK=off\r\nLevel=4\r\nDevice=P9\r\n"));
    ProcessCatalog catalog;
    catalog.read(bytesOf(data("proc_def.cfg")));
    ModuleContent c;
    QString error;
    QVERIFY(loadModuleFile(path, catalog.knownForReading(), &c, &error));
    // ModuleSystemKeys::read is the module list's reader; the page must agree with it on Name and
    // Module.
    const zelk::ModuleSystemKeys listed = zelk::ModuleSystemKeys::read(path);
    QCOMPARE(listed.name, QStringLiteral("Hall log"));
    QCOMPARE(c.name, listed.name);
    QCOMPARE(c.module, listed.module);
    QCOMPARE(titleOf(c), QStringLiteral("<h1>Alarms Database Output - Hall log</h1>"));
    QCOMPARE(c.main.host, QStringLiteral("h1"));
    const cProcess *p = findProcess(c.processes, QStringLiteral("PUMP1_FLOW"));
    QCOMPARE(p->OK, QStringLiteral("on"));
    QCOMPARE(p->Device, QStringLiteral("P1"));
    QCOMPARE(p->Level, 2);
    // The repeated OK, Level and Device lines are passed over, not kept, so they cannot come back
    // on writing.
    QVERIFY(p->otherLines.isEmpty());

    QVERIFY(saveModuleFile(path, c, contextFor(c), &error));
    const QByteArray saved = bytesOf(path);
    // The writer writes only contextFor's Name, here the first one read, and once.
    QCOMPARE(saved.count("Name="), 1);
    QVERIFY(saved.contains("\r\nName=Hall log\r\n"));
    QVERIFY(saved.contains("\r\nModule=logvault\r\n"));
    QCOMPARE(saved.count("OK="), 1);
    QVERIFY(saved.contains("\r\nOK=on\r\n"));
    QVERIFY(saved.contains("\r\nLevel=2\r\n"));
    QCOMPARE(zelk::ModuleSystemKeys::read(path).name, QStringLiteral("Hall log"));
}

void TestRecords::loadRefusesWhatIsNotAFile()
{
    QTemporaryDir dir;
    ModuleContent c = readWithProcDef(bytesOf(data("full.cfg")));
    QString error;
    // A missing file and a directory both fail the isFile check before anything is read, so c
    // keeps full.cfg's content.
    QVERIFY(!loadModuleFile(dir.filePath(QStringLiteral("missing.cfg")), nullptr, &c, &error));
    QVERIFY(!loadModuleFile(dir.path(), nullptr, &c, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(c.main.host, QStringLiteral("dbsrv1"));   // nothing changed
    // Six records: one for each process of proc_def.cfg.
    QCOMPARE(c.processes.size(), size_t(6));
}

void TestRecords::failedSaveKeepsTheOldFile_data()
{
    zelk::testsupport::UnwritableFile::addRows();
}

void TestRecords::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, readOnlyFolder);
    ModuleContent c = readWithProcDef(bytesOf(data("full.cfg")));
    zelk::testsupport::UnwritableFile target(QStringLiteral("al_out_0001.cfg"), readOnlyFolder,
                                             "[System]\r\nName=Old\r\n");
    QVERIFY(target.isValid());
    QString error;
    // The target cannot be replaced; the error text must not carry the password "pa=ss" read from
    // full.cfg.
    QVERIFY(!saveModuleFile(target.path(), c, contextFor(c), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!error.contains(QStringLiteral("pa=ss")));
    // The old file's bytes are still there after the failed save.
    QVERIFY(target.keptOld());
}

void TestRecords::processCatalog()
{
    ProcessCatalog catalog;
    // Before any read the catalog gives no set, which puts readModule in its not-read mode.
    QVERIFY(!catalog.isRead() && !catalog.knownForReading());
    QCOMPARE(catalog.load(QStringLiteral("/nonexistent/proc_def.cfg")), ProcessCatalog::Load::NotAFile);
    QCOMPARE(catalog.load(data("proc_def.cfg")), ProcessCatalog::Load::Loaded);
    QStringList rows;
    for (const zelk::ProcessEntry &p : catalog.rows())
        rows << p.name + QLatin1Char('|') + p.group;
    // Rows come in file order, not name order: ANY_PUMP is last.
    QCOMPARE(rows, QStringList({"PUMP1_FLOW|Pumps", "PUMP1_TEMP|Pumps", "PUMP2_FLOW|Pumps",
                                "PUMP2_TEMP|Pumps", "PUMP3_FLOW|Pumps=A", "ANY_PUMP|"}));
    QCOMPARE(catalog.known().size(), 6);
    QVERIFY(catalog.knownForReading());

    // Garbage, CR LF and blank names read by the same rules.
    catalog.read(QByteArray("\0\xff\n[ A ]\r\nGroup=g\r\n[]\r\nGroup=h\r\n[B]\r\n", 37));
    QCOMPARE(catalog.rows().size(), 2);
    // The blanks inside the brackets stay part of the name.
    QCOMPARE(catalog.rows().at(0).name, QStringLiteral(" A "));
    QCOMPARE(catalog.rows().at(0).group, QStringLiteral("g"));
}

void TestRecords::processCatalogStamp()
{
    QTemporaryDir dir;
    const QString a = dir.filePath(QStringLiteral("a/proc_def.cfg"));
    const QString b = dir.filePath(QStringLiteral("b/proc_def.cfg"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")));
    QVERIFY(put(a, "[P1]\nGroup=G\n"));
    QVERIFY(put(b, "[Q1]\n"));
    // Both files get the same modification time, 100 seconds back, so only the path or the size
    // can tell a change.
    const QDateTime time = QDateTime::currentDateTimeUtc().addSecs(-100);
    const auto setTime = [&time](const QString &path) {
        QFile f(path);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(time, QFileDevice::FileModificationTime);
    };
    QVERIFY(setTime(a) && setTime(b));

    ProcessCatalog catalog;
    QCOMPARE(catalog.load(a), ProcessCatalog::Load::Loaded);
    QCOMPARE(catalog.load(a), ProcessCatalog::Load::Unchanged);   // no second read
    QCOMPARE(catalog.rows().size(), 1);
    QVERIFY(put(a, "[P1]\nGroup=G\n[P2]\n"));   // same time, other size
    QVERIFY(setTime(a));
    QCOMPARE(catalog.load(a), ProcessCatalog::Load::Loaded);
    QCOMPARE(catalog.rows().size(), 2);
    QCOMPARE(catalog.load(b), ProcessCatalog::Load::Loaded);   // another path, same time
    QCOMPARE(catalog.rows().at(0).name, QStringLiteral("Q1"));
    // The set follows the file read last: Q1 is known, P1 no longer.
    QVERIFY(catalog.known().contains(QStringLiteral("Q1")) && !catalog.known().contains(QStringLiteral("P1")));
}

void TestRecords::applyAltId_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("device");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("result");
    QTest::newRow("on") << "DEV1_temp OK" << "DEV1" << true << "%alt_id%_temp OK";
    QTest::newRow("off") << "DEV1_temp OK" << "DEV1" << false << "DEV1_temp OK";
    QTest::newRow("empty device") << "DEV1_temp OK" << "" << true << "DEV1_temp OK";
    QTest::newRow("device absent") << "DEV1_temp OK" << "DEV2" << true << "DEV1_temp OK";
    // The match is case-sensitive: "dev1" does not contain "DEV1".
    QTest::newRow("letter case counts") << "dev1_temp OK" << "DEV1" << true << "dev1_temp OK";
    // Every occurrence is replaced, not only the first.
    QTest::newRow("device twice") << "DEV1 to DEV1" << "DEV1" << true << "%alt_id% to %alt_id%";
}

void TestRecords::applyAltId()
{
    QFETCH(QString, text);
    QFETCH(QString, device);
    QFETCH(bool, on);
    QFETCH(QString, result);
    QCOMPARE(logvault::applyAltId(text, device, on), result);
}

void TestRecords::defaultsValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("altId");
    QTest::addColumn<QString>("separators");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("level");
    // The starting state of every row: separators _ - -, level 2.
    const QStringList builtIn{"OK", "Fail", "Ack.", "Ignored", "Unknown", "Latched"};
    QTest::newRow("empty") << "" << true << "_--" << builtIn << 2;
    // Fields: altId, the three separators joined by "+", six texts, level; "-+_+<sp>" gives "-",
    // "_" and "<sp>".
    QTest::newRow("written before") << "false,-+_+<sp>,a,b,c,d,e,f,5" << false << "-_<sp>"
                                    << QStringList{"a", "b", "c", "d", "e", "f"} << 5;
    QTest::newRow("no commas") << "true" << true << "_--" << builtIn << 2;
    // Only altId, the separators and the first text are given; the other texts and the level keep
    // what they were.
    QTest::newRow("fewer than nine") << "false,<sp>+<sp>,x" << false << "<sp><sp>-"
                                     << QStringList{"x", "Fail", "Ack.", "Ignored", "Unknown", "Latched"} << 2;
    // "\," is a comma, "\\" one backslash, "\x" stays "\x"; this gives six texts and no ninth
    // field, so the level stays 2.
    QTest::newRow("escaped comma and backslash")
        << "true,_+-+-,a\\,b,c\\\\d,\\x,,,z\\,1" << true << "_--"
        << QStringList{"a,b", "c\\d", "\\x", "", "", "z,1"} << 2;
    QTest::newRow("lone backslash at the end") << "true,_+-+-,a,b,c,d,e,f\\" << true << "_--"
                                               << QStringList{"a", "b", "c", "d", "e", "f\\"} << 2;
    QTest::newRow("level not a number") << "true,_+-+-,a,b,c,d,e,f,x" << true << "_--"
                                        << QStringList{"a", "b", "c", "d", "e", "f"} << 0;
    QTest::newRow("level out of range") << "true,_+-+-,a,b,c,d,e,f,6" << true << "_--"
                                        << QStringList{"a", "b", "c", "d", "e", "f"} << 2;
    // "x" and "y" are not separators and leave the first two slots as they were; "_" replaces the
    // third.
    QTest::newRow("unknown separator") << "true,x+y+_,a,b,c,d,e,f,1" << true << "_-_"
                                       << QStringList{"a", "b", "c", "d", "e", "f"} << 1;
    // Fields after the ninth are passed over.
    QTest::newRow("more than nine") << "true,_+-+-,a,b,c,d,e,f,4,extra" << true << "_--"
                                    << QStringList{"a", "b", "c", "d", "e", "f"} << 4;
}

void TestRecords::defaultsValue()
{
    QFETCH(QString, value);
    QFETCH(bool, altId);
    QFETCH(QString, separators);
    QFETCH(QStringList, texts);
    QFETCH(int, level);
    TextDefaults d;
    // The starting separators and level differ from a default TextDefaults' "<sp>" and 0, so a
    // field left unread shows as "_", "-", "-" and 2.
    d.separators = {QStringLiteral("_"), QStringLiteral("-"), QStringLiteral("-")};
    d.level = 2;
    readDefaultsValue(value, &d);
    QCOMPARE(d.altId, altId);
    QCOMPARE(d.separators[0] + d.separators[1] + d.separators[2], separators);
    QCOMPARE(QStringList(d.texts.begin(), d.texts.end()), texts);
    QCOMPARE(d.level, level);
}

void TestRecords::defaultsRoundTrip()
{
    const TextDefaults builtIn;
    // A default TextDefaults: altId on, three "<sp>" separators, the built-in texts and level 0.
    QCOMPARE(logvault::defaultsValue(builtIn), QStringLiteral("true,<sp>+<sp>+<sp>,OK,Fail,Ack.,Ignored,Unknown,Latched,0"));
    TextDefaults d;
    d.altId = false;
    d.separators = {QStringLiteral("-"), QStringLiteral("_"), QStringLiteral("<sp>")};
    // Texts full of commas and backslashes, and an empty one, must survive escaping and come back
    // whole.
    d.texts = {QStringLiteral("a,b"), QStringLiteral("c\\"), QStringLiteral("\\,"), QString(),
               QStringLiteral(",,"), QStringLiteral("\\\\,x")};
    d.level = 5;
    TextDefaults back;
    readDefaultsValue(logvault::defaultsValue(d), &back);
    QVERIFY(back == d);
}

void TestRecords::driverNames()
{
    // QMARIADB is left out, QMYSQL and QODBC are renamed, and the input's own QMYSQL3 repeats the
    // renamed QMYSQL, so it is listed once in the place QMYSQL gave it.
    QCOMPARE(offeredDriverNames({"QSQLITE", "QMARIADB", "QMYSQL", "QODBC", "QPSQL", "QMYSQL3"}),
             QStringList({"QSQLITE", "QMYSQL3", "QODBC3", "QPSQL"}));
    QCOMPARE(openDriverName(QStringLiteral("QMYSQL3")), QStringLiteral("QMYSQL"));
    QCOMPARE(openDriverName(QStringLiteral("QODBC3")), QStringLiteral("QODBC"));
    QCOMPARE(openDriverName(QStringLiteral("QPSQL")), QStringLiteral("QPSQL"));
    // The names compare exactly: a lower-case "qmysql3" is not renamed.
    QCOMPARE(openDriverName(QStringLiteral("qmysql3")), QStringLiteral("qmysql3"));
}

// Runs the tests with a QCoreApplication, no GUI application object.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
