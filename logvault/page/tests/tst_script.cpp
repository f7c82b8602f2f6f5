// The database-output page in the host application, headless, on the
// sample tree: a scripted session as a user would have it, the way there
// from the process page (and files this page wrote read back there), and
// the tour that the README's first command runs.

#include "platform/host/apprun.h"
#include "platform/host/host.h"
#include "platform/host/testsupport/pagesession.h"
#include "platform/host/testsupport/readme_tour.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;
using zelk::testsupport::NavigatedTour;
using zelk::testsupport::runNavigatedTour;

namespace {

const QString kPage = QStringLiteral("Home/Alarms/Outputs/Database");
const QString kNorth = QStringLiteral("config/alarms/North/");
const QString kHallLog = kNorth + QStringLiteral("outputs/al_out_0002.cfg");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray sample(const QString &path)
{
    return readFile(Fixture::sampleTree() + QLatin1Char('/') + path);
}

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

AppRun runScript(const QTemporaryDir &temp, const QByteArray &text)
{
    const QString script = temp.filePath(QStringLiteral("session.txt"));
    if (!writeScript(script, text))
        return {};
    return runHostApplication({QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
                               QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                               QStringLiteral("--script"), script});
}

// Every file of the repository below `dir`, relative to it.
QStringList filesBelow(const QString &dir)
{
    QStringList out;
    QDir d(dir);
    for (const QString &f : d.entryList(QDir::Files, QDir::Name))
        out << f;
    for (const QString &sub : d.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        for (const QString &f : filesBelow(d.filePath(sub)))
            out << sub + QLatin1Char('/') + f;
    }
    return out;
}

} // namespace

class TestLogvaultScript : public QObject
{
    Q_OBJECT

private slots:
    void scriptedSession()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runScript(temp,
                                     "load logvault\n"
                                     "activate \"Home/Alarms/Outputs/Database\"\n"
                                     "pump\n"
                                     "answer item North                      # the selector's chooser\n"
                                     "click \"Home/Alarms/Outputs/Database\" buttonChange\n"
                                     "pump\n"
                                     "navigate \"Home/Alarms/Outputs/Database\" \"Hall log;Door_Open\"\n"
                                     "pump\n"
                                     "set \"Home/Alarms/Outputs/Database\" okText \"Front door shut\"\n"
                                     "set \"Home/Alarms/Outputs/Database\" zelkDriver 43\n"
                                     "set \"Home/Alarms/Outputs/Database\" password n3w-s3cret\n"
                                     "dirty\n"
                                     "apply\n"
                                     "pump\n"
                                     "dirty\n"
                                     "close \"Home/Alarms/Outputs/Database\" ask\n"
                                     "pump\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Database\" checkoutDir \"config/alarms/North/outputs\"")));
        QVERIFY(t.contains(QStringLiteral("SET \"Home/Alarms/Outputs/Database\" \"password\" \"***\"")));
        QVERIFY(t.contains(QStringLiteral("STATE \"Home/Alarms/Outputs/Database\" dirty")));
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Database\" syncDirUpload \"config/alarms/North/outputs\"")));
        QVERIFY(t.contains(QStringLiteral("STATE \"Home/Alarms/Outputs/Database\" clean")));
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Database\" unlock \"config/alarms/North/outputs\"")));
        QVERIFY2(t.filter(QStringLiteral("n3w-s3cret")).isEmpty(), qPrintable(t.filter(QStringLiteral("n3w")).join('\n')));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join('\n')));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        QVERIFY(run.err.indexOf(QStringLiteral("n3w-s3cret")) < 0);

        // The file holds exactly the three edits; nothing else changed.
        const QString repo = temp.filePath(QStringLiteral("state/repository/"));
        QByteArray expected = sample(kHallLog);
        expected.replace("dbPassword=sample-only\r\ndbDriver=QMYSQL3\r\ndbHost2",
                         "dbPassword=n3w-s3cret\r\ndbDriver=QMYSQL3\r\ndbHost2");
        expected.replace("zelk_log_driver=42\r\n", "zelk_log_driver=43\r\n");
        expected.replace("OK=Front door closed\r\n", "OK=Front door shut\r\n");
        QCOMPARE(readFile(repo + kHallLog), expected);
        const QStringList all = filesBelow(repo);
        QVERIFY(all.size() > 20);
        for (const QString &path : all) {
            if (path != kHallLog)
                QVERIFY2(readFile(repo + path) == sample(path), qPrintable(path));
        }
    }

    // Part of the process page: its output list shows this page's files by
    // their display names (a copy this page made too), and opens this page
    // on one of them with the process current.
    void fromTheProcessPage()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runScript(temp,
                                     "load logicbench\n"
                                     "load logvault\n"
                                     "activate \"Home/Alarms/Outputs/Database\"\n"
                                     "pump\n"
                                     "answer item North\n"
                                     "click \"Home/Alarms/Outputs/Database\" buttonChange\n"
                                     "pump\n"
                                     "navigate \"Home/Alarms/Outputs/Database\" \"Hall log\"\n"
                                     "pump\n"
                                     "trigger \"Home/Alarms/Outputs/Database\" duplicate\n"
                                     "apply\n"
                                     "pump\n"
                                     "activate \"Home/Alarms/Processes\"\n"
                                     "pump\n"
                                     "navigate \"Home/Alarms/Processes\" Door_Open\n"
                                     "pump\n"
                                     "set \"Home/Alarms/Processes\" listOutputModules \"Copy 1 off Hall log\"\n"
                                     "set \"Home/Alarms/Processes\" listOutputModules \"Hall log\"\n"
                                     "click \"Home/Alarms/Processes\" editOutputs\n"
                                     "pump\n"
                                     "close \"Home/Alarms/Outputs/Database\" discard\n"
                                     "close \"Home/Alarms/Processes\" discard\n"
                                     "pump\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY2(t.contains(QStringLiteral("NAVIGATE \"Home/Alarms/Processes\" \"Home/Alarms/Outputs/Database\" \"Hall log;Door_Open\"")),
                 qPrintable(t.join(QLatin1Char('\n'))));
        QVERIFY(t.contains(QStringLiteral("NAVIGATETO \"Home/Alarms/Outputs/Database\" \"Home/Alarms/Outputs/Database\" \"Hall log;Door_Open\"")));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join('\n')));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
    }


    // The two bulk dialogs from examples/logvault-dialogs.txt: both answered
    // through the dialog action, pictured, accepted; the file afterwards.
    void bulkDialogsScript()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runHostApplication(
            {QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(), QStringLiteral("--state"),
             temp.filePath(QStringLiteral("state")), QStringLiteral("--screenshots"), temp.filePath(QStringLiteral("shots")),
             QStringLiteral("--script"),
             qEnvironmentVariable("ZELK_SOURCE_DIR") + QStringLiteral("/examples/logvault-dialogs.txt")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join('\n')));
        QVERIFY(t.contains(QStringLiteral("DIALOG \"setDefaults\" \"accept\"")));
        QVERIFY(t.contains(QStringLiteral("DIALOG \"manage_temp\" \"accept\"")));
        QVERIFY(t.contains(QStringLiteral("STATE \"Home/Alarms/Outputs/Database\" clean")));
        for (const char *picture : {"logvault-set-selected.png", "logvault-manage-templates.png"}) {
            const QImage image(temp.filePath(QStringLiteral("shots/")) + QLatin1String(picture));
            QVERIFY2(!image.isNull() && image.width() > 300, picture);
        }
        QByteArray expected = sample(kHallLog);
        expected.replace("Fail=Hall door left open\r\n", "Fail=Hall_Door left open\r\n");
        expected.replace("Device=DOOR2\r\nUserGroup=Operators\r\n", "Device=DOOR2\r\nUserGroup=Night shift\r\n");
        expected.replace("Fail=Hall alarm\r\n", "Fail=Hall_Overall left open\r\n");
        expected.replace("Device=HALL\r\nUserGroup=Supervisors\r\n", "Device=HALL\r\nUserGroup=Night shift\r\n");
        QCOMPARE(readFile(temp.filePath(QStringLiteral("state/repository/")) + kHallLog), expected);
    }

    void readmeTourShowsTheDatabaseOutputPage()
    {
        QTemporaryDir temp;
        const NavigatedTour tour = runNavigatedTour(temp.path(), "Home/Alarms/Outputs/Database,Hall log;Door_Open",
                                                    QStringLiteral("Home_Alarms_Outputs_Database.png"));
        QVERIFY2(tour.problem.isEmpty(), qPrintable(tour.problem));
        QVERIFY(tour.run.transcript.filter(QStringLiteral("\"Process\"")).isEmpty());
    }
};

QTEST_MAIN(TestLogvaultScript)
#include "tst_script.moc"
