// The device output module file: read and written back, the process lines,
// the infodriver number, the [System] keys as the module list reads them,
// what the reader does not understand, and the atomic save.

#include "slotcast/records/modulefile.h"
#include "slotcast/records/slot.h"

#include "config_alarm_utilities/modules/coutputfile.h"
#include "platform/host/testsupport/unwritable_file.h"
#include "platform/profile/profile_qt.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using slotcast::ModuleFile;
using slotcast::ProcessSlot;

namespace {

// Writes bytes to path and reports true only when the file opened and every byte went out; the
// tests use it to lay down files for load and save to meet.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// An empty array when the file cannot be opened, so a comparison against a file that is not there
// only passes when empty bytes are expected.
QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every known [System] key in the order the writer puts them, then a Driver line, and no template
// lines; so a write of a file parsed from it begins with these same bytes, as rowsFromTheCaller
// and the save tests check.
const QByteArray kHead = "[System]\nName=Out\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"
                         "Module=alm_zelk_op\nAlmSystem=S1\n[ZELK_CONFIG]\nDriver=3\n";

ModuleFile parsed(const QByteArray &bytes)
{
    ModuleFile file;
    file.parse(bytes);
    return file;
}

// The [Process] section a write of the file's own slots gives.
QByteArray processSection(const ModuleFile &file)
{
    // The file's own rows: what an unchanged save would give.
    const QByteArray out = file.toBytes(file.slotRows());
    const qsizetype at = out.indexOf("[Process]\n");
    // The 10 bytes of "[Process]\n" are skipped; whatever follows, unknown sections written after
    // [Process] included, is returned. Empty when the header is missing.
    return at < 0 ? QByteArray() : out.mid(at + 10);
}

} // namespace

class TestModuleFile : public QObject
{
    Q_OBJECT

private slots:
    void exampleRoundTrip();
    void processLines_data();
    void processLines();
    void rowsFromTheCaller();
    void driver_data();
    void driver();
    void crLfReadsAsLf();
    void systemKeysAsTheListReadsThem();
    void unknownContentKept();
    void repeatedSections();
    void templatesPassThrough();
    void moduleWordAndDb();
    void loadRefusesWhatIsNoFile();
    void failedSaveKeepsTheOldFile_data();
    void failedSaveKeepsTheOldFile();
    void sameBytesNotWrittenAgain();
};

// The fixture holds nothing the reader does not understand, so writing its own slots must give its
// bytes back unchanged.
void TestModuleFile::exampleRoundTrip()
{
    const QString path = QFINDTESTDATA("fixtures/al_out_0001.cfg");
    ModuleFile file;
    QVERIFY(file.load(path));
    QCOMPARE(file.name, QStringLiteral("OutA"));
    QCOMPARE(file.configTool, QStringLiteral("Home/Alarms/Outputs/Zelk Output"));
    QCOMPARE(file.moduleValue, QStringLiteral("alm_zelk_op"));
    QVERIFY(file.hasModule);
    QCOMPARE(file.almSystem, QStringLiteral("S1"));
    QVERIFY(file.hasDriver);
    QCOMPARE(file.driver, 12);
    QCOMPARE(file.templateLines, QStringList{"amp=100,10,'AMP1'"});
    QCOMPARE(file.instanceLines, QStringList{"amp=AMP1,AMP2,"});
    QCOMPARE(file.processSlots.size(), 6);
    QCOMPARE(file.slotOf("AMP2_warn"), QStringLiteral("112"));
    QVERIFY(file.slotOf("P3").isEmpty());
    QVERIFY(file.systemLines.isEmpty() && file.configLines.isEmpty() && file.preamble.isEmpty()
            && file.otherSections.isEmpty());

    // Written back byte for byte.
    QCOMPARE(file.toBytes(file.slotRows()), bytesOf(path));
}

void TestModuleFile::processLines_data()
{
    QTest::addColumn<QByteArray>("lines");      // under [Process]
    QTest::addColumn<QString>("process");
    QTest::addColumn<QString>("slot");          // the text read
    QTest::addColumn<QByteArray>("written");    // [Process] as written back

    // The first and last slot are written back; 0, 4091, a word and a negative number are read but
    // give no line, so their written column is empty.
    QTest::newRow("slot") << QByteArray("P=17\n") << "P" << "17" << QByteArray("P=17\n");
    QTest::newRow("last slot") << QByteArray("P=4090\n") << "P" << "4090" << QByteArray("P=4090\n");
    QTest::newRow("0") << QByteArray("P=0\n") << "P" << "0" << QByteArray();
    QTest::newRow("4091") << QByteArray("P=4091\n") << "P" << "4091" << QByteArray();
    QTest::newRow("a word") << QByteArray("P=word\n") << "P" << "word" << QByteArray();
    QTest::newRow("negative") << QByteArray("P=-5\n") << "P" << "-5" << QByteArray();
    // The later text replaces the earlier, but P keeps the place of its first line, so it is still
    // written before Q.
    QTest::newRow("two lines for one process")
        << QByteArray("P=5\nQ=6\nP=7\n") << "P" << "7" << QByteArray("P=7\nQ=6\n");
    // The slot is split off at the last "=", so the name keeps its own "=".
    QTest::newRow("a name with =") << QByteArray("a=b=5\n") << "a=b" << "5" << QByteArray("a=b=5\n");
    QTest::newRow("blank before the number")
        << QByteArray("P= 12\n") << "P" << " 12" << QByteArray("P=12\n");
    QTest::newRow("sign and zeros") << QByteArray("P=+012\n") << "P" << "+012" << QByteArray("P=12\n");
    QTest::newRow("no =") << QByteArray("P\n") << "P" << "" << QByteArray();
    QTest::newRow("blanks around the line")
        << QByteArray("  P=9 \t\n") << "P" << "9" << QByteArray("P=9\n");
    // Only the whole line is trimmed, not the name, so "P " is a process of its own.
    QTest::newRow("blank before = is the name's")
        << QByteArray("P =9\n") << "P " << "9" << QByteArray("P =9\n");
    // A line with nothing before "=" gives no process that slotOf("") reports, and nothing is
    // written back.
    QTest::newRow("no name") << QByteArray("=5\n") << "" << "" << QByteArray();
    // A comment line is no process; it is kept and written after the process lines, whatever its
    // place when read.
    QTest::newRow("comment kept") << QByteArray(";P=5\nQ=1\n") << ";P" << ""
                                  << QByteArray("Q=1\n;P=5\n");
}

void TestModuleFile::processLines()
{
    QFETCH(QByteArray, lines);
    QFETCH(QString, process);
    QFETCH(QString, slot);
    QFETCH(QByteArray, written);
    // kHead supplies [System] and [ZELK_CONFIG], so only the [Process] part varies between rows.
    const ModuleFile file = parsed(kHead + "[Process]\n" + lines);
    QCOMPARE(file.slotOf(process), slot);
    QCOMPARE(processSection(file), written);
    // What was written reads back as written.
    QCOMPARE(processSection(parsed(kHead + "[Process]\n" + written)), written);
}

// Traced: Gone is not among the rows, so it is dropped. D's 4091 is past the last slot and C has
// no text, so neither gets a line. E's "0012" reads as 12 and is written so.
void TestModuleFile::rowsFromTheCaller()
{
    const ModuleFile file = parsed(kHead + "[Process]\nGone=9\nA=1\n");
    // The page's rows, in its display order: a process the file does not
    // name gets its line, one the rows lack loses it, rows without a slot
    // have none.
    const QList<ProcessSlot> rows{{"B", "3"}, {"A", "1"}, {"C", ""}, {"D", "4091"}, {"E", "0012"}};
    QCOMPARE(processSection(file), QByteArray("Gone=9\nA=1\n"));
    const QByteArray out = file.toBytes(rows);
    QVERIFY(out.endsWith("[Process]\nB=3\nA=1\nE=12\n"));
    QVERIFY(out.startsWith(kHead));
}

void TestModuleFile::driver_data()
{
    QTest::addColumn<QByteArray>("config");   // [ZELK_CONFIG] lines
    QTest::addColumn<bool>("hasDriver");
    QTest::addColumn<int>("driver");

    QTest::newRow("number") << QByteArray("Driver=12\n") << true << 12;
    QTest::newRow("missing") << QByteArray("Baud=9600\n") << false << 0;
    QTest::newRow("no number") << QByteArray("Driver=abc\n") << true << 0;
    QTest::newRow("negative") << QByteArray("Driver=-5\n") << true << 0;
    // A value above the range is held at 999, while one too large for an int reads as no number,
    // 0.
    QTest::newRow("past 999") << QByteArray("Driver=5000\n") << true << 999;
    QTest::newRow("past int") << QByteArray("Driver=99999999999999\n") << true << 0;
    QTest::newRow("blank and sign") << QByteArray("Driver= +7\n") << true << 7;
    QTest::newRow("the last line counts") << QByteArray("Driver=1\nDriver=2\n") << true << 2;
    // Key names in [ZELK_CONFIG] count letter case, so this line is one of its other lines and
    // hasDriver stays false.
    QTest::newRow("letter case counts") << QByteArray("driver=5\n") << false << 0;
}

void TestModuleFile::driver()
{
    QFETCH(QByteArray, config);
    QFETCH(bool, hasDriver);
    QFETCH(int, driver);
    const ModuleFile file = parsed("[System]\nName=X\n[ZELK_CONFIG]\n" + config + "[Process]\n");
    QCOMPARE(file.hasDriver, hasDriver);
    QCOMPARE(file.driver, driver);
    // Written as the decimal number, which reads back the same.
    const ModuleFile again = parsed(file.toBytes({}));
    QVERIFY(again.hasDriver);
    QCOMPARE(again.driver, driver);
    // The Driver line comes first in [ZELK_CONFIG], right after its header, ahead of the other
    // lines.
    QVERIFY(file.toBytes({}).contains("[ZELK_CONFIG]\nDriver=" + QByteArray::number(driver) + "\n"));
}

void TestModuleFile::crLfReadsAsLf()
{
    QByteArray lf;
    {
        QFile f(QFINDTESTDATA("fixtures/al_out_0001.cfg"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        lf = f.readAll();
    }
    QByteArray crlf = lf;
    // Every line of the fixture now ends in CR LF; the reader must strip the CR from names and
    // values alike.
    crlf.replace("\n", "\r\n");
    const ModuleFile a = parsed(lf);
    const ModuleFile b = parsed(crlf);
    QCOMPARE(b.name, a.name);
    QCOMPARE(b.almSystem, a.almSystem);
    QCOMPARE(b.driver, a.driver);
    QCOMPARE(b.templateLines, a.templateLines);
    QCOMPARE(b.instanceLines, a.instanceLines);
    QCOMPARE(b.slotOf("AMP1_warn"), QStringLiteral("102"));
    // The writer ends every line with one line feed.
    QCOMPARE(b.toBytes(b.slotRows()), lf);
}

void TestModuleFile::systemKeysAsTheListReadsThem()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("al_out_0001.cfg");
    // The header is lowercase, key names vary in case and carry blanks, and Name appears twice,
    // which tests how the profile functions read them.
    QVERIFY(put(path, "[system]\nName = X \nCONFIGTOOL= Home/Alarms/Outputs/Zelk Output\n"
                      " module =alm_zelk_opdb\nName=Second\nalmsystem = S2\n[Process]\nP=1\n"));
    ModuleFile file;
    QVERIFY(file.load(path));
    // The module list reads these keys through the profile functions.
    QCOMPARE(file.name, QStringLiteral("X"));
    QCOMPARE(file.name, zelk::readSystemKey(path, QStringLiteral("Name")));
    QCOMPARE(file.configTool, zelk::readSystemKey(path, QStringLiteral("ConfigTool")));
    QVERIFY(zelk::isOutputFileOf(path, QStringLiteral("Home/Alarms/Outputs/Zelk Output")));
    QCOMPARE(file.moduleValue, QStringLiteral("alm_zelk_opdb"));
    QCOMPARE(file.almSystem, QStringLiteral("S2"));
    QCOMPARE(file.slotOf("P"), QStringLiteral("1"));
    // The repeated Name line is dropped: it is not kept among the other lines.
    QVERIFY(file.systemLines.isEmpty());
}

void TestModuleFile::unknownContentKept()
{
    const QByteArray bytes =
        "; written by hand\n"
        "[System]\nName=Out\nFoo=1\n; a note\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"
        "[Extra]\nKey=Value\nno equals\n"
        "[ZELK_CONFIG]\nBaud=9600\nDriver=4\n ; spaced note\n"
        "[process]\nLower=1\n"
        "[Process]\nP=2\n";
    ModuleFile file = parsed(bytes);
    // "[process]" differs from "[Process]" in case, so it is an unknown section and Lower is no
    // process.
    QCOMPARE(file.slotOf("Lower"), QString());   // section names are exact
    // The bytes have no AlmSystem; set here so the expected text reads AlmSystem=S1 rather than an
    // empty value.
    file.almSystem = QStringLiteral("S1");
    // Written order: the lines above the first section, then [System]'s known keys in fixed order
    // before its other lines. [ZELK_CONFIG] follows with Driver first, then [Process], then the
    // unknown sections in the order read.
    const QByteArray expected =
        "; written by hand\n"
        "[System]\nName=Out\nConfigTool=Home/Alarms/Outputs/Zelk Output\nModule=alm_zelk_op\n"
        "AlmSystem=S1\nFoo=1\n; a note\n"
        "[ZELK_CONFIG]\nDriver=4\nBaud=9600\n ; spaced note\n"
        "[Process]\nP=2\n"
        "[Extra]\nKey=Value\nno equals\n"
        "[process]\nLower=1\n";
    QCOMPARE(file.toBytes(file.slotRows()), expected);
    // Reading the written bytes and writing again gives the same bytes.
    QCOMPARE(parsed(expected).toBytes(file.slotRows()), expected);
}

void TestModuleFile::repeatedSections()
{
    const ModuleFile file = parsed("[System]\nName=A\n[Process]\nP=1\nQ=2\n[ZELK_CONFIG]\nDriver=5\n"
                                   "[System]\nName=B\nAlmSystem=S\n[Process]\nP=3\n"
                                   "[ZELK_CONFIG]\nDriver=6\n");
    // [System] keys are searched over both [System] sections; the first Name wins. AlmSystem comes
    // from the second, as the first has none.
    QCOMPARE(file.name, QStringLiteral("A"));
    QCOMPARE(file.almSystem, QStringLiteral("S"));
    // Driver takes the last line's value across both sections.
    QCOMPARE(file.driver, 6);
    // The [Process] sections merge: P's later 3 replaces its 1 but keeps its first place.
    QCOMPARE(processSection(file), QByteArray("P=3\nQ=2\n"));
}

void TestModuleFile::templatesPassThrough()
{
    const ModuleFile file = parsed(kHead + "[Instances]\nRacks=RK1,,RK2,\n[Process]\nP=1\n"
                                   "[Templates]\nRacks=100,20,'RK,A'\n  odd line\n");
    // Template lines are kept as read, leading blanks included.
    QCOMPARE(file.templateLines, (QStringList{"Racks=100,20,'RK,A'", "  odd line"}));
    QCOMPARE(file.instanceLines, QStringList{"Racks=RK1,,RK2,"});
    // The writer places [Templates] and [Instances] ahead of [Process], whatever order they were
    // read in.
    QVERIFY(file.toBytes({}).contains("[Templates]\nRacks=100,20,'RK,A'\n  odd line\n"
                                      "[Instances]\nRacks=RK1,,RK2,\n[Process]\n"));

    // Without template lines neither section is written, and [Process]
    // always is.
    const ModuleFile bare = parsed(kHead + "[Instances]\nRacks=RK1,\n");
    QCOMPARE(bare.toBytes({}), kHead + "[Process]\n");

    // A template line given that would read as a header does not become one.
    ModuleFile made = parsed(kHead);
    made.templateLines = QStringList{"[Racks]"};
    made.instanceLines = QStringList{"Racks=\r"};
    const ModuleFile back = parsed(made.toBytes({}));
    // A line that would begin with "[" has that byte written as "?", and a CR inside a line is
    // written as "?" too. So reading back neither starts a section nor splits a line.
    QCOMPARE(back.templateLines, QStringList{"?Racks]"});
    QCOMPARE(back.instanceLines, QStringList{"Racks=?"});
}

void TestModuleFile::moduleWordAndDb()
{
    ModuleFile file = parsed("[System]\nName=A\n");
    QVERIFY(!file.hasModule);
    // A file read without a Module line still gets the Module word on writing.
    QVERIFY(file.toBytes({}).contains("\nModule=alm_zelk_op\n"));
    // The page sets db from the plug-in's flag before it writes.
    zelk::OutputDbFlag flag;
    flag.noteRead(parsed("[System]\nModule=alm_zelk_opdb\n"));
    file.db = flag.isSet();
    QVERIFY(file.toBytes({}).contains("\nModule=alm_zelk_opdb\n"));
    // A file without templates is written without [Templates] and
    // [Instances], its [Process] line even with no slot.
    QCOMPARE(file.toBytes({}),
             QByteArray("[System]\nName=A\nConfigTool=\nModule=alm_zelk_opdb\nAlmSystem=\n"
                        "[ZELK_CONFIG]\nDriver=0\n[Process]\n"));
}

void TestModuleFile::loadRefusesWhatIsNoFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ModuleFile file = parsed(kHead + "[Process]\nP=1\n");
    // A missing path fails, and so does a folder; after both, the content parsed before is
    // unchanged.
    QVERIFY(!file.load(dir.filePath("missing.cfg")));
    QVERIFY(!file.load(dir.path()));
    QCOMPARE(file.name, QStringLiteral("Out"));
    QCOMPARE(file.slotOf("P"), QStringLiteral("1"));
}

void TestModuleFile::failedSaveKeepsTheOldFile_data()
{
    // Adds the readOnlyFolder column that the test reads below.
    zelk::testsupport::UnwritableFile::addRows();
}

void TestModuleFile::failedSaveKeepsTheOldFile()
{
    QFETCH(bool, readOnlyFolder);
    const QByteArray old = "[System]\nName=Old\n";
    const ModuleFile file = parsed(kHead);
    zelk::testsupport::UnwritableFile target(QStringLiteral("al_out_0001.cfg"), readOnlyFolder, old);
    QVERIFY(target.isValid());
    QString error;
    // Writing is refused here; save must report false with a reason and leave the old bytes.
    QVERIFY(!file.save(target.path(), {}, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(target.keptOld());

    // And a save that can write replaces the file whole.
    const QString good = target.dir() + QStringLiteral("/al_out_0002.cfg");
    QVERIFY(put(good, old));
    QVERIFY(file.save(good, {{"P", "5"}}));
    // The whole old content is gone: nothing of "Name=Old" remains after the save.
    QCOMPARE(bytesOf(good), kHead + "[Process]\nP=5\n");
}

// A save that would give the file's own bytes leaves the file as it is (its
// time stamp too); any other replaces it.
void TestModuleFile::sameBytesNotWrittenAgain()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("al_out_0001.cfg");
    const ModuleFile file = parsed(kHead);
    QVERIFY(file.save(path, {{"P", "5"}}));
    // An hour back, far enough that a rewrite now cannot share its time stamp.
    const QDateTime old = QDateTime::currentDateTimeUtc().addSecs(-3600);
    auto setOld = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadWrite) && f.setFileTime(old, QFileDevice::FileModificationTime);
    };
    QVERIFY(setOld());
    // " 5" is written as 5 and Q's slot 0 gives no line, so the bytes equal those of the first
    // save.
    QVERIFY(file.save(path, {{"P", " 5"}, {"Q", "0"}}));   // the same bytes
    // Compared in whole seconds, as the file system may not keep finer time.
    QCOMPARE(QFileInfo(path).lastModified().toUTC().toSecsSinceEpoch(), old.toSecsSinceEpoch());
    QVERIFY(file.save(path, {{"P", "6"}}));
    QCOMPARE(bytesOf(path), kHead + "[Process]\nP=6\n");
    // Different bytes do replace the file, so its time stamp moves to now.
    QVERIFY(QFileInfo(path).lastModified().toUTC() > old.addSecs(60));
}

QTEST_GUILESS_MAIN(TestModuleFile)
#include "tst_module_file.moc"
