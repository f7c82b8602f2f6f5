#pragma once
// A short-lived thread that runs statements on an open connection it
// borrows: `start` hands the connection's driver to the job's thread, the
// job runs its statements with bound values, reads what the GUI needs into
// plain values and hands the driver back before it ends. While it runs the
// GUI thread does not touch the connection; the results are read after
// `finished` (queued to the GUI thread).
//
// One job at a time per connection. A job its page no longer wants is
// dropped with ConnectionThread::release.

#include "connectionthread.h"
#include "dbfailure.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace logvault {

struct Statement
{
    enum Kind { Execute, Count };
    QString sql;
    QVariantList values;    // bound in order; none: the text runs as it is
    Kind kind = Execute;
};

struct StatementResult
{
    bool ran = false;          // false: skipped after a lost connection
    bool ok = false;           // ran without error (a count: gave a row)
    QString value;             // a count: column 0 of the first row, as text
    int rowsAffected = -1;
    DbFailure failure = DbFailure::None;
    QString reason;            // the reason to show for a failure
    int errorType = 0;         // QSqlError::ErrorType
    QString nativeCode;
    QString databaseText;
    QString driverText;
};

class StatementJob : public ConnectionThread
{
    Q_OBJECT

public:
    explicit StatementJob(const QString &connectionName);
    ~StatementJob() override;

    Q_DISABLE_COPY_MOVE(StatementJob)

    void add(const Statement &statement) { m_statements.append(statement); }
    // After `finished`: one result per statement.
    const QList<StatementResult> &results() const { return m_results; }
    // Any statement found the connection gone (closed and removed by the
    // page then).
    bool connectionLost() const;

protected:
    void run() override;

private:
    QList<Statement> m_statements;
    QList<StatementResult> m_results;
};

} // namespace logvault
