#pragma once
// Generator of large device-model files for benchmarks, in the layout the
// device-model writer gives them. Output is deterministic.

#include <QByteArray>

namespace zelk::benchgen {

// config/instances.xml of count instances ("inst_<i>" of types "Type0".."Type39"
// on infodrivers from 100, every 20th with a complex spec), every 50th a view
// holding two groups; declared windows-1252, line feeds.
QByteArray instancesXml(int count);

// config/devicetypes/Big.xml of count enum parameters with two states each;
// no encoding declared (UTF-8).
QByteArray descriptionXml(int count);

} // namespace zelk::benchgen
