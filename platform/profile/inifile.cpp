#include "inifile.h"

#include <algorithm>
#include <cstring>

namespace zelk::profile_detail {

namespace {

// Files with few sections are searched section by section; larger ones get
// a hash index on first use.
constexpr size_t kIndexFrom = 24;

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

std::string_view eolText(Eol e)
{
    switch (e) {
    case Eol::Lf: return "\n";
    case Eol::CrLf: return "\r\n";
    case Eol::None: break;
    }
    return {};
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

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i]))
            return false;
    return true;
}

void ContentHash::mix(uint64_t word)
{
    m_h ^= word;
    m_h *= 0x9e3779b97f4a7c15ull;
    m_h ^= m_h >> 29;
}

void ContentHash::add(std::string_view s)
{
    m_size += s.size();
    size_t i = 0;
    if (m_tailLen) {
        while (m_tailLen < 8 && i < s.size())
            m_tail[m_tailLen++] = static_cast<unsigned char>(s[i++]);
        if (m_tailLen < 8)
            return;
        uint64_t w;
        std::memcpy(&w, m_tail, 8);
        mix(w);
        m_tailLen = 0;
    }
    for (; i + 8 <= s.size(); i += 8) {
        uint64_t w;
        std::memcpy(&w, s.data() + i, 8);
        mix(w);
    }
    while (i < s.size())
        m_tail[m_tailLen++] = static_cast<unsigned char>(s[i++]);
}

uint64_t ContentHash::result() const
{
    uint64_t h = m_h;
    uint64_t w = 0;
    std::memcpy(&w, m_tail, m_tailLen);
    h ^= w;
    h *= 0x9e3779b97f4a7c15ull;
    h ^= m_size;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

size_t NoCaseHash::operator()(std::string_view s) const
{
    uint64_t h = 1469598103934665603ull; // FNV-1a
    for (char c : s) {
        h ^= uint8_t(lowerChar(c));
        h *= 1099511628211ull;
    }
    return size_t(h);
}

IniFile::IniFile()
{
    m_sections.emplace_back();
}

IniFile::IniFile(std::string bytes)
    : m_source(std::move(bytes))
{
    m_sections.emplace_back(); // leading lines, no header
    const char *data = m_source.data();
    const size_t size = std::min(m_source.size(), kMaxFileSize);
    // Count lines and headers first, so the lists are allocated once.
    size_t lines = 0, headers = 0;
    for (size_t pos = 0; pos < size;) {
        size_t i = pos;
        while (i < size && (data[i] == ' ' || data[i] == '\t'))
            ++i;
        if (i < size && data[i] == '[')
            ++headers;
        const void *nl = std::memchr(data + pos, '\n', size - pos);
        pos = nl ? size_t(static_cast<const char *>(nl) - data) + 1 : size;
        ++lines;
    }
    m_lines.reserve(lines);
    m_sections.reserve(headers + 1);
    size_t pos = 0;
    while (pos < size) {
        const void *nl = std::memchr(data + pos, '\n', size - pos);
        const size_t end = nl ? size_t(static_cast<const char *>(nl) - data) : size;
        Line line;
        line.off = uint32_t(pos);
        size_t len = end - pos;
        if (nl) {
            if (len > 0 && data[end - 1] == '\r') {
                --len;
                line.eol = Eol::CrLf;
            } else {
                line.eol = Eol::Lf;
            }
        }
        line.len = uint32_t(len);
        pos = nl ? end + 1 : size;
        const std::string_view text(data + line.off, line.len);
        line.kind = classify(text);
        if (line.kind == LineKind::Header) {
            m_sections.back().end = uint32_t(m_lines.size());
            Section s;
            s.name = headerName(text);
            s.first = uint32_t(m_lines.size());
            m_sections.push_back(std::move(s));
        }
        m_lines.push_back(line);
    }
    m_sections.back().end = uint32_t(m_lines.size());
}

IniFile::Span IniFile::linesOf(const Section &s) const
{
    if (s.own)
        return {s.own->data(), s.own->data() + s.own->size()};
    return {m_lines.data() + s.first, m_lines.data() + s.end};
}

std::vector<Line> &IniFile::materialize(Section &s)
{
    if (!s.own) {
        s.own = std::make_unique<std::vector<Line>>(m_lines.begin() + s.first, m_lines.begin() + s.end);
        s.own->reserve(s.own->size() + 4);
    }
    return *s.own;
}

std::string_view IniFile::lineText(const Line &line) const
{
    if (line.owned != UINT32_MAX)
        return m_texts[line.owned];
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

void IniFile::buildIndex() const
{
    m_index.reserve(m_sections.size());
    for (size_t i = 1; i < m_sections.size(); ++i)
        if (!m_sections[i].dead)
            m_index.emplace(m_sections[i].name, uint32_t(i)); // keeps the first of a name
    m_indexed = true;
}

const Section *IniFile::findSection(std::string_view name) const
{
    name = trimBlanks(name);
    if (!m_indexed && m_sections.size() > kIndexFrom)
        buildIndex();
    if (m_indexed) {
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : &m_sections[it->second];
    }
    for (size_t i = 1; i < m_sections.size(); ++i)
        if (!m_sections[i].dead && equalsNoCase(m_sections[i].name, name))
            return &m_sections[i];
    return nullptr;
}

Section *IniFile::mutableSection(std::string_view name)
{
    return const_cast<Section *>(findSection(name));
}

const Line *IniFile::findKey(const Section &section, std::string_view key) const
{
    key = trimBlanks(key);
    const Span span = linesOf(section);
    for (const Line *l = span.begin; l != span.end; ++l)
        if (l->kind == LineKind::Key && equalsNoCase(keyOf(lineText(*l)), key))
            return l;
    return nullptr;
}

std::vector<std::string_view> IniFile::sectionNames() const
{
    std::vector<std::string_view> out;
    out.reserve(m_sections.size());
    for (size_t i = 1; i < m_sections.size(); ++i)
        if (!m_sections[i].dead && !m_sections[i].name.empty())
            out.push_back(m_sections[i].name);
    return out;
}

std::vector<std::string_view> IniFile::keyNames(const Section &section) const
{
    std::vector<std::string_view> out;
    const Span span = linesOf(section);
    for (const Line *l = span.begin; l != span.end; ++l) {
        if (l->kind != LineKind::Key)
            continue;
        std::string_view k = keyOf(lineText(*l));
        if (!k.empty())
            out.push_back(k);
    }
    return out;
}

// The file's line-end style: that of its first line end; CR LF when it has
// none (a new or empty file).
Eol IniFile::style() const
{
    for (const Section &s : m_sections) {
        if (s.dead)
            continue;
        const Span span = linesOf(s);
        for (const Line *l = span.begin; l != span.end; ++l)
            if (l->eol != Eol::None)
                return l->eol;
    }
    return Eol::CrLf;
}

Line IniFile::ownedLine(std::string text)
{
    Line l;
    l.kind = classify(text);
    l.len = uint32_t(text.size());
    m_extra += text.size() + 2;
    m_texts.push_back(std::move(text));
    l.owned = uint32_t(m_texts.size() - 1);
    l.eol = Eol::None; // the caller sets it
    return l;
}

Line *IniFile::lastLine()
{
    for (size_t i = m_sections.size(); i-- > 0;) {
        Section &s = m_sections[i];
        if (s.dead)
            continue;
        if (s.own) {
            if (!s.own->empty())
                return &s.own->back();
        } else if (s.end > s.first) {
            return &m_lines[s.end - 1];
        }
    }
    return nullptr;
}

bool IniFile::removeSection(std::string_view name)
{
    Section *s = mutableSection(name);
    if (!s)
        return false;
    const size_t i = size_t(s - m_sections.data());
    s->dead = true;
    s->own.reset();
    if (m_indexed) {
        auto it = m_index.find(s->name);
        if (it != m_index.end() && it->second == i) {
            // The next section of the same name, if any, takes its place.
            size_t next = i + 1;
            while (next < m_sections.size()
                   && (m_sections[next].dead || !equalsNoCase(m_sections[next].name, s->name)))
                ++next;
            if (next < m_sections.size())
                it->second = uint32_t(next);
            else
                m_index.erase(it);
        }
    }
    return true;
}

bool IniFile::removeKey(std::string_view section, std::string_view key)
{
    Section *s = mutableSection(section);
    if (!s)
        return false;
    const Line *found = findKey(*s, key);
    if (!found)
        return false;
    const Span span = linesOf(*s);
    const size_t at = size_t(found - span.begin);
    const bool wasLast = lastLine() == found;
    std::vector<Line> &lines = materialize(*s);
    // A file that ended without a line end keeps ending without one.
    if (wasLast && lines[at].eol == Eol::None && at > 0)
        lines[at - 1].eol = Eol::None;
    lines.erase(lines.begin() + std::ptrdiff_t(at));
    return true;
}

bool IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    const Eol eolStyle = style();
    Section *s = mutableSection(section);
    if (!s) {
        if (Line *last = lastLine(); last && last->eol == Eol::None)
            last->eol = eolStyle;
        std::string header;
        header.reserve(section.size() + 2);
        header.append("[").append(section).append("]");
        Section ns;
        ns.own = std::make_unique<std::vector<Line>>();
        ns.own->push_back(ownedLine(std::move(header)));
        ns.own->back().eol = eolStyle;
        ns.name = headerName(m_texts.back());
        std::string text;
        text.reserve(key.size() + 1 + value.size());
        text.append(key).append("=").append(value);
        ns.own->push_back(ownedLine(std::move(text)));
        ns.own->back().eol = eolStyle;
        m_sections.push_back(std::move(ns));
        if (m_indexed)
            m_index.emplace(m_sections.back().name, uint32_t(m_sections.size() - 1));
        return true;
    }
    if (const Line *found = findKey(*s, key)) {
        const std::string_view old = lineText(*found);
        const std::string_view fileKey = keyOf(old);
        std::string text;
        text.reserve(fileKey.size() + 1 + value.size());
        text.append(fileKey).append("=").append(value);
        if (text == old)
            return false;
        const size_t at = size_t(found - linesOf(*s).begin);
        Line &l = materialize(*s)[at];
        const Eol eol = l.eol;
        l = ownedLine(std::move(text));
        l.eol = eol;
        return true;
    }
    // A new key goes after the section's last key line (after the header
    // when the section has none), before trailing comments and blank lines.
    std::vector<Line> &lines = materialize(*s);
    size_t at = lines.empty() ? 0 : 1;
    for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].kind == LineKind::Key) {
            at = i + 1;
            break;
        }
    }
    if (at > 0 && lines[at - 1].eol == Eol::None)
        lines[at - 1].eol = eolStyle;
    std::string text;
    text.reserve(key.size() + 1 + value.size());
    text.append(key).append("=").append(value);
    Line l = ownedLine(std::move(text));
    l.eol = eolStyle;
    lines.insert(lines.begin() + std::ptrdiff_t(at), l);
    return true;
}

bool IniFile::writeTo(const std::function<bool(std::string_view)> &sink, size_t chunk) const
{
    std::string buffer;
    buffer.reserve(std::min(chunk, m_source.size() + m_extra) + 1024);
    for (const Section &s : m_sections) {
        if (s.dead)
            continue;
        const Span span = linesOf(s);
        for (const Line *l = span.begin; l != span.end; ++l) {
            buffer.append(lineText(*l));
            buffer.append(eolText(l->eol));
            if (buffer.size() >= chunk) {
                if (!sink(buffer))
                    return false;
                buffer.clear();
            }
        }
    }
    return buffer.empty() || sink(buffer);
}

std::string IniFile::serialize() const
{
    std::string out;
    out.reserve(m_source.size() + m_extra + 16);
    writeTo([&out](std::string_view part) {
        out.append(part);
        return true;
    });
    return out;
}

} // namespace zelk::profile_detail
