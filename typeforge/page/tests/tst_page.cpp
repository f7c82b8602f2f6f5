// The device type editor driven through the host core on the sample tree:
// the first activation's commands, a type selected and shown once both of
// its replies came, an edit applied into the repository and "clean" after
// the uploads, under the natural, lock-first and a shuffled reply order.

#include "typeforge/constants.h"

#include "config_alarm_utilities/xmlwriter.h"
#include "platform/host/testsupport/file_size_limit.h"
#include "platform/host/testsupport/pagesession.h"

#include <QAction>
#include <QDir>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTest>
#include <QTreeWidget>

#include <optional>

using namespace zelk::host;
using zelk::testsupport::PageSession;
using zelk::testsupport::PageSetup;

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

const QString kPump = QStringLiteral("config/devicetypes/PumpCtl.xml");
const QString kValve = QStringLiteral("config/devicetypes/ValveCtl.xml");
const QString kList = QStringLiteral("config/devicetypes.xml");

// The page of the plug-in on the sample tree, its replies in the given
// order.
PageSetup setupOf(int order = 0, quint32 seed = 0, bool autoDeliver = true)
{
    return {QStringLiteral("typeforge"), typeforge::kMenuPath, Fixture::sampleTree(),
            ReplyOrder(order), seed, autoDeliver};
}

// The same in the reply order of the current test row (the columns of
// zelk::testsupport::addReplyOrders).
PageSetup setupOfRow(bool autoDeliver = true)
{
    QFETCH(int, order);
    QFETCH(quint32, seed);
    return setupOf(order, seed, autoDeliver);
}

// Starts the page and shows the type `type` once its replies came.
bool showType(PageSession &s, const QString &type)
{
    if (!s.start(QString()))
        return false;
    auto *types = s.dockChild<QTreeWidget>("lvTypes");
    const QList<QTreeWidgetItem *> rows = types->findItems(type, Qt::MatchExactly);
    if (rows.size() != 1)
        return false;
    types->setCurrentItem(rows.first());
    s.host->pump();
    return s.child<QWidget>("device_type_editDlgBase")->isEnabled();
}

// The ids of the `type` elements of a type list's bytes.
QStringList typeIds(const QByteArray &list)
{
    zelk::XmlDocument doc;
    QStringList ids;
    if (!doc.setContent(list))
        return {QStringLiteral("(not XML)")};
    for (QDomElement e = doc.root().firstChildElement("type"); !e.isNull(); e = e.nextSiblingElement("type"))
        ids << e.attribute("id");
    return ids;
}

// Makes a new type through the list window's New Type, as the user does.
void newType(PageSession &s, const QString &name, const QString &family = QStringLiteral("alarms"))
{
    s.prompts->answerText(name);
    s.prompts->answerItem(family);
    s.dockChild<QPushButton>("btnNewType")->click();
    s.host->pump();
}

// The commands of one word sent since `since`, sorted (a page sends the
// uploads and unlocks of its held files in no particular order).
QStringList sentSorted(const PageSession &s, int since, const QString &word)
{
    QStringList out = s.commands(since).filter(QRegularExpression(QLatin1Char('^') + word + QLatin1Char(' ')));
    out.sort();
    return out;
}

// The bytes without any white space: a file the page wrote again through
// the writer compares equal to the original when only its layout changed.
QByteArray squeezed(QByteArray bytes)
{
    bytes.removeIf([](char c) { return QChar::isSpace(uchar(c)); });
    return bytes;
}

QStringList paramNames(const PageSession &s)
{
    QStringList out;
    auto *params = s.child<QTreeWidget>("lvParams");
    for (int i = 0; i < params->topLevelItemCount(); ++i)
        out << params->topLevelItem(i)->text(0);
    return out;
}

// Edits the slot of the first parameter row (the page turns dirty).
void editSlot(PageSession &s, int slot)
{
    auto *params = s.child<QTreeWidget>("lvParams");
    params->setCurrentItem(params->topLevelItem(0));
    s.child<QSpinBox>("spinSlot")->setValue(slot);
}

} // namespace

class TestTypeforgePage : public QObject
{
    Q_OBJECT

private slots:
    void selectEditApply_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void selectEditApply()
    {
        PageSession s(setupOfRow());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(s.start(QString()));
        QCOMPARE(s.commands(0), (QStringList{"checkoutFile config/devicetypes.xml",
                                             "syncDirDownload config/template/"}));
        auto *types = s.dockChild<QTreeWidget>("lvTypes");
        QVERIFY(types);
        QCOMPARE(types->topLevelItemCount(), 10);  // the sample's types, two of them a device output's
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

        // An edit, applied: the file reaches the repository, then "clean";
        // the list, not changed, is not uploaded.
        auto *params = s.child<QTreeWidget>("lvParams");
        params->setCurrentItem(params->topLevelItem(0));
        s.child<QSpinBox>("spinSlot")->setValue(77);
        QVERIFY(s.page()->isDirty());
        m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(s.commands(m), (QStringList{"uploadFile config/devicetypes/PumpCtl.xml", "clean"}));
        QVERIFY(!s.page()->isDirty());
        QVERIFY(readFile(s.fx.repository() + "/config/devicetypes/PumpCtl.xml").contains("slot=\"77\""));
        QVERIFY(s.prompted(0).isEmpty());
    }

    // Replies that fail or come in an unexpected form, under every order.
    void refusedAndFailedReplies_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void refusedAndFailedReplies()
    {
        PageSession s(setupOfRow());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        // The list's replies spell it in upper case: matched as asked.
        s.host->injectFault(Fault::alterCase(kList));
        s.host->injectFault(Fault::refuseLock(kValve));
        s.host->injectFault(Fault::failUpload(kPump));
        QVERIFY(showType(s, QStringLiteral("PumpCtl")));
        QVERIFY(s.action("new")->isEnabled());
        auto *panel = s.child<QWidget>("device_type_editDlgBase");

        // A refused type lock: the type is shown read-only, with the reason.
        int m = s.mark();
        auto *types = s.dockChild<QTreeWidget>("lvTypes");
        types->setCurrentItem(types->findItems(QStringLiteral("ValveCtl"), Qt::MatchExactly).first());
        s.host->pump();
        QCOMPARE(s.child<QLabel>("lblType")->text(), QStringLiteral("<h1>Type - ValveCtl</h1>"));
        QVERIFY(!panel->isEnabled());
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).first().endsWith(QStringLiteral("\"Information\" \"locked by other\"")));

        // Back to PumpCtl (held: shown at once), edited; its upload fails
        // once: the box, no "clean"; the next apply makes the page clean.
        types->setCurrentItem(types->findItems(QStringLiteral("PumpCtl"), Qt::MatchExactly).first());
        QVERIFY(panel->isEnabled());
        editSlot(s, 55);
        m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(s.commands(m), (QStringList{"uploadFile config/devicetypes/PumpCtl.xml"}));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).first().endsWith(QStringLiteral("\"Information\" \"upload failed\"")));
        QVERIFY(s.page()->isDirty());
        // The file whose upload failed goes up again, though not changed
        // since.
        m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(s.commands(m), (QStringList{"uploadFile config/devicetypes/PumpCtl.xml", "clean"}));
        QVERIFY(!s.page()->isDirty());

        // The template folder's arrival changes nothing of the state.
        editSlot(s, 56);
        m = s.mark();
        s.page()->activate(true);
        s.host->pump();
        QVERIFY(!s.commands(m).contains(QStringLiteral("clean")));
        QVERIFY(s.page()->isDirty());

        // Closing unlocks the list and each held type once (ValveCtl's
        // lock was refused: not held).
        m = s.mark();
        QVERIFY(s.host->close(s.menuPath(), Host::Close::Discard));
        QCOMPARE(sentSorted(s, m, QStringLiteral("unlock")), (QStringList{"unlock config/devicetypes.xml",
                                       "unlock config/devicetypes/PumpCtl.xml"}));
    }

    // F3 and a new type: two types chosen before their replies both stay
    // held (uploaded on apply, unlocked on close); a type made by New has no
    // file in the repository, is shown as a new description, and apply
    // puts it there.
    void typesChosenBeforeTheirRepliesAndANewType_data() { zelk::testsupport::addReplyOrders({5}); }
    void typesChosenBeforeTheirRepliesAndANewType()
    {
        PageSession s(setupOfRow(false));
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(s.start(QString()));
        auto *types = s.dockChild<QTreeWidget>("lvTypes");
        types->setCurrentItem(types->findItems(QStringLiteral("PumpCtl"), Qt::MatchExactly).first());
        types->setCurrentItem(types->findItems(QStringLiteral("ValveCtl"), Qt::MatchExactly).first());
        s.host->pump();
        QCOMPARE(s.child<QLabel>("lblType")->text(), QStringLiteral("<h1>Type - ValveCtl</h1>"));
        QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());

        s.prompts->answerText(QStringLiteral("Mixer"));
        s.prompts->answerItem(QStringLiteral("alarms"));
        s.action("new")->trigger();
        s.host->pump();
        QCOMPARE(s.child<QLabel>("lblType")->text(), QStringLiteral("<h1>Type - Mixer</h1>"));
        QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        QCOMPARE(s.dockChild<QTreeWidget>("lvTypes")->topLevelItemCount(), 11);

        int m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        // PumpCtl and ValveCtl were only looked at: neither written nor
        // uploaded.
        QCOMPARE(sentSorted(s, m, QStringLiteral("uploadFile")), (QStringList{"uploadFile config/devicetypes.xml",
                                       "uploadFile config/devicetypes/Mixer.xml"}));
        QVERIFY(s.commands(m).endsWith(QStringLiteral("clean")));
        QVERIFY(readFile(s.fx.repository() + QStringLiteral("/config/devicetypes/Mixer.xml"))
                    .contains("<device_description"));
        QVERIFY(readFile(s.fx.repository() + QLatin1Char('/') + kList).contains("id=\"Mixer\""));

        m = s.mark();
        QVERIFY(s.host->close(s.menuPath(), Host::Close::Discard));
        QCOMPARE(sentSorted(s, m, QStringLiteral("unlock")), (QStringList{"unlock config/devicetypes.xml",
                                       "unlock config/devicetypes/Mixer.xml",
                                       "unlock config/devicetypes/PumpCtl.xml",
                                       "unlock config/devicetypes/ValveCtl.xml"}));
    }

    // Deleting the current type clears the panel; apply does not write its
    // file again, and the list leaves the type out.
    void deletingTheCurrentType()
    {
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(showType(s, QStringLiteral("PumpCtl")));
        s.dockChild<QPushButton>("btnDeleteType")->click();
        QVERIFY(!s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        QVERIFY(!QFileInfo::exists(s.fx.workingCopy() + QLatin1Char('/') + kPump));
        const int m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(s.commands(m), (QStringList{"uploadFile config/devicetypes.xml", "clean"}));
        QVERIFY(!readFile(s.fx.repository() + QLatin1Char('/') + kList).contains("PumpCtl"));
    }

    // A deleted type that the list lists again (changed by another page
    // after the delete was applied): its description is fetched again,
    // never shown empty and uploaded over the repository's. Before the
    // delete is applied, the list read again keeps it deleted (the other
    // page's new type comes in beside it).
    void deletedTypeListedAgain_data()
    {
        QTest::addColumn<bool>("applied");
        QTest::newRow("read again before apply") << false;
        QTest::newRow("listed again after apply") << true;
    }
    void deletedTypeListedAgain()
    {
        QFETCH(bool, applied);
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(showType(s, QStringLiteral("ValveCtl")));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/');
        const QByteArray valve = readFile(s.fx.repository() + QLatin1Char('/') + kValve);
        const QByteArray list = readFile(wc + kList);
        QVERIFY(valve.contains("<param"));
        s.dockChild<QPushButton>("btnDeleteType")->click();
        if (applied) {
            s.host->apply(s.menuPath());
            s.host->pump();
            QVERIFY(!readFile(s.fx.repository() + QLatin1Char('/') + kList).contains("ValveCtl"));
        }
        s.page()->activate(false);
        QByteArray listed = list;
        listed.replace("</devicetypes>", "    <type id=\"Mixer\" family=\"alarms\"/>\n</devicetypes>");
        QVERIFY(writeFile(wc + kList, listed));
        int m = s.mark();
        s.page()->activate(true);
        s.host->pump();
        QVERIFY(s.prompted(m).isEmpty());
        auto *types = s.dockChild<QTreeWidget>("lvTypes");
        QCOMPARE(types->findItems(QStringLiteral("Mixer"), Qt::MatchExactly).size(), 1);
        const QList<QTreeWidgetItem *> rows = types->findItems(QStringLiteral("ValveCtl"), Qt::MatchExactly);
        if (!applied) {
            QVERIFY(rows.isEmpty());
            s.host->apply(s.menuPath());
            s.host->pump();
            const QByteArray repoList = readFile(s.fx.repository() + QLatin1Char('/') + kList);
            QVERIFY(!repoList.contains("ValveCtl"));
            QVERIFY(repoList.contains("id=\"Mixer\""));
            QVERIFY(s.prompted(m).isEmpty());
            return;
        }
        QCOMPARE(rows.size(), 1);
        m = s.mark();
        types->setCurrentItem(rows.first());
        s.host->pump();
        QVERIFY(s.commands(m).contains("checkoutFile " + kValve));
        QCOMPARE(paramNames(s).size(), 2);
        QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(squeezed(readFile(s.fx.repository() + QLatin1Char('/') + kValve)), squeezed(valve));
        QVERIFY(s.prompted(m).isEmpty());
    }

    void unwritableTypeIsNotUploaded_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("a read-only file") << false;
        // A full disk (a file-size limit, for root too): the type's file is
        // not replaced by a cut or empty one. (The short file used to take
        // the name, go up to the repository and leave the page clean.)
        QTest::newRow("a full disk") << true;
    }
    // The current type's file cannot be written: the "Error" box, nothing
    // of it is uploaded, the page stays dirty.
    void unwritableTypeIsNotUploaded()
    {
        QFETCH(bool, fullDisk);
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(showType(s, QStringLiteral("PumpCtl")));
        editSlot(s, 55);
        const QString file = s.fx.workingCopy() + QLatin1Char('/') + kPump;
        const QByteArray work = readFile(file);
        if (!fullDisk)
            QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        s.prompts->answerButton(QMessageBox::Ok);
        const int m = s.mark();
        {
            std::optional<zelk::testsupport::FileSizeLimit> disk;
            if (fullDisk) {
                QVERIFY(work.size() > 64);
                disk.emplace(64);
                QVERIFY(disk->isValid());
            }
            s.host->apply(s.menuPath());
            s.host->pump();
        }
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.prompted(m).first().contains(QStringLiteral("\"Error\"")));
        QCOMPARE(s.commands(m), QStringList{});
        QVERIFY(s.page()->isDirty());
        QVERIFY(!readFile(s.fx.repository() + QLatin1Char('/') + kPump).contains("slot=\"55\""));
        QCOMPARE(readFile(file), work);
    }

    // Opening a state cell editor is no change; a caption still being typed
    // when the host closes the page is one: the close asks, and Apply puts
    // it into the repository.
    void stateCellEditorAndClose()
    {
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(showType(s, QStringLiteral("PumpCtl")));
        auto *params = s.child<QTreeWidget>("lvParams");
        params->setCurrentItem(params->findItems(QStringLiteral("Running"), Qt::MatchExactly).first());
        auto *states = s.child<QTreeWidget>("lvStates");
        QVERIFY(states->topLevelItemCount() > 0);
        // A double click on the first state's caption.
        const auto openEditor = [&] {
            return QMetaObject::invokeMethod(states, "itemDoubleClicked", Qt::DirectConnection,
                                             Q_ARG(QTreeWidgetItem *, states->topLevelItem(0)),
                                             Q_ARG(int, 1));
        };
        QVERIFY(openEditor());
        QVERIFY(PageSession::renameEditor(states));
        QVERIFY(!s.host->isDirty(s.menuPath()));

        QVERIFY(openEditor());
        QLineEdit *editor = PageSession::renameEditor(states);
        QVERIFY(editor);
        editor->setText(QStringLiteral("Typed caption"));
        s.prompts->answerChoice(0);   // Apply
        const int m = s.mark();
        QVERIFY(s.host->close(s.menuPath(), Host::Close::Ask));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(readFile(s.fx.repository() + QLatin1Char('/') + kPump).contains("caption=\"Typed caption\""));
    }

    // Files another page wrote while this page was left are read again on
    // the next activation, with the changes made here and not applied on
    // top: nothing is asked, and both pages' changes reach the repository.
    void filesChangedByAnotherPage_data()
    {
        QTest::addColumn<bool>("edited");
        QTest::newRow("not edited here") << false;
        QTest::newRow("edited here") << true;
    }
    void filesChangedByAnotherPage()
    {
        QFETCH(bool, edited);
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(showType(s, QStringLiteral("PumpCtl")));
        const QString firstParam = paramNames(s).value(0);
        if (edited)
            editSlot(s, 66);
        s.page()->activate(false);
        const QString wc = s.fx.workingCopy() + QLatin1Char('/');
        QByteArray pump = readFile(wc + kPump);
        pump.replace("</device_description>",
                     "    <param name=\"Extra\" slot=\"9\" class=\"analog\"/>\n</device_description>");
        QVERIFY(writeFile(wc + kPump, pump));
        QByteArray list = readFile(wc + kList);
        list.replace("</devicetypes>", "    <type id=\"Mixer\" family=\"alarms\"/>\n</devicetypes>");
        QVERIFY(writeFile(wc + kList, list));

        int m = s.mark();
        s.page()->activate(true);
        s.host->pump();
        QCOMPARE(s.dockChild<QTreeWidget>("lvTypes")->topLevelItemCount(), 11);
        QVERIFY(s.prompted(m).isEmpty());
        QVERIFY(paramNames(s).contains(QStringLiteral("Extra")));
        QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        QCOMPARE(s.page()->isDirty(), edited);

        // This page's own writes are no outside change.
        m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        s.page()->activate(false);
        s.page()->activate(true);
        s.host->pump();
        QVERIFY(s.prompted(m).isEmpty());
        const QByteArray applied = readFile(s.fx.repository() + QLatin1Char('/') + kPump);
        // Uploaded only when changed here; the other page's change is in
        // the working copy either way.
        QCOMPARE(applied.contains("Extra"), edited);
        QVERIFY(readFile(wc + kPump).contains("Extra"));
        if (edited) {
            zelk::XmlDocument doc;
            QVERIFY(doc.setContent(applied));
            bool found = false;
            for (QDomElement e = doc.root().firstChildElement("param"); !e.isNull();
                 e = e.nextSiblingElement("param"))
                if (e.attribute("name") == firstParam)
                    found = e.attribute("slot") == QLatin1String("66");
            QVERIFY2(found, applied.constData());
        }
    }

    // The page applied while another is shown (the host closing every page
    // with Apply) after another page changed the list or the current type's
    // file, which this page did not change: apply leaves the other page's
    // change as it is (neither the page's older copy written over it nor
    // the file uploaded by this page) and puts up what it changed.
    void appliedUnshownAfterAnotherPage_data()
    {
        QTest::addColumn<bool>("typeFile");   // else the list
        QTest::newRow("list") << false;
        QTest::newRow("current type's file") << true;
    }
    void appliedUnshownAfterAnotherPage()
    {
        QFETCH(bool, typeFile);
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(showType(s, QStringLiteral("PumpCtl")));
        const QString wc = s.fx.workingCopy() + QLatin1Char('/');
        if (typeFile) {
            // The list changed here: a type deleted.
            auto *types = s.dockChild<QTreeWidget>("lvTypes");
            types->setCurrentItem(types->findItems(QStringLiteral("Encoder"), Qt::MatchExactly).first());
            s.host->pump();
            s.dockChild<QPushButton>("btnDeleteType")->click();
            types->setCurrentItem(types->findItems(QStringLiteral("PumpCtl"), Qt::MatchExactly).first());
            s.host->pump();
            QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        } else {
            editSlot(s, 66);
        }
        QVERIFY(s.page()->isDirty());
        s.page()->activate(false);
        if (typeFile) {
            QByteArray pump = readFile(wc + kPump);
            pump.replace("</device_description>",
                         "    <param name=\"Extra\" slot=\"9\" class=\"analog\"/>\n</device_description>");
            QVERIFY(writeFile(wc + kPump, pump));
        } else {
            QByteArray list = readFile(wc + kList);
            list.replace("</devicetypes>", "    <type id=\"Mixer\" family=\"alarms\"/>\n</devicetypes>");
            QVERIFY(writeFile(wc + kList, list));
        }
        const int m = s.mark();
        QVERIFY(s.host->close(s.menuPath(), Host::Close::Apply));
        QVERIFY(s.prompted(m).isEmpty());
        if (typeFile) {
            const QByteArray pump = readFile(wc + kPump);
            QVERIFY2(pump.contains("name=\"Extra\""), pump.constData());
            QVERIFY(!readFile(s.fx.repository() + QLatin1Char('/') + kPump).contains("name=\"Extra\""));
            QVERIFY(!readFile(s.fx.repository() + QLatin1Char('/') + kList).contains("Encoder"));
        } else {
            const QByteArray list = readFile(wc + kList);
            QVERIFY2(list.contains("id=\"Mixer\""), list.constData());
            QVERIFY(!readFile(s.fx.repository() + QLatin1Char('/') + kList).contains("id=\"Mixer\""));
            QVERIFY(readFile(s.fx.repository() + QLatin1Char('/') + kPump).contains("slot=\"66\""));
        }
    }
    // The device-output page applies its export (the type "North_Hall
    // Panel" added to the list) while this page holds a new type it has not
    // applied; this page's apply then puts only its own type onto the list
    // as it is: both types stay, nothing is asked. Also when the host
    // closes this page with Apply while the other page is shown.
    void newTypeBesideTheExportsType_data()
    {
        QTest::addColumn<bool>("closed");   // else shown again and applied
        QTest::newRow("shown again, applied") << false;
        QTest::newRow("closed with Apply") << true;
    }
    void newTypeBesideTheExportsType()
    {
        QFETCH(bool, closed);
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(s.start(QString()));
        newType(s, QStringLiteral("Mixer"));
        QVERIFY(s.page()->isDirty());

        // The device-output page changes an output and applies: its export.
        QString error;
        QVERIFY2(zelk::testsupport::applyHallPanelExport(*s.host, 31, &error), qPrintable(error));
        QVERIFY2(typeIds(s.fx.readRepository(kList)).contains(QStringLiteral("North_Hall Panel")),
                 s.fx.readRepository(kList).constData());

        const int m = s.mark();
        if (closed) {
            QVERIFY(s.host->close(s.menuPath(), Host::Close::Apply));
        } else {
            s.host->activate(s.menuPath());
            s.host->pump();
            auto *types = s.dockChild<QTreeWidget>("lvTypes");
            QCOMPARE(types->findItems(QStringLiteral("North_Hall Panel"), Qt::MatchExactly).size(), 1);
            QCOMPARE(types->findItems(QStringLiteral("Mixer"), Qt::MatchExactly).size(), 1);
            s.host->apply(s.menuPath());
            s.host->pump();
            QVERIFY(!s.page()->isDirty());
        }
        QVERIFY2(s.prompted(m).isEmpty(), qPrintable(s.prompted(m).join('\n')));
        const QStringList ids = typeIds(s.fx.readRepository(kList));
        QVERIFY2(ids.contains(QStringLiteral("North_Hall Panel")) && ids.contains(QStringLiteral("Mixer")),
                 qPrintable(ids.join(',')));
        QCOMPARE(ids.count(QStringLiteral("Mixer")), 1);
        QCOMPARE(ids.count(QStringLiteral("North_Hall Panel")), 1);
        QVERIFY(s.fx.readRepository(QStringLiteral("config/devicetypes/Mixer.xml")).contains("<device_description"));
    }

    // Files only looked at stay byte-identical and are not uploaded: the
    // list and two descriptions opened, no edit, Apply and close with
    // Apply; on the sample's own files and on CR LF copies of them.
    void filesOnlyLookedAtStayAsTheyAre_data()
    {
        QTest::addColumn<bool>("crlf");
        QTest::newRow("sample files") << false;
        QTest::newRow("CR LF files") << true;
    }
    void filesOnlyLookedAtStayAsTheyAre()
    {
        QFETCH(bool, crlf);
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        const QStringList files{kList, kPump, kValve};
        QHash<QString, QByteArray> before;
        for (const QString &f : files) {
            QByteArray bytes = s.fx.readRepository(f);
            QVERIFY(!bytes.isEmpty());
            if (crlf) {
                bytes.replace("\r\n", "\n");
                bytes.replace("\n", "\r\n");
                QVERIFY(s.fx.writeRepository(f, bytes));
            }
            before.insert(f, bytes);
        }
        QVERIFY(showType(s, QStringLiteral("PumpCtl")));
        auto *types = s.dockChild<QTreeWidget>("lvTypes");
        types->setCurrentItem(types->findItems(QStringLiteral("ValveCtl"), Qt::MatchExactly).first());
        s.host->pump();
        QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        // Parameters shown one after the other are looked at, not changed.
        auto *params = s.child<QTreeWidget>("lvParams");
        for (int i = 0; i < params->topLevelItemCount(); ++i)
            params->setCurrentItem(params->topLevelItem(i));
        QVERIFY(!s.page()->isDirty());

        int m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(sentSorted(s, m, QStringLiteral("uploadFile")), QStringList{});
        m = s.mark();
        QVERIFY(s.host->close(s.menuPath(), Host::Close::Apply));
        QCOMPARE(sentSorted(s, m, QStringLiteral("uploadFile")), QStringList{});
        for (const QString &f : files) {
            QCOMPARE(s.fx.readWorkingCopy(f), before.value(f));
            QCOMPARE(s.fx.readRepository(f), before.value(f));
        }
    }

    // New Type refuses a name whose description file could not be made
    // (more than 255 bytes with ".xml") before anything changes, and says
    // why; a shorter name is asked for again and taken.
    void newTypeNameTooLongForAFile()
    {
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(s.start(QString()));
        const QByteArray list = s.fx.readWorkingCopy(kList);
        const QString longName(300, QLatin1Char('L'));
        s.prompts->answerText(longName);
        s.prompts->answerButton(QMessageBox::Ok);
        s.prompts->answerText(QString(), false);   // then Cancel
        const int m = s.mark();
        s.dockChild<QPushButton>("btnNewType")->click();
        s.host->pump();
        const QStringList boxes = s.prompted(m).filter(QStringLiteral("Invalid device type name"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().contains(QStringLiteral("too long to be used as a file name"))
                     && boxes.first().contains(QStringLiteral("255 bytes")),
                 qPrintable(boxes.first()));
        QCOMPARE(s.dockChild<QTreeWidget>("lvTypes")->topLevelItemCount(), 10);
        QVERIFY(!s.page()->isDirty());
        QCOMPARE(s.commands(m), QStringList{});
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(s.fx.readWorkingCopy(kList), list);
        QVERIFY(!s.fx.readRepository(kList).contains("LLLL"));
    }

    // A new type whose description cannot be written (its folder cannot be
    // made; a full disk): Apply writes and uploads nothing of it (not the
    // list naming it either), shows why and the page stays dirty; once the
    // file can be written the next apply puts both up.
    void newTypeWhoseDescriptionCannotBeWritten_data()
    {
        QTest::addColumn<bool>("fullDisk");
        QTest::newRow("its folder cannot be made") << false;
        QTest::newRow("a full disk") << true;
    }
    void newTypeWhoseDescriptionCannotBeWritten()
    {
        QFETCH(bool, fullDisk);
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QVERIFY(s.start(QString()));
        const QByteArray list = s.fx.readWorkingCopy(kList);
        newType(s, QStringLiteral("Mixer"));
        QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        // A file where the descriptions' folder goes: no user can write the
        // description there, root included.
        const QString blocked = s.fx.workingCopy() + QStringLiteral("/config/devicetypes");
        if (!fullDisk) {
            QVERIFY(QDir(blocked).removeRecursively());
            QVERIFY(writeFile(blocked, "x"));
        }
        s.prompts->answerButton(QMessageBox::Ok);
        int m = s.mark();
        {
            std::optional<zelk::testsupport::FileSizeLimit> disk;
            if (fullDisk) {
                disk.emplace(16);   // below the new description's size
                QVERIFY(disk->isValid());
            }
            s.host->apply(s.menuPath());
        }
        s.host->pump();
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY2(s.prompted(m).first().contains(fullDisk ? QStringLiteral("\"Error\"")
                                                         : QStringLiteral("Could not Create directory")),
                 qPrintable(s.prompted(m).first()));
        QCOMPARE(s.commands(m), QStringList{});
        QVERIFY(s.page()->isDirty());
        QCOMPARE(s.fx.readWorkingCopy(kList), list);
        QVERIFY(!typeIds(s.fx.readRepository(kList)).contains(QStringLiteral("Mixer")));
        QVERIFY(s.fx.readRepository(QStringLiteral("config/devicetypes/Mixer.xml")).isEmpty());

        if (!fullDisk)
            QVERIFY(QFile::remove(blocked));
        m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QCOMPARE(sentSorted(s, m, QStringLiteral("uploadFile")),
                 (QStringList{"uploadFile config/devicetypes.xml", "uploadFile config/devicetypes/Mixer.xml"}));
        QVERIFY(!s.page()->isDirty());
        QVERIFY(typeIds(s.fx.readRepository(kList)).contains(QStringLiteral("Mixer")));
    }

    // A description nested far deeper than any real one (20,000 levels) is
    // refused at once as not well-formed, naming the file; the page goes on:
    // another type is shown, edited and applied.
    void deeplyNestedDescription()
    {
        PageSession s(setupOf());
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QByteArray deep = "<?xml version='1.0'?>\n<device_description name=\"PumpCtl\">\n";
        for (int i = 0; i < 20000; ++i)
            deep += "<param name=\"p\">";
        for (int i = 0; i < 20000; ++i)
            deep += "</param>";
        deep += "\n</device_description>\n";
        QVERIFY(s.fx.writeRepository(kPump, deep));
        s.prompts->answerButton(QMessageBox::Ok);
        int m = s.mark();
        QVERIFY(!showType(s, QStringLiteral("PumpCtl")));
        const QStringList boxes = s.prompted(m).filter(QStringLiteral("PumpCtl.xml is not well-formed XML: "
                                                                     "the elements are nested more than"));
        QCOMPARE(boxes.size(), 1);

        auto *types = s.dockChild<QTreeWidget>("lvTypes");
        types->setCurrentItem(types->findItems(QStringLiteral("ValveCtl"), Qt::MatchExactly).first());
        s.host->pump();
        QVERIFY(s.child<QWidget>("device_type_editDlgBase")->isEnabled());
        editSlot(s, 57);
        m = s.mark();
        s.host->apply(s.menuPath());
        s.host->pump();
        QVERIFY(s.commands(m).contains(QStringLiteral("uploadFile ") + kValve));
        QVERIFY(readFile(s.fx.repository() + QLatin1Char('/') + kValve).contains("slot=\"57\""));
        QCOMPARE(s.fx.readRepository(kPump), deep);
    }
};

QTEST_MAIN(TestTypeforgePage)
#include "tst_page.moc"
