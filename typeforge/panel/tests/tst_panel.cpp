// The device type editor panel: its form, loading a type, showing and
// editing one parameter, the class pages, the driver kind, templates and the
// natural order of the rows.

#include "panel_fixture.h"

#include "typeforge/records/description.h"
#include "platform/host/testsupport/other_user.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPushButton>

#include <sys/stat.h>
#include <unistd.h>

using namespace typeforge_test;

namespace {

// Each parameter covers one case: Spare has a non-numeric slot and no class, and Far has a slot
// above the spin box maximum. Flat's display has multiplier 1 and zero offsets, Odd's class "Enum"
// differs from "enum" by case, and Power holds a template child next to its states.
const QByteArray kCamera = R"(<?xml version="1.0"?>
<!DOCTYPE device_description SYSTEM "device_description.dtd">
<device_description name="Camera" drivertype="GRD">
    <param name="Power" slot="1" style="" access="readwrite" class="enum">
        <state value="0" caption="Off" style="" msg="" />
        <state value="1" caption="On" style="red" msg="Alarm" />
        <template name="t1" />
    </param>
    <param name="Gain" slot="2" style="knob" access="readonly" template="gainTpl" class="range">
        <values min="0" max="100" step="1" bigstep="10" defaultvalue="50" />
        <display units="dB" multiplier="0.5" inoffset="0" outoffset="-20" dp="1" />
    </param>
    <param name="Label" slot="3" style="" access="writeonly" class="string">
        <string case="upper" />
    </param>
    <param name="Spare" slot="x" />
    <param name="Far" slot="5000" class="range" />
    <param name="Flat" slot="6" class="range">
        <display units="" multiplier="1.0" inoffset="0.0" outoffset="0" dp="0" />
    </param>
    <param name="Odd" slot="7" class="Enum" />
</device_description>
)";

} // namespace

// Every slot builds its own Panel; data-driven slots run once per row of their _data partner.
class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void form();
    void afterLoad();
    void newType();
    void refused_data();
    void refused();
    void unreadable();
    void attributes();
    void templateText();
    void classChange();
    void notSetAndListKeepEnum_data();
    void notSetAndListKeepEnum();
    void calculate();
    void staleFieldsDoNotLeak();
    void statesRefilled();
    void repeatedStateValues();
    void editBeforeTheDocument_data();
    void editBeforeTheDocument();
    void showBeforeTheDocument();
    void keptStateWarnedOnceBeforeTheDocument();
    void driverKind_data();
    void driverKind();
    void repeatedParams();
    void naturalOrder();
    void templates();
    void readOnlySave();
};

void TestPanel::form()
{
    Panel p;
    auto *f = p.panel.get();
    QCOMPARE(f->objectName(), QString("device_type_editDlgBase"));
    QCOMPARE(f->windowTitle(), QString("device_type_editDlg"));
    // These are minimum sizes, so a larger form still passes.
    QVERIFY(f->width() >= 597 && f->height() >= 607);
    QCOMPARE(f->lblType->text(), QString("<h1>Device Type</h1>"));
    QCOMPARE(f->comboDevType->itemText(2), QString("GPI"));
    QCOMPARE(f->lvParams->columnCount(), 5);
    QCOMPARE(f->lvParams->headerItem()->text(4), QString("Access"));
    QCOMPARE(f->lvParams->selectionMode(), QAbstractItemView::ExtendedSelection);
    QCOMPARE(f->btnCopyParam->toolTip(), QString("Copy to the clipboard"));
    QCOMPARE(f->btnPasteParam->toolTip(),
             QString("Paste over existing parameter if it exists, else create new"));
    QCOMPARE(f->btnRenameParam->text(), QString("Rename Param."));
    QCOMPARE(f->comboType->count(), 5);
    QCOMPARE(f->comboType->itemText(0), QString("[Not Set]"));
    QCOMPARE(f->comboAccess->itemText(2), QString("Write only"));
    QVERIFY(f->comboTemplate->isEditable());
    QCOMPARE(f->spinSlot->maximum(), 4096);
    QCOMPARE(f->spinRangeDec->maximum(), 6);
    QCOMPARE(f->spinStrLength->minimum(), 1);
    QCOMPARE(f->spinStrLength->maximum(), 256);
    QCOMPARE(f->stackType->count(), 5);
    // The class list's entry i raises stack page i, so the pages must come in the same order as
    // the entries: Not Set, Enum, list, range, string.
    const QStringList pages{"Not_Set", "Enum", "list", "range", "string"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(f->stackType->widget(i)->objectName(), pages[i]);
    // The state list is looked up by object name and must be a cfg_ListView, not just any widget.
    QVERIFY(qobject_cast<cfg_ListView *>(f->findChild<QWidget *>("lvStates")));
    QCOMPARE(f->lvStates->headerItem()->text(1), QString("State"));
    QCOMPARE(f->groupCalcDisplay->title(), QString("Calculated Display"));
    QCOMPARE(f->textLabel6->text(), QString("Display = (multiplier(OffsetA+In))+OffsetB"));
    QCOMPARE(f->comboStrCase->itemText(3), QString("title"));

    // "Calculate" governs its four fields; the class raises its page.
    QVERIFY(!f->txtRangeMulti->isEnabledTo(f->groupParam));
    f->checkRangeCalc->setChecked(true);
    QVERIFY(f->txtRangeMulti->isEnabledTo(f->groupParam));
    QVERIFY(f->spinRangeDec->isEnabledTo(f->groupParam));
    // Picking the string entry raises page 4, the string page.
    Panel::pick(f->comboType, 4);
    QCOMPARE(f->stackType->currentIndex(), 4);

    // The tab order of the form's editors.
    const QStringList order{
        "comboDevType", "lvParams", "btnNewParam", "btnDelParam", "btnCopyParam", "btnPasteParam",
        "btnRenameParam", "spinSlot", "comboType", "txtStyle", "comboAccess", "comboTemplate",
        "txtRangeMin", "txtRangeMax", "txtRangeStep", "txtRangeJump", "txtRangeDefault",
        "txtRangeUnits", "checkRangeCalc", "txtRangeMulti", "txtRangeOffsetA", "txtRangeOffsetB",
        "spinRangeDec", "btnEnumNew", "btnEnumDelete", "btnEnumCopy", "btnEnumPaste",
        "comboStrCase", "spinStrLength"};
    QStringList chain;
    QWidget *w = f->comboDevType;
    // The walk follows the focus chain from comboDevType and records only the first visit of each
    // listed name, skipping other widgets, so only the relative order is checked. The 500-step
    // bound ends the loop if some name is never reached.
    for (int i = 0; i < 500 && chain.size() < order.size(); ++i, w = w->nextInFocusChain())
        if (order.contains(w->objectName()) && !chain.contains(w->objectName()))
            chain << w->objectName();
    QCOMPARE(chain, order);
}

void TestPanel::afterLoad()
{
    Panel p;
    DebugLines debug;
    QVERIFY(p.load("Camera", kCamera));
    QCOMPARE(p->lblType->text(), QString("<h1>Type - Camera</h1>"));
    QCOMPARE(p->lvParams->topLevelItemCount(), 7);
    QVERIFY(p->lvParams->selectedItems().isEmpty());
    // After a load the first row is current but not selected, so no parameter is shown and the
    // editors stay disabled.
    QCOMPARE(p->lvParams->currentItem(), p->lvParams->topLevelItem(0));
    QVERIFY(p->currentParam.isNull());
    QVERIFY(p->currentName.isEmpty());
    QVERIFY(!p->groupParam->isEnabled());
    QCOMPARE(p->lblParam->text(), QString("<h1>No parameter selected</h1>"));
    // No parameter row failed to find its element while the list was being filled.
    QCOMPARE(debug.count("Element not found"), 0);
    // Rows show the attributes as they stand.
    QTreeWidgetItem *gain = p.row("Gain");
    QCOMPARE(gain->text(1), QString("2"));
    QCOMPARE(gain->text(2), QString("range"));
    QCOMPARE(gain->text(3), QString("knob"));
    QCOMPARE(gain->text(4), QString("readonly"));

    // Showing a parameter enables its editors; several rows disable them.
    QVERIFY(p.show("Power"));
    QVERIFY(p->groupParam->isEnabled());
    QCOMPARE(p->lblParam->text(), QString("<h1>Parameter - Power</h1>"));
    QCOMPARE(p->lvStates->topLevelItemCount(), 2);
    p.row("Gain")->setSelected(true);
    QVERIFY(!p->groupParam->isEnabled());
    // With two rows selected, the label counts them, and the parameter shown before stays current.
    QCOMPARE(p->lblParam->text(), QString("<h1>Parameter - 2 parameters selected</h1>"));
    QCOMPARE(p->currentName, QString("Power"));

    // Cells selected one by one rather than whole rows count by row.
    QItemSelectionModel *cells = p->lvParams->selectionModel();
    const QAbstractItemModel *model = p->lvParams->model();
    const int power = p->lvParams->indexOfTopLevelItem(p.row("Power"));
    cells->select(model->index(power, 0), QItemSelectionModel::ClearAndSelect);
    cells->select(model->index(power, 2), QItemSelectionModel::Select);
    // Two cells of one row still count as one row, so Power stays shown.
    QVERIFY(p->groupParam->isEnabled());
    QCOMPARE(p->lblParam->text(), QString("<h1>Parameter - Power</h1>"));
    cells->select(model->index(p->lvParams->indexOfTopLevelItem(p.row("Gain")), 1),
                  QItemSelectionModel::Select);
    // A cell of Gain makes a second row, which disables the editors again.
    QVERIFY(!p->groupParam->isEnabled());
    QCOMPARE(p->lblParam->text(), QString("<h1>Parameter - 2 parameters selected</h1>"));

    // Loading, showing, saving and templates are no edits.
    QVERIFY(p.save("Camera"));
    p->loadTemplates(p.templates);
    QVERIFY(p.load("Camera"));
    // Saving, reloading the template list and loading again leave the edit count at zero.
    QCOMPARE(p.dirty->count(), 0);
}

void TestPanel::newType()
{
    Panel p;
    // The quote, angle brackets and ampersand test the escaping both in the root's name attribute
    // and in the HTML label.
    const QString type = QStringLiteral("Cam \"<&>\" 2");
    QVERIFY2(p.load(type), qPrintable(p->loadError()));
    QCOMPARE(p->typeDocument->root().attribute("name"), type);
    QCOMPARE(p->lblType->text(), "<h1>Type - " + type.toHtmlEscaped() + "</h1>");
    QCOMPARE(p->lvParams->topLevelItemCount(), 0);
    // Loading a type that has no file gives an empty new description, but nothing is written until
    // the save.
    QVERIFY(!QFile::exists(p.path(type)));
    QVERIFY(p.save(type));
    QVERIFY(p.load(type));
    QCOMPARE(p->typeDocument->root().attribute("name"), type);
    // Saved as UTF-8 under the new description's declaration.
    QVERIFY(readFile(p.path(type)).startsWith("<?xml version = '1.0'?>\n<!DOCTYPE device_description SYSTEM \"device_description.dtd\">\n"));
}

// Each row is one way a load is refused. In the first, the root name differs from the type only in
// case. In the others the XML is cut short, the root is another element, or the type name holds a
// slash.
void TestPanel::refused_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("name in other case") << "Camera" << QByteArray(R"(<device_description name="camera"><param name="A"/></device_description>)");
    QTest::newRow("bad XML") << "Camera" << QByteArray(R"(<device_description name="Camera"><param>)");
    QTest::newRow("other root") << "Camera" << QByteArray(R"(<instances name="Camera"/>)");
    // The bytes are empty here, so no file is written for this type.
    QTest::newRow("slash") << "a/b" << QByteArray();
}

void TestPanel::refused()
{
    QFETCH(QString, type);
    QFETCH(QByteArray, bytes);
    Panel p;
    // A good type is loaded first, so the test can check that a refused load drops it and still
    // refuses to save it.
    QVERIFY(p.load("Other", R"(<device_description name="Other"><param name="A"/></device_description>)"));
    if (!bytes.isEmpty())
        QVERIFY(writeFile(p.path(type), bytes));
    QVERIFY(!p.load(type));
    QVERIFY(!p->loadError().isEmpty());
    QVERIFY(!p->isEnabled());
    QCOMPARE(p->lvParams->topLevelItemCount(), 0);
    // After the refusal no type counts as loaded.
    QVERIFY(p->loadedType().isEmpty());
    // Never saved over, under its own name or the one loaded before.
    QVERIFY(!p.save(type));
    QVERIFY(!p.save("Other"));
    // For the slash row nothing exists at the path, so the content read back must be empty.
    QCOMPARE(readFile(p.path(type)), bytes);
    // The slash type must not create a folder "a" in the temporary folder.
    QVERIFY(!QFile::exists(p.tmp.path() + "/a"));
}

void TestPanel::unreadable()
{
    // A description that is there but cannot be read is not a new type.
    // Root reads every file: as root the locked file is loaded as another
    // user, who may enter the folders; the save that follows (as root) is
    // refused all the same, as the file was never read.
    const bool root = ::geteuid() == 0;
    const zelk::testsupport::OtherUserTempDir others;
    QVERIFY2(others.isValid(), "no temporary folder that every user can enter");
    Panel p;
    // The temporary folder is opened for other users, so a load run as another user can reach the
    // files.
    QVERIFY(::chmod(QFile::encodeName(p.tmp.path()).constData(), 0755) == 0);
    // A folder standing where the description file would be is neither loaded nor saved over.
    QVERIFY(QDir().mkpath(p.path("Folder")));
    QVERIFY(!p.load("Folder"));
    QVERIFY(!p.save("Folder"));
    QVERIFY(QFileInfo(p.path("Folder")).isDir());
    QVERIFY(writeFile(p.path("Locked"), R"(<device_description name="Locked"/>)"));
    // Only owner write remains, so the file exists but cannot be read.
    QVERIFY(QFile::setPermissions(p.path("Locked"), QFileDevice::WriteOwner));
    if (root)
        QVERIFY(::seteuid(zelk::testsupport::kOtherUser) == 0);
    // The result is kept in a variable so the effective user is switched back to root before any
    // check can end the test.
    const bool loaded = p.load("Locked");
    if (root)
        QVERIFY(::seteuid(0) == 0);
    QVERIFY(!loaded);
    QVERIFY(!p.save("Locked"));
    // Read permission is restored so the unchanged content can be compared.
    QFile::setPermissions(p.path("Locked"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QCOMPARE(readFile(p.path("Locked")), QByteArray(R"(<device_description name="Locked"/>)"));
}

void TestPanel::attributes()
{
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    // slot 5000 shows as 4096 and "x" as 0; each is stored so on the next
    // edit, with "readwrite" and an empty style for the missing ones.
    QVERIFY(p.show("Far"));
    QCOMPARE(p->spinSlot->value(), 4096);
    p->txtRangeUnits->setText("V");
    QCOMPARE(p.param("Far").attribute("slot"), QString("4096"));
    QVERIFY(p.show("Spare"));
    QCOMPARE(p->spinSlot->value(), 0);
    QCOMPARE(p->comboAccess->currentIndex(), 0);
    QCOMPARE(p->comboType->currentIndex(), 0);
    QCOMPARE(p->stackType->currentIndex(), 0);
    // The one edit so far is the units typed on Far; showing Spare adds none.
    QCOMPARE(p.dirty->count(), 1);
    p->spinSlot->setValue(12);
    QCOMPARE(p.dirty->count(), 2);
    const QDomElement spare = p.param("Spare");
    QCOMPARE(spare.attribute("slot"), QString("12"));
    QCOMPARE(spare.attribute("access"), QString("readwrite"));
    QVERIFY(spare.hasAttribute("style"));
    QCOMPARE(spare.attribute("style"), QString(""));
    // Class is not written, because the class entry was not touched.
    QVERIFY(!spare.hasAttribute("class"));
    QCOMPARE(p.row("Spare")->text(1), QString("12"));
    QCOMPARE(p.row("Spare")->text(4), QString("readwrite"));

    // Access by entry; "Enum" is no class.
    QVERIFY(p.show("Label"));
    QCOMPARE(p->comboAccess->currentIndex(), 2);
    QCOMPARE(p->spinStrLength->value(), 1);   // maxlength missing
    // Case "upper" is entry 2 of the case list.
    QCOMPARE(p->comboStrCase->currentIndex(), 2);
    Panel::pick(p->comboAccess, 1);
    QCOMPARE(p.param("Label").attribute("access"), QString("readonly"));
    // The edit on access also writes the string page, with maxlength taken from the spin box's
    // value of 1.
    QCOMPARE(p.param("Label").firstChildElement("string").attribute("maxlength"), QString("1"));
    QVERIFY(p.show("Odd"));
    // A class that does not match any entry shows as Not Set.
    QCOMPARE(p->comboType->currentIndex(), 0);

    // The shown parameter is written back when another is shown and saved.
    QVERIFY(p.save("Camera"));
    QDomDocument saved;
    // The saved file is read back into the given document, and the edit made while Spare was shown
    // is in it.
    QCOMPARE(p.savedParam("Camera", "Spare", saved).attribute("slot"), QString("12"));
}

void TestPanel::templateText()
{
    Panel p;
    // With this file the template list gets alarmButton as entry 1, while gainTpl has no file.
    QVERIFY(writeFile(p.templates + "alarmButton.xml", "<t/>"));
    p->loadTemplates(p.templates);
    QVERIFY(p.load("Camera", kCamera));
    // A template that names no file is shown and kept; clearing removes it.
    QVERIFY(p.show("Gain"));
    QCOMPARE(p->comboTemplate->currentText(), QString("gainTpl"));
    // An unrelated edit rewrites Gain and keeps its template, even though it names no file.
    p->spinSlot->setValue(20);
    QCOMPARE(p.param("Gain").attribute("template"), QString("gainTpl"));
    // Empty edit text removes the attribute instead of writing an empty one.
    p->comboTemplate->setEditText(QString());
    QVERIFY(!p.param("Gain").hasAttribute("template"));
    Panel::pick(p->comboTemplate, 1);
    QCOMPARE(p.param("Gain").attribute("template"), QString("alarmButton"));
    // Another parameter does not take the template along.
    QVERIFY(p.show("Spare"));
    QCOMPARE(p->comboTemplate->currentText(), QString());
}

void TestPanel::classChange()
{
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Power"));
    QCOMPARE(p->stackType->currentIndex(), 1);
    // The range page is hidden while Power is an enum, yet its value is carried into the new
    // values element.
    p->txtRangeMin->setText("5");   // a hidden page's field
    Panel::pick(p->comboType, 3);
    const QDomElement power = p.param("Power");
    QCOMPARE(power.attribute("class"), QString("range"));
    // The switch to range removes the enum children, both the states and the template.
    QVERIFY(power.firstChildElement("state").isNull());
    QVERIFY(power.firstChildElement("template").isNull());
    QCOMPARE(power.firstChildElement("values").attribute("min"), QString("5"));
    // A new display starts uncalculated, with multiplier 1.
    QCOMPARE(power.firstChildElement("display").attribute("multiplier"), QString("1"));
    QCOMPARE(p.row("Power")->text(2), QString("range"));
    QCOMPARE(p->stackType->currentIndex(), 3);

    // range to string
    Panel::pick(p->comboType, 4);
    // Leaving range removes values and display; the string child starts with case "any" and
    // maxlength 1.
    QVERIFY(power.firstChildElement("values").isNull());
    QVERIFY(power.firstChildElement("display").isNull());
    QCOMPARE(power.firstChildElement("string").attribute("case"), QString("any"));
    QCOMPARE(power.firstChildElement("string").attribute("maxlength"), QString("1"));
}

void TestPanel::notSetAndListKeepEnum_data()
{
    QTest::addColumn<int>("entry");
    QTest::newRow("[Not Set]") << 0;
    QTest::newRow("list") << 2;
}

// Both Not Set and list keep the enum class and both states, and showing Power again brings back
// the Enum entry.
void TestPanel::notSetAndListKeepEnum()
{
    QFETCH(int, entry);
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Power"));
    Panel::pick(p->comboType, entry);
    QCOMPARE(p.param("Power").attribute("class"), QString("enum"));
    QCOMPARE(p.param("Power").elementsByTagName("state").count(), 2);
    QVERIFY(p.show("Gain"));
    QVERIFY(p.show("Power"));
    QCOMPARE(p->comboType->currentIndex(), 1);
}

void TestPanel::calculate()
{
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Flat"));
    // Flat's display, with multiplier 1 and zero offsets, shows as not calculated, while Gain's
    // multiplier 0.5 shows as calculated.
    QVERIFY(!p->checkRangeCalc->isChecked());
    QVERIFY(p.show("Gain"));
    QVERIFY(p->checkRangeCalc->isChecked());
    QCOMPARE(p->txtRangeMulti->text(), QString("0.5"));
    QCOMPARE(p->spinRangeDec->value(), 1);
    // Showing parameters and filling the fields counts as no edit.
    QCOMPARE(p.dirty->count(), 0);
    // Unticking is an edit: the display is written as not calculated.
    p->checkRangeCalc->setChecked(false);
    QCOMPARE(p.dirty->count(), 1);
    QDomElement display = p.param("Gain").firstChildElement("display");
    QCOMPARE(display.attribute("multiplier"), QString("1"));
    QCOMPARE(display.attribute("outoffset"), QString("0"));
    // Unticked, the display is written with multiplier 1 and offset 0, and dp is dropped.
    QCOMPARE(display.attribute("dp"), QString());
    p->checkRangeCalc->setChecked(true);
    QCOMPARE(p.dirty->count(), 2);
    // Ticking again writes back the values still in the hidden fields: 0.5, -20 and 1.
    QCOMPARE(display.attribute("multiplier"), QString("0.5"));
    QCOMPARE(display.attribute("outoffset"), QString("-20"));
    QCOMPARE(display.attribute("dp"), QString("1"));
}

void TestPanel::staleFieldsDoNotLeak()
{
    // A range parameter without values or display, shown after another,
    // gets empty fields, not the other's.
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Gain"));
    QVERIFY(p.show("Label"));
    // Label has no maxlength, so it shows the minimum of 1.
    QCOMPARE(p->spinStrLength->value(), 1);
    QVERIFY(p.show("Far"));
    // Far has neither values nor display, so Gain's max of 100 and units of dB must not stay in
    // the fields.
    QCOMPARE(p->txtRangeMax->text(), QString());
    QCOMPARE(p->txtRangeUnits->text(), QString());
    QVERIFY(!p->checkRangeCalc->isChecked());
    p->txtRangeMin->setText("1");
    const QDomElement far = p.param("Far");
    // The edit on min creates values and display, with the other attributes empty rather than
    // Gain's.
    QCOMPARE(far.firstChildElement("values").attribute("max"), QString());
    QCOMPARE(far.firstChildElement("display").attribute("units"), QString());
    QCOMPARE(far.firstChildElement("display").attribute("dp"), QString());
    // The string page after a string with other values.
    QVERIFY(p.show("Label"));
    p->spinStrLength->setValue(40);
    // Length 40 is typed on Label, then the load discards it.
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Spare"));
    Panel::pick(p->comboType, 4);
    // Spare switched to string must start at maxlength 1, not at the 40 left in the spin box.
    QCOMPARE(p.param("Spare").firstChildElement("string").attribute("maxlength"), QString("1"));
}

void TestPanel::statesRefilled()
{
    // enum, then range, then enum: the list shows no states the file lacks.
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Power"));
    Panel::pick(p->comboType, 3);
    Panel::pick(p->comboType, 1);
    // The range switch removed the states, so Enum again shows an empty list without any prompt.
    QCOMPARE(p->lvStates->topLevelItemCount(), 0);
    QCOMPARE(p.param("Power").attribute("class"), QString("enum"));
    QCOMPARE(p.prompts.entries().size(), 0);
    // A caption edited in place reaches its state.
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Power"));
    // The edit count is cleared, so only the caption edit is counted.
    p.dirty->clear();
    QTreeWidgetItem *on = p->lvStates->findItems("1", Qt::MatchExactly, 0).value(0);
    QVERIFY(on);
    on->setText(1, "Running");
    QCOMPARE(p.dirty->count(), 1);
    // The last state is value 1; the caption changes and its msg of Alarm stays.
    QCOMPARE(p.param("Power").lastChildElement("state").attribute("caption"), QString("Running"));
    QCOMPARE(p.param("Power").lastChildElement("state").attribute("msg"), QString("Alarm"));
}

void TestPanel::repeatedStateValues()
{
    Panel p;
    QVERIFY(p.load("T", R"(<device_description name="T"><param name="P" class="enum"><state value="1" caption="One"/><state value="1" caption="Uno"/></param></device_description>)"));
    QVERIFY(p.show("P"));
    // Two states with the same value get one row each, and both are saved in file order.
    QCOMPARE(p->lvStates->topLevelItemCount(), 2);
    p->txtStyle->setText("s");
    QVERIFY(p.save("T"));
    QDomDocument saved;
    const QDomElement param = p.savedParam("T", "P", saved);
    QCOMPARE(param.firstChildElement("state").attribute("caption"), QString("One"));
    QCOMPARE(param.lastChildElement("state").attribute("caption"), QString("Uno"));
    QCOMPARE(p.prompts.entries().size(), 0);

    // Shown at once after a load, the second row edited in place: its own
    // state changes, in the document the page saves.
    QVERIFY(p.load("T"));
    QVERIFY(p.show("P"));
    QTreeWidgetItem *uno = p->lvStates->findItems("Uno", Qt::MatchExactly, 1).value(0);
    QVERIFY(uno);
    uno->setText(1, "Dos");
    // After the edit, the current parameter is the document's own element.
    QCOMPARE(p->currentParam, p.param("P"));
    QVERIFY(p.save("T"));
    const QDomElement again = p.savedParam("T", "P", saved);
    QCOMPARE(again.firstChildElement("state").attribute("caption"), QString("One"));
    QCOMPARE(again.lastChildElement("state").attribute("caption"), QString("Dos"));
}

void TestPanel::editBeforeTheDocument_data()
{
    QTest::addColumn<QString>("param");
    QTest::addColumn<int>("edit");
    QTest::newRow("slot") << "Gain" << 0;
    QTest::newRow("style") << "Label" << 1;
    QTest::newRow("state caption") << "Power" << 2;
    QTest::newRow("enum to range") << "Power" << 3;
    QTest::newRow("range units") << "Gain" << 4;
}

// A parameter edited right after the load, while its description's document
// is still being read, is edited without waiting for the document; the file
// saved is the one the same edits give once the document is there.
void TestPanel::editBeforeTheDocument()
{
    QFETCH(QString, param);
    QFETCH(int, edit);
    // The data row's number picks one of five edits, so the same edit runs in both passes.
    const auto doEdit = [edit](Panel &p) {
        switch (edit) {
        case 0:
            p->spinSlot->setValue(42);
            break;
        case 1:
            p->txtStyle->setText("bold");
            break;
        case 2:
            p->lvStates->findItems("1", Qt::MatchExactly, 0).value(0)->setText(1, "Running");
            break;
        case 3:
            Panel::pick(p->comboType, 3);
            break;
        case 4:
            p->txtRangeUnits->setText("mV");
            break;
        }
    };
    QByteArray expected;
    // In the late pass the document is fetched before the parameter is shown, so the edit goes to
    // the document's element. The early pass edits while the document is still pending. Its saved
    // bytes must equal the late pass's.
    for (const bool early : {false, true}) {
        Panel p;
        QVERIFY(p.load("Camera", kCamera));
        // Right after a load the document is still being read.
        QVERIFY(p->documentPending());
        if (!early)
            QVERIFY(p->typeDocument.get());
        QVERIFY(p.show(param));
        doEdit(p);
        QCOMPARE(p->documentPending(), early);
        QCOMPARE(p.dirty->count(), 1);
        // Another row shown takes the edited parameter along; back on it,
        // an edit goes to the document's own element.
        QVERIFY(p.show("Spare"));
        // Showing another row brings the document in.
        QVERIFY(!p->documentPending());
        QVERIFY(p.show(param));
        QCOMPARE(p->currentParam, p.param(param));
        Panel::pick(p->comboAccess, 2);
        QCOMPARE(p.param(param).attribute("access"), QString("writeonly"));
        QVERIFY(p.save("Camera"));
        const QByteArray saved = readFile(p.path("Camera"));
        if (!early)
            expected = saved;
        QCOMPARE(saved, expected);
        QCOMPARE(p.prompts.entries().size(), 0);
    }
    // The expected file differs from the original, so the edits did reach it.
    QVERIFY(expected != kCamera);
}

// Shown and not edited before the document is there, a parameter leaves the
// document untouched, and picking another row does not wait for it.
void TestPanel::showBeforeTheDocument()
{
    // This panel saves with nothing shown, giving the file to compare against.
    Panel untouched;
    QVERIFY(untouched.load("Camera", kCamera));
    QVERIFY(untouched.save("Camera"));
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Power"));
    QVERIFY(p.show("Gain"));
    // Showing two rows without editing does not bring the document in.
    QVERIFY(p->documentPending());
    QCOMPARE(p.dirty->count(), 0);
    QVERIFY(p.save("Camera"));
    QCOMPARE(readFile(p.path("Camera")), readFile(untouched.path("Camera")));
    // After the save, the current parameter is the document's own element.
    QCOMPARE(p->currentParam, p.param("Gain"));
}

// A file the writer would not write so (here a comment in it) is saved
// through the whole document even while it is still on its way. A state
// left in the file without its row is told once for that save, not once
// for the parameter shown alone and again for the document's element.
void TestPanel::keptStateWarnedOnceBeforeTheDocument()
{
    QByteArray handEdited = kCamera;
    // A comment line is put before Spare.
    handEdited.replace("    <param name=\"Spare\"", "    <!-- hand edited -->\n    <param name=\"Spare\"");
    Panel p;
    QVERIFY(p.load("Camera", handEdited));
    QVERIFY(p.show("Power"));
    QVERIFY(p->documentPending());
    // Deleting the item for value 0 removes only its row; the state stays in the element.
    delete p->lvStates->findItems("0", Qt::MatchExactly, 0).value(0);
    p.prompts.clear();
    QVERIFY(p.save("Camera"));
    // The log must hold exactly this one warning.
    QCOMPARE(p.prompts.log(), QStringList{"warning Saving Enums: 0 exists in the file, but does not on the panel.\\n"
                                          "Entry will be left as it was"});
    // Both states stay in Power's element.
    QCOMPARE(typeforge::readStateRows(p.param("Power")).size(), 2);
}

void TestPanel::driverKind_data()
{
    // stored is the drivertype read, shown and picked are entries of the kind list, and written is
    // the attribute afterwards.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shown");
    QTest::addColumn<int>("picked");
    QTest::addColumn<QString>("written");   // "-": removed
    // Picking the entry already shown keeps the stored spelling. Picking another one writes that
    // entry's name, and entry 0 removes the attribute.
    QTest::newRow("GRD shown as Router, kept") << "GRD" << 1 << 1 << "GRD";
    QTest::newRow("router to GPI") << "router" << 1 << 2 << "GPI";
    QTest::newRow("gpid kept") << "gpid" << 2 << 2 << "gpid";
    QTest::newRow("INFODRIVER kept") << "INFODRIVER" << 0 << 0 << "INFODRIVER";
    QTest::newRow("INFODRIVER to Router") << "INFODRIVER" << 0 << 1 << "Router";
    QTest::newRow("GPI to InfoDriver") << "GPI" << 2 << 0 << "-";
}

void TestPanel::driverKind()
{
    QFETCH(QString, stored);
    QFETCH(int, shown);
    QFETCH(int, picked);
    QFETCH(QString, written);
    Panel p;
    QVERIFY(p.load("T", QStringLiteral(R"(<device_description name="T" drivertype="%1"/>)").arg(stored).toUtf8()));
    QCOMPARE(p->comboDevType->currentIndex(), shown);
    Panel::pick(p->comboDevType, picked);
    // Picking the entry already shown is no edit.
    QCOMPARE(p.dirty->count(), picked == shown ? 0 : 1);
    const QDomElement root = p->typeDocument->root();
    QCOMPARE(root.hasAttribute("drivertype") ? root.attribute("drivertype") : QString("-"), written);
}

void TestPanel::repeatedParams()
{
    Panel p;
    DebugLines debug;
    QVERIFY(p.load("T", R"(<device_description name="T"><param name="A" slot="1"/><param name="A" slot="2"/></device_description>)"));
    // A repeated name gets one row, showing the first element's slot, and one debug message.
    QCOMPARE(p->lvParams->topLevelItemCount(), 1);
    QCOMPARE(p.row("A")->text(1), QString("1"));
    QCOMPARE(debug.count("device_type_edit: parameter A is repeated"), 1);
    QVERIFY(p.show("A"));
    p->spinSlot->setValue(9);
    const QDomNodeList params = p->typeDocument->root().elementsByTagName("param");
    // The edit goes to the first element only.
    QCOMPARE(params.at(0).toElement().attribute("slot"), QString("9"));
    QCOMPARE(params.at(1).toElement().attribute("slot"), QString("2"));
    // A copy of the row takes every element of its name.
    p.row("A")->setSelected(true);
    p->paramCopy();
    const QString copied = QGuiApplication::clipboard()->text();
    // The copy holds both elements, the edited one with slot 9 and the other with slot 2.
    QVERIFY(copied.contains("slot=\"9\"") && copied.contains("slot=\"2\""));
}

void TestPanel::naturalOrder()
{
    Panel p;
    QVERIFY(p.load("T", R"(<device_description name="T"><param name="P10" slot="10"/><param name="gain2" slot="9"/><param name="P2" slot="2"/><param name="Gain" slot="100"/><param name="-5"/><param name="3"/></device_description>)"));
    // Texts that are numbers compare by value with the others (0).
    QCOMPARE(p.rowNames(), (QStringList{"-5", "Gain", "gain2", "P2", "P10", "3"}));
    // Slot texts sort by value, so 10 and 100 follow 9, and the two parameters with no slot come
    // first with empty texts.
    p->lvParams->sortByColumn(1, Qt::AscendingOrder);
    QCOMPARE(p.rowNames(1), (QStringList{"", "", "2", "9", "10", "100"}));
    p->lvParams->sortByColumn(0, Qt::DescendingOrder);
    // Descending, the number 3 ranks above every name, since names count as 0.
    QCOMPARE(p.rowNames().first(), QString("3"));
}

void TestPanel::templates()
{
    Panel p;
    // These test an upper-case extension and a double one: "c.tar.xml" is listed as "c".
    for (const char *name : {"a.xml", "B.XML", "c.tar.xml"})
        QVERIFY(writeFile(p.templates + name, "<t/>"));
    // A folder named like a template is not listed.
    QVERIFY(QDir().mkpath(p.templates + "d.xml"));
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Gain"));
    // Three reloads show that the list is rebuilt without repeats, and that Gain's template stays
    // the current text.
    for (int round = 0; round < 3; ++round) {
        p->loadTemplates(p.templates);
        QStringList items;
        for (int i = 0; i < p->comboTemplate->count(); ++i)
            items << p->comboTemplate->itemText(i);
        QCOMPARE(items, (QStringList{"", "a", "B", "c"}));
        QCOMPARE(p->comboTemplate->currentText(), QString("gainTpl"));
    }
    QCOMPARE(p.dirty->count(), 0);
    // A missing folder leaves only the empty entry and does not remove Gain's template attribute.
    p->loadTemplates(p.templates + "missing/");
    QCOMPARE(p->comboTemplate->count(), 1);
    QCOMPARE(p.param("Gain").attribute("template"), QString("gainTpl"));
}

void TestPanel::readOnlySave()
{
    // A save that fails leaves the file as it was and says why.
    Panel p;
    QVERIFY(p.load("Camera", kCamera));
    QVERIFY(p.show("Gain"));
    p->txtStyle->setText("dial");
    // Read-only for the owner, so writing the file must fail.
    QVERIFY(QFile::setPermissions(p.path("Camera"), QFileDevice::ReadOwner));
    QVERIFY(!p.save("Camera"));
    QVERIFY2(p->saveError().contains("read-only"), qPrintable(p->saveError()));
    QCOMPARE(readFile(p.path("Camera")), kCamera);
    // The failed save keeps the edit in the document, so the save after write permission is
    // restored still holds it.
    QCOMPARE(p.param("Gain").attribute("style"), QString("dial"));
    QFile::setPermissions(p.path("Camera"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QVERIFY(p.save("Camera"));
}

QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
