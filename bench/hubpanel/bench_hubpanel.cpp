// The overview page at scale.
//
// 1. A system of M module files (2,000 by default: half inputs, half
//    outputs) listed through the page's "download" replies (each file's
//    [System] Name and ConfigTool read, its record kept, its row shown in a
//    sorted list); against reading each file's bytes once (open, read,
//    close). Also at M/2, to show the listing grows in step with M.
// 2. The return to that system after another one was chosen: both folders
//    listed again in the working copy (nothing changed, nothing read) and
//    the rows refilled from the records; against filling a plain sorted QTreeWidget
//    with the same two texts per row.
//
// Usage: bench_hubpanel [modules] [rounds]

#include "hubpanel/page/cfg_alarm_overview.h"
#include "hubpanel/constants.h"

#include "bench/bench_report.h"
#include "bench/gen/bench_timing.h"
#include "bench/gen/tree_gen.h"
#include "platform/profile/profile_qt.h"
#include "sdk/config_plugin_reply.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

using hubpanel::cfg_alarm_overview;

struct Files
{
    QStringList paths;  // relative to the root
    QString inputs;
    QString outputs;
};

Files listFolder(const QString &root, const QString &system)
{
    Files f;
    f.inputs = QStringLiteral("config/alarms/") + system + QStringLiteral("/inputs");
    f.outputs = QStringLiteral("config/alarms/") + system + QStringLiteral("/outputs");
    for (const QString &dir : {f.inputs, f.outputs}) {
        const QStringList names = QDir(root + QLatin1Char('/') + dir).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names)
            f.paths << dir + QLatin1Char('/') + name;
    }
    return f;
}

void reply(cfg_alarm_overview &page, int status, const QString &path)
{
    config_plugin_reply r{status, QStringLiteral("download"), path, QString()};
    page.commandReply(&r);
}

// The page given every file of `files` as the host delivers a transfer.
void deliver(cfg_alarm_overview &page, const Files &files, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        reply(page, config_plugin_reply::OK, files.paths.at(i));
    reply(page, config_plugin_reply::DONE, files.inputs);
    reply(page, config_plugin_reply::DONE, files.outputs);
}

double readBytes(const QString &root, const Files &files, qsizetype count)
{
    return zelk::benchgen::best(1, [&] {
        for (qsizetype i = 0; i < count; ++i) {
            QFile f(root + QLatin1Char('/') + files.paths.at(i));
            if (f.open(QIODevice::ReadOnly))
                f.readAll();
        }
    });
}

// Our listing of the first `count` files, best of `rounds`, each on a
// fresh page with the profile functions' parsed copies dropped.
double listing(const QString &root, const Files &files, qsizetype count, int rounds, int *rows)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        auto page = std::make_unique<cfg_alarm_overview>(root, hubpanel::kMenuPath, QString());
        page->selectSystem(QStringLiteral("S"));
        zelk::clearProfileCache();
        best = std::min(best, zelk::benchgen::best(1, [&] { deliver(*page, files, count); }));
        if (rows) {
            *rows = 0;
            for (QTreeWidget *list : page->findChildren<QTreeWidget *>())
                *rows += list->topLevelItemCount();
        }
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    zelk::bench::widgetsWithoutDisplay();
    QApplication app(argc, argv);
    const int modules = argc > 1 ? QByteArray(argv[1]).toInt() : 2000;
    const int rounds = argc > 2 ? QByteArray(argv[2]).toInt() : 5;

    QTemporaryDir temp;
    const QString root = temp.path();
    zelk::benchgen::TreeOptions o;
    o.system = QStringLiteral("S");
    o.modules = modules / 2;
    o.outputs = modules - modules / 2;
    o.inputsPerModule = 20;
    o.processes = 200;
    zelk::benchgen::writeTree(root, o);
    QDir().mkpath(root + QStringLiteral("/config/alarms/T/inputs"));
    const Files files = listFolder(root, QStringLiteral("S"));
    std::printf("bench_hubpanel: %d module files (%d inputs, %d outputs), best of %d\n\n", int(files.paths.size()),
                o.modules, o.outputs, rounds);

    // --- 1. The listing ---------------------------------------------------------
    int rows = 0;
    double base = 1e300;
    double ours = 1e300;
    double oursHalf = 1e300;
    double baseHalf = 1e300;
    const qsizetype half = files.paths.size() / 2;
    for (int r = 0; r < rounds; ++r) {
        base = std::min(base, readBytes(root, files, files.paths.size()));
        ours = std::min(ours, listing(root, files, files.paths.size(), 1, &rows));
        baseHalf = std::min(baseHalf, readBytes(root, files, half));
        oursHalf = std::min(oursHalf, listing(root, files, half, 1, nullptr));
    }
    if (rows != files.paths.size()) {
        std::printf("listed %d of %d files\n", rows, int(files.paths.size()));
        return 1;
    }
    std::printf("%-40s ours %9.2f ms   baseline %9.2f ms   ratio %5.2f (goal <= 3)\n", "listing, all files", ours,
                base, ours / base);
    std::printf("%-40s ours %9.2f ms   baseline %9.2f ms   ratio %5.2f\n", "listing, half the files", oursHalf,
                baseHalf, oursHalf / baseHalf);
    std::printf("%-40s %.2f (2 when it grows in step with the files)\n\n", "all / half, ours", ours / oursHalf);

    // --- 2. The return to the system -----------------------------------------------
    cfg_alarm_overview page(root, hubpanel::kMenuPath, QString());
    page.selectSystem(QStringLiteral("S"));
    deliver(page, files, files.paths.size());
    QList<QStringList> texts;
    for (QTreeWidget *list : page.findChildren<QTreeWidget *>()) {
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << QStringList{list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)};
    }
    double back = 1e300;
    double fill = 1e300;
    for (int r = 0; r < rounds; ++r) {
        page.selectSystem(QStringLiteral("T"));
        back = std::min(back, zelk::benchgen::best(1, [&] { page.selectSystem(QStringLiteral("S")); }));
        fill = std::min(fill, zelk::benchgen::best(1, [&] {
                            QTreeWidget view;
                            view.setColumnCount(2);
                            view.setSortingEnabled(true);
                            view.sortByColumn(0, Qt::AscendingOrder);
                            QList<QTreeWidgetItem *> items;
                            items.reserve(texts.size());
                            for (const QStringList &row : std::as_const(texts))
                                items.append(new QTreeWidgetItem(row));
                            view.setSortingEnabled(false);
                            view.addTopLevelItems(items);
                            view.setSortingEnabled(true);
                        }));
    }
    std::printf("%-40s ours %9.2f ms   baseline %9.2f ms   ratio %5.2f\n", "return to the system (from records)",
                back, fill, back / fill);
    return 0;
}
