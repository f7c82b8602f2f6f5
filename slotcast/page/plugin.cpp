// The device-output plug-in's descriptor and its one export.

#include "slotcast.h"

#include "slotcast/constants.h"
#include "sdk/plugin_descriptor.h"

namespace slotcast {

namespace {

// The menu icon: process lines feeding the slots of a device.
const char *const kIcon[] = {
    "14 14 4 1",
    "  c None",
    ". c #004000",
    "+ c #FFFFFF",
    "@ c #0060C0",
    "              ",
    "  .........   ",
    "  .+++++++.   ",
    "@@.+@+@+@+.   ",
    "  .+++++++.   ",
    "@@.+@+@+@+.   ",
    "  .+++++++.   ",
    "@@.+@+@+@+.   ",
    "  .+++++++.   ",
    "  .........   ",
    "      .       ",
    "    .....     ",
    "              ",
    "              ",
};

struct plugindesc : zelk::PluginDescriptor<slotcast>
{
    plugindesc() : PluginDescriptor(kMenuPath, kIcon) {}
};

} // namespace

} // namespace slotcast

ZELK_DEFINE_PLUGIN_EXPORT(slotcast::plugindesc)
