#pragma once
// The selector library's debug lines: category "zelk.sitepick".

#include "sdk/logging_category.h"

namespace sitepick {

ZELK_LOGGING_CATEGORY(lcSitepick, "zelk.sitepick")

} // namespace sitepick
