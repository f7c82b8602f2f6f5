#pragma once
// The device type list `config/devicetypes.xml`: the root `devicetypes`,
// one `type` element per device type with its `id` (also the base name of
// the type's description file) and its `family`. Everything else in the
// file (other children, other attributes such as `composite`, comments,
// the declaration and document type) is data this editor keeps and writes
// back through the shared device-model writer. Free of widgets.

#include "config_alarm_utilities/xmlwriter.h"

#include <QDomElement>
#include <QList>
#include <QString>

namespace typeforge {

// One row of the list: the `id` and `family` of a `type` element, empty
// when the attribute is missing.
struct TypeRow
{
    QString id;
    QString family;
    bool operator==(const TypeRow &o) const { return id == o.id && family == o.family; }
};

// Reads path into doc. False, with the file and the reason (for XML the
// parser's message with line and column), when it cannot be read, does not
// parse or has a root other than `devicetypes`; doc is then unchanged.
bool readTypeList(const QString &path, zelk::XmlDocument &doc, QString *error = nullptr);
// The same for bytes (the fuzz target and the benchmark).
bool parseTypeList(const QByteArray &bytes, zelk::XmlDocument &doc, QString *error = nullptr);

// The `type` children of the root, in file order (duplicates included).
QList<TypeRow> typeRows(const QDomElement &root);

// Appends `<type id=... family=...>` to the root (family written also when
// empty) and returns it.
QDomElement appendType(QDomElement root, const QString &id, const QString &family);

// Whether a `type` child has this id, compared exactly.
bool hasType(const QDomElement &root, const QString &id);

// Removes the first `type` child whose id equals id exactly; false when
// there is none.
bool removeFirstType(QDomElement root, const QString &id);

// Writes the list whole (indent 4), atomically, through the shared writer.
bool writeTypeList(const zelk::XmlDocument &doc, const QString &path, QString *error = nullptr);

} // namespace typeforge
