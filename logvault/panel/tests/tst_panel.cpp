// The database output editor page: its form, the detail fields and rows,
// the default texts, the driver fields, the stored defaults and the
// actions of its tabs.

#include "logvault/panel/dialog.h"
#include "logvault/panel/processlistview.h"

#include "logvault/constants.h"
#include "logvault/editing/processrows.h"
#include "logvault/records/cprocess.h"
#include "logvault/records/drivernames.h"

#include "widgets/buttongroupbox.h"
#include "widgets/control_settings.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace logvault;

namespace {

// The parent the page expects: it offers the Processes tab's paste and copy.
class Host : public QWidget
{
    Q_OBJECT

public:
    // Counts calls that reach this parent. actionsWorkOnTheirTab expects exactly one of each after
    // Ctrl+V and Ctrl+C are pressed on the Processes tab, and none more after the same keys are
    // pressed on the Database Edit tab.
    int pastes = 0;
    int copies = 0;

public slots:
    void pasteOptions() { ++pastes; }
    void copyToClipBoard() { ++copies; }
};

// What a widget shows, as one text: a label's or button's text, a group's
// title, a combo's items ("|"), a spin box's range and value, a list's
// header labels.
QString shown(QObject *o)
{
    // The casts are tried in order and the first match wins. Types matched by none of them, such
    // as QTabWidget, QSplitter and QTableView, yield an empty string, and the form rows expect
    // exactly that.
    if (auto *w = qobject_cast<QLabel *>(o))
        return w->text();
    if (auto *w = qobject_cast<QAbstractButton *>(o))
        return w->text();
    if (auto *w = qobject_cast<QGroupBox *>(o))
        return w->title();
    if (auto *w = qobject_cast<QLineEdit *>(o))
        return w->text();
    // A combo shows all its items joined by "|", then " @" and the current index. The separator
    // combos give "<sp>|_|- @0". An empty combo gives " @-1", because its current index is -1.
    if (auto *w = qobject_cast<QComboBox *>(o)) {
        QStringList items;
        for (int i = 0; i < w->count(); ++i)
            items << w->itemText(i);
        return items.join(QLatin1Char('|')) + QStringLiteral(" @") + QString::number(w->currentIndex());
    }
    // A spin box from 0 to 999 holding 0 reads "0..999=0".
    if (auto *w = qobject_cast<QSpinBox *>(o))
        return QStringLiteral("%1..%2=%3").arg(w->minimum()).arg(w->maximum()).arg(w->value());
    // Only the horizontal header labels are read, so a list with no rows still gives its column
    // names.
    if (auto *w = qobject_cast<QTreeView *>(o)) {
        QStringList labels;
        for (int i = 0; i < w->model()->columnCount(); ++i)
            labels << w->model()->headerData(i, Qt::Horizontal).toString();
        return labels.join(QLatin1Char('|'));
    }
    // The current date reads as "today", so the expected rows do not depend on the day the suite
    // runs.
    if (auto *w = qobject_cast<QDateEdit *>(o))
        return w->date() == QDate::currentDate() ? QStringLiteral("today") : w->date().toString();
    return QString();
}

// The item texts of every level combo, in order. Index n is level n, so choosing index 5 makes the
// row's Level column read "5".
const char kLevels[] =
    "Not set|1 - Information|2 - Minor Warning|3 - Major Warning|4 - Minor Alarm|5 - Major Alarm";

// A cell of the process list's row, and the row made current.
QString cell(const QTreeView *list, int row, int column)
{
    // Reads the view's own model, so the row numbers follow whatever sort order the list currently
    // has.
    return list->model()->index(row, column).data().toString();
}

void setCurrentRow(QTreeView *list, int row)
{
    // Only column 0 of the row is made current. The page treats the current row as the process
    // that the default and mirror slots act on.
    list->setCurrentIndex(list->model()->index(row, 0));
}

// Builds a record with device, user group "Ops", level, OK text and Latched text. Fail, Ack,
// Ignore and Unknown keep whatever cProcess starts with; showStoreClear expects Fail to be empty.
std::unique_ptr<cProcess> record(const char *name, const char *device, int level)
{
    auto p = std::make_unique<cProcess>(QString::fromLatin1(name));
    p->Device = QString::fromLatin1(device);
    p->UserGroup = QStringLiteral("Ops");
    p->Level = level;
    p->OK = QStringLiteral("ok text");
    p->Latched = QStringLiteral("latched text");
    return p;
}

} // namespace

// Each private slot is one case. init runs before every case and builds a fresh page over freshly
// written stored defaults.
class TestPanel : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void form_data();
    void form();
    void tabsAndStart();
    void listSetUp();
    void workedExample_data();
    void workedExample();
    void defaultSlotsNeedARow();
    void levelChanged();
    void driverRule_data();
    void driverRule();
    void everyFieldReportsAnEdit();
    void showStoreClear();
    void groupDefault();
    void resetDefaultsKeepsTheFormat();
    void storedDefaults_data();
    void storedDefaults();
    void storedDefaultsRoundTrip();
    void driversOffered();
    void connectionsShownAndStored();
    void processRows();
    void mirrorFollowsItsRow_data();
    void mirrorFollowsItsRow();
    void wideChangesRepaintTheRowsInSight();
    void wideChangesWaitForAPendingLayout();
    void actionsWorkOnTheirTab();

private:
    // Held by pointer so that a case can destroy the page and build it again. Destroying the page
    // writes its text defaults back to the control settings.
    std::unique_ptr<dialog> page;
};

void TestPanel::init()
{
    // Stores an empty value under the defaults key before the page is built, so every page starts
    // from the defaults that the "missing" row of storedDefaults expects, whatever an earlier case
    // left behind.
    zelk::writeControlSetting(QString(), QString(settings::kDefaults));
    page = std::make_unique<dialog>();
}

// One row per named widget: its object name, a class it must inherit, what shown() returns for it,
// and whether it is enabled in its own right.
void TestPanel::form_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    // Rows are enabled unless stated otherwise. Only deviceGroup, logTextGroup, setManyButton and
    // navToProc start disabled.
    const auto row = [](const char *name, const char *cls, const QString &text, bool enabled = true) {
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromLatin1(cls) << text
                            << enabled;
    };
    // The level combos start at index 0, "Not set". The level filter has one extra first item,
    // "Not filtered", so its string is built from the same list.
    const QString levels = QLatin1String(kLevels) + QStringLiteral(" @0");
    const QString separators = QStringLiteral("<sp>|_|- @0");
    const QString warning =
        QStringLiteral("<font color=\"#ff0000\" size=\"+4\">Warning!      This will act on live data.</font>");
    row("topLabel", "QLabel", "<h1>Alarm Database Output</h1>");
    row("tabWidget", "QTabWidget", "");
    row("groupMain", "QGroupBox", "Database Connection - Main");
    row("hostName", "QLineEdit", "");
    row("database", "QLineEdit", "");
    row("username", "QLineEdit", "");
    row("password", "QLineEdit", "");
    row("groupReserve", "QGroupBox", "Database Connection - Reserve");
    row("hostName_reserve", "QLineEdit", "");
    row("database_reserve", "QLineEdit", "");
    row("username_reserve", "QLineEdit", "");
    row("password_reserve", "QLineEdit", "");
    row("reserveNote", "QLabel", "Leave all these items blank to disable\nuse of the reserve database.");
    row("groupZelk", "QGroupBox", "ZELK Driver");
    row("textLogDriver", "QLabel", "Log Driver");
    row("zelkDriver", "QSpinBox", "0..999=0");
    row("splProcesses", "QSplitter", "");
    row("textFilter", "QLabel", "Filter");
    row("editFilter", "QLineEdit", "");
    row("textLevelFilter", "QLabel", "Level Filter");
    // The filter combo also starts at index 0, which here is "Not filtered".
    row("cbLevelFilter", "QComboBox", QStringLiteral("Not filtered|") + levels);
    row("procListBox", "QTreeView",
        "Process|Group|Device|UserGroup|Level|Ok|Fail|Ack|Ignore|Unknown|Latched");
    row("deviceGroup", "QGroupBox", "Device Details", false);
    row("deviceEdit", "QLineEdit", "");
    row("groupEdit", "QLineEdit", "");
    row("setGroupDefault", "QPushButton", "Default");
    row("levelCombo", "QComboBox", levels);
    row("logTextGroup", "QGroupBox", "Text to Log", false);
    for (const char *n : {"okText", "failText", "ackText", "ignoreText", "unknownText", "latchedText"})
        row(n, "QLineEdit", "");
    for (const char *n : {"setOkDefault", "setFailDefault", "setAckDefault", "setIgnoreDefault",
                          "setUnknownDefault", "setLatchedDefault"})
        row(n, "QPushButton", "Default");
    row("setAllDefault", "QPushButton", "Set all to Default");
    row("clearAll", "QPushButton", "Clear All");
    row("templateButton", "QPushButton", "Edit Template");
    row("setManyButton", "QPushButton", "Set Selected Procs", false);
    row("copyButton", "QPushButton", "Copy to Clipboard");
    row("pasteAllButton", "QPushButton", "Paste All");
    row("pasteSelectionButton", "QPushButton", "   Paste Selection   ");
    row("navToProc", "QPushButton", "Edit Process", false);
    row("groupDefaults", "QGroupBox", "Text Defaults");
    row("levelComboDefault", "QComboBox", levels);
    row("okDefault", "QLineEdit", "OK");
    row("failDefault", "QLineEdit", "Fail");
    row("ackDefault", "QLineEdit", "Ack.");
    row("ignoreDefault", "QLineEdit", "Ignored");
    row("unknownDefault", "QLineEdit", "Unknown");
    row("latchedDefault", "QLineEdit", "Latched");
    row("btnReset", "QPushButton", "Reset");
    row("buttonGroup2", "zelk::ButtonGroupBox", "Format");
    row("radioAltId", "QRadioButton", "%alt_id%");
    row("separator0", "QComboBox", separators);
    row("textParameter", "QLabel", "<parameter>");
    row("separator1", "QComboBox", separators);
    row("textState1", "QLabel", "<state>");
    row("radioNotAltId", "QRadioButton", "<devicename>");
    row("separator2", "QComboBox", separators);
    row("textState2", "QLabel", "<state>");
    row("textLabel4", "QLabel", warning);
    row("textLabel5", "QLabel", "Primary Database");
    row("dbStatus", "QLabel", "- - -");
    row("dbProc", "QGroupBox", "Process Data");
    row("procCount", "QLabel", "- - -");
    row("createProcTable", "QPushButton", "Create New");
    row("clearProcAll", "QPushButton", "Clear All Processes");
    row("clearProcBefore", "QPushButton", "Clear Processes Before");
    row("procDate", "QDateEdit", "today");
    row("dbLog", "QGroupBox", "Historical Log");
    row("logCount", "QLabel", "- - -");
    row("createLogTable", "QPushButton", "Create New");
    row("clearLogAll", "QPushButton", "Clear All Logs");
    row("clearLogBefore", "QPushButton", "Clear Logs Before");
    row("logDate", "QDateEdit", "today");
    row("textLabel4_2", "QLabel", warning);
    row("textLabel4_3", "QLabel", "Primary Database");
    row("dbStatus2", "QLabel", "- - -");
    row("groupDatabase", "QGroupBox", "Database");
    row("tableCombo", "QComboBox", " @-1");
    row("dataTable", "QTableView", "");
}

void TestPanel::form()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    // Requires exactly one widget with this name anywhere under the page, so a duplicate name
    // fails just as a missing one does.
    const QList<QWidget *> found = page->findChildren<QWidget *>(name);
    QCOMPARE(found.size(), 1);
    QWidget *w = found.first();
    QVERIFY2(w->inherits(className.toLatin1().constData()), w->metaObject()->className());
    QCOMPARE(shown(w), text);
    // WA_ForceDisabled is set only when a widget itself is disabled, not when an ancestor is.
    // Children of a disabled group therefore still count as enabled here.
    QCOMPARE(!w->testAttribute(Qt::WA_ForceDisabled), enabled);   // its own state
}

void TestPanel::tabsAndStart()
{
    // A page built without a name takes "dialogBase", which is also the context used for its
    // translations.
    QCOMPARE(page->objectName(), QStringLiteral("dialogBase"));
    dialog named(nullptr, "page");
    QCOMPARE(named.objectName(), QStringLiteral("page"));
    // The page's built size must be at least 901 by 921.
    QVERIFY(page->width() >= 901 && page->height() >= 921);

    QStringList tabs;
    for (int i = 0; i < page->tabWidget->count(); ++i)
        tabs << page->tabWidget->widget(i)->objectName() + QLatin1Char(' ') + page->tabWidget->tabText(i);
    QCOMPARE(tabs, QStringList({"system System", "procs Processes", "TabPage Defaults",
                                "dbTools Database Tools", "dbEdit Database Edit"}));
    // The page opens on its second tab, Processes.
    QCOMPARE(page->tabWidget->currentIndex(), 1);

    QCOMPARE(page->password->echoMode(), QLineEdit::Password);
    QCOMPARE(page->password_reserve->echoMode(), QLineEdit::Password);
    for (QComboBox *c : {page->driver, page->driver_reserve}) {
        // Both driver combos accept typed names, refuse duplicate entries and offer completion.
        QVERIFY(c->isEditable() && !c->duplicatesEnabled() && c->completer());
    }
    QVERIFY(page->radioAltId->isChecked() && !page->radioNotAltId->isChecked());
    QVERIFY(page->buttonGroup2->isExclusive());
    // No process record is shown until showProcessDetails is given one.
    QVERIFY(!page->shownProcess());

    // The tools timer is owned by the page, repeats once a second and is not running yet. The edit
    // retry timer fires once after 100 ms and is not started either.
    QVERIFY(page->toolsTimer() && page->toolsTimer()->parent() == page.get());
    QCOMPARE(page->toolsTimer()->interval(), 1000);
    QVERIFY(!page->toolsTimer()->isSingleShot() && !page->toolsTimer()->isActive());
    QCOMPARE(page->editRetryTimer()->interval(), 100);
    QVERIFY(page->editRetryTimer()->isSingleShot() && !page->editRetryTimer()->isActive());
    // No translator is installed, so translating in the "dialogBase" context returns the source
    // text unchanged.
    QCOMPARE(QCoreApplication::translate("dialogBase", "Log Driver"), QStringLiteral("Log Driver"));
}

void TestPanel::listSetUp()
{
    QTreeView *list = page->procListBox;
    // Several rows can be selected at once. The list starts sorted ascending on column 0, the
    // process name, with the sort indicator shown and the last column stretched.
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(list->allColumnsShowFocus());
    QVERIFY(list->header()->isSortIndicatorShown());
    QVERIFY(list->isSortingEnabled());
    QCOMPARE(list->header()->sortIndicatorSection(), 0);
    QCOMPARE(list->header()->sortIndicatorOrder(), Qt::AscendingOrder);
    QVERIFY(list->header()->stretchLastSection());
}

// Each row sets the page up with the process "DEV1_temp" and separators "-", "<sp>" and "_". It
// then expects the OK default text for a given alt-id choice and device.
void TestPanel::workedExample_data()
{
    QTest::addColumn<bool>("altId");
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("ok");
    // With alt-id on and device DEV1, the name loses its "DEV1_" prefix. The text becomes
    // %alt_id%, then separator0 "-", then "temp", then separator1 " ", then "OK".
    QTest::newRow("alt-id on") << true << "DEV1" << "%alt_id%-temp OK";
    // With alt-id off, the text becomes the whole name "DEV1_temp", then separator2 "_", then
    // "OK".
    QTest::newRow("alt-id off") << false << "DEV1" << "DEV1_temp_OK";
    // With device DEV2 the name has no such prefix. The whole name is kept and joined to "OK" by
    // separator1, and %alt_id% is not used.
    QTest::newRow("another device") << true << "DEV2" << "DEV1_temp OK";
}

void TestPanel::workedExample()
{
    QFETCH(bool, altId);
    QFETCH(QString, device);
    QFETCH(QString, ok);
    page->setProcessRows({{QStringLiteral("DEV1_temp"), QStringLiteral("G")}});
    setCurrentRow(page->procListBox, 0);
    page->separator0->setCurrentText(QStringLiteral("-"));
    page->separator1->setCurrentText(QStringLiteral("<sp>"));
    page->separator2->setCurrentText(QStringLiteral("_"));
    (altId ? page->radioAltId : page->radioNotAltId)->setChecked(true);
    page->deviceEdit->setText(device);
    QSignalSpy changed(page.get(), &dialog::itemsChanged);
    page->setOkDefaultText();
    QCOMPARE(page->okText->text(), ok);
    // The slot reports the edit and also writes the new text into column 5 of the current row.
    QVERIFY(changed.count() >= 1);
    QCOMPARE(cell(page->procListBox, 0, 5), ok);

    // Every kind is built the same way. Only the state word differs, taken from the default texts
    // such as "Latched" and "Ack.", so the expected text is the OK result with "OK" replaced.
    page->setAllDefaultText();
    QCOMPARE(page->latchedText->text(), QString(ok).replace(QStringLiteral("OK"), QStringLiteral("Latched")));
    QCOMPARE(page->ackText->text(), QString(ok).replace(QStringLiteral("OK"), QStringLiteral("Ack.")));
}

void TestPanel::defaultSlotsNeedARow()
{
    // With no current row, the default slots change nothing and report nothing. clearAllText, by
    // contrast, empties the fields and reports the edit regardless of any row.
    QSignalSpy changed(page.get(), &dialog::itemsChanged);
    page->setOkDefaultText();
    page->setAllDefaultText();
    page->setGroupDefaultText();
    QVERIFY(page->okText->text().isEmpty());
    QCOMPARE(changed.count(), 0);
    page->okText->setText(QStringLiteral("x"));
    changed.clear();
    page->clearAllText();   // needs no row
    QVERIFY(page->okText->text().isEmpty());
    QVERIFY(changed.count() >= 1);
    // separatorText maps the "<sp>" item of separator0 to a single space, and an index with no
    // separator combo to an empty string.
    QCOMPARE(page->separatorText(0), QStringLiteral(" "));
    QCOMPARE(page->separatorText(3), QString());
    QCOMPARE(page->defaultText(6), QStringLiteral(" "));   // no such kind: no default text
}

void TestPanel::levelChanged()
{
    page->setProcessRows({{QStringLiteral("P1"), QStringLiteral("G")}});
    setCurrentRow(page->procListBox, 0);
    auto p = record("P1", "D1", 3);
    QVERIFY(page->showProcessDetails(p.get()));
    QVERIFY(page->logTextGroup->isEnabled());
    QSignalSpy changed(page.get(), &dialog::itemsChanged);

    // setCurrentIndex alone does not emit activated, and the page reacts only to activated, so the
    // signal is emitted here as a user's choice would emit it.
    page->levelCombo->setCurrentIndex(5);
    emit page->levelCombo->activated(5);   // a choice by the user
    // One change is reported, and the current row takes the new level. The row's device and
    // latched columns show the record's own values.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(cell(page->procListBox, 0, 4), QStringLiteral("5"));
    QCOMPARE(cell(page->procListBox, 0, 2), QStringLiteral("D1"));
    QCOMPARE(cell(page->procListBox, 0, 10), QStringLiteral("latched text"));

    changed.clear();
    page->levelCombo->setCurrentIndex(3);
    // Choosing the level the record already has reports no change.
    emit page->levelCombo->activated(3);   // the record's own level
    QCOMPARE(changed.count(), 0);
    QVERIFY(page->logTextGroup->isEnabled());

    // Level 0 disables the Text to Log group and leaves its fields' text as it was.
    page->levelCombo->setCurrentIndex(0);
    emit page->levelCombo->activated(0);
    QVERIFY(!page->logTextGroup->isEnabled());
    QCOMPARE(page->okText->text(), QStringLiteral("ok text"));   // content kept
    QCOMPARE(changed.count(), 1);
}

// Each connection's driver is set in two ways: by setEditText, and by typing into the combo's line
// edit one key at a time.
void TestPanel::driverRule_data()
{
    QTest::addColumn<bool>("reserve");
    QTest::addColumn<bool>("typed");
    QTest::newRow("main, set") << false << false;
    QTest::newRow("main, typed") << false << true;
    QTest::newRow("reserve, set") << true << false;
    QTest::newRow("reserve, typed") << true << true;
}

void TestPanel::driverRule()
{
    QFETCH(bool, reserve);
    QFETCH(bool, typed);
    QComboBox *combo = reserve ? page->driver_reserve : page->driver;
    QLineEdit *host = reserve ? page->hostName_reserve : page->hostName;
    QLineEdit *other = reserve ? page->hostName : page->hostName_reserve;
    // The page has shown no connections yet, so both driver combos start empty.
    QVERIFY(combo->currentText().isEmpty());   // no file shown yet
    host->setText(QStringLiteral("h1"));
    other->setText(QStringLiteral("h2"));
    QSignalSpy changed(page.get(), &dialog::itemsChanged);
    const auto setDriver = [&](const QString &text) {
        if (typed) {
            combo->clearEditText();
            QTest::keyClicks(combo->lineEdit(), text);
        } else {
            combo->setEditText(text);
        }
    };
    // An ODBC driver empties and disables the host field of its own connection only. The other
    // connection's host keeps its text and stays enabled.
    setDriver(QStringLiteral("QODBC3"));
    QVERIFY(host->text().isEmpty());
    QVERIFY(!host->isEnabled());
    QCOMPARE(other->text(), QStringLiteral("h2"));
    QVERIFY(other->isEnabled());
    QVERIFY(changed.count() >= 1);
    // Switching to another driver enables the host field again but does not bring back the text it
    // lost.
    setDriver(QStringLiteral("QMYSQL3"));
    QVERIFY(host->isEnabled());
    QVERIFY(host->text().isEmpty());
}

void TestPanel::everyFieldReportsAnEdit()
{
    page->setProcessRows({{QStringLiteral("P1"), QString()}});
    setCurrentRow(page->procListBox, 0);
    cProcess p(QStringLiteral("P1"));
    // A level above 0 makes showProcessDetails enable the detail groups. The index is then set to
    // 0 without activated, so the groups stay enabled and accept keys, and the row mirror later
    // reads level 0.
    p.Level = 1;   // the detail groups enabled
    page->showProcessDetails(&p);
    page->levelCombo->setCurrentIndex(0);
    QSignalSpy changed(page.get(), &dialog::itemsChanged);
    // Each connection field, detail field and log text field must report exactly one change for
    // one typed key.
    for (QLineEdit *field : {page->hostName, page->database, page->username, page->password,
                             page->hostName_reserve, page->database_reserve, page->username_reserve,
                             page->password_reserve, page->deviceEdit, page->groupEdit, page->okText,
                             page->failText, page->ackText, page->ignoreText, page->unknownText,
                             page->latchedText}) {
        changed.clear();
        QTest::keyClicks(field, QStringLiteral("x"));
        QVERIFY2(changed.count() == 1, qPrintable(field->objectName()));
    }
    changed.clear();
    // The log driver spin box and the two driver combos report their edits too.
    page->zelkDriver->setValue(7);
    QCOMPARE(changed.count(), 1);
    for (QComboBox *combo : {page->driver, page->driver_reserve}) {
        changed.clear();
        combo->setEditText(QStringLiteral("QPSQL"));
        QVERIFY2(changed.count() >= 1, qPrintable(combo->objectName()));
    }
    // The row mirrors the detail fields, column 10 the Latched text.
    QCOMPARE(cell(page->procListBox, 0, 10), QStringLiteral("x"));
    // Column 2 mirrors deviceEdit and column 4 the level combo's current index, which was set to 0
    // above.
    QCOMPARE(cell(page->procListBox, 0, 2), QStringLiteral("x"));
    QCOMPARE(cell(page->procListBox, 0, 4), QStringLiteral("0"));
}

void TestPanel::showStoreClear()
{
    page->setProcessRows({{QStringLiteral("P1"), QString()}});
    setCurrentRow(page->procListBox, 0);
    auto p = record("P1", "D1", 2);
    QVERIFY(page->showProcessDetails(p.get()));
    // shownProcess returns the pointer last passed to showProcessDetails. The record is not copied
    // into the page.
    QCOMPARE(page->shownProcess(), p.get());
    QVERIFY(page->deviceGroup->isEnabled() && page->navToProc->isEnabled());
    QCOMPARE(page->deviceEdit->text(), QStringLiteral("D1"));
    QCOMPARE(page->groupEdit->text(), QStringLiteral("Ops"));
    QCOMPARE(page->levelCombo->currentIndex(), 2);
    QCOMPARE(page->latchedText->text(), QStringLiteral("latched text"));

    // Field edits stay in the widgets until storeProcessDetails copies them, and the level, into
    // the record.
    page->failText->setText(QStringLiteral("new fail"));
    page->levelCombo->setCurrentIndex(4);
    QCOMPARE(p->Fail, QString());   // not stored yet
    QVERIFY(page->storeProcessDetails(p.get()));
    QCOMPARE(p->Fail, QStringLiteral("new fail"));
    QCOMPARE(p->Level, 4);
    // Storing into no record fails.
    QVERIFY(!page->storeProcessDetails(nullptr));

    // Clearing empties every detail field and sets the level back to 0. It keeps the groups
    // enabled and blanks the mirrored columns 2 to 10 of the current row, where Level reads "0".
    page->clearProcessDetails();
    QVERIFY(!page->shownProcess());
    QVERIFY(page->deviceEdit->text().isEmpty() && page->okText->text().isEmpty()
            && page->latchedText->text().isEmpty() && page->groupEdit->text().isEmpty());
    QCOMPARE(page->levelCombo->currentIndex(), 0);
    QVERIFY(page->deviceGroup->isEnabled());   // enabling kept
    for (int c = 2; c <= 10; ++c)
        QCOMPARE(cell(page->procListBox, 0, c), c == 4 ? QStringLiteral("0") : QString());
    QCOMPARE(p->OK, QStringLiteral("ok text"));   // the record keeps its own

    // Showing no record fails and disables both detail groups and the Edit Process button.
    QVERIFY(!page->showProcessDetails(nullptr));
    QVERIFY(!page->deviceGroup->isEnabled() && !page->logTextGroup->isEnabled()
            && !page->navToProc->isEnabled());
}

void TestPanel::groupDefault()
{
    // Row A has an empty group and row B has "Pumps". The group default copies the current row's
    // group into groupEdit only when that group is not empty.
    page->setProcessRows({{QStringLiteral("A"), QString()}, {QStringLiteral("B"), QStringLiteral("Pumps")}});
    QSignalSpy changed(page.get(), &dialog::itemsChanged);
    page->groupEdit->setText(QStringLiteral("mine"));
    // The spy is cleared because typing "mine" above already reported a change.
    changed.clear();
    setCurrentRow(page->procListBox, 0);
    page->setGroupDefaultText();
    QCOMPARE(page->groupEdit->text(), QStringLiteral("mine"));
    QCOMPARE(changed.count(), 0);
    setCurrentRow(page->procListBox, 1);
    page->setGroupDefaultText();
    QCOMPARE(page->groupEdit->text(), QStringLiteral("Pumps"));
    QVERIFY(changed.count() >= 1);
}

void TestPanel::resetDefaultsKeepsTheFormat()
{
    page->separator0->setCurrentText(QStringLiteral("_"));
    page->separator1->setCurrentText(QStringLiteral("-"));
    page->separator2->setCurrentText(QStringLiteral("-"));
    page->radioNotAltId->setChecked(true);
    page->okDefault->setText(QStringLiteral("fine"));
    page->levelComboDefault->setCurrentIndex(4);
    QSignalSpy changed(page.get(), &dialog::itemsChanged);
    // Reset sets the text defaults back and the default level to 0, and reports no change. The
    // checks show which format choices it leaves as they were: separator0 keeps "_", the device
    // name radio stays checked, and separators 1 and 2 read "<sp>".
    page->btnReset->click();
    QCOMPARE(page->separator0->currentText(), QStringLiteral("_"));
    QCOMPARE(page->separator1->currentText(), QStringLiteral("<sp>"));
    QCOMPARE(page->separator2->currentText(), QStringLiteral("<sp>"));
    QVERIFY(page->radioNotAltId->isChecked());
    QCOMPARE(page->okDefault->text(), QStringLiteral("OK"));
    QCOMPARE(page->levelComboDefault->currentIndex(), 0);
    QCOMPARE(changed.count(), 0);
}

void TestPanel::storedDefaults_data()
{
    // The stored value has nine comma-separated fields: alt-id, the three separators joined by
    // "+", the six default texts, and the default level. A comma or backslash inside a text is
    // written with a backslash before it.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");   // the value the page then writes
    QTest::newRow("missing") << QString() << "true,<sp>+<sp>+<sp>,OK,Fail,Ack.,Ignored,Unknown,Latched,0";
    // Missing fields take their defaults. Here "-+_" lacks a third separator, which becomes
    // "<sp>".
    QTest::newRow("fewer than nine") << "false,-+_" << "false,-+_+<sp>,OK,Fail,Ack.,Ignored,Unknown,Latched,0";
    // A level that is not a number, or one above the highest combo index of 5, is written back as
    // 0.
    QTest::newRow("bad level") << "true,_+_+_,a,b,c,d,e,f,x" << "true,_+_+_,a,b,c,d,e,f,0";
    QTest::newRow("level out of range") << "true,_+_+_,a,b,c,d,e,f,9" << "true,_+_+_,a,b,c,d,e,f,0";
    // Escaped commas and backslashes are read and written back unchanged, and empty texts stay
    // empty.
    QTest::newRow("escaped") << "true,-+-+-,a\\,b,c\\\\,,,,,3" << "true,-+-+-,a\\,b,c\\\\,,,,,3";
}

void TestPanel::storedDefaults()
{
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    // The page from init is destroyed first. Otherwise its destruction, which writes the defaults,
    // would overwrite the value stored on the next line.
    page.reset();
    zelk::writeControlSetting(stored, QString(settings::kDefaults));
    page = std::make_unique<dialog>();
    page.reset();   // written when the page goes
    QCOMPARE(zelk::readControlSetting(QString(settings::kDefaults)), expected);
}

void TestPanel::storedDefaultsRoundTrip()
{
    page->radioNotAltId->setChecked(true);
    page->separator2->setCurrentText(QStringLiteral("-"));
    page->okDefault->setText(QStringLiteral("OK, really"));
    // A comma and a backslash in a text must survive the write and the read that follows.
    page->failDefault->setText(QStringLiteral("C:\\fail,"));
    page->levelComboDefault->setCurrentIndex(5);
    const TextDefaults before = page->textDefaults();
    page.reset();
    page = std::make_unique<dialog>();
    QVERIFY(page->textDefaults() == before);
    QCOMPARE(page->okDefault->text(), QStringLiteral("OK, really"));
    QCOMPARE(page->failDefault->text(), QStringLiteral("C:\\fail,"));
    QVERIFY(page->radioNotAltId->isChecked());
}

void TestPanel::driversOffered()
{
    // offeredDriverNames derives the combo items from the installed Qt SQL drivers. Both combos
    // must hold exactly that list, without duplicates and without the plain names QMARIADB and
    // QMYSQL.
    const QStringList expected = offeredDriverNames(QSqlDatabase::drivers());
    for (QComboBox *combo : {page->driver, page->driver_reserve}) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, expected);
        QCOMPARE(items.removeDuplicates(), 0);
        QVERIFY(!items.contains(QStringLiteral("QMARIADB")) && !items.contains(QStringLiteral("QMYSQL")));
    }
    const QStringList drivers = QSqlDatabase::drivers();
    // The order check needs both driver plugins installed. QSKIP ends the case as skipped, not
    // failed.
    if (!drivers.contains(QStringLiteral("QMYSQL")) || !drivers.contains(QStringLiteral("QODBC")))
        QSKIP("The MySQL and ODBC driver packages are not installed");
    QVERIFY(expected.indexOf(QStringLiteral("QMYSQL3")) >= 0);
    QVERIFY(expected.indexOf(QStringLiteral("QODBC3")) >= 0);
    // QMYSQL3 and QODBC3 keep the relative order of the installed QMYSQL and QODBC drivers.
    QCOMPARE(expected.indexOf(QStringLiteral("QMYSQL3")) < expected.indexOf(QStringLiteral("QODBC3")),
             drivers.indexOf(QStringLiteral("QMYSQL")) < drivers.indexOf(QStringLiteral("QODBC")));
}

void TestPanel::connectionsShownAndStored()
{
    ModuleContent c;
    c.main = {QStringLiteral("h"), QStringLiteral("db"), QStringLiteral("u"), QStringLiteral("p=w"),
              QStringLiteral("QODBC3")};
    c.reserve = {QStringLiteral("h2"), QStringLiteral("db2"), QStringLiteral("u2"), QStringLiteral("p2"),
                 QStringLiteral("QMYSQL3")};
    // The log driver number is shown and stored along with the two connections.
    c.logDriver = 42;
    page->showConnections(c);
    // The main connection uses an ODBC driver, so its host field is emptied and disabled as soon
    // as it is shown. That empty host is what storeConnections writes back.
    QVERIFY(page->hostName->text().isEmpty() && !page->hostName->isEnabled());
    QCOMPARE(page->hostName_reserve->text(), QStringLiteral("h2"));
    ModuleContent back;
    page->storeConnections(&back);
    QCOMPARE(back.main.host, QString());   // saved with an empty host
    // A password containing "=" comes back unchanged.
    QCOMPARE(back.main.password, QStringLiteral("p=w"));
    QVERIFY(back.reserve == c.reserve);
    QCOMPARE(back.logDriver, 42);

    // Clearing empties both connections, sets the log driver to 0 and enables the main host field
    // again.
    page->clearConnectionFields();
    page->storeConnections(&back);
    QVERIFY(back.main.isEmpty() && back.reserve.isEmpty());
    QCOMPARE(back.logDriver, 0);
    QVERIFY(page->hostName->isEnabled());

    // Shown again over a page that shows an ODBC connection already.
    c.main.driver = QStringLiteral("QODBC3");
    page->showConnections(c);
    page->hostName->setText(QStringLiteral("typed"));
    // The driver combo already holds QODBC3, so its text does not change. The host field is still
    // emptied and disabled, so showing connections applies the driver rule itself and does not
    // rely on a text change.
    page->showConnections(c);
    QVERIFY(page->hostName->text().isEmpty() && !page->hostName->isEnabled());
}

void TestPanel::processRows()
{
    // Rows are given as name and group pairs. The list shows them sorted by name, so "a", given
    // second, becomes row 0.
    page->setProcessRows({{QStringLiteral("b"), QStringLiteral("G1")}, {QStringLiteral("a"), QString()}});
    QCOMPARE(page->procListBox->model()->rowCount(), 2);
    QCOMPARE(cell(page->procListBox, 0, 0), QStringLiteral("a"));   // sorted
    QCOMPARE(cell(page->procListBox, 1, 1), QStringLiteral("G1"));
    page->procListBox->sortByColumn(1, Qt::DescendingOrder);   // other columns sort too
    QCOMPARE(cell(page->procListBox, 0, 0), QStringLiteral("b"));
    page->procListBox->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(cell(page->procListBox, 0, 0), QStringLiteral("b"));
    // An empty list of rows leaves the model with no rows.
    page->setProcessRows({});
    QCOMPARE(page->procListBox->model()->rowCount(), 0);
}

// The current row mirrors the detail fields also when the list is sorted on
// a column they change: the row moves at the first changed cell, and the
// later cells follow it, not the row that took its place.
void TestPanel::mirrorFollowsItsRow_data()
{
    // Column 2 is filled from deviceEdit and column 5 from okText, so typing into that field
    // changes the sort key of the current row.
    QTest::addColumn<int>("sortColumn");   // also the field typed into
    QTest::newRow("Device") << 2;
    QTest::newRow("Ok") << 5;
}

void TestPanel::mirrorFollowsItsRow()
{
    QFETCH(int, sortColumn);
    QLineEdit *typedInto = sortColumn == 2 ? page->deviceEdit : page->okText;
    // All three rows start with empty cells in the sort column, and their order after sorting is
    // checked only through their names.
    page->setProcessRows({{QStringLiteral("a"), QString()}, {QStringLiteral("b"), QString()},
                          {QStringLiteral("c"), QString()}});
    page->procListBox->sortByColumn(sortColumn, Qt::AscendingOrder);
    setCurrentRow(page->procListBox, 0);
    QCOMPARE(cell(page->procListBox, 0, 0), QStringLiteral("a"));
    cProcess p(QStringLiteral("a"));
    p.Level = 1;
    p.Fail = QStringLiteral("a fails");
    p.Latched = QStringLiteral("a latched");
    page->showProcessDetails(&p);
    // After the first key the row's cell is no longer empty and it sorts after the others. The
    // second key and the mirrored Level, Fail and Latched values must still land on row "a", not
    // on the row now at its old position.
    QTest::keyClicks(typedInto, QStringLiteral("zz"));

    // The current index moves with the row, so it still names "a".
    QCOMPARE(page->procListBox->currentIndex().data().toString(), QStringLiteral("a"));
    const QAbstractItemModel *rows = page->procListBox->model();
    for (int row = 0; row < rows->rowCount(); ++row) {
        const QString name = cell(page->procListBox, row, 0);
        const bool a = name == QLatin1String("a");
        QCOMPARE(cell(page->procListBox, row, sortColumn), a ? QStringLiteral("zz") : QString());
        QCOMPARE(cell(page->procListBox, row, 4), a ? QStringLiteral("1") : QString());
        QCOMPARE(cell(page->procListBox, row, 6), a ? QStringLiteral("a fails") : QString());
        QCOMPARE(cell(page->procListBox, row, 10), a ? QStringLiteral("a latched") : QString());
    }
    QCOMPARE(cell(page->procListBox, 2, 0), QStringLiteral("a"));   // sorted after the empty ones
}

void TestPanel::actionsWorkOnTheirTab()
{
    // The shared page is destroyed so that only this page, inside a shown and active host window,
    // can answer the shortcuts.
    page.reset();
    Host host;
    auto *p = new dialog(&host);
    auto *layout = new QVBoxLayout(&host);
    layout->addWidget(p);
    host.show();
    // Key shortcuts fire only in the active window, so the case waits until the host becomes
    // active.
    QApplication::setActiveWindow(&host);
    QVERIFY(QTest::qWaitForWindowActive(&host));

    QAction *procsPaste = p->procs->findChild<QAction *>(QStringLiteral("paste"));
    QAction *editPaste = p->dbEdit->findChild<QAction *>(QStringLiteral("paste"));
    QAction *editCopy = p->dbEdit->findChild<QAction *>(QStringLiteral("copy"));
    QVERIFY(procsPaste && editPaste && editCopy);
    // The Processes tab's paste action has an icon, Ctrl+V and the text "&Paste". Its shortcut
    // context is WidgetWithChildrenShortcut, so it fires only while focus is inside that tab.
    QVERIFY(!procsPaste->icon().isNull() && editPaste->icon().isNull());
    QCOMPARE(procsPaste->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));
    QCOMPARE(procsPaste->shortcutContext(), Qt::WidgetWithChildrenShortcut);
    QCOMPARE(procsPaste->text(), QStringLiteral("&Paste"));
    QSignalSpy editPasted(editPaste, &QAction::triggered);
    QSignalSpy editCopied(editCopy, &QAction::triggered);

    // With focus in the Processes tab, Ctrl+V and Ctrl+C reach the host's pasteOptions and
    // copyToClipBoard. The Database Edit tab's actions stay silent.
    p->tabWidget->setCurrentWidget(p->procs);
    p->templateButton->setFocus();
    QTest::keyClick(p->templateButton, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(p->templateButton, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(host.pastes, 1);
    QCOMPARE(host.copies, 1);
    QCOMPARE(editPasted.count(), 0);

    // With focus in the Database Edit tab, only that tab's paste and copy actions trigger, and the
    // host's counts stay at 1.
    p->tabWidget->setCurrentWidget(p->dbEdit);
    p->tableCombo->setFocus();
    QTest::keyClick(p->tableCombo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(p->tableCombo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(editPasted.count(), 1);
    QCOMPARE(editCopied.count(), 1);
    QCOMPARE(host.pastes, 1);
    QCOMPARE(host.copies, 1);
}

namespace {

// count rows P000, P001, ... of group G, their records (device "old") in
// records.
QList<zelk::ProcessEntry> makeProcessRows(int count, ProcessMap *records)
{
    // Names are zero-padded to three digits, so i = 7 gives "P007", and name order matches row
    // order up to 1000 rows.
    QList<zelk::ProcessEntry> rows;
    for (int i = 0; i < count; ++i) {
        const QString name = QStringLiteral("P%1").arg(i, 3, 10, QLatin1Char('0'));
        rows.append({name, QStringLiteral("G")});
        auto p = std::make_unique<cProcess>(name);
        p->Device = QStringLiteral("old");
        // Every record starts with the device "old", so later changes to "new" can be told apart.
        records->emplace(name, std::move(p));
    }
    return rows;
}

// The rows in view through model, one height each, shown at 400 x 217.
bool showProcessList(ProcessListView &view, ProcessRowModel *model, const QList<zelk::ProcessEntry> &rows,
                     ProcessMap *records)
{
    // Rows and records are given to the model before it is set on the view, so the view's first
    // layout already sees them.
    model->setRows(rows);
    model->setRecords(records);
    view.setModel(model);
    // Uniform row heights let the view take one row's height for all rows, and no root decoration
    // is drawn.
    view.setUniformRowHeights(true);
    view.setRootIsDecorated(false);
    view.resize(400, 217);
    view.show();
    // Returns false if the window is not exposed in time.
    return QTest::qWaitForWindowExposed(&view);
}

// A process list that counts the times it lays its rows out.
class CountingListView : public ProcessListView
{
public:
    // Counts each doItemsLayout call, then does the list's normal layout.
    int layouts = 0;
    void doItemsLayout() override
    {
        ++layouts;
        ProcessListView::doItemsLayout();
    }
};

// The region of every paint of a widget.
class PaintedRegion : public QObject
{
public:
    QRegion painted;

    // Adds each paint event's region to painted. The base filter is returned, so the paint itself
    // goes ahead.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent *>(event)->region();
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void TestPanel::wideChangesRepaintTheRowsInSight()
{
    // A change over every row's log columns (a file opened, the rows
    // refreshed) repaints those columns of each row in sight, the partly
    // shown last one included, and the rows scrolled to later show the new
    // records.
    ProcessMap records;
    const QList<zelk::ProcessEntry> rows = makeProcessRows(400, &records);
    ProcessListView view;
    auto *model = new ProcessRowModel(&view);
    QVERIFY(showProcessList(view, model, rows, &records));
    // The list scrolls so that row 150 is at the top. Processing events lets that scroll's layout
    // and paints finish before paints start being recorded.
    view.scrollTo(model->index(150, 0), QAbstractItemView::PositionAtTop);
    QCoreApplication::processEvents();

    PaintedRegion paints;
    view.viewport()->installEventFilter(&paints);
    // The records are changed in place, and reloadLogCells is what tells the view that the log
    // columns of the rows changed.
    for (auto &entry : records)
        entry.second->Device = QStringLiteral("new");
    model->reloadLogCells();
    // QTRY_VERIFY keeps processing events until a paint arrives, or fails after its timeout.
    QTRY_VERIFY(!paints.painted.isEmpty());
    const QRect sight = view.viewport()->rect();
    // The rows at the top and bottom pixel of the viewport bound the rows in sight. The bottom one
    // may be shown only in part.
    const int first = view.indexAt(QPoint(0, 0)).row();
    const int last = view.indexAt(QPoint(0, sight.bottom())).row();
    QCOMPARE(first, 150);
    QVERIFY(last > first);
    for (int row = first; row <= last; ++row) {
        for (int column = ProcessRowModel::kFirstLogColumn; column < ProcessRowModel::kColumns; ++column) {
            // Each log cell is clipped to the viewport. A cell outside it is empty after clipping
            // and is not checked.
            const QRect cell = view.visualRect(model->index(row, column)).intersected(sight);
            QVERIFY2(cell.isEmpty() || paints.painted.contains(cell),
                     qPrintable(QStringLiteral("row %1 column %2 not repainted").arg(row).arg(column)));
        }
    }
    view.viewport()->removeEventFilter(&paints);
    view.scrollToBottom();
    // Rows that were never in sight, first and last, also read "new", so the model reads the
    // records when asked.
    QCOMPARE(model->data(model->index(399, 2)).toString(), QStringLiteral("new"));
    QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("new"));
}

void TestPanel::wideChangesWaitForAPendingLayout()
{
    // Rows set again and refreshed several times in a row: the rows are
    // laid out once, after the burst, not once for each change, and then
    // show the last records.
    ProcessMap records;
    const QList<zelk::ProcessEntry> rows = makeProcessRows(300, &records);
    CountingListView view;
    auto *model = new ProcessRowModel(&view);
    QVERIFY(showProcessList(view, model, rows, &records));
    QCoreApplication::processEvents();

    // The count is reset only after the first layout has run, so only layouts caused by the loop
    // below are counted.
    view.layouts = 0;
    for (int k = 0; k < 4; ++k) {
        for (auto &entry : records)
            entry.second->Device = QStringLiteral("new %1").arg(k);
        model->setRows(rows);
        model->reloadLogCells();
    }
    // Right after the burst no layout has run yet, so setRows and reloadLogCells only defer it.
    QCOMPARE(view.layouts, 0);
    // Once events are processed, exactly one layout runs for all four rounds.
    QTRY_COMPARE(view.layouts, 1);
    QCOMPARE(view.indexAt(QPoint(0, 0)).row(), 0);
    // The view stays at the top and shows the last round's device, "new 3".
    QCOMPARE(model->data(model->index(0, 2)).toString(), QStringLiteral("new 3"));
}

// Creates the QApplication and runs every private slot of TestPanel, with init before each one.
QTEST_MAIN(TestPanel)
#include "tst_panel.moc"
