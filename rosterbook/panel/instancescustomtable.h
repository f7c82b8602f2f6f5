#pragma once
// The instances editor's table: a view over the rows of an
// InstanceTableModel with the cell calls of a table widget (cellText,
// setCellText, the cell signals, whole-row sorting) and the tab-separated
// copy of the selection. Header clicks sort it: the first click on a column
// ascending, each further click on the same column the other way. Sorting
// moves table rows only; the document keeps its order. No row-number
// column.

#include "rosterbook/editing/instancetablemodel.h"

#include <QPoint>
#include <QString>
#include <QTableView>
#include <QTableWidgetSelectionRange>

namespace rosterbook {

class instancesCustomTable : public QTableView
{
    Q_OBJECT

public:
    // A cell of the table as a handle: what a table widget's item gives of
    // it (text, icon, data), read from and written to the model.
    class Cell
    {
    public:
        Cell(instancesCustomTable *table, int row, int column)
            : m_table(table), m_row(row), m_column(column)
        {
        }
        explicit operator bool() const;
        Cell *operator->() { return this; }
        const Cell *operator->() const { return this; }
        int row() const { return m_row; }
        int column() const { return m_column; }
        QString text() const;
        void setText(const QString &text) const;
        QIcon icon() const;
        QVariant data(int role) const;
        Qt::ItemFlags flags() const;

    private:
        instancesCustomTable *m_table;
        int m_row;
        int m_column;
    };

    instancesCustomTable(QWidget *parent, const char *name);
    ~instancesCustomTable() override;

    int sortAscending = 1;     // 1 ascending, 0 descending
    int sortedColumn = -1;     // none yet
    QString tableName;

    InstanceTableModel *rows() const { return m_model; }
    // Shows rows held elsewhere (the editor's model, which outlives the
    // table) instead of the table's own.
    void setRows(InstanceTableModel *rows);

    // The table widget's calls the editor uses.
    int rowCount() const { return m_model->rowCount(); }
    int columnCount() const { return m_model->columnCount(); }
    void setColumnCount(int count) { m_model->setColumns(count); }
    void setHorizontalHeaderLabels(const QStringList &labels) { m_model->setColumnLabels(labels); }
    void setRowCount(int count) { m_model->setRowTotal(count); }
    void removeRow(int row) { m_model->removeRowAt(row); }
    // Removes the rows (ascending, each once) with their selection.
    void removeRows(const QList<int> &rows);
    // The cell, valid while the row is there.
    Cell item(int row, int column) const;
    // The text of a cell; empty past the rows or columns.
    QString cellText(int row, int column) const { return m_model->text(row, column); }
    // Sets the text of a cell (cellChanged unless the table's signals are
    // blocked, and only when the text changes).
    void setCellText(int row, int column, const QString &text);
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    void setCurrentCell(int row, int column, QItemSelectionModel::SelectionFlags command);
    void editItem(const Cell &cell);
    void setRangeSelected(const QTableWidgetSelectionRange &range, bool select);
    QList<QTableWidgetSelectionRange> selectedRanges() const;
    // The selected range holding the current cell, else the last one; all
    // bounds -1 when nothing is selected.
    QTableWidgetSelectionRange currentSelectionRange() const;
    void sortItems(int column, Qt::SortOrder order = Qt::AscendingOrder);
    // Sizes the column to its contents as resizeColumnToContents does, from
    // the texts of the rows Qt would measure, laying out only the widest.
    void fitColumn(int column);

    // Writes an open cell editor's text into its cell and closes it, so a
    // save, apply or close takes what was typed.
    void commitOpenEditor();

public slots:
    void sortColumn(int column);
    void sortColumn(int column, int ascending);
    void sortColumn(int column, int ascending, int wholeRows);
    // The selected cells as lines of tab-separated text on the clipboard.
    void copyToClipboard();

signals:
    // A right click on a cell: row and column (-1 off the cells) and the
    // global position.
    void contextMenuRequested(int row, int column, const QPoint &pos);
    void currentCellChanged(int currentRow, int currentColumn, int previousRow,
                            int previousColumn);
    void cellChanged(int row, int column);
    void cellClicked(int row, int column);
    void cellDoubleClicked(int row, int column);
    // The clipboard changed: whether it holds text.
    void clipboardDataValid(bool valid);

private:
    void connectRows();

    InstanceTableModel *m_model;
};

} // namespace rosterbook
