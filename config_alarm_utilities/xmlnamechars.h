#pragma once
// The ASCII characters of an XML name that the list-file editor reads and
// the XML writer puts down as they are: letters and "_" may start a name,
// and digits, "-" and "." may also stand in one. ":" is not among them (a
// prefixed name takes the longer ways of both), nor is any character from
// 128 on.

#include <QStringView>

#include <array>
#include <cstddef>

namespace zelk {
namespace xmlnamechars {

enum : unsigned char { kStart = 1, kInName = 2 };

// kStart and kInName by character, for the 128 ASCII characters.
inline constexpr std::array<unsigned char, 128> kTable = [] {
    std::array<unsigned char, 128> t{};
    for (int c = 0; c < 128; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
        const bool inName = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        t[std::size_t(c)] = static_cast<unsigned char>((start ? kStart : 0) | (inName ? kInName : 0));
    }
    return t;
}();

inline bool isStart(char16_t c)
{
    return c < 128 && (kTable[c] & kStart);
}

inline bool isInName(char16_t c)
{
    return c < 128 && (kTable[c] & kInName);
}

// A name of these characters alone (not empty).
inline bool isPlainName(QStringView name)
{
    if (name.isEmpty() || !isStart(name.front().unicode()))
        return false;
    for (qsizetype i = 1; i < name.size(); ++i) {
        if (!isInName(name[i].unicode()))
            return false;
    }
    return true;
}

} // namespace xmlnamechars
} // namespace zelk
