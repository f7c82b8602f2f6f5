// Feeds arbitrary bytes to the device-model readers. The first byte picks
// the reader; the rest is the file. Mode 5 splits the rest at NUL bytes
// into an instance list, a complex spec and a device description
// and resolves every instance parameter across them.
#include "config_alarm_utilities/document.h"
#include "fuzz/fuzz_check.h"
#include "sdk/interfaces.h"
#include "platform/host/testsupport/owned_documents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

// Drops every Qt message, so that readers' debug output does not flood the fuzzer's log.
void quiet(QtMsgType, const QMessageLogContext &, const QString &) {}

using Docs = OwnedDocuments;

QString root()
{
    // Built once, on the first call: the run folder gets its config/devicetypes and
    // config/complex_instances folders and becomes Document's root directory before any path is
    // returned.
    static QTemporaryDir *dir = [] {
        QTemporaryDir *d = &zelk::fuzz::runFolder();
        QDir().mkpath(d->path() + "/config/devicetypes");
        QDir().mkpath(d->path() + "/config/complex_instances");
        Document::setRootDirectory(d->path());
        return d;
    }();
    return dir->path();
}

// Writes under root()/config/, replacing what an earlier input left there; if the file cannot be
// opened, nothing is written and the old content stays.
void put(const QString &relative, const QByteArray &bytes)
{
    QFile f(root() + "/config/" + relative);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

void queryInstances(const Document_Instances &doc)
{
    int device, offset;
    QString type;
    const QStringList ids = doc.allInstances();
    // At most 16 ids are queried, so that a large list keeps each input quick.
    for (int i = 0; i < ids.size() && i < 16; ++i) {
        doc.instanceAddress(ids.at(i), device, offset, type);
        doc.instancesOfType(type);
        doc.instancesOnDevice(device);
    }
}

void queryDescription(Document_DeviceDescription &doc)
{
    const QStringList params = *doc.params();
    for (int i = 0; i < params.size() && i < 16; ++i) {
        int slot;
        QString cls;
        QStringList states;
        doc.slotOfParam(params.at(i), slot);
        doc.classOfParam(params.at(i), cls);
        // Both 0 and 1 are passed so that each branch the second argument selects is run for every
        // parameter.
        doc.statesOfParam(params.at(i), 0, states);
        doc.statesOfParam(params.at(i), 1, states);
        doc.checkParam(params.at(i));
    }
    doc.driverType();
}

void resolveAll(const QList<QByteArray> &parts)
{
    // QList::value gives an empty array for a missing part; e.g. "a\0b" splits into two parts, so
    // devicetypes/T.xml is written empty rather than kept from an earlier input.
    put("instances.xml", parts.value(0));
    put("complex_instances/c.xml", parts.value(1));
    put("devicetypes/T.xml", parts.value(2));
    Docs docs;
    // Without a loaded instance list there are no ids to resolve.
    if (!docs.instanceList.load())
        return;
    // "P" is always tried, even when T.xml gives no description or has no parameters; at most
    // eight of T's own parameters are added.
    QStringList params{QStringLiteral("P")};
    if (Document_DeviceDescription *t = docs.descriptions.get(QStringLiteral("T")))
        params += t->paramList().mid(0, 8);
    const QStringList ids = docs.instanceList.allInstances();
    for (int i = 0; i < ids.size() && i < 16; ++i) {
        for (const QString &p : params) {
            int device, slot;
            QString type, driverType;
            QStringList *list = nullptr;
            // Each of up to 16 ids is checked against each parameter, with the other two files
            // reached through docs.
            docs.instanceList.checkInstanceParam(&docs, ids.at(i), p, type, list,
                                                 driverType, device, slot);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    static QCoreApplication app(*argc, *argv);
    qInstallMessageHandler(quiet);
    // Sets up the folders and Document's root directory once, before the first input.
    root();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1)
        return 0;
    // The first byte only selects the reader and is left out of the content.
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    // E.g. a first byte of 11 gives 11 % 6 = 5, the multi-file mode.
    switch (data[0] % 6) {
    case 0: {
        Document_Instances doc;
        if (doc.loadContent(bytes))
            queryInstances(doc);
        break;
    }
    case 1: {
        Document_Devicetypes doc;
        doc.loadContent(bytes);
        doc.types();
        break;
    }
    case 2: {
        Document_Launch doc;
        if (doc.loadContent(bytes)) {
            WorkstationList out;
            doc.workstationsOf(QStringLiteral("infodriver"), QStringLiteral("12"), out);
            out.toString();
        }
        break;
    }
    case 3: {
        Document_DeviceDescription doc(QStringLiteral("T"));
        if (doc.loadContent(bytes))
            queryDescription(doc);
        break;
    }
    case 4: {
        Document_ComplexSpec doc(QStringLiteral("quad"));
        if (doc.loadContent(bytes)) {
            QString a, b;
            doc.lookup(QStringLiteral("quad1"), QStringLiteral("Fault"), a, b);
        }
        break;
    }
    default:
        // NUL bytes separate the instance list, complex spec and device description.
        resolveAll(bytes.split('\0'));
        break;
    }
    return 0;
}
