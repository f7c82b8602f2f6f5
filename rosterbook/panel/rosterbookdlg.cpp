#include "rosterbookdlg.h"

#include "instancescustomtable.h"
#include "type_icons.h"

#include "rosterbook/logging.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidgetItem>

namespace rosterbook {

namespace {

constexpr int kTypeColumn = 2;

// Blocks a table's signals and painting while it is refilled.
class QuietTable
{
public:
    explicit QuietTable(QTableWidget *table)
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
    QTableWidget *m_table;
    bool m_blocked;
    bool m_updates;
};

void setRowCells(QTableWidget *table, int row, const QStringList &cells, const QString &id)
{
    for (int c = 0; c < cells.size(); ++c) {
        auto *item = new QTableWidgetItem(cells.at(c));
        if (c == 0)
            item->setData(rosterbookDlg::kElementIdRole, id);
        table->setItem(row, c, item);
    }
}

void fitColumns(QTableWidget *table, int upTo)
{
    for (int c = 0; c <= upTo && c < table->columnCount(); ++c)
        table->resizeColumnToContents(c);
}

void setupTable(QTableWidget *table, const QStringList &labels)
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

    connect(tableDevices, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { deviceInstanceChanged(row, column); });
    connect(tableViewTop, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { viewInstanceChanged(row, column); });
    connect(tableViewBottom, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { viewGroupChanged(row, column); });
    connect(tableDevices, &QTableWidget::cellChanged, this, &rosterbookDlg::valueDevicesChanged);
    connect(tableViewTop, &QTableWidget::cellChanged, this,
            &rosterbookDlg::valueCompositeTopChanged);
    connect(tableViewBottom, &QTableWidget::cellChanged, this,
            &rosterbookDlg::valueCompositeGroupChanged);
    connect(tableDevices, &cfg_Table::clipboardDataValid, pushButtonPaste, [this](bool valid) {
        pushButtonPaste->setEnabled(valid && m_editable);
    });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
            &rosterbookDlg::clipboardDataChange);
    connect(pushButtonCopy, &QPushButton::clicked, this, &rosterbookDlg::copySelectedToClipboard);
    connect(pushButtonPaste, &QPushButton::clicked, this, &rosterbookDlg::pasteOptions);
    connect(tableDevices, &QTableWidget::cellDoubleClicked, this, [this](int row, int column) {
        selectDevicetypes(row, column, int(Qt::LeftButton), QPoint());
    });
    applyEditTriggers();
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
    {
        QuietTable quiet(tableViewBottom);
        tableViewBottom->setRowCount(0);
    }
    currentView.clear();
    currentGroup.clear();
    labelViewName->clear();

    const QList<DeviceEntry> devices = document->devices();
    const QList<ViewEntry> views = document->views();
    {
        QuietTable quietDevices(tableDevices);
        QuietTable quietViews(tableViewTop);
        tableDevices->setRowCount(0);
        tableDevices->setRowCount(int(devices.size()));
        for (int r = 0; r < devices.size(); ++r) {
            setRowCells(tableDevices, r, devices.at(r).cells(), devices.at(r).id);
            setTypeIcon(r);
        }
        tableViewTop->setRowCount(0);
        tableViewTop->setRowCount(int(views.size()));
        for (int r = 0; r < views.size(); ++r)
            setRowCells(tableViewTop, r, views.at(r).cells(), views.at(r).id);

        fitColumns(tableDevices, 4);
        fitColumns(tableViewTop, 3);
        if (!devices.isEmpty()) {
            tableDevices->setCurrentCell(0, 0);
            currentDevice = devices.first().id;
        } else {
            currentDevice.clear();
        }
        if (!views.isEmpty())
            tableViewTop->setCurrentCell(0, 0);
    }
    tableDevices->viewport()->update();
    tableViewTop->viewport()->update();
    if (!views.isEmpty())
        viewInstanceChanged(0, 0);
}

bool rosterbookDlg::loadTypes(const QString &path, QString *error)
{
    QStringList ids;
    if (!readTypeIds(path, ids, error))
        return false;
    validTypes = ids;
    m_typesKnown = true;
    refreshTypeIcons();
    return true;
}

void rosterbookDlg::setTypeIcon(int row)
{
    QTableWidgetItem *item = tableDevices->item(row, kTypeColumn);
    if (!item) {
        item = new QTableWidgetItem;
        tableDevices->setItem(row, kTypeColumn, item);
    }
    item->setIcon(typeIsValid(item->text()) ? m_validIcon : m_invalidIcon);
    // Until the type list is known a type typed in would be refused only
    // for want of the list.
    if (m_typesKnown)
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    else
        item->setFlags(item->flags() & ~Qt::ItemIsEditable);
}

void rosterbookDlg::refreshTypeIcons()
{
    QuietTable quiet(tableDevices);
    for (int r = 0; r < tableDevices->rowCount(); ++r)
        setTypeIcon(r);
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
    for (QTableWidget *t : {static_cast<QTableWidget *>(tableDevices),
                            static_cast<QTableWidget *>(tableViewTop),
                            static_cast<QTableWidget *>(tableViewBottom)})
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

bool rosterbookDlg::typeIsValid(QString type)
{
    return validTypes.contains(type);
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
    const bool blocked = tableViewBottom->blockSignals(true);
    if (name != currentView) {
        tableViewBottom->setRowCount(0);
        currentView = name;
        if (document) {
            labelViewName->setText(name);
            const QList<GroupEntry> groups = document->groupsOf(name);
            tableViewBottom->setRowCount(int(groups.size()));
            for (int r = 0; r < groups.size(); ++r)
                setRowCells(tableViewBottom, r, {groups.at(r).id, groups.at(r).instance},
                            groups.at(r).id);
        }
    }
    currentGroup = tableViewBottom->cellText(0, 0);
    tableViewBottom->blockSignals(blocked);
    fitColumns(tableViewBottom, 1);
}

void rosterbookDlg::viewGroupChanged(int row, int column)
{
    Q_UNUSED(column);
    currentGroup = tableViewBottom->cellText(row, 0);
}

// The editing operations come with the editing step of this page; until
// then they change nothing.

void rosterbookDlg::dummy() {}

void rosterbookDlg::selectDevicetypes(int, int, int, const QPoint &) {}

void rosterbookDlg::doStartRename()
{
    qCDebug(lcRosterbook, "doStartRename");
}

void rosterbookDlg::pasteCompositesXMLFragment() {}
void rosterbookDlg::pasteGroupData() {}

bool rosterbookDlg::addGroupToInstanceNodeFromRow(int, QString)
{
    return false;
}

bool rosterbookDlg::addViewNodeFromRow(int)
{
    return false;
}

bool rosterbookDlg::addDeviceNodeFromRow(int)
{
    return false;
}

void rosterbookDlg::pasteDeviceData() {}
void rosterbookDlg::pasteOptions() {}
void rosterbookDlg::copySelectedToClipboard() {}

void rosterbookDlg::clipboardDataChange()
{
    // Paste stays off until the editing step brings the pastes.
    pushButtonPaste->setEnabled(false);
}

void rosterbookDlg::valueCompositeGroupChanged(int, int) {}
void rosterbookDlg::valueCompositeTopChanged(int, int) {}
void rosterbookDlg::doDuplicateInstance() {}
void rosterbookDlg::doDeleteInstance() {}
void rosterbookDlg::doCreateNewInstance() {}
void rosterbookDlg::valueDevicesChanged(int, int) {}

} // namespace rosterbook
