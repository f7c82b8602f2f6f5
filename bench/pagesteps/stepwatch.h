#pragma once
// What the page-steps benchmark can tell about a timed action besides its
// wall time, each switched on by the environment:
//   ZELK_STEPS_DETAIL=1   per step, the medians of the main thread's
//                         processor time (and its part in the kernel), the
//                         whole process's (every thread), the page faults
//                         and the main thread's waits;
//   ZELK_STEPS_PERF=<ctl>,<ack>  perf's control fifos
//                         (`perf record --control=fifo:<ctl>,<ack> -D -1`):
//                         perf samples only the profiled actions;
//   ZELK_STEPS_PAINTS=1   the widgets painted by each action of the last
//                         round, and how often (stderr); =trace also lists
//                         as they come every paint (with its rectangle),
//                         resize, move, show, hide, layout request and
//                         deferred repaint request of a widget, to see what
//                         makes the window paint again.

#include <QObject>
#include <QMap>
#include <QString>

#include <vector>

namespace zelk {
namespace bench {

struct Usage
{
    double mainCpu = 0;     // ms, the main thread
    double mainKernel = 0;  // ms, the main thread in the kernel
    double processCpu = 0;  // ms, every thread
    double kernel = 0;      // ms, every thread in the kernel
    double faults = 0;      // minor and major page faults
    double waits = 0;       // the main thread's voluntary context switches

    static Usage now();
    Usage since(const Usage &before) const;
};

class StepWatch : public QObject
{
public:
    explicit StepWatch(int steps);
    ~StepWatch() override;

    // Around one timed action of step `step`; `profiled` when the action is
    // one the profilers look at.
    void start(bool profiled);
    void stop(int step, bool profiled, bool lastRound, const QString &title);
    // The line printed under the step's times ("" when there is nothing).
    QString summary(int step) const;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void tellPerf(const char *what);
    static void trace(QObject *watched, QEvent *event);

    bool m_detail = false;
    bool m_countPaints = false;
    bool m_tracePaints = false;
    bool m_painting = false;
    int m_perfControl = -1;
    int m_perfAck = -1;
    Usage m_before;
    std::vector<std::vector<Usage>> m_usage;
    QMap<QString, int> m_paints;
};

} // namespace bench
} // namespace zelk
