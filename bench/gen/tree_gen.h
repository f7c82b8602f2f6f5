#pragma once
// Generator of large, realistic alarm configuration trees for benchmarks:
// input module files (al_acq_NNNN.cfg, as the device-input plug-in writes
// them), process definition files (proc_def.cfg, as the process plug-in
// writes them) and device output module files (al_out_NNNN.cfg, as the
// device-output plug-in writes them). Output is deterministic for given
// options.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace zelk::benchgen {

struct TreeOptions {
    QString system = QStringLiteral("North"); // config/alarms/<system>/
    int modules = 2000;          // input module files, numbered from 1; past 9,999 see writeTree
    int inputsPerModule = 20;    // input sections per module file
    int processes = 10000;       // sections of proc_def.cfg
    int outputs = 0;             // device output module files, numbered from 1
    int driverStatusEvery = 0;   // every n-th module a driver-status module (0: none)
    int bigModuleInputs = 0;     // > 0: module 1 holds this many inputs
    int bigDriverStatusInputs = 0; // > 0 (with driverStatusEvery): the first driver-status module holds this many
    int outputSlots = -1;        // slots of each device output module (-1: one per process)
    int databaseOutputs = 0;     // database output module files, numbered after the device outputs
};

// One input module file: "[System]" (Module, Name, ConfigTool), then the
// input sections in name order. Line feeds only, no blank lines.
QByteArray moduleFile(int number, int inputs);

// A module file of count inputs whose numbers and names run in different
// orders (a writer has to sort them): a third on instances "Rack0".."Rack96"
// (parameter Temperature), the rest numeric infodriver inputs, with holdoff,
// chatter, pulse stretch and comments here and there. Line feeds only.
QByteArray unsortedModuleFile(int count);

// A driver-status module file (as the driver-status plug-in writes its
// inputs, but in an order a writer has to sort) of count inputs: a third on
// driver instances "Drv0".."Drv96", a third numeric, a third whose
// workstations come from a driver name, with resilience modes, one to three
// workstations, alarm flags, an unknown key and comments here and there.
// Line feeds only. writeTree names each module "Drivers NNNN".
QByteArray driverStatusModuleFile(int count, const QByteArray &name = "Bench drivers");

// The name of process i (0-based) of processFile(); names sort in index order.
QByteArray processName(int i);

// A process definition file of count processes in name order: INPUT
// processes naming module and input numbers, OR and AND gates over earlier
// processes, NOT, TRUTH tables, TIME windows and HOLDOFF, with groups, latch,
// masks and notes here and there. Line feeds only.
QByteArray processFile(int count, int modules = 2000, int inputsPerModule = 20);

// A device output module file of the given system: "[System]" (Name,
// ConfigTool, Module, AlmSystem), "[ZELK_CONFIG]" Driver, two slot
// templates with their instances, and "[Process]" with a slot for each of
// the first `processes` processes of processFile() (slots 1 to 4090, round
// again). Line feeds only.
QByteArray deviceOutputFile(int number, int processes, const QString &system = QStringLiteral("North"));

// A database output module file of the given system as the database output
// plug-in writes it: "[System]" with a main and a reserve connection, the
// log driver and the identity keys, then a section for each of the first
// `processes` processes of processFile() with all six texts, a device, a
// user group and a level. CR LF line ends.
QByteArray databaseOutputFile(int number, int processes, const QString &system = QStringLiteral("North"));

// The module files one system holds: their names have four digits.
constexpr int kModulesPerSystem = 9999;

// Writes the tree under root: config/alarms/<system>/inputs/al_acq_NNNN.cfg,
// config/alarms/<system>/proc_def.cfg and, with outputs,
// config/alarms/<system>/outputs/al_out_NNNN.cfg (a slot for each process,
// or outputSlots), then the database output modules (a section for each
// process). Modules past the 9,999 a system holds go to the inputs folders
// of further systems <system>2, <system>3, ... (9,999 each, plain modules).
// Returns the written module paths (absolute), in system and number order;
// empty on a write failure.
QStringList writeTree(const QString &root, const TreeOptions &options);

// The system folder of a tree written by writeTree.
QString systemDir(const QString &root, const TreeOptions &options);

} // namespace zelk::benchgen
