// 1. A driver-status module file of 10,000 inputs (instance, numeric and
//    by-name inputs, with comments) loaded into records and saved (name
//    order, atomic replace), against reading the same bytes and writing
//    them atomically.
// 2. The INPUT, per-workstation and global OR processes made for 1,000
//    inputs on two workstations each in a proc_def.cfg of 10,000 processes,
//    and the save that writes them into the file key by key, against one
//    whole atomic write of the resulting file.
//
// Usage: bench_linkguard [rounds] [module|processes]

#include "linkguard/editing/processcreation.h"
#include "linkguard/records/modulefile.h"

#include "bench/gen/bench_timing.h"
#include "bench/gen/tree_gen.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

bool writeAtomic(const QString &path, const QByteArray &bytes)
{
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "bench_linkguard: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    // The debug lines (one per process a save writes) would measure the
    // terminal; a deployed host runs without them.
    qputenv("QT_LOGGING_RULES", "zelk.*.debug=false");
    QCoreApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 11;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    QTemporaryDir dir;
    if (!dir.isValid())
        die("no temporary folder");

    // 1. The module file, from the writer's own form.
    if (only.isEmpty() || only == "module") {
    const QString source = dir.filePath("al_acq_0001.cfg");
    const QString target = dir.filePath("al_acq_0002.cfg");
    {
        linkguard::ModuleFile seed;
        seed.parse(zelk::benchgen::driverStatusModuleFile(10000));
        if (seed.inputs.size() != 10000 || !writeAtomic(source, seed.toBytes()))
            die("cannot write the module");
    }
    std::printf("driver-status module file, 10000 inputs, %lld bytes, best of %d\n",
                static_cast<long long>(readAll(source).size()), rounds);
    double loading = 1e300, saving = 1e300, freeing = 1e300;
    zelk::benchgen::compare(
        "module load + save", rounds,
        [&] {
            auto module = std::make_unique<linkguard::ModuleFile>();
            loading = std::min(loading, zelk::benchgen::best(1, [&] {
                if (!module->load(source) || module->inputs.size() != 10000)
                    die("module load");
            }));
            saving = std::min(saving, zelk::benchgen::best(1, [&] {
                if (!module->save(target))
                    die("module save");
            }));
            // Freeing the records is part of the work (timed in ours).
            freeing = std::min(freeing, zelk::benchgen::best(1, [&] { module.reset(); }));
        },
        [&] {
            if (!writeAtomic(target, readAll(source)))
                die("module bytes");
        });
    std::printf("  of which loading %.2f ms, saving %.2f ms, freeing %.2f ms (best of each)\n",
                loading, saving, freeing);

    }
    if (!only.isEmpty() && only != "processes")
        return 0;

    // 2. Processes for 1,000 inputs on two workstations each.
    const QString procs = dir.filePath("proc_def.cfg");
    const QString whole = dir.filePath("proc_def_whole.cfg");
    const QByteArray original = zelk::benchgen::processFile(10000);
    QList<linkguard::cInput> inputs;
    for (int i = 1; i <= 1000; ++i) {
        linkguard::cInput input(i, "Drv" + QString::number(i) + "_Status");
        input.driverNumber = i;
        input.workstations.append(10 + i % 20);
        input.workstations.append(40 + i % 5);
        inputs << input;
    }
    linkguard::ProcessOptions options;
    options.prefix = QStringLiteral("P_");
    options.group = QStringLiteral("Drivers");
    options.workstation = {true, QStringLiteral("Ws %1 Overall"), QStringLiteral("Ws Overalls")};
    options.global = {true, QStringLiteral("All Drivers"), QStringLiteral("Global")};

    // Each round starts from the file of 10,000 processes.
    const auto loadOriginal = [&](zelk::InputProcesses &processes) {
        if (!writeAtomic(procs, original))
            die("cannot write proc_def.cfg");
        if (processes.load(procs) != zelk::InputProcesses::Load::Loaded)
            die("cannot read proc_def.cfg");
    };
    // As the panel makes them: one maker for the run.
    const auto makeAll = [&](zelk::InputProcesses &processes, const QList<linkguard::cInput> &all) {
        linkguard::ProcessMaker maker(processes, 2, options);
        for (const linkguard::cInput &input : all) {
            if (!maker.make(input))
                die("process not made");
        }
    };

    double ours = 1e300, base = 1e300, making = 1e300, saving = 1e300;
    qint64 size = 0;
    for (int r = 0; r < rounds; ++r) {
        zelk::InputProcesses processes;
        loadOriginal(processes);
        const double made = zelk::benchgen::best(1, [&] { makeAll(processes, inputs); });
        const double saved = zelk::benchgen::best(1, [&] {
            if (!processes.save(procs))
                die("process save");
        });
        making = std::min(making, made);
        saving = std::min(saving, saved);
        ours = std::min(ours, made + saved);
        const QByteArray result = readAll(procs);
        size = result.size();
        base = std::min(base, zelk::benchgen::best(1, [&] {
            if (!writeAtomic(whole, result))
                die("whole write");
        }));
    }
    std::printf("proc_def.cfg of 10000 processes, 1000 inputs on 2 workstations, %lld bytes after\n",
                static_cast<long long>(size));
    std::printf("%-40s ours %9.2f ms   baseline %9.2f ms   ratio %5.2f\n",
                "make processes + save", ours, base, ours / base);
    std::printf("  of which making %.2f ms, saving %.2f ms (best of each)\n", making, saving);

    // 3. A driver name for each of 10,000 inputs, the per-driver overall
    // ticked too: every input makes an overall process of its own, and the
    // making stays linear in the inputs (for scale; no baseline).
    QList<linkguard::cInput> named;
    for (int i = 1; i <= 10000; ++i) {
        linkguard::cInput input(i, "Drv" + QString::number(i) + "_Status");
        input.byName = true;
        input.driverName = "driver" + QString::number(i);
        input.workstations.append(10 + i % 20);
        named << input;
    }
    options.driver = {true, QStringLiteral("Driver %2 Overall"), QStringLiteral("Driver Overalls")};
    double perDriver = 1e300;
    for (int r = 0; r < rounds; ++r) {
        zelk::InputProcesses processes;
        loadOriginal(processes);
        perDriver = std::min(perDriver,
                             zelk::benchgen::best(1, [&] { makeAll(processes, named); }));
    }
    std::printf("making for 10000 inputs with a driver name each, three groups: %.2f ms (best of %d)\n",
                perDriver, rounds);
    return 0;
}
