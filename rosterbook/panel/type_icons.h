#pragma once
// The type cell's icons: a green tick (15 by 15) for a type the device type
// list knows, a red cross (14 by 14) for one it does not. Two-colour XPM.

#include <QIcon>

namespace rosterbook {

QIcon validTypeIcon();
QIcon invalidTypeIcon();

} // namespace rosterbook
