// A page's host session without a page: the commands it sends, what it
// holds and tells the page, Apply's order and when it says "clean", over a
// small document, whatever order the host's replies come in (natural,
// locks first, or shuffled).

#include "config_alarm_utilities/hostsession.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace zelk;

namespace {

const QString kFile = QStringLiteral("config/alarms/North/proc_def.cfg");
const QString kDir = QStringLiteral("config/alarms/North/outputs");
const QString kOut1 = kDir + QStringLiteral("/al_out_0001.cfg");
const QString kOut2 = kDir + QStringLiteral("/al_out_0002.cfg");
const QString kSynced = QStringLiteral("config/devicetypes");

// A document whose answers the test sets.
class FakeDocument : public PageDocument
{
public:
    QList<Request> wanted;
    QList<Upload> toUpload;
    bool saveResult = true;
    QStringList known;
    QStringList loaded;
    int saves = 0;
    int appliedCount = 0;
    bool uploadsAskedUnsaved = false;
    QStringList unsavedFolders;   // saveFolder fails for these
    QStringList savedFolders;

    QList<Request> needs(const QString &) const override { return wanted; }
    void load(const QString &path) override { loaded << path; }
    bool save() override
    {
        ++saves;
        return saveResult;
    }
    bool isModified() const override { return false; }
    bool saveFolder(const QString &dir) override
    {
        savedFolders << dir;
        return !unsavedFolders.contains(dir);
    }
    QList<Upload> uploads(const TransferLedger &, bool saved) const override
    {
        const_cast<FakeDocument *>(this)->uploadsAskedUnsaved = !saved;
        return toUpload;
    }
    bool knownWithoutDownload(const QString &path) const override { return known.contains(path); }
    void applied() override { ++appliedCount; }

    void change() { emit changed(); }
};

config_plugin_reply reply(const QString &op, int status, const QString &value, const QString &error = {})
{
    config_plugin_reply r;
    r.op = op;
    r.status = config_plugin_reply::Status(status);
    r.value = value;
    r.error = error;
    return r;
}

// A session over a fresh working copy, recording what it sends and tells.
struct Rig
{
    QTemporaryDir root;
    HostSession session;
    FakeDocument document;
    QStringList commands;   // "word arg"
    QStringList events;     // "signal path"

    explicit Rig(const TransferPolicy &policy = TransferPolicy {0, 3, QStringLiteral("test::")})
        : session(root.path(), policy)
    {
        session.setDocument(&document);
        QObject::connect(&session, &HostSession::command, [this](const QString &w, const QString &a) {
            commands << (a.isEmpty() ? w : w + ' ' + a);
        });
        QObject::connect(&session, &HostSession::fileArrived, [this](const QString &p, bool ro) {
            events << (ro ? "arrived(ro) " : "arrived ") + p;
        });
        QObject::connect(&session, &HostSession::folderFileArrived,
                         [this](const QString &d, const QString &p) { events << "inFolder " + d + ' ' + p; });
        QObject::connect(&session, &HostSession::dirLoaded, [this](const QString &d) { events << "loaded " + d; });
        QObject::connect(&session, &HostSession::downloadFailed,
                         [this](const QString &p, const config_plugin_reply &) { events << "failed " + p; });
        QObject::connect(&session, &HostSession::lockGranted, [this](const QString &p, bool isDir) {
            events << (isDir ? "lockedDir " : "locked ") + p;
        });
        QObject::connect(&session, &HostSession::lockRefused,
                         [this](const QString &p, const config_plugin_reply &) { events << "refused " + p; });
        QObject::connect(&session, &HostSession::uploadFailed,
                         [this](const QString &p, const QString &e) { events << "uploadFailed " + p + ' ' + e; });
        QObject::connect(&session, &HostSession::folderNotUploaded, [this](const QString &d, const QStringList &n) {
            events << "notUploaded " + d + ' ' + n.join(',');
        });
        QObject::connect(&session, &HostSession::cleaned, [this] { events << "cleaned"; });
        QObject::connect(&session, &HostSession::systemNames, [this](const QString &n) { events << "systems " + n; });
        QObject::connect(&session, &HostSession::otherReply,
                         [this](const config_plugin_reply &r) { events << "other " + r.op; });
    }

    // Writes a file of the working copy.
    void put(const QString &path)
    {
        QDir().mkpath(QFileInfo(root.filePath(path)).path());
        QFile f(root.filePath(path));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x\n");
    }

    // One reply in short form: "op status value [error]".
    void play(const QStringList &replies)
    {
        for (const QString &line : replies) {
            const QStringList p = line.split(' ');
            session.commandReply(reply(p.at(0), p.at(1).toInt(), p.value(2), p.value(3)));
        }
    }

    QStringList takeCommands() { return std::exchange(commands, {}); }

    // The page checks out the process file and the outputs folder; what
    // it sent is taken.
    QStringList checkOut()
    {
        session.askFile("checkoutFile", kFile);
        session.askDir("checkoutDir", kDir);
        return takeCommands();
    }
};

// The same replies in the orders a host may give them: as the host sends
// them, its locks first, last first, and shuffled with fixed seeds.
QList<QPair<QString, QStringList>> orders(const QStringList &natural)
{
    QList<QPair<QString, QStringList>> all {{"natural", natural}};
    QStringList lockFirst = natural;
    std::stable_partition(lockFirst.begin(), lockFirst.end(),
                          [](const QString &r) { return r.startsWith("lock "); });
    all.append({"lock-first", lockFirst});
    QStringList reversed = natural;
    std::reverse(reversed.begin(), reversed.end());
    all.append({"reversed", reversed});
    for (quint32 seed : {1u, 7u, 42u}) {
        QStringList shuffled = natural;
        QRandomGenerator gen(seed);
        std::shuffle(shuffled.begin(), shuffled.end(), gen);
        all.append({"shuffled " + QString::number(seed), shuffled});
    }
    return all;
}

} // namespace

class tst_HostSession : public QObject
{
    Q_OBJECT

private slots:
    void heldByEveryOrder_data();
    void heldByEveryOrder();
    void knownFilesHoldWithoutTheirDownload();
    void onlyWhatWasAskedIsTaken_data();
    void onlyWhatWasAskedIsTaken();
    void requestsAskOnlyWhatIsNotThere();
    void dirtyOnceCleanWhenEveryUploadSucceeded_data();
    void dirtyOnceCleanWhenEveryUploadSucceeded();
    void applyUploadsOnlyWhatIsHeld();
    void aFolderGoesUpOnlyWhole_data();
    void aFolderGoesUpOnlyWhole();
    void aFolderTheDocumentCouldNotSaveStaysDown();
    void missingFilesAreAskedAgainWhenTheFolderIsRequested();
    void closeGivesEveryLockBack();
    void systemsAndOtherReplies();
    void eachUploadAnsweredIsTold();
    void cleanAtOnceWhenNothingWasSent_data();
    void cleanAtOnceWhenNothingWasSent();
    void givenBackLocks_data();
    void givenBackLocks();
    void changeSentAtOnce();
    void unaskedReportedByPolicy_data();
    void unaskedReportedByPolicy();
    void awaitedUntilArrivedOrLockAnswered_data();
    void awaitedUntilArrivedOrLockAnswered();
    void readOnlyNoticeOncePerPath();
};

// What the page holds after a checkout of a file and of a folder, and the
// locks it gives back, is the same in every order of the replies.
void tst_HostSession::heldByEveryOrder_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("held");
    QTest::addColumn<bool>("dirHeld");
    QTest::addColumn<QStringList>("unlocks");

    const QList<QPair<const char *, QPair<QStringList, QPair<QStringList, bool>>>> cases {
        {"file and folder arrive and are locked",
         {{"download 0 " + kFile, "lock 0 " + kFile, "download 0 " + kOut1, "download 3 " + kDir, "lock 0 " + kDir},
          {{kFile}, true}}},
        {"file read only: its lock was refused",
         {{"download 2 " + kFile, "lock 1 " + kFile + " user", "download 3 " + kDir, "lock 0 " + kDir},
          {{}, true}}},
        {"folder lock refused",
         {{"download 0 " + kFile, "lock 0 " + kFile, "download 3 " + kDir, "lock 1 " + kDir + " user"},
          {{kFile}, false}}},
        {"file not in the repository, lock granted",
         {{"download 1 " + kFile + " missing", "lock 0 " + kFile, "download 3 " + kDir, "lock 0 " + kDir},
          {{}, true}}},
    };
    for (const auto &c : cases) {
        const QStringList &natural = c.second.first;
        // The lock of a file whose download failed goes back once, in any
        // order.
        const bool failed = natural.first().startsWith("download 1");
        for (const auto &order : orders(natural)) {
            QTest::newRow(qPrintable(QString::fromLatin1(c.first) + " / " + order.first))
                << order.second << c.second.second.first << c.second.second.second
                << (failed ? QStringList {"unlock " + kFile} : QStringList {});
        }
    }
}

void tst_HostSession::heldByEveryOrder()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, held);
    QFETCH(bool, dirHeld);
    QFETCH(QStringList, unlocks);

    Rig rig;
    QCOMPARE(rig.checkOut(), QStringList({"checkoutFile " + kFile, "checkoutDir " + kDir}));
    rig.play(replies);
    QCOMPARE(rig.session.ledger().heldFiles(), held);
    QCOMPARE(rig.session.ledger().isDirLocked(kDir) && rig.session.ledger().isDirLoaded(kDir), dirHeld);
    QCOMPARE(rig.commands, unlocks);
}

// A file the document made (or whose folder was synchronised) is held by
// its lock alone; its failed download counts as arrived and gives nothing
// back.
void tst_HostSession::knownFilesHoldWithoutTheirDownload()
{
    for (const auto &order : orders({"download 1 " + kFile + " missing", "lock 0 " + kFile})) {
        Rig rig;
        rig.document.known << kFile;
        rig.session.askFile("checkoutFile", kFile);
        rig.takeCommands();
        rig.play(order.second);
        QVERIFY2(rig.session.ledger().isHeld(kFile), qPrintable(order.first));
        QVERIFY2(rig.commands.isEmpty(), qPrintable(order.first + ": " + rig.commands.join(", ")));
        QVERIFY2(!rig.events.contains("failed " + kFile), qPrintable(order.first));
    }
    // Known before a lock comes: held at once.
    Rig rig;
    rig.document.known << kFile;
    QVERIFY(rig.session.requestLock(kFile));
    rig.play({"lock 0 " + kFile});
    QVERIFY(rig.session.ledger().isHeld(kFile));
}

// Replies for what the page did not ask for are dropped; a file is named in
// another letter case, a folder only by the page's spelling, a folder's
// file only directly in it.
void tst_HostSession::onlyWhatWasAskedIsTaken_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("file in the host's case") << "download 0 " + kFile.toUpper()
                                             << QStringList {"arrived " + kFile} << QStringList {};
    QTest::newRow("file read only") << "download 2 " + kFile << QStringList {"arrived(ro) " + kFile}
                                    << QStringList {};
    QTest::newRow("lock in the host's case") << "lock 0 " + kFile.toUpper() << QStringList {"locked " + kFile}
                                             << QStringList {};
    QTest::newRow("file of the folder") << "download 0 " + kOut1 << QStringList {"inFolder " + kDir + ' ' + kOut1}
                                        << QStringList {};
    QTest::newRow("file below the folder") << "download 0 " + kDir + "/sub/x.cfg" << QStringList {}
                                           << QStringList {};
    QTest::newRow("file of a folder named alike") << "download 0 " + kDir + "Old/x.cfg" << QStringList {}
                                                  << QStringList {};
    QTest::newRow("folder in another case") << "download 3 " + kDir.toUpper() << QStringList {} << QStringList {};
    QTest::newRow("folder lock in another case") << "lock 0 " + kDir.toUpper() << QStringList {} << QStringList {};
    QTest::newRow("folder done") << "download 3 " + kDir << QStringList {"loaded " + kDir} << QStringList {};
    QTest::newRow("folder failed") << "download 1 " + kDir << QStringList {"failed " + kDir} << QStringList {};
    QTest::newRow("file of the folder failed") << "download 1 " + kOut1 << QStringList {"failed " + kOut1}
                                               << QStringList {};
    QTest::newRow("file of a folder only read failed") << "download 1 " + kSynced + "/a.xml" << QStringList {}
                                                       << QStringList {};
    QTest::newRow("file of a folder only read") << "download 0 " + kSynced + "/a.xml"
                                                << QStringList {"inFolder " + kSynced + ' ' + kSynced + "/a.xml"}
                                                << QStringList {};
    QTest::newRow("file not asked") << "download 0 config/other.cfg" << QStringList {} << QStringList {};
    QTest::newRow("failure not asked") << "download 1 config/other.cfg" << QStringList {} << QStringList {};
    QTest::newRow("lock not asked") << "lock 0 config/other.cfg" << QStringList {} << QStringList {};
    QTest::newRow("path leaving the tree") << "download 0 ../" + kFile << QStringList {} << QStringList {};
    QTest::newRow("lock of a folder only read") << "lock 0 " + kSynced << QStringList {} << QStringList {};
    QTest::newRow("upload not asked") << "upload 0 " + kFile << QStringList {} << QStringList {};
}

void tst_HostSession::onlyWhatWasAskedIsTaken()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, events);
    QFETCH(QStringList, commands);

    Rig rig;
    rig.checkOut();
    rig.session.askDir("syncDirDownload", kSynced);
    rig.takeCommands();
    rig.play({reply});
    QCOMPARE(rig.events, events);
    QCOMPARE(rig.commands, commands);
    QVERIFY(!rig.session.isDirty());
}

// A request asks only for what is not there: a refused lock and a failed
// download are asked again, an arrived download and a loaded folder not; a
// folder whose lock was refused is checked out again.
void tst_HostSession::requestsAskOnlyWhatIsNotThere()
{
    Rig rig;
    const PageDocument::Request download {"downloadFile", kFile, false};
    const PageDocument::Request checkout {"checkoutDir", kDir, true};
    const PageDocument::Request sync {"syncDirDownload", kSynced, true};
    rig.document.wanted = {download, checkout, sync};
    rig.session.requestNeeds("North");
    QCOMPARE(rig.takeCommands(),
             QStringList({"downloadFile " + kFile, "checkoutDir " + kDir, "syncDirDownload " + kSynced}));

    // Failed download, refused folder lock: both asked again.
    rig.play({"download 1 " + kFile + " missing", "download 3 " + kDir, "lock 1 " + kDir + " user",
              "download 3 " + kSynced});
    rig.session.requestNeeds("North");
    QCOMPARE(rig.takeCommands(), QStringList({"downloadFile " + kFile, "checkoutDir " + kDir}));

    // Everything there: nothing asked.
    rig.play({"download 0 " + kFile, "download 3 " + kDir, "lock 0 " + kDir});
    rig.session.requestNeeds("North");
    QCOMPARE(rig.takeCommands(), QStringList());

    // A file's lock: asked once, again only after a refusal; not while
    // held or granted and waiting for the file.
    QVERIFY(rig.session.requestLock(kOut1));
    rig.takeCommands();
    rig.play({"lock 1 " + kOut1 + " user"});
    QVERIFY(rig.session.requestLock(kOut1));
    rig.play({"lock 0 " + kOut1});
    QVERIFY(!rig.session.requestLock(kOut1));
    QCOMPARE(rig.takeCommands(), QStringList({"lock " + kOut1}));
    const PageDocument::Request checkoutFile {"checkoutFile", kOut2, false};
    QVERIFY(rig.session.request(checkoutFile));
    rig.play({"download 0 " + kOut2});
    QVERIFY(rig.session.request(checkoutFile));   // arrived, not held: checked out again
    rig.play({"lock 0 " + kOut2});
    QVERIFY(!rig.session.request(checkoutFile));
}

// "dirty" goes once; "clean" only when every upload of the apply was
// answered with success (a folder's DONE, a file's OK) and nothing changed
// since, and then the document hears applied().
void tst_HostSession::dirtyOnceCleanWhenEveryUploadSucceeded_data()
{
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<bool>("changeBeforeAnswers");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<QStringList>("failures");

    const QStringList ok {"upload 3 " + kDir, "upload 0 " + kFile};
    QTest::newRow("both answered") << true << ok << false << true << QStringList {};
    QTest::newRow("both answered, file first") << true << QStringList {ok.at(1), ok.at(0)} << false << true
                                               << QStringList {};
    QTest::newRow("one answered") << true << QStringList {ok.at(0)} << false << false << QStringList {};
    QTest::newRow("file refused") << true << QStringList {ok.at(0), "upload 1 " + kFile + " full"} << false
                                  << false << QStringList {"uploadFailed " + kFile + " full"};
    QTest::newRow("folder answered OK, not DONE")
        << true << QStringList {"upload 0 " + kDir, ok.at(1)} << false << false
        << QStringList {"uploadFailed " + kDir + " "};
    QTest::newRow("file answered in the host's case")
        << true << QStringList {ok.at(0), "upload 0 " + kFile.toUpper()} << false << true << QStringList {};
    QTest::newRow("changed while uploading") << true << ok << true << false << QStringList {};
    QTest::newRow("not saved") << false << ok << false << false << QStringList {};
}

void tst_HostSession::dirtyOnceCleanWhenEveryUploadSucceeded()
{
    QFETCH(bool, saved);
    QFETCH(QStringList, answers);
    QFETCH(bool, changeBeforeAnswers);
    QFETCH(bool, clean);
    QFETCH(QStringList, failures);

    Rig rig;
    rig.put(kFile);
    rig.checkOut();
    rig.play({"download 0 " + kFile, "lock 0 " + kFile, "download 3 " + kDir, "lock 0 " + kDir});
    rig.takeCommands();
    rig.events.clear();

    rig.document.change();
    rig.document.change();
    QCOMPARE(rig.takeCommands(), QStringList {"dirty"});
    QVERIFY(rig.session.isDirty());

    rig.document.saveResult = saved;
    rig.document.toUpload = {{kDir, true}, {kFile, false}};
    QCOMPARE(rig.session.apply(), saved);
    QCOMPARE(rig.document.saves, 1);
    QCOMPARE(rig.document.uploadsAskedUnsaved, !saved);
    QCOMPARE(rig.takeCommands(), QStringList({"syncDirUpload " + kDir, "uploadFile " + kFile}));
    if (changeBeforeAnswers)
        rig.document.change();
    rig.play(answers);

    QStringList expected = failures;
    if (clean)
        expected << "cleaned";
    QCOMPARE(rig.events, expected);
    QCOMPARE(rig.takeCommands(), clean ? QStringList {"clean"} : QStringList {});
    QCOMPARE(rig.session.isDirty(), !clean);
    QCOMPARE(rig.document.appliedCount, clean ? 1 : 0);

    // The next apply, wholly answered, makes it clean.
    if (!clean) {
        rig.document.saveResult = true;
        rig.session.apply();
        rig.takeCommands();
        rig.play({"upload 3 " + kDir, "upload 0 " + kFile});
        // The first apply's upload still unanswered holds "clean" back
        // until its own answer comes.
        if (rig.session.ledger().pendingUploadCount() > 0) {
            QCOMPARE(rig.takeCommands(), QStringList {});
            rig.play({"upload 0 " + kFile});
        }
        QCOMPARE(rig.takeCommands(), QStringList {"clean"});
        QVERIFY(!rig.session.isDirty());
    }
}

// Apply sends only what the page holds: a folder locked and wholly arrived,
// a file held and in the working copy; in the document's order.
void tst_HostSession::applyUploadsOnlyWhatIsHeld()
{
    Rig rig;
    const QString otherDir = QStringLiteral("config/alarms/South/outputs");
    const QString notLoaded = QStringLiteral("config/alarms/East/outputs");
    const QString readOnly = QStringLiteral("config/instances.xml");
    const QString gone = QStringLiteral("config/devicetypes.xml");
    for (const QString &f : {kFile, readOnly})
        rig.put(f);
    for (const QString &f : {kFile, readOnly, gone})
        rig.session.askFile("checkoutFile", f);
    for (const QString &d : {kDir, otherDir, notLoaded})
        rig.session.askDir("checkoutDir", d);
    rig.play({"download 0 " + kFile, "lock 0 " + kFile, "download 2 " + readOnly, "lock 1 " + readOnly + " user",
              "download 0 " + gone, "lock 0 " + gone, "lock 0 " + otherDir, "download 3 " + otherDir,
              "download 3 " + kDir, "lock 0 " + kDir, "lock 0 " + notLoaded});
    rig.takeCommands();
    // The file "gone" was removed from the working copy meanwhile.
    rig.document.toUpload = {{kDir, true}, {notLoaded, true}, {otherDir, true}, {readOnly, false},
                             {gone, false}, {kFile, false}};
    QVERIFY(rig.session.apply());
    QCOMPARE(rig.takeCommands(),
             QStringList({"syncDirUpload " + kDir, "syncDirUpload " + otherDir, "uploadFile " + kFile}));
    QCOMPARE(rig.session.ledger().pendingUploadCount(), 3);
}

// A folder a file of which did not arrive is never mirrored up without it:
// Apply asks for the file again (for the page's current folder) and sends
// the folder once it came; when it fails again, or is not asked again,
// the folder is not uploaded, the page is told and stays dirty.
void tst_HostSession::aFolderGoesUpOnlyWhole_data()
{
    QTest::addColumn<bool>("askAgain");
    QTest::addColumn<QStringList>("beforeApply");
    QTest::addColumn<QStringList>("applySends");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("thenSends");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<bool>("clean");

    const QString upload = "syncDirUpload " + kDir;
    const QString again = "downloadFile " + kOut1;
    const QString notUploaded = "notUploaded " + kDir + " al_out_0001.cfg";
    QTest::newRow("asked again, arrives") << true << QStringList {} << QStringList {again}
                                          << QStringList {"download 0 " + kOut1, "upload 3 " + kDir}
                                          << QStringList {upload, "clean"} << QStringList {"cleaned"} << true;
    QTest::newRow("asked again, fails again")
        << true << QStringList {} << QStringList {again} << QStringList {"download 1 " + kOut1 + " gone"}
        << QStringList {} << QStringList {notUploaded} << false;
    QTest::newRow("not asked again") << false << QStringList {} << QStringList {} << QStringList {}
                                     << QStringList {} << QStringList {notUploaded} << false;
    QTest::newRow("arrived late, before the apply")
        << false << QStringList {"download 0 " + kOut1} << QStringList {upload} << QStringList {"upload 3 " + kDir}
        << QStringList {"clean"} << QStringList {"cleaned"} << true;
}

void tst_HostSession::aFolderGoesUpOnlyWhole()
{
    QFETCH(bool, askAgain);
    QFETCH(QStringList, beforeApply);
    QFETCH(QStringList, applySends);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, thenSends);
    QFETCH(QStringList, events);
    QFETCH(bool, clean);

    Rig rig;
    rig.checkOut();
    rig.play({"download 0 " + kOut2, "download 1 " + kOut1 + " busy", "download 3 " + kDir, "lock 0 " + kDir});
    QCOMPARE(rig.session.missing().files(), QStringList {kOut1});
    rig.play(beforeApply);
    rig.events.clear();
    rig.document.change();
    rig.takeCommands();

    rig.document.toUpload = {{kDir, true, askAgain}};
    QVERIFY(rig.session.apply());
    QCOMPARE(rig.takeCommands(), applySends);
    rig.play(answers);
    QCOMPARE(rig.takeCommands(), thenSends);
    QStringList seen = rig.events;
    seen.removeAll("failed " + kOut1);
    seen.removeAll("inFolder " + kDir + ' ' + kOut1);
    QCOMPARE(seen, events);
    QCOMPARE(rig.session.isDirty(), !clean);
    QCOMPARE(rig.session.ledger().pendingUploadCount(), 0);
}

// A folder whose kept files the document could not put into the working
// copy does not go up, and the apply fails; the other uploads go.
void tst_HostSession::aFolderTheDocumentCouldNotSaveStaysDown()
{
    Rig rig;
    rig.put(kFile);
    rig.checkOut();
    rig.play({"download 0 " + kFile, "lock 0 " + kFile, "download 3 " + kDir, "lock 0 " + kDir});
    rig.document.change();
    rig.takeCommands();
    rig.document.unsavedFolders << kDir;
    rig.document.toUpload = {{kDir, true}, {kFile, false}};
    QVERIFY(rig.session.apply());
    QCOMPARE(rig.document.savedFolders, QStringList {kDir});
    QCOMPARE(rig.takeCommands(), QStringList {"uploadFile " + kFile});
    rig.play({"upload 0 " + kFile});
    QCOMPARE(rig.takeCommands(), QStringList {});
    QVERIFY(rig.session.isDirty());

    // Taken the next time: up, and clean once answered.
    rig.document.unsavedFolders.clear();
    rig.session.apply();
    QCOMPARE(rig.takeCommands(), QStringList({"syncDirUpload " + kDir, "uploadFile " + kFile}));
    rig.play({"upload 3 " + kDir, "upload 0 " + kFile});
    QCOMPARE(rig.takeCommands(), QStringList {"clean"});
}

// A folder requested again while it is there asks for its missing files
// again (once until they answer); checked out again, it learns them anew.
void tst_HostSession::missingFilesAreAskedAgainWhenTheFolderIsRequested()
{
    Rig rig;
    const PageDocument::Request checkout {"checkoutDir", kDir, true};
    QVERIFY(rig.session.request(checkout));
    rig.play({"download 1 " + kOut1 + " busy", "download 3 " + kDir});
    rig.takeCommands();
    QVERIFY(!rig.session.request(checkout));
    QVERIFY(!rig.session.request(checkout));
    QCOMPARE(rig.takeCommands(), QStringList {"downloadFile " + kOut1});
    rig.play({"download 1 " + kOut1 + " busy"});
    QVERIFY(!rig.session.request(checkout));
    QCOMPARE(rig.takeCommands(), QStringList {"downloadFile " + kOut1});

    // The folder's lock refused: checked out again, nothing missing until
    // its files report again.
    rig.play({"lock 1 " + kDir + " user"});
    QVERIFY(rig.session.request(checkout));
    QCOMPARE(rig.takeCommands(), QStringList {"checkoutDir " + kDir});
    QVERIFY(rig.session.missing().files().isEmpty());
}

// At close the folders go back first, then the files named first, then the
// other held files and locks granted for files that have not arrived.
void tst_HostSession::closeGivesEveryLockBack()
{
    Rig rig;
    const QString list = QStringLiteral("config/devicetypes.xml");
    const QString waiting = QStringLiteral("config/devicetypes/North_a.xml");
    rig.session.askFile("checkoutFile", kFile);
    rig.session.askFile("checkoutFile", list);
    rig.session.requestLock(waiting);
    rig.session.askDir("checkoutDir", kDir);
    rig.play({"download 0 " + kFile, "lock 0 " + kFile, "download 0 " + list, "lock 0 " + list, "lock 0 " + waiting,
              "download 3 " + kDir, "lock 0 " + kDir});
    rig.takeCommands();
    rig.session.releaseLocks({list});
    QCOMPARE(rig.commands,
             QStringList({"unlock " + kDir, "unlock " + list, "unlock " + kFile, "unlock " + waiting}));
}

void tst_HostSession::systemsAndOtherReplies()
{
    Rig rig;
    rig.play({"dir 0 config/alarms North,South", "dir 1 config/alarms why", "navigate 0 x"});
    QCOMPARE(rig.events, QStringList({"systems North,South", "other navigate"}));
}

// Each upload answered with success is told (in the page's spelling, the
// books then saying whether another of the same path still waits), never a
// refused one nor one nobody waits for.
void tst_HostSession::eachUploadAnsweredIsTold()
{
    Rig rig;
    QStringList told;   // "path" and "+ more waiting"
    QObject::connect(&rig.session, &HostSession::uploadSucceeded, [&rig, &told](const QString &path) {
        told << (rig.session.ledger().isUploadPending(path) ? path + " + more waiting" : path);
    });
    rig.put(kFile);
    rig.checkOut();
    rig.play({"download 0 " + kFile, "lock 0 " + kFile, "download 3 " + kDir, "lock 0 " + kDir});
    rig.document.toUpload = {{kDir, true}, {kFile, false}};
    rig.document.change();
    rig.session.apply();
    rig.session.apply();   // the file and the folder pending twice
    rig.play({"upload 0 " + kFile, "upload 1 " + kDir + " full", "upload 0 " + kFile.toUpper(),
              "upload 3 " + kDir, "upload 0 config/other.xml"});
    QCOMPARE(told, QStringList({kFile + " + more waiting", kFile, kDir}));
}

// An apply that sends nothing leaves the page clean at once when the page
// asks (cleanIfDone), unless the save failed or an earlier upload waits.
void tst_HostSession::cleanAtOnceWhenNothingWasSent_data()
{
    QTest::addColumn<bool>("dirty");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("earlierUploadWaits");
    QTest::addColumn<QStringList>("commands");

    QTest::newRow("dirty") << true << true << false << QStringList {"clean"};
    QTest::newRow("never dirty") << false << true << false << QStringList {};
    QTest::newRow("save failed") << true << false << false << QStringList {};
    QTest::newRow("an upload waits") << true << true << true << QStringList {};
}

void tst_HostSession::cleanAtOnceWhenNothingWasSent()
{
    QFETCH(bool, dirty);
    QFETCH(bool, saved);
    QFETCH(bool, earlierUploadWaits);
    QFETCH(QStringList, commands);

    Rig rig;
    rig.put(kFile);
    rig.session.askFile("checkoutFile", kFile);
    rig.play({"download 0 " + kFile, "lock 0 " + kFile});
    if (earlierUploadWaits) {
        rig.document.toUpload = {{kFile, false}};
        rig.session.apply();
        rig.document.toUpload.clear();
    }
    if (dirty)
        rig.document.change();
    rig.takeCommands();
    rig.events.clear();
    rig.document.saveResult = saved;
    QCOMPARE(rig.session.apply(), saved);
    const bool clean = commands.contains("clean") || (!dirty && saved && !earlierUploadWaits);
    QCOMPARE(rig.session.cleanIfDone(), clean);
    QCOMPARE(rig.takeCommands(), commands);
    QCOMPARE(rig.events, clean ? QStringList {"cleaned"} : QStringList {});
    QCOMPARE(rig.document.appliedCount, clean ? 1 : 0);
    QCOMPARE(rig.session.isDirty(), dirty && !clean);
}

// A lock the page gives back at once ("unlock") is not given back again at
// close; the host's answer to an "unlock" frees a folder in the books; a lock
// granted again is given back at close again.
void tst_HostSession::givenBackLocks_data()
{
    QTest::addColumn<QStringList>("after");      // replies after the lock went back
    QTest::addColumn<QStringList>("lockedDirs");
    QTest::addColumn<QStringList>("atClose");

    QTest::newRow("not answered yet") << QStringList {} << QStringList {kDir} << QStringList {"unlock " + kFile};
    QTest::newRow("answered") << QStringList {"unlock 0 " + kDir} << QStringList {}
                              << QStringList {"unlock " + kFile};
    QTest::newRow("answered, then granted again")
        << QStringList {"unlock 0 " + kDir, "lock 0 " + kDir} << QStringList {kDir}
        << QStringList {"unlock " + kDir, "unlock " + kFile};
    QTest::newRow("granted again before the answer")
        << QStringList {"lock 0 " + kDir} << QStringList {kDir} << QStringList {"unlock " + kDir, "unlock " + kFile};
    QTest::newRow("answer for a folder never locked")
        << QStringList {"unlock 0 " + kSynced} << QStringList {kDir} << QStringList {"unlock " + kFile};
}

void tst_HostSession::givenBackLocks()
{
    QFETCH(QStringList, after);
    QFETCH(QStringList, lockedDirs);
    QFETCH(QStringList, atClose);

    Rig rig;
    rig.checkOut();
    rig.session.askDir("syncDirDownload", kSynced);
    rig.play({"download 0 " + kFile, "lock 0 " + kFile, "download 3 " + kDir, "lock 0 " + kDir});
    rig.takeCommands();
    rig.session.giveBack(kDir);
    QCOMPARE(rig.takeCommands(), QStringList {"unlock " + kDir});
    rig.events.clear();
    QObject::connect(&rig.session, &HostSession::unlocked, [&rig](const QString &p) { rig.events << "unlocked " + p; });
    rig.play(after);
    QCOMPARE(rig.session.ledger().lockedDirs(), lockedDirs);
    for (const QString &r : after) {
        if (r.startsWith("unlock "))
            QVERIFY(rig.events.contains("unlocked " + r.section(' ', 2)));
    }
    rig.session.releaseLocks();
    QCOMPARE(rig.takeCommands(), atClose);
}

// A change the page made and sends up at once: its uploads go first, then
// "dirty" (once); their success is told before "clean", and the page is
// clean when they are all answered. A change after it keeps the page dirty.
void tst_HostSession::changeSentAtOnce()
{
    for (const bool changedAfter : {false, true}) {
        Rig rig;
        QObject::connect(&rig.session, &HostSession::uploadSucceeded,
                         [&rig](const QString &p) { rig.events << "uploaded " + p; });
        rig.session.askDir("checkoutDir", kDir);
        rig.session.askDir("checkoutDir", QStringLiteral("config/alarms/South"));
        rig.play({"download 3 " + kDir, "lock 0 " + kDir});
        rig.takeCommands();
        // Not locked: not sent.
        rig.session.applyChange({{kDir, true}, {QStringLiteral("config/alarms/South"), true}});
        QCOMPARE(rig.takeCommands(), QStringList({"syncDirUpload " + kDir, "dirty"}));
        QVERIFY(rig.session.isDirty());
        QCOMPARE(rig.document.saves, 0);
        rig.session.tellDirty();
        QCOMPARE(rig.takeCommands(), QStringList());
        if (changedAfter)
            rig.session.markDirty();
        rig.events.clear();
        rig.play({"upload 3 " + kDir});
        QCOMPARE(rig.events, changedAfter ? QStringList {"uploaded " + kDir}
                                          : QStringList({"uploaded " + kDir, "cleaned"}));
        QCOMPARE(rig.takeCommands(), changedAfter ? QStringList {} : QStringList {"clean"});
        QCOMPARE(rig.session.isDirty(), changedAfter);
    }
}

// A page whose policy says so hears of every failed download and refused
// lock of the tree, also of what it did not ask for; the rest is taken as
// by every page.
void tst_HostSession::unaskedReportedByPolicy_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("file of a folder only read failed") << "download 1 " + kSynced + "/a.xml"
                                                       << QStringList {"failed " + kSynced + "/a.xml"};
    QTest::newRow("failure not asked") << "download 1 config/other.cfg" << QStringList {"failed config/other.cfg"};
    QTest::newRow("lock refused, not asked") << "lock 1 config/other.cfg user"
                                             << QStringList {"refused config/other.cfg"};
    QTest::newRow("lock of a folder only read refused") << "lock 1 " + kSynced + " user"
                                                        << QStringList {"refused " + kSynced};
    QTest::newRow("lock granted, not asked") << "lock 0 config/other.cfg" << QStringList {};
    QTest::newRow("failure leaving the tree") << "download 1 ../x" << QStringList {};
    QTest::newRow("file not asked") << "download 0 config/other.cfg" << QStringList {};
    QTest::newRow("upload not asked, failed") << "upload 1 config/other.cfg full"
                                              << QStringList {"uploadFailed config/other.cfg full"};
    QTest::newRow("upload not asked, OK") << "upload 0 config/other.cfg" << QStringList {};
}

void tst_HostSession::unaskedReportedByPolicy()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, events);

    TransferPolicy policy {0, 3, QStringLiteral("test::")};
    policy.reportUnasked = true;
    Rig rig(policy);
    rig.checkOut();
    rig.session.askDir("syncDirDownload", kSynced);
    rig.takeCommands();
    rig.play({reply});
    QCOMPARE(rig.events, events);
    QVERIFY(rig.commands.isEmpty());
    // The default policy hears of none of them.
    Rig quiet;
    quiet.checkOut();
    quiet.session.askDir("syncDirDownload", kSynced);
    quiet.play({reply});
    QVERIFY(quiet.events.isEmpty());
}

// A file asked for is awaited until it arrives or its lock is answered
// (granted or refused); a failed download alone leaves it awaited (its
// lock answer is still to come). A folder is never awaited.
void tst_HostSession::awaitedUntilArrivedOrLockAnswered_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<bool>("awaited");

    QTest::newRow("nothing yet") << QStringList {} << true;
    QTest::newRow("arrived") << QStringList {"download 0 " + kFile} << false;
    QTest::newRow("arrived read only") << QStringList {"download 2 " + kFile} << false;
    QTest::newRow("arrived in the host's case") << QStringList {"download 0 " + kFile.toUpper()} << false;
    QTest::newRow("lock granted") << QStringList {"lock 0 " + kFile} << false;
    QTest::newRow("lock refused") << QStringList {"lock 1 " + kFile + " user"} << false;
    QTest::newRow("download failed") << QStringList {"download 1 " + kFile + " missing"} << true;
    QTest::newRow("another file") << QStringList {"download 0 " + kOut1, "lock 0 " + kOut1} << true;
}

void tst_HostSession::awaitedUntilArrivedOrLockAnswered()
{
    QFETCH(QStringList, replies);
    QFETCH(bool, awaited);

    Rig rig;
    rig.checkOut();
    QVERIFY(!rig.session.isAwaited(kDir));
    QVERIFY(rig.session.isAwaited(kFile));
    rig.play(replies);
    QCOMPARE(rig.session.isAwaited(kFile), awaited);
    // Asked again: awaited again.
    rig.session.askFile("checkoutFile", kFile);
    QVERIFY(rig.session.isAwaited(kFile));
}

// A page tells the user once per path that changes to it are not saved,
// however often it tries to write it, also after the path's lock came.
void tst_HostSession::readOnlyNoticeOncePerPath()
{
    Rig rig;
    rig.checkOut();
    QVERIFY(rig.session.firstReadOnlyNotice(kDir));
    QVERIFY(!rig.session.firstReadOnlyNotice(kDir));
    QVERIFY(rig.session.firstReadOnlyNotice(kFile));
    rig.play({"download 0 " + kFile, "lock 0 " + kFile});
    QVERIFY(!rig.session.firstReadOnlyNotice(kFile));
    QVERIFY(rig.commands.isEmpty());
}

QTEST_GUILESS_MAIN(tst_HostSession)
#include "tst_host_session.moc"
