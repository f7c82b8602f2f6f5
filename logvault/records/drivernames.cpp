/*
 * Translates database driver names between the SQL module's spellings and the older spellings the
 * module files store, in both directions.
 */
#include "drivernames.h"

namespace logvault {

QStringList offeredDriverNames(const QStringList &drivers)
{
    QStringList out;
    for (const QString &d : drivers) {
        QString name = d;
        if (d == QLatin1String("QMARIADB"))
            continue;
        if (d == QLatin1String("QMYSQL"))
            name = QStringLiteral("QMYSQL3");
        else if (d == QLatin1String("QODBC"))
            name = QStringLiteral("QODBC3");
        // The renamed QMYSQL and a QMYSQL3 already in the input are one entry, so whichever comes
        // first keeps its place.
        if (!out.contains(name))
            out.append(name);
    }
    return out;
}

QString openDriverName(const QString &stored)
{
    if (stored == QLatin1String("QMYSQL3"))
        return QStringLiteral("QMYSQL");
    if (stored == QLatin1String("QODBC3"))
        return QStringLiteral("QODBC");
    return stored;
}

} // namespace logvault
