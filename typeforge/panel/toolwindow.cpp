/*
 * Shows the type list held by a TypeListEdit as a sortable two-column tree (id, family) and turns
 * the New Type and Delete buttons into edits of that list. The edit state drives the view: its
 * loaded signal rebuilds the rows, while settleFailed and refused only recheck the buttons. New
 * and Delete call settle on the edit state, change the edit state and the rows together, then emit
 * dirty and the type signals the page listens to. Row selection is reported as typeSelected,
 * except where a QSignalBlocker keeps a change made in code silent.
 */
#include "toolwindow.h"

#include "typeforge/logging.h"
#include "typeforge/records/typelist.h"

#include "config_alarm_utilities/names.h"
#include "sdk/prompt/prompt.h"

#include <QHeaderView>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace typeforge {

namespace {

// A row of the type list, sorted by the locale's collation as the older
// list views sorted text.
class TypeItem : public QTreeWidgetItem
{
public:
    // Compares the cell text of the view's sort column with localeAwareCompare; an item not yet in
    // a view compares by column 0.
    bool operator<(const QTreeWidgetItem &other) const override
    {
        const QTreeWidget *view = treeWidget();
        const int column = view ? view->sortColumn() : 0;
        return QString::localeAwareCompare(text(column), other.text(column)) < 0;
    }
};

} // namespace

toolWindow::toolWindow(QWidget *parent, const char *name, Qt::WindowFlags fl)
    : toolWindowBase(parent, name, fl), m_edit(new TypeListEdit(this)),
      typesDocument(m_edit->typesDocument), families(m_edit->families)
{
    connect(m_edit, &TypeListEdit::settleFailed, this, &toolWindow::updateButtons);
    connect(m_edit, &TypeListEdit::refused, this, &toolWindow::updateButtons);
    connect(m_edit, &TypeListEdit::loaded, this, &toolWindow::showRows);
    // Set before sorting is switched on, so the first sort is by name, ascending.
    lvTypes->header()->setSortIndicator(0, Qt::AscendingOrder);
    lvTypes->setSortingEnabled(true);
    connect(btnDeleteType, &QPushButton::clicked, this, &toolWindow::deleteFile);
    connect(btnNewType, &QPushButton::clicked, this, &toolWindow::newFile);
    // value(0) gives null when nothing is selected, and selectType ignores null.
    connect(lvTypes, &QTreeWidget::itemSelectionChanged, this,
            [this] { selectType(lvTypes->selectedItems().value(0)); });
    updateButtons();
}

toolWindow::~toolWindow() = default;

bool toolWindow::loadTypeList(const QString &path)
{
    return m_edit->load(path);
}

void toolWindow::showRows()
{
    // Only the id outlives the rebuild: clear() deletes the items, and after that the pointer is
    // tested only for whether a row was chosen.
    const QTreeWidgetItem *selected = lvTypes->selectedItems().value(0);
    const QString keep = selected ? selected->text(0) : QString();
    {
        // Without the blocker, clearing and refilling would change the selection and emit
        // typeSelected.
        const QSignalBlocker blocker(lvTypes);
        lvTypes->clear();
        // Sorting is off while the rows go in and back on after, so the list is sorted once rather
        // than on each insertion.
        lvTypes->setSortingEnabled(false);
        // Made first and added in one go: the list takes one insertion.
        QList<QTreeWidgetItem *> rows;
        rows.reserve(m_edit->rows().size());
        for (const TypeRow &row : m_edit->rows())
            rows.append(newRow(row.id, row.family));
        lvTypes->addTopLevelItems(rows);
        lvTypes->setSortingEnabled(true);
    }
    // If the kept id is no longer in the list, selectTypeRow finds nothing and no row is selected.
    if (selected)
        selectTypeRow(keep);
    updateButtons();
}

bool toolWindow::saveTypeList(const QString &path)
{
    return m_edit->save(path);
}

void toolWindow::setHeld(bool held)
{
    m_held = held;
    updateButtons();
}

void toolWindow::updateButtons()
{
    const bool editable = isEditable();
    // The New button's state stands for the last reported editability, so editableChanged is
    // emitted only when it flips, e.g. from true to false when setHeld(false) arrives while the
    // list is loaded.
    const bool was = btnNewType->isEnabled();
    btnNewType->setEnabled(editable);
    btnDeleteType->setEnabled(editable);
    if (was != editable)
        emit editableChanged(editable);
}

QTreeWidgetItem *toolWindow::newRow(const QString &id, const QString &family)
{
    // Owned by lvTypes once added; being a TypeItem, the row sorts by locale collation.
    auto *row = new TypeItem;
    row->setText(0, id);
    row->setText(1, family);
    return row;
}

void toolWindow::addRow(const QString &id, const QString &family)
{
    // With sorting on, the row takes its sorted place at once.
    lvTypes->addTopLevelItem(newRow(id, family));
}

bool toolWindow::selectTypeRow(const QString &id)
{
    const QSignalBlocker blocker(lvTypes);
    // Linear scan; the first row whose id matches exactly (letter case counts) becomes current.
    for (int i = 0; i < lvTypes->topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = lvTypes->topLevelItem(i);
        if (row->text(0) == id) {
            lvTypes->setCurrentItem(row);
            return true;
        }
    }
    return false;
}

QStringList toolWindow::rowIds() const
{
    QStringList ids;
    // In display order, that is, after sorting.
    for (int i = 0; i < lvTypes->topLevelItemCount(); ++i)
        ids << lvTypes->topLevelItem(i)->text(0);
    return ids;
}

QString toolWindow::selectFamily(const QString &id, const QString &current)
{
    // Sorts the shared family list in place, so the choices appear ordered here and later.
    families.sort();
    bool ok = false;
    const QString chosen = zelk::prompt::getItem(
        nullptr, QStringLiteral("Select Family"), QStringLiteral("Select the family for ") + id,
        families, qMax(0, families.indexOf(current)), true, &ok);
    const QString family = ok ? chosen : QString();
    // A family not yet known is added, so later questions offer it.
    if (!families.contains(family))
        families.append(family);
    return family;
}

void toolWindow::newFile()
{
    // Runs before the checks below, so they read the edit state after settling.
    m_edit->settle();
    if (!typesDocument || !isEditable())
        return;
    const QString caption = QStringLiteral("Invalid device type name");
    QString name;
    // Asks again after each rejected name until one passes every check or the user cancels.
    for (;;) {
        bool ok = false;
        name = zelk::prompt::getText(nullptr, QStringLiteral("New Device Type"),
                                     QStringLiteral("Enter a unique device type name."), m_lastName,
                                     &ok);
        if (!ok)
            return;
        // Kept even when the name is rejected, so the next question starts with the text to
        // correct.
        m_lastName = name;
        if (name.isEmpty()) {
            zelk::prompt::warning(this, caption, QStringLiteral("You must enter a name"));
            continue;
        }
        if (m_edit->hasType(name)) {
            zelk::prompt::warning(this, caption, name + QLatin1String(" is already used!"));
            continue;
        }
        // The name becomes the description file's name.
        if (!zelk::isPlainPathSegment(name)) {
            zelk::prompt::warning(this, caption,
                                  name + QLatin1String(" cannot be used as a file name"));
            continue;
        }
        // The .xml suffix counts toward the limit; the message shows at most 40 characters of the
        // name.
        if (!zelk::fileNameFits(name + QLatin1String(".xml"))) {
            // Refused before anything changes: the list would name a type
            // whose description could never be written.
            zelk::prompt::warning(
                this, caption,
                QStringLiteral("The name is too long to be used as a file name: its description "
                               "file %1.xml would have a name of more than %2 bytes.")
                    .arg(name.left(40) + QStringLiteral("..."))
                    .arg(zelk::kFileNameMaxBytes));
            continue;
        }
        break;
    }
    // Cancel here still creates the type, with the empty family.
    const QString family = selectFamily(name, QString());
    {
        // Selecting the row here would announce the type a second time.
        const QSignalBlocker blocker(lvTypes);
        addRow(name, family);
    }
    // The edit state learns of the type once the row exists; dirty and typeCreated follow, and
    // typeSelected comes last, so listeners already know the type.
    m_edit->newType(name, family);
    emit dirty();
    emit typeCreated(name);
    // Silent selection; the one announcement is the emit below.
    selectTypeRow(name);
    emit typeSelected(name);
}

void toolWindow::deleteFile()
{
    m_edit->settle();
    if (!typesDocument || !isEditable())
        return;
    // The tree is in single selection mode, so at most one row is selected.
    QTreeWidgetItem *row = lvTypes->selectedItems().value(0);
    if (!row)
        return;
    const QString id = row->text(0);
    // The edit state drops the type first and dirty follows; typeDeleted is emitted only once the
    // row is gone.
    m_edit->deleteType(id);
    emit dirty();
    {
        // The list moves its current row on to a neighbour and may select
        // it; the page shows no type after a delete, so no row stands
        // chosen (a click on that row then opens its type).
        const QSignalBlocker blocker(lvTypes);
        // Deleting a QTreeWidgetItem also takes it out of its tree.
        delete row;
        lvTypes->clearSelection();
    }
    emit typeDeleted(id);
}

void toolWindow::selectType(QTreeWidgetItem *row)
{
    if (row)
        emit typeSelected(row->text(0));
}

} // namespace typeforge
