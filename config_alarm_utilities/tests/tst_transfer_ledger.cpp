// The ledger of a page's host transfers, without widgets: which files are
// held, which locks go back, which folders are locked and loaded, and when
// the page goes clean, whatever order the host's replies come in (as the
// host's natural order, locks first, or shuffled).

#include "config_alarm_utilities/transferledger.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace zelk;

namespace {

const QString kProc = QStringLiteral("config/alarms/North/proc_def.cfg");
const QString kDir = QStringLiteral("config/alarms/North/inputs");
const QString kMod = QStringLiteral("config/alarms/North/outputs/al_out_0001.cfg");

// One reply: "arrive", "lock", "refuse" or "fail" of the file, "lockdir" or
// "done" of the folder.
struct Outcome
{
    QStringList held;
    QStringList arrived;
    bool dirLocked = false;
    bool dirLoaded = false;
    int unlocks = 0;
};

Outcome play(const QStringList &events)
{
    TransferLedger ledger;
    Outcome out;
    for (const QString &e : events) {
        if (e == "arrive")
            ledger.fileArrived(kProc);
        else if (e == "lock")
            out.unlocks += ledger.fileLockGranted(kProc) == TransferLedger::LockGrant::GiveBack;
        else if (e == "refuse")
            ledger.lockRefused(kProc);
        else if (e == "fail")
            out.unlocks += ledger.fileFailed(kProc);
        else if (e == "lockdir")
            ledger.dirLockGranted(kDir);
        else if (e == "done")
            ledger.dirLoaded(kDir);
    }
    out.held = ledger.heldFiles();
    out.arrived = ledger.arrivedFiles();
    out.dirLocked = ledger.isDirLocked(kDir);
    out.dirLoaded = ledger.isDirLoaded(kDir);
    return out;
}

// The same replies in the orders a host may give them.
QList<QStringList> orders(const QStringList &natural)
{
    QList<QStringList> all {natural};
    QStringList lockFirst = natural;
    std::stable_partition(lockFirst.begin(), lockFirst.end(), [](const QString &e) {
        return e == "lock" || e == "refuse" || e == "lockdir";
    });
    all << lockFirst;
    for (quint32 seed : {1u, 7u, 42u}) {
        QStringList shuffled = natural;
        QRandomGenerator rng(seed);
        for (qsizetype i = shuffled.size() - 1; i > 0; --i)
            shuffled.swapItemsAt(i, rng.bounded(int(i + 1)));
        all << shuffled;
    }
    return all;
}

} // namespace

class TestTransferLedger : public QObject
{
    Q_OBJECT

private slots:
    void heldWhateverTheOrder_data();
    void heldWhateverTheOrder();
    void refusedAndFailedAreAskedAgain();
    void cleanOnlyWhenEveryUploadSucceeded_data();
    void cleanOnlyWhenEveryUploadSucceeded();
    void uploadAnswersByOwnSpelling();
    void uploadRepliesAsPagesTakeThem();
    void secondApplyAwaitsItsOwnAnswer_data();
    void secondApplyAwaitsItsOwnAnswer();
    void pathsAndNotices();
    void treePaths_data();
    void treePaths();
};

void TestTransferLedger::heldWhateverTheOrder_data()
{
    QTest::addColumn<QStringList>("natural");
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("arrived");
    QTest::addColumn<int>("unlocks");
    QTest::addColumn<bool>("dirLocked");
    QTest::newRow("file and lock") << QStringList {"arrive", "lock", "lockdir", "done"} << true << true << 0 << true;
    QTest::newRow("read only: lock refused") << QStringList {"arrive", "refuse", "done"} << false << true << 0 << false;
    QTest::newRow("lock, file never came") << QStringList {"lock", "fail", "lockdir"} << false << false << 1 << true;
    QTest::newRow("file only") << QStringList {"arrive", "done"} << false << true << 0 << false;
    QTest::newRow("lock only") << QStringList {"lock"} << false << false << 0 << false;
}

void TestTransferLedger::heldWhateverTheOrder()
{
    QFETCH(QStringList, natural);
    QFETCH(bool, held);
    QFETCH(bool, arrived);
    QFETCH(int, unlocks);
    QFETCH(bool, dirLocked);
    for (const QStringList &order : orders(natural)) {
        const Outcome out = play(order);
        const QByteArray where = order.join(' ').toUtf8();
        QVERIFY2(out.held.contains(kProc) == held, where);
        QVERIFY2(out.arrived.contains(kProc) == arrived, where);
        // A lock on a file that did not arrive goes back exactly once.
        QVERIFY2(out.unlocks == unlocks, where);
        QVERIFY2(out.dirLocked == dirLocked, where);
        QVERIFY2(out.dirLoaded == natural.contains("done"), where);
    }
}

void TestTransferLedger::refusedAndFailedAreAskedAgain()
{
    TransferLedger ledger;
    ledger.fileArrived(kProc);
    ledger.lockRefused(kProc);
    ledger.lockRefused(kDir);
    QVERIFY(!ledger.isHeld(kProc));
    QVERIFY(ledger.isRefused(kProc));
    // Chosen again: the refused lock is asked again, once.
    QVERIFY(ledger.takeRefused(kProc));
    QVERIFY(!ledger.isRefused(kProc));
    QVERIFY(!ledger.takeRefused(kProc));
    ledger.forgetFile(kProc);
    QVERIFY(!ledger.hasArrived(kProc));
    // A granted lock forgets the refusal.
    ledger.dirLockGranted(kDir);
    QVERIFY(!ledger.takeRefused(kDir));
    ledger.dirLoaded(kDir);
    ledger.forgetDir(kDir);
    QVERIFY(!ledger.isDirLoaded(kDir));
    // The host's "unlock" answer gives the folder's lock back, once.
    QVERIFY(ledger.isDirLocked(kDir));
    ledger.dirUnlocked(kDir);
    QVERIFY(!ledger.isDirLocked(kDir));
    ledger.dirUnlocked(kDir);
    QVERIFY(ledger.lockedDirs().isEmpty());

    // A failed download is asked for again; it arrives, then its lock holds.
    QVERIFY(!ledger.fileFailed(kProc));
    QVERIFY(ledger.hasFailed(kProc));
    QVERIFY(ledger.takeFailed(kProc));
    ledger.fileArrived(kProc);
    QCOMPARE(ledger.fileLockGranted(kProc), TransferLedger::LockGrant::Held);
    // A held file whose later download fails stays held: its lock is still
    // given back at close.
    QVERIFY(!ledger.fileFailed(kProc));
    QVERIFY(ledger.isHeld(kProc));
}

void TestTransferLedger::cleanOnlyWhenEveryUploadSucceeded_data()
{
    QTest::addColumn<int>("dirStatus");
    QTest::addColumn<int>("fileStatus");
    QTest::addColumn<bool>("changeAfterApply");
    QTest::addColumn<bool>("clean");
    QTest::newRow("both succeed") << 3 << 0 << false << true;
    QTest::newRow("folder fails") << 1 << 0 << false << false;
    QTest::newRow("file fails") << 3 << 1 << false << false;
    QTest::newRow("folder answered OK") << 0 << 0 << false << false;
    QTest::newRow("file answered DONE") << 3 << 3 << false << false;
    QTest::newRow("file read only") << 3 << 2 << false << false;
    QTest::newRow("changed after apply") << 3 << 0 << true << false;
}

void TestTransferLedger::cleanOnlyWhenEveryUploadSucceeded()
{
    QFETCH(int, dirStatus);
    QFETCH(int, fileStatus);
    QFETCH(bool, changeAfterApply);
    QFETCH(bool, clean);
    // The answers in both orders.
    for (const bool fileFirst : {false, true}) {
        TransferLedger ledger;
        ledger.dirLockGranted(kDir);
        ledger.fileArrived(kProc);
        ledger.fileLockGranted(kProc);
        ledger.noteChange();
        QVERIFY(!ledger.isClean());
        ledger.applyStarted();
        ledger.uploadSent(kDir);
        ledger.uploadSent(kProc);
        if (changeAfterApply)
            ledger.noteChange();
        QCOMPARE(ledger.pendingUploadCount(), 2);
        const auto answerDir = [&] { return ledger.uploadAnswered(kDir, dirStatus); };
        const auto answerFile = [&] { return ledger.uploadAnswered(kProc, fileStatus); };
        if (fileFirst) {
            answerFile();
            QVERIFY(!ledger.isClean());   // one still pending
            answerDir();
        } else {
            answerDir();
            QVERIFY(!ledger.isClean());
            answerFile();
        }
        QCOMPARE(ledger.pendingUploadCount(), 0);
        QCOMPARE(ledger.isClean(), clean);
        if (clean)
            continue;
        // The next apply, answered with success, makes the page clean.
        ledger.applyStarted();
        ledger.uploadSent(kDir);
        ledger.uploadSent(kProc);
        QCOMPARE(ledger.uploadAnswered(kDir, 3).what, TransferLedger::Upload::Succeeded);
        QCOMPARE(ledger.uploadAnswered(kProc, 0).what, TransferLedger::Upload::Succeeded);
        QVERIFY(ledger.isClean());
    }

    // Something of an apply not sent keeps the page dirty.
    TransferLedger ledger;
    ledger.dirLockGranted(kDir);
    ledger.noteChange();
    ledger.applyStarted();
    ledger.uploadSent(kDir);
    ledger.uploadDropped(kDir);
    QCOMPARE(ledger.pendingUploadCount(), 0);
    QVERIFY(!ledger.isClean());
    ledger.applyStarted();
    ledger.applyFailed();
    QVERIFY(!ledger.isClean());
}

void TestTransferLedger::uploadAnswersByOwnSpelling()
{
    TransferLedger ledger;
    ledger.dirLockGranted(kDir);
    ledger.applyStarted();
    ledger.uploadSent(kDir);
    ledger.uploadSent(kProc);
    // A file's answer may spell it in another letter case; the page goes on
    // with its own spelling. A folder is named only as the page spells it.
    TransferLedger::UploadAnswer a = ledger.uploadAnswered(kProc.toUpper(), 0);
    QCOMPARE(a.what, TransferLedger::Upload::Succeeded);
    QCOMPARE(a.path, kProc);
    QCOMPARE(ledger.uploadAnswered(kDir.toUpper(), 3).what, TransferLedger::Upload::NotAsked);
    QCOMPARE(ledger.uploadAnswered(kProc, 0).what, TransferLedger::Upload::NotAsked);   // answered once
    a = ledger.uploadAnswered(kDir, 1);
    QCOMPARE(a.what, TransferLedger::Upload::Failed);
    QCOMPARE(a.path, kDir);
    QVERIFY(!ledger.isClean());
}

void TestTransferLedger::uploadRepliesAsPagesTakeThem()
{
    TransferLedger ledger;
    ledger.noteChange();
    ledger.applyStarted();
    ledger.uploadSent(kProc);
    ledger.uploadSent(kMod);
    QStringList failures;
    const auto failed = [&](const QString &path, const QString &error) {
        failures << path + QStringLiteral(": ") + error;
    };
    // Not asked: nothing reported, not clean.
    QVERIFY(!ledger.takeUploadReply(QStringLiteral("config/other.cfg"), 0, QString(), failed));
    // One of two answered: not clean yet; a failure goes to the page under
    // its own spelling, and the page then stays dirty.
    QVERIFY(!ledger.takeUploadReply(kProc.toUpper(), 0, QString(), failed));
    QVERIFY(!ledger.takeUploadReply(kMod, 1, QStringLiteral("refused"), failed));
    QCOMPARE(failures, QStringList {kMod + QStringLiteral(": refused")});

    ledger.applyStarted();
    ledger.uploadSent(kMod);
    QVERIFY(ledger.takeUploadReply(kMod, 0, QString(), failed));
    QCOMPARE(failures.size(), 1);
}

void TestTransferLedger::secondApplyAwaitsItsOwnAnswer_data()
{
    QTest::addColumn<int>("firstStatus");
    QTest::addColumn<int>("secondStatus");
    QTest::addColumn<bool>("clean");
    QTest::newRow("both succeed") << 0 << 0 << true;
    QTest::newRow("the second fails") << 0 << 1 << false;
    QTest::newRow("the first fails") << 1 << 0 << false;
}

// Applied, edited and applied again before the host answered: the same file
// is uploaded twice, and each upload waits for its own answer. The first
// answer leaves the page dirty; a failure of either is shown.
void TestTransferLedger::secondApplyAwaitsItsOwnAnswer()
{
    QFETCH(int, firstStatus);
    QFETCH(int, secondStatus);
    QFETCH(bool, clean);
    TransferLedger ledger;
    ledger.fileArrived(kProc);
    ledger.fileLockGranted(kProc);
    for (int apply = 0; apply < 2; ++apply) {
        ledger.noteChange();
        ledger.applyStarted();
        ledger.uploadSent(kProc);
    }
    QCOMPARE(ledger.pendingUploadCount(), 2);
    QStringList failures;
    const auto failed = [&](const QString &path, const QString &) { failures << path; };
    QVERIFY(!ledger.takeUploadReply(kProc.toUpper(), firstStatus, QString(), failed));
    QVERIFY(ledger.isUploadPending(kProc));
    QCOMPARE(ledger.pendingUploadCount(), 1);
    QCOMPARE(ledger.takeUploadReply(kProc, secondStatus, QStringLiteral("server down"), failed),
             clean);
    QCOMPARE(ledger.isClean(), clean);
    QCOMPARE(failures, clean ? QStringList() : QStringList {kProc});
    QVERIFY(!ledger.isUploadPending(kProc));
    QCOMPARE(ledger.uploadAnswered(kProc, 0).what, TransferLedger::Upload::NotAsked);

    // One of two uploads of a folder dropped: the other still waits.
    ledger.dirLockGranted(kDir);
    ledger.applyStarted();
    ledger.uploadSent(kDir);
    ledger.uploadSent(kDir);
    ledger.uploadDropped(kDir);
    QVERIFY(ledger.isUploadPending(kDir));
    QCOMPARE(ledger.uploadAnswered(kDir, 3).what, TransferLedger::Upload::Succeeded);
    QCOMPARE(ledger.pendingUploadCount(), 0);
    QVERIFY(!ledger.isClean());
}

void TestTransferLedger::pathsAndNotices()
{
    QVERIFY(TransferLedger::isTreePath(kProc));
    QVERIFY(!TransferLedger::isTreePath(QString()));
    QVERIFY(!TransferLedger::isTreePath("config/../etc"));
    QVERIFY(!TransferLedger::isTreePath("/config/alarms"));
    QVERIFY(!TransferLedger::isTreePath("config//alarms"));
    QVERIFY(!TransferLedger::isTreePath("config\\alarms"));
    QVERIFY(!TransferLedger::isTreePath("config/alarms/"));
    QVERIFY(!TransferLedger::isTreePath("config/./alarms"));
    QVERIFY(!TransferLedger::isTreePath("config/al\tarms"));
    QVERIFY(!TransferLedger::isTreePath("config/c:alarms"));

    TransferLedger ledger(TransferPolicy {0, 3, QStringLiteral("ZELK Acq :")});
    QCOMPARE(ledger.policy().debugPrefix, QStringLiteral("ZELK Acq :"));
    QVERIFY(ledger.firstReadOnlyNotice(kProc));
    QVERIFY(!ledger.firstReadOnlyNotice(kProc));
    QVERIFY(ledger.firstReadOnlyNotice(kDir));
}

// A reply's path is taken only when each of its segments is a plain name:
// the refusals, wherever in the path the fault is, and names that only
// look like them.
void TestTransferLedger::treePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("taken");
    const QList<QPair<QString, bool>> rows = {
        {QStringLiteral("a"), true},
        {QStringLiteral("config/alarms/Big/inputs/al_acq_0001.cfg"), true},
        {QStringLiteral("config/.hidden/x"), true},
        {QStringLiteral("config/.../x"), true},
        {QStringLiteral("config/..x/x.."), true},
        {QStringLiteral("config/a.b/c."), true},
        {QStringLiteral("config/alarms/Gr\u00fcn/x"), true},
        {QStringLiteral("..a"), true},
        {QStringLiteral(".a/..b/c..d"), true},
        {QStringLiteral("config/alarms/Big/inputs/al_acq_0001.cfg.."), true},
        {QString(), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("./config"), false},
        {QStringLiteral("../config"), false},
        {QStringLiteral("config/."), false},
        {QStringLiteral("config/.."), false},
        {QStringLiteral("config/../etc"), false},
        {QStringLiteral("config/./alarms"), false},
        {QStringLiteral("/config"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("config/"), false},
        {QStringLiteral("config//alarms"), false},
        {QStringLiteral("config\\alarms"), false},
        {QStringLiteral("config/c:alarms"), false},
        {QStringLiteral("c:"), false},
        {QStringLiteral("config/al\tarms"), false},
        {QStringLiteral("config/al\narms"), false},
        {QStringLiteral("config/a\u007fb"), false},
        {QStringLiteral("config/a\u0001b"), false},
        {QStringLiteral("config/alarms/Big/inputs/al_acq_0001.cf\u001f"), false},
        {QStringLiteral("config/alarms/Big/inp\tuts/al_acq_0001.cfg"), false},
        {QStringLiteral("config/alarms/Big:inputs/al_acq_0001.cfg"), false},
        {QStringLiteral("config/alarms/Big/inputs/al_acq_0001.cfg/.."), false},
        {QStringLiteral("a/b/."), false},
        {QStringLiteral("a/b\\"), false},
        {QStringLiteral(":"), false},
        {QStringLiteral("config/alarms/Big/inputs/al_acq_0001.cfg\u007f"), false},
        {QString(QChar(0)), false},
        {QStringLiteral("config/") + QChar(0) + QStringLiteral("x"), false},
    };
    for (int i = 0; i < rows.size(); ++i) {
        QTest::addRow("%d %s", i, rows.at(i).first.toUtf8().toPercentEncoding("/.:").constData())
            << rows.at(i).first << rows.at(i).second;
    }
}

void TestTransferLedger::treePaths()
{
    QFETCH(QString, path);
    QFETCH(bool, taken);
    QCOMPARE(TransferLedger::isTreePath(path), taken);
}

QTEST_GUILESS_MAIN(TestTransferLedger)
#include "tst_transfer_ledger.moc"
