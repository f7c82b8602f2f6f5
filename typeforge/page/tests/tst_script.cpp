// The device type editor in the host application, headless, on the sample
// tree: the session of examples/typeforge-session.txt.

#include "platform/host/apprun.h"
#include "platform/host/host.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace zelk::host;

namespace {

// The page path in its quoted form, as transcript lines show it; each expected line below takes it
// as its %1 argument.
const QString kPage = QStringLiteral("\"Home/System/Object/Device Type Edit\"");

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Collects the value of every id="..." attribute in document order, keeping duplicates; for
// example <a id="X"/><b id="Y"/> gives ["X", "Y"].
QStringList ids(const QByteArray &list)
{
    QStringList out;
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("id=\"([^\"]*)\"")).globalMatch(QString::fromUtf8(list));
    while (it.hasNext())
        out << it.next().captured(1);
    return out;
}

} // namespace

class TestTypeforgeScript : public QObject
{
    Q_OBJECT

private slots:
    // Runs the scripted session headless against the sample tree, with a fresh state directory,
    // then checks the transcript and the repository copies the session left behind.
    void sessionEditsADescription()
    {
        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const AppRun run = runHostApplication(
            {QStringLiteral("--headless"), QStringLiteral("--sample"), Fixture::sampleTree(), QStringLiteral("--state"),
             temp.filePath(QStringLiteral("state")), QStringLiteral("--script"),
             QFINDTESTDATA("../../../examples/typeforge-session.txt")});
        // On failure the message holds stderr followed by the whole transcript.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err + run.transcript.join(QLatin1Char('\n'))));
        const QStringList &t = run.transcript;
        // Each expected line must equal some transcript line exactly; their order is not checked.
        for (const QString &line : {QStringLiteral("CMD %1 checkoutFile \"config/devicetypes.xml\""),
                                    QStringLiteral("CMD %1 syncDirDownload \"config/template/\""),
                                    QStringLiteral("CMD %1 checkoutFile \"config/devicetypes/PumpCtl.xml\""),
                                    QStringLiteral("CMD %1 uploadFile \"config/devicetypes/PumpCtl.xml\""),
                                    QStringLiteral("CMD %1 clean \"\""),
                                    QStringLiteral("ISDIRTY %1 false"),
                                    QStringLiteral("CMD %1 unlock \"config/devicetypes/PumpCtl.xml\"")})
            QVERIFY2(t.contains(line.arg(kPage)), qPrintable(line.arg(kPage)));
        // Any transcript line holding WARN fails the test, and those lines are listed.
        QVERIFY2(t.filter(QStringLiteral("WARN")).isEmpty(), qPrintable(t.filter(QStringLiteral("WARN")).join('\n')));
        const QString repo = temp.filePath(QStringLiteral("state/repository/config/"));
        const QByteArray description = readFile(repo + QStringLiteral("devicetypes/PumpCtl.xml"));
        // The uploaded description must hold the new enum parameter at slot 12 and its state 3
        // "Running".
        QVERIFY2(description.contains("<param name=\"NewParam\" slot=\"12\" class=\"enum\""), description.constData());
        QVERIFY(description.contains("<state value=\"3\" caption=\"Running\""));
        // The list keeps the same ids in the same order as the sample.
        QCOMPARE(ids(readFile(repo + QStringLiteral("devicetypes.xml"))),
                 ids(readFile(Fixture::sampleTree() + QStringLiteral("/config/devicetypes.xml"))));
        // The session changes no type of the list: it is neither written nor
        // uploaded, and stays byte for byte.
        QVERIFY(!t.contains(QStringLiteral("CMD %1 uploadFile \"config/devicetypes.xml\"").arg(kPage)));
        QCOMPARE(readFile(repo + QStringLiteral("devicetypes.xml")),
                 readFile(Fixture::sampleTree() + QStringLiteral("/config/devicetypes.xml")));
    }
};

QTEST_MAIN(TestTypeforgeScript)
#include "tst_script.moc"
