#pragma once
// The device type editor's debug lines: category "zelk.typeforge" (silence
// it with QT_LOGGING_RULES="zelk.typeforge.debug=false"). The texts are the
// design's, prefix included ("device_type_edit: ").

#include "sdk/logging_category.h"

namespace typeforge {

ZELK_LOGGING_CATEGORY(lcTypeforge, "zelk.typeforge")

} // namespace typeforge
