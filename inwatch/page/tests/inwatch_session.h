#pragma once
// The device-input page's session (zelk::testsupport::PageSession) on its
// fixture tree: the sample tree plus two alarm systems "A" and "B" made for
// these tests, and the views of the page its tests read.

#include "config_alarm_utilities/alarmpaths.h"
#include "inwatch/constants.h"
#include "platform/host/testsupport/inputpagesession.h"

#include <QAction>
#include <QDockWidget>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace inwatchtest {

using namespace zelk::host;
using namespace zelk::testsupport;

inline const QString kPage = inwatch::kMenuPath;
inline const QString kTool = kPage;
inline const QString kDriverTool = zelk::menu::kDriverStatus;

inline QByteArray moduleText(const QString &name, const QString &tool, const QByteArray &inputs = {})
{
    return inputModuleText("inwatch", name, tool, inputs);
}

inline const QByteArray kBoilerInputs =
    "[Input_0001]\nName=Pump1\nSource=G,3,1\nSourceType=Discrete\nAlarm=1\nHoldoff=2.0\n"
    "[Input_0002]\nName=Pump2\nSource=G,3,2\nSourceType=Discrete\nAlarm=1\n";

// Two inputs of instances of the sample tree, as the page writes them.
inline const QByteArray kInstanceInputs =
    "[Input_0001]\nName=Fault_A\nSourceInstance=pump_a\nSourceParameter=Fault\nSourceType=Discrete\nAlarm=1\n"
    "Holdoff=2.0\n"
    "[Input_0002]\nName=Running_B\nSourceInstance=pump_b\nSourceParameter=Running\nSourceType=Discrete\nAlarm=1\n";

inline const QByteArray kProcA =
    "[P_Pump1]\nRule=INPUT\nGroup=G\nInputs=3,1\n"
    "[Pumps]\nRule=OR\nGroup=G\nLatch=1\nInputs=P_Pump1\n";

inline void writeFixture(const Fixture &fx)
{
    writeInputSystems(fx, "inwatch", kTool, kProcA,
                      {{QStringLiteral("al_acq_0001.cfg"), moduleText(QStringLiteral("Drivers"), kDriverTool)},
                       {QStringLiteral("al_acq_0003.cfg"), moduleText(QStringLiteral("Boiler"), kTool, kBoilerInputs)},
                       {QStringLiteral("AL_ACQ_0007.CFG"), moduleText(QStringLiteral("Upper"), kTool)}});
}


// The page's words and fixture for the shared input-page tests.
inline const InputPageWords kWords = {
    QStringLiteral("inwatch"),
    kPage,
    QStringLiteral("ZELK Acquisition"),
    "inwatch",
    kDocumentRequests + QStringList{QStringLiteral("syncDirDownload config/complex_instances")},
    true,
    {QStringLiteral("Boiler|al_acq_0003.cfg"), QStringLiteral("Upper|AL_ACQ_0007.CFG")},
    QStringLiteral("Boiler"),
    QStringLiteral("al_acq_0003.cfg"),
    {QStringLiteral("Pump1"), QStringLiteral("Pump2")},
    QStringLiteral("Drivers"),
    QStringLiteral("al_acq_0001.cfg"),
    moduleText(QStringLiteral("Eight"), kDriverTool),
    QStringLiteral("P_Pump1"),
    kInstanceInputs,
    QByteArray(kInstanceInputs).replace("Holdoff=2.0\n", "Holdoff=4.5\n"),
    {QStringLiteral("Fault_A|2|PumpCtl"), QStringLiteral("Fault_A|15|11"),
     QStringLiteral("Running_B|2|PumpCtl"), QStringLiteral("Running_B|15|20")},
};

struct Session : zelk::testsupport::InputPageSession
{
    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7)
        : InputPageSession(QStringLiteral("inwatch"), kPage, order, seed)
    {
        writeFixture(fx);
    }

    // Changes a field of the input shown: its hold-off.
    void changeAField(Change = AsUser) { panel<QSpinBox>("m_qSpinHoldoff")->setValue(45); }
    bool aFieldEnabled() const { return panel<QSpinBox>("m_qSpinHoldoff")->isEnabled(); }
    // The module "Boiler" saved after changeAField on Pump1.
    static QByteArray editedModule()
    {
        QByteArray edited = kBoilerInputs;
        edited.replace("Holdoff=2.0\n", "Holdoff=4.5\n");
        return moduleText(QStringLiteral("Boiler"), kTool, edited);
    }
};

} // namespace inwatchtest
