/*
 * Turns SQL errors into a DbFailure kind and a readable reason. classifyDbError sorts an error by
 * its native code and text, with separate rules for opening and for statements. dbFailureReason
 * builds the message for a kind from serverText. describeSqlError gives a longer text and logs the
 * parts. The timeout helpers supply the seconds used in the timing test and in the messages.
 */
#include "dbfailure.h"

#include "dbtimeouts.h"
#include "logvault/logging.h"

#include <QSqlError>

namespace logvault {

QString odbcValueRefusedReason()
{
    return QStringLiteral("ODBC data source refused: only a data source name is accepted, "
                          "not a connection string.");
}

// Prefers the server's own message and falls back to the driver's, so a reason still has text when
// the server sent none.
QString serverText(const QSqlError &error)
{
    const QString db = error.databaseText().trimmed();
    return db.isEmpty() ? error.driverText().trimmed() : db;
}

DbFailure classifyDbError(const QSqlError &error, bool opening, qint64 elapsedMs)
{
    // An error of no type means success, whatever its text.
    if (!error.isValid())
        return DbFailure::None;
    const QString code = error.nativeErrorCode();
    const QString text = error.databaseText();
    if (opening) {
        // Matched only when there is no native code, so a coded server message with the same words
        // is not taken for a missing driver.
        if (text == QLatin1String("Driver not loaded") && code.isEmpty())
            return DbFailure::NoDriver;
        if (code == QLatin1String("1045") || code == QLatin1String("1044")
            || code == QLatin1String("1698") || code == QLatin1String("1049")
            || code.startsWith(QLatin1String("28")))
            return DbFailure::LoginRefused;
        if (code == QLatin1String("2002") || code == QLatin1String("2003")
            || code == QLatin1String("2005"))
            return DbFailure::Unreachable;
        if (code == QLatin1String("2013") || code == QLatin1String("HYT00"))
            return DbFailure::ConnectTimeout;
        // Any other opening error, known code or not.
        return DbFailure::OpenFailed;
    }
    // The server's code, or through ODBC the state "base table not found".
    if (code == QLatin1String("1146") || code == QLatin1String("42S02"))
        return DbFailure::MissingTable;
    const bool lost = code == QLatin1String("2006") || code == QLatin1String("2013")
                      || code == QLatin1String("2055") || code.startsWith(QLatin1String("08"));
    // A read timeout shows as "Lost connection to server during query"
    // once the timeout has passed, or as the ODBC timeout state.
    const bool timedOut = code == QLatin1String("HYT00")
                          || text.contains(QLatin1String("timed out"), Qt::CaseInsensitive)
                          || (lost && elapsedMs >= readWriteTimeoutSeconds() * 1000LL - 250);
    if (timedOut)
        return DbFailure::StatementTimeout;
    if (lost)
        return DbFailure::ConnectionLost;
    return DbFailure::StatementFailed;
}

QString dbFailureReason(DbFailure failure, const QSqlError &error)
{
    const QString text = serverText(error);
    switch (failure) {
    case DbFailure::None:
        return QString();
    case DbFailure::Unreachable:
        return QStringLiteral("Cannot reach the database server: ") + text;
    case DbFailure::LoginRefused:
        return QStringLiteral("The server refused the login: ") + text;
    case DbFailure::ConnectTimeout:
        return QStringLiteral("The server did not answer within %1 s: ")
                   .arg(connectTimeoutSeconds()) + text;
    case DbFailure::NoDriver:
        return QStringLiteral("The database driver is not available: ") + text;
    case DbFailure::OdbcValueRefused:
        return odbcValueRefusedReason();
    case DbFailure::OpenFailed:
        return QStringLiteral("The connection could not be opened: ") + text;
    case DbFailure::MissingTable:
        return QStringLiteral("The table does not exist: ") + text;
    case DbFailure::ConnectionLost:
        return QStringLiteral("The connection to the server was lost: ") + text;
    case DbFailure::StatementTimeout:
        // No server text here: the message states only the limit and that the statement may still
        // complete.
        return QStringLiteral("The server did not answer within %1 s; the statement may still "
                              "complete on the server.").arg(readWriteTimeoutSeconds());
    case DbFailure::StatementFailed:
        return QStringLiteral("The server refused the statement: ") + text;
    }
    // Reached only for a value outside the enum.
    return text;
}

QString describeSqlError(const QSqlError &error)
{
    QString result;
    switch (error.type()) {
    case QSqlError::NoError:
        result = QStringLiteral("No SQL error");
        break;
    case QSqlError::ConnectionError:
        result = QStringLiteral("SQL Connection error");
        break;
    case QSqlError::StatementError:
        result = QStringLiteral("SQL Satement error - ") + error.databaseText();
        break;
    case QSqlError::TransactionError:
        result = QStringLiteral("SQL Transaction error");
        break;
    default:
        result = QStringLiteral("SQL other error");
        break;
    }
    // The error's full text follows the type prefix. Its parts are also logged at debug level.
    result += error.text();
    qCDebug(lcLogvault).noquote() << "sql error - db text  : " + error.databaseText();
    qCDebug(lcLogvault).noquote() << "sql error - drv text : " + error.driverText();
    qCDebug(lcLogvault).noquote() << "sql error - number   : " + error.nativeErrorCode();
    qCDebug(lcLogvault).noquote() << "sql error - text     : " + error.text();
    return result;
}

} // namespace logvault
