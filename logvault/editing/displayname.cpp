/*
 * Checks a display name against three local rules in order, then defers to
 * zelk::writtenNameProblem; the first problem found is the message returned.
 */
#include "displayname.h"

#include "config_alarm_utilities/modules/modulenames.h"

namespace logvault {

QString displayNameProblem(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("The name is empty.");
    // trimmed() differs only when a blank sits at an end: " a" fails, "a b" passes.
    if (name.trimmed() != name)
        return QStringLiteral("The name may not begin or end with a blank.");
    if (name.contains(QLatin1Char(';')))
        return QStringLiteral("The name may not hold \";\": a process is named after it.");
    return zelk::writtenNameProblem(name);
}

} // namespace logvault
