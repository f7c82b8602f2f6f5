#pragma once
// The connection worker: a thread that registers a named connection with
// the SQL module, opens it and tests it, so the GUI thread never waits for
// a server. When its run has returned, the connection belongs to the
// thread that created the worker (the driver is handed over), and the GUI
// thread may use it; until then the GUI thread does not touch it.
//
// The page drops a worker with ConnectionThread::release, never waiting.

#include "connectionthread.h"
#include "dbfailure.h"

namespace logvault {

class dbConnection : public ConnectionThread
{
    Q_OBJECT

public:
    // Empty fields; the connection name "Database" + the next number of the
    // process-wide counter (never reused).
    dbConnection();
    ~dbConnection() override;

    Q_DISABLE_COPY_MOVE(dbConnection)

    // Fields 1 to 5, written only while the worker is not running.
    void setFields(const QString &driver, const QString &databaseName, const QString &userName,
                   const QString &password, const QString &hostName);
    QString driver() const { return m_driver; }
    QString currentDriver() const { return m_currentDriver; }

    // The connection when it is registered and open; invalid while the
    // worker runs or when the attempt failed. GUI thread.
    QSqlDatabase openedDatabase() const;
    // The failure of the last attempt (None when it opened) and its reason.
    DbFailure failure() const { return m_failure; }
    QString reason() const { return m_reason; }
    // The server answered as MySQL or MariaDB (the CREATE form).
    bool serverIsMySql() const { return m_serverIsMySql; }

    // The design's text of the connection's last error (with its debug
    // lines); "Unknown Error" when the connection is not registered.
    QString errorText() const;

    // The counter's next value (tests).
    static int nextNumber();

    // A plain ODBC data source name: not empty, at most 32 characters, none
    // of "=", ";", "{", "}", no control character, no ".dsn" (any case)
    // anywhere in it.
    static bool isPlainDataSourceName(const QString &value);
    // An ODBC user or password as the driver takes it: brace-quoted, "}"
    // doubled.
    static QString odbcQuoted(const QString &value);

protected:
    void run() override;

private:
    QString m_driver;
    QString m_databaseName;
    QString m_userName;
    QString m_password;
    QString m_hostName;
    QString m_currentDriver;
    // Field 8 of the design: the connection is looked up by name.

    DbFailure m_failure = DbFailure::None;
    QString m_reason;
    bool m_serverIsMySql = false;
};

} // namespace logvault
