#include "inputlistview.h"

#include "cellcolours.h"
#include "inputrow.h"
#include "widgets/plain_text_delegate.h"
#include "widgets/rename_editor.h"

#include <QHeaderView>
#include <QSignalBlocker>

#include <algorithm>
#include <utility>

namespace zelk {

// Draws cells in the colours of their state (plain text cells from kept
// layouts) and edits the cells a row lets the user rename.
class InputListDelegate : public PlainTextDelegate
{
public:
    explicit InputListDelegate(InputListView *list)
        : PlainTextDelegate(list), m_list(list) {}

    // The list is going: an editor still open closes without the list.
    void detach() { m_list = nullptr; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        InputRow *row = m_list ? InputRow::from(m_list->rowOf(index)) : nullptr;
        if (!row || !row->renameEnabled(index.column()))
            return nullptr;
        m_list->m_renameRow = row;
        m_list->m_renameOriginal = row->text(index.column());
        return QStyledItemDelegate::createEditor(parent, option, index);
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        QStyledItemDelegate::setModelData(editor, model, index);
        QTreeWidgetItem *row = m_list ? m_list->rowOf(index) : nullptr;
        if (row) {
            emit m_list->itemRenamed(row, index.column(), row->text(index.column()));
            if (m_list->m_renameRow == row)
                m_list->m_renameRow = nullptr;
        }
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        InputRow *row = m_list ? InputRow::from(m_list->rowOf(index)) : nullptr;
        if (!row)
            return;
        const int column = index.column();
        const CellColours c = cellColours(cellState(row->isRowValid(), row->isCellValid(column)),
                                          !m_list->isColumnInapplicable(row, column));
        if (c.highlight)
            option->palette.setColor(QPalette::Highlight, *c.highlight);
        if (c.base) {
            option->palette.setColor(QPalette::Base, *c.base);
            option->backgroundBrush = QBrush(*c.base);
        }
        if (c.text)
            option->palette.setColor(QPalette::Text, *c.text);
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        // A rename whose editor loses the focus (other than to one of its
        // own pop-ups) is dropped unless the list accepts renames then.
        if (m_list && m_list->defaultRenameAction() == InputListView::Reject
            && dropRenameOnFocusLoss(this, object, event))
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    InputListView *m_list;
};

InputListView::InputListView(QWidget *parent, const char *name, int columns, int validColumn,
                             int nameColumn)
    : cfg_ListView(parent, name),
      m_byColumn(size_t(qMax(columns, 0)), nullptr),
      m_validColumn(validColumn),
      m_nameColumn(nameColumn)
{
    setRootIsDecorated(false);
    // Every row is one line of text: the view need not measure each one
    // (a module may have thousands).
    setUniformRowHeights(true);
    m_delegate = new InputListDelegate(this);
    setItemDelegate(m_delegate);
    // Renames start from the panel (double-click, F2, button) or by a click
    // on the current row, never by a double-click of their own.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    // Rows are shown sorted; the first column, ascending, until the user
    // picks another.
    setSortingEnabled(true);
    sortByColumn(0, Qt::AscendingOrder);
}

InputListView::~InputListView()
{
    m_delegate->detach();
}

void InputListView::addManager(std::unique_ptr<InputColumnManager> manager)
{
    if (!manager)
        return;
    const int column = manager->column;
    if (column >= 0 && column < int(m_byColumn.size()))
        m_byColumn[size_t(column)] = manager.get();
    m_checkOrder.push_back(std::move(manager));
}

InputColumnManager *InputListView::manager(int column) const
{
    if (column < 0 || column >= int(m_byColumn.size()))
        return nullptr;
    return m_byColumn[size_t(column)];
}

void InputListView::runRowChecks(const QTreeWidgetItem *, const std::function<void()> &checks)
{
    checks();
}

int InputListView::checkRow(QTreeWidgetItem *row)
{
    if (!row)
        return 0;
    InputRow *item = InputRow::from(row);
    if (item)
        item->setRenameEnabled(m_nameColumn, true);
    setCell(row, m_validColumn, QStringLiteral("VALID"));
    if (item)
        item->setCellsValid(int(m_byColumn.size()));
    runRowChecks(row, [&] {
        for (const auto &m : m_checkOrder)
            m->checkCell(row);
    });
    if (item) {
        if (item->cellText(m_validColumn) == QLatin1String("NOT VALID")) {
            item->setRowValid(false);
            item->setCellValid(m_validColumn, false);
        } else {
            item->setRowValid(true);
        }
    }
    if (row->treeWidget() == this)
        viewport()->update();
    return 0;
}

int InputListView::revalidateRow(QTreeWidgetItem *row)
{
    if (!row)
        return 0;
    // A row of this list that stays as it was (valid, or not) tells the
    // list nothing of its validity text, which is written "VALID" first and
    // "NOT VALID" by each failing check; a change is told once. Not while
    // the list sorts by that text: each change re-sorts the row there.
    InputRow *held = InputRow::from(row);
    if (held && (held->treeWidget() != this
                 || (isSortingEnabled() && sortColumn() == m_validColumn)))
        held = nullptr;
    QString before;
    if (held) {
        before = held->cellText(m_validColumn);
        held->holdText(m_validColumn);
    }
    setCell(row, m_validColumn, QStringLiteral("VALID"));
    report(QString());
    if (InputRow *item = InputRow::from(row)) {
        item->setRowValid(true);
        item->setCellsValid(int(m_byColumn.size()));
    }
    runRowChecks(row, [&] {
        for (const auto &m : m_checkOrder)
            m->validateCell(row);
    });
    if (held)
        held->releaseText(m_validColumn, before);
    // The row's colours follow its new flags.
    if (row->treeWidget() == this)
        viewport()->update();
    return 0;
}

void InputListView::resizeColumnsAtOnce(const std::function<void()> &resize)
{
    QHeaderView *head = header();
    const std::vector<int> before = [&] {
        std::vector<int> widths(size_t(std::max(head->count(), 0)));
        for (int c = 0; c < int(widths.size()); ++c)
            widths[size_t(c)] = head->sectionSize(c);
        return widths;
    }();
    {
        // The header draws its own sections again as they change; only
        // the view's timer is not started.
        const QSignalBlocker quiet(head);
        resize();
    }
    bool changed = head->count() != int(before.size());
    for (int c = 0; !changed && c < head->count(); ++c)
        changed = head->sectionSize(c) != before[size_t(c)];
    if (!changed)
        return;
    updateGeometries();
    viewport()->update();
}

void InputListView::holdMessages()
{
    m_holding = true;
    m_held.reset();
}

std::optional<QString> InputListView::releaseMessages()
{
    m_holding = false;
    return std::exchange(m_held, std::nullopt);
}

void InputListView::report(const QString &message)
{
    if (!keepMessage(message))
        emit displayMessage(message);
}

bool InputListView::keepMessage(const QString &message)
{
    if (m_holding)
        m_held = message;
    return m_holding;
}

bool InputListView::isColumnInapplicable(QTreeWidgetItem *row, int column)
{
    InputColumnManager *m = manager(column);
    return row && m && m->isInapplicable(row);
}

bool InputListView::startRename(QTreeWidgetItem *row, int column)
{
    InputRow *item = InputRow::from(row);
    if (!item || item->treeWidget() != this || !item->renameEnabled(column))
        return false;
    scrollToItem(item);
    editItem(item, column);
    return true;
}

int InputListView::validateRow(QTreeWidgetItem *item)
{
    if (acceptPastedRow && !acceptPastedRow(item))
        return 1;
    checkRow(item);
    emit newLinePasted(item);
    return 0;
}

} // namespace zelk
