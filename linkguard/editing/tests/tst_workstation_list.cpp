// The workstation working list: the edits of the four boxes and the limits
// the boxes take under the numbers and the by-name rules.

#include "linkguard/editing/workstation_list.h"

#include "linkguard/records/tests/test_documents.h"

#include <QTest>

using namespace linkguard;

namespace {

// Appends the numbers in the order given.
WorkstationList listOf(const QList<int> &numbers)
{
    WorkstationList l;
    for (int n : numbers)
        l.append(n);
    return l;
}

// A stand-in for a spin box: what applyBoxLimits sets, and the clamping of
// its value by the range.
struct Box
{
    // Starts enabled with range 0 to 999, so each test sees only what applyBoxLimits changes.
    bool enabled = true;
    int minimum = 0;
    int maximum = 999;
    int value = 0;
    void setEnabled(bool on) { enabled = on; }
    // Raises the maximum if needed and clamps the value, e.g. minimum 5 with value 2 makes the
    // value 5.
    void setMinimum(int m)
    {
        minimum = m;
        maximum = qMax(maximum, m);
        value = qBound(minimum, value, maximum);
    }
    // A high below the low is taken as the low. The value is clamped, e.g. range 0 to 3 with value
    // 4 gives 3, which applyToBoxes checks.
    void setRange(int lo, int hi)
    {
        minimum = lo;
        maximum = qMax(lo, hi);
        value = qBound(minimum, value, maximum);
    }
};

} // namespace

// Lets WorkstationBoxLimits serve as a data column in limits_data.
Q_DECLARE_METATYPE(WorkstationBoxLimits)

class TestWorkstationList : public QObject
{
    Q_OBJECT

private slots:
    void edits_data();
    void edits();
    void limits_data();
    void limits();
    void byNameRuleDisablesTheNumbers();
    void applyToBoxes();
    void entriesAndText();
    void fromLaunch();
};

// "first" and "second" edit entries 1 and 2. "number" edits the entry at a 1-based position, where
// count + 1 is the new entry. A value of 0 removes the entry, and changed says whether the list
// moved.
void TestWorkstationList::edits_data()
{
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("value");
    QTest::addColumn<QList<int>>("after");
    QTest::addColumn<bool>("changed");

    const QList<int> none;
    // Zero in W/s 1 with a single entry removes it, leaving the list empty.
    QTest::newRow("W/s 1 = 0 with one entry empties") << QList<int>{4} << "first" << 0 << 0 << none << true;
    QTest::newRow("W/s 1 = 5 with none makes it the only one") << none << "first" << 0 << 5 << QList<int>{5} << true;
    QTest::newRow("W/s 1 = 0 with none does nothing") << none << "first" << 0 << 0 << none << false;
    QTest::newRow("W/s 1 replaces entry 1") << QList<int>{3, 7} << "first" << 0 << 9 << QList<int>{9, 7} << true;
    QTest::newRow("W/s 1 the same value") << QList<int>{3, 7} << "first" << 0 << 3 << QList<int>{3, 7} << false;
    QTest::newRow("W/s 2 = 0 with two entries drops entry 2") << QList<int>{3, 7} << "second" << 0 << 0 << QList<int>{3} << true;
    QTest::newRow("W/s 2 with one entry appends") << QList<int>{3} << "second" << 0 << 8 << QList<int>{3, 8} << true;
    QTest::newRow("W/s 2 = 0 with one entry does nothing") << QList<int>{3} << "second" << 0 << 0 << QList<int>{3} << false;
    QTest::newRow("W/s 2 with none does nothing") << none << "second" << 0 << 8 << none << false;
    QTest::newRow("W/s 2 replaces entry 2 of three") << QList<int>{3, 7, 12} << "second" << 0 << 9 << QList<int>{3, 9, 12} << true;
    // Position 4 on three entries is the new entry after the last, so a non-zero value is
    // appended.
    QTest::newRow("Number past the last appends") << QList<int>{11, 12, 13} << "number" << 4 << 14 << QList<int>{11, 12, 13, 14} << true;
    QTest::newRow("Number 0 past the last does nothing") << QList<int>{11, 12, 13} << "number" << 4 << 0 << QList<int>{11, 12, 13} << false;
    QTest::newRow("Number 0 at the last removes it") << QList<int>{11, 12, 13, 14} << "number" << 4 << 0 << QList<int>{11, 12, 13} << true;
    QTest::newRow("Number at the last replaces it") << QList<int>{11, 12, 13} << "number" << 3 << 20 << QList<int>{11, 12, 20} << true;
    QTest::newRow("Number 0 in the middle removes it") << QList<int>{11, 12, 13} << "number" << 2 << 0 << QList<int>{11, 13} << true;
    QTest::newRow("Number in the middle replaces") << QList<int>{11, 12, 13} << "number" << 1 << 5 << QList<int>{5, 12, 13} << true;
    // Position 0, or anything past count + 1, leaves the list alone and reports no change.
    QTest::newRow("Number at index 0 does nothing") << QList<int>{11, 12} << "number" << 0 << 5 << QList<int>{11, 12} << false;
    QTest::newRow("Number beyond the new entry does nothing") << QList<int>{11, 12} << "number" << 5 << 5 << QList<int>{11, 12} << false;
    // On an empty list, position 1 is the new entry.
    QTest::newRow("Number on an empty list appends") << none << "number" << 1 << 6 << QList<int>{6} << true;
}

void TestWorkstationList::edits()
{
    QFETCH(QList<int>, before);
    QFETCH(QString, box);
    QFETCH(int, position);
    QFETCH(int, value);
    QFETCH(QList<int>, after);
    QFETCH(bool, changed);

    WorkstationWorkingList w(listOf(before));
    bool result = false;
    if (box == QLatin1String("first"))
        result = w.editFirst(value);
    else if (box == QLatin1String("second"))
        result = w.editSecond(value);
    else
        result = w.editAt(position, value);
    QCOMPARE(w.list().numbers(), after);
    QCOMPARE(result, changed);
}

void TestWorkstationList::limits_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("index");
    QTest::addColumn<WorkstationBoxLimits>("expected");

    // Tells applyBoxLimits to leave the Number box's minimum as it stands; applyToBoxes shows a
    // minimum of 1 surviving.
    const int keep = WorkstationBoxLimits::kKeepMinimum;
    //                        first     second    index              number
    QTest::newRow("empty") << 0 << 1
        << WorkstationBoxLimits{true, 0, false, 0, false, 0, 1, false, 0};
    QTest::newRow("one") << 1 << 1
        << WorkstationBoxLimits{true, 0, true, 0, false, 0, 2, false, 0};
    // The index range runs to count + 1, e.g. 3 for two entries, which leaves room for the new
    // entry.
    QTest::newRow("two: the Number minimum is kept") << 2 << 2
        << WorkstationBoxLimits{true, 1, true, 0, true, 1, 3, true, keep};
    // With three entries, the Number minimum is 1 while the index names an entry before the last,
    // and 0 at the last or the new entry.
    QTest::newRow("three, index in the middle") << 3 << 2
        << WorkstationBoxLimits{true, 1, true, 1, true, 1, 4, true, 1};
    QTest::newRow("three, index at the last") << 3 << 3
        << WorkstationBoxLimits{true, 1, true, 1, true, 1, 4, true, 0};
    QTest::newRow("three, index at the new entry") << 3 << 4
        << WorkstationBoxLimits{true, 1, true, 1, true, 1, 4, true, 0};
    QTest::newRow("three, index beyond the range counts as the new entry") << 3 << 9
        << WorkstationBoxLimits{true, 1, true, 1, true, 1, 4, true, 0};
    QTest::newRow("three, index 0 counts as entry 1") << 3 << 0
        << WorkstationBoxLimits{true, 1, true, 1, true, 1, 4, true, 1};
}

void TestWorkstationList::limits()
{
    QFETCH(int, n);
    QFETCH(int, index);
    QFETCH(WorkstationBoxLimits, expected);

    // Entries are 10, 11, … so that none of them is 0.
    WorkstationList l;
    for (int i = 0; i < n; ++i)
        l.append(10 + i);
    const WorkstationWorkingList w(l);
    QCOMPARE(w.limits(WorkstationWorkingList::NumbersRule, index), expected);
}

// For 0 to 4 entries, the by-name rule gives the numbers rule's limits with only the First, Second
// and Number boxes disabled.
void TestWorkstationList::byNameRuleDisablesTheNumbers()
{
    for (int n = 0; n <= 4; ++n) {
        WorkstationList l;
        for (int i = 0; i < n; ++i)
            l.append(3 + i);
        const WorkstationWorkingList w(l);
        WorkstationBoxLimits expected = w.limits(WorkstationWorkingList::NumbersRule, 1);
        expected.firstEnabled = false;
        expected.secondEnabled = false;
        expected.numberEnabled = false;
        QCOMPARE(w.limits(WorkstationWorkingList::ByNameRule, 1), expected);
    }
}

void TestWorkstationList::applyToBoxes()
{
    Box first, second, index, number;
    // A Number minimum of 1 to start, so keeping it can be seen. An index of 4 lies beyond what
    // two entries allow.
    number.minimum = 1;
    index.value = 4;
    const WorkstationWorkingList two(listOf({3, 7}));
    // The stale index 4 is passed as the index, and with two entries it counts as the new entry.
    applyBoxLimits(two.limits(WorkstationWorkingList::NumbersRule, index.value), &first, &second,
                   &index, &number);
    QCOMPARE(first.minimum, 1);
    QVERIFY(second.enabled);
    QCOMPARE(index.maximum, 3);
    QCOMPARE(index.value, 3);   // brought into the new range
    QCOMPARE(number.minimum, 1); // two entries leave the Number minimum
    QVERIFY(number.enabled);

    // This call uses index.value 3, clamped by the first call. With one entry the index box tops
    // out at 2 and is disabled.
    const WorkstationWorkingList one(listOf({3}));
    applyBoxLimits(one.limits(WorkstationWorkingList::NumbersRule, index.value), &first, &second,
                   &index, &number);
    QCOMPARE(first.minimum, 0);
    QCOMPARE(index.minimum, 0);
    QCOMPARE(index.maximum, 2);
    QVERIFY(!index.enabled);
    // One entry sets the Number minimum to 0 instead of keeping the earlier 1.
    QCOMPARE(number.minimum, 0);
    QVERIFY(!number.enabled);
}

void TestWorkstationList::entriesAndText()
{
    const WorkstationWorkingList w(listOf({3, 7, 12}));
    // Entries are counted from 1. Positions 0 and 4 fall outside three entries and give 0.
    QCOMPARE(w.entry(1), 3);
    QCOMPARE(w.entry(3), 12);
    QCOMPARE(w.entry(0), 0);
    QCOMPARE(w.entry(4), 0);
    // Comma-joined without spaces; an empty list gives an empty string.
    QCOMPARE(w.text(), QStringLiteral("3,7,12"));
    QCOMPARE(WorkstationWorkingList().text(), QString());
}

void TestWorkstationList::fromLaunch()
{
    TestDocuments docs;
    // The launch document replaces the list outright: the earlier 1 is gone after the first call.
    WorkstationWorkingList w(listOf({1}));
    w.takeFromLaunch(docs.launch(), QStringLiteral("infodriver"), 12);
    QCOMPARE(w.list().numbers(), (QList<int>{3, 5}));
    // Driver infodriver with 13 finds no workstations in the document and empties the list.
    w.takeFromLaunch(docs.launch(), QStringLiteral("infodriver"), 13);
    QCOMPARE(w.count(), 0);
    w.setList(listOf({2}));
    // A null launch document also empties the list instead of keeping 2.
    w.takeFromLaunch(nullptr, QStringLiteral("infodriver"), 12);
    QCOMPARE(w.count(), 0);
}

QTEST_GUILESS_MAIN(TestWorkstationList)
#include "tst_workstation_list.moc"
