#include "config_alarm_utilities/sortruns.h"

#include <QtTest>

#include <algorithm>
#include <vector>

using namespace zelk;

namespace {

// Items are (key, tag): compared by key only, so the tags show whether
// equal keys kept their order.
using Keys = std::vector<int>;

std::vector<size_t> stableOrder(const Keys &keys)
{
    std::vector<size_t> order(keys.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
    return order;
}

// The three-way comparison of two items' keys, counted.
auto byKey(const Keys &keys, int &comparisons)
{
    return [&keys, &comparisons](size_t a, size_t b) {
        ++comparisons;
        return keys[a] < keys[b] ? -1 : (keys[a] > keys[b] ? 1 : 0);
    };
}

} // namespace

Q_DECLARE_METATYPE(Keys)

class tst_sortruns : public QObject
{
    Q_OBJECT
private slots:
    void sameAsStableSort_data()
    {
        QTest::addColumn<Keys>("keys");
        QTest::addColumn<bool>("merged");
        Keys ascending(1000);
        for (int i = 0; i < 1000; ++i)
            ascending[size_t(i)] = i;
        Keys lastOutOfPlace = ascending;
        lastOutOfPlace.back() = 100;  // "In10000" after "In9999"
        Keys firstOutOfPlace = ascending;
        firstOutOfPlace.front() = 500;
        Keys equalKeys(300, 7);
        equalKeys.insert(equalKeys.begin() + 150, 3);
        Keys twoHalves;
        for (int i = 0; i < 400; ++i)
            twoHalves.push_back(i * 2 + 1);
        for (int i = 0; i < 400; ++i)
            twoHalves.push_back(i * 2);
        Keys fewAdded = ascending;
        for (int k : {999, 17, 17, 400, 0, 650, 650})
            fewAdded.push_back(k);
        Keys duplicatesAcrossRuns = {1, 2, 2, 3, 2, 2, 3, 1, 1, 3};
        Keys descending(50);
        for (int i = 0; i < 50; ++i)
            descending[size_t(i)] = 50 - i;
        QTest::newRow("empty") << Keys{} << true;
        QTest::newRow("one") << Keys{4} << true;
        QTest::newRow("in order") << ascending << true;
        QTest::newRow("the last out of place") << lastOutOfPlace << true;
        QTest::newRow("the first out of place") << firstOutOfPlace << true;
        QTest::newRow("equal keys, one smaller") << equalKeys << true;
        QTest::newRow("two interleaving halves") << twoHalves << true;
        QTest::newRow("a few added at the end") << fewAdded << true;
        QTest::newRow("equal keys across runs") << duplicatesAcrossRuns << true;
        QTest::newRow("descending: too many runs") << descending << false;
    }
    // The order is the stable sort's, the neighbours' comparisons are
    // cmp's, and a list of many runs is left to a general sort.
    void sameAsStableSort()
    {
        QFETCH(Keys, keys);
        QFETCH(bool, merged);
        int comparisons = 0;
        std::vector<int> order;
        const auto sorted = sortFewRuns(keys.size(), byKey(keys, comparisons), order, 8);
        QCOMPARE(sorted.has_value(), merged);
        if (!sorted)
            return;
        QCOMPARE(*sorted, stableOrder(keys));
        QCOMPARE(order.size(), keys.empty() ? size_t(0) : keys.size() - 1);
        for (size_t k = 1; k < keys.size(); ++k) {
            const int a = keys[(*sorted)[k - 1]], b = keys[(*sorted)[k]];
            QCOMPARE(order[k - 1], a < b ? -1 : (a > b ? 1 : 0));
        }
    }

    // A list in order but for its last item costs about one comparison an
    // item (a general stable sort costs several).
    void fewComparisonsForOneItemOutOfPlace()
    {
        Keys keys(10000);
        for (int i = 0; i < 10000; ++i)
            keys[size_t(i)] = i;
        keys.back() = 1000;
        int comparisons = 0;
        std::vector<int> order;
        QVERIFY(sortFewRuns(keys.size(), byKey(keys, comparisons), order, 8).has_value());
        QVERIFY2(comparisons < 10100, qPrintable(QString::number(comparisons)));
    }
};

QTEST_GUILESS_MAIN(tst_sortruns)
#include "tst_sortruns.moc"
