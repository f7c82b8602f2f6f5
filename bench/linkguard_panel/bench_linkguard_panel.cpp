// The driver-status editor panel at scale: opening a module of 10,000
// inputs in the panel (records read, rows made, filled, checked against the
// instance and launch lists, sorted once, the first input shown) against
// reading the same file into records with the same documents (and, for
// scale, against reading its bytes).
//
// Usage: bench_linkguard_panel [rounds]

#include "bench/bench_report.h"
#include "bench/gen/tree_gen.h"

#include "config_alarm_utilities/document.h"
#include "linkguard/panel/dialog.h"
#include "linkguard/records/modulefile.h"
#include "sdk/interfaces.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// The instances (Drv0..Drv96) and the launch list (infodriver0..12 with
// arguments 1..999 on three workstations) the generated inputs name.
class Host final : public IGetDocuments, public DialogCallbacks
{
public:
    // Builds both lists as XML text and loads them into the documents the panel asks for through
    // instances() and launch(). The instance list names Drv0 to Drv96, each with device set to its
    // number plus one (Drv0 gets device=1, Drv96 device=97).
    Host()
    {
        QByteArray instances = "<instances>\n";
        for (int d = 0; d < 97; ++d)
            instances += "  <instance id=\"Drv" + QByteArray::number(d)
                + "\" type=\"RouterDrv\" composite=\"no\" ref=\"device=" + QByteArray::number(d + 1)
                + ",offset=0\"/>\n";
        instances += "</instances>\n";
        instanceList.loadContent(instances);
        QByteArray launch = "<launch>\n";
        for (int w = 1; w <= 3; ++w) {
            launch += "  <workstation id=\"" + QByteArray::number(w) + "\">\n";
            // Per workstation there are 13 application names times 143 arguments (1, 8, ... 995,
            // since 1 + 7*143 = 1002 passes 999). That makes 1,859 entries each and 5,577 for the
            // three workstations.
            for (int a = 0; a < 13; ++a)
                for (int n = 1; n <= 999; n += 7)
                    launch += "    <application name=\"infodriver" + QByteArray::number(a)
                        + "\" arguments=\"" + QByteArray::number(n) + "\"/>\n";
            launch += "  </workstation>\n";
        }
        launch += "</launch>\n";
        launchList.loadContent(launch);
    }
    // Only the instance and launch documents exist here; the other three document getters give
    // null.
    DocumentSet_DeviceDescription *deviceDescriptions() override { return nullptr; }
    Document_Instances *instances() override { return &instanceList; }
    Document_Launch *launch() override { return &launchList; }
    Document_Devicetypes *deviceTypes() override { return nullptr; }
    DocumentSet_ComplexSpec *complexSpecs() override { return nullptr; }
    // Returns 2, the number that the module file name in main also carries (al_acq_0002.cfg).
    int currentFileAcq() override { return 2; }

    Document_Instances instanceList;
    Document_Launch launchList;
};

QByteArray readBytes(const QString &path)
{
    // An open failure yields an empty array, which main takes as a failed round, as it would an
    // empty file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

using zelk::bench::best;
using zelk::bench::median;
using zelk::bench::report;

int main(int argc, char **argv)
{
    zelk::bench::widgetsWithoutDisplay();
    QApplication app(argc, argv);
    // A non-numeric or non-positive argument gives atoi 0 or less, which is raised to one round;
    // without an argument seven rounds run.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 7;

    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    // The module file lives in the temporary directory and goes with it when root is destroyed at
    // the end of main.
    const QString module = root.filePath("al_acq_0002.cfg");
    {
        QSaveFile f(module);
        const QByteArray text = zelk::benchgen::driverStatusModuleFile(10000);
        // A short write or a failed commit ends the run with status 1 before anything is timed.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size() || !f.commit())
            return 1;
    }
    Host host;
    // One panel serves all rounds; the host is passed as both its document source and its
    // callbacks.
    linkguard::Dialog panel(&host, &host, nullptr, nullptr, {}, QProcessEnvironment());

    std::vector<double> open, records, bytes;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        if (readBytes(module).isEmpty())
            return 1;
        bytes.push_back(t.nsecsElapsed() / 1e6);

        t.start();
        {
            // The records live in their own scope, so freeing them is part of the records time.
            linkguard::ModuleFile file;
            if (!file.load(module, linkguard::InputCodec::Reader(&host))
                || file.inputs.size() != 10000)
                return 1;
        }
        records.push_back(t.nsecsElapsed() / 1e6);

        // Clearing the previous round's module and setting the level happen before the clock
        // restarts, so only loadFile and its checks are timed.
        panel.clearModule();
        panel.setEnableLevel(2);
        t.start();
        if (!panel.loadFile(module) || panel.lv_paste->topLevelItemCount() != 10000
            || !panel.currentInput())
            return 1;
        open.push_back(t.nsecsElapsed() / 1e6);
    }
    std::printf("opening a driver-status module of 10000 inputs (%lld bytes), %d rounds\n",
                static_cast<long long>(QFileInfo(module).size()), rounds);
    report("open in the panel:", "read into records:", open, records, 5);
    std::printf("%-20s %8.2f  %8.2f ms (bytes only, for scale)\n", "read the bytes:",
                median(bytes), best(bytes));
    return 0;
}
