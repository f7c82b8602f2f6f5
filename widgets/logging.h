#pragma once
// Debug lines of the shared widgets: category "zelk.widgets", in whichever
// deliverable compiles them in. The texts are the design's.

#include "sdk/logging_category.h"

namespace zelk {

ZELK_LOGGING_CATEGORY(lcWidgets, "zelk.widgets")

} // namespace zelk
