#include "listedit.h"

#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <algorithm>
#include <utility>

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

    // At "<" of a start tag. Reads the tag and, when given, its attributes;
    // returns whether it closes itself.
    bool startTag(QString *tag, QList<XmlAttribute> *attributes)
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
            const QString attr = name();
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
            if (attributes) {
                QString value;
                if (!decodeAttribute(t.mid(from, p - 1 - from), &value))
                    bad = true;
                attributes->append({attr, value});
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

// The root's child elements of a list file's text, as the scanner finds
// them.
struct ScannedList
{
    bool rootSelfClosed = false;
    qsizetype rootTagEnd = 0;   // just past the root's start tag
    qsizetype rootEnd = 0;      // the "<" of the root's end tag
    std::vector<ListFileEdit::Element> children;   // lines not set
};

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
            if (!s.startTag(&e.tag, &e.attributes))
                s.skipContent();
            e.end = s.p;
            out->children.push_back(std::move(e));
        }
    }
    return !s.bad;
}

// Whether a scanned element is the one the reader stands on: tag and
// attributes.
bool sameElement(const ListFileEdit::Element &e, const QXmlStreamReader &r)
{
    if (r.qualifiedName() != e.tag)
        return false;
    const QXmlStreamAttributes read = r.attributes();
    if (e.attributes.size() != read.size())
        return false;
    for (const XmlAttribute &a : e.attributes) {
        if (!read.hasAttribute(a.name) || read.value(a.name) != a.value)
            return false;
    }
    return true;
}

// What one pass of the reader found.
struct ReadCheck
{
    QString root;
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

} // namespace

bool ListFileEdit::Element::hasAttribute(const QString &name) const
{
    return std::any_of(attributes.cbegin(), attributes.cend(),
                       [&](const XmlAttribute &a) { return a.name == name; });
}

QString ListFileEdit::Element::attribute(const QString &name) const
{
    for (const XmlAttribute &a : attributes) {
        if (a.name == name)
            return a.value;
    }
    return QString();
}

ListFileEdit::ListFileEdit() = default;
ListFileEdit::~ListFileEdit() = default;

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
    m_text = m_encoding.decode(bytes.mid(m_bom), &decoded);
    if (!decoded)
        return refuse(QStringLiteral("it does not decode as %1").arg(encodingName));

    // Lines: the same line feeds in the bytes and in the text.
    m_lineText.push_back(0);
    for (qsizetype i = m_text.indexOf(QLatin1Char('\n')); i >= 0;
         i = m_text.indexOf(QLatin1Char('\n'), i + 1)) {
        if (i + 1 < m_text.size())
            m_lineText.push_back(i + 1);
    }
    m_lineText.push_back(m_text.size());
    m_lineByte.push_back(m_bom);
    for (qsizetype i = bytes.indexOf('\n', m_bom); i >= 0; i = bytes.indexOf('\n', i + 1)) {
        if (i + 1 < bytes.size())
            m_lineByte.push_back(i + 1);
    }
    m_lineByte.push_back(bytes.size());
    if (m_lineByte.size() != m_lineText.size())
        return refuse(QStringLiteral("its lines cannot be told apart in %1").arg(encodingName));
    const qsizetype firstEnd = m_text.indexOf(QLatin1Char('\n'));
    m_crlf = firstEnd > 0 && m_text[firstEnd - 1] == QLatin1Char('\r');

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
    m_edits.resize(m_elements.size());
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
    m_rootSelfClosed = scanned.rootSelfClosed;
    m_rootTagEnd = scanned.rootTagEnd;
    m_rootEnd = scanned.rootEnd;
    m_elements = std::move(scanned.children);
    for (Element &e : m_elements) {
        e.firstLine = lineOf(e.start);
        e.lastLine = lineOf(e.end - 1);
    }
    return true;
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
        m_edits[size_t(index)] = {Edit::Replace, text};
}

void ListFileEdit::remove(int index)
{
    if (index >= 0 && index < count())
        m_edits[size_t(index)] = {Edit::Remove, QString()};
}

void ListFileEdit::append(const QString &text)
{
    if (m_open)
        m_appends.append(text);
}

void ListFileEdit::clearEdits()
{
    std::fill(m_edits.begin(), m_edits.end(), Edit());
    m_appends.clear();
}

bool ListFileEdit::hasEdits() const
{
    return !m_appends.isEmpty()
           || std::any_of(m_edits.cbegin(), m_edits.cend(),
                          [](const Edit &e) { return e.kind != Edit::None; });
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
    for (size_t i = 0; i < m_elements.size(); ++i) {
        const Edit &edit = m_edits[i];
        if (edit.kind == Edit::None)
            continue;
        const Element &e = m_elements[i];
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

bool ListFileEdit::appendKept(QByteArray &out, QString &text, qsizetype from, qsizetype to) const
{
    text += QStringView(m_text).mid(from, to - from);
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
    // The bytes, and beside them the text they stand for.
    QByteArray bytes;
    bytes.reserve(m_bytes.size() + 256);
    bytes.append(m_bytes.constData(), m_bom);
    QString text;
    text.reserve(m_text.size() + 256);
    qsizetype pos = 0;
    for (const Op &op : ops) {
        if (!appendKept(bytes, text, pos, op.start))
            return refuse(QStringLiteral("the kept text cannot be written in %1").arg(encoding()));
        bool ok = false;
        bytes += m_encoding.encode(op.text, true, &ok);
        if (!ok)
            return refuse(QStringLiteral("the new text cannot be written in %1").arg(encoding()));
        text += op.text;
        pos = op.end;
    }
    if (!appendKept(bytes, text, pos, m_text.size()))
        return refuse(QStringLiteral("the kept text cannot be written in %1").arg(encoding()));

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
    auto kept = [&](size_t i) { return m_edits[i].kind == Edit::None; };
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
    return saveFileBytes(path, result, error, written);
}

} // namespace zelk
