// The rows of deleted processes leaving the process list: every other row of
// N selected and deleted (N/2 runs of one row), against every row selected
// and deleted (one run), at N and 2N rows so a step worse than linear shows.
// Then a group renamed while the list is sorted by its Group column: every
// row of one group given the new name as the page updates the rows of the
// processes it changed, each row moved to its place as its text changes,
// against the sorting paused and the list sorted once at the end.
// Last, the input picker (multiInput) of a process: every one of 2N and of N
// processes selected and added to its inputs, then every input selected and
// removed; and the picker opened for a process of 2N and of N inputs listed
// against their name order (times that grow with the rows, not with their
// square).
//   bench_proclist [rows=10000] [rounds=7]
#include "logicbench/panel/processlistview.h"
#include "logicbench/panel/multiinput.h"
#include "widgets/cfg_listview.h"
#include "logicbench/records/process.h"

#include "bench/bench_report.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QItemSelection>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace logicbench;
using namespace zelk::bench;

namespace {

// Fills the view with `rows` rows in `groups` groups, in the order of
// `sortColumn` (sorted by it), and shows it.
QList<ProcessListViewItem *> fill(ProcessListView &view, int rows, int groups, int sortColumn)
{
    view.setColumnCount(4);
    QList<ProcessListViewItem *> made;
    made.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        auto *row = new ProcessListViewItem(nullptr, nullptr);
        row->setText(0, QStringLiteral("Proc_%1").arg(i, 6, 10, QLatin1Char('0')));
        row->setText(1, QStringLiteral("Group_%1").arg(i % groups));
        row->setText(2, QStringLiteral("OR"));
        made << row;
    }
    view.appendRows(made);
    view.setSortedAscending(sortColumn);
    view.resize(600, 800);
    view.show();
    QApplication::processEvents();
    return made;
}

// Milliseconds deleteRows takes over `rows` rows with every `step`-th row
// selected, current and deleted.
double deleteTime(int rows, int step)
{
    ProcessListView view;
    view.setSelectionMode(QAbstractItemView::ExtendedSelection);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    const QList<ProcessListViewItem *> made = fill(view, rows, 50, 0);
    QItemSelection selection;
    std::vector<ProcessListViewItem *> gone;
    for (int i = 0; i < rows; i += step) {
        selection.select(view.model()->index(i, 0), view.model()->index(i, 3));
        gone.push_back(made.at(i));
    }
    view.selectionModel()->select(selection, QItemSelectionModel::Select);
    view.setCurrentItem(gone[gone.size() / 2], 0, QItemSelectionModel::NoUpdate);
    QElapsedTimer timer;
    timer.start();
    view.deleteRows(gone);
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds the update of the rows of a renamed group takes when all
// `rows` rows are in that group and the list is sorted by Group: each row
// placed as it changes, or (`paused`) the sorting paused meanwhile.
double groupRenameTime(int rows, bool paused)
{
    ProcessListView view;
    const QList<ProcessListViewItem *> made = fill(view, rows, 1, 1);
    QElapsedTimer timer;
    timer.start();
    {
        std::optional<SortingPause> pause;
        if (paused)
            pause.emplace(view.listModel());
        for (ProcessListViewItem *row : made) {
            row->setText(2, QStringLiteral("OR"));
            row->setText(1, QStringLiteral("Plant"));
            row->setValid(true);
        }
    }
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds the input picker takes to open for a process whose inputs
// are `rows` processes, listed in the reverse of their name order.
double pickerOpenTime(int rows)
{
    ProcessRegistry registry;
    QStringList names;
    for (int i = 0; i < rows; ++i) {
        names.prepend(QStringLiteral("In_%1").arg(i, 6, 10, QLatin1Char('0')));
        registry.add(std::make_unique<cProcess>(names.first()));
    }
    auto overall = std::make_unique<cProcess>(QStringLiteral("Overall"));
    overall->LoadSettings(QStringList {QStringLiteral("Rule=OR"), QStringLiteral("Inputs=") + names.join(QLatin1Char(','))});
    cProcess *shown = registry.add(std::move(overall));
    QElapsedTimer timer;
    timer.start();
    {
        multiInput picker(registry, shown);
        QApplication::processEvents();
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds the input picker takes to add every one of `rows`
// processes, selected, to a process's inputs, and to remove them again.
double pickerMoveTime(int rows)
{
    ProcessRegistry registry;
    for (int i = 0; i < rows; ++i)
        registry.add(std::make_unique<cProcess>(QStringLiteral("In_%1").arg(i, 6, 10, QLatin1Char('0'))));
    cProcess *shown = registry.add(std::make_unique<cProcess>(QStringLiteral("Overall")));
    multiInput picker(registry, shown);
    QElapsedTimer timer;
    timer.start();
    picker.unusedProcs->selectAll();
    picker.addProcesses();
    picker.inputList->selectAll();
    picker.removeProcesses();
    QApplication::processEvents();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The times of `measure` at 2N rows against N rows, each in `rounds`
// rounds; a time that grows with the rows gives a ratio near 2.
void reportTwiceAgainstOnce(double (*measure)(int), int rows, int rounds)
{
    std::vector<double> twice, once;
    for (int r = 0; r < rounds; ++r) {
        twice.push_back(measure(2 * rows));
        once.push_back(measure(rows));
    }
    report("twice the rows", "the rows", twice, once, 2.5);
}

} // namespace

int main(int argc, char **argv)
{
    widgetsWithoutDisplay();
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int rounds = argc > 2 ? std::atoi(argv[2]) : 7;
    for (const int n : {rows, 2 * rows}) {
        std::vector<double> scattered, together;
        for (int r = 0; r < rounds; ++r) {
            scattered.push_back(deleteTime(n, 2));
            together.push_back(deleteTime(n, 1));
        }
        std::printf("\n%d rows, every other row deleted against every row\n", n);
        report("every other row", "every row", scattered, together, 2);
    }
    for (const int n : {rows, 2 * rows}) {
        std::vector<double> paused, rowByRow;
        for (int r = 0; r < rounds; ++r) {
            paused.push_back(groupRenameTime(n, true));
            rowByRow.push_back(groupRenameTime(n, false));
        }
        std::printf("\n%d rows of one group renamed in a list sorted by Group, sorting paused against row by row\n", n);
        report("sorting paused", "row by row", paused, rowByRow, 1);
    }
    std::printf("\nEvery process added to the inputs in the input picker and removed again, %d against %d processes\n",
                2 * rows, rows);
    reportTwiceAgainstOnce(pickerMoveTime, rows, rounds);
    std::printf("\nThe input picker opened for a process of %d against %d inputs, not in name order\n",
                2 * rows, rows);
    reportTwiceAgainstOnce(pickerOpenTime, rows, rounds);
    return 0;
}
