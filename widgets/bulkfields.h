#pragma once
// The frame of a bulk editor: a dialog that shows the values of one list
// row and, once accepted, writes the values of the groups the user ticked
// into every selected record and its row. Each group of the dialog is bound
// by one field manager; the dialog keeps its managers in one list whose
// order is the order of every call.
//
// Also the rule of the time spin boxes such dialogs share: a spin box counts
// tenths of a second, the held value is in seconds.

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QAbstractButton;
class QLabel;
class QSpinBox;
class QTreeWidgetItem;

namespace zelk {

// One group of a bulk editor, bound to records of type Record shown in rows
// of type Row.
template <class Record, class Row = QTreeWidgetItem>
class BulkFieldManager
{
public:
    virtual ~BulkFieldManager() = default;

    // Takes the held value from the row's texts; a null row leaves the start
    // value.
    virtual void readRow(Row *row) = 0;
    // Puts the held value into the group's widgets.
    virtual void showValue() = 0;
    // Writes the held value into record and row when the group is ticked.
    // False when the value could not be given to this record, which is then
    // left as it was by this manager.
    virtual bool applyToRow(Record &record, Row *row) = 0;
};

// The managers of one dialog, owned, in the order they were added.
template <class Record, class Row = QTreeWidgetItem>
class BulkFieldManagers
{
public:
    using Manager = BulkFieldManager<Record, Row>;

    template <class M>
    M *add(std::unique_ptr<M> manager)
    {
        M *raw = manager.get();
        m_managers.push_back(std::move(manager));
        return raw;
    }

    void readRow(Row *row)
    {
        for (const auto &m : m_managers)
            m->readRow(row);
    }
    void showValue()
    {
        for (const auto &m : m_managers)
            m->showValue();
    }
    // Every manager runs, whatever an earlier one answered; false when one
    // of them refused.
    bool applyToRow(Record &record, Row *row)
    {
        bool all = true;
        for (const auto &m : m_managers)
            all = m->applyToRow(record, row) && all;
        return all;
    }

    std::size_t size() const { return m_managers.size(); }
    Manager *at(std::size_t i) const { return m_managers.at(i).get(); }

private:
    std::vector<std::unique_ptr<Manager>> m_managers;
};

// Whether at least one of the dialog's "Change" boxes is ticked: the rule
// that enables its Apply button.
bool anyTicked(const QList<QAbstractButton *> &boxes);

namespace tenths {

// The spin box value that shows `seconds`: the nearest whole number of
// tenths. `seconds` is first brought into the box's range (a value that does
// not read as a number becomes 0), so what is shown is what is held.
int show(float &seconds, const QSpinBox *box);
// The seconds a spin box value stands for.
inline float seconds(int tenths) { return float(tenths) / 10.0f; }
// "in 1/10 second units", followed by " = <seconds>s" (one decimal) when
// the group is on.
QString label(float seconds, bool on);
// A held time as a row shows it: one decimal, "." as the separator.
QString cell(float seconds);

} // namespace tenths

// An integer held for a spin box, brought into the box's range.
int clampToBox(int value, const QSpinBox *box);

} // namespace zelk
