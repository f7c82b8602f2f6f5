// Process records and the process definition file.

#include "logicbench/records/procfile.h"
#include "platform/host/testsupport/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>

using namespace logicbench;

namespace {

// Collects the debug lines written while it lives.
class DebugLines
{
public:
    // Clears the shared list before installing the handler, so lines caught by an earlier instance
    // never show up here; the handler in place before is kept so the destructor can put it back.
    DebugLines() { s_lines.clear(); m_previous = qInstallMessageHandler(handler); }
    // Only the handler is restored; the collected lines stay in the static list until the next
    // instance clears it.
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    // Type and context are ignored, so warnings and fatal messages land in the list as well as
    // debug lines, and nothing is passed on to the previous handler while an instance lives.
    static void handler(QtMsgType, const QMessageLogContext &, const QString &msg) { s_lines << msg; }
    // Static because a QtMessageHandler is a plain function pointer with no object to reach; all
    // instances therefore share one list.
    static QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};
QStringList DebugLines::s_lines;

// QFINDTESTDATA looks the fixture up next to the test sources or binary; qFatal ends the whole
// run, not just the current test, when it cannot be opened.
QByteArray fixture(const QString &name)
{
    QFile f(QFINDTESTDATA(QStringLiteral("fixtures/") + name));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return f.readAll();
}

// True only when the file opened and every byte went out; Truncate makes shorter content replace
// longer content entirely.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty file look
// the same to callers.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every field of a record, in one line.
QString dump(const cProcess &p)
{
    // One character per weekday flag, index 0 first; for example flags 1 to 5 set give "0111110".
    QString days;
    for (int i = 0; i < 7; ++i)
        days += p.days[size_t(i)] ? QLatin1Char('1') : QLatin1Char('0');
    // Fields are separated by single spaces, and callers split on spaces, so tokens are only
    // reliable for fields whose values hold no blanks. The multi-argument arg overloads fill
    // several placeholders in order, so the argument order must follow %1 to %17 exactly.
    return QStringLiteral("rule=%1 text=%2 group=%3 latch=%4 ack=%5 retrig=%6 ign=%7 mask=%8 "
                          "inputs=[%9] block=%10 slot=%11 table=[%12] start=%13 end=%14 "
                          "days=%15 holdoff=%16 notes=%17")
        .arg(p.rule)
        .arg(p.ruleText, p.group)
        .arg(int(p.latch))
        .arg(int(p.ackOnce))
        .arg(int(p.retrigger))
        .arg(int(p.ignoreIntermediateStates))
        .arg(p.mask, p.inputs.join(QLatin1Char(',')))
        .arg(p.block)
        .arg(p.slot)
        .arg(p.truthTable.join(QLatin1Char(',')), p.start, p.end, days, p.holdoff, p.notes);
}

// Writes the bytes to proc_def.cfg in a fresh temporary folder and loads them; the folder and file
// are gone once this returns, so nothing read may depend on the file afterwards. The result of the
// write is not checked.
LoadResult loadText(ProcessRegistry &registry, const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proc_def.cfg"));
    writeFile(path, bytes);
    return loadProcesses(registry, path);
}

} // namespace

// Each private slot is one test; a slot ending in _data supplies the rows that the slot of the
// same name without the suffix runs once each.
class TestProcFile : public QObject
{
    Q_OBJECT

private slots:
    void fullFixtureRoundTrip();
    void readerTable_data();
    void readerTable();
    void crlfReadsLikeLf();
    void perRule_data();
    void perRule();
    void writerLines_data();
    void writerLines();
    void nameBookkeeping();
    void registryRenameAndAdd();
    void namesBeyondLatin1Refused();
    void inputProblemsAndContributors();
    void reloadTest();
    void missingAndUnreadableFiles();
    void failedSaveKeepsOldFile();
    void createProcessKeepsRefusedSection();
    void changedSectionKeepsItsOtherLines();
    void mergeOfTwoPagesChanges();
    void mergeKeepsTheOtherPagesDeletesAndNames_data();
    void mergeKeepsTheOtherPagesDeletesAndNames();
    void readAgainKeepsUnchangedRecords_data();
    void readAgainKeepsUnchangedRecords();
    void writtenSectionsCountAsRead();
};

// Loads the full fixture, checks the sorted names, several records field by field, and then that
// saving writes back exactly the bytes read.
void TestProcFile::fullFixtureRoundTrip()
{
    const QByteArray bytes = fixture(QStringLiteral("full_proc_def.cfg"));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proc_def.cfg"));
    QVERIFY(writeFile(path, bytes));

    ProcessRegistry registry;
    QStringList entered;
    DebugLines debug;
    // The third argument is the stamp, not wanted here; the fourth is called with each record as
    // it enters the registry.
    QCOMPARE(loadProcesses(registry, path, nullptr,
                           [&entered](cProcess *p) { entered << p->name(); }),
             LoadResult::Loaded);
    // New_Proc_1, saved before it was given a rule, is a record without one.
    QCOMPARE(registry.names(),
             QStringList({"Door_Open", "Hall_Door", "Hall_Overall", "New_Proc_1", "Night_Time",
                          "Pump_Logic", "Pump_Trip", "Zone_All", "a_lower"}));
    // The callback sees the records in the registry's name order, not in file order.
    QCOMPARE(entered, registry.names());
    QCOMPARE(registry.find("New_Proc_1")->rule, int(cProcess::NoRule));
    // No section of this fixture is refused or duplicated, so nothing is kept apart from the
    // records.
    QCOMPARE(int(registry.keptSections().size()), 0);

    QCOMPARE(dump(*registry.find("Door_Open")),
             QStringLiteral("rule=1 text=INPUT group=Hall latch=0 ack=0 retrig=0 ign=0 mask= inputs=[] "
                            "block=3 slot=12 table=[] start= end= days=0000000 holdoff=0.00 "
                            "notes=Front door contact|checked weekly"));
    QCOMPARE(dump(*registry.find("Hall_Overall")),
             QStringLiteral("rule=3 text=OR group=Hall latch=1 ack=1 retrig=1 ign=1 mask=Night_Time "
                            "inputs=[Hall_Door,Hall_Window] block=0 slot=0 table=[] start= end= "
                            "days=0000000 holdoff=0.00 notes="));
    // Tokens 12 to 14 of the dump are start, end and days only because none of the twelve fields
    // before them holds a blank in this record.
    QCOMPARE(dump(*registry.find("Night_Time")).section(' ', 12, 14),
             QStringLiteral("start=22:00 end=06:00 days=0111110"));
    QCOMPARE(registry.find("Pump_Logic")->truthTable, QStringList({"10", "*1"}));
    QCOMPARE(registry.find("Pump_Trip")->holdoff, QStringLiteral("2.50"));
    QCOMPARE(registry.find("Zone_All")->notes, QStringLiteral("limit = 5 bar"));
    QCOMPARE(registry.find("a_lower")->ruleText, QStringLiteral("or"));

    const QString out = dir.filePath(QStringLiteral("saved.cfg"));
    // Saved to a second path so the comparison is against the untouched fixture bytes.
    QVERIFY(saveProcesses(registry, out));
    QCOMPARE(readFile(out), bytes);
}

// Each row gives the file bytes, the names expected as records, the exact text written back, and
// debug lines that must be among those logged; other debug lines are allowed.
void TestProcFile::readerTable_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<QStringList>("debug");

    QTest::newRow("rule word in lower case")
        << QByteArray("[p]\nRule=or\nInputs=a\n") << QStringList {"p"}
        << QByteArray("[p]\nRule=or\nInputs=a\n") << QStringList();
    // XOR is no known rule, so Tank makes no record, yet its whole section, blanks around the
    // header and the odd line included, is written back exactly as read.
    QTest::newRow("unknown rule word kept as read")
        << QByteArray("  [Tank]  \nRule=XOR\n Odd = line \n\n[b]\nRule=NOT\n")
        << QStringList {"b"}
        << QByteArray("  [Tank]  \nRule=XOR\n Odd = line \n\n[b]\nRule=NOT\n")
        << QStringList {"cProcess::LoadSettings  -----  Rule not valid XOR",
                        "Failed to load settings for Tank"};
    // "Rule = AND" has a blank before the equals sign, so its key is not Rule and the section has
    // no rule; the refused sections come back byte for byte.
    QTest::newRow("missing rule kept, blanks around = are not the key")
        << QByteArray("[a]\nRule = AND\n[c]\nGroup=G\nColour=red\n[d]\n Group=G\n")
        << QStringList()
        << QByteArray("[a]\nRule = AND\n[c]\nGroup=G\nColour=red\n[d]\n Group=G\n")
        << QStringList {"Failed to load settings for a", "Failed to load settings for c",
                        "Failed to load settings for d"};
    // What the writer makes of a process without a rule reads back as one.
    QTest::newRow("process saved without a rule, or set back to none")
        << QByteArray("[New_Proc_1]\n\n[b]\nGroup=G\nLatch=1\nNotes=x\n[x]\nRule= \n\n  \n")
        << QStringList {"New_Proc_1", "b", "x"}
        << QByteArray("[New_Proc_1]\n\n[b]\nGroup=G\nLatch=1\nNotes=x\n[x]\nRule= \n")
        << QStringList();
    // Only the first T becomes a record; the later section is kept verbatim and written right
    // after the record of the same name, and A moves ahead of both by name order.
    QTest::newRow("duplicate section: first loads, later kept after it")
        << QByteArray("[T]\nRule=NOT\nInputs=q\n[A]\nRule=AND\n[T]\nRule=OR\n")
        << QStringList {"A", "T"}
        << QByteArray("[A]\nRule=AND\n[T]\nRule=NOT\nInputs=q\n[T]\nRule=OR\n")
        << QStringList {"Process 'T' is defined twice; the later section is kept as it is"};
    // Repeated keys collapse to one line each on writing, holding the last value read.
    QTest::newRow("key given twice: the last counts")
        << QByteArray("[t]\nRule=AND\nRule=OR\nGroup=a\nGroup=b\n") << QStringList {"t"}
        << QByteArray("[t]\nRule=OR\nGroup=b\n") << QStringList();
    // An empty last Rule line overrides the earlier AND, leaving the section without a rule; it is
    // refused and kept as read.
    QTest::newRow("key given twice, last one empty: absent")
        << QByteArray("[t]\nRule=AND\nRule=\n") << QStringList()
        << QByteArray("[t]\nRule=AND\nRule=\n") << QStringList {"Failed to load settings for t"};
    // A process from lines before any header gets the empty name and is written under an empty
    // header "[]", so reading the output again gives the same record.
    QTest::newRow("lines before the first header make the empty name")
        << QByteArray("Rule=AND\nInputs=a,b\n[z]\nRule=NOT\n") << QStringList {"", "z"}
        << QByteArray("[]\nRule=AND\nInputs=a,b\n[z]\nRule=NOT\n") << QStringList();
    // A preamble that makes no record is written back first and without a header, so the comment
    // stays at the top of the file.
    QTest::newRow("lines before the first header without a rule are kept first")
        << QByteArray("; written by hand\n\n[z]\nRule=NOT\n") << QStringList {"z"}
        << QByteArray("; written by hand\n\n[z]\nRule=NOT\n")
        << QStringList {"Failed to load settings for "};
    // A file saved by an editor as UTF-8 with a byte-order mark (or two): the mark is
    // no part of the first header, which would otherwise not be one and
    // hand its process to the empty name.
    QTest::newRow("byte-order mark before the first header")
        << QByteArray("\xef\xbb\xbf\xef\xbb\xbf[Door]\nRule=NOT\n[z]\nRule=OR\n") << QStringList {"Door", "z"}
        << QByteArray("[Door]\nRule=NOT\n[z]\nRule=OR\n") << QStringList();
    // Blanks inside the brackets belong to the name; blanks around the brackets and empty input
    // parts are dropped on writing.
    QTest::newRow("blanks inside brackets kept, outside dropped")
        << QByteArray("  [ Spaced ]  \nRule=or\nInputs=,x,,y,\n") << QStringList {" Spaced "}
        << QByteArray("[ Spaced ]\nRule=or\nInputs=x,y\n") << QStringList();
    // Sections with only a header make no record and are written back as they were.
    QTest::newRow("headers only")
        << QByteArray("[a]\n[b]\n") << QStringList() << QByteArray("[a]\n[b]\n") << QStringList();
    // An empty file still counts as loaded, not as missing, and writes back as empty text.
    QTest::newRow("empty file") << QByteArray() << QStringList() << QByteArray() << QStringList();
    // Only the first equals sign splits key from value; later ones stay in the value.
    QTest::newRow("value is everything after the first =")
        << QByteArray("[n]\nRule=AND\nNotes=limit = 5 bar=x\n") << QStringList {"n"}
        << QByteArray("[n]\nRule=AND\nNotes=limit = 5 bar=x\n") << QStringList();
    // Names are ordered by code units, so upper-case B comes before lower-case b; the unknown
    // Colour key stays inside b's section.
    QTest::newRow("unknown keys kept, order by code units")
        << QByteArray("[b]\nRule=AND\nColour=red\n[B]\nRule=OR\n") << QStringList {"B", "b"}
        << QByteArray("[B]\nRule=OR\n[b]\nRule=AND\nColour=red\n") << QStringList();
    // Other readers and people put keys and comments into sections: they
    // stay where they were; the process keys take the record's values.
    QTest::newRow("other lines kept in place")
        << QByteArray("[D]\n; door comment\nRule=or\nOwner=facility = hall team\nInputs=,x,,y,\n\n"
                      "Latch=2\n;end\n")
        << QStringList {"D"}
        << QByteArray("[D]\n; door comment\nRule=or\nOwner=facility = hall team\nInputs=x,y\n;end\n")
        << QStringList();
    // Bytes above 127 map one to one onto Latin-1 characters and back, so names and notes keep
    // every byte.
    QTest::newRow("every byte of Latin-1 survives")
        << QByteArray("[Pr\xe9ssion]\nRule=NOT\nNotes=\xb5\xff\xa0x\n") << QStringList {"Pr\u00e9ssion"}
        << QByteArray("[Pr\xe9ssion]\nRule=NOT\nNotes=\xb5\xff\xa0x\n") << QStringList();
    // Only a line feed ends a line; a carriage return on its own stays inside the name or the
    // value.
    QTest::newRow("a lone carriage return ends no line and is kept")
        << QByteArray("[x\rmid]\nRule=OR\nNotes=one\rtwo\n") << QStringList {"x\rmid"}
        << QByteArray("[x\rmid]\nRule=OR\nNotes=one\rtwo\n") << QStringList();
    // The writer always ends its last line with a line feed, even when the input did not.
    QTest::newRow("last line without a line end")
        << QByteArray("[a]\nRule=AND") << QStringList {"a"} << QByteArray("[a]\nRule=AND\n")
        << QStringList();
}

// Checks the first read against the row, then reads the output again and requires the same text,
// so the written form is a fixed point of read and write.
void TestProcFile::readerTable()
{
    QFETCH(QByteArray, input);
    QFETCH(QStringList, names);
    QFETCH(QByteArray, output);
    QFETCH(QStringList, debug);

    ProcessRegistry registry;
    DebugLines lines;
    QCOMPARE(loadText(registry, input), LoadResult::Loaded);
    QCOMPARE(registry.names(), names);
    // The written text is compared as Latin-1 bytes, which holds only while every character
    // written lies within Latin-1.
    QCOMPARE(processFileText(registry).toLatin1(), output);
    for (const QString &line : debug)
        QVERIFY2(lines.lines().contains(line), qPrintable(line + " | " + lines.lines().join(" | ")));

    // What was written reads back to the same file.
    ProcessRegistry again;
    // A second registry is used so that nothing from the first read can carry over into this one.
    QCOMPARE(loadText(again, output), LoadResult::Loaded);
    QCOMPARE(processFileText(again).toLatin1(), output);
}

// Reads the CRLF fixture and an LF copy of it and requires the same records and the same written
// text, with no carriage return left in the output.
void TestProcFile::crlfReadsLikeLf()
{
    const QByteArray crlf = fixture(QStringLiteral("awkward_proc_def.cfg"));
    // Guards against a fixture without CRLF, which would let the comparison pass without testing
    // anything.
    QVERIFY(crlf.contains("\r\n"));
    QByteArray lf = crlf;
    lf.replace("\r\n", "\n");
    ProcessRegistry a, b;
    QCOMPARE(loadText(a, crlf), LoadResult::Loaded);
    QCOMPARE(loadText(b, lf), LoadResult::Loaded);
    QCOMPARE(a.names(), QStringList({"", " Spaced ", "Other", "Twice"}));
    QCOMPARE(processFileText(a), processFileText(b));
    QVERIFY(!processFileText(a).contains(QLatin1Char('\r')));
    const cProcess &twice = *a.find("Twice");
    QCOMPARE(twice.rule, int(cProcess::RuleOr));
    // The loaded Twice record has AckOnce but no latch, so its written section has no AckOnce
    // line; the second Twice section is kept as read after it.
    QVERIFY(!twice.latch);
    QVERIFY(twice.ackOnce);
    QCOMPARE(processFileText(a),
             QStringLiteral("[]\nRule=AND\nInputs=a,b\n[ Spaced ]\nRule=or\nInputs=x,y\n"
                            "[Headers_only]\n[Other]\nGroup=G\nNotes=limit = 5 bar\n"
                            "  [Tank]  \nRule=XOR\n[Twice]\nRule=OR\n[Twice]\nRule=NOT\n"));
}

// expected lists tokens that must all appear among the dump's space-separated tokens; any other
// field may hold any value.
void TestProcFile::perRule_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("expected");   // a space-separated subset of dump()

    // For INPUT the first number gives the block and the second the slot; a third is ignored, and
    // text that is no number gives 0.
    QTest::newRow("INPUT block and slot") << "Rule=INPUT\nInputs=3,12,99" << "block=3 slot=12";
    QTest::newRow("INPUT block only") << "Rule=Input\nInputs=12" << "block=12 slot=0";
    QTest::newRow("INPUT not numbers") << "Rule=input\nInputs=x,y" << "block=0 slot=0";
    QTest::newRow("INPUT reads no input names") << "Rule=INPUT\nInputs=a,b" << "inputs=[]";
    QTest::newRow("OR empty parts") << "Rule=OR\nInputs=,a,,b,\n" << "inputs=[a,b]";
    QTest::newRow("OR blanks around names") << "Rule=OR\nInputs=a , b,\f, c" << "inputs=[a,b,c]";
    QTest::newRow("NOT reads every name") << "Rule=NOT\nInputs=a,b" << "rule=4 inputs=[a,b]";
    // Table keys are numbered with four digits from Table_0001 and read in number order until the
    // first missing or empty one: with 0001 and 0003 only, the table is [10].
    QTest::newRow("TRUTH stops at first gap")
        << "Rule=TRUTH\nInputs=a,b\nTable_0001=10\nTable_0003=11" << "table=[10]";
    QTest::newRow("TRUTH table keys in any order")
        << "Rule=truth\nTable_0002=01\nTable_0001=1*" << "rule=5 table=[1*,01]";
    QTest::newRow("TRUTH other spellings of the key do not count")
        << "Rule=TRUTH\nTable_1=10\nTable_00001=01" << "table=[]";
    QTest::newRow("TRUTH empty column ends the table")
        << "Rule=TRUTH\nTable_0001=\nTable_0002=11" << "table=[]";
    // Days are weekday indexes from 0 to 6: 1 and 3 set their flags, 9 lies out of range and is
    // skipped, and x sets flag 0, giving 1101000; an empty part sets nothing and -1 is ignored.
    QTest::newRow("TIME days with junk") << "Rule=TIME\nDays=1,3,9,x" << "days=1101000";
    QTest::newRow("TIME days empty parts") << "Rule=TIME\nDays=,,6,,-1," << "days=0000001";
    QTest::newRow("TIME start end") << "Rule=Time\nStart=22:00\nEnd=06:00" << "start=22:00 end=06:00";
    QTest::newRow("TIME takes no inputs") << "Rule=TIME\nInputs=a" << "inputs=[]";
    // A Latch value of 2 leaves latch unset.
    QTest::newRow("Latch 2 is not set") << "Rule=AND\nLatch=2" << "latch=0";
    QTest::newRow("Latch and AckOnce") << "Rule=AND\nLatch=1\nAckOnce=1" << "latch=1 ack=1";
    QTest::newRow("AckOnce without Latch") << "Rule=AND\nAckOnce=1" << "latch=0 ack=1";
    QTest::newRow("Retrigger any rule") << "Rule=TIME\nRetrigger=1" << "retrig=1";
    // The flag is kept for OR, while for AND it is read as unset.
    QTest::newRow("IgnoreIntermediateStates for OR")
        << "Rule=OR\nIgnoreIntermediateStates=1" << "ign=1";
    QTest::newRow("IgnoreIntermediateStates not for AND")
        << "Rule=AND\nIgnoreIntermediateStates=1" << "ign=0";
    QTest::newRow("HOLDOFF") << "Rule=HOLDOFF\nInputs=a\nHoldoff=2.50" << "rule=7 holdoff=2.50";
    // Without a Holdoff key the record keeps "0.00".
    QTest::newRow("HOLDOFF default") << "Rule=HoldOff\nInputs=a" << "holdoff=0.00";
    QTest::newRow("Mask Group Notes") << "Rule=NOT\nMask=m\nGroup=g\nNotes=a|b"
                                      << "mask=m group=g notes=a|b";
}

// Builds one record from the row's lines; a trailing line feed in a row leaves an empty last line,
// which LoadSettings must still accept.
void TestProcFile::perRule()
{
    QFETCH(QString, section);
    QFETCH(QString, expected);
    // Constructing the record puts its name into the library-wide name list for as long as it
    // lives.
    cProcess p(QStringLiteral("perRule"));
    QVERIFY(p.LoadSettings(section.split(QLatin1Char('\n'))));
    const QStringList have = dump(p).split(QLatin1Char(' '));
    for (const QString &want : expected.split(QLatin1Char(' ')))
        QVERIFY2(have.contains(want), qPrintable(want + " not in " + dump(p)));
}

// Each row gives the section read and the exact lines that settings() writes for it, in order.
void TestProcFile::writerLines_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QStringList>("lines");

    // AckOnce is written only together with Latch, so here the line is dropped.
    QTest::newRow("AckOnce needs Latch") << "Rule=AND\nAckOnce=1\nInputs=a"
                                         << QStringList {"Rule=AND", "Inputs=a"};
    QTest::newRow("NOT writes first input") << "Rule=NOT\nInputs=a,b"
                                            << QStringList {"Rule=NOT", "Inputs=a"};
    // INPUT always writes the block and slot pair, with the slot defaulting to 0.
    QTest::newRow("INPUT") << "Rule=INPUT\nInputs=7" << QStringList {"Rule=INPUT", "Inputs=7,0"};
    // TIME writes Start, End, then Days, each day followed by a comma; the rule word keeps its
    // spelling as read.
    QTest::newRow("TIME days trailing comma")
        << "Rule=Time\nDays=0,6\nStart=1\nEnd=2"
        << QStringList {"Rule=Time", "Start=1", "End=2", "Days=0,6,"};
    // With no day set, no Days line is written at all.
    QTest::newRow("TIME no day") << "Rule=Time" << QStringList {"Rule=Time"};
}

// The lines are compared as a list, so their order matters as well as their content.
void TestProcFile::writerLines()
{
    QFETCH(QString, section);
    QFETCH(QStringList, lines);
    cProcess p(QStringLiteral("writer"));
    QVERIFY(p.LoadSettings(section.split(QLatin1Char('\n'))));
    QCOMPARE(p.settings(), lines);
}

// The name list counts every live record by name, duplicates included; the empty name always
// counts as used, so no record can take it.
void TestProcFile::nameBookkeeping()
{
    const QString a = QStringLiteral("nb_alpha"), b = QStringLiteral("nb_beta");
    QVERIFY(isProcessNameUsed(QString()));
    QVERIFY(!isProcessNameUsed(a));
    {
        cProcess first(a);
        QVERIFY(isProcessNameUsed(a));
        // A new record has no rule, a holdoff of "0.00" and writes no lines at all.
        QCOMPARE(first.rule, -1);
        QCOMPARE(first.holdoff, QStringLiteral("0.00"));
        QVERIFY(first.settings().isEmpty());
        {
            // A second record of the same name (a duplicate being read):
            // its end must not free the name of the first.
            cProcess twin(a);
            // The list holds the name once per live record, so the twin's end takes away only one
            // count.
            QCOMPARE(processNameList().count(a), 2);
        }
        QVERIFY(isProcessNameUsed(a));
        DebugLines debug;
        // Renaming a record to its own name is refused, since the name is in use, and a debug line
        // gives the reason.
        QVERIFY(!first.setName(a));
        QVERIFY(debug.lines().contains(
            QStringLiteral("cProcess::setName - new name 'nb_alpha' already exists, request refused")));
        // A name with a comma, like the empty name, is refused and the old name stays.
        QVERIFY(!first.setName(QStringLiteral("bad,name")));
        QVERIFY(!first.setName(QString()));
        QCOMPARE(first.name(), a);
        // A successful rename frees the old name at once.
        QVERIFY(first.setName(b));
        QVERIFY(!isProcessNameUsed(a));
        QVERIFY(isProcessNameUsed(b));
        cProcess other(a);
        QVERIFY(!other.setName(b));
    }
    // Each record frees its current name at its end, here b for the renamed record and a for the
    // other one.
    QVERIFY(!isProcessNameUsed(a));
    QVERIFY(!isProcessNameUsed(b));

    // A registry set aside takes its names out of the list and back; a
    // record ended while set aside frees nothing of a record shown.
    ProcessRegistry shown, aside;
    // readProcessText reads text straight into a registry, with no file involved.
    readProcessText(shown, "[nb_alpha]\nRule=OR\n");
    readProcessText(aside, "[nb_alpha]\nRule=OR\n[nb_beta]\nRule=OR\n");
    // While a registry is set aside its names leave the list, so only shown's nb_alpha is counted.
    aside.setNamesListed(false);
    QCOMPARE(processNameList().count(a), 1);
    QVERIFY(!isProcessNameUsed(b));
    aside.setNamesListed(false);   // twice: still once out
    aside.setNamesListed(true);
    QCOMPARE(processNameList().count(a), 2);
    QVERIFY(isProcessNameUsed(b));
    aside.setNamesListed(false);
    // Clearing a registry set aside ends its records without touching the list, so shown's count
    // stays 1.
    aside.clear();
    QCOMPARE(processNameList().count(a), 1);
    // swap exchanges the registries' records.
    shown.swap(aside);
    QVERIFY(shown.isEmpty());
    QCOMPARE(aside.names(), QStringList { a });
}

// add takes ownership; a refused record is destroyed, freeing its name, and the optional string
// receives the reason.
void TestProcFile::registryRenameAndAdd()
{
    ProcessRegistry registry;
    QString why;
    QVERIFY(registry.add(std::make_unique<cProcess>(QStringLiteral("rr_one")), &why));
    // A second record under a name already in the registry is refused; the reason string is
    // optional.
    QVERIFY(!registry.add(std::make_unique<cProcess>(QStringLiteral("rr_one"))));
    QVERIFY(!registry.add(std::make_unique<cProcess>(QStringLiteral("x=y")), &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(!isProcessNameUsed(QStringLiteral("x=y")));   // the refused record is gone
    QVERIFY(registry.add(std::make_unique<cProcess>(QStringLiteral("rr_two"))));

    // rename moves the record to its new key and also renames the record itself; names stay
    // sorted.
    QVERIFY(registry.rename(QStringLiteral("rr_one"), QStringLiteral("rr_zero")));
    QCOMPARE(registry.names(), QStringList({"rr_two", "rr_zero"}));
    QCOMPARE(registry.find("rr_zero")->name(), QStringLiteral("rr_zero"));
    // Renaming onto a name in use, to a name with a leading blank, or from a name that is not
    // there is refused, and the registry stays unchanged.
    QVERIFY(!registry.rename(QStringLiteral("rr_zero"), QStringLiteral("rr_two")));
    QVERIFY(!registry.rename(QStringLiteral("rr_zero"), QStringLiteral(" lead")));
    QVERIFY(!registry.rename(QStringLiteral("none"), QStringLiteral("rr_three")));
    QCOMPARE(registry.names(), QStringList({"rr_two", "rr_zero"}));

    // take hands the record back out; its name stays in use until that record is destroyed.
    auto taken = registry.take(QStringLiteral("rr_two"));
    QVERIFY(taken);
    QVERIFY(isProcessNameUsed(QStringLiteral("rr_two")));
    taken.reset();
    QVERIFY(!isProcessNameUsed(QStringLiteral("rr_two")));
    // remove destroys the record, so its name is freed at once.
    QVERIFY(registry.remove(QStringLiteral("rr_zero")));
    QVERIFY(!isProcessNameUsed(QStringLiteral("rr_zero")));

    // The library-wide registry is one object.
    QCOMPARE(&processRegistry(), &processRegistry());
}

// A name with characters outside Latin-1 is refused both when adding and when renaming; a Latin-1
// letter beyond ASCII is accepted.
void TestProcFile::namesBeyondLatin1Refused()
{
    // Section names of a Latin-1 file: a name it cannot hold is refused by
    // every way a record gets one, Latin-1 letters are taken.
    const QString cyrillic = QStringLiteral("\u041D\u0430\u0441\u043E\u0441");
    ProcessRegistry registry;
    QString why;
    QVERIFY(!registry.add(std::make_unique<cProcess>(cyrillic), &why));
    QVERIFY(!why.isEmpty());
    QVERIFY(registry.add(std::make_unique<cProcess>(QStringLiteral("Pump"))));
    QVERIFY(!registry.rename(QStringLiteral("Pump"), cyrillic));
    QCOMPARE(registry.names(), QStringList {QStringLiteral("Pump")});
    QVERIFY(registry.rename(QStringLiteral("Pump"), QStringLiteral("Pumpe_S\u00FCd")));
    // The literal is split in two so the hex escape ends before the d; written together, d would
    // be read as a further hex digit of the escape.
    QVERIFY(processFileBytes(registry).startsWith("[Pumpe_S\xFC" "d]\n"));
}

// With the first flag set, hasInputProblem reports a record that has no inputs, like e; with the
// second, inputs that name no record, like ghost in t. NOT and TIME records are never reported.
void TestProcFile::inputProblemsAndContributors()
{
    ProcessRegistry registry;
    QVERIFY(loadText(registry, QByteArray("[a]\nRule=AND\nInputs=b,c,b\nMask=m\n"
                                         "[b]\nRule=NOT\nInputs=c,d\n"
                                         "[c]\nRule=INPUT\nInputs=1,2\n"
                                         "[e]\nRule=OR\n"
                                         "[h]\nRule=HOLDOFF\nInputs=a,b\n"
                                         "[m]\nRule=TIME\n"
                                         "[t]\nRule=TRUTH\nInputs=c,ghost\nMask=a\n"))
            == LoadResult::Loaded);
    auto problem = [&](const char *n, bool empty, bool unknown) {
        return registry.find(n)->hasInputProblem(empty, unknown, registry);
    };
    QVERIFY(!problem("a", true, true));
    QVERIFY(problem("e", true, false));
    QVERIFY(!problem("e", false, true));
    QVERIFY(problem("t", false, true));
    QVERIFY(!problem("t", true, false));
    QVERIFY(!problem("b", true, true));   // NOT: never a problem
    QVERIFY(!problem("m", true, true));

    // A stale entry is planted to show that rebuilding starts every list afresh.
    registry.find("c")->contributesTo << "stale";
    rebuildContributors(registry);
    // Each name in a record's inputs or mask adds that record's name to the list of the named
    // record, once per mention and in name order; b is named twice by a, so it gets a twice.
    QCOMPARE(registry.find("b")->contributesTo, QStringList({"a", "a"}));
    // c's own inputs are numbers under INPUT and name no record; d and ghost are no records, so
    // nothing is created for them.
    QCOMPARE(registry.find("c")->contributesTo, QStringList({"a", "b", "t"}));
    QCOMPARE(registry.find("a")->contributesTo, QStringList({"h", "t"}));
    QCOMPARE(registry.find("m")->contributesTo, QStringList({"a"}));
    QVERIFY(registry.find("d") == nullptr);

    // The single-record form adds only the record's own inputs.
    for (const auto &e : registry.records())
        e.second->contributesTo.clear();
    // Only a's inputs are touched: b gets a twice, while m, which is a's mask and not an input,
    // gets nothing.
    registry.find("a")->addToContributors(registry);
    QCOMPARE(registry.find("b")->contributesTo, QStringList({"a", "a"}));
    QVERIFY(registry.find("m")->contributesTo.isEmpty());
}

// The two files share size and time, so only the path can tell their stamps apart; an unchanged
// stamp skips the read and keeps edits made in memory.
void TestProcFile::reloadTest()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath("A") && QDir(dir.path()).mkpath("B"));
    const QString a = dir.filePath(QStringLiteral("A/proc_def.cfg"));
    const QString b = dir.filePath(QStringLiteral("B/proc_def.cfg"));
    QVERIFY(writeFile(a, "[pa]\nRule=AND\n"));
    QVERIFY(writeFile(b, "[pb]\nRule=AND\n"));
    // A fixed time given to both files, so that only path and size differ between their stamps.
    const QDateTime when = QDateTime::fromSecsSinceEpoch(1100000000);
    // setFileTime works only on an open file, so each file is opened read-write first.
    for (const QString &p : {a, b}) {
        QFile f(p);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }

    ProcessRegistry registry;
    FileStamp stamp;
    QCOMPARE(loadProcesses(registry, a, &stamp), LoadResult::Loaded);
    QCOMPARE(stamp.modified, when);
    registry.find("pa")->group = QStringLiteral("edited");
    // The stamp matches, so the read is skipped and the in-memory edit survives.
    QCOMPARE(loadProcesses(registry, a, &stamp), LoadResult::Unchanged);
    QCOMPARE(registry.find("pa")->group, QStringLiteral("edited"));

    // Another system's file with the same time and size is still read.
    QCOMPARE(loadProcesses(registry, b, &stamp), LoadResult::Loaded);
    QCOMPARE(registry.names(), QStringList({"pb"}));

    // The same file rewritten within the same time, with another size.
    QVERIFY(writeFile(b, "[pb]\nRule=OR\n[pc]\nRule=NOT\n"));
    {
        QFile f(b);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QCOMPARE(loadProcesses(registry, b, &stamp), LoadResult::Loaded);
    // The time is the same but the size differs, so the file is read again.
    QCOMPARE(registry.names(), QStringList({"pb", "pc"}));

    // A save reports the stamp of what it wrote, so the next read of the
    // page's own file is skipped.
    FileStamp written;
    // The fourth argument receives the stamp of the file just written, which matches a fresh stamp
    // of it.
    QVERIFY(saveProcesses(registry, b, nullptr, &written));
    QCOMPARE(written, FileStamp::of(b));
    QCOMPARE(loadProcesses(registry, b, &written), LoadResult::Unchanged);
}

void TestProcFile::missingAndUnreadableFiles()
{
    QTemporaryDir dir;
    ProcessRegistry registry;
    QVERIFY(loadText(registry, "[keep]\nRule=AND\n") == LoadResult::Loaded);
    // The stamp of an empty path, kept only to show that a failed read leaves the stamp as it was.
    FileStamp stamp = FileStamp::of(QString());
    const FileStamp before = stamp;

    DebugLines debug;
    const QString missing = dir.filePath(QStringLiteral("none/proc_def.cfg"));
    // A missing file leaves the registry as it was and logs the path.
    QCOMPARE(loadProcesses(registry, missing, &stamp), LoadResult::Missing);
    QVERIFY(debug.lines().contains(QStringLiteral("File '%1' does not exist").arg(missing)));
    QCOMPARE(registry.names(), QStringList({"keep"}));

    // A folder where the file should be cannot be read: nothing changes.
    const QString folder = dir.filePath(QStringLiteral("proc_def.cfg"));
    QVERIFY(QDir().mkpath(folder));
    // A folder at the file's path is unreadable: records and stamp both stay unchanged.
    QCOMPARE(loadProcesses(registry, folder, &stamp), LoadResult::Unreadable);
    QCOMPARE(registry.names(), QStringList({"keep"}));
    QCOMPARE(stamp, before);
}

// Each failing save leaves whatever was at the target untouched; a good save replaces the file
// whole.
void TestProcFile::failedSaveKeepsOldFile()
{
    QTemporaryDir dir;
    ProcessRegistry registry;
    QVERIFY(loadText(registry, "[p]\nRule=AND\n") == LoadResult::Loaded);

    // The target is a folder: the save fails and the folder stays.
    const QString folder = dir.filePath(QStringLiteral("proc_def.cfg"));
    QVERIFY(QDir().mkpath(folder));
    QString error;
    DebugLines debug;
    // The error string receives a reason, and the folder is neither removed nor replaced.
    QVERIFY(!saveProcesses(registry, folder, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(folder).isDir());

    // No folder to write into.
    QVERIFY(!saveProcesses(registry, dir.filePath(QStringLiteral("no/such/proc_def.cfg"))));

    // A proc_def.cfg replaced by a link out of the working copy: the save
    // fails and the file the link names is not written (it was).
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.cfg"));
    QVERIFY(writeFile(target, "[old]\nRule=OR\n"));
    const QString link = dir.filePath(QStringLiteral("linked_proc_def.cfg"));
    QVERIFY(QFile::link(target, link));
    // A symbolic link as target is refused with its own message, and the file it points to keeps
    // its old bytes.
    QVERIFY(!saveProcesses(registry, link, &error));
    QCOMPARE(error, QStringLiteral("the file is a symbolic link"));
    QCOMPARE(readFile(target), QByteArray("[old]\nRule=OR\n"));
    QVERIFY(QFileInfo(link).isSymLink());
    // The link is removed so that the later listing of the folder sees only the saved file.
    QVERIFY(QFile::remove(link));

    // A good save replaces the old file whole and leaves no temporary file.
    const QString path = dir.filePath(QStringLiteral("ok.cfg"));
    QVERIFY(writeFile(path, "[old]\nRule=OR\n[older]\nRule=NOT\n"));
    QVERIFY(saveProcesses(registry, path));
    QCOMPARE(readFile(path), QByteArray("[p]\nRule=AND\n"));
    // The only file left in the folder is the saved one, with no temporary file beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList({"ok.cfg"}));

    // A full disk (a file-size limit, for root too): the save fails with the
    // reason and the old file stays whole (it was replaced by a cut or empty
    // one with success reported: the failing flush went unnoticed).
    ProcessRegistry larger;
    // An inputs line of 400 bytes makes the text larger than the 16-byte limit set below.
    QVERIFY(loadText(larger, "[p]\nRule=AND\nInputs=" + QByteArray(400, 'i') + "\n") == LoadResult::Loaded);
    // Starts as true so the check below fails unless the save really reports failure.
    bool saved = true;
    {
        // While this object lives, files written are limited to 16 bytes; the limit ends with the
        // scope, before the old file is read back.
        zelk::testsupport::FileSizeLimit disk(16);
        QVERIFY(disk.isValid());
        saved = saveProcesses(larger, path, &error);
    }
    QVERIFY(!saved);
    // The error is the system's text for EFBIG, in the local 8-bit encoding.
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QCOMPARE(readFile(path), QByteArray("[p]\nRule=AND\n"));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would be seen.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"ok.cfg"}));
}

// createProcess returns a record owned by the registry, or nullptr when refused; a refused section
// is still kept and written.
void TestProcFile::createProcessKeepsRefusedSection()
{
    ProcessRegistry registry;
    cProcess *made = createProcess(registry, QStringLiteral("cp"), {"Rule=OR", "Inputs=a,b"});
    QVERIFY(made);
    QCOMPARE(made->inputs, QStringList({"a", "b"}));
    // A copy under another name through settings and LoadSettings.
    QVERIFY(createProcess(registry, QStringLiteral("cp2"), made->settings()));
    QCOMPARE(registry.find("cp2")->settings(), made->settings());
    // A second cp is refused, yet its section is written after the record cp, and the unknown XOR
    // rule is kept under bad.
    QVERIFY(!createProcess(registry, QStringLiteral("cp"), {"Rule=AND"}));
    QVERIFY(!createProcess(registry, QStringLiteral("bad"), {"Rule=XOR"}));
    QCOMPARE(processFileText(registry),
             QStringLiteral("[bad]\nRule=XOR\n[cp]\nRule=OR\nInputs=a,b\n[cp]\nRule=AND\n"
                            "[cp2]\nRule=OR\nInputs=a,b\n"));

    // A line break in a value never reaches the file.
    made->notes = QStringLiteral("one\ntwo\r\nthree");
    // Each line break, whether LF, CR LF or a lone CR, becomes one bar, so CR LF gives a single
    // bar.
    QVERIFY(made->settings().contains(QStringLiteral("Notes=one|two|three")));
}

// New keys of an edited record take their place in the record's key order, Latch right after Rule
// and Notes last; a cleared mask removes its line, while unknown keys and comments stay in place.
void TestProcFile::changedSectionKeepsItsOtherLines()
{
    // A save after an edit keeps the unknown keys and comments of every
    // section in place, of the edited process as of the others.
    ProcessRegistry registry;
    QVERIFY(loadText(registry, "[Door]\nRule=INPUT\nOwner=facility = hall team\n; door comment\n"
                               "Inputs=3,12\n[Hall]\nRule=OR\n; hall\nInputs=Door\nMask=Night\n")
            == LoadResult::Loaded);
    cProcess *door = registry.find(QStringLiteral("Door"));
    door->latch = true;
    door->notes = QStringLiteral("n");
    registry.find(QStringLiteral("Hall"))->mask.clear();
    QCOMPARE(processFileBytes(registry),
             QByteArray("[Door]\nRule=INPUT\nLatch=1\nOwner=facility = hall team\n; door comment\n"
                        "Inputs=3,12\nNotes=n\n[Hall]\nRule=OR\n; hall\nInputs=Door\n"));
    // Read again and written, the file stays as it is.
    const QByteArray written = processFileBytes(registry);
    ProcessRegistry again;
    readProcessText(again, written);
    QCOMPARE(processFileBytes(again), written);
}

// mergeProcessFiles(base, mine, theirs) keeps, per process and per key, whatever either side
// changed from base: A gets mine's Latch and theirs' Group, comment and inputs, B goes as deleted
// in mine, and both new records stay.
void TestProcFile::mergeOfTwoPagesChanges()
{
    // The page read `base` and would write `mine`; another page wrote
    // `theirs` meanwhile. Each page's changes stay: per process, per key.
    const QByteArray base = "[A]\nRule=OR\nInputs=x\n[B]\nRule=AND\nInputs=y\n[C]\nRule=OR\nInputs=z\n";
    const QByteArray mine = "[A]\nRule=OR\nLatch=1\nInputs=x\n[C]\nRule=OR\nInputs=z\n[D]\nRule=NOT\nInputs=A\n";
    const QByteArray theirs = "[A]\nRule=OR\nGroup=G\n; kept\nInputs=x,w\n[B]\nRule=AND\nInputs=y\n"
                              "[C]\nRule=OR\nMask=A\nInputs=z\n[E]\nRule=OR\n";
    QCOMPARE(mergeProcessFiles(base, mine, theirs),
             QByteArray("[A]\nRule=OR\nGroup=G\nLatch=1\n; kept\nInputs=x,w\n[C]\nRule=OR\nMask=A\nInputs=z\n"
                        "[D]\nRule=NOT\nInputs=A\n[E]\nRule=OR\n"));
    // No change on one side: the other side's file.
    ProcessRegistry theirsRead;
    readProcessText(theirsRead, theirs);
    // When mine equals base the result is theirs in the written form, which may differ from
    // theirs' own bytes.
    QCOMPARE(mergeProcessFiles(base, base, theirs), processFileBytes(theirsRead));
    // When theirs equals base the result is mine byte for byte.
    QCOMPARE(mergeProcessFiles(base, mine, base), mine);
    // A key both changed: the page's value.
    QCOMPARE(mergeProcessFiles("[A]\nRule=OR\nInputs=x\n", "[A]\nRule=OR\nInputs=m\n", "[A]\nRule=OR\nInputs=t\n"),
             QByteArray("[A]\nRule=OR\nInputs=m\n"));
}

// Each row gives theirs, mine, renames as pairs of mine's name then base's name, the merged file,
// and the names reported as deleted or made by the other page.
void TestProcFile::mergeKeepsTheOtherPagesDeletesAndNames_data()
{
    // base: Door and Keep. The other page's file (theirs) and the page's
    // (mine, with its renames: name in mine -> name in base).
    QTest::addColumn<QByteArray>("theirs");
    QTest::addColumn<QByteArray>("mine");
    QTest::addColumn<QStringList>("renamed");
    QTest::addColumn<QByteArray>("merged");
    QTest::addColumn<QStringList>("deleted");
    QTest::addColumn<QStringList>("made");
    const QByteArray keep = "[Keep]\nRule=OR\nInputs=Door\n";
    const QByteArray door = "[Door]\nRule=INPUT\nInputs=1,1\n";
    // A deletion there wins over a change here, and Door is reported as deleted elsewhere.
    QTest::newRow("changed here, deleted there") << keep << door + "Notes=checked\n" + keep << QStringList()
                                                 << keep << QStringList {"Door"} << QStringList();
    // The deleted record is reported under its name in mine, Gate.
    QTest::newRow("renamed here, deleted there")
        << keep << "[Gate]\nRule=INPUT\nInputs=1,1\n" + keep << QStringList {"Gate", "Door"} << keep
        << QStringList {"Gate"} << QStringList();
    // Theirs' change to Door is applied to the renamed record, under the name Gate.
    QTest::newRow("renamed here, changed there")
        << "[Door]\nRule=INPUT\nGroup=G\nInputs=1,1\n" + keep << "[Gate]\nRule=INPUT\nInputs=1,1\n" + keep
        << QStringList {"Gate", "Door"} << "[Gate]\nRule=INPUT\nGroup=G\nInputs=1,1\n" + keep << QStringList()
        << QStringList();
    // A name made on both pages takes theirs' section and is reported as made elsewhere.
    QTest::newRow("made on both pages")
        << door + "[Fan]\nRule=OR\nInputs=Door\n" + keep << door + "[Fan]\nRule=NOT\nInputs=Keep\n" + keep
        << QStringList() << door + "[Fan]\nRule=OR\nInputs=Door\n" + keep << QStringList() << QStringList {"Fan"};
    // A rename here onto a name made there yields theirs' Fan, and Door stays with its base
    // section.
    QTest::newRow("renamed onto a name made there")
        << door + "[Fan]\nRule=OR\n" + keep << "[Fan]\nRule=INPUT\nInputs=1,1\n" + keep
        << QStringList {"Fan", "Door"} << door + "[Fan]\nRule=OR\n" + keep << QStringList()
        << QStringList {"Fan"};
    // A deletion here wins over a change there, and nothing is reported.
    QTest::newRow("deleted here, changed there")
        << "[Door]\nRule=INPUT\nGroup=G\nInputs=1,1\n" + keep << keep << QStringList() << keep << QStringList()
        << QStringList();
}

void TestProcFile::mergeKeepsTheOtherPagesDeletesAndNames()
{
    QFETCH(QByteArray, theirs);
    QFETCH(QByteArray, mine);
    QFETCH(QStringList, renamed);
    QFETCH(QByteArray, merged);
    QFETCH(QStringList, deleted);
    QFETCH(QStringList, made);
    const QByteArray base = "[Door]\nRule=INPUT\nInputs=1,1\n[Keep]\nRule=OR\nInputs=Door\n";
    QHash<QString, QString> renamedFrom;
    // Pairs are read two at a time, the new name first; an odd last entry is ignored.
    for (int i = 0; i + 1 < renamed.size(); i += 2)
        renamedFrom.insert(renamed.at(i), renamed.at(i + 1));
    MergeOutcome outcome;
    QCOMPARE(mergeProcessFiles(base, mine, theirs, renamedFrom, &outcome), merged);
    QCOMPARE(outcome.deletedElsewhere, deleted);
    QCOMPARE(outcome.madeElsewhere, made);
}

namespace {

// D's rule is unknown, so this text makes the records A, B, C and E, with the preamble and D kept
// apart.
const QByteArray kReadBefore = "; before any section\n"
                               "[A]\nRule=OR\nInputs=B,C\n"
                               "[B]\nRule=INPUT\nInputs=1,2\n"
                               "[C]\nRule=AND\nInputs=A\nExtra=a line kept\n"
                               "[D]\nRule=BOGUS\n"
                               "[E]\nRule=NOT\nInputs=A\n";

// The records' lines and the file the registry writes.
QStringList recordLines(const ProcessRegistry &registry)
{
    QStringList out;
    for (const auto &entry : registry.records())
        out << entry.first + QLatin1Char(':') + entry.second->settings().join(QLatin1Char('|'))
                   + QLatin1Char('|') + entry.second->sourceLines.join(QLatin1Char('|'));
    return out;
}

} // namespace

// Each row gives the first text, the new text, the names stored into since the first read, and the
// records that must remain the same objects.
void TestProcFile::readAgainKeepsUnchangedRecords_data()
{
    QTest::addColumn<QByteArray>("readFirst");
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("storedSince");
    QTest::addColumn<QStringList>("kept");
    QByteArray changed = kReadBefore;
    changed.replace("Inputs=A\nExtra", "Inputs=A,E\nExtra");
    QByteArray moved = kReadBefore;
    moved.replace("[B]\nRule=INPUT\nInputs=1,2\n", "");
    moved += "[B]\nRule=INPUT\nInputs=1,2\n[F]\nRule=OR\nInputs=E\n";
    QByteArray twice = kReadBefore;
    twice.replace("[B]\nRule=INPUT", "[B]\nRule=BOGUS\n[B]\nRule=INPUT");
    QByteArray noLastLineEnd = kReadBefore;
    noLastLineEnd.chop(1);
    QByteArray lineUnder = kReadBefore;
    lineUnder.replace("[C]", "; about C\n[C]");
    QByteArray headerOnly = kReadBefore;
    headerOnly.replace("[B]\nRule=INPUT\nInputs=1,2\n", "[B]\n");
    const QByteArray reversed = "; before any section\n[E]\nRule=NOT\nInputs=A\n[D]\nRule=BOGUS\n"
                                "[C]\nRule=AND\nInputs=A\nExtra=a line kept\n[B]\nRule=INPUT\nInputs=1,2\n"
                                "[A]\nRule=OR\nInputs=B,C\n";
    QTest::newRow("the same text") << kReadBefore << kReadBefore << QStringList() << QStringList { "A", "B", "C", "E" };
    // Only C's text changes, so C alone is read anew.
    QTest::newRow("one section changed") << kReadBefore << changed << QStringList() << QStringList { "A", "B", "E" };
    // The same size, one byte other: only the bytes tell (a file rewritten
    // with the same size and time).
    QByteArray sameSize = kReadBefore;
    sameSize.replace("Inputs=1,2", "Inputs=1,3");
    QTest::newRow("one byte changed, same size") << kReadBefore << sameSize << QStringList()
                                                 << QStringList { "A", "C", "E" };
    // B and E are marked as stored into, so they are read anew even though their text is the same.
    QTest::newRow("stored into since") << kReadBefore << kReadBefore << QStringList { "B", "E" } << QStringList { "A", "C" };
    // A record moved elsewhere in the file with the same text is kept; only the text of its
    // section counts.
    QTest::newRow("moved, added, gone") << kReadBefore << moved << QStringList() << QStringList { "A", "B", "C", "E" };
    // The second B is the one read before (the first makes no record).
    QTest::newRow("a name twice") << kReadBefore << twice << QStringList() << QStringList { "A", "B", "C", "E" };
    // E's section loses its last line feed, so its text differs and E is read anew.
    QTest::newRow("the last line end gone") << kReadBefore << noLastLineEnd << QStringList() << QStringList { "A", "B", "C" };
    // A line placed before a header belongs to the section above it, so here B changes and C
    // stays.
    QTest::newRow("a line added under a section") << kReadBefore << lineUnder << QStringList() << QStringList { "A", "C", "E" };
    // A line appended at the end falls into E's section, the last one.
    QTest::newRow("a line added at the end") << kReadBefore << kReadBefore + "; the end\n" << QStringList()
                                             << QStringList { "A", "B", "C" };
    // The last section read had no line end: what follows it now is in it.
    QTest::newRow("a header after no line end") << noLastLineEnd << noLastLineEnd + "[F]\nRule=OR\n" << QStringList()
                                                << QStringList { "A", "B", "C" };
    QTest::newRow("a section left with its header") << kReadBefore << headerOnly << QStringList()
                                                    << QStringList { "A", "C", "E" };
    QTest::newRow("sections in the other order") << kReadBefore << reversed << QStringList()
                                                 << QStringList { "A", "B", "C", "E" };
    QTest::newRow("another file") << kReadBefore << QByteArray("[Z]\nRule=OR\n") << QStringList() << QStringList();
}

// A second read must give what a fresh read of the new text gives, in entry order, lines and
// written bytes; only records that survive keep their object identity.
void TestProcFile::readAgainKeepsUnchangedRecords()
{
    // A read again gives the registry a read of the new text gives; the
    // records of sections whose text is as before (and not stored into
    // since) are the same records.
    QFETCH(QByteArray, readFirst);
    QFETCH(QByteArray, text);
    QFETCH(QStringList, storedSince);
    QFETCH(QStringList, kept);
    ProcessRegistry registry;
    readProcessText(registry, readFirst);
    std::map<QString, const cProcess *> before;
    for (const auto &entry : registry.records())
        before[entry.first] = entry.second.get();
    QStringList entered;
    const QSet<QString> changed(storedSince.cbegin(), storedSince.cend());
    const RereadChanges changes =
        rereadProcessText(registry, text, changed, [&entered](cProcess *p) { entered << p->name(); });

    ProcessRegistry fresh;
    QStringList freshEntered;
    readProcessText(fresh, text, [&freshEntered](cProcess *p) { freshEntered << p->name(); });
    QCOMPARE(entered, freshEntered);
    QCOMPARE(recordLines(registry), recordLines(fresh));
    QCOMPARE(processFileBytes(registry), processFileBytes(fresh));
    QStringList same;
    for (const auto &entry : registry.records()) {
        const auto was = before.find(entry.first);
        if (was != before.end() && was->second == entry.second.get())
            same << entry.first;
    }
    QCOMPARE(same, kept);
    // What it tells of itself: the records read anew, in file order, and
    // whether the names are those before.
    QStringList anew, expectedAnew;
    for (const cProcess *p : changes.readAnew)
        anew << p->name();
    // The records read anew are those entered that are not kept, in the order they entered.
    for (const QString &name : std::as_const(entered))
        if (!kept.contains(name))
            expectedAnew << name;
    QCOMPARE(anew, expectedAnew);
    QStringList namesBefore;
    for (const auto &entry : before)
        namesBefore << entry.first;
    QCOMPARE(changes.sameNames, namesBefore == registry.names());

    // And once more, from the text just read: the same bytes keep every
    // record, each still read from its place in the text.
    std::map<QString, const cProcess *> readNow;
    for (const auto &entry : registry.records())
        readNow[entry.first] = entry.second.get();
    // Reading the same text again with nothing marked changes nothing: no record is read anew and
    // every object stays.
    const RereadChanges again = rereadProcessText(registry, text, {});
    QCOMPARE(recordLines(registry), recordLines(fresh));
    QVERIFY(again.readAnew.empty());
    QVERIFY(again.sameNames);
    for (const auto &entry : registry.records())
        QCOMPARE(entry.second.get(), readNow[entry.first]);
    // The text kept as read equals a fresh read's, so later comparisons use these bytes.
    QCOMPARE(registry.readText(), fresh.readText());
    // The text kept is the bytes' own: a read after a change of a byte
    // still finds the change.
    if (!text.isEmpty()) {
        QByteArray oneOther = text;
        // The byte before the last is flipped to x, or to y if it was x already, so it always
        // differs; the last byte is not chosen because in most rows it is a line end.
        oneOther[oneOther.size() - 2] = oneOther.at(oneOther.size() - 2) == 'x' ? 'y' : 'x';
        rereadProcessText(registry, oneOther, {});
        ProcessRegistry other;
        readProcessText(other, oneOther);
        QCOMPARE(recordLines(registry), recordLines(other));
        QCOMPARE(registry.readText(), other.readText());
    }
}

// After a save, takeWrittenAsRead marks as read from the written text only records written as they
// were read; A was edited, E renamed to E2 and G made, so only B and C count as read.
void TestProcFile::writtenSectionsCountAsRead()
{
    // After a save, the records written as they were read keep counting as
    // read from the written file; changed, renamed and new ones do not. A
    // read again then gives what a first read gives.
    ProcessRegistry registry;
    readProcessText(registry, kReadBefore);
    registry.find(QStringLiteral("A"))->latch = true;
    QVERIFY(registry.rename(QStringLiteral("E"), QStringLiteral("E2")));
    QVERIFY(createProcess(registry, QStringLiteral("G"), { QStringLiteral("Rule=OR") }));
    const cProcess *b = registry.find(QStringLiteral("B"));
    const cProcess *c = registry.find(QStringLiteral("C"));
    const QByteArray written = processFileBytes(registry);
    // The registry's read text becomes the written bytes.
    takeWrittenAsRead(registry, written);
    QCOMPARE(registry.readText(), QString::fromLatin1(written));
    QStringList asRead;
    for (const auto &entry : registry.records())
        if (entry.second->readFrom >= 0)
            asRead << entry.first;
    QCOMPARE(asRead, (QStringList { "B", "C" }));

    // Another page changes B; the file is read again.
    QByteArray theirs = written;
    theirs.replace("Inputs=1,2", "Inputs=1,3");
    // B's text changed, so B is a new record, while C keeps its object.
    rereadProcessText(registry, theirs, {});
    ProcessRegistry fresh;
    readProcessText(fresh, theirs);
    QCOMPARE(recordLines(registry), recordLines(fresh));
    QVERIFY(registry.find(QStringLiteral("B")) != b);
    QCOMPARE(registry.find(QStringLiteral("C")), c);
}

QTEST_GUILESS_MAIN(TestProcFile)
#include "tst_procfile.moc"
