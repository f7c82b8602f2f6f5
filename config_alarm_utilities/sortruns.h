#pragma once
// A stable sort for lists that are in order but for a few items: a module's
// inputs come in name order as its writer wrote them, save for the odd input
// added by hand or a number that outgrew its width ("In10000" after
// "In9999"). The list is walked once, cut into its ascending runs, and the
// runs are merged; an item of a short run finds its place by binary search.
// So such a list costs one comparison per item and a few more, where a
// general sort costs several per item, each reading two items that may lie
// far apart in memory.

#include <cstddef>
#include <optional>
#include <vector>

namespace zelk {

// The stable order of n items by cmp(i, j) (a three-way comparison of items
// i and j: <0, 0, >0, a strict weak order), as the items' indices, with the
// comparison of each neighbouring pair of that order in order[k - 1] (item
// at k - 1 against item at k), when the items make at most maxRuns ascending
// runs; nullopt (order unspecified) when they make more, which a general
// sort handles better.
template<class Compare>
std::optional<std::vector<size_t>> sortFewRuns(size_t n, Compare cmp, std::vector<int> &order,
                                               size_t maxRuns)
{
    order.assign(n > 0 ? n - 1 : 0, 0);
    std::vector<size_t> runStarts{0};
    for (size_t i = 1; i < n; ++i) {
        order[i - 1] = cmp(i - 1, i);
        if (order[i - 1] > 0) {
            if (runStarts.size() >= maxRuns)
                return std::nullopt;
            runStarts.push_back(i);
        }
    }
    std::vector<size_t> sorted(n);
    for (size_t i = 0; i < n; ++i)
        sorted[i] = i;
    if (runStarts.size() <= 1)
        return sorted;
    // What the walk learnt: index i + 1 follows i in a run, and compares so.
    const std::vector<int> walked = order;

    // Merges the sorted ranges [a0, a1) and [a1, b1) of from into to, the
    // first range's items first among equal ones.
    const auto merge = [&cmp](const size_t *from, size_t a0, size_t a1, size_t b1, size_t *to) {
        size_t na = a1 - a0;
        size_t nb = b1 - a1;
        size_t log = 1;
        while ((size_t(1) << log) < na + 1)
            ++log;
        if (nb * log < na + nb) {
            // Few items on the right: each takes its place by binary search
            // in what is left of the left range (after its equals).
            size_t a = a0;
            for (size_t b = a1; b < b1; ++b) {
                size_t lo = a, hi = a1;
                while (lo < hi) {
                    const size_t mid = lo + (hi - lo) / 2;
                    if (cmp(from[b], from[mid]) < 0)
                        hi = mid;
                    else
                        lo = mid + 1;
                }
                while (a < lo)
                    *to++ = from[a++];
                *to++ = from[b];
            }
            while (a < a1)
                *to++ = from[a++];
            return;
        }
        size_t a = a0, b = a1;
        while (a < a1 && b < b1)
            *to++ = cmp(from[b], from[a]) < 0 ? from[b++] : from[a++];
        while (a < a1)
            *to++ = from[a++];
        while (b < b1)
            *to++ = from[b++];
    };
    // Runs merged in pairs, level by level.
    std::vector<size_t> other(n);
    std::vector<size_t> starts = runStarts;
    size_t *from = sorted.data();
    size_t *to = other.data();
    while (starts.size() > 1) {
        std::vector<size_t> next;
        for (size_t r = 0; r < starts.size(); r += 2) {
            const size_t a0 = starts[r];
            const size_t a1 = r + 1 < starts.size() ? starts[r + 1] : n;
            const size_t b1 = r + 2 < starts.size() ? starts[r + 2] : n;
            merge(from, a0, a1, b1, to + a0);
            next.push_back(a0);
        }
        starts.swap(next);
        std::swap(from, to);
    }
    if (from != sorted.data())
        sorted.assign(from, from + n);
    // Neighbours that were neighbours in their run keep what the walk
    // found; the others are compared.
    for (size_t k = 1; k < n; ++k) {
        const size_t a = sorted[k - 1];
        const size_t b = sorted[k];
        order[k - 1] = b == a + 1 && walked[a] <= 0 ? walked[a] : cmp(a, b);
    }
    return sorted;
}

} // namespace zelk
