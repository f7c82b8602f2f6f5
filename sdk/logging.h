#pragma once
// Debug lines of the frame (exports, page creation): category "zelk.frame".

#include "logging_category.h"

namespace zelk {

ZELK_LOGGING_CATEGORY(lcFrame, "zelk.frame")

} // namespace zelk
