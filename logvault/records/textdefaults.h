#pragma once
// The user's default log texts and the format they are built in (the
// editor page's Defaults tab), and their value in the settings store under
// "Home/Alarms/Outputs/Database/Defaults": nine values joined by ",":
// alt-id use ("true" or "false"), the three separators joined by "+", the
// Ok, Fail, Ack, Ignore, Unknown and Latched texts, and the level (0 to 5).
// In the six texts "\" is written as "\\" and "," as "\,", so a text with
// a comma comes back whole; the reader splits only at a "," that is not
// escaped, and a value stored without escapes reads as before (a "\" that
// does not escape "\" or "," stays). No connection data is ever stored
// here.

#include <QString>

#include <array>

namespace logvault {

// Indexes of the six texts, in the order of the stored value and of the
// page's "Default" buttons.
enum TextKind { kOk = 0, kFail, kAck, kIgnore, kUnknown, kLatched, kTextKinds };

// The items of the separator combos; "<sp>" stands for one blank.
inline constexpr const char *kSeparatorItems[] = {"<sp>", "_", "-"};

struct TextDefaults
{
    bool altId = true;
    std::array<QString, 3> separators{QStringLiteral("<sp>"), QStringLiteral("<sp>"),
                                      QStringLiteral("<sp>")};
    std::array<QString, kTextKinds> texts{QStringLiteral("OK"),      QStringLiteral("Fail"),
                                          QStringLiteral("Ack."),    QStringLiteral("Ignored"),
                                          QStringLiteral("Unknown"), QStringLiteral("Latched")};
    int level = 0;

    bool operator==(const TextDefaults &o) const;
};

// The stored value of d.
QString defaultsValue(const TextDefaults &d);

// Applies a stored value to d. An empty value changes nothing; so do
// missing values (a value with fewer than nine keeps d's for the rest).
// Value 1 "true" turns alt-id use on, anything else off; a separator that
// is not one of the items is left as it was; a level that is not a number
// reads as 0, one outside 0 to 5 leaves d's level.
void readDefaultsValue(const QString &value, TextDefaults *d);

// The text a separator item stands for: "<sp>" one blank, others as they
// are.
QString separatorOf(const QString &item);

} // namespace logvault
