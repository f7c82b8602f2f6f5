/*
 * Runs the instances editor panel: three instancesCustomTable views (devices, views and the groups
 * of the shown view) display models held by one InstanceTables object, which holds the document
 * and carries out loading, saving and every edit. The panel forwards table signals and button
 * clicks to it and answers its changed and groupsShown signals. Each row change the panel triggers
 * runs inside Quiet, so the tables' cell and current-cell signals do not come back as user edits.
 * Operations on the Views page act on whichever of its two tables has focus or was last clicked,
 * and column fitting of a hidden table waits until it is shown.
 */
#include "rosterbookdlg.h"

#include "devicetypes.h"
#include "instancescustomtable.h"
#include "type_icons.h"

#include "rosterbook/logging.h"

#include "sdk/prompt/prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace rosterbook {

namespace {

constexpr int kTypeColumn = InstanceTables::kTypeColumn;

// The rows any cell of which is selected, in table order.
QList<int> selectedRows(const instancesCustomTable *table)
{
    // The set merges rows of overlapping ranges; sorting gives the ascending order that removeRows
    // and deleteRows rely on.
    QSet<int> rows;
    const QItemSelection selection = table->selectionModel()->selection();
    for (const QItemSelectionRange &range : selection) {
        for (int r = range.top(); r <= range.bottom(); ++r)
            rows.insert(r);
    }
    QList<int> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

// The wait cursor for as long as it lives.
class WaitCursor
{
public:
    // The override cursor is restored in the destructor on every way out of the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void fitColumns(instancesCustomTable *table, int upTo)
{
    // Fits columns 0 to upTo inclusive, capped at the column count: upTo 4 on a three-column table
    // fits columns 0 to 2.
    for (int c = 0; c <= upTo && c < table->columnCount(); ++c)
        table->fitColumn(c);
}

void setupTable(instancesCustomTable *table, InstanceTableModel *rows)
{
    // The table shows the shared model and selects whole rows, extended with Shift and Ctrl.
    table->setRows(rows);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

} // namespace

// The three tables' signals and painting held while the edit state changes
// their rows: such a change is no edit of the user's, and nothing the
// tables would tell of it (a cell or the current cell changed) is news to
// the panel.
class rosterbookDlg::Quiet
{
public:
    explicit Quiet(const rosterbookDlg *panel)
    {
        // Records each table's earlier blocked and updates states, so a Quiet nested in another
        // restores the outer one's settings, not the unblocked ones.
        for (instancesCustomTable *table :
             {panel->tableDevices, panel->tableViewTop, panel->tableViewBottom}) {
            m_held.push_back({table, table->blockSignals(true), table->updatesEnabled()});
            table->setUpdatesEnabled(false);
        }
    }
    ~Quiet()
    {
        for (const Held &h : m_held) {
            h.table->setUpdatesEnabled(h.updates);
            h.table->blockSignals(h.blocked);
            // Repaints because updates were off while the rows changed.
            h.table->viewport()->update();
        }
    }
    Q_DISABLE_COPY_MOVE(Quiet)

private:
    struct Held
    {
        instancesCustomTable *table;
        bool blocked;
        bool updates;
    };
    std::vector<Held> m_held;
};

rosterbookDlg::rosterbookDlg(const QString &rootDir, QWidget *parent, const char *name,
                             Qt::WindowFlags flags)
    : rosterbookDlgBase(parent, name, flags), m_tables(new InstanceTables(this)),
      deviceAttributeKeys(m_tables->deviceAttributeKeys),
      groupAttributeKeys(m_tables->groupAttributeKeys), validTypes(m_tables->validTypes),
      currentGroup(m_tables->currentGroup), document(m_tables->document),
      currentDevice(m_tables->currentDevice), currentView(m_tables->currentView),
      m_validIcon(validTypeIcon()), m_invalidIcon(invalidTypeIcon())
{
    Q_UNUSED(rootDir);
    setupTable(tableDevices, m_tables->devices());
    setupTable(tableViewTop, m_tables->views());
    setupTable(tableViewBottom, m_tables->groups());
    // The devices model marks the type column with one icon for a known type and the other for an
    // unknown one.
    m_tables->devices()->setMarkColumn(kTypeColumn, m_validIcon, m_invalidIcon);
    // Every change InstanceTables reports sets the dirty flag and tells the host.
    connect(m_tables, &InstanceTables::changed, this, &rosterbookDlg::markDirty);
    connect(m_tables, &InstanceTables::groupsShown, this, [this](bool shown) {
        // The label follows the view on each groupsShown; the group columns are fitted only when
        // groups are shown.
        labelViewName->setText(currentView);
        if (shown)
            fitWhenShown(tableViewBottom, 1);
    });

    connect(tableDevices, &instancesCustomTable::currentCellChanged, this,
            [this](int row, int column) { deviceInstanceChanged(row, column); });
    connect(tableViewTop, &instancesCustomTable::currentCellChanged, this,
            [this](int row, int column) { viewInstanceChanged(row, column); });
    connect(tableViewBottom, &instancesCustomTable::currentCellChanged, this,
            [this](int row, int column) { viewGroupChanged(row, column); });
    connect(tableDevices, &instancesCustomTable::cellChanged, this,
            &rosterbookDlg::valueDevicesChanged);
    connect(tableViewTop, &instancesCustomTable::cellChanged, this,
            &rosterbookDlg::valueCompositeTopChanged);
    connect(tableViewBottom, &instancesCustomTable::cellChanged, this,
            &rosterbookDlg::valueCompositeGroupChanged);
    // Paste needs clipboard text and an editable panel; the clipboard's own signal below reaches
    // the same state through clipboardDataChange.
    connect(tableDevices, &instancesCustomTable::clipboardDataValid, pushButtonPaste, [this](bool valid) {
        pushButtonPaste->setEnabled(valid && isEditable());
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &rosterbookDlg::clipboardDataChange);
    connect(pushButtonCopy, &QPushButton::clicked, this, &rosterbookDlg::copySelectedToClipboard);
    connect(pushButtonPaste, &QPushButton::clicked, this, &rosterbookDlg::pasteOptions);
    // A double click on the type opens the picker only; on any other cell
    // it edits the cell.
    connect(tableDevices, &instancesCustomTable::cellDoubleClicked, this, [this](int row, int column) {
        if (column == kTypeColumn) {
            selectDevicetypes(row, column, int(Qt::LeftButton), QPoint());
            return;
        }
        if (!isEditable())
            return;
        tableDevices->editItem(tableDevices->item(row, column));
    });
    // The copy and paste buttons take no focus, so the operations of the
    // "Views" page still know which of its tables the user was in.
    pushButtonCopy->setFocusPolicy(Qt::NoFocus);
    pushButtonPaste->setFocusPolicy(Qt::NoFocus);
    // The devices table is watched only for Show, to run a pending fit; the view tables' viewports
    // too, since mouse presses land on the viewport.
    tableDevices->installEventFilter(this);
    for (instancesCustomTable *table : {tableViewTop, tableViewBottom}) {
        table->installEventFilter(this);
        table->viewport()->installEventFilter(this);
        connect(table, &instancesCustomTable::contextMenuRequested, this,
                [this, table]() { m_lastViewsTable = table; });
        connect(table, &instancesCustomTable::cellClicked, this,
                [this, table]() { m_lastViewsTable = table; });
    }
    // Sets the first triggers from the editability the panel starts with.
    applyEditTriggers();
}

rosterbookDlg::~rosterbookDlg() = default;

void rosterbookDlg::fitWhenShown(instancesCustomTable *table, int upTo)
{
    // A table that is not shown measures every row of a column (Qt samples
    // only the rows around the visible ones of a shown table): a hidden
    // table of a large list is fitted when it is first shown.
    if (table->isVisible()) {
        // A pending fit is dropped when the table is fitted now, so its next Show does not fit it
        // again.
        m_fitPending.remove(table);
        fitColumns(table, upTo);
    } else {
        m_fitPending.insert(table, upTo);
    }
}

bool rosterbookDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        auto *table = qobject_cast<instancesCustomTable *>(watched);
        // A viewport is not a table, so qobject_cast gives null there and no pending fit is looked
        // up.
        const auto pending = table ? m_fitPending.constFind(table) : m_fitPending.constEnd();
        if (pending != m_fitPending.constEnd()) {
            const int upTo = *pending;
            // Erased before fitting, so each pending fit runs once.
            m_fitPending.erase(pending);
            fitColumns(table, upTo);
        }
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonPress) {
        for (instancesCustomTable *table : {tableViewTop, tableViewBottom}) {
            if (watched == table || watched == table->viewport())
                m_lastViewsTable = table;
        }
    }
    // The event is passed on, never consumed here.
    return rosterbookDlgBase::eventFilter(watched, event);
}

instancesCustomTable *rosterbookDlg::viewsTarget() const
{
    // Focus wins; otherwise the last table used, which is null before either has been used.
    if (tableViewTop->hasFocus())
        return tableViewTop;
    if (tableViewBottom->hasFocus())
        return tableViewBottom;
    return m_lastViewsTable.data();
}

instancesCustomTable *rosterbookDlg::operationTarget() const
{
    // Index 0 is the Devices page.
    return tabWidget2->currentIndex() == 0 ? tableDevices : viewsTarget();
}

InstanceTables::Table rosterbookDlg::tableKind(const instancesCustomTable *table) const
{
    if (table == tableDevices)
        return InstanceTables::Devices;
    // Any table other than the devices and top table is taken as the groups table.
    return table == tableViewTop ? InstanceTables::Views : InstanceTables::Groups;
}

// --- files ----------------------------------------------------------------------

bool rosterbookDlg::loadFile(const QString &path, QString *error)
{
    // Matched case-insensitively by suffix, so "Config/Instances.XML" loads as the instance list;
    // any other file returns true without being read.
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String("instances.xml"))) {
        const Quiet quiet(this);
        const bool ok = m_tables->loadInstances(path, error);
        // The tables are set up even when the load fails.
        tablesFilled();
        return ok;
    }
    if (lower.endsWith(QLatin1String("devicetypes.xml"))) {
        const Quiet quiet(this);
        return m_tables->loadTypes(path, error);
    }
    return true;
}

void rosterbookDlg::tablesFilled()
{
    // Inside Quiet the current-cell signals are blocked, so making row 0 current here only places
    // the cursor and shows no view's groups.
    fitWhenShown(tableDevices, 4);
    fitWhenShown(tableViewTop, 3);
    if (tableDevices->rowCount() > 0)
        tableDevices->setCurrentCell(0, 0);
    if (tableViewTop->rowCount() > 0)
        tableViewTop->setCurrentCell(0, 0);
}

bool rosterbookDlg::saveFile(const QString &path, QString *error, bool *written)
{
    // Open editors are committed first so typed text is saved.
    commitEditors();
    return m_tables->save(path, error, written);
}

bool rosterbookDlg::reloadKeepingEdits(const QString &path, QString *error)
{
    commitEditors();
    // Taken before the reload, which may change currentView.
    const QString shown = currentView;
    const Quiet quiet(this);
    const bool loaded = document && document->isLoaded();
    const bool ok = m_tables->reloadKeepingEdits(path, error);
    if (!loaded || ok)   // read whole or again: the tables were filled
        tablesFilled();
    if (!loaded || !ok)
        return ok;
    if (!shown.isEmpty() && currentView == shown) {
        // Its row is the views table's current row again, as before the
        // reload: a click on another view's row then shows that view.
        for (int r = 0; r < tableViewTop->rowCount(); ++r) {
            // rowId of a views row is the view's name, matched against the one shown before.
            if (tableViewTop->rows()->rowId(r) == shown) {
                tableViewTop->setCurrentCell(r, 0);
                break;
            }
        }
    }
    return true;
}

void rosterbookDlg::editsApplied()
{
    m_tables->editsApplied();
}

void rosterbookDlg::setEditable(bool editable)
{
    m_tables->setEditable(editable);
    // Triggers and paste button follow the new editability.
    applyEditTriggers();
    if (!editable)
        pushButtonPaste->setEnabled(false);
    else
        clipboardDataChange();
}

void rosterbookDlg::applyEditTriggers()
{
    // When editable, a double click, the edit key or any typed key opens a cell editor.
    const QAbstractItemView::EditTriggers triggers =
        isEditable() ? QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked
                                                       | QAbstractItemView::EditKeyPressed
                                                       | QAbstractItemView::AnyKeyPressed)
                     : QAbstractItemView::NoEditTriggers;
    for (instancesCustomTable *t : {tableDevices, tableViewTop, tableViewBottom})
        t->setEditTriggers(triggers);
}

void rosterbookDlg::commitEditors()
{
    tableDevices->commitOpenEditor();
    tableViewTop->commitOpenEditor();
    tableViewBottom->commitOpenEditor();
}

void rosterbookDlg::markDirty()
{
    // The host gets the "dirty" command with an empty argument, as the transcript line CMD ...
    // dirty "" shows.
    dirty = true;
    emit command(QStringLiteral("dirty"), QString());
}

// Name checks.

bool rosterbookDlg::instanceNameIsUnique(QString name)
{
    return m_tables->instanceNameIsUnique(name);
}

bool rosterbookDlg::groupNameIsUnique(QString name)
{
    return m_tables->groupNameIsUnique(name);
}

bool rosterbookDlg::typeIsValid(QString type)
{
    return m_tables->typeIsValid(type);
}

// Rows made current.

void rosterbookDlg::deviceInstanceChanged(int row, int column)
{
    Q_UNUSED(column);
    // Column 0 of the row; a row of -1 gives empty text.
    currentDevice = tableDevices->cellText(row, 0);
}

void rosterbookDlg::viewInstanceChanged(int row, int column)
{
    Q_UNUSED(column);
    // Quiet because showing a view's groups refills the groups table.
    const Quiet quiet(this);
    m_tables->viewRowMadeCurrent(row);
}

void rosterbookDlg::viewGroupChanged(int row, int column)
{
    Q_UNUSED(column);
    currentGroup = tableViewBottom->cellText(row, 0);
}

// --- rows and elements ------------------------------------------------------------

bool rosterbookDlg::addDeviceNodeFromRow(int row)
{
    return m_tables->addDeviceNodeFromRow(row);
}

bool rosterbookDlg::addViewNodeFromRow(int row)
{
    return m_tables->addViewNodeFromRow(row);
}

bool rosterbookDlg::addGroupToInstanceNodeFromRow(int row, QString view)
{
    return m_tables->addGroupNodeFromRow(row, view);
}

// --- cell edits ---------------------------------------------------------------------

void rosterbookDlg::refuseEdit(instancesCustomTable *table, int row, int column, const QString &old)
{
    {
        // The blocker keeps the restored text from raising cellChanged and re-entering the edit
        // handlers.
        const QSignalBlocker blocker(table);
        table->setCellText(row, column, old);
    }
    // The refused edit's editor is still closing: open the next one after.
    QMetaObject::invokeMethod(
        table,
        [table, row, column, old]() {
            const instancesCustomTable::Cell item = table->item(row, column);
            if (!item || item.text() != old)
                return;
            table->setCurrentCell(row, column);
            table->editItem(item);
        },
        Qt::QueuedConnection);
}

void rosterbookDlg::cellEdited(instancesCustomTable *table, int row, int column,
                               InstanceTables::Edit edit)
{
    if (edit == InstanceTables::Edit::Refused)
        refuseEdit(table, row, column, table->rows()->rowId(row));
}

void rosterbookDlg::valueDevicesChanged(int row, int column)
{
    // A cellChanged raised while one is handled, or while setDeviceType runs, is ignored; the
    // rollback clears the flag on return.
    if (m_inDeviceEdit)
        return;
    const QScopedValueRollback<bool> guard(m_inDeviceEdit, true);
    InstanceTables::Edit edit;
    {
        const Quiet quiet(this);
        edit = m_tables->deviceCellEdited(row, column);
    }
    cellEdited(tableDevices, row, column, edit);
}

void rosterbookDlg::valueCompositeTopChanged(int row, int column)
{
    const QString shown = currentView;
    InstanceTables::Edit edit;
    {
        const Quiet quiet(this);
        edit = m_tables->viewCellEdited(row, column);
    }
    // The label changes only when the edit renamed or replaced the shown view.
    if (currentView != shown)
        labelViewName->setText(currentView);
    cellEdited(tableViewTop, row, column, edit);
}

void rosterbookDlg::valueCompositeGroupChanged(int row, int column)
{
    InstanceTables::Edit edit;
    {
        const Quiet quiet(this);
        edit = m_tables->groupCellEdited(row, column);
    }
    cellEdited(tableViewBottom, row, column, edit);
}

// --- new, delete, duplicate ---------------------------------------------------------

void rosterbookDlg::doCreateNewInstance()
{
    if (!canEdit())
        return;
    instancesCustomTable *target = operationTarget();
    // On the Views page with neither table used yet there is no target: only the dirty mark is
    // raised.
    if (!target) {
        markDirty();
        return;
    }
    const Quiet quiet(this);
    m_tables->newRow(tableKind(target));
}

void rosterbookDlg::doDeleteInstance()
{
    if (!canEdit())
        return;
    instancesCustomTable *target = operationTarget();
    if (!target) {
        markDirty();
        return;
    }
    const Quiet quiet(this);
    // deleteRows hands the rows back to the callback, so removeRows drops them from the table and
    // keeps a nearby current cell.
    m_tables->deleteRows(tableKind(target), selectedRows(target),
                         [target](const QList<int> &rows) { target->removeRows(rows); });
}

void rosterbookDlg::doDuplicateInstance()
{
    if (!canEdit())
        return;
    instancesCustomTable *target = operationTarget();
    if (!target) {
        markDirty();
        return;
    }
    const Quiet quiet(this);
    m_tables->duplicateRows(tableKind(target), selectedRows(target));
    // Column 0 is refitted except for the groups table while no view is shown.
    if (target != tableViewBottom || !currentView.isEmpty())
        target->fitColumn(0);
}

// --- clipboard ----------------------------------------------------------------------

void rosterbookDlg::clipboardDataChange()
{
    // The button needs both an editable panel and text InstanceTables can paste.
    pushButtonPaste->setEnabled(isEditable()
                                && clipboardTextPastable(QGuiApplication::clipboard()->text()));
}

void rosterbookDlg::copySelectedToClipboard()
{
    instancesCustomTable *target = operationTarget();
    // The views table copies the text InstanceTables builds for the selected rows; the other
    // tables copy their selection as tab-separated lines.
    if (target == tableViewTop)
        QGuiApplication::clipboard()->setText(m_tables->viewsClipboardText(selectedRows(target)));
    else if (target)
        target->copyToClipboard();
}

void rosterbookDlg::pasteOptions()
{
    // A null text stops here; empty non-null text goes on to the paste.
    if (QGuiApplication::clipboard()->text().isNull())
        return;
    instancesCustomTable *target = operationTarget();
    if (target == tableDevices)
        pasteDeviceData();
    else if (target == tableViewTop)
        pasteCompositesXMLFragment();
    else if (target == tableViewBottom)
        pasteGroupData();
}

void rosterbookDlg::reportSkipped(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    zelk::prompt::warning(this, QStringLiteral("Paste from Clipboard"),
                          QStringLiteral("These were not pasted:\n") + lines.join(QLatin1Char('\n')));
}

void rosterbookDlg::pasteDeviceData()
{
    if (!canEdit())
        return;
    // The wait cursor covers the paste and the skipped-lines warning.
    const WaitCursor wait;
    QStringList skipped;
    {
        const Quiet quiet(this);
        bool any = false;
        skipped = m_tables->pasteDevices(QGuiApplication::clipboard()->text(), &any);
        // Column 0 is refitted only when at least one row was pasted.
        if (any)
            tableDevices->fitColumn(0);
    }
    // Reported after Quiet ends, so the tables repaint and signal again before the warning opens.
    reportSkipped(skipped);
}

void rosterbookDlg::pasteGroupData()
{
    const Quiet quiet(this);
    m_tables->pasteGroups(QGuiApplication::clipboard()->text());
}

void rosterbookDlg::pasteCompositesXMLFragment()
{
    QStringList skipped;
    {
        const Quiet quiet(this);
        skipped = m_tables->pasteViews(QGuiApplication::clipboard()->text());
    }
    reportSkipped(skipped);
}

// --- the type picker ---------------------------------------------------------------

void rosterbookDlg::selectDevicetypes(int row, int column, int button, const QPoint &point)
{
    Q_UNUSED(button);
    Q_UNUSED(point);
    // Only for the type column of an existing row, on an editable panel with the types loaded.
    if (column != kTypeColumn || row < 0 || row >= tableDevices->rowCount() || !canEdit()
        || !typesKnown())
        return;
    // Parentless and modal; the unique_ptr deletes it on every return.
    const std::unique_ptr<devicetypes> picker(new devicetypes(nullptr, "devicetypes", true));
    picker->lbDevtypes->addItems(validTypes);
    const QString type = tableDevices->cellText(row, column);
    if (typeIsValid(type)) {
        // The first of these prefixes with a match sets the list's current item; with none, the
        // current item stays as the list left it.
        for (const QString &prefix : {type, type.toUpper(), type.toLower()}) {
            const QList<QListWidgetItem *> found
                = picker->lbDevtypes->findItems(prefix, Qt::MatchStartsWith);
            if (!found.isEmpty()) {
                picker->lbDevtypes->setCurrentItem(found.first());
                break;
            }
        }
    }
    if (zelk::prompt::exec(picker.get()) != QDialog::Accepted)
        return;
    const QListWidgetItem *chosen = picker->lbDevtypes->currentItem();
    // The guard makes valueDevicesChanged ignore the cell change setDeviceType makes; with no
    // current item the type set is a null string.
    const QScopedValueRollback<bool> guard(m_inDeviceEdit, true);
    const Quiet quiet(this);
    m_tables->setDeviceType(row, chosen ? chosen->text() : QString());
}

void rosterbookDlg::dummy() {}

void rosterbookDlg::doStartRename()
{
    // Only logs; no rename is started.
    qCDebug(lcRosterbook, "doStartRename");
}

} // namespace rosterbook
