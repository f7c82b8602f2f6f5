#include "calm_listview.h"

#include "cellcolours.h"
#include "widgets/rename_editor.h"

#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace inwatch {

// Draws cells in the colours of their state and edits the cells a row lets
// the user rename.
class InputListDelegate : public QStyledItemDelegate
{
public:
    explicit InputListDelegate(Calm_ListView *list)
        : QStyledItemDelegate(list), m_list(list) {}

    // The list is going: an editor still open closes without the list.
    void detach() { m_list = nullptr; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        myListViewItem *row = m_list ? myListViewItem::from(m_list->rowOf(index)) : nullptr;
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
        myListViewItem *row = m_list ? myListViewItem::from(m_list->rowOf(index)) : nullptr;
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
        if (m_list && m_list->defaultRenameAction() == Calm_ListView::Reject
            && zelk::dropRenameOnFocusLoss(this, object, event))
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    Calm_ListView *m_list;
};

Calm_ListView::Calm_ListView(QWidget *parent, const char *name)
    : cfg_ListView(parent, name)
{
    m_managers.resize(kManagerPlaces);
    m_managers[ColName] = std::make_unique<ColumnManager_Name>(this);
    auto *instance = new ColumnManager_SourceInstance(this);
    m_managers[ColInstance].reset(instance);
    auto *deviceType = new ColumnManager_SourceDeviceType(this);
    m_managers[ColDeviceType].reset(deviceType);
    auto *parameter = new ColumnManager_SourceParameter(this);
    m_managers[ColParameter].reset(parameter);
    m_managers[ColType] = std::make_unique<ColumnManager_Type>(this);
    m_managers[ColSignalOn] = std::make_unique<ColumnManager_SignalOn>(this);
    m_managers[ColStateList] = std::make_unique<ColumnManager_StateList>(this);
    m_managers[ColHoldoff] = std::make_unique<ColumnManager_Holdoff>(this);
    m_managers[ColChatterPeriod] = std::make_unique<ColumnManager_ChatterPeriod>(this);
    m_managers[ColChatterThreshold] = std::make_unique<ColumnManager_ChatterThreshold>(this);
    m_managers[ColPulsePeriod] = std::make_unique<ColumnManager_PulsePeriod>(this);
    m_managers[ColPulseEdge] = std::make_unique<ColumnManager_PulseEdge>(this);
    m_managers[ColValid] = std::make_unique<ColumnManager_Valid>(this);
    auto *sourceType = new ColumnManager_SourceType(this);
    m_managers[ColDrvType].reset(sourceType);
    auto *devNo = new ColumnManager_SourceDevNo(this);
    m_managers[ColDevNo].reset(devNo);
    auto *slotNo = new ColumnManager_SourceSlotNo(this);
    m_managers[ColSlotNo].reset(slotNo);
    m_documentManagers = {instance, deviceType, parameter, sourceType, devNo, slotNo};
    for (const auto &m : m_managers) {
        if (m)
            m->setRowMemo(&m_rowMemo);
    }
    sourceType->setResolveMemo(&m_resolveMemo);
    devNo->setResolveMemo(&m_resolveMemo);
    slotNo->setResolveMemo(&m_resolveMemo);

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

class Calm_ListView::RowMemoScope
{
public:
    RowMemoScope(Calm_ListView *list, const QTreeWidgetItem *row)
        : m_memo(list->m_rowMemo), m_saved(std::move(list->m_rowMemo))
    {
        m_memo = ColumnManager::RowMemo();
        m_memo.row = row;
    }
    ~RowMemoScope() { m_memo = std::move(m_saved); }
    Q_DISABLE_COPY_MOVE(RowMemoScope)

private:
    ColumnManager::RowMemo &m_memo;
    ColumnManager::RowMemo m_saved;  // a check this one runs inside
};

Calm_ListView::~Calm_ListView()
{
    m_delegate->detach();
}

void Calm_ListView::setDocuments(IGetDocuments *documents)
{
    for (DocumentColumnManager *m : m_documentManagers)
        m->setDocuments(documents);
}

ColumnManager *Calm_ListView::manager(int column) const
{
    if (column < 0 || column >= int(m_managers.size()))
        return nullptr;
    return m_managers[size_t(column)].get();
}

int Calm_ListView::managerCount() const
{
    int n = 0;
    for (const auto &m : m_managers)
        n += m ? 1 : 0;
    return n;
}

void Calm_ListView::fillRow(const cInput &input, QTreeWidgetItem *row)
{
    if (!row)
        return;
    // A new row of another kind gets all its columns at once rather than
    // one by one (a myListViewItem keeps its texts itself).
    if (!myListViewItem::from(row) && row->columnCount() < InputColumnCount)
        row->setText(InputColumnCount - 1, row->text(InputColumnCount - 1));
    // The numeric columns resolve the input's instance parameter once.
    m_resolveMemo = NumericSourceColumnManager::ResolveMemo();
    m_resolveMemo.active = true;
    for (int c = 0; c < columnCount(); ++c) {
        if (ColumnManager *m = manager(c))
            m->fillCell(input, row);
    }
    m_resolveMemo = NumericSourceColumnManager::ResolveMemo();
}

int Calm_ListView::checkRow(QTreeWidgetItem *row)
{
    if (!row)
        return 0;
    myListViewItem *item = myListViewItem::from(row);
    if (item)
        item->setRenameEnabled(ColName, true);
    row->setText(ColValid, QStringLiteral("VALID"));
    if (item) {
        for (int c = 0; c < InputColumnCount; ++c)
            item->setCellValid(c, true);
    }
    const RowMemoScope memo(this, row);
    for (int c = 0; c < InputColumnCount; ++c) {
        if (ColumnManager *m = manager(c))
            m->checkCell(row);
    }
    if (item) {
        if (item->cellText(ColValid) == QLatin1String("NOT VALID")) {
            item->setRowValid(false);
            item->setCellValid(ColValid, false);
        } else {
            item->setRowValid(true);
        }
    }
    if (row->treeWidget() == this)
        viewport()->update();
    return 0;
}

int Calm_ListView::revalidateRow(QTreeWidgetItem *row)
{
    if (!row)
        return 0;
    row->setText(ColValid, QStringLiteral("VALID"));
    emit displayMessage(QString());
    if (myListViewItem *item = myListViewItem::from(row)) {
        item->setRowValid(true);
        for (int c = 0; c < InputColumnCount; ++c)
            item->setCellValid(c, true);
    }
    const RowMemoScope memo(this, row);
    for (int c = 0; c < InputColumnCount; ++c) {
        if (ColumnManager *m = manager(c))
            m->validateCell(row);
    }
    // The row's colours follow its new flags.
    if (row->treeWidget() == this)
        viewport()->update();
    return 0;
}

bool Calm_ListView::isColumnInapplicable(QTreeWidgetItem *row, int column)
{
    ColumnManager *m = manager(column);
    return row && m && m->isInapplicable(row);
}

bool Calm_ListView::startRename(QTreeWidgetItem *row, int column)
{
    myListViewItem *item = myListViewItem::from(row);
    if (!item || item->treeWidget() != this || !item->renameEnabled(column))
        return false;
    scrollToItem(item);
    editItem(item, column);
    return true;
}

QTreeWidgetItem *Calm_ListView::newItem(QTreeWidget *, QTreeWidgetItem *)
{
    return new myListViewItem(nullptr);
}

int Calm_ListView::validateRow(QTreeWidgetItem *item)
{
    if (acceptPastedRow && !acceptPastedRow(item))
        return 1;
    checkRow(item);
    emit newLinePasted(item);
    return 0;
}

} // namespace inwatch
