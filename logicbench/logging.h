#pragma once
// The process page's debug lines: category "zelk.logicbench". The texts
// are the design's, prefixes included ("alm_process::saveProcesses - ").

#include "sdk/logging_category.h"

namespace logicbench {

ZELK_LOGGING_CATEGORY(lcLogicbench, "zelk.logicbench")

} // namespace logicbench
