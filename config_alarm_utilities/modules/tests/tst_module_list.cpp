// The module list of an input plug-in without its widget: records by path,
// delivered files, the local rescan by size and time, numbers of new
// modules, copy names, renames and deletes.

#include "config_alarm_utilities/modules/modulelist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk;

namespace {

const QString kMine = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
const QString kOther = QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status");
const QString kDir = QStringLiteral("config/alarms/North/inputs");

class Tree
{
public:
    Tree() { QDir(m_dir.path()).mkpath(kDir); }
    QString root() const { return m_dir.path(); }
    QString path(const QString &entry) const { return kDir + QLatin1Char('/') + entry; }
    // A module file of tool named name; its time set to `when` so that a
    // rewrite within the same second is seen by its size alone.
    bool write(const QString &entry, const QString &tool, const QString &name,
               const QByteArray &more = {})
    {
        QFile f(m_dir.filePath(path(entry)));
        if (!f.open(QIODevice::WriteOnly))
            return false;
        f.write("[System]\nModule=inwatch\nName=" + name.toLatin1() + "\nConfigTool="
                + tool.toLatin1() + "\n" + more);
        return f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)),
                             QFileDevice::FileModificationTime);
    }
    bool remove(const QString &entry) { return QFile::remove(m_dir.filePath(path(entry))); }

private:
    QTemporaryDir m_dir;
};

QStringList names(const QList<cAcqFile *> &list)
{
    QStringList out;
    for (const cAcqFile *m : list)
        out << m->name();
    return out;
}

} // namespace

class TestModuleList : public QObject
{
    Q_OBJECT

private slots:
    void deliveredFiles();
    void rescan();
    void newModuleNumbers();
    void copyRenameDelete();
};

void TestModuleList::deliveredFiles()
{
    Tree tree;
    QVERIFY(tree.write("al_acq_0002.cfg", kMine, "Hall"));
    QVERIFY(tree.write("AL_ACQ_0003.CFG", kOther, "Drivers"));
    QVERIFY(tree.write("al_acq_4.cfg", kMine, "Short"));
    ModuleList list;

    ModuleList::Delivered d = list.deliver(tree.root(), tree.path("al_acq_0002.cfg"), kMine);
    QCOMPARE(d.what, ModuleList::Delivery::Added);
    QCOMPARE(d.module->name(), QStringLiteral("Hall"));
    QCOMPARE(d.module->number(), 2);
    QCOMPARE(list.ofPath(tree.path("al_acq_0002.cfg")), d.module);
    QCOMPARE(list.deliver(tree.root(), tree.path("AL_ACQ_0003.CFG"), kMine).what,
             ModuleList::Delivery::NotOwned);
    QCOMPARE(list.deliver(tree.root(), tree.path("al_acq_4.cfg"), kMine).what,
             ModuleList::Delivery::NotModule);

    // Delivered again after another page changed it: the listed record
    // takes its keys; handed to another plug-in: the caller lets it go.
    QVERIFY(tree.write("al_acq_0002.cfg", kMine, "Hall East"));
    d = list.deliver(tree.root(), tree.path("al_acq_0002.cfg"), kMine);
    QCOMPARE(d.what, ModuleList::Delivery::Updated);
    QCOMPARE(d.module->name(), QStringLiteral("Hall East"));
    QCOMPARE(list.size(), 1);
    QVERIFY(tree.write("al_acq_0002.cfg", kOther, "Hall East"));
    d = list.deliver(tree.root(), tree.path("al_acq_0002.cfg"), kMine);
    QCOMPARE(d.what, ModuleList::Delivery::NotOwned);
    QCOMPARE(d.module, list.ofPath(tree.path("al_acq_0002.cfg")));
    QVERIFY(list.remove(d.module));
    QVERIFY(list.isEmpty());
    QVERIFY(!list.remove(nullptr));
}

void TestModuleList::rescan()
{
    Tree tree;
    QVERIFY(tree.write("al_acq_0001.cfg", kMine, "One"));
    QVERIFY(tree.write("al_acq_0002.cfg", kMine, "Two"));
    QVERIFY(tree.write("al_acq_0003.cfg", kMine, "Three"));
    QVERIFY(tree.write("al_acq_0004.cfg", kOther, "Other"));
    QVERIFY(tree.write("al_acq_0005.cfg", kMine, "Missing"));
    ModuleList list;
    ModuleList::Rescan scan =
        list.rescan(tree.root(), kDir, kMine, {tree.path("al_acq_0005.cfg")});
    QCOMPARE(names(scan.added), (QStringList {"One", "Two", "Three"}));
    QCOMPARE(scan.addedEntries,
             (QStringList {"al_acq_0001.cfg", "al_acq_0002.cfg", "al_acq_0003.cfg"}));
    QVERIFY(scan.vanished.isEmpty() && scan.reread.isEmpty() && scan.disowned.isEmpty());

    // Nothing changed: nothing read again.
    scan = list.rescan(tree.root(), kDir, kMine);
    QCOMPARE(names(scan.added), QStringList {"Missing"});
    QVERIFY(scan.reread.isEmpty());

    // One file gone, one rewritten with the same time but another size,
    // one handed to the other plug-in, one new.
    cAcqFile *two = list.ofPath(tree.path("al_acq_0002.cfg"));
    two->setModified();
    QVERIFY(tree.remove("al_acq_0001.cfg"));
    QVERIFY(tree.write("al_acq_0002.cfg", kMine, "Two, renamed"));
    QVERIFY(tree.write("al_acq_0003.cfg", kOther, "Three"));
    QVERIFY(tree.write("al_acq_0006.cfg", kMine, "Six"));
    scan = list.rescan(tree.root(), kDir, kMine);
    QCOMPARE(names(scan.vanished), QStringList {"One"});
    QCOMPARE(names(scan.reread), QStringList {"Two, renamed"});
    QVERIFY(!two->isModified());
    QCOMPARE(names(scan.disowned), QStringList {"Three"});
    QCOMPARE(names(scan.added), QStringList {"Six"});
    // The caller lets go of what vanished or changed hands.
    for (cAcqFile *m : scan.vanished + scan.disowned)
        QVERIFY(list.remove(m));
    QCOMPARE(list.describe(), (QStringList {"Two, renamed|al_acq_0002.cfg", "Missing|al_acq_0005.cfg",
                                            "Six|al_acq_0006.cfg"}));
}

void TestModuleList::newModuleNumbers()
{
    Tree tree;
    ModuleList list;
    QCOMPARE(list.allocateNumber(tree.root(), QString(), {}), 0);
    QVERIFY(tree.write("al_acq_0001.cfg", kOther, "Other"));
    QVERIFY(tree.write("AL_ACQ_0003.CFG", kMine, "Three"));
    QCOMPARE(list.allocateNumber(tree.root(), kDir, {}), 2);
    // A listed module not written yet, and a number a process names.
    list.add(std::make_unique<cAcqFile>(tree.path("al_acq_0002.cfg"), "New", 2, kMine, false));
    QCOMPARE(list.allocateNumber(tree.root(), kDir, {}), 4);
    QCOMPARE(list.allocateNumber(tree.root(), kDir, {4}), 5);
}

void TestModuleList::copyRenameDelete()
{
    Tree tree;
    QVERIFY(tree.write("al_acq_0001.cfg", kMine, "Hall"));
    ModuleList list;
    list.rescan(tree.root(), kDir, kMine);
    cAcqFile *hall = list.ofPath(tree.path("al_acq_0001.cfg"));
    QCOMPARE(list.copyName("Hall"), QStringLiteral("Copy 1 of Hall"));
    cAcqFile *copy = list.add(std::make_unique<cAcqFile>(tree.path("al_acq_0002.cfg"),
                                                         list.copyName("Hall"), 2, kMine, false));
    QCOMPARE(list.copyName("Hall"), QStringLiteral("Copy 2 of Hall"));

    // Its own name is no clash; another module's is, letter case counting.
    QVERIFY(!list.nameClashes(hall, "Hall"));
    QVERIFY(list.nameClashes(hall, "Copy 1 of Hall"));
    QVERIFY(!list.nameClashes(hall, "copy 1 of hall"));
    QCOMPARE(list.lastNamed("Copy 1 of Hall"), copy);

    // Delete: the local file goes (a module never written has none).
    QVERIFY(ModuleList::removeFile(tree.root(), copy));
    QVERIFY(ModuleList::removeFile(tree.root(), hall));
    QVERIFY(!QFile::exists(tree.root() + "/" + tree.path("al_acq_0001.cfg")));
    hall->setModified();
    copy->setModified();
    list.clearModified();
    QVERIFY(!hall->isModified() && !copy->isModified());
    list.clear();
    QVERIFY(list.isEmpty());
}

QTEST_GUILESS_MAIN(TestModuleList)
#include "tst_module_list.moc"
