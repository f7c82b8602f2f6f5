// Loading large device-model files, against a plain DOM parse of the same
// bytes. Prints, per case: our time, the baseline's time and their ratio.
//   bench_documents [instances] [parameters] [rounds]
#include "bench/gen/bench_timing.h"
#include "bench/gen/devicemodel_gen.h"
#include "config_alarm_utilities/document.h"

#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

using zelk::benchgen::best;
using zelk::benchgen::compare;
using zelk::benchgen::descriptionXml;
using zelk::benchgen::instancesXml;

// Makes the parent folders first, since the inputs go under config/ and config/devicetypes/, which
// a new temporary folder lacks; the write is plain, not atomic, and false means the file could not
// be opened or took fewer bytes than given.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int instances = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int parameters = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;

    QTemporaryDir dir;
    // The documents are pointed at the temporary folder, and the two inputs are then written
    // beneath it in the config/ layout they are loaded from.
    Document::setRootDirectory(dir.path());
    const QByteArray inst = instancesXml(instances);
    const QByteArray desc = descriptionXml(parameters);
    if (!writeFile(dir.path() + "/config/instances.xml", inst)
        || !writeFile(dir.path() + "/config/devicetypes/Big.xml", desc)) {
        std::fprintf(stderr, "cannot write the inputs\n");
        return 1;
    }
    std::printf("instances.xml: %d instances, %lld bytes; Big.xml: %d parameters, %lld bytes; %d rounds\n",
                instances, (long long)inst.size(), parameters, (long long)desc.size(), rounds);

    // Every case adds to this count, so each piece of timed work has a result that is used; the
    // exit code at the end depends on it.
    int loaded = 0;
    // Each parse by the baseline adds 1, and each of our loads adds its instance count; compare
    // alternates the two per round and prints their medians.
    compare("load instances.xml", rounds, [&] {
        Document_Instances doc;
        loaded += doc.load() ? doc.count() : 0;
    }, [&] {
        QDomDocument doc;
        loaded += doc.setContent(inst, false) ? 1 : 0;
    });
    compare("load device description", rounds, [&] {
        // The set is new in each run, so no run is timed against a set that was already asked for
        // Big.
        DocumentSet_DeviceDescription set;
        Document_DeviceDescription *d = set.get(QStringLiteral("Big"));
        loaded += d->isLoaded() ? int(d->params()->size()) : 0;
    }, [&] {
        QDomDocument doc;
        loaded += doc.setContent(desc, false) ? 1 : 0;
    });

    // Every parameter asked once (slot, class, states), as the input editor does.
    DocumentSet_DeviceDescription set;
    // This set is built and its parameter names copied outside the timing, so the loop below times
    // only the three queries per name.
    Document_DeviceDescription *d = set.get(QStringLiteral("Big"));
    const QStringList names = *d->params();
    const double oursQuery = best(rounds, [&] {
        for (const QString &n : names) {
            int slot = 0;
            QString cls;
            QStringList states;
            d->slotOfParam(n, slot);
            d->classOfParam(n, cls);
            d->statesOfParam(n, 1, states);
            // The slot is added so that the queries' results are used.
            loaded += slot;
        }
    });
    std::printf("%-40s ours %9.2f ms   (%lld parameters)\n", "query every parameter", oursQuery,
                (long long)names.size());
    return loaded > 0 ? 0 : 1;
}
