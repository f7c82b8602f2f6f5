// The database-output page in the host application, headless, on the
// sample tree: a scripted session as a user would have it, the way there
// from the process page (and files this page wrote read back there), and
// the tour that the README's first command runs.

#include "platform/host/testsupport/outputscript.h"
#include "platform/host/testsupport/pagesession.h"
#include "platform/host/testsupport/readme_tour.h"

#include <QImage>
#include <QTest>

using namespace zelk::host;
using namespace zelk::testsupport;

namespace {

// Target page of every scripted command below; the transcript lines quote the same path, so the
// expected strings must match it exactly.
const QString kPage = QStringLiteral("Home/Alarms/Outputs/Database");
// The one module file these tests edit, relative to the tree root; after a run it is compared byte
// for byte, and every other file must still equal the sample.
const QString kHallLog = kNorth + QStringLiteral("outputs/al_out_0002.cfg");

// Runs the host on a fresh copy of the sample tree with the temporary directory as its state, and
// returns the transcript, stderr and exit code for the checks.
AppRun runScript(const QTemporaryDir &temp, const QByteArray &text)
{
    return runHostScript(temp.path(), Fixture::sampleTree(), text);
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
        // North's page is opened on "Hall log;Door_Open" and three edits are applied; the password
        // edit is the one whose value must never leak.
        const AppRun run = runOnNorth(temp, "logvault", kPage, "Hall log;Door_Open",
                                      appliedEdits("set \"Home/Alarms/Outputs/Database\" okText \"Front door shut\"\n"
                                                   "set \"Home/Alarms/Outputs/Database\" zelkDriver 43\n"
                                                   "set \"Home/Alarms/Outputs/Database\" password n3w-s3cret\n"));
        QVERIFY2(northSessionProblem(run, kPage).isEmpty(), qPrintable(northSessionProblem(run, kPage)));
        const QStringList &t = run.transcript;
        // The password change is logged with its value masked as "***".
        QVERIFY(t.contains(QStringLiteral("SET \"Home/Alarms/Outputs/Database\" \"password\" \"***\"")));
        // The failure message filters on the shorter prefix, so a partly written password also
        // shows up in the output.
        QVERIFY2(t.filter(QStringLiteral("n3w-s3cret")).isEmpty(), qPrintable(t.filter(QStringLiteral("n3w")).join('\n')));
        // The clear password must not reach stderr either.
        QVERIFY(run.err.indexOf(QStringLiteral("n3w-s3cret")) < 0);

        // The file holds exactly the three edits; nothing else changed.
        const QString repo = temp.filePath(QStringLiteral("state/repository/"));
        // The expected file is the sample with three literal replacements; if a sample line
        // changes, replace() matches nothing and the comparison below fails.
        QByteArray expected = sample(kHallLog);
        // The match includes the following dbDriver and dbHost2 lines, so only that one dbPassword
        // line is replaced.
        expected.replace("dbPassword=sample-only\r\ndbDriver=QMYSQL3\r\ndbHost2",
                         "dbPassword=n3w-s3cret\r\ndbDriver=QMYSQL3\r\ndbHost2");
        // The zelkDriver spin box is written as zelk_log_driver: the sample's 42 becomes the 43
        // that was set.
        expected.replace("zelk_log_driver=42\r\n", "zelk_log_driver=43\r\n");
        expected.replace("OK=Front door closed\r\n", "OK=Front door shut\r\n");
        QCOMPARE(readFile(repo + kHallLog), expected);
        const QStringList all = zelk::testsupport::treeFiles(repo).keys();
        // Guards against an empty listing, which would let the loop below pass without checking
        // anything.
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
        // Apply and pump come before the Processes page is activated, so the duplicate exists in
        // the files that page lists; openedFromProcessPage appends the steps that check both
        // display names and open this page on Door_Open.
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
                                     + openedFromProcessPage(kPage, "Door_Open", {"Copy 1 off Hall log", "Hall log"}));
        QVERIFY2(runProblem(run).isEmpty(), qPrintable(runProblem(run)));
        const QStringList &t = run.transcript;
        // NAVIGATE records the source page, the target page and the "file;process" argument;
        // NAVIGATETO records the same arrival on the target side.
        QVERIFY2(t.contains(QStringLiteral("NAVIGATE \"Home/Alarms/Processes\" \"Home/Alarms/Outputs/Database\" \"Hall log;Door_Open\"")),
                 qPrintable(t.join(QLatin1Char('\n'))));
        QVERIFY(t.contains(QStringLiteral("NAVIGATETO \"Home/Alarms/Outputs/Database\" \"Home/Alarms/Outputs/Database\" \"Hall log;Door_Open\"")));
    }


    // The two bulk dialogs from examples/logvault-dialogs.txt: both answered
    // through the dialog action, pictured, accepted; the file afterwards.
    void bulkDialogsScript()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // The host is started with its own command line rather than runScript, so that it writes
        // screenshots; the script comes from the source tree named by ZELK_SOURCE_DIR.
        const AppRun run = runHostApplication(
            {QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(), QStringLiteral("--state"),
             temp.filePath(QStringLiteral("state")), QStringLiteral("--screenshots"), temp.filePath(QStringLiteral("shots")),
             QStringLiteral("--script"),
             qEnvironmentVariable("ZELK_SOURCE_DIR") + QStringLiteral("/examples/logvault-dialogs.txt")});
        // On failure the message carries stderr and the whole transcript.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY2(unwantedLines(t).isEmpty(), qPrintable(unwantedLines(t)));
        QVERIFY(t.contains(QStringLiteral("DIALOG \"setDefaults\" \"accept\"")));
        QVERIFY(t.contains(QStringLiteral("DIALOG \"manage_temp\" \"accept\"")));
        // After both dialogs are accepted, the page must have reported itself clean.
        QVERIFY(t.contains(QStringLiteral("STATE \"Home/Alarms/Outputs/Database\" clean")));
        // Each screenshot must load and be wider than 300 pixels, so a missing or empty picture
        // fails.
        for (const char *picture : {"logvault-set-selected.png", "logvault-manage-templates.png"}) {
            const QImage image(temp.filePath(QStringLiteral("shots/")) + QLatin1String(picture));
            QVERIFY2(!image.isNull() && image.width() > 300, picture);
        }
        // Each dialog changed two processes: one changed the Fail texts and the other the user
        // groups, which the Device lines anchor to their own process.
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
        // No transcript line may contain the quoted word "Process".
        QVERIFY(tour.run.transcript.filter(QStringLiteral("\"Process\"")).isEmpty());
    }
};

QTEST_MAIN(TestLogvaultScript)
#include "tst_script.moc"
