// The process page in the host application, headless, on the sample tree,
// beside the device-input page: from an input's process to the process page
// and back to the input, as a user would go.

#include "platform/host/apprun.h"
#include "platform/host/host.h"
#include "platform/host/script.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;

namespace {

// These page paths are both the script targets and the exact fields that NAVIGATE and NAVIGATETO
// lines must carry, so they must match the quoted paths in the scripts character for character.
const QString kInputs = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
const QString kProcesses = QStringLiteral("Home/Alarms/Processes");

// The transcript lines of one tag, as fields.
QList<QStringList> linesOf(const QStringList &transcript, const QString &tag)
{
    QList<QStringList> out;
    for (const QString &line : transcript) {
        // ScriptRunner::split is used so that a quoted path containing spaces comes back as one
        // field. Field 0 is the tag, and value(0) yields an empty string for a blank line instead
        // of failing.
        const QStringList f = ScriptRunner::split(line);
        if (f.value(0) == tag)
            out << f;
    }
    // Matching lines are kept in transcript order, which the tests rely on when they index hops by
    // position.
    return out;
}

} // namespace

class TestProcPageScript : public QObject
{
    Q_OBJECT

private slots:
    void inputToProcessAndBack();
    void renameAndLatchByScript();
};

// The script queues the North answer before the input page is activated, enters change mode, and
// opens process Door_Open. It then clicks editInput on the process page and closes both pages with
// discard, so nothing is saved.
void TestProcPageScript::inputToProcessAndBack()
{
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString script = temp.filePath(QStringLiteral("session.txt"));
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("load logicbench\n"
                "load inwatch\n"
                "answer item North\n"
                "activate \"Home/Alarms/Inputs/cZELK acquisition\"\n"
                "pump\n"
                "click \"Home/Alarms/Inputs/cZELK acquisition\" buttonChange\n"
                "pump\n"
                // The user opens the input's process ...
                "invoke \"Home/Alarms/Inputs/cZELK acquisition\" navigateProc Door_Open\n"
                "pump\n"
                // ... and from the process page goes back to its input.
                "click \"Home/Alarms/Processes\" editInput\n"
                "pump\n"
                "close \"Home/Alarms/Processes\" discard\n"
                "close \"Home/Alarms/Inputs/cZELK acquisition\" discard\n"
                "pump\n");
    }
    // State goes under the temporary directory, so any repository writes vanish with it. On a
    // nonzero exit the failure message shows stderr followed by the whole transcript.
    const AppRun run = runHostApplication({ QStringLiteral("--headless"), QStringLiteral("--sample"),
                              Fixture::sampleTree(),
                              QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                              QStringLiteral("--script"), script });
    const QString all = run.transcript.join(QLatin1Char('\n'));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + all));

    const QList<QStringList> navigations = linesOf(run.transcript, QStringLiteral("NAVIGATE"));
    // There is one NAVIGATE line per hop, with fields tag, source page, destination page and
    // target. The return target has the form system;input, for example "Hall
    // Sensors;Door_Contact".
    QCOMPARE(navigations.size(), 2);
    QCOMPARE(navigations.at(0), (QStringList { "NAVIGATE", kInputs, kProcesses, "Door_Open" }));
    QCOMPARE(navigations.at(1),
             (QStringList { "NAVIGATE", kProcesses, kInputs, "Hall Sensors;Door_Contact" }));
    // NAVIGATETO records each arrival: field 1 is the page reached and field 3 its target, while
    // field 2 is left unchecked.
    const QList<QStringList> arrivals = linesOf(run.transcript, QStringLiteral("NAVIGATETO"));
    QCOMPARE(arrivals.size(), 2);
    QCOMPARE(arrivals.at(0).value(1), kProcesses);
    QCOMPARE(arrivals.at(0).value(3), QStringLiteral("Door_Open"));
    QCOMPARE(arrivals.at(1).value(1), kInputs);
    QCOMPARE(arrivals.at(1).value(3), QStringLiteral("Hall Sensors;Door_Contact"));

    // The process page asked for North's files and showed no warning: the
    // process and its input were found.
    bool checkedOut = false;
    // Each matching checkout overwrites the flag, so only the process page's last checkoutFile
    // decides the result.
    for (const QStringList &f : linesOf(run.transcript, QStringLiteral("CMD"))) {
        if (f.value(1) == kProcesses && f.value(2) == QLatin1String("checkoutFile"))
            checkedOut = f.value(3) == QLatin1String("config/alarms/North/proc_def.cfg");
    }
    QVERIFY(checkedOut);
    for (const QStringList &f : linesOf(run.transcript, QStringLiteral("PROMPT")))
        QVERIFY2(f.value(1) != kProcesses, qPrintable(f.join(QLatin1Char(' '))));
    // Any line containing the substring ERROR, anywhere in the transcript, fails the test.
    QVERIFY2(!all.contains(QLatin1String("ERROR")), qPrintable(all));
}

void TestProcPageScript::renameAndLatchByScript()
{
    // A script renames a process in place (answering "Update dependencies")
    // and sets latch through the Latch / Ack dialog; the repository gets
    // both. A rename typed and cancelled changes nothing.
    QTemporaryDir temp;
    QVERIFY(temp.isValid());
    const QString script = temp.filePath(QStringLiteral("session.txt"));
    {
        QFile f(script);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // As in the first script, each answer line comes before the step that raises its prompt.
        // The first rename types Ignored and cancels, and the following yes serves the second
        // rename, which types Pump_Tripped. Apply then writes both the rename and the latch.
        f.write("load logicbench\n"
                "answer item North\n"
                "activate \"Home/Alarms/Processes\"\n"
                "pump\n"
                "click \"Home/Alarms/Processes\" buttonChange\n"
                "pump\n"
                "navigate \"Home/Alarms/Processes\" Pump_Trip\n"
                "pump\n"
                "trigger \"Home/Alarms/Processes\" rename\n"
                "type \"Home/Alarms/Processes\" Ignored cancel\n"
                "answer button yes                      # update the processes that use it\n"
                "trigger \"Home/Alarms/Processes\" rename\n"
                "type \"Home/Alarms/Processes\" Pump_Tripped\n"
                "answer dialog cbLatch on accept\n"
                "trigger \"Home/Alarms/Processes\" \"Latch / Ack\"\n"
                "apply\n"
                "pump\n"
                "close \"Home/Alarms/Processes\" ask\n"
                "pump\n");
    }
    // The sample tree is found through ZELK_SOURCE_DIR; if that variable is unset, the path
    // becomes "/examples/site".
    const AppRun run = runHostApplication({ QStringLiteral("--headless"), QStringLiteral("--sample"),
                              qEnvironmentVariable("ZELK_SOURCE_DIR") + QStringLiteral("/examples/site"),
                              QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                              QStringLiteral("--script"), script });
    const QString all = run.transcript.join(QLatin1Char('\n'));
    QVERIFY2(run.exitCode == 0, qPrintable(run.err + all));
    // filter matches WARN as a substring of any transcript line, not only as a tag.
    QVERIFY2(run.transcript.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(all));
    QFile file(temp.filePath(QStringLiteral("state/repository/config/alarms/North/proc_def.cfg")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    // The rule may be written in either case, so both spellings are accepted.
    QVERIFY2(saved.contains("[Pump_Tripped]\nRule=HOLDOFF\n") || saved.contains("[Pump_Tripped]\nRule=Holdoff\n"),
             saved.constData());
    QVERIFY(!saved.contains("[Pump_Trip]"));
    QVERIFY(!saved.contains("Ignored"));
    const qsizetype at = saved.indexOf("[Pump_Tripped]");
    // The slice from at to next covers the Pump_Tripped section. If it is the last section,
    // indexOf returns -1, the length becomes negative, and mid returns everything to the end of
    // the file.
    const qsizetype next = saved.indexOf("\n[", at + 1);
    QVERIFY(saved.mid(at, next - at).contains("Latch=1\n"));
    // The OR process that used it names it by its new name.
    QVERIFY(saved.contains("Pump_Tripped,") || saved.contains(",Pump_Tripped"));
}

// QTEST_MAIN supplies main, which runs each private slot. The moc include is needed because
// Q_OBJECT is declared inside this .cpp file.
QTEST_MAIN(TestProcPageScript)
#include "tst_script.moc"
