#include "nativeread.h"

#include <QRandomGenerator>
#include <QSqlDriver>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <thread>
#include <vector>

#if ZELK_HAVE_MARIADB_CLIENT
#include <mysql.h>
#endif

#if ZELK_HAVE_ODBC_CLIENT
#include <sql.h>
#include <sqlext.h>
#endif

namespace logvault {

namespace {

std::atomic<bool> g_nativeReads{true};
std::atomic<int> g_nativeReadsDone{0};

QSqlError changedTable()
{
    return QSqlError(QStringLiteral("Unable to read the table"),
                     QStringLiteral("The table changed while it was read; choose it again."),
                     QSqlError::StatementError);
}

#if ZELK_HAVE_MARIADB_CLIENT

// The MariaDB client's rows as they arrive (mysql_use_result: nothing is
// held but the row being copied). Its text protocol gives every value as
// the server writes it, binary columns as their bytes, a zero date as
// itself, NULL as a null pointer, each with its length.
NativeRead readMySql(const QSqlDatabase &db, const QString &sql, TableData &data,
                     const std::atomic<bool> &cancelled, QSqlError &error)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "st_mysql*") != 0)
        return NativeRead::Unavailable;
    MYSQL *mysql = *static_cast<MYSQL *const *>(handle.constData());
    if (!mysql)
        return NativeRead::Unavailable;
    const auto failure = [mysql](const char *what) {
        return QSqlError(QString::fromLatin1(what), QString::fromUtf8(mysql_error(mysql)),
                         QSqlError::StatementError, QString::number(mysql_errno(mysql)));
    };
    const QByteArray statement = sql.toUtf8();
    if (mysql_real_query(mysql, statement.constData(), static_cast<unsigned long>(statement.size())) != 0) {
        error = failure("Unable to execute query");
        return NativeRead::Failed;
    }
    MYSQL_RES *result = mysql_use_result(mysql);
    if (!result) {
        error = failure("Unable to read the result");
        return NativeRead::Failed;
    }
    // The columns the page took before the read, by name and in order: a
    // column moved or replaced meanwhile would show one column's values
    // under another's name (and an edit would then find the wrong row).
    const qsizetype columns = data.columns.size();
    bool same = qsizetype(mysql_num_fields(result)) == columns;
    for (qsizetype i = 0; same && i < columns; ++i) {
        const MYSQL_FIELD *field = mysql_fetch_field_direct(result, static_cast<unsigned int>(i));
        same = field && field->name
               && QByteArray(field->name, qsizetype(field->name_length)) == data.columns.at(i).name.toUtf8();
    }
    if (!same) {
        mysql_free_result(result);
        error = changedTable();
        return NativeRead::Failed;
    }
    QVarLengthArray<CellBytes, 64> cells(columns);
    while (!cancelled.load(std::memory_order_relaxed)) {
        const MYSQL_ROW row = mysql_fetch_row(result);
        if (!row)
            break;
        const unsigned long *lengths = mysql_fetch_lengths(result);
        if (!lengths)
            break;
        for (qsizetype i = 0; i < columns; ++i)
            cells[i] = CellBytes{row[i], row[i] ? qsizetype(lengths[i]) : 0};
        data.rows.push_back(data.fromCells(cells.constData()));
    }
    // A read that ended early by an error (a lost connection, a timeout)
    // says so; a cancelled one leaves the rest to mysql_free_result, which
    // reads and drops it so the connection stays usable.
    const bool failed = !cancelled.load(std::memory_order_relaxed) && mysql_errno(mysql) != 0;
    if (failed)
        error = failure("Unable to fetch row");
    mysql_free_result(result);
    return failed ? NativeRead::Failed : NativeRead::Done;
}

#endif // ZELK_HAVE_MARIADB_CLIENT

#if ZELK_HAVE_ODBC_CLIENT

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "the driver manager's wide characters are UTF-16");

// The first diagnostic of a handle as the SQL module's ODBC driver reports
// it: the native error number as the code (the state when there is none).
QSqlError odbcError(SQLSMALLINT type, SQLHANDLE handle, const char *what)
{
    SQLWCHAR state[6] = {};
    SQLWCHAR text[1024] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    QString message, code;
    if (SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, 1, state, &native, text, SQLSMALLINT(std::size(text)), &length))) {
        message = QString::fromUtf16(reinterpret_cast<const char16_t *>(text),
                                     qBound(qsizetype(0), qsizetype(length), qsizetype(std::size(text)) - 1));
        code = native != 0 ? QString::number(native)
                           : QString::fromUtf16(reinterpret_cast<const char16_t *>(state), 5);
    }
    return QSqlError(QString::fromLatin1(what), message, QSqlError::StatementError, code);
}

// A statement's text as the driver manager takes it (valid while `sql` is).
SQLWCHAR *wide(const QString &sql)
{
    return reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(reinterpret_cast<const char16_t *>(sql.utf16())));
}

struct Statement
{
    SQLHSTMT handle = SQL_NULL_HSTMT;
    ~Statement()
    {
        if (handle != SQL_NULL_HSTMT)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
};

// How a column is fetched.
struct OdbcColumn
{
    SQLSMALLINT cType = SQL_C_CHAR;   // SQL_C_CHAR, SQL_C_BINARY, SQL_C_[SU]BIGINT, SQL_C_TIMESTAMP
    SQLLEN width = 0;                 // bytes per value in a bound buffer
};

// The widest value bound in a buffer; a column that may hold more (a TEXT
// or BLOB) makes the read go value by value.
constexpr SQLLEN kBoundWidthLimit = 8192;
constexpr qsizetype kBlockBytes = 1 << 20;
constexpr SQLULEN kBlockRowsLimit = 1024;
constexpr size_t kRingBlocks = 6;
constexpr size_t kStoreThreads = 2;
// Room for a number's or a date's text.
constexpr size_t kTextRoom = 24;

char *writeNumber(char *end, SQLBIGINT value, bool isUnsigned)
{
    unsigned long long v = isUnsigned ? static_cast<unsigned long long>(value)
                                      : (value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                   : static_cast<unsigned long long>(value));
    char *p = end;
    do {
        *--p = char('0' + v % 10);
        v /= 10;
    } while (v);
    if (!isUnsigned && value < 0)
        *--p = '-';
    return p;
}

void writeDigits(char *at, unsigned value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        at[i] = char('0' + value % 10);
        value /= 10;
    }
}

// "yyyy-MM-dd HH:mm:ss" as the server writes it (19 bytes at `at`).
void writeTimestamp(char *at, const SQL_TIMESTAMP_STRUCT &t)
{
    writeDigits(at, unsigned(qBound(0, int(t.year), 9999)), 4);
    at[4] = '-';
    writeDigits(at + 5, qMin(unsigned(t.month), 99u), 2);
    at[7] = '-';
    writeDigits(at + 8, qMin(unsigned(t.day), 99u), 2);
    at[10] = ' ';
    writeDigits(at + 11, qMin(unsigned(t.hour), 99u), 2);
    at[13] = ':';
    writeDigits(at + 14, qMin(unsigned(t.minute), 99u), 2);
    at[16] = ':';
    writeDigits(at + 17, qMin(unsigned(t.second), 99u), 2);
}

// The blocks of rows the driver fills in turn, in one piece of memory and
// laid out alike: the columns are bound once, to the first block, and each
// fetch moves the bind offset to the block it fills.
class BlockRing
{
public:
    BlockRing(const std::vector<OdbcColumn> &columns, SQLULEN rows, size_t blocks)
        : m_rows(rows), m_blocks(blocks), m_status(rows), m_filled(blocks)
    {
        const auto aligned = [](size_t n) { return (n + 63) & ~size_t(63); };
        size_t at = 0;
        for (const OdbcColumn &c : columns) {
            m_valueAt.push_back(at);
            at = aligned(at + size_t(c.width) * rows);
            m_indicatorAt.push_back(at);
            at = aligned(at + sizeof(SQLLEN) * rows);
        }
        m_stride = at;
        // Not zeroed: every value is read within the length the driver
        // wrote for it. (64 bytes more: the first block starts aligned.)
        m_memory.reset(new char[m_stride * blocks + 64]);
        m_base = m_memory.get() + ((64 - reinterpret_cast<quintptr>(m_memory.get()) % 64) % 64);
        for (Filled &f : m_filled)
            f.status.resize(rows);
    }

    size_t blocks() const { return m_blocks; }
    SQLULEN rows() const { return m_rows; }
    size_t stride() const { return m_stride; }
    char *block(size_t k) const { return m_base + m_stride * k; }

    // Binds every column to the first block; SQLFetch fills the block at
    // `offset` bytes from it.
    bool bind(SQLHSTMT stmt, const std::vector<OdbcColumn> &columns, SQLLEN *offset)
    {
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(m_rows), 0))
            || !SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR, offset, 0))
            || !SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &m_fetched, 0))
            || !SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, m_status.data(), 0)))
            return false;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!SQL_SUCCEEDED(SQLBindCol(stmt, SQLUSMALLINT(i + 1), columns[i].cType, m_base + m_valueAt[i],
                                          columns[i].width, reinterpret_cast<SQLLEN *>(m_base + m_indicatorAt[i]))))
                return false;
        }
        return true;
    }

    // What the last fetch put into block `k`: its row count and status
    // (false when a row failed).
    bool keepFetched(size_t k)
    {
        Filled &f = m_filled[k];
        f.rows = qMin(m_fetched, m_rows);
        std::copy(m_status.begin(), m_status.begin() + qsizetype(f.rows), f.status.begin());
        return std::find(f.status.begin(), f.status.begin() + qsizetype(f.rows), SQLUSMALLINT(SQL_ROW_ERROR))
               == f.status.begin() + qsizetype(f.rows);
    }
    void clearFetched() { m_fetched = 0; }

    SQLULEN rowsIn(size_t k) const { return m_filled[k].rows; }
    bool isRow(size_t k, SQLULEN row) const { return m_filled[k].status[row] != SQL_ROW_NOROW; }
    const char *value(size_t k, size_t column, const OdbcColumn &c, SQLULEN row) const
    {
        return block(k) + m_valueAt[column] + size_t(c.width) * row;
    }
    SQLLEN indicator(size_t k, size_t column, SQLULEN row) const
    {
        SQLLEN v;
        memcpy(&v, block(k) + m_indicatorAt[column] + sizeof(SQLLEN) * row, sizeof v);
        return v;
    }

private:
    struct Filled
    {
        SQLULEN rows = 0;
        std::vector<SQLUSMALLINT> status;
    };
    SQLULEN m_rows;
    size_t m_blocks;
    std::vector<size_t> m_valueAt, m_indicatorAt;
    size_t m_stride = 0;
    std::unique_ptr<char[]> m_memory;
    char *m_base = nullptr;
    SQLULEN m_fetched = 0;
    std::vector<SQLUSMALLINT> m_status;
    std::vector<Filled> m_filled;
};

// The rows of block `k` as stored rows, appended to `out`; false when a
// value did not fit its buffer.
bool makeRows(const BlockRing &ring, size_t k, const std::vector<OdbcColumn> &columns, const TableData &data,
              std::vector<QByteArray> &out, CellBytes *cells, char *textRoom)
{
    const SQLULEN rows = ring.rowsIn(k);
    for (SQLULEN row = 0; row < rows; ++row) {
        if (!ring.isRow(k, row))
            continue;
        for (size_t i = 0; i < columns.size(); ++i) {
            const OdbcColumn &c = columns[i];
            const SQLLEN indicator = ring.indicator(k, i, row);
            const char *value = ring.value(k, i, c, row);
            char *text = textRoom + i * kTextRoom;
            if (c.cType == SQL_C_TIMESTAMP) {
                // Bound so only where the column is NOT NULL: the
                // driver reports the zero date as NULL.
                SQL_TIMESTAMP_STRUCT t{};
                if (indicator != SQL_NULL_DATA)
                    memcpy(&t, value, sizeof t);
                writeTimestamp(text, t);
                cells[i] = CellBytes{text, 19};
                continue;
            }
            if (indicator == SQL_NULL_DATA) {
                cells[i] = CellBytes{};
                continue;
            }
            if (c.cType == SQL_C_SBIGINT || c.cType == SQL_C_UBIGINT) {
                SQLBIGINT v = 0;
                memcpy(&v, value, sizeof v);
                char *end = text + kTextRoom;
                const char *begin = writeNumber(end, v, c.cType == SQL_C_UBIGINT);
                cells[i] = CellBytes{begin, end - begin};
                continue;
            }
            // A value longer than its column said would have been cut.
            const SQLLEN room = c.width - (c.cType == SQL_C_CHAR ? 1 : 0);
            if (indicator < 0 || indicator > room)
                return false;
            cells[i] = CellBytes{value, qsizetype(indicator)};
        }
        out.push_back(data.fromCells(cells));
    }
    return true;
}

// Makes the rows of filled blocks on threads of their own while the driver
// fills the next ones: each block's rows are made by one of the threads (a
// row costs about as much to make as the driver takes to fetch it, much of
// it new memory), then added to the table in the blocks' order. Before
// that, while the statement runs, the blocks' memory is touched, so the
// driver's first writes into it cost no page faults.
class BlockStore
{
public:
    BlockStore(const std::vector<OdbcColumn> &columns, TableData &data, const BlockRing &ring, size_t threads)
        : m_columns(columns), m_data(data), m_ring(ring), m_made(ring.blocks())
    {
        for (std::vector<QByteArray> &rows : m_made)
            rows.reserve(ring.rows());
        for (size_t t = 0; t < threads; ++t)
            m_threads.emplace_back([this, t, threads] { run(t, threads); });
    }
    ~BlockStore()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
    }
    Q_DISABLE_COPY_MOVE(BlockStore)

    // The block to fill next, once its rows of the last turn are in the
    // table; -1 when a value did not fit its buffer (nothing more is
    // stored then).
    qsizetype next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] {
            return m_cut || (m_filled - m_added < m_ring.blocks() && m_touched > qMin(m_filled, m_ring.blocks() - 1));
        });
        return m_cut ? -1 : qsizetype(m_filled % m_ring.blocks());
    }
    // Hands the block next() gave over.
    void filled()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            ++m_filled;
        }
        m_changed.notify_all();
    }
    // Waits until the rows of every block handed over are in the table;
    // false when a value did not fit.
    bool finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_cut || m_added == m_filled; });
        return !m_cut;
    }

private:
    // Thread `t` of `threads` makes the rows of blocks t, t + threads, ...
    void run(size_t t, size_t threads)
    {
        if (t == 0) {
            for (size_t k = 0; k < m_ring.blocks(); ++k) {
                char *block = m_ring.block(k);
                for (size_t at = 0; at < m_ring.stride(); at += 4096)
                    block[at] = 0;
                std::unique_lock<std::mutex> lock(m_mutex);
                ++m_touched;
                m_changed.notify_all();
                if (m_quit)
                    return;
            }
        }
        QVarLengthArray<CellBytes, 64> cells(qsizetype(m_columns.size()));
        std::vector<char> text(m_columns.size() * kTextRoom);
        std::unique_lock<std::mutex> lock(m_mutex);
        for (size_t n = t;; n += threads) {
            m_changed.wait(lock, [this, n] { return m_filled > n || m_quit || m_cut; });
            if (m_filled <= n || m_cut)
                return;
            const size_t k = n % m_ring.blocks();
            std::vector<QByteArray> &rows = m_made[k];
            rows.clear();
            lock.unlock();
            const bool made = makeRows(m_ring, k, m_columns, m_data, rows, cells.data(), text.data());
            lock.lock();
            // The blocks' rows go into the table in the order fetched.
            m_changed.wait(lock, [this, n] { return m_added == n || m_cut; });
            if (m_cut || !made) {
                m_cut = true;
                m_changed.notify_all();
                return;
            }
            lock.unlock();
            for (QByteArray &row : rows)
                m_data.rows.push_back(std::move(row));
            rows.clear();
            lock.lock();
            ++m_added;
            m_changed.notify_all();
        }
    }

    const std::vector<OdbcColumn> &m_columns;
    TableData &m_data;
    const BlockRing &m_ring;
    std::vector<std::vector<QByteArray>> m_made;   // per block: its rows, made
    std::mutex m_mutex;
    std::condition_variable m_changed;
    size_t m_touched = 0;   // blocks whose memory was touched
    size_t m_filled = 0;    // blocks handed over
    size_t m_added = 0;     // of them, their rows in the table
    bool m_quit = false;
    bool m_cut = false;
    std::vector<std::thread> m_threads;   // last: started once the rest is set up
};

// Whether the result of `stmt` has the columns the page took before the
// read, by name and in order: a column moved or replaced meanwhile would
// show one column's values under another's name (and an edit would then
// find the wrong row).
bool sameColumns(SQLHSTMT stmt, const TableData &data)
{
    SQLSMALLINT count = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt, &count)) || count != data.columns.size())
        return false;
    for (qsizetype i = 0; i < data.columns.size(); ++i) {
        SQLWCHAR name[256] = {};
        SQLSMALLINT length = 0;
        // One unit less than the buffer: the name always ends with a zero.
        if (SQLColAttributeW(stmt, SQLUSMALLINT(i + 1), SQL_DESC_NAME, name, SQLSMALLINT(sizeof name - sizeof(SQLWCHAR)),
                             &length, nullptr)
            != SQL_SUCCESS)
            return false;
        if (QString::fromUtf16(reinterpret_cast<const char16_t *>(name)) != data.columns.at(i).name)
            return false;
    }
    return true;
}

// A value read with SQLGetData in pieces of any length. False on an error.
bool getValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT cType, QByteArray &value, bool &isNull)
{
    value.clear();
    isNull = false;
    char piece[4096];
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN r = SQLGetData(stmt, column, cType, piece, SQLLEN(sizeof piece), &indicator);
        if (r == SQL_NO_DATA)
            return true;
        if (!SQL_SUCCEEDED(r))
            return false;
        if (indicator == SQL_NULL_DATA) {
            isNull = true;
            return true;
        }
        // What this piece holds: all that is left when it fits, else the
        // piece less a character type's terminating zero.
        const SQLLEN room = SQLLEN(sizeof piece) - (cType == SQL_C_CHAR ? 1 : 0);
        const SQLLEN got = (indicator == SQL_NO_TOTAL || indicator > room) ? room : qMax<SQLLEN>(0, indicator);
        value.append(piece, qsizetype(got));
        if (r == SQL_SUCCESS)
            return true;
    }
}

// How each column of the prepared statement `stmt` is fetched: numbers
// bound as numbers and a NOT NULL DATETIME as a timestamp (the driver
// formats nothing), everything else as text (binary columns as bytes) in
// buffers sized from the column's largest value. `blocks` false: a TEXT or
// BLOB column makes the read go value by value.
void chooseBindings(SQLHSTMT stmt, const TableData &data, std::vector<OdbcColumn> &bound, bool &blocks,
                    qsizetype &rowWidth)
{
    const qsizetype columns = data.columns.size();
    bound.assign(static_cast<size_t>(columns), OdbcColumn());
    blocks = true;
    rowWidth = 0;
    for (qsizetype i = 0; i < columns; ++i) {
        const SQLUSMALLINT number = SQLUSMALLINT(i + 1);
        SQLLEN type = 0, octets = 0, display = 0, isUnsigned = 0, nullable = SQL_NULLABLE, length = 0, scale = 0;
        SQLColAttributeW(stmt, number, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type);
        SQLColAttributeW(stmt, number, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &octets);
        SQLColAttributeW(stmt, number, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &display);
        SQLColAttributeW(stmt, number, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLColAttributeW(stmt, number, SQL_DESC_NULLABLE, nullptr, 0, nullptr, &nullable);
        SQLColAttributeW(stmt, number, SQL_DESC_LENGTH, nullptr, 0, nullptr, &length);
        SQLColAttributeW(stmt, number, SQL_DESC_SCALE, nullptr, 0, nullptr, &scale);
        OdbcColumn &c = bound[size_t(i)];
        const TableColumn &col = data.columns.at(i);
        const bool integer = type == SQL_INTEGER || type == SQL_SMALLINT || type == SQL_TINYINT || type == SQL_BIGINT;
        if (col.binary) {
            c.cType = SQL_C_BINARY;
            c.width = octets;
        } else if (integer && col.plain) {
            c.cType = isUnsigned == SQL_TRUE ? SQL_C_UBIGINT : SQL_C_SBIGINT;
            c.width = SQLLEN(sizeof(SQLBIGINT));
        } else if ((type == SQL_TYPE_TIMESTAMP || type == SQL_TIMESTAMP) && col.dateTime && nullable == SQL_NO_NULLS
                   && length == 19 && scale == 0) {
            // (The SQL module's ODBC driver asks for ODBC 2 behaviour:
            // timestamps are SQL_TIMESTAMP then.)
            c.cType = SQL_C_TIMESTAMP;
            c.width = SQLLEN(sizeof(SQL_TIMESTAMP_STRUCT));
        } else {
            // Room beyond what the column says for a sign, hours past 99
            // and the terminating zero.
            c.cType = SQL_C_CHAR;
            c.width = qMax(qMax(octets, display), length) + 8;
        }
        if (c.width <= 0 || c.width > kBoundWidthLimit)
            blocks = false;
        rowWidth += c.width + SQLLEN(sizeof(SQLLEN));
    }
}

// Makes `stmt` a static cursor (whose result every version of the driver
// stores whole when it runs); false when the driver would not.
bool isStatic(SQLHSTMT stmt)
{
    SQLULEN type = SQL_CURSOR_FORWARD_ONLY;
    return SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, reinterpret_cast<SQLPOINTER>(SQL_CURSOR_STATIC), 0))
           && SQL_SUCCEEDED(SQLGetStmtAttr(stmt, SQL_ATTR_CURSOR_TYPE, &type, 0, nullptr)) && type == SQL_CURSOR_STATIC;
}

// Runs a statement of our own to its end, no rows kept; false on failure.
bool runText(SQLHDBC dbc, const QString &sql)
{
    Statement stmt;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt.handle))) {
        stmt.handle = SQL_NULL_HSTMT;
        return false;
    }
    return SQL_SUCCEEDED(SQLExecDirectW(stmt.handle, wide(sql), SQLINTEGER(sql.size())));
}

// The first row of a statement of our own: its first `count` columns as
// text into `values` (`anyNull`: one was NULL), `parameter` (bytes) bound
// to its one mark where given. False when it failed or gave no row, with
// `error` set.
bool selectRow(SQLHDBC dbc, const QString &sql, QByteArray *values, int count, bool &anyNull, QSqlError &error,
               const QByteArray *parameter = nullptr)
{
    Statement stmt;
    anyNull = false;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt.handle))) {
        stmt.handle = SQL_NULL_HSTMT;
        error = odbcError(SQL_HANDLE_DBC, dbc, "Unable to allocate statement");
        return false;
    }
    // As bytes, as the SQL module binds a name's UTF-8 (the server compares
    // them in the connection's character set).
    SQLLEN length = parameter ? SQLLEN(parameter->size()) : 0;
    bool ok = !parameter
              || SQL_SUCCEEDED(SQLBindParameter(stmt.handle, 1, SQL_PARAM_INPUT, SQL_C_BINARY, SQL_LONGVARBINARY,
                                                SQLULEN(length), 0, const_cast<char *>(parameter->constData()),
                                                length, &length));
    ok = ok && SQL_SUCCEEDED(SQLExecDirectW(stmt.handle, wide(sql), SQLINTEGER(sql.size())))
         && SQL_SUCCEEDED(SQLFetch(stmt.handle));
    for (int i = 0; ok && i < count; ++i) {
        bool isNull = false;
        ok = getValue(stmt.handle, SQLUSMALLINT(i + 1), SQL_C_CHAR, values[i], isNull);
        anyNull = anyNull || isNull;
    }
    if (!ok)
        error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to execute statement");
    return ok;
}

// Rows per range a table is read in, and the most ranges.
constexpr qint64 kRangeRows = 32768;
constexpr qint64 kMostRanges = 64;
// Threads fetching ranges at once, and ranges run ahead of the fetching.
constexpr size_t kRangeThreads = 3;
constexpr size_t kRangesAhead = kRangeThreads + 1;

std::atomic<int> g_rangesForTests{0};
std::atomic<int> g_rangedReadsDone{0};
// Tests: statements run after range g_afterRange's statement.
QStringList g_betweenRanges;
size_t g_afterRange = 0;
void runBetweenRanges(SQLHDBC dbc)
{
    for (const QString &statement : std::as_const(g_betweenRanges))
        runText(dbc, statement);
}

// A table read as one statement per key range, all in one snapshot (a
// transaction with a consistent snapshot, so the rows are those a single
// SELECT would give), in key order. The driver stores a statement's whole
// result before its first row can be fetched, then converts every row as
// it is fetched: here the calling thread runs the ranges' statements one
// after the other, and fetching threads take the ranges whose results are
// stored, one each, fetch them in blocks and make their rows. The calling
// thread adds the ranges' rows to the table in key order and frees each
// statement.
//
// The connection's lock (`m_wire`, a WireLock): the client library's
// fetch of a stored row clears the connection's error fields (number,
// text, SQL state) after each row, without a lock of its own. A fetch
// while a statement runs, is freed or counts its rows could wipe that
// statement's error and a lost connection or a timeout would be reported
// as something else. So running, freeing and counting rows hold the lock
// alone, and so does a fetch that may reach the end of a result (where
// the library marks the connection ready); the other fetches hold it
// shared, one block at a time: fetches of different stored results may
// run together. Those only clear the same fields to the same values at
// the same time (the driver's own lack of locking; no error is lost, as
// no statement runs meanwhile, and a fetch's own failure is kept in its
// statement's diagnostics). The lock lets the calling thread in before
// any further fetch once it waits, so the running of the ranges is never
// held up by the fetching for more than one block.
// A reader-writer lock that lets a waiting writer in before new readers
// (the system's reader-writer lock may prefer readers: three fetching
// threads could then keep the running of the ranges waiting for ever).
// A writer holds `m_gate` while it waits, which new readers must pass.
class WireLock
{
public:
    void lock()
    {
        std::lock_guard<std::mutex> gate(m_gate);
        m_shared.lock();
    }
    void unlock() { m_shared.unlock(); }
    void lock_shared()
    {
        std::lock_guard<std::mutex> gate(m_gate);
        m_shared.lock_shared();
    }
    void unlock_shared() { m_shared.unlock_shared(); }

private:
    std::mutex m_gate;
    std::shared_mutex m_shared;
};

class RangeRead
{
public:
    RangeRead(SQLHDBC dbc, const std::vector<OdbcColumn> &columns, SQLULEN blockRows, TableData &data,
              const std::atomic<bool> &cancelled)
        : m_dbc(dbc), m_columns(columns), m_blockRows(blockRows), m_data(data), m_cancelled(cancelled)
    {
    }
    ~RangeRead()
    {
        stopThreads();
        for (Range &r : m_ranges) {
            if (r.stmt != SQL_NULL_HSTMT)
                SQLFreeHandle(SQL_HANDLE_STMT, r.stmt);
        }
    }
    Q_DISABLE_COPY_MOVE(RangeRead)

    // Reads the ranges of `key` cut at `bounds` (ascending values of the
    // key's type): below the first, between each two, from the last on.
    NativeRead run(const KeyRanges &table, const std::vector<SQLBIGINT> &bounds, bool isUnsigned, QSqlError &error)
    {
        m_ranges.resize(bounds.size() + 1);
        for (size_t t = 0; t < kRangeThreads; ++t)
            m_threads.emplace_back([this] { fetchRanges(); });
        const QString select = QStringLiteral("SELECT * FROM ") + table.table + QStringLiteral(" WHERE ");
        const QString order = QStringLiteral(" ORDER BY ") + table.key;
        const SQLSMALLINT cType = isUnsigned ? SQL_C_UBIGINT : SQL_C_SBIGINT;
        size_t next = 0, added = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] {
                return m_stopped || m_ranges[added].fetched
                       || (next < m_ranges.size() && next - m_fetchedCount < kRangesAhead);
            });
            if (m_stopped)
                break;
            if (m_ranges[added].fetched) {
                // In key order into the table; the statement freed here, as
                // freeing one tells the server.
                std::vector<QByteArray> rows = std::move(m_ranges[added].rows);
                const SQLHSTMT done = m_ranges[added].stmt;
                m_ranges[added].stmt = SQL_NULL_HSTMT;
                lock.unlock();
                {
                    std::lock_guard<WireLock> wire(m_wire);
                    SQLFreeHandle(SQL_HANDLE_STMT, done);
                }
                for (QByteArray &row : rows)
                    m_data.rows.push_back(std::move(row));
                if (++added == m_ranges.size())
                    break;
                continue;
            }
            lock.unlock();
            if (m_cancelled.load(std::memory_order_relaxed))
                break;
            QString sql = select;
            if (next == 0)
                sql += table.key + QStringLiteral(" < ?");
            else if (next == bounds.size())
                sql += table.key + QStringLiteral(" >= ?");
            else
                sql += table.key + QStringLiteral(" >= ? AND ") + table.key + QStringLiteral(" < ?");
            sql += order;
            std::unique_lock<WireLock> wire(m_wire);
            Statement stmt;
            if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, m_dbc, &stmt.handle))) {
                stmt.handle = SQL_NULL_HSTMT;
                error = odbcError(SQL_HANDLE_DBC, m_dbc, "Unable to allocate statement");
                wire.unlock();
                return stop(NativeRead::Failed);
            }
            SQLBIGINT from = next > 0 ? bounds[next - 1] : 0;
            SQLBIGINT below = next < bounds.size() ? bounds[next] : 0;
            SQLUSMALLINT parameter = 1;
            bool bound = isStatic(stmt.handle);
            if (next > 0)
                bound = SQL_SUCCEEDED(SQLBindParameter(stmt.handle, parameter++, SQL_PARAM_INPUT, cType, SQL_BIGINT,
                                                       0, 0, &from, 0, nullptr));
            if (bound && next < bounds.size())
                bound = SQL_SUCCEEDED(SQLBindParameter(stmt.handle, parameter++, SQL_PARAM_INPUT, cType, SQL_BIGINT,
                                                       0, 0, &below, 0, nullptr));
            if (!bound || !SQL_SUCCEEDED(SQLExecDirectW(stmt.handle, wide(sql), SQLINTEGER(sql.size())))) {
                error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to execute statement");
                SQLFreeHandle(SQL_HANDLE_STMT, stmt.handle);
                stmt.handle = SQL_NULL_HSTMT;
                wire.unlock();
                return stop(NativeRead::Failed);
            }
            // Each range is the table the page took (the snapshot holds the
            // table from the first range on; before it, it may change).
            if (!sameColumns(stmt.handle, m_data)) {
                error = changedTable();
                SQLFreeHandle(SQL_HANDLE_STMT, stmt.handle);
                stmt.handle = SQL_NULL_HSTMT;
                wire.unlock();
                return stop(NativeRead::Failed);
            }
            SQLLEN expected = -1;
            if (!SQL_SUCCEEDED(SQLRowCount(stmt.handle, &expected)))
                expected = -1;
            if (next == g_afterRange)
                runBetweenRanges(m_dbc);
            wire.unlock();
            lock.lock();
            m_ranges[next].stmt = stmt.handle;
            m_ranges[next].expected = expected;
            m_ranges[next].ran = true;
            stmt.handle = SQL_NULL_HSTMT;
            ++next;
            lock.unlock();
            m_changed.notify_all();
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool cut = m_cut;
        const QSqlError fetchError = m_error;
        lock.unlock();
        if (cut)
            return stop(NativeRead::Unavailable);
        if (fetchError.isValid()) {
            error = fetchError;
            return stop(NativeRead::Failed);
        }
        return stop(NativeRead::Done);
    }

private:
    struct Range
    {
        SQLHSTMT stmt = SQL_NULL_HSTMT;   // run, its result stored by the driver
        SQLLEN expected = -1;             // its rows, as the driver counts them
        bool ran = false;
        bool fetched = false;
        std::vector<QByteArray> rows;
    };

    NativeRead stop(NativeRead outcome)
    {
        stopThreads();
        return outcome;
    }
    void stopThreads()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_changed.notify_all();
        for (std::thread &t : m_threads)
            t.join();
        m_threads.clear();
    }

    // A fetching thread: the next range whose statement has run, fetched in
    // blocks into rows.
    void fetchRanges()
    {
        BlockRing ring(m_columns, m_blockRows, 1);
        SQLLEN offset = 0;
        QVarLengthArray<CellBytes, 64> cells(qsizetype(m_columns.size()));
        std::vector<char> text(m_columns.size() * kTextRoom);
        for (;;) {
            // Ranges are run in order, so they are taken in order.
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [this] {
                return m_stopped || (m_nextToFetch < m_ranges.size() && m_ranges[m_nextToFetch].ran);
            });
            if (m_stopped)
                return;
            Range &range = m_ranges[m_nextToFetch++];
            const SQLHSTMT stmt = range.stmt;
            const SQLLEN expected = range.expected;
            lock.unlock();

            std::vector<QByteArray> rows;
            bool made = ring.bind(stmt, m_columns, &offset);
            QSqlError error;
            if (!made)
                error = odbcError(SQL_HANDLE_STMT, stmt, "Unable to set up the read");
            SQLLEN got = 0;
            while (made && !m_cancelled.load(std::memory_order_relaxed) && !m_stopped) {
                ring.clearFetched();
                // Never while a statement runs, is freed or counts its rows
                // (the fetch clears the connection's error fields); alone
                // when it may reach the end of the result (the client
                // library notes the end on the connection), else beside
                // the other fetches. See the class's comment.
                SQLRETURN r = SQL_ERROR;
                bool fetchedOk = false;
                const auto fetch = [&] {
                    r = SQLFetch(stmt);
                    fetchedOk = r == SQL_NO_DATA || (ring.keepFetched(0) && SQL_SUCCEEDED(r));
                    if (!fetchedOk)
                        error = odbcError(SQL_HANDLE_STMT, stmt, "Unable to fetch row");
                };
                if (expected < 0 || got + SQLLEN(m_blockRows) >= expected) {
                    std::lock_guard<WireLock> wire(m_wire);
                    fetch();
                } else {
                    std::shared_lock<WireLock> wire(m_wire);
                    fetch();
                }
                if (!fetchedOk) {
                    made = false;
                    break;
                }
                if (r == SQL_NO_DATA)
                    break;
                got += SQLLEN(ring.rowsIn(0));
                // More rows than the driver stored for the statement: one
                // the driver let go of when it connected again (seen: a row
                // at a time with "Commands out of sync", never the end).
                const bool overrun = expected >= 0 && got > expected;
                if (overrun)
                    qWarning("Table editor: a range gave more rows than its result holds (the connection was made "
                             "again?); the table is read with one statement");
                if (overrun || !makeRows(ring, 0, m_columns, m_data, rows, cells.data(), text.data())) {
                    made = false;
                    lock.lock();
                    m_cut = true;
                    lock.unlock();
                    break;
                }
            }
            // Nothing of this thread's stays pointed at.
            SQLFreeStmt(stmt, SQL_UNBIND);
            SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_OFFSET_PTR, nullptr, 0);
            SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
            SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
            lock.lock();
            if (error.isValid() && !m_error.isValid())
                m_error = error;
            if (!made || m_cancelled.load(std::memory_order_relaxed)) {
                m_stopped = true;
            } else {
                range.rows = std::move(rows);
                range.fetched = true;
                ++m_fetchedCount;
            }
            lock.unlock();
            m_changed.notify_all();
        }
    }

    SQLHDBC m_dbc;
    const std::vector<OdbcColumn> &m_columns;
    SQLULEN m_blockRows;
    TableData &m_data;
    const std::atomic<bool> &m_cancelled;
    std::vector<Range> m_ranges;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    WireLock m_wire;   // see the class's comment
    size_t m_nextToFetch = 0;
    size_t m_fetchedCount = 0;
    std::atomic<bool> m_stopped{false};   // set under m_mutex
    bool m_cut = false;   // rows not to be taken as they came: read with one statement
    QSqlError m_error;
    std::vector<std::thread> m_threads;
};

// Where the ranges of a table's key are cut: `count` ranges of about the
// same span of values between the key's least and greatest value. The
// values as the key's type holds them (unsigned ones in the same bits).
std::vector<SQLBIGINT> rangeBounds(const QByteArray &least, const QByteArray &greatest, bool isUnsigned,
                                   qint64 count)
{
    bool ok1 = false, ok2 = false;
    quint64 lo = 0, hi = 0;
    if (isUnsigned) {
        lo = least.toULongLong(&ok1);
        hi = greatest.toULongLong(&ok2);
    } else {
        lo = quint64(least.toLongLong(&ok1));
        hi = quint64(greatest.toLongLong(&ok2));
    }
    std::vector<SQLBIGINT> bounds;
    if (!ok1 || !ok2 || count < 2)
        return bounds;
    const quint64 span = hi - lo;   // the values' distance, also across 0 for signed keys
    if (!isUnsigned ? qint64(hi) < qint64(lo) : hi < lo)
        return bounds;
    const quint64 step = span / quint64(count) + 1;
    for (quint64 offset = step; offset <= span; offset += step) {
        bounds.push_back(SQLBIGINT(lo + offset));
        if (offset > std::numeric_limits<quint64>::max() - step)
            break;
    }
    return bounds;
}

// Whether a read in key ranges may go on after its transaction's first
// statement on the table (from which on the table's metadata lock keeps
// its engine until the COMMIT): the table is still on InnoDB (another
// client may have changed its engine since it was checked: then each range
// would see the rows of its own moment) and the transaction is open.
// `session`: the session's id and a mark of its own (a user variable set
// to a random number; a session made again, even under the same id after
// the server started again, has none), for stillInSnapshot.
enum class SnapshotCheck { Held, Lost, NotRun };
SnapshotCheck checkSnapshot(SQLHDBC dbc, const KeyRanges &table, QByteArray &session)
{
    QByteArray row[3];
    bool anyNull = false;
    QSqlError error;
    const QByteArray name = table.name.toUtf8();
    if (!selectRow(dbc,
                   QStringLiteral("SELECT ENGINE, CONNECTION_ID(), @@in_transaction FROM INFORMATION_SCHEMA.TABLES "
                                  "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"),
                   row, 3, anyNull, error, &name)) {
        qDebug("Table editor: the snapshot of %s could not be confirmed (%s); it is read with one statement",
               qPrintable(table.table), qPrintable(error.text()));
        return SnapshotCheck::NotRun;
    }
    if (anyNull || row[0].compare("InnoDB", Qt::CaseInsensitive) != 0) {
        qWarning("Table editor: %s is no longer on InnoDB (its engine changed); it is read with one statement",
                 qPrintable(table.table));
        return SnapshotCheck::Lost;
    }
    if (row[2] != "1") {
        qWarning("Table editor: the read of %s in key ranges has no snapshot (the connection was made again?); "
                 "it is read with one statement",
                 qPrintable(table.table));
        return SnapshotCheck::Lost;
    }
    const QByteArray mark = QByteArray::number(QRandomGenerator::system()->generate64());
    if (!runText(dbc, QStringLiteral("SET @zelk_ranged_read = ") + QString::fromLatin1(mark))) {
        qDebug("Table editor: the session of %s could not be marked; it is read with one statement",
               qPrintable(table.table));
        return SnapshotCheck::NotRun;
    }
    session = row[1] + ' ' + mark;
    return SnapshotCheck::Held;
}

// Whether every range ran in the transaction that began the read: the same
// session (a driver that connects again between ranges runs the later ones
// in a new session, outside the snapshot), its transaction still open.
bool stillInSnapshot(SQLHDBC dbc, const QByteArray &session)
{
    QByteArray row[3];
    bool anyNull = false;
    QSqlError error;
    return selectRow(dbc, QStringLiteral("SELECT CONNECTION_ID(), CAST(@zelk_ranged_read AS CHAR), @@in_transaction"),
                     row, 3, anyNull, error)
           && !anyNull && row[0] + ' ' + row[1] == session && row[2] == "1";
}

// The ranged read of a table (RangeRead) when it applies: the key is an
// integer bound as a number, the connection holds no transaction of its
// own, it is the MariaDB driver's and gives static cursors, and the table
// is large (or tests ask). Nothing when it does not apply: the caller
// reads with one statement. Unavailable (no rows added) when the ranges
// would not share one snapshot or their rows could not be taken.
std::optional<NativeRead> readInRanges(SQLHDBC dbc, const KeyRanges &table, const std::vector<OdbcColumn> &bound,
                                       SQLULEN blockRows, TableData &data, const std::atomic<bool> &cancelled,
                                       QSqlError &error)
{
    if (table.keyColumn < 0 || size_t(table.keyColumn) >= bound.size())
        return std::nullopt;
    const SQLSMALLINT keyType = bound[size_t(table.keyColumn)].cType;
    if (keyType != SQL_C_SBIGINT && keyType != SQL_C_UBIGINT)
        return std::nullopt;
    const qint64 count = g_rangesForTests > 0 ? qint64(g_rangesForTests)
                                              : qMin(kMostRanges, table.estimatedRows / kRangeRows);
    if (count < 2)
        return std::nullopt;
    SQLULEN autocommit = SQL_AUTOCOMMIT_OFF;
    if (!SQL_SUCCEEDED(SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &autocommit, 0, nullptr))
        || autocommit != SQL_AUTOCOMMIT_ON)
        return std::nullopt;
    // Another driver may fetch from the server while another statement
    // runs: only the driver whose fetching of a stored result was checked.
    char driver[64] = {};
    SQLSMALLINT driverLength = 0;
    if (!SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_DRIVER_NAME, driver, SQLSMALLINT(sizeof driver), &driverLength))
        || !QByteArray(driver).toLower().contains("maodbc"))
        return std::nullopt;
    {
        Statement probe;
        if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &probe.handle))) {
            probe.handle = SQL_NULL_HSTMT;
            return std::nullopt;
        }
        if (!isStatic(probe.handle))
            return std::nullopt;
    }
    // One snapshot for every range: the rows a single SELECT would give.
    if (!runText(dbc, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"))
        || !runText(dbc, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT")))
        return std::nullopt;
    struct Commit
    {
        SQLHDBC dbc;
        // A COMMIT that fails leaves no transaction open behind the page's
        // later statements (they run in autocommit mode): roll it back.
        ~Commit()
        {
            if (!runText(dbc, QStringLiteral("COMMIT")) && !runText(dbc, QStringLiteral("ROLLBACK")))
                qWarning("Table editor: the read's snapshot could not be ended (COMMIT and ROLLBACK failed)");
        }
    } commit{dbc};

    // The key's least and greatest value as text (NULL: no rows), and
    // whether a row has no key value: the key was the table's primary key
    // when the page chose it, but another client may have changed it since,
    // and no range reaches a row without one (on a key that cannot be null
    // the server answers that without reading a row).
    QByteArray ends[3];
    bool empty = false;
    if (!selectRow(dbc,
                   QStringLiteral("SELECT MIN(%1), MAX(%1), EXISTS(SELECT 1 FROM %2 WHERE %1 IS NULL) FROM %2")
                       .arg(table.key, table.table),
                   ends, 3, empty, error))
        return NativeRead::Failed;
    // The table held from here to the COMMIT, the snapshot's session known.
    // Once the ranges may have read outside one snapshot (or the session
    // changed), their rows are dropped and the SQL module reads the table
    // with one statement of its own.
    QByteArray session;
    switch (checkSnapshot(dbc, table, session)) {
    case SnapshotCheck::Held:
        break;
    case SnapshotCheck::Lost:
        return NativeRead::Unavailable;
    case SnapshotCheck::NotRun:
        return std::nullopt;
    }
    if (ends[2] != "0") {
        qWarning("Table editor: %s holds rows without a key value (its key changed); it is read with one statement",
                 qPrintable(table.table));
        return NativeRead::Unavailable;
    }
    if (empty)
        return NativeRead::Done;
    const bool isUnsigned = keyType == SQL_C_UBIGINT;
    const std::vector<SQLBIGINT> bounds = rangeBounds(ends[0], ends[1], isUnsigned, count);
    if (bounds.empty())
        return std::nullopt;
    const size_t firstRow = data.rows.size();
    RangeRead read(dbc, bound, blockRows, data, cancelled);
    NativeRead outcome = read.run(table, bounds, isUnsigned, error);
    if (g_afterRange > bounds.size())
        runBetweenRanges(dbc);
    if (outcome == NativeRead::Done && !cancelled.load(std::memory_order_relaxed) && !stillInSnapshot(dbc, session)) {
        qWarning("Table editor: the read of %s in key ranges left its snapshot (the connection was made again?); "
                 "it is read with one statement",
                 qPrintable(table.table));
        outcome = NativeRead::Unavailable;
    }
    if (outcome == NativeRead::Unavailable)
        data.rows.resize(firstRow);
    if (outcome == NativeRead::Done)
        ++g_rangedReadsDone;
    return outcome;
}

NativeRead readOdbc(const QSqlDatabase &db, const QString &sql, TableData &data,
                    const std::atomic<bool> &cancelled, QSqlError &error, const KeyRanges *ranges)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    if (!handle.isValid() || handle.metaType() != QMetaType::fromType<void *>())
        return NativeRead::Unavailable;
    SQLHDBC dbc = *static_cast<SQLHDBC const *>(handle.constData());
    if (!dbc)
        return NativeRead::Unavailable;
    Statement stmt;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt.handle))) {
        stmt.handle = SQL_NULL_HSTMT;
        error = odbcError(SQL_HANDLE_DBC, dbc, "Unable to allocate statement");
        return NativeRead::Failed;
    }
    // Prepared first: the result's columns are known before anything runs.
    const qsizetype columns = data.columns.size();
    if (!SQL_SUCCEEDED(SQLPrepareW(stmt.handle, wide(sql), SQLINTEGER(sql.size())))) {
        error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to prepare statement");
        return NativeRead::Failed;
    }
    if (!sameColumns(stmt.handle, data)) {
        error = changedTable();
        return NativeRead::Failed;
    }
    // The MariaDB ODBC driver writes a floating point value with fewer
    // digits than the server holds: such a table is read through the SQL
    // module, where the server writes the text.
    for (qsizetype i = 0; i < columns; ++i) {
        SQLLEN type = 0;
        SQLColAttributeW(stmt.handle, SQLUSMALLINT(i + 1), SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type);
        if (type == SQL_FLOAT || type == SQL_REAL || type == SQL_DOUBLE)
            return NativeRead::Unavailable;
    }
    // How each column is fetched, known from the prepared statement: the
    // blocks are set up and bound while the statement runs.
    std::vector<OdbcColumn> bound;
    bool blocks = true;
    qsizetype rowWidth = 0;
    chooseBindings(stmt.handle, data, bound, blocks, rowWidth);
    const SQLULEN blockRows = SQLULEN(qBound(qsizetype(1), kBlockBytes / qMax(qsizetype(1), rowWidth),
                                             qsizetype(kBlockRowsLimit)));
    if (blocks && ranges) {
        if (const std::optional<NativeRead> outcome
            = readInRanges(dbc, *ranges, bound, blockRows, data, cancelled, error))
            return *outcome;
    }
    std::optional<BlockRing> ring;
    SQLLEN blockOffset = 0;
    if (blocks) {
        ring.emplace(bound, blockRows, kRingBlocks);
        if (!ring->bind(stmt.handle, bound, &blockOffset)) {
            error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to set up the read");
            return NativeRead::Failed;
        }
    }
    std::optional<BlockStore> store;
    if (blocks)
        store.emplace(bound, data, *ring, kStoreThreads);
    if (!SQL_SUCCEEDED(SQLExecute(stmt.handle))) {
        error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to execute statement");
        return NativeRead::Failed;
    }

    const size_t firstRow = data.rows.size();
    SQLLEN expected = -1;
    if (SQL_SUCCEEDED(SQLRowCount(stmt.handle, &expected)) && expected > 0 && expected < (SQLLEN(1) << 26))
        data.rows.reserve(firstRow + size_t(expected));

    if (!blocks) {
        QVarLengthArray<CellBytes, 64> cells(columns);
        std::vector<QByteArray> values(static_cast<size_t>(columns));
        for (;;) {
            if (cancelled.load(std::memory_order_relaxed))
                return NativeRead::Done;
            const SQLRETURN r = SQLFetch(stmt.handle);
            if (r == SQL_NO_DATA)
                return NativeRead::Done;
            if (!SQL_SUCCEEDED(r)) {
                error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to fetch row");
                return NativeRead::Failed;
            }
            for (qsizetype i = 0; i < columns; ++i) {
                const SQLSMALLINT cType = bound[size_t(i)].cType == SQL_C_BINARY ? SQL_C_BINARY : SQL_C_CHAR;
                bool isNull = false;
                QByteArray &value = values[size_t(i)];
                if (!getValue(stmt.handle, SQLUSMALLINT(i + 1), cType, value, isNull)) {
                    error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to fetch row");
                    return NativeRead::Failed;
                }
                cells[i] = isNull ? CellBytes{} : CellBytes{value.constData(), value.size()};
            }
            data.rows.push_back(data.fromCells(cells.constData()));
        }
    }

    // Blocks of rows in turn: the driver fills one while the rows of those
    // before it are stored.
    const auto cut = [&data, firstRow] {
        // A value did not fit: the rows so far are dropped and the SQL
        // module reads the table.
        data.rows.resize(firstRow);
        return NativeRead::Unavailable;
    };
    NativeRead outcome = NativeRead::Done;
    for (;;) {
        if (cancelled.load(std::memory_order_relaxed))
            break;
        const qsizetype k = store->next();
        if (k < 0) {
            outcome = NativeRead::Unavailable;
            break;
        }
        blockOffset = SQLLEN(ring->stride() * size_t(k));
        ring->clearFetched();
        const SQLRETURN r = SQLFetch(stmt.handle);
        if (r == SQL_NO_DATA)
            break;
        if (!ring->keepFetched(size_t(k)) || !SQL_SUCCEEDED(r)) {
            error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to fetch row");
            outcome = NativeRead::Failed;
            break;
        }
        store->filled();
    }
    if (!store->finish() && outcome != NativeRead::Failed)
        outcome = NativeRead::Unavailable;
    store.reset();
    SQLFreeStmt(stmt.handle, SQL_UNBIND);
    return outcome == NativeRead::Unavailable ? cut() : outcome;
}

#endif // ZELK_HAVE_ODBC_CLIENT

} // namespace

void setNativeReadsForTests(bool on)
{
    g_nativeReads = on;
}

int nativeReadsDone()
{
    return g_nativeReadsDone;
}

bool readsNatively(const QString &driverName)
{
#if ZELK_HAVE_MARIADB_CLIENT
    if (driverName == QLatin1String("QMYSQL"))
        return true;
#endif
#if ZELK_HAVE_ODBC_CLIENT
    if (driverName == QLatin1String("QODBC"))
        return true;
#endif
    Q_UNUSED(driverName)
    return false;
}

void setBetweenRangesForTests(const QStringList &statements, int afterRange)
{
#if ZELK_HAVE_ODBC_CLIENT
    g_betweenRanges = statements;
    g_afterRange = size_t(qMax(0, afterRange));
#else
    Q_UNUSED(statements)
    Q_UNUSED(afterRange)
#endif
}

void setKeyRangesForTests(int ranges)
{
#if ZELK_HAVE_ODBC_CLIENT
    g_rangesForTests = qMax(0, ranges);
#else
    Q_UNUSED(ranges)
#endif
}

int rangedReadsDone()
{
#if ZELK_HAVE_ODBC_CLIENT
    return g_rangedReadsDone;
#else
    return 0;
#endif
}

NativeRead readRowsNatively(const QSqlDatabase &db, const QString &sql, TableData &data,
                            const std::atomic<bool> &cancelled, QSqlError &error, const KeyRanges *ranges)
{
    NativeRead outcome = NativeRead::Unavailable;
    if (!g_nativeReads)
        return outcome;
#if ZELK_HAVE_MARIADB_CLIENT
    if (db.driverName() == QLatin1String("QMYSQL"))
        outcome = readMySql(db, sql, data, cancelled, error);
#endif
#if ZELK_HAVE_ODBC_CLIENT
    if (db.driverName() == QLatin1String("QODBC"))
        outcome = readOdbc(db, sql, data, cancelled, error, ranges);
#endif
    Q_UNUSED(db)
    Q_UNUSED(sql)
    Q_UNUSED(data)
    Q_UNUSED(cancelled)
    Q_UNUSED(error)
    Q_UNUSED(ranges)
    if (outcome == NativeRead::Done)
        ++g_nativeReadsDone;
    return outcome;
}

} // namespace logvault
