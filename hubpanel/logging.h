#pragma once
// The overview page's debug lines: category "zelk.hubpanel" (silence it with
// QT_LOGGING_RULES="zelk.hubpanel.debug=false"). The texts are the design's,
// prefixes included ("ALARM OVERALL:", "AL OVERVIEW::").

#include "sdk/logging_category.h"

namespace hubpanel {

ZELK_LOGGING_CATEGORY(lcHubpanel, "zelk.hubpanel")

} // namespace hubpanel
