/*
 * Decides whether a typed name may become a new alarm system by trying three refusals in order: an
 * invalid system name, a blank at either end, then a name already in use. The first that applies
 * fills one sentence for the user, and an empty reason means the name is accepted.
 */
#include "systemname.h"

#include "config_alarm_utilities/names.h"

namespace hubpanel {

bool checkNewSystemName(const QString &name, const QStringList &existing, QString *why)
{
    QString reason;
    if (!zelk::isValidSystemName(name)) {
        reason = QStringLiteral("\"%1\" cannot be the name of an alarm system: it must be one folder "
                                "name, not \".\" or \"..\", without \"/\", \"\\\", \":\" or control "
                                "characters.")
                     .arg(name);
    } else if (name.front().isSpace() || name.back().isSpace()) {
        reason = QStringLiteral("\"%1\" cannot be the name of an alarm system: it must not start or "
                                "end with a blank.")
                     .arg(name);
    } else if (existing.contains(name, Qt::CaseInsensitive)) {
        reason = QStringLiteral("An alarm system named \"%1\" exists already.").arg(name);
    }
    // The reason is written even when it is empty, so a caller's earlier text is cleared when the
    // name is accepted.
    if (why)
        *why = reason;
    return reason.isEmpty();
}

} // namespace hubpanel
