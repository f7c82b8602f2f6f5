#pragma once
// The slot editor page of the device-output plug-in: the view of the open
// output's rows (slotcast::SlotTable, which the page's document owns: one
// row per process of the alarm system and the infodriver slot of each),
// the infodriver number, the duplicate and range check, ordering by column
// or by hand, automatic numbering, clearing, and copy and paste as
// tab-separated text.
//
// Every change of slots or of the infodriver number that the page accepts
// from the user is announced by itemsChanged(); reordering rows is not a
// change, and neither is anything the plug-in itself writes into the rows.
//
// Rows are named by their row in the model (SlotModel); the view shows them
// in the table's display order (SlotOrder). Selection and the current row
// are the view's.

#include "dialogbase.h"
#include "slotcast/editing/slottable.h"
#include "widgets/formclass.h"

#include <QList>
#include <QPair>

#include <vector>

class QAction;

namespace slotcast {

class dialog : public dialogBase
{
    Q_OBJECT
    ZELK_FORM_CLASS(dialog)

    // The rows shown: the page's own table until the plug-in gives its
    // document's (which must outlive the page or be replaced first).
    void setTable(SlotTable *table);
    SlotTable &table() const { return *m_table; }
    SlotModel &slotRows() const { return m_table->model(); }

    // What the plug-in does with the page. None of these emits
    // itemsChanged().

    // Replaces the rows by one per (process, group), in the order given;
    // a sorted list then shows them in its order.
    void setProcesses(const QList<QPair<QString, QString>> &processes);
    // The model row of a process name (exact, case-sensitive); the first in
    // display order when a name repeats; -1 when there is none.
    int findProcess(const QString &name) const;
    // The model rows in display order.
    std::vector<int> rows() const;
    // The view's cell of a model row; invalid when none.
    QModelIndex cell(int row, int column) const;
    // The view's current row (-1: none); making a row current selects it
    // alone and shows it.
    int currentRow() const;
    void showRow(int row);
    bool isSelected(int row) const;
    void setSelected(int row, bool selected);
    // The selected rows, in display order (template-assigned rows are never
    // selected).
    std::vector<int> selectedRows() const;
    int infodriver() const;
    void setInfodriver(int number);
    // The rows now stand for another output (or for none): a numbering
    // whose dialog is open meanwhile writes nothing when it is accepted.
    void contentReplaced() { ++m_contentGeneration; }

    // The page's ordering state: true while the list is sorted by a
    // column, false after a move by hand.
    bool isSorted() const { return m_sorted; }
    QAction *copyAction() const { return m_copyAction; }
    QAction *pasteAction() const { return m_pasteAction; }

signals:
    void itemsChanged();

public slots:
    void dummy();
    void clearAllSlots();
    void clearSlots();
    void clearSelectableSlots();
    void clearSelectedSlots();
    void reSort(int column);
    void changeSelection();
    void moveProcUp();
    void moveProcDown();
    void itemChanged();
    void itemChanged(const QString &text);
    void autoNumber();
    void clipboardDataChange();
    void pasteData();
    void copyData();
    void selectProc(const QModelIndex &current);
    void itemDoubleClicked(const QModelIndex &cell);
    void slotChange(const QModelIndex &cell, const QString &text);
    bool checkForDuplicates();

private:
    SlotTable *m_table = nullptr;
    SlotTable *m_ownTable = nullptr;
    bool m_sorted = true;
    Qt::SortOrder m_savedOrder = Qt::AscendingOrder;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;
    // Counts contentReplaced() calls.
    quint64 m_contentGeneration = 0;

    void moveCurrent(int step);
    void clearRows(const std::vector<int> &rows);
    void setManualOrder();
    // Rows that became template-assigned leave the selection.
    void dropUnselectable();
    void connectTable();
};

} // namespace slotcast
