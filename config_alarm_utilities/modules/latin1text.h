#pragma once
// Text of the INI-style alarm files: Latin-1 bytes, one key line per value.
// Writers compose their lines with these helpers so that a value never ends
// its line or its section, and readers take numbers the same way.

#include <QArrayDataPointer>
#include <QByteArray>
#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <type_traits>

namespace zelk {

// Writes text as Latin-1 into room for text.size() bytes: characters beyond
// Latin-1 and line feeds (which would start another line) become "?".
// Returns the end of what was written.
char *writeLatin1(char *room, QStringView text);
// The same with line feeds kept, as QString::toLatin1 gives text ("?" only
// for characters beyond Latin-1).
char *writeLatin1Text(char *room, QStringView text);

// The value written in [start, end) stays one key line. The readers take a
// line holding "[" and, after it, "]" for a section header: the "["s that
// come before the value's last "]" become "?". Carriage returns at the end
// of the value, which the readers take for the line end, become "?" too.
void keepKeyLine(char *start, char *end);

// Appends text as Latin-1 (writeLatin1).
void appendLatin1(QByteArray &out, QStringView text);
// Appends text as the value of a key line (writeLatin1, then keepKeyLine).
void appendLatin1Value(QByteArray &out, QStringView text);
// The same for files read with the leading-bracket header rule, where a key
// line is never a header: only line feeds and carriage returns ending the
// value become "?"; "[" and "]" stay.
void appendLatin1LeadingValue(QByteArray &out, QStringView text);

// The text without white space at either end, white space as
// QString::trimmed() takes it (QChar::isSpace: Latin-1's no-break space and
// next-line character included, which QLatin1String::trimmed() keeps).
QLatin1String trimmedText(QLatin1String text);
// The same at the start only, and at the end only.
QLatin1String trimmedStart(QLatin1String text);
QLatin1String trimmedEnd(QLatin1String text);

// The value written in [start, end) as a whole line read by the rule
// HeaderRule::Enclosed (sections.h) stays the line it was: a line that,
// trimmed, begins with "[" and ends with "]" would be a header, so its
// first "[" becomes "?"; carriage returns ending it, which the readers take
// for the line end, become "?" too.
void keepEnclosedLine(char *start, char *end);
// Appends text as such a line (writeLatin1, then keepEnclosedLine), without
// its line end.
void appendEnclosedLine(QByteArray &out, QStringView text);

// QStrings made from Latin-1 bytes that share large blocks of memory: one
// allocation (and one free) for many short texts in place of one each, for
// a reader that makes thousands of names at once. Each text is an ordinary
// QString (its characters followed by a zero, as QString keeps them):
// copying shares it, changing it first gives it memory of its own, and a
// block goes with the last text in it, so a text kept after the others are
// gone holds its block (at most kBlockChars characters) until then. A copy
// grown in place (text + ":" ...) takes as much memory as the text's place
// in its block, because Qt keeps the room before a text it grows: compose
// a new text into a string of its own size instead.
class SharedTexts
{
public:
    static constexpr qsizetype kBlockChars = 16384;

    SharedTexts() = default;
    SharedTexts(SharedTexts &&) = default;
    SharedTexts &operator=(SharedTexts &&) = default;

    // The bytes as a QString (an empty text for empty bytes).
    QString text(QLatin1String latin1);

private:
    // The block being filled; this holds one reference, size counts the
    // characters (and zeros) handed out.
    QArrayDataPointer<char16_t> m_block;
};

// The code of a character of either view kind.
inline char16_t codeOf(QChar c) { return c.unicode(); }
inline char16_t codeOf(QLatin1Char c) { return c.unicode(); }

// Plain decimal digits (at most nine) with an optional sign: the common
// case, read without the general number parser. False when the text is
// anything else.
template<class View>
bool plainInteger(View text, qint64 &value)
{
    qsizetype i = 0;
    bool negative = false;
    if (i < text.size() && (codeOf(text[i]) == u'-' || codeOf(text[i]) == u'+'))
        negative = codeOf(text[i++]) == u'-';
    if (i == text.size() || text.size() - i > 9)
        return false;
    qint64 v = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = codeOf(text[i]);
        if (c < u'0' || c > u'9')
            return false;
        v = v * 10 + (c - u'0');
    }
    value = negative ? -v : v;
    return true;
}

// A decimal integer; 0 when the text is not one.
// Text that is not a plain number is read as QString reads it (blanks of
// Latin-1, the no-break space included, trimmed), whichever view it comes
// in: the reader of bytes and the reader of decoded text read the same.
QString numberText(QStringView text);
QString numberText(QLatin1String text);
int parseInteger(QStringView text);
int parseInteger(QLatin1String text);

// The decimal integer at the start of a text, as the driver-status files and
// lists read numbers: leading blanks (spaces and tabs) and one sign allowed,
// then the digits up to the first other character ("12abc" is 12). 0 when
// there are no digits, and when the number does not fit an int (counted as
// no number); *found (when given) says whether a number was read.
template<class View>
int leadingInteger(View text, bool *found = nullptr)
{
    qsizetype i = 0;
    while (i < text.size() && (codeOf(text[i]) == u' ' || codeOf(text[i]) == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (codeOf(text[i]) == u'-' || codeOf(text[i]) == u'+'))
        negative = codeOf(text[i++]) == u'-';
    const qsizetype first = i;
    qint64 v = 0;
    bool fits = true;
    for (; i < text.size(); ++i) {
        const char16_t c = codeOf(text[i]);
        if (c < u'0' || c > u'9')
            break;
        if (fits) {
            v = v * 10 + (c - u'0');
            if (v > qint64(2147483648LL))
                fits = false;
        }
    }
    if (negative)
        v = -v;
    const bool ok = i > first && fits && v >= qint64(-2147483647LL - 1) && v <= 2147483647LL;
    if (found)
        *found = ok;
    return ok ? int(v) : 0;
}
inline int leadingInteger(const QString &text, bool *found = nullptr)
{
    return leadingInteger(QStringView(text), found);
}

} // namespace zelk
