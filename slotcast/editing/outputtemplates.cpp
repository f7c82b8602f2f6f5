/*
 * Holds the open output's slot templates in two forms: m_templates, a dictionary of devTemplate by
 * name, and m_kept, the module-file line pairs that could not be loaded yet. load fills both from
 * the template and instance lines, resolveKept tries the kept pairs again later, and sectionLines
 * writes both back. Each template that enters the dictionary through take or replace first goes
 * through Hooks::claim, and Hooks::added runs once it is stored. renameClash and nameProblem build
 * sets of ids that count as the output's own and ask usedDeviceModelId for an id already in use.
 */
#include "outputtemplates.h"

#include <algorithm>

namespace slotcast {

QStringList OutputTemplates::names() const
{
    QStringList out;
    for (const auto &entry : m_templates)
        out << entry.first;
    return out;
}

void OutputTemplates::clear()
{
    m_templates.clear();
    m_kept.clear();
}

void OutputTemplates::take(devTemplate tpl, const Hooks &hooks)
{
    hooks.claim(tpl);
    const QString name = tpl.name();
    // An entry of the same name is replaced, not duplicated.
    m_templates[name] = std::make_unique<devTemplate>(std::move(tpl));
    hooks.added(name);
}

void OutputTemplates::load(const QStringList &templateLines, const QStringList &instanceLines, const Source &source,
                           const std::vector<devTemplate> *saved, const Hooks &hooks)
{
    // Clearing first means a reload drops both the earlier dictionary and the earlier kept lines.
    clear();
    for (const TemplateLines &lines : pairTemplateLines(templateLines, instanceLines)) {
        devTemplate tpl;
        // Drop discards the template. Keep stores the line pair, so it is written back and tried
        // again by resolveKept.
        switch (loadTemplate(lines, source.rootDir, source.outputId, source.synced, &tpl, source.earlierIds)) {
        case TemplateLoad::Drop:
            break;
        case TemplateLoad::Keep:
            m_kept.append(lines);
            break;
        case TemplateLoad::Loaded:
            if (saved) {
                // If several saved templates share the name, the last one's paramSlots win.
                for (const devTemplate &earlier : *saved) {
                    if (earlier.name() == tpl.name())
                        tpl.paramSlots = earlier.paramSlots;
                }
            }
            take(std::move(tpl), hooks);
            break;
        }
    }
}

bool OutputTemplates::resolveKept(const Source &source, const Hooks &hooks)
{
    if (m_kept.isEmpty())
        return false;
    // Copying and then clearing lets pairs that still fail be appended back without the loop
    // meeting them again.
    const QList<TemplateLines> kept = m_kept;
    m_kept.clear();
    for (const TemplateLines &lines : kept) {
        devTemplate tpl;
        if (loadTemplate(lines, source.rootDir, source.outputId, source.synced, &tpl, source.earlierIds)
                != TemplateLoad::Loaded
            || m_templates.count(tpl.name())) {
            m_kept.append(lines);
            continue;
        }
        take(std::move(tpl), hooks);
    }
    // Returns true whenever there were kept lines, even if none of them could be taken in.
    return true;
}

void OutputTemplates::sectionLines(QStringList &templateLines, QStringList &instanceLines) const
{
    templateSectionLines(m_templates, &templateLines, &instanceLines);
    for (const TemplateLines &lines : m_kept) {
        // A kept pair whose name the dictionary now has is skipped, so no name is written twice.
        if (m_templates.count(templateLineName(lines.templateLine)))
            continue;
        templateLines << lines.templateLine;
        instanceLines << lines.instancesLine;
    }
}

void OutputTemplates::replace(std::vector<devTemplate> list, const Hooks &hooks)
{
    // m_kept is not cleared here; only kept pairs whose names appear in the list are removed
    // below.
    m_templates.clear();
    for (devTemplate &tpl : list) {
        const QString name = tpl.name();
        hooks.claim(tpl);
        m_kept.erase(std::remove_if(m_kept.begin(), m_kept.end(),
                                    [&](const TemplateLines &l) { return templateLineName(l.templateLine) == name; }),
                     m_kept.end());
        m_templates[name] = std::make_unique<devTemplate>(std::move(tpl));
        hooks.added(name);
    }
}

void OutputTemplates::adopt(TemplateDict edited)
{
    for (auto &entry : m_templates) {
        // Entries in edited win. For example, dictionary {A, B} and edited {A'} give {A', B}.
        if (!edited.count(entry.first))
            edited.emplace(entry.first, std::move(entry.second));
    }
    m_templates = std::move(edited);
}

QString OutputTemplates::renameClash(const QString &rootDir, const QString &oldId, const QString &newId,
                                     const QSet<QString> &renamedIds, const QStringList &otherIds) const
{
    // Ids under the old id belong to this output, so finding them in use is not a clash.
    QSet<QString> own{oldId};
    QSet<QString> types{newId};
    // Instance ids are newId + "_" + instance; for example, newId "S_B" and instance "x" give
    // "S_B_x".
    QSet<QString> instances{newId};
    for (const auto &entry : m_templates) {
        own.insert(templateTypeId(oldId, entry.first));
        types.insert(templateTypeId(newId, entry.first));
        for (const QString &instance : entry.second->instanceNames)
            instances.insert(newId + QLatin1Char('_') + instance);
    }
    // Renames not yet exported: the lines under the earlier ids are this
    // output's too (the export renames them), so a name taken back is free.
    own.unite(renamedIds);
    // Another output of the system under one of the new ids.
    for (const QString &other : otherIds) {
        // Only the new type ids are compared with other outputs; the first match in otherIds order
        // is returned.
        if (types.contains(other))
            return other;
    }
    return usedDeviceModelId(rootDir, types, instances, own);
}

QString idInUseText(const QString &used)
{
    return QStringLiteral("The name would give the device model id \"") + used
        + QStringLiteral("\", which is in use already.");
}

TemplateDict OutputTemplates::copy() const
{
    TemplateDict copied;
    for (devTemplate &tpl : copyOf(m_templates)) {
        const QString name = tpl.name();
        copied[name] = std::make_unique<devTemplate>(std::move(tpl));
    }
    return copied;
}

QString OutputTemplates::nameProblem(const QString &rootDir, const QString &outputId, const QString &name) const
{
    QSet<QString> own{outputId};
    // The output's own ids are excluded, so a template name that gives one of its current type ids
    // does not clash with itself.
    for (const auto &entry : m_templates)
        own.insert(templateTypeId(outputId, entry.first));
    const QString used = usedDeviceModelId(rootDir, {templateTypeId(outputId, name)}, {}, own);
    return used.isEmpty() ? QString() : idInUseText(used);
}

} // namespace slotcast
