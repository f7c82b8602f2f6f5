// The status device number from zelk_system.ini under $VX_ROOT/$VX_SYSTEM.

#include "linkguard/records/statusdevice.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace linkguard;

// Qt Test class: statusDeviceId_data adds rows, and statusDeviceId runs once per row.
class TestStatusDevice : public QObject
{
    Q_OBJECT

private slots:
    void statusDeviceId_data();
    void statusDeviceId();
};

void TestStatusDevice::statusDeviceId_data()
{
    // root and system say whether VX_ROOT and VX_SYSTEM get values, ini is the file's content, id
    // is the expected result and line is the start of the expected log message.
    QTest::addColumn<bool>("root");
    QTest::addColumn<bool>("system");
    QTest::addColumn<QByteArray>("ini");   // null: no file
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("line");

    const QByteArray v250 = "[Status]\r\nDeviceInfodriverId=250\r\n";
    QTest::newRow("both unset") << false << false << v250 << -1 << "No VX_ROOT";
    QTest::newRow("system empty") << true << false << v250 << -1 << "No VX_SYSTEM";
    QTest::newRow("file missing") << true << true << QByteArray() << -1 << "";
    QTest::newRow("key missing") << true << true << QByteArray("[Status]\nOther=1\n") << -1 << "";
    QTest::newRow("250") << true << true << v250 << 250 << "";
    // 0 is treated as a failure: -1 is returned and a debug message is written.
    QTest::newRow("0") << true << true << QByteArray("[Status]\nDeviceInfodriverId=0\n") << -1
                       << "Failed to read Device Status ID";
    // Section and key match regardless of case, spaces around the = are allowed, and 12abc gives
    // 12.
    QTest::newRow("12abc") << true << true << QByteArray("[status]\ndeviceinfodriverid = 12abc\n")
                           << 12 << "";
    QTest::newRow("abc") << true << true << QByteArray("[Status]\nDeviceInfodriverId=abc\n") << -1
                         << "Failed to read Device Status ID";
}

void TestStatusDevice::statusDeviceId()
{
    QFETCH(bool, root);
    QFETCH(bool, system);
    QFETCH(QByteArray, ini);
    QFETCH(int, id);
    QFETCH(QString, line);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file goes to $VX_ROOT/Plant/config/system/zelk_system.ini; with a null ini no file is
    // made.
    if (!ini.isNull()) {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("Plant/config/system")));
        QFile file(dir.filePath(QStringLiteral("Plant/config/system/zelk_system.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    // An environment built from nothing, so the process's own variables play no part.
    QProcessEnvironment env;
    if (root)
        env.insert(QStringLiteral("VX_ROOT"), dir.path());
    // An empty value counts as missing.
    env.insert(QStringLiteral("VX_SYSTEM"), system ? QStringLiteral("Plant") : QString());

    // Messages that start with No are expected as warnings, the others as debug output.
    if (!line.isEmpty())
        QTest::ignoreMessage(line.startsWith(QLatin1String("No")) ? QtWarningMsg : QtDebugMsg,
                             QRegularExpression(QLatin1Char('^') + line));
    // With neither variable set, both warnings are expected.
    if (!root)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No VX_SYSTEM")));
    // Any warning not expected above fails the test.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QCOMPARE(linkguard::statusDeviceId(env), id);
}

QTEST_GUILESS_MAIN(TestStatusDevice)
#include "tst_status_device.moc"
