// The device-input page in the host application, headless, on the sample
// tree: a scripted session as a user would have it, and the tour that the
// README's first command runs.

#include "platform/host/apprun.h"
#include "platform/host/host.h"
#include "platform/host/script.h"
#include "platform/host/testsupport/inputpagesession.h"
#include "platform/host/testsupport/readme_tour.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;
using zelk::testsupport::NavigatedTour;
using zelk::testsupport::runInputPageTour;

namespace {

// The page's path, used here to filter the transcript; the scripts below spell the same path out
// literally, so a change here must also be made in them.
const QString kPage = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened reads as a fixed marker instead of empty data, so two missing
    // files still compare equal, and a missing file compared with real content fails with a
    // readable value.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

using zelk::testsupport::commandsIn;

// A script's start: the page loaded and shown, North chosen in its
// selector as a user chooses it.
const QByteArray kChooseNorth = "load inwatch\n"
                                "activate \"Home/Alarms/Inputs/cZELK acquisition\"\n"
                                "pump\n"
                                "answer item North                      # the selector's chooser\n"
                                "click \"Home/Alarms/Inputs/cZELK acquisition\" buttonChange\n"
                                "pump\n";

} // namespace

// The first four slots run the host headless on the sample tree, with its state in a fresh
// temporary directory, then check the transcript lines and the files left under that directory;
// the last slot hands the whole run to runInputPageTour.
class TestInwatchScript : public QObject
{
    Q_OBJECT

private slots:
    // One spin-box edit on North's module al_acq_0003 is applied and the page closed; the checks
    // are that only that file changes, and only in its Holdoff line.
    void scriptedSessionEditsOneInput()
    {
        // A fresh directory per test means that whatever is read back from state/repository below
        // comes from this run and not an earlier one.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // The two dirty commands bracket the apply, so the transcript should show the page dirty
        // after the set and clean after the apply; the text after # is a script comment.
        const AppRun run = runHostScript(temp.path(), Fixture::sampleTree(),
                                         kChooseNorth
                                         + "navigate \"Home/Alarms/Inputs/cZELK acquisition\" \"Hall Sensors;Door_Contact\"\n"
                                         "pump\n"
                                         "set \"Home/Alarms/Inputs/cZELK acquisition\" m_qSpinHoldoff 45   # 4.5 s\n"
                                         "dirty\n"
                                         "apply\n"
                                         "pump\n"
                                         "dirty\n"
                                         "close \"Home/Alarms/Inputs/cZELK acquisition\" ask\n"
                                         "pump\n",
                                         {QStringLiteral("--listing-date"), QStringLiteral("2024-01-01T00:00:00")});
        // On a non-zero exit, the host's error output becomes the failure message.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList &t = run.transcript;

        // What the page asked of the host, in order.
        const QString sys = QStringLiteral("config/alarms/North/");
        // The page's own commands, filtered by its path, must match the standard edit session for
        // North, with the document requests plus one extra directory download, in order; an added
        // or reordered request fails here.
        QCOMPARE(commandsIn(t, kPage),
                 zelk::testsupport::editSessionCommands(
                     QStringLiteral("North"), zelk::testsupport::kDocumentRequests
                                                  + QStringList{QStringLiteral("syncDirDownload config/complex_instances")}));
        const auto has = [&t](const QString &line) { return t.contains(line); };
        // The selector's question must appear exactly once in the whole transcript.
        QCOMPARE(t.filter(QStringLiteral("item \"ZELK Alarm Configuration\" \"Select Alarm System\"")).size(), 1);
        QVERIFY(has(QStringLiteral("ISDIRTY \"Home/Alarms/Inputs/cZELK acquisition\" true")));
        QVERIFY(has(QStringLiteral("ISDIRTY \"Home/Alarms/Inputs/cZELK acquisition\" false")));
        // Both the inputs folder and proc_def.cfg must be uploaded; the lines are matched whole,
        // so a change in any of their fields fails the test.
        QVERIFY(has(QStringLiteral("REPLY \"Home/Alarms/Inputs/cZELK acquisition\" upload 3 \"config/alarms/North/inputs\" \"\"")));
        QVERIFY(has(QStringLiteral("REPLY \"Home/Alarms/Inputs/cZELK acquisition\" upload 0 \"config/alarms/North/proc_def.cfg\" \"\"")));
        // Clean when closed: no question, no lock left behind.
        QCOMPARE(t.filter(QStringLiteral("PROMPT")).size(), 1);
        // filter matches substrings, so these checks fail on any transcript line containing
        // RELEASE or ERROR anywhere, not only at its start.
        QVERIFY(t.filter(QStringLiteral("RELEASE")).isEmpty());
        QVERIFY(t.filter(QStringLiteral("ERROR")).isEmpty());

        // The repository holds the edited module and the same proc_def.cfg.
        const QString repo = temp.filePath(QStringLiteral("state/repository/"));
        // The expected module is built from the sample's own file rather than written out, so only
        // the Holdoff line is fixed by the test; the spin value 45 is expected as Holdoff=4.5 in
        // place of the sample's 2.5.
        QByteArray expected = readFile(Fixture::sampleTree() + QStringLiteral("/config/alarms/North/inputs/al_acq_0003.cfg"));
        // Without this guard, a sample that no longer held Holdoff=2.5 would make the replace a
        // no-op, and the comparison would then demand an unchanged file.
        QVERIFY(expected.contains("Holdoff=2.5\n"));
        expected.replace("Holdoff=2.5\n", "Holdoff=4.5\n");
        QCOMPARE(readFile(repo + sys + QStringLiteral("inputs/al_acq_0003.cfg")), expected);
        QCOMPARE(readFile(repo + sys + QStringLiteral("proc_def.cfg")),
                 readFile(Fixture::sampleTree() + QStringLiteral("/config/alarms/North/proc_def.cfg")));
        // The other modules of the folder are as they were.
        for (const char *other : {"al_acq_0001.cfg", "al_acq_0002.cfg"})
            QCOMPARE(readFile(repo + sys + QStringLiteral("inputs/") + QLatin1String(other)),
                     readFile(Fixture::sampleTree() + QStringLiteral("/config/alarms/North/inputs/") + QLatin1String(other)));
    }

    // The cancelled rename must leave no trace in the module, and the created process must carry
    // the prefix and group given as answers in the dialog.
    void scriptedSessionTypesAndAnswersDialogs()
    {
        // A script renames the module and an input in place (a rename typed
        // and confirmed, one cancelled) and answers the create-processes
        // dialog; the repository gets what was typed and chosen.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runHostScript(temp.path(), Fixture::sampleTree(),
                                         kChooseNorth
                                         + "navigate \"Home/Alarms/Inputs/cZELK acquisition\" \"Hall Sensors;Door_Contact\"\n"
                                         "pump\n"
                                         "trigger \"Home/Alarms/Inputs/cZELK acquisition\" rename     # the module\n"
                                         "type \"Home/Alarms/Inputs/cZELK acquisition\" \"Hall Sensors East\"\n"
                                         "click \"Home/Alarms/Inputs/cZELK acquisition\" m_qPushRename  # the shown input\n"
                                         "type \"Home/Alarms/Inputs/cZELK acquisition\" Door_Front confirm\n"
                                         "click \"Home/Alarms/Inputs/cZELK acquisition\" m_qPushRename\n"
                                         "type \"Home/Alarms/Inputs/cZELK acquisition\" Ignored cancel\n"
                                         "answer dialog m_pqEditProcessPrefix P_ m_pqEditProcessGroup Hall accept\n"
                                         "click \"Home/Alarms/Inputs/cZELK acquisition\" m_qPushCreateSelectedInputProcs\n"
                                         "apply\n"
                                         "pump\n"
                                         "close \"Home/Alarms/Inputs/cZELK acquisition\" ask\n"
                                         "pump\n");
        // Here the failure message also carries the whole transcript, one line per entry.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY(t.contains(QStringLiteral("TYPE \"Home/Alarms/Inputs/cZELK acquisition\" \"Door_Front\" confirm")));
        QVERIFY(t.contains(QStringLiteral("TYPE \"Home/Alarms/Inputs/cZELK acquisition\" \"Ignored\" cancel")));
        // The regex counts prompt lines that name a dialog; exactly one is expected over the whole
        // run.
        QCOMPARE(t.filter(QRegularExpression(QStringLiteral("^PROMPT .* dialog "))).size(), 1);
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        const QString repo = temp.filePath(QStringLiteral("state/repository/config/alarms/North/"));
        const QByteArray module = readFile(repo + QStringLiteral("inputs/al_acq_0003.cfg"));
        QVERIFY2(module.contains("Name=Hall Sensors East\n"), module.constData());
        QVERIFY(module.contains("Name=Door_Front\n"));
        // Ignored was typed into a cancelled rename, and Door_Contact is the input's old name;
        // neither may remain anywhere in the file.
        QVERIFY(!module.contains("Ignored"));
        QVERIFY(!module.contains("Door_Contact"));
        const QByteArray processes = readFile(repo + QStringLiteral("proc_def.cfg"));
        // The section name joins the answered prefix P_ with the new name Door_Front, so the input
        // rename must already have taken effect when the process was made; Group takes the
        // answered Hall.
        QVERIFY2(processes.contains("[P_Door_Front]\nRule=INPUT\nGroup=Hall\nInputs=3,12\n"), processes.constData());
    }

    // Inputs are made from device instances through a dialog answered widget by widget; the test
    // then checks the echoed steps, a screenshot, and the bytes appended to module al_acq_0005.
    void scriptedInputsFromInstances()
    {
        // The select-instances dialog answered step by step from a script:
        // the type, the parameter, two states ticked, a line made, named and
        // set to "Alarm", two instances ticked, then "&Create Inputs".
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // The answer line comes before the click that opens the dialog; table cells are named as
        // name[row,column], with tableSelectInstance rows given by instance name.
        const AppRun run = runHostScript(temp.path(), Fixture::sampleTree(),
                                         kChooseNorth
                                         + "navigate \"Home/Alarms/Inputs/cZELK acquisition\" \"Compressors\"\n"
                                         "pump\n"
                                         "answer dialog comboDevTypes Compressor tableParameters Mode "
                                         "\"tableStates[2,2]\" on \"tableStates[3,2]\" on press pushNewStates "
                                         "\"tableInputs[0,0]\" Trip \"tableInputs[0,2]\" Alarm "
                                         "\"tableSelectInstance[comp_2,1]\" on \"tableSelectInstance[comp_3,1]\" on "
                                         "screenshot picked.png buttonOk\n"
                                         "click \"Home/Alarms/Inputs/cZELK acquisition\" m_qPushNewInputFromInstances\n"
                                         "apply\n"
                                         "pump\n"
                                         "close \"Home/Alarms/Inputs/cZELK acquisition\" ask\n"
                                         "pump\n",
                                         {QStringLiteral("--screenshots"), temp.filePath(QStringLiteral("shots")), QStringLiteral("--listing-date"), QStringLiteral("2024-01-01T00:00:00")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList &t = run.transcript;
        const QStringList steps = t.filter(QStringLiteral("DIALOG "));
        // Each step is echoed as a DIALOG line under the tag instance, in the order given; press
        // and screenshot echo their argument as the value, and buttonOk, given no value, is echoed
        // with two fields only.
        QCOMPARE(steps, QStringList({
            QStringLiteral("DIALOG \"instance\" \"comboDevTypes\" \"Compressor\""),
            QStringLiteral("DIALOG \"instance\" \"tableParameters\" \"Mode\""),
            QStringLiteral("DIALOG \"instance\" \"tableStates[2,2]\" \"on\""),
            QStringLiteral("DIALOG \"instance\" \"tableStates[3,2]\" \"on\""),
            QStringLiteral("DIALOG \"instance\" \"press\" \"pushNewStates\""),
            QStringLiteral("DIALOG \"instance\" \"tableInputs[0,0]\" \"Trip\""),
            QStringLiteral("DIALOG \"instance\" \"tableInputs[0,2]\" \"Alarm\""),
            QStringLiteral("DIALOG \"instance\" \"tableSelectInstance[comp_2,1]\" \"on\""),
            QStringLiteral("DIALOG \"instance\" \"tableSelectInstance[comp_3,1]\" \"on\""),
            QStringLiteral("DIALOG \"instance\" \"screenshot\" \"picked.png\""),
            QStringLiteral("DIALOG \"instance\" \"buttonOk\"")}));
        // The dialog's title and tag as the host reports them; the tag matches the one in the
        // DIALOG lines above.
        QVERIFY(t.contains(QStringLiteral("PROMPT - dialog \"Select Instances\" [instance] \"\"")));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        QVERIFY(t.filter(QStringLiteral("ERROR")).isEmpty());
        // The screenshot step writes into the directory passed with --screenshots; a null QImage
        // means the file is absent or unreadable.
        QVERIFY(!QImage(temp.filePath(QStringLiteral("shots/picked.png"))).isNull());

        // The module holds the two inputs made, after its own.
        const QString module = QStringLiteral("config/alarms/North/inputs/al_acq_0005.cfg");
        // The bytes expected after the sample module's own content: one section per ticked
        // instance, each named by its instance plus _Trip from the line typed in tableInputs.
        const QByteArray made =
            "[Input_0003]\nName=comp_2_Trip\nSourceInstance=comp_2\nSourceParameter=Mode\nSourceType=Discrete\nAlarm=2,3\n"
            "[Input_0004]\nName=comp_3_Trip\nSourceInstance=comp_3\nSourceParameter=Mode\nSourceType=Discrete\nAlarm=2,3\n";
        // The whole file is compared, so the original content must be untouched and the new
        // sections must come at the very end.
        QCOMPARE(readFile(temp.filePath(QStringLiteral("state/repository/")) + module),
                 readFile(Fixture::sampleTree() + QLatin1Char('/') + module) + made);
        QVERIFY(t.contains(QStringLiteral("REPLY \"Home/Alarms/Inputs/cZELK acquisition\" upload 3 \"config/alarms/North/inputs\" \"\"")));
    }

    // The host is run the way the README command runs it, with the dialogs' script from the source
    // tree; each dialog is pictured and cancelled.
    void readmeCommandPicturesTheDialogs()
    {
        // scripts/run.sh runs the dialogs' script after the tour.
        QVERIFY(runScriptText().contains("--script \"$PWD/examples/inwatch-dialogs.txt\""));
        QTemporaryDir temp;
        // runHostApplication takes the flags directly rather than a script body; the script path
        // is built from ZELK_SOURCE_DIR, so this test needs that variable set to the source root.
        const AppRun run = runHostApplication({QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
                                 QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                                 QStringLiteral("--screenshots"), temp.filePath(QStringLiteral("shots")),
                                 QStringLiteral("--script"),
                                 qEnvironmentVariable("ZELK_SOURCE_DIR") + QStringLiteral("/examples/inwatch-dialogs.txt")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList &t = run.transcript;
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        for (const char *name : {"inwatch-select-instances.png", "inwatch-duplicate-options.png",
                                 "inwatch-create-process.png", "inwatch-edit-selected.png"}) {
            const QImage image(temp.filePath(QStringLiteral("shots/")) + QLatin1String(name));
            QVERIFY2(!image.isNull(), name);
            // A floor of 400 by 140 pixels rejects images that load but are too small to show a
            // dialog.
            QVERIFY(image.width() >= 400 && image.height() >= 140);
        }
        // Exactly four dialog prompts, the same count as the pictures checked above.
        QCOMPARE(t.filter(QStringLiteral("PROMPT - dialog")).size(), 4);
        QVERIFY(t.contains(QStringLiteral("PROMPT - dialog \"Edit Selected Inputs\" [EditSelected] \"\"")));
        // Every dialog was cancelled: nothing reached the repository.
        QVERIFY(t.filter(QStringLiteral("upload")).isEmpty());
    }

    // The page, the tree path to navigate to and the picture's file name go to runInputPageTour; a
    // non-empty problem string carries any failure.
    void readmeTourShowsTheDeviceInputPage()
    {
        // Taken with North chosen and the module open on its input.
        const NavigatedTour tour = runInputPageTour(kPage, QStringLiteral("Hall Sensors;Door_Contact"),
                                                    QStringLiteral("Home_Alarms_Inputs_cZELK_acquisition.png"));
        QVERIFY2(tour.problem.isEmpty(), qPrintable(tour.problem));
        // No transcript line of the tour may contain the quoted word Input.
        QVERIFY(tour.run.transcript.filter(QStringLiteral("\"Input\"")).isEmpty());
    }
};

// QTEST_MAIN supplies main(), which creates the application object and runs each private slot as a
// test; the moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestInwatchScript)
#include "tst_script.moc"
