/*
 * Tests the XML writer and the save path behind it. The first part checks the bytes written:
 * indentation, a fixed attribute order per tag, the prologue kept as read, escaping, dropping
 * characters XML cannot carry, and references for characters the declared encoding lacks. The
 * second part checks saving. A save refuses read-only files, unwritable folders, links and a full
 * disk, and each time leaves the old file and no temporary behind. Equal bytes are not rewritten,
 * and a large replaced file is let go after the rename. Most layout tests write the output a
 * second time and require the same bytes, so the written form is a fixed point of read-then-write.
 */
#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/xmlwriter.h"
#include "file_bytes.h"
#include "files/replacedfile.h"
#include "platform/host/testsupport/file_size_limit.h"
#include "platform/host/testsupport/locked_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using zelk::XmlAttribute;
using zelk::XmlDocument;

namespace {

// Parses the bytes and, on failure, only logs the error and the input. It still returns the
// possibly empty document, so the failure shows up in the caller's byte comparison instead of
// stopping the test here.
XmlDocument parsed(const QByteArray &bytes)
{
    XmlDocument doc;
    QString error;
    if (!doc.setContent(bytes, &error))
        qWarning() << "does not parse:" << error << bytes;
    return doc;
}

// Runs one read-then-write round trip with the given indent. The default of four matches every
// expected output in these tests. An empty result means the writer failed, as the unwritable cases
// show, and its error text is logged.
QByteArray written(const QByteArray &bytes, int indent = 4)
{
    QString error;
    const QByteArray out = parsed(bytes).toBytes(indent, &error);
    if (out.isEmpty())
        qWarning() << "not written:" << error;
    return out;
}


// The files this process holds open whose last name is gone.
QStringList heldDeleted()
{
    QStringList out;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Each entry of /proc/self/fd is a symbolic link named by a descriptor number. QDir::System is
    // needed because a link whose target no longer exists counts as a broken link, and Qt lists
    // broken links only under that filter.
    for (const QString &fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        // Linux appends " (deleted)" to the link target once the open file's last name has been
        // removed.
        if (target.endsWith(QLatin1String(" (deleted)")))
            out << target;
    }
    return out;
}

} // namespace

// QtTest runs the private slots in the order they are declared, and each slot ending in _data
// supplies the rows for the slot of the same name.
class TestXmlWriter : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void attributeOrderTable_data();
    void attributeOrderTable();
    void sameBytesWhateverTheAttributeOrder();
    void prologueKeptAsRead_data();
    void prologueKeptAsRead();
    void escaping();
    void charactersXmlCannotCarry();
    void windows1252();
    void latin1();
    void subsetWithUnboundPrefix();
    void unwritable_data();
    void unwritable();
    void oneLineFormEqualsSerialiser();
    void newDocuments();
    void parameterClipboard();
    void descriptionOfTheEditors();
    void sampleFilesStable();
    void saveRefusesReadOnly();
    void saveRefusesUnwritableFolder();
    void saveRefusesALinkOutOfTheTree();
    void saveOnAFullDiskKeepsTheOldFile();
    void equalBytesNotRewritten();
    void partsComparedWithTheFile_data();
    void partsComparedWithTheFile();
    void replacedFileLetGoAfterTheRename();
};

// Each row pairs an input with the exact bytes expected at an indent of four. Attributes are
// reordered per tag, and a space always comes before the closing > or />. An empty root keeps both
// tags on separate lines, while an empty inner element becomes the short form. Text made only of
// blanks is dropped.
void TestXmlWriter::layout_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QByteArray>("out");

    QTest::newRow("view of three lines") << QByteArray(
        "<instances><instance id=\"V\" type=\"view\" composite=\"yes\" alt_id=\"\" location=\"\">"
        "<group instance=\"A\" id=\"g1\"/></instance><instance id=\"A\" ref=\"device=1,offset=0\"/>"
        "</instances>")
                                         << QByteArray(
                                                "<instances>\n"
                                                "    <instance id=\"V\" alt_id=\"\" type=\"view\" "
                                                "location=\"\" composite=\"yes\" >\n"
                                                "        <group id=\"g1\" instance=\"A\" />\n"
                                                "    </instance>\n"
                                                "    <instance id=\"A\" ref=\"device=1,offset=0\" />\n"
                                                "</instances>\n");
    QTest::newRow("empty root keeps both tags") << QByteArray("<devicetypes/>")
                                                << QByteArray("<devicetypes>\n</devicetypes>\n");
    QTest::newRow("root with attributes, empty")
        << QByteArray("<device_description name=\"T\"/>")
        << QByteArray("<device_description name=\"T\" >\n</device_description>\n");
    QTest::newRow("blank text dropped, element without attributes")
        << QByteArray("<r>\n\n   <a>  </a>\t<b/>\n</r>")
        << QByteArray("<r>\n    <a />\n    <b />\n</r>\n");
    // Comments and processing instructions outside the root each get a line of their own at depth
    // zero.
    QTest::newRow("comments and processing instructions where they stand")
        << QByteArray("<!--top--><r><!-- one --><a x=\"1\"><?pi some data?></a></r><!--end-->")
        << QByteArray("<!--top-->\n<r>\n    <!-- one -->\n    <a x=\"1\" >\n"
                      "        <?pi some data?>\n    </a>\n</r>\n<!--end-->\n");
    // An element holding non-blank text is written on one line with its mixed content, including
    // the child <b>, the entity and the CDATA section, unchanged.
    QTest::newRow("text and CDATA kept inline")
        << QByteArray("<r><param name=\"P\">note <b>bold</b> &amp; <![CDATA[<raw>]]></param></r>")
        << QByteArray("<r>\n    <param name=\"P\" >note <b>bold</b> &amp; <![CDATA[<raw>]]></param>\n</r>\n");
    // Text directly under the root is trimmed and given its own indented lines between the
    // children.
    QTest::newRow("text of the root on a line of its own")
        << QByteArray("<r>  loose text <a/>more</r>")
        << QByteArray("<r>\n    loose text\n    <a />\n    more\n</r>\n");
}

// The first comparison checks the layout itself. The second writes the output again and requires
// the same bytes, so a later save of an unchanged file produces no difference.
void TestXmlWriter::layout()
{
    QFETCH(QByteArray, in);
    QFETCH(QByteArray, out);
    const QByteArray once = written(in);
    QCOMPARE(once, out);
    QCOMPARE(written(once), once);
}

// The given names are deliberately out of order. Tags with a table put their known attributes in
// table order and any unknown name after them: for type, zz follows composite. A tag without a
// table sorts names by code point, so the uppercase C comes before a.
void TestXmlWriter::attributeOrderTable_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QStringList>("given");
    QTest::addColumn<QString>("line");

    QTest::newRow("type") << "type" << QStringList{"composite", "zz", "family", "id"}
                          << R"(<type id="v" family="v" composite="v" zz="v" />)";
    QTest::newRow("instance")
        << "instance" << QStringList{"composite", "location", "ref", "type", "alt_id", "id"}
        << R"(<instance id="v" alt_id="v" type="v" ref="v" location="v" composite="v" />)";
    QTest::newRow("group") << "group" << QStringList{"instance", "id"}
                           << R"(<group id="v" instance="v" />)";
    QTest::newRow("device_description") << "device_description" << QStringList{"drivertype", "name"}
                                        << R"(<device_description name="v" drivertype="v" />)";
    QTest::newRow("param") << "param"
                           << QStringList{"template", "access", "style", "class", "slot", "name"}
                           << R"(<param name="v" slot="v" class="v" style="v" access="v" template="v" />)";
    QTest::newRow("state") << "state" << QStringList{"msg", "style", "caption", "value"}
                           << R"(<state value="v" caption="v" style="v" msg="v" />)";
    QTest::newRow("values") << "values"
                            << QStringList{"defaultvalue", "bigstep", "step", "max", "min"}
                            << R"(<values min="v" max="v" step="v" bigstep="v" defaultvalue="v" />)";
    QTest::newRow("display") << "display"
                             << QStringList{"dp", "outoffset", "inoffset", "multiplier", "units"}
                             << R"(<display units="v" multiplier="v" inoffset="v" outoffset="v" dp="v" />)";
    QTest::newRow("string") << "string" << QStringList{"maxlength", "case"}
                            << R"(<string case="v" maxlength="v" />)";
    QTest::newRow("others in name order") << "other" << QStringList{"b", "a", "C"}
                                          << R"(<other C="v" a="v" b="v" />)";
}

// Every value is the letter v so only the order differs. Depth 2 must prefix exactly eight spaces,
// which shows four spaces per level.
void TestXmlWriter::attributeOrderTable()
{
    QFETCH(QString, tag);
    QFETCH(QStringList, given);
    QFETCH(QString, line);
    QList<XmlAttribute> attributes;
    for (const QString &name : given)
        attributes.append({name, QStringLiteral("v")});
    QCOMPARE(zelk::elementLine(tag, attributes, 0), line);
    QCOMPARE(zelk::elementLine(tag, attributes, 2), QString(8, QLatin1Char(' ')) + line);
}

void TestXmlWriter::sameBytesWhateverTheAttributeOrder()
{
    // Qt's DOM keeps attributes in a hash: build the same elements with the
    // attributes set in opposite orders.
    const QStringList names{"id", "alt_id", "type", "ref", "location", "composite", "x1", "x2"};
    // Builds twenty instance elements, each with all eight attributes set in forward or reverse
    // order. The values carry the element's number so no two lines are alike.
    auto build = [&](bool reversed) {
        XmlDocument doc = XmlDocument::newListFile(QStringLiteral("instances"));
        for (int n = 0; n < 20; ++n) {
            QDomElement e = doc.dom().createElement(QStringLiteral("instance"));
            for (int i = 0; i < names.size(); ++i) {
                const QString &name = names.at(reversed ? names.size() - 1 - i : i);
                e.setAttribute(name, name + QString::number(n));
            }
            doc.root().appendChild(e);
        }
        return doc;
    };
    const XmlDocument a = build(false);
    const QByteArray bytes = a.toBytes();
    QVERIFY(!bytes.isEmpty());
    // Writing the same document twice must give equal bytes, even though the DOM's own attribute
    // order is not fixed.
    QCOMPARE(a.toBytes(), bytes);
    // Reverse insertion must yield byte-identical output, so the order written depends on the
    // table alone and not on the hash.
    QCOMPARE(build(true).toBytes(), bytes);
    // Element three shows the instance table order (id, alt_id, type, ref, location, composite),
    // followed by the names outside the table, x1 and x2, in name order.
    QVERIFY(bytes.contains(R"(<instance id="id3" alt_id="alt_id3" type="type3" ref="ref3" )"
                           R"(location="location3" composite="composite3" x1="x13" x2="x23" />)"));
}

// The prologues vary the declaration's quoting, spacing and pseudo-attributes, and the document
// type's SYSTEM and PUBLIC forms. The internal subset holds a comment containing "] >", which
// would end a scan that only looks for the closing bracket. The last two rows have no declaration
// and no prologue at all.
void TestXmlWriter::prologueKeptAsRead_data()
{
    QTest::addColumn<QByteArray>("prologue");

    QTest::newRow("list file") << QByteArray("<?xml version = '1.0' encoding='windows-1252' ?>\n"
                                             "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n");
    QTest::newRow("plain") << QByteArray("<?xml version=\"1.0\"?>\n"
                                         "<!DOCTYPE instances SYSTEM 'instances.dtd'>\n");
    QTest::newRow("public id") << QByteArray("<?xml version='1.0' encoding=\"UTF-8\" standalone='no'?>\n"
                                             "<!DOCTYPE instances PUBLIC \"-//Site//DTD x//EN\"  \"x.dtd\">\n");
    QTest::newRow("internal subset with comment and entity")
        << QByteArray("<?xml version=\"1.0\"?>\n"
                      "<!DOCTYPE instances [\n  <!ENTITY site \"North\">\n  <!-- ] > -->\n"
                      "  <?keep this?>\n  <!ATTLIST instances x CDATA #IMPLIED>\n]>\n");
    QTest::newRow("no declaration") << QByteArray("<!DOCTYPE instances>\n");
    QTest::newRow("nothing") << QByteArray();
}

// The comment between the prologue and the root is included so that anything written between the
// two would show. Whatever the prologue, the writer must reproduce the input byte for byte, and a
// document parsed from that output must write it again unchanged.
void TestXmlWriter::prologueKeptAsRead()
{
    QFETCH(QByteArray, prologue);
    const QByteArray body("<instances>\n    <instance id=\"a\" />\n</instances>\n");
    const QByteArray once = written(prologue + "<!--c-->\n" + body);
    QCOMPARE(once, prologue + "<!--c-->\n" + body);
    const XmlDocument doc = parsed(once);
    QCOMPARE(doc.toBytes(), once);
}

void TestXmlWriter::escaping()
{
    // With empty second and third arguments, the expected bytes show the writer still emits a bare
    // <!DOCTYPE r> line and no XML declaration.
    XmlDocument doc = XmlDocument::create(QStringLiteral("r"), QString(), QString());
    QDomElement e = doc.dom().createElement(QStringLiteral("param"));
    const QString value = QStringLiteral("a&b<c>d\"e'f\tg\nh\r\ni");
    e.setAttribute(QStringLiteral("name"), value);
    e.appendChild(doc.dom().createTextNode(QStringLiteral("x<&>\"y\r\nz")));
    doc.root().appendChild(e);
    const QByteArray bytes = doc.toBytes();
    // In the attribute, &, <, > and " are escaped while ' is left alone, since the value is
    // delimited by double quotes. Tab, line feed and carriage return become character references,
    // because a reader's attribute-value normalisation would otherwise turn them into spaces. In
    // the text, only the carriage return becomes &#13;, since readers fold CR LF into LF; the line
    // feed stays literal.
    QCOMPARE(bytes, QByteArray("<!DOCTYPE r>\n<r>\n"
                               "    <param name=\"a&amp;b&lt;c&gt;d&quot;e'f&#9;g&#10;h&#13;&#10;i\" >"
                               "x&lt;&amp;&gt;&quot;y&#13;\nz</param>\n</r>\n"));
    // A value with a line feed stays on one line and reads back the same.
    const XmlDocument back = parsed(bytes);
    const QDomElement p = back.root().firstChildElement();
    QCOMPARE(p.attribute(QStringLiteral("name")), value);
    QCOMPARE(p.text(), QStringLiteral("x<&>\"y\r\nz"));
}

void TestXmlWriter::charactersXmlCannotCarry()
{
    // What a user may type or paste into a field: C0 controls, a lone
    // surrogate, U+FFFE and U+FFFF. Dropped; the file still parses.
    XmlDocument doc = XmlDocument::newDescription(QStringLiteral("T"));
    QDomElement p = doc.dom().createElement(QStringLiteral("param"));
    QString typed = QStringLiteral("a");
    typed += QChar(0x01);
    typed += QChar(0x1B);
    typed += QChar(0xD800);
    typed += QStringLiteral("b");
    typed += QChar(0xFFFE);
    typed += QChar(0xFFFF);
    // The emoji is a valid surrogate pair and is kept, unlike the lone high surrogate 0xD800
    // before it.
    typed += QStringLiteral("c\U0001F600");
    p.setAttribute(QStringLiteral("name"), typed);
    p.setAttribute(QStringLiteral("style"), QString(QChar(0x07)));
    // The comment repeats the five bad characters and ends with a double hyphen, which XML does
    // not allow inside a comment.
    p.appendChild(doc.dom().createComment(typed + QStringLiteral("--")));
    doc.root().appendChild(p);
    // Eleven characters are dropped: five from name (0x01, 0x1B, 0xD800, 0xFFFE, 0xFFFF), one from
    // style (0x07) and the same five again from the comment.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("dropped 11 character"));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("comment holding"));
    const QByteArray bytes = doc.toBytes();
    const XmlDocument back = parsed(bytes);
    const QDomElement q = back.root().firstChildElement();
    QCOMPARE(q.attribute(QStringLiteral("name")), QStringLiteral("abc\U0001F600"));
    // A value made only of a dropped character comes back as an empty attribute.
    QCOMPARE(q.attribute(QStringLiteral("style")), QString());
    // After the round trip the double hyphen reads back as "- - ", so the comment text no longer
    // holds "--".
    QCOMPARE(q.firstChild().nodeValue(), QStringLiteral("abc\U0001F600- - "));
}

void TestXmlWriter::windows1252()
{
    XmlDocument doc = XmlDocument::newListFile(QStringLiteral("devicetypes"));
    QDomElement t = doc.dom().createElement(QStringLiteral("type"));
    t.setAttribute(QStringLiteral("id"), QStringLiteral("caf\u00e9 \u20ac \u4e2d"));
    doc.root().appendChild(t);
    QCOMPARE(doc.encoding(), QStringLiteral("windows-1252"));
    const QByteArray bytes = doc.toBytes();
    // In windows-1252, é is the byte 0xE9 and the euro sign is 0x80. The CJK character U+4E2D has
    // no byte there, so it is written as the decimal reference &#20013;.
    QVERIFY2(bytes.contains("id=\"caf\xE9 \x80 &#20013;\""), bytes.constData());
    // Read back in the declared encoding, as the readers do.
    const XmlDocument back = parsed(bytes);
    QCOMPARE(back.root().firstChildElement().attribute(QStringLiteral("id")),
             QStringLiteral("caf\u00e9 \u20ac \u4e2d"));
    // The bytes read back and written again stay equal, so the references are stable across saves.
    QCOMPARE(back.toBytes(), bytes);
    // A character the encoding lacks in a comment cannot be written.
    doc.root().appendChild(doc.dom().createComment(QStringLiteral("\u4e2d")));
    QString error;
    QVERIFY(doc.toBytes(4, &error).isEmpty());
    QVERIFY2(error.contains(QLatin1String("windows-1252")), qPrintable(error));
}

void TestXmlWriter::subsetWithUnboundPrefix()
{
    // Read as the DOM reads it (no namespaces): an attribute with a prefix
    // nothing declares still leaves the subset's comment in the subset only.
    const QByteArray bytes = "<!DOCTYPE d [\n  <!-- in the subset -->\n  <?pi x?>\n]>\n"
                             "<d q:a=\"1\" />\n";
    const XmlDocument doc = parsed(bytes);
    // doctype() returns the whole declaration as read, internal subset included.
    QCOMPARE(doc.doctype(), QString::fromLatin1("<!DOCTYPE d [\n  <!-- in the subset -->\n  <?pi x?>\n]>"));
    const QByteArray once = doc.toBytes();
    // The subset's comment and processing instruction appear once each; they are not also written
    // out as nodes of the document.
    QCOMPARE(once.count("in the subset"), 1);
    QCOMPARE(once.count("<?pi x?>"), 1);
    QCOMPARE(parsed(once).toBytes(), once);
}

void TestXmlWriter::latin1()
{
    // Qt writes Latin-1 itself and puts "?" for what it lacks without an
    // error: such characters must still become references, in values and
    // in mixed content alike.
    const XmlDocument doc = parsed(
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
        "<r a=\"\xfc &#x20AC;\"><notes>x &#x1F600; <b>\xe9</b></notes><t>&#x4E2D;</t></r>\n");
    const QByteArray bytes = doc.toBytes();
    // ü stays the single byte 0xFC, while the euro sign, outside Latin-1, becomes &#8364; in place
    // of the "?" Qt would write.
    QVERIFY2(bytes.contains("a=\"\xfc &#8364;\""), bytes.constData());
    // U+1F600 becomes the single decimal reference &#128512; rather than one reference per
    // surrogate. The é inside the mixed content stays a raw byte.
    QVERIFY2(bytes.contains("<notes>x &#128512; <b>\xe9</b></notes>"), bytes.constData());
    QVERIFY2(bytes.contains("<t>&#20013;</t>"), bytes.constData());
    // Parsing the written bytes must give a tree equal to the one read, so none of the references
    // changed a value.
    QVERIFY(zelk::sameXmlTree(doc.dom(), parsed(bytes).dom(), true));
    const zelk::TextEncoding latin1(QStringLiteral("latin1"));
    // canEncode works on code points: 0xFF is the last one Latin-1 holds and 0x100 the first it
    // lacks.
    QVERIFY(latin1.canEncode(0xFF));
    QVERIFY(!latin1.canEncode(0x100));
}

// The why column holds a fragment the error text must contain. Two rows fail on the declared
// encoding: one is unknown, and one is a UTF-16 spelling Qt does not recognise. The third fails
// because the root tag, with its space, is not an XML name.
void TestXmlWriter::unwritable_data()
{
    QTest::addColumn<QString>("declaration");
    QTest::addColumn<QString>("rootTag");
    QTest::addColumn<QString>("why");
    QTest::newRow("unknown encoding") << "<?xml version='1.0' encoding='x-no-such'?>" << "r"
                                      << "encoding";
    QTest::newRow("a UTF-16 alias Qt does not know") << "<?xml version='1.0' encoding='UTF.16'?>"
                                                     << "r" << "encoding";
    QTest::newRow("no XML name") << "" << "a b" << "XML name";
}

void TestXmlWriter::unwritable()
{
    QFETCH(QString, declaration);
    QFETCH(QString, rootTag);
    QFETCH(QString, why);
    // The third argument is the declaration from the row, and the second argument is left empty.
    const XmlDocument doc = XmlDocument::create(rootTag, QString(), declaration);
    QString error;
    QVERIFY(doc.toBytes(4, &error).isEmpty());
    QVERIFY2(error.contains(why), qPrintable(error));
    QTemporaryDir dir;
    // save fails for the same reason, and no file is left at the path afterwards.
    QVERIFY(!doc.save(dir.filePath(QStringLiteral("x.xml")), &error));
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.xml"))));
}

void TestXmlWriter::oneLineFormEqualsSerialiser()
{
    const QByteArray bytes(
        "<instances><instance composite=\"no\" ref=\"device=12,offset=0\" type=\"S1_OutA\" "
        "id=\"S1_OutA\"/><instance id=\"V\" composite=\"yes\"><group id=\"g\" instance=\"a\"/>"
        "</instance></instances>");
    const XmlDocument doc = parsed(bytes);
    const QStringList lines = QString::fromUtf8(doc.toBytes()).split(QLatin1Char('\n'));
    const QDomElement first = doc.root().firstChildElement();
    QCOMPARE(zelk::elementText(first, 1), lines.at(1));
    // The attributes are given in neither the input's nor the table's order. elementLine must
    // still produce the same line the whole-document writer did.
    QCOMPARE(zelk::elementLine(QStringLiteral("instance"),
                               {{"id", "S1_OutA"},
                                {"type", "S1_OutA"},
                                {"composite", "no"},
                                {"ref", "device=12,offset=0"}},
                               1),
             lines.at(1));
    QCOMPARE(zelk::elementText(first.nextSiblingElement(), 1), lines.mid(2, 3).join('\n'));
}

void TestXmlWriter::newDocuments()
{
    const XmlDocument list = XmlDocument::newListFile(QStringLiteral("instances"));
    // A new list file gets a windows-1252 declaration with spaces around = and single quotes, a
    // SYSTEM document type, and an empty root written as two lines.
    QCOMPARE(list.toBytes(), QByteArray("<?xml version = '1.0' encoding='windows-1252' ?>\n"
                                        "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n"
                                        "<instances>\n</instances>\n"));
    QCOMPARE(list.encoding(), QStringLiteral("windows-1252"));
    // Qt's DOM sees the declaration and the document type as it would
    // have built them.
    QCOMPARE(list.dom().firstChild().nodeName(), QStringLiteral("xml"));
    QCOMPARE(list.dom().doctype().systemId(), QStringLiteral("instances.dtd"));

    const XmlDocument description = XmlDocument::newDescription(QStringLiteral("S1_\u00c9"));
    const QByteArray bytes = description.toBytes();
    // A new description declares no encoding and so is written as UTF-8: É becomes the two bytes
    // C3 89.
    QCOMPARE(bytes, QByteArray("<?xml version=\"1.0\"?>\n"
                               "<!DOCTYPE device_description SYSTEM \"device_description.dtd\">\n"
                               "<device_description name=\"S1_\xC3\x89\" >\n"
                               "</device_description>\n"));
    QCOMPARE(description.encoding(), QStringLiteral("UTF-8"));
    // The device-description reader must accept a freshly created description.
    Document_DeviceDescription reader(QStringLiteral("S1_\u00c9"));
    QVERIFY(reader.loadContent(bytes));
}

void TestXmlWriter::parameterClipboard()
{
    const XmlDocument source = parsed(
        "<device_description name=\"T\"><param name=\"P\" slot=\"1\" class=\"enum\">"
        "<state value=\"0\" caption=\"Off\"/></param><param name=\"Q\" slot=\"2\"/>"
        "</device_description>");
    const QDomElement p = source.root().firstChildElement();
    const QDomElement q = p.nextSiblingElement();
    // The elements are passed as q then p, and the text keeps that order rather than the source's
    // order.
    const QString text = XmlDocument::parameterClipboardText({q, p});
    // The clipboard form indents by one space per level. It uses a bare document type with no
    // system id and a root without attributes, so the source root's name is not carried over.
    QCOMPARE(text, QStringLiteral("<!DOCTYPE device_description>\n"
                                  "<device_description>\n"
                                  " <param name=\"Q\" slot=\"2\" />\n"
                                  " <param name=\"P\" slot=\"1\" class=\"enum\" >\n"
                                  "  <state value=\"0\" caption=\"Off\" />\n"
                                  " </param>\n"
                                  "</device_description>\n"));
    // Deep copies: the source stays as it was.
    const XmlDocument clip = XmlDocument::parameterClipboard({p});
    clip.root().firstChildElement().setAttribute(QStringLiteral("slot"), QStringLiteral("9"));
    QCOMPARE(p.attribute(QStringLiteral("slot")), QStringLiteral("1"));
    // It parses with namespace processing, as a paste reads it.
    QDomDocument paste;
    // The second argument of setContent turns on namespace processing.
    QVERIFY(paste.setContent(text, true));
    QCOMPARE(paste.documentElement().elementsByTagName(QStringLiteral("param")).count(), 2);
}

void TestXmlWriter::descriptionOfTheEditors()
{
    // A description with every class, text, CDATA and an internal subset,
    // read back through the device-model readers.
    const QByteArray in(
        "<?xml version = '1.0'?>\n"
        "<!DOCTYPE device_description PUBLIC \"-//zelk//types\" \"device_description.dtd\" "
        "[<!ENTITY drv \"GRD\">]>\n"
        "<device_description drivertype=\"&drv;\" name=\"Mixer\">\n"
        "  loose text\n"
        "  <param access=\"readwrite\" class=\"enum\" name=\"Power\" slot=\"7\" style=\"\">\n"
        "    <state msg=\"\" style=\"\" caption=\"Off\" value=\"0\"/>\n"
        "    <state msg=\"Alarm\" style=\"red\" caption=\"On\" value=\"1\"/>\n"
        "    <template name=\"t\"/>\n"
        "  </param>\n"
        "  <param name=\"Gain\" slot=\"8\" class=\"range\"><values min=\"0\" max=\"10\"/>"
        "<display units=\"dB\" dp=\"1\"/></param>\n"
        "  <param name=\"Label\" slot=\"9\" class=\"string\"><![CDATA[a <note>]]><string "
        "maxlength=\"20\" case=\"upper\"/></param>\n"
        "</device_description>\n");
    // One round trip through the writer, then a second that must change nothing.
    const QByteArray out = written(in);
    QCOMPARE(written(out), out);
    // The declaration, the PUBLIC id and the internal subset with its entity come out exactly as
    // read.
    QVERIFY(out.startsWith("<?xml version = '1.0'?>\n<!DOCTYPE device_description PUBLIC "
                           "\"-//zelk//types\" \"device_description.dtd\" [<!ENTITY drv \"GRD\">]>\n"));
    // The root's loose text is trimmed and moved onto its own line at depth one.
    QVERIFY(out.contains("\n    loose text\n"));
    QVERIFY(out.contains("<![CDATA[a <note>]]>"));
    Document_DeviceDescription reader(QStringLiteral("Mixer"));
    QVERIFY(reader.loadContent(out));
    QCOMPARE(reader.paramList(), (QStringList{"Power", "Gain", "Label"}));
    QCOMPARE(reader.driverType(), QStringLiteral("R"));
    int slot = 0;
    // slotOfParam reports success and fills slot through the reference.
    QVERIFY(reader.slotOfParam(QStringLiteral("Gain"), slot));
    QCOMPARE(slot, 8);
    QString cls;
    QVERIFY(reader.classOfParam(QStringLiteral("Label"), cls));
    QCOMPARE(cls, QStringLiteral("string"));
    QStringList captions;
    reader.statesOfParam(QStringLiteral("Power"), 1, captions);
    QCOMPARE(captions, (QStringList{"Off", "On"}));
}

void TestXmlWriter::sampleFilesStable()
{
    // Every device-model file of the sample tree: read, written, read and
    // written again gives the same bytes, which decode in the declared
    // encoding.
    const QString root = qEnvironmentVariable("ZELK_SOURCE_DIR") + QLatin1String("/examples/site/config");
    QDirIterator it(root, {QStringLiteral("*.xml")}, QDir::Files, QDirIterator::Subdirectories);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        XmlDocument doc;
        QVERIFY2(doc.readFile(path), qPrintable(path));
        const QByteArray once = doc.toBytes();
        QVERIFY2(!once.isEmpty(), qPrintable(path));
        QCOMPARE(written(once), once);
        // The decoder is built from the encoding the document declares. An error while decoding
        // means some written byte is not valid in that encoding.
        QStringDecoder decoder(doc.encoding().toLatin1().constData());
        const QString ignored = decoder.decode(once);
        QVERIFY(!decoder.hasError());
        ++files;
    }
    // At least four files are required, so a wrong or empty folder cannot pass with nothing
    // checked.
    QVERIFY(files >= 4);
}

void TestXmlWriter::saveRefusesReadOnly()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instances.xml"));
    const QByteArray old("<instances/>\n");
    QVERIFY(writeAll(path, old));
    // Only read permission is left, for the owner and the group.
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
    QString error;
    // The flag starts as true so that its value after the call proves save cleared it.
    bool written = true;
    QVERIFY(!XmlDocument::newListFile(QStringLiteral("instances")).save(path, &error, &written));
    QVERIFY(!written);
    QVERIFY2(error.contains(QLatin1String("read-only")), qPrintable(error));
    QCOMPARE(readAll(path), old);
    // Hidden entries are counted as well, so a leftover temporary file beside the target would
    // show here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

void TestXmlWriter::saveRefusesALinkOutOfTheTree()
{
    // A device-model file of the working copy replaced by a link out of it:
    // the save fails naming the file, and the file the link names is not
    // written (it was: the save followed the link).
    QTemporaryDir tree, outside;
    const QString target = outside.filePath(QStringLiteral("elsewhere.xml"));
    const QByteArray old("<devicetypes/>\n");
    QVERIFY(writeAll(target, old));
    const QString path = tree.filePath(QStringLiteral("devicetypes.xml"));
    // QFile::link creates path as a symbolic link that points at target.
    QVERIFY(QFile::link(target, path));
    QString error;
    bool written = true;
    QVERIFY(!XmlDocument::newListFile(QStringLiteral("instances")).save(path, &error, &written));
    QVERIFY(!written);
    // The error is exactly the path followed by " is a symbolic link", with nothing else added.
    QCOMPARE(error, path + QStringLiteral(" is a symbolic link"));
    QCOMPARE(readAll(target), old);
    // The link itself is left in place; it is not replaced by a regular file.
    QVERIFY(QFileInfo(path).isSymLink());
}

void TestXmlWriter::saveRefusesUnwritableFolder()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devicetypes.xml"));
    const QByteArray old("<devicetypes/>\n");
    QVERIFY(writeAll(path, old));
    QString error;
    bool saved = true;
    {
        // The lock lasts only for this inner scope. The result is kept in saved and checked after
        // the scope ends.
        zelk::testsupport::LockedFolder locked(dir.path());
        QVERIFY(locked.isValid());
        saved = XmlDocument::newListFile(QStringLiteral("devicetypes")).save(path, &error);
    }
    QVERIFY(!saved);
    // The file itself is still writable, so the failure comes from the temporary file the save
    // needs in the same folder, and the error says so.
    QVERIFY2(error.contains(QLatin1String("temporary file")), qPrintable(error));
    QCOMPARE(readAll(path), old);
}

// A full disk (a file-size limit, for root too): the device type list is
// not replaced by a cut or empty one, the save says so, and nothing is left
// beside it (the failing flush of the buffered write went unnoticed and the
// short file took the name).
void TestXmlWriter::saveOnAFullDiskKeepsTheOldFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("devicetypes.xml"));
    const QByteArray old("<devicetypes/>\n");
    QVERIFY(writeAll(path, old));
    XmlDocument doc = XmlDocument::newListFile(QStringLiteral("devicetypes"));
    // Eight type elements make the document longer than the 32-byte limit set below, so the write
    // cannot finish.
    for (int i = 0; i < 8; ++i) {
        QDomElement type = doc.dom().createElement(QStringLiteral("type"));
        type.setAttribute(QStringLiteral("id"), QStringLiteral("Pump%1").arg(i));
        doc.root().appendChild(type);
    }
    QString error;
    bool written = true;
    bool saved = true;
    {
        // The limit lasts only for the call to save, which keeps it away from the checks that
        // follow.
        zelk::testsupport::FileSizeLimit disk(32);
        QVERIFY(disk.isValid());
        saved = doc.save(path, &error, &written);
    }
    QVERIFY(!saved);
    QVERIFY(!written);
    // The error starts with the path and " cannot be written: ", and the cause follows.
    QVERIFY2(error.startsWith(path + QStringLiteral(" cannot be written: ")), qPrintable(error));
    QCOMPARE(readAll(path), old);
    // The folder holds only the original file, hidden entries included, so the partly written
    // temporary file was removed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("devicetypes.xml")});
}

void TestXmlWriter::equalBytesNotRewritten()
{
    QTemporaryDir dir;
    // The file lives in a subfolder so the save is tested on a nested path.
    const QString path = dir.filePath(QStringLiteral("sub/T.xml"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("sub"))));
    const XmlDocument doc = XmlDocument::newDescription(QStringLiteral("T"));
    bool written = false;
    QVERIFY(doc.save(path, nullptr, &written));
    QVERIFY(written);
    const QDateTime stamp = stampFile(path);
    QVERIFY(stamp.isValid());
    // The second save of the same document finds equal bytes. It reports written as false and
    // leaves the modification time at the stamp.
    QVERIFY(doc.save(path, nullptr, &written));
    QVERIFY(!written);
    QCOMPARE(QFileInfo(path).lastModified(), stamp);
    // A change is written.
    doc.root().setAttribute(QStringLiteral("drivertype"), QStringLiteral("GPI"));
    QVERIFY(doc.save(path, nullptr, &written));
    QVERIFY(written);
    QVERIFY(readAll(path).contains("drivertype=\"GPI\""));
}

// Parts compared with the file: equal bytes however they are cut are not
// written again; a part that differs, or a file of another size, is.
void TestXmlWriter::partsComparedWithTheFile_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArrayList>("parts");
    QTest::addColumn<bool>("written");
    const QByteArray small("<instances>\n</instances>\n");
    QTest::newRow("one part, the same") << small << QByteArrayList{"<instances>\n</instances>\n"} << false;
    // The parts include an empty one; only the bytes joined together matter, not where they are
    // cut.
    QTest::newRow("cut anywhere, the same") << small << QByteArrayList{"<inst", "", "ances>\n</", "instances>\n"} << false;
    // Same length as the file, with only the final byte different (a CR in place of the LF).
    QTest::newRow("the last byte other") << small << QByteArrayList{"<instances>\n", "</instances>\r"} << true;
    QTest::newRow("the first byte other") << small << QByteArrayList{"[instances>\n", "</instances>\n"} << true;
    // One byte longer than the file; the row after it is one byte shorter.
    QTest::newRow("longer") << small << QByteArrayList{"<instances>\n</instances>\n", "\n"} << true;
    QTest::newRow("shorter") << small << QByteArrayList{"<instances>\n</instances>"} << true;
    // A file large enough to be looked at mapped, its parts of every
    // length (the short ones are compared first).
    const QByteArray line("    <instance id=\"inst_1\" type=\"Type1\"/>\n");
    // Each line is 41 bytes, and head and tail hold 20000 lines each. With the middle line and the
    // tags, the file comes to 1640066 bytes.
    const QByteArray head = QByteArray("<instances>\n") + line.repeated(20000);
    const QByteArray tail = line.repeated(20000) + "</instances>\n";
    const QByteArray big = head + line + tail;
    QByteArray otherLine = line;
    // The fifth byte from the end of the line is the 1 of Type1, so the short middle part reads
    // Type2.
    otherLine[otherLine.size() - 5] = '2';
    QByteArray otherTail = tail;
    // Twenty bytes from the end of the tail falls inside the last line's type value, turning Type1
    // into Tyxe1 near the end of the long part.
    otherTail[otherTail.size() - 20] = 'x';
    QTest::newRow("mapped, the same") << big << QByteArrayList{head, line, tail} << false;
    QTest::newRow("mapped, a short part other") << big << QByteArrayList{head, otherLine, tail} << true;
    QTest::newRow("mapped, a long part other") << big << QByteArrayList{head, line, otherTail} << true;
}

void TestXmlWriter::partsComparedWithTheFile()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArrayList, parts);
    QFETCH(bool, written);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instances.xml"));
    QVERIFY(writeAll(path, before));
    const QDateTime stamp = stampFile(path);
    QVERIFY(stamp.isValid());
    std::vector<QByteArrayView> views;
    for (const QByteArray &part : std::as_const(parts))
        views.emplace_back(part);
    // The flag starts at the opposite of the expected value, so the comparison below proves
    // saveFileParts set it.
    bool wrote = !written;
    // With the last argument false, the parts are compared with the file first, and the file is
    // written only if they differ.
    QVERIFY(zelk::saveFileParts(path, views, nullptr, &wrote, false));
    QCOMPARE(wrote, written);
    // Whether written or not, the file must now hold the parts joined together.
    QCOMPARE(readAll(path), parts.join());
    // When nothing should have been written, the unchanged modification time shows the file was
    // not touched.
    if (!written)
        QCOMPARE(QFileInfo(path).lastModified(), stamp);
    // Known to differ: written without a look at the file.
    QVERIFY(zelk::saveFileParts(path, views, nullptr, &wrote));
    QVERIFY(wrote);
    QCOMPARE(readAll(path), parts.join());
}

// Defines main, which runs every slot above and below with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestXmlWriter)
// A save over a large file keeps the old one open across the rename and
// lets it go afterwards; small files, missing ones and anything but a
// regular file are not held (a FIFO would block an open).
void TestXmlWriter::replacedFileLetGoAfterTheRename()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("instances.xml"));
    // A missing file is not held, even when given a size of kHoldFrom.
    QVERIFY(!zelk::ReplacedFile(path, zelk::ReplacedFile::kHoldFrom).isHeld());
    QVERIFY(writeAll(path, QByteArray("<instances/>\n")));
    // Given the real size of this small file, the file is not held.
    QVERIFY(!zelk::ReplacedFile(path, QFileInfo(path).size()).isHeld());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // mkfifo returns 0 on success; 0600 gives read and write to the owner only.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QVERIFY(!zelk::ReplacedFile(fifo, zelk::ReplacedFile::kHoldFrom).isHeld());

    // The spaces alone are kHoldFrom bytes, so with the tags the file is larger than that bound.
    const QByteArray big = "<instances>\n" + QByteArray(zelk::ReplacedFile::kHoldFrom, ' ') + "\n</instances>\n";
    QVERIFY(writeAll(path, big));
    const QString gone = path + QStringLiteral(" (deleted)");
    {
        // While held lives, removing the name and renaming another file onto it leaves the old
        // file open but nameless. heldDeleted then lists it with the " (deleted)" suffix.
        const zelk::ReplacedFile held(path, QFileInfo(path).size());
        QVERIFY(held.isHeld());
        const QString next = dir.filePath(QStringLiteral("next"));
        QVERIFY(writeAll(next, QByteArray("<instances/>\n")));
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::rename(next, path));
        QVERIFY(heldDeleted().contains(gone));
    }
    // The check comes after waitForReleases, so it does not depend on when the release completes
    // once held has gone out of scope.
    zelk::ReplacedFile::waitForReleases();
    QVERIFY(!heldDeleted().contains(gone));

    // Through a save: the new bytes stand, the old file is let go.
    QVERIFY(writeAll(path, big));
    bool written = false;
    // A real save over the large file. The new bytes must be in place, and after waiting the old
    // file must no longer be held open.
    QVERIFY(zelk::saveFileBytes(path, QByteArray("<instances>\n</instances>\n"), nullptr, &written));
    QVERIFY(written);
    QCOMPARE(readAll(path), QByteArray("<instances>\n</instances>\n"));
    zelk::ReplacedFile::waitForReleases();
    QVERIFY(!heldDeleted().contains(gone));
}

#include "tst_xmlwriter.moc"
