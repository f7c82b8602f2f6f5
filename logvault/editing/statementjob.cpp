/*
 * Runs the job's statements in the order they were added and records one StatementResult for each,
 * so results() lines up index by index with the added statements. Once a statement fails as
 * ConnectionLost or StatementTimeout, or the connection name no longer yields a valid database,
 * every later statement is recorded unrun with default values. connectionLost scans those recorded
 * failures afterwards.
 */
#include "statementjob.h"


#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace logvault {

StatementJob::StatementJob(const QString &connectionName)
    : ConnectionThread(connectionName)
{
}

StatementJob::~StatementJob() = default;

bool StatementJob::connectionLost() const
{
    for (const StatementResult &r : m_results) {
        if (r.failure == DbFailure::ConnectionLost || r.failure == DbFailure::StatementTimeout)
            return true;
    }
    return false;
}

void StatementJob::run()
{
    // Cleared so the list holds only this run's entries, one per statement.
    m_results.clear();
    // The false argument looks the connection up without opening it; an invalid handle marks it
    // lost, so every statement is skipped.
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    bool lost = !db.isValid();
    for (const Statement &s : std::as_const(m_statements)) {
        StatementResult r;
        if (lost) {
            m_results.append(r);
            continue;
        }
        r.ran = true;
        QElapsedTimer clock;
        clock.start();
        {
            // The query lives in this inner scope, so it is destroyed before the result is
            // appended and before handBack at the end of run.
            QSqlQuery q(db);
            bool ok;
            if (s.values.isEmpty()) {
                ok = q.exec(s.sql);
            } else {
                ok = q.prepare(s.sql);
                for (const QVariant &v : s.values)
                    q.addBindValue(v);
                ok = ok && q.exec();
            }
            // A count must give a first row; an empty result fails even though the statement ran,
            // and lastError may then be invalid, hence the StatementFailed fallback below.
            if (ok && s.kind == Statement::Count) {
                ok = q.isActive() && q.first();
                if (ok)
                    r.value = q.value(0).toString();
            }
            if (ok) {
                r.rowsAffected = q.numRowsAffected();
            } else {
                const QSqlError e = q.lastError();
                r.errorType = int(e.type());
                r.nativeCode = e.nativeErrorCode();
                r.databaseText = e.databaseText();
                r.driverText = e.driverText();
                r.failure = e.isValid() ? classifyDbError(e, false, clock.elapsed()) : DbFailure::StatementFailed;
                r.reason = dbFailureReason(r.failure, e);
                describeSqlError(e);
                // Only these two failures stop the job; any other failure lets the next statement
                // run.
                lost = r.failure == DbFailure::ConnectionLost
                       || r.failure == DbFailure::StatementTimeout;
            }
            r.ok = ok;
        }
        m_results.append(r);
    }
    handBack(db);
}

} // namespace logvault
