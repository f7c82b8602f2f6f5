/*
 * Does one of three kinds of work on a borrowed connection: it lists tables, reads a whole table
 * or applies row writes. The Kind given at construction picks the work, which is set up beforehand
 * with setRead or setWrites, and run dispatches it and then hands the database back on every path.
 * A failure is classified into m_failure and m_reason; a lost connection or a timeout also sets
 * m_lost, after which runWrites records every remaining write as failed with that same reason.
 * With MySQL quoting, a read fetches the columns first, then tries the native reader, and falls
 * back to rows packed into one value each by packedColumns and decoded by TableData::unpack.
 */
#include "tablejob.h"

#include "nativeread.h"

#include <QElapsedTimer>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlIndex>
#include <QSqlQuery>
#include <QSqlRecord>

namespace logvault {

namespace {

// Test hook set by setAfterColumnsForTests and called in runRead between reading the columns and
// reading the rows; one global shared by every job.
std::function<void()> g_afterColumns;

bool isLost(DbFailure f) { return f == DbFailure::ConnectionLost || f == DbFailure::StatementTimeout; }

// Binds a value. Through ODBC a text goes as its UTF-8 bytes: the ODBC
// driver of the SQL module binds text as wide characters, which the
// MariaDB ODBC driver does not compare equal (checked: "WHERE a = ?" with
// the text "p1" matched no row, with its UTF-8 bytes it did); the server
// converts the bytes in the connection's character set.
void bind(QSqlQuery &q, const QVariant &v, bool odbc)
{
    if (odbc && v.metaType().id() == QMetaType::QString)
        q.addBindValue(v.toString().toUtf8());
    else
        q.addBindValue(v);
}

} // namespace

TableJob::TableJob(const QString &connectionName, Kind kind, bool mysqlQuoting)
    : ConnectionThread(connectionName), m_kind(kind), m_mysqlQuoting(mysqlQuoting)
{
}

TableJob::~TableJob() = default;

void TableJob::setRead(const QString &table, const QString &orderColumn, Qt::SortOrder order)
{
    m_table = table;
    m_orderColumn = orderColumn;
    m_order = order;
}

void TableJob::setWrites(const QString &table, const QList<TableColumn> &columns,
                         const QList<RowWrite> &writes)
{
    m_table = table;
    m_columns = columns;
    m_writes = writes;
}

QString TableJob::quoteMySql(const QString &name)
{
    QString n = name;
    // Backticks inside the name are doubled, for example a`b becomes `a``b`.
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

QString TableJob::quoted(const QString &name) const
{
    if (m_mysqlQuoting)
        return quoteMySql(name);
    // Another server: its own quote character, doubled inside.
    QString n = name;
    n.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + n + QLatin1Char('"');
}

void TableJob::fail(const QSqlError &error, qint64 elapsedMs)
{
    m_failure = classifyDbError(error, false, elapsedMs);
    m_reason = dbFailureReason(m_failure, error);
    m_lost = isLost(m_failure);
    describeSqlError(error);
}

void TableJob::run()
{
    QSqlDatabase db = QSqlDatabase::database(connectionName(), false);
    if (db.isValid()) {
        switch (m_kind) {
        case ListTables:
            m_tables = db.tables(QSql::Tables);
            // An error counts only when no table came back; an error alongside a non-empty list is
            // ignored.
            if (db.lastError().isValid() && m_tables.isEmpty())
                fail(db.lastError(), 0);
            break;
        case Read:
            runRead(db);
            break;
        case Write:
            runWrites(db);
            break;
        }
    } else {
        m_failure = DbFailure::ConnectionLost;
        m_reason = QStringLiteral("The connection to the server was lost.");
        m_lost = true;
    }
    // Reached after every branch, failed reads included (runRead and runWrites return here), so
    // the connection is always handed back.
    handBack(db);
}

QString TableJob::packedColumns(const QList<TableColumn> &columns) const
{
    QStringList list;
    for (const TableColumn &c : columns) {
        const QString name = quoted(c.name);
        if (c.plain && !c.binary) {
            // A number or a date as the server writes it, then ",": half
            // the server's work of a length and a cast per cell.
            list << QStringLiteral("IFNULL(%1, 'N'), ','").arg(name);
            continue;
        }
        // A non-binary column is cast to CHAR, so LENGTH counts the bytes of its text, which is
        // the byte count unpack reads; a binary column's bytes go in as they are.
        const QString text = c.binary ? name : QStringLiteral("CAST(%1 AS CHAR)").arg(name);
        // Example: a text column holding "hi" gives "2:hi", a NULL gives "N", and a plain column
        // holding 42 gives "42," from the branch above.
        list << QStringLiteral("IF(%1 IS NULL, 'N', CONCAT(LENGTH(%2), ':', %2))").arg(name, text);
    }
    // The concatenation is cast to BINARY, so the row comes back as bytes for toByteArray and
    // unpack.
    return QStringLiteral("CAST(CONCAT(") + list.join(QStringLiteral(", ")) + QStringLiteral(") AS BINARY)");
}

void TableJob::setAfterColumnsForTests(std::function<void()> hook)
{
    g_afterColumns = std::move(hook);
}

void TableJob::runRead(QSqlDatabase &db)
{
    auto data = std::make_shared<TableData>();
    data->table = m_table;
    // The driver name decides how text is bound (see bind) and whether key ranges are tried.
    const bool odbc = db.driverName() == QLatin1String("QODBC");
    QElapsedTimer clock;
    clock.start();
    const QString table = quoted(m_table);
    QString order;
    if (!m_orderColumn.isEmpty())
        order = QStringLiteral(" ORDER BY ") + quoted(m_orderColumn)
                + (m_order == Qt::DescendingOrder ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    QString sql = QStringLiteral("SELECT * FROM ") + table + order;
    bool packed = false;
    QStringList key;
    bool keyRead = false;
    if (m_mysqlQuoting) {
        // The columns first. Then the rows through the client library when
        // this build can (each value copied once, as the server wrote it);
        // else each row as one value the server packs from every column's
        // text (binary ones as their bytes): one value per row crosses the
        // SQL module's driver, no date or number is parsed and formatted
        // again, and a zero date reads as itself through both drivers.
        QSqlQuery shape(db);
        // WHERE 1 = 0 returns no rows but still gives the result's record, so the columns are
        // known before any row is read.
        if (!shape.exec(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE 1 = 0"))) {
            fail(shape.lastError(), clock.elapsed());
            return;
        }
        data->setColumns(shape.record());
        // Ends the shape query's result before the next query runs on the same connection.
        shape.finish();
        // Through ODBC a large table with a key of one integer column may
        // be read in ranges of the key: known before the read.
        KeyRanges ranges;
        // Key ranges are tried only through ODBC, only when no sort column was asked for, and only
        // when readsNatively accepts the driver; keyRead stops the key from being queried again
        // after the rows.
        if (odbc && m_orderColumn.isEmpty() && readsNatively(db.driverName())) {
            key = primaryKey(db);
            keyRead = true;
            // A key of several columns, or of none, leaves the ranges unset.
            if (key.size() == 1)
                ranges = keyRanges(db, *data, key.first());
        }
        if (g_afterColumns)
            g_afterColumns();
        QSqlError error;
        // Ranges are passed only when keyRanges found the key column (keyColumn >= 0); otherwise a
        // null pointer is passed.
        switch (readRowsNatively(db, sql, *data, m_cancelled, error, ranges.keyColumn >= 0 ? &ranges : nullptr)) {
        case NativeRead::Done:
            m_readNatively = true;
            break;
        case NativeRead::Failed:
            fail(error, clock.elapsed());
            return;
        case NativeRead::Unavailable:
            // The fallback keeps the same table and ORDER BY but selects the single packed value
            // per row.
            sql = QStringLiteral("SELECT ") + packedColumns(data->columns) + QStringLiteral(" FROM ") + table
                  + order;
            packed = true;
            break;
        }
    }
    if (!m_readNatively) {
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.exec(sql)) {
            fail(q.lastError(), clock.elapsed());
            return;
        }
        // A packed result has one column, so the columns from the shape query are kept; an
        // unpacked read (without MySQL quoting) takes them from this query.
        if (!packed)
            data->setColumns(q.record());
        if (packed) {
            // m_cancelled is checked before each fetch, so a cancel stops the read between rows.
            while (!m_cancelled && q.next())
                data->rows.push_back(data->unpack(q.value(0).toByteArray()));
        } else {
            while (!m_cancelled && q.next())
                data->appendRow(data->readRow(q));
        }
        // An error left after the loop fails the read instead of handing over the rows read so
        // far.
        if (q.lastError().isValid()) {
            fail(q.lastError(), clock.elapsed());
            return;
        }
    }
    // The row key: for MySQL and MariaDB the server's own catalogue (the
    // MariaDB ODBC driver reports no primary index), else the driver's.
    if (!keyRead)
        key = primaryKey(db);
    // Columns are marked by exact name match with the key list; an empty key marks none.
    for (TableColumn &c : data->columns)
        c.key = key.contains(c.name);
    // m_data is assigned only here, after the whole read has succeeded; each failure path returns
    // before this point.
    m_data = std::move(data);
}

QStringList TableJob::primaryKey(QSqlDatabase &db) const
{
    QStringList key;
    if (m_mysqlQuoting) {
        QSqlQuery q(db);
        // The primary key's columns for the current schema, in their ordinal order within the key.
        q.prepare(QStringLiteral(
            "SELECT k.COLUMN_NAME FROM INFORMATION_SCHEMA.TABLE_CONSTRAINTS t "
            "JOIN INFORMATION_SCHEMA.KEY_COLUMN_USAGE k ON k.CONSTRAINT_SCHEMA = t.CONSTRAINT_SCHEMA "
            "AND k.TABLE_NAME = t.TABLE_NAME AND k.CONSTRAINT_NAME = t.CONSTRAINT_NAME "
            "WHERE t.CONSTRAINT_TYPE = 'PRIMARY KEY' AND t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = ? "
            "ORDER BY k.ORDINAL_POSITION"));
        bind(q, m_table, db.driverName() == QLatin1String("QODBC"));
        // A failed query leaves the key empty, so no column is marked as key.
        if (q.exec()) {
            while (q.next())
                key << q.value(0).toString();
        }
    } else {
        const QSqlIndex index = db.primaryIndex(m_table);
        for (int i = 0; i < index.count(); ++i)
            key << index.fieldName(i);
    }
    return key;
}

KeyRanges TableJob::keyRanges(QSqlDatabase &db, const TableData &data, const QString &key) const
{
    KeyRanges ranges;
    qsizetype column = -1;
    for (qsizetype i = 0; i < data.columns.size(); ++i) {
        // Scans every column, so if the name appeared twice the last match would win.
        if (data.columns.at(i).name == key)
            column = i;
    }
    if (column < 0)
        return ranges;
    // Only the transactional engine gives every range the same snapshot.
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT ENGINE, TABLE_ROWS FROM INFORMATION_SCHEMA.TABLES "
                             "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?"));
    bind(q, m_table, db.driverName() == QLatin1String("QODBC"));
    // A failed query, no row, or an engine other than InnoDB returns the ranges as they were
    // default-constructed.
    if (!q.exec() || !q.next() || q.value(0).toString().compare(QLatin1String("InnoDB"), Qt::CaseInsensitive) != 0)
        return ranges;
    ranges.table = quoted(m_table);
    ranges.key = quoted(key);
    ranges.name = m_table;
    ranges.keyColumn = column;
    // For InnoDB the server's TABLE_ROWS is an estimate, hence the field's name.
    ranges.estimatedRows = q.value(1).toLongLong();
    return ranges;
}

void TableJob::runWrites(QSqlDatabase &db)
{
    const QString table = quoted(m_table);
    const bool odbc = db.driverName() == QLatin1String("QODBC");
    for (const RowWrite &w : std::as_const(m_writes)) {
        RowWriteResult r;
        // After a lost connection, each remaining write is recorded unrun, carrying the failure
        // that stopped the job.
        if (m_lost) {
            r.failure = m_failure;
            r.reason = m_reason;
            m_writeResults.append(r);
            continue;
        }
        QElapsedTimer clock;
        clock.start();
        QString sql;
        // The SET values come first and the non-null WHERE values are appended after them, which
        // matches the order of the ? marks in the UPDATE.
        QVariantList values = w.setValues;
        if (w.insert) {
            QStringList names, marks;
            for (const QString &c : w.setColumns) {
                names << quoted(c);
                marks << QStringLiteral("?");
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        } else {
            QStringList sets, where;
            for (const QString &c : w.setColumns)
                sets << quoted(c) + QStringLiteral(" = ?");
            for (int i = 0; i < w.whereColumns.size(); ++i) {
                const QVariant &v = w.whereValues.at(i);
                // NULL cannot match "= ?", so IS NULL is written with nothing bound. Example:
                // whereColumns id and note with values 1 and NULL give "id = ? AND note IS NULL",
                // binding only 1.
                if (v.isNull()) {
                    where << quoted(w.whereColumns.at(i)) + QStringLiteral(" IS NULL");
                } else {
                    where << quoted(w.whereColumns.at(i)) + QStringLiteral(" = ?");
                    values << v;
                }
            }
            sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                      .arg(table, sets.join(QStringLiteral(", ")), where.join(QStringLiteral(" AND ")));
        }
        // Only an update gets a transaction, so one that would change several rows can be rolled
        // back; transaction is false when the begin failed.
        const bool transaction = !w.insert && db.transaction();
        if (!w.insert && !transaction && db.lastError().isValid()) {
            // Not even the transaction began: a connection lost or silent.
            const DbFailure f = classifyDbError(db.lastError(), false, clock.elapsed());
            if (isLost(f)) {
                r.failure = f;
                r.reason = dbFailureReason(f, db.lastError());
                m_lost = true;
                m_failure = f;
                m_reason = r.reason;
                m_writeResults.append(r);
                continue;
            }
        }
        {
            QSqlQuery q(db);
            bool ok = q.prepare(sql);
            for (const QVariant &v : std::as_const(values))
                bind(q, v, odbc);
            ok = ok && q.exec();
            if (ok) {
                r.rowsAffected = q.numRowsAffected();
                // Exactly one row must change. For example, a WHERE that matches three rows gives
                // rowsAffected 3, which counts as a failure and is rolled back below.
                r.ok = r.rowsAffected == 1;
                if (!r.ok) {
                    r.failure = DbFailure::StatementFailed;
                    r.reason = QStringLiteral("The write would have changed %1 rows, not one; nothing was changed.")
                                   .arg(r.rowsAffected);
                }
            } else {
                // Falls back to the database's error when the query holds none; if neither is
                // valid, the failure is StatementFailed with a generic reason.
                const QSqlError e = q.lastError().isValid() ? q.lastError() : db.lastError();
                r.failure = e.isValid() ? classifyDbError(e, false, clock.elapsed()) : DbFailure::StatementFailed;
                r.reason = dbFailureReason(r.failure, e);
                if (r.reason.trimmed().isEmpty() || !e.isValid())
                    r.reason = QStringLiteral("The server did not complete the statement.");
                describeSqlError(e);
                if (isLost(r.failure)) {
                    m_lost = true;
                    m_failure = r.failure;
                    m_reason = r.reason;
                }
            }
        }
        // After a lost connection, neither commit nor rollback is attempted.
        if (transaction && !m_lost) {
            if (r.ok)
                db.commit();
            else
                db.rollback();
        }
        // The row as the database now holds it: found by the written key
        // (or, without one, by what was written over the original values).
        if (r.ok && !w.insert && !m_columns.isEmpty()) {
            QStringList where;
            QVariantList find;
            for (int i = 0; i < w.whereColumns.size(); ++i) {
                // A key column the write also set is looked up by its new value, any other by its
                // old value. Example: changing id from 5 to 7 finds the row WHERE id = 7.
                const int set = w.setColumns.indexOf(w.whereColumns.at(i));
                const QVariant v = set >= 0 ? w.setValues.at(set) : w.whereValues.at(i);
                if (v.isNull()) {
                    where << quoted(w.whereColumns.at(i)) + QStringLiteral(" IS NULL");
                } else {
                    where << quoted(w.whereColumns.at(i)) + QStringLiteral(" = ?");
                    find << v;
                }
            }
            QSqlQuery q(db);
            q.setForwardOnly(true);
            const QString what = m_mysqlQuoting ? packedColumns(m_columns) : QStringLiteral("*");
            QString select = QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(what, table, where.join(QStringLiteral(" AND ")));
            // LIMIT 2 is enough to tell one matching row from several.
            if (m_mysqlQuoting)
                select += QStringLiteral(" LIMIT 2");
            bool ok = q.prepare(select);
            for (const QVariant &v : std::as_const(find))
                bind(q, v, odbc);
            if (ok && q.exec() && q.next()) {
                TableData shape;
                shape.columns = m_columns;
                // With MySQL quoting the re-read is packed, so a TableData holding m_columns
                // unpacks it and decode turns the result into cells.
                r.after = m_mysqlQuoting ? TableData::decode(shape.unpack(q.value(0).toByteArray()))
                                         : shape.readRow(q);
                // hasAfter is set only when no second row follows; when several rows match, after
                // is still filled but is not marked as the row.
                r.hasAfter = !q.next();
            }
        }
        m_writeResults.append(r);
    }
}

} // namespace logvault
