#pragma once
// The process list as a test outside the plug-in sees it: a tree view over
// a model of the rows shown; every row, hidden ones included, through the
// view's invokable calls. A ProcessRow stands for one row as the tests used
// the list's items (row->text(0), row->setSelected(true), ...).

#include <QAbstractItemModel>
#include <QItemSelectionModel>
#include <QList>
#include <QMetaObject>
#include <QTreeView>

namespace processrows {

// Rows of the list, hidden ones included.
inline int count(QTreeView *view)
{
    int n = 0;
    if (view)
        QMetaObject::invokeMethod(view, "topLevelItemCount", Q_RETURN_ARG(int, n));
    return n;
}

struct ProcessRow
{
    QTreeView *view = nullptr;
    int row = -1;   // among all rows

    explicit operator bool() const { return view && row >= 0; }
    const ProcessRow *operator->() const { return this; }

    QString text(int column) const
    {
        QString out;
        QMetaObject::invokeMethod(view, "itemText", Q_RETURN_ARG(QString, out), Q_ARG(int, row),
                                  Q_ARG(int, column));
        return out;
    }
    bool isHidden() const
    {
        bool hidden = false;
        QMetaObject::invokeMethod(view, "isItemHidden", Q_RETURN_ARG(bool, hidden), Q_ARG(int, row));
        return hidden;
    }
    // The row's cell in the model (the rows shown); invalid when hidden.
    QModelIndex index(int column = 0) const
    {
        if (isHidden())
            return QModelIndex();
        const QAbstractItemModel *model = view->model();
        const QString name = text(0);
        for (int r = 0; r < model->rowCount(); ++r)
            if (model->index(r, 0).data().toString() == name)
                return model->index(r, column);
        return QModelIndex();
    }
    QVariant data(int column, int role) const { return index(column).data(role); }
    Qt::ItemFlags flags() const { return view->model()->flags(index()); }
    void setSelected(bool selected) const
    {
        view->selectionModel()->select(index(), (selected ? QItemSelectionModel::Select
                                                          : QItemSelectionModel::Deselect)
                                                    | QItemSelectionModel::Rows);
    }
};

inline ProcessRow at(QTreeView *view, int row)
{
    return ProcessRow { view, row };
}

inline ProcessRow named(QTreeView *view, const QString &name)
{
    for (int i = 0; i < count(view); ++i)
        if (at(view, i).text(0) == name)
            return at(view, i);
    return ProcessRow();
}

// The selected rows, top to bottom.
inline QList<ProcessRow> selected(QTreeView *view)
{
    QList<ProcessRow> rows;
    const QAbstractItemModel *model = view->model();
    for (int r = 0; r < model->rowCount(); ++r)
        if (view->selectionModel()->isSelected(model->index(r, 0)))
            rows << named(view, model->index(r, 0).data().toString());
    return rows;
}

inline ProcessRow current(QTreeView *view)
{
    const QModelIndex index = view->currentIndex();
    return index.isValid() ? named(view, index.siblingAtColumn(0).data().toString()) : ProcessRow();
}

} // namespace processrows
