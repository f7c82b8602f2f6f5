/*
 * Turns Qt DOM trees into indented XML text and bytes, and reads XML bytes into an XmlDocument
 * that keeps the declaration and document type text as they stood. setContent parses through
 * parseXml, then scans the prologue again with a stream reader, because the DOM keeps neither
 * text. serialise drives one Writer over the top-level nodes: every piece of output passes through
 * Writer::chars, which escapes, drops and replaces characters by context, and TextEncoding then
 * turns the text into bytes. save compares the new bytes with the file and replaces it atomically
 * only when they differ. sameXmlTree compares trees, optionally as the writer would put them out.
 */
#include "xmlwriter.h"

#include "document.h"
#include "logging.h"
#include "xmlnamechars.h"

#include "files/atomicsave.h"
#include "files/readfile.h"
#include "files/readonlyfile.h"

#include <QDir>
#include <QDomDocumentType>
#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <optional>

namespace zelk {

namespace {

// Only XML's four blanks count; other Unicode spaces such as U+00A0 are content, so trimming and
// blank tests leave them in place.
bool isBlankChar(char16_t c)
{
    return c == 0x20 || c == 0x09 || c == 0x0A || c == 0x0D;
}

// Char of XML 1.0.
bool isXmlChar(char32_t c)
{
    // At 0x20 and above, surrogates (D800–DFFF), U+FFFE and U+FFFF are excluded; below 0x20, only
    // tab, LF and CR are allowed.
    if (c >= 0x20)
        return (c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
    return c == 0x09 || c == 0x0A || c == 0x0D;
}

// The full range of characters that may start a name, with ':' and non-ASCII included. This is
// wider than the ASCII set of xmlnamechars.h, and it is what isXmlName accepts.
bool isNameStartChar(char32_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == ':' || c == '_'
           || (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF)
           || (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF)
           || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F)
           || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF)
           || (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD)
           || (c >= 0x10000 && c <= 0xEFFFF);
}

// Adds digits, '-', '.', U+00B7 and the combining ranges, which may follow the first character of
// a name but not start it. For example, "a1" passes and "1a" fails.
bool isNameChar(char32_t c)
{
    return isNameStartChar(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7
           || (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// Reads the code point at i (a surrogate pair counts as one; a lone
// surrogate is returned as it is) and advances i past it.
char32_t codePointAt(QStringView s, qsizetype &i)
{
    const char16_t c = s[i].unicode();
    ++i;
    // A high surrogate followed by a low one gives a single code point above U+FFFF and consumes
    // both units. For example, D800 DC00 gives U+10000 and moves i forward by 2.
    if (QChar::isHighSurrogate(c) && i < s.size() && QChar::isLowSurrogate(s[i].unicode()))
        return QChar::surrogateToUcs4(c, s[i++].unicode());
    return c;
}


// Whether text holds nothing but XML blanks and characters XML cannot carry
// (what a block layout drops).
bool isBlankText(QStringView s)
{
    // An empty string counts as blank. Each code point is checked in turn, so a lone surrogate,
    // which is no XML character, counts like a blank here.
    qsizetype i = 0;
    while (i < s.size()) {
        const char32_t c = codePointAt(s, i);
        if (isXmlChar(c) && !isBlankChar(char16_t(c)))
            return false;
    }
    return true;
}

// Strips XML blanks from both ends only. For example, "\n  42 \t" gives "42", and a string of
// nothing but blanks gives an empty string.
QString trimmedXml(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlankChar(s[b].unicode()))
        ++b;
    while (e > b && isBlankChar(s[e - 1].unicode()))
        --e;
    return s.mid(b, e - b);
}

QString quoted(const QString &value)
{
    // Uses single quotes when the value holds a double quote, so the value cannot end the literal
    // early: abc becomes "abc", and a"b becomes 'a"b'.
    const QChar q = value.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return q + value + q;
}

QString synthesiseDoctype(const QDomDocumentType &type)
{
    // A null type, or one without a name, gives an empty string, and serialise then writes no
    // document type.
    if (type.isNull() || type.name().isEmpty())
        return QString();
    QString out = QLatin1String("<!DOCTYPE ") + type.name();
    // PUBLIC carries both identifiers, and a system id alone gives SYSTEM. For example, name list
    // with system id list.dtd gives <!DOCTYPE list SYSTEM "list.dtd">, and with no ids it gives
    // <!DOCTYPE list>.
    if (!type.publicId().isEmpty())
        out += QLatin1String(" PUBLIC ") + quoted(type.publicId()) + QLatin1Char(' ')
               + quoted(type.systemId());
    else if (!type.systemId().isEmpty())
        out += QLatin1String(" SYSTEM ") + quoted(type.systemId());
    // The internal subset is written back inside brackets exactly as Qt holds it.
    if (!type.internalSubset().isEmpty())
        out += QLatin1String(" [") + type.internalSubset() + QLatin1Char(']');
    out += QLatin1Char('>');
    return out;
}

// Tells chars how to treat text. Attribute and Text escape markup characters. Prologue turns a
// character XML cannot carry into a failure, while the other contexts drop it and count it. Only
// Attribute, Text and CData can stand in for a character the target encoding lacks.
enum class Ctx { Attribute, Text, Comment, Pi, CData, Raw, Prologue };

// Turns a DOM tree into the writer's text.
class Writer
{
public:
    // A negative indent is taken as zero. A null encoding means no encoding checks at all, as for
    // toText and the single-element writers.
    Writer(int indent, const TextEncoding *encoding) : m_indent(qMax(0, indent)), m_enc(encoding) {}

    // The text built so far. Callers append to it directly, for example the newline after a
    // top-level comment.
    QString out;

    bool ok() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    int dropped() const { return m_dropped; }

    // Only the first failure is kept. Writing goes on, so out keeps growing until element's loop
    // or serialise's loop next checks ok().
    void fail(const QString &why)
    {
        if (m_error.isEmpty())
            m_error = why;
    }

    // Appends depth × indent spaces; for example, depth 3 with indent 2 adds 6.
    void indentTo(int depth) { out.resize(out.size() + qsizetype(depth) * m_indent, QLatin1Char(' ')); }

    // Text of the given kind, escaped as it needs; characters XML cannot
    // carry are dropped and counted.
    void chars(QStringView s, Ctx ctx);
    void name(const QString &n)
    {
        // The name is written even when it fails the check; the failure is what makes serialise
        // return no text.
        if (!isXmlName(n))
            fail(QStringLiteral("\"%1\" is not an XML name").arg(n));
        chars(n, Ctx::Raw);
    }
    void comment(const QString &data);
    void pi(const QString &target, const QString &data);
    void cdata(const QString &data);

    // Start tag up to, not including, its end (" />", " >" or ">"); true
    // when it has attributes.
    bool startTag(const QDomElement &e);
    // Values always go in double quotes; chars turns '"' inside the value into &quot;. Unlike the
    // table path in startTag, each name here goes through the name check.
    void attribute(const QString &n, const QString &value)
    {
        out += QLatin1Char(' ');
        name(n);
        out += QLatin1String("=\"");
        chars(value, Ctx::Attribute);
        out += QLatin1Char('"');
    }
    // An element and what it holds, at depth; the root keeps its start and
    // end tag on lines of their own even when empty.
    void element(const QDomElement &top, int depth, bool isRoot);

private:
    static bool hasInlineContent(const QDomElement &e);
    static QDomNode skipUnwritten(QDomNode n, bool inlineMode);

    int m_indent;
    const TextEncoding *m_enc;
    // These three fields cache the last tag that startTag saw, together with its attribute order.
    // A run of siblings with one tag then checks the name and looks up the table only once.
    bool m_haveTag = false;
    QString m_orderTag;
    // Starts as the empty list that attributeOrder gives an unknown tag. The pointer stays valid
    // because attributeOrder returns references to static lists.
    const QStringList *m_order = &attributeOrder(QString());
    QString m_error;
    // Counts characters dropped because XML cannot carry them; reportDropped logs the total once
    // per write.
    int m_dropped = 0;
};

// Keeps runs of characters that need no change and flushes a run only when a character must be
// escaped, dropped or replaced. For example, Text "a<b" gives "a&lt;b".
void Writer::chars(QStringView s, Ctx ctx)
{
    qsizetype run = 0;
    qsizetype i = 0;
    auto flush = [&](qsizetype end) {
        if (end > run)
            out.append(s.mid(run, end - run));
    };
    while (i < s.size()) {
        const char16_t u = s[i].unicode();
        // Fast path: printable ASCII other than the four markup characters stays as it is, with no
        // code point decoding. The apostrophe is among the characters kept.
        if (u >= 0x20 && u < 0x7F && u != '&' && u != '<' && u != '>' && u != '"') {
            ++i;
            continue;
        }
        const qsizetype start = i;
        const char32_t c = codePointAt(s, i);
        // Tab and LF stay literal in text but become references in attributes, where a reader
        // would turn them into spaces. CR becomes &#13; in both, since a reader would turn it into
        // LF.
        if (ctx == Ctx::Attribute || ctx == Ctx::Text) {
            const char *ref = nullptr;
            switch (c) {
            case '&': ref = "&amp;"; break;
            case '<': ref = "&lt;"; break;
            case '>': ref = "&gt;"; break;
            case '"': ref = "&quot;"; break;
            case '\r': ref = "&#13;"; break;
            case '\t': ref = ctx == Ctx::Attribute ? "&#9;" : nullptr; break;
            case '\n': ref = ctx == Ctx::Attribute ? "&#10;" : nullptr; break;
            default: break;
            }
            if (ref) {
                flush(start);
                out += QLatin1String(ref);
                run = i;
                continue;
            }
        }
        // A character XML cannot carry is never written: in the prologue it fails the write, and
        // anywhere else it is dropped and counted.
        if (!isXmlChar(c)) {
            flush(start);
            if (ctx == Ctx::Prologue)
                fail(QStringLiteral("the declarations before the root hold a character XML "
                                    "cannot carry (U+%1)")
                         .arg(uint(c), 4, 16, QLatin1Char('0')));
            ++m_dropped;
            run = i;
            continue;
        }
        // For a character the encoding lacks, text and attributes get a decimal reference; for
        // example, U+20AC in Latin-1 becomes &#8364;. CDATA closes and reopens the section around
        // the reference. Comments, PIs, names and the prologue cannot hold a reference, so the
        // write fails.
        if (m_enc && !m_enc->canEncode(c)) {
            flush(start);
            run = i;
            if (ctx == Ctx::Attribute || ctx == Ctx::Text) {
                out += QLatin1String("&#") + QString::number(uint(c)) + QLatin1Char(';');
            } else if (ctx == Ctx::CData) {
                out += QLatin1String("]]>&#") + QString::number(uint(c))
                       + QLatin1String(";<![CDATA[");
            } else {
                fail(QStringLiteral("the character U+%1 cannot be written in %2")
                         .arg(uint(c), 4, 16, QLatin1Char('0'))
                         .arg(m_enc->name()));
            }
        }
    }
    // Writes the run still pending at the end of the text.
    flush(s.size());
}

// Drops what XML cannot carry first, so the repairs below see the text that
// is written.
QString keptChars(const QString &s, int *dropped)
{
    // Looks for the first character XML cannot carry. When there is none, the input itself is
    // returned and no copy is built.
    qsizetype i = 0;
    while (i < s.size()) {
        const qsizetype start = i;
        if (!isXmlChar(codePointAt(s, i))) {
            // From that point on, copies each kept code point and adds each dropped one to
            // *dropped, which callers pass as a valid pointer.
            QString out = s.left(start);
            i = start;
            while (i < s.size()) {
                const qsizetype at = i;
                if (isXmlChar(codePointAt(s, i)))
                    out += QStringView(s).mid(at, i - at);
                else
                    ++*dropped;
            }
            return out;
        }
    }
    return s;
}

void Writer::comment(const QString &data)
{
    QString d = keptChars(data, &m_dropped);
    // "--" may not stand in a comment, nor "-" at its end.
    if (d.contains(QLatin1String("--")) || d.endsWith(QLatin1Char('-'))) {
        // Repeats because a single pass can leave a pair behind: "---" becomes "- --" and then "-
        // - -".
        while (d.contains(QLatin1String("--")))
            d.replace(QLatin1String("--"), QLatin1String("- -"));
        // A trailing '-' would run into the closing "-->", so a space ends it: "a-" is written as
        // <!--a- -->.
        if (d.endsWith(QLatin1Char('-')))
            d += QLatin1Char(' ');
        qCDebug(lcUtilities).noquote() << "XmlWriter: a comment holding \"--\" was written with \"- -\"";
    }
    out += QLatin1String("<!--");
    // Comment context does no escaping, so '<' and '&' are written as they are.
    chars(d, Ctx::Comment);
    out += QLatin1String("-->");
}

void Writer::pi(const QString &target, const QString &data)
{
    // The target "xml", in any letter case, is reserved for the declaration. Nothing is written
    // for such a PI, and the write fails.
    if (target.compare(QLatin1String("xml"), Qt::CaseInsensitive) == 0) {
        fail(QStringLiteral("a processing instruction may not be named \"%1\"").arg(target));
        return;
    }
    QString d = keptChars(data, &m_dropped);
    // A "?>" inside the data would end the instruction early.
    if (d.contains(QLatin1String("?>"))) {
        d.replace(QLatin1String("?>"), QLatin1String("? >"));
        qCDebug(lcUtilities).noquote() << "XmlWriter: a processing instruction holding \"?>\" was written with \"? >\"";
    }
    out += QLatin1String("<?");
    name(target);
    // A space separates target and data only when there is data; otherwise the output is
    // <?target?>.
    if (!d.isEmpty()) {
        out += QLatin1Char(' ');
        chars(d, Ctx::Pi);
    }
    out += QLatin1String("?>");
}

void Writer::cdata(const QString &data)
{
    QString d = keptChars(data, &m_dropped);
    // A "]]>" inside ends one section and starts another.
    d.replace(QLatin1String("]]>"), QLatin1String("]]]]><![CDATA[>"));
    out += QLatin1String("<![CDATA[");
    chars(d, Ctx::CData);
    out += QLatin1String("]]>");
}

bool Writer::startTag(const QDomElement &e)
{
    const QString tag = e.nodeName();
    out += QLatin1Char('<');
    // Siblings mostly share their tag: check the name and look the order up
    // once per run of them.
    if (!m_haveTag || tag != m_orderTag) {
        // The first tag of a run is checked as an XML name; later tags equal to it are already
        // known good and are appended as they are.
        name(tag);
        m_haveTag = true;
        m_orderTag = tag;
        m_order = &attributeOrder(tag);
    } else {
        out += tag;
    }
    const QDomNamedNodeMap attrs = e.attributes();
    const int count = attrs.length();
    // With no attributes, element closes the tag with ">" or " />".
    if (count == 0)
        return false;
    const QStringList &order = *m_order;
    // Qt lists an element's attributes only by position (QDomNamedNodeMap::
    // item), which walks its hash from the start on every call. Most
    // elements hold only attributes of their tag's table: asking for those
    // by name writes them in the table's order at a fraction of the cost.
    const qsizetype start = out.size();
    int written = 0;
    for (const QString &n : order) {
        const QDomNode a = attrs.namedItem(n);
        if (a.isNull())
            continue;
        out += QLatin1Char(' ');
        out += n;   // the table's names are plain ASCII XML names
        out += QLatin1String("=\"");
        chars(a.nodeValue(), Ctx::Attribute);
        out += QLatin1Char('"');
        // If every attribute was found in table order, the tag is done without the slow path.
        if (++written == count)
            return true;
    }
    // Others too: every attribute by position, the table's order first,
    // then the others by name.
    out.truncate(start);
    struct Ranked
    {
        qsizetype rank;
        QString name;
        QString value;
    };
    QVarLengthArray<Ranked, 8> all;
    all.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QDomNode node = attrs.item(i);
        QString n = node.nodeName();
        const qsizetype rank = order.indexOf(n);
        // Names outside the table all get rank order.size(), so they follow the table's names and
        // are sorted by name among themselves. For an unknown tag the list is empty, every rank is
        // 0, and all attributes sort by name.
        all.append({rank < 0 ? order.size() : rank, std::move(n), node.nodeValue()});
    }
    std::sort(all.begin(), all.end(), [](const Ranked &a, const Ranked &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.name < b.name;
    });
    for (const Ranked &a : all)
        attribute(a.name, a.value);
    return true;
}

// Mixed content: a CDATA section, an entity reference or text with more than blanks makes the
// whole content inline, written as it stands with no indentation added. Child elements, comments
// and PIs alone do not.
bool Writer::hasInlineContent(const QDomElement &e)
{
    for (QDomNode c = e.firstChild(); !c.isNull(); c = c.nextSibling()) {
        switch (c.nodeType()) {
        case QDomNode::CDATASectionNode:
        case QDomNode::EntityReferenceNode:
            return true;
        case QDomNode::TextNode:
            if (!isBlankText(c.nodeValue()))
                return true;
            break;
        default:
            break;
        }
    }
    return false;
}

// The first node from n on that the layout writes: in a block layout blank
// text is not written; node kinds that cannot stand in content never are.
QDomNode Writer::skipUnwritten(QDomNode n, bool inlineMode)
{
    // Inline mode skips only empty text, because blanks there belong to the content. Block mode
    // also skips blank text, since the layout adds its own line breaks. Node kinds not listed,
    // such as document types, are passed over. The result is null when nothing is left.
    for (; !n.isNull(); n = n.nextSibling()) {
        switch (n.nodeType()) {
        case QDomNode::ElementNode:
        case QDomNode::CDATASectionNode:
        case QDomNode::CommentNode:
        case QDomNode::ProcessingInstructionNode:
        case QDomNode::EntityReferenceNode:
            return n;
        case QDomNode::TextNode:
            if (inlineMode ? !n.nodeValue().isEmpty() : !isBlankText(n.nodeValue()))
                return n;
            break;
        default:
            break;
        }
    }
    return n;
}

void Writer::element(const QDomElement &top, int depth, bool isRoot)
{
    // node is the element or entity reference that is open, next is its next child to write (null
    // once all are done), and depth is where its tags go.
    struct Frame
    {
        QDomNode node;
        QDomNode next;
        int depth;
        bool inlineMode;
        bool transparent;   // an entity reference: its content stands in its place
    };
    std::vector<Frame> stack;

    auto open = [&](const QDomElement &e, int d, bool parentInline, bool root) {
        // Inside an inline parent everything is inline. The root is never inline, so its children
        // always get lines of their own.
        const bool inl = parentInline || (!root && hasInlineContent(e));
        // An element inside inline content continues on the current line, with no indent.
        if (!parentInline)
            indentTo(d);
        const bool hasAttributes = startTag(e);
        const QDomNode first = skipUnwritten(e.firstChild(), inl);
        // For example, a group with an id and nothing to write gives <group id="3" />.
        if (first.isNull() && !root) {
            out += QLatin1String(" />");
            if (!parentInline)
                out += QLatin1Char('\n');
            return;
        }
        // A start tag with attributes ends with " >" and one without ends with ">"; for example,
        // <param name="x" > followed by the children.
        out += hasAttributes ? QLatin1String(" >") : QLatin1String(">");
        if (!inl)
            out += QLatin1Char('\n');
        // A frame is pushed only when there is content to write. Its end tag is written once next
        // runs out.
        stack.push_back({e, first, d, inl, false});
    };

    open(top, depth, false, isRoot);
    // Stops at the first failure recorded, leaving out partial.
    while (!stack.empty() && ok()) {
        Frame &f = stack.back();
        if (f.next.isNull()) {
            // Copied before pop_back, which destroys the frame that f refers to.
            const Frame done = f;
            stack.pop_back();
            // An entity reference frame ends without writing tags, and its parent's remaining
            // children follow.
            if (done.transparent)
                continue;
            // The end tag ends its line unless it stands inside inline content.
            const bool parentInline = !stack.empty() && stack.back().inlineMode;
            if (!done.inlineMode)
                indentTo(done.depth);
            out += QLatin1String("</");
            out += done.node.nodeName();
            out += QLatin1Char('>');
            if (!parentInline)
                out += QLatin1Char('\n');
            continue;
        }
        const QDomNode c = f.next;
        const bool inl = f.inlineMode;
        // Children of an entity reference keep its depth, since its content stands where the
        // reference stood.
        const int d = f.depth + (f.transparent ? 0 : 1);
        f.next = skipUnwritten(c.nextSibling(), inl);
        // f may dangle from here on (open and push_back grow the stack).
        switch (c.nodeType()) {
        case QDomNode::ElementNode:
            open(c.toElement(), d, inl, false);
            break;
        case QDomNode::TextNode:
            // Inline text is escaped as it is. Block text has unwritable characters dropped and is
            // then trimmed, so "\n   42\n " becomes the indented line "42".
            if (inl) {
                chars(c.nodeValue(), Ctx::Text);
            } else {
                indentTo(d);
                chars(trimmedXml(keptChars(c.nodeValue(), &m_dropped)), Ctx::Text);
                out += QLatin1Char('\n');
            }
            break;
        case QDomNode::EntityReferenceNode:
            // An expanded reference writes its content in its place; one with no children is
            // written as &name;.
            if (c.hasChildNodes()) {
                stack.push_back({c, skipUnwritten(c.firstChild(), inl), d, inl, true});
                break;
            }
            if (!inl)
                indentTo(d);
            out += QLatin1Char('&');
            name(c.nodeName());
            out += QLatin1Char(';');
            if (!inl)
                out += QLatin1Char('\n');
            break;
        default:
            if (!inl)
                indentTo(d);
            // Only CDATA sections, comments and PIs reach this point, since skipUnwritten lets no
            // other kind through.
            if (c.isCDATASection())
                cdata(c.nodeValue());
            else if (c.isComment())
                comment(c.nodeValue());
            else
                pi(c.nodeName(), c.nodeValue());
            if (!inl)
                out += QLatin1Char('\n');
            break;
        }
    }
}

void reportDropped(int dropped)
{
    // Logs one debug line per write, and only when something was dropped.
    if (dropped > 0)
        qCDebug(lcUtilities).noquote() << "XmlWriter: dropped" << dropped
                           << "character(s) XML cannot carry (control characters, "
                              "lone surrogates, U+FFFE, U+FFFF)";
}

} // namespace

bool isXmlName(QStringView name)
{
    // Checks the full XML name rules, with ':' and non-ASCII allowed. For example, "a:b" and "é1"
    // pass, while "1a", "-x" and "" fail.
    if (name.isEmpty())
        return false;
    qsizetype i = 0;
    if (!isNameStartChar(codePointAt(name, i)))
        return false;
    while (i < name.size()) {
        if (!isNameChar(codePointAt(name, i)))
            return false;
    }
    return true;
}

// --- attribute order -------------------------------------------------------

const QStringList &attributeOrder(const QString &tag)
{
    // The order in which each tag's attributes are written; the table is built once, on the first
    // call.
    static const QHash<QString, QStringList> table = {
        {QStringLiteral("type"), {"id", "family", "composite"}},
        {QStringLiteral("instance"), {"id", "alt_id", "type", "ref", "location", "composite"}},
        {QStringLiteral("group"), {"id", "instance"}},
        {QStringLiteral("device_description"), {"name", "drivertype"}},
        {QStringLiteral("param"), {"name", "slot", "class", "style", "access", "template"}},
        {QStringLiteral("state"), {"value", "caption", "style", "msg"}},
        {QStringLiteral("values"), {"min", "max", "step", "bigstep", "defaultvalue"}},
        {QStringLiteral("display"), {"units", "multiplier", "inoffset", "outoffset", "dp"}},
        {QStringLiteral("string"), {"case", "maxlength"}},
    };
    // A static empty list, so the reference returned for an unknown tag stays valid as long as the
    // table's entries do.
    static const QStringList none;
    const auto it = table.constFind(tag);
    return it == table.constEnd() ? none : *it;
}

QString elementText(const QDomElement &element, int depth, int indent)
{
    Writer w(indent, nullptr);
    // A null element gives an empty string.
    if (element.isNull())
        return QString();
    // Room for an element of a list at once: a line edit's save writes
    // thousands, each grown piece by piece otherwise.
    w.out.reserve(256);
    // The element is not written as root, so one with nothing to write closes itself.
    w.element(element, depth, false);
    reportDropped(w.dropped());
    // The final newline is dropped so the text ends at the end tag. For example, depth 1 with
    // indent 2 gives "  <group id="3" />".
    if (w.out.endsWith(QLatin1Char('\n')))
        w.out.chop(1);
    return w.out;
}

QString elementLine(const QString &tag, const QList<XmlAttribute> &attributes, int depth,
                    int indent)
{
    // What elementText writes of a DOM element made of them (a repeated
    // name keeps its last value, as setAttribute does), without the DOM.
    const QStringList &order = attributeOrder(tag);
    // rank is the name's position in the tag's order, or order.size() for names outside it.
    // attribute points into the caller's list, which outlives this call.
    struct Ranked
    {
        qsizetype rank;
        const XmlAttribute *attribute;
    };
    QVarLengthArray<Ranked, 8> all;
    for (const XmlAttribute &a : attributes) {
        // A repeated name takes the later value in the earlier slot; for example, (a=1, b=2, a=3)
        // becomes a=3, b=2 before sorting.
        const auto same = std::find_if(all.begin(), all.end(),
                                       [&](const Ranked &b) { return b.attribute->name == a.name; });
        if (same != all.end()) {
            same->attribute = &a;
            continue;
        }
        const qsizetype rank = order.indexOf(a.name);
        all.append({rank < 0 ? order.size() : rank, &a});
    }
    // Sorts the same way as the slow path of startTag, so both produce the same order.
    std::sort(all.begin(), all.end(), [](const Ranked &a, const Ranked &b) {
        return a.rank != b.rank ? a.rank < b.rank : a.attribute->name < b.attribute->name;
    });
    // Names of ASCII letters, digits, "_", "-" and "." (xmlnamechars.h) and
    // values of printable ASCII without "&", "<", ">" and '"' stand as they
    // are (what Writer::name and Writer::chars write of them); a line of
    // nothing else is put together directly, any other through the writer.
    using xmlnamechars::isPlainName;
    auto plainValue = [](const QString &v) {
        return std::all_of(v.cbegin(), v.cend(), [](QChar ch) {
            const char16_t c = ch.unicode();
            return c >= 0x20 && c < 0x7F && c != u'&' && c != u'<' && c != u'>' && c != u'"';
        });
    };
    bool plain = isPlainName(tag);
    // The size counts the indent, then "<", the tag and " />" (the 4). Each attribute adds its
    // name, value, space, '=' and two quotes (the 4). For example, depth 2, indent 4, param with
    // name="x" gives 8 + 9 + 9 = 26.
    qsizetype size = qsizetype(qMax(0, depth)) * qMax(0, indent) + tag.size() + 4;
    for (const Ranked &a : all) {
        plain = plain && isPlainName(a.attribute->name) && plainValue(a.attribute->value);
        size += a.attribute->name.size() + a.attribute->value.size() + 4;
    }
    if (plain) {
        // Written in place: the line's size is known.
        QString out(size, Qt::Uninitialized);
        // Writes through a raw pointer into the uninitialised buffer; every character counted in
        // size is written below.
        char16_t *o = reinterpret_cast<char16_t *>(out.data());
        auto put = [&o](const QString &text) {
            std::copy_n(reinterpret_cast<const char16_t *>(text.constData()), text.size(), o);
            o += text.size();
        };
        o = std::fill_n(o, qsizetype(qMax(0, depth)) * qMax(0, indent), u' ');
        *o++ = u'<';
        put(tag);
        for (const Ranked &a : all) {
            *o++ = u' ';
            put(a.attribute->name);
            *o++ = u'=';
            *o++ = u'"';
            put(a.attribute->value);
            *o++ = u'"';
        }
        *o++ = u' ';
        *o++ = u'/';
        *o++ = u'>';
        // The pointer's distance from the start gives the length written, which is the size
        // computed above.
        out.truncate(o - reinterpret_cast<const char16_t *>(out.constData()));
        return out;
    }
    // Any name or value that is not plain goes through the writer, which escapes values, drops
    // characters XML cannot carry and checks names.
    Writer w(indent, nullptr);
    w.out.reserve(size + 16);
    w.indentTo(depth);
    w.out += QLatin1Char('<');
    w.name(tag);
    for (const Ranked &a : all)
        w.attribute(a.attribute->name, a.attribute->value);
    w.out += QLatin1String(" />");
    reportDropped(w.dropped());
    return w.out;
}

// --- TextEncoding ----------------------------------------------------------

TextEncoding::TextEncoding(const QString &name) : m_name(name)
{
    // Encodings Qt knows by name fall into UTF-8, the other unicode forms and Latin-1. Any other
    // name leaves all of these flags false.
    const std::optional<QStringConverter::Encoding> known
        = QStringConverter::encodingForName(name.toLatin1().constData());
    if (known) {
        m_utf8 = *known == QStringConverter::Utf8;
        switch (*known) {
        case QStringConverter::Utf16:
        case QStringConverter::Utf32:
            // UTF-16 and UTF-32 with no stated byte order are written with a byte order mark first
            // (see toBytes).
            m_bom = true;
            Q_FALLTHROUGH();
        case QStringConverter::Utf8:
        case QStringConverter::Utf16LE:
        case QStringConverter::Utf16BE:
        case QStringConverter::Utf32LE:
        case QStringConverter::Utf32BE:
            m_unicode = true;
            break;
        case QStringConverter::Latin1:
            // Qt's own Latin-1 encoder writes "?" for what it lacks without
            // reporting an error, so it cannot be asked.
            m_latin1 = true;
            break;
        default:
            break;
        }
    }
    // Valid only when the name is non-empty and Qt can make both an encoder and a decoder for it.
    m_valid = !name.isEmpty() && QStringEncoder(name.toLatin1().constData()).isValid()
              && QStringDecoder(name.toLatin1().constData()).isValid();
    // Other encodings are written only when ASCII stays itself: a UTF-16
    // Qt does not know by this name (an ICU alias) would be written without
    // the byte order mark a reader needs to find the declaration.
    if (m_valid && !m_unicode && !isAsciiCompatible())
        m_valid = false;
}

TextEncoding::~TextEncoding() = default;
TextEncoding::TextEncoding(const TextEncoding &other) = default;
TextEncoding &TextEncoding::operator=(const TextEncoding &other) = default;

bool TextEncoding::isAsciiCompatible() const
{
    if (!m_valid)
        return false;
    // Tab, LF, CR and the printable ASCII range 0x20–0x7E. Each character must encode to its own
    // byte and decode back, and the encoding must not be one that writes a byte order mark.
    QByteArray ascii("\t\n\r");
    for (char c = 0x20; c < 0x7F; ++c)
        ascii += c;
    QStringEncoder enc(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    QStringDecoder dec(m_name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    const QByteArray encoded = enc.encode(QString::fromLatin1(ascii));
    const QString decoded = dec.decode(ascii);
    return !m_bom && encoded == ascii && decoded == QString::fromLatin1(ascii);
}

QStringEncoder &TextEncoding::encoder() const
{
    // Made on first use and kept afterwards. Callers reset it after an error so the next call
    // starts with a fresh one.
    if (!m_encoder)
        m_encoder = std::make_shared<QStringEncoder>(m_name.toLatin1().constData(),
                                                     QStringConverter::Flag::Stateless);
    return *m_encoder;
}

QStringDecoder &TextEncoding::decoder() const
{
    // Made lazily, like the encoder, and reset by decode after an error.
    if (!m_decoder)
        m_decoder = std::make_shared<QStringDecoder>(m_name.toLatin1().constData(),
                                                     QStringConverter::Flag::Stateless);
    return *m_decoder;
}

bool TextEncoding::canEncode(char32_t c) const
{
    // ASCII passes for every encoding (the constructor refuses any encoding that alters it), and
    // every character passes for the unicode forms.
    if (c < 0x80 || m_unicode)
        return true;
    if (!m_valid)
        return false;
    if (m_latin1)
        return c < 0x100;
    // An error, or no bytes at all, means the character cannot be written. The encoder is reset
    // because its error would otherwise stay set.
    auto probe = [this](char32_t cp) {
        QStringEncoder &enc = encoder();
        const QByteArray bytes = enc.encode(QString::fromUcs4(&cp, 1));
        if (enc.hasError()) {
            m_encoder.reset();
            return false;
        }
        return !bytes.isEmpty();
    };
    if (c >= 0x10000)
        return probe(c);
    // Answers for the 65,536 BMP code points are cached in a table made on first need: 0 means not
    // yet asked, 1 encodable, 2 not. Code points above U+FFFF are probed on every call.
    if (m_bmp.empty())
        m_bmp.assign(0x10000, 0);
    quint8 &known = m_bmp[c];
    if (!known)
        known = probe(c) ? 1 : 2;
    return known == 1;
}

QByteArray TextEncoding::encode(QStringView text, bool charRefs, bool *ok) const
{
    if (ok)
        *ok = false;
    if (!m_valid)
        return QByteArray();
    QString withRefs;
    bool ascii = true;
    // Only non-unicode encodings can lack characters. Each non-ASCII code point the encoding lacks
    // becomes a decimal reference when charRefs is set; otherwise the call fails at once.
    if (!m_unicode) {
        qsizetype i = 0;
        qsizetype run = 0;
        while (i < text.size()) {
            if (text[i].unicode() < 0x80) {
                ++i;
                continue;
            }
            ascii = false;
            const qsizetype start = i;
            const char32_t c = codePointAt(text, i);
            if (canEncode(c))
                continue;
            if (!charRefs)
                return QByteArray();
            withRefs += text.mid(run, start - run);
            withRefs += QLatin1String("&#") + QString::number(uint(c)) + QLatin1Char(';');
            run = i;
        }
        // run stays 0 when nothing was replaced, and then the text is used as given.
        if (run > 0) {
            withRefs += text.mid(run);
            text = withRefs;
        }
    }
    QByteArray bytes;
    bool good = true;
    // UTF-8 is converted directly. ASCII-only text for a non-unicode encoding becomes Latin-1
    // bytes, which are the same as its ASCII bytes.
    if (m_utf8) {
        bytes = text.toUtf8();
    } else if (!m_unicode && ascii) {
        // Every other encoding written keeps ASCII as it is (the
        // constructor refuses any that does not), so ASCII text needs no
        // converter, which costs far more per character.
        bytes = text.toLatin1();
    } else {
        QStringEncoder &enc = encoder();
        bytes = enc.encode(text);
        good = !enc.hasError();
        if (!good)
            m_encoder.reset();
    }
    // On failure the result is an empty array with *ok false. Empty text also gives an empty
    // array, but with *ok true.
    if (ok)
        *ok = good;
    return good ? bytes : QByteArray();
}

bool TextEncoding::isValidText(const QByteArray &bytes) const
{
    // Valid when the bytes decode without error; an invalid encoding never gives valid text.
    bool ok = false;
    decode(bytes, &ok);
    return ok;
}

QString TextEncoding::decode(const QByteArray &bytes, bool *ok) const
{
    if (!m_valid) {
        if (ok)
            *ok = false;
        return QString();
    }
    // The text is returned even after an error, with *ok false; the decoder is reset so its error
    // does not carry over.
    QStringDecoder &dec = decoder();
    QString text = dec.decode(bytes);
    const bool good = !dec.hasError();
    if (!good)
        m_decoder.reset();
    if (ok)
        *ok = good;
    return text;
}

// --- XmlDocument -----------------------------------------------------------

XmlDocument::XmlDocument() = default;

namespace {

// A comment or PI the reader met before the document type token. comment tells which kind it is,
// end is the character offset just after it, and data holds the comment text or the PI target.
struct PrologueToken
{
    bool comment;
    qint64 end;
    QString data;
};

struct Prologue
{
    // ok means what was read can be used; reachedRoot means the root's start tag was reached.
    bool ok = false;
    bool reachedRoot = false;
    // Offsets count characters of the reader's input; -1 means the part was not found.
    qint64 declarationEnd = -1;
    QString version;
    QString encoding;
    bool standalone = false;
    QString dtd;          // as the reader gives it, leading blanks included
    qint64 dtdEnd = -1;
    std::vector<PrologueToken> beforeDtd;
};

Prologue scanPrologue(QXmlStreamReader &r)
{
    // As the DOM was parsed: without namespace processing, so a prefix that
    // no declaration binds does not stop the scan.
    r.setNamespaceProcessing(false);
    Prologue p;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartDocument:
            // Only a real declaration carries a version; its end offset marks where the
            // declaration's text stops.
            if (!r.documentVersion().isEmpty()) {
                p.declarationEnd = r.characterOffset();
                p.version = r.documentVersion().toString();
                p.encoding = r.documentEncoding().toString();
                p.standalone = r.isStandaloneDocument();
            }
            break;
        case QXmlStreamReader::Comment:
            // Collected only until the document type token, since setContent looks among them for
            // the ones inside the document type.
            if (p.dtdEnd < 0)
                p.beforeDtd.push_back({true, r.characterOffset(), r.text().toString()});
            break;
        case QXmlStreamReader::ProcessingInstruction:
            if (p.dtdEnd < 0)
                p.beforeDtd.push_back({false, r.characterOffset(),
                                       r.processingInstructionTarget().toString()});
            break;
        case QXmlStreamReader::DTD:
            p.dtd = r.text().toString();
            p.dtdEnd = r.characterOffset();
            break;
        // Stops at the root's start tag; nothing after it is read.
        case QXmlStreamReader::StartElement:
            p.ok = true;
            p.reachedRoot = true;
            return p;
        case QXmlStreamReader::Invalid:
            // Only called for bytes Qt's DOM has parsed, whose parser lets
            // some things through in the root element that this reader
            // does not: what came before it has been read all the same.
            p.ok = p.dtdEnd >= 0 || p.declarationEnd > 0;
            return p;
        default:
            break;
        }
    }
    return p;
}

// Line ends as XML reads them (CR LF and a lone CR are LF), so a kept text
// reads back the same once written.
QString normalisedLineEnds(QString text)
{
    // CR LF is replaced first, then a lone CR: "a\r\nb\rc" gives "a\nb\nc". The other order would
    // turn CR LF into two LFs.
    if (text.contains(QLatin1Char('\r'))) {
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }
    return text;
}

bool isXmlDeclarationNode(const QDomNode &n)
{
    // Qt's DOM keeps the declaration as a PI with the target xml.
    return n.isProcessingInstruction() && n.nodeName() == QLatin1String("xml");
}

} // namespace

bool XmlDocument::setContent(const QByteArray &bytes, QString *error)
{
    QDomDocument dom;
    // A parse failure leaves the document as it was; m_dom and the kept texts change only after a
    // successful parse.
    if (!parseXml(bytes, dom, error))
        return false;
    m_dom = dom;
    m_declaration.clear();
    m_doctype.clear();

    // Qt's DOM normalises the declaration and the document type and keeps
    // neither's text: read them from the bytes, decoded as the parser did.
    // The bytes first, as the readers try them; undeclared bytes that stop
    // the reader before the root and are no UTF-8 as windows-1252.
    Prologue p;
    QString decoded;
    {
        // The raw bytes first, which the stream reader decodes itself.
        QXmlStreamReader r(bytes);
        p = scanPrologue(r);
    }
    // The scan is retried only when it stopped short of the root, and only for bytes that
    // readAsWindows1252 picks.
    if (!p.reachedRoot && readAsWindows1252(bytes)) {
        decoded = QStringDecoder("windows-1252").decode(bytes);
        QXmlStreamReader r(decoded);
        p = scanPrologue(r);
    }
    if (!p.ok)
        return true;   // parsed all the same: the DOM's own forms are written

    if (p.declarationEnd > 0) {
        QString text;
        if (!decoded.isEmpty()) {
            text = decoded.left(p.declarationEnd);
        } else {
            // Without a re-decode, the declaration is cut from the bytes after a UTF-8 byte order
            // mark, taking one byte per character. For bytes that do not start with "<?xml" there,
            // text stays empty and the declaration is rebuilt below.
            const int bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
            if (QByteArrayView(bytes).sliced(bom).startsWith("<?xml"))
                text = QString::fromLatin1(bytes.mid(bom, p.declarationEnd));
        }
        // Rebuilt from what the reader reported, in single quotes. For example, version 1.0 with
        // encoding UTF-16 gives <?xml version='1.0' encoding='UTF-16'?>.
        if (!text.startsWith(QLatin1String("<?xml")) || !text.endsWith(QLatin1String("?>"))) {
            text = QLatin1String("<?xml version='") + p.version + QLatin1Char('\'');
            if (!p.encoding.isEmpty())
                text += QLatin1String(" encoding='") + p.encoding + QLatin1Char('\'');
            if (p.standalone)
                text += QLatin1String(" standalone='yes'");
            text += QLatin1String("?>");
        }
        m_declaration = normalisedLineEnds(text);
    }

    if (p.dtdEnd >= 0) {
        qsizetype lead = 0;
        // The reader's DTD text may begin with the blanks before it; they are skipped so the start
        // offset points at "<!DOCTYPE".
        while (lead < p.dtd.size() && isBlankChar(p.dtd[lead].unicode()))
            ++lead;
        const QString read = p.dtd.mid(lead);
        // Where the kept text starts, found from its end offset and its length.
        const qint64 dtdStart = p.dtdEnd - read.size();
        m_doctype = read.startsWith(QLatin1String("<!DOCTYPE")) && read.endsWith(QLatin1Char('>'))
                        ? normalisedLineEnds(read)
                        : synthesiseDoctype(m_dom.doctype());
        // Comments and processing instructions of the internal subset also
        // appear as nodes of the document; they are written with the
        // document type's text, so they leave the node list.
        QList<QDomNode> prologueNodes;
        // Collects the DOM's comments and PIs before the root, in order, leaving out the
        // declaration.
        for (QDomNode n = m_dom.firstChild(); !n.isNull() && !n.isElement(); n = n.nextSibling()) {
            if ((n.isComment() || n.isProcessingInstruction()) && !isXmlDeclarationNode(n))
                prologueNodes.append(n);
        }
        // Tokens and nodes are matched by position, and only when there are at least as many nodes
        // as tokens. A token ending after dtdStart lies inside the document type, and its node is
        // removed when kind and text agree.
        if (prologueNodes.size() >= qsizetype(p.beforeDtd.size())) {
            for (size_t i = 0; i < p.beforeDtd.size(); ++i) {
                const PrologueToken &t = p.beforeDtd[i];
                const QDomNode &n = prologueNodes.at(qsizetype(i));
                if (t.end <= dtdStart || n.isComment() != t.comment)
                    continue;
                if (t.comment ? n.nodeValue() == t.data : n.nodeName() == t.data)
                    m_dom.removeChild(n);
            }
        }
    }
    return true;
}

bool XmlDocument::readFile(const QString &path, QString *error)
{
    QByteArray bytes;
    // Read errors are passed through unchanged; a parse error gets the path put in front.
    if (!readFileBytes(path, &bytes, error))
        return false;
    QString why;
    if (!setContent(bytes, &why)) {
        if (error)
            *error = QStringLiteral("%1 is not well-formed XML: %2").arg(path, why);
        return false;
    }
    return true;
}

XmlDocument XmlDocument::create(const QString &rootTag, const QString &systemId,
                                const QString &declaration)
{
    XmlDocument doc;
    // No public id; an empty system id gives <!DOCTYPE rootTag>.
    const QDomDocumentType type
        = QDomImplementation().createDocumentType(rootTag, QString(), systemId);
    doc.m_dom = QDomDocument(type);
    // Used only when framed by "<?xml" and "?>". The PI data is what lies between, less one
    // leading blank: "<?xml version='1.0'?>" gives "version='1.0'".
    if (declaration.startsWith(QLatin1String("<?xml")) && declaration.endsWith(QLatin1String("?>"))) {
        QString data = declaration.mid(5, declaration.size() - 7);
        if (!data.isEmpty() && isBlankChar(data[0].unicode()))
            data.remove(0, 1);
        doc.m_dom.appendChild(doc.m_dom.createProcessingInstruction(QStringLiteral("xml"), data));
        // The text exactly as given is what serialise writes, spacing included.
        doc.m_declaration = declaration;
    }
    doc.m_dom.appendChild(doc.m_dom.createElement(rootTag));
    // The document type text is built from the type made above.
    doc.m_doctype = synthesiseDoctype(type);
    return doc;
}

XmlDocument XmlDocument::newListFile(const QString &rootTag)
{
    // For example, root list gives the system id list.dtd and a windows-1252 declaration, so
    // toBytes writes windows-1252.
    return create(rootTag, rootTag + QLatin1String(".dtd"),
                  QStringLiteral("<?xml version = '1.0' encoding='windows-1252' ?>"));
}

XmlDocument XmlDocument::newDescription(const QString &type, const QString &declaration)
{
    XmlDocument doc = create(QStringLiteral("device_description"),
                             QStringLiteral("device_description.dtd"), declaration);
    // The only attribute set on the new root is name, holding the type.
    doc.root().setAttribute(QStringLiteral("name"), type);
    return doc;
}

namespace {

// A clipboard document: the document type named doctype (no identifiers),
// the root, deep copies of elements.
XmlDocument clipboardDocument(const QString &doctype, const QString &rootTag,
                              const QList<QDomElement> &elements)
{
    // No declaration, so encoding() gives UTF-8 for this document.
    XmlDocument doc = XmlDocument::create(doctype, QString(), QString());
    QDomElement root = doc.root();
    // A different root tag replaces the root that create made, and the document type keeps its own
    // name. For example, a view fragment gets <!DOCTYPE view_fragment> with the root <instances>.
    if (rootTag != doctype) {
        QDomElement renamed = doc.dom().createElement(rootTag);
        doc.dom().replaceChild(renamed, root);
        root = renamed;
    }
    // Deep copies: the source elements stay in their own document, untouched.
    for (const QDomElement &e : elements)
        root.appendChild(doc.dom().importNode(e, true));
    return doc;
}

} // namespace

XmlDocument XmlDocument::parameterClipboard(const QList<QDomElement> &params)
{
    return clipboardDocument(QStringLiteral("device_description"),
                             QStringLiteral("device_description"), params);
}

QString XmlDocument::parameterClipboardText(const QList<QDomElement> &params)
{
    // One space of indent per level.
    return parameterClipboard(params).toText(1);
}

XmlDocument XmlDocument::viewFragment(const QList<QDomElement> &views)
{
    return clipboardDocument(QStringLiteral("view_fragment"), QStringLiteral("instances"), views);
}

QString XmlDocument::viewFragmentText(const QList<QDomElement> &views)
{
    return viewFragment(views).toText(1);
}

QString XmlDocument::encodingOfDeclaration(const QString &declaration)
{
    // Takes the first "encoding", then optional blanks, '=', optional blanks and a quoted value.
    // For example, "<?xml version = '1.0' encoding='windows-1252' ?>" gives windows-1252. Anything
    // else, including an unclosed quote, gives an empty string.
    const qsizetype at = declaration.indexOf(QLatin1String("encoding"));
    if (at < 0)
        return QString();
    qsizetype i = at + 8;
    while (i < declaration.size() && isBlankChar(declaration[i].unicode()))
        ++i;
    if (i >= declaration.size() || declaration[i] != QLatin1Char('='))
        return QString();
    ++i;
    while (i < declaration.size() && isBlankChar(declaration[i].unicode()))
        ++i;
    if (i >= declaration.size())
        return QString();
    const QChar q = declaration[i];
    if (q != QLatin1Char('"') && q != QLatin1Char('\''))
        return QString();
    const qsizetype end = declaration.indexOf(q, i + 1);
    return end < 0 ? QString() : declaration.mid(i + 1, end - i - 1);
}

QString XmlDocument::encoding() const
{
    // The kept declaration first; otherwise one rebuilt from the first node when that node is the
    // xml PI.
    QString declaration = m_declaration;
    if (declaration.isEmpty()) {
        const QDomNode first = m_dom.firstChild();
        if (isXmlDeclarationNode(first))
            declaration = QLatin1String("<?xml ") + first.nodeValue() + QLatin1String("?>");
    }
    const QString name = encodingOfDeclaration(declaration);
    // No name found means UTF-8, XML's default.
    return name.isEmpty() ? QStringLiteral("UTF-8") : name;
}

namespace {

QString serialise(const XmlDocument &doc, int indent, const TextEncoding *enc, QString *error)
{
    Writer w(indent, enc);
    const QDomDocument &dom = doc.dom();
    QString declaration = doc.declaration();
    QDomElement root;
    // First pass: find the declaration and the single root. The kept declaration wins over the
    // DOM's xml PI.
    for (QDomNode n = dom.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (isXmlDeclarationNode(n)) {
            if (declaration.isEmpty())
                declaration = QLatin1String("<?xml ") + n.nodeValue() + QLatin1String("?>");
        } else if (n.isElement()) {
            // A second root fails the write; the last one found is kept.
            if (!root.isNull())
                w.fail(QStringLiteral("the document has more than one root element"));
            root = n.toElement();
        }
    }
    if (root.isNull())
        w.fail(QStringLiteral("the document has no root element"));
    // The declaration and then the document type are written first, each on its own line, whatever
    // order the DOM holds them in. In the Prologue context, a character XML cannot carry or the
    // encoding lacks fails the write.
    if (!declaration.isEmpty()) {
        w.chars(declaration, Ctx::Prologue);
        w.out += QLatin1Char('\n');
    }
    // The kept document type text when there is one; otherwise text built from the DOM's type.
    const QString doctype
        = doc.doctype().isEmpty() ? synthesiseDoctype(dom.doctype()) : doc.doctype();
    if (!doctype.isEmpty()) {
        w.chars(doctype, Ctx::Prologue);
        w.out += QLatin1Char('\n');
    }
    // Second pass: top-level nodes in DOM order, with the root at depth 0. The document type node
    // falls to the default case, since it was already written.
    for (QDomNode n = dom.firstChild(); !n.isNull() && w.ok(); n = n.nextSibling()) {
        switch (n.nodeType()) {
        case QDomNode::ElementNode:
            w.element(n.toElement(), 0, true);
            break;
        case QDomNode::CommentNode:
            w.comment(n.nodeValue());
            w.out += QLatin1Char('\n');
            break;
        case QDomNode::ProcessingInstructionNode:
            if (!isXmlDeclarationNode(n)) {
                w.pi(n.nodeName(), n.nodeValue());
                w.out += QLatin1Char('\n');
            }
            break;
        // Text outside the root cannot stand in XML; non-blank text is only logged.
        case QDomNode::TextNode:
        case QDomNode::CDATASectionNode:
            if (!isBlankText(n.nodeValue()))
                qCDebug(lcUtilities).noquote() << "XmlWriter: text outside the root element not written";
            break;
        default:
            break;
        }
    }
    reportDropped(w.dropped());
    // Any failure gives an empty string together with the first failure's message.
    if (!w.ok()) {
        if (error)
            *error = w.error();
        return QString();
    }
    return w.out;
}

} // namespace

QString XmlDocument::toText(int indent, QString *error) const
{
    // No encoding, so characters beyond ASCII stay as they are and are never replaced by
    // references.
    return serialise(*this, indent, nullptr, error);
}

QByteArray XmlDocument::toBytes(int indent, QString *error) const
{
    // The encoding the declaration names, or UTF-8 when it names none.
    const TextEncoding enc(encoding());
    if (!enc.isValid()) {
        if (error)
            *error = QStringLiteral("the encoding \"%1\" cannot be written").arg(enc.name());
        return QByteArray();
    }
    QString text = serialise(*this, indent, &enc, error);
    // Empty text means serialise failed, and it has already set *error.
    if (text.isEmpty())
        return QByteArray();
    // Only UTF-16 and UTF-32 without a stated byte order get U+FEFF first, which the encoder
    // writes as the mark.
    if (enc.isUnicodeWithBom())
        text.prepend(QChar(0xFEFF));
    bool ok = false;
    // charRefs is off because the writer has already put references where text or attributes held
    // characters the encoding lacks. Anything still unencodable fails the whole write.
    const QByteArray bytes = enc.encode(text, false, &ok);
    if (!ok && error)
        *error = QStringLiteral("the text cannot be written in %1").arg(enc.name());
    return bytes;
}

bool XmlDocument::save(const QString &path, QString *error, bool *written, int indent) const
{
    if (written)
        *written = false;
    QString why;
    const QByteArray bytes = toBytes(indent, &why);
    // Empty bytes are taken as failure, since a written document holds at least its root.
    if (bytes.isEmpty()) {
        if (error)
            *error = QStringLiteral("%1 was not written: %2").arg(path, why);
        return false;
    }
    // saveFileBytes compares against the file's bytes first, so an unchanged document is not
    // written and *written stays false.
    return saveFileBytes(path, bytes, error, written);
}

// --- comparing, parsing and saving ----------------------------------------

namespace {

// The children compare() looks at.
std::vector<QDomNode> comparedChildren(const QDomNode &n, bool asWritten)
{
    std::vector<QDomNode> out;
    for (QDomNode c = n.firstChild(); !c.isNull(); c = c.nextSibling()) {
        // When compared as written, blank text and the declaration PI are left out, since the
        // writer drops them or writes them separately.
        if (asWritten
            && ((c.nodeType() == QDomNode::TextNode && isBlankText(c.nodeValue()))
                || isXmlDeclarationNode(c)))
            continue;
        out.push_back(c);
    }
    return out;
}

QString writtenValue(const QDomNode &n)
{
    int dropped = 0;
    // The value as the writer puts it: unwritable characters dropped, and text nodes trimmed as in
    // block layout. CDATA is a separate node type and keeps its blanks.
    const QString value = keptChars(n.nodeValue(), &dropped);
    return n.nodeType() == QDomNode::TextNode ? trimmedXml(value) : value;
}

} // namespace

bool sameXmlTree(const QDomNode &a, const QDomNode &b, bool asWritten)
{
    // Iterative, so deep trees cannot exhaust the stack.
    std::vector<std::pair<QDomNode, QDomNode>> todo{{a, b}};
    while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        if (x.nodeType() != y.nodeType() || x.nodeName() != y.nodeName())
            return false;
        // When compared as written, a is the tree before writing and b the tree read back: a's
        // value becomes what the writer puts out and b's plain text is trimmed. CDATA is excluded
        // from the trim, as in writtenValue.
        if (asWritten ? writtenValue(x) != (y.isText() && !y.isCDATASection()
                                                ? trimmedXml(y.nodeValue())
                                                : y.nodeValue())
                      : x.nodeValue() != y.nodeValue())
            return false;
        if (x.isElement()) {
            const QDomNamedNodeMap ax = x.attributes();
            const QDomNamedNodeMap ay = y.attributes();
            if (ax.count() != ay.count())
                return false;
            for (int i = 0; i < ax.count(); ++i) {
                const QDomNode attr = ax.item(i);
                const QDomNode other = ay.namedItem(attr.nodeName());
                if (other.isNull())
                    return false;
                int dropped = 0;
                // Attribute values are not trimmed; only characters XML cannot carry are dropped
                // from a's side.
                const QString value = asWritten ? keptChars(attr.nodeValue(), &dropped)
                                                : attr.nodeValue();
                if (other.nodeValue() != value)
                    return false;
            }
        }
        const std::vector<QDomNode> cx = comparedChildren(x, asWritten);
        const std::vector<QDomNode> cy = comparedChildren(y, asWritten);
        if (cx.size() != cy.size())
            return false;
        // Children are pushed in pairs; the order in which pairs are compared does not change the
        // result.
        for (size_t i = 0; i < cx.size(); ++i)
            todo.emplace_back(cx[i], cy[i]);
    }
    return true;
}

bool readAsWindows1252(const QByteArray &bytes)
{
    // A leading byte order mark names the encoding, so such bytes are never read as windows-1252.
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith("\xFF\xFE"))
        return false;
    // A declaration naming "encoding" at all counts as declared, as for the
    // readers.
    if (bytes.startsWith("<?xml")) {
        // Only up to the first "?>" is searched; the word "encoding" anywhere in there counts as a
        // declared encoding.
        const qsizetype end = bytes.indexOf("?>");
        if (end >= 0 && QByteArrayView(bytes).first(end).contains("encoding"))
            return false;
    }
    // Undeclared bytes are read as windows-1252 only when they are not valid UTF-8.
    return !TextEncoding(QStringLiteral("UTF-8")).isValidText(bytes);
}

bool parseXml(const QByteArray &bytes, QDomDocument &doc, QString *error)
{
    // Document's own parser decides; the steps below only build the error message.
    if (Document::parseContent(bytes, doc))
        return true;
    // A document nested too deeply is refused with its line number and Document's own message.
    if (const qsizetype line = Document::tooDeepLine(bytes); line > 0) {
        // Refused before the parse: no probe parse for the message either.
        if (error)
            *error = Document::tooDeepMessage(line);
        return false;
    }
    if (error) {
        QString message;
        int line = 0;
        int column = 0;
        // A second parse whose only purpose is Qt's message, line and column; it runs only when an
        // error is asked for.
        QDomDocument probe;
        probe.setContent(bytes, false, &message, &line, &column);
        *error = QStringLiteral("%1 (line %2, column %3)").arg(message).arg(line).arg(column);
    }
    return false;
}

namespace {

// Whether the file's bytes from `at` are `part`, read through `buffer` a
// piece at a time.
bool rangeHolds(QFile &file, qsizetype at, QByteArrayView part, QByteArray &buffer)
{
    // A failed seek, a short read or any differing byte means no. The part is compared one buffer
    // at a time, so the buffer must be non-empty whenever the part is.
    if (!file.seek(at))
        return false;
    for (qsizetype done = 0; done < part.size();) {
        const qsizetype n = std::min<qsizetype>(buffer.size(), part.size() - done);
        if (file.read(buffer.data(), n) != n || QByteArrayView(buffer.constData(), n) != part.sliced(done, n))
            return false;
        done += n;
    }
    return true;
}

// The file holds exactly parts (size bytes in all). The file is read in
// pieces into one small buffer, never mapped (a file another program cuts
// short while it is mapped would stop the process with SIGBUS, and every
// open page's edits with it) nor read whole into a fresh buffer: the short
// parts first (the edited lines, where bytes that differ are most likely),
// then the long ones (the kept ranges), each pass in file order.
bool fileHolds(const QString &path, qsizetype size, const std::vector<QByteArrayView> &parts)
{
    const QFileInfo info(path);
    // Not a regular file, a different size, read-only or not writable: the answer is no, so the
    // save goes ahead and reports its own reason.
    if (!info.isFile() || info.size() != size || isReadOnlyFile(info) || !info.isWritable())
        return false;
    QFile old(path);
    // The size is checked again on the open file.
    if (!old.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || old.size() != size)
        return false;
    constexpr qsizetype kShort = 4096;
    // At most 1 MiB, and never more than the file's size.
    QByteArray buffer(std::min<qsizetype>(size, qsizetype(1) << 20), Qt::Uninitialized);
    // Two passes over the same offsets. For example, parts of 10000, 120 and 50000 bytes check the
    // 120 at offset 10000 first, then 0–9999 and 10120–60119.
    for (const bool shortOnes : {true, false}) {
        qsizetype at = 0;
        for (const QByteArrayView part : parts) {
            if ((part.size() < kShort) == shortOnes && !rangeHolds(old, at, part, buffer))
                return false;
            at += part.size();
        }
    }
    return true;
}

// Replaces path with parts (size bytes in all) atomically; see saveFileBytes.
// compare: parts equal to the file's bytes are not written again.
bool saveFileWith(const QString &path, qsizetype size, bool compare,
                  const std::vector<QByteArrayView> &parts, QString *error, bool *written)
{
    if (written)
        *written = false;
    // When the same bytes are already there, this is success without a write and *written stays
    // false.
    if (compare && fileHolds(path, size, parts))
        return true;
    // All parts go to saveFileAtomically, and the step that failed picks the message.
    const SaveResult saved = saveFileAtomically(path, parts);
    if (!saved) {
        if (error) {
            switch (saved.failed) {
            case SaveStep::NotAFile:
                *error = QStringLiteral("%1 is not a file").arg(path);
                break;
            case SaveStep::ReadOnly:
                *error = QStringLiteral("%1 is read-only").arg(path);
                break;
            case SaveStep::Link:
                *error = QStringLiteral("%1 is a symbolic link").arg(path);
                break;
            default:
                *error = QStringLiteral("%1 cannot be written: %2").arg(path, saved.reason);
                break;
            }
        }
        return false;
    }
    if (written)
        *written = true;
    return true;
}

} // namespace

bool saveFileBytes(const QString &path, const QByteArray &bytes, QString *error, bool *written,
                   bool knownToDiffer)
{
    // knownToDiffer skips the read that compares against the file.
    return saveFileWith(path, bytes.size(), !knownToDiffer, {QByteArrayView(bytes)}, error, written);
}

bool saveFileParts(const QString &path, const std::vector<QByteArrayView> &parts, QString *error,
                   bool *written, bool knownToDiffer)
{
    // The total size lets fileHolds reject a file of another length without reading it.
    qsizetype size = 0;
    for (const QByteArrayView part : parts)
        size += part.size();
    return saveFileWith(path, size, !knownToDiffer, parts, error, written);
}

} // namespace zelk
