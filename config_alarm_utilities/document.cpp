#include "document.h"
#include "files/readfile.h"

#include <QVarLengthArray>
#include <QStringDecoder>

#include <charconv>
#include <cstring>

namespace {

QString &rootDirectoryStore()
{
    static QString dir;
    return dir;
}

// windows-1252 code points of bytes 0x80-0x9F; the five bytes the code page
// leaves unassigned keep their C1 code points, as the platform decoders do.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out(bytes.size(), Qt::Uninitialized);
    QChar *dst = out.data();
    for (char c : bytes) {
        const unsigned char b = static_cast<unsigned char>(c);
        *dst++ = (b >= 0x80 && b < 0xA0) ? QChar(kCp1252High[b - 0x80])
                                         : QChar(char16_t(b));
    }
    return out;
}

// Whether the XML declaration at the start names an encoding, or a byte
// order mark fixes one.
bool encodingIsDeclared(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith("\xFF\xFE"))
        return true;
    if (!bytes.startsWith("<?xml"))
        return false;
    const qsizetype end = bytes.indexOf("?>");
    if (end < 0)
        return false;
    return QByteArrayView(bytes).first(end).contains("encoding");
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = utf8.decode(bytes);
    return !utf8.hasError();
}

// One pass over XML text (units of char or char16_t) counting the open
// elements; the line of the first start tag deeper than maxDepth, else 0.
template <typename Unit>
qsizetype firstTooDeepLine(const Unit *p, const Unit *const end, int maxDepth)
{
    qsizetype line = 1;
    int depth = 0;
    // Moves p past the first occurrence of the ASCII text `until`, counting
    // lines; to end when there is none.
    const auto skipPast = [&](const char *until) {
        const size_t n = std::strlen(until);
        while (p < end) {
            if (static_cast<char16_t>(*p) == u'\n')
                ++line;
            size_t i = 0;
            while (i < n && p + i < end && static_cast<char16_t>(p[i]) == char16_t(until[i]))
                ++i;
            if (i == n) {
                p += n;
                return;
            }
            ++p;
        }
    };
    // From an opening quote at p to its closing one (p then stands on it).
    const auto skipQuoted = [&](char16_t quote) {
        ++p;
        while (p < end && static_cast<char16_t>(*p) != quote) {
            if (static_cast<char16_t>(*p) == u'\n')
                ++line;
            ++p;
        }
    };
    // The unit at p inside markup, lines counted; a quoted literal is
    // passed over whole (p then stands on its closing quote).
    const auto markupUnit = [&] {
        const char16_t d = static_cast<char16_t>(*p);
        if (d == u'\n')
            ++line;
        if (d == u'"' || d == u'\'')
            skipQuoted(d);
        return d;
    };
    const auto startsWith = [&](const char *text) {
        const size_t n = std::strlen(text);
        for (size_t i = 0; i < n; ++i)
            if (p + i >= end || static_cast<char16_t>(p[i]) != char16_t(text[i]))
                return false;
        return true;
    };
    while (p < end) {
        const char16_t c = static_cast<char16_t>(*p);
        if (c == u'\n') {
            ++line;
            ++p;
            continue;
        }
        if (c != u'<') {
            ++p;
            continue;
        }
        if (startsWith("<!--")) {
            skipPast("-->");
        } else if (startsWith("<![CDATA[")) {
            skipPast("]]>");
        } else if (startsWith("<?")) {
            skipPast("?>");
        } else if (startsWith("<!")) {
            // The document type (its internal subset in brackets, quoted
            // literals and comments inside it) or another declaration.
            p += 2;
            int brackets = 0;
            while (p < end) {
                if (startsWith("<!--")) {
                    skipPast("-->");
                    continue;
                }
                const char16_t d = markupUnit();
                if (d == u'[') {
                    ++brackets;
                } else if (d == u']') {
                    --brackets;
                } else if (d == u'>' && brackets <= 0) {
                    ++p;
                    break;
                }
                if (p < end)   // (a literal left open ends the text)
                    ++p;
            }
        } else if (p + 1 < end && static_cast<char16_t>(p[1]) == u'/') {
            --depth;
            skipPast(">");
        } else {
            // A start tag: to its ">", past quoted values (they may hold
            // ">" and "/>"); an empty-element tag opens nothing.
            const qsizetype tagLine = line;
            char16_t last = 0;
            ++p;
            while (p < end) {
                const char16_t d = markupUnit();
                if (d == u'>') {
                    ++p;
                    break;
                }
                last = d;
                if (p < end)
                    ++p;
            }
            if (last != u'/' && ++depth > maxDepth)
                return tagLine;
        }
    }
    return 0;
}

} // namespace

// --- WorkstationList -------------------------------------------------------

int WorkstationList::append(int n)
{
    m_numbers.append(n);
    return count();
}

void WorkstationList::addUnique(int n)
{
    if (!m_numbers.contains(n))
        m_numbers.append(n);
}

int WorkstationList::at(int index) const
{
    return (index >= 0 && index < count()) ? m_numbers.at(index) : 0;
}

void WorkstationList::set(int index, int n)
{
    if (index >= 0 && index < count())
        m_numbers[index] = n;
}

int WorkstationList::truncate(int n)
{
    if (n < 0)
        n = 0;
    m_numbers.resize(n);   // new entries are value-initialised to 0
    return count();
}

int WorkstationList::removeAt(int index)
{
    if (index >= 0 && index < count())
        m_numbers.removeAt(index);
    return count();
}

void WorkstationList::mergeInto(WorkstationList &target) const
{
    if (&target == this)
        return;
    for (int n : m_numbers)
        target.addUnique(n);
}

QString WorkstationList::toString() const
{
    // Digits written straight into the text (an input list shows one
    // list per row), one allocation of the text's own size.
    const int n = count();
    if (n == 0)
        return QStringLiteral("");
    QVarLengthArray<char16_t, 256> text(qsizetype(n) * 12);  // "-2147483648,"
    char16_t *to = text.data();
    char digits[16];
    for (int i = 0; i < n; ++i) {
        if (i)
            *to++ = u',';
        const char *const end = std::to_chars(digits, digits + sizeof digits, m_numbers.at(i)).ptr;
        for (const char *d = digits; d != end; ++d)
            *to++ = char16_t(*d);
    }
    return QString(reinterpret_cast<const QChar *>(text.constData()), to - text.constData());
}

// --- Document --------------------------------------------------------------

Document::Document(const QString &name) : m_name(name) {}

Document::~Document() = default;

void Document::setRootDirectory(const QString &dir)
{
    rootDirectoryStore() = dir;
}

QString Document::rootDirectory()
{
    return rootDirectoryStore();
}

QString Document::path() const
{
    const QString root = rootDirectory();
    if (!m_nameUsable || root.isEmpty())
        return QString();
    return root + QLatin1String("/config/") + m_name + QLatin1String(".xml");
}

qsizetype Document::tooDeepLine(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE")) {
        const QString text = QStringDecoder(QStringDecoder::Utf16).decode(bytes);
        const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
        return firstTooDeepLine(units, units + text.size(), kMaxElementDepth);
    }
    // Every other encoding the files use keeps ASCII's bytes for markup.
    return firstTooDeepLine(bytes.constData(), bytes.constData() + bytes.size(), kMaxElementDepth);
}

QString Document::tooDeepMessage(qsizetype line)
{
    return QStringLiteral("the elements are nested more than %1 levels deep (line %2)")
        .arg(kMaxElementDepth)
        .arg(line);
}

bool Document::parseContent(const QByteArray &bytes, QDomDocument &doc)
{
    // Refused before the parse, whose time grows with the square of the
    // depth.
    if (tooDeepLine(bytes) > 0)
        return false;
    if (doc.setContent(bytes, false))
        return true;
    // 8-bit files written without a declaration: read them as windows-1252
    // rather than refusing them as broken UTF-8.
    if (encodingIsDeclared(bytes) || isValidUtf8(bytes))
        return false;
    return doc.setContent(decodeWindows1252(bytes), false);
}

bool Document::readFile(const QString &path, QDomDocument &doc)
{
    // Only regular files: a FIFO or device would block or never end.
    QByteArray bytes;
    return zelk::readFileBytes(path, &bytes) && parseContent(bytes, doc);
}

bool Document::accept(QDomDocument &doc)
{
    QDomElement element = doc.documentElement();
    if (element.isNull() || element.tagName() != expectedTag())
        return false;
    m_doc = doc;
    m_root = element;
    return true;
}

void Document::loadFile(const QString &path)
{
    QDomDocument doc;
    if (readFile(path, doc))
        accept(doc);
}

bool Document::load()
{
    if (isLoaded())
        return true;
    const QString file = path();
    if (file.isEmpty())
        return false;
    loadFile(file);
    if (!isLoaded())
        return false;
    parse();
    return true;
}

bool Document::loadContent(const QByteArray &bytes)
{
    if (isLoaded())
        return true;
    if (!m_nameUsable)
        return false;
    QDomDocument doc;
    if (!parseContent(bytes, doc) || !accept(doc))
        return false;
    parse();
    return true;
}
