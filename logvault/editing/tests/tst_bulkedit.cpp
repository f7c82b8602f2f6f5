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
    // PUMP1's two records carry what application() copies as a template: device PUMP1, group
    // Operators, level 4, and OK and Fail texts, one holding the record's name and one holding
    // none.
    cProcess *flow = findProcess(map, QStringLiteral("PUMP1_FLOW"));
    flow->Device = QStringLiteral("PUMP1");
    flow->UserGroup = QStringLiteral("Operators");
    flow->Level = 4;
    flow->OK = QStringLiteral("PUMP1_FLOW OK");
    flow->Fail = QStringLiteral("%alt_id%-FLOW Fail");
    findProcess(map, QStringLiteral("PUMP1_TEMP"))->Device = QStringLiteral("PUMP1");
    // PUMP2_FLOW starts with device OLD2 and group Keep, so settings() can tell a field left alone
    // from one set or cleared.
    findProcess(map, QStringLiteral("PUMP2_FLOW"))->Device = QStringLiteral("OLD2");
    findProcess(map, QStringLiteral("PUMP2_FLOW"))->UserGroup = QStringLiteral("Keep");
    return map;
}

QString dump(const ProcessMap &map, const char *name)
{
    // The name must have a record. Fields are joined with '|' as Device, UserGroup, Level, OK,
    // Fail, Ack, Ignore, Unknown, Latched, so an untouched record dumps as "||0||||||".
    const cProcess *p = findProcess(map, QLatin1String(name));
    return QStringList{p->Device, p->UserGroup, QString::number(p->Level), p->OK, p->Fail, p->Ack, p->Ignore,
                       p->Unknown, p->Latched}
        .join(QLatin1Char('|'));
}

// The template's rule written out plainly: every row on every instance, the
// base replaced in Device and the texts with QString::replace.
QStringList plainApply(const ProcessMap &map, const QString &prefix, const QStringList &instances,
                       const QList<TemplateRow> &rows)
{
    // prefixBase drops the prefix's trailing underscore: both "PUMP1_" and "PUMP1" give "PUMP1",
    // as application() checks.
    const QString base = prefixBase(prefix);
    QStringList changed;
    for (const QString &instance : instances) {
        for (const TemplateRow &row : rows) {
            // An instance or parameter without a record, such as MISSING or NONE, is passed over
            // rather than created.
            cProcess *p = findProcess(map, instance + QLatin1Char('_') + row.parameter);
            if (!p)
                continue;
            // Group and level are copied as they are; only the seven text fields below take the
            // instance in place of the base.
            p->UserGroup = row.group;
            p->Level = row.level;
            QString *fields[] = {&p->Device, &p->OK, &p->Fail, &p->Ignore, &p->Ack, &p->Unknown, &p->Latched};
            const QString values[] = {row.device,       row.texts[kBulkOk],      row.texts[kBulkFail],
                                      row.texts[kBulkIgnore], row.texts[kBulkAck], row.texts[kBulkUnknown],
                                      row.texts[kBulkLatched]};
            // Each of the seven fields pairs by position with its value. QString::replace scans
            // left to right without overlaps: base "AA" and instance "B" turn "AAAA AAA" into "BB
            // BA". An empty base leaves the template text as it stands.
            for (int f = 0; f < 7; ++f) {
                *fields[f] = values[f];
                if (!base.isEmpty())
                    fields[f]->replace(base, instance);
            }
            // A record is listed once for each row and instance that reach it, so a repeated
            // instance or parameter repeats its names; applyTemplate must return the same list.
            changed << p->name;
        }
    }
    return changed;
}

QStringList dumpAll(const ProcessMap &map)
{
    QStringList out;
    // One line per record in the map's iteration order, so two maps with the same names compare
    // line by line.
    for (const auto &entry : map)
        out << entry.first + QLatin1Char('=') + dump(map, qPrintable(entry.first));
    return out;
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
        // Clear wins over set: the Fail text ends empty although setFail is ticked.
        QTest::newRow("set and clear fail") << "setFail clearFail" << "OLD2|Keep|0||||||";
        // With altId and the device set, the name's device part shows as %alt_id%, giving
        // "%alt_id%_FLOW OK".
        QTest::newRow("set device, ok, alt id")
            << "setDevice setOk altId" << "PUMP2|Keep|0|%alt_id%_FLOW OK|||||";
        // With the device cleared, altId leaves the full name: "PUMP2_FLOW OK".
        QTest::newRow("clear device, ok, alt id")
            << "clearDevice setOk altId" << "|Keep|0|PUMP2_FLOW OK|||||";
        // The before text "OLD2 " names the record's old device, and it comes out as "%alt_id% "
        // ahead of the name.
        QTest::newRow("old device replaced") << "clearDevice setLatched altId old" << "|Keep|0||||||%alt_id% PUMP2_FLOW latched";
        // Setting level 0 cannot be told from leaving it, since PUMP2_FLOW starts at 0.
        QTest::newRow("set level not set") << "setLevel0" << "OLD2|Keep|0||||||";
        QTest::newRow("set level") << "setLevel3" << "OLD2|Keep|3||||||";
        // Clearing level and group wins over setting level 3: the level ends 0 and the group
        // empty.
        QTest::newRow("clear level and group") << "setLevel3 clearLevel clearGroup" << "OLD2||0||||||";
        // With every after text empty, the set Ack text is the name alone.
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
        // setLevel0 and setLevel3 both tick setLevel; only setLevel3 makes the level 3.
        s.level = on.contains("setLevel3") ? 3 : 0;
        s.clearLevel = on.contains("clearLevel");
        s.altId = on.contains("altId");
        // The two arrays pair by position with the texts' index k, so their order must follow the
        // kBulk text constants; "empty" blanks every after text.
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
        // NOT_THERE has no record: only one record changes, PUMP2_TEMP stays as built, and no
        // record is added, leaving seven.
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
        // Names sharing PUMP1_ give that prefix; adding PUMP2's records cuts it to their common
        // "PUMP".
        QTest::newRow("two of PUMP1") << QStringList{"PUMP1_FLOW", "PUMP1_TEMP"} << "PUMP1_";
        QTest::newRow("three") << QStringList{"PUMP1_FLOW", "PUMP2_FLOW", "PUMP2_TEMP"} << "PUMP";
        // One name, names with no common start, or a selection in which only one name has a record
        // all give no prefix.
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
        // Parameters are the names' rests after the prefix; PUMP3 lacks TEMP, so only PUMP1 and
        // PUMP2 are instances.
        QTest::newRow("PUMP1_") << "PUMP1_" << QStringList{"FLOW", "TEMP"} << QStringList{"PUMP1", "PUMP2"};
        // Without the underscore the rests start with '_', so a stem is tried as stem + '_' +
        // "_FLOW", and no name such as PUMP__FLOW exists.
        QTest::newRow("PUMP1") << "PUMP1" << QStringList{"_FLOW", "_TEMP"} << QStringList{};
        QTest::newRow("no match") << "TANK" << QStringList{} << QStringList{};
        // ANY_PUMP itself yields one empty parameter, which finds no instance.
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

    // The instance search tells, name by name, what it looks at and why a
    // stem is listed or not (the debug lines of the search).
    void instanceSearchLines()
    {
        // Static because the handler lambda must capture nothing to convert to a QtMessageHandler.
        static QStringList lines;
        lines.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext &context, const QString &text) {
                // Only debug lines of the zelk.logvault category are kept.
                if (type == QtDebugMsg && QLatin1String(context.category) == QLatin1String("zelk.logvault"))
                    lines << text;
            });
        const ProcessMap map = pumps();
        const QStringList found = templateInstances(map, {QStringLiteral("FLOW"), QStringLiteral("TEMP")});
        // Restored before any QCOMPARE, which returns from the test on failure and would leave the
        // handler installed.
        qInstallMessageHandler(previous);
        QCOMPARE(found, (QStringList{"PUMP1", "PUMP2"}));
        // Only names ending in FLOW are looked at; the stem is the name less the parameter and one
        // more character, so PUMP2_OVERFLOW gives "PUMP2_OVE", and PUMP3 is dropped on its missing
        // TEMP.
        const QStringList expected{
            "check proc list for param 'FLOW'. proc name 'PUMP1_FLOW'. prefix 'PUMP1'",
            "add to available indexes. prefix 'PUMP1'.",
            "check proc list for param 'FLOW'. proc name 'PUMP2_FLOW'. prefix 'PUMP2'",
            "add to available indexes. prefix 'PUMP2'.",
            "check proc list for param 'FLOW'. proc name 'PUMP2_OVERFLOW'. prefix 'PUMP2_OVE'",
            "proc map doesn't contain 'PUMP2_OVE_FLOW'. From 'PUMP2_OVE' and 'FLOW'",
            "check proc list for param 'FLOW'. proc name 'PUMP3_FLOW'. prefix 'PUMP3'",
            "proc map doesn't contain 'PUMP3_TEMP'. From 'PUMP3' and 'TEMP'",
        };
        QCOMPARE(lines, expected);
    }

    void application()
    {
        ProcessMap map = pumps();
        // Rows are read from PUMP1's records; the first carries device PUMP1.
        QList<TemplateRow> rows{templateRowOf(map, QStringLiteral("PUMP1_"), QStringLiteral("FLOW")),
                                templateRowOf(map, QStringLiteral("PUMP1_"), QStringLiteral("TEMP"))};
        QCOMPARE(rows.at(0).device, QStringLiteral("PUMP1"));
        QCOMPARE(prefixBase(QStringLiteral("PUMP1_")), QStringLiteral("PUMP1"));
        QCOMPARE(prefixBase(QStringLiteral("PUMP1")), QStringLiteral("PUMP1"));
        // A typed instance that has no processes changes nothing.
        const QStringList changed =
            applyTemplate(map, QStringLiteral("PUMP1_"), {QStringLiteral("PUMP2"), QStringLiteral("NONE")}, rows);
        // NONE has no records, so only PUMP2's two change.
        QCOMPARE(changed, (QStringList{"PUMP2_FLOW", "PUMP2_TEMP"}));
        // PUMP2_FLOW loses its Keep group to Operators and takes level 4, its OK text turns PUMP1
        // into PUMP2, and the Fail text, holding no PUMP1, is copied as is; PUMP2_TEMP takes
        // PUMP1_TEMP's empty fields with device PUMP2.
        QCOMPARE(dump(map, "PUMP2_FLOW"), QStringLiteral("PUMP2|Operators|4|PUMP2_FLOW OK|%alt_id%-FLOW Fail||||"));
        QCOMPARE(dump(map, "PUMP2_TEMP"), QStringLiteral("PUMP2||0||||||"));
        QCOMPARE(map.size(), size_t(7));
    }

    // The template on the records matches the rule written out plainly:
    // the base found left to right without overlaps, any instance length,
    // rows out of parameter order with one parameter twice (the later row
    // wins), parameters with many names between them, and fields that hold
    // the result already or another instance's.
    void applicationAsReplace_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("instance");
        QTest::addColumn<QString>("text");      // the template's fields
        QTest::addColumn<QString>("before");    // every field of the instance's records beforehand
        QTest::newRow("overlapping base") << "AA_" << "B" << "AAAA AAA" << "old";
        // Base "D1" and instance "DEVICE22" turn "D1 at D1_Z, D1" into "DEVICE22 at DEVICE22_Z,
        // DEVICE22".
        QTest::newRow("longer instance") << "D1_" << "DEVICE22" << "D1 at D1_Z, D1" << "";
        QTest::newRow("shorter instance") << "DEV1_" << "D" << "xDEV1DEV1y" << "old";
        QTest::newRow("instance is the base") << "D1_" << "D1" << "D1_Z D1" << "D1_Z D1";
        QTest::newRow("no underscore, empty base") << "_" << "D2" << "_Z D2" << "old";
        QTest::newRow("no occurrence") << "D1_" << "D2" << "plain" << "plain";
        // Fields already holding the result, or another instance's result, must be overwritten the
        // same way by both.
        QTest::newRow("result already there") << "D1_" << "D2" << "D1_Z ok D1" << "D2_Z ok D2";
        QTest::newRow("another instance's result") << "D1_" << "D2" << "D1_Z ok D1" << "D3_Z ok D3";
        QTest::newRow("same length, other text") << "D1_" << "D2" << "D1 ok" << "D2 no";
    }
    void applicationAsReplace()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, instance);
        QFETCH(QString, text);
        QFETCH(QString, before);
        const QString base = prefixBase(prefix);
        QStringList parameters{"Z", "A", "M"};
        for (int i = 0; i < 9; ++i)
            parameters << QStringLiteral("A%1").arg(i);   // names between A and M
        ProcessMap ours;
        // Records for the template stem, the instance and OTHER, each with every parameter; an
        // empty base uses "T" as the template stem. Device, OK and Latched start as `before`, Fail
        // as "kept".
        const QString templateStem = base.isEmpty() ? QStringLiteral("T") : base;
        for (const QString &stem : {templateStem, instance, QStringLiteral("OTHER")}) {
            for (const QString &parameter : parameters) {
                const QString name = stem + QLatin1Char('_') + parameter;
                auto record = std::make_unique<cProcess>(name);
                record->Device = record->OK = record->Latched = before;
                record->Fail = QStringLiteral("kept");
                ours.emplace(name, std::move(record));
            }
        }
        ProcessMap plain;
        // plain holds a copy of each record, so both applications start from equal maps.
        for (const auto &entry : ours)
            plain.emplace(entry.first, std::make_unique<cProcess>(*entry.second));
        QList<TemplateRow> rows;
        // Rows out of parameter order, A twice and NONE without a record; the level is the row's
        // index, so the later A row (level 3) is seen to win over the earlier one (level 1).
        for (const char *parameter : {"Z", "A", "M", "A", "NONE"}) {
            TemplateRow row;
            row.parameter = QLatin1String(parameter);
            row.device = text;
            row.group = QStringLiteral("G %1").arg(base);   // never replaced
            row.level = int(rows.size());
            for (QString &t : row.texts)
                t = text + QLatin1String(parameter);
            // Ack is emptied to cover an empty template text.
            row.texts[kBulkAck].clear();
            rows << row;
        }
        // The instance comes twice, with MISSING between.
        const QStringList instances{instance, QStringLiteral("MISSING"), instance};
        QCOMPARE(applyTemplate(ours, prefix, instances, rows), plainApply(plain, prefix, instances, rows));
        QCOMPARE(dumpAll(ours), dumpAll(plain));
    }

    // The instance search along names of other lengths and stems reached
    // through a character other than "_", against the rule written out.
    void instancesAsSearch()
    {
        ProcessMap map;
        const QStringList names{"P_X", "P_Y", "PA_X", "PA_X1", "PA_X2", "PA_X3", "PA_X4", "PA_X5", "PA_Y",
                                "PAQX", "Q_Y", "QQX", "_X", "_Y", "X", "QQ_X", "QQ_Y", "R_Y", "R_X"};
        for (const QString &name : names)
            map.emplace(name, std::make_unique<cProcess>(name));
        for (const QStringList &parameters : {QStringList{"X", "Y"}, QStringList{"Y", "X"}, QStringList{"X", "X"},
                                              QStringList{"X1", "X", "X5"}, QStringList{""}}) {
            QStringList expected;
            // The rule: each name ending in the first parameter, less that parameter and one more
            // character, is a stem when stem + '_' + every parameter has a record.
            for (const auto &entry : map) {
                if (!entry.first.endsWith(parameters.first()))
                    continue;
                QString stem = entry.first;
                stem.chop(parameters.first().size() + 1);
                bool all = true;
                for (const QString &parameter : parameters)
                    all = all && findProcess(map, stem + QLatin1Char('_') + parameter);
                if (all)
                    expected << stem;
            }
            QCOMPARE(templateInstances(map, parameters), expected);
        }
        // In the map's name order, where '_' sorts after letters: PAQX and PA_X both give PA, then
        // P_X, QQ_X and R_X; QQX gives Q, which has no Q_X; X and _X both give the empty stem,
        // since chopping two characters from "X" empties it.
        QCOMPARE(templateInstances(map, {"X", "Y"}), (QStringList{"PA", "PA", "P", "QQ", "R", "", ""}));
    }

    // Ten thousand processes: a thousand devices of ten parameters.
    void manyProcesses()
    {
        ProcessMap map;
        for (int d = 0; d < 1000; ++d) {
            for (int p = 0; p < 10; ++p) {
                // Names run DEV0000_P0 to DEV0999_P9, the device number padded to four digits.
                const QString name = QStringLiteral("DEV%1_P%2").arg(d, 4, 10, QLatin1Char('0')).arg(p);
                map.emplace(name, std::make_unique<cProcess>(name));
            }
        }
        const QStringList parameters = templateParameters(map, QStringLiteral("DEV0000_"));
        QCOMPARE(parameters.size(), 10);
        // Every device holds all ten parameters, so each of the thousand is an instance.
        QCOMPARE(templateInstances(map, parameters).size(), 1000);
    }

    // The selection's records: each once, in name order, whatever order
    // the rows came in; names without a record left out.
    void recordsOfNames_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("records");
        QTest::newRow("in order") << QStringList{"PUMP1_FLOW", "PUMP1_TEMP"}
                                  << QStringList{"PUMP1_FLOW", "PUMP1_TEMP"};
        QTest::newRow("out of order") << QStringList{"PUMP2_FLOW", "PUMP1_FLOW", "PUMP1_TEMP"}
                                      << QStringList{"PUMP1_FLOW", "PUMP1_TEMP", "PUMP2_FLOW"};
        QTest::newRow("twice") << QStringList{"PUMP1_TEMP", "PUMP1_FLOW", "PUMP1_TEMP"}
                               << QStringList{"PUMP1_FLOW", "PUMP1_TEMP"};
        // PUMP0 and ZZZ have no record and are left out.
        QTest::newRow("without a record") << QStringList{"PUMP0", "PUMP1_TEMP", "ZZZ"} << QStringList{"PUMP1_TEMP"};
        QTest::newRow("none") << QStringList{} << QStringList{};
    }
    void recordsOfNames()
    {
        QFETCH(QStringList, names);
        const ProcessMap map = pumps();
        QStringList got;
        for (const cProcess *p : recordsNamed(map, names))
            got << p->name;
        QTEST(got, "records");
    }
};

// Runs with a QCoreApplication only; the bulk operations need no widgets.
QTEST_GUILESS_MAIN(TestLogvaultBulkEdit)
#include "tst_bulkedit.moc"
