// The kind of file both output plug-ins write: names and numbers of the
// outputs folder, the record of a module list, the ownership test and the
// "db" flag.

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/modules/coutputfile.h"
#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zelk;

namespace {

// Writes the bytes into a new or truncated file and succeeds only if the open works and every byte
// is written, so an empty array still creates an empty file; firstFreeNumberEndsAt9999 relies on
// that to take up numbers.
bool put(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// These are the ConfigTool values of the two output plug-ins; the tests write them into a file's
// System section and then ask isOutputFileOf which of the two owns it.
const QString kDevice = QStringLiteral("Home/Alarms/Outputs/Zelk Output");
const QString kDatabase = QStringLiteral("Home/Alarms/Outputs/Database");

} // namespace

class TestOutputKind : public QObject
{
    Q_OBJECT

private slots:
    void entryNames_data();
    void entryNames();
    void paths();
    void firstFreeNumber();
    void firstFreeNumberEndsAt9999();
    void ownership_data();
    void ownership();
    void dbFlag_data();
    void dbFlag();
    void record();
};

// Each row gives an entry name, whether the listers' name test accepts it, and the number it takes
// up (-1 for none).
void TestOutputKind::entryNames_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("listed");   // the listers' name test
    QTest::addColumn<int>("number");    // the number it takes up

    QTest::newRow("plain") << "al_out_0001.cfg" << true << 1;
    QTest::newRow("last") << "al_out_9999.cfg" << true << 9999;
    QTest::newRow("any character for the dot") << "al_out_0001xcfg" << false << -1;
    QTest::newRow("trailing line feed") << "al_out_0001.cfg\n" << false << -1;
    // The two tests differ on letter case: the name test rejects the upper-case name, but the
    // number is still read as 2, so such a file blocks number 2 (see firstFreeNumber).
    QTest::newRow("other letter case") << "AL_OUT_0002.CFG" << false << 2;
    QTest::newRow("five digits") << "al_out_10000.cfg" << false << -1;
    QTest::newRow("three digits") << "al_out_001.cfg" << false << -1;
    QTest::newRow("letter for a digit") << "al_out_00a1.cfg" << false << -1;
    // Digits outside ASCII are neither listed nor numbered, so only the ASCII digits 0-9 count.
    QTest::newRow("other digits") << QString::fromUtf8("al_out_\u0660\u0660\u0660\u0661.cfg") << false << -1;
    QTest::newRow("prefix") << "xal_out_0001.cfg" << false << -1;
    QTest::newRow("input module") << "al_acq_0001.cfg" << false << -1;
    // Four characters in the number's place that are not digits give no number, so a name made of
    // path parts never maps to a module number.
    QTest::newRow("four characters, not digits") << "al_out_/../.cfg" << false << -1;
}

// Both functions run on the same entry, so one row pins down exactly where the name test and the
// number test disagree.
void TestOutputKind::entryNames()
{
    QFETCH(QString, entry);
    QFETCH(bool, listed);
    QFETCH(int, number);
    QCOMPARE(isOutputEntryName(entry), listed);
    QCOMPARE(outputNumberOfEntry(entry), number);
}

void TestOutputKind::paths()
{
    QCOMPARE(outputEntryName(7), QStringLiteral("al_out_0007.cfg"));
    QCOMPARE(outputEntryName(12345), QStringLiteral("al_out_12345.cfg"));
    QCOMPARE(outputsDirPath(QStringLiteral("S1")), QStringLiteral("config/alarms/S1/outputs"));
    QCOMPARE(outputFilePath(QStringLiteral("S1"), 7),
             QStringLiteral("config/alarms/S1/outputs/al_out_0007.cfg"));
    QCOMPARE(outputsFilePath(QStringLiteral("S1"), QStringLiteral("al_out_0003.cfg")),
             QStringLiteral("config/alarms/S1/outputs/al_out_0003.cfg"));
    // A station of "..", an entry containing a path, or an empty entry yields an empty path, never
    // one outside the outputs folder.
    QVERIFY(outputFilePath(QStringLiteral(".."), 1).isEmpty());
    QVERIFY(outputsFilePath(QStringLiteral("S1"), QStringLiteral("../proc_def.cfg")).isEmpty());
    QVERIFY(outputsFilePath(QStringLiteral("S1"), QString()).isEmpty());
}

void TestOutputKind::firstFreeNumber()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString outputs = dir.path();
    // Both an empty folder and one that does not exist give 1.
    QCOMPARE(firstFreeOutputNumber(outputs), 1);
    QCOMPARE(firstFreeOutputNumber(dir.filePath("missing")), 1);

    // Files of both flavours take their numbers, whoever owns them.
    QVERIFY(put(dir.filePath("al_out_0001.cfg"),
                "[System]\nName=A\nConfigTool=" + kDevice.toLatin1() + "\n"));
    QVERIFY(put(dir.filePath("al_out_0003.cfg"),
                "[System]\r\nConfigTool=" + kDatabase.toLatin1() + "\r\n"));
    // Numbers 1 and 3 are taken, so the lowest gap, 2, is returned. Once 2 is written, the next
    // free number is 4.
    QCOMPARE(firstFreeOutputNumber(outputs), 2);
    QVERIFY(put(dir.filePath("al_out_0002.cfg"), "[System]\nName=B\n"));
    QCOMPARE(firstFreeOutputNumber(outputs), 4);

    // A folder of a module's name, and a name in another letter case, take
    // their numbers too; names that are not of the form take none.
    QVERIFY(QDir(outputs).mkdir("al_out_0004.cfg"));
    QVERIFY(put(dir.filePath("AL_OUT_0005.CFG"), ""));
    QVERIFY(put(dir.filePath("al_out_0006xcfg"), ""));
    QVERIFY(put(dir.filePath("al_acq_0006.cfg"), ""));
    // The folder named al_out_0004.cfg takes 4 and the upper-case file takes 5. The name with "x"
    // for the dot and the input module take nothing, so 6 is the first free number.
    QCOMPARE(firstFreeOutputNumber(outputs), 6);

    // A number whose file was deleted is free again.
    QVERIFY(QFile::remove(dir.filePath("al_out_0002.cfg")));
    QCOMPARE(firstFreeOutputNumber(outputs), 2);
    // ... unless the caller says it is taken (a file held back by a page,
    // or missing from the checkout).
    QCOMPARE(firstFreeOutputNumber(outputs, {2, 6}), 7);
    // The number is read from the path's last part, and an input module's name gives -1 even
    // inside an outputs folder.
    QCOMPARE(outputNumberOfPath(QStringLiteral("config/alarms/B/outputs/al_out_0012.cfg")), 12);
    QCOMPARE(outputNumberOfPath(QStringLiteral("config/alarms/B/outputs/al_acq_0012.cfg")), -1);
}

void TestOutputKind::firstFreeNumberEndsAt9999()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (int n = 1; n <= 9998; ++n)
        QVERIFY(put(dir.filePath(outputEntryName(n)), QByteArray()));
    // With 1 through 9998 present, the last four-digit number is still handed out.
    QCOMPARE(firstFreeOutputNumber(dir.path()), 9999);
    QVERIFY(put(dir.filePath(outputEntryName(9999)), QByteArray()));
    // No free name: a five-digit one would be listed by no page.
    QCOMPARE(firstFreeOutputNumber(dir.path()), 0);
    QVERIFY(!isOutputEntryName(outputEntryName(10000)));
}

void TestOutputKind::ownership_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: no file
    QTest::addColumn<bool>("device");
    QTest::addColumn<bool>("database");

    const QByteArray device = kDevice.toLatin1();
    const QByteArray database = kDatabase.toLatin1();
    QTest::newRow("this plug-in") << "[System]\nName=A\nConfigTool=" + device + "\nModule=alm_zelk_op\n"
                                  << true << false;
    QTest::newRow("the other") << "[System]\r\nConfigTool=" + database + "\r\nModule=logvault\r\n"
                               << false << true;
    QTest::newRow("empty") << QByteArray("[System]\nName=A\nConfigTool=\n") << false << false;
    QTest::newRow("missing") << QByteArray("[System]\nName=A\nModule=alm_zelk_op\n") << false << false;
    // The ConfigTool value is compared with exact letter case. The section and key below are
    // matched in any case, and blanks around the key and value are ignored.
    QTest::newRow("another letter case")
        << "[System]\nConfigTool=" + device.toLower() + "\n" << false << false;
    QTest::newRow("section and key in another letter case, blanks around")
        << "[system]\n configtool = " + device + " \n" << true << false;
    // The key only counts inside the System section.
    QTest::newRow("in another section") << "[Other]\nConfigTool=" + device + "\n" << false << false;
    QTest::newRow("no file") << QByteArray() << false << false;
}

void TestOutputKind::ownership()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, device);
    QFETCH(bool, database);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("al_out_0001.cfg");
    // An empty array means no file is written, so the "no file" row asks about a path that does
    // not exist.
    if (!bytes.isEmpty())
        QVERIFY(put(path, bytes));
    QCOMPARE(isOutputFileOf(path, kDevice), device);
    QCOMPARE(isOutputFileOf(path, kDatabase), database);
    // An empty tool name owns nothing, not even the file whose ConfigTool value is empty.
    QVERIFY(!isOutputFileOf(path, QString()));
}

void TestOutputKind::dbFlag_data()
{
    // Files read one after another (a null entry: a file without a Module
    // line), and the flag after each.
    QTest::addColumn<QStringList>("modules");
    QTest::addColumn<QList<bool>>("flags");

    QTest::newRow("set") << QStringList{"alm_zelk_opdb"} << QList<bool>{true};
    QTest::newRow("set, then cleared")
        << QStringList{"alm_zelk_opdb", "alm_zelk_op"} << QList<bool>{true, false};
    // A file without a Module line leaves the flag as the previous file set it. An empty value, by
    // contrast, clears it.
    QTest::newRow("left by a file without Module")
        << QStringList{"logvaultdb", QString()} << QList<bool>{true, true};
    QTest::newRow("clear left clear") << QStringList{QString(), "x"} << QList<bool>{false, false};
    QTest::newRow("empty value clears")
        << QStringList{"alm_zelk_opdb", ""} << QList<bool>{true, false};
    // The rows show that the flag follows whether the Module value ends in lower-case "db": "db"
    // on its own sets it, and "DB" does not.
    QTest::newRow("letter case counts") << QStringList{"alm_zelk_opDB"} << QList<bool>{false};
    QTest::newRow("any word") << QStringList{"db"} << QList<bool>{true};
}

void TestOutputKind::dbFlag()
{
    QFETCH(QStringList, modules);
    QFETCH(QList<bool>, flags);
    OutputDbFlag flag;
    // A fresh flag is clear, and moduleValue then returns the module name unchanged.
    QVERIFY(!flag.isSet());
    QCOMPARE(flag.moduleValue(QLatin1String("alm_zelk_op")), QStringLiteral("alm_zelk_op"));
    for (qsizetype i = 0; i < modules.size(); ++i) {
        QByteArray bytes = "[System]\nName=A\n";
        if (!modules.at(i).isNull())
            bytes += "Module=" + modules.at(i).toLatin1() + "\n";
        // Each file is parsed into a fresh frame, so the flag is the only state carried from one
        // file to the next.
        ModuleFrame file;
        file.parseFrame(bytes, HeaderRule::Enclosed, {});
        flag.noteRead(file);
        QCOMPARE(flag.isSet(), flags.at(i));
        // Every file written while it is set, new ones included, gets "db".
        QCOMPARE(flag.moduleValue(QLatin1String("alm_zelk_op")),
                 flags.at(i) ? QStringLiteral("alm_zelk_opdb") : QStringLiteral("alm_zelk_op"));
    }
}

void TestOutputKind::record()
{
    std::unique_ptr<cOutputFile> file = std::make_unique<cOutputFile>();
    // A default record has no modified count, empty name, tool and path, and a null time and
    // stamp.
    QCOMPARE(file->modified(), 0);
    QVERIFY(file->name().isEmpty() && file->configTool().isEmpty() && file->path().isEmpty());
    QVERIFY(file->lastModified().isNull());
    QVERIFY(file->stamp().isNull());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString local = dir.filePath("al_out_0001.cfg");
    QVERIFY(put(local, "[System]\n"));
    // setLastModified takes the stamp of the local file; lastModified is that stamp's modification
    // time.
    file->setLastModified(local);
    QVERIFY(!file->lastModified().isNull());
    QCOMPARE(file->lastModified(), file->stamp().modified);
    const FileStamp first = file->stamp();
    QVERIFY(put(local, "[System]\nName=Longer\n"));
    // A longer rewrite gives the file a different stamp from the one the record took, and that
    // difference is what later tells a changed file apart.
    QVERIFY(FileStamp::of(local) != first);
    // A path that does not exist resets the time to null rather than keeping the old one.
    file->setLastModified(dir.filePath("gone.cfg"));
    QVERIFY(file->lastModified().isNull());
}

// Runs the tests under a QCoreApplication, since none of them needs widgets.
QTEST_GUILESS_MAIN(TestOutputKind)
#include "tst_output_kind.moc"
