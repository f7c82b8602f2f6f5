#pragma once
#include <QLatin1String>
// Names and numbers of the module files. The input module files share one
// number space per alarm system between both input plug-ins
// (config/alarms/<system>/inputs/al_acq_NNNN.cfg), the output module files
// another between both output plug-ins
// (config/alarms/<system>/outputs/al_out_NNNN.cfg).

#include <QSet>
#include <QString>

namespace zelk {

// The Module word of the driver-status modules ("db" may follow it), which
// are read with the leading-bracket header rule ("Name=a[b]" is a key line
// there); every reader of any flavour's modules tells them by it.
inline constexpr QLatin1String kDriverStatusModuleWord("linkguard");

// The highest number a module file name of four digits can carry.
inline constexpr int kLastModuleNumber = 9999;

// The module number of an entry name "al_acq_NNNN.cfg" (four digits, letter
// case ignored); -1 for any other name. Every reader of module file names
// takes the number here.
int moduleNumberOfEntry(const QString &entryName);
// The same for a path: its last segment.
int moduleNumberOfPath(const QString &path);
// "al_acq_" + number with four digits + ".cfg".
QString moduleEntryName(int number);
// "config/alarms/<system>/inputs/al_acq_NNNN.cfg"; empty for a system name
// that is not a plain path segment.
QString moduleFilePath(const QString &system, int number);

// The first free module number of an inputs folder, counting from 1, gaps
// included: a number is taken when an entry of the local folder localDir
// carries it (whatever its letter case and whoever wrote it) or when
// `taken` holds it (modules listed but not written yet, files of the
// repository that did not arrive, numbers that processes still name, so a
// new module never inherits the processes of a deleted one). 0 when every
// number up to kLastModuleNumber is taken.
int firstFreeModuleNumber(const QString &localDir, const QSet<int> &taken);

// --- Output module files ---------------------------------------------------

// Whether an entry name is one of an output module file as the output
// plug-ins list them: "al_out_" + four decimal digits + ".cfg", letter case
// counting, nothing before or after (not even a line feed).
bool isOutputEntryName(const QString &entryName);
// The number an entry name "al_out_NNNN.cfg" takes up in the outputs
// folder (four digits, letter case ignored); -1 for any other name.
int outputNumberOfEntry(const QString &entryName);
// "al_out_" + number with at least four digits + ".cfg".
QString outputEntryName(int number);
// "config/alarms/<system>/outputs/al_out_NNNN.cfg"; empty for a system name
// that is not a plain path segment.
QString outputFilePath(const QString &system, int number);
// The first free output module number of the local outputs folder, counting
// from 1, gaps included: a number is taken when an entry of the folder
// (file or folder, either output plug-in's or nobody's) carries it,
// whatever its letter case, or it is in `taken` (files that are not in the
// folder: held back by a page, or missing from its checkout). 0 when 1 to
// kLastModuleNumber are all taken: there is no free name (a five-digit one
// would be listed by no page).
int firstFreeOutputNumber(const QString &localDir, const QSet<int> &taken = {});
// The number of an output module file's path (its entry name); -1 for
// another name.
int outputNumberOfPath(const QString &path);

// --- Display names ---------------------------------------------------------

// The most bytes of a module's [System] Name the module lists read (the
// profile functions' limit).
inline constexpr int kMaxModuleNameBytes = 255;
// Why a display name would not be listed as it is written into the Latin-1
// module file: a control character, a character beyond Latin-1 (written
// as "?") or more than kMaxModuleNameBytes characters (listed cut); empty
// when it would. The output pages check their names with it.
QString writtenNameProblem(const QString &name);

} // namespace zelk
