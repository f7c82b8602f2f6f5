#pragma once
// The device output module file config/alarms/<system>/outputs/al_out_NNNN.cfg:
// which infodriver an output publishes on and, for each process, which slot.
// Latin-1 text, one LF after every line, no blank lines:
//
//   [System]        Name, ConfigTool, Module ("alm_zelk_op", "db" while the
//                   plug-in's flag is set), AlmSystem, then its other lines
//   [ZELK_CONFIG]   Driver (the infodriver number), then its other lines
//   [Templates]     the slot template lines   } only when there are
//   [Instances]     their instance lines      } template lines
//   [Process]       process=slot, one per row whose slot is 1 to 4090
//   ...             the sections nobody here knows, as read
//
// Reading: a line that, trimmed, begins with "[" and ends with "]" starts a
// section (zelk::HeaderRule::Enclosed). [System] is found and its keys read
// as the profile functions read them (the frame: names without regard to
// letter case, blanks around them and the value trimmed, the first key
// wins), so the module list, which reads them through the profile
// functions, and the page agree on a file's name and owner. The other known
// sections are named exactly, letter case counting; their lines are trimmed,
// and a key line is split at its first "=". What the reader does not
// understand is kept and written back: the lines above the first section,
// the other lines of [System] and [ZELK_CONFIG], comment lines of [Process]
// and the unknown sections.

#include "config_alarm_utilities/modules/moduleframe.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace slotcast {

struct ProcessSlot;

// Where each process is in a list of slots: an open-addressing table of the
// names' hashes and positions, built while the file is read (a module holds
// thousands of processes, and each line read looks its name up).
class SlotIndex
{
public:
    void clear();
    // Room for n processes in all without growing.
    void reserve(qsizetype n, const QList<ProcessSlot> &rows);
    // The position of process in rows, or -1.
    qsizetype find(QStringView process, const QList<ProcessSlot> &rows) const;
    // The same; when it is not there, records it at position `next` (the
    // caller appends it there) and returns -1.
    qsizetype findOrAdd(QStringView process, const QList<ProcessSlot> &rows, qsizetype next);

private:
    struct Entry
    {
        quint32 hash = 0;
        quint32 at = 0;  // position + 1; 0: free
    };
    std::vector<Entry> m_table;  // a power of two in size, at most 3/4 full
    qsizetype m_count = 0;

    void rebuild(qsizetype capacity, const QList<ProcessSlot> &rows);
};

// A process and the text of its slot, as a module file holds it or as the
// editor page shows it.
struct ProcessSlot
{
    QString process;
    QString slot;
};

// The content of one device output module file. The frame holds the
// [System] keys (name, configTool, moduleValue, hasModule; db is what the
// writer appends to the Module word), the lines above the first section,
// the other lines of [System] and the unknown sections.
class ModuleFile : public zelk::ModuleFrame
{
public:
    QString almSystem;        // [System] AlmSystem
    bool hasDriver = false;   // [ZELK_CONFIG] has a Driver line
    int driver = 0;           // its value (the last line's), held within 0 to
                              // kMaxInfodriver; no number reads as 0
    QStringList configLines;  // the other lines of [ZELK_CONFIG], as read
    // The lines of [Templates] and of [Instances], as read, in file order:
    // what the slot templates are made of.
    QStringList templateLines;
    QStringList instanceLines;
    // [Process]: each process with the text of its slot as read, in file
    // order; a later line for the same process replaces the earlier one's
    // text. A line's slot is the text after its last "=" (a process name
    // may hold "="); a line without "=" names a process without a slot.
    QList<ProcessSlot> processSlots;
    QStringList processComments;  // comment lines of [Process], as read

    // Replaces the content with the bytes' (a UTF-8 byte-order mark before
    // the first line is skipped).
    void parse(QByteArrayView bytes);
    // Reads the file; false, the content untouched, when fullPath is not an
    // existing regular file or cannot be read (with a debug line).
    bool load(const QString &fullPath);

    // The slot text [Process] holds for a process; empty when none.
    QString slotOf(const QString &process) const;

    // The file's bytes, with rows (in the order given: the editor page's
    // display order) as its [Process] lines: one per row whose slot text
    // reads as 1 to kMaxSlot, written as the decimal number. The Module word
    // gets "db" when db is set.
    QByteArray toBytes(const QList<ProcessSlot> &rows) const;
    // Replaces the file atomically with those bytes; a file holding them
    // already is left as it is (time stamp included). False when it cannot
    // be written: the old file stays as it was, and error (when given) says
    // why.
    bool save(const QString &fullPath, const QList<ProcessSlot> &rows,
              QString *error = nullptr) const;
    // The slots this file holds, as rows to write: what a save of the file
    // unchanged writes.
    QList<ProcessSlot> slotRows() const { return processSlots; }

private:
    void readSection(const zelk::Latin1Section &section);
    void takeAlmSystem();

    SlotIndex m_slotIndex;  // the processes of processSlots, as read
};

} // namespace slotcast
