/*
 * Stores each table row as one byte string: for each cell a kind byte, then, for Text and Bytes
 * only, a variable-length byte count and the bytes. Rows are built in three ways: readRow turns a
 * query's values into cells for encode, unpack parses a row the server packed into one value, and
 * fromCells writes directly from raw client buffers. cell and row decode the whole stored row on
 * every call. setColumns has to run before any of these readers, because each one walks the
 * columns list and its binary, dateTime and plain flags.
 */
#include "tabledata.h"

#include <QDateTime>
#include <QSqlField>
#include <QSqlQuery>
#include <QVarLengthArray>

#include <cstring>

namespace logvault {

namespace {

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// A cell's length as a row holds it: seven bits a byte, the lowest first,
// the top bit set on every byte but the last (at most five bytes). Written
// at w; returns the end.
char *putLength(char *w, quint32 n)
{
    // Example: 300 is written as 0xAC (the low seven bits, 44, with the top bit set), then 300 >>
    // 7 = 2 as 0x02, so two bytes in all.
    while (n >= 0x80) {
        *w++ = char(0x80 | (n & 0x7f));
        n >>= 7;
    }
    *w++ = char(n);
    return w;
}

quint32 takeLength(const QByteArray &in, qsizetype &at)
{
    quint32 n = 0;
    int shift = 0;
    // Stops at the end of the input or after five bytes (shift reaches 35), returning whatever was
    // gathered so far and never reading past the row.
    while (at < in.size() && shift < 35) {
        const quint8 b = quint8(in.at(at++));
        n |= quint32(b & 0x7f) << shift;
        if (!(b & 0x80))
            break;
        shift += 7;
    }
    return n;
}

bool isBinaryType(QMetaType::Type type) { return type == QMetaType::QByteArray; }

bool isDateTimeType(QMetaType::Type type)
{
    return type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime;
}

// A column whose text is a number, a date or a time. Bit columns are
// numbers to the drivers but their text is raw bytes (the MySQL driver's
// type 16, ODBC's SQL_BIT).
bool isPlainType(const QSqlField &f)
{
    if (f.typeID() == 16 || f.typeID() == -7)
        return false;
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return true;
    default:
        return isDateTimeType(QMetaType::Type(f.metaType().id()));
    }
}

} // namespace

QString TableCell::shown() const
{
    switch (kind) {
    case Text:
        return QString::fromUtf8(data);
    case Bytes:
        return QString::fromLatin1(data.toHex());
    case Null:
    case ZeroDate:
        break;
    }
    return QString();
}

QVariant TableCell::bound() const
{
    switch (kind) {
    case Text:
        return QString::fromUtf8(data);
    case Bytes:
        return data;
    case ZeroDate:
        // A zero date binds as its literal text so that a WHERE can match it, because a QDateTime
        // cannot hold month 0.
        return QStringLiteral("0000-00-00 00:00:00");
    case Null:
        break;
    }
    return QVariant();
}

QList<int> TableData::keyColumns() const
{
    QList<int> keys;
    for (int i = 0; i < columns.size(); ++i) {
        if (columns.at(i).key)
            keys.append(i);
    }
    return keys;
}

QByteArray TableData::encode(const std::vector<TableCell> &cells)
{
    QByteArray out;
    qsizetype size = 0;
    for (const TableCell &c : cells)
        size += 1 + (c.kind == TableCell::Text || c.kind == TableCell::Bytes ? 5 + c.data.size() : 0);
    out.reserve(size);
    for (const TableCell &c : cells) {
        out.append(char(c.kind));
        if (c.kind == TableCell::Text || c.kind == TableCell::Bytes) {
            char length[5];
            // putLength returns its end pointer, so the difference is the number of length bytes
            // it wrote.
            out.append(length, putLength(length, quint32(c.data.size())) - length);
            out.append(c.data);
        }
    }
    out.squeeze();
    return out;
}

QByteArray TableData::unpack(const QByteArray &packed) const
{
    QVarLengthArray<CellBytes, 64> cells(columns.size());
    const char *in = packed.constData();
    const char *end = in + packed.size();
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const TableColumn &col = columns.at(i);
        CellBytes &cell = cells[i];
        // A cell stays NULL (null data) when the input has run out; in a length-prefixed column,
        // on any "N"; in a plain column, on an "N" that ends the input or is followed by ",". A
        // plain NULL skips the "N," pair and any other skips the single "N", each clipped to the
        // bytes left.
        if (in >= end || (*in == 'N' && (!col.plain || in + 1 >= end || in[1] == ','))) {
            in += qMin<qsizetype>(end - in, col.plain ? 2 : 1);
            continue;
        }
        if (col.plain) {
            // A plain cell runs up to the next comma; when there is no comma left, it takes the
            // rest of the input.
            const char *comma = static_cast<const char *>(memchr(in, ',', size_t(end - in)));
            cell.data = in;
            cell.size = (comma ? comma : end) - in;
            in = comma ? comma + 1 : end;
        } else {
            qint64 n = 0;
            // Reads the decimal length, with a cap so the digits cannot overflow, then clips it to
            // the bytes left. Example: two such columns packed as "5:hello3:abc" give "hello" and
            // "abc".
            while (in < end && *in >= '0' && *in <= '9' && n < (qint64(1) << 40))
                n = n * 10 + (*in++ - '0');
            if (in < end && *in == ':')
                ++in;
            n = qMin<qint64>(n, end - in);
            cell.data = in;
            cell.size = qsizetype(n);
            in += n;
        }
    }
    // The cells point into packed, which stays alive for the whole of this call.
    return fromCells(cells.constData());
}

QByteArray TableData::fromCells(const CellBytes *cells) const
{
    // A cell takes at most six bytes more than its own (kind and length):
    // written into a scratch buffer (on the stack for most rows), then
    // copied once into a row of its exact size; shrinking a row in place
    // cost a reallocation per row.
    qsizetype size = 1;
    for (qsizetype i = 0; i < columns.size(); ++i)
        size += 6 + (cells[i].data ? cells[i].size : 0);
    QVarLengthArray<char, 2048> scratch(size);
    char *const out = scratch.data();
    char *w = out;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const TableColumn &col = columns.at(i);
        const CellBytes &cell = cells[i];
        if (!cell.data) {
            *w++ = char(TableCell::Null);
            continue;
        }
        const qsizetype n = cell.size;
        TableCell::Kind kind = col.binary ? TableCell::Bytes : TableCell::Text;
        // A non-binary date column whose text starts with "0000-00-00" becomes ZeroDate and stores
        // no bytes; any time part after it is dropped.
        if (!col.binary && col.dateTime && n >= 10 && memcmp(cell.data, "0000-00-00", 10) == 0)
            kind = TableCell::ZeroDate;
        *w++ = char(kind);
        if (kind == TableCell::ZeroDate)
            continue;
        w = putLength(w, quint32(n));
        memcpy(w, cell.data, size_t(n));
        w += n;
    }
    return QByteArray(out, w - out);
}

std::vector<TableCell> TableData::decode(const QByteArray &row)
{
    std::vector<TableCell> cells;
    qsizetype at = 0;
    while (at < row.size()) {
        TableCell c;
        // The kind byte is taken as it is; any kind other than Text and Bytes is read as having no
        // data.
        c.kind = TableCell::Kind(row.at(at++));
        if (c.kind == TableCell::Text || c.kind == TableCell::Bytes) {
            const quint32 n = takeLength(row, at);
            // mid clips at the row's end, so a length that runs past the row yields the bytes that
            // remain.
            c.data = row.mid(at, qsizetype(n));
            at += qsizetype(n);
        }
        cells.push_back(std::move(c));
    }
    return cells;
}

TableCell TableData::cell(int r, int column) const
{
    if (r < 0 || r >= rowCount())
        return TableCell();
    // Decodes the whole row to reach one cell; a row or column out of range gives a default (Null)
    // cell.
    const std::vector<TableCell> cells = decode(rows[size_t(r)]);
    return column >= 0 && size_t(column) < cells.size() ? cells[size_t(column)] : TableCell();
}

std::vector<TableCell> TableData::row(int r) const
{
    if (r < 0 || r >= rowCount())
        return {};
    return decode(rows[size_t(r)]);
}

void TableData::setRow(int r, const std::vector<TableCell> &cells)
{
    // An out-of-range index changes nothing.
    if (r >= 0 && r < rowCount())
        rows[size_t(r)] = encode(cells);
}

void TableData::appendRow(const std::vector<TableCell> &cells)
{
    rows.push_back(encode(cells));
}

void TableData::setColumns(const QSqlRecord &record)
{
    columns.clear();
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField f = record.field(i);
        TableColumn c;
        c.name = f.name();
        c.type = QMetaType::Type(f.metaType().id());
        c.binary = isBinaryType(c.type);
        c.dateTime = isDateTimeType(c.type);
        // plain depends on the field's driver type ID as well as its metatype, so it is taken from
        // the QSqlField rather than from c.type.
        c.plain = isPlainType(f);
        columns.append(c);
    }
}

std::vector<TableCell> TableData::readRow(const QSqlQuery &query) const
{
    std::vector<TableCell> cells;
    cells.reserve(size_t(columns.size()));
    for (int i = 0; i < columns.size(); ++i) {
        TableCell c;
        // NULL is checked before the value is read, so it stays Null instead of becoming empty
        // text.
        if (query.isNull(i)) {
            cells.push_back(c);
            continue;
        }
        const QVariant v = query.value(i);
        const TableColumn &col = columns.at(i);
        if (col.binary) {
            c.kind = TableCell::Bytes;
            c.data = v.toByteArray();
        } else if (col.dateTime && v.metaType().id() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (dt.isValid()) {
                c.kind = TableCell::Text;
                c.data = dt.toString(kDateTimeFormat).toUtf8();
            } else {
                c.kind = TableCell::ZeroDate;
            }
        } else if (col.dateTime && v.metaType().id() == QMetaType::QDate) {
            const QDate d = v.toDate();
            c.kind = d.isValid() ? TableCell::Text : TableCell::ZeroDate;
            if (d.isValid())
                c.data = d.toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        } else {
            c.kind = TableCell::Text;
            c.data = v.toString().toUtf8();
        }
        cells.push_back(std::move(c));
    }
    return cells;
}

} // namespace logvault
