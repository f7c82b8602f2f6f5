// The process plug-in's descriptor and its export.

#include "alm_process.h"

#include "logicbench/constants.h"

#include "sdk/plugin_descriptor.h"

namespace logicbench {

namespace {

// 14 x 14, 4 colours: a process box between an input and an output.
const char *const processXpm[] = {
    "14 14 4 1",
    ". c None",
    "# c #000000",
    "b c #3060C0",
    "y c #FFE040",
    "..............",
    "..............",
    "....######....",
    "....#yyyy#....",
    "....#yyyy#....",
    "bbbb#yyyy#bbbb",
    "bbbb#yyyy#bbbb",
    "....#yyyy#....",
    "....#yyyy#....",
    "....######....",
    "..............",
    "..............",
    "..............",
    "..............",
};

struct plugindesc : zelk::PluginDescriptor<alm_process>
{
    plugindesc() : PluginDescriptor(kMenuPath, processXpm) {}
};

} // namespace

} // namespace logicbench

ZELK_DEFINE_PLUGIN_EXPORT(logicbench::plugindesc)
