/*
 * Recognises, in one forward pass and without building a document, bytes laid out exactly as the
 * document writer lays them out, and uses that to save an edited list file by splicing bytes.
 * isWrittenForm finds the root's start line and checks everything up to it by parsing it and
 * writing it back. It then walks the root's content line by line with a stack of open tags, using
 * FormCheck for names, escaped values and attribute order. saveReplaced puts the new element text
 * over the old element's lines and writes the result only when it still passes isWrittenForm.
 */
#include "writtenform.h"

#include "listedit.h"
#include "xmlnamechars.h"
#include "xmlwriter.h"

#include <QDomElement>
#include <QList>
#include <QStringList>

#include <string_view>
#include <vector>

namespace zelk {

namespace {

// One line of an element in the root's content as the writer writes it,
// from pos (after its indentation) to its line feed; false when it is not
// one. Names are the plain ASCII names the writer puts down as they are.
struct FormCheck
{
    // The whole input; positions passed to the methods index into it.
    QByteArrayView b;
    bool utf8 = false;
    // Caches the last tag's order table, so consecutive lines with the same tag skip the lookup.
    QByteArrayView orderTag;
    const QStringList *order = nullptr;

    // Returns the index just past the name, or -1 when the byte at p cannot start one.
    qsizetype nameEnd(qsizetype p) const
    {
        if (p >= b.size() || !xmlnamechars::isStart(char16_t(uchar(b[p]))))
            return -1;
        ++p;
        while (p < b.size() && xmlnamechars::isInName(char16_t(uchar(b[p]))))
            ++p;
        return p;
    }

    // A value as the writer escapes it: printable ASCII but for the five
    // it escapes, its seven references, and in UTF-8 characters XML
    // allows; up to its closing quote, whose place is returned.
    qsizetype valueEnd(qsizetype p) const
    {
        static const char *const refs[] = {"&amp;", "&lt;", "&gt;", "&quot;", "&#9;", "&#10;", "&#13;"};
        while (p < b.size()) {
            const uchar c = uchar(b[p]);
            if (c == '"')
                return p;
            if (c == '&') {
                qsizetype len = 0;
                for (const char *ref : refs) {
                    const QByteArrayView r(ref);
                    if (b.sliced(p).startsWith(r)) {
                        len = r.size();
                        break;
                    }
                }
                // Any "&" form outside the listed references refuses the value.
                if (len == 0)
                    return -1;
                p += len;
                continue;
            }
            if (c >= 0x20 && c < 0x7F) {
                if (c == '<' || c == '>')
                    return -1;
                ++p;
                continue;
            }
            // Raw control bytes such as a tab or line feed are refused because only their
            // references are accepted. Non-ASCII bytes are allowed only in a UTF-8 file.
            if (!utf8 || c < 0x80)
                return -1;
            // One UTF-8 character, shortest form, of those XML allows.
            const int extra = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC2 ? 1 : -1;
            // A lead above 0xF4 would exceed U+10FFFF, and every continuation byte must lie within
            // the bytes.
            if (extra < 0 || c > 0xF4 || p + extra >= b.size())
                return -1;
            char32_t u = c & (0x3F >> extra);
            for (int i = 1; i <= extra; ++i) {
                const uchar t = uchar(b[p + i]);
                if ((t & 0xC0) != 0x80)
                    return -1;
                u = (u << 6) | (t & 0x3F);
            }
            const char32_t least = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
            // Overlong encodings, surrogates and the noncharacters U+FFFE and U+FFFF are refused.
            if (u < least || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF) || u == 0xFFFE || u == 0xFFFF)
                return -1;
            p += extra + 1;
        }
        // Running out of bytes before a closing quote fails the value.
        return -1;
    }

    // The attributes' order: the table's of the tag, then the others by
    // name.
    bool inOrder(QByteArrayView tag, const QList<QByteArrayView> &names)
    {
        if (names.size() < 2)
            return true;
        if (!order || tag != orderTag) {
            order = &attributeOrder(QString::fromLatin1(tag));
            orderTag = tag;
        }
        // A name ranks by its place in the table, or at the table's size when it is not in the
        // table.
        auto rank = [this](QByteArrayView n) {
            for (qsizetype i = 0; i < order->size(); ++i) {
                if (QLatin1String(n.data(), n.size()) == order->at(i))
                    return i;
            }
            return order->size();
        };
        qsizetype before = rank(names.at(0));
        for (qsizetype i = 1; i < names.size(); ++i) {
            const qsizetype r = rank(names.at(i));
            const auto text = [](QByteArrayView v) { return std::string_view(v.data(), size_t(v.size())); };
            // Ranks must not decrease, and a repeated table name is refused. Names outside the
            // table must rise strictly by byte order. With a table {id, name}: "id name" passes,
            // "name id" fails, and "b a" fails because "b" < "a" is false.
            if (r < before || (r == before && (r < order->size() || !(text(names.at(i - 1)) < text(names.at(i))))))
                return false;
            before = r;
        }
        return true;
    }
};

} // namespace

bool isWrittenForm(QByteArrayView bytes, const QString &rootTag)
{
    const QByteArray root = rootTag.toLatin1();
    if (!xmlnamechars::isPlainName(rootTag))
        return false;
    // The root's start tag: the first line that begins with it.
    qsizetype bodyStart = -1;
    for (qsizetype line = 0; line < bytes.size();) {
        const QByteArrayView rest = bytes.sliced(line);
        // The name must be followed by a blank or ">", so with root "list" a line "<listing>" does
        // not match. Every line before it must end in a line feed.
        if (rest.size() > root.size() + 1 && rest[0] == '<' && rest.sliced(1).startsWith(root)
            && (rest[root.size() + 1] == ' ' || rest[root.size() + 1] == '>')) {
            const qsizetype end = bytes.indexOf('\n', line);
            if (end < 0)
                return false;
            bodyStart = end + 1;
            break;
        }
        const qsizetype end = bytes.indexOf('\n', line);
        if (end < 0)
            return false;
        line = end + 1;
    }
    if (bodyStart < 0)
        return false;

    // What comes before the root's content, with an empty root: written so
    // by the writer (declarations, document type, the root's start tag).
    const QByteArray endTag = "</" + root + ">\n";
    // Writing the parsed head back with indent 4 must reproduce it byte for byte, which checks the
    // declarations and the root's start tag against the writer.
    const QByteArray head = bytes.first(bodyStart).toByteArray() + endTag;
    XmlDocument headDoc;
    if (!headDoc.setContent(head) || headDoc.root().tagName() != rootTag || headDoc.toBytes(4) != head)
        return false;

    FormCheck check;
    check.b = bytes;
    check.utf8 = headDoc.encoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0;
    // The stack holds views into bytes, one per open element. justOpened refuses an end tag that
    // comes straight after its start tag, so an element opened with ">" must have at least one
    // child line.
    std::vector<QByteArrayView> open;
    bool justOpened = false;
    QList<QByteArrayView> names;
    qsizetype pos = bodyStart;
    const qsizetype n = bytes.size();
    while (pos < n) {
        qsizetype p = pos;
        while (p < n && bytes[p] == ' ')
            ++p;
        const qsizetype blanks = p - pos;
        if (p + 1 < n && bytes[p] == '<' && bytes[p + 1] == '/') {
            // An end tag: the innermost open element's, or the root's last.
            const QByteArrayView tag = open.empty() ? QByteArrayView(root) : open.back();
            // An end tag sits at the indentation of its own start tag. Inside the root, "    <a>"
            // opens at 4 blanks with a stack of 1, and its "    </a>" must again have 4; the
            // root's end tag has none.
            if (justOpened || blanks != 4 * qsizetype(open.size()))
                return false;
            p += 2;
            if (!bytes.sliced(p).startsWith(tag) || p + tag.size() + 1 >= n || bytes[p + tag.size()] != '>'
                || bytes[p + tag.size() + 1] != '\n')
                return false;
            pos = p + tag.size() + 2;
            if (open.empty())
                return pos == n;
            open.pop_back();
            continue;
        }
        // A start tag one level in.
        if (blanks != 4 * qsizetype(open.size() + 1) || p >= n || bytes[p] != '<')
            return false;
        const qsizetype tagEnd = check.nameEnd(p + 1);
        if (tagEnd < 0)
            return false;
        const QByteArrayView tag = bytes.sliced(p + 1, tagEnd - p - 1);
        p = tagEnd;
        names.clear();
        // Attributes are read while a blank is followed by a name start; whatever remains must be
        // one of the three tag endings below.
        while (p + 1 < n && bytes[p] == ' ' && xmlnamechars::isStart(char16_t(uchar(bytes[p + 1])))) {
            const qsizetype nameEnd = check.nameEnd(p + 1);
            if (nameEnd < 0 || nameEnd + 1 >= n || bytes[nameEnd] != '=' || bytes[nameEnd + 1] != '"')
                return false;
            names.append(bytes.sliced(p + 1, nameEnd - p - 1));
            const qsizetype valueEnd = check.valueEnd(nameEnd + 2);
            if (valueEnd < 0)
                return false;
            p = valueEnd + 1;
        }
        if (!check.inOrder(tag, names))
            return false;
        const QByteArrayView rest = bytes.sliced(p);
        if (rest.startsWith(" />\n")) {
            justOpened = false;
            pos = p + 4;
        } else if (!names.isEmpty() && rest.startsWith(" >\n")) {
            open.push_back(tag);
            justOpened = true;
            pos = p + 3;
        } else if (names.isEmpty() && rest.startsWith(">\n")) {
            open.push_back(tag);
            justOpened = true;
            pos = p + 2;
        } else {
            return false;
        }
    }
    // Reaching the end without the root's end tag fails.
    return false;
}

bool saveReplaced(const ListFileEdit &read, const QString &rootTag, const QString &path, int index,
                  const QString &text, bool *taken, QString *error)
{
    *taken = false;
    // Returns with *taken false when the editor is not open on its bytes or the index is past the
    // last element.
    if (!read.isOpen() || !read.onBytes() || index >= read.count())
        return false;
    const QByteArray &in = read.original();
    QByteArray out;
    if (index < 0) {
        out = in;
    } else {
        // The element's own lines: blanks before it, its line feed after.
        const ListFileEdit::Element &e = read.element(index);
        // lastIndexOf gives -1 on the first line, so lineStart becomes 0. For example, with
        // e.start 10 and a line feed at 5, bytes 6 to 9 must all be blanks.
        const qsizetype lineStart = e.start > 0 ? in.lastIndexOf('\n', e.start - 1) + 1 : 0;
        for (qsizetype i = lineStart; i < e.start; ++i) {
            if (in.at(i) != ' ')
                return false;
        }
        if (e.end >= in.size() || in.at(e.end) != '\n')
            return false;
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        // ASCII text is written the same in any ASCII-based encoding; other text only goes into a
        // UTF-8 file.
        if (!ascii && read.encoding().compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0)
            return false;
        const QByteArray lines = text.toUtf8();
        // Bytes from lineStart to e.end are replaced, including the old indentation, and the
        // element's line feed at e.end is kept, so the text carries its own indentation.
        out.reserve(in.size() - (e.end - lineStart) + lines.size());
        out.append(in.constData(), lineStart);
        out.append(lines);
        out.append(in.constData() + e.end, in.size() - e.end);
    }
    // The whole result is checked, so text that breaks the form leaves *taken false and nothing is
    // written.
    if (!isWrittenForm(out, rootTag))
        return false;
    *taken = true;
    return saveFileBytes(path, out, error);
}

} // namespace zelk
