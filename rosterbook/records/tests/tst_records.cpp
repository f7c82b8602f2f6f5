/*
 * Qt Test suite for the ref text splitter and joiner, the row snapshot types and InstanceList. The
 * InstanceList tests cover loading from a file or from bytes, the device rows, view rows and
 * groups it reports, saving in a fixed layout, windows-1252 text, refusing to save after a failed
 * load, and replaying recorded edits onto a file another page has changed. Every file lives in one
 * temporary directory reached through path(), written and read with writeAll and readAll. Several
 * tests give the same bytes and the same edits to two lists: one held line by line, one forced to
 * parse the whole document by calling root(). They then require equal rows, equal duplicate ids
 * and byte-equal saved files.
 */
#include "rosterbook/records/instancelist.h"
#include "rosterbook/records/refparts.h"
#include "rosterbook/records/rows.h"

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/tests/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace rosterbook;

namespace {

// Declaration and doctype that start the inputs. The layout tests expect saved files to begin with
// exactly these bytes.
const QByteArray kHeader = "<?xml version = '1.0' encoding='windows-1252' ?>\n"
                           "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n";

} // namespace

// Each private slot is a test function, and Qt Test runs them in declaration order. A slot with a
// _data partner runs once per row of its table.
class TestRecords : public QObject
{
    Q_OBJECT

private slots:
    // Run by Qt Test before every test function. Every path below lives in m_dir, so nothing can
    // pass if the directory could not be created.
    void init() { QVERIFY(m_dir.isValid()); }

    void splitAndJoin_data();
    void splitAndJoin();
    void rowRecords();

    void loadLargeList();
    void rowsAndGroups();
    void missingCompositeKeptAbsent();
    void failedLoadRefusesSave_data();
    void failedLoadRefusesSave();
    void layoutOfViewsAndGroups();
    void emptiedListKeepsEndTag();
    void windows1252RoundTrip();
    void readByOtherPages();
    void typeIds();
    void rowsWithoutTheDocument_data();
    void rowsWithoutTheDocument();
    void editsAndTheirReplay();
    void lineSavesAsWholeWrite_data();
    void lineSavesAsWholeWrite();
    void listedRowsFollowEdits();
    void appendedElementReplayedAsGiven();

private:
    // m_dir is one directory for the whole object. A name reused by several test functions, such
    // as instances.xml, is overwritten there rather than made fresh.
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Each row gives a ref, the four parts splitRef must find (device, offset, complex, further text)
// and the text joinRef writes back. The joined form is always "device=D,offset=O", then
// ",complex=C" only if C is set, then ",further" only if that is set.
void TestRecords::splitAndJoin_data()
{
    QTest::addColumn<QString>("ref");
    QTest::addColumn<QStringList>("parts");   // device, offset, complex, further text
    QTest::addColumn<QString>("rewritten");

    QTest::newRow("plain") << "device=12,offset=100" << QStringList{"12", "100", "", ""}
                           << "device=12,offset=100";
    QTest::newRow("complex and further") << "device=12,offset=100,complex=R1c,spare=1,x"
                                         << QStringList{"12", "100", "R1c", "spare=1,x"}
                                         << "device=12,offset=100,complex=R1c,spare=1,x";
    // Keys may come in any order; joining puts device first.
    QTest::newRow("order") << "offset=7,device=3" << QStringList{"3", "7", "", ""}
                           << "device=3,offset=7";
    // Unless both "device=" and "offset=" appear, the whole text becomes the device and offset
    // stays empty. Here "12:100" becomes device "12:100" and joins as "device=12:100,offset=".
    QTest::newRow("no device=") << "12:100" << QStringList{"12:100", "", "", ""}
                                << "device=12:100,offset=";
    // A "myoffset" key takes the place of "offset": offset=2 is read, then myoffset=5 gives offset
    // "5".
    QTest::newRow("myoffset") << "device=1,offset=2,myoffset=5" << QStringList{"1", "5", "", ""}
                              << "device=1,offset=5";
    // Empty comma pieces vanish rather than landing in the further text.
    QTest::newRow("empty parts") << ",,device=,offset=,," << QStringList{"", "", "", ""}
                                 << "device=,offset=";
    // A value ends at its second "=", and the rest of that piece is lost. So "complex=a=b" yields
    // complex "a" and nothing further.
    QTest::newRow("= in complex") << "device=1,offset=2,complex=a=b"
                                  << QStringList{"1", "2", "a", ""} << "device=1,offset=2,complex=a";
    // A repeated key keeps its last value, here device 9 rather than 1.
    QTest::newRow("later replaces") << "device=1,offset=2,device=9"
                                    << QStringList{"9", "2", "", ""} << "device=9,offset=2";
    // Values stay text: no number parsing, so neither the overflow nor the minus sign is touched.
    QTest::newRow("huge number kept") << "device=99999999999999999999,offset=-0"
                                      << QStringList{"99999999999999999999", "-0", "", ""}
                                      << "device=99999999999999999999,offset=-0";
    QTest::newRow("empty") << "" << QStringList{"", "", "", ""} << "device=,offset=";
    // Only "offset=" is present, so the first rule applies. The whole text "offset=4" is the
    // device, giving "device=offset=4,offset=".
    QTest::newRow("only offset=") << "offset=4" << QStringList{"offset=4", "", "", ""}
                                  << "device=offset=4,offset=";
    QTest::newRow("empty values") << "device=,offset=" << QStringList{"", "", "", ""}
                                  << "device=,offset=";
    QTest::newRow("= in device") << "device=a=b,offset=1" << QStringList{"a", "1", "", ""}
                                 << "device=a,offset=1";
    QTest::newRow("= in offset") << "device=1,offset=2=3" << QStringList{"1", "2", "", ""}
                                 << "device=1,offset=2";
    // "offset" without "=" does not count as the key, so again the whole text is the device.
    QTest::newRow("offset without =") << "device=1,offset" << QStringList{"device=1,offset", "", "", ""}
                                      << "device=device=1,offset,offset=";
    // "myoffset" as a value, not a key, does not replace the offset.
    QTest::newRow("offset word in device") << "device=myoffset,offset=3"
                                           << QStringList{"myoffset", "3", "", ""}
                                           << "device=myoffset,offset=3";
}

void TestRecords::splitAndJoin()
{
    QFETCH(QString, ref);
    QFETCH(QStringList, parts);
    QFETCH(QString, rewritten);

    const RefParts split = splitRef(ref);
    // All four parts are compared as one list, so a failure prints every part at once.
    QCOMPARE((QStringList{split.device, split.offset, split.complex, split.misc}), parts);
    QCOMPARE(joinRef(split), rewritten);
    // One rewrite settles the text: reading it again gives the same parts
    // whenever the first reading found both keys.
    if (ref.contains(QLatin1String("device=")) && ref.contains(QLatin1String("offset=")))
        QCOMPARE(joinRef(splitRef(rewritten)), rewritten);
}

// Each field is checked separately against a distinct argument, so swapping two constructor
// parameters fails here. The members are declared in another order than the parameters, but each
// initializer reads only its own parameter, so that order has no effect.
void TestRecords::rowRecords()
{
    const deviceRow d("n", "a", "t", "1", "2", "c", "m", "l");
    QCOMPARE((QStringList{d.name, d.altId, d.type, d.device, d.offset, d.complex, d.refMisc,
                          d.location}),
             (QStringList{"n", "a", "t", "1", "2", "c", "m", "l"}));
    const viewRow v("n", "a", "t", "l");
    QCOMPARE((QStringList{v.name, v.altId, v.type, v.location}), (QStringList{"n", "a", "t", "l"}));
    const groupRow g("g", "m");
    QCOMPARE(g.name, QString("g"));
    QCOMPARE(g.instance, QString("m"));
}

// Loads a list of 3650 instances from a file: 2500 devices, then 1150 composite views.
void TestRecords::loadLargeList()
{
    QByteArray bytes = kHeader + "<instances>\n";
    // Device i gets id "d<i>" and ref "device=<i>,offset=0"; view i gets "v<i>" and one group
    // naming "d<i>". All ids are distinct, so the duplicate list must stay empty.
    for (int i = 0; i < 2500; ++i)
        bytes += QStringLiteral("<instance id=\"d%1\" type=\"T\" ref=\"device=%1,offset=0\" "
                                "composite=\"no\"/>\n").arg(i).toUtf8();
    for (int i = 0; i < 1150; ++i)
        bytes += QStringLiteral("<instance id=\"v%1\" type=\"View\" composite=\"YES\">"
                                "<group id=\"g\" instance=\"d%1\"/></instance>\n").arg(i).toUtf8();
    bytes += "</instances>\n";
    QVERIFY(writeAll(path("big.xml"), bytes));

    InstanceList list;
    QString error;
    QVERIFY2(list.load(path("big.xml"), &error), qPrintable(error));
    const QList<DeviceEntry> devices = list.devices();
    const QList<ViewEntry> views = list.views();
    QCOMPARE(devices.size(), 2500);
    QCOMPARE(views.size(), 1150);
    QCOMPARE(devices.last().id, QString("d2499"));
    // View cells are id, alt_id, type, location and composite. The file says "YES", and the fifth
    // cell reports it as "yes".
    QCOMPARE(views.last().cells(), (QStringList{"v1149", "", "View", "", "yes"}));
    QVERIFY(list.duplicateIds().isEmpty());
}

// Ids A and V each appear twice, and the note and other elements sit among them. Those foreign
// elements add no rows and no groups.
void TestRecords::rowsAndGroups()
{
    const QByteArray bytes = "<instances>"
                             "<instance id=\"A\" alt_id=\"alt\" type=\"T\" "
                             "ref=\"device=1,offset=2,complex=C,x\" location=\"here\"/>"
                             "<note keep=\"1\"/>"
                             "<instance id=\"V\" type=\"View\" composite=\"Yes\" alt_id=\"va\" "
                             "location=\"vl\"><group id=\"g1\" instance=\"A\"/><other/>"
                             "<group id=\"g2\" instance=\"B\"/></instance>"
                             "<instance id=\"A\" type=\"U\" composite=\"no\"/>"
                             "<instance id=\"V\" composite=\"yes\"><group id=\"g3\" instance=\"C\"/>"
                             "</instance>"
                             "</instances>";
    InstanceList list;
    // Before anything is loaded, even an unused name is not reported unique.
    QVERIFY(!list.instanceNameIsUnique("free"));   // nothing held yet
    QVERIFY(list.loadBytes(bytes, "mem"));
    QCOMPARE(list.devices().size(), 2);
    QCOMPARE(list.devices().first().cells(),
             (QStringList{"A", "alt", "T", "1", "2", "C", "x", "here", "no"}));
    QCOMPARE(list.views().size(), 2);
    QCOMPARE(list.views().first().cells(), (QStringList{"V", "va", "View", "vl", "yes"}));

    // The groups of every view of the name, in document order.
    QStringList groups;
    for (const GroupEntry &g : list.groupsOf("V"))
        groups << g.id + ':' + g.instance;
    QCOMPARE(groups, (QStringList{"g1:A", "g2:B", "g3:C"}));
    // Id matching is case-sensitive: "v" finds none of V's groups.
    QVERIFY(list.groupsOf("v").isEmpty());

    QCOMPARE(list.duplicateIds(), (QStringList{"A", "V"}));
    QVERIFY(!list.instanceNameIsUnique("A"));
    QVERIFY(!list.instanceNameIsUnique("V"));
    QVERIFY(list.instanceNameIsUnique("a"));
    // instancesNamed returns both elements that carry id A.
    QCOMPARE(list.instancesNamed("A").size(), 2);

    // The rows of one id, in document order: the same held line by line
    // and as the whole document.
    const auto cellsOf = [](const auto &entries) {
        QList<QStringList> cells;
        for (const auto &e : entries)
            cells << e.cells();
        return cells;
    };
    // The first pass runs while the list is still held line by line. Calling root() in the second
    // pass parses the whole document and flips wholeDocumentParsed. rowsNamed must give the same
    // answer both ways.
    for (bool whole : {false, true}) {
        if (whole)
            QVERIFY(!list.root().isNull());
        QCOMPARE(list.wholeDocumentParsed(), whole);
        QList<DeviceEntry> d;
        QList<ViewEntry> v;
        list.rowsNamed("A", d, v);
        QCOMPARE(cellsOf(d), cellsOf(list.devices()));
        QVERIFY(v.isEmpty());
        // rowsNamed clears both output lists before filling them. After A filled d, asking for V
        // leaves d empty.
        list.rowsNamed("V", d, v);
        QVERIFY(d.isEmpty());
        QCOMPARE(cellsOf(v), cellsOf(list.views()));
        list.rowsNamed("a", d, v);
        QVERIFY(d.isEmpty() && v.isEmpty());
    }
}

// An instance without composite reads as "no" in its row, but saving after an unrelated edit must
// not write that default back.
void TestRecords::missingCompositeKeptAbsent()
{
    QVERIFY(writeAll(path("nc.xml"),
                       kHeader + "<instances>\n    <instance id=\"A\" type=\"T\" "
                                 "ref=\"device=1,offset=2\" />\n</instances>\n"));
    InstanceList list;
    QVERIFY(list.load(path("nc.xml")));
    QCOMPARE(list.devices().value(0).composite, QString("no"));
    // The edit goes through root(), so the save has a change to write.
    list.root().firstChildElement().setAttribute("location", "x");
    QString error;
    QVERIFY2(list.save(path("nc.xml"), &error), qPrintable(error));
    const QByteArray out = readAll(path("nc.xml"));
    QVERIFY(!out.contains("composite"));
    QVERIFY(out.contains("location=\"x\""));
}

// An empty bytes value means no file is written, so the load meets a missing path. The other rows
// are a malformed document, a wrong root element with a wrong prefix, and binary bytes.
void TestRecords::failedLoadRefusesSave_data()
{
    QTest::addColumn<QByteArray>("bytes");   // empty: no file
    QTest::newRow("missing") << QByteArray();
    QTest::newRow("not xml") << QByteArray("<instances><instance id=\"a\"></instances>");
    QTest::newRow("devicetypes") << QByteArray(kHeader.left(50) + "<devicetypes>"
                                               "<type id=\"T\"/></devicetypes>\n");
    QTest::newRow("binary") << QByteArray("\x00\xff\xfe<", 4);
}

// A good load comes first, so the checks show that a failed load drops what was held rather than
// keeping the old rows.
void TestRecords::failedLoadRefusesSave()
{
    QFETCH(QByteArray, bytes);
    const QString file = path("bad.xml");
    QFile::remove(file);
    if (!bytes.isEmpty())
        QVERIFY(writeAll(file, bytes));

    InstanceList list;
    QVERIFY(list.loadBytes(kHeader + "<instances><instance id=\"A\"/></instances>", "good"));
    QString error;
    QVERIFY(!list.load(file, &error));
    // The error text must name the file that failed.
    QVERIFY2(error.contains(file), qPrintable(error));
    QVERIFY(list.loadFailed());
    QVERIFY(list.devices().isEmpty());
    QVERIFY(list.views().isEmpty());
    // Even "A" from the earlier good load is not unique now, because the held names were dropped
    // with it.
    QVERIFY(!list.instanceNameIsUnique("A"));
    // After a failed load, save refuses. The file's bytes, or its absence, must be exactly as
    // before.
    QVERIFY(!list.save(file, &error));
    QCOMPARE(readAll(file), bytes);   // untouched, or still missing
    QCOMPARE(QFile::exists(file), !bytes.isEmpty());
}

// The saved layout is fixed. Every level is indented by four spaces, and comments and foreign
// elements keep their places. An instance's attributes come out in the writer's order whatever
// order was read (composite moves last here). A group writes id before instance. An empty element
// ends in " />" and an element with children opens with " >". The character reference in alt_id is
// written back as "&#10;".
void TestRecords::layoutOfViewsAndGroups()
{
    InstanceList list;
    QVERIFY(list.loadBytes(kHeader + "<instances><!-- site -->"
                                     "<instance composite=\"yes\" id=\"V\" type=\"View\" alt_id=\"\" "
                                     "location=\"L\"><group instance=\"A\" id=\"g1\"/>"
                                     "<extra n=\"1\"/><group id=\"g2\" instance=\"B\"/></instance>"
                                     "<instance id=\"A\" ref=\"device=1,offset=0\" type=\"T\" "
                                     "composite=\"no\" alt_id=\"line1&#10;line2\"/>"
                                     "<foreign a=\"1\"/></instances>",
                           "mem"));
    QString error;
    QVERIFY2(list.save(path("layout.xml"), &error), qPrintable(error));
    QCOMPARE(readAll(path("layout.xml")),
             kHeader + "<instances>\n"
                       "    <!-- site -->\n"
                       "    <instance id=\"V\" alt_id=\"\" type=\"View\" location=\"L\" "
                       "composite=\"yes\" >\n"
                       "        <group id=\"g1\" instance=\"A\" />\n"
                       "        <extra n=\"1\" />\n"
                       "        <group id=\"g2\" instance=\"B\" />\n"
                       "    </instance>\n"
                       "    <instance id=\"A\" alt_id=\"line1&#10;line2\" type=\"T\" "
                       "ref=\"device=1,offset=0\" composite=\"no\" />\n"
                       "    <foreign a=\"1\" />\n"
                       "</instances>\n");

    // Saving again what was read back changes nothing.
    InstanceList again;
    QVERIFY(again.load(path("layout.xml")));
    bool written = true;
    // save's third argument reports whether the file was written. The bytes it would write equal
    // those on disk, so it reports false.
    QVERIFY(again.save(path("layout.xml"), &error, &written));
    QVERIFY(!written);
}

// Once the only instance is removed, the root is still written with start and end tags on separate
// lines, not as one empty element.
void TestRecords::emptiedListKeepsEndTag()
{
    InstanceList list;
    QVERIFY(list.loadBytes(kHeader + "<instances><instance id=\"A\"/></instances>", "mem"));
    QDomElement root = list.root();
    root.removeChild(root.firstChildElement());
    QVERIFY(list.save(path("empty.xml")));
    QCOMPARE(readAll(path("empty.xml")), kHeader + "<instances>\n</instances>\n");
}

void TestRecords::windows1252RoundTrip()
{
    // Declared windows-1252, and undeclared 8-bit (read as windows-1252).
    const QByteArray body = "<instances>\n    <instance id=\"Pumpe_\xe4\" alt_id=\"\x80 5\" "
                            "type=\"T\" ref=\"device=1,offset=0\" composite=\"no\" />\n"
                            "</instances>\n";
    // First file: the same body under the windows-1252 declaration.
    QVERIFY(writeAll(path("cp.xml"), kHeader + body));
    InstanceList list;
    QVERIFY(list.load(path("cp.xml")));
    // The 8-bit bytes in the id and alt_id are read under the declared encoding, then checked
    // against the same text given in UTF-8.
    QCOMPARE(list.devices().value(0).id, QString::fromUtf8("Pumpe_\xc3\xa4"));
    QCOMPARE(list.devices().value(0).altId, QString::fromUtf8("\xe2\x82\xac 5"));
    bool written = true;
    QVERIFY(list.save(path("cp.xml"), nullptr, &written));
    QVERIFY(!written);   // the same bytes

    QVERIFY(writeAll(path("raw.xml"), body));
    QVERIFY(list.load(path("raw.xml")));
    QCOMPARE(list.devices().value(0).altId, QString::fromUtf8("\xe2\x82\xac 5"));
    // Saving the undeclared file and loading it back must give identical device cells.
    QVERIFY(list.save(path("raw.xml")));
    InstanceList back;
    QVERIFY(back.load(path("raw.xml")));
    QCOMPARE(back.devices().value(0).cells(), list.devices().value(0).cells());
}

// Builds a list through DOM calls on the list's own document, saves it under
// site/config/instances.xml, then reads it through Document_Instances, which another part of the
// program uses.
void TestRecords::readByOtherPages()
{
    // Document_Instances is pointed at the site directory below, so the file is saved under its
    // config folder.
    QDir(m_dir.path()).mkpath("site/config");
    InstanceList list;
    QVERIFY(list.loadBytes(kHeader + "<instances/>", "new"));
    QDomElement root = list.root();
    const auto add = [&](const QString &id, const QString &ref, const QString &composite) {
        QDomElement e = list.document().dom().createElement("instance");
        e.setAttribute("id", id);
        e.setAttribute("type", "T");
        e.setAttribute("ref", ref);
        e.setAttribute("composite", composite);
        root.appendChild(e);
        return e;
    };
    // Per the split table, this ref is written as "device=3,offset=7". The reader must find device
    // 3 and offset 7 from it.
    add("A", joinRef(splitRef("offset=7,device=3")), "no");
    // Brace order is device, offset, complex, further text, which gives
    // "device=6,offset=16,complex=quad".
    add("Q", joinRef({"6", "16", "quad", QString()}), "no");
    QDomElement view = add("V", QString(), "yes");
    // add always sets ref, so the view's ref is removed to leave it with no ref attribute at all.
    view.removeAttribute("ref");
    QDomElement g = list.document().dom().createElement("group");
    g.setAttribute("id", "g");
    g.setAttribute("instance", "A");
    view.appendChild(g);
    QVERIFY(list.save(m_dir.filePath("site/config/instances.xml")));

    // setRootDirectory is static, so it stays set for the test functions that run after this one.
    Document::setRootDirectory(m_dir.filePath("site"));
    Document_Instances doc;
    QVERIFY(doc.load());
    QVERIFY(doc.allInstances().contains("A"));
    // The composite view is not among the instances this reader lists.
    QVERIFY(!doc.allInstances().contains("V"));
    int device = -1, offset = -1;
    QString type;
    QVERIFY(doc.instanceAddress("A", device, offset, type));
    QCOMPARE(device, 3);
    QCOMPARE(offset, 7);
    QVERIFY(doc.instance("Q"));
    QCOMPARE(doc.instance("Q")->complex, QString("quad"));
    QCOMPARE(doc.instance("Q")->offset, 16);
}

// readTypeIds collects the id of each type element under a devicetypes root, in document order.
// Other elements are skipped, and a type with no id adds an empty string.
void TestRecords::typeIds()
{
    QVERIFY(writeAll(path("types.xml"), "<devicetypes><type id=\"A\"/><other id=\"x\"/>"
                                          "<type id=\"B\" family=\"f\"/><type/></devicetypes>"));
    // The list starts non-empty to show that a good read replaces its contents: "old" is gone
    // afterwards.
    QStringList ids{"old"};
    QVERIFY(readTypeIds(path("types.xml"), ids));
    QCOMPARE(ids, (QStringList{"A", "B", ""}));

    QVERIFY(writeAll(path("wrong.xml"), "<instances><type id=\"A\"/></instances>"));
    QString error;
    // A wrong root element, a missing file and malformed text each fail. None of them touches the
    // list, which still holds the earlier result.
    QVERIFY(!readTypeIds(path("wrong.xml"), ids, &error));
    QVERIFY(!readTypeIds(path("missing.xml"), ids, &error));
    QVERIFY(!parseTypeIds("<devicetypes>", ids, &error));
    QCOMPARE(ids, (QStringList{"A", "B", ""}));
}

// The rows a list held line by line gives are those of a walk over the
// whole document, whatever the bytes.
void TestRecords::rowsWithoutTheDocument_data()
{
    // Each row is read both ways by the test below: first line by line, then as the whole
    // document.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("plain") << QByteArray("<instances><instance id=\"a\" ref=\"device=1,offset=2\"/>"
                                         "<instance id=\"v\" composite=\"Yes\"><group id=\"g\"/>"
                                         "</instance></instances>");
    // An entity from the internal DTD and character references must expand the same way in both
    // readings.
    QTest::newRow("entities and references")
        << QByteArray("<!DOCTYPE instances [<!ENTITY e \"ent\">]><instances><instance id=\"&e;&#65;\" "
                      "alt_id=\"a&#10;b\" location=\"&lt;x&gt;\"/></instances>");
    QTest::newRow("undeclared 8-bit")
        << QByteArray("<instances><instance id=\"caf\xe9\" type=\"T\"/></instances>");
    // Instances nested in a foreign element or inside another instance, a comment, and a repeated
    // id "b".
    QTest::newRow("foreign children and nesting")
        << QByteArray("<instances><x><instance id=\"inner\"/></x><instance id=\"b\"><instance "
                      "id=\"deep\"/></instance><!-- c --><instance id=\"b\"/></instances>");
    QTest::newRow("empty") << QByteArray("<instances/>");
}

void TestRecords::rowsWithoutTheDocument()
{
    QFETCH(QByteArray, bytes);
    InstanceList list;
    QVERIFY(list.loadBytes(bytes, "bytes"));
    QList<DeviceEntry> d1, d2;
    QList<ViewEntry> v1, v2;
    list.rows(d1, v1);
    // root() parses the whole document, so the second rows() call walks the DOM.
    QVERIFY(!list.root().isNull());   // the whole document from here on
    QVERIFY(list.wholeDocumentParsed());
    list.rows(d2, v2);
    QCOMPARE(d1.size(), d2.size());
    QCOMPARE(v1.size(), v2.size());
    for (int i = 0; i < d1.size(); ++i)
        QCOMPARE(d1.at(i).cells(), d2.at(i).cells());
    for (int i = 0; i < v1.size(); ++i)
        QCOMPARE(v1.at(i).cells(), v2.at(i).cells());
}

// Edits land at once and, read again onto a changed file, each on the
// element it names there.
void TestRecords::editsAndTheirReplay()
{
    // The file is loaded, so the edits below are recorded for replay as well as applied.
    QVERIFY(writeAll(path("instances.xml"),
                     "<instances><instance id=\"a\" type=\"T\"/><instance id=\"v\" composite=\"yes\">"
                     "<group id=\"g\" instance=\"a\"/></instance><instance id=\"c\"/></instances>"));
    InstanceList list;
    QVERIFY(list.load(path("instances.xml")));
    // Renaming "a" means later edits must name it "a2".
    QVERIFY(list.setInstanceAttribute("a", "id", "a2"));
    QVERIFY(list.setInstanceAttribute("a2", "type", "U"));
    // Editing an absent id fails, and the failure is not recorded.
    QVERIFY(!list.setInstanceAttribute("nothing", "type", "U"));
    // duplicateGroup returns how many views took a copy, here one.
    QVERIFY(list.duplicateGroup("v", "g", "g2") == 1);
    QVERIFY(list.removeInstance("c"));
    // Five edits were tried and one failed, so four are pending.
    QCOMPARE(list.pendingEdits(), 4);
    // The rename is visible at once: "a" is free and "a2" is taken.
    QVERIFY(list.instanceNameIsUnique("a"));
    QVERIFY(!list.instanceNameIsUnique("a2"));

    // Another page changed the file: "a" has a location now, "c" is gone
    // already, "d" is new.
    QVERIFY(writeAll(path("instances.xml"),
                     "<instances><instance id=\"a\" type=\"T\" location=\"L\"/><instance id=\"v\" "
                     "composite=\"yes\"><group id=\"g\" instance=\"a\"/></instance><instance id=\"d\"/>"
                     "</instances>"));
    int dropped = -1;
    // reapplyOnto loads the changed file and replays each pending edit on the element its name
    // finds there. dropped counts the edits whose target is absent.
    QVERIFY(list.reapplyOnto(path("instances.xml"), nullptr, &dropped));
    QCOMPARE(dropped, 1);   // "c" was not there to remove
    const QDomElement a2 = list.firstInstance("a2");
    QCOMPARE(a2.attribute("type"), QString("U"));
    // The replayed type sits beside the location the other page added, so the element is edited,
    // not replaced.
    QCOMPARE(a2.attribute("location"), QString("L"));
    QVERIFY(!list.firstInstance("d").isNull());
    QCOMPARE(list.groupsOf("v").size(), 2);
    // The duplicated group is placed before the one it copies, so "g2" comes first.
    QCOMPARE(list.groupsOf("v").at(0).id, QString("g2"));
    // markApplied clears the pending edits, and the count drops to zero.
    list.markApplied();
    QCOMPARE(list.pendingEdits(), 0);
}

// A list held line by line and saved by line edits gives the bytes the
// whole document's write gives after the same edits, on a file laid out as
// the writer writes it (saved by lines) and on others (written whole).
void TestRecords::lineSavesAsWholeWrite_data()
{
    // byLines marks the rows laid out exactly as save writes. Their edits are saved by changing
    // lines, and the whole document is never parsed. Each row marked false differs in one detail,
    // which forces a whole write. Either way, both lists must produce the same bytes.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("byLines");   // the edits are saved without the whole document

    const QByteArray written = kHeader + "<instances>\n"
        "    <instance id=\"a\" type=\"T\" ref=\"device=1,offset=2\" composite=\"no\" />\n"
        "    <instance id=\"b\" alt_id=\"x&amp;y&#10;z\" type=\"T\" ref=\"device=2,offset=0\" />\n"
        "    <instance id=\"V\" type=\"View\" composite=\"yes\" >\n"
        "        <group id=\"g1\" instance=\"a\" />\n"
        "        <group id=\"g2\" instance=\"b\" />\n"
        "    </instance>\n"
        "    <instance id=\"Pumpe_\xe4\" location=\"\x80\" zzz=\"1\" />\n"
        "    <foreign n=\"1\" />\n"
        "    <instance id=\"o\" type=\"T\" aaa=\"1\" zzz=\"2\" />\n"
        "    <instance id=\"dup\" />\n"
        "    <instance id=\"dup\" type=\"T\" />\n"
        "</instances>\n";
    QTest::newRow("as the writer writes it") << written << true;
    // Without the declaration, and with the 8-bit bytes replaced by ASCII letters, the text still
    // counts as the writer's layout.
    QTest::newRow("as written, no declaration")
        << QByteArray(written).replace(kHeader, "").replace("\xe4", "e").replace("\x80", "E")
        << true;
    QTest::newRow("another layout")
        << QByteArray(written).replace("    <instance id=\"b\"", "  <instance id=\"b\"") << false;
    QTest::newRow("attributes in another order")
        << QByteArray(written).replace("id=\"a\" type=\"T\"", "type=\"T\" id=\"a\"") << false;
    QTest::newRow("a comment")
        << QByteArray(written).replace("    <foreign", "    <!-- c -->\n    <foreign") << false;
    QTest::newRow("CRLF") << QByteArray(written).replace("\n", "\r\n") << false;
    QTest::newRow("undeclared 8-bit")
        << QByteArray(written).replace(kHeader, "") << false;
    QTest::newRow("single quotes")
        << QByteArray(written).replace("<foreign n=\"1\" />", "<foreign n='1' />") << false;
    // The writer puts unrecognised attributes in name order (aaa before zzz), so the reverse order
    // is another layout.
    QTest::newRow("other attributes out of name order")
        << QByteArray(written).replace("aaa=\"1\" zzz=\"2\"", "zzz=\"2\" aaa=\"1\"") << false;
    QTest::newRow("a group's attributes in another order")
        << QByteArray(written).replace("<group id=\"g2\" instance=\"b\" />",
                                       "<group instance=\"b\" id=\"g2\" />")
        << false;
    QTest::newRow("a view without groups on two lines")
        << QByteArray(written).replace("    <foreign n=\"1\" />\n",
                                       "    <instance id=\"E\" composite=\"yes\" >\n"
                                       "    </instance>\n")
        << false;
    QTest::newRow("a group indented otherwise")
        << QByteArray(written).replace("        <group id=\"g1\"", "      <group id=\"g1\"") << false;
    QTest::newRow("an entity kept")
        << QByteArray(written).replace("composite=\"no\" />", "composite=\"n&#111;\" />") << false;
}

void TestRecords::lineSavesAsWholeWrite()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, byLines);

    InstanceList lines;
    InstanceList whole;
    QVERIFY(lines.loadBytes(bytes, "lines"));
    QVERIFY(whole.loadBytes(bytes, "whole"));
    QVERIFY(!lines.wholeDocumentParsed());
    QVERIFY(!whole.root().isNull());
    QCOMPARE(lines.devices().size(), whole.devices().size());

    QDomDocument made;
    QDomElement device = made.createElement("instance");
    device.setAttribute("id", "new");
    device.setAttribute("ref", "device=9,offset=9");
    device.setAttribute("composite", "no");
    QDomElement view = made.createElement("instance");
    view.setAttribute("id", "V");
    view.setAttribute("composite", "yes");
    view.setAttribute("location", "L<2>");
    QDomElement group = made.createElement("group");
    group.setAttribute("id", "p");
    group.setAttribute("instance", "new");
    view.appendChild(group);
    // Both lists run this same sequence, so their rows and saved bytes can be compared afterwards.
    const auto edit = [&](InstanceList &list) {
        QVERIFY(list.setInstanceAttribute("a", "type", "U"));
        QVERIFY(list.setInstanceAttribute("a", "id", "a2"));
        // Returns how many elements changed: both "dup" instances.
        QCOMPARE(list.setEveryInstanceAttribute("dup", "location", "both"), 2);
        // appendInstance returns the element now in the list, or a null element on failure.
        QVERIFY(!list.appendInstance(device).isNull());
        QVERIFY(list.duplicateInstance("b", "copy_1_of_b"));
        QVERIFY(list.appendGroup("V", "g3", "new"));
        // Group edits return the number of groups changed in the named view, one each here.
        QCOMPARE(list.setGroupAttribute("V", "g1", "instance", "a2"), 1);
        QCOMPARE(list.duplicateGroup("V", "g2", "copy_1_of_g2"), 1);
        QCOMPARE(list.removeGroup("V", "g1"), 1);
        QVERIFY(list.duplicateInstance("V", "V2"));
        // V2 is replaced by an element from another document that carries id "V", so two instances
        // named V follow.
        QVERIFY(list.replaceInstance("V2", view));
        QVERIFY(list.removeInstance("copy_1_of_b"));
        QVERIFY(list.removeInstance("dup"));
    };
    edit(lines);
    edit(whole);
    // Edits alone do not force the whole document to be parsed.
    QCOMPARE(lines.wholeDocumentParsed(), false);
    QCOMPARE(lines.devices().size(), whole.devices().size());
    for (int i = 0; i < whole.devices().size(); ++i)
        QCOMPARE(lines.devices().at(i).cells(), whole.devices().at(i).cells());
    QCOMPARE(lines.views().size(), whole.views().size());
    QCOMPARE(lines.duplicateIds(), whole.duplicateIds());

    QString error;
    QVERIFY2(whole.save(path("whole.xml"), &error), qPrintable(error));
    QVERIFY2(lines.save(path("lines.xml"), &error), qPrintable(error));
    QCOMPARE(readAll(path("lines.xml")), readAll(path("whole.xml")));
    // Saving parses the whole document only when the file's layout is not the writer's.
    QCOMPARE(lines.wholeDocumentParsed(), !byLines);

    // A second apply after further edits: still the whole write's bytes.
    lines.markApplied();
    whole.markApplied();
    for (InstanceList *list : {&lines, &whole}) {
        QVERIFY(list->setInstanceAttribute("new", "alt_id", "again"));
        // The second removal runs only if the first fails. The id differs between rows that kept
        // the 8-bit byte and rows where it was replaced.
        QVERIFY(list->removeInstance("Pumpe_\u00e4") || list->removeInstance("Pumpe_e"));
    }
    QVERIFY(whole.save(path("whole.xml")));
    QVERIFY(lines.save(path("lines.xml")));
    QCOMPARE(readAll(path("lines.xml")), readAll(path("whole.xml")));

    // And the whole document made from the lines later holds every change.
    QVERIFY(zelk::sameXmlTree(lines.root(), whole.root()));
}

// The rows the tables are filled from (ids and cells read from the file
// only when asked for) are those of the whole document, listed before the
// ids are settled, after, and after edits of every kind.
void TestRecords::listedRowsFollowEdits()
{
    // The second id holds an escaped ampersand, so both ListedRows and the DOM must report it as
    // "b&c".
    const QByteArray bytes = kHeader + "<instances>\n"
        "    <instance id=\"a\" type=\"T\" ref=\"device=1,offset=2\" composite=\"no\" />\n"
        "    <instance id=\"b&amp;c\" alt_id=\"x\" ref=\"device=2,offset=0,complex=q\" />\n"
        "    <instance id=\"V\" type=\"View\" composite=\"YES\" >\n"
        "        <group id=\"g1\" instance=\"a\" />\n"
        "    </instance>\n"
        "    <foreign id=\"f\" />\n"
        "    <instance id=\"dup\" location=\"one\" />\n"
        "    <instance id=\"dup\" location=\"two\" />\n"
        "</instances>\n";
    InstanceList lines;
    InstanceList whole;
    QVERIFY(lines.loadBytes(bytes, "lines"));
    QVERIFY(whole.loadBytes(bytes, "whole"));
    QVERIFY(!whole.root().isNull());

    // Lists the rows of the line-held list as ListedRows and compares them with the whole list's
    // rows: by id, by row of cells, and cell by cell.
    const auto sameRows = [&](const char *when) {
        ListedRows devices;
        ListedRows views;
        lines.listRows(devices, views);
        // Listing rows must not make the lines list parse the whole document.
        QVERIFY2(!lines.wholeDocumentParsed(), when);
        const QList<DeviceEntry> d = whole.devices();
        const QList<ViewEntry> v = whole.views();
        QCOMPARE(devices.size(), d.size());
        QCOMPARE(views.size(), v.size());
        for (int r = 0; r < devices.size(); ++r) {
            QCOMPARE(devices.id(r), d.at(r).id);
            QCOMPARE(devices.cells(r), d.at(r).cells());
            for (int c = 0; c < d.at(r).cells().size(); ++c)
                QCOMPARE(devices.cell(r, c), d.at(r).cells().at(c));
        }
        for (int r = 0; r < views.size(); ++r) {
            QCOMPARE(views.id(r), v.at(r).id);
            QCOMPARE(views.cells(r), v.at(r).cells());
            for (int c = 0; c < v.at(r).cells().size(); ++c)
                QCOMPARE(views.cell(r, c), v.at(r).cells().at(c));
        }
    };
    sameRows("as loaded");
    // Two look-ups settle the ids (the second waits for them).
    QVERIFY(!lines.instanceNameIsUnique("a"));
    QVERIFY(lines.instanceNameIsUnique("zz"));
    sameRows("ids settled");

    for (InstanceList *list : {&lines, &whole}) {
        QVERIFY(list->setInstanceAttribute("a", "id", "a2"));
        QVERIFY(list->duplicateInstance("b&c", "copy_of_b"));
        QCOMPARE(list->setEveryInstanceAttribute("dup", "type", "D"), 2);
        // newInstanceElement makes an element in the list's own document.
        QDomElement added = list->newInstanceElement();
        added.setAttribute("id", "new");
        added.setAttribute("ref", "device=7,offset=7");
        QVERIFY(!list->appendInstance(added).isNull());
        QDomElement view = list->newInstanceElement();
        view.setAttribute("id", "V2");
        view.setAttribute("composite", "yes");
        QVERIFY(!list->appendInstance(view).isNull());
        // V is replaced with the element just appended as V2, so V2 appears twice.
        QVERIFY(list->replaceInstance("V", view));
        QVERIFY(list->removeInstance("copy_of_b"));
    }
    sameRows("after edits");
    QCOMPARE(lines.duplicateIds(), whole.duplicateIds());
    QCOMPARE(lines.duplicateIds(), (QStringList{"dup", "V2"}));
    QVERIFY(!lines.instanceNameIsUnique("a2"));
    QVERIFY(lines.instanceNameIsUnique("a"));
    // The original "b&c" stays; only its copy was removed.
    QVERIFY(!lines.instanceNameIsUnique("b&c"));
}

// An element made by newInstanceElement() and appended is put onto a file
// another page changed as it was when appended: once, with the later edits
// of it on top, and each such element as it was filled.
void TestRecords::appendedElementReplayedAsGiven()
{
    // The file is loaded so that appends and edits are recorded for replay.
    QVERIFY(writeAll(path("instances.xml"),
                     "<instances><instance id=\"a\" type=\"T\"/></instances>"));
    InstanceList list;
    QVERIFY(list.load(path("instances.xml")));
    // Elements from newInstanceElement are replayed as they stand at reapply time, later edits
    // included, and each is added once.
    QDomElement first = list.newInstanceElement();
    first.setAttribute("id", "n1");
    first.setAttribute("type", "T1");
    QVERIFY(!list.appendInstance(first).isNull());
    QDomElement second = list.newInstanceElement();
    second.setAttribute("id", "n2");
    second.setAttribute("type", "T2");
    QVERIFY(!list.appendInstance(second).isNull());
    QVERIFY(list.setInstanceAttribute("n1", "type", "U"));
    QVERIFY(list.setInstanceAttribute("n2", "id", "n3"));
    // An element from elsewhere is copied as before.
    QDomDocument made;
    QDomElement other = made.createElement("instance");
    other.setAttribute("id", "o");
    // An element from another document is copied when appended, so changing it afterwards does not
    // reach the list.
    QVERIFY(!list.appendInstance(other).isNull());
    other.setAttribute("id", "changed after");

    QVERIFY(writeAll(path("instances.xml"),
                     "<instances><instance id=\"a\" type=\"T\" location=\"L\"/></instances>"));
    int dropped = -1;
    QVERIFY(list.reapplyOnto(path("instances.xml"), nullptr, &dropped));
    // Every recorded edit finds its target in the changed file.
    QCOMPARE(dropped, 0);
    QCOMPARE(list.firstInstance("a").attribute("location"), QString("L"));
    // n1 is added once, not again by its later type edit.
    QCOMPARE(list.instancesNamed("n1").size(), 1);
    QCOMPARE(list.firstInstance("n1").attribute("type"), QString("U"));
    QVERIFY(list.firstInstance("n2").isNull());
    // n2 was renamed, so only n3 is found, still with type T2.
    QCOMPARE(list.firstInstance("n3").attribute("type"), QString("T2"));
    QVERIFY(!list.firstInstance("o").isNull());
    // The copy kept the id "o" it had when appended.
    QVERIFY(list.firstInstance("changed after").isNull());
    // Four devices: a, n1, n3 and o.
    QCOMPARE(list.devices().size(), 4);
}

// Builds main for a console run with no GUI application object. The moc include follows because
// TestRecords, a Q_OBJECT class, is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestRecords)
#include "tst_records.moc"
