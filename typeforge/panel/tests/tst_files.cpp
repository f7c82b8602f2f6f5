// Description files written by the panel through the shared device-model
// writer: what the editor does not understand stays, characters XML cannot
// carry never reach the file, the readers of the other pages take the result,
// and every description of the sample tree loads and saves back unchanged.

#include "panel_fixture.h"

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QDir>

using namespace typeforge_test;

// QtTest runs each private slot as one test, and each builds its own Panel; the only shared state
// is the Document root directory, which readBackByTheReaders sets and then clears.
class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void keptAsRead();
    void controlCharacterDropped();
    void readBackByTheReaders();
    void sampleTree();
};

void TestFiles::keptAsRead()
{
    // Text and CDATA of the root, a public id and an internal subset,
    // comments, unknown attributes and children stay as they were.
    const QByteArray bytes = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<!DOCTYPE device_description PUBLIC "-//ZELK//Device//EN" "device_description.dtd" [
  <!ENTITY maker "ZELK">
  <!-- local additions -->
]>
<device_description name="T" vendor="v">
    Free text of the root
    <![CDATA[a <raw> & section]]>
    <!-- a comment -->
    <notes lang="en">mixed <b>content</b> here</notes>
    <param name="P" slot="1" unknown="u" class="enum">
        <state value="0" caption="Aus" extra="x" />
        <hint>keep me</hint>
    </param>
</device_description>
)";
    Panel p;
    QVERIFY(p.load("T", bytes));
    QVERIFY(p.show("P"));
    // This is the single edit: a non-ASCII style on the shown parameter. It forces the save to
    // rewrite param P and to encode the new text in the file's declared encoding.
    p->txtStyle->setText(QString::fromUtf8("größer"));
    QVERIFY(p.save("T"));
    const QByteArray saved = readFile(p.path("T"));
    // The whole prolog, including the internal subset with its entity and comment, must open the
    // saved file byte for byte; if it does not, the saved bytes are printed.
    QVERIFY2(saved.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<!DOCTYPE device_description PUBLIC \"-//ZELK//Device//EN\" \"device_description.dtd\" [\n  <!ENTITY maker \"ZELK\">\n  <!-- local additions -->\n]>\n"),
             saved.constData());
    QVERIFY(saved.contains("<![CDATA[a <raw> & section]]>"));
    QVERIFY(saved.contains("Free text of the root"));
    // The space before the closing bracket is how the writer spells the start tag of an element it
    // carries through unchanged, so the check matches that exact form.
    QVERIFY2(saved.contains("<notes lang=\"en\" >mixed <b>content</b> here</notes>"), saved.constData());
    QVERIFY(saved.contains("style=\"gr\xf6\xdf" "er\""));   // in the declared encoding

    // The expected tree is the original plus what the one edit brings: the new style and an access
    // of "readwrite" on the parameter, and empty style and msg attributes on its state.
    zelk::XmlDocument before, after;
    QVERIFY(before.setContent(bytes));
    QVERIFY(after.setContent(saved));
    QDomElement param = before.root().firstChildElement("param");
    param.setAttribute("style", QString::fromUtf8("größer"));
    param.setAttribute("access", "readwrite");
    QDomElement state = param.firstChildElement("state");
    state.setAttribute("style", "");
    state.setAttribute("msg", "");
    QVERIFY(zelk::sameXmlTree(before.dom(), after.dom(), true));
}

void TestFiles::controlCharacterDropped()
{
    Panel p;
    QVERIFY(p.load("T", R"(<device_description name="T"><param name="P" class="enum"><state value="1" caption="On"/></param></device_description>)"));
    QVERIFY(p.show("P"));
    // Of U+0001, U+FFFE and the tab, only the tab may stand in an XML document, so the style must
    // come back as "abc\td".
    p->txtStyle->setText(QString("a") + QChar(0x01) + "b" + QChar(0xfffe) + "c\td");
    // Column 1 of a state row is its caption, and the escape character must be dropped from it the
    // same way.
    p->lvStates->topLevelItem(0)->setText(1, QString("O") + QChar(0x1b) + "n");
    QVERIFY(p.save("T"));
    zelk::XmlDocument back;
    QString error;
    // The shared reader must parse the saved file; if it cannot, its error text is shown.
    QVERIFY2(back.readFile(p.path("T"), &error), qPrintable(error));
    const QDomElement param = back.root().firstChildElement("param");
    QCOMPARE(param.attribute("style"), QString("abc\td"));
    QCOMPARE(param.firstChildElement("state").attribute("caption"), QString("On"));
    QVERIFY(p.load("T"));
}

void TestFiles::readBackByTheReaders()
{
    Panel p;
    QVERIFY(p.load("Cam", R"(<device_description name="Cam" drivertype="GRD"><param name="Power" slot="1" class="enum"><state value="0" caption="Off"/><state value="1" caption="On"/></param><param name="Gain" slot="2" class="range"/><param name="Label" slot="3"/></device_description>)"));
    QVERIFY(p.show("Power"));
    p->lvStates->findItems("1", Qt::MatchExactly).value(0)->setText(1, "Running");
    QVERIFY(p.show("Label"));
    // Entry 4 of the class list is the string page, which the reader reports below as class
    // "string".
    Panel::pick(p->comboType, 4);
    p->spinSlot->setValue(7);
    QVERIFY(p.show("Gain"));
    p->txtRangeMax->setText("10");
    // Entry 2 of the driver kind list is GPI, and the reader gives it back as the single letter G.
    Panel::pick(p->comboDevType, 2);
    QVERIFY(p.save("Cam"));

    // The readers find the file under <root>/config/devicetypes/.
    QTemporaryDir root;
    QVERIFY(QDir().mkpath(root.path() + "/config/devicetypes"));
    QVERIFY(QFile::copy(p.path("Cam"), root.path() + "/config/devicetypes/Cam.xml"));
    // The root directory is held for every Document, so it is reset to empty at the end.
    Document::setRootDirectory(root.path());
    Document_DeviceDescription doc("Cam");
    QVERIFY(doc.load());
    QCOMPARE(doc.paramList(), (QStringList{"Power", "Gain", "Label"}));
    QCOMPARE(doc.driverType(), QString("G"));
    int slot = -1;
    QVERIFY(doc.slotOfParam("Label", slot));
    QCOMPARE(slot, 7);
    QString cls;
    QVERIFY(doc.classOfParam("Label", cls));
    QCOMPARE(cls, QString("string"));
    QVERIFY(doc.classOfParam("Gain", cls));
    QCOMPARE(cls, QString("range"));
    QStringList captions;
    doc.statesOfParam("Power", 1, captions);
    QCOMPARE(captions, (QStringList{"Off", "Running"}));
    Document::setRootDirectory(QString());
}

void TestFiles::sampleTree()
{
    // Every description of the sample tree loads and saves back with the
    // same content; its template folder fills the template list.
    const QString sample = qEnvironmentVariable("ZELK_SOURCE_DIR") + "/examples/site/config/";
    Panel p;
    p->loadTemplates(sample + "template/");
    QStringList templates;
    for (int i = 0; i < p->comboTemplate->count(); ++i)
        templates << p->comboTemplate->itemText(i);
    // The first, empty entry stands for no template.
    QCOMPARE(templates, (QStringList{"", "alarmButton", "gainKnob", "statusLamp"}));

    const QStringList files = QDir(sample + "devicetypes").entryList({"*.xml"}, QDir::Files);
    // Requiring at least seven files keeps a wrong or empty folder from letting the loop pass with
    // nothing checked.
    QVERIFY(files.size() >= 7);
    for (const QString &file : files) {
        const QString type = file.chopped(4);
        QVERIFY(QFile::copy(sample + "devicetypes/" + file, p.path(type)));
        // The copy may keep the source's permissions, so owner write is set before the panel saves
        // over it.
        QFile::setPermissions(p.path(type), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QVERIFY2(p.load(type), qPrintable(p->loadError()));
        QVERIFY(p.save(type));
        zelk::XmlDocument before, after;
        QVERIFY(before.readFile(sample + "devicetypes/" + file));
        QVERIFY(after.readFile(p.path(type)));
        QVERIFY2(zelk::sameXmlTree(before.dom(), after.dom(), true), qPrintable(type));
        QCOMPARE(after.doctype(), before.doctype());
    }
    // Loading and saving every file of the tree counts as no edit.
    QCOMPARE(p.dirty->count(), 0);
}

QTEST_MAIN(TestFiles)
#include "tst_files.moc"
