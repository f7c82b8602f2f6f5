#pragma once
// What the instances editor's page edits, as its host session drives it
// (config_alarm_utilities/pagedocument.h): the instance list (held by the
// panel's InstanceList) and the device type list it only reads. It reads
// what arrived, catches up with what another page wrote (its edits put on
// top), writes the list when it was edited or its last upload did not
// succeed, and names it for Apply.

#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/pagedocument.h"

#include <QPointer>
#include <QString>

namespace rosterbook {

class rosterbookDlg;

class RosterDocument : public zelk::PageDocument
{
    Q_OBJECT

public:
    // `books` is the session's ledger (what the page holds).
    RosterDocument(const QString &rootDir, const zelk::TransferLedger &books, rosterbookDlg *panel,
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
    QPointer<rosterbookDlg> m_panel;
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
