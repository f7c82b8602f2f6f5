#pragma once
// What the process page edits, without widgets (config_alarm_utilities/
// pagedocument.h): the alarm system chosen and the one whose processes are
// shown, the process file as the page read or wrote it last (the base of
// its three-way merge), its renames, the changes it keeps for systems left,
// the records of systems left that are set aside as read, and what Apply
// writes and uploads (docs/decisions.md, "Files several pages edit"). The
// registry (processRegistry()) holds the records; the page
// (logicbench/page/alm_process.h) shows them, drives this document through
// its host session and tells the user what the document reports.

#include "logicbench/editing/processlistmodel.h"
#include "logicbench/records/procfile.h"
#include "logicbench/records/process.h"

#include "config_alarm_utilities/pagedocument.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace logicbench {

class ProcessDocument : public zelk::PageDocument
{
    Q_OBJECT

public:
    explicit ProcessDocument(const QString &rootDir, QObject *parent = nullptr);
    ~ProcessDocument() override;

    // The rows of the process list (the view shows them).
    ProcessListModel &rows() { return m_rows; }
    const ProcessListModel &rows() const { return m_rows; }

    // What the page holds: its host session's books. Not owned.
    void setBooks(const zelk::TransferLedger *books) { m_books = books; }

    // --- Systems -------------------------------------------------------------
    QString system() const { return m_system; }
    void setSystem(const QString &system) { m_system = system; }
    // The system whose processes the list shows (empty: none read).
    QString shownSystem() const { return m_shownSystem; }
    void setShownSystem(const QString &system) { m_shownSystem = system; }
    // `config/alarms/<system>/proc_def.cfg`; empty without a valid system.
    static QString processFileOf(const QString &system);
    QString processFile() const { return processFileOf(m_system); }
    // The page holds the lock of the current system's process file.
    bool isFileHeld() const;
    // ... and its processes are the ones shown.
    bool isEditable() const { return isFileHeld() && m_shownSystem == m_system; }
    // The systems whose process file arrived (the page reads it from the
    // working copy when chosen again).
    const QStringList &loadedSystems() const { return m_loadedSystems; }
    void fileArrived(const QString &system);
    // Its file did not come or its lock was refused: it is asked again.
    void forgetLoaded(const QString &system) { m_loadedSystems.removeAll(system); }
    // The system whose process file a path is, as the page asks for it
    // (`config/alarms/<system>/proc_def.cfg`); empty for any other path.
    static QString systemOfProcessFile(const QString &path);
    // Which folder of the system chosen a folder the host completed is: its
    // inputs or its outputs folder (the page scans their modules), or
    // neither (a folder of a system left: asked again when it is chosen
    // again).
    enum class ModuleFolder { None, Inputs, Outputs };
    ModuleFolder moduleFolderOf(const QString &dir) const;

    // --- The page document -------------------------------------------------------
    // The process file (checked out) and the inputs and outputs folders
    // (read) of a valid system.
    QList<Request> needs(const QString &system) const override;
    // The page reads the process file itself (it shows the records as they
    // come): see read().
    void load(const QString &path) override { Q_UNUSED(path) }
    // Writes the changes of the system shown (when editable; the page stored
    // its panel first) and the changes kept for systems left into their
    // files, each merged onto the file as it is now. False when a file could
    // not be written (saveFailed told why): it is not uploaded and the
    // apply fails.
    bool save() override;
    bool isModified() const override { return m_unsaved || !m_kept.empty(); }
    // Every file held, but those the last save could not write.
    QList<Upload> uploads(const zelk::TransferLedger &books, bool saved) const override;

    // --- Changes -------------------------------------------------------------------
    // A change of the user to the processes shown (the page checks that they
    // are editable): the file waits to be written and uploaded.
    void noteChange();
    // Changes not written yet (of the system shown).
    bool isUnsaved() const { return m_unsaved; }
    // The files waiting for an upload that succeeds (the design's list).
    const QStringList &uploadList() const { return m_uploadList; }
    // An upload of path succeeded: it leaves the list unless the file
    // changed since it was written or another upload of it is unanswered.
    void uploadSucceeded(const QString &path);
    // The processes renamed since the file was read: new name -> the name in
    // the file read (see mergeProcessFiles).
    QHash<QString, QString> &renamedFrom() { return m_renamedFrom; }
    // A process renamed: it stands for the one the file read holds under
    // the name it had there (a rename of a renamed process keeps that).
    void noteRename(const QString &oldName, const QString &newName);
    // The groups the page offers: the empty group first, then sorted.
    QStringList &groups() { return m_groups; }
    const QStringList &groups() const { return m_groups; }
    // What a merge refused, for the user: empty when nothing; a debug line
    // per process.
    static QString mergeReport(const QString &relPath, const MergeOutcome &outcome);
    // The record was shown in the panel or changed by a list operation
    // since the file was read: a read again reads its section anew.
    void touched(const QString &name) { m_shownSinceRead.insert(name); }
    // The system shown is left with changes not applied (the page stored
    // its panel): they are kept, not written; Apply writes them, and they
    // come back on top of its file when it is chosen again.
    void keepShownChanges();
    // The changes of the system left are kept: nothing of them is unsaved
    // for the next system.
    void dropUnsaved() { m_unsaved = false; }
    // The records of the system shown leave the registry: set aside (the
    // last two systems) while they are what their file's text makes, so
    // choosing the system again reads only the sections changed since; the
    // file state of the system shown goes.
    void clearRecords();
    // The page goes: its records are set aside as when the system shown is
    // left (clearRecords), and those set aside wait for the library's next
    // page over the same working copy (one page per library), whose
    // document takes them when it is made: the page opened again reads only
    // the sections changed since (it read all 10,000 processes anew).
    void handOverRecords();
    // What the merge of each file written by the last save refused, to be
    // told once its uploads are sent.
    std::vector<std::pair<QString, MergeOutcome>> takeMergeReports();

    // --- The process file -----------------------------------------------------------
    // Writes the registry's processes into the shown system's file (merged
    // onto the file as it is now); what the merge refused goes to `refused`.
    // Another page's changes joined: readAgainNeeded(relPath) is told.
    bool saveShown(MergeOutcome *refused);
    // What read() made of the process file.
    struct Read
    {
        bool read = false;       // the file could be read
        std::vector<const cProcess *> processes;   // the records, as entered
        QStringList groups;                          // "" first, then as met
        std::optional<RereadChanges> readAgain;      // records read again in place
        MergeOutcome merged;     // what of the page's changes the merge refused
    };
    // Reads the current system's file into the registry, with the page's
    // unapplied changes on top (of the system shown, or kept when it was
    // left): another page's applied changes show, and this page's Apply
    // cannot undo them. The page stored its panel first when
    // hasShownChanges().
    Read read(const QString &relPath, const FileStamp &now);
    // The page asked the host for a process file (relative path): it is read
    // and its records made on a thread of the process's pool from now on (on
    // the page's thread when read() takes it and no thread was free to begin
    // it), and the next read() takes them when the file it reads then holds
    // the same bytes (they go otherwise). Not started where read() would
    // not read the whole file anew (records set aside, changes kept or
    // shown).
    void readAhead(const QString &relPath);
    // Waits until a read ahead has read what it reads (tests; read() waits
    // by itself).
    void waitForReadAhead();
    bool hasShownChanges() const { return m_unsaved && m_shownSystem == m_system; }
    FileStamp stampOf(const QString &relPath) const;
    // The file's stamp is that of the file the records shown were read
    // from: nothing to read.
    bool isShownAsRead(const FileStamp &now) const { return m_shownSystem == m_system && now == m_stamp; }
    QDateTime lastRead() const { return m_lastRead; }

    // The file or folder (relative path) lies under the working copy's
    // alarms folder, links followed; otherwise false, a warning line and,
    // with `tell`, outsideTree (the page's "Error" box).
    bool inAlarmsTree(const QString &relPath, const QString &doing, bool tell = true);

signals:
    // A path the page would read or write leads out of the alarms folder.
    void outsideTree(const QString &relPath, const QString &doing);
    // A file could not be written; `error` says why.
    void saveFailed(const QString &relPath, const QString &error);
    // The file written holds another page's changes too: the page shows the
    // file as written (every section read again).
    void readAgainNeeded(const QString &relPath);

private:
    // Changes not applied of a system left: the file read, the file the
    // page would write, its renames.
    struct KeptChanges
    {
        QByteArray base;
        QByteArray mine;
        QHash<QString, QString> renamedFrom;
    };
    // The records of a system left, set aside while they are what their
    // file's text makes.
    struct SetAside
    {
        QString file;
        ProcessRegistry records;
        QSet<QString> shownSinceRead;
    };

    // The records a page that went set aside, with its working copy.
    struct HandedOver
    {
        QString rootDir;
        std::vector<std::unique_ptr<SetAside>> setAside;
    };
    static HandedOver &handedOver();

    // A process file read ahead of read() (readAhead).
    struct ReadAhead;
    // The read ahead, finished; null unless it read `relPath`. It goes
    // either way.
    std::unique_ptr<ReadAhead> takeReadAhead(const QString &relPath);

    QByteArray readFileBytes(const QString &relPath, bool *ok = nullptr) const;
    // The page's changes put onto the file as it is now, and written.
    bool writeMerged(const QString &relPath, const KeptChanges &changes, QByteArray *written,
                     MergeOutcome *refused);
    void queueUpload(const QString &path);

    QString m_rootDir;
    ProcessListModel m_rows;
    const zelk::TransferLedger *m_books = nullptr;
    QString m_system;
    QString m_shownSystem;
    QStringList m_loadedSystems;
    bool m_unsaved = false;
    QStringList m_uploadList;
    QDateTime m_lastRead;
    FileStamp m_stamp;        // the process file read last (path, size, time)
    // The process file as the page read or wrote it last: what its changes
    // are made against.
    QByteArray m_base;
    QHash<QString, QString> m_renamedFrom;
    QStringList m_groups { QString() };
    std::map<QString, KeptChanges> m_kept;
    // Each record is what a read of its section in the registry's read
    // text makes (see rereadProcessText; a save notes the sections written
    // as read), but for those shown in the panel since the last read. A
    // change not saved yet is read again by the merge, every section anew.
    bool m_recordsAsRead = false;
    QSet<QString> m_shownSinceRead;
    std::vector<std::unique_ptr<SetAside>> m_setAside;   // the last left last
    // Of the last save: the files not written, what each merge refused.
    QSet<QString> m_notWritten;
    std::vector<std::pair<QString, MergeOutcome>> m_mergeReports;
    std::unique_ptr<ReadAhead> m_readAhead;
};

} // namespace logicbench
