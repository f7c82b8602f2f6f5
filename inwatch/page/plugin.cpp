// The device-input plug-in's descriptor and exports.

#include "inwatch.h"

#include "inwatch/constants.h"
#include "sdk/plugin_descriptor.h"

namespace inwatch {

namespace {

// The menu icon: a signal trace entering a box.
const char *const kIcon[] = {
    "14 14 4 1",
    "  c None",
    ". c #000080",
    "+ c #FFFFFF",
    "@ c #E00000",
    "              ",
    "   .........  ",
    "   .+++++++.  ",
    "   .+++++++.  ",
    "@@ .++@@@++.  ",
    " @ .++@+@++.  ",
    " @@@@@@+@@@.@@",
    "   .+++++++.  ",
    "   .+++++++.  ",
    "   .+++++++.  ",
    "   .........  ",
    "              ",
    "              ",
    "              ",
};

struct plugindesc : zelk::PluginDescriptor<inwatch>
{
    plugindesc() : PluginDescriptor(kMenuPath, kIcon) {}
};

} // namespace

} // namespace inwatch

ZELK_DEFINE_PLUGIN_EXPORT(inwatch::plugindesc)
ZELK_DEFINE_PLUGIN_DEBUG_EXPORT()
