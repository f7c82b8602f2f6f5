// The database-output page at scale.
//
// 1. A module file of N process sections (10,000 by default) opened in the
//    page: read into the page and the records, the rows refreshed, a
//    process shown; against reading the same file into content with the
//    records library. Goal: at most 5.
// 2. The filter ("*", then a level every other round) and the rows' refresh
//    on N and 4 N rows, each with a module file of as many sections:
//    the time must grow at most linearly (ratio of the two at most 4.5).
// 3. A rescan of an outputs folder of M module files (2,000 by default),
//    half of them the device-output plug-in's; against reading each file's
//    two [System] keys through the profile functions. Goal: at most 2.
// 4. Manage Templates on a record map of N processes (N / 10 devices of
//    ten parameters): the proposal, the dialog's rows and instance search
//    for the prefix, and the template applied to every other device;
//    against loadProcesses of the same proc_def.cfg into the page's list.
//    Goal: at most 3. The page builds its dialog at the first use and
//    starts it anew at each; the first use, which builds it, is printed
//    apart.
// 5. Set Selected Processes (`setSelectedProcs`, the dialog answered with
//    every Set box ticked) on N selected processes, against applying the
//    dialog's settings to as many records read from the same file in one
//    pass (`applyBulkSettings`). Goal: at most 3.
//
// Usage: bench_logvault_page [processes] [modules] [rounds]

#include "logvault/page/logvault.h"
#include "logvault/constants.h"
#include "logvault/dialogs/managetemp.h"
#include "logvault/dialogs/setdefaults.h"
#include "logvault/editing/bulkedit.h"
#include "logvault/records/modulefile.h"

#include "config_alarm_utilities/alarmpaths.h"
#include "config_alarm_utilities/modules/cacqfile.h"
#include "sdk/config_plugin_reply.h"
#include "sdk/prompt/prompt.h"
#include "widgets/modulelistview.h"

#include "bench/gen/bench_files.h"
#include "bench/gen/bench_timing.h"
#include "bench/gen/tree_gen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <vector>

using zelk::benchgen::compare;
using zelk::benchgen::fail;
using zelk::benchgen::writeAtomic;

namespace {

struct FilterTimes
{
    double both, filter, rows;
};

// The filter and the rows of a page whose list holds the processes of
// procDef, best of `rounds`, in milliseconds; and each alone.
FilterTimes filterAndRows(const QString &root, const QString &procDef, const QString &module, int rounds)
{
    logvault::logvault page(root, logvault::kMenuPath, QString());
    page.loadProcesses(procDef);
    page.loadFile(module);
    auto *pattern = page.findChild<QLineEdit *>(QStringLiteral("editFilter"));
    auto *level = page.findChild<QComboBox *>(QStringLiteral("cbLevelFilter"));
    if (!pattern || !level)
        fail("the filter widgets");
    {
        const QSignalBlocker blocker(pattern);
        pattern->setText(QStringLiteral("*"));
    }
    // Each round starts from every row shown (untimed) and times the filter
    // by a level, which looks every row's record up, and the rows' refresh.
    QElapsedTimer t;
    double all = 1e300, f = 1e300, r = 1e300;
    for (int round = 0; round < rounds; ++round) {
        level->setCurrentIndex(0);
        page.filterChange();
        level->setCurrentIndex(4);
        t.start();
        page.filterChange();
        const double filtered = t.nsecsElapsed() / 1e6;
        page.refreshProcessRows();
        const double both = t.nsecsElapsed() / 1e6;
        f = std::min(f, filtered);
        r = std::min(r, both - filtered);
        all = std::min(all, both);
    }
    return {all, f, r};
}

// Answers the Set Selected Processes dialog with every Set box and the
// alt-id box ticked, other values each time.
class SetEveryBox : public zelk::prompt::Handler
{
public:
    int asked = 0;
    logvault::BulkSettings last;   // what the dialog gave the page

    zelk::prompt::Answer ask(const zelk::prompt::Request &request) override
    {
        zelk::prompt::Answer answer;
        auto *dialog = dynamic_cast<logvault::setDefaults *>(request.dialog);
        if (request.kind != zelk::prompt::Kind::Dialog || !dialog)
            return answer;
        const bool odd = ++asked % 2;
        for (QCheckBox *box : dialog->findChildren<QCheckBox *>()) {
            if (box->objectName().startsWith(QLatin1String("checkSet")) || box == dialog->checkAltId)
                box->setChecked(true);
        }
        dialog->deviceEdit->setText(odd ? QStringLiteral("DEVA") : QStringLiteral("DEVB"));
        dialog->groupEdit->setText(odd ? QStringLiteral("GA") : QStringLiteral("GB"));
        dialog->levelCombo->setCurrentIndex(odd ? 2 : 3);
        for (QLineEdit *before : {dialog->okText2, dialog->failText2, dialog->ackText2, dialog->ignoreText2,
                                  dialog->unknownText2, dialog->latchedText2})
            before->setText(odd ? QStringLiteral("A ") : QStringLiteral("B "));
        last = dialog->settings();
        answer.result = QDialog::Accepted;
        return answer;
    }
};

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "zelk.*.debug=false");
    QApplication app(argc, argv);
    const int processes = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int moduleCount = argc > 2 ? std::max(2, atoi(argv[2])) : 2000;
    const int rounds = argc > 3 ? std::max(1, atoi(argv[3])) : 7;

    QTemporaryDir temp;
    if (!temp.isValid())
        fail("temporary folder");
    const QString root = temp.path();
    const QString system = QStringLiteral("config/alarms/S");
    const QString outputs = root + QLatin1Char('/') + system + QStringLiteral("/outputs");
    QDir().mkpath(outputs);
    const QString procDef = root + QStringLiteral("/proc_def.cfg");
    const QString procDef4 = root + QStringLiteral("/proc_def4.cfg");
    const QString module = root + QStringLiteral("/module.cfg");
    const QString module4 = root + QStringLiteral("/module4.cfg");
    if (!writeAtomic(procDef, zelk::benchgen::processFile(processes))
        || !writeAtomic(procDef4, zelk::benchgen::processFile(4 * processes))
        || !writeAtomic(module, zelk::benchgen::databaseOutputFile(1, processes))
        || !writeAtomic(module4, zelk::benchgen::databaseOutputFile(1, 4 * processes)))
        fail("writing the files");
    std::printf("bench_logvault_page: %d processes, %d module files, %d rounds\n\n", processes, moduleCount,
                rounds);

    // --- 1. The module file opened in the page -----------------------------------
    {
        logvault::logvault page(root, logvault::kMenuPath, QString());
        page.loadProcesses(procDef);
        const QString shown = QString::fromLatin1(zelk::benchgen::processName(processes / 2));
        compare(
            "module file opened in the page", rounds,
            [&] {
                page.loadFile(module);
                page.selectProcess(shown);
            },
            [&] {
                logvault::ModuleContent content;
                QString error;
                if (!logvault::loadModuleFile(module, nullptr, &content, &error))
                    fail("reading the module file");
            });
    }

    // --- 2. Filter and rows, N against 4 N -----------------------------------------
    // A round takes a millisecond or two: best of at least forty, or the
    // ratio follows the machine's noise rather than the list.
    const int filterRounds = std::max(rounds, 40);
    const FilterTimes small = filterAndRows(root, procDef, module, filterRounds);
    const FilterTimes large = filterAndRows(root, procDef4, module4, filterRounds);
    std::printf("%-40s %d rows %9.2f ms   %d rows %9.2f ms   ratio %5.2f\n", "filter and rows (best)", processes,
                small.both, 4 * processes, large.both, large.both / small.both);
    std::printf("%-40s filter %.2f / %.2f ms (%.2f), rows %.2f / %.2f ms (%.2f)\n", "  each alone", small.filter,
                large.filter, large.filter / small.filter, small.rows, large.rows, large.rows / small.rows);

    // --- 3. A rescan of M module files -----------------------------------------------
    QStringList files;
    for (int i = 1; i <= moduleCount; ++i) {
        const QString file = outputs + QStringLiteral("/al_out_%1.cfg").arg(i, 4, 10, QLatin1Char('0'));
        QByteArray text = zelk::benchgen::databaseOutputFile(i, 5, QStringLiteral("S"));
        if (i % 2 == 0)
            text.replace("ConfigTool=Home/Alarms/Outputs/Database", "ConfigTool=Home/Alarms/Outputs/Zelk Output");
        if (!writeAtomic(file, text))
            fail("writing a module file");
        files << file;
    }
    logvault::logvault page(root, logvault::kMenuPath, QString());
    page.selectSystem(QStringLiteral("S"));
    config_plugin_reply done{config_plugin_reply::DONE, QStringLiteral("download"), system + QStringLiteral("/outputs"),
                             QString()};
    page.commandReply(&done);
    page.selectSystem(QStringLiteral("S"));
    if (page.moduleList().size() != moduleCount / 2) {
        std::printf("listed %d of %d files\n", int(page.moduleList().size()), moduleCount / 2);
        return 1;
    }
    compare(
        "rescan of the outputs folder", rounds, [&] { page.selectSystem(QStringLiteral("S")); },
        [&] {
            for (const QString &file : std::as_const(files))
                zelk::ModuleSystemKeys::read(file);
        });

    // --- 4. Manage Templates on N processes ---------------------------------------
    {
        QByteArray devices;
        logvault::ProcessMap records;
        const int deviceCount = std::max(2, processes / 10);
        // Ten parameters whose names share no beginning, so that the
        // proposal from two of them is the device and "_".
        const char *const parameters[] = {"ALPHA", "BRAVO", "CHARLIE", "DELTA", "ECHO",
                                          "FOXTROT", "GOLF", "HOTEL", "INDIA", "JULIET"};
        for (int d = 0; d < deviceCount; ++d) {
            for (const char *parameter : parameters) {
                const QString name =
                    QStringLiteral("DEV%1_").arg(d, 5, 10, QLatin1Char('0')) + QLatin1String(parameter);
                devices += "[" + name.toLatin1() + "]\nGroup=G\n";
                auto record = std::make_unique<logvault::cProcess>(name);
                record->Device = QStringLiteral("DEV%1").arg(d, 5, 10, QLatin1Char('0'));
                record->OK = name + QStringLiteral(" OK");
                records.emplace(name, std::move(record));
            }
        }
        const QString devA = root + QStringLiteral("/devicesA.cfg");
        const QString devB = root + QStringLiteral("/devicesB.cfg");
        if (!writeAtomic(devA, devices) || !writeAtomic(devB, devices))
            fail("writing the device processes");
        logvault::logvault listPage(root, logvault::kMenuPath, QString());
        const QStringList selected{QStringLiteral("DEV00000_ALPHA"), QStringLiteral("DEV00000_BRAVO")};
        int turn = 0;
        // One use of the dialog as the page runs it (templateProcess: the
        // layout kept at its end), the ticks being every device but the
        // prefix's own.
        const auto use = [&](logvault::manage_temp &manager) {
            const QString prefix = logvault::proposedPrefix(records, selected);
            manager.start(prefix, QStringLiteral("G"));
            QStringList instances = logvault::templateInstances(
                records, logvault::templateParameters(records, manager.prefixText()));
            instances.removeAll(logvault::prefixBase(prefix));
            if (instances.size() != deviceCount - 1)
                fail("the instance search");
            logvault::applyTemplate(records, manager.prefixText(), instances, manager.rows());
            manager.saveLayout();
        };
        logvault::manage_temp kept(&records, [] { return logvault::TextDefaults(); });
        compare(
            "template on every device", rounds, [&] { use(kept); },
            [&] { listPage.loadProcesses(++turn % 2 ? devA : devB); });
        compare(
            "template on every device, first use", rounds,
            [&] {
                logvault::manage_temp built(&records, [] { return logvault::TextDefaults(); });
                use(built);
            },
            [&] { listPage.loadProcesses(++turn % 2 ? devA : devB); });
    }

    // --- 5. Set Selected Processes on N processes --------------------------------
    {
        // A system of its own whose one module file is opened from the
        // file list, as a user opens it.
        const QString other = QStringLiteral("T");
        const QString pd = zelk::processFilePath(other);
        const QString od = zelk::outputsDirPath(other);
        QDir().mkpath(root + QLatin1Char('/') + od);
        if (!writeAtomic(root + QLatin1Char('/') + pd, zelk::benchgen::processFile(processes))
            || !writeAtomic(root + QLatin1Char('/') + od + QStringLiteral("/al_out_0001.cfg"),
                            zelk::benchgen::databaseOutputFile(1, processes, other)))
            fail("writing the files");
        logvault::logvault many(root, logvault::kMenuPath, QString());
        many.selectSystem(other);
        config_plugin_reply arrived{config_plugin_reply::OK, QStringLiteral("download"), pd, QString()};
        many.commandReply(&arrived);
        config_plugin_reply listed{config_plugin_reply::DONE, QStringLiteral("download"), od, QString()};
        many.commandReply(&listed);
        many.selectSystem(other);
        // The file list lives in the host's side panel, not in the page.
        QTreeWidget *files = nullptr;
        for (QWidget *widget : QApplication::allWidgets()) {
            auto *tree = qobject_cast<QTreeWidget *>(widget);
            if (tree && tree->objectName() == QLatin1String("fileList") && tree->topLevelItemCount() == 1
                && zelk::ModuleListView::modulePathOf(tree->topLevelItem(0)).startsWith(od))
                files = tree;
        }
        if (!files)
            fail("the module file in the list");
        many.selectFile(files->topLevelItem(0));
        auto *list = many.findChild<QTreeView *>(QStringLiteral("procListBox"));
        if (!list || list->model()->rowCount() != processes)
            fail("the process list");
        // The baseline's records: the same file read with the records
        // library, every process given in name order.
        logvault::ModuleContent alone;
        QString error;
        if (!logvault::loadModuleFile(root + QLatin1Char('/') + od + QStringLiteral("/al_out_0001.cfg"), nullptr, &alone,
                                      &error))
            fail("reading the module file");
        std::vector<logvault::cProcess *> all;
        for (const auto &entry : alone.processes)
            all.push_back(entry.second.get());
        // The dialog answered with every Set box ticked; each round sets
        // other values than the one before, so every cell changes.
        SetEveryBox answers;
        zelk::prompt::setHandler(&answers);
        std::vector<double> o, b;
        for (int r = 0; r < rounds; ++r) {
            list->selectAll();
            o.push_back(zelk::benchgen::once([&] { many.setSelectedProcs(); }));
            if (answers.asked != r + 1)
                fail("the dialog was not asked");
            // The same settings applied to as many records in one pass.
            b.push_back(zelk::benchgen::once([&] { logvault::applyBulkSettings(all, answers.last); }));
        }
        zelk::prompt::setHandler(nullptr);
        const QStringList records = many.recordList();
        if (records.size() != processes || !records.first().contains(QLatin1String("|DEV")))
            fail("the settings were not applied");
        zelk::benchgen::printRatio("set selected processes", o, b);
    }
    return 0;
}
