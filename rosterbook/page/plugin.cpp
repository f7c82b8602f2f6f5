// The instances editor's descriptor and its one export.

#include "rosterbook.h"

#include "rosterbook/constants.h"
#include "sdk/plugin_descriptor.h"
#include "widgets/cfg_table.h"

#include <typeinfo>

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

// The library exports the shared table class cfg_Table, as it always has;
// the editor's own tables are views over their rows, so nothing here calls
// it, and this reference keeps the class linked in.
[[gnu::used]] const std::type_info *const kExportedTable = &typeid(cfg_Table);

struct plugindesc : zelk::PluginDescriptor<rosterbook>
{
    plugindesc() : PluginDescriptor(kMenuPath, kIcon) {}
};

} // namespace

} // namespace rosterbook

ZELK_DEFINE_PLUGIN_EXPORT(rosterbook::plugindesc)
