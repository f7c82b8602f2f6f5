#include "listedit.h"
#include "document.h"
#include "files/filesignature.h"
#include "xmlnamechars.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string.h>
#include <string_view>
#include <system_error>
#include <thread>
#include <type_traits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelk {

namespace {

bool isBlankChar(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x20 || u == 0x09 || u == 0x0A || u == 0x0D;
}

// An attribute value as an XML reader reads it: line ends and blanks
// normalised to spaces, the predefined entities and character references
// undone. False for any other entity (the caller then cannot follow the
// file).
bool decodeAttribute(QStringView raw, QString *out)
{
    out->clear();
    out->reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('\r')) {
            if (i + 1 < raw.size() && raw[i + 1] == QLatin1Char('\n'))
                ++i;
            *out += QLatin1Char(' ');
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\t')) {
            *out += QLatin1Char(' ');
        } else if (c == QLatin1Char('&')) {
            const qsizetype semi = raw.indexOf(QLatin1Char(';'), i + 1);
            if (semi < 0)
                return false;
            const QStringView name = raw.mid(i + 1, semi - i - 1);
            i = semi;
            if (name == QLatin1String("lt")) {
                *out += QLatin1Char('<');
            } else if (name == QLatin1String("gt")) {
                *out += QLatin1Char('>');
            } else if (name == QLatin1String("amp")) {
                *out += QLatin1Char('&');
            } else if (name == QLatin1String("quot")) {
                *out += QLatin1Char('"');
            } else if (name == QLatin1String("apos")) {
                *out += QLatin1Char('\'');
            } else if (name.startsWith(QLatin1Char('#'))) {
                bool ok = false;
                const uint code = name.startsWith(QLatin1String("#x"))
                                      ? name.mid(2).toUInt(&ok, 16)
                                      : name.mid(1).toUInt(&ok, 10);
                if (!ok || code == 0 || code > 0x10FFFF)
                    return false;
                const char32_t cp = code;
                *out += QString::fromUcs4(&cp, 1);
            } else {
                return false;
            }
        } else {
            *out += c;
        }
    }
    return true;
}

// The attributes of a start tag past its name (as the scanners checked it):
// f(name, raw value) for each, in order, until f returns false.
// Whether two views hold the same characters (inline: the checker
// compares many short names).
inline bool sameText(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), size_t(a.size()) * 2) == 0;
}

} // namespace

enum class ListFileEdit::Units : quint8 {
    Text,          // the decoded text (UTF-16)
    Utf8,          // the file's bytes, in UTF-8
    Latin1,        // the file's bytes, in Latin-1
    Windows1252,   // the file's bytes, in windows-1252
};

namespace {

using Units = ListFileEdit::Units;

// windows-1252 byte by byte as its decoder reads each byte (0 for a byte it
// does not take alone); a single-byte encoding reads the same so.
struct ByteTable
{
    char16_t high[128];
};

const ByteTable &windows1252Table()
{
    static const ByteTable table = [] {
        ByteTable t{};
        const TextEncoding enc(QStringLiteral("windows-1252"));
        for (int b = 0x80; b < 0x100; ++b) {
            bool ok = false;
            const QString c = enc.decode(QByteArray(1, char(b)), &ok);
            t.high[b - 0x80] = ok && c.size() == 1 ? c.at(0).unicode() : 0;
        }
        return t;
    }();
    return table;
}

// The text of count units at `at` (which the editor has checked to decode)
// into *out, whose room is reused.
void unitsToText(Units kind, const void *at, qsizetype count, QString *out)
{
    if (kind == Units::Text) {
        out->resize(count);
        if (count)
            std::memcpy(out->data(), at, size_t(count) * 2);
        return;
    }
    const uchar *b = static_cast<const uchar *>(at);
    if (kind == Units::Utf8 && std::any_of(b, b + count, [](uchar c) { return c >= 0x80; })) {
        // A value may start with U+FEFF, which the XML readers keep and
        // QString::fromUtf8 would drop as a byte order mark.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        *out = utf8.decode(QByteArrayView(b, count));
        return;
    }
    out->resize(count);
    char16_t *o = reinterpret_cast<char16_t *>(out->data());
    if (kind == Units::Windows1252) {
        const ByteTable &table = windows1252Table();
        for (qsizetype i = 0; i < count; ++i)
            o[i] = b[i] < 0x80 ? char16_t(b[i]) : table.high[b[i] - 0x80];
    } else {
        for (qsizetype i = 0; i < count; ++i)
            o[i] = b[i];
    }
}

} // namespace

struct ListFileEdit::AttributeSpan
{
    // Offsets from the element's "<", in the editor's units.
    qsizetype name = 0;
    qsizetype nameSize = 0;
    qsizetype value = 0;
    qsizetype valueSize = 0;
    bool asIs = true;   // the value reads as it stands: no reference, tab or line end
};

// An attribute as the editor's table keeps it: offsets from the element's
// "<" in the editor's units, small enough for a start tag of up to 65,535
// units (a longer one keeps no entries and is walked when asked).
struct ListFileEdit::AttributeEntry
{
    quint16 name;
    quint16 nameSize;
    quint16 value;
    quint16 valueSize;
    bool asIs;   // the value reads as it stands: no reference, tab or line end
};

struct ListScan
{
    using Entry = ListFileEdit::AttributeEntry;

    // A scanner's table of the attributes of the elements it finds.
    struct Table
    {
        std::vector<Entry> entries;
        qsizetype elementStart = 0;
        bool keep = true;   // false: no entries, every element walked when asked

        // An element whose attributes come next, at start.
        void begin(ListFileEdit::Element &e, qsizetype start)
        {
            elementStart = start;
            e.m_room = quint32(entries.size());
        }
        // An attribute of that element (end() keeps it only when its start
        // tag is short enough for every offset to fit an entry).
        Q_ALWAYS_INLINE void add(qsizetype name, qsizetype nameEnd, qsizetype value, qsizetype valueEnd,
                                 bool asIs)
        {
            if (keep)
                entries.push_back({quint16(name - elementStart), quint16(nameEnd - name),
                                   quint16(value - elementStart), quint16(valueEnd - value), asIs});
        }
        // The element's start tag ends just before tagEnd.
        void end(ListFileEdit::Element &e, qsizetype tagEnd)
        {
            if (keep && tagEnd - elementStart <= 0xFFFF) {
                e.m_attributeCount = int(qsizetype(entries.size()) - qsizetype(e.m_room));
            } else {
                entries.resize(e.m_room);
                e.m_attributeCount = -1;
            }
        }
    };

    // Points an element at the units (count of them in all) and at its
    // entries in the table, once both stand.
    static void bind(ListFileEdit::Element &e, const void *units, qsizetype count, Units kind,
                     const std::vector<Entry> &table)
    {
        const size_t unitSize = kind == Units::Text ? 2 : 1;
        e.m_units = static_cast<const char *>(units) + size_t(e.start) * unitSize;
        e.m_attributes = e.m_attributeCount >= 0 ? table.data() + e.m_room : nullptr;
        e.m_room = quint32(std::min<qsizetype>(count - e.start, 0xFFFFFFFF));
        e.m_kind = kind;
    }
    static void bind(std::vector<ListFileEdit::Element> &elements, QStringView text,
                     const std::vector<Entry> &table)
    {
        for (ListFileEdit::Element &e : elements)
            bind(e, text.data(), text.size(), Units::Text, table);
    }
};

namespace {

// The attributes of a start tag the editor has checked, walked from its
// "<" over its n units: after the tag's name, blanks, a name, "=" with
// blanks around it, a quoted value; the tag ends at "/" or ">" outside a
// value (a value holds no "<" and not its own quote; names, blanks and "="
// hold no quote). room: the units that may be read from its "<" (to the
// end of the file's), n or more.
template <typename Unit>
class TagWalk
{
public:
    TagWalk(const Unit *units, qsizetype n, qsizetype room) : s(units), n(n), room(room)
    {
        p = 1;
        while (p < n && !blank(u(p)) && u(p) != '/' && u(p) != '>')
            ++p;
    }

    // The next attribute; false past the last.
    bool next(ListFileEdit::AttributeSpan *a)
    {
        if (!atName())
            return false;
        a->name = p;
        while (p < n && !blank(u(p)) && u(p) != '=')
            ++p;
        a->nameSize = p - a->name;
        return value(a);
    }

    // The attribute named name: each name compared where it stands, the
    // others passed by their quotes.
    bool find(QStringView name, ListFileEdit::AttributeSpan *a)
    {
        const qsizetype size = name.size();
#if defined(__SSE2__)
        if constexpr (sizeof(Unit) == 1) {
            // The usual tag: within 128 bytes, its values all in quotes of
            // one kind. The quotes then come in pairs, a value's opening
            // and closing one, and the walk goes from pair to pair on a
            // mask of them.
            if (room >= 128 && size > 0) {
                std::uint64_t quotes[2];
                if (oneKindOfQuotes(quotes)) {
                    auto nextQuote = [&quotes](qsizetype from) -> qsizetype {
                        if (from < 64) {
                            if (const std::uint64_t b = quotes[0] >> from)
                                return from + __builtin_ctzll(b);
                            from = 64;
                        }
                        if (from < 128) {
                            if (const std::uint64_t b = quotes[1] >> (from - 64))
                                return from + __builtin_ctzll(b);
                        }
                        return -1;
                    };
                    const unsigned first = name[0].unicode();
                    while (atName()) {
                        const qsizetype from = p;
                        const qsizetype open = nextQuote(from);
                        const qsizetype close = open < 0 ? -1 : nextQuote(open + 1);
                        if (close < 0 || close >= n)
                            break;   // past the mask: the general way
                        p = close + 1;
                        if (u(from) != first || from + size >= open)
                            continue;
                        bool same = true;
                        for (qsizetype i = 1; same && i < size; ++i)
                            same = u(from + i) == name[i].unicode();
                        if (same && (blank(u(from + size)) || u(from + size) == '=')) {
                            a->name = from;
                            a->nameSize = size;
                            a->value = open + 1;
                            a->valueSize = close - open - 1;
                            return true;
                        }
                    }
                    if (p >= n || u(p) == '/' || u(p) == '>')
                        return false;
                }
            }
        }
#endif
        while (atName()) {
            const qsizetype from = p;
            bool same = from + size < n && size > 0 && u(from) == name[0].unicode();
            for (qsizetype i = 1; same && i < size; ++i)
                same = u(from + i) == name[i].unicode();
            same = same && (blank(u(from + size)) || u(from + size) == '=');
            if (!value(a))
                return false;
            if (same) {
                a->name = from;
                a->nameSize = size;
                return true;
            }
        }
        return false;
    }

    // Whether the value at a reads as it stands: no reference, tab or line
    // end.
    bool asIs(const ListFileEdit::AttributeSpan &a) const
    {
        for (qsizetype i = a.value; i < a.value + a.valueSize; ++i) {
            const unsigned c = u(i);
            if (c == '&' || c == '\t' || c == '\n' || c == '\r')
                return false;
        }
        return true;
    }

private:
    unsigned u(qsizetype i) const { return unsigned(std::make_unsigned_t<Unit>(s[i])); }
    static bool blank(unsigned c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

    // Past blanks, at an attribute's name; false at the tag's end.
    bool atName()
    {
        while (p < n && blank(u(p)))
            ++p;
        return p < n && u(p) != '/' && u(p) != '>';
    }

    // From within a name (or before its "="): the value, p then past it.
    bool value(ListFileEdit::AttributeSpan *a)
    {
        const qsizetype open = quote(p, 0);
        if (open < 0)
            return false;
        const qsizetype close = quote(open + 1, u(open));
        if (close < 0)
            return false;
        a->value = open + 1;
        a->valueSize = close - open - 1;
        p = close + 1;
        return true;
    }

    // The first quote at from or after it, before n: of either kind (which
    // 0), else which; -1 when there is none. On bytes from masks of the
    // quotes of sixty-four bytes at a time, kept for the next look.
    qsizetype quote(qsizetype from, unsigned which)
    {
#if defined(__SSE2__)
        if constexpr (sizeof(Unit) == 1) {
            while (from < n) {
                if ((from < base || from >= base + 64) && !window(from))
                    break;
                const std::uint64_t mask =
                    (which == '"' ? doubles : which == '\'' ? singles : doubles | singles) >> (from - base);
                if (mask) {
                    const qsizetype at = from + __builtin_ctzll(mask);
                    return at < n ? at : -1;
                }
                from = base + 64;
            }
        }
#endif
        for (; from < n; ++from) {
            const unsigned c = u(from);
            if (which ? c == which : (c == '"' || c == '\''))
                return from;
        }
        return -1;
    }

#if defined(__SSE2__)
    // The quotes of the 128 bytes from the tag's "<" (room allowing), when
    // they are all of one kind (then every value is quoted by it).
    bool oneKindOfQuotes(std::uint64_t quotes[2]) const
    {
        const __m128i dq = _mm_set1_epi8('"');
        const __m128i sq = _mm_set1_epi8('\'');
        std::uint64_t doubleQuotes[2] = {0, 0};
        std::uint64_t singleQuotes[2] = {0, 0};
        for (int i = 0; i < 8; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + 16 * i));
            doubleQuotes[i / 4] |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dq)))) << (16 * (i % 4));
            singleQuotes[i / 4] |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sq)))) << (16 * (i % 4));
        }
        // Only those of the tag count: the first ">" past an even number of
        // quotes ends it; quotes up to it of one kind are enough (a later
        // one is past the walk's end, n, or past the tag).
        if ((singleQuotes[0] | singleQuotes[1]) == 0) {
            quotes[0] = doubleQuotes[0];
            quotes[1] = doubleQuotes[1];
            return true;
        }
        if ((doubleQuotes[0] | doubleQuotes[1]) == 0) {
            quotes[0] = singleQuotes[0];
            quotes[1] = singleQuotes[1];
            return true;
        }
        return false;
    }

    // The quote masks of the sixty-four units from at (bytes only); false
    // when they cannot all be read.
    bool window(qsizetype at)
    {
        if (at + 64 > room)
            return false;
        const __m128i dq = _mm_set1_epi8('"');
        const __m128i sq = _mm_set1_epi8('\'');
        doubles = 0;
        singles = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + at + 16 * i));
            doubles |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, dq)))) << (16 * i);
            singles |= std::uint64_t(unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, sq)))) << (16 * i);
        }
        base = at;
        return true;
    }
    qsizetype base = -64;   // the masks' first unit (none yet)
    std::uint64_t doubles = 0;
    std::uint64_t singles = 0;
#endif

    const Unit *s;
    qsizetype n;
    qsizetype room;
    qsizetype p = 0;
};

} // namespace

namespace {

// A small scanner of well-formed XML text: enough to find the root's child
// elements, their extents and attributes. It knows comments, processing
// instructions, CDATA, the document type with its internal subset, and
// quoted attribute values (which may hold ">" and "/>"). Anything it does not
// expect sets bad.
class Scanner
{
public:
    explicit Scanner(QStringView text) : t(text) {}

    QStringView t;
    qsizetype p = 0;
    bool bad = false;

    bool at(QLatin1StringView s) const { return t.sliced(p).startsWith(s); }
    bool atEnd() const { return p >= t.size(); }

    bool skipPast(QLatin1StringView end)
    {
        const qsizetype i = t.indexOf(end, p);
        if (i < 0) {
            bad = true;
            p = t.size();
            return false;
        }
        p = i + end.size();
        return true;
    }

    void skipBlanks()
    {
        while (p < t.size() && isBlankChar(t[p]))
            ++p;
    }

    bool skipQuoted()
    {
        const QChar q = t[p];
        const qsizetype end = t.indexOf(q, p + 1);
        if (end < 0) {
            bad = true;
            p = t.size();
            return false;
        }
        p = end + 1;
        return true;
    }

    // At "<!DOCTYPE".
    bool skipDoctype()
    {
        p += 9;
        while (!bad && p < t.size()) {
            const QChar c = t[p];
            if (c == QLatin1Char('>')) {
                ++p;
                return true;
            }
            if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                skipQuoted();
            } else if (c == QLatin1Char('[')) {
                ++p;
                while (!bad && p < t.size() && t[p] != QLatin1Char(']')) {
                    if (t[p] == QLatin1Char('"') || t[p] == QLatin1Char('\''))
                        skipQuoted();
                    else if (at(QLatin1StringView("<!--")))
                        skipPast(QLatin1StringView("-->"));
                    else if (at(QLatin1StringView("<?")))
                        skipPast(QLatin1StringView("?>"));
                    else
                        ++p;
                }
                if (p >= t.size())
                    bad = true;
                ++p;
            } else {
                ++p;
            }
        }
        bad = true;
        return false;
    }

    QString name()
    {
        const qsizetype from = p;
        while (p < t.size()) {
            const QChar c = t[p];
            if (isBlankChar(c) || c == QLatin1Char('=') || c == QLatin1Char('/')
                || c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('"')
                || c == QLatin1Char('\''))
                break;
            ++p;
        }
        if (p == from)
            bad = true;
        return t.mid(from, p - from).toString();
    }

    // At "<" of a start tag. Reads the tag and, when given a table, enters
    // its attributes there (each value checked to decode); returns whether
    // it closes itself.
    bool startTag(QString *tag, ListScan::Table *table)
    {
        ++p;
        const QString n = name();
        if (tag)
            *tag = n;
        while (!bad) {
            skipBlanks();
            if (p >= t.size()) {
                bad = true;
                break;
            }
            if (at(QLatin1StringView("/>"))) {
                p += 2;
                return true;
            }
            if (t[p] == QLatin1Char('>')) {
                ++p;
                return false;
            }
            const qsizetype nameFrom = p;
            name();
            const qsizetype nameEnd = p;
            skipBlanks();
            if (bad || p >= t.size() || t[p] != QLatin1Char('=')) {
                bad = true;
                break;
            }
            ++p;
            skipBlanks();
            if (p >= t.size() || (t[p] != QLatin1Char('"') && t[p] != QLatin1Char('\''))) {
                bad = true;
                break;
            }
            const qsizetype from = p + 1;
            if (!skipQuoted())
                break;
            if (table) {
                const QStringView raw = t.mid(from, p - 1 - from);
                QString value;
                if (!decodeAttribute(raw, &value))
                    bad = true;
                else
                    table->add(nameFrom, nameEnd, from, p - 1, value == raw);
            }
        }
        return false;
    }

    // Just past a start tag that does not close itself: to just past its
    // end tag.
    void skipContent()
    {
        int depth = 1;
        while (!bad && depth > 0) {
            const qsizetype i = t.indexOf(QLatin1Char('<'), p);
            if (i < 0) {
                bad = true;
                return;
            }
            p = i;
            if (at(QLatin1StringView("<!--"))) {
                skipPast(QLatin1StringView("-->"));
            } else if (at(QLatin1StringView("<![CDATA["))) {
                skipPast(QLatin1StringView("]]>"));
            } else if (at(QLatin1StringView("<?"))) {
                skipPast(QLatin1StringView("?>"));
            } else if (at(QLatin1StringView("</"))) {
                skipPast(QLatin1StringView(">"));
                --depth;
            } else if (at(QLatin1StringView("<!"))) {
                bad = true;
            } else if (!startTag(nullptr, nullptr)) {
                ++depth;
            }
        }
    }
};

// From p on, the first character of s that is quote, "<", "&", a control
// character or from U+D800 on (n when none): what a value's characters
// need looked at one by one.
qsizetype skipValueChars(const char16_t *s, qsizetype p, qsizetype n, char16_t quote)
{
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi16(short(quote));
    const __m128i lt = _mm_set1_epi16(short(u'<'));
    const __m128i amp = _mm_set1_epi16(short(u'&'));
    const __m128i control = _mm_set1_epi16(0x1F);
    const __m128i surrogate = _mm_set1_epi16(short(0xD7FF));
    const __m128i zero = _mm_setzero_si128();
    for (; p + 8 <= n; p += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + p));
        __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, q), _mm_cmpeq_epi16(v, lt)),
                                   _mm_cmpeq_epi16(v, amp));
        hit = _mm_or_si128(hit, _mm_cmpeq_epi16(_mm_subs_epu16(v, control), zero));
        // Above U+D7FF: the saturated difference is not zero.
        const __m128i plain = _mm_cmpeq_epi16(_mm_subs_epu16(v, surrogate), zero);
        const int mask = _mm_movemask_epi8(_mm_or_si128(hit, _mm_andnot_si128(plain, _mm_set1_epi8(-1))));
        if (mask)
            return p + __builtin_ctz(unsigned(mask)) / 2;
    }
#endif
    for (; p < n; ++p) {
        const char16_t c = s[p];
        if (c == quote || c == u'<' || c == u'&' || c < 0x20 || c >= 0xD800)
            return p;
    }
    return n;
}

// The same over bytes: the first that is quote, "<", "&", a control
// character or not ASCII.
qsizetype skipValueChars(const char *s, qsizetype p, qsizetype n, char quote)
{
#if defined(__SSE2__)
    const __m128i q = _mm_set1_epi8(quote);
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i space = _mm_set1_epi8(0x20);
    for (; p + 16 <= n; p += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + p));
        // Compared as signed bytes, those from 0x80 on are below 0x20 too.
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, q), _mm_cmpeq_epi8(v, lt)),
                                         _mm_or_si128(_mm_cmpeq_epi8(v, amp), _mm_cmplt_epi8(v, space)));
        const int mask = _mm_movemask_epi8(hit);
        if (mask)
            return p + __builtin_ctz(unsigned(mask));
    }
#endif
    for (; p < n; ++p) {
        const uchar c = uchar(s[p]);
        if (c == uchar(quote) || c == '<' || c == '&' || c < 0x20 || c >= 0x80)
            return p;
    }
    return n;
}

#if defined(__SSE2__)
// The 64 bytes from at, a bit each (bit i for at[i]): a quote of either
// kind, "<", "&", a control character or a byte from 0x80 on.
inline std::uint64_t specialBytes(const char *at)
{
    const __m128i dq = _mm_set1_epi8('"');
    const __m128i sq = _mm_set1_epi8('\'');
    const __m128i lt = _mm_set1_epi8('<');
    const __m128i amp = _mm_set1_epi8('&');
    const __m128i space = _mm_set1_epi8(0x20);
    std::uint64_t out = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(at + 16 * i));
        // Compared as signed bytes, those from 0x80 on are below 0x20 too.
        const __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, dq), _mm_cmpeq_epi8(v, sq)),
                                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lt), _mm_cmpeq_epi8(v, amp)),
                                                      _mm_cmplt_epi8(v, space)));
        out |= std::uint64_t(unsigned(_mm_movemask_epi8(hit))) << (16 * i);
    }
    return out;
}
#endif

// A strict checker of XML of a plain form, the form the device-model lists
// take: names of ASCII letters, digits, "_", "-" and "." (no ":"), the
// predefined entities and character references, comments, CDATA sections,
// processing instructions whose target does not start with "xml", and
// characters XML allows. Everything it accepts is well-formed XML (the rules
// of XML 1.0 for that form: whitespace between attributes, each attribute
// once, values without "<", references to characters XML allows, no "--"
// inside comments, no "]]>" in text, every end tag its start tag's). What it
// cannot vouch for, well-formed or not, sets `plain` false: the caller then
// asks an XML reader.
//
// It reads UTF-16 text (Unit char16_t), or the bytes of a file in UTF-8,
// Latin-1 or windows-1252 (Unit char): markup is ASCII in all three, and a
// character from 0x80 on is checked to decode (UTF-8 strictly: no overlong
// form, no surrogate, nothing past U+10FFFF) to a character XML allows.
template <typename Unit>
class PlainChecker
{
public:
    using View = std::basic_string_view<Unit>;

    PlainChecker(const Unit *units, qsizetype size, Units kind)
        : s(units), n(size), kind(kind),
          high(kind == Units::Windows1252 ? windows1252Table().high : nullptr)
    {
    }

    const Unit *s;
    qsizetype n;
    Units kind;
    const char16_t *high;
    qsizetype p = 0;
    bool plain = true;
    // The deepest an element that is not empty may nest in the text, the
    // root at 1 (as Document::tooDeepLine counts); 0: no bound. A text
    // nested deeper is not vouched for.
    int maxDepth = 0;

    // The unit at i as a number.
    unsigned u(qsizetype i) const { return unsigned(std::make_unsigned_t<Unit>(s[i])); }
    bool stop()
    {
        plain = false;
        return false;
    }
    bool at(QLatin1StringView str) const
    {
        if (n - p < str.size())
            return false;
        for (qsizetype i = 0; i < str.size(); ++i) {
            if (u(p + i) != uchar(str[i].toLatin1()))
                return false;
        }
        return true;
    }
    // The unit at p + i, 0 past the end.
    unsigned ahead(qsizetype i) const { return p + i < n ? u(p + i) : 0; }
    // Where str next stands from `from` on; -1 when it does not.
    qsizetype find(QLatin1StringView str, qsizetype from) const
    {
        if constexpr (sizeof(Unit) == 1) {
            if (from >= n)
                return -1;
            const void *hit = memmem(s + from, size_t(n - from), str.data(), size_t(str.size()));
            return hit ? static_cast<const Unit *>(hit) - s : -1;
        } else {
            return QStringView(s, n).indexOf(str, from);
        }
    }
    qsizetype findUnit(unsigned c, qsizetype from) const
    {
        for (qsizetype i = from; i < n; ++i) {
            if (u(i) == c)
                return i;
        }
        return -1;
    }
    static QString toText(View v)
    {
        if constexpr (sizeof(Unit) == 1)
            return QString::fromLatin1(v.data(), qsizetype(v.size()));
        else
            return QString(reinterpret_cast<const QChar *>(v.data()), qsizetype(v.size()));
    }
    // A child's tag: the lists' own ones as texts of static storage (each
    // element holds a copy; copying and freeing those counts no
    // references), any other as read.
    static QString tagText(View v)
    {
        static const QString known[] = {QStringLiteral("instance"), QStringLiteral("type"),
                                        QStringLiteral("param")};
        for (const QString &k : known) {
            if (sameName(v, k))
                return k;
        }
        return toText(v);
    }
    // Whether a name read here is the text b.
    static bool sameName(View a, QStringView b)
    {
        if (qsizetype(a.size()) != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i) {
            if (unsigned(std::make_unsigned_t<Unit>(a[i])) != b[qsizetype(i)].unicode())
                return false;
        }
        return true;
    }

    // 1: may start a name; 2: may stand in one.
    static const uchar *nameTable() { return xmlnamechars::kTable.data(); }
    static bool nameStart(unsigned c) { return c < 128 && (nameTable()[c] & 1); }
    static bool nameChar(unsigned c) { return c < 128 && (nameTable()[c] & 2); }

    // One character XML allows at p (a surrogate pair, or a byte sequence,
    // counts as one).
    bool xmlChar()
    {
        const unsigned c = u(p);
        if ((c >= 0x20 && c < 0x80) || c == 0x09 || c == 0x0A || c == 0x0D) {
            ++p;
            return true;
        }
        if constexpr (sizeof(Unit) == 2) {
            if ((c >= 0x80 && c < 0xD800) || (c >= 0xE000 && c <= 0xFFFD)) {
                ++p;
                return true;
            }
            if (c >= 0xD800 && c < 0xDC00 && p + 1 < n && u(p + 1) >= 0xDC00 && u(p + 1) < 0xE000) {
                p += 2;
                return true;
            }
            return stop();
        } else {
            if (c < 0x80)
                return stop();
            if (kind == Units::Latin1) {
                ++p;
                return true;
            }
            if (kind == Units::Windows1252) {
                if (!high[c - 0x80])
                    return stop();
                ++p;
                return true;
            }
            return utf8Char(c);
        }
    }

    // At a UTF-8 sequence whose first byte is c: one character XML allows.
    bool utf8Char(unsigned c)
    {
        auto follows = [this](qsizetype i, unsigned lo, unsigned hi) {
            return p + i < n && u(p + i) >= lo && u(p + i) <= hi;
        };
        if (c >= 0xC2 && c <= 0xDF) {
            if (!follows(1, 0x80, 0xBF))
                return stop();
            p += 2;
            return true;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (!follows(1, c == 0xE0 ? 0xA0 : 0x80, c == 0xED ? 0x9F : 0xBF) || !follows(2, 0x80, 0xBF))
                return stop();
            // U+FFFE and U+FFFF are no XML characters.
            if (c == 0xEF && u(p + 1) == 0xBF && u(p + 2) >= 0xBE)
                return stop();
            p += 3;
            return true;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!follows(1, c == 0xF0 ? 0x90 : 0x80, c == 0xF4 ? 0x8F : 0xBF) || !follows(2, 0x80, 0xBF)
                || !follows(3, 0x80, 0xBF))
                return stop();
            p += 4;
            return true;
        }
        return stop();
    }

    bool blanks()
    {
        const qsizetype from = p;
        while (p < n && isBlankChar(QChar(char16_t(u(p)))))
            ++p;
        return p > from;
    }

    bool name(View *out)
    {
        const qsizetype from = p;
        if (p >= n || !nameStart(u(p)))
            return stop();
        ++p;
        while (p < n && nameChar(u(p)))
            ++p;
        if (p < n && u(p) == ':')
            return stop();
        if (out)
            *out = View(s + from, size_t(p - from));
        return true;
    }

    // At "&": a predefined entity or a reference to a character XML allows.
    bool reference()
    {
        ++p;
        if (p < n && u(p) == '#') {
            ++p;
            const bool hex = p < n && u(p) == 'x';
            if (hex)
                ++p;
            const qsizetype from = p;
            uint code = 0;
            while (p < n && p - from < 7) {
                const unsigned c = u(p);
                uint digit;
                if (c >= '0' && c <= '9')
                    digit = c - '0';
                else if (hex && c >= 'a' && c <= 'f')
                    digit = c - 'a' + 10;
                else if (hex && c >= 'A' && c <= 'F')
                    digit = c - 'A' + 10;
                else
                    break;
                code = code * (hex ? 16 : 10) + digit;
                ++p;
            }
            if (p == from || p >= n || u(p) != ';')
                return stop();
            ++p;
            const bool allowed = code == 0x09 || code == 0x0A || code == 0x0D
                                 || (code >= 0x20 && code < 0xD800)
                                 || (code >= 0xE000 && code <= 0xFFFD)
                                 || (code >= 0x10000 && code <= 0x10FFFF);
            return allowed || stop();
        }
        for (const QLatin1StringView entity :
             {QLatin1StringView("lt;"), QLatin1StringView("gt;"), QLatin1StringView("amp;"),
              QLatin1StringView("quot;"), QLatin1StringView("apos;")}) {
            if (at(entity)) {
                p += entity.size();
                return true;
            }
        }
        return stop();
    }

    // Text up to the next "<" (or the end).
    bool text()
    {
        const qsizetype from = p;
        while (p < n) {
            const unsigned c = u(p);
            if (c == '<')
                return true;
            if (c == '&') {
                if (!reference())
                    return false;
            } else if (c == '>') {
                if (p - from >= 2 && u(p - 1) == ']' && u(p - 2) == ']')
                    return stop();
                ++p;
            } else if ((c >= 0x20 && c < 0x80) || c == '\n') {
                ++p;
            } else if (!xmlChar()) {
                return false;
            }
        }
        return true;
    }

    // Characters up to and past end, which must come.
    bool until(QLatin1StringView end)
    {
        const qsizetype i = find(end, p);
        if (i < 0)
            return stop();
        while (p < i) {
            if (!xmlChar())
                return false;
        }
        if (p != i)
            return stop();
        p += end.size();
        return true;
    }

    // At "<!--". (One starting "<!---" is left to the reader.)
    bool comment()
    {
        p += 4;
        if (p < n && u(p) == '-')
            return stop();
        const qsizetype i = find(QLatin1StringView("--"), p);
        if (i < 0 || i + 2 >= n || u(i + 2) != '>')
            return stop();
        return until(QLatin1StringView("-->"));
    }

    // At "<?" of a processing instruction in the content.
    bool instruction()
    {
        p += 2;
        View target;
        if (!name(&target))
            return false;
        if (target.size() >= 3 && (unsigned(target[0]) | 0x20) == 'x' && (unsigned(target[1]) | 0x20) == 'm'
            && (unsigned(target[2]) | 0x20) == 'l')
            return stop();
        if (at(QLatin1StringView("?>"))) {
            p += 2;
            return true;
        }
        if (!blanks())
            return stop();
        return until(QLatin1StringView("?>"));
    }

    // The shape of the last child start tag read character by character: a
    // list's elements mostly repeat it, the same name and attributes in the
    // same order with the same blanks and quotes, only the values differ.
    // Its bytes from the tag's name to its first value (segment 0), between
    // each value's closing quote and the next value (1 to count - 1), and
    // from the last value's closing quote to the tag's end (count); and
    // where each attribute's name stands in its segment. A tag whose
    // segments are these bytes again is well-formed as that one was (the
    // same names, none repeated, blanks and "=" where they must be), so
    // only its values need reading.
    struct Shape
    {
        int count = -1;   // -1: none yet
        bool closes = false;
        View tag;                    // its name, in the tag that set it
        qsizetype segment[33];       // where each segment starts
        qsizetype segmentSize[33];
        bool wide[33];               // compared as sixteen units from segment
        unsigned mask[33];           // the segment's units among those sixteen
        qsizetype nameAt[32];        // from its segment's start
        qsizetype nameSize[32];
    } shape;

    // Whether the size units at a and b are the same.
    bool sameUnits(qsizetype a, qsizetype b, qsizetype size) const
    {
#if defined(__SSE2__)
        if constexpr (sizeof(Unit) == 1) {
            if (size <= 16 && a + 16 <= n && b + 16 <= n) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + a));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + b));
                const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
                const unsigned want = (1u << size) - 1;
                return (equal & want) == want;
            }
        }
#endif
        return std::memcmp(s + a, s + b, size_t(size) * sizeof(Unit)) == 0;
    }

    // At the first character of a value quoted by quote: to its closing
    // quote (q then stands on it). asIs turns false at a character the
    // value does not read as (a reference, tab or line end).
    bool value(qsizetype &q, Unit quote, bool *asIs)
    {
        while (true) {
            q = skipValueChars(s, q, n, quote);
            if (q >= n) {
                p = q;
                return stop();
            }
            const unsigned c = u(q);
            if (s[q] == quote)
                return true;
            if (c == '<') {
                p = q;
                return stop();
            }
            if (c == '&' || c == '\t' || c == '\n' || c == '\r')
                *asIs = false;
            p = q;
            if (c == '&' ? !reference() : !xmlChar())
                return false;
            q = p;
        }
    }

    // A child start tag of the last one's shape, from p (just past its
    // "<"): its name, values and end; false, with p back at its name, when
    // its bytes leave the shape (or a value is not of the plain form, then
    // with plain false).
    bool shapedTag(View *tag, ListScan::Table *table, bool *closes)
    {
        const size_t entered = table->entries.size();
        auto leave = [&] { table->entries.resize(entered); };
        const qsizetype tagFrom = p;   // (value() moves p)
        qsizetype q = p;
#if defined(__SSE2__)
        // On bytes: each segment against the shape's, sixteen at a time;
        // each value to its first byte that needs a look, found in a mask
        // of such bytes over sixteen times four. The masks' loads do not
        // wait for the values before them, so the walk from value to value
        // is a few register steps.
        constexpr bool bytes = sizeof(Unit) == 1;
        qsizetype base = q;   // the mask's first byte
        std::uint64_t mask = 0;
        auto refill = [&](qsizetype at) {
            if constexpr (bytes) {
                if (at + 64 > n)
                    return false;
                base = at;
                mask = specialBytes(s + at);
                return true;
            }
            return false;
        };
        bool masked = refill(q);
#endif
        for (int k = 0;; ++k) {
            const qsizetype size = shape.segmentSize[k];
            bool same;
#if defined(__SSE2__)
            if (bytes && q + 16 <= n && shape.wide[k]) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + q));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + shape.segment[k]));
                const unsigned equal = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(x, y)));
                same = (equal & shape.mask[k]) == shape.mask[k];
            } else
#endif
                same = q + size <= n && sameUnits(q, shape.segment[k], size);
            if (!same) {
                leave();
                p = tagFrom;
                return false;
            }
            const qsizetype at = q;
            q += size;
            if (k == shape.count)
                break;
            const qsizetype valueFrom = q;
            const Unit quote = s[q - 1];
            bool asIs = true;
#if defined(__SSE2__)
            while (masked) {
                if (q - base >= 64 && !(masked = refill(q)))
                    break;
                const std::uint64_t bits = mask >> (q - base);
                if (!bits) {
                    q = base + 64;
                    masked = refill(q);
                    continue;
                }
                q += __builtin_ctzll(bits);
                // A quote of the other kind is a character of the value.
                if (s[q] == quote || (s[q] != '"' && s[q] != '\''))
                    break;
                ++q;
            }
#endif
            if (!(q < n && s[q] == quote) && !value(q, quote, &asIs)) {
                leave();
                return false;
            }
            table->add(at + shape.nameAt[k], at + shape.nameAt[k] + shape.nameSize[k], valueFrom, q, asIs);
        }
        // The name as the shape's tag holds it: the same bytes, at the
        // same place (a caller compares names by place first).
        *tag = shape.tag;
        *closes = shape.closes;
        p = q;
        return true;
    }

    // At "<" of a start tag: its name, whether it closes itself; a child
    // of the root (given the table, where its attributes go) sets the shape
    // the next ones are compared with. (Works on locals: it runs once per
    // element of the file.)
    bool startTag(View *tag, ListScan::Table *table, bool *closes)
    {
        ++p;
        const bool child = table != nullptr;
        if (child && shape.count >= 0) {
            if (shapedTag(tag, table, closes))
                return true;
            if (!plain)
                return false;
        }
        const qsizetype tagFrom = p;
        if (!name(tag))
            return false;
        const Unit *s = this->s;
        const qsizetype n = this->n;
        auto at = [s](qsizetype i) { return unsigned(std::make_unsigned_t<Unit>(s[i])); };
        const uchar *names = nameTable();
        auto blank = [](unsigned c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; };
        struct Seen
        {
            qsizetype from;
            qsizetype size;
        } seen[32];
        qsizetype valueFrom[32];
        qsizetype valueEnd[32];
        int count = 0;
        qsizetype q = p;
        auto fail = [&] {
            p = q;
            return stop();
        };
        while (true) {
            const qsizetype blankFrom = q;
            while (q < n && blank(at(q)))
                ++q;
            if (q >= n)
                return fail();
            unsigned c = at(q);
            if (c == '>' || (c == '/' && q + 1 < n && at(q + 1) == '>')) {
                *closes = c == '/';
                p = q + (*closes ? 2 : 1);
                if (child) {
                    // This tag's shape, for the next ones.
                    shape.count = count;
                    shape.closes = *closes;
                    shape.tag = *tag;
                    for (int k = 0; k <= count; ++k) {
                        const qsizetype from = k == 0 ? tagFrom : valueEnd[k - 1];
                        const qsizetype to = k == count ? p : valueFrom[k];
                        shape.segment[k] = from;
                        shape.segmentSize[k] = to - from;
                        shape.wide[k] = to - from <= 16 && from + 16 <= n;
                        shape.mask[k] = shape.wide[k] ? (1u << (to - from)) - 1 : 0;
                        if (k < count) {
                            shape.nameAt[k] = seen[k].from - from;
                            shape.nameSize[k] = seen[k].size;
                        }
                    }
                }
                return true;
            }
            if (q == blankFrom || count == 32 || c >= 128 || !(names[c] & 1))
                return fail();
            const qsizetype nameFrom = q++;
            while (q < n && at(q) < 128 && (names[at(q)] & 2))
                ++q;
            const qsizetype nameSize = q - nameFrom;
            if (q < n && at(q) == ':')
                return fail();
            for (int k = 0; k < count; ++k) {
                if (seen[k].size == nameSize && s[seen[k].from] == s[nameFrom]
                    && std::memcmp(s + seen[k].from, s + nameFrom, size_t(nameSize) * sizeof(Unit)) == 0)
                    return fail();
            }
            seen[count] = {nameFrom, nameSize};
            while (q < n && blank(at(q)))
                ++q;
            if (q >= n || at(q) != '=')
                return fail();
            ++q;
            while (q < n && blank(at(q)))
                ++q;
            if (q >= n || (at(q) != '"' && at(q) != '\''))
                return fail();
            const Unit quote = s[q++];
            valueFrom[count] = q;
            bool asIs = true;
            if (!value(q, quote, &asIs))
                return false;
            valueEnd[count] = q;
            if (table)
                table->add(nameFrom, nameFrom + nameSize, valueFrom[count], q, asIs);
            ++count;
            ++q;
        }
    }

    // Markup and text up to the end tag that closes the element whose start
    // tag ends just before p (or, for a fragment, to the end of the text).
    // Each element at the first level goes to children when given.
    // A list's root content ends at the root's end tag (rootTag), a
    // fragment at its end.
    bool content(QStringView rootTag, std::vector<ListFileEdit::Element> *children,
                 ListScan::Table *table = nullptr, qsizetype *closingTag = nullptr)
    {
        const bool fragment = rootTag.isNull();
        std::vector<View> open;
        QString lastTag;
        View lastView;
        while (true) {
            if (!text())
                return false;
            if (p >= n) {
                if (fragment && open.empty())
                    return true;
                return stop();
            }
            const unsigned next = ahead(1);
            if (next == '/') {
                const qsizetype tagStart = p;
                p += 2;
                View tag;
                if (!name(&tag))
                    return false;
                blanks();
                if (p >= n || u(p) != '>')
                    return stop();
                ++p;
                if (open.empty()) {
                    if (fragment || !sameName(tag, rootTag))
                        return stop();
                    if (closingTag)
                        *closingTag = tagStart;
                    return true;
                }
                if (open.back() != tag)
                    return stop();
                open.pop_back();
                if (open.empty() && children)
                    children->back().end = p;
            } else if (next == '!') {
                if (at(QLatin1StringView("<!--"))) {
                    if (!comment())
                        return false;
                } else if (at(QLatin1StringView("<![CDATA["))) {
                    p += 9;
                    if (!until(QLatin1StringView("]]>")))
                        return false;
                } else {
                    return stop();
                }
            } else if (next == '?') {
                if (!instruction())
                    return false;
            } else {
                const qsizetype start = p;
                View tag;
                bool closes = false;
                const bool child = open.empty() && children;
                if (child) {
                    children->emplace_back();
                    table->begin(children->back(), start);
                }
                if (!startTag(&tag, child ? table : nullptr, &closes))
                    return false;
                if (child) {
                    ListFileEdit::Element &e = children->back();
                    table->end(e, p);
                    // (A tag of the shape gives the name at the same place.)
                    if (tag.data() != lastView.data() || tag.size() != lastView.size()) {
                        if (lastView.data() == nullptr || tag != lastView)
                            lastTag = tagText(tag);
                        lastView = tag;
                    }
                    e.tag = lastTag;
                    e.start = start;
                    e.end = p;
                }
                if (!closes) {
                    open.push_back(tag);
                    if (maxDepth > 0 && qsizetype(open.size()) + 1 > maxDepth)
                        return stop();
                }
            }
        }
    }
};

// The lines of an edit's text; a final line end ends the last line.
QStringList splitLines(QString text)
{
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString &l : lines) {
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return lines;
}

} // namespace

// The root's child elements of a list file's text, as the scanner finds
// them.
struct ScannedList
{
    bool rootSelfClosed = false;
    qsizetype rootTagEnd = 0;   // just past the root's start tag
    qsizetype rootEnd = 0;      // the "<" of the root's end tag
    std::vector<ListFileEdit::Element> children;   // lines not set, not bound
    ListScan::Table table;                          // their attributes
};

namespace {

bool scanList(QStringView text, const QString &rootTag, ScannedList *out)
{
    Scanner s(text);
    // Before the root: declaration, comments, processing instructions, the
    // document type.
    while (!s.bad) {
        s.skipBlanks();
        if (s.atEnd())
            return false;
        if (s.at(QLatin1StringView("<?")))
            s.skipPast(QLatin1StringView("?>"));
        else if (s.at(QLatin1StringView("<!--")))
            s.skipPast(QLatin1StringView("-->"));
        else if (s.at(QLatin1StringView("<!DOCTYPE")))
            s.skipDoctype();
        else if (s.t[s.p] == QLatin1Char('<'))
            break;
        else
            s.bad = true;
    }
    QString tag;
    if (!s.bad)
        out->rootSelfClosed = s.startTag(&tag, nullptr);
    out->rootTagEnd = s.p;
    if (s.bad || tag != rootTag)
        return false;
    if (out->rootSelfClosed)
        return true;
    while (!s.bad) {
        const qsizetype i = s.t.indexOf(QLatin1Char('<'), s.p);
        if (i < 0)
            return false;
        s.p = i;
        if (s.at(QLatin1StringView("<!--"))) {
            s.skipPast(QLatin1StringView("-->"));
        } else if (s.at(QLatin1StringView("<![CDATA["))) {
            s.skipPast(QLatin1StringView("]]>"));
        } else if (s.at(QLatin1StringView("<?"))) {
            s.skipPast(QLatin1StringView("?>"));
        } else if (s.at(QLatin1StringView("</"))) {
            out->rootEnd = s.p;
            s.skipPast(QLatin1StringView(">"));
            break;
        } else if (s.at(QLatin1StringView("<!"))) {
            s.bad = true;
        } else {
            ListFileEdit::Element e;
            e.start = s.p;
            out->table.begin(e, e.start);
            const bool closes = s.startTag(&e.tag, &out->table);
            out->table.end(e, s.p);
            if (!closes)
                s.skipContent();
            e.end = s.p;
            out->children.push_back(std::move(e));
        }
    }
    return !s.bad;
}

// Whether a list file's text is of the plain form, with the root rootTag:
// what stands before the root is left to an XML reader (see checkPlain);
// from the root on, the checker. The document type may not have an internal
// subset (its declarations could change what the elements read).
template <typename Unit>
bool plainList(PlainChecker<Unit> &c, const QString &rootTag, ScannedList *out)
{
    while (true) {
        c.blanks();
        if (c.p >= c.n)
            return false;
        if (c.at(QLatin1StringView("<?"))) {
            const qsizetype i = c.find(QLatin1StringView("?>"), c.p);
            if (i < 0)
                return false;
            c.p = i + 2;
        } else if (c.at(QLatin1StringView("<!--"))) {
            if (!c.comment())
                return false;
        } else if (c.at(QLatin1StringView("<!DOCTYPE"))) {
            while (c.p < c.n && c.u(c.p) != '>') {
                const unsigned ch = c.u(c.p);
                if (ch == '[')
                    return false;
                if (ch == '"' || ch == '\'') {
                    const qsizetype end = c.findUnit(ch, c.p + 1);
                    if (end < 0)
                        return false;
                    c.p = end;
                }
                ++c.p;
            }
            if (c.p >= c.n)
                return false;
            ++c.p;
        } else if (c.u(c.p) == '<') {
            break;
        } else {
            return false;
        }
    }
    typename PlainChecker<Unit>::View tag;
    bool closes = false;
    if (!c.startTag(&tag, nullptr, &closes) || !PlainChecker<Unit>::sameName(tag, rootTag))
        return false;
    out->rootSelfClosed = closes;
    out->rootTagEnd = c.p;
    if (!closes && !c.content(rootTag, &out->children, &out->table, &out->rootEnd))
        return false;
    // After the root: blanks and comments.
    while (true) {
        c.blanks();
        if (c.p >= c.n)
            return true;
        if (!c.at(QLatin1StringView("<!--")) || !c.comment())
            return false;
    }
}

// Whether a scanned element is the one the reader stands on: tag and
// attributes.
bool sameElement(const ListFileEdit::Element &e, const QXmlStreamReader &r)
{
    if (r.qualifiedName() != e.tag)
        return false;
    const QXmlStreamAttributes read = r.attributes();
    const QList<XmlAttribute> attributes = e.attributes();
    if (attributes.size() != read.size())
        return false;
    for (const XmlAttribute &a : attributes) {
        if (!read.hasAttribute(a.name) || read.value(a.name) != a.value)
            return false;
    }
    return true;
}

// What one pass of the reader found.
struct ReadCheck
{
    QString root;
    // The encoding the XML declaration names, as the reader read it.
    QString declaredEncoding;
    // Whether the child elements of the root are, in order, those the
    // scanner found (tags and attributes).
    bool matched = false;
};

// Reads XML to its end without namespace processing, as the readers' DOM
// does (which also refuses a second document type), and compares each
// child element of the root with the scanned ones as it passes, so nothing
// of the file is kept. False, with the reader's message, line and column,
// when it is not well-formed.
bool readChecked(QXmlStreamReader &r, const std::vector<ListFileEdit::Element> &scanned,
                 ReadCheck *out, QString *error)
{
    r.setNamespaceProcessing(false);
    int depth = 0;
    int doctypes = 0;
    size_t children = 0;
    bool matched = true;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            out->declaredEncoding = r.documentEncoding().toString();
            break;
        case QXmlStreamReader::DTD:
            if (++doctypes > 1)
                r.raiseError(QStringLiteral("Multiple DTD sections are not allowed."));
            break;
        case QXmlStreamReader::StartElement:
            // A name the writer refuses (Qt's reader lets some through) makes
            // the file one the writer cannot write: the line editor takes
            // it no more than the writer does.
            if (!isXmlName(r.qualifiedName())) {
                r.raiseError(QStringLiteral("\"%1\" is not an XML name").arg(r.qualifiedName()));
                break;
            }
            for (const QXmlStreamAttribute &a : r.attributes()) {
                if (!isXmlName(a.qualifiedName())) {
                    r.raiseError(QStringLiteral("\"%1\" is not an XML name").arg(a.qualifiedName()));
                    break;
                }
            }
            if (r.hasError())
                break;
            if (depth == 0) {
                out->root = r.qualifiedName().toString();
            } else if (depth == 1) {
                matched = matched && children < scanned.size() && sameElement(scanned[children], r);
                ++children;
            }
            ++depth;
            break;
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (!isXmlName(r.processingInstructionTarget()))
                r.raiseError(QStringLiteral("\"%1\" is not an XML name").arg(r.processingInstructionTarget()));
            break;
        default:
            break;
        }
    }
    if (r.hasError()) {
        *error = QStringLiteral("%1 (line %2, column %3)")
                     .arg(r.errorString())
                     .arg(r.lineNumber())
                     .arg(r.columnNumber());
        return false;
    }
    out->matched = matched && children == scanned.size();
    return true;
}

// Reads a list file as Document::parseContent does: in its declared
// encoding, or, undeclared and not UTF-8, as windows-1252.
bool readXml(const QByteArray &bytes, const TextEncoding &encoding, bool undeclared8bit,
             const std::vector<ListFileEdit::Element> &scanned, ReadCheck *out, QString *error)
{
    if (undeclared8bit && readAsWindows1252(bytes)) {
        const QString decoded = encoding.decode(bytes);
        QXmlStreamReader reader(decoded);
        return readChecked(reader, scanned, out, error);
    }
    QXmlStreamReader reader(bytes);
    return readChecked(reader, scanned, out, error);
}

// The encodings whose files may be of the plain form: Qt's own UTF-8 and
// Latin-1, and windows-1252 (the lists' usual one).
bool isWindows1252(const QString &name)
{
    return name.compare(QLatin1String("windows-1252"), Qt::CaseInsensitive) == 0;
}

bool isPlainEncoding(const QString &name)
{
    const auto known = QStringConverter::encodingForName(name.toLatin1().constData());
    return isWindows1252(name)
           || (known && (*known == QStringConverter::Utf8 || *known == QStringConverter::Latin1));
}

// The text of bytes in an encoding, as encoding.decode() gives it; for
// windows-1252 through the table (its decoder is many times slower).
// charPerByte (when given) tells whether each byte became one character.
QString decodeText(const TextEncoding &encoding, const QByteArray &bytes, bool *ok,
                   bool *charPerByte = nullptr)
{
    if (charPerByte)
        *charPerByte = false;
    if (isWindows1252(encoding.name())) {
        const ByteTable &table = windows1252Table();
        const qsizetype n = bytes.size();
        QString text(n, Qt::Uninitialized);
        char16_t *out = reinterpret_cast<char16_t *>(text.data());
        const uchar *in = reinterpret_cast<const uchar *>(bytes.constData());
        bool taken = true;
        qsizetype i = 0;
#if defined(__SSE2__)
        // Sixteen bytes at a time widened as they are; the few from 0x80 on
        // then through the table.
        const __m128i zero = _mm_setzero_si128();
        for (; i + 16 <= n && taken; i += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(v, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(v, zero));
            for (unsigned high = unsigned(_mm_movemask_epi8(v)); high; high &= high - 1) {
                const qsizetype at = i + __builtin_ctz(high);
                out[at] = table.high[in[at] - 0x80];
                taken = taken && out[at] != 0;
            }
        }
#endif
        for (; i < n && taken; ++i) {
            out[i] = in[i] < 0x80 ? char16_t(in[i]) : table.high[in[i] - 0x80];
            taken = out[i] != 0 || in[i] == 0;
        }
        if (taken) {
            *ok = true;
            if (charPerByte)
                *charPerByte = true;
            return text;
        }
    }
    const auto known = QStringConverter::encodingForName(encoding.name().toLatin1().constData());
    if (charPerByte)
        *charPerByte = known && *known == QStringConverter::Latin1;
    return encoding.decode(bytes, ok);
}

// Whether an edit of a plain file is plain: each new piece (as it reads
// from its bytes) is whole markup and text of the plain form, and no "]]>"
// forms where pieces join in the bytes (joins). The pieces replace whole
// child elements of the root with their blank surroundings, or go in before
// the root's end tag: every join lies between markup of the root's content
// or in its blank text, and markup never spans one. The result is then
// well-formed with the same root, and every element no edit touched stands
// in it as it stood, in order.
bool plainPieces(const ListFileEdit::Parts &parts, const std::vector<qsizetype> &joins,
                 const QStringList &pieces)
{
    for (const QString &piece : pieces) {
        PlainChecker<char16_t> c(reinterpret_cast<const char16_t *>(piece.constData()), piece.size(),
                                 Units::Text);
        if (!c.content(QStringView(), nullptr))
            return false;
    }
    // The byte at a position of the joined parts (parts and joins both go
    // forward, so one walk).
    size_t part = 0;
    qsizetype partStart = 0;
    auto byteAt = [&](qsizetype at) {
        while (part > 0 && at < partStart) {
            --part;
            partStart -= parts.views[part].size();
        }
        while (at >= partStart + parts.views[part].size()) {
            partStart += parts.views[part].size();
            ++part;
        }
        return parts.views[part][at - partStart];
    };
    for (const qsizetype j : joins) {
        for (qsizetype k = std::max<qsizetype>(0, j - 2); k < j && k + 3 <= parts.size; ++k) {
            if (byteAt(k) == ']' && byteAt(k + 1) == ']' && byteAt(k + 2) == '>')
                return false;
        }
    }
    return true;
}

} // namespace

bool ListFileEdit::Element::find(QStringView name, AttributeSpan *out) const
{
    if (m_attributeCount >= 0) {
        const qsizetype size = name.size();
        for (int k = 0; k < m_attributeCount; ++k) {
            const AttributeEntry &a = m_attributes[k];
            if (a.nameSize != size)
                continue;
            qsizetype i = 0;
            if (m_kind == Units::Text) {
                const QChar *n = static_cast<const QChar *>(m_units) + a.name;
                while (i < size && n[i] == name[i])
                    ++i;
            } else {
                // Names are ASCII.
                const uchar *n = static_cast<const uchar *>(m_units) + a.name;
                while (i < size && n[i] == name[i].unicode())
                    ++i;
            }
            if (i == size) {
                *out = {a.name, a.nameSize, a.value, a.valueSize, a.asIs};
                return true;
            }
        }
        return false;
    }
    auto look = [&](auto *units) {
        TagWalk walk(units, end - start, m_room);
        if (!walk.find(name, out))
            return false;
        out->asIs = walk.asIs(*out);
        return true;
    };
    if (m_kind == Units::Text)
        return look(static_cast<const char16_t *>(m_units));
    return look(static_cast<const char *>(m_units));
}

void ListFileEdit::Element::textOf(qsizetype at, qsizetype count, QString *out) const
{
    const size_t unitSize = m_kind == Units::Text ? 2 : 1;
    unitsToText(m_kind, static_cast<const char *>(m_units) + size_t(at) * unitSize, count, out);
}

QList<XmlAttribute> ListFileEdit::Element::attributes() const
{
    QList<XmlAttribute> out;
    QString raw;
    auto take = [&](const AttributeSpan &a) {
        XmlAttribute attribute;
        textOf(a.name, a.nameSize, &attribute.name);
        textOf(a.value, a.valueSize, &raw);
        decodeAttribute(raw, &attribute.value);
        out.append(std::move(attribute));
    };
    if (m_attributeCount >= 0) {
        out.reserve(m_attributeCount);
        for (int k = 0; k < m_attributeCount; ++k) {
            const AttributeEntry &a = m_attributes[k];
            take({a.name, a.nameSize, a.value, a.valueSize, a.asIs});
        }
        return out;
    }
    auto walk = [&](auto *units) {
        TagWalk w(units, end - start, m_room);
        AttributeSpan a;
        while (w.next(&a))
            take(a);
    };
    if (m_kind == Units::Text)
        walk(static_cast<const char16_t *>(m_units));
    else
        walk(static_cast<const char *>(m_units));
    return out;
}

bool ListFileEdit::Element::hasAttribute(QStringView name) const
{
    AttributeSpan a;
    return find(name, &a);
}

QStringView ListFileEdit::Element::attributeView(QStringView name, QString *decoded,
                                                bool *found) const
{
    AttributeSpan a;
    const bool there = find(name, &a);
    if (found)
        *found = there;
    if (!there)
        return QStringView();
    if (m_kind == Units::Text) {
        const QStringView raw(static_cast<const QChar *>(m_units) + a.value, a.valueSize);
        if (a.asIs)
            return raw;
        decodeAttribute(raw, decoded);
        return *decoded;
    }
    textOf(a.value, a.valueSize, decoded);
    if (!a.asIs) {
        QString value;
        decodeAttribute(*decoded, &value);
        *decoded = std::move(value);
    }
    return *decoded;
}

QString ListFileEdit::Element::attribute(QStringView name, bool *found) const
{
    QString decoded;
    const QStringView value = attributeView(name, &decoded, found);
    return value.data() == decoded.constData() ? decoded : value.toString();
}

bool ListFileEdit::Element::attributeIs(QStringView name, QStringView value) const
{
    if (m_kind != Units::Text) {
        // An ASCII value against bytes that read as they stand: the same
        // bytes (a byte from 0x80 on is no ASCII character in any of the
        // encodings).
        AttributeSpan a;
        if (!find(name, &a))
            return false;
        if (a.asIs && std::all_of(value.cbegin(), value.cend(), [](QChar c) { return c.unicode() < 0x80; })) {
            if (a.valueSize != value.size())
                return false;
            const uchar *v = static_cast<const uchar *>(m_units) + a.value;
            for (qsizetype i = 0; i < value.size(); ++i) {
                if (v[i] != value[i].unicode())
                    return false;
            }
            return true;
        }
    }
    QString decoded;
    bool found = false;
    const QStringView v = attributeView(name, &decoded, &found);
    return found && sameText(v, value);
}

ListFileEdit::ListFileEdit() = default;
ListFileEdit::~ListFileEdit() = default;
ListFileEdit::ListFileEdit(ListFileEdit &&other) noexcept = default;
ListFileEdit &ListFileEdit::operator=(ListFileEdit &&other) noexcept = default;

bool ListFileEdit::open(const QByteArray &bytes, const QString &rootTag, QString *error,
                        Attributes attributes)
{
    return openAs(bytes, rootTag, error, attributes, false);
}

bool ListFileEdit::openPlain(const QByteArray &bytes, const QString &rootTag, Attributes attributes)
{
    return openAs(bytes, rootTag, nullptr, attributes, true);
}

bool ListFileEdit::openAs(const QByteArray &bytes, const QString &rootTag, QString *error,
                          Attributes attributes, bool plainOnly)
{
    *this = ListFileEdit();
    m_attributeKeeping = attributes;
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        *this = ListFileEdit();
        return false;
    };
    m_bytes = bytes;
    m_rootTag = rootTag;

    // The encoding, as the readers decode the file.
    QString encodingName;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        m_bom = 3;
        encodingName = QStringLiteral("UTF-8");
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        encodingName = QStringLiteral("UTF-16");
    } else if (bytes.startsWith("<?xml")) {
        const qsizetype end = bytes.indexOf("?>");
        if (end > 0)
            encodingName = XmlDocument::encodingOfDeclaration(QString::fromLatin1(bytes.left(end)));
        m_declaredEncoding = encodingName;
    }
    if (encodingName.isEmpty()) {
        m_undeclared8bit = readAsWindows1252(bytes);
        encodingName = m_undeclared8bit ? QStringLiteral("windows-1252") : QStringLiteral("UTF-8");
    }
    m_encoding = TextEncoding(encodingName);
    if (!m_encoding.isAsciiCompatible())
        return refuse(QStringLiteral("its encoding \"%1\" cannot be edited line by line")
                          .arg(encodingName));
    // Lines in the bytes.
    m_lineByte.reserve(size_t(bytes.size() / 32 + 16));
    m_lineByte.push_back(m_bom);
    const char *data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype at = m_bom;
#if defined(__SSE2__)
    // Lines are short: sixteen bytes at a time rather than a search each.
    const __m128i feed = _mm_set1_epi8('\n');
    for (; at + 16 <= size; at += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + at));
        for (unsigned hits = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, feed))); hits;
             hits &= hits - 1) {
            const qsizetype next = at + __builtin_ctz(hits) + 1;
            if (next < size)
                m_lineByte.push_back(next);
        }
    }
#endif
    for (; at < size; ++at) {
        if (data[at] == '\n' && at + 1 < size)
            m_lineByte.push_back(at + 1);
    }
    m_lineByte.push_back(size);
    const qsizetype firstEnd = bytes.indexOf('\n', m_bom);
    m_crlf = firstEnd > m_bom && bytes[firstEnd - 1] == '\r';

    // A file of the plain form is worked on as its bytes and needs no
    // reader pass over it (checkPlain). The checker bounds the depth as it
    // goes, as Document::tooDeepLine counts it: a plain file it accepts is
    // not too deep, and one nested deeper is not plain.
    if (checkPlain(Document::kMaxElementDepth)) {
        m_open = true;
        return true;
    }
    if (plainOnly)
        return refuse(QString());
    // A file nested deeper than any device-model file is refused as the
    // readers refuse it, before it is decoded, scanned or parsed.
    if (const qsizetype line = Document::tooDeepLine(bytes); line > 0)
        return refuse(QStringLiteral("it is not well-formed XML: ") + Document::tooDeepMessage(line));

    m_units = Units::Text;
    bool decoded = false;
    bool charPerByte = false;
    m_text = decodeText(m_encoding, bytes.mid(m_bom), &decoded, &charPerByte);
    if (!decoded)
        return refuse(QStringLiteral("it does not decode as %1").arg(encodingName));

    // Lines: the same line feeds in the bytes and in the text.
    m_lines.reserve(m_lineByte.size());
    if (charPerByte && m_text.size() == bytes.size() - m_bom) {
        // One character a byte: the text's lines start where the bytes' do.
        for (const qsizetype b : m_lineByte)
            m_lines.push_back(b - m_bom);
    } else {
        m_lines.push_back(0);
        for (qsizetype i = m_text.indexOf(QLatin1Char('\n')); i >= 0;
             i = m_text.indexOf(QLatin1Char('\n'), i + 1)) {
            if (i + 1 < m_text.size())
                m_lines.push_back(i + 1);
        }
        m_lines.push_back(m_text.size());
    }
    if (m_lineByte.size() != m_lines.size())
        return refuse(QStringLiteral("its lines cannot be told apart in %1").arg(encodingName));

    // It must parse as the readers parse it (Document::parseContent), with
    // the expected root, and the scanner must have found the child elements
    // the reader reads: one pass of the stream reader settles all three.
    QString why;
    const bool scanned = scan(&why);
    ReadCheck read;
    QString parseError;
    if (!readXml(bytes, m_encoding, m_undeclared8bit, m_elements, &read, &parseError))
        return refuse(QStringLiteral("it is not well-formed XML: %1").arg(parseError));
    if (read.root != rootTag)
        return refuse(QStringLiteral("its root element is \"%1\", not \"%2\"").arg(read.root, rootTag));
    if (!scanned)
        return refuse(why);
    if (!read.matched)
        return refuse(QStringLiteral(
            "its elements could not be matched line by line with what an XML reader reads"));
    m_open = true;
    return true;
}

bool ListFileEdit::scan(QString *error)
{
    ScannedList scanned;
    scanned.table.keep = m_attributeKeeping == Attributes::Indexed;
    if (!scanList(m_text, m_rootTag, &scanned)) {
        *error = QStringLiteral("its text could not be followed line by line");
        return false;
    }
    take(scanned);
    return true;
}

// The plain form: the file is in UTF-8, Latin-1 or windows-1252 (declared,
// or UTF-8 undeclared); from the root's start tag on, the strict checker
// (PlainChecker) accepts its bytes; and an XML reader reads what stands
// before, with the root's start tag made to close itself, as the readers do
// (at most one document type, no internal subset). Such a file is
// well-formed XML with the expected root, and its child elements are the
// checker's; the reader does not need to pass over the rest. The editor
// then works on the bytes (no decoded copy). Anything else is left to the
// reader pass (and its messages).
bool ListFileEdit::checkPlain(int maxDepth)
{
    if (m_undeclared8bit || !isPlainEncoding(m_encoding.name()))
        return false;
    const QString name = m_encoding.name();
    const auto known = QStringConverter::encodingForName(name.toLatin1().constData());
    const Units units = isWindows1252(name)                                   ? Units::Windows1252
                        : known && *known == QStringConverter::Latin1 ? Units::Latin1
                                                                          : Units::Utf8;
    ScannedList scanned;
    // Room for what a list usually holds: an element a line, an attribute
    // in every sixteen bytes.
    scanned.children.reserve(m_lineByte.size());
    // An attribute in every twenty bytes.
    scanned.table.keep = m_attributeKeeping == Attributes::Indexed;
    if (scanned.table.keep)
        scanned.table.entries.reserve(size_t(m_bytes.size() / 20 + 16));
    PlainChecker<char> checker(m_bytes.constData(), m_bytes.size(), units);
    checker.p = m_bom;
    checker.maxDepth = maxDepth;
    if (!plainList(checker, m_rootTag, &scanned))
        return false;
    // What stands before the root's start tag decodes (the checker has
    // seen every character from there on) and reads as the readers read it.
    QByteArray head = m_bytes.first(scanned.rootTagEnd);
    bool ok = false;
    decodeText(m_encoding, head.sliced(m_bom), &ok);
    if (!ok)
        return false;
    if (!scanned.rootSelfClosed) {
        head.chop(1);
        head += "/>";
    }
    QXmlStreamReader reader(head);
    ReadCheck read;
    QString why;
    if (!readChecked(reader, {}, &read, &why) || read.root != m_rootTag || !read.matched)
        return false;
    // The reader decodes the rest as the editor did: the encoding the
    // declaration names is the one the editor took from it (a processing
    // instruction such as "<?xmlx ...?>" is no declaration), and a byte
    // order mark leaves it UTF-8.
    const QString &declared = read.declaredEncoding;
    if (m_bom ? !(declared.isEmpty() || declared.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
              : declared.compare(m_declaredEncoding, Qt::CaseInsensitive) != 0)
        return false;
    m_units = units;
    m_lines = std::move(m_lineByte);
    m_lineByte.clear();
    take(scanned);
    m_plain = true;
    return true;
}

void ListFileEdit::take(ScannedList &scanned)
{
    m_rootSelfClosed = scanned.rootSelfClosed;
    m_rootTagEnd = scanned.rootTagEnd;
    m_rootEnd = scanned.rootEnd;
    m_elements = std::move(scanned.children);
    m_attributes = std::move(scanned.table.entries);
    setLines();
}

void ListFileEdit::setLines()
{
    // Each element pointed at its attributes and given its lines; they come
    // in order: one walk over the lines.
    const void *units = m_units == Units::Text ? static_cast<const void *>(m_text.constData())
                                               : static_cast<const void *>(m_bytes.constData());
    size_t line = 0;
    auto advance = [&](qsizetype pos) {
        while (line + 1 < m_lines.size() && m_lines[line + 1] <= pos)
            ++line;
        return int(line);
    };
    for (Element &e : m_elements) {
        ListScan::bind(e, units, unitCount(), m_units, m_attributes);
        e.firstLine = advance(e.start);
        e.lastLine = advance(e.end - 1);
    }
}

int ListFileEdit::lineOf(qsizetype pos) const
{
    // m_lines ends with the units' count: a position there is on the line
    // past the last.
    const auto it = std::upper_bound(m_lines.begin(), m_lines.end(), pos);
    return int(it - m_lines.begin()) - 1;
}

bool ListFileEdit::onBytes() const
{
    return m_open && m_units != Units::Text;
}

qsizetype ListFileEdit::unitCount() const
{
    return m_units == Units::Text ? m_text.size() : m_bytes.size();
}

char16_t ListFileEdit::unitAt(qsizetype pos) const
{
    return m_units == Units::Text ? m_text[pos].unicode() : char16_t(uchar(m_bytes[pos]));
}

QString ListFileEdit::unitText(qsizetype from, qsizetype to) const
{
    if (m_units == Units::Text)
        return m_text.mid(from, to - from);
    QString out;
    unitsToText(m_units, m_bytes.constData() + from, to - from, &out);
    return out;
}

bool ListFileEdit::blank(qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to; ++i) {
        if (!isBlankChar(QChar(unitAt(i))))
            return false;
    }
    return true;
}

bool ListFileEdit::standsAlone(const Element &e) const
{
    return blank(m_lines[size_t(e.firstLine)], e.start)
           && blank(e.end, m_lines[size_t(e.lastLine) + 1]);
}

QString ListFileEdit::source(int index) const
{
    const Element &e = element(index);
    return unitText(e.start, e.end);
}

QString ListFileEdit::text(qsizetype from, qsizetype to) const
{
    QString out;
    text(from, to, &out);
    return out;
}

void ListFileEdit::text(qsizetype from, qsizetype to, QString *out) const
{
    // The units of bytes start with the byte order mark, which is no text.
    from = std::clamp<qsizetype>(from, m_units == Units::Text ? 0 : m_bom, unitCount());
    to = std::clamp<qsizetype>(to, from, unitCount());
    if (m_units == Units::Text)
        *out = m_text.mid(from, to - from);
    else
        unitsToText(m_units, m_bytes.constData() + from, to - from, out);
}

QString ListFileEdit::leadingText() const
{
    // The units of bytes start with the byte order mark, which is no text.
    const qsizetype from = m_units == Units::Text ? 0 : m_bom;
    return unitText(from, m_elements.empty() ? unitCount() : m_elements.front().start);
}

void ListFileEdit::replace(int index, const QString &text)
{
    if (index >= 0 && index < count())
        m_edits[index] = {Edit::Replace, text};
}

void ListFileEdit::remove(int index)
{
    if (index >= 0 && index < count())
        m_edits[index] = {Edit::Remove, QString()};
}

void ListFileEdit::append(const QString &text)
{
    if (m_open)
        m_appends.append(text);
}

void ListFileEdit::clearEdits()
{
    m_edits.clear();
    m_appends.clear();
}

bool ListFileEdit::hasEdits() const
{
    return !m_appends.isEmpty() || !m_edits.empty();
}

QString ListFileEdit::withLineEnds(const QStringList &lines, bool endEach) const
{
    QString out;
    const QString eol = lineEnd();
    qsizetype size = lines.size() * eol.size();
    for (const QString &line : lines)
        size += line.size();
    out.reserve(size);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out += eol;
        out += lines.at(i);
    }
    if (endEach && !lines.isEmpty())
        out += eol;
    return out;
}

bool ListFileEdit::buildOps(std::vector<Op> &ops) const
{
    for (const auto &[index, edit] : m_edits) {
        const Element &e = m_elements[size_t(index)];
        const bool whole = standsAlone(e);
        const qsizetype from = whole ? m_lines[size_t(e.firstLine)] : e.start;
        const qsizetype to = whole ? m_lines[size_t(e.lastLine) + 1] : e.end;
        if (edit.kind == Edit::Remove) {
            ops.push_back({from, to, QString()});
            continue;
        }
        QStringList lines = splitLines(edit.text);
        if (whole) {
            // Unchanged lines keep their bytes, line ends included.
            QStringList old;
            for (int l = e.firstLine; l <= e.lastLine; ++l) {
                QString line = unitText(m_lines[size_t(l)], m_lines[size_t(l) + 1]);
                while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r')))
                    line.chop(1);
                old.append(line);
            }
            if (old == lines)
                continue;
            ops.push_back({from, to, withLineEnds(lines, true)});
        } else {
            qsizetype lead = 0;
            while (!lines.isEmpty() && lead < lines.first().size()
                   && isBlankChar(lines.first()[lead]))
                ++lead;
            if (!lines.isEmpty())
                lines.first().remove(0, lead);
            const QString text = withLineEnds(lines, false);
            if (text == unitText(e.start, e.end))
                continue;
            ops.push_back({from, to, text});
        }
    }
    if (!m_appends.isEmpty()) {
        QStringList lines;
        for (const QString &text : m_appends)
            lines += splitLines(text);
        const QString eol = lineEnd();
        if (m_rootSelfClosed) {
            // "<root .../>" becomes "<root ...>", the lines, "</root>".
            qsizetype slash = m_rootTagEnd - 2;
            while (slash > 0 && isBlankChar(QChar(unitAt(slash - 1))))
                --slash;
            ops.push_back({slash, m_rootTagEnd,
                           QLatin1Char('>') + eol + withLineEnds(lines, true)
                               + QLatin1String("</") + m_rootTag + QLatin1Char('>')});
        } else {
            const int line = lineOf(m_rootEnd);
            const qsizetype lineStart = m_lines[size_t(line)];
            if (blank(lineStart, m_rootEnd))
                ops.push_back({lineStart, lineStart, withLineEnds(lines, true)});
            else
                ops.push_back({m_rootEnd, m_rootEnd, eol + withLineEnds(lines, true)});
        }
    }
    std::sort(ops.begin(), ops.end(), [](const Op &a, const Op &b) {
        return a.start != b.start ? a.start < b.start : a.end < b.end;
    });
    for (size_t i = 1; i < ops.size(); ++i) {
        if (ops[i].start < ops[i - 1].end)
            return false;
    }
    return true;
}

bool ListFileEdit::appendKept(QByteArray &out, QString *text, qsizetype from, qsizetype to) const
{
    if (m_units != Units::Text) {
        // The units are the bytes.
        out.append(m_bytes.constData() + from, to - from);
        if (text)
            *text += unitText(from, to);
        return true;
    }
    if (text)
        *text += QStringView(m_text).mid(from, to - from);
    while (from < to) {
        const int line = lineOf(from);
        if (from == m_lines[size_t(line)]) {
            const int toLine = lineOf(to);
            if (toLine > line) {
                // Whole lines: their bytes as read.
                const qsizetype b0 = m_lineByte[size_t(line)];
                out.append(m_bytes.constData() + b0, m_lineByte[size_t(toLine)] - b0);
                from = m_lines[size_t(toLine)];
                continue;
            }
        }
        const qsizetype end = std::min(to, m_lines[size_t(line) + 1]);
        bool ok = false;
        out += m_encoding.encode(QStringView(m_text).mid(from, end - from), false, &ok);
        if (!ok)
            return false;
        from = end;
    }
    return true;
}

bool ListFileEdit::result(QByteArray *out, QString *error) const
{
    Parts parts;
    if (!resultParts(&parts, error))
        return false;
    if (parts.unchanged) {
        *out = m_bytes;
        return true;
    }
    QByteArray joined;
    joined.reserve(parts.size);
    for (const QByteArrayView part : parts.views)
        joined.append(part);
    *out = joined;
    return true;
}

bool ListFileEdit::resultParts(Parts *out, QString *error) const
{
    *out = Parts();
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        *out = Parts();
        return false;
    };
    if (!m_open)
        return refuse(QStringLiteral("no list file is open"));
    std::vector<Op> ops;
    if (!buildOps(ops))
        return refuse(QStringLiteral("the edits overlap"));
    if (ops.empty()) {
        out->unchanged = true;
        out->views.push_back(m_bytes);
        out->size = m_bytes.size();
        return true;
    }
    // A plain file whose edits stay among the root's children is checked
    // by its new parts alone (plainPieces); a self-closed root that opens
    // is not.
    const bool byParts = m_plain && !(m_rootSelfClosed && !m_appends.isEmpty());
    // Such a file, held as its bytes, is not copied: the result is its
    // kept ranges and the new pieces, in order.
    const bool asViews = byParts && m_units != Units::Text;

    // The bytes (or their parts), and beside them (unless checked by
    // parts) the text they stand for; where pieces join in the bytes; the
    // new pieces as they will read.
    QByteArray bytes;
    if (!asViews) {
        bytes.reserve(m_bytes.size() + 256);
        bytes.append(m_bytes.constData(), m_bom);
    }
    QString text;
    QString *withText = byParts ? nullptr : &text;
    if (withText)
        text.reserve(unitCount() + 256);
    std::vector<qsizetype> joins;
    QStringList pieces;
    qsizetype size = 0;   // of the parts
    // The units of bytes start with the byte order mark: it is in bytes
    // already, or the first kept range holds it.
    qsizetype pos = m_units == Units::Text || asViews ? 0 : m_bom;
    if (asViews) {
        out->owned.reserve(ops.size());
        out->views.reserve(2 * ops.size() + 1);
    }
    for (const Op &op : ops) {
        if (asViews) {
            if (op.start > pos)
                out->views.emplace_back(m_bytes.constData() + pos, op.start - pos);
            size += op.start - pos;
        } else if (!appendKept(bytes, withText, pos, op.start)) {
            return refuse(QStringLiteral("the kept text cannot be written in %1").arg(encoding()));
        }
        // Printable ASCII, tab and line ends are themselves in every
        // encoding the editor takes (TextEncoding::isAsciiCompatible): the
        // usual case, the writer's lines; the rest through the encoder.
        const bool ascii = std::all_of(op.text.cbegin(), op.text.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 0x20 && u < 0x7F) || u == u'\t' || u == u'\n' || u == u'\r';
        });
        bool ok = ascii;
        QByteArray piece = ascii ? op.text.toLatin1() : m_encoding.encode(op.text, true, &ok);
        if (!ok)
            return refuse(QStringLiteral("the new text cannot be written in %1").arg(encoding()));
        const qsizetype at = asViews ? size : bytes.size();
        if (byParts) {
            joins.push_back(at);
            pieces.append(ascii ? op.text : decodeText(m_encoding, piece, &ok));
            if (!ok)
                pieces.last() = QStringLiteral("<");   // not plain: the reader decides
            joins.push_back(at + piece.size());
        } else {
            text += op.text;
        }
        if (asViews) {
            size += piece.size();
            if (!piece.isEmpty()) {
                out->owned.push_back(std::move(piece));
                out->views.emplace_back(out->owned.back());
            }
        } else {
            bytes += piece;
        }
        pos = op.end;
    }
    if (asViews) {
        if (m_bytes.size() > pos)
            out->views.emplace_back(m_bytes.constData() + pos, m_bytes.size() - pos);
        size += m_bytes.size() - pos;
        out->size = size;
        if (plainPieces(*out, joins, pieces))
            return true;
        // Not shown plain by its parts: joined, for the full check.
        for (const QByteArrayView part : out->views)
            bytes.append(part);
        out->views.clear();
        out->owned.clear();
    } else if (!appendKept(bytes, withText, pos, unitCount())) {
        return refuse(QStringLiteral("the kept text cannot be written in %1").arg(encoding()));
    }
    auto done = [&] {
        out->views.clear();
        out->owned.clear();
        out->owned.push_back(bytes);
        out->views.emplace_back(out->owned.back());
        out->size = bytes.size();
        return true;
    };
    if (byParts && !asViews) {
        Parts whole;
        whole.views.emplace_back(bytes);
        whole.size = bytes.size();
        if (plainPieces(whole, joins, pieces))
            return done();
    }
    if (byParts) {
        // Not shown plain by its parts: the whole text for the full check.
        text.reserve(unitCount() + 256);
        pos = m_units == Units::Text ? 0 : m_bom;
        for (const Op &op : ops) {
            text += unitText(pos, op.start);
            text += op.text;
            pos = op.end;
        }
        text += unitText(pos, unitCount());
    }

    // An undeclared 8-bit file is read as UTF-8 once it is valid UTF-8:
    // its other non-ASCII bytes would then mean other characters.
    if (m_undeclared8bit && !readAsWindows1252(bytes)
        && std::any_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) >= 0x80; }))
        return refuse(QStringLiteral("the edited file, which declares no encoding, would read "
                                     "as UTF-8 where it holds windows-1252"));

    // The result must parse with the same root, and what the reader reads
    // must be what the text holds, element by element.
    ScannedList scanned;
    const bool followed = scanList(text, m_rootTag, &scanned);
    ListScan::bind(scanned.children, text, scanned.table.entries);
    ReadCheck read;
    QString why;
    if (!readXml(bytes, m_encoding, m_undeclared8bit, scanned.children, &read, &why))
        return refuse(QStringLiteral("the edited file would not be well-formed XML: %1").arg(why));
    if (read.root != m_rootTag)
        return refuse(QStringLiteral("the edited file would have another root element"));
    if (!followed || !read.matched)
        return refuse(QStringLiteral("the edited file could not be checked element by element"));
    // Every element no edit touched must be there, in order, with its text
    // as it was.
    size_t next = 0;
    auto kept = [&](size_t i) { return m_edits.count(int(i)) == 0; };
    while (next < m_elements.size() && !kept(next))
        ++next;
    for (const Element &e : scanned.children) {
        if (next >= m_elements.size())
            break;
        const Element &want = m_elements[next];
        if (QStringView(text).mid(e.start, e.end - e.start)
            == unitText(want.start, want.end)) {
            ++next;
            while (next < m_elements.size() && !kept(next))
                ++next;
        }
    }
    if (next < m_elements.size())
        return refuse(QStringLiteral("the edit would lose elements it does not touch"));
    return done();
}

struct ListFileAhead::Read
{
    QString path;
    QString rootTag;
    QByteArray bytes;
    ListFileEdit editor;
    FileSignature signature;   // the file's as it stood when read
    bool opened = false;   // the editor took the bytes, and the signature is settled
    std::thread thread;
};

ListFileAhead::ListFileAhead() = default;

ListFileAhead::~ListFileAhead()
{
    if (m_read && m_read->thread.joinable())
        m_read->thread.join();
}

void ListFileAhead::start(const QString &path, const QString &rootTag)
{
    m_taken = false;
    if (m_read && m_read->thread.joinable())
        m_read->thread.join();
    m_read.reset();
    // Only a regular file is read ahead; the edit tells of anything else.
    FileSignature standing;
    if (!FileSignature::ofRegularFile(path, &standing))
        return;
    m_read = std::make_unique<Read>();
    Read *read = m_read.get();
    read->path = path;
    read->rootTag = rootTag;
    auto work = [read] {
        // Only a file whose signature is settled (filesignature.h) is taken: one
        // changed in the last moments could change again unseen.
        const std::int64_t began = FileSignature::now();
        // Opened without waiting (a FIFO put in the file's place would hold
        // the open, and the edit joining this thread, until a writer came),
        // and read only when it is a regular file. The same signature before
        // and after: nothing changed the file while it was read.
        const int fd = ::open(QFile::encodeName(read->path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return;
        FileSignature before;
        FileSignature after;
        const int flags = ::fcntl(fd, F_GETFL);
        QFile file;
        if (!FileSignature::ofRegularFile(fd, &before) || flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
            || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            return;
        }
        read->bytes = file.readAll();
        if (file.error() != QFileDevice::NoError || !FileSignature::ofRegularFile(file.handle(), &after)
            || after != before || !before.settledBefore(began))
            return;
        read->signature = before;
        read->opened = read->editor.open(read->bytes, read->rootTag, nullptr, ListFileEdit::Attributes::Walked);
    };
    try {
        read->thread = std::thread(work);
    } catch (const std::system_error &) {
        m_read.reset();   // no thread to be had: the edit reads the file itself
    }
}

bool ListFileAhead::take(const QString &path, const QString &rootTag, QByteArray *bytes, ListFileEdit *editor)
{
    if (!m_read)
        return false;
    if (m_read->thread.joinable())
        m_read->thread.join();
    const std::unique_ptr<Read> read = std::move(m_read);
    FileSignature now;
    if (read->path != path || read->rootTag != rootTag || !read->opened || !FileSignature::ofRegularFile(path, &now)
        || now != read->signature)
        return false;
    *bytes = std::move(read->bytes);
    *editor = std::move(read->editor);
    m_taken = true;
    return true;
}

bool editListFile(const QString &path, const QString &rootTag,
                  const std::function<void(ListFileEdit &)> &edit, QString *error, bool *written,
                  bool createMissing, ListFileAhead *ahead)
{
    if (written)
        *written = false;
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray bytes;
    ListFileEdit editor;
    bool opened = false;
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile())
            return refuse(QStringLiteral("%1 is not a file").arg(path));
        opened = ahead && ahead->take(path, rootTag, &bytes, &editor);
        if (!opened) {
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                return refuse(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
            bytes = file.readAll();
        }
    } else if (createMissing) {
        QString why;
        bytes = XmlDocument::newListFile(rootTag).toBytes(4, &why);
        if (bytes.isEmpty())
            return refuse(why);
    } else {
        return refuse(QStringLiteral("%1 does not exist").arg(path));
    }
    QString why;
    if (!opened && !editor.open(bytes, rootTag, &why, ListFileEdit::Attributes::Walked))
        return refuse(QStringLiteral("%1 was not edited: %2").arg(path, why));
    edit(editor);
    ListFileEdit::Parts result;
    if (!editor.resultParts(&result, &why))
        return refuse(QStringLiteral("%1 was not edited: %2").arg(path, why));
    // Edits may give the file's own bytes again (lines dropped here and
    // the same lines put in there).
    auto same = [&] {
        if (result.unchanged)
            return true;
        if (result.size != bytes.size())
            return false;
        qsizetype at = 0;
        for (const QByteArrayView part : result.views) {
            if (part != QByteArrayView(bytes).sliced(at, part.size()))
                return false;
            at += part.size();
        }
        return true;
    };
    if (info.exists() && same())
        return true;
    // Written as its parts: the kept ranges of a large file are not copied
    // into a new buffer first.
    return saveFileParts(path, result.views, error, written);
}

} // namespace zelk
