#pragma once
// Generator of large device-model files for benchmarks, in the layout the
// device-model writer gives them. Output is deterministic.

#include <QByteArray>
#include <QString>

namespace zelk::benchgen {

// config/instances.xml of count instances ("inst_<i>" of types "Type0".."Type39"
// on infodrivers from 100, every 20th with a complex spec, every 20th
// with further `ref` parts), every 50th a view
// holding two groups; declared windows-1252, line feeds.
QByteArray instancesXml(int count);

// config/devicetypes/<type>.xml of count parameters "param_<i>" (slots
// 0..4096 over and over): in turn an enum with three states (style and
// message; every tenth with a template child), a range (values and a
// display, every other one calculated) and a string; no encoding declared
// (UTF-8).
QByteArray descriptionXml(int count, const QByteArray &type = "Big");

// config/devicetypes.xml listing `count` types: "Big" first, then
// "Type0", "Type1", ... (the types instancesXml() uses), family "alarms";
// declared windows-1252, line feeds.
QByteArray deviceTypesXml(int count);

struct DeviceModelOptions {
    int instances = 50000;       // config/instances.xml (instancesXml)
    int types = 2000;            // config/devicetypes.xml (deviceTypesXml), a description each
    int bigParameters = 2000;    // parameters of config/devicetypes/Big.xml
    int typeParameters = 12;     // parameters of every other description
};

// Writes the device-model files under root (config/instances.xml,
// config/devicetypes.xml, config/devicetypes/<type>.xml); false on a write
// failure.
bool writeDeviceModels(const QString &root, const DeviceModelOptions &options);

} // namespace zelk::benchgen
