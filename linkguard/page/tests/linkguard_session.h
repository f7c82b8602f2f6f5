#pragma once
// The driver-status page's session (zelk::testsupport::PageSession) on its
// fixture tree: the sample tree plus two alarm systems "A" and "B" that hold
// driver-status and device-input modules, and the views of the page its
// tests read.

#include "platform/host/testsupport/inputpagesession.h"
#include "config_alarm_utilities/alarmpaths.h"
#include "linkguard/constants.h"

#include <QCheckBox>
#include <QMenu>
#include <QTabWidget>
#include <QTest>

namespace linkguardtest {

using namespace zelk::host;
using namespace zelk::testsupport;

inline const QString kPage = linkguard::kMenuPath;
inline const QString kTool = kPage;
inline const QString kInputTool = zelk::menu::kDeviceInputs;

inline QByteArray moduleText(const QString &name, const QString &tool, const QByteArray &inputs = {},
                             const QByteArray &module = "linkguard")
{
    return inputModuleText(module, name, tool, inputs);
}

// Two inputs as the page writes them (name order).
inline const QByteArray kDriverInputs =
    "[Input_0001]\nName=Pump_Driver\nSourceType=QvtDriverStatus\nDriverInstance=pump_a\nResilience=Yes\n"
    "Workstation1=3\nWorkstation2=5\nPresenceAlarm=Yes\nResilienceAlarm=Yes\nConfigAlarm=No\nBreakageAlarm=No\n"
    "; on both hall workstations\n"
    "[Input_0002]\nName=Tank_Driver\nSourceType=QvtDriverStatus\nDriverNumber=4\n"
    "DriverName=Infodriver\nWorkstation1=3\nPresenceAlarm=Yes\nResilienceAlarm=No\n"
    "ConfigAlarm=No\nBreakageAlarm=No\n";

// kDriverInputs after Session::changeAField on Pump_Driver.
inline const QByteArray kDriverInputsEdited = QByteArray(kDriverInputs).replace(
    "BreakageAlarm=No\n; on both", "BreakageAlarm=No\nTreatRxBrokenAsRxOnly=Yes\n; on both");

inline const QByteArray kProcA =
    "[P_Pump_Driver]\nRule=INPUT\nGroup=G\nInputs=1,1\n"
    "[Ws 3 Overall]\nRule=OR\nGroup=G\nLatch=1\nMask=Night\nInputs=P_Pump_Driver\n";

inline void writeFixture(const Fixture &fx)
{
    writeInputSystems(
        fx, "linkguard", kTool, kProcA,
        {{QStringLiteral("al_acq_0001.cfg"), moduleText(QStringLiteral("Drivers"), kTool, kDriverInputs)},
         {QStringLiteral("al_acq_0003.cfg"), moduleText(QStringLiteral("Boiler"), kInputTool, {}, "inwatch")},
         {QStringLiteral("AL_ACQ_0007.CFG"), moduleText(QStringLiteral("Upper"), kTool, {}, "linkguarddb")},
         {QStringLiteral("al_acq_0008.cfg"), moduleText(QStringLiteral("Foreign"), QStringLiteral("Home/Elsewhere"))}});
}


// The page's words and fixture for the shared input-page tests.
inline const InputPageWords kWords = {
    QStringLiteral("linkguard"),
    kPage,
    QStringLiteral("ZELK Driver Status Acquisition"),
    "linkguard",
    kDocumentRequests,
    false,
    {QStringLiteral("Drivers|al_acq_0001.cfg"), QStringLiteral("Upper|AL_ACQ_0007.CFG")},
    QStringLiteral("Drivers"),
    QStringLiteral("al_acq_0001.cfg"),
    {QStringLiteral("Pump_Driver"), QStringLiteral("Tank_Driver")},
    QStringLiteral("Boiler"),
    QStringLiteral("al_acq_0003.cfg"),
    moduleText(QStringLiteral("Eight"), kInputTool, {}, "inwatch"),
    QStringLiteral("Ws 3 Overall"),
    kDriverInputs,
    kDriverInputsEdited,
    {QStringLiteral("Pump_Driver|2|PumpCtl"), QStringLiteral("Pump_Driver|8|3"),
     QStringLiteral("Tank_Driver|4|3")},
};

struct Session : zelk::testsupport::InputPageSession
{
    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7)
        : InputPageSession(QStringLiteral("linkguard"), kPage, order, seed)
    {
        writeFixture(fx);
    }

    // Changes a field of the input shown, as the user does: its "Treat
    // RxBroken As RxOnly" box.
    void changeAField(Change how = AsUser)
    {
        QCheckBox *box = panel<QCheckBox>("m_qCheckTreatRxBrokenAsRxOnly");
        QVERIFY(box);
        if (how == Anyway) {
            box->setChecked(!box->isChecked());
            return;
        }
        QVERIFY(box->isEnabled());
        box->click();
    }
    bool aFieldEnabled() const
    {
        QCheckBox *box = panel<QCheckBox>("m_qCheckTreatRxBrokenAsRxOnly");
        return box && box->isEnabled();
    }
    // The module "Drivers" saved after changeAField on its first input.
    static QByteArray editedModule() { return moduleText(QStringLiteral("Drivers"), kTool, kDriverInputsEdited); }
};

} // namespace linkguardtest
