/*
 * A renaming delegate over PlainTextDelegate: an editor opens only where the mayRename hook
 * allows, the edited text goes through the write hook (or setData), and the renamed hook is told
 * of it. While renamed runs, a destroyEditor call for the committing editor only hides it, and the
 * editor is deleted later. detach turns off editors, commits and the focus-loss check.
 */
#include "rename_delegate.h"

#include "rename_editor.h"

#include <QLineEdit>
#include <QPersistentModelIndex>

namespace zelk {

RenameDelegate::RenameDelegate(QObject *parent, Hooks hooks)
    : PlainTextDelegate(parent), m_hooks(std::move(hooks))
{
    // An editor counts as open until it is closed, not until it is
    // deleted (later).
    connect(this, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *editor) { m_editors.remove(editor); });
}

void RenameDelegate::detach()
{
    m_attached = false;
}

QWidget *RenameDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    // Without a mayRename hook, no cell opens an editor.
    if (!m_attached || !m_hooks.mayRename || !m_hooks.mayRename(index))
        return nullptr;
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
        m_editors.insert(editor);
        // Removing on destruction too keeps m_editors from holding a deleted widget.
        connect(editor, &QObject::destroyed, this, [this, editor] { m_editors.remove(editor); });
    }
    return editor;
}

void RenameDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    auto *line = qobject_cast<QLineEdit *>(editor);
    if (!m_attached || !line)
        return;
    const QString text = line->text();
    // Taking the text may move the row (a list sorted on this column): the
    // cell is followed to where it went.
    const QPersistentModelIndex cell(index);
    if (m_hooks.write)
        m_hooks.write(model, index, text);
    else
        model->setData(index, text, Qt::EditRole);
    // The renamed hook may close the editor while this call still uses it; destroyEditor sees
    // m_committing and defers the deletion to the check below.
    m_committing = editor;
    m_destroyLater = false;
    // An invalid cell means the write removed the row, so renamed is not called.
    if (m_hooks.renamed && cell.isValid())
        m_hooks.renamed(cell, text);
    m_committing = nullptr;
    if (m_destroyLater) {
        m_destroyLater = false;
        editor->deleteLater();
    }
}

void RenameDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    if (editor && editor == m_committing) {
        m_destroyLater = true;
        editor->hide();
        return;
    }
    PlainTextDelegate::destroyEditor(editor, index);
}

void RenameDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    // A negative highlightRole keeps the style's highlight.
    if (m_hooks.highlightRole < 0)
        return;
    // Reading column 0 gives every cell of a row the same highlight; the Disabled group keeps its
    // colour.
    const QVariant highlight = index.siblingAtColumn(0).data(m_hooks.highlightRole);
    if (highlight.isValid()) {
        const QBrush brush = highlight.value<QBrush>();
        option->palette.setBrush(QPalette::Active, QPalette::Highlight, brush);
        option->palette.setBrush(QPalette::Inactive, QPalette::Highlight, brush);
    }
}

bool RenameDelegate::eventFilter(QObject *object, QEvent *event)
{
    // A rename whose editor loses the focus is dropped.
    if (m_attached && zelk::dropRenameOnFocusLoss(this, object, event))
        return false;
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace zelk
