// The module list of a plug-in without its widget: records by path,
// delivered files, the local rescan by size and time, numbers of new
// modules, copy names, renames and deletes; for input and output modules.

#include "config_alarm_utilities/modules/keysahead.h"
#include "config_alarm_utilities/modules/modulelist.h"
#include "platform/host/testsupport/file_clock.h"
#include "platform/profile/profile_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace zelk;

namespace {

const QString kMine = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
const QString kOther = QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status");
const QString kDir = QStringLiteral("config/alarms/North/inputs");
const QString kOutMine = QStringLiteral("Home/Alarms/Outputs/Zelk Output");
const QString kOutOther = QStringLiteral("Home/Alarms/Outputs/Zelk Database Output");
const QString kOutDir = QStringLiteral("config/alarms/North/outputs");

class Tree
{
public:
    explicit Tree(const QString &dir = kDir) : m_sub(dir) { QDir(m_dir.path()).mkpath(m_sub); }
    QString root() const { return m_dir.path(); }
    QString path(const QString &entry) const { return m_sub + QLatin1Char('/') + entry; }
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
        // Written out before the time is set (the close would stamp it).
        return f.flush() && f.setFileTime(QDateTime(QDate(2020, 1, 1), QTime(8, 0)),
                             QFileDevice::FileModificationTime);
    }
    bool remove(const QString &entry) { return QFile::remove(m_dir.filePath(path(entry))); }

private:
    QTemporaryDir m_dir;
    QString m_sub;
};

template<typename Record>
QStringList names(const QList<Record *> &list)
{
    QStringList out;
    for (const Record *m : list)
        out << m->name();
    return out;
}

} // namespace

class TestModuleList : public QObject
{
    Q_OBJECT

private slots:
    void deliveredFiles();
    void keysReadAhead_data();
    void keysReadAhead();
    void keysReadAheadOfAChangedFile_data();
    void keysReadAheadOfAChangedFile();
    void openedAgain_data();
    void openedAgain();
    void recordsByPath();
    void rescan();
    void rescanAfterCaseRename();
    void folderStamps();
    void absolutePaths_data();
    void absolutePaths();
    void newModuleNumbers();
    void copyRenameDelete();
    void outputDelivered_data();
    void outputDelivered();
    void outputRescanAndNumbers();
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

// The keys read ahead on threads are the keys a delivery reads of the file
// itself: the same records (or none) come of every kind of file, and a
// delivery after the read ahead reads no file at all.
void TestModuleList::keysReadAhead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("name");
    const QByteArray mine = "ConfigTool=" + kMine.toLatin1() + "\n";
    QTest::newRow("plain") << "[System]\nModule=inwatch\nName=Hall\n" + mine << int(ModuleList::Delivery::Added)
                           << "Hall";
    QTest::newRow("another plug-in's")
        << "[System]\nName=Hall\nConfigTool=" + kOther.toLatin1() + "\n" << int(ModuleList::Delivery::NotOwned)
        << "";
    QTest::newRow("byte-order mark") << "\xEF\xBB\xBF[System]\nName=Marked\n" + mine
                                     << int(ModuleList::Delivery::Added) << "Marked";
    QTest::newRow("keys after the inputs")
        << "[Input_0001]\nName=In\n[System]\nName=Late\n" + mine << int(ModuleList::Delivery::Added) << "Late";
    QTest::newRow("no [System]") << QByteArray("[Input_0001]\nName=In\n") << int(ModuleList::Delivery::NotOwned)
                                 << "";
    QTest::newRow("empty") << QByteArray() << int(ModuleList::Delivery::NotOwned) << "";
}

void TestModuleList::keysReadAhead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, what);
    QFETCH(QString, name);
    Tree tree;
    // Many files, so the threads and the deliveries meet; each written
    // just now (not settled yet: the threads wait for that).
    const int files = 40;
    QStringList entries;
    for (int i = 1; i <= files; ++i) {
        entries << QStringLiteral("al_acq_%1.cfg").arg(i, 4, 10, QLatin1Char('0'));
        QFile f(tree.root() + QLatin1Char('/') + tree.path(entries.last()));
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    QVERIFY(QFile(tree.root() + QLatin1Char('/') + tree.path("not_a_module.cfg")).open(QIODevice::WriteOnly));

    // Delivered while the keys are read ahead.
    ModuleList list;
    list.readKeysAhead(tree.root(), kDir);
    for (const QString &entry : entries) {
        const ModuleList::Delivered d = list.deliver(tree.root(), tree.path(entry), kMine);
        QCOMPARE(int(d.what), what);
        if (d.what == ModuleList::Delivery::Added)
            QCOMPARE(d.module->name(), name);
    }

    // Delivered after a read ahead that is done: each file's status only.
    {
        ModuleKeysAhead ahead(tree.root() + QLatin1Char('/') + kDir,
                              [](const QString &entry) { return InputModuleKind::numberOfEntry(entry) >= 0; });
        ahead.finish();
    }
    zelk::resetProfileStats();
    ModuleList again;
    for (const QString &entry : entries) {
        const ModuleList::Delivered d = again.deliver(tree.root(), tree.path(entry), kMine);
        QCOMPARE(int(d.what), what);
        if (d.what == ModuleList::Delivery::Added)
            QCOMPARE(d.module->name(), name);
    }
    QCOMPARE(zelk::profileStats().fileReads, uint64_t(0));
}

// A module file changed on disk while or after its keys were read ahead,
// to the same size and the same time, is read again by its delivery.
void TestModuleList::keysReadAheadOfAChangedFile_data()
{
    QTest::addColumn<int>("afterMs");
    QTest::newRow("at once") << 0;
    QTest::newRow("while read") << 10;
    QTest::newRow("once read") << 80;
}

void TestModuleList::keysReadAheadOfAChangedFile()
{
    QFETCH(int, afterMs);
    Tree tree;
    for (int i = 1; i <= 20; ++i)
        QVERIFY(tree.write(QStringLiteral("al_acq_%1.cfg").arg(i, 4, 10, QLatin1Char('0')), kMine, "Hall A"));
    const QString changed = tree.root() + QLatin1Char('/') + tree.path("al_acq_0007.cfg");
    const QDateTime was = QFileInfo(changed).lastModified();
    ModuleKeysAhead ahead(tree.root() + QLatin1Char('/') + kDir,
                          [](const QString &entry) { return InputModuleKind::numberOfEntry(entry) >= 0; });
    QTest::qWait(afterMs);
    QVERIFY(tree.write("al_acq_0007.cfg", kMine, "Hall B"));
    {
        QFile f(changed);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(was, QFileDevice::FileModificationTime));
    }
    QCOMPARE(QFileInfo(changed).lastModified(), was);
    ahead.finish();

    ModuleList list;
    const ModuleList::Delivered d = list.deliver(tree.root(), tree.path("al_acq_0007.cfg"), kMine);
    QCOMPARE(d.what, ModuleList::Delivery::Added);
    QCOMPARE(d.module->name(), QStringLiteral("Hall B"));
    QCOMPARE(list.deliver(tree.root(), tree.path("al_acq_0008.cfg"), kMine).module->name(), QStringLiteral("Hall A"));
}

// The page opened again after a close: a new list, the folder's keys read
// ahead once more, takes each file as it is now. An unchanged file's keys
// are the ones kept (no file read); a file changed meanwhile with its size
// and time kept is read again; a file added is listed, one removed is not.
void TestModuleList::openedAgain_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("listed");
    const QStringList before {"Hall A|al_acq_0001.cfg", "Hall A|al_acq_0002.cfg", "Hall A|al_acq_0003.cfg"};
    QTest::newRow("none") << "none" << before;
    QTest::newRow("rewritten in place") << "in place"
                                        << QStringList {before[0], "Hall B|al_acq_0002.cfg", before[2]};
    QTest::newRow("replaced") << "replaced" << QStringList {before[0], "Hall B|al_acq_0002.cfg", before[2]};
    QTest::newRow("added") << "added" << before + QStringList {"Hall C|al_acq_0004.cfg"};
    QTest::newRow("removed") << "removed" << QStringList {before[0], before[2]};
}

void TestModuleList::openedAgain()
{
    QFETCH(QString, change);
    QFETCH(QStringList, listed);
    Tree tree;
    for (int i = 1; i <= 3; ++i)
        QVERIFY(tree.write(QStringLiteral("al_acq_%1.cfg").arg(i, 4, 10, QLatin1Char('0')), kMine, "Hall A"));
    // Past a tick of the file clock: what is read now is kept by signature.
    const auto settle = [] { QThread::msleep(100); };
    const auto open = [&tree](ModuleList &list) {
        list.readKeysAhead(tree.root(), kDir);
        const QStringList entries =
            QDir(tree.root() + QLatin1Char('/') + kDir).entryList(QDir::Files, QDir::Name);
        for (const QString &entry : entries)
            list.deliver(tree.root(), tree.path(entry), kMine);
        return list.describe();
    };
    settle();
    {
        ModuleList first;
        QCOMPARE(open(first).size(), 3);
    }

    const QString second = tree.root() + QLatin1Char('/') + tree.path("al_acq_0002.cfg");
    if (change == QLatin1String("in place") || change == QLatin1String("replaced")) {
        testsupport::waitForTheFileClock();
        QVERIFY(testsupport::changeKeepingSizeAndTime(
            second, "[System]\nModule=inwatch\nName=Hall B\nConfigTool=" + kMine.toLatin1() + "\n",
            change == QLatin1String("in place")));
    } else if (change == QLatin1String("added")) {
        QVERIFY(tree.write("al_acq_0004.cfg", kMine, "Hall C"));
    } else if (change == QLatin1String("removed")) {
        QVERIFY(tree.remove("al_acq_0002.cfg"));
    }
    settle();

    zelk::resetProfileStats();
    ModuleList again;
    QCOMPARE(open(again), listed);
    if (change == QLatin1String("none"))
        QCOMPARE(zelk::profileStats().fileReads, uint64_t(0));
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

    // The other plug-in's files, unchanged, stay out; one handed to this
    // plug-in since is read and added.
    scan = list.rescan(tree.root(), kDir, kMine);
    QVERIFY(scan.added.isEmpty() && scan.reread.isEmpty());
    QVERIFY(tree.write("al_acq_0004.cfg", kMine, "Four"));
    scan = list.rescan(tree.root(), kDir, kMine);
    QCOMPARE(names(scan.added), QStringList {"Four"});
    QVERIFY(scan.vanished.isEmpty() && scan.reread.isEmpty() && scan.disowned.isEmpty());

    // Every record let go (another system chosen and this one again): the
    // files come back with their names, one changed meanwhile as it is now.
    list.clear();
    QVERIFY(tree.write("al_acq_0006.cfg", kMine, "Six, renamed"));
    scan = list.rescan(tree.root(), kDir, kMine);
    QCOMPARE(names(scan.added), (QStringList {"Two, renamed", "Four", "Missing", "Six, renamed"}));
}

// A path's record, asked before and after records come and go: the first
// record of the path, never one that went.
void TestModuleList::recordsByPath()
{
    ModuleList list;
    auto record = [](const QString &path, const QString &name) {
        return std::make_unique<cAcqFile>(path, name, 1, kMine, false);
    };
    cAcqFile *first = list.add(record("a/al_acq_0001.cfg", "First"));
    QCOMPARE(list.ofPath("a/al_acq_0001.cfg"), first);
    cAcqFile *second = list.add(record("a/al_acq_0001.cfg", "Second"));
    cAcqFile *other = list.add(record("a/al_acq_0002.cfg", "Other"));
    QCOMPARE(list.ofPath("a/al_acq_0001.cfg"), first);
    QCOMPARE(list.ofPath("a/al_acq_0002.cfg"), other);
    QCOMPARE(list.ofPath("a/AL_ACQ_0002.cfg"), nullptr);
    QVERIFY(list.remove(first));
    QCOMPARE(list.ofPath("a/al_acq_0001.cfg"), second);
    QVERIFY(list.remove(second));
    QCOMPARE(list.ofPath("a/al_acq_0001.cfg"), nullptr);
    list.clear();
    QCOMPARE(list.ofPath("a/al_acq_0002.cfg"), nullptr);
    cAcqFile *again = list.add(record("a/al_acq_0002.cfg", "Again"));
    QCOMPARE(list.ofPath("a/al_acq_0002.cfg"), again);
}

// A listed file renamed on disk to another letter case (the host brought it
// in the repository's case) stays one record, under the listed path; two
// files whose names differ only in case keep a record each.
void TestModuleList::rescanAfterCaseRename()
{
    Tree tree;
    QVERIFY(tree.write("al_acq_0001.cfg", kMine, "One"));
    QVERIFY(tree.write("al_acq_0002.cfg", kMine, "Two"));
    ModuleList list;
    list.rescan(tree.root(), kDir, kMine);
    cAcqFile *one = list.ofPath(tree.path("al_acq_0001.cfg"));
    QVERIFY(one);
    QVERIFY(QFile::rename(tree.root() + QLatin1Char('/') + tree.path("al_acq_0001.cfg"),
                          tree.root() + QLatin1Char('/') + tree.path("AL_ACQ_0001.CFG")));
    QVERIFY(tree.write("Al_Acq_0002.cfg", kMine, "Two again"));
    ModuleList::Rescan scan = list.rescan(tree.root(), kDir, kMine);
    QCOMPARE(scan.renamed, QList<cAcqFile *> {one});
    QCOMPARE(scan.renamedFrom, QStringList {tree.path("al_acq_0001.cfg")});
    QCOMPARE(one->fileName(), tree.path("AL_ACQ_0001.CFG"));
    QCOMPARE(list.ofPath(tree.path("AL_ACQ_0001.CFG")), one);
    QCOMPARE(list.ofPath(tree.path("al_acq_0001.cfg")), nullptr);
    QCOMPARE(scan.reread, QList<cAcqFile *> {one});
    QVERIFY(scan.vanished.isEmpty() && scan.disowned.isEmpty());
    QCOMPARE(names(scan.added), QStringList {"Two again"});
    QCOMPARE(list.describe(), (QStringList {"One|AL_ACQ_0001.CFG", "Two|al_acq_0002.cfg",
                                            "Two again|Al_Acq_0002.cfg"}));
    // Nothing more to do at the next rescan.
    scan = list.rescan(tree.root(), kDir, kMine);
    QVERIFY(scan.renamed.isEmpty() && scan.reread.isEmpty() && scan.added.isEmpty()
            && scan.vanished.isEmpty());
    QCOMPARE(list.size(), 3);
}

// The rescan's listing: every entry with the stamp the reload check would
// take of it, sorted by name without regard to letter case, listed afresh
// each time.
// A stamp's path is the file's path as QFileInfo gives it, whether the
// path given was clean already or not.
void TestModuleList::absolutePaths_data()
{
    QTest::addColumn<QString>("path");
    for (const char *path : {"/", "/srv/config/al_acq_0001.cfg", "/srv//config/a.cfg", "/srv/./a.cfg",
                             "/srv/config/../a.cfg", "/srv/config/", "/srv/config/.", "/srv/config/..",
                             "/srv/.hidden/..a/a..", "//srv", "config/a.cfg", "./a.cfg", ""})
        QTest::newRow(*path ? path : "empty") << QString::fromLatin1(path);
}

void TestModuleList::absolutePaths()
{
    QFETCH(QString, path);
    QCOMPARE(zelk::absoluteFilePath(path), QFileInfo(path).absoluteFilePath());
}

void TestModuleList::folderStamps()
{
    QTemporaryDir dir;
    const auto put = [&dir](const QString &name, const QByteArray &bytes) {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    };
    QVERIFY(put("B.cfg", "bb") && put("a.cfg", "a") && put(".hidden", ""));
    QVERIFY(QDir(dir.path()).mkdir("c"));
    QVERIFY(QFile::link(dir.filePath("gone"), dir.filePath("d")));
    QVERIFY(QFile::link(dir.filePath("a.cfg"), dir.filePath("e")));

    FolderStamps folder;
    const auto checkOf = [&](FolderStamps &stamps, const QStringList &names) {
        const QList<FolderStamps::Entry> &entries = stamps.list(dir.path());
        QStringList listed;
        for (const FolderStamps::Entry &e : entries) {
            listed << e.name;
            const QFileInfo info(dir.filePath(e.name));
            if (e.isFile != info.isFile() || e.isDir != info.isDir() || !(e.stamp == FileStamp::of(info)))
                return false;
        }
        return listed == names;
    };
    const auto check = [&](const QStringList &names) { return checkOf(folder, names); };
    QVERIFY(check({".hidden", "a.cfg", "B.cfg", "c", "d", "e"}));
    QVERIFY(folder.list(dir.path()).at(4).stamp.isNull());   // the broken link
    QVERIFY(folder.list(dir.path()).at(5).isFile);           // a link to a file

    // Rewritten in place with another size, added, removed: seen at once.
    QVERIFY(put("a.cfg", "a longer text"));
    QVERIFY(put("A0.cfg", "x"));
    QVERIFY(QFile::remove(dir.filePath(".hidden")));
    QVERIFY(check({"a.cfg", "A0.cfg", "B.cfg", "c", "d", "e"}));
    QCOMPARE(folder.list(dir.path()).at(0).stamp.size, 13);

    // Another folder, one that cannot be read (it lists nothing), then the
    // first again, changed meanwhile.
    QTemporaryDir other;
    QVERIFY(folder.list(other.path()).isEmpty());
    QVERIFY(folder.list(dir.filePath("missing")).isEmpty());
    QVERIFY(put("B.cfg", "b"));
    QVERIFY(check({"a.cfg", "A0.cfg", "B.cfg", "c", "d", "e"}));
    QCOMPARE(folder.list(dir.path()).at(2).stamp.size, 1);

    // A folder large enough for its statuses to be read by several
    // threads: every entry with its own stamp, in the same order.
    QStringList names {"a.cfg", "A0.cfg", "B.cfg", "c", "d", "e"};
    for (int n = 0; n < 1500; ++n) {
        const QString name = QStringLiteral("m%1.cfg").arg(n, 4, 10, QLatin1Char('0'));
        QVERIFY(put(name, QByteArray(n % 7, 'x')));
        names << name;
    }
    QVERIFY(check(names));
    QVERIFY(put("m0700.cfg", "changed"));
    QVERIFY(check(names));
    QCOMPARE(folder.list(dir.path()).at(6 + 700).stamp.size, 7);

    // Another list (a page built again) goes on from the last listing of
    // the folder: the same entries, a file written since seen at once.
    FolderStamps again;
    QVERIFY(checkOf(again, names));
    QVERIFY(put("m0701.cfg", "changed again"));
    QVERIFY(checkOf(again, names));
    QCOMPARE(again.list(dir.path()).at(6 + 701).stamp.size, 13);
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
    // Another page's wording; a "%1" in the source stays as it is.
    QCOMPARE(list.copyName("Hall", QStringLiteral("Copy %1 off %2")), QStringLiteral("Copy 1 off Hall"));
    QCOMPARE(list.copyName("50%1", QStringLiteral("Copy %1 off %2")), QStringLiteral("Copy 1 off 50%1"));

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

void TestModuleList::outputDelivered_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("what");
    QTest::addColumn<QString>("shown");
    const int notModule = int(OutputModuleList::Delivery::NotModule);
    const int notOwned = int(OutputModuleList::Delivery::NotOwned);
    const int added = int(OutputModuleList::Delivery::Added);
    QTest::newRow("own") << "al_out_0002.cfg" << kOutMine << "Pumps" << added << "Pumps";
    // A file without a Name is shown by its entry name.
    QTest::newRow("no name") << "al_out_0003.cfg" << kOutMine << "" << added << "al_out_0003.cfg";
    QTest::newRow("database output's") << "al_out_0004.cfg" << kOutOther << "Db" << notOwned << "";
    QTest::newRow("nobody's") << "al_out_0005.cfg" << "" << "Loose" << notOwned << "";
    // Output names count their letter case and have four digits.
    QTest::newRow("upper case") << "AL_OUT_0006.CFG" << kOutMine << "Up" << notModule << "";
    QTest::newRow("three digits") << "al_out_007.cfg" << kOutMine << "Short" << notModule << "";
    QTest::newRow("input name") << "al_acq_0008.cfg" << kOutMine << "In" << notModule << "";
}

void TestModuleList::outputDelivered()
{
    QFETCH(QString, entry);
    QFETCH(QString, tool);
    QFETCH(QString, name);
    QFETCH(int, what);
    QFETCH(QString, shown);
    Tree tree(kOutDir);
    QVERIFY(tree.write(entry, tool, name));
    OutputModuleList list;
    OutputModuleList::Delivered d = list.deliver(tree.root(), tree.path(entry), kOutMine);
    QCOMPARE(int(d.what), what);
    if (d.what != OutputModuleList::Delivery::Added) {
        QVERIFY(list.isEmpty());
        return;
    }
    QCOMPARE(d.module->name(), shown);
    QCOMPARE(d.module->configTool(), kOutMine);
    QCOMPARE(list.ofPath(tree.path(entry)), d.module);
    QVERIFY(!d.module->stamp().isNull());

    // Delivered again: the record follows the file; then handed over.
    QVERIFY(tree.write(entry, kOutMine, "Renamed"));
    d = list.deliver(tree.root(), tree.path(entry), kOutMine);
    QCOMPARE(d.what, OutputModuleList::Delivery::Updated);
    QCOMPARE(d.module->name(), QStringLiteral("Renamed"));
    QVERIFY(tree.write(entry, kOutOther, name));
    d = list.deliver(tree.root(), tree.path(entry), kOutMine);
    QCOMPARE(d.what, OutputModuleList::Delivery::NotOwned);
    QCOMPARE(d.module, list.ofPath(tree.path(entry)));
}

void TestModuleList::outputRescanAndNumbers()
{
    Tree tree(kOutDir);
    QVERIFY(tree.write("al_out_0001.cfg", kOutMine, "One"));
    QVERIFY(tree.write("al_out_0002.cfg", kOutMine, ""));
    QVERIFY(tree.write("al_out_0003.cfg", kOutMine, "Three"));
    QVERIFY(tree.write("al_out_0004.cfg", kOutOther, "Db"));
    QVERIFY(tree.write("AL_OUT_0005.CFG", kOutMine, "Upper"));
    // A folder of a module name is no module, but its number is taken.
    QVERIFY(QDir(tree.root()).mkpath(tree.path("al_out_0006.cfg")));
    OutputModuleList list;
    OutputModuleList::Rescan scan = list.rescan(tree.root(), kOutDir, kOutMine);
    QCOMPARE(names(scan.added), (QStringList {"One", "al_out_0002.cfg", "Three"}));
    QVERIFY(scan.vanished.isEmpty() && scan.reread.isEmpty() && scan.disowned.isEmpty());
    QCOMPARE(list.allocateNumber(tree.root(), kOutDir, {}), 7);
    QCOMPARE(list.copyName("One"), QStringLiteral("Copy 1 of One"));
    QVERIFY(list.nameClashes(list.ofPath(tree.path("al_out_0001.cfg")), "Three"));

    // One gone, one rewritten (same time, another size), one handed over.
    cOutputFile *three = list.ofPath(tree.path("al_out_0003.cfg"));
    three->setModified();
    QVERIFY(tree.remove("al_out_0001.cfg"));
    QVERIFY(tree.write("al_out_0003.cfg", kOutMine, "Three, renamed"));
    QVERIFY(tree.write("al_out_0002.cfg", kOutOther, ""));
    scan = list.rescan(tree.root(), kOutDir, kOutMine);
    QCOMPARE(names(scan.vanished), QStringList {"One"});
    QCOMPARE(names(scan.reread), QStringList {"Three, renamed"});
    QVERIFY(!three->isModified());
    QCOMPARE(names(scan.disowned), QStringList {"al_out_0002.cfg"});
    QVERIFY(scan.added.isEmpty());
    for (cOutputFile *m : scan.vanished + scan.disowned)
        QVERIFY(list.remove(m));
    QCOMPARE(list.describe(), QStringList {"Three, renamed|al_out_0003.cfg"});
    // The freed number is taken again: the folder alone decides.
    QCOMPARE(list.allocateNumber(tree.root(), kOutDir, {}), 1);
    QVERIFY(OutputModuleList::removeFile(tree.root(), three));
    QVERIFY(!QFile::exists(tree.root() + "/" + tree.path("al_out_0003.cfg")));
}

QTEST_GUILESS_MAIN(TestModuleList)
#include "tst_module_list.moc"
