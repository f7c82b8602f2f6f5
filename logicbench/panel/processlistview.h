#pragma once
// The view of the process page's list: a flat tree view over the rows of a
// ProcessListModel (logicbench/editing/processlistmodel.h), which the page's
// document owns. The view tells the model the sort the user chose, shows the
// model's selection, draws the rows' colours and runs the in-place rename
// (Enter only). It keeps the few calls of a tree widget the page's tests
// and scripts read the list with (topLevelItem, itemText, ...).

#include "logicbench/editing/processlistmodel.h"
#include "logicbench/panel/rowcolours.h"

#include <QHeaderView>
#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

#include <functional>
#include <vector>

namespace logicbench {

class ProcessListView : public QTreeView
{
    Q_OBJECT

public:
    // A view over a model of its own.
    explicit ProcessListView(QWidget *parent = nullptr, const char *name = nullptr,
                             Qt::WindowFlags flags = {});
    // A view over `model` (not owned; it outlives the view).
    ProcessListView(ProcessListModel *model, QWidget *parent, const char *name = nullptr);
    ~ProcessListView() override;

    // --- the calls of a tree widget the tests use ----------------------------
    void setColumnCount(int columns);
    int columnCount() const;
    void setHeaderLabels(const QStringList &labels);
    // Every row, hidden ones included, in the list's order.
    Q_INVOKABLE int topLevelItemCount() const;
    ProcessListViewItem *topLevelItem(int row) const;
    int indexOfTopLevelItem(const ProcessListViewItem *item) const;
    void addTopLevelItem(ProcessListViewItem *item);
    void addTopLevelItems(const QList<ProcessListViewItem *> &items);
    void clear();
    ProcessListViewItem *currentItem() const;
    void setCurrentItem(ProcessListViewItem *item, int column = 0);
    void setCurrentItem(ProcessListViewItem *item, int column, QItemSelectionModel::SelectionFlags command);
    ProcessListViewItem *itemAt(const QPoint &pos) const;
    void scrollToItem(const ProcessListViewItem *item, ScrollHint hint = EnsureVisible);
    void editItem(ProcessListViewItem *item, int column = 0);
    // The selected rows, in the order they were selected (as a tree widget
    // gives them).
    QList<ProcessListViewItem *> selectedItems() const;
    ProcessListViewItem *itemFromIndex(const QModelIndex &index) const;
    QModelIndex indexFromItem(const ProcessListViewItem *item, int column = 0) const;
    // For scripts and tests outside the plug-in: a cell of any row (hidden
    // ones included) and whether the row is hidden.
    Q_INVOKABLE QString itemText(int row, int column) const;
    Q_INVOKABLE bool isItemHidden(int row) const;

    // Puts rows made apart from the list in at its end in the order given
    // (the list must not sort, or they must be in its order).
    void appendRows(const QList<ProcessListViewItem *> &rows);
    // Deletes the rows (of this list), as deleting each would.
    void deleteRows(const std::vector<ProcessListViewItem *> &rows);
    // Shows the rows `shown` passes, hides the others (not selectable); the
    // selection is cleared first.
    void showRows(const std::function<bool(const ProcessListViewItem *)> &shown);

    // The text the row showed when its in-place rename began.
    QString editOriginalText() const { return m_editOriginal; }

    // Turns sorting on by `column` in ascending order over rows already in
    // that order (as inNameOrder gives them): the list is not sorted again.
    void setSortedAscending(int column);

    // Sizes a column to its contents as resizeColumnToContents does,
    // laying out only the texts estimated widest (zelk::resizeColumnToTexts).
    void resizeColumnToTexts(int column);
    // Lays the rows out now if a layout waits, so that what follows from it
    // (the scroll bars shown or hidden) is settled before the list paints,
    // not found while it paints and painted in one more pass.
    void layOutWaitingRows() { executeDelayedItemsLayout(); }

    ProcessListModel *listModel() const { return m_model; }

signals:
    // As a tree widget's.
    void itemSelectionChanged();
    void itemDoubleClicked(ProcessListViewItem *item, int column);
    // An in-place rename was confirmed with Enter: the row, the column and
    // the new text (already in the row).
    void itemRenamed(ProcessListViewItem *item, int column, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

protected slots:
    void commitData(QWidget *editor) override;

private:
    void setUp(const char *name);

    ProcessListModel *m_model;
    QPersistentModelIndex m_editIndex;
    QString m_editOriginal;
};

// Leaving the in-place editor of the list any other way than with Enter
// (focus moving elsewhere) abandons the rename.
// It draws the rows' selected colours as the panel's lists do.
class RenameDelegate : public SelectionColourDelegate
{
    Q_OBJECT

public:
    using SelectionColourDelegate::SelectionColourDelegate;

    // Whether the editor was left with Enter since the last call.
    bool takeConfirmed()
    {
        const bool was = m_confirmed;
        m_confirmed = false;
        return was;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool m_confirmed = false;
};

// The Home and End keys: the first (last) row that is shown and selectable
// is scrolled into view, selected and made current; with `clearFirst` the
// selection is cleared before.
void selectFirstRow(ProcessListView *view, bool clearFirst);
void selectLastRow(ProcessListView *view, bool clearFirst);

} // namespace logicbench
