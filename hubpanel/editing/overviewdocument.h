#pragma once
// What the overview edits, without widgets (config_alarm_utilities/
// pagedocument.h): the module file records of every system whose folders
// the page asked for, read from what the host delivers and from the working
// copy again when other pages changed it, and the new alarm systems: each
// folder checked out counts its own replies and is made when the host
// reported it both done and granted, in either order; a folder made waits
// for its upload. The page (cfg_alarm_overview) shows the records and runs
// the boxes; its host session asks, holds and uploads.

#include "hubpanel/records/modulefiles.h"

#include "config_alarm_utilities/pagedocument.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace hubpanel {

class OverviewDocument : public zelk::PageDocument
{
    Q_OBJECT

public:
    explicit OverviewDocument(const QString &rootDir, QObject *parent = nullptr);

    // The inputs and outputs folders of a valid system, read
    // ("syncDirDownload"), in that order.
    QList<Request> needs(const QString &system) const override;
    // Nothing is loaded by path: a folder's files come one by one
    // (takeModuleFile).
    void load(const QString &path) override { Q_UNUSED(path) }
    // A new system's folder is made and goes up at once: nothing waits to
    // be written.
    bool save() override { return true; }
    // A folder made and not uploaded yet.
    bool isModified() const override { return !m_made.isEmpty(); }
    // The folders made and not uploaded yet, in the order of their locks.
    QList<Upload> uploads(const zelk::TransferLedger &books, bool saved) const override;

    // --- Module files ----------------------------------------------------------
    // A file a transfer of `folder` brought: when it is a module file of
    // that folder, its record is put (read from the working copy) and what
    // it is returned, and `keys`, when given, gets the keys put; otherwise
    // kind None.
    ModulePath takeModuleFile(const QString &folder, const QString &path, ModuleKeys *keys = nullptr);
    // The folder read again in the working copy (files new or changed by
    // stamp, records of files gone dropped); true when a record changed.
    bool rescan(ModuleKind kind, const QString &folder);
    const RecordList<CInputFile> &inputFiles() const { return m_inputFiles; }
    const RecordList<COutputFile> &outputFiles() const { return m_outputFiles; }

    // --- New systems -------------------------------------------------------------
    // A check-out of a new system's folder was asked for: it counts its own
    // replies from now on.
    void checkoutAsked(const QString &path);
    bool isCheckout(const QString &path) const { return m_checkouts.contains(path); }
    // What a reply for a check-out means to the page.
    enum class Step {
        Nothing,    // wait, or nothing to do
        Make,       // done and granted: make the folder now
        GiveBack    // granted for a check-out that failed: give the lock back
    };
    // The host reported the folder done; a second done makes nothing.
    Step checkoutDone(const QString &path);
    Step checkoutGranted(const QString &path);
    // Its lock was refused (someone else holds the folder): nothing is made.
    void checkoutRefused(const QString &path);
    // Its download failed: nothing is made; a lock granted goes back.
    Step checkoutFailed(const QString &path);
    // The folder was made in the working copy: it waits for its upload.
    void made(const QString &path);
    // Its upload succeeded: it is the repository's now.
    void uploaded(const QString &path);
    // The systems made and not uploaded yet (their names count as taken).
    QStringList madeSystems() const;

private:
    struct Checkout
    {
        bool done = false;
        bool granted = false;
        bool closed = false;   // made, refused or failed: nothing more to do
    };
    Step whenReady(Checkout &checkout);

    QString m_rootDir;
    RecordList<CInputFile> m_inputFiles;
    RecordList<COutputFile> m_outputFiles;
    zelk::FolderStamps m_folderStamps;   // the folders' last listings
    QHash<QString, Checkout> m_checkouts;
    QSet<QString> m_made;                // folders made and not uploaded yet
};

} // namespace hubpanel
