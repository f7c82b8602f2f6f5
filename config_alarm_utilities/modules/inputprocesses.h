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

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zelk {

// proc_def.cfg tells section names apart without regard to ASCII letter
// case: the name of the held process whose section `name` reaches, or a
// null text when there is none.
QString processSectionOf(const QMap<QString, cProcess *> &processes, const QString &name);

// Process changes that are not in proc_def.cfg yet, taken out of an
// InputProcesses (to be written, or kept aside while another system is
// shown) and put back.
struct ProcessChanges
{
    QStringList made;                        // in the order they were made
    QMap<QString, cProcess *> records;       // owned: the records of `made`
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
    // written.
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
    // Owned; keyed by section name (ascending).
    const QMap<QString, cProcess *> &processes() const { return m_processes; }
    cProcess *process(const QString &name) const { return m_processes.value(name); }
    bool isEmpty() const { return m_processes.isEmpty(); }
    // The held name a section name reaches (processSectionOf).
    QString sectionOf(const QString &name) const { return processSectionOf(m_processes, name); }
    // Puts a process under name (an earlier one of that name is deleted)
    // or deletes one, without noting a change.
    void insert(const QString &name, cProcess *process);
    void erase(const QString &name);
    // Deletes every process (the changes stay).
    void clear();

    // --- Reading the file ---------------------------------------------------
    enum class Load {
        Missing,     // no file there: what is held stays
        Unchanged,   // path, size and time as at the last read: nothing read
        Loaded,      // read; the changes not in the file stay on top of it
        Unreadable   // could not be read: what is held stays
    };
    // Reads proc_def.cfg at path. Changes made for another file are
    // dropped (with a warning) when a different file is read.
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
    void noteAdded(const QString &name) { m_added.append(name); }
    void noteRemoved(const QString &name) { m_removed.append(name); }
    void forgetChanges();

    // Deletes a process: its name joins the deleted ones (once), it is no
    // longer made or appended to, and its record goes.
    void remove(const QString &name);
    // Makes the INPUT process `name` of input `input` of module `module`.
    cProcess *addInputProcess(int module, int input, const QString &group, const QString &name);
    // Adds the process inputProcess to the OR process `name` (in any
    // letter case of its section), made with group when there is none.
    enum class Overall { Made, Joined, NotOr };
    Overall addToOverall(const QString &name, const QString &group, const QString &inputProcess);

    // Hands the changes over (they are forgotten here) and puts changes
    // back on top of the processes held (made processes replace those of
    // their name, appended inputs join OR processes, removed ones go).
    ProcessChanges takeChanges();
    void restoreChanges(ProcessChanges changes);
    // Writes the changes into proc_def.cfg at path as the file is now
    // (ProcessChanges::write); they are forgotten when it succeeds, kept
    // when not. An empty path writes nothing and fails.
    bool save(const QString &path);

private:
    QMap<QString, cProcess *> m_processes;
    QStringList m_added;
    QStringList m_removed;
    QMap<QString, QStringList> m_appended;   // inputs appended to OR processes the file had
    FileStamp m_stamp;
    bool m_loaded = false;
};

} // namespace zelk
