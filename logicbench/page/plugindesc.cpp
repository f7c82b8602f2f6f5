// The process plug-in's descriptor and its export.

#include "alm_process.h"

#include "plugin_export.h"

#include <QPixmap>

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

class plugindesc : public config_plugin_desc_base
{
public:
    QStringList menuPaths() override { return { QStringLiteral("Home/Alarms/Processes") }; }
    QPixmap icon() override { return QPixmap(processXpm); }
    config_plugin_base *createPlugin(const QString &rootDir, const QString &name,
                                     const QString &reservedText) override
    {
        return zelkCreatePage<alm_process>(rootDir, name, reservedText);
    }
};

} // namespace

} // namespace logicbench

ZELK_DEFINE_PLUGIN_EXPORT(logicbench::plugindesc)
