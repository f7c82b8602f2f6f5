#pragma once
// Whether a typed name may become a new alarm system.

#include <QString>
#include <QStringList>

namespace hubpanel {

// A new system's name must be a valid alarm system name (one plain path
// segment), have no blank at its start or end, and not be the name of a
// system in `existing` (letter case ignored: two folders that differ only
// in case are one on some file systems). On refusal `why` (when given)
// tells the user in a sentence. The name is never changed.
bool checkNewSystemName(const QString &name, const QStringList &existing, QString *why = nullptr);

} // namespace hubpanel
