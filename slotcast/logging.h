#pragma once
// The device-output plug-in's debug lines: category "zelk.slotcast"
// (silence it with QT_LOGGING_RULES="zelk.slotcast.debug=false"). The texts
// are the design's, prefixes included.

#include "sdk/logging_category.h"

namespace slotcast {

ZELK_LOGGING_CATEGORY(lcSlotcast, "zelk.slotcast")

} // namespace slotcast
