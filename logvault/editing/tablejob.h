#pragma once
// The table editor's work on a borrowed connection (as StatementJob): the
// list of tables, a whole table read into compact storage (with its key),
// and row writes. A write counts as done only when it touched exactly one
// row: an UPDATE runs in a transaction and is rolled back otherwise. Table
// and column names reach a statement only through identifier quoting;
// every value is bound.

#include "connectionthread.h"
#include "dbfailure.h"
#include "tabledata.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <memory>

namespace logvault {

struct KeyRanges;

// One row to write: an INSERT of the set columns, or an UPDATE of them
// where the row matches (the key's values, or every original value; a null
// matches with IS NULL).
struct RowWrite
{
    bool insert = false;
    int row = -1;
    QStringList setColumns;
    QVariantList setValues;
    QStringList whereColumns;
    QVariantList whereValues;
};

struct RowWriteResult
{
    bool ok = false;
    int rowsAffected = -1;
    DbFailure failure = DbFailure::None;
    QString reason;
    bool hasAfter = false;                // `after` holds the row as written
    std::vector<TableCell> after;
};

class TableJob : public ConnectionThread
{
    Q_OBJECT

public:
    enum Kind { ListTables, Read, Write };

    // mysqlQuoting: the server is MySQL or MariaDB (names in backticks,
    // doubled inside); otherwise the driver's identifier escaping.
    TableJob(const QString &connectionName, Kind kind, bool mysqlQuoting);
    ~TableJob() override;
    Q_DISABLE_COPY_MOVE(TableJob)

    Kind kind() const { return m_kind; }
    // Read: the table, and the column to order by (-1: none).
    void setRead(const QString &table, const QString &orderColumn = QString(),
                 Qt::SortOrder order = Qt::AscendingOrder);
    // Write: the rows; `columns` lets a written row be read back.
    void setWrites(const QString &table, const QList<TableColumn> &columns, const QList<RowWrite> &writes);

    // After `finished`.
    const QStringList &tables() const { return m_tables; }
    std::shared_ptr<TableData> data() const { return m_data; }
    const QList<RowWriteResult> &writeResults() const { return m_writeResults; }
    DbFailure failure() const { return m_failure; }     // of a list or read
    QString reason() const { return m_reason; }
    bool connectionLost() const { return m_lost; }
    // Whether the rows of a read came through the client library directly.
    bool readNatively() const { return m_readNatively; }
    // Asks a running read to stop early (the page no longer wants it).
    void cancel() { m_cancelled = true; }

    // A name as it goes into a statement.
    static QString quoteMySql(const QString &name);
    // Tests: runs on a read's thread once it has taken the table's columns
    // (and, through ODBC, decided whether to read it in key ranges), before
    // the rows are read (empty: nothing). Set while no job runs.
    static void setAfterColumnsForTests(std::function<void()> hook);

protected:
    void run() override;

private:
    QString quoted(const QString &name) const;
    // For MySQL and MariaDB: one value per row, every column packed by the
    // server as its text (binary ones as their bytes), read with
    // TableData::unpack.
    QString packedColumns(const QList<TableColumn> &columns) const;
    void runRead(QSqlDatabase &db);
    // The table's primary key columns, in their order.
    QStringList primaryKey(QSqlDatabase &db) const;
    // Whether the table may be read in ranges of its key `key` (nothing
    // when not: keyColumn -1).
    KeyRanges keyRanges(QSqlDatabase &db, const TableData &data, const QString &key) const;
    void runWrites(QSqlDatabase &db);
    void fail(const QSqlError &error, qint64 elapsedMs);

    Kind m_kind;
    bool m_mysqlQuoting;
    QString m_table;
    QString m_orderColumn;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QList<TableColumn> m_columns;
    QList<RowWrite> m_writes;

    QStringList m_tables;
    std::shared_ptr<TableData> m_data;
    QList<RowWriteResult> m_writeResults;
    DbFailure m_failure = DbFailure::None;
    QString m_reason;
    bool m_lost = false;
    bool m_readNatively = false;
    std::atomic<bool> m_cancelled{false};
};

} // namespace logvault
