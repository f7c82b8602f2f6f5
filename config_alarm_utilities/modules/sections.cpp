#include "sections.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace zelk {

QStringView SectionKeys::value(QLatin1String key) const
{
    QStringView v;
    return find(key, &v) ? v : QStringView();
}

bool SectionKeys::contains(QLatin1String key) const
{
    QStringView v;
    return find(key, &v);
}

bool MapKeys::find(QLatin1String key, QStringView *value) const
{
    const auto it = m_map.constFind(QString(key));
    if (it == m_map.constEnd())
        return false;
    *value = *it;
    return true;
}

bool Section::find(QLatin1String key, QStringView *value) const
{
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const SectionLine &l = lines.at(i);
        if (!l.comment && l.key == key) {
            *value = l.value;
            return true;
        }
    }
    return false;
}

QMap<QString, QString> Section::keyMap() const
{
    QMap<QString, QString> map;
    for (const SectionLine &l : lines) {
        if (!l.comment)
            map.insert(l.key.toString(), l.value.toString());
    }
    return map;
}

QStringList Section::commentLines() const
{
    QStringList out;
    for (const SectionLine &l : lines) {
        if (l.comment)
            out.append(l.raw.toString());
    }
    return out;
}

QStringList Section::rawLines() const
{
    QStringList out;
    out.reserve(lines.size() + 1);
    if (hasHeader)
        out.append(header.toString());
    for (const SectionLine &l : lines)
        out.append(l.raw.toString());
    return out;
}

namespace {

template<class Char> char16_t code(Char c)
{
    return char16_t(static_cast<std::make_unsigned_t<Char>>(c));
}

template<class Char>
bool isSpaceCode(Char c)
{
    return QChar(code(c)).isSpace();
}

// Whether a line [start, stop) holding its first "[" at open and its last
// "]" at close (open < close) is a header by the rule.
template<class Char>
bool isHeader(const Char *data, qsizetype start, qsizetype stop, qsizetype open,
              qsizetype close, bool leading, HeaderRule rule)
{
    switch (rule) {
    case HeaderRule::BracketPair:
        return true;
    case HeaderRule::LeadingBracket:
        return leading;
    case HeaderRule::Enclosed:
        break;
    }
    // The first character that is no white space is the first "[", and the
    // last one the last "]".
    qsizetype first = start;
    while (first < open && isSpaceCode(data[first]))
        ++first;
    qsizetype last = stop;
    while (last > close + 1 && isSpaceCode(data[last - 1]))
        --last;
    return first == open && last == close + 1;
}

// What a character means to the line scan.
enum class LineByte : unsigned char { Text, Blank, End, Open, Close, Equals };

struct LineBytes
{
    LineByte kind[0x100];
    constexpr LineBytes() : kind()
    {
        for (auto &k : kind)
            k = LineByte::Text;
        kind[u' '] = kind[u'\t'] = kind[u'\r'] = LineByte::Blank;
        kind[u'\n'] = LineByte::End;
        kind[u'['] = LineByte::Open;
        kind[u']'] = LineByte::Close;
        kind[u'='] = LineByte::Equals;
    }
};

constexpr LineBytes kLineBytes;

template<class Char>
LineByte kindOf(Char c)
{
    const char16_t u = code(c);
    return u < 0x100 ? kLineBytes.kind[u] : LineByte::Text;
}

// The shape of one line as the scan needs it: where it ends (its LF, or the
// end of the text), its first "[" and "=", its last "]" after that "[",
// whether anything but blanks is on it and whether the first thing that is
// not a blank is the "[".
struct LineShape
{
    qsizetype end, open = -1, close = -1, eq = -1;
    bool blank = true, leading = false;
};

// Over Latin-1 bytes the line end and the marks are found with memchr,
// which goes through ordinary text many bytes at a time.
LineShape shapeOf(const char *data, qsizetype pos, qsizetype size, HeaderRule rule,
                  bool wantEq = true)
{
    LineShape shape;
    const char *const begin = data + pos;
    const void *nl = std::memchr(begin, '\n', std::size_t(size - pos));
    shape.end = nl ? static_cast<const char *>(nl) - data : size;
    const char *const end = data + shape.end;
    const char *first = begin;
    while (first < end && (*first == ' ' || *first == '\t' || *first == '\r'))
        ++first;
    if (first == end)
        return shape;
    shape.blank = false;
    const char *open = nullptr;
    if (*first == '[') {
        open = first;
        shape.leading = true;
    } else if (rule != HeaderRule::LeadingBracket) {
        open = static_cast<const char *>(std::memchr(first, '[', std::size_t(end - first)));
    }
    if (open) {
        shape.open = open - data;
        for (const char *c = end; c > open + 1; --c) {
            if (c[-1] == ']') {
                shape.close = c - 1 - data;
                break;
            }
        }
    }
    if (!wantEq)
        return shape;
    if (const void *eq = std::memchr(first, '=', std::size_t(end - first)))
        shape.eq = static_cast<const char *>(eq) - data;
    return shape;
}

template<class Char>
LineShape shapeOf(const Char *data, qsizetype pos, qsizetype size, HeaderRule)
{
    // One pass over the line.
    LineShape shape;
    qsizetype end = pos;
    for (; end < size; ++end) {
        // A run of ordinary text (letters, digits and most else) first.
        qsizetype run = end;
        while (run < size && kindOf(data[run]) == LineByte::Text)
            ++run;
        if (run > end) {
            shape.blank = false;
            end = run;
            if (end == size)
                break;
        }
        const LineByte kind = kindOf(data[end]);
        if (kind == LineByte::Blank)
            continue;
        if (kind == LineByte::End)
            break;
        if (kind == LineByte::Open) {
            if (shape.open < 0) {
                shape.open = end;
                shape.leading = shape.blank;
            }
        } else if (kind == LineByte::Close) {
            shape.close = end;
        } else if (shape.eq < 0) {
            shape.eq = end;
        }
        shape.blank = false;
    }
    shape.end = end;
    return shape;
}

template<class View, class Sec, class Line, class Char>
void scan(const Char *data, qsizetype size, const std::function<void(const Sec &)> &visit,
          HeaderRule rule)
{
    Sec current;
    if constexpr (std::is_same_v<Sec, Latin1Section>) {
        // Room for the longest section at once (up to a bound): a section
        // of thousands of lines (a module's slots) would otherwise be copied
        // as it grows. The room is reused by every section; pages never
        // written cost nothing. A line kept holds a character and its line
        // feed, so there are at most half as many as bytes (counting them
        // would cost a pass over the text).
        current.lines.reserve(std::min<std::size_t>(std::size_t(size) / 2 + 1, 1 << 16));
    }
    qsizetype pos = 0;
    [[maybe_unused]] qsizetype bodyStart = 0;
    while (pos < size) {
        const LineShape shape = shapeOf(data, pos, size, rule);
        const qsizetype open = shape.open, close = shape.close, eq = shape.eq, end = shape.end;
        const bool blank = shape.blank, leading = shape.leading;
        qsizetype stop = end;
        while (stop > pos && data[stop - 1] == Char('\r'))
            --stop;
        const View line(data + pos, stop - pos);
        const qsizetype start = pos;
        pos = end + 1;
        if (blank)
            continue;
        Line l;
        l.raw = line;
        if (data[start] == Char(';')) {
            l.comment = true;
            current.lines.push_back(l);
            continue;
        }
        if (open >= 0 && close > open && isHeader(data, start, stop, open, close, leading, rule)) {
            if constexpr (std::is_same_v<Sec, Latin1Section>)
                current.body = View(data + bodyStart, start - bodyStart);
            visit(current);
            current.lines.clear();
            current.hasKeys = false;
            current.hasHeader = true;
            current.header = line;
            current.name = line.mid(open + 1 - start, close - open - 1);
            bodyStart = std::min(pos, size);
            continue;
        }
        if (eq < 0) {
            l.key = line;
        } else {
            l.key = line.left(eq - start);
            l.value = line.mid(eq + 1 - start);
        }
        current.lines.push_back(l);
        current.hasKeys = true;
    }
    if constexpr (std::is_same_v<Sec, Latin1Section>)
        current.body = View(data + bodyStart, size - bodyStart);
    visit(current);
}

// Whether the lines of a body hold a key line (most bodies start with one).
bool bodyHasKeys(const char *p, const char *const end)
{
    while (p < end) {
        const BodyLine line = bodyLineAt(p, end);
        if (line.first < line.end && *p != ';')
            return true;
        p = line.end + 1;
    }
    return false;
}

// The sections of Latin-1 text by the leading-bracket or the bracket-pair
// rule, their lines unsplit: a header holds a "[" (by the leading-bracket
// rule one that only blanks precede on its line), so the text is searched
// for "[" (rare inside sections) rather than cut into lines.
void scanBracketBodies(const char *data, qsizetype size, HeaderRule rule,
                       const std::function<void(const Latin1Section &)> &visit)
{
    const bool leading = rule == HeaderRule::LeadingBracket;
    Latin1Section current;
    const char *const end = data + size;
    const char *bodyStart = data;
    const char *p = data;
    while (p < end) {
        const char *const open = static_cast<const char *>(std::memchr(p, '[', std::size_t(end - p)));
        if (!open)
            break;
        const char *lineStart = open;
        if (leading) {
            while (lineStart > data
                   && (lineStart[-1] == ' ' || lineStart[-1] == '\t' || lineStart[-1] == '\r'))
                --lineStart;
        } else {
            while (lineStart > data && lineStart[-1] != '\n')
                --lineStart;
        }
        const void *nl = std::memchr(open, '\n', std::size_t(end - open));
        const char *const lineEnd = nl ? static_cast<const char *>(nl) : end;
        p = lineEnd + 1;
        if (lineStart > data && lineStart[-1] != '\n')
            continue;   // something else comes first on the line
        if (*lineStart == ';')
            continue;   // a comment
        const char *close = nullptr;
        for (const char *c = lineEnd; c > open + 1; --c) {
            if (c[-1] == ']') {
                close = c - 1;
                break;
            }
        }
        if (!close)
            continue;
        current.body = QLatin1String(bodyStart, lineStart - bodyStart);
        current.hasKeys = bodyHasKeys(bodyStart, lineStart);
        visit(current);
        const char *stop = lineEnd;
        while (stop > lineStart && stop[-1] == '\r')
            --stop;
        current.hasHeader = true;
        current.header = QLatin1String(lineStart, stop - lineStart);
        current.name = QLatin1String(open + 1, close - open - 1);
        bodyStart = std::min(p, end);
    }
    current.body = QLatin1String(bodyStart, end - bodyStart);
    current.hasKeys = bodyHasKeys(bodyStart, end);
    visit(current);
}

// The sections of Latin-1 text with their lines unsplit: only each line's
// end, its first character that is no blank and, for a line that may be a
// header, its brackets are looked at.
void scanBodies(const char *data, qsizetype size,
                const std::function<void(const Latin1Section &)> &visit, HeaderRule rule)
{
    if (rule != HeaderRule::Enclosed) {
        scanBracketBodies(data, size, rule, visit);
        return;
    }
    Latin1Section current;
    qsizetype bodyStart = 0;
    qsizetype pos = 0;
    while (pos < size) {
        const LineShape shape = shapeOf(data, pos, size, rule, false);
        const qsizetype start = pos;
        pos = shape.end + 1;
        if (shape.blank)
            continue;
        if (data[start] == ';')
            continue;
        if (shape.open < 0 || shape.close <= shape.open) {
            current.hasKeys = true;
            continue;
        }
        qsizetype stop = shape.end;
        while (stop > start && data[stop - 1] == '\r')
            --stop;
        if (isHeader(data, start, stop, shape.open, shape.close, shape.leading, rule)) {
            current.body = QLatin1String(data + bodyStart, start - bodyStart);
            visit(current);
            const QLatin1String line(data + start, stop - start);
            current.hasKeys = false;
            current.hasHeader = true;
            current.header = line;
            current.name = line.mid(shape.open + 1 - start, shape.close - shape.open - 1);
            bodyStart = std::min(pos, size);
            continue;
        }
        current.hasKeys = true;
    }
    current.body = QLatin1String(data + bodyStart, size - bodyStart);
    visit(current);
}

} // namespace

void forEachSection(QStringView text, const std::function<void(const Section &)> &visit,
                    HeaderRule rule)
{
    scan<QStringView, Section, SectionLine>(text.utf16(), text.size(), visit, rule);
}

void forEachSection(QLatin1String text, const std::function<void(const Latin1Section &)> &visit,
                    HeaderRule rule)
{
    scan<QLatin1String, Latin1Section, Latin1Line>(text.data(), text.size(), visit, rule);
}

void forEachSectionBody(QLatin1String text,
                        const std::function<void(const Latin1Section &)> &visit, HeaderRule rule)
{
    scanBodies(text.data(), text.size(), visit, rule);
}

bool bracketHeadersLead(QLatin1String text)
{
    const char *const data = text.data();
    const char *const end = data + text.size();
    const char *p = data;
    while (p < end) {
        // The first "[" of a line.
        const char *const open = static_cast<const char *>(std::memchr(p, '[', std::size_t(end - p)));
        if (!open)
            return true;
        const char *lineStart = open;
        while (lineStart > data && lineStart[-1] != '\n')
            --lineStart;
        const void *nl = std::memchr(open, '\n', std::size_t(end - open));
        const char *const lineEnd = nl ? static_cast<const char *>(nl) : end;
        p = lineEnd + 1;
        const bool leading = std::all_of(lineStart, open, [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
        if (leading || *lineStart == ';')
            continue;   // a header by both rules, or a comment by both
        // A header by the bracket-pair rule alone when a "]" follows.
        if (std::memchr(open + 1, ']', std::size_t(lineEnd - open - 1)))
            return false;
    }
    return true;
}

void splitBody(Latin1Section &section)
{
    section.lines.clear();
    forEachLine(section.body, [&section](const Latin1Line &l) { section.lines.push_back(l); });
}

QStringList Latin1Section::rawLines() const
{
    QStringList out;
    out.reserve(qsizetype(lines.size()) + 1);
    if (hasHeader)
        out.append(header.toString());
    for (const Latin1Line &l : lines)
        out.append(l.raw.toString());
    return out;
}

QList<Section> splitSections(QStringView text, HeaderRule rule)
{
    QList<Section> sections;
    forEachSection(text, [&sections](const Section &s) { sections.append(s); }, rule);
    return sections;
}

} // namespace zelk
