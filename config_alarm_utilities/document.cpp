#include "document.h"
#include "files/readfile.h"

#include <QVarLengthArray>
#include <QStringDecoder>

#include <charconv>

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

bool Document::parseContent(const QByteArray &bytes, QDomDocument &doc)
{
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
