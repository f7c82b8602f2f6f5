// The instances editor in the host application, headless, on the sample
// tree: a scripted session that shows a view's groups, leaves the page and
// comes back, applies and closes (nothing edited: nothing written or
// uploaded); and the editing session of
// examples/rosterbook-session.txt.

#include "platform/host/apprun.h"
#include "platform/host/host.h"

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;

namespace {

// Yields the marker bytes for an unopenable file, so a failed comparison prints that the file was
// missing rather than showing empty data.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// True only if the file opens and every byte is written; a short write fails.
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
        // Holds both the script and the host's state directory, removed with the object when the
        // test returns.
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString script = temp.filePath(QStringLiteral("session.txt"));
        // The session shows hall_view's groups, switches to another page and back, applies and
        // closes with "ask"; each command is followed by "pump".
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
        // State goes under the temporary directory, so the host's repository copy lands at
        // state/repository.
        const AppRun run = runHostApplication(
            {QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
             QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
             QStringLiteral("--script"), script});
        // A failure message carries the host's stderr and the whole transcript.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        const QString page = QStringLiteral("CMD \"Home/System/Instances Editor\" ");
        // Exactly one checkout although the page is activated twice: coming back to the page
        // checks nothing out again.
        QCOMPARE(t.filter(page + QStringLiteral("checkoutFile")).size(), 1);
        // Nothing was edited: the list is neither written nor uploaded.
        QCOMPARE(t.filter(page + QStringLiteral("uploadFile \"config/instances.xml\"")).size(), 0);
        // The repository copy must match the sample's list byte for byte.
        QCOMPARE(readFile(temp.filePath(QStringLiteral("state/repository/config/instances.xml"))),
                 readFile(Fixture::sampleTree() + "/config/instances.xml"));
        // The close still unlocks the list even though nothing was uploaded.
        QVERIFY(t.contains(page + QStringLiteral("unlock \"config/instances.xml\"")));
        // The close with "ask" must have raised no prompt for any page under Home/System.
        QVERIFY2(t.filter(QStringLiteral("PROMPT \"Home/System")).isEmpty(), qPrintable(t.join('\n')));
        // Any WARN line fails the test, and only those lines are printed.
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter("WARN").join('\n')));

        // The repository's list means what the sample's does.
        zelk::XmlDocument before, after;
        QVERIFY(before.setContent(readFile(Fixture::sampleTree() + "/config/instances.xml")));
        QVERIFY(after.setContent(
            readFile(temp.filePath(QStringLiteral("state/repository/config/instances.xml")))));
        QVERIFY(zelk::sameXmlTree(before.root(), after.root(), true));
    }

    void editingSession()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        // The script is found relative to the test's sources by QFINDTESTDATA.
        const AppRun run = runHostApplication(
            {QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(),
             QStringLiteral("--state"), temp.filePath(QStringLiteral("state")),
             QStringLiteral("--script"), QFINDTESTDATA("../../../examples/rosterbook-session.txt")});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        const QString page = QStringLiteral("\"Home/System/Instances Editor\"");
        // Each line has %1 filled with the quoted page path, so the first becomes CMD
        // "Home/System/Instances Editor" checkoutFile "config/instances.xml"; all six must appear
        // in the transcript.
        for (const QString &line : {QStringLiteral("CMD %1 checkoutFile \"config/instances.xml\""),
                                    QStringLiteral("CMD %1 dirty \"\""),
                                    QStringLiteral("CMD %1 uploadFile \"config/instances.xml\""),
                                    QStringLiteral("CMD %1 clean \"\""),
                                    QStringLiteral("ISDIRTY %1 false"),
                                    QStringLiteral("CMD %1 unlock \"config/instances.xml\"")})
            QVERIFY2(t.contains(line.arg(page)), qPrintable(line.arg(page) + '\n' + t.join('\n')));
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter("WARN").join('\n')));

        // The repository's list, as the other pages read it.
        const QString root = temp.filePath(QStringLiteral("state/repository"));
        const QByteArray list = readFile(root + QStringLiteral("/config/instances.xml"));
        // The duplicated instance's element must be written with exactly these attributes and in
        // this order.
        QVERIFY2(list.contains("<instance id=\"copy_1_of_New_Instance\" alt_id=\"\" type=\"ValveCtl\" "
                               "ref=\"device=11,offset=4\" location=\"Pump room\" composite=\"no\" />"),
                 list.constData());
        // The root directory is set before the document loads, so it reads the list the host left
        // in the repository.
        Document::setRootDirectory(root);
        Document_Instances doc;
        QVERIFY(doc.load());
        for (const QString &id : {QStringLiteral("New_Instance"), QStringLiteral("copy_1_of_New_Instance")}) {
            // The values start at -1, so a call that leaves them untouched fails the comparisons.
            int device = -1, offset = -1;
            QString type;
            QVERIFY2(doc.instanceAddress(id, device, offset, type), qPrintable(id));
            QCOMPARE(type, QStringLiteral("ValveCtl"));
            QCOMPARE(device, 11);
            QCOMPARE(offset, 4);
        }
        QCOMPARE(doc.count(), 13);   // the sample's eleven devices (three of them
                                     // the device output "Pump Alarms"'s) and the two
    }
};

QTEST_GUILESS_MAIN(TestRosterbookScript)
#include "tst_script.moc"
