#pragma once
// The instances editor's debug lines: category "zelk.rosterbook" (silence it
// with QT_LOGGING_RULES="zelk.rosterbook.debug=false"). The texts keep the
// prefix "rosterbook: ".

#include "sdk/logging_category.h"

namespace rosterbook {

ZELK_LOGGING_CATEGORY(lcRosterbook, "zelk.rosterbook")

} // namespace rosterbook
