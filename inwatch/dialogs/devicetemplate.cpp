#include "devicetemplate.h"

namespace inwatch {

ParamTemplate::~ParamTemplate()
{
    qDeleteAll(lines);
    lines.clear();
}

QString ParamTemplate::addLine(ParamTemplateLine *line)
{
    QString key = param;
    for (int n = 1; lines.contains(key); ++n)
        key = param + QString::number(n);
    lines.insert(key, line);
    return key;
}

DeviceTemplate::~DeviceTemplate()
{
    clear();
}

ParamTemplate *DeviceTemplate::paramTemplate(const QString &param)
{
    ParamTemplate *&entry = params[param];
    if (!entry)
        entry = new ParamTemplate(param);
    return entry;
}

QString DeviceTemplate::addLine(const QString &param, ParamTemplateLine *line)
{
    return paramTemplate(param)->addLine(line);
}

void DeviceTemplate::removeLine(const QString &param, const QString &key)
{
    ParamTemplate *entry = params.value(param);
    if (!entry)
        return;
    delete entry->lines.take(key);
    if (entry->lines.isEmpty()) {
        params.remove(param);
        delete entry;
    }
}

void DeviceTemplate::clear()
{
    qDeleteAll(params);
    params.clear();
}

} // namespace inwatch
