#pragma once
// The slot template the editing tests share: "amp" at base 100, offset 10,
// parameters "_fail" (1) and "_warn" (2), instances AMP1 and AMP2.

#include "slotcast/editing/devtemplate.h"

namespace slotcast::test {

inline devTemplate amp()
{
    devTemplate t(QStringLiteral("amp=100,10,'AMP'"));
    t.paramSlots.insert(QStringLiteral("_fail"), 1);
    t.paramSlots.insert(QStringLiteral("_warn"), 2);
    t.instanceNames = {QStringLiteral("AMP1"), QStringLiteral("AMP2")};
    return t;
}

} // namespace slotcast::test
