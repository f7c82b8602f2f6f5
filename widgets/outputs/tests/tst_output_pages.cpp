// The two output pages (device output and database output) through the
// host core, each alone and both on the sample's North outputs folder,
// which they share: each page's Apply mirrors the whole folder up. What the
// folder holds in the repository after their applies and discards is what
// these tests read.

#include "logvault/constants.h"
#include "slotcast/constants.h"
#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QFileInfo>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

using namespace zelk::host;
using zelk::testsupport::cmd;
using zelk::testsupport::setCurrentSystem;

namespace {

const QString kDevice = slotcast::kMenuPath;
const QString kDatabase = logvault::kMenuPath;
const QString kOutputs = QStringLiteral("config/alarms/North/outputs");
// The sample's device outputs "Hall Panel" (1), "Pump Panel" (3) and the
// database output "Hall log" (2); a second database output "Spare log" (5)
// is added here.
const QString kHallPanel = kOutputs + QStringLiteral("/al_out_0001.cfg");
const QString kHallLog = kOutputs + QStringLiteral("/al_out_0002.cfg");
const QString kPumpPanel = kOutputs + QStringLiteral("/al_out_0003.cfg");
const QString kSpareLog = kOutputs + QStringLiteral("/al_out_0005.cfg");

// The sample tree with both output plug-ins loaded; pages open on North.
struct Outputs : zelk::testsupport::PageSession
{
    explicit Outputs(ReplyOrder order = ReplyOrder::Natural)
        : PageSession({QStringLiteral("slotcast"), kDevice, Fixture::sampleTree(), order, 7, true})
    {
        fx.writeRepository(kSpareLog, "[System]\r\nConfigTool=Home/Alarms/Outputs/Database\r\nAlmSystem=North\r\n"
                                      "Module=logvault\r\nName=Spare log\r\n[Door_Open]\r\nOK=spare\r\n");
        both = host->loadPlugin(Host::pluginFile(QStringLiteral("logvault")));
    }

    bool both = false;

    config_plugin_base *openOn(const QString &menuPath)
    {
        setCurrentSystem(QStringLiteral("North"));
        config_plugin_base *p = host->activate(menuPath);
        host->pump();
        return p;
    }
    config_plugin_base *at(const QString &menuPath) const { return host->page(menuPath); }
    QStringList modulesOf(const QString &menuPath) const
    {
        QStringList m = at(menuPath)->property("modules").toStringList();
        m.sort();
        return m;
    }
    void openOutput(const QString &menuPath, const QString &context)
    {
        host->navigate(menuPath, context);
        host->pump();
    }
    // An edit of the open output, as the user makes one on each page.
    void edit(const QString &menuPath, const QString &text)
    {
        if (menuPath == kDevice)
            at(menuPath)->findChild<QSpinBox *>(QStringLiteral("infodriverNumber"))->setValue(text.toInt());
        else
            at(menuPath)->findChild<QLineEdit *>(QStringLiteral("hostName"))->setText(text);
    }
};

} // namespace

class TestOutputPages : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    // A file of the outputs folder that did not arrive: the page does not
    // list it nor give its number to a new output, and its Apply asks for
    // it again before the folder is mirrored up; when it still does not
    // come, the folder is not uploaded (the repository keeps the file), the
    // user is told which file and why, and the page stays dirty.
    void failedDownloadIsNotMirroredUp_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("failures");
        for (const QString &page : {kDevice, kDatabase}) {
            const QString word = page == kDevice ? QStringLiteral("device: ") : QStringLiteral("database: ");
            QTest::newRow(qPrintable(word + "arrives when asked again")) << page << 1;
            QTest::newRow(qPrintable(word + "fails again")) << page << 2;
        }
    }
    void failedDownloadIsNotMirroredUp()
    {
        QFETCH(QString, page);
        QFETCH(int, failures);
        const bool device = page == kDevice;
        // Each page's own file fails; it edits another of its own.
        const QString missing = device ? kPumpPanel : kSpareLog;
        const QString missingRow = device ? QStringLiteral("Pump Panel|al_out_0003.cfg")
                                          : QStringLiteral("Spare log|al_out_0005.cfg");
        Outputs s;
        QVERIFY(s.both);
        Fault fault = Fault::failDownload(missing);
        fault.times = failures;
        s.host->injectFault(fault);
        QVERIFY(s.openOn(page));
        QCOMPARE(s.at(page)->property("missingFiles").toStringList(), QStringList{missing});
        QVERIFY(!s.modulesOf(page).contains(missingRow));
        const QByteArray before = s.fx.readRepository(missing);
        QVERIFY(!before.isEmpty());

        s.openOutput(page, device ? QStringLiteral("Hall Panel") : QStringLiteral("Hall log"));
        s.edit(page, QStringLiteral("33"));
        QVERIFY(s.host->isDirty(page));
        const int m = s.mark();
        s.host->apply(page);
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QStringLiteral("downloadFile")), QStringList{cmd("downloadFile", missing)});
        // Whatever came of it, the repository keeps the file.
        QCOMPARE(s.fx.readRepository(missing), before);
        const QString edited = device ? kHallPanel : kHallLog;
        const QByteArray editLine = device ? QByteArray("Driver=33") : QByteArray("dbHost=33");
        if (failures == 1) {
            QVERIFY(s.commands(m).contains(cmd("syncDirUpload", kOutputs)));
            QVERIFY(s.commands(m).contains(cmd("clean")));
            QVERIFY(!s.host->isDirty(page));
            QVERIFY(s.fx.readRepository(edited).contains(editLine));
            QVERIFY(s.at(page)->property("missingFiles").toStringList().isEmpty());
            QVERIFY(s.modulesOf(page).contains(missingRow));
            return;
        }
        QVERIFY(!s.commands(m).contains(cmd("syncDirUpload", kOutputs)));
        QVERIFY(!s.commands(m).contains(cmd("clean")));
        QVERIFY(s.host->isDirty(page));
        QVERIFY(!s.fx.readRepository(edited).contains(editLine));
        const QString prompts = s.prompted(m).join(QLatin1Char('\n'));
        QVERIFY2(prompts.contains(QStringLiteral("The folder ") + kOutputs + QStringLiteral(" is not uploaded: ")
                                  + missing.section(QLatin1Char('/'), -1) + QStringLiteral(" did not arrive")),
                 qPrintable(prompts));
        QVERIFY(!s.modulesOf(page).contains(missingRow));
        // The file's number is the repository's: a new output takes another.
        s.at(page)->findChild<QAction *>(QStringLiteral("new"), Qt::FindDirectChildrenOnly)->trigger();
        s.host->pump();
        QVERIFY(s.at(page)->property("currentFile").toString() != missing);

        // Chosen again, the system asks for the file again; once it came
        // the folder goes up with the edit.
        const int again = s.mark();
        QVERIFY(s.host->invoke(page, QStringLiteral("selectSystem"), {QStringLiteral("North")}));
        s.host->pump();
        QCOMPARE(s.commands(again).filter(QStringLiteral("downloadFile")), QStringList{cmd("downloadFile", missing)});
        s.host->apply(page);
        s.host->pump();
        QVERIFY(s.commands(again).contains(cmd("clean")));
        QVERIFY(s.fx.readRepository(edited).contains(editLine));
        QCOMPARE(s.fx.readRepository(missing), before);
    }

    // What one page changed and did not apply never lies in the working
    // copy, where the other page's Apply would mirror it up: an edit saved
    // by choosing another output, a delete and a new output wait in the
    // page's own copy until its Apply; Discard forgets them. A change one
    // page applied is not undone by the other's later Apply.
    void unappliedChangesStayWithThePage_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<bool>("applies");
        QTest::newRow("database discards, device applies") << kDatabase << false;
        QTest::newRow("device discards, database applies") << kDevice << false;
        QTest::newRow("database applies, then device") << kDatabase << true;
        QTest::newRow("device applies, then database") << kDevice << true;
    }
    void unappliedChangesStayWithThePage()
    {
        QFETCH(QString, first);
        QFETCH(bool, applies);
        const QString other = first == kDevice ? kDatabase : kDevice;
        const auto editedOf = [](const QString &page) { return page == kDevice ? kHallPanel : kHallLog; };
        const auto editedName = [](const QString &page) {
            return page == kDevice ? QStringLiteral("Hall Panel") : QStringLiteral("Hall log");
        };
        const auto editLine = [](const QString &page, const char *value) {
            return (page == kDevice ? QByteArray("Driver=") : QByteArray("dbHost=")) + value;
        };
        const QString deleted = first == kDevice ? kPumpPanel : kSpareLog;
        Outputs s;
        QVERIFY(s.both);
        QVERIFY(s.openOn(kDevice));
        QVERIFY(s.openOn(kDatabase));
        const QByteArray editedBefore = s.fx.readRepository(editedOf(first));
        const QByteArray deletedBefore = s.fx.readRepository(deleted);
        const auto trigger = [&s](const QString &page, const char *action) {
            QAction *a = s.at(page)->findChild<QAction *>(QLatin1String(action), Qt::FindDirectChildrenOnly);
            QVERIFY(a && a->isEnabled());
            a->trigger();
            s.host->pump();
        };

        // The first page: an edit kept by choosing another output, a delete
        // and a new output.
        s.openOutput(first, editedName(first));
        s.edit(first, QStringLiteral("33"));
        s.openOutput(first, deleted == kPumpPanel ? QStringLiteral("Pump Panel") : QStringLiteral("Spare log"));
        trigger(first, "delete");
        trigger(first, "new");
        const QString created = s.at(first)->property("currentFile").toString();
        QVERIFY(!created.isEmpty());
        // Nothing of it in the working copy yet.
        QCOMPARE(s.fx.readWorkingCopy(editedOf(first)), editedBefore);
        QCOMPARE(s.fx.readWorkingCopy(deleted), deletedBefore);
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + created));

        // The other page: an edit and a new output of its own, under
        // another number.
        s.openOutput(other, editedName(other));
        s.edit(other, QStringLiteral("44"));
        trigger(other, "new");
        const QString otherCreated = s.at(other)->property("currentFile").toString();
        QVERIFY(!otherCreated.isEmpty());
        QVERIFY(otherCreated != created);

        if (applies) {
            s.host->apply(first);
            s.host->pump();
            QVERIFY(!s.host->isDirty(first));
        } else {
            QVERIFY(s.host->close(first, Host::Close::Discard));
            s.host->pump();
        }
        s.host->apply(other);
        s.host->pump();
        QVERIFY(!s.host->isDirty(other));
        QVERIFY(s.fx.readRepository(editedOf(other)).contains(editLine(other, "44")));
        QVERIFY(!s.fx.readRepository(otherCreated).isEmpty());
        if (applies) {
            // Applied by the first page, and kept by the other's Apply.
            QVERIFY(s.fx.readRepository(editedOf(first)).contains(editLine(first, "33")));
            QVERIFY(!s.fx.readRepository(created).isEmpty());
            QVERIFY(!QFileInfo::exists(s.fx.repository() + QLatin1Char('/') + deleted));
        } else {
            // Discarded: nothing of it reached the repository.
            QCOMPARE(s.fx.readRepository(editedOf(first)), editedBefore);
            QCOMPARE(s.fx.readRepository(deleted), deletedBefore);
            QVERIFY(!QFileInfo::exists(s.fx.repository() + QLatin1Char('/') + created));
            QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + created));
        }
    }
};

QTEST_MAIN(TestOutputPages)
#include "tst_output_pages.moc"
