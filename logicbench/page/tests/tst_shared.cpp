// proc_def.cfg as two pages edit it: the process page and the device-input
// page, both open in one host. A change the user discards never reaches the
// repository, a change one page applied is never undone by the other's
// later save, and what is in the working copy is only ever applied changes.

#include "platform/host/host.h"
#include "platform/host/testsupport/pagesession.h"
#include "sdk/prompt/prompt.h"

#include "sdk/config_plugin_base.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeView>

using namespace zelk::host;
using zelk::testsupport::iniSection;
using zelk::testsupport::setCurrentSystem;

namespace {

const QString kProcesses = QStringLiteral("Home/Alarms/Processes");
const QString kInputs = QStringLiteral("Home/Alarms/Inputs/cZELK acquisition");
const QString kFile = QStringLiteral("config/alarms/North/proc_def.cfg");
const QString kModule = QStringLiteral("config/alarms/North/inputs/al_acq_0001.cfg");

// Both pages' plug-ins in one host over the fixture tree; the input module
// gets inputs with filters to edit.
struct TwoPages
{
    Fixture fx { QFINDTESTDATA("fixtures/site") };
    std::unique_ptr<Host> host;
    zelk::prompt::Recorder *prompts = nullptr;
    bool loaded = false;

    explicit TwoPages(ReplyOrder order)
    {
        fx.writeRepository(kModule,
                           "[System]\nModule=inwatch\nName=Hall sensors\n"
                           "ConfigTool=Home/Alarms/Inputs/cZELK acquisition\n"
                           "[Input_0001]\nName=Front_Door\nSource=G,3,1\nSourceType=Discrete\nAlarm=1\n"
                           "Holdoff=2.0\n"
                           "[Input_0002]\nName=Back_Door\nSource=G,3,2\nSourceType=Discrete\nAlarm=1\n"
                           "Holdoff=1.0\n");
        host = std::make_unique<Host>(fx.options());
        host->setReplyOrder(order);
        prompts = host->recordPrompts();
        loaded = host->loadPlugin(Host::pluginFile(QStringLiteral("logicbench")))
            && host->loadPlugin(Host::pluginFile(QStringLiteral("inwatch")));
        setCurrentSystem(QStringLiteral("North"));
    }

    void show(const QString &page)
    {
        QVERIFY(host->activate(page));
        host->pump();
    }
    template <class W> W *child(const QString &page, const char *name) const
    {
        config_plugin_base *p = host->page(page);
        return p ? p->findChild<W *>(QLatin1String(name)) : nullptr;
    }

    // The device-input page deletes input Front_Door with its processes
    // (Door_Open is its INPUT process).
    void deleteInputWithProcesses()
    {
        show(kInputs);
        host->navigate(kInputs, QStringLiteral("Hall sensors;Front_Door"));
        host->pump();
        prompts->answerChoice(0);   // "&Yes": its processes go too
        child<QPushButton>(kInputs, "m_qPushDelete")->click();
    }
    // The process page latches Hall_Overall.
    void latchOverall()
    {
        show(kProcesses);
        host->navigate(kProcesses, QStringLiteral("Hall_Overall"));
        host->pump();
        auto *latch = child<QCheckBox>(kProcesses, "latch");
        QVERIFY(latch && latch->isEnabled() && !latch->isChecked());
        latch->click();
        QVERIFY(host->isDirty(kProcesses));
    }
    // Whether the process page lists the process.
    bool listed(const QString &name) const
    {
        for (QWidget *w : host->dockWindows(kProcesses)) {
            if (auto *list = w->findChild<QTreeView *>(QStringLiteral("procList")))
                return !list->model()
                            ->match(list->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly)
                            .isEmpty();
        }
        return false;
    }
    void apply(const QString &page)
    {
        show(page);
        host->apply(page);
        host->pump();
        QVERIFY2(!host->isDirty(page), qPrintable(page));
    }
    QByteArray repository() const { return fx.readRepository(kFile); }
};

void addOrders()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("processPageFirst");
    for (const bool first : { true, false }) {
        const QString o = first ? QStringLiteral("process page first, ") : QStringLiteral("input page first, ");
        QTest::newRow(qPrintable(o + "natural")) << int(ReplyOrder::Natural) << first;
        QTest::newRow(qPrintable(o + "lock-first")) << int(ReplyOrder::LockFirst) << first;
    }
}

} // namespace

class TestSharedProcessFile : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    // Deleted on the device-input page with its processes, then discarded:
    // the process page's later Apply keeps the processes in the repository.
    void discardedDeletionStaysOut_data() { addOrders(); }
    void discardedDeletionStaysOut()
    {
        QFETCH(int, order);
        QFETCH(bool, processPageFirst);
        TwoPages t { ReplyOrder(order) };
        QVERIFY(t.loaded);
        const QByteArray before = t.repository();
        if (processPageFirst)
            t.show(kProcesses);
        t.deleteInputWithProcesses();
        QVERIFY(t.host->isDirty(kInputs));
        t.show(kProcesses);
        t.show(kInputs);
        QVERIFY(t.host->close(kInputs, Host::Close::Discard));
        t.host->pump();
        t.show(kProcesses);
        QVERIFY(t.listed(QStringLiteral("Door_Open")));
        t.apply(kProcesses);
        QCOMPARE(t.repository(), before);
        QCOMPARE(t.fx.readWorkingCopy(kFile), before);
        QVERIFY(t.fx.readRepository(kModule).contains("Name=Front_Door"));
    }

    // A latch set on the process page and discarded does not travel with
    // the device-input page's Apply of an unrelated edit.
    void discardedLatchStaysOut_data() { addOrders(); }
    void discardedLatchStaysOut()
    {
        QFETCH(int, order);
        QFETCH(bool, processPageFirst);
        TwoPages t { ReplyOrder(order) };
        QVERIFY(t.loaded);
        const QByteArray before = t.repository();
        if (!processPageFirst)
            t.show(kInputs);
        t.latchOverall();
        t.show(kInputs);
        t.host->navigate(kInputs, QStringLiteral("Hall sensors;Back_Door"));
        t.host->pump();
        t.child<QSpinBox>(kInputs, "m_qSpinHoldoff")->setValue(45);
        t.apply(kInputs);
        QVERIFY(t.fx.readRepository(kModule).contains("Holdoff=4.5"));
        QCOMPARE(t.repository(), before);
        QVERIFY(t.host->close(kProcesses, Host::Close::Discard));
        t.host->pump();
        QCOMPARE(t.repository(), before);
        QVERIFY(!iniSection(t.fx.readWorkingCopy(kFile), QStringLiteral("Hall_Overall")).contains("Latch"));
    }

    // Both pages edit and both apply, in either order: both changes are in
    // the repository; the page that applies last does not undo the other's.
    void bothApplied_data()
    {
        addOrders();
    }
    void bothApplied()
    {
        QFETCH(int, order);
        QFETCH(bool, processPageFirst);
        TwoPages t { ReplyOrder(order) };
        QVERIFY(t.loaded);
        // Both pages have the file before either edits.
        t.show(kProcesses);
        t.show(kInputs);
        t.latchOverall();
        t.deleteInputWithProcesses();
        t.apply(processPageFirst ? kProcesses : kInputs);
        t.apply(processPageFirst ? kInputs : kProcesses);
        const QByteArray file = t.repository();
        QVERIFY(iniSection(file, QStringLiteral("Hall_Overall")).contains("Latch=1\n"));
        QVERIFY(iniSection(file, QStringLiteral("Door_Open")).isEmpty());
        QVERIFY(!t.fx.readRepository(kModule).contains("Name=Front_Door"));
        QCOMPARE(t.fx.readWorkingCopy(kFile), file);
        // The page that applied first shows the other's change.
        t.show(kProcesses);
        QVERIFY(!t.listed(QStringLiteral("Door_Open")));
    }

    // A process name heading two sections: deleting the process, on either
    // page, deletes both, so the shadowed one does not come alive.
    void deletionTakesShadowedSections_data()
    {
        QTest::addColumn<bool>("onInputPage");
        QTest::newRow("device-input page") << true;
        QTest::newRow("process page") << false;
    }
    void deletionTakesShadowedSections()
    {
        QFETCH(bool, onInputPage);
        TwoPages t { ReplyOrder::Natural };
        QVERIFY(t.loaded);
        QVERIFY(t.fx.writeRepository(kFile, t.fx.readRepository(kFile) + "[Door_Open]\nRule=INPUT\nInputs=9,9\n"));
        if (onInputPage) {
            t.deleteInputWithProcesses();
            t.apply(kInputs);
        } else {
            t.show(kProcesses);
            t.host->navigate(kProcesses, QStringLiteral("Door_Open"));
            t.host->pump();
            t.prompts->answerChoice(0);   // also when other processes use it
            QVERIFY(t.host->invoke(kProcesses, QStringLiteral("deleteProcess")));
            t.apply(kProcesses);
        }
        QVERIFY2(!t.repository().contains("[Door_Open]"), t.repository().constData());
    }

    // The process page's save keeps the other lines of every section: keys
    // it does not know and comments that people and other readers put there.
    void otherLinesSurviveTheProcessPage()
    {
        TwoPages t { ReplyOrder::Natural };
        QVERIFY(t.loaded);
        QByteArray file = t.fx.readRepository(kFile);
        file.replace("[Door_Open]\nRule=INPUT\n", "[Door_Open]\nRule=INPUT\nOwner=facility = hall team\n; door comment\n");
        file.replace("[Hall_Overall]\nRule=OR\n", "[Hall_Overall]\nRule=OR\n; checked weekly\nColour=red\n");
        QVERIFY(t.fx.writeRepository(kFile, file));
        t.latchOverall();
        t.apply(kProcesses);
        const QByteArray saved = t.repository();
        QCOMPARE(iniSection(saved, QStringLiteral("Door_Open")), iniSection(file, QStringLiteral("Door_Open")));
        QCOMPARE(iniSection(saved, QStringLiteral("Hall_Overall")),
                 QByteArray("[Hall_Overall]\nRule=OR\n; checked weekly\nColour=red\nGroup=Hall\nLatch=1\n"
                            "Mask=Night_Time\nInputs=Hall_Door,Pump_Trip\n"));
    }
};

QTEST_MAIN(TestSharedProcessFile)
#include "tst_shared.moc"
