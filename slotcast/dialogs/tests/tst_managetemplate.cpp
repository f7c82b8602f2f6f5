// The template manager dialog on its own: the form, the parameter listing
// by prefix, the instance search, storing, numbering and clearing slots,
// New with its refusals, switching templates and tabs, the selection
// buttons, and the geometry and widths kept in the settings.

#include "slotcast/dialogs/managetemplate.h"

#include "sdk/prompt/prompt.h"
#include "widgets/control_settings.h"
#include "widgets/modulelistview.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QItemSelectionModel>
#include <QTableView>
#include <QTest>

using namespace slotcast;

namespace {

// A _fail/_warn pair for each stem, except that AMP3 lacks "_warn" and BMP7 lists its pair in
// reverse order. "Other" has no ending, and the "X,Y" stem holds a comma, so the instance search
// must leave it out.
const QStringList kProcesses{"AMP1_fail", "AMP1_warn", "AMP2_fail", "AMP2_warn", "AMP3_fail",
                             "BMP7_warn", "BMP7_fail", "Other", "X,Y_fail", "X,Y_warn"};

// "amp" parses to base 100, offset 10 and prefix AMP1, has slots 1 and 2, and has instance AMP2.
// "zeta" has base 99999, above spinBase's maximum of 4000, and offset 0, below spinOffset's
// minimum of 1.
TemplateDict sampleDict()
{
    TemplateDict d;
    auto amp = std::make_unique<devTemplate>(QStringLiteral("amp=100,10,'AMP1'"));
    amp->paramSlots = {{QStringLiteral("_fail"), 1}, {QStringLiteral("_warn"), 2}};
    amp->instanceNames = {QStringLiteral("AMP2")};
    d[QStringLiteral("amp")] = std::move(amp);
    d[QStringLiteral("zeta")] = std::make_unique<devTemplate>(QStringLiteral("zeta=99999,0,'Oth'"));
    return d;
}

// One "parameter=slot" string per top-level row, so a row without a slot reads as "_fail=".
QStringList slotRows(const manage_temp &m)
{
    QStringList out;
    for (int i = 0; i < m.listSlots->topLevelItemCount(); ++i)
        out << m.listSlots->topLevelItem(i)->text(0) + QLatin1Char('=') + m.listSlots->topLevelItem(i)->text(1);
    return out;
}

// The instance table as the view reads it: each row's name and tick.
QStringList instanceRows(const manage_temp &m)
{
    // Reads through the view's model rather than the dialog's member, so the check covers what the
    // table actually shows.
    const QAbstractItemModel *rows = m.tableInstance->model();
    QStringList out;
    for (int r = 0; r < rows->rowCount(); ++r)
        out << rows->index(r, 0).data().toString()
                + (rows->index(r, 1).data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStringLiteral("+")
                                                                                     : QStringLiteral("-"));
    return out;
}

// Ticks a row's box as a click on it does.
void tick(manage_temp &m, int row)
{
    QAbstractItemModel *rows = m.tableInstance->model();
    // Fails unless column 1 is user-checkable, so the tick takes the same path as a click.
    QVERIFY(rows->flags(rows->index(row, 1)) & Qt::ItemIsUserCheckable);
    QVERIFY(rows->setData(rows->index(row, 1), Qt::Checked, Qt::CheckStateRole));
}

// Types a slot into the listing as the user does: double click, the text,
// Return.
void typeSlot(manage_temp &m, int row, const QString &text)
{
    // The in-place editor opens only on a shown window, so the test waits for the window to be
    // exposed first.
    m.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m));
    m.itemDoubleClicked(m.listSlots->topLevelItem(row));
    QLineEdit *editor = m.listSlots->viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Processing events lets the edit committed by Return reach the item before it is compared.
    QCoreApplication::processEvents();
    QCOMPARE(m.listSlots->topLevelItem(row)->text(1), text);
}

// Replaces the listing's selection with the given rows, because autoNumberSlots() and clearSlots()
// act only on selected rows.
void selectRows(manage_temp &m, const QList<int> &rows)
{
    m.listSlots->clearSelection();
    for (int r : rows)
        m.listSlots->topLevelItem(r)->setSelected(true);
}

} // namespace

// Drives the dialog through its public slots and widgets against a local copy of sampleDict(),
// then checks what reached the dictionary.
class TestManageTemplate : public QObject
{
    Q_OBJECT

private slots:
    void form()
    {
        manage_temp m(nullptr, nullptr, true);
        QCOMPARE(m.windowTitle(), QStringLiteral("Manage Templates"));
        QVERIFY(m.isSizeGripEnabled());
        // The sizes are lower bounds, because the form may come out larger than its designed size.
        QVERIFY(m.width() >= 443 && m.height() >= 571);
        QVERIFY(m.windowFlags() & Qt::WindowMinimizeButtonHint);
        QVERIFY(m.windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(m.tabWidget->tabText(0), QStringLiteral("Configuration"));
        QCOMPARE(m.tabWidget->tabText(1), QStringLiteral("Instances"));
        // These ranges differ from the auto-number dialog's: here the base goes down to 0 and the
        // offset starts at 1.
        QCOMPARE(m.spinBase->minimum(), 0);
        QCOMPARE(m.spinBase->maximum(), 4000);
        QCOMPARE(m.spinOffset->minimum(), 1);
        QCOMPARE(m.spinOffset->maximum(), 1000);
        QCOMPARE(m.listSlots->headerItem()->text(0), QStringLiteral("Parameter"));
        QCOMPARE(m.listSlots->headerItem()->text(1), QStringLiteral("Slot"));
        QCOMPARE(m.listSlots->selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(m.tableInstance->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Instance"));
        QCOMPARE(m.tableInstance->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enabled"));
        QVERIFY(m.tableInstance->verticalHeader()->isHidden());
        QCOMPARE(m.tableInstance->horizontalHeader()->sectionResizeMode(0), QHeaderView::Stretch);
        QCOMPARE(m.buttonOk->text(), QStringLiteral("&OK"));
        QCOMPARE(m.buttonOk->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
        QCOMPARE(m.buttonCancel->text(), QStringLiteral("&Cancel"));
        const QList<QPair<const char *, QString>> texts{
            {"textLabel1", "Template"}, {"buttonNew", "New"}, {"textLabel1_2", "Prefix for Template"},
            {"textLabel1_2_2_2", "Base Slot"}, {"textLabel1_2_2", "Offset"},
            {"buttonAutoNumberSlots", "Auto Number"}, {"buttonClearSlots", "Clear Slots"},
            {"buttonSelectAll", "Select All"}, {"buttonUnselectAll", "Unselect All"},
            {"buttonSelectSelected", "Select Selected"}, {"buttonUnselectSelected", "Unselect Selected"}};
        // Each named widget is either a label or a push button; qobject_cast picks the one whose
        // text is read.
        for (const auto &[name, text] : texts) {
            QWidget *w = m.findChild<QWidget *>(QLatin1String(name));
            QVERIFY2(w, name);
            const QString shown = qobject_cast<QLabel *>(w) ? qobject_cast<QLabel *>(w)->text()
                                                             : qobject_cast<QPushButton *>(w)->text();
            QCOMPARE(shown, text);
        }
        for (const char *name : {"comboTemplates", "tabWidget", "editPrefix", "spinBase", "spinOffset",
                                 "listSlots", "tableInstance"})
            QVERIFY2(m.findChild<QWidget *>(QLatin1String(name)), name);
    }

    void listingAndSearch()
    {
        TemplateDict d = sampleDict();
        manage_temp m;
        m.setTemplates(kProcesses, &d);
        // "amp" comes first in the combo and is shown on its own, without a call to
        // selectTemplate().
        QCOMPARE(m.comboTemplates->count(), 2);
        QCOMPARE(m.comboTemplates->currentText(), QStringLiteral("amp"));
        QCOMPARE(m.editPrefix->text(), QStringLiteral("AMP1"));
        // Prefix "AMP1" lists AMP1_fail and AMP1_warn with the prefix cut off, and their slots
        // come from paramSlots.
        QCOMPARE(slotRows(m), (QStringList{"_fail=1", "_warn=2"}));
        // AMP1 and AMP2 (and BMP7, another family with the same endings);
        // AMP3 lacks "_warn"; "X,Y" could not be written on an [Instances] line.
        QCOMPARE(instanceRows(m), (QStringList{"AMP1-", "AMP2+", "BMP7-"}));
        // Each tick cell reads "Selected"; an instance's name is not typed over.
        const QAbstractItemModel *rows = m.tableInstance->model();
        // Row 2 is BMP7. The tick column's display text is "Selected" for every row.
        QCOMPARE(rows->index(2, 1).data().toString(), QStringLiteral("Selected"));
        // The name column lacks Qt::ItemIsEditable, so an instance's name cannot be typed over.
        QCOMPARE(rows->flags(rows->index(2, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        // An empty prefix lists every process; one nobody starts with none.
        m.editPrefix->setText(QString());
        // An empty prefix lists all ten processes, "Other" and "X,Y" included.
        QCOMPARE(m.listSlots->topLevelItemCount(), int(kProcesses.size()));
        m.editPrefix->setText(QStringLiteral("ZZ"));
        QCOMPARE(m.listSlots->topLevelItemCount(), 0);
        // The prefix change counts as an edit, so storing replaces paramSlots with the now-empty
        // listing and writes "ZZ".
        m.saveCurrentTemplate();
        QVERIFY(d.at("amp")->paramSlots.isEmpty());
        QCOMPARE(d.at("amp")->prefix, QStringLiteral("ZZ"));
    }

    // The instance search offers each stem once, also when the process
    // list names a process more than once; the ticks follow the template's
    // instances.
    void instancesOncePerStem_data()
    {
        // The rows append duplicate names to the list, so a stem could otherwise be counted more
        // than once.
        QTest::addColumn<QStringList>("processes");
        QTest::newRow("each name once") << kProcesses;
        QTest::newRow("a name twice") << kProcesses + QStringList{"AMP2_fail"};
        QTest::newRow("every name twice") << kProcesses + kProcesses;
        QTest::newRow("the first parameter's names twice")
            << kProcesses + QStringList{"AMP1_fail", "AMP2_fail", "AMP3_fail", "BMP7_fail"};
    }

    void instancesOncePerStem()
    {
        QFETCH(QStringList, processes);
        TemplateDict d = sampleDict();
        manage_temp m;
        m.setTemplates(processes, &d);
        QCOMPARE(instanceRows(m), (QStringList{"AMP1-", "AMP2+", "BMP7-"}));
        m.selectAllInstances();
        // Switching tabs stores the current template, so the ticks set by selectAllInstances()
        // reach the dictionary.
        m.tabWidget->setCurrentIndex(1);
        QCOMPARE(instanceRows(m), (QStringList{"AMP1+", "AMP2+", "BMP7+"}));
        QCOMPARE(d.at("amp")->instanceNames, (QStringList{"AMP1", "AMP2", "BMP7"}));
    }

    void storingAndSlots()
    {
        TemplateDict d = sampleDict();
        manage_temp m;
        m.setTemplates(kProcesses, &d);
        // Prefix "AMP" lists five processes. No slot is shown, because the stored keys are "_fail"
        // and "_warn", not "1_fail" and so on.
        m.editPrefix->setText(QStringLiteral("AMP"));
        QCOMPARE(slotRows(m), (QStringList{"1_fail=", "1_warn=", "2_fail=", "2_warn=", "3_fail="}));
        // Traced below: "x" does not parse and "0" is no slot, so both are dropped. "-3" and 99999
        // are stored as typed, and " 7" is stored as 7.
        const QStringList typed{"x", "0", "-3", " 7", "99999"};
        for (int i = 0; i < 5; ++i)
            m.listSlots->topLevelItem(i)->setText(1, typed.at(i));
        m.saveCurrentTemplate();
        QCOMPARE(d.at("amp")->paramSlots,
                 (QMap<QString, int>{{"2_fail", -3}, {"2_warn", 7}, {"3_fail", 99999}}));
        // Numbering three selected rows of five: 1, 2, 3 from the top.
        selectRows(m, {0, 2, 4});
        m.autoNumberSlots();
        // Rows 0, 2 and 4 get 1, 2 and 3 from the top. The unselected rows keep their text,
        // including the leading space of " 7".
        QCOMPARE(slotRows(m), (QStringList{"1_fail=1", "1_warn=0", "2_fail=2", "2_warn= 7", "3_fail=3"}));
        selectRows(m, {1, 3});
        m.clearSlots();
        QCOMPARE(slotRows(m), (QStringList{"1_fail=1", "1_warn=", "2_fail=2", "2_warn=", "3_fail=3"}));
        // The recorder captures the prompts: with nothing selected, each button only warns and
        // changes no row.
        zelk::prompt::Recorder rec;
        m.listSlots->clearSelection();
        m.autoNumberSlots();
        m.clearSlots();
        QCOMPARE(rec.log(), (QStringList{"warning No row is selected: Please select rows for auto numbering",
                                         "warning No row is selected: Please select rows"}));
        // Out-of-range numbers from the file show clamped, and are stored so
        // once the template is edited (only looked at, it keeps them).
        m.selectTemplate(QStringLiteral("zeta"));
        // The spin boxes clamp zeta's 99999 to 4000 and its 0 to 1.
        QCOMPARE(m.spinBase->value(), 4000);
        QCOMPARE(m.spinOffset->value(), 1);
        // Only looked at, zeta is not stored, so the file's 99999 survives.
        m.saveCurrentTemplate();
        QCOMPARE(d.at("zeta")->baseSlot, 99999);
        // The prefix edit marks zeta as edited, so the clamped values shown are stored.
        m.editPrefix->setText(QStringLiteral("Ot"));
        m.saveCurrentTemplate();
        QCOMPARE(d.at("zeta")->baseSlot, 4000);
        QCOMPARE(d.at("zeta")->slotOffset, 1);
    }

    // Only a template the user changed is stored. "amp" here has the
    // prefix 'AMP' while its parameters are "_fail" and "_warn", so its
    // listing shows none of them: looked at (tabs, another template and
    // back) it stays exactly as it was; each kind of edit stores what the
    // dialog shows.
    void storesOnlyEdits_data()
    {
        // The prefix is no instance's stem: the listing does not show the
        // parameters, so only an edit of the listing may replace them.
        QTest::addColumn<QString>("edit");
        // Each row gives an edit and the "name=slot" pairs paramSlots must hold afterwards.
        QTest::addColumn<QString>("params");
        const QString kept = QStringLiteral("_fail=1,_warn=2");
        QTest::newRow("none") << "none" << kept;
        // "AMP2" is a stem, so the listing shows _fail=1 and _warn=2 again and storing it keeps
        // the same pairs.
        QTest::newRow("prefix") << "prefix" << "_fail=1,_warn=2";
        // A base, offset or instance edit marks the template edited but not its listing, so
        // paramSlots survive even though the listing shows none of them.
        QTest::newRow("base") << "base" << kept;
        QTest::newRow("offset") << "offset" << kept;
        QTest::newRow("instance") << "instance" << kept;
        // An edit of the listing stores only its numbered rows: 1_fail=4 replaces both old pairs.
        QTest::newRow("slot set") << "slot" << "1_fail=4";
        QTest::newRow("slot typed") << "typed" << "1_fail=4";
        QTest::newRow("auto number") << "auto number" << "1_fail=1";
        QTest::newRow("clear") << "clear" << "";
    }
    void storesOnlyEdits()
    {
        QFETCH(QString, edit);
        QFETCH(QString, params);
        TemplateDict d = sampleDict();
        // With the prefix "AMP", the listing's names ("1_fail" and so on) differ from the stored
        // keys.
        d.at("amp")->prefix = QStringLiteral("AMP");
        const auto paramsOf = [&d] {
            const devTemplate &t = *d.at("amp");
            QStringList params;
            for (auto it = t.paramSlots.cbegin(); it != t.paramSlots.cend(); ++it)
                params << it.key() + QLatin1Char('=') + QString::number(it.value());
            return params.join(QLatin1Char(','));
        };
        // The whole template in one string: its line, its slots and its instance text.
        const auto state = [&d, &paramsOf] {
            const devTemplate &t = *d.at("amp");
            return t.templateLine() + QLatin1Char('|') + paramsOf() + QLatin1Char('|') + t.instancesText();
        };
        const QString before = state();
        manage_temp m;
        zelk::prompt::Recorder rec;
        m.setTemplates(kProcesses, &d);
        QCOMPARE(slotRows(m), (QStringList{"1_fail=", "1_warn=", "2_fail=", "2_warn=", "3_fail="}));
        if (edit == QLatin1String("prefix"))
            m.editPrefix->setText(QStringLiteral("AMP2"));
        else if (edit == QLatin1String("base"))
            m.spinBase->setValue(300);
        else if (edit == QLatin1String("offset"))
            m.spinOffset->setValue(3);
        else if (edit == QLatin1String("slot"))
            m.listSlots->topLevelItem(0)->setText(1, QStringLiteral("4"));
        else if (edit == QLatin1String("typed"))
            typeSlot(m, 0, QStringLiteral("4"));
        // Selecting a row alone is no edit; the "none" row relies on that.
        selectRows(m, {0});
        if (edit == QLatin1String("auto number"))
            m.buttonAutoNumberSlots->click();
        else if (edit == QLatin1String("clear"))
            m.buttonClearSlots->click();
        // Going to tab 1 and back stores the template but must not mark it edited.
        m.tabWidget->setCurrentIndex(1);
        if (edit == QLatin1String("instance"))
            tick(m, 0);
        m.tabWidget->setCurrentIndex(0);
        // Leaving the template and coming back must also keep it unmarked.
        m.selectTemplate(QStringLiteral("zeta"));
        m.selectTemplate(QStringLiteral("amp"));
        m.saveCurrentTemplate();
        const bool edited = edit != QLatin1String("none");
        QCOMPARE(m.isEdited(QStringLiteral("amp")), edited);
        QVERIFY(!m.isEdited(QStringLiteral("zeta")));
        // The stored template changes exactly when an edit was made.
        QCOMPARE(state() == before, !edited);
        QCOMPARE(paramsOf(), params);
        // None of the edits may raise a prompt.
        QVERIFY(rec.log().isEmpty());
    }

    void newTemplate()
    {
        TemplateDict d = sampleDict();
        manage_temp m;
        m.setTemplates(kProcesses, &d);
        m.setNameCheck([](const QString &name) {
            return name == QLatin1String("used") ? QStringLiteral("in use in the device model") : QString();
        });
        zelk::prompt::Recorder rec;
        // Six answers in order: a duplicate, two odd names, one the name check refuses, an empty
        // name and "beta". The seventh, "gamma", is answered with false and is not added.
        for (const char *name : {"amp", "a,b", "..", "used", "", "beta"})
            rec.answerText(QLatin1String(name));
        rec.answerText(QStringLiteral("gamma"), false);
        for (int i = 0; i < 7; ++i)
            m.newTemplate();
        const QStringList log = rec.log();
        // Four of the refusals warn with "New Template Failed", among them the duplicate and the
        // name check's own message.
        QCOMPARE(log.filter("warning New Template Failed").size(), 4);
        QVERIFY(log.contains("warning New Template Failed: The specified name 'amp' already exists."));
        QVERIFY(log.contains("warning New Template Failed: in use in the device model"));
        QCOMPARE(d.size(), size_t(3));
        QStringList combo;
        for (int i = 0; i < m.comboTemplates->count(); ++i)
            combo << m.comboTemplates->itemText(i);
        // The new template appears between the existing ones in name order and becomes current.
        QCOMPARE(combo, (QStringList{"amp", "beta", "zeta"}));
        QCOMPARE(m.comboTemplates->currentText(), QStringLiteral("beta"));
        QCOMPARE(m.current(), d.at("beta").get());
        // A new template starts at offset 1, spinOffset's minimum.
        QCOMPARE(d.at("beta")->slotOffset, 1);
    }

    void switchingStores()
    {
        TemplateDict d = sampleDict();
        manage_temp m;
        m.setTemplates(kProcesses, &d);
        // Changing the base and then switching template stores "amp" with base 5.
        m.spinBase->setValue(5);
        m.selectTemplate(QStringLiteral("zeta"));
        QCOMPARE(d.at("amp")->baseSlot, 5);
        m.selectTemplate(QStringLiteral("amp"));
        // A tab change stores, and the instances follow the parameters.
        m.listSlots->topLevelItem(1)->setText(1, QString());
        m.tabWidget->setCurrentIndex(1);
        QCOMPARE(d.at("amp")->paramSlots.size(), 1);
        QCOMPARE(instanceRows(m), (QStringList{"AMP1-", "AMP2+", "AMP3-", "BMP7-"}));
        m.unselectAllInstances();
        QCOMPARE(instanceRows(m), (QStringList{"AMP1-", "AMP2-", "AMP3-", "BMP7-"}));
        m.selectAllInstances();
        QCOMPARE(instanceRows(m), (QStringList{"AMP1+", "AMP2+", "AMP3+", "BMP7+"}));
        m.tableInstance->clearSelection();
        // Selects the AMP2 and BMP7 rows through the view's selection model, which the "Selected"
        // buttons read.
        for (int row : {1, 3})
            m.tableInstance->selectionModel()->select(m.tableInstance->model()->index(row, 0),
                                                      QItemSelectionModel::Select);
        m.unselectSelectedInstances();
        QCOMPARE(instanceRows(m), (QStringList{"AMP1+", "AMP2-", "AMP3+", "BMP7-"}));
        m.unselectAllInstances();
        m.selectSelectedInstances();
        QCOMPARE(instanceRows(m), (QStringList{"AMP1-", "AMP2+", "AMP3-", "BMP7+"}));
        m.tabWidget->setCurrentIndex(0);
        // Returning to tab 0 stores the ticked instances.
        QCOMPARE(d.at("amp")->instanceNames, (QStringList{"AMP2", "BMP7"}));
        // A name the dictionary lacks leaves no current template.
        m.selectTemplate(QStringLiteral("nope"));
        QVERIFY(!m.current());
        m.saveCurrentTemplate();
        QCOMPARE(d.at("amp")->instanceNames, (QStringList{"AMP2", "BMP7"}));
    }

    void geometryKept()
    {
        // The trailing "true" opens the window maximized. The second number of ListSlots comes
        // back as column 0's width.
        zelk::writeControlSetting(QStringLiteral("30,40,500,600,true"),
                                  QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/PosSize"));
        zelk::writeControlSetting(QStringLiteral("300,120,90"),
                                  QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/ListSlots"));
        {
            // The inner scope destroys the dialog, which writes its geometry and widths back to
            // the settings.
            manage_temp m;
            QVERIFY(m.windowState() & Qt::WindowMaximized);
            QCOMPARE(m.listSlots->columnWidth(0), 120);
            m.listSlots->setColumnWidth(0, 140);
        }
        const QString stored = zelk::readControlSetting(
            QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/PosSize"));
        QVERIFY2(stored.endsWith(QLatin1String(",true")), qPrintable(stored));
        QVERIFY(zelk::readControlSetting(QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/ListSlots"))
                    .contains(QLatin1String(",140,")));
        // The instance table's widths are written even though nothing seeded that setting.
        QVERIFY(!zelk::readControlSetting(QStringLiteral("Home/Alarms/Outputs/Zelk Output/ManageTemplates/TableInstance"))
                     .isEmpty());
    }
};

// QTEST_MAIN supplies main(), which creates the application and runs every private slot.
QTEST_MAIN(TestManageTemplate)
#include "tst_managetemplate.moc"
