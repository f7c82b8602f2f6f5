#pragma once
// A logging category of a deliverable, defined in a header: every layer of
// the deliverable includes it and all of them share the one category.
//
//   namespace mine { ZELK_LOGGING_CATEGORY(lcMine, "zelk.mine") }
//   qCDebug(lcMine, "Mine :the design's text %d", n);

#include <QLoggingCategory>

#define ZELK_LOGGING_CATEGORY(function, name)                                                     \
    inline const QLoggingCategory &function()                                                      \
    {                                                                                              \
        static const QLoggingCategory category(name);                                              \
        return category;                                                                           \
    }
