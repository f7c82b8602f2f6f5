#pragma once
// The table editor's model, the same for both drivers: it shows a table
// read on a statement job (TableData) and never reaches the server itself.
// An edit or a sort is asked of its owner (editRequested, sortRequested),
// which writes or reads on a job and hands the outcome back.

#include "tabledata.h"

#include <QAbstractTableModel>

#include <memory>

namespace logvault {

class TableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TableModel(QObject *parent = nullptr);
    ~TableModel() override;

    // Shows `data` (none: empty, no columns).
    void setTable(std::shared_ptr<TableData> data);
    const TableData *table() const { return m_data.get(); }
    // A row as the database now holds it.
    void replaceRow(int row, const std::vector<TableCell> &cells);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A changed text asks for a write (editRequested); the cell keeps its
    // stored value until the write has been made.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

signals:
    void editRequested(int row, int column, const QString &text);
    void sortRequested(int column, Qt::SortOrder order);

private:
    std::shared_ptr<TableData> m_data;
};

} // namespace logvault
