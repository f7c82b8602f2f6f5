// The panel's parameter operations (New, Rename, Delete, Copy, Paste and the
// paste check) and the enum state operations (New, Delete, in-place edits,
// Copy and Paste of state lines).

#include "panel_fixture.h"
#include "typeforge/editing/tests/pump_fixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QPushButton>

using namespace typeforge_test;

namespace {


// Two states of one value, as a file may hold them.
const QByteArray kRepeatedValue = R"(<?xml version="1.0"?>
<device_description name="T">
    <param name="Mode" slot="1" class="enum">
        <state value="1" caption="First" style="" msg="" />
        <state value="1" caption="Second" style="" msg="" />
        <state value="2" caption="Two" style="" msg="" />
    </param>
</device_description>
)";

QStringList paramNames(const QDomElement &root)
{
    QStringList out;
    for (QDomElement e = root.firstChildElement("param"); !e.isNull();
         e = e.nextSiblingElement("param"))
        out << e.attribute("name");
    return out;
}

// The states of a parameter as "value|caption|style|msg", in file order.
QStringList states(const QDomElement &param)
{
    QStringList out;
    for (QDomElement s = param.firstChildElement("state"); !s.isNull();
         s = s.nextSiblingElement("state"))
        out << QStringList{s.attribute("value"), s.attribute("caption"), s.attribute("style"),
                           s.attribute("msg")}
                   .join('|');
    return out;
}

QStringList stateRows(const typeforge::device_type_editDlg *panel)
{
    QStringList out;
    for (int i = 0; i < panel->lvStates->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *r = panel->lvStates->topLevelItem(i);
        out << QStringList{r->text(0), r->text(1), r->text(2), r->text(3)}.join('|');
    }
    out.sort();
    return out;
}

QLineEdit *openEditor(const typeforge::device_type_editDlg *panel)
{
    for (QLineEdit *e : panel->lvStates->findChildren<QLineEdit *>())
        if (e->isVisible() || !e->isHidden())
            return e;
    return nullptr;
}

bool editing(const typeforge::device_type_editDlg *panel)
{
    return static_cast<typeforge::StateListView *>(panel->lvStates)->isEditing();
}

} // namespace

class TestOperations : public QObject
{
    Q_OBJECT

private slots:
    void init() { QGuiApplication::clipboard()->clear(); }
    void newParam();
    void renameParam();
    void deleteParams();
    void deleteARepeatedName();
    void copyPasteParams();
    void pasteAppendsAndSkipsNameless();
    void pasteButtons();
    void rowsKeepTheirOrder();
    void pasteStatesExample();
    void pasteStatesRepeatedAndComma();
    void newState();
    void deleteFocusedState();
    void statesOfARepeatedValue();
    void editStateCells();
    void copyStatesToAnotherParam();
};

void TestOperations::newParam()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Gain"));
    t->txtStyle->setText("dial");
    const int dirtyBefore = t.dirty->size();
    t.prompts.answerText("");
    t.prompts.answerText("Gain");
    t.prompts.answerText("New1");
    t->paramNew();
    QCOMPARE(t.prompts.log(),
             (QStringList{"text New Parameter Name: Enter a unique parameter name.",
                          "warning Invalid Parameter Name: You must enter a name",
                          "text New Parameter Name: Enter a unique parameter name.",
                          "warning Invalid Parameter Name: Gain is already used!",
                          "text New Parameter Name: Enter a unique parameter name."}));
    // The parameter shown before keeps its own values (its last edit).
    QCOMPARE(t.param("Gain").attribute("style"), QStringLiteral("dial"));
    QCOMPARE(t.param("Gain").attribute("slot"), QStringLiteral("2"));
    // The new one is shown at the defaults, its element holds only the name.
    QCOMPARE(t->currentName, QStringLiteral("New1"));
    QCOMPARE(t.param("New1").attributes().count(), 1);
    QCOMPARE(paramNames(t->typeDocument->root()).last(), QStringLiteral("New1"));
    QCOMPARE(t->spinSlot->value(), 0);
    QCOMPARE(t->txtStyle->text(), QString());
    QCOMPARE(t->comboAccess->currentIndex(), 0);
    QCOMPARE(t->comboType->currentIndex(), 0);
    QCOMPARE(t->comboTemplate->currentText(), QString());
    QCOMPARE(t->lblParam->text(), QStringLiteral("<h1>Parameter - New1</h1>"));
    QVERIFY(t->groupParam->isEnabled());
    QVERIFY(t.dirty->size() > dirtyBefore);
    // Later edits go into it.
    t->spinSlot->setValue(9);
    QCOMPARE(t.param("New1").attribute("slot"), QStringLiteral("9"));
    QCOMPARE(t.param("Gain").attribute("slot"), QStringLiteral("2"));
    // Cancel does nothing.
    const int dirtyNow = t.dirty->size();
    t.prompts.answerText("x", false);
    t->paramNew();
    QCOMPARE(t.dirty->size(), dirtyNow);
    QVERIFY(t.param("x").isNull());
}

void TestOperations::renameParam()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    // Nothing current: nothing asked.
    t->paramRename();
    QVERIFY(t.prompts.entries().isEmpty());
    QVERIFY(t.show("Gain"));
    t.prompts.answerText("Gain");   // the unchanged name is used
    t.prompts.answerText("gain");   // another case is another name
    t->paramRename();
    QVERIFY(t.prompts.log().contains("warning Invalid Parameter Name: Gain is already used!"));
    QVERIFY(t.param("Gain").isNull());
    QCOMPARE(t.param("gain").attribute("style"), QStringLiteral("knob"));
    QVERIFY(t.row("gain"));
    QVERIFY(!t.row("Gain"));
    QCOMPARE(t->currentName, QStringLiteral("gain"));
    QCOMPARE(t->lblParam->text(), QStringLiteral("<h1>Parameter - gain</h1>"));
    t->txtStyle->setText("slider");
    QCOMPARE(t.param("gain").attribute("style"), QStringLiteral("slider"));
    QVERIFY(t.save("Pump"));
}

void TestOperations::deleteParams()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Power"));
    t.row("Label")->setSelected(true);
    const int dirtyBefore = t.dirty->size();
    t->paramDelete();
    QCOMPARE(paramNames(t->typeDocument->root()), (QStringList{"Gain", "Mode"}));
    QCOMPARE(t.rowNames(), (QStringList{"Gain", "Mode"}));
    QVERIFY(t->currentParam.isNull());
    QVERIFY(t->currentName.isEmpty());
    QVERIFY(!t->groupParam->isEnabled());
    QCOMPARE(t.dirty->size(), dirtyBefore + 1);
    // Edits with no parameter current go nowhere; the others are unchanged.
    t->txtStyle->setText("zzz");
    QCOMPARE(t.param("Gain").attribute("style"), QStringLiteral("knob"));
    QVERIFY(t.save("Pump"));
    QVERIFY(!readFile(t.path("Pump")).contains("Power"));
}

// A name the file holds twice: Delete removes the first element, and the
// row stays for the next one, which is shown, edited and deleted in turn.
void TestOperations::deleteARepeatedName()
{
    Panel t;
    QVERIFY(t.load("T", "<?xml version=\"1.0\"?>\n<device_description name=\"T\">\n"
                        " <param name=\"P\" slot=\"1\" class=\"range\" />\n"
                        " <param name=\"P\" slot=\"7\" class=\"range\" />\n"
                        " <param name=\"Q\" slot=\"3\" class=\"range\" />\n"
                        "</device_description>\n"));
    QCOMPARE(t.rowNames(), (QStringList{"P", "Q"}));
    QVERIFY(t.show("P"));
    t->paramDelete();
    QCOMPARE(paramNames(t->typeDocument->root()), (QStringList{"P", "Q"}));
    QCOMPARE(t.rowNames(), (QStringList{"P", "Q"}));
    QCOMPARE(t.row("P")->text(1), QStringLiteral("7"));
    QVERIFY(t.show("P"));
    QCOMPARE(t->spinSlot->value(), 7);
    t->spinSlot->setValue(8);
    QCOMPARE(t.param("P").attribute("slot"), QStringLiteral("8"));
    t->paramDelete();
    QCOMPARE(paramNames(t->typeDocument->root()), QStringList{"Q"});
    QCOMPARE(t.rowNames(), QStringList{"Q"});
    // The name is free again.
    t.prompts.answerText("P");
    t->paramNew();
    QCOMPARE(t.prompts.log(), QStringList{"text New Parameter Name: Enter a unique parameter name."});
    QCOMPARE(paramNames(t->typeDocument->root()), (QStringList{"Q", "P"}));
}

void TestOperations::copyPasteParams()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Power"));
    t.row("Gain")->setSelected(true);
    t->paramCopy();
    const QString copied = QGuiApplication::clipboard()->text();
    QVERIFY(copied.contains("<!DOCTYPE device_description>"));
    QVERIFY(t->btnPasteParam->isEnabled());

    // Change Power, then paste the copy over it while it is shown.
    QVERIFY(t.show("Power"));
    t->spinSlot->setValue(40);
    QCOMPARE(t.param("Power").attribute("slot"), QStringLiteral("40"));
    const int dirtyBefore = t.dirty->size();
    t->paramPaste();
    QVERIFY(t.dirty->size() > dirtyBefore);
    // Replaced in place: same order, same rows, the pasted values shown.
    QCOMPARE(paramNames(t->typeDocument->root()), (QStringList{"Power", "Gain", "Label", "Mode"}));
    QCOMPARE(t.rowNames().size(), 4);
    QCOMPARE(t.param("Power").attribute("slot"), QStringLiteral("1"));
    QCOMPARE(t->spinSlot->value(), 1);
    QCOMPARE(t->currentName, QStringLiteral("Power"));
    QCOMPARE(states(t.param("Power")).size(), 2);
    // Later edits go into the pasted element.
    t->spinSlot->setValue(41);
    QCOMPARE(t.param("Power").attribute("slot"), QStringLiteral("41"));
}

void TestOperations::pasteAppendsAndSkipsNameless()
{
    Panel t;
    DebugLines debug;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Gain"));
    QGuiApplication::clipboard()->setText(
        "<!DOCTYPE device_description><device_description>"
        "<param name=\"Extra\" slot=\"7\" class=\"string\"><string case=\"lower\"/></param>"
        "<param slot=\"8\"/>"
        "<param name=\"Extra\" slot=\"9\"/>"
        "</device_description>");
    t->paramPaste();
    QCOMPARE(debug.count("Name for pasting is Extra"), 2);
    // Appended once at the end, the later of one name replacing the earlier.
    QCOMPARE(paramNames(t->typeDocument->root()),
             (QStringList{"Power", "Gain", "Label", "Mode", "Extra"}));
    QCOMPARE(t.param("Extra").attribute("slot"), QStringLiteral("9"));
    QCOMPARE(t.row("Extra")->text(1), QStringLiteral("9"));
    // The new row is selected alone; no parameter is current.
    QVERIFY(t.row("Extra")->isSelected());
    QVERIFY(t->currentParam.isNull());
    QVERIFY(!t->groupParam->isEnabled());
}

void TestOperations::rowsKeepTheirOrder()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QCOMPARE(t.rowNames(), (QStringList{"Gain", "Label", "Mode", "Power"}));
    t.prompts.answerText("Alpha10");
    t->paramNew();
    t.prompts.answerText("Alpha9");
    t->paramNew();
    QCOMPARE(t.rowNames(), (QStringList{"Alpha9", "Alpha10", "Gain", "Label", "Mode", "Power"}));
    // The new row stays the selected, shown one after it moved.
    QVERIFY(t.row("Alpha9")->isSelected());
    QCOMPARE(t->currentName, QStringLiteral("Alpha9"));
    // A rename moves its row.
    QVERIFY(t.show("Power"));
    t.prompts.answerText("Beta");
    t->paramRename();
    QCOMPARE(t.rowNames(), (QStringList{"Alpha9", "Alpha10", "Beta", "Gain", "Label", "Mode"}));
    // Sorted by the slots (natural order) after a header click; a slot
    // typed moves the row.
    t->lvParams->header()->setSortIndicator(1, Qt::AscendingOrder);
    QCOMPARE(t.rowNames(1), (QStringList{"0", "0", "1", "2", "3", "4"}));
    QVERIFY(t.show("Gain"));
    t->spinSlot->setValue(10);
    QCOMPARE(t.rowNames(1), (QStringList{"0", "0", "1", "3", "4", "10"}));
    t->lvParams->header()->setSortIndicator(0, Qt::DescendingOrder);
    QCOMPARE(t.rowNames(), (QStringList{"Mode", "Label", "Gain", "Beta", "Alpha10", "Alpha9"}));
}

void TestOperations::pasteButtons()
{
    Panel t;
    QVERIFY(!t->btnPasteParam->isEnabled());
    QVERIFY(!t->btnEnumPaste->isEnabledTo(t->groupParam));
    QGuiApplication::clipboard()->setText("0\tOff");
    QVERIFY(!t->btnPasteParam->isEnabled());
    QVERIFY(t->btnEnumPaste->isEnabledTo(t->groupParam));
    QGuiApplication::clipboard()->setText("<device_description><param name=\"a\"/></device_description>");
    QVERIFY(t->btnPasteParam->isEnabled());
    QGuiApplication::clipboard()->setText("<other/>");
    QVERIFY(!t->btnPasteParam->isEnabled());
    QGuiApplication::clipboard()->clear();
    QVERIFY(!t->btnEnumPaste->isEnabledTo(t->groupParam));
    // A panel made while the clipboard holds text starts with paste on.
    QGuiApplication::clipboard()->setText("1\tOn");
    typeforge::device_type_editDlg other;
    QVERIFY(other.btnEnumPaste->isEnabledTo(other.groupParam));
}

void TestOperations::pasteStatesExample()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Mode"));
    QGuiApplication::clipboard()->setText("1\tOn\r\n0\tOff\tred\tAlarm\textra");
    const int dirtyBefore = t.dirty->size();
    t->enumPaste();
    QVERIFY(t.dirty->size() > dirtyBefore);
    QCOMPARE(stateRows(t.panel.get()), (QStringList{"0|Off|red|Alarm", "1|On||"}));
    // State 0 replaced and moved to the end; state 1 added; no fifth field.
    QCOMPARE(states(t.param("Mode")), (QStringList{"1|On||", "0|Off|red|Alarm"}));
    QVERIFY(t.prompts.entries().isEmpty());
    QVERIFY(t.save("Pump"));
    QVERIFY(!readFile(t.path("Pump")).contains("extra"));
}

void TestOperations::pasteStatesRepeatedAndComma()
{
    Panel t;
    DebugLines debug;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Mode"));
    QGuiApplication::clipboard()->setText("5\tA\n\n5\tB\ts\tm\na,b\tX\n");
    t->enumPaste();
    QCOMPARE(stateRows(t.panel.get()), (QStringList{"0|Idle||", "5|B|s|m"}));
    QCOMPARE(states(t.param("Mode")), (QStringList{"0|Idle||", "5|B|s|m"}));
    QCOMPARE(debug.count("device_type_edit: state value a,b"), 1);
    // Nothing current: nothing pasted.
    t->paramDelete();
    t->enumPaste();
    QVERIFY(t->typeDocument);
}

void TestOperations::newState()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Mode"));
    t.prompts.answerText("0");     // used
    t.prompts.answerText("x,y");   // refused
    t.prompts.answerText("");      // accepted
    t->enumNewState();
    QCOMPARE(t.prompts.log(),
             (QStringList{"text New Enum Value: Enter a value:",
                          "warning New Enum Value: Value '0' is already in use.\\nPlease select a "
                          "different slot.",
                          "text New Enum Value: Enter a value:",
                          "warning New Enum Value: Value 'x,y' may not contain ','.",
                          "text New Enum Value: Enter a value:"}));
    QCOMPARE(states(t.param("Mode")), (QStringList{"0|Idle||", "|||"}));
    // Its caption cell is open for typing; what is typed reaches the element.
    QVERIFY(editing(t.panel.get()));
    QLineEdit *editor = openEditor(t.panel.get());
    QVERIFY(editor);
    editor->setText("Empty");
    QVERIFY(t.save("Pump"));
    QVERIFY(!editing(t.panel.get()));
    QCOMPARE(states(t.param("Mode")), (QStringList{"0|Idle||", "|Empty||"}));
    QVERIFY(readFile(t.path("Pump")).contains("caption=\"Empty\""));
}

void TestOperations::deleteFocusedState()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Power"));
    QTreeWidgetItem *off = t->lvStates->topLevelItem(0);
    QTreeWidgetItem *on = t->lvStates->topLevelItem(1);
    t->lvStates->setCurrentItem(on);
    off->setSelected(true);
    t->enumDeleteState();
    QCOMPARE(states(t.param("Power")), QStringList{"0|Off||"});
    QCOMPARE(stateRows(t.panel.get()), QStringList{"0|Off||"});
    // A row whose state went with a class change: warned, the row kept.
    t.pick(t->comboType, 3);
    t.pick(t->comboType, 1);
    QVERIFY(states(t.param("Power")).isEmpty());
    QTreeWidgetItem *row = new typeforge::StateItem;
    row->setText(0, "7");
    t->lvStates->addTopLevelItem(row);
    t->lvStates->setCurrentItem(row);
    t.prompts.clear();
    t->enumDeleteState();
    QCOMPARE(t.prompts.log(),
             QStringList{"warning Deleting Enum value: Can't find 7 in file, so not removed!"});
    QCOMPARE(t->lvStates->topLevelItemCount(), 1);
}

// A value standing in two states (one row each): Delete and Paste act on
// the row's own state, and the rows kept still write into theirs.
void TestOperations::statesOfARepeatedValue()
{
    Panel t;
    QVERIFY(t.load("T", kRepeatedValue));
    QVERIFY(t.show("Mode"));
    t->lvStates->setCurrentItem(t->lvStates->findItems("Second", Qt::MatchExactly, 1).first());
    t->enumDeleteState();
    QCOMPARE(stateRows(t.panel.get()), (QStringList{"1|First||", "2|Two||"}));
    QCOMPARE(states(t.param("Mode")), (QStringList{"1|First||", "2|Two||"}));
    t->lvStates->findItems("First", Qt::MatchExactly, 1).first()->setText(1, "Edited");
    QVERIFY(t.save("T"));
    QDomDocument doc;
    QCOMPARE(states(t.savedParam("T", "Mode", doc)), (QStringList{"1|Edited||", "2|Two||"}));

    // Pasted over the value's first row in the list's order, here the
    // second state of the file.
    QVERIFY(t.load("T", kRepeatedValue));
    QVERIFY(t.show("Mode"));
    t->lvStates->sortByColumn(1, Qt::DescendingOrder);
    QCOMPARE(t->lvStates->topLevelItem(0)->text(1), QStringLiteral("Two"));
    QCOMPARE(t->lvStates->topLevelItem(1)->text(1), QStringLiteral("Second"));
    QGuiApplication::clipboard()->setText("1\tPasted");
    t->enumPaste();
    QCOMPARE(states(t.param("Mode")), (QStringList{"1|First||", "2|Two||", "1|Pasted||"}));
    QCOMPARE(stateRows(t.panel.get()), (QStringList{"1|First||", "1|Pasted||", "2|Two||"}));
    QVERIFY(t.save("T"));
    QCOMPARE(states(t.savedParam("T", "Mode", doc)), (QStringList{"1|First||", "2|Two||", "1|Pasted||"}));
    QVERIFY(t.prompts.entries().isEmpty());
}

void TestOperations::editStateCells()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Power"));
    QTreeWidgetItem *on = t->lvStates->topLevelItem(1);
    // Opening an editor and leaving it as it was is no change.
    const int dirtyAtStart = t.dirty->size();
    t->enumDblClick(on, 1);
    QVERIFY(editing(t.panel.get()));
    t->commitStateEdit();
    QCOMPARE(t.dirty->size(), dirtyAtStart);
    t->enumDblClick(on, 0);
    QVERIFY(!editing(t.panel.get()));
    t->enumDblClick(nullptr, 1);
    QVERIFY(!editing(t.panel.get()));
    for (int column : {1, 2, 3}) {
        t->enumDblClick(on, column);
        QVERIFY(editing(t.panel.get()));
        QLineEdit *editor = openEditor(t.panel.get());
        QVERIFY(editor);
        editor->setText(QString("c%1").arg(column));
        t->commitStateEdit();
        QVERIFY(!editing(t.panel.get()));
    }
    QCOMPARE(states(t.param("Power")), (QStringList{"0|Off||", "1|c1|c2|c3"}));
    // A programmatic cell write is not an edit.
    const int dirtyBefore = t.dirty->size();
    QVERIFY(t.show("Gain"));
    QVERIFY(t.show("Power"));
    QCOMPARE(t.dirty->size(), dirtyBefore);
}

void TestOperations::copyStatesToAnotherParam()
{
    Panel t;
    QVERIFY(t.load("Pump", kPump));
    QVERIFY(t.show("Power"));
    t->lvStates->selectAll();
    t->btnEnumCopy->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("0\tOff\t\t\r\n1\tOn\tred\tAlarm"));
    QVERIFY(t.show("Mode"));
    QVERIFY(t->btnEnumPaste->isEnabled());
    t->btnEnumPaste->click();
    QCOMPARE(states(t.param("Mode")), (QStringList{"0|Off||", "1|On|red|Alarm"}));
    QCOMPARE(states(t.param("Power")), (QStringList{"0|Off||", "1|On|red|Alarm"}));
}

QTEST_MAIN(TestOperations)
#include "tst_operations.moc"
