// The database output's module file at scale: a file of 10,000 process
// sections (all six texts, device, user group, level) read into its content
// and written back (atomic replace), against reading the same bytes and
// writing them back the same atomic way (the goal's baseline); for scale,
// the read alone against the text-line read the other readers' benchmarks
// use (readLatin1Lines) and against a bare read; and the process list of a
// proc_def.cfg of 10,000 processes read into the editor page's list
// against reading the names and groups with the shared reader.
//
// Usage: bench_logvault_module [processes] [rounds]

#include "logvault/panel/dialog.h"
#include "logvault/records/modulefile.h"
#include "logvault/records/processcatalog.h"

#include "bench/gen/bench_files.h"
#include "bench/gen/bench_timing.h"
#include "bench/gen/tree_gen.h"

#include <QApplication>
#include <QTreeView>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using zelk::benchgen::compare;
using zelk::benchgen::fail;
using zelk::benchgen::readBytes;
using zelk::benchgen::writeAtomic;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int processes = argc > 1 ? std::max(1, atoi(argv[1])) : 10000;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 21;
    QTemporaryDir dir;
    if (!dir.isValid())
        fail("temporary folder");
    const QString procDef = dir.filePath("proc_def.cfg");
    const QString source = dir.filePath("al_out_0001.cfg");
    const QString target = dir.filePath("al_out_0002.cfg");
    if (!writeAtomic(procDef, zelk::benchgen::processFile(processes))
        || !writeAtomic(source, zelk::benchgen::databaseOutputFile(1, processes)))
        fail("writing the files");

    logvault::ProcessCatalog catalog;
    if (catalog.load(procDef) != logvault::ProcessCatalog::Load::Loaded)
        fail("proc_def.cfg");
    const logvault::KnownProcesses *known = catalog.knownForReading();
    logvault::ModuleContent content;
    QString error;
    if (!logvault::loadModuleFile(source, known, &content, &error)
        || content.processes.size() != size_t(processes))
        fail("reading the module");
    zelk::OutputDbFlag db;
    db.noteRead(content.hasModule, content.module);
    const logvault::WriteContext context{QStringLiteral("North"), content.name, db};
    const QByteArray bytes = readBytes(source);
    if (logvault::moduleBytes(content, context) != bytes)
        fail("the module written back differs");

    std::printf("output module %lld bytes, %d processes, %d rounds\n",
                static_cast<long long>(bytes.size()), processes, rounds);
    qsizetype sink = 0;
    const double a = compare(
        "module read and saved / bytes read and saved", rounds,
        [&] {
            logvault::ModuleContent c;
            QString e;
            if (!logvault::loadModuleFile(source, known, &c, &e)
                || !logvault::saveModuleFile(target, c, context, &e))
                fail("module");
            sink += qsizetype(c.processes.size());
        },
        [&] {
            const QByteArray b = readBytes(source);
            if (!writeAtomic(target, b))
                fail("write");
            sink += b.size();
        });
    const auto readOnly = [&] {
        logvault::ModuleContent c;
        QString e;
        if (!logvault::loadModuleFile(source, known, &c, &e))
            fail("module");
        sink += qsizetype(c.processes.size());
    };
    compare("  for scale: read only / text lines read", rounds, readOnly,
            [&] { sink += zelk::benchgen::readLatin1Lines(source); });
    compare("  for scale: read only / bytes read", rounds, readOnly,
            [&] { sink += readBytes(source).size(); });
    compare("  for scale: written only / bytes written", rounds,
            [&] {
                QString e;
                if (!logvault::saveModuleFile(target, content, context, &e))
                    fail("save");
            },
            [&] {
                if (!writeAtomic(target, bytes))
                    fail("write");
            });
    logvault::dialog page;
    const double b = compare(
        "process list into the page / shared reader", rounds,
        [&] {
            logvault::ProcessCatalog c;
            if (c.load(procDef) != logvault::ProcessCatalog::Load::Loaded)
                fail("proc_def.cfg");
            page.setProcessRows(c.rows());
            sink += page.procListBox->model()->rowCount();
        },
        [&] {
            zelk::ProcessList list;
            if (list.load(procDef) != zelk::ProcessList::Load::Loaded)
                fail("process list");
            sink += list.processes().size();
        });
    std::printf("goal: the module ratio at most 3 (%s), the list ratio at most 5 (%s)\n",
                a <= 3 ? "met" : "missed", b <= 5 ? "met" : "missed");
    return sink > 0 ? 0 : 1;
}
