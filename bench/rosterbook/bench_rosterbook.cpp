// The instances editor panel at scale: an instance list of N instances
// (zelk::benchgen::instancesXml: devices with complex and further `ref`
// parts, every 50th a view with two groups) opened with loadFile (both
// tables filled, the first view's groups shown) and saved with saveFile.
// Against QDomDocument parsing the same bytes, and writing them
// (toByteArray(4), one file write), in the same run. Printed for N and N/2
// instances, so a step worse than linear shows. Goal: at most 2 times the
// baseline.
//
// Usage: bench_rosterbook [instances=50000] [rounds=5]
#include "bench/gen/bench_timing.h"
#include "bench/gen/devicemodel_gen.h"
#include "rosterbook/panel/rosterbookdlg.h"

#include <QApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

void fail(const char *what)
{
    std::fprintf(stderr, "%s\n", what);
    std::exit(1);
}

void run(const QString &dir, int instances, int rounds)
{
    const QByteArray bytes = zelk::benchgen::instancesXml(instances);
    const QString ours = dir + QStringLiteral("/instances.xml");
    const QString out = dir + QStringLiteral("/out_instances.xml");
    const QString base = dir + QStringLiteral("/baseline.xml");
    if (!writeFile(ours, bytes))
        fail("cannot write the list");
    double openOurs = 1e300, saveOurs = 1e300, parseBase = 1e300, writeBase = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        QDomDocument doc;
        if (!doc.setContent(bytes, false))
            fail("baseline parse failed");
        parseBase = std::min(parseBase, t.nsecsElapsed() / 1e6);
        t.restart();
        if (!writeFile(base, doc.toByteArray(4)))
            fail("baseline write failed");
        writeBase = std::min(writeBase, t.nsecsElapsed() / 1e6);

        rosterbook::rosterbookDlg panel(dir);
        t.restart();
        if (!panel.loadFile(ours))
            fail("load failed");
        openOurs = std::min(openOurs, t.nsecsElapsed() / 1e6);
        QFile::remove(out);
        t.restart();
        if (!panel.saveFile(out))
            fail("save failed");
        saveOurs = std::min(saveOurs, t.nsecsElapsed() / 1e6);
    }
    std::printf("%6d instances, %8lld bytes\n", instances, (long long)bytes.size());
    std::printf("  open: ours %9.2f ms   baseline parse %9.2f ms   ratio %5.2f\n", openOurs,
                parseBase, openOurs / parseBase);
    std::printf("  save: ours %9.2f ms   baseline write %9.2f ms   ratio %5.2f\n", saveOurs,
                writeBase, saveOurs / writeBase);
    std::printf("  both: ours %9.2f ms   baseline       %9.2f ms   ratio %5.2f (goal <= 2)\n",
                openOurs + saveOurs, parseBase + writeBase,
                (openOurs + saveOurs) / (parseBase + writeBase));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    const int instances = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("no temporary folder");
    run(dir.path(), instances, rounds);
    run(dir.path(), instances / 2, rounds);
    return 0;
}
