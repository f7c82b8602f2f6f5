// The editor page's database tabs: the connection worker's page operations
// and the Database Tools tab. Every statement runs on a statement job, so
// the GUI thread never waits for the server.

#include "dialog.h"

#include "logvault/editing/dbconnection.h"
#include "logvault/editing/dbstatements.h"
#include "logvault/editing/dbtimeouts.h"
#include "logvault/editing/pasteplan.h"
#include "logvault/editing/statementjob.h"
#include "logvault/editing/tablejob.h"
#include "logvault/editing/tablemodel.h"
#include "logvault/logging.h"

#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <functional>
#include <memory>

namespace logvault {

namespace {
const QString kNoValue = QStringLiteral("- - -");
const QString kBoxCaption = QStringLiteral("Database editor");

// Later writes that name a row by values an earlier write of the same row
// changed (a key typed over) name it by the new values.
void followEarlierWrite(const RowWrite &done, QList<RowWrite> &later)
{
    for (RowWrite &w : later) {
        if (w.insert || w.whereColumns != done.whereColumns || w.whereValues != done.whereValues)
            continue;
        for (int i = 0; i < w.whereColumns.size(); ++i) {
            const int set = done.setColumns.indexOf(w.whereColumns.at(i));
            if (set >= 0)
                w.whereValues[i] = done.setValues.at(set);
        }
    }
}

// The edits still queued when the page lets go of its connection (another
// tab, another file, the page closed): written on that connection once the
// running job has given it back, then the connection is closed and removed.
// It lives on its own, as the page may be gone before the server answers;
// a write the server refused is told while the page still exists.
class LeftEditsWriter : public QObject
{
public:
    using Warn = std::function<void(const QList<RowWriteResult> &)>;

    LeftEditsWriter(const QString &connectionName, bool mysqlQuoting, QList<QPair<QString, QList<RowWrite>>> groups,
                    Warn warn)
        : m_connectionName(connectionName)
        , m_mysqlQuoting(mysqlQuoting)
        , m_groups(std::move(groups))
        , m_warn(std::move(warn))
    {
    }

    // Starts after `running` (the job that holds the connection now, which
    // this takes over; `edit`: the one row it writes, if it is an edit), or
    // at once without one.
    void start(TableJob *running, const RowWrite *edit)
    {
        if (edit)
            m_runningEdit = *edit;
        m_followEdit = edit != nullptr;
        if (!running) {
            next();
            return;
        }
        ConnectionThread::waitAtUnload(running);
        const std::shared_ptr<bool> told = follow(running);
        if (running->isFinished() && !*told) {
            // It ended before this listened.
            *told = true;
            ended(running);
        }
    }

private:
    // Calls ended(job) once when the job has finished; the flag says
    // whether that has happened (a finish told twice counts once).
    std::shared_ptr<bool> follow(TableJob *job)
    {
        auto told = std::make_shared<bool>(false);
        connect(job, &QThread::finished, this, [this, job, told] {
            if (*told)
                return;
            *told = true;
            ended(job);
        });
        return told;
    }

    void ended(TableJob *job)
    {
        job->wait();
        const bool lost = job->connectionLost();
        const QString reason = job->reason();
        const QList<RowWriteResult> done = job->writeResults();
        if (job->kind() == TableJob::Write)
            m_results << done;
        if (m_followEdit && done.size() == 1 && done.first().ok) {
            for (auto &group : m_groups)
                followEarlierWrite(m_runningEdit, group.second);
        }
        m_followEdit = false;
        ConnectionThread::release(job, false);
        if (lost) {
            unwritten(reason);
            finish();
            return;
        }
        next();
    }

    void next()
    {
        if (m_groups.isEmpty()) {
            finish();
            return;
        }
        const auto group = m_groups.takeFirst();
        auto *job = new TableJob(m_connectionName, TableJob::Write, m_mysqlQuoting);
        job->setWrites(group.first, {}, group.second);
        const std::shared_ptr<bool> told = follow(job);
        if (!job->startOn()) {
            *told = true;
            delete job;
            m_groups.prepend(group);
            unwritten(QString());
            finish();
            return;
        }
        ConnectionThread::waitAtUnload(job);
    }

    // The writes that could not be tried count as refused.
    void unwritten(const QString &reason)
    {
        for (const auto &group : std::as_const(m_groups)) {
            for (int i = 0; i < group.second.size(); ++i) {
                RowWriteResult r;
                r.failure = DbFailure::StatementFailed;
                r.reason = reason;
                m_results << r;
            }
        }
        m_groups.clear();
    }

    // The connection goes; the refused writes are told from the event loop
    // (never from inside the page's own operations, its destructor among
    // them).
    void finish()
    {
        closeAndRemoveConnection(m_connectionName);
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_warn)
                    m_warn(m_results);
                deleteLater();
            },
            Qt::QueuedConnection);
    }

    QString m_connectionName;
    bool m_mysqlQuoting;
    QList<QPair<QString, QList<RowWrite>>> m_groups;
    Warn m_warn;
    QList<RowWriteResult> m_results;
    RowWrite m_runningEdit;
    bool m_followEdit = false;
};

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
    // Text still in an open cell editor (the page closed, another file
    // opened without the table losing focus) is taken as if the cell had
    // been left: a current cell that changes commits its editor. (The
    // table is emptied below in any case.)
    if (m_tableModel->table())
        dataTable->setCurrentIndex(QModelIndex());
    // Edits still waiting (for the table shown, or for one the user left)
    // are written on the connection before it goes: never dropped.
    QList<QPair<QString, QList<RowWrite>>> left = std::move(m_left);
    m_left.clear();
    const QList<RowWrite> queued = takeQueuedWrites();
    if (!queued.isEmpty())
        left.append({m_tableName, queued});
    const bool writeLeft = !left.isEmpty() && m_connection && m_lostReason.isEmpty() && !m_job
                           && !m_connection->isRunning()
                           && (m_tableJob || m_connection->openedDatabase().isValid());
    if (!left.isEmpty() && !writeLeft)
        qCDebug(lcLogvault) << "Edits not written: no connection";
    const bool borrowed = m_job != nullptr || m_tableJob != nullptr || writeLeft;
    if (writeLeft) {
        QPointer<dialog> page(this);
        auto *writer = new LeftEditsWriter(m_connection->connectionName(), m_connection->serverIsMySql(),
                                           std::move(left), [page](const QList<RowWriteResult> &results) {
                                               if (page)
                                                   page->warnFailedWrites(results);
                                           });
        TableJob *running = m_tableJob;
        m_tableJob = nullptr;
        if (running) {
            disconnect(running, nullptr, this, nullptr);
            running->cancel();   // a read stops; writes go on
        }
        writer->start(running, running && m_editWrite ? m_editWrite.get() : nullptr);
    }
    m_editWrite.reset();
    m_writingLeft = false;
    if (m_tableJob) {
        disconnect(m_tableJob, nullptr, this, nullptr);
        m_tableJob->cancel();
        TableJob *job = m_tableJob;
        m_tableJob = nullptr;
        ConnectionThread::release(job);
    }
    m_tableModel->setTable(nullptr);
    m_tableName.clear();
    m_edits.clear();
    m_pendingRead.clear();
    m_pasting = false;
    m_pasteRow = -1;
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

void dialog::closeConnection()
{
    stopConnection();
    setConnectionStatus(kNoValue, kNoValue, QString());
    logCount->setText(kNoValue);
    procCount->setText(kNoValue);
    setToolButtonsEnabled(false);
}

void dialog::workerFinished()
{
    // Answer at once rather than at the next poll or retry.
    if (m_toolsTimer->isActive())
        dbToolUpdate();
    if (m_editRetryTimer->isActive()) {
        m_editRetryTimer->stop();
        dbEditStart();
    }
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
    if (m_job || m_tableJob || !m_connection)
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
    setConnectionStatus(QStringLiteral("No Connection"), QStringLiteral("No connection"), reason);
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

// --- the edit tab: the table editor -------------------------------------

void dialog::dbEditStart()
{
    m_tableModel->setTable(nullptr);
    m_tableName.clear();
    tableCombo->clear();
    if (!m_connection) {
        dbStatus2->setText(QStringLiteral("Connecting"));
        dbReason2->clear();
        dbStartConnect();
    }
    if (!m_connection) {
        m_editRetryTimer->start();
        return;
    }
    if (m_connection->isRunning()) {
        // Still connecting: try again shortly (the worker's end also comes
        // here at once).
        m_editRetryTimer->start();
        return;
    }
    if (!m_lostReason.isEmpty() || !m_connection->openedDatabase().isValid()) {
        // The attempt has ended: no endless retries. Showing the tab again,
        // or another file, makes a new attempt.
        dbStatus2->setText(QStringLiteral("No connection"));
        dbReason2->setText(m_lostReason.isEmpty() ? m_connection->reason() : m_lostReason);
        return;
    }
    // "Connected" comes with the table list, read on a job.
    dbReason2->clear();
    startTableJob(new TableJob(m_connection->connectionName(), TableJob::ListTables,
                               m_connection->serverIsMySql()));
}

bool dialog::startTableJob(TableJob *job)
{
    if (m_tableJob || m_job) {
        delete job;
        return false;
    }
    connect(job, &QThread::finished, this, &dialog::tableJobFinished);
    if (!job->startOn()) {
        delete job;
        return false;
    }
    m_tableJob = job;
    m_jobClock.start();
    return true;
}

void dialog::fillDataTable(const QString &table)
{
    // Edits queued for the table left are written before another is read.
    const QList<RowWrite> queued = takeQueuedWrites();
    if (!queued.isEmpty())
        m_left.append({m_tableName, queued});
    m_tableModel->setTable(nullptr);
    m_tableName.clear();
    m_sortColumn.clear();
    m_pendingRead.clear();
    if (table.isEmpty()) {
        if (m_tableJob)
            m_tableJob->cancel();
        return;
    }
    if (m_tableJob) {
        // The job holds the connection (the GUI thread cannot look at it
        // meanwhile): the read starts when it has ended (a read of the
        // table chosen before stops at its next row).
        m_tableJob->cancel();
        m_pendingRead = table;
        m_tableName = table;
        return;
    }
    if (!m_connection)
        dbStartConnect();
    if (!m_connection || m_connection->isRunning() || !m_connection->openedDatabase().isValid())
        return;
    readTable(table);
}

void dialog::readTable(const QString &table)
{
    if (!m_connection)
        return;
    auto *job = new TableJob(m_connection->connectionName(), TableJob::Read, m_connection->serverIsMySql());
    job->setRead(table, m_sortColumn, m_sortOrder);
    m_tableName = table;
    if (startTableJob(job)) {
        dbStatus2->setText(QStringLiteral("Loading"));
        dbReason2->clear();
    }
}

void dialog::sortTable(int column, Qt::SortOrder order)
{
    const TableData *t = m_tableModel->table();
    if (!t || m_tableJob || column < 0 || column >= t->columnCount())
        return;
    m_sortColumn = t->columns.at(column).name;
    m_sortOrder = order;
    readTable(m_tableName);
}

void dialog::whereOf(int row, RowWrite *write) const
{
    const TableData *t = m_tableModel->table();
    const std::vector<TableCell> cells = t->row(row);
    QList<int> columns = t->keyColumns();
    if (columns.isEmpty()) {
        for (int c = 0; c < t->columnCount(); ++c)
            columns << c;
    }
    for (const int c : std::as_const(columns)) {
        write->whereColumns << t->columns.at(c).name;
        write->whereValues << (size_t(c) < cells.size() ? cells[size_t(c)].bound() : QVariant());
    }
}

void dialog::editCell(int row, int column, const QString &text)
{
    PendingEdit e{row, column, text, {}, {}, {}};
    const TableData *t = m_tableModel->table();
    if (t && row >= 0 && row < t->rowCount() && column >= 0 && column < t->columnCount()) {
        // What names the row now: a table read again before the edit is
        // written finds it by that (rebaseEdits).
        RowWrite w;
        whereOf(row, &w);
        e.columnName = t->columns.at(column).name;
        e.whereColumns = w.whereColumns;
        e.whereValues = w.whereValues;
    }
    m_edits.append(e);
    startNextEdit();
}

void dialog::rebaseEdits(const TableData &now)
{
    for (PendingEdit &e : m_edits) {
        e.row = -1;
        e.column = -1;
        for (int c = 0; c < now.columnCount(); ++c) {
            if (now.columns.at(c).name == e.columnName)
                e.column = c;
        }
        QList<int> columns;
        for (const QString &name : std::as_const(e.whereColumns)) {
            int at = -1;
            for (int c = 0; c < now.columnCount() && at < 0; ++c) {
                if (now.columns.at(c).name == name)
                    at = c;
            }
            if (at < 0)
                break;
            columns << at;
        }
        if (columns.isEmpty() || columns.size() != e.whereColumns.size())
            continue;
        int found = -1;
        for (int r = 0; r < now.rowCount(); ++r) {
            bool same = true;
            for (int i = 0; i < columns.size() && same; ++i)
                same = now.cell(r, columns.at(i)).bound() == e.whereValues.at(i);
            if (!same)
                continue;
            if (found >= 0) {
                found = -1;   // not one row: the write names it as it was
                break;
            }
            found = r;
        }
        e.row = found;
    }
}

void dialog::startNextEdit()
{
    const TableData *t = m_tableModel->table();
    if (m_tableJob || m_job || !m_connection || m_edits.isEmpty() || !t)
        return;
    const PendingEdit e = m_edits.takeFirst();
    if (e.column < 0 || e.column >= t->columnCount() || t->columns.at(e.column).binary)
        return;
    RowWrite w;
    w.row = e.row;
    w.setColumns << t->columns.at(e.column).name;
    w.setValues << e.text;
    if (e.row >= 0 && e.row < t->rowCount()) {
        whereOf(e.row, &w);
    } else if (!e.whereColumns.isEmpty()) {
        // The table read again holds no such row once: the write names it
        // as it was when edited (and changes nothing unless it names one
        // row); the table is read again after it.
        w.row = -1;
        w.whereColumns = e.whereColumns;
        w.whereValues = e.whereValues;
    } else {
        return;
    }
    auto *job = new TableJob(m_connection->connectionName(), TableJob::Write, m_connection->serverIsMySql());
    job->setWrites(m_tableName, t->columns, {w});
    m_pasting = false;
    m_editRow = w.row;
    if (startTableJob(job))
        m_editWrite = std::make_unique<RowWrite>(w);
}

QList<RowWrite> dialog::takeQueuedWrites()
{
    QList<RowWrite> writes;
    const TableData *t = m_tableModel->table();
    for (const PendingEdit &e : std::as_const(m_edits)) {
        if (e.columnName.isEmpty() || e.whereColumns.isEmpty())
            continue;   // made with no table shown: it names nothing
        if (t && e.column >= 0 && e.column < t->columnCount() && t->columns.at(e.column).binary)
            continue;
        RowWrite w;
        w.setColumns << e.columnName;
        w.setValues << e.text;
        w.whereColumns = e.whereColumns;
        w.whereValues = e.whereValues;
        writes << w;
    }
    m_edits.clear();
    for (int i = 0; i + 1 < writes.size(); ++i) {
        QList<RowWrite> later = writes.mid(i + 1);
        followEarlierWrite(writes.at(i), later);
        for (int j = 0; j < later.size(); ++j)
            writes[i + 1 + j] = later.at(j);
    }
    return writes;
}

bool dialog::startLeftWrites()
{
    if (m_left.isEmpty() || !m_connection)
        return false;
    const auto group = m_left.takeFirst();
    auto *job = new TableJob(m_connection->connectionName(), TableJob::Write, m_connection->serverIsMySql());
    job->setWrites(group.first, {}, group.second);
    m_pasting = false;
    m_editWrite.reset();
    if (!startTableJob(job)) {
        m_left.prepend(group);
        return false;
    }
    m_writingLeft = true;
    return true;
}

void dialog::tableJobFinished()
{
    TableJob *job = m_tableJob;
    if (!job || sender() != job)
        return;
    m_tableJob = nullptr;
    job->wait();
    const TableJob::Kind kind = job->kind();
    const bool lost = job->connectionLost();
    const QString reason = job->reason();
    const QStringList tables = job->tables();
    std::shared_ptr<TableData> data = job->data();
    const QList<RowWriteResult> writes = job->writeResults();
    ConnectionThread::release(job, false);

    if (kind == TableJob::ListTables) {
        if (lost) {
            connectionLost(reason);
            return;
        }
        dbStatus2->setText(QStringLiteral("Connected"));
        tableCombo->addItem(QString());
        tableCombo->addItems(tables);
        dbReason2->setText(reason);
        return;
    }
    const bool wroteLeft = m_writingLeft;
    m_writingLeft = false;
    std::unique_ptr<RowWrite> edit = std::move(m_editWrite);
    if (edit && writes.size() == 1 && writes.first().ok) {
        for (auto &group : m_left)
            followEarlierWrite(*edit, group.second);
    }
    if (!lost && startLeftWrites()) {
        // Edits of a table the user left go first.
        m_pasteRow = -1;
        warnFailedWrites(writes);
        return;
    }
    if (wroteLeft && m_pendingRead.isEmpty()) {
        const QString firstReason = warnFailedWrites(writes);
        if (lost)
            connectionLost(firstReason.isEmpty() ? reason : firstReason);
        return;
    }
    if (!m_pendingRead.isEmpty() && !lost) {
        // Another table was chosen meanwhile: read it now. A write the
        // server refused is told all the same.
        const QString next = m_pendingRead;
        m_pendingRead.clear();
        m_pasting = false;
        m_pasteRow = -1;
        readTable(next);
        warnFailedWrites(writes);
        return;
    }
    if (kind == TableJob::Read) {
        if (lost) {
            m_tableName.clear();
            connectionLost(reason);
            return;
        }
        dbStatus2->setText(QStringLiteral("Connected"));
        if (!data) {
            dbReason2->setText(reason);
            m_tableName.clear();
            return;
        }
        // Edits made while it was read (or written before) find their rows
        // in it by what named them, not by where they stood.
        rebaseEdits(*data);
        m_tableModel->setTable(std::move(data));
        if (m_pasteRow >= 0) {
            // After a paste: the last cell reached current, (B, R) selected.
            const QModelIndex current = m_tableModel->index(m_pasteRow, m_pasteColumn);
            if (current.isValid())
                dataTable->setCurrentIndex(current);
            const QModelIndex corner = m_tableModel->index(m_pasteBottom, m_pasteRight);
            if (corner.isValid())
                dataTable->selectionModel()->select(corner, QItemSelectionModel::ClearAndSelect);
            m_pasteRow = m_pasteColumn = m_pasteBottom = m_pasteRight = -1;
        }
        startNextEdit();
        return;
    }

    // Writes: what the database holds is shown again.
    if (!m_pasting && writes.size() == 1 && writes.first().ok && writes.first().hasAfter && m_tableModel->table()) {
        // The edited row as the server holds it now; a failed edit keeps
        // the stored value (the cell never took the typed one).
        m_tableModel->replaceRow(m_editRow, writes.first().after);
    }
    const QString firstReason = warnFailedWrites(writes);
    if (lost) {
        connectionLost(firstReason.isEmpty() ? reason : firstReason);
        return;
    }
    if (m_pasting || (!writes.isEmpty() && writes.first().ok && (!writes.first().hasAfter || m_editRow < 0))) {
        m_pasting = false;
        readTable(m_tableName);
        return;
    }
    startNextEdit();
}

QString dialog::warnFailedWrites(const QList<RowWriteResult> &writes)
{
    bool failed = false;
    QString firstReason;
    for (const RowWriteResult &r : writes) {
        if (r.ok)
            continue;
        failed = true;
        if (r.rowsAffected == 0)
            qCDebug(lcLogvault) << "No record found";
        if (firstReason.isEmpty())
            firstReason = r.reason;
    }
    if (failed)
        zelk::prompt::warning(this, kBoxCaption,
                              QStringLiteral("Unable to update all records.\nCheck for duplicates, write permission\nand data type.")
                                  + (firstReason.isEmpty() ? QString() : QStringLiteral("\n\n") + firstReason));
    return firstReason;
}

void dialog::copyData()
{
    if (!dataTable->hasFocus() || !dataTable->selectionModel())
        return;
    const QItemSelection selection = dataTable->selectionModel()->selection();
    if (selection.isEmpty())
        return;
    const QItemSelectionRange range = selection.first();
    QStringList lines;
    for (int r = range.top(); r <= range.bottom(); ++r) {
        QStringList cells;
        for (int c = range.left(); c <= range.right(); ++c)
            cells << m_tableModel->index(r, c).data().toString();
        lines << cells.join(QLatin1Char('\t'));
    }
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

void dialog::pasteData()
{
    if (!dataTable->hasFocus())
        return;
    const TableData *t = m_tableModel->table();
    if (!t || !m_connection || m_tableJob || m_job)
        return;
    const QList<QStringList> lines = pasteLines(QApplication::clipboard()->text());
    if (lines.isEmpty() || lines.first().isEmpty())
        return;
    PasteSelection sel;
    const QItemSelection selection = dataTable->selectionModel()->selection();
    if (!selection.isEmpty()) {
        const QItemSelectionRange range = selection.first();
        sel = PasteSelection{range.top(), range.left(), range.bottom(), range.right()};
    }
    bool limited = false;
    if (pasteAsks(lines, sel)) {
        const int answer = zelk::prompt::choice(
            this, QStringLiteral("Database Edtitor"),
            QStringLiteral("Selected Area does not match.\nDo you want to limit to selected cells\n"),
            {QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("&Cancel")}, 0, 2);
        if (answer != 0 && answer != 1)
            return;
        limited = answer == 0;
    }
    const QModelIndex current = dataTable->currentIndex();
    const PastePlan plan = planPaste(lines, sel, current.isValid() ? current.row() : 0,
                                     current.isValid() ? current.column() : 0, t->rowCount(),
                                     t->columnCount(), limited);
    QList<RowWrite> writes;
    for (const PasteWrite &p : plan.writes) {
        RowWrite w;
        w.insert = p.insert;
        w.row = p.row;
        const std::vector<TableCell> cells = p.insert ? std::vector<TableCell>() : t->row(p.row);
        for (int i = 0; i < p.cells.size(); ++i) {
            const int c = p.firstColumn + i;
            if (t->columns.at(c).binary)
                continue;   // shown as hexadecimal, never written
            if (!p.insert && size_t(c) < cells.size() && cells[size_t(c)].shown() == p.cells.at(i)
                && cells[size_t(c)].kind != TableCell::Null)
                continue;   // unchanged
            w.setColumns << t->columns.at(c).name;
            w.setValues << p.cells.at(i);
        }
        if (w.setColumns.isEmpty())
            continue;
        if (!w.insert)
            whereOf(p.row, &w);
        writes << w;
    }
    m_pasteRow = plan.lastRow;
    m_pasteColumn = plan.lastColumn;
    m_pasteBottom = sel.bottom;
    m_pasteRight = sel.right;
    if (writes.isEmpty()) {
        readTable(m_tableName);
        return;
    }
    auto *job = new TableJob(m_connection->connectionName(), TableJob::Write, m_connection->serverIsMySql());
    job->setWrites(m_tableName, t->columns, writes);
    m_pasting = true;
    startTableJob(job);
}

} // namespace logvault
