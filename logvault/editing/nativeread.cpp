#include "nativeread.h"

#include <QSqlDriver>
#include <QVarLengthArray>
#include <QVariant>

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>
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
    const qsizetype columns = data.columns.size();
    if (qsizetype(mysql_num_fields(result)) != columns) {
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
constexpr qsizetype kBlockBytes = 2 << 20;
constexpr SQLULEN kBlockRowsLimit = 1024;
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

// One block of rows as the driver fills it.
struct Block
{
    std::vector<std::vector<char>> values;       // per column: rows x width bytes
    std::vector<std::vector<SQLLEN>> indicators; // per column: one per row
    std::vector<SQLUSMALLINT> status;
    SQLULEN fetched = 0;

    Block(const std::vector<OdbcColumn> &columns, SQLULEN rows) : status(rows)
    {
        for (const OdbcColumn &c : columns) {
            values.emplace_back(size_t(c.width) * rows);
            indicators.emplace_back(rows);
        }
    }
    bool bind(SQLHSTMT stmt, const std::vector<OdbcColumn> &columns)
    {
        if (!SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, &fetched, 0))
            || !SQL_SUCCEEDED(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status.data(), 0)))
            return false;
        for (size_t i = 0; i < columns.size(); ++i) {
            if (!SQL_SUCCEEDED(SQLBindCol(stmt, SQLUSMALLINT(i + 1), columns[i].cType, values[i].data(),
                                          columns[i].width, indicators[i].data())))
                return false;
        }
        return true;
    }
};

// Stores the rows of one block on a thread of its own while the driver
// fills the next one.
class BlockStore
{
public:
    BlockStore(const std::vector<OdbcColumn> &columns, TableData &data)
        : m_columns(columns), m_data(data), m_cells(qsizetype(columns.size())),
          m_text(columns.size() * kTextRoom), m_thread([this] { run(); })
    {
    }
    ~BlockStore()
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    Q_DISABLE_COPY_MOVE(BlockStore)

    // Hands `block` over once the previous one is stored; false when a
    // value did not fit its buffer (nothing more is stored then).
    bool store(const Block *block)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_block; });
        if (m_cut)
            return false;
        m_block = block;
        m_changed.notify_all();
        return true;
    }
    // Waits until every block handed over is stored.
    bool finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return !m_block; });
        return !m_cut;
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_block || m_quit; });
            if (!m_block)
                return;
            const Block *block = m_block;
            lock.unlock();
            const bool stored = storeRows(*block);
            lock.lock();
            m_cut = m_cut || !stored;
            m_block = nullptr;
            m_changed.notify_all();
        }
    }

    bool storeRows(const Block &block)
    {
        const SQLULEN rows = qMin(block.fetched, SQLULEN(block.status.size()));
        for (SQLULEN row = 0; row < rows; ++row) {
            if (block.status[row] == SQL_ROW_NOROW)
                continue;
            for (size_t i = 0; i < m_columns.size(); ++i) {
                const OdbcColumn &c = m_columns[i];
                const SQLLEN indicator = block.indicators[i][row];
                const char *value = block.values[i].data() + size_t(c.width) * row;
                char *text = m_text.data() + i * kTextRoom;
                if (c.cType == SQL_C_TIMESTAMP) {
                    // Bound so only where the column is NOT NULL: the
                    // driver reports the zero date as NULL.
                    SQL_TIMESTAMP_STRUCT t{};
                    if (indicator != SQL_NULL_DATA)
                        memcpy(&t, value, sizeof t);
                    writeTimestamp(text, t);
                    m_cells[qsizetype(i)] = CellBytes{text, 19};
                    continue;
                }
                if (indicator == SQL_NULL_DATA) {
                    m_cells[qsizetype(i)] = CellBytes{};
                    continue;
                }
                if (c.cType == SQL_C_SBIGINT || c.cType == SQL_C_UBIGINT) {
                    SQLBIGINT v = 0;
                    memcpy(&v, value, sizeof v);
                    char *end = text + kTextRoom;
                    const char *begin = writeNumber(end, v, c.cType == SQL_C_UBIGINT);
                    m_cells[qsizetype(i)] = CellBytes{begin, end - begin};
                    continue;
                }
                // A value longer than its column said would have been cut.
                const SQLLEN room = c.width - (c.cType == SQL_C_CHAR ? 1 : 0);
                if (indicator < 0 || indicator > room)
                    return false;
                m_cells[qsizetype(i)] = CellBytes{value, qsizetype(indicator)};
            }
            m_data.rows.push_back(m_data.fromCells(m_cells.constData()));
        }
        return true;
    }

    const std::vector<OdbcColumn> &m_columns;
    TableData &m_data;
    QVarLengthArray<CellBytes, 64> m_cells;
    std::vector<char> m_text;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const Block *m_block = nullptr;
    bool m_quit = false;
    bool m_cut = false;
    std::thread m_thread;   // last: started once the rest is set up
};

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

NativeRead readOdbc(const QSqlDatabase &db, const QString &sql, TableData &data,
                    const std::atomic<bool> &cancelled, QSqlError &error)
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
    if (!SQL_SUCCEEDED(SQLPrepareW(stmt.handle,
                                   reinterpret_cast<SQLWCHAR *>(const_cast<char16_t *>(
                                       reinterpret_cast<const char16_t *>(sql.utf16()))),
                                   SQLINTEGER(sql.size())))) {
        error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to prepare statement");
        return NativeRead::Failed;
    }
    SQLSMALLINT resultColumns = 0;
    if (!SQL_SUCCEEDED(SQLNumResultCols(stmt.handle, &resultColumns)) || resultColumns != columns) {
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
    if (!SQL_SUCCEEDED(SQLExecute(stmt.handle))) {
        error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to execute statement");
        return NativeRead::Failed;
    }

    // Numbers bound as numbers and a NOT NULL DATETIME as a timestamp (the
    // driver formats nothing), everything else as text (binary columns as
    // bytes) in buffers sized from the column's largest value; a TEXT or
    // BLOB column makes the read go value by value.
    std::vector<OdbcColumn> bound(static_cast<size_t>(columns));
    bool blocks = true;
    qsizetype rowWidth = 0;
    for (qsizetype i = 0; i < columns; ++i) {
        const SQLUSMALLINT number = SQLUSMALLINT(i + 1);
        SQLLEN type = 0, octets = 0, display = 0, isUnsigned = 0, nullable = SQL_NULLABLE, length = 0, scale = 0;
        SQLColAttributeW(stmt.handle, number, SQL_DESC_CONCISE_TYPE, nullptr, 0, nullptr, &type);
        SQLColAttributeW(stmt.handle, number, SQL_DESC_OCTET_LENGTH, nullptr, 0, nullptr, &octets);
        SQLColAttributeW(stmt.handle, number, SQL_DESC_DISPLAY_SIZE, nullptr, 0, nullptr, &display);
        SQLColAttributeW(stmt.handle, number, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &isUnsigned);
        SQLColAttributeW(stmt.handle, number, SQL_DESC_NULLABLE, nullptr, 0, nullptr, &nullable);
        SQLColAttributeW(stmt.handle, number, SQL_DESC_LENGTH, nullptr, 0, nullptr, &length);
        SQLColAttributeW(stmt.handle, number, SQL_DESC_SCALE, nullptr, 0, nullptr, &scale);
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

    // Blocks of rows, two in turn: the driver fills one while the other's
    // rows are stored.
    const SQLULEN blockRows = SQLULEN(qBound(qsizetype(1), kBlockBytes / qMax(qsizetype(1), rowWidth),
                                             qsizetype(kBlockRowsLimit)));
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(stmt.handle, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(blockRows), 0))) {
        error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to set up the read");
        return NativeRead::Failed;
    }
    Block blocksInTurn[2] = {Block(bound, blockRows), Block(bound, blockRows)};
    const auto cut = [&data, firstRow] {
        // A value did not fit: the rows so far are dropped and the SQL
        // module reads the table.
        data.rows.resize(firstRow);
        return NativeRead::Unavailable;
    };
    NativeRead outcome = NativeRead::Done;
    {
        BlockStore store(bound, data);
        for (int k = 0;; k ^= 1) {
            Block &block = blocksInTurn[k];
            if (cancelled.load(std::memory_order_relaxed))
                break;
            if (!block.bind(stmt.handle, bound)) {
                error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to set up the read");
                outcome = NativeRead::Failed;
                break;
            }
            block.fetched = 0;
            const SQLRETURN r = SQLFetch(stmt.handle);
            if (r == SQL_NO_DATA)
                break;
            bool rowFailed = !SQL_SUCCEEDED(r);
            for (SQLULEN row = 0; !rowFailed && row < qMin(block.fetched, blockRows); ++row)
                rowFailed = block.status[row] == SQL_ROW_ERROR;
            if (rowFailed) {
                error = odbcError(SQL_HANDLE_STMT, stmt.handle, "Unable to fetch row");
                outcome = NativeRead::Failed;
                break;
            }
            if (!store.store(&block)) {
                outcome = NativeRead::Unavailable;
                break;
            }
        }
        if (!store.finish() && outcome != NativeRead::Failed)
            outcome = NativeRead::Unavailable;
    }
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

NativeRead readRowsNatively(const QSqlDatabase &db, const QString &sql, TableData &data,
                            const std::atomic<bool> &cancelled, QSqlError &error)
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
        outcome = readOdbc(db, sql, data, cancelled, error);
#endif
    Q_UNUSED(db)
    Q_UNUSED(sql)
    Q_UNUSED(data)
    Q_UNUSED(cancelled)
    Q_UNUSED(error)
    if (outcome == NativeRead::Done)
        ++g_nativeReadsDone;
    return outcome;
}

} // namespace logvault
