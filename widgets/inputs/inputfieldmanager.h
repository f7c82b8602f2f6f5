#pragma once
// What the field managers of both input editors share: each binds a group
// of the panel's detail widgets to the row of the input they show. An
// update slot writes the cells it changes into that row, revalidates it
// (so a bad value is reported at once) and emits itemChanged(); without a
// row it changes nothing. The panel hands over where its shown input's row
// is (setEditedRow); managers used without a panel write into the list's
// current row. Showing and applying an input is each plug-in's (its record
// type); walkManagers runs a walk over the managers in their order.

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class IGetDocuments;
class QTreeWidgetItem;

namespace zelk {

class InputListView;

class InputFieldManager : public QObject
{
    Q_OBJECT

public:
    InputFieldManager(InputListView *list, IGetDocuments *documents);
    ~InputFieldManager() override;

    // Where the edits go from now on: the row `row` gives (null: nowhere).
    void setEditedRow(std::function<QTreeWidgetItem *()> row);

signals:
    void itemChanged();

protected:
    // The row the edits go into (the shown input's, or without a panel the
    // list's current row), or null.
    QTreeWidgetItem *currentRow() const;
    // Revalidates row (when there is one), then emits itemChanged().
    void finishUpdate(QTreeWidgetItem *row);
    // Writes a cell of row (when there is one).
    static void setCell(QTreeWidgetItem *row, int column, const QString &text);

    InputListView *m_list;
    IGetDocuments *documents;

private:
    std::function<QTreeWidgetItem *()> m_editedRow;
};

// Calls step on every manager in order (ClearFields, ShowInput, ApplyInput
// are such walks).
template<class Manager, class Step>
void walkManagers(const std::vector<std::unique_ptr<Manager>> &managers, Step step)
{
    for (const auto &m : managers)
        step(*m);
}

} // namespace zelk
