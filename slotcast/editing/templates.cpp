/*
 * Builds the device type ids, description file paths and [Templates]/[Instances] lines of a device
 * output's slot templates, reads templates back from those lines plus their description files, and
 * works out which processes applying the templates would assign. pairTemplateLines matches each
 * template line to its instances line, and loadTemplate turns each pair into a template, keeps it
 * as lines, or drops it. templateSectionLines and planApply walk the same name-ordered
 * TemplateDict, so the written sections and the assignments come out in one order.
 * usedDeviceModelId reads devicetypes.xml and instances.xml under a root folder to find an id that
 * an export would repeat. No state is kept between calls.
 */
#include "templates.h"

#include "slotcast/logging.h"

#include "config_alarm_utilities/listedit.h"
#include "config_alarm_utilities/names.h"

#include <QFile>
#include <QFileInfo>

namespace slotcast {

// Each map value is dereferenced, so every entry must hold a template; the copies follow the map's
// name order.
std::vector<devTemplate> copyOf(const TemplateDict &templates)
{
    std::vector<devTemplate> out;
    out.reserve(templates.size());
    for (const auto &entry : templates)
        out.push_back(*entry.second);
    return out;
}

QString templateTypeId(const QString &outputTypeId, const QString &templateName)
{
    return outputTypeId + QLatin1Char('_') + templateName;
}

// ".xml" is appended before the segment check, so the test applies to the actual file name. An
// empty id returns empty rather than a bare ".xml". Example: "S1_OutA_amp" gives
// "config/devicetypes/S1_OutA_amp.xml".
QString descriptionRelativePath(const QString &typeId)
{
    const QString file = typeId + QStringLiteral(".xml");
    if (typeId.isEmpty() || !zelk::isPlainPathSegment(file))
        return QString();
    return QStringLiteral("config/devicetypes/") + file;
}

QList<TemplateLines> pairTemplateLines(const QStringList &templateLines, const QStringList &instanceLines)
{
    QHash<QString, QString> instancesOf;
    // Only the first instances line of a name is stored; a later line with the same name is
    // skipped by the contains check.
    for (const QString &line : instanceLines) {
        const QString name = templateLineName(line);
        if (!instancesOf.contains(name))
            instancesOf.insert(name, line);
    }
    QList<TemplateLines> out;
    QSet<QString> seen;
    for (const QString &line : templateLines) {
        const QString name = templateLineName(line);
        // A name already paired is skipped, so a repeated template line never yields a second
        // entry.
        if (seen.contains(name))
            continue;
        seen.insert(name);
        TemplateLines entry;
        entry.templateLine = line;
        const auto it = instancesOf.constFind(name);
        // hasInstances stays false when no instances line matches, and loadTemplate then drops the
        // template.
        if (it != instancesOf.constEnd()) {
            entry.instancesLine = *it;
            entry.hasInstances = true;
        }
        out.append(entry);
    }
    return out;
}

QString templateNameProblem(const QString &name)
{
    QString why;
    // The library's own reason is passed on when it gives one; the fixed text covers a refusal
    // that comes with an empty reason.
    if (!zelk::isValidItemName(name, &why))
        return why.isEmpty() ? QStringLiteral("The name is not allowed.") : why;
    // The name becomes part of a description file name and an INI key, so path separators and dot
    // names are refused as well.
    if (!zelk::isPlainPathSegment(name))
        return QStringLiteral("The name may not be \".\" or \"..\", nor hold \"/\", \"\\\", \":\" "
                              "or control characters.");
    return QString();
}

void templateSectionLines(const TemplateDict &templates, QStringList *templateLines,
                          QStringList *instanceLines)
{
    for (const auto &entry : templates) {
        const devTemplate &tpl = *entry.second;
        templateLines->append(tpl.templateLine());
        // Each instances line is written as the template name, "=", then the instances text,
        // matching the pairing by name on reading.
        instanceLines->append(tpl.name() + QLatin1Char('=') + tpl.instancesText());
    }
}

ApplyPlan planApply(const TemplateDict &templates, const std::function<bool(const QString &)> &exists)
{
    ApplyPlan plan;
    QSet<QString> claimed;
    QSet<QString> clashed;
    QSet<QString> missing;
    // The claimed, clashed and missing sets span all templates, so a process claimed by one
    // template counts as a clash when a later template in name order claims it too. The lists keep
    // first-found order, and the sets keep each name in them once.
    for (const auto &entry : templates) {
        const devTemplate &tpl = *entry.second;
        int base = tpl.baseSlot;
        for (const QString &instance : tpl.instanceNames) {
            for (auto it = tpl.paramSlots.cbegin(); it != tpl.paramSlots.cend(); ++it) {
                const QString process = instance + it.key();
                if (!exists(process)) {
                    if (!missing.contains(process)) {
                        missing.insert(process);
                        plan.missing.append(process);
                    }
                } else if (claimed.contains(process)) {
                    if (!clashed.contains(process)) {
                        clashed.insert(process);
                        plan.clashes.append(process);
                    }
                } else {
                    claimed.insert(process);
                    // Slot is running base plus the parameter's slot. Example (base 100, offset
                    // 10, _fail 1, _warn 2, instances AMP1 and AMP2): AMP1_fail 101, AMP1_warn
                    // 102, AMP2_fail 111, AMP2_warn 112.
                    plan.assigned.append({process, instance, tpl.name(), base + it.value()});
                }
            }
            // The base grows after every instance, even when none of its processes exist, so later
            // instances keep their positions.
            base += tpl.slotOffset;
        }
    }
    return plan;
}

QList<TemplateAssignment> planClaims(const devTemplate &tpl)
{
    QList<TemplateAssignment> out;
    for (const QString &instance : tpl.instanceNames) {
        for (auto it = tpl.paramSlots.cbegin(); it != tpl.paramSlots.cend(); ++it)
            out.append({instance + it.key(), instance, tpl.name(), 0});
    }
    return out;
}

QString applyWarningText(const QStringList &clashes, const QStringList &missing)
{
    const QString joint = QStringLiteral("\n\t");
    QString text;
    // Each nonempty section ends with a blank line. With neither list filled, the text stays
    // empty.
    if (!clashes.isEmpty())
        text += QStringLiteral("The following processes are defined in 2 or more instances:-") + joint
            + clashes.join(joint) + QStringLiteral("\n\n");
    if (!missing.isEmpty())
        text += QStringLiteral("The following processes do not exist:-") + joint + missing.join(joint)
            + QStringLiteral("\n\n");
    return text;
}

} // namespace slotcast

namespace slotcast {

TemplateLoad loadTemplate(const TemplateLines &lines, const QString &rootDir, const QString &outputTypeId,
                          bool folderComplete, devTemplate *out, const QStringList &earlierOutputIds)
{
    // Drop is decided before the line is parsed, so a template without an instances line never
    // reaches the name checks.
    if (!lines.hasInstances)
        return TemplateLoad::Drop;
    devTemplate tpl(lines.templateLine);
    QString id = templateTypeId(outputTypeId, tpl.name());
    const QString relative = descriptionRelativePath(id);
    // Keep returns before the instances text is set and before out is touched. out is written only
    // on Loaded.
    if (tpl.name().isEmpty() || relative.isEmpty() || !folderComplete)
        return TemplateLoad::Keep;
    tpl.setInstancesText(templateLineValue(lines.instancesLine));
    QString path = rootDir + QLatin1Char('/') + relative;
    // Not exported under the name it has now: the description is still
    // under an id the output had.
    for (qsizetype i = 0; i < earlierOutputIds.size() && !QFileInfo::exists(path); ++i) {
        const QString earlierId = templateTypeId(earlierOutputIds.at(i), tpl.name());
        const QString earlier = descriptionRelativePath(earlierId);
        if (!earlier.isEmpty() && QFileInfo::exists(rootDir + QLatin1Char('/') + earlier)) {
            id = earlierId;
            path = rootDir + QLatin1Char('/') + earlier;
        }
    }
    // A missing description still gives Loaded, without parameters. Only a file that exists but
    // fails to load as this id turns the template into Keep.
    if (QFileInfo::exists(path) && !tpl.loadDevDesc(path, id)) {
        qCDebug(lcSlotcast).noquote() << QStringLiteral("slotcast::loadTemplates - ") + relative
                + QStringLiteral(" is not the description of ") + id + QStringLiteral(": template kept as its lines");
        return TemplateLoad::Keep;
    }
    *out = tpl;
    return TemplateLoad::Loaded;
}

QString usedDeviceModelId(const QString &rootDir, const QSet<QString> &types, const QSet<QString> &instances,
                          const QSet<QString> &ownTypes)
{
    // devicetypes.xml is searched before instances.xml. Both tags are checked in whichever file is
    // read, and the first hit ends the search.
    for (const QString &rootTag : {QStringLiteral("devicetypes"), QStringLiteral("instances")}) {
        QFile file(rootDir + QStringLiteral("/config/") + rootTag + QStringLiteral(".xml"));
        // A list that cannot be opened or parsed is skipped rather than reported, so it can name
        // no id.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        zelk::ListFileEdit list;
        if (!list.open(file.readAll(), rootTag))
            continue;
        for (int i = 0; i < list.count(); ++i) {
            const zelk::ListFileEdit::Element &el = list.element(i);
            const QString id = el.attribute(QStringLiteral("id"));
            if (el.tag == QLatin1String("type") && types.contains(id) && !ownTypes.contains(id))
                return id;
            // An instance is excused by its type attribute, not its id: an instance of an owned
            // type may reuse an id.
            if (el.tag == QLatin1String("instance") && instances.contains(id)
                && !ownTypes.contains(el.attribute(QStringLiteral("type"))))
                return id;
        }
    }
    return QString();
}

} // namespace slotcast
