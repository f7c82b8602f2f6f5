// The device-output page's steps on its open output without a page: which
// locks reading, copying, renaming and the template manager ask for, which
// exports a save or a delete leaves due, a copy that reads its templates
// where the output it came from has them, and whether the rows count as
// read for the system open now.
#include "slotcast/editing/outputeditor.h"

#include "config_alarm_utilities/tests/file_bytes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace slotcast;

namespace {

const QString kModule = QStringLiteral("config/alarms/S1/outputs/al_out_0001.cfg");
const QString kCopy = QStringLiteral("config/alarms/S1/outputs/al_out_0002.cfg");
const QString kProcDef = QStringLiteral("config/alarms/S1/proc_def.cfg");
const QString kOwn = QStringLiteral("config/devicetypes/S1_OutA.xml");
const QString kAmp = QStringLiteral("config/devicetypes/S1_OutA_amp.xml");

// A working copy with S1's process file, the output OutA (P1 on slot 5,
// the template amp over AMP1) and, when `described`, amp's description.
struct Tree
{
    QTemporaryDir dir;
    OutputAt open{QStringLiteral("S1"), kModule, QStringLiteral("OutA")};
    QSet<QString> held;
    QStringList asked;
    OutputEditor editor{dir.path(), {[this] { return open; }, [this](const QString &path) { return held.contains(path); },
                                      [this](const QString &path) { asked << path; }}};

    explicit Tree(bool described = true)
    {
        write(kProcDef, "[P1]\nGroup=G\n[AMP1_fail]\nGroup=A\n[AMP1_warn]\nGroup=A\n");
        write(kModule, "[System]\nName=OutA\n[ZELK_CONFIG]\nDriver=3\n[Templates]\namp=100,10,'AMP'\n"
                       "[Instances]\namp=AMP1,\n[Process]\nP1=5\n");
        if (described)
            describeAmp(kAmp);
    }
    QString path(const QString &relative) const { return dir.path() + QLatin1Char('/') + relative; }
    void write(const QString &relative, const QByteArray &bytes)
    {
        QVERIFY(QDir().mkpath(QFileInfo(path(relative)).path()));
        QVERIFY(writeAll(path(relative), bytes));
    }
    void describeAmp(const QString &relative)
    {
        write(relative, "<device_description name=\"" + QFileInfo(relative).baseName().toUtf8()
                            + "\"><param name=\"_fail\" slot=\"1\"/><param name=\"_warn\" slot=\"2\"/>"
                              "</device_description>");
    }
    // The rows from the process file, then the module read.
    bool read()
    {
        editor.output().readProcesses(path(kProcDef), false);
        return editor.readModule(path(kModule));
    }
    QStringList names() const { return editor.output().templates().names(); }
    QStringList due() const { return editor.exports().queue().dueList(); }
};

} // namespace

class tst_outputeditor : public QObject
{
    Q_OBJECT

private slots:
    // A template read asks its description's lock and claims its rows; one
    // whose description has not come is kept as its lines until the folder
    // synchronised and it is there. Kept ones are tried again only while an
    // output is open (the rows are told then).
    void templatesRead()
    {
        Tree t(false);
        QVERIFY(t.read());
        QCOMPARE(t.names(), QStringList());
        QCOMPARE(t.editor.output().templates().kept().size(), 1);
        QVERIFY(t.asked.isEmpty());
        QVERIFY(t.editor.resolveKeptTemplates());   // tried: not there yet
        QCOMPARE(t.editor.output().templates().kept().size(), 1);

        t.describeAmp(kAmp);
        t.editor.synced = true;
        t.open.path.clear();
        QVERIFY(!t.editor.resolveKeptTemplates());   // no output open
        t.open.path = kModule;
        QVERIFY(t.editor.resolveKeptTemplates());
        QCOMPARE(t.names(), QStringList{"amp"});
        QCOMPARE(t.asked, QStringList{kAmp});
        const SlotModel &rows = t.editor.output().table().model();
        const int fail = t.editor.output().table().order().findProcess(QStringLiteral("AMP1_fail"));
        QVERIFY(!rows.isSelectable(fail));
        QVERIFY(!t.editor.resolveKeptTemplates());   // none kept any more
    }

    // What the locks held enable, as "new copy delete rename edit
    // templates" (each 0 or 1); the rows are read from the process file.
    void enabledByTheLocks_data()
    {
        QTest::addColumn<bool>("folder");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("enabled");
        const QStringList lists{"config/devicetypes.xml", "config/instances.xml"};
        QTest::newRow("everything") << true << lists + QStringList{kOwn} << true << true << "1 1 1 1 1 1";
        QTest::newRow("no folder lock") << false << lists + QStringList{kOwn} << true << true << "0 0 0 0 0 1";
        QTest::newRow("one list file") << true << QStringList{lists.first(), kOwn} << true << true << "0 0 0 0 0 1";
        QTest::newRow("no description") << true << lists << true << true << "1 1 0 0 0 1";
        QTest::newRow("not read") << true << lists + QStringList{kOwn} << true << false << "1 0 1 0 0 1";
        QTest::newRow("none open") << true << lists + QStringList{kOwn} << false << false << "1 0 0 0 0 1";
    }
    void enabledByTheLocks()
    {
        QFETCH(bool, folder);
        QFETCH(QStringList, held);
        QFETCH(bool, open);
        QFETCH(bool, readable);
        QFETCH(QString, enabled);
        Tree t;
        QVERIFY(t.read());
        t.held = QSet<QString>(held.begin(), held.end());
        if (!open)
            t.open.path.clear();
        const OutputEditor::Enabled on = t.editor.enabled(folder, readable);
        QStringList got;
        for (const bool b : {on.newOutput, on.copy, on.remove, on.rename, on.edit, on.templates})
            got << QString::number(int(b));
        QCOMPARE(got.join(QLatin1Char(' ')), enabled);
        // Before the process file, no template manager.
        t.open.system = QStringLiteral("S2");
        QVERIFY(!t.editor.enabled(folder, readable).templates);
    }

    // The rows count as read for the system open now only.
    void processesReadOfTheOpenSystem()
    {
        Tree t;
        QVERIFY(!t.editor.processesRead());
        QVERIFY(t.read());
        QVERIFY(t.editor.processesRead());
        t.open.system = QStringLiteral("S2");
        QVERIFY(!t.editor.processesRead());
    }

    // A save notes the open output's export only when asked to and only
    // when it was written; a delete forgets it.
    void savesAndExports_data()
    {
        QTest::addColumn<bool>("withExport");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("due");
        QTest::newRow("saved with its export") << true << true << QStringList{kModule};
        QTest::newRow("saved without") << false << true << QStringList();
        QTest::newRow("not written") << true << false << QStringList();
    }
    void savesAndExports()
    {
        QFETCH(bool, withExport);
        QFETCH(bool, writable);
        QFETCH(QStringList, due);
        Tree t;
        QVERIFY(t.read());
        const QString full = writable ? t.path(QStringLiteral("own/al_out_0001.cfg")) : t.path("none/none/x.cfg");
        QVERIFY(QDir().mkpath(t.path(QStringLiteral("own"))));
        QString error;
        QCOMPARE(t.editor.save(full, {QStringLiteral("OutA"), QStringLiteral("slotcast"), QStringLiteral("S1"), false, 4},
                               withExport, &error),
                 writable);
        QCOMPARE(error.isEmpty(), writable);
        QCOMPARE(t.due(), due);
        QVERIFY(!t.editor.runAppliedExports([](const ExportNotice &) { QFAIL("nothing applied waits"); }));
        QCOMPARE(t.editor.exportsDue(), !due.isEmpty());
        t.editor.moduleDeleted(kModule);
        QCOMPARE(t.due(), QStringList());
        QCOMPARE(t.names(), QStringList());
    }

    // A copy is the open output under the infodriver number given, with its
    // templates; until it is exported it reads their descriptions under the
    // ids of the output it came from, and asks the locks of its own.
    void copyReadsItsSourcesDescriptions()
    {
        Tree t;
        t.editor.synced = true;
        QVERIFY(t.read());
        t.asked.clear();
        OutputEditor::Copy copy = t.editor.copy(9);
        QCOMPARE(copy.content.driver, 9);
        QCOMPARE(copy.content.templateLines, QStringList{"amp=100,10,'AMP'"});
        QCOMPARE(int(copy.templates.size()), 1);
        QCOMPARE(copy.sourceIds, QStringList{"S1_OutA"});
        QCOMPARE(copy.rows.size(), 3);

        t.editor.copyMade(kCopy, QStringLiteral("Copy 1 of OutA"), copy.sourceIds);
        t.open = {QStringLiteral("S1"), kCopy, QStringLiteral("Copy 1 of OutA")};
        t.editor.output().forgetModule();
        t.editor.loadTemplates(copy.content.templateLines, copy.content.instanceLines);
        QCOMPARE(t.names(), QStringList{"amp"});
        QCOMPARE(t.editor.output().templates().kept().size(), 0);
        QCOMPARE(t.asked, QStringList{"config/devicetypes/S1_Copy 1 of OutA_amp.xml"});
    }

    // The locks a rename and the template manager ask: the descriptions
    // under the new ids, the output's own first; nothing for the same ids.
    void locksOfNewIds()
    {
        Tree t;
        t.editor.synced = true;
        QVERIFY(t.read());
        t.asked.clear();
        t.editor.noteRename(QStringLiteral("S1_OutA"), QStringLiteral("S1_OutA"));
        QVERIFY(t.asked.isEmpty());
        t.editor.noteRename(QStringLiteral("S1_OutA"), QStringLiteral("S1_OutB"));
        QCOMPARE(t.asked, (QStringList{"config/devicetypes/S1_OutB.xml", "config/devicetypes/S1_OutB_amp.xml"}));

        t.asked.clear();
        TemplateDict edited = t.editor.output().templates().copy();
        edited[QStringLiteral("fan")] = std::make_unique<devTemplate>(QStringLiteral("fan=1,2,'FAN'"));
        QCOMPARE(t.editor.templateNameCheck()(QStringLiteral("fan")), QString());
        t.editor.adoptTemplates(std::move(edited), QStringLiteral("S1_OutA"));
        QCOMPARE(t.names(), (QStringList{"amp", "fan"}));
        QCOMPARE(t.asked, (QStringList{kAmp, "config/devicetypes/S1_OutA_fan.xml"}));
    }
};

QTEST_GUILESS_MAIN(tst_outputeditor)
#include "tst_outputeditor.moc"
