// The two bulk operations without widgets, on the PUMP processes: the Set /
// Clear settings as a table, and the template's prefix, parameters,
// instances and application.

#include "logvault/editing/bulkedit.h"

#include <QTest>

using namespace logvault;

namespace {

// PUMP1_FLOW, PUMP1_TEMP, PUMP2_FLOW, PUMP2_TEMP, PUMP3_FLOW, ANY_PUMP and
// PUMP2_OVERFLOW, with PUMP1's processes holding a template's texts.
ProcessMap pumps()
{
    ProcessMap map;
    for (const char *n : {"PUMP1_FLOW", "PUMP1_TEMP", "PUMP2_FLOW", "PUMP2_TEMP", "PUMP3_FLOW", "ANY_PUMP",
                          "PUMP2_OVERFLOW"})
        map.emplace(QLatin1String(n), std::make_unique<cProcess>(QLatin1String(n)));
    cProcess *flow = findProcess(map, QStringLiteral("PUMP1_FLOW"));
    flow->Device = QStringLiteral("PUMP1");
    flow->UserGroup = QStringLiteral("Operators");
    flow->Level = 4;
    flow->OK = QStringLiteral("PUMP1_FLOW OK");
    flow->Fail = QStringLiteral("%alt_id%-FLOW Fail");
    findProcess(map, QStringLiteral("PUMP1_TEMP"))->Device = QStringLiteral("PUMP1");
    findProcess(map, QStringLiteral("PUMP2_FLOW"))->Device = QStringLiteral("OLD2");
    findProcess(map, QStringLiteral("PUMP2_FLOW"))->UserGroup = QStringLiteral("Keep");
    return map;
}

QString dump(const ProcessMap &map, const char *name)
{
    const cProcess *p = findProcess(map, QLatin1String(name));
    return QStringList{p->Device, p->UserGroup, QString::number(p->Level), p->OK, p->Fail, p->Ack, p->Ignore,
                       p->Unknown, p->Latched}
        .join(QLatin1Char('|'));
}

} // namespace

class TestLogvaultBulkEdit : public QObject
{
    Q_OBJECT

private slots:
    void settings_data()
    {
        QTest::addColumn<QString>("boxes");   // what is ticked
        QTest::addColumn<QString>("flow");    // PUMP2_FLOW afterwards
        // Device|UserGroup|Level|OK|Fail|Ack|Ignore|Unknown|Latched
        QTest::newRow("nothing ticked") << "" << "OLD2|Keep|0||||||";
        QTest::newRow("set fail") << "setFail" << "OLD2|Keep|0||PUMP2_FLOW fail||||";
        QTest::newRow("set and clear fail") << "setFail clearFail" << "OLD2|Keep|0||||||";
        QTest::newRow("set device, ok, alt id")
            << "setDevice setOk altId" << "PUMP2|Keep|0|%alt_id%_FLOW OK|||||";
        QTest::newRow("clear device, ok, alt id")
            << "clearDevice setOk altId" << "|Keep|0|PUMP2_FLOW OK|||||";
        QTest::newRow("old device replaced") << "clearDevice setLatched altId old" << "|Keep|0||||||%alt_id% PUMP2_FLOW latched";
        QTest::newRow("set level not set") << "setLevel0" << "OLD2|Keep|0||||||";
        QTest::newRow("set level") << "setLevel3" << "OLD2|Keep|3||||||";
        QTest::newRow("clear level and group") << "setLevel3 clearLevel clearGroup" << "OLD2||0||||||";
        QTest::newRow("empty fields give the name") << "setAck empty" << "OLD2|Keep|0|||PUMP2_FLOW|||";
        QTest::newRow("all six") << "setOk setFail setAck setIgnore setUnknown setLatched"
                                 << "OLD2|Keep|0|PUMP2_FLOW OK|PUMP2_FLOW fail|PUMP2_FLOW ack.|PUMP2_FLOW ignore"
                                    "|PUMP2_FLOW unknown|PUMP2_FLOW latched";
    }
    void settings()
    {
        QFETCH(QString, boxes);
        QFETCH(QString, flow);
        const QStringList on = boxes.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        BulkSettings s;
        s.device = QStringLiteral("PUMP2");
        s.group = QStringLiteral("Shift");
        s.setDevice = on.contains("setDevice");
        s.clearDevice = on.contains("clearDevice");
        s.clearGroup = on.contains("clearGroup");
        s.setLevel = on.contains("setLevel0") || on.contains("setLevel3");
        s.level = on.contains("setLevel3") ? 3 : 0;
        s.clearLevel = on.contains("clearLevel");
        s.altId = on.contains("altId");
        const char *sets[] = {"setOk", "setFail", "setIgnore", "setAck", "setUnknown", "setLatched"};
        const char *after[] = {" OK", " fail", " ignore", " ack.", " unknown", " latched"};
        for (int k = 0; k < kBulkTexts; ++k) {
            s.texts[size_t(k)].set = on.contains(QLatin1String(sets[k]));
            s.texts[size_t(k)].after = on.contains("empty") ? QString() : QLatin1String(after[k]);
        }
        s.texts[kBulkFail].clear = on.contains("clearFail");
        if (on.contains("old"))
            s.texts[kBulkLatched].before = QStringLiteral("OLD2 ");
        ProcessMap map = pumps();
        const int changed = applyBulkSettings(map, {QStringLiteral("PUMP2_FLOW"), QStringLiteral("NOT_THERE")}, s);
        QCOMPARE(changed, 1);
        QCOMPARE(dump(map, "PUMP2_FLOW"), flow);
        QCOMPARE(dump(map, "PUMP2_TEMP"), QStringLiteral("||0||||||"));
        QCOMPARE(map.size(), size_t(7));
    }

    void prefixes_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("two of PUMP1") << QStringList{"PUMP1_FLOW", "PUMP1_TEMP"} << "PUMP1_";
        QTest::newRow("three") << QStringList{"PUMP1_FLOW", "PUMP2_FLOW", "PUMP2_TEMP"} << "PUMP";
        QTest::newRow("one") << QStringList{"PUMP1_FLOW"} << "";
        QTest::newRow("nothing in common") << QStringList{"ANY_PUMP", "PUMP1_FLOW"} << "";
        QTest::newRow("only one with a record") << QStringList{"PUMP1_FLOW", "PUMP1_GONE"} << "";
    }
    void prefixes()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, prefix);
        QCOMPARE(proposedPrefix(pumps(), selected), prefix);
    }

    void instances_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QStringList>("parameters");
        QTest::addColumn<QStringList>("instances");
        QTest::newRow("PUMP1_") << "PUMP1_" << QStringList{"FLOW", "TEMP"} << QStringList{"PUMP1", "PUMP2"};
        QTest::newRow("PUMP1") << "PUMP1" << QStringList{"_FLOW", "_TEMP"} << QStringList{};
        QTest::newRow("no match") << "TANK" << QStringList{} << QStringList{};
        QTest::newRow("a name equal to the prefix") << "ANY_PUMP" << QStringList{""} << QStringList{};
    }
    void instances()
    {
        QFETCH(QString, prefix);
        QFETCH(QStringList, parameters);
        QFETCH(QStringList, instances);
        const ProcessMap map = pumps();
        QCOMPARE(templateParameters(map, prefix), parameters);
        // PUMP3 has no TEMP; PUMP2_OVERFLOW's stem "PUMP2_OVE" has none.
        QCOMPARE(templateInstances(map, parameters), instances);
    }

    void application()
    {
        ProcessMap map = pumps();
        QList<TemplateRow> rows{templateRowOf(map, QStringLiteral("PUMP1_"), QStringLiteral("FLOW")),
                                templateRowOf(map, QStringLiteral("PUMP1_"), QStringLiteral("TEMP"))};
        QCOMPARE(rows.at(0).device, QStringLiteral("PUMP1"));
        QCOMPARE(prefixBase(QStringLiteral("PUMP1_")), QStringLiteral("PUMP1"));
        QCOMPARE(prefixBase(QStringLiteral("PUMP1")), QStringLiteral("PUMP1"));
        // A typed instance that has no processes changes nothing.
        const QStringList changed =
            applyTemplate(map, QStringLiteral("PUMP1_"), {QStringLiteral("PUMP2"), QStringLiteral("NONE")}, rows);
        QCOMPARE(changed, (QStringList{"PUMP2_FLOW", "PUMP2_TEMP"}));
        QCOMPARE(dump(map, "PUMP2_FLOW"), QStringLiteral("PUMP2|Operators|4|PUMP2_FLOW OK|%alt_id%-FLOW Fail||||"));
        QCOMPARE(dump(map, "PUMP2_TEMP"), QStringLiteral("PUMP2||0||||||"));
        QCOMPARE(map.size(), size_t(7));
    }

    // Ten thousand processes: a thousand devices of ten parameters.
    void manyProcesses()
    {
        ProcessMap map;
        for (int d = 0; d < 1000; ++d) {
            for (int p = 0; p < 10; ++p) {
                const QString name = QStringLiteral("DEV%1_P%2").arg(d, 4, 10, QLatin1Char('0')).arg(p);
                map.emplace(name, std::make_unique<cProcess>(name));
            }
        }
        const QStringList parameters = templateParameters(map, QStringLiteral("DEV0000_"));
        QCOMPARE(parameters.size(), 10);
        QCOMPARE(templateInstances(map, parameters).size(), 1000);
    }
};

QTEST_GUILESS_MAIN(TestLogvaultBulkEdit)
#include "tst_bulkedit.moc"
