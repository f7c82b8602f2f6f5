#include "processrows.h"

#include "listediting.h"

#include "logicbench/records/procfile.h"
#include "logicbench/records/process.h"

#include <QSignalBlocker>

#include <optional>

namespace logicbench {

QHash<QString, ProcessListViewItem *> rowIndex(const ProcessListModel &rows)
{
    QHash<QString, ProcessListViewItem *> index;
    const int count = rows.rowTotal();
    index.reserve(count);
    for (int i = count - 1; i >= 0; --i) {   // the first row of a name wins
        ProcessListViewItem *item = rows.row(i);
        index.insert(item->text(0), item);
    }
    return index;
}

QList<ProcessListViewItem *> rowsNamed(const ProcessListModel &rows, const QStringList &names)
{
    const QHash<QString, ProcessListViewItem *> index = rowIndex(rows);
    QList<ProcessListViewItem *> found;
    found.reserve(names.size());
    for (const QString &name : names)
        if (ProcessListViewItem *row = index.value(name))
            found << row;
    return found;
}

QStringList namesOf(const QList<ProcessListViewItem *> &rows)
{
    QStringList names;
    names.reserve(rows.size());
    for (const ProcessListViewItem *row : rows)
        names << row->text(0);
    return names;
}

void updateRow(ProcessListViewItem *row, const cProcess &process, const ProcessRegistry &registry)
{
    row->setText(2, process.ruleText);
    row->setText(1, process.group);
    // Other rows do not depend on this one's rule.
    row->setValid(!process.hasInputProblem(true, true, registry));
}

void updateRows(ProcessListModel &rows, const QStringList &names, const ProcessRegistry &registry)
{
    const QHash<QString, ProcessListViewItem *> index = rowIndex(rows);
    for (const QString &name : names) {
        const cProcess *process = registry.find(name);
        ProcessListViewItem *row = index.value(name);
        if (process && row)
            updateRow(row, *process, registry);
    }
}

void updateValidity(ProcessListModel &rows, const ProcessRegistry &registry)
{
    std::optional<SortingPause> pause;
    if (rows.sortColumn() == 3)
        pause.emplace(&rows);
    for (int i = 0; i < rows.rowTotal(); ++i) {
        ProcessListViewItem *row = rows.row(i);
        const cProcess *process = registry.find(row->text(0));
        row->setValid(!process || !process->hasInputProblem(true, true, registry));
    }
}

bool showProcesses(ProcessListModel &rows, const std::vector<const cProcess *> &processes,
                   const RereadChanges *readAgain, const ProcessRegistry &registry)
{
    const auto showAll = [&rows] { rows.showRows([](const ProcessListViewItem *) { return true; }); };
    // Read again with the same names: the rows are these processes' already,
    // and only the rows of records read anew can show other texts or
    // validity (validity looks at a record's own inputs and at which names
    // exist).
    if (readAgain && readAgain->sameNames && rows.rowTotal() == int(processes.size())
        && readAgain->readAnew.size() <= 16) {
        bool found = true;
        {
            const QSignalBlocker quiet(&rows);
            for (const cProcess *process : readAgain->readAnew) {
                ProcessListViewItem *row = rows.rowNamed(process->name());
                if (!row) {
                    found = false;
                    break;
                }
                updateRow(row, *process, registry);
            }
        }
        if (found) {
            showAll();
            return true;
        }
    }

    // In the order the list's sort by name gives them.
    QStringList names;
    names.reserve(qsizetype(processes.size()));
    for (const cProcess *process : processes)
        names << process->name();
    const std::vector<qsizetype> order = nameOrder(names);

    // The rows shown keep their place when they are these processes in this
    // order (a file read again after another page's changes mostly is).
    bool keep = rows.rowTotal() == names.size();
    for (int i = 0; keep && i < names.size(); ++i)
        keep = rows.row(i)->text(0) == names.at(order[std::size_t(i)]);
    if (keep) {
        {
            const QSignalBlocker quiet(&rows);
            for (int i = 0; i < names.size(); ++i)
                updateRow(rows.row(i), *processes[std::size_t(order[std::size_t(i)])], registry);
        }
        showAll();
        return true;
    }

    rows.clear();
    // The rows are made apart from the list and put in at once, in the
    // order the list's sort by name gives them. Each row's validity comes
    // from its record (every record is read by now: an input may name a
    // process read after it).
    QList<ProcessListViewItem *> made;
    made.reserve(names.size());
    for (const qsizetype i : order) {
        const cProcess *process = processes[std::size_t(i)];
        auto *row = new ProcessListViewItem(nullptr, process);
        row->setValid(!process->hasInputProblem(true, true, registry));
        made << row;
    }
    rows.appendRows(made);
    return false;
}

std::vector<const cProcess *> contributesTo(const ProcessRegistry &registry, const QString &name)
{
    std::vector<const cProcess *> found;
    for (const auto &entry : registry.records()) {
        const cProcess *p = entry.second.get();
        bool uses = false;
        switch (p->rule) {
        case cProcess::RuleAnd:
        case cProcess::RuleOr:
        case cProcess::RuleTruth:
            uses = p->inputs.contains(name);
            break;
        case cProcess::RuleNot:
        case cProcess::RuleHoldoff:
            uses = !p->inputs.isEmpty() && p->inputs.first() == name;
            break;
        default:
            break;
        }
        if (uses)
            found.push_back(p);
        if (p->mask == name)
            found.push_back(p);
    }
    return found;
}

void filterRows(ProcessListModel &rows, const QString &filterText)
{
    const auto passes = nameFilterTest(filterText);
    rows.selectionModel()->clearSelection();
    rows.showRows([&](const ProcessListViewItem *row) { return filterText.isEmpty() || passes(row->text(0)); });
}

void showRowsWhere(ProcessListModel &rows, const ProcessRegistry &registry,
                   const std::function<bool(const cProcess &)> &test)
{
    rows.selectionModel()->clearSelection();
    rows.showRows([&](const ProcessListViewItem *row) {
        const cProcess *process = registry.find(row->text(0));
        return process && test(*process);
    });
}

ProcessListViewItem *duplicateRows(ProcessListModel &rows, ProcessRegistry &registry, const QStringList &names,
                                   QStringList *refused)
{
    const QHash<QString, ProcessListViewItem *> index = rowIndex(rows);
    ProcessListViewItem *last = nullptr;
    const SortingPause pause(&rows);
    for (const QString &name : names) {
        if (!registry.contains(name))
            continue;
        last = index.value(name);
        QString why;
        if (cProcess *copy = addDuplicate(registry, name, &why))
            new ProcessListViewItem(&rows, copy);
        else if (refused)
            *refused << why;
    }
    return last;
}

std::vector<std::unique_ptr<cProcess>> deleteWithRows(
    ProcessListModel &rows, ProcessRegistry &registry, const QStringList &names,
    const std::function<int(const QString &, ProcessListViewItem *)> &ask,
    const std::function<void(cProcess *)> &removed,
    const std::function<void(const std::vector<ProcessListViewItem *> &)> &drop)
{
    // The rows by name, looked up once per process and again after each
    // question.
    QHash<QString, ProcessListViewItem *> rowsByName = rowIndex(rows);
    std::vector<ProcessListViewItem *> gone;
    const auto dropRows = [&rows, &gone, &drop] {
        if (gone.empty())
            return;
        if (drop)
            drop(gone);
        else
            rows.deleteRows(gone);
        gone.clear();
    };
    DeleteSteps steps;
    steps.ask = [&](const QString &name) {
        dropRows();
        const int answer = ask(name, rowsByName.value(name));
        rowsByName = rowIndex(rows);
        return answer;
    };
    steps.removed = [&](cProcess *record) {
        if (removed)
            removed(record);
        if (ProcessListViewItem *row = rowsByName.take(record->name()))
            gone.push_back(row);
    };
    std::vector<std::unique_ptr<cProcess>> taken = deleteProcesses(registry, names, steps);
    dropRows();
    return taken;
}

} // namespace logicbench
