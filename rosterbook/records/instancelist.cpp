#include "instancelist.h"

#include "rosterbook/logging.h"

#include <QHash>
#include <QSet>

namespace rosterbook {

namespace {

const QString kInstances = QStringLiteral("instances");
const QString kInstance = QStringLiteral("instance");
const QString kGroup = QStringLiteral("group");
const QString kDevicetypes = QStringLiteral("devicetypes");
const QString kType = QStringLiteral("type");
const QString kId = QStringLiteral("id");
const QString kAltId = QStringLiteral("alt_id");
const QString kRef = QStringLiteral("ref");
const QString kLocation = QStringLiteral("location");
const QString kComposite = QStringLiteral("composite");
const QString kMember = QStringLiteral("instance");

// Calls f for each `instance` child of root, in order.
template <class F>
void forEachInstance(const QDomElement &root, F f)
{
    for (QDomElement e = root.firstChildElement(kInstance); !e.isNull();
         e = e.nextSiblingElement(kInstance))
        f(e);
}

bool rootIs(const zelk::XmlDocument &doc, const QString &tag, const QString &where,
            QString *error)
{
    const QString found = doc.root().tagName();
    if (found == tag)
        return true;
    if (error)
        *error = QStringLiteral("%1: the root element is <%2>, not <%3>").arg(where, found, tag);
    return false;
}

QStringList typeIdsOf(const zelk::XmlDocument &doc)
{
    QStringList ids;
    for (QDomElement e = doc.root().firstChildElement(kType); !e.isNull();
         e = e.nextSiblingElement(kType))
        ids.append(e.attribute(kId));
    return ids;
}

} // namespace

QStringList DeviceEntry::cells() const
{
    return {id, altId, type, ref.device, ref.offset, ref.complex, ref.misc, location, composite};
}

QStringList ViewEntry::cells() const
{
    return {id, altId, type, location, composite};
}

bool isView(const QDomElement &instance)
{
    return instance.attribute(kComposite).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
}

bool InstanceList::load(const QString &path, QString *error)
{
    zelk::XmlDocument read;
    if (!read.readFile(path, error)) {
        m_doc = zelk::XmlDocument();
        m_loaded = false;
        m_failed = true;
        return false;
    }
    return accept(read, path, error);
}

bool InstanceList::loadBytes(const QByteArray &bytes, const QString &where, QString *error)
{
    zelk::XmlDocument read;
    if (!read.setContent(bytes, error)) {
        if (error)
            *error = QStringLiteral("%1 is not well-formed XML: %2").arg(where, *error);
        m_doc = zelk::XmlDocument();
        m_loaded = false;
        m_failed = true;
        return false;
    }
    return accept(read, where, error);
}

bool InstanceList::accept(zelk::XmlDocument &read, const QString &where, QString *error)
{
    if (!rootIs(read, kInstances, where, error)) {
        m_doc = zelk::XmlDocument();
        m_loaded = false;
        m_failed = true;
        return false;
    }
    m_doc = read;
    m_loaded = true;
    m_failed = false;
    for (const QString &id : duplicateIds())
        qCDebug(lcRosterbook, "rosterbook: instance id %s stands more than once in %s; "
                              "the first is edited",
                qUtf8Printable(id), qUtf8Printable(where));
    return true;
}

QList<DeviceEntry> InstanceList::devices() const
{
    QList<DeviceEntry> rows;
    forEachInstance(root(), [&](const QDomElement &e) {
        if (isView(e))
            return;
        rows.append({e.attribute(kId), e.attribute(kAltId), e.attribute(kType),
                     splitRef(e.attribute(kRef)), e.attribute(kLocation),
                     QStringLiteral("no")});
    });
    return rows;
}

QList<ViewEntry> InstanceList::views() const
{
    QList<ViewEntry> rows;
    forEachInstance(root(), [&](const QDomElement &e) {
        if (isView(e))
            rows.append({e.attribute(kId), e.attribute(kAltId), e.attribute(kType),
                         e.attribute(kLocation), QStringLiteral("yes")});
    });
    return rows;
}

QList<GroupEntry> InstanceList::groupsOf(const QString &view) const
{
    QList<GroupEntry> groups;
    for (const QDomElement &e : instancesNamed(view)) {
        for (QDomElement g = e.firstChildElement(kGroup); !g.isNull();
             g = g.nextSiblingElement(kGroup))
            groups.append({g.attribute(kId), g.attribute(kMember)});
    }
    return groups;
}

QList<QDomElement> InstanceList::instancesNamed(const QString &name) const
{
    QList<QDomElement> found;
    forEachInstance(root(), [&](const QDomElement &e) {
        if (e.attribute(kId) == name)
            found.append(e);
    });
    return found;
}

bool InstanceList::instanceNameIsUnique(const QString &name) const
{
    if (!m_loaded)
        return false;
    for (QDomElement e = root().firstChildElement(kInstance); !e.isNull();
         e = e.nextSiblingElement(kInstance)) {
        if (e.attribute(kId) == name)
            return false;
    }
    return true;
}

QStringList InstanceList::duplicateIds() const
{
    QSet<QString> seen;
    QSet<QString> reported;
    QStringList twice;
    forEachInstance(root(), [&](const QDomElement &e) {
        const QString id = e.attribute(kId);
        if (seen.contains(id)) {
            if (!reported.contains(id)) {
                reported.insert(id);
                twice.append(id);
            }
        } else {
            seen.insert(id);
        }
    });
    return twice;
}

bool InstanceList::save(const QString &path, QString *error, bool *written) const
{
    if (written)
        *written = false;
    if (m_failed || !m_loaded) {
        if (error)
            *error = QStringLiteral("%1: the instance list did not load, so it is not written")
                         .arg(path);
        return false;
    }
    return m_doc.save(path, error, written, 4);
}

bool readTypeIds(const QString &path, QStringList &ids, QString *error)
{
    zelk::XmlDocument read;
    if (!read.readFile(path, error) || !rootIs(read, kDevicetypes, path, error))
        return false;
    ids = typeIdsOf(read);
    return true;
}

bool parseTypeIds(const QByteArray &bytes, QStringList &ids, QString *error)
{
    zelk::XmlDocument read;
    const QString where = QStringLiteral("the type list");
    if (!read.setContent(bytes, error) || !rootIs(read, kDevicetypes, where, error))
        return false;
    ids = typeIdsOf(read);
    return true;
}

} // namespace rosterbook
