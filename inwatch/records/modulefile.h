#pragma once
// The input module file of the device-input plug-in,
// config/alarms/<system>/inputs/al_acq_NNNN.cfg: the shared frame of every
// input module file (config_alarm_utilities/modules/moduleframe.h) with
// this plug-in's inputs, one section per input, written in ascending order
// of input name, and "inwatch" as its Module word.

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

namespace inwatch {

// The shared module records, under the names this plug-in's code uses.
using zelk::cAcqFile;
using zelk::cProcess;
using zelk::ModuleSystemKeys;
using zelk::moduleEntryName;
using zelk::moduleFilePath;
using zelk::moduleNumberOfEntry;
using zelk::startsWithByteOrderMark;
using zelk::withoutByteOrderMark;

// The Module word of its files ("db" may follow it).
extern const char kModuleWord[];

// The codec of this plug-in's inputs in the module file frame. Input
// sections are those whose name contains "Input_" and digits and that hold
// a key line; an input section without key lines is dropped.
struct InputCodec
{
    using Record = cInput;
    static constexpr zelk::HeaderRule kHeaderRule = zelk::HeaderRule::BracketPair;
    static QString defaultConfigTool();
    static QLatin1String moduleWord();
    struct Reader
    {
        // Sections come with their lines unsplit (read in one walk).
        static constexpr bool kWalksLines = true;
        // Equal texts of one read (of one chunk) are one shared string.
        TextShare share;
        // The debug lines of the inputs read, written by flushReports().
        std::vector<const char *> reports;
        bool read(const zelk::Latin1Section &s, std::vector<std::unique_ptr<cInput>> &records);
        // A large file is read in chunks on several threads, each by a
        // reader of its own (the documents are only read meanwhile).
        Reader chunkReader() const { return Reader(); }
        void flushReports();
    };
    static void write(QByteArray &out, QList<const cInput *> inputs);
};

// One input module file in memory (fields: name, configTool, moduleValue,
// db, preamble, systemLines, otherSections, inputs).
using ModuleFile = zelk::ModuleFile<InputCodec>;

} // namespace inwatch
