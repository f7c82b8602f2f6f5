#pragma once
// The driver-status input list: one row per input, ten columns, each looked
// after by a column manager (columnmanagers.h), checked in the order 9, 0,
// 3, 4, 5, 6, 7, 8, 2, 1. The list, its checks, renames, colours and
// sorting are the input editors' shared list
// (widgets/inputs/inputlistview.h); this one adds its managers, hands them
// the documents and the status device number, and fills rows from inputs.

#include "widgets/inputs/inputlistview.h"
#include "columnmanagers.h"
#include "mylistviewitem.h"

#include <vector>

class IGetDocuments;

namespace linkguard {

class Calm_ListView : public zelk::InputListView
{
    Q_OBJECT

public:
    // The column managers, reachable under the list's name (in check
    // order).
    using ColumnManager = ::linkguard::ColumnManager;
    using ColumnManager_Valid = ::linkguard::ColumnManager_Valid;
    using ColumnManager_Name = ::linkguard::ColumnManager_Name;
    using ColumnManager_ResilienceMode = ::linkguard::ColumnManager_ResilienceMode;
    using ColumnManager_ResilienceWorkstations = ::linkguard::ColumnManager_ResilienceWorkstations;
    using ColumnManager_ResilienceDriverName = ::linkguard::ColumnManager_ResilienceDriverName;
    using ColumnManager_AlarmType = ::linkguard::ColumnManager_AlarmType;
    using ColumnManager_SourceDevNo = ::linkguard::ColumnManager_SourceDevNo;
    using ColumnManager_SourceSlotNo = ::linkguard::ColumnManager_SourceSlotNo;
    using ColumnManager_SourceDeviceType = ::linkguard::ColumnManager_SourceDeviceType;
    using ColumnManager_SourceInstance = ::linkguard::ColumnManager_SourceInstance;

    explicit Calm_ListView(QWidget *parent = nullptr, const char *name = nullptr);
    ~Calm_ListView() override;

    Q_DISABLE_COPY_MOVE(Calm_ListView)

    // Hands the documents to the managers of columns 1, 2 and 4.
    void setDocuments(IGetDocuments *documents);
    // Hands the status device number to the manager of column 7 (rows
    // filled later show it).
    void setStatusDeviceNumber(int number);
    // Every manager that fills, in check order; columns 0 and 9 are not
    // written (the row's maker writes the name, the checks the validity).
    void fillRow(const cInput &input, QTreeWidgetItem *row);

protected:
    QTreeWidgetItem *newItem(QTreeWidget *view, QTreeWidgetItem *after) override;

private:
    std::vector<ColumnManager *> m_fillers;
    std::vector<DocumentColumnManager *> m_documentManagers;
    ColumnManager_SourceDevNo *m_devNo = nullptr;
};

} // namespace linkguard
