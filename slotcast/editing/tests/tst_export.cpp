// The export of a device output into the device model: the worked example
// (system S1, output OutA on infodriver 12, P1 and P2 given slots 5 and 6,
// template amp with _fail 1 and _warn 2 over AMP1 and AMP2) against golden
// files, the list edits on awkward files, the rename, a missing list file,
// repeated instance ids, and what the device model's readers make of it.

#include "slotcast/editing/export.h"
#include "slotcast/editing/templates.h"

#include "config_alarm_utilities/document.h"
#include "platform/host/testsupport/owned_documents.h"

#include "config_alarm_utilities/tests/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

using namespace slotcast;

namespace {

// Writes a file, making its folder first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    // Creating the folder first lets tests write config/devicetypes/... into a bare temporary
    // directory.
    QDir().mkpath(QFileInfo(path).absolutePath());
    return writeAll(path, bytes);
}

devTemplate tpl(const QString &line, const QStringList &instances, const QMap<QString, int> &params)
{
    devTemplate t(line);
    t.instanceNames = instances;
    t.paramSlots = params;
    return t;
}

// This is the worked example. amp has base 100 and offset 10, so AMP1 starts at 100 and AMP2 at
// 110, on infodriver 12.
ExportSource example()
{
    ExportSource s;
    s.system = QStringLiteral("S1");
    s.outputName = QStringLiteral("OutA");
    s.infodriver = 12;
    s.params = {{QStringLiteral("P1"), 5}, {QStringLiteral("P2"), 6}};
    s.templates.push_back(tpl(QStringLiteral("amp=100,10,'AMP'"), {"AMP1", "AMP2"}, {{"_fail", 1}, {"_warn", 2}}));
    return s;
}

// Runs the whole export as the page does when every lock is held.
QStringList exportAll(const QString &root, const ExportSource &source)
{
    // Write order: the output's own description, each exported template's description, the type
    // list, then the instance list.
    DeviceExport ex(root, source);
    const QString problem = ex.writeDevDescFile(QStringLiteral("config/devicetypes"),
                                                ex.outputTypeId() + QStringLiteral(".xml"));
    for (const devTemplate *t : ex.exportedTemplates())
        ex.writeTemplateDescription(*t);
    ex.writeDeviceTypesFile();
    ex.writeInstances();
    QStringList problems = ex.problems();
    // The description file's problem goes first, ahead of those that DeviceExport collected.
    if (!problem.isEmpty())
        problems.prepend(problem);
    return problems;
}

// The stored type list holds a foreign type, a comment, the template's type ahead of the output's,
// tab and space indents, and another output's type. The golden file shows which of these stay and
// where the template's line moves.
const QByteArray kTypesBefore = "<?xml version = '1.0' encoding='windows-1252' ?>\n"
                                "<!DOCTYPE devicetypes SYSTEM \"devicetypes.dtd\">\n"
                                "<devicetypes>\n"
                                "    <type id=\"RTR_A\" family=\"routers\" />\n"
                                "\t<type id=\"S1_OutA_amp\" family=\"alarms\" composite=\"no\"/>\n"
                                "    <!-- keep me -->\n"
                                "\t<type id=\"S1_OutA\" family=\"alarms\" composite=\"no\"/>\n"
                                "    <type id=\"S1_OutB\" family=\"alarms\" composite=\"no\" />\n"
                                "</devicetypes>\n";
// The stored instance list holds a foreign instance, a composite view of the output's type with a
// nested group, the output's own instance with a stale device 4, and another output's instance.
const QByteArray kInstancesBefore
    = "<?xml version = '1.0' encoding='windows-1252' ?>\n"
      "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n"
      "<instances>\n"
      "    <instance id=\"RTR_A1\" alt_id=\"\" type=\"RTR_A\" ref=\"device=3,offset=0\" location=\"\" composite=\"no\" />\n"
      "    <instance id=\"VIEW1\" type=\"S1_OutA\" alt_id=\"\" location=\"\" composite=\"yes\" >\n"
      "        <group id=\"g1\" instance=\"RTR_A1\" />\n"
      "    </instance>\n"
      "\t<instance id=\"S1_OutA\" type=\"S1_OutA\" composite=\"no\" ref=\"device=4,offset=0\"/>\n"
      "    <instance id=\"S1_OutB\" type=\"S1_OutB\" composite=\"no\" ref=\"device=4,offset=0\" />\n"
      "</instances>\n";

} // namespace

class TestExport : public QObject
{
    Q_OBJECT

private slots:
    void workedExample()
    {
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(writeFile(root + "/config/devicetypes.xml", kTypesBefore));
        QVERIFY(writeFile(root + "/config/instances.xml", kInstancesBefore));
        QCOMPARE(exportAll(root, example()), QStringList());
        for (const char *name : {"devicetypes/S1_OutA.xml", "devicetypes/S1_OutA_amp.xml", "devicetypes.xml",
                                 "instances.xml"}) {
            const QString file = QString::fromLatin1(name);
            const QString golden = QFINDTESTDATA("golden/" + file.section(QLatin1Char('/'), -1));
            // All four written files must match their golden copies byte for byte, looked up by
            // their last path segment.
            QVERIFY2(readAll(root + "/config/" + file) == readAll(golden), name);
        }
        // A second export of the same output changes nothing.
        const QDateTime stamp = QFileInfo(root + "/config/instances.xml").lastModified();
        QCOMPARE(exportAll(root, example()), QStringList());
        // An unchanged modification time shows that the second export leaves an already correct
        // instance list untouched.
        QCOMPARE(QFileInfo(root + "/config/instances.xml").lastModified(), stamp);
    }

    void readersSeeIt()
    {
        // What the export writes, read back by the device model's readers.
        QTemporaryDir dir;
        const QString root = dir.path();
        // Only instances.xml is written beforehand, so the type list is created from nothing and
        // holds just the output's two types.
        QVERIFY(writeFile(root + "/config/instances.xml", kInstancesBefore));
        QCOMPARE(exportAll(root, example()), QStringList());
        Document::setRootDirectory(root);
        OwnedDocuments docs;
        QVERIFY(docs.typeList.load());
        QCOMPARE(docs.typeList.types(), (QStringList{"S1_OutA", "S1_OutA_amp"}));
        QVERIFY(docs.instanceList.load());
        QCOMPARE(docs.instanceList.instancesOfType("S1_OutA_amp"), (QStringList{"S1_OutA_AMP1", "S1_OutA_AMP2"}));
        QCOMPARE(docs.instanceList.instancesOfType("S1_OutA"), QStringList{"S1_OutA"});
        int device = -1, slot = -1;
        QVERIFY(docs.instanceList.resolveSlot(&docs, "S1_OutA_AMP2", "_warn", device, slot));
        QCOMPARE(device, 12);
        // AMP2 is the second instance, so its base is 100 + 10 = 110, and _warn adds 2, giving
        // 112. The device is the infodriver, 12.
        QCOMPARE(slot, 112);
        QVERIFY(docs.instanceList.resolveSlot(&docs, "S1_OutA", "P2", device, slot));
        // P2 is an output parameter given slot 6 directly, with the output's own instance at
        // offset 0.
        QCOMPARE(slot, 6);
        // The root directory is reset so that later tests do not read from this temporary folder.
        Document::setRootDirectory(QString());
    }

    void listEdits_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");   // empty: the file stays as it was
        const QByteArray head = "<?xml version = '1.0' encoding='windows-1252' ?>\n<instances>\n";
        // The export writes attributes in the order id, type, ref, composite. own is the output's
        // line followed by the AMP1 line at offset 100, since listEdits keeps AMP1 as the only
        // instance.
        const QByteArray outLine = "    <instance id=\"S1_OutA\" type=\"S1_OutA\" ref=\"device=12,offset=0\" composite=\"no\" />";
        const QByteArray own = outLine + "\n    <instance id=\"S1_OutA_AMP1\" type=\"S1_OutA_amp\" ref=\"device=12,offset=100\" composite=\"no\" />";
        QTest::newRow("replace in place, stale device")
            << head + "  <x/>\n\t<instance id=\"S1_OutA\" type=\"S1_OutA\" composite=\"no\" ref=\"device=3,offset=0\"/>\n  <y/>\n</instances>\n"
            << head + "  <x/>\n" + outLine + "\n  <y/>\n" + own.mid(outLine.size() + 1) + "\n</instances>\n";
        QTest::newRow("end tag on its own line")
            << head + "  <x/>\n</instances>\n" << head + "  <x/>\n" + own + "\n</instances>\n";
        QTest::newRow("end tag shares a line")
            << head + "  <x/></instances>\n" << head + "  <x/>\n" + own + "\n</instances>\n";
        QTest::newRow("self-closed root")
            << QByteArray("<instances/>\n") << QByteArray("<instances>\n" + own + "\n</instances>\n");
        QTest::newRow("own-type view left alone, own element over three lines dropped")
            << head + "  <instance id=\"V\" type=\"S1_OutA\" composite=\"yes\" >\n    <group id=\"g\" instance=\"q\" />\n  </instance>\n"
                      "  <instance id=\"S1_OutA_AMP1\"\n     type=\"S1_OutA_amp\" composite=\"no\"\n     ref=\"device=1,offset=1\" />\n</instances>\n"
            << head + "  <instance id=\"V\" type=\"S1_OutA\" composite=\"yes\" >\n    <group id=\"g\" instance=\"q\" />\n  </instance>\n"
                   + own.mid(outLine.size() + 1) + "\n" + outLine + "\n</instances>\n";
        QTest::newRow("CR LF kept, entities and single quotes matched")
            << QByteArray("<instances>\r\n  <!-- </instances> -->\r\n  <instance id='S1_OutA' type='S1&#95;OutA' composite = 'no' ref='device=12,offset=0'/>\r\n</instances>\r\n")
            << QByteArray("<instances>\r\n  <!-- </instances> -->\r\n" + outLine + "\r\n" + own.mid(outLine.size() + 1) + "\r\n</instances>\r\n");
        const QByteArray longer = "  <instance id=\"S1_OutAB\" type=\"S1_OutAB\" composite=\"no\" ref=\"device=2,offset=0\" />\n";
        QTest::newRow("own type spelt with a reference only, a longer id kept")
            << head + "  <instance id=\"X9\" type=\"S1&#95;OutA\" composite=\"no\" ref=\"device=1,offset=0\" />\n" + longer + "</instances>\n"
            << head + outLine + "\n" + longer + own.mid(outLine.size() + 1) + "\n</instances>\n";
        const QByteArray other = "  <instance id=\"k\" type=\"K\" composite=\"no\" ref=\"device=1,offset=0\" /><!--S1_OutA-->\n";
        QTest::newRow("own id and \"&\" in comments beside elements")
            << head + "  <!-- S1_OutA & -->\n" + other + "\t<instance id=\"S1_OutA\" type=\"S1_OutA\" composite=\"no\" ref=\"device=3,offset=0\"/>\n</instances>\n"
            << head + "  <!-- S1_OutA & -->\n" + other + own + "\n</instances>\n";
        const QByteArray markFirst = "  <instance id=\"k\" type=\"\xEF\xBB\xBFS1_OutA\" composite=\"no\"/>\n";
        QTest::newRow("a type with U+FEFF before the own name is another's")
            << "<instances>\n" + markFirst + "</instances>\n" << "<instances>\n" + markFirst + own + "\n</instances>\n";
        // Unclosed markup means the list is not edited at all.
        QTest::newRow("not xml") << QByteArray("<instances>\n<instance id=\"a\">\n</instances>\n") << QByteArray();
        // A well-formed file with the wrong root element is refused the same way.
        QTest::newRow("another root") << QByteArray("<devicetypes>\n</devicetypes>\n") << QByteArray();
    }
    void listEdits()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QTemporaryDir dir;
        const QString path = dir.path() + "/config/instances.xml";
        QVERIFY(writeFile(path, before));
        ExportSource s = example();
        // Narrowing to AMP1 keeps each expected result to the output's line plus one template
        // instance.
        s.templates.front().instanceNames = {QStringLiteral("AMP1")};
        DeviceExport ex(dir.path(), s);
        // writeInstances must succeed exactly in the rows that expect new content.
        QCOMPARE(ex.writeInstances(), !after.isEmpty());
        if (after.isEmpty()) {
            QCOMPARE(readAll(path), before);
            QCOMPARE(ex.problems().size(), 1);
            // A refused list stays byte-identical, and its single problem starts with the file's
            // path.
            QVERIFY(ex.problems().at(0).startsWith(path));
        } else {
            QCOMPARE(readAll(path), after);
        }
    }

    void typeListEdits()
    {
        // The output's line in place, its templates right after it; a
        // template line elsewhere goes; a list without the output gets them
        // before the end tag.
        QTemporaryDir dir;
        const QString path = dir.path() + "/config/devicetypes.xml";
        // The view element shares the output's id but has another tag, so it must survive. The
        // template line at the top must be moved next to the output's line.
        QVERIFY(writeFile(path, "<devicetypes>\n<type id=\"S1_OutA_amp\"/>\n<type id=\"X\"/>\n<type id=\"S1_OutA\"/>\n"
                               "<view id=\"S1_OutA\"/>\n</devicetypes>\n"));
        DeviceExport ex(dir.path(), example());
        QVERIFY(ex.writeDeviceTypesFile());
        QCOMPARE(readAll(path),
                 QByteArray("<devicetypes>\n<type id=\"X\"/>\n"
                            "    <type id=\"S1_OutA\" family=\"alarms\" composite=\"no\" />\n"
                            "    <type id=\"S1_OutA_amp\" family=\"alarms\" composite=\"no\" />\n"
                            "<view id=\"S1_OutA\"/>\n</devicetypes>\n"));
    }

    void missingListsCreated()
    {
        QTemporaryDir dir;
        ExportSource s = example();
        // The output name holds characters outside ASCII that windows-1252 can still encode, and
        // no config folder exists yet.
        s.outputName = QStringLiteral("Aus\u00e9\u20ac");
        QCOMPARE(exportAll(dir.path(), s), QStringList());
        for (const char *name : {"devicetypes", "instances"}) {
            const QByteArray bytes = readAll(dir.path() + "/config/" + name + ".xml");
            QVERIFY(bytes.startsWith("<?xml version = '1.0' encoding='windows-1252' ?>\n<!DOCTYPE "));
            // In windows-1252, é is the byte 0xE9 and € is 0x80, so these bytes show the list was
            // encoded in that code page rather than UTF-8.
            QVERIFY(bytes.contains(QByteArray("S1_Aus\xe9\x80")));   // windows-1252 bytes
            QStringDecoder decode("windows-1252");
            const QString text = decode(bytes);
            QVERIFY(!decode.hasError());
            QVERIFY(text.contains(QStringLiteral("S1_Aus\u00e9\u20ac_amp")));
            QDomDocument doc;
            QVERIFY(Document::parseContent(bytes, doc));
            QCOMPARE(doc.documentElement().tagName(), QString::fromLatin1(name));
            // Each created list names its own root element and the matching DTD in its DOCTYPE.
            QCOMPARE(doc.doctype().systemId(), QString::fromLatin1(name) + ".dtd");
        }
    }

    void rename_data()
    {
        QTest::addColumn<QByteArray>("types");
        QTest::addColumn<QByteArray>("instances");
        QTest::addColumn<QByteArray>("typesAfter");
        QTest::addColumn<QByteArray>("instancesAfter");
        QTest::addColumn<QStringList>("oldTemplates");
        // The old output's lines and its named template's lines go whatever device they were on, 3
        // and 9 here. S1_Old_x is not among the old templates, so its type and instance stay as
        // they are.
        QTest::newRow("lines on any device")
            << QByteArray("<devicetypes>\n<type id=\"S1_Old\"/>\n<type id=\"S1_Old_amp\"/>\n<type id=\"S1_Old_x\"/>\n</devicetypes>\n")
            << QByteArray("<instances>\n<instance id=\"S1_Old\" type=\"S1_Old\" composite=\"no\" ref=\"device=3,offset=0\"/>\n"
                          "<instance id=\"S1_Old_AMP1\" type=\"S1_Old_amp\" composite=\"no\" ref=\"device=9,offset=100\"/>\n"
                          "<instance id=\"S1_Old_x1\" type=\"S1_Old_x\" composite=\"no\" ref=\"device=12,offset=0\"/>\n</instances>\n")
            << QByteArray("<devicetypes>\n    <type id=\"S1_OutA\" family=\"alarms\" composite=\"no\" />\n"
                          "    <type id=\"S1_OutA_amp\" family=\"alarms\" composite=\"no\" />\n<type id=\"S1_Old_x\"/>\n</devicetypes>\n")
            << QByteArray("<instances>\n    <instance id=\"S1_OutA\" type=\"S1_OutA\" ref=\"device=12,offset=0\" composite=\"no\" />\n"
                          "    <instance id=\"S1_OutA_AMP1\" type=\"S1_OutA_amp\" ref=\"device=12,offset=100\" composite=\"no\" />\n"
                          "    <instance id=\"S1_OutA_AMP2\" type=\"S1_OutA_amp\" ref=\"device=12,offset=110\" composite=\"no\" />\n"
                          "<instance id=\"S1_Old_x1\" type=\"S1_Old_x\" composite=\"no\" ref=\"device=12,offset=0\"/>\n</instances>\n")
            << QStringList{"amp"};
        // Template x is gone since: its type goes, its instance follows the
        // rename as it stands.
        QTest::newRow("a template gone")
            << QByteArray("<devicetypes>\n<type id=\"S1_Old_x\"/>\n<type id=\"S1_Old\"/>\n</devicetypes>\n")
            << QByteArray("<instances>\n<instance id=\"S1_Old_x1\" type=\"S1_Old_x\" composite=\"no\" ref=\"device=12,offset=0\"/>\n</instances>\n")
            << QByteArray("<devicetypes>\n    <type id=\"S1_OutA\" family=\"alarms\" composite=\"no\" />\n"
                          "    <type id=\"S1_OutA_amp\" family=\"alarms\" composite=\"no\" />\n</devicetypes>\n")
            << QByteArray("<instances>\n    <instance id=\"S1_Old_x1\" type=\"S1_OutA_x\" ref=\"device=12,offset=0\" composite=\"no\" />\n"
                          "    <instance id=\"S1_OutA\" type=\"S1_OutA\" ref=\"device=12,offset=0\" composite=\"no\" />\n"
                          "    <instance id=\"S1_OutA_AMP1\" type=\"S1_OutA_amp\" ref=\"device=12,offset=100\" composite=\"no\" />\n"
                          "    <instance id=\"S1_OutA_AMP2\" type=\"S1_OutA_amp\" ref=\"device=12,offset=110\" composite=\"no\" />\n"
                          "</instances>\n")
            << QStringList{"x"};
    }
    void rename()
    {
        QFETCH(QByteArray, types);
        QFETCH(QByteArray, instances);
        QTemporaryDir dir;
        const QString root = dir.path();
        QVERIFY(writeFile(root + "/config/devicetypes.xml", types));
        QVERIFY(writeFile(root + "/config/instances.xml", instances));
        QVERIFY(writeFile(root + "/config/devicetypes/S1_Old.xml", "<device_description name=\"S1_Old\"/>"));
        QVERIFY(writeFile(root + "/config/devicetypes/S1_Old_amp.xml", "<device_description name=\"S1_Old_amp\"/>"));
        DeviceExport ex(root, example());
        QFETCH(QStringList, oldTemplates);
        ex.addRename("S1_Old", oldTemplates);
        // A rename from the id the output has now must leave both lists as if no rename were
        // given.
        ex.addRename("S1_OutA", {"gone"});   // the id it has: nothing
        QVERIFY(ex.writeDeviceTypesFile());
        QVERIFY(ex.writeInstances());
        // The old output's description and its amp template's description must both be deleted.
        QVERIFY(ex.removeOldDescriptions("S1_Old", {"amp"}));
        QTEST(readAll(root + "/config/devicetypes.xml"), "typesAfter");
        QTEST(readAll(root + "/config/instances.xml"), "instancesAfter");
        QVERIFY(!QFile::exists(root + "/config/devicetypes/S1_Old.xml"));
        QVERIFY(!QFile::exists(root + "/config/devicetypes/S1_Old_amp.xml"));
    }

    void repeatedInstanceIds()
    {
        // Two templates with the stem AMP1: the first in name order gives
        // the instance, the later is left out and named.
        QTemporaryDir dir;
        ExportSource s = example();
        // bmp has base 200 and offset 1, so its second instance B2 gets offset 200 + 1 = 201.
        s.templates.push_back(tpl(QStringLiteral("bmp=200,1,''"), {"AMP1", "B2"}, {{"_x", 1}}));
        DeviceExport ex(dir.path(), s);
        QVERIFY(ex.writeInstances());
        const QByteArray bytes = readAll(dir.path() + "/config/instances.xml");
        QCOMPARE(bytes.count("id=\"S1_OutA_AMP1\""), 1);
        QVERIFY(bytes.contains("id=\"S1_OutA_B2\" type=\"S1_OutA_bmp\" ref=\"device=12,offset=201\" composite=\"no\""));
        // The skipped instance is named by its full id with the template that lost it.
        QCOMPARE(ex.leftOutInstances(), QStringList{"S1_OutA_AMP1 (template bmp)"});
    }

    void refusals()
    {
        QTemporaryDir dir;
        ExportSource s = example();
        s.outputName = QStringLiteral("../x");
        // An output name with a path part, or a system of "..", must yield an id problem before
        // anything is written.
        QVERIFY(!DeviceExport(dir.path(), s).idProblem().isEmpty());
        s.outputName = QStringLiteral("OutA");
        s.system = QStringLiteral("..");
        QVERIFY(!DeviceExport(dir.path(), s).idProblem().isEmpty());
        s = example();
        s.templates.push_back(tpl(QStringLiteral("a/b"), {"Z"}, {{"_x", 1}}));
        // The template named "a/b" cannot name a description file, so only amp is exported.
        QCOMPARE(DeviceExport(dir.path(), s).exportedTemplates().size(), 1);
        // A read-only list is not replaced, whoever runs the export (root
        // included: a copy delivered read-only stays so).
        const QString path = dir.path() + "/config/instances.xml";
        QVERIFY(writeFile(path, kInstancesBefore));
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        DeviceExport ex(dir.path(), example());
        // Writing fails and the file keeps its bytes, with one problem recorded.
        QVERIFY(!ex.writeInstances());
        QCOMPARE(readAll(path), kInstancesBefore);
        QCOMPARE(ex.problems().size(), 1);
    }
};

// The test runs without a GUI application. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp file.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
