#pragma once
// The fixed statements of the database tools: the two tables' CREATEs in
// the forms the tools send, the counts and the clears. Table names are
// fixed and every value is bound (the dated clears bind the day's start).

#include <QDate>
#include <QDateTime>
#include <QString>

namespace logvault {

// The CREATE of historical_log in the MySQL form (MySQL and MariaDB, through
// the MySQL driver or ODBC) and in the ODBC form (IDENTITY, for other ODBC
// servers).
QString createLogTableMySql();
QString createLogTableOdbc();
// The CREATE of process_data, the same for every driver.
QString createProcTable();

QString countLogs();        // "SELECT COUNT(*) FROM historical_log"
QString countProcesses();   // "SELECT COUNT(*) FROM process_data"
QString deleteAllLogs();
QString deleteAllProcesses();
// "DELETE FROM <table> WHERE date_time < ?": bind clearBeforeValue(day).
QString deleteLogsBefore();
QString deleteProcessesBefore();
// The bound value of the dated clears: the day at 00:00:00, so the rows of
// that day stay.
QDateTime clearBeforeValue(const QDate &day);

// Which historical_log CREATE a connection gets: "QMYSQL3" the MySQL form;
// "QODBC3" the MySQL form when the server is MySQL or MariaDB, else the
// ODBC form; any other driver none (empty).
QString createLogTableFor(const QString &storedDriver, bool serverIsMySql);

} // namespace logvault
