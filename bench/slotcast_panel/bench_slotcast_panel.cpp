// The slot editor page at scale: a system of N processes (10,000 by
// default) in 100 groups.
//
// 1. Filling the page's rows sorted by "Process" and running the duplicate
//    and range check.
// 2. Pasting N lines, one per process (same groups: no question).
// 3. Numbering every row with a group offset while sorted by "Group".
//
// Each against filling a plain QTreeWidget, sorted by its first column,
// with the same five texts per row, measured in the same run.
//
// 4. For scale (no baseline: run it at N and 10 N, the time should not
//    grow with the rows), on the page shown: Auto Number of the one
//    selected row, sorted by "Process", until the list is painted again.
//
// Usage: bench_slotcast_panel [processes] [rounds]

#include "slotcast/dialogs/autonumberdialog.h"
#include "slotcast/panel/dialog.h"
#include "slotcast/panel/slotlistview.h"

#include "sdk/prompt/prompt.h"
#include "widgets/buttongroupbox.h"
#include "widgets/modulelistview.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct System
{
    QList<QPair<QString, QString>> processes;
    QString clipboard;
};

System makeSystem(int count)
{
    System s;
    QStringList lines;
    for (int i = 0; i < count; ++i) {
        // Names in no particular order, groups interleaved.
        const int n = int((quint64(i) * 7919u) % quint64(count));
        const QString name = QStringLiteral("Area%1_Process_%2").arg(n % 37).arg(n);
        const QString group = QStringLiteral("Group_%1").arg(n % 100);
        s.processes.append({name, group});
        lines << name + QLatin1Char('\t') + group + QLatin1Char('\t') + QString::number(i % 4090 + 1);
    }
    s.clipboard = lines.join(QLatin1Char('\n'));
    return s;
}

double seconds(QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double best(const std::vector<double> &v)
{
    return *std::min_element(v.begin(), v.end());
}

void report(const char *title, const std::vector<double> &ours, const std::vector<double> &base)
{
    std::printf("%s\n", title);
    std::printf("                      median      best\n");
    std::printf("%-20s %8.2f  %8.2f ms\n", "page:", median(ours), best(ours));
    std::printf("%-20s %8.2f  %8.2f ms\n", "plain fill:", median(base), best(base));
    std::printf("%-20s %8.2f  %8.2f (goal <= 3)\n\n", "ratio", median(ours) / median(base),
                best(ours) / best(base));
}

// The baseline: a plain QTreeWidget, sorted by its first column, filled
// with the same texts in one call.
double plainFill(const System &s)
{
    QTreeWidget view;
    view.setColumnCount(5);
    view.setSortingEnabled(true);
    view.sortByColumn(0, Qt::AscendingOrder);
    QElapsedTimer t;
    t.start();
    QList<QTreeWidgetItem *> items;
    items.reserve(s.processes.size());
    for (const auto &p : s.processes)
        items.append(new QTreeWidgetItem(QStringList{p.first, p.second, QString(), QString(), QString()}));
    view.setSortingEnabled(false);
    view.addTopLevelItems(items);
    view.setSortingEnabled(true);
    return seconds(t);
}

// Accepts the auto-number dialog with "All" (or "Selected"), base 1 and
// offset 100.
class Numbering : public zelk::prompt::Handler
{
public:
    zelk::prompt::Answer ask(const zelk::prompt::Request &request) override
    {
        zelk::prompt::Answer a;
        if (auto *d = qobject_cast<slotcast::autoNumberDialog *>(request.dialog)) {
            d->selectGroup->find(selected ? 1 : 0)->click();
            d->spinBase->setValue(1);
            if (d->spinOffset->isEnabled())
                d->spinOffset->setValue(100);
            a.result = QDialog::Accepted;
        }
        return a;
    }
    bool selected = false;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 7;
    const System s = makeSystem(count);
    Numbering numbering;
    zelk::prompt::setHandler(&numbering);

    std::vector<double> fill, paste, number, oneRow, base;
    for (int r = 0; r < rounds; ++r) {
        base.push_back(plainFill(s));

        slotcast::dialog page;
        QElapsedTimer t;
        t.start();
        page.setProcesses(s.processes);
        page.checkForDuplicates();
        // The rows placed in their order (the sort proxy sorts when asked).
        if (page.rows().size() != size_t(count))
            std::printf("the rows were not made\n");
        fill.push_back(seconds(t));

        QApplication::clipboard()->setText(s.clipboard);
        t.restart();
        page.pasteData();
        paste.push_back(seconds(t));

        page.procList->sortByColumn(slotcast::SlotModel::ColGroup, Qt::AscendingOrder);
        t.restart();
        page.autoNumber();
        number.push_back(seconds(t));
        if (page.slotRows().slotText(page.rows().back()).isEmpty())
            std::printf("numbering did not run\n");

        // One row, on the page shown and painted.
        page.procList->sortByColumn(slotcast::SlotModel::ColProcess, Qt::AscendingOrder);
        page.resize(900, 700);
        page.show();
        QApplication::processEvents();
        page.repaint();
        const int row = page.rows().at(page.rows().size() / 2);
        page.showRow(row);
        QApplication::processEvents();
        numbering.selected = true;
        t.restart();
        page.autoNumber();
        QApplication::processEvents();
        page.repaint();
        oneRow.push_back(seconds(t));
        numbering.selected = false;
        if (page.slotRows().slotText(row) != QLatin1String("1"))
            std::printf("numbering one row did not run\n");
    }
    zelk::prompt::setHandler(nullptr);

    std::printf("%d processes in 100 groups, %d rounds\n\n", count, rounds);
    report("1. fill sorted by \"Process\" and check", fill, base);
    report("2. paste of one line per process", paste, base);
    report("3. auto-number all rows, group offset 100", number, base);
    std::printf("4. auto-number the one selected row, the page shown and painted\n");
    std::printf("%-20s %8.2f  %8.2f ms (median, best)\n", "page:", median(oneRow), best(oneRow));
    return 0;
}
