#pragma once
// The list of process names an input panel shows (the processes of the
// shown input, and those a create run made): a list view over the names
// alone. A create run over a whole module adds thousands of names at once;
// here they go in as one block of texts, without an item object, its data
// list and a variant for each, which made adding them cost more than
// making the processes.

#include <QListView>
#include <QStringList>

namespace zelk {

class ProcessListBox : public QListView
{
    Q_OBJECT
public:
    explicit ProcessListBox(QWidget *parent = nullptr);

    int count() const;
    // The name of a row; null outside the list.
    QString text(int row) const;
    QStringList texts() const;

    // Appends names, in their order.
    void addItems(const QStringList &names);
    void clear();
    void removeRow(int row);

    // The selected rows, in row order.
    QList<int> selectedRows() const;
    void setSelected(int row, bool selected);
    // The index of a row, for the view's signals (invalid outside the list).
    QModelIndex indexOfRow(int row) const;

private:
    class Names;
    Names *m_names;
};

} // namespace zelk
