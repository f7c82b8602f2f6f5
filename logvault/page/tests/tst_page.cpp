// The built database-output plug-in, driven through the host core against
// a fixture tree: what only this page does (missing folder levels, apply
// without the lock, the open file changed elsewhere, New and Copy with the
// bytes on disk, long names, the process file arriving late, unreadable
// files, the process list's buttons, filter, copy and paste, and the bulk
// dialogs). What the output frame does alike for both output pages
// (activation, system selection, reply routing, navigation, the dirty
// state, apply and its clean rule, close, rescans, rename, delete) is the
// shared suite's (widgets/outputs/tests/tst_output_page.cpp).

#include "logvault_session.h"

#include "sdk/config_plugin_reply.h"

#include <QApplication>
#include <QCheckBox>
#include <QTableView>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolBar>

using namespace logvaulttest;
using zelk::testsupport::cmd;
using zelk::testsupport::deliverReply;

namespace {

// A box as the transcript shows it, without the page that showed it (a box
// of a reply or action the test hands the page directly names none).
QString prompt(const char *kind, const char *caption, const QString &text)
{
    return QLatin1String(kind) + QStringLiteral(" \"") + QLatin1String(caption) + QStringLiteral("\" \"") + text
        + QLatin1Char('"');
}

QStringList boxes(const QStringList &prompted)
{
    return zelk::testsupport::boxesOf(prompted);
}

} // namespace

class TestLogvaultPage : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        setCurrentSystem(QString());
        QApplication::clipboard()->clear();
    }

    void missingLevels()
    {
        Session s;
        setCurrentSystem(QStringLiteral("Empty"));
        s.fx.writeRepository("config/alarms/Empty/proc_def.cfg", "[P]\n");
        QVERIFY(s.open());
        s.page->navigateTo(kPage, QStringLiteral("Any"));
        s.host->pump();
        // The host had no folder: the page makes it, then looks for the file.
        QVERIFY(QFileInfo(s.fx.workingCopy() + "/config/alarms/Empty/outputs").isDir());
        QCOMPARE(boxes(s.prompted()), QStringList{prompt("information", "File", "File: Any - File not found")});
    }

    // A context without one process makes none current; a process the
    // filter hides is shown again to be made current.
    void navigationProcess()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.openOutput(QStringLiteral("al_out_0003.cfg;   "));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("al_out_0003.cfg"));
        QCOMPARE(s.prop("currentProcess"), QString());
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW;PUMP2_FLOW"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QCOMPARE(s.prop("currentProcess"), QString());
        s.edit("editFilter")->setText(QStringLiteral("TEMP"));
        s.openOutput(QStringLiteral("Main log;ANY_PUMP"));
        QCOMPARE(s.prop("currentProcess"), QStringLiteral("ANY_PUMP"));
        QCOMPARE(s.edit("editFilter")->text(), QString());
        // The editor's process opens the process page on it.
        const int m = s.mark();
        s.button("navToProc")->click();
        QCOMPARE(s.commands(m), QStringList{cmd("navigate", "Home/Alarms/Processes,ANY_PUMP")});
    }

    // Ctrl+X deletes the module only while the file list has the focus:
    // in the process list or a text field it deletes nothing.
    void deleteKeyInTheFileListOnly()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.page->show();
        s.procList()->setFocus();
        QTest::keyClick(s.procList(), Qt::Key_X, Qt::ControlModifier);
        s.edit("okText")->setFocus();
        QTest::keyClick(s.edit("okText"), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QVERIFY(QFileInfo::exists(s.fx.workingCopy() + "/" + kMainLog));
        QVERIFY(!s.heldDeleted(kMainLog));
        QVERIFY(!s.host->isDirty(kPage));
    }

    void applyWithoutLock()
    {
        Session s;
        s.host->seedLock(kOutputsB);
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main log")));
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.commands(m).isEmpty());
        QCOMPARE(s.fx.readWorkingCopy(kMainLog), mainLogText());
    }

    // The open file changed on disk by another program: while the page has
    // no edits of it, showing the page again reads it again, so an edit
    // and apply afterwards keep the other change.
    void openFileChangedElsewhere()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        QByteArray other = mainLogText();
        other.replace("OK=PUMP1_FLOW OK", "OK=Flow changed elsewhere");
        other.replace("Name=Main log", "Name=Main log 2");
        s.fx.writeWorkingCopy(kMainLog, other);
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log 2"));
        QCOMPARE(s.edit("okText")->text(), QStringLiteral("Flow changed elsewhere"));
        QCOMPARE(s.modules(), (QStringList{"Main log 2|al_out_0002.cfg", "al_out_0003.cfg|al_out_0003.cfg"}));
        s.edit("password")->setText(QStringLiteral("n3w"));
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray saved = s.fx.readWorkingCopy(kMainLog);
        QVERIFY(saved.contains("\r\nOK=Flow changed elsewhere\r\n"));
        QVERIFY(saved.contains("\r\nName=Main log 2\r\n"));
        QVERIFY(saved.contains("\r\ndbPassword=n3w\r\n"));

        // Edited here, then changed elsewhere: the page's edits are written
        // when it is shown again, and stay shown.
        s.edit("okText")->setText(QStringLiteral("Mine"));
        s.fx.writeWorkingCopy(kMainLog, mainLogText());
        QVERIFY(s.invoke("selectSystem", {QStringLiteral("B")}));
        QCOMPARE(s.edit("okText")->text(), QStringLiteral("Mine"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log 2"));
    }

    void newFile_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("after an edit") << true;
        QTest::newRow("after no edit") << false;
    }
    void newFile()
    {
        QFETCH(bool, edited);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        const int m = s.mark();
        if (edited)
            s.edit("okText")->setText(QStringLiteral("edited"));
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0004.cfg");
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("al_out_0004.cfg"));
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
        const QByteArray old = s.held(kMainLog);
        if (edited)
            QVERIFY(section(old, "PUMP1_FLOW").contains("OK=edited\n"));
        else
            QCOMPARE(old, mainLogText());
        QCOMPARE(s.held(kOutputsB + "/al_out_0004.cfg"),
                 crlf("[System]\ndbHost=\ndbDatabase=\ndbUser=\ndbPassword=\ndbDriver=\nzelk_log_driver=0\n"
                      "ConfigTool=Home/Alarms/Outputs/Database\nAlmSystem=B\nModule=logvault\nName=al_out_0004.cfg\n"));
        QCOMPARE(s.edit("hostName")->text(), QString());
        QCOMPARE(s.record("PUMP1_FLOW"), QStringLiteral("PUMP1_FLOW|||0||||||"));
        QCOMPARE(s.gates(), QStringLiteral("11111"));
    }

    void copyNames()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("copied along"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 off Main log"));
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0004.cfg");
        QByteArray copy = s.held(kOutputsB + "/al_out_0004.cfg");
        QVERIFY(copy.contains("Name=Copy 1 off Main log\r\n"));
        QVERIFY(copy.contains("dbPassword2=pa=ss\r\n"));
        QVERIFY(section(copy, "PUMP1_FLOW").contains("OK=copied along\n"));
        QVERIFY(section(s.held(kMainLog), "PUMP1_FLOW").contains("OK=copied along\n"));
        // From the source again: k = 2; from the copy: k = 1 of its name.
        s.openOutput(QStringLiteral("Main log"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 2 off Main log"));
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0005.cfg");
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 off Copy 2 off Main log"));
        QCOMPARE(s.fileList()->findItems(QStringLiteral("Copy 1 off Copy 2 off Main log"), Qt::MatchExactly).size(), 1);
        // Saved again on leaving it, a copy keeps its own name.
        const QString lastCopy = s.prop("currentFile");
        s.openOutput(QStringLiteral("Main log"));
        QVERIFY(s.held(lastCopy).contains("\r\nName=Copy 1 off Copy 2 off Main log\r\n"));
    }

    // "Copy 1 off " and the name must fit the 255 characters the module
    // list reads: a longer copy is refused and nothing changes.
    // A Name longer than the module list reads (255 bytes) is listed cut;
    // a save that did not rename the file writes it back whole.
    void longNameStays()
    {
        const QString path = kOutputsB + QStringLiteral("/al_out_0007.cfg");
        const QByteArray name(300, 'n');
        Session s;
        s.fx.writeRepository(path, ownedText(QString::fromLatin1(name), "[PUMP1_FLOW]\nOK=flow ok\n"));
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QString(255, QLatin1Char('n')) + QStringLiteral(";PUMP1_FLOW"));
        QCOMPARE(s.prop("currentFile"), path);
        s.edit("okText")->setText(QStringLiteral("flow fine"));
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray after = s.fx.readRepository(path);
        QVERIFY(after.contains("\r\nName=" + name + "\r\n"));
        QVERIFY(section(after, "PUMP1_FLOW").contains("OK=flow fine\n"));
    }

    // F4: a file opened before proc_def.cfg arrived keeps every section.
    void beforeProcesses()
    {
        Session s;
        setCurrentSystem(QStringLiteral("B"));
        s.host->injectFault(Fault::failDownload(kProcDefB));
        QVERIFY(s.open());
        s.host->pump();
        QVERIFY(!s.property("processesRead").toBool());
        s.openOutput(QStringLiteral("Main log"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main log"));
        QCOMPARE(s.record("Gone"), QStringLiteral("Gone|||0|gone ok|||||"));
        s.child<QSpinBox>("zelkDriver")->setValue(43);
        s.page->activate(false);
        QByteArray saved = s.held(kMainLog);
        QVERIFY(saved.contains("zelk_log_driver=43\r\n"));
        QVERIFY(!section(saved, "Gone").isEmpty());
        QVERIFY(!section(saved, "PUMP1_FLOW").isEmpty());
        // The process file arrives: the file is read again with its rows.
        s.fx.writeWorkingCopy(kProcDefB, s.fx.readRepository(kProcDefB));
        deliverReply(s.page, "download", 0, kProcDefB);
        QVERIFY(s.property("processesRead").toBool());
        QCOMPARE(s.record("Gone"), QString());
        QVERIFY(!s.record("ANY_PUMP").isEmpty());
        QVERIFY(!section(s.held(kMainLog), "Gone").isEmpty());
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("now"));
        s.page->activate(false);
        QVERIFY(section(s.held(kMainLog), "Gone").isEmpty());
    }

    // F6: a file that cannot be read is never current and never written.
    void unreadable()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB;
        QVERIFY(QFile::remove(wc + "/al_out_0003.cfg"));
        QVERIFY(QDir().mkpath(wc + "/al_out_0003.cfg"));
        s.openOutput(QStringLiteral("Main log"));
        const int m = s.mark();
        s.openOutput(QStringLiteral("al_out_0003.cfg"));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).at(0).contains("\"Error\""));
        QVERIFY(s.prompted(m).at(0).contains("al_out_0003.cfg could not be read"));
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.gates(), QStringLiteral("10000"));
        s.child<QSpinBox>("zelkDriver")->setValue(9);
        s.page->activate(false);
        QVERIFY(QFileInfo(wc + "/al_out_0003.cfg").isDir());
        QVERIFY(!s.host->isDirty(kPage));
    }

    void buttons_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("clip");
        QTest::addColumn<QString>("enabled");  // setMany copy pasteSelection pasteAll
        QTest::newRow("none, empty") << 0 << false << "0000";
        QTest::newRow("none, text") << 0 << true << "0001";
        QTest::newRow("one, empty") << 1 << false << "0100";
        QTest::newRow("one, text") << 1 << true << "0111";
        QTest::newRow("three, empty") << 3 << false << "1100";
        QTest::newRow("three, text") << 3 << true << "1111";
    }
    void buttons()
    {
        QFETCH(int, rows);
        QFETCH(bool, clip);
        QFETCH(QString, enabled);
        Session s;
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main log")));
        if (clip)
            QApplication::clipboard()->setText(QStringLiteral("x"));
        s.selectRows(QStringList{"PUMP1_FLOW", "PUMP1_TEMP", "PUMP2_FLOW"}.mid(0, rows));
        QString got;
        for (const char *b : {"setManyButton", "copyButton", "pasteSelectionButton", "pasteAllButton"})
            got += s.button(b)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(got, enabled);
        QCOMPARE(s.prop("currentProcess"), rows == 1 ? QStringLiteral("PUMP1_FLOW") : QString());
        // A copy enables "Paste All" through the clipboard's signal.
        if (rows > 0 && !clip) {
            s.button("copyButton")->click();
            QVERIFY(s.button("pasteAllButton")->isEnabled());
        }
    }

    void filter()
    {
        Session s;
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main log")));
        s.edit("editFilter")->setText(QStringLiteral("FLOW"));
        QCOMPARE(s.visibleRows(), (QStringList{"PUMP1_FLOW", "PUMP2_FLOW", "PUMP3_FLOW"}));
        s.edit("editFilter")->setText(QStringLiteral("flow"));
        QCOMPARE(s.visibleRows(), QStringList{});
        s.edit("editFilter")->setText(QStringLiteral("P?MP[12]*W"));
        QCOMPARE(s.visibleRows(), (QStringList{"PUMP1_FLOW", "PUMP2_FLOW"}));
        // Hidden rows cannot be selected.
        s.procList()->selectAll();
        QCOMPARE(s.procList()->selectionModel()->selectedRows().size(), 2);
        s.edit("editFilter")->clear();
        auto *level = s.child<QComboBox>("cbLevelFilter");
        level->setCurrentIndex(5);  // Level 4
        QMetaObject::invokeMethod(level, "activated", Q_ARG(int, 5));
        QCOMPARE(s.visibleRows(), QStringList{"PUMP1_FLOW"});
        level->setCurrentIndex(1);  // Not set
        QMetaObject::invokeMethod(level, "activated", Q_ARG(int, 1));
        QCOMPARE(s.visibleRows(), (QStringList{"ANY_PUMP", "PUMP1_TEMP", "PUMP2_FLOW", "PUMP2_TEMP", "PUMP3_FLOW"}));
    }

    void copyPaste()
    {
        Session s;
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main log")));
        s.selectRows({"PUMP1_FLOW", "PUMP1_TEMP"});
        s.button("copyButton")->click();
        const QString copied = QApplication::clipboard()->text();
        QVERIFY(copied.startsWith(QStringLiteral("Process\tDevice\tGroup\t")));
        QCOMPARE(copied.count(QLatin1Char('\n')), 2);
        const QString flow = s.record("PUMP1_FLOW");
        // Changed, then pasted back into all: the copied values return.
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("changed"));
        s.edit("deviceEdit")->setText(QStringLiteral("OTHER"));
        s.selectRows({"ANY_PUMP"});
        s.prompts->answerChoice(0);  // All
        int m = s.mark();
        s.page->metaObject()->invokeMethod(s.page, "pasteOptions");
        QCOMPARE(boxes(s.prompted(m)),
                 QStringList{prompt("choice", "Alarms Database Output",
                                    "Do you want to Paste All procs or Selected?\\n")});
        QCOMPARE(s.record("PUMP1_FLOW"), flow);
        // Three cells: Device and UserGroup only.
        QApplication::clipboard()->setText(QStringLiteral("PUMP1_FLOW\tD3\tG3"));
        s.selectRows({"PUMP1_FLOW"});
        s.prompts->answerChoice(1);  // Selected
        s.page->metaObject()->invokeMethod(s.page, "pasteOptions");
        QCOMPARE(s.record("PUMP1_FLOW"),
                 QStringLiteral("PUMP1_FLOW|D3|G3|4|PUMP1_FLOW OK|%alt_id%-FLOW Fail|PUMP1_FLOW Ack.|||"));
        QCOMPARE(s.procCell(QStringLiteral("PUMP1_FLOW"), 2),
                 QStringLiteral("D3"));
        // Cancel pastes nothing; a name not selected is not pasted into.
        QApplication::clipboard()->setText(QStringLiteral("PUMP1_FLOW\tD4\nPUMP1_TEMP\tT4"));
        s.prompts->answerChoice(2);
        s.page->metaObject()->invokeMethod(s.page, "pasteOptions");
        QVERIFY(s.record("PUMP1_FLOW").startsWith(QStringLiteral("PUMP1_FLOW|D3|")));
        s.selectRows({"PUMP1_TEMP"});
        QVERIFY(QMetaObject::invokeMethod(s.page, "pasteSelectedProcs"));
        QVERIFY(s.record("PUMP1_FLOW").startsWith(QStringLiteral("PUMP1_FLOW|D3|")));
        QVERIFY(s.record("PUMP1_TEMP").startsWith(QStringLiteral("PUMP1_TEMP|T4|")));
        QVERIFY(s.host->isDirty(kPage));
    }

    // F7: what was typed into the shown process survives a paste into
    // another one.
    void pasteKeepsTyping()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_TEMP"));
        s.edit("okText")->setText(QStringLiteral("typed, not stored"));
        QApplication::clipboard()->setText(QStringLiteral("PUMP2_FLOW\tDEV2\r\n"));
        QVERIFY(QMetaObject::invokeMethod(s.page, "pasteAllProcs"));
        QVERIFY(s.record("PUMP1_TEMP").contains(QStringLiteral("|typed, not stored|")));
        QVERIFY(s.record("PUMP2_FLOW").startsWith(QStringLiteral("PUMP2_FLOW|DEV2|")));
        s.page->activate(false);
        QVERIFY(section(s.held(kMainLog), "PUMP1_TEMP").contains("OK=typed, not stored\n"));
    }

    // The two bulk dialogs answered through the prompt seam: the texts of
    // three processes set, the template of PUMP1 applied to PUMP2, applied.
    void bulkDialogs_data() { zelk::testsupport::addReplyOrders(); }
    void bulkDialogs()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main log")));
        s.selectRows({"PUMP3_FLOW", "PUMP1_TEMP", "PUMP1_FLOW"});
        QVERIFY(s.button("setManyButton")->isEnabled());
        s.prompts->answerDialog([](QDialog *d) {
            d->findChild<QCheckBox *>(QStringLiteral("checkSetFail"))->click();
            d->findChild<QCheckBox *>(QStringLiteral("checkSetGroup"))->click();
            d->findChild<QLineEdit *>(QStringLiteral("groupEdit"))->setText(QStringLiteral("Shift"));
            return int(QDialog::Accepted);
        });
        s.button("setManyButton")->click();
        QCOMPARE(s.record("PUMP3_FLOW"), QStringLiteral("PUMP3_FLOW||Shift|0||PUMP3_FLOW fail||||"));
        QVERIFY(s.host->isDirty(kPage));

        s.selectRows({"PUMP1_FLOW", "PUMP1_TEMP"});
        QString prefix;
        QStringList instances;
        s.prompts->answerDialog([&](QDialog *d) {
            prefix = d->findChild<QLineEdit *>(QStringLiteral("editPrefix"))->text();
            QAbstractItemModel *table = d->findChild<QTableView *>(QStringLiteral("tableInstance"))->model();
            for (int r = 0; r < table->rowCount(); ++r) {
                instances << table->index(r, 0).data().toString();
                if (table->index(r, 0).data().toString() == QLatin1String("PUMP2"))
                    table->setData(table->index(r, 1), Qt::Checked, Qt::CheckStateRole);
            }
            return int(QDialog::Accepted);
        });
        s.button("templateButton")->click();
        QCOMPARE(prefix, QStringLiteral("PUMP1_"));
        QCOMPARE(instances, (QStringList{"PUMP1", "PUMP2"}));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        QByteArray expected = mainLogText();
        expected.truncate(expected.indexOf("[Gone]"));
        expected += crlf("[PUMP1_FLOW]\nOK=PUMP1_FLOW OK\nFail=PUMP1_FLOW fail\nAck=PUMP1_FLOW Ack.\n"
                         "Device=PUMP1\nUserGroup=Shift\nLevel=4\n"
                         "[PUMP1_TEMP]\nFail=PUMP1_TEMP fail\nDevice=PUMP1\nUserGroup=Shift\nLevel=0\n"
                         "[PUMP2_FLOW]\nOK=PUMP2_FLOW OK\nFail=PUMP2_FLOW fail\nAck=PUMP2_FLOW Ack.\n"
                         "Device=PUMP2\nUserGroup=Shift\nLevel=4\n"
                         "[PUMP2_TEMP]\nFail=PUMP2_TEMP fail\nDevice=PUMP2\nUserGroup=Shift\nLevel=0\n"
                         "[PUMP3_FLOW]\nFail=PUMP3_FLOW fail\nDevice=\nUserGroup=Shift\nLevel=0\n");
        QCOMPARE(s.fx.readRepository(kMainLog), expected);
    }

    // The process file changes while a bulk dialog is open (its download
    // reply comes meanwhile): the file is read again with the new list, and
    // the dialog's settings still go to the processes selected when it
    // opened.
    void bulkDialogDuringAReload_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("set selected") << "setManyButton";
        QTest::newRow("templates") << "templateButton";
        QTest::newRow("paste into selected") << "paste";
    }
    void bulkDialogDuringAReload()
    {
        QFETCH(QString, button);
        Session s;
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main log")));
        s.selectRows({"PUMP1_FLOW", "PUMP1_TEMP"});
        QTest::qWait(1100);
        s.fx.writeWorkingCopy(kProcDefB, s.fx.readWorkingCopy(kProcDefB) + "[NEWP]\nRule=INPUT\nGroup=New\n");
        config_plugin_reply download;
        download.status = 0;
        download.op = QStringLiteral("download");
        download.value = kProcDefB;
        s.prompts->answerDialog([](QDialog *d) {
            if (auto *set = d->findChild<QCheckBox *>(QStringLiteral("checkSetGroup"))) {
                set->click();
                d->findChild<QLineEdit *>(QStringLiteral("groupEdit"))->setText(QStringLiteral("Shift"));
            } else {
                // PUMP1's rows for PUMP2.
                QAbstractItemModel *table = d->findChild<QTableView *>(QStringLiteral("tableInstance"))->model();
                for (int r = 0; r < table->rowCount(); ++r) {
                    if (table->index(r, 0).data().toString() == QLatin1String("PUMP2"))
                        table->setData(table->index(r, 1), Qt::Checked, Qt::CheckStateRole);
                }
            }
            return int(QDialog::Accepted);
        });
        QApplication::clipboard()->setText(QStringLiteral("PUMP1_FLOW\tD1\tShift\nPUMP1_TEMP\tD1\tShift\n"
                                                          "PUMP2_FLOW\tD2\tShift\n"));
        s.prompts->answerChoice(1);   // Selected
        {
            zelk::testsupport::ReplyDuringPrompt during(s.page, download);
            if (button == QLatin1String("paste"))
                QVERIFY(QMetaObject::invokeMethod(s.page, "pasteOptions"));
            else
                s.button(qPrintable(button))->click();
        }
        QVERIFY(!s.record("NEWP").isEmpty());
        if (button != QLatin1String("templateButton")) {
            QCOMPARE(s.record("PUMP1_FLOW").section(QLatin1Char('|'), 2, 2), QStringLiteral("Shift"));
            QCOMPARE(s.record("PUMP1_TEMP").section(QLatin1Char('|'), 2, 2), QStringLiteral("Shift"));
            QCOMPARE(s.record("PUMP2_FLOW").section(QLatin1Char('|'), 2, 2), QString());
        } else {
            QCOMPARE(s.record("PUMP2_FLOW").section(QLatin1Char('|'), 1, 1), QStringLiteral("PUMP2"));
        }
        QVERIFY(s.host->isDirty(kPage));
    }

    // F7: an Ok text typed into the page and not yet stored survives both
    // dialogs; a cancelled dialog changes no record.
    void dialogsKeepTyping()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main log;PUMP1_FLOW"));
        s.edit("okText")->setText(QStringLiteral("typed"));
        // The records as they are with the typed text stored.
        const QStringList before =
            s.list("records").replaceInStrings(QStringLiteral("|PUMP1_FLOW OK|"), QStringLiteral("|typed|"));
        QString shownDevice;
        s.prompts->answerDialog([&](QDialog *d) {
            shownDevice = d->findChild<QLineEdit *>(QStringLiteral("deviceEdit"))->text();
            d->findChild<QCheckBox *>(QStringLiteral("checkSetOk"))->click();
            return int(QDialog::Rejected);
        });
        QVERIFY(QMetaObject::invokeMethod(s.page, "setSelectedProcs"));
        QCOMPARE(shownDevice, QStringLiteral("PUMP1"));
        s.prompts->answerDialog([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("editPrefix"))->setText(QStringLiteral("PUMP1_"));
            // A row's text edited (the prefix is locked), the devices shown.
            d->findChild<QLineEdit *>(QStringLiteral("failText"))->setText(QStringLiteral("edited"));
            d->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
            QAbstractItemModel *table = d->findChild<QTableView *>(QStringLiteral("tableInstance"))->model();
            for (int r = 0; r < table->rowCount(); ++r)
                table->setData(table->index(r, 1), Qt::Checked, Qt::CheckStateRole);
            return int(QDialog::Rejected);
        });
        QVERIFY(QMetaObject::invokeMethod(s.page, "templateProcess"));
        QCOMPARE(s.list("records"), before);
        QCOMPARE(s.edit("okText")->text(), QStringLiteral("typed"));
        // The page keeps its dialog: the next use starts as a new one, with
        // the prefix proposed for the selection, editable, and no tick.
        QDialog *first = nullptr;
        QStringList again;
        s.prompts->answerDialog([&](QDialog *d) {
            first = d;
            auto *prefix = d->findChild<QLineEdit *>(QStringLiteral("editPrefix"));
            again << prefix->text() << QString::number(prefix->isEnabled())
                  << QString::number(d->findChild<QTabWidget *>(QStringLiteral("tabWidget"))->currentIndex());
            const QAbstractItemModel *table = d->findChild<QTableView *>(QStringLiteral("tableInstance"))->model();
            for (int r = 0; r < table->rowCount(); ++r)
                again << table->index(r, 0).data().toString()
                        + QString::number(table->index(r, 1).data(Qt::CheckStateRole).toInt());
            return int(QDialog::Rejected);
        });
        QVERIFY(QMetaObject::invokeMethod(s.page, "templateProcess"));
        QCOMPARE(again, (QStringList{"", "1", "0"}));
        QDialog *second = nullptr;
        s.prompts->answerDialog([&](QDialog *d) {
            second = d;
            return int(QDialog::Rejected);
        });
        QVERIFY(QMetaObject::invokeMethod(s.page, "templateProcess"));
        QCOMPARE(second, first);
        QVERIFY(s.record("PUMP1_FLOW").contains(QStringLiteral("|typed|")));
        // Accepted with nothing ticked: nothing changes, the page is dirty.
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        s.prompts->answerDialog([](QDialog *) { return int(QDialog::Accepted); });
        QVERIFY(QMetaObject::invokeMethod(s.page, "setSelectedProcs"));
        QVERIFY(s.host->isDirty(kPage));
        QVERIFY(s.record("PUMP1_FLOW").contains(QStringLiteral("|typed|")));
    }
};

QTEST_MAIN(TestLogvaultPage)
#include "tst_page.moc"
