#pragma once
// The slot editor page of the device-output plug-in: one row per process of
// the alarm system, the infodriver slot of each, the infodriver number, the
// duplicate and range check, ordering by column or by hand, automatic
// numbering, clearing, and copy and paste as tab-separated text.
//
// Every change of slots or of the infodriver number that the page accepts
// from the user is announced by itemsChanged(); reordering rows is not a
// change, and neither is anything the plug-in itself sets through the
// functions below.

#include "dialogbase.h"
#include "slotcast/records/slot.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSignalBlocker>

#include <optional>

class QAction;
class QTreeWidgetItem;

namespace slotcast {

class processItem;

class dialog : public dialogBase
{
    Q_OBJECT

public:
    explicit dialog(QWidget *parent = nullptr, const char *name = nullptr,
                    Qt::WindowFlags flags = {});
    ~dialog() override;

    Q_DISABLE_COPY_MOVE(dialog)

    // What the plug-in does with the page. None of these emits
    // itemsChanged().

    // Replaces the rows by one per (process, group), in the order given;
    // a sorted list then shows them in its order.
    void setProcesses(const QList<QPair<QString, QString>> &processes);
    // The row of a process name (exact, case-sensitive); the first in
    // display order when a name repeats; null when there is none.
    processItem *findProcess(const QString &name) const;
    // The rows in display order.
    QList<processItem *> rows() const;
    // Sets a row's slot text as it stands.
    static void setSlot(processItem *row, const QString &slot);
    // Fills a row's "Dev Type" and "Instance" cells.
    static void setTemplateCells(processItem *row, const QString &devType, const QString &instance);
    // A row whose slot a template assigns may not be selected (and is
    // deselected); false makes it selectable again.
    static void setTemplateAssigned(processItem *row, bool assigned);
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

    // Writes to many rows at once (below); the plug-in's fills use it too.
    class BulkChange;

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
    void selectProc(QTreeWidgetItem *item);
    void itemDoubleClicked(QTreeWidgetItem *item);
    void slotChange(QTreeWidgetItem *item, int column, const QString &text);
    bool checkForDuplicates();

private:
    bool m_sorted = true;
    Qt::SortOrder m_savedOrder = Qt::AscendingOrder;
    QAction *m_copyAction = nullptr;
    QAction *m_pasteAction = nullptr;

    // Process name -> its first row in display order; rebuilt when rows
    // come, go, move or are renamed.
    mutable QHash<QString, processItem *> m_byName;
    mutable bool m_byNameValid = false;
    // Counts the times rows came, went or were renamed (not sorts or moves
    // within the list): a change means earlier row pointers may be gone.
    quint64 m_rowsGeneration = 0;
    // Counts contentReplaced() calls.
    quint64 m_contentGeneration = 0;
    // True while a bulk change tells the list of the cells it wrote (slots
    // and template cells, never names).
    bool m_announcing = false;
    // Process name -> first row in display order, as the list is now.
    QHash<QString, processItem *> rowsByName() const;

    void moveCurrent(int step);
    void clearRows(const QList<processItem *> &rows);
    void setManualOrder();
};

// Writes to many rows at once (numbering, clearing, pasting, a module's
// slots shown, templates applied). A sorted list moves a row the moment a
// cell of its sort column changes, and tells its view of every cell: while
// a bulk change holds, the list's model is quiet (no row moves); when it
// ends (or is released for a box, whose event loop paints the list) the
// view hears once of the rows written (wrote(); every row when they are
// many) and a sorted list sorts once, unless the rows written still stand
// in order beside their neighbours; a box sees the list as the user left
// it.
class dialog::BulkChange
{
public:
    explicit BulkChange(dialog *page);
    ~BulkChange();
    Q_DISABLE_COPY_MOVE(BulkChange)

    void release();
    void hold();
    // A row written (or that may have been) while the change holds.
    void wrote(QTreeWidgetItem *row);
    // Every row may have been written.
    void wroteAll() { m_all = true; }

private:
    dialog *m_page;
    std::optional<QSignalBlocker> m_quiet;
    // The rows written since the change held, up to a few; m_all past that.
    QList<QTreeWidgetItem *> m_rows;
    bool m_all = false;
};

} // namespace slotcast
