#include "listedit.h"
#include "xmlnamechars.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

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

struct ListFileEdit::AttributeSpan
{
    // Offsets from the element's "<".
    quint32 name;
    quint32 nameSize;
    quint32 value;
    quint32 valueSize;
    bool asIs;   // the value reads as it stands: no reference, tab or line end
};

struct ListScan
{
    using Span = ListFileEdit::AttributeSpan;

    // A scanner's table of the attributes of the elements it finds.
    struct Table
    {
        std::vector<Span> spans;
        qsizetype elementStart = 0;
        // An attribute of the element at elementStart; false when its start
        // tag is too long to be indexed so.
        Q_ALWAYS_INLINE bool add(qsizetype name, qsizetype nameEnd, qsizetype value,
                                 qsizetype valueEnd, bool asIs)
        {
            if (valueEnd - elementStart > qsizetype(0x7FFFFFFF))
                return false;
            spans.push_back({quint32(name - elementStart), quint32(nameEnd - name),
                             quint32(value - elementStart), quint32(valueEnd - value), asIs});
            return true;
        }
    };

    static void begin(ListFileEdit::Element &e, const Table &table)
    {
        e.m_firstAttribute = qsizetype(table.spans.size());
    }
    static void end(ListFileEdit::Element &e, const Table &table)
    {
        e.m_attributeCount = int(qsizetype(table.spans.size()) - e.m_firstAttribute);
    }
    // Points an element at the table and the text, once both stand.
    static void bind(ListFileEdit::Element &e, const std::vector<Span> &spans, QStringView text)
    {
        e.m_text = text.data() + e.start;
        e.m_attributes = spans.data() + e.m_firstAttribute;
    }
    static void bind(std::vector<ListFileEdit::Element> &elements, const std::vector<Span> &spans,
                     QStringView text)
    {
        for (ListFileEdit::Element &e : elements)
            bind(e, spans, text);
    }
};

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
                if (!decodeAttribute(raw, &value)
                    || !table->add(nameFrom, nameEnd, from, p - 1, value == raw))
                    bad = true;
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
class PlainChecker
{
public:
    explicit PlainChecker(QStringView text) : t(text), n(text.size()) {}

    QStringView t;
    qsizetype n;
    qsizetype p = 0;
    bool plain = true;

    bool stop()
    {
        plain = false;
        return false;
    }
    bool at(QLatin1StringView s) const
    {
        if (n - p < s.size())
            return false;
        for (qsizetype i = 0; i < s.size(); ++i) {
            if (t[p + i].unicode() != uchar(s[i].toLatin1()))
                return false;
        }
        return true;
    }
    // The character at p + i, 0 past the end.
    char16_t ahead(qsizetype i) const { return p + i < n ? t[p + i].unicode() : 0; }

    // 1: may start a name; 2: may stand in one.
    static const uchar *nameTable() { return xmlnamechars::kTable.data(); }
    static bool nameStart(char16_t c) { return c < 128 && (nameTable()[c] & 1); }
    static bool nameChar(char16_t c) { return c < 128 && (nameTable()[c] & 2); }

    // One character XML allows at p (a surrogate pair counts as one).
    bool xmlChar()
    {
        const char16_t c = t[p].unicode();
        if ((c >= 0x20 && c < 0xD800) || c == 0x09 || c == 0x0A || c == 0x0D
            || (c >= 0xE000 && c <= 0xFFFD)) {
            ++p;
            return true;
        }
        if (c >= 0xD800 && c < 0xDC00 && p + 1 < n && t[p + 1].unicode() >= 0xDC00
            && t[p + 1].unicode() < 0xE000) {
            p += 2;
            return true;
        }
        return stop();
    }

    bool blanks()
    {
        const qsizetype from = p;
        while (p < n && isBlankChar(t[p]))
            ++p;
        return p > from;
    }

    bool name(QStringView *out)
    {
        const qsizetype from = p;
        if (p >= n || !nameStart(t[p].unicode()))
            return stop();
        ++p;
        while (p < n && nameChar(t[p].unicode()))
            ++p;
        if (p < n && t[p] == QLatin1Char(':'))
            return stop();
        if (out)
            *out = t.sliced(from, p - from);
        return true;
    }

    // At "&": a predefined entity or a reference to a character XML allows.
    bool reference()
    {
        ++p;
        if (p < n && t[p] == QLatin1Char('#')) {
            ++p;
            const bool hex = p < n && t[p] == QLatin1Char('x');
            if (hex)
                ++p;
            const qsizetype from = p;
            uint code = 0;
            while (p < n && p - from < 7) {
                const char16_t c = t[p].unicode();
                uint digit;
                if (c >= u'0' && c <= u'9')
                    digit = c - u'0';
                else if (hex && c >= u'a' && c <= u'f')
                    digit = c - u'a' + 10;
                else if (hex && c >= u'A' && c <= u'F')
                    digit = c - u'A' + 10;
                else
                    break;
                code = code * (hex ? 16 : 10) + digit;
                ++p;
            }
            if (p == from || p >= n || t[p] != QLatin1Char(';'))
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
            const char16_t c = t[p].unicode();
            if (c == u'<')
                return true;
            if (c == u'&') {
                if (!reference())
                    return false;
            } else if (c == u'>' && p - from >= 2 && t[p - 1] == QLatin1Char(']')
                       && t[p - 2] == QLatin1Char(']')) {
                return stop();
            } else if (!xmlChar()) {
                return false;
            }
        }
        return true;
    }

    // Characters up to and past end, which must come.
    bool until(QLatin1StringView end)
    {
        const qsizetype i = t.indexOf(end, p);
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
        if (p < n && t[p] == QLatin1Char('-'))
            return stop();
        const qsizetype i = t.indexOf(QLatin1StringView("--"), p);
        if (i < 0 || i + 2 >= n || t[i + 2] != QLatin1Char('>'))
            return stop();
        return until(QLatin1StringView("-->"));
    }

    // At "<?" of a processing instruction in the content.
    bool instruction()
    {
        p += 2;
        QStringView target;
        if (!name(&target))
            return false;
        if (target.startsWith(QLatin1StringView("xml"), Qt::CaseInsensitive))
            return stop();
        if (at(QLatin1StringView("?>"))) {
            p += 2;
            return true;
        }
        if (!blanks())
            return stop();
        return until(QLatin1StringView("?>"));
    }

    // At "<" of a start tag: its name, whether it closes itself; its
    // attributes go to table when given. (Works on locals: it runs once per
    // element of the file.)
    bool startTag(QStringView *tag, ListScan::Table *table, bool *closes)
    {
        ++p;
        if (!name(tag))
            return false;
        const char16_t *s = t.utf16();
        const uchar *names = nameTable();
        auto blank = [](char16_t c) { return c == u' ' || c == u'\n' || c == u'\t' || c == u'\r'; };
        struct Seen
        {
            qsizetype from;
            qsizetype size;
        } seen[32];
        int count = 0;
        qsizetype q = p;
        auto fail = [&] {
            p = q;
            return stop();
        };
        while (true) {
            const qsizetype blankFrom = q;
            while (q < n && blank(s[q]))
                ++q;
            if (q >= n)
                return fail();
            char16_t c = s[q];
            if (c == u'>' || (c == u'/' && q + 1 < n && s[q + 1] == u'>')) {
                *closes = c == u'/';
                p = q + (*closes ? 2 : 1);
                return true;
            }
            if (q == blankFrom || count == 32 || c >= 128 || !(names[c] & 1))
                return fail();
            const qsizetype nameFrom = q++;
            while (q < n && s[q] < 128 && (names[s[q]] & 2))
                ++q;
            const qsizetype nameSize = q - nameFrom;
            if (q < n && s[q] == u':')
                return fail();
            for (int k = 0; k < count; ++k) {
                if (seen[k].size == nameSize && s[seen[k].from] == s[nameFrom]
                    && std::memcmp(s + seen[k].from, s + nameFrom, size_t(nameSize) * 2) == 0)
                    return fail();
            }
            seen[count++] = {nameFrom, nameSize};
            while (q < n && blank(s[q]))
                ++q;
            if (q >= n || s[q] != u'=')
                return fail();
            ++q;
            while (q < n && blank(s[q]))
                ++q;
            if (q >= n || (s[q] != u'"' && s[q] != u'\''))
                return fail();
            const char16_t quote = s[q++];
            const qsizetype valueFrom = q;
            bool asIs = true;
            while (true) {
                q = skipValueChars(s, q, n, quote);
                if (q >= n)
                    return fail();
                c = s[q];
                if (c == quote)
                    break;
                if (c == u'<')
                    return fail();
                if (c == u'&' || c == u'\t' || c == u'\n' || c == u'\r')
                    asIs = false;
                p = q;
                if (c == u'&' ? !reference() : !xmlChar())
                    return false;
                q = p;
            }
            if (table && !table->add(nameFrom, nameFrom + nameSize, valueFrom, q, asIs))
                return fail();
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
        std::vector<QStringView> open;
        QString lastTag;
        while (true) {
            if (!text())
                return false;
            if (p >= n) {
                if (fragment && open.empty())
                    return true;
                return stop();
            }
            const char16_t next = ahead(1);
            if (next == u'/') {
                const qsizetype tagStart = p;
                p += 2;
                QStringView tag;
                if (!name(&tag))
                    return false;
                blanks();
                if (p >= n || t[p] != QLatin1Char('>'))
                    return stop();
                ++p;
                if (open.empty()) {
                    if (fragment || !sameText(tag, rootTag))
                        return stop();
                    if (closingTag)
                        *closingTag = tagStart;
                    return true;
                }
                if (!sameText(open.back(), tag))
                    return stop();
                open.pop_back();
                if (open.empty() && children)
                    children->back().end = p;
            } else if (next == u'!') {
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
            } else if (next == u'?') {
                if (!instruction())
                    return false;
            } else {
                const qsizetype start = p;
                QStringView tag;
                bool closes = false;
                const bool child = open.empty() && children;
                if (child) {
                    children->emplace_back();
                    table->elementStart = start;
                    ListScan::begin(children->back(), *table);
                }
                if (!startTag(&tag, child ? table : nullptr, &closes))
                    return false;
                if (child) {
                    ListFileEdit::Element &e = children->back();
                    if (!sameText(tag, lastTag))
                        lastTag = tag.toString();
                    e.tag = lastTag;
                    e.start = start;
                    e.end = p;
                    ListScan::end(e, *table);
                }
                if (!closes)
                    open.push_back(tag);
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
            out->table.elementStart = e.start;
            ListScan::begin(e, out->table);
            if (!s.startTag(&e.tag, &out->table))
                s.skipContent();
            ListScan::end(e, out->table);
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
bool plainList(QStringView text, const QString &rootTag, ScannedList *out)
{
    PlainChecker c(text);
    while (true) {
        c.blanks();
        if (c.p >= c.n)
            return false;
        if (c.at(QLatin1StringView("<?"))) {
            const qsizetype i = text.indexOf(QLatin1StringView("?>"), c.p);
            if (i < 0)
                return false;
            c.p = i + 2;
        } else if (c.at(QLatin1StringView("<!--"))) {
            if (!c.comment())
                return false;
        } else if (c.at(QLatin1StringView("<!DOCTYPE"))) {
            while (c.p < c.n && text[c.p] != QLatin1Char('>')) {
                const QChar ch = text[c.p];
                if (ch == QLatin1Char('['))
                    return false;
                if (ch == QLatin1Char('"') || ch == QLatin1Char('\'')) {
                    const qsizetype end = text.indexOf(ch, c.p + 1);
                    if (end < 0)
                        return false;
                    c.p = end;
                }
                ++c.p;
            }
            if (c.p >= c.n)
                return false;
            ++c.p;
        } else if (text[c.p] == QLatin1Char('<')) {
            break;
        } else {
            return false;
        }
    }
    QStringView tag;
    bool closes = false;
    if (!c.startTag(&tag, nullptr, &closes) || tag != rootTag)
        return false;
    out->rootSelfClosed = closes;
    out->rootTagEnd = c.p;
    if (!closes && !c.content(tag, &out->children, &out->table, &out->rootEnd))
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
bool plainPieces(const QByteArray &bytes, const std::vector<qsizetype> &joins,
                 const QStringList &pieces)
{
    for (const QString &piece : pieces) {
        PlainChecker c(piece);
        if (!c.content(QStringView(), nullptr))
            return false;
    }
    for (const qsizetype j : joins) {
        for (qsizetype k = std::max<qsizetype>(0, j - 2); k < j && k + 3 <= bytes.size(); ++k) {
            if (bytes[k] == ']' && bytes[k + 1] == ']' && bytes[k + 2] == '>')
                return false;
        }
    }
    return true;
}

} // namespace

const ListFileEdit::AttributeSpan *ListFileEdit::Element::find(QStringView name) const
{
    const qsizetype size = name.size();
    for (int k = 0; k < m_attributeCount; ++k) {
        const AttributeSpan &a = m_attributes[k];
        if (a.nameSize != size)
            continue;
        const QChar *n = m_text + a.name;
        qsizetype i = 0;
        while (i < size && n[i] == name[i])
            ++i;
        if (i == size)
            return &a;
    }
    return nullptr;
}

QList<XmlAttribute> ListFileEdit::Element::attributes() const
{
    QList<XmlAttribute> out;
    out.reserve(m_attributeCount);
    for (int k = 0; k < m_attributeCount; ++k) {
        const AttributeSpan &a = m_attributes[k];
        XmlAttribute attribute{QString(m_text + a.name, a.nameSize), QString()};
        decodeAttribute(QStringView(m_text + a.value, a.valueSize), &attribute.value);
        out.append(std::move(attribute));
    }
    return out;
}

bool ListFileEdit::Element::hasAttribute(QStringView name) const
{
    return find(name) != nullptr;
}

QStringView ListFileEdit::Element::attributeView(QStringView name, QString *decoded,
                                                bool *found) const
{
    const AttributeSpan *a = find(name);
    if (found)
        *found = a != nullptr;
    if (!a)
        return QStringView();
    const QStringView raw(m_text + a->value, a->valueSize);
    if (a->asIs)
        return raw;
    decodeAttribute(raw, decoded);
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
    QString decoded;
    bool found = false;
    const QStringView v = attributeView(name, &decoded, &found);
    return found && sameText(v, value);
}

ListFileEdit::ListFileEdit() = default;
ListFileEdit::~ListFileEdit() = default;
ListFileEdit::ListFileEdit(ListFileEdit &&other) noexcept = default;
ListFileEdit &ListFileEdit::operator=(ListFileEdit &&other) noexcept = default;

bool ListFileEdit::open(const QByteArray &bytes, const QString &rootTag, QString *error)
{
    *this = ListFileEdit();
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
    bool decoded = false;
    bool charPerByte = false;
    m_text = decodeText(m_encoding, bytes.mid(m_bom), &decoded, &charPerByte);
    if (!decoded)
        return refuse(QStringLiteral("it does not decode as %1").arg(encodingName));

    // Lines: the same line feeds in the bytes and in the text.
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
    m_lineText.reserve(m_lineByte.size());
    if (charPerByte && m_text.size() == bytes.size() - m_bom) {
        // One character a byte: the text's lines start where the bytes' do.
        for (const qsizetype b : m_lineByte)
            m_lineText.push_back(b - m_bom);
    } else {
        m_lineText.push_back(0);
        for (qsizetype i = m_text.indexOf(QLatin1Char('\n')); i >= 0;
             i = m_text.indexOf(QLatin1Char('\n'), i + 1)) {
            if (i + 1 < m_text.size())
                m_lineText.push_back(i + 1);
        }
        m_lineText.push_back(m_text.size());
    }
    if (m_lineByte.size() != m_lineText.size())
        return refuse(QStringLiteral("its lines cannot be told apart in %1").arg(encodingName));
    const qsizetype firstEnd = m_text.indexOf(QLatin1Char('\n'));
    m_crlf = firstEnd > 0 && m_text[firstEnd - 1] == QLatin1Char('\r');

    // A file of the plain form needs no reader pass over it (checkPlain).
    if (checkPlain()) {
        m_open = true;
        return true;
    }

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
    if (!scanList(m_text, m_rootTag, &scanned)) {
        *error = QStringLiteral("its text could not be followed line by line");
        return false;
    }
    take(scanned);
    return true;
}

// The plain form: the file is in UTF-8, Latin-1 or windows-1252 (declared,
// or UTF-8 undeclared); from the root's start tag on, the strict checker
// (PlainChecker) accepts its text; and an XML reader reads what stands
// before, with the root's start tag made to close itself, as the readers do
// (at most one document type, no internal subset). Such a file is
// well-formed XML with the expected root, and its child elements are the
// checker's; the reader does not need to pass over the rest. Anything else
// is left to the reader pass (and its messages).
bool ListFileEdit::checkPlain()
{
    if (m_undeclared8bit || !isPlainEncoding(m_encoding.name()))
        return false;
    ScannedList scanned;
    // Room for what a list usually holds: an element a line, an attribute
    // in every sixteen characters.
    scanned.children.reserve(m_lineText.size());
    scanned.table.spans.reserve(size_t(m_text.size() / 16 + 16));
    if (!plainList(m_text, m_rootTag, &scanned))
        return false;
    bool ok = false;
    QByteArray head = m_encoding.encode(QStringView(m_text).first(scanned.rootTagEnd), false, &ok);
    if (!ok || QByteArrayView(m_bytes).sliced(m_bom).first(std::min(head.size(), m_bytes.size() - m_bom)) != head)
        return false;
    head.prepend(m_bytes.constData(), m_bom);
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
    m_attributes = std::move(scanned.table.spans);
    setLines();
}

void ListFileEdit::setLines()
{
    // Each element pointed at its attributes and given its lines; they come
    // in order: one walk over the lines.
    size_t line = 0;
    auto advance = [&](qsizetype pos) {
        while (line + 1 < m_lineText.size() && m_lineText[line + 1] <= pos)
            ++line;
        return int(line);
    };
    for (Element &e : m_elements) {
        ListScan::bind(e, m_attributes, m_text);
        e.firstLine = advance(e.start);
        e.lastLine = advance(e.end - 1);
    }
}

int ListFileEdit::lineOf(qsizetype pos) const
{
    // m_lineText ends with the text's size: a position there is on the
    // line past the last.
    const auto it = std::upper_bound(m_lineText.begin(), m_lineText.end(), pos);
    return int(it - m_lineText.begin()) - 1;
}

bool ListFileEdit::blank(qsizetype from, qsizetype to) const
{
    for (qsizetype i = from; i < to; ++i) {
        if (!isBlankChar(m_text[i]))
            return false;
    }
    return true;
}

bool ListFileEdit::standsAlone(const Element &e) const
{
    return blank(m_lineText[size_t(e.firstLine)], e.start)
           && blank(e.end, m_lineText[size_t(e.lastLine) + 1]);
}

QString ListFileEdit::source(int index) const
{
    const Element &e = element(index);
    return m_text.mid(e.start, e.end - e.start);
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
        const qsizetype from = whole ? m_lineText[size_t(e.firstLine)] : e.start;
        const qsizetype to = whole ? m_lineText[size_t(e.lastLine) + 1] : e.end;
        if (edit.kind == Edit::Remove) {
            ops.push_back({from, to, QString()});
            continue;
        }
        QStringList lines = splitLines(edit.text);
        if (whole) {
            // Unchanged lines keep their bytes, line ends included.
            QStringList old;
            for (int l = e.firstLine; l <= e.lastLine; ++l) {
                QString line = m_text.mid(m_lineText[size_t(l)],
                                          m_lineText[size_t(l) + 1] - m_lineText[size_t(l)]);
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
            if (text == m_text.mid(e.start, e.end - e.start))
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
            while (slash > 0 && isBlankChar(m_text[slash - 1]))
                --slash;
            ops.push_back({slash, m_rootTagEnd,
                           QLatin1Char('>') + eol + withLineEnds(lines, true)
                               + QLatin1String("</") + m_rootTag + QLatin1Char('>')});
        } else {
            const int line = lineOf(m_rootEnd);
            const qsizetype lineStart = m_lineText[size_t(line)];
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
    if (text)
        *text += QStringView(m_text).mid(from, to - from);
    while (from < to) {
        const int line = lineOf(from);
        if (from == m_lineText[size_t(line)]) {
            const int toLine = lineOf(to);
            if (toLine > line) {
                // Whole lines: their bytes as read.
                const qsizetype b0 = m_lineByte[size_t(line)];
                out.append(m_bytes.constData() + b0, m_lineByte[size_t(toLine)] - b0);
                from = m_lineText[size_t(toLine)];
                continue;
            }
        }
        const qsizetype end = std::min(to, m_lineText[size_t(line) + 1]);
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
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (!m_open)
        return refuse(QStringLiteral("no list file is open"));
    std::vector<Op> ops;
    if (!buildOps(ops))
        return refuse(QStringLiteral("the edits overlap"));
    if (ops.empty()) {
        *out = m_bytes;
        return true;
    }
    // A plain file whose edits stay among the root's children is checked
    // by its new parts alone (plainPieces); a self-closed root that opens
    // is not.
    const bool byParts = m_plain && !(m_rootSelfClosed && !m_appends.isEmpty());

    // The bytes, and beside them (unless checked by parts) the text they
    // stand for; where pieces join in the bytes; the new pieces as they
    // will read.
    QByteArray bytes;
    bytes.reserve(m_bytes.size() + 256);
    bytes.append(m_bytes.constData(), m_bom);
    QString text;
    QString *withText = byParts ? nullptr : &text;
    if (withText)
        text.reserve(m_text.size() + 256);
    std::vector<qsizetype> joins;
    QStringList pieces;
    qsizetype pos = 0;
    for (const Op &op : ops) {
        if (!appendKept(bytes, withText, pos, op.start))
            return refuse(QStringLiteral("the kept text cannot be written in %1").arg(encoding()));
        // Printable ASCII, tab and line ends are themselves in every
        // encoding the editor takes (TextEncoding::isAsciiCompatible): the
        // usual case, the writer's lines; the rest through the encoder.
        const bool ascii = std::all_of(op.text.cbegin(), op.text.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= 0x20 && u < 0x7F) || u == u'\t' || u == u'\n' || u == u'\r';
        });
        bool ok = ascii;
        const QByteArray piece = ascii ? op.text.toLatin1() : m_encoding.encode(op.text, true, &ok);
        if (!ok)
            return refuse(QStringLiteral("the new text cannot be written in %1").arg(encoding()));
        if (byParts) {
            joins.push_back(bytes.size());
            pieces.append(ascii ? op.text : decodeText(m_encoding, piece, &ok));
            if (!ok)
                pieces.last() = QStringLiteral("<");   // not plain: the reader decides
            joins.push_back(bytes.size() + piece.size());
        } else {
            text += op.text;
        }
        bytes += piece;
        pos = op.end;
    }
    if (!appendKept(bytes, withText, pos, m_text.size()))
        return refuse(QStringLiteral("the kept text cannot be written in %1").arg(encoding()));
    if (byParts && plainPieces(bytes, joins, pieces)) {
        *out = bytes;
        return true;
    }
    if (byParts) {
        // Not shown plain by its parts: the whole text for the full check.
        text.reserve(m_text.size() + 256);
        pos = 0;
        for (const Op &op : ops) {
            text += QStringView(m_text).mid(pos, op.start - pos);
            text += op.text;
            pos = op.end;
        }
        text += QStringView(m_text).mid(pos);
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
    ListScan::bind(scanned.children, scanned.table.spans, text);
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
            == QStringView(m_text).mid(want.start, want.end - want.start)) {
            ++next;
            while (next < m_elements.size() && !kept(next))
                ++next;
        }
    }
    if (next < m_elements.size())
        return refuse(QStringLiteral("the edit would lose elements it does not touch"));
    *out = bytes;
    return true;
}

bool editListFile(const QString &path, const QString &rootTag,
                  const std::function<void(ListFileEdit &)> &edit, QString *error, bool *written,
                  bool createMissing)
{
    if (written)
        *written = false;
    auto refuse = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    QByteArray bytes;
    const QFileInfo info(path);
    if (info.exists()) {
        if (!info.isFile())
            return refuse(QStringLiteral("%1 is not a file").arg(path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()));
        bytes = file.readAll();
    } else if (createMissing) {
        QString why;
        bytes = XmlDocument::newListFile(rootTag).toBytes(4, &why);
        if (bytes.isEmpty())
            return refuse(why);
    } else {
        return refuse(QStringLiteral("%1 does not exist").arg(path));
    }
    ListFileEdit editor;
    QString why;
    if (!editor.open(bytes, rootTag, &why))
        return refuse(QStringLiteral("%1 was not edited: %2").arg(path, why));
    edit(editor);
    QByteArray result;
    if (!editor.result(&result, &why))
        return refuse(QStringLiteral("%1 was not edited: %2").arg(path, why));
    if (info.exists() && result == bytes)
        return true;
    return saveFileBytes(path, result, error, written, info.exists());
}

} // namespace zelk
