#pragma once
// A thread that holds a named connection while it runs: the connection
// worker (which opens it) and the statement jobs (which borrow it). At the
// end of its run it hands the connection's driver back to the thread that
// created it, so the GUI thread may use it once the run has returned.
//
// A thread its page no longer wants is released: a finished one is
// deleted at once (its connection closed and removed unless someone else
// holds it); a running one is abandoned: it closes and removes the
// connection itself when it ends, and is deleted after it has finished.
// The page never waits for a server.

#include <QSqlDatabase>
#include <QString>
#include <QThread>

#include <atomic>

namespace logvault {

class ConnectionThread : public QThread
{
    Q_OBJECT

public:
    ~ConnectionThread() override;
    Q_DISABLE_COPY_MOVE(ConnectionThread)

    QString connectionName() const { return m_connectionName; }

    static void release(ConnectionThread *thread, bool closeConnection = true);
    // A running thread its page handed on to another owner (not abandoned:
    // its connection is given back as usual): waited for at the end as an
    // abandoned one is.
    static void waitAtUnload(ConnectionThread *thread);

    // For a job: hands the connection, open on the calling thread, to this
    // thread and starts it; false (nothing started) when it is not.
    bool startOn();

protected:
    explicit ConnectionThread(const QString &connectionName);
    // The last step of a run: close and remove the connection when the
    // thread was abandoned, else give the driver back to the home thread.
    void handBack(QSqlDatabase &db);

private:
    QString m_connectionName;
    QThread *m_home;
    std::atomic<bool> m_abandoned{false};
};

// Closes and removes a named connection whose driver lives on the calling
// thread; nothing for a name that is not registered.
void closeAndRemoveConnection(const QString &name);

} // namespace logvault
