// The slot templates of the open output without a widget: which templates
// of a module file are read and which are kept as their lines, the lines
// written back, what the page is asked for each template taken in, kept
// templates taken in once their descriptions came, a copy's templates,
// the manager's edit, and the device-model ids a rename would repeat.

#include "slotcast/editing/outputtemplates.h"

#include "config_alarm_utilities/tests/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace slotcast;

namespace {

const QString kOutput = QStringLiteral("S1_OutA");

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeAll(path, bytes);
}

// The description file of the output's template `name` below root; with
// "!" after the name, one of another type.
bool describe(const QString &root, QString name)
{
    const bool other = name.endsWith(QLatin1Char('!'));
    name.remove(QLatin1Char('!'));
    const QString id = kOutput + QLatin1Char('_') + name;
    const QByteArray written = other ? QByteArrayLiteral("S1_Other") : id.toLatin1();
    return writeFile(root + QStringLiteral("/config/devicetypes/") + id + QStringLiteral(".xml"),
                     "<device_description name=\"" + written + "\"><param name=\"_x\" slot=\"4\"/>"
                     "</device_description>");
}

// What the page was asked, in order: "claim <name>", "added <name>".
struct Calls
{
    QStringList seen;
    OutputTemplates::Hooks hooks()
    {
        return {[this](const devTemplate &tpl) { seen << QStringLiteral("claim ") + tpl.name(); },
                [this](const QString &name) { seen << QStringLiteral("added ") + name; }};
    }
};

QStringList sections(const OutputTemplates &templates)
{
    QStringList tpl;
    QStringList inst;
    templates.sectionLines(tpl, inst);
    return tpl + inst;
}

} // namespace

class TestOutputTemplates : public QObject
{
    Q_OBJECT

private slots:
    // lines: the module file's [Templates] then [Instances] lines ("|"
    // between the two sections); described: templates whose description
    // files are there; synced: "config/devicetypes" arrived.
    void load_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("described");
        QTest::addColumn<bool>("synced");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("kept");
        QTest::addColumn<QStringList>("calls");

        const QString two = "amp=100,10,'AMP';fan=1,2,'FAN'|amp=AMP1,AMP2,;fan=F1,";
        const QStringList both{"claim amp", "added amp", "claim fan", "added fan"};
        QTest::newRow("folder not arrived: all kept") << two << QStringList{"amp", "fan"} << false << QStringList{}
                                                     << 2 << QStringList{};
        QTest::newRow("both described") << two << QStringList{"amp", "fan"} << true << QStringList{"amp", "fan"}
                                        << 0 << both;
        QTest::newRow("one without a description: read without parameters")
            << two << QStringList{"fan"} << true << QStringList{"amp", "fan"} << 0 << both;
        QTest::newRow("a description of another type: kept") << two << QStringList{"amp!", "fan"} << true
                                                             << QStringList{"fan"} << 1
                                                             << QStringList{"claim fan", "added fan"};
        QTest::newRow("no instances line: dropped") << "amp=100,10,'AMP';fan=1,2,'FAN'|fan=F1," << QStringList{"amp", "fan"}
                                                    << true << QStringList{"fan"} << 0
                                                    << QStringList{"claim fan", "added fan"};
        QTest::newRow("a name that cannot name a file: kept") << "a/b=1,1,''|a/b=X," << QStringList{} << true
                                                              << QStringList{} << 1 << QStringList{};
    }
    void load()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, described);
        QFETCH(bool, synced);
        QTemporaryDir dir;
        for (const QString &name : described)
            QVERIFY(describe(dir.path(), name));
        const QStringList templateLines = lines.section(QLatin1Char('|'), 0, 0).split(QLatin1Char(';'));
        const QStringList instanceLines = lines.section(QLatin1Char('|'), 1).split(QLatin1Char(';'));
        OutputTemplates templates;
        Calls calls;
        templates.load(templateLines, instanceLines, {dir.path(), kOutput, {}, synced}, nullptr, calls.hooks());
        QTEST(templates.names(), "names");
        QTEST(int(templates.kept().size()), "kept");
        QTEST(calls.seen, "calls");
        // Every template goes back to the file, a kept one as it was read.
        QStringList written = sections(templates);
        QStringList read = templateLines + instanceLines;
        written.sort();
        read.sort();
        if (templates.kept().isEmpty() && templates.names().size() == templateLines.size())
            QCOMPARE(written, read);
        for (const TemplateLines &kept : templates.kept())
            QVERIFY(written.contains(kept.templateLine));
    }

    // Kept templates are taken in once "config/devicetypes" came (one
    // whose description is another type's stays kept); the last save's
    // parameters win over the description's.
    void keptTemplatesComeLater()
    {
        QTemporaryDir dir;
        OutputTemplates templates;
        Calls calls;
        const QStringList tpl{"amp=100,10,'AMP'", "fan=1,2,'FAN'"};
        const QStringList inst{"amp=AMP1,", "fan=F1,"};
        templates.load(tpl, inst, {dir.path(), kOutput, {}, false}, nullptr, calls.hooks());
        QCOMPARE(templates.kept().size(), 2);
        QVERIFY(templates.resolveKept({dir.path(), kOutput, {}, false}, calls.hooks()));
        QCOMPARE(templates.kept().size(), 2);
        QVERIFY(calls.seen.isEmpty());
        QVERIFY(describe(dir.path(), QStringLiteral("amp!")));
        QVERIFY(describe(dir.path(), QStringLiteral("fan")));
        QVERIFY(templates.resolveKept({dir.path(), kOutput, {}, true}, calls.hooks()));
        QCOMPARE(templates.names(), QStringList{"fan"});
        QCOMPARE(calls.seen, (QStringList{"claim fan", "added fan"}));
        QCOMPARE(templates.kept().size(), 1);
        QCOMPARE(templates.dict().at(QStringLiteral("fan"))->paramSlots.value(QStringLiteral("_x")), 4);
        QCOMPARE(sections(templates), (QStringList{"fan=1,2,'FAN'", "amp=100,10,'AMP'", "fan=F1,", "amp=AMP1,"}));

        std::vector<devTemplate> saved(1);
        saved[0] = *templates.dict().at(QStringLiteral("fan"));
        saved[0].paramSlots[QStringLiteral("_x")] = 9;
        templates.load(tpl, inst, {dir.path(), kOutput, {}, true}, &saved, calls.hooks());
        QCOMPARE(templates.dict().at(QStringLiteral("fan"))->paramSlots.value(QStringLiteral("_x")), 9);
        QVERIFY(!templates.resolveKept({dir.path(), kOutput, {}, true}, calls.hooks()) || templates.kept().size() == 1);
    }

    // A copy's templates replace the dictionary and the kept lines of
    // their names; the manager's edit keeps a template read meanwhile.
    void replaceAndAdopt()
    {
        QTemporaryDir dir;
        OutputTemplates templates;
        Calls calls;
        templates.load({"amp=100,10,'AMP'"}, {"amp=AMP1,"}, {dir.path(), kOutput, {}, false}, nullptr, calls.hooks());
        QCOMPARE(templates.kept().size(), 1);
        std::vector<devTemplate> copies;
        copies.emplace_back(QStringLiteral("amp=5,1,'A'"));
        copies.emplace_back(QStringLiteral("pump=7,1,'P'"));
        calls.seen.clear();
        templates.replace(std::move(copies), calls.hooks());
        QCOMPARE(templates.names(), (QStringList{"amp", "pump"}));
        QVERIFY(templates.kept().isEmpty());
        QCOMPARE(calls.seen, (QStringList{"claim amp", "added amp", "claim pump", "added pump"}));

        TemplateDict edited;
        edited[QStringLiteral("amp")] = std::make_unique<devTemplate>(QStringLiteral("amp=50,5,'B'"));
        templates.adopt(std::move(edited));
        QCOMPARE(templates.names(), (QStringList{"amp", "pump"}));
        QCOMPARE(templates.dict().at(QStringLiteral("amp"))->baseSlot, 50);
    }

    // newName: the output's new name; others: the other outputs' names;
    // lists: what the device model lists hold; clash: the id repeated.
    void renameClash_data()
    {
        QTest::addColumn<QString>("newId");
        QTest::addColumn<QStringList>("otherIds");
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<QString>("clash");

        QTest::newRow("free") << "S1_OutB" << QStringList{"S1_Other"} << QByteArray() << "";
        QTest::newRow("another output's id") << "S1_Other" << QStringList{"S1_Other"} << QByteArray() << "S1_Other";
        QTest::newRow("another output under a template's id") << "S1_OutB" << QStringList{"S1_OutB_amp"}
                                                             << QByteArray() << "S1_OutB_amp";
        QTest::newRow("a type in the list") << "S1_OutB" << QStringList{} << QByteArray("<type id=\"S1_OutB\"/>")
                                            << "S1_OutB";
        QTest::newRow("its own earlier id is free") << "S1_Old" << QStringList{}
                                                    << QByteArray("<type id=\"S1_Old\"/>") << "";
    }
    void renameClash()
    {
        QFETCH(QString, newId);
        QFETCH(QStringList, otherIds);
        QFETCH(QByteArray, types);
        QTemporaryDir dir;
        if (!types.isEmpty())
            QVERIFY(writeFile(dir.path() + QStringLiteral("/config/devicetypes.xml"),
                              "<?xml version=\"1.0\"?>\n<devicetypes>" + types + "</devicetypes>\n"));
        OutputTemplates templates;
        Calls calls;
        templates.replace({devTemplate(QStringLiteral("amp=1,1,'A'"))}, calls.hooks());
        QTEST(templates.renameClash(dir.path(), kOutput, newId, {QStringLiteral("S1_Old")}, otherIds), "clash");
    }

    // A template name the manager refuses: its type id is another's in the
    // device model; the output's own types are free. The copy the manager
    // edits is the dictionary's, not the dictionary.
    void nameProblemAndCopy_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("problem");
        QTest::newRow("free") << "pump" << "";
        QTest::newRow("another's type") << "rack"
                                        << "The name would give the device model id \"S1_OutA_rack\", which is in use already.";
        QTest::newRow("its own template") << "amp" << "";
    }
    void nameProblemAndCopy()
    {
        QFETCH(QString, name);
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.path() + QStringLiteral("/config/devicetypes.xml"),
                          "<?xml version=\"1.0\"?>\n<devicetypes><type id=\"S1_OutA_rack\"/><type id=\"S1_OutA_amp\"/>"
                          "</devicetypes>\n"));
        OutputTemplates templates;
        Calls calls;
        templates.replace({devTemplate(QStringLiteral("amp=1,1,'A'"))}, calls.hooks());
        QTEST(templates.nameProblem(dir.path(), kOutput, name), "problem");
        TemplateDict copy = templates.copy();
        QCOMPARE(copy.size(), size_t(1));
        copy.at(QStringLiteral("amp"))->baseSlot = 9;
        QCOMPARE(templates.dict().at(QStringLiteral("amp"))->baseSlot, 1);
    }
};

QTEST_GUILESS_MAIN(TestOutputTemplates)
#include "tst_outputtemplates.moc"
