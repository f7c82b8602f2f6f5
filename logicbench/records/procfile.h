#pragma once
// The process definition file `config/alarms/<system>/proc_def.cfg`: the
// whole-file reader and writer over a process registry. Latin-1 text, one
// section per process, every line ended by a single line feed.

#include "process.h"

#include "config_alarm_utilities/modules/filestamp.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace logicbench {

// The reload check's stamp (path, size, last-modified time).
using zelk::FileStamp;

enum class LoadResult {
    Missing,     // no file: registry and stamp untouched
    Unchanged,   // same path, size and time as the last read: nothing read
    Loaded,      // read into the (emptied) registry; the stamp is the file's
    Unreadable   // could not be read: registry and stamp untouched
};

// Called for each record the reader enters, in file order.
using RecordEntered = std::function<void(cProcess *)>;

// Reads a process definition file into the registry. With a stamp, a file
// whose path, size and time equal it is not read again; a successful read
// stores the file's stamp in it. Sections that make no record are kept in
// the registry and written back as read.
LoadResult loadProcesses(ProcessRegistry &registry, const QString &fullPath,
                         FileStamp *lastRead = nullptr, const RecordEntered &entered = {});

// Reads the bytes of a process definition file into the emptied registry.
void readProcessText(ProcessRegistry &registry, const QByteArray &bytes,
                     const RecordEntered &entered = {});
// What a read again changed: the records it read anew (in file order), and
// whether the registry holds records of the same names as before.
struct RereadChanges
{
    std::vector<cProcess *> readAnew;
    bool sameNames = true;
};

// The same for a registry whose records are as its last read made them,
// apart from those named in `changed` (their fields may have been stored
// into since): a section whose text (header to the next header) is the text
// an unchanged record was read from keeps that record, which is what a read
// of the section makes; every other section is read anew.
RereadChanges rereadProcessText(ProcessRegistry &registry, const QByteArray &bytes, const QSet<QString> &changed,
                                const RecordEntered &entered = {});

// Makes one record from one section and enters it. Null when the section
// makes no record (no valid rule, or its name is already loaded); the
// section is then kept as given, under a "[" + name + "]" header.
cProcess *createProcess(ProcessRegistry &registry, const QString &name, const QStringList &lines);

// The lines a record's section holds in a written file: its settings. A
// record read from a section with other lines (keys the reader does not
// know, comments) keeps them where they were, changed or not: each line of a
// process key takes the record's current value in place (a key given twice
// is written once), a process key the record does not write goes, a new key
// goes after the keys before it, and blank lines are not written.
QStringList sectionLines(const cProcess &record);
// The same over the parts: the lines as read and the settings now.
QStringList mergeSectionLines(const QStringList &sourceLines, const QStringList &settings);

// The whole file the writer makes of a registry: Latin-1 bytes, and as text.
QByteArray processFileBytes(const ProcessRegistry &registry);
QString processFileText(const ProcessRegistry &registry);
// The registry's file was written as `written` (processFileBytes of it): a
// record whose section there is the text it was read from keeps counting as
// read from it (for rereadProcessText); any other record no longer does.
void takeWrittenAsRead(ProcessRegistry &registry, const QByteArray &written);

// A page's changes to a process file put onto the file as another page left
// it: `base` is the file the page read, `mine` the file it would write now,
// `theirs` the file as it is. A process the page deleted goes, one it made
// comes, and of one it changed each key it changed takes its value (the
// inputs and the truth table count as one key) while every other key, and
// every process the page did not change, is as in `theirs`. Keys both
// changed take the page's value.
// A deletion applied elsewhere wins: a process the page changed (or
// renamed) that `theirs` no longer has stays deleted, and the page's
// changes to it are dropped. A process the page made under a name another
// page made meanwhile leaves the other page's process as it is. Both are
// listed in `outcome`.
// `renamedFrom`: the page's renames, name in `mine` -> name in `base`; a
// renamed process counts as a change of the one it was (its keys merge the
// same way).
struct MergeOutcome
{
    QStringList deletedElsewhere;   // names in `mine` the merge dropped
    QStringList madeElsewhere;      // names in `mine` whose other page's process stays
    bool isEmpty() const { return deletedElsewhere.isEmpty() && madeElsewhere.isEmpty(); }
};
QByteArray mergeProcessFiles(const QByteArray &base, const QByteArray &mine, const QByteArray &theirs,
                             const QHash<QString, QString> &renamedFrom = {}, MergeOutcome *outcome = nullptr);

// Whether the file or folder `path` (which need not exist) lies under the
// folder `dir`, links followed: its canonical path (a missing one's: its
// folder's and its name) begins with dir's and "/". A dangling link, or a
// `dir` that is not there, does not.
bool resolvesUnder(const QString &path, const QString &dir);

// Writes bytes into the file, replacing it atomically; as saveProcesses.
bool saveProcessBytes(const QByteArray &bytes, const QString &fullPath, QString *error = nullptr,
                      FileStamp *written = nullptr);

// Writes the registry into the file, replacing it atomically. False when the
// file cannot be written; the old file is then left as it was and `error`
// says why. With `written`, the new file's stamp is stored there.
bool saveProcesses(const ProcessRegistry &registry, const QString &fullPath,
                   QString *error = nullptr, FileStamp *written = nullptr);

} // namespace logicbench
