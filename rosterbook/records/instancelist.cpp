#include "instancelist.h"

#include "config_alarm_utilities/devicemodelnames.h"

#include "rosterbook/logging.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <chrono>
#include <future>
#include <system_error>
#include <utility>

namespace rosterbook {

namespace {

using namespace zelk::devicemodel;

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

// Takes x (an element, or a slot) out of an id index: the first of each id,
// the later ones of ids standing more than once apart, in document order.
template <class T>
void dropFromIndex(QHash<QString, T> &firsts, QHash<QString, QList<T>> &mores, const QString &id,
                   const T &x)
{
    const auto first = firsts.find(id);
    if (first == firsts.end())
        return;
    const auto more = mores.find(id);
    if (*first == x) {
        if (more == mores.end()) {
            firsts.erase(first);
            return;
        }
        *first = more->takeFirst();
    } else if (more != mores.end()) {
        more->removeOne(x);
    }
    if (more != mores.end() && more->isEmpty())
        mores.erase(more);
}

// The table rows of an `instance` (a view or a device), its attributes
// given by get(name).
template <class Get>
ViewEntry viewEntry(const QString &id, Get get)
{
    return {id, get(kAltId), get(kType), get(kLocation), QStringLiteral("yes")};
}

template <class Get>
DeviceEntry deviceEntry(const QString &id, Get get)
{
    return {id, get(kAltId), get(kType), splitRef(get(kRef)), get(kLocation), QStringLiteral("no")};
}

template <class Get>
void addRow(QList<DeviceEntry> &devices, QList<ViewEntry> &views, const QString &id, bool view,
            Get get)
{
    if (view)
        views.append(viewEntry(id, get));
    else
        devices.append(deviceEntry(id, get));
}

// Whether an element the line editor holds is a view; decoded is room for
// the value.
bool isView(const zelk::ListFileEdit::Element &f, QString *decoded)
{
    if (f.attributeIs(kComposite, u"no"))
        return false;   // most devices, told on the bytes
    return f.attributeView(kComposite, decoded).compare(QLatin1String("yes"), Qt::CaseInsensitive)
           == 0;
}

QStringList typeIdsOf(const zelk::XmlDocument &doc)
{
    QStringList ids;
    for (QDomElement e = doc.root().firstChildElement(kType); !e.isNull();
         e = e.nextSiblingElement(kType))
        ids.append(e.attribute(kId));
    return ids;
}

// Whether two short texts are the same (compared in place: the pieces a
// line is checked by are a few characters long).
bool same(const QChar *a, const QChar *b, qsizetype n)
{
    for (qsizetype i = 0; i < n; ++i) {
        if (a[i] != b[i])
            return false;
    }
    return true;
}

// Whether text at pos reads piece; pos then stands after it.
bool reads(QStringView text, qsizetype &pos, QStringView piece)
{
    if (text.size() - pos < piece.size() || !same(text.data() + pos, piece.data(), piece.size()))
        return false;
    pos += piece.size();
    return true;
}

// The place of name in the writer's order table (the table's size for a
// name it does not hold), looked for after the place found last first:
// the attributes of a line written so follow the table.
qsizetype rankOf(const QStringList &order, QStringView name, qsizetype after)
{
    const auto at = [&](qsizetype k) {
        const QString &o = order.at(k);
        return o.size() == name.size() && same(o.constData(), name.data(), name.size());
    };
    for (qsizetype k = qMax<qsizetype>(after + 1, 0); k < order.size(); ++k) {
        if (at(k))
            return k;
    }
    for (qsizetype k = 0; k <= after && k < order.size(); ++k) {
        if (at(k))
            return k;
    }
    return order.size();
}

// The writer's attribute order of the tag last met.
struct WriterOrder
{
    QString tag;
    const QStringList *order = nullptr;
};

// Reads at pos a start tag as the writer writes it: "<" and the tag, each
// attribute as ` name="value"` (a name and a value written as they stand)
// in the writer's order (the tag's table, then the others by name), and
// " />" (selfClosed) or " >". False for anything else, which only the
// writer's own text can tell.
bool writtenStartTag(QStringView text, qsizetype &pos, QStringView *tag, bool *selfClosed,
                     WriterOrder &known)
{
    const char16_t *const begin = text.utf16();
    const char16_t *const end = begin + text.size();
    const char16_t *p = begin + pos;
    const auto nameChar = [](char16_t c, bool first) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_')
            return true;
        return !first && ((c >= u'0' && c <= u'9') || c == u'-' || c == u'.');
    };
    const auto valueChar = [](char16_t c) {
        return c >= 0x20 && c < 0x7F && c != u'&' && c != u'<' && c != u'>' && c != u'"';
    };
    if (p >= end || *p != u'<')
        return false;
    const char16_t *const tagStart = ++p;
    while (p < end && nameChar(*p, p == tagStart))
        ++p;
    if (p == tagStart)
        return false;
    *tag = QStringView(tagStart, p - tagStart);
    if (!known.order || known.tag.size() != tag->size()
        || !same(known.tag.constData(), tag->data(), tag->size())) {
        known.tag = tag->toString();
        known.order = &zelk::attributeOrder(known.tag);
    }
    const QStringList &order = *known.order;
    qsizetype lastRank = -1;
    QStringView lastName;
    for (;;) {
        if (end - p >= 3 && p[0] == u' ' && p[1] == u'/' && p[2] == u'>') {
            *selfClosed = true;
            pos = p + 3 - begin;
            return true;
        }
        if (end - p >= 2 && p[0] == u' ' && p[1] == u'>') {
            *selfClosed = false;
            pos = p + 2 - begin;
            return true;
        }
        if (p >= end || *p != u' ')
            return false;
        const char16_t *const nameStart = ++p;
        while (p < end && nameChar(*p, p == nameStart))
            ++p;
        const QStringView name(nameStart, p - nameStart);
        if (name.isEmpty() || end - p < 2 || p[0] != u'=' || p[1] != u'"')
            return false;
        p += 2;
        while (p < end && valueChar(*p))
            ++p;
        if (p >= end || *p != u'"')
            return false;
        ++p;
        const qsizetype rank = rankOf(order, name, lastRank);
        if (rank < lastRank || (rank == lastRank && (rank < order.size() || name <= lastName)))
            return false;
        lastRank = rank;
        lastName = name;
    }
}

// Whether an element's text (from its "<" to its end) is what the writer
// writes of it at depth 1 (after the indent): one line of a start tag
// closed by " />", or a start tag closed by " >", a line per child element
// without children, and the end tag on a line of its own.
bool writtenElement(QStringView source, WriterOrder &known, WriterOrder &knownChild)
{
    qsizetype pos = 0;
    QStringView tag;
    bool selfClosed = false;
    if (!writtenStartTag(source, pos, &tag, &selfClosed, known))
        return false;
    if (selfClosed)
        return pos == source.size();
    // An element without children is one line.
    for (int children = 0;; ++children) {
        if (children > 0 && reads(source, pos, u"\n    </"))
            return reads(source, pos, tag) && reads(source, pos, u">") && pos == source.size();
        QStringView childTag;
        if (!reads(source, pos, u"\n        ")
            || !writtenStartTag(source, pos, &childTag, &selfClosed, knownChild) || !selfClosed)
            return false;
    }
}

// Whether the list the line editor holds is laid out exactly as the writer
// writes it (below).
bool laidOutAsWritten(const zelk::ListFileEdit &file);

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
    // A list the line editor can follow opens without a document: the
    // tables' rows come from its attribute table.
    auto file = std::make_shared<zelk::ListFileEdit>();
    if (file->open(bytes, kInstances)) {
        acceptLines(std::move(file), where);
        return true;
    }
    zelk::XmlDocument read;
    if (!read.setContent(bytes, error)) {
        if (error)
            *error = QStringLiteral("%1 is not well-formed XML: %2").arg(where, *error);
        refuse();
        return false;
    }
    if (!accept(read, where, error))
        return false;
    ensureIndex();
    return true;
}

void InstanceList::clearHeld()
{
    m_doc = zelk::XmlDocument();
    m_first.clear();
    m_more.clear();
    m_indexed = false;
    dropLines();
    m_edits.clear();
    m_editHolder = QDomDocument();
}

void InstanceList::refuse()
{
    clearHeld();
    m_loaded = false;
    m_failed = true;
}

bool InstanceList::accept(zelk::XmlDocument &read, const QString &where, QString *error)
{
    if (!rootIs(read, kInstances, where, error)) {
        refuse();
        return false;
    }
    clearHeld();
    m_doc = read;
    m_loaded = true;
    m_failed = false;
    m_reportTwice = true;
    m_where = where;
    return true;
}

void InstanceList::acceptLines(std::shared_ptr<zelk::ListFileEdit> file, const QString &where)
{
    clearHeld();
    m_loaded = true;
    m_failed = false;
    m_reportTwice = true;
    m_where = where;
    m_file = std::move(file);
    const int count = m_file->count();
    // Room for the elements a paste or New adds: a vector that grows moves
    // (copies: a DOM element moves only by copy) every slot it holds, so
    // the first element added after a load cost a pass over the whole list.
    m_slots.reserve(size_t(count) + size_t(count) / 8 + 64);
    m_slots.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        Slot &slot = m_slots[size_t(i)];
        slot.file = i;
        slot.instance = m_file->element(i).tag == kInstance;
    }
    m_indexed = true;
    m_scannedWhilePending = false;
    // The ids and their index, and whether a save may go by lines, are
    // worked out beside the load, each on a thread of its own (an apply
    // reading the file again needs both at once), on the line editor alone
    // (each thread's own reference keeps it while it runs).
    try {
        m_asWrittenCheck = std::async(std::launch::async, [file = m_file]() {
            return laidOutAsWritten(*file);
        });
    } catch (const std::system_error &) {
        // No thread: worked out at the first save.
    }
    try {
        m_idIndex = std::async(std::launch::async, [file = m_file, where]() {
                        return indexIds(*file, where);
                    }).share();
    } catch (const std::system_error &) {
        // No thread: at once.
        std::promise<std::shared_ptr<const IdIndex>> now;
        now.set_value(indexIds(*m_file, where));
        m_idIndex = now.get_future().share();
    }
}

std::shared_ptr<const IdIndex> InstanceList::indexIds(const zelk::ListFileEdit &file,
                                                      const QString &where)
{
    auto index = std::make_shared<IdIndex>();
    const int count = file.count();
    index->ids.resize(size_t(count));
    index->first.reserve(count);
    QStringList twice;
    for (int i = 0; i < count; ++i) {
        const zelk::ListFileEdit::Element &e = file.element(i);
        if (e.tag != kInstance)
            continue;
        QString &id = index->ids[size_t(i)];
        id = e.attribute(kId);
        const qsizetype before = index->first.size();
        int &first = index->first[id];
        if (index->first.size() != before) {
            first = i;
            continue;
        }
        QList<int> &more = index->more[id];
        if (more.isEmpty())
            twice.append(id);   // in order of first repetition
        more.append(i);
    }
    for (const QString &id : std::as_const(twice))
        qCDebug(lcRosterbook, "rosterbook: instance id %s stands more than once in %s; "
                              "the first is edited",
                qUtf8Printable(id), qUtf8Printable(where));
    return index;
}

bool InstanceList::indexPending() const
{
    if (!m_idIndex.valid())
        return false;
    if (m_idIndex.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return true;
    settleIndex();
    return false;
}

void InstanceList::settleIndex() const
{
    if (!m_idIndex.valid())
        return;
    const std::shared_ptr<const IdIndex> index = m_idIndex.get();
    m_idIndex = IdIndexResult();
    // No edit comes before the index: the slots are the file's elements.
    // The hashes are this list's alone (the rows listed read only the ids):
    // taken, not shared, so the first edit does not copy them whole.
    m_firstSlot = std::move(index->first);
    m_moreSlots = std::move(index->more);
    m_fileIds = index;
}

bool InstanceList::scanInsteadOfIndex() const
{
    if (!indexPending())
        return false;
    if (!std::exchange(m_scannedWhilePending, true))
        return true;
    settleIndex();
    return false;
}

int InstanceList::firstSlotOf(const QString &name) const
{
    if (scanInsteadOfIndex()) {
        const QList<int> found = scanNamed(name, true);
        return found.isEmpty() ? -1 : found.first();
    }
    return m_firstSlot.value(name, -1);
}

QList<int> InstanceList::scanNamed(const QString &name, bool firstOnly) const
{
    // Until the index is there no edit has come: the file's elements.
    QList<int> found;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot &slot = m_slots[i];
        if (slot.instance && m_file->element(slot.file).attributeIs(kId, name)) {
            found.append(int(i));
            if (firstOnly)
                break;
        }
    }
    return found;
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
    if (!m_reportTwice)
        return;
    for (const QString &id : duplicateIds())
        qCDebug(lcRosterbook, "rosterbook: instance id %s stands more than once in %s; "
                              "the first is edited",
                qUtf8Printable(id), qUtf8Printable(m_where));
}

void InstanceList::ensureIndex() const
{
    if (m_indexed || m_file)
        return;
    m_first.clear();
    m_more.clear();
    forEachInstance(m_doc.root(), [&](const QDomElement &e) { indexOne(e, e.attribute(kId)); });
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

QString InstanceList::slotId(int slot) const
{
    const auto given = m_slotIds.constFind(slot);
    if (given != m_slotIds.constEnd())
        return *given;
    const int file = m_slots[size_t(slot)].file;
    if (file >= 0 && m_fileIds && size_t(file) < m_fileIds->ids.size())
        return m_fileIds->ids[size_t(file)];
    return QString();
}

void InstanceList::addSlotRow(int index, QList<DeviceEntry> &devices,
                              QList<ViewEntry> &views) const
{
    const Slot &slot = m_slots[size_t(index)];
    const QString id = slotId(index);
    const QDomElement &e = slot.element;
    if (!e.isNull()) {
        addRow(devices, views, id, isView(e),
               [&e](const QString &key) { return e.attribute(key); });
        return;
    }
    const zelk::ListFileEdit::Element &f = m_file->element(slot.file);
    QString decoded;
    addRow(devices, views, id, isView(f, &decoded),
           [&f](const QString &key) { return f.attribute(key); });
}

void InstanceList::rows(QList<DeviceEntry> &devices, QList<ViewEntry> &views) const
{
    devices.clear();
    views.clear();
    if (m_file) {
        settleIndex();
        devices.reserve(qsizetype(m_slots.size()));
        for (size_t i = 0; i < m_slots.size(); ++i) {
            if (!m_slots[i].removed && m_slots[i].instance)
                addSlotRow(int(i), devices, views);
        }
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
        addRow(devices, views, id, isView(e), [&e](const QString &key) { return e.attribute(key); });
    });
    if (index)
        indexDone();
}

void InstanceList::rowsNamed(const QString &name, QList<DeviceEntry> &devices,
                             QList<ViewEntry> &views) const
{
    devices.clear();
    views.clear();
    if (!m_loaded)
        return;
    if (m_file) {
        for (int slot : slotsNamed(name))
            addSlotRow(slot, devices, views);
        return;
    }
    for (const QDomElement &e : instancesNamed(name))
        addRow(devices, views, name, isView(e), [&e](const QString &key) { return e.attribute(key); });
}

void InstanceList::listRows(ListedRows &devices, ListedRows &views) const
{
    devices = ListedRows();
    views = ListedRows();
    views.m_views = true;
    if (!m_file) {
        QList<DeviceEntry> d;
        QList<ViewEntry> v;
        rows(d, v);
        devices.m_items.reserve(size_t(d.size()));
        devices.m_taken.reserve(size_t(d.size()));
        for (const DeviceEntry &entry : std::as_const(d))
            devices.addTakenRow(entry.id, entry.cells());
        views.m_items.reserve(size_t(v.size()));
        views.m_taken.reserve(size_t(v.size()));
        for (const ViewEntry &entry : std::as_const(v))
            views.addTakenRow(entry.id, entry.cells());
        return;
    }
    devices.m_file = m_file;
    views.m_file = m_file;
    // Rows listed before the ids are there take them when asked; rows
    // listed after take them from the ids settled (not from the file's
    // bytes, which a walk over every row's id would decode again).
    indexPending();
    IdIndexResult ids = m_idIndex;
    if (!ids.valid() && m_fileIds) {
        std::promise<std::shared_ptr<const IdIndex>> settled;
        settled.set_value(m_fileIds);
        ids = settled.get_future().share();
    }
    devices.m_ids = ids;
    views.m_ids = ids;
    devices.m_items.reserve(m_slots.size());
    QString decoded;
    for (size_t i = 0; i < m_slots.size(); ++i) {
        const Slot &slot = m_slots[i];
        if (slot.removed || !slot.instance)
            continue;
        const QDomElement &e = slot.element;
        if (e.isNull()) {
            const bool view = isView(m_file->element(slot.file), &decoded);
            (view ? views : devices).addFileRow(slot.file);
            continue;
        }
        const auto get = [&e](const QString &key) { return e.attribute(key); };
        const QString id = slotId(int(i));
        if (isView(e))
            views.addTakenRow(id, viewEntry(id, get).cells());
        else
            devices.addTakenRow(id, deviceEntry(id, get).cells());
    }
}

void ListedRows::addTakenRow(const QString &id, QStringList cells)
{
    m_items.push_back(-1 - int(m_taken.size()));
    m_taken.push_back({id, std::move(cells)});
}

QString ListedRows::id(int row) const
{
    const int file = m_items.at(size_t(row));
    if (file < 0)
        return m_taken.at(size_t(-1 - file)).id;
    // An element listed as the file has it has the id the file gives it
    // (an edit of its id makes its own copy, listed as taken).
    if (m_ids.valid() && m_ids.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
        return m_ids.get()->ids.at(size_t(file));
    return m_file->element(file).attribute(kId);
}

QStringList ListedRows::cells(int row) const
{
    const int file = m_items.at(size_t(row));
    if (file < 0)
        return m_taken.at(size_t(-1 - file)).cells;
    const zelk::ListFileEdit::Element &f = m_file->element(file);
    const auto get = [&f](const QString &key) { return f.attribute(key); };
    const QString rowId = id(row);
    return m_views ? viewEntry(rowId, get).cells() : deviceEntry(rowId, get).cells();
}

QString ListedRows::cell(int row, int column) const
{
    const int file = m_items.at(size_t(row));
    if (file < 0)
        return m_taken.at(size_t(-1 - file)).cells.value(column);
    const zelk::ListFileEdit::Element &f = m_file->element(file);
    // The columns of ViewEntry::cells() and DeviceEntry::cells().
    if (m_views) {
        static const QString *const keys[] = {&kAltId, &kType, &kLocation};
        if (column == 0)
            return id(row);
        if (column == 4)
            return QStringLiteral("yes");
        return column > 0 && column < 4 ? f.attribute(*keys[column - 1]) : QString();
    }
    switch (column) {
    case 0:
        return id(row);
    case 1:
        return f.attribute(kAltId);
    case 2:
        return f.attribute(kType);
    case 3:
        return splitRef(f.attribute(kRef)).device;
    case 4:
        return splitRef(f.attribute(kRef)).offset;
    case 5:
        return splitRef(f.attribute(kRef)).complex;
    case 6:
        return splitRef(f.attribute(kRef)).misc;
    case 7:
        return f.attribute(kLocation);
    case 8:
        return QStringLiteral("no");
    default:
        return QString();
    }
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
    if (m_file) {
        QList<QDomElement> all;
        for (int slot : slotsNamed(name)) {
            const QDomElement e = slotElement(slot);
            if (e.isNull()) {
                ensureDom();
                return instancesNamed(name);
            }
            all.append(e);
        }
        return all;
    }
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
    if (m_file)
        return firstSlotOf(name) < 0;
    ensureIndex();
    return !m_first.contains(name);
}

bool InstanceList::isViewNamed(const QString &name) const
{
    if (m_file) {
        const int first = firstSlotOf(name);
        if (first < 0)
            return false;
        const Slot &slot = m_slots[size_t(first)];
        if (!slot.element.isNull())
            return isView(slot.element);
        QString decoded;
        return isView(m_file->element(slot.file), &decoded);
    }
    return isView(firstInstance(name));
}

QStringList InstanceList::duplicateIds() const
{
    ensureIndex();
    QStringList twice;
    QSet<QString> reported;
    if (m_file) {
        settleIndex();
        for (size_t i = 0; i < m_slots.size(); ++i) {
            const Slot &slot = m_slots[i];
            if (slot.removed || !slot.instance)
                continue;
            const QString id = slotId(int(i));
            if (!m_moreSlots.contains(id))
                continue;
            if (m_firstSlot.value(id) != int(i) && !reported.contains(id)) {
                reported.insert(id);
                twice.append(id);
            }
        }
        return twice;
    }
    if (m_more.isEmpty())
        return twice;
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
    if (m_file) {
        bool handled = false;
        const bool saved = saveLines(path, error, written, &handled);
        if (handled)
            return saved;
        ensureDom();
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
    dropFromIndex(m_first, m_more, id, e);
}

QDomElement InstanceList::firstInstance(const QString &name) const
{
    if (m_file) {
        const int first = firstSlotOf(name);
        if (first < 0)
            return QDomElement();
        const QDomElement e = slotElement(first);
        if (!e.isNull())
            return e;
        ensureDom();
    }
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
    if (m_file) {
        int changed = 0;
        if (runLines(edit, replaying, &changed))
            return changed;
        ensureDom();
    }
    ensureIndex();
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
    case Edit::SetGroup:
    case Edit::RemoveGroup:
    case Edit::DuplicateGroup:
        return groupEdit(edit, instancesNamed(edit.name));
    }
    return 0;
}

int InstanceList::groupEdit(const Edit &edit, const QList<QDomElement> &views)
{
    int changed = 0;
    for (QDomElement view : views) {
        if (edit.kind == Edit::SetGroup) {
            for (QDomElement g : groupsNamed(view, edit.key)) {
                g.setAttribute(edit.value, edit.extra);
                ++changed;
            }
            continue;
        }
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

void InstanceList::record(Edit edit)
{
    // An element newInstanceElement() made is the edit's already.
    const bool own = edit.element.parentNode().isNull()
                     && edit.element.ownerDocument() == m_editHolder;
    if (!edit.element.isNull() && !own)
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

QDomElement InstanceList::newInstanceElement()
{
    return m_editHolder.createElement(kInstance);
}

QDomElement InstanceList::appendInstance(const QDomElement &element)
{
    if (element.isNull()
        || !change({Edit::Append, element.attribute(kId), QString(), QString(), QString(), element}))
        return QDomElement();
    if (m_file)
        return m_slots.back().element;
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
    InstanceList again;
    if (!again.load(path, error))
        return false;
    // The list as the file has it now, with the edits not yet applied.
    again.m_edits = std::move(m_edits);
    again.m_editHolder = m_editHolder;
    *this = std::move(again);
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

// --- a list held line by line ------------------------------------------------

zelk::XmlDocument &InstanceList::document()
{
    ensureDom();
    return m_doc;
}

const zelk::XmlDocument &InstanceList::document() const
{
    ensureDom();
    return m_doc;
}

QDomElement InstanceList::root() const
{
    ensureDom();
    return m_doc.root();
}

void InstanceList::ensureDom() const
{
    if (!m_file)
        return;
    zelk::XmlDocument read;
    QString why;
    if (!read.setContent(m_file->original(), &why)) {
        // The line editor took these bytes as the readers do: not expected.
        qCWarning(lcRosterbook, "rosterbook: %s no longer parses: %s", qUtf8Printable(m_where),
                  qUtf8Printable(why));
    }
    QDomElement root = read.root();
    std::vector<QDomElement> fileElements;
    fileElements.reserve(m_slots.size());
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        fileElements.push_back(e);
    QDomDocument dom = read.dom();
    for (const Slot &slot : m_slots) {
        const bool inFile = slot.file >= 0 && size_t(slot.file) < fileElements.size();
        if (inFile) {
            QDomElement e = fileElements[size_t(slot.file)];
            if (slot.removed)
                root.removeChild(e);
            else if (!slot.element.isNull())
                root.replaceChild(dom.importNode(slot.element, true), e);
        } else if (!slot.removed && !slot.element.isNull()) {
            root.appendChild(dom.importNode(slot.element, true));
        }
    }
    m_doc = read;
    dropLines();
    // The same ids as at the load: said once.
    const bool report = std::exchange(m_reportTwice, false);
    m_indexed = false;
    ensureIndex();
    m_reportTwice = report;
}

void InstanceList::dropLines() const
{
    m_file.reset();
    m_slots.clear();
    m_fileIds.reset();
    m_slotIds.clear();
    m_holder = QDomDocument();
    m_firstSlot.clear();
    m_moreSlots.clear();
    m_idIndex = IdIndexResult();
    m_asWritten = -1;
    if (m_asWrittenCheck.valid())
        m_asWrittenCheck.wait();
    m_asWrittenCheck = std::future<bool>();
}

QDomElement InstanceList::slotElement(int index) const
{
    Slot &slot = m_slots[size_t(index)];
    if (!slot.element.isNull() || slot.file < 0)
        return slot.element;
    const zelk::ListFileEdit::Element &f = m_file->element(slot.file);
    const QString source = m_file->source(slot.file);
    if (source.endsWith(QLatin1String("/>"))) {
        // No children: the element is its attributes.
        QDomElement e = m_holder.createElement(f.tag);
        for (const zelk::XmlAttribute &a : f.attributes())
            e.setAttribute(a.name, a.value);
        slot.element = e;
        return e;
    }
    // Parsed on its own, as the readers parse it in the file. One that does
    // not (an entity the document type declares) needs the whole document.
    QDomDocument alone;
    if (!zelk::parseXml(source.toUtf8(), alone))
        return QDomElement();
    slot.element = m_holder.importNode(alone.documentElement(), true).toElement();
    return slot.element;
}

QList<int> InstanceList::slotsNamed(const QString &name) const
{
    if (scanInsteadOfIndex())
        return scanNamed(name, false);
    const auto it = m_firstSlot.constFind(name);
    if (it == m_firstSlot.constEnd())
        return {};
    QList<int> all{*it};
    all += m_moreSlots.value(name);
    return all;
}

void InstanceList::slotIndexAdd(const QString &id, int slot)
{
    const auto it = m_firstSlot.find(id);
    if (it == m_firstSlot.end()) {
        m_firstSlot.insert(id, slot);
        return;
    }
    // Slots stand in document order, so the first is the smallest.
    QList<int> all = m_moreSlots.value(id);
    all.append(*it);
    all.append(slot);
    std::sort(all.begin(), all.end());
    *it = all.takeFirst();
    m_moreSlots.insert(id, all);
}

void InstanceList::slotIndexRemove(const QString &id, int slot)
{
    dropFromIndex(m_firstSlot, m_moreSlots, id, slot);
}

bool InstanceList::runLines(const Edit &edit, bool replaying, int *changed)
{
    *changed = 0;
    settleIndex();   // edits keep the index
    // Every element the edit touches is made first, so an edit that must go
    // to the whole document has changed nothing yet.
    const auto elementsOf = [this](const QList<int> &indexes, QList<QDomElement> &out) {
        for (int slot : indexes) {
            const QDomElement e = slotElement(slot);
            if (e.isNull())
                return false;
            out.append(e);
        }
        return true;
    };
    const auto appendSlot = [this](const QDomElement &e) {
        Slot slot;
        slot.element = e;
        slot.instance = e.tagName() == kInstance;
        m_slots.push_back(slot);
        const int index = int(m_slots.size()) - 1;
        const QString id = e.attribute(kId);
        setSlotId(index, id);
        slotIndexAdd(id, index);
        return index;
    };
    QList<int> targets = slotsNamed(edit.name);
    switch (edit.kind) {
    case Edit::SetFirst:
    case Edit::SetEvery: {
        if (edit.kind == Edit::SetFirst && targets.size() > 1)
            targets = {targets.first()};
        QList<QDomElement> elements;
        if (!elementsOf(targets, elements))
            return false;
        for (qsizetype i = 0; i < targets.size(); ++i) {
            QDomElement e = elements.at(i);
            if (edit.key == kId) {
                slotIndexRemove(edit.name, targets.at(i));
                e.setAttribute(kId, edit.value);
                setSlotId(targets.at(i), edit.value);
                slotIndexAdd(edit.value, targets.at(i));
            } else {
                e.setAttribute(edit.key, edit.value);
            }
        }
        *changed = int(targets.size());
        return true;
    }
    case Edit::Append: {
        const QDomElement copy = m_holder.importNode(edit.element, true).toElement();
        if (replaying && !targets.isEmpty()) {
            // Another page made an instance of the name meanwhile: this
            // page's apply comes later and wins for it.
            Slot &taken = m_slots[size_t(targets.first())];
            taken.element = copy;
            taken.instance = copy.tagName() == kInstance;
        } else {
            appendSlot(copy);
        }
        *changed = 1;
        return true;
    }
    case Edit::Remove: {
        if (targets.isEmpty())
            return true;
        Slot &slot = m_slots[size_t(targets.first())];
        slotIndexRemove(edit.name, targets.first());
        slot.removed = true;
        slot.element = QDomElement();
        *changed = 1;
        return true;
    }
    case Edit::Replace: {
        if (targets.isEmpty())
            return true;
        const int index = targets.first();
        const QDomElement copy = m_holder.importNode(edit.element, true).toElement();
        slotIndexRemove(edit.name, index);
        Slot &slot = m_slots[size_t(index)];
        slot.element = copy;
        slot.instance = copy.tagName() == kInstance;
        const QString id = copy.attribute(kId);
        setSlotId(index, id);
        slotIndexAdd(id, index);
        *changed = 1;
        return true;
    }
    case Edit::Duplicate: {
        if (targets.isEmpty())
            return true;
        const int index = targets.first();
        QDomElement e = slotElement(index);
        if (e.isNull())
            return false;
        const QDomElement copy = e.cloneNode(true).toElement();
        Slot added;
        added.element = copy;
        added.instance = m_slots[size_t(index)].instance;
        m_slots.push_back(added);
        setSlotId(int(m_slots.size()) - 1, edit.name);
        slotIndexRemove(edit.name, index);
        e.setAttribute(kId, edit.value);
        setSlotId(index, edit.value);
        slotIndexAdd(edit.value, index);
        slotIndexAdd(edit.name, int(m_slots.size()) - 1);
        *changed = 1;
        return true;
    }
    case Edit::AppendGroup: {
        if (targets.isEmpty())
            return true;
        QDomElement view = slotElement(targets.first());
        if (view.isNull())
            return false;
        QDomElement g = m_holder.createElement(kGroup);
        g.setAttribute(kId, edit.key);
        g.setAttribute(kMember, edit.value);
        view.appendChild(g);
        *changed = 1;
        return true;
    }
    case Edit::SetGroup:
    case Edit::RemoveGroup:
    case Edit::DuplicateGroup: {
        QList<QDomElement> views;
        if (!elementsOf(targets, views))
            return false;
        *changed = groupEdit(edit, views);
        return true;
    }
    }
    return true;
}

namespace {

// See linesAsWritten(). Reads the editor only, so it may run on a thread
// of its own while the list is used.
bool laidOutAsWritten(const zelk::ListFileEdit &file)
{
    const QByteArray &bytes = file.original();
    if (bytes.isEmpty() || bytes.front() != '<' || file.rootSelfClosed())
        return false;   // a byte order mark, or no end tag of its own
    // What comes before the first element and after the last, put together,
    // is the writer's text of the list emptied: the declarations, the root's
    // start tag and its end tag, each on a line of its own.
    const int count = file.count();
    const QLatin1String indent("    ");
    // (Element extents are positions in the editor's units: the text
    // between them is asked of the editor.)
    QString frame;
    if (count > 0) {
        frame = file.text(0, file.element(0).start);
        const QString tail = file.text(file.element(count - 1).end, file.units());
        if (!frame.endsWith(QLatin1Char('\n') + indent) || !tail.startsWith(QLatin1Char('\n')))
            return false;
        frame.chop(indent.size());
        frame += QStringView(tail).mid(1);
    } else {
        frame = file.text(0, file.units());
        if (!frame.contains(QLatin1String("</")))
            return false;
    }
    zelk::XmlDocument empty;
    const zelk::TextEncoding encoding(file.encoding());
    bool encoded = false;
    const QByteArray frameBytes = encoding.encode(frame, false, &encoded);
    if (!encoded || !empty.setContent(frameBytes)
        || empty.encoding().compare(file.encoding(), Qt::CaseInsensitive) != 0
        || empty.toBytes(4) != frameBytes)
        return false;

    // Each element as the writer writes it at depth 1, one line after
    // another: read as the writer's layout where it can be, else compared
    // with the writer's own text of it.
    WriterOrder known;
    WriterOrder knownChild;
    QString gap;
    QString source;   // their room reused from element to element
    for (int i = 0; i < count; ++i) {
        const zelk::ListFileEdit::Element &e = file.element(i);
        if (i > 0) {
            file.text(file.element(i - 1).end, e.start, &gap);
            if (gap.size() != indent.size() + 1 || gap.front() != QLatin1Char('\n')
                || QStringView(gap).mid(1) != indent)
                return false;
        }
        file.text(e.start, e.end, &source);
        if (writtenElement(source, known, knownChild))
            continue;
        // Anything else: the writer's text of the element, read on its own.
        QString written;
        if (source.endsWith(QLatin1String("/>"))) {
            written = zelk::elementLine(e.tag, e.attributes(), 1);
        } else {
            QDomDocument alone;
            if (!zelk::parseXml(source.toUtf8(), alone))
                return false;
            written = zelk::elementText(alone.documentElement(), 1);
        }
        if (QStringView(written).mid(indent.size()) != source || !written.startsWith(indent))
            return false;
        // The bytes of a line with other characters than ASCII must read
        // back as they are in the file's encoding.
        if (std::any_of(source.begin(), source.end(), [](QChar c) { return c.unicode() >= 0x80; })) {
            bool ok = false;
            const QByteArray b = encoding.encode(source, false, &ok);
            if (!ok || encoding.decode(b) != source)
                return false;
        }
    }
    return true;
}

} // namespace

bool InstanceList::linesAsWritten() const
{
    if (m_asWritten < 0) {
        // Worked out beside the load when a thread could be had.
        const bool asWritten = m_asWrittenCheck.valid() ? m_asWrittenCheck.get()
                                                         : laidOutAsWritten(*m_file);
        m_asWritten = asWritten ? 1 : 0;
    }
    return m_asWritten == 1;
}

bool InstanceList::saveLines(const QString &path, QString *error, bool *written,
                             bool *handled) const
{
    *handled = false;
    if (!linesAsWritten())
        return false;
    // The file is as the writer writes it: the lines of the elements that
    // changed are those a whole-file write would give, the others stay.
    m_file->clearEdits();
    for (const Slot &slot : m_slots) {
        if (slot.file >= 0) {
            if (slot.removed)
                m_file->remove(slot.file);
            else if (!slot.element.isNull())
                m_file->replace(slot.file, zelk::elementText(slot.element, 1));
        } else if (!slot.removed) {
            m_file->append(zelk::elementText(slot.element, 1));
        }
    }
    // Written as its parts, compared with the file as they are: the kept
    // ranges of the list are not copied into a new buffer (a whole copy of
    // a list of 500,000 instances was a quarter of its apply).
    zelk::ListFileEdit::Parts parts;
    const bool made = m_file->resultParts(&parts);
    m_file->clearEdits();
    if (!made)
        return false;   // the whole-file write says why, if it must
    *handled = true;
    return zelk::saveFileParts(path, parts.views, error, written, false);
}

namespace {

// The ids of a type list the line editor can follow, without a document;
// false (ids untouched) for any other, which the document then reads.
bool typeIdsByLines(const QByteArray &bytes, QStringList &ids)
{
    zelk::ListFileEdit file;
    if (!file.open(bytes, kDevicetypes))
        return false;
    QStringList found;
    found.reserve(file.count());
    for (int i = 0; i < file.count(); ++i) {
        const zelk::ListFileEdit::Element &e = file.element(i);
        if (e.tag == kType)
            found.append(e.attribute(kId));
    }
    ids = found;
    return true;
}

} // namespace

bool readTypeIds(const QString &path, QStringList &ids, QString *error)
{
    QFile file(path);
    if (QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly)
        && typeIdsByLines(file.readAll(), ids))
        return true;
    zelk::XmlDocument read;
    if (!read.readFile(path, error) || !rootIs(read, kDevicetypes, path, error))
        return false;
    ids = typeIdsOf(read);
    return true;
}

bool parseTypeIds(const QByteArray &bytes, QStringList &ids, QString *error)
{
    if (typeIdsByLines(bytes, ids))
        return true;
    zelk::XmlDocument read;
    const QString where = QStringLiteral("the type list");
    if (!read.setContent(bytes, error) || !rootIs(read, kDevicetypes, where, error))
        return false;
    ids = typeIdsOf(read);
    return true;
}

} // namespace rosterbook
