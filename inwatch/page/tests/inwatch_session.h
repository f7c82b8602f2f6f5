#pragma once
// The device-input page's session (zelk::testsupport::PageSession) on its
// fixture tree: the sample tree plus two alarm systems "A" and "B" made for
// these tests, and the views of the page its tests read.

#include "config_alarm_utilities/alarmpaths.h"
#include "inwatch/constants.h"
#include "platform/host/testsupport/pagesession.h"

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
using zelk::testsupport::setCurrentSystem;

inline const QString kPage = inwatch::kMenuPath;
inline const QString kTool = kPage;
inline const QString kDriverTool = zelk::menu::kDriverStatus;

inline QByteArray moduleText(const QString &name, const QString &tool, const QByteArray &inputs = {})
{
    return "[System]\nModule=inwatch\nName=" + name.toLatin1() + "\nConfigTool=" + tool.toLatin1() + "\n"
        + inputs;
}

inline const QByteArray kBoilerInputs =
    "[Input_0001]\nName=Pump1\nSource=G,3,1\nSourceType=Discrete\nAlarm=1\nHoldoff=2.0\n"
    "[Input_0002]\nName=Pump2\nSource=G,3,2\nSourceType=Discrete\nAlarm=1\n";

inline const QByteArray kProcA =
    "[P_Pump1]\nRule=INPUT\nGroup=G\nInputs=3,1\n"
    "[Pumps]\nRule=OR\nGroup=G\nLatch=1\nInputs=P_Pump1\n";

inline void writeFixture(const Fixture &fx)
{
    const QString a = QStringLiteral("config/alarms/A/");
    fx.writeRepository(a + QStringLiteral("proc_def.cfg"), kProcA);
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_0001.cfg"), moduleText(QStringLiteral("Drivers"), kDriverTool));
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_0003.cfg"),
                       moduleText(QStringLiteral("Boiler"), kTool, kBoilerInputs));
    fx.writeRepository(a + QStringLiteral("inputs/AL_ACQ_0007.CFG"), moduleText(QStringLiteral("Upper"), kTool));
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_7.cfg"), moduleText(QStringLiteral("Short"), kTool));
    fx.writeRepository(a + QStringLiteral("inputs/al_acq_00007.cfg"), moduleText(QStringLiteral("Long"), kTool));
    fx.writeRepository(a + QStringLiteral("inputsOld/al_acq_0009.cfg"), moduleText(QStringLiteral("Old"), kTool));
    const QString b = QStringLiteral("config/alarms/B/");
    fx.writeRepository(b + QStringLiteral("proc_def.cfg"), "[Beta_All]\nRule=OR\nGroup=\nInputs=\n");
    fx.writeRepository(b + QStringLiteral("inputs/al_acq_0001.cfg"), moduleText(QStringLiteral("Beta"), kTool));
}

// The orders a test runs under; "shuffle" with a fixed seed where cheap.
inline void addOrders(bool withShuffle = true)
{
    zelk::testsupport::addReplyOrders(withShuffle ? QList<quint32>{7} : QList<quint32>{});
}

struct Session : zelk::testsupport::PageSession
{
    config_plugin_base *page = nullptr;  // the page open() opened

    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7)
        : PageSession({QStringLiteral("inwatch"), kPage, Fixture::sampleTree(), order, seed, false})
    {
        writeFixture(fx);
    }

    config_plugin_base *open()
    {
        page = PageSession::open();
        return page;
    }

    QTreeWidget *fileList() const { return dockChild<QTreeWidget>(); }
    // The page's own actions (the panel has actions of the same names).
    QAction *action(const char *name) const
    {
        return PageSession::action(name, Qt::FindDirectChildrenOnly);
    }
    template <class W>
    W *panel(const char *name) const
    {
        return child<W>(name);
    }

    QStringList modules() const
    {
        QStringList m = list("modules");
        m.sort();
        return m;
    }

    // Opens the page with system A current and every reply delivered.
    bool openA()
    {
        setCurrentSystem(QStringLiteral("A"));
        if (!open())
            return false;
        host->pump();
        return prop("currentSystem") == QLatin1String("A");
    }

    // Opens a module by navigating to it, as another page would.
    void openModule(const QString &name, const QString &input = QString())
    {
        host->navigate(kPage, input.isEmpty() ? name : name + QLatin1Char(';') + input);
        host->pump();
    }

    // The open rename editor of the module list.
    QLineEdit *renameEditor() const { return PageSession::renameEditor(fileList()); }

    // Renames the open module as the user does: the rename action, typing
    // and Return.
    bool rename(const QString &text)
    {
        action("rename")->trigger();
        return finishRename(fileList(), text);
    }
};

} // namespace inwatchtest
