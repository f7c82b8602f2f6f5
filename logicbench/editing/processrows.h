#pragma once
// The rows of the process list kept in step with the process records,
// without widgets: a row shows its record's name, group and rule and whether
// its inputs are usable; the page's operations find rows by name, fill the
// list from a read of the process file and refresh the rows of the records
// they changed. The rows are a ProcessListModel (processlistmodel.h); the
// records the registry (logicbench/records/process.h).

#include "logicbench/editing/processlistmodel.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace logicbench {

class cProcess;
class ProcessRegistry;
struct RereadChanges;

// Every row by its name (the first row of a name).
QHash<QString, ProcessListViewItem *> rowIndex(const ProcessListModel &rows);
// The rows of those names that are listed, in the names' order (a host
// reply handled while a box was open may have read the list again).
QList<ProcessListViewItem *> rowsNamed(const ProcessListModel &rows, const QStringList &names);
// The names of rows, in their order.
QStringList namesOf(const QList<ProcessListViewItem *> &rows);

// A row shows its record's group and rule and is valid when the record's
// inputs are usable (a rule change can make them so or not).
void updateRow(ProcessListViewItem *row, const cProcess &process, const ProcessRegistry &registry);
// The rows of these processes, through one name index: looking each row up
// by walking the list made a group of 10,000 processes take seconds.
void updateRows(ProcessListModel &rows, const QStringList &names, const ProcessRegistry &registry);
// Every row's validity (a row without a record is valid); a list sorted by
// the Valid column is sorted once after, as rows moved while walked would be
// missed.
void updateValidity(ProcessListModel &rows, const ProcessRegistry &registry);

// The list shows the processes read (rows in the list's name order). Rows
// that are those processes in that order already take their group, rule
// and validity in place, every row shown again; with `readAgain` (the file
// read again with the same names) only the rows of the records read anew.
// Otherwise the list is filled anew. True when the rows were kept.
bool showProcesses(ProcessListModel &rows, const std::vector<const cProcess *> &processes,
                   const RereadChanges *readAgain, const ProcessRegistry &registry);

// The records the process `name` contributes to, in the registry's order:
// those with it among their inputs (an AND, OR or TRUTH input, the first of
// NOT and HOLDOFF), then again each it masks.
std::vector<const cProcess *> contributesTo(const ProcessRegistry &registry, const QString &name);

// The rows the name filter passes are shown, the others hidden (an empty
// filter shows every row); the selection is cleared first.
void filterRows(ProcessListModel &rows, const QString &filterText);
// Only the rows whose record passes `test` are shown (the selection
// cleared first).
void showRowsWhere(ProcessListModel &rows, const ProcessRegistry &registry,
                   const std::function<bool(const cProcess &)> &test);

// Duplicates the records of `names` (those still held), each row added at
// its place and the list sorted once after. The row of the last source is
// returned (null: none held); the copies refused are told in `refused`.
ProcessListViewItem *duplicateRows(ProcessListModel &rows, ProcessRegistry &registry, const QStringList &names,
                                   QStringList *refused);

// The delete loop (deleteProcesses, listediting.h) with the rows: the rows
// of the records taken leave the list together, before each question and
// at the end (through `drop`, which the page wraps so its view stays quiet;
// none: ProcessListModel::deleteRows), rather than one by one; the rows are
// looked up again after each question (its event loop may fill the list
// again). `ask` gets the process asked about and its row (null when not
// listed) and answers a DeleteAnswer; `removed` is told of each record
// taken, still alive. The records taken are handed back.
std::vector<std::unique_ptr<cProcess>> deleteWithRows(
    ProcessListModel &rows, ProcessRegistry &registry, const QStringList &names,
    const std::function<int(const QString &, ProcessListViewItem *)> &ask,
    const std::function<void(cProcess *)> &removed,
    const std::function<void(const std::vector<ProcessListViewItem *> &)> &drop = {});

} // namespace logicbench
