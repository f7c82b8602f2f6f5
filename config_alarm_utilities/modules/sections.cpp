#include "sections.h"

#include <algorithm>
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

template<class View, class Sec, class Line, class Char>
void scan(const Char *data, qsizetype size, const std::function<void(const Sec &)> &visit,
          HeaderRule rule)
{
    Sec current;
    if constexpr (std::is_same_v<Sec, Latin1Section>) {
        // Room for the longest section at once (up to a bound): a section
        // of thousands of lines (a module's slots) would otherwise be copied
        // as it grows. The room is reused by every section; pages never
        // written cost nothing.
        const std::size_t lines = std::size_t(std::count(data, data + size, Char('\n'))) + 1;
        current.lines.reserve(std::min<std::size_t>(lines, 1 << 16));
    }
    qsizetype pos = 0;
    while (pos < size) {
        // One pass over the line: its end, its first "[" and "=", its last
        // "]", whether anything but blanks is on it and whether the first
        // thing that is not a blank is the "[".
        qsizetype open = -1, close = -1, eq = -1, end = pos;
        bool blank = true;
        bool leading = false;
        for (; end < size; ++end) {
            // A run of ordinary text (letters, digits and most else) first.
            qsizetype run = end;
            while (run < size && kindOf(data[run]) == LineByte::Text)
                ++run;
            if (run > end) {
                blank = false;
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
                if (open < 0) {
                    open = end;
                    leading = blank;
                }
            } else if (kind == LineByte::Close) {
                close = end;
            } else if (eq < 0) {
                eq = end;
            }
            blank = false;
        }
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
            visit(current);
            current.lines.clear();
            current.hasKeys = false;
            current.hasHeader = true;
            current.header = line;
            current.name = line.mid(open + 1 - start, close - open - 1);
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
