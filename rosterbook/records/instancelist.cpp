#include "instancelist.h"

#include "rosterbook/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <future>
#include <system_error>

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

namespace {

// The rows of an instance list read straight from its bytes, in document
// order, as the tables show them: what a walk over the parsed document
// gives (rows()), read by the same parser beside the document's parse.
struct StreamRows
{
    bool ok = false;
    QList<DeviceEntry> devices;
    QList<ViewEntry> views;
    QStringList ids;   // every `instance` child of the root, in order
};

void readStreamRows(QXmlStreamReader &r, StreamRows &out)
{
    if (!r.readNextStartElement() || r.name() != kInstances)
        return;
    while (r.readNextStartElement()) {
        if (r.name() != kInstance) {
            r.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes a = r.attributes();
        const QString id = a.value(kId).toString();
        out.ids.append(id);
        if (a.value(kComposite).compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            out.views.append({id, a.value(kAltId).toString(), a.value(kType).toString(),
                              a.value(kLocation).toString(), QStringLiteral("yes")});
        else
            out.devices.append({id, a.value(kAltId).toString(), a.value(kType).toString(),
                                splitRef(a.value(kRef).toString()), a.value(kLocation).toString(),
                                QStringLiteral("no")});
        r.skipCurrentElement();
    }
    while (!r.atEnd())
        r.readNext();
    out.ok = !r.hasError();
}

StreamRows streamRows(const QByteArray &bytes)
{
    StreamRows out;
    {
        QXmlStreamReader r(bytes);
        readStreamRows(r, out);
    }
    if (!out.ok && zelk::readAsWindows1252(bytes)) {
        out = StreamRows();
        const QString text = QStringDecoder("windows-1252").decode(bytes);
        QXmlStreamReader r(text);
        readStreamRows(r, out);
    }
    return out;
}

} // namespace

bool InstanceList::load(const QString &path, QString *error)
{
    QByteArray bytes;
    bool read = false;
    if (QFileInfo(path).isFile()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            bytes = file.readAll();
            read = true;
        }
    }
    if (!read) {
        zelk::XmlDocument none;
        none.readFile(path, error);   // the reason, as every reader gives it
        refuse();
        return false;
    }
    return loadBytes(bytes, path, error);
}

bool InstanceList::loadBytes(const QByteArray &bytes, const QString &where, QString *error)
{
    // The rows of the tables are read from the bytes on a thread of their
    // own while the document is parsed here: a list of 50,000 instances
    // opens in the time of its parse and the fill.
    std::future<StreamRows> rows;
    try {
        rows = std::async(std::launch::async, streamRows, bytes);
    } catch (const std::system_error &) {
        // No thread to be had: the fill walks the document.
    }
    const auto finish = [&rows]() {
        if (rows.valid())
            rows.wait();
    };
    zelk::XmlDocument read;
    if (!read.setContent(bytes, error)) {
        if (error)
            *error = QStringLiteral("%1 is not well-formed XML: %2").arg(where, *error);
        finish();
        refuse();
        return false;
    }
    if (!accept(read, where, error)) {
        finish();
        return false;
    }
    m_keepOrder = true;
    ensureIndex();
    m_keepOrder = false;
    if (!rows.valid()) {
        m_order.clear();
        return true;
    }
    StreamRows streamed = rows.get();
    // Taken only when they name the same elements as the document.
    if (streamed.ok && streamed.ids == m_order) {
        m_streamedDevices = std::move(streamed.devices);
        m_streamedViews = std::move(streamed.views);
        m_streamed = true;
    }
    m_order.clear();
    return true;
}

void InstanceList::refuse()
{
    m_doc = zelk::XmlDocument();
    m_first.clear();
    m_more.clear();
    m_indexed = false;
    m_streamed = false;
    m_edits.clear();
    m_loaded = false;
    m_failed = true;
}

bool InstanceList::accept(zelk::XmlDocument &read, const QString &where, QString *error)
{
    if (!rootIs(read, kInstances, where, error)) {
        refuse();
        return false;
    }
    m_doc = read;
    m_loaded = true;
    m_failed = false;
    m_edits.clear();
    m_editHolder = QDomDocument();
    m_where = where;
    m_first.clear();
    m_more.clear();
    m_indexed = false;
    m_streamed = false;
    return true;
}

void InstanceList::indexOne(const QDomElement &e, const QString &id) const
{
    auto it = m_first.find(id);
    if (it == m_first.end())
        m_first.insert(id, e);
    else
        m_more[id].append(e);
}

void InstanceList::indexDone() const
{
    m_indexed = true;
    for (const QString &id : duplicateIds())
        qCDebug(lcRosterbook, "rosterbook: instance id %s stands more than once in %s; "
                              "the first is edited",
                qUtf8Printable(id), qUtf8Printable(m_where));
}

void InstanceList::ensureIndex() const
{
    if (m_indexed)
        return;
    m_first.clear();
    m_more.clear();
    m_order.clear();
    forEachInstance(root(), [&](const QDomElement &e) {
        const QString id = e.attribute(kId);
        indexOne(e, id);
        if (m_keepOrder)
            m_order.append(id);
    });
    indexDone();
}

QList<DeviceEntry> InstanceList::devices() const
{
    QList<DeviceEntry> d;
    QList<ViewEntry> v;
    rows(d, v);
    return d;
}

QList<ViewEntry> InstanceList::views() const
{
    QList<DeviceEntry> d;
    QList<ViewEntry> v;
    rows(d, v);
    return v;
}

void InstanceList::rows(QList<DeviceEntry> &devices, QList<ViewEntry> &views) const
{
    devices.clear();
    views.clear();
    if (m_streamed) {
        // Read beside the parse, once, while the list is as loaded.
        devices = std::move(m_streamedDevices);
        views = std::move(m_streamedViews);
        m_streamed = false;
        return;
    }
    // The index comes in the same walk when it is not made yet.
    const bool index = !m_indexed;
    if (index) {
        m_first.clear();
        m_more.clear();
    }
    forEachInstance(root(), [&](const QDomElement &e) {
        const QString id = e.attribute(kId);
        if (index)
            indexOne(e, id);
        if (isView(e))
            views.append({id, e.attribute(kAltId), e.attribute(kType), e.attribute(kLocation),
                          QStringLiteral("yes")});
        else
            devices.append({id, e.attribute(kAltId), e.attribute(kType),
                            splitRef(e.attribute(kRef)), e.attribute(kLocation),
                            QStringLiteral("no")});
    });
    if (index)
        indexDone();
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
    ensureIndex();
    const auto it = m_first.constFind(name);
    if (it == m_first.constEnd())
        return {};
    QList<QDomElement> all{*it};
    all += m_more.value(name);
    return all;
}

bool InstanceList::instanceNameIsUnique(const QString &name) const
{
    if (!m_loaded)
        return false;
    ensureIndex();
    return !m_first.contains(name);
}

QStringList InstanceList::duplicateIds() const
{
    ensureIndex();
    QStringList twice;
    if (m_more.isEmpty())
        return twice;
    QSet<QString> reported;
    forEachInstance(root(), [&](const QDomElement &e) {
        const QString id = e.attribute(kId);
        if (m_more.contains(id) && m_first.value(id) != e && !reported.contains(id)) {
            reported.insert(id);
            twice.append(id);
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

// --- editing ----------------------------------------------------------------

void InstanceList::indexAdd(const QString &id, const QDomElement &e)
{
    auto it = m_first.find(id);
    if (it == m_first.end()) {
        m_first.insert(id, e);
        return;
    }
    if (e.nextSiblingElement(kInstance).isNull()) {
        m_more[id].append(e);   // the last instance of the list
        return;
    }
    // A name that stands more than once now, given to an element inside the
    // list: its elements again in document order (rare, so one walk).
    QList<QDomElement> all;
    forEachInstance(root(), [&](const QDomElement &x) {
        if (x.attribute(kId) == id)
            all.append(x);
    });
    *it = all.takeFirst();
    m_more.insert(id, all);
}

void InstanceList::indexRemove(const QString &id, const QDomElement &e)
{
    auto first = m_first.find(id);
    if (first == m_first.end())
        return;
    auto more = m_more.find(id);
    if (*first == e) {
        if (more == m_more.end()) {
            m_first.erase(first);
            return;
        }
        *first = more->takeFirst();
    } else if (more != m_more.end()) {
        more->removeOne(e);
    }
    if (more != m_more.end() && more->isEmpty())
        m_more.erase(more);
}

QDomElement InstanceList::firstInstance(const QString &name) const
{
    ensureIndex();
    return m_first.value(name);
}

namespace {

// The `group` children of view whose id is group.
QList<QDomElement> groupsNamed(const QDomElement &view, const QString &group)
{
    QList<QDomElement> found;
    for (QDomElement g = view.firstChildElement(kGroup); !g.isNull();
         g = g.nextSiblingElement(kGroup)) {
        if (g.attribute(kId) == group)
            found.append(g);
    }
    return found;
}

} // namespace

int InstanceList::run(const Edit &edit, bool replaying)
{
    ensureIndex();
    m_streamed = false;
    switch (edit.kind) {
    case Edit::SetFirst:
    case Edit::SetEvery: {
        QList<QDomElement> targets = instancesNamed(edit.name);
        if (edit.kind == Edit::SetFirst && targets.size() > 1)
            targets = {targets.first()};
        for (QDomElement e : targets) {
            if (edit.key == kId) {
                indexRemove(edit.name, e);
                e.setAttribute(kId, edit.value);
                indexAdd(edit.value, e);
            } else {
                e.setAttribute(edit.key, edit.value);
            }
        }
        return int(targets.size());
    }
    case Edit::Append: {
        QDomElement copy = m_doc.dom().importNode(edit.element, true).toElement();
        const QDomElement taken = firstInstance(edit.name);
        if (replaying && !taken.isNull()) {
            // Another page made an instance of the name meanwhile: this
            // page's apply comes later and wins for it.
            indexRemove(edit.name, taken);
            root().replaceChild(copy, taken);
            indexAdd(edit.name, copy);
            return 1;
        }
        root().appendChild(copy);
        indexAdd(copy.attribute(kId), copy);
        return 1;
    }
    case Edit::Remove: {
        QDomElement e = firstInstance(edit.name);
        if (e.isNull())
            return 0;
        indexRemove(edit.name, e);
        root().removeChild(e);
        return 1;
    }
    case Edit::Replace: {
        QDomElement old = firstInstance(edit.name);
        if (old.isNull())
            return 0;
        QDomElement copy = m_doc.dom().importNode(edit.element, true).toElement();
        indexRemove(edit.name, old);
        root().replaceChild(copy, old);
        indexAdd(copy.attribute(kId), copy);
        return 1;
    }
    case Edit::Duplicate: {
        QDomElement e = firstInstance(edit.name);
        if (e.isNull())
            return 0;
        QDomElement copy = e.cloneNode(true).toElement();
        root().appendChild(copy);
        indexRemove(edit.name, e);
        e.setAttribute(kId, edit.value);
        indexAdd(edit.value, e);
        indexAdd(edit.name, copy);
        return 1;
    }
    case Edit::AppendGroup: {
        QDomElement view = firstInstance(edit.name);
        if (view.isNull())
            return 0;
        QDomElement g = m_doc.dom().createElement(kGroup);
        g.setAttribute(kId, edit.key);
        g.setAttribute(kMember, edit.value);
        view.appendChild(g);
        return 1;
    }
    case Edit::SetGroup: {
        int changed = 0;
        for (const QDomElement &view : instancesNamed(edit.name)) {
            for (QDomElement g : groupsNamed(view, edit.key)) {
                g.setAttribute(edit.value, edit.extra);
                ++changed;
            }
        }
        return changed;
    }
    case Edit::RemoveGroup:
    case Edit::DuplicateGroup: {
        int changed = 0;
        for (QDomElement view : instancesNamed(edit.name)) {
            const QList<QDomElement> groups = groupsNamed(view, edit.key);
            if (groups.isEmpty())
                continue;
            QDomElement g = groups.first();
            if (edit.kind == Edit::RemoveGroup) {
                view.removeChild(g);
            } else {
                view.appendChild(g.cloneNode(true));
                g.setAttribute(kId, edit.value);
            }
            ++changed;
        }
        return changed;
    }
    }
    return 0;
}

void InstanceList::record(Edit edit)
{
    if (!edit.element.isNull())
        edit.element = m_editHolder.importNode(edit.element, true).toElement();
    m_edits.append(std::move(edit));
}

int InstanceList::change(const Edit &edit)
{
    if (!m_loaded)
        return 0;
    const int changed = run(edit);
    if (changed > 0)
        record(edit);
    return changed;
}

bool InstanceList::setInstanceAttribute(const QString &name, const QString &key,
                                        const QString &value)
{
    return change({Edit::SetFirst, name, key, value, QString(), QDomElement()}) > 0;
}

int InstanceList::setEveryInstanceAttribute(const QString &name, const QString &key,
                                            const QString &value)
{
    return change({Edit::SetEvery, name, key, value, QString(), QDomElement()});
}

QDomElement InstanceList::appendInstance(const QDomElement &element)
{
    if (element.isNull()
        || !change({Edit::Append, element.attribute(kId), QString(), QString(), QString(), element}))
        return QDomElement();
    return root().lastChildElement(kInstance);
}

bool InstanceList::removeInstance(const QString &name)
{
    return change({Edit::Remove, name, QString(), QString(), QString(), QDomElement()}) > 0;
}

bool InstanceList::replaceInstance(const QString &name, const QDomElement &element)
{
    return !element.isNull()
           && change({Edit::Replace, name, QString(), QString(), QString(), element}) > 0;
}

bool InstanceList::duplicateInstance(const QString &name, const QString &newName)
{
    return change({Edit::Duplicate, name, QString(), newName, QString(), QDomElement()}) > 0;
}

bool InstanceList::appendGroup(const QString &view, const QString &id, const QString &member)
{
    return change({Edit::AppendGroup, view, id, member, QString(), QDomElement()}) > 0;
}

int InstanceList::setGroupAttribute(const QString &view, const QString &group,
                                    const QString &key, const QString &value)
{
    return change({Edit::SetGroup, view, group, key, value, QDomElement()});
}

int InstanceList::removeGroup(const QString &view, const QString &group)
{
    return change({Edit::RemoveGroup, view, group, QString(), QString(), QDomElement()});
}

int InstanceList::duplicateGroup(const QString &view, const QString &group, const QString &newName)
{
    return change({Edit::DuplicateGroup, view, group, newName, QString(), QDomElement()});
}

bool InstanceList::reapplyOnto(const QString &path, QString *error, int *dropped)
{
    if (dropped)
        *dropped = 0;
    zelk::XmlDocument read;
    if (!read.readFile(path, error))
        return false;
    if (!rootIs(read, kInstances, path, error))
        return false;
    m_doc = read;
    m_loaded = true;
    m_failed = false;
    m_where = path;
    m_indexed = false;
    m_streamed = false;
    int missed = 0;
    for (const Edit &edit : std::as_const(m_edits)) {
        if (!run(edit, true))
            ++missed;
    }
    if (missed)
        qCDebug(lcRosterbook, "rosterbook: %d edit(s) found nothing to change in %s as it is now",
                missed, qUtf8Printable(path));
    if (dropped)
        *dropped = missed;
    return true;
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
