#include "calm_listview.h"

namespace inwatch {

Calm_ListView::Calm_ListView(QWidget *parent, const char *name)
    : InputListView(parent, name, InputColumnCount, ColValid, ColName)
{
    const auto add = [this](ColumnManager *m) {
        m->setRowMemo(&m_rowMemo);
        m_fillers.push_back(m);
        addManager(std::unique_ptr<zelk::InputColumnManager>(m));
        return m;
    };
    addManager(std::make_unique<ColumnManager_Name>(this, ColName, ColValid));
    auto *instance = new ColumnManager_SourceInstance(this);
    add(instance);
    auto *deviceType = new ColumnManager_SourceDeviceType(this);
    add(deviceType);
    auto *parameter = new ColumnManager_SourceParameter(this);
    add(parameter);
    add(new ColumnManager_Type(this));
    add(new ColumnManager_SignalOn(this));
    add(new ColumnManager_StateList(this));
    add(new ColumnManager_Holdoff(this));
    add(new ColumnManager_ChatterPeriod(this));
    add(new ColumnManager_ChatterThreshold(this));
    add(new ColumnManager_PulsePeriod(this));
    add(new ColumnManager_PulseEdge(this));
    addManager(std::make_unique<ColumnManager_Valid>(this, ColValid));
    auto *sourceType = new ColumnManager_SourceType(this);
    add(sourceType);
    auto *devNo = new ColumnManager_SourceDevNo(this);
    add(devNo);
    auto *slotNo = new ColumnManager_SourceSlotNo(this);
    add(slotNo);
    m_documentManagers = {instance, deviceType, parameter, sourceType, devNo, slotNo};
    sourceType->setResolveMemo(&m_resolveMemo);
    devNo->setResolveMemo(&m_resolveMemo);
    slotNo->setResolveMemo(&m_resolveMemo);
}

Calm_ListView::~Calm_ListView() = default;

void Calm_ListView::runRowChecks(const QTreeWidgetItem *row, const std::function<void()> &checks)
{
    // A check that runs inside this one (a report's reaction) keeps its own.
    ColumnManager::RowMemo saved = std::move(m_rowMemo);
    m_rowMemo = ColumnManager::RowMemo();
    m_rowMemo.row = row;
    checks();
    m_rowMemo = std::move(saved);
}

void Calm_ListView::setDocuments(IGetDocuments *documents)
{
    for (DocumentColumnManager *m : m_documentManagers)
        m->setDocuments(documents);
}

void Calm_ListView::fillRow(const cInput &input, QTreeWidgetItem *row)
{
    if (!row)
        return;
    // A new row of another kind gets all its columns at once rather than
    // one by one (a myListViewItem keeps its texts itself).
    if (!myListViewItem::from(row) && row->columnCount() < InputColumnCount)
        row->setText(InputColumnCount - 1, row->text(InputColumnCount - 1));
    // The numeric columns resolve the input's instance parameter once.
    m_resolveMemo = NumericSourceColumnManager::ResolveMemo();
    m_resolveMemo.active = true;
    const int columns = columnCount();
    for (ColumnManager *m : m_fillers) {
        if (m->column < columns)
            m->fillCell(input, row);
    }
    m_resolveMemo = NumericSourceColumnManager::ResolveMemo();
}

QTreeWidgetItem *Calm_ListView::newItem(QTreeWidget *, QTreeWidgetItem *)
{
    return new myListViewItem(nullptr);
}

} // namespace inwatch
