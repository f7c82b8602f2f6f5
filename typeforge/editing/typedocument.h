#pragma once
// What the device type editor's page edits, as its host session drives it
// (config_alarm_utilities/pagedocument.h): the device type list
// (TypeListEdit) and the description of the type shown (DescriptionEdit),
// the edit states its views show. Free of widgets. It says what a system needs, reads what arrived, catches up with
// what another page wrote, writes what was changed here and names what
// Apply uploads: only the files this page wrote that the repository does
// not have yet.

#include "config_alarm_utilities/modules/filestamp.h"
#include "config_alarm_utilities/pagedocument.h"

#include <QHash>
#include <QPointer>
#include <QStringList>

namespace typeforge {

class DescriptionEdit;
class TypeListEdit;

class TypeDocument : public zelk::PageDocument
{
    Q_OBJECT

public:
    // The list file, the template folder and the descriptions' folder.
    static const QString kList;
    static const QString kTemplates;
    static const QString kDescriptions;
    // The description file of a type.
    static QString typePath(const QString &type);

    // `books` is the session's ledger (what the page holds).
    TypeDocument(const QString &rootDir, const zelk::TransferLedger &books,
                 DescriptionEdit *description, TypeListEdit *list, QObject *parent = nullptr);

    // The list checked out, the templates read.
    QList<Request> needs(const QString &system) const override;
    // The list or the shown type's description arrived.
    void load(const QString &path) override;
    // Catches up with what another page wrote, then writes the shown
    // description, then the list: when either cannot be written nothing is
    // uploaded (a new type's list entry never goes up without its
    // description).
    bool save() override;
    bool isModified() const override;
    QList<Upload> uploads(const zelk::TransferLedger &books, bool saved) const override;
    // A type made by New in this page's life: no file yet.
    bool knownWithoutDownload(const QString &path) const override;
    // An upload of path was answered with success (the session's
    // uploadSucceeded).
    void uploaded(const QString &path);

    // The type shown (asked for, or loaded); empty when none.
    QString currentType() const { return m_currentType; }
    void setCurrentType(const QString &type) { m_currentType = type; }
    bool isNewType(const QString &type) const { return m_newTypes.contains(type); }
    void noteNewType(const QString &type);

    bool isHeld(const QString &path) const;
    bool listLocked() const { return isHeld(kList); }
    // The current type's description is the one loaded.
    bool currentShown() const;

    // Reads the list, or the current type's description, and records its
    // stamp; a box says why when it does not read.
    void loadList();
    void loadCurrentType();
    // Writes the shown description when it changed or is new (false, with
    // a box, when it cannot be written).
    bool saveCurrentType();
    // The held list and the held, shown current type read again when
    // another page wrote them, with this page's changes on top. False when
    // one of them does not read now (the box said why).
    bool readChangedFiles();

signals:
    // What the page shows may have changed (a file loaded, the state of a
    // lock): the page updates its views.
    void stateChanged();
    // The template folder arrived at dir.
    void templatesArrived(const QString &dir);
    // The type list was read (or did not read): the current type's row is
    // the one the list shows chosen.
    void listRead(const QString &currentType);

private:
    QString local(const QString &path) const;
    zelk::FileStamp stampOf(const QString &path) const;
    bool saveList();
    void noteWritten(const QString &path) { m_owedUploads.insert(path, ++m_writes); }

    QString m_rootDir;
    const zelk::TransferLedger &m_books;
    QPointer<DescriptionEdit> m_description;
    QPointer<TypeListEdit> m_list;
    QString m_currentType;
    // Types made by New in this page's life: a failed download of theirs
    // means "no file yet".
    QStringList m_newTypes;
    // The list and the current type's file as this page last read or wrote
    // them (the list window and the panel keep the changes made since).
    zelk::FileStamp m_listTime;
    zelk::FileStamp m_typeTime;
    // Files this page wrote whose upload has not succeeded yet, each with
    // the number of its last write, and the write each upload sent carries:
    // an apply uploads these and nothing else (a file only looked at is
    // neither written nor uploaded).
    QHash<QString, quint64> m_owedUploads;
    mutable QHash<QString, quint64> m_uploadedWrite;
    quint64 m_writes = 0;
};

} // namespace typeforge
