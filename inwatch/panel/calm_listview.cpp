#include "calm_listview.h"

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/modules/chunks.h"
#include "sdk/interfaces.h"

namespace {
// Inputs a thread looks up at least.
constexpr qsizetype kPreparedPerChunk = 512;
} // namespace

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
    m_documents = documents;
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
    // The numeric columns resolve the input's instance parameter once (or
    // take what prepareFill found).
    m_resolveMemo = NumericSourceColumnManager::ResolveMemo();
    if (m_nextPrepared < m_prepared.size() && m_prepared[m_nextPrepared].input == &input)
        m_resolveMemo = m_prepared[m_nextPrepared++].memo;
    m_resolveMemo.active = true;
    const int columns = columnCount();
    for (ColumnManager *m : m_fillers) {
        if (m->column < columns)
            m->fillCell(input, row);
    }
    m_resolveMemo = NumericSourceColumnManager::ResolveMemo();
}

void Calm_ListView::prepareFill(const std::vector<const cInput *> &inputs)
{
    endPreparedFill();
    Document_Instances *instances = m_documents ? m_documents->instances() : nullptr;
    if (!instances)
        return;
    const qsizetype count = qsizetype(inputs.size());
    m_prepared.resize(inputs.size());
    const int chunks = zelk::chunkCount(count, kPreparedPerChunk);
    zelk::runChunks(chunks, [&](int c) {
        for (qsizetype i = count * c / chunks; i < count * (c + 1) / chunks; ++i) {
            Prepared &p = m_prepared[size_t(i)];
            p.input = inputs[size_t(i)];
            if (!p.input->instanceSource)
                continue;
            NumericSourceColumnManager::Resolved &r = p.memo.resolved;
            switch (instances->resolveLoadedDriverSlot(m_documents, p.input->instance,
                                                       p.input->parameter, r.device, r.slot,
                                                       r.driverType)) {
            case Document_Instances::LoadedResolve::Resolved:
                p.memo.known = p.memo.ok = true;
                break;
            case Document_Instances::LoadedResolve::Failed:
                p.memo.known = true;
                break;
            case Document_Instances::LoadedResolve::Unknown:
                p.memo = NumericSourceColumnManager::ResolveMemo();
                break;
            }
        }
    });
}

void Calm_ListView::endPreparedFill()
{
    m_prepared.clear();
    m_nextPrepared = 0;
}

QTreeWidgetItem *Calm_ListView::newItem(QTreeWidget *, QTreeWidgetItem *)
{
    return new myListViewItem(nullptr);
}

} // namespace inwatch
