#pragma once
// Where the alarm configuration lives in the tree, and the menu paths under
// which the pages open one another. Every page builds its host paths and
// "navigate" targets from here, so a page never spells them itself.

#include "names.h"

#include <QLatin1String>
#include <QString>

namespace zelk {

// The folder of the alarm systems, one sub-folder per system; the page asks
// the host for its listing ("dir") to offer the systems.
inline constexpr QLatin1String kAlarmsDir("config/alarms");

// "config/alarms/<system>" + "/" + sub (sub may be empty: the folder
// itself). Empty when `system` is not a valid system name (see
// isValidSystemName), so a name from outside never leaves its folder.
inline QString alarmSystemPath(const QString &system, const QString &sub = QString())
{
    if (!isValidSystemName(system))
        return QString();
    QString path = kAlarmsDir + QLatin1Char('/') + system;
    if (!sub.isEmpty())
        path += QLatin1Char('/') + sub;
    return path;
}

// "config/alarms/<system>/proc_def.cfg", written by the process page and
// updated key by key by the input pages.
inline QString processFilePath(const QString &system)
{
    return alarmSystemPath(system, QStringLiteral("proc_def.cfg"));
}

// "config/alarms/<system>/inputs": the input module files of both input
// pages, one number space.
inline QString inputsDirPath(const QString &system)
{
    return alarmSystemPath(system, QStringLiteral("inputs"));
}

// "config/alarms/<system>/outputs": the output module files of both output
// pages, one number space.
inline QString outputsDirPath(const QString &system)
{
    return alarmSystemPath(system, QStringLiteral("outputs"));
}

// "config/alarms/<system>/outputs/<entry>": a file of the outputs folder.
// Empty when the system or the entry is not a plain path segment.
inline QString outputsFilePath(const QString &system, const QString &entry)
{
    const QString dir = outputsDirPath(system);
    if (dir.isEmpty() || !isPlainPathSegment(entry))
        return QString();
    return dir + QLatin1Char('/') + entry;
}

// The menu paths of the pages (each page's `name`, written as `ConfigTool`
// into the module files it owns). A page's own path is also in its
// constants header; these are for the pages that reach the others.
namespace menu {
inline constexpr QLatin1String kDeviceInputs("Home/Alarms/Inputs/cZELK acquisition");
inline constexpr QLatin1String kDriverStatus("Home/Alarms/Inputs/ZELK Driver Status");
inline constexpr QLatin1String kProcesses("Home/Alarms/Processes");
inline constexpr QLatin1String kDeviceOutputs("Home/Alarms/Outputs/Zelk Output");
inline constexpr QLatin1String kDatabaseOutputs("Home/Alarms/Outputs/Database");
inline constexpr QLatin1String kOverview("Home/Alarms/Overview");
inline constexpr QLatin1String kDeviceTypeEdit("Home/System/Object/Device Type Edit");
inline constexpr QLatin1String kInstancesEditor("Home/System/Instances Editor");
} // namespace menu

// The argument of a "navigate" command: target menu path, a comma, context.
inline QString navigateArgument(QLatin1String menuPath, const QString &context)
{
    return menuPath + QLatin1Char(',') + context;
}

} // namespace zelk
