#pragma once
// What a database output module's display name (its [System] Name) may be.
// The name is the module's row in the file list and the first part of a
// navigation context ("name;process"), and the profile functions that list
// the module trim blanks around it.

#include <QString>

namespace logvault {

// Why `name` cannot be a display name; empty when it can: not empty, no
// blank at either end, no ";", and what zelk::writtenNameProblem allows
// (no control character, nothing beyond Latin-1, at most 255 characters),
// so that the name written is the name listed.
QString displayNameProblem(const QString &name);

} // namespace logvault
