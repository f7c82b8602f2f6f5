#include "latin1text.h"

#include <QChar>

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zelk {

namespace {

// Text as Latin-1, "?" for characters beyond it and, unless kept, for line
// feeds.
template<bool keepLineFeeds>
char *latin1Into(char *room, QStringView text)
{
    const char16_t *src = text.utf16();
    const qsizetype n = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // Eight characters at a time while none of them is beyond Latin-1 or a
    // line feed (the writers write whole files of such text).
    const __m128i high = _mm_set1_epi16(short(0xff00));
    const __m128i lf = _mm_set1_epi16(keepLineFeeds ? short(0x0100) : short(u'\n'));
    const __m128i zero = _mm_setzero_si128();
    // The last eight characters of a text of eight or more, when plain, go
    // the same way (again over what the loop wrote, with the same bytes).
    const auto eight = [&](qsizetype at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + at));
        const __m128i plain = _mm_and_si128(_mm_cmpeq_epi16(_mm_and_si128(v, high), zero),
                                            _mm_xor_si128(_mm_cmpeq_epi16(v, lf),
                                                          _mm_set1_epi16(-1)));
        if (_mm_movemask_epi8(plain) != 0xffff)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i *>(room + at), _mm_packus_epi16(v, zero));
        return true;
    };
    for (; i + 8 <= n; i += 8) {
        if (!eight(i))
            break;
    }
    if (i < n && i + 8 > n && n >= 8 && eight(n - 8))
        return room + n;
#endif
    for (; i < n; ++i)
        room[i] = src[i] < 0x100 && (keepLineFeeds || src[i] != u'\n') ? char(src[i]) : '?';
    return room + n;
}

} // namespace

char *writeLatin1(char *room, QStringView text)
{
    return latin1Into<false>(room, text);
}

char *writeLatin1Text(char *room, QStringView text)
{
    return latin1Into<true>(room, text);
}

void keepKeyLine(char *start, char *end)
{
    for (char *q = end; q > start && q[-1] == '\r'; --q)
        q[-1] = '?';
    char *close = end;
    while (close > start && close[-1] != ']')
        --close;
    for (char *q = start; q + 1 < close; ++q) {
        if (*q == '[')
            *q = '?';
    }
}

namespace {

// Appends text as Latin-1, then lets keep mend what was written.
void appendMended(QByteArray &out, QStringView text, void (*keep)(char *, char *))
{
    const qsizetype old = out.size();
    out.resize(old + text.size());
    char *const start = out.data() + old;
    char *const end = writeLatin1(start, text);
    if (keep)
        keep(start, end);
}

} // namespace

void appendLatin1(QByteArray &out, QStringView text)
{
    appendMended(out, text, nullptr);
}

void appendLatin1Value(QByteArray &out, QStringView text)
{
    appendMended(out, text, keepKeyLine);
}

namespace {

bool isSpaceByte(char c)
{
    return QChar(char16_t(static_cast<unsigned char>(c))).isSpace();
}

} // namespace

QLatin1String trimmedStart(QLatin1String text)
{
    const char *begin = text.data();
    const char *const end = begin + text.size();
    while (begin < end && isSpaceByte(*begin))
        ++begin;
    return QLatin1String(begin, end - begin);
}

QLatin1String trimmedEnd(QLatin1String text)
{
    const char *const begin = text.data();
    const char *end = begin + text.size();
    while (end > begin && isSpaceByte(end[-1]))
        --end;
    return QLatin1String(begin, end - begin);
}

QLatin1String trimmedText(QLatin1String text)
{
    return trimmedEnd(trimmedStart(text));
}

void keepEnclosedLine(char *start, char *end)
{
    for (char *q = end; q > start && q[-1] == '\r'; --q)
        q[-1] = '?';
    const char *first = start;
    while (first < end && isSpaceByte(*first))
        ++first;
    const char *last = end;
    while (last > first && isSpaceByte(last[-1]))
        --last;
    if (last - first >= 2 && *first == '[' && last[-1] == ']')
        *const_cast<char *>(first) = '?';
}

void appendEnclosedLine(QByteArray &out, QStringView text)
{
    appendMended(out, text, keepEnclosedLine);
}

void appendLatin1LeadingValue(QByteArray &out, QStringView text)
{
    const qsizetype old = out.size();
    out.resize(old + text.size());
    char *const start = out.data() + old;
    char *const end = writeLatin1(start, text);
    for (char *q = end; q > start && q[-1] == '\r'; --q)
        q[-1] = '?';
}

QString SharedTexts::text(QLatin1String latin1)
{
    const qsizetype n = latin1.size();
    if (n == 0)
        return QString(latin1);
    if (m_block.constAllocatedCapacity() - m_block.size < n + 1) {
        // A text longer than a block gets a block of its own size.
        m_block = QArrayDataPointer<char16_t>(
            QTypedArrayData<char16_t>::allocate(std::max(kBlockChars, n + 1)));
    }
    char16_t *const at = m_block.ptr + m_block.size;
    const uchar *const from = reinterpret_cast<const uchar *>(latin1.data());
    for (qsizetype i = 0; i < n; ++i)
        at[i] = from[i];
    at[n] = u'\0';
    m_block.size += n + 1;
    // The text holds its own reference to the block.
    m_block.d->ref();
    return QString(QString::DataPointer(m_block.d, at, n));
}

namespace {

template<class View>
int integerOf(View text)
{
    qint64 plain = 0;
    if (plainInteger(text, plain))
        return int(plain);
    bool ok = false;
    const int v = numberText(text).toInt(&ok, 10);
    return ok ? v : 0;
}

} // namespace

QString numberText(QStringView text)
{
    return text.toString();
}

QString numberText(QLatin1String text)
{
    return QString(text);
}

int parseInteger(QStringView text)
{
    return integerOf(text);
}

int parseInteger(QLatin1String text)
{
    return integerOf(text);
}

} // namespace zelk
