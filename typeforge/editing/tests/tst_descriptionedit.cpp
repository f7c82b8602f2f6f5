// The device type editor's description without a widget: a table of
// operations (New, Rename, Delete, Paste, the driver kind, fields written,
// states pasted) each checked in the document, the changed names the next
// reload keeps, and the file saved and read back; the parameter shown
// before the document is there, edited and taken into it, and saved
// before it is there with the bytes the document's save gives.
#include "typeforge/editing/descriptionedit.h"
#include "typeforge/editing/tests/pump_fixture.h"

#include "config_alarm_utilities/tests/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace typeforge;

namespace {

using typeforge_test::kPump;

// Each parameter as "name:slot:class:state values", in document order.
QStringList params(const QDomElement &root)
{
    QStringList out;
    for (QDomElement p = root.firstChildElement("param"); !p.isNull();
         p = p.nextSiblingElement("param")) {
        QStringList states;
        for (QDomElement s = p.firstChildElement("state"); !s.isNull();
             s = s.nextSiblingElement("state"))
            states << s.attribute("value") + "=" + s.attribute("caption");
        out << p.attribute("name") + ":" + p.attribute("slot") + ":" + p.attribute("class") + ":"
                + states.join(',');
    }
    return out;
}

} // namespace

class TestDescriptionEdit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void loaded();
    void operations_data();
    void operations();
    void shownBeforeTheDocument();
    void savedBeforeTheDocument_data();
    void savedBeforeTheDocument();
    void refusedFiles();
    void readyToEdit();
    void removeStateOfARow_data();
    void removeStateOfARow();

private:
    QTemporaryDir m_tmp;
    QString m_dir;
};

void TestDescriptionEdit::init()
{
    QVERIFY(m_tmp.isValid());
    m_dir = m_tmp.path() + "/";
    QVERIFY(writeAll(m_dir + "Pump.xml", kPump));
}

void TestDescriptionEdit::loaded()
{
    DescriptionEdit edit;
    QSignalSpy loaded(&edit, &DescriptionEdit::loaded);
    QVERIFY(edit.load(m_dir, "Pump"));
    QCOMPARE(loaded.size(), 1);
    QCOMPARE(edit.listedRows().size(), 4);
    QCOMPARE(edit.listedRows().at(1)[0], QString("Gain"));
    QCOMPARE(edit.listedRows().at(1)[2], QString("range"));
    QCOMPARE(edit.driverShown(), 0);
    QVERIFY(edit.currentParam.isNull());
    QVERIFY(!edit.hasChanges());
    QCOMPARE(edit.loadedType(), QString("Pump"));
    const ParamFields gain = readParamFields(edit.showParam("Gain"));
    QCOMPARE(gain.cls, int(kRange));
    QCOMPARE(gain.range.max, QString("100"));
    QCOMPARE(gain.style, QString("knob"));
    QCOMPARE(gain.access, 1);
    QCOMPARE(edit.currentName, QString("Gain"));
    QVERIFY(edit.showParam("None").isNull());
    QVERIFY(edit.currentName.isEmpty());
}

void TestDescriptionEdit::operations_data()
{
    QTest::addColumn<QString>("op");
    QTest::addColumn<QStringList>("after");   // the document's parameters
    QTest::addColumn<bool>("changed");

    const QString power = "Power:1:enum:0=Off,1=On";
    const QString mode = "Mode:4:enum:0=Idle";
    QTest::newRow("looked at") << "show"
                               << QStringList{power, "Gain:2:range:", "Label:3:string:", mode}
                               << false;
    QTest::newRow("new") << "new"
                         << QStringList{power, "Gain:2:range:", "Label:3:string:", mode, "Flow:::"}
                         << true;
    QTest::newRow("rename") << "rename"
                            << QStringList{power, "Level:2:range:", "Label:3:string:", mode} << true;
    QTest::newRow("delete two") << "delete" << QStringList{"Gain:2:range:", mode} << true;
    QTest::newRow("paste over and new")
        << "paste"
        << QStringList{power, "Gain:9:range:", "Label:3:string:", mode, "Extra:4:enum:1=Yes"}
        << true;
    QTest::newRow("fields: class to enum")
        << "fields" << QStringList{power, "Gain:77:enum:", "Label:3:string:", mode} << true;
    QTest::newRow("states pasted") << "states"
                                   << QStringList{"Power:1:enum:0=Off,1=Up,2=Two", "Gain:2:range:",
                                                  "Label:3:string:", mode}
                                   << true;
    QTest::newRow("driver kind") << "driver"
                                 << QStringList{power, "Gain:2:range:", "Label:3:string:", mode}
                                 << true;
}

void TestDescriptionEdit::operations()
{
    QFETCH(QString, op);
    QFETCH(QStringList, after);
    QFETCH(bool, changed);

    DescriptionEdit edit;
    QVERIFY(edit.load(m_dir, "Pump"));
    if (op == "show") {
        edit.showParam("Gain");
        edit.writeCurrent(readParamFields(edit.currentParam));
    } else if (op == "new") {
        QVERIFY(!edit.isNameUsed("Flow"));
        QVERIFY(!edit.newParam("Flow").isNull());
        QVERIFY(edit.isNameUsed("Flow"));
    } else if (op == "rename") {
        edit.showParam("Gain");
        QVERIFY(edit.renameCurrent("Level"));
        QCOMPARE(edit.currentName, QString("Level"));
        QVERIFY(!edit.isNameUsed("Gain"));
    } else if (op == "delete") {
        edit.showParam("Power");
        const QList<QDomElement> next = edit.deleteParams({"Power", "Label"});
        QCOMPARE(next.size(), 2);
        QVERIFY(next.at(0).isNull() && next.at(1).isNull());
        QVERIFY(edit.currentParam.isNull());
    } else if (op == "paste") {
        edit.showParam("Gain");
        QDomDocument holder;
        QList<QDomElement> pasted;
        QVERIFY(parseParameterClipboard(
            "<device_description><param name=\"Gain\" slot=\"9\" class=\"range\"/>"
            "<param name=\"Extra\" slot=\"4\" class=\"enum\"><state value=\"1\" caption=\"Yes\"/>"
            "</param></device_description>",
            holder, &pasted));
        bool current = false;
        edit.pasteParam(pasted.at(0), &current);
        QVERIFY(current);
        QCOMPARE(edit.currentParam.attribute("slot"), QString("9"));
        edit.pasteParam(pasted.at(1), &current);
        QVERIFY(!current);
    } else if (op == "fields") {
        edit.showParam("Gain");
        ParamFields f = readParamFields(edit.currentParam);
        f.cls = kEnum;
        f.slot = 77;
        bool refilled = false;
        edit.noteCurrentChanged();
        QVERIFY(edit.writeCurrent(f, &refilled).isEmpty());
        QVERIFY(refilled);
        // The old class's children went.
        QVERIFY(edit.currentParam.firstChildElement("values").isNull());
    } else if (op == "states") {
        edit.showParam("Power");
        QStringList notFound;
        bool pasted = false;
        const QList<StateRow> rows
            = edit.pasteStates("1\tUp\r\n2\tTwo\na,b\tNo\n", readParamFields(edit.currentParam).states,
                               &notFound, &pasted);
        QVERIFY(pasted);
        QVERIFY(notFound.isEmpty());
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(1).caption, QString("Up"));
        QVERIFY(rows.at(1).element.parentNode() == edit.currentParam);
        edit.noteCurrentChanged();
    } else if (op == "driver") {
        QVERIFY(!edit.setDriver(0));   // the kind shown
        QVERIFY(edit.setDriver(1));
        QCOMPARE(edit.typeDocument->root().attribute("drivertype"), QString("Router"));
    }
    QCOMPARE(params(edit.typeDocument->root()), after);
    QCOMPARE(edit.hasChanges(), changed);

    // Another page writes the file meanwhile: read again, the changes made
    // here stay on top and the other page's parameter too.
    QByteArray other = kPump;
    other.replace("</device_description>",
                  "    <param name=\"Other\" slot=\"5\" class=\"range\" />\n</device_description>");
    QVERIFY(writeAll(m_dir + "Pump.xml", other));
    QVERIFY(edit.reloadKeepingChanges(m_dir));
    QStringList withOther = after;
    if (op == "show")
        withOther = params(edit.typeDocument->root());   // nothing of this page's
    else
        QVERIFY(params(edit.typeDocument->root()).contains("Other:5:range:"));
    for (const QString &line : std::as_const(after))
        QVERIFY2(params(edit.typeDocument->root()).contains(line), qPrintable(line));
    QCOMPARE(edit.hasChanges(), changed);

    // Saved and read back.
    QVERIFY(edit.save(m_dir, "Pump"));
    QVERIFY(!edit.hasChanges());
    DescriptionEdit again;
    QVERIFY(again.load(m_dir, "Pump"));
    again.settle();
    QCOMPARE(params(again.typeDocument->root()), params(edit.typeDocument->root()));
}

void TestDescriptionEdit::shownBeforeTheDocument()
{
    // A large enough file for the line editor to read it beside the parse.
    QByteArray big = "<?xml version=\"1.0\"?>\n<device_description name=\"Big\">\n";
    for (int i = 0; i < 400; ++i)
        big += "    <param name=\"P" + QByteArray::number(i) + "\" slot=\"" + QByteArray::number(i)
               + "\" class=\"enum\"><state value=\"0\" caption=\"A\" /></param>\n";
    big += "</device_description>\n";
    QVERIFY(writeAll(m_dir + "Big.xml", big));
    DescriptionEdit edit;
    QVERIFY(edit.load(m_dir, "Big"));
    const QDomElement shown = edit.showParam("P7");
    QVERIFY(!shown.isNull());
    QSignalSpy moved(&edit, &DescriptionEdit::statesMoved);
    ParamFields f = readParamFields(shown);
    f.slot = 4000;
    f.states[0].caption = "Edited";
    edit.noteCurrentChanged();
    edit.writeCurrent(f);
    edit.settle();
    QVERIFY(!edit.documentPending());
    if (!moved.isEmpty()) {
        // Shown alone: the states now stand for the document's elements.
        const auto to = moved.first().at(1).value<QList<QDomElement>>();
        QCOMPARE(to.size(), 1);
        QVERIFY(to.first().parentNode() == edit.currentParam);
    }
    QCOMPARE(edit.currentParam.ownerDocument(), edit.typeDocument->dom());
    QVERIFY(params(edit.typeDocument->root()).contains("P7:4000:enum:0=Edited"));
    QVERIFY(params(edit.typeDocument->root()).contains("P8:8:enum:0=A"));
}

// A save while the document is still being read: the edited parameter's
// element goes into the file's bytes when they are the writer's own, and
// the file is then exactly what the document's save writes (the same edit
// on a description whose document was taken first); the document is not
// waited for. Any other file waits for the document as before.
void TestDescriptionEdit::savedBeforeTheDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("waited");
    QByteArray written = "<?xml version=\"1.0\"?>\n<device_description name=\"Big\" >\n";
    QByteArray other = written;
    for (int i = 0; i < 300; ++i) {
        const QByteArray n = QByteArray::number(i % 299);   // P0 twice: the first is edited
        written += "    <param name=\"P" + n + "\" slot=\"" + n + "\" class=\"enum\" >\n"
                   "        <state value=\"0\" caption=\"A\" />\n    </param>\n";
        other += "    <param name=\"P" + n + "\" class=\"enum\" slot=\"" + n + "\"><state value=\"0\" caption=\"A\"/></param>\n";
    }
    written += "</device_description>\n";
    other += "</device_description>\n";
    QTest::newRow("the writer's bytes, edited") << written << true << false;
    QTest::newRow("the writer's bytes, looked at") << written << false << false;
    QTest::newRow("other bytes, edited") << other << true << true;
    QTest::newRow("other bytes, looked at") << other << false << true;
}

void TestDescriptionEdit::savedBeforeTheDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, edited);
    QFETCH(bool, waited);
    const QString reference = m_dir + "reference/";
    QVERIFY(QDir().mkpath(reference));
    QVERIFY(writeAll(m_dir + "Big.xml", bytes));
    QVERIFY(writeAll(reference + "Big.xml", bytes));
    const auto editP0 = [edited](DescriptionEdit &edit) {
        const QDomElement shown = edit.showParam("P0");
        if (shown.isNull() || !edited)
            return;
        ParamFields f = readParamFields(shown);
        f.slot = 4000;
        f.style = "a&b\"<>'";
        f.states[0].caption = "Edited\u00e9";
        edit.noteCurrentChanged();
        edit.writeCurrent(f);
    };
    DescriptionEdit settled;
    QVERIFY(settled.load(reference, "Big"));
    settled.settle();
    editP0(settled);
    QVERIFY(settled.save(reference, "Big"));

    DescriptionEdit edit;
    QVERIFY(edit.load(m_dir, "Big"));
    QVERIFY(edit.documentPending());
    editP0(edit);
    QVERIFY(edit.documentPending());
    QCOMPARE(edit.hasChanges(), edited);
    QVERIFY(edit.save(m_dir, "Big"));
    QCOMPARE(edit.documentPending(), !waited);
    QVERIFY(!edit.hasChanges());
    QCOMPARE(readAll(m_dir + "Big.xml"), readAll(reference + "Big.xml"));
    // The document taken afterwards holds the edit; saved again, the same.
    edit.settle();
    QCOMPARE(params(edit.typeDocument->root()), params(settled.typeDocument->root()));
    QVERIFY(edit.save(m_dir, "Big"));
    QCOMPARE(readAll(m_dir + "Big.xml"), readAll(reference + "Big.xml"));
}

void TestDescriptionEdit::refusedFiles()
{
    DescriptionEdit edit;
    QSignalSpy refused(&edit, &DescriptionEdit::refused);
    QVERIFY(writeAll(m_dir + "Bad.xml", "<device_description name=\"Other\"/>"));
    QVERIFY(!edit.load(m_dir, "Bad"));
    QCOMPARE(refused.size(), 1);
    QVERIFY(edit.loadError().contains("Bad"));
    QVERIFY(!edit.save(m_dir, "Bad"));
    QVERIFY(!edit.load(m_dir, "../x"));
    // A type without a file is a new description; saving under another
    // type is refused.
    QVERIFY(edit.load(m_dir, "Fresh"));
    QVERIFY(edit.listedRows().isEmpty());
    QVERIFY(!edit.save(m_dir, "Pump"));
    QVERIFY(edit.saveError().contains("Fresh"));
}

// The parameter operations run only on a description loaded and taken.
void TestDescriptionEdit::readyToEdit()
{
    DescriptionEdit edit;
    QVERIFY(!edit.readyToEdit());   // nothing loaded yet
    QVERIFY(edit.load(m_dir, "Pump"));
    QVERIFY(edit.readyToEdit());
    QVERIFY(!edit.documentPending());   // it took the document
    edit.clearPending();
    QVERIFY(!edit.readyToEdit());   // another type on its way
    QVERIFY(writeAll(m_dir + "Bad.xml", "<device_description name=\"Bad\"><"));
    QVERIFY(!edit.load(m_dir, "Bad"));
    QVERIFY(!edit.readyToEdit());
}

// Deleting the state a row stands for: the row's own element (a value may
// stand in several states), else the first state of its value; nothing
// for a value the parameter lacks or an element of another parameter.
void TestDescriptionEdit::removeStateOfARow_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("own");   // "param/index" of the row's element; empty: none
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("power"); // Power's states after

    QTest::newRow("own element, second of its value") << "1" << "Power/2" << true << "0=Off,1=On";
    QTest::newRow("own element, first of its value") << "1" << "Power/1" << true << "0=Off,1=Again";
    QTest::newRow("no element: first of the value") << "1" << "" << true << "0=Off,1=Again";
    QTest::newRow("no element, value not there") << "9" << "" << false << "0=Off,1=On,1=Again";
    QTest::newRow("element of another parameter") << "0" << "Mode/0" << false << "0=Off,1=On,1=Again";
}

void TestDescriptionEdit::removeStateOfARow()
{
    QFETCH(QString, value);
    QFETCH(QString, own);
    QFETCH(bool, removed);
    QFETCH(QString, power);
    QByteArray twice = kPump;
    twice.replace(R"(<state value="1" caption="On" style="red" msg="Alarm" />)",
                  R"(<state value="1" caption="On" style="red" msg="Alarm" />
        <state value="1" caption="Again" style="" msg="" />)");
    QVERIFY(writeAll(m_dir + "Pump.xml", twice));
    DescriptionEdit edit;
    QVERIFY(edit.load(m_dir, "Pump"));
    QVERIFY(edit.readyToEdit());   // the rows' elements are the document's
    QDomElement element;
    if (!own.isEmpty()) {
        QDomElement param = edit.showParam(own.section('/', 0, 0));
        element = param.elementsByTagName("state").at(own.section('/', 1, 1).toInt()).toElement();
        QVERIFY(!element.isNull());
    }
    QVERIFY(!edit.showParam("Power").isNull());
    QCOMPARE(edit.removeStateOf(value, element), removed);
    QCOMPARE(params(edit.typeDocument->root()).first(), "Power:1:enum:" + power);
}

QTEST_GUILESS_MAIN(TestDescriptionEdit)
#include "tst_descriptionedit.moc"
