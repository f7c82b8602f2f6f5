// The device type editor driven through the host core on the sample tree:
// the first activation's commands, a type selected and shown once both of
// its replies came, an edit applied into the repository and "clean" after
// the uploads, under the natural, lock-first and a shuffled reply order.

#include "typeforge/constants.h"

#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

using namespace zelk::host;
using zelk::testsupport::PageSession;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestTypeforgeHost : public QObject
{
    Q_OBJECT

private slots:
    void selectEditApply_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void selectEditApply()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        PageSession s({QStringLiteral("typeforge"), typeforge::kMenuPath, Fixture::sampleTree(),
                       ReplyOrder(order), seed});
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(s.start(QString()));
        QCOMPARE(s.commands(0), (QStringList{"checkoutFile config/devicetypes.xml",
                                             "syncDirDownload config/template/"}));
        auto *types = s.dockChild<QTreeWidget>("lvTypes");
        QVERIFY(types);
        QCOMPARE(types->topLevelItemCount(), 8);
        QVERIFY(s.dockChild<QPushButton>("btnNewType")->isEnabled());
        QVERIFY(s.action("new")->isEnabled());
        auto *panel = s.child<QWidget>("device_type_editDlgBase");
        QVERIFY(panel);
        QVERIFY(!panel->isEnabled());

        // A type not held: checked out, shown once both replies came.
        int m = s.mark();
        const QList<QTreeWidgetItem *> pump = types->findItems(QStringLiteral("PumpCtl"), Qt::MatchExactly);
        QCOMPARE(pump.size(), 1);
        types->setCurrentItem(pump.first());
        QCOMPARE(s.commands(m), QStringList{"checkoutFile config/devicetypes/PumpCtl.xml"});
        QVERIFY(!panel->isEnabled());
        s.host->pump();
        QCOMPARE(s.child<QLabel>("lblType")->text(), QStringLiteral("<h1>Type - PumpCtl</h1>"));
        QVERIFY(panel->isEnabled());

        // An edit, applied: the file reaches the repository, then "clean".
        auto *params = s.child<QTreeWidget>("lvParams");
        params->setCurrentItem(params->topLevelItem(0));
        s.child<QSpinBox>("spinSlot")->setValue(77);
        QVERIFY(s.page()->isDirty());
        m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(s.commands(m),
                 (QStringList{"uploadFile config/devicetypes.xml",
                              "uploadFile config/devicetypes/PumpCtl.xml", "clean"}));
        QVERIFY(!s.page()->isDirty());
        QVERIFY(readFile(s.fx.repository() + "/config/devicetypes/PumpCtl.xml").contains("slot=\"77\""));
        QVERIFY(s.prompted(0).isEmpty());
    }
};

QTEST_MAIN(TestTypeforgeHost)
#include "tst_host.moc"
