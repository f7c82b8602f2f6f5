#pragma once
// One row of the slot editor page: a process, its group, the slot template
// and instance that gave it its slot (empty when the user gives it), and
// the infodriver slot. A row whose slot is a duplicate or out of range is
// marked invalid by the page's check and drawn in warning colours.

#include <QCollatorSortKey>
#include <QTreeWidgetItem>

#include <array>
#include <optional>

namespace slotcast {

class processItem : public QTreeWidgetItem
{
public:
    enum { Type = QTreeWidgetItem::UserType + 121 };
    enum Column { ColProcess = 0, ColGroup = 1, ColDevType = 2, ColInstance = 3, ColSlot = 4 };

    // A row of `view` (or of no view yet, for a fill that adds many rows at
    // once) with the process name and its group; the other columns start
    // empty and the slot column may be renamed.
    processItem(QTreeWidget *view, const QString &process, const QString &group);
    processItem(const QString &process, const QString &group);
    ~processItem() override;

    Q_DISABLE_COPY_MOVE(processItem)

    bool isValid() const { return m_valid; }
    // Set by the page's check only. The mark changes how the row is
    // painted, nothing else: the list is not told (it would take it for a
    // change of every cell and re-sort); the check repaints the list once.
    void setValid(bool valid) { m_valid = valid; }

    // The order of two rows by `column`: for the text columns the locale's
    // collation decides when it finds a difference; ties, and the slot
    // column, go by the numbers at the start of the slot texts. Negative,
    // 0 or positive; 0 when other is null. The view reverses the order of a
    // descending sort.
    int compare(const QTreeWidgetItem *other, int column, bool ascending = true) const;
    bool operator<(const QTreeWidgetItem &other) const override;

    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant &value) override;

    // True when the user may select the row: rows whose slots come from
    // templates may not.
    bool isSelectable() const;

    // The number at the start of a slot text as the C library's atoi reads
    // it (blanks, a sign, digits); 0 when there is none. Saturates instead
    // of overflowing.
    static long long leadingSlotNumber(const QString &text);

    static processItem *from(QTreeWidgetItem *item);
    static const processItem *from(const QTreeWidgetItem *item);

private:
    bool m_valid = true;
    // Collation keys of the text columns, made when a sort first needs them
    // and dropped when the text changes: sorting thousands of rows then
    // costs one key per row instead of a collation per comparison.
    mutable std::array<std::optional<QCollatorSortKey>, ColSlot> m_keys;
    mutable std::optional<long long> m_slotNumber;
    const QCollatorSortKey &sortKey(int column) const;
    long long slotNumber() const;
    void init();
};

} // namespace slotcast
