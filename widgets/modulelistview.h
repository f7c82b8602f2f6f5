#pragma once
// A flat list whose cells the user renames in place, with the rules of the
// older list views: a row allows renaming per column, only a rename the user
// confirms (Return, Enter, Tab) is reported, and Escape or a loss of focus
// drops what was typed. Setting a cell's text in code reports nothing.
//
// Rows may also give the colour their selection is drawn in (HighlightRole),
// for lists that mark rows in colours of their own.

#include <QPersistentModelIndex>
#include <QTreeWidget>

namespace zelk {

class ModuleListView : public QTreeWidget
{
    Q_OBJECT

public:
    // A QColor (or QBrush) in this role of a row's column 0 is the
    // highlight of the row when it is selected.
    static constexpr int HighlightRole = Qt::UserRole + 18;

    explicit ModuleListView(QWidget *parent = nullptr);
    ~ModuleListView() override;

    Q_DISABLE_COPY_MOVE(ModuleListView)

    // Rows of module files carry the path of their file (relative to the
    // root) in this role of column 0: rows and module records meet by that
    // path, never by display name, which two files may share.
    static constexpr int PathRole = Qt::UserRole;

    // Appends a row (display name, the path's file name) for the module
    // file at `path`, column 0 renamed in place; reports no selection
    // change.
    QTreeWidgetItem *addModuleRow(const QString &displayName, const QString &path);
    // The first row of the file at `path`; null when none.
    QTreeWidgetItem *moduleRowOf(const QString &path) const;
    static QString modulePathOf(const QTreeWidgetItem *row);

    // Lets the user rename the row's cell in `column` (0 by default).
    static void setRenameEnabled(QTreeWidgetItem *row, bool enabled);
    static void setRenameEnabled(QTreeWidgetItem *row, int column, bool enabled);
    static bool renameEnabled(const QTreeWidgetItem *row, int column = 0);

    // Opens the rename editor on the row's cell; false when the row is not
    // in this list or the cell may not be renamed.
    bool startRename(QTreeWidgetItem *row, int column = 0);
    // The same once the event loop comes round again (while the editor
    // that asked is still closing); nothing happens when the row has gone
    // by then. The row must be alive at the call: after a box, during which
    // the list may have been filled again, pass the cell taken before it
    // (cell()).
    void startRenameLater(QTreeWidgetItem *row, int column = 0);
    void startRenameLater(const QPersistentModelIndex &cell);
    // The model index of a row's cell, to find the cell again after a box
    // (during which the row may have gone).
    QModelIndex cell(QTreeWidgetItem *row, int column) const { return indexFromItem(row, column); }
    bool isRenaming() const;

signals:
    // The user confirmed a rename; the cell already holds the text.
    void itemRenamed(QTreeWidgetItem *item, int column, const QString &text);
    void contextMenuRequested(QTreeWidgetItem *item, const QPoint &globalPos, int column);

private:
    class RenameDelegate *m_delegate;
};

} // namespace zelk
