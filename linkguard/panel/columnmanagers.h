#pragma once
// The column managers of the driver-status input list: one strategy object
// per column that fills the cell from an input, checks it quietly after a
// paste, checks it and reports after an edit, and says whether the column
// applies to the row. The two checks differ on purpose: the ranges of
// "Dev No." and "Slot No." and the code "PRES+RES+CONF+BRK" count only on
// a paste. The name and validity columns are the input editors' shared
// ones (widgets/inputs/inputcolumns.h).

#include "linkguard/records/cinput.h"
#include "widgets/inputs/inputcolumns.h"

#include <QString>

class IGetDocuments;
class QTreeWidgetItem;

namespace linkguard {

// Columns of the driver-status input list: those the record's row
// constructor reads.
inline constexpr int ColName = cInput::ColName, ColInstance = cInput::ColInstance,
    ColDeviceType = cInput::ColDeviceType, ColResilience = cInput::ColResilience,
    ColWorkstations = cInput::ColWorkstations, ColDriverName = cInput::ColDriverName,
    ColAlarmType = cInput::ColAlarmType, ColDevNo = cInput::ColDevNo,
    ColSlotNo = cInput::ColSlotNo, ColValid = cInput::ColValid,
    InputColumnCount = cInput::ColumnCount;

using ColumnManagerCallback = zelk::ColumnManagerCallback;
using ColumnManager_Name = zelk::ColumnManager_Name;
using ColumnManager_Valid = zelk::ColumnManager_Valid;

// A manager of the shared kind that also fills its cell from an input
// (every manager here is made with the list's validity column, ColValid).
using ColumnManager = zelk::InputColumnManagerOf<cInput>;

// A manager whose cells depend on the device-model documents (null until
// the page hands them over: every lookup then finds nothing).
class DocumentColumnManager : public ColumnManager
{
public:
    using ColumnManager::ColumnManager;
    void setDocuments(IGetDocuments *docs) { documents = docs; }

    IGetDocuments *documents = nullptr;
};

// 1: the driver instance; inapplicable on numeric rows.
class ColumnManager_SourceInstance : public DocumentColumnManager
{
public:
    explicit ColumnManager_SourceInstance(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    bool isInapplicable(QTreeWidgetItem *row) override;
    bool fails(QTreeWidgetItem *row) const;
};

// 2: the instance's device type; always greyed.
class ColumnManager_SourceDeviceType : public DocumentColumnManager
{
public:
    explicit ColumnManager_SourceDeviceType(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    bool isInapplicable(QTreeWidgetItem *row) override;
    bool fails(QTreeWidgetItem *row) const;
};

// 3: "No", "Yes", "N:<count>".
class ColumnManager_ResilienceMode : public ColumnManager
{
public:
    explicit ColumnManager_ResilienceMode(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
};

// 4: the workstations, from the launch list for a by-name input;
// inapplicable on by-name rows (column 5 not empty).
class ColumnManager_ResilienceWorkstations : public DocumentColumnManager
{
public:
    explicit ColumnManager_ResilienceWorkstations(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    bool isInapplicable(QTreeWidgetItem *row) override;
};

// 5: "<driver name>:<driver number>" for a by-name input; never fails.
class ColumnManager_ResilienceDriverName : public ColumnManager
{
public:
    explicit ColumnManager_ResilienceDriverName(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *) override {}
    void validateCell(QTreeWidgetItem *) override {}
};

// 6: the name of the alarm flags; sixteen codes on a paste, fifteen on an
// edit.
class ColumnManager_AlarmType : public ColumnManager
{
public:
    explicit ColumnManager_AlarmType(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
};

// 7: the status device number, the same on every row; 1..999 on a paste
// of a numeric row only; always greyed.
class ColumnManager_SourceDevNo : public ColumnManager
{
public:
    explicit ColumnManager_SourceDevNo(ColumnManagerCallback *cb);
    void setStatusDeviceNumber(int number)
    {
        m_statusDeviceNumber = number;
        m_statusDeviceText = QString::number(number);
    }
    int statusDeviceNumber() const { return m_statusDeviceNumber; }
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    bool isInapplicable(QTreeWidgetItem *row) override;

private:
    int m_statusDeviceNumber = -1;
    // Its text, shared by every row filled.
    QString m_statusDeviceText = QStringLiteral("-1");
};

// 8: the driver number; 1..4096 on a paste of a numeric row only;
// inapplicable on instance rows.
class ColumnManager_SourceSlotNo : public ColumnManager
{
public:
    explicit ColumnManager_SourceSlotNo(ColumnManagerCallback *cb);
    void fillCell(const cInput &input, QTreeWidgetItem *row) override;
    void checkCell(QTreeWidgetItem *row) override;
    void validateCell(QTreeWidgetItem *row) override;
    bool isInapplicable(QTreeWidgetItem *row) override;
};

// The workstations the launch list gives for a driver name and number
// (the number as decimal text), joined by ","; empty without a launch list.
QString launchWorkstations(IGetDocuments *documents, const QString &driverName, int driverNumber);

} // namespace linkguard
