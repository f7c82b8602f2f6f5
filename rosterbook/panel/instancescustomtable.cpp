#include "instancescustomtable.h"

#include "rosterbook/logging.h"

#include <QHeaderView>

namespace rosterbook {

instancesCustomTable::instancesCustomTable(QWidget *parent, const char *name)
    : cfg_Table(parent, name), tableName(QString::fromLatin1(name))
{
    verticalHeader()->hide();
    setSortingEnabled(false);   // new rows stay at the end
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { sortColumn(section); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        emit contextMenuRequested(rowAt(at.y()), columnAt(at.x()),
                                  viewport()->mapToGlobal(at));
    });
}

instancesCustomTable::~instancesCustomTable() = default;

void instancesCustomTable::commitOpenEditor()
{
    if (state() != QAbstractItemView::EditingState)
        return;
    // The delegate's editor is a direct child of the viewport.
    const auto children = viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : children) {
        if (!editor->isVisible())
            continue;
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void instancesCustomTable::sortColumn(int column)
{
    sortColumn(column, 1, 1);
}

void instancesCustomTable::sortColumn(int column, int ascending)
{
    sortColumn(column, ascending, 1);
}

void instancesCustomTable::sortColumn(int column, int ascending, int wholeRows)
{
    // QTableWidget always moves whole rows; wholeRows is kept for callers.
    Q_UNUSED(wholeRows);
    int order = ascending;
    if (column == sortedColumn)
        order = sortAscending ? 0 : 1;
    qCDebug(lcRosterbook, "Sorting %s on column %d asc is %d", qUtf8Printable(tableName), column,
            order);
    const Qt::SortOrder qtOrder = order ? Qt::AscendingOrder : Qt::DescendingOrder;
    const bool blocked = blockSignals(true);
    sortItems(column, qtOrder);
    blockSignals(blocked);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, qtOrder);
    sortedColumn = column;
    sortAscending = order;
}

} // namespace rosterbook
