// Two plug-in libraries, each embedding a selector, loaded by the host
// stand-in: they share the one current alarm system of libsitepick.so.

#include "sdk/config_plugin_base.h"
#include "platform/host/host.h"
#include "sdk/prompt/prompt.h"
#include "sitepick/sitepick.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using zelk::host::Fixture;
using zelk::host::Host;

namespace {

const QString kPageA = QStringLiteral("Home/Test/Sitepick A");
const QString kPageB = QStringLiteral("Home/Test/Sitepick B");

CSitepick *selectorOf(config_plugin_base *page)
{
    return page ? page->findChild<CSitepick *>() : nullptr;
}

QString labelOf(CSitepick *selector)
{
    return selector->findChild<QLabel *>(QStringLiteral("labelSystem"))->text();
}

} // namespace

class tst_SitepickHost : public QObject
{
    Q_OBJECT

private slots:
    void choiceInOnePageIsCurrentInTheOther();
};

void tst_SitepickHost::choiceInOnePageIsCurrentInTheOther()
{
    Fixture fx;
    QVERIFY(fx.isValid());
    QVERIFY(fx.writeRepository(QStringLiteral("config/alarms/beta/proc_def.cfg"), "[P1]\n"));
    QVERIFY(fx.writeRepository(QStringLiteral("config/alarms/Alpha/proc_def.cfg"), "[P2]\n"));
    QVERIFY(fx.writeRepository(QStringLiteral("config/alarms/bad:name/proc_def.cfg"), "[P3]\n"));
    QVERIFY(fx.writeRepository(QStringLiteral("config/alarms/readme.txt"), "notes\n"));

    Host host(fx.options());
    zelk::prompt::Recorder *prompts = host.recordPrompts();
    QString error;
    QVERIFY2(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe_sitepick_a")), &error),
             qPrintable(error));
    QVERIFY2(host.loadPlugin(Host::pluginFile(QStringLiteral("zelkprobe_sitepick_b")), &error),
             qPrintable(error));

    // Each page asks for the listing when shown; the host's "dir" reply
    // fills its selector. (The probes' own file and folder are not wanted.)
    for (const QString &page : {kPageA, kPageB}) {
        QVERIFY(host.open(page));
        QVERIFY(host.invoke(page, QStringLiteral("setTargets"), {QString(), QString()}));
    }
    config_plugin_base *a = host.activate(kPageA);
    host.pump();
    config_plugin_base *b = host.activate(kPageB);
    host.pump();
    CSitepick *pickA = selectorOf(a);
    CSitepick *pickB = selectorOf(b);
    QVERIFY(pickA && pickB);
    QVERIFY(pickA != pickB);
    const QStringList systems = {QStringLiteral("Alpha"), QStringLiteral("beta")};
    QVERIFY(a->property("listing").toString().contains(QStringLiteral("name=\"bad:name\"")));
    QCOMPARE(pickA->systemNames(), systems);
    QCOMPARE(pickB->systemNames(), systems);
    QVERIFY(pickA->getSystemName().isNull());
    QCOMPARE(a->property("selected").toStringList(), QStringList());

    // The user picks "beta" in page A.
    host.activate(kPageA);
    host.pump();
    prompts->answerItem(QStringLiteral("beta"));
    QTest::mouseClick(pickA->findChild<QPushButton *>(QStringLiteral("buttonChange")),
                      Qt::LeftButton);
    host.pump();
    QCOMPARE(prompts->log().filter(QStringLiteral("ZELK Alarm Configuration")),
             QStringList{"item ZELK Alarm Configuration: Select Alarm System"});
    QCOMPARE(a->property("selected").toStringList(), QStringList{"beta"});
    QCOMPARE(a->property("system").toString(), QStringLiteral("beta"));
    QVERIFY(host.transcript().contains(
        QStringLiteral("CMD \"Home/Test/Sitepick A\" checkoutFile \"config/alarms/beta/proc_def.cfg\"")));

    // Page B's selector, from the other library, returns it.
    QCOMPARE(pickB->getSystemName(), QStringLiteral("beta"));
    QCOMPARE(b->property("system").toString(), QStringLiteral("beta"));
    QCOMPARE(labelOf(pickB), QStringLiteral("<h2>beta</h2>"));
    QCOMPARE(b->property("selected").toStringList(), QStringList());

    // Back on page B, the listing still holds "beta": nothing changes.
    host.activate(kPageB);
    host.pump();
    QCOMPARE(b->property("selected").toStringList(), QStringList());
    QCOMPARE(pickB->getSystemName(), QStringLiteral("beta"));
}

QTEST_MAIN(tst_SitepickHost)
#include "tst_host.moc"
