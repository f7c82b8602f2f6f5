#pragma once
// Reading a file whole, for every reader of the tree's files.

#include "files/files_export.h"

#include <QByteArray>
#include <QString>

namespace zelk {

// Reads a regular file whole into bytes. False, with the reason ("... is
// not a file", "... cannot be read: ..."), for anything else (a FIFO or
// device would block or never end) or a file that cannot be opened.
ZELK_FILES_EXPORT bool readFileBytes(const QString &path, QByteArray *bytes, QString *error = nullptr);

} // namespace zelk
