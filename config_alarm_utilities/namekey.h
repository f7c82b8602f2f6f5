#pragma once
// A text as the key of a QHash or QSet, hashed by a plain multiply-and-mix
// over its UTF-16 code units, eight bytes at a time, the hash kept in the
// key. The editors look names up by the thousand while making processes;
// Qt's own string hash, strong as it is, costs several times more per call
// there, and the names come from the user's own configuration files.

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>

namespace zelk {

// The plain hash of a name's UTF-16 code units (NameKey).
inline size_t nameHash(QStringView text, size_t seed = 0) noexcept
{
    const auto mix = [](uint64_t h, uint64_t w) {
        h = (h ^ w) * 0x9e3779b97f4a7c15ull;
        return h ^ (h >> 29);
    };
    const char *p = reinterpret_cast<const char *>(text.utf16());
    size_t n = size_t(text.size()) * 2;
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

// The seed of the hashes keys keep: the process's own (QHashSeed, random
// unless QT_HASH_SEED fixes it), so names that collide cannot be made up in
// advance to slow the look-ups down.
inline size_t nameKeySeed() noexcept
{
    static const size_t seed = size_t(QHashSeed::globalSeed());
    return seed;
}

// A key keeps the hash of its text, taken when it is made: a table grows
// without reading its keys' texts again, and keys of other hashes are told
// apart without reading them. `text` is not to be changed afterwards.
struct NameKey
{
    QString text;
    size_t hash = nameHash(QStringView(), nameKeySeed());

    NameKey() = default;
    NameKey(const QString &t) : text(t), hash(nameHash(t, nameKeySeed())) {}          // NOLINT: implicit on purpose
    NameKey(QString &&t) : text(std::move(t)), hash(nameHash(text, nameKeySeed())) {} // NOLINT

    friend bool operator==(const NameKey &a, const NameKey &b) noexcept
    {
        return a.hash == b.hash && a.text == b.text;
    }
    friend bool operator!=(const NameKey &a, const NameKey &b) noexcept { return !(a == b); }
};

inline size_t qHash(const NameKey &key, size_t seed = 0) noexcept
{
    return key.hash ^ seed;
}

// A section name of proc_def.cfg as the key of a QHash or QSet: found as the
// profile functions find a section, without regard to blanks around the
// name (space, tab, CR, VT, FF) or to ASCII letter case. The text is kept
// as given; nothing is copied to compare or hash it. The hash is kept, and
// seeded, as NameKey keeps it.
struct SectionKey
{
    QString text;
    size_t hash = hashOf(QStringView());

    SectionKey() = default;
    SectionKey(const QString &t) : text(t), hash(hashOf(trimmedOf(t))) {}   // NOLINT: implicit on purpose

    // The name without the blanks around it.
    QStringView trimmed() const { return trimmedOf(text); }
    static QStringView trimmedOf(const QString &text)
    {
        const auto blank = [](char16_t c) {
            return c == u' ' || c == u'\t' || c == u'\r' || c == u'\v' || c == u'\f';
        };
        const char16_t *p = reinterpret_cast<const char16_t *>(text.constData());
        qsizetype b = 0, e = text.size();
        while (b < e && blank(p[b]))
            ++b;
        while (e > b && blank(p[e - 1]))
            --e;
        return QStringView(p + b, e - b);
    }
    static char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

    // The hash of a trimmed name, A-Z taken as a-z.
    static size_t hashOf(QStringView v, size_t seed = nameKeySeed()) noexcept
    {
        const auto mix = [](uint64_t h, uint64_t w) {
            h = (h ^ w) * 0x9e3779b97f4a7c15ull;
            return h ^ (h >> 29);
        };
        const char16_t *p = v.utf16();
        const qsizetype n = v.size();
        uint64_t h = 0x243f6a8885a308d3ull ^ uint64_t(seed) ^ uint64_t(n);
        // Four code units at a time, A-Z made lower case in place: a unit
        // below 0x8000 whose low bits lie in 'A'..'Z' gains 0x20.
        const auto lowerWord = [](uint64_t w) {
            constexpr uint64_t ones = 0x0001000100010001ull;
            const uint64_t low = w & (0x7fff * ones);
            const uint64_t atLeastA = low + (0x8000 - 'A') * ones;
            const uint64_t aboveZ = low + (0x8000 - 'Z' - 1) * ones;
            const uint64_t upper = atLeastA & ~aboveZ & ~w & (0x8000 * ones);
            return w | (upper >> 10);
        };
        qsizetype i = 0;
        for (; i + 4 <= n; i += 4) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            h = mix(h, lowerWord(w));
        }
        if (i < n) {
            uint64_t w = 0;
            for (int k = 0; i + k < n; ++k)
                w |= uint64_t(lower(p[i + k])) << (16 * k);
            h = mix(h, w);
        }
        h *= 0xff51afd7ed558ccdull;
        return size_t(h ^ (h >> 32));
    }

    friend bool operator==(const SectionKey &a, const SectionKey &b) noexcept
    {
        if (a.hash != b.hash)
            return false;
        const QStringView x = a.trimmed(), y = b.trimmed();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (lower(x[i].unicode()) != lower(y[i].unicode()))
                return false;
        }
        return true;
    }
    friend bool operator!=(const SectionKey &a, const SectionKey &b) noexcept { return !(a == b); }
};

inline size_t qHash(const SectionKey &key, size_t seed = 0) noexcept
{
    return key.hash ^ seed;
}

} // namespace zelk
