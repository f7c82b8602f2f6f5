// The editor page's database tabs: the connection worker's page operations
// and the Database Tools tab. Every statement runs on a statement job, so
// the GUI thread never waits for the server.

#include "dialog.h"

#include "logvault/editing/dbconnection.h"
#include "logvault/editing/dbstatements.h"
#include "logvault/editing/dbtimeouts.h"
#include "logvault/editing/statementjob.h"
#include "logvault/logging.h"

#include "sdk/prompt/prompt.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace logvault {

namespace {
const QString kNoValue = QStringLiteral("- - -");
const QString kBoxCaption = QStringLiteral("Database editor");
} // namespace

// --- the worker ----------------------------------------------------------

void dialog::dbStartConnect()
{
    qCDebug(lcLogvault) << "dialog::dbStartConnect()";
    if (!m_connection) {
        m_connection = new dbConnection;
        connect(m_connection, &QThread::finished, this, &dialog::workerFinished);
        m_lostReason.clear();
    }
    if (!m_connection->isRunning()) {
        // The main connection only; the reserve is stored, never opened.
        m_connection->setFields(driver->currentText(), database->text(), username->text(),
                                password->text(), hostName->text());
        m_connection->start();
    }
}

QSqlDatabase dialog::checkConnection()
{
    if (!isVisible())
        return QSqlDatabase();
    if (!m_connection) {
        dbStartConnect();
        if (!m_connection)
            return QSqlDatabase();
    }
    if (m_connection->isRunning()) {
        // Still connecting: nothing has failed yet.
        setConnectionStatus(QStringLiteral("Connecting"), QStringLiteral("Connecting"), QString());
        setToolButtonsEnabled(false);
        return QSqlDatabase();
    }
    QSqlDatabase db = m_lostReason.isEmpty() ? m_connection->openedDatabase() : QSqlDatabase();
    if (db.isValid()) {
        setConnectionStatus(QStringLiteral("Connected"), QStringLiteral("Connected"), QString());
        return db;
    }
    const QString reason = m_lostReason.isEmpty() ? m_connection->reason() : m_lostReason;
    setConnectionStatus(QStringLiteral("No Connection"), QStringLiteral("No Connection"), reason);
    setToolButtonsEnabled(false);
    // The attempt has ended: polling on would only repeat this. Showing the
    // tab again, or another file, makes a new attempt.
    m_toolsTimer->stop();
    return QSqlDatabase();
}

void dialog::stopConnection()
{
    m_toolsTimer->stop();
    m_editRetryTimer->stop();
    m_waitTimer->stop();
    const bool borrowed = m_job != nullptr;
    if (m_job) {
        // The job holds the connection: it closes and removes it when it
        // ends, unless it has already given it back.
        disconnect(m_job, nullptr, this, nullptr);
        StatementJob *job = m_job;
        m_job = nullptr;
        ConnectionThread::release(job);
    }
    if (m_connection) {
        disconnect(m_connection, nullptr, this, nullptr);
        dbConnection *worker = m_connection;
        m_connection = nullptr;
        ConnectionThread::release(worker, !borrowed);
    }
    m_lostReason.clear();
}

void dialog::workerFinished()
{
    // Answer at once rather than at the next poll.
    if (m_toolsTimer->isActive())
        dbToolUpdate();
}

// --- the tools tab -------------------------------------------------------

void dialog::showingWidget(QWidget *page)
{
    stopConnection();
    if (!page)
        return;
    if (page->objectName() == QLatin1String("dbTools"))
        startDatabaseTools();
    else if (page->objectName() == QLatin1String("dbEdit"))
        dbEditStart();
}

void dialog::startDatabaseTools()
{
    if (!m_connection)
        dbStartConnect();
    if (!m_connection)
        return;
    setConnectionStatus(QStringLiteral("Connecting"), dbStatus2->text(), QString());
    logCount->setText(kNoValue);
    procCount->setText(kNoValue);
    m_toolsTimer->start();
    setToolButtonsEnabled(false);
}

void dialog::dbToolUpdate()
{
    if (m_job) {
        // The previous statements are still out: no second job.
        showWaiting();
        return;
    }
    if (!checkConnection().isValid())
        return;
    startCounts();
}

void dialog::startCounts()
{
    Statement logs{countLogs(), {}, Statement::Count};
    Statement procs{countProcesses(), {}, Statement::Count};
    startJob(JobKind::Counts, {logs, procs});
}

bool dialog::startJob(JobKind kind, const QList<Statement> &statements)
{
    if (m_job || !m_connection)
        return false;
    auto *job = new StatementJob(m_connection->connectionName());
    for (const Statement &s : statements)
        job->add(s);
    connect(job, &QThread::finished, this, &dialog::jobFinished);
    if (!job->startOn()) {
        delete job;
        return false;
    }
    m_job = job;
    m_jobKind = kind;
    m_jobClock.start();
    m_waitTimer->start();
    setToolButtonsEnabled(false);
    return true;
}

void dialog::showWaiting()
{
    if (!m_job || !m_jobClock.isValid() || m_jobClock.elapsed() <= waitingNoticeMs())
        return;
    const qint64 seconds = qMax<qint64>(1, m_jobClock.elapsed() / 1000);
    dbStatus->setText(QStringLiteral("Waiting for the server (%1 s)").arg(seconds));
}

void dialog::jobFinished()
{
    StatementJob *job = m_job;
    if (!job || sender() != job)
        return;
    m_job = nullptr;
    m_waitTimer->stop();
    const QList<StatementResult> results = job->results();
    const bool lost = job->connectionLost();
    const JobKind kind = m_jobKind;
    ConnectionThread::release(job, false);

    QString failure;
    for (const StatementResult &r : results) {
        if (r.ran && !r.ok) {
            failure = r.reason;
            break;
        }
    }
    if (kind != JobKind::Counts && !failure.isEmpty()) {
        QString text;
        switch (kind) {
        case JobKind::CreateLogs: text = QStringLiteral("Could not create table historical_log:\n"); break;
        case JobKind::CreateProcesses: text = QStringLiteral("Could not create table process_data:\n"); break;
        case JobKind::ClearLogs: text = QStringLiteral("Could not delete rows of historical_log:\n"); break;
        case JobKind::ClearProcesses: text = QStringLiteral("Could not delete rows of process_data:\n"); break;
        case JobKind::Counts: break;
        }
        if (lost)
            connectionLost(failure);
        zelk::prompt::warning(this, kBoxCaption, text + failure);
        if (lost || !m_connection)
            return;
    } else if (lost) {
        connectionLost(failure);
        return;
    }

    if (kind == JobKind::Counts) {
        if (dbStatus->text().startsWith(QLatin1String("Waiting")))
            dbStatus->setText(QStringLiteral("Connected"));
        if (results.size() == 2) {
            showCount(results.at(0), logCount, createLogTable, clearLogAll, clearLogBefore);
            showCount(results.at(1), procCount, createProcTable, clearProcAll, clearProcBefore);
            QString reason;
            for (const StatementResult &r : results) {
                if (!r.ok && r.failure != DbFailure::MissingTable && reason.isEmpty())
                    reason = r.reason;
            }
            dbReason->setText(reason);
        }
        return;
    }
    // The counts show what the server now holds.
    if (isVisible() && m_toolsTimer->isActive())
        startCounts();
}

void dialog::showCount(const StatementResult &result, QLabel *count, QPushButton *create,
                       QPushButton *clearAllButton, QPushButton *clearBeforeButton)
{
    const bool exists = result.ok;
    count->setText(exists ? result.value : QStringLiteral("Invalid"));
    create->setEnabled(!exists);
    clearAllButton->setEnabled(exists);
    clearBeforeButton->setEnabled(exists);
}

void dialog::connectionLost(const QString &reason)
{
    if (m_connection)
        closeAndRemoveConnection(m_connection->connectionName());
    m_lostReason = reason;
    setConnectionStatus(QStringLiteral("No Connection"), QStringLiteral("No Connection"), reason);
    setToolButtonsEnabled(false);
    m_toolsTimer->stop();
}

void dialog::setToolButtonsEnabled(bool enabled)
{
    for (QPushButton *b : {createLogTable, clearLogAll, clearLogBefore, createProcTable,
                           clearProcAll, clearProcBefore})
        b->setEnabled(enabled);
}

void dialog::setConnectionStatus(const QString &tools, const QString &edit, const QString &reason)
{
    dbStatus->setText(tools);
    dbStatus2->setText(edit);
    dbReason->setText(reason);
    dbReason2->setText(reason);
}

void dialog::createNewLogTable()
{
    if (!checkConnection().isValid() || !m_connection)
        return;
    const QString sql = createLogTableFor(m_connection->driver(), m_connection->serverIsMySql());
    if (sql.isEmpty())
        return;   // no form for this driver
    startJob(JobKind::CreateLogs, {Statement{sql, {}, Statement::Execute}});
}

void dialog::createNewProcTable()
{
    if (!checkConnection().isValid() || !m_connection)
        return;
    startJob(JobKind::CreateProcesses, {Statement{::logvault::createProcTable(), {}, Statement::Execute}});
}

void dialog::clearAllLogs()
{
    if (!checkConnection().isValid())
        return;
    startJob(JobKind::ClearLogs, {Statement{deleteAllLogs(), {}, Statement::Execute}});
}

void dialog::clearAllProcesses()
{
    if (!checkConnection().isValid())
        return;
    startJob(JobKind::ClearProcesses, {Statement{deleteAllProcesses(), {}, Statement::Execute}});
}

void dialog::clearLogsBefore()
{
    if (!checkConnection().isValid())
        return;
    const QDateTime before = clearBeforeValue(logDate->date());
    qCDebug(lcLogvault).noquote() << deleteLogsBefore() + QStringLiteral(" [")
                                         + before.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                         + QLatin1Char(']');
    startJob(JobKind::ClearLogs, {Statement{deleteLogsBefore(), {before}, Statement::Execute}});
}

void dialog::clearProcessesBefore()
{
    if (!checkConnection().isValid())
        return;
    const QDateTime before = clearBeforeValue(procDate->date());
    qCDebug(lcLogvault).noquote() << deleteProcessesBefore() + QStringLiteral(" [")
                                         + before.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                         + QLatin1Char(']');
    startJob(JobKind::ClearProcesses,
             {Statement{deleteProcessesBefore(), {before}, Statement::Execute}});
}

// --- the edit tab (the table editor comes with its own work) -------------

void dialog::dbEditStart() {}
void dialog::fillDataTable(const QString &) {}
void dialog::copyData() {}
void dialog::pasteData() {}

} // namespace logvault
