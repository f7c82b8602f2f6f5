#pragma once
// A row of the input list. It remembers whether the row and each of its
// cells passed the last check, which cells the user may rename in place, and
// orders the device and slot columns by number.

#include <QTreeWidgetItem>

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

    // Keeps a plain copy of each shown text beside the item's own store, so
    // the checks and the sort read texts without going through QVariant.
    void setData(int column, int role, const QVariant &value) override;
    // The text of column; the same as text(column), but cheaper.
    QString cellText(int column) const;
    // text(column) of any row, through cellText for rows of this kind.
    static QString textOf(const QTreeWidgetItem *row, int column);

    // The leading decimal digits of text as a number, 0 when there are none.
    static long long leadingNumber(const QString &text);

    // The row as a myListViewItem, or null for another kind of row.
    static myListViewItem *from(QTreeWidgetItem *item);
    static const myListViewItem *from(const QTreeWidgetItem *item);

private:
    bool m_rowValid = false;
    std::array<bool, kColumns> m_cellValid;
    unsigned m_renameColumns = 0;
    std::array<QString, kColumns> m_texts;
};

} // namespace inwatch
