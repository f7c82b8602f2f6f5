/*
 * Builds the fixed SQL texts of the log and process tables: CREATE statements assembled from one
 * piece per column, the counts, and the clears, whose dated forms take one bound value.
 * createLogTableFor chooses which CREATE of historical_log a connection gets from its stored
 * driver name.
 */
#include "dbstatements.h"

#include <QStringList>
#include <QTime>

namespace logvault {

namespace {
// Joins with no separator, so each piece carries its own leading blank.
QString join(const QStringList &pieces) { return pieces.join(QString()); }
} // namespace

// The MySQL form: backquoted names, display widths such as int(8), and auto_increment for the key.
QString createLogTableMySql()
{
    return join({
        QStringLiteral("CREATE TABLE `historical_log` ("),
        QStringLiteral(" `index_number` int(8) unsigned NOT NULL auto_increment,"),
        QStringLiteral(" `date_time` datetime NOT NULL default '0000-00-00 00:00:00',"),
        QStringLiteral(" `mSec` int(3) NOT NULL default '0',"),
        QStringLiteral(" `device_name` varchar(100) default '0',"),
        QStringLiteral(" `text` varchar(100) default '',"),
        QStringLiteral(" `level` int(1) default '0',"),
        QStringLiteral(" `state` int(1) default '0',"),
        QStringLiteral(" `usergroup` varchar(100) default '',"),
        QStringLiteral(" `process_id` varchar(100) default '',"),
        QStringLiteral(" PRIMARY KEY  (`index_number`)"),
        QStringLiteral(");"),
    });
}

// The same columns as the MySQL form, but with unquoted names, plain int, and IDENTITY(1,1) for a
// key counting from 1 by 1.
QString createLogTableOdbc()
{
    return join({
        QStringLiteral("CREATE TABLE historical_log  ("),
        QStringLiteral(" index_number INT NOT NULL  IDENTITY(1,1),"),
        QStringLiteral(" date_time datetime NOT NULL default '0000-00-00 00:00:00',"),
        QStringLiteral(" mSec int NOT NULL default '0',"),
        QStringLiteral(" device_name varchar(100) default '0',"),
        QStringLiteral(" text varchar(100) default '',"),
        QStringLiteral(" level int default '0',"),
        QStringLiteral(" state int default '0',"),
        QStringLiteral(" usergroup varchar(100) default '',"),
        QStringLiteral(" process_id varchar(100) default '',"),
        QStringLiteral(" PRIMARY KEY  (index_number)"),
        QStringLiteral(");"),
    });
}

// No counter here: process_id, a text, is the primary key, so the table holds one row per process.
QString createProcTable()
{
    return join({
        QStringLiteral("CREATE TABLE process_data ("),
        QStringLiteral(" process_id varchar(100) NOT NULL default '', "),
        QStringLiteral(" date_time datetime NOT NULL default '0000-00-00 00:00:00',"),
        QStringLiteral(" mSec int NOT NULL default '0',"),
        QStringLiteral(" current_state int default '0',"),
        QStringLiteral(" current_text varchar(100) default '',"),
        QStringLiteral(" device_name varchar(100) default '',"),
        QStringLiteral(" current_level int default '0',"),
        QStringLiteral(" usergroup varchar(100) default '',"),
        QStringLiteral(" PRIMARY KEY  (process_id)"),
        QStringLiteral(");"),
    });
}

QString countLogs() { return QStringLiteral("SELECT COUNT(*) FROM historical_log"); }
QString countProcesses() { return QStringLiteral("SELECT COUNT(*) FROM process_data"); }
QString deleteAllLogs() { return QStringLiteral("DELETE FROM historical_log"); }
QString deleteAllProcesses() { return QStringLiteral("DELETE FROM process_data"); }
// The one mark takes clearBeforeValue(day), and only rows strictly earlier are deleted.
QString deleteLogsBefore() { return QStringLiteral("DELETE FROM historical_log WHERE date_time < ?"); }
QString deleteProcessesBefore() { return QStringLiteral("DELETE FROM process_data WHERE date_time < ?"); }

QDateTime clearBeforeValue(const QDate &day)
{
    // For day D this binds D 00:00:00, so a row at D 00:00:00 stays (the comparison is strict),
    // and one at 23:59:59 the day before goes.
    return QDateTime(day, QTime(0, 0, 0));
}

QString createLogTableFor(const QString &storedDriver, bool serverIsMySql)
{
    // The match is exact and case-sensitive, so "QMYSQL" or "QODBC" without the 3 falls through to
    // the empty result.
    if (storedDriver == QLatin1String("QMYSQL3"))
        return createLogTableMySql();
    if (storedDriver == QLatin1String("QODBC3"))
        return serverIsMySql ? createLogTableMySql() : createLogTableOdbc();
    return QString();
}

} // namespace logvault
