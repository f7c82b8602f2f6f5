#pragma once
// The input module file of the driver-status plug-in,
// config/alarms/<system>/inputs/al_acq_NNNN.cfg: the shared frame of every
// input module file (config_alarm_utilities/modules/moduleframe.h) read
// with the leading-bracket header rule, "linkguard" as its Module word,
// and this plug-in's inputs, one section per input in ascending order of
// input name:
//
//   [Input_NNNN]              at least four digits
//   Name=...
//   SourceType=QvtDriverStatus
//   DriverInstance=... | DriverNumber=n
//   Resilience=No|Yes|n       when a mode is set
//   DriverName=...            inputs whose workstations come from it
//   Workstation1=.. WorkstationN=..
//   PresenceAlarm=Yes|No ... BreakageAlarm=Yes|No   when a flag is set
//   TreatRxBrokenAsRxOnly=Yes                       when set
//   the section's other key lines, then its comment lines
//
// One LF after every line, no blank line.

#include "cinput.h"

#include "config_alarm_utilities/modules/cacqfile.h"
#include "config_alarm_utilities/modules/cprocess.h"
#include "config_alarm_utilities/modules/moduleframe.h"
#include "config_alarm_utilities/modules/modulenames.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class IGetDocuments;

namespace linkguard {

using zelk::cAcqFile;
using zelk::cProcess;

// The codec of this plug-in's inputs in the module file frame. Input
// sections are those whose name holds "Input_" and digits (the number is
// those digits); one without key lines is dropped.
struct InputCodec
{
    using Record = cInput;
    static constexpr zelk::HeaderRule kHeaderRule = zelk::HeaderRule::LeadingBracket;
    static QString defaultConfigTool();
    static QLatin1String moduleWord();
    struct Reader
    {
        // Where instances and the launch list are looked up; null: nowhere.
        // Sections come with their lines unsplit (read in one walk).
        static constexpr bool kWalksLines = true;
        Reader(IGetDocuments *documents = nullptr) : documents(documents) {}
        IGetDocuments *documents = nullptr;
        InputKeys keys;   // reused from section to section
        // The inputs' names and drivers share a few blocks of memory.
        zelk::SharedTexts texts;
        bool read(const zelk::Latin1Section &s, std::vector<std::unique_ptr<cInput>> &records);
        // A large file is read in chunks on several threads, each by a
        // reader of its own looking up in the same documents (which are
        // only read meanwhile). Reading reports nothing.
        Reader chunkReader() const { return Reader(documents); }
        void flushReports() {}
    };
    static void write(QByteArray &out, QList<const cInput *> inputs);
};

// One driver-status module file in memory (fields: name, configTool,
// moduleValue, db, preamble, systemLines, otherSections, inputs).
using ModuleFile = zelk::ModuleFile<InputCodec>;

// Saves the inputs into the module's file under dir (the root of the
// working copy), atomically: false, the old file left as it was and the
// module's time not refreshed when there is no module or file name or the
// file cannot be written. On success the module takes the file's time.
bool saveModuleFile(cAcqFile *module, const QString &dir, const ModuleFile &frame,
                    const QList<const cInput *> &inputs);

} // namespace linkguard
