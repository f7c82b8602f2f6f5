#pragma once
// The alarm flags of a driver-status input as one number, and every text
// that names them: the list's "Alarm Type" names, the codes its checks
// accept, the text the field manager builds from its ticked boxes and the
// bulk editor's list of nine names. One unit for the list, the field
// managers and the bulk editor.

#include <QString>
#include <QStringList>

namespace linkguard {

// The flags; an input's alarm type is their sum (0 to 15).
enum AlarmFlag {
    PresenceFlag = 1,
    ResilienceFlag = 2,
    ConfigFlag = 4,
    BreakageFlag = 8,
    AllFlags = 15
};

// The name the list shows for a flag value: "" for 0, "Presence",
// "Pres+Res", ..., "All" for 15. Values outside 0..15 count by their low
// four bits.
QString alarmTypeName(int flags);

// The fifteen codes an edited "Alarm Type" cell may hold (the non-empty
// names upper-cased), and the sixteen a pasted one may hold (those and
// "PRES+RES+CONF+BRK").
const QStringList &alarmTypeEditCodes();
const QStringList &alarmTypePasteCodes();
// Whether a cell text passes the edit validation / the paste check: empty,
// or its upper-cased text is one of the codes.
bool isAlarmTypeEditText(const QString &text);
bool isAlarmTypePasteText(const QString &text);

// The flag value a cell text names (any letter case; every paste code
// counts); 0 for any other text.
int alarmFlagsOfText(const QString &text);

// The text the field manager builds from its four ticked boxes: "All" with
// four, else the ticked ones joined by "+" in the order presence,
// resilience, config, breakage, each in the form the number of ticked
// boxes asks for. The same texts as alarmTypeName.
QString alarmTypeOfBoxes(bool presence, bool resilience, bool config, bool breakage);

// The bulk editor's list of nine names (positions 0 to 8): "", "All",
// "Pres+Res+Conf", "Pres+Res", "Pres+Config", "Res+Config", "Presence",
// "Resilience", "Config"; the position of a text in it (-1 when absent);
// and the three bits of a position (4 presence, 2 resilience, 1 config;
// 0 for a position outside the list).
const QStringList &bulkAlarmTypeNames();
int bulkAlarmTypeIndex(const QString &text);
int bulkAlarmTypeBits(int index);

} // namespace linkguard
