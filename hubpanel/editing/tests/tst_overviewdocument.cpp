// The overview's document without a page: what a system needs, the module
// files it takes, each new system's check-out counting its own replies in
// any order, and what Apply uploads.

#include "hubpanel/editing/overviewdocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace hubpanel;
using Step = OverviewDocument::Step;

// Lets the expected steps be stored as a data column.
Q_DECLARE_METATYPE(QList<int>)

namespace {

// A new system's folder, used for every check-out case.
const QString kQuarry = QStringLiteral("config/alarms/Quarry");
// The two module folders that needs asks for system North.
const QString kInputs = QStringLiteral("config/alarms/North/inputs");
const QString kOutputs = QStringLiteral("config/alarms/North/outputs");

} // namespace

// The test class runs OverviewDocument alone, without any page or host.
class TestDocument : public QObject
{
    Q_OBJECT

private slots:
    void needs();
    void checkoutSteps_data();
    void checkoutSteps();
    void moduleFiles_data();
    void moduleFiles();
    void uploadsMadeFoldersInLockOrder();
};

void TestDocument::needs()
{
    OverviewDocument document(QDir::tempPath());
    const QList<zelk::PageDocument::Request> north = document.needs(QStringLiteral("North"));
    QCOMPARE(north.size(), 2);
    QCOMPARE(north.at(0).word, QStringLiteral("syncDirDownload"));
    QCOMPARE(north.at(0).path, kInputs);
    QVERIFY(north.at(0).isDir);
    QCOMPARE(north.at(1).path, kOutputs);
    // An empty name, "..", and names containing "/" or ":" all give no requests.
    for (const char *bad : {"", "..", "a/b", "a:b"})
        QVERIFY(document.needs(QString::fromLatin1(bad)).isEmpty());
}

// Replies of one check-out, in the order they come: "done", "granted",
// "refused", "failed"; the step each one asks of the page.
void TestDocument::checkoutSteps_data()
{
    QTest::addColumn<bool>("asked");
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QList<int>>("steps");

    // Steps are compared as ints so that a mismatch prints as a plain list.
    const int n = int(Step::Nothing), make = int(Step::Make), back = int(Step::GiveBack);
    QTest::newRow("done, granted") << true << QStringList {"done", "granted"} << QList<int> {n, make};
    QTest::newRow("granted, done") << true << QStringList {"granted", "done"} << QList<int> {n, make};
    QTest::newRow("done twice") << true << QStringList {"done", "done", "granted"} << QList<int> {n, n, make};
    QTest::newRow("granted twice") << true << QStringList {"granted", "granted", "done"} << QList<int> {n, n, make};
    QTest::newRow("done after made") << true << QStringList {"done", "granted", "done", "granted"}
                                     << QList<int> {n, make, n, n};
    // The first Nothing comes from the loop's default, since checkoutRefused returns no step. The
    // late grant then gets GiveBack, and the done after it finds the check-out closed.
    QTest::newRow("refused, then granted") << true << QStringList {"refused", "granted", "done"}
                                           << QList<int> {n, back, n};
    // A failure before any grant returns Nothing, and the lock that comes afterwards is given
    // back.
    QTest::newRow("failed, then granted") << true << QStringList {"failed", "granted"} << QList<int> {n, back};
    // The failure after the grant gives back once. The second grant and the done find the
    // check-out closed and granted, so both return Nothing.
    QTest::newRow("granted, then failed") << true << QStringList {"granted", "failed", "granted", "done"}
                                          << QList<int> {n, back, n, n};
    QTest::newRow("failed twice") << true << QStringList {"granted", "failed", "failed"} << QList<int> {n, back, n};
    // Without checkoutAsked no reply has an entry, so each one returns Nothing.
    QTest::newRow("not asked") << false << QStringList {"done", "granted", "failed"} << QList<int> {n, n, n};
}

void TestDocument::checkoutSteps()
{
    QFETCH(bool, asked);
    QFETCH(QStringList, replies);
    QFETCH(QList<int>, steps);

    OverviewDocument document(QDir::tempPath());
    if (asked)
        document.checkoutAsked(kQuarry);
    QCOMPARE(document.isCheckout(kQuarry), asked);
    QList<int> got;
    for (const QString &r : replies) {
        // Starts as Nothing so that a refusal, which returns no step, records Nothing.
        Step step = Step::Nothing;
        if (r == QLatin1String("done"))
            step = document.checkoutDone(kQuarry);
        else if (r == QLatin1String("granted"))
            step = document.checkoutGranted(kQuarry);
        else if (r == QLatin1String("failed"))
            step = document.checkoutFailed(kQuarry);
        else
            document.checkoutRefused(kQuarry);
        got << int(step);
    }
    QCOMPARE(got, steps);
    // Asked again: the new check-out counts its own replies.
    document.checkoutAsked(kQuarry);
    QCOMPARE(document.checkoutGranted(kQuarry), Step::Nothing);
    QCOMPARE(document.checkoutDone(kQuarry), Step::Make);
}

// A file a folder transfer brought becomes a record only when it is a
// module file of that very folder.
void TestDocument::moduleFiles_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("kind");

    // Only the first two rows give records. Each row after them expects kind None and no record in
    // either list.
    QTest::newRow("input") << kInputs << kInputs + "/al_acq_0001.cfg" << int(ModuleKind::Input);
    QTest::newRow("output") << kOutputs << kOutputs + "/al_out_0002.cfg" << int(ModuleKind::Output);
    QTest::newRow("output name in inputs") << kInputs << kInputs + "/al_out_0002.cfg" << int(ModuleKind::None);
    // An inputs file reported by a transfer of outputs is rejected because the folders differ.
    QTest::newRow("other folder") << kOutputs << kInputs + "/al_acq_0001.cfg" << int(ModuleKind::None);
    QTest::newRow("process file of a new system") << kQuarry << kQuarry + "/proc_def.cfg" << int(ModuleKind::None);
    QTest::newRow("not a module name") << kInputs << kInputs + "/notes.txt" << int(ModuleKind::None);
}

void TestDocument::moduleFiles()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(int, kind);

    QTemporaryDir root;
    // takeModuleFile reads from the root directory joined with the path, so the file's folder must
    // exist under the temporary root.
    QVERIFY(QDir().mkpath(root.filePath(QFileInfo(path).path())));
    QFile file(root.filePath(path));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The Name and ConfigTool values are what the input case later expects as the record's name
    // and configTool.
    file.write("[System]\nName=Hall\nConfigTool=Home/Alarms/Inputs\n");
    file.close();

    OverviewDocument document(root.path());
    QCOMPARE(int(document.takeModuleFile(folder, path).kind), kind);
    // The bool converts to 1 only for the matching kind, so exactly one record lands in the
    // matching list and none in the other.
    QCOMPARE(document.inputFiles().size(), size_t(kind == int(ModuleKind::Input)));
    QCOMPARE(document.outputFiles().size(), size_t(kind == int(ModuleKind::Output)));
    if (kind == int(ModuleKind::Input)) {
        QCOMPARE(document.inputFiles().find(path)->name, QStringLiteral("Hall"));
        QCOMPARE(document.inputFiles().find(path)->configTool, QStringLiteral("Home/Alarms/Inputs"));
    }
}

// Apply uploads the folders made and not uploaded, in the order their locks
// came; an uploaded one is the repository's.
void TestDocument::uploadsMadeFoldersInLockOrder()
{
    OverviewDocument document(QDir::tempPath());
    QVERIFY(!document.isModified());
    const QString south = QStringLiteral("config/alarms/South");
    zelk::TransferLedger books;
    // Locks are granted in the order South, East, Quarry. East is locked but never made, so it
    // must not be uploaded.
    for (const QString &dir : {south, QStringLiteral("config/alarms/East"), kQuarry})
        books.dirLockGranted(dir);
    // Quarry is made before South, yet uploads must follow lock order: South first.
    document.made(kQuarry);
    document.made(south);
    QVERIFY(document.isModified());
    // The flag passed as saved has no effect on the result.
    QList<zelk::PageDocument::Upload> uploads = document.uploads(books, true);
    QCOMPARE(uploads.size(), 2);
    QCOMPARE(uploads.at(0).path, south);
    QVERIFY(uploads.at(0).isDir);
    QCOMPARE(uploads.at(1).path, kQuarry);
    QStringList made = document.madeSystems();
    // Sorted because madeSystems follows set order.
    made.sort();
    QCOMPARE(made, QStringList({"Quarry", "South"}));
    // After its upload, South drops out of the uploads while Quarry stays.
    document.uploaded(south);
    uploads = document.uploads(books, true);
    QCOMPARE(uploads.size(), 1);
    QCOMPARE(uploads.at(0).path, kQuarry);
    document.uploaded(kQuarry);
    QVERIFY(!document.isModified());
    QVERIFY(document.madeSystems().isEmpty());
}

QTEST_GUILESS_MAIN(TestDocument)
#include "tst_overviewdocument.moc"
