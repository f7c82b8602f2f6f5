/*
 * Shows the fixed boxes for failed downloads, refused locks, failed uploads, unlocked paths and
 * folders that could not be uploaded. Each one goes through zelk::prompt, so a Recorder captures
 * it like any other prompt. Host error text is placed verbatim into the message.
 */
#include "reply_messages.h"

#include "logging.h"
#include "sdk/prompt/prompt.h"

#include <QDebug>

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

void reportUploadFailed(QWidget *parent, const QString &path, const QString &error)
{
    prompt::warning(parent, QStringLiteral("Error"),
                    QStringLiteral("Error:\nUpload of ") + path + QStringLiteral(" failed - ") + error
                        + QStringLiteral("\nThe changes stay; apply again to upload them."));
}

std::function<void(const QString &path, const QString &error)> uploadFailureBox(QWidget *parent)
{
    // The callable keeps the raw parent pointer, so that widget must still exist whenever the
    // callable is invoked.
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
    // One missing name gives "it", and two or more give "them". The chosen pronoun fills both
    // later slots of the sentence.
    const QString them = names.size() == 1 ? QStringLiteral("it") : QStringLiteral("them");
    prompt::warning(parent, QStringLiteral("Error"),
                    QStringLiteral("Error:\nThe folder ") + dir + QStringLiteral(" is not uploaded: ")
                        + names.join(QStringLiteral(", "))
                        + QStringLiteral(" did not arrive, and the repository would lose ") + them
                        + QStringLiteral(".\nChoose the system again to fetch ") + them
                        + QStringLiteral(", then apply."));
}

} // namespace zelk
