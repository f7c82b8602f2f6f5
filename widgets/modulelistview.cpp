#include "modulelistview.h"

#include "plain_text_delegate.h"
#include "rename_editor.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QSet>
#include <QTimer>

namespace zelk {

namespace {
// Bit c set: the row's cell in column c may be renamed.
constexpr int kRenameRole = Qt::UserRole + 17;
constexpr int kMaxColumns = 32;
}

// Plain text cells are drawn from kept layouts (zelk::PlainTextDelegate).
class ModuleListDelegate : public zelk::PlainTextDelegate
{
public:
    explicit ModuleListDelegate(ModuleListView *list) : zelk::PlainTextDelegate(list), m_list(list)
    {
        // An editor counts as open until it is closed, not until it is
        // deleted (later).
        connect(this, &QAbstractItemDelegate::closeEditor, this,
                [this](QWidget *editor) { m_editors.remove(editor); });
    }

    void detach() { m_list = nullptr; }
    bool editing() const { return !m_editors.isEmpty(); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        if (!m_list)
            return nullptr;
        QTreeWidgetItem *row = m_list->itemFromIndex(index);
        if (!row || !ModuleListView::renameEnabled(row, index.column()))
            return nullptr;
        QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            m_editors.insert(editor);
            connect(editor, &QObject::destroyed, this, [this, editor] { m_editors.remove(editor); });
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
            model->setData(index, text, Qt::EditRole);
        }
        // A box the rename shows runs an event loop, in which the list may
        // be filled again: the view then lets go of this editor, which the
        // view that commits it still uses once this returns. It is deleted
        // after that.
        m_committing = editor;
        m_destroyLater = false;
        emit m_list->itemRenamed(row, index.column(), text);
        m_committing = nullptr;
        if (m_destroyLater) {
            m_destroyLater = false;
            editor->deleteLater();
        }
    }

    void destroyEditor(QWidget *editor, const QModelIndex &index) const override
    {
        if (editor && editor == m_committing) {
            m_destroyLater = true;
            editor->hide();
            return;
        }
        zelk::PlainTextDelegate::destroyEditor(editor, index);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        const QVariant highlight = index.siblingAtColumn(0).data(ModuleListView::HighlightRole);
        if (highlight.isValid()) {
            const QBrush brush = highlight.value<QBrush>();
            option->palette.setBrush(QPalette::Active, QPalette::Highlight, brush);
            option->palette.setBrush(QPalette::Inactive, QPalette::Highlight, brush);
        }
    }

    bool eventFilter(QObject *object, QEvent *event) override
    {
        // A rename whose editor loses the focus is dropped.
        if (m_list && zelk::dropRenameOnFocusLoss(this, object, event))
            return false;
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    ModuleListView *m_list;
    mutable QSet<const QObject *> m_editors;
    mutable QWidget *m_committing = nullptr;
    mutable bool m_destroyLater = false;
};

ModuleListView::ModuleListView(QWidget *parent) : QTreeWidget(parent)
{
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_delegate = new ModuleListDelegate(this);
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
    auto *row = new QTreeWidgetItem({displayName, path.section(QLatin1Char('/'), -1)});
    row->setData(0, PathRole, path);
    setRenameEnabled(row, 0, true);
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
