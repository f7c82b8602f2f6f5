/*
 * Implements the table view over an InstanceTableModel with the cell calls of a table widget. A
 * Cell handle keeps only a table and a row and column, and reads or writes through whatever model
 * the table shows at the time of the call. The constructor wires the view's own signals (clicks,
 * context menu, clipboard) once, while connectRows wires the ones tied to the model and its
 * selection model and is run again by setRows each time the model is replaced. Header clicks reach
 * sortColumn, which flips the order on repeated clicks and sorts with the table's signals blocked.
 */
#include "instancescustomtable.h"

#include "rosterbook/logging.h"

#include "widgets/cfg_table.h"
#include "widgets/column_widths.h"
#include "widgets/plain_text_delegate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>

#include <algorithm>

namespace rosterbook {

// False for a null table and for any row or column outside the table's current counts, so a handle
// goes invalid once its row is removed.
instancesCustomTable::Cell::operator bool() const
{
    return m_table && m_row >= 0 && m_row < m_table->rowCount() && m_column >= 0
           && m_column < m_table->columnCount();
}

QString instancesCustomTable::Cell::text() const
{
    return m_table->cellText(m_row, m_column);
}

void instancesCustomTable::Cell::setText(const QString &text) const
{
    m_table->setCellText(m_row, m_column, text);
}

QIcon instancesCustomTable::Cell::icon() const
{
    return m_table->m_model->data(m_table->m_model->index(m_row, m_column), Qt::DecorationRole)
        .value<QIcon>();
}

QVariant instancesCustomTable::Cell::data(int role) const
{
    return m_table->m_model->data(m_table->m_model->index(m_row, m_column), role);
}

Qt::ItemFlags instancesCustomTable::Cell::flags() const
{
    return m_table->m_model->flags(m_table->m_model->index(m_row, m_column));
}

// tableName comes from the raw name, so a null name leaves it empty; the object name is set only
// when a name is given.
instancesCustomTable::instancesCustomTable(QWidget *parent, const char *name)
    : QTableView(parent), tableName(QString::fromLatin1(name)),
      m_model(new InstanceTableModel(this))
{
    if (name)
        setObjectName(tableName);
    setModel(m_model);
    // Cells of one line of text are drawn from kept layouts; the type
    // marks, the current cell and the editor as the standard delegate does.
    setItemDelegate(new zelk::PlainTextDelegate(this));
    verticalHeader()->hide();
    setSortingEnabled(false);   // new rows stay at the end
    horizontalHeader()->setSectionsClickable(true);
    // Every header click goes to the one-argument sortColumn, which starts ascending or flips the
    // column's current order.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { sortColumn(section); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        // rowAt and columnAt give -1 for a point off the cells, and the point is passed on in
        // global coordinates for a menu.
        emit contextMenuRequested(rowAt(at.y()), columnAt(at.x()),
                                  viewport()->mapToGlobal(at));
    });
    connectRows();
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &at) { emit cellClicked(at.row(), at.column()); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex &at) { emit cellDoubleClicked(at.row(), at.column()); });
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this]() {
        // A null text means the clipboard holds no text; an empty but non-null text still counts
        // as valid.
        emit clipboardDataValid(!QGuiApplication::clipboard()->text().isNull());
    });
}

instancesCustomTable::~instancesCustomTable() = default;

// Runs from the constructor and from setRows, since setModel replaces the selection model and the
// old connection would no longer fire.
void instancesCustomTable::connectRows()
{
    // The cell signals of a table widget (setModel gives the view a new
    // selection model too).
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &now, const QModelIndex &before) {
                emit currentCellChanged(now.row(), now.column(), before.row(), before.column());
            });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &from, const QModelIndex &to, const QList<int> &roles) {
                // An empty role list stands for all roles; a change that lists roles but not
                // DisplayRole, such as icons only, emits nothing.
                if (!roles.isEmpty() && !roles.contains(Qt::DisplayRole))
                    return;
                // One cellChanged per cell of the changed rectangle, so rows 2 to 3 by columns 0
                // to 1 emit four signals.
                for (int r = from.row(); r <= to.row(); ++r)
                    for (int c = from.column(); c <= to.column(); ++c)
                        emit cellChanged(r, c);
            });
}

void instancesCustomTable::setRows(InstanceTableModel *rows)
{
    // A null model or the one already shown is ignored.
    if (!rows || rows == m_model)
        return;
    // Cuts every connection from the old model to this table so its later dataChanged no longer
    // turns into cellChanged.
    disconnect(m_model, nullptr, this, nullptr);
    // Only the model parented to this table, the one it made itself, is deleted; a model parented
    // elsewhere is left to its owner.
    InstanceTableModel *own = m_model->parent() == this ? m_model : nullptr;
    m_model = rows;
    setModel(rows);
    connectRows();
    // Deleted only after setModel, so the view no longer refers to it.
    delete own;
}

instancesCustomTable::Cell instancesCustomTable::item(int row, int column) const
{
    // The handle needs a non-const table because Cell::setText writes through it.
    return Cell(const_cast<instancesCustomTable *>(this), row, column);
}

void instancesCustomTable::setCellText(int row, int column, const QString &text)
{
    m_model->setText(row, column, text);
}

void instancesCustomTable::setCurrentCell(int row, int column)
{
    setCurrentIndex(m_model->index(row, column));
}

void instancesCustomTable::setCurrentCell(int row, int column,
                                          QItemSelectionModel::SelectionFlags command)
{
    // Unlike the two-argument form, the caller chooses how the selection changes along with the
    // current cell.
    selectionModel()->setCurrentIndex(m_model->index(row, column), command);
}

void instancesCustomTable::editItem(const Cell &cell)
{
    // An invalid handle opens no editor.
    if (cell)
        edit(m_model->index(cell.row(), cell.column()));
}

void instancesCustomTable::setRangeSelected(const QTableWidgetSelectionRange &range, bool select)
{
    // A default range has bounds of -1, so selecting or deselecting it does nothing.
    if (range.topRow() < 0 || range.leftColumn() < 0)
        return;
    const QItemSelection selection(m_model->index(range.topRow(), range.leftColumn()),
                                   m_model->index(range.bottomRow(), range.rightColumn()));
    selectionModel()->select(selection,
                             select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

QList<QTableWidgetSelectionRange> instancesCustomTable::selectedRanges() const
{
    QList<QTableWidgetSelectionRange> ranges;
    // Each rectangle of the model's selection becomes one range with the same corners.
    for (const QItemSelectionRange &r : selectionModel()->selection())
        ranges.append(QTableWidgetSelectionRange(r.top(), r.left(), r.bottom(), r.right()));
    return ranges;
}

QTableWidgetSelectionRange instancesCustomTable::currentSelectionRange() const
{
    return zelk::rangeHolding(selectedRanges(), currentRow(), currentColumn());
}

void instancesCustomTable::copyToClipboard()
{
    // With nothing selected the clipboard keeps its text.
    if (selectedRanges().isEmpty())
        return;
    QGuiApplication::clipboard()->setText(zelk::rangeText(
        currentSelectionRange(), [this](int r, int c) { return cellText(r, c); }));
}

void instancesCustomTable::removeRows(const QList<int> &rows)
{
    // The selection goes first: each selected range is kept up to date by
    // the model on every removal, which made removing rows picked one by
    // one quadratic.
    clearSelection();
    // A current row that goes moves as a removal moves it: to the nearest
    // row kept above it, else below it, else to none.
    const auto gone = [&rows](int r) { return std::binary_search(rows.cbegin(), rows.cend(), r); };
    const QModelIndex current = currentIndex();
    int next = -1;
    // binary_search needs the rows ascending and each listed once, as the header requires.
    if (current.isValid() && gone(current.row())) {
        for (int r = current.row() - 1; r >= 0 && next < 0; --r)
            if (!gone(r))
                next = r;
        for (int r = current.row() + 1; r < rowCount() && next < 0; ++r)
            if (!gone(r))
                next = r;
        // Example: four rows, rows {0, 1} removed, current row 0: none kept above, so the search
        // below finds row 2; lower_bound counts two removed rows under it, giving row 0 after
        // removal.
        if (next >= 0)   // its place once the rows above it are gone
            next -= int(std::lower_bound(rows.cbegin(), rows.cend(), next) - rows.cbegin());
    }
    m_model->removeRowsAt(rows);
    // Only when the removal left no current cell; NoUpdate keeps the selection cleared.
    if (next >= 0 && !currentIndex().isValid())
        selectionModel()->setCurrentIndex(m_model->index(next, current.column()),
                                          QItemSelectionModel::NoUpdate);
}

void instancesCustomTable::sortItems(int column, Qt::SortOrder order)
{
    m_model->sort(column, order);
}

void instancesCustomTable::fitColumn(int column)
{
    zelk::resizeColumnToTexts(this, column);
}

void instancesCustomTable::commitOpenEditor()
{
    // Without an open editor there is nothing to commit.
    if (state() != QAbstractItemView::EditingState)
        return;
    // The delegate's editor is a direct child of the viewport (closed ones
    // are hidden until deleted). The page need not be shown: the host may
    // ask whether it is dirty while another page is.
    const auto children = viewport()->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (QWidget *editor : children) {
        if (editor->isHidden())
            continue;
        // commitData must come before closeEditor, which discards the editor; NoHint moves to no
        // other cell.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void instancesCustomTable::sortColumn(int column)
{
    // Defaults: ascending, whole rows.
    sortColumn(column, 1, 1);
}

void instancesCustomTable::sortColumn(int column, int ascending)
{
    sortColumn(column, ascending, 1);
}

void instancesCustomTable::sortColumn(int column, int ascending, int wholeRows)
{
    // Whole rows always move; wholeRows is kept for callers.
    Q_UNUSED(wholeRows);
    int order = ascending;
    // A repeated click on the sorted column flips its order: after ascending (1) it gives 0, then
    // 1 again; a first click on another column uses the ascending argument.
    if (column == sortedColumn)
        order = sortAscending ? 0 : 1;
    qCDebug(lcRosterbook, "Sorting %s on column %d asc is %d", qUtf8Printable(tableName), column,
            order);
    const Qt::SortOrder qtOrder = order ? Qt::AscendingOrder : Qt::DescendingOrder;
    // Blocks the table's cellChanged and currentCellChanged raised by the rows moving, then
    // restores the earlier blocked state instead of unblocking outright.
    const bool blocked = blockSignals(true);
    sortItems(column, qtOrder);
    blockSignals(blocked);
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, qtOrder);
    // Recorded after the sort so the next click on this column flips this order.
    sortedColumn = column;
    sortAscending = order;
}

} // namespace rosterbook
