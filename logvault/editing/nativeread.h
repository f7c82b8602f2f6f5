#pragma once
// A whole table read through the database client library under the SQL
// module's connection (the MariaDB client's own row API for "QMYSQL", the
// ODBC API for "QODBC"), straight into TableData's compact rows: each cell
// is copied once from the library's buffers. The SQL module's drivers
// copy every value of every row into their own objects first (and through
// ODBC, the MariaDB driver converts each value to wide characters and
// back), which made a read of a large table several times slower than the
// server's own client.
//
// Built only where the client libraries' development headers were found
// (ZELK_HAVE_MARIADB_CLIENT, ZELK_HAVE_ODBC_CLIENT); otherwise, and for any
// other driver, the read says so and the caller reads through the SQL
// module as before.

#include "tabledata.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <atomic>

namespace logvault {

enum class NativeRead {
    Unavailable,   // nothing was run (or what ran was undone): read through the SQL module
    Done,          // every row is in `data` (or the read was cancelled)
    Failed,        // the statement failed: `error` says why
};

// A table whose rows may be read in ranges of its key: a primary key of
// one column (`keyColumn` of `data.columns`), on a table of the server's
// transactional engine (InnoDB), so that every range is read in the same
// snapshot. Names as they go into a statement; `name` as the server's
// catalogue holds it (the engine is confirmed again within the read).
struct KeyRanges
{
    QString table;
    QString key;
    QString name;
    qsizetype keyColumn = -1;
    qint64 estimatedRows = 0;   // the server's estimate
};

// Runs `sql` (a SELECT of exactly `data.columns`, in their order) on the
// connection `db` (its driver on the calling thread) and appends its rows
// to `data.rows`. Stops early when `cancelled` is set. Through ODBC, with
// `ranges` given (`sql` then reads the whole table, unordered), a large
// table with an integer key is read as several statements on key ranges
// in one snapshot, in key order: the driver's converting of one range's
// rows overlaps the server's sending of the next.
NativeRead readRowsNatively(const QSqlDatabase &db, const QString &sql, TableData &data,
                            const std::atomic<bool> &cancelled, QSqlError &error,
                            const KeyRanges *ranges = nullptr);

// Tests read the same table both ways: false makes every read say
// Unavailable.
void setNativeReadsForTests(bool on);
// How many reads have ended through the client library in this process.
int nativeReadsDone();
// Tests: `ranges` > 0 reads every table that may be read in key ranges in
// (at most) that many, whatever its size; 0 decides by the table's size.
void setKeyRangesForTests(int ranges);
// How many reads have ended in key ranges in this process.
int rangedReadsDone();
// Tests: statements a read in key ranges runs on its own connection right
// after the statement of its range `afterRange` (0: the first; past its
// last range: once every range was read, before the read checks its
// snapshot), e.g. "COMMIT", which ends the snapshot there as a driver's
// reconnect would. Empty: none. Set while no read runs.
void setBetweenRangesForTests(const QStringList &statements, int afterRange = 0);

// Whether this build reads natively through the driver `driverName`
// ("QMYSQL", "QODBC").
bool readsNatively(const QString &driverName);

} // namespace logvault
