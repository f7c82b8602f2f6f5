#pragma once
// Timing helpers of the benchmarks: times of single runs, the medians of a
// case's rounds and the ratio line.

#include "bench/bench_report.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace zelk::benchgen {

// Best of `rounds` runs, in milliseconds.
inline double best(int rounds, const std::function<void()> &run)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// One run, in milliseconds.
inline double once(const std::function<void()> &run)
{
    QElapsedTimer t;
    t.start();
    run();
    return t.nsecsElapsed() / 1e6;
}

// The ratio line of a case: the medians of ours and the baseline's rounds
// and their ratio, then the best of each and theirs. Returns the ratio of
// the medians.
inline double printRatio(const char *name, const std::vector<double> &ours, const std::vector<double> &base)
{
    const double o = zelk::bench::median(ours), b = zelk::bench::median(base);
    const double oBest = zelk::bench::best(ours), bBest = zelk::bench::best(base);
    std::printf("%-40s median ours %9.2f ms   baseline %9.2f ms   ratio %5.2f   (best %.2f / %.2f, %.2f)\n", name,
                o, b, o / b, oBest, bBest, oBest / bBest);
    return o / b;
}

// Runs baseline and ours alternately, so that neither gains from warm caches
// or a grown heap, prints the median time of each and their ratio (and the
// best of each), and returns the ratio of the medians. settle (when given)
// runs untimed after each run: work a run left to other threads is done
// before the next one starts, so that neither is timed with the other's.
inline double compare(const char *name, int rounds, const std::function<void()> &ours,
                      const std::function<void()> &baseline,
                      const std::function<void()> &settle = {})
{
    std::vector<double> o, b;
    for (int r = 0; r < std::max(1, rounds); ++r) {
        b.push_back(once(baseline));
        if (settle)
            settle();
        o.push_back(once(ours));
        if (settle)
            settle();
    }
    return printRatio(name, o, b);
}

} // namespace zelk::benchgen
