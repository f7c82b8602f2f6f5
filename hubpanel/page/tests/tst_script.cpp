// The overview page in the host application, headless, on the sample tree:
// a scripted session as a user would have it (North chosen, a module opened
// in its page, a new system made), and the page's picture in the tour that
// the README's first command runs.

#include "platform/host/apprun.h"
#include "platform/host/host.h"
#include "platform/host/testsupport/pagesession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;
using zelk::testsupport::commandsIn;

namespace {

const QString kPage = QStringLiteral("Home/Alarms/Overview");
const QString kInputs = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");

} // namespace

class TestHubpanelScript : public QObject
{
    Q_OBJECT

private slots:
    void scriptedSession()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runHostScript(
            temp.path(), Fixture::sampleTree(),
            "load hubpanel\n"
            "load inwatch\n"
            "activate \"Home/Alarms/Overview\"\n"
            "pump\n"
            "answer item North                      # the selector's chooser\n"
            "click \"Home/Alarms/Overview\" buttonChange\n"
            "pump\n"
            "set \"Home/Alarms/Overview\" inputsListView \"Hall Sensors\"\n"
            "click \"Home/Alarms/Overview\" inputPush\n"
            "pump\n"
            "activate \"Home/Alarms/Overview\"\n"
            "pump\n"
            "answer text Quarry                     # the name prompt\n"
            "click \"Home/Alarms/Overview\" newSystemPush\n"
            "pump\n"
            "tree repo config/alarms/Quarry\n",
            {QStringLiteral("--listing-date"), QStringLiteral("2024-01-01T00:00:00")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QStringList &t = run.transcript;

        const QString sys = QStringLiteral("config/alarms/");
        QCOMPARE(commandsIn(t, kPage),
                 QStringList({QStringLiteral("dir config/alarms"),
                              QStringLiteral("syncDirDownload ") + sys + QStringLiteral("North/inputs"),
                              QStringLiteral("syncDirDownload ") + sys + QStringLiteral("North/outputs"),
                              QStringLiteral("navigate ") + kInputs + QStringLiteral(",Hall Sensors; "),
                              QStringLiteral("dir config/alarms"),
                              QStringLiteral("checkoutDir ") + sys + QStringLiteral("Quarry"),
                              QStringLiteral("syncDirUpload ") + sys + QStringLiteral("Quarry"),
                              QStringLiteral("dirty"),
                              QStringLiteral("unlock ") + sys + QStringLiteral("Quarry"),
                              QStringLiteral("dir config/alarms"),
                              QStringLiteral("clean")}));
        // The input page opened on the module chosen.
        QVERIFY(t.contains(QStringLiteral("NAVIGATETO \"") + kInputs + QStringLiteral("\" \"") + kInputs
                           + QStringLiteral("\" \"Hall Sensors; \"")));
        QCOMPARE(t.filter(QStringLiteral("PROMPT")).size(), 2);  // the chooser and the name
        QVERIFY(t.filter(QStringLiteral("ERROR")).isEmpty());
        QVERIFY(t.filter(QStringLiteral("WARN")).isEmpty());
        // The repository holds the new system with its empty process file.
        const QString repo = temp.filePath(QStringLiteral("state/repository/"));
        const QFileInfo procDef(repo + sys + QStringLiteral("Quarry/proc_def.cfg"));
        QVERIFY(procDef.isFile());
        QCOMPARE(procDef.size(), 0);
        QCOMPARE(QDir(repo + sys + QStringLiteral("Quarry")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("proc_def.cfg")});
        QVERIFY(t.filter(QStringLiteral("TREE")).join(QLatin1Char('\n')).contains(QLatin1String("proc_def.cfg")));
    }

    void readmeTourShowsNorthsModules()
    {
        // The headless tour of the README's first command, North chosen.
        QTemporaryDir temp;
        const AppRun run = runHostTour(temp.path(), Fixture::sampleTree());
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        const QImage image(hostTourPicture(temp.path(), QStringLiteral("Home_Alarms_Overview.png")));
        QVERIFY(!image.isNull());
        // Both of North's folders arrived before the page's picture.
        const QStringList &t = run.transcript;
        const qsizetype shot = t.indexOf(QRegularExpression(QStringLiteral("^SCREENSHOT \"Home/Alarms/Overview\".*")));
        QVERIFY(shot > 0);
        for (const char *dir : {"inputs", "outputs"}) {
            const QString done = QStringLiteral("REPLY \"Home/Alarms/Overview\" download 3 \"config/alarms/North/")
                + QLatin1String(dir) + QStringLiteral("\" \"\"");
            const qsizetype at = t.indexOf(done);
            QVERIFY2(at > 0 && at < shot, dir);
        }
    }
};

QTEST_GUILESS_MAIN(TestHubpanelScript)
#include "tst_script.moc"
