#include "latin1text.h"

namespace zelk {

char *writeLatin1(char *room, QStringView text)
{
    const char16_t *src = text.utf16();
    for (qsizetype i = 0; i < text.size(); ++i)
        room[i] = src[i] < 0x100 && src[i] != u'\n' ? char(src[i]) : '?';
    return room + text.size();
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

void appendLatin1(QByteArray &out, QStringView text)
{
    const qsizetype old = out.size();
    out.resize(old + text.size());
    writeLatin1(out.data() + old, text);
}

void appendLatin1Value(QByteArray &out, QStringView text)
{
    const qsizetype old = out.size();
    out.resize(old + text.size());
    char *const start = out.data() + old;
    keepKeyLine(start, writeLatin1(start, text));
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
