#pragma once
// What the benchmarks print per case: our time and the baseline's (median
// and best of the rounds), and their ratio against the goal.

#include <QByteArray>
#include <QtGlobal>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zelk {
namespace bench {

inline double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

inline double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

inline void report(const char *what, const char *baseName, const std::vector<double> &ours,
                   const std::vector<double> &base, double goal)
{
    std::printf("                      median      best\n");
    std::printf("%-20s %8.2f  %8.2f ms\n", what, median(ours), best(ours));
    std::printf("%-20s %8.2f  %8.2f ms\n", baseName, median(base), best(base));
    std::printf("%-20s %8.2f  %8.2f (goal <= %g)\n", "ratio", median(ours) / median(base),
                best(ours) / best(base), goal);
}

// Before the application object of a benchmark with widgets: no display
// needed, no debug lines in the figures.
inline void widgetsWithoutDisplay()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
}

} // namespace bench
} // namespace zelk
