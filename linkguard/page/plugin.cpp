// The driver-status plug-in's descriptor and exports.

#include "linkguard.h"

#include "linkguard/constants.h"
#include "sdk/plugin_descriptor.h"

namespace linkguard {

namespace {

// The menu icon: a driver card with its status lamp, linked to a
// workstation.
const char *const kIcon[] = {
    "14 14 4 1",
    "  c None",
    ". c #040404",
    "+ c #808304",
    "@ c #bfc2bf",
    "              ",
    " ........     ",
    " .@@@@@@.     ",
    " .@++@@@.     ",
    " .@++@@@.     ",
    " .@@@@@@.     ",
    " .@.@.@@.     ",
    " ........     ",
    "    .         ",
    "    .  ...... ",
    "    ...@@@@@. ",
    "       @@@@@. ",
    "       ...... ",
    "              ",
};

struct plugindesc : zelk::PluginDescriptor<linkguard>
{
    plugindesc() : PluginDescriptor(kMenuPath, kIcon) {}
};

} // namespace

} // namespace linkguard

ZELK_DEFINE_PLUGIN_EXPORT(linkguard::plugindesc)
ZELK_DEFINE_PLUGIN_DEBUG_EXPORT()
