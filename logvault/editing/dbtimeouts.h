#pragma once
// How long the database code waits for a server: connecting 10 s, each read
// or write of a statement 60 s. Tests shorten them.

#include <QString>

namespace logvault {

inline constexpr int kConnectTimeoutSeconds = 10;
inline constexpr int kReadWriteTimeoutSeconds = 60;

// After this long a statement still running shows "Waiting for the server".
inline constexpr int kWaitingNoticeMs = 2000;

int connectTimeoutSeconds();
int readWriteTimeoutSeconds();
int waitingNoticeMs();
// For tests only: both timeouts in seconds and the notice in ms; 0
// restores a constant.
void setTimeoutsForTests(int connectSeconds, int readWriteSeconds, int waitingNotice = 0);

// The connect options of the MySQL driver, and of ODBC (the standard login
// timeout); the MariaDB ODBC driver's own timeout attributes, appended to
// a checked data source name.
QString mysqlConnectOptions();
QString odbcConnectOptions();
QString odbcTimeoutAttributes();

} // namespace logvault
