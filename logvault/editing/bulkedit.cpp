#include "bulkedit.h"

#include "logvault/records/modulefile.h"

namespace logvault {

namespace {

QString *textOf(cProcess &p, int kind)
{
    switch (kind) {
    case kBulkOk:
        return &p.OK;
    case kBulkFail:
        return &p.Fail;
    case kBulkIgnore:
        return &p.Ignore;
    case kBulkAck:
        return &p.Ack;
    case kBulkUnknown:
        return &p.Unknown;
    default:
        return &p.Latched;
    }
}

} // namespace

int applyBulkSettings(const ProcessMap &processes, const QSet<QString> &names, const BulkSettings &s)
{
    int changed = 0;
    for (const auto &entry : processes) {
        if (!names.contains(entry.first))
            continue;
        cProcess &p = *entry.second;
        ++changed;
        if (s.setDevice)
            p.Device = s.device;
        if (s.setGroup)
            p.UserGroup = s.group;
        if (s.setLevel)
            p.Level = s.level;
        for (int k = 0; k < kBulkTexts; ++k) {
            const BulkTextChoice &t = s.texts[size_t(k)];
            if (!t.set)
                continue;
            QString text;
            text.reserve(t.before.size() + p.name.size() + t.after.size());
            text.append(t.before).append(p.name).append(t.after);
            *textOf(p, k) = applyAltId(text, p.Device, s.altId);
        }
        for (int k = 0; k < kBulkTexts; ++k) {
            if (s.texts[size_t(k)].clear)
                textOf(p, k)->clear();
        }
        if (s.clearGroup)
            p.UserGroup.clear();
        if (s.clearLevel)
            p.Level = 0;
        if (s.clearDevice)
            p.Device.clear();
    }
    return changed;
}

QString proposedPrefix(const ProcessMap &processes, const QStringList &selectedNames)
{
    QString prefix;
    int withRecord = 0;
    bool first = true;
    for (const QString &name : selectedNames) {
        if (findProcess(processes, name))
            ++withRecord;
        if (first) {
            prefix = name;
            first = false;
            continue;
        }
        while (!name.startsWith(prefix))
            prefix.chop(1);
    }
    return withRecord < 2 ? QString() : prefix;
}

QStringList templateParameters(const ProcessMap &processes, const QString &prefix)
{
    QStringList parameters;
    // The names that begin with the prefix lie together in name order,
    // from the first one not below it.
    for (auto it = processes.lower_bound(prefix); it != processes.end() && it->first.startsWith(prefix); ++it)
        parameters << it->first.mid(prefix.size());
    return parameters;
}

QStringList templateInstances(const ProcessMap &processes, const QStringList &parameters)
{
    QStringList instances;
    if (parameters.isEmpty())
        return instances;
    const QString &first = parameters.first();
    for (const auto &entry : processes) {
        const QString &name = entry.first;
        if (!name.endsWith(first))
            continue;
        QString stem = name;
        stem.chop(first.size() + 1);
        bool all = true;
        for (const QString &parameter : parameters) {
            if (!findProcess(processes, stem + QLatin1Char('_') + parameter)) {
                all = false;
                break;
            }
        }
        if (all)
            instances << stem;
    }
    return instances;
}

TemplateRow templateRowOf(const ProcessMap &processes, const QString &prefix, const QString &parameter)
{
    TemplateRow row;
    row.parameter = parameter;
    if (const cProcess *p = findProcess(processes, prefix + parameter)) {
        row.device = p->Device;
        row.group = p->UserGroup;
        row.level = p->Level;
        row.texts = {p->OK, p->Fail, p->Ignore, p->Ack, p->Unknown, p->Latched};
    }
    return row;
}

QString prefixBase(const QString &prefix)
{
    return prefix.endsWith(QLatin1Char('_')) ? prefix.chopped(1) : prefix;
}

QStringList applyTemplate(const ProcessMap &processes, const QString &prefix, const QStringList &instances,
                          const QList<TemplateRow> &rows)
{
    const QString base = prefixBase(prefix);
    QStringList changed;
    for (const QString &instance : instances) {
        for (const TemplateRow &row : rows) {
            cProcess *p = findProcess(processes, instance + QLatin1Char('_') + row.parameter);
            if (!p)
                continue;
            p->Device = row.device;
            p->UserGroup = row.group;
            p->Level = row.level;
            for (int k = 0; k < kBulkTexts; ++k)
                *textOf(*p, k) = row.texts[size_t(k)];
            if (!base.isEmpty()) {
                p->Device.replace(base, instance);
                for (int k = 0; k < kBulkTexts; ++k)
                    textOf(*p, k)->replace(base, instance);
            }
            changed << p->name;
        }
    }
    return changed;
}

} // namespace logvault
