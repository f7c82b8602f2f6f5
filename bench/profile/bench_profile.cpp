// The profile functions on large trees, against the cheapest way to do the
// same file work. Prints, per case: our time, the baseline's time measured in
// the same run, and their ratio (best of the rounds for each).
//   bench_profile [modules] [processes] [updates] [rounds]
//
// 1. Reading "[System]" Name and ConfigTool of every input module file
//    through GetPrivateProfileStringA, against reading each file's bytes once.
// 2. Key updates on proc_def.cfg as the device-input plug-in makes them when
//    it creates processes for inputs (section names read with the buffer
//    loop, then Rule, Group and Inputs per process, new and extended), in one
//    write batch, against writing the resulting file once whole. Also prints
//    the bytes written and the number of file writes.
#include "platform/profile/profile.h"
#include "platform/profile/profile_qt.h"
#include "bench/gen/tree_gen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

double bestOf(int rounds, const std::function<void()> &prepare, const std::function<void()> &run)
{
    double best = 1e300;
    for (int r = 0; r < rounds; ++r) {
        prepare();
        QElapsedTimer t;
        t.start();
        run();
        best = std::min(best, double(t.nsecsElapsed()) / 1e6);
    }
    return best;
}

void report(const char *name, double ours, double baseline)
{
    std::printf("%-44s ours %9.2f ms   baseline %9.2f ms   ratio %5.2f\n", name, ours, baseline,
                baseline > 0 ? ours / baseline : 0.0);
}

bool putFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int modules = args.size() > 1 ? args.at(1).toInt() : 2000;
    const int processes = args.size() > 2 ? args.at(2).toInt() : 10000;
    const int updates = args.size() > 3 ? args.at(3).toInt() : 3000;
    const int rounds = args.size() > 4 ? args.at(4).toInt() : 15;

    QTemporaryDir dir;
    zelk::benchgen::TreeOptions options;
    options.modules = modules;
    options.processes = processes;
    const QStringList paths = zelk::benchgen::writeTree(dir.path(), options);
    if (paths.isEmpty()) {
        std::fprintf(stderr, "cannot write the tree\n");
        return 1;
    }
    std::vector<QByteArray> names;
    qint64 treeBytes = 0;
    for (const QString &p : paths) {
        names.push_back(QFile::encodeName(p));
        treeBytes += QFileInfo(p).size();
    }
    std::printf("tree: %d module files, %.1f MB; proc_def.cfg of %d processes\n", int(paths.size()),
                double(treeBytes) / 1e6, processes);

    // 1. [System] keys of every module file.
    long long sink = 0;
    auto readBytes = [&]() {
        std::vector<char> buf(1 << 16);
        for (const QByteArray &n : names) {
            int fd = ::open(n.constData(), O_RDONLY | O_CLOEXEC);
            if (fd < 0)
                continue;
            ssize_t got;
            while ((got = ::read(fd, buf.data(), buf.size())) > 0)
                sink += got;
            ::close(fd);
        }
    };
    auto readKeys = [&]() {
        char name[256], tool[256];
        for (const QByteArray &n : names) {
            sink += GetPrivateProfileStringA("System", "Name", "", name, sizeof name, n.constData());
            sink += GetPrivateProfileStringA("System", "ConfigTool", "", tool, sizeof tool, n.constData());
        }
    };
    readBytes(); // warm the page cache for both
    const double baseRead = bestOf(rounds, [] {}, readBytes);
    const double oursRead = bestOf(rounds, [] { zelk::clearProfileCache(); }, readKeys);
    zelk::resetProfileStats();
    zelk::clearProfileCache();
    readKeys();
    const zelk::ProfileStats readStats = zelk::profileStats();
    report("[System] Name+ConfigTool of module files", oursRead, baseRead);
    std::printf("    %llu file reads, %llu parses for %d files\n",
                static_cast<unsigned long long>(readStats.fileReads),
                static_cast<unsigned long long>(readStats.parses), int(names.size()));

    // 2. Key updates on proc_def.cfg.
    const QString procPath = zelk::benchgen::systemDir(dir.path(), options) + QStringLiteral("/proc_def.cfg");
    const QByteArray procName = QFile::encodeName(procPath);
    const QByteArray original = zelk::benchgen::processFile(processes, modules, options.inputsPerModule);
    const int perProcess = 3;
    const int count = updates / perProcess;
    const int extended = count / 10; // OR processes of the file given more inputs
    auto update = [&]() {
        zelk::ProfileWriteBatch batch(procPath);
        // Whether the file has any section: the caller's buffer loop.
        std::vector<char> buf(10000);
        DWORD n = GetPrivateProfileSectionNamesA(buf.data(), DWORD(buf.size()), procName.constData());
        while (n == buf.size() - 2) {
            buf.resize(buf.size() * 2);
            n = GetPrivateProfileSectionNamesA(buf.data(), DWORD(buf.size()), procName.constData());
        }
        sink += n;
        for (int i = 0; i < count; ++i) {
            QByteArray name, rule, inputs;
            if (i < extended) {
                name = zelk::benchgen::processName(12 + 20 * i); // an OR process
                rule = "OR";
                inputs = "Proc_000001,Proc_000002,New_" + QByteArray::number(i);
            } else {
                name = "New_" + QByteArray::number(i);
                rule = "INPUT";
                inputs = QByteArray::number(1 + i % 2000) + "," + QByteArray::number(1 + i % 20);
            }
            WritePrivateProfileStringA(name.constData(), "Rule", rule.constData(), procName.constData());
            WritePrivateProfileStringA(name.constData(), "Group", "Pumps", procName.constData());
            WritePrivateProfileStringA(name.constData(), "Inputs", inputs.constData(), procName.constData());
        }
        if (!batch.commit())
            std::fprintf(stderr, "commit failed\n");
    };
    auto restore = [&]() {
        putFile(procPath, original);
        zelk::clearProfileCache();
    };
    restore();
    zelk::resetProfileStats();
    update();
    const zelk::ProfileStats writeStats = zelk::profileStats();
    QFile result(procPath);
    result.open(QIODevice::ReadOnly);
    const QByteArray updated = result.readAll();
    result.close();
    const QString wholePath = procPath + QStringLiteral(".whole");
    auto writeWhole = [&]() {
        QSaveFile f(wholePath);
        if (!f.open(QIODevice::WriteOnly) || f.write(updated) != updated.size() || !f.commit())
            std::fprintf(stderr, "whole write failed\n");
    };
    const double baseWrite = bestOf(rounds, [] {}, writeWhole);
    const double oursWrite = bestOf(rounds, restore, update);
    char label[96];
    std::snprintf(label, sizeof label, "%d key updates on %d processes (batch)", count * perProcess, processes);
    report(label, oursWrite, baseWrite);
    std::printf("    %llu file write(s), %llu bytes written (file %lld bytes, was %lld)\n",
                static_cast<unsigned long long>(writeStats.fileWrites),
                static_cast<unsigned long long>(writeStats.bytesWritten), static_cast<long long>(updated.size()),
                static_cast<long long>(original.size()));

    // For scale: the same updates without a batch, on a tenth of the calls.
    const int small = std::max(1, count / 10);
    restore();
    zelk::resetProfileStats();
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < small; ++i) {
        const QByteArray name = "New_" + QByteArray::number(i);
        WritePrivateProfileStringA(name.constData(), "Rule", "INPUT", procName.constData());
        WritePrivateProfileStringA(name.constData(), "Group", "Pumps", procName.constData());
        WritePrivateProfileStringA(name.constData(), "Inputs", "1,1", procName.constData());
    }
    const double unbatched = double(t.nsecsElapsed()) / 1e6;
    const zelk::ProfileStats u = zelk::profileStats();
    std::printf("    without a batch: %d updates %.2f ms, %llu file writes, %llu bytes written\n", small * 3,
                unbatched, static_cast<unsigned long long>(u.fileWrites),
                static_cast<unsigned long long>(u.bytesWritten));
    return sink == -1 ? 1 : 0;
}
