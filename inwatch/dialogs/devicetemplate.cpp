#include "devicetemplate.h"

namespace inwatch {

namespace {

// Display name to template, for the life of the plug-in library; owns
// nothing. The built-in entries hold no template.
QMap<QString, DeviceTemplate *> &registry()
{
    static QMap<QString, DeviceTemplate *> entries;
    return entries;
}

void fillWhenEmpty()
{
    if (registry().isEmpty())
        DeviceTemplate::fillRegistry();
}

} // namespace

ParamTemplate::~ParamTemplate()
{
    qDeleteAll(lines);
    lines.clear();
}

DeviceTemplate::DeviceTemplate()
{
    fillWhenEmpty();
}

DeviceTemplate::DeviceTemplate(const QString &deviceType, const QString &name)
    : m_name(name), m_deviceType(deviceType)
{
    fillWhenEmpty();
    // Both arguments in one pass: a "%2" inside the name stays as it is.
    registerAs(QStringLiteral("%1 - (%2)").arg(name, deviceType));
}

DeviceTemplate::DeviceTemplate(DeviceTemplate *base, const QString &name)
    : base(base), m_name(name)
{
    fillWhenEmpty();
    // The base's device type as it answers it: the root's, for a chain.
    registerAs(QStringLiteral("%1 - (derived from %2)")
                   .arg(name, base ? base->deviceType() : QString()));
}

DeviceTemplate::~DeviceTemplate()
{
    clear();
    // Only the entries that still point here: a later template may have
    // taken the display name over.
    QMap<QString, DeviceTemplate *> &entries = registry();
    for (auto it = entries.begin(); it != entries.end();) {
        if (it.value() == this)
            it = entries.erase(it);
        else
            ++it;
    }
}

void DeviceTemplate::registerAs(const QString &displayName)
{
    registry().insert(displayName, this);
}

void DeviceTemplate::clear()
{
    qDeleteAll(params);
    params.clear();
}

ParamTemplate *DeviceTemplate::paramTemplate(const QString &param)
{
    ParamTemplate *&entry = params[param];
    if (!entry)
        entry = new ParamTemplate(param);
    return entry;
}

bool DeviceTemplate::findParamTemplate(const QString &param, ParamTemplate *&out) const
{
    out = params.value(param);
    return out != nullptr;
}

void DeviceTemplate::removeLine(const QString &param, const QString &key)
{
    ParamTemplate *entry = params.value(param);
    if (!entry)
        return;
    delete entry->lines.take(key);
}

QString DeviceTemplate::deviceType() const
{
    return base ? base->deviceType() : m_deviceType;
}

bool DeviceTemplate::isRegistered(const QString &displayName)
{
    return registry().contains(displayName);
}

void DeviceTemplate::registeredNames(QStringList &out)
{
    out = registry().keys();
}

void DeviceTemplate::fillRegistry()
{
    for (const char *builtIn : {"no template in use", "template 1", "template 2", "template 3"})
        registry().insert(QLatin1String(builtIn), nullptr);
}

} // namespace inwatch
