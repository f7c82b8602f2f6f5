#pragma once
// The database output editor page: the form with its behaviour. It shows
// one module file at a time (connections, log driver, the processes' log
// settings), keeps the user's default log texts and their format, and
// hosts the database tools and the table editor. The main widget puts file
// and process data into it and takes them out again; the page reports every
// edit through itemsChanged().
//
// The parent widget offers the slots pasteOptions() and copyToClipBoard(),
// which the Processes tab's Ctrl+V and Ctrl+C call.

#include "dialogbase.h"

#include "logvault/records/modulefile.h"
#include "logvault/records/textdefaults.h"

#include "config_alarm_utilities/modules/processlist.h"
#include "widgets/formclass.h"

#include <QElapsedTimer>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QAction;
class QTimer;
class QWidget;

namespace logvault {

class cProcess;
class dbConnection;
class StatementJob;
class TableJob;
class TableModel;
struct RowWrite;
struct RowWriteResult;
struct Statement;
struct StatementResult;
struct TableData;

class dialog : public dialogBase
{
    Q_OBJECT
    ZELK_FORM_CLASS(dialog)

    // Fills the detail fields from p and enables them; for none disables
    // them. True when a process is shown.
    bool showProcessDetails(cProcess *p);
    // Moves the detail fields into p; false for none. The only operation of
    // the page that writes a record.
    bool storeProcessDetails(cProcess *p);
    // Empties the detail fields (level "Not set"); the shown process becomes
    // none. The groups keep their enabling.
    void clearProcessDetails();
    // Empties both connections and sets the log driver to 0.
    void clearConnectionFields();

    // The text separator `index` (0 to 2) stands for: "<sp>" one blank;
    // empty for another index.
    QString separatorText(int index) const;
    // The default text of kind (TextKind) for the current process row.
    QString defaultText(int kind) const;
    // text with device + "_" replaced by "%alt_id%" and separator 0, when
    // altIdUse is on and text holds device.
    QString insertAltId(QString text, const QString &device, bool altIdUse) const;
    // Alt-id use: radioAltId is on.
    bool altIdUse() const;

    // The Defaults tab as a value, and back.
    TextDefaults textDefaults() const;
    void setTextDefaults(const TextDefaults &defaults);

    // The connection fields and the log driver, and back. Showing starts
    // from cleared fields and sets the host before the driver, as the files
    // written by the program hold them, so an ODBC driver empties its host.
    void showConnections(const ModuleContent &content);
    void storeConnections(ModuleContent *content) const;

    // The process list's rows from proc_def.cfg: column 0 the name, column
    // 1 the group; the log columns are filled when a file is loaded.
    void setProcessRows(const QList<zelk::ProcessEntry> &rows);
    // The row of procListBox's current index; -1 for none.
    int currentRow() const;

    cProcess *shownProcess() const { return m_shown; }
    QTimer *toolsTimer() const { return m_toolsTimer; }
    QTimer *editRetryTimer() const { return m_editRetryTimer; }

    // The page's connection worker (none between visits) and the statement
    // job now running (none when idle).
    dbConnection *connectionWorker() const { return m_connection; }
    StatementJob *runningJob() const { return m_job; }
    // The table editor's model and its running job (none when idle).
    TableModel *tableModel() const { return m_tableModel; }
    TableJob *runningTableJob() const { return m_tableJob; }

    // The open connection, or an invalid one: none while the page is
    // hidden; while the worker runs the status stays "Connecting"; after a
    // failed attempt "No Connection" with the reason, the six tool buttons
    // disabled and the polling stopped. Starts the worker when there is
    // none.
    QSqlDatabase checkConnection();
    // Stops both timers and drops the worker and any running job without
    // waiting: what has finished is closed and removed at once, what still
    // runs ends on its own and cleans up after itself.
    void stopConnection();
    // stopConnection, and the status and counts of both database tabs back
    // to "- - -" with their buttons disabled: for when no file is open.
    void closeConnection();
    // The tools tab: worker, "Connecting", the polling.
    void startDatabaseTools();

signals:
    void itemsChanged();

public slots:
    void dummy();
    void itemChanged();
    void itemChanged(const QString &text);
    void dbDriverChanged(const QString &text);
    void levelChanged(int level);
    void copyData();
    void pasteData();
    void dbEditStart();
    void dbStartConnect();
    void fillDataTable(const QString &table);
    void clearAllProcesses();
    void clearLogsBefore();
    void clearAllLogs();
    void clearProcessesBefore();
    void createNewLogTable();
    void createNewProcTable();
    void dbToolUpdate();
    void showingWidget(QWidget *page);
    void setAllDefaultText();
    void clearAllText();
    void setOkDefaultText();
    void setFailDefaultText();
    void setAckDefaultText();
    void setIgnoreDefaultText();
    void setUnknownDefaultText();
    void setLatchedDefaultText();
    void setGroupDefaultText();
    void resetDefaults();

private slots:
    void workerFinished();
    void jobFinished();
    void showWaiting();
    void tableJobFinished();
    void editCell(int row, int column, const QString &text);
    void sortTable(int column, Qt::SortOrder order);

private:
    enum class JobKind { Counts, CreateLogs, CreateProcesses, ClearLogs, ClearProcesses };
    // Starts a job of kind on the open connection; false when one runs or
    // the connection cannot be handed over.
    bool startJob(JobKind kind, const QList<Statement> &statements);
    void startCounts();
    void showCount(const StatementResult &result, QLabel *count, QPushButton *create,
                   QPushButton *clearAll, QPushButton *clearBefore);
    void setToolButtonsEnabled(bool enabled);
    void setConnectionStatus(const QString &tools, const QString &edit, const QString &reason);
    void connectionLost(const QString &reason);
    // The warning for the writes the server refused, if any; the first
    // one's reason (empty when none gave one).
    QString warnFailedWrites(const QList<RowWriteResult> &writes);
    // The table editor's jobs: one at a time; edits wait in a queue.
    bool startTableJob(TableJob *job);
    // Reads `table` on a job, in the order last chosen by a header.
    void readTable(const QString &table);
    void startNextEdit();
    // The queued edits as writes that name their rows as when they were
    // made (they need no row of the table shown); the queue is emptied.
    QList<RowWrite> takeQueuedWrites();
    // Starts the writes of m_left's first table; false when none started.
    bool startLeftWrites();
    // The pending edits' rows and columns in `now`, the table read again:
    // the one row named as when the edit was made (-1 when there is not
    // exactly one), the column of the same name.
    void rebaseEdits(const TableData &now);
    // The row `row` of the shown table found again: by its key, else by
    // every original value.
    void whereOf(int row, RowWrite *write) const;

    void connectFields();
    void makeActions(QWidget *parent);
    QAction *makeAction(QWidget *page, const char *name, const char *text, const char *menuText,
                        const char *icon, const QKeySequence &key);
    void setDefaultText(int kind, QLineEdit *field);
    QLineEdit *defaultField(int kind) const;

    cProcess *m_shown = nullptr;                  // not owned
    QTimer *m_toolsTimer = nullptr;               // child of the page
    QTimer *m_editRetryTimer = nullptr;           // child of the page
    dbConnection *m_connection = nullptr;         // the page's worker, or none
    StatementJob *m_job = nullptr;                // the running job, or none
    JobKind m_jobKind = JobKind::Counts;
    QElapsedTimer m_jobClock;
    QTimer *m_waitTimer = nullptr;                // "Waiting for the server" while a job runs
    QString m_lostReason;                         // the connection was lost: why
    TableModel *m_tableModel = nullptr;           // behind dataTable
    TableJob *m_tableJob = nullptr;               // the table editor's running job
    QString m_tableName;                          // the table shown
    QString m_sortColumn;                         // the column it is ordered by, if any
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QString m_pendingRead;                        // chosen while a job ran: read next
    // An edit waiting for the running job: its cell, and what named its
    // row when it was made (the key, or every value of a table without
    // one), by which a table read again meanwhile finds the row.
    struct PendingEdit
    {
        int row;
        int column;
        QString text;
        QString columnName;
        QStringList whereColumns;
        QVariantList whereValues;
    };
    QList<PendingEdit> m_edits;                   // edits waiting for the running job
    // Edits queued for a table the user left for another one while a job
    // ran (table, writes): written before the next table is read.
    QList<QPair<QString, QList<RowWrite>>> m_left;
    bool m_writingLeft = false;                   // the running job writes them
    std::unique_ptr<RowWrite> m_editWrite;        // the running edit's write
    bool m_pasting = false;                       // the running write job is a paste
    int m_editRow = -1;                           // the row of the running edit
    int m_pasteRow = -1, m_pasteColumn = -1;      // where a paste ended
    int m_pasteBottom = -1, m_pasteRight = -1;    // the cell selected after it
};

} // namespace logvault
