// The built device-output plug-in, driven through the host core against a
// fixture tree: what only this page does (the locks of the device-model
// files and what they enable, the slots shown at an open, New and Copy
// with the "db" ending, a listing while a dialog is open, the heading, a
// failed save, an unreadable file, the process file arriving late, the
// sample's outputs). What the output frame does alike for both output
// pages (activation, system selection, reply routing, navigation, the
// dirty state, apply and its clean rule, close, rescans, rename, delete)
// is the shared suite's (widgets/outputs/tests/tst_output_page.cpp).

#include "slotcast_session.h"
#include "platform/host/testsupport/other_user.h"

#include "sdk/config_plugin_reply.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QToolBar>

#include <sys/stat.h>
#include <unistd.h>

using namespace slotcasttest;
using zelk::testsupport::cmd;
using zelk::testsupport::deliverReply;
using zelk::testsupport::iniSection;

class TestSlotcastPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    // What the locks enable: New needs the outputs folder and both list
    // files; Copy a current file as well; Delete, Rename and the editor
    // page the current output's own description lock too.
    void lockGating_data()
    {
        QTest::addColumn<QString>("foreign");
        QTest::addColumn<QString>("gates");
        QTest::newRow("all held") << QString() << QStringLiteral("11111");
        QTest::newRow("outputs refused") << kOutputsB << QStringLiteral("00000");
        QTest::newRow("type list refused") << QStringLiteral("config/devicetypes.xml") << QStringLiteral("00000");
        QTest::newRow("instances refused") << QStringLiteral("config/instances.xml") << QStringLiteral("00000");
        QTest::newRow("description refused") << kDescMain << QStringLiteral("11000");
        QTest::newRow("another description refused")
            << QStringLiteral("config/devicetypes/B_Copy 1 of Main.xml") << QStringLiteral("11111");
    }
    void lockGating()
    {
        QFETCH(QString, foreign);
        QFETCH(QString, gates);
        Session s;
        if (!foreign.isEmpty())
            s.host->seedLock(foreign);
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main")));
        QCOMPARE(s.gates(), gates);
        // Another output's refused lock does not disable this one's page.
        s.openOutput(QStringLiteral("Copy 1 of Main"));
        s.openOutput(QStringLiteral("Main"));
        QCOMPARE(s.gates(), gates);
    }

    // Opening another output shows its slots with one change over the rows
    // (each row's slot, template cells and flags told the list apart: with
    // 10,000 processes that was most of the open).
    void openTellsTheListOnce()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        s.openOutput(QStringLiteral("Main;P1"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));
        QSignalSpy changes(s.procList()->model(), &QAbstractItemModel::dataChanged);
        s.openOutput(QStringLiteral("Copy 1 of Main;P3"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 of Main"));
        QCOMPARE(s.slotTexts(), (QStringList{"P1=", "P2=", "P3=1"}));
        QCOMPARE(changes.count(), 1);
        const QModelIndex from = changes.at(0).at(0).value<QModelIndex>();
        const QModelIndex to = changes.at(0).at(1).value<QModelIndex>();
        QCOMPARE(from.row(), 0);
        QCOMPARE(to.row(), 2);
    }

    void newAndCopy_data() { zelk::testsupport::addReplyOrders(); }
    void newAndCopy()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main")));
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0002.cfg");
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("al_out_0002.cfg"));
        QVERIFY(s.host->isDirty(kPage));
        QCOMPARE(s.infodriver()->value(), 0);
        QCOMPARE(s.slotTexts(), (QStringList{"P1=", "P2=", "P3="}));
        const QByteArray fresh = s.held(kOutputsB + "/al_out_0002.cfg");
        QCOMPARE(iniSection(fresh, "ZELK_CONFIG"), QByteArray("[ZELK_CONFIG]\nDriver=0\n"));
        QCOMPARE(iniSection(fresh, "Process"), QByteArray("[Process]\n"));
        QVERIFY(fresh.contains("Module=alm_zelk_op\n"));

        // Copy: "Copy 2 of Main" (Copy 1 exists), Main's number and slots.
        s.openOutput(QStringLiteral("Main"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 2 of Main"));
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0005.cfg");
        QCOMPARE(s.infodriver()->value(), 7);
        QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));

        // The "db" ending of the file read last goes to New and Copy.
        s.openOutput(QStringLiteral("Copy 1 of Main"));
        QVERIFY(s.property("dbFlag").toBool());
        s.action("new")->trigger();
        // (al_out_0006 is taken by AL_OUT_0006.CFG, whatever its case.)
        QCOMPARE(s.prop("currentFile"), kOutputsB + "/al_out_0007.cfg");
        QVERIFY(s.held(kOutputsB + "/al_out_0007.cfg").contains("Module=alm_zelk_opdb\n"));
        s.openOutput(QStringLiteral("Copy 1 of Main"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 of Copy 1 of Main"));
        QVERIFY(s.held(kOutputsB + "/al_out_0008.cfg").contains("Module=alm_zelk_opdb\n"));
    }

    // A listing of "config/alarms" without the open system arrives while a
    // dialog or box of the page is open: the page lets the system go (its
    // rows, templates and module rows with it), and what the dialog or box
    // answers then touches nothing of what went.
    void listingDuringPrompt_data()
    {
        QTest::addColumn<QString>("system");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("step");
        QTest::newRow("auto number") << "B" << "Main" << "autoNum";
        QTest::newRow("manage templates") << "North" << "Pump Alarms" << "manTemp";
        QTest::newRow("refused rename") << "B" << "Main" << "rename";
    }
    void listingDuringPrompt()
    {
        QFETCH(QString, system);
        QFETCH(QString, output);
        QFETCH(QString, step);
        Session s;
        QVERIFY(s.startOn(system, output));
        QVERIFY(s.processRows() > 0);
        config_plugin_reply listing;
        listing.op = QStringLiteral("dir");
        listing.value = QStringLiteral("config/alarms");
        listing.error = QStringLiteral("<dir><dir name=\"Other\"/></dir>");
        const int m = s.mark();
        s.prompts->answerDialog([](QDialog *d) {
            // Every slot of the numbering, every template of the manager.
            if (auto *base = d->findChild<QSpinBox *>(QStringLiteral("spinBase")))
                base->setValue(base->value() + 1);
            return int(QDialog::Accepted);
        });
        if (step == QLatin1String("rename"))
            s.action("rename")->trigger();
        {
            zelk::testsupport::ReplyDuringPrompt during(s.page, listing);
            if (step == QLatin1String("rename"))
                QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), QStringLiteral("Copy 1 of Main")));
            else
                s.child<QPushButton>(qPrintable(step))->click();
        }
        QCoreApplication::processEvents();
        QCOMPARE(s.prompted(m).size(), 1);
        QCOMPARE(s.prop("currentFile"), QString());
        QVERIFY(s.modules().isEmpty());
        QCOMPARE(s.processRows(), 0);
        QVERIFY(s.list("templateNames").isEmpty());
        QVERIFY(!zelk::testsupport::PageSession::renameEditor(s.fileList()));
    }

    // Without an open output the page shows its form's heading, as the
    // database-output page does, never an empty one or the name of an
    // output that is no longer open.
    void headingWithoutOutput_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("delete") << QStringLiteral("delete");
        QTest::newRow("another system") << QStringLiteral("North");
        QTest::newRow("no system") << QString();
        QTest::newRow("refused system") << QStringLiteral("..");
    }
    void headingWithoutOutput()
    {
        QFETCH(QString, step);
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarm ZELK Output</h1>"));
        s.openOutput(QStringLiteral("Main"));
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarms ZELK Output - Main</h1>"));
        if (step == QLatin1String("delete")) {
            s.action("delete")->trigger();
        } else {
            QVERIFY(s.invoke("selectSystem", {step}));
        }
        s.host->pump();
        QCOMPARE(s.prop("currentFile"), QString());
        QCOMPARE(s.topLabel()->text(), QStringLiteral("<h1>Alarm ZELK Output</h1>"));
    }

    // A module file that cannot be written: the old file stays, the edit
    // stays, the user is told and the folder is not uploaded.
    void failedSave()
    {
        const zelk::testsupport::OtherUserTempDir tmp;
        QVERIFY(tmp.isValid());
        Session s;
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main")));
        const QByteArray before = s.fx.readWorkingCopy(kOutputsB + "/al_out_0001.cfg");
        s.infodriver()->setValue(99);
        const QString dir = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB;
        const bool root = geteuid() == 0;
        if (root) {
            // The super-user writes anywhere: the save runs as another user,
            // who may enter the fixture's folders.
            const QString top = QFileInfo(s.fx.workingCopy()).absolutePath();
            for (QString d = dir; d.startsWith(top); d = QFileInfo(d).absolutePath())
                QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0555) == 0);
        if (root)
            QVERIFY(seteuid(zelk::testsupport::kOtherUser) == 0);
        const int m = s.mark();
        s.page->navigateTo(kPage, QStringLiteral("Copy 1 of Main"));
        s.page->apply();
        if (root)
            QVERIFY(seteuid(0) == 0);
        QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
        s.host->pump();
        QCOMPARE(s.fx.readWorkingCopy(kOutputsB + "/al_out_0001.cfg"), before);
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QCOMPARE(s.infodriver()->value(), 99);
        QVERIFY(s.host->isDirty(kPage));
        QVERIFY(!s.commands(m).contains(cmd("syncDirUpload", kOutputsB)));
        QVERIFY(!s.prompted(m).filter("warning \"Alarm output\" \"Failed to open file - ").isEmpty());
        // Writable again: apply writes it and goes clean.
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(iniSection(s.fx.readRepository(kOutputsB + "/al_out_0001.cfg"), "ZELK_CONFIG").contains("Driver=99"));
        QVERIFY(!s.host->isDirty(kPage));
    }

    // A module file that cannot be read is not shown and never written
    // over: it can be deleted, not copied or renamed.
    void unreadableFile()
    {
        // Root reads every file: as root the page reads as another user.
        const bool root = geteuid() == 0;
        const zelk::testsupport::OtherUserTempDir tmp;
        QVERIFY(tmp.isValid());
        Session s;
        QVERIFY(s.start(QStringLiteral("B")));
        const QString file = s.fx.workingCopy() + QLatin1Char('/') + kOutputsB + "/al_out_0001.cfg";
        const QString top = QFileInfo(s.fx.workingCopy()).absolutePath();
        for (QString d = QFileInfo(file).absolutePath(); d.startsWith(top); d = QFileInfo(d).absolutePath())
            QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        if (root)
            QVERIFY(seteuid(zelk::testsupport::kOtherUser) == 0);
        s.page->navigateTo(kPage, QStringLiteral("Main"));
        if (root)
            QVERIFY(seteuid(0) == 0);
        s.host->pump();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Main"));
        QCOMPARE(s.slotTexts(), (QStringList{"P1=", "P2=", "P3="}));
        QCOMPARE(s.gates(), QStringLiteral("10100"));
        const int m = s.mark();
        s.action("delete")->trigger();
        QVERIFY(s.heldDeleted(kOutputsB + "/al_out_0001.cfg"));
        QCOMPARE(s.modules(), QStringList{"Copy 1 of Main|al_out_0004.cfg"});
        QCOMPARE(s.commands(m), QStringList{cmd("dirty")});
    }

    // The process file arriving after the module file, and changing under
    // unsaved edits, keeps the slots.
    void lateProcessFile_data() { zelk::testsupport::addReplyOrders(); }
    void lateProcessFile()
    {
        Session s(Session::rowOrder(), Session::rowSeed());
        s.host->injectFault(Fault::failDownload(kProcDefB));
        QVERIFY(s.startOn(QStringLiteral("B"), QStringLiteral("Main")));
        QCOMPARE(s.processRows(), 0);
        // Saved before the process file was read: every line kept.
        s.infodriver()->setValue(5);
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(iniSection(s.fx.readWorkingCopy(kOutputsB + "/al_out_0001.cfg"), "Process"),
                 QByteArray("[Process]\nP1=10\nP2=11\nGone=12\n"));
        // It arrives: the open file's slots fill the rows.
        s.page->activate(true);
        s.host->pump();
        QCOMPARE(s.slotTexts(), (QStringList{"P1=10", "P2=11", "P3="}));
        // An unsaved slot, then the file changes under it.
        s.procList()->model()->setData(s.procList()->model()->index(2, 4), QStringLiteral("30"));
        s.fx.writeWorkingCopy(kProcDefB, "[P0]\nGroup=G0\n[P1]\nGroup=G1\n[P2]\nGroup=G1\n[P3]\nGroup=G2\n");
        deliverReply(s.page, "download", 0, kProcDefB);
        QCOMPARE(s.slotTexts(), (QStringList{"P0=", "P1=10", "P2=11", "P3=30"}));
        QCOMPARE(s.list("processNames"), (QStringList{"P0", "P1", "P2", "P3"}));
    }

    void sampleCounts()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("North")));
        QCOMPARE(s.modules(), (QStringList{"Hall Panel|al_out_0001.cfg", "Pump Alarms|al_out_0004.cfg", "Pump Panel|al_out_0003.cfg"}));
        // North: three device outputs and the database output "Hall log".
        QCOMPARE(QDir(s.fx.repository() + "/" + kOutputsNorth).entryList(QDir::Files).size(), 4);
        // Harbour: the device output and the database output "Harbour log".
        QCOMPARE(QDir(s.fx.repository() + "/config/alarms/Harbour/outputs").entryList(QDir::Files).size(), 2);
    }

    // The sample's output with a template: the pumps' rows carry the
    // template and their instance, with base + place * offset + the
    // parameter's slot, and cannot be selected; the output's own row keeps
    // its slot.
    void sampleTemplateOutput()
    {
        Session s;
        QVERIFY(s.start(QStringLiteral("North")));
        s.openOutput(QStringLiteral("Pump Alarms;Door_Open"));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Pump Alarms"));
        QCOMPARE(s.infodriver()->value(), 20);
        QCOMPARE(s.currentProcess(), QStringLiteral("Door_Open"));
        const auto slotRows = [&s] {
            QStringList rows;
            for (int i = 0; i < s.processRows(); ++i) {
                if (s.cellText(i, 4).isEmpty())
                    continue;
                rows << QStringList{s.cellText(i, 0), s.cellText(i, 2), s.cellText(i, 3), s.cellText(i, 4),
                                    s.rowSelectable(i) ? "selectable" : "fixed"}
                            .join(QLatin1Char('|'));
            }
            return rows;
        };
        const QStringList expected{"Door_Open|||7|selectable", "PMP1_fail|pmp|PMP1|101|fixed",
                                   "PMP1_warn|pmp|PMP1|102|fixed", "PMP2_fail|pmp|PMP2|111|fixed",
                                   "PMP2_warn|pmp|PMP2|112|fixed"};
        QCOMPARE(slotRows(), expected);
        QCOMPARE(s.processRows(), 16);   // every process of North
        QVERIFY(s.prompted().isEmpty());

        // The manager lists the template's parameters with their slots (its
        // prefix is an instance's stem); OK leaves every row as it was.
        QStringList listed;
        s.prompts->answerDialog([&listed](QDialog *d) {
            auto *rows = d->findChild<QTreeWidget *>("listSlots");
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                listed << rows->topLevelItem(i)->text(0) + QLatin1Char('=') + rows->topLevelItem(i)->text(1);
            return int(QDialog::Accepted);
        });
        s.child<QPushButton>("manTemp")->click();
        QCOMPARE(listed, (QStringList{"_fail=1", "_warn=2"}));
        QCOMPARE(slotRows(), expected);
    }
};

QTEST_MAIN(TestSlotcastPage)
#include "tst_page.moc"
