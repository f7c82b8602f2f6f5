#pragma once
// The parsed copy of one profile file, kept by the profile functions.
//
// A file is held as its sections, each a list of lines; the lines before the
// first header form a leading section without a name. An unchanged line
// points into the bytes read from disk; an edited line holds its own text.
// Each line keeps its own line end, so an edit changes only what it touches
// and every other byte is written back as it was read.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace zelk::profile_detail {

enum class Eol : uint8_t { None, Lf, CrLf };
enum class LineKind : uint8_t { Blank, Comment, Header, Key };

struct Line {
    size_t off = 0;       // into IniFile::source, when own is unused
    size_t len = 0;
    bool owned = false;
    Eol eol = Eol::None;
    LineKind kind = LineKind::Blank;
    std::string own;
};

struct Section {
    std::string name;     // as written in the header, blanks trimmed
    std::vector<Line> lines; // lines[0] is the header (not for the leading section)
    bool dead = false;
};

// ASCII helpers: the profile functions compare names without regard to
// letter case (A-Z only; other bytes compare as they are).
std::string_view trimBlanks(std::string_view s);
std::string lowerAscii(std::string_view s);
bool equalsNoCase(std::string_view a, std::string_view b);

class IniFile {
public:
    IniFile() = default;
    explicit IniFile(std::string bytes);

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
    size_t estimatedSize() const { return m_source.size() + m_extra; }
    const std::string &source() const { return m_source; }

private:
    Section *sectionFor(std::string_view name);
    Line *lastLine();
    Line makeLine(std::string text) const;
    void indexSection(size_t i);

    std::string m_source;
    std::vector<Section> m_sections; // [0] is the leading section
    std::unordered_map<std::string, std::vector<size_t>> m_index; // lower name -> live sections, in order
    Eol m_style = Eol::CrLf;
    size_t m_extra = 0;
};

} // namespace zelk::profile_detail
