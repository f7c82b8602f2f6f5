#pragma once
// The icon of an action or button from the icon library (glyphbank): every
// page and the host build their icons through this one helper. It is the
// library's Qt companion and lives beside it, so the frame (sdk/) includes
// nothing of the platform floor above it. Link the `glyphbank` library where
// it is used.

#include "platform/glyphbank/glyphbank.h"

#include <QIcon>
#include <QPixmap>

namespace zelk {

// The named icon; a name the library does not know gives its visible
// "missing icon" image.
inline QIcon glyphIcon(const char *name)
{
    return QIcon(QPixmap(fnGlyphbank(name)));
}

} // namespace zelk
