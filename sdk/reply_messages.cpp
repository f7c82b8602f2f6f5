#include "reply_messages.h"

#include "logging.h"
#include "sdk/prompt/prompt.h"

#include <QDebug>

namespace zelk {

bool routeReply(const config_plugin_reply &reply, const ReplyRoutes &routes)
{
    logReply(reply);
    if (reply.op == QLatin1String("dir")) {
        if (reply.status == config_plugin_reply::OK && routes.systems)
            routes.systems(reply.error);
        return true;
    }
    if (routes.pathAccepted && !routes.pathAccepted(reply.value))
        return false;
    const std::function<void(const config_plugin_reply &)> *handler = nullptr;
    if (reply.op == QLatin1String("download"))
        handler = &routes.download;
    else if (reply.op == QLatin1String("lock"))
        handler = &routes.lock;
    else if (reply.op == QLatin1String("upload"))
        handler = &routes.upload;
    if (handler && *handler)
        (*handler)(reply);
    return true;
}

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

void reportUploadFailed(QWidget *parent, const QString &path, const QString &error)
{
    prompt::warning(parent, QStringLiteral("Error"),
                    QStringLiteral("Error:\nUpload of ") + path + QStringLiteral(" failed - ") + error
                        + QStringLiteral("\nThe changes stay; apply again to upload them."));
}

std::function<void(const QString &path, const QString &error)> uploadFailureBox(QWidget *parent)
{
    return [parent](const QString &path, const QString &error) {
        reportUploadFailed(parent, path, error);
    };
}

void reportNotLocked(QWidget *parent, const QString &path)
{
    prompt::information(parent, QStringLiteral("Lock"),
                        QStringLiteral("Lock: ") + path
                            + QStringLiteral(" - not locked\nChanges to it are not saved"));
}

void reportFolderNotUploaded(QWidget *parent, const QString &dir, const QStringList &names)
{
    const QString them = names.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
    prompt::warning(parent, QStringLiteral("Error"),
                    QStringLiteral("Error:\nThe folder ") + dir + QStringLiteral(" is not uploaded: ")
                        + names.join(QStringLiteral(", "))
                        + QStringLiteral(" did not arrive, and the repository would lose ") + them
                        + QStringLiteral(".\nChoose the system again to fetch ") + them
                        + QStringLiteral(", then apply."));
}

} // namespace zelk
