// Load and save of a process definition file with N processes of every rule,
// against reading and writing the same bytes; rebuildContributors at N and
// 2N and 4N processes. Prints our time, the baseline's time and their ratio.
//   bench_procfile [processes] [rounds]
#include "logicbench/records/procfile.h"

#include "bench/gen/bench_files.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace logicbench;

namespace {

// Drops every Qt message; main installs it so warnings from loading and saving stay out of the
// printed table.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

// Zero-pads to six digits, e.g. 42 gives Proc_000042, so names compare in index order up to
// 999999.
QString nameOf(int i) { return QStringLiteral("Proc_%1").arg(i, 6, 10, QLatin1Char('0')); }

// N processes, rules 1 to 7 in turn, each non-INPUT rule reading earlier ones.
void build(ProcessRegistry &registry, int count)
{
    // Emptied first, so calling build on a filled registry leaves only the new processes.
    registry.clear();
    for (int i = 0; i < count; ++i) {
        auto p = std::make_unique<cProcess>(nameOf(i));
        // Rules cycle 1 to 7: i = 0 gives 1, i = 6 gives 7, i = 7 gives 1 again.
        p->rule = 1 + i % 7;
        p->ruleText = cProcess::ruleTextFor(p->rule);
        p->group = QStringLiteral("Group_%1").arg(i % 50);
        if (i % 5 == 0) {
            p->latch = true;
            p->ackOnce = i % 10 == 0;
        }
        if (i % 11 == 0)
            p->mask = nameOf(i / 2);
        if (i % 13 == 0)
            p->notes = QStringLiteral("Checked on site|see drawing %1").arg(i);
        // earlier(k) names the process 1 + 7k places before this one, clamped at Proc_000000. For
        // i = 30, earlier(0) to earlier(3) are 29, 22, 15 and 8; for i = 3, earlier(1) becomes 0.
        auto earlier = [&](int k) { return nameOf(qMax(0, i - 1 - k * 7)); };
        switch (p->rule) {
        case cProcess::RuleInput:
            p->block = 1 + i % 40;
            p->slot = 1 + i % 200;
            break;
        case cProcess::RuleAnd:
        case cProcess::RuleOr:
            p->retrigger = p->rule == cProcess::RuleOr;
            p->ignoreIntermediateStates = i % 3 == 0;
            p->inputs = {earlier(0), earlier(1), earlier(2), earlier(3)};
            break;
        case cProcess::RuleTruth:
            p->inputs = {earlier(0), earlier(1), earlier(2)};
            p->truthTable = {QStringLiteral("10*"), QStringLiteral("011"), QStringLiteral("1*1"),
                             QStringLiteral("000")};
            break;
        case cProcess::RuleTime:
            p->start = QStringLiteral("07:30");
            p->end = QStringLiteral("18:00");
            p->days = {false, true, true, true, true, true, false};
            break;
        case cProcess::RuleNot:
        case cProcess::RuleHoldoff:
            p->inputs = {earlier(0)};
            p->holdoff = QStringLiteral("2.50");
            break;
        }
        // The registry takes ownership of each process through the moved pointer.
        registry.insertLoaded(std::move(p));
    }
}

// The best of the rounds: the machine is shared, so the least disturbed run
// says most about the code.
double bestMs(int rounds, const std::function<void()> &run)
{
    // Starts far above any real time so the first round always replaces it; main keeps rounds at
    // least 1.
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

void line(const char *what, double ours, const char *baseName, double base)
{
    // The ratio is ours over the baseline, so 2.00 means twice the baseline's time.
    std::printf("%-34s ours %9.3f ms  %-28s %9.3f ms  ratio %6.2f\n", what, ours, baseName, base,
                ours / base);
}

// Counts the names each process reads: its inputs plus one for a non-empty mask. main divides the
// rebuild time by this to get a cost per reference.
int inputReferences(const ProcessRegistry &registry)
{
    int refs = 0;
    for (const auto &e : registry.records())
        refs += int(e.second->inputs.size()) + (e.second->mask.isEmpty() ? 0 : 1);
    return refs;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quiet);
    // At least 7 processes, so each of the seven rules appears; at least one round.
    const int count = argc > 1 ? std::max(7, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("proc_def.cfg"));
    const QString copy = dir.filePath(QStringLiteral("copy.cfg"));

    ProcessRegistry registry;
    build(registry, count);
    if (!saveProcesses(registry, path)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return 1;
    }
    QFile probe(path);
    probe.open(QIODevice::ReadOnly);
    const QByteArray bytes = probe.readAll();
    probe.close();
    std::printf("%d processes, %lld bytes, %d rounds (best of)\n", count,
                static_cast<long long>(bytes.size()), rounds);

    // Load against reading the same bytes.
    ProcessRegistry loaded;
    // The same registry is loaded in every round; afterwards it must hold exactly count processes.
    const double load = bestMs(rounds, [&] { loadProcesses(loaded, path); });
    if (loaded.size() != count) {
        std::fprintf(stderr, "loaded %d of %d\n", loaded.size(), count);
        return 1;
    }
    const double readBytes = bestMs(rounds, [&] {
        // Baseline rounds abort on a short read, so a failed read cannot pass as a fast one.
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray b = f.readAll();
        if (b.size() != bytes.size())
            std::abort();
    });
    const double readLines = bestMs(rounds, [&] {
        // The line reader must return at least one line per process.
        if (zelk::benchgen::readLatin1Lines(path) < count)
            std::abort();
    });
    line("load", load, "read bytes", readBytes);
    line("load", load, "read as Latin-1 text lines", readLines);

    // Save against writing the same bytes the same way (atomic, synced).
    const double save = bestMs(rounds, [&] { saveProcesses(loaded, copy); });
    const double writeAtomic = bestMs(rounds, [&] {
        QSaveFile f(copy);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        f.commit();
    });
    const double writePlain = bestMs(rounds, [&] {
        QFile f(copy);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    });
    // Times only making the file text from the registry; the bytes are thrown away.
    const double format = bestMs(rounds, [&] { (void)processFileBytes(loaded); });
    line("save", save, "atomic write of the bytes", writeAtomic);
    line("save", save, "plain write of the bytes", writePlain);
    line("  of which making the text", format, "plain write of the bytes", writePlain);
    {
        QFile f(copy);
        f.open(QIODevice::ReadOnly);
        if (f.readAll() != bytes) {
            std::fprintf(stderr, "the saved file differs\n");
            return 1;
        }
    }

    // A read again after another page changed one process in a hundred:
    // the sections as they were keep their records, against a first read
    // of the same bytes (each round starts from a registry read from the
    // file before the change).
    {
        ProcessRegistry changer;
        readProcessText(changer, bytes);
        // n counts records in registry order, so records 0, 100, 200 and so on get the change: 100
        // of 10,000.
        int n = 0;
        for (const auto &entry : changer.records())
            if (n++ % 100 == 0)
                entry.second->notes += QStringLiteral("changed");
        const QByteArray changed = processFileBytes(changer);
        double again = 1e300;
        double first = 1e300;
        for (int r = 0; r < rounds; ++r) {
            // Each round parses the original bytes untimed first, so both timed reads start from
            // the same registry state. Only the read of the changed text is timed.
            ProcessRegistry before;
            readProcessText(before, bytes);
            QElapsedTimer t;
            t.start();
            // Reads the changed text into a registry already holding the unchanged records, with
            // an empty third argument.
            rereadProcessText(before, changed, {});
            again = std::min(again, double(t.nsecsElapsed()) / 1e6);
            ProcessRegistry fresh;
            readProcessText(fresh, bytes);
            t.start();
            readProcessText(fresh, changed);
            first = std::min(first, double(t.nsecsElapsed()) / 1e6);
            // Both registries must serialise to the same bytes, so the faster path must give the
            // same result.
            if (processFileBytes(before) != processFileBytes(fresh)) {
                std::fprintf(stderr, "a read again differs from a first read\n");
                return 1;
            }
        }
        line("read again, 1 % of sections changed", again, "first read of the bytes", first);
    }

    // rebuildContributors at N, 2N and 4N processes.
    std::printf("\nrebuildContributors\n");
    double perRef[3] = {0, 0, 0};
    const int factor[3] = {1, 2, 4};
    for (int k = 0; k < 3; ++k) {
        ProcessRegistry r;
        build(r, count * factor[k]);
        const int refs = inputReferences(r);
        const double ms = bestMs(rounds, [&] { rebuildContributors(r); });
        // ms * 1e6 / refs is nanoseconds per reference: 3 ms over 30,000 references gives 100 ns.
        perRef[k] = ms * 1e6 / refs;
        std::printf("%7d processes %8d references  %9.3f ms  %7.1f ns per reference\n",
                    r.size(), refs, ms, perRef[k]);
    }
    // Equal per-reference costs at N, 2N and 4N give ratios of 1.00; larger ratios mean cost
    // growing faster than the references.
    std::printf("per-reference cost at 2N / at N: %.2f, at 4N / at N: %.2f (1.00 = linear)\n",
                perRef[1] / perRef[0], perRef[2] / perRef[0]);
    return 0;
}
