// The frame's defaults and the reply boxes, without a host.
#include "config_plugin_base.h"
#include "prompt/prompt.h"
#include "reply_messages.h"

#include <QtTest>

class tst_frame_base : public QObject
{
    Q_OBJECT
private slots:
    void defaults()
    {
        config_plugin_base page(QStringLiteral("/tmp/root"), QStringLiteral("Home/Odd name, with/slashes"), QStringLiteral("x"));
        QCOMPARE(page.objectName(), QStringLiteral("Home/Odd name, with/slashes"));
        QCOMPARE(page.name(), page.objectName());
        QCOMPARE(page.rootDir(), QStringLiteral("/tmp/root"));
        QVERIFY(page.dockWindows().isEmpty());
        QVERIFY(page.popupMenus().isEmpty());
        QVERIFY(!page.reservedFlag());
        QVERIFY(!page.isDirty());
        page.activate(true);
        page.activate(false);
        page.navigateTo(QStringLiteral("Home/Alarms/Processes"), QStringLiteral("P1"));
        config_plugin_reply reply;
        page.commandReply(&reply);
        page.commandReply(nullptr);
        page.apply();
        QVERIFY(!page.isDirty());
        QCOMPARE(page.about(),
                 QStringLiteral("This is the default \"About\" text for \"Home/Odd name, with/slashes\" - the author should have defined some \"About\" information here"));
        QVERIFY(page.parentWidget() == nullptr);
        QVERIFY(page.close());
    }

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
        QCOMPARE(QString::fromLatin1(config_plugin_reply::statusName(status)), name);
    }

    void replyBoxes()
    {
        zelk::prompt::Recorder rec;
        config_plugin_reply r;
        r.op = QStringLiteral("download");
        r.status = 1;
        r.value = QStringLiteral("config/alarms/A/proc_def.cfg");
        r.error = QStringLiteral("not in repository");
        zelk::reportDownloadError(nullptr, r);
        r.op = QStringLiteral("lock");
        r.error = QStringLiteral("locked by other");
        zelk::reportLockRefused(nullptr, r);
        QCOMPARE(rec.entries().size(), 2);
        QCOMPARE(rec.entries().at(0).caption, QStringLiteral("Error"));
        QCOMPARE(rec.entries().at(0).text, QStringLiteral("Error:\nnot in repository"));
        QCOMPARE(rec.entries().at(1).caption, QStringLiteral("Lock"));
        QCOMPARE(rec.entries().at(1).text,
                 QStringLiteral("Lock: config/alarms/A/proc_def.cfg - locked by other\nFile will be available read only"));
    }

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
        r.op = QStringLiteral("lock");
        r.status = status;
        QCOMPARE(zelk::lockGranted(r), granted);
    }
};

QTEST_MAIN(tst_frame_base)
#include "tst_frame_base.moc"
