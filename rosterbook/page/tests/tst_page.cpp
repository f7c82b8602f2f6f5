// The built instances editor, driven through the host core on the sample
// tree: the plug-in and its widgets, the first activation's requests under
// every reply order, reply paths, a refused lock, apply and the clean rule,
// leaving and coming back, close.

#include "rosterbook/constants.h"

#include "config_alarm_utilities/document.h"
#include "config_alarm_utilities/xmlwriter.h"
#include "platform/host/testsupport/pagesession.h"
#include "sdk/config_plugin_reply.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidgetSelectionRange>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace zelk::host;


using zelk::testsupport::deliverReply;
using zelk::testsupport::PageSession;

namespace {

const QString kPage = rosterbook::kMenuPath;
const QString kList = QStringLiteral("config/instances.xml");
const QString kTypes = QStringLiteral("config/devicetypes.xml");
// The sample's device instances: eight devices and the three of the device
// output "Pump Alarms" (beside them one view).
constexpr int kSampleDevices = 11;

// One of the page's tables, read and written through its model: its rows
// and cells as a table widget gives them, and its cell signals.
struct Table
{
    QTableView *view;

    struct Cell
    {
        QAbstractItemModel *model;
        QModelIndex at;
        explicit operator bool() const { return at.isValid(); }
        const Cell *operator->() const { return this; }
        QString text() const { return model->data(at).toString(); }
        void setText(const QString &text) const { model->setData(at, text); }
    };

    const Table *operator->() const { return this; }
    operator QObject *() const { return view; }
    QAbstractItemView::EditTriggers editTriggers() const { return view->editTriggers(); }
    int rowCount() const { return view->model()->rowCount(); }
    int columnCount() const { return view->model()->columnCount(); }
    Cell item(int row, int column) const
    {
        return {view->model(), view->model()->index(row, column)};
    }
    void clearSelection() const { view->clearSelection(); }
    void selectAll() const { view->selectAll(); }
    void setRangeSelected(const QTableWidgetSelectionRange &range, bool) const
    {
        QAbstractItemModel *m = view->model();
        view->selectionModel()->select(
            QItemSelection(m->index(range.topRow(), range.leftColumn()),
                           m->index(range.bottomRow(), range.rightColumn())),
            QItemSelectionModel::Select);
    }
    // The table's own signals, as a click on a cell sends them.
    void cellClicked(int row, int column) const { signal("cellClicked", row, column); }
    void cellDoubleClicked(int row, int column) const { signal("cellDoubleClicked", row, column); }
    void signal(const char *name, int row, int column) const
    {
        QVERIFY(QMetaObject::invokeMethod(view, name, Qt::DirectConnection, Q_ARG(int, row),
                                          Q_ARG(int, column)));
    }
};

struct Session : PageSession
{
    explicit Session(ReplyOrder order = ReplyOrder::Natural, quint32 seed = 7)
        : PageSession({QStringLiteral("rosterbook"), kPage, Fixture::sampleTree(), order, seed})
    {
    }
    Table table(const char *name) const { return Table{child<QTableView>(name)}; }
    bool flag(const char *name) const { return property(name).toBool(); }
    // Leaves the page and shows it again, as a change of page does.
    void leaveAndCome(int *markAfterLeave = nullptr)
    {
        page()->activate(false);
        host->pump();
        if (markAfterLeave)
            *markAfterLeave = mark();
        page()->activate(true);
        host->pump();
    }
};

QString cmd(const QString &word, const QString &arg = QString())
{
    return arg.isEmpty() ? word : word + QLatin1Char(' ') + arg;
}

int rowOf(const Table &table, const QString &id)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        if (table->item(r, 0) && table->item(r, 0)->text() == id)
            return r;
    }
    return -1;
}

void selectRow(const Table &table, int row)
{
    table->clearSelection();
    table->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, table->columnCount() - 1), true);
}

// The list as the other pages read it.
struct ReadBack
{
    explicit ReadBack(const QByteArray &bytes)
    {
        QDir(dir.path()).mkpath("config");
        QFile f(dir.filePath("config/instances.xml"));
        ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
        f.close();
        Document::setRootDirectory(dir.path());
        ok = ok && doc.load();
    }
    QString address(const QString &id) const
    {
        int device = -1, offset = -1;
        QString type;
        if (!doc.instanceAddress(id, device, offset, type))
            return QStringLiteral("-");
        return QStringLiteral("%1 %2 %3").arg(type).arg(device).arg(offset);
    }
    QTemporaryDir dir;
    Document_Instances doc;
    bool ok = false;
};

} // namespace

class TestRosterbookPage : public QObject
{
    Q_OBJECT

private slots:
    void pluginAndWidgets()
    {
        Session s;
        QVERIFY2(s.loaded, qPrintable(s.loadError));
        QCOMPARE(s.host->menuPaths(), QStringList{kPage});
        QCOMPARE(s.host->icon(kPage).size(), QSize(14, 14));
        QVERIFY(s.open());
        const QList<QWidget *> docks = s.page()->dockWindows();
        QCOMPARE(docks.size(), 1);
        QVERIFY(qobject_cast<QToolBar *>(docks.at(0)));
        QCOMPARE(docks.at(0)->objectName(), kPage + QStringLiteral("Template Plugin Toolbar"));
        QCOMPARE(s.page()->popupMenus().size(), 1);
        QMenu *menu = s.page()->popupMenus().at(0);
        QCOMPARE(menu->title(), QStringLiteral("&Edit"));
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->objectName() + '=' + a->text() + '=' + a->shortcut().toString();
        QCOMPARE(texts, (QStringList{"new=&New=Ctrl+N", "delete=&Delete=Ctrl+X",
                                     "duplicate=&Duplicate=Ctrl+D"}));
        QVERIFY(s.page()->about().startsWith("<h3>Template Configuration Plugin</h3>"));
    }

    void firstActivation_data() { zelk::testsupport::addReplyOrders({7, 11}); }
    void firstActivation()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(static_cast<ReplyOrder>(order), seed);
        QVERIFY(s.start(QString()));
        const QStringList sent = s.commands();
        QCOMPARE(sent.mid(0, 2), (QStringList{cmd("downloadFile", kTypes),
                                             cmd("checkoutFile", kList)}));
        QVERIFY(s.flag("typesLoaded"));
        QVERIFY(s.flag("instancesHeld"));
        QVERIFY(s.flag("editable"));
        QCOMPARE(s.table("tableDevices")->rowCount(), kSampleDevices);
        QCOMPARE(s.table("tableViewTop")->rowCount(), 1);
        QCOMPARE(s.table("tableViewBottom")->rowCount(), 3);   // the groups of hall_view
        QVERIFY(s.action("new")->isEnabled());
        QVERIFY(!s.host->isDirty(kPage));
        QVERIFY(s.prompted().isEmpty());
    }

    void askedAgainUntilArrived()
    {
        Session s;
        s.host->injectFault(Fault::failDownload(kTypes));
        QVERIFY(s.start(QString()));
        QVERIFY(!s.flag("typesLoaded"));
        QVERIFY(s.flag("instancesHeld"));
        QCOMPARE(s.prompted().size(), 1);   // the "Information" box
        s.host->clearFaults();
        int m = 0;
        s.leaveAndCome(&m);
        QCOMPARE(s.commands(m), QStringList{cmd("downloadFile", kTypes)});
        QVERIFY(s.flag("typesLoaded"));
    }

    void replyPaths_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("loads");
        QTest::newRow("other case") << "CONFIG/Instances.xml" << true;
        QTest::newRow("more in front") << "x/config/instances.xml" << false;
        QTest::newRow("goes on") << "config/instances.xml.bak" << false;
    }
    void replyPaths()
    {
        QFETCH(QString, value);
        QFETCH(bool, loads);
        Session s;
        s.host->setReplyOrder(ReplyOrder::Natural);
        QVERIFY(s.open());   // replies stay queued; hand one by hand
        deliverReply(s.page(), "download", config_plugin_reply::OK, value);
        QCOMPARE(s.flag("instancesHeld"), loads);
        QCOMPARE(s.table("tableDevices")->rowCount(), loads ? kSampleDevices : 0);
    }

    void refusedLock()
    {
        Session s;
        s.host->injectFault(Fault::refuseLock(kList, "locked by other"));
        QVERIFY(s.start(QString()));
        QVERIFY(s.flag("instancesHeld"));
        QVERIFY(!s.flag("editable"));
        QCOMPARE(s.table("tableDevices")->rowCount(), kSampleDevices);
        QCOMPARE(s.table("tableDevices")->editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!s.action("new")->isEnabled());
        QCOMPARE(s.prompted().size(), 1);
        QVERIFY(s.prompted().at(0).contains("locked by other"));
        const QByteArray before = s.fx.readWorkingCopy(kList);
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QCOMPARE(s.commands(m), QStringList{});
        QCOMPARE(s.fx.readWorkingCopy(kList), before);
    }

    void failedLoadIsReadOnly()
    {
        Session s;
        QVERIFY(s.fx.writeRepository(kList, "<devicetypes><type id=\"A\"/></devicetypes>\n"));
        QVERIFY(s.start(QString()));
        QVERIFY(s.flag("instancesHeld"));
        QVERIFY(!s.flag("editable"));
        QCOMPARE(s.table("tableDevices")->rowCount(), 0);
        QCOMPARE(s.prompted().size(), 1);
        QVERIFY2(s.prompted().at(0).contains("Error") && s.prompted().at(0).contains("devicetypes"),
                 qPrintable(s.prompted().at(0)));
        const QByteArray before = s.fx.readWorkingCopy(kList);
        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m), QStringList{});
        QCOMPARE(s.fx.readWorkingCopy(kList), before);
    }

    void applyAndClean()
    {
        Session s;
        QVERIFY(s.start(QString()));
        Table devices = s.table("tableDevices");
        const int row = rowOf(devices, "pump_a");
        QVERIFY(row >= 0);
        int m = s.mark();
        devices->item(row, 7)->setText(QStringLiteral("Yard"));
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m), (QStringList{"dirty", cmd("uploadFile", kList), "clean"}));
        QCOMPARE(s.property("pendingUploads").toInt(), 0);

        // 3 does nothing, 1 shows the box.
        auto *page = s.page();
        devices->item(row, 7)->setText(QStringLiteral("Shed"));
        m = s.mark();
        page->apply();
        deliverReply(page, "upload", config_plugin_reply::DONE, kList);
        QCOMPARE(s.commands(m), QStringList{cmd("uploadFile", kList)});
        // Its upload not answered with success, the list goes up again
        // though not edited since.
        page->apply();
        deliverReply(page, "upload", config_plugin_reply::FAIL, kList, "no room");
        QCOMPARE(s.prompted(m).size(), 1);
        QCOMPARE(s.commands(m), (QStringList{cmd("uploadFile", kList), cmd("uploadFile", kList)}));
        QVERIFY(!s.commands(m).contains("clean"));
    }

    void leaveWritesNothingAndReadsOthersChanges()
    {
        Session s;
        QVERIFY(s.start(QString()));
        const QByteArray before = s.fx.readWorkingCopy(kList);
        int m = 0;
        s.leaveAndCome(&m);
        QCOMPARE(s.commands(m), QStringList{});   // nothing asked again
        QCOMPARE(s.fx.readWorkingCopy(kList), before);

        // Another page changed the file: read again at the next activation.
        QByteArray changed = before;
        changed.replace("</instances>", "    <instance id=\"extra\" type=\"PumpCtl\" "
                                        "composite=\"no\" ref=\"device=8,offset=0\" />\n</instances>");
        QVERIFY(s.fx.writeWorkingCopy(kList, changed));
        s.leaveAndCome();
        QCOMPARE(s.table("tableDevices")->rowCount(), kSampleDevices + 1);
    }

    // A run of edits through the page as the user makes them, applied: the
    // repository's list as the other pages read it.
    void editRunApplied_data() { zelk::testsupport::addReplyOrders({5}); }
    void editRunApplied()
    {
        QFETCH(int, order);
        QFETCH(quint32, seed);
        Session s(static_cast<ReplyOrder>(order), seed);
        QVERIFY(s.start(QString()));
        Table devices = s.table("tableDevices");
        Table views = s.table("tableViewTop");

        // New, its type picked, its address typed.
        s.action("new")->trigger();
        const int row = rowOf(devices, "New_Instance");
        QVERIFY(row >= 0);
        s.prompts->answerDialog([](QDialog *d) {
            auto *list = d->findChild<QListWidget *>("lbDevtypes");
            const QList<QListWidgetItem *> found = list->findItems("ValveCtl", Qt::MatchExactly);
            if (found.isEmpty())
                return int(QDialog::Rejected);
            list->setCurrentItem(found.first());
            return int(QDialog::Accepted);
        });
        emit devices->cellDoubleClicked(row, 2);
        devices->item(row, 3)->setText("11");
        devices->item(row, 4)->setText("4");
        // Duplicated.
        selectRow(devices, row);
        s.action("duplicate")->trigger();
        // A view pasted on the "Views" page, a device deleted.
        s.child<QTabWidget>("tabWidget2")->setCurrentIndex(1);
        emit views->cellClicked(0, 0);
        QGuiApplication::clipboard()->setText(
            "<!DOCTYPE view_fragment>\n<instances>\n <instance id=\"yard_view\" type=\"View\" "
            "composite=\"yes\" >\n  <group id=\"v1\" instance=\"valve_1\" />\n </instance>\n"
            "</instances>\n");
        s.child<QPushButton>("pushButtonPaste")->click();
        s.child<QTabWidget>("tabWidget2")->setCurrentIndex(0);
        selectRow(devices, rowOf(devices, "comp_3"));
        s.action("delete")->trigger();
        QVERIFY(s.host->isDirty(kPage));

        const int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m), (QStringList{cmd("uploadFile", kList), "clean"}));
        const QByteArray repo = s.fx.readRepository(kList);
        QVERIFY(repo.contains("<instance id=\"yard_view\" type=\"View\" composite=\"yes\" >\n"
                              "        <group id=\"v1\" instance=\"valve_1\" />"));
        ReadBack back(repo);
        QVERIFY(back.ok);
        QCOMPARE(back.address("copy_1_of_New_Instance"), QString("ValveCtl 11 4"));
        QCOMPARE(back.address("New_Instance"), QString("ValveCtl 11 4"));
        QCOMPARE(back.address("pump_a"), QString("PumpCtl 3 10"));
        QCOMPARE(back.address("comp_3"), QString("-"));
        QCOMPARE(back.address("yard_view"), QString("-"));   // a view: not an instance there
        QCOMPARE(back.doc.count(), kSampleDevices + 1);   // two new, comp_3 deleted
        QCOMPARE(s.prompted().size(), 1);   // the picker, nothing else
        QVERIFY2(s.prompted().at(0).contains("devicetypes"), qPrintable(s.prompted().at(0)));
    }

    // The operations of the "Views" page from a table's context menu: the
    // Edit menu's actions act on the table it was opened on.
    void viewsPageFromContextMenu()
    {
        Session s;
        QVERIFY(s.start(QString()));
        Table groups = s.table("tableViewBottom");
        s.child<QTabWidget>("tabWidget2")->setCurrentIndex(1);
        QMenu *menu = s.page()->popupMenus().at(0);
        QVERIFY(QMetaObject::invokeMethod(groups, "contextMenuRequested", Q_ARG(int, 0),
                                          Q_ARG(int, 0), Q_ARG(QPoint, QPoint(5, 5))));
        QVERIFY(menu->isVisible());
        menu->hide();
        s.action("new")->trigger();
        QCOMPARE(groups->rowCount(), 4);
        QCOMPARE(groups->item(3, 0)->text(), QString("New_Group"));
        groups->clearSelection();
        groups->setRangeSelected(QTableWidgetSelectionRange(0, 0, 0, 1), true);
        s.action("duplicate")->trigger();
        QCOMPARE(groups->item(4, 0)->text(), QString("copy_1_of_pumps_a"));
        s.action("delete")->trigger();   // the selection: pumps_a's row
        QCOMPARE(groups->rowCount(), 4);
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray repo = s.fx.readRepository(kList);
        QVERIFY2(repo.contains("        <group id=\"copy_1_of_pumps_a\" instance=\"pump_a\" />\n"
                               "        <group id=\"pumps_b\" instance=\"pump_b\" />\n"
                               "        <group id=\"tank\" instance=\"tank_east\" />\n"
                               "        <group id=\"New_Group\" instance=\"\" />\n"
                               "    </instance>"),
                 repo.constData());
    }

    // Another page applied its changes to the list while this page had
    // edits not yet applied: both end up in the file.
    void othersChangesUnderEdits()
    {
        Session s;
        QVERIFY(s.start(QString()));
        Table devices = s.table("tableDevices");
        devices->item(rowOf(devices, "pump_a"), 7)->setText("North wall");
        s.action("new")->trigger();

        // The other page's apply, seen at the next activation.
        QByteArray other = s.fx.readWorkingCopy(kList);
        other.replace("    <instance id=\"comp_3\" type=\"Compressor\" composite=\"no\" "
                      "ref=\"device=7,offset=16\" />\n", "");
        other.replace("</instances>", "    <instance id=\"out_1\" type=\"SignalPanel\" "
                                      "composite=\"no\" ref=\"device=12,offset=0\" />\n"
                                      "</instances>");
        QVERIFY(s.fx.writeWorkingCopy(kList, other));
        s.leaveAndCome();
        QCOMPARE(rowOf(devices, "comp_3"), -1);
        QVERIFY(rowOf(devices, "out_1") >= 0);
        QVERIFY(rowOf(devices, "New_Instance") >= 0);
        QCOMPARE(devices->item(rowOf(devices, "pump_a"), 7)->text(), QString("North wall"));

        // And once more just before an apply, without leaving the page.
        other = s.fx.readWorkingCopy(kList);
        other.replace("ref=\"device=5,offset=0\"", "ref=\"device=5,offset=2\"");
        QVERIFY(s.fx.writeWorkingCopy(kList, other));
        s.host->apply(kPage);
        s.host->pump();
        ReadBack back(s.fx.readRepository(kList));
        QVERIFY(back.ok);
        QCOMPARE(back.address("valve_1"), QString("ValveCtl 5 2"));
        QCOMPARE(back.address("out_1"), QString("SignalPanel 12 0"));
        QCOMPARE(back.address("comp_3"), QString("-"));
        QVERIFY(back.doc.allInstances().contains("New_Instance") == false);   // no type: skipped there
        QVERIFY(s.fx.readRepository(kList).contains("id=\"New_Instance\""));
        QVERIFY(s.fx.readRepository(kList).contains("location=\"North wall\""));
        QVERIFY(s.prompted().isEmpty());
    }

    // This editor and the device-output page on one working copy: what this
    // editor applied stays through the export's edits of the list (all but
    // the output's own instance), and this editor reads the export's lines
    // in when it is shown again.
    void withDeviceOutputExport_data()
    {
        QTest::addColumn<bool>("emptied");
        QTest::newRow("views and groups") << false;
        QTest::newRow("emptied list") << true;
    }
    void withDeviceOutputExport()
    {
        QFETCH(bool, emptied);
        Session s;
        QVERIFY(s.start(QString()));
        Table devices = s.table("tableDevices");
        Table views = s.table("tableViewTop");
        auto *tabs = s.child<QTabWidget>("tabWidget2");
        if (emptied) {
            devices->selectAll();
            s.action("delete")->trigger();
            tabs->setCurrentIndex(1);
            emit views->cellClicked(0, 0);
            views->selectAll();
            s.action("delete")->trigger();
        } else {
            tabs->setCurrentIndex(1);
            emit views->cellClicked(0, 0);
            QGuiApplication::clipboard()->setText(
                "<!DOCTYPE view_fragment>\n<instances>\n <instance id=\"yard_view\" alt_id=\"Y\" "
                "type=\"View\" location=\"Yard\" composite=\"yes\" >\n  <group id=\"v1\" "
                "instance=\"valve_1\" />\n  <group id=\"p\" instance=\"pump_b\" />\n </instance>\n"
                "</instances>\n");
            s.child<QPushButton>("pushButtonPaste")->click();
            views->item(0, 3)->setText("Main hall");
        }
        s.host->apply(kPage);
        s.host->pump();
        const QByteArray written = s.fx.readWorkingCopy(kList);
        QCOMPARE(s.fx.readRepository(kList), written);

        // The device-output page saves a changed output; its apply exports.
        QString error;
        QVERIFY2(zelk::testsupport::applyHallPanelExport(*s.host, 31, &error), qPrintable(error));
        const QByteArray exported = s.fx.readWorkingCopy(kList);
        QVERIFY2(exported.contains("id=\"North_Hall Panel\"") && exported.contains("device=31,offset=0"),
                 exported.constData());

        // Every element this editor wrote is still there, the same.
        zelk::XmlDocument before, after;
        QVERIFY(before.setContent(written));
        QVERIFY(after.setContent(exported));
        int kept = 0;
        for (QDomElement e = before.root().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
            if (e.attribute("type") == QLatin1String("North_Hall Panel"))
                continue;   // the export's own
            bool found = false;
            for (QDomElement a = after.root().firstChildElement(); !a.isNull() && !found;
                 a = a.nextSiblingElement())
                found = zelk::sameXmlTree(e, a);
            QVERIFY2(found, qPrintable(e.attribute("id")));
            ++kept;
        }
        QCOMPARE(kept, emptied ? 0 : kSampleDevices + 2);   // and the two views
        if (!emptied)
            QVERIFY(exported.contains("        <group id=\"v1\" instance=\"valve_1\" />\n"));

        // Shown again, this editor reads the export's lines in.
        s.host->activate(kPage);
        s.host->pump();
        QVERIFY(rowOf(devices, "North_Hall Panel") >= 0);
        QCOMPARE(devices->item(rowOf(devices, "North_Hall Panel"), 3)->text(), QString("31"));
        QCOMPARE(views->rowCount(), emptied ? 0 : 2);
        QVERIFY(!s.host->isDirty(kPage));
    }

    // A type made on the device type page and applied there is known here
    // when this page is shown again: typed into a device's type cell it is
    // stored (not refused with the cross), and apply puts it into the
    // repository. The same type typed before it was made was refused and
    // not stored: the cell shows the stored type again, not a tick.
    void typeMadeOnTheTypePage()
    {
        const QString typePage = QStringLiteral("Home/System/Object/Device Type Edit");
        Session s;
        QVERIFY(s.start(QString()));
        Table devices = s.table("tableDevices");
        const int row = rowOf(devices, "pump_a");
        QVERIFY(row >= 0);
        int m = s.mark();
        devices->item(row, 2)->setText(QStringLiteral("Mixer"));
        QCOMPARE(s.commands(m), QStringList{});   // refused: the cross, nothing stored

        QString error;
        QVERIFY2(s.host->loadPlugin(Host::pluginFile(QStringLiteral("typeforge")), &error),
                 qPrintable(error));
        s.host->activate(typePage);
        s.host->pump();
        s.prompts->answerText(QStringLiteral("Mixer"));
        s.prompts->answerItem(QStringLiteral("alarms"));
        QAction *newType = s.host->page(typePage)->findChild<QAction *>(QStringLiteral("new"));
        QVERIFY(newType && newType->isEnabled());
        newType->trigger();
        s.host->pump();
        s.host->apply(typePage);
        s.host->pump();
        QVERIFY(s.fx.readWorkingCopy(kTypes).contains("id=\"Mixer\""));

        s.host->activate(kPage);
        s.host->pump();
        QCOMPARE(devices->item(row, 2)->text(), QStringLiteral("PumpCtl"));
        m = s.mark();
        devices->item(row, 2)->setText(QStringLiteral("Mixer"));
        QCOMPARE(s.commands(m), QStringList{QStringLiteral("dirty")});
        s.host->apply(kPage);
        s.host->pump();
        QVERIFY2(s.fx.readRepository(kList).contains("<instance id=\"pump_a\" type=\"Mixer\""),
                 s.fx.readRepository(kList).constData());
    }

    // A cell still being typed when the host closes the page counts as a
    // change: the close asks, and Apply puts it into the repository.
    void closeWithATypedCell()
    {
        Session s;
        QVERIFY(s.start(QString()));
        QVERIFY(!s.host->isDirty(kPage));
        Table devices = s.table("tableDevices");
        const QModelIndex at = devices.view->model()->index(0, 7);
        devices.view->setCurrentIndex(at);
        devices.view->edit(at);
        auto *editor = devices.view->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText("Typed location");
        s.prompts->answerChoice(0);   // Apply
        const int m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Ask));
        QCOMPARE(s.prompted(m).size(), 1);
        QVERIFY(s.commands(m).contains(cmd("uploadFile", kList)));
        QVERIFY(s.fx.readRepository(kList).contains("location=\"Typed location\""));
    }

    void close()
    {
        {
            Session s;
            QVERIFY(s.loaded);
            QVERIFY(s.open());
            const int m = s.mark();
            // Activated but nothing held: no unlock.
            QVERIFY(s.host->close(kPage, Host::Close::Discard));
            QVERIFY(!s.commands(m).contains(cmd("unlock", kList)));
        }
        Session s;
        QVERIFY(s.start(QString()));
        const int m = s.mark();
        QVERIFY(s.host->close(kPage, Host::Close::Discard));
        QCOMPARE(s.commands(m), QStringList{cmd("unlock", kList)});
    }
    // A list nobody edited here is neither written nor uploaded: shown and
    // looked at, Apply and close with Apply leave it byte-identical, on the
    // sample's own file and on a CR LF copy; after an edit was applied and
    // answered, a second Apply sends nothing either.
    void listNotEditedIsNotWritten_data()
    {
        QTest::addColumn<bool>("crlf");
        QTest::newRow("sample file") << false;
        QTest::newRow("CR LF file") << true;
    }
    void listNotEditedIsNotWritten()
    {
        QFETCH(bool, crlf);
        Session s;
        QByteArray list = s.fx.readRepository(kList);
        QVERIFY(!list.isEmpty());
        if (crlf) {
            list.replace("\r\n", "\n");
            list.replace("\n", "\r\n");
            QVERIFY(s.fx.writeRepository(kList, list));
        }
        QVERIFY(s.start(QString()));
        Table devices = s.table("tableDevices");
        QVERIFY(devices->rowCount() > 0);
        emit devices->cellClicked(0, 0);
        QVERIFY(!s.host->isDirty(kPage));
        int m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QStringLiteral("uploadFile")), QStringList{});
        QCOMPARE(s.fx.readWorkingCopy(kList), list);
        QCOMPARE(s.fx.readRepository(kList), list);

        // An edit applied and answered; a second apply has nothing to send.
        const int row = rowOf(devices, "pump_a");
        QVERIFY(row >= 0);
        devices->item(row, 7)->setText(QStringLiteral("Yard"));
        QVERIFY(s.host->isDirty(kPage));
        m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QStringLiteral("uploadFile")), QStringList{cmd("uploadFile", kList)});
        QVERIFY(!s.host->isDirty(kPage));
        const QByteArray applied = s.fx.readRepository(kList);
        QVERIFY(applied != list);
        const QFileInfo before(s.fx.workingCopy() + QLatin1Char('/') + kList);
        m = s.mark();
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.commands(m).filter(QStringLiteral("uploadFile")), QStringList{});
        QVERIFY(s.host->close(kPage, Host::Close::Apply));
        QCOMPARE(s.commands(m).filter(QStringLiteral("uploadFile")), QStringList{});
        QCOMPARE(s.fx.readRepository(kList), applied);
        QCOMPARE(QFileInfo(s.fx.workingCopy() + QLatin1Char('/') + kList).lastModified(), before.lastModified());
    }

    // An instance list nested far deeper than any real one (20,000 levels)
    // is refused at once with "Error", naming the file as not well-formed;
    // the page stays read-only and answers, and the type list still loads.
    void deeplyNestedList()
    {
        Session s;
        QByteArray deep = "<?xml version='1.0'?>\n<instances>\n";
        for (int i = 0; i < 20000; ++i)
            deep += "<instance id=\"a\" composite=\"yes\">";
        for (int i = 0; i < 20000; ++i)
            deep += "</instance>";
        deep += "\n</instances>\n";
        QVERIFY(s.fx.writeRepository(kList, deep));
        s.prompts->answerButton(QMessageBox::Ok);
        const int m = s.mark();
        QVERIFY(s.start(QString()));
        const QStringList boxes = s.prompted(m).filter(QStringLiteral("instances.xml is not well-formed XML: "
                                                                     "the elements are nested more than"));
        QCOMPARE(boxes.size(), 1);
        QVERIFY(boxes.first().contains(QStringLiteral("\"Error\"")));
        QVERIFY(!s.flag("editable"));
        QVERIFY(!s.host->isDirty(kPage));
        s.host->apply(kPage);
        s.host->pump();
        QCOMPARE(s.fx.readRepository(kList), deep);
    }
};

QTEST_MAIN(TestRosterbookPage)
#include "tst_page.moc"
