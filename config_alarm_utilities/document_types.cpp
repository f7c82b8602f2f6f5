#include "document.h"
#include "logging.h"
#include "names.h"

#include <QDebug>

// --- Document_Devicetypes --------------------------------------------------

Document_Devicetypes::Document_Devicetypes() : Document(QStringLiteral("devicetypes")) {}

QString Document_Devicetypes::expectedTag() const
{
    return QStringLiteral("devicetypes");
}

void Document_Devicetypes::parse()
{
    Q_ASSERT(isLoaded());
    static const QString kType = QStringLiteral("type");
    static const QString kId = QStringLiteral("id");
    for (QDomElement e = root().firstChildElement(kType); !e.isNull();
         e = e.nextSiblingElement(kType))
        m_types.append(e.attribute(kId, QLatin1String("")));
}

// --- Document_Launch -------------------------------------------------------

Document_Launch::Document_Launch() : Document(QStringLiteral("launch")) {}

QString Document_Launch::expectedTag() const
{
    return QStringLiteral("launch");
}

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

void Document_Launch::parse()
{
    Q_ASSERT(isLoaded());
    static const QString kWorkstation = QStringLiteral("workstation");
    static const QString kApplication = QStringLiteral("application");
    static const QString kFalse = QStringLiteral("FALSE");

    for (QDomElement ws = root().firstChildElement(kWorkstation); !ws.isNull();
         ws = ws.nextSiblingElement(kWorkstation)) {
        bool ok = false;
        int number = ws.attribute(QStringLiteral("id")).toInt(&ok);
        if (!ok)
            number = 0;
        if (ws.attribute(QStringLiteral("autostart_ws")).toUpper() == kFalse)
            continue;
        if (number == -1) {
            qCDebug(zelk::lcUtilities, "Faulty launch. Workstation -1.");
            continue;
        }
        for (QDomElement app = ws.firstChildElement(kApplication); !app.isNull();
             app = app.nextSiblingElement(kApplication)) {
            if (app.attribute(QStringLiteral("autostart")).toUpper() == kFalse)
                continue;
            const QString key = applicationKey(app.attribute(QStringLiteral("name")));
            const QString arguments = app.attribute(QStringLiteral("arguments"));
            m_applications[key][arguments].append(number);
        }
    }
}

void Document_Launch::workstationsOf(const QString &application, const QString &arguments,
                                     WorkstationList &out) const
{
    const auto app = m_applications.constFind(application.toLower());
    if (app == m_applications.cend())
        return;
    const auto entry = app->constFind(arguments);
    if (entry != app->cend())
        entry->mergeInto(out);
}

// --- Document_DeviceDescription --------------------------------------------

Document_DeviceDescription::Document_DeviceDescription(const QString &type)
    : Document(QStringLiteral("devicetypes/") + type), m_type(type)
{
    // The type comes from instances.xml or the user: never a path.
    setNameUsable(zelk::isPlainPathSegment(type));
}

QString Document_DeviceDescription::expectedTag() const
{
    return QStringLiteral("device_description");
}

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

void Document_DeviceDescription::parse()
{
    Q_ASSERT(isLoaded());
    Q_ASSERT(m_params.isEmpty() && m_firstParam.isEmpty());
    static const QString kParam = QStringLiteral("param");
    static const QString kName = QStringLiteral("name");
    for (QDomElement e = root().firstChildElement(kParam); !e.isNull();
         e = e.nextSiblingElement(kParam)) {
        const QString name = e.attribute(kName, QLatin1String(""));
        m_params.append(name);
        // The queries read the first param of a name.
        if (!m_firstParam.contains(name)) {
            bool ok = false;
            const int slot = e.attribute(QStringLiteral("slot")).toInt(&ok);
            m_firstParam.insert(name, Param {e, ok ? slot : 0});
        }
    }
    m_driverType = driverLetter(root().attribute(QStringLiteral("drivertype")));
}

QDomElement Document_DeviceDescription::paramElement(const QString &param) const
{
    return m_firstParam.value(param).element;
}

bool Document_DeviceDescription::slotOfParam(const QString &param, int &slot) const
{
    const auto it = m_firstParam.constFind(param);
    if (it == m_firstParam.cend())
        return false;
    slot = it->slot;
    return true;
}

bool Document_DeviceDescription::classOfParam(const QString &param, QString &cls) const
{
    const QDomElement e = paramElement(param);
    if (e.isNull())
        return false;
    cls = e.attribute(QStringLiteral("class"));
    return true;
}

void Document_DeviceDescription::statesOfParam(const QString &param, int which,
                                               QStringList &out) const
{
    if (which != 0 && which != 1)
        return;
    const QDomElement e = paramElement(param);
    const QString attribute = which == 0 ? QStringLiteral("value") : QStringLiteral("caption");
    for (QDomElement s = e.firstChildElement(QStringLiteral("state")); !s.isNull();
         s = s.nextSiblingElement(QStringLiteral("state")))
        out.append(s.attribute(attribute));
}

int Document_DeviceDescription::checkParam(const QString &name, QStringList *&list)
{
    list = &m_params;
    return checkParam(name);
}

int Document_DeviceDescription::checkParam(const QString &name) const
{
    if (m_params.isEmpty())
        return 0;
    return m_firstParam.contains(name) ? 2 : 1;
}

// --- Document_ComplexSpec --------------------------------------------------

Document_ComplexSpec::Document_ComplexSpec(const QString &specName)
    : Document(QStringLiteral("complex_instances/") + specName), m_specName(specName)
{
    setNameUsable(zelk::isPlainPathSegment(specName));
}

QString Document_ComplexSpec::expectedTag() const
{
    return m_specName;
}

void Document_ComplexSpec::parse()
{
    Q_ASSERT(isLoaded());
    if (root().tagName() != m_specName)
        return;
    static const QString kInstance = QStringLiteral("instance");
    static const QString kParam = QStringLiteral("param");
    static const QString kId = QStringLiteral("id");
    for (QDomElement inst = root().firstChildElement(kInstance); !inst.isNull();
         inst = inst.nextSiblingElement(kInstance)) {
        QHash<QString, Target> params;
        for (QDomElement p = inst.firstChildElement(kParam); !p.isNull();
             p = p.nextSiblingElement(kParam)) {
            params.insert(p.attribute(kId),
                          Target{p.attribute(QStringLiteral("device")),
                                 p.attribute(QStringLiteral("param"))});
        }
        const QString id = inst.attribute(kId);
        if (m_instances.contains(id))
            qCDebug(zelk::lcUtilities).noquote() << "Document: instance id" << id << "repeated in"
                               << name() << "- the later one is used";
        m_instances.insert(id, params);
    }
}

bool Document_ComplexSpec::lookup(const QString &instance, const QString &param,
                                  QString &subInstance, QString &subParam) const
{
    const auto inst = m_instances.constFind(instance);
    if (inst == m_instances.cend())
        return false;
    const auto target = inst->constFind(param);
    if (target == inst->cend())
        return false;
    subInstance = target->device;
    subParam = target->param;
    return true;
}
