// The database-output plug-in's descriptor and its one export.

#include "logvault.h"

#include "logvault/constants.h"
#include "sdk/plugin_descriptor.h"

namespace logvault {

namespace {

// The menu icon: a database drum with a log line beside it.
const char *const kIcon[] = {
    "14 14 4 1",
    "  c None",
    ". c #203060",
    "+ c #A0C0E0",
    "@ c #C04000",
    "              ",
    "   ........   ",
    "  .++++++++.  ",
    "  ..........  ",
    "  .++++++++.  ",
    "  .++++++++.  ",
    "  ..........  ",
    "  .++++++++.  ",
    "  .++++++++.  ",
    "   ........   ",
    "              ",
    " @@@@ @@@ @@@ ",
    "              ",
    "              ",
};

struct plugindesc : zelk::PluginDescriptor<logvault>
{
    plugindesc() : PluginDescriptor(kMenuPath, kIcon) {}
};

} // namespace

} // namespace logvault

ZELK_DEFINE_PLUGIN_EXPORT(logvault::plugindesc)
