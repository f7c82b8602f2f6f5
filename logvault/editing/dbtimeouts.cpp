/*
 * Holds the database timeouts, each as a test override in an atomic that falls back to its
 * constant while it is 0, and writes them into the connect-option strings of the MySQL and ODBC
 * drivers.
 */
#include "dbtimeouts.h"

#include <atomic>

namespace logvault {

namespace {
// Zero means no override; atomics let any thread read or set them without a lock.
std::atomic<int> g_connect{0};
std::atomic<int> g_readWrite{0};
std::atomic<int> g_notice{0};
} // namespace

int connectTimeoutSeconds()
{
    const int v = g_connect.load();
    // An override of 3 gives 3; 0 gives kConnectTimeoutSeconds, 10.
    return v > 0 ? v : kConnectTimeoutSeconds;
}

int readWriteTimeoutSeconds()
{
    const int v = g_readWrite.load();
    return v > 0 ? v : kReadWriteTimeoutSeconds;
}

int waitingNoticeMs()
{
    const int v = g_notice.load();
    return v > 0 ? v : kWaitingNoticeMs;
}

void setTimeoutsForTests(int connectSeconds, int readWriteSeconds, int waitingNotice)
{
    // A negative value or 0 stores 0, which restores the constant.
    g_connect = connectSeconds > 0 ? connectSeconds : 0;
    g_readWrite = readWriteSeconds > 0 ? readWriteSeconds : 0;
    g_notice = waitingNotice > 0 ? waitingNotice : 0;
}

QString mysqlConnectOptions()
{
    // %2 appears twice, so read and write get one value; with the defaults this gives CONNECT 10,
    // READ 60, WRITE 60.
    return QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=%1;MYSQL_OPT_READ_TIMEOUT=%2;MYSQL_OPT_WRITE_TIMEOUT=%2")
        .arg(connectTimeoutSeconds())
        .arg(readWriteTimeoutSeconds());
}

QString odbcConnectOptions()
{
    return QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(connectTimeoutSeconds());
}

QString odbcTimeoutAttributes()
{
    // Begins with ";" because it is appended to a data source name.
    return QStringLiteral(";CONN_TIMEOUT=%1;READ_TIMEOUT=%2;WRITE_TIMEOUT=%2")
        .arg(connectTimeoutSeconds())
        .arg(readWriteTimeoutSeconds());
}

} // namespace logvault
