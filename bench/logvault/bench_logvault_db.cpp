// The Database Tools tab's statements on the test server, through the
// MySQL driver and through ODBC, each run on a statement job as the page
// runs them, against the mariadb client's own report ("(N sec)") for the
// same statements over the same loopback port; and the longest gap between
// ticks of a 10 ms timer on the GUI thread meanwhile.
//
//   eval "$(bash scripts/mariadb-test-server.sh start)"
//   build-bench/bin/bench_logvault_db [logRows=1000000] [processRows=100000] [rounds=3]
//   bash scripts/mariadb-test-server.sh stop "$ZELK_DB_DIR"
//
// Without the server's variables it says so and exits 0.

#include "bench/bench_report.h"

#include "logvault/editing/dbconnection.h"
#include "logvault/editing/dbstatements.h"
#include "logvault/editing/nativeread.h"
#include "logvault/editing/statementjob.h"
#include "logvault/editing/tablejob.h"
#include "logvault/editing/tablemodel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <malloc.h>
#include <sys/resource.h>

using namespace logvault;

namespace {

// Returns an empty string for an unset variable, which main checks before anything connects.
QString env(const char *name) { return qEnvironmentVariable(name); }

// Log and process row counts, replaced by the first two command-line arguments.
int g_logRows = 1000000;
int g_processRows = 100000;
// Seeded rows start at 2017-10-01 00:00:01, one per second, so 6 * 86,400 = 518,400 of the default
// 1,000,000 rows fall before this date.
const QDate kHalfDay(2017, 10, 7);   // about half of the log rows lie before it

// Holds a separate connection named bench for seeding and dropping the tables, apart from the
// connections the measured code opens.
struct Side
{
    Side()
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("bench"));
        db.setHostName(QStringLiteral("127.0.0.1"));
        db.setPort(env("ZELK_DB_PORT").toInt());
        db.setDatabaseName(env("ZELK_DB_NAME"));
        db.setUserName(env("ZELK_DB_USER"));
        db.setPassword(env("ZELK_DB_PASSWORD"));
        // A failed open is only printed; later statements on it then fail and print their own
        // errors.
        if (!db.open())
            std::fprintf(stderr, "side connection: %s\n", qPrintable(db.lastError().text()));
    }
    // Drops both tables and removes the bench connection when main returns.
    ~Side()
    {
        exec(QStringLiteral("DROP TABLE IF EXISTS historical_log"));
        exec(QStringLiteral("DROP TABLE IF EXISTS process_data"));
        QSqlDatabase::database(QStringLiteral("bench"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("bench"));
    }
    void exec(const QString &sql)
    {
        QSqlQuery q(QSqlDatabase::database(QStringLiteral("bench"), false));
        // A failing statement prints its first 60 characters and the error, and the run goes on.
        if (!q.exec(sql))
            std::fprintf(stderr, "%s: %s\n", qPrintable(sql.left(60)), qPrintable(q.lastError().text()));
    }
    // Fresh tables: log rows one second apart from 2017-10-01, process rows.
    void seed()
    {
        exec(QStringLiteral("DROP TABLE IF EXISTS historical_log"));
        exec(QStringLiteral("DROP TABLE IF EXISTS process_data"));
        exec(createLogTableMySql());
        exec(createProcTable());
        // Uses the MariaDB sequence table seq_1_to_N to make one row per number. Row seq = 7 gets
        // 2017-10-01 00:00:07, mSec 7, DEV7, level 1 and process P7.
        exec(QStringLiteral("INSERT INTO historical_log (date_time, mSec, device_name, text, level, state, "
                            "usergroup, process_id) SELECT '2017-10-01 00:00:00' + INTERVAL seq SECOND, "
                            "seq MOD 1000, CONCAT('DEV', seq MOD 100), 'State OK', seq MOD 6, 1, "
                            "'Operators', CONCAT('P', seq MOD 5000) FROM seq_1_to_%1")
                 .arg(g_logRows));
        // Process rows take ids P1 to PN, one second apart like the log rows.
        exec(QStringLiteral("INSERT INTO process_data (process_id, date_time, current_text) "
                            "SELECT CONCAT('P', seq), '2017-10-01 00:00:00' + INTERVAL seq SECOND, "
                            "'State OK' FROM seq_1_to_%1")
                 .arg(g_processRows));
    }
};

// The client's own report of the statements' time, in ms.
double clientMs(const QStringList &statements)
{
    // The password goes to the client through MYSQL_PWD in its environment, not as an argument;
    // -vvv makes it print a "(N sec)" line after each statement.
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("MYSQL_PWD"), env("ZELK_DB_PASSWORD"));
    p.setProcessEnvironment(e);
    p.start(QStringLiteral("mariadb"),
            {QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h127.0.0.1"),
             QStringLiteral("-P") + env("ZELK_DB_PORT"), QStringLiteral("-u") + env("ZELK_DB_USER"),
             QStringLiteral("-vvv"), env("ZELK_DB_NAME"), QStringLiteral("-e"),
             statements.join(QStringLiteral(";\n"))});
    // Waits at most 600,000 ms, ten minutes.
    p.waitForFinished(600000);
    const QString out = QString::fromLocal8Bit(p.readAllStandardOutput());
    static const QRegularExpression secs(QStringLiteral("\\((\\d+\\.\\d+) sec\\)"));
    double total = 0;
    // Each report adds its seconds times 1000: "(0.25 sec)" adds 250 ms. Statements are joined
    // with a semicolon and newline, so one client run handles them all.
    for (auto it = secs.globalMatch(out); it.hasNext();)
        total += it.next().captured(1).toDouble() * 1000.0;
    return total;
}

struct Run
{
    double ms = 0;
    qint64 longestGapMs = 0;
    bool ok = true;
};

// Runs `job` (started on its connection), the GUI thread's 10 ms timer
// ticking meanwhile; `done` runs on the GUI thread when it has finished.
Run runJob(ConnectionThread *job, const std::function<void()> &done = {})
{
    // Every timer tick stores the time since the previous tick, so with the 10 ms interval a
    // longest gap near 10 ms means the GUI thread kept running. The nested loop serves the ticks
    // until the job's finished signal quits it.
    Run run;
    QElapsedTimer gapClock;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestGapMs = qMax(run.longestGapMs, gapClock.restart());
    });
    QEventLoop loop;
    QObject::connect(job, &QThread::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    gapClock.start();
    ticker.start();
    // If the job does not start, the run is marked failed with no time and the loop is never
    // entered.
    if (!job->startOn()) {
        run.ok = false;
        return run;
    }
    loop.exec();
    // done runs before the clock is read, so its work on the GUI thread counts in the run's time.
    if (done)
        done();
    run.ms = double(clock.nsecsElapsed()) / 1e6;
    ticker.stop();
    return run;
}

// This process's resident memory now and its peak since the last reset, KB.
qint64 statusKb(const char *key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &l : f.readAll().split('\n')) {
        if (l.startsWith(key))
            return l.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

void resetPeak()
{
    // Writes to the process's clear_refs file; main calls it just before a read so the VmHWM read
    // afterwards measures that read.
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

struct ClientRun
{
    double ms = 0;       // the client's own report, or its wall time
    qint64 peakKb = 0;   // the client's peak resident memory
};

// The client on a file of statements (or one statement), its output to a
// file; the time from its "(N sec)" reports, or its wall time.
ClientRun client(const QString &statement, const QString &inputFile, bool wallTime)
{
    QTemporaryFile out;
    out.open();
    QProcess p;
    QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
    e.insert(QStringLiteral("MYSQL_PWD"), env("ZELK_DB_PASSWORD"));
    p.setProcessEnvironment(e);
    // Output goes to a file, not a pipe, so a large SELECT result need not be held in this
    // process.
    p.setStandardOutputFile(out.fileName());
    if (!inputFile.isEmpty())
        p.setStandardInputFile(inputFile);
    QStringList args{QStringLiteral("--no-defaults"), QStringLiteral("--protocol=TCP"), QStringLiteral("-h127.0.0.1"),
                     QStringLiteral("-P") + env("ZELK_DB_PORT"), QStringLiteral("-u") + env("ZELK_DB_USER"),
                     QStringLiteral("-vvv"), env("ZELK_DB_NAME")};
    if (!statement.isEmpty())
        args << QStringLiteral("-e") << statement;
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral("mariadb"), args);
    p.waitForFinished(600000);
    ClientRun r;
    const double wall = double(clock.nsecsElapsed()) / 1e6;
    rusage u{};
    // getrusage on waited-for children fills ru_maxrss, in kilobytes on Linux.
    getrusage(RUSAGE_CHILDREN, &u);
    r.peakKb = u.ru_maxrss;
    // Wall time is used for the paste file, whose many per-statement reports the tail below would
    // not all contain.
    if (wallTime) {
        r.ms = wall;
        return r;
    }
    // Only the last 4096 bytes are parsed: a single statement's "(N sec)" line comes after its
    // output, which can be very large.
    out.seek(qMax<qint64>(0, out.size() - 4096));
    const QString tail = QString::fromLocal8Bit(out.readAll());
    static const QRegularExpression secs(QStringLiteral("\\((\\d+\\.\\d+) sec\\)"));
    for (auto it = secs.globalMatch(tail); it.hasNext();)
        r.ms += it.next().captured(1).toDouble() * 1000.0;
    return r;
}

// Runs statements on a job on connection `name`, the GUI thread's 10 ms
// timer ticking meanwhile.
Run onJob(const QString &name, const QList<Statement> &statements)
{
    Run run;
    QElapsedTimer gapClock;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.longestGapMs = qMax(run.longestGapMs, gapClock.restart());
    });
    // The job is made here and released after its results are read; on a failed start it is
    // deleted here instead.
    auto *job = new StatementJob(name);
    for (const Statement &s : statements)
        job->add(s);
    QEventLoop loop;
    QObject::connect(job, &QThread::finished, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    gapClock.start();
    ticker.start();
    if (!job->startOn()) {
        run.ok = false;
        delete job;
        return run;
    }
    loop.exec();
    run.ms = double(clock.nsecsElapsed()) / 1e6;
    ticker.stop();
    // Any failed statement marks the run failed and prints its reason, but its time is still kept.
    for (const StatementResult &r : job->results()) {
        if (!r.ok) {
            run.ok = false;
            std::fprintf(stderr, "statement failed: %s\n", qPrintable(r.reason));
        }
    }
    ConnectionThread::release(job, false);
    return run;
}

QString open(const QString &driver)
{
    // The connection is opened on a dbConnection thread and waited for. ODBC connects by the DSN
    // with no host name; the MySQL driver connects by database name on 127.0.0.1.
    auto *worker = new dbConnection;
    const bool odbc = driver == QLatin1String("QODBC3");
    worker->setFields(driver, odbc ? env("ZELK_DB_DSN") : env("ZELK_DB_NAME"), env("ZELK_DB_USER"),
                      env("ZELK_DB_PASSWORD"), odbc ? QString() : QStringLiteral("127.0.0.1"));
    worker->start();
    worker->wait();
    QCoreApplication::processEvents();
    // The connection name is returned only when the opened database is valid; otherwise the empty
    // name makes main exit 1.
    const QString name = worker->openedDatabase().isValid() ? worker->connectionName() : QString();
    if (name.isEmpty())
        std::fprintf(stderr, "%s: %s\n", qPrintable(driver), qPrintable(worker->reason()));
    ConnectionThread::release(worker, false);
    return name;
}

void line(const char *what, const std::vector<double> &ours, const std::vector<double> &base,
          double goal, qint64 gap)
{
    std::printf("%s\n", what);
    // goal is passed on to report; the GUI gap is printed against its 100 ms goal.
    zelk::bench::report("ours (job)", "mariadb client", ours, base, goal);
    std::printf("%-20s %8lld ms (goal < 100)\n\n", "longest GUI gap", static_cast<long long>(gap));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Without both the port and ODBCINI the run exits 0, so a build without the test server still
    // passes.
    if (env("ZELK_DB_PORT").isEmpty() || env("ODBCINI").isEmpty()) {
        std::printf("bench_logvault_db needs the test server: eval \"$(bash scripts/mariadb-test-server.sh start)\"\n");
        return 0;
    }
    const QStringList args = app.arguments();
    if (args.size() > 1)
        g_logRows = args.at(1).toInt();
    if (args.size() > 2)
        g_processRows = args.at(2).toInt();
    // Rounds default to 3 and are raised to at least 1.
    const int rounds = args.size() > 3 ? qMax(1, args.at(3).toInt()) : 3;
    // One case alone: "tools", "read" (the table editor's read) or "paste".
    const QString only = args.size() > 4 ? args.at(4) : QString();
    // runs(name) is true for every case when no fifth argument is given, else only for the named
    // one.
    const auto runs = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    std::printf("historical_log %d rows, process_data %d rows, %d rounds (median and best)\n\n", g_logRows,
                g_processRows, rounds);

    Side side;
    // The cutoff as a quoted SQL literal, '2017-10-07 00:00:00', for the client's dated delete.
    const QString before = QStringLiteral("'") + kHalfDay.toString(QStringLiteral("yyyy-MM-dd"))
                           + QStringLiteral(" 00:00:00'");
    for (const QString &driver : {QStringLiteral("QMYSQL3"), QStringLiteral("QODBC3")}) {
        std::printf("=== %s\n", qPrintable(driver));
        std::vector<double> countOurs, countBase, datedOurs, datedBase, allOurs, allBase;
        qint64 countGap = 0, datedGap = 0, allGap = 0;
        // Each tools round seeds afresh because the deletes empty historical_log. It seeds again
        // before the client's deletes, so both sides delete the same rows.
        for (int r = 0; r < rounds && runs("tools"); ++r) {
            side.seed();
            const QString name = open(driver);
            if (name.isEmpty())
                return 1;
            const Run counts = onJob(name, {Statement{countLogs(), {}, Statement::Count},
                                            Statement{countProcesses(), {}, Statement::Count}});
            countOurs.push_back(counts.ms);
            countGap = qMax(countGap, counts.longestGapMs);
            countBase.push_back(clientMs({countLogs(), countProcesses()}));

            const Run dated = onJob(name, {Statement{deleteLogsBefore(), {clearBeforeValue(kHalfDay)},
                                                     Statement::Execute}});
            datedOurs.push_back(dated.ms);
            datedGap = qMax(datedGap, dated.longestGapMs);
            const Run all = onJob(name, {Statement{deleteAllLogs(), {}, Statement::Execute}});
            allOurs.push_back(all.ms);
            allGap = qMax(allGap, all.longestGapMs);
            closeAndRemoveConnection(name);

            side.seed();
            datedBase.push_back(clientMs({QStringLiteral("DELETE FROM historical_log WHERE date_time < ") + before}));
            // After the dated delete this removes the remaining rows, as Clear All Logs does on
            // our side.
            allBase.push_back(clientMs({deleteAllLogs()}));
        }
        if (runs("tools")) {
            line("the two counts", countOurs, countBase, 1.5, countGap);
            line("Clear Logs Before (about half)", datedOurs, datedBase, 2, datedGap);
            line("Clear All Logs (the rest)", allOurs, allBase, 2, allGap);
        }

        // The table editor: historical_log read until every row is in the
        // model; its memory; 10,000 rows pasted into process_data.
        std::vector<double> readOurs, readBase, memOurs, memBase, pasteOurs, pasteBase;
        qint64 readGap = 0, pasteGap = 0;
        // Both flags keep the last read round's values for the printed note.
        bool native = false;
        bool ranged = false;
        for (int r = 0; r < rounds && (runs("read") || runs("paste")); ++r) {
            // The read changes no row and the paste empties process_data
            // before it writes: the tables are seeded once for all rounds
            // (seeding a million rows took longer than the reads).
            if (r == 0)
                side.seed();
            const QString name = open(driver);
            if (name.isEmpty())
                return 1;
            if (runs("read")) {
                TableModel model;
                auto *read = new TableJob(name, TableJob::Read, true);
                read->setRead(QStringLiteral("historical_log"));
                // Memory freed by earlier rounds back to the system first, so
                // the growth is this read's.
                malloc_trim(0);
                const qint64 rssBefore = statusKb("VmRSS:");
                resetPeak();
                // A change in rangedReadsDone across this read tells whether it read in key
                // ranges.
                const int rangedBefore = rangedReadsDone();
                // The model takes the read data on the GUI thread, inside the timed run.
                const Run loaded = runJob(read, [&] { model.setTable(read->data()); });
                ranged = rangedReadsDone() != rangedBefore;
                const qint64 peak = statusKb("VmHWM:");
                if (model.rowCount() != g_logRows)
                    std::fprintf(stderr, "read %d rows\n", model.rowCount());
                native = read->readNatively();
                ConnectionThread::release(read, false);
                // The model lets go of the data before the next round measures memory again.
                model.setTable(nullptr);
                readOurs.push_back(loaded.ms);
                readGap = qMax(readGap, loaded.longestGapMs);
                // Converts the growth from kilobytes to MB: a peak of 512,000 KB after 102,400 KB
                // resident gives 400 MB.
                memOurs.push_back(double(peak - rssBefore) / 1024.0);
                const ClientRun select = client(QStringLiteral("SELECT * FROM historical_log"), QString(), false);
                readBase.push_back(select.ms);
                memBase.push_back(double(select.peakKb) / 1024.0);
            }

            // 10,000 new rows, as a paste below the last row makes them.
            if (!runs("paste")) {
                closeAndRemoveConnection(name);
                continue;
            }
            // process_data is emptied before our paste and again before the client's, so each side
            // inserts the 10,000 rows into an empty table.
            side.exec(QStringLiteral("DELETE FROM process_data"));
            QList<RowWrite> writes;
            QByteArray file;
            for (int i = 0; i < 10000; ++i) {
                RowWrite w;
                w.insert = true;
                w.setColumns = {QStringLiteral("process_id"), QStringLiteral("current_text")};
                w.setValues = {QStringLiteral("N%1").arg(i), QStringLiteral("pasted")};
                writes << w;
                // The same rows as INSERT statements, one per line, for the client to read from a
                // file.
                file += "INSERT INTO process_data (process_id, current_text) VALUES ('N" + QByteArray::number(i)
                        + "', 'pasted');\n";
            }
            auto *paste = new TableJob(name, TableJob::Write, true);
            paste->setWrites(QStringLiteral("process_data"), {}, writes);
            const Run pasted = runJob(paste);
            ConnectionThread::release(paste, false);
            pasteOurs.push_back(pasted.ms);
            pasteGap = qMax(pasteGap, pasted.longestGapMs);
            closeAndRemoveConnection(name);
            side.exec(QStringLiteral("DELETE FROM process_data"));
            QTemporaryFile inserts;
            inserts.open();
            inserts.write(file);
            inserts.flush();
            // An empty statement makes client read the temporary file as its standard input.
            pasteBase.push_back(client(QString(), inserts.fileName(), true).ms);
        }
        if (runs("read")) {
            // Reports the path of the last read round only.
            std::printf("(rows read through %s%s)\n", native ? "the client library" : "the SQL driver",
                        ranged ? ", in ranges of the key" : "");
            line("table editor: historical_log read", readOurs, readBase, 2, readGap);
            std::printf("peak memory growth\n");
            zelk::bench::report("ours (MB)", "client (MB)", memOurs, memBase, 2);
            std::printf("\n");
        }
        if (runs("paste"))
            line("table editor: 10,000 rows pasted", pasteOurs, pasteBase, 2, pasteGap);
    }
    return 0;
}
