/*
 * Converts the four alarm flags of an input to and from text: a name table indexed by the flag
 * sum, the upper-cased codes the list's checks accept, the text built from four ticked boxes, and
 * the bulk editor's nine names with their own three-bit values. Each table is a function-local
 * static built on first use and shared afterwards.
 */
#include "alarmtypes.h"

namespace linkguard {

namespace {

// Indexed by the flag sum itself: 5 is Presence 1 plus Config 4, so position 5 holds
// "Pres+Config", and 13 is 1+4+8, "Pres+Conf+Brk"; the order must follow the bit values.
const QStringList &names()
{
    static const QStringList list{
        QString(),
        QStringLiteral("Presence"),
        QStringLiteral("Resilience"),
        QStringLiteral("Pres+Res"),
        QStringLiteral("Config"),
        QStringLiteral("Pres+Config"),
        QStringLiteral("Res+Config"),
        QStringLiteral("Pres+Res+Conf"),
        QStringLiteral("Breakage"),
        QStringLiteral("Pres+Break"),
        QStringLiteral("Res+Break"),
        QStringLiteral("Pres+Res+Brk"),
        QStringLiteral("Config+Break"),
        QStringLiteral("Pres+Conf+Brk"),
        QStringLiteral("Res+Conf+Brk"),
        QStringLiteral("All"),
    };
    return list;
}

const QLatin1String kAllFourCode("PRES+RES+CONF+BRK");

} // namespace

QString alarmTypeName(int flags)
{
    // Masking with 15 keeps the index inside the sixteen entries, so 21 reads as 5.
    return names().at(flags & AllFlags);
}

const QStringList &alarmTypeEditCodes()
{
    static const QStringList codes = [] {
        QStringList out;
        // Starting at 1 skips the empty name, so a code's position is its flag value minus one,
        // which alarmFlagsOfText relies on.
        for (int v = 1; v <= AllFlags; ++v)
            out << names().at(v).toUpper();
        return out;
    }();
    return codes;
}

const QStringList &alarmTypePasteCodes()
{
    // The long spelling of the all-four value is accepted on paste only.
    static const QStringList codes = QStringList(alarmTypeEditCodes()) << QString(kAllFourCode);
    return codes;
}

namespace {

// codes.contains(text.toUpper()), without the upper-cased copy when text
// is plain ASCII (a list checks the cell of every row it opens): the text is
// folded into a small buffer once and compared with the codes of its length.
bool upperIn(const QStringList &codes, const QString &text)
{
    constexpr qsizetype kLongest = 32;  // longer than every code
    char16_t upper[kLongest];
    const qsizetype n = text.size();
    const QChar *c = text.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t u = c[i].unicode();
        if (u >= 0x80)
            return codes.contains(text.toUpper());
        if (i < kLongest)
            upper[i] = u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
    }
    // A longer text can match no code; the scan above still ran to its end, so a long non-ASCII
    // text took the full comparison first.
    if (n > kLongest)
        return false;
    const QStringView folded(upper, n);
    for (const QString &code : codes) {
        if (code.size() == n && QStringView(code) == folded)
            return true;
    }
    return false;
}

} // namespace

bool isAlarmTypeEditText(const QString &text)
{
    return text.isEmpty() || upperIn(alarmTypeEditCodes(), text);
}

bool isAlarmTypePasteText(const QString &text)
{
    return text.isEmpty() || upperIn(alarmTypePasteCodes(), text);
}

int alarmFlagsOfText(const QString &text)
{
    if (text.isEmpty())
        return 0;
    const QString upper = text.toUpper();
    // The paste-only code is checked first because the edit codes lack it; "all" in any case is
    // found among them at position 14, giving 15.
    if (upper == kAllFourCode)
        return AllFlags;
    const qsizetype at = alarmTypeEditCodes().indexOf(upper);
    // Position plus one is the flag value: "res+config" becomes "RES+CONFIG", found at 5, giving
    // 6.
    return at < 0 ? 0 : int(at) + 1;
}

QString alarmTypeOfBoxes(bool presence, bool resilience, bool config, bool breakage)
{
    // The count of ticked boxes picks the spelling so the text equals the names() entry: presence
    // and config (k 2) give "Pres+Config", adding breakage (k 3) gives "Pres+Conf+Brk"; no box
    // gives an empty text.
    const int k = int(presence) + int(resilience) + int(config) + int(breakage);
    if (k == 4)
        return QStringLiteral("All");
    QStringList parts;
    if (presence)
        parts << (k == 1 ? QStringLiteral("Presence") : QStringLiteral("Pres"));
    if (resilience)
        parts << (k == 1 ? QStringLiteral("Resilience") : QStringLiteral("Res"));
    if (config)
        parts << (k <= 2 ? QStringLiteral("Config") : QStringLiteral("Conf"));
    if (breakage)
        parts << (k == 1 ? QStringLiteral("Breakage")
                  : k == 2 ? QStringLiteral("Break")
                           : QStringLiteral("Brk"));
    return parts.join(QLatin1Char('+'));
}

const QStringList &bulkAlarmTypeNames()
{
    static const QStringList list{
        QString(),
        QStringLiteral("All"),
        QStringLiteral("Pres+Res+Conf"),
        QStringLiteral("Pres+Res"),
        QStringLiteral("Pres+Config"),
        QStringLiteral("Res+Config"),
        QStringLiteral("Presence"),
        QStringLiteral("Resilience"),
        QStringLiteral("Config"),
    };
    return list;
}

int bulkAlarmTypeIndex(const QString &text)
{
    // The empty entry matches an empty text only.
    if (text.isEmpty())
        return 0;
    // Case-sensitive, unlike the edit codes: "all" gives -1.
    return int(bulkAlarmTypeNames().indexOf(text));
}

int bulkAlarmTypeBits(int index)
{
    // Bits here are 4 presence, 2 resilience, 1 config, not the AlarmFlag values: position 4,
    // "Pres+Config", gives 5; both "All" and "Pres+Res+Conf" give 7.
    static const int bits[] = {0, 7, 7, 6, 5, 3, 4, 2, 1};
    return index >= 0 && index < 9 ? bits[index] : 0;
}

} // namespace linkguard
