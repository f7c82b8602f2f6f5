// zelk::FolderWatch: a folder is unchanged only while the kernel noted
// nothing in it since the watch started, and every kind of change a
// listing of the folder could see is noted, also one that keeps a file's
// size and modification time.
#include "files/folderwatch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zelk;

// Returns true only when the open succeeds and every byte is written, so a short write counts as a
// failure.
static bool write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Writes in place with the size and modification time kept.
static bool rewriteKeepingTime(const QString &path, const QByteArray &bytes)
{
    // The times are read before the write so they can be put back once it is done.
    struct stat before;
    if (::stat(QFile::encodeName(path).constData(), &before) != 0)
        return false;
    QFile f(path);
    // ReadWrite does not truncate, so a text of the same length overwrites in place:
    // "[System]\nName=A\n" and the file's "[System]\nName=a\n" are both 16 bytes, so the size
    // stays.
    if (!f.open(QIODevice::ReadWrite) || f.write(bytes) != bytes.size())
        return false;
    // Closing first lets any pending write land before the times are restored, so the write cannot
    // stamp a new modification time afterwards.
    f.close();
    // utimensat takes the access time first, then the modification time.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

class TestFolderWatch : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    // Each case gets its own numbered folder under the root, so no case sees what an earlier one
    // left behind.
    int m_case = 0;

    // A fresh folder "<case>/site/inputs" with two files.
    QString freshFolder()
    {
        // The counter is raised before use, so the first folder is "1/site/inputs"; mkpath also
        // makes the "site" folder that the "above replaced" case renames.
        const QString dir = m_root.filePath(QString::number(++m_case) + QStringLiteral("/site/inputs"));
        // Any failure gives an empty string, which callers check with isEmpty.
        if (!QDir().mkpath(dir) || !write(dir + QStringLiteral("/a.cfg"), "[System]\nName=a\n")
            || !write(dir + QStringLiteral("/b.cfg"), "[System]\nName=b\n"))
            return QString();
        return dir;
    }

private slots:
    void initTestCase() { QVERIFY(m_root.isValid()); }

    void changesAreNoted_data()
    {
        QTest::addColumn<QString>("change");
        // The expected answer of unchanged after the change is made.
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("nothing") << "nothing" << true;
        QTest::newRow("a file read") << "read" << true;
        // A write in a folder below is expected to leave the folder unchanged, as a read does.
        QTest::newRow("a file in a folder below written") << "below" << true;
        QTest::newRow("written in place, size and time kept") << "in place" << false;
        QTest::newRow("mode set") << "mode" << false;
        QTest::newRow("time set back") << "time" << false;
        QTest::newRow("file added") << "added" << false;
        QTest::newRow("file removed") << "removed" << false;
        QTest::newRow("file renamed in the folder") << "renamed" << false;
        QTest::newRow("file replaced by a rename over it") << "replaced" << false;
        QTest::newRow("folder replaced") << "folder replaced" << false;
        QTest::newRow("folder above replaced") << "above replaced" << false;
        QTest::newRow("folder removed") << "folder removed" << false;
    }

    void changesAreNoted()
    {
        QFETCH(QString, change);
        QFETCH(bool, unchanged);
        const QString dir = freshFolder();
        QVERIFY(!dir.isEmpty());
        // The folder below is made before the watch starts, so making it is not a change.
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
        const QString a = dir + QStringLiteral("/a.cfg");
        FolderWatch watch;
        const QByteArray path = QFile::encodeName(dir);
        FolderWatch::Identity id;
        QVERIFY(watch.start(path, &id));
        QVERIFY(watch.unchanged(path));

        // The parent of the watched folder, "<case>/site".
        const QString site = QFileInfo(dir).path();
        if (change == QLatin1String("read")) {
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadOnly) && !f.readAll().isEmpty());
        } else if (change == QLatin1String("below")) {
            QVERIFY(write(dir + QStringLiteral("/sub/c.cfg"), "c\n"));
        } else if (change == QLatin1String("in place")) {
            QVERIFY(rewriteKeepingTime(a, "[System]\nName=A\n"));
        } else if (change == QLatin1String("mode")) {
            QVERIFY(QFile::setPermissions(a, QFileDevice::ReadOwner));
        } else if (change == QLatin1String("time")) {
            QFile f(a);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("added")) {
            QVERIFY(write(dir + QStringLiteral("/c.cfg"), "c\n"));
        } else if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(a));
        } else if (change == QLatin1String("renamed")) {
            QVERIFY(QFile::rename(a, dir + QStringLiteral("/c.cfg")));
        } else if (change == QLatin1String("replaced")) {
            // The file is written in the folder below, which is not noted, as the "below" row
            // shows; only the rename over a.cfg should be noted.
            QVERIFY(write(dir + QStringLiteral("/sub/a.cfg"), "[System]\nName=A\n"));
            QVERIFY(::rename(QFile::encodeName(dir + QStringLiteral("/sub/a.cfg")).constData(),
                             QFile::encodeName(a).constData()) == 0);
        } else if (change == QLatin1String("folder replaced")) {
            // The old folder moves aside to ".old" and a new, empty one is made at the same path.
            QVERIFY(QDir().rename(dir, dir + QStringLiteral(".old")));
            QVERIFY(QDir().mkpath(dir));
        } else if (change == QLatin1String("above replaced")) {
            // Renaming "site" takes the watched path with it; mkpath then makes both "site" and
            // "inputs" again.
            QVERIFY(QDir().rename(site, site + QStringLiteral(".old")));
            QVERIFY(QDir().mkpath(dir));
        } else if (change == QLatin1String("folder removed")) {
            QVERIFY(QDir(dir).removeRecursively());
        }
        QCOMPARE(watch.unchanged(path), unchanged);
        // Asked again, the answer stays until the watch starts again.
        QCOMPARE(watch.unchanged(path), unchanged);
        // Skipped when the folder was removed, since a missing path cannot be started.
        if (QFileInfo(dir).isDir()) {
            FolderWatch::Identity again;
            QVERIFY(watch.start(path, &again));
            QVERIFY(watch.unchanged(path));
            // Another folder at the path when it or one above was replaced.
            QCOMPARE(again == id, !change.endsWith(QLatin1String(" replaced")));
        }
    }

    // Notes the kernel could not queue are lost: every folder counts as
    // changed, also one nothing happened in.
    void lostNotesChangeEveryFolder()
    {
        QFile limit(QStringLiteral("/proc/sys/fs/inotify/max_queued_events"));
        QVERIFY(limit.open(QIODevice::ReadOnly));
        // The file ends in a newline, hence trimmed; toInt gives 0 on text it cannot read, and
        // that case is skipped.
        const int queued = limit.readAll().trimmed().toInt();
        if (queued <= 0 || queued > 200000)
            QSKIP("the kernel's queue of notes is too long to fill in a test");
        const QString busy = freshFolder(), quiet = freshFolder();
        QVERIFY(!busy.isEmpty() && !quiet.isEmpty());
        FolderWatch watch;
        FolderWatch::Identity id;
        // Both starts share one Identity, since only their results are checked.
        QVERIFY(watch.start(QFile::encodeName(busy), &id));
        QVERIFY(watch.start(QFile::encodeName(quiet), &id));
        // Two files by turns: the kernel merges a note only with the same
        // one just before it.
        const QByteArray a = QFile::encodeName(busy + QStringLiteral("/a.cfg"));
        const QByteArray b = QFile::encodeName(busy + QStringLiteral("/b.cfg"));
        // The loop runs queued + 1 times, one more note than the queue holds. With i = 0..3 it
        // sets b 0644, a 0644, b 0600, a 0600, so no note follows the same one.
        for (int i = 0; i <= queued; ++i)
            QVERIFY(::chmod((i % 2 ? a : b).constData(), i % 4 < 2 ? 0644 : 0600) == 0);
        // The quiet folder is asked first: nothing happened in it, yet it counts as changed.
        QVERIFY(!watch.unchanged(QFile::encodeName(quiet)));
        QVERIFY(!watch.unchanged(QFile::encodeName(busy)));
        // Starting again gives the quiet folder an answer of its own once more.
        QVERIFY(watch.start(QFile::encodeName(quiet), &id));
        QVERIFY(watch.unchanged(QFile::encodeName(quiet)));
    }

    // A folder never started, or one that cannot be watched, is never
    // unchanged.
    void unwatchedFoldersAreNeverUnchanged()
    {
        const QString dir = freshFolder();
        FolderWatch watch;
        // A folder that was never started is not unchanged.
        QVERIFY(!watch.unchanged(QFile::encodeName(dir)));
        FolderWatch::Identity id;
        // A plain file is refused as a folder to watch.
        QVERIFY(!watch.start(QFile::encodeName(dir + QStringLiteral("/a.cfg")), &id));
        QVERIFY(!watch.unchanged(QFile::encodeName(dir + QStringLiteral("/a.cfg"))));
        // A path that does not exist is refused too.
        QVERIFY(!watch.start(QFile::encodeName(dir + QStringLiteral("/none")), &id));
        QVERIFY(!watch.unchanged(QFile::encodeName(dir + QStringLiteral("/none"))));
    }
};

// The tests need no GUI, only an event loop.
QTEST_GUILESS_MAIN(TestFolderWatch)
#include "tst_folder_watch.moc"
