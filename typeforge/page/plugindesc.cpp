// The device type editor's descriptor and its export.

#include "device_type_edit.h"

#include "typeforge/constants.h"

#include "sdk/plugin_descriptor.h"

namespace typeforge {

namespace {

// 14 x 14, 6 colours: a device box with two terminals and a type label.
const char *const deviceTypeXpm[] = {
    "14 14 6 1",
    ". c None",
    "# c #202020",
    "g c #A0A0A0",
    "w c #FFFFFF",
    "b c #3060C0",
    "r c #C03030",
    "..............",
    ".############.",
    ".#gggggggggg#.",
    ".#gwwwwwwwwg#.",
    ".#gwbbbbbbwg#.",
    ".#gwwwwwwwwg#.",
    ".#gwbbbbwwwg#.",
    ".#gwwwwwwwwg#.",
    ".#gggggggggg#.",
    ".############.",
    "...r......r...",
    "...r......r...",
    "..rrr....rrr..",
    "..............",
};

struct plugindesc : zelk::PluginDescriptor<device_type_edit>
{
    plugindesc() : PluginDescriptor(kMenuPath, deviceTypeXpm) {}
};

} // namespace

} // namespace typeforge

ZELK_DEFINE_PLUGIN_EXPORT(typeforge::plugindesc)
