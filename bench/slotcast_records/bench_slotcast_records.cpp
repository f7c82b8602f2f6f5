// The device output's files at scale: a proc_def.cfg of 10,000 processes
// read into the process list, and a device output module file with a slot
// for each read into its records, each against reading the same bytes as
// Latin-1 text lines; and the module written from the page's rows (atomic
// replace) against writing the same bytes the same atomic way. For scale,
// each read is also set against a bare read of the bytes.
//
// Usage: bench_slotcast_records [processes] [rounds]

#include "slotcast/records/modulefile.h"

#include "bench/gen/bench_files.h"
#include "bench/gen/bench_timing.h"
#include "bench/gen/tree_gen.h"
#include "config_alarm_utilities/modules/processlist.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using zelk::benchgen::compare;
using zelk::benchgen::fail;
using zelk::benchgen::readBytes;
using zelk::benchgen::readLatin1Lines;
using zelk::benchgen::writeAtomic;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int processes = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("temporary folder");
    const QString procDef = dir.filePath("proc_def.cfg");
    const QString source = dir.filePath("al_out_0001.cfg");
    const QString target = dir.filePath("al_out_0002.cfg");
    if (!writeAtomic(procDef, zelk::benchgen::processFile(processes))
        || !writeAtomic(source, zelk::benchgen::deviceOutputFile(1, processes)))
        fail("writing the files");

    slotcast::ModuleFile module;
    if (!module.load(source) || module.processSlots.size() != processes)
        fail("reading the module");
    const QList<slotcast::ProcessSlot> rows = module.slotRows();
    const QByteArray moduleBytes = module.toBytes(rows);
    if (moduleBytes != readBytes(source))
        fail("the module written back differs");

    std::printf("proc_def.cfg %lld bytes, output module %lld bytes, %d processes, %d rounds\n",
                static_cast<long long>(QFileInfo(procDef).size()),
                static_cast<long long>(moduleBytes.size()), processes, rounds);
    qsizetype sink = 0;
    const double a = compare(
        "process list read / text lines read", rounds,
        [&] {
            zelk::ProcessList list;
            if (list.load(procDef) != zelk::ProcessList::Load::Loaded)
                fail("process list");
            sink += list.processes().size();
        },
        [&] { sink += readLatin1Lines(procDef); });
    compare("  for scale: text lines / bytes read", rounds,
            [&] { sink += readLatin1Lines(procDef); }, [&] { sink += readBytes(procDef).size(); });
    const double b = compare(
        "module read / text lines read", rounds,
        [&] {
            slotcast::ModuleFile file;
            if (!file.load(source))
                fail("module");
            sink += file.processSlots.size();
        },
        [&] { sink += readLatin1Lines(source); });
    compare("  for scale: text lines / bytes read", rounds,
            [&] { sink += readLatin1Lines(source); }, [&] { sink += readBytes(source).size(); });
    const double c = compare(
        "module written / bytes written", rounds,
        [&] {
            if (!module.save(target, rows))
                fail("save");
        },
        [&] {
            if (!writeAtomic(target, moduleBytes))
                fail("write");
        });
    std::printf("goal: each ratio at most 3 (%s)\n", a <= 3 && b <= 3 && c <= 3 ? "met" : "missed");
    return sink > 0 ? 0 : 1;
}
