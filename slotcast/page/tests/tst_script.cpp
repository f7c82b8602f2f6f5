// The device-output page in the host application, headless, on the sample
// tree: a scripted session as a user would have it, the way there from the
// process page, and the tour that the README's first command runs.

#include "slotcast/editing/export.h"

#include "platform/host/apprun.h"
#include "platform/host/host.h"
#include "platform/host/testsupport/pagesession.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;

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

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The sample tree with an output of North that has a template: pumps PMP1
// and PMP2 with "_fail" and "_warn", the output "Pump Alarms" on
// infodriver 20 with the template "pmp" (base 100, offset 10), and the
// device model as its export leaves it. Returns the tree's folder.
QString templateSite(const QTemporaryDir &temp)
{
    const QString root = temp.filePath(QStringLiteral("site"));
    if (!copyTree(Fixture::sampleTree(), root))
        return QString();
    QFile proc(root + QLatin1Char('/') + kNorth + QStringLiteral("proc_def.cfg"));
    if (!proc.open(QIODevice::Append))
        return QString();
    for (const char *pump : {"PMP1", "PMP2"}) {
        for (const char *end : {"_fail", "_warn"})
            proc.write(QByteArray("[") + pump + end + "]\nRule=INPUT\nGroup=Pumps\nInputs=3,1" + "\n");
    }
    proc.close();
    if (!writeScript(root + QLatin1Char('/') + kNorth + QStringLiteral("outputs/al_out_0004.cfg"),
                     "[System]\nName=Pump Alarms\nConfigTool=Home/Alarms/Outputs/Zelk Output\nModule=alm_zelk_op\n"
                     "AlmSystem=North\n[ZELK_CONFIG]\nDriver=20\n[Templates]\npmp=100,10,'PMP'\n"
                     "[Instances]\npmp=PMP1,PMP2,\n[Process]\nDoor_Open=7\nPMP1_fail=101\nPMP1_warn=102\n"
                     "PMP2_fail=111\nPMP2_warn=112\n"))
        return QString();
    slotcast::ExportSource source;
    source.system = QStringLiteral("North");
    source.outputName = QStringLiteral("Pump Alarms");
    source.infodriver = 20;
    source.params = {{QStringLiteral("Door_Open"), 7}};
    slotcast::devTemplate pmp(QStringLiteral("pmp=100,10,'PMP'"));
    pmp.instanceNames = {QStringLiteral("PMP1"), QStringLiteral("PMP2")};
    pmp.paramSlots = {{QStringLiteral("_fail"), 1}, {QStringLiteral("_warn"), 2}};
    source.templates = {pmp};
    // Exported twice: the second export of the output as the tree holds it
    // changes no byte.
    for (int round = 0; round < 2; ++round) {
        QByteArray before;
        for (const char *file : {"devicetypes.xml", "instances.xml", "devicetypes/North_Pump Alarms.xml",
                                 "devicetypes/North_Pump Alarms_pmp.xml"})
            before += readFile(root + QStringLiteral("/config/") + QLatin1String(file));
        slotcast::DeviceExport ex(root, source);
        ex.writeDevDescFile(QStringLiteral("config/devicetypes"), ex.outputTypeId() + QStringLiteral(".xml"));
        ex.writeTemplateDescription(pmp);
        if (!ex.writeDeviceTypesFile() || !ex.writeInstances())
            return QString();
        QByteArray after;
        for (const char *file : {"devicetypes.xml", "instances.xml", "devicetypes/North_Pump Alarms.xml",
                                 "devicetypes/North_Pump Alarms_pmp.xml"})
            after += readFile(root + QStringLiteral("/config/") + QLatin1String(file));
        if (round == 1 && after != before)
            return QString();
    }
    return root;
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
        const QString script = temp.filePath(QStringLiteral("session.txt"));
        QVERIFY(writeScript(script,
                            "load slotcast\n"
                            "activate \"Home/Alarms/Outputs/Zelk Output\"\n"
                            "pump\n"
                            "answer item North                      # the selector's chooser\n"
                            "click \"Home/Alarms/Outputs/Zelk Output\" buttonChange\n"
                            "pump\n"
                            "navigate \"Home/Alarms/Outputs/Zelk Output\" \"Hall Panel;Hall_Door\"\n"
                            "pump\n"
                            "set \"Home/Alarms/Outputs/Zelk Output\" infodriverNumber 42\n"
                            "dirty\n"
                            "apply\n"
                            "pump\n"
                            "dirty\n"
                            "close \"Home/Alarms/Outputs/Zelk Output\" ask\n"
                            "pump\n"));
        const AppRun run = runHostApplication({QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
                                               QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                                               QStringLiteral("--script"), script});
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
        for (const char *other : {"outputs/al_out_0002.cfg", "outputs/al_out_0003.cfg", "proc_def.cfg"}) {
            const QString path = kNorth + QLatin1String(other);
            QCOMPARE(readFile(repo + path), sample(path));
        }
    }

    void templateOutputOnANewDevice()
    {
        // An output with a template, on the sample tree grown by one: its
        // infodriver number changed and applied moves every instance line of
        // that output to the new device and leaves every other line as it was.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString site = templateSite(temp);
        QVERIFY(!site.isEmpty());
        const QString script = temp.filePath(QStringLiteral("session.txt"));
        QVERIFY(writeScript(script,
                            "load slotcast\n"
                            "activate \"Home/Alarms/Outputs/Zelk Output\"\n"
                            "pump\n"
                            "answer item North\n"
                            "click \"Home/Alarms/Outputs/Zelk Output\" buttonChange\n"
                            "pump\n"
                            "navigate \"Home/Alarms/Outputs/Zelk Output\" \"Pump Alarms;PMP1_fail\"\n"
                            "pump\n"
                            "set \"Home/Alarms/Outputs/Zelk Output\" infodriverNumber 31\n"
                            "apply\n"
                            "pump\n"
                            "close \"Home/Alarms/Outputs/Zelk Output\" ask\n"
                            "pump\n"));
        const AppRun run = runHostApplication({QStringLiteral("--headless"), QStringLiteral("--sample"), site,
                                               QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                                               QStringLiteral("--script"), script});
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
        QVERIFY(readFile(repo + kNorth + QStringLiteral("outputs/al_out_0004.cfg")).contains("[Templates]\npmp=100,10,'PMP'\n"));
    }

    void fromTheProcessPage()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString script = temp.filePath(QStringLiteral("session.txt"));
        QVERIFY(writeScript(script,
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
                            "pump\n"));
        const AppRun run = runHostApplication({QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
                                               QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
                                               QStringLiteral("--script"), script});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        QVERIFY2(t.contains(QStringLiteral("NAVIGATETO \"Home/Alarms/Outputs/Zelk Output\" \"Home/Alarms/Outputs/Zelk Output\" \"Hall Panel;Hall_Door\"")),
                 qPrintable(t.join(QLatin1Char('\n'))));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home")).isEmpty(), qPrintable(t.filter(QStringLiteral("PROMPT")).join(QLatin1Char(10))));
        QVERIFY(t.filter(QStringLiteral("WARN")).isEmpty());
    }

    void readmeTourShowsTheDeviceOutputPage()
    {
        // The arguments scripts/run.sh gives the headless host.
        const QByteArray text = runScriptText();
        const QByteArray navigate = "Home/Alarms/Outputs/Zelk Output,Hall Panel;Door_Open";
        QVERIFY(text.contains("--system North"));
        QVERIFY(text.contains("--navigate \"" + navigate + "\""));

        QTemporaryDir temp;
        const AppRun run = runHostTour(temp.path(), Fixture::sampleTree(),
                                       {QStringLiteral("--navigate"), QString::fromUtf8(navigate)});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QImage image(hostTourPicture(temp.path(), QStringLiteral("Home_Alarms_Outputs_Zelk_Output.png")));
        QVERIFY(!image.isNull());
        QVERIFY(image.width() > 400 && image.height() > 300);
        const QStringList &t = run.transcript;
        QVERIFY(t.contains(QStringLiteral("NAVIGATETO \"Home/Alarms/Outputs/Zelk Output\" \"Home/Alarms/Outputs/Zelk Output\" \"Hall Panel;Door_Open\"")));
        QVERIFY(t.filter(QStringLiteral("\"File\"")).isEmpty());
        QVERIFY(t.filter(QStringLiteral("\"Process\"")).isEmpty());
    }
};

QTEST_MAIN(TestSlotcastScript)
#include "tst_script.moc"
