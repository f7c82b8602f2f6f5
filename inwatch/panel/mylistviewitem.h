#pragma once
// A row of the input list. It remembers whether the row and each of its
// cells passed the last check, which cells the user may rename in place, and
// orders the device and slot columns by number.

#include <QTreeWidgetItem>
#include <QVariant>

#include <QList>

#include <array>

namespace inwatch {

class myListViewItem : public QTreeWidgetItem
{
public:
    // Room for this many columns of flags.
    static constexpr int kColumns = 18;
    // Item type, so a row of this kind is recognised without a cast.
    static constexpr int Type = QTreeWidgetItem::UserType + 107;

    // Columns that order numerically.
    static constexpr int kDeviceColumn = 14;
    static constexpr int kSlotColumn = 15;

    explicit myListViewItem(QTreeWidget *view = nullptr);
    // The texts of columns 0 to 7; null texts stay null.
    myListViewItem(QTreeWidget *view, const QString &t0, const QString &t1 = QString(),
                   const QString &t2 = QString(), const QString &t3 = QString(),
                   const QString &t4 = QString(), const QString &t5 = QString(),
                   const QString &t6 = QString(), const QString &t7 = QString());
    ~myListViewItem() override;

    bool isRowValid() const { return m_rowValid; }
    void setRowValid(bool valid) { m_rowValid = valid; }
    // Columns outside 0..kColumns-1 are ignored (and read as valid).
    bool isCellValid(int column) const;
    void setCellValid(int column, bool valid);

    // In-place renaming of a column (the list's rename editor honours it).
    void setRenameEnabled(int column, bool enabled);
    bool renameEnabled(int column) const;

    // <0, 0, >0 as this row sorts before, with or after other in column.
    // The device column compares device numbers, ties broken by slot
    // numbers; the slot column compares slot numbers; every other column
    // compares the texts. The direction is the view's business.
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
    // The text of a column that holds a string here, or null (then
    // text(column) tells).
    const QString *cellTextPointer(int column) const
    {
        return column >= 0 && column < kColumns && ((m_textColumns >> column) & 1u)
            ? &m_texts[size_t(column)] : nullptr;
    }
    // text(column) of any row, through cellText for rows of this kind.
    static QString textOf(const QTreeWidgetItem *row, int column);

    // Puts rows in the order compare() gives them by column and hands each
    // a rank there (rows that compare equal share one), which compare()
    // then reads in place of the texts while neither row changed: a list
    // opening thousands of rows sorts them by ranks. Rows of another kind
    // leave rows as they are.
    static void rankRows(QList<QTreeWidgetItem *> &rows, int column);

    // The leading decimal digits of text as a number, 0 when there are none.
    static long long leadingNumber(const QString &text);

    // The row as a myListViewItem, or null for another kind of row.
    static myListViewItem *from(QTreeWidgetItem *item);
    static const myListViewItem *from(const QTreeWidgetItem *item);

private:
    bool m_rowValid = false;
    std::array<bool, kColumns> m_cellValid;
    unsigned m_renameColumns = 0;
    // Bit c: column c shows m_texts[c]. Other values (not strings) stay
    // with QTreeWidgetItem.
    unsigned m_textColumns = 0;
    std::array<QString, kColumns> m_texts;
    // Keeps text as column's shown text (column in range); false when the
    // column showed it already.
    bool storeText(int column, const QString &text);

    // The rank from rankRows: pass 0 is none. Ranks of one pass only are
    // comparable.
    quint64 m_rankPass = 0;
    int m_rankColumn = -1;
    int m_rank = 0;

};

// The text of a cell of any row, read without a copy from the list's own
// rows (a copy for rows of another kind).
class CellText
{
public:
    CellText(const QTreeWidgetItem *row, int column)
    {
        const myListViewItem *item = myListViewItem::from(row);
        m_text = item ? item->cellTextPointer(column) : nullptr;
        if (!m_text) {
            m_copy = row->text(column);
            m_text = &m_copy;
        }
    }
    CellText(const CellText &) = delete;
    CellText &operator=(const CellText &) = delete;

    const QString &operator*() const { return *m_text; }
    const QString *operator->() const { return m_text; }

private:
    const QString *m_text = nullptr;
    QString m_copy;
};

} // namespace inwatch
