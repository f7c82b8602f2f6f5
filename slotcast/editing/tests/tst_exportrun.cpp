// One due export run with the locks a page holds, without a widget: what
// it writes, what it tells the page is missing and in which order, and
// when it is done, as a table of the locks held; an export waiting for its
// template descriptions and one whose output cannot be exported.

#include "slotcast/editing/exportrun.h"

#include "slotcast/constants.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace slotcast;

namespace {

const QString kOwn = QStringLiteral("config/devicetypes/S1_OutA.xml");
const QString kAmp = QStringLiteral("config/devicetypes/S1_OutA_amp.xml");

// The example output: S1, OutA on infodriver 12, P1 on slot 5, template
// amp over AMP1 and AMP2.
ExportJob job(const QString &outputName = QStringLiteral("OutA"))
{
    ExportJob j;
    j.modulePath = QStringLiteral("config/alarms/S1/outputs/al_out_0001.cfg");
    j.source.system = QStringLiteral("S1");
    j.source.outputName = outputName;
    j.source.infodriver = 12;
    j.source.params = {{QStringLiteral("P1"), 5}};
    devTemplate amp(QStringLiteral("amp=100,10,'AMP'"));
    amp.instanceNames = {QStringLiteral("AMP1"), QStringLiteral("AMP2")};
    amp.paramSlots.insert(QStringLiteral("_fail"), 1);
    j.source.templates.push_back(amp);
    j.saved = true;
    return j;
}

// What the page was told, in order: "own <path>", "template <path>",
// "unwritten".
struct Told
{
    QStringList seen;
    QSet<QString> held;
    ExportRunSteps steps()
    {
        return {[this](const QString &path) { return held.contains(path); },
                [this](const QString &path) { seen << QStringLiteral("own ") + path; },
                [this](const QString &) { seen << QStringLiteral("unwritten"); },
                [this](const QString &path) { seen << QStringLiteral("template ") + path; }};
    }
};

} // namespace

class TestExportRun : public QObject
{
    Q_OBJECT

private slots:
    // held: the locks the page holds ("own", "amp", "lists"); written: the
    // files there afterwards; told: what the page heard; done: nothing
    // left for a lock.
    void locksHeld_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("done");

        const QStringList all{kOwn, kAmp, kDeviceTypesList, kInstancesList};
        QTest::newRow("every lock") << QStringList{"own", "amp", "lists"} << all << QStringList{} << true;
        QTest::newRow("no lock") << QStringList{} << QStringList{}
                                 << QStringList{"own " + kOwn, "template " + kAmp} << false;
        QTest::newRow("without the lists") << QStringList{"own", "amp"} << QStringList{kOwn, kAmp} << QStringList{}
                                           << false;
        QTest::newRow("without the template's") << QStringList{"own", "lists"}
                                                << QStringList{kOwn, kDeviceTypesList, kInstancesList}
                                                << QStringList{"template " + kAmp} << false;
        QTest::newRow("without its own") << QStringList{"amp", "lists"}
                                         << QStringList{kAmp, kDeviceTypesList, kInstancesList}
                                         << QStringList{"own " + kOwn} << false;
    }
    void locksHeld()
    {
        QFETCH(QStringList, held);
        QTemporaryDir dir;
        Told told;
        for (const QString &lock : held) {
            if (lock == QLatin1String("own"))
                told.held.insert(kOwn);
            else if (lock == QLatin1String("amp"))
                told.held.insert(kAmp);
            else
                told.held.unite({QString(kDeviceTypesList), QString(kInstancesList)});
        }
        ExportQueue queue;
        ExportJob j = job();
        const ExportRun run = runOutputExport(j, queue, dir.path(), true, nullptr, told.steps());
        QCOMPARE(run.state, ExportRun::State::Ran);
        QStringList written;
        for (const QString &file : {kOwn, kAmp, QString(kDeviceTypesList), QString(kInstancesList)}) {
            if (QFile::exists(dir.path() + QLatin1Char('/') + file))
                written << file;
        }
        QTEST(written, "written");
        QTEST(told.seen, "told");
        QTEST(run.done, "done");
        QCOMPARE(run.listsHeld, held.contains(QStringLiteral("lists")));
        QVERIFY2(run.problems.isEmpty(), qPrintable(run.problems.join(QLatin1Char('\n'))));
    }

    // Templates waiting for their descriptions hold the run back until
    // "config/devicetypes" came; an output whose ids cannot name a file is
    // never exported.
    void waitingAndRefused()
    {
        QTemporaryDir dir;
        Told told;
        told.held = {kOwn, kAmp, QString(kDeviceTypesList), QString(kInstancesList)};
        ExportQueue queue;
        ExportJob waiting = job();
        waiting.unresolved.append({QStringLiteral("fan=1,1,'F'"), QStringLiteral("fan=F1,"), true});
        ExportRun run = runOutputExport(waiting, queue, dir.path(), false, nullptr, told.steps());
        QCOMPARE(run.state, ExportRun::State::Waiting);
        QVERIFY(!run.done);
        QVERIFY(!QFile::exists(dir.path() + QLatin1Char('/') + kOwn));

        ExportJob refused = job(QStringLiteral("a/b"));
        run = runOutputExport(refused, queue, dir.path(), true, nullptr, told.steps());
        QCOMPARE(run.state, ExportRun::State::Refused);
        QVERIFY(!run.idProblem.isEmpty());
        QVERIFY(run.done);
        QVERIFY(told.seen.isEmpty());
        QVERIFY(!QFile::exists(dir.path() + QLatin1Char('/') + QString(kDeviceTypesList)));
    }
};

QTEST_GUILESS_MAIN(TestExportRun)
#include "tst_exportrun.moc"
