// The description file format without widgets: reading a type's file (new,
// refused, unreadable), the values of one parameter, copied parameters, the
// natural order and the template names.

#include "typeforge/constants.h"
#include "typeforge/records/description.h"
#include "platform/host/testsupport/other_user.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <sys/stat.h>
#include <unistd.h>

using namespace typeforge;

namespace {

// Opens the file for writing, truncating any earlier content, and fails unless every byte was
// written, so a short write is never mistaken for a prepared file.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Serialises a node with an indent of 1 so that two elements can be compared as text. A null node
// gives an empty string.
QString textOf(const QDomNode &node)
{
    QString out;
    QTextStream stream(&out);
    node.save(stream, 1);
    return out;
}

// Parses xml into doc and returns the root's first `param` child. The parse result is not checked:
// text that does not parse, or has no `param`, gives a null element.
QDomElement firstParam(const QString &xml, QDomDocument &doc)
{
    doc.setContent(xml);
    return doc.documentElement().firstChildElement(QStringLiteral("param"));
}

} // namespace

// Widget-free tests of the description records. Each slot builds its own documents or temporary
// folder, so no state passes from one test to the next.
class TestDescription : public QObject
{
    Q_OBJECT

private slots:
    void naturalOrder_data();
    void naturalOrder();
    void decimal_data();
    void decimal();
    void mappings();
    void calculated_data();
    void calculated();
    void rangeAndString();
    void removeClassChildren();
    void states();
    void readNew();
    void readRefused_data();
    void readRefused();
    void readUnreadable();
    void readUndeclared1252();
    void readListedAtOnce_data();
    void readListedAtOnce();
    void clipboard_data();
    void clipboard();
    void clipboardForm();
    void templates();
};

void TestDescription::naturalOrder_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("expected");
    // P2 against P10 compares the numbers 2 and 10, not the characters '2' and '1', so P2 sorts
    // first.
    QTest::newRow("P2 before P10") << "P2" << "P10" << -1;
    // Letters compare without case, so "Gain" is a prefix of "gain2" and the shorter text sorts
    // first.
    QTest::newRow("Gain before gain2") << "Gain" << "gain2" << -1;
    QTest::newRow("-5 before 3") << "-5" << "3" << -1;
    // Both number parts are worth 1, yet the expected result is -1, so equal values do not make
    // the texts equal.
    QTest::newRow("A01B before A1B") << "A01B" << "A1B" << -1;
    QTest::newRow("p10 equals P10") << "p10" << "P10" << 0;
    QTest::newRow("slot 9 before 10") << "9" << "10" << -1;
    QTest::newRow("empty first") << "" << "a" << -1;
    QTest::newRow("both empty") << "" << "" << 0;
    // Ignoring case, 'b' sorts after 'a', although 'b' comes after 'A' in code order as well.
    QTest::newRow("letters by code") << "b" << "A" << 1;
    // A number that does not fit in 32 bits counts as 0, and 0 sorts before 1.
    QTest::newRow("too big for 32 bits is 0") << "99999999999" << "1" << -1;
    QTest::newRow("nine digits before ten") << "999999999" << "1000000000" << -1;
    // 2147483648 is one past the int maximum, so it counts as 0, like the 11-digit row above.
    QTest::newRow("past the int range is 0") << "2147483648" << "1" << -1;
    QTest::newRow("leading zeros by value") << "P007" << "P7" << -1;
    // The whole of " +12 " reads as the number 12, so it sorts after 3.
    QTest::newRow("blanks and sign") << " +12 " << "3" << 1;
    QTest::newRow("underscore names") << "_9" << "_10" << -1;
    // Letters match without case, so the rows come down to 2 against 10.
    QTest::newRow("accented letters by upper case") << QString::fromUtf8("é2")
                                                    << QString::fromUtf8("É10") << -1;
}

void TestDescription::naturalOrder()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, expected);
    QCOMPARE(naturalCompare(a, b), expected);
    // Every row is also checked with its arguments swapped, which requires the comparison to be
    // antisymmetric.
    QCOMPARE(naturalCompare(b, a), -expected);
}

void TestDescription::decimal_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("slot");
    QTest::newRow("plain") << "17" << 17 << 17;
    // The slot column is the same text passed through slotOf, which holds the value to 0..4096. So
    // 5000 becomes 4096, and any negative value becomes 0.
    QTest::newRow("5000 held") << "5000" << 5000 << 4096;
    QTest::newRow("not a number") << "x" << 0 << 0;
    QTest::newRow("empty") << "" << 0 << 0;
    QTest::newRow("negative") << "-3" << -3 << 0;
    QTest::newRow("blanks") << " 12 " << 12 << 12;
    // The value is held to the int maximum, and slotOf then holds that to 4096.
    QTest::newRow("huge") << "123456789012345678901234567890" << 2147483647 << 4096;
    // The literal 2147483648 does not fit in an int, so the negative is formed as long long and
    // then converted to the int minimum.
    QTest::newRow("huge negative") << "-123456789012345678901234567890" << int(-2147483648LL) << 0;
    // Trailing letters make the whole text not a number, so the result is 0 rather than the
    // leading 12.
    QTest::newRow("trailing letters") << "12a" << 0 << 0;
    QTest::newRow("sign only") << "-" << 0 << 0;
}

void TestDescription::decimal()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QFETCH(int, slot);
    QCOMPARE(decimalValue(text), value);
    QDomDocument doc;
    // The text is HTML-escaped so that any quote or angle bracket stays inside the slot attribute.
    const QDomElement p = firstParam(
        QStringLiteral("<d><param slot=\"%1\"/></d>").arg(text.toHtmlEscaped()), doc);
    QCOMPARE(slotOf(p), slot);
}

void TestDescription::mappings()
{
    QCOMPARE(accessIndex("readonly"), 1);
    QCOMPARE(accessIndex("writeonly"), 2);
    // Access, class and case names are matched exactly, so a differently cased name falls to index
    // 0.
    QCOMPARE(accessIndex("ReadOnly"), 0);
    QCOMPARE(accessIndex(QString()), 0);
    QCOMPARE(accessText(0), QString("readwrite"));
    QCOMPARE(classIndex("Enum"), int(kNotSet));   // letter case counts
    QCOMPARE(classIndex("range"), int(kRange));
    QCOMPARE(caseIndex("title"), 3);
    QCOMPARE(caseIndex("Upper"), 0);
    // An index outside 0..3 writes the default "any".
    QCOMPARE(caseText(7), QString("any"));
    // The driver kind as the readers take it.
    for (const char *router : {"Router", "ROUTER", "router", "GRD", "grd"})
        QCOMPARE(driverIndex(router), 1);
    for (const char *gpi : {"GPI", "gpi", "GPID", "Gpid"})
        QCOMPARE(driverIndex(gpi), 2);
    for (const char *info : {"", "INFODRIVER", "other"})
        QCOMPARE(driverIndex(info), 0);
}

void TestDescription::calculated_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<bool>("calculated");
    // "1.0" and "0.0" count by value, so these texts are equal to multiplier 1 and offsets 0.
    QTest::newRow("1.0 0.0 0 0") << R"(multiplier="1.0" inoffset="0.0" outoffset="0" dp="0")" << false;
    // An empty multiplier counts as 0, which differs from 1, so the display is calculated.
    QTest::newRow("empty multiplier") << R"(multiplier="" inoffset="0" outoffset="0" dp="")" << true;
    // With no attributes the multiplier counts as 0, so even a bare display is calculated.
    QTest::newRow("no attributes") << "" << true;
    QTest::newRow("offset") << R"(multiplier="1" inoffset="0" outoffset="-20" dp="")" << true;
    QTest::newRow("decimals") << R"(multiplier="1" inoffset="0" outoffset="0" dp="2")" << true;
    // Texts that are not numbers count as 0 for the offsets and dp, and the multiplier is 1, so
    // nothing makes this display calculated.
    QTest::newRow("not a number") << R"(multiplier="1" inoffset="x" outoffset="0" dp="y")" << false;
}

void TestDescription::calculated()
{
    QFETCH(QString, display);
    QFETCH(bool, calculated);
    QDomDocument doc;
    const QDomElement p
        = firstParam(QStringLiteral("<d><param><display %1/></param></d>").arg(display), doc);
    QCOMPARE(isCalculated(p.firstChildElement("display")), calculated);
    // readRangeFields must reach the same verdict as isCalculated on the first `display` child.
    QCOMPARE(readRangeFields(p).calculate, calculated);
}

void TestDescription::rangeAndString()
{
    QDomDocument doc;
    QDomElement p = firstParam(
        R"(<d><param class="range"><values min="0" max="100" step="1" bigstep="10" defaultvalue="50"/>)"
        R"(<display units="dB" multiplier="0.5" inoffset="0" outoffset="-20" dp="9"/></param></d>)",
        doc);
    RangeFields r = readRangeFields(p);
    QCOMPARE(r.max, QString("100"));
    QCOMPARE(r.units, QString("dB"));
    // dp="9" is held to the decimals maximum.
    QCOMPARE(r.decimals, kDecimalsMax);
    // The multiplier 0.5 and the outoffset -20 each make the display calculated.
    QVERIFY(r.calculate);
    // Clearing calculate makes the write put down the neutral display: multiplier 1, offsets 0,
    // and dp present but empty. Units are still written.
    r.calculate = false;
    writeRangeFields(p, r);
    const QDomElement d = p.firstChildElement("display");
    QCOMPARE(d.attribute("multiplier"), QString("1"));
    QCOMPARE(d.attribute("inoffset"), QString("0"));
    QCOMPARE(d.attribute("outoffset"), QString("0"));
    QVERIFY(d.hasAttribute("dp"));
    QCOMPARE(d.attribute("dp"), QString());
    QCOMPARE(d.attribute("units"), QString("dB"));

    // A string without maxlength reads as 1; odd values are held.
    QDomElement s = firstParam(R"(<d><param class="string"><string case="lower"/></param></d>)", doc);
    StringFields f = readStringFields(s);
    // A missing maxlength reads as 1, the lowest length allowed.
    QCOMPARE(f.maxLength, 1);
    QCOMPARE(f.caseIndex, 1);
    s = firstParam(R"(<d><param class="string"><string maxlength="9999" case="odd"/></param></d>)", doc);
    f = readStringFields(s);
    // 9999 is held to kLengthMax, and the unknown case "odd" reads as index 0.
    QCOMPARE(f.maxLength, kLengthMax);
    QCOMPARE(f.caseIndex, 0);
    writeStringFields(s, f);
    QCOMPARE(s.firstChildElement("string").attribute("case"), QString("any"));
    // The held length is written back as "256", and index 0 is written as "any".
    QCOMPARE(s.firstChildElement("string").attribute("maxlength"), QString("256"));
}

void TestDescription::removeClassChildren()
{
    QDomDocument doc;
    QDomElement p = firstParam(
        R"(<d><param class="enum"><state value="0"/><template a="1"/><values/><keep/><state value="1"/></param></d>)",
        doc);
    // Removing class "enum" takes away both `state` children and the `template`. The `values` and
    // the unknown `keep` child stay.
    typeforge::removeClassChildren(p, "enum");
    QCOMPARE(p.elementsByTagName("state").count(), 0);
    QCOMPARE(p.elementsByTagName("template").count(), 0);
    QCOMPARE(p.elementsByTagName("values").count(), 1);
    QCOMPARE(p.elementsByTagName("keep").count(), 1);
    typeforge::removeClassChildren(p, "list");
    // "list" has no children to remove, and "Range" does not match "range", so `values` survives
    // both calls.
    typeforge::removeClassChildren(p, "Range");   // letter case counts
    QCOMPARE(p.elementsByTagName("values").count(), 1);
    typeforge::removeClassChildren(p, "range");
    QCOMPARE(p.elementsByTagName("values").count(), 0);
}

void TestDescription::states()
{
    // Two states of one value keep their own captions; a state without a
    // row is left as it was and named; a row without a state adds nothing.
    QDomDocument doc;
    QDomElement p = firstParam(
        R"(<d><param><state value="0" caption="Off"/><state value="0" caption="Zero"/><state value="2" caption="Two"/></param></d>)",
        doc);
    // Reading keeps document order and each row's element, so the later write can find the state
    // each row stands for.
    QList<StateRow> rows = readStateRows(p);
    QCOMPARE(rows.size(), 3);
    rows[0].caption = "Off!";
    rows[1].caption = "Zero!";
    // Dropping the row for value 2 leaves that state without a row. No free row has value 2, so
    // its value is returned.
    rows.removeAt(2);
    // A row without an element whose value matches no state adds nothing, so the state count stays
    // at 3.
    rows.append({"9", "Nine", "", "", QDomElement()});
    // After the swap, each state still takes the row holding its own element, so the captions stay
    // with their states.
    std::swap(rows[0], rows[1]);   // the list's order is not the file's
    QCOMPARE(writeStateRows(p, rows), QStringList{"2"});
    QCOMPARE(p.attribute("class"), QString("enum"));
    const QList<StateRow> back = readStateRows(p);
    QCOMPARE(back.size(), 3);
    QCOMPARE(back[0].caption, QString("Off!"));
    QCOMPARE(back[1].caption, QString("Zero!"));
    QCOMPARE(back[2].caption, QString("Two"));
    QVERIFY(!back[2].element.hasAttribute("msg"));
    // A written state gets msg even when the row's msg is empty. The untouched state 2 gains none.
    QCOMPARE(back[0].element.attribute("msg"), QString(""));
    QVERIFY(back[0].element.hasAttribute("msg"));

    // Rows without an element match states by value.
    QList<StateRow> loose{{"2", "II", "s", "m", QDomElement()}};
    // The loose row with value 2 is the first free row of that value, so state 2 takes it. The two
    // states of value 0 then have no row, and both values are returned.
    QVERIFY(writeStateRows(p, loose).size() == 2);
    QCOMPARE(readStateRows(p)[2].caption, QString("II"));
}

void TestDescription::readNew()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    // Quotes, angle brackets and an ampersand in the type must survive escaping into the root's
    // `name` and back.
    const QString type = QStringLiteral("A\"b<c&d>'e");
    zelk::XmlDocument doc;
    QString error;
    QVERIFY2(readDescription(dir, type, doc, &error), qPrintable(error));
    QCOMPARE(doc.root().attribute("name"), type);
    QVERIFY(!doc.root().hasAttribute("drivertype"));
    QVERIFY(doc.root().firstChildElement().isNull());
    QCOMPARE(doc.declaration(), QString("<?xml version = '1.0'?>"));
    QCOMPARE(doc.doctype(), QString("<!DOCTYPE device_description SYSTEM \"device_description.dtd\">"));
    // Reading a missing file builds the new description in memory only. Nothing is created until
    // writeDescription.
    QVERIFY(!QFile::exists(dir + type + ".xml"));
    QVERIFY(writeDescription(doc, dir, type, &error));
    zelk::XmlDocument again;
    QVERIFY(readDescription(dir, type, again, &error));
    QCOMPARE(again.root().attribute("name"), type);
}

void TestDescription::readRefused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    QTest::newRow("name in other case") << "Pump" << QByteArray("<device_description name=\"pump\"/>")
                                        << "named \"pump\"";
    QTest::newRow("no name") << "Pump" << QByteArray("<device_description/>") << "named \"\"";
    QTest::newRow("other root") << "Pump" << QByteArray("<devicetypes name=\"Pump\"/>")
                                << "<devicetypes>";
    QTest::newRow("bad XML") << "Pump" << QByteArray("<device_description name=\"Pump\">\n<param>")
                             << "line 2";
    // A type with a slash is refused for its file name before any file is looked for. Empty bytes
    // therefore write no file.
    QTest::newRow("slash in id") << "a/b" << QByteArray() << "file name";
    QTest::newRow("dot dot") << ".." << QByteArray() << "file name";
}

void TestDescription::readRefused()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    if (!bytes.isEmpty())
        QVERIFY(writeFile(dir + type + ".xml", bytes));
    zelk::XmlDocument doc;
    QString error;
    QVERIFY(!readDescription(dir, type, doc, &error));
    QVERIFY2(error.contains(reason), qPrintable(error));
}

void TestDescription::readUnreadable()
{
    // A file that is there but cannot be read is never taken for a new type.
    // Root reads every file: as root the locked file is read as another
    // user, who may enter the folder.
    const bool root = ::geteuid() == 0;
    // The test goes no further unless a temporary folder exists that every user can enter.
    const zelk::testsupport::OtherUserTempDir others;
    QVERIFY2(others.isValid(), "no temporary folder that every user can enter");
    QTemporaryDir tmp;
    // Mode 0755 lets the other user enter tmp after the effective user is switched.
    QVERIFY(::chmod(QFile::encodeName(tmp.path()).constData(), 0755) == 0);
    const QString dir = tmp.path() + "/";
    // A folder named like the description exists but is not a file, so it is refused and named in
    // the reason.
    QVERIFY(QDir(dir).mkdir("Folder.xml"));
    zelk::XmlDocument doc;
    QString error;
    QVERIFY(!readDescription(dir, "Folder", doc, &error));
    QVERIFY2(error.contains("Folder.xml"), qPrintable(error));

    // A link to a missing target must be refused too, not read as a new type.
    QVERIFY(QFile::link(dir + "nowhere.xml", dir + "Dangling.xml"));
    QVERIFY(!readDescription(dir, "Dangling", doc, &error));

    QVERIFY(writeFile(dir + "Locked.xml", "<device_description name=\"Locked\"/>"));
    QVERIFY(QFile::setPermissions(dir + "Locked.xml", QFileDevice::Permissions()));
    // Root ignores file permissions, so the read is done as the other user. Only the effective id
    // changes, which lets seteuid(0) restore root.
    if (root)
        QVERIFY(::seteuid(zelk::testsupport::kOtherUser) == 0);
    // The result is stored and root restored before it is checked, so a failed check cannot return
    // while still running as the other user.
    const bool read = readDescription(dir, "Locked", doc, &error);
    if (root)
        QVERIFY(::seteuid(0) == 0);
    QVERIFY(!read);
    QVERIFY2(error.contains("cannot be read"), qPrintable(error));
}

void TestDescription::readUndeclared1252()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    // The bytes are not UTF-8 and the file names no encoding, yet the read must succeed with the
    // parameter name compared below.
    QVERIFY(writeFile(dir + "T.xml", "<device_description name=\"T\"><param name=\"Gr\xfc\xdf\"/></device_description>"));
    zelk::XmlDocument doc;
    QString error;
    QVERIFY2(readDescription(dir, "T", doc, &error), qPrintable(error));
    QCOMPARE(doc.root().firstChildElement("param").attribute("name"), QString::fromUtf8("Grüß"));
}

void TestDescription::readListedAtOnce_data()
{
    // A file the line editor follows is listed from that pass while its
    // document is parsed on a thread; any other is left to readDescription.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("atOnce");
    // The line editor's pass must skip comments, processing instructions, the nested `param`, the
    // `other` element and the `param` text inside CDATA. It must keep both "Mode" rows and the
    // nameless `param`.
    QTest::newRow("every class, a repeated name, other children")
        << QByteArray(R"(<?xml version="1.0"?>
<!DOCTYPE device_description SYSTEM "device_description.dtd">
<device_description name="T" drivertype="GRD">
  <!-- a comment --><?pi x?>
  <param name="Mode" slot="1" style="popup" access="readwrite" class="enum">
    <state value="0" caption="Off"/><state value="0" caption="Aus"/><template name="t"/>
    <param name="Nested"/>
  </param>
  <other name="NotAParam"/>
  <param name="Gain" slot=" 7 " class="range"><values min="0"/><display dp="1"/><![CDATA[<param name="X"/>]]></param>
  <param slot="3"/>
  <param name="Mode" slot="2"/>
</device_description>
)") << true;
    QTest::newRow("references and blanks in values")
        << QByteArray("<device_description name=\"T\"><param name=\"a&amp;b&#x20AC;\" style=\"x&#10;y\tz\r\nw\" "
                      "access='&quot;&lt;&gt;&apos;'/></device_description>")
        << true;
    QTest::newRow("declared windows-1252")
        << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?><device_description name=\"T\">"
                      "<param name=\"Gr\xfc\xdf \x80\"/></device_description>")
        << true;
    QTest::newRow("no parameters") << QByteArray("<device_description name=\"T\"/>") << true;
    QTest::newRow("an entity of the internal subset")
        << QByteArray("<!DOCTYPE device_description [<!ENTITY e \"v\">]><device_description name=\"T\">"
                      "<param name=\"&e;\"/></device_description>")
        << false;
    // The explicit size of 10 keeps the embedded zero bytes.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe<\0d\0/\0>\0", 10) << false;
    QTest::newRow("name in other case") << QByteArray("<device_description name=\"t\"/>") << false;
    QTest::newRow("bad XML") << QByteArray("<device_description name=\"T\"><param>") << false;
    // A null byte array means no file is written, which the isNull check in the test tells apart
    // from empty content.
    QTest::newRow("missing") << QByteArray() << false;
}

void TestDescription::readListedAtOnce()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, atOnce);
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    if (!bytes.isNull())
        QVERIFY(writeFile(dir + "T.xml", bytes));
    zelk::XmlDocument doc;
    QString error;
    // readDescription gives the reference document against which everything listed at once is
    // checked.
    const bool readable = readDescription(dir, "T", doc, &error);

    DescriptionRead read;
    // start() succeeds only for the rows marked atOnce. For the others nothing starts, and the
    // test stops after checking that.
    QCOMPARE(read.start(dir, "T"), atOnce);
    QCOMPARE(read.isStarted(), atOnce);
    if (!atOnce)
        return;
    QVERIFY2(readable, qPrintable(error));
    // What is listed at once is what the document holds.
    QCOMPARE(read.drivertype(), doc.root().attribute("drivertype"));
    QCOMPARE(read.rows(), paramRowCells(doc.root()));
    for (const RowCells &row : read.rows()) {
        QDomDocument holder;
        // This finds the first `param` with the row's name, because paramAlone gives the first
        // one. So the repeated "Mode" compares with slot 1, and the nameless row with the `param`
        // that has no name.
        QDomElement first = doc.root().firstChildElement("param");
        while (first.attribute("name") != row[0])
            first = first.nextSiblingElement("param");
        QCOMPARE(textOf(read.paramAlone(row[0], holder)), textOf(first));
    }
    QDomDocument holder;
    // "NotAParam" names an `other` element, not a `param`, so nothing is found.
    QVERIFY(read.paramAlone("NotAParam", holder).isNull());
    zelk::XmlDocument taken;
    QVERIFY(read.takeDocument(taken, &error));
    QVERIFY(!read.isStarted());
    // The document taken from the thread must serialise to the same bytes as the reference read.
    QCOMPARE(taken.toBytes(4), doc.toBytes(4));
}

void TestDescription::clipboard_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("copied parameters")
        << "  \n<!DOCTYPE device_description>\n<device_description>\n <param name=\"A\"/>\n <param name=\"B\"><state value=\"1\"/></param>\n</device_description>\n"
        << true << QStringList{"A", "B"};
    QTest::newRow("a whole description")
        << "<?xml version=\"1.0\"?><device_description name=\"T\"><param name=\"X\" slot=\"1\"/><other/></device_description>"
        << true << QStringList{"X"};
    // The slot-only `param` has no name and is skipped. The one with name="" has the attribute, so
    // it is kept with an empty name.
    QTest::newRow("nameless skipped")
        << "<device_description><param slot=\"1\"/><param name=\"\"/></device_description>" << true
        << QStringList{""};
    QTest::newRow("namespaces") << "<device_description xmlns:z=\"urn:z\"><param name=\"N\" z:k=\"1\"/></device_description>"
                                << true << QStringList{"N"};
    QTest::newRow("other root") << "<instances><param name=\"A\"/></instances>" << false << QStringList();
    QTest::newRow("not XML") << "<device_description><param>" << false << QStringList();
    // This text does not start with "<" after blanks.
    QTest::newRow("text first") << "Power\t1" << false << QStringList();
    QTest::newRow("empty") << "" << false << QStringList();
    // With namespace processing on, the unbound prefix q makes the parse fail.
    QTest::newRow("unbound prefix") << "<device_description><param name=\"A\" q:x=\"1\"/></device_description>"
                                    << false << QStringList();
}

void TestDescription::clipboard()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QStringList, names);
    QDomDocument holder;
    QList<QDomElement> params;
    QCOMPARE(parseParameterClipboard(text, holder, &params), accepted);
    QStringList got;
    for (const QDomElement &p : params)
        got << p.attribute("name");
    QCOMPARE(got, names);
}

void TestDescription::clipboardForm()
{
    QDomDocument doc;
    doc.setContent(QStringLiteral(
        R"(<device_description name="T" drivertype="GPI"><param name="Power" slot="1" class="enum" unknown="u"><state value="0" caption="Off"/><extra>text</extra></param><param name="Gain"/></device_description>)"));
    QList<QDomElement> params;
    for (QDomElement p = doc.documentElement().firstChildElement("param"); !p.isNull();
         p = p.nextSiblingElement("param"))
        params << p;
    const QString text = parameterClipboardText(params);
    // The clipboard form drops the root's attributes and puts each parameter one space deep.
    QVERIFY2(text.startsWith("<!DOCTYPE device_description>\n<device_description>\n <param name=\"Power\""),
             qPrintable(text));
    QVERIFY(text.contains("\n  <state value=\"0\" caption=\"Off\""));
    // The root's `drivertype` is not carried.
    QVERIFY(!text.contains("drivertype"));
    QVERIFY(mayBeParameterClipboard(text));

    // Pasted back: the same elements, unknown parts included.
    QDomDocument holder;
    QList<QDomElement> back;
    QVERIFY(parseParameterClipboard(text, holder, &back));
    QCOMPARE(back.size(), 2);
    // The unknown attribute and the `extra` child with its text come back unchanged.
    QVERIFY(zelk::sameXmlTree(params[0], back[0], true));

    // Over the cap: not even parsed.
    const QString big = "<device_description>" + QString(kClipboardCap, ' ') + "</device_description>";
    QVERIFY(!mayBeParameterClipboard(big));
    // parseParameterClipboard refuses text over the cap as well.
    QVERIFY(!parseParameterClipboard(big, holder, &back));
}

void TestDescription::templates()
{
    QTemporaryDir tmp;
    const QString dir = tmp.path() + "/";
    // Expected names: "a" from a.xml and again from a.b.xml (kept once), "B" from B.XML, "c" from
    // c.tar.xml, and "A" from A.xml. notes.txt does not end in ".xml", and .hidden.xml starts with
    // a dot, so both are left out.
    for (const char *name : {"a.xml", "B.XML", "c.tar.xml", "a.b.xml", "notes.txt", "A.xml", ".hidden.xml"})
        QVERIFY(writeFile(dir + name, "<t/>"));
    // The folder d.xml is not a plain file, so it gives no name.
    QVERIFY(QDir(dir).mkdir("d.xml"));
    // Sorting ignores case, and the row fixes "A" before "a".
    QCOMPARE(templateNames(dir), (QStringList{"A", "a", "B", "c"}));
    QCOMPARE(templateNames(dir + "missing/"), QStringList());
}

// A test main with no GUI application object is enough, since nothing here uses widgets.
QTEST_GUILESS_MAIN(TestDescription)
#include "tst_description.moc"
