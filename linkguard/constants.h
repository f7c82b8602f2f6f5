#pragma once
// The driver-status page's fixed names: its menu path (also the `ConfigTool`
// of the module files it owns) and the fixed texts of its files. Qt Core
// only: every layer includes it.

#include "config_alarm_utilities/modules/modulenames.h"

#include <QLatin1String>

namespace linkguard {

inline constexpr QLatin1String kMenuPath("Home/Alarms/Inputs/ZELK Driver Status");

// The Module word of its module files ("db" may follow it).
inline constexpr QLatin1String kModuleWord = zelk::kDriverStatusModuleWord;
// The SourceType every input section carries.
inline constexpr QLatin1String kSourceType("QvtDriverStatus");

namespace settings {
// The layout of the editor's input list.
inline constexpr QLatin1String kInputList("Home/Alarms/Inputs/ZELK Driver Status/ListView");
} // namespace settings

} // namespace linkguard
