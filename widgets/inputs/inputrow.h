#pragma once
// A row of an input editor's list (the device-input and the driver-status
// list alike). It remembers whether the row and each of its cells passed the
// last check, which cells the user may rename in place, keeps its shown
// texts itself, and orders a device column (ties broken by a slot column)
// and a slot column by number. Which columns those are and how a cell is
// read as a number is the list's own: a plug-in's row says so through the
// ordering it gives its rows.

#include <QList>
#include <QTreeWidgetItem>
#include <QVariant>

#include <algorithm>
#include <array>

namespace zelk {

// How a kind of input row orders by number: the device column (ties broken
// by the slot column), the slot column (-1: none) and the number a cell
// text reads as there. Each list names its own, once, for all its rows.
struct InputRowOrdering
{
    int deviceColumn = -1;
    int slotColumn = -1;
    long long (*number)(const QString &text) = nullptr;
};

class InputRow : public QTreeWidgetItem
{
public:
    // Room for this many columns of flags and texts (the widest list).
    static constexpr int kColumns = 18;
    // Item types of input rows: kFirstType up to kFirstType + 7; each
    // plug-in's row takes one.
    static constexpr int kFirstType = QTreeWidgetItem::UserType + 107;

    // A row of the given type (kFirstType..kFirstType + 7), ordered by
    // ordering (which must outlive the row: a static of the row's class).
    InputRow(QTreeWidget *view, int type, const InputRowOrdering &ordering);
    ~InputRow() override;

    bool isRowValid() const { return m_rowValid; }
    void setRowValid(bool valid) { m_rowValid = valid; }
    // Columns outside 0..kColumns-1 are ignored (and read as valid).
    bool isCellValid(int column) const;
    void setCellValid(int column, bool valid);
    // setCellValid(c, true) for every column c below count.
    void setCellsValid(int count)
    {
        std::fill_n(m_cellValid.begin(), std::clamp(count, 0, kColumns), true);
    }

    // In-place renaming of a column (the list's rename editor honours it).
    void setRenameEnabled(int column, bool enabled);
    bool renameEnabled(int column) const;

    // <0, 0, >0 as this row sorts before, with or after other in column.
    // The device column compares numbers, ties broken by the slot column;
    // the slot column compares numbers; every other column compares the
    // texts by the locale's collation. The direction is the view's business.
    int compare(const QTreeWidgetItem *other, int column, bool ascending = true) const;
    bool operator<(const QTreeWidgetItem &other) const override;

    // The shown texts of columns 0..kColumns-1 live in the item itself:
    // while the row is outside a list, setting one costs no more than the
    // assignment (a list being opened fills thousands of rows); once the row
    // is in a list, a change also goes through QTreeWidgetItem, so the view
    // hears of it exactly as it would of any item's change.
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;
    // setText(column, text), without the trip through QVariant while the
    // row is outside a list.
    void setCellText(int column, const QString &text);
    // The text of column; the same as text(column), but cheaper.
    QString cellText(int column) const;
    // The text of a column that holds a string here or was never given a
    // value (a null string), or null (then text(column) tells).
    const QString *cellTextPointer(int column) const
    {
        return column >= 0 && column < kColumns && !((m_otherColumns >> column) & 1u)
            ? &m_texts[size_t(column)] : nullptr;
    }
    // text(column) of any row, through cellText for input rows.
    static QString textOf(const QTreeWidgetItem *row, int column);

    // While a column is held, changes of its text stay in the row: the
    // list is not told of each (a check that writes a cell more than once
    // on its way to the result). releaseText tells the list once, as a
    // single change would, when the text is not `before` any more.
    void holdText(int column);
    void releaseText(int column, const QString &before);

    // Puts rows in the order compare() gives them by column and hands each
    // a rank there (rows that compare equal share one), which compare()
    // then reads in place of the texts while neither row changed: a list
    // opening thousands of rows sorts them by ranks. Rows of another kind
    // leave rows as they are (false: rows not put in order).
    static bool rankRows(QList<QTreeWidgetItem *> &rows, int column);

    // The row as an input row, or null for another kind of row.
    static InputRow *from(QTreeWidgetItem *item);
    static const InputRow *from(const QTreeWidgetItem *item);
    static bool isInputRowType(int type) { return type >= kFirstType && type < kFirstType + 8; }

    // Whether the list's name filter hid the row when it last ran. The row
    // may be shown again since (a row taken out of its list and put back
    // comes in shown), but only the filter hides rows: a row not marked is
    // shown, and the filter asks the view about marked rows only.
    bool filteredOut() const { return m_filteredOut; }
    void setFilteredOut(bool out) { m_filteredOut = out; }

protected:
    // Takes the row out of its list. A plug-in's row calls it from its own
    // destructor, while the row is still whole: what the list does as a row
    // goes (a new current row, a layout, the panel's reactions) may read
    // the row as the plug-in's kind.
    void leaveList();

private:
    bool isNumericColumn(int column) const
    {
        return column >= 0
            && (column == m_ordering->deviceColumn || column == m_ordering->slotColumn);
    }
    long long numberIn(const QTreeWidgetItem *row, int column) const;
    // Keeps text as column's shown text (column in range); false when the
    // column showed it already.
    bool storeText(int column, const QString &text);
    // Tells the list of a new text of column (the row is in one).
    void tellText(int column, int role, const QVariant &value);

    const InputRowOrdering *m_ordering;
    bool m_rowValid = false;
    // Beside what reading a cell's text reads, which the filter reads too.
    bool m_filteredOut = false;
    std::array<bool, kColumns> m_cellValid;
    unsigned m_renameColumns = 0;
    // Bit c: column c shows m_texts[c]. Other values (not strings) stay
    // with QTreeWidgetItem.
    unsigned m_textColumns = 0;
    // Bit c: column c was given a value that is not a string (it stays
    // with QTreeWidgetItem). Columns in neither set are empty.
    unsigned m_otherColumns = 0;
    // Bit c: column c is held (holdText).
    unsigned m_heldColumns = 0;
    std::array<QString, kColumns> m_texts;

    // The rank from rankRows: pass 0 is none. Ranks of one pass only are
    // comparable.
    quint64 m_rankPass = 0;
    int m_rankColumn = -1;
    int m_rank = 0;
};

inline InputRow *InputRow::from(QTreeWidgetItem *item)
{
    return item && isInputRowType(item->type()) ? static_cast<InputRow *>(item) : nullptr;
}

inline const InputRow *InputRow::from(const QTreeWidgetItem *item)
{
    return item && isInputRowType(item->type()) ? static_cast<const InputRow *>(item) : nullptr;
}

// The text of a cell of any row, read without a copy from input rows (a
// copy for rows of another kind).
class CellText
{
public:
    CellText(const QTreeWidgetItem *row, int column)
    {
        // Small enough to be inlined where the checks read their cells:
        // the copy is made out of line.
        const InputRow *item = InputRow::from(row);
        m_text = item ? item->cellTextPointer(column) : nullptr;
        if (!m_text)
            copyText(row, column);
    }
    CellText(const CellText &) = delete;
    CellText &operator=(const CellText &) = delete;

    const QString &operator*() const { return *m_text; }
    const QString *operator->() const { return m_text; }

private:
    void copyText(const QTreeWidgetItem *row, int column);

    const QString *m_text = nullptr;
    QString m_copy;
};

// Writes a cell of any row, cheaply for input rows outside a list.
inline void setCell(QTreeWidgetItem *row, int column, const QString &text)
{
    if (InputRow *item = InputRow::from(row))
        item->setCellText(column, text);
    else
        row->setText(column, text);
}

} // namespace zelk
