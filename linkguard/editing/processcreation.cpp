#include "processcreation.h"
#include "linkguard/logging.h"

#include <QDebug>
#include <QHash>

#include <utility>

namespace linkguard {

namespace {

// What "%1" and "%2" stand for in the templates of one workstation.
QList<zelk::TemplateText> templateTexts(int workstation, const cInput &input)
{
    return {{QLatin1Char('1'), QString::number(workstation)},
            {QLatin1Char('2'), input.byName ? input.driverName : QString()}};
}

} // namespace

QString expandOverallTemplate(const QString &pattern, int workstation, const cInput &input)
{
    return zelk::expandProcessTemplate(pattern, templateTexts(workstation, input));
}

struct ProcessMaker::Target
{
    QString name;
    QString group;
    bool joined = false;   // gathered into once: name and group are good
    // The OR process this run made for it, which later inputs join by
    // being appended (InputProcesses::madeOrProcess).
    zelk::cProcess *made = nullptr;
};

// One workstation of one group's templates, with the driver name when a
// template can show it.
struct ProcessMaker::TargetKey
{
    int workstation = 0;
    QString driver;

    friend bool operator==(const TargetKey &a, const TargetKey &b) noexcept
    {
        return a.workstation == b.workstation && a.driver == b.driver;
    }
    friend size_t qHash(const TargetKey &key, size_t seed = 0) noexcept
    {
        // Most groups show no driver name: the workstation alone.
        if (key.driver.isEmpty())
            return ::qHash(key.workstation, seed);
        return zelk::qHash(zelk::NameKey(key.driver), seed ^ size_t(uint(key.workstation)));
    }
};

struct ProcessMaker::Group
{
    const OverallGroup *options = nullptr;
    bool usesDriver = false;   // "%2" stands in a template
    QHash<TargetKey, Target> targets;
};

ProcessMaker::ProcessMaker(zelk::InputProcesses &processes, int module, ProcessOptions options)
    : m_processes(processes), m_module(module), m_options(std::move(options))
{
    // The groups in the order their processes are made.
    for (const OverallGroup *group : {&m_options.workstation, &m_options.driver, &m_options.global}) {
        if (!group->ticked)
            continue;
        Group g;
        g.options = group;
        const QLatin1String driverMark("%2");
        g.usesDriver =
            group->nameTemplate.contains(driverMark) || group->groupTemplate.contains(driverMark);
        m_groups.push_back(std::move(g));
    }
}

ProcessMaker::~ProcessMaker() = default;

void ProcessMaker::gather(Group &group, const zelk::cProcess &inputProcess, const cInput &input)
{
    // An input without workstations joins no overall process.
    for (int i = 0; i < input.workstations.count(); ++i) {
        const int workstation = input.workstations.at(i);
        TargetKey key{workstation, group.usesDriver && input.byName ? input.driverName : QString()};
        auto it = group.targets.find(key);
        if (it == group.targets.end()) {
            const QList<zelk::TemplateText> texts = templateTexts(workstation, input);
            it = group.targets.insert(
                std::move(key),
                Target{zelk::expandProcessTemplate(group.options->nameTemplate, texts),
                       zelk::expandProcessTemplate(group.options->groupTemplate, texts), false});
        }
        Target &target = *it;
        if (target.made) {
            target.made->addInput(inputProcess.name());
            continue;
        }
        // Name and group passed their checks before: the input joins at once.
        if (target.joined
            && m_processes.addToOverall(target.name, target.group, inputProcess.name())
                != zelk::InputProcesses::Overall::NotOr)
            continue;
        target.joined = m_processes.gatherInto(target.name, target.group, inputProcess.name());
        if (target.joined)
            target.made = m_processes.madeOrProcess(target.name);
    }
}

zelk::cProcess *ProcessMaker::make(const cInput &input)
{
    if (m_module < 0) {
        qCDebug(lcLinkguard, "ZELK Acq :no module open - no process made");
        return nullptr;
    }
    zelk::cProcess *made = m_processes.makeInputProcess(m_module, input.number, m_options.group,
                                                        m_options.prefix + input.name);
    if (!made)
        return nullptr;
    for (Group &group : m_groups)
        gather(group, *made, input);
    return made;
}

zelk::cProcess *createProcessesForInput(zelk::InputProcesses &processes, int module,
                                        const cInput &input, const ProcessOptions &options)
{
    return ProcessMaker(processes, module, options).make(input);
}

} // namespace linkguard
