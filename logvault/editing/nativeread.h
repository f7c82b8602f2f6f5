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

#include <atomic>

namespace logvault {

enum class NativeRead {
    Unavailable,   // nothing was run (or what ran was undone): read through the SQL module
    Done,          // every row is in `data` (or the read was cancelled)
    Failed,        // the statement failed: `error` says why
};

// Runs `sql` (a SELECT of exactly `data.columns`, in their order) on the
// connection `db` (its driver on the calling thread) and appends its rows
// to `data.rows`. Stops early when `cancelled` is set.
NativeRead readRowsNatively(const QSqlDatabase &db, const QString &sql, TableData &data,
                            const std::atomic<bool> &cancelled, QSqlError &error);

// Tests read the same table both ways: false makes every read say
// Unavailable.
void setNativeReadsForTests(bool on);
// How many reads have ended through the client library in this process.
int nativeReadsDone();
// Whether this build reads natively through the driver `driverName`
// ("QMYSQL", "QODBC").
bool readsNatively(const QString &driverName);

} // namespace logvault
