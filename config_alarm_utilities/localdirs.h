#pragma once
// Folders of the working copy that a page makes before it writes into them.

#include <QString>

namespace zelk {

// Makes the folder root + "/" + relativeDir level by level (each part of
// relativeDir split at "/"), the levels that exist kept. Returns the full
// path of the first level that could not be made, or an empty string when
// the folder exists now.
QString makeFolderLevels(const QString &root, const QString &relativeDir);

} // namespace zelk
