// The built device-input plug-in, driven through the host core against a
// fixture tree: what the shared input-page tests (widgets/inputs/tests/
// tst_input_page.cpp, built for this plug-in as tst_inwatch_input_page)
// do not cover: locks kept across systems, navigation between the input
// and process pages, the dirty state, uploads and failed saves, partial
// folders, refused locks asked again, the selector's listing and the
// module list's numbers, copies, renames and rescans.

#include "inwatch_session.h"
#include "linkguard/constants.h"
#include "platform/host/testsupport/file_size_limit.h"
#include "platform/host/testsupport/other_user.h"

#include "sdk/config_plugin_reply.h"
#include "sitepick/sitepick.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QAbstractItemView>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include <optional>

#include <sys/stat.h>
#include <unistd.h>

using namespace inwatchtest;

namespace {

using zelk::testsupport::deliverReply;

// The driver-status page, open on system A beside the page under test (it
// shares A's inputs folder and mirrors it up on its own Apply).
bool openOtherInputPageOnA(Session &s)
{
    if (!s.host->loadPlugin(Host::pluginFile(QStringLiteral("linkguard"))))
        return false;
    setCurrentSystem(QStringLiteral("A"));
    const bool opened = s.host->activate(linkguard::kMenuPath);
    s.host->pump();
    return opened;
}

} // namespace

class TestInwatchPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    // --- selectSystem ----------------------------------------------------------------

    void switchingSystemsKeepsTheOldLocksForApplyAndClose_data() { addOrders(false); }
    void switchingSystemsKeepsTheOldLocksForApplyAndClose()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.pick(QStringLiteral("B"));
        s.host->pump();
        int m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("syncDirUpload ") + kInputsA,
                                             QStringLiteral("syncDirUpload ") + kInputsB,
                                             QStringLiteral("uploadFile ") + kProcDefA,
                                             QStringLiteral("uploadFile ") + kProcDefB}));
        s.host->pump();
        m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("unlock ") + kInputsA,
                                             QStringLiteral("unlock ") + kInputsB,
                                             QStringLiteral("unlock ") + kProcDefA,
                                             QStringLiteral("unlock ") + kProcDefB}));
    }

    // --- navigateTo -----------------------------------------------------------------

    void navigationBetweenTheInputAndProcessPages()
    {
        // Both pages of the sample tree, one current system for both.
        Session s;
        if (!QFileInfo::exists(Host::pluginFile(QStringLiteral("logicbench"))))
            QSKIP("the process page is not built");
        QVERIFY(s.host->loadPlugin(Host::pluginFile(QStringLiteral("logicbench"))));
        setCurrentSystem(QStringLiteral("North"));
        QVERIFY(s.open());
        s.host->pump();
        QVERIFY(s.host->invoke(kPage, QStringLiteral("navigateProc"), {QStringLiteral("Door_Open")}));
        s.host->pump();
        const QString procs = QStringLiteral("Home/Alarms/Processes");
        QCOMPARE(s.host->currentPage(), procs);
        QVERIFY(s.host->transcript().contains(
            QStringLiteral("NAVIGATETO \"Home/Alarms/Processes\" \"Home/Alarms/Processes\" \"Door_Open\"")));
        // And back: the input page opens the module and its input.
        QVERIFY(s.host->navigate(kPage, QStringLiteral("Hall Sensors;Door_Contact")));
        s.host->pump();
        QCOMPARE(s.host->currentPage(), kPage);
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Hall Sensors"));
        QCOMPARE(s.panel<QTreeWidget>("lv_paste")->currentItem()->text(0), QStringLiteral("Door_Contact"));
        QVERIFY(s.prompted().filter(QStringLiteral("\"File\"")).isEmpty());
    }

    // --- dirty, apply, upload ---------------------------------------------------------

    void markDirtyOncePerCleanPeriod_data() { addOrders(); }
    void markDirtyOncePerCleanPeriod()
    {
        QFETCH(int, order);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        int m = s.mark();
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        QCOMPARE(s.commands(m).filter(QStringLiteral("dirty")), QStringList());   // opening is no change
        auto *holdoff = s.panel<QSpinBox>("m_qSpinHoldoff");
        holdoff->setValue(45);
        holdoff->setValue(50);
        QCOMPARE(s.commands(m).filter(QStringLiteral("dirty")), QStringList{QStringLiteral("dirty")});
        QVERIFY(s.host->isDirty(kPage));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        QCOMPARE(s.commands(m).filter(QStringLiteral("clean")), QStringList{QStringLiteral("clean")});
        m = s.mark();
        holdoff->setValue(55);
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
    }

    void uploadCleansOnlyWhenEverythingSucceeded_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QString>("failing");
        QTest::addColumn<bool>("editAfterApply");
        QTest::addColumn<bool>("clean");
        for (int order : {int(ReplyOrder::Natural), int(ReplyOrder::LockFirst)}) {
            const QString o = order == int(ReplyOrder::Natural) ? QStringLiteral("natural ") : QStringLiteral("lock-first ");
            QTest::newRow(qPrintable(o + "all succeed")) << order << "" << false << true;
            QTest::newRow(qPrintable(o + "process file fails")) << order << kProcDefA << false << false;
            QTest::newRow(qPrintable(o + "folder fails")) << order << kInputsA << false << false;
            QTest::newRow(qPrintable(o + "edited after apply")) << order << "" << true << false;
        }
    }
    void uploadCleansOnlyWhenEverythingSucceeded()
    {
        QFETCH(int, order);
        QFETCH(QString, failing);
        QFETCH(bool, editAfterApply);
        QFETCH(bool, clean);
        Session s(orderOf(order));
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        if (!failing.isEmpty())
            s.host->injectFault(Fault::failUpload(failing));
        const int m = s.mark();
        s.host->apply(kPage);
        if (editAfterApply)
            s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(60);
        s.host->pump();
        QCOMPARE(s.commands(m).contains(QStringLiteral("clean")), clean);
        QCOMPARE(s.host->isDirty(kPage), !clean);
        QCOMPARE(s.prompted(m).filter(QStringLiteral("\"Error\"")).size(), failing.isEmpty() ? 0 : 1);
        if (!clean) {
            // The next apply uploads again and then the page is clean.
            const int again = s.mark();
            s.host->apply(kPage);
            s.host->pump();
            QVERIFY(s.commands(again).contains(QStringLiteral("clean")));
            QVERIFY(!s.host->isDirty(kPage));
            QVERIFY(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0003.cfg"))
                        .contains(editAfterApply ? "Holdoff=6.0" : "Holdoff=4.5"));
        }
    }

    // The host answers an upload in another letter case: a file's answer
    // still ends its upload; a folder is named only as the page spells it.
    // Every reply is written to the debug output as it arrives.
    void uploadAnsweredInOtherCase_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("clean");
        QTest::newRow("process file") << kProcDefA << 0 << true;
        QTest::newRow("inputs folder") << kInputsA << 3 << false;
    }
    void uploadAnsweredInOtherCase()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(bool, clean);
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        s.host->injectFault(Fault::alterCase(path));
        const int m = s.mark();
        s.host->apply(kPage);
        QTest::ignoreMessage(QtDebugMsg,
                             qPrintable(QStringLiteral("Reply: op=upload - textStatus=%1 - value=%2 - error=")
                                            .arg(QLatin1String(config_plugin_reply::statusName(status)),
                                                 path.toUpper())));
        s.host->pump();
        QCOMPARE(s.commands(m).contains(QStringLiteral("clean")), clean);
        QCOMPARE(s.host->isDirty(kPage), !clean);
        QCOMPARE(s.page->property("pendingUploads").toInt(), clean ? 0 : 1);
        QCOMPARE(s.prompted(m), QStringList());
    }

    void failedLocalSaveIsNotUploaded_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("a folder in the module's place") << false;
        // A full disk (a file-size limit, for root too): the module is not
        // replaced by a cut or empty one. (The short file used to take the
        // name, go up with the folder and leave the page clean.)
        QTest::newRow("a full disk") << true;
    }
    void failedLocalSaveIsNotUploaded()
    {
        // The module file cannot be written: the page says so, does not
        // upload the old file, and stays dirty, so the edit is neither lost
        // nor reported done.
        QFETCH(bool, fullDisk);
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        const QString module = kInputsA + QStringLiteral("/al_acq_0003.cfg");
        const QString local = s.fx.workingCopy() + QLatin1Char('/') + module;
        const QByteArray work = s.fx.readWorkingCopy(module);
        if (!fullDisk) {
            QVERIFY(QFile::remove(local));
            QVERIFY(QDir().mkpath(local + QStringLiteral("/x")));
        }
        const QByteArray before = s.fx.readRepository(module);
        const int m = s.mark();
        {
            std::optional<zelk::testsupport::FileSizeLimit> disk;
            if (fullDisk) {
                QVERIFY(work.size() > 64);
                disk.emplace(64);
                QVERIFY(disk->isValid());
            }
            s.host->apply(kPage);
            s.host->pump();
        }
        QCOMPARE(s.prompted(m).filter(QStringLiteral("\"Error\"")).size(), 1);
        QVERIFY(!s.commands(m).contains(QStringLiteral("syncDirUpload ") + kInputsA));
        QVERIFY(!s.commands(m).contains(QStringLiteral("clean")));
        QVERIFY(s.host->isDirty(kPage));
        QCOMPARE(s.fx.readRepository(module), before);
        if (fullDisk)
            QCOMPARE(s.fx.readWorkingCopy(module), work);

        // Once the file can be written, the next apply saves and uploads it.
        if (!fullDisk)
            QVERIFY(QDir(local).removeRecursively());
        const int again = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.commands(again).contains(QStringLiteral("clean")));
        QVERIFY(s.fx.readRepository(module).contains("Name=Pump1\nSource=G,3,1\nSourceType=Discrete\nAlarm=1\nHoldoff=4.5\n"));
    }

    void failedLocalSaveKeepsTheModuleOpen_data()
    {
        QTest::addColumn<QString>("step");
        for (const char *step : {"open another module", "new module", "duplicate", "other system"})
            QTest::newRow(step) << QString::fromLatin1(step);
    }
    void failedLocalSaveKeepsTheModuleOpen()
    {
        // The open module cannot be written: the step that would let it go
        // (and its edit with it) does not happen; once the file can be
        // written, the same step saves the edit and goes ahead.
        QFETCH(QString, step);
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        const QString module = kInputsA + QStringLiteral("/al_acq_0003.cfg");
        const QString local = s.fx.workingCopy() + QLatin1Char('/') + module;
        QVERIFY(QFile::remove(local));
        QVERIFY(QDir().mkpath(local + QStringLiteral("/x")));
        const QStringList modules = s.modules();
        const auto act = [&] {
            if (step == QLatin1String("open another module")) {
                s.fileList()->clearSelection();
                s.fileList()->findItems(QStringLiteral("Upper"), Qt::MatchExactly).value(0)->setSelected(true);
            } else if (step == QLatin1String("new module")) {
                s.action("new")->trigger();
            } else if (step == QLatin1String("duplicate")) {
                s.action("duplicate")->trigger();
            } else {
                s.pick(QStringLiteral("B"));
            }
            s.host->pump();
        };
        const int m = s.mark();
        act();
        QCOMPARE(s.prompted(m).filter(QStringLiteral("\"Error\"")).size(), 1);
        QCOMPARE(s.prop("currentSystem"), QStringLiteral("A"));
        QCOMPARE(s.prop("currentModuleFile"), module);
        QCOMPARE(s.modules(), modules);
        QCOMPARE(s.panel<QSpinBox>("m_qSpinHoldoff")->value(), 45);
        QCOMPARE(s.fileList()->selectedItems().value(0)->text(0), QStringLiteral("Boiler"));

        QVERIFY(QDir(local).removeRecursively());
        act();
        QVERIFY(s.prop("currentModuleFile") != module);
        // The page keeps the edit until Apply, which writes it.
        QVERIFY(!QFileInfo::exists(local));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.fx.readRepository(module).contains("Name=Pump1\nSource=G,3,1\nSourceType=Discrete\nAlarm=1\nHoldoff=4.5\n"));
    }

    // The driver-status page shares the inputs folder (same user, same
    // lock) and mirrors the whole folder up at its Apply: what this page
    // changed and did not apply must never go up with it, nor stay in the
    // working copy once this page is closed without Apply.
    void unappliedModuleChangesStayOutOfTheSharedFolder_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("leaveFirst");   // the other page applies while this one is open
        for (const char *change : {"edit", "rename", "delete", "new", "duplicate"}) {
            QTest::newRow(qPrintable(QStringLiteral("%1, leave the page").arg(QLatin1String(change))))
                << QString::fromLatin1(change) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, close discarding").arg(QLatin1String(change))))
                << QString::fromLatin1(change) << false;
        }
    }
    void unappliedModuleChangesStayOutOfTheSharedFolder()
    {
        QFETCH(QString, change);
        QFETCH(bool, leaveFirst);
        Session s;
        QVERIFY(openOtherInputPageOnA(s));
        const QString other = linkguard::kMenuPath;
        const auto folder = [](const QString &root) {
            QMap<QString, QByteArray> files;
            const QDir dir(root + QLatin1Char('/') + kInputsA);
            for (const QString &entry : dir.entryList(QDir::Files | QDir::Hidden)) {
                QFile f(dir.filePath(entry));
                if (f.open(QIODevice::ReadOnly))
                    files.insert(entry, f.readAll());
            }
            return files;
        };
        const auto repository = folder(s.fx.repository());
        const auto workingCopy = folder(s.fx.workingCopy());
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        if (change == QLatin1String("edit")) {
            s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(77);
        } else if (change == QLatin1String("rename")) {
            QVERIFY(s.rename(QStringLiteral("Boiler Room")));
        } else if (change == QLatin1String("delete")) {
            s.action("delete")->trigger();
        } else {
            s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(77);
            s.action(qPrintable(change))->trigger();
            QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0002.cfg"));
            if (QLineEdit *editor = s.renameEditor())
                QTest::keyClick(editor, Qt::Key_Escape);
        }
        s.host->pump();
        QVERIFY(s.host->isDirty(kPage));
        QCOMPARE(folder(s.fx.workingCopy()), workingCopy);

        if (leaveFirst) {
            QVERIFY(s.host->activate(other));
            s.host->pump();
            QCOMPARE(folder(s.fx.workingCopy()), workingCopy);
            const int m = s.mark();
            s.host->apply(other);
            s.host->pump();
            QVERIFY(s.commands(m).contains(QStringLiteral("syncDirUpload ") + kInputsA));
            QCOMPARE(folder(s.fx.repository()), repository);
            QVERIFY(s.host->activate(kPage));
            s.host->pump();
        }
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        s.host->pump();
        QCOMPARE(folder(s.fx.workingCopy()), workingCopy);
        QVERIFY(s.host->activate(other));
        s.host->pump();
        s.host->apply(other);
        s.host->pump();
        QCOMPARE(folder(s.fx.repository()), repository);
    }

    void unappliedModulesComeBackWithTheirSystem()
    {
        // Changes not applied stay with the page across systems: listed and
        // opened as the page left them, and written by Apply.
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        QVERIFY(s.rename(QStringLiteral("Boiler Room")));
        s.action("new")->trigger();
        QVERIFY(s.rename(QStringLiteral("Fresh")));
        s.openModule(QStringLiteral("Upper"));
        s.action("delete")->trigger();
        const QStringList listed{QStringLiteral("Boiler Room|al_acq_0003.cfg"), QStringLiteral("Fresh|al_acq_0002.cfg")};
        QCOMPARE(s.modules(), listed);
        s.pick(QStringLiteral("B"));
        s.host->pump();
        s.pick(QStringLiteral("A"));
        s.host->pump();
        QCOMPARE(s.modules(), listed);
        s.openModule(QStringLiteral("Boiler Room"), QStringLiteral("Pump1"));
        QCOMPARE(s.panel<QSpinBox>("m_qSpinHoldoff")->value(), 45);
        // A new module of the page keeps its number from the next one.
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0004.cfg"));
        QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        const QByteArray boiler = s.fx.readWorkingCopy(kInputsA + QStringLiteral("/al_acq_0003.cfg"));
        QVERIFY(boiler.contains("Name=Boiler\n"));

        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        const QByteArray applied = s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0003.cfg"));
        QVERIFY(applied.contains("Name=Boiler Room\n"));
        QVERIFY(applied.contains("Holdoff=4.5\n"));
        QVERIFY(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0002.cfg")).contains("Name=Fresh\n"));
        QVERIFY(!QFileInfo::exists(s.fx.repository() + QLatin1Char('/') + kInputsA + QStringLiteral("/AL_ACQ_0007.CFG")));
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/AL_ACQ_0007.CFG")));
    }

    void moduleFileAppliedMeanwhileWins_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::newRow("edited") << false;
        QTest::newRow("deleted") << true;
    }
    void moduleFileAppliedMeanwhileWins()
    {
        // The page changed or deleted a module and did not apply it; then
        // its file in the working copy changed (another page applied it):
        // the page lists that file, and its Apply neither writes over it nor
        // removes it.
        QFETCH(bool, deleted);
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        if (deleted)
            s.action("delete")->trigger();
        else
            s.openModule(QStringLiteral("Upper"));
        const QString boiler = kInputsA + QStringLiteral("/al_acq_0003.cfg");
        const QByteArray applied = moduleText(QStringLiteral("Boiler Hall"), kTool, kBoilerInputs);
        s.fx.writeWorkingCopy(boiler, applied);
        s.pick(QStringLiteral("A"));
        s.host->pump();
        QVERIFY(s.modules().contains(QStringLiteral("Boiler Hall|al_acq_0003.cfg")));
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.fx.readWorkingCopy(boiler), applied);
        QCOMPARE(s.fx.readRepository(boiler), applied);
    }

    void moduleFileRenamedInOtherLettersMeanwhile()
    {
        // The page edited Upper and did not apply it; then its file was
        // renamed in the working copy to other letters: the page follows the
        // file, and its Apply does not bring the old name back beside it.
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Upper"));
        QVERIFY(s.rename(QStringLiteral("Upper Deck")));
        s.openModule(QStringLiteral("Boiler"));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/') + kInputsA;
        QVERIFY(QFile::rename(wc + QStringLiteral("/AL_ACQ_0007.CFG"), wc + QStringLiteral("/al_acq_0007.cfg")));
        s.pick(QStringLiteral("A"));
        s.host->pump();
        QVERIFY(s.modules().contains(QStringLiteral("Upper|al_acq_0007.cfg")));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!QFileInfo::exists(wc + QStringLiteral("/AL_ACQ_0007.CFG")));
        QVERIFY(QFileInfo::exists(wc + QStringLiteral("/al_acq_0007.cfg")));
    }

    void newModuleNumbersStayTakenForTheOtherPage()
    {
        // A new module not applied yet is in no folder the other page
        // reads: its number is still not given to a new module there.
        Session s;
        QVERIFY(s.host->loadPlugin(Host::pluginFile(QStringLiteral("linkguard"))));
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0002.cfg"));
        QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        const QString other = linkguard::kMenuPath;
        config_plugin_base *driver = s.host->activate(other);
        QVERIFY(driver);
        s.host->pump();
        QAction *add = driver->findChild<QAction *>(QStringLiteral("new"), Qt::FindDirectChildrenOnly);
        QVERIFY(add && add->isEnabled());
        add->trigger();
        QCOMPARE(driver->property("currentModuleFile").toString(), kInputsA + QStringLiteral("/al_acq_0004.cfg"));
    }

    void partialFolderIsNeverMirroredUp_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("failures");
        QTest::addColumn<int>("applies");
        for (int order : {int(ReplyOrder::Natural), int(ReplyOrder::LockFirst)}) {
            const QString o = order == int(ReplyOrder::Natural) ? QStringLiteral("natural ") : QStringLiteral("lock-first ");
            QTest::newRow(qPrintable(o + "arrives when asked again")) << order << 1 << 1;
            QTest::newRow(qPrintable(o + "fails again")) << order << 2 << 1;
        }
        // Applied again before the file came: still one upload of the folder.
        QTest::newRow("applied twice, arrives") << int(ReplyOrder::Natural) << 1 << 2;
        QTest::newRow("applied twice, fails again") << int(ReplyOrder::Natural) << 2 << 2;
    }
    void partialFolderIsNeverMirroredUp()
    {
        // One module of the folder does not arrive (a copy left in the
        // working copy from before is not the repository's): it is not
        // listed, and Apply asks for it again before the folder is mirrored
        // up; when it still does not come, the folder is not uploaded, the
        // user is told why and the page stays dirty.
        QFETCH(int, order);
        QFETCH(int, failures);
        QFETCH(int, applies);
        Session s(orderOf(order));
        const QString upper = kInputsA + QStringLiteral("/AL_ACQ_0007.CFG");
        // (The host keeps a copy of a held file that it has: asked for
        // again, it would say the stale copy arrived.)
        if (failures > 1)
            s.fx.writeWorkingCopy(upper, moduleText(QStringLiteral("Stale"), kTool));
        Fault fault = Fault::failDownload(upper);
        fault.times = failures;
        s.host->injectFault(fault);
        QVERIFY(s.openA());
        QCOMPARE(s.modules(), QStringList{QStringLiteral("Boiler|al_acq_0003.cfg")});
        QCOMPARE(s.list("missingFiles"), QStringList{upper});
        const QByteArray before = s.fx.readRepository(upper);

        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        const int m = s.mark();
        for (int i = 0; i < applies; ++i)
            s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QStringLiteral("downloadFile")), QStringList{QStringLiteral("downloadFile ") + upper});
        QCOMPARE(s.fx.readRepository(upper), before);
        const QString boiler = kInputsA + QStringLiteral("/al_acq_0003.cfg");
        if (failures == 1) {
            QVERIFY(s.commands(m).contains(QStringLiteral("syncDirUpload ") + kInputsA));
            QVERIFY(s.commands(m).contains(QStringLiteral("clean")));
            QVERIFY(s.fx.readRepository(boiler).contains("Holdoff=4.5"));
            QCOMPARE(s.modules(), QStringList({QStringLiteral("Boiler|al_acq_0003.cfg"), QStringLiteral("Upper|AL_ACQ_0007.CFG")}));
            QCOMPARE(s.list("missingFiles"), QStringList());
        } else {
            QVERIFY(!s.commands(m).contains(QStringLiteral("syncDirUpload ") + kInputsA));
            QVERIFY(!s.commands(m).contains(QStringLiteral("clean")));
            QVERIFY(s.host->isDirty(kPage));
            QVERIFY(!s.fx.readRepository(boiler).contains("Holdoff=4.5"));
            QVERIFY(s.prompted(m).join(QLatin1Char('\n')).contains(
                QStringLiteral("The folder ") + kInputsA + QStringLiteral(" is not uploaded: AL_ACQ_0007.CFG did not arrive")));
            // Chosen again, the system asks for it again; then the folder goes up.
            QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + upper));
            const int again = s.mark();
            s.pick(QStringLiteral("A"));
            s.host->pump();
            QCOMPARE(s.commands(again).filter(QStringLiteral("downloadFile")), QStringList{QStringLiteral("downloadFile ") + upper});
            s.host->apply(kPage);
            s.host->pump();
            QVERIFY(s.commands(again).contains(QStringLiteral("clean")));
            QVERIFY(s.fx.readRepository(boiler).contains("Holdoff=4.5"));
            QCOMPARE(s.fx.readRepository(upper), before);
        }
    }

    void processFileThatDidNotArriveIsNotHeld_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("noFile");
        for (int order : {int(ReplyOrder::Natural), int(ReplyOrder::LockFirst)}) {
            const QString o = order == int(ReplyOrder::Natural) ? QStringLiteral("natural ") : QStringLiteral("lock-first ");
            QTest::newRow(qPrintable(o + "download fails")) << order << false;
            QTest::newRow(qPrintable(o + "system without a process file")) << order << true;
        }
    }
    void processFileThatDidNotArriveIsNotHeld()
    {
        // The lock of proc_def.cfg is granted but the file did not arrive:
        // the page does not hold it (the lock goes back at once), makes no
        // process, and Apply uploads the module alone and goes clean, with
        // no box beyond the one that said the file did not come.
        QFETCH(int, order);
        QFETCH(bool, noFile);
        Session s(orderOf(order));
        if (noFile)
            QVERIFY(QFile::remove(s.fx.repository() + QLatin1Char('/') + kProcDefA));
        else
            s.host->injectFault(Fault::failDownload(kProcDefA));
        QVERIFY(s.openA());
        QCOMPARE(s.list("heldFiles"), QStringList());
        QCOMPARE(s.list("lockedFiles"), QStringList());
        QVERIFY(s.commands().contains(QStringLiteral("unlock ") + kProcDefA));
        QVERIFY(!s.host->locksOf(kPage).contains(kProcDefA));
        // A failure lists the boxes shown: a second box was seen once on
        // a loaded machine, and its text tells where it came from.
        QVERIFY2(s.prompted().size() == 1, qPrintable(s.prompted().join(QLatin1Char('\n'))));
        QVERIFY(s.prompted().first().contains(QStringLiteral("\"Error\"")));

        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        QVERIFY(!s.panel<QPushButton>("m_qPushCreateSelectedInputProcs")->isEnabled());
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        for (int round = 0; round < 2; ++round) {
            const int m = s.mark();
            s.host->apply(kPage);
            s.host->pump();
            QCOMPARE(s.commands(m), QStringList({QStringLiteral("syncDirUpload ") + kInputsA, QStringLiteral("clean")}));
            QCOMPARE(s.prompted(m), QStringList());
            QVERIFY(!s.host->isDirty(kPage));
            s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(50 + round);
        }
        const int m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Apply));
        QVERIFY(!s.commands(m).contains(QStringLiteral("unlock ") + kProcDefA));
    }

    void refusedLockIsReadOnlyAndAskedAgain_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<bool>("folder");
        for (int order : {int(ReplyOrder::Natural), int(ReplyOrder::LockFirst)}) {
            const QString o = order == int(ReplyOrder::Natural) ? QStringLiteral("natural ") : QStringLiteral("lock-first ");
            QTest::newRow(qPrintable(o + "inputs folder")) << order << true;
            QTest::newRow(qPrintable(o + "process file")) << order << false;
        }
    }
    void refusedLockIsReadOnlyAndAskedAgain()
    {
        // What the page may not write is shown read only; an edit it could
        // not save (made however) keeps the page dirty; once the holder lets
        // go, choosing the system again asks again and the page may edit.
        QFETCH(int, order);
        QFETCH(bool, folder);
        Session s(orderOf(order));
        const QString path = folder ? kInputsA : kProcDefA;
        s.host->seedLock(path);
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        auto *holdoff = s.panel<QSpinBox>("m_qSpinHoldoff");
        auto *create = s.panel<QPushButton>("m_qPushCreateSelectedInputProcs");
        QCOMPARE(holdoff->isEnabled(), !folder);
        QVERIFY(!create->isEnabled());
        QCOMPARE(s.panel<QPushButton>("m_qPushNewNumericInput")->isEnabled(), !folder);
        if (!folder) {
            // An input goes without the question about its processes.
            s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump2"));
            const int m = s.mark();
            s.panel<QPushButton>("m_qPushDelete")->click();
            QCOMPARE(s.prompted(m), QStringList());
            QCOMPARE(s.panel<QTreeWidget>("lv_paste")->topLevelItemCount(), 1);
            s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        }

        // An edit that slipped in (as one made before the lock was refused).
        holdoff->setValue(45);
        QVERIFY(s.host->isDirty(kPage));
        s.prompts->clear();
        int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        if (folder) {
            QVERIFY(!s.commands(m).contains(QStringLiteral("clean")));
            QVERIFY(s.host->isDirty(kPage));
        }

        s.host->removeSeededLock(path);
        m = s.mark();
        s.pick(QStringLiteral("A"));
        QVERIFY(s.commands(m).contains((folder ? QStringLiteral("checkoutDir ") : QStringLiteral("checkoutFile ")) + path));
        s.host->pump();
        QVERIFY(s.list(folder ? "lockedDirs" : "lockedFiles").contains(path));
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        QVERIFY(holdoff->isEnabled());
        QVERIFY(create->isEnabled());
        holdoff->setValue(60);
        m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.commands(m).contains(QStringLiteral("clean")));
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0003.cfg")).contains("Holdoff=6.0"));
    }

    // --- reply routing ----------------------------------------------------------------

    void listingReachesTheSelector()
    {
        Session s;
        QVERIFY(s.open());
        s.host->pump();
        auto *picker = s.dock()->findChild<CSitepick *>();
        QVERIFY(picker);
        QCOMPARE(picker->systemNames(), QStringList({QStringLiteral("A"), QStringLiteral("B"),
                                                     QStringLiteral("Harbour"), QStringLiteral("North")}));
        deliverReply(s.page, QStringLiteral("dir"), 1, QStringLiteral("config/alarms"), QString());
        QCOMPARE(picker->systemNames().size(), 4);
        deliverReply(s.page, QStringLiteral("dir"), 0, QStringLiteral("config/alarms"), QString());
        QCOMPARE(picker->systemNames(), QStringList());
    }

    // --- module list ---------------------------------------------------------------------

    void savedModuleIsAFixedPoint()
    {
        // A period written "-.0" reads as a zero: the module's first save
        // writes it as the second does, so the repository does not change
        // at every save.
        Session s;
        const QString module = kInputsA + QStringLiteral("/al_acq_0005.cfg");
        s.fx.writeRepository(module, moduleText(QStringLiteral("Odd"), kTool,
                                                "[Input_0001]\nName=Pump1\nSource=G,3,1\nSourceType=Discrete\n"
                                                "Alarm=1\nPulseStretchPeriod=-.0\n" + kBoilerInputs.mid(kBoilerInputs.indexOf("[Input_0002]"))));
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Odd"), QStringLiteral("Pump2"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(10);
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray first = s.fx.readRepository(module);
        QVERIFY(first.contains("PulseStretchPeriod=0.0\n"));
        s.openModule(QStringLiteral("Odd"), QStringLiteral("Pump2"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(20);
        s.host->apply(kPage);
        s.host->pump();
        QByteArray second = s.fx.readRepository(module);
        second.replace("Holdoff=2.0", "Holdoff=1.0");
        QCOMPARE(second, first);
    }

    void byteOrderMarkModuleIsListedAndOpens()
    {
        // A module file an editor saved with a UTF-8 byte-order mark is
        // listed, opens with its inputs, and is written back without it.
        Session s;
        const QString module = kInputsA + QStringLiteral("/al_acq_0005.cfg");
        s.fx.writeRepository(module, "\xef\xbb\xbf" + moduleText(QStringLiteral("Marked"), kTool, kBoilerInputs));
        QVERIFY(s.openA());
        QVERIFY(s.modules().contains(QStringLiteral("Marked|al_acq_0005.cfg")));
        s.openModule(QStringLiteral("Marked"), QStringLiteral("Pump2"));
        QCOMPARE(s.prompted(), QStringList());
        QCOMPARE(s.prop("currentModuleFile"), module);
        QCOMPARE(s.panel<QTreeWidget>("lv_paste")->topLevelItemCount(), 2);
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.fx.readRepository(module).startsWith("[System]\nModule=inwatch\nName=Marked\n"));
    }

    void missingInputsFolderIsMade()
    {
        Session s;
        QDir(s.fx.repository() + QStringLiteral("/config/alarms/B/inputs")).removeRecursively();
        setCurrentSystem(QStringLiteral("B"));
        QVERIFY(s.open());
        s.host->navigate(kPage, QStringLiteral("Nothing"));
        s.host->pump();
        QVERIFY(QFileInfo(s.fx.workingCopy() + QStringLiteral("/config/alarms/B/inputs")).isDir());
        // The waiting navigation ran once the folder was there.
        QCOMPARE(s.prompts->log(), QStringList{QStringLiteral("information File: File: Nothing - File not found")});
        QVERIFY(s.action("new")->isEnabled());
    }

    void newModulesSkipNumbersInAnyLetterCase()
    {
        // Module numbers are read from file names without regard to letter
        // case: another plug-in's AL_ACQ_0002.CFG holds number 2, and a
        // second file of that name in other letters would clash with it.
        Session s;
        s.fx.writeRepository(kInputsA + QStringLiteral("/AL_ACQ_0002.CFG"),
                             moduleText(QStringLiteral("Drivers 2"), kDriverTool));
        QVERIFY(s.openA());
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0004.cfg"));
    }

    void newModulesSkipNumbersOfInputProcesses()
    {
        // Boiler (module 3) deleted, P_Pump1 still watches input 1 of module
        // 3: a new module must not take number 3 and hand that process to
        // its own input 1.
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"));
        s.action("delete")->trigger();
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0002.cfg"));
        QTest::keyClick(s.renameEditor(), Qt::Key_Escape);
        s.action("new")->trigger();
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0004.cfg"));
    }

    void unreadableModuleIsNotDuplicatedOrRenamed()
    {
        // A module the page could not read shows nothing: a copy of it would
        // be empty, and a new name could never be saved. Root reads every
        // file: as root the page reads as another user.
        const bool root = geteuid() == 0;
        // The fixture where the other user can reach it.
        const zelk::testsupport::OtherUserTempDir tmp;
        QVERIFY2(tmp.isValid(), "no temporary folder that every user can enter");
        Session s;
        QVERIFY(s.openA());
        const QString file = s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/al_acq_0003.cfg");
        // Folders of the fixture (and only those) open to the other user.
        const QString top = QFileInfo(s.fx.workingCopy()).absolutePath();
        QVERIFY(top.startsWith(QDir::tempPath() + QLatin1Char('/')));
        for (QString dir = QFileInfo(file).absolutePath(); dir.startsWith(top);
             dir = QFileInfo(dir).absolutePath())
            QVERIFY(::chmod(QFile::encodeName(dir).constData(), 0755) == 0);
        QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions()));
        if (root)
            QVERIFY(seteuid(zelk::testsupport::kOtherUser) == 0);
        s.openModule(QStringLiteral("Boiler"));
        if (root)
            QVERIFY(seteuid(0) == 0);
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Boiler"));
        QVERIFY(!s.panel<QWidget>("lv_paste")->isEnabled());
        QVERIFY(!s.action("duplicate")->isEnabled());
        QVERIFY(!s.action("rename")->isEnabled());
        QVERIFY(s.action("delete")->isEnabled());
        const QStringList before = s.modules();
        s.prompts->clear();
        s.action("duplicate")->trigger();
        QCOMPARE(s.modules(), before);
        // Renamed in place after a double click: refused.
        QTreeWidgetItem *row = s.fileList()->findItems(QStringLiteral("Boiler"), Qt::MatchExactly).value(0);
        QVERIFY(row);
        emit s.fileList()->itemDoubleClicked(row, 0);
        QLineEdit *editor = s.renameEditor();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Boiler 2"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Boiler"));
        QCOMPARE(row->text(0), QStringLiteral("Boiler"));
        QCOMPARE(s.prompts->log(), QStringList{QStringLiteral("critical ZELK Acquisition: The module file "
                                                              "could not be read: the module is not renamed.")});
        QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

    void moduleLetGoDuringTheRenameBox()
    {
        // While the clash box is open the host's replies are handled; one
        // that empties the page (the system left the listing) must not leave
        // the rename holding a module that is gone.
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"));
        const auto transcript = s.prompts->onRecord;
        bool once = false;
        s.prompts->onRecord = [&](const QString &line) {
            if (transcript)
                transcript(line);
            if (!once) {
                once = true;
                deliverReply(s.page, QStringLiteral("dir"), 0, QStringLiteral("config/alarms"),
                        QStringLiteral("<directory name=\"config/alarms\"><dir name=\"B\"/></directory>"));
            }
        };
        QVERIFY(s.rename(QStringLiteral("Upper")));
        s.prompts->onRecord = transcript;
        QCOMPARE(s.prop("currentSystem"), QString());
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QCoreApplication::processEvents();
    }

    void titleNamesTheOpenModule()
    {
        // The panel's title follows the module it edits: opened, new,
        // renamed, copied, deleted.
        Session s;
        QVERIFY(s.openA());
        auto *title = s.panel<QLabel>("labelFile");
        QVERIFY(title);
        s.openModule(QStringLiteral("Boiler"));
        QCOMPARE(title->text(), QStringLiteral("<h1>ZELK Acquisition Module - Boiler</h1>"));
        s.action("new")->trigger();
        QCOMPARE(title->text(), QStringLiteral("<h1>ZELK Acquisition Module - al_acq_0002.cfg</h1>"));
        QLineEdit *editor = s.renameEditor();
        QVERIFY(editor);
        editor->setText(QStringLiteral("Fresh <1>"));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCOMPARE(title->text(), QStringLiteral("<h1>ZELK Acquisition Module - Fresh &lt;1&gt;</h1>"));
        s.action("duplicate")->trigger();
        QCOMPARE(title->text(), QStringLiteral("<h1>ZELK Acquisition Module - Copy 1 of Fresh &lt;1&gt;</h1>"));
        s.action("delete")->trigger();
        QCOMPARE(title->text(), QStringLiteral("<h1>Module</h1>"));
    }

    void sameNameModulesOpenTheirOwnFile()
    {
        Session s;
        s.fx.writeRepository(kInputsA + QStringLiteral("/al_acq_0005.cfg"),
                             moduleText(QStringLiteral("Boiler"), kTool, "[Input_0001]\nName=Other\nSource=G,1,1\nSourceType=AlarmInput\n"));
        QVERIFY(s.openA());
        const QList<QTreeWidgetItem *> rows = s.fileList()->findItems(QStringLiteral("Boiler"), Qt::MatchExactly);
        QCOMPARE(rows.size(), 2);
        for (QTreeWidgetItem *row : rows) {
            s.fileList()->clearSelection();
            row->setSelected(true);
            QCOMPARE(s.prop("currentModuleFile").section(QLatin1Char('/'), -1), row->text(1));
        }
    }

    void rereadingTheFolderFollowsTheFiles()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"));
        // Changes in the working copy: one file gone, one changed, one new.
        QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/al_acq_0003.cfg")));
        const QString upper = s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/AL_ACQ_0007.CFG");
        const QDateTime time = QFileInfo(upper).lastModified();
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/AL_ACQ_0007.CFG"), moduleText(QStringLiteral("Upper Deck"), kTool));
        {
            // Same time, other size: still a change.
            QFile f(upper);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(time, QFileDevice::FileModificationTime));
        }
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0010.cfg"), moduleText(QStringLiteral("Ten"), kTool));
        s.pick(QStringLiteral("A"));   // the same system again: the local folder is read again
        QCOMPARE(s.modules(), QStringList({QStringLiteral("Ten|al_acq_0010.cfg"), QStringLiteral("Upper Deck|AL_ACQ_0007.CFG")}));
        QCOMPARE(s.fileList()->topLevelItemCount(), 2);
        // The open module's file went: the panel is empty.
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QCOMPARE(s.panel<QTreeWidget>("lv_paste")->topLevelItemCount(), 0);
    }

    void moduleRenamedToOtherCaseIsListedOnce()
    {
        // The open module's file renamed in the working copy to another
        // letter case: the list shows it once, under its new name, and the
        // module stays open.
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"));
        const QString folder = s.fx.workingCopy() + QLatin1Char('/') + kInputsA;
        QVERIFY(QFile::rename(folder + QStringLiteral("/al_acq_0003.cfg"), folder + QStringLiteral("/Al_Acq_0003.cfg")));
        s.pick(QStringLiteral("A"));
        QCOMPARE(s.modules(), QStringList({QStringLiteral("Boiler|Al_Acq_0003.cfg"), QStringLiteral("Upper|AL_ACQ_0007.CFG")}));
        QCOMPARE(s.fileList()->topLevelItemCount(), 2);
        const QList<QTreeWidgetItem *> rows = s.fileList()->findItems(QStringLiteral("Boiler"), Qt::MatchExactly);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->text(1), QStringLiteral("Al_Acq_0003.cfg"));
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/Al_Acq_0003.cfg"));
        s.fileList()->clearSelection();
        s.fileList()->findItems(QStringLiteral("Upper"), Qt::MatchExactly).value(0)->setSelected(true);
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Upper"));
        s.fileList()->clearSelection();
        rows.first()->setSelected(true);
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Boiler"));
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/Al_Acq_0003.cfg"));
    }

    void openModuleTakenOverIsDropped()
    {
        // The open module's file taken over by the driver-status page: a
        // save that wrote nothing (the page is clean) must not take the new
        // file's stamp, or the rescan would keep listing it as this page's.
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Boiler"));
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0003.cfg"), moduleText(QStringLiteral("Boiler"), kDriverTool));
        s.pick(QStringLiteral("A"));
        QCOMPARE(s.modules(), QStringList{QStringLiteral("Upper|AL_ACQ_0007.CFG")});
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QCOMPARE(s.fx.readWorkingCopy(kInputsA + QStringLiteral("/al_acq_0003.cfg")),
                 moduleText(QStringLiteral("Boiler"), kDriverTool));
    }

    void processChangesOutliveTheOpenModule()
    {
        // A module opened while its folder still arrives (its lock already
        // granted), a process deleted for one of its inputs, then the same
        // system chosen again: the deletion reaches proc_def.cfg.
        Session s(ReplyOrder::LockFirst);
        setCurrentSystem(QStringLiteral("A"));
        QVERIFY(s.open());
        QTreeWidgetItem *boiler = nullptr;
        for (int i = 0; i < 100 && !boiler; ++i) {
            s.host->pump(1);
            const QList<QTreeWidgetItem *> rows = s.fileList()->findItems(QStringLiteral("Boiler"), Qt::MatchExactly);
            boiler = rows.value(0);
        }
        QVERIFY(boiler);
        QVERIFY(!s.list("loadedDirs").contains(kInputsA));
        QVERIFY(s.list("lockedDirs").contains(kInputsA));
        boiler->setSelected(true);
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Boiler"));
        auto *inputs = s.panel<QTreeWidget>("lv_paste");
        const QList<QTreeWidgetItem *> pump1 = inputs->findItems(QStringLiteral("Pump1"), Qt::MatchExactly);
        QCOMPARE(pump1.size(), 1);
        inputs->clearSelection();
        pump1.first()->setSelected(true);
        // The plug-in's own list class: reached through the view's model.
        auto *procs = s.panel<QAbstractItemView>("procsListBox");
        const QModelIndexList found = procs->model()->match(
            procs->model()->index(0, 0), Qt::DisplayRole, QStringLiteral("P_Pump1"), 1, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        procs->selectionModel()->select(found.first(), QItemSelectionModel::Select);
        emit procs->pressed(found.first());
        s.panel<QPushButton>("m_qPushDeleteProc")->click();
        QCOMPARE(procs->model()->rowCount(), 0);

        s.pick(QStringLiteral("A"));
        s.host->pump();
        s.host->apply(kPage);
        s.host->pump();
        QFile file(s.fx.repository() + QLatin1Char('/') + kProcDefA);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("[Pumps]\nRule=OR\nGroup=G\nLatch=1\nInputs=P_Pump1\n"));
    }

    void anotherSystemStartsWithoutTheOldProcesses()
    {
        // System B has no proc_def.cfg yet: its inputs depend on none of
        // A's processes, and no process can be made for them (there is no
        // file to hold it); apply uploads the module and nothing else.
        Session s;
        QVERIFY(QFile::remove(s.fx.repository() + QStringLiteral("/config/alarms/B/proc_def.cfg")));
        s.fx.writeRepository(QStringLiteral("config/alarms/B/inputs/al_acq_0003.cfg"),
                             moduleText(QStringLiteral("Boiler B"), kTool, kBoilerInputs));
        QVERIFY(s.openA());
        s.pick(QStringLiteral("B"));
        s.host->pump();
        s.openModule(QStringLiteral("Boiler B"), QStringLiteral("Pump1"));
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Boiler B"));
        auto *procs = s.panel<QAbstractItemView>("procsListBox");
        QCOMPARE(procs->model()->rowCount(), 0);

        s.prompts->answerDialog([](QDialog *d) {
            d->findChild<QLineEdit *>(QStringLiteral("m_pqEditProcessPrefix"))->setText(QStringLiteral("P_"));
            d->findChild<QLineEdit *>(QStringLiteral("m_pqEditProcessGroup"))->setText(QStringLiteral("G"));
            d->findChild<QAbstractButton *>(QStringLiteral("m_pqCheckAddGlobalOverall"))->setChecked(true);
            d->findChild<QLineEdit *>(QStringLiteral("m_pqEditGlobalProcessName"))->setText(QStringLiteral("Pumps"));
            return int(QDialog::Accepted);
        });
        QVERIFY(!s.panel<QPushButton>("m_qPushCreateSelectedInputProcs")->isEnabled());
        s.panel<QPushButton>("m_qPushCreateSelectedInputProcs")->click();
        QCOMPARE(procs->model()->rowCount(), 0);
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(45);
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.prompted(m), QStringList());
        QCOMPARE(s.commands(m), QStringList({QStringLiteral("syncDirUpload ") + kInputsA,
                                             QStringLiteral("syncDirUpload ") + kInputsB,
                                             QStringLiteral("uploadFile ") + kProcDefA,
                                             QStringLiteral("clean")}));
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(!QFileInfo::exists(s.fx.repository() + QStringLiteral("/config/alarms/B/proc_def.cfg")));
    }

    void applyThatCannotWriteEveryModulePutsNoneThenDiscardKeepsThemOut()
    {
        // One module file of the folder cannot be replaced at Apply: none
        // of the page's changes go into the working copy, the page stays
        // dirty, and after a Discard the other input page's Apply mirrors
        // the folder up without them.
        Session s;
        QVERIFY(openOtherInputPageOnA(s));
        const QString other = linkguard::kMenuPath;
        QVERIFY(s.openA());
        const QString boiler = kInputsA + QStringLiteral("/al_acq_0003.cfg");
        const QByteArray repoBoiler = s.fx.readRepository(boiler);
        const QByteArray wcBoiler = s.fx.readWorkingCopy(boiler);
        s.openModule(QStringLiteral("Boiler"), QStringLiteral("Pump1"));
        s.panel<QSpinBox>("m_qSpinHoldoff")->setValue(77);
        s.openModule(QStringLiteral("Upper"));
        QVERIFY(s.rename(QStringLiteral("Upper Deck")));
        s.openModule(QStringLiteral("Boiler"));
        const QString upper = s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/AL_ACQ_0007.CFG");
        QVERIFY(QFile::remove(upper));
        QVERIFY(QDir().mkpath(upper));
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(!s.commands(m).contains(QStringLiteral("syncDirUpload ") + kInputsA));
        QVERIFY(s.host->isDirty(kPage));
        QCOMPARE(s.fx.readWorkingCopy(boiler), wcBoiler);

        QVERIFY(QDir().rmdir(upper));
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        s.host->pump();
        QVERIFY(s.host->activate(other));
        s.host->pump();
        s.host->apply(other);
        s.host->pump();
        QCOMPARE(s.fx.readRepository(boiler), repoBoiler);
    }
};

QTEST_MAIN(TestInwatchPage)
#include "tst_page.moc"
