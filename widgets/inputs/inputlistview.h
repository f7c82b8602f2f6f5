#pragma once
// The column-managed input list both input editors show: one row per input,
// each column looked after by a column manager that checks and greys out its
// cells. Rows are zelk::InputRow items that remember what failed and are
// drawn in warning colours. A pasted row is checked quietly and handed on
// through newLinePasted; rows the panel loads, creates or edits are checked
// by revalidateRow, whose failing columns report through displayMessage (in
// check order, so the last failing column's message stays). Filling a row
// from an input record is the plug-in's list's own.

#include "widgets/cfg_listview.h"
#include "inputcolumns.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zelk {

class InputListDelegate;

class InputListView : public cfg_ListView, public ColumnManagerCallback
{
    Q_OBJECT

public:
    // What an in-place rename does when its editor loses the focus.
    enum RenameAction { Reject, Accept };

    // A list of columns columns (the managers' places) whose validity
    // column is validColumn and whose name column is nameColumn.
    InputListView(QWidget *parent, const char *name, int columns, int validColumn,
                  int nameColumn = 0);
    ~InputListView() override;

    Q_DISABLE_COPY_MOVE(InputListView)

    // Takes manager as the next in check order, in its column's place.
    void addManager(std::unique_ptr<InputColumnManager> manager);

    // The quiet check of a pasted row: the name cell may be renamed in
    // place, every cell flag set, then every manager's check in check
    // order marks what fails; no message. Result 0.
    int checkRow(QTreeWidgetItem *row);
    // The reporting check of a loaded, created or edited row: every
    // failing column reports its message in check order, so the last one
    // stays. Result 0.
    int revalidateRow(QTreeWidgetItem *row);
    bool isColumnInapplicable(QTreeWidgetItem *row, int column);

    // The manager of column (null where there is none) and the number held.
    InputColumnManager *manager(int column) const;
    int managerCount() const { return int(m_checkOrder.size()); }
    // The managers in check order.
    const std::vector<std::unique_ptr<InputColumnManager>> &checkOrder() const
    {
        return m_checkOrder;
    }
    int validColumn() const { return m_validColumn; }

    // In-place rename of a cell the row allows renaming
    // (InputRow::setRenameEnabled). Only a rename the user finishes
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

    // While held (a module's rows being checked as it opens), what the row
    // checks report is not announced: only the last message is kept, and
    // released to the holder, none when nothing was reported.
    void holdMessages();
    std::optional<QString> releaseMessages();

    // Runs resize (which sets column widths) and has the list take the new
    // widths at once: its scroll bars laid out and its rows repainted
    // once, as for any one resize. The view's own answer to each column's
    // resize is a timer, which comes after the next paint of the list and
    // paints every row in sight again.
    void resizeColumnsAtOnce(const std::function<void()> &resize);

    // A new row of this list's kind, not yet in the list.
    QTreeWidgetItem *makeRow() { return newItem(nullptr, nullptr); }

    // The row of a model index of this list (for its item delegate).
    QTreeWidgetItem *rowOf(const QModelIndex &index) const { return itemFromIndex(index); }

    // A manager's report is kept while the list holds its messages.
    bool keepMessage(const QString &message) override;

signals:
    void newLinePasted(QTreeWidgetItem *row);
    // Also the list's answer to its managers' reports.
    void displayMessage(const QString &message) override;
    // The user finished renaming column of row to text.
    void itemRenamed(QTreeWidgetItem *row, int column, const QString &text);

protected:
    int validateRow(QTreeWidgetItem *item) override;
    // Runs the checks of one row; a list that keeps what one row's checks
    // look up wraps them here.
    virtual void runRowChecks(const QTreeWidgetItem *row, const std::function<void()> &checks);

private:
    friend class InputListDelegate;

    // Announced, or kept while held.
    void report(const QString &message);
    bool m_holding = false;
    std::optional<QString> m_held;

    std::vector<std::unique_ptr<InputColumnManager>> m_checkOrder;
    std::vector<InputColumnManager *> m_byColumn;
    int m_validColumn;
    int m_nameColumn;
    RenameAction m_renameAction = Reject;
    // The row whose rename editor opened last, and its text then.
    QTreeWidgetItem *m_renameRow = nullptr;
    QString m_renameOriginal;
    InputListDelegate *m_delegate = nullptr;
};

} // namespace zelk
