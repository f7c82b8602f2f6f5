// The input modules a page lists, without its widgets: the records of the
// working copy with the page's own unapplied files on top, the numbers of
// new modules and what Apply puts into the working copy.

#include "modulefiles.h"
#include "config_alarm_utilities/modules/inputmodules.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;

namespace {

// The inputs folder; "!" before a module's name makes it another page's.
const test::ModuleFolder kFolder{QStringLiteral("config/alarms/A/inputs"),
                                 QStringLiteral("Home/Alarms/Inputs/cZELK acquisition"),
                                 QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status"),
                                 "Module=inwatch\n"};
const QString kDir = kFolder.dir;
const QString kMine = kFolder.mine;

// What the page does with a rescan and the overlay of its own files: the
// records that went are let go, a delete given up rescans again.
void refresh(InputModules &modules, const QString &root, const QSet<QString> &missing, bool *undeleted)
{
    for (int round = 0; round < 2; ++round) {
        const ModuleList::Rescan scan = modules.rescan(root, kDir, missing);
        for (cAcqFile *m : scan.vanished + scan.disowned)
            modules.records().remove(m);
        const InputModules::Overlay overlay = modules.overlayOwnFiles(root, kDir);
        for (cAcqFile *m : overlay.dropped)
            modules.records().remove(m);
        if (!overlay.undeleted)
            return;
        *undeleted = true;
    }
}

// A working copy with the modules "Hall" (al_acq_0001.cfg) and "Yard"
// (al_acq_0002.cfg), listed.
struct HallAndYard
{
    QTemporaryDir temp;
    QString root = temp.path();
    bool written = kFolder.write(root, "al_acq_0001.cfg", "Hall") && kFolder.write(root, "al_acq_0002.cfg", "Yard");
    InputModules modules{kMine};
    ModuleList::Rescan listed = modules.rescan(root, kDir, {});
    cAcqFile *hall = modules.records().ofPath(kFolder.pathOf("al_acq_0001.cfg"));
    cAcqFile *yard = modules.records().ofPath(kFolder.pathOf("al_acq_0002.cfg"));
};

} // namespace

class TestInputModules : public QObject
{
    Q_OBJECT

private slots:
    void ownFilesOverTheWorkingCopy_data();
    void ownFilesOverTheWorkingCopy();
    void newModuleNumbers_data();
    void newModuleNumbers();
    void applyPutsOwnFilesIntoTheWorkingCopy();
    void theOpenModuleGoesWithItsRecord();
    void renamesOfTheOpenModule_data();
    void renamesOfTheOpenModule();
    void copiesOfTheOpenModule();
};

// The cases both module lists meet (modulefiles.h).
void TestInputModules::ownFilesOverTheWorkingCopy_data()
{
    test::ownFileCases(QStringLiteral("al_acq_"));
}

void TestInputModules::ownFilesOverTheWorkingCopy()
{
    QTemporaryDir temp;
    const QString root = temp.path();
    const test::OwnFileCase c = test::OwnFileCase::fetch(kFolder, root);
    InputModules modules(kMine);
    const QSet<QString> missed = c.missingPaths(kFolder);
    bool gaveUp = false;
    refresh(modules, root, missed, &gaveUp);

    // The page's own steps, as its saves and deletes make them.
    for (const auto &[entry, name] : test::entryPairs(c.own)) {
        const QString path = kFolder.pathOf(entry);
        cAcqFile *module = modules.records().ofPath(path);
        if (name == QLatin1String("-")) {
            QVERIFY(module);
            modules.noteDeleted(*module, true);
            modules.records().remove(module);
            continue;
        }
        if (!module)
            module = modules.records().add(std::make_unique<cAcqFile>(path, name, entry.mid(7, 4).toInt(), kMine, false));
        QVERIFY(modules.needsWrite(root, *module, true, true));
        QVERIFY(!modules.needsWrite(root, *module, false, true));
        const QString ownRoot = modules.writeRoot(root, path, true);
        QVERIFY(!ownRoot.isEmpty() && ownRoot != root);
        const FileStamp before = module->stamp();
        QVERIFY(kFolder.write(ownRoot, entry, name));
        modules.noteSaved(*module, before, true);
        QVERIFY(module->isModified());
        QCOMPARE(modules.localPath(root, path), ownRoot + QLatin1Char('/') + path);
        QCOMPARE(modules.writeRoot(root, path, false), ownRoot);
    }
    for (const auto &[entry, name] : test::entryPairs(c.applied)) {
        if (name == QLatin1String("-"))
            QVERIFY(QFile::remove(root + QLatin1Char('/') + kFolder.pathOf(entry)));
        else
            QVERIFY(kFolder.write(root, entry, name));
    }

    refresh(modules, root, missed, &gaveUp);
    QStringList got = modules.records().describe();
    got.sort();
    QCOMPARE(got, c.listed);
    QCOMPARE(gaveUp, c.undeleted);
    QStringList reads;
    for (const char *entry : {"al_acq_0001.cfg", "al_acq_0002.cfg"}) {
        const QString path = kFolder.pathOf(QLatin1String(entry));
        reads << (modules.staging().isDeleted(path)                                    ? "deleted"
                  : modules.localPath(root, path) == root + QLatin1Char('/') + path ? "working"
                                                                                     : "own");
    }
    QCOMPARE(reads, c.held);
}

// working: the working copy's entries; missing: entries that did not
// arrive; named: numbers INPUT processes name; ownNew: new modules the page
// keeps back; number: the next module's.
void TestInputModules::newModuleNumbers_data()
{
    QTest::addColumn<QStringList>("working");
    QTest::addColumn<QStringList>("missing");
    QTest::addColumn<QList<int>>("named");
    QTest::addColumn<QStringList>("ownNew");
    QTest::addColumn<int>("number");

    QTest::newRow("empty folder") << QStringList{} << QStringList{} << QList<int>{} << QStringList{} << 1;
    QTest::newRow("after the listed") << QStringList{"al_acq_0001.cfg"} << QStringList{} << QList<int>{} << QStringList{} << 2;
    QTest::newRow("a file that did not arrive keeps its number")
        << QStringList{"al_acq_0001.cfg"} << QStringList{"al_acq_0002.cfg"} << QList<int>{} << QStringList{} << 3;
    QTest::newRow("a number a process names stays taken")
        << QStringList{} << QStringList{} << QList<int>{1, 2} << QStringList{} << 3;
    QTest::newRow("a new module kept back keeps its number")
        << QStringList{"al_acq_0001.cfg"} << QStringList{} << QList<int>{} << QStringList{"al_acq_0002.cfg"} << 3;
}

void TestInputModules::newModuleNumbers()
{
    QFETCH(QStringList, working);
    QFETCH(QStringList, missing);
    QFETCH(QList<int>, named);
    QFETCH(QStringList, ownNew);
    QFETCH(int, number);

    QTemporaryDir temp;
    const QString root = temp.path();
    QDir().mkpath(root + QLatin1Char('/') + kDir);
    for (const QString &entry : working)
        QVERIFY(kFolder.write(root, entry, entry));
    InputModules modules(kMine);
    modules.rescan(root, kDir, {});
    for (const QString &entry : ownNew) {
        cAcqFile *module = modules.records().add(
            std::make_unique<cAcqFile>(kFolder.pathOf(entry), entry, entry.mid(7, 4).toInt(), kMine, false));
        const QString own = modules.writeRoot(root, kFolder.pathOf(entry), true);
        QVERIFY(kFolder.write(own, entry, entry));
        modules.noteSaved(*module, FileStamp(), true);
    }
    QStringList missingPaths;
    for (const QString &entry : missing)
        missingPaths << kFolder.pathOf(entry);
    const QSet<int> namedSet(named.begin(), named.end());
    QCOMPARE(modules.allocateNumber(root, kDir, missingPaths, namedSet), number);
    QCOMPARE(modules.allocateNumber(root, QString(), missingPaths, namedSet), 0);
}

// Apply puts the page's files into the working copy and removes what it
// deleted; the records take the working copy's stamps, so the next rescan
// reads nothing again.
void TestInputModules::applyPutsOwnFilesIntoTheWorkingCopy()
{
    HallAndYard tree;
    QVERIFY(tree.hall && tree.yard);
    const QString &root = tree.root;
    InputModules &modules = tree.modules;
    cAcqFile *hall = tree.hall;
    cAcqFile *yard = tree.yard;
    hall->setName(QStringLiteral("Hall2"));   // renamed, then saved
    const QString own = modules.writeRoot(root, hall->fileName(), true);
    QVERIFY(kFolder.write(own, "al_acq_0001.cfg", "Hall2"));
    modules.noteSaved(*hall, hall->stamp(), true);
    modules.noteDeleted(*yard, true);
    modules.records().remove(yard);

    const ModuleStaging::Applied applied = modules.applyFolder(root, kDir);
    QVERIFY(applied.complete());
    QCOMPARE(applied.written, QStringList{kFolder.pathOf("al_acq_0001.cfg")});
    QVERIFY(!QFile::exists(root + QLatin1Char('/') + kFolder.pathOf("al_acq_0002.cfg")));
    QCOMPARE(hall->stamp(), FileStamp::of(root + QLatin1Char('/') + hall->fileName()));
    QCOMPARE(modules.localPath(root, hall->fileName()), root + QLatin1Char('/') + hall->fileName());
    const ModuleList::Rescan scan = modules.rescan(root, kDir, {});
    QVERIFY(scan.reread.isEmpty() && scan.vanished.isEmpty() && scan.added.isEmpty());
    QCOMPARE(modules.records().describe(), QStringList{"Hall2|al_acq_0001.cfg"});
}

// The module open in the editor is one of the records: when its record
// goes (removed, or the list cleared for another system) none is open.
void TestInputModules::theOpenModuleGoesWithItsRecord()
{
    HallAndYard tree;
    InputModules &modules = tree.modules;
    QVERIFY(!modules.open() && !modules.isOpen(nullptr));
    modules.setOpen(tree.hall);
    QVERIFY(modules.isOpen(tree.hall) && !modules.isOpen(tree.yard));
    modules.remove(tree.yard);
    QCOMPARE(modules.open(), tree.hall);
    modules.remove(tree.hall);
    QVERIFY(!modules.open());
    QVERIFY(modules.records().describe().isEmpty());

    modules.rescan(tree.root, kDir, {});
    modules.setOpen(modules.records().ofPath(kFolder.pathOf("al_acq_0002.cfg")));
    QVERIFY(modules.open());
    modules.clear();
    QVERIFY(!modules.open());
    QVERIFY(modules.records().describe().isEmpty());
}

// A rename of the open module "Hall", Yard listed beside it.
void TestInputModules::renamesOfTheOpenModule_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("explained");
    using R = InputModules::Rename;
    QTest::newRow("nothing typed") << QString() << int(R::Empty) << false;
    QTest::newRow("another module's name") << "Yard" << int(R::Clashes) << false;
    QTest::newRow("its own name in other letters") << "hall" << int(R::Allowed) << false;
    QTest::newRow("a new name") << "Hall 2" << int(R::Allowed) << false;
    QTest::newRow("a section bracket") << "Hall [2]" << int(R::Invalid) << true;
    QTest::newRow("a list comma") << "Hall,Yard" << int(R::Invalid) << true;
    QTest::newRow("a blank at the end") << "Hall " << int(R::Invalid) << true;
    QTest::newRow("longer than the lists read") << QString(300, QLatin1Char('x')) << int(R::Invalid)
                                                << true;
}

void TestInputModules::renamesOfTheOpenModule()
{
    QFETCH(QString, text);
    QFETCH(int, outcome);
    QFETCH(bool, explained);
    HallAndYard tree;
    QVERIFY(tree.written && tree.hall && tree.yard);
    tree.modules.setOpen(tree.hall);
    QString why;
    QCOMPARE(int(tree.modules.checkRename(text, &why)), outcome);
    QCOMPARE(!why.isEmpty(), explained);
}

void TestInputModules::copiesOfTheOpenModule()
{
    HallAndYard tree;
    QVERIFY(tree.written && tree.hall);
    QCOMPARE(tree.modules.copyOfOpen().name, QString());   // nothing open
    tree.modules.setOpen(tree.hall);
    InputModules::CopyName copy = tree.modules.copyOfOpen();
    QCOMPARE(copy.name, QStringLiteral("Copy 1 of Hall"));
    QVERIFY(copy.problem.isEmpty());
    // From a name as long as the lists read, the copy's is too long.
    tree.hall->setName(QString(zelk::kMaxModuleNameBytes, QLatin1Char('h')));
    copy = tree.modules.copyOfOpen();
    QVERIFY(copy.name.startsWith(QStringLiteral("Copy 1 of hhh")));
    QVERIFY(!copy.problem.isEmpty());
}

QTEST_GUILESS_MAIN(TestInputModules)
#include "tst_input_modules.moc"
