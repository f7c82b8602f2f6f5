#pragma once
// The frame every input module file shares, whichever plug-in wrote it:
// Latin-1 text, one LF after every line; lines above the first header; a
// [System] section whose Module, Name and ConfigTool keys say what the file
// is and who owns it; the input sections (one plug-in's records, read and
// written by that plug-in's codec); and sections nobody here understands.
// What a reader does not understand is kept and written back: the lines
// above the first header, the other lines of [System] and the unknown
// sections. A save replaces the file atomically.
//
// ModuleFile<Codec> is the whole file of one input plug-in. A codec says:
//   using Record = ...;                       // one input
//   static constexpr HeaderRule kHeaderRule;  // the plug-in's reader rule
//   static QString defaultConfigTool();       // ConfigTool of a new module
//   static QLatin1String moduleWord();        // written as Module
//   struct Reader {                           // one per read (a callee
//                                             // may hand one in)
//       // Optional: sections come with their body only (see
//       // ModuleFrame::SectionLines).
//       static constexpr bool kWalksLines = true;
//       // Takes the input section s into records; false when s is no
//       // input section of this plug-in (it is then kept as it was).
//       bool read(const Latin1Section &s,
//                 std::vector<std::unique_ptr<Record>> &records);
//       // Optional, with kWalksLines: a large file's sections are read
//       // in chunks on several threads, each chunk by a reader made by
//       // chunkReader() of the reader handed in. read() must then change
//       // nothing outside its reader and records (what it looks up, it
//       // only reads), and a reader that reports what it read keeps its
//       // reports until flushReports(), which the frame calls for each
//       // chunk's reader in file order once all are read.
//       Reader chunkReader() const;
//       void flushReports();
//   };
//   static void write(QByteArray &out, QList<const Record *> records);

#include "files/chunks.h"
#include "modulenames.h"
#include "sections.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class IGetDocuments;

namespace zelk {

// The bytes without a leading UTF-8 byte-order mark (an editor's; the
// writer does not write it back), nor the blank lines before it.
QByteArrayView withoutByteOrderMark(QByteArrayView bytes);
// Whether the file starts with a UTF-8 byte-order mark (blank lines apart).
bool startsWithByteOrderMark(const QString &path);
// The same of a file's bytes (only its first kByteOrderMarkHead are looked at).
constexpr qsizetype kByteOrderMarkHead = 4096;
bool startsWithByteOrderMark(QByteArrayView bytes);

// Appends a value of a key line for a file read with `rule`: under the
// bracket-pair rule "["s before the value's last "]" become "?" (or the line
// would read as a header); under the leading-bracket rule a key line is
// never a header and brackets stay. Line feeds and carriage returns ending
// the value become "?" under both.
void appendKeyValue(QByteArray &out, QStringView value, HeaderRule rule);

// Whether a section name names [System] as the profile functions find it:
// blanks around it and letter case do not count.
bool isSystemSection(QLatin1String sectionName);

// "Input_" and the number with at least four characters (as "%04d" writes
// it): the section name of an input of every input plug-in.
QString inputSectionName(int number);

// The room lines take when each is written with its line feed, one byte a
// character (a record's kept lines in its writer's room).
qsizetype linesRoom(const QStringList &lines);

// The documents through which an input plug-in's records look instance
// types up: one for all records of the plug-in (Record is its cInput), set
// by the page and reset by the page that set it when that page goes. Null:
// no look-up.
template<class Record>
class InputRecordDocuments
{
public:
    static void setDocuments(IGetDocuments *documents) { s_documents = documents; }
    static IGetDocuments *documents() { return s_documents; }

private:
    static inline IGetDocuments *s_documents = nullptr;
};

// The input number of a section name holding "Input_" and digits; -1 when
// it holds none (the device-input plug-in's rule, which also serves readers
// that want only each input's number and Name).
int inputNumberOfSection(QLatin1String sectionName);

// Inputs in the order every input plug-in writes them: ascending name
// (UTF-16 code units), inputs of one name in their given order. A list in
// order already (a file this writer wrote) is left as it is.
template<class Record>
void sortInputsByName(QList<const Record *> &inputs)
{
    const auto byName = [](const Record *a, const Record *b) { return a->name < b->name; };
    if (!std::is_sorted(inputs.begin(), inputs.end(), byName))
        std::stable_sort(inputs.begin(), inputs.end(), byName);
}

// Records a chunk of a long list written on several threads takes at least
// (writeRecords).
constexpr qsizetype kRecordsPerWriteChunk = 512;

// Appends records to out one after the other, each written by
// write(record, at) (which returns where it ended) into at most
// room(record) bytes at `at`. A long list is written in chunks on several
// threads, each chunk into its own part of out, and the parts are then
// closed up: the bytes are those of writing the records in turn. write
// and room must only read the records (and what they name).
template<class Record, class Room, class Write>
void writeRecords(QByteArray &out, const QList<const Record *> &records, Room room, Write write)
{
    const qsizetype count = records.size();
    const int chunks = std::max(1, chunkCount(count, kRecordsPerWriteChunk));
    const auto first = [&](int c) { return count * c / chunks; };
    std::vector<qsizetype> start(size_t(chunks) + 1, 0);
    for (int c = 0; c < chunks; ++c) {
        qsizetype bytes = 0;
        for (qsizetype i = first(c); i < first(c + 1); ++i)
            bytes += room(*records.at(i));
        start[size_t(c) + 1] = start[size_t(c)] + bytes;
    }
    const qsizetype old = out.size();
    out.resize(old + start.back());
    char *const base = out.data() + old;
    std::vector<char *> ends(size_t(chunks), nullptr);
    runChunks(chunks, [&](int c) {
        char *at = base + start[size_t(c)];
        for (qsizetype i = first(c); i < first(c + 1); ++i)
            at = write(*records.at(i), at);
        ends[size_t(c)] = at;
    });
    char *at = ends.front();
    for (int c = 1; c < chunks; ++c) {
        const char *from = base + start[size_t(c)];
        const size_t bytes = size_t(ends[size_t(c)] - from);
        std::memmove(at, from, bytes);
        at += bytes;
    }
    out.truncate(at - out.constData());
}

// The start of every codec's reading of a section: false for a section
// that is no input section (its name holds no "Input_" and digits; the
// frame keeps it as read); an input section without key lines is dropped
// (true, nothing made); any other is made by make(number) and appended.
template<class Record, class Make>
bool readInputSection(const Latin1Section &s, std::vector<std::unique_ptr<Record>> &records,
                      Make make)
{
    const int number = inputNumberOfSection(s.name);
    if (number < 0)
        return false;
    if (s.hasKeys)
        records.push_back(make(number));
    return true;
}

// The lines of an input section as every codec takes them: comment lines
// into comments, key lines into keys (keys.take(key, value) says whether
// it knows the key), the key lines it does not know into others, as read.
template<class Keys>
void takeSectionLines(const Latin1Section &s, Keys &keys, QStringList &comments,
                      QStringList &others)
{
    const auto take = [&](const Latin1Line &l) {
        if (l.comment)
            comments.append(l.raw.toString());
        else if (!keys.take(l.key, l.value))
            others.append(l.raw.toString());
    };
    // A reader that walks the lines itself gets its sections unsplit.
    if (s.lines.empty())
        forEachLine(s.body, take);
    else
        std::for_each(s.lines.begin(), s.lines.end(), take);
}

class ModuleFrame
{
public:
    QString name;         // [System] Name: the display name
    QString configTool;   // [System] ConfigTool; the writer writes this value
    QString moduleValue;  // [System] Module as read
    bool hasModule = false;  // [System] has a Module line
    bool db = false;      // Module ended in "db"; written back after the word
    QStringList preamble;     // lines above the first header
    QStringList systemLines;  // other lines of [System] (comments, other keys)
    QList<QStringList> otherSections;  // header line first, as read

    // Whether the sections offered to a reader come with their lines split
    // (Latin1Section::lines) or only with their body, which the reader
    // walks itself (forEachLine).
    enum class SectionLines { Split, Unsplit };

    // Replaces the frame with the file's. Every section that is neither
    // [System] nor above the first header is offered to `section`; one it
    // does not take is kept in otherSections. [System] is found, and its
    // keys read, as the profile functions read them: names ignore letter
    // case and surrounding blanks, values are trimmed, the first key wins.
    void parseFrame(QByteArrayView bytes, HeaderRule rule,
                    const std::function<bool(const Latin1Section &)> &section,
                    SectionLines lines = SectionLines::Split);
    // parseFrame in two steps, for readers that take the sections apart
    // from the frame: the sections parseFrame would offer, in file order
    // with their lines unsplit, into offered (views into bytes); then those
    // the readers did not take (taken[i] zero) kept in otherSections as
    // parseFrame keeps them.
    void collectFrame(QByteArrayView bytes, HeaderRule rule,
                      std::vector<Latin1Section> &offered);
    void keepSections(const std::vector<Latin1Section> &offered, const std::vector<char> &taken);
    // The lines above the first header and [System] with Module (the word,
    // "db" when db is set), Name and ConfigTool, then its other lines. The
    // values are written so that the file's header rule reads them back
    // (appendKeyValue).
    void writeHead(QByteArray &out, QLatin1String moduleWord,
                   HeaderRule rule = HeaderRule::BracketPair) const;
    // The parts of the head, for a flavour that writes [System] in its own
    // order: the lines above the first header, and the other lines of
    // [System] as read.
    void writePreamble(QByteArray &out) const;
    void writeSystemLines(QByteArray &out) const;
    // The unknown sections, as read.
    void writeTail(QByteArray &out) const;

    // The file's bytes; false (bytes untouched) when it cannot be read.
    static bool readFile(const QString &path, QByteArray *bytes);
    // The file's bytes handed to `use`, read into a buffer the thread
    // keeps (valid during the call only); false (use not called, a debug
    // line as readFile's) when it cannot be read.
    static bool readFileInto(const QString &path,
                             const std::function<void(const QByteArray &)> &use);
    // Replaces the file atomically with bytes; false when it cannot be
    // written (the old file then stays as it was).
    static bool saveFile(const QString &path, const QByteArray &bytes);
    // The same without a debug line: `error` says why it failed.
    static bool readFile(const QString &path, QByteArray *bytes, QString *error);
    static bool saveFile(const QString &path, const QByteArray &bytes, QString *error);
};

template<class Codec>
class ModuleFile : public ModuleFrame
{
public:
    using Record = typename Codec::Record;

    // A new module: no inputs, the plug-in's ConfigTool, no "db".
    ModuleFile() { configTool = Codec::defaultConfigTool(); }
    ModuleFile(ModuleFile &&) = default;
    ModuleFile &operator=(ModuleFile &&) = default;
    ~ModuleFile() = default;

    // Sections a chunk of a file read on several threads takes at least.
    static constexpr qsizetype kSectionsPerChunk = 256;

    // Replaces the content with the file's, read by the given reader (what
    // a codec's reader needs beside the bytes, such as the documents it
    // looks inputs up in). A reader that reads in chunks reads a file of
    // many sections on several threads; what it reads, and what it
    // reports, is the same, in the same order.
    void parse(const QByteArray &bytes, typename Codec::Reader reader = {})
    {
        using Reader = typename Codec::Reader;
        if constexpr (readsInChunks<Reader>(0)) {
            parseInChunks(bytes, std::move(reader), 0);
        } else {
            inputs.clear();
            parseFrame(
                bytes, Codec::kHeaderRule,
                [&](const Latin1Section &s) { return reader.read(s, inputs); },
                walksLines<Reader>(0) ? SectionLines::Unsplit : SectionLines::Split);
        }
    }
    // The same with the sections read in `chunks` chunks (0: as many as
    // suit the file and the machine; 1: in turn on this thread), for a
    // reader that reads in chunks.
    void parseInChunks(const QByteArray &bytes, typename Codec::Reader reader, int chunks)
    {
        using Reader = typename Codec::Reader;
        inputs.clear();
        std::vector<Latin1Section> offered;
        collectFrame(bytes, Codec::kHeaderRule, offered);
        const qsizetype count = qsizetype(offered.size());
        if (chunks <= 0)
            chunks = chunkCount(count, kSectionsPerChunk);
        chunks = int(std::max<qsizetype>(1, std::min<qsizetype>(chunks, count)));
        std::vector<char> taken(offered.size(), 0);
        std::vector<Reader> readers;
        readers.reserve(size_t(chunks));
        readers.push_back(std::move(reader));
        for (int c = 1; c < chunks; ++c)
            readers.push_back(readers.front().chunkReader());
        std::vector<std::vector<std::unique_ptr<Record>>> parts;
        parts.resize(size_t(chunks));
        runChunks(chunks, [&](int c) {
            const qsizetype from = count * c / chunks;
            const qsizetype to = count * (c + 1) / chunks;
            for (qsizetype i = from; i < to; ++i)
                taken[size_t(i)] = readers[size_t(c)].read(offered[size_t(i)], parts[size_t(c)]);
        });
        size_t total = 0;
        for (const auto &part : parts)
            total += part.size();
        inputs.reserve(total);
        for (size_t c = 0; c < parts.size(); ++c) {
            for (auto &record : parts[c])
                inputs.push_back(std::move(record));
            readers[c].flushReports();
        }
        keepSections(offered, taken);
    }
    // Reads the file; false (content unchanged) when it cannot be read.
    bool load(const QString &path, typename Codec::Reader reader = {})
    {
        return readFileInto(path, [&](const QByteArray &bytes) { parse(bytes, std::move(reader)); });
    }

    // The file's bytes with the inputs held here, or with inputs held
    // elsewhere (the codec orders them).
    QByteArray toBytes() const { return toBytes(inputList()); }
    QByteArray toBytes(QList<const Record *> records) const
    {
        QByteArray out;
        out.reserve(1024);
        writeHead(out, Codec::moduleWord(), Codec::kHeaderRule);
        Codec::write(out, std::move(records));
        writeTail(out);
        return out;
    }
    bool save(const QString &path) const { return save(path, inputList()); }
    bool save(const QString &path, const QList<const Record *> &records) const
    {
        return saveFile(path, toBytes(records));
    }

    QList<const Record *> inputList() const
    {
        QList<const Record *> list;
        list.reserve(qsizetype(inputs.size()));
        for (const auto &input : inputs)
            list.append(input.get());
        return list;
    }
    // Hands the inputs over to the caller; the file keeps the rest.
    std::vector<std::unique_ptr<Record>> takeInputs() { return std::exchange(inputs, {}); }

    std::vector<std::unique_ptr<Record>> inputs;  // file order

private:
    // A reader that says `static constexpr bool kWalksLines = true` takes
    // sections with their lines unsplit.
    template<class Reader>
    static constexpr auto walksLines(int) -> decltype(bool(Reader::kWalksLines))
    {
        return Reader::kWalksLines;
    }
    template<class Reader>
    static constexpr bool walksLines(long)
    {
        return false;
    }
    // A reader that walks its lines and makes readers for chunks.
    template<class Reader>
    static constexpr auto readsInChunks(int)
        -> decltype(std::declval<const Reader &>().chunkReader(),
                    std::declval<Reader &>().flushReports(), bool())
    {
        return walksLines<Reader>(0);
    }
    template<class Reader>
    static constexpr bool readsInChunks(long)
    {
        return false;
    }
};

// What readers of modules of any input plug-in need of an input (the
// process plug-in's module scan): its number and Name. Inputs of a
// section without key lines are skipped; nothing else of an input is read,
// so such a file is only read, never saved.
struct InputName
{
    int number = 0;
    QString name;
};

struct InputNameCodec
{
    using Record = InputName;
    static constexpr HeaderRule kHeaderRule = HeaderRule::BracketPair;
    static QString defaultConfigTool() { return QString(); }
    static QLatin1String moduleWord() { return QLatin1String(); }
    struct Reader
    {
        bool read(const Latin1Section &s, std::vector<std::unique_ptr<InputName>> &records);
    };
};

// Any flavour's module read for its inputs' numbers and Names, each by its
// own header rule: a module whose Module value starts with the
// driver-status word is read again by the leading-bracket rule.
class InputNameFile : public ModuleFile<InputNameCodec>
{
public:
    void parse(const QByteArray &bytes)
    {
        ModuleFile::parse(bytes);
        if (!readAgainByLeadingBracket(bytes))
            return;
        inputs.clear();
        InputNameCodec::Reader reader;
        parseFrame(bytes, HeaderRule::LeadingBracket,
                   [&](const Latin1Section &s) { return reader.read(s, inputs); });
    }
    bool load(const QString &path)
    {
        QByteArray bytes;
        if (!readFile(path, &bytes))
            return false;
        parse(bytes);
        return true;
    }
    // The [System] keys only (name, configTool, moduleValue; preamble and
    // systemLines too), as parse() reads them, by the same header rule: the
    // other sections are cut at their headers and passed over, no input is
    // made and nothing of them is kept (inputs and otherSections empty). For
    // a reader that needs the keys of every module of a folder and the
    // inputs of few (the process page's Block box); such a frame is never
    // written.
    void parseHead(QByteArrayView bytes);
    bool loadHead(const QString &path);

private:
    // After a read by the bracket-pair rule: whether the module is read
    // again by the leading-bracket rule, that is a driver-status module
    // whose file that rule cuts otherwise (a scan of a system's modules
    // reads half of them so).
    bool readAgainByLeadingBracket(QByteArrayView bytes) const
    {
        if (!moduleValue.startsWith(kDriverStatusModuleWord))
            return false;
        const QByteArrayView body = withoutByteOrderMark(bytes);
        return !bracketHeadersLead(QLatin1String(body.data(), body.size()));
    }
};

} // namespace zelk
