// The input module records and cache, and the output module scan.

#include "logicbench/records/modules.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace logicbench;

namespace {

// Makes the parent folders first, so a test can write straight into a nested path under its
// temporary folder. The result of mkpath is not checked: a folder that cannot be made shows up as
// the open failing. True only when the open succeeds and every byte is written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A module file with a System section and three inputs. The slot number comes from the number in
// the section name: Input_0012 gives slot 12. Input_0000 gives none, so hallModule expects two
// names, "Door_Contact:1,Window_Contact:12".
const QByteArray kHall = "[System]\n"
                         "Module=inwatch\n"
                         "Name=Hall sensors\n"
                         "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
                         "[Input_0001]\n"
                         "Name=Door_Contact\n"
                         "Source=I,12,301\n"
                         "SourceType=Discrete\n"
                         "Alarm=Open\n"
                         "[Input_0012]\n"
                         "Name=Window_Contact\n"
                         "SourceInstance=hall_io\n"
                         "SourceParameter=window\n"
                         "SourceType=AlarmInput\n"
                         "[Input_0000]\n"
                         "Name=Ignored\n";

// A minimal module file: the System section with the given Name and ConfigTool "x", then any input
// sections. For example, module("Hall", "[Input_0001]\nName=door\n") gives a module named Hall
// with slot 1 named door.
QByteArray module(const QByteArray &name, const QByteArray &inputs = QByteArray())
{
    return "[System]\nModule=inwatch\nName=" + name + "\nConfigTool=x\n" + inputs;
}

// Collects the messages written while it lives.
QStringList *g_messages = nullptr;
// Appends each message's text and ignores its type and context. It writes through g_messages, so
// it may be installed only while a Messages object points that at its list.
void collectMessage(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_messages->append(text);
}
// Catches messages for one scope. The handler is installed when the object is made, and the
// previous handler comes back when it goes. Tests make one just before the call whose output they
// check.
struct Messages
{
    // The member initializer installs the handler and saves the one it replaces. The body then
    // points g_messages at this object's list.
    Messages() : previous(qInstallMessageHandler(collectMessage)) { g_messages = &lines; }
    ~Messages()
    {
        // The old handler is put back before the pointer is cleared, so no later message reaches
        // collectMessage with a null list.
        qInstallMessageHandler(previous);
        g_messages = nullptr;
    }
    // The texts caught so far, in the order they were written.
    QStringList lines;
    // The handler that was active before, restored by the destructor.
    QtMessageHandler previous;
};

// Renders a module's slot map as "name:number" pairs joined by commas, in the order the map
// iterates. For kHall this gives "Door_Contact:1,Window_Contact:12". The tests' expected strings
// show name order, with upper case first: "B:2,a:3,b:1".
QString mapText(const cAcqFileData &d)
{
    QStringList out;
    for (auto it = d.slotMap().cbegin(); it != d.slotMap().cend(); ++it)
        out << it.key() + QLatin1Char(':') + QString::number(it.value());
    return out.join(QLatin1Char(','));
}

} // namespace

// Qt Test runs each private slot as a test. moduleReading_data supplies the rows that
// moduleReading is run once for.
class TestModules : public QObject
{
    Q_OBJECT

private slots:
    void hallModule();
    void moduleReading_data();
    void moduleReading();
    void slotLookups();
    void cacheScans();
    void manyModulesScan();
    void listingMadeBeforehand();
    void cacheKeepsSystemsApart();
    void missingFolders();
    void scanListsFilesAndLinksToFiles();
    void outputScan();
    void outputScanManyFiles();
    void listingOfManyNames();
};

// One module file over its life. Loading before the file exists fails and leaves lastModified
// null. Loading after the write fills in the name, module, config tool and slots.
void TestModules::hallModule()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_acq_0003.cfg"));
    cAcqFileData data(path);
    QVERIFY(!data.load());   // no file yet
    QVERIFY(data.lastModified.isNull());
    QVERIFY(writeFile(path, kHall));
    QVERIFY(data.load());
    QCOMPARE(data.displayName, QStringLiteral("Hall sensors"));
    QCOMPARE(data.module, QStringLiteral("inwatch"));
    QCOMPARE(data.configTool, QStringLiteral("Home/Alarms/Inputs/cZELK acquisition"));
    QCOMPARE(data.slotNames(), QStringList({"Door_Contact", "Window_Contact"}));
    QCOMPARE(mapText(data), QStringLiteral("Door_Contact:1,Window_Contact:12"));
    QCOMPARE(data.lastModified, QFileInfo(path).lastModified());
    // The module number is parsed from the file name: "al_acq_0003.cfg" gives 3, and a name with a
    // non-digit in the number gives -1.
    QCOMPARE(zelk::moduleNumberOfEntry(QStringLiteral("al_acq_0003.cfg")), 3);
    QCOMPARE(zelk::moduleNumberOfEntry(QStringLiteral("AL_ACQ_00x3.CFG")), -1);

    // The file gone: the record keeps what it had.
    QVERIFY(QFile::remove(path));
    // A failed load leaves the earlier result in place: both slot names are still there.
    QVERIFY(!data.load());
    QCOMPARE(data.slotNames().size(), 2);
}

// Each row gives a module file's text, the expected display name, the slot names in order, and the
// slot map as mapText renders it.
void TestModules::moduleReading_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("slotNames");
    QTest::addColumn<QString>("map");

    // Input_0000 and Input_00x2 give no slot. Input_7 gives slot 7, so the number need not have
    // four digits.
    QTest::newRow("number 0 or not a number adds nothing")
        << QByteArray("[System]\nName=M\n[Input_0000]\nName=a\n[Input_00x2]\nName=b\n[Input_7]\nName=c\n")
        << "M" << QStringList {"c"} << "c:7";
    // Two inputs with one name: both stay in slotNames, while the map keeps only the later number,
    // 5.
    QTest::newRow("a name given twice")
        << QByteArray("[Input_0002]\nName=a\n[Input_0005]\nName=a\n")
        << "" << QStringList {"a", "a"} << "a:5";
    QTest::newRow("an input without Name gives no slot")
        << QByteArray("[Input_0001]\nName=a\n[Input_0002]\nSource=I,1,2\n[Input_0003]\nName=c\n")
        << "" << QStringList {"a", "c"} << "a:1,c:3";
    // The System name is expected to come from "name = first" rather than "Name=x=y". The input's
    // name is expected to be "p=q": everything after the first '='.
    QTest::newRow("read as the input plug-in reads its files")
        << QByteArray("[System]\nname = first\nName=x=y\n[Input_0001]\nName =no\nName=p=q\n")
        << "first" << QStringList {"p=q"} << "p=q:1";
    // Keys in an unknown section such as [Comments] or [Extra] are not taken as the module's or
    // the input's.
    QTest::newRow("other sections are no part of the one before")
        << QByteArray("[System]\nName=M\n[Comments]\nName=not the module\n"
                      "[Input_0001]\nName=a\n[Extra]\nName=not an input\n")
        << "M" << QStringList {"a"} << "a:1";
    // Blanks around headers and CR LF line ends still read: the input gives slot 4.
    QTest::newRow("CR LF and blanks around lines")
        << QByteArray("  [System]  \r\nName=M\r\n  [Input_0004]  \r\nName=d\r\n")
        << "M" << QStringList {"d"} << "d:4";
    // The inputs of every input plug-in: their other keys are not looked at.
    QTest::newRow("driver-status module")
        << QByteArray("[System]\nModule=linkguard\nName=Drivers North\n"
                      "ConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n"
                      "[Input_0001]\nName=Pump_Driver\nDriverType=Presence\nWorkstation=3\n"
                      "[Input_0002]\nName=Router_Broken\nDriverType=Broken\nDriver=router\n")
        << "Drivers North" << QStringList {"Pump_Driver", "Router_Broken"}
        << "Pump_Driver:1,Router_Broken:2";
    // Unreadable values of other keys do not stop the input from giving its slot.
    QTest::newRow("inputs whose keys do not read")
        << QByteArray("[System]\nName=M\n[Input_0001]\nName=a\nSourceType=Sideways\nHoldoff=soon\n")
        << "M" << QStringList {"a"} << "a:1";
    // The names come back sorted with upper case before lower case, while each keeps its own
    // number.
    QTest::newRow("sorted names")
        << QByteArray("[Input_0001]\nName=b\n[Input_0002]\nName=B\n[Input_0003]\nName=a\n")
        << "" << QStringList {"B", "a", "b"} << "B:2,a:3,b:1";
}

// Messages is made after the record and before the load, so only what load() writes is caught.
// Each row expects nothing.
void TestModules::moduleReading()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, name);
    QFETCH(QStringList, slotNames);
    QFETCH(QString, map);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_acq_0001.cfg"));
    QVERIFY(writeFile(path, text));
    cAcqFileData data(path);
    Messages messages;
    QVERIFY(data.load());
    // Reading a module reports nothing about its inputs.
    QCOMPARE(messages.lines, QStringList());
    QCOMPARE(data.displayName, name);
    QCOMPARE(data.slotNames(), slotNames);
    QCOMPARE(mapText(data), map);
}

// Input_0003 appears twice. slotName(3) gives the later name, "alpha", while slotNumber("zeta")
// still gives 3. An unknown number gives an empty name, and an unknown name gives 0.
void TestModules::slotLookups()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_acq_0001.cfg"));
    QVERIFY(writeFile(path, "[Input_0003]\nName=zeta\n[Input_0003]\nName=alpha\n[Input_0004]\nName=beta\n"));
    cAcqFileData data(path);
    QVERIFY(data.load());
    QCOMPARE(data.slotName(3), QStringLiteral("alpha"));
    QCOMPARE(data.slotName(4), QStringLiteral("beta"));
    QCOMPARE(data.slotName(9), QString());
    QCOMPARE(data.slotNumber(QStringLiteral("zeta")), 3);
    QCOMPARE(data.slotNumber(QStringLiteral("unknown")), 0);
}

// A scan counts "al_acq_" files with a four-digit number and a .cfg ending in either case. The
// five-digit name, the .txt file and the folder are left out, which leaves 4 modules.
void TestModules::cacheScans()
{
    QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("A/inputs"));
    QVERIFY(writeFile(a + "/al_acq_0001.cfg", module("Hall", "[Input_0001]\nName=door\n")));
    QVERIFY(writeFile(a + "/AL_ACQ_0002.CFG", module("Boiler")));
    QVERIFY(writeFile(a + "/al_acq_0003.cfg", "[Input_0001]\nName=x\n"));   // no Name
    QVERIFY(writeFile(a + "/al_acq_0004.cfg", module("Hall")));   // the same name again
    QVERIFY(writeFile(a + "/al_acq_12345.cfg", module("Too long")));
    QVERIFY(writeFile(a + "/al_acq_0005.txt", module("Other ending")));
    QVERIFY(QDir().mkpath(a + "/al_acq_0006.cfg"));   // a folder

    InputModuleCache cache;
    QStringList block;
    QVERIFY(cache.scan(a, &block));
    // The block starts with one empty entry, then one display name per module, sorted. Module 3
    // has no Name and adds a second "".
    QCOMPARE(block, QStringList({"", "", "Boiler", "Hall", "Hall"}));
    QCOMPARE(cache.size(), 4);
    const cAcqFileData *hall = cache.module(a, 1);
    QVERIFY(hall);
    QCOMPARE(hall->slotNumber(QStringLiteral("door")), 1);
    QCOMPARE(cache.numberOf(hall), 1);
    QCOMPARE(cache.module(a, 2)->displayName, QStringLiteral("Boiler"));
    QCOMPARE(cache.moduleByName(a, QStringLiteral("Hall")), hall);   // the lower number
    QCOMPARE(cache.modules(a).size(), 4);

    // Rescanning an unchanged folder reads nothing again.
    QVERIFY(cache.scan(a, &block));
    for (const cAcqFileData *d : cache.modules(a))
        QCOMPARE(d->reads, 1);
    QCOMPARE(cache.module(a, 1), hall);

    // A changed file is read again, in the same record.
    QVERIFY(writeFile(a + "/al_acq_0001.cfg", module("Hall renamed", "[Input_0002]\nName=door\n")));
    QVERIFY(cache.scan(a, &block));
    QCOMPARE(cache.module(a, 1), hall);
    QCOMPARE(hall->reads, 2);
    QCOMPARE(hall->slotNumber(QStringLiteral("door")), 2);
    QCOMPARE(cache.moduleByName(a, QStringLiteral("Hall"))->path, QDir::cleanPath(a + "/al_acq_0004.cfg"));

    // A file that is gone leaves the cache with the next scan.
    QVERIFY(QFile::remove(a + "/AL_ACQ_0002.CFG"));
    QVERIFY(cache.scan(a, &block));
    QVERIFY(!cache.module(a, 2));
    QCOMPARE(block, QStringList({"", "", "Hall", "Hall renamed"}));
}

// A folder of many modules is read on several threads at once: every
// record holds its own file's name, its keys read once and its inputs
// when first asked for, and a second scan after some files changed reads
// those again only.
void TestModules::manyModulesScan()
{
    QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("A/inputs"));
    constexpr int kModules = 400;
    const auto fileOf = [&a](int n) { return a + QStringLiteral("/al_acq_%1.cfg").arg(n, 4, 10, QLatin1Char('0')); };
    const auto inputsOf = [](int n, const QByteArray &tag) {
        return "[Input_0001]\nName=" + tag + QByteArray::number(n) + "\n[Input_0002]\nName=b" + QByteArray::number(n) + "\n";
    };
    for (int n = 1; n <= kModules; ++n)
        QVERIFY(writeFile(fileOf(n), module("M" + QByteArray::number(n), inputsOf(n, "a"))));

    InputModuleCache cache;
    QStringList block;
    QVERIFY(cache.scan(a, &block));
    QCOMPARE(cache.size(), kModules);
    QCOMPARE(block.size(), kModules + 1);
    for (int n = 1; n <= kModules; ++n) {
        const cAcqFileData *d = cache.module(a, n);
        QVERIFY(d);
        QCOMPARE(d->displayName, QStringLiteral("M%1").arg(n));
        // slotReads is 0 after the scan and 1 after the first lookup, while reads stays 1. The
        // lookups load a module's inputs once.
        QCOMPARE(d->slotReads, 0);   // the scan reads the keys only
        QCOMPARE(d->slotNumber(QStringLiteral("a%1").arg(n)), 1);
        QCOMPARE(d->slotName(2), QStringLiteral("b%1").arg(n));
        QCOMPARE(d->reads, 1);
        QCOMPARE(d->slotReads, 1);
    }

    // Rewrites modules 3, 10, 17 and so on, every seventh from 3, with inputs tagged "changed".
    // The predicate at the check uses the same rule: n = 10 is changed, n = 11 is not.
    for (int n = 3; n <= kModules; n += 7)
        QVERIFY(writeFile(fileOf(n), module("M" + QByteArray::number(n), inputsOf(n, "changed") + "\n")));
    QVERIFY(cache.scan(a, &block));
    for (int n = 1; n <= kModules; ++n) {
        const cAcqFileData *d = cache.module(a, n);
        const bool changed = n >= 3 && (n - 3) % 7 == 0;
        QCOMPARE(d->reads, changed ? 2 : 1);
        QCOMPARE(d->slotNumber(QStringLiteral("%1%2").arg(changed ? "changed" : "a").arg(n)), 1);
        QCOMPARE(d->slotReads, changed ? 2 : 1);
    }
}

// The listing is stamped with the cache's generation. The scan at the next step takes it as the
// folder, so "Two", written after the listing, is not seen.
void TestModules::listingMadeBeforehand()
{
    // A scan takes a listing made beforehand (on another thread, while the
    // page reads its process file) as the folder; one made before another
    // scan ran is not taken: the folder is listed again.
    QTemporaryDir root;
    const QString dir = root.path() + "/inputs";
    QVERIFY(writeFile(dir + "/al_acq_0001.cfg", module("One")));
    InputModuleCache cache;
    QStringList names;
    QVERIFY(cache.scan(dir, &names));
    QCOMPARE(names, QStringList({"", "One"}));

    InputFolderListing listed = listInputFolder(dir, cache.generation());
    QVERIFY(writeFile(dir + "/al_acq_0002.cfg", module("Two")));
    QVERIFY(cache.scan(dir, &names, &listed));
    QCOMPARE(names, QStringList({"", "One"}));   // the folder as listed

    // `before` is taken, then another scan runs before it is used. The later scan with `before`
    // lists the folder again: "One", now removed, is gone, and "Three" and "Two" appear.
    InputFolderListing before = listInputFolder(dir, cache.generation());
    QVERIFY(writeFile(dir + "/al_acq_0003.cfg", module("Three")));
    QVERIFY(cache.scan(dir, &names));
    QCOMPARE(names, QStringList({"", "One", "Three", "Two"}));
    QVERIFY(QFile::remove(dir + "/al_acq_0001.cfg"));
    QVERIFY(cache.scan(dir, &names, &before));
    QCOMPARE(names, QStringList({"", "Three", "Two"}));

    // A listing of a missing folder reports it as not there, and a scan given it returns false.
    InputFolderListing gone = listInputFolder(root.path() + "/none", cache.generation());
    QVERIFY(!gone.exists);
    QVERIFY(!cache.scan(root.path() + "/none", &names, &gone));
}

// Uses the shared inputModuleCache() and clears it at the start and the end, so records left by
// other tests or runs do not count.
void TestModules::cacheKeepsSystemsApart()
{
    QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("A/inputs"));
    const QString b = root.filePath(QStringLiteral("B/inputs"));
    QVERIFY(writeFile(a + "/al_acq_0001.cfg", module("A one", "[Input_0001]\nName=a1\n")));
    QVERIFY(writeFile(a + "/al_acq_0002.cfg", module("A two")));
    QVERIFY(writeFile(b + "/al_acq_0001.cfg", module("B one", "[Input_0001]\nName=b1\n")));

    InputModuleCache &cache = inputModuleCache();
    cache.clear();
    QVERIFY(cache.scan(a));
    QVERIFY(cache.scan(b));
    // Module 1 of B is B's own; B has no module 2, whatever A has.
    QCOMPARE(cache.module(b, 1)->displayName, QStringLiteral("B one"));
    QCOMPARE(cache.module(b, 1)->slotName(1), QStringLiteral("b1"));
    QVERIFY(!cache.module(b, 2));
    QVERIFY(!cache.moduleByName(b, QStringLiteral("A two")));
    // A's records stay while A's files are there, and go when they are not.
    QCOMPARE(cache.module(a, 2)->displayName, QStringLiteral("A two"));
    // Three records across both folders. After A is removed, a scan of B alone drops A's records,
    // leaving 1.
    QCOMPARE(cache.size(), 3);
    QVERIFY(QDir(root.filePath(QStringLiteral("A"))).removeRecursively());
    QVERIFY(cache.scan(b));
    QCOMPARE(cache.size(), 1);
    cache.clear();
}

// A link to a module file is listed under the link's name. A dangling link and a name starting
// with a dot are not. The block lists the modules' names sorted.
void TestModules::scanListsFilesAndLinksToFiles()
{
    // As a folder listing of files: a link to a module file counts, a link
    // to nothing and a hidden file do not.
    QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("inputs"));
    QVERIFY(writeFile(a + "/al_acq_0001.cfg", module("Real")));
    QVERIFY(writeFile(root.filePath(QStringLiteral("elsewhere.cfg")), module("Linked")));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("elsewhere.cfg")), a + "/al_acq_0002.cfg"));
    QVERIFY(QFile::link(root.filePath(QStringLiteral("missing.cfg")), a + "/al_acq_0003.cfg"));
    QVERIFY(writeFile(a + "/.al_acq_0004.cfg", module("Hidden")));
    InputModuleCache cache;
    QStringList block;
    QVERIFY(cache.scan(a, &block));
    QCOMPARE(block, QStringList({"", "Linked", "Real"}));

    // The file a link points at changes: read again.
    QVERIFY(writeFile(root.filePath(QStringLiteral("elsewhere.cfg")), module("Linked again")));
    QVERIFY(cache.scan(a, &block));
    QCOMPARE(block, QStringList({"", "Linked again", "Real"}));

    // The folder lists the same names again: the broken link's file is
    // there now and counts; a module file that became a folder does not.
    QVERIFY(writeFile(root.filePath(QStringLiteral("missing.cfg")), module("Found")));
    QVERIFY(cache.scan(a, &block));
    QCOMPARE(block, QStringList({"", "Found", "Linked again", "Real"}));
    QVERIFY(QFile::remove(a + "/al_acq_0001.cfg"));
    QVERIFY(QDir().mkpath(a + "/al_acq_0001.cfg"));
    QVERIFY(cache.scan(a, &block));
    QCOMPARE(block, QStringList({"", "Found", "Linked again"}));
    QCOMPARE(cache.size(), 2);
    QVERIFY(!cache.module(a, 1));
    QVERIFY(QDir(a + "/al_acq_0001.cfg").removeRecursively());
    QVERIFY(writeFile(a + "/al_acq_0001.cfg", module("Real again")));
    QVERIFY(cache.scan(a, &block));
    QCOMPARE(block, QStringList({"", "Found", "Linked again", "Real again"}));
}

// A failed scan of a missing folder leaves both the block and the cache as they were. The output
// scan does the same with its rows.
void TestModules::missingFolders()
{
    QTemporaryDir root;
    const QString a = root.filePath(QStringLiteral("inputs"));
    QVERIFY(writeFile(a + "/al_acq_0001.cfg", module("Kept")));
    InputModuleCache cache;
    QStringList block {"before"};
    QVERIFY(cache.scan(a));
    QVERIFY(!cache.scan(root.filePath(QStringLiteral("none")), &block));
    QCOMPARE(block, QStringList({"before"}));
    QCOMPARE(cache.size(), 1);

    QList<OutputModuleRow> rows {OutputModuleRow {"kept", "tool", "f"}};
    QVERIFY(!scanOutputModules(root.filePath(QStringLiteral("none")), &rows));
    QCOMPARE(rows.size(), 1);
}

// Only files with a non-empty ConfigTool give a row. A missing or empty Name falls back to the
// file name. Files 0003 and 0006 and the al_acq file give no row, and the upper-case file name
// still counts.
void TestModules::outputScan()
{
    QTemporaryDir root;
    const QString o = root.filePath(QStringLiteral("outputs"));
    QVERIFY(writeFile(o + "/al_out_0001.cfg", "[System]\nName=Main log\nConfigTool=Home/Alarms/Outputs/Database\n"));
    QVERIFY(writeFile(o + "/al_out_0002.cfg", "[System]\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"));
    QVERIFY(writeFile(o + "/al_out_0003.cfg", "[System]\nName=No tool\n"));
    QVERIFY(writeFile(o + "/al_out_0004.cfg", "[System]\r\nName=\r\nConfigTool=Home/Alarms/Outputs/Database\r\n"));
    QVERIFY(writeFile(o + "/AL_OUT_0005.CFG", "[System]\nName=Upper\nConfigTool=Some/Other/Page\n"));
    QVERIFY(writeFile(o + "/al_out_0006.cfg", "[System]\nName=Empty tool\nConfigTool=\n"));
    QVERIFY(writeFile(o + "/al_acq_0007.cfg", "[System]\nName=Input\nConfigTool=x\n"));

    QList<OutputModuleRow> rows;
    QVERIFY(scanOutputModules(o, &rows));
    QStringList seen;
    for (const OutputModuleRow &r : rows)
        seen << r.displayName + QLatin1Char('|') + r.configTool;
    QCOMPARE(seen, QStringList({"Main log|Home/Alarms/Outputs/Database",
                                "al_out_0002.cfg|Home/Alarms/Outputs/Zelk Output",
                                "al_out_0004.cfg|Home/Alarms/Outputs/Database",
                                "Upper|Some/Other/Page"}));
    // The Outputs/Database tool is an alarm module tool. "Some/Other/Page" and the instances
    // editor are not.
    QVERIFY(isAlarmModuleTool(rows.at(0).configTool));
    QVERIFY(!isAlarmModuleTool(rows.at(3).configTool));
    QVERIFY(!isAlarmModuleTool(QStringLiteral("Home/System/Instances Editor")));

    // A rescan reads the files that changed and drops the ones gone.
    QVERIFY(writeFile(o + "/al_out_0002.cfg", "[System]\nName=Renamed\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"));
    QVERIFY(QFile::remove(o + "/al_out_0001.cfg"));
    QVERIFY(scanOutputModules(o, &rows));
    seen.clear();
    for (const OutputModuleRow &r : rows)
        seen << r.displayName + QLatin1Char('|') + r.fileName;
    QCOMPARE(seen, QStringList({"Renamed|al_out_0002.cfg", "al_out_0004.cfg|al_out_0004.cfg", "Upper|AL_OUT_0005.CFG"}));

    // A file written again at once with the same size, its time unchanged
    // (within the file system's time step), is still read again.
    const QString pump = o + "/al_out_0002.cfg";
    QVERIFY(writeFile(pump, "[System]\nName=Pump A\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"));
    const QDateTime written = QFileInfo(pump).lastModified();
    QVERIFY(scanOutputModules(o, &rows));
    QCOMPARE(rows.at(0).displayName, QStringLiteral("Pump A"));
    QVERIFY(writeFile(pump, "[System]\nName=Pump B\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"));
    {
        QFile f(pump);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(written, QFileDevice::FileModificationTime));
    }
    QVERIFY(scanOutputModules(o, &rows));
    QCOMPARE(rows.at(0).displayName, QStringLiteral("Pump B"));
}

// 700 files of 1 to 700 bytes, so each size matches one file. The default of -2 fails the check
// for any name that is not known. The listing has 702 names: the files, a folder with a module's
// name, and notes.txt.
void TestModules::listingOfManyNames()
{
    // A folder of many names has its status reads made in chunks: each
    // module name still gets its own file's status, other names none.
    QTemporaryDir root;
    const QString dir = root.filePath(QStringLiteral("inputs"));
    QHash<QByteArray, qint64> sizes;
    for (int n = 1; n <= 700; ++n) {
        const QByteArray entry = QStringLiteral("al_acq_%1.cfg").arg(n, 4, 10, QLatin1Char('0')).toLatin1();
        const QByteArray bytes = QByteArray("x").repeated(n);
        QVERIFY(writeFile(dir + QLatin1Char('/') + QString::fromLatin1(entry), bytes));
        sizes.insert(entry, bytes.size());
    }
    // Named like a module but a folder: the listing marks it as a module name but not a file.
    QVERIFY(QDir(dir).mkdir(QStringLiteral("al_acq_0701.cfg")));   // a module's name, no file
    QVERIFY(writeFile(dir + QStringLiteral("/notes.txt"), "n"));
    // The generation passed in, 7, is expected back unchanged in the listing.
    const InputFolderListing listed = listInputFolder(dir, 7);
    QVERIFY(listed.exists);
    QCOMPARE(listed.generation, quint64(7));
    QCOMPARE(qsizetype(listed.names.size()), qsizetype(702));
    int files = 0;
    for (const InputFolderListing::Name &name : listed.names) {
        if (name.raw == "notes.txt") {
            QVERIFY(!name.module);
            QVERIFY(!name.file);
        } else if (name.raw == "al_acq_0701.cfg") {
            QVERIFY(name.module);
            QVERIFY(!name.file);
        } else {
            QVERIFY(name.module);
            QVERIFY(name.file);
            QCOMPARE(name.size, sizes.value(name.raw, -2));
            QVERIFY(name.modifiedNs > 0);
            ++files;
        }
    }
    QCOMPARE(files, 700);
}

// Files with n a multiple of 3 have no ConfigTool and give no row, which drops 13 of the 41. Files
// with n a multiple of 5 have an empty Name and show their file name. So n = 10 gives
// "al_out_0010.cfg|Tool 10|al_out_0010.cfg".
void TestModules::outputScanManyFiles()
{
    // A folder of many files is read several files at once: the rows still
    // come in the folder's order, each with its own file's keys.
    QTemporaryDir root;
    const QString o = root.filePath(QStringLiteral("outputs"));
    QStringList expected;
    for (int n = 1; n <= 41; ++n) {
        const QString entry = QStringLiteral("al_out_%1.cfg").arg(n, 4, 10, QLatin1Char('0'));
        const bool owned = n % 3 != 0;   // every third file names no page
        const QByteArray name = n % 5 == 0 ? QByteArray() : "Output " + QByteArray::number(n);
        // The [Slots] section repeats n * 10 lines, so the files grow with n and no two are the
        // same size.
        QVERIFY(writeFile(o + QLatin1Char('/') + entry,
                          "[System]\nName=" + name + "\n" + (owned ? "ConfigTool=Tool " + QByteArray::number(n) : "")
                              + "\n[Slots]\n" + QByteArray("Slot=1\n").repeated(n * 10)));
        if (owned)
            expected << (name.isEmpty() ? entry : QString::fromLatin1(name)) + QStringLiteral("|Tool ")
                            + QString::number(n) + QLatin1Char('|') + entry;
    }
    QList<OutputModuleRow> rows;
    QVERIFY(scanOutputModules(o, &rows));
    QStringList seen;
    for (const OutputModuleRow &r : rows)
        seen << r.displayName + QLatin1Char('|') + r.configTool + QLatin1Char('|') + r.fileName;
    QCOMPARE(seen, expected);
}

// Runs the tests without a GUI application. The test class is declared in this file with Q_OBJECT,
// which is why the .moc include follows.
QTEST_GUILESS_MAIN(TestModules)
#include "tst_modules.moc"
