#pragma once
// The rows of the device type editor's parameter list (`lvParams`): one
// per parameter name, each with the cells of its element, found by name
// and kept in the order the list's header shows (the natural order) by the
// panel rather than by the view: a sorted view sorts all rows again after
// every row it gains, which made New and Paste of many parameters
// quadratic.

#include "listitems.h"

#include "typeforge/records/description.h"

#include "config_alarm_utilities/namekey.h"

#include <QDomElement>
#include <QHash>
#include <QList>

class QTreeWidget;
class QTreeWidgetItem;

namespace typeforge {

class ParamRows
{
public:
    explicit ParamRows(QTreeWidget *list) : m_list(list) {}

    // Removes every row (the list's signals blocked).
    void clear();
    // The rows of a load, sorted once on their texts and added in one go.
    void fill(const QList<RowCells> &cells);
    // The row of name; null when none has it.
    paramLVI *rowOfName(const QString &name) const;
    // A new row for element, put where its cells will sort (without cells
    // yet: setCells gives them).
    paramLVI *insertNew(const QDomElement &element);
    // Gives row the cells of element (the row of name before), keeps it
    // under its name and moves it to its place.
    void setCells(QTreeWidgetItem *row, const QString &name, const QDomElement &element);
    // The row goes (its name forgotten).
    void remove(QTreeWidgetItem *row);
    // Moves a row whose cells changed to its place in the list's order,
    // keeping its selection and focus.
    void place(QTreeWidgetItem *row);
    static void writeCells(QTreeWidgetItem *row, const QDomElement &element);
    // After a delete of the rows' parameters: a row whose name has a next
    // element (the loaded file repeated it) shows it, the others go; the
    // list tells no one.
    void removeOrShowNext(const QList<QTreeWidgetItem *> &rows, const QList<QDomElement> &next);

    // The selected rows in list order, and how many (single gets the row
    // when it is one), counted from the selection's ranges: the list's
    // rows are whole-row selections, never hidden, without children, and
    // the selection slot runs on every change of the selection, so listing
    // its cells would make selecting many rows one by one quadratic.
    QList<QTreeWidgetItem *> selected() const;
    QStringList selectedNames() const;
    qsizetype selectedCount(QList<QTreeWidgetItem *> *single) const;

private:
    // Where a row with these cells goes (the list without it).
    int placeOf(const QTreeWidgetItem *row) const;
    // The header's sorted column (-1: none) and direction.
    int sortColumn(bool *descending) const;

    QTreeWidget *m_list;
    // Every row removal goes through clear or remove, so the pointers stay
    // valid.
    QHash<zelk::NameKey, paramLVI *> m_rowOfName;
};

} // namespace typeforge
