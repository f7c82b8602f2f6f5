// The device-output page at scale.
//
// 1. An output of N processes (10,000 by default) loaded into the page: the
//    rows made from proc_def.cfg, the module file's slots put in and the
//    duplicate and range check run; against filling a plain QTreeWidget,
//    sorted by its first column, with the same five texts per row.
// 2. A rescan of an outputs folder of M module files (2,000 by default),
//    half of them changed since the last one; against reading the [System]
//    keys of all M files once.
//
// Usage: bench_slotcast_page [processes] [modules] [rounds]

#include "slotcast/page/slotcast.h"
#include "slotcast/constants.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "sdk/config_plugin_reply.h"
#include "sdk/prompt/prompt.h"

#include "bench/gen/bench_timing.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <vector>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QString processName(int i, int count)
{
    const int n = int((quint64(i) * 7919u) % quint64(count));
    return QStringLiteral("Area%1_Process_%2").arg(n % 37).arg(n);
}

QByteArray moduleText(const QString &name, const QByteArray &process)
{
    return "[System]\nName=" + name.toLatin1() + "\nConfigTool=" + QByteArray(slotcast::kMenuPath.data())
        + "\nModule=alm_zelk_op\nAlmSystem=S\n[ZELK_CONFIG]\nDriver=12\n[Process]\n" + process;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "zelk.*.debug=false");
    QApplication app(argc, argv);
    const int processes = argc > 1 ? QByteArray(argv[1]).toInt() : 10000;
    const int moduleCount = argc > 2 ? QByteArray(argv[2]).toInt() : 2000;
    const int rounds = argc > 3 ? QByteArray(argv[3]).toInt() : 5;

    QTemporaryDir temp;
    const QString root = temp.path();
    const QString system = QStringLiteral("config/alarms/S");
    QDir().mkpath(root + QLatin1Char('/') + system + QStringLiteral("/outputs"));

    // --- 1. An output of N processes -----------------------------------------
    QByteArray procDef;
    QByteArray slotLines;
    QList<QStringList> rows;
    for (int i = 0; i < processes; ++i) {
        const QString name = processName(i, processes);
        const QString group = QStringLiteral("Group_%1").arg(i % 100);
        procDef += "[" + name.toLatin1() + "]\nRule=INPUT\nGroup=" + group.toLatin1() + "\nInputs=3,1\n";
        const QString slot = QString::number(i % 4090 + 1);
        slotLines += name.toLatin1() + "=" + slot.toLatin1() + "\n";
        rows.append({name, group, QString(), QString(), slot});
    }
    // Two copies of the process file: each load reads one afresh.
    const QString procA = root + QStringLiteral("/procA.cfg");
    const QString procB = root + QStringLiteral("/procB.cfg");
    const QString module = root + QStringLiteral("/module.cfg");
    if (!writeFile(procA, procDef) || !writeFile(procB, procDef) || !writeFile(module, moduleText(QStringLiteral("Big"), slotLines)))
        return 1;

    slotcast::slotcast page(root, slotcast::kMenuPath, QString());
    int turn = 0;
    std::printf("bench_slotcast_page: %d processes, %d module files, %d rounds\n\n", processes, moduleCount,
                rounds);
    zelk::benchgen::compare(
        "output loaded into the page", rounds,
        [&] {
            page.loadProcesses(++turn % 2 ? procA : procB);
            page.loadFile(module);
        },
        [&] {
            QTreeWidget view;
            view.setColumnCount(5);
            view.setSortingEnabled(true);
            view.sortByColumn(0, Qt::AscendingOrder);
            QList<QTreeWidgetItem *> items;
            items.reserve(rows.size());
            for (const QStringList &row : std::as_const(rows))
                items.append(new QTreeWidgetItem(row));
            view.setSortingEnabled(false);
            view.addTopLevelItems(items);
            view.setSortingEnabled(true);
        });

    // --- 2. A rescan of M module files, half of them changed ---------------------
    const QString outputs = root + QLatin1Char('/') + system + QStringLiteral("/outputs");
    QStringList files;
    for (int i = 1; i <= moduleCount; ++i) {
        const QString file = outputs + QStringLiteral("/al_out_%1.cfg").arg(i, 4, 10, QLatin1Char('0'));
        if (!writeFile(file, moduleText(QStringLiteral("Out%1").arg(i), "P=1\n")))
            return 1;
        files << file;
    }
    page.selectSystem(QStringLiteral("S"));
    config_plugin_reply done{config_plugin_reply::DONE, QStringLiteral("download"), system + QStringLiteral("/outputs"), QString()};
    page.commandReply(&done);
    page.selectSystem(QStringLiteral("S"));
    if (page.moduleList().size() != moduleCount) {
        std::printf("listed %d of %d files\n", int(page.moduleList().size()), moduleCount);
        return 1;
    }
    int generation = 0;
    auto changeHalf = [&] {
        ++generation;
        for (int i = 0; i < moduleCount; i += 2) {
            const QString name = QStringLiteral("Out%1").arg(i + 1) + QString(generation % 3, QLatin1Char('x'));
            writeFile(files.at(i), moduleText(name, "P=1\n"));
        }
    };
    std::vector<double> ours, base;
    for (int r = 0; r < rounds; ++r) {
        changeHalf();
        base.push_back(zelk::benchgen::once([&] {
            for (const QString &file : std::as_const(files))
                zelk::ModuleSystemKeys::read(file);
        }));
        ours.push_back(zelk::benchgen::once([&] { page.selectSystem(QStringLiteral("S")); }));
    }
    zelk::benchgen::printRatio("rescan, half of the files changed", ours, base);
    return 0;
}
