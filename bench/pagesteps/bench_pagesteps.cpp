// Every page's user steps on a tree ten times a real site (or once or a
// hundred times, ZELK_STEPS_SCALE), driven through the host core as a user
// meets them: from the action to the host's replies handled, the event loop
// idle and the window painted once. Prints per page its first open (from
// the menu click to the page painted with its data, downloads included),
// then per step the median and the worst of the rounds, the page's main
// file's own read time for scale, and the process's peak resident memory.
//
// Usage: bench_pagesteps [rounds=5] [page title filter]
//
// ZELK_STEPS_SCALE=1|10|100: the tree's size against a real site (10 by
// default).
// ZELK_STEPS_BOXES=1: each box a timed action raises is printed (stderr).
// ZELK_STEPS_DETAIL, ZELK_STEPS_PERF, ZELK_STEPS_PAINTS: see stepwatch.h; ZELK_STEPS_GRAB:
// see steps.h.
// ZELK_STEPS_TREE=<folder>: the generated tree is written there once and
// reused by later runs (it is not removed). ZELK_STEPS_PROFILE=<page>/<step>
// or <page> (titles as printed): only the actions of that step (or of every
// step of the page) are measured by callgrind, a profile file per action:
//   valgrind --tool=callgrind --instr-atstart=no build-bench/bin/bench_pagesteps 2 "<page>"
//
// A page is one entry of kPages below: its plug-in, menu path, the file
// read for scale, and its steps built from the blocks of steps.h.

#include "steps.h"
#include "stepwatch.h"

#include "bench/bench_report.h"
#include "bench/gen/devicemodel_gen.h"
#include "bench/gen/tree_gen.h"
#include "files/atomicsave.h"
#include "platform/host/heaplimits.h"
#include "sdk/prompt/prompt.h"

#include "sitepick/sitepick.h"

#include "hubpanel/constants.h"
#include "inwatch/constants.h"
#include "linkguard/constants.h"
#include "logicbench/constants.h"
#include "logvault/constants.h"
#include "rosterbook/constants.h"
#include "slotcast/constants.h"
#include "typeforge/constants.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <cstdio>

#include <sys/resource.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define ZELK_PROFILE_START() CALLGRIND_START_INSTRUMENTATION
#define ZELK_PROFILE_STOP(what) \
    do { \
        CALLGRIND_DUMP_STATS_AT(what); \
        CALLGRIND_STOP_INSTRUMENTATION; \
    } while (0)
#else
#define ZELK_PROFILE_START() ((void)0)
#define ZELK_PROFILE_STOP(what) ((void)(what))
#endif

using namespace zelk::bench;

namespace {

const QString kProcesses = logicbench::kMenuPath;
const QString kInputs = inwatch::kMenuPath;
const QString kDriverStatus = linkguard::kMenuPath;
const QString kOutputs = slotcast::kMenuPath;
const QString kDatabase = logvault::kMenuPath;
const QString kTypes = typeforge::kMenuPath;
const QString kInstances = rosterbook::kMenuPath;
const QString kOverview = hubpanel::kMenuPath;

// The big system and the small one the steps change between.
const QString kBig = QStringLiteral("Big");
const QString kSmall = QStringLiteral("North");
const QString kProcFile = QStringLiteral("config/alarms/Big/proc_def.cfg");

// The tree's size against a real site: 1, 10 (default) or 100.
int treeScale()
{
    const int scale = qEnvironmentVariableIntValue("ZELK_STEPS_SCALE");
    return scale == 1 || scale == 100 ? scale : 10;
}

zelk::benchgen::TreeOptions treeOptions(int scale)
{
    zelk::benchgen::TreeOptions o;
    o.system = kBig;
    o.modules = 200 * scale;
    o.inputsPerModule = 20;
    o.processes = 1000 * scale;
    o.driverStatusEvery = 2;
    o.bigModuleInputs = 1000 * scale;
    o.bigDriverStatusInputs = 1000 * scale;
    o.outputs = 50;
    o.outputSlots = 400 * scale;
    o.databaseOutputs = 1;
    return o;
}

zelk::benchgen::DeviceModelOptions deviceModelOptions(int scale)
{
    zelk::benchgen::DeviceModelOptions o;
    o.instances = 5000 * scale;
    o.types = 200 * scale;
    o.bigParameters = 200 * scale;
    return o;
}

// Device lines for the instances editor (a tenth of the instances at 10x:
// 1,000): half existing ids, half new.
QString deviceLines(int count, int instances)
{
    QString lines;
    for (int i = 0; i < count; ++i) {
        int existing = (i * 37) % instances;
        if (existing % 50 == 49)
            --existing;   // every 50th instance is a view
        const QString id = i % 2 ? QStringLiteral("pasted_%1").arg(i) : QStringLiteral("inst_%1").arg(existing);
        lines += id + QStringLiteral("\talt\tType%1\t%2\t%3\t\t\tHall\tno\n").arg(i % 40).arg(i).arg(i * 2);
    }
    return lines;
}

// The page closed (changes discarded) and opened again: its files are in
// the working copy already.
Step reopen()
{
    return {QStringLiteral("open again after a close"), closePage(), showPage()};
}

// An input page (both input plug-ins have the same steps): `other` is the
// module opened before the big one, `field` the field edited, `filter` the
// filter text, `target` the navigation's context, `pastePrefix` the names
// of the pasted rows (new rows appended, taken out again untimed), `rows`
// how many are pasted, `passHeading`/`passKind` the rows "select another row"
// passes over because `field` does not apply to them (none if empty).
PageSteps inputPage(const QString &title, const QString &plugin, const QString &menuPath,
                    const QString &bigFile, const QString &other, const QString &big, const QString &field,
                    const QString &filter, const QString &target, const QString &pastePrefix, int rows,
                    const QString &passHeading = QString(), const QString &passKind = QString())
{
    const QString pasteButton = QStringLiteral("m_qPushPasteFromClipboard");
    return {title, plugin, menuPath, bigFile,
            {
                {QStringLiteral("choose a system"), chooseSystem(kSmall), chooseSystem(kBig)},
                {QStringLiteral("open the big module"), pickNamed(QStringLiteral("dock"), other),
                 pickNamed(QStringLiteral("dock"), big)},
                {QStringLiteral("select another row"), {}, pickRow(QString(), 37, 997, passHeading, passKind)},
                {QStringLiteral("edit one field"), {}, editField(field, {QStringLiteral("click")})},
                // "&Append" answered; the rows are deleted again afterwards
                // ("&No" to deleting processes: they have none).
                {QStringLiteral("paste %1 rows").arg(rows), copyRows(QString(), 100, rows, pastePrefix),
                 pasteClipboard(pasteButton, 0),
                 removeRows(QString(), pastePrefix, QStringLiteral("m_qPushDelete"), 1)},
                {QStringLiteral("apply"), {}, applyPage()},
                {QStringLiteral("filter the list"), typeFilter(QStringLiteral("edFilter"), QString()),
                 typeFilter(QStringLiteral("edFilter"), filter)},
                {QStringLiteral("clear the filter"), {}, typeFilter(QStringLiteral("edFilter"), QString())},
                {QStringLiteral("back from the process page"), leavePage(kProcesses), comeBack()},
                {QStringLiteral("navigated to an input"), leavePage(kProcesses), navigate(menuPath, target)},
                reopen(),
            }};
}

std::vector<PageSteps> pages(int scale, const zelk::benchgen::TreeOptions &tree,
                             const zelk::benchgen::DeviceModelOptions &models)
{
    const QString middleProcess = QString::fromLatin1(zelk::benchgen::processName(tree.processes / 2));
    const QString middleInput = QString::number(tree.bigModuleInputs / 2).rightJustified(4, QLatin1Char('0'));
    const QString middleDriver = QString::number(tree.bigDriverStatusInputs / 2);
    const int pasted = 100 * scale;
    return {
        {QStringLiteral("process page"), QStringLiteral("logicbench"), kProcesses, kProcFile,
         {
             {QStringLiteral("choose a system"), chooseSystem(kSmall), chooseSystem(kBig)},
             {QStringLiteral("select another row"), {}, pickRow(QStringLiteral("procList"), 37, 997)},
             {QStringLiteral("edit one field"), {}, editField(QStringLiteral("textNotes"), {QStringLiteral("a note"), QStringLiteral("another")})},
             {QStringLiteral("apply"), {}, applyPage()},
             {QStringLiteral("filter the list"), typeFilter(QStringLiteral("filterEdit"), QString()),
              typeFilter(QStringLiteral("filterEdit"), QStringLiteral("Proc_0050"))},
             {QStringLiteral("clear the filter"), {}, typeFilter(QStringLiteral("filterEdit"), QString())},
             {QStringLiteral("back after the input page applied"), leavePage(kInputs, kProcFile), comeBack()},
             {QStringLiteral("navigated to from another page"), leavePage(kInputs),
              navigate(kProcesses, middleProcess)},
             reopen(),
         }},
        inputPage(QStringLiteral("device-input page"), QStringLiteral("inwatch"), kInputs,
                  QStringLiteral("config/alarms/Big/inputs/al_acq_0001.cfg"), QStringLiteral("Module 0003 -"),
                  QStringLiteral("Module 0001 -"), QStringLiteral("HoldoffCheck"), QStringLiteral("_In005"),
                  QStringLiteral("Module 0001 - Plant area 1;M0001_In") + middleInput, QStringLiteral("Pasted_In"),
                  pasted,
                  // The Holdoff group is greyed out on an alarm system input.
                  QStringLiteral("Input Type"), QStringLiteral("Alarm Input")),
        inputPage(QStringLiteral("driver-status page"), QStringLiteral("linkguard"), kDriverStatus,
                  QStringLiteral("config/alarms/Big/inputs/al_acq_0002.cfg"), QStringLiteral("Drivers 0004"),
                  QStringLiteral("Drivers 0002"), QStringLiteral("m_qCheckAlarmTypeBreakage"),
                  QStringLiteral("Driver_50"), QStringLiteral("Drivers 0002;Driver_%1_Status").arg(middleDriver),
                  QStringLiteral("Pasted_Driver"), pasted),
        {QStringLiteral("device-output page"), QStringLiteral("slotcast"), kOutputs,
         QStringLiteral("config/alarms/Big/outputs/al_out_0001.cfg"),
         {
             {QStringLiteral("choose a system"), chooseSystem(kSmall), chooseSystem(kBig)},
             {QStringLiteral("open a module"), pickNamed(QStringLiteral("dock"), QStringLiteral("Output 2")),
              pickNamed(QStringLiteral("dock"), QStringLiteral("Output 1"))},
             {QStringLiteral("select another row"), {}, pickRow(QStringLiteral("procList"), 37, 997)},
             {QStringLiteral("edit one field"), {}, editField(QStringLiteral("infodriverNumber"), {QStringLiteral("301"), QStringLiteral("302")})},
             {QStringLiteral("apply"), {}, applyPage()},
             {QStringLiteral("back from the process page"), leavePage(kProcesses), comeBack()},
             reopen(),
         }},
        {QStringLiteral("database-output page"), QStringLiteral("logvault"), kDatabase,
         QStringLiteral("config/alarms/Big/outputs/al_out_0051.cfg"),
         {
             {QStringLiteral("choose a system"), chooseSystem(kSmall), chooseSystem(kBig)},
             {QStringLiteral("open a module"), {}, pickNamed(QStringLiteral("fileList"), QStringLiteral("Database 51"))},
             {QStringLiteral("select another row"), {}, pickRow(QStringLiteral("procListBox"), 37, 997)},
             {QStringLiteral("filter the list"), typeFilter(QStringLiteral("editFilter"), QString()),
              typeFilter(QStringLiteral("editFilter"), QStringLiteral("Proc_0050"))},
             {QStringLiteral("clear the filter"), {}, typeFilter(QStringLiteral("editFilter"), QString())},
             {QStringLiteral("apply"), {}, applyPage()},
             {QStringLiteral("back from the process page"), leavePage(kProcesses), comeBack()},
             reopen(),
         }},
        {QStringLiteral("device type editor"), QStringLiteral("typeforge"), kTypes,
         QStringLiteral("config/devicetypes/Big.xml"),
         {
             {QStringLiteral("open the page"), closePage(), showPage()},
             {QStringLiteral("open a type"), pickNamed(QStringLiteral("lvTypes"), QStringLiteral("Type1")),
              pickNamed(QStringLiteral("lvTypes"), QStringLiteral("Big"))},
             {QStringLiteral("select another row"), {}, pickRow(QStringLiteral("lvParams"), 3, 97)},
             {QStringLiteral("edit one field"), {}, editField(QStringLiteral("spinSlot"), {QStringLiteral("77"), QStringLiteral("78")})},
             {QStringLiteral("apply"), {}, applyPage()},
             {QStringLiteral("back from the instances editor"), leavePage(kInstances), comeBack()},
         }},
        {QStringLiteral("instances editor"), QStringLiteral("rosterbook"), kInstances,
         QStringLiteral("config/instances.xml"),
         {
             {QStringLiteral("open the page"), closePage(), showPage()},
             {QStringLiteral("select another row"), {}, pickRow(QStringLiteral("tableDevices"), 11, 997)},
             {QStringLiteral("paste %1 rows").arg(pasted), {},
              paste(QStringLiteral("pushButtonPaste"), deviceLines(pasted, models.instances))},
             {QStringLiteral("apply"), {}, applyPage()},
             {QStringLiteral("back from the type editor"), leavePage(kTypes), comeBack()},
         }},
        {QStringLiteral("overview"), QStringLiteral("hubpanel"), kOverview, QString(),
         {
             {QStringLiteral("choose a system"), chooseSystem(kSmall), chooseSystem(kBig)},
             {QStringLiteral("back from the process page"), leavePage(kProcesses), comeBack()},
             reopen(),
         }},
    };
}

double readTime(const QString &path)
{
    QElapsedTimer t;
    t.start();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    f.readAll();
    return t.nsecsElapsed() / 1e6;
}

// The process's peak resident memory so far, and what it holds now, in MB.
double peakResidentMb()
{
    rusage self {};
    getrusage(RUSAGE_SELF, &self);
    return self.ru_maxrss / 1024.0;   // kB on Linux
}

double residentMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

bool writeTree(const QString &root, const zelk::benchgen::TreeOptions &tree,
               const zelk::benchgen::DeviceModelOptions &models)
{
    // The sample tree gives the small system, the launch list, the
    // templates and the complex instance files; the big system and the
    // device models are generated over it.
    if (!zelk::host::copyTree(QStringLiteral(ZELK_SOURCE_DIR "/examples/site"), root))
        return false;
    if (zelk::benchgen::writeTree(root, tree).isEmpty())
        return false;
    return zelk::benchgen::writeDeviceModels(root, models);
}

} // namespace

// The offscreen platform's notes on window hints are not the pages' output.
void quietPlatform(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg || text.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(text));
}

int main(int argc, char **argv)
{
    // The heap held as zelk-config holds it.
    zelk::host::limitHeapArenas();
    widgetsWithoutDisplay();
    qInstallMessageHandler(quietPlatform);
    // The pages' settings (column widths, dock places) go to a folder of
    // the run, never into the user's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/config")));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, QByteArray(argv[1]).toInt()) : 5;
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const QString profile = qEnvironmentVariable("ZELK_STEPS_PROFILE");
    // ZELK_STEPS_ONLY="step,step": only the steps so named run (the first
    // opens still run); the others are listed as skipped.
    const QStringList onlySteps =
        qEnvironmentVariable("ZELK_STEPS_ONLY").split(QLatin1Char(','), Qt::SkipEmptyParts);
    const bool showBoxes = qEnvironmentVariableIsSet("ZELK_STEPS_BOXES");
    const int scale = treeScale();
    const zelk::benchgen::TreeOptions shape = treeOptions(scale);
    const zelk::benchgen::DeviceModelOptions models = deviceModelOptions(scale);

    QTemporaryDir temp;
    const QString kept = qEnvironmentVariable("ZELK_STEPS_TREE");
    const QString tree = kept.isEmpty() ? temp.path() + QStringLiteral("/tree") : kept;
    const bool reuse = !kept.isEmpty() && QFile::exists(tree + QStringLiteral("/config/instances.xml"));
    if (!reuse && !writeTree(tree, shape, models)) {
        std::fprintf(stderr, "cannot write the tree\n");
        return 1;
    }
    zelk::host::Fixture fx(tree);
    // The repository's copy of the tree on the disk before any page opens:
    // the first folder download's sync (one for the file system) would
    // otherwise write it back too (32 MB at 10x), inside the first page's
    // first open.
    zelk::syncFileSystem(fx.repository());
    zelk::host::Host host(fx.options());
    zelk::prompt::Recorder *prompts = host.recordPrompts();
    zelk::host::HostWindow window(&host);
    window.show();

    std::vector<PageSteps> table = pages(scale, shape, models);
    for (const PageSteps &p : table) {
        QString error;
        if (!host.loadPlugin(zelk::host::Host::pluginFile(p.plugin), &error))
            std::printf("%s: not loaded (%s)\n", qPrintable(p.title), qPrintable(error));
    }
    window.rebuildTree();
    // The window shown and painted once before the first open, as a user
    // sees it before any menu click; else the first page of the run would
    // pay the window's first expose and paint (its fresh backing store),
    // which a session pays at start-up. ZELK_STEPS_PAINTED_FIRST=0: the
    // first page pays it, as the figures before this was the default.
    if (qEnvironmentVariable("ZELK_STEPS_PAINTED_FIRST") != QLatin1String("0")) {
        StepContext shown;
        shown.host = &host;
        shown.window = &window;
        shown.settle();
        // The heap the window's first paint has the host make resident on
        // a thread (heaplimits.h; 5-50 ms of that thread) is ready, as a
        // user's first click meets it. ZELK_STEPS_HELD_AHEAD=0: the first
        // open starts at once, beside that thread.
        if (qEnvironmentVariable("ZELK_STEPS_HELD_AHEAD") != QLatin1String("0"))
            zelk::host::waitHeapHeldAhead();
    }
    // Each page opens first on the big system, as a user who chose it on
    // another page meets it (the selector's system is one per process).
    CSitepick().setSystem(kBig);

    std::printf("page steps: %d rounds, %dx tree; system %s: %d input modules (one of %d inputs, one driver-status "
                "module of %d), %d processes, %d device outputs of %d slots, a database output; "
                "%d instances, %d device types, a description of %d parameters\n",
                rounds, scale, qPrintable(kBig), shape.modules, shape.bigModuleInputs, shape.bigDriverStatusInputs,
                shape.processes, shape.outputs, shape.outputSlots, models.instances, models.types,
                models.bigParameters);
    std::printf("%-26s %-36s %9s %9s %6s  %s\n", "page", "step", "median", "worst", "boxes", "");
    // The first opens, before any step (a step of one page may open
    // another): from the menu click to the page painted with its data (the
    // host's replies, downloads included, delivered). Once a run, in the
    // table's order, so a later page finds in the working copy what an
    // earlier one downloaded.
    QHash<QString, double> firstOpens;
    QHash<QString, QString> firstOpenUsage;
    {
        StepWatch watch(int(table.size()));
        int index = 0;
        for (const PageSteps &p : table) {
            const int at = index++;
            if ((!only.isEmpty() && !p.title.contains(only)) || !host.menuPaths().contains(p.menuPath))
                continue;
            StepContext c;
            c.host = &host;
            c.window = &window;
            const QString stepTitle = p.title + QStringLiteral("/first open");
            const bool profiled = profile == stepTitle;
            if (profiled)
                ZELK_PROFILE_START();
            watch.start(profiled);
            QElapsedTimer t;
            t.start();
            host.activate(p.menuPath);
            c.settle();
            firstOpens.insert(p.menuPath, t.nsecsElapsed() / 1e6);
            watch.stop(at, profiled, true, stepTitle);
            if (profiled)
                ZELK_PROFILE_STOP(stepTitle.toLocal8Bit().constData());
            grabWindowState(c, stepTitle);
            firstOpenUsage.insert(p.menuPath, watch.summary(at));
        }
    }
    std::printf("%-26s %-36s %9.0f %9.0f  MB peak resident so far, resident now\n", "(every page opened)",
                "(memory)", peakResidentMb(), residentMb());
    // ZELK_STEPS_FIRST_ONLY=1: the first opens alone (no steps), e.g. under a profiler.
    if (qEnvironmentVariableIsSet("ZELK_STEPS_FIRST_ONLY")) {
        for (const PageSteps &p : table) {
            if (!firstOpens.contains(p.menuPath))
                continue;
            const double ms = firstOpens.value(p.menuPath);
            std::printf("%-26s %-36s %9.1f %9s %6s  %s\n", qPrintable(p.title), "first open", ms, "-", "",
                        ms > (scale == 1 ? 50 : 250) ? "over the goal" : "");
            if (const QString more = firstOpenUsage.value(p.menuPath); !more.isEmpty())
                std::printf("%-26s %-36s %s\n", "", "", qPrintable(more));
        }
        host.closeAll(zelk::host::Host::Close::Discard);
        std::printf("peak resident memory of the run: %.0f MB (%dx tree)\n", peakResidentMb(), scale);
        return 0;
    }

    QStringList notDone;
    for (const PageSteps &p : table) {
        if (!only.isEmpty() && !p.title.contains(only))
            continue;
        if (!host.menuPaths().contains(p.menuPath))
            continue;
        StepContext c;
        c.host = &host;
        c.window = &window;
        c.prompts = prompts;
        c.page = p.menuPath;
        c.workingCopy = fx.workingCopy();
        std::vector<std::vector<double>> times(p.steps.size());
        std::vector<int> boxes(p.steps.size(), 0);
        StepWatch watch(int(p.steps.size()));
        std::vector<QString> problems(p.steps.size());
        const double firstOpen = firstOpens.value(p.menuPath, -1);
        for (int r = 0; r < rounds; ++r) {
            c.round = r;
            for (std::size_t s = 0; s < p.steps.size(); ++s) {
                const Step &step = p.steps[s];
                if (!onlySteps.isEmpty() && !onlySteps.contains(step.name)) {
                    problems[s] = QStringLiteral("skipped (ZELK_STEPS_ONLY)");
                    continue;
                }
                if (host.currentPage() != p.menuPath)
                    host.activate(p.menuPath);
                c.settle();
                if (step.prepare) {
                    const QString problem = step.prepare(c);
                    c.settle();
                    if (!problem.isEmpty()) {
                        problems[s] = problem;
                        continue;
                    }
                }
                const qsizetype seen = prompts->entries().size();
                const QString stepTitle = p.title + QLatin1Char('/') + step.name;
                const bool profiled = profile == stepTitle || profile == p.title;
                if (profiled)
                    ZELK_PROFILE_START();
                watch.start(profiled);
                QElapsedTimer t;
                t.start();
                const QString problem = step.act(c);
                c.settle();
                const double ms = t.nsecsElapsed() / 1e6;
                watch.stop(int(s), profiled, r == rounds - 1, stepTitle);
                if (profiled)
                    ZELK_PROFILE_STOP(stepTitle.toLocal8Bit().constData());
                grabWindowState(c, stepTitle + QStringLiteral("_r") + QString::number(r));
                boxes[s] += int(prompts->entries().size() - seen);
                if (showBoxes) {
                    for (qsizetype i = seen; i < prompts->entries().size(); ++i)
                        std::fprintf(stderr, "%s: %s\n", qPrintable(stepTitle),
                                     qPrintable(zelk::prompt::Recorder::line(prompts->entries().at(i))));
                }
                if (!problem.isEmpty())
                    problems[s] = problem;
                else
                    times[s].push_back(ms);
                if (step.cleanup && problem.isEmpty()) {
                    const QString undone = step.cleanup(c);
                    c.settle();
                    if (!undone.isEmpty())
                        problems[s] = undone;
                }
            }
        }
        if (firstOpen >= 0) {
            std::printf("%-26s %-36s %9.1f %9s %6s  %s\n", qPrintable(p.title), "first open", firstOpen, "-", "",
                        firstOpen > (scale == 1 ? 50 : 250) ? "over the goal" : "");
            if (const QString more = firstOpenUsage.value(p.menuPath); !more.isEmpty())
                std::printf("%-26s %-36s %s\n", "", "", qPrintable(more));
        }
        for (std::size_t s = 0; s < p.steps.size(); ++s) {
            const bool skipped = problems[s].startsWith(QLatin1String("skipped"));
            if (!problems[s].isEmpty() && !skipped)
                notDone << p.title + QLatin1String(" / ") + p.steps[s].name;
            if (times[s].empty()) {
                std::printf("%-26s %-36s %9s %9s %6d  not done: %s\n", qPrintable(p.title),
                            qPrintable(p.steps[s].name), "-", "-", boxes[s], qPrintable(problems[s]));
                continue;
            }
            const double med = median(times[s]);
            const double worst = *std::max_element(times[s].begin(), times[s].end());
            std::printf("%-26s %-36s %9.1f %9.1f %6d  %s%s\n", qPrintable(p.title), qPrintable(p.steps[s].name),
                        med, worst, boxes[s], med > 50 ? "over 50 ms" : "",
                        problems[s].isEmpty() ? "" : qPrintable(QStringLiteral(" (once: ") + problems[s] + QLatin1Char(')')));
            if (const QString more = watch.summary(int(s)); !more.isEmpty())
                std::printf("%-26s %-36s %s\n", "", "", qPrintable(more));
        }
        if (!p.scaleFile.isEmpty()) {
            std::vector<double> reads;
            for (int r = 0; r < rounds; ++r)
                reads.push_back(readTime(fx.workingCopy() + QLatin1Char('/') + p.scaleFile));
            std::printf("%-26s %-36s %9.1f %9.1f\n", qPrintable(p.title),
                        qPrintable(QStringLiteral("(read ") + p.scaleFile.section(QLatin1Char('/'), -1)
                                   + QLatin1Char(')')),
                        median(reads), *std::max_element(reads.begin(), reads.end()));
        }
        std::printf("%-26s %-36s %9.0f %9.0f  MB peak resident so far, resident now\n", qPrintable(p.title),
                    "(memory)", peakResidentMb(), residentMb());
        std::fflush(stdout);
    }
    host.closeAll(zelk::host::Host::Close::Discard);
    // A step not done on some round measures other work than the figures
    // before it: said once more at the end so that it is not missed.
    if (!notDone.isEmpty())
        std::printf("NOT DONE on some round (%d steps, figures not comparable): %s\n", int(notDone.size()),
                    qPrintable(notDone.join(QLatin1String(", "))));
    std::printf("peak resident memory of the run: %.0f MB (%dx tree)\n", peakResidentMb(), scale);
    return 0;
}
