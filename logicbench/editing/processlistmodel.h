#pragma once
// The rows of the process page's list, without widgets: one row per process
// with the columns Name, Group, Rule and Valid. A row is linked to its
// process only by the name in its first column.
//
// The model holds every row in the list's order; the rows a filter hides
// are not among the rows it shows (its QAbstractItemModel rows), keep their
// place among all rows (row()) and come back there. It sorts as the tree
// widget of the page sorted its items, places a row added or changed as that
// did, and keeps the selection and the current row of the list in its own
// selection model, so the edit operations and their tests reach them
// without a view. The page's document owns it; the view
// (logicbench/panel/processlistview.h) shows it and tells it the sort the
// user chose.

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace logicbench {

class cProcess;
class ProcessListModel;

// One row of the process list. Column 3 shows "Valid" or "Not Valid"; a
// row that is not valid is drawn red on yellow, dark red behind it when
// selected. A row made apart from a list belongs to whoever made it until
// it is put into one; a row in a list belongs to the list, and deleting it
// takes it out.
class ProcessListViewItem
{
public:
    // A row for `process` (its name, group and rule; none: empty texts), at
    // its place in `list` (its end while the list does not sort), or apart
    // from any list when `list` is null.
    ProcessListViewItem(ProcessListModel *list, const cProcess *process);
    ~ProcessListViewItem();
    ProcessListViewItem(const ProcessListViewItem &) = delete;
    ProcessListViewItem &operator=(const ProcessListViewItem &) = delete;

    // The list the row is in, or null.
    ProcessListModel *model() const { return m_model; }
    // Its place among all rows of its list (hidden ones included), or -1.
    int place() const { return m_row; }

    QString text(int column) const;
    // A changed text is told to the list (and moves the row to its place
    // when the list sorts by that column).
    void setText(int column, const QString &text);
    QVariant data(int column, int role) const;
    // The columns the row has texts for.
    int columnCount() const { return m_columns; }

    Qt::ItemFlags flags() const { return m_flags; }
    void setFlags(Qt::ItemFlags flags);
    // Shown, and both selectable and enabled.
    bool isSelectable() const;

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
// order.
class ProcessListModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    explicit ProcessListModel(QObject *parent = nullptr);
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
    void setHeaderLabels(const QStringList &labels);

    // The sort the list keeps: a row added goes to its place and a row whose
    // text in that column changes moves to it. Column -1: none (rows are
    // added at the end and stay where they are). Setting it sorts nothing.
    void setSortKey(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // A view that sorts gives the key instead (its sort column while its
    // sorting is on, else -1); none: the key set above.
    using SortKeySource = std::function<int(Qt::SortOrder *order)>;
    void setSortKeySource(SortKeySource source) { m_sortKeySource = std::move(source); }
    // The key in force (-1 while sorting is paused).
    int sortColumn(Qt::SortOrder *order = nullptr) const;
    // While paused (SortingPause) rows are added at the end and stay where
    // they are; the last resume sorts once by the key.
    void pauseSorting() { ++m_paused; }
    void resumeSorting();

    // The selection and the current row of the list (a view shows them).
    QItemSelectionModel *selectionModel() const { return m_selection; }

    int rowTotal() const { return int(m_rows.size()); }
    // A row among all rows (hidden ones included), or null.
    ProcessListViewItem *row(int i) const;
    ProcessListViewItem *shownRow(int i) const;
    QModelIndex indexOf(const ProcessListViewItem *item, int column) const;
    // The row of a cell of this model, or null.
    ProcessListViewItem *rowAt(const QModelIndex &index) const;
    // The row whose name column is `name` (the first such), or null.
    ProcessListViewItem *rowNamed(const QString &name) const;
    // The current row, or null; setCurrent makes a row current without
    // changing the selection.
    ProcessListViewItem *current() const;
    void setCurrent(ProcessListViewItem *item);
    // The selected rows that can be, top to bottom, found from the
    // selection's ranges (asking each of thousands of rows cost more than
    // showing the process).
    QList<ProcessListViewItem *> selectedRows() const;

    // Puts `rows` (in no list) in at the end, in the order given, shown
    // (or hidden as they are); the rows already there stay.
    void appendRows(const QList<ProcessListViewItem *> &rows);
    // Puts one row in at its place when the list sorts, else at the end.
    void insertRow(ProcessListViewItem *item);
    // Takes a row out (not deleted).
    void takeRow(ProcessListViewItem *item);
    // Takes the rows out (not deleted) in one layout change, leaving the
    // rows, the selection and the current row as taking each out would:
    // a removal per row (or per run of rows) renumbered the rows after it
    // and moved every persistent index each time.
    void takeRows(const std::vector<ProcessListViewItem *> &items);
    // Deletes the rows (of this list), as deleting each would.
    void deleteRows(const std::vector<ProcessListViewItem *> &items);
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

    // The order of every row after a stable sort by `column`.
    std::vector<ProcessListViewItem *> sorted(int column, Qt::SortOrder order) const;
    // The rows become `rows` (all of them, a new order or shown set), the
    // persistent indexes following their rows.
    void relayout(std::vector<ProcessListViewItem *> rows);
    void renumber(std::size_t rowsFrom, std::size_t shownFrom);
    bool sortsBy(int column, Qt::SortOrder *order) const;

    QItemSelectionModel *m_selection;
    std::vector<ProcessListViewItem *> m_rows;    // every row, in the list's order
    std::vector<ProcessListViewItem *> m_shown;   // the rows shown, in the same order
    QStringList m_labels;
    int m_columns = 1;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    SortKeySource m_sortKeySource;
    int m_paused = 0;
};

// Suspends the list's sorting while rows are added or many rows change, and
// puts back the sort column and order in force before: the rows are then
// sorted once. A sorted list moves each changed row to its place at once,
// which relays the whole list per row, and a walk over the rows by their
// places would meet a row moved down again and miss the one after it.
class SortingPause
{
public:
    explicit SortingPause(ProcessListModel *list)
        : m_list(list)
    {
        m_list->pauseSorting();
    }
    ~SortingPause() { m_list->resumeSorting(); }
    SortingPause(const SortingPause &) = delete;
    SortingPause &operator=(const SortingPause &) = delete;

private:
    ProcessListModel *m_list;
};

// Rows made apart from the list, in the order the list's sort by the name
// column gives them: the names compared as the list compares texts (by the
// locale), names equal so compared as QString does, rows of equal names in
// the order given.
QList<ProcessListViewItem *> inNameOrder(QList<ProcessListViewItem *> rows);
// The same for names: the positions of `names` in that order.
std::vector<qsizetype> nameOrder(const QStringList &names);

} // namespace logicbench
