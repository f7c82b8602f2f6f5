/*
 * Parses four kinds of device-model XML documents into immutable tables and answers lookups from
 * them. Each class's read() walks the root element's direct children with a QXmlStreamReader,
 * skips elements it does not know, and fills a fresh Data. adopt() then installs that Data as the
 * const table every getter reads. The queries only look things up in m_data; they return false or
 * do nothing, leaving their out-parameters untouched, when a key is absent.
 */
#include "document.h"
#include "logging.h"
#include "names.h"

#include <QDebug>
#include <QXmlStreamReader>

namespace {

// An attribute's value; null when the element has none (as an element of
// the tree answers).
QString attributeOf(const QXmlStreamAttributes &attributes, const QString &name)
{
    return attributes.hasAttribute(name) ? attributes.value(name).toString() : QString();
}

} // namespace

// --- Document_Devicetypes --------------------------------------------------

struct Document_Devicetypes::Data : Document::Tables
{
    // One entry per <type> child, in document order and with duplicates kept; a type without an id
    // adds an empty string.
    QStringList types;
};

// Starting with an empty Data lets every getter run before any document is adopted, answering with
// empty results.
Document_Devicetypes::Document_Devicetypes()
    : Document(QStringLiteral("devicetypes")), m_data(std::make_shared<const Data>())
{
}

QString Document_Devicetypes::expectedTag() const
{
    return QStringLiteral("devicetypes");
}

QStringList Document_Devicetypes::types() const
{
    return m_data->types;
}

void Document_Devicetypes::adopt(std::shared_ptr<const Tables> tables)
{
    // The cast is unchecked, so only tables returned by this same class's read() may be passed in.
    m_data = std::static_pointer_cast<const Data>(std::move(tables));
}

std::shared_ptr<const Document::Tables> Document_Devicetypes::read(QXmlStreamReader &xml) const
{
    static const QString kType = QStringLiteral("type");
    static const QString kId = QStringLiteral("id");
    auto data = std::make_shared<Data>();
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() == kType) {
            const QXmlStreamAttributes attributes = xml.attributes();
            data->types.append(attributes.hasAttribute(kId) ? attributes.value(kId).toString()
                                                            : QString(QLatin1String("")));
        }
        // Skipping after each child keeps the reader at child depth, so grandchildren are never
        // seen by this loop.
        xml.skipCurrentElement();
    }
    return data;
}

// --- Document_Launch -------------------------------------------------------

struct Document_Launch::Data : Document::Tables
{
    // Keyed by applicationKey(name), then by the exact arguments string; the list collects each
    // workstation that autostarts that pair.
    QHash<QString, QHash<QString, WorkstationList>> applications;
};

Document_Launch::Document_Launch()
    : Document(QStringLiteral("launch")), m_data(std::make_shared<const Data>())
{
}

void Document_Launch::adopt(std::shared_ptr<const Tables> tables)
{
    m_data = std::static_pointer_cast<const Data>(std::move(tables));
}

QString Document_Launch::expectedTag() const
{
    return QStringLiteral("launch");
}

// Example: "C:\drivers\Alarm.Exe.bak" gives slash at the last backslash, base "Alarm.Exe.bak", the
// first dot truncates it to "Alarm", and the key is "alarm". With no separator both lastIndexOf
// calls give -1 and mid(0) keeps the whole name.
QString Document_Launch::applicationKey(const QString &fileName)
{
    // Launch lists are written on Windows as well: "C:\drivers\x.exe".
    const qsizetype slash = qMax(fileName.lastIndexOf(QLatin1Char('/')),
                                 fileName.lastIndexOf(QLatin1Char('\\')));
    QString base = fileName.mid(slash + 1);
    const qsizetype dot = base.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        base.truncate(dot);
    return base.toLower();
}

std::shared_ptr<const Document::Tables> Document_Launch::read(QXmlStreamReader &xml) const
{
    static const QString kWorkstation = QStringLiteral("workstation");
    static const QString kApplication = QStringLiteral("application");
    static const QString kFalse = QStringLiteral("FALSE");

    auto data = std::make_shared<Data>();
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() != kWorkstation) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes ws = xml.attributes();
        bool ok = false;
        // A missing or non-numeric id counts as workstation 0.
        int number = attributeOf(ws, QStringLiteral("id")).toInt(&ok);
        if (!ok)
            number = 0;
        // Compared case-insensitively, so "false" also drops the whole workstation together with
        // its applications.
        if (attributeOf(ws, QStringLiteral("autostart_ws")).toUpper() == kFalse) {
            xml.skipCurrentElement();
            continue;
        }
        // Only -1 is rejected here; other negative ids pass through.
        if (number == -1) {
            qCDebug(zelk::lcUtilities, "Faulty launch. Workstation -1.");
            xml.skipCurrentElement();
            continue;
        }
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() == kApplication) {
                const QXmlStreamAttributes app = xml.attributes();
                // An application without an autostart attribute counts as autostarting, because
                // the null string never equals "FALSE".
                if (attributeOf(app, QStringLiteral("autostart")).toUpper() != kFalse) {
                    const QString key = applicationKey(attributeOf(app, QStringLiteral("name")));
                    const QString arguments = attributeOf(app, QStringLiteral("arguments"));
                    // The same application and arguments listed on several workstations collect
                    // one number per occurrence.
                    data->applications[key][arguments].append(number);
                }
            }
            xml.skipCurrentElement();
        }
    }
    return data;
}

void Document_Launch::workstationsOf(const QString &application, const QString &arguments,
                                     WorkstationList &out) const
{
    // Only lowercasing is applied here, so callers pass the name already stripped of path and
    // extension, as applicationKey does; arguments must match exactly.
    const auto app = m_data->applications.constFind(application.toLower());
    if (app == m_data->applications.cend())
        return;
    const auto entry = app->constFind(arguments);
    if (entry != app->cend())
        entry->mergeInto(out);
}

// --- Document_DeviceDescription --------------------------------------------

struct Document_DeviceDescription::Data : Document::Tables
{
    // Every param name in document order, repeats included; firstParam holds only the first of
    // each.
    QStringList params;
    QString driverType;
    // The first param of each name: what the queries read of it.
    struct Param
    {
        int slot = 0;
        QString cls;
        QStringList stateValues;
        QStringList stateCaptions;
    };
    QHash<QString, Param> firstParam;
};

Document_DeviceDescription::Document_DeviceDescription(const QString &type)
    : Document(QStringLiteral("devicetypes/") + type), m_type(type), m_data(std::make_shared<const Data>())
{
    // The type comes from instances.xml or the user: never a path.
    setNameUsable(zelk::isPlainPathSegment(type));
}

void Document_DeviceDescription::adopt(std::shared_ptr<const Tables> tables)
{
    m_data = std::static_pointer_cast<const Data>(std::move(tables));
    // A separate copy is kept because the non-const checkParam hands out a pointer to m_params.
    m_params = m_data->params;
}

QString Document_DeviceDescription::driverType() const
{
    return m_data->driverType;
}

QString Document_DeviceDescription::expectedTag() const
{
    return QStringLiteral("device_description");
}

// Case-insensitive: "gpid" gives "G", "Router" gives "R"; any other driver type gives a null
// string.
QString Document_DeviceDescription::driverLetter(const QString &drivertype)
{
    const QString upper = drivertype.toUpper();
    if (upper == QLatin1String("GPI") || upper == QLatin1String("GPID"))
        return QStringLiteral("G");
    if (upper == QLatin1String("ROUTER") || upper == QLatin1String("GRD"))
        return QStringLiteral("R");
    if (upper == QLatin1String("INFODRIVER"))
        return QStringLiteral("I");
    return QString();
}

std::shared_ptr<const Document::Tables> Document_DeviceDescription::read(QXmlStreamReader &xml) const
{
    static const QString kParam = QStringLiteral("param");
    static const QString kName = QStringLiteral("name");
    static const QString kState = QStringLiteral("state");
    auto data = std::make_shared<Data>();
    // Read from the root element's attributes before the loop moves the reader past them.
    data->driverType = driverLetter(attributeOf(xml.attributes(), QStringLiteral("drivertype")));
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() != kParam) {
            xml.skipCurrentElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QString name = attributes.hasAttribute(kName) ? attributes.value(kName).toString()
                                                            : QString(QLatin1String(""));
        // Appended before the duplicate check so params keeps every occurrence.
        data->params.append(name);
        // The queries read the first param of a name.
        if (data->firstParam.contains(name)) {
            xml.skipCurrentElement();
            continue;
        }
        Data::Param param;
        bool ok = false;
        // A missing or non-numeric slot becomes 0.
        param.slot = attributeOf(attributes, QStringLiteral("slot")).toInt(&ok);
        if (!ok)
            param.slot = 0;
        param.cls = attributeOf(attributes, QStringLiteral("class"));
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() == kState) {
                const QXmlStreamAttributes state = xml.attributes();
                // Values and captions are appended as a pair, so index i of both lists describes
                // the same state; a missing attribute adds an empty entry and keeps them aligned.
                param.stateValues.append(attributeOf(state, QStringLiteral("value")));
                param.stateCaptions.append(attributeOf(state, QStringLiteral("caption")));
            }
            xml.skipCurrentElement();
        }
        data->firstParam.insert(name, param);
    }
    return data;
}

bool Document_DeviceDescription::slotOfParam(const QString &param, int &slot) const
{
    const auto it = m_data->firstParam.constFind(param);
    if (it == m_data->firstParam.cend())
        return false;
    slot = it->slot;
    return true;
}

bool Document_DeviceDescription::classOfParam(const QString &param, QString &cls) const
{
    const auto it = m_data->firstParam.constFind(param);
    if (it == m_data->firstParam.cend())
        return false;
    cls = it->cls;
    return true;
}

void Document_DeviceDescription::statesOfParam(const QString &param, int which,
                                               QStringList &out) const
{
    // which selects values (0) or captions (1); any other number leaves out unchanged. Matches are
    // appended, not assigned.
    if (which != 0 && which != 1)
        return;
    const auto it = m_data->firstParam.constFind(param);
    if (it != m_data->firstParam.cend())
        out.append(which == 0 ? it->stateValues : it->stateCaptions);
}

int Document_DeviceDescription::checkParam(const QString &name, QStringList *&list)
{
    // Points list at this document's own param list before answering.
    list = &m_params;
    return checkParam(name);
}

int Document_DeviceDescription::checkParam(const QString &name) const
{
    // 0 when no params were read, 1 when the name is unknown, 2 when it is known. Example: params
    // ["a","b"] gives 2 for "a" and 1 for "c".
    if (m_params.isEmpty())
        return 0;
    return m_data->firstParam.contains(name) ? 2 : 1;
}

// --- Document_ComplexSpec --------------------------------------------------

struct Document_ComplexSpec::Data : Document::Tables
{
    // Instance id, then param id, to the device and param that param refers to.
    QHash<QString, QHash<QString, Target>> instances;
};

Document_ComplexSpec::Document_ComplexSpec(const QString &specName)
    : Document(QStringLiteral("complex_instances/") + specName), m_specName(specName),
      m_data(std::make_shared<const Data>())
{
    setNameUsable(zelk::isPlainPathSegment(specName));
}

void Document_ComplexSpec::adopt(std::shared_ptr<const Tables> tables)
{
    m_data = std::static_pointer_cast<const Data>(std::move(tables));
}

QString Document_ComplexSpec::expectedTag() const
{
    // The root tag must equal the spec name, not a fixed string.
    return m_specName;
}

std::shared_ptr<const Document::Tables> Document_ComplexSpec::read(QXmlStreamReader &xml) const
{
    static const QString kInstance = QStringLiteral("instance");
    static const QString kParam = QStringLiteral("param");
    static const QString kId = QStringLiteral("id");
    auto data = std::make_shared<Data>();
    while (xml.readNextStartElement()) {
        if (xml.qualifiedName() != kInstance) {
            xml.skipCurrentElement();
            continue;
        }
        const QString id = attributeOf(xml.attributes(), kId);
        QHash<QString, Target> params;
        while (xml.readNextStartElement()) {
            if (xml.qualifiedName() == kParam) {
                const QXmlStreamAttributes p = xml.attributes();
                // A repeated param id within one instance replaces the earlier one.
                params.insert(attributeOf(p, kId), Target{attributeOf(p, QStringLiteral("device")),
                                                          attributeOf(p, QStringLiteral("param"))});
            }
            xml.skipCurrentElement();
        }
        // A repeated instance id replaces the whole earlier param table, with a debug line.
        if (data->instances.contains(id))
            qCDebug(zelk::lcUtilities).noquote() << "Document: instance id" << id << "repeated in"
                               << name() << "- the later one is used";
        data->instances.insert(id, params);
    }
    return data;
}

bool Document_ComplexSpec::lookup(const QString &instance, const QString &param,
                                  QString &subInstance, QString &subParam) const
{
    // Both the instance and the param must match; otherwise the out-parameters keep their values.
    const auto inst = m_data->instances.constFind(instance);
    if (inst == m_data->instances.cend())
        return false;
    const auto target = inst->constFind(param);
    if (target == inst->cend())
        return false;
    subInstance = target->device;
    subParam = target->param;
    return true;
}
