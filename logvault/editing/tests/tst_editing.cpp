// The database-output page's widget-free operations: the clipboard rows
// (copy, paste, their round trip and the lines a paste takes), the process
// filter, the display-name rules and the table editor's packed rows.

#include "logvault/editing/clipboardrows.h"
#include "logvault/editing/displayname.h"
#include "logvault/editing/processfilter.h"
#include "logvault/editing/tabledata.h"

#include <QTest>

using namespace logvault;

namespace {

// The map takes ownership of each record. Only the name, Device, Level and OK are set, and the
// other fields keep their defaults.
void add(ProcessMap &map, const QString &name, const QString &device = QString(), int level = 0,
         const QString &ok = QString())
{
    auto p = std::make_unique<cProcess>(name);
    p->Device = device;
    p->Level = level;
    p->OK = ok;
    map.emplace(name, std::move(p));
}

QString dump(const cProcess *p)
{
    // Joins the nine fields after the name with "|", so a fresh record dumps as "||0||||||".
    return QStringList{p->Device, p->UserGroup, QString::number(p->Level), p->OK, p->Fail,
                       p->Ack, p->Ignore, p->Latched, p->Unknown}
        .join(QLatin1Char('|'));
}

} // namespace

class TestLogvaultEditing : public QObject
{
    Q_OBJECT

private slots:
    void copyText()
    {
        ProcessMap map;
        // clipboardText writes the header and then one tab-separated line of ten cells for each
        // asked name that has a record, in the order asked. The header ends with a tab before its
        // newline, the last row has no newline, and text such as "%alt_id%" is copied as it is.
        add(map, "PUMP1_FLOW", "PUMP1", 4, "PUMP1_FLOW OK");
        cProcess *p = findProcess(map, "PUMP1_FLOW");
        p->UserGroup = "Operators";
        p->Fail = "%alt_id%-FLOW Fail";
        p->Ack = "PUMP1_FLOW Ack.";
        add(map, "B");
        // Rows in the order asked; a name without a record gives none.
        QCOMPARE(clipboardText(map, {"PUMP1_FLOW", "Gone", "B"}),
                 QStringLiteral("Process\tDevice\tGroup\tLevel (0-5)\tOk\tFail\tAck.\tIgnore\tLatched\tUnknown\t\n"
                                "PUMP1_FLOW\tPUMP1\tOperators\t4\tPUMP1_FLOW OK\t%alt_id%-FLOW Fail\t"
                                "PUMP1_FLOW Ack.\t\t\t\n"
                                "B\t\t\t0\t\t\t\t\t\t"));
        // With no names asked, the text is the header alone.
        QCOMPARE(clipboardText(map, {}), clipboardHeader());
    }

    void roundTrip()
    {
        ProcessMap source;
        add(source, "A", "DevA", 3, "a ok");
        add(source, "B", "DevB", 9, "b ok");
        findProcess(source, "B")->Latched = "latched";
        findProcess(source, "B")->Unknown = "unknown";
        // A copy pasted back: A and B match by name and the header line matches nothing, so two
        // rows are taken.
        const QString text = clipboardText(source, {"A", "B"});
        ProcessMap target;
        add(target, "A");
        add(target, "B");
        add(target, "C", "keep");
        QCOMPARE(pasteProcessRows(text, target), 2);
        QCOMPARE(dump(findProcess(target, "A")), dump(findProcess(source, "A")));
        QCOMPARE(dump(findProcess(target, "B")), dump(findProcess(source, "B")));
        // C is absent from the pasted text and keeps its values. Pasting never adds records, so
        // the map still holds three.
        QCOMPARE(dump(findProcess(target, "C")), QStringLiteral("keep||0||||||"));
        QCOMPARE(target.size(), size_t(3));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("onlyA");
        QTest::addColumn<QString>("a");
        QTest::addColumn<int>("taken");
        // A starts with Device "dev", Level 2 and OK "ok". Each row gives A's dump after the paste
        // and the number of rows taken.
        const QString start = QStringLiteral("dev||2|ok|||||");
        // Only the cells given are written, so with three cells Level and OK keep their values.
        QTest::newRow("three cells") << "A\tD2\tG2" << false << "D2|G2|2|ok|||||" << 1;
        QTest::newRow("cells trimmed") << "A\t D2 \t G2 \t 4 " << false << "D2|G2|4|ok|||||" << 1;
        // The name cell is matched exactly, so "A " finds no record, while the other cells are
        // trimmed.
        QTest::newRow("name not trimmed") << "A \tD2" << false << start << 0;
        QTest::newRow("header matches nothing") << clipboardHeader() << false << start << 0;
        // An empty cell clears its field, and a level that is not a number becomes 0. A level
        // outside 0-5 is kept.
        QTest::newRow("level not a number") << "A\t\t\tx" << false << "||0|ok|||||" << 1;
        QTest::newRow("level kept as given") << "A\t\t\t9" << false << "||9|ok|||||" << 1;
        // CR LF line ends are removed, so "D2" arrives without a "\r".
        QTest::newRow("CR LF") << "A\tD2\r\nB\tDB\r\n" << false << "D2||2|ok|||||" << 2;
        // Cells past the tenth are dropped.
        QTest::newRow("more than ten cells")
            << "A\td\tg\t1\to\tf\tk\ti\tl\tu\textra\tmore" << false << "d|g|1|o|f|k|i|l|u" << 1;
        // A line holding only a matching name counts as taken but changes nothing.
        QTest::newRow("name only") << "A" << false << start << 1;
        QTest::newRow("empty lines") << "\n\n\nA\tX\n\n" << false << "X||2|ok|||||" << 1;
        // With a chosen set, a row for a record outside it is neither written nor counted.
        QTest::newRow("not among the chosen") << "B\tX\nA\tY" << true << "Y||2|ok|||||" << 1;
        QTest::newRow("empty") << "" << false << start << 0;
        // Built with an explicit length so the trailing zero byte stays in the text.
        QTest::newRow("binary") << QString::fromLatin1("\x01\x02\tA\x7f\x00", 6) << false << start << 0;
    }
    void paste()
    {
        QFETCH(QString, text);
        QFETCH(bool, onlyA);
        QFETCH(QString, a);
        QFETCH(int, taken);
        ProcessMap map;
        add(map, "A", "dev", 2, "ok");
        add(map, "B");
        const QSet<QString> only{QStringLiteral("A")};
        // nullptr lets every record be pasted into, and the count returned is the number of rows
        // written.
        QCOMPARE(pasteProcessRows(text, map, onlyA ? &only : nullptr), taken);
        QCOMPARE(dump(findProcess(map, "A")), a);
        // Pasting only updates existing records, so the map still holds two.
        QCOMPARE(map.size(), size_t(2));
    }

    void manyLines()
    {
        ProcessMap map;
        add(map, "A");
        QString text;
        // 200000 lines name no record, followed by one that does and has no line end. Every line
        // is read, and only that last one is taken.
        for (int i = 0; i < 200000; ++i)
            text += QStringLiteral("P%1\tx\n").arg(i);
        text += QStringLiteral("A\tlast");
        QCOMPARE(pasteProcessRows(text, map), 1);
        QCOMPARE(findProcess(map, "A")->Device, QStringLiteral("last"));
    }

    // A row as the server packs it: plain columns (numbers, dates) end at
    // ",", others carry their length; NULL, a zero date, a text holding
    // "," and ":", bytes, and cut or overlong input (never read past it).
    void packedRows_data()
    {
        QTest::addColumn<QByteArray>("packed");
        QTest::addColumn<QString>("cells");
        // The explicit length of 32 keeps the zero byte, from 2 + 20 + 5 + 5 bytes. "3:" then
        // covers \x00, \xff and "A" in the bytes column, shown as the hex "00ff41".
        QTest::newRow("values") << QByteArray("7,2017-10-01 00:00:01,3:abc3:\x00\xff" "A", 32)
                                << "T7|T2017-10-01 00:00:01|Tabc|B00ff41";
        // "N" marks NULL in any column, a zero date in a date column reads as kind Z, and "0:" is
        // an empty byte value.
        QTest::newRow("nulls and zero date") << QByteArray("N,0000-00-00 00:00:00,N0:")
                                             << "N|Z|N|B";
        QTest::newRow("separators in text") << QByteArray("-12.5,2017-10-01,5:a,b:c2:zz")
                                            << "T-12.5|T2017-10-01|Ta,b:c|B7a7a";
        // Columns missing at the end read as NULL, and a length that runs past the input takes
        // only the bytes that are there.
        QTest::newRow("cut") << QByteArray("1") << "T1|N|N|N";
        QTest::newRow("overlong") << QByteArray("1,x,99:ab") << "T1|Tx|Tab|N";
        QTest::newRow("empty") << QByteArray() << "N|N|N|N";
        // A length prefix may have more than two digits.
        QTest::newRow("long text") << (QByteArray("1,2,300:") + QByteArray(300, 'q') + "0:")
                                   << "T1|T2|T" + QString(300, QLatin1Char('q')) + "|B";
    }

    void packedRows()
    {
        QFETCH(QByteArray, packed);
        QFETCH(QString, cells);
        TableData t;
        TableColumn number, date, text, bytes;
        // The four columns match the rows: the number is plain, the date is plain and dateTime,
        // the text is length-prefixed and the bytes are binary.
        number.plain = true;
        date.plain = date.dateTime = true;
        bytes.binary = true;
        t.columns = {number, date, text, bytes};
        const QByteArray row = t.unpack(packed);
        QStringList got;
        for (const TableCell &c : TableData::decode(row)) {
            // Indexed by the cell kind, so the kinds must run in the order null, text, bytes, zero
            // date.
            const char kind[] = {'N', 'T', 'B', 'Z'};
            got << QLatin1Char(kind[int(c.kind)]) + c.shown();
        }
        QCOMPARE(got.join(QLatin1Char('|')), cells);
        // A row read from the server and the same cells written back are
        // the same bytes.
        QCOMPARE(TableData::encode(TableData::decode(row)), row);
    }

    void filter_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("passing");
        // Records: Pump_A Level 0, pump_b Level 3, Tank Level 9; Xtra has none.
        QTest::newRow("all") << "" << 0 << "Pump_A,pump_b,Tank,Xtra";
        // The pattern is matched case-sensitively anywhere in the name. "*", "?" and "[set]" are
        // wildcards, while a "[" left open and a "." are plain characters.
        QTest::newRow("case counts") << "pump" << 0 << "pump_b";
        QTest::newRow("contains") << "um" << 0 << "Pump_A,pump_b";
        QTest::newRow("star") << "P*A" << 0 << "Pump_A";
        QTest::newRow("question") << "a?k" << 0 << "Tank";
        QTest::newRow("set") << "_[ab]" << 0 << "pump_b";
        QTest::newRow("unclosed set is text") << "_[b" << 0 << "";
        QTest::newRow("a dot is a dot") << "p.m" << 0 << "";
        // A level of 0 sets no filter. Otherwise a record passes when its Level is one less than
        // the value, and a name without a record passes any level filter.
        QTest::newRow("not set") << "" << 1 << "Pump_A,Xtra";
        QTest::newRow("level 3") << "" << 4 << "pump_b,Xtra";
        QTest::newRow("level and pattern") << "ump" << 4 << "pump_b";
        // Tank's Level 9 can pass only with the level filter off.
        QTest::newRow("level 9 only unfiltered") << "Tank" << 1 << "";
    }
    void filter()
    {
        QFETCH(QString, pattern);
        QFETCH(int, level);
        QFETCH(QString, passing);
        ProcessMap map;
        add(map, "Pump_A", QString(), 0);
        add(map, "pump_b", QString(), 3);
        add(map, "Tank", QString(), 9);
        const ProcessFilter f(pattern, level);
        QStringList out;
        for (const char *name : {"Pump_A", "pump_b", "Tank", "Xtra"}) {
            // findProcess finds no record for Xtra, and passes is given that empty result.
            if (f.passes(QLatin1String(name), findProcess(map, QLatin1String(name))))
                out << QLatin1String(name);
        }
        QCOMPARE(out.join(QLatin1Char(',')), passing);
    }

    void displayNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ok");
        QTest::newRow("plain") << "Hall log" << true;
        QTest::newRow("slash is fine") << "Hall/log" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("leading blank") << " Hall" << false;
        QTest::newRow("trailing blank") << "Hall " << false;
        QTest::newRow("semicolon") << "Hall;log" << false;
        QTest::newRow("control") << "Hall\tlog" << false;
        // The file holds Latin-1, and the module list reads at most 255 bytes.
        QTest::newRow("Latin-1") << QStringLiteral("Kessel \u00e9\u00ff") << true;
        QTest::newRow("beyond Latin-1") << QStringLiteral("Kessel \u03a9") << false;
        // 255 Latin-1 characters make 255 bytes, so this is the longest name accepted.
        QTest::newRow("255 bytes") << QString(255, QLatin1Char('n')) << true;
        QTest::newRow("256 bytes") << QString(256, QLatin1Char('n')) << false;
    }
    void displayNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, ok);
        // An empty problem text means the name is accepted.
        QCOMPARE(displayNameProblem(name).isEmpty(), ok);
    }
};

// Runs the slots under a QCoreApplication, with no widgets.
QTEST_GUILESS_MAIN(TestLogvaultEditing)
#include "tst_editing.moc"
