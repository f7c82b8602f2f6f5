// The overview's records: which delivered paths are module files, what a
// module file's keys give whatever its bytes, the records kept one per path,
// and the names refused for a new system.

#include "hubpanel/records/modulefiles.h"
#include "config_alarm_utilities/alarmpaths.h"
#include "hubpanel/records/systemname.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace hubpanel;

// Data-driven Qt Test cases: for each slot with a matching _data slot, QTest runs the test once
// per row added there, and QFETCH reads that row's columns by name.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    void listingRule_data();
    void listingRule();
    void keys_data();
    void keys();
    void recordsOnePerPath();
    void rescan();
    void newSystemName_data();
    void newSystemName();
};

void TestRecords::listingRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");
    // Kinds go into an int column and are compared as ints, so the enum itself never has to be
    // stored in a test row.
    const int none = int(ModuleKind::None);
    const int in = int(ModuleKind::Input);
    const int out = int(ModuleKind::Output);
    QTest::newRow("input") << "config/alarms/North/inputs/al_acq_0003.cfg" << in;
    QTest::newRow("output") << "config/alarms/North/outputs/al_out_0001.cfg" << out;
    // This is one digit more than the accepted al_acq_0003.cfg, so the entry name must keep
    // exactly that length; the short row below checks the other side.
    QTest::newRow("16 characters") << "config/alarms/North/inputs/al_acq_00003.cfg" << none;
    QTest::newRow("short") << "config/alarms/North/inputs/al_acq_7.cfg" << none;
    QTest::newRow("not digits") << "config/alarms/North/inputs/al_acq_ab12.cfg" << none;
    // The prefix must match the folder: an output name under inputs, or the reverse in the next
    // row, is no module file.
    QTest::newRow("output in inputs") << "config/alarms/North/inputs/al_out_0001.cfg" << none;
    QTest::newRow("input in outputs") << "config/alarms/North/outputs/al_acq_0001.cfg" << none;
    QTest::newRow("deeper") << "config/alarms/North/inputs/sub/al_acq_0001.cfg" << none;
    QTest::newRow("dot dot") << "config/alarms/North/inputs/../inputs/al_acq_0001.cfg" << none;
    QTest::newRow("dot dot system") << "config/alarms/../inputs/al_acq_0001.cfg" << none;
    // The folder name must match in letter case, so INPUTS is not inputs.
    QTest::newRow("other case folder") << "config/alarms/North/INPUTS/al_acq_0001.cfg" << none;
    QTest::newRow("other root") << "config/alarm/North/inputs/al_acq_0001.cfg" << none;
    QTest::newRow("inputsOld") << "config/alarms/North/inputsOld/al_acq_0001.cfg" << none;
    QTest::newRow("folder itself") << "config/alarms/North/inputs" << none;
    // The system segment is checked too: a name with a colon, which is also refused as a new
    // system name, makes the path no module file.
    QTest::newRow("system with colon") << "config/alarms/a:b/inputs/al_acq_0001.cfg" << none;
    QTest::newRow("empty") << "" << none;
    QTest::newRow("empty system") << "config/alarms//inputs/al_acq_0001.cfg" << none;
    QTest::newRow("leading slash") << "/config/alarms/North/inputs/al_acq_0001.cfg" << none;
    QTest::newRow("alarms folder only") << "config/alarms" << none;
    QTest::newRow("root spelt longer") << "config/alarmsX/North/inputs/al_acq_0001.cfg" << none;
    QTest::newRow("trailing slash") << "config/alarms/North/inputs/al_acq_0001.cfg/" << none;
}

// Besides the kind, every accepted row must split into system, folder and entry without loss.
void TestRecords::listingRule()
{
    QFETCH(QString, path);
    QFETCH(int, kind);
    const ModulePath m = modulePathOf(path);
    QCOMPARE(int(m.kind), kind);
    if (m.kind != ModuleKind::None) {
        QCOMPARE(m.system, QStringLiteral("North"));
        // Rejoining folder and entry with one slash must give back the delivered path exactly.
        QCOMPARE(m.folder + QLatin1Char('/') + m.entry, path);
        // The folder as the pages name it when they ask for it.
        QCOMPARE(m.folder, m.kind == ModuleKind::Input ? zelk::inputsDirPath(m.system) : zelk::outputsDirPath(m.system));
    }
}

void TestRecords::keys_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("name");
    // The entry name is the expected name wherever the bytes give no usable Name key.
    const QString entry = QStringLiteral("al_acq_0003.cfg");
    QTest::newRow("plain") << QByteArray("[System]\nName=Hall\nConfigTool=Home/T\n") << "Home/T"
                           << "Hall";
    QTest::newRow("crlf") << QByteArray("[System]\r\nName=Hall\r\nConfigTool=Home/T\r\n") << "Home/T"
                          << "Hall";
    // Surrounding quotes are taken off the value, and a missing ConfigTool gives an empty tool.
    QTest::newRow("quoted") << QByteArray("[System]\nName=\"Hall\"\n") << "" << "Hall";
    QTest::newRow("no name") << QByteArray("[System]\nConfigTool=Home/T\n") << "Home/T" << entry;
    // Keys outside the [System] section are not read, so both keys fall back.
    QTest::newRow("no section") << QByteArray("Name=Hall\nConfigTool=Home/T\n") << "" << entry;
    QTest::newRow("empty") << QByteArray() << "" << entry;
    // The length is given because the bytes hold NUL characters, at which the char-pointer
    // constructor alone would stop.
    QTest::newRow("binary") << QByteArray("\0\xff\x01[Sys\0tem]\n", 12) << "" << entry;
    // 400 characters in the file come back as the first 255.
    QTest::newRow("long name") << QByteArray("[System]\nName=" + QByteArray(400, 'x') + "\n") << ""
                               << QString(255, QLatin1Char('x'));
    // An editor's UTF-8 byte-order mark before the first header.
    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[System]\r\nName=Hall\r\nConfigTool=Home/T\r\n")
                                     << "Home/T" << "Hall";
    // The mark after blank lines: the module pages read the keys all the
    // same, and the overview shows what they list.
    QTest::newRow("byte-order mark after a blank line")
        << QByteArray("\r\n\xef\xbb\xbf[System]\r\nName=Hall\r\nConfigTool=Home/T\r\n") << "Home/T" << "Hall";
}

void TestRecords::keys()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, tool);
    QFETCH(QString, name);
    // Each row gets a fresh temporary folder that is removed when the row ends, so no row sees
    // another's file.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("al_acq_0003.cfg"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    f.close();
    const ModuleKeys keys = readModuleKeys(path, QStringLiteral("al_acq_0003.cfg"));
    QCOMPARE(keys.configTool, tool);
    QCOMPARE(keys.name, name);
    // The same keys with the stamp of the status read they were found by:
    // the file's stamp, as a later rescan compares it.
    zelk::FileStamp stamp;
    const ModuleKeys stamped = readModuleKeys(path, QStringLiteral("al_acq_0003.cfg"), &stamp);
    QCOMPARE(stamped.configTool, tool);
    QCOMPARE(stamped.name, name);
    QVERIFY(!stamp.isNull());
    QCOMPARE(stamp, zelk::FileStamp::of(path));
    // A missing file is listed by its file name (and has no stamp).
    zelk::FileStamp none = stamp;
    const ModuleKeys missing =
        readModuleKeys(dir.filePath(QStringLiteral("gone.cfg")), QStringLiteral("gone.cfg"), &none);
    QCOMPARE(missing.name, QStringLiteral("gone.cfg"));
    QVERIFY(missing.configTool.isEmpty());
    QVERIFY(none.isNull());
}

void TestRecords::recordsOnePerPath()
{
    RecordList<CInputFile> list;
    const QString north = QStringLiteral("config/alarms/North/inputs");
    const QString south = QStringLiteral("config/alarms/South/inputs");
    list.put(north, north + QStringLiteral("/al_acq_0001.cfg"), {QStringLiteral("T"), QStringLiteral("One")});
    // This is the same entry in another system; records are kept by full path, so it does not
    // replace North's record.
    list.put(south, south + QStringLiteral("/al_acq_0001.cfg"), {QStringLiteral("T"), QStringLiteral("S")});
    list.put(north, north + QStringLiteral("/al_acq_0002.cfg"), {QStringLiteral("T"), QStringLiteral("Two")});
    // Delivered again: replaced in place.
    list.put(north, north + QStringLiteral("/al_acq_0001.cfg"), {QStringLiteral("U"), QStringLiteral("Uno")});
    // The count is three, not four, because the second put of North's 0001 replaced its record.
    QCOMPARE(list.size(), size_t(3));
    const auto rows = list.inFolder(north);
    QCOMPARE(rows.size(), size_t(2));
    // The replaced record keeps its first place, ahead of 0002.
    QCOMPARE(rows[0]->name, QStringLiteral("Uno"));
    QCOMPARE(rows[0]->configTool, QStringLiteral("U"));
    QCOMPARE(rows[1]->name, QStringLiteral("Two"));
    QCOMPARE(list.inFolder(south).size(), size_t(1));
    // A folder with no records gives an empty list.
    QVERIFY(list.inFolder(QStringLiteral("config/alarms/East/inputs")).empty());
}

// A folder read again from the working copy: files of the kind that came or
// whose stamp changed are read, others not, and records of files gone are
// dropped (those of other folders stay).
void TestRecords::rescan()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString folder = QStringLiteral("config/alarms/North/outputs");
    const QString south = QStringLiteral("config/alarms/South/outputs");
    QVERIFY(QDir(root.path()).mkpath(folder));
    const auto write = [&](const QString &entry, const QByteArray &bytes) {
        QFile f(root.filePath(folder + QLatin1Char('/') + entry));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(write(QStringLiteral("al_out_0001.cfg"), "[System]\nName=A\n"));
    QVERIFY(write(QStringLiteral("al_out_0002.cfg"), "[System]\nName=B\n"));
    // This is an input file in the outputs folder; an Output rescan never lists it, so Input
    // appears in no name below.
    QVERIFY(write(QStringLiteral("al_acq_0003.cfg"), "[System]\nName=Input\n"));
    RecordList<COutputFile> list;
    // This record belongs to another system, and every rescan of North's folder must leave it in
    // place.
    list.put(south, south + QStringLiteral("/al_out_0001.cfg"), {QString(), QStringLiteral("S")});
    // One FolderStamps is shared by every rescan below.
    zelk::FolderStamps stamps;
    const auto names = [&] {
        QStringList out;
        for (const COutputFile *r : list.inFolder(folder))
            out << r->name;
        return out;
    };
    // Delivered and read with its stamp: the listing's stamp is the same,
    // so the file is not read again.
    const QString second = folder + QStringLiteral("/al_out_0002.cfg");
    list.put(folder, second, {QString(), QStringLiteral("Delivered")},
             zelk::FileStamp::of(root.filePath(second)));
    // The rescan returns true because 0001 is new to the list and is read, while 0002's stamp
    // matches, so its delivered name stays.
    QVERIFY(list.rescan(root.path(), folder, ModuleKind::Output, stamps));
    QCOMPARE(names(), (QStringList{"Delivered", "A"}));
    // Nothing has changed since the last rescan, so it reports false.
    QVERIFY(!list.rescan(root.path(), folder, ModuleKind::Output, stamps));
    // The same size and time: not read again.
    const QString first = root.filePath(folder + QStringLiteral("/al_out_0001.cfg"));
    const QDateTime time = QFileInfo(first).lastModified();
    // The new content has the same length as the old, and the old time is put back below, so size
    // and time both match the stamp although the content differs.
    QVERIFY(write(QStringLiteral("al_out_0001.cfg"), "[System]\nName=X\n"));
    QFile touched(first);
    QVERIFY(touched.open(QIODevice::ReadWrite) && touched.setFileTime(time, QFileDevice::FileModificationTime));
    touched.close();
    QVERIFY(!list.rescan(root.path(), folder, ModuleKind::Output, stamps));
    // The name is still A because the rescan went by the stamp, not the content.
    QCOMPARE(names(), (QStringList{"Delivered", "A"}));
    // Another time: read; a file gone: its record goes.
    QVERIFY(touched.open(QIODevice::ReadWrite)
            && touched.setFileTime(time.addSecs(5), QFileDevice::FileModificationTime));
    touched.close();
    QVERIFY(QFile::remove(root.filePath(folder + QStringLiteral("/al_out_0002.cfg"))));
    // The rescan returns true: 0001's time moved by five seconds, so it is read again, and 0002 is
    // gone.
    QVERIFY(list.rescan(root.path(), folder, ModuleKind::Output, stamps));
    QCOMPARE(names(), QStringList{"X"});
    // Looked up by full path, the gone file has no record left.
    QVERIFY(!list.find(second));
    // The two records left are North's X and South's S: the rescan dropped records only in its own
    // folder.
    QCOMPARE(list.size(), size_t(2));
    QCOMPARE(list.inFolder(south).front()->name, QStringLiteral("S"));
}

void TestRecords::newSystemName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("ok");
    // Each row is checked against the existing systems North and Harbour.
    QTest::newRow("plain") << "Quarry" << true;
    QTest::newRow("inner blank") << "Quarry East" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("dot") << "." << false;
    QTest::newRow("dot dot") << ".." << false;
    QTest::newRow("up") << "../x" << false;
    QTest::newRow("slash") << "a/b" << false;
    QTest::newRow("backslash") << "a\\b" << false;
    QTest::newRow("colon") << "a:b" << false;
    QTest::newRow("control") << "a\tb" << false;
    QTest::newRow("leading blank") << " Quarry" << false;
    QTest::newRow("trailing blank") << "Quarry " << false;
    QTest::newRow("existing") << "North" << false;
    // The name is refused although its case differs, because existing names are matched
    // case-insensitively.
    QTest::newRow("existing other case") << "north" << false;
}

void TestRecords::newSystemName()
{
    QFETCH(QString, name);
    QFETCH(bool, ok);
    QString why;
    QCOMPARE(checkNewSystemName(name, {QStringLiteral("North"), QStringLiteral("Harbour")}, &why), ok);
    // The reason must be empty exactly when the name is accepted.
    QCOMPARE(why.isEmpty(), ok);
}

// The tests run under a core application, so they need no display.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
