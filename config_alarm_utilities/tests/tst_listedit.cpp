/*
 * Tests the list-file editor, which changes single elements under a root while keeping every other
 * byte of the file. Most cases open raw bytes under an expected root name, apply replace, remove
 * or append by element index, and compare the bytes result() gives. Untouched lines, line ends,
 * byte order marks and the file's encoding must come back unchanged. Other slots check how
 * attribute values are decoded, which inputs open() refuses and with what message, and how
 * result() refuses edits that would break or re-encode the file. The last slots run editListFile
 * on real files in a temporary directory, with and without a ListFileAhead started before the file
 * changes.
 */
#include "config_alarm_utilities/document.h"
#include "files/filesignature.h"
#include "config_alarm_utilities/listedit.h"
#include "file_bytes.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

#include <ctime>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using zelk::ListFileEdit;

namespace {

// The line the writer gives the output's own instance.
const QString kOwn = QStringLiteral(
    R"(    <instance id="S1_OutA" type="S1_OutA" ref="device=12,offset=0" composite="no" />)");
// kOwn is plain ASCII, so these bytes are also its windows-1252 form and can be spliced into
// expected outputs of either encoding.
const QByteArray kOwnBytes = kOwn.toUtf8();

// A windows-1252 declaration followed by a document type line; editListFileOnDisk expects
// editListFile to write exactly this head when it creates a file.
const QByteArray kHead("<?xml version = '1.0' encoding='windows-1252' ?>\n"
                       "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n");

// Runs "replace|i|text", "remove|i" and "append|text" on an editor.
void runOps(ListFileEdit &edit, const QStringList &ops)
{
    // Operations run in list order; indexes count only the root's element children as open() found
    // them, not comments or nested elements.
    for (const QString &op : ops) {
        // Only the first two fields are taken apart; for replace and append the rest is joined
        // again with '|', so the new text may itself contain '|'.
        const QStringList parts = op.split(QLatin1Char('|'));
        // Any operation that is neither replace nor remove is treated as append.
        if (parts.at(0) == QLatin1String("replace"))
            edit.replace(parts.at(1).toInt(), parts.mid(2).join(QLatin1Char('|')));
        else if (parts.at(0) == QLatin1String("remove"))
            edit.remove(parts.at(1).toInt());
        else
            edit.append(parts.mid(1).join(QLatin1Char('|')));
    }
}


} // namespace

// Each slot with a _data twin runs once per row added there; the moc include at the end is needed
// because the class is declared in this .cpp file.
class TestListEdit : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void attributesAsXmlReadsThem();
    void longStartTagReadWhenAsked_data();
    void longStartTagReadWhenAsked();
    void nonAsciiOnTheBytes_data();
    void nonAsciiOnTheBytes();
    void refusedFiles_data();
    void refusedFiles();
    void selfCheckStopsALosingEdit();
    void undeclared8BitFileNotTurnedUtf8();
    void editListFileOnDisk();
    void readAheadOnlyWhileTheFileStands_data();
    void readAheadOnlyWhileTheFileStands();
    void readAheadWaitsForNoFifoWriter_data();
    void readAheadWaitsForNoFifoWriter();
};

// Each row holds input bytes, operations for runOps and the exact bytes result() must give.
void TestListEdit::edits_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<QByteArray>("out");

    // Mixed indentation (spaces, a tab), attribute orders unlike kOwn's and one tag with no blank
    // before '/>', so a replace must swap exactly one element's text and leave its neighbours'
    // bytes alone.
    const QByteArray list = kHead
                            + "<instances>\n"
                              "    <instance id=\"a\" type=\"T\" composite=\"no\" ref=\"device=3,offset=0\" />\n"
                              "\t<instance id=\"S1_OutA\" type=\"S1_OutA\" composite=\"no\" ref=\"device=11,offset=0\"/>\n"
                              "    <instance id=\"b\" type=\"T\" composite=\"no\" ref=\"device=3,offset=9\" />\n"
                              "</instances>\n";
    // The tab before the old tag goes too: a replace covers the element's whole line, and kOwn
    // brings its own four-space indent.
    QTest::newRow("replace in place") << list << QStringList{"replace|1|" + kOwn}
                                      << QByteArray(list).replace(
                                             "\t<instance id=\"S1_OutA\" type=\"S1_OutA\" composite=\"no\" "
                                             "ref=\"device=11,offset=0\"/>",
                                             kOwnBytes);
    // Identical text, indentation included, gives the input back byte for byte.
    QTest::newRow("replace by the same text changes nothing")
        << list
        << QStringList{"replace|1|\t<instance id=\"S1_OutA\" type=\"S1_OutA\" composite=\"no\" "
                       "ref=\"device=11,offset=0\"/>"}
        << list;
    // Appended elements go before the root's end tag in append order, one line each, each followed
    // by the file's line end.
    QTest::newRow("insert before an end tag on its own line")
        << list << QStringList{"append|" + kOwn, "append|    <x />"}
        << QByteArray(list).replace("</instances>", kOwnBytes + "\n    <x />\n</instances>");
    // When the last element and the end tag share a line, a line end is put before the new
    // element, and the end tag moves to a line of its own.
    QTest::newRow("insert before an end tag on a shared line")
        << QByteArray("<instances>\n    <instance id=\"a\" /></instances>\n")
        << QStringList{"append|" + kOwn}
        << QByteArray("<instances>\n    <instance id=\"a\" />\n" + kOwnBytes + "\n</instances>\n");
    // A file with no line end at all still gets '\n' around the new line, but no final line end is
    // added.
    QTest::newRow("one line, no line end")
        << QByteArray("<instances><instance id=\"x\"/></instances>")
        << QStringList{"append|" + kOwn}
        << QByteArray("<instances><instance id=\"x\"/>\n" + kOwnBytes + "\n</instances>");
    // A self-closed root is split into a start tag and an end tag so the new element can go
    // between them.
    QTest::newRow("self-closed root") << QByteArray(kHead + "<instances/>\n")
                                      << QStringList{"append|" + kOwn}
                                      << QByteArray(kHead + "<instances>\n" + kOwnBytes
                                                    + "\n</instances>\n");
    // The '/>' inside the quoted value must not be taken for the root's self-closing end; the real
    // one goes with the blank before it, and the comment after the root stays.
    QTest::newRow("self-closed root with attributes and a blank")
        << QByteArray("<instances v=\"/>\" />\n<!--after-->\n") << QStringList{"append|" + kOwn}
        << QByteArray("<instances v=\"/>\">\n" + kOwnBytes + "\n</instances>\n<!--after-->\n");
    // A composite instance with a nested group, a plain instance spread over three lines, and a
    // comment that contains the root's end tag.
    const QByteArray views
        = "<instances>\n"
          "    <instance id=\"V\" type=\"S1_OutA\" composite=\"yes\" >\n"
          "        <group id=\"g1\" instance=\"a\" />\n"
          "    </instance>\n"
          "    <instance id=\"S1_OutA\"\n"
          "              type=\"S1_OutA\"\n"
          "              composite=\"no\" ref=\"device=1,offset=0\" />\n"
          "    <!-- </instances> -->\n"
          "</instances>\n";
    // All three lines of element 1 go; the group is not counted as an element; the append lands
    // before the real end tag, not inside the comment.
    QTest::newRow("an element over three lines dropped whole, the view kept")
        << views << QStringList{"remove|1", "append|" + kOwn}
        << QByteArray("<instances>\n"
                      "    <instance id=\"V\" type=\"S1_OutA\" composite=\"yes\" >\n"
                      "        <group id=\"g1\" instance=\"a\" />\n"
                      "    </instance>\n"
                      "    <!-- </instances> -->\n"
                      + kOwnBytes + "\n</instances>\n");
    // Every line end becomes CR LF; the editor keeps them and uses CR LF for the lines it adds.
    QByteArray crlf = list;
    crlf.replace("\n", "\r\n");
    QTest::newRow("CR LF kept, new lines with CR LF")
        << crlf << QStringList{"replace|1|" + kOwn, "append|    <x />"}
        << QByteArray(crlf)
               .replace("\t<instance id=\"S1_OutA\" type=\"S1_OutA\" composite=\"no\" "
                        "ref=\"device=11,offset=0\"/>",
                        kOwnBytes)
               .replace("</instances>", "    <x />\r\n</instances>");
    // Three elements share a line. The expected bytes show the replacement without kOwn's four
    // leading spaces (mid(4)) because the element does not begin its line. Removing the third
    // element takes only its text and leaves the line end.
    QTest::newRow("replace and remove where elements share a line")
        << QByteArray("<instances><instance id=\"a\"/><instance id=\"S1_OutA\" type=\"S1_OutA\"/>"
                      "<instance id=\"c\"/>\n</instances>\n")
        << QStringList{"replace|1|" + kOwn, "remove|2"}
        << QByteArray("<instances><instance id=\"a\"/>" + kOwnBytes.mid(4) + "\n</instances>\n");
    // The replacement text may span several lines; in this '\n' file it appears exactly as given.
    QTest::newRow("a multi-line replacement of a whole line")
        << list << QStringList{"replace|0|    <instance id=\"a\" >\n        <group id=\"g\" />\n    </instance>"}
        << QByteArray(list).replace(
               "    <instance id=\"a\" type=\"T\" composite=\"no\" ref=\"device=3,offset=0\" />",
               "    <instance id=\"a\" >\n        <group id=\"g\" />\n    </instance>");
    // New text is encoded in the file's declared windows-1252. U+00E9 and U+20AC have single bytes
    // there; U+4E2D has none and is written as the decimal reference &#20013;.
    QTest::newRow("windows-1252: new text in its bytes, a character it lacks as a reference")
        << QByteArray(kHead + "<instances>\n<!-- caf\xE9 -->\n</instances>\n")
        << QStringList{QStringLiteral("append|    <instance id=\"\u00e9\u20ac\u4e2d\" />")}
        << QByteArray(kHead
                      + "<instances>\n<!-- caf\xE9 -->\n    <instance id=\"\xE9\x80&#20013;\" />\n"
                        "</instances>\n");
    // With no declaration and a byte that is not valid UTF-8, the file counts as windows-1252, so
    // the added é is written as one byte rather than as UTF-8.
    QTest::newRow("undeclared 8-bit file stays 8-bit")
        << QByteArray("<instances>\n<!-- caf\xE9 -->\n</instances>\n")
        << QStringList{QStringLiteral("append|    <x y=\"\u00e9\" />")}
        << QByteArray("<instances>\n<!-- caf\xE9 -->\n    <x y=\"\xE9\" />\n</instances>\n");
    // The UTF-8 byte order mark stays at the start, and new text is written as UTF-8 (é as C3 A9).
    QTest::newRow("byte order mark kept")
        << QByteArray("\xEF\xBB\xBF<instances>\n</instances>\n")
        << QStringList{QStringLiteral("append|    <x y=\"\u00e9\" />")}
        << QByteArray("\xEF\xBB\xBF<instances>\n    <x y=\"\xC3\xA9\" />\n</instances>\n");
    // The '>' and '/>' inside attribute values, the end tag inside CDATA and the '?>' text after a
    // processing instruction must not be read as markup; removing element 1 takes its whole line.
    QTest::newRow("markup characters inside values and sections")
        << QByteArray("<instances>\n  <instance id=\"a>b\" x='/>'><![CDATA[</instances>]]><?p ?>?></instance>\n"
                      "  <instance id=\"S1_OutA\"/>\n</instances>\n")
        << QStringList{"remove|1"}
        << QByteArray("<instances>\n  <instance id=\"a>b\" x='/>'><![CDATA[</instances>]]><?p ?>?></instance>\n"
                      "</instances>\n");
}

// After checking the row's output, the result is reopened under the same root with no edits, to
// check that it parses and comes back unchanged.
void TestListEdit::edits()
{
    QFETCH(QByteArray, in);
    QFETCH(QStringList, ops);
    QFETCH(QByteArray, out);
    ListFileEdit edit;
    QString error;
    // open() returns false and fills error when it refuses the bytes; QVERIFY2 prints that
    // message.
    QVERIFY2(edit.open(in, QStringLiteral("instances"), &error), qPrintable(error));
    runOps(edit, ops);
    QByteArray result;
    QVERIFY2(edit.result(&result, &error), qPrintable(error));
    QCOMPARE(result, out);
    // The result can be edited again: nothing to do gives the same bytes.
    ListFileEdit again;
    QVERIFY2(again.open(result, QStringLiteral("instances"), &error), qPrintable(error));
    QByteArray same;
    QVERIFY(again.result(&same));
    QCOMPARE(same, result);
}

// Values must come out as an XML reader reports them: entity and character references resolved,
// blanks around '=' allowed, a literal tab normalized to a space while &#10; stays a newline.
void TestListEdit::attributesAsXmlReadsThem()
{
    const QByteArray in("<?xml version='1.0'?>\n<instances>\n"
                        "  <instance id='a&amp;b' type = \"S1&#95;OutA\"\n"
                        "     composite\n=\n'no' ref=\"device=&#x31;2,offset=0\" alt_id=\"x&#10;y\tz\"/>\n"
                        "  <!-- <instance id=\"hidden\"/> -->\n"
                        "  <instance id=\"V\" composite=\"yes\"><group id=\"g\" instance=\"a&amp;b\"/></instance>\n"
                        "</instances>\n");
    ListFileEdit edit;
    QString error;
    QVERIFY2(edit.open(in, QStringLiteral("instances"), &error), qPrintable(error));
    // Two elements: the one inside the comment is not counted, and neither is the group nested in
    // V.
    QCOMPARE(edit.count(), 2);
    const ListFileEdit::Element &e = edit.element(0);
    QCOMPARE(e.tag, QStringLiteral("instance"));
    QCOMPARE(e.attribute(QStringLiteral("id")), QStringLiteral("a&b"));
    QCOMPARE(e.attribute(QStringLiteral("type")), QStringLiteral("S1_OutA"));
    QCOMPARE(e.attribute(QStringLiteral("composite")), QStringLiteral("no"));
    QCOMPARE(e.attribute(QStringLiteral("ref")), QStringLiteral("device=12,offset=0"));
    QCOMPARE(e.attribute(QStringLiteral("alt_id")), QStringLiteral("x\ny z"));
    // Line numbers are zero-based: the tag opens on the file's third line and its '/>' is on the
    // sixth.
    QCOMPARE(e.firstLine, 2);
    QCOMPARE(e.lastLine, 5);
    QVERIFY(!e.hasAttribute(QStringLiteral("location")));
    QCOMPARE(edit.element(1).attribute(QStringLiteral("composite")), QStringLiteral("yes"));
    // source(i) is the element's text as it stands in the file, up to the end tag when the element
    // has content.
    QVERIFY(edit.source(1).endsWith(QLatin1String("</instance>")));
    // No declared encoding and only ASCII bytes: reported as UTF-8, with '\n' as the line end.
    QCOMPARE(edit.encoding(), QStringLiteral("UTF-8"));
    QCOMPARE(edit.lineEnd(), QStringLiteral("\n"));
}

// onBytes says whether the editor reads the file on its raw bytes; the row with an internal subset
// is expected not to.
void TestListEdit::longStartTagReadWhenAsked_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<bool>("onBytes");
    QTest::newRow("on the bytes") << QByteArray("<?xml version='1.0'?>\n") << true;
    // An internal subset: read by the reader, the text decoded.
    QTest::newRow("on the text") << QByteArray("<?xml version='1.0'?>\n<!DOCTYPE instances [ <!ELEMENT x ANY> ]>\n")
                                 << false;
}

void TestListEdit::longStartTagReadWhenAsked()
{
    // A start tag longer than the editor's table takes (65,535 units) is
    // read from the tag when an attribute is asked for.
    QFETCH(QByteArray, head);
    QFETCH(bool, onBytes);
    // The value alone is 70,000 characters, so element 0's start tag is beyond the editor's table
    // while element 1's is not.
    const QByteArray longValue(70000, 'v');
    const QByteArray in = head + "<instances>\n"
                          "  <instance id='a&amp;b' note=\"say 'hi'\" long=\"" + longValue
                          + "\" type = \"T&#95;1\"\n    composite='no' />\n"
                            "  <instance id=\"c\" type=\"U\" composite=\"yes\" />\n</instances>\n";
    ListFileEdit edit;
    QString error;
    QVERIFY2(edit.open(in, QStringLiteral("instances"), &error), qPrintable(error));
    // Whether the bytes path is used depends here only on the head, not on the long tag.
    QCOMPARE(edit.onBytes(), onBytes);
    QCOMPARE(edit.count(), 2);
    const ListFileEdit::Element &e = edit.element(0);
    QCOMPARE(e.attribute(QStringLiteral("id")), QStringLiteral("a&b"));
    QCOMPARE(e.attribute(QStringLiteral("note")), QStringLiteral("say 'hi'"));
    QCOMPARE(e.attribute(QStringLiteral("type")), QStringLiteral("T_1"));
    QVERIFY(e.attributeIs(u"composite", u"no"));
    // 'lon' is a prefix of 'long': lookups must match whole attribute names.
    QVERIFY(!e.hasAttribute(QStringLiteral("lon")));
    QVERIFY(!e.hasAttribute(QStringLiteral("location")));
    // Only the size is compared, to keep a 70,000-character value out of a failure message.
    QCOMPARE(e.attribute(QStringLiteral("long")).size(), longValue.size());
    const QList<zelk::XmlAttribute> all = e.attributes();
    // Five attributes in file order (id, note, long, type, composite); index 3 is type, with its
    // reference resolved.
    QCOMPARE(all.size(), 5);
    QCOMPARE(all.at(3).name, QStringLiteral("type"));
    QCOMPARE(all.at(3).value, QStringLiteral("T_1"));
    QCOMPARE(edit.element(1).attribute(QStringLiteral("composite")), QStringLiteral("yes"));
}

// Each row pairs a declaration head with one value's bytes in that encoding and the text they must
// decode to.
void TestListEdit::nonAsciiOnTheBytes_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("value");   // "caf\u00e9 \u20ac" in the file's encoding
    QTest::addColumn<QString>("expected");
    const QString cafe = QStringLiteral("caf\u00e9 \u20ac");
    // A four-byte UTF-8 sequence is added: a character beyond U+FFFF, stored as a surrogate pair
    // in QString.
    QTest::newRow("UTF-8") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
                           << QByteArray("caf\xC3\xA9 \xE2\x82\xAC\xF0\x9D\x84\x9E") << cafe + QStringLiteral("\U0001D11E");
    QTest::newRow("UTF-8 with a byte order mark") << QByteArray("\xEF\xBB\xBF<?xml version=\"1.0\"?>\n")
                                                  << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << cafe;
    // kHead declares windows-1252, where byte 0x80 is the euro sign.
    QTest::newRow("windows-1252") << kHead << QByteArray("caf\xE9 \x80") << cafe;
    // ISO-8859-1 has no euro sign; byte 0xA4 decodes to U+00A4 instead.
    QTest::newRow("ISO-8859-1") << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?>\n")
                                << QByteArray("caf\xE9 \xA4") << QStringLiteral("caf\u00e9 \u00a4");
    // Kept as every XML reader keeps it: no byte order mark there.
    QTest::newRow("UTF-8, U+FEFF first in the value")
        << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") << QByteArray("\xEF\xBB\xBF" "caf\xC3\xA9 \xE2\x82\xAC")
        << QStringLiteral("\uFEFF") + cafe;
}

void TestListEdit::nonAsciiOnTheBytes()
{
    // Elements of one shape, so that both ways of reading a start tag (the
    // first in full, the rest against its shape) meet the value.
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, value);
    QFETCH(QString, expected);
    // line1 and line3 share one shape; line2 puts the value in type, followed by an entity
    // reference.
    const QByteArray line1 = "    <instance id=\"" + value + "\" type=\"T\" composite=\"no\" />\n";
    const QByteArray line2 = "    <instance id=\"b\" type=\"" + value + "&amp;\" composite=\"no\" />\n";
    const QByteArray line3 = "    <instance id=\"" + value + "\" type=\"T\" composite=\"no\" />\n";
    // Leaves the shape after the value.
    const QByteArray line4 = "    <instance id=\"" + value + "\" type=\"T\" location=\"" + value + "\" />\n";
    const QByteArray in = head + "<instances>\n" + line1 + line2 + line3 + line4 + "</instances>\n";
    ListFileEdit edit;
    QString error;
    QVERIFY2(edit.open(in, QStringLiteral("instances"), &error), qPrintable(error));
    // Every head here is read on the bytes, so this is the decoding path under test.
    QVERIFY(edit.onBytes());
    QCOMPARE(edit.count(), 4);
    for (int i = 0; i < edit.count(); ++i)
        QCOMPARE(edit.element(i).tag, QStringLiteral("instance"));
    QCOMPARE(edit.element(3).attribute(QStringLiteral("location")), expected);
    // line4 has location where the other lines have composite.
    QVERIFY(!edit.element(3).hasAttribute(QStringLiteral("composite")));
    QCOMPARE(edit.element(0).attribute(QStringLiteral("id")), expected);
    QCOMPARE(edit.element(1).attribute(QStringLiteral("type")), expected + QLatin1Char('&'));
    // attributeIs compares the whole decoded value; a prefix of it does not match.
    QVERIFY(edit.element(2).attributeIs(u"id", expected));
    QVERIFY(!edit.element(2).attributeIs(u"id", expected.left(3)));
    QVERIFY(edit.element(2).attributeIs(u"composite", u"no"));
    QCOMPARE(edit.element(2).attributes().at(0).value, expected);
    // source() gives decoded text, so the expected QString is found in it.
    QVERIFY(edit.source(0).contains(expected));

    // A line of its own in the file's encoding; the others keep their bytes.
    edit.replace(1, QStringLiteral("    <instance id=\"") + expected + QStringLiteral("\" />"));
    edit.append(QStringLiteral("    <x />"));
    QByteArray out;
    QVERIFY2(edit.result(&out, &error), qPrintable(error));
    QCOMPARE(out, head + "<instances>\n" + line1 + "    <instance id=\"" + value + "\" />\n" + line3
                      + line4 + "    <x />\n</instances>\n");
    // Written to disk as its parts: the same bytes.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instances.xml"));
    QVERIFY(writeAll(path, in));
    // editListFile hands the lambda an editor opened on the file's content; the bytes left on disk
    // must equal what result() gave in memory.
    QVERIFY2(zelk::editListFile(
                 path, QStringLiteral("instances"),
                 [&](ListFileEdit &e) {
                     e.replace(1, QStringLiteral("    <instance id=\"") + expected + QStringLiteral("\" />"));
                     e.append(QStringLiteral("    <x />"));
                 },
                 &error),
             qPrintable(error));
    QCOMPARE(readAll(path), out);
}

// Each row holds bytes open() must refuse and a fragment its error message must contain.
void TestListEdit::refusedFiles_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("why");
    QTest::newRow("not XML") << QByteArray("instances") << "well-formed";
    QTest::newRow("truncated") << QByteArray("<instances>\n  <instance id=\"a\"") << "well-formed";
    QTest::newRow("empty") << QByteArray() << "well-formed";
    // Well-formed, but the root is not the one asked for; the message names the root it found.
    QTest::newRow("another root") << QByteArray("<devicetypes/>") << "devicetypes";
    QTest::newRow("two document types (the readers' DOM refuses them)")
        << QByteArray("<!DOCTYPE instances>\n<!DOCTYPE instances>\n<instances/>") << "well-formed";
    // An entity declared in the internal subset and used in a value is refused, with "followed" in
    // the message.
    QTest::newRow("an entity of the document type in a value")
        << QByteArray("<!DOCTYPE instances [<!ENTITY t \"T\">]><instances><instance type=\"&t;\"/></instances>")
        << "followed";
    // An attribute default from the document type would add an attribute the bytes do not show;
    // refused with "matched".
    QTest::newRow("an attribute default of the document type")
        << QByteArray("<!DOCTYPE instances [<!ATTLIST instance composite CDATA 'no'>]>"
                      "<instances><instance id=\"a\"/></instances>")
        << "matched";
    // UTF-16 little-endian: an FF FE mark, then each ASCII byte followed by a zero byte; refused
    // with "line by line" in the message.
    QByteArray utf16("\xFF\xFE");
    for (char c : QByteArray("<instances/>")) {
        utf16 += c;
        utf16 += '\0';
    }
    QTest::newRow("UTF-16") << utf16 << "line by line";
    // What the plain check must not take for well-formed (the reader says
    // why).
    QTest::newRow("attributes without a blank between")
        << QByteArray("<instances><instance id=\"a\"type=\"T\"/></instances>") << "well-formed";
    QTest::newRow("an attribute twice")
        << QByteArray("<instances><instance id=\"a\" id=\"b\"/></instances>") << "well-formed";
    QTest::newRow("\"]]>\" in text") << QByteArray("<instances>a]]>b</instances>") << "well-formed";
    QTest::newRow("\"--\" in a comment")
        << QByteArray("<instances><!-- a -- b --></instances>") << "well-formed";
    QTest::newRow("another element's end tag")
        << QByteArray("<instances><instance></group></instances>") << "well-formed";
    QTest::newRow("a control character") << QByteArray("<instances>\x01</instances>") << "well-formed";
    QTest::newRow("\"<\" in a value")
        << QByteArray("<instances><instance id=\"a<b\"/></instances>") << "well-formed";
    QTest::newRow("an unknown entity")
        << QByteArray("<instances><instance id=\"&nbsp;\"/></instances>") << "well-formed";
    // "<?xmlx" is a processing instruction, not a declaration, so its encoding is ignored; the
    // file is read as UTF-8, where the 0xE9 byte is an error.
    QTest::newRow("a processing instruction that looks like a declaration (read as UTF-8)")
        << QByteArray("<?xmlx encoding='windows-1252'?>\n<instances><instance id=\"caf\xE9\"/></instances>")
        << "well-formed";
    QTest::newRow("the root's end tag of another name")
        << QByteArray("<instances><instance id=\"a\"/></instancez>") << "well-formed";
    // The faulty element starts like the one before it, so reading a start tag against the
    // previous one's shape must still catch the repeated attribute.
    QTest::newRow("an attribute twice after an element of the same start")
        << QByteArray("<instances><instance id=\"a\" type=\"T\"/><instance id=\"a\" id=\"b\"/></instances>")
        << "well-formed";
    // The same as above, for a missing blank between attributes.
    QTest::newRow("no blank between attributes after an element of the same start")
        << QByteArray("<instances><instance id=\"a\"/><instance id=\"a\"type=\"T\"/></instances>")
        << "well-formed";
    // Overlong UTF-8 forms and encoded surrogates are refused with "decode" in the message.
    QTest::newRow("an overlong UTF-8 form in a value")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?><instances><instance id=\"\xC0\xAF\"/></instances>")
        << "decode";
    QTest::newRow("a surrogate in UTF-8 in a value")
        << QByteArray("<?xml version='1.0' encoding='UTF-8'?><instances><instance id=\"\xED\xA0\x80\"/></instances>")
        << "decode";
    // Only markup such as comments may follow the root element; text there makes the file
    // ill-formed.
    QTest::newRow("text after the root")
        << QByteArray("<instances></instances>\nx\n") << "well-formed";
    // Names Qt's reader takes and the writer refuses (a micro sign is no
    // XML name character): the writer could not write the file whole, so
    // the line editor does not edit it either.
    QTest::newRow("a micro sign in an attribute's name (windows-1252)")
        << QByteArray("<?xml version='1.0' encoding='windows-1252'?>\n<instances>\n"
                      "    <instance id=\"a\" compos\xB5te=\"no\" />\n</instances>\n")
        << "is not an XML name";
    // In an element's name or an instruction's target Qt's reader refuses
    // it itself.
    QTest::newRow("a micro sign in an element's name (UTF-8)")
        << QByteArray("<instances>\n    <inst\xC2\xB5nce id=\"a\" />\n</instances>\n")
        << "well-formed";
    // A micro sign in a processing instruction's target is refused in the same way.
    QTest::newRow("a micro sign in a processing instruction's target")
        << QByteArray("<instances>\n    <?p\xC2\xB5 x?>\n</instances>\n") << "well-formed";
}

// After a refused open the editor is not open, and result() returns false without writing to its
// output.
void TestListEdit::refusedFiles()
{
    QFETCH(QByteArray, in);
    QFETCH(QString, why);
    ListFileEdit edit;
    QString error;
    QVERIFY(!edit.open(in, QStringLiteral("instances"), &error));
    QVERIFY2(error.contains(why), qPrintable(error));
    QVERIFY(!edit.isOpen());
    QByteArray out("untouched");
    QVERIFY(!edit.result(&out));
    QCOMPARE(out, QByteArray("untouched"));
}

// result() checks the edited bytes before handing them out. An edit that makes the file
// ill-formed, or that swallows other content, is refused, and out stays empty.
void TestListEdit::selfCheckStopsALosingEdit()
{
    // The "<?end ?>" after the elements is what the second case's unclosed "<?x" would run into.
    const QByteArray in("<instances>\n"
                        "    <instance id=\"S1_OutA\" />\n"
                        "    <instance id=\"keep\" />\n"
                        "    <?end ?>\n"
                        "</instances>\n");
    struct Case
    {
        const char *text;
        const char *why;
    } cases[] = {
        {"    <instance id=\"S1_OutA\"", "well-formed"},
        // Opens a processing instruction that the file's own one closes.
        {"    <?x", "lose"},
    };
    for (const Case &c : cases) {
        ListFileEdit edit;
        QVERIFY(edit.open(in, QStringLiteral("instances")));
        edit.replace(0, QString::fromLatin1(c.text));
        QByteArray out;
        QString error;
        QVERIFY(!edit.result(&out, &error));
        QVERIFY2(error.contains(QLatin1String(c.why)), qPrintable(error));
        QVERIFY(out.isEmpty());
    }
    // Dropping an element between "]]" and ">" would make "]]>" of them.
    ListFileEdit edit;
    // "]]" and ">" are each allowed in text, but removing the element between them would join them
    // into "]]>", which XML forbids in content.
    QVERIFY(edit.open("<instances>]]<instance id=\"S1_OutA\"/>>\n</instances>\n",
                      QStringLiteral("instances")));
    edit.remove(0);
    QByteArray out;
    QString error;
    QVERIFY(!edit.result(&out, &error));
    QVERIFY2(error.contains(QLatin1String("well-formed")), qPrintable(error));
}

void TestListEdit::undeclared8BitFileNotTurnedUtf8()
{
    // Read as windows-1252 because "a\xE9" is no UTF-8; without it the rest
    // would read as UTF-8 and "b\xC3\xA9" would change meaning.
    const QByteArray in("<instances>\n  <instance id=\"a\xE9\" />\n  <instance id=\"b\xC3\xA9\" />\n"
                        "</instances>\n");
    ListFileEdit edit;
    QVERIFY(edit.open(in, QStringLiteral("instances")));
    // The file has no declaration, and the bytes of element 0's id are not valid UTF-8.
    QCOMPARE(edit.encoding(), QStringLiteral("windows-1252"));
    // C3 A9 read as windows-1252 gives two characters.
    QCOMPARE(edit.element(1).attribute(QStringLiteral("id")), QStringLiteral("b\u00c3\u00a9"));
    // Removing element 0 removes the only byte that rules out UTF-8, so the result would read as
    // UTF-8 and element 1's id would change; result() refuses with "UTF-8" in the message.
    edit.remove(0);
    QByteArray out;
    QString error;
    QVERIFY(!edit.result(&out, &error));
    QVERIFY2(error.contains(QLatin1String("UTF-8")), qPrintable(error));
    // Removing the other one keeps it windows-1252: fine.
    edit.clearEdits();
    edit.remove(1);
    QVERIFY2(edit.result(&out, &error), qPrintable(error));
    QCOMPARE(out, QByteArray("<instances>\n  <instance id=\"a\xE9\" />\n</instances>\n"));
}

// Creates a missing file, skips the write when nothing changes, refuses a read-only file and
// leaves an unparsable one as it was.
void TestListEdit::editListFileOnDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instances.xml"));
    // Replaces the S1_OutA instance when found, otherwise appends kOwn. The second run replaces
    // with kOwn plus '\n', and the asserts below expect that to count as no change.
    auto addOwn = [](ListFileEdit &e) {
        for (int i = 0; i < e.count(); ++i) {
            if (e.element(i).attribute(QStringLiteral("id")) == QLatin1String("S1_OutA")) {
                e.replace(i, kOwn + QStringLiteral("\n"));
                return;
            }
        }
        e.append(kOwn);
    };

    // A missing file is created, parses and decodes as windows-1252.
    QString error;
    bool written = false;
    // written reports whether the file was actually written.
    QVERIFY2(zelk::editListFile(path, QStringLiteral("instances"), addOwn, &error, &written),
             qPrintable(error));
    QVERIFY(written);
    const QByteArray created = readAll(path);
    QCOMPARE(created, kHead + "<instances>\n" + kOwnBytes + "\n</instances>\n");
    // The created bytes must also load through Document_Instances, which must find the instance by
    // its type.
    Document_Instances reader;
    QVERIFY(reader.loadContent(created));
    QCOMPARE(reader.instancesOfType(QStringLiteral("S1_OutA")), QStringList{"S1_OutA"});

    // The same edit again changes nothing and does not write.
    const QDateTime stamp = stampFile(path);
    QVERIFY(stamp.isValid());
    QVERIFY(zelk::editListFile(path, QStringLiteral("instances"), addOwn, &error, &written));
    QVERIFY(!written);
    QCOMPARE(QFileInfo(path).lastModified(), stamp);

    // A read-only copy is not replaced.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    auto addOther = [](ListFileEdit &e) { e.append(QStringLiteral("    <instance id=\"x\" />")); };
    QVERIFY(!zelk::editListFile(path, QStringLiteral("instances"), addOther, &error, &written));
    QVERIFY2(error.contains(QLatin1String("read-only")), qPrintable(error));
    QCOMPARE(readAll(path), created);

    // A file that does not parse is left as it was.
    const QString bad = dir.filePath(QStringLiteral("devicetypes.xml"));
    QVERIFY(writeAll(bad, "<devicetypes><type id=\"a\">"));
    QVERIFY(!zelk::editListFile(bad, QStringLiteral("devicetypes"), addOther, &error));
    QVERIFY2(error.contains(QLatin1String("not edited")), qPrintable(error));
    QCOMPARE(readAll(bad), QByteArray("<devicetypes><type id=\"a\">"));
}

// change says what happens to the file after the read ahead starts; taken says whether
// editListFile may use what the ahead read.
void TestListEdit::readAheadOnlyWhileTheFileStands_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("taken");
    QTest::newRow("unchanged") << QString() << true;
    QTest::newRow("replaced by another file") << QStringLiteral("replace") << false;
    QTest::newRow("rewritten in place, longer") << QStringLiteral("rewrite") << false;
    // The ahead reads for the devicetypes root while the edit asks for instances, so its read must
    // not be used.
    QTest::newRow("read for another root") << QStringLiteral("root") << false;
}

// Whatever happens to the file, the result must equal a fresh edit of the bytes on disk at the
// time of the edit.
void TestListEdit::readAheadOnlyWhileTheFileStands()
{
    QFETCH(QString, change);
    QFETCH(bool, taken);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instances.xml"));
    const QByteArray before = kHead + "<instances>\n    <instance id=\"a\" />\n</instances>\n";
    const QByteArray after = kHead + "<instances>\n    <instance id=\"bb\" />\n</instances>\n";
    QVERIFY(writeAll(path, before));
    // The read ahead takes a file whose signature is settled (its times a
    // moment before the read: tens of milliseconds on file systems that
    // keep nanoseconds); the changes below are then seen by the signature.
    struct stat st;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
    const zelk::FileSignature signature = zelk::FileSignature::of(st);
    bool settled = false;
    // Waits up to 200 ms for the signature to count as settled; if it never does, the taken check
    // at the end is skipped for the unchanged row.
    for (QDeadlineTimer wait(200); !settled && !wait.hasExpired();)
        settled = signature.settledBefore(zelk::FileSignature::now());

    zelk::ListFileAhead ahead;
    ahead.start(path, change == QLatin1String("root") ? QStringLiteral("devicetypes") : QStringLiteral("instances"));
    if (change == QLatin1String("replace")) {
        const QString other = dir.filePath(QStringLiteral("other.xml"));
        QVERIFY(writeAll(other, after));
        // rename puts a different file at the path.
        QVERIFY(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()) == 0);
    } else if (change == QLatin1String("rewrite")) {
        // Same file, rewritten in place; "bb" makes it one byte longer.
        QVERIFY(writeAll(path, after));
    }
    if (!change.isEmpty() && change != QLatin1String("root")) {
        // The changed file's times a minute ahead: a read ahead that starts
        // only after the change (a loaded machine) finds them unsettled and
        // does not take the file either, as one that read before it does not.
        struct timespec later[2];
        ::clock_gettime(CLOCK_REALTIME, &later[0]);
        // Both the access and modification times go a minute ahead; utimensat with flags 0 follows
        // symbolic links.
        later[0].tv_sec += 60;
        later[1] = later[0];
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), later, 0), 0);
    }
    // expected is built from the bytes on disk now, so a wrongly used read ahead would show up as
    // the old file's edit.
    const QByteArray now = readAll(path);
    auto add = [](ListFileEdit &e) { e.append(QStringLiteral("    <instance id=\"x\" />")); };
    // What the edit gives on the file's bytes as they stand.
    ListFileEdit fresh;
    QVERIFY(fresh.open(now, QStringLiteral("instances")));
    add(fresh);
    QByteArray expected;
    QVERIFY(fresh.result(&expected));

    QString error;
    // The ahead goes in as the last argument; written is not asked for.
    QVERIFY2(zelk::editListFile(path, QStringLiteral("instances"), add, &error, nullptr, true, &ahead),
             qPrintable(error));
    QCOMPARE(readAll(path), expected);
    // wasTaken is always checked where it must be false; for the unchanged row, only when the
    // signature settled in time.
    if (settled || !taken)
        QCOMPARE(ahead.wasTaken(), taken);
}

// fifoFirst puts the FIFO at the path before the ahead starts; otherwise it is renamed over a
// regular file just after the start.
void TestListEdit::readAheadWaitsForNoFifoWriter_data()
{
    QTest::addColumn<bool>("fifoFirst");
    QTest::newRow("a FIFO in the file's place") << true;
    QTest::newRow("a FIFO put in place while read ahead") << false;
}

void TestListEdit::readAheadWaitsForNoFifoWriter()
{
    // A FIFO without a writer where the list file should be: the edit
    // tells it is no file, and neither it nor the read ahead waits for a
    // writer.
    QFETCH(bool, fifoFirst);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instances.xml"));
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("fifo")));
    // The FIFO is made under another name in the same directory, so rename can move it into place.
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    if (fifoFirst)
        QCOMPARE(::rename(fifo.constData(), QFile::encodeName(path).constData()), 0);
    else
        QVERIFY(writeAll(path, kHead + "<instances>\n</instances>\n"));

    std::mutex mutex;
    std::condition_variable finished;
    bool done = false;
    bool edited = true;
    bool taken = true;
    QString error;
    // The edit runs on its own thread, so that if it blocks opening the FIFO the main thread can
    // notice and let it go.
    std::thread edit([&] {
        {
            // The ahead lives in an inner scope, so it is destroyed before done is set.
            zelk::ListFileAhead ahead;
            ahead.start(path, QStringLiteral("instances"));
            if (!fifoFirst)
                ::rename(fifo.constData(), QFile::encodeName(path).constData());
            // An empty edit: only the reading of the path is under test.
            edited = zelk::editListFile(path, QStringLiteral("instances"), [](ListFileEdit &) {}, &error,
                                        nullptr, true, &ahead);
            taken = ahead.wasTaken();
        }
        const std::lock_guard<std::mutex> lock(mutex);
        done = true;
        finished.notify_one();
    });
    bool waited = false;
    {
        std::unique_lock<std::mutex> lock(mutex);
        // waited is true when the thread did not finish within 20 seconds.
        waited = !finished.wait_for(lock, std::chrono::seconds(20), [&] { return done; });
    }
    // A reader held in the open is let go by a writer coming and going.
    for (;;) {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (done)
                break;
        }
        // A non-blocking write-only open of a FIFO succeeds only while a reader has it open;
        // opening and closing it lets a reader blocked in open() return, so the thread ends even
        // if it did block.
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (writer >= 0)
            ::close(writer);
        std::this_thread::yield();
    }
    edit.join();
    // The thread has finished either way; waited tells whether it needed that help.
    QVERIFY2(!waited, "the read ahead waited for a writer");
    // The edit refuses the FIFO, and the ahead's read is not used.
    QVERIFY(!edited);
    QVERIFY2(error.endsWith(QLatin1String(" is not a file")), qPrintable(error));
    QVERIFY(!taken);
}

// QTEST_GUILESS_MAIN builds a main that runs every slot under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestListEdit)
#include "tst_listedit.moc"
