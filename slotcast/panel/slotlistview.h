#pragma once
// The view of the slot editor page's process list: a flat tree view over
// the rows in their display order (slotcast::SlotOrder), one line of text
// per row, whose editable cells (the slot) the user renames in place with
// the rules of the older list views: only a rename the user confirms
// (Return, Enter, Tab) is written and reported, Escape or a loss of focus
// drops what was typed. A row whose column 0 gives a brush in
// zelk::ModuleListView::HighlightRole is drawn selected in that colour.

#include <QPersistentModelIndex>
#include <QStringList>
#include <QTreeView>

namespace zelk {
class RenameDelegate;
}

namespace slotcast {

class SlotListView : public QTreeView
{
    Q_OBJECT

public:
    explicit SlotListView(QWidget *parent = nullptr);
    ~SlotListView() override;

    Q_DISABLE_COPY_MOVE(SlotListView)

    void setModel(QAbstractItemModel *model) override;
    // The column captions, given to every model the view shows.
    void setHeaderLabels(const QStringList &labels);
    // The column the header shows sorted (-1 without an indicator).
    int sortColumn() const;

    // Opens the rename editor on an editable cell; false when it is not one.
    bool startRename(const QModelIndex &cell);
    // The same once the event loop comes round again (while the editor
    // that asked is still closing); nothing happens when the cell has gone
    // by then.
    void startRenameLater(const QPersistentModelIndex &cell);
    bool isRenaming() const;

signals:
    // The user confirmed a rename; the cell already holds the text.
    void renamed(const QModelIndex &cell, const QString &text);

private:
    zelk::RenameDelegate *m_delegate;
    QStringList m_labels;
};

} // namespace slotcast
