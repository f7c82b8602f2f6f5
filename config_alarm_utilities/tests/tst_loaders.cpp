/*
 * Tests the loaders that ask the host for configuration files and folders and record when they
 * have arrived. A recording sender captures each command as text, and two small loader subclasses
 * keep a live count in g_alive, so ownership by the Loaders registry can be checked through
 * deletions. Path tests show that file matching ignores case while folder matching does not.
 * DocumentLoaders tests set a global Document root directory, request through a registry, simulate
 * the host by calling fileArrived, dirDone and fileFailed directly, and reset the root afterwards.
 * The unreadable-list test swaps in a message handler to capture debug lines.
 */
#include "sdk/interfaces.h"
#include "config_alarm_utilities/documentloaders.h"
#include "config_alarm_utilities/loaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace zelk;

namespace {

// Records each command as "op arg" in sending order, so the tests can compare the exact sequence,
// repeats included.
struct Sent : ISendCommand
{
    QStringList lines;
    void sendCommand(const QString &op, const QString &arg) override { lines << op + QLatin1Char(' ') + arg; }
};

// Raised by every TestFile and TestDir constructor and lowered by each destructor, so its value is
// the number of those loaders not yet deleted.
int g_alive = 0;

QStringList g_debugLines;
// Message handler that keeps the text of every message whatever its type; it is only installed
// around the calls whose output is checked.
void keepDebugLine(QtMsgType, const QMessageLogContext &, const QString &text)
{
    g_debugLines << text;
}

// Marks itself loaded on any arrival without looking at the path, so tests of request behaviour do
// not depend on path matching.
struct TestFile : FileLoad
{
    explicit TestFile(const QString &p) : FileLoad(p) { ++g_alive; }
    ~TestFile() override { --g_alive; }
    void fileArrived(const QString &) override { setLoaded(); }
};

// Ignores single files and counts as loaded only once dirDone is called, with any path.
struct TestDir : DirLoad
{
    explicit TestDir(const QString &p) : DirLoad(p) { ++g_alive; }
    ~TestDir() override { --g_alive; }
    void fileArrived(const QString &) override {}
    void dirDone(const QString &) override { setLoaded(); }
};

} // namespace

class tst_loaders : public QObject
{
    Q_OBJECT
private slots:
    // A file loader matches its whole path ignoring case: a shorter path, a longer one or an empty
    // one does not match.
    void fileMatching_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << "config/devicetypes.xml" << true;
        QTest::newRow("upper case") << "CONFIG/DEVICETYPES.XML" << true;
        QTest::newRow("mixed case") << "Config/DeviceTypes.xml" << true;
        QTest::newRow("other file") << "config/instances.xml" << false;
        QTest::newRow("prefix only") << "config/devicetypes" << false;
        QTest::newRow("longer") << "config/devicetypes.xml.bak" << false;
        QTest::newRow("empty") << "" << false;
    }
    void fileMatching()
    {
        QFETCH(QString, path);
        QFETCH(bool, matches);
        // Each row builds its own loader, so no state carries over between rows.
        TestFile f(QStringLiteral("config/devicetypes.xml"));
        QCOMPARE(f.matches(path), matches);
    }

    // The shared reply rule for directories (zelk::replyNamesDirectory,
    // zelk::replyInDirectory), as the loaders apply it.
    void dirMatching_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exactly");
        QTest::addColumn<bool>("contains");
        // The folder's own path is the only path that matches exactly, and it also counts as
        // contained.
        QTest::newRow("itself") << "config/alarms/A/inputs" << true << true;
        QTest::newRow("a file below") << "config/alarms/A/inputs/al_acq_0001.cfg" << false << true;
        QTest::newRow("deeper") << "config/alarms/A/inputs/sub/x" << false << true;
        // inputsOld begins with the folder's text but lies beside it, not below it, so the rule
        // needs a separator after the folder path for contains to hold.
        QTest::newRow("sibling with the same prefix") << "config/alarms/A/inputsOld/x" << false << false;
        QTest::newRow("sibling folder") << "config/alarms/A/inputsOld" << false << false;
        // Unlike file matching, folder matching counts case, so a different letter case fails both
        // checks.
        QTest::newRow("other case") << "config/alarms/a/inputs" << false << false;
        QTest::newRow("other case below") << "CONFIG/alarms/A/inputs/al_acq_0001.cfg" << false << false;
        QTest::newRow("parent") << "config/alarms/A" << false << false;
        // With a trailing slash the path is not the folder exactly, but it is still treated as
        // inside it.
        QTest::newRow("trailing slash") << "config/alarms/A/inputs/" << false << true;
    }
    void dirMatching()
    {
        QFETCH(QString, path);
        QFETCH(bool, exactly);
        QFETCH(bool, contains);
        TestDir d(QStringLiteral("config/alarms/A/inputs"));
        QCOMPARE(d.matchesExactly(path), exactly);
        QCOMPARE(d.contains(path), contains);
    }

    // Before loading, every request sends one command, even if the same loader asked before; once
    // loaded, requests send nothing.
    void requestsUntilLoaded()
    {
        Sent sent;
        TestFile f(QStringLiteral("config/launch.xml"));
        TestDir d(QStringLiteral("config/devicetypes"));
        f.request(&sent);
        f.request(&sent);
        d.request(&sent);
        QCOMPARE(sent.lines, QStringList({"downloadFile config/launch.xml", "downloadFile config/launch.xml",
                                          "syncDirDownload config/devicetypes"}));
        // The upper-case path does not matter here, because TestFile marks itself loaded whatever
        // path it receives.
        f.fileArrived(QStringLiteral("CONFIG/LAUNCH.XML"));
        d.dirDone(d.dirPath());
        sent.lines.clear();
        f.request(&sent);
        d.request(&sent);
        // A null sender after loading sends nothing and must be accepted.
        f.request(nullptr);
        QVERIFY(sent.lines.isEmpty());
        QVERIFY(f.isLoaded());
        QVERIFY(d.isLoaded());
    }

    void registryOwnsItsLoaders()
    {
        // The counter is reset so the checks below count only the loaders made in this test.
        g_alive = 0;
        {
            Loaders loaders;
            auto *f1 = new TestFile(QStringLiteral("a"));
            auto *f2 = new TestFile(QStringLiteral("b"));
            auto *d1 = new TestDir(QStringLiteral("c"));
            loaders.addFileLoad(f1);
            loaders.addFileLoad(f2);
            loaders.addDirLoad(d1);
            QCOMPARE(g_alive, 3);
            QVERIFY(loaders.hasFileLoad(f1));
            QVERIFY(loaders.hasDirLoad(d1));

            loaders.removeFileLoad(f1);          // registered: taken out and deleted
            QCOMPARE(g_alive, 2);
            QCOMPARE(loaders.fileLoadCount(), 1);
            // The remaining loader moves up to index 0 after f1 is removed.
            QCOMPARE(loaders.fileLoadAt(0), f2);

            auto *stray = new TestDir(QStringLiteral("d"));
            loaders.removeDirLoad(stray);        // never added: deleted, list untouched
            QCOMPARE(g_alive, 2);
            QCOMPARE(loaders.dirLoadCount(), 1);

            // Removing null deletes nothing and leaves both lists as they are.
            loaders.removeFileLoad(nullptr);
            loaders.removeDirLoad(nullptr);
            QCOMPARE(g_alive, 2);
        }
        QCOMPARE(g_alive, 0);                    // the registry deleted the rest
    }

    // The device-model loaders as one bundle serving IGetDocuments.
    void documentBundle_data()
    {
        QTest::addColumn<bool>("complex");
        QTest::newRow("with complex specifications") << true;
        QTest::newRow("without") << false;
    }
    void documentBundle()
    {
        QFETCH(bool, complex);
        // QFINDTESTDATA yields an empty string when the fixture folder is not found, and the check
        // stops the test before the global root is set.
        const QString site = QFINDTESTDATA("fixtures/site");
        QVERIFY(!site.isEmpty());
        // The root directory is global state that every Document read uses, so it is set back to
        // empty at the end.
        Document::setRootDirectory(site);
        DocumentLoaders bundle(complex ? DocumentLoaders::ComplexSpecs::With
                                       : DocumentLoaders::ComplexSpecs::Without);
        // Before any request the bundle has made no loaders, so every accessor returns null.
        QVERIFY(!bundle.instances() && !bundle.deviceTypes() && !bundle.launch()
                && !bundle.deviceDescriptions() && !bundle.complexSpecs());
        {
            Loaders registry;
            Sent sent;
            bundle.request(registry, &sent);
            // The expected order: the three list files first, then the descriptions folder, with
            // the complex-instances folder added last only when asked for.
            QStringList expected {"downloadFile config/devicetypes.xml",
                                  "downloadFile config/instances.xml",
                                  "downloadFile config/launch.xml",
                                  "syncDirDownload config/devicetypes"};
            if (complex)
                expected << "syncDirDownload config/complex_instances";
            QCOMPARE(sent.lines, expected);
            QCOMPARE(registry.fileLoadCount(), 3);
            // The registry receives the loaders the bundle makes: three files and one or two
            // folders.
            QCOMPARE(registry.dirLoadCount(), complex ? 2 : 1);
            QCOMPARE(bool(bundle.complexSpecs()), complex);

            // A delivered file is parsed; asked again, only what has not
            // loaded is asked for, and no loader is made twice.
            QCOMPARE(bundle.instancesLoader()->localPath(), QString());
            bundle.instancesLoader()->fileArrived(QStringLiteral("CONFIG/INSTANCES.XML"));
            QVERIFY(bundle.instancesLoader()->isLoaded());
            // It keeps where the delivery put the file.
            QCOMPARE(bundle.instancesLoader()->localPath(), QStringLiteral("CONFIG/INSTANCES.XML"));
            // The fixture's instance list is read on arrival and must hold at least one instance.
            QVERIFY(!bundle.instances()->allInstances().isEmpty());
            bundle.devDescLoader()->dirDone(QStringLiteral("config/devicetypes"));
            sent.lines.clear();
            // The second request sends commands only for loaders not yet loaded, and the unchanged
            // count of 3 shows that no loader is made again.
            bundle.request(registry, &sent);
            expected.removeAll("downloadFile config/instances.xml");
            expected.removeAll("syncDirDownload config/devicetypes");
            QCOMPARE(sent.lines, expected);
            QCOMPARE(registry.fileLoadCount(), 3);
        }
        // The registry deleted its loaders: the bundle forgets them.
        bundle.forget();
        // After forget, the document and its loader both come back null, so no pointer into the
        // deleted loaders is kept.
        QVERIFY(!bundle.instances() && !bundle.instancesLoader());
        Document::setRootDirectory(QString());
    }

    // What the host delivers goes to the bundle's loader of that path: its
    // first arrival makes a document readable (a page shows its inputs
    // again then), a later one is only taken, another path is not the
    // bundle's.
    void deliveriesRouted_data()
    {
        QTest::addColumn<QString>("kind");   // "file", "dir" or "failed"
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("first");      // Delivery (failed: 1 when taken)
        QTest::addColumn<int>("again");
        using D = DocumentLoaders::Delivery;
        QTest::newRow("instance list") << "file" << "config/instances.xml" << int(D::NowLoaded) << int(D::Taken);
        QTest::newRow("launch list") << "file" << "config/launch.xml" << int(D::NowLoaded) << int(D::Taken);
        QTest::newRow("device types") << "file" << "config/devicetypes.xml" << int(D::NowLoaded) << int(D::Taken);
        QTest::newRow("another file") << "file" << "config/alarms/A/proc_def.cfg" << int(D::NotOurs) << int(D::NotOurs);
        QTest::newRow("descriptions") << "dir" << "config/devicetypes" << int(D::NowLoaded) << int(D::Taken);
        QTest::newRow("complex specifications") << "dir" << "config/complex_instances" << int(D::NowLoaded) << int(D::Taken);
        QTest::newRow("another folder") << "dir" << "config/alarms/A/inputs" << int(D::NotOurs) << int(D::NotOurs);
        // For the failed kind the columns hold 1 when the bundle takes the failure and 0 when the
        // path is not one of its own.
        QTest::newRow("a list failed") << "failed" << "config/launch.xml" << 1 << 1;
        QTest::newRow("another file failed") << "failed" << "config/alarms/A/proc_def.cfg" << 0 << 0;
    }
    void deliveriesRouted()
    {
        QFETCH(QString, kind);
        QFETCH(QString, path);
        QFETCH(int, first);
        QFETCH(int, again);
        const QString site = QFINDTESTDATA("fixtures/site");
        QVERIFY(!site.isEmpty());
        Document::setRootDirectory(site);
        DocumentLoaders bundle(DocumentLoaders::ComplexSpecs::With);
        QVERIFY(bundle.fileNames().isEmpty());
        // Before request the bundle has no loader for any path, so even its own list file is
        // NotOurs.
        QCOMPARE(int(bundle.fileArrived(QStringLiteral("config/instances.xml"))),
                 int(DocumentLoaders::Delivery::NotOurs));   // no loader made yet
        Loaders registry;
        Sent sent;
        bundle.request(registry, &sent);
        // fileNames lists only the file paths, not the folders, and only once the loaders exist.
        QCOMPARE(bundle.fileNames(), QStringList({"config/devicetypes.xml", "config/instances.xml",
                                                  "config/launch.xml"}));
        // The same delivery is made twice: the first must give the first column's value, the
        // repeat the second.
        for (int expected : {first, again}) {
            if (kind == QLatin1String("file"))
                QCOMPARE(int(bundle.fileArrived(path)), expected);
            else if (kind == QLatin1String("dir"))
                QCOMPARE(int(bundle.dirDone(path)), expected);
            else
                QCOMPARE(int(bundle.fileFailed(path)), expected);
        }
        // An instance list that arrived is expected to be readable from the fixture.
        if (path == QLatin1String("config/instances.xml"))
            QVERIFY(bundle.instances());
        // A failed launch list leaves launch() null, not an empty document.
        if (kind == QLatin1String("failed") && first)
            QVERIFY(!bundle.launch());
        bundle.forget();
        Document::setRootDirectory(QString());
    }

    // A list that did not arrive, or arrived and cannot be read, is no
    // list: the bundle hands over none (an empty document would make an
    // input lose what its file holds), says so once per loader, and hands
    // the list over once a readable copy arrives.
    void listMissingOrUnreadable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("bad");     // null: the file is missing
        QTest::addColumn<QByteArray>("good");
        // Each good copy is a minimal list with the root its loader expects, so it is readable
        // once it replaces the bad one.
        const QByteArray launch = "<launch><workstation id=\"3\"><application name=\"drv\" arguments=\"4\"/>"
                                  "</workstation></launch>";
        const QByteArray instances = "<instances><instance id=\"pump_a\" type=\"PumpCtl\" ref=\"device=4,offset=0\"/>"
                                     "</instances>";
        const QByteArray types = "<devicetypes><devicetype id=\"PumpCtl\"/></devicetypes>";
        QTest::newRow("launch missing") << "launch" << QByteArray() << launch;
        QTest::newRow("launch broken") << "launch" << QByteArray("<launch><workstation") << launch;
        // Well-formed XML whose root is another list's counts as unreadable, the same as broken
        // XML.
        QTest::newRow("launch wrong root") << "launch" << QByteArray("<instances/>") << launch;
        QTest::newRow("instances missing") << "instances" << QByteArray() << instances;
        QTest::newRow("instances broken") << "instances" << QByteArray("<instances><") << instances;
        // The bytes here are refused by the reader for the device types list.
        QTest::newRow("device types broken") << "devicetypes" << QByteArray("\xff\xfe<") << types;
    }
    void listMissingOrUnreadable()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, bad);
        QFETCH(QByteArray, good);
        QTemporaryDir site;
        QVERIFY(site.isValid());
        QVERIFY(QDir(site.path()).mkpath(QStringLiteral("config")));
        const QString path = site.path() + QStringLiteral("/config/") + file + QStringLiteral(".xml");
        // Truncating lets the good copy fully replace a longer bad one at the same path.
        auto write = [&](const QByteArray &bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(f.write(bytes), bytes.size());
        };
        // With a null bad value no file is written, so the row tests a list that never arrived.
        if (!bad.isNull())
            write(bad);
        Document::setRootDirectory(site.path());
        DocumentLoaders bundle(DocumentLoaders::ComplexSpecs::Without);
        Loaders registry;
        Sent sent;
        bundle.request(registry, &sent);
        // The row's file name picks its loader; any name other than launch or instances falls to
        // the device types loader.
        FileLoad *loader = file == QLatin1String("launch") ? static_cast<FileLoad *>(bundle.launchLoader())
            : file == QLatin1String("instances")           ? static_cast<FileLoad *>(bundle.instancesLoader())
                                                           : static_cast<FileLoad *>(bundle.devTypesLoader());
        // Reports a failed download to the loader chosen by the row, the same way the host would.
        auto failed = [&] {
            if (file == QLatin1String("launch"))
                bundle.launchLoader()->fileFailed();
            else if (file == QLatin1String("instances"))
                bundle.instancesLoader()->fileFailed();
            else
                bundle.devTypesLoader()->fileFailed();
        };
        // True when the bundle hands out a document for the row's list.
        auto handedOver = [&]() -> bool {
            return file == QLatin1String("launch") ? bundle.launch() != nullptr
                : file == QLatin1String("instances") ? bundle.instances() != nullptr
                                                     : bundle.deviceTypes() != nullptr;
        };
        // Asked for, not arrived yet: none.
        QVERIFY(!handedOver());
        // The path the host would report, relative to the root, which also appears in the debug
        // line.
        const QString name = QStringLiteral("config/") + file + QStringLiteral(".xml");
        // Its download failed, or it arrived unreadable: none, and one
        // debug line naming the file, however often that happens.
        g_debugLines.clear();
        // The previous handler is saved and put back right after the three reports, so only their
        // output is captured.
        const QtMessageHandler previous = qInstallMessageHandler(keepDebugLine);
        // The same bad event happens twice; for unreadable rows the failure reported after it
        // still adds no second line.
        for (int i = 0; i < 2; ++i) {
            if (bad.isNull())
                failed();
            else
                loader->fileArrived(name);
        }
        failed();
        qInstallMessageHandler(previous);
        // One line in total, with the text choosing between not arrived and not readable by
        // whether a bad copy was written.
        QCOMPARE(g_debugLines, QStringList{QStringLiteral("Document: ") + name
                                           + (bad.isNull() ? QStringLiteral(" did not arrive")
                                                           : QStringLiteral(" could not be read"))
                                           + QStringLiteral(" - it counts as absent")});
        QVERIFY(!loader->isLoaded());
        QVERIFY(!handedOver());
        // Asked for again, and read once a readable copy arrives.
        sent.lines.clear();
        // After the failures the list is not loaded, so a new request asks for it again.
        bundle.request(registry, &sent);
        QVERIFY(sent.lines.contains(QStringLiteral("downloadFile ") + name));
        // Once a readable copy is on disk, one arrival makes the loader loaded and the bundle hand
        // the list over.
        write(good);
        loader->fileArrived(name);
        QVERIFY(loader->isLoaded());
        QVERIFY(handedOver());
        Document::setRootDirectory(QString());
    }
};

QTEST_GUILESS_MAIN(tst_loaders)
#include "tst_loaders.moc"
