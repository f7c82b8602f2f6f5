#pragma once
// The device number of the status infodriver of the system: key
// DeviceInfodriverId of [Status] in $VX_ROOT/$VX_SYSTEM/config/system/
// zelk_system.ini, read through the profile functions (default "-1") as its
// leading integer. The list shows it as every row's device number.

#include <QProcessEnvironment>
#include <QString>

namespace linkguard {

// The file's path from the two variables; empty (and a warning naming the
// missing variable: "No VX_ROOT" or "No VX_SYSTEM") when either is unset
// or empty, so no path such as "//config/system/zelk_system.ini" is built.
QString statusSystemFile(const QProcessEnvironment &environment);

// The status device number: -1 when the variables are missing, the file or
// the key is missing (quietly), or the value is 0 or has no leading digits
// ("Failed to read Device Status ID"); "12abc" gives 12.
int statusDeviceId(const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment());

} // namespace linkguard
