#pragma once
// Line reader of the INI-style alarm files the plug-ins read themselves (the
// input and output module files and proc_def.cfg).
//
// A line is cut at LF; carriage returns at its end are dropped, so LF and
// CR LF files read alike. A line whose first character is ";" is a comment.
// Otherwise a line is a section header by the reader's header rule
// (HeaderRule); the header's name is the text between its first "[" and its
// last "]". Any other line that is not blank is a key line: the key is the
// text before the first "=", the value everything after it (empty when
// there is no "="). Keys are case-sensitive; within a section a later line
// with the same key wins.

#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstring>
#include <functional>
#include <utility>
#include <vector>

namespace zelk {

// Which lines are section headers.
enum class HeaderRule {
    // A line holding "[" and, later, "]" (the device-input files).
    BracketPair,
    // A line whose first non-blank character is "[" and that holds a "]"
    // after it (the driver-status files).
    LeadingBracket,
    // A line that, trimmed of white space (QChar::isSpace) at both ends,
    // begins with "[" and ends with "]" (proc_def.cfg as the process
    // plug-in reads it, and the output module files).
    Enclosed
};

// Looks up the value of a key of one section.
class SectionKeys
{
public:
    // True when the key is present; *value then holds its value.
    virtual bool find(QLatin1String key, QStringView *value) const = 0;
    // No key at all.
    virtual bool isEmpty() const = 0;

    // The value, or an empty view when the key is missing.
    QStringView value(QLatin1String key) const;
    bool contains(QLatin1String key) const;

protected:
    ~SectionKeys() = default;
};

// Section keys held in a map.
class MapKeys final : public SectionKeys
{
public:
    explicit MapKeys(const QMap<QString, QString> &map) : m_map(map) {}
    bool find(QLatin1String key, QStringView *value) const override;
    bool isEmpty() const override { return m_map.isEmpty(); }

private:
    const QMap<QString, QString> &m_map;
};

struct SectionLine
{
    bool comment = false;
    QStringView raw;    // the line as read, without its line end
    QStringView key;    // key lines only
    QStringView value;  // key lines only
};

// One section of a split text. The views point into that text.
class Section final : public SectionKeys
{
public:
    bool hasHeader = false;    // false for the lines above the first header
    QStringView header;        // the header line as read
    QStringView name;
    QList<SectionLine> lines;  // comment and key lines in file order
    bool hasKeys = false;

    bool find(QLatin1String key, QStringView *value) const override;
    bool isEmpty() const override { return !hasKeys; }
    // Keys and values, a later line with the same key winning.
    QMap<QString, QString> keyMap() const;
    QStringList commentLines() const;
    // The header (when there is one) and every line, as read.
    QStringList rawLines() const;
};

// The same reader over Latin-1 bytes, as the module file reader uses it.
struct Latin1Line
{
    bool comment = false;
    QLatin1String raw;
    QLatin1String key;
    QLatin1String value;
};

struct Latin1Section
{
    bool hasHeader = false;
    QLatin1String header;
    QLatin1String name;
    std::vector<Latin1Line> lines;
    bool hasKeys = false;
    // The text of the section's lines as read: from the line after the
    // header (the start of the text for the lines above the first header)
    // up to the next header.
    QLatin1String body;

    QStringList rawLines() const;
};

// Splits text into sections; the first holds the lines above the first
// header (hasHeader false) and is always there, possibly empty.
QList<Section> splitSections(QStringView text, HeaderRule rule = HeaderRule::BracketPair);
// The same, one section at a time in file order: the section handed over
// lives only during the call.
void forEachSection(QStringView text, const std::function<void(const Section &)> &visit,
                    HeaderRule rule = HeaderRule::BracketPair);
void forEachSection(QLatin1String text, const std::function<void(const Latin1Section &)> &visit,
                    HeaderRule rule = HeaderRule::BracketPair);
// The same with each section's lines left unsplit (lines empty; header,
// name, body and hasKeys set), for a reader that walks the lines of the
// sections it reads itself (forEachLine) and splits the others (splitBody):
// the lines are then gone through once.
void forEachSectionBody(QLatin1String text,
                        const std::function<void(const Latin1Section &)> &visit,
                        HeaderRule rule = HeaderRule::BracketPair);
// Fills section.lines from its body, as forEachSection gives them.
void splitBody(Latin1Section &section);
// Whether every line the bracket-pair rule takes for a header is one by the
// leading-bracket rule too (then both rules cut text into the same
// sections); false also for some texts where they agree.
bool bracketHeadersLead(QLatin1String text);

// Whether one line (its LF and CRs at its end dropped, or not) is a header
// by the enclosed rule, for a reader that cuts its lines itself: trimmed of
// white space at both ends it begins with "[" and ends with "]"; *name is
// then the text between them. What forEachSection finds by that rule.
inline bool isEnclosedHeader(QLatin1String line, QLatin1String *name)
{
    const char *first = line.data();
    const char *last = first + line.size();
    while (first < last && QChar(uchar(*first)).isSpace())
        ++first;
    while (last > first && QChar(uchar(last[-1])).isSpace())
        --last;
    if (last - first < 2 || *first != '[' || last[-1] != ']')
        return false;
    *name = QLatin1String(first + 1, last - first - 2);
    return true;
}

// Calls f(const Latin1Line &) with each comment and key line of a section's
// body, in order, cut and split as forEachSection cuts and splits them (a
// body holds no header).
// The line of a body that starts at p: where it ends (its LF, or end) and
// its first character that is no blank (its end when the line is blank).
struct BodyLine
{
    const char *end;
    const char *first;
};
inline BodyLine bodyLineAt(const char *p, const char *end)
{
    const void *nl = std::memchr(p, '\n', std::size_t(end - p));
    BodyLine line {nl ? static_cast<const char *>(nl) : end, p};
    while (line.first < line.end
           && (*line.first == ' ' || *line.first == '\t' || *line.first == '\r'))
        ++line.first;
    return line;
}

template<class F>
void forEachLine(QLatin1String body, F &&f)
{
    const char *p = body.data();
    const char *const end = p + body.size();
    while (p < end) {
        const BodyLine at = bodyLineAt(p, end);
        const char *const lineEnd = at.end;
        const char *const first = at.first;
        if (first == lineEnd) {
            p = lineEnd + 1;
            continue;
        }
        const char *stop = lineEnd;
        while (stop[-1] == '\r')
            --stop;
        Latin1Line l;
        l.raw = QLatin1String(p, stop - p);
        if (*p == ';') {
            l.comment = true;
        } else if (const void *eq = std::memchr(first, '=', std::size_t(stop - first))) {
            const char *const at = static_cast<const char *>(eq);
            l.key = QLatin1String(p, at - p);
            l.value = QLatin1String(at + 1, stop - at - 1);
        } else {
            l.key = l.raw;
        }
        f(std::as_const(l));
        p = lineEnd + 1;
    }
}
} // namespace zelk
