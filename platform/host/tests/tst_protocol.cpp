// The host's answers to every command word, as the probe plug-in sees them.
#include "sdk/config_plugin_base.h"
#include "platform/host/host.h"
#include "platform/host/script.h"
#include "platform/host/testsupport/file_clock.h"
#include "platform/host/testsupport/file_size_limit.h"
#include "files/atomicsave.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <cstring>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

using namespace zelk::host;

// The menu paths of the probe plug-in's two pages. They are the keys for host calls and the first
// quoted field of every reply line.
static const QString kProbe = QStringLiteral("Home/Test/Probe");
static const QString kSecond = QStringLiteral("Home/Test/Second Probe");

// A small repository of its own, so the expectations do not move when the
// sample tree grows.
static void fillRepository(const Fixture &fx)
{
    // Expectations elsewhere rely on this exact layout. A has proc_def.cfg, A/inputs holds 0001
    // and 0002, and A/inputsOld holds 0009. config/alarms itself holds only readme.txt beside the
    // folders A and B.
    fx.writeRepository(QStringLiteral("config/alarms/A/proc_def.cfg"), "[P1]\nRule=INPUT\nInputs=1,2\n");
    fx.writeRepository(QStringLiteral("config/alarms/A/inputs/al_acq_0001.cfg"), "[System]\nName=one\n");
    fx.writeRepository(QStringLiteral("config/alarms/A/inputs/al_acq_0002.cfg"), "[System]\nName=two\n");
    fx.writeRepository(QStringLiteral("config/alarms/A/inputsOld/al_acq_0009.cfg"), "[System]\nName=old\n");
    // writeRepository writes only files, so B is made empty with mkpath. B still shows as a folder
    // when config/alarms is listed, while B/inputs stays missing for checkoutDir.
    QDir().mkpath(fx.repository() + QStringLiteral("/config/alarms/B"));
    fx.writeRepository(QStringLiteral("config/alarms/readme.txt"), "notes\n");
    fx.writeRepository(QStringLiteral("config/devicetypes.xml"), "<devicetypes/>\n");
    fx.writeRepository(QStringLiteral("config/launch.xml"), "<launch/>\n");
}

// Runs f while the process can open no more files, so that a folder cannot
// be read, as one without read permission cannot (the tests may run as
// root, who reads every folder). Only the host's own work goes under it:
// the sanitizers open files for their checks.
template <typename F>
static void withoutFreeFiles(F f)
{
    rlimit old{};
    getrlimit(RLIMIT_NOFILE, &old);
    // dup returns the lowest free descriptor. Once it is closed again and used as the soft limit,
    // no free number below the limit is left, so the next open fails. Example: with 0 to 5 open,
    // dup gives 6, the limit becomes 6, and an open that would need 6 fails with EMFILE.
    const int lowest = ::dup(0);   // the lowest number free
    ::close(lowest);
    rlimit tight = old;
    tight.rlim_cur = rlim_t(lowest);
    setrlimit(RLIMIT_NOFILE, &tight);
    f();
    // The old soft limit can be set again because the hard limit was never lowered, and raising a
    // soft limit up to the hard limit needs no privilege.
    setrlimit(RLIMIT_NOFILE, &old);
}

// Keeps only lines that start with "REPLY ", so the WORK, REPO, STATE, PROMPT and other lines a
// command also writes do not enter the comparisons.
static QStringList replyLines(const QStringList &lines)
{
    QStringList out;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("REPLY ")))
            out << l;
    }
    return out;
}

// Builds the line the host writes for a reply: page, value and error go through Host::quote, while
// op and status do not. The first arg call fills %1 and %2, the next fills %3, and the last fills
// %4 and %5. The error is always the last field and is empty by default.
static QString reply(const QString &page, const QString &op, int status, const QString &value, const QString &error = QString())
{
    return QStringLiteral("REPLY %1 %2 %3 %4 %5").arg(Host::quote(page), op).arg(status).arg(Host::quote(value), Host::quote(error));
}

using zelk::testsupport::changeKeepingSizeAndTime;
using zelk::testsupport::waitForTheFileClock;

// Each test builds its own Session, so no lock, transcript or tree carries over from one test to
// the next.
class TestHostProtocol : public QObject
{
    Q_OBJECT

    struct Session
    {
        // fx is declared before host. So the host is built after its trees exist and is destroyed
        // before the fixture, because members are destroyed in reverse order of declaration.
        Fixture fx;
        std::unique_ptr<Host> host;
        // With sample set, the fixture is built on the sample tree and fillRepository is skipped;
        // otherwise the fixture starts from an empty string and gets the small repository. Only
        // three fields of tweak are taken and any other field set in it is ignored, which is why
        // the listing-date test builds its own Host.
        explicit Session(bool sample = false, Options tweak = Options())
            : fx(sample ? Fixture::sampleTree() : QString())
        {
            if (!sample)
                fillRepository(fx);
            Options o = fx.options();
            o.recursiveListing = tweak.recursiveListing;
            o.downloadReadOnly = tweak.downloadReadOnly;
            o.readOnlyCopies = tweak.readOnlyCopies;
            host = std::make_unique<Host>(o);
            host->recordPrompts();
            // The result is not checked here. initTestCase checks that the plug-in file exists,
            // and a failed load shows up later as a null page from quietPage.
            host->loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe")));
        }
        // A page that asks for nothing by itself.
        config_plugin_base *quietPage(const QString &key = kProbe)
        {
            // When open gives null, the setTargets call is skipped and the null goes back to the
            // caller, which commandReplies verifies.
            config_plugin_base *p = host->open(key);
            if (p)
                host->invoke(key, QStringLiteral("setTargets"), {QString(), QString()});
            return p;
        }
        QStringList send(const QString &word, const QString &arg, const QString &key = kProbe)
        {
            // Replies are queued and reach the page only through pump. The mark is taken before
            // the invoke, so the reply lines since it are the ones this command produced.
            const int mark = host->transcriptSize();
            host->invoke(key, QStringLiteral("send"), {word, arg});
            host->pump();
            return replyLines(host->transcriptSince(mark));
        }
        QStringList prop(const char *name, const QString &key = kProbe) const
        {
            // The page under key must be open, because the result of page() is used without a null
            // check.
            return host->page(key)->property(name).toStringList();
        }
    };

private slots:
    void initTestCase()
    {
        // Every test loads this file, so a missing build stops the run here instead of showing up
        // as failures in each test.
        QVERIFY(QFileInfo::exists(Host::pluginFile(QStringLiteral("zelkprobe"))));
    }

    // --- one command word at a time --------------------------------------------

    void commandReplies_data()
    {
        // When not empty, a path that another user already holds locked. It is planted with
        // seedLock once the page is open.
        QTest::addColumn<QString>("seed");   // a foreign lock, or ""
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QStringList>("expected");
        const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString f1 = D + QStringLiteral("/al_acq_0001.cfg");
        const QString f2 = D + QStringLiteral("/al_acq_0002.cfg");
        const QString locked = QStringLiteral("locked by other");

        QTest::newRow("dir missing") << QString() << "dir" << "config/nothing"
                                     << QStringList{reply(kProbe, "dir", 1, "config/nothing", "no such directory")};
        // A checkout is a download followed by a lock, two replies in that order.
        QTest::newRow("checkoutFile") << QString() << "checkoutFile" << F
                                      << QStringList{reply(kProbe, "download", 0, F), reply(kProbe, "lock", 0, F)};
        // A file missing from the repository fails to download but is still locked, so a new file
        // can be checked out before it exists.
        QTest::newRow("checkoutFile missing") << QString() << "checkoutFile" << "config/alarms/A/new.cfg"
                                              << QStringList{reply(kProbe, "download", 1, "config/alarms/A/new.cfg", "not in repository"),
                                                             reply(kProbe, "lock", 0, "config/alarms/A/new.cfg")};
        // A foreign lock on the file turns the download into status 2 and refuses the lock with
        // the text "locked by other".
        QTest::newRow("checkoutFile foreign lock") << F << "checkoutFile" << F
                                                   << QStringList{reply(kProbe, "download", 2, F), reply(kProbe, "lock", 1, F, locked)};
        // A lock on a folder above covers its files, giving the same answer as a lock on the file
        // itself.
        QTest::newRow("checkoutFile folder above locked") << "config/alarms/A" << "checkoutFile" << F
                                                          << QStringList{reply(kProbe, "download", 2, F), reply(kProbe, "lock", 1, F, locked)};
        // A lock on the sibling folder inputs does not reach proc_def.cfg, which sits one level up
        // in A.
        QTest::newRow("checkoutFile sibling locked") << "config/alarms/A/inputs" << "checkoutFile" << F
                                                     << QStringList{reply(kProbe, "download", 0, F), reply(kProbe, "lock", 0, F)};
        // Each file's download reply comes in name order, then the folder's own status 3 reply,
        // then the lock reply.
        QTest::newRow("checkoutDir") << QString() << "checkoutDir" << D
                                     << QStringList{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 0, f2),
                                                    reply(kProbe, "download", 3, D), reply(kProbe, "lock", 0, D)};
        // One file held by another user blocks the folder's lock, and every file of the folder is
        // answered with status 2, not only the held one.
        QTest::newRow("checkoutDir file below locked") << f2 << "checkoutDir" << D
                                                       << QStringList{reply(kProbe, "download", 2, f1), reply(kProbe, "download", 2, f2),
                                                                      reply(kProbe, "download", 3, D), reply(kProbe, "lock", 1, D, locked)};
        // A single trailing slash is accepted and kept exactly as given in the folder's replies.
        QTest::newRow("checkoutDir ending in /") << QString() << "checkoutDir" << D + "/"
                                                 << QStringList{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 0, f2),
                                                                reply(kProbe, "download", 3, D + "/"), reply(kProbe, "lock", 0, D + "/")};
        QTest::newRow("syncDirDownload ending in /") << QString() << "syncDirDownload" << D + "/"
                                                     << QStringList{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 0, f2),
                                                                    reply(kProbe, "download", 3, D + "/")};
        QTest::newRow("dir ending in /") << QString() << "dir" << "config/nothing/"
                                         << QStringList{reply(kProbe, "dir", 1, "config/nothing/", "no such directory")};
        // A folder missing from the repository gives no file replies and no error, and it can
        // still be locked.
        QTest::newRow("checkoutDir missing") << QString() << "checkoutDir" << "config/alarms/B/inputs"
                                             << QStringList{reply(kProbe, "download", 3, "config/alarms/B/inputs"),
                                                            reply(kProbe, "lock", 0, "config/alarms/B/inputs")};
        // A file given to checkoutDir fails at once, and no lock reply follows.
        QTest::newRow("checkoutDir of a file") << QString() << "checkoutDir" << F
                                               << QStringList{reply(kProbe, "download", 1, F, "not a directory")};
        QTest::newRow("downloadFile") << QString() << "downloadFile" << "config/launch.xml"
                                      << QStringList{reply(kProbe, "download", 0, "config/launch.xml")};
        // A download takes no lock, so another user's lock does not change its answer.
        QTest::newRow("downloadFile foreign lock") << "config/launch.xml" << "downloadFile" << "config/launch.xml"
                                                   << QStringList{reply(kProbe, "download", 0, "config/launch.xml")};
        QTest::newRow("downloadFile missing") << QString() << "downloadFile" << "config/instances.xml"
                                              << QStringList{reply(kProbe, "download", 1, "config/instances.xml", "not in repository")};
        QTest::newRow("downloadFile of a folder") << QString() << "downloadFile" << "config/alarms"
                                                  << QStringList{reply(kProbe, "download", 1, "config/alarms", "not a file")};
        QTest::newRow("syncDirDownload") << QString() << "syncDirDownload" << D
                                         << QStringList{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 0, f2),
                                                        reply(kProbe, "download", 3, D)};
        QTest::newRow("syncDirDownload missing") << QString() << "syncDirDownload" << "config/alarms/B/outputs"
                                                 << QStringList{reply(kProbe, "download", 3, "config/alarms/B/outputs")};
        // Uploads need this page's lock and are refused for lacking it before anything is
        // compared.
        QTest::newRow("syncDirUpload unlocked") << QString() << "syncDirUpload" << D
                                                << QStringList{reply(kProbe, "upload", 1, D, "not locked")};
        QTest::newRow("uploadFile unlocked") << QString() << "uploadFile" << F
                                             << QStringList{reply(kProbe, "upload", 1, F, "not locked")};
        QTest::newRow("lock") << QString() << "lock" << F << QStringList{reply(kProbe, "lock", 0, F)};
        QTest::newRow("lock foreign") << F << "lock" << F << QStringList{reply(kProbe, "lock", 1, F, locked)};
        QTest::newRow("unlock not held") << QString() << "unlock" << F << QStringList{reply(kProbe, "unlock", 1, F, "not locked")};
        // Neither a dirty notice nor an unknown word gets a reply line.
        QTest::newRow("dirty") << QString() << "dirty" << QString() << QStringList();
        QTest::newRow("unknown word") << QString() << "fetch" << F << QStringList();
    }

    void commandReplies()
    {
        QFETCH(QString, seed);
        QFETCH(QString, word);
        QFETCH(QString, arg);
        QFETCH(QStringList, expected);
        Session s;
        QVERIFY(s.fx.isValid());
        QVERIFY(s.quietPage());
        // The foreign lock is planted only after the page is open.
        if (!seed.isEmpty())
            s.host->seedLock(seed);
        QCOMPARE(s.send(word, arg), expected);
    }

    void downloadedFilesArriveBeforeTheirReply()
    {
        Session s;
        s.quietPage();
        s.send(QStringLiteral("checkoutDir"), QStringLiteral("config/alarms/A/inputs"));
        // send has pumped until the replies arrived, so the file is already on disk when it is
        // read here.
        QCOMPARE(s.fx.readWorkingCopy(QStringLiteral("config/alarms/A/inputs/al_acq_0001.cfg")), QByteArray("[System]\nName=one\n"));
        // A folder missing from the repository is not made locally.
        s.send(QStringLiteral("checkoutDir"), QStringLiteral("config/alarms/B/inputs"));
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config/alarms/B/inputs")));
        // Not "inputsOld": only files directly in the folder come.
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config/alarms/A/inputsOld")));
    }

    // A folder's download syncs its files together, once, before the folder
    // is reported done; a single file's download syncs that file. Each
    // file of a folder synced on its own made 2,000 files take seconds.
    void folderDownloadSyncsOnce()
    {
        Session s;
        s.quietPage();
        QStringList synced;
        // SaveFault installs a hook that is called with the path at each save step while watch is
        // in scope. Returning 0 lets the step go on; fileSyncFailureFailsTheDownload shows that a
        // non-zero return is taken as that step's error.
        const zelk::SaveFault watch([&synced](const QString &path, zelk::SaveStep step) {
            if (step == zelk::SaveStep::Sync)
                synced << path;
            return 0;
        });
        const QString D = QStringLiteral("config/alarms/A/inputs");
        s.send(QStringLiteral("checkoutDir"), D);
        // The one sync path is the folder in the working copy, not either of its two files.
        QCOMPARE(synced, QStringList{s.fx.workingCopy() + QLatin1Char('/') + D});
        QCOMPARE(s.fx.readWorkingCopy(D + QStringLiteral("/al_acq_0002.cfg")), QByteArray("[System]\nName=two\n"));
        // Nothing written, nothing synced.
        synced.clear();
        // Both files already hold the repository's bytes, so this download writes nothing and
        // nothing is synced.
        s.send(QStringLiteral("syncDirDownload"), D);
        QCOMPARE(synced, QStringList{});
        s.send(QStringLiteral("downloadFile"), QStringLiteral("config/launch.xml"));
        QCOMPARE(synced, QStringList{s.fx.workingCopy() + QStringLiteral("/config/launch.xml")});
    }

    // A folder of many files is brought over by several threads at once:
    // the replies still come in name order, a file's fault in its place, a
    // file already there unchanged is not written again, and a held file
    // keeps its local edits.
    void manyFilesDownloadInOrder()
    {
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/B/inputs");
        // Names are padded with zeros to four digits, so name order equals number order. file(7)
        // is "config/alarms/B/inputs/al_acq_0007.cfg" and sorts before file(123) and file(200).
        const auto file = [&D](int n) { return D + QStringLiteral("/al_acq_%1.cfg").arg(n, 4, 10, QLatin1Char('0')); };
        const auto bytes = [](int n) { return QByteArray("[System]\nName=m") + QByteArray::number(n) + '\n'; };
        constexpr int kFiles = 300;
        for (int n = 1; n <= kFiles; ++n)
            s.fx.writeRepository(file(n), bytes(n));
        // checkoutFile locks file 7. Its local edit and its time must survive the folder download
        // below.
        s.send(QStringLiteral("checkoutFile"), file(7));
        s.fx.writeWorkingCopy(file(7), "held and edited");
        const QDateTime unchanged = QFileInfo(s.fx.workingCopy() + QLatin1Char('/') + file(7)).lastModified();
        // File 200 is fetched once and its time is then set an hour back. With the same bytes, the
        // folder download must not write it again, and the unchanged time at the end shows that it
        // did not.
        s.send(QStringLiteral("downloadFile"), file(200));
        const QString at200 = s.fx.workingCopy() + QLatin1Char('/') + file(200);
        {
            QFile aged(at200);
            QVERIFY(aged.open(QIODevice::ReadWrite));
            QVERIFY(aged.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-3600), QFileDevice::FileModificationTime));
        }
        const QDateTime old200 = QFileInfo(at200).lastModified();
        // Only file 123 fails, with "gone" as its error text. Its reply still takes its place in
        // name order.
        s.host->injectFault(Fault::failDownload(file(123), QStringLiteral("gone")));

        QStringList expected;
        for (int n = 1; n <= kFiles; ++n)
            expected << (n == 123 ? reply(kProbe, "download", 1, file(n), QStringLiteral("gone"))
                                  : reply(kProbe, "download", 0, file(n)));
        // The folder's reply still closes the list even though one file failed.
        expected << reply(kProbe, "download", 3, D);
        QCOMPARE(s.send(QStringLiteral("syncDirDownload"), D), expected);
        for (int n = 1; n <= kFiles; ++n) {
            if (n == 7 || n == 123)
                continue;
            QCOMPARE(s.fx.readWorkingCopy(file(n)), bytes(n));
        }
        QCOMPARE(s.fx.readWorkingCopy(file(7)), QByteArray("held and edited"));
        QCOMPARE(QFileInfo(s.fx.workingCopy() + QLatin1Char('/') + file(7)).lastModified(), unchanged);
        // The failed file leaves nothing at its name in the working copy.
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + file(123)));
        QCOMPARE(QFileInfo(at200).lastModified(), old200);
    }

    // A folder's files come in the code-unit order of their names whatever
    // their script (a character beyond the basic plane before a full-width
    // letter, as UTF-16 orders them and UTF-8 does not); a link and a
    // folder in it are no files of it.
    void folderFilesInNameOrder_data()
    {
        // QString's operator< compares UTF-16 code units. U+1F600 is the surrogate pair D83D DE00
        // and sorts before U+FF41, while in UTF-8 its lead byte F0 would come after the EF of
        // U+FF41. In the ASCII row, "." (2E) < "0" < "B" < "Z" < "_" < "a" < "b" < "~" (7E).
        QTest::addColumn<QStringList>("names");
        QTest::newRow("ASCII alone") << QStringList {QStringLiteral("b.cfg"), QStringLiteral("B.cfg"), QStringLiteral("_x"),
                                                     QStringLiteral("Z"), QStringLiteral("0.cfg"), QStringLiteral("~t"),
                                                     QStringLiteral(".hidden"), QStringLiteral("a.cfg")};
        QTest::newRow("every script") << QStringList {QStringLiteral("B.cfg"), QStringLiteral("a.cfg"),
                                                      QString::fromUtf8("\u00e4.cfg"), QStringLiteral("Z"),
                                                      QString::fromUtf8("\uff41.cfg"), QString::fromUtf8("\U0001F600.cfg"),
                                                      QString::fromUtf8("\u4e2d.cfg"), QStringLiteral(".hidden")};
    }

    void folderFilesInNameOrder()
    {
        QFETCH(QStringList, names);
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/Names/inputs");
        for (const QString &name : names)
            s.fx.writeRepository(D + QLatin1Char('/') + name, name.toUtf8());
        // A subfolder and a symbolic link are added to the repository folder, the link pointing at
        // its sibling a.cfg. Neither appears among the expected replies.
        QVERIFY(QDir().mkpath(s.fx.repository() + QLatin1Char('/') + D + QStringLiteral("/sub")));
        QVERIFY(QFile::link(QStringLiteral("a.cfg"), s.fx.repository() + QLatin1Char('/') + D + QStringLiteral("/link")));
        QStringList ordered = names;
        // The expectation is sorted with QString's operator<, so the host has to order the names
        // by code unit as well.
        std::sort(ordered.begin(), ordered.end());
        QStringList expected;
        for (const QString &name : std::as_const(ordered))
            expected << reply(kProbe, "download", 0, D + QLatin1Char('/') + name);
        expected << reply(kProbe, "download", 3, D);
        QCOMPARE(s.send(QStringLiteral("syncDirDownload"), D), expected);
        // Each file was written with its own name as its bytes, so two files swapped on the way
        // would show here.
        for (const QString &name : names)
            QCOMPARE(s.fx.readWorkingCopy(D + QLatin1Char('/') + name), name.toUtf8());
    }

    // A folder's files the working copy does not have are written without
    // looking for them first (its listing said so): a file fails whole and
    // leaves nothing under any name (a full disk), and a name its listing
    // saw as something else than a file (a folder) is refused, not taken
    // for a missing file; the folder's other files still come.
    void filesNewToTheWorkingCopyComeWholeOrNotAtAll_data()
    {
        QTest::addColumn<QString>("obstacle");   // "folder" at the second file's name, or "full disk"
        QTest::newRow("a folder at a file's name") << QStringLiteral("folder");
        QTest::newRow("full disk") << QStringLiteral("full disk");
    }

    void filesNewToTheWorkingCopyComeWholeOrNotAtAll()
    {
        QFETCH(QString, obstacle);
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString f1 = D + QStringLiteral("/al_acq_0001.cfg");
        const QString f2 = D + QStringLiteral("/al_acq_0002.cfg");
        const QString local = s.fx.workingCopy() + QLatin1Char('/') + D;
        QStringList replies;
        if (obstacle == QLatin1String("folder")) {
            // The folder made at the second file's name in the working copy is still there after
            // the refusal, and the first file still arrives.
            QVERIFY(QDir().mkpath(s.fx.workingCopy() + QLatin1Char('/') + f2));
            replies = s.send(QStringLiteral("syncDirDownload"), D);
            QCOMPARE(replies, (QStringList{reply(kProbe, "download", 0, f1),
                                           reply(kProbe, "download", 1, f2, "cannot write working copy: it is not a file"),
                                           reply(kProbe, "download", 3, D)}));
            QCOMPARE(s.fx.readWorkingCopy(f1), s.fx.readRepository(f1));
            QVERIFY(QFileInfo(s.fx.workingCopy() + QLatin1Char('/') + f2).isDir());
            // The one file left in the folder is the first file, so the refused write left no
            // temporary file behind.
            QCOMPARE(QDir(local).entryList(QDir::Files | QDir::Hidden | QDir::System),
                     QStringList{QStringLiteral("al_acq_0001.cfg")});
        } else {
            // The working-copy folder exists beforehand, so the writes that fail are those of the
            // files and not the creation of the folder.
            QVERIFY(QDir().mkpath(local));
            {
                // Each file holds 18 bytes ("[System]\nName=one\n"), more than the 16-byte limit,
                // so both writes fail with EFBIG. The limit ends with this scope, before the
                // second download.
                zelk::testsupport::FileSizeLimit disk(16);
                QVERIFY(disk.isValid());
                replies = s.send(QStringLiteral("syncDirDownload"), D);
            }
            const QString full = QStringLiteral("cannot write working copy: ") + QString::fromLocal8Bit(std::strerror(EFBIG));
            QCOMPARE(replies, (QStringList{reply(kProbe, "download", 1, f1, full), reply(kProbe, "download", 1, f2, full),
                                           reply(kProbe, "download", 3, D)}));
            // Neither a cut file nor a temporary one is left.
            QCOMPARE(QDir(local).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
            // The next download brings them.
            replies = s.send(QStringLiteral("syncDirDownload"), D);
            QCOMPARE(replies.size(), 3);
            QCOMPARE(s.fx.readWorkingCopy(f2), s.fx.readRepository(f2));
        }
    }

    // A download replaces a working-copy file only when its bytes differ
    // from the repository's, through a single file's download and a
    // folder's alike: the same bytes keep the file and its time; other
    // bytes of the same size, another size or no file are written.
    void downloadsWriteOnlyOtherBytes_data()
    {
        QTest::addColumn<QByteArray>("repository");
        QTest::addColumn<bool>("present");
        QTest::addColumn<QByteArray>("working");
        QTest::addColumn<bool>("written");
        const QByteArray one("[System]\nName=one\n");
        QTest::newRow("no working copy") << one << false << QByteArray() << true;
        // The same bytes mean no write, so the time set an hour back survives.
        QTest::newRow("the same bytes") << one << true << one << false;
        QTest::newRow("the same size, other bytes") << one << true << QByteArray("[System]\nName=owe\n") << true;
        // Only the last byte differs, so a comparison that stops before the end would miss it.
        QTest::newRow("the same size, last byte other") << one << true << QByteArray("[System]\nName=one\r") << true;
        QTest::newRow("a longer copy") << one << true << QByteArray(one + "Extra=1\n") << true;
        // left(9) is "[System]\n", the first line of the repository file.
        QTest::newRow("a shorter copy") << one << true << one.left(9) << true;
        QTest::newRow("an empty copy") << one << true << QByteArray("") << true;
        // Two empty files match, and nothing is written.
        QTest::newRow("both empty") << QByteArray("") << true << QByteArray("") << false;
        QTest::newRow("an empty file, a copy with bytes") << QByteArray("") << true << one << true;
    }

    void downloadsWriteOnlyOtherBytes()
    {
        QFETCH(QByteArray, repository);
        QFETCH(bool, present);
        QFETCH(QByteArray, working);
        QFETCH(bool, written);
        const QString D = QStringLiteral("config/alarms/C/inputs");
        const QString F = D + QStringLiteral("/al_acq_0001.cfg");
        // Both commands run the same case, each with a new Session, so no trust gained by the
        // first carries into the second.
        for (const QString &word : {QStringLiteral("downloadFile"), QStringLiteral("syncDirDownload")}) {
            Session s;
            s.quietPage();
            QVERIFY(s.fx.writeRepository(F, repository));
            const QString local = s.fx.workingCopy() + QLatin1Char('/') + F;
            // The time is set an hour back from now. Any rewrite gives the file a newer time, so a
            // changed time means the file was written.
            const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-3600);
            if (present) {
                QVERIFY(s.fx.writeWorkingCopy(F, working));
                QFile aged(local);
                QVERIFY(aged.open(QIODevice::ReadWrite));
                QVERIFY(aged.setFileTime(before, QFileDevice::FileModificationTime));
            }
            const QStringList replies = s.send(word, word == QLatin1String("downloadFile") ? F : D);
            // C/inputs holds only F, so the folder download's first reply is F's as well.
            QVERIFY2(!replies.isEmpty() && replies.first() == reply(kProbe, "download", 0, F), qPrintable(word));
            QCOMPARE(s.fx.readWorkingCopy(F), repository);
            if (present)
                QVERIFY2((QFileInfo(local).lastModified() != before) == written, qPrintable(word));
        }
    }

    // A folder whose files could not be synced is not reported done.
    void folderSyncFailureFailsTheDownload()
    {
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        // This form of SaveFault fails every sync with EIO. The files' replies still read 0, and
        // only the folder's reply carries the error.
        const zelk::SaveFault failing(zelk::SaveStep::Sync, EIO);
        QCOMPARE(s.send(QStringLiteral("syncDirDownload"), D),
                 (QStringList{reply(kProbe, "download", 0, D + QStringLiteral("/al_acq_0001.cfg")),
                              reply(kProbe, "download", 0, D + QStringLiteral("/al_acq_0002.cfg")),
                              reply(kProbe, "download", 1, D,
                                    QStringLiteral("cannot write working copy: ")
                                        + QString::fromLocal8Bit(std::strerror(EIO)))}));
    }

    // A folder's files are reported downloaded only once their sync is
    // done, as the folder is: the sync thread is kept busy with another
    // sync until the folder's replies are due, and the seam notes when the
    // folder's own sync comes.
    void folderFilesReportedOnceSynced()
    {
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        QTemporaryDir other;
        QVERIFY(other.isValid());
        // The mutex guards the flags and order. The seam changes them on the sync thread, while
        // the slot and the test change them on this thread.
        std::mutex mutex;
        std::condition_variable changed;
        bool otherAsked = false, otherMayGo = false;
        QStringList order;
        const zelk::SaveFault seam([&](const QString &path, zelk::SaveStep step) {
            if (step != zelk::SaveStep::Sync)
                return 0;
            std::unique_lock<std::mutex> guard(mutex);
            if (path == other.path()) {
                otherAsked = true;
                changed.notify_all();
                // Holds the sync thread on the other folder until the test allows it, so the
                // folder's own sync queues behind it.
                changed.wait(guard, [&] { return otherMayGo; });
            } else if (path.endsWith(D)) {
                // endsWith(D) matches the folder's own sync path, which is written into order as
                // "sync".
                order << QStringLiteral("sync");
            }
            return 0;
        });
        // A sync of an unrelated temporary folder is started to keep the sync thread busy.
        zelk::PendingSync busy = zelk::syncFileSystemLater(other.path());
        {
            std::unique_lock<std::mutex> guard(mutex);
            // Waits until that sync is inside the seam, so the thread is known to be busy before
            // the folder command is sent.
            changed.wait(guard, [&] { return otherAsked; });
        }
        // Every reply line is recorded as the transcript receives it, under the same mutex as the
        // seam's "sync" entry, so the two kinds share one order.
        const QMetaObject::Connection noted =
            connect(s.host.get(), &Host::transcriptLine, [&](const QString &line) {
                if (!line.startsWith(QLatin1String("REPLY ")))
                    return;
                const std::lock_guard<std::mutex> guard(mutex);
                order << replyLines({line});
            });
        const int mark = s.host->transcriptSize();
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("syncDirDownload"), D});
        {
            const std::lock_guard<std::mutex> guard(mutex);
            // The other sync is set free only after invoke has returned, so the folder's sync
            // cannot have run during the command.
            otherMayGo = true;
        }
        changed.notify_all();
        s.host->pump();
        disconnect(noted);
        QVERIFY(busy.wait().ok());
        const QStringList replies = replyLines(s.host->transcriptSince(mark));
        QCOMPARE(replies.size(), 3);
        const std::lock_guard<std::mutex> guard(mutex);
        // "sync" must come before all three replies: neither a file's reply nor the folder's may
        // be written before the folder's sync is done.
        QCOMPARE(order, QStringList{QStringLiteral("sync")} + replies);
    }

    // A folder's files are copied while the host goes on: the command
    // returns before the copy has written a file (the seam holds every
    // write until the command has returned), and what comes next sees the
    // folder as a copy made at once leaves it: its replies, a command on
    // the folder or on a file in it sent before them (the files found
    // there, nothing read or written again).
    void folderCopiedWhileTheHostGoesOn_data()
    {
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString f1 = D + QStringLiteral("/al_acq_0001.cfg");
        const QString f2 = D + QStringLiteral("/al_acq_0002.cfg");
        const QStringList folder {reply(kProbe, "download", 0, f1), reply(kProbe, "download", 0, f2),
                                  reply(kProbe, "download", 3, D)};
        QTest::addColumn<QStringList>("next");   // the command sent before the replies, or none
        QTest::addColumn<QStringList>("replies");
        QTest::addColumn<int>("trusted");        // transfers that read neither copy
        QTest::newRow("replies alone") << QStringList() << folder << 0;
        // Sending the folder again: the host has just written its two files, so both are trusted
        // and read on neither side, and the same three replies follow.
        QTest::newRow("the folder again") << QStringList {QStringLiteral("syncDirDownload"), D} << folder + folder
                                          << 2;
        // One file of the folder sent again: that one file is trusted.
        QTest::newRow("a file of it") << QStringList {QStringLiteral("downloadFile"), f2}
                                      << folder + QStringList {reply(kProbe, "download", 0, f2)} << 1;
    }

    void folderCopiedWhileTheHostGoesOn()
    {
        QFETCH(QStringList, next);
        QFETCH(QStringList, replies);
        QFETCH(int, trusted);
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        std::mutex mutex;
        std::condition_variable changed;
        bool sent = false;
        QSet<QString> writtenAfterSend, writtenBefore;   // the files whose save began
        // The seam watches only the Create step of files under D. It records each file whose save
        // began, split by whether the command had already returned.
        const zelk::SaveFault seam([&](const QString &path, zelk::SaveStep step) {
            if (step != zelk::SaveStep::Create || !path.contains(D))
                return 0;
            // A file created while invoke still runs waits out the full five seconds, lands in
            // writtenBefore, and fails the check below.
            std::unique_lock<std::mutex> guard(mutex);
            // The bound only keeps a copy made inside the command from
            // hanging the test.
            changed.wait_for(guard, std::chrono::seconds(5), [&] { return sent; });
            (sent ? writtenAfterSend : writtenBefore).insert(path);
            return 0;
        });
        const int mark = s.host->transcriptSize();
        // The counter is read before the command, so only the transfers of these commands are
        // counted.
        const int trustedBefore = s.host->trustedTransfers();
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("syncDirDownload"), D});
        {
            const std::lock_guard<std::mutex> guard(mutex);
            sent = true;
        }
        changed.notify_all();
        // Sent before pump, while the folder's copy may still be under way. Its replies must come
        // after the folder's.
        if (!next.isEmpty())
            s.host->invoke(kProbe, QStringLiteral("send"), next);
        s.host->pump();
        QCOMPARE(replyLines(s.host->transcriptSince(mark)), replies);
        QCOMPARE(s.host->trustedTransfers() - trustedBefore, trusted);
        const std::lock_guard<std::mutex> guard(mutex);
        QVERIFY(writtenBefore.isEmpty());
        // Two creates in all: the command that followed did not write either file again.
        QCOMPARE(writtenAfterSend.size(), 2);
        for (const QString &name : {QStringLiteral("/al_acq_0001.cfg"), QStringLiteral("/al_acq_0002.cfg")})
            QCOMPARE(s.fx.readWorkingCopy(D + name), s.fx.readRepository(D + name));
    }

    // A file downloaded alone is synced after it is written, as a folder's
    // files are: its reply reports a failed sync, and the replies of the
    // commands after it still come after it.
    void fileSyncFailureFailsTheDownload_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QStringList>("after");
        const QString F = QStringLiteral("config/launch.xml");
        QTest::newRow("downloadFile") << QStringLiteral("downloadFile") << QStringList();
        QTest::newRow("checkoutFile") << QStringLiteral("checkoutFile") << QStringList{reply(kProbe, "lock", 0, F)};
    }

    void fileSyncFailureFailsTheDownload()
    {
        QFETCH(QString, word);
        QFETCH(QStringList, after);
        Session s;
        s.quietPage();
        const QString F = QStringLiteral("config/launch.xml");
        const QString D = QStringLiteral("config/alarms/A/inputs");
        // Only the sync of F fails, so the folder's files sync normally.
        const zelk::SaveFault failing([&](const QString &path, zelk::SaveStep step) {
            return step == zelk::SaveStep::Sync && path.endsWith(F) ? EIO : 0;
        });
        const int mark = s.host->transcriptSize();
        s.host->invoke(kProbe, QStringLiteral("send"), {word, F});
        // Sent right after, before any pump. Its replies must still follow F's reply and, for
        // checkoutFile, F's lock reply.
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("syncDirDownload"), D});
        s.host->pump();
        // F's failed download comes first, then the checkout's lock reply when there is one, then
        // the folder's three replies.
        const QStringList expected = QStringList{reply(kProbe, "download", 1, F,
                                                       QStringLiteral("cannot write working copy: ")
                                                           + QString::fromLocal8Bit(std::strerror(EIO)))}
            + after
            + QStringList{reply(kProbe, "download", 0, D + QStringLiteral("/al_acq_0001.cfg")),
                          reply(kProbe, "download", 0, D + QStringLiteral("/al_acq_0002.cfg")),
                          reply(kProbe, "download", 3, D)};
        QCOMPARE(replyLines(s.host->transcriptSince(mark)), expected);
    }

    void readOnlyOptions()
    {
        Options o;
        o.downloadReadOnly = true;
        o.readOnlyCopies = true;
        Session s(false, o);
        s.quietPage();
        // With both options set, this download answers status 2, and the file it writes lacks the
        // owner write bit.
        QCOMPARE(s.send(QStringLiteral("downloadFile"), QStringLiteral("config/launch.xml")),
                 QStringList{reply(kProbe, "download", 2, "config/launch.xml")});
        const QFileInfo fi(s.fx.workingCopy() + QStringLiteral("/config/launch.xml"));
        QVERIFY(!(fi.permissions() & QFileDevice::WriteOwner));
        // A later checkout makes it writable again.
        s.send(QStringLiteral("checkoutFile"), QStringLiteral("config/launch.xml"));
        // A new QFileInfo is made here because QFileInfo caches what it read, and fi was read
        // before the checkout.
        QVERIFY(QFileInfo(fi.filePath()).permissions() & QFileDevice::WriteOwner);
    }

    // --- the listing --------------------------------------------------------------

    void listingXml()
    {
        Options o;
        // Without recursion, only the direct children of config/alarms are listed.
        o.recursiveListing = false;
        Session s(false, o);
        // A folder name with &, < and >. setContent succeeds only if the host escapes these
        // characters in the XML.
        QDir().mkpath(s.fx.repository() + QStringLiteral("/config/alarms/R&D <x>"));
        s.quietPage();
        s.send(QStringLiteral("dir"), QStringLiteral("config/alarms"));
        const QString xml = s.host->page(kProbe)->property("listing").toString();
        QDomDocument doc;
        QVERIFY2(doc.setContent(xml), qPrintable(xml));
        const QDomElement root = doc.documentElement();
        QCOMPARE(root.attribute(QStringLiteral("name")), QStringLiteral("config/alarms"));
        QStringList dirs, files;
        for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            // A folder has no date attribute at all, not an empty one. Files carry the fixture's
            // fixed listing date.
            if (e.attribute(QStringLiteral("date")).isEmpty()) {
                QVERIFY(!e.hasAttribute(QStringLiteral("date")));
                dirs << e.attribute(QStringLiteral("name"));
            } else {
                QCOMPARE(e.attribute(QStringLiteral("date")), QStringLiteral("2024-05-02T09:14:00"));
                files << e.attribute(QStringLiteral("name"));
            }
        }
        // A (41), B (42) and R (52) give the order of the folders.
        QCOMPARE(dirs, (QStringList{"A", "B", "R&D <x>"}));
        // proc_def.cfg and the files of inputs sit deeper and are not listed without recursion.
        QCOMPARE(files, QStringList{"readme.txt"});
    }

    // Without a fixed date a file's listing carries its modification time
    // (UTC, to the second) and its size.
    void listingCarriesEachFilesTimeAndSize()
    {
        Session s;
        Options o = s.fx.options();
        // An invalid QDateTime removes the fixed date. A new Host is built because Session copies
        // only three options, and the first host is destroyed when s.host is replaced.
        o.listingDate = QDateTime();
        s.host = std::make_unique<Host>(o);
        s.host->recordPrompts();
        s.host->loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe")));
        s.quietPage();
        const QString readme = s.fx.repository() + QStringLiteral("/config/alarms/readme.txt");
        {
            QFile f(readme);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // The 890 milliseconds are dropped, so the listing shows 05:06:07. The size is 6, the
            // bytes of "notes\n".
            QVERIFY(f.setFileTime(QDateTime(QDate(2023, 3, 4), QTime(5, 6, 7, 890), Qt::UTC),
                                  QFileDevice::FileModificationTime));
        }
        s.send(QStringLiteral("dir"), QStringLiteral("config/alarms"));
        const QString xml = s.host->page(kProbe)->property("listing").toString();
        QVERIFY2(xml.contains(QLatin1String("<file name=\"readme.txt\" date=\"2023-03-04T05:06:07\" size=\"6\"/>")),
                 qPrintable(xml));
    }

    void recursiveListingNamesSubfolders()
    {
        Options o;
        o.recursiveListing = true;
        Session s(false, o);
        s.quietPage();
        s.send(QStringLiteral("dir"), QStringLiteral("config/alarms"));
        const QString xml = s.host->page(kProbe)->property("listing").toString();
        // Subfolders are named by their path relative to the listed folder: "A/inputs" as well as
        // "A".
        QVERIFY(xml.contains(QLatin1String("<dir name=\"A/inputs\"/>")));
        QVERIFY(xml.contains(QLatin1String("<dir name=\"A\"/>")));
    }

    // --- paths ----------------------------------------------------------------------

    void invalidPaths_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("op");
        // Twelve paths, shown as indexes 0 to 11 in the row names: empty, absolute, a doubled
        // slash, dot segments, "..", a backslash, a tab, a newline, a trailing slash, and a path
        // through the link the test makes.
        const QStringList bad = {QString(), "/etc/passwd", "config//alarms", "./config", "config/./alarms",
                                 "config/..", "config/alarms/../../..", "config\\alarms", "config/a\tb",
                                 "config/a\nb", "config/alarms/", "config/link/passwd"};
        // Each command word is paired with the op its reply carries.
        const QList<QPair<QString, QString>> words = {
            {"dir", "dir"}, {"checkoutFile", "download"}, {"checkoutDir", "download"},
            {"downloadFile", "download"}, {"syncDirDownload", "download"}, {"syncDirUpload", "upload"},
            {"uploadFile", "upload"}, {"lock", "lock"}, {"unlock", "unlock"}};
        // A folder may end in one "/", not in two.
        const QStringList folderWords = {"dir", "checkoutDir", "syncDirDownload", "syncDirUpload", "lock", "unlock"};
        // Rows are named "<word> <index>". For example, "lock 10" is skipped and "lock two
        // slashes" is added instead, so each of the nine words gets twelve rows, 108 in all.
        for (const auto &w : words) {
            for (int i = 0; i < bad.size(); ++i) {
                if (bad.at(i) == QLatin1String("config/alarms/") && folderWords.contains(w.first))
                    continue;
                QTest::addRow("%s %d", qPrintable(w.first), i) << w.first << bad.at(i) << w.second;
            }
            if (folderWords.contains(w.first))
                QTest::addRow("%s two slashes", qPrintable(w.first)) << w.first << "config/alarms//" << w.second;
        }
    }

    void invalidPaths()
    {
        QFETCH(QString, word);
        QFETCH(QString, path);
        QFETCH(QString, op);
        // config/link leads out of both trees to /etc, so "config/link/passwd" must be refused by
        // its name, not followed.
        Session s;
        // A link from inside both trees to outside them.
        QVERIFY(QFile::link(QStringLiteral("/etc"), s.fx.repository() + QStringLiteral("/config/link")));
        QDir().mkpath(s.fx.workingCopy() + QStringLiteral("/config"));
        QVERIFY(QFile::link(QStringLiteral("/etc"), s.fx.workingCopy() + QStringLiteral("/config/link")));
        s.quietPage();
        // Holding config lets uploads and unlocks past their lock checks, so a refusal can only
        // come from the path.
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("lock"), QStringLiteral("config")});
        s.host->pump();
        // The list of repository files before and after must match: nothing is created or removed.
        const QStringList before = listFiles(s.fx.repository());
        QCOMPARE(s.send(word, path), QStringList{reply(kProbe, op, 1, path, "invalid path")});
        QCOMPARE(listFiles(s.fx.repository()), before);
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/passwd")));
    }

    void invalidPathShowsTheErrorBox()
    {
        Session s;
        s.quietPage();
        const int mark = s.host->transcriptSize();
        s.send(QStringLiteral("downloadFile"), QStringLiteral("config/alarms/../launch.xml"));
        // The error also reaches the user as a prompt. The newline in the message appears escaped
        // as \n inside the quoted field.
        QVERIFY(s.host->transcriptSince(mark).contains(
            QStringLiteral("PROMPT \"Home/Test/Probe\" information \"Error\" \"Error:\\ninvalid path\"")));
    }

    // A symbolic link at a file's place, in either tree, is never written
    // through (nor its target's mode set), and a folder upload does not
    // remove a repository file because the working copy has a link there:
    // the path is refused by name and nothing changes.
    void linksAreNotWrittenThroughNorRemovedFor_data()
    {
        QTest::addColumn<QString>("tree");      // "repository" or "work": where the link is
        QTest::addColumn<QString>("file");      // the link
        QTest::addColumn<QString>("target");    // "outside", "outside same", "outside missing", or a repository file
        QTest::addColumn<QStringList>("before"); // commands sent before the link is made
        QTest::addColumn<QString>("local");     // a working-copy file written then, or ""
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QStringList>("expected");
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString f1 = D + QStringLiteral("/al_acq_0001.cfg");
        const QString f2 = D + QStringLiteral("/al_acq_0002.cfg");
        const QString f3 = D + QStringLiteral("/al_acq_0003.cfg");
        const QString cannot = QStringLiteral("cannot write working copy: symbolic link");
        const QStringList checkout{QStringLiteral("checkoutDir"), D};

        // The repository's f3 is a link out of the tree while the working copy has a real f3. The
        // folder upload refuses and names the file, and the link's target keeps its bytes.
        QTest::newRow("new module over a repository link")
            << "repository" << f3 << "outside" << checkout << f3 << "syncDirUpload" << D
            << QStringList{reply(kProbe, "upload", 1, D, f3 + ": symbolic link")};
        // The link is in the working copy. The repository's f2 must not be removed as though it
        // were missing locally.
        QTest::newRow("module linked in the working copy, folder upload")
            << "work" << f2 << "outside" << checkout << QString() << "syncDirUpload" << D
            << QStringList{reply(kProbe, "upload", 1, D, f2 + ": symbolic link")};
        // The checkout refuses only f2. The other file, the folder's reply and the lock still
        // come.
        QTest::newRow("module linked in the working copy, folder checkout")
            << "work" << f2 << "outside" << QStringList() << QString() << "checkoutDir" << D
            << QStringList{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 1, f2, cannot),
                           reply(kProbe, "download", 3, D), reply(kProbe, "lock", 0, D)};
        // A link whose target is missing is refused too, and its target is not created.
        QTest::newRow("dangling link in the working copy, folder download")
            << "work" << f2 << "outside missing" << QStringList() << QString() << "syncDirDownload" << D
            << QStringList{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 1, f2, cannot),
                           reply(kProbe, "download", 3, D)};
        // Even a link to identical bytes is refused, though comparing bytes alone would find
        // nothing to write.
        QTest::newRow("link to the same bytes in the working copy, folder checkout")
            << "work" << f1 << "outside same" << QStringList() << QString() << "checkoutDir" << D
            << QStringList{reply(kProbe, "download", 1, f1, cannot), reply(kProbe, "download", 0, f2),
                           reply(kProbe, "download", 3, D), reply(kProbe, "lock", 0, D)};
        // Here the link stays inside the repository, pointing at devicetypes.xml, and the upload
        // is refused all the same.
        QTest::newRow("file upload over a repository link inside the tree")
            << "repository" << "config/launch.xml" << "config/devicetypes.xml"
            << QStringList{QStringLiteral("lock"), QStringLiteral("config")} << "config/launch.xml" << "uploadFile"
            << "config/launch.xml"
            << QStringList{reply(kProbe, "upload", 1, "config/launch.xml", "symbolic link")};
    }

    void linksAreNotWrittenThroughNorRemovedFor()
    {
        QFETCH(QString, tree);
        QFETCH(QString, file);
        QFETCH(QString, target);
        QFETCH(QStringList, before);
        QFETCH(QString, local);
        QFETCH(QString, word);
        QFETCH(QString, arg);
        QFETCH(QStringList, expected);
        Session s;
        QTemporaryDir outsideDir;
        QVERIFY(outsideDir.isValid());
        s.quietPage();
        if (!before.isEmpty())
            s.send(before.at(0), before.at(1));

        const QString root = tree == QLatin1String("repository") ? s.fx.repository() : s.fx.workingCopy();
        const QString outside = outsideDir.filePath(QStringLiteral("outside.cfg"));
        QByteArray outsideBytes = "outside\n";
        // f1 exists in the repository, so its bytes can serve as the "outside same" target.
        if (target == QLatin1String("outside same"))
            outsideBytes = s.fx.readRepository(file);
        if (target.startsWith(QLatin1String("outside")) && target != QLatin1String("outside missing")) {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(outsideBytes) == outsideBytes.size());
            f.close();
            // Only owner read and write are set, so a mode change made through the link would show
            // in the check after the command.
            QVERIFY(QFile::setPermissions(outside, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        }
        const QString link = root + QLatin1Char('/') + file;
        QDir().mkpath(QFileInfo(link).absolutePath());
        // QFile::link does not replace an existing entry, so whatever sits at that name is removed
        // first.
        QFile::remove(link);
        const QString pointsTo = target.startsWith(QLatin1String("outside")) ? outside
                                                                             : s.fx.repository() + QLatin1Char('/') + target;
        QVERIFY(QFile::link(pointsTo, link));
        if (!local.isEmpty())
            s.fx.writeWorkingCopy(local, "[System]\nName=new\n");

        // The bytes of every repository file are kept so they can be compared after the command.
        QMap<QString, QByteArray> repository;
        for (const QString &f : listFiles(s.fx.repository()))
            repository.insert(f, s.fx.readRepository(f));
        QCOMPARE(s.send(word, arg), expected);

        // The link must still be a link, neither replaced by a file nor removed.
        QVERIFY(QFileInfo(link).isSymLink());
        if (target == QLatin1String("outside missing")) {
            QVERIFY(!QFileInfo::exists(outside));
        } else if (target.startsWith(QLatin1String("outside"))) {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), outsideBytes);
            const QFileDevice::Permissions modeBits(0x7077);   // owner, group, others
            QCOMPARE(QFile::permissions(outside) & modeBits, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        QMap<QString, QByteArray> after;
        for (const QString &f : listFiles(s.fx.repository()))
            after.insert(f, s.fx.readRepository(f));
        QCOMPARE(after, repository);
    }

    // --- locks and the working copy -----------------------------------------------------

    void heldFilesAreNotOverwritten()
    {
        Session s;
        s.quietPage();
        const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
        const QString G = QStringLiteral("config/launch.xml");
        const QString f1 = QStringLiteral("config/alarms/A/inputs/al_acq_0001.cfg");
        // F is held by itself, f1 through the folder's lock, and G by nobody.
        s.send(QStringLiteral("checkoutFile"), F);
        s.send(QStringLiteral("checkoutDir"), QStringLiteral("config/alarms/A/inputs"));
        s.send(QStringLiteral("downloadFile"), G);
        s.fx.writeWorkingCopy(F, "edited F\n");
        s.fx.writeWorkingCopy(f1, "edited f1\n");
        s.fx.writeWorkingCopy(G, "edited G\n");
        // Each of these downloads would bring the repository's bytes, but only G, which is not
        // held, takes them.
        s.send(QStringLiteral("downloadFile"), F);
        s.send(QStringLiteral("checkoutFile"), F);
        s.send(QStringLiteral("syncDirDownload"), QStringLiteral("config/alarms/A/inputs"));
        s.send(QStringLiteral("downloadFile"), G);
        QCOMPARE(s.fx.readWorkingCopy(F), QByteArray("edited F\n"));
        QCOMPARE(s.fx.readWorkingCopy(f1), QByteArray("edited f1\n"));
        QCOMPARE(s.fx.readWorkingCopy(G), QByteArray("<launch/>\n"));   // not held: replaced
    }

    // A file the repository dropped since the working copy last had it
    // leaves the working copy when a folder this user does not hold is
    // fetched, so a later folder upload cannot bring it back; files of a
    // held folder, of a held file and of subfolders stay.
    // A folder that is there but cannot be read has files nobody knows:
    // its listing, fetch and upload fail, and none of them takes it for an
    // empty folder (an upload would remove every file of the repository's
    // folder, a fetch every file of the working copy's).
    void foldersThatCannotBeReadAreNotTakenAsEmpty()
    {
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString old = QStringLiteral("config/alarms/A/inputsOld");
        const QString draft = old + QStringLiteral("/draft.cfg");
        // The checkout holds D, so the upload later gets past the lock check to reading the
        // folder.
        s.send(QStringLiteral("checkoutDir"), D);
        // The draft exists only in the working copy of a folder that is not held, so a fetch that
        // took that folder as empty would delete it.
        QVERIFY(s.fx.writeWorkingCopy(draft, "draft\n"));
        const QString cannot = QStringLiteral("cannot read directory");

        // The request is handled while no file can be opened; its reply
        // reaches the page afterwards.
        const auto unreadable = [&](const QString &word, const QString &arg) {
            const int mark = s.host->transcriptSize();
            // Only the invoke runs under the limit, so the test relies on the folder being read
            // inside it. pump, which delivers the reply, runs once files can be opened again.
            withoutFreeFiles([&] { s.host->invoke(kProbe, QStringLiteral("send"), {word, arg}); });
            s.host->pump();
            return replyLines(s.host->transcriptSince(mark));
        };
        QCOMPARE(unreadable(QStringLiteral("syncDirUpload"), D),
                 QStringList{reply(kProbe, "upload", 1, D, cannot)});
        QCOMPARE(unreadable(QStringLiteral("syncDirDownload"), old),
                 QStringList{reply(kProbe, "download", 1, old, cannot)});
        QCOMPARE(unreadable(QStringLiteral("dir"), D), QStringList{reply(kProbe, "dir", 1, D, cannot)});
        // Both repository files survive the failed upload.
        QCOMPARE(s.fx.readRepository(D + QStringLiteral("/al_acq_0001.cfg")), QByteArray("[System]\nName=one\n"));
        QCOMPARE(s.fx.readRepository(D + QStringLiteral("/al_acq_0002.cfg")), QByteArray("[System]\nName=two\n"));
        QCOMPARE(s.fx.readWorkingCopy(draft), QByteArray("draft\n"));

        // Readable again, the same requests do their work.
        QCOMPARE(s.send(QStringLiteral("syncDirUpload"), D), QStringList{reply(kProbe, "upload", 3, D)});
    }

    void filesTheRepositoryDroppedLeaveTheWorkingCopy()
    {
        Session s;
        s.quietPage();
        const QString A = QStringLiteral("config/alarms/A");
        const QString D = A + QStringLiteral("/inputs");
        // al_acq_0005 exists only in the working copy, as a file the repository has dropped.
        const QString dropped = D + QStringLiteral("/al_acq_0005.cfg");
        // below lies in a subfolder, and files of subfolders are left alone.
        const QString below = D + QStringLiteral("/sub/kept.cfg");
        const QString heldFile = A + QStringLiteral("/mine.cfg");
        const QString stale = A + QStringLiteral("/old.cfg");
        QVERIFY(s.fx.writeWorkingCopy(dropped, "[System]\nName=five\n"));
        QVERIFY(s.fx.writeWorkingCopy(below, "x\n"));
        int mark = s.host->transcriptSize();
        s.send(QStringLiteral("checkoutDir"), D);
        // The removal appears as a WORK line naming the dropped file.
        QVERIFY(s.host->transcriptSince(mark).contains(
            QStringLiteral("WORK %1 remove %2").arg(Host::quote(kProbe), Host::quote(dropped))));
        // workingFiles lists subfolders too, so kept.cfg appears after the folder's two files.
        QCOMPARE(s.fx.workingFiles(D), QStringList({D + QStringLiteral("/al_acq_0001.cfg"),
                                                     D + QStringLiteral("/al_acq_0002.cfg"), below}));
        QCOMPARE(s.send(QStringLiteral("syncDirUpload"), D), QStringList{reply(kProbe, "upload", 3, D)});
        // The upload that mirrors the folder cannot put the dropped file back.
        QVERIFY(!QFile::exists(s.fx.repository() + QLatin1Char('/') + dropped));

        // The folder is held now: a new file of this user's stays.
        QVERIFY(s.fx.writeWorkingCopy(dropped, "[System]\nName=new\n"));
        s.send(QStringLiteral("syncDirDownload"), D);
        QCOMPARE(s.fx.readWorkingCopy(dropped), QByteArray("[System]\nName=new\n"));

        // The folder above is not held: only a file held by itself stays.
        s.send(QStringLiteral("lock"), heldFile);
        QVERIFY(s.fx.writeWorkingCopy(heldFile, "mine\n"));
        QVERIFY(s.fx.writeWorkingCopy(stale, "old\n"));
        // A is not held, so its stale file goes. The file locked by itself stays, and so does the
        // file of the held subfolder inputs.
        s.send(QStringLiteral("syncDirDownload"), A);
        QVERIFY(!QFile::exists(s.fx.workingCopy() + QLatin1Char('/') + stale));
        QCOMPARE(s.fx.readWorkingCopy(heldFile), QByteArray("mine\n"));
        QCOMPARE(s.fx.readWorkingCopy(dropped), QByteArray("[System]\nName=new\n"));

        // A checkout refused by another user's lock cleans up as well; a
        // folder the repository does not have is left alone.
        s.host->seedLock(QStringLiteral("config/alarms/B"));
        const QString inB = QStringLiteral("config/alarms/B/gone.cfg");
        const QString inNew = QStringLiteral("config/alarms/New/draft.cfg");
        QVERIFY(s.fx.writeWorkingCopy(inB, "gone\n"));
        QVERIFY(s.fx.writeWorkingCopy(inNew, "draft\n"));
        // The checkout that the foreign lock refuses still removes gone.cfg. New has no folder in
        // the repository, so its draft stays.
        s.send(QStringLiteral("checkoutDir"), QStringLiteral("config/alarms/B"));
        s.send(QStringLiteral("checkoutDir"), QStringLiteral("config/alarms/New"));
        QVERIFY(!QFile::exists(s.fx.workingCopy() + QLatin1Char('/') + inB));
        QCOMPARE(s.fx.readWorkingCopy(inNew), QByteArray("draft\n"));
    }

    void syncDirUploadMirrorsTheFolder()
    {
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        s.send(QStringLiteral("checkoutDir"), D);
        // One file changed, one removed and one new: the upload must put, remove and put again.
        s.fx.writeWorkingCopy(D + QStringLiteral("/al_acq_0001.cfg"), "[System]\nName=changed\n");
        QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + D + QStringLiteral("/al_acq_0002.cfg")));
        s.fx.writeWorkingCopy(D + QStringLiteral("/al_acq_0003.cfg"), "[System]\nName=three\n");
        const int mark = s.host->transcriptSize();
        QCOMPARE(s.send(QStringLiteral("syncDirUpload"), D), QStringList{reply(kProbe, "upload", 3, D)});
        // The repository folder ends with exactly the working copy's files, and each file has the
        // same bytes.
        QCOMPARE(s.fx.repositoryFiles(D), s.fx.workingFiles(D));
        for (const QString &f : s.fx.workingFiles(D))
            QCOMPARE(s.fx.readRepository(f), s.fx.readWorkingCopy(f));
        const QStringList lines = s.host->transcriptSince(mark);
        QVERIFY(lines.contains(QStringLiteral("REPO \"Home/Test/Probe\" remove \"config/alarms/A/inputs/al_acq_0002.cfg\"")));
        QVERIFY(lines.contains(QStringLiteral("REPO \"Home/Test/Probe\" put \"config/alarms/A/inputs/al_acq_0003.cfg\"")));
        // The folder beside it is untouched.
        QCOMPARE(s.fx.repositoryFiles(QStringLiteral("config/alarms/A/inputsOld")).size(), 1);
    }

    // Files found unchanged at one upload are compared again at the next
    // once anything of them moved: a rewrite in place of the same size with
    // its time set back, or the repository's copy changed behind the host.
    // The files were written a moment ago: with no settling time the first
    // upload remembers them, so the second goes through that memory.
    void syncDirUploadSeesEveryChangeSinceTheLast()
    {
        Session s;
        s.quietPage();
        // A settling time of 0 lets the first upload remember files written just before it.
        s.host->setUploadSettleNs(0);
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString f1 = D + QStringLiteral("/al_acq_0001.cfg");
        const QString f2 = D + QStringLiteral("/al_acq_0002.cfg");
        s.send(QStringLiteral("checkoutDir"), D);
        int mark = s.host->transcriptSize();
        QCOMPARE(s.send(QStringLiteral("syncDirUpload"), D), QStringList{reply(kProbe, "upload", 3, D)});
        // The first upload finds both sides equal, so it neither puts nor removes anything.
        QVERIFY(!s.host->transcriptSince(mark).join('\n').contains(QStringLiteral("REPO")));

        waitForTheFileClock();
        // "eno" and "owt" are as long as "one" and "two", so each file keeps both its size and its
        // time.
        QVERIFY(changeKeepingSizeAndTime(s.fx.workingCopy() + QLatin1Char('/') + f1, "[System]\nName=eno\n", true));
        QVERIFY(changeKeepingSizeAndTime(s.fx.repository() + QLatin1Char('/') + f2, "[System]\nName=owt\n", true));
        mark = s.host->transcriptSize();
        QCOMPARE(s.send(QStringLiteral("syncDirUpload"), D), QStringList{reply(kProbe, "upload", 3, D)});
        const QStringList lines = s.host->transcriptSince(mark);
        QVERIFY(lines.contains(QStringLiteral("REPO \"Home/Test/Probe\" put \"config/alarms/A/inputs/al_acq_0001.cfg\"")));
        QVERIFY(lines.contains(QStringLiteral("REPO \"Home/Test/Probe\" put \"config/alarms/A/inputs/al_acq_0002.cfg\"")));
        QCOMPARE(s.fx.readRepository(f1), QByteArray("[System]\nName=eno\n"));
        // The repository's changed f2 is put back from the working copy, which still holds "two".
        QCOMPARE(s.fx.readRepository(f2), QByteArray("[System]\nName=two\n"));
    }

    // A download reads neither copy of a file the host last saw holding
    // the same bytes on both sides (it wrote one from the other or compared
    // them) while neither changed since. A change behind its back, even
    // one keeping the size and the modification time to the nanosecond, is
    // seen, and the repository's bytes come again.
    void downloadsTrustOnlyCopiesUnchangedSince_data()
    {
        QTest::addColumn<bool>("workingSide");
        QTest::addColumn<bool>("inPlace");
        QTest::newRow("working copy rewritten in place") << true << true;
        QTest::newRow("working copy replaced") << true << false;
        QTest::newRow("repository rewritten in place") << false << true;
        QTest::newRow("repository replaced") << false << false;
    }

    void downloadsTrustOnlyCopiesUnchangedSince()
    {
        QFETCH(bool, workingSide);
        QFETCH(bool, inPlace);
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString F = D + QStringLiteral("/al_acq_0001.cfg");
        const QByteArray one("[System]\nName=one\n"), other("[System]\nName=eno\n");
        for (const QString &word : {QStringLiteral("downloadFile"), QStringLiteral("syncDirDownload")}) {
            const QString arg = word == QLatin1String("downloadFile") ? F : D;
            const int files = word == QLatin1String("downloadFile") ? 1 : 2;
            Session s;
            s.quietPage();
            s.send(word, arg);
            // The first download wrote the files, so nothing is trusted yet.
            QCOMPARE(s.host->trustedTransfers(), 0);
            s.send(word, arg);
            // The second download trusts every file: one for downloadFile, two for the folder.
            QCOMPARE(s.host->trustedTransfers(), files);
            QCOMPARE(s.fx.readWorkingCopy(F), one);

            waitForTheFileClock();
            const QString changed = (workingSide ? s.fx.workingCopy() : s.fx.repository()) + QLatin1Char('/') + F;
            QVERIFY(changeKeepingSizeAndTime(changed, other, inPlace));
            QCOMPARE(s.send(word, arg).value(0), reply(kProbe, "download", 0, F));
            QCOMPARE(s.fx.readWorkingCopy(F), s.fx.readRepository(F));
            // A change on the working side is undone from the repository's "one". A change on the
            // repository side brings "eno" into the working copy.
            QCOMPARE(s.fx.readRepository(F), workingSide ? one : other);
            // After the change, only the untouched files are trusted. For the folder that gives
            // 2*2-1 = 3, with f2 trusted again; for the single file it gives 2*1-1 = 1, with no
            // new trust.
            QVERIFY2(s.host->trustedTransfers() == 2 * files - 1, qPrintable(word));
            // Compared again, the pair is trusted from then on.
            s.send(word, arg);
            // The pair that was just compared is trusted again, bringing the folder to 5 and the
            // file to 2.
            QVERIFY2(s.host->trustedTransfers() == 3 * files - 1, qPrintable(word));
        }
    }

    // A folder's download takes each file's status from one listing of
    // either folder: what changed on either side since the host last saw
    // the pair is still seen through it (a mode, a file made a link,
    // removed, or added on either side).
    void folderDownloadsSeeChangesThroughTheirListings_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QStringList>("replies");   // for al_acq_0001.cfg (its reply) and the folder
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString f1 = D + QStringLiteral("/al_acq_0001.cfg");
        const QString f2 = D + QStringLiteral("/al_acq_0002.cfg");
        const QString f3 = D + QStringLiteral("/al_acq_0003.cfg");
        const QStringList plain{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 0, f2),
                                reply(kProbe, "download", 3, D)};
        QTest::newRow("working copy made read only") << "read only" << plain;
        QTest::newRow("working copy removed") << "removed" << plain;
        QTest::newRow("working copy made a link")
            << "link"
            << QStringList{reply(kProbe, "download", 1, f1, "cannot write working copy: symbolic link"),
                           reply(kProbe, "download", 0, f2), reply(kProbe, "download", 3, D)};
        // With the repository's f1 removed there is no reply for it at all, and the working copy's
        // f1 goes as well because the folder is not held.
        QTest::newRow("repository copy removed")
            << "gone" << QStringList{reply(kProbe, "download", 0, f2), reply(kProbe, "download", 3, D)};
        // A file added to the repository arrives in name order after the other two.
        QTest::newRow("repository file added")
            << "added"
            << QStringList{reply(kProbe, "download", 0, f1), reply(kProbe, "download", 0, f2),
                           reply(kProbe, "download", 0, f3), reply(kProbe, "download", 3, D)};
    }

    void folderDownloadsSeeChangesThroughTheirListings()
    {
        QFETCH(QString, change);
        QFETCH(QStringList, replies);
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString F = D + QStringLiteral("/al_acq_0001.cfg");
        const QByteArray one("[System]\nName=one\n");
        Session s;
        s.quietPage();
        s.send(QStringLiteral("syncDirDownload"), D);
        s.send(QStringLiteral("syncDirDownload"), D);
        // The second of the two downloads trusted both files, so each change below has to be seen
        // in spite of that trust.
        QCOMPARE(s.host->trustedTransfers(), 2);
        const QString local = s.fx.workingCopy() + QLatin1Char('/') + F;
        QTemporaryDir outsideDir;
        QVERIFY(outsideDir.isValid());
        const QString outside = outsideDir.filePath(QStringLiteral("outside.cfg"));
        waitForTheFileClock();
        if (change == QLatin1String("read only")) {
            // The download afterwards restores the mode to owner read-write with read for group
            // and others, as the check near the end shows.
            QVERIFY(QFile::setPermissions(local, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
        } else if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(local));
        } else if (change == QLatin1String("link")) {
            QFile f(outside);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write(one) == one.size());
            f.close();
            QVERIFY(QFile::remove(local));
            QVERIFY(QFile::link(outside, local));
        } else if (change == QLatin1String("gone")) {
            QVERIFY(QFile::remove(s.fx.repository() + QLatin1Char('/') + F));
        } else if (change == QLatin1String("added")) {
            QVERIFY(s.fx.writeRepository(D + QStringLiteral("/al_acq_0003.cfg"), "[System]\nName=three\n"));
        }
        QCOMPARE(s.send(QStringLiteral("syncDirDownload"), D), replies);
        if (change == QLatin1String("link")) {
            QVERIFY(QFileInfo(local).isSymLink());
        } else if (change == QLatin1String("gone")) {
            // The working file of a dropped repository file is removed.
            QVERIFY(!QFileInfo::exists(local));
        } else {
            QCOMPARE(s.fx.readWorkingCopy(F), one);
            const QFileDevice::Permissions modeBits(0x7077);   // owner, group, others
            QCOMPARE(QFile::permissions(local) & modeBits,
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
        if (change == QLatin1String("added"))
            QCOMPARE(s.fx.readWorkingCopy(D + QStringLiteral("/al_acq_0003.cfg")), QByteArray("[System]\nName=three\n"));
        QCOMPARE(s.fx.readWorkingCopy(D + QStringLiteral("/al_acq_0002.cfg")), QByteArray("[System]\nName=two\n"));
    }

    // A folder listed again with nothing changed in it since is answered
    // from the listing before (the kernel noted no change in it). Whatever
    // changed on either side between two opens is still seen: the replies,
    // the lines and the working copy are those of a host that never listed
    // the folder, on a copy of both trees taken after the change.
    void keptListingsSeeEveryChangeBetweenOpens_data()
    {
        QTest::addColumn<bool>("workingSide");
        QTest::addColumn<QString>("change");
        // Two sides times seven changes give fourteen rows.
        for (const bool working : {true, false}) {
            for (const char *change : {"nothing", "in place", "added", "removed", "renamed",
                                       "written through a name elsewhere", "folder replaced"}) {
                QTest::newRow(qPrintable(QString::fromLatin1(working ? "working copy: " : "repository: ")
                                         + QLatin1String(change)))
                    << working << QString::fromLatin1(change);
            }
        }
    }

    void keptListingsSeeEveryChangeBetweenOpens()
    {
        QFETCH(bool, workingSide);
        QFETCH(QString, change);
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString F = D + QStringLiteral("/al_acq_0001.cfg");
        const QString G = D + QStringLiteral("/al_acq_0002.cfg");
        const QString H = D + QStringLiteral("/al_acq_0003.cfg");
        Session s;
        s.quietPage();
        const QString root = workingSide ? s.fx.workingCopy() : s.fx.repository();
        const auto at = [&root](const QString &rel) { return root + QLatin1Char('/') + rel; };
        // ::link below makes a hard link, which fails unless both names are on one file system.
        // This folder is made as a sibling of the repository folder.
        QTemporaryDir elsewhere(s.fx.repository() + QStringLiteral("/../elsewhere-XXXXXX"));
        QVERIFY(elsewhere.isValid());
        const QString otherName = elsewhere.filePath(QStringLiteral("al_acq_0001.cfg"));
        // The file has a name in another folder before its folder is
        // listed (the working copy's is listed again after the download
        // that wrote it).
        const auto linkElsewhere = [&] {
            return ::link(QFile::encodeName(at(F)).constData(), QFile::encodeName(otherName).constData()) == 0;
        };
        // On the repository side, the second name is made before the first listing. On the working
        // side the file exists only after the first download, so the link comes after it.
        QVERIFY(workingSide || linkElsewhere());
        s.send(QStringLiteral("syncDirDownload"), D);
        QVERIFY(!workingSide || linkElsewhere());
        s.send(QStringLiteral("syncDirDownload"), D);
        const int kept = s.host->listingsKept();
        s.send(QStringLiteral("syncDirDownload"), D);
        // The third download is answered from the kept listings of both sides.
        QCOMPARE(s.host->listingsKept(), kept + 2);   // both sides

        waitForTheFileClock();
        if (change == QLatin1String("in place")) {
            QVERIFY(changeKeepingSizeAndTime(at(F), "[System]\nName=eno\n", true));
        } else if (change == QLatin1String("added")) {
            QVERIFY(QFile::copy(at(G), at(H)));
        } else if (change == QLatin1String("removed")) {
            QVERIFY(QFile::remove(at(G)));
        } else if (change == QLatin1String("renamed")) {
            QVERIFY(QFile::rename(at(G), at(H)));
        } else if (change == QLatin1String("written through a name elsewhere")) {
            QVERIFY(changeKeepingSizeAndTime(otherName, "[System]\nName=eno\n", true));
        } else if (change == QLatin1String("folder replaced")) {
            // The folder is renamed away and a copy is put in its place, so the same path names
            // another folder, whose F is then edited.
            QVERIFY(QDir().rename(at(D), at(D) + QStringLiteral(".old")));
            QVERIFY(copyTree(at(D) + QStringLiteral(".old"), at(D)));
            QVERIFY(changeKeepingSizeAndTime(at(F), "[System]\nName=eno\n", true));
        }

        // The same trees, and a host that never saw them.
        QTemporaryDir copies;
        QVERIFY(copies.isValid());
        // Copies of both trees taken after the change, served by a host that has no kept listings,
        // give the reference transcript.
        Options fresh = s.fx.options();
        fresh.repository = copies.filePath(QStringLiteral("repository"));
        fresh.workingCopy = copies.filePath(QStringLiteral("working"));
        QVERIFY(copyTree(s.fx.repository(), fresh.repository));
        QVERIFY(copyTree(s.fx.workingCopy(), fresh.workingCopy));
        Host other(fresh);
        other.recordPrompts();
        QVERIFY(other.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe"))));
        QVERIFY(other.open(kProbe));
        other.invoke(kProbe, QStringLiteral("setTargets"), {QString(), QString()});
        const int keptBefore = s.host->listingsKept();
        for (const QString &word : {QStringLiteral("dir"), QStringLiteral("syncDirDownload")}) {
            const int mark = s.host->transcriptSize();
            s.host->invoke(kProbe, QStringLiteral("send"), {word, D});
            s.host->pump();
            const int otherMark = other.transcriptSize();
            other.invoke(kProbe, QStringLiteral("send"), {word, D});
            other.pump();
            // The whole transcripts must match line for line, not only the replies.
            QCOMPARE(s.host->transcriptSince(mark), other.transcriptSince(otherMark));
        }
        // "dir" and the download's two sides, less the side changed (listed
        // again by the first to ask).
        QCOMPARE(s.host->listingsKept(), keptBefore + (change == QLatin1String("nothing") ? 3 : 2));
        const QStringList files = s.fx.workingFiles(D);
        // Both working copies end with the same files and the same bytes.
        QCOMPARE(files, listFiles(fresh.workingCopy, D));
        QCOMPARE(files, s.fx.repositoryFiles(D));
        for (const QString &f : files) {
            QCOMPARE(s.fx.readWorkingCopy(f), s.fx.readRepository(f));
            QFile mine(s.fx.workingCopy() + QLatin1Char('/') + f), theirs(fresh.workingCopy + QLatin1Char('/') + f);
            QVERIFY(mine.open(QIODevice::ReadOnly) && theirs.open(QIODevice::ReadOnly));
            QCOMPARE(mine.readAll(), theirs.readAll());
        }
    }

    void syncDirUploadWithoutALocalFolderRemovesNothing()
    {
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        // The lock is taken without a checkout, so the working copy has no D.
        s.send(QStringLiteral("lock"), D);
        QCOMPARE(s.send(QStringLiteral("syncDirUpload"), D), QStringList{reply(kProbe, "upload", 1, D, "not in working copy")});
        // Both repository files remain: a missing local folder is not mirrored as an empty one.
        QCOMPARE(s.fx.repositoryFiles(D).size(), 2);
    }

    void uploadFile()
    {
        Session s;
        s.quietPage();
        const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
        s.send(QStringLiteral("checkoutFile"), F);
        s.fx.writeWorkingCopy(F, "[P2]\nRule=OR\n");
        QCOMPARE(s.send(QStringLiteral("uploadFile"), F), QStringList{reply(kProbe, "upload", 0, F)});
        QCOMPARE(s.fx.readRepository(F), QByteArray("[P2]\nRule=OR\n"));
        // A new file under a locked folder may be uploaded too.
        s.send(QStringLiteral("checkoutDir"), QStringLiteral("config/alarms/A/inputs"));
        const QString n = QStringLiteral("config/alarms/A/inputs/al_acq_0005.cfg");
        s.fx.writeWorkingCopy(n, "new\n");
        QCOMPARE(s.send(QStringLiteral("uploadFile"), n), QStringList{reply(kProbe, "upload", 0, n)});
        QCOMPARE(s.fx.readRepository(n), QByteArray("new\n"));
        // Held but missing locally.
        const QString m = QStringLiteral("config/alarms/A/inputs/al_acq_0006.cfg");
        // al_acq_0006 is held through the folder's lock but exists in neither tree.
        QCOMPARE(s.send(QStringLiteral("uploadFile"), m), QStringList{reply(kProbe, "upload", 1, m, "not in working copy")});
        // The pair the upload wrote is the next upload's and download's to
        // trust.
        QCOMPARE(s.send(QStringLiteral("uploadFile"), F), QStringList{reply(kProbe, "upload", 0, F)});
        // The upload just before wrote this pair, so the second upload of F is trusted.
        QCOMPARE(s.host->trustedTransfers(), 1);
        s.send(QStringLiteral("unlock"), F);
        QCOMPARE(s.send(QStringLiteral("downloadFile"), F), QStringList{reply(kProbe, "download", 0, F)});
        // After the unlock, the download is trusted on the pair the upload left.
        QCOMPARE(s.host->trustedTransfers(), 2);
        QCOMPARE(s.fx.readWorkingCopy(F), QByteArray("[P2]\nRule=OR\n"));
    }

    // An upload of one file puts it when either copy changed behind the
    // host's back since it last saw both hold the same bytes, even with
    // their size and times kept.
    void uploadsSeeChangesSinceTheyLastMatched()
    {
        for (const bool workingSide : {true, false}) {
            Session s;
            s.quietPage();
            const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
            s.send(QStringLiteral("checkoutFile"), F);
            s.send(QStringLiteral("uploadFile"), F);
            QCOMPARE(s.host->trustedTransfers(), 1);
            waitForTheFileClock();
            // This text differs from the repository's only in "2" becoming "3", so the size stays
            // the same.
            const QByteArray other("[P1]\nRule=INPUT\nInputs=1,3\n");
            QVERIFY(changeKeepingSizeAndTime(
                (workingSide ? s.fx.workingCopy() : s.fx.repository()) + QLatin1Char('/') + F, other, true));
            const int mark = s.host->transcriptSize();
            QCOMPARE(s.send(QStringLiteral("uploadFile"), F), QStringList{reply(kProbe, "upload", 0, F)});
            QVERIFY(s.host->transcriptSince(mark).contains(QStringLiteral("REPO \"Home/Test/Probe\" put \"%1\"").arg(F)));
            QCOMPARE(s.fx.readRepository(F), s.fx.readWorkingCopy(F));
            // A change on the repository side is put back from the working copy's original bytes.
            QCOMPARE(s.fx.readRepository(F), workingSide ? other : QByteArray("[P1]\nRule=INPUT\nInputs=1,2\n"));
            // The pair this upload compared is not counted as trusted.
            QCOMPARE(s.host->trustedTransfers(), 1);
        }
    }

    void locksAreCountedPerPage()
    {
        Session s;
        s.quietPage(kProbe);
        s.quietPage(kSecond);
        const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
        QCOMPARE(s.send(QStringLiteral("checkoutFile"), F, kProbe).last(), reply(kProbe, "lock", 0, F));
        QCOMPARE(s.send(QStringLiteral("checkoutFile"), F, kSecond).last(), reply(kSecond, "lock", 0, F));
        // Both pages checked out F, and each page keeps its own list of locks.
        QCOMPARE(s.host->locksOf(kProbe), QStringList{F});
        QCOMPARE(s.send(QStringLiteral("unlock"), F, kProbe), QStringList{reply(kProbe, "unlock", 0, F)});
        // The lock stays with this user while the second page still holds it.
        QCOMPARE(s.host->lockOwner(F), QStringLiteral("me"));
        QCOMPARE(s.send(QStringLiteral("uploadFile"), F, kSecond), QStringList{reply(kSecond, "upload", 0, F)});
        // After a page has released the lock, a second unlock from that page is refused.
        QCOMPARE(s.send(QStringLiteral("unlock"), F, kProbe), QStringList{reply(kProbe, "unlock", 1, F, "not locked")});
        QCOMPARE(s.send(QStringLiteral("unlock"), F, kSecond), QStringList{reply(kSecond, "unlock", 0, F)});
        // Only when both pages have unlocked is the owner cleared. After that, an upload is
        // refused.
        QCOMPARE(s.host->lockOwner(F), QString());
        QCOMPARE(s.send(QStringLiteral("uploadFile"), F, kSecond), QStringList{reply(kSecond, "upload", 1, F, "not locked")});
    }

    void closingReleasesWhatThePageLeftLocked()
    {
        Session s;
        s.quietPage();
        const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
        // There is no pump, so the download and lock replies are still queued.
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("checkoutFile"), F});
        // Closed before the lock reply arrived: the page never knew it held F.
        const int mark = s.host->transcriptSize();
        QVERIFY(s.host->close(kProbe, Host::Close::Discard));
        s.host->pump();
        const QStringList lines = s.host->transcriptSince(mark);
        QVERIFY(lines.contains(QStringLiteral("RELEASE \"Home/Test/Probe\" \"config/alarms/A/proc_def.cfg\"")));
        // The lock reply queued for the closed page is dropped, and the lock the page never
        // learned of is released.
        QVERIFY(lines.contains(QStringLiteral("DROP \"Home/Test/Probe\" lock 0 \"config/alarms/A/proc_def.cfg\"")));
        QCOMPARE(s.host->lockOwner(F), QString());
    }

    // --- faults -----------------------------------------------------------------------

    void faults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QStringList>("expected");
        const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString f1 = D + QStringLiteral("/al_acq_0001.cfg");
        const QString f2 = D + QStringLiteral("/al_acq_0002.cfg");
        // The fault hits f1 alone. f2, the folder's reply and the lock still come.
        QTest::newRow("fail download") << int(Fault::FailDownload) << "checkoutDir" << D
                                       << QStringList{reply(kProbe, "download", 1, f1, "download failed"), reply(kProbe, "download", 0, f2),
                                                      reply(kProbe, "download", 3, D), reply(kProbe, "lock", 0, D)};
        QTest::newRow("refuse lock") << int(Fault::RefuseLock) << "checkoutFile" << F
                                     << QStringList{reply(kProbe, "download", 2, F), reply(kProbe, "lock", 1, F, "locked by other")};
        // The status in the lock reply is replaced by the forced 7.
        QTest::newRow("force status") << int(Fault::ForceStatus) << "checkoutFile" << F
                                      << QStringList{reply(kProbe, "download", 0, F), reply(kProbe, "lock", 7, F)};
        // The path in the reply comes back in upper case.
        QTest::newRow("alter case") << int(Fault::AlterCase) << "downloadFile" << F
                                    << QStringList{reply(kProbe, "download", 0, F.toUpper())};
        QTest::newRow("listing fails") << int(Fault::BadListing) << "dir" << "config/alarms"
                                       << QStringList{reply(kProbe, "dir", 1, "config/alarms", "listing failed")};
    }

    void faults()
    {
        QFETCH(int, kind);
        QFETCH(QString, word);
        QFETCH(QString, arg);
        QFETCH(QStringList, expected);
        Session s;
        s.quietPage();
        switch (Fault::Kind(kind)) {
        // arg is the folder here, so the download fault is set on its first file.
        case Fault::FailDownload: s.host->injectFault(Fault::failDownload(arg + QStringLiteral("/al_acq_0001.cfg"))); break;
        case Fault::RefuseLock: s.host->injectFault(Fault::refuseLock(arg)); break;
        case Fault::ForceStatus: s.host->injectFault(Fault::forceStatus(QStringLiteral("lock"), arg, 7)); break;
        case Fault::AlterCase: s.host->injectFault(Fault::alterCase(arg)); break;
        case Fault::BadListing: s.host->injectFault(Fault::badListing(arg, QStringLiteral("fail"))); break;
        default: QFAIL("not in this table");
        }
        QCOMPARE(s.send(word, arg), expected);
        // A fault fires once: the same command again gets the plain answer.
        const QStringList again = s.send(word, arg);
        QVERIFY(again != expected || word == QLatin1String("checkoutFile"));
    }

    void failedUploadChangesNothing()
    {
        Session s;
        s.quietPage();
        const QString D = QStringLiteral("config/alarms/A/inputs");
        s.send(QStringLiteral("checkoutDir"), D);
        // Removing f2 locally makes the upload one that would remove the repository's f2.
        QVERIFY(QFile::remove(s.fx.workingCopy() + QLatin1Char('/') + D + QStringLiteral("/al_acq_0002.cfg")));
        s.host->injectFault(Fault::failUpload(D, QStringLiteral("disk full")));
        QCOMPARE(s.send(QStringLiteral("syncDirUpload"), D), QStringList{reply(kProbe, "upload", 1, D, "disk full")});
        // The injected failure leaves both repository files in place.
        QCOMPARE(s.fx.repositoryFiles(D).size(), 2);
    }

    // A full disk (a file-size limit, which holds for root too): neither an
    // upload nor a download replaces a file with a cut or empty one (the
    // failing flush used to go unnoticed and the short file took the
    // name, with a success reply); each reports the failure and the old
    // file stays whole.
    void writesOnAFullDiskFailWhole()
    {
        Session s;
        s.quietPage();
        const QString F = QStringLiteral("config/alarms/A/proc_def.cfg");
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QString module = D + QStringLiteral("/al_acq_0001.cfg");
        const QString L = QStringLiteral("config/launch.xml");
        s.send(QStringLiteral("checkoutFile"), F);
        s.send(QStringLiteral("checkoutDir"), D);
        s.send(QStringLiteral("downloadFile"), L);
        const QByteArray repoFile = s.fx.readRepository(F);
        const QByteArray repoModule = s.fx.readRepository(module);
        const QByteArray workLaunch = s.fx.readWorkingCopy(L);
        // "[P9]\nRule=" is 10 bytes, so with 400 x's and a newline the file is 411 bytes, far
        // above the 16-byte limit.
        const QByteArray longer = "[P9]\nRule=" + QByteArray(400, 'x') + "\n";
        s.fx.writeWorkingCopy(F, longer);
        s.fx.writeWorkingCopy(module, longer);
        // The repository's launch.xml grows to 418 bytes in the same way, so its download also
        // exceeds the limit.
        s.fx.writeRepository(L, "<launch>" + QByteArray(400, ' ') + "</launch>\n");
        QStringList fileReply, dirReply, downReply;
        {
            zelk::testsupport::FileSizeLimit disk(16);
            QVERIFY(disk.isValid());
            fileReply = s.send(QStringLiteral("uploadFile"), F);
            dirReply = s.send(QStringLiteral("syncDirUpload"), D);
            downReply = s.send(QStringLiteral("downloadFile"), L);
        }
        const QString full = QString::fromLocal8Bit(std::strerror(EFBIG));
        QCOMPARE(fileReply, QStringList{reply(kProbe, "upload", 1, F, full)});
        // A folder upload names the failing file before the error text.
        QCOMPARE(dirReply, QStringList{reply(kProbe, "upload", 1, D, module + QStringLiteral(": ") + full)});
        QCOMPARE(downReply, QStringList{reply(kProbe, "download", 1, L, "cannot write working copy: " + full)});
        QCOMPARE(s.fx.readRepository(F), repoFile);
        QCOMPARE(s.fx.readRepository(module), repoModule);
        QCOMPARE(s.fx.readWorkingCopy(L), workLaunch);
        // The failed upload leaves the working copy's edit untouched.
        QCOMPARE(s.fx.readWorkingCopy(F), longer);
        // Nothing is left beside them.
        QCOMPARE(s.fx.repositoryFiles(D).size(), 2);
        // Hidden is included so that a leftover temporary file with a dot name would show.
        QCOMPARE(QDir(s.fx.repository() + QStringLiteral("/config/alarms/A")).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("proc_def.cfg")});
    }

    void badListingsReachThePage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("parses");
        // For both the empty and the garbage listing, the host answers status 0 and hands the page
        // a listing that does not parse.
        QTest::newRow("empty") << "empty" << 0 << false;
        QTest::newRow("garbage") << "garbage" << 0 << false;
    }

    void badListingsReachThePage()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        QFETCH(bool, parses);
        Session s;
        s.quietPage();
        s.host->injectFault(Fault::badListing(QStringLiteral("config/alarms"), kind));
        const QStringList r = s.send(QStringLiteral("dir"), QStringLiteral("config/alarms"));
        QCOMPARE(r.size(), 1);
        QVERIFY(r.first().startsWith(QStringLiteral("REPLY \"Home/Test/Probe\" dir %1 ").arg(status)));
        QDomDocument doc;
        QCOMPARE(bool(doc.setContent(s.host->page(kProbe)->property("listing").toString())), parses);
    }

    // --- dirty, clean, navigate -------------------------------------------------------

    void dirtyAndCleanChangeTheState()
    {
        Session s;
        s.quietPage();
        int mark = s.host->transcriptSize();
        s.host->invoke(kProbe, QStringLiteral("markDirty"));
        // markDirty, then the dirty command: only one STATE dirty line appears for both.
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("dirty"), QString()});
        QVERIFY(s.host->markedDirty(kProbe));
        QStringList lines = s.host->transcriptSince(mark);
        QCOMPARE(lines.filter(QStringLiteral("STATE ")), QStringList{"STATE \"Home/Test/Probe\" dirty"});
        mark = s.host->transcriptSize();
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("clean"), QStringLiteral("config/x")});
        lines = s.host->transcriptSince(mark);
        // clean with an argument is warned about but still cleans. The quotes around the word
        // inside the warning are escaped.
        QVERIFY(lines.contains(QStringLiteral("WARN \"Home/Test/Probe\" \"\\\"clean\\\" carries an argument\"")));
        QVERIFY(lines.contains(QStringLiteral("STATE \"Home/Test/Probe\" clean")));
        QVERIFY(!s.host->markedDirty(kProbe));
    }

    void navigateOpensTheTargetAndHandsItTheContext_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<QString>("context");
        // The argument splits at its first comma. The target is before it, and everything after is
        // the context, commas and blanks included; with no comma the context is empty.
        QTest::newRow("context") << "Home/Test/Second Probe,Door_Open" << "Door_Open";
        QTest::newRow("comma in context") << "Home/Test/Second Probe,North;Pump, B" << "North;Pump, B";
        QTest::newRow("empty context") << "Home/Test/Second Probe," << "";
        QTest::newRow("no comma") << "Home/Test/Second Probe" << "";
        QTest::newRow("blank context") << "Home/Test/Second Probe, " << " ";
    }

    void navigateOpensTheTargetAndHandsItTheContext()
    {
        QFETCH(QString, arg);
        QFETCH(QString, context);
        Session s;
        s.quietPage();
        // Activated and pumped first, so the probe page is the current page and later gets
        // "activate false" when it is left.
        s.host->activate(kProbe);
        s.host->pump();
        s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("navigate"), arg});
        QVERIFY(!s.host->page(kSecond));   // queued, not inside the emit
        s.host->pump();
        QVERIFY(s.host->page(kSecond));
        QCOMPARE(s.host->currentPage(), kSecond);
        const QStringList got = s.prop("received", kSecond);
        QVERIFY2(got.contains(QStringLiteral("navigateTo ") + kSecond + QLatin1Char(' ') + context), qPrintable(got.join('\n')));
        // activate(true) came before navigateTo; the first page was left.
        QVERIFY(got.indexOf(QStringLiteral("activate true")) < got.indexOf(QStringLiteral("navigateTo ") + kSecond + QLatin1Char(' ') + context));
        QVERIFY(s.prop("received", kProbe).contains(QStringLiteral("activate false")));
    }

    void navigateToAnUnknownPageIsOnlyLogged()
    {
        Session s;
        s.quietPage();
        const int mark = s.host->transcriptSize();
        // navigate is invoked directly on the page here, with the path and context as two
        // arguments, not through send.
        s.host->invoke(kProbe, QStringLiteral("navigate"), {QStringLiteral("Home/Nowhere"), QStringLiteral("x")});
        s.host->pump();
        QVERIFY(s.host->transcriptSince(mark).contains(
            QStringLiteral("WARN \"Home/Test/Probe\" \"navigate: no plug-in has the menu path Home/Nowhere\"")));
        // No page is opened for the unknown path.
        QCOMPARE(s.host->openPages(), QStringList{kProbe});
    }

    // --- delivery ------------------------------------------------------------------------

    void noReplyArrivesInsideTheEmit()
    {
        Session s(true);
        config_plugin_base *page = s.host->activate(kProbe);
        QVERIFY(page);
        // activate(true) sent three commands; nothing has been answered yet.
        QVERIFY(s.host->pendingEvents() > 0);
        QVERIFY(s.prop("received").filter(QStringLiteral("reply ")).isEmpty());
        s.host->pump();
        QCOMPARE(s.host->pendingEvents(), 0);
        QVERIFY(!s.prop("received").filter(QStringLiteral("reply ")).isEmpty());
        QCOMPARE(page->property("reentrant").toInt(), 0);
    }

    void theEventLoopDeliversByItself()
    {
        Session s(true);
        config_plugin_base *page = s.host->activate(kProbe);
        // QTRY_COMPARE runs the event loop until the comparison holds or its timeout ends, with no
        // pump call, so delivery has to happen from the event loop itself.
        QTRY_COMPARE(s.host->pendingEvents(), 0);
        QVERIFY(!page->property("listing").toString().isEmpty());
    }

    void lockFirstOrder()
    {
        Session s;
        s.quietPage();
        s.host->setReplyOrder(ReplyOrder::LockFirst);
        const QString D = QStringLiteral("config/alarms/A/inputs");
        const QStringList r = s.send(QStringLiteral("checkoutDir"), D);
        QCOMPARE(r.size(), 4);
        // With LockFirst, the lock reply leads and the folder's status 3 reply is fourth, after
        // the two files.
        QCOMPARE(r.first(), reply(kProbe, "lock", 0, D));
        QCOMPARE(r.at(3), reply(kProbe, "download", 3, D));
    }

    void sameEndStateUnderEveryOrder()
    {
        QString reference;
        QStringList referenceLocks;
        // Shuffle takes a seed, so the four seeds give four shuffles besides the two fixed orders.
        const QList<QPair<ReplyOrder, quint32>> orders = {
            {ReplyOrder::Natural, 0}, {ReplyOrder::LockFirst, 0}, {ReplyOrder::Shuffle, 1},
            {ReplyOrder::Shuffle, 2}, {ReplyOrder::Shuffle, 3}, {ReplyOrder::Shuffle, 77}};
        // More than two distinct reply sequences among the six runs show that the orders really
        // differed, so matching end states mean something.
        QStringList replyOrders;
        for (const auto &o : orders) {
            Session s(true);
            s.host->setReplyOrder(o.first, o.second);
            // Another user holds Harbour, so the checkout in each run is refused whatever the
            // reply order.
            s.host->seedLock(QStringLiteral("config/alarms/Harbour"));
            s.host->activate(kProbe);
            s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("checkoutFile"), QStringLiteral("config/alarms/Harbour/proc_def.cfg")});
            s.host->invoke(kProbe, QStringLiteral("send"), {QStringLiteral("downloadFile"), QStringLiteral("config/launch.xml")});
            s.host->pump();
            s.host->invoke(kProbe, QStringLiteral("markDirty"));
            s.host->apply(kProbe);
            s.host->pump();
            config_plugin_base *page = s.host->page(kProbe);
            QCOMPARE(page->property("reentrant").toInt(), 0);
            const QString state = page->property("state").toString();
            replyOrders << replyLines(s.host->transcript()).join('\n');
            if (reference.isEmpty()) {
                reference = state;
                referenceLocks = s.host->locksOf(kProbe);
                // The first run sets the reference, and its state must show a clean page that
                // received a listing.
                QVERIFY(state.contains(QLatin1String("dirty=0")));
                QVERIFY(state.contains(QLatin1String("listing=1")));
            } else {
                QCOMPARE(state, reference);
                QCOMPARE(s.host->locksOf(kProbe), referenceLocks);
            }
        }
        // The orders did differ.
        QCOMPARE(QSet<QString>(replyOrders.begin(), replyOrders.end()).size() > 2, true);
    }

    // --- the headless program -------------------------------------------------------

    void headlessTranscriptOnTheSampleTree()
    {
        const QString sample = Fixture::sampleTree();
        QStringList types = QDir(sample + QStringLiteral("/config/devicetypes")).entryList(QDir::Files);
        std::sort(types.begin(), types.end());
        QVERIFY(types.size() >= 2);
        // The sorted list's first file is edited and its last removed. At least two types keep
        // these two different files.
        const QString changed = QStringLiteral("config/devicetypes/") + types.first();
        const QString removed = QStringLiteral("config/devicetypes/") + types.last();

        QTemporaryDir temp;
        QVERIFY(temp.isValid());
        const QString script = QStringLiteral(
            "# the probe on the sample tree\n"
            "load zelkprobe\n"
            "activate \"Home/Test/Probe\"\n"
            "pump\n"
            "seed-lock config/alarms/Harbour/proc_def.cfg\n"
            "invoke \"Home/Test/Probe\" send checkoutFile config/alarms/Harbour/proc_def.cfg\n"
            "pump\n"
            "invoke \"Home/Test/Probe\" send uploadFile config/launch.xml\n"
            "pump\n"
            "invoke \"Home/Test/Probe\" markDirty\n"
            "write-work %1 \"<changed/>\"\n"
            "remove-work %2\n"
            "apply\n"
            "pump\n"
            "invoke \"Home/Test/Probe\" send downloadFile config/alarms/../launch.xml\n"
            "pump\n"
            "invoke \"Home/Test/Probe\" navigate \"Home/Test/Second Probe\" Door_Open\n"
            "pump\n"
            "close \"Home/Test/Second Probe\"\n"
            "close \"Home/Test/Probe\"\n"
            "pump\n").arg(changed, removed);
        const QString scriptFile = temp.filePath(QStringLiteral("session.txt"));
        {
            QFile f(scriptFile);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(script.toUtf8());
        }
        QProcess proc;
        proc.setProgram(qEnvironmentVariable("ZELK_BIN_DIR") + QStringLiteral("/zelk-config"));
        // The fixed listing date keeps any date in the transcript the same from run to run.
        proc.setArguments({QStringLiteral("--headless"), QStringLiteral("--sample"), sample, QStringLiteral("--state"),
                           temp.filePath(QStringLiteral("state")), QStringLiteral("--listing-date"),
                           QStringLiteral("2024-05-02T09:14:00"), QStringLiteral("--script"), scriptFile});
        proc.start();
        // The program gets up to 120 seconds; the test stops waiting after that.
        QVERIFY(proc.waitForFinished(120000));
        const QString err = QString::fromUtf8(proc.readAllStandardError());
        QCOMPARE(proc.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(proc.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        const QString P = Host::quote(kProbe);

        auto indexOf = [&](const QString &line, int from = 0) { return lines.indexOf(line, from); };
        auto expectRun = [&](const QStringList &run) {
            // expectRun finds the first line of a run and requires the following lines to come
            // right after it, with nothing between.
            const int at = indexOf(run.first());
            QVERIFY2(at >= 0, qPrintable(run.first() + QStringLiteral("\n--- transcript:\n") + lines.join('\n') + err));
            QCOMPARE(lines.mid(at, run.size()), run);
        };

        // "dir": the listing XML, folders without a date.
        const QString dirPrefix = QStringLiteral("REPLY %1 dir 0 \"config/alarms\" ").arg(P);
        const QStringList dirReplies = lines.filter(dirPrefix);
        QVERIFY(!dirReplies.isEmpty());
        // ScriptRunner::split breaks the reply into its fields, and the last one is the listing
        // XML.
        const QStringList fields = ScriptRunner::split(dirReplies.first());
        QDomDocument doc;
        QVERIFY(doc.setContent(fields.last()));
        QStringList systems;
        for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            QVERIFY(!e.hasAttribute(QStringLiteral("date")));
            systems << e.attribute(QStringLiteral("name"));
        }
        QCOMPARE(systems, (QStringList{"Harbour", "North"}));

        // "checkoutDir": one "download" 0 per file, then 3, then the lock.
        QStringList run;
        // The script sends no checkoutDir, so this run comes from the requests the page makes when
        // activated.
        for (const QString &t : types)
            run << reply(kProbe, "download", 0, QStringLiteral("config/devicetypes/") + t);
        run << reply(kProbe, "download", 3, "config/devicetypes") << reply(kProbe, "lock", 0, "config/devicetypes");
        expectRun(run);

        // A foreign lock: read only, refused, and the "Lock" box.
        const QString H = QStringLiteral("config/alarms/Harbour/proc_def.cfg");
        // The refused lock is followed directly by the "Lock" prompt, which names the file and
        // says it stays read only.
        expectRun({reply(kProbe, "download", 2, H), reply(kProbe, "lock", 1, H, "locked by other"),
                   QStringLiteral("PROMPT %1 information \"Lock\" %2").arg(P, Host::quote(QStringLiteral("Lock: ") + H + QStringLiteral(" - locked by other\nFile will be available read only")))});

        // Uploading what is not locked.
        QVERIFY(lines.contains(reply(kProbe, "upload", 1, "config/launch.xml", "not locked")));

        // Apply: the folder mirrored (deletion included), then clean.
        const int up = indexOf(reply(kProbe, "upload", 3, "config/devicetypes"));
        // up > 0 places the upload after other lines. The dirty state is entered before the upload
        // and the clean state after it.
        QVERIFY(up > 0);
        QVERIFY(indexOf(QStringLiteral("REPO %1 remove %2").arg(P, Host::quote(removed))) > 0);
        QVERIFY(indexOf(QStringLiteral("REPO %1 put %2").arg(P, Host::quote(changed))) > 0);
        QVERIFY(indexOf(QStringLiteral("STATE %1 dirty").arg(P)) < up);
        QVERIFY(indexOf(QStringLiteral("STATE %1 clean").arg(P)) > up);
        const QString repo = temp.filePath(QStringLiteral("state/repository"));
        const QString work = temp.filePath(QStringLiteral("state/work"));
        QCOMPARE(listFiles(repo, QStringLiteral("config/devicetypes")), listFiles(work, QStringLiteral("config/devicetypes")));
        QVERIFY(!QFileInfo::exists(repo + QLatin1Char('/') + removed));
        QFile c(repo + QLatin1Char('/') + changed);
        QVERIFY(c.open(QIODevice::ReadOnly));
        QCOMPARE(c.readAll(), QByteArray("<changed/>"));

        // A path with "..".
        expectRun({reply(kProbe, "download", 1, "config/alarms/../launch.xml", "invalid path"),
                   QStringLiteral("PROMPT %1 information \"Error\" \"Error:\\ninvalid path\"").arg(P)});

        // "navigate": a second page, activated, then navigateTo with the context.
        const QString S = Host::quote(kSecond);
        // The navigate line comes before the second page opens, and the page left gets "activate
        // false" right after OPEN.
        const int nav = indexOf(QStringLiteral("NAVIGATE %1 %2 \"Door_Open\"").arg(P, S));
        QVERIFY(nav > 0);
        expectRun({QStringLiteral("OPEN %1").arg(S), QStringLiteral("ACTIVATE %1 false").arg(P)});
        QVERIFY(indexOf(QStringLiteral("OPEN %1").arg(S)) > nav);
        const int act = indexOf(QStringLiteral("ACTIVATE %1 true").arg(S));
        const int to = indexOf(QStringLiteral("NAVIGATETO %1 %1 \"Door_Open\"").arg(S));
        QVERIFY(act > nav && to > act);

        // Both pages closed, every lock given back.
        QVERIFY(lines.contains(QStringLiteral("CLOSE %1").arg(S)));
        QVERIFY(lines.contains(QStringLiteral("CLOSE %1").arg(P)));
        // No RELEASE line means the host had no lock left to release at either close, unlike in
        // closingReleasesWhatThePageLeftLocked.
        QVERIFY(lines.filter(QStringLiteral("RELEASE ")).isEmpty());
    }
};

QTEST_MAIN(TestHostProtocol)
#include "tst_protocol.moc"
