// The built driver-status plug-in, driven through the host core against a
// fixture tree: what the driver-status page does that the shared
// input-page tests (widgets/inputs/tests/tst_input_page.cpp, built for
// this plug-in as tst_linkguard_input_page) do not cover: its own words,
// leaving without a module, a failed upload, a read-only process file, new
// and duplicated modules ("db" kept) and the rescan.

#include "linkguard_session.h"

#include "sdk/config_plugin_reply.h"
#include "sdk/interfaces.h"
#include "sitepick/sitepick.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

using namespace linkguardtest;
using zelk::testsupport::deliverReply;

namespace {

IGetDocuments *documentsOf(config_plugin_base *page)
{
    return static_cast<IGetDocuments *>(page->qt_metacast("IGetDocuments"));
}

} // namespace

class TestLinkguardPage : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    // The page's frame is checked by the shared input-page tests; here the
    // driver-status page's own words and its state right after creation.
    void pluginAndPage()
    {
        Session s;
        QVERIFY(s.loaded);
        QCOMPARE(s.host->menuPaths(), QStringList{QStringLiteral("Home/Alarms/Inputs/ZELK Driver Status")});
        // Created, not yet shown.
        s.page = s.host->open(kPage);
        QVERIFY(s.page);
        QVERIFY(s.page->qt_metacast("linkguard::linkguard"));
        struct Action
        {
            const char *name, *text, *menuText;
        };
        const Action actions[] = {
            {"new", "New ZELK Driver Status Input Module", "&New ZELK Input Module"},
            {"delete", "Delete ZELK Driver Status Input Module", "&Delete ZELK Input Module"},
            {"duplicate", "Duplicate ZELK Driver Status Input Module", "&Duplicate ZELK Input Module"},
            {"rename", "Rename ZELK Driver Status Input Module", "&Rename ZELK Input Module"},
        };
        for (const Action &a : actions) {
            QAction *action = s.action(a.name);
            QVERIFY2(action, a.name);
            QCOMPARE(action->toolTip(), QLatin1String(a.text));
            QCOMPARE(action->text(), QLatin1String(a.menuText));
        }
        QCOMPARE(s.host->about(kPage), QStringLiteral("<nobr><h3>Alarm System ZELK Driver Status Acquisition</h3></nobr>"));
        // Right after creation: clean, and markDirty is silent (nothing is
        // loaded yet); no document before the first activation.
        QVERIFY(!s.host->isDirty(kPage));
        IGetDocuments *docs = documentsOf(s.page);
        QVERIFY(docs);
        QVERIFY(!docs->deviceTypes() && !docs->instances() && !docs->launch() && !docs->deviceDescriptions());
        const int m = s.mark();
        QVERIFY(s.host->invoke(kPage, QStringLiteral("markDirty")));
        QCOMPARE(s.commands(m), QStringList());
        QVERIFY(!s.host->isDirty(kPage));
    }

    // --- activate -------------------------------------------------------------------

    void leavingWithoutAModuleWritesNothing()
    {
        Session s;
        QVERIFY(s.openA());
        const QByteArray before = s.fx.readWorkingCopy(kInputsA + QStringLiteral("/al_acq_0001.cfg"));
        const int m = s.mark();
        s.page->activate(false);
        QCOMPARE(s.commands(m), QStringList());
        QCOMPARE(s.fx.readWorkingCopy(kInputsA + QStringLiteral("/al_acq_0001.cfg")), before);
        QCOMPARE(s.fx.readWorkingCopy(kProcDefA), kProcA);
    }

    // --- apply, upload, close --------------------------------------------------------

    void failedUploadKeepsThePageDirty()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Drivers"));
        s.changeAField();
        s.prompts->clear();
        s.host->apply(kPage);
        deliverReply(s.page, QStringLiteral("upload"), 1, kInputsA, QStringLiteral("disk full"));
        deliverReply(s.page, QStringLiteral("upload"), 0, kProcDefA);
        QCOMPARE(s.prompts->count(zelk::prompt::Kind::Critical) + s.prompts->count(zelk::prompt::Kind::Warning)
                     + s.prompts->count(zelk::prompt::Kind::Information),
                 1);
        QVERIFY(s.prompts->log().first().contains(QStringLiteral("Error")));
        QVERIFY(s.host->isDirty(kPage));
    }

    // --- replies -------------------------------------------------------------------

    void readOnlyProcessFileIsReadButNotUploaded()
    {
        Session s;
        s.host->seedLock(kProcDefA);
        QVERIFY(s.openA());
        QCOMPARE(s.list("heldFiles"), QStringList{kProcDefA});
        QCOMPARE(s.list("lockedFiles"), QStringList());
        s.openModule(QStringLiteral("Drivers"));
        s.changeAField();
        const int m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("syncDirUpload ") + kInputsA});
        QVERIFY(s.prompted().filter(QStringLiteral("\"Lock\"")).size() == 1);
    }

    // --- the module list ----------------------------------------------------------

    void duplicateNamingAndDb()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Upper"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Copy 1 of Upper"));
        s.openModule(QStringLiteral("Upper"));
        s.action("duplicate")->trigger();
        QCOMPARE(s.prop("currentModuleName"), QStringLiteral("Copy 2 of Upper"));
        QCOMPARE(s.prop("currentModuleFile"), kInputsA + QStringLiteral("/al_acq_0004.cfg"));
        s.host->apply(kPage);
        s.host->pump();
        // The copies keep "db".
        QCOMPARE(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0004.cfg")),
                 moduleText(QStringLiteral("Copy 2 of Upper"), kTool, {}, "linkguarddb"));
        // A copy holds the inputs of the module copied.
        s.openModule(QStringLiteral("Drivers"));
        s.action("duplicate")->trigger();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(QString::fromLatin1(s.fx.readRepository(kInputsA + QStringLiteral("/al_acq_0005.cfg"))).split(QLatin1Char('\n')),
                 QString::fromLatin1(moduleText(QStringLiteral("Copy 1 of Drivers"), kTool, kDriverInputs)).split(QLatin1Char('\n')));
    }

    void rescanFollowsTheFolder()
    {
        Session s;
        QVERIFY(s.openA());
        s.openModule(QStringLiteral("Drivers"));
        // One file gone, the open one taken over by the device-input page,
        // one new.
        QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + kInputsA + QStringLiteral("/AL_ACQ_0007.CFG")));
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0001.cfg"),
                              moduleText(QStringLiteral("Drivers"), kInputTool, {}, "inwatch"));
        s.fx.writeWorkingCopy(kInputsA + QStringLiteral("/al_acq_0010.cfg"), moduleText(QStringLiteral("Ten"), kTool));
        s.pick(QStringLiteral("A"));
        QCOMPARE(s.modules().join(QLatin1Char(',')), QStringLiteral("Ten|al_acq_0010.cfg"));
        QCOMPARE(s.fileList()->topLevelItemCount(), 1);
        // The page shows no module it no longer lists.
        QCOMPARE(s.prop("currentModuleFile"), QString());
        QVERIFY(!s.action("delete")->isEnabled());
    }
};

QTEST_MAIN(TestLinkguardPage)
#include "tst_page.moc"
