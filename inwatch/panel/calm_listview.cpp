/*
 * Fills an input list's rows cell by cell through column managers, and can look up per-input data
 * on worker threads before a batch of rows is filled. prepareFill loads any device descriptions
 * and complex specs not yet loaded, then stores each input's instance record, type, parameter
 * check and driver-slot result in m_prepared. fillRow takes those entries in the order the inputs
 * were passed, matching each by address. runRowChecks hands the prepared type and parameter
 * results to the checks of the row just filled through the shared row memo. endPreparedFill drops
 * them.
 */
#include "calm_listview.h"

#include "config_alarm_utilities/document.h"
#include "files/chunks.h"
#include "sdk/interfaces.h"

#include <QSet>

#include <algorithm>

namespace {
// Inputs a thread looks up at least.
constexpr qsizetype kPreparedPerChunk = 512;
} // namespace

namespace inwatch {

Calm_ListView::Calm_ListView(QWidget *parent, const char *name)
    : InputListView(parent, name, InputColumnCount, ColValid, ColName)
{
    // Registers a manager as a filler that shares the row memo; the Name and Valid managers are
    // added without it, so fillRow never calls their fillCell.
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
    // These six read documents and are given the document source in setDocuments.
    m_documentManagers = {instance, deviceType, parameter, sourceType, devNo, slotNo};
    // The three numeric source columns share one resolve memo, so a row's instance parameter is
    // resolved once for all three.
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
    // Prepared results apply only to the row fillRow just filled, and only once: both pointers are
    // cleared below before the checks run.
    if (row == m_filledRow && m_filledPrepared) {
        // Looked up while the module was prepared.
        m_rowMemo.typeKnown = m_filledPrepared->typeKnown;
        m_rowMemo.instanceType = m_filledPrepared->instanceType;
        m_rowMemo.parameterFails = m_filledPrepared->parameterFails;
        // The type cell was just filled from the input's type: "Discrete"
        // or "Analogue" for those two, "Alarm Input" for the third (any
        // other type leaves the cell as it was).
        switch (m_filledPrepared->input->type) {
        case cInput::Discrete:
        case cInput::Analogue:
            m_rowMemo.discreteOrAnalogue = 1;
            break;
        case cInput::AlarmInput:
            m_rowMemo.discreteOrAnalogue = 0;
            break;
        default:
            break;
        }
    }
    // Cleared before the checks, so a nested runRowChecks inside them starts with an empty memo
    // instead of reusing this row's lookups.
    m_filledRow = nullptr;
    m_filledPrepared = nullptr;
    checks();
    // The outer check's memo comes back whole, whatever the inner checks left in it.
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
    // read what prepareFill found).
    m_resolveMemo.known = m_resolveMemo.ok = false;
    m_resolveMemo.taken = nullptr;
    m_filledRow = nullptr;
    m_filledPrepared = nullptr;
    // An entry is used only if the next unused one is for this very input. If one prepared input
    // is never filled, m_nextPrepared stops there, and every later row resolves on its own
    // instead.
    if (m_nextPrepared < m_prepared.size() && m_prepared[m_nextPrepared].input == &input) {
        const Prepared &prepared = m_prepared[m_nextPrepared++];
        m_resolveMemo.taken = &prepared.memo;
        m_filledRow = row;
        m_filledPrepared = &prepared;
    }
    // Only while active do the numeric managers read and write the memo; it is switched off and
    // emptied after the loop so cells filled outside fillRow see nothing of this row.
    m_resolveMemo.active = true;
    const int columns = columnCount();
    // A manager whose column the view does not have fills nothing.
    for (ColumnManager *m : m_fillers) {
        if (m->column < columns)
            m->fillCell(input, row);
    }
    m_resolveMemo.active = m_resolveMemo.known = m_resolveMemo.ok = false;
    m_resolveMemo.taken = nullptr;
}

void Calm_ListView::prepareFill(const std::vector<const cInput *> &inputs)
{
    // Earlier results go first; with no instances document nothing is prepared and every row
    // resolves on its own in fillRow.
    endPreparedFill();
    Document_Instances *instances = m_documents ? m_documents->instances() : nullptr;
    if (!instances)
        return;
    const qsizetype count = qsizetype(inputs.size());
    m_prepared.resize(inputs.size());
    const int chunks = zelk::chunkCount(count, kPreparedPerChunk);
    // Documents are loaded before the threads start, so the lookups below find them loaded.
    loadNamedDocuments(inputs, chunks);
    const DocumentSet_DeviceDescription *descriptions = m_documents->deviceDescriptions();
    zelk::runChunks(chunks, [&](int c) {
        // Chunk c covers count*c/chunks up to count*(c+1)/chunks: with 10 inputs in 3 chunks, the
        // ranges are 0-3, 3-6 and 6-10, so none overlap and each thread writes only its own
        // entries.
        for (qsizetype i = count * c / chunks; i < count * (c + 1) / chunks; ++i) {
            Prepared &p = m_prepared[size_t(i)];
            p.input = inputs[size_t(i)];
            // An input without an instance source keeps a default entry, with typeKnown false.
            if (!p.input->instanceSource)
                continue;
            // The instance's record, once (loadNamedDocuments found it).
            const Document_Instances::Instance *record =
                p.recordKnown ? p.record : instances->instance(p.input->instance);
            // What the row's checks ask: the instance's type, and whether
            // the parameter is in its loaded description.
            p.instanceType = record ? record->type : QString();
            p.typeKnown = true;
            if (const Document_DeviceDescription *description =
                    descriptions && !p.instanceType.isEmpty() ? descriptions->find(p.instanceType) : nullptr;
                description && description->isLoaded())
                p.parameterFails = description->checkParam(p.input->parameter) != 2 ? 1 : 0;
            NumericSourceColumnManager::Resolved &r = p.memo.resolved;
            // The resolver writes device, slot and driver type straight into the entry's memo.
            switch (instances->resolveLoadedDriverSlot(m_documents, record, p.input->instance,
                                                       p.input->parameter, r.device, r.slot,
                                                       r.driverType)) {
            case Document_Instances::LoadedResolve::Resolved:
                p.memo.known = p.memo.ok = true;
                break;
            case Document_Instances::LoadedResolve::Failed:
                p.memo.known = true;
                break;
            case Document_Instances::LoadedResolve::Unknown:
                // Unknown clears the memo, so the numeric columns resolve this input themselves
                // when its row is filled.
                p.memo = NumericSourceColumnManager::ResolveMemo();
                break;
            }
        }
    });
}

void Calm_ListView::loadNamedDocuments(const std::vector<const cInput *> &inputs, int chunks)
{
    Document_Instances *instances = m_documents->instances();
    DocumentSet_DeviceDescription *descriptions = m_documents->deviceDescriptions();
    DocumentSet_ComplexSpec *specs = m_documents->complexSpecs();
    if (!instances || !descriptions)
        return;
    // The names are gathered on the threads (each looks its inputs'
    // instances up), the documents loaded here.
    struct Names
    {
        QSet<QString> types;
        QSet<QString> specs;
    };
    // At least one set of names, even when chunks is zero.
    std::vector<Names> named(size_t(std::max(chunks, 1)));
    const qsizetype count = qsizetype(inputs.size());
    zelk::runChunks(chunks, [&](int c) {
        Names &names = named[size_t(c)];
        for (qsizetype i = count * c / chunks; i < count * (c + 1) / chunks; ++i) {
            const cInput *input = inputs[size_t(i)];
            if (!input->instanceSource)
                continue;
            const Document_Instances::Instance *record = instances->instance(input->instance);
            // The record is stored for prepareFill, which then skips a second lookup.
            m_prepared[size_t(i)].record = record;
            m_prepared[size_t(i)].recordKnown = true;
            if (!record)
                continue;
            const Document_DeviceDescription *description =
                record->type.isEmpty() ? nullptr : descriptions->find(record->type);
            // A type is queued only when its description is missing or not yet loaded.
            if (!record->type.isEmpty() && (!description || !description->isLoaded()))
                names.types.insert(record->type);
            // A complex instance's spec is read once its type is known.
            if (!specs || record->type.isEmpty() || !record->hasComplex || record->complex.isEmpty())
                continue;
            const Document_ComplexSpec *spec = specs->find(record->complex);
            if (!spec || !spec->isLoaded())
                names.specs.insert(record->complex);
        }
    });
    // The threads' sets are merged here after every chunk has run, so duplicates across chunks are
    // loaded once.
    QSet<QString> types;
    QSet<QString> complexes;
    for (const Names &names : named) {
        types.unite(names.types);
        complexes.unite(names.specs);
    }
    // Each file is read and parsed on a thread of its own.
    descriptions->getAll(types.values());
    if (specs)
        specs->getAll(complexes.values());
}

void Calm_ListView::endPreparedFill()
{
    m_prepared.clear();
    m_nextPrepared = 0;
    m_filledRow = nullptr;
    m_filledPrepared = nullptr;
}

QTreeWidgetItem *Calm_ListView::newItem(QTreeWidget *, QTreeWidgetItem *)
{
    // Both arguments are ignored; the item is made without a parent.
    return new myListViewItem(nullptr);
}

} // namespace inwatch
