#pragma once
// The icon library: XPM images for the actions and buttons of the plug-ins.
// Build a QPixmap from the result at once; the data lives as long as the
// library is loaded.

#include "platform/glyphbank/glyphbank_export.h"

#ifdef __cplusplus
extern "C" {
#endif

// The XPM data of the named icon: "filenew", "filedelete", "duplicate",
// "copy", "paste", "up", "down", "back", "forward". Any other name (null
// included) gives a visible "missing icon" image; the result is never null.
ZELK_GLYPHBANK_EXPORT const char *const *fnGlyphbank(const char *name);

// True when `name` is one of the icons above.
ZELK_GLYPHBANK_EXPORT int glyphbankHas(const char *name);

#ifdef __cplusplus
}
#endif
