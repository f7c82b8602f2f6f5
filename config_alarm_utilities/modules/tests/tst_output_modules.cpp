// The output modules a page lists, without its widgets: the records of the
// working copy with the page's own unapplied files on top, the numbers of
// new modules and what Apply puts into the working copy.

#include "modulefiles.h"
#include "config_alarm_utilities/modules/outputmodules.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zelk;

namespace {

// The outputs folder; "!" before a module's name makes it the other
// output page's.
const test::ModuleFolder kFolder{QStringLiteral("config/alarms/A/outputs"),
                                 QStringLiteral("Home/Alarms/Outputs/Zelk Output"),
                                 QStringLiteral("Home/Alarms/Outputs/Database"),
                                 {}};
const QString kDir = kFolder.dir;
const QString kMine = kFolder.mine;

// What the page does with a rescan and the overlay of its own files: the
// records that went are let go (a new module of its own stays).
void refresh(OutputModules &modules, const QString &root, const QSet<QString> &missing)
{
    const OutputModuleList::Rescan scan = modules.rescan(root, kDir, missing);
    for (cOutputFile *m : scan.vanished + scan.disowned) {
        if (!modules.isOwnNew(m->path()))
            modules.records().remove(m);
    }
    const OutputModules::Overlay overlay = modules.overlayOwnFiles(root, kDir, nullptr);
    for (cOutputFile *m : overlay.dropped)
        modules.records().remove(m);
}

} // namespace

class TestOutputModules : public QObject
{
    Q_OBJECT

private slots:
    void ownFilesOverTheWorkingCopy_data();
    void ownFilesOverTheWorkingCopy();
    void newModuleNumbers_data();
    void newModuleNumbers();
    void applyPutsOwnFilesIntoTheWorkingCopy();
    void theOpenModuleKeepsItsName();
};

// The cases both module lists meet (modulefiles.h).
void TestOutputModules::ownFilesOverTheWorkingCopy_data()
{
    test::ownFileCases(QStringLiteral("al_out_"));
}

void TestOutputModules::ownFilesOverTheWorkingCopy()
{
    QTemporaryDir temp;
    const QString root = temp.path();
    const test::OwnFileCase c = test::OwnFileCase::fetch(kFolder, root);
    OutputModules modules(kMine);
    const QSet<QString> missed = c.missingPaths(kFolder);
    refresh(modules, root, missed);

    // The page's own steps, as its saves and deletes make them.
    for (const auto &[entry, name] : test::entryPairs(c.own)) {
        const QString path = kFolder.pathOf(entry);
        cOutputFile *module = modules.records().ofPath(path);
        if (name == QLatin1String("-")) {
            QVERIFY(module);
            modules.noteDeleted(root, path);
            modules.records().remove(module);
            continue;
        }
        QString error;
        const QString full = modules.ownFile(root, path, &error);
        QVERIFY2(!full.isEmpty(), qPrintable(error));
        QVERIFY(!full.startsWith(root + QLatin1Char('/')));
        QVERIFY(kFolder.write(full.chopped(path.size() + 1), entry, name));
        if (!module) {
            auto created = std::make_unique<cOutputFile>();
            created->setPath(path);
            created->setName(name);
            modules.records().add(std::move(created));
        }
        modules.noteWritten(path, module ? module->stamp() : FileStamp());
        QCOMPARE(modules.isOwnNew(path), module == nullptr);
        QCOMPARE(modules.localPath(root, path), full);
    }
    for (const auto &[entry, name] : test::entryPairs(c.applied))
        QVERIFY(kFolder.write(root, entry, name));

    refresh(modules, root, missed);
    QStringList got = modules.records().describe();
    got.sort();
    QCOMPARE(got, c.listed);
    bool gaveUp = false;
    for (const auto &[entry, name] : test::entryPairs(c.own))
        gaveUp = gaveUp || (name == QLatin1String("-") && !modules.staging().isDeleted(kFolder.pathOf(entry)));
    QCOMPARE(gaveUp, c.undeleted);
    QStringList reads;
    for (const char *entry : {"al_out_0001.cfg", "al_out_0002.cfg"}) {
        const QString path = kFolder.pathOf(QLatin1String(entry));
        const QString file = modules.heldFile(root, path);
        reads << (file == QLatin1String("deleted") ? "deleted" : file == root + QLatin1Char('/') + path ? "working" : "own");
        // An own copy counts as modified until Apply.
        if (reads.constLast() == QLatin1String("own"))
            QVERIFY(modules.records().ofPath(path)->isModified());
    }
    QCOMPARE(reads, c.held);
}

// working: the working copy's entries; missing: entries that did not
// arrive; ownNew: new modules the page keeps back; number: the next one's.
void TestOutputModules::newModuleNumbers_data()
{
    QTest::addColumn<QStringList>("working");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QStringList>("ownNew");
    QTest::addColumn<int>("number");

    QTest::newRow("empty folder") << QStringList{} << QStringList{} << QStringList{} << 1;
    QTest::newRow("after the files there") << QStringList{"al_out_0001.cfg", "al_out_0002.cfg"} << QStringList{}
                                          << QStringList{} << 3;
    QTest::newRow("a gap is taken") << QStringList{"al_out_0001.cfg", "al_out_0003.cfg"} << QStringList{}
                                    << QStringList{} << 2;
    QTest::newRow("not a file that did not arrive") << QStringList{"al_out_0001.cfg"}
                                                    << QStringList{"al_out_0002.cfg"} << QStringList{} << 3;
    QTest::newRow("not a new module kept back") << QStringList{"al_out_0001.cfg"} << QStringList{}
                                                << QStringList{"al_out_0002.cfg"} << 3;
}

void TestOutputModules::newModuleNumbers()
{
    QFETCH(QStringList, working);
    QFETCH(QStringList, missing);
    QFETCH(QStringList, ownNew);
    QFETCH(int, number);

    QTemporaryDir temp;
    const QString root = temp.path();
    QDir().mkpath(root + QLatin1Char('/') + kDir);
    for (const QString &entry : working)
        QVERIFY(kFolder.write(root, entry, QStringLiteral("M")));
    OutputModules modules(kMine);
    refresh(modules, root, {});
    for (const QString &entry : ownNew) {
        QString error;
        const QString full = modules.ownFile(root, kFolder.pathOf(entry), &error);
        QVERIFY(kFolder.write(full.chopped(kFolder.pathOf(entry).size() + 1), entry, QStringLiteral("New")));
        modules.noteWritten(kFolder.pathOf(entry), FileStamp());
    }
    QStringList missed;
    for (const QString &entry : missing)
        missed << kFolder.pathOf(entry);
    QCOMPARE(modules.allocateNumber(root, kDir, missed), number);
}

// Apply writes the own copies and removes the deleted files; the records
// of the files written take the working copy's stamps.
void TestOutputModules::applyPutsOwnFilesIntoTheWorkingCopy()
{
    QTemporaryDir temp;
    const QString root = temp.path();
    QVERIFY(kFolder.write(root, "al_out_0001.cfg", "Hall"));
    QVERIFY(kFolder.write(root, "al_out_0002.cfg", "Yard"));
    OutputModules modules(kMine);
    refresh(modules, root, {});
    const QString hall = kFolder.pathOf(QStringLiteral("al_out_0001.cfg"));
    const QString yard = kFolder.pathOf(QStringLiteral("al_out_0002.cfg"));
    QString error;
    const QString full = modules.ownFile(root, hall, &error);
    QVERIFY(kFolder.write(full.chopped(hall.size() + 1), "al_out_0001.cfg", "Hall2"));
    // The page's save names the record as it wrote the file.
    modules.records().ofPath(hall)->setName(QStringLiteral("Hall2"));
    modules.noteWritten(hall, modules.records().ofPath(hall)->stamp());
    modules.noteDeleted(root, yard);
    modules.records().remove(modules.records().ofPath(yard));

    const ModuleStaging::Applied applied = modules.commit(root, kDir);
    QVERIFY(applied.complete());
    QCOMPARE(applied.written, QStringList{hall});
    QVERIFY(!QFile::exists(root + QLatin1Char('/') + yard));
    QCOMPARE(modules.localPath(root, hall), root + QLatin1Char('/') + hall);
    QCOMPARE(modules.records().ofPath(hall)->stamp(), FileStamp::of(root + QLatin1Char('/') + hall));
    refresh(modules, root, {});
    QCOMPARE(modules.records().describe(), QStringList{"Hall2|al_out_0001.cfg"});
}

// The open module keeps the name it shows (a rename not yet written) when
// its own copy is laid over the list again.
void TestOutputModules::theOpenModuleKeepsItsName()
{
    QTemporaryDir temp;
    const QString root = temp.path();
    QVERIFY(kFolder.write(root, "al_out_0001.cfg", "Hall"));
    OutputModules modules(kMine);
    refresh(modules, root, {});
    const QString hall = kFolder.pathOf(QStringLiteral("al_out_0001.cfg"));
    cOutputFile *open = modules.records().ofPath(hall);
    QString error;
    const QString full = modules.ownFile(root, hall, &error);
    QVERIFY(kFolder.write(full.chopped(hall.size() + 1), "al_out_0001.cfg", "Hall2"));
    modules.noteWritten(hall, open->stamp());
    open->setName(QStringLiteral("Renamed"));
    const OutputModules::Overlay overlay = modules.overlayOwnFiles(root, kDir, open);
    QCOMPARE(overlay.renamed, QList<cOutputFile *>{open});
    QCOMPARE(open->name(), QStringLiteral("Renamed"));
}

QTEST_GUILESS_MAIN(TestOutputModules)
#include "tst_output_modules.moc"
