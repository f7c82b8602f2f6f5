// The driver-status panel's operations at scale.
//
// 1. "Replace Same Name" of 5,000 clipboard rows (2,500 names of the
//    module, 2,500 new ones) into a module of 10,000 inputs, against
//    building the same 5,000 inputs from the clipboard text alone (the rows
//    cut and each made an input from its cells). Goal: at most 5 times.
// 2. "Create Process for Selected Inputs" with "All" and the three overall
//    groups ticked, for the 10,000 inputs of a module, then the save into a
//    proc_def.cfg of 10,000 processes, against one whole atomic write of
//    the resulting file. Goal: at most 3 times.
// 3. Deleting every input of that module with its processes (the 10,000
//    INPUT processes the file holds now), against deleting them with "No"
//    (the inputs alone). Goal: at most 3 times.
//
// Usage: bench_linkguard_operations [rounds] [replace|processes|delete]
// (one part alone runs `rounds` rounds; all run the processes and delete
// parts rounds / 2 + 1).

#include "bench/bench_report.h"
#include "bench/gen/bench_files.h"
#include "bench/gen/tree_gen.h"
#include "linkguard/dialogs/newproc.h"
#include "linkguard/panel/dialog.h"
#include "sdk/interfaces.h"
#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRadioButton>
#include <QItemSelectionModel>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

class Host final : public DialogCallbacks
{
public:
    int currentFileAcq() override { return 2; }
};

[[noreturn]] void die(const char *what)
{
    std::fprintf(stderr, "bench_linkguard_operations: %s\n", what);
    std::exit(1);
}

long minorFaults()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_minflt;
}

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

using zelk::bench::report;

int main(int argc, char **argv)
{
    zelk::bench::widgetsWithoutDisplay();
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    const QByteArray only = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    if (!only.isEmpty() && only != "replace" && only != "processes" && only != "delete")
        die("the part is replace, processes or delete");
    QTemporaryDir dir;
    if (!dir.isValid())
        die("no temporary folder");
    const QString module = dir.filePath("al_acq_0002.cfg");
    const QString procs = dir.filePath("proc_def.cfg");
    if (!zelk::benchgen::writeAtomic(module, zelk::benchgen::driverStatusModuleFile(10000)))
        die("cannot write the module");
    Host host;
    zelk::prompt::Recorder recorder;
    // Started as the create-process dialog is answered (its OK).
    QElapsedTimer answered;
    auto openPanel = [&] {
        auto panel = std::make_unique<linkguard::Dialog>(&host, nullptr, nullptr, nullptr,
                                                         Qt::WindowFlags(), QProcessEnvironment());
        panel->setEnableLevel(2);
        if (!panel->loadFile(module) || panel->inputs().size() != 10000)
            die("module load");
        return panel;
    };

    // A panel of the module with proc_def.cfg (as `procs` holds it) read,
    // and "Create Process for Selected Inputs" answered for every input:
    // prefix "P_", and with `overall` the group "Drivers" and the three
    // overall groups ticked.
    auto panelWithProcesses = [&](bool overall) {
        auto panel = openPanel();
        if (!panel->loadProcesses(procs))
            die("cannot read proc_def.cfg");
        linkguard::newProc::forgetRemembered();
        recorder.answerDialog([overall, &answered](QDialog *d) {
            auto *dialog = dynamic_cast<linkguard::newProc *>(d);
            dialog->radioAll->setChecked(true);
            dialog->m_pqEditProcessPrefix->setText(QStringLiteral("P_"));
            if (overall) {
                dialog->m_pqEditProcessGroup->setText(QStringLiteral("Drivers"));
                dialog->m_pqCheckAddWorkstationOverall->setChecked(true);
                dialog->m_pqCheckAddDriverOverall->setChecked(true);
                dialog->m_pqCheckAddGlobalOverall->setChecked(true);
            }
            answered.start();
            return 1;
        });
        return panel;
    };

    // --- 1. Replace Same Name ---------------------------------------------
    if (only.isEmpty() || only == "replace") {
        QByteArray text;
        {
            auto panel = openPanel();
            QTreeWidget *list = panel->lv_paste;
            for (int i = 0; i < 5000; ++i) {
                QTreeWidgetItem *row = list->topLevelItem(i * 2);
                QStringList cells;
                for (int c = 0; c < list->columnCount(); ++c)
                    cells << row->text(c);
                if (i % 2)
                    cells[0] = QStringLiteral("Pasted_") + QString::number(i);
                text += cells.join(QLatin1Char('\t')).toLatin1() + "\r\n";
            }
        }
        QGuiApplication::clipboard()->setText(QString::fromLatin1(text));
        std::vector<double> ours, base;
        for (int r = 0; r < rounds; ++r) {
            auto panel = openPanel();
            QElapsedTimer t;
            t.start();
            if (!panel->pasteReplaceSameName())
                die("nothing pasted");
            ours.push_back(ms(t));
            if (panel->inputs().size() != 12500)
                die("paste result");
            t.start();
            {
                std::vector<std::unique_ptr<linkguard::cInput>> made;
                int number = 10001;
                for (const QStringList &cells :
                     zelk::inputediting::clipboardRows(QGuiApplication::clipboard()->text()))
                    made.push_back(std::make_unique<linkguard::cInput>(number++, cells));
                if (made.size() != 5000)
                    die("baseline rows");
            }
            base.push_back(ms(t));
        }
        std::printf("Replace Same Name of 5000 clipboard rows into a module of 10000 inputs, "
                    "%d rounds\n",
                    rounds);
        report("replace same name:", "inputs from text:", ours, base, 5);
        std::printf("\n");
    }
    if (only == "replace")
        return 0;

    if (only.isEmpty() || only == "processes") {
        // --- 2. Processes for all inputs -----------------------------------------
        const QByteArray original = zelk::benchgen::processFile(10000);
        std::vector<double> made, afterOk, whole, making, saving, faultsMaking, faultsSaving;
        qint64 size = 0;
        const int processRounds = only.isEmpty() ? std::max(1, rounds / 2 + 1) : rounds;
        for (int r = 0; r < processRounds; ++r) {
            if (!zelk::benchgen::writeAtomic(procs, original))
                die("cannot write proc_def.cfg");
            auto panel = panelWithProcesses(true);
            const long f0 = minorFaults();
            QElapsedTimer t;
            t.start();
            panel->CreateProcsForSelectedInputs();
            const double creating = ms(t);
            const long f1 = minorFaults();
            if (!panel->saveProcesses(procs))
                die("process save");
            made.push_back(ms(t));
            afterOk.push_back(ms(answered));
            faultsMaking.push_back(double(f1 - f0));
            faultsSaving.push_back(double(minorFaults() - f1));
            making.push_back(creating);
            saving.push_back(made.back() - creating);
            const QByteArray result = zelk::benchgen::readBytes(procs);
            size = result.size();
            t.start();
            if (!zelk::benchgen::writeAtomic(dir.filePath("whole.cfg"), result))
                die("whole write");
            whole.push_back(ms(t));
        }
        std::printf("processes for 10000 inputs, three overall groups, into a proc_def.cfg of "
                    "10000 processes (%lld bytes after), %d rounds\n",
                    static_cast<long long>(size), processRounds);
        report("make + save:", "whole write:", made, whole, 3);
        // What a person waits for: from the dialog's OK to the end of the
        // save (the dialog was built and shown before it).
        report("after OK + save:", "whole write:", afterOk, whole, 3);
        std::printf("%-20s %8.2f  %8.2f ms (making alone, for scale)\n", "of which making:",
                    zelk::bench::median(making), zelk::bench::best(making));
        std::printf("%-20s %8.2f  %8.2f ms (the save alone)\n", "of which saving:",
                    zelk::bench::median(saving), zelk::bench::best(saving));
        std::printf("%-20s %8.0f  %8.0f (medians: making, saving)\n", "page faults:",
                    zelk::bench::median(faultsMaking), zelk::bench::median(faultsSaving));
    }

    // --- 3. Deleting the inputs with their processes ---------------------------
    if (only.isEmpty() || only == "delete") {
        // proc_def.cfg with an INPUT process of every input of the module.
        if (!zelk::benchgen::writeAtomic(procs, zelk::benchgen::processFile(10000)))
            die("cannot write proc_def.cfg");
        {
            auto panel = panelWithProcesses(false);
            panel->CreateProcsForSelectedInputs();
            if (!panel->saveProcesses(procs))
                die("process save");
        }
        const int deleteRounds = only.isEmpty() ? std::max(1, rounds / 2 + 1) : rounds;
        std::vector<double> withProcesses, alone;
        for (int r = 0; r < deleteRounds; ++r) {
            for (int answer : {0, 1}) {
                auto panel = openPanel();
                if (!panel->loadProcesses(procs))
                    die("cannot read proc_def.cfg");
                // Every row selected at once, as Ctrl+A selects them.
                QTreeWidget *list = panel->lv_paste;
                list->selectionModel()->select(
                    QItemSelection(list->model()->index(0, 0),
                                   list->model()->index(list->topLevelItemCount() - 1,
                                                        list->columnCount() - 1)),
                    QItemSelectionModel::ClearAndSelect);
                recorder.answerChoice(answer);
                QElapsedTimer t;
                t.start();
                panel->DeleteSelectedInputs();
                (answer == 0 ? withProcesses : alone).push_back(ms(t));
                if (!panel->inputs().isEmpty())
                    die("inputs left");
                if ((answer == 0) != (panel->inputProcesses().removed().size() >= 10000))
                    die("processes deleted");
            }
        }
        std::printf("\ndeleting the 10000 inputs of a module, %d rounds\n", deleteRounds);
        report("with processes:", "inputs alone:", withProcesses, alone, 3);
    }
    return 0;
}
