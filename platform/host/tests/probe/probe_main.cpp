// The plain probe: two pages, so that navigation between pages can be seen.
#include "probe_page.h"
#include "probe_plugin.h"

ZELK_PROBE_PLUGIN(probe::ProbePage, "Home/Test/Probe;Home/Test/Second Probe")
