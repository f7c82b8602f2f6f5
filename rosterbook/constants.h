#pragma once
// The instances editor's fixed names. Qt Core only: every layer includes it.

#include <QLatin1String>

namespace rosterbook {

inline constexpr QLatin1String kMenuPath("Home/System/Instances Editor");

// The two lists the page works on, below the root of the working copy.
inline constexpr QLatin1String kInstancesFile("config/instances.xml");
inline constexpr QLatin1String kTypesFile("config/devicetypes.xml");

} // namespace rosterbook
