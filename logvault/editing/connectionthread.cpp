#include "connectionthread.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QSqlDriver>

namespace logvault {

namespace {

// Threads abandoned by a page, waited for when the application object
// goes (while Qt's table of connections, which they still use, lives),
// else when the library is unloaded or the process ends (bounded by the
// timeouts). GUI thread.
struct AbandonedThreads
{
    QList<QPointer<QThread>> threads;
    bool waitsAtAppEnd = false;   // a routine of the application's end is added

    void waitAll()
    {
        for (const QPointer<QThread> &t : std::as_const(threads)) {
            if (t)
                t->wait();
        }
    }
    ~AbandonedThreads();
};

AbandonedThreads &abandonedThreads()
{
    static AbandonedThreads list;
    return list;
}

void waitAtAppEnd()
{
    AbandonedThreads &list = abandonedThreads();
    list.waitsAtAppEnd = false;
    list.waitAll();
}

AbandonedThreads::~AbandonedThreads()
{
    if (waitsAtAppEnd)
        qRemovePostRoutine(waitAtAppEnd);
    waitAll();
}

void keepUntilFinished(QThread *thread)
{
    AbandonedThreads &list = abandonedThreads();
    list.threads.removeAll(QPointer<QThread>());
    list.threads.append(thread);
    if (!list.waitsAtAppEnd && QCoreApplication::instance()) {
        qAddPostRoutine(waitAtAppEnd);
        list.waitsAtAppEnd = true;
    }
}

} // namespace

void closeAndRemoveConnection(const QString &name)
{
    if (name.isEmpty() || !QSqlDatabase::contains(name))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

ConnectionThread::ConnectionThread(const QString &connectionName)
    : m_connectionName(connectionName)
    , m_home(QThread::currentThread())
{
    // This object lives on the home thread: the slot runs there once the
    // thread has ended, and cleans up after an abandoned run.
    connect(this, &QThread::finished, this, [this] {
        if (!m_abandoned.load())
            return;
        closeAndRemoveConnection(m_connectionName);
        deleteLater();
    });
}

ConnectionThread::~ConnectionThread() = default;

bool ConnectionThread::startOn()
{
    if (isRunning() || !QSqlDatabase::contains(m_connectionName))
        return false;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        if (!db.isValid() || !db.isOpen() || db.driver()->thread() != QThread::currentThread())
            return false;
        db.driver()->moveToThread(this);
    }
    start();
    return true;
}

void ConnectionThread::handBack(QSqlDatabase &db)
{
    if (m_abandoned.load()) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
        return;
    }
    if (db.isValid() && db.driver()->thread() == QThread::currentThread())
        db.driver()->moveToThread(m_home);
}

void ConnectionThread::waitAtUnload(ConnectionThread *thread)
{
    if (thread && thread->isRunning())
        keepUntilFinished(thread);
}

void ConnectionThread::release(ConnectionThread *thread, bool closeConnection)
{
    if (!thread)
        return;
    if (thread->isRunning()) {
        thread->m_abandoned = true;
        keepUntilFinished(thread);
        return;
    }
    // Its run has returned: at most the thread's last steps remain.
    thread->wait();
    if (closeConnection)
        closeAndRemoveConnection(thread->m_connectionName);
    delete thread;
}

} // namespace logvault
