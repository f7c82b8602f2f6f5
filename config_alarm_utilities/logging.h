#pragma once
// Debug lines of the shared utilities (documents, loaders): category
// "zelk.utilities", in whichever deliverable compiles them in.

#include "sdk/logging_category.h"

namespace zelk {

ZELK_LOGGING_CATEGORY(lcUtilities, "zelk.utilities")

} // namespace zelk
