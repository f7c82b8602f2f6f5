#pragma once
// What the database tests share: the private server that
// scripts/mariadb-test-server.sh starts (named by environment variables),
// a side connection on the test's own thread, and two stand-ins for a bad
// network on the server's port: a silent listener (accepts, never
// answers) and a freeze proxy (forwards to the server until frozen).
// Header only; Qt Core, Sql and POSIX sockets.

#include <QtTest>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace logvault {
namespace testing {

inline QString env(const char *name) { return qEnvironmentVariable(name); }
inline bool serverConfigured()
{
    return !env("ZELK_DB_PORT").isEmpty() && !env("ZELK_DB_USER").isEmpty()
           && !env("ZELK_DB_PASSWORD").isEmpty() && !env("ODBCINI").isEmpty();
}
inline quint16 serverPort() { return quint16(env("ZELK_DB_PORT").toUInt()); }

// Skips the test without a server, or fails it when the run requires one.
#define LV_REQUIRE_SERVER()                                                                  \
    do {                                                                                     \
        if (!logvault::testing::serverConfigured()) {                                        \
            if (qEnvironmentVariable("ZELK_DB_REQUIRED") == QLatin1String("1"))              \
                QFAIL("ZELK_DB_REQUIRED is set but the server variables are missing");       \
            QSKIP("no test database server: run scripts/test.sh, or "                        \
                  "eval \"$(bash scripts/mariadb-test-server.sh start)\" first");            \
        }                                                                                    \
    } while (false)

// A connection of the test user through the MySQL driver, on this thread.
class SideConnection
{
public:
    explicit SideConnection(const QString &name = QStringLiteral("lvside")) : m_name(name)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_name);
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(serverPort());
        db.setDatabaseName(env("ZELK_DB_NAME"));
        db.setUserName(env("ZELK_DB_USER"));
        db.setPassword(env("ZELK_DB_PASSWORD"));
        if (!db.open())
            qWarning() << "side connection:" << db.lastError().text();
    }
    ~SideConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Q_DISABLE_COPY_MOVE(SideConnection)

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    bool exec(const QString &sql) const
    {
        QSqlQuery q(db());
        if (q.exec(sql))
            return true;
        qWarning() << sql << q.lastError().text();
        return false;
    }
    // Column 0 of the first row as text; "ERROR" when the statement failed.
    QString scalar(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql) || !q.first())
            return QStringLiteral("ERROR");
        return q.value(0).toString();
    }
    void dropTables() const
    {
        exec(QStringLiteral("DROP TABLE IF EXISTS historical_log"));
        exec(QStringLiteral("DROP TABLE IF EXISTS process_data"));
    }
    // The server's connections of the test user other than this one.
    int otherSessions() const
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.PROCESSLIST "
                                     "WHERE USER = '%1' AND ID <> CONNECTION_ID()")
                          .arg(env("ZELK_DB_USER")))
            .toInt();
    }

private:
    QString m_name;
};

inline int listenOn(const char *address, quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    ::inet_pton(AF_INET, address, &a.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(fd, 16) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Accepts connections on 127.0.0.3 at the server's port (the kernel does)
// and never answers: a connect stalls until the client's timeout.
class SilentListener
{
public:
    SilentListener() : m_fd(listenOn("127.0.0.3", serverPort())) {}
    ~SilentListener()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Q_DISABLE_COPY_MOVE(SilentListener)
    bool ok() const { return m_fd >= 0; }

private:
    int m_fd;
};

// Listens on 127.0.0.4 at the server's port and forwards every connection
// to the server until frozen: then it reads nothing more from either side,
// as a network that stopped answering.
class FreezeProxy
{
public:
    FreezeProxy() : m_listen(listenOn("127.0.0.4", serverPort()))
    {
        if (m_listen >= 0)
            m_thread = std::thread([this] { loop(); });
    }
    ~FreezeProxy()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        for (const Pair &p : m_pairs) {
            if (p.client >= 0) {
                ::close(p.client);
                ::close(p.server);
            }
        }
        if (m_listen >= 0)
            ::close(m_listen);
    }
    Q_DISABLE_COPY_MOVE(FreezeProxy)

    bool ok() const { return m_listen >= 0; }
    void freeze() { m_frozen = true; }
    // Freezes once `bytes` more have come from the server (in the middle
    // of a long result).
    void freezeAfter(qint64 bytes) { m_freezeAfter = bytes; }
    // The network comes back: the connections it held are gone (what they
    // had sent is dropped), new ones are forwarded again.
    void thaw()
    {
        m_drop = true;
        while (m_drop)
            std::this_thread::yield();
        m_frozen = false;
    }

private:
    struct Pair { int client; int server; };

    static int connectServer()
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(serverPort());
        ::inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
            ::close(fd);
            return -1;
        }
        return fd;
    }

    void loop()
    {
        char buffer[16384];
        while (!m_stop) {
            if (m_drop) {
                for (Pair &p : m_pairs) {
                    if (p.client >= 0) {
                        ::close(p.client);
                        ::close(p.server);
                        p.client = p.server = -1;
                    }
                }
                m_drop = false;
            }
            std::vector<pollfd> fds;
            fds.push_back({m_listen, POLLIN, 0});
            const bool frozen = m_frozen;
            for (const Pair &p : m_pairs) {
                fds.push_back({p.client, short(frozen ? 0 : POLLIN), 0});
                fds.push_back({p.server, short(frozen ? 0 : POLLIN), 0});
            }
            if (::poll(fds.data(), fds.size(), 20) <= 0)
                continue;
            if (fds[0].revents & POLLIN) {
                const int c = ::accept(m_listen, nullptr, nullptr);
                const int s = c >= 0 ? connectServer() : -1;
                if (c >= 0 && s >= 0)
                    m_pairs.push_back({c, s});
                else if (c >= 0)
                    ::close(c);
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                Pair &p = m_pairs[(i - 1) / 2];
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR)) || p.client < 0 || m_frozen)
                    continue;
                const int from = fds[i].fd;
                const int to = from == p.client ? p.server : p.client;
                const ssize_t n = ::read(from, buffer, sizeof buffer);
                if (n > 0 && ::write(to, buffer, size_t(n)) == n) {
                    if (from == p.server && m_freezeAfter >= 0 && (m_freezeAfter -= n) <= 0) {
                        m_freezeAfter = -1;
                        m_frozen = true;
                    }
                    continue;
                }
                // One side ended: end both (poll skips negative numbers).
                ::close(p.client);
                ::close(p.server);
                p.client = p.server = -1;
            }
        }
    }

    int m_listen;
    std::vector<Pair> m_pairs;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_frozen{false};
    std::atomic<bool> m_drop{false};
    std::atomic<qint64> m_freezeAfter{-1};
    std::thread m_thread;
};

} // namespace testing
} // namespace logvault
