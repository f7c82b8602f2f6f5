#pragma once
// Names and numbers of the input module files, one number space per alarm
// system shared by both input plug-ins:
// config/alarms/<system>/inputs/al_acq_NNNN.cfg.

#include <QSet>
#include <QString>

namespace zelk {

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

} // namespace zelk
