// The select-instances dialog on a small device model (fixtures/site):
// types, parameters and instances shown, lines prepared from states, the
// write-back into the template, the ticking rules, the two warnings, the
// kept layout, and what happens with missing or odd documents.

#include "inwatch/constants.h"
#include "inwatch/dialogs/instance.h"
#include "platform/host/testsupport/owned_documents.h"
#include "sdk/prompt/prompt.h"
#include "widgets/control_settings.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

using namespace inwatch;

namespace {


struct Docs : OwnedDocuments
{
    Docs()
    {
        instanceList.load();
        typeList.load();
    }
};

// The cells of a table, one "a|b|c" line per row; a check item reads
// "+Selected" when ticked and "-Selected" when not.
QStringList rows(const QTableWidget *table)
{
    QStringList out;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem *item = table->item(r, c);
            QString text = item ? item->text() : QString("<none>");
            if (item && item->data(Qt::CheckStateRole).isValid())
                text.prepend(item->checkState() == Qt::Checked ? '+' : '-');
            cells << text;
        }
        out << cells.join('|');
    }
    return out;
}

QStringList headers(const QTableWidget *table)
{
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->horizontalHeaderItem(c)->text();
    return out;
}

// Chooses a device type as a user does with the keyboard.
void chooseType(instance &d, const QString &type)
{
    const int index = d.comboDevTypes->findText(type);
    QVERIFY2(index >= 0, qPrintable(type));
    QTest::keyClick(d.comboDevTypes, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(d.comboDevTypes, Qt::Key_Down);
    QCOMPARE(d.deviceType(), type);
}

void chooseParam(instance &d, int row)
{
    d.tableParameters->setCurrentCell(row, 0);
}

void tick(QTableWidget *table, int row, int column, bool on = true)
{
    table->item(row, column)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

// The lines of a parameter in the template: "key=name/states/Alarm|OK".
QStringList lines(const instance &d, const QString &param)
{
    QStringList out;
    const ParamTemplate *pt = d.deviceTemplate.paramTemplates().value(param);
    if (!pt)
        return out;
    for (auto it = pt->lines.cbegin(); it != pt->lines.cend(); ++it)
        out << it.key() + "=" + it.value()->name + "/" + it.value()->states.join(',') + "/"
                + (it.value()->signalOnAlarm ? "Alarm" : "OK");
    return out;
}

const QString kPosSize = settings::kInstancePosSize;
const QString kParameters = settings::kInstanceParameters;
const QString kSelect = settings::kInstanceSelect;

} // namespace

class TestInwatchInstance : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void construction();
    void typesShowParametersAndInstances();
    void linesFromStates();
    void writeBackByKey();
    void signalOnCell();
    void tickingRules();
    void selectedInstances();
    void noTypes();
    void warnings();
    void reChoosingTheTypeKeepsLines();
    void elevenLinesAndReusedKeys();
    void focusChoosesNothing();
    void layoutKept();
    void badSettings();

private:
    zelk::prompt::Recorder *recorder = nullptr;
    std::unique_ptr<zelk::prompt::Recorder> m_recorder;
};

void TestInwatchInstance::initTestCase()
{
    const QString root = QFINDTESTDATA("fixtures/site");
    QVERIFY(!root.isEmpty());
    Document::setRootDirectory(root);
}

void TestInwatchInstance::init()
{
    m_recorder = std::make_unique<zelk::prompt::Recorder>();
    recorder = m_recorder.get();
    for (const QString &key : {kPosSize, kParameters, kSelect})
        zelk::writeControlSetting(QString(), key);
}

void TestInwatchInstance::construction()
{
    Docs docs;
    instance d(&docs);
    QCOMPARE(d.windowTitle(), QString("Select Instances"));
    QCOMPARE(d.objectName(), QString("instance"));
    QVERIFY(d.windowFlags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(d.isSizeGripEnabled());
    QVERIFY(d.width() >= 935 && d.height() >= 761);

    // Sorted types, each once; the first chosen.
    QStringList types;
    for (int i = 0; i < d.comboDevTypes->count(); ++i)
        types << d.comboDevTypes->itemText(i);
    QCOMPARE(types, QStringList({"Beacon", "Mixer", "Pump"}));
    QVERIFY(!d.comboDevTypes->isEditable());
    QCOMPARE(d.deviceType(), QString("Beacon"));
    QVERIFY(d.tabWidgettab->isEnabled());
    QCOMPARE(d.tableParameters->rowCount(), 0);   // no description of Beacon
    QCOMPARE(d.tableSelectInstance->rowCount(), 0);
    QVERIFY(!d.buttonOk->isEnabled());
    QVERIFY(d.buttonOk->isDefault());

    // Texts.
    QCOMPARE(d.textLabel1->text(), QString("Device Type"));
    QCOMPARE(d.textLabel2->text(), QString("Input Name is Instance + Parameter + State"));
    QCOMPARE(d.tabWidgettab->tabText(0), QString("Parameters"));
    QCOMPARE(d.tabWidgettab->widget(0), d.tab);
    QCOMPARE(d.tabWidgettab->tabText(1), QString("Instances"));
    QCOMPARE(d.tabWidgettab->widget(1), d.tab_2);
    QCOMPARE(headers(d.tableParameters), QStringList({"Parameter", "Slot", "Type"}));
    QCOMPARE(headers(d.tableStates), QStringList({"State", "Caption", "Enabled"}));
    QCOMPARE(headers(d.tableInputs), QStringList({"Input Name", "State List", "Signal On"}));
    QCOMPARE(headers(d.tableSelectInstance), QStringList({"Instance", "Enabled"}));
    QCOMPARE(d.textLabel3->text(), QString("States"));
    QCOMPARE(d.textParameterLabel->text(), QString("Parameter Name"));
    QCOMPARE(d.textLabel3->font().pointSize(), 10);
    QCOMPARE(d.textParameterLabel->font().pointSize(), 10);
    QCOMPARE(d.pushNewStates->text(), QString("New Input from States"));
    QCOMPARE(d.pushDeleteRow->text(), QString("Delete Row"));
    QCOMPARE(d.pushSelectAll->text(), QString("Select All"));
    QCOMPARE(d.pushDeselectSelected->text(), QString("Deselect Selected"));
    QCOMPARE(d.pushSelectSelected->text(), QString("Select Selected"));
    QCOMPARE(d.pushDeselectAll->text(), QString("Deselect All"));
    QCOMPARE(d.buttonOk->text(), QString("&Create Inputs"));
    QCOMPARE(d.buttonCancel->text(), QString("&Cancel"));
    QCOMPARE(d.buttonOk->shortcut(), QKeySequence("Alt+C"));
    QCOMPARE(d.buttonCancel->shortcut(), QKeySequence("Alt+C"));

    // Escape cancels.
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    QTest::keyClick(&d, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
}

void TestInwatchInstance::typesShowParametersAndInstances()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    // Document order; a second param of a name shows the first one's slot
    // and class.
    QCOMPARE(rows(d.tableParameters),
             QStringList({"Gain|1|enum", "Power|2|enum", "Label|0|string", "Gain|1|enum"}));
    QCOMPARE(rows(d.tableSelectInstance), QStringList({"MixA|-Selected", "MixB|-Selected"}));
    for (int r = 0; r < d.tableParameters->rowCount(); ++r)
        for (int c = 0; c < 3; ++c)
            QVERIFY(!(d.tableParameters->item(r, c)->flags() & Qt::ItemIsEditable));
    for (int r = 0; r < d.tableSelectInstance->rowCount(); ++r) {
        QVERIFY(!(d.tableSelectInstance->item(r, 0)->flags() & Qt::ItemIsEditable));
        QVERIFY(!(d.tableSelectInstance->item(r, 1)->flags() & Qt::ItemIsEditable));
        QVERIFY(d.tableSelectInstance->item(r, 1)->flags() & Qt::ItemIsUserCheckable);
    }
    QVERIFY(!d.buttonOk->isEnabled());

    // A description that did not load: no parameters; the instances of the
    // type whose addresses read.
    chooseType(d, "Pump");
    QCOMPARE(d.tableParameters->rowCount(), 0);
    QCOMPARE(rows(d.tableSelectInstance), QStringList({"PumpHall|-Selected"}));
    QVERIFY(recorder->log().isEmpty());
}

void TestInwatchInstance::linesFromStates()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    chooseParam(d, 0);
    QCOMPARE(d.textParameterLabel->text(), QString("Gain"));
    QCOMPARE(rows(d.tableStates),
             QStringList({"0|Normal|-Selected", "1|Clip|-Selected", "2|Mute|-Selected"}));
    for (int i = 0; i < 3; ++i)
        d.pushNewStates->click();
    QCOMPARE(rows(d.tableInputs), QStringList({"Gain||OK", "Gain1||OK", "Gain2||OK"}));

    // The ticked states make the new line's list; choosing a row ticks its.
    tick(d.tableStates, 1, 2);
    tick(d.tableStates, 2, 2);
    d.pushNewStates->click();
    QCOMPARE(rows(d.tableInputs).last(), QString("Gain3|1,2|OK"));
    d.tableInputs->setCurrentCell(0, 1);
    QCOMPARE(rows(d.tableStates),
             QStringList({"0|Normal|-Selected", "1|Clip|-Selected", "2|Mute|-Selected"}));
    d.tableInputs->setCurrentCell(3, 0);
    QCOMPARE(rows(d.tableStates),
             QStringList({"0|Normal|-Selected", "1|Clip|+Selected", "2|Mute|+Selected"}));

    // The first row's list ticks the states when the parameter comes back,
    // whichever row was chosen last; "a,,b" is two states.
    d.tableInputs->item(0, 1)->setText("2");
    d.tableInputs->item(1, 1)->setText("a,,b");
    chooseParam(d, 1);
    QCOMPARE(d.textParameterLabel->text(), QString("Power"));
    QCOMPARE(d.tableInputs->rowCount(), 0);
    chooseParam(d, 0);
    QCOMPARE(rows(d.tableStates),
             QStringList({"0|Normal|-Selected", "1|Clip|-Selected", "2|Mute|+Selected"}));
    QCOMPARE(lines(d, "Gain"), QStringList({"Gain=Gain/2/OK", "Gain1=Gain1/a,b/OK",
                                            "Gain2=Gain2//OK", "Gain3=Gain3/1,2/OK"}));

    // Delete Row takes the current row and its line.
    d.tableInputs->setCurrentCell(1, 0);
    d.pushDeleteRow->click();
    QCOMPARE(d.tableInputs->rowCount(), 3);
    QCOMPARE(lines(d, "Gain").size(), 3);
    QVERIFY(!lines(d, "Gain").join(' ').contains("Gain1="));
    d.tableInputs->setCurrentCell(-1, -1);
    d.pushDeleteRow->click();
    QCOMPARE(d.tableInputs->rowCount(), 3);

    // States that cannot be one entry of a state list are not offered; a
    // state without value or caption shows what it has.
    chooseParam(d, 1);
    QCOMPARE(rows(d.tableStates),
             QStringList({"on|Powered|-Selected", "off||-Selected", "|No value|-Selected"}));
    chooseParam(d, 2);   // Label: no states
    QCOMPARE(d.tableStates->rowCount(), 0);
    QVERIFY(recorder->log().isEmpty());
}

void TestInwatchInstance::writeBackByKey()
{
    // Inputs from edited rows: name, states and signal as the row shows.
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    chooseParam(d, 0);
    d.pushNewStates->click();
    d.pushNewStates->click();
    d.tableInputs->item(0, 0)->setText("Loud");
    d.tableInputs->item(0, 2)->setText("Alarm");
    d.tableInputs->item(1, 0)->setText("Soft");
    d.tableInputs->item(1, 1)->setText(" x ,y");
    // A renamed row is still its line: deleting it removes that line.
    chooseParam(d, 1);
    chooseParam(d, 0);
    QCOMPARE(lines(d, "Gain"), QStringList({"Gain=Loud//Alarm", "Gain1=Soft/ x ,y/OK"}));
    d.tableInputs->setCurrentCell(0, 0);
    d.pushDeleteRow->click();
    QCOMPARE(lines(d, "Gain"), QStringList({"Gain1=Soft/ x ,y/OK"}));
    QCOMPARE(rows(d.tableInputs), QStringList({"Soft| x ,y|OK"}));
}

void TestInwatchInstance::signalOnCell()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    chooseParam(d, 0);
    d.pushNewStates->click();
    // Edited through a combo box that takes no typing, into the cell text.
    QAbstractItemDelegate *delegate = d.tableInputs->itemDelegateForColumn(2);
    QVERIFY(delegate);
    const QModelIndex index = d.tableInputs->model()->index(0, 2);
    QStyleOptionViewItem option;
    std::unique_ptr<QWidget> editor(
        delegate->createEditor(d.tableInputs->viewport(), option, index));
    auto *combo = qobject_cast<QComboBox *>(editor.get());
    QVERIFY(combo);
    QVERIFY(!combo->isEditable());
    QCOMPARE(combo->count(), 2);
    QCOMPARE(combo->itemText(0), QString("Alarm"));
    QCOMPARE(combo->itemText(1), QString("OK"));
    delegate->setEditorData(combo, index);
    QCOMPARE(combo->currentText(), QString("OK"));
    combo->setCurrentIndex(0);
    delegate->setModelData(combo, d.tableInputs->model(), index);
    QCOMPARE(d.tableInputs->item(0, 2)->text(), QString("Alarm"));
    QVERIFY(d.tableInputs->item(0, 0)->flags() & Qt::ItemIsEditable);
    QVERIFY(d.tableInputs->item(0, 1)->flags() & Qt::ItemIsEditable);
}

void TestInwatchInstance::tickingRules()
{
    Docs docs;
    instance d(&docs);
    // No instances: Select All still enables, Deselect All disables.
    d.pushSelectAll->click();
    QVERIFY(d.buttonOk->isEnabled());
    d.pushDeselectAll->click();
    QVERIFY(!d.buttonOk->isEnabled());
    d.pushSelectSelected->click();
    QVERIFY(d.buttonOk->isEnabled());
    d.pushDeselectSelected->click();
    QVERIFY(d.buttonOk->isEnabled());

    chooseType(d, "Mixer");
    QVERIFY(!d.buttonOk->isEnabled());
    QTableWidget *t = d.tableSelectInstance;
    // A user's tick enables, the last untick disables.
    tick(t, 0, 1);
    QVERIFY(d.buttonOk->isEnabled());
    tick(t, 0, 1, false);
    QVERIFY(!d.buttonOk->isEnabled());

    // A row is selected when any of its cells is.
    t->setCurrentCell(1, 0);
    d.pushSelectSelected->click();
    QCOMPARE(rows(t), QStringList({"MixA|-Selected", "MixB|+Selected"}));
    QVERIFY(d.buttonOk->isEnabled());
    d.pushDeselectSelected->click();
    QCOMPARE(rows(t), QStringList({"MixA|-Selected", "MixB|-Selected"}));
    QVERIFY(d.buttonOk->isEnabled());   // never changed by Deselect Selected
    d.pushDeselectAll->click();
    QVERIFY(!d.buttonOk->isEnabled());
    t->setCurrentCell(0, 1);
    d.pushDeselectSelected->click();
    QVERIFY(!d.buttonOk->isEnabled());
    d.pushSelectAll->click();
    QCOMPARE(rows(t), QStringList({"MixA|+Selected", "MixB|+Selected"}));
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(0, 1, 0, 1), true);
    d.pushDeselectSelected->click();
    QCOMPARE(rows(t), QStringList({"MixA|-Selected", "MixB|+Selected"}));
}

void TestInwatchInstance::selectedInstances()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    chooseParam(d, 0);
    d.pushNewStates->click();
    d.tableInputs->item(0, 0)->setText("Level");
    tick(d.tableSelectInstance, 1, 1);
    QStringList out{"stale"};
    d.selectedInstances(out);
    QCOMPARE(out, QStringList{"MixB"});
    // The table was written back first.
    QCOMPARE(lines(d, "Gain"), QStringList{"Gain=Level//OK"});
    QCOMPARE(d.deviceTemplate.paramCount(), 1);
}

void TestInwatchInstance::noTypes()
{
    // No type list, and every getter null: nothing to choose, nothing made.
    NoDocuments none;
    for (IGetDocuments *docs : std::initializer_list<IGetDocuments *>{&none, nullptr}) {
        instance d(docs);
        QCOMPARE(d.comboDevTypes->count(), 0);
        QVERIFY(d.deviceType().isEmpty());
        QVERIFY(d.tabWidgettab->isEnabled());
        QCOMPARE(d.tableParameters->rowCount(), 0);
        d.pushNewStates->click();
        QCOMPARE(d.tableInputs->rowCount(), 0);
        QCOMPARE(d.deviceTemplate.paramCount(), 0);
        d.pushSelectAll->click();
        QStringList out;
        d.selectedInstances(out);
        QVERIFY(out.isEmpty());
        // A parameter row put there by hand: the description is missing.
        d.tableParameters->setRowCount(1);
        d.tableParameters->setItem(0, 0, new QTableWidgetItem("Gain"));
        d.selectParam(0, 0);
        QCOMPARE(d.textParameterLabel->text(), QString("Gain"));
        d.pushNewStates->click();   // no type: nothing
        QCOMPARE(d.tableInputs->rowCount(), 0);
    }
    QCOMPARE(recorder->log(), QStringList({"warning Select Instances: No device description found for ''",
                                           "warning Select Instances: No device description found for ''"}));
}

void TestInwatchInstance::warnings()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Pump");   // its description did not load
    d.tableParameters->setRowCount(1);
    d.tableParameters->setItem(0, 0, new QTableWidgetItem("Flow"));
    chooseParam(d, 0);
    QCOMPARE(recorder->log(),
             QStringList{"warning Select Instances: Device description not valid for 'Pump'"});
    // The parameter stays chosen, its lines show, no states.
    QCOMPARE(d.textParameterLabel->text(), QString("Flow"));
    QCOMPARE(d.tableStates->rowCount(), 0);
    d.pushNewStates->click();
    QCOMPARE(rows(d.tableInputs), QStringList{"Flow||OK"});

    chooseType(d, "Beacon");   // no description file at all: it did not load either
    d.tableParameters->setRowCount(1);
    d.tableParameters->setItem(0, 0, new QTableWidgetItem("Light"));
    chooseParam(d, 0);
    QCOMPARE(recorder->log().last(),
             QString("warning Select Instances: Device description not valid for 'Beacon'"));
}

void TestInwatchInstance::reChoosingTheTypeKeepsLines()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    chooseParam(d, 0);
    tick(d.tableStates, 0, 2);
    d.pushNewStates->click();
    // The type already chosen, picked again: nothing is lost.
    emit d.comboDevTypes->textActivated("Mixer");
    QCOMPARE(rows(d.tableInputs), QStringList{"Gain|0|OK"});
    QCOMPARE(d.deviceTemplate.paramCount(), 1);
    QCOMPARE(d.textParameterLabel->text(), QString("Gain"));

    // Another type: nothing of the old one stays on show or in the template.
    chooseType(d, "Pump");
    QCOMPARE(d.deviceTemplate.paramCount(), 0);
    QCOMPARE(d.textParameterLabel->text(), QString("Parameter Name"));
    QVERIFY(d.currentParam.isEmpty());
    QCOMPARE(d.tableInputs->rowCount(), 0);
    QCOMPARE(d.tableStates->rowCount(), 0);
    d.pushNewStates->click();
    QCOMPARE(d.tableInputs->rowCount(), 0);
    QCOMPARE(d.deviceTemplate.paramCount(), 0);
}

void TestInwatchInstance::elevenLinesAndReusedKeys()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    chooseParam(d, 0);
    for (int i = 0; i < 11; ++i)
        d.pushNewStates->click();
    // Rows in the order made (Gain, Gain1 ... Gain10); each edited.
    for (int r = 0; r < 11; ++r) {
        QCOMPARE(d.tableInputs->item(r, 0)->text(), r ? QString("Gain%1").arg(r) : QString("Gain"));
        d.tableInputs->item(r, 0)->setText(QString("N%1").arg(r));
        d.tableInputs->item(r, 1)->setText(QString("s%1").arg(r));
    }
    QStringList out;
    d.selectedInstances(out);   // writes back (the table has rows)
    QMap<QString, QString> expected;   // by key
    for (int r = 0; r < 11; ++r) {
        const QString key = r ? QString("Gain%1").arg(r) : QString("Gain");
        expected.insert(key, QString("%1=N%2/s%2/OK").arg(key).arg(r));
    }
    QCOMPARE(lines(d, "Gain"), expected.values());

    // Shown again in key order, each row with its own line.
    chooseParam(d, 1);
    chooseParam(d, 0);
    QCOMPARE(d.tableInputs->item(2, 0)->text(), QString("N10"));
    QCOMPARE(d.tableInputs->item(3, 0)->text(), QString("N2"));

    // A deleted key is made again, its row at the end of the table.
    d.tableInputs->setCurrentCell(0, 0);
    d.pushDeleteRow->click();
    d.pushNewStates->click();
    QCOMPARE(d.tableInputs->item(10, 0)->text(), QString("Gain"));
    d.tableInputs->item(10, 0)->setText("Fresh");
    d.tableInputs->item(0, 0)->setText("One");   // Gain1's row
    d.selectedInstances(out);
    const QStringList now = lines(d, "Gain");
    QCOMPARE(now.size(), 11);
    QCOMPARE(now.first(), QString("Gain=Fresh//OK"));
    QCOMPARE(now.at(1), QString("Gain1=One/s1/OK"));
    QCOMPARE(now.at(2), QString("Gain10=N10/s10/OK"));
}

void TestInwatchInstance::focusChoosesNothing()
{
    Docs docs;
    instance d(&docs);
    chooseType(d, "Mixer");
    QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(d.tableParameters, &in);
    QCOMPARE(d.textParameterLabel->text(), QString("Parameter Name"));
    QVERIFY(d.currentParam.isEmpty());
    QVERIFY(recorder->log().isEmpty());
    // A click on the row the focus made current chooses it.
    emit d.tableParameters->cellClicked(0, 0);
    QCOMPARE(d.textParameterLabel->text(), QString("Gain"));
}

void TestInwatchInstance::layoutKept()
{
    Docs docs;
    {
        instance d(&docs);
        chooseType(d, "Mixer");
        d.move(40, 50);
        d.resize(1000, 800);
        d.tableParameters->horizontalHeader()->resizeSection(0, 210);
        d.tableParameters->horizontalHeader()->resizeSection(2, 130);
        d.tableSelectInstance->horizontalHeader()->resizeSection(0, 310);
    }
    const QStringList pos = zelk::readControlSetting(kPosSize).split(',');
    QCOMPARE(pos.mid(2), QStringList({"1000", "800", "false"}));
    QCOMPARE(zelk::readControlSetting(kParameters).split(',').value(1), QString("210"));
    QCOMPARE(zelk::readControlSetting(kSelect).split(',').value(1), QString("310"));
    {
        instance d(&docs);
        QCOMPARE(d.size(), QSize(1000, 800));
        QCOMPARE(d.pos(), QPoint(pos.at(0).toInt(), pos.at(1).toInt()));
        QCOMPARE(d.tableParameters->columnWidth(0), 210);
        QCOMPARE(d.tableParameters->columnWidth(2), 130);
        QCOMPARE(d.tableSelectInstance->columnWidth(0), 310);
        QVERIFY(!d.isMaximized());

        // Maximised: its size when not maximised is kept, with the flag.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.resize(990, 790);
        d.showMaximized();
        d.hide();
    }
    QCOMPARE(zelk::readControlSetting(kPosSize).split(',').mid(2),
             QStringList({"990", "790", "true"}));
    instance d(&docs);
    QVERIFY(d.isMaximized());
}

void TestInwatchInstance::badSettings()
{
    // Short, not numbers, more widths than columns: built layout or the
    // numbers that read, never a crash.
    zelk::writeControlSetting("1,2,x", kPosSize);
    zelk::writeControlSetting("a,b,120,80,70,60,50", kParameters);
    zelk::writeControlSetting("500", kSelect);
    Docs docs;
    instance d(&docs);
    QVERIFY(d.width() >= 935 && d.height() >= 761);
    QCOMPARE(d.tableParameters->columnCount(), 3);
    QCOMPARE(d.tableParameters->columnWidth(1), 120);
    chooseType(d, "Mixer");
    QCOMPARE(d.tableParameters->rowCount(), 4);
}

QTEST_MAIN(TestInwatchInstance)
#include "tst_instance.moc"
