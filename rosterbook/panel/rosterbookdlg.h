#pragma once
// The instances editor panel: the instance list in three tables (devices,
// views, the groups of the view shown), loaded from and saved to the list's
// file, with the device type list's ids marking each device's type. The
// editing operations (new, delete, duplicate, cell edits, clipboard, the
// type picker) are slots of this class; every change lands at once in the
// document and sends "dirty".

#include "rosterbookdlgbase.h"

#include "rosterbook/records/instancelist.h"

#include "config_alarm_utilities/namekey.h"

#include <QHash>
#include <QIcon>
#include <QPoint>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

namespace rosterbook {

class instancesCustomTable;

class rosterbookDlg : public rosterbookDlgBase
{
    Q_OBJECT

public:
    // rootDir is not kept: the page gives full paths to loadFile/saveFile.
    rosterbookDlg(const QString &rootDir, QWidget *parent = nullptr, const char *name = nullptr,
                  Qt::WindowFlags flags = {});
    ~rosterbookDlg() override;

    QStringList deviceAttributeKeys;
    QStringList groupAttributeKeys;
    QStringList validTypes;
    QString currentGroup;
    bool dirty = false;
    std::unique_ptr<InstanceList> document;   // none until the first load
    QString currentDevice;
    QString currentView;

    // Reads the instance list (a path ending in "instances.xml", any case)
    // or the device type list ("devicetypes.xml"); any other path reads
    // nothing and gives true. On failure error has the file and the reason.
    bool loadFile(const QString &path, QString *error = nullptr);
    // Writes the instance list (indent 4) atomically. Refused while no list
    // is held or the last load failed. An open cell editor is committed
    // first. written tells whether the file's bytes changed.
    bool saveFile(const QString &path, QString *error = nullptr, bool *written = nullptr);
    void clearDirty() { dirty = false; }

    // Whether the type list has loaded (the type cells take edits only then).
    bool typesKnown() const { return m_typesKnown; }
    // Lets the user edit the tables, or not (a list not held, a lock
    // refused). The page decides.
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Commits an open cell editor in any of the three tables.
    void commitEditors();

    // The id of the element a row stands for (column 0's Qt::UserRole).
    static constexpr int kElementIdRole = Qt::UserRole;

    // Reads the instance list at path again and puts the edits not yet
    // applied on top of it (the file changed under the page: another page
    // applied its changes). On failure nothing changes and error has the
    // file and the reason. The view shown stays shown when it is still
    // there.
    bool reloadKeepingEdits(const QString &path, QString *error = nullptr);
    // The edits are in the file now: the next reload starts from it.
    void editsApplied();
    // Whether the list was edited since it was loaded or last applied.
    bool hasUnappliedEdits() const { return document && document->pendingEdits() > 0; }

    // The paste button's rule for a clipboard text: an XML document whose
    // root is `instances`, or text that is not XML and whose first non-empty
    // line holds a tab. Text over the clipboard cap is never taken.
    static bool clipboardTextPastable(const QString &text);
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
    bool loadInstances(const QString &path, QString *error);
    bool loadTypes(const QString &path, QString *error);
    void fillTables();
    // Sets every device row's type icon (and the type cell's editability)
    // from validTypes; the table's signals are blocked meanwhile.
    void refreshTypeIcons();
    // The type rule: type is one of types (set: the same as a set, asked
    // when the list is long).
    static bool typeListed(const QStringList &types, const QSet<zelk::NameKey> &set,
                           const QString &type);
    void setTypeIcon(int row);
    void applyEditTriggers();
    // Fits the table's columns 0 to upTo to their contents now when it is
    // shown, else when it is first shown.
    void fitWhenShown(instancesCustomTable *table, int upTo);
    // Shows the groups of the view name in the group table (forced: also
    // when it is the view shown).
    void showView(const QString &name);
    // Empties the group table and the view's label.
    void forgetView();
    // After a delete of the instances names (a row's id each): the rows of
    // the names the list still holds show its elements of them, and the
    // group table the view shown when it was one of them.
    void showRemainsOf(const QStringList &names);
    // Puts the cell's old text back and opens its editor again once the
    // edit that was refused has closed.
    void refuseEdit(instancesCustomTable *table, int row, int column, const QString &old);
    // The device table's row with the cells from column 0 on and the type
    // icon; the row keeps id as its element's.
    int appendDeviceRow(const QStringList &cells, const QString &id, bool icon = true);
    int appendViewRow(const QStringList &cells, const QString &id);
    int appendGroupRow(const QStringList &cells, const QString &id);
    // The `ref` of a device row from its columns 3 to 6.
    QString refOfRow(int row) const;
    // Tells the user once which pasted names were skipped and why.
    void reportSkipped(const QStringList &lines);
    bool canEdit() const { return m_editable && document && document->isLoaded(); }

    // validTypes as a set, for the icon of every row; made again whenever
    // validTypes is another list than the one it was made of. Keyed with
    // the plain hash of zelk::NameKey: a list of 50,000 devices asks it
    // once per row.
    mutable QSet<zelk::NameKey> m_typeSet;
    mutable QStringList m_typeSetOf;
    QIcon m_validIcon;
    QIcon m_invalidIcon;
    bool m_typesKnown = false;
    // Device rows (by id) whose type cell shows a type that was refused
    // (not in the type list) and so not stored.
    QSet<QString> m_refusedTypes;
    bool m_editable = false;
    bool m_inDeviceEdit = false;
    QPointer<instancesCustomTable> m_lastViewsTable;
    QHash<instancesCustomTable *, int> m_fitPending;   // fitted when shown
};

} // namespace rosterbook
