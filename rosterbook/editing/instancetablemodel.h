#pragma once
// The rows of an instances editor table as a model: each row its cells as
// text and the id of the element it stands for (column 0's
// Qt::UserRole), and, in the column that shows it, a type mark (tick or
// cross) and whether that cell takes edits. A loaded list's rows are read
// from its listing only when shown, asked for or changed: a list of 50,000
// devices opens without reading 450,000 cells.

#include "rosterbook/records/instancelist.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace rosterbook {

class InstanceTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The type mark of a row: none, the cross (unknown type), the tick.
    enum class Mark : qint8 { None, Invalid, Valid };

    // A row given whole (a load of the groups, New, a paste).
    struct Row
    {
        QStringList cells;
        QString id;
        Mark mark = Mark::None;
        bool markCellLocked = false;   // the marked column's cell takes no edits
    };

    explicit InstanceTableModel(QObject *parent = nullptr);
    ~InstanceTableModel() override;

    // The column that shows the type mark (-1: none), and its two icons.
    void setMarkColumn(int column, const QIcon &valid, const QIcon &invalid);
    int markColumn() const { return m_markColumn; }

    void setColumnLabels(const QStringList &labels);
    void setColumns(int count);
    // Rows without cells (the table's setRowCount), or cut to count.
    void setRowTotal(int count);
    // Every row at once (a load).
    void setRows(std::vector<Row> rows);
    // Every row of a listing at once; a row's cells are read from it when
    // first shown, asked for or changed, a sort reads only its column.
    void setListedRows(std::shared_ptr<const ListedRows> listed);
    int appendRow(Row row);
    void removeRowAt(int row);
    // Removes the rows (ascending, each once) in one step: one removal for
    // a run of neighbouring rows, one layout change for several runs (the
    // persistent indexes of the rows gone become invalid). Removing many
    // rows one by one moved every row after each of them again.
    void removeRowsAt(const QList<int> &rows);

    QString text(int row, int column) const;
    // Sets the text; false when it was the same (nothing is signalled then).
    bool setText(int row, int column, const QString &text);
    QString rowId(int row) const;
    void setRowId(int row, const QString &id);
    Mark mark(int row) const;
    void setMark(int row, Mark mark, bool cellLocked);
    // Every row's mark at once (a new type list), decided by valid(type)
    // (a row not read yet: when it is read; valid is kept until then).
    void markAll(std::function<bool(const QString &)> valid, bool cellLocked);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // A stable sort of the rows on the column's text (code-unit order, as a
    // table widget sorts its items); the rows keep their selection.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    // The text of a row once read from the listing or given.
    struct Text
    {
        QStringList cells;
        QString id;
    };
    // A row as held: 16 bytes until its text is read, so a listing of
    // 500,000 rows takes 8 MB here, not the 32 MB of a row held whole
    // (on this machine each fresh page of them cost a fault in the open).
    struct Held
    {
        std::unique_ptr<Text> text;   // null: not read yet, or no cells
        // A row of the listing not read yet (-1: text is given, or none);
        // read when something first needs its cells.
        int listed = -1;
        Mark mark = Mark::None;
        bool markCellLocked = false;
        bool markPending = false;   // mark decided by the last markAll's test once read
    };

    static Held held(Row row);
    // The row with its text read (made empty for a row without cells).
    Text &readRow(int row) const;
    // The mark of the row, decided now when it waits for its text.
    const Held &markedRow(int row) const;

    mutable std::vector<Held> m_rows;
    std::shared_ptr<const ListedRows> m_listed;
    std::function<bool(const QString &)> m_markValid;
    QStringList m_labels;
    int m_columns = 0;
    int m_markColumn = -1;
    QIcon m_valid;
    QIcon m_invalid;
};

} // namespace rosterbook
