// The input editor panel at scale.
//
// 1. Opening a module of 10,000 inputs in the panel (records read, rows
//    made, filled and validated, the first input shown) against reading the
//    same file into records (and, for scale, against reading its bytes).
// 2. saveProcesses adding processes for 1,000 inputs (an INPUT process for
//    each, and each added to one overall OR process, as the process creation
//    for selected inputs does) to a proc_def.cfg of 10,000 processes, against
//    one whole write of the resulting file.
//
// Usage: bench_inwatch_panel [rounds]

#include "bench/bench_report.h"
#include "bench/gen/tree_gen.h"
#include "bench/inwatch_panel/panel_setup.h"

#include "inwatch/panel/calm_listview.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "inwatch/panel/dialog.h"
#include "config_alarm_utilities/document.h"
#include "sdk/interfaces.h"
#include "inwatch/records/modulefile.h"
#include "platform/profile/profile_qt.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Builds `count` process sections, with every tenth one an OR process over the two before it and
// the rest INPUT processes; for count 20 that is P_1..P_9, Area_10 over P_9 and P_8, P_11..P_19,
// then Area_20 over P_19 and P_18, so the section count equals `count`.
QByteArray makeProcDef(int count)
{
    QByteArray out;
    for (int i = 1; i <= count; ++i) {
        if (i % 10 == 0) {
            out += "[Area_" + QByteArray::number(i) + "]\nRule=OR\nGroup=Areas\nLatch=1\n"
                   "Inputs=P_" + QByteArray::number(i - 1) + ",P_" + QByteArray::number(i - 2)
                + "\nNotes=checked weekly\n";
        } else {
            out += "[P_" + QByteArray::number(i) + "]\nRule=INPUT\nGroup=G\nInputs=1,"
                + QByteArray::number(i) + "\n";
        }
    }
    return out;
}

} // namespace

using zelk::benchpanel::readBytes;
using zelk::benchpanel::writeBytes;
using zelk::bench::best;
using zelk::bench::median;
using zelk::bench::report;

int main(int argc, char **argv)
{
    zelk::bench::widgetsWithoutDisplay();
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    zelk::benchpanel::ModuleBench bench;
    if (!bench.start(10000))
        return 1;
    QTemporaryDir &root = bench.root;
    inwatch::Dialog &panel = *bench.panel;
    const QString &module = bench.module;

    // --- 1. Opening a module ------------------------------------------------
    std::vector<double> open, records, bytes;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        // Reading the raw bytes is timed on its own as a floor for the two loads that follow.
        const QByteArray raw = readBytes(module);
        bytes.push_back(t.nsecsElapsed() / 1e6);
        if (raw.isEmpty())
            return 1;

        t.start();
        {
            // The inner scope makes the records' destruction fall inside the timed span, as it
            // would in the panel's load.
            inwatch::ModuleFile file;
            if (!file.load(module) || file.inputs.size() != 10000)
                return 1;
        }
        records.push_back(t.nsecsElapsed() / 1e6);

        panel.clearModule();
        panel.setEnableLevel(2);
        t.start();
        // currentInput being set confirms the load went as far as showing the first input, not
        // just filling the rows.
        if (!panel.loadFile(module) || panel.lv_paste->topLevelItemCount() != 10000
            || !panel.currentInput())
            return 1;
        open.push_back(t.nsecsElapsed() / 1e6);
    }
    // QFileInfo comes in through panel_setup.h.
    std::printf("opening a module of 10000 inputs (%lld bytes), %d rounds\n",
                static_cast<long long>(QFileInfo(module).size()), rounds);
    report("open in the panel:", "read into records:", open, records, 5);
    std::printf("%-20s %8.2f  %8.2f ms (bytes only, for scale)\n\n", "read the bytes:",
                median(bytes), best(bytes));

    // --- 2. Adding processes to proc_def.cfg --------------------------------
    const QString procDef = root.filePath("proc_def.cfg");
    const QByteArray original = makeProcDef(10000);
    std::vector<double> save, whole;
    qint64 written = 0, writes = 0, finalSize = 0;
    for (int r = 0; r < rounds; ++r) {
        // saveProcesses rewrites the file each round, so the original 10,000 sections are written
        // back first to keep every round's starting point the same.
        if (!writeBytes(procDef, original))
            return 1;
        panel.clearModule();
        panel.inputProcesses().setUnloaded();
        if (!panel.loadProcesses(procDef) || panel.inputProcesses().processes().size() != 10000)
            return 1;
        // The new names are inserted and noted as added by hand, so the timed save has a realistic
        // added list: Overall once plus each of the 1,000 new names together with Overall again
        // gives 1 + 2 × 1000 = 2001 entries and 1001 distinct names, as the summary line states.
        panel.inputProcesses().insert("Overall", new inwatch::cProcess("Overall", "All", "P_1"));
        panel.inputProcesses().noteAdded("Overall");
        for (int i = 1; i <= 1000; ++i) {
            const QString name = QStringLiteral("N_%1").arg(i);
            panel.inputProcesses().insert(name, new inwatch::cProcess(1, 10000 + i, "New", name));
            // writable hands out the stored Overall process so each new name joins its inputs
            // list.
            panel.inputProcesses().writable("Overall")->addInput(name);
            panel.inputProcesses().noteAdded(name);
            panel.inputProcesses().noteAdded("Overall");
        }

        // The counters are reset just before the save, so bytesWritten and fileWrites count only
        // what saveProcesses writes.
        zelk::resetProfileStats();
        QElapsedTimer t;
        t.start();
        if (!panel.saveProcesses(procDef))
            return 1;
        save.push_back(t.nsecsElapsed() / 1e6);
        const zelk::ProfileStats stats = zelk::profileStats();
        // Only the last round's counts are kept for the summary.
        written = qint64(stats.bytesWritten);
        writes = qint64(stats.fileWrites);

        // The saved file is read back and written whole with identical bytes as the baseline, so
        // the file's content does not change between the two timings.
        const QByteArray result = readBytes(procDef);
        finalSize = result.size();
        t.start();
        if (!writeBytes(procDef, result))
            return 1;
        whole.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("saveProcesses: 1000 new INPUT processes and one overall OR process "
                "(2001 names on the added list, 1001 distinct) into a file of 10000 processes "
                "(%lld bytes before, %lld after), %d rounds\n",
                static_cast<long long>(original.size()), static_cast<long long>(finalSize),
                rounds);
    // Save and whole-write timings are reported side by side.
    report("saveProcesses:", "one whole write:", save, whole, 3);
    std::printf("%-20s %lld bytes in %lld file write(s)\n", "written by save:",
                static_cast<long long>(written), static_cast<long long>(writes));
    return 0;
}
