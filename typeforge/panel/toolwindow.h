#pragma once
// The device type list window: a view over the type list as the edit state
// holds it (typeforge/editing/typelistedit.h), one row per type with its
// family, New Type (a name and a family asked from the user) and Delete. It
// tells the page which type the user selected or deleted and that the list
// changed; it never talks to the host. The page decides when the list is
// loaded and written, and whether it may be edited (setHeld).

#include "toolwindowbase.h"

#include "typeforge/editing/typelistedit.h"

#include <QStringList>

class QTreeWidgetItem;

namespace typeforge {

class toolWindow : public toolWindowBase
{
    Q_OBJECT

    // Made before the members that name its state.
    TypeListEdit *m_edit;

public:
    explicit toolWindow(QWidget *parent = nullptr, const char *name = nullptr,
                        Qt::WindowFlags fl = {});
    ~toolWindow() override;

    Q_DISABLE_COPY_MOVE(toolWindow)

    // Loads the list file into the document and the rows, with the changes
    // made here and not applied yet put on top of it (another page may have
    // written the file since: what it applied stays). False, the rows,
    // families and document as they were, with the reason in loadError(),
    // when it cannot be read, does not parse or is no type list; the list
    // is then not written (saveTypeList) until a load succeeds.
    bool loadTypeList(const QString &path);
    // Writes the document whole, atomically. False, with the reason in
    // saveError(), when the last load failed (or none was made) or the
    // file cannot be written; the file is then as it was.
    bool saveTypeList(const QString &path);
    QString loadError() const { return m_edit->loadError(); }
    QString saveError() const { return m_edit->saveError(); }
    // Whether New Type or Delete changed the list since the last load of a
    // file nobody else changed, or since changesApplied.
    bool hasChanges() const { return m_edit->hasChanges(); }
    // The changes are in the file now (written at apply): a later load
    // starts from the file alone.
    void changesApplied() { m_edit->changesApplied(); }
    // Whether the last load succeeded.
    bool isLoaded() const { return m_edit->isLoaded(); }
    // The edit state the window shows.
    TypeListEdit *edit() const { return m_edit; }

    // Whether the page may change the list (its lock is granted). New and
    // Delete work only while the list is loaded and held.
    void setHeld(bool held);
    bool isEditable() const { return m_edit->isLoaded() && m_held; }

    // Selects the row of id without telling anyone (the page keeps its
    // current type's row selected); false when there is none.
    bool selectTypeRow(const QString &id);
    // The ids of the rows, in list order.
    QStringList rowIds() const;

    // Asks the family of a new type; Cancel gives the empty family.
    QString selectFamily(const QString &id, const QString &current);

    // Null before the first load that succeeded. A load may leave it being
    // parsed on another thread; every use through it waits for it. Held by
    // the edit state, as the families are.
    zelk::SettledDocument &typesDocument;
    QStringList &families;

public slots:
    void deleteFile();
    void newFile();
    void selectType(QTreeWidgetItem *row);

signals:
    void typeSelected(const QString &id);
    void typeDeleted(const QString &id);
    void dirty();
    // A type was made by New (before typeSelected announces it).
    void typeCreated(const QString &id);
    // New and Delete became possible or impossible.
    void editableChanged(bool editable);

private:
    // The rows of the list the edit state loaded, the row chosen before
    // chosen again.
    void showRows();
    static QTreeWidgetItem *newRow(const QString &id, const QString &family);
    void addRow(const QString &id, const QString &family);
    void updateButtons();

    bool m_held = true;
    // The start text of the next new-type question: the name typed last.
    QString m_lastName;
};

} // namespace typeforge
