// The device-output page in the host application, headless, on the sample
// tree: a scripted session as a user would have it, the way there from the
// process page, and the tour that the README's first command runs.

#include "platform/host/apprun.h"
#include "platform/host/host.h"
#include "platform/host/testsupport/pagesession.h"
#include "platform/host/testsupport/readme_tour.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;
using zelk::testsupport::NavigatedTour;
using zelk::testsupport::runNavigatedTour;

namespace {

const QString kPage = QStringLiteral("Home/Alarms/Outputs/Zelk Output");
const QString kNorth = QStringLiteral("config/alarms/North/");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QByteArray sample(const QString &path)
{
    return readFile(Fixture::sampleTree() + QLatin1Char('/') + path);
}

// Every file of a folder and below (not the hidden ones), by path relative
// to it.
QMap<QString, QByteArray> treeFiles(const QString &root)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(QDir(root).relativeFilePath(path), readFile(path));
    }
    return files;
}

// The host headless on the sample tree: the page opened, North chosen
// through the selector's chooser, the output and process of `context`
// opened, then `steps`, then the page closed (asked) and the replies let in.
AppRun runOnNorth(const QTemporaryDir &temp, const QByteArray &context, const QByteArray &steps)
{
    const QByteArray page = "\"" + kPage.toUtf8() + "\"";
    return runHostScript(temp.path(), Fixture::sampleTree(),
                         "load slotcast\nactivate " + page + "\npump\nanswer item North\n"
                         "click " + page + " buttonChange\npump\n"
                         "navigate " + page + " \"" + context + "\"\npump\n"
                         + steps + "close " + page + " ask\npump\n");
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
        const AppRun run = runOnNorth(temp, "Hall Panel;Hall_Door",
                                      "set \"Home/Alarms/Outputs/Zelk Output\" infodriverNumber 42\n"
                                      "dirty\n"
                                      "apply\n"
                                      "pump\n"
                                      "dirty\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" checkoutDir \"config/alarms/North/outputs\"")));
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" lock \"config/devicetypes/North_Hall Panel.xml\"")));
        QVERIFY(t.contains(QStringLiteral("STATE \"Home/Alarms/Outputs/Zelk Output\" dirty")));
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" syncDirUpload \"config/alarms/North/outputs\"")));
        QVERIFY(t.contains(QStringLiteral("STATE \"Home/Alarms/Outputs/Zelk Output\" clean")));
        QVERIFY(t.contains(QStringLiteral("CMD \"Home/Alarms/Outputs/Zelk Output\" unlock \"config/alarms/North/outputs\"")));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join(QLatin1Char(10))));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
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
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join(QLatin1Char(10))));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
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
                                         "navigate \"Home/Alarms/Processes\" Hall_Door\n"
                                         "pump\n"
                                         "set \"Home/Alarms/Processes\" listOutputModules \"Hall Panel\"\n"
                                         "click \"Home/Alarms/Processes\" editOutputs\n"
                                         "pump\n"
                                         "close \"Home/Alarms/Outputs/Zelk Output\" discard\n"
                                         "close \"Home/Alarms/Processes\" discard\n"
                                         "pump\n");
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY2(t.contains(QStringLiteral("NAVIGATETO \"Home/Alarms/Outputs/Zelk Output\" \"Home/Alarms/Outputs/Zelk Output\" \"Hall Panel;Hall_Door\"")),
                 qPrintable(t.join(QLatin1Char('\n'))));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join(QLatin1Char(10))));
        QVERIFY(t.filter(QStringLiteral("WARN")).isEmpty());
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
