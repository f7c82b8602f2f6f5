#include "document.h"
#include "logging.h"

#include "sdk/interfaces.h"

#include <QDebug>
#include <QSet>
#include <QXmlStreamReader>

namespace {

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= '0' && c.unicode() <= '9';
}

// Length of the run of ASCII digits at pos.
qsizetype digitRun(const QString &text, qsizetype pos)
{
    qsizetype end = pos;
    while (end < text.size() && isAsciiDigit(text.at(end)))
        ++end;
    return end - pos;
}

int toIntOrZero(QStringView digits)
{
    bool ok = false;
    const int value = digits.toInt(&ok);
    return ok ? value : 0;
}

} // namespace

struct Document_Instances::Data : Document::Tables
{
    QMap<QString, Instance> instances;
    // The records of instances by id, for lookups (a list's checks ask
    // for thousands of rows' instances among tens of thousands of ids).
    QHash<QString, const Instance *> byId;
    // The ids in order, made once: a list handed out for every input shown
    // is then a shared copy, and a copy held can tell it is the same list.
    QStringList ids;
};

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
bool Document_Instances::parseRef(const QString &ref, Instance &rec)
{
    static const QLatin1String kDevice("device=");
    static const QLatin1String kOffset(",offset=");
    static const QLatin1String kComplex(",complex=");

    for (qsizetype at = ref.indexOf(kDevice); at >= 0;
         at = ref.indexOf(kDevice, at + 1)) {
        const qsizetype devPos = at + kDevice.size();
        const qsizetype devLen = digitRun(ref, devPos);
        if (devLen == 0)
            continue;
        const qsizetype offKey = devPos + devLen;
        if (!QStringView(ref).mid(offKey).startsWith(kOffset))
            continue;
        const qsizetype offPos = offKey + kOffset.size();
        const qsizetype offLen = digitRun(ref, offPos);
        if (offLen == 0)
            continue;

        rec.device = toIntOrZero(QStringView(ref).mid(devPos, devLen));
        rec.offset = toIntOrZero(QStringView(ref).mid(offPos, offLen));
        const qsizetype rest = offPos + offLen;
        rec.hasComplex = QStringView(ref).mid(rest).startsWith(kComplex)
                         && ref.size() > rest + kComplex.size();
        rec.complex = rec.hasComplex ? ref.mid(rest + kComplex.size()) : QString();
        return true;
    }
    return false;
}

std::shared_ptr<const Document::Tables> Document_Instances::read(QXmlStreamReader &xml) const
{
    static const QString kInstance = QStringLiteral("instance");
    static const QString kComposite = QStringLiteral("composite");
    static const QString kRef = QStringLiteral("ref");
    static const QString kType = QStringLiteral("type");
    static const QString kId = QStringLiteral("id");

    auto data = std::make_shared<Data>();
    // Thousands of instances share a few types: one text per type.
    QSet<QString> types;
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() != kInstance) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        xml.skipCurrentElement();
        if (attributes.value(kComposite) != QLatin1String("no"))
            continue;
        Instance rec;
        if (!parseRef(attributes.value(kRef).toString(), rec))
            continue;
        if (attributes.hasAttribute(kType)) {
            const QStringView type = attributes.value(kType);
            auto known = types.constFind(type.toString());
            if (known == types.cend())
                known = types.insert(type.toString());
            rec.type = *known;
        }
        const QString id = attributes.hasAttribute(kId) ? attributes.value(kId).toString() : QString();
        auto it = data->instances.find(id);
        if (it != data->instances.end()) {
            qCDebug(zelk::lcUtilities).noquote() << "Document: instance id" << id
                               << "repeated in" << name() << "- the later one is used";
            *it = rec;
        } else {
            data->instances.insert(id, rec);
        }
    }
    data->byId.reserve(data->instances.size());
    for (auto it = data->instances.cbegin(); it != data->instances.cend(); ++it)
        data->byId.insert(it.key(), &*it);
    data->ids = data->instances.keys();
    return data;
}

const Document_Instances::Instance *Document_Instances::instance(const QString &id) const
{
    return m_data->byId.value(id, nullptr);
}

QStringList Document_Instances::instancesOfType(const QString &type) const
{
    QStringList ids;
    for (auto it = m_data->instances.cbegin(); it != m_data->instances.cend(); ++it)
        if (it->type == type)
            ids.append(it.key());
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
    for (auto it = m_data->instances.cbegin(); it != m_data->instances.cend(); ++it)
        if (it->device == device)
            ids.append(it.key());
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
                                 QString &driverType) const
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

        const Instance *rec = this->instance(inst);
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
