// Process records as the input plug-ins read and write them.

#include "config_alarm_utilities/modules/cprocess.h"
#include "config_alarm_utilities/modules/sections.h"

#include <QTest>

using namespace zelk;

using Keys = QMap<QString, QString>;

class TestProcessRecord : public QObject
{
    Q_OBJECT

private slots:
    void read_data();
    void read();
    void write_data();
    void write();
    void otherRuleIsNotWritten();
    void matching();
    void fromSplitFile();
};

// Rules are matched without regard to case and stored in upper case. For an INPUT record, "2,7"
// gives module 2 and input 7, a single "5" gives module 5 and input 0, and text that is not a
// number gives 0. Without Inputs, or without an INPUT rule, the module and input are both -1. An
// OR record drops empty list pieces, so "a,,b" gives {a, b}. An AND rule or no rule at all leaves
// the rule empty.
void TestProcessRecord::read_data()
{
    QTest::addColumn<Keys>("section");
    QTest::addColumn<QString>("rule");
    QTest::addColumn<int>("module");
    QTest::addColumn<int>("input");
    QTest::addColumn<QStringList>("inputs");
    QTest::addColumn<QString>("group");

    QTest::newRow("mixed-case Input") << Keys{{"Rule", "Input"}, {"Inputs", "2,7"}, {"Group", "G"}}
                                      << "INPUT" << 2 << 7 << QStringList() << "G";
    QTest::newRow("one number") << Keys{{"Rule", "INPUT"}, {"Inputs", "5"}} << "INPUT" << 5 << 0
                                << QStringList() << "";
    QTest::newRow("not numbers") << Keys{{"Rule", "input"}, {"Inputs", "a,b"}} << "INPUT" << 0
                                 << 0 << QStringList() << "";
    QTest::newRow("INPUT without Inputs") << Keys{{"Rule", "INPUT"}} << "INPUT" << -1 << -1
                                          << QStringList() << "";
    QTest::newRow("OR with empty pieces")
        << Keys{{"Rule", "or"}, {"Inputs", "a,,b"}, {"Group", "Pumps"}, {"Latch", "1"}} << "OR"
        << -1 << -1 << QStringList{"a", "b"} << "Pumps";
    QTest::newRow("AND") << Keys{{"Rule", "AND"}, {"Inputs", "a,b"}} << "" << -1 << -1
                         << QStringList() << "";
    QTest::newRow("no rule") << Keys{{"Inputs", "3,4"}} << "" << -1 << -1 << QStringList() << "";
}

void TestProcessRecord::read()
{
    QFETCH(Keys, section);
    QFETCH(QString, rule);
    QFETCH(int, module);
    QFETCH(int, input);
    QFETCH(QStringList, inputs);
    QFETCH(QString, group);
    // Checks every accessor. A record built from keys has no name.
    const auto expected = [&](const cProcess &p) {
        QCOMPARE(p.rule(), rule);
        QCOMPARE(p.module(), module);
        QCOMPARE(p.input(), input);
        QCOMPARE(p.inputs(), inputs);
        QCOMPARE(p.group(), group);
        QCOMPARE(p.name(), QString());
    };
    const cProcess p(section);
    expected(p);
    QCOMPARE(cProcess::isInputRule(section), rule == QLatin1String("INPUT"));
    // A record with no known rule is the input of no module, whatever module is asked about.
    if (rule.isEmpty()) {
        for (int m : {-1, 0, 3})
            QVERIFY(!p.isInput(m, 4));
    }

    // The same keys as the lines of a file, read from its Latin-1 bytes
    // (with a comment and a key of another spelling that must not count).
    QByteArray file = "[S]\n;Rule=INPUT\nrule=OR\n";
    // The keys are added after the decoy lines, in the QMap's sorted key order.
    for (auto it = section.cbegin(); it != section.cend(); ++it)
        file += it.key().toLatin1() + '=' + it.value().toLatin1() + '\n';
    int read = 0;
    forEachSection(QLatin1String(file), [&](const Latin1Section &s) {
        // forEachSection also reports the text before the first header as a section without one;
        // it is not counted as a record.
        if (!s.hasHeader)
            return;
        ++read;
        expected(cProcess(s));
    });
    QCOMPARE(read, 1);
}

// Kind 0 builds an INPUT record for module 3, input 12. Kind 1 builds an OR record whose first
// input is P_A. The names added afterwards follow in the order they were added. An empty added
// name shows as a trailing comma.
void TestProcessRecord::write_data()
{
    QTest::addColumn<int>("kind");  // 0 INPUT, 1 OR
    QTest::addColumn<QString>("group");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("inputs");

    QTest::newRow("input, no leading zeros") << 0 << "G" << QStringList() << "3,12";
    QTest::newRow("input without group") << 0 << "" << QStringList() << "3,12";
    QTest::newRow("or, one input") << 1 << "Pumps" << QStringList() << "P_A";
    QTest::newRow("or, names in order added, repeats kept")
        << 1 << "" << QStringList{"P_C", "P_B", "P_C"} << "P_A,P_C,P_B,P_C";
    QTest::newRow("or, text beyond Latin-1")
        << 1 << QString::fromUtf8("Gr\u00fc\u20ac") << QStringList{QString::fromUtf8("\u00e9\u4e2d"), ""}
        << QString::fromUtf8("P_A,\u00e9\u4e2d,");
}

void TestProcessRecord::write()
{
    QFETCH(int, kind);
    QFETCH(QString, group);
    QFETCH(QStringList, added);
    QFETCH(QString, inputs);
    // The OR constructor's third argument becomes the first entry of Inputs.
    cProcess p = kind == 0 ? cProcess(3, 12, group, QStringLiteral("P_X"))
                           : cProcess(QStringLiteral("Overall"), group, QStringLiteral("P_A"));
    for (const QString &name : added)
        p.addInput(name);
    // The stale pair must go: write() leaves exactly Rule, Group and Inputs, in that order, and
    // keeps Group even when it is empty.
    cProcess::KeyList keys{{"stale", "x"}};
    QVERIFY(p.write(keys));
    const cProcess::KeyList expected{{"Rule", kind == 0 ? "INPUT" : "OR"},
                                     {"Group", group},
                                     {"Inputs", inputs}};
    QCOMPARE(keys, expected);
    // The bytes for the file are those values in Latin-1.
    cProcess::Latin1Keys bytes{"stale", "x", "y"};
    // The bytes are expected to be what QString::toLatin1 makes of the text. Characters beyond
    // Latin-1, such as "€" and "中", come out as that conversion gives them.
    QVERIFY(p.write(bytes));
    QCOMPARE(QByteArray::fromStdString(bytes.rule), expected.at(0).second.toLatin1());
    QCOMPARE(QByteArray::fromStdString(bytes.group), group.toLatin1());
    QCOMPARE(QByteArray::fromStdString(bytes.inputs), inputs.toLatin1());
}

void TestProcessRecord::otherRuleIsNotWritten()
{
    const cProcess p(Keys{{"Rule", "TRUTH"}, {"Group", "G"}});
    cProcess::KeyList keys{{"stale", "x"}};
    // The warning is expected, not just allowed: QTest fails the test if this warning never
    // arrives.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^ZELK Acq :cProcess::write - no INPUT or OR rule"));
    // A refused write returns false and clears the output rather than leaving the stale pair.
    QVERIFY(!p.write(keys));
    QVERIFY(keys.isEmpty());
    cProcess::Latin1Keys bytes{"stale", "x", "y"};
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression("^ZELK Acq :cProcess::write - no INPUT or OR rule"));
    QVERIFY(!p.write(bytes));
    QVERIFY(bytes.rule.empty() && bytes.group.empty() && bytes.inputs.empty());
}

// isInput needs both the module and the input to match. usesInputs needs the module to match and
// any of the listed inputs, so an empty list never matches. An OR record has module -1 and matches
// neither test.
void TestProcessRecord::matching()
{
    const cProcess p(3, 12, QStringLiteral("G"), QStringLiteral("P"));
    QCOMPARE(p.name(), QStringLiteral("P"));
    QVERIFY(p.isInput(3, 12));
    QVERIFY(!p.isInput(3, 11));
    QVERIFY(!p.isInput(2, 12));
    QVERIFY(p.usesInputs(3, {1, 12}));
    QVERIFY(!p.usesInputs(4, {12}));
    QVERIFY(!p.usesInputs(3, {}));
    const cProcess orProc(QStringLiteral("O"), QString(), QStringLiteral("P"));
    QVERIFY(!orProc.isInput(3, 12));
    QVERIFY(!orProc.usesInputs(3, {12}));
    QCOMPARE(orProc.module(), -1);
}

void TestProcessRecord::fromSplitFile()
{
    const QString text = QStringLiteral(
        "[Pump_Overall]\r\nRule=OR\r\nGroup=Pumps\r\nLatch=1\r\nInputs=P_Pump1\r\n"
        "Notes=check weekly\r\n;comment\r\n[P_Pump1]\r\nRule=Input\r\nGroup=G\r\nInputs=3,1\r\n"
        "Inputs=3,2\r\n[Empty]\r\n");
    // The four sections are the empty part before the first header, Pump_Overall, P_Pump1 and
    // Empty. The comment line and the Notes key add no records.
    const QList<Section> sections = splitSections(text);
    QCOMPARE(sections.size(), 4);
    QVERIFY(!sections.at(0).hasHeader);
    QCOMPARE(sections.at(1).name, u"Pump_Overall");
    const cProcess overall(sections.at(1));
    QCOMPARE(overall.inputs(), QStringList{"P_Pump1"});
    const cProcess pump(sections.at(2));
    QVERIFY(pump.isInput(3, 2));  // a later key wins
    // The section's key map also keeps only the later of the two Inputs lines.
    QCOMPARE(sections.at(2).keyMap().value("Inputs"), QStringLiteral("3,2"));
    QVERIFY(!sections.at(3).hasKeys);

    // Read from the file's bytes: the same records.
    QList<cProcess> fromBytes;
    const QByteArray bytes = text.toLatin1();
    // Only the two sections that have keys become records; the part without a header and [Empty]
    // are skipped.
    forEachSection(QLatin1String(bytes), [&](const Latin1Section &s) {
        if (s.hasKeys)
            fromBytes << cProcess(s);
    });
    QCOMPARE(fromBytes.size(), 2);
    QCOMPARE(fromBytes.at(0).inputs(), QStringList{"P_Pump1"});
    QCOMPARE(fromBytes.at(0).group(), QStringLiteral("Pumps"));
    QVERIFY(fromBytes.at(1).isInput(3, 2));
}

QTEST_GUILESS_MAIN(TestProcessRecord)
#include "tst_process_record.moc"
