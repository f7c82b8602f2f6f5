// The slot editor page: its form, the check, slot entry, ordering, moves,
// clearing, copy and paste, and when it reports a change.
#include "panel_fixture.h"

#include "slotcast/constants.h"
#include "slotcast/records/slot.h"
#include "widgets/control_settings.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>

using namespace slotcast;
using namespace slotcast::test;
using Kind = zelk::prompt::Kind;

namespace {

// Pieces of the status label's rich text; the check_data rows show them joined in this order:
// heading, then duplicates, then out of range.
const QString kWarning = QStringLiteral("<h1>Warning</h1>");
const QString kDuplicates = QStringLiteral("\nThere are duplicates.");
const QString kOutOfRange = QStringLiteral("<p>There are entries out of range (1-4090).");

// Rows P0, P1, ... all in group G with no template, so a row's number is the index of its slot in
// slotList.
QList<Row> rowsWithSlots(const QStringList &slotList)
{
    QList<Row> rows;
    for (int i = 0; i < slotList.size(); ++i)
        rows.append({QStringLiteral("P%1").arg(i), QStringLiteral("G"), slotList[i], QString()});
    return rows;
}

// A small system: two groups, one template-assigned row.
QList<Row> sample()
{
    // Delta is template-assigned (instance I1 from the fixture) and Bravo has no slot; sorted by
    // process as a fresh page is, slotTexts lists them Alpha, Bravo, Charlie, Delta.
    return {{QStringLiteral("Alpha"), QStringLiteral("Pumps"), QStringLiteral("5"), QString()},
            {QStringLiteral("Bravo"), QStringLiteral("Pumps"), QString(), QString()},
            {QStringLiteral("Charlie"), QStringLiteral("Amps"), QStringLiteral("101"), QString()},
            {QStringLiteral("Delta"), QStringLiteral("Amps"), QStringLiteral("7"), QStringLiteral("Rack")}};
}

} // namespace

class tst_panel : public QObject
{
    Q_OBJECT

private slots:
    // The fixed look of an empty page: captions, tips, ranges, colours and the list's setup, none
    // of it depending on rows.
    void form()
    {
        Page p;
        dialog *d = p.page.get();
        QCOMPARE(d->topLabel->text(), QStringLiteral("<h1>Alarm ZELK Output</h1>"));
        QCOMPARE(d->topLabel->toolTip(), QStringLiteral("Selected Output Module"));
        QCOMPARE(d->topLabel->frameShadow(), QFrame::Sunken);
        QVERIFY(d->topLabel->wordWrap());
        QCOMPARE(d->infodriverNumber->minimum(), 0);
        QCOMPARE(d->infodriverNumber->maximum(), 999);
        QCOMPARE(d->infodriverNumber->value(), 0);
        QCOMPARE(d->infodriverNumber->minimumWidth(), 100);
        QCOMPARE(d->infodriverNumber->whatsThis(),
                 QStringLiteral("This is the infodriver device number that the output module will "
                                "connect to, valid numbers a 1-998."));
        QCOMPARE(d->statusLabel->text(), QString());
        // The status colour is red from the start, while the text is still empty.
        QCOMPARE(d->statusLabel->palette().color(QPalette::WindowText), QColor(0xFF, 0, 0));
        // Both move buttons start disabled, as no row is current yet, and repeat while held.
        for (QPushButton *b : {d->upButton, d->downButton}) {
            QVERIFY(!b->isEnabled());
            QVERIFY(b->autoRepeat());
            QVERIFY(!b->icon().isNull());
        }
        QVERIFY(!d->navToProc->isEnabled());
        QCOMPARE(d->copy->whatsThis(),
                 QStringLiteral("Copy the selection to the clipboard for use in external "
                                "applications such as MS Exel."));
        QCOMPARE(d->paste->whatsThis(),
                 QStringLiteral("Paste the clipboard, from external applications such as MS Exel."));
        QCOMPARE(d->minimumSize(), QSize(723, 705));
        QCOMPARE(d->layout()->contentsMargins(), QMargins(11, 11, 11, 11));
        QCOMPARE(d->layout()->spacing(), 6);

        // Buttons are found by object name, so renaming a widget in the form breaks this table; an
        // empty tip means the button has none.
        const struct { const char *name; const char *text; const char *tip; } buttons[] = {
            {"upButton", "Move Up", "Manually re-order"},
            {"downButton", "Move Down", "Manually re-order"},
            {"manTemp", "Manage Templates", ""},
            {"autoNum", "Auto Number", "Auto number the infodriver slots"},
            {"clearSlotsButton", "Clear All Slots", "Clear the slots"},
            {"copy", "Copy to Clipboard", "Copy to Clipboard"},
            {"paste", "Paste from Clipboard", "Paste from clipboard"},
            {"navToProc", "Edit Process", "Edit the current process"},
        };
        for (const auto &b : buttons) {
            auto *button = d->findChild<QPushButton *>(QLatin1String(b.name));
            QVERIFY2(button, b.name);
            QCOMPARE(button->text(), QLatin1String(b.text));
            QCOMPARE(button->toolTip(), QLatin1String(b.tip));
        }

        SlotListView *list = p.list();
        QCOMPARE(list->objectName(), QStringLiteral("procList"));
        QVERIFY(list->uniformRowHeights());
        QStringList headers;
        for (int c = 0; c < list->model()->columnCount(); ++c)
            headers << list->model()->headerData(c, Qt::Horizontal).toString();
        // The captions are read through the view's model, which setHeaderLabels filled.
        QCOMPARE(headers, (QStringList{"Process", "Group", "Dev Type", "Instance", "Infodriver Slot"}));
        QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
        QVERIFY(list->allColumnsShowFocus());
        QVERIFY(list->header()->stretchLastSection());
        QVERIFY(list->header()->isSortIndicatorShown());
        // A fresh page sorts by process ascending; the other tests rely on this first order.
        QCOMPARE(list->sortColumn(), 0);
        QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);

        // Both actions belong to the page with a widget-with-children context, so their shortcuts
        // act only while focus is inside the page.
        const struct { const char *name; const char *text; const char *icon; QKeySequence key; } actions[] = {
            {"copy", "&Copy", "copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
            {"paste", "&Paste", "paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
        };
        for (const auto &a : actions) {
            auto *action = d->findChild<QAction *>(QLatin1String(a.name));
            QVERIFY2(action, a.name);
            QCOMPARE(action->text(), QLatin1String(a.text));
            QCOMPARE(action->shortcut(), a.key);
            QCOMPARE(action->shortcutContext(), Qt::WidgetWithChildrenShortcut);
            QVERIFY(!action->icon().isNull());
            QVERIFY(d->actions().contains(action));
        }
    }

    // Worked cases: 12 twice is a duplicate; 5000 and 4091 lie past 4090, 4090 itself is fine. '
    // 12 ' reads as 12 and '+13' as 13, so all four of that row are duplicates. 'abc', '-3', '0'
    // and '12abc' are all marked yet no duplicate is reported, so '12abc' counts as out of range,
    // not as 12. Empty slots are never marked, and with nothing marked the status is empty.
    void check_data()
    {
        QTest::addColumn<QStringList>("slotList");
        QTest::addColumn<QString>("invalid");  // one letter a row: x marked, . not
        QTest::addColumn<QString>("status");
        QTest::newRow("duplicates and out of range")
            << QStringList{"12", "12", "5000", "3"} << "xxx." << kWarning + kDuplicates + kOutOfRange;
        QTest::newRow("highest slot and one past it")
            << QStringList{"4090", "4091"} << ".x" << kWarning + kOutOfRange;
        QTest::newRow("three rows share a slot") << QStringList{"7", "7", "7", ""} << "xxx."
                                                 << kWarning + kDuplicates;
        QTest::newRow("blanks around a number") << QStringList{" 12 ", "12", "+13", "13"} << "xxxx"
                                                << kWarning + kDuplicates;
        QTest::newRow("letters, negatives, zero")
            << QStringList{"abc", "-3", "0", "12abc", "1"} << "xxxx." << kWarning + kOutOfRange;
        QTest::newRow("all fine") << QStringList{"1", "", "2"} << "..." << QString();
    }
    void check()
    {
        QFETCH(QStringList, slotList);
        QFETCH(QString, invalid);
        QFETCH(QString, status);
        Page p(rowsWithSlots(slotList));
        // The check returns true in every case here, marked rows or not.
        QVERIFY(p.page->checkForDuplicates());
        QString marks;
        for (int i = 0; i < slotList.size(); ++i) {
            const QString name = QStringLiteral("P%1").arg(i);
            const bool valid = p.model().isValid(p.row(name));
            marks += valid ? QLatin1Char('.') : QLatin1Char('x');
            // An invalid row shows a yellow background in column 0, red slot text and a dark red
            // highlight brush; a valid row's background is not yellow.
            const QBrush base = p.shown(name, 0, Qt::BackgroundRole).value<QBrush>();
            QCOMPARE(base.color() == QColor(0xFF, 0xFF, 0), !valid);
            if (!valid) {
                QCOMPARE(p.shown(name, 4, Qt::ForegroundRole).value<QBrush>().color(), QColor(0xFF, 0, 0));
                QCOMPARE(p.shown(name, 0, zelk::ModuleListView::HighlightRole).value<QBrush>().color(),
                         QColor(0x80, 0, 0));
            }
        }
        QCOMPARE(marks, invalid);
        QCOMPARE(p.page->statusLabel->text(), status);
        // A second check after a fix clears the marks and the status.
        for (const int row : p.page->rows())
            p.model().setSlot(row, QString());
        // After every slot is emptied a second check clears both the marks and the status.
        p.page->checkForDuplicates();
        QCOMPARE(p.page->statusLabel->text(), QString());
        QVERIFY(p.model().isValid(p.row("P0")));
    }

    // Accepted text is stored in plain number form: '012' and ' 12 ' become '12', '0' becomes
    // empty. Refused text stays in the cell as typed and raises a warning; ' 0' is refused though
    // '0' is accepted, so the blank alone decides.
    void slotEntry_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("refused");
        QTest::newRow("number") << "12" << "12" << false;
        QTest::newRow("highest") << "4090" << "4090" << false;
        QTest::newRow("leading zero") << "012" << "12" << false;
        QTest::newRow("blanks") << " 12 " << "12" << false;
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("zero") << "0" << "" << false;
        QTest::newRow("past the highest") << "4091" << "4091" << true;
        QTest::newRow("letters") << "abc" << "abc" << true;
        QTest::newRow("negative") << "-1" << "-1" << true;
        QTest::newRow("blank zero") << " 0" << " 0" << true;
    }
    void slotEntry()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, refused);
        Page p(sample());
        p.typeSlot("Bravo", typed);
        QCOMPARE(p.slot("Bravo"), shown);
        // A refusal means one warning and no change signal, then the editor opens again so the
        // user can fix the text.
        if (refused) {
            QCOMPARE(p.recorder.log(),
                     QStringList{"warning ZELK Output Configuration: Valid entries are numbers between 0 and 4090"});
            QCOMPARE(p.changed->count(), 0);
            // The editor opens again on the same cell once the box is gone.
            QTRY_VERIFY(p.list()->isRenaming());
            // The reopened editor's centre must fall in Bravo's slot cell, not in another row or
            // column.
            const QPoint at = p.editor()->geometry().center();
            QCOMPARE(p.list()->indexAt(at), p.cell("Bravo", SlotModel::ColSlot));
            QCOMPARE(p.list()->columnAt(at.x()), int(SlotModel::ColSlot));
            QTest::keyClick(p.editor(), Qt::Key_Escape);
            QTRY_VERIFY(!p.list()->isRenaming());
            // Escape on the reopened editor leaves the refused text in the cell.
            QCOMPARE(p.slot("Bravo"), shown);
        } else {
            // An accepted entry asks nothing, reports one change and leaves no editor open.
            QCOMPARE(p.recorder.log(), QStringList());
            QCOMPARE(p.changed->count(), 1);
            QVERIFY(!p.list()->isRenaming());
        }
    }

    // A slot typed into a sorted list places its row again as it is
    // written: what the page does after (the plain number, an emptied
    // slot) goes to the row typed into, not to the row that took its place.
    void slotEntrySorted_data()
    {
        // P0, P1, P2 hold 1, 2, 3, sorted by slot. Typing 0 into P2 empties it, and an empty slot
        // sorts as 0, so P2 moves to the top; typing 05 into P0 stores 5 and moves it to the
        // bottom. Either way the plain text lands in the row typed into.
        QTest::addColumn<QString>("process");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("slotTexts");
        QTest::newRow("zero to the top") << "P2" << "0" << QStringList{"1", "2", ""};
        QTest::newRow("leading zero to the bottom") << "P0" << "05" << QStringList{"5", "2", "3"};
    }
    void slotEntrySorted()
    {
        QFETCH(QString, process);
        QFETCH(QString, typed);
        QFETCH(QStringList, slotTexts);
        Page p(rowsWithSlots({"1", "2", "3"}));
        p.list()->sortByColumn(SlotModel::ColSlot, Qt::AscendingOrder);
        p.typeSlot(process, typed);
        // Slots are read by name, so the check holds wherever each row ends up in the display.
        QCOMPARE((QStringList{p.slot("P0"), p.slot("P1"), p.slot("P2")}), slotTexts);
        QCOMPARE(p.changed->count(), 1);
    }

    void editorLeftWithoutEnter()
    {
        Page p(sample());
        p.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        // Focus can only move within an active window, so the page is activated before the editor
        // loses it below.
        p.page->activateWindow();
        // Escape, then a loss of focus: neither keeps the text.
        QVERIFY(p.list()->startRename(p.cell("Alpha", SlotModel::ColSlot)));
        p.editor()->setText(QStringLiteral("99"));
        QTest::keyClick(p.editor(), Qt::Key_Escape);
        QTRY_VERIFY(!p.list()->isRenaming());
        QCOMPARE(p.slot("Alpha"), QStringLiteral("5"));

        QVERIFY(p.list()->startRename(p.cell("Alpha", SlotModel::ColSlot)));
        p.editor()->setFocus();
        p.editor()->setText(QStringLiteral("98"));
        // Moving focus to the spin box closes the editor without writing '98'.
        p.page->infodriverNumber->setFocus();
        QTRY_VERIFY(!p.list()->isRenaming());
        QCOMPARE(p.slot("Alpha"), QStringLiteral("5"));
        // Neither way of leaving the editor reports a change.
        QCOMPARE(p.changed->count(), 0);
    }

    void doubleClick()
    {
        Page p(sample());
        p.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        // Delta is template-assigned: a double-click on it opens no editor. On Bravo the editor
        // opens even though column 0 was clicked.
        emit p.list()->doubleClicked(p.cell("Delta", 0));
        QVERIFY(!p.list()->isRenaming());
        emit p.list()->doubleClicked(p.cell("Bravo", 0));
        QVERIFY(p.list()->isRenaming());
        // The editor sits in the slot column, not in column 0 where the click was.
        QCOMPARE(p.list()->columnAt(p.editor()->geometry().center().x()), int(SlotModel::ColSlot));
    }

    void sort_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        // Rows: A/G2/10, B/G1/2, C/G1/"", D/G2/1, E/G1/10
        QTest::newRow("slot: numeric, empty as 0") << 4 << int(Qt::AscendingOrder)
                                                   << QStringList{"C", "D", "B", "A", "E"};
        // Reversed, not re-ordered by ties: A and E both hold 10 and keep the name order A, E in
        // both directions.
        QTest::newRow("slot descending") << 4 << int(Qt::DescendingOrder)
                                         << QStringList{"A", "E", "B", "D", "C"};
        // G1 first, then by slot within each group: C (empty, 0), B 2, E 10, then D 1, A 10.
        QTest::newRow("group, ties by slot") << 1 << int(Qt::AscendingOrder)
                                             << QStringList{"C", "B", "E", "D", "A"};
        // Descending reverses the group and the slot tie alike: G2 as A 10, D 1, then G1 as E 10,
        // B 2, C 0.
        QTest::newRow("group descending") << 1 << int(Qt::DescendingOrder)
                                          << QStringList{"A", "D", "E", "B", "C"};
        QTest::newRow("process descending") << 0 << int(Qt::DescendingOrder)
                                            << QStringList{"E", "D", "C", "B", "A"};
    }
    void sort()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // Given out of name order to show the fill sorts by process before any test sorts.
        Page p({{"E", "G1", "10", ""}, {"B", "G1", "2", ""}, {"A", "G2", "10", ""},
                {"D", "G2", "1", ""}, {"C", "G1", "", ""}});
        QCOMPARE(p.order(), (QStringList{"A", "B", "C", "D", "E"}));
        p.list()->sortByColumn(column, Qt::SortOrder(order));
        QCOMPARE(p.order(), expected);
    }

    void textOrderIsTheLocales()
    {
        // Process names sort as the user's language does, not by code
        // units; the fill sorts once with the same order.
        Page p({{"beta", "", "", ""}, {"Alpha", "", "", ""}, {"alpha", "", "", ""}, {"Beta", "", "", ""}});
        // The expected order is the page's own order re-sorted with QString's locale-aware
        // compare, so the test holds in any locale, and the first name must be a form of alpha.
        QStringList expected = p.order();
        std::sort(expected.begin(), expected.end(),
                  [](const QString &a, const QString &b) { return a.localeAwareCompare(b) < 0; });
        QCOMPARE(p.order(), expected);
        QCOMPARE(p.order().first().toLower(), QStringLiteral("alpha"));
    }

    void moves()
    {
        Page p({{"A", "G", "", ""}, {"B", "G", "", ""}, {"C", "G", "", ""}});
        // Descending by name gives C, B, A, which the moves below start from.
        p.list()->sortByColumn(0, Qt::DescendingOrder);
        QCOMPARE(p.order(), (QStringList{"C", "B", "A"}));

        // The first row up and the last row down: nothing.
        p.makeCurrent("C");
        // C is first and A last, so neither move does anything and the list stays sorted with its
        // indicator.
        p.page->moveProcUp();
        p.makeCurrent("A");
        p.page->moveProcDown();
        QVERIFY(p.page->isSorted());
        QVERIFY(p.list()->header()->isSortIndicatorShown());

        // A move: manual order, no sort indicator.
        p.page->moveProcUp();
        // A moved past B gives C, A, B. The list is then in manual order with sorting off; A stays
        // current and selected, and in the middle both buttons are on.
        QCOMPARE(p.order(), (QStringList{"C", "A", "B"}));
        QVERIFY(!p.page->isSorted());
        QVERIFY(!p.list()->isSortingEnabled());
        QVERIFY(!p.list()->header()->isSortIndicatorShown());
        QCOMPARE(p.page->currentRow(), p.row("A"));
        QVERIFY(p.page->isSelected(p.row("A")));
        QVERIFY(p.page->upButton->isEnabled());
        QVERIFY(p.page->downButton->isEnabled());
        p.page->moveProcUp();
        QCOMPARE(p.order(), (QStringList{"A", "C", "B"}));
        // At the top the up button turns off.
        QVERIFY(!p.page->upButton->isEnabled());
        // Moves only rearrange the display and report no change.
        QCOMPARE(p.changed->count(), 0);

        // A header click sorts by that column in the order before the move.
        p.page->reSort(0);
        QVERIFY(p.page->isSorted());
        // The descending order set at the start returns: C, B, A, not A, B, C.
        QCOMPARE(p.order(), (QStringList{"C", "B", "A"}));
        QCOMPARE(p.list()->header()->sortIndicatorOrder(), Qt::DescendingOrder);
        QVERIFY(p.list()->header()->isSortIndicatorShown());
        // While sorted, reSort does nothing.
        p.page->reSort(1);
        // reSort(1) left the column at 0.
        QCOMPARE(p.list()->sortColumn(), 0);
    }

    void headerClickInManualOrder()
    {
        Page p({{"A", "G2", "", ""}, {"B", "G1", "", ""}});
        p.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        p.makeCurrent("B");
        p.page->moveProcUp();
        QCOMPARE(p.order(), (QStringList{"B", "A"}));
        QHeaderView *header = p.list()->header();
        // A point five pixels into the group section, halfway down the header.
        const QPoint group(header->sectionViewportPosition(1) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, group);
        QVERIFY(p.page->isSorted());
        QCOMPARE(p.list()->sortColumn(), 1);
        // The first click sorts by group ascending: B (G1) before A (G2), the order the move had
        // already left.
        QCOMPARE(p.order(), (QStringList{"B", "A"}));
        // A new column sorts ascending, a second click reverses.
        const QPoint process(header->sectionViewportPosition(0) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, process);
        QCOMPARE(p.order(), (QStringList{"A", "B"}));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, process);
        QCOMPARE(p.order(), (QStringList{"B", "A"}));
    }

    // Up needs one selected row that is also current and not first; down the same and not last.
    // Two selected rows, or a selected row with another or no row current, turn both off. The
    // clear button names the selection whenever a row is selected.
    void changeSelection_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("up");
        QTest::addColumn<bool>("down");
        QTest::newRow("none") << QStringList() << "B" << "Clear All Slots" << false << false;
        QTest::newRow("first") << QStringList{"A"} << "A" << "Clear Selected Slots" << false << true;
        QTest::newRow("middle") << QStringList{"B"} << "B" << "Clear Selected Slots" << true << true;
        QTest::newRow("last") << QStringList{"C"} << "C" << "Clear Selected Slots" << true << false;
        QTest::newRow("two") << QStringList{"A", "B"} << "B" << "Clear Selected Slots" << false << false;
        QTest::newRow("no current") << QStringList{"B"} << "" << "Clear Selected Slots" << false << false;
    }
    void changeSelection()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, current);
        QFETCH(QString, button);
        QFETCH(bool, up);
        QFETCH(bool, down);
        Page p({{"A", "G", "", ""}, {"B", "G", "", ""}, {"C", "G", "", ""}});
        // Current is set without touching the selection and the selection is made after, so the
        // two can differ as in the 'none' and 'no current' rows.
        p.setCurrent(current);
        p.select(selected);
        QCOMPARE(p.page->clearSlotsButton->text(), button);
        QCOMPARE(p.page->upButton->isEnabled(), up);
        QCOMPARE(p.page->downButton->isEnabled(), down);
        // Edit Process follows the current row alone, selected or not.
        QCOMPARE(p.page->navToProc->isEnabled(), !current.isEmpty());
    }

    void onlyRowIsFirstAndLast()
    {
        Page p({{"A", "G", "", ""}});
        p.makeCurrent("A");
        // A lone row is first and last; up goes off while down stays on.
        QVERIFY(!p.page->upButton->isEnabled());
        QVERIFY(p.page->downButton->isEnabled());
    }

    void clear_data()
    {
        // The answer is the choice's index: 0 clears every row, 1 only rows not set by templates,
        // 2 cancels.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("slotList");
        QTest::addColumn<bool>("changes");
        QTest::newRow("all") << 0 << QStringList{"", "", "", ""} << true;
        QTest::newRow("not template assigned") << 1 << QStringList{"", "", "", "7"} << true;
        QTest::newRow("cancel") << 2 << QStringList{"5", "", "101", "7"} << false;
    }
    void clear()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, slotList);
        QFETCH(bool, changes);
        Page p(sample());
        p.recorder.answerChoice(answer);
        p.page->clearSlots();
        // The question counts the rows: 4 in all, 1 set by a template (Delta), 3 not.
        QCOMPARE(p.recorder.log(),
                 QStringList{"choice Alarms ZELK Outputs: Do you want to delete the slot allocation for "
                             "all processes ?\\nOr only those not assigned using templates ?\\n\\nThere "
                             "are 4 processes \\n  1 have slots assigned by templates \\n  3 have slots "
                             "not assigned by templates"});
        // Under answer 1 Delta keeps its 7; under cancel every slot stays.
        QCOMPARE(p.slotTexts(), slotList);
        QCOMPARE(p.changed->count(), changes ? 1 : 0);
        // Clearing every row also frees Delta from its template: it becomes selectable and its dev
        // type is emptied; under 1 or cancel both stay.
        QCOMPARE(p.model().isSelectable(p.row("Delta")), answer == 0);
        QCOMPARE(p.model().text(p.row("Delta"), SlotModel::ColDevType), answer == 0 ? QString() : QStringLiteral("Rack"));
    }

    void clearTheSelectedRowWithoutAsking()
    {
        Page p(sample());
        p.select({"Charlie"});
        p.page->clearSlots();
        QCOMPARE(p.recorder.log(), QStringList());
        // With a row selected only that row is cleared: Charlie's 101 goes, nothing is asked.
        QCOMPARE(p.slotTexts(), (QStringList{"5", "", "", "7"}));
        QCOMPARE(p.changed->count(), 1);
    }

    void copy()
    {
        Page p(sample());
        p.select({"Alpha", "Bravo", "Charlie"});
        p.page->copyData();
        // One line per selected row, process, group and slot joined by tabs, with no final
        // newline; Bravo's empty slot leaves a trailing tab.
        QCOMPARE(Page::clipboard(), QStringLiteral("Alpha\tPumps\t5\nBravo\tPumps\t\nCharlie\tAmps\t101"));
        // Pasting it back changes nothing and still reports a change.
        p.page->pasteData();
        QCOMPARE(p.slotTexts(), (QStringList{"5", "", "101", "7"}));
        QCOMPARE(p.changed->count(), 1);
        // Nothing selected: the clipboard is emptied.
        p.list()->clearSelection();
        p.page->copyData();
        // With no selection the copy writes an empty text, replacing what was there.
        QCOMPARE(Page::clipboard(), QString());
    }

    void keyboard()
    {
        // Ctrl+C and Ctrl+V over the page copy and paste its rows.
        Page p(sample());
        p.page->show();
        QVERIFY(QTest::qWaitForWindowExposed(p.page.get()));
        p.page->activateWindow();
        // Focus in the list lies inside the page, which the actions' shortcut context needs.
        p.list()->setFocus();
        p.select({"Alpha"});
        QTest::keySequence(p.list(), QKeySequence(Qt::CTRL | Qt::Key_C));
        QCOMPARE(Page::clipboard(), QStringLiteral("Alpha\tPumps\t5"));
        // Bravo's own group, so the paste asks nothing.
        Page::setClipboard(QStringLiteral("Bravo\tPumps\t44"));
        QTest::keySequence(p.list(), QKeySequence(Qt::CTRL | Qt::Key_V));
        QCOMPARE(p.slot("Bravo"), QStringLiteral("44"));
    }

    void paste_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QStringList>("slotList");  // Alpha Bravo Charlie Delta
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("changes");
        // Lines find rows by process name; with the row's own group the slot is written without a
        // question.
        QTest::newRow("same groups") << "Alpha\tPumps\t9\nBravo\tPumps\t10" << QList<int>()
                                     << QStringList{"9", "10", "101", "7"} << 0 << true;
        // Carriage returns are dropped with the empty line after the last newline.
        QTest::newRow("carriage returns")
            << "Alpha\tPumps\t9\r\nBravo\tPumps\t10\r\n" << QList<int>()
            << QStringList{"9", "10", "101", "7"} << 0 << true;
        // Pasted slots are written as given, unlike typed ones; the check afterwards marks them.
        QTest::newRow("taken as pasted") << "Alpha\tPumps\t-3\nBravo\tPumps\tabc" << QList<int>()
                                         << QStringList{"-3", "abc", "101", "7"} << 0 << true;
        // Both lines name the wrong group, yet one question is asked: answer 0 writes the line and
        // the rest without asking again, so Alpha gets 9 and Charlie 10.
        QTest::newRow("ignore groups") << "Alpha\tAmps\t9\nCharlie\tPumps\t10" << QList<int>{0}
                                       << QStringList{"9", "", "10", "7"} << 1 << true;
        // Answer 1 skips Alpha's line only; Charlie's line, in its own group, still writes 10.
        QTest::newRow("skip") << "Alpha\tAmps\t9\nCharlie\tAmps\t10" << QList<int>{1}
                              << QStringList{"5", "", "10", "7"} << 1 << true;
        // Bravo's 3 is written, Charlie's wrong group is asked, answer 2 stops there and Alpha
        // keeps 5.
        QTest::newRow("cancel keeps earlier lines")
            << "Bravo\tPumps\t3\nCharlie\tPumps\t10\nAlpha\tPumps\t9" << QList<int>{2}
            << QStringList{"5", "3", "101", "7"} << 1 << true;
        // No question for these: Nobody matches no row, Delta is template-assigned, and names
        // match case-sensitively, so alpha does not reach Alpha.
        QTest::newRow("unknown and template rows skipped")
            << "Nobody\tPumps\t1\nDelta\tAmps\t2\nalpha\tPumps\t3\nBravo\tPumps\t4" << QList<int>()
            << QStringList{"5", "4", "101", "7"} << 0 << true;
        // The empty line is dropped, Bravo's two-field line is skipped, and Charlie's fourth field
        // is ignored.
        QTest::newRow("short lines skipped, empty lines dropped")
            << "Alpha\tPumps\t9\n\nBravo\tPumps\nCharlie\tAmps\t8\textra" << QList<int>()
            << QStringList{"9", "", "8", "7"} << 0 << true;
        // A first line of fewer than three fields stops the whole paste, though the second line is
        // complete: nothing written, no change.
        QTest::newRow("first line too short") << "Alpha\tPumps\nBravo\tPumps\t4" << QList<int>()
                                              << QStringList{"5", "", "101", "7"} << 0 << false;
        QTest::newRow("empty clipboard") << "" << QList<int>() << QStringList{"5", "", "101", "7"} << 0
                                         << false;
    }
    void paste()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, slotList);
        QFETCH(int, questions);
        QFETCH(bool, changes);
        Page p(sample());
        // Queued answers are given to the questions in order.
        for (int a : answers)
            p.recorder.answerChoice(a);
        Page::setClipboard(text);
        p.page->pasteData();
        QCOMPARE(p.slotTexts(), slotList);
        QCOMPARE(p.recorder.count(Kind::Choice), questions);
        QCOMPARE(p.changed->count(), changes ? 1 : 0);
        if (questions > 0)
            QVERIFY(p.recorder.log().first().startsWith(QStringLiteral("choice ZELK Output: Process ")));
        // The check runs after a paste.
        if (changes)
            QCOMPARE(p.model().isValid(p.row("Alpha")), slotValue(p.slot("Alpha")) >= 1);
    }

    void groupQuestion()
    {
        // Sorted by slot: the list is in order while the box is open and
        // after the paste.
        Page p(sample());
        p.list()->sortByColumn(SlotModel::ColSlot, Qt::AscendingOrder);
        QStringList whileAsked;
        // onRecord runs while the question is up, so whileAsked holds the order at that moment.
        p.recorder.onRecord = [&](const QString &) { whileAsked = p.order(); };
        Page::setClipboard(QStringLiteral("Bravo\tPumps\t200\nAlpha\tAmps\t300\nCharlie\tAmps\t1"));
        p.page->pasteData();
        QCOMPARE(p.recorder.log(),
                 QStringList{"choice ZELK Output: Process Alpha is not a member\\ngroup Amps"});
        // Bravo's 200 was placed before the question: from Bravo (empty), Alpha 5, Delta 7,
        // Charlie 101 it moved to the end.
        QCOMPARE(whileAsked, (QStringList{"Alpha", "Delta", "Charlie", "Bravo"}));
        // Alpha's 300 and Charlie's 1 are placed in turn, and the list stays sorted with its
        // indicator.
        QCOMPARE(p.order(), (QStringList{"Charlie", "Delta", "Bravo", "Alpha"}));
        QVERIFY(p.list()->isSortingEnabled());
        QVERIFY(p.list()->header()->isSortIndicatorShown());
    }

    void repeatedName()
    {
        // A name given twice: the first row in display order is found.
        Page p({{"Same", "B", "", ""}, {"Same", "A", "", ""}, {"Other", "A", "", ""}});
        // By group ascending Same/A comes first; descending, Same/B.
        p.list()->sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(p.model().group(p.page->findProcess("Same")), QStringLiteral("A"));
        p.list()->sortByColumn(1, Qt::DescendingOrder);
        QCOMPARE(p.model().group(p.page->findProcess("Same")), QStringLiteral("B"));
        // Names are found case-sensitively.
        QCOMPARE(p.page->findProcess("same"), -1);

        // A paste means the row that was first of its name when it began,
        // also after its own changes re-sorted the list (during a box).
        Page q({{"Same", "B", "7", ""}, {"Same", "A", "8", ""}, {"Other", "A", "", ""}});
        // With names equal, Same/B is first of its name when the paste begins.
        QCOMPARE(q.model().group(q.page->findProcess("Same")), QStringLiteral("B"));
        q.recorder.answerChoice(0);
        // Line one gives Same/B 99, line two asks about Other's group X and answer 0 writes 1,
        // line three must reach Same/B again.
        Page::setClipboard(QStringLiteral("Same\tB\t99\nOther\tX\t1\nSame\tB\t5"));
        q.page->pasteData();
        // Ties between equal names go by slot, so after 99 Same/A (8) stood first, yet the third
        // line still wrote Same/B, now 5 and first.
        QCOMPARE(q.order(), (QStringList{"Other", "Same", "Same"}));
        QCOMPARE(q.column(1), (QStringList{"A", "B", "A"}));
        QCOMPARE(q.slotTexts(), (QStringList{"1", "5", "8"}));
    }

    void pasteButton_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("enabled");
        // The button turns on when the first non-empty line has three tab-separated fields, empty
        // ones counting; blank lines and a lone carriage return before it are skipped.
        QTest::newRow("three fields") << "a\tb\tc" << true;
        QTest::newRow("last two empty") << "a\t\t" << true;
        // The first line has two fields; the complete second line does not help.
        QTest::newRow("two fields") << "a\tb\nc\td\te" << false;
        QTest::newRow("empty first lines") << "\n\r\n\na\tb\tc" << true;
        QTest::newRow("empty") << "" << false;
    }
    void pasteButton()
    {
        QFETCH(QString, text);
        QFETCH(bool, enabled);
        Page p;
        // Another text first makes the clipboard change even when the next text equals what it
        // held already.
        Page::setClipboard(QStringLiteral("x"));
        Page::setClipboard(text);
        QCOMPARE(p.page->paste->isEnabled(), enabled);
        // The paste action stays enabled whatever the clipboard holds, unlike the button.
        QVERIFY(p.page->pasteAction()->isEnabled());
    }

    void whatIsAChange()
    {
        Page p(sample());
        // The plug-in's fills and a move are no change.
        p.fill(sample());
        // A slot set on the model directly is not a user change either.
        p.model().setSlot(p.row("Bravo"), QStringLiteral("3"));
        // setInfodriver from the plug-in reports nothing.
        p.page->setInfodriver(12);
        p.makeCurrent("Bravo");
        p.page->moveProcUp();
        QCOMPARE(p.changed->count(), 0);
        // The user's infodriver number is.
        p.page->infodriverNumber->setValue(13);
        // A value set on the spin box reports a change and is read back by infodriver().
        QCOMPARE(p.changed->count(), 1);
        QCOMPARE(p.page->infodriver(), 13);
    }

    void templateRows()
    {
        Page p(sample());
        const int delta = p.row("Delta");
        QVERIFY(!p.model().isSelectable(delta));
        // selectAll leaves Delta out, so three rows are selected.
        p.list()->selectAll();
        QVERIFY(!p.page->isSelected(delta));
        QVERIFY(!p.list()->selectionModel()->isSelected(p.cell("Delta", 0)));
        QCOMPARE(p.page->selectedRows().size(), size_t(3));
        // Dropping the template flag makes the row selectable again.
        p.model().setTemplateAssigned(delta, false);
        QVERIFY(p.model().isSelectable(delta));
        // A selected row that a template takes leaves the selection.
        p.select({"Bravo", "Charlie"});
        // Bravo becoming template-assigned drops it from the selection; Charlie stays, so the
        // clear button still names the selection.
        p.model().setTemplateAssigned(p.row("Bravo"), true);
        QVERIFY(!p.list()->selectionModel()->isSelected(p.cell("Bravo", 0)));
        QCOMPARE(p.page->selectedRows(), std::vector<int>{p.row("Charlie")});
        QCOMPARE(p.page->clearSlotsButton->text(), QStringLiteral("Clear Selected Slots"));
    }

    void columnWidths()
    {
        // Six numbers for five columns: column 0 takes 120 from the second place and column 1
        // takes 90 from the third, so the first number is not a column width.
        zelk::writeControlSetting(QStringLiteral("600,120,90,80,70,60"), settings::kProcList);
        {
            Page p;
            QCOMPARE(p.list()->columnWidth(0), 120);
            QCOMPARE(p.list()->columnWidth(1), 90);
            // Once this page is gone the new width is stored, column 0 in the second place again.
            p.list()->setColumnWidth(0, 150);
        }
        const QStringList saved = zelk::readControlSetting(settings::kProcList).split(QLatin1Char(','));
        QCOMPARE(saved.size(), 6);
        QCOMPARE(saved.at(1), QStringLiteral("150"));
        // A stored value that cannot be used leaves the widths alone.
        zelk::writeControlSetting(QStringLiteral("x,,y"), settings::kProcList);
        Page q;
        // The unusable value leaves the page's own widths, still above zero.
        QVERIFY(q.list()->columnWidth(0) > 0);
    }
};

QTEST_MAIN(tst_panel)
#include "tst_panel.moc"
