#pragma once
// The view of the database-output page's process list: a tree view over a
// flat list of one-line rows (logvault::ProcessRowModel) that repaints only
// the rows in sight when many rows change at once.
//
// Opening a module file or refreshing the rows reports one change over
// every row's log columns. The tree view measures each row of such a
// change to find the part of the viewport to repaint, which is a pass
// over tens of thousands of rows for the few dozen in sight; here the
// change is narrowed to the rows the viewport shows before the tree view
// takes it. The rows outside the viewport read their cells when they are
// next painted. The list's cells are not editable, so no editor waits for
// the rows left out; with accessibility active, for a list with rows of
// their own heights, or when the rows in sight cannot be told, the whole
// change goes to the tree view as it came. So does a change that comes
// while the rows wait to be laid out again (after a reset, rows inserted or
// removed, a new model): the tree view then takes no measure of them, and
// finding the rows in sight would lay them out on the spot, once for each
// change of a burst rather than once after it.
//
// The page reads the selection through it as rows and process names.

#include <QList>
#include <QStringList>
#include <QTreeView>

namespace logvault {

class ProcessRowModel;

class ProcessListView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProcessListView(QWidget *parent = nullptr);

    // The rows shown (the view's model).
    ProcessRowModel *rows() const;
    // The selected rows, in the list's order, and their processes' names.
    QList<int> selectedRowNumbers() const;
    QStringList selectedNames() const;
    // Row `row` becomes current and the only row selected.
    void selectRow(int row);
    // No row selected (nothing happens when none is).
    void deselect();

    void setModel(QAbstractItemModel *model) override;
    void reset() override;
    void doItemsLayout() override;

protected:
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                     const QList<int> &roles = QList<int>()) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;
    void rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end) override;

private:
    bool m_layoutPending = true;   // the rows are to be laid out again
};

} // namespace logvault
