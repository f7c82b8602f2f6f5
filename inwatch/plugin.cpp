// The device-input plug-in's descriptor and exports.

#include "inwatch.h"
#include "plugin_export.h"

#include <QPixmap>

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

// Descriptor handed to ZELK_DEFINE_PLUGIN_EXPORT; its three overrides supply the menu path, icon
// and page for the plug-in.
class plugindesc : public config_plugin_desc_base
{
public:
    QStringList menuPaths() override
    {
        return {QStringLiteral("Home/Alarms/Inputs/cZELK acquisition")};
    }
    // Builds a new pixmap from the XPM array on every call: a 14x14 image with four one-character
    // colours, where the space is transparent.
    QPixmap icon() override { return QPixmap(kIcon); }
    config_plugin_base *createPlugin(const QString &rootDir, const QString &name,
                                     const QString &reservedText) override
    {
        // Passes the three arguments unchanged to zelkCreatePage instantiated for the inwatch page
        // type.
        return zelkCreatePage<inwatch>(rootDir, name, reservedText);
    }
};

} // namespace

} // namespace inwatch

ZELK_DEFINE_PLUGIN_EXPORT(inwatch::plugindesc)
ZELK_DEFINE_PLUGIN_DEBUG_EXPORT()
