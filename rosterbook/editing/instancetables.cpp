/*
 * Ties the three editor tables to the InstanceList held in document: devices, views, and the
 * groups of the view shown. A load lists the document's devices and views into their models
 * lazily, then marks each device's type against the loaded type list. Cell edits, new, delete,
 * duplicate and paste change a model row and the matching element together, then call markDirty.
 * Each row is keyed by its element id, kept as the row id, and currentDevice, currentView and
 * currentGroup follow renames. The group table holds the groups of currentView: showView refills
 * it and forgetView empties it.
 */
#include "instancetables.h"

#include "rosterbook/logging.h"
#include "rosterbook/records/naming.h"
#include "rosterbook/records/rows.h"

#include "config_alarm_utilities/clipboardtext.h"

#include <QDomDocument>

#include <algorithm>
#include <vector>

namespace rosterbook {

namespace {

using Row = InstanceTableModel::Row;

// A row of a table: its cells (the table's columns; empty past the cells
// given) and the id of its element.
Row tableRow(const InstanceTableModel *model, const QStringList &cells, const QString &id)
{
    // For example, cells {"a"} in a 2-column table become {"a", ""}, and cells past the column
    // count are dropped.
    Row row;
    row.cells = cells.mid(0, model->columnCount());
    while (row.cells.size() < model->columnCount())
        row.cells.append(QString());
    row.id = id;
    return row;
}

InstanceTableModel *makeModel(QObject *parent, const QStringList &labels)
{
    auto *model = new InstanceTableModel(parent);
    // The columns are set before the labels, so setColumnLabels finds the counts equal and only
    // refreshes the headers.
    model->setColumns(int(labels.size()));
    model->setColumnLabels(labels);
    return model;
}

} // namespace

InstanceTables::InstanceTables(QObject *parent)
    : QObject(parent),
      m_devices(makeModel(this, {"id", "alt id", "type", "device", "offset", "complex", "Ref-misc",
                                 "location", "composite"})),
      m_views(makeModel(this, {"id", "alt id", "type", "location", "composite"})),
      m_groups(makeModel(this, {"id", "instance"}))
{
    // The key lists follow the column order. Device columns 3–6 map to ref1–ref4, and those four
    // cells are joined into the one ref attribute (see refOfRow).
    deviceAttributeKeys = QStringList{"id",   "alt_id", "type",     "ref1",     "ref2",
                                      "ref3", "ref4",   "location", "composite"};
    groupAttributeKeys = QStringList{"id", "instance"};
    // Only the device table carries a type mark, in kTypeColumn. The icons given here are null.
    m_devices->setMarkColumn(kTypeColumn, QIcon(), QIcon());
}

InstanceTables::~InstanceTables() = default;

InstanceTableModel *InstanceTables::model(Table table) const
{
    // Groups, and any other value, fall through to m_groups.
    switch (table) {
    case Devices:
        return m_devices;
    case Views:
        return m_views;
    case Groups:
        break;
    }
    return m_groups;
}

// --- files ----------------------------------------------------------------------

bool InstanceTables::loadInstances(const QString &path, QString *error)
{
    // The new list replaces the held one, and the tables are refilled even when load reports
    // failure. Its result is returned only after the refill.
    auto list = std::make_unique<InstanceList>();
    const bool ok = list->load(path, error);
    document = std::move(list);
    fillTables();
    return ok;
}

void InstanceTables::fillTables()
{
    // The groups shown always belong to the list now held.
    forgetView();
    m_refusedTypes.clear();
    // The rows are read from the listing as they are shown.
    auto devices = std::make_shared<ListedRows>();
    auto views = std::make_shared<ListedRows>();
    document->listRows(*devices, *views);
    m_devices->setListedRows(std::move(devices));
    refreshTypeMarks();
    m_views->setListedRows(std::move(views));
    currentDevice = m_devices->rowCount() > 0 ? m_devices->rowId(0) : QString();
    if (m_views->rowCount() > 0)
        viewRowMadeCurrent(0);
}

// If the type file cannot be read, false is returned and the type list, marks and refused types
// stay as they were.
bool InstanceTables::loadTypes(const QString &path, QString *error)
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
        for (int r = 0; r < m_devices->rowCount(); ++r) {
            const QString id = m_devices->rowId(r);
            // value(0) is the first element of the id. With none, it is a null QDomElement whose
            // attribute() gives an empty string.
            if (m_refusedTypes.contains(id) && document)
                m_devices->setText(r, kTypeColumn,
                                   document->instancesNamed(id).value(0).attribute(
                                       QStringLiteral("type")));
        }
        m_refusedTypes.clear();
    }
    refreshTypeMarks();
    return true;
}

// With no list held, *written is set false and an error names the path.
bool InstanceTables::save(const QString &path, QString *error, bool *written)
{
    if (!document) {
        if (written)
            *written = false;
        if (error)
            *error = QStringLiteral("%1: no instance list is held").arg(path);
        return false;
    }
    return document->save(path, error, written);
}

bool InstanceTables::reloadKeepingEdits(const QString &path, QString *error)
{
    // A list never loaded is simply loaded.
    if (!document || !document->isLoaded())
        return loadInstances(path, error);
    // fillTables forgets the shown view, so its name is kept here. It is shown again only while an
    // element of that name still exists, which is when the name is not unique.
    const QString shown = currentView;
    if (!document->reapplyOnto(path, error))
        return false;
    fillTables();
    if (!shown.isEmpty() && !document->instanceNameIsUnique(shown))
        showView(shown);
    return true;
}

void InstanceTables::editsApplied()
{
    if (document)
        document->markApplied();
}

// --- names and types --------------------------------------------------------------

bool InstanceTables::instanceNameIsUnique(const QString &name) const
{
    // With no list held, every name counts as taken.
    return document && document->instanceNameIsUnique(name);
}

// Compares only against the group rows shown, so uniqueness holds within the view shown.
bool InstanceTables::groupNameIsUnique(const QString &name) const
{
    for (int r = 0; r < m_groups->rowCount(); ++r) {
        if (m_groups->text(r, 0) == name)
            return false;
    }
    return true;
}

// Below 8 types the list is scanned, and from 8 the set built from that list is used. For example,
// 5 types use contains() on the list and 20 use the set.
bool InstanceTables::typeListed(const QStringList &types, const QSet<zelk::NameKey> &set,
                                const QString &type)
{
    return types.size() < 8 ? types.contains(type) : set.contains(type);
}

bool InstanceTables::typeIsValid(const QString &type) const
{
    // The set is rebuilt only when validTypes is no longer the list it was built from. m_typeSetOf
    // is an implicitly shared copy, so its data pointer matches validTypes until validTypes is
    // replaced or changed. Those members change inside a const method.
    if (validTypes.size() >= 8
        && (m_typeSetOf.constData() != validTypes.constData()
            || m_typeSetOf.size() != validTypes.size())) {
        m_typeSet.clear();
        m_typeSet.reserve(validTypes.size());
        for (const QString &t : std::as_const(validTypes))
            m_typeSet.insert(t);
        m_typeSetOf = validTypes;
    }
    return typeListed(validTypes, m_typeSet, type);
}

void InstanceTables::setTypeMark(int row)
{
    // Until the type list is known a type typed in would be refused only
    // for want of the list.
    m_devices->setMark(row,
                       typeIsValid(m_devices->text(row, kTypeColumn))
                           ? InstanceTableModel::Mark::Valid
                           : InstanceTableModel::Mark::Invalid,
                       !m_typesKnown);
}

void InstanceTables::refreshTypeMarks()
{
    // Rows not read yet are marked when read, by the type list of now.
    typeIsValid(QString());   // the set of the list now
    // The list and set are captured by value, so rows still pending keep the test of this moment
    // even if validTypes changes before they are read.
    m_devices->markAll([types = validTypes, set = m_typeSet](
                           const QString &type) { return typeListed(types, set, type); },
                       !m_typesKnown);
}

// --- the view shown -------------------------------------------------------------

void InstanceTables::showView(const QString &name)
{
    // The old groups are cleared first. With no list held, the table stays empty but currentView
    // is still set and groupsShown(true) is emitted.
    m_groups->setRowTotal(0);
    currentView = name;
    if (document) {
        std::vector<Row> rows;
        for (const GroupEntry &g : document->groupsOf(name))
            rows.push_back(tableRow(m_groups, {g.id, g.instance}, g.id));
        m_groups->setRows(std::move(rows));
    }
    // The first group row's name becomes current, or an empty string when the view has no groups.
    currentGroup = m_groups->text(0, 0);
    emit groupsShown(true);
}

void InstanceTables::forgetView()
{
    m_groups->setRowTotal(0);
    currentView.clear();
    currentGroup.clear();
    emit groupsShown(false);
}

void InstanceTables::viewRowMadeCurrent(int row)
{
    // Choosing the row of the view already shown does not refill the groups. It only resets the
    // current group to the first row.
    const QString name = m_views->text(row, 0);
    if (name != currentView) {
        showView(name);
        return;
    }
    currentGroup = m_groups->text(0, 0);
    emit groupsShown(true);
}

// --- rows and elements ------------------------------------------------------------

int InstanceTables::appendRow(Table table, const QStringList &cells, const QString &id, bool mark)
{
    InstanceTableModel *m = model(table);
    const int row = m->appendRow(tableRow(m, cells, id));
    // Only device rows carry marks. With mark false the row gets no mark, and its cell is locked
    // only while the type list is unknown.
    if (table == Devices) {
        if (mark)
            setTypeMark(row);
        else
            m->setMark(row, InstanceTableModel::Mark::None, !m_typesKnown);
    }
    return row;
}

QString InstanceTables::refOfRow(int row) const
{
    // Joins the four reference cells, columns 3–6, into one ref value.
    return joinRef(m_devices->text(row, 3), m_devices->text(row, 4), m_devices->text(row, 5),
                   m_devices->text(row, 6));
}

bool InstanceTables::addDeviceNodeFromRow(int row)
{
    if (!document || !document->isLoaded())
        return false;
    // composite is always written as no for a device, while views get yes. The composite cell is
    // not read.
    QDomElement e = document->newInstanceElement();
    e.setAttribute(QStringLiteral("id"), m_devices->text(row, 0));
    e.setAttribute(QStringLiteral("alt_id"), m_devices->text(row, 1));
    e.setAttribute(QStringLiteral("type"), m_devices->text(row, 2));
    e.setAttribute(QStringLiteral("ref"), refOfRow(row));
    e.setAttribute(QStringLiteral("location"), m_devices->text(row, 7));
    e.setAttribute(QStringLiteral("composite"), QStringLiteral("no"));
    document->appendInstance(e);
    return true;
}

bool InstanceTables::addViewNodeFromRow(int row)
{
    if (!document || !document->isLoaded())
        return false;
    QDomElement e = document->newInstanceElement();
    e.setAttribute(QStringLiteral("id"), m_views->text(row, 0));
    e.setAttribute(QStringLiteral("type"), m_views->text(row, 2));
    e.setAttribute(QStringLiteral("alt_id"), m_views->text(row, 1));
    e.setAttribute(QStringLiteral("location"), m_views->text(row, 3));
    e.setAttribute(QStringLiteral("composite"), QStringLiteral("yes"));
    document->appendInstance(e);
    return true;
}

bool InstanceTables::addGroupNodeFromRow(int row, const QString &view)
{
    if (!document || !document->isLoaded())
        return false;
    // The group goes into the named view with the row's id and instance cells.
    document->appendGroup(view, m_groups->text(row, 0), m_groups->text(row, 1));
    return true;
}

// --- cell edits ---------------------------------------------------------------------

InstanceTables::Edit InstanceTables::deviceCellEdited(int row, int column)
{
    // Runs after the model already holds the new text, and reports whether the element took it. A
    // taken name in column 0 gives Refused, with the cell left as typed.
    if (row < 0 || row >= m_devices->rowCount())
        return Edit::Ignored;
    const QString id = m_devices->rowId(row);
    const QString text = m_devices->text(row, column);
    QString key;
    switch (column) {
    case 0:
        if (!instanceNameIsUnique(text))
            return Edit::Refused;
        key = QStringLiteral("id");
        break;
    case 1:
        key = QStringLiteral("alt_id");
        break;
    case kTypeColumn:
        // The mark is set before the validity check, so a type not in the list shows the cross
        // even though it is not stored. Its id goes into m_refusedTypes, so loadTypes can put the
        // stored type back.
        setTypeMark(row);
        if (!typeIsValid(text)) {
            m_refusedTypes.insert(id);
            return Edit::NotStored;   // shown with the cross, not stored
        }
        m_refusedTypes.remove(id);
        key = QStringLiteral("type");
        break;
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
    // With no loaded list, the edit is Ignored, after any mark update above.
    if (!document || !document->isLoaded())
        return Edit::Ignored;
    if (!key.isEmpty()) {
        // Editing any of columns 3–6 rewrites ref from all four cells. For example, a change in
        // column 5 stores refOfRow(row), not the single cell.
        const QString value = key == QLatin1String("ref") ? refOfRow(row) : text;
        // Only a rename that the document accepted moves the row id, currentDevice, and any
        // refused-type entry to the new name.
        if (document->setInstanceAttribute(id, key, value) && column == 0) {
            // The row now stands for the element under its new name.
            m_devices->setRowId(row, text);
            if (currentDevice == id)
                currentDevice = text;
            if (m_refusedTypes.remove(id))
                m_refusedTypes.insert(text);
        }
    }
    // Every edit that gets this far marks the list dirty, the composite column included.
    markDirty();
    return Edit::Stored;
}

InstanceTables::Edit InstanceTables::setDeviceType(int row, const QString &type)
{
    if (row < 0 || row >= m_devices->rowCount())
        return Edit::Ignored;
    markDirty();
    // Writes the type cell, then goes through the same path as a typed edit, including its refusal
    // handling.
    m_devices->setText(row, kTypeColumn, type);
    return deviceCellEdited(row, kTypeColumn);
}

InstanceTables::Edit InstanceTables::viewCellEdited(int row, int column)
{
    if (row < 0 || row >= m_views->rowCount())
        return Edit::Ignored;
    const QString id = m_views->rowId(row);
    const QString text = m_views->text(row, column);
    static const QStringList keys{QStringLiteral("id"), QStringLiteral("alt_id"),
                                  QStringLiteral("type"), QStringLiteral("location")};
    // value() gives an empty key for column 4 (composite) and beyond, so those edits store
    // nothing.
    const QString key = keys.value(column);
    if (column == 0 && !instanceNameIsUnique(text))
        return Edit::Refused;
    if (!document || !document->isLoaded())
        return Edit::Ignored;
    if (!key.isEmpty() && document->setInstanceAttribute(id, key, text) && column == 0) {
        m_views->setRowId(row, text);
        if (currentView == id)
            currentView = text;
    }
    markDirty();
    return Edit::Stored;
}

InstanceTables::Edit InstanceTables::groupCellEdited(int row, int column)
{
    if (row < 0 || row >= m_groups->rowCount())
        return Edit::Ignored;
    // Uniqueness is checked against the other rows of the shown view only.
    const QString id = m_groups->rowId(row);
    const QString text = m_groups->text(row, column);
    if (column == 0) {
        // Group names stay unique within their view.
        for (int r = 0; r < m_groups->rowCount(); ++r) {
            if (r != row && m_groups->text(r, 0) == text)
                return Edit::Refused;
        }
    }
    const QString key = groupAttributeKeys.value(column);
    if (!document || !document->isLoaded())
        return Edit::Ignored;
    // setGroupAttribute reports a count. Only a positive count in column 0 leads to renaming the
    // rows, the row ids and currentGroup.
    if (!key.isEmpty() && document->setGroupAttribute(currentView, id, key, text) > 0
        && column == 0) {
        // Every group of the old name in the view is renamed: so are the
        // rows that stand for them.
        for (int r = 0; r < m_groups->rowCount(); ++r) {
            if (m_groups->rowId(r) == id) {
                m_groups->setText(r, 0, text);
                m_groups->setRowId(r, text);
            }
        }
        if (currentGroup == id)
            currentGroup = text;
    }
    markDirty();
    return Edit::Stored;
}

// --- new, delete, duplicate ---------------------------------------------------------

int InstanceTables::newRow(Table table)
{
    if (!canEdit())
        return -1;
    // freeName reports a count of refused names for the instance name. The group name's search
    // starts one past that count.
    int refused = 0;
    const QString name = freeName(
        QStringLiteral("New_Instance"), [this](const QString &n) { return instanceNameIsUnique(n); },
        1, &refused);
    int row = -1;
    switch (table) {
    case Devices:
        // Device rows start without a mark. View rows take appendRow's default.
        row = appendRow(Devices, {name}, name, false);
        addDeviceNodeFromRow(row);
        currentDevice = name;
        break;
    case Views:
        row = appendRow(Views, {name}, name);
        addViewNodeFromRow(row);
        break;
    case Groups:
        // With no view shown, no row is made and -1 is returned, though markDirty still runs.
        if (currentView.isEmpty()) {
            qCDebug(lcRosterbook, "rosterbook: no view is shown to take a new group");
            break;
        }
        {
            const QString group = freeName(
                QStringLiteral("New_Group"),
                [this](const QString &n) { return groupNameIsUnique(n); }, refused + 1);
            row = appendRow(Groups, {group, QString()}, group);
            addGroupNodeFromRow(row, currentView);
        }
        break;
    }
    markDirty();
    return row;
}

void InstanceTables::deleteRows(Table table, const QList<int> &rows,
                                const std::function<void(const QList<int> &)> &removeRows)
{
    if (!canEdit())
        return;
    // Ids are read from the rows before anything is removed. Each element is removed by id before
    // its row goes.
    if (table == Devices || table == Views) {
        InstanceTableModel *m = model(table);
        QStringList names;
        for (int r : rows) {
            names.append(m->rowId(r));
            document->removeInstance(names.last());
        }
        // removeRows lets the caller remove the rows itself. The model path needs rows that are
        // ascending with no repeats (see removeRowsAt).
        if (removeRows)
            removeRows(rows);
        else
            m->removeRowsAt(rows);
        showRemainsOf(names);
    } else if (!currentView.isEmpty()) {
        for (int r : rows)
            document->removeGroup(currentView, m_groups->rowId(r));
        // A group goes by its id, the first of the id in the view: where the
        // file repeats an id that need not be the row picked, so the table
        // is filled again from what the view holds now.
        showView(currentView);
    }
    markDirty();
}

void InstanceTables::showRemainsOf(const QStringList &names)
{
    // An instance goes by its id, the first element of it: where the file
    // repeats an id that need not be the row picked (nor even a row of the
    // same table), so the rows of an id the list still holds are made
    // again from its elements. Most ids stand once: nothing to do then.
    QStringList left;
    // left keeps each removed name at most once, and only while the list still holds an element of
    // it. For example, with two device elements named A shown at rows 2 and 7, deleting row 7
    // removes A's first element and row 7. Row 2 is then refilled from the remaining element.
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
        const auto rowsOf = [&leftSet](const InstanceTableModel *m) {
            QHash<QString, QList<int>> at;
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString id = m->rowId(r);
                if (leftSet.contains(id))
                    at[id].append(r);
            }
            return at;
        };
        const QHash<QString, QList<int>> deviceRows = rowsOf(m_devices);
        const QHash<QString, QList<int>> viewRows = rowsOf(m_views);
        QList<int> dropDevices;
        QList<int> dropViews;
        // The elements' cells over the id's rows in table order; a row
        // appended for each element more, the rows left over dropped.
        const auto refill = [this](Table table, const QList<int> &rows,
                                   const QList<QStringList> &cells, QList<int> &drop) {
            // The id's rows are overwritten in order, one per element. An element with no row gets
            // an appended row, and rows with no element are queued for dropping.
            InstanceTableModel *m = model(table);
            for (qsizetype i = 0; i < cells.size(); ++i) {
                const QStringList &row = cells.at(i);
                if (i >= rows.size()) {
                    appendRow(table, row, row.value(0));
                    continue;
                }
                for (int c = 0; c < row.size(); ++c)
                    m->setText(rows.at(i), c, row.at(c));
                if (table == Devices)
                    setTypeMark(rows.at(i));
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
            refill(Devices, deviceRows.value(name), cells, dropDevices);
            cells.clear();
            for (const ViewEntry &v : std::as_const(views))
                cells.append(v.cells());
            refill(Views, viewRows.value(name), cells, dropViews);
            // The shown view survives only if an element of its name is still a view.
            shownLeft = shownLeft || (name == currentView && !views.isEmpty());
        }
        // Rows appended come after every row dropped.
        const auto dropRows = [](InstanceTableModel *m, QList<int> &drop) {
            // Rows are removed from the highest index down, so each earlier index in the list
            // stays valid.
            std::sort(drop.begin(), drop.end());
            for (auto it = drop.crbegin(); it != drop.crend(); ++it)
                m->removeRowAt(*it);
        };
        dropRows(m_devices, dropDevices);
        dropRows(m_views, dropViews);
    }
    if (!currentView.isEmpty() && names.contains(currentView)) {
        // The groups shown may have belonged to an element deleted.
        if (shownLeft)
            showView(currentView);
        else
            forgetView();
    }
}

void InstanceTables::duplicateRows(Table table, const QList<int> &rows)
{
    if (!canEdit())
        return;
    // Copies are collected before any row is appended, so the row indexes in rows still name the
    // original rows while their cells are read.
    const auto instanceFree = [this](const QString &n) { return instanceNameIsUnique(n); };
    if (table == Devices) {
        std::vector<deviceRow> copies;
        for (int r : rows) {
            const QString name = m_devices->rowId(r);
            const QString copy = copyName(name, instanceFree);
            const auto cell = [&](int c) { return m_devices->text(r, c); };
            // The composite cell is not copied: the appended row gets no. The last copy becomes
            // the current device.
            copies.emplace_back(copy, cell(1), cell(2), cell(3), cell(4), cell(5), cell(6), cell(7));
            document->duplicateInstance(name, copy);
        }
        for (const deviceRow &d : copies) {
            appendRow(Devices,
                      {d.name, d.altId, d.type, d.device, d.offset, d.complex, d.refMisc,
                       d.location, QStringLiteral("no")},
                      d.name);
        }
        if (!copies.empty())
            currentDevice = copies.back().name;
    } else if (table == Views) {
        std::vector<viewRow> copies;
        for (int r : rows) {
            const QString name = m_views->rowId(r);
            const QString copy = copyName(name, instanceFree);
            copies.emplace_back(copy, m_views->text(r, 1), m_views->text(r, 2),
                                m_views->text(r, 3));
            document->duplicateInstance(name, copy);
        }
        // The group table and currentView stay on the view shown.
        for (const viewRow &v : copies)
            appendRow(Views, {v.name, v.altId, v.type, v.location, QStringLiteral("yes")}, v.name);
    } else if (!currentView.isEmpty()) {
        std::vector<groupRow> copies;
        QSet<QString> made;
        // groupNameIsUnique sees only table rows, which are appended after this loop. made keeps
        // two copies made in the same pass from taking the same name.
        const auto groupFree = [&](const QString &n) {
            return !made.contains(n) && groupNameIsUnique(n);
        };
        for (int r : rows) {
            const QString name = m_groups->rowId(r);
            const QString copy = copyName(name, groupFree);
            made.insert(copy);
            copies.emplace_back(copy, m_groups->text(r, 1));
            document->duplicateGroup(currentView, name, copy);
        }
        for (const groupRow &g : copies)
            appendRow(Groups, {g.name, g.instance}, g.name);
    }
    markDirty();
}

// --- clipboard ----------------------------------------------------------------------

bool InstanceTables::clipboardTextPastable(const QString &text)
{
    // A text that is empty or over the cap is refused. Well-formed XML is pastable only with an
    // instances root; text that is not well-formed falls through to the tab test.
    if (text.isEmpty() || text.size() > zelk::kClipboardCap)
        return false;
    if (zelk::mayBeXmlClipboard(text)) {
        QDomDocument doc;
        if (doc.setContent(text, true))
            return doc.documentElement().tagName() == QLatin1String("instances");
    }
    // The first non-blank line decides. For example, "a\tb\r\n" is pastable and "a b" is not.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line.remove(QLatin1Char('\r'));
        if (!line.isEmpty())
            return line.contains(QLatin1Char('\t'));
    }
    return false;
}

QList<QStringList> InstanceTables::clipboardRows(QString text)
{
    QList<QStringList> rows;
    if (text.size() > zelk::kClipboardCap) {
        qCDebug(lcRosterbook, "rosterbook: the clipboard text is too long to paste");
        return rows;
    }
    // Carriage returns are removed and blank lines skipped. Each line splits on tabs keeping empty
    // cells, so "x\t\ty" gives {"x","","y"}.
    text.remove(QLatin1Char('\r'));
    const QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines)
        rows.append(line.split(QLatin1Char('\t'), Qt::KeepEmptyParts));
    // The whole paste is dropped when the first line has fewer than 2 cells. Later lines may hold
    // one cell, and split always gives every line at least one cell.
    if (rows.isEmpty() || rows.first().size() < 2)
        rows.clear();
    return rows;
}

QString InstanceTables::viewsClipboardText(const QList<int> &rows) const
{
    QList<QDomElement> views;
    if (document) {
        // Every element of each row's id goes into the fragment.
        for (int r : rows)
            views += document->instancesNamed(m_views->rowId(r));
    }
    return zelk::XmlDocument::viewFragmentText(views);
}

QStringList InstanceTables::pasteDevices(const QString &text, bool *any)
{
    QStringList skipped;
    if (any)
        *any = false;
    if (!canEdit())
        return skipped;
    // *any reports whether the text gave any rows, even if every row is later skipped.
    const QList<QStringList> lines = clipboardRows(text);
    if (any)
        *any = !lines.isEmpty();
    // The first row of each pasted name, found when first needed (one
    // walk over the rows; keyed with the plain hash of zelk::NameKey).
    QSet<zelk::NameKey> pasted;
    pasted.reserve(lines.size());
    for (const QStringList &cells : lines)
        pasted.insert(cells.first());
    QHash<zelk::NameKey, int> rowOf;
    bool rowsFound = false;
    for (QStringList cells : lines) {
        cells = cells.mid(0, kDeviceColumns);
        const QString name = cells.first();
        // A new name becomes a row and an element. Once the lookup exists, new rows are added to
        // it, so a later line with the same name updates the row just made.
        if (instanceNameIsUnique(name)) {
            const int row = appendRow(Devices, cells, name);
            addDeviceNodeFromRow(row);
            if (rowsFound)
                rowOf.insert(name, row);
            continue;
        }
        // A name taken by a view is reported as skipped. A name taken by a device is updated in
        // place.
        if (document->isViewNamed(name)) {
            skipped << QStringLiteral("%1: a view has this name").arg(name);
            continue;
        }
        if (!rowsFound) {
            rowsFound = true;
            rowOf.reserve(pasted.size());
            // The walk runs from the last row up, and insert overwrites. Each pasted name
            // therefore ends on its lowest row, and only names in the paste are indexed.
            for (int r = m_devices->rowCount() - 1; r >= 0; --r) {
                QString id = m_devices->rowId(r);
                if (pasted.contains(id))
                    rowOf.insert(std::move(id), r);
            }
        }
        const int row = rowOf.value(name, -1);
        // A taken name with no row in the table is skipped without a message.
        if (row < 0)
            continue;
        bool refChanged = false;
        for (int k = 0; k < cells.size(); ++k) {
            m_devices->setText(row, k, cells.at(k));
            const QString key = deviceAttributeKeys.value(k);
            if (key == QLatin1String("alt_id") || key == QLatin1String("type")
                || key == QLatin1String("location"))
                document->setEveryInstanceAttribute(name, key, cells.at(k));
            else if (key.startsWith(QLatin1String("ref")))
                refChanged = true;
        }
        setTypeMark(row);   // once the cells are in
        if (refChanged)
            document->setEveryInstanceAttribute(name, QStringLiteral("ref"), refOfRow(row));
    }
    if (!lines.isEmpty())
        markDirty();
    return skipped;
}

void InstanceTables::pasteGroups(const QString &text)
{
    if (!canEdit())
        return;
    if (currentView.isEmpty()) {
        qCDebug(lcRosterbook, "rosterbook: no view is shown to take pasted groups");
        return;
    }
    const QList<QStringList> lines = clipboardRows(text);
    for (QStringList cells : lines) {
        cells = cells.mid(0, kGroupColumns);
        const QString name = cells.first();
        // A new name becomes a row and a group of the shown view.
        if (groupNameIsUnique(name)) {
            const int row = appendRow(Groups, cells, name);
            addGroupNodeFromRow(row, currentView);
            continue;
        }
        bool inView = false;
        for (const GroupEntry &g : document->groupsOf(currentView))
            inView = inView || g.id == name;
        // The rows of that id all take the pasted cells. With two or more cells, the instance is
        // written to the view's group as well.
        if (!inView)
            continue;   // a row without its element stays as it was
        for (int r = 0; r < m_groups->rowCount(); ++r) {
            if (m_groups->rowId(r) != name)
                continue;
            for (int k = 0; k < cells.size(); ++k)
                m_groups->setText(r, k, cells.at(k));
        }
        if (cells.size() > 1)
            document->setGroupAttribute(currentView, name, QStringLiteral("instance"),
                                        cells.at(1));
    }
    if (!lines.isEmpty())
        markDirty();
}

QStringList InstanceTables::pasteViews(const QString &text)
{
    QStringList skipped;
    // Only text that looks like XML and parses with an instances root is read. Only instance
    // children are considered.
    if (!canEdit() || !zelk::mayBeXmlClipboard(text))
        return skipped;
    QDomDocument fragment;
    if (!fragment.setContent(text, true))
        return skipped;
    const QDomElement root = fragment.documentElement();
    if (root.tagName() != QLatin1String("instances")) {
        qCDebug(lcRosterbook, "ITS the wrong XML type");
        return skipped;
    }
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
        // A new name appends the pasted element itself and a row for it.
        if (instanceNameIsUnique(name)) {
            document->appendInstance(e);
            appendRow(Views, cells, name);
            continue;
        }
        // A name taken by a device is skipped. A view's element is replaced and its rows take the
        // new alt id, type and location.
        if (!document->isViewNamed(name)) {
            skipped << QStringLiteral("%1: a device has this name").arg(name);
            continue;
        }
        document->replaceInstance(name, e);
        for (int r = 0; r < m_views->rowCount(); ++r) {
            if (m_views->rowId(r) != name)
                continue;
            for (int c = 1; c <= 3; ++c)
                m_views->setText(r, c, cells.at(c));
        }
        shownReplaced = shownReplaced || name == currentView;
    }
    // The shown view's groups are read again, because the replacing element may hold different
    // groups.
    if (shownReplaced)
        showView(currentView);
    markDirty();
    return skipped;
}

} // namespace rosterbook
