// The device-output page in the host application, headless, on the sample
// tree: a scripted session as a user would have it, the way there from the
// process page, and the tour that the README's first command runs.

#include "platform/host/testsupport/outputscript.h"
#include "platform/host/testsupport/pagesession.h"
#include "platform/host/testsupport/readme_tour.h"

#include <QTest>

using namespace zelk::host;
using namespace zelk::testsupport;

namespace {

const QString kPage = QStringLiteral("Home/Alarms/Outputs/Zelk Output");

// The device-output page on North (zelk::testsupport::runOnNorth).
AppRun runOnNorth(const QTemporaryDir &temp, const QByteArray &context, const QByteArray &steps)
{
    return zelk::testsupport::runOnNorth(temp, "slotcast", kPage, context, steps);
}

// The script steps of a new infodriver number typed and applied.
QByteArray infodriverApplied(int number)
{
    return "set \"" + kPage.toUtf8() + "\" infodriverNumber " + QByteArray::number(number) + "\napply\npump\n";
}

} // namespace

class TestSlotcastScript : public QObject
{
    Q_OBJECT

private slots:
    void scriptedSessionChangesTheInfodriver()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run =
            runOnNorth(temp, "Hall Panel;Hall_Door", appliedEdits("set \"" + kPage.toUtf8() + "\" infodriverNumber 42\n"));
        QVERIFY2(northSessionProblem(run, kPage).isEmpty(), qPrintable(northSessionProblem(run, kPage)));
        const QStringList &t = run.transcript;
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" lock \"config/devicetypes/North_Hall Panel.xml\"")));
        const QString repo = temp.filePath(QStringLiteral("state/repository/"));
        const QByteArray module = readFile(repo + kNorth + QStringLiteral("outputs/al_out_0001.cfg"));
        QVERIFY2(module.contains("[ZELK_CONFIG]\nDriver=42\n"), module.constData());
        QVERIFY(module.contains("[Process]\nDoor_Open=1\nHall_Door=2\nHall_Overall=3\nPump_Trip=10\nValve_Fault=11\n"));
        for (const char *other : {"outputs/al_out_0002.cfg", "outputs/al_out_0003.cfg", "outputs/al_out_0004.cfg",
                                  "proc_def.cfg"}) {
            const QString path = kNorth + QLatin1String(other);
            QCOMPARE(readFile(repo + path), sample(path));
        }
    }

    // A slot typed with the script's "cell" goes through the list's own
    // in-place editor and its commit, so it counts as a typed one: checked
    // (shown as its number, or refused with the page's warning) and, when
    // taken, a change that Apply writes and uploads.
    void slotTypedInACell_data()
    {
        QTest::addColumn<QByteArray>("typed");
        QTest::addColumn<bool>("taken");
        QTest::newRow("a slot") << QByteArray("25") << true;
        QTest::newRow("a slot with a leading zero") << QByteArray("025") << true;
        QTest::newRow("refused") << QByteArray("abc") << false;
    }
    void slotTypedInACell()
    {
        QFETCH(QByteArray, typed);
        QFETCH(bool, taken);
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QByteArray page = "\"" + kPage.toUtf8() + "\"";
        const AppRun run = runOnNorth(temp, "Hall Panel;Hall_Door",
                                      "cell " + page + " procList Hall_Door 4 " + typed + "\npump\n"
                                      "dirty " + page + "\napply\npump\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        const QStringList warnings = t.filter(QStringLiteral("Valid entries are numbers between 0 and 4090"));
        const QString repo = temp.filePath(QStringLiteral("state/repository/"));
        const QString module = kNorth + QStringLiteral("outputs/al_out_0001.cfg");
        if (taken) {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(QLatin1Char('\n'))));
            QVERIFY(t.contains(QStringLiteral("ISDIRTY ") + page + QStringLiteral(" true")));
            QVERIFY(t.contains(QStringLiteral("STATE ") + page + QStringLiteral(" clean")));
            QVERIFY2(readFile(repo + module).contains("\nHall_Door=25\n"), readFile(repo + module).constData());
        } else {
            QCOMPARE(warnings.size(), 1);
            QVERIFY(t.contains(QStringLiteral("ISDIRTY ") + page + QStringLiteral(" false")));
            QCOMPARE(readFile(repo + module), sample(module));
        }
    }

    void templateOutputOnANewDevice()
    {
        // The sample's output with a template, "Pump Alarms": its infodriver
        // number changed and applied moves every instance line of that
        // output to the new device and leaves every other line as it was.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString site = Fixture::sampleTree();
        const AppRun run = runOnNorth(temp, "Pump Alarms;PMP1_fail", infodriverApplied(31));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" lock \"config/devicetypes/North_Pump Alarms_pmp.xml\"")));
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" uploadFile \"config/instances.xml\"")));
        QVERIFY(t.contains(QStringLiteral("STATE \"Home/Alarms/Outputs/Zelk Output\" clean")));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join(QLatin1Char(10))));
        const QString repo = temp.filePath(QStringLiteral("state/repository/"));
        const QList<QByteArray> before = readFile(site + QStringLiteral("/config/instances.xml")).split('\n');
        const QList<QByteArray> after = readFile(repo + QStringLiteral("config/instances.xml")).split('\n');
        QCOMPARE(after.size(), before.size());
        int moved = 0;
        for (int i = 0; i < before.size(); ++i) {
            if (before.at(i).contains("type=\"North_Pump Alarms")) {
                QByteArray expected = before.at(i);
                expected.replace("device=20,", "device=31,");
                QCOMPARE(after.at(i), expected);
                ++moved;
            } else {
                QCOMPARE(after.at(i), before.at(i));
            }
        }
        QCOMPARE(moved, 3);
        QCOMPARE(readFile(repo + QStringLiteral("config/devicetypes.xml")),
                 readFile(site + QStringLiteral("/config/devicetypes.xml")));
        QVERIFY(readFile(repo + kNorth + QStringLiteral("outputs/al_out_0004.cfg")).contains("[Templates]\npmp=100,10,'PMP1'\n"));
    }

    void sampleOutputExportedAsItIs()
    {
        // The sample holds the output "Pump Alarms" and its template as the
        // page writes them and the device model as their export leaves it:
        // moved to another infodriver and back, each move applied (so the
        // export runs twice), the repository ends byte for byte as the
        // sample, every file of it.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runOnNorth(temp, "Pump Alarms;Door_Open", infodriverApplied(31) + infodriverApplied(20));
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QCOMPARE(t.filter(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" uploadFile \"config/instances.xml\"")).size(), 2);
        QVERIFY2(unwantedLines(t).isEmpty(), qPrintable(unwantedLines(t)));
        const QMap<QString, QByteArray> sampleFiles = treeFiles(Fixture::sampleTree());
        const QMap<QString, QByteArray> repoFiles = treeFiles(temp.filePath(QStringLiteral("state/repository")));
        QCOMPARE(repoFiles.keys(), sampleFiles.keys());
        for (auto it = sampleFiles.cbegin(); it != sampleFiles.cend(); ++it)
            QVERIFY2(repoFiles.value(it.key()) == it.value(), qPrintable(it.key() + QLatin1Char('\n') + repoFiles.value(it.key())));
    }

    void fromTheProcessPage()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runHostScript(temp.path(), Fixture::sampleTree(),
                                         "load logicbench\n"
                                         "load slotcast\n"
                                         "activate \"Home/Alarms/Processes\"\n"
                                         "pump\n"
                                         "answer item North\n"
                                         "click \"Home/Alarms/Processes\" buttonChange\n"
                                         "pump\n"
                                             + openedFromProcessPage(kPage, "Hall_Door", {"Hall Panel"}));
        QVERIFY2(runProblem(run).isEmpty(), qPrintable(runProblem(run)));
        const QStringList &t = run.transcript;
        QVERIFY2(t.contains(QStringLiteral("NAVIGATETO \"Home/Alarms/Outputs/Zelk Output\" \"Home/Alarms/Outputs/Zelk Output\" \"Hall Panel;Hall_Door\"")),
                 qPrintable(t.join(QLatin1Char('\n'))));
    }

    void readmeTourShowsTheDeviceOutputPage()
    {
        QTemporaryDir temp;
        const NavigatedTour tour = runNavigatedTour(temp.path(), "Home/Alarms/Outputs/Zelk Output,Pump Alarms;Door_Open",
                                                    QStringLiteral("Home_Alarms_Outputs_Zelk_Output.png"));
        QVERIFY2(tour.problem.isEmpty(), qPrintable(tour.problem));
        const QStringList &t = tour.run.transcript;
        QVERIFY(t.filter(QStringLiteral("\"Process\"")).isEmpty());
        // The output's template applies to the sample without a word.
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join(QLatin1Char(10))));
    }
};

QTEST_MAIN(TestSlotcastScript)
#include "tst_script.moc"
