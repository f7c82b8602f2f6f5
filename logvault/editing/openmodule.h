#pragma once
// The open module of the database-output page as it is edited, without a
// widget: the module file's content as read (its connections, process
// records and the lines kept without being shown), the system's process
// definitions it is read against, and the process whose record the editor
// shows. The page reads and writes the module through it, shows what it
// holds and stores the editor's fields into its records; the process
// list's log columns show its records.

#include "logvault/records/modulefile.h"
#include "logvault/records/processcatalog.h"

#include <QString>
#include <QStringList>

namespace logvault {

class OpenModule
{
public:
    // --- The system's process definitions ------------------------------------
    enum class Processes {
        NotAFile,     // not a file: nothing changed
        Unreadable,   // could not be read: nothing changed
        Unchanged,    // the same file as read last, unchanged since
        Changed       // read: the process list's rows are new
    };
    // Reads the proc_def.cfg at the absolute path (a file read last and
    // unchanged since is not read again). An open module read with other
    // definitions is to be read again, so its sections follow the new
    // list.
    Processes readProcesses(const QString &fullPath);
    // Forgets the definitions read (no system, or another one).
    void forgetProcesses();
    const ProcessCatalog &catalog() const { return m_catalog; }
    // The processes of the definitions, in the file's order.
    QStringList processNames() const;

    // --- The module file ----------------------------------------------------------
    // Reads the module file at the absolute path, against the definitions
    // read so far (before any, every process section is kept). False, with
    // the reason, when it is not a file or cannot be read: then nothing
    // changed. Read, no process is current.
    bool read(const QString &path, QString *error);
    // Writes the content to the absolute path `full` for `system`, with the
    // [System] Name as read unless a rename or copy set it (the list may
    // show a Name cut or trimmed); a module without one gets `listedName`.
    // False with the reason; the file as it was then.
    bool write(const QString &full, const QString &system, const QString &listedName,
               const zelk::OutputDbFlag &db, QString *error);
    // Renamed or copied: the Name written and shown from now on.
    void rename(const QString &name);
    // No module: empty connections, no records, no current process.
    void clear();
    // The title the editor shows ("<h1>Alarms Database Output - name</h1>").
    QString title() const { return titleOf(m_content); }

    ModuleContent &content() { return m_content; }
    const ModuleContent &content() const { return m_content; }
    ProcessMap &records() { return m_content.processes; }
    // "name|Device|UserGroup|Level|OK|Fail|Ack|Ignore|Latched|Unknown" per
    // record, in name order.
    QStringList describeRecords() const;

    // --- The current process ------------------------------------------------------
    cProcess *current() const { return m_current; }
    QString currentName() const { return m_current ? m_current->name : QString(); }
    // `name`'s record becomes current; none (null) for an empty name or a
    // process without a record.
    cProcess *select(const QString &name);

private:
    ProcessCatalog m_catalog;
    QString m_processesOf;             // the proc_def.cfg the rows came from
    ModuleContent m_content;
    cProcess *m_current = nullptr;     // a record of m_content, or none
};

// What the process list's buttons allow: Set Selected with two or more
// rows selected, Copy with any, the pastes with text on the clipboard
// (into the selection only with one); none without an open module read.
struct ProcessActions
{
    bool setMany = false;
    bool copy = false;
    bool pasteSelection = false;
    bool pasteAll = false;
};
ProcessActions processActions(bool open, int selectedRows, bool clipboardHasText);

} // namespace logvault
