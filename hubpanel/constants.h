#pragma once
// The overview page's fixed names: its menu path, the suffix of its tool bar
// name and the captions and texts of its boxes. Qt Core only: every layer
// includes it.

#include <QLatin1String>

namespace hubpanel {

inline constexpr QLatin1String kMenuPath("Home/Alarms/Overview");

// The tool bar is named the page's `name` + this.
inline constexpr QLatin1String kToolBarSuffix("/textedit");

// The new system's name prompt.
inline constexpr QLatin1String kNameCaption("Alarms Config");
inline constexpr QLatin1String kNameLabel("Enter the name for the New Alarm System");

// The box of a failed folder or file creation.
inline constexpr QLatin1String kCreateCaption("Alarms/Overall");

// The file every new system starts with (empty).
inline constexpr QLatin1String kProcessFile("proc_def.cfg");

} // namespace hubpanel
