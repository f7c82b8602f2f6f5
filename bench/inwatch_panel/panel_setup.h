#pragma once
// What the input editor's benchmarks share: the panel's host (documents and
// the open module's number), file helpers, and the device model the
// generated instance inputs point at (97 racks of type TempRack).

#include "bench/gen/tree_gen.h"
#include "config_alarm_utilities/document.h"
#include "inwatch/panel/dialog.h"
#include "inwatch/records/modulefile.h"
#include "sdk/interfaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <memory>

namespace zelk::benchpanel {

class Host final : public IGetDocuments, public DialogCallbacks
{
public:
    DocumentSet_DeviceDescription *deviceDescriptions() override { return &descriptions; }
    Document_Instances *instances() override { return &instanceList; }
    Document_Launch *launch() override { return nullptr; }
    Document_Devicetypes *deviceTypes() override { return nullptr; }
    DocumentSet_ComplexSpec *complexSpecs() override { return nullptr; }
    int currentFileAcq() override { return 1; }

    DocumentSet_DeviceDescription descriptions;
    Document_Instances instanceList;
};

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the device model under root and points the documents there.
inline bool writeRackModel(const QString &root)
{
    QByteArray instances = "<instances>\n";
    for (int r = 0; r < 97; ++r)
        instances += "  <instance id=\"Rack" + QByteArray::number(r)
            + "\" type=\"TempRack\" composite=\"no\" ref=\"device=" + QByteArray::number(r + 1)
            + ",offset=0\"/>\n";
    instances += "</instances>\n";
    if (!writeBytes(root + "/config/instances.xml", instances)
        || !writeBytes(root + "/config/devicetypes/TempRack.xml",
                       "<device_description drivertype=\"INFODRIVER\">\n"
                       "  <param name=\"Temperature\" slot=\"1\" class=\"analogue\"/>\n"
                       "</device_description>\n"))
        return false;
    Document::setRootDirectory(root);
    return true;
}

// A panel on the rack model in a temporary folder, with a generated module
// file of `inputs` inputs beside it (not opened yet).
struct ModuleBench
{
    QTemporaryDir root;
    Host host;
    std::unique_ptr<inwatch::Dialog> panel;
    QString module;

    bool start(int inputs)
    {
        if (!root.isValid() || !writeRackModel(root.path()))
            return false;
        host.instanceList.load();
        panel = std::make_unique<inwatch::Dialog>(&host, &host);
        panel->resize(1200, 900);
        module = root.filePath("al_acq_0001.cfg");
        inwatch::ModuleFile seed;
        seed.parse(zelk::benchgen::unsortedModuleFile(inputs));
        return writeBytes(module, seed.toBytes());
    }
};

} // namespace zelk::benchpanel
