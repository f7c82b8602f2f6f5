// The instances editor's descriptor and its one export.

#include "rosterbook.h"

#include "rosterbook/constants.h"
#include "sdk/plugin_descriptor.h"

namespace rosterbook {

namespace {

// The menu icon: a list of instances, one of them marked.
const char *const kIcon[] = {
    "14 14 2 1",
    "  c None",
    ". c #003070",
    "              ",
    " ............ ",
    " .          . ",
    " . ........ . ",
    " .          . ",
    " . ........ . ",
    " .          . ",
    " . ........ . ",
    " .          . ",
    " . ....     . ",
    " .          . ",
    " ............ ",
    "              ",
    "              ",
};

struct plugindesc : zelk::PluginDescriptor<rosterbook>
{
    plugindesc() : PluginDescriptor(kMenuPath, kIcon) {}
};

} // namespace

} // namespace rosterbook

ZELK_DEFINE_PLUGIN_EXPORT(rosterbook::plugindesc)
