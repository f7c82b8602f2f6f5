#pragma once
// A flat list view whose rows the user copies and pastes as tab-separated
// text: copy the selected rows, paste the clipboard rows as new rows or over
// the selected rows, delete the selected rows, and undo the last paste or
// delete in one step. Subclasses create rows of their own item type
// (`newItem`) and check each pasted row (`validateRow`).

#include "widgets_export.h"

#include <QList>
#include <QStringList>
#include <QTreeWidget>

class ZELK_WIDGETS_EXPORT cfg_ListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit cfg_ListView(QWidget *parent = nullptr, const char *name = nullptr);
    ~cfg_ListView() override;

    Q_DISABLE_COPY_MOVE(cfg_ListView)

    // Whether `undoPaste` has anything to undo.
    bool canUndo() const;

public slots:
    void insertData();
    void deleteItems();
    void copyToClipboard();
    void undoPaste();
    void replaceData();

signals:
    // A paste has completed (not emitted for a paste its validation undid).
    void dataPasted();
    // Whether the clipboard holds text; follows every clipboard change.
    void clipboardDataValid(bool valid);

protected slots:
    void clipBoardDataChanged();

protected:
    // Creates the item for one pasted row. `after` is the row it replaces
    // (null for a new row). The item may be returned without a view or
    // already in this view as a top-level row; the list view places it
    // itself (a replacing row takes the replaced row's place, a new row goes
    // to the end). Null skips the row.
    virtual QTreeWidgetItem *newItem(QTreeWidget *view, QTreeWidgetItem *after);
    // Checks a pasted row that is already in the view:
    //   0 keep it and go on, 1 refuse it (the replaced row comes back),
    //   2 keep it and check no later row of this paste,
    //   3 undo the whole paste (no dataPasted); anything else counts as 0.
    virtual int validateRow(QTreeWidgetItem *item);

private:
    // Hidden, so no code made for it (container and std templates) is
    // exported with the class.
    struct Q_DECL_HIDDEN Row
    {
        QTreeWidgetItem *item;
        int index;   // its place in the view before the operation
    };

    enum class PasteEnd { Done, Undone, Aborted };

    void clearUndo();
    QTreeWidgetItem *updateEntry(const Row *old, const QString &row, bool noCopy);
    PasteEnd validate(QTreeWidgetItem *item, const Row *replaced, bool *stopValidating);
    static bool clipboardRows(QStringList *rows);
    QList<Row> selectedInOrder() const;
    void takeOut(QTreeWidgetItem *item);
    void forgetRows(const QModelIndex &parent, int first, int last);
    void viewAboutToBeCleared();

    // Taken out by the last delete or replace paste; owned here.
    QList<Row> removedItems;
    // Put in by the last paste; owned by the view.
    QList<QTreeWidgetItem *> pastedItems;
    // Selected rows a replace paste has not reached yet.
    QList<QTreeWidgetItem *> m_pending;
    // Counts clearings of the view, so a paste notices one made by a hook.
    quint64 m_clearCount = 0;
};
