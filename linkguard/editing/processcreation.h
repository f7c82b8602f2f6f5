#pragma once
// The processes made for a driver-status input, over the shared
// input-processes model (config_alarm_utilities/modules/inputprocesses.h):
// its INPUT process, then the overall OR processes of each ticked group
// (workstation, driver, global, in this order), each group once per
// workstation of the input in list order. In the templates "%1" stands for
// the workstation number and "%2" for the driver name of an input whose
// workstations come from it (empty otherwise). The names reach the model's
// added list in this order of creation; names and groups that fail the
// item-name rule, and overall names of a process of another rule, are not
// made and are noted in the model's problems.

#include "linkguard/records/cinput.h"

#include "config_alarm_utilities/modules/inputprocesses.h"

#include <QHash>
#include <QString>

#include <vector>

namespace linkguard {

// One overall group of the create-process dialog.
struct OverallGroup
{
    bool ticked = false;
    QString nameTemplate;
    QString groupTemplate;
};

// What the create-process dialog was given.
struct ProcessOptions
{
    QString prefix;   // joined to the input's name
    QString group;    // of the INPUT process
    OverallGroup workstation;
    OverallGroup driver;
    OverallGroup global;
};

// A template of an overall process for one workstation of an input.
QString expandOverallTemplate(const QString &pattern, int workstation, const cInput &input);

// Makes the processes of one input of module `module`; the INPUT process
// made, or null when none was (no module, or its name or group refused).
zelk::cProcess *createProcessesForInput(zelk::InputProcesses &processes, int module,
                                        const cInput &input, const ProcessOptions &options);

// The same for many inputs, one after another, with one set of options:
// the overall names and groups a workstation (and a driver name) gives are
// expanded and checked once, and later inputs of that workstation join the
// overall process straight away. What is made, noted and reported is what
// createProcessesForInput gives input by input, once the maker has
// finished: the inputs joining an OR process made in this run are appended
// to it together at finish(), at the maker's end, or when the model is
// saved, read again, has its changes taken or processes deleted or
// replaced meanwhile (InputProcesses::setJoinsPending); until then those
// OR processes do not list the run's inputs. The processes must not change
// otherwise while a maker is in use, and one maker works on a model at a
// time.
class ProcessMaker
{
public:
    ProcessMaker(zelk::InputProcesses &processes, int module, ProcessOptions options);
    ~ProcessMaker();
    ProcessMaker(const ProcessMaker &) = delete;
    ProcessMaker &operator=(const ProcessMaker &) = delete;

    zelk::cProcess *make(const cInput &input);
    // Gives the OR processes this maker made the inputs that joined them
    // since (the maker's end does it too).
    void finish();

private:
    struct Target;
    struct TargetKey;
    struct Group;
    struct Joining;
    void gather(Group &group, const zelk::cProcess &inputProcess, const cInput &input);
    Target &target(Group &group, int workstation, const QString *driver, const cInput &input);
    int joiningOf(zelk::cProcess *process);

    zelk::InputProcesses &m_processes;
    int m_module;
    ProcessOptions m_options;
    std::vector<Group> m_groups;
    // The inputs joining each OR process made in this run, in the order
    // they joined: appended together, away from the making.
    std::vector<Joining> m_joining;
    QHash<zelk::cProcess *, int> m_joiningIndex;   // into m_joining
    std::vector<int> m_pending;                    // entries of m_joining with names waiting
};

} // namespace linkguard
