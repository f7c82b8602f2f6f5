// What the device-output page's exports decide without a widget: the name
// rules of an output and the description files its ids name, the locks a
// rename needs, and what a run of the due exports tells the page (the
// boxes and the locks to ask, in order) by the locks held, with and
// without its report.

#include "slotcast/editing/outputexports.h"

#include "slotcast/constants.h"

#include <QTemporaryDir>
#include <QTest>

using namespace slotcast;

namespace {

const QString kModule = QStringLiteral("config/alarms/S1/outputs/al_out_0001.cfg");
const QString kOwn = QStringLiteral("config/devicetypes/S1_OutA.xml");
const QString kAmp = QStringLiteral("config/devicetypes/S1_OutA_amp.xml");

// The output OutA of S1 on infodriver 12, P1 on slot 5, template amp over
// AMP1, saved and due.
void noteOutA(OutputExports &exports, const QString &name = QStringLiteral("OutA"))
{
    devTemplate amp(QStringLiteral("amp=100,10,'AMP'"));
    amp.instanceNames = {QStringLiteral("AMP1")};
    amp.paramSlots.insert(QStringLiteral("_fail"), 1);
    OutputTemplates templates;
    templates.replace({amp}, {[](const devTemplate &) {}, [](const QString &) {}});
    exports.noteSave({QStringLiteral("S1"), kModule, name}, 12, {{QStringLiteral("P1"), 5}}, templates, true);
}

// "critical <text>", "warning <text>" or "lock <path>" per notice.
QStringList runExports(OutputExports &exports, const QString &root, const QSet<QString> &held, bool report)
{
    QStringList told;
    const OutputExports::Where where{root, true, nullptr, [&held](const QString &path) { return held.contains(path); }};
    exports.run(report, false, where, [&told](const ExportNotice &notice) {
        static const char *const kinds[] = {"critical ", "warning ", "lock "};
        told << QLatin1String(kinds[int(notice.kind)]) + notice.text;
    });
    return told;
}

} // namespace

class TestOutputExports : public QObject
{
    Q_OBJECT

private slots:
    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("description");   // of system S1
        QTest::newRow("plain") << "Out A" << "" << "config/devicetypes/S1_Out A.xml";
        QTest::newRow("empty") << "" << "The name is empty." << "config/devicetypes/S1_.xml";
        QTest::newRow("blank at an end") << " OutA" << "The name may not begin or end with a blank."
                                         << "config/devicetypes/S1_ OutA.xml";
        QTest::newRow("a folder") << "a/b"
                                  << "The name may not be \".\" or \"..\", nor hold \"/\", \"\\\", \":\" or control "
                                     "characters."
                                  << "";
        QTest::newRow("a semicolon") << "a;b" << "The name may not hold \";\"." << "config/devicetypes/S1_a;b.xml";
    }
    void names()
    {
        QFETCH(QString, name);
        QTEST(OutputExports::nameProblem(name), "problem");
        QTEST(OutputExports::descriptionPath(QStringLiteral("S1"), name), "description");
        QCOMPARE(OutputExports::descriptionPath(QString(), name), QString());
    }

    // held: "own", "amp", "lists"; told: what the page heard; due: the
    // export stays due.
    void run_data()
    {
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<bool>("report");
        QTest::addColumn<QStringList>("told");
        QTest::addColumn<bool>("due");
        const QStringList all{"own", "amp", "lists"};
        QTest::newRow("every lock") << all << true << QStringList() << false;
        QTest::newRow("no lock") << QStringList() << true
                                 << QStringList{"critical We have not got the lock on file - " + kOwn, "lock " + kOwn,
                                                "lock " + kAmp}
                                 << true;
        QTest::newRow("no lock, no report") << QStringList() << false << QStringList() << true;
        QTest::newRow("without the template's") << QStringList{"own", "lists"} << true
                                                << QStringList{"lock " + kAmp} << true;
        QTest::newRow("without the lists") << QStringList{"own", "amp"} << true << QStringList() << true;
    }
    void run()
    {
        QFETCH(QStringList, held);
        QFETCH(bool, report);
        QSet<QString> locks;
        if (held.contains(QStringLiteral("own")))
            locks.insert(kOwn);
        if (held.contains(QStringLiteral("amp")))
            locks.insert(kAmp);
        if (held.contains(QStringLiteral("lists")))
            locks.unite({QString(kDeviceTypesList), QString(kInstancesList)});
        QTemporaryDir dir;
        OutputExports exports;
        noteOutA(exports);
        QTEST(runExports(exports, dir.path(), locks, report), "told");
        QTEST(!exports.queue().isEmpty(), "due");
    }

    // An output whose ids cannot name a file: one warning with the reason,
    // never exported; without the report nothing is said.
    void refused()
    {
        QTemporaryDir dir;
        for (const bool report : {true, false}) {
            OutputExports exports;
            noteOutA(exports, QStringLiteral("a/b"));
            const QStringList told = runExports(exports, dir.path(), {}, report);
            QCOMPARE(told.size(), report ? 1 : 0);
            if (report) {
                QVERIFY(told.first().startsWith(QLatin1String("warning ")));
                QVERIFY(told.first().endsWith(QLatin1String(" It is not exported.")));
            }
            QVERIFY(exports.queue().isEmpty());
        }
    }

    // A rename asks the new descriptions' locks, the output's own first;
    // the same ids, or no open output, ask nothing.
    void rename()
    {
        OutputExports exports;
        const OutputAt open{QStringLiteral("S1"), kModule, QStringLiteral("OutB")};
        QCOMPARE(exports.noteRename(open, QStringLiteral("S1_OutA"), open.typeId(), {QStringLiteral("amp")}),
                 (QStringList{"config/devicetypes/S1_OutB.xml", "config/devicetypes/S1_OutB_amp.xml"}));
        QCOMPARE(exports.noteRename(open, open.typeId(), open.typeId(), {QStringLiteral("amp")}), QStringList());
        QCOMPARE(exports.noteRename({QStringLiteral("S1"), QString(), QString()}, QStringLiteral("S1_OutA"),
                                    QStringLiteral("S1_OutB"), {}),
                 QStringList());
        QCOMPARE(OutputExports::descriptionFiles({"config/devicetypes.xml", "config/DeviceTypes/S1_X.xml",
                                                  "config/alarms/S1/outputs"}),
                 QStringList{"config/DeviceTypes/S1_X.xml"});
        QCOMPARE(OutputExports::heldLists([](const QString &path) { return path == QLatin1String(kInstancesList); }),
                 QStringList{kInstancesList});
    }
};

QTEST_GUILESS_MAIN(TestOutputExports)
#include "tst_outputexports.moc"
