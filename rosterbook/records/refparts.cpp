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

RefParts splitRef(const QString &ref)
{
    RefParts parts;
    if (!ref.contains(QLatin1String("device=")) || !ref.contains(QLatin1String("offset="))) {
        parts.device = ref;
        return parts;
    }
    for (QStringView part : QStringView(ref).split(u',', Qt::SkipEmptyParts)) {
        if (part.contains(QLatin1String("device=")))
            parts.device = valueOf(part);
        else if (part.contains(QLatin1String("offset")))
            parts.offset = valueOf(part);
        else if (part.contains(QLatin1String("complex=")))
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
