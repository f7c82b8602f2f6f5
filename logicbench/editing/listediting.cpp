/*
 * Free functions that make names, add, rename, delete and group the records of a ProcessRegistry,
 * and build the list's name filter. Every new name comes from firstFreeNumber, which probes
 * isNameTaken, and every new record goes through enter, so records and kept sections share one
 * name space. renameProcess changes only the record and its key; the uses in other records change
 * only through updateDependencies, which the caller runs as well. The delete loop leaves the
 * questions and row upkeep to the DeleteSteps callbacks and keeps its own use counts in step with
 * the records still held.
 */
#include "listediting.h"

#include "logicbench/logging.h"
#include "config_alarm_utilities/names.h"
#include "logicbench/records/modules.h"

#include <QDebug>
#include <QHash>

#include <algorithm>

namespace logicbench {

// ------------------------------------------------------------------ names

bool isNameTaken(const ProcessRegistry &registry, const QString &name)
{
    // Record keys are checked first; a kept section blocks the name only when it has a header.
    if (registry.contains(name))
        return true;
    for (const KeptSection &kept : registry.keptSections())
        if (kept.hasHeader && kept.name == name)
            return true;
    return false;
}

int firstFreeNumber(const ProcessRegistry &registry, const std::function<QString(int)> &pattern)
{
    // Counting starts at 1 and stops at the first free name, e.g. with New_Proc_1 and New_Proc_2
    // taken the result is 3.
    int n = 1;
    while (isNameTaken(registry, pattern(n)))
        ++n;
    return n;
}

QString newProcessName(const ProcessRegistry &registry)
{
    // The same lambda builds the probed names and the returned one, so both always agree.
    const auto pattern = [](int n) { return QStringLiteral("New_Proc_%1").arg(n); };
    return pattern(firstFreeNumber(registry, pattern));
}

QString commonPrefix(const QStringList &names)
{
    if (names.isEmpty())
        return QString();
    // The prefix only shrinks, one character at a time; the empty string begins every name, so the
    // loop always ends. For "Pump_A" and "Pump_B" it goes from "Pump_A" to "Pump_".
    QString prefix = names.first();
    for (const QString &name : names)
        while (!name.startsWith(prefix))
            prefix.chop(1);
    return prefix;
}

QString gateName(const ProcessRegistry &registry, const QStringList &selected)
{
    const QString prefix = commonPrefix(selected);
    if (prefix.isEmpty())
        return newProcessName(registry);
    // "Pump_" and "Pump" both give "Pump_Overall"; a single selected name "Pump_A" gives
    // "Pump_A_Overall".
    QString base = prefix;
    if (!base.endsWith(QLatin1Char('_')))
        base += QLatin1Char('_');
    base += QLatin1String("Overall");
    if (!isNameTaken(registry, base))
        return base;
    // The name is joined, not put through arg(): a "%1" in it is no marker.
    const auto pattern = [&base](int n) { return base + QLatin1Char('_') + QString::number(n); };
    // With "Pump_Overall" taken this gives "Pump_Overall_1", then "_2" and so on.
    return pattern(firstFreeNumber(registry, pattern));
}

QString duplicateName(const ProcessRegistry &registry, const QString &source)
{
    QString base = source;
    const QLatin1String of("_of_");
    // "copy_2_of_Pump" gives the base "Pump", so copies of copies stay "copy_n_of_Pump" instead of
    // nesting; a "copy_" name without "_of_" is kept whole.
    if (base.startsWith(QLatin1String("copy_"))) {
        const qsizetype at = base.indexOf(of);
        if (at >= 0)
            base = base.mid(at + of.size());
    }
    const auto pattern = [&base](int n) { return QStringLiteral("copy_%1_of_%2").arg(n).arg(base); };
    return pattern(firstFreeNumber(registry, pattern));
}

// ------------------------------------------------------------- new records

void copyProcessFields(const cProcess &from, cProcess &to)
{
    // Only these fields are copied; `to` keeps its own name.
    to.notes = from.notes;
    to.group = from.group;
    to.ruleText = from.ruleText;
    to.latch = from.latch;
    to.ackOnce = from.ackOnce;
    to.retrigger = from.retrigger;
    to.ignoreIntermediateStates = from.ignoreIntermediateStates;
    to.days = from.days;
    to.end = from.end;
    to.start = from.start;
    to.mask = from.mask;
    to.inputs = from.inputs;
    to.truthTable = from.truthTable;
    to.block = from.block;
    to.slot = from.slot;
    to.rule = from.rule;
    to.holdoff = from.holdoff;
}

namespace {

cProcess *enter(ProcessRegistry &registry, std::unique_ptr<cProcess> record, QString *why)
{
    // Only the taken-name refusal is worded here; any refusal by registry.add reports through the
    // same `why`.
    if (isNameTaken(registry, record->name())) {
        if (why)
            *why = QStringLiteral("A process called %1 already exists.").arg(record->name());
        return nullptr;
    }
    return registry.add(std::move(record), why);
}

} // namespace

cProcess *addNewProcess(ProcessRegistry &registry, const QString &name, QString *why)
{
    return enter(registry, std::make_unique<cProcess>(name), why);
}

cProcess *addGate(ProcessRegistry &registry, const QStringList &selected, QString *why)
{
    auto gate = std::make_unique<cProcess>(gateName(registry, selected));
    // The rule and inputs go in as settings lines, e.g. selected {"A","B"} gives "Inputs=A,B".
    gate->LoadSettings(QStringList {QStringLiteral("Rule=%1").arg(QStringLiteral("OR")),
                                    QStringLiteral("Inputs=%1").arg(selected.join(QLatin1Char(',')))});
    return enter(registry, std::move(gate), why);
}

cProcess *addDuplicate(ProcessRegistry &registry, const QString &source, QString *why)
{
    const cProcess *from = registry.find(source);
    if (!from) {
        if (why)
            *why = QStringLiteral("There is no process called %1.").arg(source);
        return nullptr;
    }
    // The new name is found while the source is still in the registry, so it is probed among all
    // current names.
    auto copy = std::make_unique<cProcess>(duplicateName(registry, source));
    copyProcessFields(*from, *copy);
    return enter(registry, std::move(copy), why);
}

// ------------------------------------------------------------------ rename

namespace {

// Calls use(name) for each use a record makes of a name (see usersOf).
template <typename Use> void forEachUse(const cProcess &p, Use &&use)
{
    // AND, OR and TRUTH use every input, NOT and HOLDOFF only the first, other rules none; the
    // mask counts for every rule. A name listed twice is reported twice.
    switch (p.rule) {
    case cProcess::RuleAnd:
    case cProcess::RuleOr:
    case cProcess::RuleTruth:
        for (const QString &input : p.inputs)
            use(input);
        break;
    case cProcess::RuleNot:
    case cProcess::RuleHoldoff:
        if (!p.inputs.isEmpty())
            use(p.inputs.first());
        break;
    default:
        break;
    }
    if (!p.mask.isEmpty())
        use(p.mask);
}

// How many uses the registry's records make of each name.
QHash<QString, int> useCounts(const ProcessRegistry &registry)
{
    QHash<QString, int> counts;
    for (const auto &entry : registry.records())
        forEachUse(*entry.second, [&counts](const QString &name) { ++counts[name]; });
    return counts;
}

} // namespace

QStringList usersOf(const ProcessRegistry &registry, const QString &name)
{
    QStringList users;
    for (const auto &entry : registry.records()) {
        const cProcess &p = *entry.second;
        // A record is appended once per use, so it may appear more than once in the result.
        forEachUse(p, [&](const QString &used) {
            if (used == name)
                users << p.name();
        });
    }
    return users;
}

bool renameProcess(ProcessRegistry &registry, const QString &oldName, const QString &newName,
                   QString *why)
{
    // refuse stores the reason and returns false, so each check can return through it.
    auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!registry.contains(oldName))
        return refuse(QStringLiteral("There is no process called %1.").arg(oldName));
    QString reason;
    if (!zelk::isValidItemName(newName, &reason))
        return refuse(reason);
    // The old name counts as taken too, so renaming a record to its own name is refused.
    if (isNameTaken(registry, newName) || isProcessNameUsed(newName))
        return refuse(QStringLiteral("A process called %1 already exists.").arg(newName));
    if (!registry.rename(oldName, newName))
        return refuse(QStringLiteral("%1 cannot be renamed.").arg(oldName));
    return true;
}

void updateDependencies(ProcessRegistry &registry, const QString &oldName, const QString &newName)
{
    for (const auto &entry : registry.records()) {
        cProcess &p = *entry.second;
        // The cases follow those of forEachUse, so every use counted there is updated here.
        switch (p.rule) {
        case cProcess::RuleAnd:
        case cProcess::RuleOr:
            // Only the first occurrence moves, to the end: inputs {A,B,C} with A renamed to X
            // become {B,C,X}.
            if (p.inputs.removeOne(oldName))
                p.inputs << newName;
            break;
        case cProcess::RuleTruth: {
            const qsizetype at = p.inputs.indexOf(oldName);
            // The position is kept: {A,B} with A renamed to X become {X,B}.
            if (at >= 0)
                p.inputs[at] = newName;
            break;
        }
        case cProcess::RuleNot:
        case cProcess::RuleHoldoff:
            if (!p.inputs.isEmpty() && p.inputs.first() == oldName)
                p.inputs = QStringList {newName};
            break;
        default:
            break;
        }
        // The empty check stops an empty old name from giving every record without a mask the new
        // name.
        if (p.mask == oldName && !oldName.isEmpty())
            p.mask = newName;
    }
}

// ------------------------------------------------------------------ delete

std::vector<std::unique_ptr<cProcess>> deleteProcesses(ProcessRegistry &registry,
                                                       const QStringList &names,
                                                       const DeleteSteps &steps)
{
    std::vector<std::unique_ptr<cProcess>> taken;
    // Set by "Yes to All"; after that no record is asked for.
    bool all = false;
    // The uses of each name by the records left, counted once and kept up
    // to date as records go (usersOf per name would walk every record).
    QHash<QString, int> uses = useCounts(registry);
    for (const QString &name : names) {
        if (steps.show)
            steps.show(name);
        if (!registry.contains(name))
            continue;
        // A name used only by records already taken has a count of 0 here, so it is not asked for.
        if (!all && uses.value(name) > 0) {
            // Without an ask callback the answer is Cancel, so a used record is never taken.
            const int answer = steps.ask ? steps.ask(name) : DeleteCancel;
            // The recount comes before the answer is handled, so the counts match the registry as
            // it is after the question.
            uses = useCounts(registry);   // the registry may have been read again meanwhile
            if (answer == DeleteCancel)
                break;
            if (answer == DeleteNo)
                continue;
            if (answer == DeleteYesToAll)
                all = true;
            else if (answer != DeleteYes)
                break;   // no other answer deletes anything
        }
        // The question runs an event loop: a host reply handled meanwhile may
        // have read the processes again or emptied them.
        std::unique_ptr<cProcess> record = registry.take(name);
        if (!record)
            continue;
        // Later sections of the same name go too: kept unread until now,
        // one of them would otherwise become the process.
        if (const int more = registry.removeKeptSections(name))
            qCDebug(lcLogicbench).noquote() << QStringLiteral("Process '%1' had %2 sections; all are deleted")
                                      .arg(name, QString::number(more + 1));
        // The names this record used lose one use each, so later names are judged only by the
        // records left.
        forEachUse(*record, [&uses](const QString &used) { --uses[used]; });
        taken.push_back(std::move(record));
        // The pointer stays owned by `taken`; the record lives until the caller drops the vector.
        if (steps.removed)
            steps.removed(taken.back().get());
    }
    return taken;
}

// ------------------------------------------------------------------ groups

void sortGroups(QStringList &groups)
{
    // The empty string sorts before every other name, so after std::sort the empty group is first.
    if (!groups.contains(QString()))
        groups.prepend(QString());
    std::sort(groups.begin(), groups.end());
}

bool addGroup(QStringList &groups, const QString &name)
{
    // An empty name or one already listed leaves the list untouched.
    if (name.isEmpty() || groups.contains(name))
        return false;
    groups << name;
    sortGroups(groups);
    return true;
}

GroupRefusal groupRenameRefusal(const QStringList &groups, const QString &oldName,
                                const QString &newName)
{
    QString why;
    // The name check's own reason is shown under the caption "Process".
    if (!zelk::isValidItemName(newName, &why))
        return {QStringLiteral("Process"), why};
    // The old name is not exempted, so renaming a group to its own name is refused.
    if (groups.contains(newName))
        return {QStringLiteral("Rename Process"),
                QStringLiteral("%1 already exists, so %2 will not be renamed").arg(newName, oldName)};
    return {};
}

QString moduleNavigation(const QString &configTool, const QString &moduleName, const QString &target)
{
    // A ";" in the module name would split the module from the target, so no argument is made.
    if (!isAlarmModuleTool(configTool) || moduleName.contains(QLatin1Char(';')))
        return QString();
    return configTool + QLatin1Char(',') + moduleName + QLatin1Char(';') + target;
}

bool renameGroup(QStringList &groups, ProcessRegistry &registry, const QString &oldName,
                 const QString &newName, QStringList *changed)
{
    // oldName need not be listed: removeAll then removes nothing and newName is still added.
    if (oldName.isEmpty() || newName.isEmpty() || groups.contains(newName))
        return false;
    groups.removeAll(oldName);
    groups << newName;
    sortGroups(groups);
    for (const auto &entry : registry.records())
        if (entry.second->group == oldName) {
            entry.second->group = newName;
            if (changed)
                *changed << entry.first;
        }
    return true;
}

void deleteGroup(QStringList &groups, ProcessRegistry &registry, const QString &name,
                 QStringList *changed)
{
    if (name.isEmpty())
        return;
    groups.removeAll(name);
    // The removed name is never empty here, so the empty group stays first after sorting.
    sortGroups(groups);
    for (const auto &entry : registry.records())
        if (entry.second->group == name) {
            entry.second->group.clear();
            if (changed)
                *changed << entry.first;
        }
}

// ------------------------------------------------------------------ filter

QRegularExpression nameFilter(const QString &pattern)
{
    // The pattern is wrapped in "*", so "Pump" becomes "*Pump*" and matches anywhere in a name.
    return zelk::wildcardRegex(QLatin1Char('*') + pattern + QLatin1Char('*'), Qt::CaseSensitive);
}

bool nameFilterMatches(const QRegularExpression &filter, const QString &name)
{
    return filter.match(name).hasMatch();
}

std::function<bool(const QString &)> nameFilterTest(const QString &pattern)
{
    // Letter case counts here as it does in nameFilter.
    return zelk::containsFilter(pattern, Qt::CaseSensitive);
}

} // namespace logicbench
