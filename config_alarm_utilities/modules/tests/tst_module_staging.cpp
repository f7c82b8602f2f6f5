// The private folders of the input-module pages' unapplied modules
// (config_alarm_utilities/modules/modulestaging.h): a host that dies leaves its folder
// behind; a later process removes it, and never a live one's.
#include "config_alarm_utilities/modules/modulestaging.h"
#include "files/atomicsave.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <unistd.h>

using zelk::ModuleStaging;

namespace {

// Run as a child with this variable set, the test program makes a private
// folder, prints its path and waits to be killed.
constexpr char kHolder[] = "ZELK_STAGING_HOLDER";

// A folder as a process that died with it left it: marked, unlocked, with
// a staged module in it.
QString leftBehind(const QString &parent, const QString &name, bool marked = true)
{
    const QString folder = parent + QLatin1Char('/') + name;
    QDir().mkpath(folder + QStringLiteral("/config/alarms/A/inputs"));
    QFile module(folder + QStringLiteral("/config/alarms/A/inputs/al_acq_0002.cfg"));
    if (module.open(QIODevice::WriteOnly))
        module.write("[System]\nName=unapplied\n");
    if (marked)
        QFile(folder + QStringLiteral("/.zelk-staging")).open(QIODevice::WriteOnly);
    return folder;
}

} // namespace

class TestModuleStaging : public QObject
{
    Q_OBJECT

    QTemporaryDir m_temp;   // this test's temporary folder
    QString m_dead;         // left there before the first private folder

private slots:
    void initTestCase()
    {
        QVERIFY(m_temp.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temp.path()));
        QCOMPARE(QDir::tempPath(), QDir(m_temp.path()).canonicalPath());
        m_dead = leftBehind(QDir::tempPath(), QStringLiteral("zelk-staging-dead01"));
    }

    // The first private folder of a process removes what dead ones left;
    // its own folder is in the temporary folder, marked.
    void firstFolderRemovesWhatDeadHostsLeft()
    {
        const QString unmarked = leftBehind(QDir::tempPath(), QStringLiteral("zelk-staging-other"), false);
        const QString sample = leftBehind(QDir::tempPath(), QStringLiteral("zelk-config-sample"));
        QVERIFY(QFileInfo::exists(m_dead));
        ModuleStaging staging(QStringLiteral("page"));
        const QString root = staging.root();
        QVERIFY(!root.isEmpty());
        QCOMPARE(QFileInfo(root).absolutePath(), QDir::tempPath());
        QVERIFY(QFileInfo(root).fileName().startsWith(QLatin1String("zelk-staging-")));
        QVERIFY(QFileInfo::exists(root + QStringLiteral("/.zelk-staging")));
        QVERIFY(!QFileInfo::exists(m_dead));
        // Not ours to tell: no marker, or not a private folder.
        QVERIFY(QFileInfo::exists(unmarked));
        QVERIFY(QFileInfo::exists(sample));
        // A live folder of this process is kept.
        QCOMPARE(ModuleStaging::removeLeftOver(QDir::tempPath()), QStringList());
        QVERIFY(QFileInfo::exists(root));
        staging.clear();
        QVERIFY(!QFileInfo::exists(root));
    }

    // The folder of another live process stays; once that process is
    // killed, the next sweep removes it.
    void aLiveHostsFolderStaysUntilItDies()
    {
        QProcess holder;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QLatin1String(kHolder), QStringLiteral("1"));
        holder.setProcessEnvironment(env);
        holder.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(holder.waitForStarted());
        QByteArray out;
        while (!out.contains('\n') && holder.state() == QProcess::Running) {
            holder.waitForReadyRead(1000);
            out += holder.readAllStandardOutput();
        }
        const QString folder = QString::fromLocal8Bit(out).trimmed();
        QVERIFY2(QFileInfo(folder).isDir(), out.constData());
        QCOMPARE(ModuleStaging::removeLeftOver(QDir::tempPath()), QStringList());
        QVERIFY(QFileInfo::exists(folder + QStringLiteral("/config/alarms/A/inputs/al_acq_0002.cfg")));

        holder.kill();
        QVERIFY(holder.waitForFinished());
        QVERIFY(QFileInfo::exists(folder));
        QCOMPARE(ModuleStaging::removeLeftOver(QDir::tempPath()), QStringList{folder});
        QVERIFY(!QFileInfo::exists(folder));
    }

    // A commit takes all of the page's files or none: when the last file
    // cannot be written, the first is put back as it was (bytes, time,
    // permissions), the file the commit made is removed again, and all stay
    // the page's own; nothing is left below its private folder.
    void aFailedCommitPutsBackWhatItChanged()
    {
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString root = work.path();
        const QString dir = QStringLiteral("config/alarms/A/inputs");
        const QString first = dir + QStringLiteral("/al_acq_0001.cfg");
        const QString made = dir + QStringLiteral("/al_acq_0002.cfg");
        const QString second = dir + QStringLiteral("/al_acq_0003.cfg");
        QVERIFY(QDir().mkpath(root + QLatin1Char('/') + dir));
        const QByteArray before = "[System]\nName=as it was\n";
        for (const QString &path : {first, second}) {
            QFile file(root + QLatin1Char('/') + path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
            QVERIFY(file.flush());
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                     QFileDevice::FileModificationTime));
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        const zelk::FileStamp firstBefore = zelk::FileStamp::of(root + QLatin1Char('/') + first);

        ModuleStaging staging(QStringLiteral("page"));
        const QString own = staging.root();
        QVERIFY(!own.isEmpty());
        QVERIFY(QDir().mkpath(own + QLatin1Char('/') + dir));
        for (const QString &path : {first, made, second}) {
            QFile file(own + QLatin1Char('/') + path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[System]\nName=the page's\n");
            file.close();
            staging.noteWritten(path, zelk::FileStamp::of(root + QLatin1Char('/') + path));
        }
        const QStringList entriesBefore = QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const QString secondPath = root + QLatin1Char('/') + second;
        const zelk::SaveFault failing([&](const QString &path, zelk::SaveStep step) {
            return path == secondPath && step == zelk::SaveStep::Write ? ENOSPC : 0;
        });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Cannot apply"));
        const ModuleStaging::Applied applied = staging.commit(root, dir);
        QVERIFY(!applied.complete());
        QCOMPARE(applied.unwritten, QStringList{second});
        QVERIFY(applied.written.isEmpty());

        QFile back(root + QLatin1Char('/') + first);
        QVERIFY(back.open(QIODevice::ReadOnly));
        QCOMPARE(back.readAll(), before);
        QCOMPARE(back.fileTime(QFileDevice::FileModificationTime), firstBefore.modified);
        QCOMPARE(back.permissions() & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                       | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY(!QFileInfo::exists(root + QLatin1Char('/') + made));
        for (const QString &path : {first, made, second})
            QVERIFY2(staging.isStaged(path), qPrintable(path));
        QCOMPARE(QDir(own).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), entriesBefore);
    }
};

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kHolder)) {
        ModuleStaging staging(QStringLiteral("holder"));
        const QString root = staging.root();
        if (root.isEmpty())
            return 1;
        leftBehind(root, QString(), false);
        std::printf("%s\n", QFile::encodeName(root).constData());
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    TestModuleStaging test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_module_staging.moc"
