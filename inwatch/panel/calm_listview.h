#pragma once
// The input list of the input editor: one row per input, sixteen columns,
// each looked after by a column manager that fills, checks and greys out its
// cells. The list, its checks, renames, colours and sorting are the input
// editors' shared list (widgets/inputs/inputlistview.h); this one adds its
// managers (in column order, which is its check order) and fills rows from
// device inputs.

#include "config_alarm_utilities/document.h"
#include "widgets/inputs/inputlistview.h"
#include "columnmanagers.h"
#include "mylistviewitem.h"

#include <array>
#include <vector>

class IGetDocuments;

namespace inwatch {

class cInput;

class Calm_ListView : public zelk::InputListView
{
    Q_OBJECT

public:
    // The column managers, reachable under the list's name.
    using ColumnManager = ::inwatch::ColumnManager;
    using ColumnManager_Name = ::inwatch::ColumnManager_Name;
    using ColumnManager_SourceInstance = ::inwatch::ColumnManager_SourceInstance;
    using ColumnManager_SourceDeviceType = ::inwatch::ColumnManager_SourceDeviceType;
    using ColumnManager_SourceParameter = ::inwatch::ColumnManager_SourceParameter;
    using ColumnManager_Type = ::inwatch::ColumnManager_Type;
    using ColumnManager_SignalOn = ::inwatch::ColumnManager_SignalOn;
    using ColumnManager_StateList = ::inwatch::ColumnManager_StateList;
    using ColumnManager_Holdoff = ::inwatch::ColumnManager_Holdoff;
    using ColumnManager_ChatterPeriod = ::inwatch::ColumnManager_ChatterPeriod;
    using ColumnManager_ChatterThreshold = ::inwatch::ColumnManager_ChatterThreshold;
    using ColumnManager_PulsePeriod = ::inwatch::ColumnManager_PulsePeriod;
    using ColumnManager_PulseEdge = ::inwatch::ColumnManager_PulseEdge;
    using ColumnManager_Valid = ::inwatch::ColumnManager_Valid;
    using ColumnManager_SourceType = ::inwatch::ColumnManager_SourceType;
    using ColumnManager_SourceDevNo = ::inwatch::ColumnManager_SourceDevNo;
    using ColumnManager_SourceSlotNo = ::inwatch::ColumnManager_SourceSlotNo;

    explicit Calm_ListView(QWidget *parent = nullptr, const char *name = nullptr);
    ~Calm_ListView() override;

    Q_DISABLE_COPY_MOVE(Calm_ListView)

    // Hands the device-model documents to the managers that look at them.
    void setDocuments(IGetDocuments *documents);
    // Every column's manager fills its cell of row from input.
    void fillRow(const cInput &input, QTreeWidgetItem *row);
    // A module being opened: the instance inputs' devices, slots and
    // driver types, their instances' types and whether their parameters
    // are in those types' descriptions are looked up at once on several
    // threads, for the fillRow calls of the inputs in this order that
    // follow and the check of each row just filled; the descriptions and
    // complex specifications they name are loaded first, each once. So
    // the rows themselves look nothing up in the device model.
    // endPreparedFill() forgets them.
    void prepareFill(const std::vector<const cInput *> &inputs);
    void endPreparedFill();

protected:
    QTreeWidgetItem *newItem(QTreeWidget *view, QTreeWidgetItem *after) override;
    // Keeps what one row's checks look up, for the length of the check.
    void runRowChecks(const QTreeWidgetItem *row, const std::function<void()> &checks) override;

private:
    // The managers that fill cells, in column order.
    std::vector<ColumnManager *> m_fillers;
    std::array<DocumentColumnManager *, 6> m_documentManagers{};
    NumericSourceColumnManager::ResolveMemo m_resolveMemo;
    IGetDocuments *m_documents = nullptr;
    // What prepareFill looked up, in order; the next one fillRow takes.
    struct Prepared
    {
        const cInput *input = nullptr;
        // The input's instance record, once looked up (null: not listed).
        const Document_Instances::Instance *record = nullptr;
        bool recordKnown = false;
        NumericSourceColumnManager::ResolveMemo memo;
        // For the row's checks (ColumnManager::RowMemo).
        bool typeKnown = false;
        QString instanceType;
        signed char parameterFails = -1;
    };
    // Loads, each once, the descriptions and complex specifications that
    // the instances of inputs name and that are not loaded yet (each row
    // would load them on its own otherwise).
    void loadNamedDocuments(const std::vector<const cInput *> &inputs, int chunks);
    std::vector<Prepared> m_prepared;
    size_t m_nextPrepared = 0;
    // The row fillRow filled last from a prepared input, until its check.
    const QTreeWidgetItem *m_filledRow = nullptr;
    const Prepared *m_filledPrepared = nullptr;
    ColumnManager::RowMemo m_rowMemo;
};

} // namespace inwatch
