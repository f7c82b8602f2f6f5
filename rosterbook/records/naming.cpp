/*
 * Finds free names for new and copied instances, trying each candidate with the caller's isFree
 * until one passes.
 */
#include "naming.h"

namespace rosterbook {

QString freeName(const QString &base, const NameIsFree &isFree, int first, int *refused)
{
    int taken = 0;
    QString name = base;
    // With base "pump" taken and first 2, "2_pump" is tried next; refused counts the base among
    // the taken names.
    for (int n = first; !isFree(name); ++n) {
        ++taken;
        name = QStringLiteral("%1_%2").arg(n).arg(base);
    }
    if (refused)
        *refused = taken;
    return name;
}

QString copyBase(const QString &name)
{
    const QLatin1String of("_of_");
    if (name.startsWith(QLatin1String("copy_"))) {
        // For "copy_2_of_pump" the base is "pump", so a copy of a copy is first tried as
        // "copy_1_of_pump".
        const qsizetype at = name.indexOf(of);
        if (at >= 0)
            return name.mid(at + of.size());
    }
    return name;
}

QString copyName(const QString &name, const NameIsFree &isFree)
{
    const QString base = copyBase(name);
    QString copy;
    for (int n = 1;; ++n) {
        copy = QStringLiteral("copy_%1_of_%2").arg(n).arg(base);
        if (isFree(copy))
            return copy;
    }
}

} // namespace rosterbook
