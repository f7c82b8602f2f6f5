#pragma once
// The classes of this folder that the design exports (cfg_ListView,
// cfg_Table) have default visibility. Each deliverable's link then exports
// those of them that its own list names (zelk_limit_exports), nothing else.
#define ZELK_WIDGETS_EXPORT __attribute__((visibility("default")))
