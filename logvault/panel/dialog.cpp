/*
 * Builds the database-output panel on top of dialogBase's widgets. The constructor restores saved
 * layouts and text defaults, fills the driver lists, and wires the fields, timers, table model and
 * copy/paste actions; the destructor saves layouts and defaults back under the same keys. A
 * process's log texts move between a cProcess and the edit fields through showProcessDetails and
 * storeProcessDetails, and connection settings move between a ModuleContent and the fields through
 * showConnections and storeConnections. Every edit goes through itemChanged, which writes the
 * fields into the current process row and emits itemsChanged. The default-text buttons build a
 * text from the current row's name, a separator and a default field, optionally swapping the
 * device prefix for %alt_id%.
 */
#include "dialog.h"

#include "logvault/constants.h"
#include "logvault/logging.h"
#include "logvault/records/cprocess.h"
#include "logvault/records/drivernames.h"
#include "logvault/editing/processrows.h"
#include "logvault/editing/tablejob.h"
#include "logvault/editing/tablemodel.h"

#include "platform/glyphbank/glyphbank.h"
#include "widgets/buttongroupbox.h"
#include "widgets/control_settings.h"

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDate>
#include <QDateEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSplitter>
#include <QSqlDatabase>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

namespace logvault {

// The order of steps matters: the drivers are added and the defaults restored before
// connectFields, so filling the widgets here runs none of the change slots.
dialog::dialog(QWidget *parent, const char *name, Qt::WindowFlags flags)
    : dialogBase(parent, name, flags)
{
    // 1. Nothing to show yet.
    navToProc->setEnabled(false);
    deviceGroup->setEnabled(false);
    logTextGroup->setEnabled(false);

    // 2. The process list: sorted on the name as the older list views
    //    were by default.
    procListBox->header()->setStretchLastSection(true);
    procListBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
    procListBox->setAllColumnsShowFocus(true);
    // One line of text a row: the view need not measure every row anew
    // when the rows' texts change.
    procListBox->setUniformRowHeights(true);
    procListBox->header()->setSortIndicatorShown(true);
    procListBox->setSortingEnabled(true);
    procListBox->sortByColumn(0, Qt::AscendingOrder);

    // 3. Layouts of the last run.
    zelk::restoreListViewState(procListBox, QString(settings::kProcList));
    zelk::restoreSplitterState(splProcesses, QString(settings::kSplitter));

    // 4. The user's defaults.
    TextDefaults defaults = textDefaults();
    // The saved value overrides only what readDefaultsValue reads; anything else keeps the
    // built-in defaults just taken from the widgets.
    readDefaultsValue(zelk::readControlSetting(QString(settings::kDefaults)), &defaults);
    setTextDefaults(defaults);

    // 5. The drivers the SQL module offers, under the names the files use.
    const QStringList drivers = offeredDriverNames(QSqlDatabase::drivers());
    driver->addItems(drivers);
    driver_reserve->addItems(drivers);
    // addItems makes the first driver current; clearing the edit text leaves the field blank until
    // a file is shown.
    driver->clearEditText();   // no file shown yet
    driver_reserve->clearEditText();

    // 6. The tools.
    setManyButton->setEnabled(false);
    procDate->setDate(QDate::currentDate());
    logDate->setDate(QDate::currentDate());

    // 7. Connections and the worker's timers (started by the tools).
    connectFields();
    // Fires every second and runs dbToolUpdate while a tool keeps it running.
    m_toolsTimer = new QTimer(this);
    m_toolsTimer->setObjectName(QStringLiteral("toolsTimer"));
    m_toolsTimer->setInterval(1000);
    connect(m_toolsTimer, &QTimer::timeout, this, &dialog::dbToolUpdate);
    // Single-shot, 100 ms: a refused edit start is tried again once per start() call.
    m_editRetryTimer = new QTimer(this);
    m_editRetryTimer->setObjectName(QStringLiteral("editRetryTimer"));
    m_editRetryTimer->setInterval(100);
    m_editRetryTimer->setSingleShot(true);
    connect(m_editRetryTimer, &QTimer::timeout, this, &dialog::dbEditStart);
    // The dialog owns the model; cell edits and sort clicks come back as editRequested and
    // sortRequested, which the dialog handles.
    m_tableModel = new TableModel(this);
    dataTable->setModel(m_tableModel);
    dataTable->setSelectionBehavior(QAbstractItemView::SelectItems);
    connect(m_tableModel, &TableModel::editRequested, this, &dialog::editCell);
    connect(m_tableModel, &TableModel::sortRequested, this, &dialog::sortTable);
    // Repeats every 250 ms and runs showWaiting while it is started.
    m_waitTimer = new QTimer(this);
    m_waitTimer->setObjectName(QStringLiteral("waitTimer"));
    m_waitTimer->setInterval(250);
    connect(m_waitTimer, &QTimer::timeout, this, &dialog::showWaiting);

    // 8. Copy and paste on the Processes and Database Edit tabs.
    makeActions(parent);

    // 9. The Processes tab first.
    tabWidget->setCurrentIndex(1);
}

// The connection is stopped before anything else; the layouts and defaults are then stored under
// the keys the constructor read them from.
dialog::~dialog()
{
    stopConnection();
    zelk::saveListViewState(procListBox, QString(settings::kProcList));
    zelk::saveSplitterState(splProcesses, QString(settings::kSplitter));
    zelk::writeControlSetting(defaultsValue(textDefaults()), QString(settings::kDefaults));
}

void dialog::connectFields()
{
    // Every change of a driver's text, typed or set by the program (a file
    // loaded with "QODBC3" runs the host rule too).
    connect(driver, &QComboBox::currentTextChanged, this, &dialog::dbDriverChanged);
    connect(driver_reserve, &QComboBox::currentTextChanged, this, &dialog::dbDriverChanged);
    // The slot gets the page widget, not the index, so tab reordering does not matter to it.
    connect(tabWidget, &QTabWidget::currentChanged, this,
            [this](int index) { showingWidget(tabWidget->widget(index)); });
    // activated fires only on a user choice, not on setCurrentIndex; showProcessDetails therefore
    // calls levelChanged itself.
    connect(levelCombo, qOverload<int>(&QComboBox::activated), this, &dialog::levelChanged);
    connect(setGroupDefault, &QPushButton::clicked, this, &dialog::setGroupDefaultText);
    connect(setAllDefault, &QPushButton::clicked, this, &dialog::setAllDefaultText);
    connect(clearAll, &QPushButton::clicked, this, &dialog::clearAllText);
    connect(setOkDefault, &QPushButton::clicked, this, &dialog::setOkDefaultText);
    connect(setFailDefault, &QPushButton::clicked, this, &dialog::setFailDefaultText);
    connect(setAckDefault, &QPushButton::clicked, this, &dialog::setAckDefaultText);
    connect(setIgnoreDefault, &QPushButton::clicked, this, &dialog::setIgnoreDefaultText);
    connect(setUnknownDefault, &QPushButton::clicked, this, &dialog::setUnknownDefaultText);
    connect(setLatchedDefault, &QPushButton::clicked, this, &dialog::setLatchedDefaultText);
    connect(btnReset, &QPushButton::clicked, this, &dialog::resetDefaults);

    connect(createLogTable, &QPushButton::clicked, this, &dialog::createNewLogTable);
    connect(clearLogAll, &QPushButton::clicked, this, &dialog::clearAllLogs);
    connect(clearLogBefore, &QPushButton::clicked, this, &dialog::clearLogsBefore);
    connect(createProcTable, &QPushButton::clicked, this, &dialog::createNewProcTable);
    connect(clearProcAll, &QPushButton::clicked, this, &dialog::clearAllProcesses);
    connect(clearProcBefore, &QPushButton::clicked, this, &dialog::clearProcessesBefore);
    connect(tableCombo, &QComboBox::textActivated, this, &dialog::fillDataTable);

    // itemChanged is overloaded; qOverload picks the QString one, which matches textChanged of
    // both QLineEdit and QSpinBox.
    const auto changed = qOverload<const QString &>(&dialog::itemChanged);
    for (QLineEdit *field : {hostName, database, username, password, hostName_reserve,
                             database_reserve, username_reserve, password_reserve, deviceEdit,
                             groupEdit, okText, failText, ackText, ignoreText, unknownText,
                             latchedText})
        connect(field, &QLineEdit::textChanged, this, changed);
    connect(zelkDriver, &QSpinBox::textChanged, this, changed);
}

// All texts are translated in the dialogBase context; an icon is set only when a glyph name is
// given.
QAction *dialog::makeAction(QWidget *page, const char *name, const char *text,
                            const char *menuText, const char *icon, const QKeySequence &key)
{
    auto *action = new QAction(page);
    action->setObjectName(QLatin1String(name));
    action->setText(QCoreApplication::translate("dialogBase", menuText));
    action->setIconText(QCoreApplication::translate("dialogBase", text));
    action->setToolTip(QCoreApplication::translate("dialogBase", text));
    if (icon)
        action->setIcon(QIcon(QPixmap(fnGlyphbank(icon))));
    action->setShortcut(key);
    // Both the Processes and Database Edit pages take Ctrl+C and Ctrl+V; this shortcut context
    // limits each action to its own focused page, so the two shortcuts do not clash.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    page->addAction(action);
    return action;
}

void dialog::makeActions(QWidget *parent)
{
    QAction *paste = makeAction(procs, "paste", "Paste", "&Paste", "paste", QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction *copy = makeAction(procs, "copy", "Copy", "&Copy", "copy", QKeySequence(Qt::CTRL | Qt::Key_C));
    // The parent's slots, by their signatures: the page does not know the
    // parent's class.
    const auto toParent = [parent](QAction *action, const char *slot, const char *signature) {
        // Without a matching slot the action stays unconnected and only a debug line is logged.
        if (parent && parent->metaObject()->indexOfSlot(slot) >= 0)
            QObject::connect(action, SIGNAL(triggered()), parent, signature);
        else
            qCDebug(lcLogvault, "logvault::dialog - the parent has no slot %s", slot);
    };
    toParent(paste, "pasteOptions()", SLOT(pasteOptions()));
    toParent(copy, "copyToClipBoard()", SLOT(copyToClipBoard()));

    // The Database Edit actions have no icon and go to the dialog's own cell copy and paste.
    QAction *pasteCells = makeAction(dbEdit, "paste", "Paste", "&Paste", nullptr, QKeySequence(Qt::CTRL | Qt::Key_V));
    QAction *copyCells = makeAction(dbEdit, "copy", "Copy", "&Copy", nullptr, QKeySequence(Qt::CTRL | Qt::Key_C));
    connect(pasteCells, &QAction::triggered, this, &dialog::pasteData);
    connect(copyCells, &QAction::triggered, this, &dialog::copyData);
}

// Clearing first sets m_shown to null, so the levelChanged call below does not count the level as
// an edit. A null process disables the groups and returns false.
bool dialog::showProcessDetails(cProcess *p)
{
    clearProcessDetails();
    if (!p) {
        deviceGroup->setEnabled(false);
        logTextGroup->setEnabled(false);
        navToProc->setEnabled(false);
        return false;
    }
    deviceGroup->setEnabled(true);
    deviceEdit->setText(p->Device);
    groupEdit->setText(p->UserGroup);
    // A level that isLevel rejects is shown as 0; storeProcessDetails then writes back 0.
    const int level = isLevel(p->Level) ? p->Level : 0;
    levelCombo->setCurrentIndex(level);
    levelChanged(level);
    okText->setText(p->OK);
    failText->setText(p->Fail);
    ignoreText->setText(p->Ignore);
    ackText->setText(p->Ack);
    unknownText->setText(p->Unknown);
    latchedText->setText(p->Latched);
    navToProc->setEnabled(true);
    // Set last: levelChanged compares new levels against this process from here on.
    m_shown = p;
    return true;
}

bool dialog::storeProcessDetails(cProcess *p)
{
    if (!p)
        return false;
    p->Device = deviceEdit->text();
    p->UserGroup = groupEdit->text();
    // The level is the combo index, so a process shown at an unrecognised level is stored as 0.
    p->Level = levelCombo->currentIndex();
    p->OK = okText->text();
    p->Fail = failText->text();
    p->Ignore = ignoreText->text();
    p->Ack = ackText->text();
    p->Unknown = unknownText->text();
    p->Latched = latchedText->text();
    return true;
}

void dialog::clearProcessDetails()
{
    // Cleared so that levelChanged does not compare against a process that is no longer shown.
    m_shown = nullptr;
    deviceEdit->clear();
    groupEdit->clear();
    levelCombo->setCurrentIndex(0);
    for (QLineEdit *field : {okText, failText, ackText, ignoreText, unknownText, latchedText})
        field->clear();
}

void dialog::clearConnectionFields()
{
    driver->setEditText(QString());
    driver_reserve->setEditText(QString());
    for (QLineEdit *field : {hostName, database, username, password, hostName_reserve,
                             database_reserve, username_reserve, password_reserve})
        field->clear();
    // The log driver number is reset to 0 along with the text fields.
    zelkDriver->setValue(0);
}

void dialog::showConnections(const ModuleContent &content)
{
    // From empty fields, as a file is read, so that every driver text is a
    // change and runs the host rule.
    clearConnectionFields();
    const auto show = [](const Connection &c, QLineEdit *host, QLineEdit *db, QLineEdit *user,
                         QLineEdit *pass, QComboBox *drv) {
        host->setText(c.host);
        db->setText(c.database);
        user->setText(c.user);
        pass->setText(c.password);
        drv->setEditText(c.driver);
    };
    show(content.main, hostName, database, username, password, driver);
    show(content.reserve, hostName_reserve, database_reserve, username_reserve, password_reserve,
         driver_reserve);
    zelkDriver->setValue(content.logDriver);
}

void dialog::storeConnections(ModuleContent *content) const
{
    const auto store = [](Connection &c, const QLineEdit *host, const QLineEdit *db,
                          const QLineEdit *user, const QLineEdit *pass, const QComboBox *drv) {
        c.host = host->text();
        c.database = db->text();
        c.user = user->text();
        c.password = pass->text();
        // currentText gives the typed text too, so a driver not in the list is stored as typed.
        c.driver = drv->currentText();
    };
    store(content->main, hostName, database, username, password, driver);
    store(content->reserve, hostName_reserve, database_reserve, username_reserve,
          password_reserve, driver_reserve);
    content->logDriver = zelkDriver->value();
}

void dialog::setProcessRows(const QList<zelk::ProcessEntry> &rows)
{
    processRows()->setRows(rows);
}

int dialog::currentRow() const
{
    const QModelIndex current = procListBox->currentIndex();
    // -1 when nothing is current; the default-text slots return early on it.
    return current.isValid() ? current.row() : -1;
}

QString dialog::separatorText(int index) const
{
    const QComboBox *combos[] = {separator0, separator1, separator2};
    // Only separators 0 to 2 exist; any other index gives an empty string.
    if (index < 0 || index > 2)
        return QString();
    return separatorOf(combos[index]->currentText());
}

bool dialog::altIdUse() const
{
    return radioAltId->isChecked();
}

QLineEdit *dialog::defaultField(int kind) const
{
    switch (kind) {
    case kOk:
        return okDefault;
    case kFail:
        return failDefault;
    case kAck:
        return ackDefault;
    case kIgnore:
        return ignoreDefault;
    case kUnknown:
        return unknownDefault;
    case kLatched:
        return latchedDefault;
    default:
        return nullptr;
    }
}

// Separator 1 is used with the alternative id and separator 2 without it. For example, with row
// text "DOOR2_Hall", separator " " and OK default "shut", the result is "DOOR2_Hall shut"; with
// the alternative id on and device "DOOR2", "DOOR2_" is then replaced by "%alt_id%" plus separator
// 0's text. With no current row the base is just the separator.
QString dialog::defaultText(int kind) const
{
    const bool altId = altIdUse();
    const QString separator = separatorText(altId ? 1 : 2);
    const int row = currentRow();
    const QString base = (row >= 0 ? processRows()->text(row, 0) : QString()) + separator;
    const QLineEdit *field = defaultField(kind);
    return insertAltId(base + (field ? field->text() : QString()), deviceEdit->text(), altId);
}

QString dialog::insertAltId(QString text, const QString &device, bool altIdUse) const
{
    // Only the device followed by an underscore is replaced, at every place it occurs; a text
    // holding the device without an underscore after it stays unchanged.
    if (altIdUse && !device.isEmpty() && text.contains(device))
        text.replace(device + QLatin1Char('_'), QStringLiteral("%alt_id%") + separatorText(0));
    return text;
}

TextDefaults dialog::textDefaults() const
{
    TextDefaults d;
    d.altId = altIdUse();
    d.separators = {separator0->currentText(), separator1->currentText(),
                    separator2->currentText()};
    // Relies on each kind from 0 to kTextKinds - 1 having a field in defaultField.
    for (int k = 0; k < kTextKinds; ++k)
        d.texts[size_t(k)] = defaultField(k)->text();
    d.level = levelComboDefault->currentIndex();
    return d;
}

void dialog::setTextDefaults(const TextDefaults &d)
{
    (d.altId ? radioAltId : radioNotAltId)->setChecked(true);
    QComboBox *combos[] = {separator0, separator1, separator2};
    // A saved separator that is not one of the combo's items is ignored, and the combo keeps its
    // current choice.
    for (size_t i = 0; i < 3; ++i) {
        const int index = combos[i]->findText(d.separators[i]);
        if (index >= 0)
            combos[i]->setCurrentIndex(index);
    }
    for (int k = 0; k < kTextKinds; ++k)
        defaultField(k)->setText(d.texts[size_t(k)]);
    // An out-of-range level leaves the default level combo as it is.
    if (d.level >= 0 && d.level < levelComboDefault->count())
        levelComboDefault->setCurrentIndex(d.level);
}

void dialog::dummy() {}

void dialog::itemChanged()
{
    // For signals that carry no text; the text argument is unused either way.
    itemChanged(QString());
}

void dialog::itemChanged(const QString &)
{
    // The current row is held by its persistent index: a cell of the
    // column the list is sorted on moves the row, and the later cells
    // follow it.
    const QPersistentModelIndex current(procListBox->currentIndex());
    if (current.isValid()) {
        ProcessRowModel *rows = processRows();
        const QString texts[] = {deviceEdit->text(), groupEdit->text(),
                                 QString::number(levelCombo->currentIndex()), okText->text(),
                                 failText->text(), ackText->text(), ignoreText->text(),
                                 unknownText->text(), latchedText->text()};
        // The fields are written in the order device, group, level, OK, fail, ack, ignore,
        // unknown, latched, starting at kFirstLogColumn; this order must match the row model's
        // columns.
        int column = ProcessRowModel::kFirstLogColumn;
        for (const QString &text : texts) {
            // Checked before each cell in case a write leaves the held index invalid.
            if (!current.isValid())
                break;
            rows->setText(current.row(), column++, text);
        }
    }
    // Emitted even when no row is current.
    emit itemsChanged();
}

void dialog::dbDriverChanged(const QString &text)
{
    // Picks the host field by which combo sent the signal; a direct call with no sender acts on
    // the main host.
    QLineEdit *host = sender() == driver_reserve ? hostName_reserve : hostName;
    if (text == QLatin1String("QODBC3")) {
        host->clear();   // an ODBC data source names its own host
        host->setEnabled(false);
    } else {
        host->setEnabled(true);
    }
    itemChanged();
}

void dialog::levelChanged(int level)
{
    // The log texts can be edited only for a level isLevel accepts.
    logTextGroup->setEnabled(isLevel(level));
    // Only a real change of the shown process's level counts as an edit.
    if (m_shown && level != m_shown->Level)
        itemChanged();
}

// The database tabs' slots are in dialog_db.cpp.

void dialog::setDefaultText(int kind, QLineEdit *field)
{
    // Needs a current row, because the default text starts with that row's name.
    if (currentRow() < 0)
        return;
    field->setText(defaultText(kind));
    itemChanged();
}

void dialog::setAllDefaultText()
{
    if (currentRow() < 0)
        return;
    // Each text is built separately from its own default field; a single itemChanged afterwards
    // records them all.
    okText->setText(defaultText(kOk));
    failText->setText(defaultText(kFail));
    ignoreText->setText(defaultText(kIgnore));
    ackText->setText(defaultText(kAck));
    unknownText->setText(defaultText(kUnknown));
    latchedText->setText(defaultText(kLatched));
    itemChanged();
}

void dialog::clearAllText()
{
    // Works without a current row; itemChanged then writes nothing and only emits itemsChanged.
    for (QLineEdit *field : {okText, failText, ackText, ignoreText, unknownText, latchedText})
        field->clear();
    itemChanged();
}

void dialog::setOkDefaultText()
{
    setDefaultText(kOk, okText);
}

void dialog::setFailDefaultText()
{
    setDefaultText(kFail, failText);
}

void dialog::setAckDefaultText()
{
    setDefaultText(kAck, ackText);
}

void dialog::setIgnoreDefaultText()
{
    setDefaultText(kIgnore, ignoreText);
}

void dialog::setUnknownDefaultText()
{
    setDefaultText(kUnknown, unknownText);
}

void dialog::setLatchedDefaultText()
{
    setDefaultText(kLatched, latchedText);
}

void dialog::setGroupDefaultText()
{
    const int row = currentRow();
    if (row < 0)
        return;
    // Takes the group from column 1 of the current row; an empty group leaves the field unchanged.
    const QString group = processRows()->text(row, 1);
    if (group.isEmpty())
        return;
    groupEdit->setText(group);
    itemChanged();
}

void dialog::resetDefaults()
{
    // A default-constructed TextDefaults holds the built-in values. The alternative-id choice and
    // separator 0 are kept, while separators 1 and 2, the texts and the level go back to the
    // built-in values.
    const TextDefaults builtIn;
    TextDefaults d = textDefaults();
    d.separators[1] = builtIn.separators[1];
    d.separators[2] = builtIn.separators[2];
    d.texts = builtIn.texts;
    d.level = builtIn.level;
    setTextDefaults(d);
}

} // namespace logvault
