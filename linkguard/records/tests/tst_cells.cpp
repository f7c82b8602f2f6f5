// The texts of the alarm flags, the cell parsers and the row constructor
// that builds an input from a pasted row.

#include "linkguard/records/alarmtypes.h"
#include "linkguard/records/cells.h"
#include "linkguard/records/cinput.h"
#include "linkguard/records/modulefile.h"

#include <QTest>

using namespace linkguard;

// Data-driven Qt tests: each slot with a _data companion runs once per row added there.
class TestCells : public QObject
{
    Q_OBJECT

private slots:
    void alarmTypeNamesAndCodes_data();
    void alarmTypeNamesAndCodes();
    void pasteOnlyCode();
    void bulkNames();
    void resilience_data();
    void resilience();
    void workstations_data();
    void workstations();
    void driverName_data();
    void driverName();
    void rowConstructor_data();
    void rowConstructor();
};

void TestCells::alarmTypeNamesAndCodes_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("name");
    // Indexed by flag value: presence 1, resilience 2, config 4, breakage 8. For example, 5 is
    // presence plus config, "Pres+Config", and 0 is the empty name.
    const char *names[] = {"", "Presence", "Resilience", "Pres+Res", "Config", "Pres+Config",
                           "Res+Config", "Pres+Res+Conf", "Breakage", "Pres+Break", "Res+Break",
                           "Pres+Res+Brk", "Config+Break", "Pres+Conf+Brk", "Res+Conf+Brk", "All"};
    for (int v = 0; v < 16; ++v)
        QTest::addRow("%d %s", v, names[v]) << v << QString::fromLatin1(names[v]);
}

void TestCells::alarmTypeNamesAndCodes()
{
    QFETCH(int, flags);
    QFETCH(QString, name);
    QCOMPARE(alarmTypeName(flags), name);
    // The field manager builds the same text from its ticked boxes.
    QCOMPARE(alarmTypeOfBoxes(flags & 1, flags & 2, flags & 4, flags & 8), name);
    // Every name reads back as its flags, in any letter case, and passes
    // both checks.
    QCOMPARE(alarmFlagsOfText(name), flags);
    QCOMPARE(alarmFlagsOfText(name.toLower()), flags);
    QVERIFY(isAlarmTypeEditText(name.toLower()));
    QVERIFY(isAlarmTypePasteText(name));
    // The empty name of flags 0 is in neither code list; the lists are compared in upper case.
    if (flags != 0) {
        QVERIFY(alarmTypeEditCodes().contains(name.toUpper()));
        QVERIFY(alarmTypePasteCodes().contains(name.toUpper()));
    }
}

void TestCells::pasteOnlyCode()
{
    // The paste list has one code more than the edit list: the four-flag spelling checked next,
    // which only pasting accepts.
    QCOMPARE(alarmTypeEditCodes().size(), 15);
    QCOMPARE(alarmTypePasteCodes().size(), 16);
    QVERIFY(isAlarmTypePasteText("pres+res+conf+brk"));
    QVERIFY(!isAlarmTypeEditText("PRES+RES+CONF+BRK"));
    QCOMPARE(alarmFlagsOfText("Pres+Res+Conf+Brk"), 15);
    // A trailing "+" or a forty-letter text is refused, and text that cannot be read gives flags
    // 0.
    QVERIFY(!isAlarmTypePasteText("Presence+"));
    QVERIFY(!isAlarmTypePasteText(QString(40, QLatin1Char('A'))));
    QCOMPARE(alarmFlagsOfText("Presence+"), 0);
}

void TestCells::bulkNames()
{
    QCOMPARE(bulkAlarmTypeNames().size(), 9);
    // The bits weigh presence 4, resilience 2, config 1, unlike the alarm flags. Indexes 0 and 1
    // both give 7, so the names are compared only from index 2. For example, bits 6 must name
    // "Pres+Res".
    const int bits[] = {0, 7, 7, 6, 5, 3, 4, 2, 1};
    for (int i = 0; i < 9; ++i) {
        QCOMPARE(bulkAlarmTypeIndex(bulkAlarmTypeNames().at(i)), i);
        QCOMPARE(bulkAlarmTypeBits(i), bits[i]);
        if (i > 1) {
            // The bits say the same as the name: 4 presence, 2 resilience,
            // 1 config.
            const int b = bits[i];
            QCOMPARE(alarmTypeOfBoxes(b & 4, b & 2, b & 1, false), bulkAlarmTypeNames().at(i));
        }
    }
    // Breakage has no bulk name, and an index of -1 gives no bits.
    QCOMPARE(bulkAlarmTypeIndex("Breakage"), -1);
    QCOMPARE(bulkAlarmTypeBits(-1), 0);
}

void TestCells::resilience_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("count");
    // The modes are 1 "No", 2 "Yes" and 3 a count. No and Yes carry counts 1 and 2. Text after the
    // count's digits, as in "(b)", is ignored. No digits, or a count beyond int, give 0, and
    // unknown or empty text gives mode 0.
    QTest::newRow("No") << "No" << 1 << 1;
    QTest::newRow("yes in any case") << "yEs" << 2 << 2;
    QTest::newRow("N:4") << "N:4" << 3 << 4;
    QTest::newRow("N:63") << "N:63" << 3 << 63;
    QTest::newRow("N:64") << "N:64" << 3 << 64;
    QTest::newRow("n:3(b)") << "n:3(b)" << 3 << 3;
    QTest::newRow("N: without digits") << "N:x" << 3 << 0;
    QTest::newRow("N: beyond int") << "N:99999999999" << 3 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("other") << "Maybe" << 0 << 0;
}

void TestCells::resilience()
{
    QFETCH(QString, text);
    QFETCH(int, mode);
    QFETCH(int, count);
    const ResilienceCell cell = parseResilience(text);
    QCOMPARE(cell.mode, mode);
    QCOMPARE(cell.count, count);
    // Text made from a mode reads back as that mode, and a counted mode is written as "N:<count>".
    if (mode != 0)
        QCOMPARE(parseResilience(resilienceText(mode, count)).mode, mode);
    if (mode == 3)
        QCOMPARE(resilienceText(mode, count), QStringLiteral("N:%1").arg(count));
}

void TestCells::workstations_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("3,7,12") << "3,7,12" << QList<int>{3, 7, 12};
    QTest::newRow("one") << "5" << QList<int>{5};
    QTest::newRow("empty") << "" << QList<int>{};
    // Parsing stops at the first piece that is not a number, including an empty piece. A repeated
    // number is kept here; the row test below shows the input keeps it once.
    QTest::newRow("text after the first") << "3,x" << QList<int>{3};
    QTest::newRow("empty piece stops") << "3,,7" << QList<int>{3};
    QTest::newRow("trailing comma") << "3,7," << QList<int>{3};
    QTest::newRow("letters") << "abc" << QList<int>{};
    QTest::newRow("repeat kept") << "4,4" << QList<int>{4, 4};
}

void TestCells::workstations()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, numbers);
    QCOMPARE(parseWorkstations(text).numbers(), numbers);
}

void TestCells::driverName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::newRow("drv:a:12") << "drv:a:12" << true << "drv:a" << 12;
    QTest::newRow("infodriver:12") << "infodriver:12" << true << "infodriver" << 12;
    QTest::newRow("a::") << "a::" << true << "a" << 0;
    // A text without a colon, or starting with one, is not read by name and gives no name and
    // number 0.
    QTest::newRow("no colon") << "infodriver" << false << "" << 0;
    QTest::newRow("colon first") << ":12" << false << "" << 0;
    QTest::newRow("empty") << "" << false << "" << 0;
}

void TestCells::driverName()
{
    QFETCH(QString, text);
    QFETCH(bool, byName);
    QFETCH(QString, name);
    QFETCH(int, number);
    const DriverNameCell cell = parseDriverName(text);
    QCOMPARE(cell.byName, byName);
    QCOMPARE(cell.name, name);
    QCOMPARE(cell.number, number);
}

void TestCells::rowConstructor_data()
{
    QTest::addColumn<QString>("row");
    QTest::addColumn<QByteArray>("written");
    // Cells follow the Column order: name, instance, device type, resilience, workstations, driver
    // name, alarm type, device number, slot number, valid. Here "N:3(b)" writes Resilience=3 and
    // slot 40 writes DriverNumber=40. Once any alarm flag is set, all four alarm lines are
    // written.
    QTest::newRow("numeric")
        << "Drv40\t\t\tN:3(b)\t3,7,12\t\tPres+Config\t250\t40\tVALID"
        << QByteArray("[Input_0009]\nName=Drv40\nSourceType=QvtDriverStatus\nDriverNumber=40\n"
                      "Resilience=3\nWorkstation1=3\nWorkstation2=7\nWorkstation3=12\n"
                      "PresenceAlarm=Yes\nResilienceAlarm=No\nConfigAlarm=Yes\nBreakageAlarm=No\n");
    // A non-empty instance cell writes DriverInstance in place of DriverNumber, and the device
    // type is not written.
    QTest::newRow("instance")
        << "Drv7_Presence\tDrv7\tRouterDrv\tYes\t3,5\t\tpresence\t250\t7\tVALID"
        << QByteArray("[Input_0009]\nName=Drv7_Presence\nSourceType=QvtDriverStatus\n"
                      "DriverInstance=Drv7\nResilience=Yes\nWorkstation1=3\nWorkstation2=5\n"
                      "PresenceAlarm=Yes\nResilienceAlarm=No\nConfigAlarm=No\nBreakageAlarm=No\n");
    QTest::newRow("by name, paste code of all four")
        << "Info12\t\t\tno\t3,5\tdrv:a:12\tPRES+RES+CONF+BRK\t250\t12"
        << QByteArray("[Input_0009]\nName=Info12\nSourceType=QvtDriverStatus\nDriverNumber=12\n"
                      "Resilience=No\nDriverName=drv:a\nWorkstation1=3\nWorkstation2=5\n"
                      "PresenceAlarm=Yes\nResilienceAlarm=Yes\nConfigAlarm=Yes\nBreakageAlarm=Yes\n");
    // A single cell: the missing cells read empty, giving DriverNumber=-1 and no resilience,
    // workstation or alarm lines.
    QTest::newRow("name only: neutral values")
        << "Lonely"
        << QByteArray("[Input_0009]\nName=Lonely\nSourceType=QvtDriverStatus\nDriverNumber=-1\n");
    // Unreadable cells fall back to the same neutral values, and cells beyond the tenth are
    // ignored.
    QTest::newRow("rubbish cells")
        << "R\t\t\tsometimes\tx,y\tnocolon\tPurple\tz\tq\tNOT VALID\textra\tmore"
        << QByteArray("[Input_0009]\nName=R\nSourceType=QvtDriverStatus\nDriverNumber=-1\n");
    // The repeated workstation 4 is written once.
    QTest::newRow("repeated workstation once")
        << "W\t\t\t\t4,4,5\t\t\t\t1"
        << QByteArray("[Input_0009]\nName=W\nSourceType=QvtDriverStatus\nDriverNumber=1\n"
                      "Workstation1=4\nWorkstation2=5\n");
}

void TestCells::rowConstructor()
{
    QFETCH(QString, row);
    QFETCH(QByteArray, written);
    // Number 9 gives the section name "Input_0009", padded to four digits.
    const cInput input(9, row.split(QLatin1Char('\t')));
    QByteArray out;
    input.write(out);
    QCOMPARE(out, written);

    // Written and read again, the input has the fields the row gave it
    // (the device type of an instance input is looked up, not stored).
    ModuleFile file;
    // A minimal [System] frame lets the written section be parsed back as one input.
    file.parse("[System]\nModule=linkguard\nName=M\nConfigTool=T\n" + out);
    QCOMPARE(int(file.inputs.size()), 1);
    cInput expected = input;
    // The parse has no documents, so the instance's number is not looked up and reads -1. The
    // device type is never stored in the file.
    if (expected.instanceMode) {
        expected.deviceType.clear();
        expected.driverNumber = -1;
    }
    QVERIFY(*file.inputs.front() == expected);
}

QTEST_GUILESS_MAIN(TestCells)
#include "tst_cells.moc"
