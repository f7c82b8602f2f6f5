#pragma once
// The device-input page's fixed names: its menu path (also the `ConfigTool`
// of the module files it owns), the settings keys of its layouts and the
// object names of its docks. Qt Core only: every layer includes it.

#include <QLatin1String>

namespace inwatch {

inline constexpr QLatin1String kMenuPath("Home/Alarms/Inputs/cZELK acquisition");

// Keys under "VX_ConfigEdit/Controls/". They are fixed texts, not built
// from the page's name, so a host that opens the page under another name
// keeps the layouts.
namespace settings {
inline constexpr QLatin1String kFileList("Home/Alarms/Inputs/cZELK acquisition/FileList");
inline constexpr QLatin1String kInputList("Home/Alarms/Inputs/cZELK acquisition/ListView");
inline constexpr QLatin1String kInstancePosSize("Home/Alarms/Inputs/cZELK acquisition/Instance/PosSize");
inline constexpr QLatin1String kInstanceParameters("Home/Alarms/Inputs/cZELK acquisition/Instance/Parameters");
inline constexpr QLatin1String kInstanceSelect(
    "Home/Alarms/Inputs/cZELK acquisition/Instance/SelectInstance");
} // namespace settings

// Suffixes of the dock and tool bar object names: the page's `name` + one.
namespace docks {
inline constexpr QLatin1String kBrowser("/browser");
inline constexpr QLatin1String kToolBar("/ZELK Acquisition");
} // namespace docks

} // namespace inwatch
