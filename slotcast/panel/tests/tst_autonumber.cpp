// Automatic numbering of the slot editor page: the dialog's presets, the
// numbering in display order with group steps, and the values it keeps.
#include "panel_fixture.h"

#include "slotcast/dialogs/autonumberdialog.h"
#include "widgets/buttongroupbox.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace slotcast;
using namespace slotcast::test;

using Sizes = QList<QPair<QString, int>>;

namespace {

QList<Row> groups(const Sizes &sizes)
{
    QList<Row> rows;
    for (const auto &g : sizes) {
        for (int i = 0; i < g.second; ++i)
            rows.append({QStringLiteral("%1%2").arg(g.first).arg(i, 4, 10, QLatin1Char('0')), g.first,
                         QString(), QString()});
    }
    return rows;
}

// What the dialog showed when it opened.
struct Shown
{
    bool offsetEnabled = false;
    int base = 0;
    int offset = 0;
    int mode = -1;
    QString group;
    QStringList groups;
};

// Answers the dialog: records what it shows, sets mode, base, offset and
// group as given (negative: leave), then accepts or cancels.
void answer(Page &p, Shown &shown, int mode, int base, int offset, const QString &group = QString(),
            bool accept = true)
{
    p.recorder.answerDialog([&shown, mode, base, offset, group, accept](QDialog *d) {
        auto *n = qobject_cast<autoNumberDialog *>(d);
        if (!n)
            return int(QDialog::Rejected);
        shown.offsetEnabled = n->spinOffset->isEnabled();
        shown.base = n->spinBase->value();
        shown.offset = n->spinOffset->value();
        shown.mode = n->selectGroup->selectedId();
        shown.group = n->comboGroup->currentText();
        for (int i = 0; i < n->comboGroup->count(); ++i)
            shown.groups << n->comboGroup->itemText(i);
        if (mode >= 0)
            n->selectGroup->find(mode)->click();
        if (base >= 0)
            n->spinBase->setValue(base);
        if (offset >= 0 && n->spinOffset->isEnabled())
            n->spinOffset->setValue(offset);
        if (!group.isNull())
            n->comboGroup->setCurrentIndex(n->comboGroup->findText(group));
        return int(accept ? QDialog::Accepted : QDialog::Rejected);
    });
}

QStringList numbers(int from, int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list << QString::number(from + i);
    return list;
}

} // namespace

class tst_autonumber : public QObject
{
    Q_OBJECT

private slots:
    // Runs first: the values kept start at 1 and 0.
    void firstOpening()
    {
        Page p(groups({{"A", 2}}));
        Shown shown;
        answer(p, shown, -1, -1, -1, QString(), false);
        p.page->autoNumber();
        QCOMPARE(shown.base, 1);
        QCOMPARE(shown.offset, 0);
        QCOMPARE(shown.mode, 0);
        QCOMPARE(p.recorder.log(), QStringList{"dialog Auto-Number Selection [autoNumberDialogBase]"});
        QCOMPARE(p.changed->count(), 0);
    }

    void numbering_data()
    {
        QTest::addColumn<Sizes>("sizes");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("base");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("expected");
        using G = Sizes;
        QTest::newRow("group steps") << G{{"A", 3}, {"B", 2}, {"C", 1}} << 0 << 1 << 100 << QString()
                                     << QStringList{"1", "2", "3", "101", "102", "201"};
        QTest::newRow("group of 150") << G{{"A", 150}, {"B", 1}, {"C", 1}} << 0 << 1 << 100 << QString()
                                      << numbers(1, 150) + QStringList{"201", "301"};
        QTest::newRow("group of exactly 100") << G{{"A", 100}, {"B", 1}} << 0 << 1 << 100 << QString()
                                              << numbers(1, 100) + QStringList{"101"};
        QTest::newRow("one group, offset 100") << G{{"A", 3}, {"B", 2}} << 2 << 1 << 100 << "B"
                                               << QStringList{"", "", "", "101", "102"};
        QTest::newRow("one group, offset 0") << G{{"A", 3}, {"B", 2}} << 2 << 1 << 0 << "B"
                                             << QStringList{"", "", "", "1", "2"};
        QTest::newRow("no offset") << G{{"A", 2}, {"B", 2}} << 0 << 5 << 0 << QString()
                                   << QStringList{"5", "6", "7", "8"};
        QTest::newRow("base 4000 over 200 rows") << G{{"A", 200}} << 0 << 4000 << 0 << QString()
                                                 << numbers(4000, 200);
    }
    void numbering()
    {
        QFETCH(Sizes, sizes);
        QFETCH(int, mode);
        QFETCH(int, base);
        QFETCH(int, offset);
        QFETCH(QString, group);
        QFETCH(QStringList, expected);
        Page p(groups(sizes));
        p.list()->sortByColumn(1, Qt::AscendingOrder);
        Shown shown;
        answer(p, shown, mode, base, offset, group);
        p.page->autoNumber();
        QVERIFY(shown.offsetEnabled);
        QCOMPARE(p.slotTexts(), expected);
        QCOMPARE(p.changed->count(), 1);
        if (base == 4000) {
            // Past the highest slot: shown, and marked by the check.
            QVERIFY(p.model().isValid(p.row("A0090")));
            QVERIFY(!p.model().isValid(p.row("A0091")));
            QVERIFY(p.page->statusLabel->text().contains(QStringLiteral("out of range")));
        }
    }

    void notSortedByGroup()
    {
        Page p(groups({{"A", 2}, {"B", 2}}));
        p.list()->sortByColumn(1, Qt::AscendingOrder);
        Shown first;
        answer(p, first, 0, 7, 50);
        p.page->autoNumber();
        QCOMPARE(p.slotTexts(), (QStringList{"7", "8", "57", "58"}));

        // Sorted by group again: both values come back.
        Shown again;
        answer(p, again, -1, -1, -1, QString(), false);
        p.page->autoNumber();
        QCOMPARE(again.base, 7);
        QCOMPARE(again.offset, 50);
        QVERIFY(again.offsetEnabled);

        // Sorted by process: the offset is off and forgotten, even on Cancel.
        p.list()->sortByColumn(0, Qt::AscendingOrder);
        Shown off;
        answer(p, off, -1, -1, -1, QString(), false);
        p.page->autoNumber();
        QVERIFY(!off.offsetEnabled);
        QCOMPARE(off.offset, 0);
        QCOMPARE(off.base, 7);
        p.list()->sortByColumn(1, Qt::AscendingOrder);
        Shown back;
        answer(p, back, 0, 1, -1);
        p.page->autoNumber();
        QCOMPARE(back.offset, 0);
        QCOMPARE(p.slotTexts(), (QStringList{"1", "2", "3", "4"}));

        // After a move by hand the list is sorted by nothing.
        p.makeCurrent("B0000");
        p.page->moveProcUp();
        Shown manual;
        answer(p, manual, -1, -1, -1, QString(), false);
        p.page->autoNumber();
        QVERIFY(!manual.offsetEnabled);
    }

    void selectedRows()
    {
        Page p(groups({{"A", 5}}));
        p.select({"A0001", "A0003"});
        Shown shown;
        answer(p, shown, -1, 10, -1);
        p.page->autoNumber();
        QCOMPARE(shown.mode, 1);  // two rows selected
        QCOMPARE(p.slotTexts(), (QStringList{"", "10", "", "11", ""}));

        // One row selected: "All" stays.
        p.select({"A0002"});
        Shown one;
        answer(p, one, -1, -1, -1, QString(), false);
        p.page->autoNumber();
        QCOMPARE(one.mode, 0);
    }

    void templateRowsAreLeftAlone_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expected");  // T0 A1 A2 T1 B1
        // The first row's group starts the walk even when the row is
        // template-assigned, so A steps from it; T1 takes no number and
        // B steps once from A's numbers.
        QTest::newRow("all") << 0 << QStringList{"4", "11", "12", "9", "21"};
        QTest::newRow("one group") << 2 << QStringList{"4", "", "", "9", "11"};
        QTest::newRow("selected") << 1 << QStringList{"4", "", "", "9", "11"};
    }
    void templateRowsAreLeftAlone()
    {
        QFETCH(int, mode);
        QFETCH(QStringList, expected);
        Page p({{"A1", "A", "", ""}, {"A2", "A", "", ""}, {"T1", "AT", "9", "Rack"},
                {"B1", "B", "", ""}, {"T0", "0", "4", "Rack"}});
        p.list()->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(p.order(), (QStringList{"T0", "A1", "A2", "T1", "B1"}));
        p.list()->selectAll();  // template rows cannot be selected
        p.page->setSelected(p.row("A1"), false);
        p.page->setSelected(p.row("A2"), false);
        Shown shown;
        answer(p, shown, mode, 1, 10, QStringLiteral("B"));
        p.page->autoNumber();
        QCOMPARE(p.slotTexts(), expected);
    }

    // The plug-in loads the rows again, or shows another output, while the
    // dialog is open (a reply its event loop delivered): the rows then in
    // the list are numbered, or, for another output, none.
    void rowsChangeWhileOpen_data()
    {
        QTest::addColumn<bool>("otherOutput");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("rows loaded again") << false << QStringList{"5", "6", "7"};
        QTest::newRow("another output") << true << QStringList{"", "", ""};
    }
    void rowsChangeWhileOpen()
    {
        QFETCH(bool, otherOutput);
        QFETCH(QStringList, expected);
        Page p(groups({{"A", 4}}));
        p.recorder.answerDialog([&p, otherOutput](QDialog *d) {
            p.fill(groups({{"B", 3}}));
            if (otherOutput)
                p.page->contentReplaced();
            qobject_cast<autoNumberDialog *>(d)->spinBase->setValue(5);
            return int(QDialog::Accepted);
        });
        p.page->autoNumber();
        QCOMPARE(p.order(), (QStringList{"B0000", "B0001", "B0002"}));
        QCOMPARE(p.slotTexts(), expected);
        QCOMPARE(p.changed->count(), otherOutput ? 0 : 1);
    }

    void groupCombo()
    {
        Page p({{"P1", "b", "", ""}, {"P2", "B", "", ""}, {"P3", "", "", ""}, {"P4", "B", "", ""},
                {"P5", "a", "", "Rack"}});
        p.makeCurrent("P4");
        Shown shown;
        answer(p, shown, -1, -1, -1, QString(), false);
        p.page->autoNumber();
        // Every group once, template rows' too, in plain text order.
        QCOMPARE(shown.groups, (QStringList{"", "B", "a", "b"}));
        QCOMPARE(shown.group, QStringLiteral("B"));
    }

    // The list hears of the rows a numbering, a paste or a clearing wrote,
    // not of every row of the list (its view then measured and repainted
    // every row for one slot): each run of neighbouring rows once, where it
    // stands after it was placed (rows that must move are placed, and the
    // list hears of them at their new places); more than a few rows in one
    // change over every row, sorted only when the order changed.
    void listHearsOfTheRowsWritten_data()
    {
        QTest::addColumn<int>("action");   // 0 number, 1 paste, 2 clear
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QList<int>>("ranges");   // first, last, ...
        QTest::addColumn<bool>("sorted");
        using L = QList<int>;
        QTest::newRow("one row numbered") << 0 << 0 << QStringList{"A0100"} << L{100, 100} << false;
        QTest::newRow("two rows numbered")
            << 0 << 0 << QStringList{"A0010", "A0020"} << L{10, 10, 20, 20} << false;
        QTest::newRow("neighbours numbered")
            << 0 << 0 << QStringList{"A0010", "A0011", "A0012"} << L{10, 12} << false;
        // Sorted by name: the numbers leave the order as it was.
        QTest::newRow("every row numbered") << 0 << 0 << QStringList() << L{0, 199} << false;
        QTest::newRow("one line pasted") << 1 << 0 << QStringList{"A0150"} << L{150, 150} << false;
        QTest::newRow("one row cleared") << 2 << 0 << QStringList{"A0042"} << L{42, 42} << false;
        // Sorted by slot: the numbered rows move to the end, each told there.
        QTest::newRow("rows that move") << 0 << 4 << QStringList{"A0010", "A0020"} << L{199, 199, 199, 199}
                                        << true;
    }
    void listHearsOfTheRowsWritten()
    {
        QFETCH(int, action);
        QFETCH(int, sortColumn);
        QFETCH(QStringList, rows);
        QFETCH(QList<int>, ranges);
        QFETCH(bool, sorted);
        Page p(groups({{"A", 200}}));
        if (action == 2) {
            for (const int row : p.page->rows())
                p.model().setSlot(row, QStringLiteral("5"));
        }
        p.list()->sortByColumn(sortColumn, Qt::AscendingOrder);
        p.select(rows);
        QSignalSpy spy(p.list()->model(), &QAbstractItemModel::dataChanged);
        QSignalSpy sorts(p.list()->model(), &QAbstractItemModel::layoutChanged);
        if (action == 0) {
            Shown shown;
            answer(p, shown, rows.isEmpty() ? 0 : 1, 7, -1);
            p.page->autoNumber();
        } else if (action == 1) {
            Page::setClipboard(rows.first() + QStringLiteral("\tA\t9\n"));
            p.page->pasteData();
        } else {
            p.page->clearSlots();
        }
        QList<int> heard;
        for (const QList<QVariant> &change : std::as_const(spy)) {
            const auto from = change.at(0).value<QModelIndex>();
            const auto to = change.at(1).value<QModelIndex>();
            QCOMPARE(from.column(), 0);
            QCOMPARE(to.column(), int(SlotModel::ColSlot));
            heard << from.row() << to.row();
        }
        QCOMPARE(heard, ranges);
        QCOMPARE(sorts.count() > 0, sorted);
        QCOMPARE(p.changed->count(), 1);
        // The order is the one a sort of every row gives.
        const QStringList shown = p.order();
        p.list()->sortByColumn(sortColumn, Qt::AscendingOrder);
        QCOMPARE(p.order(), shown);
        if (action == 1)
            QCOMPARE(p.slot(rows.first()), QStringLiteral("9"));
        else if (action == 2)
            QCOMPARE(p.slot(rows.first()), QString());
        else if (!rows.isEmpty())
            QCOMPARE(p.slot(rows.first()), QStringLiteral("7"));
    }
};

QTEST_MAIN(tst_autonumber)
#include "tst_autonumber.moc"
