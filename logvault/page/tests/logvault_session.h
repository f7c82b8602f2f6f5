#pragma once
// The database-output page's session (zelk::testsupport::OutputPageSession)
// on its fixture tree: the sample tree plus an alarm system "B" made for these
// tests (the PUMP processes, a database output "Main log", one without a
// Name, a device output and names the lister must pass over), the views of
// the page its tests read, and what the shared output-page suite
// (widgets/outputs/tests/tst_output_page.cpp) asks of this page: its words
// and the checks of its own views.

#include "logvault/constants.h"
#include "platform/host/testsupport/outputpagesession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace logvaulttest {

using namespace zelk::testsupport::outputtest;

inline const QString kPage = logvault::kMenuPath;
inline const QString kMainLog = kOutputsB + QStringLiteral("/al_out_0002.cfg");
inline const QString kHallLog = kOutputsNorth + QStringLiteral("/al_out_0002.cfg");

// The lines of a section of a module file, CR LF read as LF.
inline QByteArray section(QByteArray file, const QString &name)
{
    return zelk::testsupport::iniSection(file.replace("\r\n", "\n"), name);
}

inline QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// The reading notes' example module, as this page writes it, with a section
// of a process proc_def.cfg does not list.
inline QByteArray mainLogText()
{
    return crlf("[System]\n"
                "dbHost=dbsrv1\n"
                "dbDatabase=alarmlog\n"
                "dbUser=almwriter\n"
                "dbPassword=pa=ss\n"
                "dbDriver=QMYSQL3\n"
                "dbHost2=dbsrv2\n"
                "dbDatabase2=alarmlog\n"
                "dbUser2=almwriter\n"
                "dbPassword2=pa=ss\n"
                "dbDriver2=QMYSQL3\n"
                "zelk_log_driver=42\n"
                "ConfigTool=Home/Alarms/Outputs/Database\n"
                "AlmSystem=B\n"
                "Module=logvault\n"
                "Name=Main log\n"
                "[Gone]\n"
                "OK=gone ok\n"
                "Device=\n"
                "UserGroup=\n"
                "Level=0\n"
                "[PUMP1_FLOW]\n"
                "OK=PUMP1_FLOW OK\n"
                "Fail=%alt_id%-FLOW Fail\n"
                "Ack=PUMP1_FLOW Ack.\n"
                "Device=PUMP1\n"
                "UserGroup=Operators\n"
                "Level=4\n"
                "[PUMP1_TEMP]\n"
                "Fail=PUMP1_TEMP fail\n"
                "Device=PUMP1\n"
                "UserGroup=\n"
                "Level=0\n");
}

inline QByteArray ownedText(const QString &name, const QByteArray &rest = QByteArray())
{
    QByteArray text = "[System]\nConfigTool=Home/Alarms/Outputs/Database\nAlmSystem=B\nModule=logvault\n";
    if (!name.isNull())
        text += "Name=" + name.toLatin1() + "\n";
    return crlf(text + rest);
}

inline void writeFixture(const Fixture &fx)
{
    fx.writeRepository(kProcDefB, "[PUMP1_FLOW]\nRule=INPUT\nGroup=Pumps\nInputs=3,12\n"
                                  "[PUMP1_TEMP]\nRule=INPUT\nGroup=Pumps\nInputs=3,13\n"
                                  "[PUMP2_FLOW]\nRule=INPUT\nGroup=Pumps\nInputs=4,12\n"
                                  "[PUMP2_TEMP]\nRule=INPUT\nGroup=Pumps\nInputs=4,13\n"
                                  "[PUMP3_FLOW]\nRule=INPUT\nGroup=Pumps=A\nInputs=5,12\n"
                                  "[ANY_PUMP]\nRule=OR\nInputs=PUMP1_FLOW,PUMP2_FLOW\n");
    const QString o = kOutputsB + QLatin1Char('/');
    fx.writeRepository(o + QStringLiteral("al_out_0001.cfg"),
                       "[System]\nName=Panel\nConfigTool=Home/Alarms/Outputs/Zelk Output\n"
                       "Module=alm_zelk_op\nAlmSystem=B\n[ZELK_CONFIG]\nDriver=7\n[Process]\nPUMP1_FLOW=1\n");
    fx.writeRepository(kMainLog, mainLogText());
    fx.writeRepository(o + QStringLiteral("al_out_0003.cfg"), ownedText(QString(), "[PUMP2_FLOW]\r\nOK=two\r\n"));
    fx.writeRepository(o + QStringLiteral("al_out_00A1.cfg"), ownedText(QStringLiteral("Letters")));
    fx.writeRepository(o + QStringLiteral("al_out_0006.cfg"), "[System]\nName=Nobody's\n");
}

inline const zelk::testsupport::OutputPageWords kWords = [] {
    zelk::testsupport::OutputPageWords w;
    w.plugin = QStringLiteral("logvault");
    w.page = kPage;
    w.className = QStringLiteral("logvault::logvault");
    w.toolBarTitle = QStringLiteral("Database I/F");
    w.toolBarFirst = true;
    w.menuTitle = QStringLiteral("&Database Output");
    w.noun = QStringLiteral("Db I/F");
    w.deleteKey = QKeySequence(QStringLiteral("Ctrl+X"));
    w.about = QStringLiteral("<nobr><h3>Alarm System Database Interface</h3></nobr>");
    w.editorCaption = QStringLiteral("Database editor");
    w.moduleText = [](const QString &name) { return ownedText(name, "[PUMP1_FLOW]\nOK=flow ok\n"); };
    w.openContext = [](const QString &name) { return name + QStringLiteral(";PUMP1_FLOW"); };
    w.copyPrefix = QStringLiteral("Copy 1 off ");
    w.longestCopied = 244;
    w.lineEnd = "\r\n";
    w.writeFixture = writeFixture;
    w.mainName = QStringLiteral("Main log");
    w.mainFile = kMainLog;
    w.otherName = QStringLiteral("al_out_0003.cfg");
    w.otherFile = kOutputsB + QStringLiteral("/al_out_0003.cfg");
    w.processes = QStringList{"PUMP1_FLOW", "PUMP1_TEMP", "PUMP2_FLOW"};
    w.northOpen = QStringLiteral("Hall log;Door_Open");
    w.northModules = QStringList{"Hall log|al_out_0002.cfg"};
    w.endStateB = QStringLiteral("B|Main log|al_out_0002.cfg,al_out_0003.cfg|al_out_0003.cfg|config/alarms/B/outputs"
                                 "|config/alarms/B/outputs|PUMP1_FLOW,PUMP1_TEMP,PUMP2_FLOW,PUMP2_TEMP,PUMP3_FLOW,"
                                 "ANY_PUMP|10000");
    w.rowsWithFive = QStringList{"Five", "Main log", "al_out_0003.cfg"};
    w.namelessText = ownedText(QString());
    w.applied = QStringList{zelk::testsupport::cmd("syncDirUpload", kOutputsB)};
    w.failingUpload = kOutputsB;
    w.unlocksB = QStringList{zelk::testsupport::cmd("unlock", kOutputsB)};
    w.failedDownloadBox = QStringLiteral("information \"Error\" \"Error:\\ngone\"");
    w.heading = QStringLiteral("<h1>Alarms Database Output - ");
    return w;
}();

struct Session : zelk::testsupport::OutputPageSessionFor<kWords>
{
    using OutputPageSessionFor::OutputPageSessionFor;

    // The file list by the name this page gives it.
    QTreeWidget *fileList() const { return dockChild<QTreeWidget>("fileList"); }
    QTreeView *procList() const { return child<QTreeView>("procListBox"); }
    // The process list's shown row of a process (invalid when not shown),
    // and a cell of it.
    QModelIndex procRow(const QString &name) const
    {
        const QAbstractItemModel *m = procList()->model();
        return m->match(m->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
    }
    QString procCell(const QString &name, int column) const
    {
        return procRow(name).siblingAtColumn(column).data().toString();
    }
    QLineEdit *edit(const char *name) const { return child<QLineEdit>(name); }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    // The record of a process, "name|Device|UserGroup|Level|OK|...".
    QString record(const QString &name) const
    {
        const QStringList all = list("records");
        for (const QString &r : all) {
            if (r.section(QLatin1Char('|'), 0, 0) == name)
                return r;
        }
        return QString();
    }
    // Selects the rows of these processes (in the list's own order).
    void selectRows(const QStringList &names) const
    {
        QTreeView *l = procList();
        l->clearSelection();
        for (const QString &n : names) {
            const QModelIndex row = procRow(n);
            if (row.isValid()) {
                if (names.size() == 1)
                    l->setCurrentIndex(row);
                l->selectionModel()->select(row, QItemSelectionModel::Select | QItemSelectionModel::Rows);
            }
        }
    }
    QStringList visibleRows() const
    {
        QStringList out;
        const QAbstractItemModel *m = procList()->model();
        for (int i = 0; i < m->rowCount(); ++i)
            out << m->index(i, 0).data().toString();
        return out;
    }
    QString working(const QString &path) const { return QString::fromLatin1(fx.readWorkingCopy(path)); }

    // The views the shared suite reads: the current process, the number
    // of process rows, and making a process current by its row.
    QString currentProcess() const { return prop("currentProcess"); }
    int processRows() const { return procList()->model()->rowCount(); }
    void selectProcess(const QString &name) const { selectRows({name}); }
};

// --- What the shared suite asks of this page --------------------------------
// An edit of the open output (the shown process's Ok text and the
// password), and whether a module file holds it.
inline void editOpen(Session &s, int n)
{
    s.edit("okText")->setText(QStringLiteral("Edit ") + QString::number(n));
    s.edit("password")->setText(QStringLiteral("pw") + QString::number(n));
}
inline bool holdsEdit(const QByteArray &file, int n)
{
    const QByteArray number = QByteArray::number(n);
    return file.contains("\r\nOK=Edit " + number + "\r\n") && file.contains("\r\ndbPassword=pw" + number + "\r\n");
}
// The main output as Apply wrote it after the edit n: the section of a
// process B does not list went at the save.
inline void checkSaved(const QByteArray &file, int n)
{
    QVERIFY(file.contains("\r\ndbPassword=pw" + QByteArray::number(n) + "\r\n"));
    QCOMPARE(section(file, "PUMP1_FLOW"),
             "[PUMP1_FLOW]\nOK=Edit " + QByteArray::number(n)
                 + "\nFail=%alt_id%-FLOW Fail\nAck=PUMP1_FLOW Ack.\nDevice=PUMP1\nUserGroup=Operators\nLevel=4\n");
    QVERIFY(section(file, "Gone").isEmpty());
}
// The main output opened on its first process, all of B arrived.
inline void checkOpenB(const Session &s)
{
    QCOMPARE(s.edit("okText")->text(), QStringLiteral("PUMP1_FLOW OK"));
    QCOMPARE(s.edit("hostName")->text(), QStringLiteral("dbsrv1"));
    QCOMPARE(s.child<QSpinBox>("zelkDriver")->value(), 42);
    QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarms Database Output - Main log</h1>"));
    QCOMPARE(s.child<QTabWidget>("tabWidget")->currentIndex(), 1);
    // "Gone" is not a process of B: no record, and its section goes at
    // the next save.
    QCOMPARE(s.record("Gone"), QString());
    QCOMPARE(s.record("PUMP1_FLOW"),
             QStringLiteral("PUMP1_FLOW|PUMP1|Operators|4|PUMP1_FLOW OK|%alt_id%-FLOW Fail|PUMP1_FLOW Ack.|||"));
    QCOMPARE(s.record("ANY_PUMP"), QStringLiteral("ANY_PUMP|||0||||||"));
}
// No output open: no records, empty fields.
inline void checkNoFile(const Session &s)
{
    QVERIFY(s.list("records").isEmpty());
    QCOMPARE(s.edit("okText")->text(), QString());
    QCOMPARE(s.edit("hostName")->text(), QString());
}
// A rename sends nothing more than the frame's.
inline void checkRenamed(const Session &, int, const QString &) {}
// The main output's file as the device-output page owns it.
inline QByteArray givenAway()
{
    return mainLogText().replace("ConfigTool=Home/Alarms/Outputs/Database", "ConfigTool=Home/Alarms/Outputs/Zelk Output");
}

} // namespace logvaulttest
