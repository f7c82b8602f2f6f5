#pragma once
// What the panel's tests share: a small device model (RackA and RackB of
// type TempRack, whose Temperature sits at slot 1 of an infodriver), a main
// widget stand-in that names the open module, and a panel built on both.

#include "inwatch/panel/calm_listview.h"
#include "inwatch/records/cinput.h"
#include "inwatch/panel/dialog.h"
#include "config_alarm_utilities/document.h"
#include "inwatch/panel/fieldmanagers.h"
#include "sdk/interfaces.h"
#include "platform/host/testsupport/owned_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include "widgets/inputs/processlistbox.h"
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace panelfixture {

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Writes the device model under root and points the documents there.
inline bool writeDeviceModel(const QString &root)
{
    Document::setRootDirectory(root);
    return writeFile(root + "/config/instances.xml",
                     "<instances>\n"
                     "  <instance id=\"RackA\" type=\"TempRack\" composite=\"no\" "
                     "ref=\"device=12,offset=300\"/>\n"
                     "  <instance id=\"RackB\" type=\"TempRack\" composite=\"no\" "
                     "ref=\"device=13,offset=0\"/>\n"
                     "</instances>\n")
        && writeFile(root + "/config/devicetypes/TempRack.xml",
                     "<device_description drivertype=\"INFODRIVER\">\n"
                     "  <param name=\"Temperature\" slot=\"1\" class=\"analogue\"/>\n"
                     "  <param name=\"Fan\" slot=\"2\"/>\n"
                     "</device_description>\n");
}

// The main widget as the panel sees it.
class Host final : public OwnedDocuments, public DialogCallbacks
{
public:
    int currentFileAcq() override { return module; }
    int module = 3;
};

// The module file a writer produces for three inputs, in name order.
inline QByteArray threeInputs()
{
    return "[System]\n"
           "Module=inwatch\n"
           "Name=Boiler House\n"
           "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
           "[Input_0002]\n"
           "Name=Boiler1_Pressure\n"
           "Source=I,12,301\n"
           "SourceType=Discrete\n"
           "Alarm=1,3\n"
           "Holdoff=2.5\n"
           "ChatterPeriod=10.0\n"
           "ChatterThreshold=3\n"
           ";re-rated after the 2004 overhaul\n"
           "[Input_0001]\n"
           "Name=RackA_Temp\n"
           "SourceInstance=RackA\n"
           "SourceParameter=Temperature\n"
           "SourceType=Analogue\n"
           "OK=<40\n"
           "PulseStretchPeriod=1.5\n"
           "PulseStretchTrigger=negative\n"
           "[Input_0003]\n"
           "Name=Upstream_Fault\n"
           "Source=,7,9\n"
           "SourceType=AlarmInput\n";
}

// A proc_def.cfg as the process plug-in writes it: input 1 of module 3 has
// P_Pump1, input 4 has P_Old; Pump_Overall is an OR process with keys this
// plug-in does not know.
inline const QByteArray kProcDef = "[Pump_Overall]\n"
                                   "Rule=OR\n"
                                   "Group=Pumps\n"
                                   "Latch=1\n"
                                   "Inputs=P_Pump1\n"
                                   "Notes=check weekly\n"
                                   "[P_Pump1]\n"
                                   "Rule=Input\n"
                                   "Group=G\n"
                                   "Inputs=3,1\n"
                                   "[P_Old]\n"
                                   "Rule=Input\n"
                                   "Group=G\n"
                                   "Inputs=3,4\n";

// The texts of a list box's items, in order.
inline QStringList listed(const zelk::ProcessListBox *list)
{
    return list->texts();
}

// A panel on a fresh device model, enabled as for an opened module.
struct Panel
{
    Panel()
    {
        host.instanceList.load();
        dialog = std::make_unique<inwatch::Dialog>(&host, &host);
        dialog->setEnableLevel(2);
    }
    inwatch::Dialog *operator->() const { return dialog.get(); }

    // Puts input into the panel with its row and selects the row, as the
    // panel does for an input it loaded.
    QTreeWidgetItem *add(inwatch::cInput *input, bool select = true)
    {
        dialog->addInput(input);
        dialog->addRowForInput(input);
        QTreeWidgetItem *row = dialog->rowOfName(input->name);
        if (select) {
            dialog->lv_paste->clearSelection();
            dialog->lv_paste->setCurrentItem(row);
        }
        return row;
    }

    Host host;
    std::unique_ptr<inwatch::Dialog> dialog;
};

} // namespace panelfixture
