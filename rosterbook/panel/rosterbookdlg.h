#pragma once
// The instances editor panel: the instance list in three tables (devices,
// views, the groups of the current view), loaded from and saved to the
// list's file, with the device type list's ids marking each device's type.
// The editing operations (new, delete, duplicate, cell edits, clipboard,
// the type picker) are slots of this class.

#include "rosterbookdlgbase.h"

#include "rosterbook/records/instancelist.h"

#include <QIcon>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <memory>

namespace rosterbook {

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

private:
    bool loadInstances(const QString &path, QString *error);
    bool loadTypes(const QString &path, QString *error);
    void fillTables();
    // Sets every device row's type icon (and the type cell's editability)
    // from validTypes; the table's signals are blocked meanwhile.
    void refreshTypeIcons();
    void setTypeIcon(int row);
    void applyEditTriggers();

    QIcon m_validIcon;
    QIcon m_invalidIcon;
    bool m_typesKnown = false;
    bool m_editable = false;
};

} // namespace rosterbook
