// Loads and saves an input module file of 10,000 inputs (parse into records,
// write them back in name order, atomic replace) and compares that with
// reading the same bytes and writing them back the same atomic way.
//
// Usage: bench_inwatch_module [rounds]

#include "inwatch/records/modulefile.h"
#include "bench/gen/tree_gen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using inwatch::ModuleFile;

namespace {

bool writeAtomic(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// Processor time of this thread, in ms: less sensitive to a busy machine
// than the wall clock, but blind to the time spent waiting for the disk.
double cpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 21;
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    const QString source = dir.filePath("al_acq_0001.cfg");
    const QString target = dir.filePath("al_acq_0002.cfg");
    // Start from the writer's own form so both sides move the same bytes.
    {
        ModuleFile seed;
        seed.parse(zelk::benchgen::unsortedModuleFile(10000));
        if (!writeAtomic(source, seed.toBytes()))
            return 1;
    }

    std::vector<double> ours, base, oursCpu, baseCpu;
    qint64 size = 0;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        double c = cpuMs();
        t.start();
        {
            QFile in(source);
            if (!in.open(QIODevice::ReadOnly))
                return 1;
            const QByteArray bytes = in.readAll();
            size = bytes.size();
            if (!writeAtomic(target, bytes))
                return 1;
        }
        base.push_back(t.nsecsElapsed() / 1e6);
        baseCpu.push_back(cpuMs() - c);

        c = cpuMs();
        t.start();
        {
            ModuleFile module;
            if (!module.load(source) || !module.save(target) || module.inputs.size() != 10000)
                return 1;
        }
        ours.push_back(t.nsecsElapsed() / 1e6);
        oursCpu.push_back(cpuMs() - c);
    }
    const double o = median(ours), b = median(base);
    const double oMin = *std::min_element(ours.begin(), ours.end());
    const double bMin = *std::min_element(base.begin(), base.end());
    std::printf("input module file, 10000 inputs, %lld bytes, %d rounds\n",
                static_cast<long long>(size), rounds);
    const double oc = median(oursCpu), bc = median(baseCpu);
    std::printf("                    wall median  wall best  cpu median\n");
    std::printf("load + save:        %11.2f  %9.2f  %10.2f ms\n", o, oMin, oc);
    std::printf("read + write bytes: %11.2f  %9.2f  %10.2f ms\n", b, bMin, bc);
    std::printf("ratio:              %11.2f  %9.2f  %10.2f (goal <= 3)\n", o / b, oMin / bMin,
                oc / bc);
    return 0;
}
