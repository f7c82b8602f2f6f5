#pragma once
// The process page's fixed names: its menu path, the settings keys of its
// layouts and choices, and the object names of its docks. Qt Core only:
// every layer includes it.

#include <QLatin1String>

namespace logicbench {

inline constexpr QLatin1String kMenuPath("Home/Alarms/Processes");

// Keys under "VX_ConfigEdit/Controls/": fixed texts, not built from the
// page's name.
namespace settings {
inline constexpr QLatin1String kProcessList("Home/Alarms/Processes/ProcList");
inline constexpr QLatin1String kCheckChoices("Home/Alarms/Processes/CheckProcParams");
inline constexpr QLatin1String kPickerPosSize("Home/Alarms/Processes/MultiInput/PosSize");
inline constexpr QLatin1String kPickerUnused("Home/Alarms/Processes/MultiInput/UnusedProcs");
inline constexpr QLatin1String kPickerUsed("Home/Alarms/Processes/MultiInput/UsedProcs");
inline constexpr QLatin1String kOutputs("Home/Alarms/Processes/Outputs");
inline constexpr QLatin1String kOutputModules("Home/Alarms/Processes/OutputModules");
inline constexpr QLatin1String kSplitter("Home/Alarms/Processes/Splitter");
} // namespace settings

// Suffixes of the dock and tool bar object names: the page's `name` + one.
namespace docks {
inline constexpr QLatin1String kBrowser("/procBrowser");
inline constexpr QLatin1String kToolBar("/Processtoolbar");
} // namespace docks

} // namespace logicbench
