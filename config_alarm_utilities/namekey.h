#pragma once
// A text as the key of a QHash or QSet, hashed by a plain multiply-and-mix
// over its UTF-16 code units, eight bytes at a time. The editors look names
// up by the thousand while making processes; Qt's own string hash, strong
// as it is, costs several times more per call there, and the names come
// from the user's own configuration files.

#include <QHashFunctions>
#include <QString>

#include <cstdint>
#include <cstring>

namespace zelk {

struct NameKey
{
    QString text;

    NameKey() = default;
    NameKey(const QString &t) : text(t) {}          // NOLINT: implicit on purpose
    NameKey(QString &&t) : text(std::move(t)) {}    // NOLINT

    friend bool operator==(const NameKey &a, const NameKey &b) noexcept { return a.text == b.text; }
    friend bool operator!=(const NameKey &a, const NameKey &b) noexcept { return !(a == b); }
};

inline size_t qHash(const NameKey &key, size_t seed = 0) noexcept
{
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        return h ^ (h >> 29);
    };
    const char *p = reinterpret_cast<const char *>(key.text.constData());
    size_t n = size_t(key.text.size()) * 2;
    uint64_t h = 0x243f6a8885a308d3ull ^ uint64_t(seed) ^ n;
    for (; n >= 8; n -= 8, p += 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = mix(h, w);
    }
    if (n > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = mix(h, w);
    }
    h *= 0xff51afd7ed558ccdull;
    return size_t(h ^ (h >> 32));
}

} // namespace zelk
