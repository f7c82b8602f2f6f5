// The two bulk dialogs of the database-output page: the Set Selected
// Processes form (names, texts, start state, tab order, the Set / Clear
// coupling, what it hands back) and Manage Templates on the PUMP processes
// (the lists a prefix gives, the editors and the row, the prefix lock, the
// default texts, the for-each buttons, the ticks, the stored layout and a
// use started on a dialog used before).

#include "logvault/constants.h"
#include "logvault/dialogs/managetemp.h"
#include "logvault/dialogs/setdefaults.h"

#include "widgets/control_settings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>

using namespace logvault;

namespace {

// Seven records. Only PUMP1_FLOW carries a device, group, level 4 and an OK text; the others keep
// what a bare cProcess holds. PUMP1 and PUMP2 each have FLOW and TEMP. PUMP3 has FLOW only.
// PUMP2_OVERFLOW also ends in FLOW but cuts to a stem with no records.
ProcessMap pumps()
{
    ProcessMap map;
    for (const char *n : {"PUMP1_FLOW", "PUMP1_TEMP", "PUMP2_FLOW", "PUMP2_TEMP", "PUMP3_FLOW", "ANY_PUMP",
                          "PUMP2_OVERFLOW"})
        map.emplace(QLatin1String(n), std::make_unique<cProcess>(QLatin1String(n)));
    // Only this record is filled in, so a row for any other parameter shows empty fields and level
    // 0.
    cProcess *flow = findProcess(map, QStringLiteral("PUMP1_FLOW"));
    flow->Device = QStringLiteral("PUMP1");
    flow->UserGroup = QStringLiteral("Operators");
    flow->Level = 4;
    flow->OK = QStringLiteral("PUMP1_FLOW OK");
    return map;
}

// Each top-level item becomes its cells joined with '|', so an empty cell shows as two bars side
// by side. For example, "TEMP|||0||||||" is TEMP with an empty device and group, level 0 and six
// empty texts.
QStringList rowTexts(const QTreeWidget *list)
{
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// The display text of column 0, the device name, for each row of the table's model.
QStringList column0(const QTableView *table)
{
    QStringList out;
    for (int r = 0; r < table->model()->rowCount(); ++r)
        out << table->model()->index(r, 0).data().toString();
    return out;
}

// A cell of the device table, as the view reads and writes it.
QModelIndex cell(const QTableView *table, int row, int column)
{
    return table->model()->index(row, column);
}

// What the dialog shows: the tab, the prefix field, the rows and the
// current one, the devices with their ticks, the editors, the sort.
QStringList shown(const manage_temp &m)
{
    // The first entries are the tab index and the prefix text. " editable" is added while the
    // prefix field is enabled, so a locked prefix never compares equal to an unlocked one with the
    // same text.
    QStringList out{QString::number(m.tabWidget->currentIndex()),
                    m.editPrefix->text() + (m.editPrefix->isEnabled() ? QStringLiteral(" editable") : QString())};
    out << rowTexts(m.listSlots);
    out << QStringLiteral("current ") + (m.listSlots->currentItem() ? m.listSlots->currentItem()->text(0) : QString());
    // Each device row is its name, a space, the column-1 text and the check state as a number.
    // With Qt::CheckState, 0 is unticked and 2 is ticked.
    for (int r = 0; r < m.tableInstance->model()->rowCount(); ++r)
        out << cell(m.tableInstance, r, 0).data().toString() + QLatin1Char(' ')
                + cell(m.tableInstance, r, 1).data().toString()
                + QString::number(cell(m.tableInstance, r, 1).data(Qt::CheckStateRole).toInt());
    for (const QLineEdit *field : {m.deviceText, m.groupText, m.okText, m.failText, m.ackText, m.ignoreText,
                                   m.unknownText, m.latchedText})
        out << field->text();
    out << QString::number(m.levelCombo->currentIndex());
    // The header's sort column and order are compared as well, so a sort left on another column by
    // an earlier use shows up.
    out << QStringLiteral("sorted %1 %2")
               .arg(m.listSlots->header()->sortIndicatorSection())
               .arg(int(m.listSlots->header()->sortIndicatorOrder()));
    // The dialog's default OK text is added last, so two dialogs also have to agree on it.
    out << m.defaultText(kOk);
    return out;
}

} // namespace

// Each slot builds its own dialogs. storedLayout expects a closed Manage Templates dialog to leave
// its layout in the control settings, where the next dialog reads it.
class TestLogvaultDialogs : public QObject
{
    Q_OBJECT

private slots:
    // Set Selected Processes starts from the shown process's device, group
    // and level; a level outside 1 to 5 as "Not set"; none shown, as it was.
    void setDefaultsStartsFromShown()
    {
        // Each pair is a record level and the combo index it should give. Levels 4 and 1 map to
        // the same index, while 0 and the out-of-range 9 both land on 0, "Not set".
        const int levels[][2] = {{4, 4}, {1, 1}, {0, 0}, {9, 0}};   // the record's, the combo's index
        for (const auto &level : levels) {
            cProcess shown(QStringLiteral("PUMP1_FLOW"));
            shown.Device = QStringLiteral("PUMP1");
            shown.UserGroup = QStringLiteral("Operators");
            shown.Level = level[0];
            setDefaults d;
            d.startFrom(&shown);
            QCOMPARE(d.deviceEdit->text(), QStringLiteral("PUMP1"));
            QCOMPARE(d.groupEdit->text(), QStringLiteral("Operators"));
            QCOMPARE(d.levelCombo->currentIndex(), level[1]);
        }
        // With no record, startFrom leaves the fields as constructed: an empty device and combo
        // index 0.
        setDefaults none;
        none.startFrom(nullptr);
        QCOMPARE(none.deviceEdit->text(), QString());
        QCOMPARE(none.levelCombo->currentIndex(), 0);
    }

    void setDefaultsForm()
    {
        setDefaults d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Set Selected Processes"));
        QVERIFY(!d.isSizeGripEnabled());
        QCOMPARE(d.layout()->sizeConstraint(), QLayout::SetFixedSize);
        // The layout fixes the size, so only lower bounds are checked.
        QVERIFY(d.width() >= 400 && d.height() >= 372);
        // Six items are "Not set" plus levels 1 to 5, so the index equals the level, as item 5
        // shows.
        QCOMPARE(d.levelCombo->count(), 6);
        QCOMPARE(d.levelCombo->itemText(5), QStringLiteral("5 - Major Alarm"));
        // Each pair is an after-name field and its starting text. The matching before-name field
        // is named with "Text2" and starts empty.
        const char *suffixes[][2] = {{"okText", " OK"},           {"failText", " fail"},
                                     {"ackText", " ack."},        {"ignoreText", " ignore"},
                                     {"unknownText", " unknown"}, {"latchedText", " latched"}};
        for (const auto &s : suffixes) {
            auto *after = d.findChild<QLineEdit *>(QLatin1String(s[0]));
            QVERIFY2(after, s[0]);
            QCOMPARE(after->text(), QLatin1String(s[1]));
            // Drops the trailing "Text" and adds "Text2". For example, "okText" has 6 characters,
            // left(2) gives "ok", and the result is "okText2".
            auto *before = d.findChild<QLineEdit *>(QLatin1String(s[0]).left(qstrlen(s[0]) - 4) + "Text2");
            QVERIFY(before);
            QCOMPARE(before->text(), QString());
        }
        // Every box unticked, every editor disabled.
        for (QCheckBox *box : d.findChildren<QCheckBox *>())
            QVERIFY2(!box->isChecked(), qPrintable(box->objectName()));
        // 19 boxes are a Set and a Clear box for each of the nine settings, plus checkAltId.
        QCOMPARE(d.findChildren<QCheckBox *>().size(), 19);
        int editors = 0;
        for (QLineEdit *field : d.findChildren<QLineEdit *>()) {
            QVERIFY(!field->isEnabled());
            ++editors;
        }
        QVERIFY(!d.levelCombo->isEnabled());
        // 15 editors are fourteen line edits (device, group and a before/after pair for each of
        // six texts) plus the level combo.
        QCOMPARE(editors + 1, 15);
        QCOMPARE(d.checkAltId->text(), QStringLiteral("Use device Alt_Id"));
        QCOMPARE(d.buttonOk->text(), QStringLiteral("&OK"));
        QCOMPARE(d.buttonOk->shortcut(), QKeySequence(QStringLiteral("Alt+O")));
        QVERIFY(d.buttonOk->isDefault());
        QCOMPARE(d.buttonCancel->text(), QStringLiteral("&Cancel"));
        QCOMPARE(d.buttonCancel->shortcut(), QKeySequence(QStringLiteral("Alt+C")));
        // The tab order.
        QList<QWidget *> expected{d.deviceEdit, d.groupEdit, d.levelCombo,
                                  d.checkSetOk, d.checkClearOk, d.okText,
                                  d.checkSetFail, d.checkClearFail, d.failText,
                                  d.checkSetAck, d.checkClearAck, d.ackText,
                                  d.checkSetIgnore, d.checkClearIgnore, d.ignoreText,
                                  d.checkSetUnknown, d.checkClearUnknown, d.unknownText,
                                  d.checkSetLatch, d.checkClearLatch, d.latchedText,
                                  d.buttonOk, d.buttonCancel};
        // From each expected widget, this walks the focus chain past widgets that take no focus,
        // such as labels and group boxes. The first focusable widget reached must be the next
        // expected one.
        for (int i = 1; i < expected.size(); ++i) {
            QWidget *w = expected.at(i - 1);
            QWidget *next = w->nextInFocusChain();
            while (next && next != expected.at(i) && !next->isAncestorOf(expected.at(i))
                   && next->focusPolicy() == Qt::NoFocus)
                next = next->nextInFocusChain();
            QCOMPARE(next, expected.at(i));
        }
    }

    // One row per coupled setting. The text rows name two editors, the before and after fields,
    // both driven by the one Set box.
    void coupling_data()
    {
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("clear");
        QTest::addColumn<QStringList>("editors");
        QTest::newRow("device") << "checkSetDevice" << "checkClearDevice" << QStringList{"deviceEdit"};
        QTest::newRow("group") << "checkSetGroup" << "checkClearGroup" << QStringList{"groupEdit"};
        QTest::newRow("level") << "checkSetLevel" << "checkClearLevel" << QStringList{"levelCombo"};
        QTest::newRow("ok") << "checkSetOk" << "checkClearOk" << QStringList{"okText2", "okText"};
        QTest::newRow("fail") << "checkSetFail" << "checkClearFail" << QStringList{"failText2", "failText"};
        QTest::newRow("latched") << "checkSetLatch" << "checkClearLatch"
                                 << QStringList{"latchedText2", "latchedText"};
    }
    // Ticking Clear first enables no editor. Ticking Set then enables the editors and disables
    // Clear but leaves its tick, and unticking Set disables them again and frees Clear.
    void coupling()
    {
        QFETCH(QString, set);
        QFETCH(QString, clear);
        QFETCH(QStringList, editors);
        setDefaults d;
        auto *setBox = d.findChild<QCheckBox *>(set);
        auto *clearBox = d.findChild<QCheckBox *>(clear);
        // Clear first: it enables nothing; Set then disables it, ticked.
        clearBox->click();
        for (const QString &e : editors)
            QVERIFY(!d.findChild<QWidget *>(e)->isEnabled());
        setBox->click();
        for (const QString &e : editors)
            QVERIFY(d.findChild<QWidget *>(e)->isEnabled());
        QVERIFY(!clearBox->isEnabled());
        QVERIFY(clearBox->isChecked());
        setBox->click();
        for (const QString &e : editors)
            QVERIFY(!d.findChild<QWidget *>(e)->isEnabled());
        QVERIFY(clearBox->isEnabled());
    }

    // settings() reads a ticked Clear box even while Set has disabled it, so Fail reports both set
    // and clear. applyBulkSettings writes every set text before clearing, so such a record ends
    // with an empty Fail text.
    void handsBack()
    {
        setDefaults d;
        d.checkClearFail->click();
        d.checkSetFail->click();   // disables the ticked Clear box
        d.checkAltId->setTristate(true);
        // A tristate box in its partial state counts as ticked.
        d.checkAltId->setCheckState(Qt::PartiallyChecked);
        d.checkSetOk->click();
        d.okText2->setText(QStringLiteral(">"));
        // Index 2 comes back as level 2, because combo index and level match.
        d.levelCombo->setCurrentIndex(2);
        const BulkSettings s = d.settings();
        QVERIFY(s.texts[kBulkFail].set && s.texts[kBulkFail].clear);
        QVERIFY(s.altId);
        QVERIFY(s.texts[kBulkOk].set);
        QCOMPARE(s.texts[kBulkOk].before, QStringLiteral(">"));
        // " OK" is the after field's starting text, untouched here.
        QCOMPARE(s.texts[kBulkOk].after, QStringLiteral(" OK"));
        QCOMPARE(s.level, 2);
        // Boxes never clicked stay false, even though the level combo was changed.
        QVERIFY(!s.setDevice && !s.clearDevice && !s.setLevel);
    }

    void templateLists()
    {
        const ProcessMap map = pumps();
        manage_temp m(&map, [] { return TextDefaults(); });
        QCOMPARE(m.windowTitle(), QStringLiteral("Manage Templates"));
        QVERIFY(m.isSizeGripEnabled());
        QVERIFY(m.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QVERIFY(m.width() >= 873 && m.height() >= 839);
        QCOMPARE(m.listSlots->headerItem()->text(6), QStringLiteral("Ignore"));
        QCOMPARE(m.listSlots->headerItem()->text(7), QStringLiteral("Ack"));
        QCOMPARE(m.buttonOk->text(), QStringLiteral("Create &Outputs"));
        // With an empty prefix field the list has no rows.
        QCOMPARE(m.listSlots->topLevelItemCount(), 0);

        // The prefix lists the names that begin with it, minus the prefix: FLOW and TEMP. Each row
        // takes its record's fields.
        m.editPrefix->setText(QStringLiteral("PUMP1_"));
        QCOMPARE(rowTexts(m.listSlots),
                 (QStringList{"FLOW|PUMP1|Operators|4|PUMP1_FLOW OK|||||", "TEMP|||0||||||"}));
        // The devices offered are the stems that have a record for every parameter. PUMP3 lacks
        // TEMP, and PUMP2_OVERFLOW cuts to the stem "PUMP2_OVE", which has none.
        QCOMPARE(column0(m.tableInstance), (QStringList{"PUMP1", "PUMP2"}));
        QCOMPARE(cell(m.tableInstance, 0, 1).data().toString(), QStringLiteral("Selected"));
        QCOMPARE(cell(m.tableInstance, 0, 1).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(m.tableInstance->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Device"));
        QCOMPARE(m.tableInstance->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enabled"));
        QCOMPARE(m.tableInstance->selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(m.tableInstance->selectionMode(), QAbstractItemView::MultiSelection);
        // The first row becomes current and fills the editors, so the device reads PUMP1 and the
        // level combo reads 4.
        QCOMPARE(m.listSlots->currentItem()->text(0), QStringLiteral("FLOW"));
        QCOMPARE(m.deviceText->text(), QStringLiteral("PUMP1"));
        QCOMPARE(m.levelCombo->currentIndex(), 4);

        // Each keystroke rebuilds; no underscore: "_FLOW", "_TEMP", no instance.
        m.editPrefix->setText(QStringLiteral("PUMP1"));
        QCOMPARE(rowTexts(m.listSlots).size(), 2);
        QCOMPARE(m.listSlots->topLevelItem(0)->text(0), QStringLiteral("_FLOW"));
        QCOMPARE(m.tableInstance->model()->rowCount(), 0);
        m.editPrefix->setText(QStringLiteral("TANK"));
        QCOMPARE(m.listSlots->topLevelItemCount(), 0);
        QCOMPARE(m.tableInstance->model()->rowCount(), 0);
        // Changing only the prefix never locks it.
        QVERIFY(m.editPrefix->isEnabled());

        // The first edit of a field locks the prefix.
        m.editPrefix->setText(QStringLiteral("PUMP1_"));
        m.okText->setText(QStringLiteral("edited"));
        QCOMPARE(m.listSlots->currentItem()->text(4), QStringLiteral("edited"));
        QVERIFY(!m.editPrefix->isEnabled());
        QCOMPARE(m.rows().at(0).texts[kBulkOk], QStringLiteral("edited"));
        QCOMPARE(m.prefixText(), QStringLiteral("PUMP1_"));
        // The ticks.
        m.tableInstance->selectRow(1);
        m.selectSelectedInstances();
        QCOMPARE(m.tickedInstances(), QStringList{"PUMP2"});
        m.selectAllInstances();
        QCOMPARE(m.tickedInstances(), (QStringList{"PUMP1", "PUMP2"}));
        // Device names can be typed over, and tickedInstances reports the typed name for a ticked
        // row.
        QVERIFY(m.tableInstance->model()->flags(cell(m.tableInstance, 1, 0)) & Qt::ItemIsEditable);
        QVERIFY(m.tableInstance->model()->setData(cell(m.tableInstance, 1, 0), QStringLiteral("typed")));
        // Both deselect calls clear every tick before row 1 alone is ticked through the model.
        m.deselectSelectedInstances();
        m.deselectAllInstances();
        QVERIFY(m.tableInstance->model()->setData(cell(m.tableInstance, 1, 1), Qt::Checked, Qt::CheckStateRole));
        QCOMPARE(m.tickedInstances(), QStringList{"typed"});
    }

    // A page keeps one dialog and starts each use with start(): after a
    // use that edited a row (the prefix locked), ticked devices, went to
    // the devices and sorted on another column, a use shows what a new
    // dialog given the same prefix shows.
    void startedAfterAUse_data()
    {
        // Each row is a prefix for the second start: rows with devices, rows with none, no rows,
        // and an empty prefix.
        QTest::addColumn<QString>("prefix");
        QTest::newRow("rows and devices") << "PUMP1_";
        QTest::newRow("rows, no device") << "PUMP1";
        QTest::newRow("no row") << "TANK";
        QTest::newRow("no prefix") << "";
    }
    void startedAfterAUse()
    {
        QFETCH(QString, prefix);
        const ProcessMap map = pumps();
        // The reference is a new dialog given the same group and prefix that start() gets below.
        manage_temp fresh(&map, [] { return TextDefaults(); });
        fresh.setGroup(QStringLiteral("Shift"));
        fresh.editPrefix->setText(prefix);
        manage_temp used(&map, [] { return TextDefaults(); });
        // The earlier use locks the prefix, ticks and selects devices, moves to the devices tab
        // and sorts on column 4.
        used.start(QStringLiteral("PUMP1_"), QStringLiteral("Old"));
        used.listSlots->setCurrentItem(used.listSlots->topLevelItem(1));
        used.okText->setText(QStringLiteral("edited"));
        used.selectAllInstances();
        used.tableInstance->selectRow(1);
        used.tabWidget->setCurrentIndex(1);
        used.listSlots->sortByColumn(4, Qt::DescendingOrder);
        QVERIFY(!used.editPrefix->isEnabled());
        // A second start() must undo all of that, and the selection as well, so the dialog shows
        // what the new one shows.
        used.start(prefix, QStringLiteral("Shift"));
        QCOMPARE(shown(used), shown(fresh));
        QVERIFY(!used.tableInstance->selectionModel()->hasSelection());
        // The group default text is the group given to the latest start(), not "Old".
        used.setGroupDefaultText();
        QCOMPARE(used.groupText->text(), QStringLiteral("Shift"));
        // The rows follow the editors again, as in a new dialog.
        if (used.listSlots->currentItem()) {
            used.failText->setText(QStringLiteral("again"));
            QCOMPARE(used.rows().at(0).texts[kBulkFail], QStringLiteral("again"));
            QVERIFY(!used.editPrefix->isEnabled());
        }
    }

    // With no rows, clearAllText adds no row but still locks the prefix.
    void clearAllWithoutRow()
    {
        const ProcessMap map = pumps();
        manage_temp m(&map, [] { return TextDefaults(); });
        m.editPrefix->setText(QStringLiteral("TANK"));
        m.clearAllText();
        QVERIFY(!m.editPrefix->isEnabled());
        QCOMPARE(m.listSlots->topLevelItemCount(), 0);
    }

    void defaultTexts_data()
    {
        QTest::addColumn<bool>("altId");
        QTest::addColumn<QString>("ok");
        QTest::newRow("device name") << false << "PUMP1_FLOW OK";
        // With altId on, the default OK text uses "%alt_id%" where the device name would stand.
        QTest::newRow("alt id") << true << "%alt_id%_FLOW OK";
    }
    void defaultTexts()
    {
        QFETCH(bool, altId);
        QFETCH(QString, ok);
        const ProcessMap map = pumps();
        TextDefaults d;
        d.altId = altId;
        d.separators = {QStringLiteral("_"), QStringLiteral("<sp>"), QStringLiteral("<sp>")};
        d.level = 2;
        // Counts calls of the defaults function. The lambda holds d by reference, so later changes
        // to d reach the dialog.
        int reads = 0;
        manage_temp m(&map, [&] {
            ++reads;
            return d;
        });
        m.setGroup(QStringLiteral("Pumps"));
        m.editPrefix->setText(QStringLiteral("PUMP1_"));
        m.setOkDefaultText();
        QCOMPARE(m.okText->text(), ok);
        // Read anew each time.
        d.texts[kOk] = QStringLiteral("Good");
        m.setOkDefaultText();
        QVERIFY(m.okText->text().endsWith(QStringLiteral(" Good")));
        // At least two calls show that the defaults are fetched again for each default button, not
        // kept from construction.
        QVERIFY(reads >= 2);
        // Each row its own defaults.
        m.setAllParamsDefaultText();
        const QList<TemplateRow> rows = m.rows();
        QCOMPARE(rows.size(), 2);
        for (const TemplateRow &row : rows) {
            QCOMPARE(row.device, QStringLiteral("PUMP1"));
            QCOMPARE(row.group, QStringLiteral("Pumps"));
            QCOMPARE(row.level, 2);
            QVERIFY2(row.texts[kBulkFail].contains(row.parameter), qPrintable(row.texts[kBulkFail]));
        }
        // Clearing empties the device and texts of every row and sets the level to 0.
        m.clearAllParamsText();
        for (const TemplateRow &row : m.rows())
            QVERIFY(row.device.isEmpty() && row.level == 0 && row.texts[kBulkOk].isEmpty());
    }

    void storedLayout()
    {
        const ProcessMap map = pumps();
        {
            manage_temp m(&map, [] { return TextDefaults(); });
            m.resize(900, 860);
            m.listSlots->setColumnWidth(0, 123);
        }
        for (QLatin1String key : {settings::kTemplatesPosSize, settings::kTemplatesListSlots,
                                  settings::kTemplatesSplitter, settings::kTemplatesTableInstance})
            QVERIFY2(!zelk::readControlSetting(QString(key)).isEmpty(), key.data());
        // A new dialog takes back the stored size and the first column's width.
        manage_temp again(&map, [] { return TextDefaults(); });
        QCOMPARE(again.size(), QSize(900, 860));
        QCOMPARE(again.listSlots->columnWidth(0), 123);
        // Stored values that make no sense change nothing and break nothing.
        zelk::writeControlSetting(QStringLiteral("x,y"), QString(settings::kTemplatesPosSize));
        zelk::writeControlSetting(QStringLiteral("1,2,3,4,5,6,7,8,9,10,11,12,13,14"),
                                  QString(settings::kTemplatesListSlots));
        manage_temp odd(&map, [] { return TextDefaults(); });
        QVERIFY(odd.width() >= 873);
    }
};

// Creates the application object that the widgets need, then runs every private slot.
QTEST_MAIN(TestLogvaultDialogs)
#include "tst_dialogs.moc"
