// zelk::FolderLock: one holder per folder, whatever path names it.
#include "files/folderlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using zelk::FolderLock;

class TestFolderLock : public QObject
{
    Q_OBJECT

private slots:
    // A symlink and a path through a subfolder's ".." both reach the same folder, so a second
    // FolderLock gets Busy on each.
    void oneHolderPerFolder()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString folder = temp.filePath(QStringLiteral("repository"));
        const QString alias = temp.filePath(QStringLiteral("alias"));
        QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
        QVERIFY(QFile::link(folder, alias));
        FolderLock first, second;
        QCOMPARE(first.tryLock(folder), FolderLock::Result::Locked);
        QVERIFY(first.isLocked());
        QCOMPARE(second.tryLock(alias), FolderLock::Result::Busy);
        QCOMPARE(second.tryLock(folder + QStringLiteral("/sub/..")), FolderLock::Result::Busy);
        // A Busy attempt leaves second holding nothing, as tryLock gives back any lock before
        // trying.
        QVERIFY(!second.isLocked());
        // Another folder, even one inside, is another lock.
        QCOMPARE(second.tryLock(folder + QStringLiteral("/sub")), FolderLock::Result::Locked);
        first.unlock();
        // Once first gives back the lock, second takes it through the link, giving back its lock
        // on sub first.
        QCOMPARE(second.tryLock(alias), FolderLock::Result::Locked);
        QString why;
        FolderLock missing;
        // A folder that does not exist fails at open, and why gets strerror's text.
        QCOMPARE(missing.tryLock(temp.filePath(QStringLiteral("none")), &why), FolderLock::Result::Failed);
        QVERIFY(!why.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderLock)
#include "tst_folder_lock.moc"
