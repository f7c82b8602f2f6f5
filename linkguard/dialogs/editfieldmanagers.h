#pragma once
// The field managers of the driver-status "Edit Selected Inputs": each
// binds one group of the dialog to the inputs. It takes its value from the
// row that was current when the dialog opened (readRow), shows it
// (showValue), follows the user's edits through its slots, and writes what
// the group shows into each selected input when both the top box and the
// group's "Change" box are ticked (applyToRow). Rows are read with the
// records' cell parsers, so a cell means here what it means in the list.

#include "editselectedbase.h"

#include "linkguard/editing/workstation_list.h"
#include "widgets/inputs/edit_selected_frame.h"
#include "widgets/inputs/entry_mode.h"

#include <QObject>
#include <QString>

class IGetDocuments;
class QTreeWidgetItem;

namespace linkguard {

class cInput;

// The manager interface of this plug-in's bulk editor: the documents, and
// parse(row), the input the row's cells read as (null for a null row).
using EditFieldManager = zelk::EditFieldManagerOf<cInput>;

// Numeric or instance driver: steers which controls of the driver group
// can be used (the input editors' shared switch: sourceisInstanceUpdate,
// dialogEnable); writes nothing itself.
class EditFieldManager_EntryMode : public zelk::EntryModeSwitch, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_EntryMode(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override { showMode(); }
    bool applyToRow(cInput &, QTreeWidgetItem *) override { return true; }
};

// "No", "Yes" or "More" with a count; the only group that writes its cell
// (column 3).
class EditFieldManager_DrvStatResilienceMode : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_DrvStatResilienceMode(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void qvtDrvStatResilienceGroupUpdate(int id);

private:
    editSelectedBase *d;
    int m_mode = 0;   // 0 none, 1 No, 2 Yes, 3 a count
    int m_count = 0;
};

// The driver: a device number, or an instance of the instance list with
// its device number and device type.
class EditFieldManager_DrvStatDriverID : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_DrvStatDriverID(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void dummy() {}
    void qvtDrvStatDriverEditInstanceUpdate(const QString &text);
    void qvtDrvStatDriverComboInstanceUpdate(const QString &text);

private:
    // Refills the combo with every instance of the instance list and makes
    // `text` current (an empty entry when the list does not hold it).
    void fillInstances(const QString &text);

    editSelectedBase *d;
    int m_statusDeviceNumber = 0;
    int m_driverNumber = 0;
};

// The workstations: by driver name (from the launch list) or by numbers,
// through the working list the input panel uses too.
class EditFieldManager_DrvStatWorkstationIDs : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_DrvStatWorkstationIDs(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

    const WorkstationWorkingList &workingList() const { return m_list; }

public slots:
    void dummy() {}
    void qvtDrvStatWorkstationDriverNameUpdate(const QString &text);
    void qvtDrvStatWorkstationNum1Update(int v);
    void qvtDrvStatWorkstationNum2Update(int v);
    void qvtDrvStatDriverNumUpdate(int v);
    void qvtDrvStatWorkstationHigherIndexUpdate(int i);
    void qvtDrvStatWorkstationHigherNumUpdate(int v);
    void wsEntryModeUpdate(int id);

private:
    bool byNameChecked() const;
    // The limits of the rule, then the list's entries in the boxes (no box
    // signals meanwhile).
    void applyRule(WorkstationWorkingList::Rule rule);
    void showEntries();
    void refreshFromLaunch();

    editSelectedBase *d;
    WorkstationWorkingList m_list;
    bool m_byName = false;
    QString m_driverName;
};

// The four alarms.
class EditFieldManager_DrvStatAlarmType : public QObject, public EditFieldManager
{
    Q_OBJECT
public:
    EditFieldManager_DrvStatAlarmType(editSelectedBase *dialog, IGetDocuments *documents);
    void readRow(QTreeWidgetItem *row) override;
    void showValue() override;
    bool applyToRow(cInput &input, QTreeWidgetItem *row) override;

public slots:
    void qvtDrvStatAlarmTypeAllClicked();

private:
    editSelectedBase *d;
    int m_flags = 0;   // presence 1, resilience 2, config 4, breakage 8
};

} // namespace linkguard
