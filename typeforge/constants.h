#pragma once
// The device type editor's fixed names: its menu path, the folders of the
// tree it works in and the limits of its fields. Qt Core only: every layer
// includes it.

#include "config_alarm_utilities/clipboardtext.h"

#include <QLatin1String>

namespace typeforge {

inline constexpr QLatin1String kMenuPath("Home/System/Object/Device Type Edit");

// Folders below the root of the working copy, each ending in "/".
inline constexpr QLatin1String kDescriptionDir("config/devicetypes/");
inline constexpr QLatin1String kTemplateDir("config/template/");

// The ranges the editors hold.
inline constexpr int kSlotMin = 0;
inline constexpr int kSlotMax = 4096;
inline constexpr int kDecimalsMax = 6;
inline constexpr int kLengthMin = 1;
inline constexpr int kLengthMax = 256;

// The largest clipboard text looked at as copied parameters (the editors'
// shared cap).
inline constexpr qsizetype kClipboardCap = zelk::kClipboardCap;

} // namespace typeforge
