// The input module file and its records: what is read, what is written back.

#include "inwatch/records/cinput.h"
#include "inwatch/records/modulefile.h"
#include "config_alarm_utilities/modules/sections.h"

#include "platform/host/testsupport/locked_folder.h"
#include "platform/host/testsupport/owned_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

using namespace inwatch;

namespace {

// Matches, byte for byte, the System section the writer emits for a module named M with this
// ConfigTool, so any text built with withHead keeps these four lines through a round trip and
// expected outputs can reuse the same prefix.
const char kHead[] = "[System]\nModule=inwatch\nName=M\n"
                     "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n";

// The body is taken as a zero-terminated C string, so a body holding a zero byte would be cut
// there; the bodies used here hold none.
QByteArray withHead(const char *body)
{
    return QByteArray(kHead) + body;
}

// The one input of a module text made of kHead and a section body.
cInput readOne(const QByteArray &section)
{
    // Parses kHead plus the section; a section the parser does not turn into an input ends the
    // whole test run through qFatal rather than failing one row.
    ModuleFile file;
    file.parse(withHead(section.constData()));
    if (file.inputs.size() != 1)
        qFatal("expected one input, got %d", int(file.inputs.size()));
    // Returns a copy because the ModuleFile owning the input through its unique_ptr is destroyed
    // when this function returns.
    return *file.inputs.front();
}

// Documents holding only an instance list.
class InstancesOnly : public NoDocuments
{
public:
    // Loads one instance, RackA of type TempRack; deviceTypeLookedUp and readInChunks expect
    // exactly that type name when an input names RackA.
    InstancesOnly()
    {
        m_instances.loadContent(
            "<instances>\n"
            "  <instance id=\"RackA\" type=\"TempRack\" composite=\"no\" "
            "ref=\"device=12,offset=300\"/>\n"
            "</instances>\n");
    }
    // Hands out a pointer to the member, so it is valid only while this object lives; each test
    // that passes it to cInput::setDocuments sets the documents back to nullptr before the object
    // goes out of scope.
    Document_Instances *instances() override { return &m_instances; }

private:
    Document_Instances m_instances;
};

} // namespace

// Each private slot is one QtTest case; a slot with the _data suffix fills the rows that its
// namesake fetches with QFETCH.
class TestModuleFile : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void writtenFileReadsBackIdentical();
    void newModuleAndNewInput();
    void valuesStayKeyLines();
    void sectionNames_data();
    void sectionNames();
    void readFields_data();
    void readFields();
    void readFailures();
    void emptySectionLogs();
    void keptContent();
    void rowConstructor_data();
    void rowConstructor();
    void duplicateAndParameterInputs();
    void streamWriterMatches();
    void saveIsAtomic();
    void loadMissingFile();
    void repeatedTextsAreShared();
    void manyRepeatedTextsAreShared();
    void deviceTypeLookedUp();
    void readInChunks();
};

void TestModuleFile::roundTrip_data()
{
    // Raw text given to parse; the next column is what toBytes must then produce.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("written");

    // Already in the writer's form, so it is its own expected output: sections come out sorted by
    // Name (Boiler1_Pressure, RackA_Temp, Upstream_Fault), hence Input_0002 first, and a comment
    // line stays after its section's keys.
    const QByteArray fixture =
        "[System]\nModule=inwatch\nName=Boiler House\n"
        "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
        "[Input_0002]\nName=Boiler1_Pressure\nSource=I,12,301\nSourceType=Discrete\n"
        "Alarm=1,3\nHoldoff=2.5\nChatterPeriod=10.0\nChatterThreshold=3\n"
        ";re-rated after the 2004 overhaul\n"
        "[Input_0001]\nName=RackA_Temp\nSourceInstance=RackA\nSourceParameter=Temperature\n"
        "SourceType=Analogue\nOK=<40\nPulseStretchPeriod=1.5\nPulseStretchTrigger=negative\n"
        "[Input_0003]\nName=Upstream_Fault\nSource=,7,9\nSourceType=AlarmInput\n";
    QTest::newRow("fixture") << fixture << fixture;
    // Every LF becomes CR LF on input, and the expected output is the LF fixture: line ends are
    // read either way and always written as LF.
    QByteArray crlf = fixture;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF read") << crlf << fixture;

    QTest::newRow("numeric with driver type")
        << withHead("[Input_0001]\nName=A\nSource=G,3,4\nSourceType=Discrete\nOK=on\n")
        << withHead("[Input_0001]\nName=A\nSource=G,3,4\nSourceType=Discrete\nOK=on\n");
    // An empty driver type is written as a bare leading comma, and a text read back this way still
    // round-trips.
    QTest::newRow("numeric without driver type")
        << withHead("[Input_0001]\nName=A\nSource=,7,9\nSourceType=Analogue\nOK=x\n")
        << withHead("[Input_0001]\nName=A\nSource=,7,9\nSourceType=Analogue\nOK=x\n");
    // A two-part Source gets slot 0, and an absent SourceType is written as Discrete.
    QTest::newRow("short source completed")
        << withHead("[Input_0001]\nName=A\nSource=R,5\nOK=x\n")
        << withHead("[Input_0001]\nName=A\nSource=R,5,0\nSourceType=Discrete\nOK=x\n");
    // Keys are read in any order but written in a fixed one: Name, SourceInstance,
    // SourceParameter, SourceType, then the state line.
    QTest::newRow("instance source")
        << withHead("[Input_0001]\nSourceParameter=P\nName=A\nSourceInstance=I1\nOK=x\n")
        << withHead("[Input_0001]\nName=A\nSourceInstance=I1\nSourceParameter=P\n"
                    "SourceType=Discrete\nOK=x\n");
    // An AlarmInput writes no state line at all, even when the file gave one.
    QTest::newRow("alarm input has no states")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=AlarmInput\nOK=x\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=AlarmInput\n");
    // SourceType names are matched with case; "discrete" is not one of them and falls back to
    // Discrete.
    QTest::newRow("unknown source type reads discrete")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=discrete\nOK=x\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n");
    QTest::newRow("empty alarm list")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nAlarm=\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nAlarm=\n");
    // When a section has both keys, Alarm is kept and OK dropped.
    QTest::newRow("alarm wins over OK")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=o\nAlarm=a\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nAlarm=a\n");
    // With neither key the input is written with an empty Alarm line, the same as an explicit
    // empty Alarm.
    QTest::newRow("no state key is written as alarm")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nAlarm=\n");
    // Empty entries of a comma list are removed: "a,,b," leaves a and b.
    QTest::newRow("empty states dropped")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=a,,b,\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=a,b\n");
    // Filter keys follow the state line in a fixed order, and periods get at least one decimal, so
    // 3 is written as 3.0 while 0.7 stays 0.7.
    QTest::newRow("filters on, key order fixed")
        << withHead("[Input_0001]\nPulseStretchTrigger=positive\nPulseStretchPeriod=3\n"
                    "ChatterThreshold=2\nChatterPeriod=1.0\nHoldoff=0.7\nName=A\n"
                    "Source=I,1,2\nOK=x\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n"
                    "Holdoff=0.7\nChatterPeriod=1.0\nChatterThreshold=2\n"
                    "PulseStretchPeriod=3.0\nPulseStretchTrigger=positive\n");
    // A zero holdoff or a zero chatter threshold turns that filter off, dropping ChatterPeriod
    // with it, and a trigger with no period writes nothing.
    QTest::newRow("filters off leave no key")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nHoldoff=0.0\n"
                    "ChatterPeriod=5.0\nChatterThreshold=0\nPulseStretchTrigger=positive\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n");
    QTest::newRow("negative holdoff off")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nHoldoff=-1\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n");
    // A chatter threshold needs a period as well; with no ChatterPeriod the filter is off.
    QTest::newRow("chatter without period off")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nChatterThreshold=3\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n");
    // Unlike holdoff, a pulse period of 0.0 leaves the filter on, and a missing trigger is written
    // as negative.
    QTest::newRow("zero pulse period stays on")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nPulseStretchPeriod=0.0\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n"
                    "PulseStretchPeriod=0.0\nPulseStretchTrigger=negative\n");
    // Only the exact lower-case word "negative" gives a negative edge; any other text, "Negative"
    // included, reads as a positive edge.
    QTest::newRow("capital Negative is a positive edge")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nPulseStretchPeriod=2\n"
                    "PulseStretchTrigger=Negative\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n"
                    "PulseStretchPeriod=2.0\nPulseStretchTrigger=positive\n");
    // Comment lines found between keys are gathered and written after that section's keys, so they
    // stay before the next header.
    QTest::newRow("comments behind the keys, above a header with the section before")
        << withHead("[Input_0001]\nName=A\n;one\nSource=I,1,2\n;two\nOK=x\n;three\n"
                    "[Input_0002]\nName=B\nSource=I,1,3\nOK=y\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n"
                    ";one\n;two\n;three\n"
                    "[Input_0002]\nName=B\nSource=I,1,3\nSourceType=Discrete\nOK=y\n");
    // Sections are sorted by Name with case, so "Alpha" < "Beta" < "alpha", and each keeps its own
    // section number.
    QTest::newRow("written in name order, not number order")
        << withHead("[Input_0001]\nName=Beta\nSource=I,1,2\nOK=x\n"
                    "[Input_0002]\nName=Alpha\nSource=I,1,3\nOK=x\n"
                    "[Input_0003]\nName=alpha\nSource=I,1,4\nOK=x\n")
        << withHead("[Input_0002]\nName=Alpha\nSource=I,1,3\nSourceType=Discrete\nOK=x\n"
                    "[Input_0001]\nName=Beta\nSource=I,1,2\nSourceType=Discrete\nOK=x\n"
                    "[Input_0003]\nName=alpha\nSource=I,1,4\nSourceType=Discrete\nOK=x\n");
    // A Module value of inwatchdb is kept; any other value is written as inwatch.
    QTest::newRow("db ending kept")
        << QByteArray("[System]\nModule=inwatchdb\nName=M\nConfigTool=T\n")
        << QByteArray("[System]\nModule=inwatchdb\nName=M\nConfigTool=T\n");
    QTest::newRow("no db ending")
        << QByteArray("[System]\nModule=other\nName=M\nConfigTool=T\n")
        << QByteArray("[System]\nModule=inwatch\nName=M\nConfigTool=T\n");
    // System keys are written in the fixed order Module, Name, ConfigTool, and blanks around keys
    // and values are trimmed.
    QTest::newRow("system keys in any order, blanks trimmed")
        << QByteArray("[System]\nConfigTool=T\n Name = M \nModule=inwatchdb\n")
        << QByteArray("[System]\nModule=inwatchdb\nName=M\nConfigTool=T\n");
    // A missing System section is written with empty Name and ConfigTool, not with the default
    // ConfigTool a new ModuleFile gets.
    QTest::newRow("no system section")
        << QByteArray("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\n")
        << QByteArray("[System]\nModule=inwatch\nName=\nConfigTool=\n[Input_0001]\nName=A\n"
                      "Source=I,1,2\nSourceType=Discrete\nOK=x\n");
    // Empty and whitespace-only lines are dropped, and a last line with no LF is still read and
    // written with one.
    QTest::newRow("blank lines dropped, last line without LF")
        << withHead("\n[Input_0001]\n\nName=A\n  \nSource=I,1,2\nOK=x")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n");
    // Only the first = splits a line, so a value may hold further = signs, including one at its
    // start.
    QTest::newRow("value is everything after the first =")
        << withHead("[Input_0001]\nName=a=b\nSource=I,1,2\nOK==x,y=\n")
        << withHead("[Input_0001]\nName=a=b\nSource=I,1,2\nSourceType=Discrete\nOK==x,y=\n");
    // Text is read and written as Latin-1, so high and control bytes come back unchanged.
    QTest::newRow("Latin-1 bytes round-trip")
        << withHead("[Input_0001]\nName=K\xe4ssel\xff\x01\nSource=I,1,2\nOK=\x80\n")
        << withHead("[Input_0001]\nName=K\xe4ssel\xff\x01\nSource=I,1,2\nSourceType=Discrete\n"
                    "OK=\x80\n");
    // A byte-order mark at the very start is skipped on read and never written.
    QTest::newRow("byte-order mark skipped, not written back")
        << QByteArray("\xef\xbb\xbf[System]\nModule=inwatch\nName=M\nConfigTool=T\n"
                      "[Input_0001]\nName=A\nSource=I,1,2\nOK=x\n")
        << QByteArray("[System]\nModule=inwatch\nName=M\nConfigTool=T\n[Input_0001]\nName=A\n"
                      "Source=I,1,2\nSourceType=Discrete\nOK=x\n");
    // The mark is also skipped after a leading blank line, and a line before [System] is kept as
    // preamble and written first.
    QTest::newRow("byte-order mark after a blank line skipped")
        << QByteArray("\n\xef\xbb\xbfNote=x\n[System]\nModule=inwatch\nName=M\nConfigTool=T\n")
        << QByteArray("Note=x\n[System]\nModule=inwatch\nName=M\nConfigTool=T\n");
    // A number padded with a no-break space reads as the text reader reads
    // it.
    QTest::newRow("numbers padded with no-break spaces")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nChatterPeriod=10.\xa0\nChatterThreshold=3\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n"
                    "ChatterPeriod=10.0\nChatterThreshold=3\n");
    // A negative zero is written as a zero, so a second save writes the
    // same bytes as the first.
    QTest::newRow("negative zero periods")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nHoldoff=-0.0\n"
                    "ChatterPeriod=-.0\nChatterThreshold=2\nPulseStretchPeriod=-.0\n")
        << withHead("[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\nOK=x\n"
                    "PulseStretchPeriod=0.0\nPulseStretchTrigger=negative\n");
}

// A second parse of the expected bytes must give them back unchanged, so a file saved twice does
// not drift.
void TestModuleFile::roundTrip()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, written);
    ModuleFile module;
    module.parse(file);
    QCOMPARE(module.toBytes(), written);
    ModuleFile again;
    again.parse(written);
    QCOMPARE(again.toBytes(), written);
}

// Works on a copy in a temporary folder so the test data file is never written.
void TestModuleFile::writtenFileReadsBackIdentical()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("al_acq_0003.cfg");
    // QFINDTESTDATA finds the data file relative to the test source or binary.
    QFile src(QFINDTESTDATA("data/al_acq_0003.cfg"));
    QVERIFY(src.open(QIODevice::ReadOnly));
    const QByteArray original = src.readAll();

    ModuleFile module;
    module.parse(original);
    // The first save may rewrite the original into the writer's form; only the second-generation
    // file is compared with it.
    QVERIFY(module.save(path));
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray first = saved.readAll();
    // Closed so that the same QFile can be opened again after the second save and read the new
    // content.
    saved.close();

    ModuleFile reread;
    QVERIFY(reread.load(path));
    // Saves over the file it just loaded; the bytes must be the same as those of the first save.
    QVERIFY(reread.save(path));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), first);

    // The data file is expected to hold a module named Boiler House whose Module value keeps the
    // db ending.
    QCOMPARE(reread.inputs.size(), module.inputs.size());
    QCOMPARE(reread.name, QStringLiteral("Boiler House"));
    QVERIFY(reread.db);
}

void TestModuleFile::newModuleAndNewInput()
{
    ModuleFile module;
    module.name = QStringLiteral("Pumps");
    // A new input numbered 7 gets section name Input_0007, the number padded to four digits.
    module.inputs.push_back(std::make_unique<cInput>(7, QStringLiteral("P1")));
    QCOMPARE(module.inputs.front()->sectionName, QStringLiteral("Input_0007"));
    // A fresh module uses the default ConfigTool; a fresh input writes Source=,0,0, SourceType
    // Discrete and an empty OK line.
    QCOMPARE(module.toBytes(),
             QByteArray("[System]\nModule=inwatch\nName=Pumps\n"
                        "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
                        "[Input_0007]\nName=P1\nSource=,0,0\nSourceType=Discrete\nOK=\n"));
    // Numbers wider than four digits are written in full, not cut.
    QCOMPARE(cInput::sectionNameOf(12345), QStringLiteral("Input_12345"));
}

void TestModuleFile::valuesStayKeyLines()
{
    // Typed or pasted texts may hold line breaks, or a "[" with a "]" after
    // it; written as they are they would start new keys or sections of the
    // file. Carriage returns ending a line would be read as its line end.
    // Texts the format can hold are written as they are.
    ModuleFile module;
    module.name = QStringLiteral("Pumps\n[Input_0001]");
    auto numeric = std::make_unique<cInput>(7, QStringLiteral("P1"));
    numeric->signalOn = cInput::OnAlarm;
    numeric->states = QStringList{QStringLiteral("1\n[Input_0009]\nName=Evil"), QStringLiteral("2")};
    module.inputs.push_back(std::move(numeric));
    auto instance = std::make_unique<cInput>(8, QStringLiteral("P2"));
    instance->instanceSource = true;
    // Only the LF is replaced, giving "RackA?Holdoff=9", so Holdoff does not become a key of this
    // input.
    instance->instance = QStringLiteral("RackA\nHoldoff=9");
    // The CR before the LF is kept because it no longer ends a line; only the LF becomes "?".
    instance->parameter = QStringLiteral("Temp\r\nX");
    module.inputs.push_back(std::move(instance));

    auto brackets = std::make_unique<cInput>(9, QStringLiteral("P3"));
    brackets->signalOn = cInput::OnOk;
    // The check is made on the whole joined line "a[x,y],[z]": each "[" with a "]" somewhere after
    // it becomes "?", giving "a?x,y],?z]".
    brackets->states = QStringList{QStringLiteral("a[x"), QStringLiteral("y]"), QStringLiteral("[z]")};
    brackets->holdoffOn = true;
    brackets->holdoff = 1.5f;
    module.inputs.push_back(std::move(brackets));
    auto plain = std::make_unique<cInput>(10, QStringLiteral("P4"));
    plain->signalOn = cInput::OnOk;
    plain->states = QStringList{QStringLiteral("]a["), QStringLiteral("b=c"), QStringLiteral("d\r\r")};
    module.inputs.push_back(std::move(plain));

    const QByteArray bytes = module.toBytes();
    QCOMPARE(bytes,
             QByteArray("[System]\nModule=inwatch\nName=Pumps??Input_0001]\n"
                        "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
                        "[Input_0007]\nName=P1\nSource=,0,0\nSourceType=Discrete\n"
                        "Alarm=1??Input_0009]?Name=Evil,2\n"
                        "[Input_0008]\nName=P2\nSourceInstance=RackA?Holdoff=9\n"
                        "SourceParameter=Temp\r?X\nSourceType=Discrete\nOK=\n"
                        "[Input_0009]\nName=P3\nSource=,0,0\nSourceType=Discrete\n"
                        "OK=a?x,y],?z]\nHoldoff=1.5\n"
                        "[Input_0010]\nName=P4\nSource=,0,0\nSourceType=Discrete\n"
                        "OK=]a[,b=c,d??\n"));
    // Reading the written bytes back must give the same four inputs and no stray sections made
    // from injected headers.
    ModuleFile back;
    back.parse(bytes);
    QCOMPARE(back.name, QStringLiteral("Pumps??Input_0001]"));
    QCOMPARE(int(back.inputs.size()), 4);
    QVERIFY(back.otherSections.isEmpty());
    // P3's Holdoff line stayed a key of its own, so the filter reads back as on.
    QVERIFY(back.inputs.at(2)->holdoffOn);
    QCOMPARE(back.inputs.at(3)->states, QStringList({"]a[", "b=c", "d??"}));
}

void TestModuleFile::sectionNames_data()
{
    QTest::addColumn<QByteArray>("header");
    QTest::addColumn<int>("number");  // -1: no input
    // The section name kept between the brackets; it is empty in rows with no input.
    QTest::addColumn<QString>("sectionName");

    QTest::newRow("four digits") << QByteArray("[Input_0012]") << 12 << "Input_0012";
    QTest::newRow("short") << QByteArray("[Input_12]") << 12 << "Input_12";
    // The name runs from the first "[" to the last "]", text outside them is ignored, and the
    // number is the digits right after "Input_", so "3b" gives 3.
    QTest::newRow("text around") << QByteArray("x [Old_Input_3b] y") << 3 << "Old_Input_3b";
    QTest::newRow("first and last bracket") << QByteArray("[a]Input_4]") << 4 << "a]Input_4";
    // Without digits after "Input_", and with the key in another case, the section is not read as
    // an input.
    QTest::newRow("no digits") << QByteArray("[Input_x]") << -1 << "";
    QTest::newRow("other case") << QByteArray("[input_5]") << -1 << "";
    // A "]" before the "[" is not a header, so no input is made.
    QTest::newRow("bracket before key") << QByteArray("]Input_6[") << -1 << "";
}

void TestModuleFile::sectionNames()
{
    QFETCH(QByteArray, header);
    QFETCH(int, number);
    QFETCH(QString, sectionName);
    ModuleFile module;
    module.parse(withHead(header + "\nName=A\nSource=I,1,2\n"));
    if (number < 0) {
        QCOMPARE(module.inputs.size(), size_t(0));
        return;
    }
    QCOMPARE(module.inputs.size(), size_t(1));
    QCOMPARE(module.inputs.front()->number, number);
    QCOMPARE(module.inputs.front()->sectionName, sectionName);
    // The original section name, padding and extra text included, is written back as the header.
    QVERIFY(module.toBytes().contains("\n[" + sectionName.toLatin1() + "]\nName=A\n"));
}

void TestModuleFile::readFields_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("value");

    const QByteArray numeric = "[Input_0001]\nName=A\nSource=I,1,2\n";
    // "R,5" reads driver R, device 5 and slot 0, the default for the missing third part.
    QTest::newRow("R,5 driver") << QByteArray("[Input_1]\nName=A\nSource=R,5\n") << "driverType"
                                << QVariant(QChar(u'R'));
    QTest::newRow("R,5 device") << QByteArray("[Input_1]\nName=A\nSource=R,5\n") << "device"
                                << QVariant(5);
    QTest::newRow("R,5 slot") << QByteArray("[Input_1]\nName=A\nSource=R,5\n") << "slot"
                              << QVariant(0);
    // An empty driver part gives a null QChar and still a numeric source.
    QTest::newRow(",7,9 driver") << QByteArray("[Input_1]\nName=A\nSource=,7,9\n")
                                 << "driverType" << QVariant(QChar());
    QTest::newRow(",7,9 numeric") << QByteArray("[Input_1]\nName=A\nSource=,7,9\n")
                                  << "instanceSource" << QVariant(false);
    // A device part that is not a number reads as 0.
    QTest::newRow("device not a number") << QByteArray("[Input_1]\nName=A\nSource=I,x,9\n")
                                         << "device" << QVariant(0);
    QTest::newRow("holdoff 0.0 off") << numeric + "Holdoff=0.0\n" << "holdoffOn"
                                     << QVariant(false);
    QTest::newRow("holdoff -1 off") << numeric + "Holdoff=-1\n" << "holdoffOn" << QVariant(false);
    // Holdoff is kept in tenths, so 0.04 rounds to 0.0 and the filter is off, while 2.26 becomes
    // 2.3.
    QTest::newRow("holdoff 0.04 off") << numeric + "Holdoff=0.04\n" << "holdoffOn"
                                      << QVariant(false);
    QTest::newRow("holdoff 2.5 on") << numeric + "Holdoff=2.5\n" << "holdoffOn" << QVariant(true);
    QTest::newRow("holdoff in tenths") << numeric + "Holdoff=2.26\n" << "holdoff"
                                       << QVariant(2.3f);
    // Text that is not a number and non-finite values both read as 0.
    QTest::newRow("holdoff not a number") << numeric + "Holdoff=abc\n" << "holdoff"
                                          << QVariant(0.0f);
    QTest::newRow("holdoff not finite") << numeric + "Holdoff=inf\n" << "holdoff"
                                        << QVariant(0.0f);
    QTest::newRow("pulse 0.0 on") << numeric + "PulseStretchPeriod=0.0\n" << "pulseOn"
                                  << QVariant(true);
    // An empty pulse period turns the filter off, whereas 0.0 turns it on.
    QTest::newRow("pulse empty off") << numeric + "PulseStretchPeriod=\n" << "pulseOn"
                                     << QVariant(false);
    // pulseEdge true means a positive edge, which "Negative" gives.
    QTest::newRow("Negative positive edge") << numeric + "PulseStretchTrigger=Negative\n"
                                            << "pulseEdge" << QVariant(true);
    QTest::newRow("negative edge") << numeric + "PulseStretchTrigger=negative\n" << "pulseEdge"
                                   << QVariant(false);
    QTest::newRow("chatter both set") << numeric + "ChatterPeriod=1.5\nChatterThreshold=3\n"
                                      << "chatterOn" << QVariant(true);
    // A chatter threshold of 0 keeps the filter off even with a period set.
    QTest::newRow("chatter threshold 0") << numeric + "ChatterPeriod=1.5\nChatterThreshold=0\n"
                                         << "chatterOn" << QVariant(false);
    // Within an input section a repeated key takes the later value.
    QTest::newRow("later key wins") << numeric + "Name=B\n" << "name" << QVariant("B");
    // signalOn 2 is the state with no key, written as an empty Alarm; an empty Alarm key gives 0.
    QTest::newRow("no state key") << numeric << "signalOn" << QVariant(2);
    QTest::newRow("empty Alarm") << numeric + "Alarm=\n" << "signalOn" << QVariant(0);
    QTest::newRow("states") << numeric + "OK=a,,b\n" << "states"
                            << QVariant(QStringList{"a", "b"});
    QTest::newRow("analogue") << numeric + "SourceType=Analogue\n" << "type" << QVariant(2);
    // Type values: 2 for Analogue and 0 for AlarmInput.
    QTest::newRow("alarm input") << numeric + "SourceType=AlarmInput\n" << "type" << QVariant(0);
}

void TestModuleFile::readFields()
{
    QFETCH(QByteArray, section);
    QFETCH(QString, field);
    QFETCH(QVariant, value);
    const cInput in = readOne(section);
    // Puts every checked field in one map so a single data-driven test can compare any of them by
    // name.
    const QVariantMap fields{
        {"driverType", QVariant(in.driverType)}, {"device", in.device}, {"slot", in.slot},
        {"instanceSource", in.instanceSource}, {"holdoffOn", in.holdoffOn},
        {"holdoff", in.holdoff}, {"pulseOn", in.pulseOn}, {"pulseEdge", in.pulseEdge},
        {"chatterOn", in.chatterOn}, {"name", in.name}, {"signalOn", in.signalOn},
        {"states", in.states}, {"type", in.type}};
    // A field name misspelt in the data fails here with that name shown, instead of comparing
    // against an invalid QVariant.
    QVERIFY2(fields.contains(field), qPrintable(field));
    QCOMPARE(fields.value(field), value);
}

void TestModuleFile::readFailures()
{
    struct Case
    {
        QByteArray section;
        const char *why;
    };
    // Each section fails to read for the reason given, yet holds a Holdoff of 1.0 that must still
    // be read.
    const Case cases[] = {
        {"[Input_1]\nSource=I,1,2\nHoldoff=1.0\n", "no Name"},
        {"[Input_1]\nName=\nSource=I,1,2\nHoldoff=1.0\n", "empty Name"},
        {"[Input_1]\nName=A\nSourceParameter=P\nHoldoff=1.0\n", "no SourceInstance"},
        {"[Input_1]\nName=A\nSourceInstance=I1\nSourceParameter=\nHoldoff=1.0\n",
         "empty SourceParameter"},
    };
    for (const Case &c : cases) {
        // The debug line is expected on each read; QtTest fails the test if an ignored message is
        // not emitted.
        QTest::ignoreMessage(QtDebugMsg, "ZELK Acq :Load Settings Failed");
        const cInput in = readOne(c.section);
        // The input is kept, and what the section holds beyond the failure is
        // read all the same, so that a save does not lose it.
        QVERIFY2(in.holdoffOn && in.holdoff == 1.0f, c.why);
        QCOMPARE(in.number, 1);

        cInput direct(0, QString());
        const QString text = QString::fromLatin1(c.section);
        const zelk::Section s = zelk::splitSections(text).at(1);
        // Reading the same section directly reports the failure through read's false result, while
        // ModuleFile keeps the input anyway.
        QVERIFY2(!direct.read(s), c.why);
    }
    // With SourceInstance present and no SourceParameter key, the instance and states are still
    // read and the source counts as an instance.
    const cInput partial = readOne("[Input_1]\nName=A\nSourceInstance=I1\nOK=s\n");
    QCOMPARE(partial.instance, QStringLiteral("I1"));
    QCOMPARE(partial.states, QStringList{"s"});
    QVERIFY(partial.instanceSource);
}

void TestModuleFile::emptySectionLogs()
{
    // An empty key map logs both debug lines in this order.
    QTest::ignoreMessage(QtDebugMsg, "ZELK Acq :Section NULL");
    QTest::ignoreMessage(QtDebugMsg, "ZELK Acq :Load Settings Failed");
    // The map constructor keeps the section name and comment lines it is given, and the type falls
    // back to Discrete.
    const cInput in(QMap<QString, QString>(), QStringLiteral("Input_0009"), 9,
                    QStringList{";c"});
    QCOMPARE(in.sectionName, QStringLiteral("Input_0009"));
    QCOMPARE(in.commentLines, QStringList{";c"});
    QCOMPARE(in.type, int(cInput::Discrete));

    // The map constructor reads Name, Source and OK the same way parse does.
    const QMap<QString, QString> keys{{"Name", "N"}, {"Source", "G,2,3"}, {"OK", "a,b"}};
    const cInput fromMap(keys, QStringLiteral("Input_5"), 5, QStringList());
    QCOMPARE(fromMap.name, QStringLiteral("N"));
    QCOMPARE(fromMap.driverType, QChar(u'G'));
    QCOMPARE(fromMap.slot, 3);
    QCOMPARE(fromMap.states, (QStringList{"a", "b"}));
}

void TestModuleFile::keptContent()
{
    // Holds a preamble comment, an unknown System key, a second System Name, an extra section,
    // unknown and lower-case input keys, a section with only comments, and an empty section.
    const QByteArray file = ";above\n[System]\n;sys\nModule=inwatch\nName=M\nOwner=me\n"
                            "ConfigTool=T\nName=second\n"
                            "[Notes]\nText=kept\n;note\n"
                            "[Input_0001]\nName=A\nSource=I,1,2\nOK=x\nExtra=1\nname=lower\n"
                            "[Input_0002]\n;only comments\n"
                            "[Empty]\n";
    ModuleFile module;
    module.parse(file);
    // In System the first Name wins, unlike input sections; the second Name is dropped and not
    // kept in systemLines.
    QCOMPARE(module.name, QStringLiteral("M"));
    QCOMPARE(module.preamble, QStringList{";above"});
    QCOMPARE(module.systemLines, (QStringList{";sys", "Owner=me"}));
    // The comment-only Input_0002 is neither an input nor a kept section, so it is dropped
    // entirely.
    QCOMPARE(module.otherSections.size(), 2);
    QCOMPARE(module.otherSections.at(0), (QStringList{"[Notes]", "Text=kept", ";note"}));
    QCOMPARE(module.otherSections.at(1), QStringList{"[Empty]"});
    QCOMPARE(module.inputs.size(), size_t(1));
    // Keys are matched with case, so "name" is kept as an unknown line and not read as Name.
    QCOMPARE(module.inputs.front()->otherLines, (QStringList{"Extra=1", "name=lower"}));
    // Output order: preamble, System's known keys, its kept lines, the inputs, then the kept
    // sections after them.
    QCOMPARE(module.toBytes(),
             QByteArray(";above\n[System]\nModule=inwatch\nName=M\nConfigTool=T\n;sys\n"
                        "Owner=me\n[Input_0001]\nName=A\nSource=I,1,2\nSourceType=Discrete\n"
                        "OK=x\nExtra=1\nname=lower\n[Notes]\nText=kept\n;note\n[Empty]\n"));
}

void TestModuleFile::rowConstructor_data()
{
    QTest::addColumn<QStringList>("cells");
    QTest::addColumn<QByteArray>("written");

    // Name, Instance, Device Type, Parameter, Input Type, Signal On, States,
    // Holdoff, Chatter Period, Chatter Threshold, Pulse Period, Pulse Edge,
    // Valid, Drv Type, Dev No., Slot No.
    QTest::newRow("numeric discrete")
        << QStringList{"Pump1_Run", "", "", "", "Discrete", "Alarm", "1", "2.0", "", "", "",
                       "", "VALID", "I", "12", "305"}
        << QByteArray("[Input_0004]\nName=Pump1_Run\nSource=I,12,305\nSourceType=Discrete\n"
                      "Alarm=1\nHoldoff=2.0\n");
    // A non-empty Instance makes an instance source, and the Drv Type, Dev No. and Slot No. cells
    // are not written.
    QTest::newRow("instance row with resolved device stays an instance")
        << QStringList{"RackB_Temp", "RackB", "TempRack", "Temperature", "Analogue", "OK",
                       "<40", "", "", "", "1.5", "negative", "VALID", "I", "13", "1"}
        << QByteArray("[Input_0004]\nName=RackB_Temp\nSourceInstance=RackB\n"
                      "SourceParameter=Temperature\nSourceType=Analogue\nOK=<40\n"
                      "PulseStretchPeriod=1.5\nPulseStretchTrigger=negative\n");
    // Row texts are accepted in lower case here; a pulse period of "0" turns the filter off,
    // unlike file reading where 0.0 stays on, and "a,,b" loses its empty entry.
    QTest::newRow("numeric row with device 0 stays numeric")
        << QStringList{"N", "", "", "", "discrete", "ok", "a,,b", "0", "3.0", "2", "0",
                       "negative", "", "", "0", "7"}
        << QByteArray("[Input_0004]\nName=N\nSource=,0,7\nSourceType=Discrete\nOK=a,b\n"
                      "ChatterPeriod=3.0\nChatterThreshold=2\n");
    // "alarm input" selects AlarmInput, so the states are not written; holdoff "x" is not a number
    // and the filter is off; threshold 0 keeps chatter off; "Negative" gives a positive edge.
    QTest::newRow("alarm input, upper-casing, capital Negative")
        << QStringList{"A", "", "", "", "alarm input", "Alarm", "x", "x", "1.0", "0", "2",
                       "Negative", "", "G", "1", "2"}
        << QByteArray("[Input_0004]\nName=A\nSource=G,1,2\nSourceType=AlarmInput\n"
                      "PulseStretchPeriod=2.0\nPulseStretchTrigger=positive\n");
    // An unknown Input Type becomes Discrete, an unknown Signal On gives an empty Alarm with the
    // states dropped, and a holdoff of -1 stays on here, written as -1.0.
    QTest::newRow("other signal text, negative holdoff kept on")
        << QStringList{"S", "", "", "", "Other", "none", "x", "-1"}
        << QByteArray("[Input_0004]\nName=S\nSource=,0,0\nSourceType=Discrete\nAlarm=\n"
                      "Holdoff=-1.0\n");
    // Missing cells count as empty, so a row holding only a name writes the defaults.
    QTest::newRow("short row") << QStringList{"Only"}
                               << QByteArray("[Input_0004]\nName=Only\nSource=,0,0\n"
                                             "SourceType=Discrete\nAlarm=\n");
}

void TestModuleFile::rowConstructor()
{
    QFETCH(QStringList, cells);
    QFETCH(QByteArray, written);
    // 4 is the input number, so the header written is Input_0004.
    const cInput in(4, cells);
    QString text;
    in.write(text);
    QCOMPARE(text.toLatin1(), written);
}

void TestModuleFile::duplicateAndParameterInputs()
{
    cInput source = readOne("[Input_0002]\nName=P\nSourceInstance=R1\nSourceParameter=T\n"
                            "OK=a\nHoldoff=1.0\nExtra=1\n;c\n");
    source.deviceType = QStringLiteral("Rack");
    source.slot = 10;

    // An empty new instance keeps the source's R1, the new name replaces Name, and the offset 5 is
    // added to the slot: 10 + 5 = 15.
    const cInput same(9, source, QString(), QStringLiteral("copy_1_of_P"), 5);
    QCOMPARE(same.number, 9);
    QCOMPARE(same.sectionName, QStringLiteral("Input_0009"));
    QCOMPARE(same.name, QStringLiteral("copy_1_of_P"));
    QCOMPARE(same.slot, 15);
    QCOMPARE(same.instance, QStringLiteral("R1"));
    QCOMPARE(same.deviceType, QStringLiteral("Rack"));
    // Comment lines, unknown lines, device type and filters are copied from the source.
    QCOMPARE(same.commentLines, QStringList{";c"});
    QCOMPARE(same.otherLines, QStringList{"Extra=1"});
    QVERIFY(same.holdoffOn);

    // A new instance replaces R1, and an offset of 0 leaves slot 10.
    const cInput moved(10, source, QStringLiteral("R2"), QStringLiteral("R2_T"), 0);
    QCOMPARE(moved.instance, QStringLiteral("R2"));
    QCOMPARE(moved.slot, 10);

    // The name is the instance, an underscore and the given suffix (R3_FanFail); true selects
    // Alarm with the given states.
    const cInput param(11, QStringLiteral("R3"), QStringLiteral("Rack"), QStringLiteral("Fan"),
                       QStringLiteral("FanFail"), true, QStringList{"off"});
    QString text;
    param.write(text);
    QCOMPARE(text, QStringLiteral("[Input_0011]\nName=R3_FanFail\nSourceInstance=R3\n"
                                  "SourceParameter=Fan\nSourceType=Discrete\nAlarm=off\n"));
    QCOMPARE(param.deviceType, QStringLiteral("Rack"));
    // false selects OK as the signal state.
    const cInput okParam(12, QStringLiteral("R3"), QString(), QStringLiteral("Fan"),
                         QStringLiteral("Ok"), false, QStringList());
    QCOMPARE(okParam.signalOn, int(cInput::OnOk));
}

void TestModuleFile::streamWriterMatches()
{
    // The non-ASCII byte in the name checks that both writers encode it alike.
    const cInput in = readOne("[Input_0001]\nName=A\xe9\nSource=I,1,2\nOK=x\n");
    QString viaString;
    in.write(viaString);
    QByteArray bytes;
    {
        QTextStream out(&bytes);
        // Latin-1 matches the toLatin1 conversion of the string writer, one byte per character.
        out.setEncoding(QStringConverter::Latin1);
        in.write(out);
    }
    QCOMPARE(bytes, viaString.toLatin1());
}

void TestModuleFile::saveIsAtomic()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("al_acq_0001.cfg");
    ModuleFile module;
    module.name = QStringLiteral("One");
    // The first save creates the file whose content must survive the failed save below.
    QVERIFY(module.save(path));

    // A folder that cannot take the temporary file: the save fails and the
    // old file stays whole.
    {
        zelk::testsupport::LockedFolder locked(dir.path());
        QVERIFY(locked.isValid());
        module.name = QStringLiteral("Two");
        // The failed save must warn; QtTest fails the test if no warning matching the pattern is
        // emitted.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^ZELK Acq :Cannot save "));
        QVERIFY(!module.save(path));
    }
    // Loaded after the LockedFolder scope has ended, and the name must still be the first save's.
    ModuleFile back;
    QVERIFY(back.load(path));
    QCOMPARE(back.name, QStringLiteral("One"));
}

void TestModuleFile::loadMissingFile()
{
    ModuleFile module;
    module.name = QStringLiteral("kept");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ZELK Acq :Cannot read "));
    // A failed load must log and return false without changing the module, so the name set before
    // stays.
    QVERIFY(!module.load(QStringLiteral("/nonexistent/al_acq_0001.cfg")));
    QCOMPARE(module.name, QStringLiteral("kept"));
}

void TestModuleFile::repeatedTextsAreShared()
{
    ModuleFile module;
    // Both inputs use the same SourceParameter text and the same state list.
    module.parse(withHead("[Input_1]\nName=A\nSourceInstance=R\nSourceParameter=T\nOK=a,b\n"
                          "[Input_2]\nName=B\nSourceInstance=R\nSourceParameter=T\nOK=a,b\n"));
    QCOMPARE(module.inputs.size(), size_t(2));
    cInput &a = *module.inputs[0];
    cInput &b = *module.inputs[1];
    // Equal state lists read from two sections share one Qt data block instead of being stored
    // twice.
    QVERIFY(a.states.isSharedWith(b.states));
    // Editing one input leaves the other as it was.
    a.states.append(QStringLiteral("c"));
    a.parameter.append(u'x');
    QCOMPARE(b.states, (QStringList{"a", "b"}));
    QCOMPARE(b.parameter, QStringLiteral("T"));
}

// A module of a few dozen state lists and parameters among hundreds of
// instances named once each: every repeat of a list or a parameter is the
// text read first, the instances' flood notwithstanding.
void TestModuleFile::manyRepeatedTextsAreShared()
{
    // Input i uses list i % 40 and parameter i % 12; since 40 is even, input i has the same parity
    // as input i % 40 and so the same key, e.g. input 41 reads OK=On,S1 just as input 1 does.
    constexpr int kLists = 40, kParameters = 12, kInputs = 400;
    QByteArray text = withHead("");
    for (int i = 0; i < kInputs; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray list = QByteArray::number(i % kLists);
        text += "[Input_" + n + "]\nName=N" + n + "\nSourceInstance=inst_" + n
            + "\nSourceParameter=status_" + QByteArray::number(i % kParameters)
            + (i % 2 ? "\nOK=On,S" : "\nAlarm=Off,S") + list + "\n";
    }
    ModuleFile module;
    module.parse(text);
    QCOMPARE(module.inputs.size(), size_t(kInputs));
    // Starts at kLists because the first 40 inputs are the first readers of their lists; the check
    // relies on inputs keeping file order.
    for (int i = kLists; i < kInputs; ++i) {
        const cInput &input = *module.inputs[size_t(i)];
        const cInput &first = *module.inputs[size_t(i % kLists)];
        QCOMPARE(input.states, first.states);
        QVERIFY2(input.states.isSharedWith(first.states), qPrintable(input.name));
        // Input 41 uses status_5, as input 5 does, and must share its text.
        const cInput &parameterFirst = *module.inputs[size_t(i % kParameters)];
        QCOMPARE(input.parameter, parameterFirst.parameter);
        QVERIFY2(input.parameter.isSharedWith(parameterFirst.parameter), qPrintable(input.name));
    }
}

void TestModuleFile::deviceTypeLookedUp()
{
    InstancesOnly docs;
    // The documents are set globally for every cInput, so the instance lookup below finds RackA.
    cInput::setDocuments(&docs);
    const cInput known = readOne("[Input_1]\nName=A\nSourceInstance=RackA\nSourceParameter=T\n");
    QCOMPARE(known.deviceType, QStringLiteral("TempRack"));
    // An instance not in the list logs this debug line and leaves the type empty.
    QTest::ignoreMessage(QtDebugMsg, "ZELK_acq:Instance -NOT FOUND type is NULL!!!");
    const cInput unknown = readOne("[Input_1]\nName=A\nSourceInstance=RackZ\nSourceParameter=T\n");
    QVERIFY(unknown.deviceType.isEmpty());
    // The row constructor looks the type up from the Instance cell too, even though the Device
    // Type cell is empty.
    const cInput row(3, QStringList{"R", "RackA", "", "Temperature"});
    QCOMPARE(row.deviceType, QStringLiteral("TempRack"));
    QVERIFY(row.instanceSource);
    // A numeric input reads no type.
    const cInput numeric = readOne("[Input_1]\nName=A\nSource=I,1,2\nSourceInstance=RackA\n");
    QVERIFY(numeric.deviceType.isEmpty());
    // Reset so that no later test sees a pointer to the destroyed docs object.
    cInput::setDocuments(nullptr);
    QCOMPARE(cInput::documents(), nullptr);
}

namespace {
// Filled by keepMessage so a test can compare the debug output of two parses line by line.
QStringList logged;
// Its signature matches QtMessageHandler; it ignores the type and context and keeps only the text.
void keepMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    logged << message;
}
} // namespace

// A file read in chunks on several threads gives the same inputs, kept
// sections and debug lines, in the same order, as one read in turn.
void TestModuleFile::readInChunks()
{
    InstancesOnly docs;
    cInput::setDocuments(&docs);
    QByteArray text = withHead("");
    // Sections 9, 18, 27 and 36 get an extra section before them. Multiples of 5 name an unknown
    // instance, 8 of them, which gives 8 NOT FOUND lines. 7, 14, 21 and 28 have no Name (35 is a
    // multiple of 5), which gives 4 failed loads. The rest name RackA.
    for (int i = 1; i <= 40; ++i) {
        const QByteArray n = QByteArray::number(i);
        if (i % 9 == 0)
            text += "[Other_" + n + "]\nKept=" + n + "\n";
        if (i % 5 == 0)   // an unknown instance
            text += "[Input_" + n + "]\nName=U" + n + "\nSourceInstance=Rack" + n
                + "\nSourceParameter=T\nOK=a\n";
        else if (i % 7 == 0)   // no name
            text += "[Input_" + n + "]\nSource=I,1," + n + "\n;c" + n + "\n";
        else
            text += "[Input_" + n + "]\nName=A" + n + "\nSourceInstance=RackA\nSourceParameter=P"
                + n + "\nAlarm=x,y\nHoldoff=1.5\n";
    }
    // Installs the handler only around the parse and puts the previous one back, so QtTest's own
    // handling returns for the comparisons.
    const auto read = [&](int chunks, ModuleFile &file) {
        logged.clear();
        const QtMessageHandler old = qInstallMessageHandler(keepMessage);
        file.parseInChunks(text, {}, chunks);
        qInstallMessageHandler(old);
        return logged;
    };
    ModuleFile inTurn;
    // One chunk is the in-turn read that the chunked reads are compared with.
    const QStringList lines = read(1, inTurn);
    QCOMPARE(lines.count(QStringLiteral("ZELK_acq:Instance -NOT FOUND type is NULL!!!")), 8);
    QCOMPARE(lines.count(QStringLiteral("ZELK Acq :Load Settings Failed")), 4);
    QCOMPARE(inTurn.inputs.size(), size_t(40));
    // Input 1 names RackA, so the first input carries the looked-up type TempRack.
    QCOMPARE(inTurn.inputs[0]->deviceType, QStringLiteral("TempRack"));
    // Forty chunks give one chunk per input section.
    for (int chunks : {2, 3, 8, 40}) {
        ModuleFile chunked;
        QCOMPARE(read(chunks, chunked), lines);
        QCOMPARE(chunked.inputs.size(), inTurn.inputs.size());
        for (size_t i = 0; i < chunked.inputs.size(); ++i)
            QCOMPARE(*chunked.inputs[i], *inTurn.inputs[i]);
        QCOMPARE(chunked.otherSections, inTurn.otherSections);
        QCOMPARE(chunked.toBytes(), inTurn.toBytes());
    }
    // Reset so that no later code sees a pointer to the destroyed docs object.
    cInput::setDocuments(nullptr);
}

// Creates a main with a QCoreApplication and no GUI, which runs every private slot of
// TestModuleFile.
QTEST_GUILESS_MAIN(TestModuleFile)
#include "tst_module_file.moc"
