#pragma once
// The rows of the database-output page's process list, as a flat item
// model for a tree view: one row per process of the system's
// proc_def.cfg, column 0 the name, 1 the group, 2 to 10 the log settings
// (Device, UserGroup, Level, Ok, Fail, Ack, Ignore, Unknown, Latched).
//
// The log columns show the process records of the open file (a map the
// page owns, looked up by name when a cell is shown); a row whose cells
// were set (the detail fields being edited mirror into the current row)
// shows those until the records are reloaded.
//
// The filter takes rows out of the model rather than hiding them in the
// view: a view keeps hidden rows as persistent indexes in hash sets, whose
// bookkeeping grows faster than the list. Here filtering and sorting are a
// pass over vectors of row numbers, and a change of layout that keeps the
// current and selected rows where they are (a row the filter takes out
// loses them).
//
// Sorting compares the texts of a column as the tree widget's items did
// (letter case counting, stable from the present order); a change to the
// column sorted on sorts the rows again.

#include "logvault/records/cprocess.h"

#include "config_alarm_utilities/modules/processlist.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <unordered_map>
#include <vector>

namespace logvault {

class ProcessFilter;

class ProcessRowModel final : public QAbstractItemModel
{
    Q_OBJECT

public:
    static constexpr int kColumns = 11;
    static constexpr int kFirstLogColumn = 2;
    static constexpr int kLogColumns = kColumns - kFirstLogColumn;
    using LogCells = std::array<QString, kLogColumns>;

    explicit ProcessRowModel(QObject *parent = nullptr);

    QModelIndex index(int row, int column, const QModelIndex &parent = QModelIndex()) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setHeaderLabels(const QStringList &labels);

    // Every process a row, all of them shown, in the order last sorted on
    // (the name's, ascending, at first); no cells set.
    void setRows(const QList<zelk::ProcessEntry> &rows);

    // The records the log columns show (none: empty cells). The map must
    // outlive the model, or be replaced first.
    void setRecords(const ProcessMap *records);
    // The records changed: every row shows its record again, the cells set
    // since are dropped; one change is reported.
    void reloadLogCells();

    // The shown rows (the model's rows).
    QString text(int row, int column) const;
    // Sets a cell of columns 1 to 10 (the names are the rows' keys).
    void setText(int row, int column, const QString &text);
    // The shown row of the first process of this name; -1 when there is
    // none or the filter takes it out.
    int rowOf(const QString &name) const;
    // Whether a process of this name has a row, shown or not.
    bool holds(const QString &name) const;
    // Every row, shown or not.
    int allRowCount() const { return int(m_rows.size()); }

    // Shows exactly the rows whose name passes (names come in ascending
    // order), in the present order.
    void filter(const std::function<bool(const QString &name)> &passes);
    // Shows exactly the rows `filter` passes, a row's record (of those set)
    // read for a level filter only.
    void filter(const ProcessFilter &filter);

private:
    struct Row
    {
        QString name;
        QString group;
    };

    // The text of a row (its storage index) in a column.
    QString cell(int row, int column) const;
    // The log cells of a row as its record gives them (empty without one).
    LogCells recordCells(int row) const;
    // Runs change() between the two halves of a change of layout and
    // moves the persistent indexes with their rows.
    void relayout(const std::function<void()> &change, LayoutChangeHint hint);
    // m_order sorted on the sort column, stable.
    void sortOrder();
    void rebuildShown();
    // The storage index of the first row of this name, or -1.
    int storageOf(const QString &name) const;

    std::vector<Row> m_rows;          // ascending by name
    std::vector<int> m_order;         // every row, in the sort order
    std::vector<int> m_shown;         // the shown rows, in the sort order
    std::vector<int> m_position;      // per row: its shown row, or -1
    std::vector<char> m_passes;       // per row: the filter keeps it
    const ProcessMap *m_records = nullptr;
    std::unordered_map<int, LogCells> m_cellsSet;   // per row: cells set since the last reload
    QStringList m_labels;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

} // namespace logvault
