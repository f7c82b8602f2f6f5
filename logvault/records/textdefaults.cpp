/*
 * Turns TextDefaults into its one-line settings value and back. defaultsValue joins the fields
 * with "," after escaping the six texts. readDefaultsValue splits the value with splitValues,
 * which undoes that escaping, then checks each field before overwriting d. Both functions rely on
 * the same positions: 0 alt-id, 1 separators, 2 to 7 texts, 8 level.
 */
#include "textdefaults.h"

#include "config_alarm_utilities/modules/latin1text.h"

#include <QStringList>

namespace logvault {

bool TextDefaults::operator==(const TextDefaults &o) const
{
    // Equal only when all four fields match, with the separators and texts compared item by item.
    return altId == o.altId && separators == o.separators && texts == o.texts && level == o.level;
}

namespace {

QString escaped(QString text)
{
    // Backslashes are doubled before commas are escaped; in the other order the "\" added for a
    // comma would be doubled too. In this order "a,b" gives "a\,b".
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    text.replace(QLatin1Char(','), QLatin1String("\\,"));
    return text;
}

// The values of a stored text: split at every "," not escaped, empty values
// kept; "\\" and "\," read as "\" and ",".
QStringList splitValues(const QString &value)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\') && i + 1 < value.size()
            && (value[i + 1] == QLatin1Char('\\') || value[i + 1] == QLatin1Char(','))) {
            // The escaped character is kept and the index skips past it, so "a\,b,c" splits into
            // "a,b" and "c".
            current += value[++i];
        } else if (c == QLatin1Char(',')) {
            out.append(current);
            current.clear();
        } else {
            current += c;
        }
    }
    // The last value is always appended, so a trailing "," yields an empty last value and the
    // result is never empty.
    out.append(current);
    return out;
}

bool isSeparatorItem(const QString &text)
{
    for (const char *item : kSeparatorItems) {
        if (text == QLatin1String(item))
            return true;
    }
    return false;
}

} // namespace

QString defaultsValue(const TextDefaults &d)
{
    QStringList values;
    values << QLatin1String(d.altId ? "true" : "false")
           << d.separators[0] + QLatin1Char('+') + d.separators[1] + QLatin1Char('+')
                  + d.separators[2];
    for (const QString &t : d.texts)
        values << escaped(t);
    values << QString::number(d.level);
    return values.join(QLatin1Char(','));
}

void readDefaultsValue(const QString &value, TextDefaults *d)
{
    if (value.isEmpty())
        return;
    const QStringList v = splitValues(value);
    // v[0] is read without a size check because splitValues always returns at least one value.
    d->altId = v[0] == QLatin1String("true");
    if (v.size() > 1) {
        const QStringList parts = v[1].split(QLatin1Char('+'));
        for (qsizetype i = 0; i < 3 && i < parts.size(); ++i) {
            if (isSeparatorItem(parts[i]))
                d->separators[size_t(i)] = parts[i];
        }
    }
    for (int k = 0; k < kTextKinds && k + 2 < v.size(); ++k)
        d->texts[size_t(k)] = v[k + 2];
    if (v.size() > 8) {
        const int level = zelk::parseInteger(QStringView(v[8]));
        if (level >= 0 && level <= 5)
            d->level = level;
    }
}

QString separatorOf(const QString &item)
{
    return item == QLatin1String("<sp>") ? QStringLiteral(" ") : item;
}

} // namespace logvault
