#pragma once
// The module list of the device-input page: a flat, single-selection list
// whose first column the user renames in place. Only a rename the user
// confirms (Return, Enter, Tab) is reported; Escape drops it, and so does a
// loss of focus (the list rejects renames it was not told to accept).

#include <QTreeWidget>

class QStyledItemDelegate;

namespace inwatch {

class ModuleListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ModuleListView(QWidget *parent = nullptr);
    ~ModuleListView() override;

    // Lets the user rename the row's first column.
    static void setRenameEnabled(QTreeWidgetItem *row, bool enabled);
    static bool renameEnabled(const QTreeWidgetItem *row);

    // Opens the rename editor on the row's first column.
    bool startRename(QTreeWidgetItem *row);
    bool isRenaming() const;

signals:
    void itemRenamed(QTreeWidgetItem *item, int column, const QString &text);
    void contextMenuRequested(QTreeWidgetItem *item, const QPoint &globalPos, int column);

private:
    friend class ModuleListDelegate;
    class ModuleListDelegate *m_delegate;
};

} // namespace inwatch
