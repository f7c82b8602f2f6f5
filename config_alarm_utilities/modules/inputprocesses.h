#pragma once
// The processes of an alarm system as an input editor sees them, without
// its widgets: every section of proc_def.cfg as a cProcess (INPUT and OR
// processes matched and written; others only known by name), the
// processes of an input, and the changes the editor made that are not in
// the file yet: processes made, inputs appended to OR processes the file
// had, processes deleted. The changes are written into the file as it is
// at that moment, key by key through one write batch, so what another page
// saved there meanwhile stays (docs/decisions.md, files several pages
// edit). Both input plug-ins' editors keep their processes here.

#include "cprocess.h"
#include "filestamp.h"
#include "processtable.h"
#include "config_alarm_utilities/namekey.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace zelk {

// proc_def.cfg tells section names apart as the profile functions do,
// without regard to ASCII letter case or to blanks around a name: the name
// of the held process whose section `name` reaches, or a null text when
// there is none.
QString processSectionOf(const QMap<QString, cProcess *> &processes, const QString &name);
// The key a section name is found by: blanks around it dropped, ASCII
// letters in lower case.
QString sectionKeyOf(const QString &name);

// One substitution of a process name template: "%" followed by `mark`
// stands for `text`.
struct TemplateText
{
    QChar mark;
    QString text;
};

// A name or group template of an overall process with the caller's texts
// put in, in one pass: a "%1" inside a substituted text stays as it is, a
// "%" followed by no mark of the list stays too.
QString expandProcessTemplate(const QString &pattern, const QList<TemplateText> &texts);

// Process changes that are not in proc_def.cfg yet, taken out of an
// InputProcesses (to be written, or kept aside while another system is
// shown) and put back.
struct ProcessChanges
{
    QStringList made;                        // in the order they were made
    QHash<NameKey, cProcess *> records;      // owned: the records of `made`
    QMap<QString, QStringList> appended;     // process name -> inputs appended
    QStringList removed;

    ProcessChanges() = default;
    ProcessChanges(ProcessChanges &&other) noexcept;
    ProcessChanges &operator=(ProcessChanges &&other) noexcept;
    ~ProcessChanges();
    Q_DISABLE_COPY(ProcessChanges)

    bool isEmpty() const { return made.isEmpty() && appended.isEmpty() && removed.isEmpty(); }
    // Writes the changes into proc_def.cfg at path (created when missing),
    // in one atomic write: removed sections go (every section of the name),
    // made processes get Rule, Group and Inputs, appended inputs join the
    // Inputs the file's OR process has now. False when it could not be
    // written, or when a section or key could not be (a name or value with
    // a line break, which the profile functions refuse): the rest is
    // written all the same.
    bool write(const QString &path) const;
};

class InputProcesses
{
public:
    InputProcesses();
    ~InputProcesses();
    InputProcesses(const InputProcesses &) = delete;
    InputProcesses &operator=(const InputProcesses &) = delete;

    // --- The known processes ----------------------------------------------
    // Keyed by section name (ascending). The processes are held by name
    // without an order; this map is made when asked for after a change (for
    // callers that walk them in order), so a reference to it holds until
    // the next change. The records are read-only: the processes of a file
    // as it was read are shared with every other InputProcesses that read
    // the same bytes, and a change gives this one a copy of its own first.
    const QMap<QString, const cProcess *> &processes() const;
    const cProcess *process(const QString &name) const { return m_held.value(name); }
    // The process held under exactly name to be changed in place (null
    // when none is held): a record shared with other readers of the file
    // is copied for this model first.
    cProcess *writable(const QString &name);
    bool isEmpty() const { return m_held.isEmpty(); }
    // The held name a section name reaches (processSectionOf).
    QString sectionOf(const QString &name) const;
    // Puts a process under name (an earlier one of that name is deleted)
    // or deletes one, without noting a change.
    void insert(const QString &name, cProcess *process);
    void erase(const QString &name);
    // Deletes every process (the changes stay).
    void clear();
    // Room for `count` more processes to be made (a run over many inputs).
    void reserveMore(qsizetype count);

    // --- Reading the file ---------------------------------------------------
    enum class Load {
        Missing,     // no file there: what is held stays
        Unchanged,   // path, size and time as at the last read: nothing read
        Loaded,      // read; the changes not in the file stay on top of it
        Unreadable   // could not be read: what is held stays
    };
    // Reads proc_def.cfg at path. Changes made for another file are
    // dropped (with a warning) when a different file is read. The records
    // of a file whose bytes are the same as those read last from that path
    // (by any InputProcesses) are not made again: they are shared
    // read-only until changed here.
    Load load(const QString &path);
    bool isLoaded() const { return m_loaded; }
    // The next load reads the file whatever its stamp.
    void setUnloaded() { m_loaded = false; }
    const FileStamp &stamp() const { return m_stamp; }

    // --- Processes of inputs --------------------------------------------------
    // The names of the processes `uses` accepts, in name order ("ZELK Acq :NO
    // PROCS LOADED!!! - none to find" when none is known).
    QStringList matching(const std::function<bool(const cProcess &)> &uses) const;
    QStringList ofInput(int module, int input) const;
    QStringList ofInputs(int module, const QSet<int> &inputs) const;
    // The input numbers INPUT processes name in module, and the modules
    // they name: such numbers stay taken, so a new input or module never
    // inherits the processes of a deleted one.
    QSet<int> inputNumbersNamed(int module) const;
    QSet<int> modulesNamed() const;

    // --- Changes ----------------------------------------------------------
    const QStringList &added() const { return m_added; }
    const QStringList &removed() const { return m_removed; }
    const QMap<QString, QStringList> &appended() const { return m_appended; }
    bool hasChanges() const
    {
        return !m_added.isEmpty() || !m_removed.isEmpty() || !m_appended.isEmpty();
    }
    // Notes a name as made / deleted (appended as given, repeats kept), or
    // forgets every change noted.
    void noteAdded(const QString &name)
    {
        m_added.append(name);
        m_addedRecords.push_back(nullptr);
        m_addedHeld = false;
        m_addedRepeats = true;
    }
    void noteRemoved(const QString &name) { m_removed.append(name); }
    void forgetChanges();

    // Deletes a process: its name joins the deleted ones (once), and what is
    // held or pending under any name of its section (another letter case,
    // blanks around it) is no longer made or appended to, and goes.
    void remove(const QString &name);
    // The same for many names, in their order: what deleting them one by
    // one leaves, in one pass over the changes noted (the processes of
    // thousands of inputs deleted together).
    void remove(const QStringList &names);
    // Makes the INPUT process `name` of input `input` of module `module`.
    cProcess *addInputProcess(int module, int input, const QString &group, const QString &name);
    // Adds the process inputProcess to the OR process `name` (in any
    // letter case of its section), made with group when there is none.
    enum class Overall { Made, Joined, NotOr };
    Overall addToOverall(const QString &name, const QString &group, const QString &inputProcess);
    // The OR process held under exactly `name` when it was made since the
    // last save (not one of the file's): an input joins it by being
    // appended to its inputs, with nothing else to note. Null otherwise.
    // The record is this model's own (never one shared with another).
    cProcess *madeOrProcess(const QString &name);

    // --- Making processes for inputs ---------------------------------------
    // The rules both input editors make their processes by. Names and
    // groups become section names and list items of proc_def.cfg, so they
    // must pass the item-name rule (zelk::isValidItemName); what fails is not
    // made and is noted as a problem (problems()).
    //
    // The INPUT process of input `input` of module `module`: `wanted` (the
    // caller's prefix joined to the input's name) when no section has that
    // name in any ASCII letter case, else "Copy" + n + "_of_" + wanted with
    // the first n from 1 that is free. Null when wanted or the group (when
    // not empty) fails the item-name rule.
    cProcess *makeInputProcess(int module, int input, const QString &group, const QString &wanted);
    // Gathers the process inputProcess into the overall process `name`: an
    // OR process made with `group` when no section has the name, the OR
    // process of that section extended in place (its group and other keys
    // untouched), a repeat kept. False, and nothing changed, when the name
    // or the group fails the item-name rule or the section is a process of
    // another rule (INPUT included), which takes nothing.
    bool gatherInto(const QString &name, const QString &group, const QString &inputProcess);
    // The problems noted, each once, in the order met; and forgetting them.
    const QStringList &problems() const { return m_problems; }
    QStringList takeProblems() { return std::exchange(m_problems, {}); }

    // Whoever keeps joins of OR processes aside while it makes processes
    // (linkguard's ProcessMaker) hands them over through flush, which runs
    // before the model is saved, read, has its changes taken or put back,
    // or has processes deleted, replaced or cleared, and before the map in
    // name order is made; an empty function ends it.
    void setJoinsPending(std::function<void()> flush) { m_flushJoins = std::move(flush); }

    // Hands the changes over (they are forgotten here) and puts changes
    // back on top of the processes held (made processes replace those of
    // their name, appended inputs join OR processes, removed ones go).
    ProcessChanges takeChanges();
    void restoreChanges(ProcessChanges changes);
    // Writes the changes into proc_def.cfg at path as the file is now
    // (ProcessChanges::write); they are forgotten when it succeeds, kept
    // when not. An empty path writes nothing and fails.
    bool save(const QString &path);

    // The processes of a file as read, kept for the next reader of the same
    // bytes (defined in the source).
    struct Parsed;

private:
    // The processes by section and exact name: reading a file and making
    // processes insert into a hash, without searching an ordered map. The
    // records of m_parsed that are held under the name they have there are
    // shared (the table starts as a copy of its table); every other record
    // is owned.
    ProcessTable m_held;
    std::shared_ptr<const Parsed> m_parsed;
    // The same in name order, made when asked for (processes()).
    mutable QMap<QString, const cProcess *> m_ordered;
    mutable bool m_orderedMade = false;
    QStringList m_added;
    // The names of m_added[0, m_addedIndexed); the others join when the set
    // is asked (addedNames()), so a run making thousands of processes notes
    // each with no insertion into a set.
    mutable QSet<NameKey> m_addedNames;
    mutable qsizetype m_addedIndexed = 0;
    // Every name of m_added is held under exactly that name (a name given
    // a section of its own just now is then not noted yet); m_added may
    // list a name twice (noteAdded keeps repeats).
    bool m_addedHeld = true;
    bool m_addedRepeats = false;
    // The record of each name of m_added when it was noted (null: found by
    // name), so that a save of thousands reads them in order without a
    // look-up each; not used once a record of a name noted may have gone.
    std::vector<const cProcess *> m_addedRecords;
    bool m_addedRecordsKnown = true;
    QStringList m_removed;
    QMap<QString, QStringList> m_appended;   // inputs appended to OR processes the file had
    FileStamp m_stamp;
    bool m_loaded = false;
    QStringList m_problems;
    QString m_goodGroup;   // the INPUT process group that passed its check last
    std::function<void()> m_flushJoins;   // setJoinsPending
    void flushJoins() const
    {
        if (m_flushJoins)
            m_flushJoins();
    }

    void noteProblem(const QString &problem);
    void addName(const NameKey &name, const cProcess *record);
    // Notes a name just given a section of its own (not held before).
    void noteMade(const QString &name, const cProcess *record);
    const QSet<NameKey> &addedNames() const;
    void forgetAdded();
    // Notes that the record of a noted name may go or be replaced.
    void recordMayGo(const QString &name);
    void put(const QString &name, cProcess *process);
    cProcess *takeProcess(const QString &name);
    // Whether the record held under name is shared with m_parsed (not to be
    // changed or deleted here).
    bool isShared(const QString &name, const cProcess *process) const;
    // Deletes a record taken out of the table unless it is shared.
    void release(const QString &name, cProcess *process);
    // Deletes every record owned and empties the table.
    void dropHeld();
};

} // namespace zelk
