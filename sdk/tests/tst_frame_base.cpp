// The frame's defaults and the reply boxes, without a host.
#include "sdk/config_plugin_base.h"
#include "sdk/prompt/prompt.h"
#include "sdk/reply_messages.h"
#include "sdk/reply_paths.h"

#include <QtTest>

// Each slot builds its own page or reply, so no test depends on another's state.
class tst_frame_base : public QObject
{
    Q_OBJECT
private slots:
    // The page name carries slashes, a comma and spaces, and the test checks that it comes back
    // unchanged both as objectName() and as name().
    void defaults()
    {
        config_plugin_base page(QStringLiteral("/tmp/root"), QStringLiteral("Home/Odd name, with/slashes"), QStringLiteral("x"));
        QCOMPARE(page.objectName(), QStringLiteral("Home/Odd name, with/slashes"));
        QCOMPARE(page.name(), page.objectName());
        QCOMPARE(page.rootDir(), QStringLiteral("/tmp/root"));
        // A bare base page starts with no dock windows, no popup menus, the reserved flag off and
        // nothing dirty.
        QVERIFY(page.dockWindows().isEmpty());
        QVERIFY(page.popupMenus().isEmpty());
        QVERIFY(!page.reservedFlag());
        QVERIFY(!page.isDirty());
        // Each hook is called with ordinary arguments and with a null reply; the base versions
        // must accept all of them, and apply() must leave the page clean.
        page.activate(true);
        page.activate(false);
        page.navigateTo(QStringLiteral("Home/Alarms/Processes"), QStringLiteral("P1"));
        config_plugin_reply reply;
        page.commandReply(&reply);
        page.commandReply(nullptr);
        page.apply();
        QVERIFY(!page.isDirty());
        // The default about text quotes the page's full name, slashes included.
        QCOMPARE(page.about(),
                 QStringLiteral("This is the default \"About\" text for \"Home/Odd name, with/slashes\" - the author should have defined some \"About\" information here"));
        // The page was made without a parent widget, and close() must still accept.
        QVERIFY(page.parentWidget() == nullptr);
        QVERIFY(page.close());
    }

    // Codes 0 to 3 have names; 4 and -1 both expect UNKNOWN, so any code off that table falls back
    // to the same name.
    void statusNames_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "OK";
        QTest::newRow("1") << 1 << "FAIL";
        QTest::newRow("2") << 2 << "READONLY";
        QTest::newRow("3") << 3 << "DONE";
        QTest::newRow("4") << 4 << "UNKNOWN";
        QTest::newRow("-1") << -1 << "UNKNOWN";
    }
    void statusNames()
    {
        QFETCH(int, status);
        QFETCH(QString, name);
        // statusName gives a Latin-1 C string, so it is turned into a QString before the compare.
        QCOMPARE(QString::fromLatin1(config_plugin_reply::statusName(status)), name);
    }

    // The Recorder made first takes the boxes that the two report functions raise, and a null
    // parent is accepted.
    void replyBoxes()
    {
        zelk::prompt::Recorder rec;
        config_plugin_reply r;
        r.op = QStringLiteral("download");
        r.status = 1;
        r.value = QStringLiteral("config/alarms/A/proc_def.cfg");
        r.error = QStringLiteral("not in repository");
        // The download box shows only the error text under an "Error:" heading; the path in value
        // does not appear.
        zelk::reportDownloadError(nullptr, r);
        r.op = QStringLiteral("lock");
        r.error = QStringLiteral("locked by other");
        // The lock box names the path from value and the error, then adds the read-only note; op
        // changed but status is still 1.
        zelk::reportLockRefused(nullptr, r);
        // The boxes are recorded in the order they were raised.
        QCOMPARE(rec.entries().size(), 2);
        QCOMPARE(rec.entries().at(0).caption, QStringLiteral("Error"));
        QCOMPARE(rec.entries().at(0).text, QStringLiteral("Error:\nnot in repository"));
        QCOMPARE(rec.entries().at(1).caption, QStringLiteral("Lock"));
        QCOMPARE(rec.entries().at(1).text,
                 QStringLiteral("Lock: config/alarms/A/proc_def.cfg - locked by other\nFile will be available read only"));
    }

    // The debug line every page writes for a reply, with the status names.
    void replyDebugLine_data()
    {
        // Value and error are fixed by the test method, so only op and textStatus vary in the
        // expected lines; one row covers each of the statuses 0 to 3 and one covers a negative
        // code.
        QTest::addColumn<QString>("op");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("line");
        QTest::newRow("lock granted") << "lock" << 0
                                      << "Reply: op=lock - textStatus=OK - value=config/a.cfg - error=why";
        QTest::newRow("download failed") << "download" << 1
                                         << "Reply: op=download - textStatus=FAIL - value=config/a.cfg - error=why";
        QTest::newRow("read only") << "download" << 2
                                   << "Reply: op=download - textStatus=READONLY - value=config/a.cfg - error=why";
        QTest::newRow("folder done") << "upload" << 3
                                     << "Reply: op=upload - textStatus=DONE - value=config/a.cfg - error=why";
        QTest::newRow("unknown status") << "dir" << -4
                                        << "Reply: op=dir - textStatus=UNKNOWN - value=config/a.cfg - error=why";
    }
    void replyDebugLine()
    {
        QFETCH(QString, op);
        QFETCH(int, status);
        QFETCH(QString, line);
        config_plugin_reply r;
        r.op = op;
        r.status = status;
        r.value = QStringLiteral("config/a.cfg");
        r.error = QStringLiteral("why");
        // The built line and the logged line must match exactly: ignoreMessage also fails the test
        // if logReply emits no such debug message.
        QCOMPARE(zelk::replyDebugLine(r), line);
        QTest::ignoreMessage(QtDebugMsg, qPrintable(line));
        zelk::logReply(r);
    }

    // How every page finds the file a reply names: by the page's own
    // spelling first, then without regard to letter case. (The directory
    // side of the rule is tested through the loaders, which apply it.)
    void replyPaths_data()
    {
        // Example: with twoCases and a value spelled with capital "A", the second entry matches
        // exactly and wins over the earlier entry that matches only case-insensitively. With
        // "PROC_DEF" neither entry matches exactly, so the first case-insensitive match wins.
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("file");
        const QStringList one { "config/alarms/A/proc_def.cfg" };
        const QStringList twoCases { "config/alarms/a/proc_def.cfg", "config/alarms/A/proc_def.cfg" };
        QTest::newRow("as asked") << one << "config/alarms/A/proc_def.cfg" << one.first();
        QTest::newRow("other case") << one << "CONFIG/ALARMS/A/PROC_DEF.CFG" << one.first();
        QTest::newRow("own spelling first") << twoCases << "config/alarms/A/proc_def.cfg" << twoCases.last();
        QTest::newRow("other case: first asked") << twoCases << "config/alarms/A/PROC_DEF.cfg" << twoCases.first();
        // A longer name that starts with an asked path is not a match.
        QTest::newRow("another file") << one << "config/alarms/A/proc_def.cfg.bak" << QString();
        const QStringList umlaut { QStringLiteral("config/alarms/\u00C4rger/proc_def.cfg") };
        // Case folding has to cover letters beyond ASCII as well.
        QTest::newRow("other case, not ASCII") << umlaut << QStringLiteral("CONFIG/ALARMS/\u00E4RGER/PROC_DEF.CFG")
                                               << umlaut.first();
        // Both an empty reply and an empty list of asked paths must give a null string, not just
        // an empty one.
        QTest::newRow("empty reply") << one << "" << QString();
        QTest::newRow("nothing asked") << QStringList() << "config/alarms/A/proc_def.cfg" << QString();
    }
    void replyPaths()
    {
        QFETCH(QStringList, asked);
        QFETCH(QString, value);
        QFETCH(QString, file);
        QCOMPARE(zelk::replyFilePath(asked, value), file);
        // QCOMPARE treats null and empty QStrings as equal, so nullness is checked on its own.
        QCOMPARE(zelk::replyFilePath(asked, value).isNull(), file.isNull());
        // For a single asked path, replyNamesFile must agree with whether replyFilePath found a
        // file.
        if (asked.size() == 1)
            QCOMPARE(zelk::replyNamesFile(asked.first(), value), !file.isNull());
    }

    // A file of a folder transfer: directly in an asked folder only.
    void replyFolderOfFile_data()
    {
        // Only a file directly inside an asked folder yields that folder; every other row expects
        // a null string.
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("folder");
        const QString o = QStringLiteral("config/alarms/S/outputs");
        QTest::newRow("bare name") << o + "/al_out_0001.cfg" << o;
        QTest::newRow("the folder itself") << o << QString();
        QTest::newRow("below it") << o + "/sub/al_out_0001.cfg" << QString();
        // "outputsOld" starts with the asked folder's text, so the match has to be on a whole path
        // segment.
        QTest::newRow("a sibling folder") << "config/alarms/S/outputsOld/al_out_0001.cfg" << QString();
        QTest::newRow("another system") << "config/alarms/T/outputs/al_out_0001.cfg" << QString();
        // The second asked folder is found as well, not only the first.
        QTest::newRow("the second folder") << "config/alarms/U/outputs/x.cfg" << "config/alarms/U/outputs";
    }
    void replyFolderOfFile()
    {
        QFETCH(QString, value);
        QFETCH(QString, folder);
        const QStringList dirs{QStringLiteral("config/alarms/S/outputs"), QStringLiteral("config/alarms/U/outputs")};
        QCOMPARE(zelk::replyFolderOfFile(dirs, value), folder);
    }

    // Only status 1 refuses a lock. READONLY, DONE and even an unnamed code such as 7 count as
    // granted.
    void lockGrantRule_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("granted");
        QTest::newRow("0") << 0 << true;
        QTest::newRow("1") << 1 << false;
        QTest::newRow("2") << 2 << true;
        QTest::newRow("3") << 3 << true;
        QTest::newRow("7") << 7 << true;
    }
    void lockGrantRule()
    {
        QFETCH(int, status);
        QFETCH(bool, granted);
        config_plugin_reply r;
        // The reply is built as a lock reply would be, but lockGranted's result should follow
        // status alone.
        r.op = QStringLiteral("lock");
        r.status = status;
        QCOMPARE(zelk::lockGranted(r), granted);
    }
};

QTEST_MAIN(tst_frame_base)
#include "tst_frame_base.moc"
