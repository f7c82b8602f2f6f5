// The device-output page's slot templates and its export into the device
// model, driven through the host core on a system "T" with a template
// output: the locks it asks, the rows the templates claim, what apply
// leaves in the repository, applying templates, Copy, a rename, and
// templates whose description files have not arrived yet.

#include "slotcast_session.h"

#include "sdk/config_plugin_reply.h"

#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>

using namespace slotcasttest;
using zelk::testsupport::cmd;
using zelk::testsupport::deliverReply;
using zelk::testsupport::iniSection;

namespace {

const QString kOutputsT = QStringLiteral("config/alarms/T/outputs");
const QString kDescOut = QStringLiteral("config/devicetypes/T_OutA.xml");
const QString kDescAmp = QStringLiteral("config/devicetypes/T_OutA_amp.xml");

void writeTemplateFixture(const Fixture &fx)
{
    fx.writeRepository(QStringLiteral("config/alarms/T/proc_def.cfg"),
                       "[P1]\nGroup=G\n[P2]\nGroup=G\n[AMP1_fail]\nGroup=A\n[AMP1_warn]\nGroup=A\n"
                       "[AMP2_fail]\nGroup=A\n[AMP2_warn]\nGroup=A\n[AMP3_fail]\nGroup=A\n"
                       "[PMP1_hot]\nGroup=P\n[PMP1_cold]\nGroup=P\n[PMP2_hot]\nGroup=P\n[PMP2_cold]\nGroup=P\n");
    fx.writeRepository(kOutputsT + QStringLiteral("/al_out_0001.cfg"),
                       "[System]\nName=OutA\nConfigTool=" + kPage.toLatin1()
                           + "\nModule=alm_zelk_op\nAlmSystem=T\n[ZELK_CONFIG]\nDriver=12\n"
                             "[Templates]\namp=100,10,'AMP'\n[Instances]\namp=AMP1,AMP2,\n"
                             "[Process]\nP1=5\nP2=6\nAMP1_fail=101\nAMP1_warn=102\nAMP2_fail=111\nAMP2_warn=112\n");
    fx.writeRepository(kDescAmp, "<?xml version=\"1.0\"?>\n<device_description name=\"T_OutA_amp\">\n"
                                 "<param name=\"_fail\" slot=\"1\"/>\n<param name=\"_warn\" slot=\"2\"/>\n"
                                 "</device_description>\n");
    // An output whose template names AMP1 twice and AMP3, which lacks "_warn".
    fx.writeRepository(kOutputsT + QStringLiteral("/al_out_0002.cfg"),
                       "[System]\nName=OutC\nConfigTool=" + kPage.toLatin1()
                           + "\nModule=alm_zelk_op\nAlmSystem=T\n[ZELK_CONFIG]\nDriver=3\n"
                             "[Templates]\namp=200,1,''\n[Instances]\namp=AMP1,AMP3,AMP1,\n[Process]\n");
    fx.writeRepository(QStringLiteral("config/devicetypes/T_OutC_amp.xml"),
                       "<device_description name=\"T_OutC_amp\"><param name=\"_fail\" slot=\"1\"/>"
                       "<param name=\"_warn\" slot=\"2\"/></device_description>");
}

struct TSession : Session
{
    explicit TSession(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7) : Session(order, seed)
    {
        writeTemplateFixture(fx);
    }
    // "process=devtype/instance/slot" of each row, in display order; "*"
    // after a row that cannot be selected.
    QStringList rowTexts() const
    {
        QStringList out;
        for (int i = 0; i < processRows(); ++i) {
            out << cellText(i, 0) + QLatin1Char('=') + cellText(i, 2) + QLatin1Char('/') + cellText(i, 3)
                    + QLatin1Char('/') + cellText(i, 4) + (rowSelectable(i) ? QString() : QStringLiteral("*"));
        }
        return out;
    }
};

const QStringList kClaimed{"AMP1_fail=amp/AMP1/101*", "AMP1_warn=amp/AMP1/102*", "AMP2_fail=amp/AMP2/111*",
                           "AMP2_warn=amp/AMP2/112*", "AMP3_fail=//", "P1=//5", "P2=//6",
                           "PMP1_cold=//", "PMP1_hot=//", "PMP2_cold=//", "PMP2_hot=//"};

} // namespace

class TestSlotcastExporting : public QObject
{
    Q_OBJECT

private slots:
    void init() { setCurrentSystem(QString()); }

    void selectAndApply_data() { zelk::testsupport::addReplyOrders({5}); }
    void selectAndApply()
    {
        TSession s(TSession::rowOrder(), TSession::rowSeed());
        QVERIFY(s.start(QStringLiteral("T")));
        int m = s.mark();
        s.openOutput(QStringLiteral("OutA"));
        s.host->pump();
        QVERIFY(s.commands(m).contains(cmd("lock", kDescOut)));
        QVERIFY(s.commands(m).contains(cmd("lock", kDescAmp)));
        QCOMPARE(s.list("templateNames"), QStringList{"amp"});
        QCOMPARE(s.rowTexts(), kClaimed);
        QCOMPARE(s.gates(), QStringLiteral("11111"));

        s.infodriver()->setValue(13);
        m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m).mid(0, 5),
                 (QStringList{cmd("syncDirUpload", kOutputsT), cmd("uploadFile", kDescOut),
                              cmd("uploadFile", kDescAmp), cmd("uploadFile", "config/devicetypes.xml"),
                              cmd("uploadFile", "config/instances.xml")}));
        QVERIFY(s.commands(m).endsWith(cmd("clean")));
        QVERIFY(s.prompted(m).isEmpty());
        const QByteArray module = s.fx.readRepository(kOutputsT + "/al_out_0001.cfg");
        QCOMPARE(iniSection(module, "Templates"), QByteArray("[Templates]\namp=100,10,'AMP'\n"));
        QCOMPARE(iniSection(module, "Instances"), QByteArray("[Instances]\namp=AMP1,AMP2,\n"));
        const QByteArray out = s.fx.readRepository(kDescOut);
        QVERIFY(out.contains("<param name=\"P1\" slot=\"5\""));
        QVERIFY(!out.contains("AMP1"));
        QVERIFY(s.fx.readRepository(kDescAmp).contains("<param name=\"_warn\" slot=\"2\" class=\"enum\""));
        const QByteArray types = s.fx.readRepository("config/devicetypes.xml");
        QVERIFY(types.contains("    <type id=\"T_OutA\" family=\"alarms\" composite=\"no\" />\n"
                               "    <type id=\"T_OutA_amp\" family=\"alarms\" composite=\"no\" />\n</devicetypes>"));
        const QByteArray instances = s.fx.readRepository("config/instances.xml");
        QVERIFY(instances.contains("<instance id=\"T_OutA_AMP2\" type=\"T_OutA_amp\" ref=\"device=13,offset=110\""));
        QVERIFY(instances.contains("<instance id=\"T_OutA\" type=\"T_OutA\" ref=\"device=13,offset=0\""));
        // The sample's own lines stay as they were.
        QVERIFY(instances.startsWith(s.fx.readWorkingCopy("config/instances.xml").left(0)));
        QVERIFY(instances.contains("    <instance id=\"hall_view\" type=\"View\" composite=\"yes\" ref=\"device=9,offset=0\" >\n"));
    }

    void applyTemplates()
    {
        TSession s;
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        QVERIFY(s.invoke("applyTemplates"));
        QCOMPARE(s.rowTexts(), kClaimed);
        QVERIFY(s.host->isDirty(kPage));
        // AMP1 twice and AMP3 without "_warn": one box for both, and every
        // assignment that could be made.
        s.openOutput(QStringLiteral("OutC"));
        s.host->pump();
        const int m = s.mark();
        QVERIFY(s.invoke("applyTemplates"));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY2(s.prompted(m).at(0).contains("\"Applying template error\""), qPrintable(s.prompted(m).at(0)));
        QVERIFY(s.prompted(m).at(0).contains("more instances:-\\n\\tAMP1_fail\\n\\tAMP1_warn\\n\\n"));
        QVERIFY(s.prompted(m).at(0).contains("do not exist:-\\n\\tAMP3_warn\\n\\n"));
        QCOMPARE(s.rowTexts(), (QStringList{"AMP1_fail=amp/AMP1/201*", "AMP1_warn=amp/AMP1/202*", "AMP2_fail=//",
                                            "AMP2_warn=//", "AMP3_fail=amp/AMP3/202*", "P1=//", "P2=//",
                                            "PMP1_cold=//", "PMP1_hot=//", "PMP2_cold=//", "PMP2_hot=//"}));
    }

    void copyAndRename()
    {
        TSession s;
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        s.action("duplicate")->trigger();
        s.host->pump();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Copy 1 of OutA"));
        QCOMPARE(s.list("templateNames"), QStringList{"amp"});
        QCOMPARE(s.rowTexts(), kClaimed);
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.fx.readRepository("config/devicetypes/T_Copy 1 of OutA_amp.xml").contains("name=\"_fail\" slot=\"1\""));
        QVERIFY(s.fx.readRepository("config/instances.xml").contains("id=\"T_Copy 1 of OutA_AMP1\""));

        // A rename: the copy's lines follow, its old description files leave
        // the working copy, the new ones come with their locks.
        s.action("rename")->trigger();
        QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), QStringLiteral("OutB")));
        s.host->pump();
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("OutB"));
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray types = s.fx.readRepository("config/devicetypes.xml");
        QVERIFY(types.contains("id=\"T_OutB\""));
        QVERIFY(types.contains("id=\"T_OutB_amp\""));
        QVERIFY(!types.contains("T_Copy 1 of OutA"));
        const QByteArray instances = s.fx.readRepository("config/instances.xml");
        QVERIFY(instances.contains("id=\"T_OutB_AMP2\" type=\"T_OutB_amp\""));
        QVERIFY(!instances.contains("T_Copy 1 of OutA"));
        QVERIFY(s.fx.readRepository("config/devicetypes/T_OutB_amp.xml").contains("name=\"T_OutB_amp\""));
        QVERIFY(s.fx.readWorkingCopy("config/devicetypes/T_Copy 1 of OutA_amp.xml").isNull());
        QVERIFY(s.list("dueExports").isEmpty());

        // A name whose ids the device model uses already is refused: OutC's
        // template type is T_OutC_amp once OutC was exported.
        s.openOutput(QStringLiteral("OutC"));
        s.infodriver()->setValue(4);
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.fx.readRepository("config/devicetypes.xml").contains("id=\"T_OutC_amp\""));
        s.openOutput(QStringLiteral("OutB"));
        const int m = s.mark();
        s.action("rename")->trigger();
        QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), QStringLiteral("OutC_amp")));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY2(s.prompted(m).at(0).contains("\\\"T_OutC_amp\\\", which is in use"), qPrintable(s.prompted(m).at(0)));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("OutB"));
    }

    // A rename taken back before apply: the lines the device model holds
    // under the first name are still the output's own (the export renames
    // them), so the first name is accepted again, and apply leaves the
    // device model as it was.
    void renameTakenBack()
    {
        Session s;
        QVERIFY(s.startOn(QStringLiteral("North"), QStringLiteral("Pump Alarms")));
        s.host->pump();
        const QStringList files{QStringLiteral("config/devicetypes.xml"), QStringLiteral("config/instances.xml"),
                                QStringLiteral("config/devicetypes/North_Pump Alarms.xml"),
                                QStringLiteral("config/devicetypes/North_Pump Alarms_pmp.xml")};
        QList<QByteArray> before;
        for (const QString &file : files)
            before << s.fx.readRepository(file);
        const int m = s.mark();
        for (const QString &name : {QStringLiteral("Pumps"), QStringLiteral("Pump Alarms")}) {
            s.action("rename")->trigger();
            QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), name));
            s.host->pump();
        }
        QVERIFY2(s.prompted(m).isEmpty(), qPrintable(s.prompted(m).join(QLatin1Char('\n'))));
        QCOMPARE(s.prop("currentFileName"), QStringLiteral("Pump Alarms"));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY2(s.prompted(m).isEmpty(), qPrintable(s.prompted(m).join(QLatin1Char('\n'))));
        for (int i = 0; i < files.size(); ++i)
            QVERIFY2(s.fx.readRepository(files.at(i)) == before.at(i), qPrintable(files.at(i)));
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QStringLiteral("/config/devicetypes/North_Pumps.xml")));
        QVERIFY(!s.host->isDirty(kPage));
    }

    // A rename or a copy not yet applied, another output opened and the
    // renamed output or the copy opened again: its templates keep their
    // parameters (their description files are still under the old name
    // until the export), the rows stay claimed, and apply writes the
    // descriptions under the new name.
    void renamedThenOpenedAgain_data()
    {
        QTest::addColumn<bool>("copy");   // else a rename
        QTest::newRow("renamed") << false;
        QTest::newRow("copied") << true;
    }
    void renamedThenOpenedAgain()
    {
        QFETCH(bool, copy);
        const QString name = copy ? QStringLiteral("Copy 1 of OutA") : QStringLiteral("OutB");
        TSession s;
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        if (copy) {
            s.action("duplicate")->trigger();
        } else {
            s.action("rename")->trigger();
            QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), name));
        }
        s.host->pump();
        s.openOutput(QStringLiteral("OutC"));
        s.host->pump();
        s.openOutput(name);
        s.host->pump();
        QCOMPARE(s.prop("currentFileName"), name);
        QCOMPARE(s.list("templateNames"), QStringList{"amp"});
        const QStringList rowsShown = s.rowTexts();
        s.infodriver()->setValue(13);
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray amp = s.fx.readRepository("config/devicetypes/T_" + name + "_amp.xml");
        QCOMPARE(rowsShown, kClaimed);
        QVERIFY2(amp.contains("<param name=\"_fail\" slot=\"1\"") && amp.contains("<param name=\"_warn\" slot=\"2\""),
                 amp.constData());
        QVERIFY(s.fx.readRepository("config/instances.xml")
                    .contains("id=\"T_" + name.toLatin1() + "_AMP2\" type=\"T_" + name.toLatin1() + "_amp\""));
    }

    // A template's slots changed in the manager, another output opened and
    // this one opened again before apply: the template keeps the slots the
    // page saved (its description file changes only at the export), and a
    // later edit and apply write them.
    void managerEditThenOpenedAgain()
    {
        TSession s;
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        s.prompts->answerDialog([](QDialog *d) {
            // The parameters as "AMP1" + parameter names them.
            d->findChild<QLineEdit *>("editPrefix")->setText(QStringLiteral("AMP1"));
            auto *rows = d->findChild<QTreeWidget *>("listSlots");
            for (int i = 0; i < rows->topLevelItemCount(); ++i) {
                if (rows->topLevelItem(i)->text(0) != QLatin1String("_fail"))
                    continue;
                // A confirmed edit of the slot cell, as the list reports it.
                rows->topLevelItem(i)->setText(1, QStringLiteral("5"));
                QMetaObject::invokeMethod(rows, "itemRenamed", Q_ARG(QTreeWidgetItem *, rows->topLevelItem(i)),
                                          Q_ARG(int, 1), Q_ARG(QString, QStringLiteral("5")));
            }
            return int(QDialog::Accepted);
        });
        s.child<QPushButton>("manTemp")->click();
        s.host->pump();
        QVERIFY(s.rowTexts().contains("AMP1_fail=amp/AMP1/105*"));
        s.openOutput(QStringLiteral("OutC"));
        s.host->pump();
        s.openOutput(QStringLiteral("OutA"));
        s.host->pump();
        QVERIFY2(s.rowTexts().contains("AMP1_fail=amp/AMP1/105*"), qPrintable(s.rowTexts().join(QLatin1Char(' '))));
        s.infodriver()->setValue(13);
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray amp = s.fx.readRepository(kDescAmp);
        QVERIFY2(amp.contains("<param name=\"_fail\" slot=\"5\"") && amp.contains("<param name=\"_warn\" slot=\"2\""),
                 amp.constData());
    }

    void manager_data() { zelk::testsupport::addReplyOrders({}); }
    void manager()
    {
        // A new template "pmp" over PMP1 and PMP2 made in the manager and
        // accepted: applied to the page, and after apply its description
        // file, type line, instance lines and module file lines are in the
        // repository.
        TSession s(TSession::rowOrder(), TSession::rowSeed());
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        int m = s.mark();
        s.prompts->answerText(QStringLiteral("pmp"));
        s.prompts->answerDialog([](QDialog *d) {
            QMetaObject::invokeMethod(d, "newTemplate");
            d->findChild<QLineEdit *>("editPrefix")->setText(QStringLiteral("PMP1"));
            d->findChild<QSpinBox *>("spinBase")->setValue(300);
            auto *rows = d->findChild<QTreeWidget *>("listSlots");
            if (rows->topLevelItemCount() != 2)
                return int(QDialog::Rejected);
            for (int i = 0; i < 2; ++i)   // in the process file's order
                rows->topLevelItem(i)->setText(1, rows->topLevelItem(i)->text(0) == QLatin1String("_cold")
                                                      ? QStringLiteral("1") : QStringLiteral("2"));
            d->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
            QMetaObject::invokeMethod(d, "selectAllInstances");
            return int(QDialog::Accepted);
        });
        s.child<QPushButton>("manTemp")->click();
        s.host->pump();
        QCOMPARE(s.prompted(m).filter(QStringLiteral("dialog")).size(), 1);
        QCOMPARE(s.list("templateNames"), (QStringList{"amp", "pmp"}));
        QVERIFY(s.commands(m).contains(cmd("lock", "config/devicetypes/T_OutA_pmp.xml")));
        QVERIFY(s.rowTexts().contains("PMP2_hot=pmp/PMP2/303*"));
        QVERIFY(s.host->isDirty(kPage));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.fx.readRepository("config/devicetypes/T_OutA_pmp.xml").contains("<param name=\"_cold\" slot=\"1\""));
        // "amp", shown first and left for the new template, keeps its parameters.
        QVERIFY(s.fx.readRepository(kDescAmp).contains("<param name=\"_warn\" slot=\"2\""));
        QVERIFY(s.fx.readRepository("config/devicetypes.xml").contains("<type id=\"T_OutA_pmp\""));
        const QByteArray instances = s.fx.readRepository("config/instances.xml");
        QVERIFY(instances.contains("id=\"T_OutA_PMP1\" type=\"T_OutA_pmp\" ref=\"device=12,offset=300\""));
        QVERIFY(instances.contains("id=\"T_OutA_PMP2\" type=\"T_OutA_pmp\" ref=\"device=12,offset=301\""));
        const QByteArray module = s.fx.readRepository(kOutputsT + "/al_out_0001.cfg");
        QCOMPARE(iniSection(module, "Templates"), QByteArray("[Templates]\namp=100,10,'AMP'\npmp=300,1,'PMP1'\n"));
        QCOMPARE(iniSection(module, "Instances"), QByteArray("[Instances]\namp=AMP1,AMP2,\npmp=PMP1,PMP2,\n"));

        // Cancel after edits gives every template back as it was.
        m = s.mark();
        s.prompts->answerText(QStringLiteral("qmp"));
        s.prompts->answerDialog([](QDialog *d) {
            d->findChild<QSpinBox *>("spinBase")->setValue(7);
            QMetaObject::invokeMethod(d, "newTemplate");
            return int(QDialog::Rejected);
        });
        s.child<QPushButton>("manTemp")->click();
        s.host->pump();
        QCOMPARE(s.list("templateNames"), (QStringList{"amp", "pmp"}));
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(s.prompted(m).filter(QStringLiteral("Applying")).isEmpty());
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(iniSection(s.fx.readRepository(kOutputsT + "/al_out_0001.cfg"), "Templates"),
                 QByteArray("[Templates]\namp=100,10,'AMP'\npmp=300,1,'PMP1'\n"));

        // Cancel right after Copy keeps the copied templates.
        s.action("duplicate")->trigger();
        s.host->pump();
        s.prompts->answerDialog([](QDialog *) { return int(QDialog::Rejected); });
        s.child<QPushButton>("manTemp")->click();
        QCOMPARE(s.list("templateNames"), (QStringList{"amp", "pmp"}));
    }

    // OutA's template "amp" has the prefix 'AMP' while its parameters are
    // "_fail" and "_warn": the listing shows "1_fail", "1_warn", ... without
    // slots. Looking at it (OK, tabs) changes nothing; a new base keeps the
    // parameters and moves their slots; a prefix typed that no process
    // starts with empties its parameters, as the user saw.
    void managerStoresOnlyEdits_data()
    {
        QTest::addColumn<QString>("prefix");   // null: none typed
        QTest::addColumn<bool>("tabs");
        QTest::addColumn<int>("base");
        QTest::addColumn<bool>("kept");
        QTest::newRow("OK") << QString() << false << 100 << true;
        QTest::newRow("tabs") << QString() << true << 100 << true;
        QTest::newRow("base") << QString() << false << 200 << true;
        QTest::newRow("typed prefix") << QStringLiteral("ZZZ") << false << 100 << false;
    }
    void managerStoresOnlyEdits()
    {
        QFETCH(QString, prefix);
        QFETCH(bool, tabs);
        QFETCH(int, base);
        QFETCH(bool, kept);
        TSession s;
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        QStringList listed;
        s.prompts->answerDialog([&](QDialog *d) {
            auto *rows = d->findChild<QTreeWidget *>("listSlots");
            for (int i = 0; i < rows->topLevelItemCount(); ++i)
                listed << rows->topLevelItem(i)->text(0) + QLatin1Char('=') + rows->topLevelItem(i)->text(1);
            if (!prefix.isNull())
                d->findChild<QLineEdit *>("editPrefix")->setText(prefix);
            d->findChild<QSpinBox *>("spinBase")->setValue(base);
            if (tabs) {
                d->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(1);
                d->findChild<QTabWidget *>("tabWidget")->setCurrentIndex(0);
            }
            return int(QDialog::Accepted);
        });
        s.child<QPushButton>("manTemp")->click();
        s.host->pump();
        QCOMPARE(listed, (QStringList{"1_fail=", "1_warn=", "2_fail=", "2_warn=", "3_fail="}));
        QStringList rows = kClaimed;
        if (!kept)
            rows.replaceInStrings(QRegularExpression(QStringLiteral("=amp/AMP\\d/\\d+\\*$")), QStringLiteral("=//"));
        rows.replaceInStrings(QRegularExpression(QStringLiteral("/1(\\d\\d\\*)$")), QStringLiteral("/%1\\1").arg(base / 100));
        QCOMPARE(s.rowTexts(), rows);
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray module = s.fx.readRepository(kOutputsT + "/al_out_0001.cfg");
        QCOMPARE(iniSection(module, "Templates"), "[Templates]\namp=" + QByteArray::number(base) + ",10,'"
                                                      + (kept ? QByteArray("AMP") : prefix.toLatin1()) + "'\n");
        QCOMPARE(iniSection(module, "Instances"), QByteArray("[Instances]\namp=AMP1,AMP2,\n"));
        QCOMPARE(iniSection(module, "Process").contains("AMP1_fail=" + QByteArray::number(base + 1) + "\n"), kept);
        if (kept)
            QVERIFY(s.fx.readRepository(kDescAmp).contains("<param name=\"_warn\" slot=\"2\""));
    }

    // The process file did not come: the manager, which lists parameters
    // and instances from it, does not open, and the templates stay whole;
    // once the file arrives it opens.
    void managerWithoutProcessFile()
    {
        TSession s;
        s.host->injectFault(Fault::failDownload(QStringLiteral("config/alarms/T/proc_def.cfg")));
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        QCOMPARE(s.list("templateNames"), QStringList{"amp"});
        auto *manager = s.child<QPushButton>("manTemp");
        QVERIFY(!manager->isEnabled());
        int m = s.mark();
        s.prompts->answerDialog([](QDialog *d) {
            d->findChild<QLineEdit *>("editPrefix")->setText(QStringLiteral("AMP1"));
            return int(QDialog::Accepted);
        });
        QVERIFY(s.invoke("manageTemplate"));
        QVERIFY(s.prompted(m).isEmpty());
        s.infodriver()->setValue(13);
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray module = s.fx.readRepository(kOutputsT + "/al_out_0001.cfg");
        QCOMPARE(iniSection(module, "Templates"), QByteArray("[Templates]\namp=100,10,'AMP'\n"));
        QCOMPARE(iniSection(module, "Instances"), QByteArray("[Instances]\namp=AMP1,AMP2,\n"));
        QVERIFY(s.fx.readRepository(kDescAmp).contains("<param name=\"_fail\" slot=\"1\""));
        // It arrives: the manager opens, with the listing of the prefix.
        s.page->activate(true);
        s.host->pump();
        QVERIFY(manager->isEnabled());
        m = s.mark();
        manager->click();
        QCOMPARE(s.prompted(m).filter(QStringLiteral("dialog")).size(), 1);
        QCOMPARE(s.list("templateNames"), QStringList{"amp"});
    }

    void deletedOutputNotExported()
    {
        // OutA saved with a change (its export noted), then deleted before
        // apply: the change does not reach the device model.
        TSession s;
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        s.infodriver()->setValue(50);
        s.openOutput(QStringLiteral("OutC"));
        s.openOutput(QStringLiteral("OutA"));
        QCOMPARE(s.list("dueExports"), QStringList{kOutputsT + "/al_out_0001.cfg"});
        s.action("delete")->trigger();
        QVERIFY(s.list("dueExports").isEmpty());
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.fx.readRepository("config/instances.xml").contains("device=50,"));
    }

    void dueUntilLockGranted()
    {
        // Apply right after a rename, before the new description locks
        // came: the box says so, the export stays due and runs when they
        // come; the page stays dirty until the next apply takes it up.
        TSession s;
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        s.action("rename")->trigger();
        QVERIFY(zelk::testsupport::PageSession::finishRename(s.fileList(), QStringLiteral("OutZ")));
        int m = s.mark();
        s.host->apply(kPage);
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY2(s.prompted(m).at(0).contains("We have not got the lock on file - config/devicetypes/T_OutZ.xml"),
                 qPrintable(s.prompted(m).at(0)));
        QCOMPARE(s.list("dueExports"), QStringList{kOutputsT + "/al_out_0001.cfg (applied)"});
        s.host->pump();
        QVERIFY(s.list("dueExports").isEmpty());
        QVERIFY(s.fx.readWorkingCopy("config/devicetypes/T_OutZ.xml").contains("name=\"T_OutZ\""));
        QVERIFY(s.fx.readWorkingCopy("config/devicetypes/T_OutZ_amp.xml").contains("name=\"_warn\""));
        QVERIFY(s.host->isDirty(kPage));
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(s.fx.readRepository("config/instances.xml").contains("id=\"T_OutZ_AMP2\" type=\"T_OutZ_amp\""));
        QVERIFY(s.fx.readRepository("config/devicetypes/T_OutZ_amp.xml").contains("name=\"T_OutZ_amp\""));
    }

    void templatesBeforeTheirFiles()
    {
        // "config/devicetypes" has not arrived: the template is kept as its
        // lines (written back unchanged, not applied) and the export waits.
        TSession s;
        s.host->injectFault(Fault::forceStatus(QStringLiteral("download"), QStringLiteral("config/devicetypes"), 1));
        QVERIFY(s.startOn(QStringLiteral("T"), QStringLiteral("OutA")));
        s.host->pump();
        QVERIFY(s.list("templateNames").isEmpty());
        QVERIFY(s.rowTexts().contains("AMP1_fail=//101"));
        s.infodriver()->setValue(14);
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray module = s.fx.readRepository(kOutputsT + "/al_out_0001.cfg");
        QCOMPARE(iniSection(module, "Templates"), QByteArray("[Templates]\namp=100,10,'AMP'\n"));
        QVERIFY(!s.fx.readRepository("config/instances.xml").contains("T_OutA"));
        QCOMPARE(s.list("dueExports"), QStringList{kOutputsT + "/al_out_0001.cfg (applied)"});
        // The folder completes: the template is read and the export runs.
        deliverReply(s.page, QStringLiteral("download"), config_plugin_reply::DONE, QStringLiteral("config/devicetypes"));
        s.host->pump();
        QCOMPARE(s.list("templateNames"), QStringList{"amp"});
        QCOMPARE(s.rowTexts(), kClaimed);
        QVERIFY(s.list("dueExports").isEmpty());
        QVERIFY(s.fx.readWorkingCopy("config/instances.xml").contains("id=\"T_OutA_AMP1\" type=\"T_OutA_amp\" ref=\"device=14,offset=100\""));
        QVERIFY(s.host->isDirty(kPage));
    }
};

QTEST_MAIN(TestSlotcastExporting)
#include "tst_exporting.moc"
