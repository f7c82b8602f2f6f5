#include "refparts.h"

#include <QList>
#include <QStringView>

namespace rosterbook {

namespace {

// The text after the first "=" of a part, up to the next "=" or the end.
QString valueOf(QStringView part)
{
    const qsizetype eq = part.indexOf(u'=');
    if (eq < 0)
        return QString();   // "offset" without "=": taken as an empty offset
    const QStringView rest = part.mid(eq + 1);
    const qsizetype next = rest.indexOf(u'=');
    return (next < 0 ? rest : rest.left(next)).toString();
}

} // namespace

namespace {

// Whether text holds the ASCII word (a plain scan: the words are short and
// a `ref` is a few dozen characters, too short for a search to pay off).
template <qsizetype N>
bool holds(QStringView text, const char (&word)[N])
{
    constexpr qsizetype n = N - 1;
    for (qsizetype i = 0; i + n <= text.size(); ++i) {
        if (text[i].unicode() != char16_t(word[0]))
            continue;
        qsizetype k = 1;
        while (k < n && text[i + k].unicode() == char16_t(word[k]))
            ++k;
        if (k == n)
            return true;
    }
    return false;
}

} // namespace

RefParts splitRef(const QString &ref)
{
    RefParts parts;
    const QStringView all(ref);
    // The form every writer gives, "device=D,offset=O" (D and O without ","
    // or "="), read straight: the same parts as the general reading below.
    if (all.startsWith(u"device=")) {
        const char16_t *const text = all.utf16();
        const qsizetype n = all.size();
        qsizetype i = 7;
        while (i < n && text[i] != u',' && text[i] != u'=')
            ++i;
        const qsizetype comma = i;
        if (i < n && text[i] == u',' && all.mid(i + 1).startsWith(u"offset=")) {
            i += 8;
            const qsizetype offset = i;
            while (i < n && text[i] != u',' && text[i] != u'=')
                ++i;
            if (i == n) {
                parts.device = all.mid(7, comma - 7).toString();
                parts.offset = all.mid(offset).toString();
                return parts;
            }
        }
    }
    if (!holds(all, "device=") || !holds(all, "offset=")) {
        parts.device = ref;
        return parts;
    }
    // The parts between commas, empty ones skipped.
    qsizetype from = 0;
    while (from <= all.size()) {
        qsizetype to = all.indexOf(u',', from);
        if (to < 0)
            to = all.size();
        const QStringView part = all.mid(from, to - from);
        from = to + 1;
        if (part.isEmpty())
            continue;
        if (holds(part, "device="))
            parts.device = valueOf(part);
        else if (holds(part, "offset"))
            parts.offset = valueOf(part);
        else if (holds(part, "complex="))
            parts.complex = valueOf(part);
        else if (parts.misc.isEmpty())
            parts.misc = part.toString();
        else
            parts.misc += QLatin1Char(',') + part.toString();
    }
    return parts;
}

QString joinRef(const QString &device, const QString &offset, const QString &complex,
                const QString &misc)
{
    QString ref = QLatin1String("device=") + device + QLatin1String(",offset=") + offset;
    if (!complex.isEmpty())
        ref += QLatin1String(",complex=") + complex;
    if (!misc.isEmpty())
        ref += u',' + misc;
    return ref;
}

QString joinRef(const RefParts &parts)
{
    return joinRef(parts.device, parts.offset, parts.complex, parts.misc);
}

} // namespace rosterbook
