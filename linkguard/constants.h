#pragma once
// The driver-status page's fixed names: its menu path (also the `ConfigTool`
// of the module files it owns), the fixed texts of its files, the settings
// keys of its layouts, the names of its dock, tool bar and menu and the
// page's words. Qt Core only: every layer includes it.

#include "config_alarm_utilities/modules/modulenames.h"

#include <QLatin1String>

namespace linkguard {

inline constexpr QLatin1String kMenuPath("Home/Alarms/Inputs/ZELK Driver Status");

// The Module word of its module files ("db" may follow it).
inline constexpr QLatin1String kModuleWord = zelk::kDriverStatusModuleWord;
// The SourceType every input section carries.
inline constexpr QLatin1String kSourceType("QvtDriverStatus");

// Keys under "VX_ConfigEdit/Controls/": fixed texts, not built from the
// page's name, so a host that opens the page under another name keeps the
// layouts.
namespace settings {
inline constexpr QLatin1String kFileList("Home/Alarms/Inputs/ZELK Driver Status/FileList");
// The layout of the editor's input list.
inline constexpr QLatin1String kInputList("Home/Alarms/Inputs/ZELK Driver Status/ListView");
} // namespace settings

// Suffixes of the dock and tool bar object names: the page's `name` + one.
namespace docks {
inline constexpr QLatin1String kBrowser("/browser");
inline constexpr QLatin1String kToolBar("/ZELK Driver Status Acquisition");
} // namespace docks

// The page's words.
namespace words {
inline constexpr QLatin1String kTitle("ZELK Driver Status Acquisition");
inline constexpr QLatin1String kTab("Alarm ZELK Driver Status Acquisition modules");
inline constexpr QLatin1String kMenu("&ZELK Driver Status Acquisition");
inline constexpr QLatin1String kNew("New ZELK Driver Status Input Module");
inline constexpr QLatin1String kNewMenu("&New ZELK Input Module");
inline constexpr QLatin1String kDelete("Delete ZELK Driver Status Input Module");
inline constexpr QLatin1String kDeleteMenu("&Delete ZELK Input Module");
inline constexpr QLatin1String kDuplicate("Duplicate ZELK Driver Status Input Module");
inline constexpr QLatin1String kDuplicateMenu("&Duplicate ZELK Input Module");
inline constexpr QLatin1String kRename("Rename ZELK Driver Status Input Module");
inline constexpr QLatin1String kRenameMenu("&Rename ZELK Input Module");
inline constexpr QLatin1String kAbout("<nobr><h3>Alarm System ZELK Driver Status Acquisition</h3></nobr>");
inline constexpr QLatin1String kModuleHeading("<h1>ZELK Driver Status Acquisition Module - ");
} // namespace words

} // namespace linkguard
