#include "displayname.h"

namespace logvault {

QString displayNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The name is empty.");
    if (name.trimmed() != name)
        return QStringLiteral("The name may not begin or end with a blank.");
    if (name.contains(QLatin1Char(';')))
        return QStringLiteral("The name may not hold \";\": a process is named after it.");
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("The name may not hold control characters.");
    }
    return QString();
}

} // namespace logvault
