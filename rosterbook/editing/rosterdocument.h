#pragma once
// What the instances editor's page edits, as its host session drives it
// (config_alarm_utilities/pagedocument.h): the instance list (held by the
// edit state's InstanceList, instancetables.h) and the device type list it
// only reads. It reads what arrived, catches up with what another page
// wrote (its edits put on top), writes the list when it was edited or its
// last upload did not succeed, and names it for Apply. It reads and writes
// the tables through InstanceFiles: the panel (rosterbook/panel/
// rosterbookdlg.h), which keeps its views still while the tables are
// filled and commits an open cell editor first, or the tables alone.

#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/pagedocument.h"

#include <QString>

namespace rosterbook {

// The instance tables' files as the document reads and writes them.
class InstanceFiles
{
public:
    virtual ~InstanceFiles() = default;
    // Reads the instance list (a path ending in "instances.xml", any case)
    // or the device type list ("devicetypes.xml"); any other path reads
    // nothing and gives true. On failure error has the file and the reason.
    virtual bool loadFile(const QString &path, QString *error) = 0;
    // Reads the instance list again with the edits not yet applied on top;
    // on failure nothing changes.
    virtual bool reloadKeepingEdits(const QString &path, QString *error) = 0;
    // Writes the instance list atomically (refused while none is held or
    // the last load failed); written tells whether its bytes changed.
    virtual bool saveFile(const QString &path, QString *error, bool *written) = 0;
    // The edits are in the file now: the next reload starts from it.
    virtual void editsApplied() = 0;
    // The list was edited since it was loaded or last applied.
    virtual bool hasUnappliedEdits() const = 0;
    // What is being typed into a cell reaches the tables.
    virtual void commitEditors() = 0;
    // The list as read is not a change (the design's dirty flag).
    virtual void clearDirty() = 0;
};

class RosterDocument : public zelk::PageDocument
{
    Q_OBJECT

public:
    // `books` is the session's ledger (what the page holds).
    RosterDocument(const QString &rootDir, const zelk::TransferLedger &books, InstanceFiles *files,
                   QObject *parent = nullptr);

    // The device type list read, the instance list checked out, each until
    // it has loaded.
    QList<Request> needs(const QString &system) const override;
    void load(const QString &path) override;
    bool save() override;
    bool isModified() const override;
    QList<Upload> uploads(const zelk::TransferLedger &books, bool saved) const override;
    // An upload of path was answered with success (the session's
    // uploadSucceeded).
    void uploaded(const QString &path);

    bool isTypesLoaded() const { return m_typesLoaded; }
    // The instance list arrived and was read (its lock may be pending).
    bool isInstancesHeld() const { return m_instancesHeld; }
    // The last read of the list succeeded.
    bool isInstancesLoaded() const { return m_instancesLoaded; }

    // The device type list again when another page changed it since it
    // was read here.
    void readTypesIfChanged();
    // When another page wrote the list since the last load or save here,
    // reads it again under the unapplied edits. False, with the reason,
    // when it cannot be read: the page keeps its document and edits.
    bool catchUpWithFile(QString *error);
    // The reason the last save failed.
    QString saveError() const { return m_saveError; }

signals:
    // The list was read (or did not read): the page updates what may be
    // edited.
    void instancesRead();

private:
    QString localPath(const QString &relative) const;
    void loadInstances();
    bool loadTypes();

    QString m_rootDir;
    const zelk::TransferLedger &m_books;
    InstanceFiles *m_files;
    bool m_typesLoaded = false;
    bool m_instancesHeld = false;
    bool m_instancesLoaded = false;
    // The local instance list as last loaded or saved here.
    zelk::FileStamp m_fileTime;
    // The local device type list as last read here.
    zelk::FileStamp m_typesTime;
    // The list was written here and the repository does not have it as
    // written yet (its upload was not answered with success): the next
    // apply uploads it again although nothing was edited since.
    bool m_uploadOwed = false;
    QString m_saveError;
};

} // namespace rosterbook
