// The instances editor in the host application, headless, on the sample
// tree: a scripted session that shows a view's groups, leaves the page and
// comes back, applies and closes.

#include "platform/host/apprun.h"
#include "platform/host/host.h"

#include "config_alarm_utilities/xmlwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

bool writeScript(const QString &path, const QByteArray &text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

} // namespace

class TestRosterbookScript : public QObject
{
    Q_OBJECT

private slots:
    void scriptedSession()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString script = temp.filePath(QStringLiteral("session.txt"));
        QVERIFY(writeScript(script,
                            "load rosterbook\n"
                            "load slotcast\n"
                            "activate \"Home/System/Instances Editor\"\n"
                            "pump\n"
                            "set \"Home/System/Instances Editor\" tableViewTop hall_view\n"
                            "activate \"Home/Alarms/Outputs/Zelk Output\"\n"
                            "pump\n"
                            "activate \"Home/System/Instances Editor\"\n"
                            "pump\n"
                            "apply\n"
                            "pump\n"
                            "close \"Home/System/Instances Editor\" ask\n"
                            "pump\n"));
        const AppRun run = runHostApplication(
            {QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
             QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
             QStringLiteral("--script"), script});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        const QString page = QStringLiteral("CMD \"Home/System/Instances Editor\" ");
        QCOMPARE(t.filter(page + QStringLiteral("checkoutFile")).size(), 1);
        QCOMPARE(t.filter(page + QStringLiteral("uploadFile \"config/instances.xml\"")).size(), 1);
        QVERIFY2(t.contains(page + QStringLiteral("clean \"\"")),
                 qPrintable(t.join('\n')));
        QVERIFY(t.contains(page + QStringLiteral("unlock \"config/instances.xml\"")));
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home/System")).isEmpty(), qPrintable(t.join('\n')));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter("WARN").join('\n')));

        // The repository's list means what the sample's does.
        zelk::XmlDocument before, after;
        QVERIFY(before.setContent(readFile(Fixture::sampleTree() + "/config/instances.xml")));
        QVERIFY(after.setContent(
            readFile(temp.filePath(QStringLiteral("state/repository/config/instances.xml")))));
        QVERIFY(zelk::sameXmlTree(before.root(), after.root(), true));
    }
};

QTEST_GUILESS_MAIN(TestRosterbookScript)
#include "tst_script.moc"
