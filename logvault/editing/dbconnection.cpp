/*
 * Opens a named SQL connection on its own thread and records the outcome for the GUI thread.
 * setFields stores the fields while the thread is idle. run refuses an unsafe ODBC value,
 * registers the connection again when needed, opens it, classifies any failure and hands the
 * driver back. openedDatabase and errorText then look the connection up by name.
 */
#include "dbconnection.h"

#include "dbtimeouts.h"
#include "logvault/logging.h"
#include "logvault/records/drivernames.h"

#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace logvault {

namespace {

int g_counter = 0;   // GUI thread only

bool isOdbc(const QString &openName) { return openName == QLatin1String("QODBC"); }

} // namespace

dbConnection::dbConnection()
    : ConnectionThread(QStringLiteral("Database") + QString::number(g_counter++))
{
}

dbConnection::~dbConnection() = default;

int dbConnection::nextNumber() { return g_counter; }

void dbConnection::setFields(const QString &driver, const QString &databaseName,
                             const QString &userName, const QString &password,
                             const QString &hostName)
{
    // run reads these fields on the worker thread, so a write during a run is dropped rather than
    // racing it.
    if (isRunning())
        return;
    m_driver = driver;
    m_databaseName = databaseName;
    m_userName = userName;
    m_password = password;
    m_hostName = hostName;
}

bool dbConnection::isPlainDataSourceName(const QString &value)
{
    if (value.isEmpty() || value.size() > 32)
        return false;
    // Qt's ODBC driver takes a value holding ".dsn" anywhere for a file
    // data source (FILEDSN=).
    if (value.contains(QLatin1String(".dsn"), Qt::CaseInsensitive))
        return false;
    // Each of these characters could end the value or start another attribute of the ODBC
    // connection string, so only a bare name passes.
    for (const QChar c : value) {
        if (c == QLatin1Char('=') || c == QLatin1Char(';') || c == QLatin1Char('{')
            || c == QLatin1Char('}') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString dbConnection::odbcQuoted(const QString &value)
{
    QString v = value;
    // Example: a}b becomes {a}}b}, so a brace inside the value cannot close the quoting.
    v.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + v + QLatin1Char('}');
}

void dbConnection::run()
{
    m_failure = DbFailure::None;
    m_reason.clear();
    m_serverIsMySql = false;
    const QString openName = openDriverName(m_driver);

    if (isOdbc(openName) && !isPlainDataSourceName(m_databaseName)) {
        // Nothing is registered, so no driver manager sees the value.
        m_failure = DbFailure::OdbcValueRefused;
        m_reason = odbcValueRefusedReason();
        qCDebug(lcLogvault).noquote() << "Failed to open database " + connectionName() + " - "
                                             + m_reason;
        return;
    }

    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    // A new registration is made only when the driver changed since the last run or nothing valid
    // is registered under the name. Otherwise the earlier registration is reused with the new
    // fields.
    if (m_driver != m_currentDriver || !db.isValid()) {
        m_currentDriver = m_driver;
        db = QSqlDatabase::addDatabase(openName, connectionName());
    }
    // An unavailable driver still registers the name, and the open then fails and is classified.
    // Only a name that did not register at all stops here.
    if (!db.isValid() && !QSqlDatabase::contains(connectionName())) {
        qCDebug(lcLogvault).noquote() << "Can't find database " + connectionName() + " to start";
        m_failure = DbFailure::OpenFailed;
        m_reason = QStringLiteral("The connection could not be registered.");
        return;
    }

    if (isOdbc(openName)) {
        // The timeout attributes follow a value already limited to a bare data source name. An
        // empty user or password stays empty instead of becoming {}.
        db.setDatabaseName(m_databaseName + odbcTimeoutAttributes());
        db.setUserName(m_userName.isEmpty() ? QString() : odbcQuoted(m_userName));
        db.setPassword(m_password.isEmpty() ? QString() : odbcQuoted(m_password));
        db.setHostName(m_hostName);
        db.setConnectOptions(odbcConnectOptions());
    } else {
        db.setDatabaseName(m_databaseName);
        db.setUserName(m_userName);
        db.setPassword(m_password);
        db.setHostName(m_hostName);
        if (openName == QLatin1String("QMYSQL") || openName == QLatin1String("QMARIADB"))
            db.setConnectOptions(mysqlConnectOptions());
    }

    if (db.open()) {
        qCDebug(lcLogvault).noquote() << "Opened database " + connectionName();
        if (db.driver()->dbmsType() == QSqlDriver::MySqlServer) {
            m_serverIsMySql = true;
        } else {
            // The MariaDB ODBC driver reports its server as unknown: ask it.
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("SELECT VERSION()")) && q.first()) {
                // Any answer that begins with digits, a dot and digits counts as MySQL-compatible;
                // for example 10.6.12 matches, and an empty answer does not.
                static const QRegularExpression version(QStringLiteral("^\\d+\\.\\d+"));
                m_serverIsMySql = version.match(q.value(0).toString()).hasMatch();
            }
        }
    } else {
        const QSqlError error = db.lastError();
        // true selects the opening rules of classifyDbError.
        m_failure = classifyDbError(error, true);
        m_reason = dbFailureReason(m_failure, error);
        qCDebug(lcLogvault).noquote() << "Failed to open database " + connectionName() + " - "
                                             + errorText();
    }
    // Reached after both success and a failed open, so the driver is back on the creating thread,
    // or the abandoned connection is removed, before openedDatabase looks at it.
    handBack(db);
}

QSqlDatabase dbConnection::openedDatabase() const
{
    // While the run is going, the GUI thread must not touch the connection. After a failure, a
    // registered but unopened connection is not returned.
    if (isRunning() || m_failure != DbFailure::None)
        return QSqlDatabase();
    if (!QSqlDatabase::contains(connectionName())) {
        qCDebug(lcLogvault).noquote() << "Can't find database " + connectionName();
        return QSqlDatabase();
    }
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    return db.isValid() && db.isOpen() ? db : QSqlDatabase();
}

QString dbConnection::errorText() const
{
    if (!QSqlDatabase::contains(connectionName()))
        return QStringLiteral("Unknown Error");
    const QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    return describeSqlError(db.lastError());
}

} // namespace logvault
