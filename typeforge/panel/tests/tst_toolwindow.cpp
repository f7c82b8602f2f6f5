// The device type list window: loading (rows, families, duplicates, failed
// loads), New Type with its name loop and family choice, Delete, the
// signals and their order, and the list written back with what the editor
// does not know.

#include "typeforge/panel/toolwindow.h"
#include "typeforge/records/typelist.h"

#include "sdk/prompt/prompt.h"

#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using typeforge::toolWindow;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

const QByteArray kList = R"(<?xml version='1.0'?>
<!DOCTYPE devicetypes SYSTEM "devicetypes.dtd">
<devicetypes>
    <!-- kept -->
    <type id="Camera" family="video"/>
    <type id="Mixer"/>
    <type id="S1_OutA" family="alarms" composite="no"/>
    <other note="kept"/>
    <type id="Mixer" family="second"/>
</devicetypes>
)";

// Every signal of the window as one line each, in order.
struct Signals
{
    QStringList lines;
    explicit Signals(toolWindow *w)
    {
        QObject::connect(w, &toolWindow::dirty, w, [this] { lines << "dirty"; });
        QObject::connect(w, &toolWindow::typeSelected, w,
                         [this](const QString &id) { lines << "selected " + id; });
        QObject::connect(w, &toolWindow::typeDeleted, w,
                         [this](const QString &id) { lines << "deleted " + id; });
    }
};

struct Window
{
    QTemporaryDir tmp;
    QString path = tmp.path() + "/devicetypes.xml";
    toolWindow w;
    zelk::prompt::Recorder prompts;
    Signals seen{&w};

    bool load(const QByteArray &bytes = kList)
    {
        return writeFile(path, bytes) && w.loadTypeList(path);
    }
    QStringList rows(int column = 0) const
    {
        QStringList out;
        for (int i = 0; i < w.lvTypes->topLevelItemCount(); ++i)
            out << w.lvTypes->topLevelItem(i)->text(column);
        return out;
    }
    QTreeWidgetItem *row(int i) const { return w.lvTypes->topLevelItem(i); }
};

} // namespace

class TestTypeList : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void load();
    void failedLoad_data();
    void failedLoad();
    void newType();
    void newTypeFamilies();
    void newTypeNeedsHeldList();
    void deleteType();
    void selectRow();
    void roundTrip();
};

void TestTypeList::form()
{
    toolWindow w;
    QCOMPARE(w.objectName(), QStringLiteral("toolWindowBase"));
    QCOMPARE(w.windowTitle(), QStringLiteral("toolWindow"));
    QCOMPARE(w.tabWidget2->tabText(0), QStringLiteral("Device Types"));
    QCOMPARE(w.btnNewType->text(), QStringLiteral("New Type"));
    QCOMPARE(w.btnDeleteType->text(), QStringLiteral("Delete"));
    QCOMPARE(w.lvTypes->headerItem()->text(0), QStringLiteral("Name"));
    QCOMPARE(w.lvTypes->headerItem()->text(1), QStringLiteral("Family"));
    QCOMPARE(w.lvTypes->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(w.width() >= 493 && w.height() >= 300);
    QCOMPARE(w.families, QStringList{QString()});
    QVERIFY(!w.typesDocument);
    // Nothing to edit before a load.
    QVERIFY(!w.btnNewType->isEnabled());
    QVERIFY(!w.btnDeleteType->isEnabled());
}

void TestTypeList::load()
{
    Window t;
    QVERIFY(t.load());
    QVERIFY(t.w.btnNewType->isEnabled());
    QCOMPARE(t.rows(), (QStringList{"Camera", "Mixer", "Mixer", "S1_OutA"}));
    // A type without family shows an empty one; the empty entry stays single.
    QVERIFY(t.rows(1).contains(QString()));
    QCOMPARE(t.w.families.count(QString()), 1);
    QCOMPARE(t.w.families.size(), 4);
    // Loading twice shows each row once; nothing is announced.
    QVERIFY(t.w.loadTypeList(t.path));
    QCOMPARE(t.rows().size(), 4);
    QVERIFY(t.seen.lines.isEmpty());
    // A type without id is a row with an empty name.
    QVERIFY(t.load("<devicetypes><type family=\"f\"/></devicetypes>"));
    QCOMPARE(t.rows(), QStringList{QString()});
}

void TestTypeList::failedLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("why");
    QTest::newRow("missing") << QByteArray() << "is not a file";
    QTest::newRow("not XML") << QByteArray("<devicetypes><type id=\"a\">") << "line";
    QTest::newRow("wrong root") << QByteArray("<instances/>") << "not <devicetypes>";
}

void TestTypeList::failedLoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    Window t;
    QVERIFY(t.load());
    const QString other = t.tmp.path() + "/other.xml";
    if (!bytes.isEmpty())
        QVERIFY(writeFile(other, bytes));
    QVERIFY(!t.w.loadTypeList(other));
    QVERIFY2(t.w.loadError().contains(why), qPrintable(t.w.loadError()));
    QVERIFY(t.w.loadError().contains(other));
    // The rows and families stay; nothing is written until a load succeeds,
    // and nothing may be changed.
    QCOMPARE(t.rows().size(), 4);
    QCOMPARE(t.w.families.size(), 4);
    QVERIFY(!t.w.saveTypeList(other));
    QCOMPARE(readFile(other), bytes);
    QVERIFY(!t.w.btnNewType->isEnabled());
    t.w.newFile();
    QVERIFY(t.prompts.entries().isEmpty());
    QVERIFY(t.w.loadTypeList(t.path));
    QVERIFY(t.w.saveTypeList(other));
}

void TestTypeList::newType()
{
    Window t;
    QVERIFY(t.load());
    t.prompts.answerText("");
    t.prompts.answerText("Camera");
    t.prompts.answerText("a/b");
    t.prompts.answerText("camera");          // another case: a new name
    t.prompts.answerItem("", false);         // family cancelled
    t.w.newFile();
    QCOMPARE(t.prompts.log(),
             (QStringList{"text New Device Type: Enter a unique device type name.",
                          "warning Invalid device type name: You must enter a name",
                          "text New Device Type: Enter a unique device type name.",
                          "warning Invalid device type name: Camera is already used!",
                          "text New Device Type: Enter a unique device type name.",
                          "warning Invalid device type name: a/b cannot be used as a file name",
                          "text New Device Type: Enter a unique device type name.",
                          "item Select Family: Select the family for camera"}));
    // dirty, then the new type announced once.
    QCOMPARE(t.seen.lines, (QStringList{"dirty", "selected camera"}));
    QCOMPARE(t.w.lvTypes->selectedItems().value(0)->text(0), QStringLiteral("camera"));
    const QDomElement last = t.w.typesDocument->root().lastChildElement("type");
    QCOMPARE(last.attribute("id"), QStringLiteral("camera"));
    QVERIFY(last.hasAttribute("family"));
    QCOMPARE(last.attribute("family"), QString());

    // Cancel leaves the loop with nothing done.
    t.seen.lines.clear();
    t.prompts.answerText("x", false);
    t.w.newFile();
    QVERIFY(t.seen.lines.isEmpty());
    QCOMPARE(t.rows().size(), 5);
}

void TestTypeList::newTypeFamilies()
{
    Window t;
    QVERIFY(t.load());
    t.prompts.answerText("Pump");
    t.prompts.answerItem("water");   // typed, not offered before
    t.w.newFile();
    QCOMPARE(t.w.typesDocument->root().lastChildElement("type").attribute("family"),
             QStringLiteral("water"));
    QVERIFY(t.w.families.contains("water"));
    // Offered, sorted, the next time.
    QCOMPARE(t.w.families,
             (QStringList{QString(), "alarms", "second", "video", "water"}));
    t.prompts.answerText("Valve");
    t.prompts.answerItem("water");
    t.w.newFile();
    QCOMPARE(t.w.families.count("water"), 1);
    QCOMPARE(t.rows(1).count("water"), 2);
}

void TestTypeList::newTypeNeedsHeldList()
{
    Window t;
    QSignalSpy editable(&t.w, &toolWindow::editableChanged);
    QVERIFY(t.load());
    t.w.setHeld(false);
    QVERIFY(!t.w.btnNewType->isEnabled());
    QVERIFY(!t.w.btnDeleteType->isEnabled());
    t.w.newFile();
    t.w.lvTypes->setCurrentItem(t.row(0));
    t.seen.lines.clear();
    t.w.deleteFile();
    QVERIFY(t.prompts.entries().isEmpty());
    QVERIFY(t.seen.lines.isEmpty());
    t.w.setHeld(true);
    QVERIFY(t.w.btnNewType->isEnabled());
    QCOMPARE(editable.size(), 3);
}

void TestTypeList::deleteType()
{
    Window t;
    t.w.show();
    QVERIFY(t.load());
    // No selected row: nothing.
    t.w.deleteFile();
    QVERIFY(t.seen.lines.isEmpty());
    // The second Mixer row selected: the first Mixer element goes, and the
    // selected row.
    QTreeWidgetItem *second = t.row(2);
    QCOMPARE(second->text(0), QStringLiteral("Mixer"));
    t.w.lvTypes->setCurrentItem(second);
    QCOMPARE(t.seen.lines, QStringList{"selected Mixer"});
    t.seen.lines.clear();
    t.w.deleteFile();
    QCOMPARE(t.seen.lines, (QStringList{"dirty", "deleted Mixer"}));
    QCOMPARE(t.rows(), (QStringList{"Camera", "Mixer", "S1_OutA"}));
    const QList<typeforge::TypeRow> left = typeforge::typeRows(t.w.typesDocument->root());
    QCOMPARE(left.size(), 3);
    QCOMPARE(left.last().family, QStringLiteral("second"));
    QVERIFY(t.prompts.entries().isEmpty());   // no question

    // No row stands chosen after the delete (the page shows no type then),
    // so a click on the row the list moved to opens that type.
    QVERIFY(t.w.lvTypes->selectedItems().isEmpty());
    QTreeWidgetItem *next = t.w.lvTypes->currentItem();
    QVERIFY(next);
    t.seen.lines.clear();
    t.w.lvTypes->setCurrentItem(next);
    QCOMPARE(t.seen.lines, QStringList{"selected " + next->text(0)});
}

void TestTypeList::selectRow()
{
    Window t;
    QVERIFY(t.load());
    t.w.lvTypes->setCurrentItem(t.row(0));
    QCOMPARE(t.seen.lines, QStringList{"selected Camera"});
    // The page's own selection tells no one; a reload keeps it.
    QVERIFY(t.w.selectTypeRow("S1_OutA"));
    QVERIFY(t.w.loadTypeList(t.path));
    QCOMPARE(t.w.lvTypes->selectedItems().value(0)->text(0), QStringLiteral("S1_OutA"));
    QCOMPARE(t.seen.lines, QStringList{"selected Camera"});
    QVERIFY(!t.w.selectTypeRow("none"));
}

void TestTypeList::roundTrip()
{
    Window t;
    QVERIFY(t.load());
    QVERIFY(t.w.saveTypeList(t.path));
    const QByteArray out = readFile(t.path);
    QVERIFY(out.startsWith("<?xml version='1.0'?>\n<!DOCTYPE devicetypes SYSTEM \"devicetypes.dtd\">"));
    QVERIFY(out.contains("<!-- kept -->"));
    QVERIFY(out.contains("composite=\"no\""));
    QVERIFY(out.contains("<other note=\"kept\""));
    QVERIFY(out.contains("\n    <type "));
    toolWindow again;
    QVERIFY(again.loadTypeList(t.path));
    QCOMPARE(typeforge::typeRows(again.typesDocument->root()),
             typeforge::typeRows(t.w.typesDocument->root()));
}

QTEST_MAIN(TestTypeList)
#include "tst_toolwindow.moc"
