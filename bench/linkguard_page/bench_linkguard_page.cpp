// The driver-status page at scale: the local rescan (`loadFileList`, run by
// choosing the current system again) of an inputs folder of M module files
// (2,000 by default), half of them the driver-status plug-in's and half the
// device-input plug-in's, through the built plug-in in the host core;
// against reading each file's bytes once. Goal: at most 3.
//
// Usage: bench_linkguard_page [modules] [rounds]

#include "platform/host/host.h"
#include "bench/bench_report.h"
#include "bench/gen/bench_files.h"
#include "bench/gen/bench_timing.h"
#include "bench/gen/tree_gen.h"
#include "sdk/config_plugin_base.h"

#include <QApplication>
#include <QDir>

#include <cstdio>
#include <cstdlib>

namespace {

const QString kPage = QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status");

[[noreturn]] void fail(const char *what)
{
    std::fprintf(stderr, "bench_linkguard_page: %s\n", what);
    std::exit(1);
}

} // namespace

int main(int argc, char **argv)
{
    zelk::bench::widgetsWithoutDisplay();
    QApplication app(argc, argv);
    const int moduleCount = argc > 1 ? std::atoi(argv[1]) : 2000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 15;
    if (moduleCount < 2 || moduleCount > 9999 || rounds < 1)
        fail("usage: bench_linkguard_page [modules 2..9999] [rounds]");

    zelk::host::Fixture fx;
    const QString inputs = QStringLiteral("config/alarms/S/inputs");
    const QByteArray driverInputs = zelk::benchgen::driverStatusModuleFile(20);
    fx.writeRepository(QStringLiteral("config/alarms/S/proc_def.cfg"), zelk::benchgen::processFile(200, moduleCount));
    for (int i = 1; i <= moduleCount; ++i) {
        const QString file = inputs + QStringLiteral("/al_acq_%1.cfg").arg(i, 4, 10, QLatin1Char('0'));
        fx.writeRepository(file, i % 2 ? zelk::benchgen::moduleFile(i, 20) : driverInputs);
    }

    zelk::host::Options options = fx.options();
    options.autoDeliver = false;
    zelk::host::Host host(options);
    // Boxes are answered, not shown (the tree has no device model: its
    // downloads fail).
    host.recordPrompts();
    QString error;
    if (!host.loadPlugin(zelk::host::Host::pluginFile(QStringLiteral("linkguard")), &error))
        fail(qPrintable(error));
    if (!host.activate(kPage))
        fail("the page did not open");
    host.invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("S")});
    host.pump();
    const int listed = int(host.page(kPage)->property("modules").toStringList().size());
    if (listed != moduleCount / 2) {
        std::printf("listed %d of %d files\n", listed, moduleCount / 2);
        return 1;
    }

    QStringList files;
    for (const QString &entry : QDir(fx.workingCopy() + QLatin1Char('/') + inputs).entryList(QDir::Files))
        files << fx.workingCopy() + QLatin1Char('/') + inputs + QLatin1Char('/') + entry;
    if (files.size() != moduleCount)
        fail("the working copy's inputs folder");

    const double ratio = zelk::benchgen::compare(
        "rescan of the inputs folder", rounds,
        [&] { host.invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("S")}); },
        [&] {
            for (const QString &file : std::as_const(files))
                zelk::benchgen::readBytes(file);
        });
    std::printf("goal: ratio at most 3 (%s)\n", ratio <= 3 ? "met" : "NOT met");
    return 0;
}
