#pragma once
// What the instances editor edits, without a widget: the instance list
// (InstanceList) shown as the rows of three tables (devices, views, the
// groups of the view shown; each an InstanceTableModel), the device type
// list's ids that mark each device's type, and every edit operation on
// them: cell edits, New, Delete, Duplicate, the three pastes, the views'
// copy, reading the list again under the edits not yet applied. The panel
// (rosterbook/panel/rosterbookdlg.h) is a view over these: it says which
// rows are picked, asks the user, and moves the focus and the selection.
//
// Every change lands at once in the list (kept there as an edit not yet
// applied) and is reported by changed(). Nothing changes while no list is
// held or the tables are not editable (setEditable). Rows stand for their
// element by the id column 0 keeps (kElementIdRole), never by their place,
// so a sort of a table changes nothing here.

#include "instancetablemodel.h"

#include "rosterbook/records/instancelist.h"

#include "config_alarm_utilities/namekey.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace rosterbook {

class InstanceTables : public QObject
{
    Q_OBJECT

public:
    enum Table { Devices, Views, Groups };
    // The id of the element a row stands for (column 0's Qt::UserRole).
    static constexpr int kElementIdRole = Qt::UserRole;
    static constexpr int kTypeColumn = 2;
    static constexpr int kDeviceColumns = 9;
    static constexpr int kViewColumns = 5;
    static constexpr int kGroupColumns = 2;

    // What became of a cell edit: stored (or nothing to store), refused
    // (the old text, the row's id, goes back: a name taken), or shown
    // without being stored (a type the type list does not know).
    enum class Edit { Stored, Refused, NotStored, Ignored };

    explicit InstanceTables(QObject *parent = nullptr);
    ~InstanceTables() override;
    Q_DISABLE_COPY_MOVE(InstanceTables)

    InstanceTableModel *model(Table table) const;
    InstanceTableModel *devices() const { return m_devices; }
    InstanceTableModel *views() const { return m_views; }
    InstanceTableModel *groups() const { return m_groups; }

    // The design's state of the panel, kept here.
    QStringList deviceAttributeKeys;
    QStringList groupAttributeKeys;
    QStringList validTypes;
    QString currentGroup;
    std::unique_ptr<InstanceList> document;   // none until the first load
    QString currentDevice;
    QString currentView;

    // --- files ----------------------------------------------------------------
    // Reads the instance list and fills the tables (the first view's groups
    // shown). A failed load leaves the tables empty and every save refused.
    bool loadInstances(const QString &path, QString *error = nullptr);
    // Reads the device type list: its ids replace validTypes and every
    // device row's mark is decided again. On failure nothing changes.
    bool loadTypes(const QString &path, QString *error = nullptr);
    // Writes the list (refused while none is held or the last load failed).
    bool save(const QString &path, QString *error = nullptr, bool *written = nullptr);
    // Reads the list at path again with the edits not yet applied on top;
    // the view shown stays shown when it is still there. On failure
    // nothing changes.
    bool reloadKeepingEdits(const QString &path, QString *error = nullptr);
    void editsApplied();
    bool hasUnappliedEdits() const { return document && document->pendingEdits() > 0; }
    bool typesKnown() const { return m_typesKnown; }
    void setEditable(bool editable) { m_editable = editable; }
    bool isEditable() const { return m_editable; }
    bool canEdit() const { return m_editable && document && document->isLoaded(); }

    // --- names and types ------------------------------------------------------
    bool instanceNameIsUnique(const QString &name) const;
    // Not the name of a group of the view shown.
    bool groupNameIsUnique(const QString &name) const;
    bool typeIsValid(const QString &type) const;

    // --- the view shown -------------------------------------------------------
    // Shows the groups of the view name in the group table.
    void showView(const QString &name);
    // Empties the group table; no view is shown.
    void forgetView();
    // A view row made current: its view is shown (when another).
    void viewRowMadeCurrent(int row);

    // --- cell edits (the cell's text is in the model already) -----------------
    Edit deviceCellEdited(int row, int column);
    Edit viewCellEdited(int row, int column);
    Edit groupCellEdited(int row, int column);
    // The type picker's choice for a device row.
    Edit setDeviceType(int row, const QString &type);

    // --- operations -----------------------------------------------------------
    // New in a table (a group: in the view shown); the new row, -1 when
    // nothing was made.
    int newRow(Table table);
    // Deletes the rows' elements (rows ascending, each once). removeRows
    // takes the rows out of the table (a view's removal, keeping its
    // selection and current cell); without it the model's is used.
    void deleteRows(Table table, const QList<int> &rows,
                    const std::function<void(const QList<int> &)> &removeRows = {});
    // Duplicates the rows' elements; the copies' rows are appended.
    void duplicateRows(Table table, const QList<int> &rows);
    // Tab-separated lines pasted as device rows, as groups of the view
    // shown, or an `instances` fragment pasted as views. What was not
    // pasted, a line each (the pastes of devices and views say why); any
    // tells whether the text held rows at all.
    QStringList pasteDevices(const QString &text, bool *any = nullptr);
    void pasteGroups(const QString &text);
    QStringList pasteViews(const QString &text);
    // The views fragment of the view rows' elements.
    QString viewsClipboardText(const QList<int> &rows) const;
    // The element of a row appended to the list (a group: to view's).
    bool addDeviceNodeFromRow(int row);
    bool addViewNodeFromRow(int row);
    bool addGroupNodeFromRow(int row, const QString &view);

    // The paste button's rule for a clipboard text: an XML document whose
    // root is `instances`, or text that is not XML and whose first
    // non-empty line holds a tab. Text over the clipboard cap is never
    // taken.
    static bool clipboardTextPastable(const QString &text);
    // The clipboard's text as rows of cells: carriage returns dropped,
    // empty lines skipped, cells split at tabs (empty cells kept). Empty
    // when the first line has fewer than two cells, or the text is over
    // the cap.
    static QList<QStringList> clipboardRows(QString text);

signals:
    // The list was changed (an edit, New, Delete, Duplicate, a paste).
    void changed();
    // The group table shows currentView's groups (shown), or no view's.
    void groupsShown(bool shown);

private:
    void fillTables();
    void markDirty() { emit changed(); }
    void setTypeMark(int row);
    void refreshTypeMarks();
    static bool typeListed(const QStringList &types, const QSet<zelk::NameKey> &set,
                           const QString &type);
    int appendRow(Table table, const QStringList &cells, const QString &id, bool mark = true);
    QString refOfRow(int row) const;
    void showRemainsOf(const QStringList &names);

    InstanceTableModel *m_devices;
    InstanceTableModel *m_views;
    InstanceTableModel *m_groups;
    mutable QSet<zelk::NameKey> m_typeSet;
    mutable QStringList m_typeSetOf;
    bool m_typesKnown = false;
    bool m_editable = false;
    // Device rows (by id) whose type cell shows a type that was refused
    // (not in the type list) and so not stored.
    QSet<QString> m_refusedTypes;
};

} // namespace rosterbook
