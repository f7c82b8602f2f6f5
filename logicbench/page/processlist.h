#pragma once
// The process list of the process page: one row per process with the
// columns Name, Group, Rule and Valid. A row is linked to its process only
// by the name in its first column.
//
// The list is a tree view over a model of its rows (a page shows thousands
// of processes; a tree widget made an item of every cell and kept the rows a
// filter hides as the view's own hidden indexes). The view keeps the calls
// of a tree widget the page uses (topLevelItem, currentItem, editItem, ...)
// and hands out its rows, ProcessListViewItem, as the tree widget handed
// out its items. Rows a filter hides are not in the model the view shows:
// they keep their place among all rows (topLevelItem) and come back there.

#include "logicbench/panel/rowcolours.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QList>
#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

#include <array>
#include <functional>
#include <vector>

namespace logicbench {

class cProcess;
class ProcessListModel;
class ProcessListView;

// One row of the process list. Column 3 shows "Valid" or "Not Valid"; a
// row that is not valid is drawn red on yellow, dark red behind it when
// selected. A row made apart from a list belongs to whoever made it until
// it is put into one; a row in a list belongs to the list, and deleting it
// takes it out.
class ProcessListViewItem
{
public:
    // A row for `process` (its name, group and rule; none: empty texts), at
    // its place in `view` (its end while the view does not sort), or apart
    // from any list when `view` is null.
    ProcessListViewItem(ProcessListView *view, const cProcess *process);
    ~ProcessListViewItem();
    ProcessListViewItem(const ProcessListViewItem &) = delete;
    ProcessListViewItem &operator=(const ProcessListViewItem &) = delete;

    // The list the row is in, or null.
    ProcessListView *listView() const;

    QString text(int column) const;
    // A changed text is told to the list (and moves the row to its place
    // when the list sorts by that column).
    void setText(int column, const QString &text);
    QVariant data(int column, int role) const;
    // The columns the row has texts for.
    int columnCount() const { return m_columns; }

    Qt::ItemFlags flags() const { return m_flags; }
    void setFlags(Qt::ItemFlags flags);

    bool isValid() const { return m_valid; }
    // A changed validity moves the row to its place when the list sorts by
    // the Valid column.
    void setValid(bool valid);

    // Hidden rows are not shown and cannot be selected or made current.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);

    bool isSelected() const;
    void setSelected(bool selected);

private:
    friend class ProcessListModel;
    friend class ProcessListView;

    std::array<QString, 3> m_texts;   // Name, Group, Rule
    int m_columns = 0;
    Qt::ItemFlags m_flags;
    bool m_valid = true;
    bool m_hidden = false;
    ProcessListModel *m_model = nullptr;
    int m_row = -1;     // among all rows of the list
    int m_shown = -1;   // among the rows shown (the model's row), -1 hidden
};

// The rows of a process list as a flat model: the rows shown, in the list's
// order. Owned by its view.
class ProcessListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ProcessListModel(ProcessListView *view);
    ~ProcessListModel() override;

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    bool hasChildren(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    // A stable sort of every row (hidden ones too) by the column's text,
    // compared as the tree widget's items compare (by the locale), texts
    // equal so compared as QString does. Runs already in order are merged,
    // so a list in order costs one pass.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setColumnCount(int columns);

    int rowTotal() const { return int(m_rows.size()); }
    ProcessListViewItem *row(int i) const;
    ProcessListViewItem *shownRow(int i) const;
    QModelIndex indexOf(const ProcessListViewItem *item, int column) const;

    // Puts `rows` (in no list) in at the end, in the order given, shown
    // (or hidden as they are); the rows already there stay.
    void appendRows(const QList<ProcessListViewItem *> &rows);
    // Puts one row in at its place when the view sorts, else at the end.
    void insertRow(ProcessListViewItem *item);
    // Takes a row out (not deleted).
    void takeRow(ProcessListViewItem *item);
    // Takes the rows out (not deleted) in one layout change, leaving the
    // rows, the selection and the current row as taking each out would:
    // a removal per row (or per run of rows) renumbered the rows after it
    // and moved every persistent index each time.
    void takeRows(const std::vector<ProcessListViewItem *> &items);
    // Deletes every row.
    void clear();
    // Shows the rows `shown` passes and hides the others, in one change;
    // a row shown is selectable, a hidden one not.
    void showRows(const std::function<bool(const ProcessListViewItem *)> &shown);

private:
    friend class ProcessListViewItem;

    // Told by a row.
    void rowChanged(ProcessListViewItem *item, int first, int last);
    void textChanged(ProcessListViewItem *item, int column);
    // Moves a row whose text in `column` changed to its place when the
    // list sorts by that column.
    void placeChanged(ProcessListViewItem *item, int column);
    void hiddenChanged(ProcessListViewItem *item);
    void columnsSeen(int columns);

    // The order of every row after a stable sort by `column`.
    std::vector<ProcessListViewItem *> sorted(int column, Qt::SortOrder order) const;
    // The rows become `rows` (all of them, a new order or shown set), the
    // persistent indexes following their rows.
    void relayout(std::vector<ProcessListViewItem *> rows);
    void renumber(std::size_t rowsFrom, std::size_t shownFrom);
    bool sortsBy(int column, Qt::SortOrder *order) const;

    ProcessListView *m_view;
    std::vector<ProcessListViewItem *> m_rows;    // every row, in the list's order
    std::vector<ProcessListViewItem *> m_shown;   // the rows shown, in the same order
    QStringList m_labels;
    int m_columns = 1;
};

class ProcessListView : public QTreeView
{
    Q_OBJECT

public:
    explicit ProcessListView(QWidget *parent = nullptr, const char *name = nullptr,
                             Qt::WindowFlags flags = {});
    ~ProcessListView() override;

    // --- the calls of a tree widget the page and its tests use -----------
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

// Suspends the list's sorting while rows are added or many rows change, and
// puts back the sort column and order in force before: the rows are then
// sorted once. A sorted list moves each changed row to its place at once,
// which relays the whole list per row, and a walk over the rows by their
// places would meet a row moved down again and miss the one after it.
class SortingPause
{
public:
    explicit SortingPause(ProcessListView *list)
        : m_list(list)
        , m_enabled(list->isSortingEnabled())
        , m_column(list->header()->sortIndicatorSection())
        , m_order(list->header()->sortIndicatorOrder())
    {
        m_list->setSortingEnabled(false);
    }
    ~SortingPause()
    {
        m_list->setSortingEnabled(m_enabled);
        if (m_enabled)
            m_list->sortByColumn(m_column, m_order);
    }
    SortingPause(const SortingPause &) = delete;
    SortingPause &operator=(const SortingPause &) = delete;

private:
    ProcessListView *m_list;
    bool m_enabled;
    int m_column;
    Qt::SortOrder m_order;
};

// Rows made apart from the list, in the order the list's sort by the name
// column gives them: the names compared as the list compares texts (by the
// locale), names equal so compared as QString does, rows of equal names in
// the order given.
QList<ProcessListViewItem *> inNameOrder(QList<ProcessListViewItem *> rows);
// The same for names: the positions of `names` in that order.
std::vector<qsizetype> nameOrder(const QStringList &names);

// The Home and End keys: the first (last) row that is shown and selectable
// is scrolled into view, selected and made current; with `clearFirst` the
// selection is cleared before.
void selectFirstRow(ProcessListView *view, bool clearFirst);
void selectLastRow(ProcessListView *view, bool clearFirst);

} // namespace logicbench
