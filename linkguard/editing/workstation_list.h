#pragma once
// The workstation list an editor works on while the user edits an input's
// workstations, and the rules of its four number boxes: "W/s 1" and
// "W/s 2" edit entries 1 and 2, the index box picks an entry (1-based; one
// past the last entry stands for a new one) and the Number box edits the
// picked entry. One set of rules for the input panel and the bulk editor;
// no widget here: the boxes take the limits through applyBoxLimits.

#include "config_alarm_utilities/document.h"

#include <QObject>
#include <QSignalBlocker>
#include <QString>

#include <optional>
#include <type_traits>

namespace linkguard {

// What the four boxes allow under a rule, for a list of n entries.
struct WorkstationBoxLimits
{
    bool firstEnabled = true;
    int firstMinimum = 0;
    bool secondEnabled = false;
    int secondMinimum = 0;
    bool indexEnabled = false;
    int indexMinimum = 0;
    int indexMaximum = 1;
    bool numberEnabled = false;
    // The Number box's minimum; kKeepMinimum leaves the box's own (two
    // entries).
    int numberMinimum = 0;

    static constexpr int kKeepMinimum = -1;

    bool operator==(const WorkstationBoxLimits &o) const
    {
        return firstEnabled == o.firstEnabled && firstMinimum == o.firstMinimum
            && secondEnabled == o.secondEnabled && secondMinimum == o.secondMinimum
            && indexEnabled == o.indexEnabled && indexMinimum == o.indexMinimum
            && indexMaximum == o.indexMaximum && numberEnabled == o.numberEnabled
            && numberMinimum == o.numberMinimum;
    }
};

class WorkstationWorkingList
{
public:
    // Numbers: the user edits the numbers. ByName: the numbers come from
    // the launch list, so W/s 1, W/s 2 and Number are not for editing.
    enum Rule { NumbersRule, ByNameRule };

    WorkstationWorkingList() = default;
    explicit WorkstationWorkingList(const WorkstationList &list) : m_list(list) {}

    const WorkstationList &list() const { return m_list; }
    void setList(const WorkstationList &list) { m_list = list; }
    void clear() { m_list.clear(); }
    int count() const { return m_list.count(); }
    // Entry `position` (1-based); 0 when the position holds no entry.
    int entry(int position) const;
    // The numbers joined by "," ("" when empty), as the list shows them.
    QString text() const { return m_list.toString(); }

    // The limits of the boxes under `rule` while the index box shows
    // `index` (taken within the index range the limits give).
    WorkstationBoxLimits limits(Rule rule, int index) const;

    // The user's edits; each returns whether the list changed.
    // W/s 1 := value: with one entry 0 removes it, with none a value other
    // than 0 becomes the only entry, otherwise entry 1 := value.
    bool editFirst(int value);
    // W/s 2 := value: with two entries 0 removes entry 2, with one a value
    // other than 0 is appended, with more entry 2 := value; nothing with
    // none.
    bool editSecond(int value);
    // Number := value at index `position`: one past the last entry appends
    // a value above 0; at an entry 0 removes it and any other value
    // replaces it; index 0 (or beyond) changes nothing.
    bool editAt(int position, int value);

    // The list becomes the workstations that start `driverName` with the
    // driver number, as decimal text, as its arguments (empty without a
    // launch list or when it holds none).
    void takeFromLaunch(const Document_Launch *launch, const QString &driverName,
                        int driverNumber);
    static WorkstationList launchWorkstations(const Document_Launch *launch,
                                              const QString &driverName, int driverNumber);

private:
    WorkstationList m_list;
};

// Gives the four boxes (spin boxes, or anything with setEnabled,
// setMinimum and setRange) the limits. The index box's range is set before
// the Number box's minimum, as the rule reads it. Boxes that are QObjects
// do not signal meanwhile: a value a new limit brings into range is not the
// user's edit (left to signal, a Number box clamped from 0 to 1 would write
// 1 into the entry the index box picks). The owner shows the list's values
// in the boxes afterwards.
template<class Box>
void applyBoxLimits(const WorkstationBoxLimits &l, Box *first, Box *second, Box *index,
                    Box *number)
{
    std::optional<QSignalBlocker> blocks[4];
    if constexpr (std::is_base_of_v<QObject, Box>) {
        blocks[0].emplace(first);
        blocks[1].emplace(second);
        blocks[2].emplace(index);
        blocks[3].emplace(number);
    }
    first->setEnabled(l.firstEnabled);
    first->setMinimum(l.firstMinimum);
    second->setMinimum(l.secondMinimum);
    second->setEnabled(l.secondEnabled);
    index->setRange(l.indexMinimum, l.indexMaximum);
    index->setEnabled(l.indexEnabled);
    if (l.numberMinimum != WorkstationBoxLimits::kKeepMinimum)
        number->setMinimum(l.numberMinimum);
    number->setEnabled(l.numberEnabled);
}

} // namespace linkguard
