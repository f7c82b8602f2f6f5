#pragma once
// The delegate of a list whose cells the user renames in place, with the
// rules of the older list views: an editor opens only on a cell the list
// allows (mayRename), only a rename the user confirms (Return, Enter, Tab)
// is written and reported (renamed), and Escape or a loss of focus drops
// what was typed. A row whose column 0 gives a brush in highlightRole is
// drawn selected in that colour. Cells are drawn as zelk::PlainTextDelegate
// draws them.
//
// A box the list shows when it hears of a rename runs an event loop, in
// which the list may be filled again: the view then lets go of the editor,
// which the view that commits it still uses once the commit returns. It is
// deleted after that.

#include "plain_text_delegate.h"

#include <QSet>

#include <functional>

namespace zelk {

class RenameDelegate : public PlainTextDelegate
{
public:
    struct Hooks
    {
        std::function<bool(const QModelIndex &cell)> mayRename;
        // Called after the cell took the text, with the cell where it is
        // then (its row may have moved); the editor is kept alive
        // meanwhile.
        std::function<void(const QModelIndex &cell, const QString &text)> renamed;
        // Puts the confirmed text into the cell (the model's setData when
        // not given).
        std::function<void(QAbstractItemModel *model, const QModelIndex &cell, const QString &text)> write;
        int highlightRole = -1;
    };

    RenameDelegate(QObject *parent, Hooks hooks);

    // The list goes: nothing is opened or reported any more.
    void detach();
    bool editing() const { return !m_editors.isEmpty(); }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    Hooks m_hooks;
    bool m_attached = true;
    mutable QSet<const QObject *> m_editors;
    mutable QWidget *m_committing = nullptr;
    mutable bool m_destroyLater = false;
};

} // namespace zelk
