#pragma once
// The instance list `config/instances.xml` as the instances editor holds
// it: the parsed document (declaration and document type kept as read), the
// rows its device and view tables show, the groups of a view, the name
// checks, and the whole-file write through the shared device-model writer.
//
// The root is `instances`; its `instance` children are the instances in
// file order: a view when its `composite` is "yes" in any letter case, a
// device otherwise (also without `composite`). Other children of the root
// and of views are kept and written back. Free of widgets.

#include "refparts.h"

#include "config_alarm_utilities/xmlwriter.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QStringList>

namespace rosterbook {

// The cells of a device row: id, alt id, type, the four parts of `ref`,
// location and the composite text shown ("no" also when the element has no
// `composite`).
struct DeviceEntry
{
    QString id;
    QString altId;
    QString type;
    RefParts ref;
    QString location;
    QString composite;

    // The nine cells in the device table's column order.
    QStringList cells() const;
};

// The cells of a view row: id, alt id, type, location, "yes".
struct ViewEntry
{
    QString id;
    QString altId;
    QString type;
    QString location;
    QString composite;

    QStringList cells() const;
};

// A group of a view: its id and the member instance.
struct GroupEntry
{
    QString id;
    QString instance;
};

// Whether an `instance` element is a view: `composite` "yes" in any case.
bool isView(const QDomElement &instance);

class InstanceList
{
public:
    // Reads the list. On failure (cannot read, not well-formed, the root is
    // not `instances`) the list holds a new empty document, error has the
    // file and the reason (line and column for XML), and save() refuses
    // until a later load succeeds. Each id that stands twice in the file
    // gets a debug line.
    bool load(const QString &path, QString *error = nullptr);
    // The same for bytes (fuzz target, benchmark); where names the source in
    // messages.
    bool loadBytes(const QByteArray &bytes, const QString &where, QString *error = nullptr);

    // A document is held (the last load succeeded).
    bool isLoaded() const { return m_loaded; }
    // The last load of the list failed: nothing may be written over the file.
    bool loadFailed() const { return m_failed; }

    zelk::XmlDocument &document() { return m_doc; }
    const zelk::XmlDocument &document() const { return m_doc; }
    QDomElement root() const { return m_doc.root(); }

    // The rows of the two tables, in file order.
    QList<DeviceEntry> devices() const;
    QList<ViewEntry> views() const;
    // The groups of every view element named view (case-sensitive), in
    // document order.
    QList<GroupEntry> groupsOf(const QString &view) const;

    // Whether no `instance` element has the name (devices and views alike);
    // false without a document.
    bool instanceNameIsUnique(const QString &name) const;
    // The `instance` elements whose id is name exactly, in document order.
    QList<QDomElement> instancesNamed(const QString &name) const;
    // The ids standing more than once, each once, in order of first
    // repetition.
    QStringList duplicateIds() const;

    // Writes the whole list (indent 4) atomically through the shared writer.
    // Refused (false, with the reason) when no list is held or the last load
    // failed. written tells whether the bytes changed.
    bool save(const QString &path, QString *error = nullptr, bool *written = nullptr) const;

private:
    bool accept(zelk::XmlDocument &read, const QString &where, QString *error);

    zelk::XmlDocument m_doc;
    bool m_loaded = false;
    bool m_failed = false;
};

// Reads the `id` of every `type` child of a device type list, in file order.
// False, ids untouched, with the file and the reason when it cannot be read,
// does not parse or has another root than `devicetypes`.
bool readTypeIds(const QString &path, QStringList &ids, QString *error = nullptr);
bool parseTypeIds(const QByteArray &bytes, QStringList &ids, QString *error = nullptr);

} // namespace rosterbook
