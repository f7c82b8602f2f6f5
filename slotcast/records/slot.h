#pragma once
// Slot texts: what the slot column of the editor page shows and the
// [Process] lines of a module file hold.

#include "slotcast/constants.h"

#include <QStringView>

namespace slotcast {

// The value of a slot text: a whole decimal number, blanks around it and a
// sign allowed (" 12", "+12" and "012" read as 12); any other text is 0.
int slotValue(QStringView text);

// Whether a value is a slot of an infodriver (1 to kMaxSlot).
inline bool isSlot(int value)
{
    return value >= 1 && value <= kMaxSlot;
}

} // namespace slotcast
