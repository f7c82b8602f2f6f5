// The select-instances dialog at scale.
//
// 1. Opening the dialog on a device type of 20,000 instances whose
//    description has 2,000 parameters, then "Select All", against loading
//    the same instance list and description through the documents.
// 2. Creating 5,000 inputs through the input editor's SelectInstance
//    (1,250 ticked instances x 4 lines of one parameter, the dialog opened
//    and answered as a user does), against opening a module of the same
//    5,000 inputs in the panel.
//
// Usage: bench_inwatch_dialogs [rounds]

#include "bench/bench_report.h"
#include "inwatch/dialogs/instance.h"
#include "inwatch/panel/calm_listview.h"
#include "inwatch/panel/dialog.h"
#include "inwatch/records/modulefile.h"
#include "config_alarm_utilities/document.h"
#include "platform/host/testsupport/owned_documents.h"
#include "sdk/prompt/prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSaveFile>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// The mkpath result is not checked. If the folder cannot be made, the open below fails instead.
bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.commit();
}

// `count` instances of `type`, numbered; a few of another type between them.
QByteArray instancesXml(const QByteArray &type, int count)
{
    QByteArray out = "<?xml version = '1.0' encoding='windows-1252' ?>\n<instances>\n";
    for (int i = 0; i < count; ++i) {
        // 64 instances share each device, at offsets 16 apart. For example, i = 130 gives
        // device=102, offset=32.
        out += "  <instance id=\"" + type + "_" + QByteArray::number(i) + "\" type=\"" + type
            + "\" composite=\"no\" ref=\"device=" + QByteArray::number(100 + i / 64)
            + ",offset=" + QByteArray::number((i % 64) * 16) + "\"/>\n";
        // Every 100th index (0, 100, ...) adds an instance of type Other. With 20,000 instances
        // that is 200 extras, which the instancesOfType count at 851 must leave out.
        if (i % 100 == 0)
            out += "  <instance id=\"other_" + QByteArray::number(i)
                + "\" type=\"Other\" composite=\"no\" ref=\"device=1,offset=0\"/>\n";
    }
    return out + "</instances>\n";
}

QByteArray descriptionXml(int params)
{
    QByteArray out = "<?xml version=\"1.0\"?>\n<device_description drivertype=\"GPI\">\n";
    // Each parameter is an enum whose slot equals its index and which has the same four states.
    // Part 2 ticks those state rows one at a time.
    for (int i = 0; i < params; ++i)
        out += "  <param name=\"param_" + QByteArray::number(i) + "\" slot=\"" + QByteArray::number(i)
            + "\" class=\"enum\">\n    <state value=\"0\" caption=\"Off\"/>\n"
              "    <state value=\"1\" caption=\"On\"/>\n    <state value=\"2\" caption=\"Fault\"/>\n"
              "    <state value=\"3\" caption=\"Test\"/>\n  </param>\n";
    return out + "</device_description>\n";
}

// Acts both as the documents the dialogs read and as the panel's callbacks. The current
// acquisition file is always reported as 1.
class Host final : public OwnedDocuments, public DialogCallbacks
{
public:
    int currentFileAcq() override { return 1; }
};

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

} // namespace

using zelk::bench::best;
using zelk::bench::median;
using zelk::bench::report;

int main(int argc, char **argv)
{
    zelk::bench::widgetsWithoutDisplay();
    QTemporaryDir home;
    // HOME and XDG_CONFIG_HOME point into a temporary folder before QApplication starts, so the
    // settings file the dialog writes ends up there.
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    QTemporaryDir root;
    if (!root.isValid())
        return 1;
    Document::setRootDirectory(root.path());
    zelk::prompt::Recorder recorder;

    // --- 1. Opening the dialog on a large type ------------------------------
    if (!writeBytes(root.filePath("config/devicetypes.xml"),
                    "<devicetypes><type id=\"Big\"/><type id=\"Rack\"/></devicetypes>\n")
        || !writeBytes(root.filePath("config/instances.xml"), instancesXml("Big", 20000))
        || !writeBytes(root.filePath("config/devicetypes/Big.xml"), descriptionXml(2000)))
        return 1;
    std::vector<double> open, load, drop;
    for (int r = 0; r < rounds; ++r) {
        QElapsedTimer t;
        t.start();
        {
            // Scoped so the documents are destroyed inside the timed span. The load time includes
            // their teardown.
            Host docs;
            if (!docs.instanceList.load() || !docs.descriptions.get("Big")->isLoaded()
                || docs.instanceList.instancesOfType("Big").size() != 20000)
                return 1;
        }
        load.push_back(ms(t));

        // The instance and type lists are loaded before the timer starts, so the open time covers
        // only building the dialog and Select All.
        Host docs;
        docs.instanceList.load();
        docs.typeList.load();
        t.start();
        auto dialog = std::make_unique<inwatch::instance>(&docs);
        dialog->pushSelectAll->click();
        open.push_back(ms(t));
        if (dialog->tableSelectInstance->rowCount() != 20000
            || dialog->tableParameters->rowCount() != 2000 || !dialog->buttonOk->isEnabled())
            return 1;
        // Closing the dialog is timed on its own. It is printed only for scale, not compared.
        t.start();
        dialog.reset();
        drop.push_back(ms(t));
    }
    std::printf("the select-instances dialog on a type of 20000 instances and 2000 parameters, "
                "then Select All, %d rounds\n",
                rounds);
    report("open + Select All:", "load documents:", open, load, 3);
    std::printf("%-20s %8.2f  %8.2f ms (closing the dialog, for scale)\n\n", "delete dialog:",
                median(drop), best(drop));

    // --- 2. 5,000 inputs from instances --------------------------------------
    const int instances = 1250;
    // Part 2 rewrites the same three files: a single type of 1,250 instances and a description of
    // one parameter.
    if (!writeBytes(root.filePath("config/devicetypes.xml"), "<devicetypes><type id=\"Rack\"/></devicetypes>\n")
        || !writeBytes(root.filePath("config/instances.xml"), instancesXml("Rack", instances))
        || !writeBytes(root.filePath("config/devicetypes/Rack.xml"), descriptionXml(1)))
        return 1;
    Host host;
    host.instanceList.load();
    host.typeList.load();
    inwatch::Dialog panel(&host, &host);
    panel.resize(1200, 900);
    const QString module = root.filePath("al_acq_0001.cfg");
    std::vector<double> create, opening;
    for (int r = 0; r < rounds; ++r) {
        // Each round starts from an empty module, so every SelectInstance makes the same 5,000 new
        // inputs.
        panel.clearModule();
        panel.setEnableLevel(2);
        recorder.answerDialog([](QDialog *d) {
            auto *dialog = qobject_cast<inwatch::instance *>(d);
            if (!dialog)
                return int(QDialog::Rejected);
            const int index = dialog->comboDevTypes->findText("Rack");
            dialog->comboDevTypes->setCurrentIndex(index);
            // setCurrentIndex does not emit textActivated, which Qt only sends for user choices,
            // so the signal is emitted by hand to make the dialog react as to a user's pick.
            emit dialog->comboDevTypes->textActivated("Rack");
            dialog->tableParameters->setCurrentCell(0, 0);
            // Each pass ticks exactly one state row in column 2 and adds it as a new line. Four
            // passes make four lines, so 1,250 instances give 5,000 inputs.
            for (int line = 0; line < 4; ++line) {
                for (int s = 0; s < dialog->tableStates->rowCount(); ++s)
                    dialog->tableStates->item(s, 2)->setCheckState(s == line ? Qt::Checked
                                                                           : Qt::Unchecked);
                dialog->pushNewStates->click();
            }
            dialog->pushSelectAll->click();
            return int(QDialog::Accepted);
        });
        QElapsedTimer t;
        t.start();
        panel.SelectInstance();
        create.push_back(ms(t));
        if (panel.inputs().size() != instances * 4)
            return 1;

        // The module file is written once, from the first round's inputs. Later rounds reopen the
        // same file.
        if (r == 0) {
            inwatch::ModuleFile file;
            file.name = "From instances";
            QList<const inwatch::cInput *> list;
            for (const inwatch::cInput *input : panel.inputs())
                list.append(input);
            if (!writeBytes(module, file.toBytes(list)))
                return 1;
        }
        panel.clearModule();
        panel.setEnableLevel(2);
        t.start();
        // Only loading the file is timed. The row count check makes sure every input reached the
        // list.
        if (!panel.loadFile(module) || panel.lv_paste->topLevelItemCount() != instances * 4)
            return 1;
        opening.push_back(ms(t));
    }
    std::printf("SelectInstance making %d inputs (%d ticked instances x 4 lines), %d rounds\n",
                instances * 4, instances, rounds);
    report("SelectInstance:", "open the module:", create, opening, 3);
    std::printf("%-20s %8.2f ms (the first run, which also writes the dialog's layout "
                "into the settings file)\n",
                "first SelectInstance:", create.front());
    return 0;
}
