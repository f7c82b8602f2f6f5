#pragma once
// The device-output page's fixed names and numbers: its menu path (also the
// `ConfigTool` of the module files it owns), the settings keys of its
// layouts and the range of infodriver slots. Qt Core only: every layer
// includes it.

#include <QLatin1String>

namespace slotcast {

inline constexpr QLatin1String kMenuPath("Home/Alarms/Outputs/Zelk Output");

// The highest slot of an infodriver; slots run from 1 to it. An empty slot,
// or 0, means a process has no slot.
inline constexpr int kMaxSlot = 4090;

// The module word of the device output module files ([System] Module),
// followed by "db" while the plug-in's "db" flag is set.
inline constexpr QLatin1String kModuleWord("alm_zelk_op");

// The infodriver device numbers a module file can name ([ZELK_CONFIG]
// Driver): 0 to kMaxInfodriver.
inline constexpr int kMaxInfodriver = 999;

// Keys under "VX_ConfigEdit/Controls/": fixed texts, not built from the
// page's name, so a host that opens the page under another name keeps the
// layouts.
namespace settings {
inline constexpr QLatin1String kProcList("Home/Alarms/Outputs/Zelk Output/ProcList");
inline constexpr QLatin1String kFileList("Home/Alarms/Outputs/Zelk Output/FileList");
} // namespace settings

// The device-model files the page locks besides its outputs folder: the
// device type list, the instance list and the folder of the device
// descriptions.
inline constexpr QLatin1String kDeviceTypesList("config/devicetypes.xml");
inline constexpr QLatin1String kInstancesList("config/instances.xml");
inline constexpr QLatin1String kDeviceTypesDir("config/devicetypes");

} // namespace slotcast
