#pragma once
// The parsed copy of one profile file, kept by the profile functions.
//
// A file is held as one flat list of lines, and its sections as ranges of
// that list; the lines before the first header form a leading section
// without a name. A line points into the bytes read from disk until it is
// edited; a section gets a list of its own lines the first time it is edited,
// so an edit costs time in the size of its section, never of the file. Each
// line keeps its own line end, so every byte an edit does not touch is
// written back as it was read.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelk::profile_detail {

enum class Eol : uint8_t { None, Lf, CrLf };
enum class LineKind : uint8_t { Blank, Comment, Header, Key };

// Files are held whole in memory; the profile functions refuse files of 4 GB
// and more, so offsets fit 32 bits.
constexpr size_t kMaxFileSize = UINT32_MAX - 1;

struct Line {
    uint32_t off = 0;               // into the source
    uint32_t len = 0;
    uint32_t owned = UINT32_MAX;    // index of an owned text, or none
    Eol eol = Eol::None;
    LineKind kind = LineKind::Blank;
};

struct Section {
    std::string_view name;          // as in the header, blanks trimmed
    uint32_t first = 0, end = 0;    // range of the flat lines, until edited
    std::unique_ptr<std::vector<Line>> own; // its lines once edited
    bool dead = false;
};

// ASCII helpers: the profile functions compare names without regard to
// letter case (A-Z only; other bytes compare as they are).
std::string_view trimBlanks(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);
// A 64-bit content hash fed in pieces; the result does not depend on how
// the bytes are cut into pieces.
class ContentHash {
public:
    void add(std::string_view s);
    uint64_t result() const;
    static uint64_t of(std::string_view s)
    {
        ContentHash h;
        h.add(s);
        return h.result();
    }

private:
    void mix(uint64_t word);
    uint64_t m_h = 0x243f6a8885a308d3ull;
    uint64_t m_size = 0;
    unsigned char m_tail[8] = {};
    size_t m_tailLen = 0;
};

struct NoCaseHash {
    size_t operator()(std::string_view s) const;
};
struct NoCaseEqual {
    bool operator()(std::string_view a, std::string_view b) const { return equalsNoCase(a, b); }
};

class IniFile {
public:
    IniFile();
    explicit IniFile(std::string bytes);
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;

    // Lookups. Names are compared without case, after trimming blanks.
    const Section *findSection(std::string_view name) const;
    const Line *findKey(const Section &section, std::string_view key) const;
    std::string_view lineText(const Line &line) const;
    static std::string_view keyOf(std::string_view text);   // trimmed name before "="
    static std::string_view valueOf(std::string_view text); // trimmed, one pair of quotes off

    std::vector<std::string_view> sectionNames() const;
    std::vector<std::string_view> keyNames(const Section &section) const;

    // Edits; each returns true when the file's text changed.
    bool removeSection(std::string_view name);
    bool removeKey(std::string_view section, std::string_view key);
    bool setValue(std::string_view section, std::string_view key, std::string_view value);

    std::string serialize() const;
    // Hands the file's bytes to sink in chunks of about chunk bytes; stops
    // and returns false when sink does.
    bool writeTo(const std::function<bool(std::string_view)> &sink, size_t chunk = 256 * 1024) const;
    const std::string &source() const { return m_source; }

private:
    struct Span {
        const Line *begin;
        const Line *end;
    };
    Span linesOf(const Section &s) const;
    std::vector<Line> &materialize(Section &s);
    Section *mutableSection(std::string_view name);
    Line *lastLine();
    Eol style() const;
    Line ownedLine(std::string text);
    void buildIndex() const;

    std::string m_source;
    std::vector<Line> m_lines;
    std::vector<Section> m_sections;         // [0] is the leading section
    std::deque<std::string> m_texts;         // owned line texts and new section names
    // name -> first live section of that name; built on first use
    mutable std::unordered_map<std::string_view, uint32_t, NoCaseHash, NoCaseEqual> m_index;
    mutable bool m_indexed = false;
    size_t m_extra = 0;
};

} // namespace zelk::profile_detail
