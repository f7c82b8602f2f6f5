// A list file read in two steps: the line editor's pass at once, the
// document on a thread; and the handle that settles before every use.
#include "config_alarm_utilities/listread.h"
#include "file_bytes.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

class TestListRead : public QObject
{
    Q_OBJECT

private slots:
    void listedAsTheDocumentReadsIt();
    void refused_data();
    void refused();
    void settledBeforeEveryUse();
};

void TestListRead::listedAsTheDocumentReadsIt()
{
    // QTemporaryDir removes its folder and the file in it when the test ends, so each run starts
    // from an empty place.
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/devicetypes.xml";
    // The file declares windows-1252, names an external DTD, escapes an ampersand, holds one raw
    // byte above 127, has a comment, and has two child elements; start is expected to accept all
    // of it.
    QVERIFY(writeAll(path, "<?xml version='1.0' encoding='windows-1252'?>\n"
                           "<!DOCTYPE devicetypes SYSTEM \"devicetypes.dtd\">\n"
                           "<devicetypes note=\"a&amp;b\xe9\">\n"
                           "  <type id=\"A\" family=\"x\"/><!-- c -->\n"
                           "  <other/>\n"
                           "</devicetypes>\n"));
    zelk::ListRead read;
    QVERIFY(read.start(path, "devicetypes"));
    QVERIFY(read.isStarted());
    // The line editor's result is ready as soon as start returns, before any document is taken:
    // two entries, the first with type's family attribute.
    QCOMPARE(read.editor().count(), 2);
    QCOMPARE(read.editor().element(0).attribute(u"family"), QString("x"));
    // The root's note attribute is expected with the entity resolved and the raw byte decoded by
    // the declared encoding, compared against a UTF-8 literal.
    QCOMPARE(read.rootAttributes().value("note"), QString::fromUtf8("a&bé"));

    // A document read directly from the same file is the reference; the threaded read must
    // serialize to the same bytes with the same argument.
    zelk::XmlDocument direct;
    QVERIFY(direct.readFile(path));
    zelk::XmlDocument taken;
    QString error;
    QVERIFY2(read.takeDocument(taken, &error), qPrintable(error));
    // Taking the document ends the started state, so the second take below has nothing to hand
    // over.
    QVERIFY(!read.isStarted());
    QCOMPARE(taken.toBytes(4), direct.toBytes(4));
    // Taken once.
    QVERIFY(!read.takeDocument(taken, &error));
    // The failed take is expected to leave the target with a null root, not the document it held
    // before.
    QVERIFY(taken.root().isNull());

    // A new start drops a read still pending; the object can be reused.
    QVERIFY(read.start(path, "devicetypes"));
    // Starting again while a read is still pending must succeed.
    QVERIFY(read.start(path, "devicetypes"));
    read.clear();
    QVERIFY(!read.isStarted());
    QCOMPARE(read.editor().count(), 0);
}

void TestListRead::refused_data()
{
    // Nothing starts: the caller reads the file as before, with its reason.
    QTest::addColumn<QByteArray>("bytes");
    // A null array marks the row where no file is written, so start meets a missing path.
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("other root") << QByteArray("<instances/>");
    QTest::newRow("not well-formed") << QByteArray("<devicetypes><type></devicetypes>");
    // The length is passed explicitly because the bytes contain zeros that would end a C string.
    QTest::newRow("UTF-16") << QByteArray("\xff\xfe<\0d\0/\0>\0", 10);
    QTest::newRow("an entity of the internal subset")
        << QByteArray("<!DOCTYPE devicetypes [<!ENTITY e \"v\">]><devicetypes><type id=\"&e;\"/></devicetypes>");
}

void TestListRead::refused()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir tmp;
    const QString path = tmp.path() + "/devicetypes.xml";
    if (!bytes.isNull())
        QVERIFY(writeAll(path, bytes));
    zelk::ListRead read;
    QVERIFY(!read.start(path, "devicetypes"));
    QVERIFY(!read.isStarted());
    // Pointing start at a directory instead of a file must also be refused.
    QVERIFY(!read.start(tmp.path(), "devicetypes"));   // a folder
}

void TestListRead::settledBeforeEveryUse()
{
    int settled = 0;
    // The callback counts settlements; building the handle and testing it for emptiness do not
    // call it.
    zelk::SettledDocument doc([&settled] { ++settled; });
    QVERIFY(!doc);
    QCOMPARE(settled, 0);
    doc.held = std::make_unique<zelk::XmlDocument>(zelk::XmlDocument::newListFile("devicetypes"));
    QVERIFY(doc);
    QCOMPARE(doc->root().tagName(), QString("devicetypes"));
    QCOMPARE((*doc).root().tagName(), QString("devicetypes"));
    // The -> and * accesses each settle once, giving 2; the bool test after held was set added
    // none.
    QCOMPARE(settled, 2);
}

QTEST_GUILESS_MAIN(TestListRead)
#include "tst_listread.moc"
