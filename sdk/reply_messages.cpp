#include "reply_messages.h"

#include "prompt/prompt.h"

namespace zelk {

void reportDownloadError(QWidget *parent, const config_plugin_reply &reply)
{
    prompt::information(parent, QStringLiteral("Error"), QStringLiteral("Error:\n") + reply.error);
}

void reportLockRefused(QWidget *parent, const config_plugin_reply &reply)
{
    prompt::information(parent, QStringLiteral("Lock"),
                        QStringLiteral("Lock: ") + reply.value + QStringLiteral(" - ") + reply.error
                            + QStringLiteral("\nFile will be available read only"));
}

} // namespace zelk
