#pragma once
// The element and attribute names of the device-model files: the instance
// list (config/instances.xml), the device type list (config/devicetypes.xml)
// and the device descriptions (config/devicetypes/<type>.xml). One home for
// the vocabulary the readers and editors of those files share.

#include <QString>

namespace zelk::devicemodel {

// Names several files use.
inline const QString kId = QStringLiteral("id");
inline const QString kType = QStringLiteral("type");

// The instance list: `instances` of `instance` elements; a view's `group`
// children name their member in `instance`.
inline const QString kInstances = QStringLiteral("instances");
inline const QString kInstance = QStringLiteral("instance");
inline const QString kAltId = QStringLiteral("alt_id");
inline const QString kRef = QStringLiteral("ref");
inline const QString kLocation = QStringLiteral("location");
inline const QString kComposite = QStringLiteral("composite");
inline const QString kGroup = QStringLiteral("group");
inline const QString kMember = QStringLiteral("instance");

// The device type list: `devicetypes` of `type` elements.
inline const QString kDevicetypes = QStringLiteral("devicetypes");
inline const QString kFamily = QStringLiteral("family");

// A device description: `param` elements, their `state`, `values`,
// `display`, `string` and `template` children, a parameter's `class`.
inline const QString kParam = QStringLiteral("param");
inline const QString kState = QStringLiteral("state");
inline const QString kValues = QStringLiteral("values");
inline const QString kDisplay = QStringLiteral("display");
inline const QString kStringTag = QStringLiteral("string");
inline const QString kTemplate = QStringLiteral("template");
inline const QString kClass = QStringLiteral("class");

} // namespace zelk::devicemodel
