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
        if (c.unicode() > 0xff)
            return QStringLiteral("The name may not hold characters beyond Latin-1: the file cannot keep them.");
    }
    // One byte a character from here on.
    if (name.size() > kMaxDisplayNameBytes)
        return QStringLiteral("The name may not be longer than %1 characters: the module list reads no more.")
            .arg(kMaxDisplayNameBytes);
    return QString();
}

} // namespace logvault
