// The list-editing operations of the process page, driven through the host
// on the built plug-in; each checked against the process file the page
// writes after them.

#include "logicbench/constants.h"
#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <optional>

#include "logicbench/page/tests/processrows.h"

using namespace zelk::host;
using zelk::prompt::Recorder;

namespace {

const QString kPage = logicbench::kMenuPath;
const QString kFile = QStringLiteral("config/alarms/Plant/proc_def.cfg");

// One host with the process page open on the fixture's system "Plant",
// its process file loaded and held.
struct Page : zelk::testsupport::PageSession
{
    Page()
        : PageSession({QStringLiteral("logicbench"), kPage, QFINDTESTDATA("fixtures/plant_site")})
    {
        start(QStringLiteral("Plant"));
        if (QDockWidget *d = dock()) {
            d->show();
            if (!QTest::qWaitForWindowExposed(d))
                qWarning("the dock was not shown");
        }
    }

    QTreeView *list() const { return dockChild<QTreeView>("procList"); }
    QLineEdit *filter() const { return dockChild<QLineEdit>("filterEdit"); }
    QString current() const { return prop("currentProcessName"); }
    template <typename T> T *panelWidget(const char *name) const { return child<T>(name); }

    // The names of the rows, in list order; hidden rows in brackets.
    QStringList rows() const
    {
        QStringList out;
        QTreeView *l = list();
        for (int i = 0; l && i < processrows::count(l); ++i) {
            const processrows::ProcessRow it = processrows::at(l, i);
            out << (it->isHidden() ? "(" + it->text(0) + ")" : it->text(0));
        }
        return out;
    }
    processrows::ProcessRow row(const QString &name) const
    {
        return processrows::named(list(), name);
    }
    // The row becomes the current one (no selection change).
    void setCurrent(const QString &name) const
    {
        list()->selectionModel()->setCurrentIndex(row(name).index(), QItemSelectionModel::NoUpdate);
    }
    // Selects exactly these rows, as Ctrl-clicks do.
    void select(const QStringList &names)
    {
        list()->clearSelection();
        for (const QString &n : names)
            if (const processrows::ProcessRow it = row(n))
                it->setSelected(true);
    }

    // Applies and returns the written process file.
    QByteArray written()
    {
        host->apply(kPage);
        host->pump();
        return fx.readWorkingCopy(kFile);
    }
    QByteArray section(const QString &name) const
    {
        return zelk::testsupport::iniSection(fx.readWorkingCopy(kFile), name);
    }

    // Renames a row in place: the editor, the new text, Enter.
    bool renameRow(const QString &from, const QString &to)
    {
        if (!row(from))
            return false;
        select({from});
        setCurrent(from);
        if (!invoke("startRenameProc"))
            return false;
        return finishRename(list(), to);
    }
};

template <typename T> T *child(QDialog *d, const char *name)
{
    return d->findChild<T *>(QString::fromLatin1(name));
}

using zelk::testsupport::ReplyDuringPrompt;

} // namespace

class TestProcEditPage : public QObject
{
    Q_OBJECT

private slots:
    void loaded()
    {
        Page p;
        QVERIFY(p.page());
        QCOMPARE(p.rows(), (QStringList {"Fan", "Hall_Door", "Hall_Window", "MainPump", "Pump1_Alarm",
                                         "Pump1_Run", "Pump1_Trip", "Pump2_Run", "Truth", "Watch"}));
        QVERIFY(p.page()->property("editable").toBool());
    }

    void newProcesses()
    {
        Page p;
        for (int i = 0; i < 3; ++i) {
            QVERIFY(p.invoke("newProcess"));
            QCOMPARE(p.current(), QStringLiteral("New_Proc_%1").arg(i + 1));
        }
        QVERIFY(p.host->markedDirty(kPage));
        p.select({"New_Proc_2"});
        QVERIFY(p.invoke("deleteProcess"));
        QVERIFY(p.invoke("newProcess"));
        QCOMPARE(p.current(), QStringLiteral("New_Proc_2"));
        const QByteArray file = p.written();
        QVERIFY(file.contains("[New_Proc_1]\n\n[New_Proc_2]\n\n[New_Proc_3]\n\n"));
        QCOMPARE(p.panelWidget<QLabel>("labelNumberProcesses")->text(), QStringLiteral("13"));
    }

    void gates_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("section");
        QTest::newRow("hall") << QStringList {"Hall_Door", "Hall_Window"} << "Hall_Overall"
                              << QByteArray("[Hall_Overall]\nRule=OR\nInputs=Hall_Door,Hall_Window\n");
        QTest::newRow("pumps") << QStringList {"Pump1_Run", "Pump2_Run"} << "Pump_Overall"
                               << QByteArray("[Pump_Overall]\nRule=OR\nInputs=Pump1_Run,Pump2_Run\n");
        QTest::newRow("no prefix") << QStringList {"Fan", "Watch"} << "New_Proc_1"
                                   << QByteArray("[New_Proc_1]\nRule=OR\nInputs=Fan,Watch\n");
    }

    void gates()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, name);
        QFETCH(QByteArray, section);
        Page p;
        p.select(selected);
        QVERIFY(p.invoke("newGate"));
        QCOMPARE(p.current(), name);
        QCOMPARE(processrows::selected(p.list()).size(), 1);
        p.written();
        QCOMPARE(p.section(name), section);
        // A second gate of the same rows takes the next free name.
        if (name == QLatin1String("Hall_Overall")) {
            p.select(selected);
            QVERIFY(p.invoke("newGate"));
            QCOMPARE(p.current(), QStringLiteral("Hall_Overall_1"));
        }
    }

    void duplicates()
    {
        Page p;
        p.select({"Fan"});
        QVERIFY(p.invoke("duplicateProcess"));
        QVERIFY(p.invoke("duplicateProcess"));
        p.select({"copy_1_of_Fan"});
        QVERIFY(p.invoke("duplicateProcess"));
        p.written();
        for (const char *n : {"copy_1_of_Fan", "copy_2_of_Fan", "copy_3_of_Fan"})
            QCOMPARE(p.section(n), "[" + QByteArray(n) + "]\nRule=INPUT\nGroup=Air\nInputs=1,1\n");
        QVERIFY(p.rows().contains("copy_3_of_Fan"));
    }

    // Several rows duplicated at once: what the panel shows unstored goes
    // into the copy of its process, every other copy is its source as it
    // is, and the last source ends up shown.
    void duplicatesSeveral()
    {
        Page p;
        // One row shown, its notes typed and not yet stored.
        p.select({"MainPump"});
        QCOMPARE(p.current(), QStringLiteral("MainPump"));
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("unstored"));
        QVERIFY(p.invoke("duplicateProcess"));
        QCOMPARE(p.current(), QStringLiteral("MainPump"));
        // Several rows (the selection change stored the panel).
        p.select({"Hall_Door"});
        QCOMPARE(p.current(), QStringLiteral("Hall_Door"));
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("typed"));
        p.select({"Fan", "Hall_Door", "Pump1_Alarm"});
        p.setCurrent("Hall_Door");
        QVERIFY(p.invoke("duplicateProcess"));
        QCOMPARE(p.current(), QStringLiteral("Pump1_Alarm"));
        QCOMPARE(p.panelWidget<QLabel>("labelNumberProcesses")->text(), QStringLiteral("14"));
        QVERIFY(p.host->markedDirty(kPage));
        p.written();
        QCOMPARE(p.section("copy_1_of_Fan"), QByteArray("[copy_1_of_Fan]\nRule=INPUT\nGroup=Air\nInputs=1,1\n"));
        QCOMPARE(p.section("copy_1_of_Hall_Door"),
                 QByteArray("[copy_1_of_Hall_Door]\nRule=INPUT\nGroup=Hall\nInputs=1,2\nNotes=typed\n"));
        QCOMPARE(p.section("Hall_Door"), QByteArray("[Hall_Door]\nRule=INPUT\nGroup=Hall\nInputs=1,2\nNotes=typed\n"));
        QCOMPARE(p.section("copy_1_of_MainPump"),
                 QByteArray("[copy_1_of_MainPump]\nRule=INPUT\nInputs=1,4\nNotes=unstored\n"));
        QCOMPARE(p.section("copy_1_of_Pump1_Alarm"),
                 QByteArray("[copy_1_of_Pump1_Alarm]\nRule=OR\nInputs=Pump1_Run,Pump1_Trip\n"));
    }

    void renames_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QByteArray>("truth");
        QTest::addColumn<QByteArray>("watch");
        QTest::newRow("update") << int(QMessageBox::Yes)
                                << QByteArray("[Truth]\nRule=Truth\nInputs=Hall_Door,Hall_X,Fan\n"
                                              "Table_0001=101\n")
                                << QByteArray("[Watch]\nRule=OR\nMask=Hall_X\nInputs=Hall_Door,Fan,"
                                              "Hall_X\n");
        QTest::newRow("no update") << int(QMessageBox::No)
                                   << QByteArray("[Truth]\nRule=Truth\nInputs=Hall_Door,Hall_Window,"
                                                 "Fan\nTable_0001=101\n")
                                   << QByteArray("[Watch]\nRule=OR\nMask=Hall_Window\nInputs="
                                                 "Hall_Door,Hall_Window,Fan\n");
    }

    void renames()
    {
        QFETCH(int, answer);
        QFETCH(QByteArray, truth);
        QFETCH(QByteArray, watch);
        Page p;
        p.prompts->answerButton(QMessageBox::StandardButton(answer));
        p.prompts->clear();
        QVERIFY(p.renameRow("Hall_Window", "Hall_X"));
        QCOMPARE(p.prompts->log(),
                 QStringList {"question Update dependencies: Do you want the processes that Hall_X "
                              "is an input to updated?"});
        QCOMPARE(p.current(), QStringLiteral("Hall_X"));
        QVERIFY(p.row("Hall_X") && !p.row("Hall_Window"));
        p.written();
        QCOMPARE(p.section("Hall_X"), QByteArray("[Hall_X]\nRule=INPUT\nGroup=Hall\nInputs=1,3\n"));
        QCOMPARE(p.section("Truth"), truth);
        QCOMPARE(p.section("Watch"), watch);
    }

    // The users updated by a rename keep the new name when the panel shows
    // one of them: Truth is shown while the current row, moved with
    // Ctrl+arrow (which selects nothing), is renamed.
    void renameUpdatesShownUser()
    {
        Page p;
        p.select({"Truth"});
        QCOMPARE(p.current(), QStringLiteral("Truth"));
        p.setCurrent("Hall_Window");
        QVERIFY(p.invoke("startRenameProc"));
        auto *editor = p.list()->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Hall_X"));
        p.prompts->answerButton(QMessageBox::Yes);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(p.current(), QStringLiteral("Hall_X"));
        p.select({"Fan"});
        p.written();
        QCOMPARE(p.section("Truth"),
                 QByteArray("[Truth]\nRule=Truth\nInputs=Hall_Door,Hall_X,Fan\nTable_0001=101\n"));
        QCOMPARE(p.section("Watch"),
                 QByteArray("[Watch]\nRule=OR\nMask=Hall_X\nInputs=Hall_Door,Fan,Hall_X\n"));
    }

    // A process saved before it was given a rule is listed again after the
    // file is read again, so it can still be given a rule, renamed or
    // deleted (and its name is not refused as taken by a process no row
    // shows).
    void rulelessProcessListedAfterReload()
    {
        Page p;
        QVERIFY(p.invoke("newProcess"));
        QCOMPARE(p.current(), QStringLiteral("New_Proc_1"));
        QVERIFY(p.renameRow("New_Proc_1", "Spare"));
        p.select({"Truth"});
        p.panelWidget<QComboBox>("comboRule")->textActivated(QStringLiteral("- - -"));
        const QByteArray file = p.written();
        QVERIFY(file.contains("[Spare]\n\n"));
        QVERIFY(file.contains("[Truth]\nRule= \n[Watch]"));

        // Away to another system and back: the file is read again.
        QVERIFY(p.fx.writeRepository(QStringLiteral("config/alarms/Other/proc_def.cfg"),
                                     "[Q]\nRule=OR\n"));
        QVERIFY(p.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("Other")}));
        p.host->pump();
        QVERIFY(p.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("Plant")}));
        p.host->pump();
        QVERIFY(p.row("Spare"));
        QVERIFY(p.row("Truth"));
        QCOMPARE(p.row("Truth")->text(2), QStringLiteral(" "));

        // Given a rule again, and deleted: both reach the file.
        p.select({"Truth"});
        p.panelWidget<QComboBox>("comboRule")->textActivated(QStringLiteral("AND process"));
        p.select({"Spare"});
        QVERIFY(p.invoke("deleteProcess"));
        p.written();
        QVERIFY(p.section("Truth").startsWith("[Truth]\nRule=AND\n"));
        QCOMPARE(p.section("Spare"), QByteArray());
    }

    // A rule change marks the row at once: an INPUT process turned into an
    // AND has no inputs yet.
    void ruleChangeMarksValidity()
    {
        Page p;
        p.select({"Fan"});
        QCOMPARE(p.row("Fan")->text(3), QStringLiteral("Valid"));
        p.panelWidget<QComboBox>("comboRule")->textActivated(QStringLiteral("AND process"));
        QCOMPARE(p.row("Fan")->text(2), QStringLiteral("AND"));
        QCOMPARE(p.row("Fan")->text(3), QStringLiteral("Not Valid"));
        p.panelWidget<QComboBox>("comboRule")->textActivated(QStringLiteral("Time of Day"));
        QCOMPARE(p.row("Fan")->text(3), QStringLiteral("Valid"));
    }

    // Taken and invalid names are refused; the row shows the old name.
    void renameRefused_data()
    {
        QTest::addColumn<QString>("to");
        QTest::addColumn<QStringList>("prompts");
        QTest::newRow("taken") << "Fan" << QStringList();
        QTest::newRow("bracket") << "Ma[in" << QStringList {"warning Process: The name must not hold "
                                                            "\"[\", \"]\", \",\" or \"=\"."};
        QTest::newRow("blank") << " " << QStringList {"warning Process: The name must not begin or "
                                                      "end with a blank."};
        QTest::newRow("empty") << "" << QStringList {"warning Process: The name is empty."};
        // The process file is Latin-1: two such names could become one section.
        QTest::newRow("beyond Latin-1") << QStringLiteral("\u041D\u0430\u0441\u043E")
                                        << QStringList {"warning Process: The name must hold only Latin-1 "
                                                        "characters."};
    }

    void renameRefused()
    {
        QFETCH(QString, to);
        QFETCH(QStringList, prompts);
        Page p;
        p.prompts->clear();
        QVERIFY(p.renameRow("MainPump", to));
        QCOMPARE(p.prompts->log(), prompts);
        QVERIFY(p.row("MainPump"));
        QCOMPARE(p.rows().count(to), to == QLatin1String("Fan") ? 1 : 0);
    }

    void deletes_data()
    {
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("asked");
        QTest::addColumn<QStringList>("gone");
        // Selected in list order: Fan, Hall_Door, Hall_Window, MainPump; the
        // first three are used by Truth and Watch.
        QTest::newRow("yes") << QList<int> {0, 0, 0} << 3
                             << QStringList {"Fan", "Hall_Door", "Hall_Window", "MainPump"};
        QTest::newRow("yes to all") << QList<int> {1} << 1
                                    << QStringList {"Fan", "Hall_Door", "Hall_Window", "MainPump"};
        QTest::newRow("no") << QList<int> {2, 0, 2} << 3 << QStringList {"Hall_Door", "MainPump"};
        QTest::newRow("cancel second") << QList<int> {0, 3} << 2 << QStringList {"Fan"};
    }

    void deletes()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, asked);
        QFETCH(QStringList, gone);
        Page p;
        p.prompts->clear();
        for (int a : answers)
            p.prompts->answerChoice(a);
        p.select({"Fan", "Hall_Door", "Hall_Window", "MainPump"});
        QVERIFY(p.invoke("deleteProcess"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Choice), asked);
        QCOMPARE(p.prompts->log().value(0),
                 QStringLiteral("choice delete Process: Process Fan is used by other processes, these "
                                "will not be altered\\n\\nDo you wish to continue?"));
        QVERIFY(p.host->markedDirty(kPage));
        const QByteArray file = p.written();
        for (const QString &n : {"Fan", "Hall_Door", "Hall_Window", "MainPump"}) {
            QCOMPARE(p.section(n).isEmpty(), gone.contains(n));
            QCOMPARE(!p.row(n), gone.contains(n));
        }
        // References are not touched.
        QVERIFY(file.contains("[Watch]\nRule=OR\nMask=Hall_Window\nInputs=Hall_Door,Hall_Window,Fan\n"));
    }

    // Every row's validity is brought up to date whatever order the list
    // shows: Fan deleted, Truth and Watch (which use it) are not valid.
    void validityInSortedList_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("order");
        QTest::newRow("by name") << 0 << int(Qt::AscendingOrder);
        QTest::newRow("by Valid, ascending") << 3 << int(Qt::AscendingOrder);
        QTest::newRow("by Valid, descending") << 3 << int(Qt::DescendingOrder);
    }

    void validityInSortedList()
    {
        QFETCH(int, column);
        QFETCH(int, order);
        Page p;
        p.list()->sortByColumn(column, Qt::SortOrder(order));
        p.prompts->answerChoice(0);
        p.select({"Fan"});
        QVERIFY(p.invoke("deleteProcess"));
        QVERIFY(!p.row("Fan"));
        QStringList notValid;
        for (const QString &name : p.rows())
            if (p.row(name)->text(3) != QLatin1String("Valid"))
                notValid << name;
        notValid.sort();
        QCOMPARE(notValid, (QStringList {"Truth", "Watch"}));
    }

    // The rows of deleted processes go in batches (before a question, at
    // the end): the rows left keep their order, hidden ones included, and
    // come back when the filter goes.
    void deleteAmongHiddenRows()
    {
        Page p;
        p.filter()->setText(QStringLiteral("Pump"));
        p.select({"MainPump", "Pump1_Run", "Pump2_Run"});
        p.prompts->clear();
        QVERIFY(p.invoke("deleteProcess"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Choice), 1);   // Pump1_Run: used by Pump1_Alarm
        QCOMPARE(p.rows(), (QStringList {"(Fan)", "(Hall_Door)", "(Hall_Window)", "Pump1_Alarm", "Pump1_Trip",
                                         "(Truth)", "(Watch)"}));
        p.filter()->clear();
        QCOMPARE(p.rows(), (QStringList {"Fan", "Hall_Door", "Hall_Window", "Pump1_Alarm", "Pump1_Trip",
                                         "Truth", "Watch"}));
        p.select({"Pump1_Trip"});
        QCOMPARE(p.current(), QStringLiteral("Pump1_Trip"));
    }

    // Deleting every process leaves no current process and an empty panel.
    void deleteEverything()
    {
        Page p;
        p.prompts->answerChoice(1);
        p.list()->selectAll();
        QVERIFY(p.invoke("deleteProcess"));
        QCOMPARE(p.rows(), QStringList());
        QCOMPARE(p.current(), QString());
        QCOMPARE(p.panelWidget<QLabel>("labelNumberProcesses")->text(), QStringLiteral("0"));
        QCOMPARE(p.written(), QByteArray());
    }

    void filter_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("Pump*") << "Pump*" << QStringList {"MainPump", "Pump1_Alarm", "Pump1_Run",
                                                           "Pump1_Trip", "Pump2_Run"};
        QTest::newRow("Pump?") << "Pump?" << QStringList {"Pump1_Alarm", "Pump1_Run", "Pump1_Trip",
                                                           "Pump2_Run"};
        QTest::newRow("pump") << "pump" << QStringList();
        QTest::newRow("H*W") << "H*W" << QStringList {"Hall_Window"};
        QTest::newRow("empty") << "" << QStringList {"Fan", "Hall_Door", "Hall_Window", "MainPump",
                                                     "Pump1_Alarm", "Pump1_Run", "Pump1_Trip",
                                                     "Pump2_Run", "Truth", "Watch"};
    }

    void filter()
    {
        QFETCH(QString, pattern);
        QFETCH(QStringList, shown);
        Page p;
        p.filter()->setText(QStringLiteral("x"));
        p.list()->selectAll();
        p.filter()->setText(pattern);
        QStringList visible;
        for (const QString &r : p.rows())
            if (!r.startsWith(QLatin1Char('(')))
                visible << r;
        QCOMPARE(visible, shown);
        QCOMPARE(processrows::selected(p.list()).size(), 0);
        // Hidden rows cannot be selected, so no operation reaches them.
        p.list()->selectAll();
        QCOMPARE(processrows::selected(p.list()).size(), shown.size());
        QVERIFY(p.invoke("clearFilter"));
        QCOMPARE(p.filter()->text(), QString());
        QVERIFY(!p.rows().join(QString()).contains(QLatin1Char('(')));
    }

    void groups()
    {
        Page p;
        // New Group: Cancel still marks the page modified.
        p.prompts->answerText(QString(), false);
        QVERIFY(p.invoke("newGroup"));
        QVERIFY(p.host->markedDirty(kPage));
        p.prompts->answerText(QStringLiteral("Boiler"));
        QVERIFY(p.invoke("newGroup"));
        QCOMPARE(p.page()->property("groupList").toStringList(),
                 (QStringList {"", "Air", "Boiler", "Hall", "Old"}));

        // A name refused by the name check.
        p.prompts->clear();
        p.prompts->answerText(QStringLiteral("A,B"));
        QVERIFY(p.invoke("newGroup"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Warning), 1);
        // Beyond Latin-1, new or renamed: refused the same way.
        p.prompts->answerText(QStringLiteral("Gr\u00FCn\u2013Nord"));
        QVERIFY(p.invoke("newGroup"));
        p.prompts->answerItem(QStringLiteral("Air"));
        p.prompts->answerText(QStringLiteral("Luft\u2013Nord"));
        QVERIFY(p.invoke("renameGroup"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Warning), 3);
        QCOMPARE(p.page()->property("groupList").toStringList(),
                 (QStringList {"", "Air", "Boiler", "Hall", "Old"}));

        // Rename to an existing group: a warning, nothing changes.
        p.prompts->clear();
        p.prompts->answerItem(QStringLiteral("Hall"));
        p.prompts->answerText(QStringLiteral("Air"));
        QVERIFY(p.invoke("renameGroup"));
        QCOMPARE(p.prompts->log().last(),
                 QStringLiteral("warning Rename Process: Air already exists, so Hall will not be renamed"));

        // Rename Hall to Area while Hall_Door is shown.
        p.select({"Hall_Door"});
        p.prompts->answerItem(QStringLiteral("Hall"));
        p.prompts->answerText(QStringLiteral("Area"));
        QVERIFY(p.invoke("renameGroup"));
        QCOMPARE(p.row("Hall_Door")->text(1), QStringLiteral("Area"));
        QCOMPARE(p.row("Hall_Window")->text(1), QStringLiteral("Area"));

        // Delete Air: Fan loses its group.
        p.prompts->answerItem(QStringLiteral("Air"));
        QVERIFY(p.invoke("deleteGroup"));
        QCOMPARE(p.row("Fan")->text(1), QString());

        // Set Group on several rows; the next row change keeps every one.
        p.select({"MainPump", "Pump1_Run", "Pump2_Run"});
        p.prompts->answerItem(QStringLiteral("Boiler"));
        QVERIFY(p.invoke("setProcessGroup"));
        p.select({"Fan"});
        p.written();
        QCOMPARE(p.section("Fan"), QByteArray("[Fan]\nRule=INPUT\nInputs=1,1\n"));
        QCOMPARE(p.section("Hall_Door"), QByteArray("[Hall_Door]\nRule=INPUT\nGroup=Area\nInputs=1,2\n"));
        QCOMPARE(p.section("Hall_Window"),
                 QByteArray("[Hall_Window]\nRule=INPUT\nGroup=Area\nInputs=1,3\n"));
        QCOMPARE(p.section("MainPump"), QByteArray("[MainPump]\nRule=INPUT\nGroup=Boiler\nInputs=1,4\n"));
        QCOMPARE(p.section("Pump1_Run"), QByteArray("[Pump1_Run]\nRule=INPUT\nGroup=Boiler\nInputs=2,1\n"));
        QCOMPARE(p.section("Pump2_Run"), QByteArray("[Pump2_Run]\nRule=INPUT\nGroup=Boiler\nInputs=7,9\n"));
        QCOMPARE(p.page()->property("groupList").toStringList(),
                 (QStringList {"", "Area", "Boiler", "Old"}));
    }

    void masks()
    {
        Page p;
        // Set Mask on three rows through the picker: MainPump chosen.
        p.select({"Fan", "Hall_Door", "Pump1_Run"});
        p.prompts->answerDialog([](QDialog *d) {
            auto *list = child<QTreeWidget>(d, "unusedProcs");
            for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QLatin1String("MainPump"))
                    list->topLevelItem(i)->setSelected(true);
            return int(QDialog::Accepted);
        });
        QVERIFY(p.invoke("setMask"));
        p.select({"Truth"});
        p.written();
        QCOMPARE(p.section("Fan"), QByteArray("[Fan]\nRule=INPUT\nGroup=Air\nMask=MainPump\nInputs=1,1\n"));
        QCOMPARE(p.section("Hall_Door"),
                 QByteArray("[Hall_Door]\nRule=INPUT\nGroup=Hall\nMask=MainPump\nInputs=1,2\n"));
        QCOMPARE(p.section("Pump1_Run"), QByteArray("[Pump1_Run]\nRule=INPUT\nMask=MainPump\nInputs=2,1\n"));

        // Clear Mask on two of them and on Watch.
        p.select({"Fan", "Pump1_Run", "Watch"});
        QVERIFY(p.invoke("clearMask"));
        p.select({"Truth"});
        p.written();
        QCOMPARE(p.section("Fan"), QByteArray("[Fan]\nRule=INPUT\nGroup=Air\nInputs=1,1\n"));
        QCOMPARE(p.section("Pump1_Run"), QByteArray("[Pump1_Run]\nRule=INPUT\nInputs=2,1\n"));
        QCOMPARE(p.section("Watch"), QByteArray("[Watch]\nRule=OR\nInputs=Hall_Door,Hall_Window,Fan\n"));
        QVERIFY(p.section("Hall_Door").contains("Mask=MainPump\n"));

        // Change Mask from the panel, for the shown process only.
        p.select({"Truth"});
        p.prompts->answerDialog([](QDialog *d) {
            auto *list = child<QTreeWidget>(d, "unusedProcs");
            for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QLatin1String("Fan"))
                    list->topLevelItem(i)->setSelected(true);
            return int(QDialog::Accepted);
        });
        p.panelWidget<QPushButton>("maskChangeInput")->click();
        p.written();
        QCOMPARE(p.section("Truth"), QByteArray("[Truth]\nRule=Truth\nMask=Fan\nInputs=Hall_Door,"
                                                "Hall_Window,Fan\nTable_0001=101\n"));
    }

    // "Set Mask" over several rows never masks a row by itself: the current
    // process is not offered, and a selected row chosen as the mask keeps
    // its own mask.
    void maskOfSeveralRowsNeverItself_data()
    {
        // The row selected first is the current process.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("offered");
        QTest::newRow("Fan current") << QStringList {"Fan", "MainPump"} << false;
        QTest::newRow("MainPump current") << QStringList {"MainPump", "Fan"} << true;
    }
    void maskOfSeveralRowsNeverItself()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, offered);
        Page p;
        p.select(rows);
        QCOMPARE(p.current(), rows.first());
        bool fanOffered = false;
        p.prompts->answerDialog([&fanOffered](QDialog *d) {
            auto *list = child<QTreeWidget>(d, "unusedProcs");
            if (list)
                list->clearSelection();   // the current process's mask is preselected
            for (int i = 0; list && i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == QLatin1String("Fan")) {
                    list->topLevelItem(i)->setSelected(true);
                    fanOffered = true;
                }
            return int(QDialog::Accepted);
        });
        QVERIFY(p.invoke("setMask"));
        QCOMPARE(fanOffered, offered);
        p.written();
        QVERIFY(!p.section("Fan").contains("Mask="));
        QCOMPARE(p.section("MainPump").contains("Mask=Fan\n"), offered);
    }

    // The listing that the page asked for on activation arrives while a box
    // is open and no longer holds the system: the page empties itself, and
    // the operation that opened the box changes nothing when it goes on.
    void systemGoneDuringPrompt_data()
    {
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QStringList>("selected");
        QTest::newRow("latch / ack") << "setLatchAck" << QStringList {"Fan", "Hall_Door", "Watch"};
        QTest::newRow("set group") << "setProcessGroup" << QStringList {"Fan", "Hall_Door"};
        QTest::newRow("set mask") << "setMask" << QStringList {"Fan", "Hall_Door"};
        QTest::newRow("inputs") << "addMultiInputs" << QStringList {"Watch"};
        QTest::newRow("one input") << "addSingleInputs" << QStringList {"Watch"};
        QTest::newRow("delete a used one") << "deleteProcess" << QStringList {"Fan", "MainPump"};
    }

    void systemGoneDuringPrompt()
    {
        QFETCH(QString, slot);
        QFETCH(QStringList, selected);
        Page p;
        if (slot == QLatin1String("addSingleInputs")) {
            // A NOT process shown, so that its input button is the one.
            p.select({"Watch"});
            p.panelWidget<QComboBox>("comboRule")->textActivated(QStringLiteral("NOT"));
        }
        p.select(selected);
        p.prompts->answerChoice(0);
        p.prompts->answerItem(QStringLiteral("Air"));
        p.prompts->answerDialog([](QDialog *d) {
            if (auto *latch = child<QCheckBox>(d, "cbLatch"))
                latch->setChecked(true);
            if (auto *list = child<QTreeWidget>(d, "unusedProcs"))
                if (list->topLevelItemCount() > 0)
                    list->topLevelItem(0)->setSelected(true);
            return int(QDialog::Accepted);
        });
        config_plugin_reply listing;
        listing.op = QStringLiteral("dir");
        listing.value = QStringLiteral("config/alarms");
        listing.error = QStringLiteral("<dir><entry name=\"Other\"/></dir>");
        {
            ReplyDuringPrompt during(p.page(), listing);
            QVERIFY(p.invoke(slot.toLatin1().constData()));
        }
        QCOMPARE(p.rows(), QStringList());
        QCOMPARE(p.current(), QString());
        QVERIFY(!p.page()->property("editable").toBool());
        QCOMPARE(p.fx.readWorkingCopy(kFile).contains("Latch"), false);
    }

    // The process file, changed meanwhile, is read again while "Update
    // dependencies" is asked: the rename, not applied yet, stays on top of
    // what the file holds now, and the processes that used the old name are
    // pointed at the new one.
    void renameWhileFileReadAgain()
    {
        Page p;
        QVERIFY(p.fx.writeWorkingCopy(kFile, p.fx.readWorkingCopy(kFile) + "[Spare]\nRule=OR\n"));
        config_plugin_reply download;
        download.op = QStringLiteral("download");
        download.value = kFile;
        p.prompts->answerButton(QMessageBox::Yes);
        {
            ReplyDuringPrompt during(p.page(), download);
            QVERIFY(p.renameRow("Hall_Window", "Hall_X"));
        }
        QVERIFY(p.row("Spare") && !p.row("Hall_Window") && p.row("Hall_X"));
        p.select({"Fan"});
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("edited"));
        p.written();
        QCOMPARE(p.section("Watch"),
                 QByteArray("[Watch]\nRule=OR\nMask=Hall_X\nInputs=Hall_Door,Fan,Hall_X\n"));
        QVERIFY(p.section("Truth").contains("Inputs=Hall_Door,Hall_X,Fan\n"));
        QVERIFY(p.section("Spare").startsWith("[Spare]"));
    }

    // Another page deleted a process and applied; this page had changed it
    // (its notes, or its name) and not applied. The deletion stays, whether
    // this page applies at once, reads the file again first or applies the
    // changes kept for a system left, and the user is told that the changes
    // to it were not saved.
    void changesToAProcessDeletedElsewhere_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("readAgain");
        QTest::addColumn<bool>("systemLeft");
        QTest::newRow("notes, applied") << false << false << false;
        QTest::newRow("notes, read again") << false << true << false;
        QTest::newRow("renamed, applied") << true << false << false;
        QTest::newRow("renamed, read again") << true << true << false;
        QTest::newRow("renamed, system left") << true << false << true;
    }
    void changesToAProcessDeletedElsewhere()
    {
        QFETCH(bool, rename);
        QFETCH(bool, readAgain);
        QFETCH(bool, systemLeft);
        Page p;
        if (rename) {
            QVERIFY(p.renameRow("MainPump", "Pump0"));
        } else {
            p.select({"MainPump"});
            p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("checked"));
        }
        p.select({"Fan"});
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("mine"));
        if (systemLeft) {
            QVERIFY(p.fx.writeRepository(QStringLiteral("config/alarms/Other/proc_def.cfg"), "[Q]\nRule=OR\n"));
            QVERIFY(p.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("Other")}));
            p.host->pump();
        }
        QByteArray now = p.fx.readWorkingCopy(kFile);
        const QByteArray section = zelk::testsupport::iniSection(now, QStringLiteral("MainPump"));
        QVERIFY(!section.isEmpty());
        now.replace(section, QByteArray());
        QVERIFY(p.fx.writeWorkingCopy(kFile, now));
        p.prompts->clear();
        if (readAgain) {
            QVERIFY(p.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("Plant")}));
            p.host->pump();
            QVERIFY(!p.row("MainPump") && !p.row("Pump0") && p.row("Fan"));
        }
        const QByteArray file = p.written();
        QVERIFY(!file.contains("[MainPump]"));
        QVERIFY(!file.contains("[Pump0]"));
        QVERIFY(p.section("Fan").contains("Notes=mine\n"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Warning), 1);
        QVERIFY(p.prompts->log().join(QLatin1Char(' ')).contains(rename ? "Pump0" : "MainPump"));
        QVERIFY(!p.host->isDirty(kPage));
    }

    // A truth-table cell still being typed into: the page counts it as a
    // change, and Apply and Close save the typed value.
    void truthCellBeingTyped()
    {
        Page p;
        p.select({"Truth"});
        auto *truth = p.panelWidget<QTableWidget>("truth");
        QVERIFY(truth && truth->item(0, 0));
        QCOMPARE(truth->item(0, 0)->text(), QStringLiteral("1"));
        truth->setCurrentCell(0, 0);
        truth->editItem(truth->item(0, 0));
        auto *editor = truth->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(QStringLiteral("0"));
        QVERIFY(p.host->isDirty(kPage));
        QVERIFY(p.host->close(kPage, Host::Close::Apply));
        QVERIFY(p.section("Truth").contains("Table_0001=001\n"));
    }

    // The working copy's process file becomes a link to a file out of the
    // tree: the page neither reads it nor writes through it, and says so.
    void linkOutOfTheTree()
    {
        Page p;
        QTemporaryDir outside;
        const QString target = outside.filePath(QStringLiteral("elsewhere.cfg"));
        const QString path = p.fx.workingCopy() + QLatin1Char('/') + kFile;
        const QByteArray before = p.fx.readWorkingCopy(kFile) + "[Outside]\nRule=OR\n";
        {
            QFile t(target);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write(before);
        }
        QVERIFY(QFile::remove(path));
        QVERIFY(QFile::link(target, path));
        p.select({"Fan"});
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("outside"));
        p.prompts->clear();
        p.host->apply(kPage);
        p.host->pump();
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Critical), 1);
        QVERIFY(p.prompts->log().join(QLatin1Char(' ')).contains("Error"));
        QVERIFY(p.host->isDirty(kPage));
        // Read again (another page's Apply, say): not read.
        QVERIFY(p.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("Plant")}));
        p.host->pump();
        QVERIFY(!p.row("Outside"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Critical), 2);
        QFile t(target);
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(t.readAll(), before);
        QVERIFY(QFileInfo(path).isSymLink());
    }

    // The process file is Latin-1: characters of the notes beyond it are
    // not taken (the user is told), so the notes saved are those shown.
    void notesBeyondLatin1()
    {
        Page p;
        p.select({"Fan"});
        auto *notes = p.panelWidget<QPlainTextEdit>("textNotes");
        p.prompts->clear();
        notes->setPlainText(QStringLiteral("Cost 5\u20AC,\nn\u00E9e \U0001F600ok"));
        QCOMPARE(notes->toPlainText(), QStringLiteral("Cost 5,\nn\u00E9e ok"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Warning), 1);
        notes->setPlainText(QStringLiteral("plain"));
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Warning), 1);
        notes->setPlainText(QStringLiteral("Cost 5\u20AC,\nn\u00E9e \U0001F600ok"));
        p.written();
        QVERIFY(p.section("Fan").contains("Notes=Cost 5,|n\xE9" "e ok\n"));
    }

    // Another system is chosen with an edit not applied: the edit is kept;
    // when Apply cannot write the file, the page says so and stays dirty,
    // and the next Apply writes it once the file can be written.
    void failedSaveKeepsSystem()
    {
        Page p;
        QVERIFY(p.fx.writeRepository(QStringLiteral("config/alarms/Other/proc_def.cfg"),
                                     "[Q]\nRule=OR\n"));
        p.select({"Fan"});
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("keep me"));
        const QString path = p.fx.workingCopy() + QLatin1Char('/') + kFile;
        const QByteArray before = p.fx.readWorkingCopy(kFile);
        // A folder where the file was: the save cannot replace it.
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
        p.prompts->clear();
        QVERIFY(p.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("Other")}));
        p.host->pump();
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Critical), 0);
        QCOMPARE(p.page()->property("currentSystem").toString(), QStringLiteral("Other"));
        p.host->apply(kPage);
        p.host->pump();
        QCOMPARE(p.prompts->count(zelk::prompt::Kind::Critical), 1);
        QVERIFY(p.host->isDirty(kPage));

        QVERIFY(QDir().rmdir(path));
        QVERIFY(p.fx.writeWorkingCopy(kFile, before));
        p.host->apply(kPage);
        p.host->pump();
        QVERIFY(p.fx.readWorkingCopy(kFile).contains("[Fan]\nRule=INPUT\nGroup=Air\nInputs=1,1\n"
                                                      "Notes=keep me\n"));
        QVERIFY(p.fx.readRepository(kFile).contains("Notes=keep me\n"));
        QVERIFY(!p.host->isDirty(kPage));
    }

    // The context menu is the "&Process" menu, wherever the list is clicked.
    void contextMenu()
    {
        Page p;
        QMenu *menu = p.host->popupMenus(kPage).value(0);
        QVERIFY(menu);
        emit p.list()->customContextMenuRequested(QPoint(2, 2));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), 11);
        menu->close();
    }

    void contributorCheck()
    {
        Page p;
        // Contribution filter: INPUT processes feeding 2 to 3 others.
        p.prompts->clear();
        p.prompts->answerDialog([](QDialog *d) {
            child<QRadioButton>(d, "rbContribDiag")->click();
            child<QCheckBox>(d, "cbInput")->setChecked(true);
            child<QCheckBox>(d, "cbOr")->setChecked(false);
            child<QSpinBox>(d, "spMin")->setValue(2);
            child<QSpinBox>(d, "spMax")->setValue(3);
            QMetaObject::invokeMethod(d, "accept");
            return d->result();
        });
        QVERIFY(p.invoke("checkProcessContributors"));
        QStringList visible;
        for (const QString &r : p.rows())
            if (!r.startsWith(QLatin1Char('(')))
                visible << r;
        // Fan: Truth, Watch; Hall_Door: Truth, Watch; Hall_Window: Truth,
        // Watch and its mask; Pump1_Run: Pump1_Alarm only.
        QCOMPARE(visible, (QStringList {"Fan", "Hall_Door", "Hall_Window"}));
        QCOMPARE(p.filter()->text(), QStringLiteral("<<filtered to contain INPUT processes "
                                                    "contributing to 2 to 3 overalls>>"));
        QVERIFY(!p.host->markedDirty(kPage));

        // Input diagnostics over a process naming one that is gone.
        p.select({"Fan"});
        p.prompts->answerChoice(1);
        QVERIFY(p.invoke("deleteProcess"));
        p.prompts->answerDialog([](QDialog *d) {
            child<QRadioButton>(d, "rbInputDiag")->click();
            child<QCheckBox>(d, "cbInvalid")->setChecked(true);
            QMetaObject::invokeMethod(d, "accept");
            return d->result();
        });
        QVERIFY(p.invoke("checkProcessContributors"));
        visible.clear();
        for (const QString &r : p.rows())
            if (!r.startsWith(QLatin1Char('(')))
                visible << r;
        QCOMPARE(visible, (QStringList {"Truth", "Watch"}));
        QVERIFY(p.filter()->text().endsWith(
            QStringLiteral("<<filtered to contain processes with invalid input list>>")));
        // The next opening starts from the stored choices; Cancel keeps all.
        QString stored;
        p.prompts->answerDialog([&stored](QDialog *d) {
            stored = child<QRadioButton>(d, "rbInputDiag")->isChecked() ? "input" : "contrib";
            stored += child<QCheckBox>(d, "cbInvalid")->isChecked() ? " invalid" : "";
            stored += QString::number(child<QSpinBox>(d, "spMin")->value());
            return int(QDialog::Rejected);
        });
        const QString before = p.filter()->text();
        QVERIFY(p.invoke("checkProcessContributors"));
        QCOMPARE(stored, QStringLiteral("input invalid2"));
        QCOMPARE(p.filter()->text(), before);
        QVERIFY(p.invoke("clearFilter"));
        QCOMPARE(p.rows().size(), 9);
    }

    void templateCopies_data()
    {
        QTest::addColumn<bool>("relations");
        QTest::addColumn<QByteArray>("alarm");
        QTest::newRow("relationships") << true
                                       << QByteArray("[Pump3_Alarm]\nRule=OR\nInputs=Pump3_Run,Pump3_Trip\n");
        QTest::newRow("no relationships") << false
                                          << QByteArray("[Pump3_Alarm]\nRule=OR\nInputs=Pump1_Run,"
                                                        "Pump1_Trip\n");
    }

    void templateCopies()
    {
        QFETCH(bool, relations);
        QFETCH(QByteArray, alarm);
        Page p;
        // The shown process is one the copies replace.
        p.select({"Pump2_Run"});
        QCOMPARE(p.current(), QStringLiteral("Pump2_Run"));
        p.select({"Pump1_Run", "Pump1_Trip", "Pump1_Alarm"});
        p.setCurrent("Pump2_Run");
        QString example;
        p.prompts->answerDialog([&example, relations](QDialog *d) {
            child<QCheckBox>(d, "checkOverwrite")->setChecked(true);
            child<QCheckBox>(d, "checkRelation")->setChecked(relations);
            child<QLineEdit>(d, "editNewPrefix")->setText("Pump");
            child<QLineEdit>(d, "editNewSuffix")->setText("_");
            child<QSpinBox>(d, "spinCopies")->setValue(2);
            child<QSpinBox>(d, "spinInitialCount")->setValue(2);
            example = child<QLabel>(d, "m_pqLabelExample")->text();
            return int(QDialog::Accepted);
        });
        QVERIFY(p.invoke("copyProcessUsingTemplate"));
        QCOMPARE(example, QStringLiteral("'Pump1_Alarm' will become 'Pump2_Alarm'"));
        // Showing another row stores nothing into the replaced record.
        p.select({"Fan"});
        QCOMPARE(p.current(), QStringLiteral("Fan"));
        p.written();
        QCOMPARE(p.section("Pump2_Run"), QByteArray("[Pump2_Run]\nRule=INPUT\nInputs=7,9\n"));
        QCOMPARE(p.section("Pump3_Run"), QByteArray("[Pump3_Run]\nRule=INPUT\nInputs=2,1\n"));
        QCOMPARE(p.section("Pump3_Trip"), QByteArray("[Pump3_Trip]\nRule=INPUT\nInputs=2,2\n"));
        QCOMPARE(p.section("Pump3_Alarm"), alarm);
        QCOMPARE(p.rows().count("Pump2_Run"), 1);
        QCOMPARE(p.panelWidget<QLabel>("labelNumberProcesses")->text(), QStringLiteral("15"));

        // The next opening shows the remembered parts.
        QString parts;
        p.select({"Pump1_Run"});
        p.prompts->answerDialog([&parts](QDialog *d) {
            parts = child<QLineEdit>(d, "editNewPrefix")->text() + "|"
                + child<QLineEdit>(d, "editNewSuffix")->text() + "|"
                + QString::number(child<QSpinBox>(d, "spinCopies")->value());
            return int(QDialog::Rejected);
        });
        QVERIFY(p.invoke("copyProcessUsingTemplate"));
        QCOMPARE(parts, QStringLiteral("Pump|_|0"));
    }
    // Copies by template made again over the copies of a run before, which
    // they replace: the rows of the replaced processes leave the list in one
    // change, not one removal each (each moved every persistent index of
    // the list: 5,000 replaced copies took 25 s), and every process keeps
    // exactly one row.
    void templateCopiesReplacingMany()
    {
        Page p;
        QByteArray file = p.fx.readWorkingCopy(kFile);
        QStringList tanks;
        for (int i = 0; i < 40; ++i) {
            tanks << QStringLiteral("Tank%1_A").arg(i);
            file += "[" + tanks.last().toLatin1() + "]\nRule=INPUT\nInputs=3," + QByteArray::number(i + 1) + "\n";
        }
        QVERIFY(p.fx.writeWorkingCopy(kFile, file));
        QVERIFY(p.host->invoke(kPage, QStringLiteral("selectSystem"), {QStringLiteral("Plant")}));
        p.host->pump();
        const auto copyTanks = [&p, &tanks] {
            p.select(tanks);
            p.prompts->answerDialog([](QDialog *d) {
                child<QCheckBox>(d, "checkOverwrite")->setChecked(true);
                child<QLineEdit>(d, "editNewPrefix")->setText("Vat");
                child<QLineEdit>(d, "editNewSuffix")->setText(QString());
                child<QRadioButton>(d, "radioNo")->setChecked(true);
                child<QSpinBox>(d, "spinCopies")->setValue(1);
                return int(QDialog::Accepted);
            });
            return p.invoke("copyProcessUsingTemplate");
        };
        QVERIFY(copyTanks());
        QVERIFY(p.rows().contains("Vat39_A"));
        QSignalSpy removed(p.list()->model(), &QAbstractItemModel::rowsAboutToBeRemoved);
        QVERIFY(copyTanks());
        QCOMPARE(removed.size(), 0);
        const QStringList rows = p.rows();
        QCOMPARE(rows.size(), 10 + 40 + 40);
        QCOMPARE(QSet<QString>(rows.cbegin(), rows.cend()).size(), rows.size());
        QCOMPARE(processrows::selected(p.list()).size(), 40);
        const QByteArray written = p.written();
        QCOMPARE(written.count("[Vat"), 40);
        QCOMPARE(p.section("Vat7_A"), QByteArray("[Vat7_A]\nRule=INPUT\nInputs=3,8\n"));
    }

    // Apply twice, the first upload not answered yet, while another page
    // changes the file; the second upload fails. An answer handed in before
    // that (in the merge box's event loop, or after the re-read of a merged
    // file) must not mark the page clean: it stays dirty, so closing asks to
    // apply again.
    void failedUploadAfterEarlierApplyLeavesPageDirty_data()
    {
        QTest::addColumn<bool>("deletedElsewhere");   // the merge refuses an edit: a box
        QTest::addColumn<bool>("addedElsewhere");     // the merge joins: the file is read again
        QTest::addColumn<bool>("strayAnswer");        // the first upload answered before; a
                                                      // second answer arrives in the box
        QTest::newRow("box, first answer arrives in it") << true << false << false;
        QTest::newRow("box, a stray answer arrives in it") << true << false << true;
        QTest::newRow("merged file read again") << false << true << false;
        QTest::newRow("nothing changed elsewhere") << false << false << false;
    }
    void failedUploadAfterEarlierApplyLeavesPageDirty()
    {
        QFETCH(bool, deletedElsewhere);
        QFETCH(bool, addedElsewhere);
        QFETCH(bool, strayAnswer);
        // The box's event loop: the replies queued at the host arrive.
        struct PumpDuringPrompt : zelk::prompt::Handler
        {
            Host *host;
            zelk::prompt::Handler *previous;
            bool done = false;
            explicit PumpDuringPrompt(Host *h) : host(h), previous(zelk::prompt::setHandler(this)) {}
            ~PumpDuringPrompt() override { zelk::prompt::setHandler(previous); }
            zelk::prompt::Answer ask(const zelk::prompt::Request &r) override
            {
                if (!done) {
                    done = true;
                    host->pump();
                }
                return previous->ask(r);
            }
        };
        Page p;
        p.select({"Fan"});
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("one"));
        p.host->apply(kPage);
        if (strayAnswer)
            p.host->pump();
        p.select({"MainPump"});
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("two"));
        p.select({"Fan"});
        p.panelWidget<QPlainTextEdit>("textNotes")->setPlainText(QStringLiteral("three"));
        QByteArray now = p.fx.readWorkingCopy(kFile);
        if (deletedElsewhere)
            now.replace(zelk::testsupport::iniSection(now, QStringLiteral("MainPump")), QByteArray());
        if (addedElsewhere)
            now += "[Spare]\nRule=OR\n";
        QVERIFY(p.fx.writeWorkingCopy(kFile, now));
        p.host->injectFault(Fault::failUpload(kFile, QStringLiteral("server gone")));
        p.prompts->clear();
        config_plugin_reply answer;
        answer.op = QStringLiteral("upload");
        answer.value = kFile;
        answer.status = config_plugin_reply::OK;
        {
            std::optional<PumpDuringPrompt> pumping;
            std::optional<ReplyDuringPrompt> replying;
            if (strayAnswer)
                replying.emplace(p.page(), answer);
            else
                pumping.emplace(p.host.get());
            p.host->apply(kPage);
        }
        p.host->pump();
        QVERIFY(p.section("Fan").contains("Notes=three\n"));
        QVERIFY(!p.fx.readRepository(kFile).contains("Notes=three\n"));
        QVERIFY2(p.host->isDirty(kPage), qPrintable(p.prompts->log().join(QLatin1Char('|'))));
    }
};

QTEST_MAIN(TestProcEditPage)
#include "tst_processedits.moc"
