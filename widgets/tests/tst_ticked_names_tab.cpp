// The template managers' instances tab: built with the names its manager
// gives, its texts, and the four tick steps under both rules of what
// counts as a selected row (a selected name cell; any selected cell).

#include "widgets/ticked_names.h"
#include "widgets/ticked_names_tab.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using zelk::TickedNamesModel;
using zelk::TickedNamesTab;

namespace {

// The object names passed to TickedNamesTab::add, in the order tab, its layout, table, button row
// and four buttons; built() checks each one back.
const TickedNamesTab::Names kNames{"tab", "tabLayout", "table", "buttonRow", {"b0", "b1", "b2", "b3"}};

// "name+" or "name-" per row.
QStringList ticks(const TickedNamesModel &rows)
{
    // Reads the model through name and isTicked, so a ticked C shows as "C+".
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r)
        out << rows.name(r) + (rows.isTicked(r) ? QLatin1Char('+') : QLatin1Char('-'));
    return out;
}

} // namespace

class TestTickedNamesTab : public QObject
{
    Q_OBJECT

private slots:
    // Checks that add puts a single tab into the widget, names its parts from kNames, and that
    // setTexts sets the name header and the four button captions.
    void built()
    {
        QTabWidget tabs;
        const TickedNamesTab t = TickedNamesTab::add(&tabs, kNames);
        QCOMPARE(tabs.count(), 1);
        QCOMPARE(tabs.widget(0), t.tab);
        QCOMPARE(t.tab->objectName(), QStringLiteral("tab"));
        QCOMPARE(t.tab->layout()->objectName(), QStringLiteral("tabLayout"));
        QCOMPARE(t.table->objectName(), QStringLiteral("table"));
        QCOMPARE(t.table->model(), t.rows);
        // The model's object name does not come from kNames; the tab gives it this name itself.
        QCOMPARE(t.rows->objectName(), QStringLiteral("instanceRows"));
        QVERIFY(t.tab->findChild<QHBoxLayout *>(QStringLiteral("buttonRow")));
        t.setTexts(QStringLiteral("Instance"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                                QStringLiteral("D")});
        const QStringList names{"b0", "b1", "b2", "b3"};
        const QStringList captions{"A", "B", "C", "D"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(t.buttons[size_t(i)]->objectName(), names[i]);
            QCOMPARE(t.buttons[size_t(i)]->text(), captions[i]);
        }
        // A row is needed before a cell's data can be read; of the texts checked below, only
        // "Instance" is passed in by the test, while "Enabled" and "Selected" come from the tab.
        t.rows->setRows({QStringLiteral("X")});
        QCOMPARE(t.rows->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Instance"));
        QCOMPARE(t.rows->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Enabled"));
        QCOMPARE(t.rows->index(0, 1).data().toString(), QStringLiteral("Selected"));
    }

    // selected: the cells selected, "row:column"; every row starts
    // unticked except C.
    void tick_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addColumn<bool>("onlySelected");
        // The Selected enum is stored as an int so the data table holds a plain type; tick()
        // converts it back.
        QTest::addColumn<int>("rule");   // TickedNamesTab::Selected
        QTest::addColumn<QStringList>("after");
        const int name = int(TickedNamesTab::Selected::NameCell);
        const int any = int(TickedNamesTab::Selected::AnyCell);
        QTest::newRow("all on") << true << false << name << QStringList{"A+", "B+", "C+", "D+"};
        QTest::newRow("all off") << false << false << any << QStringList{"A-", "B-", "C-", "D-"};
        // A's name cell and B's tick cell are selected.
        QTest::newRow("selected on, by name") << true << true << name << QStringList{"A+", "B-", "C+", "D-"};
        // With AnyCell, B's selected tick cell counts too, so B is ticked along with A; C stays
        // ticked from setRows.
        QTest::newRow("selected on, any cell") << true << true << any << QStringList{"A+", "B+", "C+", "D-"};
        // Unticking only selected rows leaves C ticked, since none of its cells is selected.
        QTest::newRow("selected off, any cell") << false << true << any << QStringList{"A-", "B-", "C+", "D-"};
    }
    void tick()
    {
        QFETCH(bool, on);
        QFETCH(bool, onlySelected);
        QFETCH(int, rule);
        QTabWidget tabs;
        const TickedNamesTab t = TickedNamesTab::add(&tabs, kNames);
        t.rows->setRows({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")},
                        {QStringLiteral("C")});
        QItemSelectionModel *selection = t.table->selectionModel();
        // Only single cells are selected, through the table's own selection model: A's name cell
        // and B's tick cell, which tells the two rules apart.
        selection->select(t.rows->index(0, TickedNamesModel::NameColumn), QItemSelectionModel::Select);
        selection->select(t.rows->index(1, TickedNamesModel::TickColumn), QItemSelectionModel::Select);
        t.tick(on, onlySelected, TickedNamesTab::Selected(rule));
        // QTEST compares the rows against the "after" column of the current data row.
        QTEST(ticks(*t.rows), "after");
    }
};

QTEST_MAIN(TestTickedNamesTab)
#include "tst_ticked_names_tab.moc"
