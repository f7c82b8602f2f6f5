#include "modulelistview.h"

#include "rename_delegate.h"

#include "config_alarm_utilities/names.h"

#include <QHeaderView>
#include <QTimer>

namespace zelk {

namespace {
// Bit c set: the row's cell in column c may be renamed.
constexpr int kRenameRole = Qt::UserRole + 17;
constexpr int kMaxColumns = 32;

// A module file's row: sorted by the texts of the sort column as the
// standard row compares two texts (by the user's locale), read in place
// instead of converted for each comparison (a folder's thousands of rows
// are sorted when it is listed). Anything but two texts is compared the
// standard way.
class ModuleRow : public QTreeWidgetItem
{
public:
    explicit ModuleRow(const QStringList &texts) : QTreeWidgetItem(texts) {}

    bool operator<(const QTreeWidgetItem &other) const override
    {
        const QTreeWidget *view = treeWidget();
        const int column = view ? view->sortColumn() : 0;
        const QVariant mine = data(column, Qt::DisplayRole);
        const QVariant theirs = other.data(column, Qt::DisplayRole);
        if (mine.typeId() != QMetaType::QString || theirs.typeId() != QMetaType::QString)
            return QTreeWidgetItem::operator<(other);
        return QString::localeAwareCompare(*static_cast<const QString *>(mine.constData()),
                                           *static_cast<const QString *>(theirs.constData()))
            < 0;
    }
};
}

ModuleListView::ModuleListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    zelk::RenameDelegate::Hooks hooks;
    hooks.mayRename = [this](const QModelIndex &cell) {
        return renameEnabled(itemFromIndex(cell), cell.column());
    };
    hooks.write = [this](QAbstractItemModel *model, const QModelIndex &cell, const QString &text) {
        // The list's own text change is not a rename.
        const QSignalBlocker blocker(this);
        model->setData(cell, text, Qt::EditRole);
    };
    hooks.renamed = [this](const QModelIndex &cell, const QString &text) {
        if (QTreeWidgetItem *row = itemFromIndex(cell))
            emit itemRenamed(row, cell.column(), text);
    };
    hooks.highlightRole = HighlightRole;
    m_delegate = new zelk::RenameDelegate(this, std::move(hooks));
    setItemDelegate(m_delegate);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = itemAt(pos);
        emit contextMenuRequested(row, viewport()->mapToGlobal(pos), row ? columnAt(pos.x()) : -1);
    });
}

ModuleListView::~ModuleListView()
{
    m_delegate->detach();
}

void ModuleListView::setRenameEnabled(QTreeWidgetItem *row, bool enabled)
{
    setRenameEnabled(row, 0, enabled);
}

QTreeWidgetItem *ModuleListView::addModuleRow(const QString &displayName, const QString &path)
{
    auto *row = new ModuleRow({displayName, lastPathSegment(path)});
    row->setData(0, PathRole, path);
    // As setRenameEnabled(row, 0, true) leaves it, without reading back
    // what a new row does not have (a folder delivers thousands).
    row->setData(0, kRenameRole, 1u);
    row->setFlags(row->flags() | Qt::ItemIsEditable);
    const QSignalBlocker blocker(this);
    addTopLevelItem(row);
    return row;
}

QTreeWidgetItem *ModuleListView::moduleRowOf(const QString &path) const
{
    for (int i = 0; i < topLevelItemCount(); ++i) {
        QTreeWidgetItem *row = topLevelItem(i);
        if (modulePathOf(row) == path)
            return row;
    }
    return nullptr;
}

QString ModuleListView::modulePathOf(const QTreeWidgetItem *row)
{
    return row ? row->data(0, PathRole).toString() : QString();
}

void ModuleListView::setRenameEnabled(QTreeWidgetItem *row, int column, bool enabled)
{
    if (!row || column < 0 || column >= kMaxColumns)
        return;
    uint columns = row->data(0, kRenameRole).toUInt();
    if (enabled)
        columns |= 1u << column;
    else
        columns &= ~(1u << column);
    row->setData(0, kRenameRole, columns);
    row->setFlags(columns ? row->flags() | Qt::ItemIsEditable : row->flags() & ~Qt::ItemIsEditable);
}

bool ModuleListView::renameEnabled(const QTreeWidgetItem *row, int column)
{
    return row && column >= 0 && column < kMaxColumns
        && (row->data(0, kRenameRole).toUInt() >> column & 1u);
}

bool ModuleListView::startRename(QTreeWidgetItem *row, int column)
{
    if (!row || row->treeWidget() != this || !renameEnabled(row, column))
        return false;
    scrollToItem(row);
    editItem(row, column);
    return isRenaming();
}

void ModuleListView::startRenameLater(QTreeWidgetItem *row, int column)
{
    if (row && row->treeWidget() == this)
        startRenameLater(QPersistentModelIndex(indexFromItem(row, column)));
}

void ModuleListView::startRenameLater(const QPersistentModelIndex &cell)
{
    if (!cell.isValid() || cell.model() != model())
        return;
    QTimer::singleShot(0, this, [this, cell] {
        if (cell.isValid())
            startRename(itemFromIndex(cell), cell.column());
    });
}

bool ModuleListView::isRenaming() const
{
    return m_delegate->editing();
}

} // namespace zelk
