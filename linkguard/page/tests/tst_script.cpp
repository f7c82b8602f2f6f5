// The driver-status page in the host application, headless, on the sample
// tree: a scripted session as a user would have it, the tour that the
// README's first command runs, and examples/linkguard-processes.txt (two
// inputs selected, their processes made with the per-workstation overall
// through the host's dialog action, applied).

#include "platform/host/apprun.h"
#include "platform/host/host.h"
#include "platform/host/testsupport/inputpagesession.h"
#include "platform/host/testsupport/readme_tour.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;
using zelk::testsupport::NavigatedTour;
using zelk::testsupport::runInputPageTour;
using zelk::testsupport::commandsIn;

namespace {

// The page's menu path as the host lists it; it holds spaces, so script lines quote it.
const QString kPage = QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status");
// Path of system North relative to both the sample tree and the repository; the trailing slash
// lets file names be appended directly.
const QString kNorth = QStringLiteral("config/alarms/North/");

// Returns the marker "<missing>" when the file cannot be opened, so a failed read shows up plainly
// in a QCOMPARE message.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestLinkguardScript : public QObject
{
    Q_OBJECT

private slots:
    // Runs the host headless through a user's edit: it picks North in the chooser, opens
    // Tank_Driver in module Drivers North, ticks one box, applies and closes. It then checks the
    // transcript and the repository files.
    void scriptedSessionEditsOneInput()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // Quotes the menu path so the script treats it as one argument despite its spaces.
        const QByteArray page = '"' + kPage.toLatin1() + '"';
        // The two dirty commands, before and after apply, are expected to produce the ISDIRTY true
        // and false lines checked below.
        const AppRun run = runHostScript(
            temp.path(), Fixture::sampleTree(),
            "load linkguard\n"
            "activate " + page + "\n"
            "pump\n"
            "answer item North                   # the selector's chooser\n"
            "click " + page + " buttonChange\n"
            "pump\n"
            "navigate " + page + " \"Drivers North;Tank_Driver\"\n"
            "pump\n"
            "click " + page + " m_qCheckTreatRxBrokenAsRxOnly\n"
            "dirty\n"
            "apply\n"
            "pump\n"
            "dirty\n"
            "close " + page + " ask\n"
            "pump\n",
            {QStringLiteral("--listing-date"), QStringLiteral("2024-01-01T00:00:00")});
        // A non-zero exit fails the test with the host's error output as the message.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList &t = run.transcript;
        // The page's commands must equal the shared edit-session sequence for system North.
        QCOMPARE(commandsIn(t, kPage),
                 zelk::testsupport::editSessionCommands(QStringLiteral("North"),
                                                        zelk::testsupport::kDocumentRequests));
        QVERIFY(t.contains(QStringLiteral("ISDIRTY \"Home/Alarms/Inputs/ZELK Driver Status\" true")));
        QVERIFY(t.contains(QStringLiteral("ISDIRTY \"Home/Alarms/Inputs/ZELK Driver Status\" false")));
        // Clean when closed: the selector's chooser was the only box.
        QCOMPARE(t.filter(QStringLiteral("PROMPT")).size(), 1);
        // Any warning fails the test, and all WARN lines are printed.
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        QVERIFY(t.filter(QStringLiteral("ERROR")).isEmpty());

        // The repository holds the edited module and the same proc_def.cfg;
        // the other driver-status module was not written.
        const QString repo = temp.filePath(QStringLiteral("state/repository/")) + kNorth;
        const QString sample = Fixture::sampleTree() + QLatin1Char('/') + kNorth;
        // The expected module is the sample file plus one key, because the ticked input,
        // Tank_Driver, is the last section in the file.
        QByteArray expected = fileBytes(sample + QStringLiteral("inputs/al_acq_0001.cfg"));
        // Checks that premise: if the sample's last section changes, the test fails here rather
        // than at the byte comparison.
        QVERIFY(expected.endsWith("Name=Tank_Driver\nSourceType=QvtDriverStatus\nDriverNumber=4\n"
                                  "DriverName=Infodriver\nWorkstation1=3\nPresenceAlarm=Yes\nResilienceAlarm=No\n"
                                  "ConfigAlarm=Yes\nBreakageAlarm=Yes\n"));
        expected += "TreatRxBrokenAsRxOnly=Yes\n";
        QCOMPARE(fileBytes(repo + QStringLiteral("inputs/al_acq_0001.cfg")), expected);
        QCOMPARE(fileBytes(repo + QStringLiteral("proc_def.cfg")), fileBytes(sample + QStringLiteral("proc_def.cfg")));
        QCOMPARE(fileBytes(repo + QStringLiteral("inputs/al_acq_0006.cfg")),
                 fileBytes(sample + QStringLiteral("inputs/al_acq_0006.cfg")));
    }

    // Runs the README tour for this page, navigating to Pump_Driver in Drivers North under the
    // named screenshot file; any problem text fails the test.
    void readmeTourShowsTheDriverStatusPage()
    {
        const NavigatedTour tour = runInputPageTour(kPage, QStringLiteral("Drivers North;Pump_Driver"),
                                                    QStringLiteral("Home_Alarms_Inputs_ZELK_Driver_Status.png"));
        QVERIFY2(tour.problem.isEmpty(), qPrintable(tour.problem));
    }

    // Replays the example script found under the directory named by ZELK_SOURCE_DIR; it selects
    // two inputs, creates their processes with the per-workstation overall, and applies.
    void createProcessesAndApply()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString script =
            qEnvironmentVariable("ZELK_SOURCE_DIR") + QStringLiteral("/examples/linkguard-processes.txt");
        const AppRun run = runHostScript(temp.path(), Fixture::sampleTree(),
                                         fileBytes(script),
                                         {QStringLiteral("--listing-date"),
                                          QStringLiteral("2024-01-01T00:00:00")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList &t = run.transcript;
        const QString page = QLatin1Char('"') + kPage + QLatin1Char('"');
        // The dialog, answered step by step, and what the page then sent.
        for (const QString &line :
             {QStringLiteral("SELECT ") + page + QStringLiteral(" \"lv_paste\" \"Pump_Driver\" \"Tank_Driver\""),
              QStringLiteral("PROMPT - dialog \"Create Process for Selected Inputs\" [newProcBase] \"\""),
              QStringLiteral("DIALOG \"newProcBase\" \"m_pqEditProcessPrefix\" \"P_\""),
              QStringLiteral("DIALOG \"newProcBase\" \"m_pqEditProcessGroup\" \"Drivers\""),
              QStringLiteral("DIALOG \"newProcBase\" \"m_pqCheckAddWorkstationOverall\" \"on\""),
              QStringLiteral("DIALOG \"newProcBase\" \"accept\""),
              QStringLiteral("SHOW ") + page + QStringLiteral(" \"m_qLabelInput\" \"ZELK Input - 2 selected\"")})
            QVERIFY2(t.contains(line), qPrintable(line));
        // Skips the first seven commands and checks the rest exactly: dirty, both uploads, clean,
        // then both unlocks.
        QCOMPARE(commandsIn(t, kPage).mid(7),
                 QStringList({QStringLiteral("dirty"),
                              QStringLiteral("syncDirUpload ") + kNorth + QStringLiteral("inputs"),
                              QStringLiteral("uploadFile ") + kNorth + QStringLiteral("proc_def.cfg"),
                              QStringLiteral("clean"),
                              QStringLiteral("unlock ") + kNorth + QStringLiteral("inputs"),
                              QStringLiteral("unlock ") + kNorth + QStringLiteral("proc_def.cfg")}));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        QVERIFY(t.filter(QStringLiteral("ERROR")).isEmpty());

        // The repository's proc_def.cfg: the two INPUT processes, "Ws 3
        // Overall" extended in place with its other keys, "Ws 5 Overall"
        // made for the input on workstations 3 and 5; the module untouched.
        const QString repo = temp.filePath(QStringLiteral("state/repository/")) + kNorth;
        const QString sample = Fixture::sampleTree() + QLatin1Char('/') + kNorth;
        QByteArray expected = fileBytes(sample + QStringLiteral("proc_def.cfg"));
        // Confirms that the sample proc_def.cfg ends with the Ws 3 Overall section, so extending
        // its last line extends that section's Inputs.
        QVERIFY(expected.endsWith("[Ws 3 Overall]\nRule=OR\nGroup=Drivers\nLatch=1\nMask=Night_Time\n"
                                  "Inputs=Pump_Driver_Lost\n"));
        // Drops the final newline so the new names join the list: Inputs=Pump_Driver_Lost becomes
        // Inputs=Pump_Driver_Lost,P_Pump_Driver,P_Tank_Driver.
        expected.chop(int(qstrlen("\n")));
        // Only Pump_Driver gets a new Ws 5 Overall, and it sits between the two INPUT processes.
        expected += ",P_Pump_Driver,P_Tank_Driver\n"
                    "[P_Pump_Driver]\nRule=INPUT\nGroup=Drivers\nInputs=1,1\n"
                    "[Ws 5 Overall]\nRule=OR\nGroup=Ws Overalls\nInputs=P_Pump_Driver\n"
                    "[P_Tank_Driver]\nRule=INPUT\nGroup=Drivers\nInputs=1,2\n";
        QCOMPARE(fileBytes(repo + QStringLiteral("proc_def.cfg")), expected);
        QCOMPARE(fileBytes(repo + QStringLiteral("inputs/al_acq_0001.cfg")),
                 fileBytes(sample + QStringLiteral("inputs/al_acq_0001.cfg")));
    }
};

// Generates a main that runs each private slot of TestLinkguardScript as a test.
QTEST_MAIN(TestLinkguardScript)
#include "tst_script.moc"
