#pragma once
// The process list of the process page: one row per process with the
// columns Name, Group, Rule and Valid. A row is linked to its process only
// by the name in its first column.

#include <QPersistentModelIndex>
#include "logicbench/panel/rowcolours.h"

#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <array>
#include <vector>

namespace logicbench {

class cProcess;

class ProcessListView : public QTreeWidget
{
    Q_OBJECT

public:
    explicit ProcessListView(QWidget *parent = nullptr, const char *name = nullptr,
                             Qt::WindowFlags flags = {});
    ~ProcessListView() override;

    // The text the row showed when its in-place rename began.
    QString editOriginalText() const { return m_editOriginal; }

    // Turns sorting on by `column` in ascending order over rows already in
    // that order (as inNameOrder gives them): the list is not sorted again.
    void setSortedAscending(int column);

    // Sizes a column to its contents as resizeColumnToContents does (the
    // header's own width at least), over the same number of rows from the
    // top (the header's resize precision), measuring only the few rows whose
    // text is estimated widest from the font's character widths: Qt lays
    // out the text of every row it looks at, which costs more than the rest
    // of a read of thousands of processes (zelk::resizeColumnToTexts).
    void resizeColumnToTexts(int column);

signals:
    // An in-place rename was confirmed with Enter: the row, the column and
    // the new text (already in the row).
    void itemRenamed(QTreeWidgetItem *item, int column, const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

protected slots:
    void commitData(QWidget *editor) override;

private:
    QPersistentModelIndex m_editIndex;
    QString m_editOriginal;
};

// One row of the process list. Column 3 shows "Valid" or "Not Valid"; a
// row that is not valid is drawn red on yellow, dark red behind it when
// selected.
class ProcessListViewItem : public QTreeWidgetItem
{
public:
    enum { Type = QTreeWidgetItem::UserType + 2 };

    ProcessListViewItem(QTreeWidget *view, const cProcess *process);

    bool isValid() const { return m_valid; }
    void setValid(bool valid);

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

private:
    // The texts of Name, Group and Rule. A row made apart from a list keeps
    // them here only: the item's own cells, grown one by one for each of
    // thousands of rows, cost more than the rest of making the row. A text
    // set later goes into the item's cells too, which tell the list.
    std::array<QString, 3> m_texts;
    unsigned m_textsSet = 0;   // a bit for each text set
    bool m_valid = true;
};

// Leaving the in-place editor of the list any other way than with Enter
// (focus moving elsewhere) abandons the rename.
// It draws the rows' selected colours as the panel's lists do.
class RenameDelegate : public SelectionColourDelegate
{
    Q_OBJECT

public:
    using SelectionColourDelegate::SelectionColourDelegate;

    // Whether the editor was left with Enter since the last call.
    bool takeConfirmed()
    {
        const bool was = m_confirmed;
        m_confirmed = false;
        return was;
    }

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    bool m_confirmed = false;
};

// Rows made apart from the list, in the order the list's sort by the name
// column gives them: the names compared as the list compares texts (by the
// locale), names equal so compared as QString does, rows of equal names in
// the order given.
QList<QTreeWidgetItem *> inNameOrder(QList<QTreeWidgetItem *> rows);
// The same for names: the positions of `names` in that order.
std::vector<qsizetype> nameOrder(const QStringList &names);

// The Home and End keys: the first (last) row that is shown and selectable
// is scrolled into view, selected and made current; with `clearFirst` the
// selection is cleared before.
void selectFirstRow(QTreeWidget *view, bool clearFirst);
void selectLastRow(QTreeWidget *view, bool clearFirst);

} // namespace logicbench
