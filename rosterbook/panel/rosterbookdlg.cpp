#include "rosterbookdlg.h"

#include "devicetypes.h"
#include "instancescustomtable.h"
#include "type_icons.h"

#include "rosterbook/logging.h"
#include "rosterbook/records/naming.h"
#include "rosterbook/records/rows.h"

#include "config_alarm_utilities/clipboardtext.h"
#include "sdk/prompt/prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QEvent>
#include <QHash>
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

constexpr int kTypeColumn = 2;
constexpr int kDeviceColumns = 9;
constexpr int kGroupColumns = 2;

// Blocks a table's signals and painting while it is refilled.
class QuietTable
{
public:
    explicit QuietTable(instancesCustomTable *table)
        : m_table(table), m_blocked(table->blockSignals(true)),
          m_updates(table->updatesEnabled())
    {
        table->setUpdatesEnabled(false);
    }
    ~QuietTable()
    {
        m_table->setUpdatesEnabled(m_updates);
        m_table->blockSignals(m_blocked);
    }
    QuietTable(const QuietTable &) = delete;
    QuietTable &operator=(const QuietTable &) = delete;

private:
    instancesCustomTable *m_table;
    bool m_blocked;
    bool m_updates;
};

using Row = InstanceTableModel::Row;

// A row of a table: its cells (the table's columns; empty past the cells
// given) and the id of its element.
Row tableRow(const instancesCustomTable *table, const QStringList &cells, const QString &id)
{
    Row row;
    row.cells = cells.mid(0, table->columnCount());
    while (row.cells.size() < table->columnCount())
        row.cells.append(QString());
    row.id = id;
    return row;
}

// The id of the element a row stands for.
QString rowId(const instancesCustomTable *table, int row)
{
    return table->rows()->rowId(row);
}

void setRowId(instancesCustomTable *table, int row, const QString &id)
{
    table->rows()->setRowId(row, id);
}

// The rows any cell of which is selected, in table order.
QList<int> selectedRows(const instancesCustomTable *table)
{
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

// The clipboard's text as rows of cells: carriage returns dropped, empty
// lines skipped, cells split at tabs (empty cells kept). Empty when the
// first line has fewer than two cells, or the text is over the cap.
QList<QStringList> clipboardRows(QString text)
{
    QList<QStringList> rows;
    if (text.size() > zelk::kClipboardCap) {
        qCDebug(lcRosterbook, "rosterbook: the clipboard text is too long to paste");
        return rows;
    }
    text.remove(QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        rows.append(line.split(QLatin1Char('\t'), Qt::KeepEmptyParts));
    if (rows.isEmpty() || rows.first().size() < 2)
        rows.clear();
    return rows;
}

// The wait cursor for as long as it lives.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

void fitColumns(instancesCustomTable *table, int upTo)
{
    for (int c = 0; c <= upTo && c < table->columnCount(); ++c)
        table->fitColumn(c);
}

void setupTable(instancesCustomTable *table, const QStringList &labels)
{
    table->setColumnCount(int(labels.size()));
    table->setHorizontalHeaderLabels(labels);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

} // namespace

rosterbookDlg::rosterbookDlg(const QString &rootDir, QWidget *parent, const char *name,
                             Qt::WindowFlags flags)
    : rosterbookDlgBase(parent, name, flags), m_validIcon(validTypeIcon()),
      m_invalidIcon(invalidTypeIcon())
{
    Q_UNUSED(rootDir);
    deviceAttributeKeys = QStringList{"id",   "alt_id", "type",     "ref1",     "ref2",
                                      "ref3", "ref4",   "location", "composite"};
    groupAttributeKeys = QStringList{"id", "instance"};

    setupTable(tableDevices, {"id", "alt id", "type", "device", "offset", "complex", "Ref-misc",
                              "location", "composite"});
    setupTable(tableViewTop, {"id", "alt id", "type", "location", "composite"});
    setupTable(tableViewBottom, {"id", "instance"});

    tableDevices->rows()->setMarkColumn(kTypeColumn, m_validIcon, m_invalidIcon);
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
    connect(tableDevices, &instancesCustomTable::clipboardDataValid, pushButtonPaste, [this](bool valid) {
        pushButtonPaste->setEnabled(valid && m_editable);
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
        if (!m_editable)
            return;
        tableDevices->editItem(tableDevices->item(row, column));
    });
    // The copy and paste buttons take no focus, so the operations of the
    // "Views" page still know which of its tables the user was in.
    pushButtonCopy->setFocusPolicy(Qt::NoFocus);
    pushButtonPaste->setFocusPolicy(Qt::NoFocus);
    tableDevices->installEventFilter(this);
    for (instancesCustomTable *table : {tableViewTop, tableViewBottom}) {
        table->installEventFilter(this);
        table->viewport()->installEventFilter(this);
        connect(table, &instancesCustomTable::contextMenuRequested, this,
                [this, table]() { m_lastViewsTable = table; });
        connect(table, &instancesCustomTable::cellClicked, this,
                [this, table]() { m_lastViewsTable = table; });
    }
    applyEditTriggers();
}

void rosterbookDlg::fitWhenShown(instancesCustomTable *table, int upTo)
{
    // A table that is not shown measures every row of a column (Qt samples
    // only the rows around the visible ones of a shown table): a hidden
    // table of a large list is fitted when it is first shown.
    if (table->isVisible()) {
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
        const auto pending = table ? m_fitPending.constFind(table) : m_fitPending.constEnd();
        if (pending != m_fitPending.constEnd()) {
            const int upTo = *pending;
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
    return rosterbookDlgBase::eventFilter(watched, event);
}

instancesCustomTable *rosterbookDlg::viewsTarget() const
{
    if (tableViewTop->hasFocus())
        return tableViewTop;
    if (tableViewBottom->hasFocus())
        return tableViewBottom;
    return m_lastViewsTable.data();
}

rosterbookDlg::~rosterbookDlg() = default;

bool rosterbookDlg::loadFile(const QString &path, QString *error)
{
    const QString lower = path.toLower();
    if (lower.endsWith(QLatin1String("instances.xml")))
        return loadInstances(path, error);
    if (lower.endsWith(QLatin1String("devicetypes.xml")))
        return loadTypes(path, error);
    return true;
}

bool rosterbookDlg::loadInstances(const QString &path, QString *error)
{
    auto list = std::make_unique<InstanceList>();
    const bool ok = list->load(path, error);
    document = std::move(list);
    fillTables();
    return ok;
}

void rosterbookDlg::fillTables()
{
    // The groups shown always belong to the list now held.
    forgetView();
    m_refusedTypes.clear();

    // The rows are read from the listing as they are shown.
    auto devices = std::make_shared<ListedRows>();
    auto views = std::make_shared<ListedRows>();
    document->listRows(*devices, *views);
    const bool anyDevice = devices->size() > 0;
    const bool anyView = views->size() > 0;
    {
        QuietTable quietDevices(tableDevices);
        QuietTable quietViews(tableViewTop);
        tableDevices->rows()->setListedRows(std::move(devices));
        refreshTypeIcons();
        tableViewTop->rows()->setListedRows(std::move(views));

        fitWhenShown(tableDevices, 4);
        fitWhenShown(tableViewTop, 3);
        if (anyDevice) {
            tableDevices->setCurrentCell(0, 0);
            currentDevice = rowId(tableDevices, 0);
        } else {
            currentDevice.clear();
        }
        if (anyView)
            tableViewTop->setCurrentCell(0, 0);
    }
    tableDevices->viewport()->update();
    tableViewTop->viewport()->update();
    if (anyView)
        viewInstanceChanged(0, 0);
}

bool rosterbookDlg::loadTypes(const QString &path, QString *error)
{
    QStringList ids;
    if (!readTypeIds(path, ids, error))
        return false;
    validTypes = ids;
    m_typesKnown = true;
    if (!m_refusedTypes.isEmpty()) {
        // A type typed before the list knew it was not stored: the cell
        // shows the element's type again, so no tick stands for a type the
        // file does not hold.
        const QSignalBlocker blocker(tableDevices);
        for (int r = 0; r < tableDevices->rowCount(); ++r) {
            const QString id = rowId(tableDevices, r);
            if (m_refusedTypes.contains(id) && document)
                tableDevices->setCellText(r, kTypeColumn,
                                          document->instancesNamed(id).value(0).attribute(
                                              QStringLiteral("type")));
        }
        m_refusedTypes.clear();
    }
    refreshTypeIcons();
    return true;
}

void rosterbookDlg::setTypeIcon(int row)
{
    // Until the type list is known a type typed in would be refused only
    // for want of the list.
    tableDevices->rows()->setMark(row,
                                  typeIsValid(tableDevices->cellText(row, kTypeColumn))
                                      ? InstanceTableModel::Mark::Valid
                                      : InstanceTableModel::Mark::Invalid,
                                  !m_typesKnown);
}

void rosterbookDlg::refreshTypeIcons()
{
    QuietTable quiet(tableDevices);
    // Rows not read yet are marked when read, by the type list of now.
    typeIsValid(QString());   // the set of the list now
    tableDevices->rows()->markAll(
        [types = validTypes, set = m_typeSet](const QString &type) {
            return typeListed(types, set, type);
        },
        !m_typesKnown);
}

bool rosterbookDlg::saveFile(const QString &path, QString *error, bool *written)
{
    commitEditors();
    if (!document) {
        if (written)
            *written = false;
        if (error)
            *error = QStringLiteral("%1: no instance list is held").arg(path);
        return false;
    }
    return document->save(path, error, written);
}

void rosterbookDlg::setEditable(bool editable)
{
    m_editable = editable;
    applyEditTriggers();
    if (!editable)
        pushButtonPaste->setEnabled(false);
    else
        clipboardDataChange();
}

void rosterbookDlg::applyEditTriggers()
{
    const QAbstractItemView::EditTriggers triggers =
        m_editable ? QAbstractItemView::EditTriggers(QAbstractItemView::DoubleClicked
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
    dirty = true;
    emit command(QStringLiteral("dirty"), QString());
}

// Name checks.

bool rosterbookDlg::instanceNameIsUnique(QString name)
{
    return document && document->instanceNameIsUnique(name);
}

bool rosterbookDlg::groupNameIsUnique(QString name)
{
    for (int r = 0; r < tableViewBottom->rowCount(); ++r) {
        if (tableViewBottom->cellText(r, 0) == name)
            return false;
    }
    return true;
}

bool rosterbookDlg::typeListed(const QStringList &types, const QSet<zelk::NameKey> &set,
                               const QString &type)
{
    return types.size() < 8 ? types.contains(type) : set.contains(type);
}

bool rosterbookDlg::typeIsValid(QString type)
{
    if (validTypes.size() >= 8
        && (m_typeSetOf.constData() != validTypes.constData() || m_typeSetOf.size() != validTypes.size())) {
        m_typeSet.clear();
        m_typeSet.reserve(validTypes.size());
        for (const QString &t : std::as_const(validTypes))
            m_typeSet.insert(t);
        m_typeSetOf = validTypes;
    }
    return typeListed(validTypes, m_typeSet, type);
}

// Rows made current.

void rosterbookDlg::deviceInstanceChanged(int row, int column)
{
    Q_UNUSED(column);
    currentDevice = tableDevices->cellText(row, 0);
}

void rosterbookDlg::viewInstanceChanged(int row, int column)
{
    Q_UNUSED(column);
    const QString name = tableViewTop->cellText(row, 0);
    if (name != currentView) {
        showView(name);
        return;
    }
    currentGroup = tableViewBottom->cellText(0, 0);
    fitWhenShown(tableViewBottom, 1);
}

void rosterbookDlg::showView(const QString &name)
{
    const bool blocked = tableViewBottom->blockSignals(true);
    tableViewBottom->setRowCount(0);
    currentView = name;
    if (document) {
        labelViewName->setText(name);
        std::vector<Row> rows;
        for (const GroupEntry &g : document->groupsOf(name))
            rows.push_back(tableRow(tableViewBottom, {g.id, g.instance}, g.id));
        tableViewBottom->rows()->setRows(std::move(rows));
    }
    currentGroup = tableViewBottom->cellText(0, 0);
    tableViewBottom->blockSignals(blocked);
    fitWhenShown(tableViewBottom, 1);
}

void rosterbookDlg::forgetView()
{
    {
        QuietTable quiet(tableViewBottom);
        tableViewBottom->setRowCount(0);
    }
    currentView.clear();
    currentGroup.clear();
    labelViewName->clear();
}

void rosterbookDlg::viewGroupChanged(int row, int column)
{
    Q_UNUSED(column);
    currentGroup = tableViewBottom->cellText(row, 0);
}


// --- reading again under the page's edits ---------------------------------------

bool rosterbookDlg::reloadKeepingEdits(const QString &path, QString *error)
{
    commitEditors();
    if (!document || !document->isLoaded())
        return loadInstances(path, error);
    const QString shown = currentView;
    if (!document->reapplyOnto(path, error))
        return false;
    fillTables();
    if (!shown.isEmpty() && !document->instanceNameIsUnique(shown)) {
        showView(shown);
        // Its row is the views table's current row again, as before the
        // reload: a click on another view's row then shows that view.
        for (int r = 0; r < tableViewTop->rowCount(); ++r) {
            if (rowId(tableViewTop, r) == shown) {
                const QSignalBlocker blocker(tableViewTop);
                tableViewTop->setCurrentCell(r, 0);
                break;
            }
        }
    }
    return true;
}

void rosterbookDlg::editsApplied()
{
    if (document)
        document->markApplied();
}

// --- rows and elements ------------------------------------------------------------

int rosterbookDlg::appendDeviceRow(const QStringList &cells, const QString &id, bool icon)
{
    const QSignalBlocker blocker(tableDevices);
    const int row = tableDevices->rows()->appendRow(tableRow(tableDevices, cells, id));
    if (icon)
        setTypeIcon(row);
    else
        tableDevices->rows()->setMark(row, InstanceTableModel::Mark::None, !m_typesKnown);
    return row;
}

int rosterbookDlg::appendViewRow(const QStringList &cells, const QString &id)
{
    const QSignalBlocker blocker(tableViewTop);
    return tableViewTop->rows()->appendRow(tableRow(tableViewTop, cells, id));
}

int rosterbookDlg::appendGroupRow(const QStringList &cells, const QString &id)
{
    const QSignalBlocker blocker(tableViewBottom);
    return tableViewBottom->rows()->appendRow(tableRow(tableViewBottom, cells, id));
}

QString rosterbookDlg::refOfRow(int row) const
{
    return joinRef(tableDevices->cellText(row, 3), tableDevices->cellText(row, 4),
                   tableDevices->cellText(row, 5), tableDevices->cellText(row, 6));
}

bool rosterbookDlg::addDeviceNodeFromRow(int row)
{
    if (!document || !document->isLoaded())
        return false;
    QDomDocument holder;   // appendInstance keeps a copy
    QDomElement e = holder.createElement(QStringLiteral("instance"));
    e.setAttribute(QStringLiteral("id"), tableDevices->cellText(row, 0));
    e.setAttribute(QStringLiteral("alt_id"), tableDevices->cellText(row, 1));
    e.setAttribute(QStringLiteral("type"), tableDevices->cellText(row, 2));
    e.setAttribute(QStringLiteral("ref"), refOfRow(row));
    e.setAttribute(QStringLiteral("location"), tableDevices->cellText(row, 7));
    e.setAttribute(QStringLiteral("composite"), QStringLiteral("no"));
    document->appendInstance(e);
    return true;
}

bool rosterbookDlg::addViewNodeFromRow(int row)
{
    if (!document || !document->isLoaded())
        return false;
    QDomDocument holder;   // appendInstance keeps a copy
    QDomElement e = holder.createElement(QStringLiteral("instance"));
    e.setAttribute(QStringLiteral("id"), tableViewTop->cellText(row, 0));
    e.setAttribute(QStringLiteral("type"), tableViewTop->cellText(row, 2));
    e.setAttribute(QStringLiteral("alt_id"), tableViewTop->cellText(row, 1));
    e.setAttribute(QStringLiteral("location"), tableViewTop->cellText(row, 3));
    e.setAttribute(QStringLiteral("composite"), QStringLiteral("yes"));
    document->appendInstance(e);
    return true;
}

bool rosterbookDlg::addGroupToInstanceNodeFromRow(int row, QString view)
{
    if (!document || !document->isLoaded())
        return false;
    document->appendGroup(view, tableViewBottom->cellText(row, 0), tableViewBottom->cellText(row, 1));
    return true;
}

// --- cell edits ---------------------------------------------------------------------

void rosterbookDlg::refuseEdit(instancesCustomTable *table, int row, int column, const QString &old)
{
    {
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

void rosterbookDlg::valueDevicesChanged(int row, int column)
{
    if (m_inDeviceEdit || row < 0 || row >= tableDevices->rowCount())
        return;
    const QScopedValueRollback<bool> guard(m_inDeviceEdit, true);
    const QString id = rowId(tableDevices, row);
    const QString text = tableDevices->cellText(row, column);
    QString key;
    switch (column) {
    case 0:
        if (!instanceNameIsUnique(text)) {
            refuseEdit(tableDevices, row, column, id);
            return;
        }
        key = QStringLiteral("id");
        break;
    case 1:
        key = QStringLiteral("alt_id");
        break;
    case kTypeColumn: {
        {
            const QSignalBlocker blocker(tableDevices);
            setTypeIcon(row);
        }
        if (!typeIsValid(text)) {
            m_refusedTypes.insert(id);
            return;   // shown with the cross, not stored
        }
        m_refusedTypes.remove(id);
        key = QStringLiteral("type");
        break;
    }
    case 3:
    case 4:
    case 5:
    case 6:
        key = QStringLiteral("ref");
        break;
    case 7:
        key = QStringLiteral("location");
        break;
    default:
        break;   // composite: nothing to store
    }
    if (!document || !document->isLoaded())
        return;
    if (!key.isEmpty()) {
        const QString value = key == QLatin1String("ref") ? refOfRow(row) : text;
        if (document->setInstanceAttribute(id, key, value) && column == 0) {
            // The row now stands for the element under its new name.
            setRowId(tableDevices, row, text);
            if (currentDevice == id)
                currentDevice = text;
            if (m_refusedTypes.remove(id))
                m_refusedTypes.insert(text);
        }
    }
    markDirty();
}

void rosterbookDlg::valueCompositeTopChanged(int row, int column)
{
    if (row < 0 || row >= tableViewTop->rowCount())
        return;
    const QString id = rowId(tableViewTop, row);
    const QString text = tableViewTop->cellText(row, column);
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("alt_id"),
                                  QStringLiteral("type"), QStringLiteral("location")};
    const QString key = keys.value(column);
    if (column == 0 && !instanceNameIsUnique(text)) {
        refuseEdit(tableViewTop, row, column, id);
        return;
    }
    if (!document || !document->isLoaded())
        return;
    if (!key.isEmpty() && document->setInstanceAttribute(id, key, text) && column == 0) {
        setRowId(tableViewTop, row, text);
        if (currentView == id) {
            currentView = text;
            labelViewName->setText(text);
        }
    }
    markDirty();
}

void rosterbookDlg::valueCompositeGroupChanged(int row, int column)
{
    if (row < 0 || row >= tableViewBottom->rowCount())
        return;
    const QString id = rowId(tableViewBottom, row);
    const QString text = tableViewBottom->cellText(row, column);
    if (column == 0) {
        // Group names stay unique within their view.
        for (int r = 0; r < tableViewBottom->rowCount(); ++r) {
            if (r != row && tableViewBottom->cellText(r, 0) == text) {
                refuseEdit(tableViewBottom, row, column, id);
                return;
            }
        }
    }
    const QString key = groupAttributeKeys.value(column);
    if (!document || !document->isLoaded())
        return;
    if (!key.isEmpty() && document->setGroupAttribute(currentView, id, key, text) > 0
        && column == 0) {
        // Every group of the old name in the view is renamed: so are the
        // rows that stand for them.
        const QSignalBlocker blocker(tableViewBottom);
        for (int r = 0; r < tableViewBottom->rowCount(); ++r) {
            if (rowId(tableViewBottom, r) == id) {
                tableViewBottom->setCellText(r, 0, text);
                setRowId(tableViewBottom, r, text);
            }
        }
        if (currentGroup == id)
            currentGroup = text;
    }
    markDirty();
}

// --- new, delete, duplicate ---------------------------------------------------------

void rosterbookDlg::doCreateNewInstance()
{
    if (!canEdit())
        return;
    int refused = 0;
    const QString name = freeName(
        QStringLiteral("New_Instance"), [this](const QString &n) { return instanceNameIsUnique(n); },
        1, &refused);
    if (tabWidget2->currentIndex() == 0) {
        const int row = appendDeviceRow({name}, name, false);
        addDeviceNodeFromRow(row);
        currentDevice = name;
        markDirty();
        return;
    }
    instancesCustomTable *target = viewsTarget();
    if (target == tableViewTop) {
        const int row = appendViewRow({name}, name);
        addViewNodeFromRow(row);
    } else if (target == tableViewBottom) {
        if (currentView.isEmpty()) {
            qCDebug(lcRosterbook, "rosterbook: no view is shown to take a new group");
        } else {
            const QString group = freeName(
                QStringLiteral("New_Group"), [this](const QString &n) { return groupNameIsUnique(n); },
                refused + 1);
            const int row = appendGroupRow({group, QString()}, group);
            addGroupToInstanceNodeFromRow(row, currentView);
        }
    }
    markDirty();
}

void rosterbookDlg::doDeleteInstance()
{
    if (!canEdit())
        return;
    instancesCustomTable *target = tabWidget2->currentIndex() == 0 ? tableDevices : viewsTarget();
    if (target == tableDevices || target == tableViewTop) {
        QStringList names;
        {
            const QSignalBlocker blocker(target);
            const QList<int> rows = selectedRows(target);
            for (int r : rows) {
                names.append(rowId(target, r));
                document->removeInstance(names.last());
            }
            target->removeRows(rows);
        }
        showRemainsOf(names);
    } else if (target == tableViewBottom && !currentView.isEmpty()) {
        {
            const QSignalBlocker blocker(tableViewBottom);
            for (int r : selectedRows(tableViewBottom))
                document->removeGroup(currentView, rowId(tableViewBottom, r));
        }
        // A group goes by its id, the first of the id in the view: where the
        // file repeats an id that need not be the row picked, so the table
        // is filled again from what the view holds now.
        showView(currentView);
    }
    markDirty();
}

void rosterbookDlg::showRemainsOf(const QStringList &names)
{
    // An instance goes by its id, the first element of it: where the file
    // repeats an id that need not be the row picked (nor even a row of the
    // same table), so the rows of an id the list still holds are made
    // again from its elements. Most ids stand once: nothing to do then.
    QStringList left;
    QSet<QString> leftSet;
    for (const QString &name : names) {
        if (!leftSet.contains(name) && !document->instanceNameIsUnique(name)) {
            left.append(name);
            leftSet.insert(name);
        }
    }
    bool shownLeft = false;
    if (!left.isEmpty()) {
        // The rows of those ids, in table order.
        const auto rowsOf = [&leftSet](const instancesCustomTable *table) {
            QHash<QString, QList<int>> at;
            for (int r = 0; r < table->rowCount(); ++r) {
                const QString id = rowId(table, r);
                if (leftSet.contains(id))
                    at[id].append(r);
            }
            return at;
        };
        const QHash<QString, QList<int>> deviceRows = rowsOf(tableDevices);
        const QHash<QString, QList<int>> viewRows = rowsOf(tableViewTop);
        QList<int> dropDevices;
        QList<int> dropViews;
        // The elements' cells over the id's rows in table order; a row
        // appended for each element more, the rows left over dropped.
        const auto refill = [this](instancesCustomTable *table, const QList<int> &rows,
                                   const QList<QStringList> &cells, QList<int> &drop) {
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const QStringList &row = cells.at(i);
                if (i >= rows.size()) {
                    if (table == tableDevices)
                        appendDeviceRow(row, row.value(0));
                    else
                        appendViewRow(row, row.value(0));
                    continue;
                }
                const QSignalBlocker blocker(table);
                for (int c = 0; c < row.size(); ++c)
                    table->setCellText(rows.at(i), c, row.at(c));
                if (table == tableDevices)
                    setTypeIcon(rows.at(i));
            }
            for (qsizetype i = cells.size(); i < rows.size(); ++i)
                drop.append(rows.at(i));
        };
        for (const QString &name : std::as_const(left)) {
            QList<DeviceEntry> devices;
            QList<ViewEntry> views;
            document->rowsNamed(name, devices, views);
            QList<QStringList> cells;
            for (const DeviceEntry &d : std::as_const(devices))
                cells.append(d.cells());
            refill(tableDevices, deviceRows.value(name), cells, dropDevices);
            cells.clear();
            for (const ViewEntry &v : std::as_const(views))
                cells.append(v.cells());
            refill(tableViewTop, viewRows.value(name), cells, dropViews);
            shownLeft = shownLeft || (name == currentView && !views.isEmpty());
        }
        // Rows appended come after every row dropped.
        const auto dropRows = [](instancesCustomTable *table, QList<int> &drop) {
            const QSignalBlocker blocker(table);
            std::sort(drop.begin(), drop.end());
            for (auto it = drop.crbegin(); it != drop.crend(); ++it)
                table->removeRow(*it);
        };
        dropRows(tableDevices, dropDevices);
        dropRows(tableViewTop, dropViews);
    }
    if (!currentView.isEmpty() && names.contains(currentView)) {
        // The groups shown may have belonged to an element deleted.
        if (shownLeft)
            showView(currentView);
        else
            forgetView();
    }
}

void rosterbookDlg::doDuplicateInstance()
{
    if (!canEdit())
        return;
    const auto instanceFree = [this](const QString &n) { return instanceNameIsUnique(n); };
    if (tabWidget2->currentIndex() == 0) {
        std::vector<deviceRow> copies;
        for (int r : selectedRows(tableDevices)) {
            const QString name = rowId(tableDevices, r);
            const QString copy = copyName(name, instanceFree);
            const auto cell = [&](int c) { return tableDevices->cellText(r, c); };
            copies.emplace_back(copy, cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7));
            document->duplicateInstance(name, copy);
        }
        {
            QuietTable quiet(tableDevices);
            for (const deviceRow &d : copies) {
                appendDeviceRow({d.name, d.altId, d.type, d.device, d.offset, d.complex, d.refMisc,
                                 d.location, QStringLiteral("no")},
                                d.name);
            }
            if (!copies.empty())
                currentDevice = copies.back().name;
            tableDevices->fitColumn(0);
        }
        tableDevices->viewport()->update();
        markDirty();
        return;
    }
    instancesCustomTable *target = viewsTarget();
    if (target == tableViewTop) {
        std::vector<viewRow> copies;
        for (int r : selectedRows(tableViewTop)) {
            const QString name = rowId(tableViewTop, r);
            const QString copy = copyName(name, instanceFree);
            copies.emplace_back(copy, tableViewTop->cellText(r, 1), tableViewTop->cellText(r, 2),
                                tableViewTop->cellText(r, 3));
            document->duplicateInstance(name, copy);
        }
        for (const viewRow &v : copies)
            appendViewRow({v.name, v.altId, v.type, v.location, QStringLiteral("yes")}, v.name);
        // The group table and currentView stay on the view shown.
        tableViewTop->fitColumn(0);
    } else if (target == tableViewBottom && !currentView.isEmpty()) {
        std::vector<groupRow> copies;
        QSet<QString> made;
        const auto groupFree = [&](const QString &n) {
            return !made.contains(n) && groupNameIsUnique(n);
        };
        for (int r : selectedRows(tableViewBottom)) {
            const QString name = rowId(tableViewBottom, r);
            const QString copy = copyName(name, groupFree);
            made.insert(copy);
            copies.emplace_back(copy, tableViewBottom->cellText(r, 1));
            document->duplicateGroup(currentView, name, copy);
        }
        for (const groupRow &g : copies)
            appendGroupRow({g.name, g.instance}, g.name);
        tableViewBottom->fitColumn(0);
    }
    markDirty();
}

// --- clipboard ----------------------------------------------------------------------

bool rosterbookDlg::clipboardTextPastable(const QString &text)
{
    if (text.isEmpty() || text.size() > zelk::kClipboardCap)
        return false;
    if (zelk::mayBeXmlClipboard(text)) {
        QDomDocument doc;
        if (doc.setContent(text, true))
            return doc.documentElement().tagName() == QLatin1String("instances");
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty())
            return line.contains(QLatin1Char('\t'));
    }
    return false;
}

void rosterbookDlg::clipboardDataChange()
{
    pushButtonPaste->setEnabled(m_editable
                                && clipboardTextPastable(QGuiApplication::clipboard()->text()));
}

void rosterbookDlg::copySelectedToClipboard()
{
    if (tabWidget2->currentIndex() == 0) {
        tableDevices->copyToClipboard();
        return;
    }
    instancesCustomTable *target = viewsTarget();
    if (target == tableViewTop) {
        QList<QDomElement> views;
        if (document) {
            for (int r : selectedRows(tableViewTop))
                views += document->instancesNamed(rowId(tableViewTop, r));
        }
        QGuiApplication::clipboard()->setText(zelk::XmlDocument::viewFragmentText(views));
    } else if (target == tableViewBottom) {
        tableViewBottom->copyToClipboard();
    }
}

void rosterbookDlg::pasteOptions()
{
    if (QGuiApplication::clipboard()->text().isNull())
        return;
    if (tabWidget2->currentIndex() == 0) {
        pasteDeviceData();
        return;
    }
    instancesCustomTable *target = viewsTarget();
    if (target == tableViewTop)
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
    const WaitCursor wait;
    QList<QStringList> lines;
    QStringList skipped;
    {
        QuietTable quiet(tableDevices);
        lines = clipboardRows(QGuiApplication::clipboard()->text());
        // The first row of each pasted name, found when first needed (one
        // walk over the rows; keyed with the plain hash of zelk::NameKey).
        QSet<zelk::NameKey> pasted;
        pasted.reserve(lines.size());
        for (const QStringList &cells : std::as_const(lines))
            pasted.insert(cells.first());
        QHash<zelk::NameKey, int> rowOf;
        bool rowsFound = false;
        for (QStringList cells : std::as_const(lines)) {
            cells = cells.mid(0, kDeviceColumns);
            const QString name = cells.first();
            if (instanceNameIsUnique(name)) {
                const int row = appendDeviceRow(cells, name);
                addDeviceNodeFromRow(row);
                if (rowsFound)
                    rowOf.insert(name, row);
                continue;
            }
            if (document->isViewNamed(name)) {
                skipped << QStringLiteral("%1: a view has this name").arg(name);
                continue;
            }
            if (!rowsFound) {
                rowsFound = true;
                rowOf.reserve(pasted.size());
                for (int r = tableDevices->rowCount() - 1; r >= 0; --r) {
                    QString id = rowId(tableDevices, r);
                    if (pasted.contains(id))
                        rowOf.insert(std::move(id), r);
                }
            }
            const int row = rowOf.value(name, -1);
            if (row < 0)
                continue;
            bool refChanged = false;
            for (int k = 0; k < cells.size(); ++k) {
                tableDevices->setCellText(row, k, cells.at(k));
                const QString key = deviceAttributeKeys.value(k);
                if (key == QLatin1String("alt_id") || key == QLatin1String("type")
                    || key == QLatin1String("location"))
                    document->setEveryInstanceAttribute(name, key, cells.at(k));
                else if (key.startsWith(QLatin1String("ref")))
                    refChanged = true;
            }
            setTypeIcon(row);   // once the cells are in
            if (refChanged)
                document->setEveryInstanceAttribute(name, QStringLiteral("ref"), refOfRow(row));
        }
        if (!lines.isEmpty())
            tableDevices->fitColumn(0);
    }
    tableDevices->viewport()->update();
    if (!lines.isEmpty())
        markDirty();
    reportSkipped(skipped);
}

void rosterbookDlg::pasteGroupData()
{
    if (!canEdit())
        return;
    if (currentView.isEmpty()) {
        qCDebug(lcRosterbook, "rosterbook: no view is shown to take pasted groups");
        return;
    }
    QList<QStringList> lines;
    {
        QuietTable quiet(tableViewBottom);
        lines = clipboardRows(QGuiApplication::clipboard()->text());
        for (QStringList cells : std::as_const(lines)) {
            cells = cells.mid(0, kGroupColumns);
            const QString name = cells.first();
            if (groupNameIsUnique(name)) {
                const int row = appendGroupRow(cells, name);
                addGroupToInstanceNodeFromRow(row, currentView);
                continue;
            }
            bool inView = false;
            for (const GroupEntry &g : document->groupsOf(currentView))
                inView = inView || g.id == name;
            if (!inView)
                continue;   // a row without its element stays as it was
            for (int r = 0; r < tableViewBottom->rowCount(); ++r) {
                if (rowId(tableViewBottom, r) != name)
                    continue;
                for (int k = 0; k < cells.size(); ++k)
                    tableViewBottom->setCellText(r, k, cells.at(k));
            }
            if (cells.size() > 1)
                document->setGroupAttribute(currentView, name, QStringLiteral("instance"),
                                            cells.at(1));
        }
    }
    if (!lines.isEmpty())
        markDirty();
}

void rosterbookDlg::pasteCompositesXMLFragment()
{
    if (!canEdit())
        return;
    const QString text = QGuiApplication::clipboard()->text();
    if (!zelk::mayBeXmlClipboard(text))
        return;
    QDomDocument fragment;
    if (!fragment.setContent(text, true))
        return;
    const QDomElement root = fragment.documentElement();
    if (root.tagName() != QLatin1String("instances")) {
        qCDebug(lcRosterbook, "ITS the wrong XML type");
        return;
    }
    QStringList skipped;
    bool shownReplaced = false;
    for (QDomElement e = root.firstChildElement(QStringLiteral("instance")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("instance"))) {
        const QString name = e.attribute(QStringLiteral("id"));
        if (!e.hasAttribute(QStringLiteral("id"))) {
            skipped << QStringLiteral("an instance without an id");
            continue;
        }
        if (!isView(e)) {
            skipped << QStringLiteral("%1: not a view").arg(name);
            continue;
        }
        const QStringList cells{name, e.attribute(QStringLiteral("alt_id")),
                                e.attribute(QStringLiteral("type")),
                                e.attribute(QStringLiteral("location")), QStringLiteral("yes")};
        if (instanceNameIsUnique(name)) {
            document->appendInstance(e);
            appendViewRow(cells, name);
            continue;
        }
        if (!document->isViewNamed(name)) {
            skipped << QStringLiteral("%1: a device has this name").arg(name);
            continue;
        }
        document->replaceInstance(name, e);
        const QSignalBlocker blocker(tableViewTop);
        for (int r = 0; r < tableViewTop->rowCount(); ++r) {
            if (rowId(tableViewTop, r) != name)
                continue;
            for (int c = 1; c <= 3; ++c)
                tableViewTop->setCellText(r, c, cells.at(c));
        }
        shownReplaced = shownReplaced || name == currentView;
    }
    if (shownReplaced)
        showView(currentView);
    markDirty();
    reportSkipped(skipped);
}

// --- the type picker ---------------------------------------------------------------

void rosterbookDlg::selectDevicetypes(int row, int column, int button, const QPoint &point)
{
    Q_UNUSED(button);
    Q_UNUSED(point);
    if (column != kTypeColumn || row < 0 || row >= tableDevices->rowCount() || !canEdit()
        || !m_typesKnown)
        return;
    const std::unique_ptr<devicetypes> picker(new devicetypes(nullptr, "devicetypes", true));
    picker->lbDevtypes->addItems(validTypes);
    const QString type = tableDevices->cellText(row, column);
    if (typeIsValid(type)) {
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
    markDirty();
    const QListWidgetItem *chosen = picker->lbDevtypes->currentItem();
    {
        const QSignalBlocker blocker(tableDevices);
        tableDevices->setCellText(row, column, chosen ? chosen->text() : QString());
    }
    valueDevicesChanged(row, column);
}

void rosterbookDlg::dummy() {}

void rosterbookDlg::doStartRename()
{
    qCDebug(lcRosterbook, "doStartRename");
}

} // namespace rosterbook
