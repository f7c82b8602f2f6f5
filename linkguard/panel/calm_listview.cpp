/*
 * Builds the input list's column managers and keeps three raw views of them alongside the
 * ownership handed to addManager. The fillers are used to fill rows, the document managers to hand
 * over documents, and m_devNo to receive the status number. fillRow calls each filler's fillCell
 * in the order the fillers were added.
 */
#include "calm_listview.h"

namespace linkguard {

Calm_ListView::Calm_ListView(QWidget *parent, const char *name)
    : InputListView(parent, name, InputColumnCount, ColValid, ColName)
{
    // Records the manager as a filler before the base list takes ownership through unique_ptr. The
    // validity and name managers bypass this lambda, so fillRow never asks them to fill.
    const auto add = [this](ColumnManager *m) {
        m_fillers.push_back(m);
        addManager(std::unique_ptr<zelk::InputColumnManager>(m));
    };
    auto *instance = new ColumnManager_SourceInstance(this);
    auto *deviceType = new ColumnManager_SourceDeviceType(this);
    auto *workstations = new ColumnManager_ResilienceWorkstations(this);
    m_devNo = new ColumnManager_SourceDevNo(this);
    // Check order: 9, 0, 3, 4, 5, 6, 7, 8, 2, 1.
    addManager(std::make_unique<ColumnManager_Valid>(this, ColValid));
    addManager(std::make_unique<ColumnManager_Name>(this, ColName, ColValid));
    add(new ColumnManager_ResilienceMode(this));
    add(workstations);
    add(new ColumnManager_ResilienceDriverName(this));
    add(new ColumnManager_AlarmType(this));
    add(m_devNo);
    add(new ColumnManager_SourceSlotNo(this));
    add(deviceType);
    add(instance);
    m_documentManagers = {instance, deviceType, workstations};
}

Calm_ListView::~Calm_ListView() = default;

void Calm_ListView::setDocuments(IGetDocuments *documents)
{
    for (DocumentColumnManager *m : m_documentManagers)
        m->setDocuments(documents);
}

void Calm_ListView::setStatusDeviceNumber(int number)
{
    m_devNo->setStatusDeviceNumber(number);
}

void Calm_ListView::fillRow(const cInput &input, QTreeWidgetItem *row)
{
    if (!row)
        return;
    for (ColumnManager *m : m_fillers)
        m->fillCell(input, row);
}

QTreeWidgetItem *Calm_ListView::newItem(QTreeWidget *, QTreeWidgetItem *)
{
    return new myListViewItem(nullptr);
}

} // namespace linkguard
