// The shared frame of the input module files: names and numbers, the module
// list record and its [System] keys, the reload stamp, the section reader's
// header rules, and a module file read and written through a codec.

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/modules/latin1text.h"
#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/modulenames.h"
#include "config_alarm_utilities/modules/sections.h"
#include "platform/host/testsupport/file_clock.h"
#include "platform/host/testsupport/file_size_limit.h"
#include "platform/profile/profile_qt.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>
#include <QThread>

#include <atomic>
#include <cerrno>
#include <cstring>

using namespace zelk;

namespace {

// A codec of a made-up flavour: each section "[Item_N]" is one record
// holding its number and every line of the section as read.
struct Item
{
    int number = 0;
    QStringList lines;
};

struct ItemCodec
{
    using Record = Item;
    static constexpr HeaderRule kHeaderRule = HeaderRule::LeadingBracket;
    static QString defaultConfigTool() { return QStringLiteral("Home/Test/Items"); }
    static QLatin1String moduleWord() { return QLatin1String("items"); }
    struct Reader
    {
        bool read(const Latin1Section &s, std::vector<std::unique_ptr<Item>> &records)
        {
            if (!s.name.startsWith(QLatin1String("Item_")))
                return false;
            auto item = std::make_unique<Item>();
            item->number = parseInteger(s.name.mid(5));
            item->lines = s.rawLines().mid(1);
            records.push_back(std::move(item));
            return true;
        }
    };
    static void write(QByteArray &out, QList<const Item *> items)
    {
        for (const Item *item : items) {
            out.append("[Item_" + QByteArray::number(item->number) + "]\n");
            for (const QString &l : item->lines) {
                appendLatin1(out, l);
                out.append('\n');
            }
        }
    }
};

using ItemFile = ModuleFile<ItemCodec>;

// The same flavour read by a reader that walks the lines of its sections
// itself: the frame hands them over unsplit.
struct WalkingItemCodec : ItemCodec
{
    struct Reader
    {
        static constexpr bool kWalksLines = true;
        bool read(const Latin1Section &s, std::vector<std::unique_ptr<Item>> &records)
        {
            if (!s.name.startsWith(QLatin1String("Item_")) || !s.lines.empty())
                return false;
            auto item = std::make_unique<Item>();
            item->number = parseInteger(s.name.mid(5));
            forEachLine(s.body, [&](const Latin1Line &l) { item->lines << QString(l.raw); });
            records.push_back(std::move(item));
            return true;
        }
    };
};

// The same flavour read in chunks: each chunk's reader reports the numbers
// it read, in its own list, until the frame flushes it into `flushed`.
QStringList flushed;
struct ChunkedItemCodec : ItemCodec
{
    struct Reader
    {
        static constexpr bool kWalksLines = true;
        WalkingItemCodec::Reader walking;
        QStringList reports;
        bool read(const Latin1Section &s, std::vector<std::unique_ptr<Item>> &records)
        {
            if (!walking.read(s, records))
                return false;
            reports << QString::number(records.back()->number);
            return true;
        }
        Reader chunkReader() const { return Reader(); }
        void flushReports()
        {
            flushed << reports;
            reports.clear();
        }
    };
};

bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestModuleFrame : public QObject
{
    Q_OBJECT

private slots:
    void entryNames_data();
    void entryNames();
    void firstFreeNumber();
    void acqFileRecord();
    void acqFileFromDeliveredFile();
    void systemKeysReadAgainOnlyWhenTheFileChanged();
    void profileKeysOncePerVersion();
    void stampSeesSizeAndTime();
    void headerRules_data();
    void headerRules();
    void inputNumbers_data();
    void inputNumbers();
    void inputSectionNames_data();
    void inputSectionNames();
    void linesRoomCountsLineFeeds();
    void recordsWrittenInChunksAsInTurn();
    void bodiesSplitAsLines_data();
    void bodiesSplitAsLines();
    void frameKeepsWhatItDoesNotRead();
    void saveRefusesReadOnlyFile();
    void saveOnAFullDiskKeepsTheOldFile();
    void sharedTexts();
    void frameEscapesSystemValues();
    void chunkedReading_data();
    void chunkedReading();
    void largeFileLoadedAsParsed();
    void namesOnlyReading();
    void driverStatusRule_data();
    void driverStatusRule();
    void headReading_data();
    void headReading();
    void leadingIntegers_data();
    void leadingIntegers();
};

void TestModuleFrame::entryNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("number");
    QTest::newRow("plain") << "al_acq_0007.cfg" << 7;
    QTest::newRow("upper case") << "AL_ACQ_0123.CFG" << 123;
    QTest::newRow("mixed case") << "Al_aCq_0042.cFg" << 42;
    QTest::newRow("letter beyond ASCII") << QString::fromUtf8("ál_acq_0001.cfg") << -1;
    QTest::newRow("digits beyond ASCII") << QString::fromUtf8("al_acq_٠٠٠١.cfg") << -1;
    QTest::newRow("other dot") << "al_acq_0001xcfg" << -1;
    QTest::newRow("short") << "al_acq_7.cfg" << -1;
    QTest::newRow("long") << "al_acq_00007.cfg" << -1;
    QTest::newRow("sign") << "al_acq_+007.cfg" << -1;
    QTest::newRow("other") << "al_out_0001.cfg" << -1;
}

void TestModuleFrame::entryNames()
{
    QFETCH(QString, entry);
    QFETCH(int, number);
    QCOMPARE(moduleNumberOfEntry(entry), number);
    if (number > 0)
        QCOMPARE(moduleEntryName(number), entry.toLower());
    QCOMPARE(moduleFilePath(QStringLiteral("Plant1"), 3),
             QStringLiteral("config/alarms/Plant1/inputs/al_acq_0003.cfg"));
}

void TestModuleFrame::acqFileRecord()
{
    cAcqFile f(QStringLiteral("config/alarms/S/inputs/al_acq_0002.cfg"), QStringLiteral("Mod"),
               2, QStringLiteral("Home/Alarms/Inputs/cZELK acquisition"), true);
    QVERIFY(!f.isModified());
    QVERIFY(f.lastModified().isNull());
    QVERIFY(f.isDb());
    QCOMPARE(f.number(), 2);
    f.setModified();
    QVERIFY(f.isModified());
    f.clearModified();
    QVERIFY(!f.isModified());
    f.setName(QStringLiteral("New"));
    f.setConfigTool(QStringLiteral("X"));
    QCOMPARE(f.name(), QStringLiteral("New"));
    QCOMPARE(f.configTool(), QStringLiteral("X"));

    QTemporaryDir dir;
    const QString path = dir.filePath("f.cfg");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    const QDateTime when(QDate(2004, 5, 1), QTime(10, 0));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    file.close();
    f.setLastModified(path);
    QCOMPARE(f.lastModified(), when);
    f.setLastModified(dir.filePath("missing.cfg"));
    QVERIFY(f.lastModified().isNull());
}

void TestModuleFrame::acqFileFromDeliveredFile()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkpath("config/alarms/S/inputs"));
    auto put = [&root](const QString &rel, const QByteArray &bytes) {
        QFile f(root.filePath(rel));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    const QString tool = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
    const QString mine = QStringLiteral("config/alarms/S/inputs/AL_ACQ_0007.CFG");
    QVERIFY(put(mine, "[System]\r\nModule=inwatchdb\r\nName=Boiler\r\nConfigTool=" + tool.toLatin1()
                          + "\r\n"));
    const QString other = QStringLiteral("config/alarms/S/inputs/al_acq_0008.cfg");
    QVERIFY(put(other, "[System]\nModule=linkguard\nName=Drivers\n"
                       "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"));
    const QString badName = QStringLiteral("config/alarms/S/inputs/al_acq_7.cfg");
    QVERIFY(put(badName, "[System]\nConfigTool=" + tool.toLatin1() + "\n"));

    const auto file = cAcqFile::fromFile(root.path(), mine, tool);
    QVERIFY(file);
    QCOMPARE(file->number(), 7);
    QCOMPARE(file->name(), QStringLiteral("Boiler"));
    QCOMPARE(file->fileName(), mine);
    QVERIFY(file->isDb());
    QVERIFY(!file->lastModified().isNull());
    QVERIFY(!cAcqFile::fromFile(root.path(), other, tool));
    QVERIFY(!cAcqFile::fromFile(root.path(), badName, tool));
    QVERIFY(!cAcqFile::fromFile(root.path(), QStringLiteral("config/alarms/S/inputs/al_acq_0009.cfg"),
                                tool));

    const ModuleSystemKeys keys = ModuleSystemKeys::read(root.filePath(other));
    QCOMPARE(keys.name, QStringLiteral("Drivers"));
    QCOMPARE(keys.module, QStringLiteral("linkguard"));
    QVERIFY(!keys.isDb());
}

// The keys read of a file are kept with its signature: an unchanged file
// is not read again, a file rewritten in place or replaced with its size
// and times kept is (its change time moved), and so is one whose times were
// too recent at the read for a change to show.
void TestModuleFrame::systemKeysReadAgainOnlyWhenTheFileChanged()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString path = root.filePath(QStringLiteral("al_acq_0001.cfg"));
    // Each read below would parse the file again: the profile functions'
    // own copies are forgotten before it.
    const auto readParsing = [](const QString &file, FileStamp *stamp = nullptr) {
        clearProfileCache();
        const quint64 before = profileStats().parses;
        const QString name = ModuleSystemKeys::read(file, stamp).name;
        return std::make_pair(name, profileStats().parses - before);
    };
    // Past a tick of the file clock since the file's last change.
    const auto settle = [] { QThread::msleep(100); };
    QVERIFY(put(path, "[System]\nName=one\nConfigTool=T\n"));
    settle();
    FileStamp stamp;
    QVERIFY(!ModuleSystemKeys::isKept(path));
    QCOMPARE(readParsing(path, &stamp), std::make_pair(QStringLiteral("one"), quint64(1)));
    QCOMPARE(stamp, FileStamp::of(path));
    // Kept: the next read takes them (what a read ahead leaves alone).
    QVERIFY(ModuleSystemKeys::isKept(path));
    QCOMPARE(readParsing(path, &stamp), std::make_pair(QStringLiteral("one"), quint64(0)));
    QCOMPARE(stamp, FileStamp::of(path));

    for (const bool inPlace : {true, false}) {
        const QByteArray name = inPlace ? "eno" : "neo";
        testsupport::waitForTheFileClock();
        QVERIFY(testsupport::changeKeepingSizeAndTime(path, "[System]\nName=" + name + "\nConfigTool=T\n", inPlace));
        QCOMPARE(FileStamp::of(path), stamp);
        settle();
        QVERIFY(!ModuleSystemKeys::isKept(path));
        QCOMPARE(readParsing(path), std::make_pair(QString::fromLatin1(name), quint64(1)));
        QCOMPARE(readParsing(path), std::make_pair(QString::fromLatin1(name), quint64(0)));
        // The other reader of the keys takes what this one kept.
        clearProfileCache();
        const quint64 before = profileStats().parses;
        QCOMPARE(ModuleSystemKeys::readProfileKeys(path).name, QString::fromLatin1(name));
        QCOMPARE(profileStats().parses, before);
    }

    // A time still to come at the read: read each time.
    const QString later = root.filePath(QStringLiteral("al_acq_0002.cfg"));
    QVERIFY(put(later, "[System]\nName=two\nConfigTool=T\n"));
    {
        QFile f(later);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(3600), QFileDevice::FileModificationTime));
    }
    settle();
    QCOMPARE(readParsing(later), std::make_pair(QStringLiteral("two"), quint64(1)));
    QVERIFY(!ModuleSystemKeys::isKept(later));
    QCOMPARE(readParsing(later), std::make_pair(QStringLiteral("two"), quint64(1)));

    // Keys the profile functions alone read (no look at a byte-order mark)
    // are not all read() needs; nothing there is nothing kept.
    const QString profileOnly = root.filePath(QStringLiteral("al_acq_0003.cfg"));
    QVERIFY(put(profileOnly, "[System]\nName=three\nConfigTool=T\n"));
    settle();
    QCOMPARE(ModuleSystemKeys::readProfileKeys(profileOnly).name, QStringLiteral("three"));
    QVERIFY(!ModuleSystemKeys::isKept(profileOnly));
    QCOMPARE(readParsing(profileOnly), std::make_pair(QStringLiteral("three"), quint64(0)));
    QVERIFY(ModuleSystemKeys::isKept(profileOnly));
    QVERIFY(!ModuleSystemKeys::isKept(root.filePath(QStringLiteral("al_acq_0004.cfg"))));
    QVERIFY(!ModuleSystemKeys::isKept(root.path()));
}

// The keys the profile functions give of a module file are read once per
// version of the file: asked again for the same version, nothing is read;
// a file written again (in place, the same size) is read again.
void TestModuleFrame::profileKeysOncePerVersion()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("al_out_0001.cfg"));
    QVERIFY(put(path, "[System]\nName=Main log\nConfigTool=Home/Alarms/Outputs/Database\nModule=logvaultdb\n"));
    QTest::qWait(60);   // settled: a later change shows in the file's times
    // Each read below comes from the file, not from the profile functions'
    // own copies.
    const auto readsOf = [&path](ModuleSystemKeys *keys) {
        clearProfileCache();
        resetProfileStats();
        *keys = ModuleSystemKeys::readProfileKeys(path);
        return profileStats().fileReads;
    };
    ModuleSystemKeys keys;
    QCOMPARE(readsOf(&keys), 1u);
    QCOMPARE(keys.name, QStringLiteral("Main log"));
    QCOMPARE(keys.configTool, QStringLiteral("Home/Alarms/Outputs/Database"));
    QCOMPARE(keys.module, QStringLiteral("logvaultdb"));
    QCOMPARE(readsOf(&keys), 0u);
    QCOMPARE(keys.name, QStringLiteral("Main log"));

    QVERIFY(put(path, "[System]\nName=Main LOG\nConfigTool=Home/Alarms/Outputs/Database\nModule=logvaultdb\n"));
    QCOMPARE(readsOf(&keys), 1u);
    QCOMPARE(keys.name, QStringLiteral("Main LOG"));

    // No file: no keys.
    QVERIFY(QFile::remove(path));
    clearProfileCache();
    keys = ModuleSystemKeys::readProfileKeys(path);
    QVERIFY(keys.name.isEmpty() && keys.configTool.isEmpty() && keys.module.isEmpty());
}

void TestModuleFrame::firstFreeNumber()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Whoever wrote them and in whatever letter case, the folder's files
    // take their numbers; so do the numbers given as taken.
    QVERIFY(put(dir.filePath("al_acq_0001.cfg"), "[System]\nConfigTool=Home/Other\n"));
    QVERIFY(put(dir.filePath("AL_ACQ_0003.CFG"), ""));
    QVERIFY(put(dir.filePath("al_acq_7.cfg"), ""));
    QCOMPARE(firstFreeModuleNumber(dir.path(), {}), 2);
    QCOMPARE(firstFreeModuleNumber(dir.path(), {2}), 4);
    QCOMPARE(firstFreeModuleNumber(dir.path(), {2, 4, 5}), 6);
    // A folder that is not there takes nothing.
    QCOMPARE(firstFreeModuleNumber(dir.filePath("none"), {1}), 2);
    // Every number taken: none is free.
    QSet<int> all;
    for (int n = 1; n <= kLastModuleNumber; ++n)
        all.insert(n);
    QCOMPARE(firstFreeModuleNumber(dir.path(), all), 0);
}

void TestModuleFrame::stampSeesSizeAndTime()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("proc_def.cfg");
    QVERIFY(FileStamp::of(path).isNull());
    QVERIFY(FileStamp::of(QString()).isNull());
    QVERIFY(put(path, "[A]\nRule=OR\n"));
    const QDateTime when(QDate(2004, 5, 1), QTime(10, 0));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    const FileStamp first = FileStamp::of(path);
    QVERIFY(!first.isNull());
    QCOMPARE(first.size, 12);
    QCOMPARE(first.modified, when);
    QCOMPARE(FileStamp::of(path), first);
    // The stamp of a path is the one its QFileInfo gives, through a link
    // and for a folder too; a broken link has none.
    QCOMPARE(first, FileStamp::of(QFileInfo(path)));
    const QString link = dir.filePath("link.cfg");
    QVERIFY(QFile::link(path, link));
    QCOMPARE(FileStamp::of(link), FileStamp::of(QFileInfo(link)));
    QCOMPARE(FileStamp::of(link).size, 12);
    QCOMPARE(FileStamp::of(dir.path()), FileStamp::of(QFileInfo(dir.path())));
    QVERIFY(QFile::link(dir.filePath("none"), dir.filePath("broken.cfg")));
    QVERIFY(FileStamp::of(dir.filePath("broken.cfg")).isNull());
    // Another content of another size within the same second: changed.
    QVERIFY(put(path, "[A]\nRule=AND\n"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QVERIFY(FileStamp::of(path) != first);
}

void TestModuleFrame::headerRules_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("anywhere");   // a header by the device-input rule
    QTest::addColumn<bool>("leading");    // ... by the driver-status rule
    QTest::addColumn<bool>("enclosed");   // ... by the process file's rule
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << "[Input_0001]" << true << true << true << "Input_0001";
    QTest::newRow("blanks before") << " \t[System]" << true << true << true << "System";
    QTest::newRow("text before") << "Name=Pumps [North]" << true << false << false << "North";
    QTest::newRow("text after") << "[A] x" << true << true << false << "A";
    QTest::newRow("blanks after") << "[B] \t" << true << true << true << "B";
    QTest::newRow("no-break space before")
        << QString::fromUtf8("\u00a0[C]") << true << false << true << "C";
    QTest::newRow("last bracket") << "[A]b]" << true << true << true << "A]b";
    QTest::newRow("empty name") << "[]" << true << true << true << "";
    QTest::newRow("no close") << "[Open" << false << false << false << "";
    QTest::newRow("close first") << "]x[" << false << false << false << "";
    QTest::newRow("comment") << ";[Not]" << false << false << false << "";
}

void TestModuleFrame::headerRules()
{
    QFETCH(QString, line);
    QFETCH(bool, anywhere);
    QFETCH(bool, leading);
    QFETCH(bool, enclosed);
    QFETCH(QString, name);
    const QString text = "[First]\nKey=1\n" + line + "\nAfter=2\n";
    const QList<Section> byPair = splitSections(text, HeaderRule::BracketPair);
    const QList<Section> byLead = splitSections(text, HeaderRule::LeadingBracket);
    const QList<Section> byEnclosed = splitSections(text, HeaderRule::Enclosed);
    QCOMPARE(byPair.size(), anywhere ? 3 : 2);
    QCOMPARE(byLead.size(), leading ? 3 : 2);
    QCOMPARE(byEnclosed.size(), enclosed ? 3 : 2);
    if (anywhere)
        QCOMPARE(byPair.last().name.toString(), name);
    if (leading)
        QCOMPARE(byLead.last().name.toString(), name);
    if (enclosed)
        QCOMPARE(byEnclosed.last().name.toString(), name);
    // Not a header: a key line (or a comment) of the first section.
    if (!leading)
        QCOMPARE(byLead.at(1).keyMap().value("After"), QStringLiteral("2"));
    // The Latin-1 reader splits alike.
    const QByteArray bytes = text.toLatin1();
    for (const HeaderRule rule : {HeaderRule::LeadingBracket, HeaderRule::Enclosed}) {
        int count = 0;
        forEachSection(QLatin1String(bytes), [&count](const Latin1Section &) { ++count; }, rule);
        QCOMPARE(count, rule == HeaderRule::Enclosed ? byEnclosed.size() : byLead.size());
    }
}

void TestModuleFrame::inputNumbers_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<int>("number");
    QTest::newRow("four digits") << "Input_0001" << 1;
    QTest::newRow("two digits") << "Input_12" << 12;
    QTest::newRow("five digits") << "Input_10000" << 10000;
    QTest::newRow("nine digits") << "Input_123456789" << 123456789;
    QTest::newRow("ten digits") << "Input_1234567890" << 1234567890;
    QTest::newRow("beyond int") << "Input_9999999999" << 0;
    QTest::newRow("digits then text") << "Input_3a" << 3;
    QTest::newRow("inside a name") << "x Input_7 y" << 7;
    QTest::newRow("later tag with digits") << "Input_a Input_3" << 3;
    QTest::newRow("no digits") << "Input_" << -1;
    QTest::newRow("no tag") << "System" << -1;
}

void TestModuleFrame::inputNumbers()
{
    QFETCH(QString, section);
    QFETCH(int, number);
    const QByteArray bytes = section.toLatin1();
    QCOMPARE(inputNumberOfSection(QLatin1String(bytes)), number);
}

// The name both input plug-ins write for an input number ("%04d" after
// "Input_"), read back as that number.
void TestModuleFrame::inputSectionNames_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("section");
    QTest::newRow("zero") << 0 << "Input_0000";
    QTest::newRow("one digit") << 7 << "Input_0007";
    QTest::newRow("four digits") << 1234 << "Input_1234";
    QTest::newRow("five digits") << 12345 << "Input_12345";
    QTest::newRow("largest") << 2147483647 << "Input_2147483647";
    QTest::newRow("negative, the sign in the width") << -5 << "Input_-005";
    QTest::newRow("smallest") << int(-2147483647 - 1) << "Input_-2147483648";
}

void TestModuleFrame::inputSectionNames()
{
    QFETCH(int, number);
    QFETCH(QString, section);
    QCOMPARE(inputSectionName(number), QString::asprintf("Input_%04d", number));
    QCOMPARE(inputSectionName(number), section);
    if (number >= 0) {
        const QByteArray bytes = section.toLatin1();
        QCOMPARE(inputNumberOfSection(QLatin1String(bytes)), number);
    }
}

void TestModuleFrame::linesRoomCountsLineFeeds()
{
    QCOMPARE(linesRoom({}), qsizetype(0));
    QCOMPARE(linesRoom({QString()}), qsizetype(1));
    QCOMPARE(linesRoom({"; a comment", "Key=value", "four"}), qsizetype(12 + 10 + 5));
}

// A long list of records written in chunks on several threads gives the
// bytes of writing them in turn after what out held, each record taking
// less than the room it was given (as every codec's records do).
void TestModuleFrame::recordsWrittenInChunksAsInTurn()
{
    std::vector<QByteArray> texts;
    for (int i = 0; i < 6000; ++i)
        texts.push_back("[Input_" + QByteArray::number(i) + "]\nName=" + QByteArray(i % 37, 'x') + "\n");
    QList<const QByteArray *> records;
    QByteArray inTurn = "[System]\n";
    for (const QByteArray &text : texts) {
        records.append(&text);
        inTurn += text;
    }
    QVERIFY(chunkCount(records.size(), kRecordsPerWriteChunk) > 1 || QThread::idealThreadCount() < 2);
    QByteArray out = "[System]\n";
    writeRecords(
        out, records, [](const QByteArray &text) { return text.size() + 1 + text.size() % 5; },
        [](const QByteArray &text, char *at) {
            std::memcpy(at, text.constData(), size_t(text.size()));
            return at + text.size();
        });
    QCOMPARE(out, inTurn);
    QByteArray none = "head";
    writeRecords(none, QList<const QByteArray *>{}, [](const QByteArray &) { return qsizetype(9); },
                 [](const QByteArray &, char *at) { return at; });
    QCOMPARE(none, QByteArray("head"));
}

void TestModuleFrame::bodiesSplitAsLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray("[System]\nName=A\n[Input_0001]\nName=B\nW=1\n");
    QTest::newRow("crlf and blanks")
        << QByteArray("\r\n \t\r\n[A]\r\nK=v\r\r\n\r\n  \n;c\r\n[B] \r\nL\r\n");
    QTest::newRow("preamble and comments")
        << QByteArray("; top\nloose line\n;[Not]\n[A]\n; only a comment\n[B]\n");
    QTest::newRow("brackets in values")
        << QByteArray("[A]\nName=x [y]\nT=a]b[c\n [B]x\n\t[C] \nK=[v]\n");
    QTest::newRow("header after header") << QByteArray("[A]\n[B]\n[C]\nK=1");
    QTest::newRow("no close, last bracket") << QByteArray("[A\nK=1\n[B]c]\n=x\n[]\n");
    QTest::newRow("no line end") << QByteArray("[A]\nK=1\n[B]");
    QTest::newRow("lone carriage returns") << QByteArray("\r[A]\nK\r=1\n\r\r\n[B]\r");
    QTest::newRow("no-break space") << QByteArray("\xa0[A]\nK=1\n[B]\xa0\nL=2\n");
    QTest::newRow("empty") << QByteArray();
}

void TestModuleFrame::bodiesSplitAsLines()
{
    // Sections read with their lines unsplit, split afterwards, are those
    // the line reader gives, by every rule.
    QFETCH(QByteArray, text);
    const QLatin1String latin1(text.constData(), text.size());
    for (const HeaderRule rule :
         {HeaderRule::BracketPair, HeaderRule::LeadingBracket, HeaderRule::Enclosed}) {
        QList<QStringList> byLines, byBodies;
        const auto describe = [](const Latin1Section &s) {
            QStringList d {QString::number(s.hasHeader) + QString::number(s.hasKeys),
                           QString(s.header), QString(s.name)};
            for (const Latin1Line &l : s.lines)
                d << QString::number(l.comment) + QString(l.raw) + "|" + QString(l.key) + "|"
                        + QString(l.value);
            return d;
        };
        forEachSection(latin1, [&](const Latin1Section &s) { byLines << describe(s); }, rule);
        forEachSectionBody(
            latin1,
            [&](const Latin1Section &s) {
                QVERIFY(s.lines.empty());
                Latin1Section split = s;
                splitBody(split);
                byBodies << describe(split);
            },
            rule);
        QCOMPARE(byBodies, byLines);
    }
}

// A module file delivered read-only (no write bit) is not replaced, even
// for a user whom the system would let write (root); a writable one is.
// A module of 420 bytes on a full disk (a file-size limit, for root too):
// the save fails with the reason and the old file stays whole; it used to
// report success over an empty or cut file (the failing flush inside the
// commit went unnoticed).
void TestModuleFrame::saveOnAFullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_acq_0001.cfg"));
    const QByteArray old("[System]\nName=One\n");
    QVERIFY(ModuleFrame::saveFile(path, old));
    const QByteArray module = "[System]\nName=Two\n" + QByteArray(420 - 19, 'x') + "\n";
    QCOMPARE(module.size(), 420);
    QString error;
    bool saved = true;
    {
        zelk::testsupport::FileSizeLimit disk(64);
        QVERIFY(disk.isValid());
        saved = ModuleFrame::saveFile(path, module, &error);
    }
    QVERIFY(!saved);
    QCOMPARE(error, QString::fromLocal8Bit(std::strerror(EFBIG)));
    QByteArray bytes;
    QVERIFY(ModuleFrame::readFile(path, &bytes));
    QCOMPARE(bytes, old);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("al_acq_0001.cfg")});
}

void TestModuleFrame::saveRefusesReadOnlyFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_acq_0001.cfg"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[System]\nName=One\n");
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup
                                            | QFileDevice::ReadOther));
    QString error;
    QVERIFY(!ModuleFrame::saveFile(path, "[System]\nName=Two\n", &error));
    QVERIFY(!error.isEmpty());
    QByteArray bytes;
    QVERIFY(ModuleFrame::readFile(path, &bytes));
    QCOMPARE(bytes, QByteArray("[System]\nName=One\n"));
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    QVERIFY(ModuleFrame::saveFile(path, "[System]\nName=Two\n", &error));
    QVERIFY(ModuleFrame::readFile(path, &bytes));
    QCOMPARE(bytes, QByteArray("[System]\nName=Two\n"));
}

void TestModuleFrame::sharedTexts()
{
    QString kept, changed, longText;
    {
        SharedTexts texts;
        const QString a = texts.text(QLatin1String("Alpha"));
        const QString b = texts.text(QLatin1String("Beta\xe9"));
        QCOMPARE(a, QStringLiteral("Alpha"));
        QCOMPARE(b, QString::fromLatin1("Beta\xe9"));
        QCOMPARE(a.utf16()[a.size()], u'\0');
        QVERIFY(texts.text(QLatin1String("")).isEmpty());
        kept = a;
        changed = b;
        changed.append(QStringLiteral("!"));   // gets memory of its own
        changed[0] = QLatin1Char('Z');
        QCOMPARE(b, QString::fromLatin1("Beta\xe9"));
        const QByteArray big(SharedTexts::kBlockChars + 10, 'x');
        longText = texts.text(QLatin1String(big));
        QCOMPARE(longText.size(), big.size());
        // Texts after a long one go on in a block of their own.
        QCOMPARE(texts.text(QLatin1String("Gamma")), QStringLiteral("Gamma"));
    }
    // The texts outlive the reader that made them.
    QCOMPARE(kept, QStringLiteral("Alpha"));
    QCOMPARE(changed, QString::fromLatin1("Zeta\xe9!"));
    QCOMPARE(longText.count(QLatin1Char('x')), SharedTexts::kBlockChars + 10);
    // The last holder of a block may change its text in place.
    kept.append(QStringLiteral(" and more"));
    kept.prepend(QStringLiteral("> "));
    QCOMPARE(kept, QStringLiteral("> Alpha and more"));
    kept.squeeze();
    QCOMPARE(kept, QStringLiteral("> Alpha and more"));
}

void TestModuleFrame::frameKeepsWhatItDoesNotRead()
{
    const QByteArray text = "; written by hand\n"
                            "[ system ]\n"
                            "Module = itemsdb \n"
                            "; about the module\n"
                            "Owner=ops\n"
                            "name=Pumps\n"
                            "Name=Ignored, the first one wins\n"
                            "ConfigTool=Home/Test/Items\n"
                            "[Item_2]\n"
                            "A=1\n"
                            "[Notes]\n"
                            "Free text\n"
                            "x [Item_3]\n"
                            "B=2\n";
    ItemFile file;
    file.parse(text);
    QCOMPARE(file.name, QStringLiteral("Pumps"));
    QCOMPARE(file.moduleValue, QStringLiteral("itemsdb"));
    QVERIFY(file.db);
    QCOMPARE(file.preamble, QStringList {"; written by hand"});
    // A later Name is a [System] key read already: the first one wins.
    QCOMPARE(file.systemLines, (QStringList {"; about the module", "Owner=ops"}));
    // "x [Item_3]" is no header by this codec's rule: it stays in [Notes].
    QCOMPARE(file.inputs.size(), size_t(1));
    QCOMPARE(file.inputs.front()->number, 2);
    QCOMPARE(file.otherSections,
             (QList<QStringList> {{"[Notes]", "Free text", "x [Item_3]", "B=2"}}));

    const QByteArray written = file.toBytes();
    QCOMPARE(written, QByteArray("; written by hand\n"
                                 "[System]\nModule=itemsdb\nName=Pumps\n"
                                 "ConfigTool=Home/Test/Items\n"
                                 "; about the module\nOwner=ops\n"
                                 "[Item_2]\nA=1\n"
                                 "[Notes]\nFree text\nx [Item_3]\nB=2\n"));
    ItemFile again;
    again.parse(written);
    QCOMPARE(again.toBytes(), written);

    // Sections handed over unsplit: the same frame, records and bytes.
    ModuleFile<WalkingItemCodec> walked;
    walked.parse(text);
    QCOMPARE(walked.preamble, file.preamble);
    QCOMPARE(walked.systemLines, file.systemLines);
    QCOMPARE(walked.otherSections, file.otherSections);
    QCOMPARE(walked.inputs.size(), size_t(1));
    QCOMPARE(walked.inputs.front()->lines, file.inputs.front()->lines);
    QCOMPARE(walked.toBytes(), written);

    // A new module: the codec's ConfigTool and Module word, no "db".
    ItemFile fresh;
    QCOMPARE(fresh.toBytes(),
             QByteArray("[System]\nModule=items\nName=\nConfigTool=Home/Test/Items\n"));

    // Saved atomically; a failed read leaves the content as it was.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(file.save(dir.filePath("al_acq_0001.cfg")));
    ItemFile back;
    QVERIFY(back.load(dir.filePath("al_acq_0001.cfg")));
    QCOMPARE(back.toBytes(), written);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^ZELK Acq :Cannot read "));
    QVERIFY(!back.load(dir.filePath("none.cfg")));
    QCOMPARE(back.name, QStringLiteral("Pumps"));
}

void TestModuleFrame::chunkedReading_data()
{
    QTest::addColumn<int>("chunks");
    for (int chunks : {1, 2, 3, 7, 40, 0})
        QTest::addRow("%d chunks", chunks) << chunks;
}

// Sections read in chunks on several threads: the same frame, records in
// the same order, the sections not taken kept in place, and the reports
// flushed in file order.
void TestModuleFrame::chunkedReading()
{
    QFETCH(int, chunks);
    QByteArray text = "; above\n[Item_0]\nA=0\n";
    QStringList numbers {"0"};
    for (int i = 1; i < 30; ++i) {
        if (i == 12)
            text += "[System]\nModule=items\nName=Chunked\nOwner=ops\n";
        if (i % 7 == 0)
            text += "[Notes_" + QByteArray::number(i) + "]\nText=" + QByteArray::number(i) + "\n";
        text += "[Item_" + QByteArray::number(i) + "]\nA=" + QByteArray::number(i) + "\n;c\n";
        numbers << QString::number(i);
    }
    text += "[Tail]\n";

    ModuleFile<WalkingItemCodec> inTurn;
    inTurn.parse(text);
    flushed.clear();
    ModuleFile<ChunkedItemCodec> chunked;
    chunked.parseInChunks(text, {}, chunks);
    QCOMPARE(flushed, numbers);
    QCOMPARE(chunked.name, QStringLiteral("Chunked"));
    QCOMPARE(chunked.preamble, inTurn.preamble);
    QCOMPARE(chunked.systemLines, inTurn.systemLines);
    QCOMPARE(chunked.otherSections.size(), 5);
    QCOMPARE(chunked.otherSections, inTurn.otherSections);
    QCOMPARE(chunked.inputs.size(), inTurn.inputs.size());
    for (size_t i = 0; i < chunked.inputs.size(); ++i) {
        QCOMPARE(chunked.inputs[i]->number, inTurn.inputs[i]->number);
        QCOMPARE(chunked.inputs[i]->lines, inTurn.inputs[i]->lines);
    }
    QCOMPARE(chunked.toBytes(), inTurn.toBytes());

    // parse() reads in chunks by itself; a file without sections too.
    flushed.clear();
    ModuleFile<ChunkedItemCodec> parsed;
    parsed.parse(text);
    QCOMPARE(flushed, numbers);
    QCOMPARE(parsed.toBytes(), inTurn.toBytes());
    ModuleFile<ChunkedItemCodec> empty;
    empty.parseInChunks("; nothing\n", {}, chunks);
    QVERIFY(empty.inputs.empty());
    QCOMPARE(empty.preamble, QStringList {"; nothing"});
}

// A large file, then a small and an empty one read into the buffer the
// large one left: each loaded as its bytes parse, and what was read
// outlives the read.
void TestModuleFrame::largeFileLoadedAsParsed()
{
    QByteArray text = "; above\n[System]\nModule=items\nName=Large\n";
    while (text.size() <= 2000000)
        text += "[Item_" + QByteArray::number(text.size()) + "]\nA=" + QByteArray(40, 'x') + "\n";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const QByteArray &bytes : {text, QByteArray("[System]\nName=Small\n[Item_1]\nA=1\n"), QByteArray()}) {
        const QString path = dir.filePath(QStringLiteral("al_acq_%1.cfg").arg(bytes.size()));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        file.close();
        ModuleFile<ChunkedItemCodec> parsed;
        parsed.parse(bytes);
        ModuleFile<ChunkedItemCodec> loaded;
        QVERIFY(loaded.load(path));
        QCOMPARE(loaded.name, parsed.name);
        QCOMPARE(loaded.inputs.size(), parsed.inputs.size());
        QCOMPARE(loaded.toBytes(), parsed.toBytes());
        if (!bytes.isEmpty())
            QCOMPARE(loaded.inputs.back()->lines, parsed.inputs.back()->lines);
    }
}

void TestModuleFrame::frameEscapesSystemValues()
{
    // A name that would read as a header, or end its line, is written so
    // that the file reads back with one [System] section.
    ItemFile file;
    file.name = QStringLiteral("Pumps [North]\nnext\r");
    file.configTool = QStringLiteral("Home/Test/Items");
    const QByteArray bytes = file.toBytes();
    // This codec reads with the leading-bracket rule: a key line is never a
    // header there, so the brackets stay.
    QCOMPARE(bytes, QByteArray("[System]\nModule=items\nName=Pumps [North]?next?\n"
                               "ConfigTool=Home/Test/Items\n"));
    // With a UTF-8 byte-order mark in front, the file reads the same.
    ItemFile back;
    back.parse("\xef\xbb\xbf" + bytes);
    QCOMPARE(back.name, QStringLiteral("Pumps [North]?next?"));
    // Under the bracket-pair rule the "["s before the last "]" go.
    QByteArray pair;
    zelk::appendKeyValue(pair, file.name, zelk::HeaderRule::BracketPair);
    QCOMPARE(pair, QByteArray("Pumps ?North]?next?"));
    QByteArray leading;
    zelk::appendKeyValue(leading, QStringLiteral("a[b]\r\r"), zelk::HeaderRule::LeadingBracket);
    QCOMPARE(leading, QByteArray("a[b]??"));
    QVERIFY(back.otherSections.isEmpty());
}

void TestModuleFrame::namesOnlyReading()
{
    // Any flavour's inputs give their number and Name; sections without
    // key lines give nothing, and other sections are kept aside.
    InputNameFile file;
    file.parse("[System]\nModule=linkguard\nName=Drivers\nConfigTool=Home/X\n"
               "[Input_0004]\nPresence=1\nName=Drv4\nName=Drv4b\n"
               "[Input_0005]\n; nothing\n"
               "[My Input_12]\nWorkstations=1,2\n"
               "[Extra]\nK=V\n");
    QCOMPARE(file.name, QStringLiteral("Drivers"));
    QCOMPARE(file.inputs.size(), size_t(2));
    QCOMPARE(file.inputs[0]->number, 4);
    QCOMPARE(file.inputs[0]->name, QStringLiteral("Drv4b"));
    QCOMPARE(file.inputs[1]->number, 12);
    QVERIFY(file.inputs[1]->name.isEmpty());
    QCOMPARE(file.otherSections.size(), 1);

    // A driver-status module is read by its own header rule: a Name with
    // brackets is no header there.
    file.parse("[System]\nModule=linkguarddb\nName=D\nConfigTool=X\n"
               "[Input_0001]\nName=a=b[c]\nDriverNumber=4\n");
    QCOMPARE(file.inputs.size(), size_t(1));
    QCOMPARE(file.inputs[0]->name, QStringLiteral("a=b[c]"));
    QVERIFY(file.otherSections.isEmpty());
    // The device-input rule takes that line for a header.
    file.parse("[System]\nModule=inwatch\nName=D\nConfigTool=X\n"
               "[Input_0001]\nName=a=b[c]\nSource=I,1,1\n");
    QVERIFY(file.inputs.empty());
    QCOMPARE(file.otherSections.size(), 1);
}

// Two reads of a module gave the same [System] keys and the same lines
// around them.
static void compareHeads(const ModuleFrame &a, const ModuleFrame &b)
{
    QCOMPARE(a.name, b.name);
    QCOMPARE(a.configTool, b.configTool);
    QCOMPARE(a.moduleValue, b.moduleValue);
    QCOMPARE(a.hasModule, b.hasModule);
    QCOMPARE(a.db, b.db);
    QCOMPARE(a.preamble, b.preamble);
    QCOMPARE(a.systemLines, b.systemLines);
}

// A driver-status module read for its names gives what a read by its own
// header rule gives, whether the bracket-pair read is taken (every header a
// leading one) or the file is read again.
void TestModuleFrame::driverStatusRule_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("headersLead");
    const QByteArray head("[System]\nModule=linkguard\nName=Drivers\nConfigTool=Home/X\n");
    QTest::newRow("plain") << head + "[Input_0001]\nName=A\n[Input_0002]\nName=B\n[Extra]\nK=V\n" << true;
    QTest::newRow("indented headers, CR LF")
        << QByteArray("[System]\r\nModule=linkguarddb\r\nName=D\r\n \t[Input_0003]\r\nName=C\r\n") << true;
    QTest::newRow("a comment with brackets") << head + ";[Input_0009]\n[Input_0001]\nName=A\n" << true;
    QTest::newRow("a bracket without its pair") << head + "[Input_0001]\nName=a[b\n" << true;
    QTest::newRow("a Name with brackets") << head + "[Input_0001]\nName=a=b[c]\nDriverNumber=4\n" << false;
    QTest::newRow("a blank before the comment mark") << head + "[Input_0001]\n  ;[x]\nName=A\n" << false;
    QTest::newRow("brackets above the first header")
        << "x[y]\n" + head + "[Input_0001]\nName=A\n" << false;
    QTest::newRow("brackets in [System]")
        << QByteArray("[System]\nModule=linkguard\nName=N [2]\n[Input_0001]\nName=A\n") << false;
    QTest::newRow("a byte-order mark") << "\xef\xbb\xbf" + head + "[Input_0001]\nName=A\n" << true;
}

void TestModuleFrame::driverStatusRule()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, headersLead);
    const QByteArrayView body = withoutByteOrderMark(bytes);
    QCOMPARE(bracketHeadersLead(QLatin1String(body.data(), body.size())), headersLead);
    InputNameFile file;
    file.parse(bytes);
    InputNameFile byRule;
    InputNameCodec::Reader reader;
    byRule.parseFrame(bytes, HeaderRule::LeadingBracket,
                      [&](const Latin1Section &s) { return reader.read(s, byRule.inputs); });
    compareHeads(file, byRule);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(file.otherSections, byRule.otherSections);
    QCOMPARE(file.inputs.size(), byRule.inputs.size());
    for (size_t i = 0; i < file.inputs.size(); ++i) {
        QCOMPARE(file.inputs[i]->number, byRule.inputs[i]->number);
        QCOMPARE(file.inputs[i]->name, byRule.inputs[i]->name);
    }
}

// The [System] keys read alone are those a whole read gives, by either
// flavour's header rule, wherever [System] stands and however often.
void TestModuleFrame::headReading_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray inputs("[Input_0001]\nName=A\nSource=I,1,1\n[Input_0002]\nName=B\n");
    const QByteArray drivers("[System]\nModule=linkguard\nName=Drivers\nConfigTool=Home/X\n");
    QTest::newRow("device input") << "[System]\nModule=inwatch\nName=Hall\nConfigTool=Home/Y\n" + inputs;
    QTest::newRow("[System] last") << inputs + "[System]\nName=Late\nConfigTool=T\nModule=inwatchdb\n";
    QTest::newRow("[System] twice, the first key wins")
        << "[System]\nName=First\n" + inputs + "[ system ]\nName=Second\nConfigTool=T\n";
    QTest::newRow("keys in any case, blanks, comments, other keys")
        << QByteArray("; head\nx=1\n[System]\n  NAME = Spaced \n;Name=no\nOther=1\ncONFIGtOOL=T\n") + inputs;
    QTest::newRow("a Name with brackets is a header here")
        << QByteArray("[System]\nModule=inwatch\nName=a[b]\nConfigTool=T\n") + inputs;
    QTest::newRow("CR LF and a byte-order mark")
        << QByteArray("\r\n\xef\xbb\xbf[System]\r\nName=Bom\r\nConfigTool=T\r\n[Input_0001]\r\nName=A\r\n");
    QTest::newRow("no [System]") << inputs;
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("driver status") << drivers + "[Input_0001]\nName=A\n[Extra]\nK=V\n";
    QTest::newRow("driver status, a Name with brackets")
        << drivers + "[Input_0001]\nName=a=b[c]\nDriverNumber=4\n";
    QTest::newRow("driver status, brackets in [System]")
        << QByteArray("[System]\nModule=linkguard\nName=N [2]\nConfigTool=T [3]\n[Input_0001]\nName=A\n");
    QTest::newRow("driver status, brackets above the first header")
        << "x[y]\n" + drivers + "[Input_0001]\nName=A\n";
}

void TestModuleFrame::headReading()
{
    QFETCH(QByteArray, bytes);
    InputNameFile whole;
    whole.parse(bytes);
    InputNameFile head;
    head.inputs.push_back(std::make_unique<InputName>());
    head.otherSections.append(QStringList {QStringLiteral("[Old]")});
    head.parseHead(bytes);
    compareHeads(head, whole);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(head.inputs.empty());
    QVERIFY(head.otherSections.isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_acq_0001.cfg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
    InputNameFile loaded;
    QVERIFY(loaded.loadHead(path));
    QCOMPARE(loaded.name, whole.name);
    QCOMPARE(loaded.configTool, whole.configTool);
    QVERIFY(!loaded.loadHead(dir.filePath(QStringLiteral("none.cfg"))));
}

void TestModuleFrame::leadingIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("found");
    QTest::newRow("12abc") << "12abc" << 12 << true;
    QTest::newRow("blanks and sign") << " \t-7x" << -7 << true;
    QTest::newRow("plus") << "+3" << 3 << true;
    QTest::newRow("no digits") << "abc" << 0 << false;
    QTest::newRow("sign only") << "-" << 0 << false;
    QTest::newRow("empty") << "" << 0 << false;
    QTest::newRow("int max") << "2147483647" << 2147483647 << true;
    QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1) << true;
    QTest::newRow("beyond int") << "2147483648" << 0 << false;
    QTest::newRow("far beyond") << "99999999999999999999999" << 0 << false;
    QTest::newRow("two signs") << "--1" << 0 << false;
}

void TestModuleFrame::leadingIntegers()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(bool, found);
    bool ok = !found;
    QCOMPARE(leadingInteger(text, &ok), value);
    QCOMPARE(ok, found);
    const QByteArray latin1 = text.toLatin1();
    QCOMPARE(leadingInteger(QLatin1String(latin1)), value);
}

QTEST_GUILESS_MAIN(TestModuleFrame)
#include "tst_module_frame.moc"
