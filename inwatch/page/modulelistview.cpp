/*
 * Renames rows of the module list in place. The delegate gives an editor only for column 0 of rows
 * marked by setRenameEnabled, and counts live editors so isRenaming can tell whether editItem
 * really opened one. A confirmed rename is reported through itemRenamed. Edit triggers are off, so
 * startRename is the only way into a rename.
 */
#include "modulelistview.h"

#include "widgets/rename_editor.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QStyledItemDelegate>

namespace inwatch {

namespace {
// Marks a row whose first column the user may rename.
constexpr int kRenameRole = Qt::UserRole + 17;
}

class ModuleListDelegate : public QStyledItemDelegate
{
public:
    explicit ModuleListDelegate(ModuleListView *list) : QStyledItemDelegate(list), m_list(list) {}

    // The list's destructor calls this so that the delegate, a child of the list, stops reaching
    // back into it while being torn down.
    void detach() { m_list = nullptr; }
    bool editing() const { return m_editors > 0; }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (!m_list || index.column() != 0)
            return nullptr;
        QTreeWidgetItem *row = m_list->itemFromIndex(index);
        if (!row || !ModuleListView::renameEnabled(row))
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            // Each live editor adds one; its destroyed signal takes it off, so editing() turns
            // false once Qt deletes the editor after commit or Escape.
            ++m_editors;
            connect(editor, &QObject::destroyed, this, [this] { --m_editors; });
        }
        return editor;
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!m_list || !line)
            return;
        QTreeWidgetItem *row = m_list->itemFromIndex(index);
        if (!row)
            return;
        const QString text = line->text();
        {
            // The list's own text change is not a rename.
            const QSignalBlocker blocker(m_list);
            // Blocking the list's signals keeps the model's own change notice from looking like a
            // rename; itemRenamed is sent only after the blocker ends.
            model->setData(index, text, Qt::EditRole);
        }
        emit m_list->itemRenamed(row, index.column(), text);
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // A rename whose editor loses the focus is dropped.
        if (m_list && zelk::dropRenameOnFocusLoss(this, object, event))
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ModuleListView *m_list;
    mutable int m_editors = 0;
};

ModuleListView::ModuleListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // With no triggers, double-click and key presses open no editor; editItem, called from
    // startRename, still does.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new ModuleListDelegate(this);
    setItemDelegate(m_delegate);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QTreeWidgetItem *row = itemAt(pos);
        // With no row under the cursor, the column is reported as -1.
        emit contextMenuRequested(row, viewport()->mapToGlobal(pos), row ? columnAt(pos.x()) : -1);
    });
}

ModuleListView::~ModuleListView()
{
    m_delegate->detach();
}

void ModuleListView::setRenameEnabled(QTreeWidgetItem *row, bool enabled)
{
    if (!row)
        return;
    row->setData(0, kRenameRole, enabled);
    // editItem opens an editor only on rows that carry ItemIsEditable, so the flag follows the
    // role.
    row->setFlags(enabled ? row->flags() | Qt::ItemIsEditable : row->flags() & ~Qt::ItemIsEditable);
}

bool ModuleListView::renameEnabled(const QTreeWidgetItem *row)
{
    return row && row->data(0, kRenameRole).toBool();
}

bool ModuleListView::startRename(QTreeWidgetItem *row)
{
    if (!row || row->treeWidget() != this || !renameEnabled(row))
        return false;
    scrollToItem(row);
    editItem(row, 0);
    // editItem returns nothing, so success is read from the delegate's editor count.
    return isRenaming();
}

bool ModuleListView::isRenaming() const
{
    return m_delegate->editing();
}

} // namespace inwatch
