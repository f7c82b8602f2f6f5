/*
 * Builds the text of the benchmark configuration files in memory and writes them as a tree under a
 * root folder. Every value comes from plain arithmetic on the file number and the entry index (no
 * random source), so equal arguments give equal bytes. The module, process, device-output and
 * database-output builders each return one QByteArray. writeTree calls them in order (input
 * modules, the process file, device outputs, database outputs) and saves each one through
 * QSaveFile. It stops at the first failed folder or save. processName is the shared key:
 * processFile names its sections with it, and both output builders refer to processes by the same
 * names.
 */
#include "tree_gen.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace zelk::benchgen {

namespace {

const char *const kStates[] = {"On", "Off", "Running", "Stopped", "Fault", "Local", "Remote", "Tripped"};
const char *const kGroups[] = {"Pumps", "Valves", "Power", "HVAC", "Fire", "Access", "Comms"};

QByteArray num(long long v)
{
    return QByteArray::number(v);
}

QByteArray fourDigits(int v)
{
    // QByteArray::rightJustified does not truncate by default, so a value of 10000 or more keeps
    // all its digits and is wider than four.
    return QByteArray::number(v).rightJustified(4, '0');
}

// Writes a count of tenths as a decimal, e.g. 53 gives "5.3". Every caller passes a non-negative
// value.
QByteArray tenths(int t)
{
    return QByteArray::number(t / 10) + "." + QByteArray::number(t % 10);
}

} // namespace

QByteArray moduleFile(int number, int inputs)
{
    QByteArray out;
    // Estimates about 170 bytes per input section plus the header, so the buffer rarely has to
    // grow.
    out.reserve(inputs * 170 + 128);
    out += "[System]\n";
    // Every 17th module number declares the other module kind.
    out += number % 17 == 0 ? "Module=inwatchdb\n" : "Module=inwatch\n";
    out += "Name=Module " + fourDigits(number) + " - Plant area " + num(number % 40) + "\n";
    out += "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n";
    // Input names sort in input order, so sections come out in name order.
    for (int i = 1; i <= inputs; ++i) {
        // All per-input choices below derive from this seed. For example, module 1, input 1 gives
        // 148. That is not divisible by 3, so it takes the instance branch with inst_148 and
        // status_4. 148 % 7 and 148 % 11 are non-zero, so the type is Discrete. The seed is even,
        // so the state list is "OK=", with 2 states starting at index 4: Fault, Local. 148 % 4 ==
        // 0 adds Holdoff=5.3.
        const int seed = number * 131 + i * 17;
        out += "[Input_" + fourDigits(i) + "]\n";
        out += "Name=M" + fourDigits(number) + "_In" + fourDigits(i) + "\n";
        const bool instance = seed % 3 != 0;
        if (instance) {
            out += "SourceInstance=inst_" + num(seed % 5000) + "\n";
            out += "SourceParameter=status_" + num(seed % 12) + "\n";
        } else {
            const char driver = "IRG"[seed % 3];
            out += QByteArray("Source=") + driver + "," + num(100 + seed % 400) + "," + num(seed % 4096) + "\n";
        }
        // The % 7 test comes first, so a seed divisible by both 7 and 11 is AlarmInput, not
        // Analogue.
        const int type = seed % 7 == 0 ? 0 : (seed % 11 == 0 ? 2 : 1);
        out += type == 0 ? "SourceType=AlarmInput\n" : (type == 2 ? "SourceType=Analogue\n" : "SourceType=Discrete\n");
        // AlarmInput sections carry no state list.
        if (type != 0) {
            out += seed % 2 ? "Alarm=" : "OK=";
            const int n = 1 + seed % 3;
            for (int s = 0; s < n; ++s)
                out += QByteArray(s ? "," : "") + kStates[(seed + s) % 8];
            out += "\n";
        }
        if (seed % 4 == 0)
            out += "Holdoff=" + tenths(5 + seed % 100) + "\n";
        if (seed % 9 == 0)
            out += "ChatterPeriod=" + tenths(10 + seed % 50) + "\nChatterThreshold=" + num(2 + seed % 5) + "\n";
        if (seed % 13 == 0)
            out += "PulseStretchPeriod=" + tenths(seed % 30) + "\nPulseStretchTrigger="
                   + (seed % 2 ? "positive" : "negative") + "\n";
        if (seed % 10 == 0)
            out += "; checked on site " + num(2000 + seed % 25) + "\n";
    }
    return out;
}

QByteArray unsortedModuleFile(int count)
{
    QByteArray out = "[System]\nModule=inwatch\nName=Bench\n"
                     "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n";
    for (int i = 1; i <= count; ++i) {
        // 7919 is prime, so as long as count is not a multiple of it, i -> (i*7919) % count + 1
        // visits every number 1..count exactly once. For count 10, i = 1, 2 give 10, 9. The
        // numbers therefore run against the names Plant_1, Plant_2, and those names also sort
        // lexically (Plant_10 before Plant_2). With count 0 the loop never runs, so there is no
        // modulo by zero.
        const int n = (i * 7919) % count + 1;
        out += "[Input_" + fourDigits(n) + "]\n";
        out += "Name=Plant_" + num(i) + "_Signal\n";
        if (i % 3 == 0) {
            out += "SourceInstance=Rack" + num(i % 97)
                + "\nSourceParameter=Temperature\nSourceType=Analogue\nOK=<40,>90\n";
        } else {
            out += "Source=I," + num(i % 250) + "," + num(i % 4096) + "\nSourceType=Discrete\nAlarm=1,3\n";
        }
        if (i % 2 == 0)
            out += "Holdoff=2.5\n";
        if (i % 5 == 0)
            out += "ChatterPeriod=10.0\nChatterThreshold=3\n";
        if (i % 7 == 0)
            out += "PulseStretchPeriod=1.5\nPulseStretchTrigger=negative\n";
        if (i % 11 == 0)
            out += ";checked " + num(i) + "\n";
    }
    return out;
}

QByteArray driverStatusModuleFile(int count, const QByteArray &name)
{
    QByteArray out = "[System]\nModule=linkguard\nName=" + name
        + "\nConfigTool=Home/Alarms/Inputs/ZELK Driver Status\n";
    static const char *const resilience[] = {"", "Resilience=No\n", "Resilience=Yes\n",
                                             "Resilience=3\n"};
    for (int i = 1; i <= count; ++i) {
        // Same permutation as unsortedModuleFile, so section numbers and Driver_<i> names are out
        // of step.
        const int n = (i * 7919) % count + 1;
        out += "[Input_" + fourDigits(n) + "]\n";
        out += "Name=Driver_" + num(i) + "_Status\n";
        out += "SourceType=QvtDriverStatus\n";
        // i % 3 splits the inputs into three kinds. 0 names a driver instance. 1 and 2 use a
        // driver number, and 1 also gets a DriverName below.
        if (i % 3 == 0)
            out += "DriverInstance=Drv" + num(i % 97) + "\n";
        else
            out += "DriverNumber=" + num(1 + i % 999) + "\n";
        out += resilience[i % 4];
        if (i % 3 == 1)
            out += "DriverName=infodriver" + num(i % 13) + "\n";
        // Writes 1 to 3 workstations with values w*10 + i % 7. For example, i = 5 gives three: 15,
        // 25, 35.
        for (int w = 1; w <= 1 + i % 3; ++w)
            out += "Workstation" + num(w) + "=" + num(w * 10 + i % 7) + "\n";
        // The four low bits of i each set one alarm flag. i = 5 (0101) gives Presence Yes,
        // Resilience No, Config Yes, Breakage No. When all bits are zero (every 16th input), none
        // of the four keys is written.
        const int flags = i % 16;
        if (flags != 0) {
            out += QByteArray("PresenceAlarm=") + (flags & 1 ? "Yes" : "No") + "\n";
            out += QByteArray("ResilienceAlarm=") + (flags & 2 ? "Yes" : "No") + "\n";
            out += QByteArray("ConfigAlarm=") + (flags & 4 ? "Yes" : "No") + "\n";
            out += QByteArray("BreakageAlarm=") + (flags & 8 ? "Yes" : "No") + "\n";
        }
        if (i % 17 == 0)
            out += "TreatRxBrokenAsRxOnly=Yes\n";
        if (i % 19 == 0)
            out += "Site=North\n";
        if (i % 11 == 0)
            out += ";checked " + num(i) + "\n";
    }
    return out;
}

QByteArray processName(int i)
{
    // Zero-padding to six digits makes lexical order match index order up to 999,999.
    return "Proc_" + QByteArray::number(i).rightJustified(6, '0');
}

QByteArray processFile(int count, int modules, int inputsPerModule)
{
    QByteArray out;
    out.reserve(qsizetype(count) * 70);
    for (int i = 0; i < count; ++i) {
        const int kind = i % 20; // 0-11 INPUT, 12-15 OR, 16 AND, 17 NOT, 18 TRUTH/TIME, 19 HOLDOFF
        out += "[" + processName(i) + "]\n";
        QByteArrayList lines;
        // Picks the name of an earlier process: i - 1 - ((k*7 + i) % i) always lies in 0..i-1, so
        // gates only refer backwards and cannot form a cycle. For example, i = 12 gives
        // Proc_000011 for k = 0 and Proc_000004 for k = 1. The max(1, i) only guards the modulo at
        // i = 0, which the callers also exclude.
        auto earlier = [&](int k) { return processName(std::max(0, i - 1 - (k * 7 + i) % std::max(1, i))); };
        if (kind < 12) {
            lines << "Rule=INPUT";
        } else if (kind < 16) {
            lines << "Rule=OR";
        } else if (kind == 16) {
            lines << "Rule=AND";
        } else if (kind == 17) {
            lines << "Rule=NOT";
        } else if (kind == 18) {
            // Kind 18 alternates: i % 40 == 18 is TRUTH, and i % 40 == 38 is TIME.
            lines << (i % 40 == 18 ? "Rule=TRUTH" : "Rule=TIME");
        } else {
            lines << "Rule=HOLDOFF";
        }
        if (i % 3 != 2)
            lines << "Group=" + QByteArray(kGroups[i % 7]);
        // AckOnce appears only on latched processes, every 16th.
        if (i % 8 == 0) {
            lines << "Latch=1";
            if (i % 16 == 0)
                lines << "AckOnce=1";
        }
        // Masks each process with i % 50 == 5 by the process just before it.
        if (i % 50 == 5 && i > 0)
            lines << "Mask=" + processName(i - 1);
        if (i % 97 == 0)
            lines << "Retrigger=1";
        if (kind < 12) {
            // Module and input numbers stay within 1..modules and 1..inputsPerModule. The max(1,
            // ...) keeps a zero count from dividing by zero. For example, i = 7 with the defaults
            // gives "Inputs=8,2".
            lines << "Inputs=" + num(1 + i % std::max(1, modules)) + "," + num(1 + (i / 7) % std::max(1, inputsPerModule));
        } else if (kind < 17 || (kind == 18 && i % 40 == 18)) {
            if (kind == 13)
                lines << "IgnoreIntermediateStates=1";
            QByteArray inputs;
            const int n = 2 + i % 4;
            // Process 0 has no earlier process, so it gets no Inputs line.
            for (int k = 0; k < n && i > 0; ++k)
                inputs += (k ? "," : "") + earlier(k);
            if (!inputs.isEmpty())
                lines << "Inputs=" + inputs;
            // Only TRUTH reaches here with kind 18. It gets four table rows, Table_0001 to
            // Table_0004.
            if (kind == 18) {
                for (int c = 1; c <= 4; ++c)
                    lines << "Table_" + fourDigits(c) + "=" + QByteArray(c % 2 ? "1010" : "0110");
            }
        } else if (kind == 17 || kind == 19) {
            if (i > 0)
                lines << "Inputs=" + earlier(0);
            if (kind == 19)
                lines << "Holdoff=" + num(5 + i % 60);
        } else {
            lines << "Start=07:00" << "End=18:30" << "Days=1,2,3,4,5,";
        }
        if (i % 25 == 3)
            lines << "Notes=Checked " + num(2000 + i % 25) + "|see drawing " + num(i);
        // join adds no final line feed, so the next line ends the last key.
        out += lines.join('\n');
        out += "\n";
    }
    return out;
}

QByteArray deviceOutputFile(int number, int processes, const QString &system)
{
    QByteArray out;
    out.reserve(200 + qsizetype(processes) * 24);
    out += "[System]\nName=Output " + num(number) + "\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"
           "Module=alm_zelk_op\nAlmSystem=" + system.toLatin1() + "\n[ZELK_CONFIG]\nDriver="
           + num(number % 1000) + "\n[Templates]\nRacks=100,20,'RK'\nAmps=3000,10,'AMP'\n"
           "[Instances]\nRacks=RK1,RK2,RK3,\nAmps=AMP1,AMP2,\n[Process]\n";
    for (int i = 0; i < processes; ++i)
        out += processName(i) + "=" + num(i % 4090 + 1) + "\n";
    return out;
}

QByteArray databaseOutputFile(int number, int processes, const QString &system)
{
    QByteArray out;
    out.reserve(400 + qsizetype(processes) * 220);
    // CR LF line ends throughout, unlike the other builders.
    out += "[System]\r\ndbHost=dbsrv1\r\ndbDatabase=alarmlog\r\ndbUser=almwriter\r\n"
           "dbPassword=secret\r\ndbDriver=QMYSQL3\r\ndbHost2=dbsrv2\r\ndbDatabase2=alarmlog\r\n"
           "dbUser2=almwriter\r\ndbPassword2=secret\r\ndbDriver2=QMYSQL3\r\nzelk_log_driver="
           + num(number % 1000) + "\r\nConfigTool=Home/Alarms/Outputs/Database\r\nAlmSystem="
           + system.toLatin1() + "\r\nModule=logvault\r\nName=Database " + num(number) + "\r\n";
    for (int i = 0; i < processes; ++i) {
        const QByteArray name = processName(i);
        // Four consecutive processes share one device: processes 0-3 get DEV0, 4-7 get DEV1.
        const QByteArray device = "DEV" + num(i / 4);
        // mid(5) drops the "Proc_" prefix, leaving the six digits.
        out += "[" + name + "]\r\nOK=" + name + " OK\r\nFail=%alt_id%_" + name.mid(5)
               + " Fail\r\nAck=" + name + " Ack.\r\nIgnore=" + name + " Ignored\r\nUnknown="
               + name + " Unknown\r\nLatched=" + name + " Latched\r\nDevice=" + device
               + "\r\nUserGroup=" + QByteArray(kGroups[i % 7]) + "\r\nLevel=" + num(1 + i % 5)
               + "\r\n";
    }
    return out;
}

QString systemDir(const QString &root, const TreeOptions &options)
{
    return root + QStringLiteral("/config/alarms/") + options.system;
}

QStringList writeTree(const QString &root, const TreeOptions &options)
{
    const QString sys = systemDir(root, options);
    // Both folders must exist before any file is saved. On failure the result is an empty list, as
    // for every later failure.
    if (!QDir().mkpath(sys + QStringLiteral("/inputs")) || !QDir().mkpath(sys + QStringLiteral("/outputs")))
        return {};
    auto save = [](const QString &path, const QByteArray &bytes) {
        QSaveFile f(path);
        // QSaveFile only replaces the target on commit, so a short write or failed commit leaves
        // no partial file.
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
    };
    QStringList paths;
    // The first system holds at most 9,999 modules. The rest are placed by the loop below.
    const int modules = std::min(options.modules, kModulesPerSystem);
    for (int m = 1; m <= modules; ++m) {
        const QString path = sys + QStringLiteral("/inputs/al_acq_%1.cfg").arg(m, 4, 10, QLatin1Char('0'));
        const bool driverStatus =
            options.driverStatusEvery > 0 && m % options.driverStatusEvery == 0;
        // Only one module per tree is enlarged. In driver-status mode it is the first
        // driver-status module. Otherwise it is module 1. With driverStatusEvery 1, module 1 is a
        // driver-status module, so bigModuleInputs has no effect. Example: driverStatusEvery 5 and
        // bigDriverStatusInputs 3000 make module 5 hold 3000 inputs, while modules 10, 15 and so
        // on keep inputsPerModule.
        const bool big = driverStatus ? m == options.driverStatusEvery && options.bigDriverStatusInputs > 0
                                      : m == 1 && options.bigModuleInputs > 0;
        const int inputs = !big ? options.inputsPerModule
                                : (driverStatus ? options.bigDriverStatusInputs : options.bigModuleInputs);
        if (!save(path, driverStatus ? driverStatusModuleFile(inputs, "Drivers " + fourDigits(m)) : moduleFile(m, inputs)))
            return {};
        paths << path;
    }
    // The modules a system's four-digit file names cannot hold go to the
    // further systems <system>2, <system>3, ... (their inputs folders only).
    for (int first = kModulesPerSystem + 1, n = 2; first <= options.modules; first += kModulesPerSystem, ++n) {
        const QString inputs = root + QStringLiteral("/config/alarms/") + options.system + QString::number(n)
                               + QStringLiteral("/inputs");
        if (!QDir().mkpath(inputs))
            return {};
        // Example: modules 25000 gives system 2 a full 9,999 modules and system 3 the remaining
        // 25000 - 19999 + 1 = 5002. Their modules are numbered from 1 again, and none of them is
        // enlarged.
        const int count = std::min(kModulesPerSystem, options.modules - first + 1);
        for (int m = 1; m <= count; ++m) {
            const QString path = inputs + QStringLiteral("/al_acq_%1.cfg").arg(m, 4, 10, QLatin1Char('0'));
            const bool driverStatus = options.driverStatusEvery > 0 && m % options.driverStatusEvery == 0;
            if (!save(path, driverStatus ? driverStatusModuleFile(options.inputsPerModule, "Drivers " + fourDigits(m))
                                         : moduleFile(m, options.inputsPerModule)))
                return {};
            paths << path;
        }
    }
    // Uses the clamped count, so INPUT processes only name modules of the first system.
    if (!save(sys + QStringLiteral("/proc_def.cfg"),
              processFile(options.processes, modules, options.inputsPerModule)))
        return {};
    // Output file names also have four digits, so output files are capped at 9,999. Their paths
    // are not added to the returned list, and neither is the process file's.
    for (int n = 1; n <= std::min(options.outputs, 9999); ++n) {
        const QString path = sys + QStringLiteral("/outputs/al_out_%1.cfg").arg(n, 4, 10, QLatin1Char('0'));
        const int slotCount = options.outputSlots < 0 ? options.processes : options.outputSlots;
        if (!save(path, deviceOutputFile(n, slotCount, options.system)))
            return {};
    }
    for (int k = 1; k <= options.databaseOutputs; ++k) {
        // Database outputs continue the numbering after the device outputs. A negative outputs
        // count counts as zero. Numbering stops at the first number past 9,999.
        const int n = std::max(options.outputs, 0) + k;
        if (n > 9999)
            break;
        const QString path = sys + QStringLiteral("/outputs/al_out_%1.cfg").arg(n, 4, 10, QLatin1Char('0'));
        if (!save(path, databaseOutputFile(n, options.processes, options.system)))
            return {};
    }
    return paths;
}

} // namespace zelk::benchgen
