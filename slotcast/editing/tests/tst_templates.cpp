// Slot templates free of widgets: the [Templates] line, the parameters'
// description file, what applying assigns and reports, and how a template
// of a module file is taken when its description file is there, missing or
// not yet arrived.

#include "slotcast/editing/devtemplate.h"
#include "slotcast/editing/templates.h"

#include "amp_template.h"

#include "config_alarm_utilities/tests/file_bytes.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QDir>
#include <QDomElement>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace slotcast;
using slotcast::test::amp;

namespace {

// Writes a file, making its folder first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeAll(path, bytes);
}


// Keys each template by its name and stores a fresh copy; a later template with the same name
// replaces the earlier one.
TemplateDict dictOf(const QList<devTemplate> &list)
{
    TemplateDict d;
    for (const devTemplate &t : list)
        d[t.name()] = std::make_unique<devTemplate>(t);
    return d;
}

} // namespace

class TestTemplates : public QObject
{
    Q_OBJECT

private slots:
    // Each row is a [Templates] line and the name, base slot, slot offset and prefix it must parse
    // to. A bare name gives 0, 1 and an empty prefix, while a value-only line gives base 7 with
    // offset 0. Non-numeric fields read as 0. Only the outer quotes are stripped ("O'Brien"), and
    // commas and equals signs inside them stay. A lone quote is kept as the prefix.
    void parseLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("quoted") << "amp=100,10,'AMP1'" << "amp" << 100 << 10 << "AMP1";
        QTest::newRow("comma in prefix") << "amp=5,2,'a,b'" << "amp" << 5 << 2 << "a,b";
        QTest::newRow("plain prefix") << "amp=5,2,plain" << "amp" << 5 << 2 << "plain";
        QTest::newRow("bare name") << "amp" << "amp" << 0 << 1 << "";
        QTest::newRow("quote inside") << "Racks=100,20,'O'Brien'" << "Racks" << 100 << 20 << "O'Brien";
        QTest::newRow("equals inside") << "r=1,2,'a=b'" << "r" << 1 << 2 << "a=b";
        QTest::newRow("no numbers") << "r=x,y,'p'" << "r" << 0 << 0 << "p";
        QTest::newRow("one quote") << "r=1,2,'" << "r" << 1 << 2 << "'";
        QTest::newRow("value only base") << "r=7" << "r" << 7 << 0 << "";
    }
    void parseLine()
    {
        QFETCH(QString, line);
        const devTemplate t(line);
        QTEST(t.name(), "name");
        QTEST(t.baseSlot, "base");
        QTEST(t.slotOffset, "offset");
        QTEST(t.prefix, "prefix");
        // A parsed line never carries instances or parameter slots; those come from the
        // [Instances] line and the description file.
        QVERIFY(t.instanceNames.isEmpty());
        QVERIFY(t.paramSlots.isEmpty());
        // What is written reads back the same.
        const devTemplate again(t.templateLine());
        QCOMPARE(again.name(), t.name());
        QCOMPARE(again.baseSlot, t.baseSlot);
        QCOMPARE(again.slotOffset, t.slotOffset);
        QCOMPARE(again.prefix, t.prefix);
    }

    void sectionsAndInstances()
    {
        devTemplate none(QStringLiteral("zed"));
        // A lone comma yields no instance names, so empty entries are dropped.
        none.setInstancesText(QStringLiteral(","));
        QVERIFY(none.instanceNames.isEmpty());
        const TemplateDict d = dictOf({none, amp()});
        QStringList t, i;
        templateSectionLines(d, &t, &i);
        // zed is passed first, yet amp's lines come first. A template without instances still
        // writes an instances line ("zed=,"), and every instances line ends with a comma.
        QCOMPARE(t, (QStringList{"amp=100,10,'AMP'", "zed=0,1,''"}));
        QCOMPARE(i, (QStringList{"amp=AMP1,AMP2,", "zed=,"}));
        // Lines paired by name; a template without instances line is known.
        const QList<TemplateLines> pairs
            = pairTemplateLines({"b=1,1,''", "a=2,2,''", "b=9,9,''"}, {"a=X,", "c=Y,", "a=Z,"});
        // Three template lines give two pairs: the repeated "b" is dropped, "a" takes its first
        // instances line "a=X,", and "c" has no template line so yields nothing. Pairs follow the
        // template lines' order.
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(pairs.at(0).templateLine, QStringLiteral("b=1,1,''"));
        QVERIFY(!pairs.at(0).hasInstances);
        QCOMPARE(pairs.at(1).instancesLine, QStringLiteral("a=X,"));
    }

    void applyExample()
    {
        // amp gives AMP1 and AMP2; AMP3 lacks "_warn"; "bmp" shares AMP2
        // (a clash); slots past 4090 are not held back.
        devTemplate a = amp();
        // GONE is the second instance, so AMP2 is the third: 100 + 2*10 = 120, and amp's
        // parameters add 1 and 2 to give 121 and 122.
        a.instanceNames = {QStringLiteral("AMP1"), QStringLiteral("GONE"), QStringLiteral("AMP2")};
        devTemplate b(QStringLiteral("bmp=4090,1,''"));
        // AMP9 is bmp's second instance: 4090 + 1*1 + 5 = 4096, which is beyond 4090 but still
        // assigned.
        b.paramSlots.insert(QStringLiteral("_fail"), 5);
        b.instanceNames = {QStringLiteral("AMP2"), QStringLiteral("AMP9")};
        // The existence check is membership in rows. No GONE process is there, so both of GONE's
        // are reported missing.
        const QSet<QString> rows{"AMP1_fail", "AMP1_warn", "AMP2_fail", "AMP2_warn", "AMP9_fail"};
        // bmp is passed first, yet amp's assignments come first and amp keeps AMP2_fail at 121.
        const ApplyPlan plan = planApply(dictOf({b, a}), [&](const QString &p) { return rows.contains(p); });
        QStringList got;
        for (const TemplateAssignment &x : plan.assigned)
            got << QStringLiteral("%1=%2/%3/%4").arg(x.process, x.templateName, x.instance).arg(x.slot);
        // The missing instance GONE still moves the base on: AMP2 at 120.
        QCOMPARE(got, (QStringList{"AMP1_fail=amp/AMP1/101", "AMP1_warn=amp/AMP1/102", "AMP2_fail=amp/AMP2/121",
                                   "AMP2_warn=amp/AMP2/122", "AMP9_fail=bmp/AMP9/4096"}));
        // Only AMP2_fail clashes, because bmp's only parameter is _fail.
        QCOMPARE(plan.clashes, QStringList{"AMP2_fail"});
        QCOMPARE(plan.missing, (QStringList{"GONE_fail", "GONE_warn"}));
        // Clashes come before missing processes. Each heading is followed by tab-indented names
        // and a blank line.
        QCOMPARE(applyWarningText(plan.clashes, plan.missing),
                 QStringLiteral("The following processes are defined in 2 or more instances:-\n\tAMP2_fail\n\n"
                                "The following processes do not exist:-\n\tGONE_fail\n\tGONE_warn\n\n"));
        // An empty section is left out altogether; with both empty the text is empty.
        QCOMPARE(applyWarningText({}, {"x"}), QStringLiteral("The following processes do not exist:-\n\tx\n\n"));
        QVERIFY(applyWarningText({}, {}).isEmpty());
        // amp's two instances times its two parameters give four claims.
        QCOMPARE(planClaims(amp()).size(), 4);
    }

    void description()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("S1_OutA_amp.xml"));
        devTemplate t = amp();
        // Without this parameter the file still matches the golden bytes, and reading it back
        // gives amp's parameters alone.
        t.paramSlots.insert(QStringLiteral("_off"), 5000);   // not written
        QVERIFY(t.saveDevDesc(path, QStringLiteral("S1_OutA_amp")));
        QCOMPARE(readAll(path), readAll(QFINDTESTDATA("golden/S1_OutA_amp.xml")));
        devTemplate back(QStringLiteral("amp"));
        QVERIFY(back.loadDevDesc(path, QStringLiteral("S1_OutA_amp")));
        QCOMPARE(back.paramSlots, amp().paramSlots);
        // No parameters: no file.
        t.paramSlots.clear();
        // Saving with no parameters succeeds and removes the file written above.
        QVERIFY(t.saveDevDesc(path, QStringLiteral("S1_OutA_amp")));
        QVERIFY(!QFile::exists(path));
        // Saving again when no file is there also succeeds.
        QVERIFY(t.saveDevDesc(path, QStringLiteral("S1_OutA_amp")));
    }

    // Every name, the writer's plain ones and those it escapes or drops
    // characters of, gives the bytes the shared writer makes of the whole
    // document.
    void descriptionAsTheWriterWritesIt()
    {
        // Names with markup characters, non-ASCII letters, tab and newline, a control character
        // and an empty name, with slots that are negative, zero and large.
        const QList<DescriptionParam> params{
            {QStringLiteral("Door_Open"), 7},
            {QStringLiteral("a&b<c>\"d'"), 12},
            {QStringLiteral("Pumpe \u00C4u\u00DFen \u20AC"), 4090},
            {QStringLiteral("tab\there\nnext"), -3},
            {QStringLiteral("ctl\x01gone"), 0},
            {QString(), 1},
            {QStringLiteral("plain-again.x"), 2},
        };
        // The expected bytes are built with the shared writer itself: each param gets the four
        // fixed attributes, then slot and name, in list order.
        zelk::XmlDocument doc = zelk::XmlDocument::newDescription(QStringLiteral("Site_Out"));
        for (const DescriptionParam &p : params) {
            QDomElement e = doc.dom().createElement(QStringLiteral("param"));
            e.setAttribute(QStringLiteral("template"), QStringLiteral("alarmButton"));
            e.setAttribute(QStringLiteral("access"), QStringLiteral("readwrite"));
            e.setAttribute(QStringLiteral("style"), QStringLiteral("popup_list"));
            e.setAttribute(QStringLiteral("class"), QStringLiteral("enum"));
            e.setAttribute(QStringLiteral("slot"), QString::number(p.slot));
            e.setAttribute(QStringLiteral("name"), p.name);
            doc.root().appendChild(e);
        }
        const QByteArray expected = doc.toBytes(4);
        QVERIFY(!expected.isEmpty());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Site_Out.xml"));
        QVERIFY(writeDescriptionFile(path, QStringLiteral("Site_Out"), params));
        QCOMPARE(readAll(path), expected);
        // Unlike saveDevDesc, an empty list still writes a file, holding only the bare description
        // element.
        QVERIFY(writeDescriptionFile(path, QStringLiteral("Site_Out"), {}));
        QCOMPARE(readAll(path), zelk::XmlDocument::newDescription(QStringLiteral("Site_Out")).toBytes(4));
    }

    void loadDevDesc_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("params");
        const QByteArray head = "<?xml version=\"1.0\"?>\n";
        // A repeated name keeps its last slot (a=4), negative and large slots are kept, and the
        // result lists keys in order.
        QTest::newRow("good") << head + "<device_description name=\"T\"><param name=\"a\" slot=\"3\"/>"
                                        "<param name=\"b\" slot=\"-2\"/><param name=\"c\" slot=\"9999\"/>"
                                        "<param name=\"a\" slot=\"4\"/></device_description>"
                              << true << "a=4,b=-2,c=9999";
        // An empty name, slot 0, a non-numeric slot and an element other than param are each
        // skipped, yet the load succeeds.
        QTest::newRow("skipped") << head + "<device_description name='T'><param name=\"\" slot=\"3\"/>"
                                           "<param name=\"z\" slot=\"0\"/><param name=\"y\" slot=\"x\"/>"
                                           "<other name=\"q\" slot=\"1\"/></device_description>"
                                 << true << "";
        // The root must be device_description and must name the expected type; a malformed or
        // empty file fails.
        QTest::newRow("other name") << head + "<device_description name=\"U\"/>" << false << "";
        QTest::newRow("other root") << head + "<devicetypes name=\"T\"/>" << false << "";
        QTest::newRow("not xml") << QByteArray("<device_description name=\"T\">") << false << "";
        QTest::newRow("empty") << QByteArray() << false << "";
    }
    void loadDevDesc()
    {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("T.xml"));
        QVERIFY(writeFile(path, bytes));
        // t starts with amp's parameters, yet every row expects only what the file gives, even
        // when the load fails, so the old slots never survive.
        devTemplate t = amp();
        QTEST(t.loadDevDesc(path, QStringLiteral("T")), "ok");
        QStringList got;
        for (auto it = t.paramSlots.cbegin(); it != t.paramSlots.cend(); ++it)
            got << it.key() + QLatin1Char('=') + QString::number(it.value());
        QTEST(got.join(QLatin1Char(',')), "params");
    }

    void loadFromModuleFile()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        // The fields are the template line, the instances line, and whether an instances line
        // exists.
        const TemplateLines lines{QStringLiteral("amp=100,10,'AMP'"), QStringLiteral("amp=AMP1,AMP2,"), true};
        devTemplate t;
        // The folder has not arrived: kept as its lines.
        QCOMPARE(loadTemplate(lines, root, QStringLiteral("S1_OutA"), false, &t), TemplateLoad::Keep);
        // Arrived without its file: a template without parameters.
        QCOMPARE(loadTemplate(lines, root, QStringLiteral("S1_OutA"), true, &t), TemplateLoad::Loaded);
        QCOMPARE(t.instanceNames, (QStringList{"AMP1", "AMP2"}));
        QVERIFY(t.paramSlots.isEmpty());
        // A file of another type: kept as its lines.
        const QString path = root + QStringLiteral("/config/devicetypes/S1_OutA_amp.xml");
        QVERIFY(writeFile(path, "<device_description name=\"S1_Other_amp\"/>"));
        // A description naming another type is not an error: the template is kept as its lines,
        // not loaded without parameters.
        QCOMPARE(loadTemplate(lines, root, QStringLiteral("S1_OutA"), true, &t), TemplateLoad::Keep);
        QVERIFY(writeFile(path, "<device_description name=\"S1_OutA_amp\"><param name=\"_x\" slot=\"4\"/>"
                               "</device_description>"));
        QCOMPARE(loadTemplate(lines, root, QStringLiteral("S1_OutA"), true, &t), TemplateLoad::Loaded);
        QCOMPARE(t.paramSlots.value(QStringLiteral("_x")), 4);
        // No [Instances] line: dropped; a name that cannot name a file: kept.
        QCOMPARE(loadTemplate({lines.templateLine, QString(), false}, root, QStringLiteral("S1_OutA"), true, &t),
                 TemplateLoad::Drop);
        // A slash in the name is kept as lines, not dropped or loaded.
        QCOMPARE(loadTemplate({QStringLiteral("a/b=1,1,''"), QStringLiteral("a/b=X,"), true}, root,
                              QStringLiteral("S1_OutA"), true, &t),
                 TemplateLoad::Keep);
        // templateNameProblem gives a non-empty text for a bad name (a comma or "..") and an empty
        // one for a good name.
        QVERIFY(!templateNameProblem(QStringLiteral("a,b")).isEmpty());
        QVERIFY(!templateNameProblem(QStringLiteral("..")).isEmpty());
        QVERIFY(templateNameProblem(QStringLiteral("amp")).isEmpty());
    }
};

// The tests run without widgets, under a core application.
QTEST_GUILESS_MAIN(TestTemplates)
#include "tst_templates.moc"
