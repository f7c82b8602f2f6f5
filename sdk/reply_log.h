#pragma once
// The debug line of every host reply, written as it arrives, before a page
// or its session acts on it. Qt Core only: the host session below the
// widgets writes it too.

#include "config_plugin_reply.h"
#include "logging.h"

#include <QDebug>
#include <QString>

namespace zelk {

// "Reply: op=" + op + " - textStatus=" + status name + " - value=" + value
// + " - error=" + error.
inline QString replyDebugLine(const config_plugin_reply &reply)
{
    return QStringLiteral("Reply: op=") + reply.op + QStringLiteral(" - textStatus=")
        + QLatin1String(reply.statusName()) + QStringLiteral(" - value=") + reply.value
        + QStringLiteral(" - error=") + reply.error;
}

inline void logReply(const config_plugin_reply &reply)
{
    qCDebug(lcFrame).noquote() << replyDebugLine(reply);
}

} // namespace zelk
