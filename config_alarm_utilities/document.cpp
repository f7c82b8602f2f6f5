#include "document.h"
#include "config_alarm_utilities/settledwait.h"
#include "files/filesignature.h"
#include "files/readcache.h"
#include "files/readfile.h"

#include <QByteArray>
#include <QFile>
#include <QVarLengthArray>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <charconv>
#include <system_error>
#include <thread>
#include <cstring>
#include <typeinfo>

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

// Whether every byte is ASCII (below 0x80).
bool isAscii(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    const char *end = p + bytes.size();
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, sizeof word);
        if (word & 0x8080808080808080ULL)
            return false;
    }
    for (; p < end; ++p) {
        if (static_cast<unsigned char>(*p) >= 0x80)
            return false;
    }
    return true;
}

// The XML declaration at the very start, up to its "?>"; empty when the
// bytes open with none.
QByteArrayView declarationOf(const QByteArray &bytes)
{
    if (!bytes.startsWith("<?xml"))
        return {};
    const qsizetype end = bytes.indexOf("?>");
    return end < 0 ? QByteArrayView() : QByteArrayView(bytes).first(end);
}

// Whether the XML declaration at the very start names the encoding
// windows-1252 (letter case ignored), the encoding the writers declare.
bool declaresWindows1252(const QByteArray &bytes)
{
    const QByteArrayView head = declarationOf(bytes);
    qsizetype at = head.indexOf("encoding");
    if (at < 0)
        return false;
    at += qsizetype(sizeof "encoding") - 1;
    const auto skipBlanks = [&head](qsizetype i) {
        while (i < head.size() && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n'))
            ++i;
        return i;
    };
    at = skipBlanks(at);
    if (at >= head.size() || head[at] != '=')
        return false;
    at = skipBlanks(at + 1);
    if (at >= head.size() || (head[at] != '"' && head[at] != '\''))
        return false;
    const char quote = head[at];
    const qsizetype close = head.indexOf(quote, at + 1);
    if (close < 0)
        return false;
    return head.sliced(at + 1, close - at - 1).compare("windows-1252", Qt::CaseInsensitive) == 0;
}

// Whether the XML declaration at the start names an encoding, or a byte
// order mark fixes one.
bool encodingIsDeclared(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFE\xFF")
        || bytes.startsWith("\xFF\xFE"))
        return true;
    return declarationOf(bytes).contains("encoding");
}

bool isValidUtf8(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString ignored = utf8.decode(bytes);
    return !utf8.hasError();
}

// The tables read from each device-model file, by path, with the file's
// signature when it was read: a view of a file in the same version takes
// them instead of reading the file again, also after every view of it went
// (a page closed and opened again), and also when the view is another
// plug-in's copy of this library (the store is one per process,
// zelk::FileReadCache). One version per file is kept, the latest read; an
// older one lives on only while a view holds it.
//
// The kind is the view class's type name, the same in every copy; the
// copies are built from the same sources, and a plug-in's library is never
// unloaded while the process runs, so another copy's tables are read and
// finally freed through code of the copy that made them.
class TableStore
{
public:
    std::shared_ptr<const Document::Tables> find(const QString &path, const std::type_info &kind,
                                                 const zelk::FileSignature &signature) const
    {
        return std::static_pointer_cast<const Document::Tables>(
            zelk::FileReadCache::find(path, QByteArray(kind.name()), signature));
    }
    void keep(const QString &path, const std::type_info &kind, const zelk::FileSignature &signature,
              bool settled, std::shared_ptr<const Document::Tables> tables)
    {
        zelk::FileReadCache::keep(path, {QByteArray(kind.name()), signature, settled, std::move(tables)});
    }
};

TableStore &tableStore()
{
    static TableStore store;
    return store;
}

// Reads a regular file whole with the signature it had when opened.
bool readWithSignature(const QString &path, QByteArray *bytes, zelk::FileSignature *signature)
{
    if (!zelk::FileSignature::ofRegularFile(path, signature))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !zelk::FileSignature::ofRegularFile(file.handle(), signature))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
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

// A read of a document's file on a thread: its bytes and what they gave.
struct Document::ReadAhead
{
    std::thread thread;
    QByteArray bytes;
    std::shared_ptr<const Tables> tables;   // null when refused or not read
    // The version read; `settled`: its signature was settled before a read
    // that gave these bytes, so a file that still has it holds them.
    zelk::FileSignature signature;
    bool settled = false;
};

Document::Document(const QString &name) : m_name(name) {}

Document::~Document()
{
    // Ended by whoever started it (the derived view's reader is gone by
    // now); joined all the same rather than left running.
    takeReadAhead();
}

void Document::readAhead()
{
    if (isLoaded() || m_readAhead)
        return;
    const QString file = path();
    if (file.isEmpty())
        return;
    auto ahead = std::make_shared<ReadAhead>();
    ReadAhead *into = ahead.get();
    try {
        ahead->thread = std::thread([this, file, into] {
            // A version the store holds already is taken from there.
            zelk::FileSignature signature;
            if (!zelk::FileSignature::ofRegularFile(file, &signature)
                || tableStore().find(file, typeid(*this), signature))
                return;
            const std::int64_t takenAt = zelk::FileSignature::now();
            if (!readWithSignature(file, &into->bytes, &signature))
                return;
            into->tables = readContent(into->bytes);
            into->signature = signature;
            into->settled = signature.settledBefore(takenAt);
            if (into->settled || !into->tables)
                return;
            // A file written just now (the host copies it as the page asks
            // for it): once its signature is settled, the same bytes read
            // again tie what was read to that signature. load() then takes
            // it on the signature alone instead of reading the whole file
            // on its own thread to compare.
            zelk::waitUntilSettled(file);
            const std::int64_t againAt = zelk::FileSignature::now();
            QByteArray again;
            zelk::FileSignature now;
            if (readWithSignature(file, &again, &now) && now.settledBefore(againAt) && again == into->bytes) {
                into->signature = now;
                into->settled = true;
            }
        });
    } catch (const std::system_error &) {
        return;   // no thread: load() reads the file itself
    }
    m_readAhead = std::move(ahead);
}

std::shared_ptr<Document::ReadAhead> Document::takeReadAhead()
{
    std::shared_ptr<ReadAhead> ahead = std::move(m_readAhead);
    if (ahead && ahead->thread.joinable())
        ahead->thread.join();
    return ahead;
}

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

std::shared_ptr<const Document::Tables> Document::readStream(QXmlStreamReader &xml) const
{
    xml.setNamespaceProcessing(false);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    if (!xml.isStartElement() || xml.qualifiedName() != expectedTag())
        return nullptr;
    std::shared_ptr<const Tables> tables = read(xml);
    // The rest must be well-formed too, as for a whole document.
    while (!xml.atEnd())
        xml.readNext();
    return xml.hasError() ? nullptr : tables;
}

std::shared_ptr<const Document::Tables> Document::readPlain(const QByteArray &) const
{
    return nullptr;
}

std::shared_ptr<const Document::Tables> Document::readContent(const QByteArray &bytes,
                                                              Reader reader) const
{
    if (reader != Reader::Stream) {
        if (std::shared_ptr<const Tables> tables = readPlain(bytes))
            return tables;
        if (reader == Reader::Plain)
            return nullptr;
    }
    // Refused as parseContent refuses it.
    if (tooDeepLine(bytes) > 0)
        return nullptr;
    if (declaresWindows1252(bytes) && isAscii(bytes)) {
        // ASCII bytes read the same in every encoding that keeps ASCII, so
        // they are parsed as text, without the code page's decoder (a
        // third of a large list's parse); should that parse fail, the bytes
        // are parsed as below.
        QXmlStreamReader xml(QString::fromLatin1(bytes));
        if (std::shared_ptr<const Tables> tables = readStream(xml))
            return tables;
    }
    {
        QXmlStreamReader xml(bytes);
        if (std::shared_ptr<const Tables> tables = readStream(xml))
            return tables;
    }
    // 8-bit files written without a declaration: read them as windows-1252
    // rather than refusing them as broken UTF-8 (as parseContent does).
    if (encodingIsDeclared(bytes) || isValidUtf8(bytes))
        return nullptr;
    QXmlStreamReader xml(decodeWindows1252(bytes));
    return readStream(xml);
}

bool Document::load()
{
    if (isLoaded())
        return true;
    const QString file = path();
    if (file.isEmpty())
        return false;
    const std::shared_ptr<ReadAhead> ahead = takeReadAhead();
    // A version read already (by this library's views) is taken as read.
    zelk::FileSignature signature;
    if (!zelk::FileSignature::ofRegularFile(file, &signature))
        return false;
    std::shared_ptr<const Tables> tables = tableStore().find(file, typeid(*this), signature);
    if (!tables && ahead && ahead->tables && ahead->settled && ahead->signature == signature) {
        // The version the read ahead read, settled: no change since could
        // have kept the signature.
        tables = ahead->tables;
        tableStore().keep(file, typeid(*this), signature, true, tables);
    }
    if (!tables) {
        const std::int64_t takenAt = zelk::FileSignature::now();
        QByteArray bytes;
        if (!readWithSignature(file, &bytes, &signature))
            return false;
        // What the read ahead made of the same bytes is what they give.
        tables = ahead && ahead->tables && ahead->bytes == bytes ? ahead->tables : readContent(bytes);
        if (!tables)
            return false;
        tableStore().keep(file, typeid(*this), signature, signature.settledBefore(takenAt), tables);
    }
    adopt(std::move(tables));
    m_loaded = true;
    return true;
}

bool Document::loadContent(const QByteArray &bytes, Reader reader)
{
    if (isLoaded())
        return true;
    if (!m_nameUsable)
        return false;
    std::shared_ptr<const Tables> tables = readContent(bytes, reader);
    if (!tables)
        return false;
    adopt(std::move(tables));
    m_loaded = true;
    return true;
}
