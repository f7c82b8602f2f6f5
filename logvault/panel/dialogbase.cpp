/*
 * Builds a five-tab settings panel: database connections, a per-process list with editable log
 * texts, text defaults with an output-format choice, table maintenance tools, and a raw table
 * editor. The constructor creates the heading label and tab widget first. Each build method then
 * creates one page's widgets, stores them in members and adds the page to the tabs, so the tabs
 * appear in the order the methods are called. No visible text is set during building;
 * languageChange sets every title, label and combo list afterwards, so it must run only after all
 * five pages exist. The process list's row model is created in buildProcesses, and processRows
 * reads it back from the view.
 */
#include "dialogbase.h"
#include "processlistview.h"

#include "logvault/editing/processrows.h"
#include "logvault/records/textdefaults.h"

#include "widgets/buttongroupbox.h"
#include "widgets/formparts.h"
#include "widgets/plain_text_delegate.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace logvault {

using namespace zelk::formparts;

namespace {

// Every string uses the single "dialogBase" context, so translation catalogs must file these
// entries under that context; when no translation is found, Qt returns the source text unchanged.
QString translated(const char *text)
{
    return QCoreApplication::translate("dialogBase", text);
}

// A label and its field in the next row of a grid.
void addRow(QGridLayout *grid, QLabel *label, QWidget *field, QWidget *extra = nullptr)
{
    // Because the row comes from rowCount, each call appends below whatever the grid already
    // holds. The order of the calls is therefore the visual order of the rows.
    const int row = grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    // The optional third column holds a widget beside the field, such as a Default button next to
    // a text edit.
    if (extra)
        grid->addWidget(extra, row, 2);
}

QGridLayout *gridOf(QGroupBox *group, const char *name)
{
    // Passing the group to the QGridLayout constructor installs the grid as that group's layout,
    // so the caller only adds widgets to it.
    auto *grid = named(new QGridLayout(group), name);
    grid->setSpacing(kSpacing);
    grid->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    return grid;
}

// Used for the reserve note and the format labels, whose texts hold angle brackets.
QLabel *plainLabel(QWidget *parent, const char *name)
{
    auto *label = make<QLabel>(parent, name);
    label->setTextFormat(Qt::PlainText);   // "<state>" is text, not a tag
    return label;
}

// A failure's reason under a status label: plain text (server texts may
// hold markup), wrapped, selectable for copying.
QLabel *reasonLabel(QWidget *parent, const char *name)
{
    QLabel *label = plainLabel(parent, name);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

QComboBox *driverCombo(QWidget *parent, const char *name)
{
    auto *combo = make<QComboBox>(parent, name);
    combo->setEditable(true);              // with a completer from its items
    // With duplicates disabled, an edited entry that matches an existing item is not inserted a
    // second time.
    combo->setDuplicatesEnabled(false);
    return combo;
}

QComboBox *separatorCombo(QWidget *parent, const char *name)
{
    auto *combo = make<QComboBox>(parent, name);
    // All three separator combos get the same items in the same order, so one index means the same
    // separator in each.
    for (const char *item : kSeparatorItems)
        combo->addItem(QLatin1String(item));
    return combo;
}

} // namespace

// topLabel and tabWidget must exist before the build methods run, since each method adds its page
// to tabWidget. The resulting tab order is System, Processes, Defaults, Database Tools, Database
// Edit. languageChange comes last because it uses every member built above, including indexOf on
// each page to title its tab.
dialogBase::dialogBase(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    nameForm(this, name, "dialogBase");
    auto *page = pageLayout<QVBoxLayout>(this, "dialogBaseLayout");

    topLabel = make<QLabel>(this, "topLabel");
    topLabel->setTextFormat(Qt::RichText);
    page->addWidget(topLabel);

    tabWidget = make<QTabWidget>(this, "tabWidget");
    // Stretch 1 gives the tab widget all extra height, while the heading keeps its natural height.
    page->addWidget(tabWidget, 1);

    buildSystem();
    buildProcesses();
    buildDefaults();
    buildTools();
    buildEdit();

    languageChange();
    // expandedTo takes the larger value in each dimension. For example, a minimum size hint of
    // 950x700 gives 950x921.
    resize(QSize(901, 921).expandedTo(minimumSizeHint()));
}

dialogBase::~dialogBase() = default;

ProcessRowModel *dialogBase::processRows() const
{
    // qobject_cast yields null if the view holds a model of another type. languageChange calls
    // through this result, so the view must keep the ProcessRowModel set in buildProcesses.
    return qobject_cast<ProcessRowModel *>(procListBox->model());
}

QStringList dialogBase::levelItems()
{
    // Index 0 is "Not set" and indices 1 to 5 carry the numbered levels. The filter combo puts
    // "Not filtered" in front, so there index 1 is "Not set" and index 2 is level 1.
    return {translated("Not set"), translated("1 - Information"), translated("2 - Minor Warning"), translated("3 - Major Warning"),
            translated("4 - Minor Alarm"), translated("5 - Major Alarm")};
}

void dialogBase::buildSystem()
{
    // Each page is added with an empty tab title; languageChange fills in the titles.
    system = make<QWidget>(tabWidget, "system");
    auto *layout = pageLayout<QVBoxLayout>(system, "systemLayout");

    groupMain = make<QGroupBox>(system, "groupMain");
    auto *main = gridOf(groupMain, "groupMainLayout");
    textDriver = make<QLabel>(groupMain, "textDriver");
    driver = driverCombo(groupMain, "driver");
    textHost = make<QLabel>(groupMain, "textHost");
    hostName = make<QLineEdit>(groupMain, "hostName");
    textDatabase = make<QLabel>(groupMain, "textDatabase");
    database = make<QLineEdit>(groupMain, "database");
    textUser = make<QLabel>(groupMain, "textUser");
    username = make<QLineEdit>(groupMain, "username");
    textPassword = make<QLabel>(groupMain, "textPassword");
    password = make<QLineEdit>(groupMain, "password");
    // Password echo mode hides the typed characters. The reserve group below repeats this.
    password->setEchoMode(QLineEdit::Password);
    addRow(main, textDriver, driver);
    addRow(main, textHost, hostName);
    addRow(main, textDatabase, database);
    addRow(main, textUser, username);
    addRow(main, textPassword, password);
    layout->addWidget(groupMain);

    groupReserve = make<QGroupBox>(system, "groupReserve");
    auto *reserve = gridOf(groupReserve, "groupReserveLayout");
    textDriver_reserve = make<QLabel>(groupReserve, "textDriver_reserve");
    driver_reserve = driverCombo(groupReserve, "driver_reserve");
    textHost_reserve = make<QLabel>(groupReserve, "textHost_reserve");
    hostName_reserve = make<QLineEdit>(groupReserve, "hostName_reserve");
    textDatabase_reserve = make<QLabel>(groupReserve, "textDatabase_reserve");
    database_reserve = make<QLineEdit>(groupReserve, "database_reserve");
    textUser_reserve = make<QLabel>(groupReserve, "textUser_reserve");
    username_reserve = make<QLineEdit>(groupReserve, "username_reserve");
    textPassword_reserve = make<QLabel>(groupReserve, "textPassword_reserve");
    password_reserve = make<QLineEdit>(groupReserve, "password_reserve");
    password_reserve->setEchoMode(QLineEdit::Password);
    reserveNote = plainLabel(groupReserve, "reserveNote");
    addRow(reserve, textDriver_reserve, driver_reserve);
    addRow(reserve, textHost_reserve, hostName_reserve);
    addRow(reserve, textDatabase_reserve, database_reserve);
    addRow(reserve, textUser_reserve, username_reserve);
    addRow(reserve, textPassword_reserve, password_reserve);
    // The note spans columns 0 and 1 in the row after the five connection rows.
    reserve->addWidget(reserveNote, reserve->rowCount(), 0, 1, 2);
    layout->addWidget(groupReserve);

    groupZelk = make<QGroupBox>(system, "groupZelk");
    auto *zelk = gridOf(groupZelk, "groupZelkLayout");
    textLogDriver = make<QLabel>(groupZelk, "textLogDriver");
    zelkDriver = make<QSpinBox>(groupZelk, "zelkDriver");
    // The spin box accepts 0 to 999 and starts at 0.
    zelkDriver->setRange(0, 999);
    zelkDriver->setValue(0);
    addRow(zelk, textLogDriver, zelkDriver);
    layout->addWidget(groupZelk);
    // The spacer takes leftover height so the three groups stay packed at the top of the page.
    layout->addItem(vSpacer(20, 40));

    tabWidget->addTab(system, QString());
}

void dialogBase::buildProcesses()
{
    procs = make<QWidget>(tabWidget, "procs");
    auto *layout = pageLayout<QVBoxLayout>(procs, "procsLayout");
    splProcesses = make<QSplitter>(procs, "splProcesses");
    splProcesses->setOrientation(Qt::Horizontal);
    layout->addWidget(splProcesses);

    auto *left = make<QWidget>(splProcesses, "procsLeft");
    // boxLayout creates the layout without a parent widget, so setLayout must install it on the
    // left pane.
    auto *leftLayout = boxLayout<QVBoxLayout>("procsLeftLayout");
    left->setLayout(leftLayout);
    auto *filterRow = boxLayout<QHBoxLayout>("filterLayout");
    textFilter = make<QLabel>(left, "textFilter");
    editFilter = make<QLineEdit>(left, "editFilter");
    textLevelFilter = make<QLabel>(left, "textLevelFilter");
    cbLevelFilter = make<QComboBox>(left, "cbLevelFilter");
    filterRow->addWidget(textFilter);
    filterRow->addWidget(editFilter, 1);
    filterRow->addWidget(textLevelFilter);
    filterRow->addWidget(cbLevelFilter);
    leftLayout->addLayout(filterRow);
    procListBox = make<ProcessListView>(left, "procListBox");
    // The model is parented to the view and is deleted with it. processRows depends on this exact
    // model staying installed.
    procListBox->setModel(new ProcessRowModel(procListBox));
    procListBox->setRootIsDecorated(false);
    // Thousands of rows repaint their cells in sight at every selection
    // and edit: one-line texts are drawn from kept layouts.
    procListBox->setItemDelegate(new zelk::PlainTextDelegate(procListBox));
    leftLayout->addWidget(procListBox, 1);

    auto *right = make<QWidget>(splProcesses, "procsRight");
    auto *rightLayout = boxLayout<QVBoxLayout>("procsRightLayout");
    right->setLayout(rightLayout);

    deviceGroup = make<QGroupBox>(right, "deviceGroup");
    auto *device = gridOf(deviceGroup, "deviceGroupLayout");
    textDevice = make<QLabel>(deviceGroup, "textDevice");
    deviceEdit = make<QLineEdit>(deviceGroup, "deviceEdit");
    textGroup = make<QLabel>(deviceGroup, "textGroup");
    groupEdit = make<QLineEdit>(deviceGroup, "groupEdit");
    setGroupDefault = make<QPushButton>(deviceGroup, "setGroupDefault");
    textLevel = make<QLabel>(deviceGroup, "textLevel");
    levelCombo = make<QComboBox>(deviceGroup, "levelCombo");
    addRow(device, textDevice, deviceEdit);
    addRow(device, textGroup, groupEdit, setGroupDefault);
    addRow(device, textLevel, levelCombo);
    rightLayout->addWidget(deviceGroup);

    logTextGroup = make<QGroupBox>(right, "logTextGroup");
    auto *texts = gridOf(logTextGroup, "logTextGroupLayout");
    // The lambda takes references to the member pointers, so each call assigns the members
    // themselves. Each call appends one row: label, edit, and a Default button in column 2.
    const auto textRow = [this, texts](QLabel *&label, const char *labelName, QLineEdit *&edit,
                                       const char *editName, QPushButton *&button,
                                       const char *buttonName) {
        label = make<QLabel>(logTextGroup, labelName);
        edit = make<QLineEdit>(logTextGroup, editName);
        button = make<QPushButton>(logTextGroup, buttonName);
        addRow(texts, label, edit, button);
    };
    textRow(textOk, "textOk", okText, "okText", setOkDefault, "setOkDefault");
    textRow(textFail, "textFail", failText, "failText", setFailDefault, "setFailDefault");
    textRow(textAck, "textAck", ackText, "ackText", setAckDefault, "setAckDefault");
    textRow(textIgnore, "textIgnore", ignoreText, "ignoreText", setIgnoreDefault, "setIgnoreDefault");
    textRow(textUnknown, "textUnknown", unknownText, "unknownText", setUnknownDefault,
            "setUnknownDefault");
    textRow(textLatched, "textLatched", latchedText, "latchedText", setLatchedDefault,
            "setLatchedDefault");
    auto *allRow = boxLayout<QHBoxLayout>("allDefaultLayout");
    setAllDefault = make<QPushButton>(logTextGroup, "setAllDefault");
    clearAll = make<QPushButton>(logTextGroup, "clearAll");
    allRow->addItem(hSpacer(20, 20));
    allRow->addWidget(setAllDefault);
    allRow->addWidget(clearAll);
    // The row of all-texts buttons spans all three columns, below the six text rows.
    texts->addLayout(allRow, texts->rowCount(), 0, 1, 3);
    rightLayout->addWidget(logTextGroup);

    auto *buttons = boxLayout<QVBoxLayout>("procButtonsLayout");
    templateButton = make<QPushButton>(right, "templateButton");
    setManyButton = make<QPushButton>(right, "setManyButton");
    copyButton = make<QPushButton>(right, "copyButton");
    pasteAllButton = make<QPushButton>(right, "pasteAllButton");
    pasteSelectionButton = make<QPushButton>(right, "pasteSelectionButton");
    navToProc = make<QPushButton>(right, "navToProc");
    // The buttons stack vertically in this listed order.
    for (QPushButton *b : {templateButton, setManyButton, copyButton, pasteAllButton,
                           pasteSelectionButton, navToProc})
        buttons->addWidget(b);
    auto *buttonRow = boxLayout<QHBoxLayout>("procButtonsRow");
    buttonRow->addLayout(buttons);
    // The trailing spacer keeps the button column at its natural width on the left.
    buttonRow->addItem(hSpacer(20, 20));
    rightLayout->addLayout(buttonRow);
    rightLayout->addItem(vSpacer(20, 40));

    // Only the left pane (filter and list) gets stretch, so extra splitter width goes to the list
    // and the detail pane keeps its size.
    splProcesses->setStretchFactor(0, 1);
    tabWidget->addTab(procs, QString());
}

void dialogBase::buildDefaults()
{
    TabPage = make<QWidget>(tabWidget, "TabPage");
    auto *layout = pageLayout<QVBoxLayout>(TabPage, "TabPageLayout");

    groupDefaults = make<QGroupBox>(TabPage, "groupDefaults");
    auto *grid = gridOf(groupDefaults, "groupDefaultsLayout");
    textLevelDefault = make<QLabel>(groupDefaults, "textLevelDefault");
    levelComboDefault = make<QComboBox>(groupDefaults, "levelComboDefault");
    addRow(grid, textLevelDefault, levelComboDefault);
    // Like the lambda in buildProcesses, this assigns the member pointers through references and
    // appends label and edit rows after the level row.
    const auto row = [this, grid](QLabel *&label, const char *labelName, QLineEdit *&edit,
                                  const char *editName) {
        label = make<QLabel>(groupDefaults, labelName);
        edit = make<QLineEdit>(groupDefaults, editName);
        addRow(grid, label, edit);
    };
    row(textOkDefault, "textOkDefault", okDefault, "okDefault");
    row(textFailDefault, "textFailDefault", failDefault, "failDefault");
    row(textAckDefault, "textAckDefault", ackDefault, "ackDefault");
    row(textIgnoreDefault, "textIgnoreDefault", ignoreDefault, "ignoreDefault");
    row(textUnknownDefault, "textUnknownDefault", unknownDefault, "unknownDefault");
    row(textLatchedDefault, "textLatchedDefault", latchedDefault, "latchedDefault");
    btnReset = make<QPushButton>(groupDefaults, "btnReset");
    // Reset sits in column 1, right-aligned, in the row after the level row and the six text rows.
    grid->addWidget(btnReset, grid->rowCount(), 1, Qt::AlignRight);
    layout->addWidget(groupDefaults);

    buttonGroup2 = new zelk::ButtonGroupBox(TabPage, "buttonGroup2");
    buttonGroup2->setExclusive(true);
    auto *format = gridOf(buttonGroup2, "buttonGroup2Layout");
    radioAltId = make<QRadioButton>(buttonGroup2, "radioAltId");
    separator0 = separatorCombo(buttonGroup2, "separator0");
    textParameter = plainLabel(buttonGroup2, "textParameter");
    separator1 = separatorCombo(buttonGroup2, "separator1");
    textState1 = plainLabel(buttonGroup2, "textState1");
    // Row 0 lays out left to right: radio, separator, parameter label, separator, state label. Row
    // 1 repeats the pattern with one separator and a state label.
    format->addWidget(radioAltId, 0, 0);
    format->addWidget(separator0, 0, 1);
    format->addWidget(textParameter, 0, 2);
    format->addWidget(separator1, 0, 3);
    format->addWidget(textState1, 0, 4);
    radioNotAltId = make<QRadioButton>(buttonGroup2, "radioNotAltId");
    separator2 = separatorCombo(buttonGroup2, "separator2");
    textState2 = plainLabel(buttonGroup2, "textState2");
    format->addWidget(radioNotAltId, 1, 0);
    format->addWidget(separator2, 1, 1);
    format->addWidget(textState2, 1, 2);
    // Column 5 stays empty and takes all extra width, so columns 0 to 4 keep their natural sizes
    // and stay packed to the left.
    format->setColumnStretch(5, 1);
    // radioAltId is registered with id 0 and radioNotAltId with id 1. radioAltId starts checked,
    // so a format is selected from the start.
    buttonGroup2->insert(radioAltId, 0);
    buttonGroup2->insert(radioNotAltId, 1);
    radioAltId->setChecked(true);
    layout->addWidget(buttonGroup2);
    layout->addItem(vSpacer(20, 40));

    tabWidget->addTab(TabPage, QString());
}

void dialogBase::buildTools()
{
    dbTools = make<QWidget>(tabWidget, "dbTools");
    auto *layout = pageLayout<QVBoxLayout>(dbTools, "dbToolsLayout");
    textLabel4 = make<QLabel>(dbTools, "textLabel4");
    // Rich text lets the warning set in languageChange render its font markup.
    textLabel4->setTextFormat(Qt::RichText);
    textLabel5 = make<QLabel>(dbTools, "textLabel5");
    layout->addWidget(textLabel4);
    layout->addWidget(textLabel5);

    groupStatus = make<QGroupBox>(dbTools, "groupStatus");
    auto *status = groupLayout<QVBoxLayout>(groupStatus, "groupStatusLayout");
    dbStatus = make<QLabel>(groupStatus, "dbStatus");
    status->addWidget(dbStatus);
    dbReason = reasonLabel(groupStatus, "dbReason");
    status->addWidget(dbReason);
    layout->addWidget(groupStatus);

    // The same lambda builds both the process-table and log-table groups. The layout name is the
    // group name plus "Layout", e.g. "dbProc" becomes "dbProcLayout".
    const auto tableGroup = [this, layout](QGroupBox *&group, const char *groupName, QLabel *&count,
                                           const char *countName, QPushButton *&create,
                                           const char *createName, QPushButton *&clear,
                                           const char *clearName, QPushButton *&before,
                                           const char *beforeName, QDateEdit *&date,
                                           const char *dateName) {
        group = make<QGroupBox>(dbTools, groupName);
        // The temporary QByteArray lives only until the end of this full expression, so its
        // constData pointer is valid only during the gridOf call.
        auto *grid = gridOf(group, (QByteArray(groupName) + "Layout").constData());
        count = make<QLabel>(group, countName);
        create = make<QPushButton>(group, createName);
        clear = make<QPushButton>(group, clearName);
        before = make<QPushButton>(group, beforeName);
        date = make<QDateEdit>(group, dateName);
        date->setCalendarPopup(true);
        // Layout: count at top left; create, clear-all and clear-before stacked in column 1; the
        // date sits beside clear-before in column 2.
        grid->addWidget(count, 0, 0);
        grid->addWidget(create, 0, 1);
        grid->addWidget(clear, 1, 1);
        grid->addWidget(before, 2, 1);
        grid->addWidget(date, 2, 2);
        layout->addWidget(group);
    };
    tableGroup(dbProc, "dbProc", procCount, "procCount", createProcTable, "createProcTable",
               clearProcAll, "clearProcAll", clearProcBefore, "clearProcBefore", procDate,
               "procDate");
    tableGroup(dbLog, "dbLog", logCount, "logCount", createLogTable, "createLogTable", clearLogAll,
               "clearLogAll", clearLogBefore, "clearLogBefore", logDate, "logDate");
    layout->addItem(vSpacer(20, 40));

    tabWidget->addTab(dbTools, QString());
}

void dialogBase::buildEdit()
{
    dbEdit = make<QWidget>(tabWidget, "dbEdit");
    auto *layout = pageLayout<QVBoxLayout>(dbEdit, "dbEditLayout");
    textLabel4_2 = make<QLabel>(dbEdit, "textLabel4_2");
    textLabel4_2->setTextFormat(Qt::RichText);
    textLabel4_3 = make<QLabel>(dbEdit, "textLabel4_3");
    layout->addWidget(textLabel4_2);
    layout->addWidget(textLabel4_3);

    auto *row = boxLayout<QHBoxLayout>("dbEditTopLayout");
    groupStatus2 = make<QGroupBox>(dbEdit, "groupStatus2");
    auto *status = groupLayout<QVBoxLayout>(groupStatus2, "groupStatus2Layout");
    dbStatus2 = make<QLabel>(groupStatus2, "dbStatus2");
    status->addWidget(dbStatus2);
    dbReason2 = reasonLabel(groupStatus2, "dbReason2");
    status->addWidget(dbReason2);
    groupDatabase = make<QGroupBox>(dbEdit, "groupDatabase");
    auto *db = groupLayout<QVBoxLayout>(groupDatabase, "groupDatabaseLayout");
    tableCombo = make<QComboBox>(groupDatabase, "tableCombo");
    db->addWidget(tableCombo);
    // Equal stretch factors make the status group and the database group share the row's width
    // evenly.
    row->addWidget(groupStatus2, 1);
    row->addWidget(groupDatabase, 1);
    layout->addLayout(row);

    dataTable = make<QTableView>(dbEdit, "dataTable");
    // Sorting is enabled, so clicking a header sorts the view. ContiguousSelection limits
    // selection to a single unbroken range of cells.
    dataTable->setSortingEnabled(true);
    dataTable->setSelectionMode(QAbstractItemView::ContiguousSelection);
    layout->addWidget(dataTable, 1);

    tabWidget->addTab(dbEdit, QString());
}

void dialogBase::polish()
{
    ensurePolished();
}

// Sets every visible text of the panel. It can run more than once; combos are emptied and refilled
// with freshly translated items, and each keeps its previous selection.
void dialogBase::languageChange()
{
    setWindowTitle(translated("Database Output"));
    // topLabel was set to rich text in the constructor, so the h1 markup renders as a heading.
    topLabel->setText(translated("<h1>Alarm Database Output</h1>"));
    tabWidget->setTabText(tabWidget->indexOf(system), translated("System"));
    tabWidget->setTabText(tabWidget->indexOf(procs), translated("Processes"));
    tabWidget->setTabText(tabWidget->indexOf(TabPage), translated("Defaults"));
    tabWidget->setTabText(tabWidget->indexOf(dbTools), translated("Database Tools"));
    tabWidget->setTabText(tabWidget->indexOf(dbEdit), translated("Database Edit"));

    groupMain->setTitle(translated("Database Connection - Main"));
    groupReserve->setTitle(translated("Database Connection - Reserve"));
    for (QLabel *l : {textDriver, textDriver_reserve})
        l->setText(translated("Driver"));
    for (QLabel *l : {textHost, textHost_reserve})
        l->setText(translated("Host"));
    for (QLabel *l : {textDatabase, textDatabase_reserve})
        l->setText(translated("Database"));
    for (QLabel *l : {textUser, textUser_reserve})
        l->setText(translated("User Name"));
    for (QLabel *l : {textPassword, textPassword_reserve})
        l->setText(translated("Password"));
    reserveNote->setText(translated("Leave all these items blank to disable\nuse of the reserve database."));
    groupZelk->setTitle(translated("ZELK Driver"));
    textLogDriver->setText(translated("Log Driver"));

    textFilter->setText(translated("Filter"));
    textLevelFilter->setText(translated("Level Filter"));
    const QStringList levels = levelItems();
    // The index is read before clear, since clearing drops the selection. On the first call the
    // combo is empty and the index is -1; qMax turns that into 0, which selects "Not filtered". A
    // later call with index 3 returns to the same level after retranslation.
    const int filterIndex = cbLevelFilter->currentIndex();
    cbLevelFilter->clear();
    cbLevelFilter->addItem(translated("Not filtered"));
    cbLevelFilter->addItems(levels);
    cbLevelFilter->setCurrentIndex(qMax(0, filterIndex));
    // The list gives the header text for each column in turn: eleven labels, from Process through
    // Latched.
    processRows()->setHeaderLabels({translated("Process"), translated("Group"), translated("Device"), translated("UserGroup"),
                                  translated("Level"), translated("Ok"), translated("Fail"), translated("Ack"), translated("Ignore"),
                                  translated("Unknown"), translated("Latched")});
    deviceGroup->setTitle(translated("Device Details"));
    textDevice->setText(translated("Device"));
    textGroup->setText(translated("Group"));
    textLevel->setText(translated("Level"));
    // These two combos get the level list without the "Not filtered" entry, so index 0 is "Not
    // set" here. Their selection is kept the same way as the filter's.
    for (QComboBox *combo : {levelCombo, levelComboDefault}) {
        const int index = combo->currentIndex();
        combo->clear();
        combo->addItems(levels);
        combo->setCurrentIndex(qMax(0, index));
    }
    logTextGroup->setTitle(translated("Text to Log"));
    textOk->setText(translated("Ok"));
    textFail->setText(translated("Fail"));
    textAck->setText(translated("Ack"));
    textIgnore->setText(translated("Ignore"));
    textUnknown->setText(translated("Unknown"));
    textLatched->setText(translated("Latched"));
    for (QPushButton *b : {setGroupDefault, setOkDefault, setFailDefault, setAckDefault,
                           setIgnoreDefault, setUnknownDefault, setLatchedDefault})
        b->setText(translated("Default"));
    setAllDefault->setText(translated("Set all to Default"));
    clearAll->setText(translated("Clear All"));
    templateButton->setText(translated("Edit Template"));
    setManyButton->setText(translated("Set Selected Procs"));
    copyButton->setText(translated("Copy to Clipboard"));
    pasteAllButton->setText(translated("Paste All"));
    // The spaces are part of the translated text and widen the button.
    pasteSelectionButton->setText(translated("   Paste Selection   "));
    navToProc->setText(translated("Edit Process"));

    groupDefaults->setTitle(translated("Text Defaults"));
    textLevelDefault->setText(translated("Level"));
    textOkDefault->setText(translated("Ok"));
    textFailDefault->setText(translated("Fail"));
    textAckDefault->setText(translated("Ack"));
    textIgnoreDefault->setText(translated("Ignore"));
    textUnknownDefault->setText(translated("Unknown"));
    textLatchedDefault->setText(translated("Latched"));
    // These calls set field contents, not labels, so each call of this method replaces whatever
    // the default fields hold with the translated standard texts.
    okDefault->setText(translated("OK"));
    failDefault->setText(translated("Fail"));
    ackDefault->setText(translated("Ack."));
    ignoreDefault->setText(translated("Ignored"));
    unknownDefault->setText(translated("Unknown"));
    latchedDefault->setText(translated("Latched"));
    btnReset->setText(translated("Reset"));
    buttonGroup2->setTitle(translated("Format"));
    // radioAltId and radioNotAltId are plain buttons, so the angle-bracket texts show literally.
    // The format labels were made plain text in buildDefaults for the same reason.
    radioAltId->setText(translated("%alt_id%"));
    textParameter->setText(translated("<parameter>"));
    textState1->setText(translated("<state>"));
    radioNotAltId->setText(translated("<devicename>"));
    textState2->setText(translated("<state>"));

    // Both warning labels were set to rich text in buildTools and buildEdit, so the font markup
    // renders in red at a larger size.
    const QString warning =
        translated("<font color=\"#ff0000\" size=\"+4\">Warning!      This will act on live data.</font>");
    textLabel4->setText(warning);
    textLabel4_2->setText(warning);
    textLabel5->setText(translated("Primary Database"));
    textLabel4_3->setText(translated("Primary Database"));
    groupStatus->setTitle(translated("Status"));
    groupStatus2->setTitle(translated("Status"));
    // Status and count labels go back to the "- - -" placeholder on every call, replacing any
    // value shown before.
    dbStatus->setText(translated("- - -"));
    dbStatus2->setText(translated("- - -"));
    dbProc->setTitle(translated("Process Data"));
    procCount->setText(translated("- - -"));
    createProcTable->setText(translated("Create New"));
    clearProcAll->setText(translated("Clear All Processes"));
    clearProcBefore->setText(translated("Clear Processes Before"));
    dbLog->setTitle(translated("Historical Log"));
    logCount->setText(translated("- - -"));
    createLogTable->setText(translated("Create New"));
    clearLogAll->setText(translated("Clear All Logs"));
    clearLogBefore->setText(translated("Clear Logs Before"));
    groupDatabase->setTitle(translated("Database"));
}

} // namespace logvault
