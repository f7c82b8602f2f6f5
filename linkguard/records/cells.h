#pragma once
// Parsers of the cell texts of a driver-status input row, shared by the row
// constructor of cInput and the bulk editor. Texts that do not parse give
// neutral values (mode 0, an empty list, no flags, no number); the list's
// checks then mark the row.

#include "config_alarm_utilities/document.h"

#include <QString>

namespace linkguard {

// The "Resilience" cell: "No" (mode 1, count 1), "Yes" (mode 2, count 2),
// "N:" and a count (mode 3; the leading integer of the rest, "N:3(b)" is 3,
// 0 when there is none), read upper-cased; anything else mode 0, count 0.
struct ResilienceCell
{
    int mode = 0;
    int count = 0;
};
ResilienceCell parseResilience(const QString &text);
// The cell text of a mode and count: "No", "Yes", "N:" + count, or "".
QString resilienceText(int mode, int count);

// The "Workstations" cell: numbers joined by ","; read from the front while
// a number and a comma are followed by more text, then the rest when it is
// a whole number ("3,7,12" gives 3, 7, 12; "3,x" gives 3). Repeats are
// kept as the text has them.
WorkstationList parseWorkstations(const QString &text);

// The "Driver Name" cell: driver name, ":" and driver number. The last
// colon that has text on both sides splits it ("drv:a:12" gives "drv:a"
// and 12); byName is false when there is no such colon.
struct DriverNameCell
{
    bool byName = false;
    QString name;
    int number = 0;   // the leading integer of the part after the colon
};
DriverNameCell parseDriverName(const QString &text);

// A driver number cell ("Slot No."): its leading integer; `fallback` when
// the text holds none.
int parseDriverNumber(const QString &text, int fallback = -1);

} // namespace linkguard
