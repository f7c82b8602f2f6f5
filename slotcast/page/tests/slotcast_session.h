#pragma once
// The device-output page's session (zelk::testsupport::OutputPageSession)
// on its fixture tree: the sample tree plus an alarm system "B" made for these
// tests, the views of the page its tests read, and what the shared
// output-page suite (widgets/outputs/tests/tst_output_page.cpp) asks of
// this page: its words and the checks of its own views.

#include "slotcast/constants.h"
#include "platform/host/testsupport/outputpagesession.h"

#include <QSpinBox>
#include <QTest>
#include <QTreeView>

namespace slotcasttest {

using namespace zelk::testsupport::outputtest;

inline const QString kPage = slotcast::kMenuPath;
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

inline const zelk::testsupport::OutputPageWords kWords = [] {
    zelk::testsupport::OutputPageWords w;
    w.plugin = QStringLiteral("slotcast");
    w.page = kPage;
    w.className = QStringLiteral("slotcast::slotcast");
    w.toolBarTitle = QStringLiteral("ZELK Output");
    w.menuTitle = QStringLiteral("&ZELK Output");
    w.noun = QStringLiteral("ZELK Output");
    w.deleteKey = QKeySequence(Qt::Key_Delete);
    w.about = QStringLiteral("<nobr><h3>Alarm System ZELK Output</h3></nobr>"
                             "<p>Maps the processes of an alarm system to the slots of an infodriver device, one "
                             "output module file per output.</p><p>Part of the ZELK alarm configuration tools.</p>");
    w.editorCaption = QStringLiteral("cZELK Output Editor");
    w.moduleText = [](const QString &name) {
        return outputText(name, kPage, "[ZELK_CONFIG]\nDriver=3\n[Process]\nP1=4\n");
    };
    w.openContext = [](const QString &name) { return name; };
    w.copyPrefix = QStringLiteral("Copy 1 of ");
    w.longestCopied = 245;
    w.lineEnd = "\n";
    w.writeFixture = writeFixture;
    w.mainName = QStringLiteral("Main");
    w.mainFile = kOutputsB + QStringLiteral("/al_out_0001.cfg");
    w.otherName = QStringLiteral("Copy 1 of Main");
    w.otherFile = kOutputsB + QStringLiteral("/al_out_0004.cfg");
    w.processes = QStringList{"P1", "P2", "P3"};
    w.northOpen = QStringLiteral("Hall Panel;Door_Open");
    w.northModules = QStringList{"Hall Panel|al_out_0001.cfg", "Pump Alarms|al_out_0004.cfg",
                                 "Pump Panel|al_out_0003.cfg"};
    w.alwaysAsked = QStringList{zelk::testsupport::cmd("checkoutFile", "config/devicetypes.xml"),
                                zelk::testsupport::cmd("checkoutFile", "config/instances.xml"),
                                zelk::testsupport::cmd("syncDirDownload", "config/devicetypes")};
    w.endStateB = QStringLiteral("B|Copy 1 of Main|al_out_0004.cfg,Main|al_out_0001.cfg|config/alarms/B/outputs"
                                 "|config/alarms/B/outputs,config/devicetypes|P1,P2,P3|10000");
    w.rowsWithFive = QStringList{"Copy 1 of Main", "Five", "Main"};
    w.namelessText = "[System]\nConfigTool=" + kPage.toLatin1() + "\nModule=alm_zelk_op\nAlmSystem=B\n";
    w.applied = QStringList{zelk::testsupport::cmd("syncDirUpload", kOutputsB),
                            zelk::testsupport::cmd("uploadFile", kDescMain),
                            zelk::testsupport::cmd("uploadFile", "config/devicetypes.xml"),
                            zelk::testsupport::cmd("uploadFile", "config/instances.xml")};
    w.failingUpload = QStringLiteral("config/instances.xml");
    w.unlocksB = QStringList{zelk::testsupport::cmd("unlock", kOutputsB),
                             zelk::testsupport::cmd("unlock", "config/devicetypes.xml"),
                             zelk::testsupport::cmd("unlock", "config/instances.xml"),
                             zelk::testsupport::cmd("unlock", kDescMain)};
    w.failedDownloadBox =
        QStringLiteral("information \"Error\" \"Error:\\ngone\\nNew file may be generated automatically.\"");
    w.heading = QStringLiteral("<h1>Alarms ZELK Output - ");
    w.nameMakesPath = true;
    return w;
}();

struct Session : zelk::testsupport::OutputPageSessionFor<kWords>
{
    using OutputPageSessionFor::OutputPageSessionFor;

    QTreeView *procList() const { return child<QTreeView>("procList"); }
    QSpinBox *infodriver() const { return child<QSpinBox>("infodriverNumber"); }
    // The text of a cell of the process list, by its row in display order.
    QString cellText(int row, int column) const
    {
        return procList()->model()->index(row, column).data().toString();
    }
    bool rowSelectable(int row) const
    {
        return procList()->model()->flags(procList()->model()->index(row, 0)) & Qt::ItemIsSelectable;
    }
    // The slot column of each row, "process=slot" in display order.
    QStringList slotTexts() const
    {
        QStringList out;
        for (int i = 0; i < processRows(); ++i)
            out << cellText(i, 0) + QLatin1Char('=') + cellText(i, 4);
        return out;
    }

    // The views the shared suite reads: the current process, the number
    // of process rows, and making a process current by its row.
    QString currentProcess() const
    {
        const QModelIndex current = procList()->currentIndex();
        return current.isValid() ? current.siblingAtColumn(0).data().toString() : QString();
    }
    int processRows() const { return procList()->model()->rowCount(); }
    void selectProcess(const QString &name) const
    {
        QAbstractItemModel *m = procList()->model();
        procList()->setCurrentIndex(
            m->match(m->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0));
    }
};

// --- What the shared suite asks of this page --------------------------------
// An edit of the open output (its infodriver number), and whether a module
// file holds it.
inline void editOpen(Session &s, int n)
{
    s.infodriver()->setValue(n);
}
inline bool holdsEdit(const QByteArray &file, int n)
{
    return iniSection(file, "ZELK_CONFIG").contains("Driver=" + QByteArray::number(n) + "\n");
}
// The main output as Apply wrote it after the edit n: the process missing
// from proc_def.cfg is dropped at the save.
inline void checkSaved(const QByteArray &file, int n)
{
    QVERIFY(holdsEdit(file, n));
    QCOMPARE(iniSection(file, "Process"), QByteArray("[Process]\nP1=10\nP2=11\n"));
}
// The main output opened on its first process, all of B arrived.
inline void checkOpenB(const Session &s)
{
    QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));
    QCOMPARE(s.infodriver()->value(), 7);
    QCOMPARE(s.list("lockedFiles"), QStringList{kDescMain});
    QCOMPARE(s.list("listLocks"), (QStringList{"config/devicetypes.xml", "config/instances.xml"}));
}
// No output open: the form's own heading.
inline void checkNoFile(const Session &s)
{
    QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarm ZELK Output</h1>"));
}
// A rename asks for the locks of the output's new description file.
inline void checkRenamed(const Session &s, int mark, const QString &name)
{
    QVERIFY(s.commands(mark).contains(zelk::testsupport::cmd("lock", "config/devicetypes/B_" + name + ".xml")));
}
// The main output's file as the database-output page owns it.
inline QByteArray givenAway()
{
    return outputText(QStringLiteral("Main"), QStringLiteral("Home/Alarms/Outputs/Database"), "");
}

} // namespace slotcasttest
