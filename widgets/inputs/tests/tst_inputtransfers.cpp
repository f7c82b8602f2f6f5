// The input pages' transfers without a page: what a system asks for, which
// call each reply of the host reaches (the process file, the inputs folder,
// a device-model list, nothing), what the page may write after it, and that
// a system left hears nothing more.

#include "widgets/inputs/inputtransfers.h"

#include "inputsessionrig.h"

#include <QLoggingCategory>

using namespace zelk;

namespace {

Q_LOGGING_CATEGORY(lcTransfersTest, "zelk.test.transfers")

const QString kProc = QStringLiteral("config/alarms/North/proc_def.cfg");
const QString kInputs = QStringLiteral("config/alarms/North/inputs");
const QString kModule = kInputs + QStringLiteral("/al_acq_0001.cfg");
const QString kTypes = QStringLiteral("config/devicetypes.xml");

// Transfers over a session on a fresh working copy, the commands sent and
// the calls made written down.
struct Rig : InputSessionRig
{
    InputTransfers transfers;
    QStringList commands;   // "word arg"
    QStringList calls;      // "call path"

    Rig()
        : transfers(session, DocumentLoaders::ComplexSpecs::Without, &lcTransfersTest, QByteArray(), QByteArray(),
                    makeCalls())
    {
        QObject::connect(&session, &HostSession::command, [this](const QString &w, const QString &a) {
            commands << w + ' ' + a;
        });
        put(kProc, "[P]\n");
        put(kModule, "[System]\nModule=Acquisition\nName=M\n");
        put(kTypes, "<devicetypes>\n<type id=\"Pump\" family=\"alarms\" />\n</devicetypes>\n");
    }

    InputTransfers::Calls makeCalls()
    {
        InputTransfers::Calls c;
        c.processFileArrived = [this](const QString &p) { calls << "processFileArrived " + p; };
        c.processFileLocked = [this](const QString &p) { calls << "processFileLocked " + p; };
        c.processFileFailed = [this] { calls << "processFileFailed"; };
        c.moduleFileArrived = [this](const QString &p) { calls << "moduleFileArrived " + p; };
        c.inputsDone = [this](const QString &d) { calls << "inputsDone " + d; };
        c.inputsLocked = [this](const QString &d) { calls << "inputsLocked " + d; };
        c.moduleFileFailed = [this](const QString &p) { calls << "moduleFileFailed " + p; };
        c.documentArrived = [this] { calls << "documentArrived"; };
        c.systemNames = [this](const QString &names) { calls << "systemNames " + names; };
        return c;
    }

    // North entered as the page enters a system: its process file, its
    // inputs folder, both asked for.
    void enterNorth()
    {
        QCOMPARE(transfers.enterProcessFile(QStringLiteral("North")), kProc);
        QVERIFY(!transfers.requestProcessFile());
        transfers.enterInputsFolder();
        QVERIFY(transfers.inputsNeedCheckout());
        transfers.requestInputsFolder();
    }
};

} // namespace

class TestInputTransfers : public QObject
{
    Q_OBJECT

private slots:
    void systemAsksForItsFiles();
    void repliesReachTheirCall_data();
    void repliesReachTheirCall();
    void writeRightsFromTheBooks();
    void aSystemLeftHearsNothing();
    void commandsNoteWhatTheyAsk();
    void thePagesOwnRepliesStayWithIt_data();
    void thePagesOwnRepliesStayWithIt();
};

void TestInputTransfers::systemAsksForItsFiles()
{
    Rig rig;
    QCOMPARE(rig.transfers.system(), QString());
    rig.enterNorth();
    QCOMPARE(rig.transfers.system(), QStringLiteral("North"));
    QCOMPARE(rig.transfers.processFilePath(), kProc);
    QCOMPARE(rig.transfers.inputsDirPath(), kInputs);
    QCOMPARE(rig.commands, QStringList({"checkoutFile " + kProc, "checkoutDir " + kInputs}));

    // Once both came, entering North again reads the process file at once;
    // the folder, whole, is not asked for again (the session asks only for
    // files of it that did not arrive).
    rig.play({"download 0 " + kProc, "download 0 " + kModule, "download 3 " + kInputs});
    rig.commands.clear();
    QCOMPARE(rig.transfers.enterProcessFile(QStringLiteral("North")), kProc);
    QVERIFY(rig.transfers.requestProcessFile());
    rig.transfers.enterInputsFolder();
    QVERIFY(!rig.transfers.inputsNeedCheckout());
    rig.transfers.requestInputsFolder();
    QCOMPARE(rig.commands, QStringList());
}

void TestInputTransfers::repliesReachTheirCall_data()
{
    QTest::addColumn<QStringList>("replies");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("the process file") << QStringList{"download 0 " + kProc}
                                      << QStringList{"processFileArrived " + kProc};
    QTest::newRow("its lock") << QStringList{"lock 0 " + kProc}
                              << QStringList{"processFileLocked " + kProc};
    QTest::newRow("it did not come") << QStringList{"download 1 " + kProc}
                                     << QStringList{"processFileFailed"};
    QTest::newRow("a module file, then the folder done")
        << QStringList{"download 0 " + kModule, "download 3 " + kInputs}
        << QStringList{"moduleFileArrived " + kModule, "inputsDone " + kInputs};
    QTest::newRow("the folder's lock") << QStringList{"lock 0 " + kInputs}
                                       << QStringList{"inputsLocked " + kInputs};
    QTest::newRow("a module file that did not come")
        << QStringList{"download 1 " + kModule} << QStringList{"moduleFileFailed " + kModule};
    QTest::newRow("a file below the folder is no module of it")
        << QStringList{"download 1 " + kInputs + "/sub/al_acq_0002.cfg"} << QStringList{};
    QTest::newRow("the device types list")
        << QStringList{"download 0 " + kTypes} << QStringList{"documentArrived"};
    QTest::newRow("nothing asked for") << QStringList{"download 0 config/other.cfg"}
                                       << QStringList{};
}

void TestInputTransfers::repliesReachTheirCall()
{
    QFETCH(QStringList, replies);
    QFETCH(QStringList, calls);
    Rig rig;
    rig.enterNorth();
    rig.transfers.requestDocuments();
    rig.play(replies);
    QCOMPARE(rig.calls, calls);
}

void TestInputTransfers::writeRightsFromTheBooks()
{
    Rig rig;
    rig.enterNorth();
    QVERIFY(!rig.transfers.isInputsWritable());
    QVERIFY(!rig.transfers.isModuleWritable(kModule));
    QVERIFY(!rig.transfers.isProcFileWritable());

    rig.play({"lock 0 " + kInputs});
    QVERIFY(rig.transfers.isInputsWritable());
    QVERIFY(rig.transfers.isModuleWritable(kModule));
    QVERIFY(!rig.transfers.isModuleWritable(QStringLiteral("config/alarms/South/inputs/al_acq_0001.cfg")));
    QVERIFY(!rig.transfers.isModuleWritable(QStringLiteral("al_acq_0001.cfg")));

    // The process file is held once it arrived and its lock was granted,
    // in either order.
    rig.play({"lock 0 " + kProc});
    QVERIFY(!rig.transfers.isProcFileWritable());
    rig.play({"download 0 " + kProc});
    QVERIFY(rig.transfers.isProcFileWritable());
    QCOMPARE(rig.transfers.heldFiles(), QStringList{kProc});
}

void TestInputTransfers::aSystemLeftHearsNothing()
{
    Rig rig;
    rig.enterNorth();
    rig.transfers.leaveSystem();
    QCOMPARE(rig.transfers.system(), QString());
    QCOMPARE(rig.transfers.processFilePath(), QString());
    QCOMPARE(rig.transfers.inputsDirPath(), QString());
    rig.play({"download 0 " + kProc, "download 0 " + kModule, "download 3 " + kInputs,
              "lock 0 " + kInputs});
    QCOMPARE(rig.calls, QStringList());
    QVERIFY(!rig.transfers.isInputsWritable());
}

void TestInputTransfers::commandsNoteWhatTheyAsk()
{
    Rig rig;
    rig.transfers.sendCommand(QStringLiteral("downloadFile"), kTypes);
    rig.transfers.sendCommand(QStringLiteral("checkoutDir"), kInputs);
    rig.transfers.sendCommand(QStringLiteral("navigate"), QStringLiteral("x"));
    QCOMPARE(rig.commands, QStringList({"downloadFile " + kTypes, "checkoutDir " + kInputs, "navigate x"}));
    QVERIFY(rig.session.askedFiles().contains(kTypes));
    QVERIFY(rig.session.askedDirs().contains(kInputs));
}

// The replies the page answers itself: the system names of "dir" (when
// it succeeded), a download of a status no transfer knows (only logged);
// every other reaches the session and its call.
void TestInputTransfers::thePagesOwnRepliesStayWithIt_data()
{
    QTest::addColumn<QString>("reply");   // "op status value"
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("the system names") << "dir 0 alarms" << QStringList{"systemNames North South"};
    QTest::newRow("no system names") << "dir 1 alarms" << QStringList{};
    QTest::newRow("a download of an unknown status") << "download 7 " + kProc << QStringList{};
    QTest::newRow("a download of a negative status") << "download -1 " + kProc << QStringList{};
    QTest::newRow("a download for the session") << "download 0 " + kProc
                                                << QStringList{"processFileArrived " + kProc};
}

void TestInputTransfers::thePagesOwnRepliesStayWithIt()
{
    QFETCH(QString, reply);
    QFETCH(QStringList, calls);
    Rig rig;
    rig.enterNorth();
    const QStringList p = reply.split(' ');
    config_plugin_reply r = Rig::reply(p.at(0), p.at(1).toInt(), p.at(2));
    r.error = QStringLiteral("North South");
    rig.transfers.reply(r);
    QCOMPARE(rig.calls, calls);
}

QTEST_GUILESS_MAIN(TestInputTransfers)
#include "tst_inputtransfers.moc"
