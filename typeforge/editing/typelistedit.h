#pragma once
// What the device type editor edits of the type list `config/devicetypes.xml`,
// without a widget: the list held as a document, its rows (type and family),
// the families met, and New Type and Delete kept as operations until they
// are applied and put again onto the file as it is at each load (another
// page may have written it since: what it applied stays). The list window
// (typeforge/panel/toolwindow.h) is a view over it and asks the user.

#include "typeforge/records/typelist.h"

#include "config_alarm_utilities/listread.h"
#include "config_alarm_utilities/xmlwriter.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace typeforge {

class TypeListEdit : public QObject
{
    Q_OBJECT

public:
    explicit TypeListEdit(QObject *parent = nullptr);
    ~TypeListEdit() override;
    Q_DISABLE_COPY_MOVE(TypeListEdit)

    // Loads the list file with the changes not applied yet on top; the rows
    // in rows(), each family met added to families once. False, with
    // everything as it was and the reason in loadError(), when it cannot
    // be read, does not parse or is no type list; nothing is written then
    // until a load succeeds.
    bool load(const QString &path);
    // Writes the document whole, atomically. False, with the reason in
    // saveError(), when the last load failed (or none was made) or the
    // file cannot be written.
    bool save(const QString &path);
    QString loadError() const { return m_loadError; }
    QString saveError() const { return m_saveError; }
    bool isLoaded() const { return m_loaded; }
    // The last load's rows, in file order (duplicates included).
    const QList<TypeRow> &rows() const { return m_rows; }

    bool hasChanges() const { return !m_changes.isEmpty(); }
    void changesApplied() { m_changes.clear(); }

    // Whether a `type` of id is in the list (exact comparison).
    bool hasType(const QString &id);
    // A type made (id not in the list; family added to families) or the
    // first type of id removed; false without a loaded list.
    bool newType(const QString &id, const QString &family);
    bool deleteType(const QString &id);
    // Takes the document a load left to its thread, once it is there;
    // false when it was refused after all (nothing is loaded then).
    bool settle();

    // Null before the first load that succeeded. A load may leave it being
    // parsed on another thread; every use through it waits for it.
    zelk::SettledDocument typesDocument{[this] { settle(); }};
    // The families met, each once (the empty family first).
    QStringList families{QString()};

signals:
    // A load succeeded: rows() are the list's.
    void loaded();
    // A load failed: everything is as it was.
    void refused();
    // The document a load left to its thread was refused after all: the
    // list is not loaded (nothing is edited or written).
    void settleFailed();

private:
    // One change of the list: a type made (id, family) or the first type
    // of an id removed.
    struct Change
    {
        bool add = false;
        QString id;
        QString family;
    };
    bool replayChanges();

    std::unique_ptr<zelk::ListRead> m_read = std::make_unique<zelk::ListRead>();
    QList<Change> m_changes;
    QList<TypeRow> m_rows;
    bool m_loaded = false;
    QString m_loadError;
    QString m_saveError;
};

} // namespace typeforge
