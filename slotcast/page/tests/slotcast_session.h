#pragma once
// The device-output page's session (zelk::testsupport::OutputPageSession)
// on its fixture tree: the sample tree plus an alarm system "B" made for these
// tests, and the views of the page its tests read.

#include "slotcast/constants.h"
#include "platform/host/testsupport/outputpagesession.h"

#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

namespace slotcasttest {

using namespace zelk::host;
using zelk::testsupport::setCurrentSystem;

inline const QString kPage = slotcast::kMenuPath;
inline const QString kOutputsB = QStringLiteral("config/alarms/B/outputs");
inline const QString kProcDefB = QStringLiteral("config/alarms/B/proc_def.cfg");
inline const QString kOutputsNorth = QStringLiteral("config/alarms/North/outputs");
inline const QString kDescMain = QStringLiteral("config/devicetypes/B_Main.xml");

inline QByteArray outputText(const QString &name, const QString &tool, const QByteArray &rest,
                             const QByteArray &module = "alm_zelk_op")
{
    return "[System]\nName=" + name.toLatin1() + "\nConfigTool=" + tool.toLatin1() + "\nModule=" + module
        + "\nAlmSystem=B\n" + rest;
}

inline void writeFixture(const Fixture &fx)
{
    fx.writeRepository(kProcDefB, "[P1]\nGroup=G1\n[P2]\nGroup=G1\n[P3]\nGroup=G2\n");
    const QString o = kOutputsB + QLatin1Char('/');
    fx.writeRepository(o + QStringLiteral("al_out_0001.cfg"),
                       outputText(QStringLiteral("Main"), kPage,
                                  "[ZELK_CONFIG]\nDriver=7\n[Process]\nP1=10\nP2=11\nGone=12\n"));
    fx.writeRepository(o + QStringLiteral("al_out_0003.cfg"),
                       outputText(QStringLiteral("Log"), QStringLiteral("Home/Alarms/Outputs/Database"),
                                  "[P1]\nOK=fine\nLevel=1\n", "logvault"));
    fx.writeRepository(o + QStringLiteral("al_out_0004.cfg"),
                       outputText(QStringLiteral("Copy 1 of Main"), kPage,
                                  "[ZELK_CONFIG]\nDriver=8\n[Process]\nP3=1\n", "alm_zelk_opdb"));
    fx.writeRepository(o + QStringLiteral("AL_OUT_0006.CFG"), outputText(QStringLiteral("Upper"), kPage, ""));
    fx.writeRepository(QStringLiteral("config/alarms/B/outputsOld/al_out_0009.cfg"),
                       outputText(QStringLiteral("Old"), kPage, ""));
    fx.writeRepository(kDescMain, "<?xml version=\"1.0\"?>\n<device_description name=\"B_Main\">\n"
                                  "<param name=\"P1\" slot=\"10\"/>\n</device_description>\n");
}

inline const zelk::testsupport::OutputPageWords kWords = {
    QStringLiteral("slotcast"),
    kPage,
    QStringLiteral("slotcast::slotcast"),
    QStringLiteral("ZELK Output"),
    false,
    QStringLiteral("&ZELK Output"),
    QStringLiteral("ZELK Output"),
    QKeySequence(Qt::Key_Delete),
    QStringLiteral("<nobr><h3>Alarm System ZELK Output</h3></nobr>"
                   "<p>Maps the processes of an alarm system to the slots of an infodriver device, one output "
                   "module file per output.</p><p>Part of the ZELK alarm configuration tools.</p>"),
    QStringLiteral("cZELK Output Editor"),
    [](const QString &name) { return outputText(name, kPage, "[ZELK_CONFIG]\nDriver=3\n[Process]\nP1=4\n"); },
    [](const QString &name) { return name; },
    QStringLiteral("Copy 1 of "),
    245,
    "\n",
};

struct Session : zelk::testsupport::OutputPageSession
{
    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7)
        : OutputPageSession(QStringLiteral("slotcast"), kPage, order, seed)
    {
        writeFixture(fx);
    }

    QTreeWidget *procList() const { return child<QTreeWidget>("procList"); }
    QSpinBox *infodriver() const { return child<QSpinBox>("infodriverNumber"); }
    // The slot column of each row, "process=slot" in display order.
    QStringList slotTexts() const
    {
        QStringList out;
        QTreeWidget *l = procList();
        for (int i = 0; i < l->topLevelItemCount(); ++i)
            out << l->topLevelItem(i)->text(0) + QLatin1Char('=') + l->topLevelItem(i)->text(4);
        return out;
    }
};

} // namespace slotcasttest
