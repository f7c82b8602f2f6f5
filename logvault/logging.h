#pragma once
// The database-output plug-in's debug lines: category "zelk.logvault"
// (silence it with QT_LOGGING_RULES="zelk.logvault.debug=false"). The texts
// are the design's, prefixes included. No line ever carries a password.

#include "sdk/logging_category.h"

namespace logvault {

ZELK_LOGGING_CATEGORY(lcLogvault, "zelk.logvault")

} // namespace logvault
