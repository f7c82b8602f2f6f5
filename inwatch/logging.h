#pragma once
// The device-input page's debug lines: category "zelk.inwatch" (silence it
// with QT_LOGGING_RULES="zelk.inwatch.debug=false"). The texts are the
// design's, prefixes included ("ZELK Acq :").

#include "sdk/logging_category.h"

namespace inwatch {

ZELK_LOGGING_CATEGORY(lcInwatch, "zelk.inwatch")

} // namespace inwatch
