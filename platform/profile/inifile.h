#pragma once
// The parsed copy of one profile file, kept by the profile functions.
//
// A file is held as the bytes read from disk and its sections as ranges of
// those bytes; the lines before the first header form a leading section
// without a name. Reading a file only finds its headers: the lines of a
// section are looked at when it is read, and a section gets a list of its
// own lines the first time it is edited, so an edit costs time in the size
// of its section, never of the file. Each line keeps its own line end, so
// every byte an edit does not touch is written back as it was read; runs of
// lines that lie next to each other in memory are written as one piece.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelk::profile_detail {

enum class Eol : uint8_t { None, Lf, CrLf };
enum class LineKind : uint8_t { Blank, Comment, Header, Key };

// Files are held whole in memory; the profile functions refuse files of 4 GB
// and more, so lengths fit 32 bits.
constexpr size_t kMaxFileSize = UINT32_MAX - 1;

// A line's text, without its line end. It points into the bytes read from
// disk, or into the file's store of added texts; either stays where it is
// for the life of the file.
struct Line {
    const char *text = nullptr;
    uint32_t len = 0;
    Eol eol = Eol::None;
    LineKind kind = LineKind::Blank;
    std::string_view view() const { return std::string_view(text, len); }
};

// Small (48 bytes), as files hold thousands and every pass over them reads
// them all.
struct Section {
    std::string_view name;          // as in the header, blanks trimmed
    // Until edited, its bytes: [begin, end) of the bytes read from disk, or
    // of the block of appended sections `block` points at when not null.
    const char *block = nullptr;
    std::unique_ptr<std::vector<Line>> own;   // its lines once edited
    uint32_t begin = 0, end = 0;
    uint32_t tag = 0;               // hash of the name, for the index
    bool edited = false;            // own is set
    bool dead = false;
};
static_assert(sizeof(void *) != 8 || sizeof(Section) == 48, "sections stay small");

// The sections of a file in chunks that never move: adding sections never
// copies or moves the ones there, and the chunks are small enough for the
// allocator to hand out memory it has used before.
class SectionList {
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Section &operator[](size_t i) { return m_chunks[i >> kShift][i & kMask]; }
    const Section &operator[](size_t i) const { return m_chunks[i >> kShift][i & kMask]; }
    Section &back() { return (*this)[m_size - 1]; }
    const Section &back() const { return (*this)[m_size - 1]; }
    Section &emplace_back()
    {
        if ((m_size & kMask) == 0) {
            if ((m_size >> kShift) == m_chunks.size()) {
                m_chunks.emplace_back();
                m_chunks.back().reserve(kChunk);
            }
        }
        ++m_size;
        return m_chunks[(m_size - 1) >> kShift].emplace_back();
    }
    // Drops the sections from n on.
    void truncate(size_t n)
    {
        for (; m_size > n; --m_size)
            m_chunks[(m_size - 1) >> kShift].pop_back();
    }

    template <class Self, class S>
    class Iter {
    public:
        Iter(Self *list, size_t i) : m_list(list), m_i(i) {}
        S &operator*() const { return (*m_list)[m_i]; }
        Iter &operator++()
        {
            ++m_i;
            return *this;
        }
        bool operator!=(const Iter &o) const { return m_i != o.m_i; }

    private:
        Self *m_list;
        size_t m_i;
    };
    Iter<const SectionList, const Section> begin() const { return {this, 0}; }
    Iter<const SectionList, const Section> end() const { return {this, m_size}; }

private:
    static constexpr size_t kShift = 10;   // 1024 sections (48 KB) a chunk
    static constexpr size_t kChunk = size_t(1) << kShift;
    static constexpr size_t kMask = kChunk - 1;
    std::vector<std::vector<Section>> m_chunks;   // each reserved to kChunk
    size_t m_size = 0;
};

// Texts added by edits, kept in blocks that never move, so lines and names
// can point at them. Each text is followed by its line end (or two spare
// bytes), so that a writer may look two bytes past any text.
class TextStore {
public:
    std::string_view add(std::string_view a, std::string_view b = {}, std::string_view c = {},
                         std::string_view tail = {});
    // Room for n bytes the caller writes (two spare bytes after them).
    char *room(size_t n);

private:
    // At least `need` bytes free at m_free (a new block when the last is full).
    void makeRoom(size_t need);

    std::vector<std::unique_ptr<char[]>> m_blocks;
    char *m_free = nullptr;
    size_t m_room = 0;
    size_t m_nextBlock = 4096;
};

// ASCII helpers: the profile functions compare names without regard to
// letter case (A-Z only; other bytes compare as they are).
std::string_view trimBlanks(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
// A hash of a name that ignores ASCII letter case.
uint64_t hashNoCase(std::string_view s);

// Whole sections given as text, read as a file's are (its headers found,
// nothing else looked at), ready to be appended to a file
// (IniFile::appendSections). Reading one touches no file, so several may
// be read at once on other threads.
struct SectionsText {
    std::unique_ptr<std::string> text;
    std::vector<Section> sections;   // their names and bytes in *text
    // It begins with a header line, ends with a line end and names no
    // section with an empty name.
    bool wellFormed = false;
};

class IniFile {
public:
    IniFile();
    explicit IniFile(std::string bytes);
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // Lookups. Names are compared without case, after trimming blanks.
    const Section *findSection(std::string_view name) const;
    // The text of the section's first line with that key; null when none.
    std::optional<std::string_view> findKey(const Section &section, std::string_view key) const;
    static std::string_view keyOf(std::string_view text);   // trimmed name before "="
    static std::string_view valueOf(std::string_view text); // trimmed, one pair of quotes off
    static std::string_view rawValueOf(std::string_view text); // trimmed, quotes kept

    std::vector<std::string_view> sectionNames() const;
    std::vector<std::string_view> keyNames(const Section &section) const;

    // Edits; each returns true when the file's text changed.
    bool removeSection(std::string_view name);
    bool removeKey(std::string_view section, std::string_view key);
    bool setValue(std::string_view section, std::string_view key, std::string_view value);
    // setValue for each key in turn, the section looked up once.
    struct KeyValue {
        std::string_view key, value;
    };
    bool setValues(std::string_view section, const KeyValue *keys, size_t count);
    // Appends whole sections given as text after the file's last line (which
    // gets a line end in the file's style first, as when setValue adds a
    // section): the file then reads as the same bytes read afresh would. The
    // text must begin with a header line, end with a line end, and name in
    // its headers only sections the file does not have, each once; when it
    // does not, nothing changes and false is returned. On success the text
    // is taken (left empty). A writer that forms each section as setValues
    // would form it (lineEnd()) thus writes the same bytes in one step.
    bool appendSections(std::string &text);
    static SectionsText readSections(std::string text);
    // The texts appended in turn, as one step: all of them (each then
    // taken, left empty), or none when one is not well formed or a name
    // is not new (then nothing changes).
    bool appendSections(SectionsText *texts, size_t count);
    // The line end new lines get: that of the file's first line end, CR LF
    // when it has none.
    std::string_view lineEnd() const;

    std::string serialize() const;
    // Hands the file's bytes to sink in chunks of about chunk bytes; stops
    // and returns false when sink does. With keep, every part handed over
    // stays valid while this file is unchanged and *keep lives (short
    // pieces are copied there), so they can be written in one go.
    bool writeTo(const std::function<bool(std::string_view)> &sink, size_t chunk = 256 * 1024,
                 std::deque<std::string> *keep = nullptr) const;
    const std::string &source() const { return m_source; }

private:
    template <class F>
    size_t scanLines(const Section &s, F &&f) const;
    std::vector<Line> &materialize(Section &s);
    Section *mutableSection(std::string_view name);
    // The number of the first live section of that name; 0 for none.
    uint32_t sectionIndex(std::string_view name) const;
    bool hasLines(const Section &s) const;
    // The last section holding lines among the first `before` ones.
    const Section *lastWithLines(size_t before = SIZE_MAX) const;
    void endLastLine(Eol eol, size_t before = SIZE_MAX);
    Eol style() const;
    Line addedLine(std::string_view a, std::string_view b, std::string_view c, Eol eol);
    bool setInSection(Section &s, std::string_view key, std::string_view value, Eol eolStyle);
    bool addSection(std::string_view section, const KeyValue *keys, size_t count, Eol eolStyle);
    bool namesAreNew(size_t first) const;

    // The section index: an open-addressing table (linear probing) of
    // slots holding a name's 32-bit hash (high half) and the index of the
    // first live section of that name (low half; 0, the leading section,
    // marks a free slot). Built on first use.
    static uint32_t tagOf(std::string_view name);
    size_t indexSlot(std::string_view name, uint32_t tag) const;
    void indexInsert(uint32_t tag, uint32_t section) const;
    void indexErase(size_t slot);
    void indexGrow(size_t capacity) const;
    void buildIndex() const;

    // Where a section's bytes begin until it is edited.
    const char *bytesOf(const Section &s) const
    {
        return (s.block ? s.block : m_source.data()) + s.begin;
    }

    std::string m_source;
    std::vector<std::unique_ptr<std::string>> m_appended;   // blocks of appended sections
    SectionList m_sections;                  // [0] is the leading section
    TextStore m_texts;                       // edited line texts and new section names
    mutable std::vector<uint64_t> m_slots;
    mutable size_t m_slotsUsed = 0;
    mutable bool m_indexed = false;
    mutable uint32_t m_lastFound = 0;        // the section found last, 0 for none
    size_t m_extra = 0;
};

} // namespace zelk::profile_detail
