#pragma once
// What went wrong with a database connection or statement, in the words a
// user reads: a kind the page acts on and a reason (one sentence of ours
// followed by the server's or driver's own text). A reason never carries a
// password or a connection string: the server's texts hold neither.

#include <QString>

class QSqlError;

namespace logvault {

enum class DbFailure {
    None,
    Unreachable,       // nothing answers at that address
    LoginRefused,      // the server refused user, password or database
    ConnectTimeout,    // no answer within the connect timeout
    NoDriver,          // the SQL module does not offer the driver
    OdbcValueRefused,  // the ODBC value is not a plain data source name
    OpenFailed,        // any other failure to open
    MissingTable,      // the statement's table does not exist (1146)
    ConnectionLost,    // gone during a statement (2006, 2013, state 08...)
    StatementTimeout,  // no answer within the read or write timeout
    StatementFailed,   // any other failure of a statement
};

// The reason shown for an ODBC value that is not a data source name.
QString odbcValueRefusedReason();

// Classifies the error of an open (opening = true) or of a statement, and
// gives the reason to show (empty for None). A statement's connection lost
// after elapsedMs of at least the read and write timeout timed out (the
// client library reports both alike).
DbFailure classifyDbError(const QSqlError &error, bool opening, qint64 elapsedMs = -1);
QString dbFailureReason(DbFailure failure, const QSqlError &error);

// The server's or driver's own text of an error: the database text, or
// the driver text when there is none.
QString serverText(const QSqlError &error);

// The design's description of an error, with its four debug lines:
// "No SQL error", "SQL Connection error", "SQL Satement error - " + the
// database text, "SQL Transaction error" or "SQL other error", followed by
// the error's text.
QString describeSqlError(const QSqlError &error);

} // namespace logvault
