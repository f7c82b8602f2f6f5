/*
 * Keeps the workstation numbers an editor works on and derives the four boxes' limits from the
 * list's length and the rule alone. limits() reads nothing but count(), so the owner asks again
 * after every edit to refresh the boxes. Each edit method changes m_list and returns whether it
 * changed, so the caller can skip a refresh when nothing happened. takeFromLaunch replaces the
 * whole list with what the launch document gives for a driver name and number.
 */
#include "workstation_list.h"

#include <QtGlobal>

namespace linkguard {

int WorkstationWorkingList::entry(int position) const
{
    // Positions are 1-based: with three entries, position 3 reads index 2, while 0 or 4 return 0,
    // so 0 also stands for "no entry".
    return (position >= 1 && position <= m_list.count()) ? m_list.at(position - 1) : 0;
}

WorkstationBoxLimits WorkstationWorkingList::limits(Rule rule, int index) const
{
    const int n = count();
    WorkstationBoxLimits l;
    // With a single entry the first box may go down to 0, which editFirst turns into removing that
    // entry; from two entries on it stays at 1 or more.
    l.firstMinimum = n >= 2 ? 1 : 0;
    l.secondMinimum = n >= 3 ? 1 : 0;
    l.secondEnabled = n >= 1;
    if (n >= 2) {
        l.indexEnabled = true;
        l.indexMinimum = 1;
        l.indexMaximum = n + 1;
        l.numberEnabled = true;
        if (n == 2) {
            l.numberMinimum = WorkstationBoxLimits::kKeepMinimum;
        } else {
            // A middle entry cannot be set to 0; the last one and a new one
            // can.
            const int p = qBound(l.indexMinimum, index, l.indexMaximum);
            // Example: with n=4 an index of 9 is clamped to 5 (a new entry), giving minimum 0;
            // index 2 gives minimum 1.
            l.numberMinimum = p < n ? 1 : 0;
        }
    } else {
        l.indexEnabled = false;
        l.indexMinimum = 0;
        l.indexMaximum = n + 1;
        l.numberEnabled = false;
        l.numberMinimum = 0;
    }
    // ByName overrides the enabling above but leaves the index box and every minimum as computed,
    // so entries can still be picked.
    if (rule == ByNameRule) {
        l.firstEnabled = false;
        l.secondEnabled = false;
        l.numberEnabled = false;
    }
    return l;
}

bool WorkstationWorkingList::editFirst(int value)
{
    const int n = count();
    // Checked before the n==0 case, so clearing the only entry is a change even though the box
    // shows 0 afterwards.
    if (n == 1 && value == 0) {
        m_list.clear();
        return true;
    }
    if (n == 0) {
        if (value == 0)
            return false;
        m_list.append(value);
        return true;
    }
    // An unchanged value returns false, so a box echoing the list's own value is not reported as
    // an edit.
    if (m_list.at(0) == value)
        return false;
    m_list.set(0, value);
    return true;
}

bool WorkstationWorkingList::editSecond(int value)
{
    const int n = count();
    if (n == 2 && value == 0) {
        m_list.truncate(1);
        return true;
    }
    if (n == 1) {
        if (value == 0)
            return false;
        m_list.append(value);
        return true;
    }
    // Since n==1 returned above, n<2 here means an empty list, where the second box changes
    // nothing.
    if (n < 2 || m_list.at(1) == value)
        return false;
    m_list.set(1, value);
    return true;
}

bool WorkstationWorkingList::editAt(int position, int value)
{
    const int n = count();
    // Example: with two entries, positions 1 to 3 are accepted, and 3 appends.
    if (position < 1 || position > n + 1)
        return false;
    if (position == n + 1) {
        if (value <= 0)
            return false;
        m_list.append(value);
        return true;
    }
    if (value == 0) {
        // Later entries shift down by one: in 3,5,7, setting position 2 to 0 leaves 3,7.
        m_list.removeAt(position - 1);
        return true;
    }
    if (m_list.at(position - 1) == value)
        return false;
    m_list.set(position - 1, value);
    return true;
}

WorkstationList WorkstationWorkingList::launchWorkstations(const Document_Launch *launch,
                                                           const QString &driverName,
                                                           int driverNumber)
{
    WorkstationList out;
    // Without a launch document the result stays empty; the driver number goes over as decimal
    // text, so 4 becomes "4".
    if (launch)
        launch->workstationsOf(driverName, QString::number(driverNumber), out);
    return out;
}

void WorkstationWorkingList::takeFromLaunch(const Document_Launch *launch,
                                            const QString &driverName, int driverNumber)
{
    m_list = launchWorkstations(launch, driverName, driverNumber);
}

} // namespace linkguard
