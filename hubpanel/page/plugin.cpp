// The overview plug-in's descriptor and export.

#include "cfg_alarm_overview.h"

#include "hubpanel/constants.h"
#include "sdk/plugin_descriptor.h"

namespace hubpanel {

namespace {

// The menu icon: three module boxes joined to a red hub.
const char *const kIcon[] = {
    "15 16 3 1",
    "  c None",
    ". c #000000",
    "+ c #FF0000",
    "               ",
    " ...       ... ",
    " . .       . . ",
    " ...       ... ",
    "   +       +   ",
    "    +     +    ",
    "     +++++     ",
    "     +...+     ",
    "     +. .+     ",
    "     +...+     ",
    "     +++++     ",
    "       +       ",
    "       +       ",
    "      ...      ",
    "      . .      ",
    "      ...      ",
};

struct plugindesc : zelk::PluginDescriptor<cfg_alarm_overview>
{
    plugindesc() : PluginDescriptor(kMenuPath, kIcon) {}
};

} // namespace

} // namespace hubpanel

ZELK_DEFINE_PLUGIN_EXPORT(hubpanel::plugindesc)
