#pragma once
// Timing helpers of the benchmarks: best-of-N times and the ratio line.

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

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

// Runs baseline and ours alternately, so that neither gains from warm caches
// or a grown heap, prints the best time of each and their ratio, and
// returns the ratio. settle (when given) runs untimed after each run: work
// a run left to other threads is done before the next one starts, so that
// neither is timed with the other's.
inline double compare(const char *name, int rounds, const std::function<void()> &ours,
                      const std::function<void()> &baseline,
                      const std::function<void()> &settle = {})
{
    double o = 1e300, b = 1e300;
    for (int r = 0; r < rounds; ++r) {
        b = std::min(b, best(1, baseline));
        if (settle)
            settle();
        o = std::min(o, best(1, ours));
        if (settle)
            settle();
    }
    std::printf("%-40s ours %9.2f ms   baseline %9.2f ms   ratio %5.2f\n", name, o, b, o / b);
    return o / b;
}

} // namespace zelk::benchgen
