#pragma once
// The database-output page's fixed names: its menu path (also the
// `ConfigTool` of the module files it owns), the module word and the
// settings keys of the editor page. Qt Core only: every layer includes it.

#include <QLatin1String>

namespace logvault {

inline constexpr QLatin1String kMenuPath("Home/Alarms/Outputs/Database");

// The module word of the database output module files ([System] Module),
// followed by "db" while the plug-in's "db" flag is set.
inline constexpr QLatin1String kModuleWord("logvault");

// The log driver numbers a module file can name (zelk_log_driver).
inline constexpr int kMaxLogDriver = 999;

// Keys under "VX_ConfigEdit/Controls/": fixed texts, not built from the
// page's name, so a host that opens the page under another name keeps them.
namespace settings {
inline constexpr QLatin1String kProcList("Home/Alarms/Outputs/Database/ProcList");
inline constexpr QLatin1String kSplitter("Home/Alarms/Outputs/Database/Splitter");
inline constexpr QLatin1String kDefaults("Home/Alarms/Outputs/Database/Defaults");
inline constexpr QLatin1String kFileList("Home/Alarms/Outputs/Database/FileList");
// The template manager's window, lists and splitter.
inline constexpr QLatin1String kTemplatesPosSize("Home/Alarms/Outputs/Database/ManageTemplates/PosSize");
inline constexpr QLatin1String kTemplatesListSlots("Home/Alarms/Outputs/Database/ManageTemplates/ListSlots");
inline constexpr QLatin1String kTemplatesSplitter("Home/Alarms/Outputs/Database/ManageTemplates/Splitter");
inline constexpr QLatin1String kTemplatesTableInstance("Home/Alarms/Outputs/Database/ManageTemplates/TableInstance");
} // namespace settings

} // namespace logvault
