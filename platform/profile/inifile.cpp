#include "inifile.h"

#include <algorithm>
#include <cstring>

namespace zelk::profile_detail {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

char lowerChar(char c)
{
    return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
}

LineKind classify(std::string_view text)
{
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    if (i == text.size())
        return LineKind::Blank;
    if (text[i] == ';')
        return LineKind::Comment;
    if (text[i] == '[')
        return LineKind::Header;
    return LineKind::Key;
}

// The name of a header line: the text between the "[" and the last "]"
// (the rest of the line when there is no "]"), blanks trimmed.
std::string_view headerName(std::string_view text)
{
    size_t open = text.find('[');
    std::string_view rest = text.substr(open + 1);
    size_t close = rest.rfind(']');
    if (close != std::string_view::npos)
        rest = rest.substr(0, close);
    return trimBlanks(rest);
}

const char *eolText(Eol e)
{
    switch (e) {
    case Eol::Lf: return "\n";
    case Eol::CrLf: return "\r\n";
    case Eol::None: break;
    }
    return "";
}

} // namespace

std::string_view trimBlanks(std::string_view s)
{
    size_t b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.substr(b, e - b);
}

std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char &c : out)
        c = lowerChar(c);
    return out;
}

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i]))
            return false;
    return true;
}

IniFile::IniFile(std::string bytes)
    : m_source(std::move(bytes))
{
    m_sections.emplace_back(); // leading lines, no header
    bool styleKnown = false;
    const char *data = m_source.data();
    const size_t size = m_source.size();
    size_t pos = 0;
    while (pos < size) {
        const void *nl = std::memchr(data + pos, '\n', size - pos);
        size_t end = nl ? size_t(static_cast<const char *>(nl) - data) : size;
        Line line;
        line.off = pos;
        line.len = end - pos;
        if (nl) {
            if (line.len > 0 && data[end - 1] == '\r') {
                --line.len;
                line.eol = Eol::CrLf;
            } else {
                line.eol = Eol::Lf;
            }
            if (!styleKnown) {
                m_style = line.eol;
                styleKnown = true;
            }
        }
        std::string_view text(data + line.off, line.len);
        line.kind = classify(text);
        if (line.kind == LineKind::Header) {
            Section s;
            s.name = std::string(headerName(text));
            m_sections.push_back(std::move(s));
            indexSection(m_sections.size() - 1);
        }
        m_sections.back().lines.push_back(std::move(line));
        pos = nl ? end + 1 : size;
    }
}

void IniFile::indexSection(size_t i)
{
    m_index[lowerAscii(m_sections[i].name)].push_back(i);
}

std::string_view IniFile::lineText(const Line &line) const
{
    if (line.owned)
        return line.own;
    return std::string_view(m_source.data() + line.off, line.len);
}

std::string_view IniFile::keyOf(std::string_view text)
{
    size_t eq = text.find('=');
    return trimBlanks(eq == std::string_view::npos ? text : text.substr(0, eq));
}

std::string_view IniFile::valueOf(std::string_view text)
{
    size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return {};
    std::string_view v = trimBlanks(text.substr(eq + 1));
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

const Section *IniFile::findSection(std::string_view name) const
{
    auto it = m_index.find(lowerAscii(trimBlanks(name)));
    if (it == m_index.end() || it->second.empty())
        return nullptr;
    return &m_sections[it->second.front()];
}

Section *IniFile::sectionFor(std::string_view name)
{
    return const_cast<Section *>(findSection(name));
}

const Line *IniFile::findKey(const Section &section, std::string_view key) const
{
    key = trimBlanks(key);
    for (const Line &l : section.lines)
        if (l.kind == LineKind::Key && equalsNoCase(keyOf(lineText(l)), key))
            return &l;
    return nullptr;
}

std::vector<std::string_view> IniFile::sectionNames() const
{
    std::vector<std::string_view> out;
    for (size_t i = 1; i < m_sections.size(); ++i)
        if (!m_sections[i].dead && !m_sections[i].name.empty())
            out.push_back(m_sections[i].name);
    return out;
}

std::vector<std::string_view> IniFile::keyNames(const Section &section) const
{
    std::vector<std::string_view> out;
    for (const Line &l : section.lines) {
        if (l.kind != LineKind::Key)
            continue;
        std::string_view k = keyOf(lineText(l));
        if (!k.empty())
            out.push_back(k);
    }
    return out;
}

Line IniFile::makeLine(std::string text) const
{
    Line l;
    l.kind = classify(text);
    l.len = text.size();
    l.own = std::move(text);
    l.owned = true;
    l.eol = m_style;
    return l;
}

Line *IniFile::lastLine()
{
    for (size_t i = m_sections.size(); i-- > 0;) {
        Section &s = m_sections[i];
        if (!s.dead && !s.lines.empty())
            return &s.lines.back();
    }
    return nullptr;
}

bool IniFile::removeSection(std::string_view name)
{
    auto it = m_index.find(lowerAscii(trimBlanks(name)));
    if (it == m_index.end() || it->second.empty())
        return false;
    Section &s = m_sections[it->second.front()];
    it->second.erase(it->second.begin());
    if (it->second.empty())
        m_index.erase(it);
    s.dead = true;
    s.lines.clear();
    s.lines.shrink_to_fit();
    return true;
}

bool IniFile::removeKey(std::string_view section, std::string_view key)
{
    Section *s = sectionFor(section);
    if (!s)
        return false;
    const Line *l = findKey(*s, key);
    if (!l)
        return false;
    size_t at = size_t(l - s->lines.data());
    // A last line without a line end keeps the file's end as it was.
    if (at + 1 == s->lines.size() && at > 0 && s->lines[at].eol == Eol::None && lastLine() == &s->lines[at])
        s->lines[at - 1].eol = Eol::None;
    s->lines.erase(s->lines.begin() + std::ptrdiff_t(at));
    return true;
}

bool IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    Section *s = sectionFor(section);
    if (!s) {
        if (Line *last = lastLine(); last && last->eol == Eol::None)
            last->eol = m_style;
        Section ns;
        ns.name = std::string(section);
        std::string header;
        header.reserve(section.size() + 2);
        header.append("[").append(section).append("]");
        ns.lines.push_back(makeLine(std::move(header)));
        std::string text;
        text.append(key).append("=").append(value);
        ns.lines.push_back(makeLine(std::move(text)));
        m_extra += section.size() + key.size() + value.size() + 8;
        m_sections.push_back(std::move(ns));
        indexSection(m_sections.size() - 1);
        return true;
    }
    if (const Line *found = findKey(*s, key)) {
        Line &l = const_cast<Line &>(*found);
        std::string_view old = lineText(l);
        std::string_view fileKey = keyOf(old);
        std::string text;
        text.reserve(fileKey.size() + 1 + value.size());
        text.append(fileKey).append("=").append(value);
        if (text == old)
            return false;
        m_extra += text.size();
        l.own = std::move(text);
        l.len = l.own.size();
        l.owned = true;
        return true;
    }
    // A new key goes after the section's last key line (after the header
    // when the section has none), before trailing comments and blank lines.
    size_t at = s->lines.empty() ? 0 : 1;
    for (size_t i = s->lines.size(); i-- > 0;) {
        if (s->lines[i].kind == LineKind::Key) {
            at = i + 1;
            break;
        }
    }
    if (at > 0 && s->lines[at - 1].eol == Eol::None)
        s->lines[at - 1].eol = m_style;
    std::string text;
    text.append(key).append("=").append(value);
    m_extra += text.size() + 2;
    s->lines.insert(s->lines.begin() + std::ptrdiff_t(at), makeLine(std::move(text)));
    return true;
}

std::string IniFile::serialize() const
{
    std::string out;
    out.reserve(estimatedSize() + 16);
    for (const Section &s : m_sections) {
        if (s.dead)
            continue;
        for (const Line &l : s.lines) {
            out.append(lineText(l));
            out.append(eolText(l.eol));
        }
    }
    return out;
}

} // namespace zelk::profile_detail
