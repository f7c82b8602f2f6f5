/*
 * Closes an in-place rename editor without taking its text when the focus goes outside it, unless
 * a pop-up took the focus.
 */
#include "rename_editor.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QFocusEvent>
#include <QWidget>

namespace zelk {

bool dropRenameOnFocusLoss(QAbstractItemDelegate *delegate, QObject *object, QEvent *event)
{
    if (!delegate || event->type() != QEvent::FocusOut)
        return false;
    auto *editor = qobject_cast<QWidget *>(object);
    if (!editor || static_cast<QFocusEvent *>(event)->reason() == Qt::PopupFocusReason)
        return false;
    QWidget *focus = QApplication::focusWidget();
    // Focus that moved to the editor itself or to a widget inside it keeps the editor open.
    if (focus && (focus == editor || editor->isAncestorOf(focus)))
        return false;
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

} // namespace zelk
