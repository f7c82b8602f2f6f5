// The device-model writer's own form told from the bytes (each way away
// from it refused), and a child of a list's root written into the bytes
// read in its place: the writer's bytes for the document so edited, or
// nothing written.
#include "config_alarm_utilities/listread.h"
#include "config_alarm_utilities/writtenform.h"
#include "config_alarm_utilities/xmlwriter.h"
#include "file_bytes.h"

#include <QDomDocument>
#include <QTemporaryDir>
#include <QtTest>

using zelk::XmlDocument;

// Each slot's _data function fills a table of rows; QtTest then runs the slot of the same name
// once for each row, and QFETCH reads that row's columns.
class TestWrittenForm : public QObject
{
    Q_OBJECT

private slots:
    void writtenFormTold_data();
    void writtenFormTold();
    void savedWithAChildReplaced_data();
    void savedWithAChildReplaced();
};

// The writer's own form told from the bytes: a file the check takes is
// exactly what the writer writes for the document it reads as; each way
// away from that form is refused, also where the writer would give the
// same bytes (the check is narrower than the writer).
void TestWrittenForm::writtenFormTold_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("taken");
    // The prologue and root start tag as the writer puts them. The root's start tag keeps a blank
    // before ">", and most rows are this head, one body and the tail joined.
    const QByteArray head = "<?xml version=\"1.0\"?>\n"
                            "<!DOCTYPE device_description SYSTEM \"device_description.dtd\">\n"
                            "<device_description name=\"T\" drivertype=\"GPI\" >\n";
    // One child that uses every escape the form allows in a value: the entities &amp; &lt; &gt;
    // &quot; with a raw apostrophe, and decimal references for tab, line feed and carriage return.
    // It also has a nested element, steps of four blanks and the " />" ending.
    const QByteArray param = "    <param name=\"p\" slot=\"3\" class=\"enum\" style=\"a&amp;b &lt;&gt;&quot;'\" >\n"
                             "        <state value=\"0\" caption=\"Off&#9;&#10;&#13;\" />\n"
                             "        <template>\n"
                             "            <x />\n"
                             "        </template>\n"
                             "    </param>\n";
    const QByteArray tail = "</device_description>\n";
    // Attributes after the first come as zeta then zz; the "others by name" row swaps them and is
    // refused.
    const QByteArray ok = head + param + "    <param name=\"q\" zeta=\"1\" zz=\"\" />\n" + tail;
    QTest::newRow("as written") << ok << true;
    QTest::newRow("no children") << head + tail << true;
    QTest::newRow("no declarations") << "<device_description name=\"T\" >\n" + param + tail << true;
    // A declaration with blanks around "=" and single quotes is still taken, so the check accepts
    // more than one prologue.
    QTest::newRow("design's declaration")
        << "<?xml version = '1.0'?>\n<device_description name=\"T\" >\n" + param + tail << true;
    QTest::newRow("UTF-8 characters")
        << head + "    <param name=\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\" />\n" + tail << true;
    // A declared windows-1252 encoding is taken only while every byte is ASCII; the next row adds
    // one byte above 0x7F and is refused.
    QTest::newRow("windows-1252, ASCII")
        << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<device_description name=\"T\" >\n" + param + tail
        << true;
    // Away from the form.
    QTest::newRow("windows-1252 character")
        << "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<device_description name=\"T\" >\n"
           "    <param name=\"\xe9\" />\n"
               + tail
        << false;
    QTest::newRow("attribute order") << head + "    <param slot=\"3\" name=\"p\" />\n" + tail << false;
    QTest::newRow("others by name") << head + "    <param name=\"q\" zz=\"\" zeta=\"1\" />\n" + tail << false;
    QTest::newRow("attribute twice") << head + "    <param zz=\"\" zz=\"\" />\n" + tail << false;
    QTest::newRow("no blank before />") << head + "    <param name=\"p\"/>\n" + tail << false;
    QTest::newRow("empty element open") << head + "    <param name=\"p\" >\n    </param>\n" + tail << false;
    QTest::newRow("indentation") << head + "   <param name=\"p\" />\n" + tail << false;
    QTest::newRow("end tag indentation")
        << head + "    <param name=\"p\" >\n        <x />\n  </param>\n" + tail << false;
    QTest::newRow("tab indentation") << head + "\t<param name=\"p\" />\n" + tail << false;
    QTest::newRow("CR LF") << head + "    <param name=\"p\" />\r\n" + tail << false;
    QTest::newRow("single quotes") << head + "    <param name='p' />\n" + tail << false;
    QTest::newRow("blank around =") << head + "    <param name = \"p\" />\n" + tail << false;
    QTest::newRow("two blanks") << head + "    <param  name=\"p\" />\n" + tail << false;
    QTest::newRow("raw >") << head + "    <param name=\"a>b\" />\n" + tail << false;
    QTest::newRow("raw tab") << head + "    <param name=\"a\tb\" />\n" + tail << false;
    QTest::newRow("&apos;") << head + "    <param name=\"a&apos;b\" />\n" + tail << false;
    QTest::newRow("hex reference") << head + "    <param name=\"a&#x9;b\" />\n" + tail << false;
    QTest::newRow("character reference") << head + "    <param name=\"&#233;\" />\n" + tail << false;
    // A lead byte with no continuation byte; the next row encodes an ASCII letter in two bytes,
    // which UTF-8 forbids.
    QTest::newRow("bad UTF-8") << head + "    <param name=\"\xc3\" />\n" + tail << false;
    QTest::newRow("overlong UTF-8") << head + "    <param name=\"\xc1\xa9\" />\n" + tail << false;
    QTest::newRow("text") << head + "    <param name=\"p\" >text</param>\n" + tail << false;
    QTest::newRow("comment") << head + "    <!-- c -->\n" + param + tail << false;
    QTest::newRow("prefixed name") << head + "    <a:param name=\"p\" />\n" + tail << false;
    QTest::newRow("end tag of another")
        << head + "    <param name=\"p\" >\n        <x />\n    </parm>\n" + tail << false;
    QTest::newRow("after the root") << ok + "<!-- after -->\n" << false;
    // chopped(1) drops the final line feed after the root's end tag.
    QTest::newRow("no final line feed") << ok.chopped(1) << false;
    // Replacing the name in both the start and end tags keeps the file well formed, so only the
    // root's name passed to isWrittenForm refuses it.
    QTest::newRow("another root") << QByteArray(ok).replace("device_description", "devicetypes") << false;
    QTest::newRow("root's start tag")
        << QByteArray(ok).replace("drivertype=\"GPI\" >", "drivertype=\"GPI\">") << false;
    QTest::newRow("root's attributes")
        << QByteArray(ok).replace("name=\"T\" drivertype=\"GPI\"", "drivertype=\"GPI\" name=\"T\"") << false;
    QTest::newRow("declaration's line") << QByteArray(ok).replace("?>\n", "?>\n\n") << false;
    QTest::newRow("byte order mark") << "\xef\xbb\xbf" + ok << false;
    // The head alone has no end tag for the root.
    QTest::newRow("no root") << head << false;
}

void TestWrittenForm::writtenFormTold()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, taken);
    // Every file the check takes must round-trip: parsed, then written with an indent of 4, it
    // gives back the same bytes.
    QCOMPARE(zelk::isWrittenForm(bytes, QStringLiteral("device_description")), taken);
    if (taken) {
        XmlDocument doc;
        QVERIFY(doc.setContent(bytes));
        QCOMPARE(doc.toBytes(4), bytes);
    }
}

// A child of the root written in place of its lines while the document is
// read (zelk::ListRead): taken only where the result is the writer's own bytes for
// the document read with that child replaced (then written so), else
// nothing is written and the caller writes the document.
void TestWrittenForm::savedWithAChildReplaced_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("taken");
    const QByteArray head = "<?xml version=\"1.0\"?>\n<devicetypes>\n";
    // The root has three children: type A on one line (index 0), group G over three lines (index
    // 1) and type C (index 2).
    const QByteArray written = head + "    <type id=\"A\" family=\"x\" />\n    <group id=\"G\" >\n"
                                      "        <x />\n    </group>\n    <type id=\"C\" />\n</devicetypes>\n";
    const QString line = QStringLiteral("    <type id=\"B&amp;\" family=\"y\" />");
    // Index 0 swaps a one-line child for one line, index 1 swaps three lines for one, and index 2
    // swaps one line for three.
    QTest::newRow("a line") << written << 0 << line << true;
    QTest::newRow("an element of lines") << written << 1 << line << true;
    QTest::newRow("by lines") << written << 2 << QStringLiteral("    <group id=\"H\" >\n        <y />\n    </group>")
                              << true;
    // Index -1 with empty text replaces nothing, so the output must equal the unedited document as
    // the writer writes it.
    QTest::newRow("none") << written << -1 << QString() << true;
    QTest::newRow("UTF-8") << written << 0 << QStringLiteral("    <type id=\"\u00e9\u20ac\" />") << true;
    // The fault is in type A's line while index 2 is replaced, so the whole file must be in form,
    // not only the replaced child.
    QTest::newRow("not in the writer's form") << QByteArray(written).replace(" />\n    <group", "/>\n    <group") << 2
                                              << line << false;
    // The replacement text is checked too: without the blank before "/>" it is not the writer's
    // line.
    QTest::newRow("replaced by what is not") << written << 0 << QStringLiteral("    <type id=\"B\"/>") << false;
    // Each child must own whole lines for its lines to be cut out.
    QTest::newRow("shares a line")
        << head + "    <type id=\"A\" /><type id=\"B\" />\n</devicetypes>\n" << 0 << line << false;
    QTest::newRow("windows-1252, not ASCII")
        << QByteArray(written).replace("version=\"1.0\"", "version=\"1.0\" encoding=\"windows-1252\"") << 0
        << QStringLiteral("    <type id=\"\u00e9\" />") << false;
    QTest::newRow("windows-1252, ASCII")
        << QByteArray(written).replace("version=\"1.0\"", "version=\"1.0\" encoding=\"windows-1252\"") << 0 << line
        << true;
}

void TestWrittenForm::savedWithAChildReplaced()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, taken);
    // The temporary folder and both files are removed when tmp is destroyed.
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/devicetypes.xml";
    const QString out = tmp.path() + "/out.xml";
    QVERIFY(writeAll(path, bytes));
    zelk::ListRead read;
    QVERIFY(read.start(path, "devicetypes"));
    bool took = false;
    QString error;
    // saveReplaced reports through took and its return value, and both must match the row in
    // either case.
    const bool saved = zelk::saveReplaced(read.editor(), "devicetypes", out, index, text, &took, &error);
    QCOMPARE(took, taken);
    QCOMPARE(saved, taken);
    zelk::XmlDocument doc;
    // The read's document is still taken after saveReplaced, whether or not the splice was taken,
    // so the caller can write it instead.
    QVERIFY(read.takeDocument(doc));
    if (!taken) {
        // A refused splice must not leave a partial output file.
        QVERIFY(!QFile::exists(out));
        return;
    }
    // What the writer writes for the document so edited.
    if (index >= 0) {
        // The expected bytes come from the same edit done on the DOM: text parsed without its
        // indentation, then the index-th child element found and replaced by a deep imported copy.
        QDomDocument piece;
        QVERIFY(piece.setContent(text.trimmed()));
        QDomElement old = doc.root().firstChildElement();
        for (int i = 0; i < index; ++i)
            old = old.nextSiblingElement();
        doc.root().replaceChild(doc.dom().importNode(piece.documentElement(), true), old);
    }
    // The spliced file must be byte for byte what the writer gives for the edited document.
    QCOMPARE(readAll(out), doc.toBytes(4));
}

QTEST_GUILESS_MAIN(TestWrittenForm)
#include "tst_writtenform.moc"
