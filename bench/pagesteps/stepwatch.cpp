/*
 * Measures a timed action beyond its wall time. Usage snapshots are taken at start and subtracted
 * at stop, and are kept per step for a median summary. perf's control fifos are told to enable and
 * disable sampling around profiled actions. Installed as an application-wide event filter, the
 * watch counts, and can trace, widget paints while an action runs. Each stop must follow the start
 * of the same action, because m_before and m_painting carry state from start to stop and to the
 * filter.
 */
#include "stepwatch.h"

#include "bench/bench_report.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMoveEvent>
#include <QPaintEvent>
#include <QResizeEvent>
#include <QWidget>

#include <cstdio>

#include <fcntl.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

namespace zelk {
namespace bench {

namespace {

double ms(const timeval &t)
{
    // For example, 2 s and 500000 µs give 2000 + 500 = 2500 ms.
    return t.tv_sec * 1e3 + t.tv_usec / 1e3;
}

// Reads one Usage field through a member pointer; with no rounds recorded it returns 0 rather than
// calling median.
double medianOf(const std::vector<Usage> &v, double Usage::*field)
{
    std::vector<double> values;
    for (const Usage &u : v)
        values.push_back(u.*field);
    return values.empty() ? 0 : median(values);
}

} // namespace

Usage Usage::now()
{
    Usage u;
    timespec ts {};
    // Counts only the calling thread's processor time; nanoseconds are turned into milliseconds.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    u.mainCpu = ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    // User plus system time of every thread of the process.
    u.processCpu = ms(self.ru_utime) + ms(self.ru_stime);
    u.kernel = ms(self.ru_stime);
    u.faults = double(self.ru_minflt + self.ru_majflt);
    rusage thread {};
    // RUSAGE_THREAD covers the calling thread alone; its voluntary context switches are counted as
    // waits.
    getrusage(RUSAGE_THREAD, &thread);
    u.mainKernel = ms(thread.ru_stime);
    u.waits = double(thread.ru_nvcsw);
    return u;
}

// The fields are running totals, so subtracting the earlier snapshot leaves what the action used.
Usage Usage::since(const Usage &before) const
{
    Usage d;
    d.mainCpu = mainCpu - before.mainCpu;
    d.mainKernel = mainKernel - before.mainKernel;
    d.processCpu = processCpu - before.processCpu;
    d.kernel = kernel - before.kernel;
    d.faults = faults - before.faults;
    d.waits = waits - before.waits;
    return d;
}

StepWatch::StepWatch(int steps)
    : m_detail(qEnvironmentVariableIsSet("ZELK_STEPS_DETAIL")),
      m_countPaints(qEnvironmentVariableIsSet("ZELK_STEPS_PAINTS")),
      m_tracePaints(qgetenv("ZELK_STEPS_PAINTS") == "trace"),
      m_usage(std::size_t(steps))
{
    // Only exactly two comma-separated names open the fifos; otherwise both descriptors stay -1
    // and tellPerf does nothing.
    const QList<QByteArray> fifos = qgetenv("ZELK_STEPS_PERF").split(',');
    if (fifos.size() == 2) {
        m_perfControl = ::open(fifos.at(0).constData(), O_WRONLY);
        m_perfAck = ::open(fifos.at(1).constData(), O_RDONLY);
    }
    // Without ZELK_STEPS_PAINTS no filter is installed, so eventFilter is never called.
    if (m_countPaints)
        QCoreApplication::instance()->installEventFilter(this);
}

StepWatch::~StepWatch()
{
    if (m_perfControl >= 0)
        ::close(m_perfControl);
    if (m_perfAck >= 0)
        ::close(m_perfAck);
}

void StepWatch::tellPerf(const char *what)
{
    if (m_perfControl < 0 || m_perfAck < 0)
        return;
    // A failed write skips the wait for an answer.
    if (::write(m_perfControl, what, qstrlen(what)) < 0)
        return;
    char ack[5];
    // Blocks until perf answers, so sampling has switched before the action runs or after it ends.
    if (::read(m_perfAck, ack, sizeof ack) < 0)
        std::fprintf(stderr, "no answer from perf\n");
}

void StepWatch::start(bool profiled)
{
    if (profiled)
        tellPerf("enable\n");
    // Counts start empty for each action, so the last round's print covers only that action.
    m_paints.clear();
    m_painting = m_countPaints;
    if (m_detail)
        m_before = Usage::now();
}

void StepWatch::stop(int step, bool profiled, bool lastRound, const QString &title)
{
    // step indexes m_usage, whose size is the constructor's steps, so it must lie in 0..steps-1.
    if (m_detail)
        m_usage[std::size_t(step)].push_back(Usage::now().since(m_before));
    m_painting = false;
    if (profiled)
        tellPerf("disable\n");
    // Printed only in the last round, giving one list per step.
    if (m_countPaints && lastRound) {
        std::fprintf(stderr, "%s painted:", qPrintable(title));
        for (auto it = m_paints.cbegin(); it != m_paints.cend(); ++it)
            std::fprintf(stderr, " %s %d", qPrintable(it.key()), it.value());
        std::fprintf(stderr, "\n");
    }
}

QString StepWatch::summary(int step) const
{
    const std::vector<Usage> &u = m_usage[std::size_t(step)];
    if (u.empty())
        return QString();
    // Each field's median is taken on its own, so the numbers in one line may come from different
    // rounds.
    return QString::asprintf("main thread %.1f ms (kernel %.1f), all threads %.1f ms (kernel %.1f), "
                             "%.0f page faults, %.0f waits",
                             medianOf(u, &Usage::mainCpu), medianOf(u, &Usage::mainKernel),
                             medianOf(u, &Usage::processCpu), medianOf(u, &Usage::kernel),
                             medianOf(u, &Usage::faults), medianOf(u, &Usage::waits));
}

void StepWatch::trace(QObject *watched, QEvent *event)
{
    // The cast holds because eventFilter traces only when isWidgetType() is true.
    const auto *w = static_cast<const QWidget *>(watched);
    const QByteArray what = QByteArray(watched->metaObject()->className()) + '/' + watched->objectName().toLocal8Bit();
    switch (event->type()) {
    case QEvent::Paint: {
        const QRect r = static_cast<QPaintEvent *>(event)->rect();
        std::fprintf(stderr, "  paint %s %d,%d %dx%d\n", what.constData(), r.x(), r.y(), r.width(), r.height());
        break;
    }
    case QEvent::Resize: {
        const auto *e = static_cast<QResizeEvent *>(event);
        std::fprintf(stderr, "  resize %s %dx%d -> %dx%d%s\n", what.constData(), e->oldSize().width(),
                     e->oldSize().height(), e->size().width(), e->size().height(), w->isVisible() ? "" : " (hidden)");
        break;
    }
    case QEvent::Move: {
        const auto *e = static_cast<QMoveEvent *>(event);
        std::fprintf(stderr, "  move %s %d,%d -> %d,%d%s\n", what.constData(), e->oldPos().x(), e->oldPos().y(),
                     e->pos().x(), e->pos().y(), w->isVisible() ? "" : " (hidden)");
        break;
    }
    case QEvent::LayoutRequest:
        std::fprintf(stderr, "  layout request %s\n", what.constData());
        break;
    case QEvent::UpdateLater:   // a repaint asked for while painting, or by a widget shown
        std::fprintf(stderr, "  update later %s\n", what.constData());
        break;
    case QEvent::Show:
    case QEvent::Hide:
        std::fprintf(stderr, "  %s %s\n", event->type() == QEvent::Show ? "show" : "hide", what.constData());
        break;
    default:
        break;
    }
}

bool StepWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (m_tracePaints && m_painting && watched->isWidgetType())
        trace(watched, event);
    if (m_painting && (event->type() == QEvent::Paint || event->type() == QEvent::UpdateRequest)) {
        const QString what = QString::fromLatin1(watched->metaObject()->className()) + QLatin1Char('/')
                             + watched->objectName();
        // Update requests are counted under a prefixed key, apart from the paints of the same
        // widget.
        ++m_paints[event->type() == QEvent::Paint ? what : QStringLiteral("(update request) ") + what];
    }
    // Returning false lets every event reach its widget, so watching does not change what is
    // painted.
    return false;
}

} // namespace bench
} // namespace zelk
