// zelk-gen-tree ROOT [--system NAME] [--modules N] [--inputs N] [--processes N] [--outputs N] [--driver-status N] [--big-module N] [--big-driver-status N] [--output-slots N] [--database-outputs N]
// Writes a synthetic alarm configuration tree under ROOT.
#include "tree_gen.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Drops the program name, so only the options and ROOT are looped over.
    QStringList args = app.arguments().mid(1);
    zelk::benchgen::TreeOptions o;
    QString root;
    for (int i = 0; i < args.size(); ++i) {
        const QString a = args.at(i);
        // Steps i past the value so it is not read again as an argument; a missing value gives an
        // empty string, which toInt turns into 0.
        auto next = [&]() { return i + 1 < args.size() ? args.at(++i) : QString(); };
        if (a == QLatin1String("--system"))
            o.system = next();
        else if (a == QLatin1String("--modules"))
            o.modules = next().toInt();
        else if (a == QLatin1String("--inputs"))
            o.inputsPerModule = next().toInt();
        else if (a == QLatin1String("--processes"))
            o.processes = next().toInt();
        else if (a == QLatin1String("--outputs"))
            o.outputs = next().toInt();
        else if (a == QLatin1String("--driver-status"))
            o.driverStatusEvery = next().toInt();
        else if (a == QLatin1String("--big-module"))
            o.bigModuleInputs = next().toInt();
        else if (a == QLatin1String("--big-driver-status"))
            o.bigDriverStatusInputs = next().toInt();
        else if (a == QLatin1String("--output-slots"))
            o.outputSlots = next().toInt();
        else if (a == QLatin1String("--database-outputs"))
            o.databaseOutputs = next().toInt();
        else if (root.isEmpty() && !a.startsWith(QLatin1String("--")))
            root = a;
        else {
            std::fprintf(stderr, "unknown argument %s\n", qPrintable(a));
            return 2;
        }
    }
    // ROOT is the one required argument; without it, the usage line is printed and the exit code
    // is 2, as for a bad argument.
    if (root.isEmpty()) {
        std::fprintf(stderr, "usage: zelk-gen-tree ROOT [--system NAME] [--modules N] [--inputs N] [--processes N] [--outputs N] [--driver-status N] [--big-module N] [--big-driver-status N] [--output-slots N] [--database-outputs N]\n");
        return 2;
    }
    const QStringList written = zelk::benchgen::writeTree(root, o);
    // An empty list counts as a failure only when modules were asked for, since with --modules 0
    // the generator is given no module files to write.
    if (written.isEmpty() && o.modules > 0) {
        std::fprintf(stderr, "cannot write the tree under %s\n", qPrintable(root));
        return 1;
    }
    // The count printed is the length of the list writeTree returned, under the system folder that
    // systemDir derives from the root and options.
    std::printf("%lld module files, proc_def.cfg of %d processes and %d output files under %s\n",
                static_cast<long long>(written.size()), o.processes, o.outputs,
                qPrintable(zelk::benchgen::systemDir(root, o)));
    return 0;
}
