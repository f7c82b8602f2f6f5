#include "processcreation.h"
#include "linkguard/logging.h"

#include <QDebug>
#include <QHash>

#include <algorithm>
#include <deque>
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
    QString driver;        // the driver name of the key (groups showing one)
    bool joined = false;   // gathered into once: name and group are good
    // The OR process this run made for it, which later inputs join by
    // being appended (InputProcesses::madeOrProcess), and its list of
    // inputs joining it (m_joining).
    zelk::cProcess *made = nullptr;
    int joining = -1;
};

struct ProcessMaker::Joining
{
    zelk::cProcess *process = nullptr;
    std::vector<const QString *> names;   // the records' own names
};

// The targets of a group with a driver name: a workstation and the text of
// a driver name (the input's while looking up, the target's own once kept).
struct ProcessMaker::TargetKey
{
    int workstation = 0;
    const QString *driver = nullptr;

    friend bool operator==(const TargetKey &a, const TargetKey &b) noexcept
    {
        return a.workstation == b.workstation && *a.driver == *b.driver;
    }
    friend size_t qHash(const TargetKey &key, size_t seed = 0) noexcept
    {
        return zelk::nameHash(*key.driver, seed ^ size_t(uint(key.workstation)));
    }
};

struct ProcessMaker::Group
{
    const OverallGroup *options = nullptr;
    bool usesDriver = false;   // "%2" stands in a template
    // Every target, where it stays (the keys point at their driver names).
    std::deque<Target> targets;
    // The targets of workstations 0 to kDirect - 1 without a driver name,
    // by number (most runs: a few workstations, many inputs each); the
    // others by key.
    std::vector<Target *> direct;
    QHash<int, Target *> otherWorkstations;
    QHash<TargetKey, Target *> withDriver;

    // The pointers above are into targets: a copy's would point into the
    // original. A move keeps them good (a moved deque keeps its elements
    // where they are).
    Group() = default;
    Group(const Group &) = delete;
    Group &operator=(const Group &) = delete;
    Group(Group &&) = default;
    Group &operator=(Group &&) = default;
};

namespace {
constexpr int kDirect = 4096;
}

ProcessMaker::ProcessMaker(zelk::InputProcesses &processes, int module, ProcessOptions options)
    : m_processes(processes), m_module(module), m_options(std::move(options))
{
    // The joins kept aside reach their processes before the model is
    // saved, read again or changed by anyone else.
    m_processes.setJoinsPending([this] { finish(); });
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

ProcessMaker::~ProcessMaker()
{
    finish();
    m_processes.setJoinsPending({});
}

void ProcessMaker::finish()
{
    for (const int index : m_pending) {
        Joining &joining = m_joining[size_t(index)];
        joining.process->addInputs(joining.names.data(), qsizetype(joining.names.size()));
        joining.names.clear();
    }
    m_pending.clear();
}

int ProcessMaker::joiningOf(zelk::cProcess *process)
{
    // Targets of other groups can name the same process.
    const auto found = m_joiningIndex.constFind(process);
    if (found != m_joiningIndex.cend())
        return found.value();
    m_joining.push_back({process, {}});
    const int index = int(m_joining.size()) - 1;
    m_joiningIndex.insert(process, index);
    return index;
}

ProcessMaker::Target &ProcessMaker::target(Group &group, int workstation, const QString *driver,
                                           const cInput &input)
{
    Target **slot = nullptr;
    if (driver) {
        if (Target *found = group.withDriver.value(TargetKey{workstation, driver}))
            return *found;
    } else if (workstation >= 0 && workstation < kDirect) {
        if (size_t(workstation) >= group.direct.size())
            group.direct.resize(size_t(workstation) + 1, nullptr);
        slot = &group.direct[size_t(workstation)];
    } else {
        slot = &group.otherWorkstations[workstation];
    }
    if (slot && *slot)
        return **slot;
    const QList<zelk::TemplateText> texts = templateTexts(workstation, input);
    Target &made = group.targets.emplace_back();
    made.name = zelk::expandProcessTemplate(group.options->nameTemplate, texts);
    made.group = zelk::expandProcessTemplate(group.options->groupTemplate, texts);
    if (driver) {
        // The key points at a text that stays: the target's own.
        made.driver = *driver;
        group.withDriver.insert(TargetKey{workstation, &made.driver}, &made);
    } else {
        *slot = &made;
    }
    return made;
}

void ProcessMaker::gather(Group &group, const zelk::cProcess &inputProcess, const cInput &input)
{
    // An input without workstations joins no overall process.
    const QString &name = inputProcess.name();
    // A driver name counts where a template can show it; an empty one is
    // no driver name.
    const QString *driver =
        group.usesDriver && input.byName && !input.driverName.isEmpty() ? &input.driverName : nullptr;
    for (const int workstation : input.workstations.numbers()) {
        Target &target = this->target(group, workstation, driver, input);
        if (target.made) {
            Joining &joining = m_joining[size_t(target.joining)];
            if (joining.names.empty())
                m_pending.push_back(target.joining);
            joining.names.push_back(&name);
            continue;
        }
        // Whatever joins a process now comes after what joined before.
        finish();
        // Name and group passed their checks before: the input joins at once.
        if (target.joined
            && m_processes.addToOverall(target.name, target.group, name)
                != zelk::InputProcesses::Overall::NotOr)
            continue;
        target.joined = m_processes.gatherInto(target.name, target.group, name);
        if (target.joined) {
            target.made = m_processes.madeOrProcess(target.name);
            if (target.made)
                target.joining = joiningOf(target.made);
        }
    }
}

zelk::cProcess *ProcessMaker::make(const cInput &input)
{
    if (m_module < 0) {
        qCDebug(lcLinkguard, "ZELK Acq :no module open - no process made");
        return nullptr;
    }
    // The prefix and the name joined in one piece.
    QString wanted(m_options.prefix.size() + input.name.size(), Qt::Uninitialized);
    std::copy_n(m_options.prefix.constData(), m_options.prefix.size(), wanted.data());
    std::copy_n(input.name.constData(), input.name.size(), wanted.data() + m_options.prefix.size());
    zelk::cProcess *made =
        m_processes.makeInputProcess(m_module, input.number, m_options.group, wanted);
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
