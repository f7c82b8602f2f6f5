#include "document.h"
#include "listedit.h"
#include "logging.h"

#include "sdk/interfaces.h"

#include <QDebug>
#include <QSet>
#include <QXmlStreamReader>

#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace {

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// Length of the run of ASCII digits at pos.
qsizetype digitRun(QStringView text, qsizetype pos)
{
    qsizetype end = pos;
    while (end < text.size() && isAsciiDigit(text[end].unicode()))
        ++end;
    return end - pos;
}

// The value of a run of ASCII digits; 0 when it is too large for an int.
int digitsOrZero(QStringView digits)
{
    qint64 value = 0;
    for (const QChar c : digits) {
        value = value * 10 + (c.unicode() - u'0');
        if (value > std::numeric_limits<int>::max())
            return 0;
    }
    return int(value);
}

// Whether text holds the ASCII word at pos.
bool wordAt(QStringView text, qsizetype pos, QLatin1StringView word)
{
    if (pos + word.size() > text.size())
        return false;
    for (qsizetype i = 0; i < word.size(); ++i) {
        if (text[pos + i].unicode() != char16_t(uchar(word[i].toLatin1())))
            return false;
    }
    return true;
}

} // namespace

struct Document_Instances::Data : Document::Tables
{
    // The records by id, in id order (for the lists handed out).
    std::vector<std::pair<QString, Instance>> instances;
    // The records of instances by id, for lookups (a list's checks ask
    // for thousands of rows' instances among tens of thousands of ids).
    QHash<QString, const Instance *> byId;
    // The ids in order, made once: a list handed out for every input shown
    // is then a shared copy, and a copy held can tell it is the same list.
    QStringList ids;
};

namespace {

// The tables of an instance list from its instance elements in the file's
// order, whichever reader found them: the records of the plain instances
// (composite "no") whose ref reads, one text per type, and of an id given
// more than once the later record, with a debug line for each repeat.
class InstanceTablesBuilder
{
public:
    using Instance = Document_Instances::Instance;

    explicit InstanceTablesBuilder(const QString &listName) : m_listName(listName) {}

    // An instance element: its id (null when it has none), its type (when
    // it has one) and its ref.
    void add(const QString &id, const QString *type, QStringView ref)
    {
        Instance rec;
        if (!Document_Instances::parseRef(ref, rec))
            return;
        if (type) {
            if (type->size() != m_lastType.size() || *type != m_lastType) {
                // Thousands of instances share a few types: one text each.
                auto known = m_types.constFind(*type);
                if (known == m_types.cend())
                    known = m_types.insert(*type);
                m_lastType = *known;
            }
            rec.type = m_lastType;
        }
        m_read.push_back({id, std::move(rec)});
    }

    std::shared_ptr<const Document::Tables> finish()
    {
        auto data = std::make_shared<Document_Instances::Data>();
        // In id order; ids given more than once stand together in the
        // file's order, the last of them kept.
        std::vector<qsizetype> order(m_read.size());
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = qsizetype(i);
        std::stable_sort(order.begin(), order.end(), [this](qsizetype a, qsizetype b) {
            return m_read[size_t(a)].first < m_read[size_t(b)].first;
        });
        std::vector<std::pair<qsizetype, QString>> repeats;   // where, which id
        data->instances.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i) {
            auto &read = m_read[size_t(order[i])];
            if (i + 1 < order.size() && m_read[size_t(order[i + 1])].first == read.first) {
                repeats.emplace_back(order[i + 1], read.first);
                continue;
            }
            data->instances.push_back(std::move(read));
        }
        // A debug line for each repeat, in the order the file gives them.
        std::sort(repeats.begin(), repeats.end(),
                  [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &repeat : repeats) {
            qCDebug(zelk::lcUtilities).noquote() << "Document: instance id" << repeat.second
                               << "repeated in" << m_listName << "- the later one is used";
        }
        data->byId.reserve(qsizetype(data->instances.size()));
        data->ids.reserve(qsizetype(data->instances.size()));
        for (const auto &entry : data->instances) {
            data->byId.insert(entry.first, &entry.second);
            data->ids.append(entry.first);
        }
        return data;
    }

private:
    QString m_listName;
    QSet<QString> m_types;
    QString m_lastType;
    std::vector<std::pair<QString, Instance>> m_read;
};

const QString &instanceTag()
{
    static const QString tag = QStringLiteral("instance");
    return tag;
}

} // namespace

Document_Instances::Document_Instances()
    : Document(QStringLiteral("instances")), m_data(std::make_shared<const Data>())
{
}

Document_Instances::~Document_Instances() = default;

void Document_Instances::adopt(std::shared_ptr<const Tables> tables)
{
    m_data = std::static_pointer_cast<const Data>(std::move(tables));
}

int Document_Instances::count() const
{
    return int(m_data->instances.size());
}

QString Document_Instances::expectedTag() const
{
    return QStringLiteral("instances");
}

// The same as searching for "device=(\d+),offset=(\d+)(,complex=(.+))?"
// anywhere in ref: the first place where device and offset both match wins,
// and the name runs to the end of ref, commas included.
bool Document_Instances::parseRef(QStringView ref, Instance &rec)
{
    static constexpr QLatin1StringView kDevice("device=");
    static constexpr QLatin1StringView kOffset(",offset=");
    static constexpr QLatin1StringView kComplex(",complex=");

    // (Read once for every instance of a list: a walk for "d" rather than a
    // search for the text.)
    for (qsizetype at = 0; at + kDevice.size() <= ref.size(); ++at) {
        if (ref[at].unicode() != u'd' || !wordAt(ref, at, kDevice))
            continue;
        const qsizetype devPos = at + kDevice.size();
        const qsizetype devLen = digitRun(ref, devPos);
        if (devLen == 0)
            continue;
        const qsizetype offKey = devPos + devLen;
        if (!wordAt(ref, offKey, kOffset))
            continue;
        const qsizetype offPos = offKey + kOffset.size();
        const qsizetype offLen = digitRun(ref, offPos);
        if (offLen == 0)
            continue;

        rec.device = digitsOrZero(ref.mid(devPos, devLen));
        rec.offset = digitsOrZero(ref.mid(offPos, offLen));
        const qsizetype rest = offPos + offLen;
        rec.hasComplex = wordAt(ref, rest, kComplex) && ref.size() > rest + kComplex.size();
        rec.complex = rec.hasComplex ? ref.mid(rest + kComplex.size()).toString() : QString();
        return true;
    }
    return false;
}

std::shared_ptr<const Document::Tables> Document_Instances::read(QXmlStreamReader &xml) const
{
    static const QString kComposite = QStringLiteral("composite");
    static const QString kRef = QStringLiteral("ref");
    static const QString kType = QStringLiteral("type");
    static const QString kId = QStringLiteral("id");

    InstanceTablesBuilder tables(name());
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() != instanceTag()) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        xml.skipCurrentElement();
        if (attributes.value(kComposite) != QLatin1String("no"))
            continue;
        const QString type = attributes.hasAttribute(kType) ? attributes.value(kType).toString() : QString();
        const QString id = attributes.hasAttribute(kId) ? attributes.value(kId).toString() : QString();
        tables.add(id, attributes.hasAttribute(kType) ? &type : nullptr, attributes.value(kRef));
    }
    return tables.finish();
}

std::shared_ptr<const Document::Tables> Document_Instances::readPlain(const QByteArray &bytes) const
{
    static const QString kComposite = QStringLiteral("composite");
    static const QString kRef = QStringLiteral("ref");
    static const QString kType = QStringLiteral("type");
    static const QString kId = QStringLiteral("id");

    // The line editor's check of the plain form: what it takes is
    // well-formed, with the elements and attributes an XML reader reads.
    zelk::ListFileEdit list;
    if (!list.openPlain(bytes, expectedTag()))
        return nullptr;
    InstanceTablesBuilder tables(name());
    QString type;
    QString ref;
    for (int i = 0; i < list.count(); ++i) {
        const zelk::ListFileEdit::Element &e = list.element(i);
        if (e.tag != instanceTag() || !e.attributeIs(kComposite, u"no"))
            continue;
        bool hasType = false;
        bool hasId = false;
        const QStringView typeView = e.attributeView(kType, &type, &hasType);
        if (hasType && typeView.data() != type.constData())
            type = typeView.toString();
        const QStringView refView = e.attributeView(kRef, &ref);
        const QString id = e.attribute(kId, &hasId);
        tables.add(hasId ? id : QString(), hasType ? &type : nullptr, refView);
    }
    return tables.finish();
}

const Document_Instances::Instance *Document_Instances::instance(const QString &id) const
{
    return m_data->byId.value(id, nullptr);
}

QStringList Document_Instances::instancesOfType(const QString &type) const
{
    QStringList ids;
    for (const auto &[id, rec] : m_data->instances)
        if (rec.type == type)
            ids.append(id);
    return ids;
}

QString Document_Instances::typeOfInstance(const QString &id) const
{
    const Instance *rec = instance(id);
    return rec ? rec->type : QString();
}

QStringList Document_Instances::instancesOnDevice(int device) const
{
    QStringList ids;
    for (const auto &[id, rec] : m_data->instances)
        if (rec.device == device)
            ids.append(id);
    return ids;
}

QStringList Document_Instances::allInstances() const
{
    return m_data->ids;
}

bool Document_Instances::instanceAddress(const QString &id, int &device, int &offset,
                                         QString &type) const
{
    const Instance *rec = instance(id);
    if (!rec)
        return false;
    device = rec->device;
    offset = rec->offset;
    type = rec->type;
    return true;
}

namespace {

// The documents of a resolve: get() them (loading them), or only find those
// loaded already (reading nothing else, so another thread may do it).
struct LoadingDocuments
{
    static constexpr bool kLoads = true;
    template<class Cache>
    static auto of(Cache *cache, const QString &name, bool *) { return cache->get(name); }
};
struct LoadedDocuments
{
    static constexpr bool kLoads = false;
    template<class Cache>
    static auto of(Cache *cache, const QString &name, bool *unknown)
    {
        if (name.isEmpty())
            return decltype(cache->find(name))(nullptr);   // as get() answers it
        auto *doc = cache->find(name);
        if (!doc || !doc->isLoaded()) {
            *unknown = true;
            return decltype(doc)(nullptr);
        }
        return doc;
    }
};

} // namespace

template<class Documents>
Document_Instances::LoadedResolve
Document_Instances::resolveChain(IGetDocuments *docs, const QString &instance,
                                 const QString &param, int &device, int &slot,
                                 QString &driverType, const Instance *record,
                                 bool recordKnown) const
{
    using R = LoadedResolve;
    if (!docs)
        return R::Failed;
    DocumentSet_DeviceDescription *descriptions = docs->deviceDescriptions();
    if (!descriptions)
        return R::Failed;

    // A complex instance hands the question on to the instance and
    // parameter its spec names; follow the chain in a loop and
    // stop when it comes back to a pair already asked. Only pairs handed on
    // are remembered, so a plain instance costs no set.
    QString inst = instance;
    QString par = param;
    QSet<QPair<QString, QString>> asked;
    bool unknown = false;
    for (;;) {
        if (!asked.isEmpty() && asked.contains(qMakePair(inst, par))) {
            if (!Documents::kLoads)
                return R::Unknown;
            qCDebug(zelk::lcUtilities).noquote() << "Document: complex instances of" << instance
                               << "lead back to" << inst << par;
            return R::Failed;
        }

        // The first instance's record as the caller found it, if it did.
        const Instance *rec = recordKnown ? record : this->instance(inst);
        recordKnown = false;
        if (!rec)
            return R::Failed;
        Document_DeviceDescription *description = Documents::of(descriptions, rec->type, &unknown);
        if (unknown)
            return R::Unknown;
        if (!description)
            return R::Failed;
        driverType = description->driverType();

        if (rec->hasComplex) {
            DocumentSet_ComplexSpec *specs = docs->complexSpecs();
            Document_ComplexSpec *spec = specs ? Documents::of(specs, rec->complex, &unknown) : nullptr;
            if (unknown)
                return R::Unknown;
            QString subInstance, subParam;
            if (spec && spec->lookup(inst, par, subInstance, subParam)) {
                asked.insert(qMakePair(inst, par));
                inst = subInstance;
                par = subParam;
                continue;
            }
        }

        device = rec->device;
        int paramSlot = 0;
        if (!description->slotOfParam(par, paramSlot))
            return R::Failed;
        slot = rec->offset + paramSlot;
        return R::Resolved;
    }
}

bool Document_Instances::resolveDriverSlot(IGetDocuments *docs, const QString &instance,
                                           const QString &param, int &device, int &slot,
                                           QString &driverType) const
{
    return resolveChain<LoadingDocuments>(docs, instance, param, device, slot, driverType)
        == LoadedResolve::Resolved;
}

Document_Instances::LoadedResolve
Document_Instances::resolveLoadedDriverSlot(IGetDocuments *docs, const QString &instance,
                                            const QString &param, int &device, int &slot,
                                            QString &driverType) const
{
    return resolveChain<LoadedDocuments>(docs, instance, param, device, slot, driverType);
}

Document_Instances::LoadedResolve
Document_Instances::resolveLoadedDriverSlot(IGetDocuments *docs, const Instance *record,
                                            const QString &instance, const QString &param,
                                            int &device, int &slot, QString &driverType) const
{
    return resolveChain<LoadedDocuments>(docs, instance, param, device, slot, driverType, record,
                                         true);
}

bool Document_Instances::resolveSlot(IGetDocuments *docs, const QString &instance,
                                     const QString &param, int &device, int &slot) const
{
    QString driverType;
    return resolveDriverSlot(docs, instance, param, device, slot, driverType);
}

int Document_Instances::checkInstanceParam(IGetDocuments *docs, const QString &instance,
                                           const QString &param, QString &type,
                                           QStringList *&params, QString &driverType,
                                           int &device, int &slot) const
{
    type = QString();
    driverType = QString();
    params = nullptr;
    device = -1;
    slot = -1;

    int offset = 0;
    if (!instanceAddress(instance, device, offset, type))
        return 0;

    DocumentSet_DeviceDescription *descriptions = docs ? docs->deviceDescriptions() : nullptr;
    Document_DeviceDescription *description = descriptions ? descriptions->get(type) : nullptr;
    const int result = description ? description->checkParam(param, params) : 0;

    resolveDriverSlot(docs, instance, param, device, slot, driverType);
    return result;
}
