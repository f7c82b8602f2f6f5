#pragma once
// The input list of the input editor: one row per input, sixteen columns,
// each looked after by a column manager that fills, checks and greys out its
// cells. Rows are myListViewItem items that remember what failed and are
// drawn in warning colours. A pasted row is checked quietly and handed on
// through newLinePasted; rows the panel loads, creates or edits are checked
// by revalidateRow, whose failing columns report through displayMessage.

#include "widgets/cfg_listview.h"
#include "columnmanagers.h"
#include "mylistviewitem.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class IGetDocuments;

namespace inwatch {

class cInput;
class InputListDelegate;

class Calm_ListView : public cfg_ListView, public ColumnManagerCallback
{
    Q_OBJECT

public:
    // The column managers, reachable under the list's name.
    using ColumnManager = inwatch::ColumnManager;
    using ColumnManager_Name = inwatch::ColumnManager_Name;
    using ColumnManager_SourceInstance = inwatch::ColumnManager_SourceInstance;
    using ColumnManager_SourceDeviceType = inwatch::ColumnManager_SourceDeviceType;
    using ColumnManager_SourceParameter = inwatch::ColumnManager_SourceParameter;
    using ColumnManager_Type = inwatch::ColumnManager_Type;
    using ColumnManager_SignalOn = inwatch::ColumnManager_SignalOn;
    using ColumnManager_StateList = inwatch::ColumnManager_StateList;
    using ColumnManager_Holdoff = inwatch::ColumnManager_Holdoff;
    using ColumnManager_ChatterPeriod = inwatch::ColumnManager_ChatterPeriod;
    using ColumnManager_ChatterThreshold = inwatch::ColumnManager_ChatterThreshold;
    using ColumnManager_PulsePeriod = inwatch::ColumnManager_PulsePeriod;
    using ColumnManager_PulseEdge = inwatch::ColumnManager_PulseEdge;
    using ColumnManager_Valid = inwatch::ColumnManager_Valid;
    using ColumnManager_SourceType = inwatch::ColumnManager_SourceType;
    using ColumnManager_SourceDevNo = inwatch::ColumnManager_SourceDevNo;
    using ColumnManager_SourceSlotNo = inwatch::ColumnManager_SourceSlotNo;

    // What an in-place rename does when its editor loses the focus.
    enum RenameAction { Reject, Accept };

    // Places for managers; the last two stay empty.
    static constexpr int kManagerPlaces = 18;

    explicit Calm_ListView(QWidget *parent = nullptr, const char *name = nullptr);
    ~Calm_ListView() override;

    Q_DISABLE_COPY_MOVE(Calm_ListView)

    // Hands the device-model documents to the managers that look at them.
    void setDocuments(IGetDocuments *documents);
    // Every column's manager fills its cell of row from input.
    void fillRow(const cInput &input, QTreeWidgetItem *row);
    // The quiet check of a pasted row: marks, reports nothing. Result 0.
    int checkRow(QTreeWidgetItem *row);
    // The reporting check of a loaded, created or edited row: every
    // failing column reports its message, so the last one stays. Result 0.
    int revalidateRow(QTreeWidgetItem *row);
    bool isColumnInapplicable(QTreeWidgetItem *row, int column);

    // The manager of column (null outside 0..15) and the number in use.
    ColumnManager *manager(int column) const;
    int managerCount() const;

    // In-place rename of a cell the row allows renaming
    // (myListViewItem::setRenameEnabled). Only a rename the user finishes
    // emits itemRenamed; the list's own text changes never do.
    bool startRename(QTreeWidgetItem *row, int column);
    void setDefaultRenameAction(RenameAction action) { m_renameAction = action; }
    RenameAction defaultRenameAction() const { return m_renameAction; }

    // The text the cell had when the rename editor of row last opened; a
    // null string when no rename of that row was started.
    QString renameOriginalText(QTreeWidgetItem *row) const
    {
        return row && row == m_renameRow ? m_renameOriginal : QString();
    }

    // Asked for each pasted row before it is taken (and newLinePasted is
    // emitted); a row it refuses is dropped from the paste. None: every
    // row is taken.
    std::function<bool(QTreeWidgetItem *)> acceptPastedRow;

    // The row of a model index of this list (for its item delegate).
    QTreeWidgetItem *rowOf(const QModelIndex &index) const { return itemFromIndex(index); }

signals:
    void newLinePasted(QTreeWidgetItem *row);
    // Also the list's answer to its managers' reports.
    void displayMessage(const QString &message) override;
    // The user finished renaming column of row to text.
    void itemRenamed(QTreeWidgetItem *row, int column, const QString &text);

protected:
    QTreeWidgetItem *newItem(QTreeWidget *view, QTreeWidgetItem *after) override;
    int validateRow(QTreeWidgetItem *item) override;

private:
    friend class InputListDelegate;

    std::vector<std::unique_ptr<ColumnManager>> m_managers;
    std::array<DocumentColumnManager *, 6> m_documentManagers{};
    NumericSourceColumnManager::ResolveMemo m_resolveMemo;
    ColumnManager::RowMemo m_rowMemo;
    // Keeps what one row's checks look up, for the length of the check.
    class RowMemoScope;
    RenameAction m_renameAction = Reject;
    // The row whose rename editor opened last, and its text then.
    QTreeWidgetItem *m_renameRow = nullptr;
    QString m_renameOriginal;
    InputListDelegate *m_delegate = nullptr;
};

} // namespace inwatch
