/*
 * Builds names for new and copied inputs and splits clipboard text into rows: firstFreeName counts
 * up from 1 until `taken` refuses, duplicateBaseName strips a copy prefix, and copyName uses both,
 * swapping the driver instance when one is chosen.
 */
#include "inputpanelediting.h"

namespace zelk {
namespace inputediting {

QString firstFreeName(const std::function<bool(const QString &)> &taken, const QString &before,
                      const QString &after)
{
    // No upper bound: the loop ends only when `taken` refuses a name.
    for (int n = 1;; ++n) {
        const QString name = before + QString::number(n) + after;
        if (!taken(name))
            return name;
    }
}

QString duplicateBaseName(const QString &name)
{
    if (name.startsWith(QLatin1String("copy_"))) {
        // Takes the first "_of_", so copy_1_of_a_of_b gives a_of_b.
        const int of = int(name.indexOf(QLatin1String("_of_")));
        if (of >= 0)
            return name.mid(of + 4);
    }
    return name;
}

QString copyName(const std::function<bool(const QString &)> &taken, const QString &name,
                 const QString &sourceInstance, const QString &chosenInstance)
{
    const QString base = duplicateBaseName(name);
    // Base "AI_drv1", source "drv1", chosen "drv2" gives "AI_drv2", or "AI_drv2_1" when that is
    // taken.
    if (!chosenInstance.isEmpty() && !sourceInstance.isEmpty() && base.contains(sourceInstance)) {
        QString replaced = base;
        replaced.replace(sourceInstance, chosenInstance);
        return taken(replaced) ? firstFreeName(taken, replaced + QLatin1Char('_'), QString())
                               : replaced;
    }
    return firstFreeName(taken, QStringLiteral("copy_"), QLatin1String("_of_") + base);
}

QList<QStringList> clipboardRows(const QString &text)
{
    QList<QStringList> rows;
    if (text.isEmpty())
        return rows;
    QString plain = text;
    // Dropping '\r' lets CRLF text split on '\n' alone.
    plain.remove(QLatin1Char('\r'));
    const QStringList lines = plain.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    rows.reserve(lines.size());
    for (const QString &line : lines)
        rows.append(line.split(QLatin1Char('\t')));
    return rows;
}

} // namespace inputediting
} // namespace zelk
