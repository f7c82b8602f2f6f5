// The inputs of an open module without a widget: names, shadowed inputs,
// numbers in use and the search for a free number.

#include "config_alarm_utilities/modules/inputset.h"

#include <QRandomGenerator>
#include <QTest>

using namespace zelk;

namespace {

int g_alive = 0;

struct Input
{
    Input(int n, const QString &s) : number(n), name(s) { ++g_alive; }
    ~Input() { --g_alive; }
    int number;
    QString name;
};

QStringList namesOf(const QList<const Input *> &list)
{
    QStringList out;
    for (const Input *i : list)
        out << i->name + QLatin1Char(':') + QString::number(i->number);
    return out;
}

} // namespace

class TestInputSet : public QObject
{
    Q_OBJECT

private slots:
    void readAddRenameRemove();
    void takingAllIsTakingEach_data();
    void takingAllIsTakingEach();
    void nextNumberFollowsEveryChange();
    void numbersFollowDeletesInOrder();
};

void TestInputSet::takingAllIsTakingEach_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("name order") << QStringList {"A", "B", "C"};
    QTest::newRow("out of order, twice") << QStringList {"C", "A", "C", "B", "A", "C"};
    QTest::newRow("text order, not number order")
        << QStringList {"In_1", "In_2", "In_10", "In_11", "In_3"};
    QTest::newRow("in order but the last, a name twice")
        << QStringList {"In_1", "In_2", "In_3", "In_4", "In_2", "In_10"};
    QTest::newRow("many runs: sorted afresh")
        << QStringList {"L", "K", "J", "I", "H", "G", "F", "E", "D", "C", "B", "A", "K", "B"};
    QTest::newRow("none") << QStringList {};
}

// A file's inputs taken at once are what taking them one by one gives:
// the first of a name keeps it, later ones are shadowed in file order.
void TestInputSet::takingAllIsTakingEach()
{
    QFETCH(QStringList, names);
    InputSet<Input> each, all;
    QList<bool> shadowedEach;
    std::vector<Input *> records;
    for (int i = 0; i < names.size(); ++i) {
        shadowedEach << !each.take(new Input(i + 1, names.at(i)));
        records.push_back(new Input(i + 1, names.at(i)));
    }
    const std::vector<bool> shadowedAll = all.takeAll(records);
    QCOMPARE(QList<bool>(shadowedAll.cbegin(), shadowedAll.cend()), shadowedEach);
    QCOMPARE(namesOf(all.all()), namesOf(each.all()));
    QCOMPARE(all.numbers(), each.numbers());
    QCOMPARE(all.byName().keys(), each.byName().keys());

    // Taken into a set that holds inputs: one by one.
    std::vector<Input *> more {new Input(90, "B"), new Input(91, "Z")};
    const std::vector<bool> again = all.takeAll(more);
    QCOMPARE(again[1], false);
    QCOMPARE(again[0], names.contains("B"));
    QCOMPARE(all.value("Z")->number, 91);
}

// The numbers in use are counted once and kept counted: after any run of
// inputs read, added, deleted (a number two inputs share stays in use while
// one of them is left), a moved search start and a clear, nextNumber gives
// what a count made afresh gives.
void TestInputSet::nextNumberFollowsEveryChange()
{
    const auto fresh = [](const InputSet<Input> &set, const QSet<int> &taken) {
        QSet<int> used(set.numbers().cbegin(), set.numbers().cend());
        used.unite(taken);
        int number = std::max(set.searchStart(), 1);
        while (used.contains(number))
            ++number;
        return number;
    };
    QRandomGenerator random(7);
    const auto name = [&random] { return QStringLiteral("N%1").arg(random.bounded(12)); };
    for (int round = 0; round < 40; ++round) {
        InputSet<Input> set;
        const QSet<int> taken {random.bounded(1, 20), random.bounded(1, 20)};
        for (int step = 0; step < 40; ++step) {
            switch (random.bounded(6)) {
            case 0:
                if (const QString n = name(); !set.contains(n))
                    set.add(new Input(random.bounded(1, 20), n));
                break;
            case 1:
                set.take(new Input(random.bounded(1, 20), name()));
                break;
            case 2:
                set.takeAll({new Input(random.bounded(1, 20), name()),
                             new Input(random.bounded(1, 20), name())});
                break;
            case 3:
                if (!set.isEmpty())
                    set.remove(set.byName().keys().at(random.bounded(int(set.size()))));
                break;
            case 4:
                set.setSearchStart(random.bounded(0, 20));
                break;
            default:
                if (random.bounded(8) == 0)
                    set.clear();
                break;
            }
            QCOMPARE(set.nextNumber(taken), fresh(set, taken));
        }
    }
}

// A delete takes the first occurrence of its input's number out of the
// numbers, as the numbers stand in order, also when many deletes and adds
// (numbers shared, numbers given back) come before the numbers are asked
// for again.
void TestInputSet::numbersFollowDeletesInOrder()
{
    QRandomGenerator random(11);
    for (int round = 0; round < 60; ++round) {
        InputSet<Input> set;
        QList<int> expected;
        int made = 0;
        const auto fresh = [&made] { return QStringLiteral("I%1").arg(++made); };
        for (int i = 0; i < 12; ++i) {
            const int number = random.bounded(1, 6);
            set.take(new Input(number, fresh()));
            expected.append(number);
        }
        for (int step = 0; step < 50; ++step) {
            if (random.bounded(2) == 0 && !set.isEmpty()) {
                const QString name = set.byName().keys().at(random.bounded(int(set.size())));
                expected.removeOne(set.value(name)->number);
                set.remove(name);
            } else {
                const int number = random.bounded(1, 6);
                set.add(new Input(number, fresh()));
                expected.append(number);
            }
            if (random.bounded(5) == 0)
                QCOMPARE(set.numbers(), expected);
            if (random.bounded(7) == 0) {
                // What nextNumber counts follows the deletes too.
                QSet<int> used(expected.cbegin(), expected.cend());
                int next = std::max(set.searchStart(), 1);
                while (used.contains(next))
                    ++next;
                QCOMPARE(set.nextNumber(), next);
            }
        }
        QCOMPARE(set.numbers(), expected);
    }
}

void TestInputSet::readAddRenameRemove()
{
    g_alive = 0;
    {
        InputSet<Input> set;
        // A file in name order, one name twice and one out of order.
        QVERIFY(set.take(new Input(2, "A")));
        QVERIFY(set.take(new Input(5, "C")));
        QVERIFY(!set.take(new Input(7, "C")));
        QVERIFY(set.take(new Input(1, "B")));
        QCOMPARE(set.size(), 3);
        QCOMPARE(set.numbers(), (QList<int> {2, 5, 7, 1}));
        QCOMPARE(set.value("C")->number, 5);
        QCOMPARE(namesOf(set.all()), (QStringList {"A:2", "B:1", "C:5", "C:7"}));

        // Free numbers: from the search start, past those in use and those
        // given as taken.
        QCOMPARE(set.nextNumber(), 3);
        QCOMPARE(set.nextNumber({3, 4}), 6);
        set.add(new Input(3, "New_Input_1"));
        set.setSearchStart(3);
        QCOMPARE(set.nextNumber(), 4);

        QVERIFY(!set.rename("New_Input_1", "D"));
        QVERIFY(!set.contains("New_Input_1"));
        QCOMPARE(set.value("D")->name, QStringLiteral("D"));

        // Deleting the first C: the shadowed one takes its name, and the
        // number is free again, the search starting no later than it.
        Input *next = set.remove("C");
        QVERIFY(next);
        QCOMPARE(next->number, 7);
        QCOMPARE(set.value("C"), next);
        QVERIFY(set.shadowed().isEmpty());
        QCOMPARE(set.searchStart(), 3);
        QVERIFY(!set.remove("A"));
        QCOMPARE(set.searchStart(), 2);
        QCOMPARE(set.nextNumber(), 2);
        QVERIFY(!set.remove("none"));
        QCOMPARE(g_alive, 3);   // B, C (the second), D

        set.clear();
        QCOMPARE(g_alive, 0);
        QVERIFY(set.numbers().isEmpty());
        QCOMPARE(set.searchStart(), 1);
        set.take(new Input(1, "Z"));
    }
    QCOMPARE(g_alive, 0);   // the set deletes what it holds
    {
        // Renaming the first input of a name: the shadowed one takes it.
        InputSet<Input> set;
        QVERIFY(set.take(new Input(1, "A")));
        QVERIFY(!set.take(new Input(2, "A")));
        Input *next = set.rename("A", "B");
        QVERIFY(next);
        QCOMPARE(next->number, 2);
        QCOMPARE(set.value("A"), next);
        QCOMPARE(set.value("B")->number, 1);
        QVERIFY(set.shadowed().isEmpty());
        QVERIFY(!set.rename("B", "C"));
    }
}

QTEST_GUILESS_MAIN(TestInputSet)
#include "tst_input_set.moc"
