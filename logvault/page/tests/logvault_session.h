#pragma once
// The database-output page's session (zelk::testsupport::OutputPageSession)
// on its fixture tree: the sample tree plus an alarm system "B" made for these
// tests (the PUMP processes, a database output "Main log", one without a
// Name, a device output and names the lister must pass over), and the views
// of the page its tests read.

#include "logvault/constants.h"
#include "platform/host/testsupport/outputpagesession.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

namespace logvaulttest {

using namespace zelk::host;
using zelk::testsupport::setCurrentSystem;

inline const QString kPage = logvault::kMenuPath;
inline const QString kOutputsB = QStringLiteral("config/alarms/B/outputs");
inline const QString kProcDefB = QStringLiteral("config/alarms/B/proc_def.cfg");
inline const QString kMainLog = kOutputsB + QStringLiteral("/al_out_0002.cfg");
inline const QString kOutputsNorth = QStringLiteral("config/alarms/North/outputs");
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

inline const zelk::testsupport::OutputPageWords kWords = {
    QStringLiteral("logvault"),
    kPage,
    QStringLiteral("logvault::logvault"),
    QStringLiteral("Database I/F"),
    true,
    QStringLiteral("&Database Output"),
    QStringLiteral("Db I/F"),
    QKeySequence(QStringLiteral("Ctrl+X")),
    QStringLiteral("<nobr><h3>Alarm System Database Interface</h3></nobr>"),
    QStringLiteral("Database editor"),
    [](const QString &name) { return ownedText(name, "[PUMP1_FLOW]\nOK=flow ok\n"); },
    [](const QString &name) { return name + QStringLiteral(";PUMP1_FLOW"); },
    QStringLiteral("Copy 1 off "),
    244,
    "\r\n",
};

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

struct Session : zelk::testsupport::OutputPageSession
{
    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7)
        : OutputPageSession(QStringLiteral("logvault"), kPage, order, seed)
    {
        writeFixture(fx);
    }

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
};

} // namespace logvaulttest
