#pragma once
// The instances editor panel: a view over the instances editor's edit state
// (rosterbook/editing/instancetables.h): the instance list in three tables
// (devices, views, the groups of the view shown) and the device type ids
// marking each device's type. Its slots (new, delete, duplicate, cell
// edits, clipboard, the type picker) say which rows the user picked, ask
// the user, and leave the change to the edit state; every change sends
// "dirty".

#include "rosterbookdlgbase.h"

#include "rosterbook/editing/instancetables.h"
#include "rosterbook/editing/rosterdocument.h"

#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

namespace rosterbook {

class instancesCustomTable;

class rosterbookDlg : public rosterbookDlgBase, public InstanceFiles
{
    Q_OBJECT

    // Made before the members that name its state.
    InstanceTables *m_tables;

public:
    // rootDir is not kept: the page gives full paths to loadFile/saveFile.
    rosterbookDlg(const QString &rootDir, QWidget *parent = nullptr, const char *name = nullptr,
                  Qt::WindowFlags flags = {});
    ~rosterbookDlg() override;

    // The edit state the panel shows.
    InstanceTables *tables() const { return m_tables; }

    // The design's state, held by the edit state (tables()).
    QStringList &deviceAttributeKeys;
    QStringList &groupAttributeKeys;
    QStringList &validTypes;
    QString &currentGroup;
    bool dirty = false;
    std::unique_ptr<InstanceList> &document;   // none until the first load
    QString &currentDevice;
    QString &currentView;

    // Reads the instance list (a path ending in "instances.xml", any case)
    // or the device type list ("devicetypes.xml"); any other path reads
    // nothing and gives true. On failure error has the file and the reason.
    bool loadFile(const QString &path, QString *error = nullptr) override;
    // Writes the instance list (indent 4) atomically. Refused while no list
    // is held or the last load failed. An open cell editor is committed
    // first. written tells whether the file's bytes changed.
    bool saveFile(const QString &path, QString *error = nullptr, bool *written = nullptr) override;
    void clearDirty() override { dirty = false; }

    // Whether the type list has loaded (the type cells take edits only then).
    bool typesKnown() const { return m_tables->typesKnown(); }
    // Lets the user edit the tables, or not (a list not held, a lock
    // refused). The page decides.
    void setEditable(bool editable);
    bool isEditable() const { return m_tables->isEditable(); }
    // Commits an open cell editor in any of the three tables.
    void commitEditors() override;

    // The id of the element a row stands for (column 0's Qt::UserRole).
    static constexpr int kElementIdRole = InstanceTables::kElementIdRole;

    // Reads the instance list at path again and puts the edits not yet
    // applied on top of it (the file changed under the page: another page
    // applied its changes). On failure nothing changes and error has the
    // file and the reason. The view shown stays shown when it is still
    // there.
    bool reloadKeepingEdits(const QString &path, QString *error = nullptr) override;
    // The edits are in the file now: the next reload starts from it.
    void editsApplied() override;
    // Whether the list was edited since it was loaded or last applied.
    bool hasUnappliedEdits() const override { return m_tables->hasUnappliedEdits(); }

    // The paste button's rule for a clipboard text: an XML document whose
    // root is `instances`, or text that is not XML and whose first non-empty
    // line holds a tab. Text over the clipboard cap is never taken.
    static bool clipboardTextPastable(const QString &text)
    {
        return InstanceTables::clipboardTextPastable(text);
    }
    // The views table the operations of the "Views" page act on: the one
    // with the focus, else the one that last had it; null when neither has
    // had it yet.
    instancesCustomTable *viewsTarget() const;

public slots:
    void dummy();
    void selectDevicetypes(int row, int column, int button, const QPoint &point);
    void doStartRename();
    void pasteCompositesXMLFragment();
    void pasteGroupData();
    bool addGroupToInstanceNodeFromRow(int row, QString view);
    bool addViewNodeFromRow(int row);
    bool addDeviceNodeFromRow(int row);
    void pasteDeviceData();
    void pasteOptions();
    void copySelectedToClipboard();
    void clipboardDataChange();
    bool groupNameIsUnique(QString name);
    bool typeIsValid(QString type);
    bool instanceNameIsUnique(QString name);
    void valueCompositeGroupChanged(int row, int column);
    void viewGroupChanged(int row, int column);
    void valueCompositeTopChanged(int row, int column);
    void doDuplicateInstance();
    void doDeleteInstance();
    void doCreateNewInstance();
    void valueDevicesChanged(int row, int column);
    void viewInstanceChanged(int row, int column);
    void deviceInstanceChanged(int row, int column);

signals:
    void command(QString op, QString arg);

protected:
    void markDirty();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Quiet;
    // Which of the edit state's tables a table shows.
    InstanceTables::Table tableKind(const instancesCustomTable *table) const;
    // The table the operations act on: the devices on the first page, else
    // the views table the user last worked in (null when none yet).
    instancesCustomTable *operationTarget() const;
    // After the tables were filled from a list read: the first rows
    // current, the columns fitted.
    void tablesFilled();
    void applyEditTriggers();
    // Fits the table's columns 0 to upTo to their contents now when it is
    // shown, else when it is first shown.
    void fitWhenShown(instancesCustomTable *table, int upTo);
    // Puts the cell's old text back and opens its editor again once the
    // edit that was refused has closed.
    void refuseEdit(instancesCustomTable *table, int row, int column, const QString &old);
    // What became of a cell edit, for the view.
    void cellEdited(instancesCustomTable *table, int row, int column, InstanceTables::Edit edit);
    // Tells the user once which pasted names were skipped and why.
    void reportSkipped(const QStringList &lines);
    bool canEdit() const { return m_tables->canEdit(); }

    QIcon m_validIcon;
    QIcon m_invalidIcon;
    bool m_inDeviceEdit = false;
    QPointer<instancesCustomTable> m_lastViewsTable;
    QHash<instancesCustomTable *, int> m_fitPending;   // fitted when shown
};

} // namespace rosterbook
