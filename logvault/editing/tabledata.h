#pragma once
// A database table as the table editor holds it: the columns (names,
// types, key) and the rows in compact storage, one byte string per row
// (about the size of the text it shows), decoded only for the cells asked.
// Read on a statement job, handed to the model when the job has finished.

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class QSqlQuery;

namespace logvault {

struct TableColumn
{
    QString name;
    QMetaType::Type type = QMetaType::QString;
    bool binary = false;     // BLOB, BINARY, VARBINARY: shown as hexadecimal, read-only
    bool dateTime = false;   // shown as "yyyy-MM-dd HH:mm:ss"
    bool key = false;        // a column of the primary key
    bool plain = false;      // numbers, dates and times: their text never holds a ","
};

// One cell as stored.
struct TableCell
{
    enum Kind : char { Null = 0, Text = 1, Bytes = 2, ZeroDate = 3 };
    Kind kind = Null;
    QByteArray data;          // UTF-8 text, or the raw bytes

    bool operator==(const TableCell &o) const { return kind == o.kind && data == o.data; }
    // What the view shows (and copy gives): NULL and a zero date empty, bytes as hex.
    QString shown() const;
    // The value to bind when this cell names a row (WHERE); a zero date as
    // its text.
    QVariant bound() const;
};

// One cell's bytes as a client library hands them over: `data` null for
// NULL, else `size` bytes (text in UTF-8, a binary column's raw bytes).
struct CellBytes
{
    const char *data = nullptr;
    qsizetype size = 0;
};

struct TableData
{
    QString table;
    QList<TableColumn> columns;
    std::vector<QByteArray> rows;

    int rowCount() const { return int(rows.size()); }
    int columnCount() const { return int(columns.size()); }
    QList<int> keyColumns() const;

    TableCell cell(int row, int column) const;
    std::vector<TableCell> row(int row) const;
    void setRow(int row, const std::vector<TableCell> &cells);
    void appendRow(const std::vector<TableCell> &cells);

    // The columns of a result's record (the key marked by the caller).
    void setColumns(const QSqlRecord &record);
    // Reads the query's current row (SELECT *) into a cell list.
    std::vector<TableCell> readRow(const QSqlQuery &query) const;

    // A row the server packed into one value, column after column: a
    // plain column as its text (or "N" for NULL) and a ",", any other as
    // "N" for NULL or the byte length, ":" and the bytes; in this
    // storage's form: no date or number is parsed, no text decoded.
    QByteArray unpack(const QByteArray &packed) const;
    // A row from one CellBytes per column (`cells` holds columnCount()),
    // in this storage's form; a date column's zero date is marked as such.
    QByteArray fromCells(const CellBytes *cells) const;

    static QByteArray encode(const std::vector<TableCell> &cells);
    static std::vector<TableCell> decode(const QByteArray &row);
};

} // namespace logvault
