#pragma once
// A module list widget as a view over a list model: the model's rows (the
// display name in column 0, the file's path in a role of the model's) are
// the list's rows, added, changed and removed as the model says, without a
// selection signal of the list (a row that goes takes the selection with it:
// it does not move to a neighbour, so nothing opens that the user did not
// choose). The list widget stays a QTreeWidget: its rows, their rename in
// place and what tests drive are the list's (modulelistview.h).

#include <QObject>
#include <QPointer>

#include <vector>

class QAbstractItemModel;
class QTreeWidgetItem;

namespace zelk {

class ModuleListView;

class ModuleListRows : public QObject
{
    Q_OBJECT

public:
    // Shows the rows of model (a flat list) in list, a row's path taken
    // from pathRole (ModuleListView::PathRole of the list's row); a child
    // of the list.
    ModuleListRows(ModuleListView *list, QAbstractItemModel *model, int pathRole);

    // The list's row of a model row (null when none), and back (-1).
    QTreeWidgetItem *rowAt(int modelRow) const;
    int modelRowOf(const QTreeWidgetItem *row) const;

private:
    void insert(int first, int last);
    void remove(int first, int last);
    void change(int first, int last);
    void reset();

    ModuleListView *m_list;
    QPointer<QAbstractItemModel> m_model;
    const int m_pathRole;
    // The list's row of each model row, in the model's order.
    std::vector<QTreeWidgetItem *> m_rows;
};

} // namespace zelk
