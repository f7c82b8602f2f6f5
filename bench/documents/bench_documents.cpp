// Loading large device-model files, against a plain DOM parse of the same
// bytes. Prints, per case: our time, the baseline's time and their ratio.
//   bench_documents [instances] [parameters] [rounds]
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

QByteArray instancesXml(int count)
{
    QByteArray out = "<?xml version = '1.0' encoding='windows-1252' ?>\n"
                     "<!DOCTYPE instances SYSTEM \"instances.dtd\">\n<instances>\n";
    out.reserve(count * 110);
    for (int i = 0; i < count; ++i) {
        const int device = 100 + i / 64;
        const int offset = (i % 64) * 16;
        const bool view = i % 50 == 49;
        const bool complex = i % 20 == 7;
        out += "    <instance id=\"inst_" + QByteArray::number(i) + "\" type=\"Type"
               + QByteArray::number(i % 40) + "\" composite=\"" + (view ? "yes" : "no")
               + "\" ref=\"device=" + QByteArray::number(device) + ",offset="
               + QByteArray::number(offset)
               + (complex ? ",complex=spec" + QByteArray::number(i % 5) : QByteArray())
               + "\" location=\"Hall " + QByteArray::number(i % 7) + "\" />\n";
    }
    out += "</instances>\n";
    return out;
}

QByteArray descriptionXml(int count)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n"
                     "<!DOCTYPE device_description SYSTEM \"device_description.dtd\">\n"
                     "<device_description name=\"Big\" drivertype=\"GPI\">\n";
    for (int i = 0; i < count; ++i) {
        out += "    <param name=\"param_" + QByteArray::number(i) + "\" slot=\""
               + QByteArray::number(i) + "\" class=\"enum\" style=\"popup_list\" access=\"readwrite\">\n"
               "        <state value=\"0\" caption=\"Off\"/>\n"
               "        <state value=\"1\" caption=\"On\"/>\n"
               "    </param>\n";
    }
    out += "</device_description>\n";
    return out;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Best of `rounds` runs, in milliseconds.
double best(int rounds, const std::function<void()> &run)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// Runs baseline and ours alternately, so that neither gains from warm caches
// or a grown heap, and reports the best time of each.
void compare(const char *name, int rounds, const std::function<void()> &ours,
             const std::function<void()> &baseline)
{
    double o = 1e300, b = 1e300;
    for (int r = 0; r < rounds; ++r) {
        b = std::min(b, best(1, baseline));
        o = std::min(o, best(1, ours));
    }
    std::printf("%-40s ours %9.2f ms   baseline %9.2f ms   ratio %5.2f\n", name, o, b, o / b);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int instances = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int parameters = argc > 2 ? std::atoi(argv[2]) : 2000;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;

    QTemporaryDir dir;
    Document::setRootDirectory(dir.path());
    const QByteArray inst = instancesXml(instances);
    const QByteArray desc = descriptionXml(parameters);
    if (!writeFile(dir.path() + "/config/instances.xml", inst)
        || !writeFile(dir.path() + "/config/devicetypes/Big.xml", desc)) {
        std::fprintf(stderr, "cannot write the inputs\n");
        return 1;
    }
    std::printf("instances.xml: %d instances, %lld bytes; Big.xml: %d parameters, %lld bytes; best of %d\n",
                instances, (long long)inst.size(), parameters, (long long)desc.size(), rounds);

    int loaded = 0;
    compare("load instances.xml", rounds, [&] {
        Document_Instances doc;
        loaded += doc.load() ? doc.count() : 0;
    }, [&] {
        QDomDocument doc;
        loaded += doc.setContent(inst, false) ? 1 : 0;
    });
    compare("load device description", rounds, [&] {
        DocumentSet_DeviceDescription set;
        Document_DeviceDescription *d = set.get(QStringLiteral("Big"));
        loaded += d->isLoaded() ? int(d->params()->size()) : 0;
    }, [&] {
        QDomDocument doc;
        loaded += doc.setContent(desc, false) ? 1 : 0;
    });

    // Every parameter asked once (slot, class, states), as the input editor does.
    DocumentSet_DeviceDescription set;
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
            loaded += slot;
        }
    });
    std::printf("%-40s ours %9.2f ms   (%lld parameters)\n", "query every parameter", oursQuery,
                (long long)names.size());
    return loaded > 0 ? 0 : 1;
}
