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

// The name of a header line whose "[" is at bracket and whose text ends
// at stop: the text up to the last "]" (the rest of the line when there
// is none), blanks trimmed.
std::string_view headerNameAt(const char *bracket, const char *stop)
{
    const char *b = bracket + 1, *e = stop;
    for (const char *q = stop; q > b; --q) {
        if (q[-1] == ']') {
            e = q - 1;
            break;
        }
    }
    while (b < e && isBlank(*b))
        ++b;
    while (e > b && isBlank(e[-1]))
        --e;
    return std::string_view(b, size_t(e - b));
}

// The name of a header line: the text between the "[" and the last "]"
// (the rest of the line when there is no "]"), blanks trimmed.
std::string_view headerName(std::string_view text)
{
    const char *begin = text.data();
    return headerNameAt(begin + text.find('['), begin + text.size());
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

namespace {

// Eight bytes at once with A-Z made lower case; other bytes stay.
uint64_t lowerWord(uint64_t w)
{
    constexpr uint64_t ones = 0x0101010101010101ull;
    const uint64_t low7 = w & (0x7f * ones);
    const uint64_t atLeastA = low7 + (0x80 - 'A') * ones;    // top bit: byte >= 'A'
    const uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * ones;  // top bit: byte > 'Z'
    const uint64_t upper = atLeastA & ~aboveZ & ~w & (0x80 * ones);
    return w | (upper >> 2);
}

uint64_t mixWord(uint64_t h, uint64_t w)
{
    h = (h ^ w) * 0x9e3779b97f4a7c15ull;
    return h ^ (h >> 29);
}

} // namespace

uint64_t hashNoCase(std::string_view s)
{
    // Whole words, then the last eight bytes (overlapping the words before)
    // or, for short names, their first and last bytes.
    const char *p = s.data();
    const size_t n = s.size();
    uint64_t h = 0x243f6a8885a308d3ull ^ n;
    if (n >= 8) {
        uint64_t w;
        for (size_t i = 0; i + 8 < n; i += 8) {
            std::memcpy(&w, p + i, 8);
            h = mixWord(h, lowerWord(w));
        }
        std::memcpy(&w, p + n - 8, 8);
        h = mixWord(h, lowerWord(w));
    } else if (n >= 4) {
        uint32_t a, b;
        std::memcpy(&a, p, 4);
        std::memcpy(&b, p + n - 4, 4);
        h = mixWord(h, lowerWord(a | uint64_t(b) << 32));
    } else if (n > 0) {
        const uint64_t w = uint8_t(p[0]) | uint64_t(uint8_t(p[n / 2])) << 8
            | uint64_t(uint8_t(p[n - 1])) << 16;
        h = mixWord(h, lowerWord(w));
    }
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
}

void TextStore::makeRoom(size_t need)
{
    if (need > m_room) {
        const size_t size = std::max(need, m_nextBlock);
        m_blocks.push_back(std::unique_ptr<char[]>(new char[size]));
        m_free = m_blocks.back().get();
        m_room = size;
        m_nextBlock = std::min<size_t>(m_nextBlock * 2, 256 * 1024);
    }
}

char *TextStore::room(size_t n)
{
    const size_t need = n + 2;
    makeRoom(need);
    char *out = m_free;
    out[n] = out[n + 1] = 0;
    m_free += need;
    m_room -= need;
    return out;
}

std::string_view TextStore::add(std::string_view a, std::string_view b, std::string_view c,
                                std::string_view tail)
{
    // Two bytes after every text are readable: its line end, or spare.
    const size_t len = a.size() + b.size() + c.size();
    const size_t need = len + std::max<size_t>(tail.size(), 2);
    makeRoom(need);
    char *out = m_free;
    char *p = out;
    for (std::string_view part : {a, b, c, tail}) {
        if (!part.empty())
            std::memcpy(p, part.data(), part.size());
        p += part.size();
    }
    if (tail.size() < 2)
        std::memset(p, 0, 2 - tail.size());
    m_free += need;
    m_room -= need;
    return std::string_view(out, len);
}

// The line starting at p, in bytes that end at end; next is where the
// following line starts.
Line lineAt(const char *p, const char *end, const char *&next)
{
    Line line;
    line.text = p;
    const void *nl = std::memchr(p, '\n', size_t(end - p));
    const char *stop = nl ? static_cast<const char *>(nl) : end;
    next = nl ? stop + 1 : end;
    if (nl) {
        if (stop > p && stop[-1] == '\r') {
            --stop;
            line.eol = Eol::CrLf;
        } else {
            line.eol = Eol::Lf;
        }
    }
    line.len = uint32_t(stop - p);
    line.kind = classify(std::string_view(p, line.len));
    return line;
}

IniFile::IniFile()
{
    m_sections.emplace_back();
}

namespace {

// The length of the UTF-8 byte-order mark an editor may put at the start
// of a file: 3 when the bytes begin with one, else 0.
size_t byteOrderMarkLength(const char *data, size_t size)
{
    return size >= 3 && std::memcmp(data, "\xef\xbb\xbf", 3) == 0 ? 3 : 0;
}

// Calls f(start, bracket, stop) for each header line of the bytes: a "["
// (at bracket) with nothing but blanks before it on its line; [start,
// stop) is the line without its line end. The first line begins at first
// (after a byte-order mark). Stops when f returns false.
template <class F>
void forEachHeader(const char *const data, size_t size, F &&f, size_t first = 0)
{
    const char *const end = data + size;
    const char *const from = data + first;
    const char *p = from;
    while (const void *hit = std::memchr(p, '[', size_t(end - p))) {
        const char *bracket = static_cast<const char *>(hit);
        const char *start = bracket;
        while (start > from && start[-1] != '\n' && isBlank(start[-1]))
            --start;
        const void *nl = std::memchr(bracket, '\n', size_t(end - bracket));
        const char *next = nl ? static_cast<const char *>(nl) + 1 : end;
        if (start == from || start[-1] == '\n') {
            const char *stop = next;
            if (nl) {
                --stop;
                if (stop > bracket && stop[-1] == '\r')
                    --stop;
            }
            if (!f(start, bracket, stop))
                return;
        }
        p = next;
    }
}

} // namespace

IniFile::IniFile(std::string bytes)
    : m_source(std::move(bytes))
{
    m_sections.emplace_back(); // leading lines, no header
    const char *const data = m_source.data();
    const size_t size = std::min(m_source.size(), kMaxFileSize);
    // Only the headers are looked for. A byte-order mark an editor put at
    // the start is no part of the first line (it would hide a header
    // there): it stays with the lines before the first header, and is
    // written back as read.
    forEachHeader(data, size, [&](const char *start, const char *bracket, const char *stop) {
        m_sections.back().end = uint32_t(start - data);
        Section &s = m_sections.emplace_back();
        s.name = headerNameAt(bracket, stop);
        s.tag = tagOf(s.name);
        s.begin = uint32_t(start - data);
        return true;
    }, byteOrderMarkLength(data, size));
    m_sections.back().end = uint32_t(size);
}

// Calls f(line, i) for the section's lines in order until it returns true;
// gives the index of that line, or the count of lines.
template <class F>
size_t IniFile::scanLines(const Section &s, F &&f) const
{
    if (s.edited) {
        const std::vector<Line> &own = *s.own;
        for (size_t i = 0; i < own.size(); ++i)
            if (f(own[i], i))
                return i;
        return own.size();
    }
    const char *p = bytesOf(s);
    const char *const end = p + (s.end - s.begin);
    size_t i = 0;
    while (p < end) {
        if (f(lineAt(p, end, p), i))
            return i;
        ++i;
    }
    return i;
}

std::vector<Line> &IniFile::materialize(Section &s)
{
    if (!s.edited) {
        std::vector<Line> lines;
        scanLines(s, [&lines](const Line &l, size_t) {
            lines.push_back(l);
            return false;
        });
        lines.reserve(lines.size() + 4);
        s.own = std::make_unique<std::vector<Line>>(std::move(lines));
        s.edited = true;
    }
    return *s.own;
}

std::string_view IniFile::keyOf(std::string_view text)
{
    size_t eq = text.find('=');
    return trimBlanks(eq == std::string_view::npos ? text : text.substr(0, eq));
}

std::string_view IniFile::rawValueOf(std::string_view text)
{
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return {};
    return trimBlanks(text.substr(eq + 1));
}

std::string_view IniFile::valueOf(std::string_view text)
{
    std::string_view v = rawValueOf(text);
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return v;
}

uint32_t IniFile::tagOf(std::string_view name)
{
    return uint32_t(hashNoCase(name));
}

// The slot holding name, or the free slot where it would go.
size_t IniFile::indexSlot(std::string_view name, uint32_t tag) const
{
    const size_t mask = m_slots.size() - 1;
    for (size_t i = tag & mask;; i = (i + 1) & mask) {
        const uint64_t slot = m_slots[i];
        const uint32_t section = uint32_t(slot);
        if (section == 0)
            return i;
        if (uint32_t(slot >> 32) == tag && equalsNoCase(m_sections[section].name, name))
            return i;
    }
}

void IniFile::indexGrow(size_t capacity) const
{
    std::vector<uint64_t> old(capacity, 0);
    old.swap(m_slots);
    const size_t mask = capacity - 1;
    for (uint64_t slot : old) {
        if (uint32_t(slot) == 0)
            continue;
        size_t i = size_t(slot >> 32) & mask;
        while (m_slots[i] != 0)
            i = (i + 1) & mask;
        m_slots[i] = slot;
    }
}

// Adds section under tag unless a section of that name is indexed already
// (the first of a name is the one found).
void IniFile::indexInsert(uint32_t tag, uint32_t section) const
{
    if ((m_slotsUsed + 1) * 2 > m_slots.size())
        indexGrow(std::max<size_t>(64, m_slots.size() * 2));
    const size_t i = indexSlot(m_sections[section].name, tag);
    if (uint32_t(m_slots[i]) != 0)
        return;
    m_slots[i] = (uint64_t(tag) << 32) | section;
    ++m_slotsUsed;
}

// Frees a slot; later entries of its probe run move back over it.
void IniFile::indexErase(size_t slot)
{
    const size_t mask = m_slots.size() - 1;
    size_t hole = slot;
    for (size_t i = (slot + 1) & mask; m_slots[i] != 0; i = (i + 1) & mask) {
        const size_t home = size_t(m_slots[i] >> 32) & mask;
        // Entry i may fill the hole when its home is not in (hole, i].
        if (((i - home) & mask) >= ((i - hole) & mask)) {
            m_slots[hole] = m_slots[i];
            hole = i;
        }
    }
    m_slots[hole] = 0;
    --m_slotsUsed;
}

void IniFile::buildIndex() const
{
    size_t capacity = 64;
    while (capacity < m_sections.size() * 2)
        capacity *= 2;
    m_slots.assign(capacity, 0);
    m_slotsUsed = 0;
    for (size_t i = 1; i < m_sections.size(); ++i)
        if (!m_sections[i].dead)
            indexInsert(m_sections[i].tag, uint32_t(i));
    m_indexed = true;
}

const Section *IniFile::findSection(std::string_view name) const
{
    const uint32_t found = sectionIndex(name);
    return found == 0 ? nullptr : &m_sections[found];
}

uint32_t IniFile::sectionIndex(std::string_view name) const
{
    name = trimBlanks(name);
    // Runs of calls name the same section: the last one found is tried
    // first. It stays the first live section of its name while it lives, as
    // sections are only ever added after it.
    if (m_lastFound != 0) {
        const Section &last = m_sections[m_lastFound];
        if (!last.dead && equalsNoCase(last.name, name))
            return m_lastFound;
    }
    if (!m_indexed && m_sections.size() > kIndexFrom)
        buildIndex();
    uint32_t found = 0;
    if (m_indexed) {
        found = uint32_t(m_slots[indexSlot(name, tagOf(name))]);
    } else {
        for (size_t i = 1; i < m_sections.size() && found == 0; ++i)
            if (!m_sections[i].dead && equalsNoCase(m_sections[i].name, name))
                found = uint32_t(i);
    }
    if (found != 0)
        m_lastFound = found;
    return found;
}

Section *IniFile::mutableSection(std::string_view name)
{
    return const_cast<Section *>(findSection(name));
}

std::optional<std::string_view> IniFile::findKey(const Section &section, std::string_view key) const
{
    key = trimBlanks(key);
    std::optional<std::string_view> found;
    scanLines(section, [&](const Line &l, size_t) {
        if (l.kind != LineKind::Key || !equalsNoCase(keyOf(l.view()), key))
            return false;
        found = l.view();
        return true;
    });
    return found;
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

// Only lines holding "=" are listed, as on the platform; a line without one
// still reads as a key with an empty value when asked for by name.
std::vector<std::string_view> IniFile::keyNames(const Section &section) const
{
    std::vector<std::string_view> out;
    scanLines(section, [&out](const Line &l, size_t) {
        if (l.kind == LineKind::Key && l.view().find('=') != std::string_view::npos) {
            const std::string_view k = keyOf(l.view());
            if (!k.empty())
                out.push_back(k);
        }
        return false;
    });
    return out;
}

// The file's line-end style: that of its first line end; CR LF when it has
// none (a new or empty file).
Eol IniFile::style() const
{
    for (const Section &s : m_sections) {
        if (s.dead)
            continue;
        if (s.edited) {
            for (const Line &l : *s.own)
                if (l.eol != Eol::None)
                    return l.eol;
            continue;
        }
        // The section starts a line, so its first line end ends a line of it.
        const char *begin = bytesOf(s);
        if (const void *nl = std::memchr(begin, '\n', s.end - s.begin)) {
            const char *at = static_cast<const char *>(nl);
            return at > begin && at[-1] == '\r' ? Eol::CrLf : Eol::Lf;
        }
    }
    return Eol::CrLf;
}

// A line of added text a + b + c, stored with its line end.
Line IniFile::addedLine(std::string_view a, std::string_view b, std::string_view c, Eol eol)
{
    Line l;
    l.eol = eol;
    const std::string_view text = m_texts.add(a, b, c, eolText(eol));
    l.text = text.data();
    l.len = uint32_t(text.size());
    l.kind = classify(text);
    m_extra += text.size() + 2;
    return l;
}

bool IniFile::hasLines(const Section &s) const
{
    return !s.dead && (s.edited ? !s.own->empty() : s.end > s.begin);
}

// The section holding the file's last line; null for an empty file.
const Section *IniFile::lastWithLines(size_t before) const
{
    for (size_t i = std::min(before, m_sections.size()); i-- > 0;)
        if (hasLines(m_sections[i]))
            return &m_sections[i];
    return nullptr;
}

// Gives the file's last line a line end when it has none.
void IniFile::endLastLine(Eol eol, size_t before)
{
    Section *s = const_cast<Section *>(lastWithLines(before));
    if (!s)
        return;
    if (!s->edited && bytesOf(*s)[s->end - s->begin - 1] == '\n')
        return;
    Line &last = materialize(*s).back();
    if (last.eol == Eol::None)
        last.eol = eol;
}

bool IniFile::removeSection(std::string_view name)
{
    const size_t i = sectionIndex(name);
    if (i == 0)
        return false;
    Section *s = &m_sections[i];
    s->dead = true;
    s->own.reset();
    s->edited = false;
    s->end = s->begin;
    if (m_indexed) {
        const size_t slot = indexSlot(s->name, s->tag);
        if (uint32_t(m_slots[slot]) == i) {
            // The next section of the same name, if any, takes its place.
            size_t next = i + 1;
            while (next < m_sections.size()
                   && (m_sections[next].dead || !equalsNoCase(m_sections[next].name, s->name)))
                ++next;
            if (next < m_sections.size())
                m_slots[slot] = (m_slots[slot] & ~uint64_t(UINT32_MAX)) | next;
            else
                indexErase(slot);
        }
    }
    return true;
}

bool IniFile::removeKey(std::string_view section, std::string_view key)
{
    Section *s = mutableSection(section);
    if (!s)
        return false;
    key = trimBlanks(key);
    bool found = false;
    const size_t at = scanLines(*s, [key, &found](const Line &l, size_t) {
        return found = l.kind == LineKind::Key && equalsNoCase(keyOf(l.view()), key);
    });
    if (!found)
        return false;
    std::vector<Line> &lines = materialize(*s);
    const bool wasLast = lastWithLines() == s && at + 1 == lines.size();
    // A file that ended without a line end keeps ending without one.
    if (wasLast && lines[at].eol == Eol::None && at > 0)
        lines[at - 1].eol = Eol::None;
    lines.erase(lines.begin() + std::ptrdiff_t(at));
    return true;
}

bool IniFile::setValue(std::string_view section, std::string_view key, std::string_view value)
{
    const KeyValue kv{key, value};
    return setValues(section, &kv, 1);
}

bool IniFile::setValues(std::string_view section, const KeyValue *keys, size_t count)
{
    if (count == 0)
        return false;
    section = trimBlanks(section);
    // The file's style does not change with the lines added in its style.
    const Eol eolStyle = style();
    Section *s = mutableSection(section);
    size_t from = 0;
    if (!s && addSection(section, keys, count, eolStyle))
        return true;
    if (!s) {
        endLastLine(eolStyle);
        Section &ns = m_sections.emplace_back();
        ns.edited = true;
        ns.own = std::make_unique<std::vector<Line>>();
        ns.own->reserve(count + 3);
        ns.own->push_back(addedLine("[", section, "]", eolStyle));
        ns.name = headerName(ns.own->back().view());
        ns.tag = tagOf(ns.name);
        ns.own->push_back(addedLine(trimBlanks(keys[0].key), "=", keys[0].value, eolStyle));
        m_lastFound = uint32_t(m_sections.size() - 1);
        if (m_indexed)
            indexInsert(ns.tag, m_lastFound);
        s = &ns;
        from = 1;
    }
    bool changedText = from > 0;
    for (size_t i = from; i < count; ++i)
        changedText |= setInSection(*s, trimBlanks(keys[i].key), keys[i].value, eolStyle);
    return changedText;
}

// A new section of the given keys in one piece of added text (its lines lie
// one after another, so the writer passes them on as one run): what
// setValue of each key in turn makes. False, nothing done, for keys holding
// "=" (left to the general path, which reads a key back as it does).
bool IniFile::addSection(std::string_view section, const KeyValue *keys, size_t count, Eol eolStyle)
{
    // A key given twice keeps its first place and spelling, and its last value.
    KeyValue few[8];
    std::vector<KeyValue> many;
    KeyValue *lines = count <= 8 ? few : (many.resize(count), many.data());
    size_t n = 0;
    for (size_t i = 0; i < count; ++i) {
        const std::string_view key = trimBlanks(keys[i].key);
        if (key.find('=') != std::string_view::npos)
            return false;
        size_t j = 0;
        while (j < n && !equalsNoCase(lines[j].key, key))
            ++j;
        if (j == n)
            lines[n++] = KeyValue{key, keys[i].value};
        else
            lines[j].value = keys[i].value;
    }
    const std::string_view eol = eolText(eolStyle);
    size_t total = 2 + section.size() + eol.size();
    for (size_t i = 0; i < n; ++i)
        total += lines[i].key.size() + 1 + lines[i].value.size() + eol.size();
    char *const block = m_texts.room(total);
    char *p = block;
    const auto put = [&p](std::string_view text) {
        if (!text.empty())
            std::memcpy(p, text.data(), text.size());
        p += text.size();
    };

    endLastLine(eolStyle);
    Section &ns = m_sections.emplace_back();
    ns.edited = true;
    ns.own = std::make_unique<std::vector<Line>>();
    ns.own->reserve(n + 3);
    const auto addLine = [&](const char *start) {
        Line l;
        l.text = start;
        l.len = uint32_t(p - start);
        l.eol = eolStyle;
        l.kind = classify(l.view());
        put(eol);
        ns.own->push_back(l);
    };
    const char *start = p;
    put("[");
    put(section);
    put("]");
    addLine(start);
    for (size_t i = 0; i < n; ++i) {
        start = p;
        put(lines[i].key);
        put("=");
        put(lines[i].value);
        addLine(start);
    }
    m_extra += total + 2;
    ns.name = headerName(ns.own->front().view());
    ns.tag = tagOf(ns.name);
    m_lastFound = uint32_t(m_sections.size() - 1);
    if (m_indexed)
        indexInsert(ns.tag, m_lastFound);
    return true;
}

std::string_view IniFile::lineEnd() const
{
    return eolText(style());
}

SectionsText IniFile::readSections(std::string text)
{
    SectionsText out;
    out.text = std::make_unique<std::string>(std::move(text));
    const char *const data = out.text->data();
    const size_t size = out.text->size();
    if (size == 0 || data[0] != '[' || data[size - 1] != '\n' || size > kMaxFileSize)
        return out;
    // The sections are read as the constructor reads a file, in a block of
    // their own that stays where it is.
    bool named = true;
    forEachHeader(data, size, [&](const char *start, const char *bracket, const char *stop) {
        const std::string_view name = headerNameAt(bracket, stop);
        if (name.empty())
            return named = false;
        if (!out.sections.empty())
            out.sections.back().end = uint32_t(start - data);
        Section &s = out.sections.emplace_back();
        s.name = name;
        s.tag = tagOf(name);
        s.block = data;
        s.begin = uint32_t(start - data);
        return true;
    });
    if (!named || out.sections.empty()) {
        out.sections.clear();
        return out;
    }
    out.sections.back().end = uint32_t(size);
    out.wellFormed = true;
    return out;
}

bool IniFile::appendSections(std::string &text)
{
    SectionsText one = readSections(std::move(text));
    if (appendSections(&one, 1))
        return true;
    text = std::move(*one.text);
    return false;
}

bool IniFile::appendSections(SectionsText *texts, size_t count)
{
    size_t sections = 0;
    for (size_t t = 0; t < count; ++t) {
        if (!texts[t].wellFormed)
            return false;
        sections += texts[t].sections.size();
    }
    if (sections == 0)
        return false;
    const Eol eolStyle = style();
    const size_t first = m_sections.size();
    // Room made first: nothing below fails once the sections are in.
    m_appended.reserve(m_appended.size() + count);
    try {
        for (size_t t = 0; t < count; ++t) {
            for (Section &s : texts[t].sections)
                m_sections.emplace_back() = std::move(s);
        }
        if (!namesAreNew(first)) {
            m_sections.truncate(first);
            return false;
        }
        // An index the file has takes the new names; one it has not yet is
        // built with them when first needed.
        if (m_indexed) {
            for (size_t i = first; i < m_sections.size(); ++i)
                indexInsert(m_sections[i].tag, uint32_t(i));
        }
        endLastLine(eolStyle, first);
    } catch (...) {
        // Out of memory on the way: the copy is as it was (the sections
        // point into texts it does not own), its index built again when
        // next needed.
        m_sections.truncate(first);
        if (m_indexed) {
            m_indexed = false;
            m_slots.clear();
            m_slotsUsed = 0;
        }
        if (m_lastFound >= first)
            m_lastFound = 0;
        throw;
    }
    for (size_t t = 0; t < count; ++t) {
        m_extra += texts[t].text->size() + 2;
        m_appended.push_back(std::move(texts[t].text));
        texts[t] = SectionsText();
    }
    return true;
}

// Whether the sections from `first` on have names no other live section
// has, each once: they go into a table of their own (a few of them into a
// small one), and the other sections are looked up there, or in the index
// when the file has one.
bool IniFile::namesAreNew(size_t first) const
{
    const size_t count = m_sections.size() - first;
    size_t capacity = 16;
    while (capacity < count * 2)
        capacity *= 2;
    // Each slot holds a name's tag (high half) and its section's number
    // (low half; 0 is free), so a probe looks at no other section.
    std::vector<uint64_t> slots(capacity, 0);
    const size_t mask = capacity - 1;
    const auto slotOf = [&](const Section &s) -> uint64_t & {
        for (size_t i = s.tag & mask;; i = (i + 1) & mask) {
            uint64_t &slot = slots[i];
            if (slot == 0
                || (uint32_t(slot >> 32) == s.tag
                    && equalsNoCase(m_sections[uint32_t(slot)].name, s.name)))
                return slot;
        }
    };
    for (size_t i = first; i < m_sections.size(); ++i) {
        const Section &s = m_sections[i];
        uint64_t &slot = slotOf(s);
        if (slot != 0)
            return false;
        slot = uint64_t(s.tag) << 32 | uint32_t(i);
    }
    if (m_indexed) {
        for (size_t i = first; i < m_sections.size(); ++i) {
            if (uint32_t(m_slots[indexSlot(m_sections[i].name, m_sections[i].tag)]) != 0)
                return false;
        }
        return true;
    }
    for (size_t i = 1; i < first; ++i) {
        if (!m_sections[i].dead && slotOf(m_sections[i]) != 0)
            return false;
    }
    return true;
}

bool IniFile::setInSection(Section &s, std::string_view key, std::string_view value, Eol eolStyle)
{
    std::string_view old;
    bool found = false;
    const size_t foundAt = scanLines(s, [&](const Line &l, size_t) {
        if (l.kind != LineKind::Key || !equalsNoCase(keyOf(l.view()), key))
            return false;
        old = l.view();
        return found = true;
    });
    if (found) {
        // The key keeps its spelling in the file.
        const std::string_view fileKey = keyOf(old);
        if (old.size() == fileKey.size() + 1 + value.size()
            && old.compare(0, fileKey.size(), fileKey) == 0 && old[fileKey.size()] == '='
            && old.compare(fileKey.size() + 1, value.size(), value) == 0)
            return false;
        Line &l = materialize(s)[foundAt];
        l = addedLine(fileKey, "=", value, l.eol);
        return true;
    }
    // A new key goes after the section's last key line (after the header
    // when the section has none), before trailing comments and blank lines.
    std::vector<Line> &lines = materialize(s);
    size_t at = lines.empty() ? 0 : 1;
    for (size_t i = lines.size(); i-- > 0;) {
        if (lines[i].kind == LineKind::Key) {
            at = i + 1;
            break;
        }
    }
    if (at > 0 && lines[at - 1].eol == Eol::None)
        lines[at - 1].eol = eolStyle;
    lines.insert(lines.begin() + std::ptrdiff_t(at), addedLine(key, "=", value, eolStyle));
    return true;
}

namespace {

// Gathers the file's bytes for a sink: pieces that follow each other in
// memory are joined into one run; long runs go to the sink as they are,
// short ones and line ends are copied into a buffer (kept in *keep once
// handed over, when given, so that every part stays where it is).
class Writer {
public:
    Writer(const std::function<bool(std::string_view)> &sink, size_t chunk, size_t total,
           std::deque<std::string> *keep)
        : m_sink(sink), m_chunk(std::max<size_t>(chunk, 1)), m_keep(keep)
    {
        m_buffer.reserve(std::min(m_chunk, total) + 1024);
    }

    void piece(const char *begin, const char *end)
    {
        if (begin == m_end && m_end) {
            m_end = end;
            return;
        }
        flushRun();
        m_begin = begin;
        m_end = end;
    }

    bool finish()
    {
        flushRun();
        if (m_ok && !m_buffer.empty())
            flushBuffer();
        return m_ok;
    }

    bool ok() const { return m_ok; }

private:
    static constexpr size_t kCopyBelow = 4096;

    void flushBuffer()
    {
        if (!m_keep) {
            m_ok = m_sink(m_buffer);
            m_buffer.clear();
            return;
        }
        // A copy of its own size: the buffer's room is used again (kept
        // whole, many short runs would hold many times the file).
        m_keep->emplace_back(m_buffer);
        m_buffer.clear();
        m_ok = m_sink(m_keep->back());
    }

    void flushRun()
    {
        if (!m_ok || m_begin == m_end) {
            m_begin = m_end = nullptr;
            return;
        }
        const size_t size = size_t(m_end - m_begin);
        if (size < kCopyBelow && m_buffer.size() + size <= m_chunk) {
            m_buffer.append(m_begin, size);
        } else {
            if (!m_buffer.empty())
                flushBuffer();
            for (const char *p = m_begin; m_ok && p < m_end;) {
                const size_t n = std::min(m_chunk, size_t(m_end - p));
                m_ok = m_sink(std::string_view(p, n));
                p += n;
            }
        }
        m_begin = m_end = nullptr;
    }

    const std::function<bool(std::string_view)> &m_sink;
    const size_t m_chunk;
    std::deque<std::string> *const m_keep;
    std::string m_buffer;
    const char *m_begin = nullptr;
    const char *m_end = nullptr;
    bool m_ok = true;
};

} // namespace

bool IniFile::writeTo(const std::function<bool(std::string_view)> &sink, size_t chunk,
                      std::deque<std::string> *keep) const
{
    Writer out(sink, chunk, m_source.size() + m_extra, keep);
    const char *const sourceBegin = m_source.data();
    const char *const sourceEnd = sourceBegin + m_source.size();
    for (const Section &s : m_sections) {
        if (s.dead)
            continue;
        if (!s.edited) {
            // An untouched section is its bytes as read.
            const char *bytes = bytesOf(s);
            out.piece(bytes, bytes + (s.end - s.begin));
            continue;
        }
        for (const Line &l : *s.own) {
            // One piece when the bytes after the text are its line end:
            // always so for lines read from disk, and for added ones (stored
            // with theirs), unless the line end was changed.
            const std::string_view eol = eolText(l.eol);
            const char *after = l.text + l.len;
            const bool inSource = std::less_equal<const char *>()(sourceBegin, l.text)
                && std::less_equal<const char *>()(after, sourceEnd);
            const bool room = !inSource || size_t(sourceEnd - after) >= eol.size();
            if (room && (eol.empty() || std::memcmp(after, eol.data(), eol.size()) == 0)) {
                out.piece(l.text, after + eol.size());
            } else {
                out.piece(l.text, after);
                out.piece(eol.data(), eol.data() + eol.size());
            }
        }
        if (!out.ok())
            return false;
    }
    return out.finish();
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
