// The atomic save: a save happens whole or is reported as failed with the
// old file whole and no temporary file left, whichever step fails (the seam,
// and a lowered file-size limit that fails writes as a full disk does, for
// root too); modes, read-only copies, links and gathered parts.

#include "files/atomicsave.h"
#include "files/readfile.h"

#include "platform/host/testsupport/file_size_limit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <cstring>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(zelk::SaveStep)

using zelk::SaveStep;

namespace {

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray fileBytes(const QString &path)
{
    QByteArray bytes;
    zelk::readFileBytes(path, &bytes);
    return bytes;
}

mode_t modeOf(const QString &path)
{
    struct stat st {};
    ::stat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

mode_t currentUmask()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

const QByteArray kOld = "[System]\nName=old\n";
const QByteArray kNew = QByteArray("[System]\nName=new\n") + QByteArray(400, 'x') + "\n";

} // namespace

class TestSave : public QObject
{
    Q_OBJECT

private slots:
    void replacesWholeAndKeepsTheMode();
    void failedStepLeavesTheOldFileWhole_data();
    void failedStepLeavesTheOldFileWhole();
    void fullDiskFailsTheWriteEvenForRoot();
    void readOnlyCopies();
    void refusesWhatIsNoFile();
    void refusesALinkUnlessAskedToFollowIt();
    void followsALinkToTheFileItReplaces();
    void writesManyPartsInOrder();
    void syncedTogetherByTheCaller();
    void syncsAskedMeanwhileReportEachTheirOwn();
    void newFileGetsItsNameWhole_data();
    void newFileGetsItsNameWhole();
    void viewHoldsTheWholeFile_data();
    void viewHoldsTheWholeFile();
    void viewRefusesWhatIsNoFileOrOfAnotherSize();
    void viewsHoldTheirOwnFiles_data();
    void viewsHoldTheirOwnFiles();
    void viewOpensEveryName_data();
    void viewOpensEveryName();
};

void TestSave::replacesWholeAndKeepsTheMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("al_acq_0001.cfg");
    QVERIFY(putFile(path, kOld));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0640) == 0);
    const zelk::SaveResult saved = zelk::saveFileAtomically(path, kNew);
    QVERIFY2(saved.ok(), qPrintable(saved.reason));
    QCOMPARE(fileBytes(path), kNew);
    QCOMPARE(modeOf(path), mode_t(0640));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"al_acq_0001.cfg"});

    // A new file gets the mode any new file gets.
    const QString fresh = dir.filePath("new.xml");
    QVERIFY(zelk::saveFileAtomically(fresh, QByteArrayView("<a/>\n")).ok());
    QCOMPARE(fileBytes(fresh), QByteArray("<a/>\n"));
    QCOMPARE(modeOf(fresh), mode_t(0666 & ~currentUmask()));
}

void TestSave::failedStepLeavesTheOldFileWhole_data()
{
    QTest::addColumn<SaveStep>("step");
    QTest::addColumn<int>("error");
    QTest::newRow("no temporary file") << SaveStep::Create << EACCES;
    QTest::newRow("full disk on write") << SaveStep::Write << ENOSPC;
    QTest::newRow("full disk on sync") << SaveStep::Sync << ENOSPC;
    QTest::newRow("failing disk on close") << SaveStep::Close << EIO;
    QTest::newRow("rename refused") << SaveStep::Rename << EXDEV;
}

void TestSave::failedStepLeavesTheOldFileWhole()
{
    QFETCH(SaveStep, step);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath("proc_def.cfg");
    QVERIFY(putFile(path, kOld));
    const QString fresh = dir.filePath("devicetypes.xml");
    {
        zelk::SaveFault fault(step, error);
        const zelk::SaveResult saved = zelk::saveFileAtomically(path, kNew);
        QCOMPARE(saved.failed, step);
        QVERIFY2(saved.reason.contains(QString::fromLocal8Bit(std::strerror(error))), qPrintable(saved.reason));
        // A file that did not exist is not made.
        QCOMPARE(zelk::saveFileAtomically(fresh, kNew).failed, step);
        QCOMPARE(fault.failures(), 2);
    }
    QCOMPARE(fileBytes(path), kOld);
    QVERIFY(!QFile::exists(fresh));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"proc_def.cfg"});
    // The fault is gone with its scope.
    QVERIFY(zelk::saveFileAtomically(path, kNew).ok());
    QCOMPARE(fileBytes(path), kNew);
}

void TestSave::fullDiskFailsTheWriteEvenForRoot()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("al_acq_0002.cfg");
    QVERIFY(putFile(path, kOld));
    zelk::SaveResult saved;
    {
        zelk::testsupport::FileSizeLimit full(64);
        QVERIFY(full.isValid());
        saved = zelk::saveFileAtomically(path, kNew);
    }
    QCOMPARE(saved.failed, SaveStep::Write);
    QVERIFY2(saved.reason.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(saved.reason));
    QCOMPARE(fileBytes(path), kOld);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"al_acq_0002.cfg"});
}

void TestSave::readOnlyCopies()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("al_out_0001.cfg");
    QVERIFY(putFile(path, kOld));
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0444) == 0);
    // Refused even for root, whom the system would let write.
    const zelk::SaveResult refused = zelk::saveFileAtomically(path, kNew);
    QCOMPARE(refused.failed, SaveStep::ReadOnly);
    QCOMPARE(refused.reason, QStringLiteral("the file is read-only"));
    QCOMPARE(fileBytes(path), kOld);
    // The host replaces its own read-only copies; the mode stays.
    QVERIFY(zelk::saveFileAtomically(path, kNew, zelk::ReadOnlyFiles::Replace).ok());
    QCOMPARE(fileBytes(path), kNew);
    QCOMPARE(modeOf(path), mode_t(0444));
}

void TestSave::refusesWhatIsNoFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("inputs");
    QVERIFY(QDir().mkpath(path));
    QCOMPARE(zelk::saveFileAtomically(path, kNew).failed, SaveStep::NotAFile);
    QVERIFY(QFileInfo(path).isDir());
    // A missing folder: no temporary file, with the folder in the reason.
    const zelk::SaveResult missing = zelk::saveFileAtomically(dir.filePath("none/x.cfg"), kNew);
    QCOMPARE(missing.failed, SaveStep::Create);
    QVERIFY2(missing.reason.contains(dir.filePath("none")), qPrintable(missing.reason));
}

void TestSave::refusesALinkUnlessAskedToFollowIt()
{
    // A working-copy file replaced by a link out of the tree: neither the
    // file it names nor the link changes, nor does a link to nothing make a
    // file where it points.
    QTemporaryDir tree, outside;
    const QString target = outside.filePath("passwd");
    QVERIFY(putFile(target, kOld));
    const QString link = tree.filePath("al_acq_0001.cfg");
    QVERIFY(QFile::link(target, link));
    const QString dangling = tree.filePath("devicetypes.xml");
    QVERIFY(QFile::link(outside.filePath("made-outside.xml"), dangling));
    for (const QString &path : {link, dangling}) {
        const zelk::SaveResult saved = zelk::saveFileAtomically(path, kNew);
        QCOMPARE(saved.failed, SaveStep::Link);
        QCOMPARE(saved.reason, QStringLiteral("the file is a symbolic link"));
        QVERIFY(QFileInfo(path).isSymLink());
    }
    QCOMPARE(fileBytes(target), kOld);
    QVERIFY(!QFileInfo::exists(outside.filePath("made-outside.xml")));
    QCOMPARE(QDir(tree.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
}

void TestSave::followsALinkToTheFileItReplaces()
{
    QTemporaryDir dir;
    const QString target = dir.filePath("real.cfg");
    const QString link = dir.filePath("link.cfg");
    QVERIFY(putFile(target, kOld));
    QVERIFY(QFile::link(target, link));
    QVERIFY(zelk::saveFileAtomically(link, kNew, zelk::ReadOnlyFiles::Refuse, zelk::FileSync::Each,
                                     zelk::Links::Follow)
                .ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(fileBytes(target), kNew);
}

void TestSave::writesManyPartsInOrder()
{
    // More parts than one gathered write takes.
    QTemporaryDir dir;
    const QString path = dir.filePath("instances.xml");
    std::vector<QByteArray> owned;
    QByteArray expected;
    for (int i = 0; i < 3000; ++i) {
        owned.push_back(QByteArray::number(i) + (i % 7 == 0 ? QByteArray() : QByteArray(",")));
        expected += owned.back();
    }
    std::vector<QByteArrayView> parts(owned.begin(), owned.end());
    QVERIFY(zelk::saveFileAtomically(path, parts).ok());
    QCOMPARE(fileBytes(path), expected);
}

// A save with FileSync::Together leaves the sync to its caller, which syncs
// many such files with one syncFileSystem; every other step is the same.
void TestSave::syncedTogetherByTheCaller()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("al_acq_0001.cfg");
    QVERIFY(putFile(path, kOld));
    QStringList steps;
    {
        const zelk::SaveFault watch([&steps](const QString &at, zelk::SaveStep step) {
            steps << QStringLiteral("%1 %2").arg(QFileInfo(at).fileName()).arg(int(step));
            return 0;
        });
        QVERIFY(zelk::saveFileAtomically(path, kNew, zelk::ReadOnlyFiles::Refuse, zelk::FileSync::Together).ok());
        QVERIFY(zelk::syncFileSystem(dir.path()).ok());
    }
    const QString file = QStringLiteral("al_acq_0001.cfg ");
    QCOMPARE(steps, (QStringList{file + QString::number(int(zelk::SaveStep::Create)),
                                 file + QString::number(int(zelk::SaveStep::Write)),
                                 file + QString::number(int(zelk::SaveStep::Close)),
                                 file + QString::number(int(zelk::SaveStep::Rename)),
                                 QFileInfo(dir.path()).fileName() + QLatin1Char(' ')
                                     + QString::number(int(zelk::SaveStep::Sync))}));
    QCOMPARE(fileBytes(path), kNew);

    const zelk::SaveFault failing(zelk::SaveStep::Sync, EIO);
    const zelk::SaveResult synced = zelk::syncFileSystem(dir.path());
    QCOMPARE(synced.failed, zelk::SaveStep::Sync);
    QCOMPARE(synced.reason, QString::fromLocal8Bit(std::strerror(EIO)));
}

// Syncs asked for while an earlier one runs are made together once it is
// done; each is still asked of the seam with its own path and reports its
// own failure: the seam's for one path, a folder that cannot be opened.
void TestSave::syncsAskedMeanwhileReportEachTheirOwn()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a")) && QDir(dir.path()).mkpath(QStringLiteral("b")));
    const QString first = dir.filePath("first"), a = dir.filePath("a"), b = dir.filePath("b");
    QVERIFY(putFile(first, kOld));
    std::mutex mutex;
    std::condition_variable asked;
    bool othersAsked = false;
    QStringList synced;
    const zelk::SaveFault seam([&](const QString &path, zelk::SaveStep step) {
        if (step != zelk::SaveStep::Sync)
            return 0;
        std::unique_lock<std::mutex> guard(mutex);
        synced << QFileInfo(path).fileName();
        // The first sync is held until the others are asked for.
        if (path == first)
            asked.wait(guard, [&] { return othersAsked; });
        return path == a ? EIO : 0;
    });
    zelk::PendingSync held = zelk::syncFileSystemLater(first);
    zelk::PendingSync failing = zelk::syncFileSystemLater(a);
    zelk::PendingSync fine = zelk::syncFileSystemLater(b);
    zelk::PendingSync missing = zelk::syncFileSystemLater(dir.filePath("gone"));
    {
        const std::lock_guard<std::mutex> guard(mutex);
        othersAsked = true;
    }
    asked.notify_all();
    QVERIFY(held.wait().ok());
    const zelk::SaveResult seamFailed = failing.wait();
    QCOMPARE(seamFailed.failed, zelk::SaveStep::Sync);
    QCOMPARE(seamFailed.reason, QString::fromLocal8Bit(std::strerror(EIO)));
    QVERIFY(fine.wait().ok());
    const zelk::SaveResult notOpened = missing.wait();
    QCOMPARE(notOpened.failed, zelk::SaveStep::Sync);
    QCOMPARE(notOpened.reason, QString::fromLocal8Bit(std::strerror(ENOENT)));
    QVERIFY(held.done() && missing.done());
    const std::lock_guard<std::mutex> guard(mutex);
    QCOMPARE(synced, (QStringList{QStringLiteral("first"), QStringLiteral("a"), QStringLiteral("b"),
                                  QStringLiteral("gone")}));
}

// A file that is not there is written unnamed and named once whole (the
// same steps asked of the seam); a name taken between the check and the
// naming, by a file or a symbolic link, is replaced by the whole file, and
// what the link names stays as it was.
void TestSave::newFileGetsItsNameWhole_data()
{
    QTest::addColumn<QString>("takenBy");
    QTest::newRow("name free") << QString();
    QTest::newRow("name taken by a file") << QStringLiteral("file");
    QTest::newRow("name taken by a link") << QStringLiteral("link");
}

void TestSave::newFileGetsItsNameWhole()
{
    QFETCH(QString, takenBy);
    QTemporaryDir dir;
    const QString path = dir.filePath("al_acq_0007.cfg");
    const QString outside = dir.filePath("outside.cfg");
    if (takenBy == QLatin1String("link"))
        QVERIFY(putFile(outside, kOld));
    QStringList steps;
    bool taken = false;
    {
        const zelk::SaveFault watch([&](const QString &, zelk::SaveStep step) {
            steps << QString::number(int(step));
            if (step == zelk::SaveStep::Rename && !taken && !takenBy.isEmpty()) {
                taken = true;
                if (takenBy == QLatin1String("file"))
                    putFile(path, kOld);
                else
                    QFile::link(outside, path);
            }
            return 0;
        });
        const zelk::SaveResult saved = zelk::saveFileAtomically(path, kNew);
        QVERIFY2(saved.ok(), qPrintable(saved.reason));
    }
    const QStringList each = {QString::number(int(SaveStep::Create)), QString::number(int(SaveStep::Write)),
                              QString::number(int(SaveStep::Sync)), QString::number(int(SaveStep::Close)),
                              QString::number(int(SaveStep::Rename))};
    QCOMPARE(steps.mid(0, each.size()), each);
    QCOMPARE(QFileInfo(path).isSymLink(), false);
    QCOMPARE(fileBytes(path), kNew);
    QCOMPARE(modeOf(path), mode_t(0666 & ~currentUmask()));
    QStringList expected{QStringLiteral("al_acq_0007.cfg")};
    if (takenBy == QLatin1String("link")) {
        QCOMPARE(fileBytes(outside), kOld);
        expected << QStringLiteral("outside.cfg");
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name), expected);
}

// A file's view holds every byte of it, read or mapped, with the status it
// had when it was opened.
void TestSave::viewHoldsTheWholeFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("small") << kNew;
    QTest::newRow("a page and one") << QByteArray(4097, 'p');
    QTest::newRow("just under the mapped size") << QByteArray(int(zelk::FileView::kMapFrom - 1), 'u');
    QTest::newRow("mapped") << QByteArray(int(zelk::FileView::kMapFrom) + 3, 'm');
}

void TestSave::viewHoldsTheWholeFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.cfg"));
    QVERIFY(putFile(path, bytes));
    struct stat before {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &before), 0);

    zelk::FileView view;
    QVERIFY(view.open(path));
    QCOMPARE(view.view(), QByteArrayView(bytes));
    QCOMPARE(view.status().st_ino, before.st_ino);
    QCOMPARE(qint64(view.status().st_size), qint64(bytes.size()));
    zelk::FileView sized;
    QVERIFY(sized.open(path, bytes.size()));
    QCOMPARE(sized.view(), QByteArrayView(bytes));
    // Opened again, it holds the file's new bytes.
    QVERIFY(putFile(path, kOld));
    QVERIFY(view.open(path));
    QCOMPARE(view.view(), QByteArrayView(kOld));
}

// A file of another size than asked is not read; a folder, a FIFO (whose
// read would wait for a writer) and a missing file give no view.
void TestSave::viewRefusesWhatIsNoFileOrOfAnotherSize()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("file.cfg"));
    QVERIFY(putFile(path, kOld));
    zelk::FileView view;
    QVERIFY(!view.open(path, kOld.size() + 1));
    QVERIFY(view.view().isEmpty());
    QVERIFY(!view.open(dir.path()));
    QVERIFY(!view.open(dir.filePath(QStringLiteral("missing.cfg"))));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!view.open(fifo));
}

// Views opened one after another and views open at once each hold their own
// file's bytes, whatever the sizes of the files read before on the thread
// (small files are read into buffers the thread keeps between views).
void TestSave::viewsHoldTheirOwnFiles_data()
{
    QTest::addColumn<QList<int>>("sizes");
    QTest::newRow("smaller after larger") << QList<int>{5000, 10, 0, 3};
    QTest::newRow("larger after smaller") << QList<int>{3, 10, 4097, 70000};
    QTest::newRow("large, mapped and small mixed")
        << QList<int>{300000, 20, int(zelk::FileView::kMapFrom) + 3, 4096, 300001, 1};
}

void TestSave::viewsHoldTheirOwnFiles()
{
    QFETCH(QList<int>, sizes);
    QTemporaryDir dir;
    QList<QByteArray> contents;
    QStringList paths;
    for (int i = 0; i < sizes.size(); ++i) {
        QByteArray bytes(sizes[i], char('a' + i));
        if (!bytes.isEmpty())
            bytes.back() = '.';
        paths << dir.filePath(QStringLiteral("file%1.cfg").arg(i));
        QVERIFY(putFile(paths.back(), bytes));
        contents << bytes;
    }
    for (int round = 0; round < 2; ++round) {
        for (int i = 0; i < paths.size(); ++i) {
            zelk::FileView view;
            QVERIFY(view.open(paths[i]));
            QCOMPARE(view.view(), QByteArrayView(contents[i]));
        }
        std::vector<std::unique_ptr<zelk::FileView>> open;
        for (int i = 0; i < paths.size(); ++i) {
            open.push_back(std::make_unique<zelk::FileView>());
            QVERIFY(open.back()->open(paths[i], contents[i].size()));
        }
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(open[std::size_t(i)]->view(), QByteArrayView(contents[i]));
        zelk::FileView again;
        for (int i = paths.size() - 1; i >= 0; --i) {
            QVERIFY(again.open(paths[i]));
            QCOMPARE(again.view(), QByteArrayView(contents[i]));
        }
    }
}

// A view opens a file whatever characters or length its path has (paths
// of plain ASCII are encoded on the stack, others by Qt's encoder).
void TestSave::viewOpensEveryName_data()
{
    QTest::addColumn<QString>("folders");
    QTest::addColumn<QString>("name");
    QTest::newRow("plain") << QString() << QStringLiteral("cZELK acquisition.cfg");
    QTest::newRow("accented") << QString() << QStringLiteral("Halle \u00dcberwachung \u00e9t\u00e9.cfg");
    QTest::newRow("beyond the basic plane") << QStringLiteral("\U0001F514") << QStringLiteral("alarm.cfg");
    QTest::newRow("a path longer than 512") << QString(QStringLiteral("f").repeated(200) + QLatin1Char('/')).repeated(3)
                                            << QStringLiteral("module.cfg");
}

void TestSave::viewOpensEveryName()
{
    QFETCH(QString, folders);
    QFETCH(QString, name);
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(folders.isEmpty() ? QStringLiteral(".") : folders));
    const QString path = dir.filePath(folders.isEmpty() ? name : folders + QLatin1Char('/') + name);
    QVERIFY(putFile(path, kNew));
    zelk::FileView view;
    QVERIFY(view.open(path));
    QCOMPARE(view.view(), QByteArrayView(kNew));
}

QTEST_GUILESS_MAIN(TestSave)
#include "tst_save.moc"
