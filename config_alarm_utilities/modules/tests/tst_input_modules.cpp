// The input modules a page lists, without its widgets: the records of the
// working copy with the page's own unapplied files on top, the numbers of
// new modules and what Apply puts into the working copy.

#include "config_alarm_utilities/modules/inputmodules.h"
#include "config_alarm_utilities/modules/cacqfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;

namespace {

const QString kMine = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
const QString kOther = QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status");
const QString kDir = QStringLiteral("config/alarms/A/inputs");

QString pathOf(const QString &entry)
{
    return kDir + QLatin1Char('/') + entry;
}

// Writes a module file named name below root; "!" before the name makes it
// another page's module. Each write of a file takes a later time.
bool writeModule(const QString &root, const QString &entry, QString name)
{
    static int minute = 0;
    const QString tool = name.startsWith(QLatin1Char('!')) ? kOther : kMine;
    name.remove(QLatin1Char('!'));
    QDir().mkpath(root + QLatin1Char('/') + kDir);
    QFile f(root + QLatin1Char('/') + pathOf(entry));
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("[System]\nModule=inwatch\nName=" + name.toLatin1() + "\nConfigTool=" + tool.toLatin1() + "\n");
    return f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)).addSecs(60 * ++minute),
                         QFileDevice::FileModificationTime);
}

// "entry=name" pairs, ";" between them.
QList<std::pair<QString, QString>> pairs(const QString &text)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &item : text.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.append({item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1)});
    return out;
}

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
    bool written = writeModule(root, "al_acq_0001.cfg", "Hall") && writeModule(root, "al_acq_0002.cfg", "Yard");
    InputModules modules{kMine};
    ModuleList::Rescan listed = modules.rescan(root, kDir, {});
    cAcqFile *hall = modules.records().ofPath(pathOf("al_acq_0001.cfg"));
    cAcqFile *yard = modules.records().ofPath(pathOf("al_acq_0002.cfg"));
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
};

// working: the working copy's files; own: what the page wrote into its own
// copy ("entry=name", a new module when the working copy has no such file)
// and deleted ("entry=-"); applied: files another page applied to the
// working copy afterwards ("entry=-" removes one); missing: files that did
// not arrive; listed: "name|entry" after a rescan, sorted; undeleted: a
// delete was given up.
void TestInputModules::ownFilesOverTheWorkingCopy_data()
{
    QTest::addColumn<QString>("working");
    QTest::addColumn<QString>("own");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<bool>("undeleted");

    const QString two = "al_acq_0001.cfg=Hall;al_acq_0002.cfg=Yard";
    QTest::newRow("the working copy alone") << two << "" << "" << "" << QStringList{"Hall|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"} << false;
    QTest::newRow("own copy gives its name") << two << "al_acq_0001.cfg=Hall2" << "" << ""
        << QStringList{"Hall2|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"} << false;
    QTest::newRow("a new module without a working-copy file stays") << two << "al_acq_0003.cfg=Fresh" << "" << ""
        << QStringList{"Fresh|al_acq_0003.cfg", "Hall|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"} << false;
    QTest::newRow("a new module hides a working-copy file of its number")
        << two << "al_acq_0003.cfg=Fresh" << "al_acq_0003.cfg=Theirs" << ""
        << QStringList{"Fresh|al_acq_0003.cfg", "Hall|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"} << false;
    QTest::newRow("a deleted module stays unlisted") << two << "al_acq_0002.cfg=-" << "" << ""
        << QStringList{"Hall|al_acq_0001.cfg"} << false;
    QTest::newRow("another page applied over the own copy") << two << "al_acq_0001.cfg=Hall2"
        << "al_acq_0001.cfg=Applied" << "" << QStringList{"Applied|al_acq_0001.cfg", "Yard|al_acq_0002.cfg"} << false;
    QTest::newRow("a delete of a file changed since is given up") << two << "al_acq_0002.cfg=-"
        << "al_acq_0002.cfg=Again" << "" << QStringList{"Again|al_acq_0002.cfg", "Hall|al_acq_0001.cfg"} << true;
    QTest::newRow("a file taken by the other page goes, own copy too") << two << "al_acq_0001.cfg=Hall2"
        << "al_acq_0001.cfg=!Driver" << "" << QStringList{"Yard|al_acq_0002.cfg"} << false;
    QTest::newRow("a file that did not arrive is not listed") << two << "" << "" << "al_acq_0002.cfg"
        << QStringList{"Hall|al_acq_0001.cfg"} << false;
}

void TestInputModules::ownFilesOverTheWorkingCopy()
{
    QFETCH(QString, working);
    QFETCH(QString, own);
    QFETCH(QString, applied);
    QFETCH(QString, missing);
    QFETCH(QStringList, listed);
    QFETCH(bool, undeleted);

    QTemporaryDir temp;
    const QString root = temp.path();
    QDir().mkpath(root + QLatin1Char('/') + kDir);
    for (const auto &[entry, name] : pairs(working))
        QVERIFY(writeModule(root, entry, name));
    InputModules modules(kMine);
    QSet<QString> missed;
    for (const QString &entry : missing.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        missed.insert(pathOf(entry));
    bool gaveUp = false;
    refresh(modules, root, missed, &gaveUp);

    // The page's own steps, as its saves and deletes make them.
    for (const auto &[entry, name] : pairs(own)) {
        const QString path = pathOf(entry);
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
        const QString own = modules.writeRoot(root, path, true);
        QVERIFY(!own.isEmpty() && own != root);
        const FileStamp before = module->stamp();
        QVERIFY(writeModule(own, entry, name));
        modules.noteSaved(*module, before, true);
        QVERIFY(module->isModified());
        QCOMPARE(modules.localPath(root, path), own + QLatin1Char('/') + path);
        QCOMPARE(modules.writeRoot(root, path, false), own);
    }
    for (const auto &[entry, name] : pairs(applied)) {
        if (name == QLatin1String("-"))
            QVERIFY(QFile::remove(root + QLatin1Char('/') + pathOf(entry)));
        else
            QVERIFY(writeModule(root, entry, name));
    }

    refresh(modules, root, missed, &gaveUp);
    QStringList got = modules.records().describe();
    got.sort();
    QCOMPARE(got, listed);
    QCOMPARE(gaveUp, undeleted);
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
        QVERIFY(writeModule(root, entry, entry));
    InputModules modules(kMine);
    modules.rescan(root, kDir, {});
    for (const QString &entry : ownNew) {
        cAcqFile *module = modules.records().add(
            std::make_unique<cAcqFile>(pathOf(entry), entry, entry.mid(7, 4).toInt(), kMine, false));
        const QString own = modules.writeRoot(root, pathOf(entry), true);
        QVERIFY(writeModule(own, entry, entry));
        modules.noteSaved(*module, FileStamp(), true);
    }
    QStringList missingPaths;
    for (const QString &entry : missing)
        missingPaths << pathOf(entry);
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
    QVERIFY(writeModule(own, "al_acq_0001.cfg", "Hall2"));
    modules.noteSaved(*hall, hall->stamp(), true);
    modules.noteDeleted(*yard, true);
    modules.records().remove(yard);

    const ModuleStaging::Applied applied = modules.applyFolder(root, kDir);
    QVERIFY(applied.complete());
    QCOMPARE(applied.written, QStringList{pathOf("al_acq_0001.cfg")});
    QVERIFY(!QFile::exists(root + QLatin1Char('/') + pathOf("al_acq_0002.cfg")));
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
    modules.setOpen(modules.records().ofPath(pathOf("al_acq_0002.cfg")));
    QVERIFY(modules.open());
    modules.clear();
    QVERIFY(!modules.open());
    QVERIFY(modules.records().describe().isEmpty());
}

QTEST_GUILESS_MAIN(TestInputModules)
#include "tst_input_modules.moc"
