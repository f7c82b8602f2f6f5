#pragma once
// The driver-status page's debug lines: category "zelk.linkguard" (silence
// it with QT_LOGGING_RULES="zelk.linkguard.debug=false"). The texts are the
// design's, prefixes included ("ZELK Acq :").

#include "sdk/logging_category.h"

namespace linkguard {

ZELK_LOGGING_CATEGORY(lcLinkguard, "zelk.linkguard")

} // namespace linkguard
